/*
 * Builds short router paths by hand and checks how they are measured, queried, edited, compared
 * and saved. Most nodes lie on the x axis, so a distance along the path can be read straight off
 * the coordinates. Each node after the first ends a segment and carries that segment's gear, and
 * in curved paths also its curve. The saved form depends on the session type of a living Game
 * object, so the order in which a test saves and creates one matters.
 */
#include "Game/common/memoryarchive.h"
#include "Game/scene/routerpath.h"
#include "Game/state/Game.h"
#include "net/bitstream.h"
#include "re_dodeziz/console/console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

// The middle point is a control point: halfway between the ends it gives a straight curve as long
// as the gap between them, off the line it gives a bend.
ECurve Quad(VisVector_cl a, VisVector_cl b, VisVector_cl c) {
    ECurve curve;
    curve.SetQuadratic(a, b, c);
    return curve;
}

// A straight path along x with nodes at the given x and gears.
ERouterPath Straight(std::initializer_list<std::pair<float, uint8_t>> nodes,
                     int type = ERouterPath::kStraight) {
    ERouterPath path(type);
    for (auto [x, gear] : nodes) path.AddNode(VisVector_cl(x, 0, 0), 0.0f, gear);
    return path;
}

// The newest console line sits in the last slot. A slot may still be null, which reads as an empty
// string here.
std::string LastLine() {
    BLString* line = GetConsole()->GetLines()[BLConsole::kLines - 1];
    return line ? line->GetText() : "";
}

} // namespace

// With no segment to walk along, the length is 0 and a distance beyond it still resolves to the
// single node.
TEST(RouterPath, OneNode) {
    ERouterPath path(ERouterPath::kStraight);
    path.AddNode(VisVector_cl(10, 20, 30), 1.0f, 0);
    EXPECT_EQ(path.GetLength(), 0.0f);
    EXPECT_EQ(path.FindNodeAtDistance(5.0f), 0);
    EXPECT_EQ(path.GetPositionAt(5.0f), VisVector_cl(10, 20, 30));
}

TEST(RouterPath, DistancesAreInTheGroundPlanePositionsIn3D) {
    ERouterPath path(ERouterPath::kStraight);
    path.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    path.AddNode(VisVector_cl(30, 40, 100), 0.5f, 1);
    // The square root of 30² + 40² is 50; the climb of 100 does not count.
    EXPECT_FLOAT_EQ(path.GetNode(1).mDistance, 50.0f);
    const VisVector_cl p = path.GetPositionAt(25.0f);
    // The 25 is walked along the sloping line, which is about 111.8 long, so the point lies near x
    // 6.7 and z 22.4 and not halfway between the nodes.
    EXPECT_NEAR(p.GetLength(), 25.0f, 1e-3f);
    EXPECT_NEAR(p.z / p.x, 100.0f / 30.0f, 1e-4f) << "on the 3-D line";
    // The heading is that of the node ending the segment, not a blend of 0 and 0.5.
    EXPECT_FLOAT_EQ(path.GetDirectionAt(25.0f), 0.5f);
}

TEST(RouterPath, NodeAtDistanceAndSegmentStarts) {
    const ERouterPath path = Straight({{0, 0}, {10, 1}, {30, 1}, {60, 1}});
    struct Case {
        float d;
        int node;
    };
    // The answer is the node that ends the segment. A distance exactly on a node belongs to the
    // segment before it, so 10 gives node 1 and 10.5 gives node 2. Distances outside the path
    // clamp to the first or last segment, never to node 0.
    for (const Case& c : {Case{-5, 1}, Case{0, 1}, Case{5, 1}, Case{10, 1}, Case{10.5f, 2}, Case{59, 3},
                          Case{60, 3}, Case{100, 3}})
        EXPECT_EQ(path.FindNodeAtDistance(c.d), c.node) << c.d;
    EXPECT_EQ(path.GetNodeDistance(0), 0.0f);
    // This is where the segment ending at node 2 starts, hence node 1's distance of 10 and not 30.
    // An index past the end gives the whole length.
    EXPECT_EQ(path.GetNodeDistance(2), 10.0f);
    EXPECT_EQ(path.GetNodeDistance(9), 60.0f);
    EXPECT_EQ(ERouterPath().GetLength(), 0.0f);
    EXPECT_EQ(ERouterPath().GetPositionAt(3.0f), VisVector_cl(0, 0, 0));
}

