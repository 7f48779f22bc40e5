#pragma once
// A blood spot on the ground under an injured person: its owner, position, the size it
// was made with (the mark is 2.5 times as large), its lifetime in seconds, whether it
// showed at full size at once and whether it has run its course; the scene keeps the
// laid spots. The spots' growth and drawing arrive with the ground marks.

#include "platform/engine/vmath.h"

#include <cstdint>

class Actor;

class EBloodSpot {
public:
    // The owner may be null (a client that does not know the person); only its identifier
    // is kept, so a spot never points at a removed person.
    void Init(const Actor* owner, const VisVector_cl& position, float size, float value, bool instant);

    // Set once the spot has run its course; the scene's update then deletes it.
    bool IsFinished() const { return mFinished; }
    float GetFinalSize() const { return mFinalSize; }
    float GetCurrentSize() const { return mCurrentSize; }

    int32_t mOwnerID = -1;
    VisVector_cl mPosition{0, 0, 0};
    float mSize = 0.0f;
    float mValue = 0.0f;
    bool mInstant = false;
    bool mFinished = false;
    float mFinalSize = 0.0f;
    float mCurrentSize = 0.0f;
};
