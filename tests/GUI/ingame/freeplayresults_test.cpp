// The end of a free play: the finished and failed screens (their texts, times, table and
// pause), where Continue leads, the team table of a match, the ranking dialog, and the
// town's table after the game with its rows, highlight, buttons and achievements.

#include "../hud/hudtestutil.h"
#include "GUI/Sw3FreeplayDisplay.h"
#include "GUI/hud/CSw3PausePage.h"
#include "GUI/ingame/CSw3FreeplayDialogs.h"
#include "GUI/ingame/CSw3FreeplayResults.h"
#include "GUI/ingame/CSw3NewHighscore.h"
#include "GUI/menus/CSw3LocalFreeplayHighscore.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/Sw3HighscoreText.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/state/GameVariables.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "re_dodeziz/filesystem.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UITextEdit.h"

#include <filesystem>
#include <fstream>

namespace {

// Font and size are the same for each text; the tests look at ids, contents, colours and
// visibility, not at the layout's measures.
std::string ResultsText(const char* id) {
    return std::string("<StaticText id=\"") + id + "\" font=\"base:Fonts/t\" width=\"200\" height=\"20\"/>";
}
std::string ResultsButton(const char* id) {
    return std::string("<Button id=\"") + id + "\" width=\"100\" height=\"30\"/>";
}

// Builds a result screen from its main box's id, its texts and a Continue button. The parameter
// without names an element to drop, and an id that matches none gives the full screen.
std::string ResultsLayout(const char* main, std::initializer_list<const char*> texts,
                          const std::string& without) {
    std::string xml =
        std::string("<dialog id=\"D\" version=\"1\"><Box id=\"") + main + "\" width=\"480\" height=\"300\">";
    for (const char* id : texts)
        if (without != id) xml += ResultsText(id);
    if (without != "btnContinue") xml += ResultsButton("btnContinue");
    return xml + "</Box></dialog>";
}

// Four rows, player0 to player3, each repeating the same text ids. A text can therefore only be
// told apart through its row, as GetRowText(row, id) does.
std::string ResultsMPScoreLayout() {
    std::string xml =
        "<dialog id=\"D\" version=\"1\"><Box id=\"FreeplayMPScore\" width=\"560\" height=\"360\">";
    for (int i = 0; i < 4; ++i) {
        xml += "<Box id=\"player" + std::to_string(i) + "\" width=\"500\" height=\"30\">";
        for (const char* id : {"textRank", "textName", "textMedal", "textStars"}) xml += ResultsText(id);
        xml += "</Box>";
    }
    return xml + ResultsButton("btnContinue") + "</Box></dialog>";
}

// Ten table rows plus two colour definitions. The part after the colon is the alpha:
// defNormalColor has 80, which the table test reads back as 0x80, while defHLColor is opaque.
std::string ResultsLocalLayout() {
    std::string xml = "<dialog id=\"D\" version=\"1\"><Define id=\"defHLColor\" textcolor=\"F29A2E:ff\"/>"
                      "<Define id=\"defNormalColor\" textcolor=\"102030:80\"/>"
                      "<Box id=\"ShowLocalHighscore\" width=\"640\" height=\"600\">";
    for (int i = 0; i < 10; ++i) {
        xml += "<Box id=\"player" + std::to_string(i) + "\" width=\"600\" height=\"26\">";
        for (const char* id : {"textRank", "textName", "textScore", "textTime", "textDate"})
            xml += ResultsText(id);
        xml += "</Box>";
    }
    xml += ResultsText("textTitle");
    for (const char* id : {"btnMainMenu", "btnContinue", "btnNewFPGame"}) xml += ResultsButton(id);
    xml += "<StaticBitmap id=\"bmpBackground\" image=\"base:gui/px.dds\"/>";
    return xml + "</Box></dialog>";
}

// The three medal pictures are numbered from 0, so the screen can show as many as have been
// earned.
std::string ResultsRankingLayout() {
    std::string xml =
        "<dialog id=\"D\" version=\"1\"><Box id=\"FreeplayRanking\" width=\"480\" height=\"300\">";
    for (const char* id : {"textRankingTotal", "textHeader", "textRankingTitle", "textBottom"})
        xml += ResultsText(id);
    for (int i = 0; i < 3; ++i)
        xml += "<StaticBitmap id=\"bmpMedal" + std::to_string(i) + "\" x=\"" + std::to_string(10 + 30 * i) +
               "\" width=\"20\" height=\"20\" image=\"base:gui/px.dds\"/>";
    return xml + ResultsButton("btnContinue") + "</Box></dialog>";
}

// A table of n entries, scores 1000 n down to 1000, dated one apart.
std::string ResultsTableFile(int n) {
    // With n = 3 the scores are 3000, 2000 and 1000 and the names p0 to p2. The first play time,
    // 3725 seconds, is the 1:02:05 checked later.
    std::string xml = "<highscores>";
    for (int i = 0; i < n; ++i) {
        char entry[200];
        // An entry stays far below the 200 bytes; a longer one would be cut by snprintf and break
        // the XML.
        std::snprintf(entry, sizeof entry,
                      "<entry%02d score=\"%d\" name=\"p%d\" playtime=\"%d\" date=\"01ca6f7e:%08x\"/>", i,
                      1000 * (n - i), i, 3725 + i, 0x10000000u + unsigned(i));
        xml += entry;
    }
    return xml + "</highscores>";
}

// Holds a freeplay together with the screens that follow it. Most screens are singletons, but the
// match score is allocated for each test and kept in a static pointer of the interface, so the two
// kinds are attached and removed differently. The high score files go to a save folder under the
// test's own root.
class FreeplayResultsTest : public hudtest::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The failed screen has a title and a reason that the finished one lacks, because the
        // caller passes them in.
        Write("gui/MissionResult/FreeplayFailed.xml",
              ResultsLayout("FreeplayFailed", {"textTitle", "textReason", "textTime", "textPoints"}, ""));
        Write("gui/MissionResult/FreeplayFinished.xml",
              ResultsLayout("FreeplayFinished", {"textTime", "textPoints"}, ""));
        Write("gui/MissionResult/FreeplayMPScore.xml", ResultsMPScoreLayout());
        Write("gui/MissionResult/ShowLocalHighscore.xml", ResultsLocalLayout());
        Write("gui/MissionResult/FreeplayRanking.xml", ResultsRankingLayout());
        // The two backgrounds of the town's table: 06 is expected after a single player's game, 07
        // after a match. Both are needed since the test checks that a bitmap was really loaded.
        Write("gui/MissionResult/ui_mission-success06.dds", uitest::MakeDds(4, 4));
        Write("gui/MissionResult/ui_mission-success07.dds", uitest::MakeDds(4, 4));
        std::filesystem::create_directories(root / "save");
        // The folder was made behind the path cache's back, so the cache is dropped before the
        // device is set on it.
        os::InvalidatePathCache();
        // Maps "save:" to the temporary folder, so a table such as save:highscores1fp.xml is read
        // from and written to the test's directory.
        BLFileSystem::AddDevice(u"save", BLWString(os::Utf8ToWide((root / "save").string() + "/").c_str()));
        GetStringTable()->Add(u"ID_CHALLENGE_HIGHSCORE_SCORE", u"points");
        GetStringTable()->Add(u"ID_FP_TITLE_MAP2", u"Harbour");
        GetStringTable()->Add(u"ID_FP_TITLE_MAP_2014", u"New town");
        GetStringTable()->Add(u"ID_SINGLEPLAYER_RANKING_CHALLENGE", u"challenge");
        GetStringTable()->Add(u"ID_MULTIPLAYER_RANKING_FREEPLAY_2", u"open end for two");
        *GetAchievements() = EAchievements();
        SetActiveModVariable("");
    }
    void TearDown() override {
        // Closes only what is still attached, so that no singleton carries its elements into the
        // next test.
        for (UIDialog* dialog : {static_cast<UIDialog*>(&failed()), static_cast<UIDialog*>(&finished()),
                                 static_cast<UIDialog*>(&local()), static_cast<UIDialog*>(&ranking()),
                                 static_cast<UIDialog*>(&CSw3FreeplayQuit::Instance())})
            if (dialog->GetParent()) dialog->UIDialog::Close();
        // The score is destroyed through the manager, and its static pointer is cleared so that no
        // later code reaches the dead element.
        if (SW3Interface::FreeplayMPScore) manager->DestroyElement(SW3Interface::FreeplayMPScore);
        SW3Interface::FreeplayMPScore = nullptr;
        *GetAchievements() = EAchievements();
        BLFileSystem::RemoveDevice(u"save");
        HudTest::TearDown();
    }
    static CSw3FreeplayFailed& failed() { return CSw3FreeplayFailed::Instance(); }
    static CSw3FreeplayFinished& finished() { return CSw3FreeplayFinished::Instance(); }
    static CSw3LocalFreeplayHighscore& local() { return CSw3LocalFreeplayHighscore::Instance(); }
    static CSw3FreeplayRanking& ranking() { return CSw3FreeplayRanking::Instance(); }
    // As the interface leaves them: attached and hidden.
    void AttachAll() {
        for (UIDialog* dialog : {static_cast<UIDialog*>(&failed()), static_cast<UIDialog*>(&finished()),
                                 static_cast<UIDialog*>(&local()), static_cast<UIDialog*>(&ranking())}) {
            // A failed ASSERT leaves only this helper; the test that called it carries on.
            ASSERT_TRUE(dialog->Open(nullptr)) << dialog->GetClassName();
            dialog->Hide();
        }
        // Each call makes a new score and overwrites the pointer, so a test that attaches twice
        // has to destroy the old one in between.
        SW3Interface::FreeplayMPScore = new CSw3FreeplayMPScore();
        ASSERT_TRUE(SW3Interface::FreeplayMPScore->Open(nullptr));
        SW3Interface::FreeplayMPScore->Hide();
    }
    // The temporary stream closes at the end of its statement. The text is thus on disk before the
    // path cache is dropped and the next Load looks for the file.
    void WriteSave(const std::string& name, const std::string& text) {
        std::ofstream(root / "save" / name, std::ios::binary) << text;
        os::InvalidatePathCache();
    }
    void Click(UIElement* sender) {
        UIEvent event(2, sender);
        manager->BroadcastEvent(&event);
    }
    // Searches by id and narrows to UIElement; an id that is absent or of another kind gives null.
    UIElement* Find(UIElement& dialog, const char* id) {
        return dynamic_cast<UIElement*>(dialog.FindById(id));
    }
    static std::string Narrow(const BLWString& s) { return s.ToNarrow().GetText(); }
    static std::string Text(UIStaticText* text) { return text ? Narrow(text->GetText()) : "?"; }
    // Simulation steps at a game speed.
    void Run(int steps, float speed) {
        // One step is one tick long, 1 / ticksPerSecond, while the speed is handed over apart from
        // it. This is what lets simulated time and clock time drift apart.
        SimulationSettings settings;
        settings.ticksPerSecond = GetTicksPerSecond();
        settings.gameSpeed = speed;
        for (int i = 0; i < steps; ++i)
            game->RunSimulationSteps(1.0f / float(settings.ticksPerSecond), settings);
    }
    // A free play of that session type and mode, on town 1.
    void StartFreeplay(int session, int mode) {
        // The mode is given to the game and then also written into the freeplay, so that both hold
        // the same one.
        StartGame(session, true, mode);
        freeplay->mMode = mode;
    }
    // Raises a player to the given star level. With a point in each score and all thresholds at
    // zero, each AddCounter call is worth one level, so 21 calls give the 21 stars checked later.
    // The player is also marked as in use, without which he would not be expected in the ranking.
    void SetStars(int player, int level) {
        IndividualScoreTable table;
        for (int i = 0; i < ECS_COUNT; ++i) table.points[i] = 1, table.thresholds[i] = 0.0f;
        Player& p = game->GetPlayer(player);
        p.SetInUse(true);
        for (int i = 0; i < level; ++i) p.AddCounter(0, &table);
    }
};

