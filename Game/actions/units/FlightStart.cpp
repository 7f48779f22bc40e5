// The helicopter crash, the drone's climb, the fire drone's launch and the getaway start.

#include "Game/actions/units/FlightStart.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/Loading.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "platform/os/text.h"

#include <cmath>
#include <string_view>

const char EActionChopperCrash::kClassName[] = "EActionChopperCrash";
const char EActionDroneFlyUp::kClassName[] = "EActionDroneFlyUp";
const char EActionStartFWDrone::kClassName[] = "EActionStartFWDrone";
const char EActionStartFlightWithCar::kClassName[] = "EActionStartFlightWithCar";

namespace {

// Compared with a kind's type code by both the climb and the launch, so the two agree on which
// drone is the fire drone.
constexpr int32_t kFlightStartFireDrone = 411;
// A vehicle type for SetVehicleType, not a kind's type code like the constant above.
constexpr int32_t kFlightStartGetawayCar = 28;

// Null for no object, for an object that is no vehicle and for a vehicle without a kind, so
// callers need only one test.
EVehicleKind* FlightStartKind(EGenericObject* object) {
    EVehicle* vehicle = object ? Actor::AsVehicle(object) : nullptr;
    return vehicle ? vehicle->GetKind() : nullptr;
}

} // namespace

// ---- the helicopter crash ----

bool EActionChopperCrash::Init(EGenericObject* owner, const VisVector_cl& crashPoint, float speed) {
    if (!EAction::Init(owner)) return false;
    // An owner that is no vehicle leaves this null, and the first update then ends the action.
    mHelicopter = owner ? Actor::AsVehicle(owner) : nullptr;
    mCrashPoint = crashPoint;
    mSpeed = speed;
    mTilt = 0.0f;
    mFallFactor = 0.1f;
    if (!owner) return true;
    const VisVector_cl& p = owner->mPosition;
    const float dx = p.x - crashPoint.x, dy = p.y - crashPoint.y;
    const float ground = std::sqrt(dx * dx + dy * dy);
    // Straight above the crash point there is no slope to take: the helicopter drops as
    // steeply as it moves (a zero slope would keep it hovering there for ever).
    mSlope = ground > 1e-3f ? p.z / ground : 1.0f;
    // Kept at or below zero, because Update multiplies it into the drop. At height 400 and 800
    // away on the ground, 400 / 800 = 0.5 becomes -0.5.
    if (mSlope > 0.0f) mSlope = -mSlope;
    mRotation = owner->GetRotation();
    // The spin starts from the present heading, so the first turn does not jump.
    mSpin = VisMath_cl::MatrixToEuler(mRotation).x;
    // Keeps the spin within a full positive turn: a heading of -90 starts as 270.
    if (mSpin < 0.0f) mSpin += 360.0f;
    return true;
}

// Each call takes one step towards the crash point, turns and tilts the body and lowers the height
// offset. Nothing is scaled by the tick length, so the pace follows the number of updates.
int32_t EActionChopperCrash::Update() {
    EVehicle* helicopter = mHelicopter;
    if (!helicopter) return kActionFinished;
    mTilt += 2.0f;
    VisVector_cl v = helicopter->mPosition - mCrashPoint;
    const float length = v.GetLength();
    // Makes the vector from crash point to helicopter 4 * mSpeed long. Right on the point its
    // length is zero, and the test avoids dividing by it.
    if (length > 0.0f) v *= 4.0f * mSpeed / length;
    // The fall gathers pace, by 0.05 an update below 1.5 and by 0.15 from there. With speed 5 and
    // slope -0.5 the first update has a factor of 0.15 and drops 20 * 4 * 0.5 * 0.15 = 6.
    mFallFactor += mFallFactor < 1.5f ? 0.05f : 0.15f;
    float drop = v.GetLength() * 4.0f * mSlope * mFallFactor;
    // Init leaves no positive slope, so this matters only for a slope from elsewhere, such as an
    // archive. The helicopter must not rise.
    if (drop > 0.0f) drop = -drop;
    VisVector_cl position = helicopter->mPosition - v;
    position.w = 1.0f;
    // Turns 12 whole degrees an update and wraps: 350.7 is cut to 350, becomes 362 and ends as 2.
    mSpin = float(std::fmod(std::trunc(mSpin) + 12.0f, 360.0f));
    mRotation = VisMath_cl::EulerToMatrix(mSpin, mTilt, 0.0f);
    float height = helicopter->mHeightOffset + drop;
    if (height < mCrashPoint.z) height = mCrashPoint.z;
    helicopter->SetTransformAndUpdate(position, mRotation);
    helicopter->SetHeightOffset(height);
    // A helicopter without placement stands at its height offset.
    const float z =
        helicopter->mPlacementMode == EGenericObject::kPlaceNone ? height : helicopter->mPosition.z;
    // With the crash point at height 100, the helicopter explodes once it is below 125.
    if (z - mCrashPoint.z < kExplodeHeight) {
        helicopter->Explode();
        return kActionFinished;
    }
    return kActionContinue;
}

