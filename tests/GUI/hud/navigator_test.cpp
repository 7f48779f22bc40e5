// The navigator: building from its layout (and refusing one that lacks a part), the clock,
// budget and counters of each frame, the speed buttons and pausing, the group buttons, the
// menu button's rules, the pointer restriction, the match state and the two skins.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/Sw3Buttons.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3Navigator.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/scene/scenefixture.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <string>
#include <vector>

namespace {

// The builder gives each kept button its own column, 10 pixels after the last and 8 wide, so none
// overlap: btnOpen starts at x=10, btnClose at 20 and btnGroup6 at 150, inside the 257 wide box.
const char* const kButtons[] = {
    "btnOpen",          "btnClose",        "btnMenu",           "btnTimeOfDay",       "btnCountdown",
    "btnBudgetToolTip", "btnScoreToolTip", "btnVictimsToolTip", "btnGangsterToolTip", "btnGroup1",
    "btnGroup2",        "btnGroup3",       "btnGroup4",         "btnGroup5",          "btnGroup6"};
const char* const kTexts[] = {"Survivors", "gangster", "timeofday"};
// These are made as Sw3BlinkText, yet the tests read "points" and "Budget" through Text(), which
// casts to UIStaticText, so the blinking type must stay derived from it.
const char* const kBlinkTexts[] = {"countdown", "Budget", "points"};
const char* const kBitmaps[] = {"iconVictims", "iconGangster", "iconTimeOfDay", "bg"};
// Plain boxes stand in here because the tests only hide, show or leave out these parts and never
// look at a picture on them.
const char* const kBoxes[] = {"iconCountdown", "ico_budget", "ico_points", "bmpCountdownBG"};

// The navigator's layout with one id left out (or none).
std::string NavigatorLayout(const std::string& without = "") {
    std::string xml = "<dialog id=\"Navigator\" version=\"1\"><Box id=\"nav\" width=\"257\" height=\"159\">";
    auto keep = [&](const char* id) { return without != id; };
    // x only moves on for a button that is kept, because the increment sits inside the guarded
    // statement. Leaving one out therefore moves the later ones 10 pixels to the left instead of
    // leaving a gap.
    int x = 0;
    for (const char* id : kButtons)
        if (keep(id))
            xml += std::string("<Button id=\"") + id + "\" x=\"" + std::to_string(x += 10) +
                   "\" width=\"8\" height=\"8\"><normal image=\"base:gui/px.dds\"/></Button>";
    // The ids run from btnSpeed0 to btnSpeed3, the same numbers GetSpeedButton takes. They carry
    // no x and so share one place, which does no harm as the tests press them through the element
    // and not by pointer position.
    for (int n = 0; n < 4; ++n) {
        const std::string id = "btnSpeed" + std::to_string(n);
        if (keep(id.c_str()))
            xml += "<ToggleButton id=\"" + id +
                   "\" width=\"20\" height=\"20\"><normal image=\"base:gui/px.dds\"/></ToggleButton>";
    }
    for (const char* id : kTexts)
        if (keep(id))
            xml += std::string("<StaticText id=\"") + id +
                   "\" font=\"base:Fonts/t\" width=\"50\" height=\"10\"/>";
    for (const char* id : kBlinkTexts)
        if (keep(id))
            xml += std::string("<Sw3BlinkText id=\"") + id +
                   "\" font=\"base:Fonts/t\" width=\"50\" height=\"10\"/>";
    for (const char* id : kBitmaps)
        if (keep(id)) xml += std::string("<StaticBitmap id=\"") + id + "\" image=\"base:gui/px.dds\"/>";
    for (const char* id : kBoxes)
        if (keep(id)) xml += std::string("<Box id=\"") + id + "\" width=\"5\" height=\"5\"/>";
    return xml + "</Box></dialog>";
}

// Adds nothing to EMission; it gives the fixture a plain mission to own when the session is not
// freeplay.
class TestMission : public EMission {};

// Holds the world a navigator reads from: scene, game and one kind of mission, plus the navigator
// itself. A test calls StartGame() before Build() when building or updating needs a game, and
// leaves StartGame() out to test the navigator alone. Tests that loop over cases must take
// everything down themselves at the end of each round, in the order TearDown uses.
class NavigatorTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // A failure here leaves SetUp at once and the test body is skipped, but TearDown still
        // runs; that is one reason it checks nav before destroying it.
        ASSERT_TRUE(SW3Interface::Init());
        // Every image in the generated layout names this one picture, so it has to exist before
        // any navigator is built.
        Write("gui/px.dds", uitest::MakeDds(4, 4));
        Write("gui/Navigator/navigator.xml", NavigatorLayout());
        GetStringTable()->Clear();
        // The only string in the table, used for "Group 1" to "Group 6". Other ids have no entry
        // and come back as their own name, which is why tests compare tooltips with texts such as
        // "ID_TOOLTIP_BUDGET".
        GetStringTable()->Add(u"ID_TOOLTIP_GROUPNR", u"Group");
        // The hooks are shared by all navigators and outlive a test, so they are emptied both here
        // and in TearDown.
        CSw3Navigator::GetNeighbours() = {};
        // The speed is global too. Tests that expect 1.0 without setting it, such as the one for a
        // client, rely on this line.
        SetGameSpeed(1.0f);
    }
    // Undoes StartGame() and Build() in reverse: navigator, mission, game, scene. The navigator
    // goes first so that it never outlives the game objects it reads.
    void TearDown() override {
        // The hooks capture local variables of the test body, which are gone by now. They must be
        // emptied before the navigator is destroyed, so that nothing can call into them.
        CSw3Navigator::GetNeighbours() = {};
        // A test that destroys the navigator itself must set nav to null or build a new one,
        // otherwise it would be destroyed a second time here.
        if (nav) manager->DestroyElement(nav);
        freeplay.reset();
        mission.reset();
        game.reset();
        scene.reset();
        GetStringTable()->Clear();
        SetGameSpeed(1.0f);
        GuiTest::TearDown();
    }
    // Opening is enough to load the layout and attach the dialog to the manager. The pointer is
    // simply overwritten, so an earlier navigator has to be destroyed before a second call.
    CSw3Navigator* Build() {
        nav = new CSw3Navigator();
        nav->Open();
        return nav;
    }
    // A game with a scene and a running mission (freeplay when asked).
    void StartGame(int sessionType = 0, bool asFreeplay = false, int mode = 0) {
        // Scene, then game, then mission: each is in place before the next is made. Assigning a
        // new unique_ptr value builds the new object before the old one is released, so callers
        // that loop reset all of them first to avoid two living side by side.
        scene = std::make_unique<scenetest::ScopedScene>();
        game = std::make_unique<Game>();
        game->SetSessionType(sessionType);
        if (asFreeplay) {
            // The game is told about freeplay and its mode before the EFreeplay object is
            // constructed.
            game->SetFreeplay(mode, 1);
            freeplay = std::make_unique<EFreeplay>();
        } else {
            mission = std::make_unique<TestMission>();
        }
    }
    // Picks whichever mission StartGame() made. The cast is needed because EFreeplay and
    // TestMission pointers share only the base type. Gives null when no game was started.
    EMission* Mission() { return freeplay ? static_cast<EMission*>(freeplay.get()) : mission.get(); }
    template <typename T>
    T* Find(const char* id) {
        // The result is null when the element is not a T. Text() and Hidden() use it unchecked, so
        // they may only be given ids that are in the built layout and of a fitting type.
        return dynamic_cast<T*>(nav->FindById(id));
    }
    std::string Text(const char* id) { return Find<UIStaticText>(id)->GetText().ToNarrow().GetText(); }
    bool Hidden(const char* id) { return Find<UIElement>(id)->IsHidden(); }
    // One entry per speed button, where the index is the speed and index 0 is the pause. Comparing
    // the whole list also catches a second button that stayed down.
    std::vector<bool> Toggled() {
        std::vector<bool> out;
        for (int n = 0; n < 4; ++n) out.push_back(nav->GetSpeedButton(n)->IsToggled());
        return out;
    }
    // Turned round from IsDisabled(), so true means the button can be used.
    std::vector<bool> SpeedEnabled() {
        std::vector<bool> out;
        for (int n = 0; n < 4; ++n) out.push_back(!nav->GetSpeedButton(n)->IsDisabled());
        return out;
    }

    // Not owned by the fixture: the manager destroys it through DestroyElement().
    CSw3Navigator* nav = nullptr;
    // Declared in the order they are created, so that even without the resets in TearDown they
    // would be released in reverse, with the scene last.
    std::unique_ptr<scenetest::ScopedScene> scene;
    std::unique_ptr<Game> game;
    std::unique_ptr<TestMission> mission;
    std::unique_ptr<EFreeplay> freeplay;
};

