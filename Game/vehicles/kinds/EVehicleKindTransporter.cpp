#include "Game/vehicles/kinds/EVehicleKindTransporter.h"

#include "Game/objects/EGenericObject.h"
#include "Game/vehicles/EVehicle.h"

bool EVehicleKindLoadingTransporter::Update() {
    if (mLoading) {
        mLoading = false;
        mLoaded = mLoadingOn;
    }
    return true;
}

bool EVehicleKindLoadingTransporter::StartLoading(bool load, EGenericObject* other) {
    if (mLoading) return false;
    mLoading = true;
    mLoadingOn = load;
    mOtherId = other ? other->mID : -1;
    return true;
}

void EVehicleKindLoadingTransporter::CancelLoading() {
    mLoading = false;
}

void EVehicleKindLoadingTransporter::StartTransfer(bool load, EVehicle* other) {
    StartLoading(load, other);
}
