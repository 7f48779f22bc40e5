/*
 * Drives EWaterJet with a hand-set clock and a scripted wall, and compares its points, sprays,
 * splash, debug lines and mesh with numbers worked out by hand. The clock is a pair of globals
 * handed to the jet as functions, and the wall answers the route finder's first-hit queries, so a
 * test sets both up before it calls Update. A jet records its start time when switched on, and the
 * time elapsed since then decides how far Update lets the stream reach. Both hooks are global
 * state, which the fixture installs for a test and takes out again afterwards.
 */
#include "particletestutil.h"

#include "Game/effects/EWaterJet.h"
#include "Game/effects/Emitter.h"
#include "Game/objects/EObject.h"
#include "Game/routefinder/ERouteFinder.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "re_dodeziz/variable.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using fxtest::ParticleTest;

namespace {

// Globals because the jet's time sources are plain functions without a context. They keep their
// values between tests, so SetUp resets both.
float g_gameTime = 0.0f;
float g_frameStep = 0.0f;
float GameTime() {
    return g_gameTime;
}
float FrameStep() {
    return g_frameStep;
}

// Obstacles for the route finder's first-hit query: a wall across x = wallX (hit at the
// crossing) that belongs to a chosen actor; every call is counted.
class ScriptedObstacles : public ERouteFinder::ObstacleQueries {
public:
    // The default lies far beyond the points of these streams, so without a wall set each query
    // reports no hit.
    float wallX = 1e9f;
    // Left null, a crossing still counts as a hit but names no object; the jet is expected to flow
    // through such a hit.
    Actor* wallObject = nullptr;
    int calls = 0;
    struct Call {
        int unitClass, mode;
        uint32_t mask;
    };
    // One entry per query in call order, so log[0] belongs to the segment that starts at the
    // nozzle.
    std::vector<Call> log;
    bool FindFirstHit(const VisVector_cl& start, const VisVector_cl& end, int unitClass, int mode,
                      uint32_t typeMask, Actor** hitObject, VisVector_cl* hitPoint, Actor*, Actor*) override {
        ++calls;
        log.push_back({unitClass, mode, typeMask});
        // Half-open test: a segment ending exactly on the wall hits, the next one starting there
        // does not, so one crossing is never reported twice. Only movement towards +x can hit.
        if (!(start.x < wallX && end.x >= wallX)) return false;
        // The hit point is interpolated along the segment. With the wall at 420 and a segment from
        // 400 to 450, t is 20 / 50 = 0.4 and the hit lies at x = 420. The division is safe from
        // zero because start.x < wallX <= end.x.
        const float t = (wallX - start.x) / (end.x - start.x);
        if (hitPoint) *hitPoint = start + (end - start) * t;
        if (hitObject) *hitObject = wallObject;
        return true;
    }
};

// Adds the two effects the jet uses, the clock and the obstacles to the particle fixture. Jets
// must be created after SetUp, when the effect files exist.
class WaterJetTest : public ParticleTest {
protected:
    void SetUp() override {
        // Must come first: it creates the temporary folder that WriteLayer writes into.
        ParticleTest::SetUp();
        WriteLayer("splash", "<birthrate value=\"50\"/>");
        WriteLayer("waterjet01", "<birthrate value=\"50\"/>");
        // Starts above zero so that a recorded start time of 10 can be told apart from an unset 0.
        g_gameTime = 10.0f;
        g_frameStep = 0.0f;
        EWaterJet::SetTimeSources(GameTime, FrameStep);
        ERouteFinder::Get().SetObstacleQueries(&mObstacles);
    }
    void TearDown() override {
        // The route finder outlives the fixture and holds a pointer to mObstacles, so the pointer
        // is withdrawn before that member is destroyed.
        ERouteFinder::Get().SetObstacleQueries(nullptr);
        EWaterJet::SetTimeSources(nullptr, nullptr);
        ParticleTest::TearDown();
    }
    // A fully grown jet from the origin towards +x.
    std::unique_ptr<EWaterJet> Jet(float distance, float elevation, float targetZ = 0.0f,
                                   EGenericObject* owner = nullptr) {
        auto jet = std::make_unique<EWaterJet>(owner);
        jet->SetNozzle(VisVector_cl(0, 0, 0));
        jet->SetTarget(VisVector_cl(distance, 0, targetZ));
        jet->SetElevation(elevation);
        jet->SetActive(true);
        // Moved on only after SetActive has recorded the start time. With a reach of min(D, 6 D t
        // + 150), t = 100 gives far more than D, so the stream is fully grown. The clock keeps
        // this advance for later jets in the same test.
        g_gameTime += 100.0f;
        jet->Update();
        return jet;
    }
    ScriptedObstacles mObstacles;
};

} // namespace

