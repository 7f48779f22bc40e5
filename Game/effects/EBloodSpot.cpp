/*
 * Sets up a blood spot and moves its state to and from an archive. Init fixes the size the spot
 * grows to; the size and the instant flag are not saved, so reading works them out again from the
 * final and current sizes.
 */
#include "Game/effects/EBloodSpot.h"

#include "Game/scene/actor.h"
#include "Game/scene/archive.h"

void EBloodSpot::Init(const Actor* owner, const VisVector_cl& position, float size, float value,
                      bool instant) {
    mOwnerID = owner ? owner->GetID() : -1;
    mPosition = position;
    mSize = size;
    mValue = value;
    mInstant = instant;
    mFinalSize = size * 2.5f;
    mCurrentSize = instant ? mFinalSize : 0.0f;
}

bool EBloodSpot::SerializeTo(EArchive& archive) const {
    for (float value : {mValue, mFinalSize, mCurrentSize, mAlpha, mLastTime, mStateTime})
        archive.Write(value);
    archive.Write(mState);
    archive.Write(mPosition);
    archive.Write(mAxisA);
    archive.Write(mAxisB);
    archive.Write(mOwnerID);
    archive.Write(mVisible);
    return true;
}

bool EBloodSpot::SerializeFrom(EArchive& archive) {
    // Reading goes into a copy, so a short archive leaves the spot untouched. Fields that are not
    // saved, such as mFinished, keep their present value.
    EBloodSpot read = *this;
    if (!archive.Read(read.mValue) || !archive.Read(read.mFinalSize) || !archive.Read(read.mCurrentSize) ||
        !archive.Read(read.mAlpha) || !archive.Read(read.mLastTime) || !archive.Read(read.mStateTime) ||
        !archive.Read(read.mState) || !archive.Read(read.mPosition) || !archive.Read(read.mAxisA) ||
        !archive.Read(read.mAxisB) || !archive.Read(read.mOwnerID) || !archive.Read(read.mVisible))
        return false;
    // What the spot was made with follows from what it grows to.
    read.mSize = read.mFinalSize / 2.5f;
    // Exact comparison works because Init gives an instant spot the same value twice.
    read.mInstant = read.mCurrentSize == read.mFinalSize;
    *this = read;
    return true;
}
