// Stepping, falling, resting, sleeping, forces, materials, frozen and kinematic bodies.
#include "fixture.h"

#include <cmath>
#include <thread>

using namespace nxtest;

TEST(NxSceneTest, FixedStepsCarryTheRemainderAndStopAtTwo) {
    struct Case {
        std::vector<float> dts;
        NxU32 steps;
    };
    const Case cases[] = {
        {{kStep}, 1},
        {{0.01f}, 0},
        {{0.01f, 0.01f}, 1},       // the first 0.01 s is carried
        {{0.1f}, 2},               // six steps owed, at most two run
        {{0.025f, 0.025f}, 3},     // 1.5 steps, then the half step carried makes 2
        {{0.0f, -1.0f, kStep}, 1}, // nothing for zero or negative time
    };
    for (const Case& c : cases) {
        // A new World for each case, because time carried over from one case would change the step
        // count of the next.
        World w;
        for (float dt : c.dts) {
            w.scene->simulate(dt);
            w.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
        EXPECT_EQ(w.scene->getStepCount(), c.steps) << c.dts.size() << " calls, first " << c.dts[0];
    }
}

TEST(NxSceneTest, FreeFallFollowsGravityStepByStep) {
    World w;
    NxActor* box = w.box({0, 0, 10}, {0.5f, 0.5f, 0.5f}, 1);
    w.step(10);
    // Velocity first, then position, once per step.
    EXPECT_NEAR(box->getLinearVelocity().z, -kG * 10 * kStep, 1e-3f);
    // The sum 1 + 2 + ... + 10 = 55 comes from updating velocity before position: the drop is
    // 14.715 / 3600 * 55 = 0.225 m. With the order swapped it would be 45 terms, 0.184 m, far
    // outside the tolerance.
    EXPECT_NEAR(box->getGlobalPosition().z, 10 - kG * kStep * kStep * 10 * 11 / 2, 1e-3f);
    EXPECT_FLOAT_EQ(box->getGlobalPosition().x, 0);
}

TEST(NxSceneTest, DroppedBoxLandsWhenExpectedAndComesToRestOnTheGround) {
    World w;
    w.ground();
    NxActor* box = w.box({0, 0, 5}, {0.5f, 0.5f, 0.5f}, 1);
    // 4.5 m of fall take sqrt(2 * 4.5 / 14.715) = 0.78 s, about 47 steps.
    w.step(44);
    EXPECT_GT(box->getGlobalPosition().z, 0.6f);
    w.step(16);
    EXPECT_NEAR(box->getGlobalPosition().z, 0.5f, 0.03f);
    EXPECT_FALSE(box->isSleeping()); // the wake counter still runs
    int sleptAt = -1;
    // Starts at 60 because 44 + 16 steps have already run, so sleptAt counts from the drop. It
    // stays -1 if the box never sleeps, which fails the lower bound below.
    for (int i = 60; i < 240 && sleptAt < 0; ++i) {
        w.step();
        if (box->isSleeping()) sleptAt = i;
    }
    // At rest from about step 50; asleep once the 0.4 s wake counter has run out.
    EXPECT_GE(sleptAt, 70);
    EXPECT_LE(sleptAt, 150);
    NxVec3 p = box->getGlobalPosition();
    EXPECT_NEAR(p.z, 0.5f, 0.02f);
    EXPECT_NEAR(p.x, 0, 0.01f);
    EXPECT_NEAR(p.y, 0, 0.01f);
    EXPECT_NEAR(box->getGlobalOrientation().m[2][2], 1, 1e-3f);
}

TEST(NxSceneTest, EnergyTestDecidesWhenAMovingBodySleeps) {
    struct Case {
        float speed;
        bool sleeps;
    };
    // Energy per unit mass 0.5 v^2 against the default threshold 0.005.
    for (Case c : {Case{0.05f, true}, Case{0.2f, false}}) {
        // Without gravity or a floor nothing changes the speed, so the energy is constant: 0.00125
        // for 0.05 m/s and 0.02 for 0.2 m/s, one on each side of the threshold. The 60 steps
        // outlast the 0.4 s wake counter, which is 24 steps.
        World w({0, 0, 0});
        NxActor* box = w.box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
        box->setLinearVelocity({c.speed, 0, 0});
        w.step(60);
        EXPECT_EQ(box->isSleeping(), c.sleeps) << c.speed;
    }
}

TEST(NxSceneTest, SleepingBodyWakesOnForceAndStaysAwakeForTheWakeCounter) {
    World w;
    w.ground();
    NxActor* box = w.box({0, 0, 0.5f}, {0.5f, 0.5f, 0.5f}, 1);
    w.step(120);
    ASSERT_TRUE(box->isSleeping());

    // A force without wake-up leaves a sleeping body alone.
    box->addForce({0, 0, 1000}, NX_FORCE, false);
    w.step();
    EXPECT_TRUE(box->isSleeping());
    // Had the force been applied, the box would have gained about 16.4 m/s and risen some 0.27 m
    // in this step.
    EXPECT_NEAR(box->getGlobalPosition().z, 0.5f, 0.02f);

    box->addForce({0, 0, 1000}, NX_FORCE, true);
    EXPECT_FALSE(box->isSleeping());
    w.step();
    // 1000 N on 1 kg for 1/60 s gives 16.7 m/s, less 0.25 m/s for gravity.
    EXPECT_GT(box->getLinearVelocity().z, 10);

    // The box flies up and needs about 2.2 s, or 134 steps, to come down. The rest of the 200
    // leaves time to settle and run out the wake counter.
    w.step(200);
    ASSERT_TRUE(box->isSleeping());
    box->wakeUp(0.4f);
    w.step(20); // calm, but the counter has not run out
    EXPECT_FALSE(box->isSleeping());
    w.step(20);
    EXPECT_TRUE(box->isSleeping());

    // No step runs between the two calls: putToSleep has to override a wake counter that has just
    // been set.
    box->wakeUp();
    box->putToSleep();
    EXPECT_TRUE(box->isSleeping());
}

TEST(NxSceneTest, BodyHitByAnotherWakesUp) {
    World w;
    w.ground();
    NxActor* low = w.box({0, 0, 0.5f}, {0.5f, 0.5f, 0.5f}, 1);
    w.step(90);
    ASSERT_TRUE(low->isSleeping());
    w.box({0, 0, 3}, {0.5f, 0.5f, 0.5f}, 5);
    bool woke = false;
    // The falling box has 1.5 m to go, about 0.45 s or 27 steps, so the hit comes well inside the
    // loop. The flag remembers any wake, since the lower box may be asleep again by the end.
    for (int i = 0; i < 60; ++i) {
        w.step();
        woke = woke || !low->isSleeping();
    }
    EXPECT_TRUE(woke);
}

// A stack of three boxes that the SDK's own test never lets sleep (energy bar 0), so that
// only putToSleep, as an owner's rest rule calls it, sends it to sleep.
struct RestedPile {
    World w;
    NxActor* boxes[3];
    RestedPile() {
        w.ground();
        for (int i = 0; i < 3; ++i) {
            // Centres at 0.5, 1.5 and 2.5 m put the boxes face to face, so no fall disturbs the
            // stack at the start.
            boxes[i] = w.box({0, 0, 0.5f + float(i)}, {0.5f, 0.5f, 0.5f}, 1);
            boxes[i]->setSleepEnergyThreshold(0);
        }
        w.step(60);
    }
    // Returns a count rather than a yes or no, so a test can tell a partly sleeping pile from one
    // that sleeps or wakes as a whole.
    int sleeping() const {
        int n = 0;
        for (NxActor* b : boxes) n += b->isSleeping() ? 1 : 0;
        return n;
    }
};

TEST(NxSceneTest, PileRestedBodyByBodySleepsAsOneIsland) {
    RestedPile p;
    ASSERT_EQ(p.sleeping(), 0);
    // The rule rests one body a step: each shares its island with bodies still awake.
    for (NxActor* b : p.boxes) {
        b->putToSleep();
        EXPECT_TRUE(b->isSleeping());
        // Stepping inside the loop matters: after the first two calls the simulation runs with
        // part of the pile still awake. The count is checked only once all three have been put to
        // rest.
        p.w.step();
    }
    p.w.step();
    EXPECT_EQ(p.sleeping(), 3);
    // Two more seconds show that the sleep lasts, and the height check below that the stack has
    // neither sunk nor toppled.
    p.w.step(120);
    EXPECT_EQ(p.sleeping(), 3);
    EXPECT_NEAR(p.boxes[2]->getGlobalPosition().z, 2.5f, 0.05f);
}

TEST(NxSceneTest, PileAsleepWakesAsOneWhenABodyHitsItAndTheHitBodyKeepsMoving) {
    RestedPile p;
    for (NxActor* b : p.boxes) b->putToSleep();
    p.w.step(2);
    ASSERT_EQ(p.sleeping(), 3);

    // The gap to the top box is 3 - 0.25 - 0.5 = 2.25 m, covered at 12 m/s in about 12 steps. The
    // ball drops some 0.3 m on the way and arrives near z = 2.2, level with the top box, which
    // spans 2 to 3.
    NxActor* ball = p.w.box({-3, 0, 2.5f}, {0.25f, 0.25f, 0.25f}, 2);
    ball->setLinearVelocity({12, 0, 0});
    int wokeAt = -1;
    for (int i = 0; i < 60 && wokeAt < 0; ++i) {
        p.w.step();
        // The loop ends at the first step in which any box is awake, so the check for 0 sleepers
        // below looks at that same step: the whole pile must wake together, not one box after
        // another.
        if (p.sleeping() < 3) wokeAt = i;
    }
    ASSERT_GE(wokeAt, 0) << "the hit did not wake the pile";
    EXPECT_EQ(p.sleeping(), 0) << "only part of the pile woke";

    // The top box is knocked off; its neighbours' rest and its own earlier rest do not
    // stop it in the air.
    for (int i = 0; i < 120; ++i) {
        p.w.step();
        // The ball is put to rest 11 steps after the wake, while the top box may still be in the
        // air. A fall of 2 m alone takes about 31 steps.
        if (i == 10) ball->putToSleep();
    }
    const NxVec3 top = p.boxes[2]->getGlobalPosition();
    // The middle box can't support the top one once its centre is past x = 0.5, so x above 1 with
    // z below 1.6 means it has left the pile and dropped.
    EXPECT_GT(top.x, 1.0f);
    EXPECT_LT(top.z, 1.6f);
}

TEST(NxSceneTest, ForceModesChangeVelocityAsDefined) {
    struct Case {
        NxForceMode mode;
        float dv; // for a push of 4 on a body of mass 2 over one step
    };
    const Case cases[] = {
        {NX_FORCE, 4.0f / 2 * kStep},      {NX_IMPULSE, 4.0f / 2},
        {NX_VELOCITY_CHANGE, 4.0f},        {NX_SMOOTH_IMPULSE, 4.0f / 2},
        {NX_SMOOTH_VELOCITY_CHANGE, 4.0f}, {NX_ACCELERATION, 4.0f * kStep},
    };
    for (const Case& c : cases) {
        World w({0, 0, 0});
        // Mass 2 rather than 1 tells the modes apart: an impulse of 4 gives 2 m/s, a velocity
        // change gives 4. Likewise a force gives 4 / 2 / 60 = 0.033 m/s and an acceleration 4 / 60
        // = 0.067.
        NxActor* box = w.box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 2);
        box->addForce({4, 0, 0}, c.mode);
        w.step();
        EXPECT_NEAR(box->getLinearVelocity().x, c.dv, 1e-4f) << c.mode;
        w.step(); // forces last one simulate call only
        EXPECT_NEAR(box->getLinearVelocity().x, c.dv, 1e-4f) << c.mode;
    }
}