// 3725 seconds are 1 hour, 2 minutes and 5 seconds. The hours are padded to two digits but may
// grow to three, as 360000 shows, and a negative time reads as zero. Scores get a dot for each
// thousand.
TEST(FreeplayResultTexts, TimesPadAndNeverCutTheHoursAndScoresAreGrouped) {
    const struct {
        int32_t seconds;
        const char* shown;
    } times[] = {
        {0, "00:00:00"}, {3725, "01:02:05"}, {359999, "99:59:59"}, {360000, "100:00:00"}, {-5, "00:00:00"}};
    for (const auto& c : times)
        EXPECT_EQ(sw3::FormatResultTime(c.seconds).ToNarrow().GetText(), std::string(c.shown));
    EXPECT_EQ(std::string(sw3::FormatGroupedScore(1234567).ToNarrow().GetText()), "1.234.567");
    EXPECT_EQ(std::string(sw3::FormatGroupedScore(999).ToNarrow().GetText()), "999");
}

// Runs at double speed because at speed 1 both screens would show the same time and a mix-up of
// the two counts would go unseen.
TEST_F(FreeplayResultsTest, TheFinishedScreenShowsTheClocksTimeAndTheFailedOneTheSimulatedTime) {
    StartFreeplay(0, 1);
    AttachAll();
    freeplay->SetPoints(1234567);
    // Two minutes of play at double speed: 120 simulated seconds in 60 on the clock.
    Run(GetTicksPerSecond() * 120, 2.0f);
    // Ticks divided by ticks per second give the simulated time, about 120 seconds here; the real
    // step time on the next line gives about 60.
    const int32_t ticks = game->GetClock().GetTickCount() / GetTicksPerSecond();
    const int32_t clock = int32_t(game->GetClock().GetRealStepTime());
    ASSERT_NE(ticks, clock) << "the two counts differ at a speed other than 1";

    finished().ShowResult();
    EXPECT_FALSE(finished().IsHidden());
    EXPECT_EQ(Text(finished().GetText("textTime")), Narrow(sw3::FormatResultTime(clock)));
    EXPECT_EQ(finished().GetPlayTime(), clock);
    EXPECT_EQ(Text(finished().GetText("textPoints")), "1.234.567 points");
    EXPECT_TRUE(game->IsPaused()) << "the finished screen pauses as the result screens do";
    // The table was chosen by town and mode: the first town gives the 1, and mode 1 the ending ch,
    // where mode 0 would give fp.
    EXPECT_EQ(Narrow(finished().GetTable().GetFileName()), "save:highscores1ch.xml");
    // Hidden before the failed screen is shown, so that each is checked by itself.
    finished().Hide();

    failed().ShowResult(BLWString(u"ID_FREEPLAY_MISSION_FINISHED"), BLWString(u"ID_CHALLENGE_LOST_CONTROL"));
    EXPECT_FALSE(failed().IsHidden());
    // The title and the reason are compared by their keys, since the caller decides both and the
    // screen only passes them on.
    EXPECT_EQ(Narrow(failed().GetText("textTitle")->GetTextId()), "ID_FREEPLAY_MISSION_FINISHED");
    EXPECT_EQ(Narrow(failed().GetText("textReason")->GetTextId()), "ID_CHALLENGE_LOST_CONTROL");
    EXPECT_EQ(Text(failed().GetText("textTime")), Narrow(sw3::FormatResultTime(ticks)));
    EXPECT_EQ(Text(failed().GetText("textPoints")), "1234567") << "plain, without grouping or word";
    EXPECT_EQ(failed().GetPoints(), 1234567);
}