TEST_F(NavigatorTest, BuildsSlidesAndPreparesItsButtons) {
    Build();
    ASSERT_TRUE(nav->IsAttached());
    EXPECT_STREQ(nav->GetClassName(), "CSw3Navigator");
    EXPECT_EQ(nav->GetMode(), CSw3Dialog::kModeSlide);
    // The base place puts the 257 by 159 box with its far edges at 1024 and 768: 767 + 257 and 609
    // + 159.
    EXPECT_FLOAT_EQ(nav->GetBaseX(), 767.0f);
    EXPECT_FLOAT_EQ(nav->GetBaseY(), 609.0f);
    // Slid away, the panel moves right by 234 (1001 - 767) and not at all vertically. Of its 257
    // pixels, 23 remain to the left of 1024, enough to leave a strip in view.
    EXPECT_FLOAT_EQ(nav->GetBaseX() + nav->GetSlideOffsetX(), 1001.0f);
    EXPECT_FLOAT_EQ(nav->GetBaseY() + nav->GetSlideOffsetY(), 609.0f);
    EXPECT_FLOAT_EQ(nav->GetDuration(), 0.15f);
    EXPECT_TRUE(nav->IsOpen());
    // Right after building, btnOpen is the one shown although the panel is open. The pair only
    // changes over when ToggleOpen() opens it again, as the slide button test shows.
    EXPECT_TRUE(Hidden("btnClose"));
    EXPECT_FALSE(Hidden("btnOpen"));
    EXPECT_TRUE(Hidden("bmpCountdownBG"));
    EXPECT_TRUE(nav->IsMenuEnabled());
    // Group buttons are numbered from 1, and the tooltip is the table's text, a space and that
    // number.
    EXPECT_EQ(nav->GetGroupButton(1)->GetTooltip(), BLWString(u"Group 1"));
    EXPECT_EQ(nav->GetGroupButton(6)->GetTooltip(), BLWString(u"Group 6"));
    // The areas that only carry a tooltip show no click hint; real buttons keep theirs.
    for (const char* id : {"btnTimeOfDay", "btnCountdown", "btnBudgetToolTip", "btnScoreToolTip",
                           "btnVictimsToolTip", "btnGangsterToolTip"})
        EXPECT_FALSE(Find<UIGeneralButton>(id)->GetButtonFlag()) << id;
    EXPECT_TRUE(Find<UIGeneralButton>("btnMenu")->GetButtonFlag());
}

