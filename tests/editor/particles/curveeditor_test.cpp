/*
 * Opens the curve editor on curves owned by the test and drives it by passing events to its
 * handler. EditCurve and EditColors fill a set of working points from the target curves, and
 * presses in the view or on the count buttons change only those. OK copies the points, their count
 * and the scale back and reports to the listener given to Show, while Cancel and closing drop them
 * without a report. The tests therefore look at the working points and at the curves separately,
 * before and after OK.
 */
#include "tests/editor/particles/particleeditor_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace particletest;

namespace {

// The curves are members because they must outlive the editing: the editor writes to them when OK
// is pressed, after EditCurve has returned. The editor itself is borrowed from pe, so it is
// fetched anew in each SetUp.
class CurveEditorTest : public ParticleEditorTest {
protected:
    XCurveEditor* ce = nullptr;
    ParticleCurve curve;
    ParticleCurve red, green, blue;
    xguitest::RecordingListener caller;
    XLabel report{XRect{0, 0, 10, 10}, "report"};

    void SetUp() override {
        ParticleEditorTest::SetUp();
        ce = pe->GetCurveEditor();
        // The first argument is the curve's scale; the list holds its points, which run from 0 at
        // the bottom of the view to 1 at the top.
        curve.Set(2.0f, {0.2f, 0.5f, 0.9f});
        red.Set(255, {1.0f, 0.5f});
        green.Set(255, {0.0f, 0.25f});
        blue.Set(255, {0.5f, 0.75f});
    }
    bool Do(const XEvent& e) { return ce->OnEvent(&e); }
    bool Press(const char* name) { return Do(XEvent::Floats(XN_ACTIVATED, ce->Control(name), 0, 0)); }
    // A press at a point of the curve view, relative to its corner.
    bool At(float x, float y, int type = XN_ACTIVATED) {
        // The event carries its position in the same coordinates as the view's rectangle, so the
        // corner is added to the relative point.
        const XRect r = ce->GetCurveView()->GetRect();
        return Do(XEvent::Floats(type, ce->GetCurveView(), r.x + x, r.y + y));
    }
    std::string Count() const { return ce->Control("numV")->GetText().GetText(); }
};

} // namespace

TEST_F(CurveEditorTest, ClicksSetTheNearestPointFromTheHeight) {
    ce->EditCurve(&curve, false, false);
    ce->Show(&caller, &report);
    EXPECT_TRUE(At(0, 0));
    EXPECT_FLOAT_EQ(ce->GetPoints()[0], 1.0f);
    EXPECT_TRUE(At(305, 104, XN_LDRAG));
    EXPECT_FLOAT_EQ(ce->GetPoints()[2], 1.0f / 105.0f);
    At(150, 300); // below the view: clamped
    EXPECT_FLOAT_EQ(ce->GetPoints()[1], 0.0f);
    // Points at 0, 152.5 and 305: 76 is nearer the first, 77 the second.
    At(76, 0);
    At(150, 105);
    EXPECT_FLOAT_EQ(ce->GetPoints()[0], 1.0f);
    // The border between the first two points is half of 152.5, or 76.25, so 77 belongs to the
    // second.
    At(77, 52.5f);
    EXPECT_FLOAT_EQ(ce->GetPoints()[1], 0.5f);
    EXPECT_FLOAT_EQ(curve.mValues[1], 0.5f); // nothing written before OK
    EXPECT_FLOAT_EQ(curve.mValues[0], 0.2f);
}

TEST_F(CurveEditorTest, PointsAreRemovedBeforeTheLastAndAddedAsItsCopyWithinTwoToTen) {
    ce->EditCurve(&curve, false, false);
    // The middle value 0.5 goes and 0.9 stays, so the curve keeps its start and its end.
    EXPECT_TRUE(Press("numM"));
    EXPECT_EQ(ce->GetPoints(), (std::vector<float>{0.2f, 0.9f}));
    EXPECT_EQ(Count(), "2");
    // With two points left the press is refused, and the handler returns false for it.
    EXPECT_FALSE(Press("numM"));
    EXPECT_TRUE(Press("numP"));
    EXPECT_EQ(ce->GetPoints(), (std::vector<float>{0.2f, 0.9f, 0.9f}));
    // Three points and seven more make ten, the upper limit, so the press after the loop is
    // refused.
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(Press("numP"));
    EXPECT_EQ(Count(), "10");
    EXPECT_FALSE(Press("numP"));
    // A fixed count makes the buttons inactive.
    ce->EditCurve(&curve, true, true);
    EXPECT_FALSE(ce->Control("numP")->IsActive());
    EXPECT_FALSE(ce->Control("Scale")->IsActive());
}

