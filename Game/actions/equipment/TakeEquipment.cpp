/*
 * Equipment changes place here in three ways: into a person's hands, from the hands to the ground,
 * and from the hand model onto an object that follows it. Taking and putting down are state
 * machines advanced by Update, the first timed by a timer and the second by the owner's
 * animations. Both change the equipment in the middle of the sequence, so what is needed
 * afterwards is remembered in the action beforehand. A dropped piece becomes a scene object with
 * its own action list, which removes it without further help from the person. The PushAction
 * methods at the end create the actions.
 */
#include "Game/actions/equipment/TakeEquipment.h"

#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/actions/rescue/CareSupport.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "platform/engine/ventity.h"

const char EActionGetEquipment::kClassName[] = "EActionGetEquipment";
const char EActionRemoveEquipment::kClassName[] = "EActionRemoveEquipment";
const char EActionEquipmentToObject::kClassName[] = "EActionEquipmentToObject";

namespace {

EGenericObject* TakeEquipmentFind(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? scene->FindObject(id) : nullptr;
}

void TakeEquipmentPlay(EGenericObject* object, const char* name) {
    object->PlayAnimation(BLString(name), true, false, false);
}

// The kinds put down with both hands low: they use the second set of animations.
bool TakeEquipmentIsLowKind(uint32_t kind) {
    return kind == equipment::kJumppad || kind == equipment::kRoadblock || kind == equipment::kRifle ||
           kind == equipment::kAxe;
}

} // namespace

// ---- EActionGetEquipment ----

EActionGetEquipment::EActionGetEquipment() {
    mInterruptible = false;
}

// Vehicle equipment has to come through InitFromObject. The direct form starts at kTake and skips
// the door states; its vehicle id stays -1, which loading relies on to restore mFromVehicle.
bool EActionGetEquipment::Init(EGenericObject* owner, uint32_t kind) {
    if (!EAction::Init(owner) || kind == 0 || equipment::IsVehicleEquipment(kind)) return false;
    mVehicleId = -1;
    mKind = kind;
    mState = kTake;
    mTimer = 0.0f;
    mTakeOffFirst = true;
    mFromVehicle = false;
    return true;
}

bool EActionGetEquipment::InitFromObject(EGenericObject* owner, EGenericObject* vehicle, uint32_t kind,
                                         bool direct) {
    if (!EAction::Init(owner) || kind == 0) return false;
    // The vehicle matters only when both conditions hold. Vehicle equipment with direct set is
    // taken at once, and a vehicle passed along is ignored, even a null one.
    mFromVehicle = equipment::IsVehicleEquipment(kind) && !direct;
    if (mFromVehicle) {
        if (!vehicle) return false;
        mVehicleId = vehicle->mID;
        mState = kOpenDoor;
    } else {
        mVehicleId = -1;
        mState = kTake;
    }
    mKind = kind;
    mTimer = 0.0f;
    mTakeOffFirst = true;
    return true;
}

