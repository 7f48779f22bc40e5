/*
 * Takes an object or a person away, either by hand or with a vehicle. Update looks the target up
 * by id each time, notes its kind on the first pass and hands over to PersonPicksUp or
 * PickUpWithVehicle; the former passes jump pads on to PickUpJumppad. All three share mState, but
 * its numbers stand for different steps in each, so a value has meaning only together with the
 * owner's type and mJumppad. The last step by hand only waits for the owner's animation, as the
 * target may be gone by then.
 */
#include "Game/actions/equipment/PickUp.h"

#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/common/archive.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/sound/voicesamples.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"

#include <cmath>

const char EActionPickUp::kClassName[] = "EActionPickUp";

namespace {

constexpr const char16_t kPickUpPackSound[] = u"mod:Audio/FX/equipment/Cushion02.wav";
constexpr const char16_t kPickUpScoopSound[] = u"mod:Audio/FX/Vehicles/caterpillar02.wav";
constexpr const char16_t kPickUpPlaceholder[] = u"mod:Prototypes/Persons/Civil/fmb_dummy.q4p";
// A person inside an object, marked so until the object is taken off him.
constexpr uint32_t kPickUpEnclosedMark = 0x80000000u;
constexpr uint32_t kPickUpWheelLoader = 100;
constexpr uint32_t kPickUpMotorBoat = 12;
// The house's jump-pad state while its pad is packed up.
constexpr int32_t kJumppadPackingUp = 3;

EGenericObject* PickUpFind(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? scene->FindObject(id) : nullptr;
}

void PickUpPlay(EGenericObject* object, const char* name) {
    object->PlayAnimation(BLString(name), true, false, false);
}

// Gives -1 for an owner that is no vehicle or has no kind, so callers can compare the result with
// a kind code directly.
int32_t PickUpKindCode(const EGenericObject* owner) {
    const EVehicle* vehicle = Actor::AsVehicle(const_cast<EGenericObject*>(owner));
    return vehicle && vehicle->GetKind() ? vehicle->GetKind()->GetTypeCode() : -1;
}

float PickUpBoxHeight(const EGenericObject* o) {
    return o->mBoxMax.z - o->mBoxMin.z;
}

// Owner and target reach each other in height: the gap between them (to the target's
// height offset when it is not placed) is less than their two heights.
bool PickUpOverlap(const EGenericObject* owner, const EGenericObject* target) {
    const float base = target->GetPlacementMode() != 0 ? target->mPosition.z : target->mHeightOffset;
    // With the owner at z 100 and 180 high and a target 40 high, the limit is 220: a target at 300
    // (gap 200) is in reach, one at 350 (gap 250) is not.
    return std::fabs(owner->mPosition.z - base) < PickUpBoxHeight(owner) + PickUpBoxHeight(target);
}

void PickUpClearFollowedPath(EGenericObject* object) {
    object->mPath = nullptr;
    if (EPerson* person = Actor::AsPerson(object)) person->mStandardPathName = BLWString();
}

// The object taken away frees the person it held.
void PickUpFreeEnclosed(EGenericObject* target) {
    if (!target->mHasEnclosedPerson) return;
    if (EPerson* person = target->GetEnclosedPerson()) {
        person->RemoveFlags(kPickUpEnclosedMark);
        if (EMission* mission = GetRunningMission()) mission->OnEnclosedPersonLoaded(person);
    }
    // Cleared even when the person could not be found, so a second call does nothing.
    target->mHasEnclosedPerson = false;
}

} // namespace

bool EActionPickUp::Init(EGenericObject* owner, EGenericObject* target) {
    if (!EAction::Init(owner) || !target) return false;
    const int type = owner->GetType();
    if (type != kActorVehicle && type != kActorPerson) return false;
    // A person needs free hands: he may neither carry someone nor have anything attached.
    if (type == kActorPerson && (owner->mCarriedPersonId != -1 || !owner->mAttachedIds.empty())) return false;
    // A jump pad that still has actions to run, such as its own blow-up, cannot be packed.
    if (target->mIsJumpPad && !target->GetActionList()->IsEmpty()) return false;
    if (const EPerson* person = Actor::AsPerson(target); person && person->mContaminated[2]) return false;
    // Set before the action starts, so a wheel loader's scoop runs through without interruption.
    if (PickUpKindCode(owner) == int32_t(kPickUpWheelLoader)) mInterruptible = false;
    mTarget = target->mID;
    return true;
}

