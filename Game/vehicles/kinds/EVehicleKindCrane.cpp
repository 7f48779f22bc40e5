#include "Game/vehicles/kinds/EVehicleKindCrane.h"

#include "Game/actions/EAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/vehicles/EVehicle.h"

#include <algorithm>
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

// ---- the crane's hook ----

EGenericObject* EVehicleKindBKF::GetHookedLoad() const {
    EScene* scene = GetScene();
    return scene && mHookedLoadId >= 0 ? scene->FindObject(mHookedLoadId) : nullptr;
}

void EVehicleKindBKF::SetHookedLoad(EGenericObject* load) {
    mHookedLoadId = load ? load->mID : -1;
}

bool EVehicleKindBKF::CanReachLoad(const EGenericObject& load) const {
    return CanReachPosition(load.GetLogicalPosition());
}

bool EVehicleKindBKF::CanReachPosition(const VisVector_cl& point) const {
    const EVehicle* crane = GetVehicle();
    if (!crane) return false;
    const VisVector_cl& at = crane->GetLogicalPosition();
    const float dx = point.x - at.x, dy = point.y - at.y;
    return std::sqrt(dx * dx + dy * dy) <= kReach;
}

bool EVehicleKindBKF::GetLoadPoint(int mode, EGenericObject& load, VisVector_cl& out) const {
    ERouteFinder& router = ERouteFinder::Get();
    const int count = router.GetObjectShapeCount(&load);
    bool any = false;
    float top = 0.0f;
    for (int i = 0; i < count; ++i) {
        ECollisionObject* shape = router.GetObjectShapeAt(&load, i);
        if (!shape) continue;
        const float z = shape->GetBoundsMax().z;
        top = any ? std::max(top, z) : z;
        any = true;
    }
    if (!any) return false;
    const VisVector_cl& at = load.GetLogicalPosition();
    out = VisVector_cl(at.x, at.y, mode == 2 ? top + 75.0f : top, 1.0f);
    return true;
}

bool EVehicleKindBKF::LiftLoadTo(float height) {
    EGenericObject* load = GetHookedLoad();
    if (!load) return true;
    const VisVector_cl at = load->GetLogicalPosition();
    const float step = kWinchSpeed * EAction::GetTickLength();
    const float difference = height - at.z;
    if (std::fabs(difference) <= step) {
        load->SetPosition(at.x, at.y, height);
        return true;
    }
    load->SetPosition(at.x, at.y, at.z + (difference > 0.0f ? step : -step));
    return false;
}

bool EVehicleKindBKF::MoveLoadTo(const VisVector_cl& point) {
    EGenericObject* load = GetHookedLoad();
    if (!load) return true;
    load->SetPosition(point.x, point.y, load->GetLogicalPosition().z);
    return true;
}

bool EVehicleKindBKF::PutDownLoad() {
    EGenericObject* load = GetHookedLoad();
    EScene* scene = GetScene();
    if (!load || !scene) return true;
    VisVector_cl at = load->GetLogicalPosition();
    at.z += 100.0f;
    load->SetPosition(at.x, at.y, scene->GetGrid().GetFloorHeight(at));
    mHookedLoadId = -1;
    return true;
}