int32_t EActionGetEquipment::Update() {
    EPerson* person = Actor::AsPerson(mOwner);
    if (!person) return kActionClearList;
    EGenericObject* vehicle = nullptr;
    if (mFromVehicle) {
        vehicle = TakeEquipmentFind(mVehicleId);
        // Checked on every update, in the closing state too: if the vehicle goes or is more than
        // 200 away by then, the list is cleared, but the person keeps what it has already taken.
        // Exactly 200 is still near enough.
        if (!vehicle || mOwner->GetDistanceTo(vehicle) > kMaxVehicleDistance) return kActionClearList;
    }
    // The old equipment goes on the first update, before any door opens, and no object is laid
    // down for it. The flag is saved so that an action loaded while the door closes does not strip
    // the person of the new equipment.
    if (mTakeOffFirst) {
        if (person->mEquipment != 0) {
            person->RemoveEquipment();
            person->PlayIdleAnimation();
        }
        mTakeOffFirst = false;
    }
    int32_t door = 1;
    // Null when the equipment comes from an object that is no vehicle. The waits then run just the
    // same, only without door animation and sound.
    EVehicle* car = mFromVehicle ? Actor::AsVehicle(vehicle) : nullptr;
    if (car) {
        if (car->mWreck) return kActionClearList;
        const EVehicleKind* kind = car->GetKind();
        const int32_t code = kind ? kind->GetTypeCode() : 0;
        // Vehicle kinds with type code 14 or 15 use door 2; any other kind, or none, uses door 1.
        // The same door is worked out again on each update, so opening and closing match.
        if (code == 14 || code == 15) door = 2;
    }
    // The timer grows before the state is handled and is set to 0 where a wait begins, so the
    // first waiting update already counts a full tick.
    mTimer += GetTickLength();
    switch (mState) {
        case kOpenDoor:
            // A direct action belongs only in kTake; in any of the door states it gives up the
            // list.
            if (!mFromVehicle || !vehicle) return kActionClearList;
            if (car) car->PlayAnimOpenDoor(door, kOpenTime, mOwner);
            mTimer = 0.0f;
            mState = kDoorOpening;
            return kActionContinue;
        case kDoorOpening:
            if (!mFromVehicle || !vehicle) return kActionClearList;
            // The wait must be exceeded, and the taking follows one update later. With ticks of
            // 0.25 the timer reads 0.25, 0.5, 0.75 and 1.0, so the fourth update passes 0.9 and
            // the fifth hands over the equipment.
            if (mTimer > kOpenTime) mState = kTake;
            return kActionContinue;
        case kTake:
            person->SetEquipment(int32_t(mKind));
            rescue::RefreshInfoBar(mOwner);
            // A direct action is done here, on its first update; only one with a vehicle still has
            // a door to close.
            if (!mFromVehicle || !vehicle) return kActionFinished;
            if (car) car->PlayAnimCloseDoor(door, kCloseTime, mOwner);
            mTimer = 0.0f;
            mState = kDoorClosing;
            return kActionContinue;
        case kDoorClosing:
            if (!mFromVehicle || !vehicle) return kActionClearList;
            if (mTimer <= kCloseTime) return kActionContinue;
            // The sound comes at the end of the closing time, when the door meets the frame, not
            // when it starts to move.
            if (car)
                ESoundPlayer::PlaySample3d(BLWString(u"mod:Audio/FX/Vehicles/CarDoorClose.wav"),
                                           car->mPosition.x, car->mPosition.y, car->mPosition.z, false);
            return kActionFinished;
        default: return kActionClearList;
    }
}

EActionInfo& EActionGetEquipment::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mVehicleId);
    info.Data1.SetUInt(mKind);
    return info;
}

bool EActionGetEquipment::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    // The order must match SerializeFrom, which reads the fields one after another and gives up at
    // the first that fails.
    archive.Write(mVehicleId);
    archive.Write(mKind);
    archive.Write(mTimer);
    archive.Write(mState);
    archive.Write(mTakeOffFirst);
    return true;
}

bool EActionGetEquipment::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.Read(mVehicleId) <= 0 || archive.Read(mKind) <= 0 ||
        archive.Read(mTimer) <= 0 || archive.Read(mState) <= 0 || archive.Read(mTakeOffFirst) <= 0)
        return false;
    // The flag is not in the saved form; the vehicle id is -1 exactly when it was clear.
    mFromVehicle = mVehicleId != -1;
    return true;
}

// ---- EActionRemoveEquipment ----

EObject* EActionRemoveEquipment::CreateDroppedObject(const char* prototypePath, const char* objectName) {
    EPrototypeManager* manager = GetPrototypeManager();
    EScene* scene = GetScene();
    // Without a prototype or a scene there is no object; the caller accepts null, and the
    // equipment then simply leaves the hand.
    if (!prototypePath || !manager || !scene) return nullptr;
    EPrototype* prototype = manager->GetPrototype(BLWString(prototypePath));
    if (!prototype) return nullptr;
    auto* object = new EObject(prototype, false);
    object->SetName(BLWString(objectName ? objectName : ""));
    object->mID = -1;
    // The result of AddActor is handed on, so the caller works with the actor as the scene has it,
    // or with null.
    return static_cast<EObject*>(scene->AddActor(object, false));
}

