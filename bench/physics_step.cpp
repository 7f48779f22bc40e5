// The physics step of a busy scene: 500 boxes and 50 ten-bone ragdolls falling onto the
// ground and settling, stepped 600 times at 1/60 s through the physics world and entities.
#include "Game/physics/PhysXEntity.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/physics/PhysicsWorld.h"
#include "bench/smoke.h"
#include "platform/engine/vthreads.h"
#include "platform/physics/nx.h"
#include "re_dodeziz/variable.h"

#include <benchmark/benchmark.h>

#include <cstring>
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

void PhysicsStep(benchmark::State& state) {
    const bool worker = state.range(0) != 0;
    r_physx_usethread.SetBool(worker);
    Vision::GetThreadManager().Init(worker ? 1 : 0);
    const int steps = BenchPasses(600);
    for (auto _ : state) {
        state.PauseTiming();
        EPhysicsWorld* world = EPhysicsWorld::GetInstance();
        NxBoxShapeDesc groundShape;
        groundShape.dimensions = {200, 200, 1};
        NxActorDesc ground;
        ground.shapes.push_back(&groundShape);
        ground.globalPose.t = {0, 0, -1};
        EPhysicsWorld::GetScene()->createActor(ground);

        std::vector<std::unique_ptr<SwPhysXEntity>> entities;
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
        std::vector<std::unique_ptr<StandingSkeleton>> skeletons;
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
        state.ResumeTiming();

        for (int step = 0; step < steps; ++step) {
            float owed = 1.0f / 60.0f;
            world->Simulate(owed);
            world->FetchResults();
        }

        state.PauseTiming();
        state.counters["actors"] = double(EPhysicsWorld::GetScene()->getNbActors());
        state.counters["joints"] = double(EPhysicsWorld::GetScene()->getNbJoints());
        entities.clear();
        EPhysicsWorld::DestroyInstance();
        state.ResumeTiming();
    }
    // Seconds per step: the inverse of steps per second.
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