TEST_F(NavigatorTest, RefusesALayoutWithoutARequiredPartButNotWithoutATooltipArea) {
    struct Case {
        const char* without;
        bool built;
    };
    // Only the four tooltip areas for budget, score, victims and gangsters may be missing. The
    // ones for the time of day and the countdown look alike but are required.
    const Case cases[] = {{"btnOpen", false},          {"Survivors", false},        {"countdown", false},
                          {"btnGroup4", false},        {"btnSpeed2", false},        {"btnTimeOfDay", false},
                          {"btnCountdown", false},     {"bmpCountdownBG", false},   {"bg", false},
                          {"iconCountdown", false},    {"btnBudgetToolTip", true},  {"btnScoreToolTip", true},
                          {"btnVictimsToolTip", true}, {"btnGangsterToolTip", true}};
    for (const Case& c : cases) {
        // The layout is read when the dialog is created, so replacing the file between rounds is
        // enough to give each navigator a different one.
        Write("gui/Navigator/navigator.xml", NavigatorLayout(c.without));
        // Emptied each round so that the last line checked below can only come from this case.
        GetConsole()->Clear();
        auto* made = new CSw3Navigator();
        // Create() is called directly, not through Open(), because its return value is what is
        // being tested.
        EXPECT_EQ(made->Create(), c.built) << c.without;
        if (!c.built) {
            const std::vector<std::string> lines = ConsoleLines();
            ASSERT_FALSE(lines.empty()) << c.without;
            EXPECT_EQ(lines.back(), std::string("?CSw3Navigator: missing element '") + c.without + "'");
            // Nothing of the refused layout stays to be called on.
            made->SetupFreeplay();
            // After a refusal these calls must find nothing to work on and return. Pointers kept
            // from a half built layout would crash here.
            made->UpdateSpeedButtons();
            made->SetPointsText("1");
        }
        // A refused dialog still has to be destroyed by whoever made it, just like one that was
        // built.
        manager->DestroyElement(made);
    }
    // No layout at all.
    std::filesystem::remove(root / "gui/Navigator/navigator.xml");
    auto* made = new CSw3Navigator();
    EXPECT_FALSE(made->Create());
    manager->DestroyElement(made);
}

// The clock has two sources: the game's tick count, or the scene's time of day. Freeplay alone
// does not decide it, because mode 2 counts elapsed time like a mission.
TEST_F(NavigatorTest, ClockShowsMissionTimeOrTheTimeOfDayInFreeplay) {
    struct Case {
        bool freeplay;
        int mode;
        int ticks;
        const char* shown;
    };
    // 1200 ticks make a minute, so 20 make a second. 1199 ticks are 59.95 seconds and show as
    // 00:59, cut and not rounded. 72000 ticks are 3600 seconds and show as 60:00, as minutes run
    // on without an hour field.
    const Case cases[] = {{false, 0, 1199, "00:59"}, {false, 0, 1200, "01:00"}, {false, 0, 72000, "60:00"},
                          {true, 0, 1200, "07:05"},  {true, 4, 1200, "07:05"},  {true, 2, 1200, "01:00"}};
    for (const Case& c : cases) {
        StartGame(0, c.freeplay, c.mode);
        // The 30 seconds are set to show that they are dropped: 7:05:30 reads 07:05.
        scene->get()->SetTimeOfDay(7, 5, 30);
        // GetTick() stays kSyncTickLag behind the synced tick, so the lag is added first to land
        // exactly on the tick the case names.
        game->SyncTick(c.ticks + Game::kSyncTickLag);
        ASSERT_EQ(game->GetTick(), c.ticks);
        Build();
        nav->Update();
        EXPECT_EQ(Text("timeofday"), c.shown) << c.ticks << " freeplay " << c.freeplay << " mode " << c.mode;
        manager->DestroyElement(nav);
        nav = nullptr;
        freeplay.reset();
        mission.reset();
        game.reset();
        scene.reset();
    }
}

TEST_F(NavigatorTest, FreeplayPointsAndBudgetAndCounters) {
    StartGame(0, true, 0);
    freeplay->mPoints = 1234567;
    freeplay->SetMoney(12000);
    // The two counters are looked up by these statistic names: injured persons feed the
    // "Survivors" text and gangsters the "gangster" text.
    freeplay->SetStatistic("Injured Persons", 4);
    freeplay->SetStatistic("Gangsters", 2);
    Build();
    // Hidden by hand first, so that the check below proves Update() itself brings the budget back.
    Find<UIElement>("Budget")->Hide();
    nav->Update();
    EXPECT_EQ(Text("points"), "1.234.567");
    EXPECT_FALSE(Hidden("Budget"));
    // Compared twice on purpose: once with the shared formatting function, once with the literal
    // result, so that a change in that function's output is noticed as well.
    EXPECT_EQ(Text("Budget"), FormatNumberString(12000, true).ToNarrow().GetText());
    EXPECT_EQ(Text("Budget"), "12.000,-");
    EXPECT_EQ(Text("Survivors"), "4");
    EXPECT_EQ(Text("gangster"), "2");
}

TEST_F(NavigatorTest, BudgetShownInFreeplayAndMultiplayerOnly) {
    struct Case {
        int session;
        bool freeplay;
        bool shown;
    };
    // Freeplay or a shared session is enough by itself: session 0 with freeplay shows the budget,
    // and so does session 3 with an ordinary mission. Only session 0 with a mission hides it.
    for (const Case& c :
         {Case{0, false, false}, Case{0, true, true}, Case{3, false, true}, Case{6, true, true}}) {
        StartGame(c.session, c.freeplay);
        Build();
        nav->Update();
        EXPECT_EQ(Hidden("Budget"), !c.shown) << c.session << " " << c.freeplay;
        manager->DestroyElement(nav);
        nav = nullptr;
        freeplay.reset();
        mission.reset();
        game.reset();
        scene.reset();
    }
}