// Each round leaves out one element and expects Open to fail, nothing to stay attached and the
// console to name that element.
TEST_F(FreeplayResultsTest, AScreenWithoutItsElementIsNotBuiltAndSaysWhichIsMissing) {
    for (const char* id : {"FreeplayFinished", "textTime", "textPoints", "btnContinue"}) {
        Write("gui/MissionResult/FreeplayFinished.xml",
              ResultsLayout(std::string(id) == "FreeplayFinished" ? "Other" : "FreeplayFinished",
                            {"textTime", "textPoints"}, id));
        // Emptied each round, otherwise a message from an earlier round could satisfy the search.
        GetConsole()->Clear();
        EXPECT_FALSE(finished().Open(nullptr)) << id;
        EXPECT_EQ(finished().GetParent(), nullptr) << id;
        const std::vector<std::string> lines = ConsoleLines();
        const std::string expected = std::string("?CSw3FreeplayFinished: missing element '") + id + "'";
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(expected) != std::string::npos;
        })) << id;
    }
    // Shown without its layout, the game is left for the main menu at the next frame.
    StartGame(0, true);
    // The quit dialog was never opened here, which shows that its pending leave works without a
    // layout of its own.
    ASSERT_TRUE(CSw3FreeplayQuit::Instance().GetParent() == nullptr);
    finished().ShowResult();
    EXPECT_TRUE(CSw3FreeplayQuit::Instance().IsLeavePending());
    CSw3FreeplayQuit::Instance().Update();
    EXPECT_FALSE(CSw3FreeplayQuit::Instance().IsLeavePending());
}

