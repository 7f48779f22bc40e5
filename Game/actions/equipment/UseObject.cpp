/*
 * Two queued actions run as state machines stepped by Update: one uses an object for a set time,
 * the other repairs a vehicle until its health passes the maximum. Both can go through the same
 * sequence of bag down, work, bag up, and wait for each bag animation before the next step. The
 * helpers in the unnamed namespace place the bag and choose animations for them. Targets are kept
 * as ids and looked up on each update, so a target that has gone clears the action list. The bag
 * on the ground belongs to the action and goes away with it.
 */
#include "Game/actions/equipment/UseObject.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/RescueSupport.h"
#include "Game/common/archive.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EObject.h"
#include "Game/objects/infopanel.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Player.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/screenmask.h"
#include "platform/engine/vcontext.h"

#include <algorithm>

const char EActionUse::kClassName[] = "EActionUse";
const char EActionRepair::kClassName[] = "EActionRepair";

namespace {

constexpr const char16_t kUseObjectBag[] = u"mod:Prototypes/Objects/Equipment/thwbag.q4p";
constexpr const char16_t kUseObjectGarage[] = u"mod:Audio/FX/misc/garage.wav";
// Bags lying on the ground carry the enclosed mark.
constexpr uint32_t kUseObjectBagMark = 0x80000000u;

void UseObjectPlay(EGenericObject* object, const char* name) {
    object->PlayAnimation(BLString(name), true, false, false);
}

void UseObjectIdle(EGenericObject* owner) {
    if (EPerson* person = Actor::AsPerson(owner)) person->PlayIdleAnimation();
}

void UseObjectGiveBag(EGenericObject* owner) {
    if (EPerson* person = Actor::AsPerson(owner)) person->SetEquipment(EActionUse::kBag);
}

// The bag on the ground beside the person; it is drawn and found in the grid but is no
// actor of the scene's maps.
std::unique_ptr<EObject> UseObjectPlaceBag(EGenericObject* owner, std::unique_ptr<EObject>& bag) {
    if (bag) {
        if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(bag.get(), true);
        bag.reset();
    }
    // The person loses the equipment even if no bag prototype is found below. The result is then
    // null, and the action runs on without a bag on the ground.
    if (EPerson* person = Actor::AsPerson(owner)) person->RemoveEquipment();
    EPrototypeManager* manager = GetPrototypeManager();
    EPrototype* prototype = manager ? manager->GetPrototype(BLWString(kUseObjectBag)) : nullptr;
    if (!prototype) return nullptr;
    auto made = std::make_unique<EObject>(prototype, false);
    made->OnAddedToScene();
    made->AddFlags(kUseObjectBagMark);
    // The offset is in the owner's own axes, so the bag keeps its side whichever way the person
    // faces. For an unrotated owner at (100, 200, 0) the bag lands at (108, 170, 35).
    VisVector_cl at = owner->mRotation * VisVector_cl(8, -30, 35);
    at += VisVector_cl(owner->mPosition.x, owner->mPosition.y, owner->mPosition.z);
    at.w = 1.0f;
    made->SetTransform(at, owner->mRotation);
    return made;
}

void UseObjectRemoveBag(std::unique_ptr<EObject>& bag) {
    if (!bag) return;
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(bag.get(), true);
    bag.reset();
}

// Selects the owner again only if the panel already shows it; another shown object is left alone.
// Either hook may be unset.
void UseObjectRefreshPanel(EGenericObject* owner) {
    EInfoPanelHooks& hooks = GetInfoPanelHooks();
    if (hooks.shownObject && hooks.setSelection && hooks.shownObject() == owner)
        hooks.setSelection(owner, false);
}

// "disarm_mine" for an object whose top lies below the person's middle, else the standing
// use.
const char* UseObjectAnimation(const EGenericObject* owner, const EGenericObject* target) {
    if (!target || target->GetType() != kActorObject) return "useobjmidloop";
    // The target's origin is taken as its base. An owner at z 0 with a box 180 high has its middle
    // at 90: an object at z 0 and 30 high gives a top of 30 and "disarm_mine", one 120 high gives
    // the standing use.
    const float middle = owner->mPosition.z + 0.5f * (owner->mBoxMax.z - owner->mBoxMin.z);
    const float top = target->mPosition.z + (target->mBoxMax.z - target->mBoxMin.z);
    return middle > top ? "disarm_mine" : "useobjmidloop";
}

} // namespace

