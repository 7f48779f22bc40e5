#pragma once
// A blood spot on the ground under an injured person. For now its position, size,
// value, whether it showed at full size at once and whether it has run its course; the
// scene keeps the laid spots. The spots' growth and drawing arrive with the ground marks.

#include "platform/engine/vmath.h"

class EBloodSpot {
public:
    void Init(const VisVector_cl& position, float size, float value, bool instant) {
        mPosition = position;
        mSize = size;
        mValue = value;
        mInstant = instant;
    }

    // Set once the spot has run its course; the scene's update then deletes it.
    bool IsFinished() const { return mFinished; }

    VisVector_cl mPosition{0, 0, 0};
    float mSize = 0.0f;
    float mValue = 0.0f;
    bool mInstant = false;
    bool mFinished = false;
};
