// The physics entity: building actors and ragdolls, modes, the rest rule, forces,
// buoyancy and the saved state.
#include "physicstestutil.h"

#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vtypes.h"

#include <cmath>
#include <cstring>
#include <map>

using namespace phystest;

namespace {

NxShape* OnlyShape(const SwPhysXEntity& e) {
    EXPECT_EQ(e.GetActors().size(), 1u);
    // The expectation above doesn't stop the test, so an entity without actors must be caught
    // before its first one is read. Callers assert that the result isn't null.
    if (e.GetActors().empty()) return nullptr;
    EXPECT_EQ(e.GetActors()[0]->getNbShapes(), 1u);
    return e.GetActors()[0]->getShapes()[0];
}

NxMat33 ToNxForTest(const VisMatrix3x3_cl& m) {
    NxMat33 r;
    // The nine floats are copied row by row, so the engine's element k becomes row k / 3, column k
    // % 3.
    r.setRowMajor(m.m);
    return r;
}

bool Registered(const SwPhysXEntity& e) {
    const auto& list = EPhysicsWorld::GetInstance()->GetRegisteredEntities();
    // Entities are compared by address in the world's own list, so this shows what the world holds
    // and not what the entity believes.
    return std::find(list.begin(), list.end(), &e) != list.end();
}

} // namespace

TEST(PhysXEntityTest, BuildsOneBoxActorForAnOrdinaryObject) {
    WorldScope s(false);
    SwPhysXEntity e;
    // The full size of 100 x 50 x 20 units becomes half sizes in metres: 100 * 0.02 / 2 = 1, then
    // 0.5 and 0.2.
    auto d = OneGeom(PHYS_GEOM_BOX);
    ASSERT_TRUE(e.Build(*d, false, true, false, VisVector_cl(100, 200, 300), VisMatrix3x3_cl()));
    NxShape* shape = OnlyShape(e);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getType(), NX_SHAPE_BOX);
    NxVec3 half = shape->getDimensions();
    EXPECT_FLOAT_EQ(half.x, 1.0f);
    EXPECT_FLOAT_EQ(half.y, 0.5f);
    EXPECT_FLOAT_EQ(half.z, 0.2f);
    EXPECT_EQ(shape->getGroup(), 2);
    EXPECT_EQ(shape->getMaterial(), 0);
    // The helper sets no mass, so the 10 kg are the default of the geometry description. Later
    // tests reckon with this number.
    EXPECT_FLOAT_EQ(e.GetTotalMass(), 10);
    EXPECT_EQ(e.GetMainActor(), e.GetActors()[0]);
    EXPECT_EQ(e.GetSimulationMode(), PHYS_MODE_DYNAMIC);
    EXPECT_TRUE(Registered(e));
    EXPECT_TRUE(e.IsPhysicsEnabled());
    EXPECT_FALSE(e.GetMainActor()->readBodyFlag(NX_BF_KINEMATIC));
    // The user data is the way back from an SDK actor to its entity, by which a contact finds its
    // receiver.
    EXPECT_EQ(e.GetMainActor()->userData, &e);
    // Until reporting is asked for, the actor's pairs are left out of contact reports.
    EXPECT_EQ(e.GetMainActor()->getContactReportFlags(), NX_IGNORE_PAIR);
    NxVec3 p = e.GetMainActor()->getGlobalPosition();
    EXPECT_NEAR(p.x, 2, 1e-5f);
    EXPECT_NEAR(p.z, 6, 1e-5f);
    EXPECT_FLOAT_EQ(e.GetMainActor()->getAngularDamping(), 2);
    EXPECT_FLOAT_EQ(e.GetMainActor()->getLinearDamping(), 0.05f);
}