// ---- EActionUse --------------------------------------------------------------------------

EActionUse::EActionUse() = default;

// Deleting the pointer alone would skip taking the bag out of the scene grid, so destruction goes
// through RemoveBag.
EActionUse::~EActionUse() {
    RemoveBag();
}

bool EActionUse::Init(EGenericObject* owner, EGenericObject* target, float duration) {
    if (!EAction::Init(owner) || !target) return false;
    mElapsed = 0.0f;
    mTarget = target->mID;
    mUsePending = true;
    mDuration = duration;
    mHadBag = false;
    mState = 0;
    return true;
}

void EActionUse::PlaceBag() {
    mBag = UseObjectPlaceBag(mOwner, mBag);
}

void EActionUse::RemoveBag() {
    UseObjectRemoveBag(mBag);
}

float EActionUse::GetProgress() const {
    // A duration of 0 or less counts as complete, which also avoids dividing by zero. Otherwise 1
    // elapsed of 4 gives 0.25, and an overshoot such as 4.2 of 4 is held at 1.
    if (mDuration <= 0.0f) return 1.0f;
    return std::min(mElapsed / mDuration, 1.0f);
}

void EActionUse::ShowProgress(EGenericObject* target) {
    // Both masks are made before the early return below, so Update can hide them without a null
    // test once this has run. After loading they are made afresh here.
    if (!mProgressFill) mProgressFill = std::make_unique<EScreenMask>(0);
    if (!mProgressFrame) mProgressFrame = std::make_unique<EScreenMask>(1);
    float x = 0.0f, y = 0.0f;
    const VisRenderContext_cl* view = Vision::Contexts.GetMainRenderContext();
    if (!target || !view || !view->GetCamera() || !view->Project2D(target->mPosition, x, y)) {
        mProgressFill->Hide();
        mProgressFrame->Hide();
        return;
    }
    mProgressFrame->SetRect(x - 21.0f, y - 5.0f, x + 21.0f, y + 5.0f, 130, 130, 235, 255);
    // The frame is 42 by 10 around the projected point; the fill sits one unit inside it and grows
    // from the left. At progress 0.25 it runs from x - 20 to x - 10, at 1 to x + 20.
    mProgressFill->SetRect(x - 20.0f, y - 4.0f, x - 20.0f + 40.0f * GetProgress(), y + 4.0f, 0, 0, 220, 255);
    mProgressFrame->Show();
    mProgressFill->Show();
}

int32_t EActionUse::Finish() {
    UseObjectIdle(mOwner);
    if (!mHadBag) return kActionFinished;
    UseObjectPlay(mOwner, "putobj");
    mState = 4;
    return kActionContinue;
}

int32_t EActionUse::Update() {
    EScene* scene = GetScene();
    Actor* target = scene && mTarget >= 0 ? scene->FindActor(mTarget) : nullptr;
    if (!mOwner || !target) return kActionClearList;
    // The target can be an actor that is no EGenericObject. Then object is null: the reach test is
    // skipped, the standing animation is used and no bar is shown.
    auto* object = dynamic_cast<EGenericObject*>(target);
    switch (mState) {
        case 0:
            if (object ? mOwner->GetDistanceTo(object) > kReach : false) return kActionClearList;
            // Settled before PlaceBag takes the equipment away. Finish and Abort rely on this flag
            // to know whether the person is owed a bag.
            if (EPerson* person = Actor::AsPerson(mOwner)) mHadBag = person->mEquipment == kBag;
            if (mHadBag) {
                UseObjectPlay(mOwner, "putobj");
                mState = 1;
            } else {
                UseObjectPlay(mOwner, UseObjectAnimation(mOwner, object));
                mState = 3;
            }
            return kActionContinue;
        case 1:
            if (mOwner->IsAnimationFinished()) {
                UseObjectPlay(mOwner, "putobj_b");
                PlaceBag();
                mState = 2;
            }
            return kActionContinue;
        case 2:
            if (mOwner->IsAnimationFinished()) {
                UseObjectPlay(mOwner, UseObjectAnimation(mOwner, object));
                mState = 3;
            }
            return kActionContinue;
        case 3: {
            // Without a duration, the first update in this state clears the flag and the second
            // finishes. This path shows no bar and does not call the mission's OnEquipmentUsed.
            if (mDuration == 0.0f) {
                if (!mUsePending) return Finish();
                mUsePending = false;
                return kActionContinue;
            }
            mElapsed += GetTickLength();
            ShowProgress(object);
            EMission* mission = GetRunningMission();
            if (mission && mission->IsEquipmentOptionSet() && mOwner->IsAnimationFinished()) {
                UseObjectPlay(mOwner, "idle");
                UseObjectPlay(mOwner, "disarm_mine");
            }
            if (object && target->GetType() == kActorObject) object->mUserId = mOwner->mID;
            // The time must be passed, not just met. With a duration of 2 and ticks of 0.5, the
            // fourth update gives 2.0 and continues; the fifth gives 2.5 and finishes.
            if (mElapsed <= mDuration) return kActionContinue;
            mProgressFill->Hide();
            mProgressFrame->Hide();
            if (mission) mission->OnEquipmentUsed(mOwner, object);
            return Finish();
        }
        case 4:
            if (mOwner->IsAnimationFinished()) {
                UseObjectPlay(mOwner, "putobj_b");
                RemoveBag();
                UseObjectGiveBag(mOwner);
                mState = 5;
            }
            return kActionContinue;
        case 5: return mOwner->IsAnimationFinished() ? kActionFinished : kActionContinue;
        default: return kActionContinue;
    }
}

