#pragma once
// Force fields (actor type 512: a sphere with a centre, a radius and a force at the
// centre) and force volumes (actor type 1024: a prism over a ground outline). For now
// the field keeps only its centre, radius and force; the falloff, the direction and the
// stored forms follow, as does everything of the volume but its kind.

#include "Game/scene/actor.h"

class EForceField : public Actor {
public:
    EForceField() : Actor(kActorForceField) {}
    EForceField(const VisVector_cl& position, float radius, float force)
        : Actor(kActorForceField), mPosition(position.x, position.y, position.z), mRadius(radius),
          mForce(force) {}
    ~EForceField() override = default;

    VisVector_cl mPosition{0, 0, 0};
    // Beyond it the force is zero.
    float mRadius = 0.0f;
    // The force at the centre.
    float mForce = 0.0f;
    // The force vector a person at a point feels; for now the one set here, the same
    // everywhere, until the falloff and direction exist.
    VisVector_cl GetForceAt(const VisVector_cl& /*point*/) const { return mForceAt; }
    VisVector_cl mForceAt{0, 0, 0};
};

class EForceVolume : public Actor {
public:
    EForceVolume() : Actor(kActorForceVolume) {}
    ~EForceVolume() override = default;
};
