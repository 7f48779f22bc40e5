#pragma once
// A footprint or skid mark: a strip on the ground from a start to an end point of a
// half-width, fading out over its duration. For now it keeps what it is laid with; the
// scene keeps the laid prints. Fading, drawing and the saved form arrive with the
// ground marks.

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

class EPrint {
public:
    // firstHalf selects the texture's half along the strip (footprints alternate it).
    void Init(const VisVector_cl& start, const VisVector_cl& end, float width, const char* texture,
              float duration, bool firstHalf) {
        mStart = start;
        mEnd = end;
        mWidth = width;
        mTexture = texture ? texture : "";
        mDuration = duration;
        mFirstHalf = firstHalf;
    }

    // Set once the print has faded; the scene's update then deletes it.
    bool IsFinished() const { return mFinished; }

    float mDuration = 1.0f;
    float mWidth = 0.0f;
    VisVector_cl mStart{0, 0, 0, 1};
    VisVector_cl mEnd{0, 0, 0, 1};
    BLString mTexture;
    bool mFirstHalf = false;
    bool mFinished = false;
};
