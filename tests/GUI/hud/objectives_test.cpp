// The objectives panel: its build (and a layout lacking a part), its places, the toggle
// with and without the ticker, the objective rows of a mission, the incident rows of a
// freeplay (time prefix, tooltip, colours, layout, the list of 20, the wheel), the
// replay button, the chat view and its input, the chat history, the saved incident list
// and the mode set-ups.

#include "GUI/ingame/Sw3TutorialDisplay.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/ETutorialDisplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/cameramove.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/sound/Supervisor.h"
#include "hudtestutil.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UITextEdit.h"

#include <gtest/gtest.h>

namespace {

using hudtest::HudTest;

// Each test gets a panel freshly built from the test layout. The voice queue and the chat lines
// are static and would pass from test to test, so they are emptied both before the panel is built
// and after the test.
class ObjectivesTest : public HudTest {
protected:
    CSw3Objectives* panel = nullptr;
    void SetUp() override {
        HudTest::SetUp();
        Supervisor::Clear();
        SW3Interface::ClearChatLines();
        panel = BuildPanel();
    }
    void TearDown() override {
        Supervisor::Clear();
        SW3Interface::ClearChatLines();
        HudTest::TearDown();
    }
    // Moves the time, then lets the panel react. The slide lasts 0.3 seconds, so the usual
    // Frames(5), half a second, always ends it and the panel stands at its final place.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            Step(dt);
            panel->Update();
        }
    }
    // The place on screen is the panel's base plus its slide offset; a check on one of them alone
    // would miss a panel whose base was left at the strip's place.
    float Y() { return panel->GetTransform().y + panel->GetTransform().offsetY; }
    std::string Text(UIStaticText* t) { return t->GetText().ToNarrow().GetText(); }
    // Gives back whether the panel took the event, which some tests check besides its effect.
    bool Send(int type, UIElement* sender) {
        UIEvent event(type, sender);
        return panel->OnEvent(&event);
    }
    // The incidents get the keys 0 to n - 1 and no object (actor id -1). Since new ones go to the
    // front of the list, the highest key ends up in row 0.
    void AddIncidents(int n) {
        for (int i = 0; i < n; ++i)
            panel->AddFreeplayEvent(BLWString(("ID_E" + std::to_string(i)).c_str()), 100.0f * float(i), 0, 0,
                                    1, -1, i);
    }
};

TEST_F(ObjectivesTest, ThePanelHangsCentredFromTheTopAndClosesToItsTwentyPointTab) {
    ASSERT_TRUE(panel->IsAttached());
    EXPECT_FLOAT_EQ(panel->GetBaseX(), 174.0f);
    EXPECT_FLOAT_EQ(panel->GetBaseY(), 0.0f);
    // The panel is 214 points high, so an offset of -194 leaves the 20 points of the tab in sight.
    EXPECT_FLOAT_EQ(panel->GetSlideOffsetY(), -194.0f);
    EXPECT_FLOAT_EQ(panel->GetDuration(), 0.3f);
    EXPECT_FLOAT_EQ(Y(), -194.0f);
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_FALSE(panel->GetOpenButton()->IsHidden());
    EXPECT_TRUE(panel->GetCloseButton()->IsHidden());
    EXPECT_TRUE(panel->FindById("ob_maintext")->AsElement()->IsHidden());
    EXPECT_EQ(panel->GetColour(CSw3Objectives::kRunningNormal).GetPacked(), 0xff302010u);
    EXPECT_EQ(panel->GetColour(CSw3Objectives::kSolvedHighlighted).GetPacked(), 0xffffffffu)
        << "white until a define gives one";
}

TEST_F(ObjectivesTest, TheSideWindowsStyleSheetGivesTheColoursFirst) {
    // The side window must exist before the second panel is created: the same colour that was
    // white without it is now taken from its style sheet.
    BuildSlideWindow();
    CSw3Objectives other;
    ASSERT_TRUE(other.Create());
    EXPECT_EQ(other.GetColour(CSw3Objectives::kSolvedHighlighted).GetPacked(), 0xffff0000u);
}

TEST_F(ObjectivesTest, ALayoutLackingAPartIsRefusedByName) {
    // A sample from the different groups: a main button, the chat input, a check mark, the rows of
    // the small layout and the ticker's parts.
    for (const char* id : {"btnOpen", "input", "ob_button4", "ob_text_vis3_2", "btnFPSelect_vis3_3",
                           "boxMessageTicker", "messagetext"}) {
        // The file is overwritten for each round; the fixture's panel was already built from the
        // whole layout and is not touched by it.
        Write("gui/Objectives/objectives.xml", hudtest::ObjectivesLayout(id));
        // Without emptying the console a message of an earlier round would still stand among the
        // lines searched below.
        GetConsole()->Clear();
        CSw3Objectives other;
        EXPECT_FALSE(other.Create()) << id;
        bool named = false;
        // Other lines may appear as well; one that names the missing element exactly is enough.
        for (const std::string& line : ConsoleLines())
            named |= line == std::string("?CSw3Objectives: missing element '") + id + "'";
        EXPECT_TRUE(named) << id;
    }
}

