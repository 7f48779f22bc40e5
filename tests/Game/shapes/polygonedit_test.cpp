// The editor's polygon steps and their undo entries.

#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/undo.h"
#include "Game/shapes/polygonundo.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"

#include "../scene/scenefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct PolygoneditXYZ {
    float x, y, z;
};

// The recorder is a plain function pointer, so the log has to be static and is shared by the whole
// test program. SetUp and each PolygoneditFill empty it, which means a fill in the middle of a
// test also discards the steps logged before it.
struct StepLog {
    static std::vector<std::string> actions;
    static void Record(EPolygon*, const char* action) { actions.emplace_back(action); }
};
std::vector<std::string> StepLog::actions;

// The additions' own steps are not what the tests look at.
void PolygoneditFill(EPolygon& poly, std::initializer_list<PolygoneditXYZ> points, bool closed = true) {
    for (const PolygoneditXYZ& p : points) poly.AddPoint(p.x, p.y, p.z, false);
    // The flag is set after the points are in and decides whether the steps below treat
    // last-to-first as a segment too.
    poly.mClosed = closed;
    StepLog::actions.clear();
}

std::vector<PolygoneditXYZ> PolygoneditPoints(const EPolygon& poly) {
    std::vector<PolygoneditXYZ> out;
    for (auto* n = poly.mPointList.GetHead(); n; n = n->next)
        out.push_back({n->value->x, n->value->y, n->value->z});
    return out;
}

// A failed ASSERT leaves this helper but not the calling test. It still has to come before the
// loop, which indexes want by the size of got. With the default tolerance of 0 the coordinates
// must match exactly.
void PolygoneditExpectPoints(const EPolygon& poly, const std::vector<PolygoneditXYZ>& want,
                             float tolerance = 0.0f) {
    const auto got = PolygoneditPoints(poly);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tolerance) << i;
        EXPECT_NEAR(got[i].y, want[i].y, tolerance) << i;
        EXPECT_NEAR(got[i].z, want[i].z, tolerance) << i;
    }
}

class PolygonEdit : public ::testing::Test {
protected:
    void SetUp() override {
        StepLog::actions.clear();
        EPolygon::SetUndoRecorder(&StepLog::Record);
    }
    void TearDown() override {
        // The recorder, the editor flag and the undo list are static state that outlives a test,
        // so each is put back for the next one.
        EPolygon::SetUndoRecorder(nullptr);
        EScene::SetEditorRunning(false);
        EUndoDialog::Clear();
    }
};

TEST_F(PolygonEdit, SubdividingTheSquare) {
    EPolygon plain;
    PolygoneditFill(plain, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    const int changes = plain.GetChangeCount();
    plain.Subdivide(false);
    PolygoneditExpectPoints(
        plain,
        {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 5, 0}, {10, 10, 0}, {5, 10, 0}, {0, 10, 0}, {0, 5, 0}});
    // New points take the next identifiers in the order they went in.
    std::vector<int> ids;
    for (auto* n = plain.mPointList.GetHead(); n; n = n->next) ids.push_back(n->value->mPointID);
    // The four corners hold 0 to 3. Each midpoint goes in behind the start of its segment, so the
    // one on the closing segment, (0, 5), lands at the end with 7.
    EXPECT_EQ(ids, (std::vector<int>{0, 4, 1, 5, 2, 6, 3, 7}));
    EXPECT_EQ(plain.GetNextPointID(), 8);
    // Four points went in, but the step counts as a single change.
    EXPECT_EQ(plain.GetChangeCount(), changes + 1);
    EXPECT_EQ(StepLog::actions, std::vector<std::string>{"Subdivide"});

    // Smooth: each midpoint bends outwards, whichever way the outline runs.
    for (bool reversed : {false, true}) {
        EPolygon smooth;
        if (reversed)
            PolygoneditFill(smooth, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}});
        else
            PolygoneditFill(smooth, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
        smooth.Subdivide(true);
        ASSERT_EQ(smooth.GetPointCount(), 8);
        const EPolygonPoint* first = smooth.GetPoint(1);
        if (reversed) {
            // The plain midpoint of the first edge is (0, 5) here and (5, 0) in the other
            // direction. It moves out by 2.5, a quarter of the edge length of 10.
            EXPECT_NEAR(first->x, -2.5f, 1e-5f);
            EXPECT_NEAR(first->y, 5.0f, 1e-5f);
        } else {
            EXPECT_NEAR(first->x, 5.0f, 1e-5f);
            EXPECT_NEAR(first->y, -2.5f, 1e-5f);
        }
        EXPECT_EQ(first->z, 0.0f);
        // The corners keep the even places after the step, so the odd ones are the midpoints.
        for (int i = 1; i < 8; i += 2) {
            const EPolygonPoint* m = smooth.GetPoint(i);
            const bool outside = m->x < 0 || m->x > 10 || m->y < 0 || m->y > 10;
            EXPECT_TRUE(outside) << i << " at " << m->x << ", " << m->y;
        }
    }
}

