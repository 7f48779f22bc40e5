// The campaign's result screens: the succeeded screen (its texts, bars, the record in the
// campaign progress, where Continue leads), the failed screen (its opening after the side
// window, one comment however often it shows, its buttons), the medal reward screen and
// its achievements, and the digit grouping every score screen uses.

#include "../hud/hudtestutil.h"
#include "../hud/transevactestutil.h"
#include "GUI/UIEntityPreview.h"
#include "GUI/hud/CSw3AchievementWindow.h"
#include "GUI/hud/CSw3PausePage.h"
#include "GUI/hud/CSw3TransevacMenu.h"
#include "GUI/ingame/CSw3MedalReward.h"
#include "GUI/ingame/CSw3MissionFailed.h"
#include "GUI/ingame/CSw3MissionSucceeded.h"
#include "GUI/ingame/CSw3NewHighscore.h"
#include "GUI/ingame/Sw3MissionScriptDisplay.h"
#include "GUI/ingame/Sw3ResultLinks.h"
#include "Game/BaseGameEntity.h"
#include "Game/freeplay/EFPHighscoreTable.h"
#include "Game/freeplay/LeaderboardQuery.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/addons/EMission2014_01.h"
#include "Game/sound/Supervisor.h"
#include "Game/state/GameVariables.h"
#include "net/GVerKelLayer.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"
#include "support/entitytypes.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/video/UIStaticVideo.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UITextEdit.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

// Builds one text element for the test layouts, whose id is what the dialogs look their elements
// up by. The width can be given because the ticker's text is 600 wide in a box of 200; other
// callers take 300.
std::string ResultText(const char* id, const char* width = "300") {
    return std::string("<StaticText id=\"") + id + "\" font=\"base:Fonts/t\" width=\"" + width +
           "\" height=\"16\"/>";
}
std::string ResultButton(const char* id) {
    return std::string("<Button id=\"") + id +
           "\" width=\"100\" height=\"30\"><normal image=\"base:gui/px.dds\"/></Button>";
}
// The extra text is pasted before the closing slash, so it has to be complete attributes such as
// imagewidth="200". An empty string leaves the element with its id and image.
std::string ResultBitmap(const char* id, const char* extra = "") {
    return std::string("<StaticBitmap id=\"") + id + "\" image=\"base:gui/px.dds\" " + extra + "/>";
}
// The parts shared by the succeeded, failed and medal layouts. The ticker box holds its own
// messagetext, because while a result screen shows, the ticker is moved into the screen's
// boxMessageTicker and needs a text there. The entry dialogs do not use this and add a background
// of their own.
std::string ResultCommon() {
    return "<StaticVideo id=\"video\" width=\"100\" height=\"60\" source=\"\"/>" +
           ResultBitmap("supervisorimage") + ResultBitmap("bmpBackground") +
           "<Box id=\"boxMessageTicker\" width=\"200\" height=\"20\">" + ResultText("messagetext", "600") +
           "</Box>";
}

std::string SucceededLayout() {
    std::string xml =
        "<dialog id=\"S\" version=\"1\"><Box id=\"MissionSucceeded\" width=\"600\" height=\"500\">";
    for (const char* id : {"btnContinue", "btnMainMenu", "btnNextMission", "btnRepeat", "btnBack"})
        xml += ResultButton(id);
    for (const char* id : {"textTitle", "textMedal", "textTimeTitle", "textTime", "textPersonDmgTitle",
                           "textPropertyDmgTitle", "textEfficiencyTitle", "textEfficiency"})
        xml += ResultText(id);
    for (const char* id :
         {"bmpTimeScale", "bmpPersonDmgScale", "bmpTimeEval", "bmpPersonDmgEval", "bmpPropertyDmgEval"})
        xml += ResultBitmap(id);
    // This scale bitmap is the one given an image width, and the rating bar test expects a full
    // bar width of 200 from it. Changing the number here changes the widths that test expects,
    // such as 60 for a rating of 0.3.
    xml += ResultBitmap("bmpPropertyDmgScale", "imagewidth=\"200\"");
    return xml + ResultCommon() + "</Box></dialog>";
}

std::string FailedLayout() {
    std::string xml =
        "<dialog id=\"F\" version=\"1\"><Box id=\"MissionFailed\" width=\"600\" height=\"440\">";
    xml += ResultButton("btnRepeat") + ResultButton("btnMainMenu") + ResultText("textReason");
    return xml + ResultCommon() + "</Box></dialog>";
}

std::string MedalLayout() {
    std::string xml = "<dialog id=\"M\" version=\"1\"><Box id=\"MedalReward\" width=\"600\" height=\"500\">";
    xml += ResultButton("btnContinue");
    for (const char* id : {"textScore", "textRewardDesc", "textRequiredScoreGold1",
                           "textRequiredScoreSilver1", "textRequiredScoreBronze1", "textRequiredScoreGold2",
                           "textRequiredScoreSilver2", "textRequiredScoreBronze2"})
        xml += ResultText(id);
    xml += "<EntityPreview id=\"3DMedal\" width=\"100\" height=\"100\"/>";
    return xml + ResultCommon() + "</Box></dialog>";
}

// One layout serves both entry dialogs, the campaign's and the freeplay one, and SetUp writes it
// under both file names. The field admits 20 characters, more than the 17 the dialog keeps of a
// stored name, so the cut seen in the tests comes from the dialog and not from the field.
std::string EntryLayout() {
    std::string xml = "<dialog id=\"N\" version=\"1\"><Box id=\"NewHighscore\" width=\"480\" height=\"320\">";
    xml += ResultButton("btnNext") + ResultButton("btnPublishHighscore");
    for (const char* id : {"textMessage", "textEnterName", "textScore"}) xml += ResultText(id);
    xml += "<TextEdit id=\"editName\" font=\"base:Fonts/t\" cursorimage=\"base:gui/px.dds\" width=\"300\" "
           "height=\"20\" maxtextlength=\"20\"/>";
    return xml + ResultBitmap("bmpBackground") + "</Box></dialog>";
}

// A mission whose texts the screens show, with a scene whose scoring gives a chosen medal.
class ResultMission : public EMission {
public:
    BLWString GetFailureTextId() override { return BLWString(u"ID_FAIL_REASON"); }
    BLWString GetFailureSupervisorId() override { return failSupervisor; }
    BLWString GetSuccessSupervisorId(const EMissionScore&) override { return successSupervisor; }
    BLWString GetHighscoreTextId() override { return BLWString(u"Crew One"); }
    BLWString failSupervisor = BLWString(u"ID_SUPERV_FAILED");
    BLWString successSupervisor = BLWString(u"ID_SUPERV_SUCCESS");
};

// An HTTP layer that finishes after a number of updates with a reply (or never).
class FakeLayer : public GVerKelLayer {
public:
    // The address is recorded before the outcome is known, so a request that fails to start is
    // counted too. The flags, the reply and the update count start afresh for each request, which
    // lets one layer serve several requests in a row with doneAfter counted from each of them.
    bool MakeRequest(const std::string& address) override {
        addresses.push_back(address);
        mDone = mSucceeded = false;
        mReply.clear();
        updates = 0;
        return startable;
    }
    void Update() override {
        // The comparison is for equality, so the reply arrives in exactly one update. With
        // doneAfter at 3, updates one and two leave the request pending and the third finishes it.
        // A value above the caller's poll limit makes a request that does not finish.
        if (++updates == doneAfter) {
            mDone = true;
            mSucceeded = succeeds;
            mReply = reply;
        }
    }
    std::vector<std::string> addresses;
    int updates = 0;
    int doneAfter = 3;
    bool startable = true;
    bool succeeds = true;
    std::string reply;
};

int g_sleeps = 0;
// Stands in for the real wait between two polls, so the tests do not sleep. It also checks that
// the caller asks for 50 ms each time. The count is global because the hook is a plain function
// pointer, and SetUp sets it back to zero.
void CountSleep(int ms) {
    EXPECT_EQ(ms, 50);
    ++g_sleeps;
}

} // namespace