// The ten saved scores run from 10000 down to 1000. In a full table a result has to beat the last
// entry, so 1000 is refused and 1001 would get in.
TEST_F(FreeplayResultsTest, ContinueLeadsToTheTownsTableUnlessThePointsEarnAPlace) {
    StartFreeplay(0, 0);
    AttachAll();
    // Ten entries, the last at 1000: 1000 points do not qualify.
    WriteSave("highscores1fp.xml", ResultsTableFile(10));
    freeplay->SetPoints(1000);
    finished().ShowResult();
    ASSERT_EQ(finished().GetTable().GetEntryCount(), 10);
    EXPECT_FALSE(finished().GetTable().Qualifies(1000));
    EXPECT_TRUE(finished().GetTable().Qualifies(1001));
    // Continue decides between entering a name and showing the town's table; 1000 points lead to
    // the table.
    Click(Find(finished(), "btnContinue"));
    EXPECT_TRUE(finished().IsHidden());
    EXPECT_FALSE(local().IsHidden()) << "no place: the town's table";
    EXPECT_EQ(local().GetPoints(), 1000);
    for (int i = 0; i < 10; ++i) {
        UIStaticText* name = local().GetRowText(i, "textName");
        ASSERT_TRUE(name);
        // Comparing red alone is enough, as the two colours in the layout differ there: F2 when
        // lit, 10 when not.
        EXPECT_EQ(name->GetColor().r, local().GetNormalColour().r) << "no row lit: " << i;
    }
    EXPECT_FALSE(SW3Interface::FreeplayMPScore->IsShown() && !SW3Interface::FreeplayMPScore->IsHidden());
}

