// The highscore views: a campaign mission's table in the menus (rows, efficiency, medals,
// colours, looks, the way back), the mission's table after a won mission (buttons by the
// mission, highlight, times and dates, the way on), and a town's free-play table in the
// menus (the mode switch that slides only the table, the way back).

#include "../hud/transevactestutil.h"
#include "GUI/hud/CSw3TransevacMenu.h"
#include "GUI/menus/CSw3CampaignHighscoreMenu.h"
#include "GUI/menus/CSw3CampaignMenu2013.h"
#include "GUI/menus/CSw3CampaignMenu2014.h"
#include "GUI/menus/CSw3FreeplayHighscoreMenu.h"
#include "GUI/menus/CSw3LocalCampaignHighscore.h"
#include "GUI/menus/MenuEscape.h"
#include "GUI/menus/Sw3HighscoreText.h"
#include "Game/mission/ECampaignDisplay.h"
#include "Game/mission/EMission.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "tests/GUI/menus/menufixtures.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"

#include <filesystem>
#include <fstream>

namespace {

// The campaign's end sequences as the interface is asked for them.
struct HighscoreMenusEnds : ECampaignDisplay {
    // Kept in call order, so a test can check which end was asked for first through calls[0].
    std::vector<std::string> calls;
    void PlayFullscreenVideo(const BLWString& file) override {
        // The fixed word in front of the file name lets a test match a film by prefix without
        // naming the file.
        calls.push_back(std::string("film ") + file.ToNarrow().GetText());
    }
    void OpenCredits() override { calls.push_back("credits"); }
    // The second argument is dropped on purpose from the record; edition 2014 is stored as "end
    // screen 2014".
    void OpenEndScreen(int edition, int) override {
        calls.push_back("end screen " + std::to_string(edition));
    }
};

// Both arguments are pasted into the XML unescaped, so they must not contain quotes, ampersands or
// angle brackets. Without a text the element starts out empty.
std::string HighscoreMenusText(const char* id, const char* text = "") {
    return std::string("<StaticText id=\"") + id +
           "\" font=\"base:Fonts/t\" width=\"100\" height=\"20\" text=\"" + text + "\"/>";
}

// Colours are written as rrggbb:aa. The two differ in every channel (red F2 against 10), so a test
// can tell highlight from normal by comparing red alone.
std::string HighscoreMenusDefines() {
    return "<Define id=\"defHLColor\" textcolor=\"F29A2E:ff\"/><Define id=\"defNormalColor\" "
           "textcolor=\"102030:c0\"/>";
}

// Builds the campaign table's dialog with recognisable placeholder texts ("laid", "laid title"). A
// test can thereby tell an element the view has filled from one it has left alone.
std::string CampaignHighscoreLayout() {
    std::string xml =
        "<dialog id=\"H\" version=\"1\">" + HighscoreMenusDefines() +
        "<Box id=\"campaignhighscore\" width=\"1000\" height=\"744\">" +
        menufixture::Pair("campaignHighScoreBack") + menufixture::Pair("campaignHighScoreBack2") +
        "<Box id=\"CampaignHighScoreSliderDownLeft\" x=\"34\" width=\"300\" height=\"200\">"
        "<StaticBitmap id=\"BmpCampaignHighScoreSliderDownLeft\" image=\"base:gui/px.dds\"/></Box>"
        "<Box id=\"CampaignHighScoreRight\" x=\"420\" width=\"500\" height=\"500\">";
    // The ids inside a row repeat in all ten rows; only the enclosing player0 to player9 box tells
    // them apart. That is why the tests fetch row parts through GetRowElement and not by id.
    for (int i = 0; i < 10; ++i) {
        xml += "<Box id=\"player" + std::to_string(i) + "\" width=\"500\" height=\"30\">";
        // Ranks are part of the layout, "1." to "10.". Row 1 must still read "2." after a table
        // has been loaded, which shows that the view does not write ranks here.
        xml += HighscoreMenusText("textRank", (std::to_string(i + 1) + ".").c_str());
        for (const char* id : {"textName", "textScore", "textScoreInPercent"})
            xml += HighscoreMenusText(id, "laid");
        for (const char* id : {"bitmapMissionMedal", "bitmapMissionMedalBronze", "bitmapMissionMedalSilver",
                               "bitmapMissionMedalGold"})
            xml += std::string("<StaticBitmap id=\"") + id + "\" image=\"base:gui/px.dds\"/>";
        xml += "</Box>";
    }
    xml += HighscoreMenusText("textTitle", "laid title");
    xml += "<StaticBitmap id=\"BmpCampaignHighScoreMissionSelect\" image=\"base:gui/px.dds\"/>";
    return xml + "</Box></Box></dialog>";
}

// Layout for the table after a mission. Its row texts start empty, unlike the campaign layout, and
// it has time and date columns in place of efficiency and medals.
std::string LocalCampaignLayout() {
    std::string xml = "<dialog id=\"L\" version=\"1\">" + HighscoreMenusDefines() +
                      "<Box id=\"ShowLocalHighscore\" width=\"640\" height=\"600\">";
    for (int i = 0; i < 10; ++i) {
        xml += "<Box id=\"player" + std::to_string(i) + "\" width=\"600\" height=\"26\">";
        for (const char* id : {"textRank", "textName", "textScore", "textTime", "textDate"})
            xml += HighscoreMenusText(id);
        xml += "</Box>";
    }
    xml += HighscoreMenusText("textTitle");
    // All four buttons are laid out visible, so which ones are hidden later is the result of
    // ShowTable.
    for (const char* id : {"btnMainMenu", "btnRerun", "btnContinue", "btnNextMission"})
        xml += std::string("<Button id=\"") + id + "\" width=\"100\" height=\"30\"/>";
    return xml + "<StaticBitmap id=\"bmpBackground\" image=\"base:gui/px.dds\"/></Box></dialog>";
}

// The mode and menu buttons come as id and id2 partners, and either one of a pair may be clicked.
// The rows and the title sit inside FPHighScoreSliderRight, so they move with that panel while the
// two left panels can stay still.
std::string FreeplayHighscoreLayout() {
    std::string xml = "<dialog id=\"F\" version=\"1\">" + HighscoreMenusDefines() +
                      "<Box id=\"FPHighScore\" width=\"1000\" height=\"744\">";
    for (const char* id : {"btnShowChallenge", "btnShowChallenge2", "btnShowEndless", "btnShowEndless2",
                           "btnMainMenu", "btnMainMenu2"})
        xml += menufixture::Pair(id);
    xml += "<Box id=\"OptionsSliderTopLeft\" x=\"34\" width=\"300\" height=\"200\"/>"
           "<Box id=\"FPHighScoreSliderDownLeft\" x=\"34\" y=\"300\" width=\"300\" height=\"200\"/>"
           "<Box id=\"FPHighScoreSliderRight\" x=\"420\" width=\"500\" height=\"500\">";
    for (int i = 0; i < 10; ++i) {
        xml += "<Box id=\"player" + std::to_string(i) + "\" width=\"500\" height=\"30\">";
        for (const char* id : {"textRank", "textName", "textScore"}) xml += HighscoreMenusText(id);
        xml += "</Box>";
    }
    return xml + HighscoreMenusText("textTitle") + "</Box></Box></dialog>";
}

// A mission table: entries of (score, efficiency, medal), 3725 s each, dated 5 March 2014.
std::string CampaignTableFile(std::initializer_list<std::tuple<int, const char*, int>> entries) {
    // The percentage is taken as text, so a test decides exactly what stands in the file: "64.0"
    // and "99.999" arrive there unrounded.
    std::string xml = "<highscores>";
    int i = 0;
    for (const auto& [score, percent, medal] : entries) {
        // snprintf never writes past this buffer but cuts a longer entry short, which would leave
        // broken XML. Keep the percentage texts short or enlarge it when adding attributes.
        char entry[240];
        // 5 March 2014, 12:00 as a file time: 0x01CF386A:0x6F2DE000.
        std::snprintf(entry, sizeof entry,
                      "<entry%02d score=\"%d\" scoreperc=\"%s\" medal=\"%d\" name=\"n%d\" playtime=\"3725\" "
                      "date=\"01cf386a:6f2de000\"/>",
                      i, score, percent, medal, i);
        xml += entry;
        // Numbers both the tag and the name: the first entry becomes entry00 with name n0, the
        // second entry01 with name n1.
        ++i;
    }
    return xml + "</highscores>";
}

// Shared setup for the three views. They are single instances that outlive a test, so layouts,
// strings and the save folder are made anew for each test, and whatever is still open gets closed
// afterwards.
class HighscoreMenusTest : public menufixture::MenuWalkTest {
protected:
    void SetUp() override {
        MenuWalkTest::SetUp();
        // Layouts and pictures must be on disk before a test opens a view, since the views are
        // built from them.
        Write("gui/MainMenu/Campaign/campaignhighscore.xml", CampaignHighscoreLayout());
        Write("gui/MissionResult/ShowLocalCampaignHighscore.xml", LocalCampaignLayout());
        Write("gui/MainMenu/Freeplay/FreeplayHighscore.xml", FreeplayHighscoreLayout());
        // Each picture exists in a plain and a _2013 form, which is what the edition test tells
        // apart by name.
        for (const char* image :
             {"gui/MainMenu/sm_menubtn-frame02-01.dds", "gui/MainMenu/sm_menubtn-frame02-01_2013.dds",
              "gui/MainMenu/Campaign/sm_campaign.dds", "gui/MainMenu/Campaign/sm_campaign_2013.dds"})
            Write(image, uitest::MakeDds(4, 4));
        std::filesystem::create_directories(root / "save");
        // The folder was made directly through the standard library, so cached path lookups are
        // dropped before the device is set on it.
        os::InvalidatePathCache();
        BLFileSystem::AddDevice(u"save", BLWString(os::Utf8ToWide((root / "save").string() + "/").c_str()));
        // Starting from an empty table means that the titles the tests expect can come only from
        // the strings added below.
        GetStringTable()->Clear();
        GetStringTable()->Add(u"ID_STATIC_ADDINFO", u"Best of");
        GetStringTable()->Add(u"ID_STATIC_HIGHSCORE", u"Best");
        GetStringTable()->Add(u"ID_M3", u"Third");
        GetStringTable()->Add(u"ID_FP_TITLE_MAP2", u"Harbour");
        GetStringTable()->Add(u"ID_SINGLEPLAYER_RANKING_CHALLENGE", u"challenge");
        GetStringTable()->Add(u"ID_SINGLEPLAYER_RANKING_FREEPLAY", u"open end");
        // The mission's name is a string id, not the shown text: titles containing "Third" prove
        // that the view looked it up.
        NameMission(3, u"ID_M3");
        CSw3FreeplayHighscoreMenu::Instance().Reset();
    }
    void TearDown() override {
        // Detaches views that a test left open, for example after a failed assertion. The
        // qualified call runs the base class's Close directly, bypassing any override, and it must
        // happen before the base TearDown.
        for (UIDialog* d : {static_cast<UIDialog*>(&campaign()), static_cast<UIDialog*>(&freeplay()),
                            static_cast<UIDialog*>(&local())})
            if (d->GetParent()) d->UIDialog::Close();
        CSw3FreeplayHighscoreMenu::Instance().Reset();
        // Screens registered for Escape by a test are dropped and the standard ones put back, so
        // the next test does not inherit them.
        MenuEscape::ClearScreens();
        MenuEscape::InstallMenus();
        BLFileSystem::RemoveDevice(u"save");
        GetStringTable()->Clear();
        MenuWalkTest::TearDown();
    }
    static CSw3CampaignHighscoreMenu& campaign() { return CSw3CampaignHighscoreMenu::Instance(); }
    static CSw3FreeplayHighscoreMenu& freeplay() { return CSw3FreeplayHighscoreMenu::Instance(); }
    static CSw3LocalCampaignHighscore& local() { return CSw3LocalCampaignHighscore::Instance(); }
    // One campaign entry changed; the others stay as they are, in their order.
    static void EditMission(int index, const std::function<void(ECampaignMission&)>& edit) {
        // Missions are only added or cleared as a list here, so one change means copying all of
        // them, emptying the list and adding the copies again.
        ECampaignProgress& p = *GetCampaignProgress();
        std::vector<ECampaignMission> all;
        // Walks by order, not by index, to keep the sequence; unused orders are skipped. A mission
        // with an order of 40 or more would be lost, so raise the limit if the campaign grows that
        // far.
        for (int order = 0; order < 40; ++order)
            if (const ECampaignMission* m = p.FindMissionByOrder(order)) all.push_back(*m);
        p.ClearMissions();
        for (ECampaignMission m : all) {
            // The match is by mission index. If none matches, the list is rebuilt unchanged and no
            // error is reported.
            if (m.index == index) edit(m);
            p.AddMission(m);
        }
    }
    static void MarkFinal(int index) {
        EditMission(index, [](ECampaignMission& m) { m.final = true; });
    }
    static void NameMission(int index, const char16_t* name) {
        EditMission(index, [name](ECampaignMission& m) { m.name = name; });
    }
    void WriteSave(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the path cache is dropped. An existing file of that name is replaced.
        std::ofstream(root / "save" / name, std::ios::binary) << text;
        os::InvalidatePathCache();
    }
    static std::string Text(UIElement* e) {
        auto* text = dynamic_cast<UIStaticText*>(e);
        // A missing element, or one that is not a text, gives "?" so that it cannot pass for an
        // empty text.
        return text ? std::string(text->GetText().ToNarrow().GetText()) : "?";
    }
    static std::string Image(UIBase* e) {
        auto* bitmap = dynamic_cast<UIStaticBitmap*>(e);
        // Without a bitmap the result is empty; searching it for a file name then fails, so a
        // missing picture fails the test instead of crashing it.
        return bitmap && bitmap->GetBitmap()
                   ? std::string(bitmap->GetBitmap()->GetName().ToNarrow().GetText())
                   : "";
    }
};

TEST(HighscoreTexts, EfficiencyKeepsTwoDecimalsBelowAHundredAndDropsAnEmptyEnd) {
    // Below a hundred, decimals are cut, not rounded: 99.999 gives 99.99%, never 100%. Only an end
    // of two zeros is dropped, so 64.0 gives 64% but 87.5 keeps its zero as 87.50%. From a hundred
    // on no decimals are shown, and a negative value keeps its sign.
    const struct {
        float percent;
        const char* shown;
    } cases[] = {{87.5f, "87.50%"},   {64.0f, "64%"}, {100.0f, "100%"}, {123.456f, "123%"},
                 {99.999f, "99.99%"}, {0.0f, "0%"},   {0.05f, "0.05%"}, {-3.5f, "-3.50%"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(sw3::FormatEfficiency(c.percent).ToNarrow().GetText()), c.shown) << c.percent;
}

TEST_F(HighscoreMenusTest, TheCampaignTableShowsItsEntriesWithMedalsAndHidesTheRest) {
    // The digit in the file name is the mission index passed to OpenFor. The three entries carry
    // the medal values 0, 2 and 1.
    WriteSave("highscores3.xml",
              CampaignTableFile({{123456, "87.5", 0}, {2000, "64.0", 2}, {1000, "99.999", 1}}));
    campaign().OpenFor(3);
    ASSERT_TRUE(campaign().IsAttached()) << ::testing::PrintToString(ConsoleLines());
    EXPECT_EQ(Text(dynamic_cast<UIElement*>(campaign().FindById("textTitle"))), "Best of Third");
    using E = CSw3CampaignHighscoreMenu;
    // The kMedal picture follows the row, not the medal: it is visible even in row 0, whose medal
    // value is 0. Rows 3 to 9 have no entry and are hidden in all five parts.
    for (int i = 0; i < 10; ++i)
        for (E::RowElement e : {E::kRank, E::kName, E::kScore, E::kPercent, E::kMedal})
            EXPECT_EQ(campaign().GetRowElement(i, e)->IsHidden(), i >= 3) << i << " " << e;
    // Scores are grouped in thousands with a dot, so 123456 reads 123.456.
    EXPECT_EQ(Text(campaign().GetRowElement(0, E::kScore)), "123.456");
    EXPECT_EQ(Text(campaign().GetRowElement(0, E::kPercent)), "87.50%");
    EXPECT_EQ(Text(campaign().GetRowElement(1, E::kPercent)), "64%");
    EXPECT_EQ(Text(campaign().GetRowElement(2, E::kPercent)), "99.99%");
    EXPECT_EQ(Text(campaign().GetRowElement(1, E::kRank)), "2.") << "the rank text stays as laid out";
    // Columns are bronze, silver and gold. Row 0 with medal 0 shows none, row 1 with medal 2 shows
    // silver, and row 2 with medal 1 shows gold: the lower number is the better medal.
    const bool shown[3][3] = {{false, false, false}, {false, true, false}, {false, false, true}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(campaign().GetRowElement(i, E::kBronze)->IsHidden(), !shown[i][0]) << i;
        EXPECT_EQ(campaign().GetRowElement(i, E::kSilver)->IsHidden(), !shown[i][1]) << i;
        EXPECT_EQ(campaign().GetRowElement(i, E::kGold)->IsHidden(), !shown[i][2]) << i;
    }
    auto* name = dynamic_cast<UIStaticText*>(campaign().GetRowElement(0, E::kName));
    // Blue 30 and alpha c0 come from defNormalColor in the layout, 102030:c0.
    EXPECT_EQ(name->GetColor().b, 0x30);
    EXPECT_EQ(name->GetColor().a, 0xc0);
}

TEST_F(HighscoreMenusTest, ANegativeMissionLeavesTheLaidOutRows) {
    // With no mission there is no table to load, and the view must not treat that as an empty one:
    // even row 9 stays visible with its placeholder text.
    campaign().OpenFor(-1);
    ASSERT_TRUE(campaign().IsAttached());
    EXPECT_EQ(Text(dynamic_cast<UIElement*>(campaign().FindById("textTitle"))), "laid title");
    EXPECT_FALSE(campaign().GetRowElement(9, CSw3CampaignHighscoreMenu::kName)->IsHidden());
    EXPECT_EQ(Text(campaign().GetRowElement(9, CSw3CampaignHighscoreMenu::kName)), "laid");
}

TEST_F(HighscoreMenusTest, TheCampaignTablesPicturesFollowOnlyThe2013Edition) {
    // 2012 comes after 2013 on purpose of order: it shows that the plain pictures return once the
    // _2013 ones have been used.
    const struct {
        void (*select)();
        const char* suffix;
    } cases[] = {{CSw3MainMenu::SelectEdition2014, ""},
                 {CSw3MainMenu::SelectEdition2013, "_2013"},
                 {CSw3MainMenu::SelectEdition2012, ""}};
    for (const auto& c : cases) {
        // The edition has to be chosen before OpenFor, because the pictures are checked right
        // after opening.
        c.select();
        campaign().OpenFor(1);
        ASSERT_TRUE(campaign().IsAttached());
        // The ending .dds is part of the search, so the plain name cannot match the _2013 file by
        // accident.
        EXPECT_NE(Image(campaign().FindById("BmpCampaignHighScoreSliderDownLeft"))
                      .find(std::string("sm_menubtn-frame02-01") + c.suffix + ".dds"),
                  std::string::npos)
            << c.suffix;
        EXPECT_NE(Image(campaign().FindById("BmpCampaignHighScoreMissionSelect"))
                      .find(std::string("sm_campaign") + c.suffix + ".dds"),
                  std::string::npos)
            << c.suffix;
        // Closes at once without the slide, so the next edition starts from a detached view.
        campaign().UIDialog::Close();
    }
}

TEST_F(HighscoreMenusTest, BackWaitsForTheRightPanelAndASecondClickOrAnEarlyEscapeChangeNothing) {
    CSw3MainMenu::SelectEdition2014();
    campaign().OpenFor(1);
    ASSERT_TRUE(campaign().IsAttached());
    // One frame starts the slide-in but does not finish it, which is the state the early Escape
    // needs.
    Frames(1);
    // True means the key was consumed. That is separate from acting on it: no way back is pending
    // afterwards.
    EXPECT_TRUE(MenuEscape::OnSwitchMenu()) << "the view takes Escape";
    EXPECT_FALSE(campaign().IsPending()) << "ignored while the down-left panel slides in";
    // Long enough for the panels to come to rest, after which the back button is accepted.
    Frames(90);
    Click(ButtonOf(campaign(), "campaignHighScoreBack2"));
    EXPECT_TRUE(campaign().IsPending());
    Frames(2);
    Click(ButtonOf(campaign(), "campaignHighScoreBack")); // a second click while sliding out
    EXPECT_TRUE(campaign().IsAttached());
    Frames(90);
    EXPECT_FALSE(campaign().IsAttached());
    EXPECT_TRUE(CSw3CampaignMenu2014::Instance().IsAttached()) << "the edition's campaign menu";
}

TEST_F(HighscoreMenusTest, TheMissionsTableAfterAWinOffersWhatTheMissionAllows) {
    // The view is opened once and hidden; ShowTable later fills it and makes it visible again, as
    // the loop below does three times.
    ASSERT_TRUE(local().Open(nullptr));
    local().Hide();
    mission = std::make_unique<EMission>();
    // Progress and game each hold a mission index, and the test sets both to 3 so that the table,
    // the title and the following mission agree.
    GetCampaignProgress()->SetCurrentIndex(3);
    game->SetMissionIndex(3);
    WriteSave("highscores3.xml", CampaignTableFile({{3000, "90", 1}, {2000, "80", 2}, {1000, "70", 3}}));
    // Ranks count from 1. Rank 3 highlights row 2, while 0 and -1 match no row and leave all three
    // in the normal colour.
    for (int rank : {-1, 0, 3}) {
        local().ShowTable(rank, true); // no online list: the local table
        EXPECT_FALSE(local().IsHidden());
        EXPECT_EQ(Text(local().GetTitle()), "Best: Third");
        EXPECT_FALSE(local().GetButton("btnMainMenu")->IsHidden());
        EXPECT_FALSE(local().GetButton("btnNextMission")->IsHidden());
        EXPECT_TRUE(local().GetButton("btnContinue")->IsHidden());
        EXPECT_TRUE(local().GetButton("btnRerun")->IsHidden());
        for (int i = 0; i < 10; ++i) {
            UIStaticText* text = local().GetRowText(i, "textName");
            EXPECT_EQ(text->IsHidden(), i >= 3) << i;
            if (i < 3)
                EXPECT_EQ(text->GetColor().r,
                          (i + 1 == rank ? local().GetHighlightColour() : local().GetNormalColour()).r)
                    << rank << " " << i;
        }
    }
    // 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds; minutes and seconds are
    // padded to two digits, hours are not.
    EXPECT_EQ(Text(local().GetRowText(0, "textTime")), "1:02:05");
    EXPECT_EQ(Text(local().GetRowText(0, "textDate")), "5.3.2014");
    EXPECT_EQ(Text(local().GetRowText(1, "textScore")), "2.000");

    // The main campaign's final mission (index 12) leads on to its end.
    game->SetMissionIndex(12);
    // Mission 12 was not marked final by this test, yet Continue replaces Next.
    local().ShowTable(0, false);
    EXPECT_TRUE(local().GetButton("btnNextMission")->IsHidden());
    EXPECT_TRUE(local().GetButton("btnRerun")->IsHidden());
    EXPECT_FALSE(local().GetButton("btnContinue")->IsHidden());

    // Nothing follows the last mission: next launches nothing, the view hides.
    GetCampaignProgress()->SetCurrentIndex(24);
    // Empties the launch record, so that what is checked after the click can only come from the
    // click.
    GetCampaignProgress()->ClearLaunches();
    game->SetMissionIndex(24);
    local().ShowTable(0, false);
    Click(local().GetButton("btnNextMission"));
    EXPECT_TRUE(local().IsHidden());
    EXPECT_TRUE(GetCampaignProgress()->GetLaunches().empty());
    mission.reset();
}

TEST_F(HighscoreMenusTest, NextLeadsIntoATransevacMissionThroughTheTransportMenu) {
    transevactest::WriteLayout(
        [this](const std::string& name, const std::vector<uint8_t>& bytes) { Write(name, bytes); });
    auto* transport = new CSw3TransevacMenu();
    SW3Interface::TransevacMenu = transport;
    transport->Open();
    // Hidden first, so that finding it visible later proves the click on Next brought it up.
    transport->Hide();
    ASSERT_TRUE(local().Open(nullptr));
    local().Hide();
    mission = std::make_unique<EMission>();
    GetCampaignProgress()->SetCurrentIndex(3);
    game->SetMissionIndex(3);
    // Taken from the progress rather than written as a number; a negative value would mean there
    // is no mission to turn into a transevac one.
    const int next = GetCampaignProgress()->GetFollowingMissionIndex();
    ASSERT_GE(next, 0);
    // The flag sends Next to the transport menu, and the unusual budget 4321 shows that the
    // mission's own value reached that menu.
    EditMission(next, [](ECampaignMission& m) {
        m.transEvac = true;
        m.transEvacBudget = 4321;
    });
    GetCampaignProgress()->ClearLaunches();
    local().ShowTable(0, false);
    Click(local().GetButton("btnNextMission"));
    EXPECT_TRUE(GetCampaignProgress()->GetLaunches().empty()) << "the menu's order starts it";
    EXPECT_FALSE(transport->IsHidden());
    EXPECT_EQ(transport->GetMissionIndex(), next);
    EXPECT_EQ(transport->GetBudget(), 4321);
    // The manager destroys the menu created above; the shared pointer is cleared straight after so
    // that nothing reaches the destroyed object through it.
    manager->DestroyElement(transport);
    SW3Interface::TransevacMenu = nullptr;
    mission.reset();
}

TEST_F(HighscoreMenusTest, ContinueAfterASeriesFinalMissionPlaysThatSeriesEnd) {
    ASSERT_TRUE(local().Open(nullptr));
    local().Hide();
    // Mission 12 is left out because it counts as final without the flag. These three need it for
    // Continue to be offered.
    for (int index : {15, 19, 24}) MarkFinal(index);
    const struct {
        int mission;
        const char* first;
    } cases[] = {{24, "end screen 2014"}, {19, "end screen 2013"}, {15, "credits"}, {12, "film"}};
    for (const auto& c : cases) {
        // A new recorder for each case keeps calls from mixing. It lives only for this pass, so it
        // is unregistered before the pass ends.
        HighscoreMenusEnds ends;
        SetCampaignDisplay(&ends);
        mission = std::make_unique<EMission>();
        game->SetMissionIndex(c.mission);
        local().ShowTable(0, false);
        ASSERT_FALSE(local().GetButton("btnContinue")->IsHidden()) << c.mission;
        Click(local().GetButton("btnContinue"));
        EXPECT_TRUE(local().IsHidden()) << c.mission;
        ASSERT_FALSE(ends.calls.empty()) << c.mission;
        // rfind from position 0 tests whether the call starts with the expected words; "film" thus
        // matches whatever file name follows.
        EXPECT_EQ(ends.calls[0].rfind(c.first, 0), 0u) << c.mission << ": " << ends.calls[0];
        SetCampaignDisplay(nullptr);
        mission.reset();
    }
}

TEST_F(HighscoreMenusTest, TheFreeplayTableSwitchesModeBySlidingOnlyTheTable) {
    // The ending ch holds town 2's challenge table and fp its endless one. One entry against three
    // makes it visible in the row count which file was loaded.
    WriteSave("highscores2ch.xml", "<h><entry00 score=\"5000\" name=\"c\" playtime=\"1\" date=\"0:0\"/></h>");
    WriteSave("highscores2fp.xml", "<h><entry00 score=\"7\" name=\"a\" playtime=\"1\" date=\"0:0\"/>"
                                   "<entry01 score=\"6\" name=\"b\" playtime=\"1\" date=\"0:0\"/>"
                                   "<entry02 score=\"5\" name=\"e\" playtime=\"1\" date=\"0:0\"/></h>");
    freeplay().OpenFor(2, 1, 1);
    ASSERT_TRUE(freeplay().IsAttached()) << ::testing::PrintToString(ConsoleLines());
    // The button of the mode on show is disabled and the other one is free; after the switch the
    // two have changed places.
    EXPECT_TRUE(ButtonOf(freeplay(), "btnShowChallenge")->IsDisabled());
    EXPECT_FALSE(ButtonOf(freeplay(), "btnShowEndless")->IsDisabled());
    EXPECT_EQ(Text(dynamic_cast<UIElement*>(freeplay().FindById("textTitle"))), "Harbour - challenge");
    EXPECT_EQ(Text(freeplay().GetRowText(0, "textScore")), "5.000");
    EXPECT_TRUE(freeplay().GetRowText(1, "textName")->IsHidden());
    Frames(90);

    // Clicking the mode already shown must not start a slide, whichever partner of the pair is
    // used.
    Click(ButtonOf(freeplay(), "btnShowChallenge2")); // the shown mode's partner
    EXPECT_FALSE(freeplay().IsPending());
    Click(ButtonOf(freeplay(), "btnShowEndless2"));
    EXPECT_TRUE(freeplay().IsPending());
    auto* topLeft = dynamic_cast<UIElement*>(freeplay().FindById("OptionsSliderTopLeft"));
    auto* right = dynamic_cast<UIElement*>(freeplay().FindById("FPHighScoreSliderRight"));
    EXPECT_FALSE(topLeft->IsAnimating()) << "only the table panel slides";
    EXPECT_TRUE(right->IsAnimating());
    // Enough frames for the table to slide out and be refilled; the pending switch is done by
    // then.
    Frames(60);
    EXPECT_FALSE(freeplay().IsPending());
    EXPECT_EQ(freeplay().GetChallenge(), 0);
    EXPECT_TRUE(ButtonOf(freeplay(), "btnShowEndless")->IsDisabled());
    EXPECT_FALSE(ButtonOf(freeplay(), "btnShowChallenge")->IsDisabled());
    EXPECT_EQ(Text(dynamic_cast<UIElement*>(freeplay().FindById("textTitle"))), "Harbour - open end");
    // Rows 1 and 2 were hidden by the one-entry challenge table, so this also proves that a refill
    // shows rows again.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(freeplay().GetRowText(i, "textName")->IsHidden(), i >= 3) << i;
    EXPECT_EQ(Text(freeplay().GetRowText(2, "textName")), "e");

    // Gives the refilled table time to finish sliding in before Escape is tried.
    Frames(60);
    EXPECT_TRUE(MenuEscape::OnSwitchMenu());
    EXPECT_TRUE(freeplay().IsPending());
    // Leaving is also delayed by a slide, so the view is detached only after these frames.
    Frames(90);
    EXPECT_FALSE(freeplay().IsAttached()) << "back to the free-play menu";
}

} // namespace