namespace hudtest {

class ResultScreensTest : public HudTest {
protected:
    // Puts the layouts and icons on disk before any dialog opens, then brings the shared state to
    // a known start. The campaign progress, the achievements, the recorded view calls and the
    // player name live outside the fixture, so leftovers of an earlier test would otherwise show
    // up here.
    void SetUp() override {
        HudTest::SetUp();
        Write("gui/MissionResult/MissionSucceeded.xml", SucceededLayout());
        Write("gui/MissionResult/MissionFailed.xml", FailedLayout());
        Write("gui/MissionResult/MedalReward.xml", MedalLayout());
        Write("gui/MissionResult/NewCampaignHighscore.xml", EntryLayout());
        Write("gui/MissionResult/NewHighscore.xml", EntryLayout());
        for (const char* icon : {"bad", "medium", "good"})
            Write(std::string("gui/MissionResult/ui_ico-mission-") + icon + ".dds", uitest::MakeDds(4, 4));
        // The highscore tables are saved through the "save" device, so it is pointed at a folder
        // below the test's root. The folder is made first and the path cache dropped, so that
        // lookups do not rest on the state from before it existed.
        std::filesystem::create_directories(root / "save");
        os::InvalidatePathCache();
        BLFileSystem::AddDevice(u"save", BLWString(os::Utf8ToWide((root / "save").string() + "/").c_str()));
        GetStringTable()->Add(u"ID_CHALLENGE_HIGHSCORE_SCORE", u"points");
        GetStringTable()->Add(u"ID_STATIC_GOLD", u"Gold");
        GetStringTable()->Add(u"ID_STATIC_SILVER", u"Silver");
        GetStringTable()->Add(u"ID_STATIC_BRONZE", u"Bronze");
        savedAchievements = *GetAchievements();
        ECampaignProgress& p = *GetCampaignProgress();
        p.ClearMissions();
        p.ClearResults();
        // Two missions are entered, index 4 with order 0 and index 5 with order 1. Index 4 then
        // becomes the current one, which is why the tests read the recorded score and medal of
        // mission 4.
        for (int32_t index : {4, 5}) {
            ECampaignMission m;
            m.index = index;
            m.order = index - 4;
            m.hasCampaign = true;
            p.AddMission(m);
        }
        p.SetCurrentIndex(4);
        p.SetOnlineHighscores("");
        sw3::GetResultViewCalls().clear();
        sw3::SetLeaderboardSleep(&CountSleep);
        g_sleeps = 0;
        q4_playername.SetWString(u"");
        Supervisor::Clear();
    }
    // The dialogs reached through Instance() outlive the test, so they are detached while the
    // manager still exists. The call names UIDialog::Close explicitly, which bypasses any override
    // in the dialog classes and runs the plain closing alone.
    void TearDown() override {
        for (UIDialog* dialog : {static_cast<UIDialog*>(&Succeeded()), static_cast<UIDialog*>(&Failed()),
                                 static_cast<UIDialog*>(&CSw3NewCampaignHighscore::Instance()),
                                 static_cast<UIDialog*>(&CSw3NewHighscore::Instance())})
            if (dialog->GetParent()) dialog->UIDialog::Close();
        // The medal screen is made with new for each campaign start, so it is closed if attached,
        // destroyed through the manager, and its global pointer cleared. A pointer left behind
        // would lead the next test to a destroyed screen.
        if (SW3Interface::MedalReward) {
            if (SW3Interface::MedalReward->GetParent()) SW3Interface::MedalReward->Close();
            manager->DestroyElement(SW3Interface::MedalReward);
            SW3Interface::MedalReward = nullptr;
        }
        sw3::SetLeaderboardSleep(nullptr);
        // A test sets the address of a layer that is a local of its own body. Without this reset
        // the next test would still find that pointer after the object is gone.
        GVerKelLayer::Set(nullptr);
        CSw3NewHighscore::DeleteOnlineList();
        for (const char* name : {"cheat_endlessmoney", "cheat_blastcap"})
            if (BLVariable* v = GetVariableManager()->Find(name)) v->SetBool(false);
        *GetAchievements() = savedAchievements;
        ECampaignProgress& p = *GetCampaignProgress();
        p.ClearMissions();
        p.ClearResults();
        p.SetCurrentIndex(-1);
        p.SetOnlineHighscores("");
        q4_playername.SetWString(u"");
        resultMission.reset();
        BLFileSystem::RemoveDevice(u"save");
        HudTest::TearDown();
    }
    static CSw3MissionSucceeded& Succeeded() { return CSw3MissionSucceeded::Instance(); }
    static CSw3MissionFailed& Failed() { return CSw3MissionFailed::Instance(); }
    // A campaign game with the ticker on the objectives panel, the side window and the
    // result screens as the interface leaves them (attached and hidden). Scoring: one
    // criterion of full weight met in full, so 100000 points; the medal thresholds follow.
    void StartCampaign(int gold = 200000, int silver = 150000, int bronze = 90000) {
        StartGame();
        mission.reset();
        resultMission = std::make_unique<ResultMission>();
        EScene* s = GetScene();
        s->mScoring[0] = 0;
        s->mScoring[1] = 10;
        s->mScoring[2] = 100;
        s->mScoring[21] = bronze;
        s->mScoring[22] = silver;
        s->mScoring[23] = gold;
        BuildTicker();
        BuildSlideWindow();
        // Opening and closing once attaches each screen and leaves it hidden, so Start and Update
        // can show it later. The ticker and the side window are built before this because the
        // screens work with both.
        Succeeded().Open();
        Succeeded().CloseScreen();
        Failed().Open();
        Failed().CloseScreen();
        SW3Interface::MedalReward = new CSw3MedalReward();
        SW3Interface::MedalReward->Open();
        SW3Interface::MedalReward->Hide();
        for (UIDialog* entry : {static_cast<UIDialog*>(&CSw3NewCampaignHighscore::Instance()),
                                static_cast<UIDialog*>(&CSw3NewHighscore::Instance())}) {
            // The base class's Open is called by name, since the dialogs' own Open fills in the
            // score and the name and shows the entry. Here they should be attached and no more. A
            // failed ASSERT leaves this helper but not the test that called it.
            ASSERT_TRUE(entry->UIDialog::Open(nullptr));
            entry->Hide();
        }
    }
    // The side window slid in and standing (the result screens wait while it moves).
    void SettleSideWindow() {
        CSw3SlideWindow* w = SW3Interface::SlideWindow;
        w->Collapse(3);
        for (int i = 0; i < 200 && w->IsMoving(); ++i) {
            Step(0.05f);
            w->Update();
        }
        ASSERT_FALSE(w->IsMoving());
    }
    // Hands the event straight to the dialog with the button as its sender, without going through
    // the mouse or the button itself. A click therefore arrives even when the button is hidden or
    // disabled, and it is the dialog's own handling that decides what follows.
    static void Click(UIElement* element, UIElement* sender) {
        UIEvent event(2, sender);
        element->OnEvent(&event);
    }
    static BLWString Text(UIElement* element) {
        auto* text = dynamic_cast<UIStaticText*>(element);
        return text ? text->GetText() : BLWString(u"<none>");
    }
    static std::string N(const BLWString& s) { return s.ToNarrow().GetText(); }

