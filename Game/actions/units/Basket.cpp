/*
 * Raises and lowers the ladder through two state machines that work on the same extension,
 * turntable angle and elevation in the ladder kind. Raising takes its targets from the rescue
 * house on the first update, extends a little, lifts, turns, then extends the rest. Lowering pulls
 * in to 30, turns back to 0, lays the ladder flat, pulls in fully and puts the person out. Both
 * look the ladder up again on each update and finish once it cannot be found. The house id, the
 * basket person's id and the moving and up flags in the ladder kind connect the two.
 */
#include "Game/actions/units/Basket.h"

#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/geometry.h"

#include <algorithm>
#include <cmath>

const char EActionBasketDown::kClassName[] = "EActionBasketDown";
const char EActionBasketUp::kClassName[] = "EActionBasketUp";

namespace {

constexpr const char16_t kBasketDownSound[] = u"mod:Audio/FX/vehicles/Basket02.wav";
constexpr const char16_t kBasketUpSound[] = u"mod:Audio/FX/vehicles/Basket01.wav";
constexpr float kBasketRadToDeg = 57.29578f;
constexpr int32_t kBasketLadderCode = 6;

// Null for a missing vehicle, another vehicle type or a kind of another class; both Update methods
// take null as their end.
EVehicleKindDLK* BasketLadder(EVehicle* vehicle) {
    return vehicle && vehicle->GetVehicleType() == kBasketLadderCode
               ? dynamic_cast<EVehicleKindDLK*>(vehicle->GetKind())
               : nullptr;
}

EOpenHouse* BasketRescueHouse(const EVehicleKindDLK& ladder) {
    EScene* scene = GetScene();
    return scene && ladder.mHouseId >= 0 ? Actor::AsOpenHouse(scene->FindOpenHouse(ladder.mHouseId))
                                         : nullptr;
}

EPerson* BasketPerson(const EVehicleKindDLK& ladder) {
    EScene* scene = GetScene();
    return scene && ladder.mBasketPersonId >= 0 ? Actor::AsPerson(scene->FindPerson(ladder.mBasketPersonId))
                                                : nullptr;
}

int32_t BasketSound(const char16_t* file, const EGenericObject& at) {
    const VisVector_cl& p = at.GetLogicalPosition();
    return ESoundPlayer::PlaySample3d(BLWString(file), p.x, p.y, p.z, true);
}

// fmod keeps the sign, so one correction by 360 is enough: 340 becomes -20, -200 becomes 160, and
// 180 stays 180.
float BasketFold180(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180.0f) degrees -= 360.0f;
    if (degrees < -180.0f) degrees += 360.0f;
    return degrees;
}

} // namespace

// ---- lowering ----

EActionBasketDown::~EActionBasketDown() {
    // The action owns the sound handle, so destroying it at any state silences the motor; 0 means
    // that none was started.
    if (mSound) ESoundPlayer::StopSample(mSound);
}

bool EActionBasketDown::Init(EGenericObject* owner, float x, float y, float z) {
    if (!EAction::Init(owner)) return false;
    mState = 0;
    mSound = 0;
    mFirstUpdate = true;
    mDestination = VisVector_cl(x, y, z, 1.0f);
    return true;
}

