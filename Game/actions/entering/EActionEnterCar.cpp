/*
 * Gets a person into a vehicle in timed steps that Update runs tick by tick: the door opens, Load
 * moves the people, the door closes. The vehicle is held by id and looked up again on each tick,
 * so one that is gone or wrecked ends the action. Room is tested until the people are in, distance
 * just once, and ChooseDoor settles the door before it opens. Load takes the carried person first,
 * lets ReturnIfFull decide about driving home, then takes the led person and last the owner.
 * mState and mTimer hold the progress and are saved with the door, so a loaded game resumes in the
 * middle of a step.
 */
#include "Game/actions/entering/EActionEnterCar.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/entering/EnteringSupport.h"
#include "Game/actions/rescue/CareSupport.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "re_dodeziz/console/console.h"

#include <cmath>

const char EActionEnterCar::kClassName[] = "EActionEnterCar";

namespace {

constexpr int kEnterCarApproachPersonDoor = 4;
constexpr int kEnterCarApproachSpecialDoor = 5;
constexpr uint32_t kEnterCarFlagBlocked = 0x80000000u;
constexpr uint32_t kEnterCarFlagScriptBusy = 0x40000000u;

// Null for a negative id, a missing scene or an object that is no vehicle; callers test the result
// and keep no pointer between ticks.
EVehicle* EnterCarFindVehicle(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsVehicle(scene->FindVehicle(id)) : nullptr;
}

EPerson* EnterCarFindPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

bool EnterCarIsBearer(EGenericObject* o) {
    const EPerson* p = Actor::AsPerson(o);
    return p && p->IsStretcherBearer();
}

bool EnterCarIsContaminated(EGenericObject* o) {
    const EPerson* p = Actor::AsPerson(o);
    return p && p->IsContaminated();
}

void EnterCarPlayIdle(EGenericObject* o) {
    if (EPerson* p = Actor::AsPerson(o)) p->PlayIdleAnimation();
}

void EnterCarPlayAt(const char16_t* file, const EVehicle& vehicle) {
    const VisVector_cl& p = vehicle.GetLogicalPosition();
    ESoundPlayer::PlaySample3d(BLWString(file), p.x, p.y, p.z, false);
}

void EnterCarDeselect(Actor* object) {
    if (Game* game = Game::Current()) game->DeselectObject(object);
}

// The landing stage a boat lies at: a large one, or an enabled small one, whose radius
// holds the boat's position.
EWaitingPoint* EnterCarFindLandingStage(EVehicle& boat) {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    const VisVector_cl at = boat.GetLogicalPosition();
    // Points are tried in list order and the first match wins, so of two overlapping stages the
    // earlier one is taken, not the nearer.
    for (auto& node : scene->mWaitingPoints) {
        auto* point = dynamic_cast<EWaitingPoint*>(node.GetValue());
        if (!point) continue;
        // mEnabled counts for small stages alone; a large one qualifies even when it is disabled.
        const bool stage = point->mKind == EWaitingPoint::kLargeLandingStage ||
                           (point->mKind == EWaitingPoint::kSmallLandingStage && point->mEnabled);
        if (!stage) continue;
        const VisVector_cl c = point->mCenter;
        // Height is left out here, while CheckDistance measures the person's way to the same
        // centre in three dimensions.
        if (std::hypot(at.x - c.x, at.y - c.y) <= point->mRadius) return point;
    }
    return nullptr;
}

} // namespace

// Update waits this long between opening the door and loading. With ticks of 0.25 s the default
// 0.6 is passed on the third tick after opening (0.75), type 20's 1.1 on the fifth (1.25).
float EActionEnterCar::GetDoorTime(int32_t vehicleType) {
    if (vehicleType == 20) return 1.1f;
    if (vehicleType == 14) return 1.5f;
    return 0.6f;
}

bool EActionEnterCar::Init(EGenericObject* owner, EGenericObject* vehicle) {
    if (!owner || !(owner->mType & kActorPerson) || !Actor::AsVehicle(vehicle)) return false;
    if (!EAction::Init(owner)) return false;
    mVehicleId = vehicle->mID;
    mTimer = 0.0f;
    mState = kStart;
    mCheckDistance = true;
    mNoDoor = false;
    // ChooseDoor sets a door only where one of its rules applies; otherwise this value stands.
    mDoorType = kDoorPerson;
    return true;
}