    EAchievements savedAchievements;
    std::unique_ptr<ResultMission> resultMission;
};

// Times are cut to whole seconds, not rounded: 3725.5 s is 3600 + 120 + 5, hence 01:02:05, and
// 59.99 stays at 59. Hours run on past 99 without turning into days, and a negative time counts as
// zero.
TEST(ResultScreenFormats, PlayTimeAndEfficiencyTexts) {
    const struct {
        double seconds;
        const char* text;
    } times[] = {{0.0, "00:00:00"},
                 {3725.5, "01:02:05"},
                 {59.99, "00:00:59"},
                 {360000.0, "100:00:00"},
                 {-4.0, "00:00:00"}};
    for (const auto& c : times)
        EXPECT_EQ(CSw3MissionSucceeded::FormatPlayTime(c.seconds).ToNarrow().GetText(), std::string(c.text))
            << c.seconds;
    // Below 1 the percentage has two decimals and is cut, so 0.99999 shows 99.99% and a result
    // short of full does not read as 100%. From 1 on the decimals are dropped, and values above 1
    // are not clamped. NaN reads as zero.
    const struct {
        float efficiency;
        const char* text;
    } efficiencies[] = {{0.8567f, "85.67%"}, {0.99999f, "99.99%"},
                        {1.0f, "100%"},      {1.25f, "125%"},
                        {0.0f, "0.00%"},     {std::numeric_limits<float>::quiet_NaN(), "0.00%"}};
    for (const auto& c : efficiencies)
        EXPECT_EQ(CSw3MissionSucceeded::FormatEfficiency(c.efficiency).ToNarrow().GetText(),
                  std::string(c.text))
            << c.efficiency;
}

// The dots are set in place, counting digits from the right: 1234567 becomes 1.234.567. The sign
// is not counted as a digit, so -123 with its four characters gets no dot and does not turn into
// "-.123".
TEST(ResultScreenFormats, DigitsAreGroupedInThreesAfterTheSign) {
    const struct {
        const char16_t* in;
        const char* out;
    } cases[] = {{u"0", "0"},
                 {u"999", "999"},
                 {u"1234", "1.234"},
                 {u"100000", "100.000"},
                 {u"110000", "110.000"},
                 {u"1234567", "1.234.567"},
                 {u"12345678", "12.345.678"},
                 {u"1234567890", "1.234.567.890"},
                 {u"-1234", "-1.234"},
                 {u"-123", "-123"}};
    for (const auto& c : cases) {
        BLWString text(c.in);
        CSw3MedalReward::GroupDigits(text);
        EXPECT_EQ(text.ToNarrow().GetText(), std::string(c.out));
    }
}

TEST_F(ResultScreensTest, TheRatingBarsClampTheirWidthAndPickTheirIcon) {
    StartCampaign();
    CSw3MissionSucceeded& s = Succeeded();
    ASSERT_FLOAT_EQ(s.GetFullBarWidth(), 200.0f);
    auto* bar = dynamic_cast<UIStaticBitmap*>(s.GetElement("bmpTimeScale"));
    auto* icon = dynamic_cast<UIStaticBitmap*>(s.GetElement("bmpTimeEval"));
    ASSERT_TRUE(bar && icon);
    // The rating is clamped to 0 to 1 and scaled by the full width of 200, so 0.31 gives 62 and
    // 1.2 stays at 200. The image width does not fall below 1 even where the bar's width is 0. A
    // rating of 0.3 still has the bad icon, 0.31 the medium one and 0.71 the good one. NaN is
    // treated like zero.
    const struct {
        float rating, width, imageWidth;
        const char16_t* icon;
    } cases[] = {
        {-0.2f, 0.0f, 1.0f, CSw3MissionSucceeded::kBadIcon},
        {0.3f, 60.0f, 60.0f, CSw3MissionSucceeded::kBadIcon},
        {0.31f, 62.0f, 62.0f, CSw3MissionSucceeded::kMediumIcon},
        {0.71f, 142.0f, 142.0f, CSw3MissionSucceeded::kGoodIcon},
        {1.2f, 200.0f, 200.0f, CSw3MissionSucceeded::kGoodIcon},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f, CSw3MissionSucceeded::kBadIcon},
    };
    for (const auto& c : cases) {
        s.SetRatingBar(c.rating, icon, bar);
        EXPECT_NEAR(bar->GetTransform().width, c.width, 0.01f) << c.rating;
        EXPECT_NEAR(bar->GetImageWidth(), c.imageWidth, 0.01f) << c.rating;
        ASSERT_TRUE(icon->GetBitmap()) << c.rating;
        EXPECT_EQ(N(icon->GetBitmap()->GetName()), N(BLWString(c.icon))) << c.rating;
    }
}

TEST_F(ResultScreensTest, AResultIsRecordedOnlyWhenItBeatsTheStoredScore) {
    ECampaignProgress& p = *GetCampaignProgress();
    // The score and the medal are decided separately. In the second row 60000 beats 50000 and is
    // stored, but the gold medal 1 stays although the new one is silver. Medal 0 means none, so in
    // the third row it gives way to 2 even though it is the smaller number.
    const struct {
        int32_t storedScore, storedMedal;
        int32_t newScore, newMedal;
        int32_t score, medal;
        bool saved;
    } cases[] = {
        {50000, 3, 60000, 2, 60000, 2, true},  // silver over bronze
        {50000, 1, 60000, 2, 60000, 1, true},  // gold stays
        {50000, 0, 60000, 2, 60000, 2, true},  // none before
        {60000, 3, 60000, 1, 60000, 3, false}, // equal: nothing
        {70000, 3, 60000, 1, 70000, 3, false}, // lower: nothing
    };
    for (const auto& c : cases) {
        p.ClearResults();
        p.SetCurrentIndex(4);
        // The score is stored by a second call because SetMissionResult takes the efficiency and
        // the medal but not the points. RecordScore is given no index, so mission 4 has to be made
        // current before it.
        p.SetMissionResult(4, 50.0f, c.storedMedal);
        p.RecordScore(c.storedScore);
        const int saves = p.GetSaveCount();
        EMissionScore score;
        score.mPoints = c.newScore;
        score.mMedal = c.newMedal;
        score.mScore = 0.8f;
        CSw3MissionSucceeded::RecordResult(score);
        EXPECT_EQ(p.GetScore(4), c.score) << c.storedScore << " " << c.newScore;
        EXPECT_EQ(p.GetMedal(4), c.medal) << c.storedMedal << " " << c.newMedal;
        // The counter is compared with its value from before the call, since the set-up of the row
        // may save as well. An equal or lower score must leave the file alone, so the difference
        // is then 0.
        EXPECT_EQ(p.GetSaveCount() - saves, c.saved ? 1 : 0);
        // The efficiency is kept as a percentage: a score of 0.8 is stored as 80, which replaces
        // the 50 set above.
        if (c.saved) EXPECT_NEAR(p.GetEfficiency(4), 80.0f, 0.01f);
    }
}

TEST_F(ResultScreensTest, TheSucceededScreenOpensOnceTheSideWindowStandsAndFillsItsTexts) {
    StartCampaign();
    SettleSideWindow();
    SW3Interface::SlideWindow->Expand(true);
    ASSERT_TRUE(SW3Interface::SlideWindow->IsMoving());
    // 74511 ticks at 0.05 s each are 3725.55 s, shown as 01:02:05. The lag is added on top so that
    // the play time read by the screen comes out at the intended tick.
    game->SyncTick(74511 + Game::kSyncTickLag); // 3725.55 s
    CSw3MissionSucceeded& s = Succeeded();
    // Start only notes that the screen is wanted; the opening happens in Update, and there only
    // once the side window has stopped. That is why the first Update leaves the screen hidden with
    // the start still pending, and why Update has to be called on through the following frames.
    s.Start();
    s.Update();
    EXPECT_TRUE(s.IsHidden()) << "opens only once the side window stands";
    EXPECT_TRUE(s.IsStartPending());
    ASSERT_TRUE(Frames(
        0.05f, 200, [] { return !SW3Interface::SlideWindow->IsMoving(); },
        [] {
            SW3Interface::SlideWindow->Update();
            Succeeded().Update();
        }));
    // One more Update after the loop, because the loop ends as soon as the window stands. This
    // makes certain the screen has had a turn with the window at rest.
    s.Update();
    EXPECT_FALSE(s.IsStartPending());
    EXPECT_FALSE(s.IsHidden());
    EXPECT_TRUE(game->IsPaused());
    EXPECT_TRUE(SW3Interface::SlideWindow->IsHidden());
    EXPECT_EQ(N(Text(s.GetElement("textTime"))), "01:02:05");
    EXPECT_EQ(N(Text(s.GetElement("textEfficiency"))), "100%");
    EXPECT_EQ(s.GetScore().mPoints, 100000);
    EXPECT_EQ(s.GetScore().mMedal, 3);
    EXPECT_TRUE(s.HasEarnedMedal());
    // With a medal earned, Continue is the one way on from this screen, so the other three buttons
    // are hidden. The medal text is hidden too, as the medal has a screen of its own after this
    // one.
    for (const char* hidden : {"btnMainMenu", "btnNextMission", "btnRepeat", "textMedal"})
        EXPECT_TRUE(s.GetElement(hidden)->IsHidden()) << hidden;
    for (const char* shown : {"btnContinue", "textTime", "bmpPropertyDmgEval", "textEfficiency"})
        EXPECT_FALSE(s.GetElement(shown)->IsHidden()) << shown;
    // The ticker runs inside the screen with the one comment.
    CSw3MessageTicker* ticker = SW3Interface::MessageTicker;
    EXPECT_EQ(ticker->GetBox(), s.GetElement("boxMessageTicker"));
    ASSERT_EQ(ticker->GetQueue().size(), 1u);
    // The game is paused at this point, but the ticker must not be, or the comment would stand
    // still in its box.
    EXPECT_FALSE(ticker->IsPaused());
    // Recorded in the progress: the first score of the mission.
    EXPECT_EQ(GetCampaignProgress()->GetScore(4), 100000);
    EXPECT_EQ(GetCampaignProgress()->GetMedal(4), 3);
}