int32_t EActionBasketDown::Update() {
    if (!mOwner) return kActionFinished;
    EVehicle* vehicle = nullptr;
    // A person finds the ladder through its transport vehicle id. TakePersonOut sets that id to
    // -1, so an action run by the person in the basket ends on the next update for lack of a
    // vehicle, before state 4 is looked at.
    if (mOwner->GetType() == kActorPerson) {
        EScene* scene = GetScene();
        const auto* person = Actor::AsPerson(mOwner);
        vehicle = scene && person && person->mTransportVehicleId >= 0
                      ? Actor::AsVehicle(scene->FindVehicle(person->mTransportVehicleId))
                      : nullptr;
    } else {
        vehicle = Actor::AsVehicle(mOwner);
    }
    EVehicleKindDLK* ladder = BasketLadder(vehicle);
    if (!ladder) return kActionFinished;
    if (mFirstUpdate) {
        mFirstUpdate = false;
        mSound = BasketSound(kBasketDownSound, *vehicle);
    }
    switch (mState) {
        case 0: {
            // These flags are set again on each update of state 0, so the basket stops counting as
            // up before the ladder has moved.
            ladder->mBasketMoving = true;
            ladder->mBasketUp = false;
            ladder->mPersonLeadsSomeone = false;
            EPerson* person = BasketPerson(*ladder);
            // Only when the vehicle runs the action: a person running it has it in the very list
            // that the interrupting wait would go into. A list busy with something that may not be
            // interrupted is left alone.
            if (!BasketRescueHouse(*ladder) && person && mOwner->GetType() == kActorVehicle) {
                person->PlayIdleAnimation();
                EActionList* list = person->GetActionList();
                if (list->IsEmpty() || list->GetFirst()->mInterruptible)
                    person->PushActionWait(kPushInterrupt, 0.0f);
            }
            if (person) person->SetContainingHouse(nullptr);
            // Pulls in only as far as 30 before turning: from 50 that takes ten updates, and the
            // eleventh changes the state.
            if (ladder->mExtension > 30.0f)
                ladder->Extend(-2.0f);
            else
                mState = 1;
            return kActionContinue;
        }
        case 1:
            // An angle left off the even steps (another turn, a network copy) would never
            // reach 0 by steps of 2: within a step it is set to 0.
            if (std::fabs(ladder->mTurntableAngle) <= 2.0f && ladder->mTurntableAngle != 0.0f)
                ladder->mTurntableAngle = 0.0f;
            else if (ladder->mTurntableAngle > 0.0f)
                ladder->Turn(-2.0f);
            else if (ladder->mTurntableAngle < 0.0f)
                ladder->Turn(2.0f);
            else
                mState = 2;
            return kActionContinue;
        case 2:
            // A raised ladder has a negative elevation, so lowering counts up to 0: from -30 it
            // takes 30 updates.
            if (ladder->mElevation < 0.0f)
                ladder->Elevate(1.0f);
            else
                mState = 3;
            return kActionContinue;
        case 3:
            // The remaining extension goes in only now that the ladder is straight and flat; the
            // person gets out once it reaches 0.
            if (ladder->mExtension > 0.0f) {
                ladder->Extend(-2.0f);
                return kActionContinue;
            }
            return TakePersonOut(*vehicle, *ladder);
        case 4: return kActionFinished;
        default: return kActionClearList;
    }
}

// Sets the basket's person down beside the vehicle. Without a free position the list is cleared
// while the person still belongs to the basket and the vehicle, as both ids change only after the
// search. An empty basket goes straight to state 4.
int32_t EActionBasketDown::TakePersonOut(EVehicle& vehicle, EVehicleKindDLK& ladder) {
    ladder.mBasketMoving = false;
    EPerson* person = BasketPerson(ladder);
    if (person) {
        VisVector_cl at;
        vehicle.GetApproachPosition(at, person, 19, nullptr);
        if (!ERouteFinder::Get().FindFreePosition(person, at, 100.0f, 0.5f, 0)) {
            ConPrintAndLog("?no position found to remove person from DLK");
            return kActionClearList;
        }
        person->SetPlacementMode(6);
        person->SetTransform(at, person->GetRotation());
        person->mTransportVehicleId = -1;
        // The appended orders run in the order they are pushed: the walk to the destination (only
        // for the person running this action), the unlinking, then the short walk toward the
        // house.
        if (person == mOwner) person->MoveToPosition(kPushAppend, mDestination, false);
        if (person->mLinkedPersonId != -1) {
            EScene* scene = GetScene();
            if (EPerson* led =
                    scene ? Actor::AsPerson(scene->FindPerson(person->mLinkedPersonId)) : nullptr) {
                VisVector_cl offset;
                led->GetLeadOffset(offset);
                const VisMatrix3x3_cl rotation = person->GetRotation();
                // The lead offset is relative to the leader, so it is turned by the leader's
                // rotation before it is added to the new position.
                led->SetTransform(at + rotation * offset, rotation);
                led->SetPlacementMode(6);
            }
            person->PushActionUnlinkPerson(kPushAppend);
        }
        ladder.mBasketPersonId = -1;
        if (EOpenHouse* house = BasketRescueHouse(ladder)) {
            // Covers 6 percent of the way to the house: at 1000 units distance the person walks
            // 60.
            const VisVector_cl p = person->GetLogicalPosition();
            person->MoveToPosition(kPushAppend, p + (house->mPosition - p) * 0.06f, false);
        }
    }
    mState = 4;
    return kActionContinue;
}