TEST_F(ObjectivesTest, TogglingOpensClosesAndFromThePartialPlaceGoesOnFromThere) {
    panel->Toggle();
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_TRUE(panel->GetOpenButton()->IsHidden());
    EXPECT_FALSE(panel->GetCloseButton()->IsHidden());
    Frames(5);
    EXPECT_FLOAT_EQ(Y(), 0.0f);
    panel->Toggle();
    EXPECT_FALSE(panel->IsOpen());
    // The contents are hidden as soon as the closing starts, before the slide has ended.
    EXPECT_TRUE(panel->GetObjectivesBox()->IsHidden());
    Frames(5);
    EXPECT_FLOAT_EQ(Y(), -194.0f);

    // The partial place stands 157 points above the top edge, so 214 - 157 = 57 points show. It
    // moves the base as well, which is why the base is checked again after the toggle.
    panel->OpenPartial();
    EXPECT_TRUE(panel->IsPartial());
    Frames(5);
    EXPECT_FLOAT_EQ(Y(), -157.0f) << "57 points show";
    panel->Toggle();
    EXPECT_FLOAT_EQ(panel->GetBaseY(), 0.0f);
    EXPECT_FALSE(panel->IsPartial());
    EXPECT_FALSE(panel->IsOpen()) << "without the ticker the strip closes too";
    // One millisecond is 1/300 of the slide, so the place checked next is practically its starting
    // point. The formula gives about -142.3, within some 15 points of the strip's -157; a slide
    // starting from the fully open place would stand near 0.
    Step(0.001f);
    panel->Update();
    EXPECT_NEAR(Y(), -194.0f * 157.0f / 214.0f, 1.0f) << "it goes on from about where it stood";
    Frames(5);
    EXPECT_FLOAT_EQ(Y(), -194.0f);
}

// The strip the ticker opened, closed otherwise than by the toggle (the ticker running
// empty, the panels hidden for a menu, a loaded game's starting state): the panel closes
// to its tab in sight, not past the top of the screen by the strip's lower place.
TEST_F(ObjectivesTest, TheTickersStripClosedByAnyWayEndsAtTheTabInSight) {
    // Both rounds use one panel. The toggles at the end of a round open and close it again, so the
    // second one starts from the tab like the first.
    for (bool animated : {true, false}) {
        panel->OpenForTicker();
        Frames(5);
        ASSERT_FLOAT_EQ(Y(), -157.0f) << animated;
        if (animated) {
            panel->CloseAnimated();
            Step(0.001f);
            panel->Update();
            EXPECT_NEAR(Y(), -157.0f, 1.0f) << "it goes on from where it stood";
            Frames(5);
        } else {
            // CloseNow has no slide: the final place must be reached without any frame in between.
            panel->CloseNow();
        }
        EXPECT_FALSE(panel->IsPartial()) << animated;
        EXPECT_FLOAT_EQ(panel->GetBaseY(), 0.0f) << animated;
        EXPECT_FLOAT_EQ(Y(), -194.0f) << animated << ": the twenty-point tab shows";
        // Opening again shows whether the base was really put back: with the strip's base kept,
        // the panel would stop below the top edge instead of at 0.
        panel->Toggle();
        Frames(5);
        EXPECT_FLOAT_EQ(Y(), 0.0f) << animated << ": opened again from its tab";
        panel->Toggle();
        Frames(5);
    }
}

TEST_F(ObjectivesTest, TogglingWhileTheTickerRunsShrinksToTheStrip) {
    panel->Toggle();
    Frames(5);
    // The running ticker changes what Toggle does: an open panel shrinks to the strip, and the
    // strip grows to the whole panel. Without it, the same call on the strip closes the panel.
    // Tests that need the rows fully in sight therefore set this before they toggle.
    panel->SetTickerActive(true);
    panel->Toggle();
    EXPECT_TRUE(panel->IsPartial());
    EXPECT_TRUE(panel->IsOpen()) << "the strip stays in sight";
    Frames(5);
    EXPECT_FLOAT_EQ(Y(), -157.0f);
    panel->Toggle();
    EXPECT_FALSE(panel->IsPartial());
    EXPECT_TRUE(panel->IsOpen());
    Frames(5);
    EXPECT_FLOAT_EQ(Y(), 0.0f) << "fully open again";
}

TEST_F(ObjectivesTest, OpeningClosesTheFirstOpenBrowserButAPartialOpeningDoesNot) {
    int closed = 0;
    // Stands in for the browsers and only counts the calls; true reports that one was closed.
    CSw3Objectives::GetNeighbours().closeFirstOpenBrowser = [&] {
        ++closed;
        return true;
    };
    panel->OpenForTicker();
    EXPECT_EQ(closed, 0);
    panel->OpenForTicker();
    EXPECT_EQ(closed, 0) << "already partial: nothing";
    panel->Toggle(); // the strip closes
    EXPECT_EQ(closed, 0);
    // The panel is closed by now, so this toggle opens it in full, and only that may close a
    // browser.
    panel->Toggle();
    EXPECT_EQ(closed, 1);
}