// Load does not test for room itself, so the rules here have to match the places it fills. Whoever
// changes one must change the other.
int32_t EActionEnterCar::CheckRoom(EVehicle& vehicle) {
    EGenericObject& owner = *mOwner;
    const int32_t type = vehicle.GetVehicleType();
    const bool carries = owner.mCarriedPersonId >= 0;
    const bool leads = owner.mLedObjectId >= 0;
    // In type 5 an owner who brings somebody can ride in a transport place too, so two must be
    // free: with one left he is refused although the person he brings would fit. A contaminated
    // owner on his own needs one transport place, anybody else a passenger seat.
    if (type == 5) {
        if (!(owner.mType & kActorPerson)) return kActionClearList;
        bool room;
        if (carries || leads)
            room = vehicle.GetFreeTransportCount() >= 2;
        else if (EnterCarIsContaminated(&owner))
            room = vehicle.GetFreeTransportCount() >= 1;
        else
            room = vehicle.GetFreePassengerCount() >= 1;
        if (!room) {
            EnterCarPlayIdle(&owner);
            return kActionClearList;
        }
    } else if (type == 302 || type == 410) {
        // An owner who gets into these types takes a transport place in Load, so free passenger
        // seats do not matter.
        if (vehicle.GetFreeTransportCount() < 1) {
            EnterCarPlayIdle(&owner);
            return kActionClearList;
        }
    } else if (vehicle.GetFreePassengerCount() < 1) {
        EnterCarPlayIdle(&owner);
        return kActionClearList;
    }
    // Matters for the types tested by passenger seat: the person brought along needs a transport
    // place besides. The other branches have already asked for at least one.
    if ((carries || leads) && vehicle.GetFreeTransportCount() < 1) return kActionClearList;
    return kActionContinue;
}

int32_t EActionEnterCar::CheckDistance(EVehicle& vehicle) {
    // Cleared before measuring, so the distance is judged on one tick and later movement of the
    // person or the vehicle does not end the action.
    mCheckDistance = false;
    EGenericObject& owner = *mOwner;
    const bool divingSwimmer = owner.HasCommand("Dive") && owner.mInDeepWater;
    // For type 12 the person is measured against the landing stage the boat lies at, not against
    // the boat, and without a stage there is no entry. A swimmer with the Dive command boards from
    // deep water and takes the plain distance test below.
    if (vehicle.GetVehicleType() == 12 && !divingSwimmer) {
        EWaitingPoint* stage = EnterCarFindLandingStage(vehicle);
        if (!stage) return kActionClearList;
        const VisVector_cl p = owner.GetLogicalPosition();
        const VisVector_cl c = stage->mCenter;
        const float d =
            std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) + (p.z - c.z) * (p.z - c.z));
        // The person gets a fifth more than the radius: at a stage of radius 100 he may stand 120
        // from the centre, while the boat has to lie within 100.
        return d > 1.2f * stage->mRadius ? kActionClearList : kActionContinue;
    }
    const float distance = owner.GetDistanceTo(&vehicle);
    if (distance > kMaxDistance) {
        ConPrint("Too far: %.1f (max %.1f)", double(distance), double(kMaxDistance));
        return kActionClearList;
    }
    return kActionContinue;
}

// The order of the rules is their priority, as a later one overwrites an earlier one. A bearer
// carrying somebody to a type 20 vehicle is given the special door twice and still ends with the
// person door.
void EActionEnterCar::ChooseDoor(EVehicle& vehicle) {
    EGenericObject& owner = *mOwner;
    const int32_t type = vehicle.GetVehicleType();
    if (EnterCarIsBearer(&owner) && type != 22) mDoorType = kDoorSpecial;
    if (owner.HasCommand("Heal") && type != 22) {
        VisVector_cl personDoor, specialDoor;
        vehicle.GetApproachPosition(personDoor, &owner, kEnterCarApproachPersonDoor, nullptr);
        vehicle.GetApproachPosition(specialDoor, &owner, kEnterCarApproachSpecialDoor, nullptr);
        const VisVector_cl p = owner.GetLogicalPosition();
        const float d4 = std::hypot(personDoor.x - p.x, personDoor.y - p.y);
        const float d5 = std::hypot(specialDoor.x - p.x, specialDoor.y - p.y);
        // The nearer door in the horizontal plane wins and a tie goes to the special door: 80
        // against 80 gives kDoorSpecial, 80 to the person door against 90 gives kDoorPerson.
        mDoorType = d5 > d4 ? kDoorPerson : kDoorSpecial;
    }
    if (owner.mCarriedPersonId >= 0) mDoorType = kDoorSpecial;
    if (EnterCarIsContaminated(&owner) || (owner.mLedObjectId >= 0 && type == 5)) mDoorType = kDoorSpecial;
    if (type == 20) mDoorType = kDoorPerson;
    if (type == 102) mDoorType = kDoorSpecial;
    // A vehicle without a back door (a fire engine a contaminated firefighter boards again)
    // is entered by its crew's door.
    if (mDoorType == kDoorSpecial && !vehicle.HasDoorOfType(kDoorSpecial) &&
        vehicle.HasDoorOfType(kDoorPerson))
        mDoorType = kDoorPerson;
}