TEST_F(ResultScreensTest, ContinueLeadsToTheMedalTheEntryOrTheTable) {
    // Bronze earned: the medal screen with the record.
    StartCampaign();
    Succeeded().Start();
    Succeeded().Update();
    Click(&Succeeded(), Succeeded().GetElement("btnContinue"));
    EXPECT_TRUE(Succeeded().IsHidden());
    ASSERT_TRUE(SW3Interface::MedalReward);
    EXPECT_FALSE(SW3Interface::MedalReward->IsHidden());
    EXPECT_EQ(SW3Interface::MedalReward->GetScore().mPoints, 100000);
    EXPECT_TRUE(game->IsPaused()) << "the game stays paused through the sequence";

    // No medal, an empty table: the entry dialog.
    SW3Interface::MedalReward->CloseScreen();
    // All three thresholds now lie above the 100000 points of the scene, so the same result gives
    // no medal. They are changed before Start, since the screen works out its score when it opens.
    GetScene()->mScoring[21] = 150000;
    GetScene()->mScoring[22] = 160000;
    GetScene()->mScoring[23] = 170000;
    Succeeded().Start();
    Succeeded().Update();
    ASSERT_FALSE(Succeeded().HasEarnedMedal());
    Click(&Succeeded(), Succeeded().GetElement("btnContinue"));
    EXPECT_FALSE(CSw3NewCampaignHighscore::Instance().IsHidden());
    EXPECT_TRUE(sw3::GetResultViewCalls().empty());

    // A full table of better scores: the table, no row marked.
    CSw3NewCampaignHighscore::Instance().Hide();
    EHighscoreTable* table = GetCampaignProgress()->LoadMissionHighscores();
    // Ten better rows fill the table, so 100000 finds no place in it. The rank of -1 expected
    // below stands for such a result, while a stored entry gets a rank counted from 1. The rows
    // are saved before the screen starts, so they are there when Continue looks at the table.
    for (int i = 0; i < 10; ++i) table->AddEntry(BLWString(u"X"), 900000, 1.0f, 1, 1.0f);
    ASSERT_TRUE(table->Save());
    Succeeded().Start();
    Succeeded().Update();
    Click(&Succeeded(), Succeeded().GetElement("btnContinue"));
    EXPECT_TRUE(CSw3NewCampaignHighscore::Instance().IsHidden());
    ASSERT_EQ(sw3::GetResultViewCalls().size(), 1u);
    EXPECT_TRUE(sw3::GetResultViewCalls()[0].campaign);
    EXPECT_EQ(sw3::GetResultViewCalls()[0].rank, -1);
    EXPECT_FALSE(sw3::GetResultViewCalls()[0].online);
    // The ticker went back to the objectives panel.
    EXPECT_EQ(SW3Interface::MessageTicker->GetBox(), SW3Interface::Objectives->FindById("boxMessageTicker"));
}

TEST_F(ResultScreensTest, TheFailedScreenShowsTwiceButCommentsOnce) {
    StartCampaign();
    SettleSideWindow();
    CSw3MissionFailed& f = Failed();
    // Unlike the succeeded screen in the test above, where the test itself set the window moving,
    // Start here slides the window out. Update then holds the screen back until that movement has
    // ended.
    f.Start();
    EXPECT_TRUE(SW3Interface::SlideWindow->IsMoving()) << "the side window slides out";
    f.Update();
    EXPECT_TRUE(f.IsHidden());
    ASSERT_TRUE(Frames(
        0.05f, 200, [] { return !SW3Interface::SlideWindow->IsMoving(); },
        [] {
            SW3Interface::SlideWindow->Update();
            Failed().Update();
        }));
    f.Update();
    EXPECT_FALSE(f.IsHidden());
    EXPECT_TRUE(game->IsPaused());
    EXPECT_EQ(N(dynamic_cast<UIStaticText*>(f.GetElement("textReason"))->GetTextId()), "ID_FAIL_REASON");
    ASSERT_EQ(SW3Interface::MessageTicker->GetQueue().size(), 1u);
    // No film and no voice here: nothing plays, the video element shows the try.
    EXPECT_FALSE(f.GetVideo()->IsPlaying());
    // The visible video element doubles as the mark that the comment was already tried. It is
    // shown although no film plays, and a second Show that finds it visible queues nothing, which
    // keeps the ticker at one message.
    EXPECT_FALSE(f.GetVideo()->IsHidden());
    // A further show starts nothing new: the video element is shown already.
    f.Show();
    EXPECT_EQ(SW3Interface::MessageTicker->GetQueue().size(), 1u);

    // Main menu: closed, the game resumed and left standing.
    Click(&f, f.GetElement("btnMainMenu"));
    EXPECT_TRUE(f.IsHidden());
    // Closing hides the video element again, which clears that mark for the next failure. The
    // ticker is emptied and the game runs on, but the game object stays current: leaving it is not
    // the screen's work.
    EXPECT_TRUE(f.GetVideo()->IsHidden());
    EXPECT_FALSE(game->IsPaused());
    EXPECT_TRUE(SW3Interface::MessageTicker->GetQueue().empty());
    EXPECT_EQ(Game::Current(), game.get());
}

// The historic mission dresses every result screen in its look from its start, so the
// screen that ends it wears it; once the mission is gone they have their own look again.
TEST_F(ResultScreensTest, TheHistoricMissionsResultScreensWearItsLookUntilItEnds) {
    struct Look {
        const char* screen;
        const char* standard;
        const char* historic;
    };
    // The order matters in one place: looks[0] has to be the failed screen, because the test reads
    // its historic picture by that index after the mission is lost. Both pictures of each pair are
    // written to disk first, so that the background can be switched either way.
    const Look looks[] = {
        {"failed", "gui/MissionResult/ui_mission-failed.dds",
         "gui/2014/background/ui_mission-failed_historic.dds"},
        {"succeeded", "gui/MissionResult/ui_mission-success01.dds",
         "gui/2014/background/ui_mission-success01_historic.dds"},
        {"medal", "gui/MissionResult/ui_mission-success02.dds",
         "gui/2014/background/ui_mission-success02_historic.dds"},
        {"entry", "gui/MissionResult/ui_mission-success03.dds",
         "gui/2014/background/ui_mission-success03_historic.dds"},
    };
    for (const Look& look : looks) {
        Write(look.standard, uitest::MakeDds(4, 4));
        Write(look.historic, uitest::MakeDds(4, 4));
    }
    StartCampaign();
    // Finds the screen by its short name; a name other than the first three means the campaign
    // entry. The "base:" device prefix of five characters is cut off so that the result can be
    // compared with the plain paths in the table.
    const auto background = [](const char* screen) -> std::string {
        UIContainer* dialog = std::string(screen) == "failed"      ? static_cast<UIContainer*>(&Failed())
                              : std::string(screen) == "succeeded" ? static_cast<UIContainer*>(&Succeeded())
                              : std::string(screen) == "medal"
                                  ? static_cast<UIContainer*>(SW3Interface::MedalReward)
                                  : static_cast<UIContainer*>(&CSw3NewCampaignHighscore::Instance());
        auto* bitmap = dynamic_cast<UIStaticBitmap*>(dialog->FindById("bmpBackground"));
        if (!bitmap || !bitmap->GetBitmap()) return "<none>";
        const std::string name = N(bitmap->GetBitmap()->GetName());
        return name.rfind("base:", 0) == 0 ? name.substr(5) : name;
    };
    // The display has to be installed before the historic mission is made, as the mission dresses
    // the screens when it starts. The earlier mission is released first, and the historic one
    // takes its place as the running mission.
    sw3::InstallMissionScriptDisplay();
    resultMission.reset();
    {
        EMission2014_01 historic;
        SetRunningMission(&historic);
        ASSERT_TRUE(game->IsHistoricMode());
        for (const Look& look : looks) EXPECT_EQ(background(look.screen), look.historic) << look.screen;
        // The mission is lost: the failed screen opens in the historic look with its reason.
        historic.GetFailList().Raise(u"M01_sw2014_fail02");
        SettleSideWindow();
        CSw3MissionFailed& f = Failed();
        f.Start();
        ASSERT_TRUE(Frames(
            0.05f, 200, [] { return !SW3Interface::SlideWindow->IsMoving(); },
            [] {
                SW3Interface::SlideWindow->Update();
                Failed().Update();
            }));
        f.Update();
        ASSERT_FALSE(f.IsHidden());
        EXPECT_EQ(N(dynamic_cast<UIStaticText*>(f.GetElement("textReason"))->GetTextId()),
                  "M01_sw2014_fail02");
        EXPECT_EQ(background("failed"), looks[0].historic);
        EXPECT_FALSE(f.GetElement("supervisorimage")->IsHidden()) << "the historic still, no film";
        Click(&f, f.GetElement("btnMainMenu"));
        // The mission is a local of this block, so it is taken out as the running mission before
        // the closing brace destroys it. Otherwise the game would be left with a pointer to a
        // mission that no longer exists.
        SetRunningMission(nullptr);
    }
    EXPECT_FALSE(game->IsHistoricMode());
    for (const Look& look : looks) EXPECT_EQ(background(look.screen), look.standard) << look.screen;
    sw3::UninstallMissionScriptDisplay();
}