// The training opens the panel with its tasks in full even while the ticker's strip shows:
// the strip counts as collapsed and is expanded before the panel opens.
TEST_F(ObjectivesTest, TheTrainingOpensTheTickersStripToTheWholePanel) {
    sw3::InstallTutorialDisplay();
    ETutorialDisplay* display = GetTutorialDisplay();
    // Three states have to be told apart: closed, strip and open. Only the strip counts as
    // collapsed, so a closed panel needs no expanding first.
    EXPECT_FALSE(display->IsObjectivesCollapsed()) << "closed is not collapsed";
    panel->OpenForTicker();
    Frames(5);
    ASSERT_FLOAT_EQ(Y(), -157.0f);
    EXPECT_TRUE(display->IsObjectivesCollapsed());
    // Expanding only ends the collapsed state. The place must not change here, or the panel would
    // jump before the slide starts.
    display->ExpandObjectives();
    EXPECT_FALSE(display->IsObjectivesCollapsed());
    EXPECT_NEAR(Y(), -157.0f, 1.0f) << "it stays where it stands until it opens";
    display->OpenPanelAnimated(ETutorialDisplay::kObjectives, 0.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(panel->GetBaseY(), 0.0f);
    EXPECT_FLOAT_EQ(Y(), 0.0f) << "every row in sight";
    // The display is installed globally, so it is removed again before the next test.
    sw3::UninstallTutorialDisplay();
}

TEST_F(ObjectivesTest, ObjectiveRowsUseTheThreeOrSixRowLayoutAndShowTheChecks) {
    StartGame(0);
    // The limits of the two layouts: up to three objectives use the large rows, from four on the
    // six small ones, and with seven only the first six are shown.
    struct Case {
        int count;
        bool six;
    } cases[] = {{1, false}, {3, false}, {4, true}, {7, true}};
    panel->Toggle();
    for (const Case& c : cases) {
        // The panel is kept from case to case, so going from three objectives to four also has to
        // hide the rows of the other layout.
        Mission()->GetObjectives().Clear();
        for (int i = 0; i < c.count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "ID_OBJ%d", i);
            Mission()->GetObjectives().Add(name);
            // Only the first objective is done, so exactly one check mark must be toggled.
            Mission()->GetObjectives().SetDone(name, i == 0);
        }
        // The rows follow the mission's list in the panel's Update, not at the moment of adding.
        Frames(1);
        SCOPED_TRACE(c.count);
        const int rows = std::min(c.count, 6);
        for (int i = 0; i < 6; ++i) {
            UIStaticText* six = panel->GetObjectiveText(i, true);
            // The layout for three has no text for the rows 3 to 5, so this may be null there and
            // is tested before use. Where it is read as the shown text, the count is at most
            // three.
            UIStaticText* three = panel->GetObjectiveText(i, false);
            const bool used = i < rows;
            EXPECT_EQ(!panel->GetCheckMark(i)->IsHidden(), used) << i;
            EXPECT_EQ(!six->IsHidden(), used && c.six) << i;
            if (three) EXPECT_EQ(!three->IsHidden(), used && !c.six) << i;
            if (!used) continue;
            UIStaticText* shown = c.six ? six : three;
            EXPECT_EQ(std::string(shown->GetTextId().ToNarrow().GetText()), "ID_OBJ" + std::to_string(i));
            EXPECT_EQ(panel->GetCheckMark(i)->IsToggled(), i == 0);
        }
    }
}

