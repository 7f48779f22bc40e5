/*
 * Takes persons out of a unit's hands, either into a vehicle's transport places or out of the game
 * at a base. Loading is a small state machine that Update advances tick by tick: open the door,
 * wait, load, close the door, wait, then decide whether the vehicle drives home. It keeps the
 * vehicle's id and not a pointer, and looks up the vehicle and the carried and led persons when it
 * needs them, so one that has vanished in between is noticed. The handover at a base and the seat
 * check each finish within one Update.
 */
#include "Game/actions/rescue/Transport.h"

#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/CareSupport.h"
#include "Game/actions/rescue/RescueSupport.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/console/console.h"

const char EActionPutInCar::kClassName[] = "EActionPutInCar";
const char EActionPutInBase::kClassName[] = "EActionPutInBase";
const char EActionCheckSeat::kClassName[] = "EActionCheckSeat";

namespace {

EGenericObject* TransportCarried(EGenericObject* owner) {
    return owner ? rescue::FindObject(owner->mCarriedPersonId) : nullptr;
}

EGenericObject* TransportLed(EGenericObject* owner) {
    return owner ? rescue::FindObject(owner->mLedObjectId) : nullptr;
}

bool TransportContaminated(EGenericObject* object) {
    const EPerson* person = Actor::AsPerson(object);
    return person && person->IsContaminated();
}

void TransportDeselect(Actor* object) {
    if (Game* game = Game::Current()) game->DeselectObject(object);
}

// The person rides in the vehicle from now on.
void TransportBoard(EVehicle* vehicle, EGenericObject* person) {
    // Being a child of the vehicle and being in its transport list are separate things, and a
    // passenger needs both. It is deselected last, so that the player does not keep a person
    // selected who now sits inside.
    person->SetParentObject(vehicle);
    vehicle->AddTransport(person);
    TransportDeselect(person);
}

void TransportPlayAt(EGenericObject* at, const char16_t* file) {
    ESoundPlayer::PlaySample3d(BLWString(file), at->mPosition.x, at->mPosition.y, at->mPosition.z, false);
}

// The mission's say on sending a loaded police transporter home; without a mission it
// may go.
bool TransportCanSendVehicleHome(EMission* mission, EVehicle* vehicle) {
    // The null test comes first, so a missing mission means yes and is never asked.
    return !mission || mission->MayPutInBase(vehicle);
}

} // namespace

// ---- EActionPutInCar --------------------------------------------------------------------

bool EActionPutInCar::Init(EGenericObject* owner, EGenericObject* vehicle) {
    // An object of another kind is refused here, before its id is stored for the vehicle lookup in
    // Update.
    if (!EAction::Init(owner) || !vehicle || !Actor::AsVehicle(vehicle)) return false;
    mVehicleId = vehicle->mID;
    mState = kOpenDoor;
    mTimer = 0.0f;
    mDoorType = 2;
    return true;
}

int32_t EActionPutInCar::Update() {
    EScene* scene = GetScene();
    EVehicle* vehicle = scene ? Actor::AsVehicle(scene->FindVehicle(mVehicleId)) : nullptr;
    if (!vehicle || vehicle->mWreck || !mOwner) return kActionClearList;
    // A free place is needed only until the person is in. Loading into the last place can bring
    // the count to 0, and without the exception for the two closing states the door would stay
    // open and Finish would never decide about the way home.
    if (vehicle->GetFreeTransportCount() < 1 && mState != kCloseDoor && mState != kDoorClosing)
        return kActionClearList;
    // Measured in every state, so a vehicle that moves off while its door is open ends the list as
    // well. A distance of exactly 100 still passes.
    const float distance = mOwner->GetDistanceTo(vehicle);
    if (distance > kMaxDistance) {
        ConPrintAndLog("Too far: %i (max %i)", int(distance), int(kMaxDistance));
        return kActionClearList;
    }
    // One contaminated person among owner, carried and led is enough to stop the loading, and this
    // too is asked again on each tick up to the end.
    if (TransportContaminated(mOwner) || TransportContaminated(TransportCarried(mOwner)) ||
        TransportContaminated(TransportLed(mOwner)))
        return kActionClearList;
    // Must match the length OpenDoor gives to the animation, 1.1 for type 20 and 0.6 otherwise, or
    // loading would start too early or too late.
    const float openTime = vehicle->GetVehicleType() == 20 ? 1.1f : 0.6f;
    // Runs on in every state but is read only in the two waiting ones. Both are entered with the
    // timer set to 0, so the time spent before does not count.
    mTimer += GetTickLength();
    switch (mState) {
        case kOpenDoor: return OpenDoor(vehicle);
        case kDoorOpening:
            if (mTimer > openTime) mState = kLoad;
            return kActionContinue;
        case kLoad:
            // Loading takes one tick and the door begins to close on the next, so Load is not
            // called twice for the same person.
            Load(vehicle);
            mState = kCloseDoor;
            return kActionContinue;
        case kCloseDoor:
            // Closes the door that OpenDoor chose, which is why the door type is a member and goes
            // into the saved form.
            vehicle->PlayAnimCloseDoor(mDoorType, kCloseTime, nullptr);
            mTimer = 0.0f;
            mState = kDoorClosing;
            return kActionContinue;
        case kDoorClosing: return mTimer > kCloseTime ? Finish(vehicle) : kActionContinue;
        default: return kActionClearList;
    }
}

