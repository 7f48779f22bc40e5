#include "re_dodeziz/enginehelpers.h"

#include "platform/engine/vcollision.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The physics scene stand-in: a plane at z = 2 m (100 units) that only the physics ray sees.
int g_physicsCalls = 0;
VisVector_cl g_lastPhysicsStart;
bool PlaneAtTwoMetres(const VisVector_cl& s, const VisVector_cl& e, int32_t, VisVector_cl& p, VisVector_cl& n,
                      float& d) {
    ++g_physicsCalls;
    g_lastPhysicsStart = s;
    // Both ends on one side of the plane make the product positive: a miss. Otherwise t is the
    // share of the ray before the plane. From z = 20 to -20, t = 18 / 40 = 0.45, so the hit lies
    // 18 m along, which TraceRay hands to its caller as 900 units.
    if ((s.z - 2.0f) * (e.z - 2.0f) > 0.0f) return false;
    const float t = (s.z - 2.0f) / (s.z - e.z);
    p = s + (e - s) * t;
    n = VisVector_cl(0, 0, 1);
    d = (e - s).GetLength() * t;
    return true;
}

class EngineHelpersTest : public testing::Test {
protected:
    void SetUp() override {
        // CreateEntity finds a class by its name, so the base entity's type has to be registered
        // before Box can make one.
        Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
        g_physicsCalls = 0;
        SetPhysicsRaycast(nullptr);
    }
    void TearDown() override {
        SetPhysicsRaycast(nullptr);
        Vision::CollisionToolkit.RemoveAllStaticGeometry();
        Vision::Game.RemoveAllEntities();
        Vision::Game.ClearDebugQueue();
    }
    // Static ground: a square of 20000 x 20000 at height z.
    void AddGround(float z) {
        // Two triangles sharing a diagonal make up the square; the mesh itself lies at z = 0 and
        // is moved to the height when added.
        auto m = std::make_shared<VisTraceMesh_cl>();
        m->AddTriangle({-10000, -10000, 0}, {10000, -10000, 0}, {10000, 10000, 0});
        m->AddTriangle({-10000, -10000, 0}, {10000, 10000, 0}, {-10000, 10000, 0});
        Vision::CollisionToolkit.AddStaticGeometry(m, VisMatrix3x3_cl(), {0, 0, z});
    }
    // An entity with a trace box reaching 10 units each way from pos. Its faces give the expected
    // hits: a box at x = 100 is met at x = 90.
    VisBaseEntity_cl* Box(const VisVector_cl& pos) {
        VisBaseEntity_cl* e = Vision::Game.CreateEntity("VisBaseEntity_cl", pos);
        const VisBoundingBox_cl b({-10, -10, -10}, {10, 10, 10});
        e->SetCustomTraceBBox(&b);
        return e;
    }
};

TEST_F(EngineHelpersTest, TraceRayReportsTrueOnAHit) {
    VisBaseEntity_cl* e = Box({100, 0, 0});
    TraceHitRecord hit;
    float distance = -1;
    EXPECT_TRUE(TraceRay({0, 0, 0}, {200, 0, 0}, TRACE_ENGINE, hit, &distance));
    EXPECT_EQ(hit.object, e);
    EXPECT_EQ(hit.hit, 1.0f);
    EXPECT_FLOAT_EQ(distance, 90.0f);
    EXPECT_TRUE(hit.point.IsEqual({90, 0, 0}, 1e-4f));
    EXPECT_EQ(hit.point.w, 1.0f);
    EXPECT_FALSE(TraceRay({0, 50, 0}, {200, 50, 0}, TRACE_ENGINE, hit));
    EXPECT_FALSE(TraceRay({0, 0, 0}, {200, 0, 0}, TRACE_ENGINE, hit, nullptr, e)) << "ignored";
    EXPECT_FALSE(TraceRay({0, 0, 0}, {200, 0, 0}, TRACE_PHYSICS, hit)) << "engine geometry is not traced";
    // This overload takes its options by pointer. An entity filter of 0 leaves the box out and -1
    // lets it be hit.
    const int32_t flags = TRACE_ENGINE, noEntities = 0, all = -1;
    EXPECT_FALSE(TraceRay({0, 0, 0}, {200, 0, 0}, &flags, nullptr, &noEntities, nullptr));
    EXPECT_TRUE(TraceRay({0, 0, 0}, {200, 0, 0}, &flags, nullptr, &all, nullptr)) << "no record needed";
}