int32_t EActionEnterCar::Update() {
    EVehicle* vehicle = EnterCarFindVehicle(mVehicleId);
    if (!mOwner || !vehicle || vehicle->mWreck) return kActionClearList;
    const int32_t type = vehicle->GetVehicleType();
    // Tested on each tick, the closing ones included: a type 12 vehicle that gets an action or one
    // of the two flags ends the entry at any step.
    if (type == 12 &&
        (vehicle->HasActions() || (vehicle->mObjectFlags & (kEnterCarFlagBlocked | kEnterCarFlagScriptBusy))))
        return kActionClearList;
    // Once the people are in, they occupy the places counted here. With the last seat filled
    // CheckRoom would fail and end the action before the door has closed.
    if (mState != kDoorClosing) {
        if (const int32_t r = CheckRoom(*vehicle); r != kActionContinue) return r;
    }
    if (mCheckDistance) {
        if (const int32_t r = CheckDistance(*vehicle); r != kActionContinue) return r;
    }
    const float doorTime = GetDoorTime(type);
    mTimer += GetTickLength();
    switch (mState) {
        case kStart:
            ChooseDoor(*vehicle);
            // A swimmer uses no door. The timer is set to the full door time so that loading
            // follows on the next tick, and mNoDoor lets CloseDoor finish at once.
            if (mOwner->mInDeepWater) {
                mNoDoor = true;
                mTimer = doorTime;
            } else if (type == 12) {
                // Loads on the next tick as well, but mNoDoor stays false, so the closing
                // animation and its waiting time still run.
                mTimer = doorTime;
            } else {
                mOwner->PlayAnimation(BLString("carenter"), false, true, false);
                vehicle->PlayAnimOpenDoor(int32_t(mDoorType), doorTime, mOwner);
                mTimer = 0.0f;
                // Types 20 and 300 sound here, at the opening; the closing step leaves them out,
                // so one entry plays one door sound for each type that reaches this branch.
                if (type == 20 || type == 300)
                    EnterCarPlayAt(u"mod:Audio/FX/vehicles/HydraulicCarClose.wav", *vehicle);
            }
            mState = kDoorOpening;
            return kActionContinue;
        case kDoorOpening:
            if (mTimer < doorTime) return kActionContinue;
            return Load(*vehicle);
        // This is kDoorClosing. SerializeFrom turns unknown state numbers into kStart, so a
        // damaged save does not end up here.
        default:
            if (mTimer <= kClosingTime) return kActionContinue;
            if (type != 20 && type != 300)
                EnterCarPlayAt(u"mod:Audio/FX/Vehicles/CarDoorClose.wav", *vehicle);
            return kActionFinished;
    }
}

