/*
 * Plays one mast animation per action: the first update checks that there is something to do and
 * starts it, and later updates wait for the mast to finish. mStarted separates the two halves and
 * is saved, so a load in the middle goes on waiting instead of starting again.
 */
#include "Game/actions/equipment/LightMast.h"

#include "Game/actions/PushAction.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"

const char EActionLightOn::kClassName[] = "EActionLightOn";

bool EActionLightOn::Init(EGenericObject* owner, bool on) {
    if (!EAction::Init(owner) || !Actor::AsVehicle(owner)) return false;
    mOn = on;
    mStarted = false;
    return true;
}

int32_t EActionLightOn::Update() {
    EVehicle* vehicle = Actor::AsVehicle(mOwner);
    if (!vehicle) return kActionFinished;
    EVehicleKind* kind = vehicle->GetKind();
    auto* mast = kind && kind->GetTypeCode() == EVehicleKindRW::kTypeCode
                     ? dynamic_cast<EVehicleKindRW*>(kind)
                     : nullptr;
    if (!mast || !mast->mMast) return kActionFinished;
    if (mStarted) {
        if (!mast->mMast->IsAnimationFinished()) return kActionContinue;
        if (mOn) mast->SetLights(true);
        return kActionFinished;
    }
    // The lamps already are as asked, so the mast is not moved.
    if (mOn == mast->mLightsOn) return kActionFinished;
    if (mOn) {
        // Raising is dropped, not postponed, while the vehicle moves; lowering has no such
        // condition.
        if (vehicle->IsMoving()) return kActionFinished;
        mast->PlayLightAnimation(0);
    } else {
        mast->PlayLightAnimation(1);
        mast->SetLights(false);
    }
    mStarted = true;
    return kActionContinue;
}

bool EActionLightOn::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mOn);
    archive.Write(mStarted);
    return true;
}

bool EActionLightOn::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mOn) > 0 && archive.Read(mStarted) > 0;
}

EAction* EGenericObject::PushActionLightOn(int32_t mode, bool on) {
    return PushActionOf<EActionLightOn>(*this, mode, PushPhysics::kRefuse, on);
}