// A shift is identified by a value that travels with the save. Ending the same shift again may
// replace its entry with a better one but must not add another; the test ends it four times and
// then plays a new shift.
TEST_F(FreeplayResultsTest, AShiftSavedLoadedAndEndedAgainKeepsOneEntryItsBest) {
    Write("gui/MissionResult/NewHighscore.xml",
          "<dialog id=\"N\" version=\"1\"><Box id=\"NewHighscore\" width=\"480\" height=\"320\">" +
              ResultsButton("btnNext") + ResultsButton("btnPublishHighscore") + ResultsText("textMessage") +
              ResultsText("textEnterName") + ResultsText("textScore") +
              "<TextEdit id=\"editName\" font=\"base:Fonts/t\" cursorimage=\"base:gui/px.dds\" width=\"300\" "
              "height=\"20\" maxtextlength=\"20\"/><StaticBitmap id=\"bmpBackground\" "
              "image=\"base:gui/px.dds\"/></Box></dialog>");
    StartFreeplay(0, 0);
    // Starts the session and with it the shift whose identity the save below has to carry.
    freeplay->StartSession(0, u"2012_fp1.q4m");
    AttachAll();
    CSw3NewHighscore& entry = CSw3NewHighscore::Instance();
    ASSERT_TRUE(entry.UIDialog::Open(nullptr));
    entry.Hide();
    WriteSave("highscores1fp.xml", ResultsTableFile(3));
    freeplay->SetPoints(2500);
    // Saved before the first ending, so each later load returns to the same unfinished shift.
    const std::vector<uint8_t> save = Saved([&](EArchive& a) { return freeplay->SerializeTo(a); });

    // Ended: the entry takes its place among the three.
    auto end = [&](int32_t points) {
        // Plays the whole path from the result screen on: show it, press Continue, and if the name
        // is asked for, enter it and go on. Returns whether it was asked.
        freeplay->SetPoints(points);
        finished().ShowResult();
        Click(Find(finished(), "btnContinue"));
        const bool asked = entry.GetParent() && !entry.IsHidden();
        if (asked) {
            entry.GetNameField()->SetText(BLWString(u"Crew"));
            Click(entry.GetNextButton());
        }
        // The town's table may have come up after Continue; it is put away so that the next ending
        // starts from a hidden one.
        local().Hide();
        return asked;
    };
    // 2500 lies between the saved 3000 and 2000, so the three entries become four.
    EXPECT_TRUE(end(2500));
    auto entries = [] {
        // Loads a new table from the file each time, which proves that the entry was written and
        // not only held in memory.
        EFPHighscoreTable table;
        table.Load(0, 1, 1);
        return table;
    };
    ASSERT_EQ(entries().GetEntryCount(), 4);

    // The save loaded into a new game and ended again, worse and then better: never a
    // second entry; the better result takes the shift's place.
    const struct {
        // For each ending: the points reached, whether a name should be asked for, and the score
        // the shift must have in the file afterwards.
        int32_t points;
        bool asked;
        int32_t kept;
    } ends[] = {{1500, false, 2500}, {2500, false, 2500}, {3500, true, 3500}};
    for (const auto& e : ends) {
        SCOPED_TRACE(e.points);
        // The old freeplay dies in the assignment on the next line, so it must no longer be the
        // running one by then.
        EFreeplay::SetRunning(nullptr);
        freeplay = std::make_unique<EFreeplay>();
        EFreeplay::SetRunning(freeplay.get());
        freeplay->StartSession(0, u"2012_fp1.q4m");
        // Loading has to bring back the saved shift over the one just started; with a new identity
        // the results would enter as further entries.
        ASSERT_TRUE(Loaded(save, [&](EArchive& a) { return freeplay->SerializeFrom(a); }));
        // 1500 is worse than the stored 2500 and an equal 2500 is no improvement, so neither asks
        // for a name. 3500 does, and replaces the entry.
        EXPECT_EQ(end(e.points), e.asked);
        const EFPHighscoreTable table = entries();
        ASSERT_EQ(table.GetEntryCount(), 4) << "one shift, one entry";
        int32_t best = 0;
        // Finds the entry by its shift, not its rank, because the rank moves when 3500 passes the
        // saved 3000.
        for (int i = 0; i < table.GetEntryCount(); ++i)
            if (table.GetEntry(i).mShift == freeplay->GetShift()) best = table.GetEntry(i).mScore;
        EXPECT_EQ(best, e.kept);
    }

    // A new shift enters beside it.
    freeplay->StartSession(0, u"2012_fp1.q4m");
    // Only 1500 points, yet it is accepted: the better result of the earlier shift does not count
    // against a new one, and the table still has room.
    EXPECT_TRUE(end(1500));
    EXPECT_EQ(entries().GetEntryCount(), 5);
    // The name dialog is not among those TearDown closes, so the test has to close it itself.
    entry.UIDialog::Close();
}

