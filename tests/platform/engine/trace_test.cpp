/*
 * Checks line traces against entity boxes, triangle meshes and static geometry. The TraceTest
 * cases run once with the spatial index and once without, so both search paths must give the same
 * answers. A case places objects in the game, calls TraceLine on the toolkit, then reads the
 * nearest hit from the info it passed in and the full list from the toolkit's table, which
 * describes the latest trace. Two plain tests stand beside them: one compares an indexed and an
 * unindexed toolkit on a scattered scene, the other exercises a mesh alone.
 */
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

class TraceTest : public testing::TestWithParam<bool> {
protected:
    // CreateEntity finds the class by its name, so the type is registered before a case creates an
    // entity. The test parameter decides whether this run uses the index.
    void SetUp() override {
        Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
        toolkit.SetUseSpatialIndex(GetParam());
    }
    // A 2 x 2 x 2 box entity (custom trace box) centred at pos.
    VisBaseEntity_cl* Box(const VisVector_cl& pos, float half = 1.0f) {
        VisBaseEntity_cl* e = game.CreateEntity("VisBaseEntity_cl", pos);
        // half is half an edge: with the default of 1, a box at x = 10 has its near face at x = 9.
        const VisBoundingBox_cl b({-half, -half, -half}, {half, half, half});
        e->SetCustomTraceBBox(&b);
        return e;
    }
    VisGame_cl game;
    // Holds a pointer to game, so it must stay declared after it: members are built in this order
    // and destroyed in reverse.
    VisCollisionToolkit_cl toolkit{&game};
};

TEST_P(TraceTest, HitReturnsFalseAndReportsTheNearestSurface) {
    VisBaseEntity_cl* near = Box({10, 0, 0});
    VisBaseEntity_cl* far = Box({20, 0, 0});
    VisTraceLineInfo_t info;
    // The result means "the line is free", so a hit gives false. The first mask selects entities,
    // the second static geometry; with all bits set neither is filtered out. The null is the
    // ignore list.
    EXPECT_FALSE(toolkit.TraceLine({0, 0, 0}, {30, 0, 0}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
    EXPECT_TRUE(info.detected);
    EXPECT_EQ(info.colliderEntity, near);
    EXPECT_EQ(info.hitType, VIS_TRACETYPE_ENTITYBOX);
    EXPECT_NEAR(info.distance, 9.0f, 1e-4f);
    EXPECT_TRUE(info.touchPoint.IsEqual({9, 0, 0}, 1e-4f));
    EXPECT_TRUE(info.normal.IsEqual({-1, 0, 0}, 1e-5f));
    // The table keeps every hit along the line, not just the one copied to info, nearest first:
    // the faces at x = 9 and x = 19.
    const auto& table = toolkit.GetTraceInfoTable();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].colliderEntity, near);
    EXPECT_EQ(table[1].colliderEntity, far);
    EXPECT_NEAR(table[1].distance, 19.0f, 1e-4f);
}