TEST(NxSceneTest, ForceAtAPointAboveTheCentreTurnsTheBody) {
    World w({0, 0, 0});
    NxActor* box = w.box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 2);
    // The velocities are read with no step in between, so the impulse has to act within this call.
    // The expected spin is 2 / (1/3) = 6 rad/s.
    box->addForceAtPos({4, 0, 0}, {0, 0, 0.5f}, NX_IMPULSE);
    // Torque (0, 0, 0.5) x (4, 0, 0) = (0, 2, 0); inertia of the cube 2 * 1 / 6.
    EXPECT_NEAR(box->getAngularVelocity().y, 2 / (2.0f / 6), 1e-3f);
    EXPECT_NEAR(box->getAngularVelocity().x, 0, 1e-5f);
    EXPECT_NEAR(box->getLinearVelocity().x, 2, 1e-5f);
}

TEST(NxSceneTest, AverageFrictionOfBothMaterialsBrakesASlidingBox) {
    struct Case {
        float groundFriction, boxFriction;
    };
    for (Case c : {Case{0.2f, 0.6f}, Case{0.0f, 1.0f}, Case{0.5f, 0.5f}}) {
        World w;
        // Static friction high on both: a sliding box must use the dynamic values.
        w.ground(w.material(c.groundFriction, 1.0f));
        NxActor* box = w.box({0, 0, 0.25f}, {0.25f, 0.25f, 0.25f}, 1, w.material(c.boxFriction, 1.0f));
        // Lets the contact with the ground settle before the push. Five steps are fewer than the
        // 24 of the wake counter, so the box is still awake.
        w.step(5);
        box->setLinearVelocity({3, 0, 0});
        float x0 = box->getGlobalPosition().x;
        w.step(180);
        float mu = 0.5f * (c.groundFriction + c.boxFriction);
        // Stopping distance v^2 / (2 mu g) with v = 3. For 0.2 and 0.6 the average 0.4 gives 0.76
        // m; taking the larger value would give 0.51 m and the static 1.0 would give 0.31 m, both
        // outside the 12 percent margin. The box stops in about half a second, well within the 180
        // steps.
        float expected = 9 / (2 * mu * kG);
        EXPECT_NEAR(box->getGlobalPosition().x - x0, expected, 0.12f * expected) << mu;
        EXPECT_NEAR(box->getLinearVelocity().x, 0, 0.01f);
    }
}

