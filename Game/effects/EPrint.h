#pragma once
// A footprint or skid mark: a strip on the ground from a start to an end point of a
// half-width, fading out over its duration. For now it keeps what it is laid with; the
// scene keeps the laid prints. Fading and drawing arrive with the ground marks.
//
// Saved form (archive values): f32 duration | f32 current time | f32 creation time |
// texture (narrow). The strip itself is not saved: a print read back lies nowhere and
// only runs out its time.

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

class EArchive;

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

    bool SerializeTo(EArchive& archive) const;
    // False when the archive ends first; the print is then unchanged.
    bool SerializeFrom(EArchive& archive);

    // Set once the print has faded; the scene's update then deletes it.
    bool IsFinished() const { return mFinished; }

    float mDuration = 1.0f;
    float mCurrentTime = 0.0f;
    float mCreationTime = 0.0f;
    float mWidth = 0.0f;
    VisVector_cl mStart{0, 0, 0, 1};
    VisVector_cl mEnd{0, 0, 0, 1};
    BLString mTexture;
    bool mFirstHalf = false;
    bool mFinished = false;
};
