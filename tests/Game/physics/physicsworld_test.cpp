// The physics world: step accounting, both threading modes, materials, contact delivery
// and the small services.
#include "Game/scene/scenegrid.h"
#include "physicstestutil.h"

#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/enginehelpers.h"

#include <cmath>

using namespace phystest;

// The first 0.05 s frame runs two steps and leaves almost a whole step over. Each later frame then
// has just under four steps' time to spend, runs three and again leaves about 1/60 s, so the count
// goes 2, 5, 8 and on to 17.
TEST(PhysicsWorldTest, MainThreadStepsCarryTheRemainder) {
    WorldScope s(false);
    ASSERT_FALSE(s.world->HasWorkerTask());
    NxScene* scene = EPhysicsWorld::GetScene();
    ASSERT_NE(scene, nullptr);
    // One game tick at 20 ticks per second: 0.05 / (1/60) falls just below 3.
    s.Frame(0.05f);
    EXPECT_EQ(scene->getStepCount(), 2u);
    EXPECT_NEAR(s.world->GetAccumulatedTime(), 1.0f / 60, 1e-6f);
    for (int i = 0; i < 5; ++i) {
        s.Frame(0.05f);
        EXPECT_EQ(scene->getStepCount(), 2u + 3u * (i + 1));
        // The tolerance is ten times wider than after the first frame, because the rounding of the
        // carried time can add up from frame to frame.
        EXPECT_NEAR(s.world->GetAccumulatedTime(), 1.0f / 60, 1e-5f);
    }
}

TEST(PhysicsWorldTest, ShortFramesAccumulateAndNothingRunsWithoutTime) {
    WorldScope s(false);
    NxScene* scene = EPhysicsWorld::GetScene();
    // 0.01 s is less than one step of 1/60 s, so it is only saved up. The second such frame brings
    // the sum to 0.02 s, which pays for one step and leaves about 0.003 s.
    s.Frame(0.01f);
    EXPECT_EQ(scene->getStepCount(), 0u);
    EXPECT_FALSE(s.world->IsStepInFlight());
    s.Frame(0.01f);
    EXPECT_EQ(scene->getStepCount(), 1u);
    // Neither a zero nor a negative time may run a step; the count has to stay at one through both
    // frames.
    s.Frame(0.0f);
    s.Frame(-1.0f);
    EXPECT_EQ(scene->getStepCount(), 1u);
    // Once simulation is disabled, even a whole second, worth sixty steps, adds nothing to the
    // count.
    s.world->DisableSimulation();
    s.Frame(1.0f);
    EXPECT_EQ(scene->getStepCount(), 1u);
}

TEST(PhysicsWorldTest, WorkerTaskRunsTheStepsAndIsCollectedAtFetch) {
    WorldScope s(true);
    ASSERT_TRUE(s.world->HasWorkerTask());
    NxScene* scene = EPhysicsWorld::GetScene();
    // The scene's own threading flag stays clear: the world's task takes the steps off the main
    // thread, not the SDK.
    EXPECT_EQ(scene->getFlags() & NX_SF_SIMULATE_SEPARATE_THREAD, 0u);
    float owed = 0.05f;
    s.world->Simulate(owed);
    // Simulate only hands the steps over, so the step counts as in flight until FetchResults
    // collects it. The scene's counter is read after the fetch, when the task can no longer be
    // changing it.
    EXPECT_TRUE(s.world->IsStepInFlight());
    s.world->FetchResults();
    EXPECT_FALSE(s.world->IsStepInFlight());
    EXPECT_EQ(scene->getStepCount(), 2u);
    s.Frame(0.05f);
    EXPECT_EQ(scene->getStepCount(), 5u);
    owed = 0.05f;
    s.world->Simulate(owed);
    // FinishPending also waits for the running steps: the three of this frame are counted as soon
    // as it returns, without a fetch.
    s.world->FinishPending();
    EXPECT_EQ(scene->getStepCount(), 8u);
    // Two frames without a fetch in between: both frames' time is simulated.
    owed = 0.05f;
    s.world->Simulate(owed);
    // The second call comes while the first frame's steps may still be running. Neither frame's
    // time may be lost: 8 steps so far and two times 3 make 14.
    s.world->Simulate(owed);
    s.world->FetchResults();
    EXPECT_EQ(scene->getStepCount(), 14u);
}