TEST_F(NavigatorTest, NothingOfTheFrameWithoutAMission) {
    Build();
    // A marker text no clock could produce. If it is still there after Update(), the frame's work
    // was skipped altogether.
    Find<UIStaticText>("timeofday")->SetText(BLWString(u"x"));
    nav->Update();
    EXPECT_EQ(Text("timeofday"), "x");
    scene = std::make_unique<scenetest::ScopedScene>();
    // The first update ran without any game; this second one has a game and a scene but still no
    // mission, and must stop just the same.
    game = std::make_unique<Game>();
    nav->Update();
    EXPECT_EQ(Text("timeofday"), "x");
}

TEST_F(NavigatorTest, PointsGroupDigitsWithTheSeparator) {
    Build();
    struct Case {
        const char* in;
        const char* out;
    };
    // Separators are set every three digits counted from the right, so 1000 becomes 1.000 while
    // 999 stays as it is. The minus sign stays in front and is not counted as a digit: -12345
    // becomes -12.345.
    for (const Case& c : {Case{"1234567", "1.234.567"}, Case{"999", "999"}, Case{"1000", "1.000"},
                          Case{"-12345", "-12.345"}, Case{"", ""}}) {
        nav->SetPointsText(c.in);
        EXPECT_EQ(Text("points"), c.out) << c.in;
    }
}

TEST_F(NavigatorTest, SetupsChooseTooltipsAndSpeedButtonsBySessionType) {
    struct Case {
        int session;
        std::vector<bool> enabled;
    };
    // Session 0 may use every speed, session 3 only button 0, the pause, and session 6 none of
    // them.
    const Case cases[] = {
        {0, {true, true, true, true}}, {3, {true, false, false, false}}, {6, {false, false, false, false}}};
    for (const Case& c : cases) {
        StartGame(c.session, true);
        Build();
        // Everything is switched off first, so any button found enabled afterwards was enabled by
        // SetupFreeplay(). For session 6 this means the setup must leave all four as they are or
        // disable them.
        for (int n = 0; n < 4; ++n) nav->GetSpeedButton(n)->Disable();
        Find<UIElement>("points")->Hide();
        nav->SetupFreeplay();
        EXPECT_EQ(SpeedEnabled(), c.enabled) << c.session;
        EXPECT_EQ(Find<UIGeneralButton>("btnTimeOfDay")->GetTooltip(),
                  BLWString(u"ID_TOOLTIP_TIME_FREEPLAY"));
        EXPECT_EQ(Find<UIGeneralButton>("btnCountdown")->GetTooltip(), BLWString(u"ID_TOOLTIP_COUNTDOWN"));
        EXPECT_EQ(Find<UIGeneralButton>("btnBudgetToolTip")->GetTooltip(), BLWString(u"ID_TOOLTIP_BUDGET"));
        EXPECT_EQ(Find<UIGeneralButton>("btnScoreToolTip")->GetTooltip(),
                  BLWString(u"ID_TOOLTIP_SCORE_FREEPLAY"));
        for (const char* id :
             {"btnBudgetToolTip", "btnScoreToolTip", "bmpCountdownBG", "ico_budget", "ico_points", "points"})
            EXPECT_FALSE(Hidden(id)) << id;

        // Called on the same navigator right after the freeplay setup, so it must undo that one
        // completely. It enables all four speeds whatever the session type, even for 3 and 6.
        nav->SetupMission();
        EXPECT_EQ(SpeedEnabled(), (std::vector<bool>{true, true, true, true}));
        EXPECT_EQ(Find<UIGeneralButton>("btnTimeOfDay")->GetTooltip(),
                  BLWString(u"ID_TOOLTIP_TIME_CAMPAIGN"));
        for (const char* id :
             {"btnBudgetToolTip", "btnScoreToolTip", "bmpCountdownBG", "ico_budget", "ico_points", "points"})
            EXPECT_TRUE(Hidden(id)) << id;
        manager->DestroyElement(nav);
        nav = nullptr;
        // The mission pointer needs no reset here, since every case runs freeplay and never sets
        // it.
        freeplay.reset();
        game.reset();
        scene.reset();
    }
}

