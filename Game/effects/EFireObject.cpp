#include "Game/effects/EFireObject.h"

#include "Game/effects/EFireChild.h"
#include "Game/objects/EGenericObject.h"

void EFireObject::SetFromRecord(const EFireChild* record) {
    mRecord = record;
    if (!record) return;
    mInnerRadius = record->mInnerRadius;
    mOuterRadius = record->mOuterRadius;
    mMaterial = record->mMaterial;
    mInHouse = record->mInHouse;
    mFireChildId = record->mId;
    SetName(record->mName);
}

VisVector_cl& EFireObject::GetPosition(VisVector_cl& out) {
    out = mFirePosition;
    return out;
}

void EFireObject::Ignite() {
    mBurning = true;
    if (mParent) mParent->UpdateBurning();
}