TEST(NxSceneTest, StaticFrictionHoldsABoxOnASlope) {
    struct Case {
        float staticFriction;
        bool holds;
    };
    // A 20 degree slope needs a friction of tan 20 = 0.36 to hold.
    for (Case c : {Case{0.8f, true}, Case{0.1f, false}}) {
        World w;
        // Both bodies share this material, so averaging leaves its values unchanged. Dynamic
        // friction is 0.1 in both cases, which makes static friction the only thing that can hold
        // the box.
        NxMaterialIndex m = w.material(0.1f, c.staticFriction);
        NxBoxShapeDesc b;
        b.dimensions = {10, 10, 0.5f};
        b.materialIndex = m;
        NxActorDesc a;
        a.shapes.push_back(&b);
        NxMat33 r;
        float t = 20 * 3.14159265f / 180;
        // A turn about y by t. Its third column, (0.342, 0, 0.940), is the slab's normal, so the
        // slope runs down towards +x.
        r.m[0][0] = std::cos(t), r.m[0][2] = std::sin(t), r.m[2][0] = -std::sin(t), r.m[2][2] = std::cos(t);
        a.globalPose.M = r;
        w.scene->createActor(a);
        NxVec3 up = r.getColumn(2);
        // Along the normal the centres are 0.5 + 0.25 = 0.75 m apart, the two half thicknesses.
        // The box is created upright and has to be turned before the first step so that its face
        // lies flat on the slab.
        NxActor* box = w.box(up * 0.75f, {0.25f, 0.25f, 0.25f}, 1, m);
        box->setGlobalOrientation(r);
        // The sliding box speeds up at 14.715 * (0.342 - 0.1 * 0.940) = 3.65 m/s^2 and covers
        // about 7.3 m in 2 s, less than the 10 m from the slab's centre to its edge.
        w.step(120);
        float moved = (box->getGlobalPosition() - up * 0.75f).magnitude();
        EXPECT_EQ(moved < 0.05f, c.holds) << moved;
    }
}