TEST(PhysicsWorldTest, BothThreadingModesGiveTheSamePositions) {
    // Each run gets a world of its own. The entities are declared after the scope, so they are
    // destroyed before it takes the world away.
    auto run = [](bool worker) {
        WorldScope s(worker);
        s.Ground();
        std::vector<std::unique_ptr<SwPhysXEntity>> entities;
        std::vector<float> out;
        // The boxes start 30 units apart in x and 60 in height, each turned further than the one
        // before. Being 100 units long they overlap in plan, so the fall brings contacts between
        // bodies as well as with the slab.
        for (int i = 0; i < 5; ++i) {
            auto e = std::make_unique<SwPhysXEntity>();
            auto d = OneGeom(PHYS_GEOM_BOX);
            EXPECT_TRUE(e->Build(*d, false, true, false, VisVector_cl(30.0f * i, 5.0f * i, 100.0f + 60 * i),
                                 VisMath_cl::RadEulerToMatrix(0.3f * i, 0.2f, 0.1f)));
            entities.push_back(std::move(e));
        }
        // 90 frames of 0.05 s are 4.5 s of physics, at several steps a frame, so the carried
        // remainder has to agree between the modes too.
        s.Frames(90, 0.05f);
        for (auto& e : entities) {
            const VisVector_cl& p = e->GetPosition();
            // Each box adds twelve numbers, its position and then its matrix, which makes element
            // 2 of the result the height of the first box.
            out.insert(out.end(), {p.x, p.y, p.z});
            for (int k = 0; k < 9; ++k) out.push_back(e->GetRotationMatrix()[k]);
        }
        return out;
    };
    std::vector<float> main = run(false), worker = run(true);
    // The floats are compared for equality, not within a tolerance: both modes must take the same
    // steps in the same order, as the smallest difference would grow with each contact.
    EXPECT_EQ(main, worker);
    EXPECT_LT(main[2], 100.0f); // the first box fell
}

TEST(PhysicsWorldTest, MaterialsAreFoundByExactValuesAndDynamicFrictionIsClamped) {
    WorldScope s(false);
    const int ground = s.world->GetGroundMaterial();
    EXPECT_GT(ground, 0);
    NxMaterial* g = EPhysicsWorld::GetScene()->getMaterialFromIndex(NxMaterialIndex(ground));
    EXPECT_FLOAT_EQ(g->getStaticFriction(), 0.1f);
    EXPECT_FLOAT_EQ(g->getDynamicFriction(), 0.3f);
    EXPECT_FLOAT_EQ(g->getRestitution(), 0.3f);
    // The arguments are static friction, dynamic friction and restitution, in that order. Asking
    // for the ground's values must find its existing material instead of adding a second one.
    EXPECT_EQ(s.world->FindOrCreateMaterial(0.1f, 0.3f, 0.3f), ground);
    NxMaterial* def = EPhysicsWorld::GetScene()->getMaterialFromIndex(0);
    EXPECT_FLOAT_EQ(def->getDynamicFriction(), 0.5f);
    // Index 0 is the scene's default material, so a request for its exact values gives 0, which is
    // a valid answer and not a failure.
    EXPECT_EQ(s.world->FindOrCreateMaterial(0.5f, 0.5f, 0.0f), 0);

    const uint16_t rough = s.world->FindOrCreateMaterial(2.0f, 2.0f, 0.0f);
    EXPECT_NE(rough, ground);
    // Only the dynamic friction is held to 1; the static friction keeps the requested 2.
    EXPECT_FLOAT_EQ(EPhysicsWorld::GetScene()->getMaterialFromIndex(rough)->getDynamicFriction(), 1.0f);
    EXPECT_FLOAT_EQ(EPhysicsWorld::GetScene()->getMaterialFromIndex(rough)->getStaticFriction(), 2.0f);
    // The stored dynamic friction is now 1, not the 2 asked for. The search has to allow for the
    // clamp, or each repeated request would add another material.
    EXPECT_EQ(s.world->FindOrCreateMaterial(2.0f, 2.0f, 0.0f), rough);
    // A bounce the SDK refuses falls back to the default material.
    EXPECT_EQ(s.world->FindOrCreateMaterial(0.5f, 0.5f, 7.0f), 0);
}

