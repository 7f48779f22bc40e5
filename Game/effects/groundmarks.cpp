// The saved forms of prints and scorch marks.

#include "Game/effects/EDirtSpot.h"
#include "Game/effects/EPrint.h"
#include "Game/scene/archive.h"

bool EPrint::SerializeTo(EArchive& archive) const {
    archive.Write(mDuration);
    archive.Write(mCurrentTime);
    archive.Write(mCreationTime);
    archive.Write(mTexture);
    return true;
}

// Reads in the order SerializeTo wrote and fills locals first, so a failed read leaves the print
// with its old values instead of a half-loaded mix.
bool EPrint::SerializeFrom(EArchive& archive) {
    float duration = 0, current = 0, creation = 0;
    BLString texture;
    // The texture is the exception among the reads: its failure rejects the print only when the
    // archive reports damage, while a failed number always does.
    if (!archive.Read(duration) || !archive.Read(current) || !archive.Read(creation) ||
        (!archive.Read(texture) && archive.IsDamaged()))
        return false;
    mDuration = duration;
    mCurrentTime = current;
    mCreationTime = creation;
    mTexture = texture;
    return true;
}

bool EDirtSpot::SerializeTo(EArchive& archive) const {
    // The stream carries no field names, so this order is the format: SerializeFrom must read the
    // same five floats, then state, position, rotation and texture.
    for (float value : {mDuration, mRadius, mAlpha, mLastTime, mCreationTime}) archive.Write(value);
    archive.Write(mState);
    archive.Write(mPosition);
    archive.Write(mRotation);
    // The texture name is wide in memory and narrow in the archive; loading converts it back with
    // ToWide.
    archive.Write(mTexture.ToNarrow());
    return true;
}

bool EDirtSpot::SerializeFrom(EArchive& archive) {
    float duration = 0, size = 0, alpha = 0, last = 0, creation = 0;
    int32_t state = 0;
    VisVector_cl position = mPosition;
    VisMatrix3x3_cl rotation;
    BLString texture;
    if (!archive.Read(duration) || !archive.Read(size) || !archive.Read(alpha) || !archive.Read(last) ||
        !archive.Read(creation) || !archive.Read(state) || !archive.Read(position) ||
        !archive.Read(rotation) || (!archive.Read(texture) && archive.IsDamaged()))
        return false;
    mDuration = duration;
    mRadius = size;
    mAlpha = alpha;
    mLastTime = last;
    mCreationTime = creation;
    mState = state;
    mPosition = position;
    mRotation = rotation;
    mTexture = texture.ToWide();
    return true;
}