// Ranks by star level from the highest down. Ben has 21 and comes first; Ann and Cy both have 5
// and stay in the order of their player numbers, 0 before 2.
TEST_F(FreeplayResultsTest, InAMatchContinueShowsThePlayersRankedByStarLevel) {
    StartFreeplay(1, 3);
    AttachAll();
    game->GetPlayer(0).SetName(u"Ann");
    game->GetPlayer(1).SetName(u"Ben");
    game->GetPlayer(2).SetName(u"Cy");
    SetStars(0, 5);
    SetStars(1, 21);
    SetStars(2, 5);
    finished().ShowResult();
    Click(Find(finished(), "btnContinue"));
    CSw3FreeplayMPScore& score = *SW3Interface::FreeplayMPScore;
    EXPECT_FALSE(score.IsHidden());
    EXPECT_TRUE(local().IsHidden());
    // Only the players marked as in use are counted, three of the four rows.
    ASSERT_EQ(score.GetRankedCount(), 3);
    EXPECT_EQ(score.GetRankedPlayer(0), 1);
    EXPECT_EQ(score.GetRankedPlayer(1), 0) << "equal levels keep the player order";
    EXPECT_EQ(score.GetRankedPlayer(2), 2);
    EXPECT_EQ(Text(score.GetRowText(0, "textName")), "Ben");
    EXPECT_EQ(Text(score.GetRowText(0, "textRank")), "1");
    // Medals are whole groups of stars: 21 stars make three, while the 5 in the next row do not
    // make one.
    EXPECT_EQ(Text(score.GetRowText(0, "textMedal")), "3x");
    EXPECT_EQ(Text(score.GetRowText(0, "textStars")), "21x");
    EXPECT_EQ(Text(score.GetRowText(1, "textMedal")), "0x");
    EXPECT_TRUE(score.GetRow(3)->IsHidden()) << "three players: the fourth row hidden";
    // The local player is Ann, number 0, who stands in the second row; rows count from 0.
    EXPECT_EQ(score.GetLocalRow(), 1);
    EXPECT_FALSE(GetAchievements()->IsAchieved(25)) << "no win achievement with three";

    // Without stars per medal the medals read 0x.
    freeplay->SetStarsPerMedal(0);
    score.ShowScores(finished().GetTable(), 5, 6);
    EXPECT_EQ(Text(score.GetRowText(0, "textMedal")), "0x");

    // Its Continue goes on as a single player's would.
    Click(Find(score, "btnContinue"));
    EXPECT_TRUE(score.IsHidden());
    EXPECT_FALSE(local().IsHidden());
}

// Goes through both match modes, since mode 3 unlocks achievement 25 and mode 4 unlocks 28. The
// game and the screens are rebuilt for each.
TEST_F(FreeplayResultsTest, AMatchOfFourWonByThisPlayerUnlocksItsAchievementOnce) {
    for (int mode : {3, 4}) {
        StartFreeplay(1, mode);
        AttachAll();
        *GetAchievements() = EAchievements();
        // The local player gets 9 stars against 3 for the others, a clear win that does not depend
        // on how ties are ordered.
        for (int i = 0; i < 4; ++i) SetStars(i, i == 0 ? 9 : 3);
        CSw3FreeplayMPScore& score = *SW3Interface::FreeplayMPScore;
        score.ShowScores(EFPHighscoreTable(), 1, 2);
        EXPECT_EQ(score.GetLocalRow(), 0);
        const int number = mode == 3 ? 25 : 28;
        EXPECT_TRUE(GetAchievements()->IsAchieved(number)) << mode;
        // The other mode's achievement must stay locked, which a mix-up of the two numbers would
        // break.
        EXPECT_FALSE(GetAchievements()->IsAchieved(mode == 3 ? 28 : 25)) << mode;
        // Clears the round by hand, as TearDown runs only after the last one: AttachAll would
        // otherwise overwrite the score pointer and open dialogs that are still attached.
        manager->DestroyElement(SW3Interface::FreeplayMPScore);
        SW3Interface::FreeplayMPScore = nullptr;
        for (UIDialog* d : {static_cast<UIDialog*>(&failed()), static_cast<UIDialog*>(&finished()),
                            static_cast<UIDialog*>(&local()), static_cast<UIDialog*>(&ranking())})
            d->UIDialog::Close();
        // The same order as in any teardown here: first no running freeplay, then its object, then
        // the game.
        EFreeplay::SetRunning(nullptr);
        freeplay.reset();
        game.reset();
    }
}