TEST(PhysicsWorldTest, GravityAndThrowVelocities) {
    WorldScope s(false);
    NxVec3 g;
    EPhysicsWorld::GetScene()->getGravity(g);
    // Gravity is one and a half times 9.81 m/s², which is 735.75 engine units/s² at 50 units to
    // the metre.
    EXPECT_FLOAT_EQ(g.z, -14.715f);
    VisVector_cl v = s.world->ComputeThrowVelocity(VisVector_cl(100, 0, 0), 1);
    // A throw at 45 degrees over level ground reaches v²/g, so a distance of 100 units needs the
    // square root of 100 * 735.75, about 271 units/s. The upward and the forward part are each
    // 0.707 of that, about 192.
    const float speed = std::sqrt(100 * 735.75f);
    EXPECT_NEAR(v.x, 0.70710678f * speed, 1e-2f);
    EXPECT_NEAR(v.y, 0, 1e-4f);
    EXPECT_NEAR(v.z, 0.70710678f * speed, 1e-2f);
    // The last argument scales the speed and not the distance: 3 gives about 814 units/s.
    EXPECT_NEAR(s.world->ComputeThrowVelocity(VisVector_cl(100, 0, 0), 3).GetLength(), 3 * speed, 0.05f);
    VisVector_cl flat = s.world->ComputeFlatThrowVelocity(VisVector_cl(100, 0, 0), 1);
    EXPECT_NEAR(flat.GetLength(), speed, 0.05f);
    // The flat throw keeps the speed and lowers the angle: for 100 units the slope is 10 / 80 =
    // 0.125 instead of 1.
    EXPECT_NEAR(flat.z / flat.x, 0.1f * 100 / (0.8f * 100), 1e-4f);
}

TEST(PhysicsWorldTest, ModelMeshesAreScaledAndCooked) {
    WorldScope s(false);
    VisTraceMesh_cl model;
    model.AddTriangle(VisVector_cl(0, 0, 0), VisVector_cl(100, 0, 0), VisVector_cl(0, 100, 0));
    EPhysicsMeshData data;
    data.FromModel(&model, VisVector_cl(2, 1, 1));
    ASSERT_EQ(data.mTriangleCount, 1);
    ASSERT_EQ(data.mVertexCount, 3);
    float maxX = 0;
    // The largest x is searched for, so the test doesn't depend on the order in which the vertices
    // are stored.
    for (int i = 0; i < 3; ++i) maxX = std::max(maxX, data.mVertices[size_t(i) * 3]);
    EXPECT_FLOAT_EQ(maxX, 4.0f); // 100 units, scaled 2, in metres
    EXPECT_NE(s.world->CookTriangleMesh(data), nullptr);

    VisTraceMesh_cl broken = model;
    // Index 77 points past the three vertices. One bad index rejects the whole mesh, and the empty
    // data then cooks to null.
    broken.m_indices[2] = 77;
    // The data still holds the good mesh from above, so the zero count also shows that a rejected
    // model clears what was there before.
    data.FromModel(&broken, VisVector_cl(1, 1, 1));
    EXPECT_EQ(data.mVertexCount, 0);
    EXPECT_EQ(s.world->CookTriangleMesh(data), nullptr);
    data.FromModel(nullptr, VisVector_cl(1, 1, 1));
    EXPECT_EQ(data.mTriangleCount, 0);
}

TEST(PhysicsWorldTest, DebugGeometryIsDrawnInEngineUnits) {
    WorldScope s(false);
    s.Ground();
    VisGame_cl game;
    s.world->SetDebugGame(&game);
    float owed = 1.0f / 60;
    s.world->Simulate(owed);
    EXPECT_TRUE(game.GetQueuedLines().empty()); // visualisation off
    s.world->FetchResults();
    s.world->SetDebugVisualization(true, true);
    EXPECT_TRUE(s.world->IsDebugVisualization());
    // Lines are queued only now that visualisation is on; the step before it left the queue empty.
    s.world->Simulate(owed);
    s.world->FetchResults();
    ASSERT_FALSE(game.GetQueuedLines().empty());
    float maxX = 0;
    // Both ends of each line are looked at, since the slab's far edge may be either end.
    for (const auto& l : game.GetQueuedLines()) maxX = std::max({maxX, l.a.x, l.b.x});
    EXPECT_NEAR(maxX, 100 * 50, 1); // the slab's half width of 100 m
    s.world->SetDebugVisualization(false, false);
    // Switching off has to reach the SDK as well: a scale of zero stops it from producing debug
    // geometry.
    EXPECT_FLOAT_EQ(EPhysicsWorld::GetSDK()->getParameter(NX_VISUALIZATION_SCALE), 0);
}