EActionInfo& EActionBasketDown::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    return info;
}

bool EActionBasketDown::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.WriteInt(mState);
    archive.WriteInt(mSound);
    archive.Write(mFirstUpdate);
    archive.Write(mDestination);
    return true;
}

// Reads in the order SerializeTo writes and stops at the first failed read. The sound has to be
// restarted here because a saved first-update flag that is already false keeps Update from
// starting it.
bool EActionBasketDown::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.ReadInt(mState) <= 0 || archive.ReadInt(mSound) <= 0 ||
        archive.Read(mFirstUpdate) <= 0 || archive.Read(mDestination) <= 0)
        return false;
    mDestination.w = 1.0f;
    // The sound of the saving game is gone: a new one at the owner.
    if (mSound && mOwner) mSound = BasketSound(kBasketDownSound, *mOwner);
    return true;
}

// ---- raising ----

EActionBasketUp::~EActionBasketUp() {
    if (mSound) ESoundPlayer::StopSample(mSound);
}

// These targets stay in force when there is no rescue house to aim at: elevation -30, no turn,
// extension 50.
bool EActionBasketUp::Init(EGenericObject* owner) {
    if (!EAction::Init(owner)) return false;
    mState = 0;
    mSound = 0;
    mFirstUpdate = true;
    mElevationTarget = -30.0f;
    mTurntableTarget = 0.0f;
    mExtensionTarget = 50.0f;
    mFirstExtension = 30.0f;
    return true;
}

// Works out the three targets from the line between the turntable and a point 25 above the house's
// approach position. It has to run before the ladder moves, since it measures how far out the
// basket stands at that moment.
void EActionBasketUp::AimAtHouse(EVehicle& vehicle, EVehicleKindDLK& ladder) {
    EOpenHouse* house = BasketRescueHouse(ladder);
    if (!house) return;
    VisVector_cl aim;
    house->GetApproachPosition(aim, &vehicle, 22, nullptr);
    aim.z += 25.0f;
    // The basket traces finely on its way up, the ladder's segments and the vehicle's child
    // models coarsely.
    if (ladder.mBasket && ladder.mBasket->mEntity) ladder.mBasket->mEntity->SetTraceAccuracy(2);
    for (EGenericObject* segment : ladder.mSegments)
        if (segment && segment->mEntity) segment->mEntity->SetTraceAccuracy(7);
    for (auto& [id, child] : vehicle.mChildModels)
        if (child.mEntity) child.mEntity->SetTraceAccuracy(7);
    // From the turntable (the vehicle for a ladder whose model has no base): the basket
    // already stands that far out along the ladder.
    const VisVector_cl base =
        ladder.mBase ? ladder.mBase->GetLogicalPosition() : vehicle.GetLogicalPosition();
    float basketOut = 0.0f;
    if (ladder.mBase && ladder.mBasket) {
        const VisVector_cl b = ladder.mBasket->GetLogicalPosition() - base;
        basketOut = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    }
    VisVector_cl d = aim - base;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // With no distance there is no direction to divide out, so the targets from Init stay.
    if (length <= 0.0f) return;
    // For a length of 500 and a basket 140 out, the target is 500 - (140 - 40) = 400, cut to the
    // ladder's reach.
    mExtensionTarget = std::min(length - (basketOut - 40.0f), ladder.GetMaxExtension());
    // The angle from the vertical less 90 gives 0 for a level aim and negative values above it:
    // d.z / length = 0.5 gives 60 - 90 = -30. The clamp keeps rounding errors inside the range of
    // acos.
    mElevationTarget = std::acos(std::clamp(d.z / length, -1.0f, 1.0f)) * kBasketRadToDeg - 90.0f;
    const float toAim = std::round(HeadingFromVector(VisVector_cl(d.x, d.y, 0.0f)) * kBasketRadToDeg);
    const float forward = std::round(HeadingFromMatrix(vehicle.GetRotation()) * kBasketRadToDeg);
    // The turntable angle is relative to the vehicle, and folding picks the shorter way round: an
    // aim at 350 with the vehicle heading 10 gives 340, hence -20.
    mTurntableTarget = BasketFold180(toAim - forward);
}

