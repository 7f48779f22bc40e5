#pragma once
// A blood spot on the ground under an injured person: its owner, position, the size it
// was made with (the mark is 2.5 times as large), its lifetime in seconds, whether it
// showed at full size at once and whether it has run its course; the scene keeps the
// laid spots. The spots' growth and drawing arrive with the ground marks.
//
// Saved form (archive values): f32 lifetime | f32 final size | f32 current size |
// f32 alpha | f32 last time | f32 state time | i32 state | position, axis A, axis B
// (x, y, z each) | i32 owner identifier | u8 visible. The texture is not saved.

#include "platform/engine/vmath.h"

#include <cstdint>

class Actor;
class EArchive;

class EBloodSpot {
public:
    // The owner may be null (a client that does not know the person); only its identifier
    // is kept, so a spot never points at a removed person.
    void Init(const Actor* owner, const VisVector_cl& position, float size, float value, bool instant);

    bool SerializeTo(EArchive& archive) const;
    // False when the archive ends first; the spot is then unchanged.
    bool SerializeFrom(EArchive& archive);

    // Set once the spot has run its course; the scene's update then deletes it.
    bool IsFinished() const { return mFinished; }
    float GetFinalSize() const { return mFinalSize; }
    float GetCurrentSize() const { return mCurrentSize; }

    int32_t mOwnerID = -1;
    VisVector_cl mPosition{0, 0, 0};
    float mSize = 0.0f;
    float mValue = 0.0f; // the lifetime
    bool mInstant = false;
    bool mFinished = false;
    float mFinalSize = 0.0f;
    float mCurrentSize = 0.0f;
    float mAlpha = 0.0f;
    float mLastTime = 0.0f;
    float mStateTime = 0.0f;
    int32_t mState = 0; // 0 growing, 1 grown, 2 waiting, 3 fading
    VisVector_cl mAxisA{0, 1, 0, 1};
    VisVector_cl mAxisB{1, 0, 0, 1};
    bool mVisible = true;
};