namespace {

struct Received {
    std::vector<EPhysicsContact> contacts;
    SwPhysXEntity::ContactCallback Callback() {
        // The record is copied, so the test doesn't depend on how long the sender's stays valid.
        // The callback holds this, so the object must stay in place while an entity may still call
        // it.
        return [this](const EPhysicsContact* c) { contacts.push_back(*c); };
    }
};

} // namespace

TEST(PhysicsWorldTest, ContactReportsReachTheEntityInBothModes) {
    for (bool worker : {false, true}) {
        WorldScope s(worker);
        s.Ground(); // no user data: the report goes to actor 1's entity
        SwPhysXEntity e;
        auto d = OneGeom(PHYS_GEOM_BOX);
        d->GetBody(0)->mGeoms[0]->mMass = 10;
        // The underside starts 100 units (2 m) above the slab, a fall of about 0.52 s or 31 steps,
        // well within the 40 frames below.
        ASSERT_TRUE(e.Build(*d, false, true, false, VisVector_cl(0, 0, 110), VisMatrix3x3_cl()));
        Received r;
        e.SetContactReporting(true, r.Callback(), 500);
        s.Frames(40);
        // Exactly one record is expected: the landing passes the threshold of 500, whereas the
        // weight of the resting box, 10 * 14.715 or about 147 N, stays below it.
        ASSERT_EQ(r.contacts.size(), 1u) << worker;
        const EPhysicsContact& c = r.contacts[0];
        EXPECT_EQ(c.mOwners0[0], nullptr);
        EXPECT_EQ(c.mOwners1[0], &e);
        EXPECT_GT(c.mForce, 500);
        // The normal arrives scaled to engine units like the point, so its length is 50 and not 1.
        // Its sign depends on the order of the pair, hence the absolute value.
        EXPECT_NEAR(std::fabs(c.mNormal[2]), 50, 0.1f);
        EXPECT_NEAR(c.mPoint[2], 0, 3); // on the ground, engine units
        EXPECT_FLOAT_EQ(c.mPoint[3], 1);
        EXPECT_EQ(s.world->GetQueuedContactCount(), 0);

        e.SetContactReporting(false, r.Callback(), -1);
        e.GetMainActor()->setLinearVelocity({0, 0, 5});
        s.Frames(40);
        EXPECT_EQ(r.contacts.size(), 1u) << worker; // off: nothing more
    }
}