TEST_F(ObjectivesTest, IncidentRowsShowTheirTimeTooltipAndStateColour) {
    StartGame(0, true, 0);
    panel->SetupFreeplay();
    // The per cent sign is there on purpose: it has to come through unchanged when the time is put
    // before the text.
    GetStringTable()->Add(u"ID_FIRE", u"House fire 100% burning");
    GetStringTable()->Add(u"ID_HEART", u"Heart attack");
    ETimeOfDay time;
    time.mHours = 9, time.mMinutes = 5;
    // The scene's time is set before each incident is added, because the incident keeps the time
    // of its own start: the first row must still read 09:05 after the clock has moved to 14:30.
    GetScene()->SetTimeOfDay(time.mHours, time.mMinutes, time.mSeconds);
    panel->AddFreeplayEvent(BLWString(u"ID_FIRE"), 1, 2, 3, 1, -1, 7);
    time.mHours = 14, time.mMinutes = 30;
    GetScene()->SetTimeOfDay(time.mHours, time.mMinutes, time.mSeconds);
    panel->AddFreeplayEvent(BLWString(u"ID_HEART"), 4, 5, 6, 1, -1, 8);
    EXPECT_TRUE(panel->IsPartial()) << "a new incident opens the strip of a closed panel";
    // The incident has opened the strip. With the ticker active the toggle grows it to the whole
    // panel instead of closing it.
    panel->SetTickerActive(true);
    panel->Toggle();
    // The incident is found by its key, not by its row: key 7 came first and now stands in row 1.
    // True means solved, and 250 is kept as its value.
    panel->SetEventState(7, true, 250);
    Frames(1);
    EXPECT_EQ(Text(panel->GetFreeplayText(0)), "14:30 Heart attack") << "newest first";
    EXPECT_EQ(Text(panel->GetFreeplayText(1)), "09:05 House fire 100% burning");
    EXPECT_EQ(std::string(panel->GetFreeplayButton(0)->GetTooltip().ToNarrow().GetText()),
              "ID_HEART_TOOLTIP");
    EXPECT_TRUE(panel->GetFreeplayButton(1)->GetTooltip().IsEmpty()) << "solved: no tooltip";
    EXPECT_FALSE(panel->GetFreeplayButton(0)->IsHidden());
    EXPECT_TRUE(panel->GetFreeplayButton(1)->IsHidden()) << "solved: no button";
    EXPECT_EQ(panel->GetFreeplayText(0)->GetColor().GetPacked(), 0xff302010u);
    EXPECT_EQ(panel->GetFreeplayText(1)->GetColor().GetPacked(), 0xff00ff00u);
    EXPECT_TRUE(panel->GetFreeplayText(2)->IsHidden());
    EXPECT_EQ(panel->GetEvents()[1].value, 250);
    // Stacked from (10, 5), 3 points apart.
    auto x = [](UIElement* e) { return e->GetTransform().x + e->GetTransform().offsetX; };
    auto y = [](UIElement* e) { return e->GetTransform().y + e->GetTransform().offsetY; };
    EXPECT_FLOAT_EQ(x(panel->GetFreeplayText(0)), 10.0f);
    EXPECT_FLOAT_EQ(y(panel->GetFreeplayText(0)), 5.0f);
    // Row 1 starts below the 16 points of row 0 and a gap of 3, at 24. Its button is placed beside
    // it although the solved incident hides it.
    EXPECT_FLOAT_EQ(y(panel->GetFreeplayText(1)), 5.0f + 16.0f + 3.0f);
    EXPECT_FLOAT_EQ(y(panel->GetFreeplayButton(1)), 5.0f + 16.0f + 3.0f);

    // A failed incident changes its colour but keeps its button, unlike the solved one above.
    panel->SetEventState(8, false, 0);
    Frames(1);
    EXPECT_EQ(panel->GetFreeplayText(0)->GetColor().GetPacked(), 0xff0000ffu) << "failed";
    EXPECT_FALSE(panel->GetFreeplayButton(0)->IsHidden());
}

TEST_F(ObjectivesTest, TheFreeplaysCampaignModeShowsNoTimePrefix) {
    // The last argument is 2 here and 0 in the other freeplay tests; it alone makes the prefix go
    // away. The id has no entry in the string table, so the id itself is shown.
    StartGame(0, true, 2);
    panel->SetupFreeplay();
    panel->AddFreeplayEvent(BLWString(u"ID_QUEST"), 0, 0, 0, 1, -1, 1);
    panel->SetTickerActive(true);
    panel->Toggle();
    Frames(1);
    EXPECT_EQ(Text(panel->GetFreeplayText(0)), "ID_QUEST");
}

TEST_F(ObjectivesTest, TheTwentyFirstIncidentDropsTheOldestAndTheWheelStopsAtTheLastFour) {
    StartGame(0, true, 0);
    panel->SetupFreeplay();
    // The keys run from 0 to 20. Each new one goes to the front, so key 20 leads and key 0 falls
    // out at the end.
    AddIncidents(21);
    ASSERT_EQ(panel->GetEvents().size(), 20u);
    EXPECT_EQ(panel->GetListedCount(), 20);
    EXPECT_EQ(panel->GetEvents().front().key, 20);
    EXPECT_EQ(panel->GetEvents().back().key, 1) << "the first one is gone";
    panel->Toggle();
    UIElement* row = panel->GetFreeplayText(0);
    // More turns than there are rows to scroll. Four rows are in sight, so the first one can reach
    // 20 - 4 = 16 and must stop there; the events count as taken even at the end.
    for (int i = 0; i < 30; ++i) {
        UIScrollDownEvent down(row, 1.0f);
        EXPECT_TRUE(panel->OnEvent(&down));
    }
    EXPECT_EQ(panel->GetFirstRow(), 16);
    UIScrollUpEvent up(row, 1.0f);
    panel->OnEvent(&up);
    EXPECT_EQ(panel->GetFirstRow(), 15);
    // Fifteen turns would reach the top; the rest must not take the first row below 0.
    for (int i = 0; i < 30; ++i) panel->OnEvent(&up);
    EXPECT_EQ(panel->GetFirstRow(), 0);

    // The set-up empties the list but keeps the row elements, so the pointer taken above is still
    // good as a sender.
    panel->SetupFreeplay();
    AddIncidents(4);
    UIScrollDownEvent down(row, 1.0f);
    panel->OnEvent(&down);
    EXPECT_EQ(panel->GetFirstRow(), 0) << "four fit: nothing to scroll";
}