TEST(NxSceneTest, FrozenAxesStayPut) {
    struct Case {
        NxU32 flags;
        bool zFixed, xMoves, turns;
    };
    const Case cases[] = {
        {NX_BF_FROZEN, true, false, false},
        {NX_BF_FROZEN_POS_Z, true, true, true},
        {NX_BF_FROZEN_ROT, false, true, false},
        {0, false, true, true},
    };
    for (const Case& c : cases) {
        World w;
        NxActor* box = w.box({0, 0, 5}, {0.5f, 0.5f, 0.5f}, 1);
        // The row with flags 0 raises nothing and serves as the control: a free body must fall,
        // move and turn.
        box->raiseBodyFlag(c.flags);
        box->setLinearVelocity({1, 0, 0});
        box->setAngularVelocity({0, 0, 1});
        w.step(30);
        NxVec3 p = box->getGlobalPosition();
        EXPECT_EQ(std::fabs(p.z - 5) < 1e-4f, c.zFixed) << c.flags;
        // An unhindered body covers 30 / 60 = 0.5 m and turns 0.5 rad, whose cosine is 0.88. Both
        // are well past the limits used here.
        EXPECT_EQ(p.x > 0.4f, c.xMoves) << c.flags;
        EXPECT_EQ(box->getGlobalOrientation().m[0][0] < 0.99f, c.turns) << c.flags;
        box->clearBodyFlag(NX_BF_FROZEN);
        // A body held still for 30 steps may have fallen asleep, as the wake counter lasts 24, and
        // would then not fall. From rest, 10 steps give a drop of about 0.22 m.
        box->wakeUp();
        w.step(10);
        EXPECT_LT(box->getGlobalPosition().z, p.z - 0.05f) << c.flags; // falls once thawed
    }
}