// Follows one jet through construction, switching on, a repeated switch on, switching off and a
// restart. Only a real change from off to on may reset the start time and the shader time.
TEST_F(WaterJetTest, ConstructionAndSwitching) {
    EWaterJet jet(nullptr);
    ASSERT_NE(jet.GetSplashEffect(), nullptr);
    EXPECT_STREQ(jet.GetSplashEffect()->GetEffectName().GetText(), "splash");
    EXPECT_TRUE(jet.GetSplashEffect()->GetLayer(0)->IsFinished());
    EXPECT_FLOAT_EQ(jet.GetElevation(), 0.1f);
    EXPECT_FLOAT_EQ(jet.GetWidthGrowth(), 200.0f);
    EXPECT_FLOAT_EQ(jet.GetStartWidth(), 0.0f);
    EXPECT_TRUE(jet.IsDirty());
    EXPECT_TRUE(jet.GetCollisionTest());
    EXPECT_FALSE(jet.IsActive());
    EXPECT_EQ(jet.GetSprayEntryCount(), 0);
    EXPECT_EQ(jet.GetMeshObject(), nullptr);

    // No time passes between switching on and Update, so the reach is the initial 150 and not the
    // 500 to the target.
    jet.SetTarget(VisVector_cl(500, 0, 0));
    jet.SetActive(true);
    EXPECT_FLOAT_EQ(jet.GetStartTime(), 10.0f);
    jet.Update();
    ASSERT_NE(jet.GetMeshObject(), nullptr);
    EXPECT_EQ(jet.GetMeshObject()->GetVisibleBitmask(), 0xFFFFFFFFu);
    EXPECT_EQ(jet.GetMeshObject()->GetOrder(), 0x10000u);

    g_frameStep = 0.25f;
    jet.AdvanceTime();
    jet.AdvanceTime();
    EXPECT_FLOAT_EQ(jet.GetShaderTime(), 0.5f);
    g_gameTime = 20.0f;
    jet.SetActive(true); // unchanged: nothing
    EXPECT_FLOAT_EQ(jet.GetStartTime(), 10.0f);
    EXPECT_FLOAT_EQ(jet.GetShaderTime(), 0.5f);

    jet.SetActive(false);
    EXPECT_EQ(jet.GetMeshObject()->GetVisibleBitmask(), 0u);
    EXPECT_TRUE(jet.GetSplashEffect()->GetLayer(0)->IsFinished());
    // Four points (150 reach): two entries, the first one used.
    ASSERT_EQ(jet.GetSprayEntryCount(), 2);
    ASSERT_NE(jet.GetSprayEffect(0), nullptr);
    EXPECT_TRUE(jet.GetSprayEffect(0)->GetLayer(0)->IsFinished());
    EXPECT_EQ(jet.GetSprayEffect(1), nullptr);
    jet.AdvanceTime();
    EXPECT_FLOAT_EQ(jet.GetShaderTime(), 0.5f) << "an inactive jet's time stands";
    jet.SetActive(true);
    EXPECT_FLOAT_EQ(jet.GetShaderTime(), 0.0f);
    EXPECT_FLOAT_EQ(jet.GetStartTime(), 20.0f);
}