void EActionPickUp::RemoveJumppad(EGenericObject* pad) {
    EScene* scene = GetScene();
    if (!pad || !scene) return;
    pad->Hide();
    // The loop does not stop at the first match: each house that names this pad is reset before
    // the actor goes, so none keeps the id of a removed object.
    for (auto* n = scene->mOpenHouses.First(); n; n = scene->mOpenHouses.Next(n)) {
        EOpenHouse* house = Actor::AsOpenHouse(n->GetValue());
        if (house && house->mJumppadObject == pad->mID) {
            house->mJumppadState = EOpenHouse::kJumppadNone;
            house->mJumppadObject = 0;
        }
    }
    scene->RemoveActor(pad);
}

// Plays the "push" call in the person's own voice. The prototype is cast only after its class code
// shows a person's; otherwise gender 0 and voice 0 are used.
void EActionPickUp::CallOut() {
    EPerson* person = Actor::AsPerson(mOwner);
    if (!person) return;
    const EPrototype* base = person->mPrototype;
    const auto* prototype = base && base->GetClassCode() == EPrototype::kPerson
                                ? static_cast<const EPrototypePerson*>(base)
                                : nullptr;
    const VisVector_cl& at = person->mPosition;
    VoiceSamples::PlayScream("push", GetGenderName(prototype ? prototype->mGender : 0),
                             prototype ? prototype->mVoice : 0, at.x, at.y, at.z);
}

int32_t EActionPickUp::Update() {
    if (!mOwner) return kActionFinished;
    EGenericObject* target = PickUpFind(mTarget);
    if (mFirstUpdate) {
        mFirstUpdate = false;
        // Only the first update gives up here on a missing target; after that each step decides
        // for itself, because the pick-up may have removed the target on purpose.
        if (!target) return kActionClearList;
        // The kind is remembered in the action because the later steps still need it once the
        // target has left the scene. The tests exclude each other: a jump pad is never also noted
        // as a roadblock.
        if (target->mIsJumpPad)
            mJumppad = true;
        else if (target->mIsRoadBlock)
            mRoadblock = true;
        else if (target->mIsBarrierTape)
            mBarrierTape = true;
    }
    // Waits until the target can be found, then sets its animation once to just before the saved
    // time and marks the value as used with -1.
    if (target && mRestoreTime > -1.0f) {
        target->SetAnimationTime(mRestoreTime - 0.01f, false);
        mRestoreTime = -1.0f;
    }
    if (mOwner->GetType() == kActorPerson) return PersonPicksUp(target);
    if (EVehicle* vehicle = Actor::AsVehicle(mOwner)) return PickUpWithVehicle(vehicle, target);
    return kActionContinue;
}

int32_t EActionPickUp::PersonPicksUp(EGenericObject* target) {
    if (mJumppad) return PickUpJumppad(target);
    EPerson* owner = static_cast<EPerson*>(mOwner);
    if (mState == 0 || mState == 1) {
        if (!target) return kActionClearList;
        // Out of reach is no failure: the action stays and tests again at the next update. State 1
        // tests too, so a target that moves off holds the pick-up until it is near again.
        if (owner->GetDistanceTo(target) >= kPersonReach || !PickUpOverlap(owner, target))
            return kActionContinue;
        if (mState == 0) {
            PickUpPlay(owner, "putobj03");
            mState = 1;
            return kActionContinue;
        }
        // The target is taken only when the reaching animation has ended; the \"putobj03_b\" that
        // follows belongs to state 2.
        if (!owner->IsAnimationFinished()) return kActionContinue;
        EScene* scene = GetScene();
        if (mRoadblock || mBarrierTape) {
            // Roadblocks and barrier tape turn into equipment: the owner gets the kind and the
            // object itself leaves the scene.
            owner->SetEquipment(int32_t(mRoadblock ? equipment::kRoadblock : equipment::kBarrierTape));
            target->Hide();
            if (scene) scene->RemoveActor(target);
        } else if (EPerson* person = Actor::AsPerson(target)) {
            person->Hide();
            // A picked-up person is hidden at once but stays in the scene until his own action
            // list reaches the deletion. The wait of 5 is pushed as an interruption only if he is
            // idle or his current action allows it; the deletion is appended, so it comes after
            // what is already queued.
            EActionList* list = person->GetActionList();
            if (list->IsEmpty() || list->GetFirst()->mInterruptible)
                PushActionWith<EActionWait>(*person, kPushInterrupt, PushPhysics::kAllow,
                                            [&](EActionWait& a) { return a.Init(person, 5.0f); });
            person->PushActionDeleteOwner(kPushAppend);
            PickUpPlay(owner, "putobj03_b");
            mState = 2;
            return kActionContinue;
        } else {
            // Both ends of the link are set: the owner's attachment and the target's holder.
            owner->AttachObject(target);
            target->SetHolder(owner, true);
        }
        CallOut();
        PickUpPlay(owner, "putobj03_b");
        mState = 2;
        return kActionContinue;
    }
    // Only the owner is used from here on, since the target may already have been removed.
    if (mState == 2 && owner->IsAnimationFinished()) {
        if (owner->HasCommand("PickUseRoadblockPosition") && owner->IsCommandEnabled("PickUp") &&
            !owner->IsCommandEnabled("MoveTo"))
            owner->CancelPickCommands(true);
        return kActionFinished;
    }
    return kActionContinue;
}