TEST(NxSceneTest, KinematicMovePushesADynamicBodyAndIgnoresForces) {
    World w;
    w.ground();
    NxActor* pusher = w.box({0, 0, 0.5f}, {0.5f, 0.5f, 0.5f}, 10);
    pusher->raiseBodyFlag(NX_BF_KINEMATIC);
    NxActor* box = w.box({1.2f, 0, 0.5f}, {0.5f, 0.5f, 0.5f}, 1);
    w.step(10);
    float x = 0;
    float pushedSpeed = 0;
    for (int i = 0; i < 120; ++i) {
        // One kStep of distance per step is 1 m/s. The faces start 0.2 m apart, so contact comes
        // after about 12 steps.
        x += kStep;
        // The target has to be given again before every step, since a move lasts for one step
        // only.
        pusher->moveGlobalPosition({x, 0, 0.5f});
        w.step();
        if (i == 90) pushedSpeed = box->getLinearVelocity().x;
    }
    EXPECT_NEAR(pusher->getGlobalPosition().x, 2.0f, 1e-4f);
    EXPECT_NEAR(pusher->getGlobalPosition().z, 0.5f, 1e-4f); // no gravity on it
    // With the faces touching, the box would be 1 m ahead, at 3.0. The limit of 2.9 leaves room
    // for a little overlap.
    EXPECT_GT(box->getGlobalPosition().x, 2.9f);             // pushed ahead of it
    EXPECT_NEAR(pushedSpeed, 1.0f, 0.25f);                   // at the pusher's speed

    // On a dynamic body of mass 10 this would give 10000 m/s, so any response would show in the
    // height.
    pusher->addForce({0, 0, 1e5f}, NX_IMPULSE);
    w.step(5);
    EXPECT_NEAR(pusher->getGlobalPosition().z, 0.5f, 1e-4f);
}