TEST_F(WaterJetTest, ParabolaAtThirtyDegrees) {
    auto jet = Jet(1000, 30);
    ASSERT_EQ(jet->GetPointCount(), 21);
    const float tan30 = std::tan(30.0f * 0.017453292f);
    // With the target level with the nozzle, the drop H equals D tan(30), which brings the curve
    // back to z = 0 at x = D.
    const float H = 1000.0f * tan30;
    EXPECT_NEAR(H, 577.35f, 0.01f);
    for (int i = 0; i < 20; ++i) {
        const float x = 50.0f * float(i + 1);
        const VisVector_cl& p = jet->GetPoint(i);
        EXPECT_NEAR(p.x, x, 1e-3f) << i;
        EXPECT_NEAR(p.z, x * tan30 - H * (x / 1000) * (x / 1000), 1e-2f) << i;
    }
    // Index i stands for x = 50 (i + 1), so index 9 is x = 500: 288.68 - 577.35 x 0.25 = 144.34.
    EXPECT_NEAR(jet->GetPoint(9).z, 144.34f, 0.01f) << "the apex at x = 500";
    EXPECT_NEAR(jet->GetPoint(19).z, 0.0f, 1e-2f);
    EXPECT_NEAR(jet->GetPoint(20).x, 1000.0f, 1e-3f) << "the last step pulled back to the reach";
    // Only x is pulled back to 1000; the height is still that of the full step at x = 1050: 606.22
    // - 577.35 x 1.1025 = -30.31.
    EXPECT_NEAR(jet->GetPoint(20).z, -30.31f, 0.01f);
    EXPECT_FALSE(jet->IsTargetUnreachable());
    EXPECT_EQ(jet->GetLastPoint(), jet->GetPoint(20));
    EXPECT_EQ(jet->GetSplashEffect()->GetPosition(), jet->GetPoint(20));

    // Sprays: ceil(21 x 0.33) = 7 entries at the points 0, 3, ..., 18.
    ASSERT_EQ(jet->GetSprayEntryCount(), 7);
    // A spray sits at point 3j and looks at point 3j + 1. The last one, at point 18, still has
    // point 19 to look at.
    for (int j = 0; j < 7; ++j) {
        ParticleEffect* spray = jet->GetSprayEffect(j);
        ASSERT_NE(spray, nullptr) << j;
        EXPECT_STREQ(spray->GetEffectName().GetText(), "waterjet01");
        EXPECT_EQ(spray->GetPosition(), jet->GetPoint(3 * j));
        EXPECT_EQ(spray->GetRotationMatrix(),
                  VisMath_cl::LookAt(jet->GetPoint(3 * j), jet->GetPoint(3 * j + 1)));
    }
    // The route finder was asked with the stream's arguments along every segment.
    ASSERT_EQ(mObstacles.calls, 21);
    EXPECT_EQ(mObstacles.log[0].unitClass, 16);
    EXPECT_EQ(mObstacles.log[0].mode, 0);
    EXPECT_EQ(mObstacles.log[0].mask, 8222u);
    // Fully extended and not dirty: nothing is recomputed.
    jet->Update();
    // The count of queries shows whether the stream was recomputed: a pass over 21 segments adds
    // 21 calls, so it stays at 21 here and reaches 42 after SetDirty.
    EXPECT_EQ(mObstacles.calls, 21);
    jet->SetDirty();
    jet->Update();
    EXPECT_EQ(mObstacles.calls, 42);
    EXPECT_FALSE(jet->IsDirty());
}