TEST_F(EngineHelpersTest, PhysicsRaysGoInMetresAndComeBackInUnits) {
    SetPhysicsRaycast(&PlaneAtTwoMetres);
    TraceHitRecord hit;
    EXPECT_TRUE(TraceRay({500, 0, 1000}, {500, 0, -1000}, TRACE_PHYSICS, hit));
    EXPECT_TRUE(g_lastPhysicsStart.IsEqual({10, 0, 20}, 1e-5f));
    EXPECT_TRUE(hit.point.IsEqual({500, 0, 100}, 1e-3f));
    EXPECT_NEAR(hit.distance, 900.0f, 1e-2f);
    EXPECT_EQ(hit.object, nullptr);
    // With both sources the nearer hit wins.
    VisBaseEntity_cl* e = Box({500, 0, 300});
    VisVector_cl point;
    float distance;
    VisBaseEntity_cl* object = nullptr;
    // The box top at 310 is 690 units from the start, the physics plane at 100 is 900 away.
    EXPECT_TRUE(
        TraceRay({500, 0, 1000}, {500, 0, -1000}, TRACE_ENGINE | TRACE_PHYSICS, point, distance, object));
    EXPECT_EQ(object, e);
    EXPECT_NEAR(point.z, 310.0f, 1e-3f);
    // Now the ray starts at 250, under the box's lower face at 290, and only the plane is in its
    // way. object still holds the box from before, so the null result shows that a physics hit
    // clears it.
    EXPECT_TRUE(
        TraceRay({500, 0, 250}, {500, 0, -1000}, TRACE_ENGINE | TRACE_PHYSICS, point, distance, object));
    EXPECT_EQ(object, nullptr) << "below the box the physics plane is nearer";
    EXPECT_NEAR(point.z, 100.0f, 1e-3f);
}

// The physics scene's cast through the bodies of what moves about: a plane at 1 m.
bool PlaneAtOneMetre(const VisVector_cl& s, const VisVector_cl& e, int32_t, VisVector_cl& p, VisVector_cl& n,
                     float& d) {
    if ((s.z - 1.0f) * (e.z - 1.0f) > 0.0f) return false;
    const float t = (s.z - 1.0f) / (s.z - e.z);
    p = s + (e - s) * t;
    n = VisVector_cl(0, 0, 1);
    d = (e - s).GetLength() * t;
    return true;
}

// A ray for the ground takes the ground cast installed beside the plain one; a plain cast
// installed afterwards (a stand-in, or none) answers for the ground as well, so a ground
// cast of a scene no longer asked is never used.
TEST_F(EngineHelpersTest, AGroundRayTakesTheGroundCastOfTheSceneWhoseCastIsInstalled) {
    TraceHitRecord hit;
    const VisVector_cl from(0, 0, 1000), to(0, 0, -1000);
    SetPhysicsRaycast(&PlaneAtTwoMetres);
    ASSERT_TRUE(TraceRay(from, to, TRACE_PHYSICS | TRACE_GROUND, hit));
    EXPECT_NEAR(hit.point.z, 100.0f, 1e-3f) << "no ground cast: the plain one answers";
    // This has to come after SetPhysicsRaycast, which drops the ground cast in use. The two planes
    // differ in height, so z tells which cast answered: 50 for the ground cast, 100 for the plain
    // one.
    SetPhysicsGroundRaycast(&PlaneAtOneMetre);
    ASSERT_TRUE(TraceRay(from, to, TRACE_PHYSICS | TRACE_GROUND, hit));
    EXPECT_NEAR(hit.point.z, 50.0f, 1e-3f);
    ASSERT_TRUE(TraceRay(from, to, TRACE_PHYSICS, hit));
    EXPECT_NEAR(hit.point.z, 100.0f, 1e-3f) << "a plain ray keeps the plain cast";
    SetPhysicsRaycast(&PlaneAtTwoMetres);
    ASSERT_TRUE(TraceRay(from, to, TRACE_PHYSICS | TRACE_GROUND, hit));
    EXPECT_NEAR(hit.point.z, 100.0f, 1e-3f) << "the ground cast went with the cast it came with";
    SetPhysicsGroundRaycast(&PlaneAtOneMetre);
    // Removing the plain cast removes the ground cast too, though that one was installed just
    // before.
    SetPhysicsRaycast(nullptr);
    EXPECT_FALSE(TraceRay(from, to, TRACE_PHYSICS | TRACE_GROUND, hit)) << "no scene, no ground";
}

