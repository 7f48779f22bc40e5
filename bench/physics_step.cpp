// The physics step of a busy scene: 500 boxes and 50 ten-bone ragdolls falling onto the
// ground and settling, stepped 600 times at 1/60 s through the physics world and entities;
// and beside it the same bodies copied into a plain Bullet world with Bullet's own sleeping,
// the bar our layer is held to (run both in one go, e.g. with
// --benchmark_filter=PhysicsStep --benchmark_repetitions=3
// --benchmark_enable_random_interleaving=true). Both count the step by which every body
// sleeps in Bullet ("all_asleep_step", looked at every 30 steps, 0 if never).
#include "Game/physics/PhysXEntity.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/physics/PhysicsWorld.h"
#include "bench/smoke.h"
#include "platform/engine/vthreads.h"
#include "platform/physics/bullet_impl.h"
#include "platform/physics/nx.h"
#include "re_dodeziz/variable.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

struct BoneDef {
    const char* name;
    int parent;
    VisVector_cl pos;  // at the ragdoll's origin, engine units
    VisVector_cl size; // box of the body
};

const BoneDef kBones[] = {
    {"pelvis", -1, {0, 0, 100}, {30, 20, 20}},     {"spine", 0, {0, 0, 130}, {34, 20, 36}},
    {"head", 1, {0, 0, 168}, {18, 18, 22}},        {"upperarm_l", 1, {0, 28, 138}, {12, 12, 28}},
    {"forearm_l", 3, {0, 28, 108}, {10, 10, 26}},  {"upperarm_r", 1, {0, -28, 138}, {12, 12, 28}},
    {"forearm_r", 5, {0, -28, 108}, {10, 10, 26}}, {"tight_l", 0, {0, 10, 70}, {14, 14, 36}},
    {"calf_l", 7, {0, 10, 30}, {12, 12, 36}},      {"tight_r", 0, {0, -10, 70}, {14, 14, 36}},
    {"calf_r", 9, {0, -10, 30}, {12, 12, 36}},
};
constexpr int kBoneCount = int(sizeof kBones / sizeof kBones[0]);

// A skeleton standing still at its origin.
struct StandingSkeleton : EPhysicsSkeleton {
    VisVector_cl origin;
    VisVector_cl custom[kBoneCount];
    VisQuaternion_cl customRot[kBoneCount];
    int GetBoneIndexByName(const char* name) const override {
        for (int i = 0; i < kBoneCount; ++i) {
            const char* n = kBones[i].name;
            if (std::strcmp(n, "tight_l") == 0) n = "thigh_l";
            if (std::strcmp(n, "tight_r") == 0) n = "thigh_r";
            if (std::strcmp(n, name) == 0) return i;
        }
        return -1;
    }
    bool HasAnimationResult() const override { return true; }
    void GetBoneWorldTransform(int bone, VisVector_cl& p, VisQuaternion_cl& q) const override {
        p = origin + kBones[bone].pos;
        q = VisQuaternion_cl();
    }
    VisVector_cl GetCustomBoneTranslation(int bone) const override { return custom[bone]; }
    VisQuaternion_cl GetCustomBoneRotation(int bone) const override { return customRot[bone]; }
    void SetCustomBoneTranslation(int bone, const VisVector_cl& t) override { custom[bone] = t; }
    void SetCustomBoneRotation(int bone, const VisQuaternion_cl& q) override { customRot[bone] = q; }
};

std::unique_ptr<EPhysicsObjectDesc> RagdollDesc() {
    auto d = std::make_unique<EPhysicsObjectDesc>();
    d->mStatic = false;
    for (const BoneDef& b : kBones) {
        EPhysicsBodyDesc* body = d->AddBody();
        body->mName = b.name;
        auto g = std::make_unique<EPhysicsGeomDesc>();
        g->mSize = b.size;
        g->mMass = 6;
        body->AddGeom(std::move(g));
    }
    // Each parent body carries the joint to its child: hinges, and fixed joints for the head.
    for (int i = 0; i < kBoneCount; ++i) {
        if (kBones[i].parent < 0) continue;
        auto j = std::make_unique<EPhysicsJointDesc>();
        j->mClass = i == 2 ? PHYS_JOINT_TWOAXIS : PHYS_JOINT_HINGE;
        j->mBody = i;
        j->mAxis1 = VisVector_cl(0, 1, 0);
        d->GetBody(kBones[i].parent)->mJoints.push_back(std::move(j));
    }
    return d;
}

std::unique_ptr<EPhysicsObjectDesc> BoxDesc() {
    auto d = std::make_unique<EPhysicsObjectDesc>();
    d->mStatic = false;
    auto g = std::make_unique<EPhysicsGeomDesc>();
    g->mSize = VisVector_cl(40, 40, 40);
    d->AddBody()->AddGeom(std::move(g));
    return d;
}

// The scene in the physics world: the ground, the boxes and the ragdolls on their way.
struct BusyScene {
    std::vector<std::unique_ptr<StandingSkeleton>> skeletons; // outlive the entities using them
    std::vector<std::unique_ptr<SwPhysXEntity>> entities;

