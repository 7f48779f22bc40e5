// The side window: its build, the 0.2-s slides between its three places, the vehicle
// info panel that goes first and moves along in the parent's list, the tutorial
// instruction, the timed requests, the saved form, the frame it drives and the
// "SwitchObjectives" step.

#include "Game/sound/Supervisor.h"
#include "Game/state/GameDisplay.h"
#include "hudtestutil.h"
#include "ui/elements/UIBox.h"
#include "ui/widgets/UIButton.h"

#include <gtest/gtest.h>

namespace {

using hudtest::HudTest;

// Moves the side window frame by frame and checks where it stands, which button shows and where
// the info panel sits in the parent's list. The fixture gives the window neighbours made of
// lambdas over its own flags and counters, so a test sets infoOpen, infoAnimating or
// tutorialActive and reads how often the window called back. State 0 rests at y -200, state 1 at
// -150 and state 2 at 0; Collapse leads to state 2, Expand back to 0 or, under a hold, to 1. Later
// tests save and load this state, alone and inside the game's section.
class SlideWindowTest : public HudTest {
protected:
    CSw3SlideWindow* window = nullptr;
    UIBox* info = nullptr; // stands for the vehicle info panel in the window's parent
    bool infoOpen = false, infoAnimating = false, tutorialActive = false;
    int infoCloses = 0, tutorialShows = 0, tutorialHides = 0;

