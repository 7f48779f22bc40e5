#include "Game/world/forcefield.h"

EForceField::EForceField(const VisVector_cl& position, float radius, float force)
    : Actor(kActorForceField), mPosition(position.x, position.y, position.z), mRadius(radius),
      mDirection(0, 0, 1), mForce(force), mForceFactor(1.0f) {}

VisVector_cl EForceField::GetForceAt(const VisVector_cl& point) const {
    const VisVector_cl d(point.x - mPosition.x, point.y - mPosition.y, point.z - mPosition.z);
    const float r = d.GetLength();
    // A point exactly on the sphere still feels the (vanishing) force.
    if (!(r <= mRadius)) return VisVector_cl(0, 0, 0);
    const float t = mRadius > 0.0f ? r / mRadius : 0.0f;
    const float e = 1.0f - t;
    const float a = 1.0f - t * (1.0f - mForceFactor);
    float f = mForce;
    if (mForceType == kFalloffLinear)
        f = a * e * mForce;
    else if (mForceType == kFalloffQuadratic)
        f = a * e * e * mForce;
    VisVector_cl direction = mDirection;
    if (mType != 0) direction = r > 0.0f ? VisVector_cl(d.x / r, d.y / r, d.z / r) : VisVector_cl(0, 0, 0);
    return VisVector_cl(direction.x * f, direction.y * f, direction.z * f);
}