// True only when the mission has sent the loaded vehicles home; Load then skips the led person and
// the owner. After ReturnToBase the result is still false, so both are handled in the same tick.
// The call comes after the carried person was added and before the led one, who is therefore not
// in the count.
bool EActionEnterCar::ReturnIfFull(EVehicle& vehicle, EGenericObject* loaded) {
    GameState* game = GameState::Current();
    // In free play and multiplayer this method sends nothing home; a type 20 vehicle just has a
    // leave action queued for the owner.
    if ((game && game->IsFreeplay()) || GameState::IsMultiplayer()) {
        if (vehicle.GetVehicleType() == 20) mOwner->PushActionLeaveCar(kPushRunNext, &vehicle, -1, -1);
        return false;
    }
    const int32_t type = vehicle.GetVehicleType();
    // The first condition keeps an empty vehicle with capacity 0 from counting as full, since 0 >=
    // 0 would hold.
    const bool full =
        vehicle.GetTransportCount() >= 1 && vehicle.GetTransportCount() >= vehicle.GetTransportCapacity();
    bool goHome = false;
    switch (type) {
        case 12:
        case 23: return false;
        case 20:
        case 22:
        case 24:
            if (EMission* mission = GetRunningMission()) {
                int waiting = mission->GetStatistic("Injured Persons NotInCar");
                const EPerson* person = Actor::AsPerson(loaded);
                // The person just loaded is deducted from those still waiting. With a statistic of
                // 1 and that one injured person now aboard, the result is 0 and the loaded
                // vehicles leave, even if this one has places left.
                if (person && person->mLifeState >= EPerson::kInjured) --waiting;
                if (waiting == 0) {
                    mission->SendLoadedVehiclesHome(0);
                    return true;
                }
            }
            // Reached when others still wait or no mission runs; then only a full vehicle drives
            // off.
            if (!full) {
                if (type == 20) mOwner->PushActionLeaveCar(kPushRunNext, &vehicle, -1, -1);
                return false;
            }
            goHome = true;
            break;
        default: goHome = full; break;
    }
    if (!goHome) return false;
    vehicle.ReturnToBase();
    if (EnterCarIsBearer(mOwner)) rescue::RestoreStretcherPrototype(mOwner);
    EnterCarPlayIdle(mOwner);
    return false;
}

// For an owner who has handed somebody over and does not get in. He is not deselected, unlike in
// the branches of Load that take him aboard, and the info bar shows him only if he is the sole
// selection.
void EActionEnterCar::StayOutside() {
    EGenericObject& owner = *mOwner;
    if (owner.IsSelected()) {
        EScene* scene = GetScene();
        EScene::Selection* selection = scene ? scene->GetSelection() : nullptr;
        if (selection && selection->GetCount() == 1) entering::ShowInInfoBar(&owner);
    }
    if (EnterCarIsBearer(&owner)) rescue::RestoreStretcherPrototype(&owner);
    EnterCarPlayIdle(&owner);
}

int32_t EActionEnterCar::Load(EVehicle& vehicle) {
    EGenericObject& owner = *mOwner;
    const int32_t type = vehicle.GetVehicleType();
    bool loaded = false;
    // Kept from before the hand-over, so that ReturnIfFull is given the same person whatever
    // detaching does to the owner's field.
    const int32_t carriedId = owner.mCarriedPersonId;

    // The carried person goes into a transport place.
    if (EPerson* carried = EnterCarFindPerson(owner.mCarriedPersonId)) {
        loaded = true;
        carried->SetContainingHouse(nullptr);
        // Type 12 takes the person without making the vehicle his parent. A bearer at a type other
        // than 5 hands him over with the vehicle as parent and has his stretcher prototype
        // restored. In the remaining cases nothing is detached here and the person is just added
        // below.
        if (type == 12) {
            owner.DetachObject(carried);
            carried->SetHolder(nullptr, false);
        } else if (EnterCarIsBearer(&owner) && type != 5) {
            owner.DetachObject(carried);
            carried->SetParentObject(&vehicle);
            carried->SetHolder(nullptr, false);
            rescue::RestoreStretcherPrototype(&owner);
        }
        vehicle.AddTransport(carried);
        carried->SetPath(nullptr, true, 0.0f, false);
    }
    // The mission sent every loaded ambulance home: nobody else gets in, the door closes.
    if (ReturnIfFull(vehicle, EnterCarFindPerson(carriedId))) return CloseDoor(vehicle);

    // The led person goes into a transport place; some leaders get in with it.
    if (EPerson* led = EnterCarFindPerson(owner.mLedObjectId)) {
        loaded = true;
        if (EPerson* leader = Actor::AsPerson(&owner))
            leader->ReleaseLedPerson();
        else
            owner.mLedObjectId = -1;
        led->SetContainingHouse(nullptr);
        vehicle.AddTransport(led);
        EnterCarDeselect(led);
        led->SetPath(nullptr, true, 0.0f, false);
        const EPerson* leader = Actor::AsPerson(&owner);
        const bool shearless = leader && leader->IsFirefighterWithoutShears();
        // From here on loaded decides whether the owner stays out. Clearing it lets an owner with
        // SendDog or PutInCar take a place himself. It stays set when a firefighter without shears
        // puts a contaminated person in: he remains outside, or at type 5 goes into a transport
        // place and decontamination starts.
        if (owner.HasCommand("SendDog") ||
            (owner.HasCommand("PutInCar") && !(shearless && led->IsContaminated())))
            loaded = false;
    }

    // The owner itself.
    if (type == 5 && (loaded || EnterCarIsContaminated(&owner))) {
        vehicle.AddTransport(&owner);
        EnterCarDeselect(&owner);
        entering::StartDecontamination(vehicle);
    } else if (type != 5 && loaded && (!owner.HasCommand("Lift") || type == 12)) {
        // An owner with the Lift command is not held here and gets in after his delivery, except
        // at type 12.
        StayOutside();
    } else if (type == 302 || type == 410) {
        EnterCarDeselect(&owner);
        vehicle.AddTransport(&owner);
        owner.SetPath(nullptr, true, 0.0f, false);
        vehicle.CancelPickCommands(true);
    } else {
        if (EPerson* person = Actor::AsPerson(&owner)) person->SetContainingHouse(nullptr);
        owner.SetParentObject(&vehicle);
        vehicle.AddPassenger(&owner);
        owner.Hide();
        owner.SetPath(nullptr, true, 0.0f, false);
        // A vehicle on its way back to base is not made the selection. In the other case it is
        // selected first and the owner, hidden by now, is deselected after it.
        if (!vehicle.HasAction("EActionReturnToBase"))
            if (Game* game = Game::Current()) game->SelectObject(&vehicle, &owner);
        EnterCarDeselect(&owner);
    }

    return CloseDoor(vehicle);
}