TEST_F(ObjectivesTest, APressOnAnIncidentFliesOnlyWhenThePanelIsFullyOpen) {
    StartGame(0, true, 0);
    panel->SetupFreeplay();
    panel->AddFreeplayEvent(BLWString(u"ID_FAR"), 5000, 4000, 0, 1, -1, 1);
    // The scene's list of camera moves shows whether a flight was started; the test does not wait
    // for the camera to arrive.
    EScene* s = GetScene();
    Send(0, panel->GetFreeplayButton(0));
    EXPECT_EQ(s->mCameraMoves.GetCount(), 0) << "partial: not taken";
    panel->SetTickerActive(true);
    panel->Toggle();
    Frames(5);
    EXPECT_TRUE(Send(0, panel->GetFreeplayButton(0)));
    EXPECT_EQ(s->mCameraMoves.GetCount(), 1);
    // Row 3 has a button in the layout but no incident behind it, so the press must not add a
    // second move.
    Send(0, panel->GetFreeplayButton(3));
    EXPECT_EQ(s->mCameraMoves.GetCount(), 1) << "a row without an incident does nothing";
}

TEST_F(ObjectivesTest, TheFlightGoesToTheIncidentsObjectUnlessItIsHiddenOrGone) {
    StartGame(0, true, 0);
    panel->SetupFreeplay();
    EScene* s = GetScene();
    auto* house = new EGenericObject(kActorObject);
    house->mID = 77;
    s->AddActor(house, false);
    // The object stands at 3000, 1000 while the incident below stores 500, 500. The gap makes it
    // clear which of the two the flight aims at.
    house->SetPosition(3000, 1000, 0);
    panel->AddFreeplayEvent(BLWString(u"ID_FIRE"), 500, 500, 0, 1, 77, 1);
    panel->SetTickerActive(true);
    panel->Toggle();
    Frames(5);
    // Each flight starts from an empty list, so exactly one move must come of it. With none, a
    // default vector is returned and the comparison fails instead of reading a missing entry.
    auto flown = [&] {
        s->ClearCameraMoves();
        panel->FlyToEvent(0);
        EXPECT_EQ(s->mCameraMoves.GetCount(), 1);
        return s->mCameraMoves.IsEmpty() ? VisVector_cl() : s->mCameraMoves.GetHead()->value->mPosition;
    };
    const VisVector_cl toObject = flown();
    house->mObjectFlags |= EGenericObject::kFlagHidden;
    // The hidden object is passed over and the stored point used. Both flights keep the same
    // distance and angle, so the camera places differ just as the targets do: 3000 - 500 = 2500
    // and 1000 - 500 = 500.
    const VisVector_cl toStored = flown();
    EXPECT_NEAR(toObject.x - toStored.x, 2500.0f, 0.5f) << "the same look at another point";
    EXPECT_NEAR(toObject.y - toStored.y, 500.0f, 0.5f);
    house->mObjectFlags &= ~EGenericObject::kFlagHidden;
    // A solved incident still leads to its object; called directly, the flight does not depend on
    // the row's button, which is hidden then.
    panel->SetEventState(1, true, 0);
    EXPECT_NEAR(flown().x, toObject.x, 0.5f);
}

