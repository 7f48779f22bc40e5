/*
 * Steps a handler through fetching a dog from a vehicle as a phase machine: open the door, wait,
 * take the dog out, close the door, wait. Init stores only the vehicle's id, and Update looks the
 * vehicle up again on each tick, so the action drops its list once the vehicle can no longer be
 * found. A timer shared by both waits is restarted whenever a door animation starts. The phase,
 * timer and first-step flag are saved, so a loaded game resumes in the middle of the sequence.
 */
#include "Game/actions/entering/EActionGetDog.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/entering/EnteringSupport.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/console/console.h"

#include <cmath>

const char EActionGetDog::kClassName[] = "EActionGetDog";

bool EActionGetDog::Init(EGenericObject* owner, EGenericObject* vehicle) {
    if (!vehicle || !EAction::Init(owner)) return false;
    mVehicleId = vehicle->mID;
    mTimer = 0.0f;
    mPhase = kOpen;
    mFirstStep = true;
    return true;
}

int32_t EActionGetDog::Update() {
    EScene* scene = GetScene();
    EVehicle* vehicle = scene ? Actor::AsVehicle(scene->FindVehicle(mVehicleId)) : nullptr;
    if (!mOwner || !vehicle) return kActionClearList;
    EGenericObject& handler = *mOwner;
    // Checked once, before the door moves. Without a dog transport the phase becomes kNoDog, which
    // the switch below sends to its default branch in the same tick, ending the action.
    if (mFirstStep) {
        if (!vehicle->HasRescueDogTransport()) {
            if (EPerson* person = Actor::AsPerson(&handler)) person->PlayIdleAnimation();
            mPhase = kNoDog;
        }
        mFirstStep = false;
    }
    mTimer += GetTickLength();
    switch (mPhase) {
        case kOpen:
            vehicle->PlayAnimOpenDoor(3, kDoorTime, nullptr);
            mTimer = 0.0f;
            mPhase = kOpening;
            return kActionContinue;
        case kOpening:
            // The timer was zeroed after this tick's length had been added, so the 0.6 seconds
            // count from the tick after the door started.
            if (mTimer > kDoorTime) mPhase = kTakeOut;
            return kActionContinue;
        case kTakeOut: {
            EPerson* dog = nullptr;
            // An id of 0 is an empty place. The first passenger with a "bark" animation is taken
            // as the dog; other passengers stay aboard.
            for (int32_t id : std::vector<int32_t>(vehicle->mTransports)) {
                EPerson* p = id != 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
                if (p && p->HasAnimation("bark")) {
                    dog = p;
                    break;
                }
            }
            if (dog) {
                VisVector_cl offset;
                dog->GetLeadOffset(offset);
                const VisVector_cl at = handler.GetLogicalPosition();
                VisVector_cl spot(at.x + offset.x, at.y + offset.y, at.z + offset.z, 1.0f);
                // The dog leaves the vehicle only once a free spot is known. If none is found it
                // stays a passenger, and the door still closes.
                if (ERouteFinder::Get().FindFreePosition(dog, spot, 100.0f, 0.5f, 0)) {
                    vehicle->RemoveTransport(dog);
                    dog->SetParentObject(nullptr);
                    dog->Show();
                    dog->SetPositionVector(spot);
                    dog->SetRotation(handler.GetRotation());
                    dog->PlayIdleAnimation();
                    // The leash has two ends: the handler records the dog's id and the dog is
                    // marked as led by the handler. Set both together.
                    handler.SetLedObject(dog->mID);
                    entering::SetLedBy(*dog, true, &handler);
                } else {
                    ConPrintAndLog("?no free position found to leave car");
                }
            }
            mPhase = kClose;
            return kActionContinue;
        }
        case kClose:
            vehicle->PlayAnimCloseDoor(3, kClosingTime, nullptr);
            mTimer = 0.0f;
            mPhase = kClosing;
            return kActionContinue;
        case kClosing: {
            if (mTimer <= kClosingTime) return kActionContinue;
            handler.SetCommandsEnabled(true);
            vehicle->SetCommandsEnabled(true);
            const VisVector_cl& p = vehicle->GetLogicalPosition();
            ESoundPlayer::PlaySample3d(BLWString(u"mod:Audio/FX/Vehicles/CarDoorClose.wav"), p.x, p.y, p.z,
                                       false);
            return kActionFinished;
        }
        default: return kActionClearList;
    }
}

EActionInfo& EActionGetDog::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mVehicleId);
    return info;
}

bool EActionGetDog::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mVehicleId);
    archive.Write(mTimer);
    archive.Write(mPhase);
    archive.Write(mFirstStep);
    return true;
}

bool EActionGetDog::SerializeFrom(EArchive& archive) {
    // Read in the order SerializeTo writes. The phase goes into a local first so that it can be
    // range-checked.
    int32_t phase = kOpen;
    if (!EAction::SerializeFrom(archive) || archive.Read(mVehicleId) <= 0 || archive.Read(mTimer) <= 0 ||
        archive.Read(phase) <= 0 || archive.Read(mFirstStep) <= 0)
        return false;
    // An unknown phase ends the action as the no-dog phase does.
    mPhase = phase >= kNoDog && phase <= kClosing ? phase : kNoDog;
    // With NaN the test mTimer > kDoorTime would stay false and the door would be waited for
    // without end; zero just repeats the wait.
    if (!std::isfinite(mTimer)) mTimer = 0.0f;
    return true;
}

EAction* EGenericObject::PushActionGetDog(int32_t mode, EGenericObject* vehicle) {
    return PushActionOf<EActionGetDog>(*this, mode, PushPhysics::kRefuse, vehicle);
}