TEST(PhysXEntityTest, ShapeSizesByGeometryClass) {
    WorldScope s(false);
    struct Case {
        int cls;
        float radius, length;
        std::vector<NxShapeType> types;
        std::vector<float> radii, heights;
        std::vector<NxVec3> halves;
    };
    // A cylinder is made of two shapes. The box's corners, 0.28 m from the axis, stay within the
    // capsule's radius of 0.3 m, while its ends at 0.6 m reach past the capsule's at 0.27 + 0.3 =
    // 0.57 m, so the round side comes from one and the flat ends from the other.
    const Case cases[] = {
        {PHYS_GEOM_CAPSULE, 10, 40, {NX_SHAPE_CAPSULE}, {0.2f}, {0.8f}, {{0, 0, 0}}},
        {PHYS_GEOM_SPHERE, 10, 0, {NX_SHAPE_SPHERE}, {0.2f}, {0}, {{0, 0, 0}}},
        {PHYS_GEOM_CYLINDER,
         15,
         60,
         {NX_SHAPE_BOX, NX_SHAPE_CAPSULE},
         {0, 0.3f},
         {0, 0.54f},
         {{0.2f, 0.2f, 0.6f}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SwPhysXEntity e;
        auto d = OneGeom(c.cls);
        d->GetBody(0)->mGeoms[0]->mRadius = c.radius;
        d->GetBody(0)->mGeoms[0]->mLength = c.length;
        ASSERT_TRUE(e.Build(*d, false, true, false, VisVector_cl(0, 0, 500), VisMatrix3x3_cl()));
        NxActor* a = e.GetMainActor();
        ASSERT_EQ(a->getNbShapes(), c.types.size());
        for (size_t i = 0; i < c.types.size(); ++i) {
            NxShape* sh = a->getShapes()[i];
            EXPECT_EQ(sh->getType(), c.types[i]) << c.cls;
            // All values are read from each shape whatever its type, so the table holds zeros
            // where a value doesn't apply, such as the radius of a box.
            EXPECT_NEAR(sh->getRadius(), c.radii[i], 1e-5f) << c.cls;
            EXPECT_NEAR(sh->getHeight(), c.heights[i], 1e-5f) << c.cls;
            EXPECT_NEAR(sh->getDimensions().x, c.halves[i].x, 1e-5f) << c.cls;
            EXPECT_NEAR(sh->getDimensions().z, c.halves[i].z, 1e-5f) << c.cls;
        }
        // The mass belongs to the geometry and not to its shapes: the cylinder's two shapes
        // together still weigh 10 kg.
        EXPECT_FLOAT_EQ(a->getMass(), 10) << c.cls;
    }
}

TEST(PhysXEntityTest, CapsuleAxisFollowsTheGeometryLength) {
    WorldScope s(false);
    s.Ground();
    SwPhysXEntity e;
    auto d = OneGeom(PHYS_GEOM_CAPSULE);
    d->GetBody(0)->mGeoms[0]->mRadius = 10;
    d->GetBody(0)->mGeoms[0]->mLength = 40;
    // The geometry's length runs along its z axis: an unturned capsule stands upright.
    ASSERT_TRUE(e.Build(*d, false, true, false, VisVector_cl(0, 0, 31), VisMatrix3x3_cl()));
    s.Frames(10);
    // Half the length plus the radius is 20 + 10 = 30 units, the height of an upright capsule's
    // centre. One lying on its side would come down to 10. Ten frames are enough for the one-unit
    // drop and too few for it to topple.
    EXPECT_NEAR(e.GetPosition().z, 30, 1.5f);
}

TEST(PhysXEntityTest, StaticWithoutPhysicsGeometryUsesTheModelMesh) {
    WorldScope s(false);
    SwPhysXEntity e;
    auto mesh = std::make_shared<VisTraceMesh_cl>();
    // The two triangles form a flat square of 100 x 100 units, a shape that can't be mistaken for
    // the box in the description.
    mesh->AddTriangle(VisVector_cl(-50, -50, 0), VisVector_cl(50, -50, 0), VisVector_cl(50, 50, 0));
    mesh->AddTriangle(VisVector_cl(-50, -50, 0), VisVector_cl(50, 50, 0), VisVector_cl(-50, 50, 0));
    e.SetTraceMesh(mesh);
    // The last argument drops the demand to use the physics geometry, which lets a static object
    // take its model's mesh instead.
    auto d = OneGeom(PHYS_GEOM_BOX, true, false);
    ASSERT_TRUE(e.Build(*d, false, true, false, VisVector_cl(0, 0, 0), VisMatrix3x3_cl()));
    NxShape* shape = OnlyShape(e);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getType(), NX_SHAPE_MESH);
    // The mesh goes into collision group 1, while the box of an ordinary moving object is in group
    // 2.
    EXPECT_EQ(shape->getGroup(), 1);
    EXPECT_TRUE(e.IsMeshFallback());
    EXPECT_TRUE(e.GetMainActor()->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_EQ(e.GetSimulationMode(), PHYS_MODE_KINEMATIC);
    EXPECT_FALSE(Registered(e));
    // The mass still comes from the description's box, although that box isn't built.
    EXPECT_FLOAT_EQ(e.GetTotalMass(), 10);
    // A static object can't be made dynamic, so the call reports that nothing changed.
    EXPECT_FALSE(e.EnablePhysics());
}

TEST(PhysXEntityTest, NothingToBuildGivesNoActors) {
    WorldScope s(false);
    SwPhysXEntity e;
    EPhysicsObjectDesc empty;
    // The same entity is used for all these attempts, so each failed Build also has to leave it
    // empty and ready for the next.
    EXPECT_FALSE(e.Build(empty, false, true, false, VisVector_cl(0, 0, 0), VisMatrix3x3_cl()));
    EXPECT_FALSE(e.IsPhysicsEnabled());
    EXPECT_TRUE(e.GetActors().empty());
    EPhysicsObjectDesc noGeoms;
    noGeoms.AddBody();
    EXPECT_FALSE(e.Build(noGeoms, false, true, false, VisVector_cl(0, 0, 0), VisMatrix3x3_cl()));
    auto massless = OneGeom(PHYS_GEOM_BOX);
    // A moving body needs mass: with zero the build fails instead of creating an actor that can't
    // be simulated.
    massless->GetBody(0)->mGeoms[0]->mMass = 0;
    EXPECT_FALSE(e.Build(*massless, false, true, false, VisVector_cl(0, 0, 0), VisMatrix3x3_cl()));
    // Nonsense sizes from a file build nothing rather than something broken.
    auto negative = OneGeom(PHYS_GEOM_BOX);
    negative->GetBody(0)->mGeoms[0]->mSize = VisVector_cl(-5, 1, 1);
    EXPECT_FALSE(e.Build(*negative, false, true, false, VisVector_cl(0, 0, 0), VisMatrix3x3_cl()));
    EXPECT_TRUE(e.GetActors().empty());
    e.AddForce(VisVector_cl(1, 0, 0), 0); // harmless without actors
    e.SetContactReporting(true, nullptr, 1);
}

TEST(PhysXEntityTest, ModesSwitchFlagsAndRegistration) {
    WorldScope s(false);
    SwPhysXEntity e;
    auto d = OneGeom(PHYS_GEOM_BOX);
    // The third argument is the object's physics switch. With it off the actors are still created,
    // but they start out kinematic.
    ASSERT_TRUE(e.Build(*d, false, false, false, VisVector_cl(0, 0, 500), VisMatrix3x3_cl()));
    // Physics not enabled for the object: kinematic and not enabled.
    EXPECT_FALSE(e.IsPhysicsEnabled());
    EXPECT_EQ(e.GetSimulationMode(), PHYS_MODE_KINEMATIC);
    EXPECT_FALSE(Registered(e));
    EXPECT_TRUE(e.EnablePhysics());
    // The return value tells whether anything changed, so a second call gives false.
    EXPECT_FALSE(e.EnablePhysics());
    EXPECT_EQ(e.GetSimulationMode(), PHYS_MODE_DYNAMIC);
    EXPECT_TRUE(Registered(e));
    EXPECT_FALSE(e.GetMainActor()->readBodyFlag(NX_BF_KINEMATIC));
    // Enabling grants three fetches of grace, the same number as waking by motion does.
    EXPECT_EQ(e.GetGraceCount(), 3);

    e.SuspendSimulation();
    EXPECT_EQ(e.GetSimulationMode(), PHYS_MODE_KINEMATIC);
    // A suspended entity leaves the world's list as well as becoming kinematic; resuming undoes
    // both.
    EXPECT_FALSE(Registered(e));
    e.ResumeSimulation();
    EXPECT_EQ(e.GetSimulationMode(), PHYS_MODE_DYNAMIC);

    e.SetSimulationMode(PHYS_MODE_FROZEN);
    EXPECT_TRUE(e.GetMainActor()->readBodyFlag(NX_BF_FROZEN));
    e.SetSimulationMode(PHYS_MODE_KINEMATIC);
    EXPECT_TRUE(e.GetMainActor()->readBodyFlag(NX_BF_FROZEN)); // kinematic leaves the frozen bits
    // The frozen bits survive the kinematic mode above, so it is the switch to dynamic that has to
    // clear them along with the kinematic flag.
    e.SetSimulationMode(PHYS_MODE_DYNAMIC);
    EXPECT_FALSE(e.GetMainActor()->readBodyFlag(NX_BF_FROZEN | NX_BF_KINEMATIC));

    EXPECT_TRUE(e.DisablePhysics());
    EXPECT_FALSE(e.DisablePhysics());
    EXPECT_FALSE(Registered(e));

    // Suspended while disabled: enabling leaves it kinematic.
    e.SuspendSimulation();
    // Suspension is kept apart from enabling. The call returns true because the enabled state did
    // change, yet the mode stays kinematic.
    EXPECT_TRUE(e.EnablePhysics());
    EXPECT_EQ(e.GetSimulationMode(), PHYS_MODE_KINEMATIC);

    auto st = OneGeom(PHYS_GEOM_BOX, true);
    SwPhysXEntity fixed;
    ASSERT_TRUE(fixed.Build(*st, false, true, false, VisVector_cl(0, 0, 0), VisMatrix3x3_cl()));
    EXPECT_FALSE(fixed.EnablePhysics()); // static: nothing changes
    EXPECT_EQ(fixed.GetSimulationMode(), PHYS_MODE_KINEMATIC);
}

TEST(PhysXEntityTest, FallingBoxMovesTheEngineObjectAndSettles) {
    WorldScope s(false);
    s.Ground();
    SwPhysXEntity e;
    auto d = OneGeom(PHYS_GEOM_BOX);
    ASSERT_TRUE(e.Build(*d, false, true, false, VisVector_cl(0, 0, 200), VisMatrix3x3_cl()));
    // The box falls 190 units, 3.8 m, in about 0.72 s. 120 frames are 2 s, which leaves time to
    // settle and for the rest rule to act.
    s.Frames(120);
    EXPECT_NEAR(e.GetPosition().z, 10, 1.5f); // half of the 20-unit length above the ground
    // Rest is kept in two places, as the entity's own state and as the SDK body's sleep, and the
    // two must agree.
    EXPECT_TRUE(e.IsAsleep());
    EXPECT_TRUE(e.GetMainActor()->isSleeping());
    // Poses come back unconverted: element k of the scene's matrix is element k here.
    NxMat33 r = e.GetMainActor()->getGlobalOrientation();
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(e.GetRotationMatrix()[k], r.m[k / 3][k % 3], 1e-4f) << k;
    EXPECT_NEAR(e.GetPosition().x, e.GetMainActor()->getGlobalPosition().x * 50, 1e-3f);
}

TEST(PhysXEntityTest, RestRulePutsACalmBodyToSleepAfterTenFetches) {
    WorldScope s(false);
    s.Ground();
    SwPhysXEntity e;
    auto d = OneGeom(PHYS_GEOM_BOX);
    ASSERT_TRUE(e.Build(*d, false, true, false, VisVector_cl(0, 0, 10), VisMatrix3x3_cl()));
    // A build gives no grace, so the ten calm fetches are counted from the first frame.
    EXPECT_EQ(e.GetGraceCount(), 0);
    e.GetMainActor()->wakeUp(100); // keep the SDK's own sleeping out of the way
    // Nine calm fetches aren't enough. The check inside the loop pins the tenth as the one that
    // puts the entity to rest, not just some fetch before it.
    for (int i = 1; i <= 9; ++i) {
        s.Frame();
        ASSERT_FALSE(e.IsAsleep()) << i;
    }
    s.Frame();
    EXPECT_TRUE(e.IsAsleep());
    EXPECT_TRUE(e.GetMainActor()->isSleeping());

    // Motion wakes it with three fetches of grace.
    e.GetMainActor()->setLinearVelocity({0, 0, 3});
    s.Frame();
    EXPECT_FALSE(e.IsAsleep());
    EXPECT_EQ(e.GetGraceCount(), 3);
}

TEST(PhysXEntityTest, WakingFromRestWakesTheBodiesItHadPutToRest) {
    WorldScope s(false);
    s.Ground();
    SwPhysXEntity e;
    auto d = OneGeom(PHYS_GEOM_BOX);
    ASSERT_TRUE(e.Build(*d, false, true, false, VisVector_cl(0, 0, 10), VisMatrix3x3_cl()));
    NxActor* a = e.GetMainActor();
    // A loose box on top that never sleeps on its own keeps the island awake in Bullet.
    NxBoxShapeDesc b;
    b.dimensions = {0.3f, 0.3f, 0.3f};
    NxBodyDesc body;
    body.mass = 1;
    NxActorDesc top;
    top.shapes.push_back(&b);
    top.body = &body;
    // The loose box has a half size of 0.3 m, so its underside is at 0.4 m, exactly the top of the
    // entity's box. The two touch from the start and share an island.
    top.globalPose.t = {0, 0, 0.7f};
    NxActor* loose = EPhysicsWorld::GetScene()->createActor(top);
    loose->wakeUp(1e6f);
    s.Frames(60);
    // Here the two kinds of rest differ: the entity rests by the rule while its body is kept awake
    // by the neighbour. The rest of the test depends on starting from this state.
    ASSERT_TRUE(e.IsAsleep());
    ASSERT_FALSE(a->isSleeping());

    // Pushed without a wake-up of its own, below the speed at which the SDK ends a rest
    // by itself: the rule sees the motion and wakes the entity, and with it its body.
    a->addForce({8, 0, 0}, NX_IMPULSE, false);
    s.Frame();
    ASSERT_FALSE(e.IsAsleep());
    // Once the neighbour rests, the moving body keeps its island awake.
    loose->putToSleep();
    s.Frame();
    EXPECT_FALSE(a->isSleeping());
    EXPECT_GT(a->getLinearVelocity().magnitude(), 0.1f);
}

// Three cubes piled on the ground, the top one dropped once the others rest, so that the rule
// rests them at different times; the SDK's own energy test is kept out of the way.
struct SettledPile {
    std::unique_ptr<EPhysicsObjectDesc> cube = OneGeom(PHYS_GEOM_BOX);
    SwPhysXEntity boxes[3];
    explicit SettledPile(WorldScope& s) {
        // Each cube is 40 units, 0.8 m, on a side. The description is kept as a member so that a
        // test can build more cubes of the same kind.
        cube->GetBody(0)->mGeoms[0]->mSize = VisVector_cl(40, 40, 40);
        for (int i = 0; i < 3; ++i) {
            // The first two cubes get 40 frames to settle before the third exists. The constructor
            // therefore runs frames itself and needs the ground to be there already.
            if (i == 2) s.Frames(40);
            // The centres start at 20, 61 and 106, where a settled pile has them at 20, 60 and
            // 100. The drops are thus 0, 1 and, for the late cube, 6 units, as i / 2 is a
            // whole-number division that adds the extra 4 only for the last.
            boxes[i].Build(*cube, false, true, false,
                           VisVector_cl(0, 0, 20 + 41 * float(i) + 4 * float(i / 2)), VisMatrix3x3_cl());
            boxes[i].GetMainActor()->setSleepEnergyThreshold(0);
        }
    }
    // This counts the bodies asleep in the SDK and not the entities at rest, as the tests compare
    // the two.
    int bodiesAsleep() const {
        int n = 0;
        for (const SwPhysXEntity& b : boxes) n += b.GetMainActor()->isSleeping() ? 1 : 0;
        return n;
    }
};

TEST(PhysXEntityTest, SettledPileSleepsInTheSdkAndABodyHittingItWakesItWhole) {
    WorldScope s(false);
    s.Ground();
    SettledPile p(s);
    s.Frames(90);
    for (const SwPhysXEntity& b : p.boxes) ASSERT_TRUE(b.IsAsleep());
    ASSERT_EQ(p.bodiesAsleep(), 3) << "the rule rests the entities but the SDK keeps their bodies awake";
    const float topZ = p.boxes[2].GetPosition().z;
    s.Frames(60);
    EXPECT_EQ(p.bodiesAsleep(), 3);
    // The height is compared exactly: a sleeping body isn't moved at all, whereas one kept awake
    // would show small changes from the solver.
    EXPECT_EQ(p.boxes[2].GetPosition().z, topZ);

    // A cube thrown at the top of the pile.
    SwPhysXEntity thrown;
    ASSERT_TRUE(thrown.Build(*p.cube, false, true, false, VisVector_cl(-150, 0, 110), VisMatrix3x3_cl()));
    // 8 m/s is 400 units a second, so the gap of 110 units to the pile closes in about 0.28 s. The
    // cube drops some 28 units on the way, from 110 to about 82, which still meets the top cube,
    // whose side spans 80 to 120.
    thrown.GetMainActor()->setLinearVelocity({8, 0, 0});
    int hitAt = -1;
    for (int i = 0; i < 60 && hitAt < 0; ++i) {
        s.Frame();
        // The loop ends on the first frame in which a pile body is awake, so the check for the
        // whole pile looks at that same frame and leaves no time for waking to spread step by
        // step.
        if (p.bodiesAsleep() < 3) hitAt = i;
    }
    ASSERT_GE(hitAt, 0) << "the hit did not wake the pile";
    EXPECT_EQ(p.bodiesAsleep(), 0) << "only part of the pile woke";
    s.Frames(10);
    // The body waking isn't enough: the entity has to follow, or the engine object would stop
    // following the cube it stands for.
    EXPECT_FALSE(p.boxes[2].IsAsleep()) << "the knocked cube's entity stays at rest";
    EXPECT_GT(p.boxes[2].GetPosition().x, 5.0f);

    // Once everything lies still again, each entity and its body agree on rest.
    s.Frames(400);
    for (const SwPhysXEntity* b : {&p.boxes[0], &p.boxes[1], &p.boxes[2], &thrown}) {
        EXPECT_TRUE(b->IsAsleep());
        EXPECT_TRUE(b->GetMainActor()->isSleeping());
    }
}

TEST(PhysXEntityTest, AFrozenBodyRestsAtOnceWhereItIs) {
    WorldScope s(false);
    SwPhysXEntity e;
    auto d = OneGeom(PHYS_GEOM_BOX);
    ASSERT_TRUE(e.Build(*d, false, true, false, VisVector_cl(0, 0, 5000), VisMatrix3x3_cl()));
    // Without gravity and with nothing to touch, the set velocities are the only motion, so a
    // change can come only from Freeze.
    e.GetMainActor()->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    e.GetMainActor()->setLinearVelocity({4, 0, 0});
    e.GetMainActor()->setAngularVelocity({0, 0, 2});
    s.Frame();
    ASSERT_FALSE(e.IsAsleep());
    e.Freeze();
    // No frame runs between the call and these checks: the entity, its body and both velocities
    // must be at rest when Freeze returns.
    EXPECT_TRUE(e.IsAsleep());
    EXPECT_TRUE(e.GetMainActor()->isSleeping());
    EXPECT_EQ(e.GetMainActor()->getLinearVelocity().magnitude(), 0.0f);
    EXPECT_EQ(e.GetMainActor()->getAngularVelocity().magnitude(), 0.0f);
    const float x = e.GetPosition().x;
    // At 4 m/s the body would drift about 17 units in these five frames if it were still moving.
    s.Frames(5);
    EXPECT_NEAR(e.GetPosition().x, x, 1e-3f) << "it stays";
}

TEST(PhysXEntityTest, SlowBodyCountsAsCalmFromItsTwentyFirstSlowFetch) {
    WorldScope s(false);
    SwPhysXEntity e;
    auto d = OneGeom(PHYS_GEOM_BOX);
    ASSERT_TRUE(e.Build(*d, false, true, false, VisVector_cl(0, 0, 5000), VisMatrix3x3_cl()));
    e.GetMainActor()->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    int sleptAt = 0;
    for (int i = 1; i <= 40 && !sleptAt; ++i) {
        // 0.3 m/s: twice the sleep velocity, calm no, slow yes.
        e.GetMainActor()->setLinearVelocity({0.3f, 0, 0});
        s.Frame();
        if (e.IsAsleep()) sleptAt = i;
    }
    // The first twenty slow fetches don't count as calm. The 21st to the 30th do, and these ten
    // are what the rest rule asks for, so sleep comes at 20 + 10 = 30.
    EXPECT_EQ(sleptAt, 30);
}

TEST(PhysXEntityTest, SetPositionReachesTheEngineObjectOnlyJustAfterABuild) {
    WorldScope s(false);
    // The type has to be registered before the lookup and before CreateEntity, which both go by
    // name.
    RegisterPhysicsEntityTypes();
    // The lookup is given the name in lower case and still has to find the class.
    EXPECT_EQ(Vision::GetTypeManager().FindType("swphysxentity"), &SwPhysXEntity::classSwPhysXEntity);
    EXPECT_TRUE(SwPhysXEntity::classSwPhysXEntity.IsDerivedFrom(&BaseGameEntity_cl::classBaseGameEntity_cl));
    VisGame_cl game;
    auto* e = static_cast<SwPhysXEntity*>(game.CreateEntity("SwPhysXEntity", VisVector_cl(0, 0, 0)));
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->GetUseEulerAngles()); // rotation-matrix mode
    auto d = OneGeom(PHYS_GEOM_BOX);
    ASSERT_TRUE(e->Build(*d, false, true, false, VisVector_cl(0, 0, 1000), VisMatrix3x3_cl()));
    // The engine object is set directly only for a number of thinks after a build. Three thinks
    // are still inside that time, and twelve in all are past it.
    for (int i = 0; i < 3; ++i) game.RunEntityThink();
    e->SetPosition(VisVector_cl(100, 0, 1000));
    EXPECT_FLOAT_EQ(e->GetPosition().x, 100);
    // The actor moves at once in both cases, 100 units being 2 m here and 200 being 4 m below;
    // only the engine object's response differs.
    EXPECT_NEAR(e->GetMainActor()->getGlobalPosition().x, 2, 1e-5f);
    for (int i = 0; i < 9; ++i) game.RunEntityThink();
    e->SetPosition(VisVector_cl(200, 0, 1000));
    EXPECT_FLOAT_EQ(e->GetPosition().x, 100); // the engine object follows at the next fetch
    EXPECT_NEAR(e->GetMainActor()->getGlobalPosition().x, 4, 1e-5f);
    s.Frame();
    EXPECT_NEAR(e->GetPosition().x, 200, 1e-3f);

    // Kinematic: the actor is moved, the engine object set.
    e->DisablePhysics();
    // A kinematic entity isn't waited for: its engine object takes the position at once, even this
    // long after the build. The actor's own position is checked after a frame.
    e->SetPosition(VisVector_cl(300, 0, 1000));
    EXPECT_FLOAT_EQ(e->GetPosition().x, 300);
    s.Frame();
    EXPECT_NEAR(e->GetMainActor()->getGlobalPosition().x, 6, 1e-5f);
    game.RemoveEntity(e);
}

TEST(PhysXEntityTest, ForcesOnlyActOnADynamicEntity) {
    WorldScope s(false);
    struct Case {
        bool disable;
        int index;
        bool moves;
    };
    // An index outside the entity's actors, too high or negative, must be ignored rather than
    // used, and so must a force on an entity whose physics is off.
    for (Case c :
         {Case{false, 0, true}, Case{true, 0, false}, Case{false, 1, false}, Case{false, -1, false}}) {
        SwPhysXEntity e;
        auto d = OneGeom(PHYS_GEOM_BOX);
        ASSERT_TRUE(e.Build(*d, false, true, false, VisVector_cl(0, 0, 5000), VisMatrix3x3_cl()));
        e.GetMainActor()->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        if (c.disable) e.DisablePhysics();
        // 500 units (10 m) of impulse on 10 kg: 1 m/s.
        e.AddForceAtPos(c.index, e.GetPosition(), VisVector_cl(500, 0, 0), NX_IMPULSE);
        EXPECT_NEAR(e.GetMainActor()->getLinearVelocity().x, c.moves ? 1.0f : 0.0f, 1e-4f)
            << c.disable << c.index;
    }
    SwPhysXEntity e;
    auto d = OneGeom(PHYS_GEOM_BOX);
    ASSERT_TRUE(e.Build(*d, false, true, false, VisVector_cl(0, 0, 5000), VisMatrix3x3_cl()));
    // A velocity change doesn't depend on the mass: 1000 units a second are 20 m/s whatever the
    // body weighs.
    e.AddForce(VisVector_cl(0, 0, 1000), NX_VELOCITY_CHANGE);
    EXPECT_NEAR(e.GetMainActor()->getLinearVelocity().z, 20, 1e-4f);
}

TEST(PhysXEntityTest, BuoyancyStrengthIsClampedAndNeedsToBePositive) {
    WorldScope s(false);
    struct Case {
        float strength;
        float lo, hi; // vertical speed after one step
    };
    const float g = 14.715f, dt = 1.0f / 60;
    // Lift of 4..6 g times the strength, against gravity.
    const Case cases[] = {
        {2.0f, (4 * g - g) * dt, (6 * g - g) * dt}, {1.0f, (4 * g - g) * dt, (6 * g - g) * dt},
        {0.5f, (2 * g - g) * dt, (3 * g - g) * dt}, {0.0f, -g * dt - 1e-3f, -g * dt + 1e-3f},
        {-1.0f, -g * dt - 1e-3f, -g * dt + 1e-3f},
    };
    for (const Case& c : cases) {
        SwPhysXEntity e;
        auto d = OneGeom(PHYS_GEOM_BOX);
        ASSERT_TRUE(e.Build(*d, false, true, false, VisVector_cl(0, 0, 5000), VisMatrix3x3_cl()));
        e.ApplyBuoyancy(c.strength, 0);
        // One frame is one step here, so the velocity shows the lift of a single application
        // before anything else acts on the body.
        s.Frame();
        float vz = e.GetMainActor()->getLinearVelocity().z;
        EXPECT_GE(vz, c.lo) << c.strength;
        EXPECT_LE(vz, c.hi) << c.strength;
    }
}

TEST(PhysXEntityTest, SavedStateRestoresPosesAndVelocities) {
    WorldScope s(false);
    SwPhysXEntity e;
    auto d = OneGeom(PHYS_GEOM_BOX);
    ASSERT_TRUE(e.Build(*d, false, true, false, VisVector_cl(0, 0, 5000), VisMatrix3x3_cl()));
    e.GetMainActor()->setLinearVelocity({1, 2, 3});
    e.GetMainActor()->setAngularVelocity({0.5f, 0, 0});
    e.GetMainActor()->setGlobalOrientation(ToNxForTest(VisMath_cl::RadEulerToMatrix(0.4f, 0, 0)));
    EPhysicsEntityState saved;
    ASSERT_TRUE(e.SaveState(saved));
    ASSERT_EQ(saved.mActors.size(), 1u);
    EXPECT_NEAR(saved.mActors[0].mPosition.z, 5000, 1e-2f);
    // The saved state is in engine units, so 2 m/s along y is stored as 100.
    EXPECT_NEAR(saved.mActors[0].mLinearVelocity.y, 100, 1e-3f);
    // Half a second of falling and turning moves the body away from the saved pose, so the checks
    // below can pass only if the restore really sets it.
    s.Frames(30);
    ASSERT_TRUE(e.RestoreState(saved));
    NxVec3 p = e.GetMainActor()->getGlobalPosition();
    EXPECT_NEAR(p.z, 100, 1e-4f);
    EXPECT_NEAR(e.GetMainActor()->getLinearVelocity().z, 3, 1e-4f);
    // Angular velocity is in radians a second, so it comes back without the factor between units
    // and metres.
    EXPECT_NEAR(e.GetMainActor()->getAngularVelocity().x, 0.5f, 1e-4f);
    VisMatrix3x3_cl expect = VisMath_cl::RadEulerToMatrix(0.4f, 0, 0);
    NxMat33 got = e.GetMainActor()->getGlobalOrientation();
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(got.m[k / 3][k % 3], expect[k], 1e-5f);
    // Restoring starts the fetch count again, as a build does.
    EXPECT_EQ(e.GetFetchCount(), 0);

    EPhysicsEntityState none;
    // A state without actors is valid: restoring it succeeds and leaves the entity without any.
    ASSERT_TRUE(e.RestoreState(none));
    EXPECT_TRUE(e.GetActors().empty());
}

TEST(PhysXEntityTest, EntitySavedAtRestRestsItsRebuiltBodies) {
    WorldScope s(false);
    s.Ground();
    auto d = OneGeom(PHYS_GEOM_BOX);
    EPhysicsEntityState saved;
    {
        SwPhysXEntity e;
        ASSERT_TRUE(e.Build(*d, false, true, false, VisVector_cl(0, 0, 10), VisMatrix3x3_cl()));
        s.Frames(60);
        ASSERT_TRUE(e.IsAsleep());
        ASSERT_TRUE(e.SaveState(saved));
    }
    SwPhysXEntity loaded;
    // The new box is built 300 units away from the saved place.
    ASSERT_TRUE(loaded.Build(*d, false, true, false, VisVector_cl(300, 0, 10), VisMatrix3x3_cl()));
    // A freshly built body is awake, so the sleep checked below has to come from the saved state.
    ASSERT_FALSE(loaded.GetMainActor()->isSleeping());
    ASSERT_TRUE(loaded.RestoreState(saved));
    EXPECT_TRUE(loaded.IsAsleep());
    EXPECT_TRUE(loaded.GetMainActor()->isSleeping());
    // The body must also stay asleep: rest restored in the entity alone would let the SDK go on
    // simulating it.
    s.Frames(5);
    EXPECT_TRUE(loaded.GetMainActor()->isSleeping());
}

namespace {

// Two bones: the pelvis above the left thigh.
struct FakeSkeleton : EPhysicsSkeleton {
    std::vector<std::string> names{"pelvis", "thigh_l"};
    std::vector<VisVector_cl> pos{VisVector_cl(0, 0, 100), VisVector_cl(0, 0, 60)};
    // These maps keep what the entity writes through the setters, so a test can see whether any
    // bone was driven.
    std::map<int, VisVector_cl> translations;
    std::map<int, VisQuaternion_cl> rotations;
    bool result = true;
    int GetBoneIndexByName(const char* name) const override {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return int(i);
        // An unknown name gives -1, so a misspelt body name finds no bone unless the entity
        // corrects it first.
        return -1;
    }
    bool HasAnimationResult() const override { return result; }
    void GetBoneWorldTransform(int bone, VisVector_cl& p, VisQuaternion_cl& q) const override {
        // The index isn't checked here, so callers must pass one that GetBoneIndexByName found.
        p = pos[size_t(bone)];
        q = VisQuaternion_cl();
    }
    VisVector_cl GetCustomBoneTranslation(int bone) const override {
        auto it = translations.find(bone);
        // A bone that was never written reads as no offset.
        return it == translations.end() ? VisVector_cl(0, 0, 0) : it->second;
    }
    VisQuaternion_cl GetCustomBoneRotation(int bone) const override {
        auto it = rotations.find(bone);
        return it == rotations.end() ? VisQuaternion_cl() : it->second;
    }
    void SetCustomBoneTranslation(int bone, const VisVector_cl& t) override { translations[bone] = t; }
    void SetCustomBoneRotation(int bone, const VisQuaternion_cl& q) override { rotations[bone] = q; }
};

std::unique_ptr<EPhysicsObjectDesc> TwoBoneDesc(int jointClass) {
    auto d = std::make_unique<EPhysicsObjectDesc>();
    d->mStatic = false;
    // The second name is misspelt on purpose and has to be matched to the skeleton's thigh_l.
    for (const char* name : {"pelvis", "tight_l"}) {
        EPhysicsBodyDesc* b = d->AddBody();
        b->mName = name;
        auto g = std::make_unique<EPhysicsGeomDesc>();
        // The pieces are 38 units long on bones 40 apart, which leaves 2 units between them, so
        // they don't start out overlapping.
        g->mSize = VisVector_cl(20, 20, 38);
        b->AddGeom(std::move(g));
    }
    auto j = std::make_unique<EPhysicsJointDesc>();
    j->mClass = jointClass;
    // The joint is stored with the body at index 0 and names the other one by its index, 1, so
    // both bodies have to be added before it refers to them.
    j->mBody = 1;
    j->mAxis1 = VisVector_cl(0, 1, 0);
    d->GetBody(0)->mJoints.push_back(std::move(j));
    return d;
}

} // namespace

TEST(PhysXEntityTest, RagdollGetsOneActorPerBoneJoinedWithinLimits) {
    WorldScope s(false);
    s.Ground();
    FakeSkeleton skel;
    SwPhysXEntity e;
    // The skeleton has to be set before Build, which looks up the bones and places the actors at
    // them.
    e.SetSkeleton(&skel);
    auto d = TwoBoneDesc(PHYS_JOINT_HINGE);
    ASSERT_TRUE(e.Build(*d, true, true, false, VisVector_cl(0, 0, 0), VisMatrix3x3_cl()));
    EXPECT_TRUE(e.IsRagdoll());
    // A ragdoll has no main actor, so code that uses GetMainActor must allow for null.
    EXPECT_EQ(e.GetMainActor(), nullptr);
    ASSERT_EQ(e.GetActors().size(), 2u);
    ASSERT_EQ(e.GetBones().size(), 2u);
    EXPECT_STREQ(e.GetActors()[1]->getName(), "thigh_l"); // the body's misspelt name
    EXPECT_EQ(e.GetBones()[1].mBoneIndex, 1);
    EXPECT_EQ(e.GetBones()[1].mParent, -1);
    EXPECT_EQ(e.GetBones()[0].mChildren, std::vector<int>{1});
    EXPECT_FALSE(e.GetBones()[0].mLeaf);
    // Ragdoll actors are damped far more than ordinary ones, 30 against 2 for turning and 1
    // against 0.05 for moving, and their spin is held to 10 radians a second.
    EXPECT_FLOAT_EQ(e.GetActors()[0]->getAngularDamping(), 30);
    EXPECT_FLOAT_EQ(e.GetActors()[0]->getLinearDamping(), 1);
    EXPECT_FLOAT_EQ(e.GetActors()[0]->getMaxAngularVelocity(), 10);
    ASSERT_EQ(e.GetBones()[0].mJoints.size(), 1u);
    // The result is null for any other kind of joint, so this also checks that the hinge class
    // gives a hinge.
    NxRevoluteJoint* hinge = e.GetBones()[0].mJoints[0]->isRevoluteJoint();
    ASSERT_NE(hinge, nullptr);
    // The actors start at their bones.
    EXPECT_NEAR(e.GetActors()[1]->getGlobalPosition().z, 60 * 0.02f, 1e-5f);

    float worst = 0;
    for (int i = 0; i < 90; ++i) {
        e.AddForceAtPos(1, VisVector_cl(0, 0, 40), VisVector_cl(5000, 0, 0), NX_FORCE); // 100 N
        s.Frame();
        // The largest angle over all frames is kept, since a joint that opened too far and swung
        // back would look fine at the end.
        worst = std::max(worst, std::fabs(hinge->getAngle()));
    }
    // Despite a steady sideways push on the lower bone, the hinge may open no more than 0.06
    // radians, about 3.4 degrees.
    EXPECT_LT(worst, 0.06f);
    EXPECT_FALSE(skel.translations.empty()); // the bones follow the actors
}

TEST(PhysXEntityTest, FixedJointAndRagdollFallbacks) {
    WorldScope s(false);
    FakeSkeleton skel;
    {
        SwPhysXEntity e;
        e.SetSkeleton(&skel);
        auto d = TwoBoneDesc(PHYS_JOINT_TWOAXIS);
        ASSERT_TRUE(e.Build(*d, true, true, false, VisVector_cl(0, 0, 0), VisMatrix3x3_cl()));
        ASSERT_EQ(e.GetBones()[0].mJoints.size(), 1u);
        // The two-axis class isn't built as a moving joint: the bodies are joined rigidly.
        EXPECT_EQ(e.GetBones()[0].mJoints[0]->getType(), NX_JOINT_FIXED);
        EXPECT_EQ(EPhysicsWorld::GetScene()->getNbJoints(), 1u);
    }
    // The entity has gone out of scope while the world is still there, so its destructor has to
    // release the joint and both actors.
    EXPECT_EQ(EPhysicsWorld::GetScene()->getNbJoints(), 0u); // released with the entity
    EXPECT_EQ(EPhysicsWorld::GetScene()->getNbActors(), 0u);

    // No skeleton, or a single body: an ordinary single actor.
    SwPhysXEntity plain;
    auto d = TwoBoneDesc(PHYS_JOINT_HINGE);
    // A ragdoll is asked for, but without a skeleton there are no bones to attach to. The build
    // still succeeds, with one actor for the two bodies.
    ASSERT_TRUE(plain.Build(*d, true, true, false, VisVector_cl(0, 0, 0), VisMatrix3x3_cl()));
    EXPECT_FALSE(plain.IsRagdoll());
    EXPECT_EQ(plain.GetActors().size(), 1u);
    SwPhysXEntity single;
    single.SetSkeleton(&skel);
    auto one = OneGeom(PHYS_GEOM_BOX);
    // Here the skeleton is there but the description has only one body, so there is nothing to
    // join and the entity is built as an ordinary one.
    ASSERT_TRUE(single.Build(*one, true, true, false, VisVector_cl(0, 0, 0), VisMatrix3x3_cl()));
    EXPECT_FALSE(single.IsRagdoll());
}

TEST(PhysXEntityTest, ContactMessagesGoToTheCallback) {
    WorldScope s(false);
    SwPhysXEntity e;
    int calls = 0;
    e.MessageFunction(kPhysicsContactMessage, 0, 68); // no callback yet: nothing
    auto d = OneGeom(PHYS_GEOM_BOX);
    ASSERT_TRUE(e.Build(*d, false, true, false, VisVector_cl(0, 0, 0), VisMatrix3x3_cl()));
    e.SetContactReporting(
        true, [&](const EPhysicsContact*) { ++calls; }, 500);
    // A positive threshold makes the SDK report a touch only once its force passes the limit. The
    // negative one further down reports the start of any touch.
    EXPECT_EQ(e.GetMainActor()->getContactReportFlags(),
              NX_NOTIFY_FORCES | NX_NOTIFY_ON_START_TOUCH_FORCE_THRESHOLD);
    EXPECT_FLOAT_EQ(e.GetMainActor()->getContactReportThreshold(), 500);
    EPhysicsContact c{};
    // The record travels as an address in an integer parameter, and the callback gets it during
    // the call, so a local record is enough.
    e.MessageFunction(kPhysicsContactMessage, reinterpret_cast<intptr_t>(&c), sizeof c);
    // Another message number must not reach the callback, which is why the count stays at one.
    e.MessageFunction(11001, 0, 0);
    EXPECT_EQ(calls, 1);
    e.SetContactReporting(
        true, [&](const EPhysicsContact*) { ++calls; }, -1);
    EXPECT_EQ(e.GetMainActor()->getContactReportFlags(), NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_FORCES);
    e.SetContactReporting(false, nullptr, 0);
    EXPECT_EQ(e.GetMainActor()->getContactReportFlags(), NX_IGNORE_PAIR);
    // With reporting off, even a contact message sent straight to the entity must do nothing, as
    // no callback is left to run.
    e.MessageFunction(kPhysicsContactMessage, reinterpret_cast<intptr_t>(&c), sizeof c);
    EXPECT_EQ(calls, 1);
}
