/*
 * Carries out a ladder rescue as two actions that meet in the ladder data of one vehicle. The
 * vehicle's action brings out the supports and the basket step by step, and its last step queues a
 * chain of actions on the first passenger. Up to two links of that chain are basket rides, which
 * run on the rider but queue the basket's movement on the vehicle and read the ladder's flags to
 * learn that it is done. Both actions keep identifiers and look the objects up on each update, so
 * they clear the list once the object they name is gone.
 */
#include "Game/actions/rescue/LadderRescue.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/Install.h"
#include "Game/actions/rescue/RescueSupport.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"

#include <cmath>

const char EActionInstallAndSaveWithDLK::kClassName[] = "EActionInstallAndSaveWithDLK";
const char EActionEnterBasket::kClassName[] = "EActionEnterBasket";

namespace {

// The kinds of approach position of the rescue: the ladder's place at the house, the
// ladder for a person outside, a person to be fetched.
constexpr int kLadderRescueAtHouse = 22;
constexpr int kLadderRescueAtLadder = 19;
constexpr int kLadderRescueAtPerson = 36;
constexpr float kLadderRescueMoveA = 0.0f, kLadderRescueMoveB = 50.0f, kLadderRescueMoveC = 200.0f;

// Height is left out on purpose of the measure: a basket 120 across, 160 along and 900 above a
// person is 200 away, so a raised basket and one at the ground are judged alike.
float LadderRescueFlatDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Without a basket object the vehicle's own position stands in, so callers need no null check of
// their own.
VisVector_cl LadderRescueBasketPosition(const EVehicleKindDLK& ladder, const EGenericObject& vehicle) {
    return ladder.mBasket ? ladder.mBasket->mPosition : vehicle.mPosition;
}

// The person the owner carries, or else the one it leads.
EPerson* LadderRescueCompanion(EPerson& person) {
    EScene* scene = GetScene();
    if (scene && person.mCarriedPersonId != -1)
        if (EPerson* carried = Actor::AsPerson(scene->FindPerson(person.mCarriedPersonId))) return carried;
    // Also reached when a carried identifier is set but the scene finds no person for it.
    return person.GetLedPerson();
}

} // namespace

// ---- EActionInstallAndSaveWithDLK ----

EActionInstallAndSaveWithDLK::EActionInstallAndSaveWithDLK() {
    mInterruptible = false;
}

bool EActionInstallAndSaveWithDLK::Init(EGenericObject* owner, int32_t houseId) {
    if (!EAction::Init(owner)) return false;
    mHouseId = houseId;
    mStep = kSupportsOut;
    return true;
}

// Each step starts something and a later update waits for it to end, so the steps must run in
// order. Owner, ladder and house are checked before every step, not just at the start. When the
// vehicle itself is given as the house, the same sequence runs without the distance check and
// without a rescue target.
int32_t EActionInstallAndSaveWithDLK::Update() {
    EVehicle* vehicle = Actor::AsVehicle(mOwner);
    EVehicleKindDLK* ladder = rescue::LadderOf(mOwner);
    if (!vehicle || !ladder || ladder->GetTypeCode() != 6) return kActionClearList;
    EScene* scene = GetScene();
    EGenericObject* house = scene ? scene->FindObject(mHouseId) : nullptr;
    if (!house) return kActionClearList;
    // A ladder that already stands ready does not start a rescue.
    if (ladder->mInstalled) return kActionFinished;
    // Reach is checked only before the first step, while nothing has been put out yet. It is
    // measured from the house's approach position to the base of the ladder, not to the vehicle's
    // centre.
    if (mStep == kSupportsOut && house != vehicle) {
        VisVector_cl approach;
        house->GetApproachPosition(approach, vehicle, kLadderRescueAtHouse, nullptr);
        if (approach.GetDistanceTo(rescue::LadderBasePosition(*vehicle, *ladder)) >
            EActionInstall::kLadderReach)
            return kActionClearList;
    }
    switch (mStep) {
        case kSupportsOut:
            vehicle->PlayAnimation(BLString("dlk_support_out"), true, false, false);
            if (house == vehicle) {
                // Clears a target left from an earlier installation, since here there is no house
                // to serve.
                ladder->SetRescueTarget(nullptr);
            } else {
                ladder->SetRescueTarget(house);
                rescue::MarkLadderHouse(house, vehicle->mID);
            }
            mStep = kBasketDown;
            return kActionContinue;
        // The basket may not start until the support animation has ended; until then the step
        // stays and the update changes nothing.
        case kBasketDown:
            if (vehicle->IsAnimationFinished()) {
                rescue::PlayLadderBasketAnimation(*vehicle, *ladder, "dlk_basket_down");
                mStep = kSendCrew;
            }
            return kActionContinue;
        case kSendCrew:
            // The supports flag and the lowered trace box are set only once the basket has come to
            // rest, so neither describes a ladder still in motion.
            if (!rescue::IsLadderBasketStill(*ladder)) return kActionContinue;
            ladder->SetSupportsOut(true);
            rescue::LowerBasketTraceBox(*ladder, EActionInstall::kBasketDrop);
            // An empty vehicle still completes the installation. The player gets a spoken hint
            // instead of a crew, and only while a mission is running.
            if (vehicle->GetPassengerCount() < 1) {
                if (GetRunningMission()) PlayHintVoice(u"HINT_USE_DLK");
            } else {
                SendCrew(*vehicle, *house);
            }
            mStep = kDone;
            return kActionFinished;
        // A finished sequence has no further step, so an update in kDone, for example after
        // loading a saved 3, ends here if it gets this far.
        default: return kActionClearList;
    }
}