// Packs the pad in four states: 0 starts its animation, 1 waits for that and lets the owner reach
// down, 2 takes the pad away, 3 lets the owner straighten up. Reach is tested again on each update
// up to state 2.
int32_t EActionPickUp::PickUpJumppad(EGenericObject* pad) {
    EPerson* owner = static_cast<EPerson*>(mOwner);
    if (mState <= 2) {
        if (!pad) return kActionClearList;
        if (owner->GetDistanceTo(pad) >= kJumppadReach ||
            std::fabs(owner->mPosition.z - pad->mHeightOffset) >=
                PickUpBoxHeight(owner) + PickUpBoxHeight(pad))
            return kActionContinue;
        if (mState == 0) {
            PickUpPlay(pad, "packup");
            const VisVector_cl& at = pad->mPosition;
            ESoundPlayer::PlaySample3d(BLWString(kPickUpPackSound), at.x, at.y, at.z, false);
            // Houses that use this pad are told at the start of the packing, while it is still in
            // the scene; RemoveJumppad sets them to no pad at the end.
            if (EScene* scene = GetScene())
                for (auto* n = scene->mOpenHouses.First(); n; n = scene->mOpenHouses.Next(n)) {
                    EOpenHouse* house = Actor::AsOpenHouse(n->GetValue());
                    if (house && house->mJumppadObject == pad->mID) house->mJumppadState = kJumppadPackingUp;
                }
            mState = 1;
        } else if (mState == 1) {
            if (pad->IsAnimationFinished()) {
                PickUpPlay(owner, "putobj03");
                mState = 2;
            }
        } else if (owner->IsAnimationFinished()) {
            owner->SetEquipment(int32_t(equipment::kJumppad));
            // The pad is out of the scene after this call, which is why state 3 lies outside the
            // block that demands one.
            RemoveJumppad(pad);
            CallOut();
            PickUpPlay(owner, "putobj03_b");
            mState = 3;
        }
        return kActionContinue;
    }
    return mState == 3 && owner->IsAnimationFinished() ? kActionFinished : kActionContinue;
}