TEST_F(WaterJetTest, ThirtyPointsGiveTenSprays) {
    // 1450 units: 29 steps and the pulled-back 30th.
    auto jet = Jet(1450, 30);
    ASSERT_EQ(jet->GetPointCount(), 30);
    // ceil(30 x 0.33) = ceil(9.9) = 10, the last spray at point 27.
    ASSERT_EQ(jet->GetSprayEntryCount(), 10);
    for (int j = 0; j < 10; ++j) EXPECT_EQ(jet->GetSprayEffect(j)->GetPosition(), jet->GetPoint(3 * j));
    // Shorter again: the entries beyond are finished, not destroyed.
    jet->SetTarget(VisVector_cl(300, 0, 0));
    jet->SetDirty();
    jet->Update();
    // 300 / 50 = 6 full steps and the pulled-back seventh.
    ASSERT_EQ(jet->GetPointCount(), 7);
    EXPECT_EQ(jet->GetSprayEntryCount(), 10);
    EXPECT_FALSE(jet->GetSprayEffect(1)->GetLayer(0)->IsFinished());
    // Seven points give ceil(2.31) = 3 sprays, but the third would sit on point 6, the last, with
    // nothing to aim at. So entry 2 is finished along with those beyond it.
    EXPECT_TRUE(jet->GetSprayEffect(2)->GetLayer(0)->IsFinished());
    EXPECT_TRUE(jet->GetSprayEffect(9)->GetLayer(0)->IsFinished());
}

TEST_F(WaterJetTest, GrowthAfterSwitchingOn) {
    struct Case {
        float distance, elapsed;
        int points;
        float lastX;
    };
    // R = min(D, 6 D t + 150).
    const Case cases[] = {
        {1000, 0.0f, 4, 150},   // 150 reach: steps 50, 100, 150 and the one pulled back
        {100, 0.0f, 3, 100},    // closer than 150: reached at once
        {1000, 0.1f, 16, 750},  // 600 + 150
        {1000, 1.0f, 21, 1000}, // fully grown
    };
    // The clock runs on from case to case, which does no harm since each new jet takes its own
    // start time when switched on.
    for (const Case& c : cases) {
        EWaterJet jet(nullptr);
        jet.SetTarget(VisVector_cl(c.distance, 0, 0));
        jet.SetElevation(20);
        jet.SetActive(true);
        g_gameTime += c.elapsed;
        jet.Update();
        ASSERT_EQ(jet.GetPointCount(), c.points) << c.distance << " " << c.elapsed;
        EXPECT_NEAR(jet.GetLastPoint().x, c.lastX, 1e-2f);
        // Still growing: every frame recomputes.
        const int before = mObstacles.calls;
        jet.Update();
        // The clock has not moved, so a second Update queries again only if the reach is still
        // short of the target. That holds for the first and third case; 100 units are covered by
        // the initial 150, and 21 points mean the full 1000.
        EXPECT_EQ(mObstacles.calls > before, c.points != 21 && c.distance > 150) << c.distance;
    }
}

TEST_F(WaterJetTest, DirectionsHeightsAndOddInputs) {
    // Towards -x, -y: both components turn.
    EWaterJet diagonal(nullptr);
    diagonal.SetNozzle(VisVector_cl(100, 100, 0));
    diagonal.SetTarget(VisVector_cl(-200, -300, 0));
    diagonal.SetActive(true);
    g_gameTime += 100;
    diagonal.Update();
    const VisVector_cl first = diagonal.GetPoint(0);
    // The offset to the target is (-300, -400), of length 500, so the direction is (-0.6, -0.8)
    // and the first point lies at (70, 60).
    EXPECT_NEAR(first.x, 100 - 50 * 0.6f, 1e-3f);
    EXPECT_NEAR(first.y, 100 - 50 * 0.8f, 1e-3f);
    // Straight along y (|dx| below 0.01).
    EWaterJet alongY(nullptr);
    alongY.SetTarget(VisVector_cl(0.005f, -400, 0));
    alongY.SetActive(true);
    // No time needs to pass: the initial reach of 150 already covers the first point at 50.
    alongY.Update();
    EXPECT_NEAR(alongY.GetPoint(0).x, 0.0f, 1e-6f);
    EXPECT_NEAR(alongY.GetPoint(0).y, -50.0f, 1e-4f);

    // Target above the launch line: unreachable, a straight stream at the angle.
    auto high = Jet(1000, 10, 1000);
    // At 10 degrees the launch line is only 176 high at x = 1000, below the target's 1000, so no
    // falling curve can pass through it.
    EXPECT_TRUE(high->IsTargetUnreachable());
    const float slope = std::tan(10.0f * 0.017453292f);
    for (int i = 0; i < high->GetPointCount(); ++i)
        EXPECT_NEAR(high->GetPoint(i).z, 50.0f * float(i + 1) * slope, 1e-2f);
    // No distance: no stream.
    auto none = Jet(0, 30);
    EXPECT_EQ(none->GetPointCount(), 0);
    EXPECT_TRUE(none->GetSplashEffect()->IsStopped());
    EXPECT_EQ(none->GetMeshObject(), nullptr);
    // Steeper than 89.9 degrees is 89.9 degrees; the numbers stay finite.
    auto steep = Jet(500, 120);
    auto limit = Jet(500, 89.9f);
    ASSERT_EQ(steep->GetPointCount(), limit->GetPointCount());
    for (int i = 0; i < steep->GetPointCount(); ++i) {
        EXPECT_TRUE(std::isfinite(steep->GetPoint(i).z));
        // Exact equality is meant: both jets compute with the same limited angle.
        EXPECT_EQ(steep->GetPoint(i).z, limit->GetPoint(i).z);
    }
    // At most 100 points.
    auto far = Jet(20000, 45);
    // Steps of 50 over 20000 units would need about 400 points, so the limit ends the stream
    // early.
    EXPECT_EQ(far->GetPointCount(), EWaterJet::kMaxPoints);
}