    void SetUp() override {
        HudTest::SetUp();
        Supervisor::Clear();
        window = BuildSlideWindow();
        info = new UIBox();
        info->SetId("vehicleInfo");
        // The info panel is a sibling of the window and not its child: InfoPlace reads their order
        // in this list, and the panel stays when a test destroys the window.
        window->GetParent()->AppendChild(info);
        auto& n = CSw3SlideWindow::GetNeighbours();
        n.vehicleInfoOpen = [this] { return infoOpen; };
        n.vehicleInfoAnimating = [this] { return infoAnimating; };
        // A close just starts the panel's slide: it counts as closed at once but as animating
        // until the test clears infoAnimating. A pending collapse has to wait through that phase.
        n.closeVehicleInfo = [this] {
            ++infoCloses;
            infoOpen = false;
            infoAnimating = true;
        };
        n.vehicleInfoElement = [this] { return info; };
        n.tutorialInstructionActive = [this] { return tutorialActive; };
        n.showTutorialInstruction = [this] { ++tutorialShows; };
        n.hideTutorialInstruction = [this] { ++tutorialHides; };
        window->ResetForGame();
    }
    void TearDown() override {
        manager->DestroyElement(info);
        Supervisor::Clear();
        HudTest::TearDown();
    }
    // Time goes forward first and the window updates after it. At the default 0.05 s a 0.2-s slide
    // takes four calls.
    void Frame(float dt = 0.05f) {
        Step(dt);
        window->Update();
    }
    // Where the info panel stands against the window in the parent's list: -1 directly
    // before, 1 directly after, 0 elsewhere.
    int InfoPlace() {
        const auto& children = window->GetParent()->GetChildren();
        // prev stays null while the window is the head of the list, so the panel cannot be
        // reported before it.
        const BLListNode<UIElement*>* prev = nullptr;
        for (auto* node = children.GetHead(); node; node = node->next) {
            if (node->value == window) {
                if (prev && prev->value == info) return -1;
                if (node->next && node->next->value == info) return 1;
                return 0;
            }
            prev = node;
        }
        return 0;
    }
    bool OpenShown() { return !window->GetOpenButton()->IsHidden(); }
    bool CloseShown() { return !window->GetCloseButton()->IsHidden(); }
    // Starts a move only for state 2; for another state the test must have called Expand before,
    // and reason is then unused. Ten frames give 0.5 s, more than twice the slide, so a window
    // that does not stop fails here instead of looping. A failed ASSERT leaves this helper, not
    // the test that called it.
    void SettleAt(int state, int reason) {
        if (state == 2) window->Collapse(reason);
        for (int i = 0; i < 10 && window->IsMoving(); ++i) Frame();
        ASSERT_FALSE(window->IsMoving());
        ASSERT_EQ(window->GetState(), state);
    }
};

TEST_F(SlideWindowTest, TheWindowBuildsWithItsFiveButtonsDisabled) {
    EXPECT_STREQ(window->GetClassName(), "UINonModalDialog");
    for (int n = 1; n <= 5; ++n) {
        ASSERT_NE(window->GetButton(n), nullptr) << n;
        EXPECT_TRUE(window->GetButton(n)->IsDisabled()) << n;
    }
    EXPECT_NE(window->GetOpenButton(), nullptr);
    EXPECT_NE(window->GetCloseButton(), nullptr);
    EXPECT_FLOAT_EQ(window->GetY(), -200.0f);
    CSw3SlideWindow missing;
    // SetUp has already built its window from the old layout, so the new text affects just the
    // second one: without a dialog element Create returns false.
    Write("gui/BaseWindow/BaseWindow.xml", std::string("<nodialog/>"));
    EXPECT_FALSE(missing.Create());
}

TEST_F(SlideWindowTest, ExpandingSlidesBackLinearlyAndShowsTheOpenButtonOnlyAtTheEnd) {
    SettleAt(2, 3);
    EXPECT_FLOAT_EQ(window->GetY(), 0.0f);
    EXPECT_TRUE(CloseShown());
    // The 200 units in 0.2 s make 50 for a 0.05-s frame, so the stops are -50, -100, -150 and
    // -200. State and reason change at the call, before the window has moved.
    window->Expand(false);
    EXPECT_EQ(window->GetState(), 0);
    EXPECT_EQ(window->GetReason(), 0);
    Frame(0.05f);
    EXPECT_NEAR(window->GetY(), -50.0f, 1e-3);
    Frame(0.05f);
    EXPECT_NEAR(window->GetY(), -100.0f, 1e-3);
    Frame(0.05f);
    EXPECT_NEAR(window->GetY(), -150.0f, 1e-3);
    EXPECT_FALSE(OpenShown()) << "still moving";
    Frame(0.05f);
    EXPECT_FLOAT_EQ(window->GetY(), -200.0f);
    EXPECT_FALSE(window->IsMoving());
    EXPECT_TRUE(OpenShown());
    EXPECT_FALSE(CloseShown());
    EXPECT_EQ(InfoPlace(), -1) << "at state 0 the info panel goes directly before the window";
}

TEST_F(SlideWindowTest, AHoldSendsTheWindowHalfWayAndTheInfoPanelDirectlyAfterIt) {
    SettleAt(2, 3);
    // The hold turns the target of an unforced Expand from state 0 into state 1; a forced one
    // passes over it.
    window->SetHoldHalfOpen2(true);
    window->Expand(false);
    EXPECT_EQ(window->GetState(), 1);
    EXPECT_EQ(InfoPlace(), 1);
    EXPECT_TRUE(CloseShown());
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FLOAT_EQ(window->GetY(), -150.0f);
    EXPECT_TRUE(OpenShown());
    window->Expand(true);
    EXPECT_EQ(window->GetState(), 0) << "forced: all the way";
    window->Expand(true);
    EXPECT_EQ(window->GetState(), 0);
}

TEST_F(SlideWindowTest, CollapsingWithTheInfoPanelOpenWaitsUntilThePanelHasStopped) {
    infoOpen = true;
    // The reason is taken at the call although the slide has to wait. The window asks the panel to
    // close once and stays pending while infoAnimating is true.
    window->Collapse(2);
    EXPECT_EQ(infoCloses, 1);
    EXPECT_TRUE(window->IsCollapsePending());
    EXPECT_FALSE(window->IsMoving());
    EXPECT_EQ(window->GetReason(), 2);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(window->GetY(), -200.0f) << "the panel is still sliding out";
    infoAnimating = false;
    Frame();
    EXPECT_FALSE(window->IsCollapsePending());
    EXPECT_TRUE(window->IsMoving());
    EXPECT_EQ(window->GetState(), 2);
    EXPECT_FLOAT_EQ(window->GetY(), -200.0f) << "it starts moving in the next frame";
    Frame();
    EXPECT_GT(window->GetY(), -200.0f);
    EXPECT_EQ(window->GetReason(), 2);
}

TEST_F(SlideWindowTest, TheTutorialInstructionHidesOnCollapseAndShowsOnExpand) {
    tutorialActive = true;
    SettleAt(2, 2);
    EXPECT_EQ(tutorialHides, 1);
    window->Expand(false);
    EXPECT_EQ(tutorialShows, 1);
    tutorialActive = false;
    SettleAt(0, 0);
    SettleAt(2, 2);
    EXPECT_EQ(tutorialHides, 1) << "an inactive instruction is left alone";
}

TEST_F(SlideWindowTest, TimedRequestsFireOnceTheirDelayHasPassedAndNotForTheCurrentReason) {
    StartGame(0, true, 2);
    // The delay keeps two trips apart and does not hold back the first one, so the window goes up
    // in the next frame despite the 2 s.
    window->RequestCollapse(5, 2.0f);
    Frame();
    EXPECT_EQ(window->GetState(), 2) << "timer -delay: the first resting frame fires";
    SettleAt(2, 5);
    EXPECT_EQ(window->GetReason(), 5);
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(window->GetReason(), 5) << "it stands there for that reason already";
    // The window already stands for reason 5, so this must not shorten the 2 s of the first
    // request: the eight frames below make 0.8 s, past 0.5 s, and the window is still at state 0.
    // It goes up within the 3 s that follow.
    window->RequestCollapse(5, 0.5f);
    window->Expand(false);
    SettleAt(0, 0);
    for (int i = 0; i < 8; ++i) Frame(0.1f);
    EXPECT_EQ(window->GetState(), 0) << "the 2-s delay counts from the last frame it stood up";
    ASSERT_TRUE(Frames(
        0.1f, 30, [&] { return window->GetState() == 2; }, [&] { window->Update(); }));

    window->Expand(true);
    SettleAt(0, 0);
    // A zero delay fires in the next frame. Going up for reason 1 also has a side effect: a
    // supervisor message is queued.
    window->RequestCollapse(1, 0.0f);
    Frame();
    EXPECT_EQ(window->GetReason(), 1);
    ASSERT_FALSE(Supervisor::GetQueue().empty());
    EXPECT_EQ(std::string(Supervisor::GetQueue().back().mName.ToNarrow().GetText()), "HINT_MAP");
    EXPECT_TRUE(Supervisor::GetQueue().back().mVoiceFile.IsEmpty());
    window->RequestCollapse(0, 0.0f);
    EXPECT_EQ(window->GetRequestedReason(), 0);
}

TEST_F(SlideWindowTest, TheSavedFormIsTheHoldByteAndTheReason) {
    window->SetHoldHalfOpen(true);
    SettleAt(2, 2);
    // The first hold flag takes one byte, then the reason 2 follows as a four-byte integer, low
    // byte first. Neither the state nor y is written; loading works them out.
    const std::vector<uint8_t> bytes = Saved([&](EArchive& a) { return window->SaveState(a); });
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 0, 0, 0}));

    // A reason other than 0 puts the window at state 2 whatever the hold byte says. With reason 0
    // the hold byte chooses between state 1 at -150 and state 0 at -200. Loading sets the place
    // directly, with no slide.
    struct Case {
        std::vector<uint8_t> body;
        int state;
        float y;
        int reason;
    } cases[] = {
        {{1, 2, 0, 0, 0}, 2, 0.0f, 2},
        {{0, 2, 0, 0, 0}, 2, 0.0f, 2},
        {{1, 0, 0, 0, 0}, 1, -150.0f, 0},
        {{0, 0, 0, 0, 0}, 0, -200.0f, 0},
    };
    for (const Case& c : cases) {
        window->ResetForGame();
        ASSERT_TRUE(Loaded(c.body, [&](EArchive& a) { return window->LoadState(a); }));
        EXPECT_EQ(window->GetState(), c.state);
        EXPECT_FLOAT_EQ(window->GetY(), c.y);
        EXPECT_EQ(window->GetReason(), c.reason);
        EXPECT_FALSE(window->IsMoving());
    }
    // Each shorter piece of the five bytes, from none to four, must fail the reading.
    for (size_t cut = 0; cut < 5; ++cut)
        EXPECT_FALSE(Loaded(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)), [&](EArchive& a) {
            return window->LoadState(a);
        })) << cut;
}