TEST_F(EngineHelpersTest, GroundHeightSeesGroundNotEntities) {
    EXPECT_EQ(GetGroundHeight(10, 10), 0.0f) << "nothing at all";
    // A negative height shows that 0 is only the answer when nothing is met, not a lower limit.
    AddGround(-40.0f);
    Box({10, 10, 500});
    EXPECT_NEAR(GetGroundHeight(10, 10), -40.0f, 1e-3f);
    EXPECT_NEAR(GetGroundHeight(VisVector_cl(20000, 0, 0)), 0.0f, 1e-3f) << "off the ground mesh";
    SetPhysicsRaycast(&PlaneAtTwoMetres);
    EXPECT_NEAR(GetGroundHeight(10, 10), 100.0f, 1e-3f) << "the physics terrain lies above";
}

TEST_F(EngineHelpersTest, GroundCircleFollowsTheGround) {
    AddGround(30.0f);
    // Eight segments on a circle of radius 100. The blue value of 300 is out of range and comes
    // out as 255.
    DrawGroundCircle({0, 0, 0}, 100.0f, 8, 255, 0, 300, 2.0f);
    const auto& lines = Vision::Game.GetQueuedLines();
    ASSERT_EQ(lines.size(), 8u);
    for (const VisDebugLine_t& l : lines) {
        // The lines are lifted 2.5 units above the ground at 30.
        EXPECT_NEAR(l.a.z, 32.5f, 1e-3f);
        EXPECT_NEAR(VisVector_cl(l.a.x, l.a.y, 0).GetLength(), 100.0f, 1e-3f);
        EXPECT_EQ(l.color, VColorRef(255, 0, 255));
        EXPECT_EQ(l.width, 2.0f);
    }
    EXPECT_TRUE(lines.back().b.IsEqual(lines.front().a, 1e-4f)) << "closed";
    Vision::Game.ClearDebugQueue();
    DrawGroundCircle({0, 0, 0}, 100.0f, 0, 255, 255, 255, 1.0f);
    EXPECT_TRUE(Vision::Game.GetQueuedLines().empty());
}

TEST_F(EngineHelpersTest, EngineEntitiesByKind) {
    EXPECT_STREQ(EngineEntityClassName(0), "SwPhysXEntity");
    EXPECT_STREQ(EngineEntityClassName(1), "Emitter_cl");
    EXPECT_STREQ(EngineEntityClassName(2), "BaseGameEntity_cl");
    EXPECT_EQ(EngineEntityClassName(3), nullptr);
    EXPECT_EQ(EngineEntityClassName(-1), nullptr);
    // A stand-in record under the program's class name.
    VType plain(
        "BaseGameEntity_cl", sizeof(VisBaseEntity_cl), &VisBaseEntity_cl::classVisBaseEntity_cl,
        []() -> VTypedObject* { return new VisBaseEntity_cl(); }, &Vision::GetEngineModule());
    // The type manager now refers to plain, a local, so it has to be unregistered before the test
    // ends; the entity made from it is removed first.
    Vision::GetTypeManager().RegisterType(&plain);
    VisBaseEntity_cl* e = CreateEngineEntity(2, {1, 2, 3}, "Models/x.MODEL", nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->GetPosition().IsEqual({1, 2, 3}, 0));
    EXPECT_STREQ(e->GetModelFileName(), "Models/x.MODEL");
    EXPECT_EQ(CreateEngineEntity(7, {0, 0, 0}, nullptr, nullptr), nullptr);
    Vision::Game.RemoveEntity(e);
    Vision::GetTypeManager().UnregisterType(&plain);
    EXPECT_EQ(CreateEngineEntity(2, {0, 0, 0}, nullptr, nullptr), nullptr) << "class not registered";
}