void EActionRemoveEquipment::LayDown(EGenericObject* dropped, const VisVector_cl& position,
                                     const VisMatrix3x3_cl& rotation) {
    dropped->SetPlacementMode(0);
    dropped->SetTransform(position, rotation);
    // The height offset gets the same z as the transform, so both describe one height.
    dropped->SetHeightOffset(position.z);
    EActionList* list = dropped->GetActionList();
    // The wait goes in only where it may interrupt what runs. The delete is appended after it and
    // so runs last; in the other order the object would vanish at once.
    if (list->IsEmpty() || list->GetFirst()->mInterruptible)
        dropped->PushActionWait(kPushInterrupt, kLyingTime);
    dropped->PushActionDeleteOwner(kPushAppend);
}

int32_t EActionRemoveEquipment::Update() {
    if (!mOwner) return kActionFinished;
    EPerson* person = Actor::AsPerson(mOwner);
    switch (mState) {
        case kStart:
            // The kind is remembered at the start, because the later states need it when the
            // person no longer carries anything. An owner that is no person has kind 0 and uses
            // the plain animation.
            mKind = person ? uint32_t(person->mEquipment) : 0;
            TakeEquipmentPlay(mOwner, TakeEquipmentIsLowKind(mKind) ? "putobj2" : "putobj");
            mState = kPuttingDown;
            return kActionContinue;
        case kPuttingDown:
            if (mOwner->IsAnimationFinished()) mState = kLetGo;
            return kActionContinue;
        case kLetGo: {
            // Where the equipment is: its model in the hand, else the person itself.
            VisVector_cl position = mOwner->mPosition;
            VisMatrix3x3_cl rotation = mOwner->mRotation;
            // Whether something is carried, and where, is read before RemoveEquipment takes it
            // away. Asking again here also means that equipment lost during the animation leaves
            // no object on the ground.
            const bool carried = person && person->mEquipment != 0;
            if (person && person->mEquipmentEntity) {
                position = person->mEquipmentEntity->GetPosition();
                rotation = person->mEquipmentEntity->GetRotationMatrix();
            }
            if (person) person->RemoveEquipment();
            const bool low = TakeEquipmentIsLowKind(mKind) || mKind == equipment::kBarrierTape;
            // The kind comes from the first update. One that is not found, or has no prototype,
            // gives no object, and the person still gets up as usual.
            const equipment::Kind* kind = carried ? equipment::FindKind(mKind) : nullptr;
            EObject* dropped =
                kind && kind->prototype ? CreateDroppedObject(kind->prototype, kind->objectName) : nullptr;
            // A dropped jump pad is taken out of the route finder; the other kinds are left as
            // AddActor filed them.
            if (dropped && mKind == equipment::kJumppad) {
                dropped->SetPlacementMode(0);
                ERouteFinder::Get().RemoveObject(dropped);
            }
            rescue::RefreshInfoBar(mOwner);
            if (dropped) LayDown(dropped, position, rotation);
            TakeEquipmentPlay(mOwner, low ? "putobj2_b" : "putobj_b");
            mState = kGettingUp;
            return kActionContinue;
        }
        case kGettingUp: return mOwner->IsAnimationFinished() ? kActionFinished : kActionContinue;
        default: return kActionContinue;
    }
}

EActionInfo& EActionRemoveEquipment::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetUInt(mKind);
    info.Data1.SetInt(mState);
    return info;
}

bool EActionRemoveEquipment::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mState);
    // The kind is saved with the state because only kStart reads it from the person; an action
    // loaded later in the sequence could not find it out again.
    archive.Write(mKind);
    return true;
}

bool EActionRemoveEquipment::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mState) > 0 && archive.Read(mKind) > 0;
}

// ---- EActionEquipmentToObject ----

