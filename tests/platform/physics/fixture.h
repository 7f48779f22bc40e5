/*
 * Gives each test its own physics world and keeps what its contact callbacks report. World sets up
 * the SDK and scene, registers its Recorder with that scene, and offers helpers that build
 * materials, a floor and boxes. A test places its actors, calls step, then reads actor state or
 * the collected records. Materials and actors belong to the scene, so the returned pointers must
 * not be used after the World is gone.
 */
#pragma once
// A small scene for the SDK tests: one SDK, one scene stepped at 1/60 s like the game.
#include "platform/physics/nx.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace nxtest {

inline constexpr float kStep = 1.0f / 60.0f;
inline constexpr float kG = 14.715f;

struct ContactRecord {
    NxActor* actors[2];
    NxU32 events;
    NxVec3 sumNormalForce;
    NxVec3 firstNormal;
    NxVec3 firstPoint;
    NxU32 numPoints;
    bool deleted[2];
};

struct Recorder : NxUserContactReport {
    std::vector<ContactRecord> records;
    void onContactNotify(NxContactPair& pair, NxU32 events) override {
        ContactRecord r{{pair.actors[0], pair.actors[1]},
                        events,
                        pair.sumNormalForce,
                        {},
                        {},
                        0,
                        {pair.isDeletedActor[0], pair.isDeletedActor[1]}};
        // The iterator has to go to a pair, then a patch, then a point before each may be read.
        // With an empty stream numPoints stays 0; otherwise it counts the points of the first
        // patch alone.
        NxContactStreamIterator it(pair.stream);
        if (it.goNextPair() && it.goNextPatch()) {
            r.firstNormal = it.getPatchNormal();
            r.numPoints = it.getNumPoints();
            if (it.goNextPoint()) r.firstPoint = it.getPoint();
        }
        records.push_back(r);
    }
};

struct World {
    NxPhysicsSDK* sdk;
    NxScene* scene;
    // The scene is given this member's address, so a World can't be copied. The destructor body
    // releases the SDK before this member is destroyed.
    Recorder recorder;

    explicit World(NxVec3 gravity = {0, 0, -kG}) {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
        sdk->setParameter(NX_SKIN_WIDTH, 0.01f);
        NxSceneDesc d;
        d.gravity = gravity;
        d.flags = NX_SF_DISABLE_SCENE_MUTEX;
        scene = sdk->createScene(d);
        scene->setTiming(kStep, 2, NX_TIMESTEP_FIXED);
        scene->setUserContactReport(&recorder);
    }
    ~World() { NxReleasePhysicsSDK(sdk); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            scene->simulate(kStep);
            scene->flushStream();
            scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
    }

    NxMaterialIndex material(float dynamicFriction, float staticFriction, float restitution = 0) {
        NxMaterialDesc m;
        m.dynamicFriction = dynamicFriction;
        m.staticFriction = staticFriction;
        m.restitution = restitution;
        return scene->createMaterial(m)->getMaterialIndex();
    }

    // A static slab whose top face is z = 0.
    NxActor* ground(NxMaterialIndex mat = 0) {
        NxBoxShapeDesc b;
        b.dimensions = {50, 50, 0.5f};
        b.materialIndex = mat;
        NxActorDesc a;
        // The descriptor holds the address of a local, so createActor must run before this
        // function returns. No body is set, which makes the actor static.
        a.shapes.push_back(&b);
        a.globalPose.t = {0, 0, -0.5f};
        return scene->createActor(a);
    }

    // Takes half extents: {0.5, 0.5, 0.5} makes a 1 m cube centred on pos.
    NxActor* box(NxVec3 pos, NxVec3 half, float mass, NxMaterialIndex mat = 0) {
        NxBoxShapeDesc b;
        b.dimensions = half;
        b.materialIndex = mat;
        NxBodyDesc body;
        body.mass = mass;
        NxActorDesc a;
        a.shapes.push_back(&b);
        a.body = &body;
        a.globalPose.t = pos;
        return scene->createActor(a);
    }
};

// Turns y towards z for a positive angle. Row and column 0 are left as the default constructor
// made them.
inline NxMat33 rotX(float rad) {
    NxMat33 m;
    float c = std::cos(rad), s = std::sin(rad);
    m.m[1][1] = c, m.m[1][2] = -s, m.m[2][1] = s, m.m[2][2] = c;
    return m;
}

} // namespace nxtest