TEST(NxSceneTest, KinematicSetTeleportsWithoutVelocity) {
    World w({0, 0, 0});
    NxActor* k = w.box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
    k->raiseBodyFlag(NX_BF_KINEMATIC);
    k->setGlobalPosition({5, 0, 0});
    EXPECT_NEAR(k->getGlobalPosition().x, 5, 1e-5f);
    // Unlike the set above, the move is carried out by the next step. Covering 1 m in one step is
    // 60 m/s; if that speed were kept, the second step would take the body to 7.
    k->moveGlobalPosition({6, 0, 0});
    w.step();
    EXPECT_NEAR(k->getGlobalPosition().x, 6, 1e-5f);
    w.step();
    EXPECT_NEAR(k->getGlobalPosition().x, 6, 1e-5f); // a move happens once
}

TEST(NxSceneTest, DynamicBodyBumpingAKinematicOneDoesNotMoveIt) {
    World w({0, 0, 0});
    NxActor* wall = w.box({2, 0, 0}, {0.5f, 2, 2}, 50);
    wall->raiseBodyFlag(NX_BF_KINEMATIC);
    NxActor* ball = w.box({0, 0, 0}, {0.25f, 0.25f, 0.25f}, 5);
    ball->setLinearVelocity({5, 0, 0});
    // The ball meets the wall's face at x = 1.5 after about 15 steps. Its centre can then reach
    // 1.25, or 1.3 with some overlap; with no wall it would be at 5.
    w.step(60);
    EXPECT_NEAR(wall->getGlobalPosition().x, 2, 1e-5f);
    EXPECT_LT(ball->getGlobalPosition().x, 1.3f);
}

TEST(NxSceneTest, MaterialsAreFoundByIndexAndChecked) {
    World w;
    EXPECT_EQ(w.scene->getNbMaterials(), 1u);
    NxMaterialIndex i = w.material(0.3f, 0.1f, 0.3f);
    // A new scene already has one material, at index 0, which the World helpers use by default.
    // The first one created therefore gets index 1.
    EXPECT_EQ(i, 1);
    NxMaterial* m = w.scene->getMaterialFromIndex(i);
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->getDynamicFriction(), 0.3f);
    EXPECT_FLOAT_EQ(m->getStaticFriction(), 0.1f);
    EXPECT_FLOAT_EQ(m->getRestitution(), 0.3f);
    EXPECT_EQ(w.scene->getMaterialFromIndex(7), nullptr);
    NxMaterialDesc bad;
    bad.restitution = 2;
    // Calls the scene directly because World::material uses the result without a null check. The
    // refused material must not take up an index, so the count stays at 2.
    EXPECT_EQ(w.scene->createMaterial(bad), nullptr);
    EXPECT_EQ(w.scene->getNbMaterials(), 2u);
}

TEST(NxSceneTest, WrongSdkVersionIsRefused) {
    NxSDKCreateError e = NXCE_NO_ERROR;
    EXPECT_EQ(NxCreatePhysicsSDK(0x02070000, nullptr, nullptr, NxPhysicsSDKDesc(), &e), nullptr);
    EXPECT_EQ(e, NXCE_WRONG_VERSION);
    // e still holds NXCE_WRONG_VERSION from the call above, so the check for NXCE_NO_ERROR also
    // shows that a successful call writes it.
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(0x02080300, nullptr, nullptr, NxPhysicsSDKDesc(), &e);
    EXPECT_NE(sdk, nullptr);
    EXPECT_EQ(e, NXCE_NO_ERROR);
    NxReleasePhysicsSDK(sdk);
}