// The timer restarts so that kClosingTime counts from this moment, and the new state also switches
// off the room test in Update.
int32_t EActionEnterCar::CloseDoor(EVehicle& vehicle) {
    if (mNoDoor) return kActionFinished;
    vehicle.PlayAnimCloseDoor(int32_t(mDoorType), kClosingTime, mOwner);
    mTimer = 0.0f;
    mState = kDoorClosing;
    return kActionContinue;
}

// In kStart no door has been opened yet, and in kDoorClosing the closing animation already runs,
// so only the state between them has something to undo.
void EActionEnterCar::Abort(bool interrupted) {
    // A swimmer's entry also ends in state 1, without any door to close.
    if (!interrupted || mState != kDoorOpening || mNoDoor) return;
    if (EVehicle* vehicle = EnterCarFindVehicle(mVehicleId))
        vehicle->PlayAnimCloseDoor(int32_t(mDoorType), kClosingTime, mOwner);
}

EActionInfo& EActionEnterCar::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mVehicleId);
    return info;
}

// SerializeFrom reads the fields in exactly this order; a field added or moved here has to be
// changed there too.
bool EActionEnterCar::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mVehicleId);
    archive.Write(mState);
    archive.Write(mTimer);
    archive.Write(mCheckDistance);
    archive.Write(mNoDoor);
    archive.Write(mDoorType);
    return true;
}

bool EActionEnterCar::SerializeFrom(EArchive& archive) {
    // State and door are read into locals so that unchecked numbers do not reach the members. The
    // vehicle id needs no such test, because Update ends the action when the lookup fails.
    int32_t state = kStart;
    uint32_t door = kDoorPerson;
    if (!EAction::SerializeFrom(archive) || archive.Read(mVehicleId) <= 0 || archive.Read(state) <= 0 ||
        archive.Read(mTimer) <= 0 || archive.Read(mCheckDistance) <= 0 || archive.Read(mNoDoor) <= 0 ||
        archive.Read(door) <= 0)
        return false;
    // Outside data: an unknown state starts over, an unknown door is the person door.
    mState = state >= kStart && state <= kDoorClosing ? state : kStart;
    mDoorType = door >= kDoorEquipment && door <= kDoorSpecial ? door : kDoorPerson;
    // A timer of minus infinity would stay below the door time however many ticks were added, and
    // the action would not end.
    if (!std::isfinite(mTimer)) mTimer = 0.0f;
    return true;
}

EAction* EGenericObject::PushActionEnterCar(int32_t mode, EGenericObject* car) {
    return PushActionOf<EActionEnterCar>(*this, mode, PushPhysics::kRefuse, car);
}