    BusyScene() {
        NxBoxShapeDesc groundShape;
        groundShape.dimensions = {200, 200, 1};
        NxActorDesc ground;
        ground.shapes.push_back(&groundShape);
        ground.globalPose.t = {0, 0, -1};
        EPhysicsWorld::GetScene()->createActor(ground);

        auto box = BoxDesc();
        for (int i = 0; i < 500; ++i) {
            auto e = std::make_unique<SwPhysXEntity>();
            const float x = float(i % 10) * 60 - 270, y = float((i / 10) % 10) * 60 - 270;
            const float z = 100 + float(i / 100) * 60;
            e->Build(*box, false, true, false, VisVector_cl(x, y, z),
                     VisMath_cl::RadEulerToMatrix(0.1f * float(i % 7), 0.05f * float(i % 5), 0));
            entities.push_back(std::move(e));
        }
        auto ragdoll = RagdollDesc();
        for (int i = 0; i < 50; ++i) {
            auto skel = std::make_unique<StandingSkeleton>();
            skel->origin = VisVector_cl(float(i % 10) * 120 - 540, float(i / 10) * 120 + 700, 50);
            auto e = std::make_unique<SwPhysXEntity>();
            e->SetSkeleton(skel.get());
            e->Build(*ragdoll, true, true, false, skel->origin, VisMatrix3x3_cl());
            e->AddForceAtPos(1, skel->origin + VisVector_cl(0, 0, 150), VisVector_cl(20000, 0, 0),
                             NX_IMPULSE);
            entities.push_back(std::move(e));
            skeletons.push_back(std::move(skel));
        }
    }
};

// How often the runs look whether every body sleeps in Bullet, in steps.
constexpr int kSleepCountSteps = 30;

bool AllBodiesAsleep(const BusyScene& scene) {
    for (const auto& e : scene.entities)
        for (NxActor* a : e->GetActors())
            if (!a->isSleeping()) return false;
    return true;
}

void PhysicsStep(benchmark::State& state) {
    const bool worker = state.range(0) != 0;
    r_physx_usethread.SetBool(worker);
    Vision::GetThreadManager().Init(worker ? 1 : 0);
    const int steps = BenchPasses(600);
    for (auto _ : state) {
        state.PauseTiming();
        EPhysicsWorld* world = EPhysicsWorld::GetInstance();
        auto scene = std::make_unique<BusyScene>();
        state.ResumeTiming();

        int allAsleepAt = 0;
        for (int step = 1; step <= steps; ++step) {
            float owed = 1.0f / 60.0f;
            world->Simulate(owed);
            world->FetchResults();
            if (allAsleepAt == 0 && step % kSleepCountSteps == 0 && AllBodiesAsleep(*scene))
                allAsleepAt = step;
        }

        state.PauseTiming();
        state.counters["actors"] = double(EPhysicsWorld::GetScene()->getNbActors());
        state.counters["joints"] = double(EPhysicsWorld::GetScene()->getNbJoints());
        // At the end: entities the rest rule holds asleep, bodies asleep in Bullet, and
        // entities asleep whose bodies are all asleep too.
        int asleep = 0, bodiesAsleep = 0, agree = 0;
        for (const auto& e : scene->entities) {
            bool all = true;
            for (NxActor* a : e->GetActors()) {
                bodiesAsleep += a->isSleeping() ? 1 : 0;
                all = all && a->isSleeping();
            }
            asleep += e->IsAsleep() ? 1 : 0;
            agree += e->IsAsleep() && all ? 1 : 0;
        }
        state.counters["asleep"] = asleep;
        state.counters["bodies_asleep"] = bodiesAsleep;
        state.counters["asleep_agree"] = agree;
        state.counters["all_asleep_step"] = allAsleepAt;
        scene.reset();
        EPhysicsWorld::DestroyInstance();
        state.ResumeTiming();
    }
    // Seconds per step: the inverse of steps per second.
    state.counters["s_per_step"] = benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
    Vision::GetThreadManager().DeInit();
}