TEST_F(NavigatorTest, SpeedButtonsShowTheSpeedOrThePause) {
    StartGame();
    Build();
    SetGameSpeed(2.0f);
    nav->UpdateSpeedButtons();
    EXPECT_EQ(Toggled(), (std::vector<bool>{false, false, true, false}));
    // The speed was 2, yet only the pause button may now be down.
    game->Pause();
    nav->UpdateSpeedButtons();
    EXPECT_EQ(Toggled(), (std::vector<bool>{true, false, false, false}));
    // The game is still paused here and button 0 goes up all the same: outside shared games the
    // buttons follow the speed value, and 7 matches none of 0 to 3.
    SetGameSpeed(7.0f); // no button of its own
    nav->UpdateSpeedButtons();
    EXPECT_EQ(Toggled(), (std::vector<bool>{false, false, false, false}));
    // In a shared game only the pause counts.
    game->SetSessionType(3);
    // Speed 2 would press button 2 in single player. In session 3 the speed is ignored and the
    // pause that still holds presses button 0.
    SetGameSpeed(2.0f);
    nav->UpdateSpeedButtons();
    EXPECT_EQ(Toggled(), (std::vector<bool>{true, false, false, false}));
    game->Resume();
    nav->UpdateSpeedButtons();
    EXPECT_EQ(Toggled(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(NavigatorTest, SetSpeedPausesResumesAndTellsThePanels) {
    StartGame();
    Build();
    std::vector<std::string> log;
    bool supervisorOpen = true;
    // A reference to the shared hooks, so what is assigned below takes effect for the navigator
    // that already exists. Each hook writes to one log, which lets the test check the order of the
    // calls as well as their number.
    CSw3Navigator::Neighbours& n = CSw3Navigator::GetNeighbours();
    n.showPausePage = [&](bool hide) { log.push_back(hide ? "pause page, texts hidden" : "pause page"); };
    n.hidePausePage = [&] { log.push_back("pause page hidden"); };
    n.refreshSpeedWindow = [&] { log.push_back("speed window"); };
    n.supervisorOpen = [&] { return supervisorOpen; };
    n.pauseSupervisorVideo = [&] { log.push_back("supervisor paused"); };
    n.resumeSupervisorVideo = [&] { log.push_back("supervisor resumed"); };

    // Set apart from the speeds used later, so that the remembered 3 can be told from the 2 chosen
    // when resuming.
    SetGameSpeed(3.0f);
    nav->SetSpeed(0);
    EXPECT_TRUE(game->IsPaused());
    EXPECT_FLOAT_EQ(game->GetRememberedSpeed(), 3.0f);
    // The speed window is refreshed twice: once by the pausing itself, as the direct PauseGame()
    // call further down shows with its single entry, and once more by SetSpeed().
    EXPECT_EQ(log,
              (std::vector<std::string>{"pause page", "supervisor paused", "speed window", "speed window"}));

    log.clear();
    // Choosing a speed while paused resumes the game at the chosen speed 2, not at the remembered
    // 3.
    nav->SetSpeed(2);
    EXPECT_FALSE(game->IsPaused());
    EXPECT_FLOAT_EQ(GetGameSpeed(), 2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"pause page hidden", "supervisor resumed", "speed window",
                                             "speed window"}));

    // From a running game there is nothing to resume.
    log.clear();
    // The hook captured this variable by reference, so changing it here is enough to make the
    // supervisor count as closed for the rest of the test.
    supervisorOpen = false;
    nav->SetSpeed(1);
    EXPECT_FLOAT_EQ(GetGameSpeed(), 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"speed window"}));

    log.clear();
    // With the supervisor closed there is no entry for its video. The second argument is passed on
    // to the pause page and hides its texts.
    nav->PauseGame(nullptr, true);
    EXPECT_TRUE(game->IsPaused());
    EXPECT_EQ(log, (std::vector<std::string>{"pause page, texts hidden", "speed window"}));
}

TEST_F(NavigatorTest, AClientsSpeedButtonsDoNothing) {
    StartGame(6);
    Build();
    int told = 0;
    // Counts refreshes to show that a client's click is dropped before anything else happens, not
    // merely left without effect on the speed.
    CSw3Navigator::GetNeighbours().refreshSpeedWindow = [&] { ++told; };
    nav->SetSpeed(0);
    nav->SetSpeed(3);
    EXPECT_FALSE(game->IsPaused());
    EXPECT_FLOAT_EQ(GetGameSpeed(), 1.0f);
    EXPECT_EQ(told, 0);
}

TEST_F(NavigatorTest, PressingASpeedButtonSetsThatSpeed) {
    StartGame();
    Build();
    // The speed is set on Press() already, without a release. No neighbour hook is set in this
    // test, so it also covers changing speed and pausing with all hooks left empty.
    nav->GetSpeedButton(3)->Press(0);
    EXPECT_FLOAT_EQ(GetGameSpeed(), 3.0f);
    nav->GetSpeedButton(0)->Press(0);
    EXPECT_TRUE(game->IsPaused());
}

TEST_F(NavigatorTest, GroupButtonsStoreRecallAndClearGroups) {
    StartGame();
    Build();
    EScene* s = scene->get();
    // The command bar: a recall updates it for the recalled units, which have no orders,
    // so the armed order goes.
    SW3Interface::Navigator = nav;
    auto* bar = new CSw3Actions();
    // Both interface pointers are set by hand because the recall reaches the command bar through
    // them and not through the navigator under test.
    SW3Interface::Actions = bar;
    bar->Open();
    ECommand probe("NavigatorTestProbe");
    // The armed order serves as a tracer: while it is still armed, no group has been recalled.
    bar->SetArmedCommand(&probe);
    // Buttons count from 1 and the scene's groups from 0, so button 2 works on group 1 throughout
    // this test.
    UIGeneralButton* button = nav->GetGroupButton(2);
    // A whole click, press and release, so the test does not depend on which of the two the group
    // buttons act on.
    auto press = [&](int mouseButton) {
        button->Press(mouseButton);
        button->Release(mouseButton);
    };

    // Empty group, empty selection: nothing.
    press(0);
    EXPECT_TRUE(s->IsGroupEmpty(1));
    EXPECT_EQ(bar->GetArmedCommand(), &probe);

    // A selection is stored as the group.
    auto* unit = new EGenericObject(kActorObject);
    // Groups keep ids and not pointers, so the unit needs a known one to be found again in the
    // stored list.
    unit->mID = 77;
    s->AddActor(unit, false);
    s->GetSelection()->Append(unit);
    // The same click as before, but now something is selected and the group is empty, so it
    // stores. The order stays armed, because storing is not a recall.
    press(0);
    ASSERT_FALSE(s->IsGroupEmpty(1));
    EXPECT_EQ(s->GetGroup(1), (std::vector<int32_t>{77}));
    EXPECT_EQ(bar->GetArmedCommand(), &probe);

    // The frame lights the buttons of groups that hold units.
    nav->Update();
    EXPECT_EQ(button->GetState(), UISelectable::kHighlighted);
    EXPECT_EQ(nav->GetGroupButton(1)->GetState(), UISelectable::kNormal);

    // A group with units is recalled and the order cursor reset.
    press(0);
    // The unit is still selected, yet the click recalls instead of storing again: a group that
    // holds units takes precedence over the selection.
    EXPECT_EQ(bar->GetArmedCommand(), nullptr);

    // The other mouse button clears it.
    press(1);
    EXPECT_TRUE(s->IsGroupEmpty(1));
    nav->Update();
    EXPECT_EQ(button->GetState(), UISelectable::kNormal);
    // The interface must not keep pointing at the bar once it is destroyed below. The navigator is
    // only unhooked here and is destroyed later by TearDown.
    SW3Interface::Actions = nullptr;
    SW3Interface::Navigator = nullptr;
    manager->DestroyElement(bar);
}