TEST(RouterPath, ReverseGearTurnsTheCurveHeading) {
    ERouterPath path(ERouterPath::kCurved);
    path.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    path.AddCurve(VisVector_cl(100, 0, 0), Quad({0, 0, 0}, {50, 0, 0}, {100, 0, 0}), 1);
    path.AddCurve(VisVector_cl(200, 0, 0), Quad({100, 0, 0}, {150, 0, 0}, {200, 0, 0}), 2);
    EXPECT_NEAR(path.GetDirectionAt(50.0f), 0.0f, 1e-4f);
    // The curve itself still runs towards +x; gear 2 adds half a turn to the heading.
    EXPECT_NEAR(path.GetDirectionAt(150.0f), kPi, 1e-4f) << "segment 2 is driven in reverse";
    EXPECT_NEAR(path.GetNode(2).mHeading, kPi, 1e-4f);
    EXPECT_NEAR(path.GetPositionAt(150.0f).x, 150.0f, 0.5f);
    EXPECT_EQ(path.GetGearAt(150.0f), 2);
    // Unlike the node search, the gear query does not clamp to the last segment.
    EXPECT_EQ(path.GetGearAt(250.0f), 0) << "past the end";
}

TEST(RouterPath, LookAheadStopsAtAChangeOfDirection) {
    const ERouterPath path = Straight({{0, 0}, {10, 1}, {20, 1}, {30, 2}, {40, 2}});
    EXPECT_FLOAT_EQ(path.GetLookAheadDistance(5.0f, 30.0f), 11.0f) << "node 1's distance + 1";
    // The target 5 + 10 = 15 is still in gear 1, so nothing shortens it; from 45 the answer is cut
    // to the path's end at 40.
    EXPECT_FLOAT_EQ(path.GetLookAheadDistance(5.0f, 10.0f), 15.0f);
    EXPECT_FLOAT_EQ(path.GetLookAheadDistance(0.0f, 7.0f), 7.0f);
    EXPECT_FLOAT_EQ(path.GetLookAheadDistance(45.0f, 7.0f), 40.0f);
    const ERouterPath wide = Straight({{0, 0}, {10, 1}, {30, 2}}, ERouterPath::kStraightWide);
    // The wide type returns the plain sum 5 + 30, past both the gear change at 10 and the end at
    // 30.
    EXPECT_FLOAT_EQ(wide.GetLookAheadDistance(5.0f, 30.0f), 35.0f);
    EXPECT_EQ(wide.GetGearAt(5.0f), 1);
}

TEST(RouterPath, ReplaceWithCurveRefusesALongerRouteAndShiftsTheRest) {
    ERouterPath path(ERouterPath::kCurved);
    path.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    for (float x : {100.0f, 200.0f, 300.0f, 400.0f})
        path.AddCurve(VisVector_cl(x, 0, 0), Quad({x - 100, 0, 0}, {x - 50, 0, 0}, {x, 0, 0}), 1);
    // From node 0 to node 2 (200 long) by a detour 20 % longer.
    const ECurve detour = Quad({0, 0, 0}, {100, 120, 0}, {200, 0, 0});
    ASSERT_GT(detour.GetLength(), 230.0f);
    ASSERT_LT(detour.GetLength(), 260.0f);
    // Building the path may have set the flag, so it is cleared to show that even the refused call
    // sets it.
    path.SetChanged(false);
    EXPECT_FALSE(path.ReplaceWithCurve(0, 2, detour, 1, true));
    EXPECT_TRUE(path.IsChanged());
    EXPECT_EQ(path.GetNodeCount(), 5);

    const ECurve straight = Quad({0, 0, 0}, {100, 0, 0}, {200, 0, 0});
    ASSERT_TRUE(path.ReplaceWithCurve(0, 2, straight, 1, true));
    // Nodes 1 and 2 give way to one node at x 200, so five become four and the old nodes 3 and 4
    // move down one index. The curve count equals the node count, because curve i leads to node i
    // and entry 0 leads nowhere.
    ASSERT_EQ(path.GetNodeCount(), 4);
    ASSERT_EQ(path.GetCurveCount(), 4);
    EXPECT_EQ(path.GetNode(1).mPosition, VisVector_cl(200, 0, 0));
    EXPECT_NEAR(path.GetNode(3).mDistance, 400.0f, 0.5f);
    EXPECT_EQ(path.GetNode(3).mPosition, VisVector_cl(400, 0, 0));
    EXPECT_FALSE(path.ReplaceWithCurve(2, 9, straight, 1, false)) << "beyond the path";
}