// A plain Bullet world holding copies of the bodies and joints of the physics scene as it
// stands right after the build: same shapes, masses, inertia, poses, velocities, motion
// sweeps and joint frames, friction combined to the same 0.5, angular damping 0.05, and
// Bullet's own sleeping at its defaults.
struct PlainBulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;
    std::map<const btRigidBody*, btRigidBody*> copies; // of the layer's bodies

    explicit PlainBulletWorld(btDiscreteDynamicsWorld& from) {
        world.setGravity(from.getGravity());
        const btCollisionObjectArray& objects = from.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btRigidBody* src = btRigidBody::upcast(objects[i]);
            if (!src) continue;
            const bool dynamic = src->getInvMass() > 0;
            const btScalar mass = dynamic ? 1 / src->getInvMass() : 0;
            btVector3 inertia(0, 0, 0);
            if (dynamic)
                for (int k = 0; k < 3; ++k)
                    inertia[k] =
                        src->getInvInertiaDiagLocal()[k] > 0 ? 1 / src->getInvInertiaDiagLocal()[k] : 0;
            // The same shape serves both worlds: Bullet only reads it while stepping.
            btRigidBody::btRigidBodyConstructionInfo info(
                mass, nullptr, const_cast<btCollisionShape*>(src->getCollisionShape()), inertia);
            info.m_startWorldTransform = src->getWorldTransform();
            info.m_friction = std::sqrt(0.5f); // Bullet multiplies the two
            info.m_restitution = 0;
            info.m_linearDamping = 0;
            info.m_angularDamping = 0.05f;
            auto body = std::make_unique<btRigidBody>(info);
            body->setLinearVelocity(src->getLinearVelocity());
            body->setAngularVelocity(src->getAngularVelocity());
            body->setCcdMotionThreshold(src->getCcdMotionThreshold());
            body->setCcdSweptSphereRadius(src->getCcdSweptSphereRadius());
            world.addRigidBody(body.get());
            copies[src] = body.get();
            bodies.push_back(std::move(body));
        }
        auto copyOf = [&](const btRigidBody& b) -> btRigidBody& {
            auto it = copies.find(&b);
            return it != copies.end() ? *it->second : btTypedConstraint::getFixedBody();
        };
        for (int i = 0; i < from.getNumConstraints(); ++i) {
            btTypedConstraint* c = from.getConstraint(i);
            btRigidBody& a = copyOf(c->getRigidBodyA());
            btRigidBody& b = copyOf(c->getRigidBodyB());
            std::unique_ptr<btTypedConstraint> copy;
            if (c->getConstraintType() == HINGE_CONSTRAINT_TYPE) {
                auto* h = static_cast<btHingeConstraint*>(c);
                auto hinge = std::make_unique<btHingeConstraint>(a, b, h->getAFrame(), h->getBFrame(), false);
                if (h->hasLimit())
                    hinge->setLimit(h->getLowerLimit(), h->getUpperLimit(), h->getLimitSoftness(),
                                    h->getLimitBiasFactor(), h->getLimitRelaxationFactor());
                copy = std::move(hinge);
            } else if (c->getConstraintType() == D6_SPRING_2_CONSTRAINT_TYPE) {
                // The layer's fixed joints: a six-axis joint with every axis locked.
                auto* f = static_cast<btGeneric6DofSpring2Constraint*>(c);
                copy = std::make_unique<btFixedConstraint>(a, b, f->getFrameOffsetA(), f->getFrameOffsetB());
            } else {
                continue;
            }
            world.addConstraint(copy.get(), true);
            constraints.push_back(std::move(copy));
        }
    }

    ~PlainBulletWorld() {
        for (auto& c : constraints) world.removeConstraint(c.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
};

void PhysicsStepPlainBullet(benchmark::State& state) {
    r_physx_usethread.SetBool(false);
    Vision::GetThreadManager().Init(0);
    const int steps = BenchPasses(600);
    for (auto _ : state) {
        state.PauseTiming();
        EPhysicsWorld::GetInstance();
        auto scene = std::make_unique<BusyScene>();
        auto plain = std::make_unique<PlainBulletWorld>(
            static_cast<nxb::SceneImpl*>(EPhysicsWorld::GetScene())->world);
        state.ResumeTiming();

        auto allAsleep = [&] {
            for (auto& b : plain->bodies)
                if (b->getInvMass() > 0 && b->isActive()) return false;
            return true;
        };
        int allAsleepAt = 0;
        for (int step = 1; step <= steps; ++step) {
            plain->world.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
            if (allAsleepAt == 0 && step % kSleepCountSteps == 0 && allAsleep()) allAsleepAt = step;
        }

        state.PauseTiming();
        int asleep = 0, boxesAsleep = 0;
        for (auto& b : plain->bodies) asleep += b->getInvMass() > 0 && !b->isActive() ? 1 : 0;
        for (const auto& e : scene->entities) {
            if (e->GetActors().size() != 1) continue; // a ragdoll
            const btRigidBody* copy =
                plain->copies.at(static_cast<nxb::ActorImpl*>(e->GetActors()[0])->body.get());
            boxesAsleep += copy->isActive() ? 0 : 1;
        }
        state.counters["bodies"] = double(plain->bodies.size());
        state.counters["joints"] = double(plain->constraints.size());
        state.counters["bodies_asleep"] = asleep;
        state.counters["boxes_asleep"] = boxesAsleep;
        state.counters["all_asleep_step"] = allAsleepAt;
        plain.reset(); // before the shapes it borrows go
        scene.reset();
        EPhysicsWorld::DestroyInstance();
        state.ResumeTiming();
    }
    state.counters["s_per_step"] = benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
    Vision::GetThreadManager().DeInit();
}

} // namespace

BENCHMARK(PhysicsStep)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"worker"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchIterations(3))
    ->UseRealTime();

BENCHMARK(PhysicsStepPlainBullet)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchIterations(3))
    ->UseRealTime();