// Near the map's edge the flight looks down at the camera's steepest pitch; inside, and on
// a map without an edge, the camera keeps its own.
TEST_F(ObjectivesTest, AFlightNearTheMapsEdgeLooksDownAsSteeplyAsTheCameraMay) {
    StartGame(0, true, 0);
    panel->SetupFreeplay();
    EScene* s = GetScene();
    ESceneCamera* camera = s->GetCamera();
    ASSERT_NE(camera, nullptr);
    camera->SetOrientation(10.0f, 30.0f, 0.0f);
    panel->SetTickerActive(true);
    panel->Toggle();
    Frames(5);
    // Empties the list first, so the new incident is in row 0, and returns the pitch the flight
    // ends with. A flight that did not start gives -1000, far from both expected pitches.
    auto pitchTo = [&](float x, float y) {
        panel->ClearEvents();
        panel->AddFreeplayEvent(BLWString(u"ID_AT"), x, y, 0, 1, -1, 1);
        s->ClearCameraMoves();
        panel->FlyToEvent(0);
        return s->mCameraMoves.IsEmpty() ? -1000.0f : s->mCameraMoves.GetHead()->value->mRotation.y;
    };
    const float own = pitchTo(300.0f, 5000.0f); // no edge: the camera's own pitch
    // The two pitches must lie clearly apart, or the checks below, exact to 0.01, could pass with
    // the wrong one.
    ASSERT_LT(own, camera->mMaxPitch - 1.0f);
    // The scene's own boundary is put aside and given back at the end; the square in its place
    // runs from 0 to 10000 both ways.
    std::unique_ptr<EPolygon> none = std::move(s->mMapOuterBoundaries);
    s->mMapOuterBoundaries = std::make_unique<EPolygon>();
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {10000.0f, 0.0f}, {10000.0f, 10000.0f}, {0.0f, 10000.0f}})
        s->mMapOuterBoundaries->AddPoint(x, y, 0, false);
    // 300 points from the left or the upper edge count as near, 600 no longer do, so the limit
    // lies between the two.
    struct Case {
        float x, y;
        bool steep;
    } cases[] = {{300.0f, 5000.0f, true},
                 {5000.0f, 9700.0f, true},
                 {5000.0f, 5000.0f, false},
                 {600.0f, 5000.0f, false}};
    for (const Case& c : cases)
        EXPECT_NEAR(pitchTo(c.x, c.y), c.steep ? camera->mMaxPitch : own, 0.01f) << c.x << " " << c.y;
    s->mMapOuterBoundaries = std::move(none);
}

TEST_F(ObjectivesTest, TheReplayButtonRepeatsTheLastHintOrMessageWhenTheSupervisorIsFree) {
    EXPECT_FALSE(Send(2, panel->FindById("BtnAgain")->AsElement()));
    EXPECT_TRUE(Supervisor::GetQueue().empty()) << "no replay id";
    // False marks a hint: the id is made into the path of a voice file. True, used further down,
    // marks a message, which is queued under its own name with kind 1.
    panel->SetReplay(BLWString(u"HINT_SIREN"), false);
    Send(2, panel->FindById("BtnAgain")->AsElement());
    ASSERT_EQ(Supervisor::GetQueue().size(), 1u);
    EXPECT_EQ(std::string(Supervisor::GetQueue()[0].mVoiceFile.ToNarrow().GetText()),
              "lang:Audio/FX/Voices/Hints/HINT_SIREN.wav");
    Send(2, panel->FindById("BtnAgain")->AsElement());
    EXPECT_EQ(Supervisor::GetQueue().size(), 1u) << "busy: ignored";
    // Emptying the queue frees the supervisor; otherwise the next press would be ignored as the
    // one before was.
    Supervisor::Clear();
    panel->SetReplay(BLWString(u"M01_CALL"), true);
    Send(2, panel->FindById("BtnAgain")->AsElement());
    ASSERT_EQ(Supervisor::GetQueue().size(), 1u);
    EXPECT_EQ(Supervisor::GetQueue()[0].mKind, 1);
    EXPECT_EQ(std::string(Supervisor::GetQueue()[0].mName.ToNarrow().GetText()), "M01_CALL");
}

TEST_F(ObjectivesTest, TheChatViewSwitchesAndItsInputSendsANonEmptyLine) {
    StartGame(1);
    game->SetLocalPlayerName(u"Ann");
    panel->Toggle();
    UIElement* chat = panel->FindById("BtnChat")->AsElement();
    UIElement* objectives = panel->FindById("BtnObjectives")->AsElement();
    EXPECT_FALSE(chat->IsHidden());
    EXPECT_TRUE(panel->GetChatBox()->IsHidden());
    EXPECT_TRUE(Send(2, chat));
    EXPECT_EQ(panel->GetViewMode(), 1);
    EXPECT_FALSE(panel->GetChatBox()->IsHidden());
    EXPECT_TRUE(panel->GetObjectivesBox()->IsHidden());
    EXPECT_TRUE(panel->GetInput()->IsEditing());
    // The button of the view in sight is disabled, so it cannot be chosen a second time.
    EXPECT_TRUE(static_cast<UISelectable*>(chat)->IsDisabled());

    panel->GetInput()->SetText(BLWString(u""));
    // Event type 11 from the input sends its text. An empty line is still taken as an event, only
    // nothing is added to the chat.
    EXPECT_TRUE(Send(11, panel->GetInput()));
    EXPECT_TRUE(SW3Interface::GetChatLines().empty()) << "an empty input sends nothing";
    panel->GetInput()->SetText(BLWString(u"on my way"));
    EXPECT_TRUE(Send(11, panel->GetInput()));
    ASSERT_EQ(SW3Interface::GetChatLines().size(), 1u);
    EXPECT_EQ(SW3Interface::GetChatLines()[0].sender, u"Ann");
    EXPECT_EQ(SW3Interface::GetChatLines()[0].text, u"on my way");
    EXPECT_TRUE(panel->GetInput()->GetText().IsEmpty());

    // Leaving the chat view has to end the editing too, or keys would still go into an input out
    // of sight.
    EXPECT_FALSE(Send(2, objectives));
    EXPECT_EQ(panel->GetViewMode(), 0);
    EXPECT_FALSE(panel->GetObjectivesBox()->IsHidden());
    EXPECT_FALSE(panel->GetInput()->IsEditing());
}