TEST_F(PolygonEdit, SubdividingOpenAndTinyOutlines) {
    EPolygon line;
    PolygoneditFill(line, {{0, 0, 0}, {10, 20, 4}}, false);
    line.Subdivide(false);
    PolygoneditExpectPoints(line, {{0, 0, 0}, {5, 10, 2}, {10, 20, 4}});
    // A closed two-point outline has the way back as well.
    EPolygon pair;
    // Two segments over the same ground give the same midpoint twice, once on the way out and once
    // on the way back.
    PolygoneditFill(pair, {{0, 0, 0}, {10, 0, 0}});
    pair.Subdivide(false);
    PolygoneditExpectPoints(pair, {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {5, 0, 0}});
    // Coincident neighbours cannot bend a midpoint: it stays plain.
    EPolygon doubled;
    // Three points, closed, make three segments, one of them with no length. Normalising a zero
    // direction would give NaN, hence the check for finite values.
    PolygoneditFill(doubled, {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}});
    doubled.Subdivide(true);
    ASSERT_EQ(doubled.GetPointCount(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(std::isfinite(doubled.GetPoint(i)->x)) << i;
    StepLog::actions.clear();
    EPolygon one;
    PolygoneditFill(one, {{1, 1, 1}});
    // Read after the fill, so that changes made by adding the point do not count. A single point
    // has no segment to split, and the step must then leave the counter and the log alone.
    const int changes = one.GetChangeCount();
    one.Subdivide(true);
    EXPECT_EQ(one.GetPointCount(), 1);
    EXPECT_EQ(one.GetChangeCount(), changes);
    EXPECT_TRUE(StepLog::actions.empty());
}

TEST_F(PolygonEdit, OptimizeDropsPointsNearTheLineOfTheirNeighbours) {
    // The limit of 30 applies to the squared distance from a point to the segment between its
    // neighbours. An offset of 6 gives 36 and the point stays. Past the end of a segment, (25, 1)
    // is 5 and 1 away from (20, 0), so 25 + 1 = 26 and it goes, while (26, 0) gives 36 and stays.
    struct Case {
        std::vector<PolygoneditXYZ> in;
        bool closed;
        std::vector<PolygoneditXYZ> out;
    } cases[] = {
        {{{0, 0, 0}, {10, 1, 0}, {20, 0, 0}}, false, {{0, 0, 0}, {20, 0, 0}}},             // 1 < 30
        {{{0, 0, 0}, {10, 6, 0}, {20, 0, 0}}, false, {{0, 0, 0}, {10, 6, 0}, {20, 0, 0}}}, // 36
        // Beyond the segment's end the distance is to the end point.
        {{{0, 0, 0}, {25, 1, 0}, {20, 0, 0}}, false, {{0, 0, 0}, {20, 0, 0}}},
        {{{0, 0, 0}, {26, 0, 0}, {20, 0, 0}}, false, {{0, 0, 0}, {26, 0, 0}, {20, 0, 0}}},
        // A run of near-collinear points collapses onto the first.
        {{{0, 0, 0}, {5, 1, 0}, {10, 0, 0}, {15, 1, 0}, {20, 0, 0}}, false, {{0, 0, 0}, {20, 0, 0}}},
        // Closed: the last point is checked against the first; the first always stays.
        {{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {0, 50, 0}},
         true,
         {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}},
        {{{0, 1, 0}, {10, 0, 0}, {20, 0, 0}, {10, 10, 0}}, true, {{0, 1, 0}, {20, 0, 0}, {10, 10, 0}}},
    };
    for (const Case& c : cases) {
        EPolygon poly;
        for (const PolygoneditXYZ& p : c.in) poly.AddPoint(p.x, p.y, p.z, false);
        poly.mClosed = c.closed;
        poly.Optimize();
        SCOPED_TRACE(c.in.size());
        PolygoneditExpectPoints(poly, c.out);
    }
    StepLog::actions.clear();
    EPolygon two;
    // The two points are 1 unit apart, well inside the limit, yet an outline this small is left as
    // it is and no step is recorded.
    PolygoneditFill(two, {{0, 0, 0}, {0, 1, 0}});
    two.Optimize();
    EXPECT_EQ(two.GetPointCount(), 2);
    EXPECT_TRUE(StepLog::actions.empty());
}

TEST_F(PolygonEdit, RotateMoveAndFlatten) {
    EPolygon poly;
    PolygoneditFill(poly, {{10, 0, 1}, {0, 10, 2}, {-10, 0, 3}, {0, -10, 4}});
    poly.Rotate(90);
    // The centre of these points is the origin, so 90 degrees takes (10, 0) to (0, 10). Heights
    // travel with their points, and the tolerance covers the rounding of sine and cosine.
    PolygoneditExpectPoints(poly, {{0, 10, 1}, {-10, 0, 2}, {0, -10, 3}, {10, 0, 4}}, 1e-5f);
    EXPECT_NEAR(poly.GetBoundsMax().x, 10, 1e-5f);
    EXPECT_NEAR(poly.GetBoundsMin().y, -10, 1e-5f);

    // Rotation about the centre, not the origin.
    EPolygon off;
    PolygoneditFill(off, {{100, 0, 0}, {120, 0, 0}});
    off.Rotate(180);
    // The centre is (110, 0), so half a turn swaps the two ends.
    PolygoneditExpectPoints(off, {{120, 0, 0}, {100, 0, 0}}, 1e-4f);

    poly.Move(5, -5, 10);
    // Point 0 stood at (0, 10, 1) after the rotation, so the move puts it at (5, 5, 11). The
    // bounds shift by the same amounts: 10 + 5 = 15 in x, and 1 to 4 becomes 11 to 14 in z.
    EXPECT_NEAR(poly.GetPoint(0)->x, 5, 1e-5f);
    EXPECT_NEAR(poly.GetPoint(0)->z, 11, 1e-5f);
    EXPECT_NEAR(poly.GetBoundsMax().x, 15, 1e-5f);
    EXPECT_NEAR(poly.GetBoundsMin().z, 11, 1e-5f);
    EXPECT_NEAR(poly.GetBoundsMax().z, 14, 1e-5f);

    poly.MovePoint(poly.GetPoint(1), 0, 0, 100);
    // Point 1 had height 2, was moved up by 10 and then by 100.
    EXPECT_NEAR(poly.GetBoundsMax().z, 112, 1e-5f) << "bounds from all points again";
    const int changes = poly.GetChangeCount();
    poly.MovePoint(nullptr, 1, 1, 1);
    EXPECT_EQ(poly.GetChangeCount(), changes);

    poly.Flatten();
    VisVector_cl c;
    poly.GetCenter(c);
    // Once the points share one height, a centre read afterwards has to lie at it too, and both z
    // bounds meet there.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(poly.GetPoint(i)->z, c.z);
    EXPECT_FLOAT_EQ(poly.GetBoundsMin().z, c.z);
    EXPECT_FLOAT_EQ(poly.GetBoundsMax().z, c.z);
    // The one "Rotate" belongs to the second polygon, because filling that one emptied the log.
    // The call with a null point left no step.
    EXPECT_EQ(StepLog::actions, (std::vector<std::string>{"Rotate", "Move", "Move point", "Flatten"}));
}

TEST_F(PolygonEdit, RemovingPoints) {
    EPolygon poly;
    PolygoneditFill(poly, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}});
    // This point was never added to the polygon, so there is nothing to take out.
    EPolygonPoint stranger;
    int changes = poly.GetChangeCount();
    poly.RemovePoint(&stranger);
    EXPECT_EQ(poly.GetPointCount(), 3);
    EXPECT_EQ(poly.GetChangeCount(), changes + 1) << "raised even so";
    EXPECT_TRUE(StepLog::actions.empty());
    // Within 20 units (squared distance below 400), the nearest point only.
    poly.RemovePointNear(100, 19.9f, 0);
    EXPECT_EQ(poly.GetPointCount(), 2);
    EXPECT_EQ(poly.GetPoint(1)->y, 100);
    poly.RemovePointNear(VisVector_cl(100, 80, 0));
    EXPECT_EQ(poly.GetPointCount(), 2) << "exactly 20 units away stays";
    changes = poly.GetChangeCount();
    poly.RemovePoint(poly.GetPoint(0));
    EXPECT_EQ(poly.GetPointCount(), 1);
    EXPECT_EQ(poly.GetChangeCount(), changes + 1);
    // The two entries come from the hit at 19.9 and the removal of point 0. Neither the unknown
    // point nor the miss at 20 units left a step.
    EXPECT_EQ(StepLog::actions, (std::vector<std::string>{"Remove point", "Remove point"}));
}