int32_t EActionPickUp::PickUpWithVehicle(EVehicle* vehicle, EGenericObject* target) {
    if (!target) return kActionClearList;
    const int32_t code = PickUpKindCode(vehicle);
    const float distance = vehicle->GetDistanceTo(target);
    // Each branch of the switch returns, so a wheel loader in reach never gets to the code below;
    // one out of reach ends at the distance test.
    if (code == int32_t(kPickUpWheelLoader) && distance < kLoaderReach) {
        GameState* game = GameState::Current();
        const float now = game ? game->GetGameTime() : 0.0f;
        switch (mState) {
            case 0: {
                PickUpPlay(vehicle, "pickup");
                ESoundPlayer::PlaySample3dAt(BLWString(kPickUpScoopSound), vehicle->mPosition);
                mStartTime = now;
                mState = 1;
                return kActionContinue;
            }
            case 1:
                // The scoop is timed by the game clock, not by the animation; mStartTime is saved,
                // so the wait carries on after a load.
                if (now - mStartTime > kScoopTime) mState = 2;
                return kActionContinue;
            case 2:
                vehicle->AttachObject(target);
                target->RemoveFlags(0x800);
                // Anyone inside the object is freed of his mark and reported to the mission as the
                // loader takes it.
                PickUpFreeEnclosed(target);
                target->Hide();
                mState = 0;
                return kActionFinished;
            default: return kActionContinue;
        }
    }
    if (distance >= kLoaderReach) return kActionFinished;
    if (EPerson* person = Actor::AsPerson(target)) {
        // Someone else already holds this person, so he cannot be loaded as well.
        if (person->mHolderId != -1) return kActionClearList;
        // The role, actions and path are changed only after the vehicle has accepted the person; a
        // refusal leaves him as he was.
        if (!vehicle->AddTransport(person)) return kActionFinished;
        // Once aboard he is no longer drowning and becomes an ordinary civilian.
        if (person->GetRoleType() == EPerson::kRoleDrowning) person->SetRole(EPerson::kRoleCivilian, true);
        person->ClearActions();
        PickUpClearFollowedPath(person);
        return kActionFinished;
    }
    target->Hide();
    PickUpPlay(target, "none");
    // Actions and path are cleared before the object is attached, so it does not go on with its
    // old movement while carried.
    target->ClearActions();
    PickUpClearFollowedPath(target);
    vehicle->AttachObject(target);
    // A motor boat also gets an extra person, marked as a placeholder, as transport for the object
    // it took. If the prototype or the scene is missing, the object stays attached without one.
    if (code == int32_t(kPickUpMotorBoat)) {
        EPrototypeManager* manager = GetPrototypeManager();
        EScene* scene = GetScene();
        EPrototype* prototype =
            manager && scene ? manager->GetPrototype(BLWString(kPickUpPlaceholder)) : nullptr;
        if (prototype) {
            auto* dummy = new EPerson(prototype, false);
            dummy->SetName(BLWString(u"fmb_dummy"));
            dummy->mPlaceholder = 1;
            if (scene->AddActor(dummy, false)) vehicle->AddTransport(dummy);
        }
    }
    return kActionFinished;
}

void EActionPickUp::Abort(bool interrupted) {
    if (!interrupted || !mOwner) return;
    if (PickUpKindCode(mOwner) == int32_t(kPickUpWheelLoader)) PickUpPlay(mOwner, "none");
    // Interrupted before the owner reaches down, the pad goes straight into his equipment and out
    // of the scene. RemoveJumppad accepts null, so a pad that is already gone does no harm.
    if (mJumppad && !mFirstUpdate && (mState == 0 || mState == 1)) {
        RemoveJumppad(PickUpFind(mTarget));
        if (EPerson* person = Actor::AsPerson(mOwner)) person->SetEquipment(int32_t(equipment::kJumppad));
    }
}

EActionInfo& EActionPickUp::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTarget);
    info.Data1.SetInt(mState);
    return info;
}

bool EActionPickUp::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTarget);
    archive.Write(mState);
    archive.Write(mStartTime);
    archive.Write(mJumppad);
    archive.Write(mRoadblock);
    archive.Write(mFirstUpdate);
    // The time is present only if the target exists at saving. SerializeFrom makes the same test
    // before reading it, and the two must agree, or the barrier-tape flag after it is read from
    // the wrong place.
    if (EGenericObject* target = PickUpFind(mTarget)) archive.Write(target->GetAnimationTime());
    archive.Write(mBarrierTape);
    return true;
}

bool EActionPickUp::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.Read(mTarget) <= 0 || archive.Read(mState) <= 0 ||
        archive.Read(mStartTime) <= 0 || archive.Read(mJumppad) <= 0 || archive.Read(mRoadblock) <= 0 ||
        archive.Read(mFirstUpdate) <= 0)
        return false;
    // With an older archive or no target the value stays -1, and Update restores nothing.
    mRestoreTime = -1.0f;
    if (archive.GetVersion() >= kVersionAnimationTime && PickUpFind(mTarget) &&
        archive.Read(mRestoreTime) <= 0)
        return false;
    return archive.Read(mBarrierTape) > 0;
}

EAction* EGenericObject::PushActionPickUp(int32_t mode, EGenericObject* object) {
    return PushActionWith<EActionPickUp>(*this, mode, PushPhysics::kRefuse,
                                         [&](EActionPickUp& a) { return a.Init(this, object); });
}
