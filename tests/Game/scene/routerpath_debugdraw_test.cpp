/*
 * Draws small router paths with DebugDraw and reads back what was queued on the global
 * Vision::Game, so the checks compare line and text records and not pixels. That queue is shared,
 * which is why it has to be emptied between draws. The order inside it matters: the curved cases
 * index into it, expecting the curve's pieces first and then the lines belonging to each node in
 * turn.
 */
#include "Game/scene/routerpath.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/scenegrid.h"
#include "platform/engine/ventity.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

ECurve Line3(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& c) {
    ECurve curve;
    curve.SetQuadratic(a, b, c);
    return curve;
}

// The queue of the engine's game object, emptied before and after each test.
class RouterPathDebugDrawTest : public ::testing::Test {
protected:
    void SetUp() override { Vision::Game.ClearDebugQueue(); }
    void TearDown() override { Vision::Game.ClearDebugQueue(); }
    static const std::vector<VisDebugLine_t>& Lines() { return Vision::Game.GetQueuedLines(); }
};

// Two straight curves of 100 each, the first in gear 1 and the second in gear 2, so a single draw
// shows both the forward and the reverse look.
ERouterPath CurvedPath() {
    ERouterPath path(ERouterPath::kCurved);
    path.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    path.AddCurve(VisVector_cl(100, 0, 0), Line3({0, 0, 0}, {50, 0, 0}, {100, 0, 0}), 1);
    path.AddCurve(VisVector_cl(200, 0, 0), Line3({100, 0, 0}, {150, 0, 0}, {200, 0, 0}), 2);
    return path;
}

} // namespace

TEST_F(RouterPathDebugDrawTest, StraightPathsSkipRepeatedNodesUnlessNodeHeightsAreUsed) {
    struct Case {
        int32_t type;
        bool nodeHeights;
        size_t lines;
        float width;
        float lastZ;
    };
    const Case cases[] = {
        {ERouterPath::kStraight, false, 2, 1.0f, 10.0f},
        {ERouterPath::kStraight, true, 3, 1.0f, 15.0f},
        {ERouterPath::kStraightWide, false, 2, 2.0f, 10.0f},
    };
    for (const Case& c : cases) {
        // The fixture clears the queue per test, not per case; without this the second case would
        // count 2 + 3 lines.
        Vision::Game.ClearDebugQueue();
        ERouterPath path(c.type);
        path.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
        // Repeats node 0, giving a piece of zero length: four nodes make three pieces, of which
        // two are drawn, or all three with node heights.
        path.AddNode(VisVector_cl(0, 0, 0), 0.0f, 1);
        path.AddNode(VisVector_cl(100, 0, 5), 0.0f, 1);
        path.AddNode(VisVector_cl(100, 200, 5), 0.0f, 1);
        path.DebugDraw(10, 20, 30, c.nodeHeights, false, false, 0, false);
        // This has to stop the test on failure, because back() on an empty vector is undefined.
        ASSERT_EQ(Lines().size(), c.lines) << c.type << c.nodeHeights;
        const VisDebugLine_t& last = Lines().back();
        EXPECT_EQ(last.width, c.width);
        EXPECT_EQ(last.b.x, 100.0f);
        EXPECT_EQ(last.b.y, 200.0f);
        EXPECT_EQ(last.b.z, c.lastZ) << "ground (0 without a scene) + 10, plus z with node heights";
        EXPECT_EQ(last.color.r, 10);
        EXPECT_EQ(last.color.g, 20);
        EXPECT_EQ(last.color.b, 30);
        EXPECT_EQ(last.color.a, 255);
        EXPECT_TRUE(Vision::Game.GetQueuedTexts().empty());
    }
}