bool EActionEquipmentToObject::Init(EGenericObject* owner, EGenericObject* object) {
    if (!EAction::Init(owner) || !Actor::AsPerson(owner) || !object) return false;
    mState = kStart;
    mObjectId = object->mID;
    mTimer = 0.0f;
    // The object is changed as soon as the action is set up, not on its first update, so it
    // already has this placement while the action still waits in a list.
    object->SetPlacementMode(0);
    object->SetHeightOffset(0.0f);
    return true;
}

int32_t EActionEquipmentToObject::Update() {
    const float step = GetTickLength();
    mTimer += step;
    EPerson* person = Actor::AsPerson(mOwner);
    // The model is hidden once, and the code then runs on into the following part, so the object
    // is in place on the very first update.
    if (mState == kStart) {
        if (person) person->HideEquipmentModel();
        mState = kFollowing;
        mTimer = step;
    } else if (mState != kFollowing) {
        return kActionContinue;
    }
    EGenericObject* object = TakeEquipmentFind(mObjectId);
    // A missing person, model or object does not end the action: it skips the step and goes on
    // following once all three are there.
    if (!person || !person->mEquipmentEntity || !object) return kActionContinue;
    // The hidden model still supplies the pose; hiding it only keeps it from being seen together
    // with the object.
    const VisVector_cl position = person->mEquipmentEntity->GetPosition();
    const VisMatrix3x3_cl rotation = person->mEquipmentEntity->GetRotationMatrix();
    object->SetPositionVector(position);
    // The offset is renewed with each step, since the hand moves up and down as the person moves.
    object->SetHeightOffset(position.z);
    const VColorRef colour(100, 100, 255, 255);
    // The cross reaches half its length to either side: with 500 it runs from 250 below to 250
    // above the position on each axis.
    const float h = kCrossLength * 0.5f;
    Vision::Game.DrawSingleLine(position + VisVector_cl(-h, 0, 0), position + VisVector_cl(h, 0, 0), colour,
                                2.0f);
    Vision::Game.DrawSingleLine(position + VisVector_cl(0, -h, 0), position + VisVector_cl(0, h, 0), colour,
                                2.0f);
    Vision::Game.DrawSingleLine(position + VisVector_cl(0, 0, -h), position + VisVector_cl(0, 0, h), colour,
                                2.0f);
    object->SetRotation(rotation);
    return kActionContinue;
}

// Stopping undoes nothing here: the object keeps the last position, rotation and height offset it
// was given.
void EActionEquipmentToObject::Abort(bool /*interrupted*/) {}

bool EActionEquipmentToObject::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mState);
    archive.Write(mObjectId);
    return true;
}

bool EActionEquipmentToObject::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mState) > 0 && archive.Read(mObjectId) > 0;
}

// ---- push methods ----

EAction* EGenericObject::PushActionGetEquipment(int32_t mode, int32_t kind) {
    return PushActionOf<EActionGetEquipment>(*this, mode, PushPhysics::kRefuse, uint32_t(kind));
}

EAction* EGenericObject::PushActionGetEquipmentFromObject(int32_t mode, EGenericObject* vehicle,
                                                          int32_t kind) {
    // The short form never takes directly, so vehicle equipment asked for this way goes through
    // the door states and needs a vehicle.
    return PushActionGetEquipmentFromObject(mode, vehicle, kind, false);
}

EAction* EGenericObject::PushActionGetEquipmentFromObject(int32_t mode, EGenericObject* vehicle, int32_t kind,
                                                          bool direct) {
    return PushActionWith<EActionGetEquipment>(
        *this, mode, PushPhysics::kRefuse,
        [&](EActionGetEquipment& a) { return a.InitFromObject(this, vehicle, uint32_t(kind), direct); });
}

EAction* EGenericObject::PushActionRemoveEquipment(int32_t mode) {
    return PushActionOf<EActionRemoveEquipment>(*this, mode, PushPhysics::kRefuse);
}

EAction* EGenericObject::PushActionEquipmentToObject(int32_t mode, EGenericObject* object) {
    return PushActionOf<EActionEquipmentToObject>(*this, mode, PushPhysics::kRefuse, object);
}