bool EActionChopperCrash::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mCrashPoint);
    archive.Write(mRotation);
    archive.Write(mSlope);
    archive.Write(mSpeed);
    archive.Write(mSpin);
    archive.Write(mTilt);
    // The vehicle is saved by id, since its address means nothing after loading; -1 stands for
    // none.
    archive.Write(int32_t(mHelicopter ? mHelicopter->mID : -1));
    return true;
}

bool EActionChopperCrash::SerializeFrom(EArchive& archive) {
    int32_t id = -1;
    if (!EAction::SerializeFrom(archive) || archive.Read(mCrashPoint) <= 0 || archive.Read(mRotation) <= 0 ||
        archive.Read(mSlope) <= 0 || archive.Read(mSpeed) <= 0 || archive.Read(mSpin) <= 0 ||
        archive.Read(mTilt) <= 0 || archive.Read(id) <= 0)
        return false;
    EScene* scene = GetScene();
    // If the id finds no vehicle the pointer stays null and the load still succeeds; the next
    // update then ends the action.
    mHelicopter = scene && id >= 0 ? Actor::AsVehicle(scene->FindVehicle(id)) : nullptr;
    mFallFactor = 0.1f;
    return true;
}

// ---- the drone's climb ----

bool EActionDroneFlyUp::IsFireDrone(const EGenericObject* owner) {
    // The const is cast away only because FlightStartKind takes a plain pointer.
    EVehicleKind* kind = FlightStartKind(const_cast<EGenericObject*>(owner));
    return kind && kind->GetTypeCode() == kFlightStartFireDrone;
}

bool EActionDroneFlyUp::Init(EGenericObject* owner) {
    if (!EAction::Init(owner)) return false;
    mPhase = kBegin;
    mStartHeight = 0.0f;
    mTime = 0.0f;
    mFireDrone = IsFireDrone(owner);
    return true;
}

// Runs the phases in order, one step a call: begin, wait for the take-off animation, climb, hand
// the drone back. Climb itself moves the phase on to kDone.
int32_t EActionDroneFlyUp::Update() {
    if (!mOwner) return kActionFinished;
    mTime += GetTickLength();
    switch (mPhase) {
        case kBegin:
            mPhase = kTakeOff;
            mTime = 0.0f;
            mOwner->SetPlacementMode(EGenericObject::kPlaceNone);
            mOwner->SetInSceneGrid(false);
            // The climb measures its slow zone from this height, so the drone must already stand
            // at its take-off place at the first update.
            mStartHeight = mOwner->mPosition.z;
            mOwner->PlayAnimation(BLString("start"), true, false, false);
            return kActionContinue;
        case kTakeOff:
            if (mOwner->IsAnimationFinished()) {
                mOwner->PlayAnimation(BLString("fly"), true, false, false);
                mPhase = kClimb;
            }
            return kActionContinue;
        case kClimb: Climb(); return kActionContinue;
        case kDone:
            mOwner->SetPlacementMode(EGenericObject::kPlaceCustom);
            // Launch switches the fire drone's commands off; they come back on here, once the
            // flight height is reached.
            mOwner->SetCommandsEnabled(true);
            return kActionFinished;
        default:
            // Outside data: a phase nobody knows climbs.
            mPhase = kClimb;
            return kActionContinue;
    }
}

