#include "Game/vehicles/kinds/EVehicleKindWater.h"

#include "Game/effects/EFireObject.h"
#include "Game/objects/EGenericObject.h"

#include <cmath>

bool EVehicleKindCannon::Init() {
    switch (mTypeCode) {
        case 8:
        case 30:
            mRange = 1250.0f;
            mExtinguishStrength = 25.0f;
            break;
        case 10:
            mRange = 3500.0f;
            mExtinguishStrength = 30.0f;
            break;
        default: break;
    }
    return true;
}

bool EVehicleKindCannon::Update() {
    // Stand-in for the turning cannon part: it reaches its target at the next step.
    if (mTarget) mAligned = true;
    return true;
}

void EVehicleKindCannon::SetTarget(Actor* target) {
    if (target == mTarget) return;
    mTarget = target;
    mAligned = false;
    mElevation = kDefaultElevation;
    mTargetId = target ? target->mID : -1;
}

void EVehicleKindCannon::SetTargetFire(EFireObject* fire, int32_t objectId) {
    if (fire == mTarget) return;
    mTarget = fire;
    mAligned = false;
    mElevation = kDefaultElevation;
    mTargetId = objectId;
}

void EVehicleKindCannon::ClearTarget() {
    mTarget = nullptr;
    mAligned = false;
    mElevation = kDefaultElevation;
    mTargetId = -1;
}

bool EVehicleKindGTF::IsConnectorFree(int index) const {
    const EGenericObject* connector = GetConnector(index);
    return connector && !connector->mHose && connector->mHoseConnected <= 0;
}

bool EVehicleKindGTF::HasFreeConnector() const {
    for (int i = 0; i < kConnectors; ++i)
        if (IsConnectorFree(i)) return true;
    return false;
}

int EVehicleKindGTF::FindNearestFreeConnector(const VisVector_cl& point) const {
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < kConnectors; ++i) {
        if (!IsConnectorFree(i)) continue;
        const VisVector_cl d = mConnectors[i]->mPosition - point;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

EGenericObject* EVehicleKindGTF::GetConnector(int index) const {
    return index >= 0 && index < kConnectors ? mConnectors[index] : nullptr;
}

void EVehicleKindDLK::SetRescueTarget(EGenericObject* target) {
    mHouseId = target ? target->mID : -1;
}

void EVehicleKindDLK::PlayBasketAnimation(const BLString& name) {
    if (mBasket) mBasket->PlayAnimation(name, true, false, false);
    if (mCannon) mCannon->PlayAnimation(name, true, false, false);
}
