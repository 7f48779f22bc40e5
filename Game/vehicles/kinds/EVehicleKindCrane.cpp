#include "Game/vehicles/kinds/EVehicleKindCrane.h"

#include "Game/actions/EAction.h"
#include "Game/vehicles/EVehicle.h"

#include <cmath>

bool EVehicleKindBLF::Update() {
    if (mWinchRunning) {
        const float step = kWinchSpeed * EAction::GetTickLength();
        const float difference = mRopeTarget - mRopeLength;
        if (std::fabs(difference) > kWinchTolerance)
            mRopeLength += std::fabs(difference) <= step ? difference : (difference > 0.0f ? step : -step);
    }
    // Without the falling and floating of the loads, whatever was let go or pushed on is at
    // rest at the next step, a hanging segment is lowered with the rope and rests once the
    // winch stands; the bridge's joining passes 8, 9 and 10 in turn.
    switch (mLoadState) {
        case kSegmentOnHook: mLoadState = kSegmentLowering; break;
        case kSegmentLowering:
            if (std::fabs(mRopeTarget - mRopeLength) <= kWinchTolerance) mLoadState = kLoadAtRest;
            break;
        case kBoatFalling:
        case kSegmentLetGo:
        case kPushSegment:
        case kFoldEnds:
        case 10: mLoadState = kLoadAtRest; break;
        case kJoinSegment:
        case 9: ++mLoadState; break;
        default: break;
    }
    return true;
}

void EVehicleKindBLF::SetArmsOut(bool out) {
    mArmsOut = out;
    for (EGenericObject* arm : mArms)
        if (arm) arm->PlayAnimation(BLString(out ? "out" : "in"), true, false, false);
}

void EVehicleKindBLF::SetRopeLength(float length) {
    if (!(length > 0.0f)) {
        mWinchRunning = false;
        return;
    }
    mRopeTarget = length;
    mWinchRunning = true;
}

void EVehicleKindBLF::SetInstallCommandsEnabled(bool on) {
    if (!mVehicle) return;
    mVehicle->SetCommandEnabled("GoHome", on);
    if (mVehicle->HasCommand("GoHomeButton")) mVehicle->SetCommandEnabled("GoHomeButton", on);
    mVehicle->SetCommandEnabled("MoveTo", on);
    mVehicle->SetCommandEnabled("Install", on);
}

void EVehicleKindBLF::LaunchBoat() {
    if (!mInstallPoint) return;
    mLoadState = kBoatFalling;
}

void EVehicleKindBLF::CreateSegment() {
    if (!mInstallPoint) return;
    mSegmentExists = true;
}

void EVehicleKindBLF::PlaceSegment() {
    if (!mInstallPoint || !mSegmentExists) return;
    mSegmentExists = false;
    mLoadState = kSegmentLetGo;
}