TEST_F(ResultScreensTest, HidingTheInterfaceLeavesTheRunningGamesMessagesAlone) {
    StartCampaign();
    SW3Interface::MessageTicker->ShowMessage(BLWString(u"ID_NEWS"), 1.0f, 1.0f, 1.0f);
    Supervisor::QueueMessage(u"ID_SUPERV_NEWS");
    ASSERT_EQ(SW3Interface::MessageTicker->GetQueue().size(), 1u);
    // The result screens are attached but have not shown since the campaign started. Hiding them
    // along with the rest must not empty the ticker or the supervisor's queue, because those
    // messages belong to the running game.
    SW3Interface::HideIngameGui(true);
    EXPECT_EQ(SW3Interface::MessageTicker->GetQueue().size(), 1u);
    EXPECT_EQ(Supervisor::GetQueue().size(), 1u);
    // A screen that showed gives the ticker back emptied.
    Succeeded().Start();
    Succeeded().Update();
    ASSERT_FALSE(Succeeded().IsHidden());
    // The count is one again, but it is a different message: the news waiting before gave way to
    // the comment. Closing then empties the queue, so the comment does not run on in the
    // objectives panel.
    ASSERT_EQ(SW3Interface::MessageTicker->GetQueue().size(), 1u); // the comment
    Succeeded().CloseScreen();
    EXPECT_TRUE(SW3Interface::MessageTicker->GetQueue().empty());
    EXPECT_EQ(SW3Interface::MessageTicker->GetBox(), SW3Interface::Objectives->FindById("boxMessageTicker"));
}

// The id "unknown" means that the mission has nobody to speak. The screen opens all the same, but
// no message is queued and the video element stays hidden, unlike in the test with a known
// supervisor, where it shows the try.
TEST_F(ResultScreensTest, AnUnknownSupervisorSaysNothing) {
    StartCampaign();
    resultMission->failSupervisor = BLWString(u"unknown");
    Failed().Start();
    for (int i = 0; i < 100 && Failed().IsStartPending(); ++i) {
        Step(0.05f);
        SW3Interface::SlideWindow->Update();
        Failed().Update();
    }
    ASSERT_FALSE(Failed().IsHidden());
    EXPECT_TRUE(SW3Interface::MessageTicker->GetQueue().empty());
    EXPECT_TRUE(Failed().GetVideo()->IsHidden()) << "no playback was tried";
    // Repeat: closed and resumed (the mission index has no entry: nothing is launched here).
    GetCampaignProgress()->SetCurrentIndex(99);
    Click(&Failed(), Failed().GetElement("btnRepeat"));
    EXPECT_TRUE(Failed().IsHidden());
    EXPECT_FALSE(game->IsPaused());
}

// A failed transevac mission's Repeat leads through the transport menu again (the units
// bought went with the failed try): nothing is launched before its Send, and the failed
// world waits paused behind it; the Send asks for the mission.
TEST_F(ResultScreensTest, RepeatingAFailedTransevacMissionBuysItsUnitsAgain) {
    StartCampaign();
    transevactest::WriteLayout(
        [this](const std::string& name, const std::vector<uint8_t>& bytes) { Write(name, bytes); });
    auto* transport = new CSw3TransevacMenu();
    SW3Interface::TransevacMenu = transport;
    transport->Open();
    transport->Hide();
    ASSERT_NE(transport->GetSendButton(), nullptr);
    // The mission differs from those of SetUp in its transEvac flag, which sends Repeat through
    // the menu. The budget of 777 is set nowhere else in this test, so finding it in the menu
    // shows that it came from this entry. The launch list is cleared so that a later entry could
    // only come from Repeat.
    ECampaignMission m;
    m.index = 6;
    m.order = 2;
    m.transEvac = true;
    m.transEvacBudget = 777;
    GetCampaignProgress()->AddMission(m);
    GetCampaignProgress()->SetCurrentIndex(6);
    GetCampaignProgress()->ClearLaunches();
    Failed().Start();
    for (int i = 0; i < 100 && Failed().IsStartPending(); ++i) {
        Step(0.05f);
        SW3Interface::SlideWindow->Update();
        Failed().Update();
    }
    ASSERT_FALSE(Failed().IsHidden());
    Click(&Failed(), Failed().GetElement("btnRepeat"));
    EXPECT_TRUE(Failed().IsHidden());
    EXPECT_TRUE(GetCampaignProgress()->GetLaunches().empty()) << "the menu's order starts it";
    EXPECT_FALSE(transport->IsHidden());
    EXPECT_EQ(transport->GetMissionIndex(), 6);
    EXPECT_EQ(transport->GetBudget(), 777);
    // Here Repeat does not resume the game as it does for an ordinary mission. The failed world
    // stays paused until Send, which then notes mission 6 as the one to start next.
    EXPECT_TRUE(game->IsPaused());
    Click(transport, transport->GetSendButton());
    EXPECT_TRUE(transport->IsHidden());
    EXPECT_EQ(game->GetPendingCampaignMission(), 6);
    // The menu was made by this test, and TearDown does not know of it. It is destroyed while the
    // manager is still there, and the global pointer is cleared so that later tests do not find
    // it.
    manager->DestroyElement(transport);
    SW3Interface::TransevacMenu = nullptr;
}

TEST_F(ResultScreensTest, TheMedalScreenShowsTheMedalAndTheThresholds) {
    // The entity class has to be registered before the medal screen creates its model. The
    // registration belongs to this object and lasts for the scope of the test.
    ScopedEntityTypes types;
    types.Register(BaseGameEntity_cl::classBaseGameEntity_cl);
    // The thresholds are out of their usual order, with bronze as the largest, to have one number
    // that needs two dots. That does no harm here, because ShowReward takes the medal from the
    // score it is given and shows the thresholds as they stand.
    StartCampaign(110000, 100000, 1234567);
    CSw3MedalReward& m = *SW3Interface::MedalReward;
    EMissionScore score;
    score.mPoints = 123456;
    score.mMedal = 2;
    m.ShowReward(score);
    EXPECT_FALSE(m.IsHidden());
    // The medal's model turns in the preview, parked far from the town's views.
    auto* preview = dynamic_cast<UIEntityPreview*>(m.GetElement("3DMedal"));
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(m.GetMedalEntity(), nullptr);
    EXPECT_STREQ(m.GetMedalEntity()->GetModelFileName(), "mod:Models/Objects/Misc/medal_silver.MODEL");
    EXPECT_EQ(preview->GetModel(), m.GetMedalEntity());
    EXPECT_TRUE(preview->IsRotating());
    ASSERT_EQ(preview->GetEntities().size(), 1u);
    EXPECT_FALSE(preview->IsHidden());
    EXPECT_EQ(N(Text(m.GetElement("textScore"))), "123.456 points");
    EXPECT_EQ(N(Text(m.GetElement("textRewardDesc"))), "Silver");
    EXPECT_EQ(N(Text(m.GetElement("textRequiredScoreGold1"))), "Gold:");
    EXPECT_EQ(N(Text(m.GetElement("textRequiredScoreGold2"))), "110.000 points");
    EXPECT_EQ(N(Text(m.GetElement("textRequiredScoreBronze2"))), "1.234.567 points");
    ASSERT_EQ(SW3Interface::MessageTicker->GetQueue().size(), 1u);
    EXPECT_EQ(SW3Interface::MessageTicker->GetBox(), m.GetElement("boxMessageTicker"));
    EXPECT_FALSE(m.GetElement("btnContinue")->IsHidden());

    // Outside 1-3: no name and no comment.
    m.CloseScreen();
    // Medal 4 lies past bronze. The screen must then clear what the silver medal left behind, so
    // the name is empty, the preview hidden and no comment queued, while Continue still works.
    score.mMedal = 4;
    m.ShowReward(score);
    EXPECT_EQ(N(Text(m.GetElement("textRewardDesc"))), "");
    EXPECT_TRUE(SW3Interface::MessageTicker->GetQueue().empty());
    EXPECT_TRUE(m.GetElement("3DMedal")->IsHidden());

    // Continue with a score that enters the empty table: the entry dialog, the ticker back.
    Click(&m, m.GetElement("btnContinue"));
    EXPECT_TRUE(m.IsHidden());
    EXPECT_FALSE(CSw3NewCampaignHighscore::Instance().IsHidden());
    EXPECT_EQ(SW3Interface::MessageTicker->GetBox(), SW3Interface::Objectives->FindById("boxMessageTicker"));
}