TEST_F(ObjectivesTest, ChatLinesWrapByWordsAndTheLastFiveStay) {
    // The history box is 160 wide: 20 characters of the test font.
    panel->AddChatLine(BLWString(u"Bo"), BLWString(u"short"));
    EXPECT_EQ(std::string(panel->GetChatLine(4).ToNarrow().GetText()), "short");
    // Words are kept whole: the first four make 18 characters, and with the fifth it would be 23,
    // more than 20. The rest goes to a second line, which pushes "short" from place 4 up to place
    // 2.
    panel->AddChatLine(BLWString(u"Bo"), BLWString(u"one two three four five six seven"));
    EXPECT_EQ(std::string(panel->GetChatLine(2).ToNarrow().GetText()), "short");
    EXPECT_EQ(std::string(panel->GetChatLine(3).ToNarrow().GetText()), "one two three four");
    // The second half of a wrapped line starts with a markup code that the first half does not
    // have.
    EXPECT_EQ(panel->GetChatLine(4), BLWString(u"\u00a7(6)five six seven"));
    std::u16string shown(panel->GetChatText()->GetText().View());
    // All five places are joined, oldest first, each ending in a blank and a line break, so the
    // two empty ones still take up their lines.
    EXPECT_EQ(shown, std::u16string(u" \n \nshort \none two three four \n\u00a7(6)five six seven \n"));
    for (int i = 0; i < 6; ++i)
        panel->AddChatLine(BLWString(u"Bo"), BLWString(("line " + std::to_string(i)).c_str()));
    EXPECT_EQ(std::string(panel->GetChatLine(0).ToNarrow().GetText()), "line 1");
    EXPECT_EQ(std::string(panel->GetChatLine(4).ToNarrow().GetText()), "line 5");
    panel->Reset();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(panel->GetChatLine(i).IsEmpty());
}

TEST_F(ObjectivesTest, TheIncidentListIsSavedInItsOrderAndADamagedOneFails) {
    StartGame(0, true, 0);
    panel->SetupFreeplay();
    ETimeOfDay time;
    time.mHours = 8, time.mMinutes = 15, time.mSeconds = 42;
    GetScene()->SetTimeOfDay(time.mHours, time.mMinutes, time.mSeconds);
    panel->AddFreeplayEvent(BLWString(u"ID_A"), 1.5f, 2.0f, -3.0f, 1.0f, 77, 9);
    panel->SetEventState(9, false, 12);
    const std::vector<uint8_t> bytes = Saved([&](EArchive& a) { return panel->SaveOpenState(a); });
    ByteBuilder b;
    // The number of incidents comes first, then for each the time of its start, the object's id,
    // the key, the place and the state, where 2 is failed. The next line goes on with the text
    // id's length, its 16-bit characters and the value 12. Changing this order would make existing
    // saves unreadable.
    b.I32(1).I32(8).I32(15).I32(42).I32(77).I32(9).F32(1.5f).F32(2.0f).F32(-3.0f).I32(2);
    b.I32(4).U16('I').U16('D').U16('_').U16('A').I32(12).I32(0);
    EXPECT_EQ(bytes, b.bytes);

    panel->SetupFreeplay();
    // Three other incidents stand in the list, so a loading that only added to it would show four.
    AddIncidents(3);
    ASSERT_TRUE(Loaded(bytes, [&](EArchive& a) { return panel->LoadOpenState(a); }));
    ASSERT_EQ(panel->GetEvents().size(), 1u) << "loading empties the list first";
    EXPECT_EQ(panel->GetEvents()[0].actorId, 77);
    EXPECT_EQ(panel->GetEvents()[0].state, 2);
    // Saving what was loaded must give the same bytes, which also covers the fields not checked
    // one by one.
    EXPECT_EQ(Saved([&](EArchive& a) { return panel->SaveOpenState(a); }), bytes);

    // Cuts the data at every length from nothing to one byte short; wherever it ends, the loading
    // has to report failure.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(Loaded(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)), [&](EArchive& a) {
            return panel->LoadEvents(a);
        })) << cut;
    std::vector<uint8_t> huge = bytes;
    // Byte 3 is the highest of the leading count, which becomes 0x3b000001. The data holds a
    // single entry, so the loading must fail.
    huge[3] = 0x3b; // about 10^9 entries
    EXPECT_FALSE(Loaded(huge, [&](EArchive& a) { return panel->LoadEvents(a); }));
}

