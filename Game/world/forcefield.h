#pragma once
// Force fields (actor type 512: a sphere with a centre, a radius and a force that falls
// off toward the edge) and force volumes (actor type 1024: a prism over a ground outline).
// Blasts build short-lived fields and ask them for the force at each body in range; the
// stored forms, the editor meshes and everything of the volume but its kind follow.

#include "Game/scene/actor.h"
#include "re_dodeziz/string.h"

#include <cstdint>

class EForceField : public Actor {
public:
    // Falloff toward the edge.
    enum ForceType : int32_t { kFalloffNone = 0, kFalloffLinear = 1, kFalloffQuadratic = 2 };

    EForceField() : Actor(kActorForceField) {}
    // A directional field straight up with the full force everywhere inside.
    EForceField(const VisVector_cl& position, float radius, float force);
    ~EForceField() override = default;

    // The force a body at the point feels: zero beyond the radius; a radial field pushes
    // away from the centre (nothing at the centre itself), a directional one along the
    // direction, whose length scales the force.
    VisVector_cl GetForceAt(const VisVector_cl& point) const;

    VisVector_cl mPosition{0, 0, 0};
    float mRadius = 0.0f;
    // 0 directional, anything else radial.
    int32_t mType = 0;
    VisVector_cl mDirection{0, 0, 0};
    float mDirectionVariation = 0.0f;
    // The force at the centre.
    float mForce = 0.0f;
    float mForceVariation = 0.0f;
    int32_t mForceType = kFalloffNone;
    // The share of the force left at the edge before the falloff term.
    float mForceFactor = 0.0f;
    uint32_t mDuration = 0;
    BLWString mForceVolumeName;
    bool mVisualised = false;
};

class EForceVolume : public Actor {
public:
    EForceVolume() : Actor(kActorForceVolume) {}
    ~EForceVolume() override = default;
};