TEST_F(ResultScreensTest, MedalAchievementsFollowTheCountersAndAreNotGrantedTwice) {
    ECampaignProgress& p = *GetCampaignProgress();
    // The rows fit these rules: 13 needs six gold medals, 14 twelve medals of any kind, 15 twelve
    // of silver or better and 16 twelve of gold. Six silver and six bronze make twelve in all but
    // only six of silver or better, hence 14 without 15. The highscore count feeds 17 alone.
    const struct {
        int gold, silver, bronze, high;
        std::vector<int> granted;
    } cases[] = {
        {5, 0, 0, 0, {}},
        {6, 0, 0, 0, {13}},
        {0, 6, 6, 0, {14}},
        {0, 12, 0, 0, {14, 15}},
        {12, 0, 0, 0, {13, 14, 15, 16}},
        {0, 0, 0, 12, {17}},
    };
    for (const auto& c : cases) {
        *GetAchievements() = savedAchievements;
        // A granted achievement stays granted, so the saved state is put back before each row.
        // This line makes sure that state has none of the five, as one held from the start would
        // count as a grant in every row.
        for (int id = 13; id <= 17; ++id) ASSERT_FALSE(GetAchievements()->IsAchieved(id));
        p.mGoldCount = c.gold;
        p.mSilverCount = c.silver;
        p.mBronzeCount = c.bronze;
        p.mHighScoreCount = c.high;
        CSw3MedalReward::CheckMedalAchievements();
        std::vector<int> got;
        for (int id = 13; id <= 17; ++id)
            if (GetAchievements()->IsAchieved(id)) got.push_back(id);
        EXPECT_EQ(got, c.granted) << c.gold << "/" << c.silver << "/" << c.bronze << "/" << c.high;
    }
    p.mGoldCount = p.mSilverCount = p.mBronzeCount = p.mHighScoreCount = 0;
}

TEST_F(ResultScreensTest, TwelveGoldMedalsAtOnceShowOnePopUpAndQueueThree) {
    StartGame();
    Write("gui/Notice/AchievementWindow.xml",
          std::string("<dialog id=\"AchievementWindow\" version=\"1\"><Box id=\"achievementwindow\" "
                      "width=\"440\" height=\"228\">") +
              ResultButton("btnContinue") + ResultText("text") + ResultBitmap("bmpAchievement") +
              ResultBitmap("bmpBackground") + "</Box></dialog>");
    Write("gui/MainMenu/Achievements/achievement_14.dds", uitest::MakeDds(8, 8));
    // The neighbours are emptied so that the pop-up's place does not depend on windows of other
    // tests. The window itself must exist before the check, because the check announces its grants
    // through the global pointer.
    CSw3AchievementWindow::GetNeighbours() = {};
    auto* window = new CSw3AchievementWindow();
    SW3Interface::AchievementWindow = window;
    ECampaignProgress& p = *GetCampaignProgress();
    p.mGoldCount = 12;
    CSw3MedalReward::CheckMedalAchievements();
    EXPECT_TRUE(window->IsAttached());
    // Achievement 13 uses the picture achievement_14.dds written above: the file numbers run one
    // ahead of the ids. Twelve gold medals grant 13 to 16 together, so 13 is on show and the other
    // three wait.
    EXPECT_EQ(window->GetPicture()->GetBitmap() ? N(window->GetPicture()->GetBitmap()->GetName()) : "",
              N(CSw3AchievementWindow::PictureName(13)));
    EXPECT_EQ(window->GetQueuedCount(), 3);
    for (int id : {13, 14, 15, 16}) EXPECT_TRUE(GetAchievements()->IsAchieved(id)) << id;
    EXPECT_FALSE(GetAchievements()->IsAchieved(17));
    // Held now: a second check announces nothing more.
    CSw3MedalReward::CheckMedalAchievements();
    EXPECT_EQ(window->GetQueuedCount(), 3);
    p.mGoldCount = 0;
    if (window->IsAttached()) window->Close();
    SW3Interface::AchievementWindow = nullptr;
    manager->DestroyElement(window);
}

TEST(LeaderboardQuery, TheQueryIsLettersAndDecodesToItsCheckedRecord) {
    // The comma separates the fields of a record and the braces enclose the entries of a reply. A
    // name holding them would break the format, so they are replaced by similar characters and the
    // length stays the same.
    EXPECT_STREQ(CleanLeaderboardName(BLString("a,b{c}")).GetText(), "a.b(c)");
    BLString query;
    MakeLeaderboardRecord(7, 1, BLString("a.b(c)"), 123456, 3725, 0x12345678, query);
    const std::string text(query.GetText());
    ASSERT_GT(text.size(), 4u);
    // Sixteen letters, 'a' to 'p', carry half a byte each, so a pair of letters makes one byte.
    // That is also why the query cut by one letter at the end of this test is refused: its last
    // pair is incomplete.
    for (char c : text) ASSERT_TRUE(c >= 'a' && c <= 'p') << c;
    std::string record;
    ASSERT_TRUE(DecodeLeaderboardQuery(text, record));
    // The first two numbers are swapped against the call: 1 comes before 7. Of the last number
    // given only the lower 24 bits are kept, so 0x12345678 becomes 0x345678, which is 3430008.
    EXPECT_EQ(record.rfind("1,7,123456,3725,3430008,", 0), 0u) << record; // 0x345678
    EXPECT_EQ(record.substr(record.size() - 7), ",a.b(c)") << record;
    // A changed salt letter garbles the whole record and a changed letter of the tail the
    // check code: both are refused.
    const std::string original = record;
    for (size_t at : {size_t(5), text.size() - 1}) {
        std::string changed = text;
        // Changing to 'a' or 'b' keeps the letter within the alphabet, so the refusal has to come
        // from the check code and not from the test for letters past 'p'.
        changed[at] = changed[at] == 'a' ? 'b' : 'a';
        EXPECT_FALSE(DecodeLeaderboardQuery(changed, record)) << at << " " << text;
    }
    // The check code's state holds only the last sixteen bytes and the letters' feedback
    // heals within as many, so a letter changed in the record's middle may pass the check:
    // what it decodes to is never the record that was sent.
    std::string middle = text;
    middle[text.size() / 2] = middle[text.size() / 2] == 'a' ? 'b' : 'a';
    if (DecodeLeaderboardQuery(middle, record)) EXPECT_NE(record, original) << text;
    EXPECT_FALSE(DecodeLeaderboardQuery("abcz", record));
    // A letter past 'p' is refused for itself: as the high half of a pair, a letter 16 on
    // ('q' for 'a', 'z' for 'j') would otherwise read as the one it stands for, and the
    // check code would pass. The query's letters vary with its salt: any such pair will do.
    size_t high = 4;
    while (high < text.size() && text[high] > 'j') high += 2;
    ASSERT_LT(high, text.size()) << "a pair whose high half is 'a' to 'j': " << text;
    std::string past = text;
    past[high] = char(text[high] + 16);
    EXPECT_FALSE(DecodeLeaderboardQuery(past, record)) << past;
    EXPECT_FALSE(DecodeLeaderboardQuery(text.substr(0, text.size() - 1), record));
}