// Ranks count from 1, so 3 lights the row with index 2, while -1 and 0 light none. The rows are
// checked after each of the three calls, which also shows that an earlier highlight does not stay
// behind.
TEST_F(FreeplayResultsTest, TheTownsTableShowsItsEntriesLightsTheNewOneAndNamesTheTownAndMode) {
    StartFreeplay(0, 1);
    // Moves the game to the second town. Its index is 1, but its file is highscores2ch.xml and its
    // title key ends in MAP2, so both add one.
    game->SetFreeplay(1, 2);
    AttachAll();
    WriteSave("highscores2ch.xml", ResultsTableFile(3));
    EFPHighscoreTable table;
    table.Load(1, 1, 2);
    ASSERT_EQ(table.GetEntryCount(), 3);
    for (int rank : {-1, 0, 3}) {
        local().ShowTable(table, rank, 77, 88);
        EXPECT_EQ(Text(local().GetTitle()), "Harbour challenge");
        for (int i = 0; i < 10; ++i)
            for (const char* id : {"textRank", "textName", "textScore", "textTime", "textDate"}) {
                UIStaticText* text = local().GetRowText(i, id);
                ASSERT_TRUE(text) << i << id;
                // Three entries fill the first three rows; the texts of the other seven have to be
                // hidden.
                EXPECT_EQ(text->IsHidden(), i >= 3) << i << id;
                if (i < 3) {
                    const UIColor& want =
                        i + 1 == rank ? local().GetHighlightColour() : local().GetNormalColour();
                    EXPECT_EQ(text->GetColor().r, want.r) << rank << " row " << i << id;
                    EXPECT_EQ(text->GetColor().a, want.a) << rank << " row " << i << id;
                }
            }
    }
    EXPECT_EQ(local().GetHighlightColour().r, 0xF2);
    EXPECT_EQ(local().GetNormalColour().a, 0x80);
    EXPECT_EQ(Text(local().GetRowText(0, "textScore")), "3.000");
    // This table does not pad the hours, unlike the result screens, which show the same 3725
    // seconds as 01:02:05.
    EXPECT_EQ(Text(local().GetRowText(0, "textTime")), "1:02:05");
    EXPECT_EQ(Text(local().GetRowText(2, "textRank")), "3");
    // After a single player's game the table offers a new game and the main menu, but no Continue.
    EXPECT_FALSE(Find(local(), "btnNewFPGame")->IsHidden());
    EXPECT_TRUE(Find(local(), "btnContinue")->IsHidden());
    EXPECT_FALSE(Find(local(), "btnMainMenu")->IsHidden());
    EXPECT_EQ(local().GetPlayTime(), 88);
    // None of the three ranks shown was 1, so the mode's achievement for a first place must still
    // be locked.
    EXPECT_FALSE(GetAchievements()->IsAchieved(22)) << "rank 3 is no first place";
}

// Rank 1 is passed in directly with an empty table, so the achievement has to follow from the rank
// and the mode alone: 19 for mode 0 and 22 for mode 1. A match gives neither.
TEST_F(FreeplayResultsTest, FirstPlaceAloneUnlocksTheModesAchievementOnceAndAMatchOffersOnlyTheMainMenu) {
    const struct {
        // A value of -1 stands for no achievement; it equals none of the four numbers tested, so
        // all of them are then expected to be locked.
        int session, mode, achievement;
    } cases[] = {{0, 0, 19}, {0, 1, 22}, {1, 3, -1}, {1, 4, -1}};
    for (const auto& c : cases) {
        StartFreeplay(c.session, c.mode);
        AttachAll();
        *GetAchievements() = EAchievements();
        local().ShowTable(EFPHighscoreTable(), 1, 1, 1);
        for (int n : {19, 22, 25, 28})
            EXPECT_EQ(GetAchievements()->IsAchieved(n), n == c.achievement) << c.mode << " " << n;
        // Modes 3 and 4 are the match modes; they hide the button for a new game and use the other
        // background.
        const bool match = c.mode >= 3;
        EXPECT_EQ(Find(local(), "btnNewFPGame")->IsHidden(), match) << c.mode;
        auto* background = dynamic_cast<UIStaticBitmap*>(Find(local(), "bmpBackground"));
        ASSERT_TRUE(background);
        // Checked on its own because the name is read from the bitmap on the next line.
        ASSERT_TRUE(background->GetBitmap());
        EXPECT_NE(Narrow(background->GetBitmap()->GetName()).find(match ? "success07" : "success06"),
                  std::string::npos)
            << c.mode;
        // Takes the screens, the freeplay and the game down so that the next row starts with
        // nothing attached.
        manager->DestroyElement(SW3Interface::FreeplayMPScore);
        SW3Interface::FreeplayMPScore = nullptr;
        for (UIDialog* d : {static_cast<UIDialog*>(&failed()), static_cast<UIDialog*>(&finished()),
                            static_cast<UIDialog*>(&local()), static_cast<UIDialog*>(&ranking())})
            d->UIDialog::Close();
        EFreeplay::SetRunning(nullptr);
        freeplay.reset();
        game.reset();
    }
}

// The XML reader turns &lt;b&gt; into <b>, and from there the name must be neither read as markup
// nor used as a format: %s and %n appear as typed.
TEST_F(FreeplayResultsTest, NamesFromTheFileAreShownAsTheyStand) {
    StartFreeplay(0, 0);
    AttachAll();
    WriteSave("highscores1fp.xml", "<highscores><entry00 score=\"5\" name=\"&lt;b&gt;%s%n\" playtime=\"1\" "
                                   "date=\"zz\"/></highscores>");
    EFPHighscoreTable table;
    table.Load(0, 1, 1);
    ASSERT_EQ(table.GetEntryCount(), 1);
    local().ShowTable(table, 1, 5, 1);
    EXPECT_EQ(Text(local().GetRowText(0, "textName")), "<b>%s%n");
    // Zero in a Windows file time is 1 January 1601, which is what the unreadable "zz" ends up as.
    EXPECT_EQ(Text(local().GetRowText(0, "textDate")), "1.1.1601") << "an unreadable date is the zero date";
}