TEST(NxSceneTest, SteppingOnAnotherThreadGivesTheSamePositions) {
    auto run = [](bool threaded) {
        World w;
        w.ground();
        std::vector<NxActor*> boxes;
        for (int i = 0; i < 8; ++i)
            boxes.push_back(w.box({0.3f * i, 0.1f * i, 1.0f + 1.1f * i}, {0.5f, 0.4f, 0.3f}, 1.0f + i));
        for (int s = 0; s < 90; ++s) {
            if (threaded) {
                // Runs the same three calls as World::step, on a new thread each time. The join
                // comes before anything else touches the scene, so two threads never use it at
                // once.
                std::thread t([&] {
                    w.scene->simulate(kStep);
                    w.scene->flushStream();
                    w.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
                });
                t.join();
            } else {
                w.step();
            }
        }
        std::vector<float> out;
        for (NxActor* b : boxes) {
            NxVec3 p = b->getGlobalPosition();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        return out;
    };
    std::vector<float> a = run(false), b = run(true);
    // Compared exactly, with no tolerance: the thread that runs a step must not change even the
    // last bit of a position.
    EXPECT_EQ(a, b);
    // Index 2 is the z of the first box, which starts at 1.0.
    EXPECT_LT(a[2], 1.0f); // they did move
}

TEST(NxSceneTest, DebugLinesOnlyWithVisualisation) {
    World w;
    w.ground();
    w.step();
    EXPECT_EQ(w.scene->getDebugRenderable()->getNbLines(), 0u);
    w.sdk->setParameter(NX_VISUALIZATION_SCALE, 1);
    w.sdk->setParameter(NX_VISUALIZE_COLLISION_SHAPES, 1);
    // No step runs after the parameters change, so the lines have to appear without one.
    EXPECT_GE(w.scene->getDebugRenderable()->getNbLines(), 12u); // a box's edges at least
}

TEST(NxSceneTest, BodyRestingOnAnUnmovedKinematicOneFallsAsleep) {
    World w;
    NxActor* platform = w.box({0, 0, -0.5f}, {5, 5, 0.5f}, 100);
    platform->raiseBodyFlag(NX_BF_KINEMATIC);
    NxActor* box = w.box({0, 0, 0.5f}, {0.5f, 0.5f, 0.5f}, 1);
    w.step(120);
    EXPECT_TRUE(box->isSleeping());
    // Moving the platform wakes what rests on it and carries it along.
    for (int i = 1; i <= 30; ++i) {
        // Thirty moves of 0.01 m lift the platform by 0.3 m, taking the box from 0.5 to 0.8. At
        // 0.6 m/s its energy of 0.18 per unit mass is far above the sleep threshold.
        platform->moveGlobalPosition({0, 0, -0.5f + 0.01f * i});
        w.step();
    }
    EXPECT_FALSE(box->isSleeping());
    EXPECT_NEAR(box->getGlobalPosition().z, 0.8f, 0.03f);
}

TEST(NxSceneTest, MovingABodyThatIsNotKinematicPlacesIt) {
    World w;
    NxActor* box = w.box({0, 0, 5}, {0.5f, 0.5f, 0.5f}, 1);
    // Frozen so that gravity doesn't pull the body down in the step below. Without the kinematic
    // flag the move takes effect at once, before any step, and must leave no speed behind.
    box->raiseBodyFlag(NX_BF_FROZEN);
    box->moveGlobalPosition({3, 0, 5});
    EXPECT_NEAR(box->getGlobalPosition().x, 3, 1e-5f);
    w.step();
    EXPECT_NEAR(box->getGlobalPosition().x, 3, 1e-5f);
    EXPECT_NEAR(box->getGlobalPosition().z, 5, 1e-5f);
}