TEST(RouterPath, TruncateAppendAndCompare) {
    ERouterPath a = Straight({{0, 0}, {10, 1}, {20, 1}});
    ERouterPath b = a;
    EXPECT_EQ(a.FindFirstDifference(b), -1);
    b.Truncate(2);
    EXPECT_EQ(b.GetNodeCount(), 2);
    // The two shared nodes are equal, so the first difference is the index where the shorter path
    // ends.
    EXPECT_EQ(a.FindFirstDifference(b), 2) << "the shorter count";
    // Copies from a's node 2 onwards, which restores exactly the node that was cut.
    b.Append(a, 2, false);
    EXPECT_EQ(a.FindFirstDifference(b), -1);
    b.Truncate(0);
    EXPECT_EQ(b.GetType(), ERouterPath::kNone);

    ERouterPath curved(ERouterPath::kCurved);
    curved.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    ERouterPath straight = Straight({{0, 0}, {10, 1}});
    straight.Append(curved, 0, false);
    EXPECT_EQ(straight.GetNodeCount(), 2) << "curves never join a straight path";

    ERouterPath more(ERouterPath::kCurved);
    more.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    more.AddCurve(VisVector_cl(100, 0, 0), Quad({0, 0, 0}, {50, 0, 0}, {100, 0, 0}), 1);
    curved.AddNode(VisVector_cl(-50, 0, 0), 0.0f, 1);
    curved.Append(more, 1, true);
    ASSERT_EQ(curved.GetNodeCount(), 3);
    // The appended curve began at x 0; its start is moved to the last node so that no gap is left.
    // The length is then 50 back to x -50 plus 150 on to x 100.
    EXPECT_EQ(curved.GetCurve(2).mPoints[0], VisVector_cl(-50, 0, 0)) << "joined from the last node";
    EXPECT_NEAR(curved.GetLength(), 200.0f, 0.5f);
}

TEST(RouterPath, SavedFormRoundTripsWithPackedValues) {
    ERouterPath path(ERouterPath::kCurved);
    path.AddNode(VisVector_cl(10.7f, -20.2f, 5), -3.14159f, 0);
    path.AddCurve(VisVector_cl(110, -20, 5), Quad({10, -20, 5}, {60, -20, 5}, {110, -20, 5}), 2);
    EMemoryArchive out;
    ASSERT_TRUE(path.SerializeTo(out));
    EMemoryArchive in(*out.GetStream());
    ERouterPath back;
    ASSERT_TRUE(back.SerializeFrom(in));
    EXPECT_EQ(back.GetType(), ERouterPath::kCurved);
    ASSERT_EQ(back.GetNodeCount(), 2);
    ASSERT_EQ(back.GetCurveCount(), 2);
    // The fraction is cut towards zero, as -20.2 shows: rounding down would give -21. The heading
    // is cut the same way, to hundredths.
    EXPECT_EQ(back.GetNode(0).mPosition, VisVector_cl(10, -20, 5)) << "whole units";
    EXPECT_FLOAT_EQ(back.GetNode(0).mHeading, -3.14f);
    EXPECT_EQ(back.GetNode(1).mGear, 2);
    EXPECT_FLOAT_EQ(back.GetNode(1).mDistance, path.GetNode(1).mDistance);
    EXPECT_EQ(back.GetCurve(1), path.GetCurve(1));

    EMemoryArchive range;
    // One node comes back, node 1: the range stops before its second index.
    ASSERT_TRUE(path.WriteRange(range, 1, 2));
    EMemoryArchive rangeIn(*range.GetStream());
    ERouterPath tail;
    ASSERT_TRUE(tail.SerializeFrom(rangeIn));
    ASSERT_EQ(tail.GetNodeCount(), 1);
    EXPECT_EQ(tail.GetNode(0).mPosition, VisVector_cl(110, -20, 5));
}