TEST_F(SlideWindowTest, ItsFrameRunsTheTickerAndThenTheObjectivesPanel) {
    StartGame(0);
    CSw3MessageTicker* ticker = BuildTicker();
    ticker->AddText(BLWString(u"NEWS"), 1, 1, 1);
    // A single frame is what makes the order visible: had the panel updated before the ticker
    // opened it, its progress would still be 0.
    Frame(0.1f);
    // The ticker opened the panel partly in this frame, and the panel's own update in
    // the same frame moved it already.
    EXPECT_EQ(ticker->GetState(), CSw3MessageTicker::kWaitingForPanel);
    EXPECT_TRUE(SW3Interface::Objectives->IsPartial());
    EXPECT_GT(SW3Interface::Objectives->GetProgress(), 0.0f);
}

TEST_F(SlideWindowTest, SwitchObjectivesSendsTheWindowUpOrBackAndTogglesThePanel) {
    StartGame(0);
    CSw3Objectives* panel = BuildPanel();
    window->SwitchObjectives();
    EXPECT_EQ(window->GetState(), 2);
    EXPECT_EQ(window->GetReason(), 2);
    EXPECT_TRUE(panel->IsOpen());
    SettleAt(2, 2);
    window->SwitchObjectives();
    EXPECT_EQ(window->GetState(), 0);
    EXPECT_FALSE(panel->IsOpen());
}

} // namespace