void EActionDroneFlyUp::Climb() {
    // The fire drone flies at the height its placement keeps for type 411.
    const float flightHeight = mFireDrone ? 1000.0f : 400.0f;
    const float slowZone = mFireDrone ? 300.0f : 150.0f;
    float rate = mFireDrone ? 16.0f : 8.0f;
    const VisVector_cl p = mOwner->mPosition;
    const float dz = p.z - mStartHeight;
    // Eases the start. The fire drone rises 16 * 0.05 = 0.8 at first, 16 * 0.525 = 8.4 at 150
    // above the start and the full 16 from 300 on. Without the 0.05 a drone at its start height
    // would have a rate of zero and never leave it.
    if (dz < slowZone) rate *= 0.95f * dz / slowZone + 0.05f;
    float z = p.z + rate;
    EScene* scene = GetScene();
    const VisVector_cl raised(p.x, p.y, z, 1.0f);
    // The ceiling is taken from the floor under the drone, not from the start height: over a floor
    // of 200 the fire drone stops at 1200 and other drones at 600. Without a scene the floor
    // counts as 0.
    const float top = (scene ? scene->GetGrid().GetFloorHeight(raised) : 0.0f) + flightHeight;
    if (z > top) {
        z = top;
        mPhase = kDone;
    }
    // Offset and transform get the same height, as placement is off during the climb and does not
    // set one.
    mOwner->SetHeightOffset(z);
    mOwner->SetTransformSmoothed(VisVector_cl(p.x, p.y, z, 1.0f), mOwner->GetRotation(), true);
}

EActionInfo& EActionDroneFlyUp::GetInfo(EActionInfo& info) {
    return EAction::GetInfo(info);
}

bool EActionDroneFlyUp::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mPhase);
    archive.Write(mStartHeight);
    archive.Write(mTime);
    return true;
}

bool EActionDroneFlyUp::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.Read(mPhase) <= 0 || archive.Read(mStartHeight) <= 0 ||
        archive.Read(mTime) <= 0)
        return false;
    // The flag is not in the archive but worked out again from the owner, so the base part has to
    // be read first.
    mFireDrone = IsFireDrone(mOwner);
    return true;
}

// ---- the fire drone's launch ----

bool EActionStartFWDrone::Init(EGenericObject* owner) {
    if (!EAction::Init(owner)) return false;
    mPhase = 0;
    // Looks for the child by name, ignoring case. The loop does not stop at a match, so with
    // several of that name the last one counts.
    if (owner && owner->mPrototype)
        for (const auto& child : owner->mPrototype->mChildren)
            if (child && os::CompareNoCase(std::u16string_view(child->mName.View()), u"drone") == 0)
                mDroneChildId = child->mId;
    return true;
}

// The first call starts the animation, later calls wait for its end. Launch runs once, and the
// action finishes even if Launch finds no drone to send off.
int32_t EActionStartFWDrone::Update() {
    if (!mOwner) return kActionFinished;
    if (mPhase == 0) {
        mPhase = 1;
        mOwner->PlayAnimation(BLString("x_start"), true, false, false);
        return kActionContinue;
    }
    if (!mOwner->IsAnimationFinished()) return kActionContinue;
    Launch();
    return kActionFinished;
}

void EActionStartFWDrone::Launch() {
    EGenericObject& launcher = *mOwner;
    launcher.PlayAnimation(BLString("x_idle"), true, false, false);
    // Stays zero when the launcher has no such child model; the drone then starts at the
    // launcher's own position.
    VisVector_cl offset(0, 0, 0);
    auto child = launcher.mChildModels.find(mDroneChildId);
    if (mDroneChildId >= 0 && child != launcher.mChildModels.end()) {
        offset = child->second.mPosition;
        // The model on the launcher goes; the real drone takes its place.
        child->second.SetVisible(false);
    }
    EScene* scene = GetScene();
    // The drone is the first object attached to the launcher; further ones are not looked at.
    EGenericObject* drone =
        scene && !launcher.mAttachedIds.empty() ? scene->FindObject(launcher.mAttachedIds.front()) : nullptr;
    EVehicleKind* kind = FlightStartKind(drone);
    // A kind is found only if both scene and drone exist, so this test also covers the uses of the
    // two below.
    if (!kind || kind->GetTypeCode() != kFlightStartFireDrone) return;

    // Refused or not, the launch goes on.
    PushActionWith<EActionUnload>(launcher, kPushInterrupt, PushPhysics::kRefuse,
                                  [&](EActionUnload& a) { return a.Init(&launcher, -1); });
    launcher.DetachObject(drone);
    drone->SetOwnerPlayer(launcher.mOwnerPlayer);
    drone->SetCommandsEnabled(false);
    drone->SetPlacementMode(EGenericObject::kPlaceNone);
    drone->SetInSceneGrid(false);
    if (drone->mHidden) drone->Show();
    const VisMatrix3x3_cl rotation = launcher.GetRotation();
    // The offset is in the launcher's own axes and has to be turned with it before it is added to
    // the world position.
    VisVector_cl position = launcher.mPosition + rotation * offset;
    position.w = 1.0f;
    drone->SetHeightOffset(position.z);
    drone->SetTransformAndPlace(position, rotation);
    // Pushed after the drone is placed, because the climb takes its start height from the drone's
    // position on its first update.
    PushActionWith<EActionDroneFlyUp>(*drone, kPushInterrupt, PushPhysics::kRefuse,
                                      [&](EActionDroneFlyUp& a) { return a.Init(drone); });
    // The player's selection passes to the drone: clear it first, then select the drone alone.
    scene->DeselectAll(true);
    scene->Select(drone, false);
    if (auto* flying = dynamic_cast<EVehicleKindDrone*>(kind)) flying->mFlying = true;
}