int32_t EActionBasketUp::Update() {
    EVehicle* vehicle = mOwner ? Actor::AsVehicle(mOwner) : nullptr;
    EVehicleKindDLK* ladder = BasketLadder(vehicle);
    if (!ladder) return kActionFinished;
    // The flag is saved along with the targets, so a loaded action goes on with its old aim and
    // does not measure a half-raised ladder.
    if (mFirstUpdate) {
        mFirstUpdate = false;
        AimAtHouse(*vehicle, *ladder);
        mSound = BasketSound(kBasketUpSound, *vehicle);
    }
    switch (mState) {
        case 0:
            ladder->mBasketMoving = true;
            if (ladder->mExtension < mFirstExtension)
                ladder->Extend(2.0f);
            else
                mState = 1;
            return kActionContinue;
        case 1:
            if (ladder->mElevation > mElevationTarget)
                ladder->Elevate(-1.0f);
            else
                mState = 2;
            return kActionContinue;
        case 2:
            // The target's sign picks the direction, which relies on a turntable starting at 0.
            // Steps of 2 may pass an odd target by one: 45 ends at 46.
            if (mTurntableTarget > 0.0f && ladder->mTurntableAngle < mTurntableTarget)
                ladder->Turn(2.0f);
            else if (mTurntableTarget <= 0.0f && ladder->mTurntableAngle > mTurntableTarget)
                ladder->Turn(-2.0f);
            else
                mState = 3;
            return kActionContinue;
        case 3:
            // A target beyond the reach would never be reached: the reach ends the step.
            if (ladder->mExtension < mExtensionTarget && ladder->mExtension < ladder->GetMaxExtension()) {
                ladder->Extend(2.0f);
                return kActionContinue;
            }
            mState = 4;
            if (EOpenHouse* house = BasketRescueHouse(*ladder); house && BasketPerson(*ladder))
                house->RefreshOpenState();
            ladder->mBasketMoving = false;
            // Up is set only after the last extension, so a ladder still being raised counts as
            // moving but not yet as up.
            ladder->mBasketUp = true;
            return kActionContinue;
        case 4: return kActionFinished;
        default: return kActionClearList;
    }
}

EActionInfo& EActionBasketUp::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    info.Data0.SetInt(mState);
    return info;
}

bool EActionBasketUp::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.WriteInt(mState);
    archive.Write(mFirstUpdate);
    archive.Write(mElevationTarget);
    archive.Write(mTurntableTarget);
    archive.Write(mExtensionTarget);
    archive.Write(mFirstExtension);
    archive.WriteInt(mSound);
    return true;
}

// The sound handle comes last here, unlike in the lowering action, so the two saved forms cannot
// share a reader.
bool EActionBasketUp::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.ReadInt(mState) <= 0 || archive.Read(mFirstUpdate) <= 0 ||
        archive.Read(mElevationTarget) <= 0 || archive.Read(mTurntableTarget) <= 0 ||
        archive.Read(mExtensionTarget) <= 0 || archive.Read(mFirstExtension) <= 0 ||
        archive.ReadInt(mSound) <= 0)
        return false;
    if (mSound && mOwner) mSound = BasketSound(kBasketUpSound, *mOwner);
    return true;
}

// ---- push methods ----

EAction* EGenericObject::PushActionBasketDown(int32_t mode, float x, float y, float z) {
    // Only a person who is in the basket and runs the action walks to these coordinates; for a
    // vehicle they have no effect.
    return PushActionOf<EActionBasketDown>(*this, mode, PushPhysics::kRefuse, x, y, z);
}

EAction* EGenericObject::PushActionBasketUp(int32_t mode) {
    return PushActionWith<EActionBasketUp>(*this, mode, PushPhysics::kRefuse,
                                           [&](EActionBasketUp& a) { return a.Init(this); });
}