// Out of the vehicle, to the ladder, up in the basket, into the house, to the waiting
// person and back into the basket.
void EActionInstallAndSaveWithDLK::SendCrew(EVehicle& vehicle, EGenericObject& house) {
    EScene* scene = GetScene();
    EPerson* person = scene && !vehicle.mPassengers.empty()
                          ? Actor::AsPerson(scene->FindPerson(vehicle.mPassengers[0]))
                          : nullptr;
    if (!person) return;
    // Leaving the car interrupts whatever the person was doing; everything after it is appended
    // and so waits its turn.
    person->PushActionLeaveCar(kPushInterrupt, &vehicle, -1, -1);
    person->MoveToObject(kPushAppend, &vehicle, kLadderRescueAtLadder, kLadderRescueMoveA, kLadderRescueMoveB,
                         kLadderRescueMoveC);
    person->PushActionEnterBasket(kPushAppend, &vehicle);
    person->PushActionEnterHouse(kPushAppend, Actor::AsOpenHouse(&house));
    // With nobody waiting, the chain ends inside the house and no ride back is queued.
    if (!house.HasSecondLinkedPerson()) return;
    EPerson* waiting = house.GetSecondLinkedPerson();
    if (!waiting) return;
    person->MoveToObject(kPushAppend, waiting, kLadderRescueAtPerson, kLadderRescueMoveA, kLadderRescueMoveB,
                         kLadderRescueMoveC);
    // Any life state beyond healthy means the person is lifted and carried; a healthy one is
    // arrested instead.
    if (waiting->mLifeState > EPerson::kHealthy)
        person->PushActionLiftPerson(kPushAppend, waiting);
    else
        person->PushActionArrestPerson(kPushAppend, waiting);
    // The same action serves for the way back, because it picks its direction from where the
    // basket stands when the person steps in.
    person->PushActionEnterBasket(kPushAppend, &vehicle);
}

EActionInfo& EActionInstallAndSaveWithDLK::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mHouseId);
    return info;
}

bool EActionInstallAndSaveWithDLK::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mHouseId);
    archive.Write(mStep);
    return true;
}

// The step goes through a local so that an unknown value never reaches mStep: 4 or -1 becomes 0,
// while 0 to 3 are kept. The read order must match SerializeTo.
bool EActionInstallAndSaveWithDLK::SerializeFrom(EArchive& archive) {
    int32_t step = 0;
    if (!EAction::SerializeFrom(archive) || archive.Read(mHouseId) <= 0 || archive.Read(step) <= 0)
        return false;
    // A step the sequence does not know starts it again.
    mStep = step >= 4 || step < 0 ? kSupportsOut : step;
    return true;
}

EAction* EGenericObject::PushActionInstallAndSaveWithDLK(int32_t mode, int32_t houseId) {
    return PushActionOf<EActionInstallAndSaveWithDLK>(*this, mode, PushPhysics::kRefuse, houseId);
}