TEST_F(ResultScreensTest, TheCampaignEntryFillsItsFieldAndForbidsTheReservedCharacters) {
    StartCampaign();
    CSw3NewCampaignHighscore& d = CSw3NewCampaignHighscore::Instance();
    q4_playername.SetWString(u"Anna;Lee");
    d.Open();
    EXPECT_FALSE(d.IsHidden());
    EXPECT_EQ(N(d.GetNameField()->GetText()), "Anna_Lee");
    EXPECT_EQ(N(d.GetText("textScore")->GetText()), "100.000 points");
    EXPECT_EQ(N(d.GetText("textMessage")->GetTextId()), "ID_CHALLENGE_NEWHIGHSCORE_MESSAGE");
    // The cursor stands behind the last of the eight characters, so typing goes on at the end of
    // the filled-in name.
    EXPECT_EQ(d.GetNameField()->GetCursorIndex(), 8);
    // The typed characters are refused, not replaced, so the text stays as it was. This holds for
    // the underscore too, although the dialog itself puts one in place of a reserved character in
    // a stored name. The two control characters stand for the codes below the space.
    for (char16_t c : {u'"', u';', u'=', u'_', char16_t(5), char16_t(31)}) d.GetNameField()->OnChar(c);
    EXPECT_EQ(N(d.GetNameField()->GetText()), "Anna_Lee");
    d.GetNameField()->OnChar(u'x');
    EXPECT_EQ(N(d.GetNameField()->GetText()), "Anna_Leex");

    q4_playername.SetWString(u"A name much longer than seventeen");
    d.Open();
    // The text is cut after 17 characters, spaces included. The login name is held to the same
    // length further down.
    EXPECT_EQ(N(d.GetNameField()->GetText()), "A name much longe");
    // Without a stored name the login name.
    q4_playername.SetWString(u"");
    d.Open();
    EXPECT_EQ(N(d.GetNameField()->GetText()), N(s_username.GetString().ToWide()).substr(0, 17));
}

TEST_F(ResultScreensTest, BlankNamesAndCheatsDisableTheButtons) {
    StartCampaign();
    CSw3NewCampaignHighscore& d = CSw3NewCampaignHighscore::Instance();
    d.Open();
    // A name of spaces and underscores counts as blank, since an underscore may be no more than a
    // replaced character. A blank name blocks both buttons. A cheat blocks publishing but leaves
    // Next usable, so the result can still be stored on this machine.
    const struct {
        const char16_t* name;
        const char* cheat;
        bool next, publish;
    } cases[] = {
        {u"", nullptr, false, false},
        {u"  ", nullptr, false, false},
        {u" _ ", nullptr, false, false},
        {u"Kim", nullptr, true, true},
        {u"Kim", "cheat_endlessmoney", true, false},
        {u"Kim", "cheat_blastcap", true, false},
        {u"Kim", "cheat_mastermode", true, false},
    };
    for (const auto& c : cases) {
        d.GetNameField()->SetText(BLWString(c.name));
        if (c.cheat) GetVariableManager()->Find(c.cheat)->SetBool(true);
        // The buttons are switched in Update from the current text and cheats. Without this call
        // they would still show the state of the previous row.
        d.Update();
        EXPECT_EQ(!d.GetNextButton()->IsDisabled(), c.next)
            << N(BLWString(c.name)) << " " << (c.cheat ? c.cheat : "");
        EXPECT_EQ(!d.GetPublishButton()->IsDisabled(), c.publish) << (c.cheat ? c.cheat : "");
        // Enter publishes only while publishing is possible; a blank name never.
        UIEvent enter(UITextEdit::kEventReturn, d.GetNameField());
        d.OnEvent(&enter);
        if (c.cheat) GetVariableManager()->Find(c.cheat)->SetBool(false);
        if (!c.publish) {
            EXPECT_TRUE(sw3::GetResultViewCalls().empty());
        } else {
            ASSERT_EQ(sw3::GetResultViewCalls().size(), 1u);
            sw3::GetResultViewCalls().clear();
            // Publishing closes the dialog and shows the table, so it is opened again for the next
            // row. The recorded calls are cleared as well, because the rows after this one expect
            // none.
            d.Open();
        }
    }
}

TEST_F(ResultScreensTest, NextStoresTheEntryAndTheNameAndShowsTheTableWithTheRank) {
    StartCampaign();
    CSw3NewCampaignHighscore& d = CSw3NewCampaignHighscore::Instance();
    d.Open();
    d.GetNameField()->SetText(BLWString(u"Kim"));
    Click(&d, d.GetNextButton());
    EXPECT_TRUE(d.IsHidden());
    EXPECT_EQ(N(q4_playername.GetWString()), "Kim");
    ASSERT_EQ(sw3::GetResultViewCalls().size(), 1u);
    // Ranks count from 1, and the table was empty. A rank of 0, as in the second half of this
    // test, means that no row is to be marked.
    EXPECT_EQ(sw3::GetResultViewCalls()[0].rank, 1);
    EXPECT_FALSE(sw3::GetResultViewCalls()[0].online);
    EHighscoreTable* table = GetCampaignProgress()->LoadMissionHighscores();
    ASSERT_EQ(table->GetEntryCount(), 1);
    EXPECT_EQ(N(table->GetEntry(0).mName), "Kim");
    EXPECT_EQ(table->GetEntry(0).mScore, 100000);

    // Without a current campaign mission nothing is stored and no file is named "-1".
    GetCampaignProgress()->SetCurrentIndex(-1);
    sw3::GetResultViewCalls().clear();
    d.Open();
    Click(&d, d.GetNextButton());
    ASSERT_EQ(sw3::GetResultViewCalls().size(), 1u);
    EXPECT_EQ(sw3::GetResultViewCalls()[0].rank, 0);
    EXPECT_FALSE(std::filesystem::exists(root / "save" / "highscores-1.xml"));
}

TEST_F(ResultScreensTest, PublishSendsTheCleanNameAndKeepsTheTypedOneLocally) {
    StartCampaign();
    FakeLayer layer;
    layer.reply = "{1,Bob,150000,600,2014-03-05 10:00:00}{2,Kim,100000,60,2014-03-05 11:00:00}";
    GVerKelLayer::Set(&layer);
    CSw3NewCampaignHighscore& d = CSw3NewCampaignHighscore::Instance();
    q4_playername.SetWString(u"Before");
    d.Open();
    d.GetNameField()->SetText(BLWString(u"a,b{c}"));
    d.Update();
    Click(&d, d.GetPublishButton());
    ASSERT_EQ(layer.addresses.size(), 1u);
    const std::string& address = layer.addresses[0];
    const std::string path = "/ra2014_zoruvozodid/requesthighscore.php?highscore=";
    ASSERT_EQ(address.rfind(path, 0), 0u) << address;
    std::string record;
    ASSERT_TRUE(DecodeLeaderboardQuery(address.substr(path.size()), record));
    EXPECT_EQ(record.rfind("1,4,100000,", 0), 0u) << record;
    EXPECT_EQ(record.substr(record.size() - 7), ",a.b(c)");
    // The third update brings the reply, and the wait ends before another sleep. Three polls
    // therefore need two sleeps.
    EXPECT_EQ(layer.updates, 3);
    EXPECT_EQ(g_sleeps, 2);
    // Publishing from the campaign entry leaves the stored player name alone, whereas Next
    // replaces it, as the test before this one shows. The local table keeps the name as typed,
    // commas and braces included; the cleaned form goes into the query alone.
    EXPECT_EQ(N(q4_playername.GetWString()), "Before");
    EHighscoreTable* local = GetCampaignProgress()->LoadMissionHighscores();
    ASSERT_EQ(local->GetEntryCount(), 1);
    EXPECT_EQ(N(local->GetEntry(0).mName), "a,b{c}");
    ASSERT_TRUE(GetCampaignProgress()->GetOnlineHighscores());
    EXPECT_EQ(GetCampaignProgress()->GetOnlineHighscores()->GetEntryCount(), 2);
    ASSERT_EQ(sw3::GetResultViewCalls().size(), 1u);
    // The view opens on the online list, which is not the table the entry was stored in locally.
    // No row is marked there, hence rank 0.
    EXPECT_EQ(sw3::GetResultViewCalls()[0].rank, 0);
    EXPECT_TRUE(sw3::GetResultViewCalls()[0].online);
}

