#pragma once
// A scorch mark on the ground where an object burnt down: what it is made with (object,
// position, radius, angle, texture), its fading state and the finished flag the scene's
// frame step asks for; the ground marks of the fire area draw it.
//
// Saved form (archive values): f32 duration | f32 size (the radius) | f32 alpha |
// f32 last time | f32 creation time | i32 state | position (x, y, z) | rotation (3x3) |
// texture (narrow). The object it lies under is not saved.

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>

class EArchive;
class EGenericObject;

class EDirtSpot {
public:
    // A mark to be read from a save game.
    EDirtSpot() : EDirtSpot(nullptr, VisVector_cl(0, 0, 0, 1), 0.0f, 180.0f, BLWString()) {}
    EDirtSpot(EGenericObject* object, const VisVector_cl& position, float radius, float angle,
              const BLWString& texture)
        : mObject(object), mPosition(position), mRadius(radius), mAngle(angle), mTexture(texture) {}
    virtual ~EDirtSpot() = default;

    bool SerializeTo(EArchive& archive) const;
    // False when the archive ends first; the mark is then unchanged.
    bool SerializeFrom(EArchive& archive);

    bool IsFinished() const { return mFinished; }

    EGenericObject* mObject;
    VisVector_cl mPosition;
    float mRadius;
    float mAngle;
    BLWString mTexture;
    float mDuration = 60.0f;
    float mAlpha = 1.0f;
    float mLastTime = 0.0f;
    float mCreationTime = 0.0f;
    int32_t mState = 0; // 0 waiting, 1 fading
    VisMatrix3x3_cl mRotation;
    bool mFinished = false;
};