EActionInfo& EActionStartFWDrone::GetInfo(EActionInfo& info) {
    return EAction::GetInfo(info);
}

bool EActionStartFWDrone::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mPhase);
    return true;
}

bool EActionStartFWDrone::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mPhase) > 0;
}

// ---- the getaway start ----

bool EActionStartFlightWithCar::Init(EGenericObject* owner, EGenericObject* car, EPath* path,
                                     EFPEvent* event) {
    if (!EAction::Init(owner) || !car || !path) return false;
    // Car and path are kept as ids and looked up again in Update, so one that has gone by then is
    // noticed instead of being reached through an old address.
    mCarId = car->mID;
    mPathId = path->mID;
    mEvent = event;
    return true;
}

int32_t EActionStartFlightWithCar::Update() {
    EPerson* driver = mOwner ? Actor::AsPerson(mOwner) : nullptr;
    EScene* scene = GetScene();
    if (!driver || !scene) return kActionFinished;
    EVehicle* car = Actor::AsVehicle(scene->FindVehicle(mCarId));
    auto* path = dynamic_cast<EPath*>(scene->FindPath(mPathId));
    // The owner must sit in this car and be first in its passenger list, which is what makes him
    // the driver. Otherwise the action ends before anything is announced or changed.
    if (!car || !path || car->GetPassengerCount() < 1 || driver->GetParentObject() != car ||
        car->mPassengers.empty() || car->mPassengers.front() != driver->mID)
        return kActionFinished;
    // The mission hears of the getaway while the car still has its old vehicle type.
    if (EMission* mission = GetRunningMission()) mission->OnGetawayStarted(car);
    const GameState* game = GameState::Current();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (game && game->IsFreeplay() && freeplay && mEvent)
        freeplay->AnnounceEvent(mEvent, car->mPosition, car);
    car->SetVehicleType(kFlightStartGetawayCar);
    // The kind is fetched after the type change, so the flag lands on the kind the car has from
    // now on.
    if (EVehicleKind* kind = car->GetKind()) kind->SetGangstersArmed(true);
    car->SetPath(path, true, 0.0f, false);
    return kActionFinished;
}

EActionInfo& EActionStartFlightWithCar::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mCarId);
    info.Data1.SetInt(mPathId);
    info.Data2.SetPointer(mEvent);
    return info;
}

bool EActionStartFlightWithCar::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mCarId);
    archive.Write(mPathId);
    // The event is saved by its sequence number. Reader and writer test the same version, or all
    // data after this would be read out of step.
    if (archive.GetVersion() >= kEventVersion)
        archive.Write(int32_t(mEvent ? mEvent->GetSequenceNumber() : -1));
    return true;
}

bool EActionStartFlightWithCar::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.Read(mCarId) <= 0 || archive.Read(mPathId) <= 0)
        return false;
    mEvent = nullptr;
    // An archive of version 278 ends this action's data here and loads without an event.
    if (archive.GetVersion() < kEventVersion) return true;
    int32_t number = -1;
    if (archive.Read(number) <= 0) return false;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    // Without a running freeplay the number is read but the event stays null, and Update then
    // skips the announcement.
    if (number >= 0 && freeplay) mEvent = freeplay->FindEvent(number);
    return true;
}

// ---- push methods ----

EAction* EGenericObject::PushActionStartFWDrone(int32_t mode) {
    return PushActionOf<EActionStartFWDrone>(*this, mode, PushPhysics::kRefuse);
}

EAction* EGenericObject::PushActionStartFlightWithCar(int32_t mode, EGenericObject* car, EPath* path,
                                                      EFPEvent* event) {
    // A null car or path makes Init fail. The event may be null.
    return PushActionOf<EActionStartFlightWithCar>(*this, mode, PushPhysics::kRefuse, car, path, event);
}