TEST(PhysicsWorldTest, QueuedContactsOfAnEntityThatLeavesAreDropped) {
    WorldScope s(true);
    SwPhysXEntity a, b;
    Received ra, rb;
    auto d = OneGeom(PHYS_GEOM_BOX);
    ASSERT_TRUE(a.Build(*d, false, true, false, VisVector_cl(0, 0, 1000), VisMatrix3x3_cl()));
    ASSERT_TRUE(b.Build(*d, false, true, false, VisVector_cl(500, 0, 1000), VisMatrix3x3_cl()));
    a.SetContactReporting(true, ra.Callback(), -1);
    b.SetContactReporting(true, rb.Callback(), -1);
    // The braces clear each record, so the owner slots that aren't set below are null.
    EPhysicsContact toA{}, toB{}, aFirstB{};
    toA.mOwners0[0] = &a;
    toB.mOwners1[0] = &b;
    aFirstB.mOwners0[0] = &b;
    aFirstB.mOwners1[0] = &a;
    // Even rounds queue a record for b and odd ones a record for a, ten of each. The record naming
    // both makes 21.
    for (int i = 0; i < 20; ++i) s.world->OnContact(i % 2 ? toA : toB);
    s.world->OnContact(aFirstB);
    EXPECT_EQ(s.world->GetQueuedContactCount(), 21);
    s.world->UnregisterEntity(&a);
    // A record goes when either of its owners leaves: a's ten and the shared one, in which a is
    // only the second owner. The ten that name b alone remain.
    EXPECT_EQ(s.world->GetQueuedContactCount(), 10);
    s.world->FetchResults();
    EXPECT_TRUE(ra.contacts.empty());
    EXPECT_EQ(rb.contacts.size(), 10u);
    EXPECT_EQ(s.world->GetQueuedContactCount(), 0);

    // During delivery: b's handler takes a out; a's later records are not delivered.
    rb.contacts.clear();
    SwPhysXEntity::ContactCallback leave = [&](const EPhysicsContact*) { s.world->UnregisterEntity(&a); };
    b.SetContactReporting(true, leave, -1);
    // The order matters: b's record goes in first, so its handler has taken a out before delivery
    // reaches a's record.
    s.world->OnContact(toB);
    s.world->OnContact(toA);
    s.world->FetchResults();
    EXPECT_TRUE(ra.contacts.empty());

    // FinishPending drops what is queued.
    s.world->OnContact(toA);
    s.world->FinishPending();
    EXPECT_EQ(s.world->GetQueuedContactCount(), 0);
}

TEST(PhysicsWorldTest, MainThreadModeSendsContactsAtOnce) {
    WorldScope s(false);
    SwPhysXEntity a;
    Received r;
    auto d = OneGeom(PHYS_GEOM_BOX);
    ASSERT_TRUE(a.Build(*d, false, true, false, VisVector_cl(0, 0, 1000), VisMatrix3x3_cl()));
    a.SetContactReporting(true, r.Callback(), -1);
    EPhysicsContact c{};
    c.mOwners1[0] = &a;
    s.world->OnContact(c);
    // No fetch has run: the callback is called from within OnContact, and nothing stays in the
    // queue.
    EXPECT_EQ(r.contacts.size(), 1u);
    EXPECT_EQ(s.world->GetQueuedContactCount(), 0);
}

TEST(PhysicsWorldTest, InitAndDestroyAreSafeToRepeat) {
    EPhysicsWorld::DestroyInstance();
    // This test uses no WorldScope, as it creates and destroys the world itself. InitPhysX must
    // bring up a new scene after an earlier world was removed.
    InitPhysX();
    EXPECT_NE(EPhysicsWorld::GetScene(), nullptr);
    EPhysicsWorld::DestroyInstance();
    // The second call finds no world and must do nothing; afterwards both the scene and the SDK
    // read as null.
    EPhysicsWorld::DestroyInstance();
    EXPECT_EQ(EPhysicsWorld::GetScene(), nullptr);
    EXPECT_EQ(EPhysicsWorld::GetSDK(), nullptr);
}

namespace {

// The ground as the terrain lays it down: 257 x 257 samples, 2.56 m apart, heights of
// 1/780 m per step, turned 90 degrees about x and moved to the map's corner.
NxActor* TerrainField(std::vector<NxHeightFieldSample>& samples, int tiltPerRow) {
    samples.assign(257 * 257, NxHeightFieldSample());
    for (int i = 0; i < 257; ++i)
        for (int j = 0; j < 257; ++j) {
            NxHeightFieldSample& s = samples[size_t(i) * 257 + size_t(j)];
            // Heights are 16-bit, and the last row is number 256: a tilt of 78 gives 19968, which
            // fits, while 128 or more would overflow.
            s.height = NxI16(i * tiltPerRow);
            s.materialIndex0 = 0;
            s.tessFlag = 1;
        }
    NxHeightFieldDesc hd;
    hd.nbRows = 257;
    hd.nbColumns = 257;
    hd.format = NX_HF_S16_TEM;
    // The stride is in bytes and has to match the size of NxHeightFieldSample, or the SDK would
    // read the grid shifted.
    hd.sampleStride = 4;
    hd.samples = samples.data();
    hd.verticalExtent = -1000;
    NxHeightField* hf = EPhysicsWorld::GetSDK()->createHeightField(hd);
    NxHeightFieldShapeDesc sd;
    sd.heightField = hf;
    sd.heightScale = 1.0f / 780;
    sd.rowScale = 2.56f;
    sd.columnScale = 2.56f;
    sd.holeMaterial = NxMaterialIndex(EPhysicsWorld::GetInstance()->GetGroundMaterial());
    sd.shapeFlags = 0x20;
    NxActorDesc ad;
    ad.shapes.push_back(&sd);
    // With these rows the field's height axis becomes the world's z and its columns run along
    // minus y, while the rows stay along x. That is why the corner lies at minus x and plus y: 256
    // * 2.56 m = 655.36 m, half of it on each side of the origin.
    ad.globalPose.M.m[1][1] = 0, ad.globalPose.M.m[1][2] = -1;
    ad.globalPose.M.m[2][1] = 1, ad.globalPose.M.m[2][2] = 0;
    ad.globalPose.t = NxVec3(-327.68f, 327.68f, 12768.0f / 780 - 782 * 0.02f);
    return EPhysicsWorld::GetScene()->createActor(ad);
}

} // namespace