// Only an interruption acts here, since a use that ran to its end has returned the bag in state 4.
// The bag on the ground is left to the destructor.
void EActionUse::Abort(bool interrupted) {
    if (!interrupted || !Actor::AsPerson(mOwner)) return;
    UseObjectIdle(mOwner);
    if (mHadBag) UseObjectGiveBag(mOwner);
}

EActionInfo& EActionUse::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTarget);
    // These point into the action itself, so they hold only while it lives, and a write through
    // them changes the running use.
    info.Data1.SetPointer(&mElapsed);
    info.Data2.SetPointer(&mDuration);
    return info;
}

// The order of the writes must match the reads in SerializeFrom. The bag is saved as a yes or no,
// since its place is worked out again from the owner.
bool EActionUse::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTarget);
    archive.Write(mUsePending);
    archive.Write(mElapsed);
    archive.Write(mDuration);
    archive.Write(mHadBag);
    archive.Write(int32_t(mState));
    archive.Write(mBag != nullptr);
    return true;
}

bool EActionUse::SerializeFrom(EArchive& archive) {
    int32_t state = 0;
    bool bag = false;
    if (!EAction::SerializeFrom(archive) || archive.Read(mTarget) <= 0 || archive.Read(mUsePending) <= 0 ||
        archive.Read(mElapsed) <= 0 || archive.Read(mDuration) <= 0 || archive.Read(mHadBag) <= 0 ||
        archive.Read(state) <= 0 || archive.Read(bag) <= 0)
        return false;
    // Outside data: an unknown state does nothing until the list moves on.
    mState = state >= 0 && state <= 5 ? uint32_t(state) : 6u;
    // Needs the owner to be known by now, as the bag's place comes from the owner's transform.
    if (bag && mOwner) PlaceBag();
    return true;
}

EAction* EGenericObject::PushActionUse(int32_t mode, EGenericObject* object, float duration) {
    return PushActionWith<EActionUse>(*this, mode, PushPhysics::kRefuse,
                                      [&](EActionUse& a) { return a.Init(this, object, duration); });
}

EAction* EGenericObject::PushActionUse(int32_t mode, EGenericObject* object) {
    return PushActionUse(mode, object, 0.0f);
}

// ---- EActionRepair -----------------------------------------------------------------------

EActionRepair::EActionRepair() = default;

EActionRepair::~EActionRepair() {
    RemoveBag();
}

bool EActionRepair::Init(EGenericObject* owner, EGenericObject* vehicle) {
    if (!EAction::Init(owner) || !vehicle) return false;
    mRepairer = owner->mID;
    mVehicle = vehicle->mID;
    mState = 0;
    return true;
}

void EActionRepair::PlaceBag() {
    mBag = UseObjectPlaceBag(mOwner, mBag);
}

void EActionRepair::RemoveBag() {
    UseObjectRemoveBag(mBag);
}