TEST_F(EngineHelpersTest, PickRaysFromTheMainView) {
    VisRenderContext_cl* ctx = Vision::Contexts.GetMainRenderContext();
    ctx->SetSize(800, 600);
    ctx->SetFOV(90, 0);
    // Camera 1000 up, looking 45 degrees down along +x.
    ctx->GetCamera()->Set(VisMath_cl::EulerToMatrix(0, 45, 0), VisVector_cl(0, 0, 1000));
    VisVector_cl p(7, 7, 7);
    ASSERT_TRUE(IntersectRayWithHeight(400, 300, 0.0f, p));
    // At 45 degrees the ray moves as far along x as it falls, so from 1000 up it meets height 0 at
    // x = 1000, a distance of 1000 * sqrt(2) = 1414.21.
    EXPECT_TRUE(p.IsEqual({1000, 0, 0}, 0.05f));
    AddGround(0.0f);
    VisVector_cl point;
    float distance;
    VisBaseEntity_cl* object = nullptr;
    ASSERT_TRUE(TraceFromScreen(400, 300, TRACE_ENGINE, point, distance, object));
    EXPECT_TRUE(point.IsEqual({1000, 0, 0}, 0.05f));
    EXPECT_NEAR(distance, 1414.21f, 0.05f);
    // A level camera: the centre ray never meets a height.
    ctx->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 1000));
    // p is set to a value that no hit here gives, to show that a miss does not write to it.
    p = VisVector_cl(7, 7, 7);
    EXPECT_FALSE(IntersectRayWithHeight(400, 300, 0.0f, p));
    EXPECT_TRUE(p.IsEqual({7, 7, 7}, 0)) << "untouched";
    VisVector_cl s, e;
    ScreenToWorldRay(400, 300, s, e);
    EXPECT_TRUE(e.IsEqual({100000, 0, 1000}, 0.5f));
}

TEST_F(EngineHelpersTest, ScreenRayAndGroundPick) {
    VisRenderContext_cl* ctx = Vision::Contexts.GetMainRenderContext();
    ctx->SetSize(800, 600);
    ctx->SetFOV(90, 0);
    ctx->GetCamera()->Set(VisMath_cl::EulerToMatrix(0, 45, 0), VisVector_cl(0, 0, 1000));
    // The centre pixel: from the camera, 100000 units along its forward axis.
    VisVector_cl s, e;
    ScreenToWorldRay(400, 300, s, e);
    EXPECT_TRUE(s.IsEqual({0, 0, 1000}, 0.01f));
    // The ray moves 100000 / sqrt(2), about 70711, along x and as much down, so it ends at about z
    // = -69711.
    const float step = 100000.0f / std::sqrt(2.0f);
    EXPECT_TRUE(e.IsEqual({step, 0, 1000 - step}, 1.0f));
    // A corner pixel along the context's trace direction.
    VisVector_cl dir;
    ctx->GetTraceDirFromScreenPos(0, 0, dir, 100000.0f, nullptr);
    ScreenToWorldRay(0, 0, s, e);
    EXPECT_TRUE((e - s).IsEqual(dir * 100000.0f, 1.0f));

    // No ground anywhere: the plane z = 0.
    VisVector_cl p;
    ASSERT_TRUE(PickGroundPoint(400, 300, p));
    EXPECT_TRUE(p.IsEqual({1000, 0, 0}, 0.5f));
    // The physics plane at 100 units.
    SetPhysicsRaycast(&PlaneAtTwoMetres);
    ASSERT_TRUE(PickGroundPoint(400, 300, p));
    // Ground at 100 is met after a fall of 900, hence x = 900; ground at 300 gives 700 in the same
    // way.
    EXPECT_TRUE(p.IsEqual({900, 0, 100}, 0.5f));
    // Static ground geometry nearer than the plane wins.
    AddGround(300.0f);
    ASSERT_TRUE(PickGroundPoint(400, 300, p));
    EXPECT_TRUE(p.IsEqual({700, 0, 300}, 0.5f));
    // Entities are no ground.
    SetPhysicsRaycast(nullptr);
    Vision::CollisionToolkit.RemoveAllStaticGeometry();
    // The centre ray runs straight through this box at (500, 0, 500). With the other ground gone
    // the pick still answers with the plane z = 0 behind it.
    VisBaseEntity_cl* box = Vision::Game.CreateEntity("VisBaseEntity_cl", VisVector_cl(500, 0, 500));
    const VisBoundingBox_cl b({-100, -100, -100}, {100, 100, 100});
    box->SetCustomTraceBBox(&b);
    ASSERT_TRUE(PickGroundPoint(400, 300, p));
    EXPECT_TRUE(p.IsEqual({1000, 0, 0}, 0.5f));
    // A level view never comes down to the plane.
    ctx->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 1000));
    p = VisVector_cl(7, 7, 7);
    // Pixel row 0 is the top of the view, so from a level camera this ray rises.
    EXPECT_FALSE(PickGroundPoint(400, 0, p));
    EXPECT_TRUE(p.IsEqual({7, 7, 7}, 0)) << "untouched";
}

} // namespace