// Compares the rank before and after adding the points, so the test does not have to know at which
// totals ranks and medals are given.
TEST_F(FreeplayResultsTest, TheRankingAddsThePointsAndSaysWhatChanged) {
    StartFreeplay(0, 0);
    AttachAll();
    ECampaignProgress* progress = GetCampaignProgress();
    ASSERT_TRUE(progress);
    GetStringTable()->Add(u"ID_FREEPLAY_RANKING_TOTAL", u"Total: %d");
    // Starts from zero so that a single point makes exactly 1; the progress object is shared and
    // may hold an earlier total.
    progress->SetRankingTotal(0);
    BLWString title;
    int32_t medals = 0;
    progress->GetRankTitle(title, medals);
    freeplay->SetPoints(1);
    ranking().ShowRanking();
    EXPECT_FALSE(ranking().IsHidden());
    EXPECT_EQ(progress->GetRankingTotal(), 1u);
    EXPECT_EQ(Text(ranking().GetText("textRankingTotal")), "Total: 1");
    BLWString after;
    int32_t afterMedals = 0;
    progress->GetRankTitle(after, afterMedals);
    const bool newRank = !(title == after);
    // A new rank takes precedence over a new medal, and the plain heading is left for when neither
    // changed.
    EXPECT_EQ(Narrow(ranking().GetText("textHeader")->GetTextId()), newRank ? "ID_FREEPLAY_RANKING_NEW_RANK"
                                                                    : medals != afterMedals
                                                                        ? "ID_FREEPLAY_RANKING_NEW_MEDAL"
                                                                        : "ID_FREEPLAY_RANKING_CURRENT");
    // The bottom text belongs to a promotion and is hidden otherwise.
    EXPECT_EQ(ranking().GetText("textBottom")->IsHidden(), !newRank);
    EXPECT_EQ(Text(ranking().GetText("textRankingTitle")), Narrow(after));
    // Picture i needs at least i + 1 medals: with two, pictures 0 and 1 are shown and 2 is hidden.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ranking().GetMedal(i)->IsHidden(), afterMedals < i + 1) << i;
    // A text without a number place is followed by the total; a format never reaches printf.
    GetStringTable()->Clear();
    GetStringTable()->Add(u"ID_FREEPLAY_RANKING_TOTAL", u"%s%s%n");
    // Showing the ranking adds the points each time, so the same single point is counted again and
    // the total becomes 2.
    ranking().ShowRanking();
    EXPECT_EQ(Text(ranking().GetText("textRankingTotal")), "%s%s%n 2");
    // Puts the shared total back to zero for the tests that follow.
    progress->SetRankingTotal(0);
}

// The path from the quit dialog to the result: the finish button asks, OK ends the match, and the
// installed display brings up the finished screen. This replaces the leave that the quit dialog
// otherwise has pending.
TEST_F(FreeplayResultsTest, FinishingTheShiftShowsTheFinishedScreenInsteadOfLeaving) {
    Write("gui/MainMenu/Notice.xml",
          std::string(
              "<dialog id=\"Notice\" version=\"1\"><Box id=\"Dialog_Notice\" width=\"400\" height=\"200\">"
              "<StaticText id=\"textMessage\" font=\"base:Fonts/t\" width=\"300\" height=\"20\"/>"
              "<Button id=\"btnOk\" width=\"100\" height=\"30\"/><Button id=\"btnCancel\" width=\"100\" "
              "height=\"30\"/></Box></dialog>"));
    std::string quit =
        "<dialog id=\"Q\" version=\"1\"><Box id=\"FreeplayQuit\" width=\"300\" height=\"200\">";
    for (const char* id :
         {"btnContinue", "btnFinish", "btnFinishMPServer", "btnFinishMPClient", "btnMainMenu"})
        quit += ResultsButton(id);
    Write("gui/Freeplay/FreeplayQuit.xml",
          quit + "<Box id=\"box\" width=\"300\" height=\"200\"/></Box></dialog>");
    StartFreeplay(0, 0);
    AttachAll();
    // Has to be installed before the match ends, as it is what connects that end to the result
    // screens.
    Sw3FreeplayDisplay::Install();
    CSw3FreeplayQuit& q = CSw3FreeplayQuit::Instance();
    ASSERT_TRUE(q.UIDialog::Open(nullptr));
    q.ShowForGame();
    Click(q.GetButton("btnFinish"));
    Click(dynamic_cast<UIElement*>(CSw3Notice::Instance().FindById("btnOk")));
    EXPECT_TRUE(freeplay->IsMatchFinished());
    EXPECT_FALSE(finished().IsHidden()) << "the result screen stands in front";
    EXPECT_FALSE(q.IsLeavePending());
    // The game stays paused behind the result, although the quit dialog that first paused it has
    // done its part.
    EXPECT_TRUE(game->IsPaused());
    // Removed again so that later tests end their matches without the result screens.
    Sw3FreeplayDisplay::Uninstall();
    // The notice is not in TearDown's list, so it is closed here if it is still attached.
    if (CSw3Notice::Instance().GetParent()) CSw3Notice::Instance().UIDialog::Close();
}

} // namespace