TEST_F(ObjectivesTest, TheModeSetUpsEmptyTheListAndSwitchTheRows) {
    StartGame(0, true, 0);
    panel->SetupFreeplay();
    EXPECT_TRUE(panel->IsFreeplayMode());
    // The list, the replay id and the chat are filled first, so that the checks after the
    // mission's set-up prove they were emptied.
    AddIncidents(2);
    panel->SetReplay(BLWString(u"HINT_X"), false);
    panel->AddChatLine(BLWString(u"Bo"), BLWString(u"hi"));
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(panel->GetCheckMark(i)->IsHidden());
    EXPECT_FALSE(panel->GetFreeplayButton(0)->IsDisabled());

    panel->SetupMission();
    EXPECT_FALSE(panel->IsFreeplayMode());
    EXPECT_TRUE(panel->GetEvents().empty());
    EXPECT_EQ(panel->GetListedCount(), 0);
    EXPECT_TRUE(panel->GetReplayId().IsEmpty());
    EXPECT_TRUE(panel->GetChatLine(4).IsEmpty());
    // The incident buttons are disabled as well as hidden in a mission; the check marks take the
    // opposite course in the two modes.
    EXPECT_TRUE(panel->GetFreeplayButton(0)->IsDisabled());
    EXPECT_TRUE(panel->GetFreeplayButton(0)->IsHidden());
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(panel->GetCheckMark(i)->IsHidden());

    // One incident is added again, because the list is already empty here and the reset would have
    // nothing to show.
    AddIncidents(1);
    panel->ResetForFreeplay();
    EXPECT_TRUE(panel->IsFreeplayMode());
    EXPECT_TRUE(panel->GetEvents().empty());
    EXPECT_FALSE(panel->GetOpenButton()->IsHidden());
}

TEST_F(ObjectivesTest, TheTwoSkinsSetTheReplayButtonsStateImages) {
    // The pictures must be in place before a skin is applied, since the checks read the names of
    // the bitmaps really set.
    for (const char* file :
         {"gui/2014/button/btn_objective_2014m01_down.dds",
          "gui/2014/button/btn_objective_hint_2014m01_disabled.dds", "gui/Objectives/btn_objective_hint.dds",
          "gui/Objectives/btn_objective_down.dds"})
        Write(file, uitest::MakeDds(4, 4));
    auto* again = dynamic_cast<UIGeneralButton*>(panel->FindById("BtnAgain"));
    ASSERT_NE(again, nullptr);
    // A state without a picture gives an empty name, so the comparison fails without reading a
    // null pointer.
    auto image = [&](int state) {
        Bitmap* bitmap = again->GetStateLook(state).image;
        return bitmap ? std::string(bitmap->GetName().ToNarrow().GetText()) : std::string();
    };
    panel->ApplyHistoricSkin();
    EXPECT_EQ(image(UISelectable::kPressed), "base:gui/2014/button/btn_objective_2014m01_down.dds");
    EXPECT_EQ(image(UISelectable::kDisabled), "base:gui/2014/button/btn_objective_hint_2014m01_disabled.dds");
    panel->ApplyStandardSkin();
    EXPECT_EQ(image(UISelectable::kNormal), "base:gui/Objectives/btn_objective_hint.dds");
    EXPECT_EQ(image(UISelectable::kPressed), "base:gui/Objectives/btn_objective_down.dds");
}

TEST_F(ObjectivesTest, TheChatKeyActivatesTheInputInATeamGameOnly) {
    StartGame(0);
    // Hidden beforehand, so that the last check proves the key brings the input into sight and
    // does not merely find it there.
    panel->GetInput()->Hide();
    ChatActionHandler(1.0f);
    EXPECT_FALSE(panel->GetInput()->IsEditing());
    game->SetSessionType(1);
    // Only a positive value activates the input; the negative one must do nothing even in a team
    // game.
    ChatActionHandler(-1.0f);
    EXPECT_FALSE(panel->GetInput()->IsEditing());
    ChatActionHandler(1.0f);
    EXPECT_TRUE(panel->GetInput()->IsEditing());
    EXPECT_FALSE(panel->GetInput()->IsHidden());
}

} // namespace

namespace {

// A player typing his chat line when an incident comes in keeps typing into it: the panel
// opening for the new incident must not take his keys away.
TEST_F(ObjectivesTest, AnIncidentArrivingWhileThePlayerTypesLeavesTheChatInputEditing) {
    StartGame(0);
    game->SetSessionType(1);
    ChatActionHandler(1.0f);
    ASSERT_TRUE(panel->GetInput()->IsEditing());
    // The panel is closed, so this incident opens the strip, the very step that could take the
    // input's focus.
    AddIncidents(1);
    EXPECT_TRUE(panel->GetInput()->IsEditing());
    EXPECT_FALSE(panel->GetInput()->IsHidden());
    // Later updates must not end the editing either; no Step is made here, so they run without the
    // test moving the time.
    for (int i = 0; i < 40; ++i) panel->Update();
    EXPECT_TRUE(panel->GetInput()->IsEditing());
}

} // namespace