namespace {

// The game's section keeps the panels' parts: a freeplay saved with an incident, the
// window up for the player and a message waiting comes back with all three, and a part
// cut anywhere fails the reading.
TEST_F(SlideWindowTest, TheGamesSectionKeepsTheIncidentsTheWindowAndTheTicker) {
    CSw3MessageTicker* ticker = BuildTicker();
    CSw3Objectives* panel = SW3Interface::Objectives;
    StartGame(0, true);
    // The freeplay's own block goes first and needs its event list, as a started game has.
    freeplay->RegisterEvents();
    panel->AddFreeplayEvent(BLWString(u"ID_EV_FIRE"), 10.0f, 20.0f, 30.0f, 1.0f, 5, 9);
    panel->SetEventState(9, true, 40);
    SettleAt(2, 2);
    // No frame runs between this and the save, so the ticker has no update in which to take the
    // message off its queue.
    ticker->AddText(BLWString(u"still waiting"), 1, 1, 1);

    const std::vector<uint8_t> bytes = Saved([&](EArchive& a) { return game->SerializeTo(a); });
    // All three parts are emptied before loading, so what the checks find must come from the
    // bytes.
    panel->ClearEvents();
    ticker->Clear();
    window->ResetForGame();
    ASSERT_TRUE(Loaded(bytes, [&](EArchive& a) { return game->SerializeFrom(a); }));
    ASSERT_EQ(panel->GetEvents().size(), 1u);
    EXPECT_EQ(panel->GetEvents()[0].key, 9);
    EXPECT_EQ(panel->GetEvents()[0].state, 1);
    EXPECT_EQ(panel->GetEvents()[0].value, 40);
    EXPECT_EQ(window->GetReason(), 2);
    EXPECT_EQ(window->GetState(), 2);
    ASSERT_EQ(ticker->GetQueue().size(), 1u);
    EXPECT_EQ(Narrow(ticker->GetQueue()[0].text), "still waiting");

    // The cuts are made in the panels' part alone, so a failed reading comes from the panels and
    // not from the game's other data. The uncut bytes are read first to show that they load.
    const std::vector<uint8_t> panels =
        Saved([](EArchive& a) { return GetGameDisplay()->SerializePanelsTo(a); });
    ASSERT_TRUE(Loaded(panels, [](EArchive& a) { return GetGameDisplay()->SerializePanelsFrom(a); }));
    for (size_t cut = 0; cut < panels.size(); ++cut)
        EXPECT_FALSE(Loaded(std::vector<uint8_t>(panels.begin(), panels.begin() + long(cut)),
                            [](EArchive& a) { return GetGameDisplay()->SerializePanelsFrom(a); }))
            << cut;
}

// Without the panels (a game without its interface) the section still reads back what
// it wrote: each part's empty form.
TEST_F(SlideWindowTest, WithoutThePanelsTheirEmptyPartsRoundTrip) {
    manager->DestroyElement(SW3Interface::SlideWindow);
    // The interface's pointer is cleared too, as the display would otherwise reach a destroyed
    // window.
    SW3Interface::SlideWindow = nullptr;
    window = nullptr;
    // The counter is static and so exists without a ticker; a value other than 0 shows up a
    // reading that sets it back.
    CSw3MessageTicker::SetMessageCounter(17);
    const std::vector<uint8_t> panels =
        Saved([](EArchive& a) { return GetGameDisplay()->SerializePanelsTo(a); });
    EXPECT_EQ(CSw3MessageTicker::GetMessageCounter(), 17);
    ASSERT_TRUE(Loaded(panels, [](EArchive& a) { return GetGameDisplay()->SerializePanelsFrom(a); }));
    EXPECT_EQ(CSw3MessageTicker::GetMessageCounter(), 17) << "a stand-in's reading leaves the count alone";
    for (size_t cut = 0; cut < panels.size(); ++cut)
        EXPECT_FALSE(Loaded(std::vector<uint8_t>(panels.begin(), panels.begin() + long(cut)),
                            [](EArchive& a) { return GetGameDisplay()->SerializePanelsFrom(a); }))
            << cut;
}

} // namespace

namespace {

// The scripts wait while the window keeps to half open (the first keep flag, not the
// second) or while the supervisor still has a message queued.
TEST_F(SlideWindowTest, TheScriptsSeeTheFirstKeepFlagOrABusySupervisor) {
    EXPECT_FALSE(Game::IsBaseWindowKeptOrSupervisorBusy());
    window->SetHoldHalfOpen2(true);
    EXPECT_FALSE(Game::IsBaseWindowKeptOrSupervisorBusy()) << "the second flag does not count";
    window->SetHoldHalfOpen(true);
    EXPECT_TRUE(Game::IsBaseWindowKeptOrSupervisorBusy());
    // The flag is taken off before the message is queued, so the next true answer must come from
    // the supervisor.
    window->SetHoldHalfOpen(false);
    Supervisor::QueueMessage("SUP_HELLO");
    EXPECT_TRUE(Game::IsBaseWindowKeptOrSupervisorBusy());
    Supervisor::Clear();
    EXPECT_FALSE(Game::IsBaseWindowKeptOrSupervisorBusy());
}

} // namespace