TEST_P(TraceTest, MissesReturnTrueWithAnEmptyTable) {
    Box({10, 0, 0});
    struct Case {
        VisVector_cl a, b;
    };
    // The box spans 9 to 11 in x and -1 to 1 in y and z, so the second line ends 0.5 before it and
    // the third starts 1 behind it.
    const Case cases[] = {
        {{0, 5, 0}, {30, 5, 0}},   // beside
        {{0, 0, 0}, {8.5f, 0, 0}}, // stops short
        {{12, 0, 0}, {30, 0, 0}},  // starts beyond
        {{0, 0, 2}, {30, 0, 2}},   // above
    };
    for (const Case& c : cases) {
        VisTraceLineInfo_t info;
        // Set beforehand so that the check below proves a miss clears the flag rather than leaving
        // it untouched.
        info.detected = true;
        EXPECT_TRUE(toolkit.TraceLine(c.a, c.b, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
        EXPECT_FALSE(info.detected);
        EXPECT_TRUE(toolkit.GetTraceInfoTable().empty());
    }
}

// The box reaches from -5 to 5, so the line starts within it and crosses no entry face. The touch
// point is then exactly the start, and the normal is the reversed line direction.
TEST_P(TraceTest, StartInsideHitsAtDistanceZero) {
    VisBaseEntity_cl* e = Box({0, 0, 0}, 5.0f);
    VisTraceLineInfo_t info;
    EXPECT_FALSE(toolkit.TraceLine({1, 1, 1}, {100, 1, 1}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
    EXPECT_EQ(info.colliderEntity, e);
    EXPECT_EQ(info.distance, 0.0f);
    EXPECT_TRUE(info.touchPoint.IsEqual({1, 1, 1}, 0));
    EXPECT_TRUE(info.normal.IsEqual({-1, 0, 0}, 1e-6f)) << "faces back along the line";
}

TEST_P(TraceTest, IgnoredEntitiesAndMasksAreSkipped) {
    VisBaseEntity_cl* a = Box({10, 0, 0});
    VisBaseEntity_cl* b = Box({20, 0, 0});
    // The ignore list carries no count; the closing nullptr ends it.
    const VisBaseEntity_cl* ignoreA[] = {a, nullptr};
    VisTraceLineInfo_t info;
    EXPECT_FALSE(toolkit.TraceLine({0, 0, 0}, {30, 0, 0}, 0xFFFFFFFFu, 0xFFFFFFFFu, ignoreA, &info));
    EXPECT_EQ(info.colliderEntity, b);
    const VisBaseEntity_cl* ignoreBoth[] = {b, a, nullptr};
    EXPECT_TRUE(toolkit.TraceLine({0, 0, 0}, {30, 0, 0}, 0xFFFFFFFFu, 0xFFFFFFFFu, ignoreBoth, &info));

    // An entity is considered when its bitmask shares a bit with the entity mask: 1 & 2 is 0 and
    // skips b, 2 & 2 finds it. Switching a off leaves b alone to decide these results.
    b->SetCollisionBitmask(2);
    a->SetTraceAccuracy(VIS_TRACEACC_NOCOLLISION);
    EXPECT_TRUE(toolkit.TraceLine({0, 0, 0}, {30, 0, 0}, 1u, 0xFFFFFFFFu, nullptr, &info));
    EXPECT_FALSE(toolkit.TraceLine({0, 0, 0}, {30, 0, 0}, 2u, 0xFFFFFFFFu, nullptr, &info));
    EXPECT_EQ(info.colliderEntity, b);
    EXPECT_TRUE(toolkit.TraceLine({0, 0, 0}, {30, 0, 0}, 0u, 0xFFFFFFFFu, nullptr, &info))
        << "mask 0: no entities";
}

TEST_P(TraceTest, FollowsMovesTurnsScalesAndRemoval) {
    VisBaseEntity_cl* e = game.CreateEntity("VisBaseEntity_cl", {0, 0, 0});
    // A long thin box along x: 10 long, 1 wide.
    e->SetLocalBoundingBox(VisBoundingBox_cl({-5, -0.5f, -0.5f}, {5, 0.5f, 0.5f}));
    VisTraceLineInfo_t info;
    EXPECT_FALSE(toolkit.TraceLine({3, -10, 0}, {3, 10, 0}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
    e->SetOrientation({90, 0, 0}); // now along y
    EXPECT_TRUE(toolkit.TraceLine({3, -10, 0}, {3, 10, 0}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
    EXPECT_FALSE(toolkit.TraceLine({-10, 3, 0}, {10, 3, 0}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
    // Turned, the box covers -0.5 to 0.5 in x, which is 9.5 from the start at -10. Scaling by 2
    // below moves that face to -1, hence 9.0.
    EXPECT_NEAR(info.distance, 9.5f, 1e-4f);
    EXPECT_TRUE(info.normal.IsEqual({-1, 0, 0}, 1e-5f));
    e->SetScaling(2.0f);
    EXPECT_FALSE(toolkit.TraceLine({-10, 3, 0}, {10, 3, 0}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
    EXPECT_NEAR(info.distance, 9.0f, 1e-4f);
    e->UpdateEntityChangedStatus();
    e->SetPosition(5000, 5000, 0);
    EXPECT_TRUE(toolkit.TraceLine({-10, 3, 0}, {10, 3, 0}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
    EXPECT_FALSE(
        toolkit.TraceLine({4990, 5003, 0}, {5010, 5003, 0}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
    // The same line that just hit must now be free, so removal has to reach the trace data too.
    // The pointer e is not used after this.
    game.RemoveEntity(e);
    EXPECT_TRUE(
        toolkit.TraceLine({4990, 5003, 0}, {5010, 5003, 0}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
}

TEST_P(TraceTest, PolygonAccuracyUsesTheTriangles) {
    auto mesh = std::make_shared<VisTraceMesh_cl>();
    // One triangle in the plane x = 0 covering y, z in the lower left half of [0, 10]^2.
    mesh->AddTriangle({0, 0, 0}, {0, 10, 0}, {0, 0, 10});
    mesh->Finish();
    VisBaseEntity_cl* e = game.CreateEntity("VisBaseEntity_cl", {100, 0, 0});
    e->SetTraceMesh(mesh);
    VisTraceLineInfo_t info;
    // Through the empty half of the triangle's box: a box trace hits, a polygon trace does not.
    EXPECT_FALSE(toolkit.TraceLine({90, 8, 8}, {110, 8, 8}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
    e->SetTraceAccuracy(VIS_TRACEACC_POLYGONS);
    // The slanted edge is y + z = 10. The point (8, 8) sums to 16 and lies outside the triangle
    // though inside its box; (2, 2) sums to 4 and is inside.
    EXPECT_TRUE(toolkit.TraceLine({90, 8, 8}, {110, 8, 8}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
    EXPECT_FALSE(toolkit.TraceLine({90, 2, 2}, {110, 2, 2}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
    EXPECT_EQ(info.hitType, VIS_TRACETYPE_ENTITYPOLY);
    EXPECT_EQ(info.hitTriangleIndex, 0);
    EXPECT_NEAR(info.distance, 10.0f, 1e-4f);
    // The corners wind towards +x, as (0, 10, 0) x (0, 0, 10) = (100, 0, 0). Getting -x here shows
    // that the normal is turned towards the line's start and does not follow the winding.
    EXPECT_TRUE(info.normal.IsEqual({-1, 0, 0}, 1e-5f));
    // From the other side the normal faces the other way.
    EXPECT_FALSE(toolkit.TraceLine({110, 2, 2}, {90, 2, 2}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
    EXPECT_TRUE(info.normal.IsEqual({1, 0, 0}, 1e-5f));
}

TEST_P(TraceTest, StaticGeometryByTraceFlags) {
    // A ground square of 200 x 200 at z = 10 made of two triangles.
    auto ground = std::make_shared<VisTraceMesh_cl>();
    ground->AddTriangle({-100, -100, 0}, {100, -100, 0}, {100, 100, 0});
    ground->AddTriangle({-100, -100, 0}, {100, 100, 0}, {-100, 100, 0});
    // The mesh lies at z = 0 and the offset lifts it to 10. The last argument holds the flag bits
    // tested against the second trace mask: 4 & 3 is 0, so the filtered trace below passes
    // through.
    const int id = toolkit.AddStaticGeometry(ground, VisMatrix3x3_cl(), {0, 0, 10}, 4u);
    VisTraceLineInfo_t info;
    EXPECT_FALSE(toolkit.TraceLine({5, 5, 100}, {5, 5, -100}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
    EXPECT_EQ(info.hitType, VIS_TRACETYPE_STATICGEOMETRY);
    EXPECT_EQ(info.staticGeometryId, id);
    EXPECT_EQ(info.colliderEntity, nullptr);
    EXPECT_NEAR(info.touchPoint.z, 10.0f, 1e-4f);
    EXPECT_TRUE(info.normal.IsEqual({0, 0, 1}, 1e-5f));
    EXPECT_TRUE(toolkit.TraceLine({5, 5, 100}, {5, 5, -100}, 0xFFFFFFFFu, 3u, nullptr, &info)) << "filter";
    // An entity above the ground comes first.
    VisBaseEntity_cl* e = Box({5, 5, 50});
    EXPECT_FALSE(toolkit.TraceLine({5, 5, 100}, {5, 5, -100}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
    EXPECT_EQ(info.colliderEntity, e);
    // The line at (5, 5) runs through the diagonal shared by both triangles, yet the ground adds
    // one entry, not two: one for the box, one for the ground.
    ASSERT_EQ(toolkit.GetTraceInfoTable().size(), 2u);
    EXPECT_EQ(toolkit.GetTraceInfoTable()[1].staticGeometryId, id);
    EXPECT_TRUE(toolkit.RemoveStaticGeometry(id));
    // The id is gone after the first removal, so a second one reports false.
    EXPECT_FALSE(toolkit.RemoveStaticGeometry(id));
}

INSTANTIATE_TEST_SUITE_P(IndexOnAndOff, TraceTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Index" : "NoIndex"; });

TEST(TraceIndex, AgreesWithTheFullScanOnAScatteredScene) {
    Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
    VisGame_cl game;
    // A deterministic scatter of boxes over 20000 x 20000, some large.
    unsigned s = 12345;
    auto next = [&s] {
        // A linear congruential generator with a fixed seed. Its low bits repeat quickly, so they
        // are shifted out; the result lies between -10000 and 9999.
        s = s * 1103515245u + 12345u;
        return float((s >> 8) % 20000u) - 10000.0f;
    };
    for (int i = 0; i < 400; ++i) {
        VisBaseEntity_cl* e = game.CreateEntity("VisBaseEntity_cl", {next(), next(), 0});
        // Every fiftieth box is 8000 wide, the others 60 to 300, so the scene mixes very large
        // boxes with small ones.
        const float h = (i % 50 == 0) ? 4000.0f : 30.0f + float(i % 7) * 20.0f;
        const VisBoundingBox_cl b({-h, -h, -50}, {h, h, 50});
        e->SetCustomTraceBBox(&b);
        e->SetOrientation({float(i * 37 % 360), 0, 0});
    }
    // Both toolkits read the same game but fill their own tables, so the results of one ray can be
    // compared side by side.
    VisCollisionToolkit_cl indexed(&game), full(&game);
    full.SetUseSpatialIndex(false);
    for (int r = 0; r < 200; ++r) {
        const VisVector_cl a(next(), next(), 0), b(next(), next(), float(r % 3) * 10.0f);
        VisTraceLineInfo_t i1, i2;
        const bool free1 = indexed.TraceLine(a, b, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &i1);
        const bool free2 = full.TraceLine(a, b, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &i2);
        ASSERT_EQ(free1, free2) << "ray " << r;
        ASSERT_EQ(indexed.GetTraceInfoTable().size(), full.GetTraceInfoTable().size()) << "ray " << r;
        // Collider and distance are compared only after a hit; a free line has neither.
        if (!free1) {
            EXPECT_EQ(i1.colliderEntity, i2.colliderEntity);
            EXPECT_FLOAT_EQ(i1.distance, i2.distance);
        }
    }
}

// With the index on, a change that did not reach it would leave the box filed under its old place.
// Each step therefore probes a spot whose answer depends on the latest change.
TEST_P(TraceTest, EveryKindOfMoveReachesTheIndex) {
    // A box 3000 long along x: it spans several index cells.
    VisBaseEntity_cl* e = game.CreateEntity("VisBaseEntity_cl", {0, 0, 0});
    const VisBoundingBox_cl b({-1500, -10, -10}, {1500, 10, 10});
    e->SetCustomTraceBBox(&b);
    // Traces a short line across the y axis at height y, and counts only a hit on e.
    auto hitsAt = [&](float y) {
        VisTraceLineInfo_t info;
        return !toolkit.TraceLine({-20, y, 0}, {20, y, 0}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info) &&
               info.colliderEntity == e;
    };
    EXPECT_TRUE(hitsAt(0));
    EXPECT_FALSE(hitsAt(1400));
    e->SetOrientation({90, 0, 0}); // now along y
    EXPECT_TRUE(hitsAt(1400));
    EXPECT_FALSE(hitsAt(2800));
    e->SetScaling(2.0f);
    EXPECT_TRUE(hitsAt(2800));
    // Takes back the turn but keeps the scale: the box lies along x again and reaches just 20 in
    // y, so 2800 is free until the move below.
    e->SetRotationMatrix(VisMatrix3x3_cl());
    EXPECT_FALSE(hitsAt(2800));
    e->SetPosition(0, 2800, 0);
    EXPECT_TRUE(hitsAt(2800));
}

TEST_P(TraceTest, HugeAndBrokenRaysStayCheapAndSafe) {
    VisBaseEntity_cl* e = Box({300, 300, 0});
    Box({-2000, 5000, 0});
    VisTraceLineInfo_t info;
    EXPECT_FALSE(
        toolkit.TraceLine({-1e9f, 300, 0}, {1e9f, 300, 0}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
    EXPECT_EQ(info.colliderEntity, e);
    // Neighbouring floats near 1e9 are 64 apart, so a touch point computed from that start cannot
    // be expected to be closer.
    EXPECT_NEAR(info.touchPoint.x, 299.0f, 64.0f) << "float precision at 1e9";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Lines with a NaN or infinite coordinate count as free. They must also clear what the earlier
    // hit left in info and the table.
    EXPECT_TRUE(toolkit.TraceLine({nan, 0, 0}, {300, 300, 0}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, &info));
    EXPECT_TRUE(toolkit.TraceLine({300, 0, 0}, {300, std::numeric_limits<float>::infinity(), 0}, 0xFFFFFFFFu,
                                  0xFFFFFFFFu, nullptr, &info));
    EXPECT_FALSE(info.detected);
    EXPECT_TRUE(toolkit.GetTraceInfoTable().empty());
}

TEST(TraceMesh, BrokenIndicesAreDropped) {
    VisTraceMesh_cl m;
    m.m_vertices = {{0, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    // The second triangle names vertex 99 of a list of three. The arrays are filled directly here,
    // so Finish is the step that drops it, leaving one triangle.
    m.m_indices = {0, 1, 2, 0, 1, 99};
    m.Finish();
    EXPECT_EQ(m.GetTriangleCount(), 1);
    float t;
    VisVector_cl n;
    int tri;
    EXPECT_TRUE(m.IntersectSegment({-5, 1, 1}, {5, 1, 1}, t, n, tri));
    // t is the fraction of the segment, not a distance: from x = -5 to 5 the plane x = 0 lies
    // halfway.
    EXPECT_NEAR(t, 0.5f, 1e-6f);
}

} // namespace