TEST_F(ResultScreensTest, TheLeaderboardWaitEndsAfterAHundredPollsOrWithoutAReply) {
    StartCampaign();
    FakeLayer layer;
    GVerKelLayer::Set(&layer);
    CSw3NewCampaignHighscore& d = CSw3NewCampaignHighscore::Instance();
    // The first row uses up the limit: 100 polls with a sleep of 50 ms after each, so about five
    // seconds in real use. The second ends at its first poll and ignores the text, because the
    // request failed. The successful row has to stay last, since the checks after the loop need
    // the online list it leaves.
    const struct {
        int doneAfter;
        bool succeeds;
        const char* reply;
        int updates, sleeps;
        bool online;
    } cases[] = {
        {1000, true, "{1,Bob,1,1,2014-03-05 10:00:00}", 100, 100, false}, // never done
        {1, false, "{1,Bob,1,1,2014-03-05 10:00:00}", 1, 0, false},       // failed
        {2, true, "", 2, 1, false},                                       // empty reply
        {1, true, "{1,Bob,1,1,2014-03-05 10:00:00}", 1, 0, true},
    };
    for (const auto& c : cases) {
        layer.doneAfter = c.doneAfter;
        layer.succeeds = c.succeeds;
        layer.reply = c.reply;
        g_sleeps = 0;
        d.SendLeaderboardRequest(BLString("abcd"));
        EXPECT_EQ(layer.updates, c.updates) << c.doneAfter;
        EXPECT_EQ(g_sleeps, c.sleeps) << c.doneAfter;
        EXPECT_EQ(GetCampaignProgress()->GetOnlineHighscores() != nullptr, c.online) << c.doneAfter;
    }
    // A request that cannot start leaves the online list as it was; a cheat sends nothing.
    layer.startable = false;
    d.SendLeaderboardRequest(BLString("abcd"));
    EXPECT_TRUE(GetCampaignProgress()->GetOnlineHighscores());
    layer.startable = true;
    // The request that could not start was recorded by the layer too, so the count is taken after
    // it. With the cheat on, the dialog must not even ask the layer, and the number stays the
    // same.
    const size_t sent = layer.addresses.size();
    cheat_endlessmoney.SetBool(true);
    d.SendLeaderboardRequest(BLString("abcd"));
    EXPECT_EQ(layer.addresses.size(), sent);
}

TEST_F(ResultScreensTest, TheFreeplayEntryOffersPublishingOnlyInTheChallenges) {
    for (int mode : {0, 1, 2, 3, 4}) {
        StartGame(0, true, mode);
        freeplay->mMode = mode;
        freeplay->mNoCheats = true;
        // The dialog outlives the passes of this loop, so it is attached on the first one and
        // found attached on the others.
        if (!CSw3NewHighscore::Instance().GetParent()) {
            ASSERT_TRUE(CSw3NewHighscore::Instance().UIDialog::Open(nullptr));
        }
        CSw3NewHighscore& d = CSw3NewHighscore::Instance();
        EFPHighscoreTable table;
        // The entry seen once in this kind of game (a network game's entry before, in
        // another test, starts its name afresh), then a name typed, then opened again.
        d.Open(&table, 1, 1);
        d.GetNameField()->SetText(BLWString(u"Crew"));
        d.Open(&table, 4321, 600);
        d.Update();
        // Modes 1 and 4 are the challenges. In the others the publish button is hidden, but Click
        // reaches the dialog regardless, so the checks below also show that the dialog itself
        // refuses to publish there.
        const bool challenge = mode == 1 || mode == 4;
        EXPECT_EQ(!d.GetPublishButton()->IsHidden(), challenge) << mode;
        EXPECT_EQ(d.GetPublishButton()->IsBlinking(), challenge) << mode;
        EXPECT_EQ(N(d.GetText("textScore")->GetText()), "4.321 points");
        EXPECT_EQ(N(d.GetText("textMessage")->GetTextId()), "ID_CHALLENGE_NEWHIGHSCORE_MESSAGE");
        EXPECT_EQ(N(d.GetNameField()->GetText()), "Crew") << "a name typed before stays";
        // Publishing without a leaderboard: nothing online, so the entry is stored as by Next.
        Click(&d, d.GetPublishButton());
        if (challenge) {
            // The upload counts as sent even though no layer is set and nothing could go out. The
            // entry is stored locally at rank 1, and the view gets this table and not an online
            // list.
            EXPECT_TRUE(d.WasUploadSent());
            ASSERT_EQ(sw3::GetResultViewCalls().size(), 1u) << mode;
            EXPECT_EQ(sw3::GetResultViewCalls()[0].rank, 1);
            EXPECT_EQ(sw3::GetResultViewCalls()[0].table, &table);
            EXPECT_EQ(table.GetEntryCount(), 1);
        } else {
            EXPECT_TRUE(sw3::GetResultViewCalls().empty()) << mode;
        }
        // The recorded call holds a pointer to the table of this pass, which is about to go out of
        // scope. The running freeplay is unset before it is released, and the game goes before its
        // scene, so that the next pass can start a new one.
        sw3::GetResultViewCalls().clear();
        EFreeplay::SetRunning(nullptr);
        freeplay.reset();
        game.reset();
        scene.reset();
    }
}

TEST_F(ResultScreensTest, TheFreeplayNameComesFromTheMissionWhenEmptyOrTheKindOfGameChanged) {
    StartGame();
    mission.reset();
    resultMission = std::make_unique<ResultMission>();
    ASSERT_TRUE(CSw3NewHighscore::Instance().UIDialog::Open(nullptr));
    CSw3NewHighscore& d = CSw3NewHighscore::Instance();
    // The field may still hold a name from an earlier test, because the dialog is shared. It is
    // emptied so that the first Open has to take the name from the mission.
    d.GetNameField()->SetText(BLWString());
    d.Open(nullptr, 10, 5);
    EXPECT_EQ(N(d.GetNameField()->GetText()), "Crew One");
    d.GetNameField()->SetText(BLWString(u"Typed"));
    d.Open(nullptr, 10, 5);
    EXPECT_EQ(N(d.GetNameField()->GetText()), "Typed");
    // The session type is what tells one kind of game from another here. The name typed in the
    // earlier kind is dropped even though the field is not empty, and the message changes to the
    // multiplayer one.
    game->SetSessionType(2);
    d.Open(nullptr, 10, 5);
    EXPECT_EQ(N(d.GetNameField()->GetText()), "Crew One") << "another kind of game";
    EXPECT_EQ(N(d.GetText("textMessage")->GetTextId()), "ID_MULTIPLAYER_NEWHIGHSCORE_MESSAGE");
    // Next without a table shows the view without a rank.
    Click(&d, d.GetNextButton());
    ASSERT_EQ(sw3::GetResultViewCalls().size(), 1u);
    EXPECT_EQ(sw3::GetResultViewCalls()[0].rank, 0);
    EXPECT_FALSE(sw3::GetResultViewCalls()[0].campaign);
}

TEST_F(ResultScreensTest, EnterInAChallengePublishesAndRemembersTheName) {
    StartGame(0, true, 4);
    freeplay->mMode = 4;
    freeplay->mNoCheats = true;
    FakeLayer layer;
    // The reply comes with the first poll, so this request needs no sleep.
    layer.doneAfter = 1;
    layer.reply = "{1,Bob,150000,600,2014-03-05 10:00:00}";
    GVerKelLayer::Set(&layer);
    ASSERT_TRUE(CSw3NewHighscore::Instance().UIDialog::Open(nullptr));
    CSw3NewHighscore& d = CSw3NewHighscore::Instance();
    EFPHighscoreTable table;
    d.Open(&table, 900, 120);
    d.GetNameField()->SetText(BLWString(u"Team Red"));
    // Update settles the publish button for the name just typed. Enter publishes only while
    // publishing is possible, so it has to run before the key event.
    d.Update();
    ASSERT_FALSE(d.GetPublishButton()->IsHidden());
    UIEvent enter(UITextEdit::kEventReturn, d.GetNameField());
    d.OnEvent(&enter);
    EXPECT_EQ(layer.addresses.size(), 1u);
    // The freeplay entry keeps its online list in the class itself and not in the campaign
    // progress. It stays there after the dialog closes, which is why TearDown deletes it.
    ASSERT_TRUE(CSw3NewHighscore::GetOnlineList());
    EXPECT_EQ(CSw3NewHighscore::GetOnlineList()->GetEntryCount(), 1);
    EXPECT_EQ(table.GetEntryCount(), 1) << "the local table gets the entry too";
    ASSERT_EQ(sw3::GetResultViewCalls().size(), 1u);
    EXPECT_TRUE(sw3::GetResultViewCalls()[0].online);
    EXPECT_EQ(sw3::GetResultViewCalls()[0].rank, 0);
    // Here publishing does store the typed name for next time, unlike in the campaign entry.
    EXPECT_EQ(N(q4_playername.GetWString()), "Team Red");
    // Sent once: the button stays as the upload left it, and a cheat ends the challenge.
    EXPECT_TRUE(d.WasUploadSent());
    // The flag is looked at again when sending, not just when the dialog opens. With it cleared,
    // the request is dropped before it reaches the layer, so the emptied list of addresses stays
    // empty.
    freeplay->mNoCheats = false;
    layer.addresses.clear();
    d.SendLeaderboardRequest(BLString("abcd"));
    EXPECT_TRUE(layer.addresses.empty());
}

} // namespace hudtest