TEST_F(NavigatorTest, SlideButtonsToggleTheNavigator) {
    Build();
    // The slide button acts on Release(), unlike the speed and menu buttons, which the tests
    // trigger with Press(). The panel starts open, so this first click closes it.
    Find<UIGeneralButton>("btnOpen")->Release(0);
    EXPECT_FALSE(nav->IsOpen());
    EXPECT_TRUE(Hidden("btnClose"));
    EXPECT_FALSE(Hidden("btnOpen"));
    // Each step of 0.2 seconds is longer than the slide's 0.15, and two rounds of stepping and
    // updating let the movement come to its end before the place is read.
    Step(0.2f);
    nav->Update();
    Step(0.2f);
    nav->Update();
    UITransform t;
    nav->GetScreenTransform(t);
    EXPECT_FLOAT_EQ(t.x + t.offsetX, 1001.0f) << "where it is drawn";
    nav->ToggleOpen();
    EXPECT_TRUE(nav->IsOpen());
    EXPECT_FALSE(Hidden("btnClose"));
    EXPECT_TRUE(Hidden("btnOpen"));
}

TEST_F(NavigatorTest, MenuButtonFollowsTheGameAndMissionState) {
    struct Case {
        const char* name;
        int session;
        bool freeplay;
        bool menuEnabled;
        int forced;
        bool cutscene;
        bool cutsceneRunning;
        bool quitVisible, resultsHidden, menuAttached, loadSaveHidden;
        const char* expected;
    };
    // Each row that expects nothing differs in a single field from one that opens something, so it
    // shows that this field alone blocks the button. "Menu disabled", for instance, is "single
    // player opens the menu" with menuEnabled turned off. Freeplay and shared sessions get the
    // quit dialog where a single player mission gets the menu.
    const Case cases[] = {
        {"menu disabled", 0, false, false, 0, true, false, false, true, false, true, ""},
        {"forced result", 0, false, true, 1, true, false, false, true, false, true, ""},
        {"no cutscene controller", 0, false, true, 0, false, false, false, true, false, true, ""},
        {"cutscene running", 0, false, true, 0, true, true, false, true, false, true, ""},
        {"single player opens the menu", 0, false, true, 0, true, false, false, true, false, true,
         "open menu"},
        {"single player closes the menu", 0, false, true, 0, true, false, false, true, true, true,
         "close menu"},
        {"load and save dialog shown", 0, false, true, 0, true, false, false, true, false, false,
         "hide load save"},
        {"freeplay opens quit", 0, true, true, 0, true, false, false, true, false, true, "open quit"},
        {"freeplay closes quit", 0, true, true, 0, true, false, true, true, false, true, "close quit"},
        {"freeplay result screen shown", 0, true, true, 0, true, false, false, false, false, true, ""},
        {"multiplayer opens quit", 3, false, true, 0, true, false, false, true, false, true, "open quit"},
    };
    for (const Case& c : cases) {
        StartGame(c.session, c.freeplay);
        Build();
        nav->SetMenuEnabled(c.menuEnabled);
        Mission()->SetForcedResult(c.forced);
        // A mission without objectives counts as done; one open objective keeps it going.
        Mission()->GetObjectives().Add("open");
        // Shutting the mission down is how the case loses its cutscene controller. A row must not
        // ask for that and for a running cutscene together, as the next line uses the controller
        // unchecked.
        if (!c.cutscene) Mission()->Shutdown();
        if (c.cutsceneRunning) Mission()->GetCutscene()->Start(false, false);
        std::string got;
        CSw3Navigator::Neighbours& n = CSw3Navigator::GetNeighbours();
        // The hooks capture the current case and got by reference. Both end with this round, so
        // the hooks are emptied again before the navigator is destroyed.
        n.quitDialogVisible = [&] { return c.quitVisible; };
        n.resultScreensHidden = [&] { return c.resultsHidden; };
        n.ingameMenuAttached = [&] { return c.menuAttached; };
        n.loadSaveDialogHidden = [&] { return c.loadSaveHidden; };
        n.openQuitDialog = [&] { got += "open quit"; };
        n.closeQuitDialog = [&] { got += "close quit"; };
        n.openIngameMenu = [&] { got += "open menu"; };
        n.closeIngameMenu = [&] { got += "close menu"; };
        n.hideLoadSaveDialog = [&] { got += "hide load save"; };
        Find<UIGeneralButton>("btnMenu")->Press(0);
        // The actions are joined into one text, so a click that did two things, such as hiding the
        // load dialog and also opening the menu, would fail here.
        EXPECT_EQ(got, c.expected) << c.name;
        CSw3Navigator::GetNeighbours() = {};
        manager->DestroyElement(nav);
        nav = nullptr;
        freeplay.reset();
        mission.reset();
        game.reset();
        scene.reset();
    }
}

TEST_F(NavigatorTest, MenuIsRefusedOnceAllObjectivesAreDoneOutsideSharedGames) {
    StartGame();
    Build();
    mission->GetObjectives().Add("a");
    mission->GetObjectives().SetDone("a", true);
    ASSERT_TRUE(mission->GetObjectives().AreAllDone());
    bool opened = false;
    CSw3Navigator::GetNeighbours().openIngameMenu = [&] { opened = true; };
    // Calls the toggle directly; the menu button and its enabled state play no part in this case.
    nav->ToggleMenu();
    EXPECT_FALSE(opened);
}