TEST_F(PolygonEdit, ToGroundFollowsTheFirstHitAndLeavesPointsOverNothing) {
    // Far from whatever other tests left in the engine's world: one box under the first point.
    Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
    VisBaseEntity_cl* box = Vision::Game.CreateEntity("VisBaseEntity_cl", VisVector_cl(500000, 0, 20));
    ASSERT_NE(box, nullptr);
    // The box reaches 5 units around the entity at height 20, so its top is at 25 and an offset of
    // 1 puts the first point at 26. The second point is 100 units along x, clear of the box, and
    // keeps its 60.
    const VisBoundingBox_cl bounds({-5, -5, -5}, {5, 5, 5});
    box->SetCustomTraceBBox(&bounds);
    EPolygon poly;
    PolygoneditFill(poly, {{500000, 0, 50}, {500100, 0, 60}});
    poly.ToGround(1.0f);
    // The hit comes from a 64000-unit line: single precision leaves a few thousandths.
    PolygoneditExpectPoints(poly, {{500000, 0, 26}, {500100, 0, 60}}, 0.01f);
    EXPECT_NEAR(poly.GetBoundsMin().z, 26, 0.01f);
    EXPECT_EQ(poly.GetBoundsMax().z, 60.0f);
    // ToGround records its step under the same name as ToFloor.
    EXPECT_EQ(StepLog::actions, std::vector<std::string>{"To Floor"});
    // The entity lives in the engine's world, not in the fixture, and would otherwise be there for
    // later traces.
    box->Remove();
}

