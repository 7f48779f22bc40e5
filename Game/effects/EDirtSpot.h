#pragma once
// A scorch mark on the ground where an object burnt down. For now only what it is made
// with (object, position, radius, angle, texture) and the finished flag the scene's
// frame step asks for; the ground marks of the fire area draw and save it.

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

class EGenericObject;

class EDirtSpot {
public:
    EDirtSpot(EGenericObject* object, const VisVector_cl& position, float radius, float angle,
              const BLWString& texture)
        : mObject(object), mPosition(position), mRadius(radius), mAngle(angle), mTexture(texture) {}
    virtual ~EDirtSpot() = default;

    bool IsFinished() const { return mFinished; }

    EGenericObject* mObject;
    VisVector_cl mPosition;
    float mRadius;
    float mAngle;
    BLWString mTexture;
    bool mFinished = false;
};