TEST(PhysicsWorldTest, TraceRayFindsTheTerrainHeightField) {
    WorldScope s(false);
    std::vector<NxHeightFieldSample> samples;
    ASSERT_NE(TerrainField(samples, 0), nullptr);
    struct Case {
        float x, y;
        bool hit;
    };
    // Flat: 12768 / 780 - 15.64 m, about 0.73 m, anywhere on the map.
    const float flat = (12768.0f / 780 - 15.64f) * 50;
    // The map ends at 327.68 m, or 16384 units. 16000 is therefore still on it, and 17000 is past
    // the edge and must miss.
    for (Case c :
         {Case{0, 0, true}, Case{-16000, 16000, true}, Case{12345, -6789, true}, Case{17000, 0, false}}) {
        VisVector_cl point;
        float distance = 0;
        VisBaseEntity_cl* object = nullptr;
        bool hit = TraceRay(VisVector_cl(c.x, c.y, 5000), VisVector_cl(c.x, c.y, -5000), TRACE_PHYSICS, point,
                            distance, object);
        EXPECT_EQ(hit, c.hit) << c.x << " " << c.y;
        if (!hit) continue;
        EXPECT_NEAR(point.z, flat, 0.5f);
        EXPECT_NEAR(distance, 5000 - flat, 0.5f);
        // The terrain's actor has no entity behind it, so a hit on it reports no object.
        EXPECT_EQ(object, nullptr);
    }
}

TEST(PhysicsWorldTest, TerrainRowsRunAlongXAndABoxRestsOnIt) {
    WorldScope s(false);
    std::vector<NxHeightFieldSample> samples;
    // Each row (2.56 m along x) 78 steps higher: 0.1 m.
    ASSERT_NE(TerrainField(samples, 78), nullptr);
    const float base = (12768.0f / 780 - 15.64f) * 50;
    VisVector_cl point;
    float distance = 0;
    VisBaseEntity_cl* object = nullptr;
    // x = -327.68 + 100 * 2.56 m lies on row 100: 10 m up.
    const float x = (-327.68f + 256.0f) * 50;
    ASSERT_TRUE(TraceRay(VisVector_cl(x, 0, 5000), VisVector_cl(x, 0, -5000), TRACE_PHYSICS, point, distance,
                         object));
    // 100 rows of 78 steps are 7800 / 780 = 10 m, or 500 units above the flat level. Had rows and
    // columns been swapped, this x would give another height.
    EXPECT_NEAR(point.z, base + 10 * 50, 1.0f);

    SwPhysXEntity e;
    auto d = OneGeom(PHYS_GEOM_BOX);
    // At x = 0 the ray meets row 128, 640 units above the base, so the box falls some 860 units
    // (17 m). That takes about 1.5 s of the 2.5 s simulated below.
    ASSERT_TRUE(e.Build(*d, false, true, false, VisVector_cl(0, 0, base + 1500), VisMatrix3x3_cl()));
    s.Frames(150);
    // On the gentle slope the box comes to rest on the surface below it.
    ASSERT_TRUE(TraceRay(VisVector_cl(e.GetPosition().x, e.GetPosition().y, 5000),
                         VisVector_cl(e.GetPosition().x, e.GetPosition().y, -5000), TRACE_PHYSICS, point,
                         distance, object));
    EXPECT_GT(e.GetPosition().z, base);
    EXPECT_LT(e.GetPosition().z - point.z, 60.0f);
}