TEST_F(WaterJetTest, ObstaclesEndTheStreamUnlessTheyAreTheOwnersOwn) {
    EObject owner;
    // The owner's identifier and the container identifier of the next object match, which is what
    // marks that object as the owner's own.
    owner.mID = 7;
    EObject contained;
    contained.mContainingHouseId = 7;
    EObject wall;
    EObject unrelatedInNone; // contained by nobody, like an owner without identifier
    struct Case {
        const char* what;
        Actor* object;
        bool ends;
    };
    const Case cases[] = {
        {"the owner", &owner, false},
        {"an object the owner contains", &contained, false},
        {"a hit without an object", nullptr, false},
        {"another object", &wall, true},
    };
    // An ignored hit must leave the full 21 points and no hit object, while a real one cuts the
    // stream to a single point at the wall.
    for (const Case& c : cases) {
        mObstacles.wallX = 20.0f; // inside the first segment
        mObstacles.wallObject = c.object;
        auto jet = Jet(1000, 30, 0, &owner);
        if (c.ends) {
            ASSERT_EQ(jet->GetPointCount(), 1) << c.what;
            EXPECT_EQ(jet->GetHitObject(), c.object);
            EXPECT_NEAR(jet->GetLastPoint().x, 20.0f, 1e-3f);
        } else {
            EXPECT_EQ(jet->GetPointCount(), 21) << c.what;
            EXPECT_EQ(jet->GetHitObject(), nullptr);
        }
    }
    // An object whose entity records the owner as its owner is the owner's too.
    RegisterEffectEntityTypes();
    VisGame_cl game;
    VisBaseEntity_cl* entity = game.CreateEntity("BaseGameEntity_cl", VisVector_cl(0, 0, 0));
    ASSERT_NE(entity, nullptr);
    entity->SetUserData(&owner);
    EObject part;
    part.mEntity = entity;
    // wallX is still 20 from the loop, so the part is hit in the first segment, and 21 points
    // prove that the hit was ignored.
    mObstacles.wallObject = &part;
    EXPECT_EQ(Jet(1000, 30, 0, &owner)->GetPointCount(), 21);
    // The part outlives the entity in this test, so its pointer is cleared before the entity is
    // removed.
    part.mEntity = nullptr;
    game.RemoveEntity(entity);

    // An obstacle further on ends the stream at its hit point.
    mObstacles.wallX = 420.0f;
    mObstacles.wallObject = &wall;
    auto blocked = Jet(1000, 30, 0, &owner);
    // Eight full steps up to x = 400, then the hit at 420 as the ninth point.
    ASSERT_EQ(blocked->GetPointCount(), 9);
    EXPECT_NEAR(blocked->GetLastPoint().x, 420.0f, 1e-3f);
    EXPECT_EQ(blocked->GetHitObject(), &wall);
    // An owner without identifier contains nothing: an object in no container still ends it.
    EObject noId;
    mObstacles.wallObject = &unrelatedInNone;
    EXPECT_EQ(Jet(1000, 30, 0, &noId)->GetHitObject(), &unrelatedInNone);
    // The first hit ignored and no collision test: no query at all.
    mObstacles.calls = 0;
    auto blind = std::make_unique<EWaterJet>(&owner);
    blind->SetTarget(VisVector_cl(1000, 0, 0));
    blind->SetCollisionTest(false);
    blind->SetActive(true);
    blind->Update();
    EXPECT_EQ(mObstacles.calls, 0);
}