// ---- EActionEnterBasket ----

bool EActionEnterBasket::Init(EGenericObject* owner, EGenericObject* vehicle) {
    if (!EAction::Init(owner) || !vehicle) return false;
    mVehicleId = vehicle->mID;
    mEntered = false;
    mBasketWasUp = false;
    return true;
}

// Runs in two halves divided by mEntered: first the checks and the stepping in, then the wait for
// the basket to reach its other end. Conditions that can pass by themselves, such as a busy
// vehicle or a moving basket, are waited for; a wreck, a ladder not installed, an occupied basket
// or too great a distance clears the list.
int32_t EActionEnterBasket::Update() {
    EScene* scene = GetScene();
    EGenericObject* vehicleObject = scene ? scene->FindObject(mVehicleId) : nullptr;
    if (!vehicleObject) return kActionClearList;
    // This also covers the ride itself: the movement queued below keeps the vehicle's list filled,
    // so the arrival test is not reached before that list is empty.
    if (vehicleObject->HasActions()) return kActionContinue;
    EVehicle* vehicle = Actor::AsVehicle(vehicleObject);
    EVehicleKindDLK* ladder = rescue::LadderOf(vehicleObject);
    if (!vehicle || !ladder) return kActionClearList;
    EPerson* person = Actor::AsPerson(mOwner);
    EOpenHouse* house = person ? person->GetContainingHouse() : nullptr;
    const float distance =
        LadderRescueFlatDistance(mOwner->mPosition, LadderRescueBasketPosition(*ladder, *vehicle));
    if (house && (person->mCarriedPersonId != -1 || person->GetLedPerson()) && distance > kReach) {
        // With someone in his arms or by the hand, first to the house's ladder position.
        mOwner->MoveToObject(kPushRunFirst, house, kLadderRescueAtHouse, kLadderRescueMoveA,
                             kLadderRescueMoveB, kLadderRescueMoveC);
        return kActionContinue;
    }
    // Arrival is seen as a change of the flag noted on entry: stepping in with mBasketUp false
    // ends the action once it reads true, and the other way round.
    if (mEntered) return ladder->mBasketUp != mBasketWasUp ? kActionFinished : kActionContinue;

    if (vehicle->mWreck || !ladder->mInstalled) return kActionClearList;
    if (ladder->mBasketMoving) return kActionContinue;
    // An identifier of -1 means the basket is free. A distance of exactly kReach still counts as
    // within reach.
    if (distance > kReach || ladder->mBasketPersonId != -1) return kActionClearList;

    // The person and whoever he carries or leads must leave the house together, or the companion
    // would still count as inside it. An injured companion keeps his present animation.
    if (house) {
        person->SetContainingHouse(nullptr);
        if (EPerson* companion = LadderRescueCompanion(*person)) {
            companion->SetContainingHouse(nullptr);
            if (companion->mLifeState < EPerson::kInjured) companion->PlayIdleAnimation();
        }
    }
    // Must be noted before the movement is queued, as both the direction and the arrival test
    // depend on it.
    mBasketWasUp = ladder->mBasketUp;
    mEntered = true;
    // Claims the basket, so that another person's check above fails while this one is in it.
    ladder->mBasketPersonId = mOwner->mID;
    mOwner->SetPlacementMode(0);
    if (person) person->mTransportVehicleId = vehicle->mID;
    if (mBasketWasUp)
        vehicle->PushActionBasketDown(kPushAppend, 0.0f, 0.0f, 0.0f);
    else
        vehicle->PushActionBasketUp(kPushAppend);
    return kActionContinue;
}

EActionInfo& EActionEnterBasket::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mVehicleId);
    return info;
}

bool EActionEnterBasket::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mVehicleId);
    return true;
}

bool EActionEnterBasket::SerializeFrom(EArchive& archive) {
    mEntered = false;
    mBasketWasUp = false;
    return EAction::SerializeFrom(archive) && archive.Read(mVehicleId) > 0;
}

EAction* EGenericObject::PushActionEnterBasket(int32_t mode, EGenericObject* vehicle) {
    return PushActionOf<EActionEnterBasket>(*this, mode, PushPhysics::kRefuse, vehicle);
}