namespace {

// A kinematic box of 100 x 50 x 20 standing on the slab of WorldScope::Ground at (x, 0):
// a parked car when it moves about, a shed when not.
std::unique_ptr<SwPhysXEntity> Standing(float x, bool mover, float z = 10.0f) {
    auto e = std::make_unique<SwPhysXEntity>();
    // The description is a temporary that dies with this statement, so the entity may rely on it
    // only during Build. At z = 10 the 20-unit box stands with its underside at 0; at 30 it stands
    // on top of such a box.
    EXPECT_TRUE(e->Build(*OneGeom(PHYS_GEOM_BOX, true), false, true, false, VisVector_cl(x, 0, z),
                         VisMatrix3x3_cl()));
    e->SetMover(mover);
    return e;
}

float DownFrom(float x, int32_t flags) {
    VisVector_cl point;
    float distance = 0;
    VisBaseEntity_cl* object = nullptr;
    // A miss returns a height far below anything expected, so it fails the comparison instead of
    // passing for ground at 0.
    if (!TraceRay(VisVector_cl(x, 0, 5000), VisVector_cl(x, 0, -5000), flags, point, distance, object))
        return -1e9f;
    return point.z;
}

} // namespace

// What the ground's heights see: the slab and the shed, not the cars on them, however many
// stand one over another.
TEST(PhysicsWorldTest, AGroundRayPassesThroughTheBodiesOfMoversOnly) {
    WorldScope s(false);
    ASSERT_NE(s.Ground(), nullptr);
    const auto car = Standing(0, true);
    const auto shed = Standing(400, false);
    const auto lower = Standing(800, true), upper = Standing(800, true, 30.0f);
    s.Frame();
    struct Case {
        float x;
        int32_t flags;
        float height;
    };
    // With the ground flag the ray goes through both stacked cars, from 40 down to 0, but still
    // stops on the shed's roof at 20. Without it the topmost body counts, mover or not.
    for (const Case c :
         {Case{0, TRACE_PHYSICS, 20}, Case{0, TRACE_PHYSICS | TRACE_GROUND, 0},
          Case{400, TRACE_PHYSICS | TRACE_GROUND, 20}, Case{800, TRACE_PHYSICS, 40},
          Case{800, TRACE_PHYSICS | TRACE_GROUND, 0}, Case{1500, TRACE_PHYSICS | TRACE_GROUND, 0}})
        EXPECT_NEAR(DownFrom(c.x, c.flags), c.height, 0.5f) << c.x << " flags " << c.flags;
}

// The ground's heights are cast again where a liquid goes away, whatever stands there then:
// a car parked on a node that drove away left its roof in the ground, and the next car on
// the spot stood tilted on the bump.
TEST(PhysicsWorldTest, ACarStandingWhereTheGroundIsCastLeavesTheNextCarThereLevel) {
    WorldScope s(false);
    ASSERT_NE(s.Ground(), nullptr);
    ESceneGrid grid;
    const float x = ESceneGrid::NodeCoord(128), y = ESceneGrid::NodeCoord(128);
    auto first = std::make_unique<SwPhysXEntity>();
    ASSERT_TRUE(first->Build(*OneGeom(PHYS_GEOM_BOX, true), false, true, false, VisVector_cl(x, y, 10),
                             VisMatrix3x3_cl()));
    first->SetMover(true);
    s.Frame();
    // The heights are cast while the first car stands on the node, which is when its roof could
    // get into the grid.
    grid.RecomputeHeightsInSquare(x, y, 0, 200);
    first->SetPosition(VisVector_cl(x + 3000, y, 10));
    s.Frame();
    // Where the next car's placement takes the floor: its front and its two rear corners.
    for (const VisVector_cl& at : {VisVector_cl(x + 30, y, 150), VisVector_cl(x - 30, y + 10, 150),
                                   VisVector_cl(x - 30, y - 10, 150), VisVector_cl(x, y, 150)})
        EXPECT_NEAR(grid.GetFloorHeight(at), 0.0f, 0.5f) << at.x - x << " " << at.y - y;
}