TEST_F(PolygonEdit, ToFloorTakesTheGridsFloorAndOnlyWidensTheBounds) {
    scenetest::ScopedScene scene;
    EPolygon poly;
    PolygoneditFill(poly, {{100, 100, 50}, {300, 100, 60}});
    // The expected height is asked of the grid from high above the same x and y, so the test does
    // not depend on the floor's actual value.
    const float floor = scene->GetGrid().GetFloorHeight(VisVector_cl(100, 100, 32000));
    poly.ToFloor(1.0f);
    EXPECT_EQ(poly.GetPoint(0)->z, floor + 1.0f);
    EXPECT_EQ(poly.GetPoint(1)->z, scene->GetGrid().GetFloorHeight(VisVector_cl(300, 100, 32000)) + 1.0f);
    // The lower bound moves only if the new height lies below the old minimum of 50.
    EXPECT_EQ(poly.GetBoundsMin().z, std::min(50.0f, floor + 1.0f));
    EXPECT_EQ(poly.GetBoundsMax().z, 60.0f) << "the old top stays";
    EXPECT_EQ(StepLog::actions, std::vector<std::string>{"To Floor"});
}

TEST_F(PolygonEdit, UndoAndRedoSwapTheWholeState) {
    // Without a recorder, and with the editor running, steps become entries in EUndoDialog, which
    // is what this test needs.
    EPolygon::SetUndoRecorder(nullptr);
    EScene::SetEditorRunning(true);
    EUndoDialog::Clear();
    EPolygon poly;
    PolygoneditFill(poly, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    // A selected corner shows whether flags travel with the points. It is at index 2 now and at
    // index 4 once two midpoints have gone in before it.
    poly.GetPoint(2)->mSelected = true;
    EUndoDialog::Clear(); // the additions recorded steps of their own
    const auto before = PolygoneditPoints(poly);
    const VisVector_cl minBefore = poly.GetBoundsMin(), maxBefore = poly.GetBoundsMax();

    poly.Subdivide(true);
    ASSERT_EQ(EUndoDialog::GetCount(), 1);
    auto* entry = dynamic_cast<EPolygonUndoEntry*>(EUndoDialog::GetEntry(0));
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->GetDescription().GetText(), "Edit Polygon: Subdivide");
    // The size is 20 per stored point plus 96. The entry holds the four points from before the
    // step, 176 in total, and after the undo the eight from after it, 256.
    EXPECT_EQ(entry->GetSize(), 20 * 4 + 96);
    const auto after = PolygoneditPoints(poly);
    // The smooth midpoints reach below 0, so this differs from minBefore and the bounds checks can
    // tell the two states apart.
    const VisVector_cl minAfter = poly.GetBoundsMin();

    ASSERT_TRUE(EUndoDialog::Undo());
    PolygoneditExpectPoints(poly, before);
    EXPECT_TRUE(poly.GetPoint(2)->mSelected);
    EXPECT_EQ(poly.GetPoint(3)->mPointID, 3);
    EXPECT_TRUE(poly.GetBoundsMin() == minBefore);
    EXPECT_TRUE(poly.GetBoundsMax() == maxBefore);
    EXPECT_EQ(poly.GetNextPointID(), 8) << "the identifier counter is not rolled back";
    EXPECT_EQ(entry->GetSize(), 20 * 8 + 96) << "it now keeps the state after the step";

    ASSERT_TRUE(EUndoDialog::Redo());
    PolygoneditExpectPoints(poly, after);
    EXPECT_EQ(poly.GetPoint(1)->mPointID, 4);
    EXPECT_TRUE(poly.GetBoundsMin() == minAfter);
    EXPECT_FALSE(poly.GetPoint(1)->mSelected);
    EXPECT_TRUE(poly.GetPoint(4)->mSelected);

    // Work polygons that record nothing, and the editor gone.
    poly.mRecordUndo = false;
    poly.Flatten();
    poly.mRecordUndo = true;
    EScene::SetEditorRunning(false);
    poly.Flatten();
    EXPECT_EQ(EUndoDialog::GetCount(), 1);
}