int32_t EActionPutInCar::OpenDoor(EVehicle* vehicle) {
    const int32_t type = vehicle->GetVehicleType();
    EPerson* person = Actor::AsPerson(mOwner);
    const bool canTreat = person && (person->IsStretcherBearer() ||
                                     (mOwner->HasCommand("Heal") && vehicle->GetTransportCount() > 0));
    // The tests that follow overrule one another from top to bottom, so their order matters. A
    // stretcher bearer with a patient at a type 20 vehicle gets 3 here and again for the carried
    // person, and then 2 from the test for types 20 and 400. At type 22 the ability to treat does
    // not count, but carrying somebody still gives 3.
    if (canTreat && type != 22) mDoorType = 3;
    if (TransportCarried(mOwner)) mDoorType = 3;
    if (type == 5 && TransportLed(mOwner)) mDoorType = 3;
    if (type == 20 || type == 400) mDoorType = 2;
    if (type == 23 || type == 300) mDoorType = 3;
    // These two types have their sound at the start of the opening; Finish leaves out the ordinary
    // door sound for the same two.
    if (type == 20 || type == 300) TransportPlayAt(vehicle, u"mod:Audio/FX/vehicles/HydraulicCarClose.wav");
    vehicle->PlayAnimOpenDoor(mDoorType, type == 20 ? 1.1f : 0.6f, nullptr);
    mTimer = 0.0f;
    mState = kDoorOpening;
    return kActionContinue;
}

void EActionPutInCar::Load(EVehicle* vehicle) {
    // At type 5 the owner gets in together with its person; at other types it hands the person
    // over and stays outside.
    const bool crewBoards = vehicle->GetVehicleType() == 5;
    if (EGenericObject* carried = TransportCarried(mOwner)) {
        // The owner lets go before the vehicle becomes the parent, and the holder is cleared as
        // well, so that the person is not left tied to both.
        mOwner->DetachObject(carried);
        carried->SetParentObject(vehicle);
        carried->SetHolder(nullptr, false);
        vehicle->AddTransport(carried);
        TransportDeselect(carried);
        // Having this animation is the test for an owner that came with a stretcher.
        if (mOwner->HasAnimation("paramedicget")) rescue::RestoreStretcherPrototype(mOwner);
        if (crewBoards) TransportBoard(vehicle, mOwner);
        rescue::RefreshInfoBar(mOwner);
    }
    if (EGenericObject* led = TransportLed(mOwner)) {
        if (crewBoards) {
            TransportBoard(vehicle, led);
            TransportBoard(vehicle, mOwner);
        } else {
            // A person ends the leading through its own method, another kind of owner just sets
            // the led id to -1, which stands for nobody.
            if (EPerson* person = Actor::AsPerson(mOwner))
                person->ReleaseLedPerson();
            else
                mOwner->SetLedObject(-1);
            TransportBoard(vehicle, led);
        }
        rescue::RefreshInfoBar(mOwner);
    }
}

int32_t EActionPutInCar::Finish(EVehicle* vehicle) {
    const int32_t type = vehicle->GetVehicleType();
    if (type != 20 && type != 300) TransportPlayAt(vehicle, u"mod:Audio/FX/Vehicles/CarDoorClose.wav");
    EPerson* person = Actor::AsPerson(mOwner);
    if (person) person->PlayIdleAnimation();
    GameState* game = GameState::Current();
    // In freeplay and multiplayer the vehicle is not sent home from here, and neither is one that
    // holds nobody.
    if ((game && game->IsFreeplay()) || GameState::IsMultiplayer() || vehicle->GetTransportCount() == 0)
        return kActionFinished;
    const bool full = vehicle->GetTransportCount() >= vehicle->GetTransportCapacity();
    EMission* mission = GetRunningMission();
    // Starts from being full and is then changed by type: with 2 of 2 places taken it is true,
    // with 1 of 2 only the mission's count can still start a drive home. Types 12 and 23 return
    // below even when full.
    bool goHome = full;
    switch (type) {
        case 12:
        case 23: return kActionFinished;
        case 14:
        case 15:
        case 17:
        case 300:
            // At a count of 0, a single gangster on board is enough, so the loop stops at the
            // first one. When the mission agrees it sends the loaded vehicles itself, and goHome
            // is withdrawn so that the order at the end is not given on top.
            if (mission && mission->GetStatistic("Gangsters NotInCar") == 0) {
                for (int32_t id : vehicle->mTransports) {
                    EPerson* passenger = Actor::AsPerson(rescue::FindObject(id));
                    if (!passenger || passenger->GetRoleType() != EPerson::kRoleGangster) continue;
                    if (TransportCanSendVehicleHome(mission, vehicle)) {
                        mission->SendLoadedVehiclesHome(1);
                        goHome = false;
                    }
                    break;
                }
            }
            break;
        case 20:
        case 22:
        case 24:
            // With nobody injured left outside, the mission sends the loaded vehicles, full or
            // not, and the order below is skipped. While some remain, only a full vehicle leaves.
            if (mission && mission->GetStatistic("Injured Persons NotInCar") == 0) {
                mission->SendLoadedVehiclesHome(0);
                return kActionFinished;
            }
            break;
        default: break;
    }
    if (!goHome) return kActionFinished;
    vehicle->ReturnToBase();
    if (person && person->IsStretcherBearer()) rescue::RestoreStretcherPrototype(person);
    if (person) person->PlayIdleAnimation();
    return kActionFinished;
}