// The scale passes through its text box, which shows one decimal: 0.37 appears as 0.4, and OK
// stores 0.4. Pressing OK can thus change a scale that was not edited.
TEST_F(CurveEditorTest, OkWritesWhatIsShownThenHidesAndReports) {
    curve.mScale = 0.37f;
    ce->EditCurve(&curve, false, true);
    ce->Show(&caller, &report);
    EXPECT_EQ(std::string(ce->Control("Scale")->GetText().GetText()), "0.4");
    Press("numP");
    EXPECT_TRUE(Press("OK"));
    EXPECT_FALSE(ce->IsShown());
    EXPECT_FLOAT_EQ(curve.mScale, 0.4f);
    EXPECT_EQ(curve.mCount, 4);
    EXPECT_FLOAT_EQ(curve.mValues[3], 0.9f);
    ASSERT_EQ(caller.events.size(), 1u);
    EXPECT_EQ(caller.events[0].mType, XN_ACTIVATED);
    // The sender is the element handed to Show, so a listener can tell which of its controls the
    // report belongs to.
    EXPECT_EQ(caller.events[0].mSender, &report);
    // A text that is no number is a scale of 0.
    ce->EditCurve(&curve, false, false);
    ce->Control("Scale")->SetText("x");
    Press("OK");
    EXPECT_FLOAT_EQ(curve.mScale, 0.0f);
}

TEST_F(CurveEditorTest, CancelAndCloseLeaveTheCurvesAsTheyWere) {
    const ParticleCurve before = curve;
    // The first pass leaves by the Cancel button, the second by a close event, which needs no
    // sender.
    for (int how = 0; how < 2; ++how) {
        ce->EditCurve(&curve, false, false);
        ce->Show(&caller, &report);
        At(0, 0);
        // Takes the count from 3 to 4 and then down to 2, so both the points and their number
        // differ from the curve when the edit is dropped.
        Press("numP");
        Press("numM");
        Press("numM");
        EXPECT_TRUE(how == 0 ? Press("Cancel") : Do(XEvent::Ints(XN_CLOSE, nullptr, 0, 0)));
        EXPECT_FALSE(ce->IsShown());
        EXPECT_EQ(curve.mCount, before.mCount);
        // Compares all kMaxValues slots, not just those counted by mCount, so a stray write behind
        // the points in use shows up too.
        for (int i = 0; i < ParticleCurve::kMaxValues; ++i) EXPECT_EQ(curve.mValues[i], before.mValues[i]);
        EXPECT_EQ(curve.mScale, before.mScale);
    }
    EXPECT_TRUE(caller.events.empty());
}

TEST_F(CurveEditorTest, OkWithoutATargetWritesNothingButHidesAndReports) {
    ce->EditCurve(nullptr, false, false);
    ce->Show(&caller, &report);
    EXPECT_TRUE(Press("OK"));
    EXPECT_FALSE(ce->IsShown());
    EXPECT_EQ(caller.events.size(), 1u);
}

TEST_F(CurveEditorTest, ColourModeKeysChooseTheChannelAndRedGovernsTheCount) {
    green.Set(255, {0.0f, 0.25f, 0.3f, 0.4f}); // more values than red: red's count rules
    // The curves become channels 0, 1 and 2 in this order. Green's two surplus values are left out
    // of its working points, which number 2 like red's.
    ce->EditColors(&red, &green, &blue, false);
    EXPECT_EQ(Count(), "2");
    EXPECT_EQ(ce->GetColourPoints(1).size(), 2u);
    EXPECT_FALSE(ce->Control("Scale")->IsActive());
    EXPECT_TRUE(ce->GetStrip()->IsVisible());
    struct Case {
        int key, channel;
    } cases[] = {{71, 1}, {66, 2}, {82, 0}};
    for (const Case& c : cases) {
        EXPECT_TRUE(Do(XEvent::Ints(XN_KEYDOWN, nullptr, c.key, 0)));
        // Two points stand at x = 0 and x = 305, so this sets the last point of the current
        // channel to 1 and shows which channel the key picked.
        At(305, 0);
        EXPECT_FLOAT_EQ(ce->GetColourPoints(c.channel)[1], 1.0f) << c.key;
    }
    EXPECT_FALSE(Do(XEvent::Ints(XN_KEYDOWN, nullptr, 65, 0)));
    // Adding a point works on all three channels at once. Green is {0, 1} after the loop and
    // becomes {0, 1, 1}, which OK then stores with a count of 3.
    Press("numP");
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ce->GetColourPoints(c).size(), 3u);
    Press("OK");
    EXPECT_EQ(green.mCount, 3);
    EXPECT_FLOAT_EQ(green.mValues[2], 1.0f);
    // The scale box is inactive in colour mode, yet OK keeps the 255 that the curve came with.
    EXPECT_FLOAT_EQ(red.mScale, 255.0f);
    // Outside colour mode the channel keys are not handled.
    ce->EditCurve(&curve, false, false);
    EXPECT_FALSE(Do(XEvent::Ints(XN_KEYDOWN, nullptr, 82, 0)));
    EXPECT_FALSE(ce->GetStrip()->IsVisible());
}