namespace {

// Two physics layers under the centre pixel's ray: an object's body at 4 m in group 1 and
// the terrain at 2 m in group 0; the ray sees only the groups its filter asks for.
bool BodyAboveTerrain(const VisVector_cl& s, const VisVector_cl& e, int32_t filter, VisVector_cl& p,
                      VisVector_cl& n, float& d) {
    // The filter is a set of bits, one for each group, and -1 asks for all of them. A filter of 1
    // has only bit 0 set, so the body in group 1 is skipped and the terrain answers.
    const uint32_t groups = filter == -1 ? 0xFFFFFFFFu : uint32_t(filter);
    // The higher layer is tried first, since the first one crossed is returned and the rays of
    // this test come from above.
    for (const auto& [height, group] : {std::pair{4.0f, 1}, std::pair{2.0f, 0}}) {
        if (!(groups & (1u << group)) || (s.z - height) * (e.z - height) > 0.0f) continue;
        const float t = (s.z - height) / (s.z - e.z);
        p = s + (e - s) * t;
        n = VisVector_cl(0, 0, 1);
        d = (e - s).GetLength() * t;
        return true;
    }
    return false;
}

} // namespace

TEST_F(EngineHelpersTest, TheLandPickSeesTheTerrainAndStaticGeometryButNoBodies) {
    VisRenderContext_cl* ctx = Vision::Contexts.GetMainRenderContext();
    ctx->SetSize(800, 600);
    ctx->SetFOV(90, 0);
    ctx->GetCamera()->Set(VisMath_cl::EulerToMatrix(0, 45, 0), VisVector_cl(0, 0, 1000));
    VisVector_cl p;
    // Unlike PickGroundPoint, this pick does not fall back on the plane z = 0.
    EXPECT_FALSE(PickTerrainPoint(400, 300, p)) << "no land without a terrain or static geometry";
    SetPhysicsRaycast(&BodyAboveTerrain);
    ASSERT_TRUE(PickGroundPoint(400, 300, p));
    EXPECT_TRUE(p.IsEqual({800, 0, 200}, 0.5f)) << "the ground pick meets the object's body first";
    ASSERT_TRUE(PickTerrainPoint(400, 300, p));
    EXPECT_TRUE(p.IsEqual({900, 0, 100}, 0.5f)) << "the land pick passes it and meets the terrain";
    AddGround(300.0f);
    ASSERT_TRUE(PickTerrainPoint(400, 300, p));
    EXPECT_TRUE(p.IsEqual({700, 0, 300}, 0.5f)) << "static geometry nearer than the terrain";
}