EActionInfo& EActionPutInCar::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mVehicleId);
    return info;
}

bool EActionPutInCar::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    // The state goes before the timer, although the members are declared the other way round.
    // SerializeFrom reads in this order, and both have to change together.
    archive.Write(mVehicleId);
    archive.Write(mState);
    archive.Write(mTimer);
    archive.Write(mDoorType);
    return true;
}

bool EActionPutInCar::SerializeFrom(EArchive& archive) {
    // A read has worked when it returns more than 0. The chain stops at the first failure, and the
    // fields after it keep the values they had.
    return EAction::SerializeFrom(archive) && archive.Read(mVehicleId) > 0 && archive.Read(mState) > 0 &&
           archive.Read(mTimer) > 0 && archive.Read(mDoorType) > 0;
}

EAction* EGenericObject::PushActionPutInCar(int32_t mode, EGenericObject* vehicle) {
    return PushActionOf<EActionPutInCar>(*this, mode, PushPhysics::kRefuse, vehicle);
}

// ---- EActionPutInBase -------------------------------------------------------------------

bool EActionPutInBase::Init(EGenericObject* owner) {
    return EAction::Init(owner) && Actor::AsPerson(owner);
}

int32_t EActionPutInBase::Update() {
    EPerson* owner = Actor::AsPerson(mOwner);
    if (!owner) return kActionFinished;
    if (EGenericObject* carried = TransportCarried(owner)) {
        // The person receives a deleting action of its own instead of being deleted on the spot,
        // since the lines below still use the pointer to detach it and clear its holder.
        carried->PushActionDeleteOwner(kPushInterrupt);
        owner->DetachObject(carried);
        owner->PlayIdleAnimation();
        if (owner->HasAnimation("paramedicget")) rescue::RestoreStretcherPrototype(owner);
        carried->SetHolder(nullptr, false);
    }
    if (EGenericObject* led = TransportLed(owner)) {
        led->PushActionDeleteOwner(kPushInterrupt);
        // Clears the owner's side of the leading; the info bar is refreshed once at the end, after
        // both kinds of handover.
        owner->SetLedObject(-1);
        owner->PlayIdleAnimation();
        // Only a person has this state to clear; a led object of another kind just gets the
        // deleting action.
        if (EPerson* person = Actor::AsPerson(led)) person->SetInVehicle(false, nullptr);
    }
    rescue::RefreshInfoBar(owner);
    return kActionFinished;
}

EAction* EGenericObject::PushActionPutInBase(int32_t mode) {
    return PushActionOf<EActionPutInBase>(*this, mode, PushPhysics::kRefuse);
}

// ---- EActionCheckSeat -------------------------------------------------------------------

bool EActionCheckSeat::Init(EGenericObject* owner, Actor* waitingPoint) {
    if (!EAction::Init(owner) || !waitingPoint) return false;
    mWaitingPointId = waitingPoint->mID;
    return true;
}

int32_t EActionCheckSeat::Update() {
    EScene* scene = GetScene();
    Actor* point = scene ? scene->FindWaitingPoint(mWaitingPointId) : nullptr;
    if (!point || !mOwner) return kActionClearList;
    // Its path to the seat failed: the rest of the sit-down sequence goes with the list.
    VisVector_cl seat;
    // The limit itself still counts as reached: at 50 the sequence goes on, at 51 the list is
    // cleared.
    return mOwner->GetDistanceToPoint(point->GetPosition(seat)) > kMaxDistance ? kActionClearList
                                                                               : kActionFinished;
}

EActionInfo& EActionCheckSeat::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mWaitingPointId);
    return info;
}

bool EActionCheckSeat::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mWaitingPointId);
    return true;
}

bool EActionCheckSeat::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mWaitingPointId) > 0;
}

EAction* EGenericObject::PushActionCheckSeat(int32_t mode, Actor* waitingPoint) {
    return PushActionOf<EActionCheckSeat>(*this, mode, PushPhysics::kRefuse, waitingPoint);
}
