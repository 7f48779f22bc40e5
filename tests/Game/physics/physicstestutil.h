#pragma once
// The physics world for the layer tests, in either threading mode, with helpers to
// drive frames the way the application does.
#include "Game/physics/PhysXEntity.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/physics/PhysicsWorld.h"
#include "platform/engine/vthreads.h"
#include "platform/physics/nx.h"
#include "re_dodeziz/variable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace phystest {

// Creates the world in worker-task or main-thread mode and removes it afterwards.
struct WorldScope {
    EPhysicsWorld* world;
    explicit WorldScope(bool worker) {
        EPhysicsWorld::DestroyInstance();
        r_physx_usethread.SetBool(worker);
        Vision::GetThreadManager().DeInit();
        Vision::GetThreadManager().Init(worker ? 1 : 0);
        world = EPhysicsWorld::GetInstance();
    }
    ~WorldScope() {
        EPhysicsWorld::DestroyInstance();
        Vision::GetThreadManager().DeInit();
        r_physx_usethread.SetBool(true);
    }
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;

    // One application frame with the given physics time.
    void Frame(float dt = 1.0f / 60.0f) {
        float owed = dt;
        world->Simulate(owed);
        world->FetchResults();
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    // A static slab whose top is at engine height 0.
    NxActor* Ground() {
        NxBoxShapeDesc b;
        b.dimensions = {100, 100, 1};
        NxActorDesc a;
        a.shapes.push_back(&b);
        a.globalPose.t = {0, 0, -1};
        return EPhysicsWorld::GetScene()->createActor(a);
    }
};

// A description of one body with one geometry.
inline std::unique_ptr<EPhysicsObjectDesc> OneGeom(int cls, bool isStatic = false, bool useAlways = true) {
    auto d = std::make_unique<EPhysicsObjectDesc>();
    d->mStatic = isStatic;
    d->mUseAlwaysPhysicsGeometry = useAlways;
    d->mEnabled = true;
    auto g = std::make_unique<EPhysicsGeomDesc>();
    g->mClass = cls;
    g->mSize = VisVector_cl(100, 50, 20);
    d->AddBody()->AddGeom(std::move(g));
    return d;
}

} // namespace phystest