int32_t EActionRepair::Update() {
    EScene* scene = GetScene();
    EVehicle* vehicle = Actor::AsVehicle(scene && mVehicle >= 0 ? scene->FindObject(mVehicle) : nullptr);
    EPerson* person = Actor::AsPerson(mOwner);
    if (!vehicle || !person) return kActionClearList;
    switch (mState) {
        case 0:
            if (person->GetDistanceTo(vehicle) > kReach) return kActionClearList;
            // From here on the vehicle is marked as under repair and takes no commands; Abort is
            // what undoes both.
            vehicle->mRepairing = true;
            vehicle->SetCommandsEnabled(false);
            UseObjectPlay(person, "putobj");
            person->SetRepairTarget(vehicle->mID);
            UseObjectRefreshPanel(person);
            mState = 1;
            mSound = 0;
            return kActionContinue;
        case 1:
            if (person->IsAnimationFinished()) {
                UseObjectPlay(person, "putobj_b");
                PlaceBag();
                mState = 2;
            }
            return kActionContinue;
        case 2:
            if (person->IsAnimationFinished()) {
                UseObjectPlay(person, "useobjmidloop");
                mState = 3;
                if (mSound == 0) {
                    const VisVector_cl& at = person->mPosition;
                    mSound = ESoundPlayer::PlaySample3d(BLWString(kUseObjectGarage), at.x, at.y, at.z, false);
                }
            }
            return kActionContinue;
        case 3:
            rescue::CountScore(person, ECS_REPAIR);
            // The health must go above the maximum, not just reach it: at 100 of 100 the repair
            // goes on.
            if (vehicle->mHealth > vehicle->mMaxHealth) {
                UseObjectPlay(person, "putobj");
                mState = 4;
            }
            return kActionContinue;
        case 4:
            if (person->IsAnimationFinished()) {
                UseObjectPlay(person, "putobj_b");
                RemoveBag();
                // Unlike EActionUse, no flag records whether a bag was carried: the person is
                // given one whenever a repair gets this far.
                person->SetEquipment(EActionUse::kBag);
                mState = 5;
            }
            return kActionContinue;
        case 5: return person->IsAnimationFinished() ? kActionFinished : kActionContinue;
        default: return kActionContinue;
    }
}

void EActionRepair::Abort(bool) {
    EScene* scene = GetScene();
    EVehicle* vehicle = Actor::AsVehicle(scene && mVehicle >= 0 ? scene->FindObject(mVehicle) : nullptr);
    if (!vehicle) return;
    vehicle->mRepairing = false;
    if (!vehicle->IsCivilVehicle() && !vehicle->mWreck) vehicle->SetCommandsEnabled(true);
    if (EPerson* person = Actor::AsPerson(mOwner)) {
        person->ClearRepairTarget();
        person->SetEquipment(EActionUse::kBag);
    }
    // With the id cleared, a second call finds no vehicle and returns early, so commands and
    // equipment are not set twice.
    mVehicle = -1;
    // Comes after ClearRepairTarget so that the panel is refreshed with the target already
    // cleared.
    UseObjectRefreshPanel(mOwner);
}

bool EActionRepair::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mSpareA);
    archive.Write(mSpareB);
    archive.Write(mState);
    archive.Write(mSpareFlag);
    archive.Write(mRepairer);
    archive.Write(mVehicle);
    archive.Write(mBag != nullptr);
    return true;
}

bool EActionRepair::SerializeFrom(EArchive& archive) {
    bool bag = false;
    if (!EAction::SerializeFrom(archive) || archive.Read(mSpareA) <= 0 || archive.Read(mSpareB) <= 0 ||
        archive.Read(mState) <= 0 || archive.Read(mSpareFlag) <= 0 || archive.Read(mRepairer) <= 0 ||
        archive.Read(mVehicle) <= 0 || archive.Read(bag) <= 0)
        return false;
    // Zero lets the sound start again if the save was made before state 3. A repair loaded in
    // state 3 stays silent, as only the step out of state 2 plays it.
    mSound = 0;
    if (bag && mOwner) PlaceBag();
    return true;
}

EAction* EGenericObject::PushActionRepair(int32_t mode, EGenericObject* object) {
    return PushActionWith<EActionRepair>(*this, mode, PushPhysics::kRefuse,
                                         [&](EActionRepair& a) { return a.Init(this, object); });
}