TEST_F(RouterPathDebugDrawTest, LabelsEveryNodeIncludingTheLast) {
    ERouterPath path(ERouterPath::kStraight);
    path.AddNode(VisVector_cl(1.5f, 2.25f, 0), 0.0f, 0);
    path.AddNode(VisVector_cl(100, 200, 0), 0.0f, 1);
    path.DebugDraw(255, 0, 0, false, true, true, 0, false);
    std::vector<std::string> texts;
    for (const VisDebugText_t& t : Vision::Game.GetQueuedTexts()) texts.push_back(t.text);
    // Two texts per node, the coordinates with two decimals first. Two nodes make a single
    // segment, so labelling by segment would miss one of them.
    EXPECT_EQ(texts, (std::vector<std::string>{"1.50, 2.25", "0", "100.00, 200.00", "1"}));
}

TEST_F(RouterPathDebugDrawTest, CurvedPathsAreSampledThinnerInReverseWithMarkersAndArrowheads) {
    CurvedPath().DebugDraw(0, 255, 0, false, false, false, 0, true);
    // 200 long at the smallest step of 20: ten pieces, then per node a marker and two
    // heading lines.
    ASSERT_EQ(Lines().size(), 10u + 3u * 3u);
    // Pieces 0 to 4 cover the first 100 units at 20 each; the later ones lie on the gear 2 curve.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Lines()[size_t(i)].width, 2.0f) << i;
    for (int i = 5; i < 9; ++i) EXPECT_EQ(Lines()[size_t(i)].width, 1.0f) << "reverse gear, piece " << i;
    EXPECT_NEAR(Lines()[9].b.x, 200.0f, 0.5f) << "the last piece ends at the path's end";

    // Index 10 follows the ten pieces, so it is node 0's marker, rising 50 from the usual lift of
    // 10.
    const VisDebugLine_t& marker = Lines()[10];
    EXPECT_EQ(marker.a.z, 10.0f);
    EXPECT_EQ(marker.b.z, 60.0f);
    // Node 1 faces +x: its arrowhead points back, 50 long at +-0.314 rad.
    const VisDebugLine_t& left = Lines()[14];
    const VisDebugLine_t& right = Lines()[15];
    EXPECT_EQ(left.a.x, 100.0f);
    EXPECT_EQ(left.width, 0.5f);
    EXPECT_NEAR(left.b.x, 100.0f - 50.0f * std::cos(0.31415928f), 0.01f);
    EXPECT_NEAR(left.b.y, -50.0f * std::sin(0.31415928f), 0.01f);
    EXPECT_NEAR(right.b.y, 50.0f * std::sin(0.31415928f), 0.01f);
}

TEST_F(RouterPathDebugDrawTest, CurveStepGrowsWithTheCameraHeightAndHeightModePicksTheHigher) {
    scenetest::ScopedScene scene;
    const VisVector_cl eye = scene->GetCamera()->GetPosition();
    const float ground = scene->GetGrid().GetSurfaceHeight(eye.x, eye.y);
    // A camera 1800 above the ground would give a step of 30, cutting the 200 long curve into
    // ceil(6.67) = 7 pieces.
    const float step = std::max(20.0f, (eye.z - ground) / 60.0f);
    ASSERT_GT(step, 20.0f) << "the scene's start camera is high above the ground";

    ERouterPath path(ERouterPath::kCurved);
    path.AddNode(VisVector_cl(0, 0, 500), 0.0f, 0);
    path.AddCurve(VisVector_cl(200, 0, 500), Line3({0, 0, 500}, {100, 0, 500}, {200, 0, 500}), 1);
    path.DebugDraw(0, 0, 255, false, false, false, 1, false);
    const size_t pieces = size_t(std::ceil(200.0f / step));
    // One marker for each of the two nodes comes on top; with the last argument false no heading
    // lines are added.
    ASSERT_EQ(Lines().size(), pieces + 2u);
    const float expectedZ = std::max(scene->GetGrid().GetSurfaceHeight(0, 0) + 10.0f, 500.0f);
    EXPECT_EQ(Lines()[0].a.z, expectedZ);
}