TEST_F(PolygonEdit, EntrySizesAndDescriptions) {
    EPolygon ten;
    for (int i = 0; i < 10; ++i) ten.AddPoint(float(i), 0, 0, false);
    EPolygonUndoEntry entry(&ten, "Subdivide");
    // Ten points: 10 * 20 + 96.
    EXPECT_EQ(entry.GetSize(), 296);
    EXPECT_STREQ(entry.GetDescription().GetText(), "Edit Polygon: Subdivide");
    // With no action name the description is the bare title, without the colon.
    EPolygonUndoEntry unnamed(&ten, nullptr);
    EXPECT_STREQ(unnamed.GetDescription().GetText(), "Edit Polygon");
}

TEST_F(PolygonEdit, AnEntryOfADeletedPolygonDoesNothing) {
    EPolygon::SetUndoRecorder(nullptr);
    EScene::SetEditorRunning(true);
    EUndoDialog::Clear();
    // Allocated on the heap so that the polygon can go while its entries are still in the list.
    auto* poly = new EPolygon;
    PolygoneditFill(*poly, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    poly->Move(1, 1, 1);
    // The additions may have left entries as well, so the one for the move is taken from the end.
    auto* entry = dynamic_cast<EPolygonUndoEntry*>(EUndoDialog::GetEntry(EUndoDialog::GetCount() - 1));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetEditedPolygon(), poly);
    delete poly; // with its actor, say
    EXPECT_EQ(entry->GetEditedPolygon(), nullptr);
    // Both loops run until the list reports nothing more to do, so the entries are applied in both
    // directions with their polygon gone. None of them may touch the freed memory.
    while (EUndoDialog::Undo()) {}
    while (EUndoDialog::Redo()) {}
}

} // namespace