TEST_F(WaterJetTest, DebugLinesWhileTheRouteFinderDrawsThem) {
    BLVariable* debug = GetVariableManager()->Find("q4_rf_debug");
    ASSERT_NE(debug, nullptr);
    Vision::Game.ClearDebugQueue();
    auto quiet = Jet(500, 30);
    EXPECT_TRUE(Vision::Game.GetQueuedLines().empty());
    debug->SetBool(true);
    auto drawn = Jet(500, 30);
    // Switched off at once, before the checks: the variable is global, and a failing ASSERT would
    // otherwise leave it on for later tests.
    debug->SetBool(false);
    const auto& lines = Vision::Game.GetQueuedLines();
    ASSERT_EQ(int(lines.size()), drawn->GetPointCount());
    EXPECT_EQ(lines[0].color.b, 255);
    EXPECT_EQ(lines[0].color.r, 0);
    EXPECT_EQ(lines[0].width, 2.0f);
    EXPECT_EQ(lines[1].a, drawn->GetPoint(0));
    Vision::Game.ClearDebugQueue();
}

// Checks the vertex data itself. A segment has 8 fins of two triangles, hence 8 x 6 = 48 vertices
// and 16 primitives, and fin k of segment s starts at vertex 48 s + 6 k.
TEST_F(WaterJetTest, MeshOfFinsAlongTheStream) {
    EWaterJet jet(nullptr);
    jet.SetTarget(VisVector_cl(100, 0, 0));
    jet.SetElevation(0.1f);
    jet.SetStartWidth(10.0f);
    jet.SetActive(true);
    jet.Update();
    const int n = jet.GetPointCount();
    ASSERT_EQ(n, 3); // 50, 100, and 150 pulled back to 100
    VisMeshBuffer_cl* mesh = jet.GetMeshBuffer();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), n * 48);
    EXPECT_EQ(mesh->GetPrimitiveCount(), n * 16);
    EXPECT_EQ(mesh->GetPrimitiveType(), int(MB_PRIMTYPE_TRILIST));
    const VisMBVertexDescriptor_t& d = mesh->GetVertexDescriptor();
    // Position 12 bytes, colour 4, texture coordinates 8 and normal 12 make up the 36; the vertex
    // reader below relies on these offsets.
    EXPECT_EQ(d.m_iStride, 36);
    EXPECT_EQ(d.m_iPosOfs, 0);
    EXPECT_EQ(d.m_iColorOfs, 12);
    EXPECT_EQ(d.m_iTexCoordOfs[0], 16);
    EXPECT_EQ(d.m_iTexCoordOfs[1], 16);
    EXPECT_EQ(d.m_iNormalOfs, 24);
    ASSERT_NE(mesh->GetChannelTexture(0), nullptr);
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    const std::string params =
        "GlobalAmbientMultiplier=0;gScreenResolution=" + std::to_string(main ? main->GetWidth() : 0) + "," +
        std::to_string(main ? main->GetHeight() : 0) + ";";
    EXPECT_EQ(std::string(jet.GetTechniqueParams().GetText()), params);

    struct V {
        float x, y, z;
        uint8_t c[4];
        float u, v;
    };
    // Fetches the vertex data anew on each call, so it also reads the mesh rebuilt after the
    // rotation. The normal is checked on the way, for the vertices that are read.
    auto vertex = [&](int i) {
        const uint8_t* at = mesh->GetVertexData() + size_t(i) * 36;
        V out{};
        std::memcpy(&out.x, at, 12);
        std::memcpy(out.c, at + 12, 4);
        std::memcpy(&out.u, at + 16, 8);
        float normal[3];
        std::memcpy(normal, at + 24, 12);
        EXPECT_EQ(normal[0], 0.0f);
        return out;
    };
    // Segment 0, the top fin: cA, eA, eB, cA, eB, cB from the nozzle to point 0.
    const float wA = std::max(10.0f + 200.0f * 0 / 3, 7.5f), wB = 10.0f + 200.0f / 3;
    const V cA = vertex(0), eA = vertex(1), eB = vertex(2), cB = vertex(5);
    EXPECT_EQ(cA.x, 0.0f);
    EXPECT_EQ(cA.c[3], 255);
    // Across a fin v runs from 0.5 on the centre line to 1 or 0 at the edge, and alpha from 255 to
    // 0; u follows the stream, 1/3 after the first of three segments.
    EXPECT_EQ(cA.v, 0.5f);
    EXPECT_EQ(cA.u, 0.0f);
    EXPECT_NEAR(eA.z, wA, 1e-4f);
    EXPECT_EQ(eA.c[3], 0);
    EXPECT_EQ(eA.v, 1.0f);
    EXPECT_NEAR(eB.z - jet.GetPoint(0).z, wB, 1e-3f);
    EXPECT_NEAR(eB.u, 1.0f / 3, 1e-6f);
    EXPECT_EQ(cB.x, jet.GetPoint(0).x);
    EXPECT_EQ(vertex(3).x, cA.x);
    // The side - fin (second): edge at -(e, f) w with the identity rotation: y = -w.
    EXPECT_NEAR(vertex(7).y, -wA, 1e-4f);
    EXPECT_EQ(vertex(7).v, 0.0f);
    EXPECT_EQ(vertex(10).x, jet.GetPoint(0).x) << "side -: cA, cB, eB";
    // The lower + fin (last): eA, eB, cB, eA, cA, cB with the diagonal 0.7071 w.
    const V lowerEdge = vertex(42);
    EXPECT_NEAR(lowerEdge.y, 0.7071f * wA, 1e-4f);
    EXPECT_NEAR(lowerEdge.z, -0.7071f * wA, 1e-4f);
    EXPECT_EQ(vertex(46).x, 0.0f) << "lower +: cA fifth";
    // The end of the stream fades out: cB of the last segment.
    const int last = (n - 1) * 48;
    EXPECT_EQ(vertex(last + 5).c[3], 0);
    EXPECT_EQ(vertex(last + 0).c[3], 255);
    EXPECT_EQ(jet.GetSplashEffect()->GetRotationMatrix(), VisMatrix3x3_cl());

    // Turned sideways, the side fins follow the rotation's second column.
    jet.SetRotation(VisMath_cl::RadEulerToMatrix(3.14159265f / 2, 0, 0));
    // The jet already reaches its target, so the dirty mark is what makes this Update rebuild the
    // mesh.
    jet.SetDirty();
    jet.Update();
    // Multiplying by (0, 1, 0) picks out the second column. The fin's edge, at y = -w before, now
    // lies at minus this vector times w.
    const VisVector_cl side = VisMath_cl::RadEulerToMatrix(3.14159265f / 2, 0, 0) * VisVector_cl(0, 1, 0);
    EXPECT_NEAR(vertex(7).x, -side.x * wA, 1e-3f);
    EXPECT_EQ(jet.GetSplashEffect()->GetRotationMatrix(),
              VisMath_cl::RadEulerToMatrix(3.14159265f / 2, 0, 0));
}