TEST_F(NavigatorTest, PointerRestrictionKeepsTheRadarMapButtonClickable) {
    StartGame();
    Build();
    // Created on its own and not part of the navigator's layout, so the navigator can reach it
    // only through the hook, and the test has to destroy it itself.
    auto* map = static_cast<UIGeneralButton*>(manager->CreateElement("UIButton"));
    CSw3Navigator::Neighbours& n = CSw3Navigator::GetNeighbours();
    n.radarMapButton = [&] { return map; };
    nav->RestrictPointer(true);
    EXPECT_TRUE(manager->IsRestricted());
    EXPECT_TRUE(map->IsRestrictionExempt());
    nav->RestrictPointer(false);
    EXPECT_FALSE(manager->IsRestricted());

    // A tutorial mission keeps its own restriction.
    n.isTutorialMission = [](int) { return true; };
    // In a tutorial both directions are ignored: switching the restriction on here changes
    // nothing, and switching it off further down leaves the one set directly on the manager in
    // force.
    nav->RestrictPointer(true);
    EXPECT_FALSE(manager->IsRestricted());
    manager->RestrictToBlinkingButtons();
    nav->RestrictPointer(false);
    EXPECT_TRUE(manager->IsRestricted());
    manager->DestroyElement(map);
}

TEST_F(NavigatorTest, BuildingLiftsThePointerRestrictionUnlessInATutorial) {
    StartGame();
    manager->RestrictToBlinkingButtons();
    // Set before Build(), because the question whether this is a tutorial is asked while the
    // navigator is being built. Only mission index 4 counts as one here.
    CSw3Navigator::GetNeighbours().isTutorialMission = [](int index) { return index == 4; };
    game->SetMissionIndex(4);
    Build();
    EXPECT_TRUE(manager->IsRestricted());
    // nav is left pointing at the destroyed navigator just until the next Build() replaces it.
    manager->DestroyElement(nav);
    game->SetMissionIndex(5);
    Build();
    EXPECT_FALSE(manager->IsRestricted());
}

TEST_F(NavigatorTest, MatchStateShowsTheAlarmToTheActivePlayer) {
    struct Case {
        const char* name;
        int session;
        bool freeplay;
        int forced;
        int placedOrders;
        int active;
        int connected;
        const char* expected;
    };
    // The parking update runs for every unfinished shared freeplay game. The alarm shows only when
    // the local player is active and at least two are connected. Open browsers are closed only
    // when another player is active and an order has already been placed.
    const Case cases[] = {
        {"single player", 0, true, 0, 0, 0, 2, ""},
        {"not freeplay", 3, false, 0, 0, 0, 2, ""},
        {"ended freeplay", 3, true, 1, 0, 0, 2, ""},
        {"active with two players", 3, true, 0, 1, 0, 2, "show;parking;"},
        {"active alone", 3, true, 0, 1, 0, 1, "hide;parking;"},
        {"not active, no order yet", 3, true, 0, 0, 1, 2, "hide;parking;"},
        {"not active after an order", 3, true, 0, 1, 1, 2, "hide;browsers;parking;"},
    };
    for (const Case& c : cases) {
        StartGame(c.session, c.freeplay);
        Build();
        Mission()->SetForcedResult(c.forced);
        for (int i = 0; i < c.placedOrders; ++i) game->CountOrder();
        game->SetActivePlayer(c.active);
        // All four places are set, not just the connected ones: with connected = 2, players 0 and
        // 1 are in and 2 and 3 are explicitly out.
        for (int p = 0; p < 4; ++p) {
            game->GetPlayer(p).SetInUse(p < c.connected);
            game->GetPlayer(p).SetConnected(p < c.connected);
        }
        std::string got;
        CSw3Navigator::Neighbours& n = CSw3Navigator::GetNeighbours();
        n.showAlarm = [&] { got += "show;"; };
        n.hideAlarm = [&] { got += "hide;"; };
        n.closeOpenBrowsers = [&] { got += "browsers;"; };
        n.updateVehicleInfoParking = [&] { got += "parking;"; };
        nav->UpdateMatchState();
        EXPECT_EQ(got, c.expected) << c.name;
        CSw3Navigator::GetNeighbours() = {};
        manager->DestroyElement(nav);
        nav = nullptr;
        freeplay.reset();
        mission.reset();
        game.reset();
        scene.reset();
    }
}