// A path read back saves the bytes it was read from, for every heading: cut again after a
// load, 2.11 read as 2.1099999 would save as 2.10, and a path would turn a hundredth with
// each load and save.
TEST(RouterPath, APathReadBackSavesTheBytesItWasReadFrom) {
    auto bytes = [](const EMemoryArchive& archive) {
        std::vector<uint8_t> out(archive.GetStream()->GetByteCount());
        archive.GetStream()->CopyBytes(out.data());
        return out;
    };
    int turned = 0, first = 0;
    // Covers hundredths across the signed 16-bit range, apart from -32768.
    for (int hundredths = -32767; hundredths <= 32767; ++hundredths) {
        ERouterPath path(ERouterPath::kStraight);
        path.AddNode(VisVector_cl(0, 0, 0), float(hundredths) / 100.0f, 0);
        EMemoryArchive out;
        ASSERT_TRUE(path.SerializeTo(out));
        EMemoryArchive in(*out.GetStream());
        ERouterPath back;
        ASSERT_TRUE(back.SerializeFrom(in));
        // Cutting may lose up to one hundredth; the rest of the tolerance is for float error.
        EXPECT_NEAR(back.GetNode(0).mHeading, float(hundredths) / 100.0f, 0.0101f);
        EMemoryArchive again;
        ASSERT_TRUE(back.SerializeTo(again));
        // The increment runs only on a mismatch, so first keeps the earliest heading that turned.
        if (bytes(again) != bytes(out) && turned++ == 0) first = hundredths;
        // Stops at the first failed check, or one fault could print tens of thousands of messages.
        if (HasFailure()) break;
    }
    EXPECT_EQ(turned, 0) << "headings that turned on a load and save, the first at " << first
                         << " hundredths";
}

TEST(RouterPath, MultiplayerFormsCarryNoDistances) {
    const ERouterPath path = Straight({{0, 0}, {10, 1}, {20, 1}});
    EMemoryArchive single;
    path.SerializeTo(single);
    // The single-player form must be written before this point: the session type set here changes
    // what the same path saves, and it stays in force for the read below.
    Game game;
    game.SetSessionType(3);
    EMemoryArchive multi;
    path.SerializeTo(multi);
    // Three nodes each leave out one 32-bit distance. Reading does not work the distances out
    // again, so they stay 0.
    EXPECT_EQ(single.GetBitCount() - multi.GetBitCount(), 3 * 32);
    EMemoryArchive in(*multi.GetStream());
    ERouterPath back;
    ASSERT_TRUE(back.SerializeFrom(in));
    EXPECT_EQ(back.GetNode(2).mDistance, 0.0f);
}

TEST(RouterPath, DamagedFormsFailWithoutCrashing) {
    ERouterPath curved(ERouterPath::kCurved);
    curved.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    curved.AddCurve(VisVector_cl(100, 0, 0), Quad({0, 0, 0}, {50, 0, 0}, {100, 0, 0}), 1);
    EMemoryArchive out;
    curved.SerializeTo(out);
    const int bits = out.GetBitCount();

    // Cut short at several places: every prefix fails.
    for (int keep : {0, 8, 24, bits / 2, bits - 8}) {
        EMemoryArchive cut;
        EMemoryArchive full(*out.GetStream());
        for (int i = 0; i < keep / 8; ++i) {
            unsigned char b = 0;
            full.Read(b);
            cut.Write(b);
        }
        EMemoryArchive in(*cut.GetStream());
        ERouterPath back;
        EXPECT_FALSE(back.SerializeFrom(in)) << keep;
    }

    EMemoryArchive negative;
    negative.Write(static_cast<unsigned char>(1));
    // The node count follows the type byte; a negative one must be refused and not used as a size.
    negative.Write(int16_t(-5));
    EMemoryArchive negativeIn(*negative.GetStream());
    ERouterPath back;
    EXPECT_FALSE(back.SerializeFrom(negativeIn));

    EMemoryArchive badCurve;
    badCurve.Write(static_cast<unsigned char>(4));
    // No nodes and one curve, so the reader goes straight to the curve's degree and the console
    // message can name index 0.
    badCurve.Write(int16_t(0));
    badCurve.Write(int16_t(1));
    badCurve.Write(char(9)); // no curve has degree 9
    EMemoryArchive badCurveIn(*badCurve.GetStream());
    EXPECT_FALSE(back.SerializeFrom(badCurveIn));
    EXPECT_EQ(LastLine(), "ERouterPath::SerializeFrom failed at curve 0");
}