TEST_F(NavigatorTest, SkinsSetTheirPictures) {
    // Every picture the two skins name, so that each one loads.
    const char* const folders[] = {"gui/Navigator/", "gui/2014/button/", "gui/ui_standard/"};
    // Writes every name into every folder, which is more than the skins use but saves listing
    // which skin takes which button from where.
    for (const char* folder : folders)
        for (const char* name :
             {"btn_standard-open", "btn_standard-close", "btn_nav-options", "btn_standard-open_2014m01",
              "btn_standard-close_2014m01", "btn_nav-options_2014m01"})
            for (const char* state : {"", "_over", "_down", "_disabled"})
                Write(std::string(folder) + name + state + ".dds", uitest::MakeDds(4, 4));
    // Covers group numbers 1 to 6 and speeds 0 to 3 in one loop; the pictures beyond those are
    // simply not used.
    for (int n = 0; n < 7; ++n)
        for (const char* state : {"", "_over", "_down", "_disabled"}) {
            const std::string num = "0" + std::to_string(n);
            Write("gui/Navigator/btn_nav-group" + num + state + ".dds", uitest::MakeDds(4, 4));
            Write("gui/Navigator/btn_nav-time" + num + state + ".dds", uitest::MakeDds(4, 4));
            Write("gui/2014/button/btn_nav-group" + num + "_2014m01" + state + ".dds", uitest::MakeDds(4, 4));
            Write("gui/2014/button/btn_nav-time" + num + "_2014m01" + state + ".dds", uitest::MakeDds(4, 4));
        }
    for (const char* name :
         {"gui/2014/button/ui_ico-casualty_historic.dds", "gui/2014/button/ui_ico-bandit_historic.dds",
          "gui/2014/button/ui_ico-timeofday_historic.dds", "gui/2014/background/ui_navigation_2014m01.dds",
          "gui/Navigator/ui_ico-casualty.dds", "gui/Navigator/ui_ico-bandit.dds",
          "gui/Navigator/ui_ico-time.dds", "gui/Navigator/ui_navigation.dds"})
        Write(name, uitest::MakeDds(4, 4));
    Build();
    auto image = [](UIGeneralButton* b, int state) {
        // A picture that failed to load leaves no bitmap. An empty name is returned then, so the
        // comparison fails with a readable message instead of a crash.
        Bitmap* bitmap = b->GetStateLook(state).image;
        return bitmap ? std::string(bitmap->GetName().ToNarrow().GetText()) : std::string();
    };
    auto picture = [&](const char* id) {
        Bitmap* bitmap = Find<UIStaticBitmap>(id)->GetBitmap();
        return bitmap ? std::string(bitmap->GetName().ToNarrow().GetText()) : std::string();
    };

    nav->SetHistoricSkin();
    EXPECT_EQ(image(Find<UIGeneralButton>("btnOpen"), UISelectable::kNormal),
              "base:gui/2014/button/btn_standard-open_2014m01.dds");
    // The look of each state is picked by a suffix at the end of the name: none for normal, _over
    // for highlighted, _down for pressed, _disabled for disabled. The historic mark goes before
    // it, as in btn_nav-group03_2014m01_over.
    EXPECT_EQ(image(nav->GetGroupButton(3), UISelectable::kHighlighted),
              "base:gui/2014/button/btn_nav-group03_2014m01_over.dds");
    EXPECT_EQ(image(nav->GetSpeedButton(2), UISelectable::kDisabled),
              "base:gui/2014/button/btn_nav-time02_2014m01_disabled.dds");
    // A speed button has a further look for being toggled on, which takes the _down picture. It is
    // checked for null first because the next line reads its name directly.
    ASSERT_NE(nav->GetSpeedButton(2)->GetLook(true).image, nullptr);
    EXPECT_EQ(std::string(nav->GetSpeedButton(2)->GetLook(true).image->GetName().ToNarrow().GetText()),
              "base:gui/2014/button/btn_nav-time02_2014m01_down.dds");
    EXPECT_EQ(image(Find<UIGeneralButton>("btnMenu"), UISelectable::kPressed),
              "base:gui/2014/button/btn_nav-options_2014m01_down.dds");
    EXPECT_EQ(picture("iconVictims"), "base:gui/2014/button/ui_ico-casualty_historic.dds");
    EXPECT_EQ(picture("bg"), "base:gui/2014/background/ui_navigation_2014m01.dds");
    EXPECT_TRUE(Hidden("iconCountdown"));

    // Applied on top of the historic skin, so it has to replace each picture and bring back the
    // countdown icon that the other one hid. The slide buttons come from gui/ui_standard, while
    // group and speed buttons come from gui/Navigator.
    nav->SetStandardSkin();
    EXPECT_EQ(image(Find<UIGeneralButton>("btnClose"), UISelectable::kNormal),
              "base:gui/ui_standard/btn_standard-close.dds");
    EXPECT_EQ(image(nav->GetGroupButton(6), UISelectable::kNormal), "base:gui/Navigator/btn_nav-group06.dds");
    EXPECT_EQ(image(nav->GetSpeedButton(0), UISelectable::kNormal), "base:gui/Navigator/btn_nav-time00.dds");
    EXPECT_EQ(std::string(nav->GetSpeedButton(0)->GetLook(true).image->GetName().ToNarrow().GetText()),
              "base:gui/Navigator/btn_nav-time00_down.dds");
    EXPECT_EQ(picture("iconTimeOfDay"), "base:gui/Navigator/ui_ico-time.dds");
    EXPECT_EQ(picture("bg"), "base:gui/Navigator/ui_navigation.dds");
    EXPECT_FALSE(Hidden("iconCountdown"));
}

TEST_F(NavigatorTest, DepartmentOperationsReachTheOrderMenu) {
    Build();
    std::vector<int> toggled;
    CSw3Navigator::GetNeighbours().toggleDepartment = [&](int d) { toggled.push_back(d); };
    nav->ToggleFireDepartment();
    nav->TogglePolice();
    nav->ToggleAmbulance();
    nav->ToggleTechnical();
    // The numbers passed on are fixed by department: 0 fire, 1 police, 2 ambulance, 3 technical.
    // One shared list checks that each call passes its number exactly once.
    EXPECT_EQ(toggled, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(NavigatorTest, ButtonsDisableAndEnableTogether) {
    Build();
    nav->DisableButtons();
    EXPECT_TRUE(Find<UIGeneralButton>("btnMenu")->IsDisabled());
    EXPECT_TRUE(nav->GetGroupButton(5)->IsDisabled());
    EXPECT_EQ(SpeedEnabled(), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(Find<UIGeneralButton>("btnCountdown")->IsDisabled());
    // The slide button is left out of the common disabling, so the panel can still be moved while
    // the rest is locked.
    EXPECT_FALSE(Find<UIGeneralButton>("btnOpen")->IsDisabled());
    nav->EnableButtons();
    EXPECT_FALSE(Find<UIGeneralButton>("btnTimeOfDay")->IsDisabled());
    EXPECT_EQ(SpeedEnabled(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(NavigatorTest, TheInterfaceMakesItsNavigator) {
    // No navigator is built by the test itself; it relies on SetUp having initialised the
    // interface and asks only that the slot is filled.
    ASSERT_NE(SW3Interface::GetSlot(SW3Interface::kNavigator), nullptr);
}

} // namespace
