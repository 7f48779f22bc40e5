/*
 * Lets a person take small equipment out of its own kit, normally with one interrupting action and
 * no walk. The base class answers the target test itself: AcceptsTarget repeats the availability
 * rules and adds that the person must not be riding. The orders differ in the equipment value and
 * in whether a dragged hose is allowed. Only the gloves may queue several actions, because a
 * coupled hose is returned first.
 */
#include "Game/commands/ECommandGetKit.h"

#include "Game/commands/ECommandGetEquipment.h"
#include "Game/effects/EFireHose.h"
#include "Game/facade/GameObject.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"

namespace {

// The same value the fetch orders use for empty hands after a hose has been returned.
constexpr int32_t kGetKitGloves = 0x200000;

// Carries, leads and drags nothing.
bool GetKitHandsFree(const EGenericObject& o) {
    // In these three links -1 means that there is no object.
    return o.mCarriedPersonId == -1 && o.mLedObjectId == -1 && o.mTrailingObjectId == -1;
}

// A hose object whose id is 0 counts as not dragged.
bool GetKitDragsHose(const EGenericObject& o) {
    return o.mHose && o.mHose->GetID() != 0;
}

EPerson* GetKitPerson(GameObject& unit) {
    return unit.GetObjectKind() == 2 ? Actor::AsPerson(unit.GetObject()) : nullptr;
}

// The interrupting push, skipped while the unit may not be interrupted.
void GetKitTake(EGenericObject& o, int32_t equipment) {
    if (o.mPhysicsActive || !o.IsIdle()) return;
    o.PushActionGetEquipment(kPushInterrupt, equipment);
}

} // namespace

// The transport link counts only while its vehicle can still be found. With mTransportVehicleId 57
// and no such vehicle in the scene the person is not riding, just as with -1.
bool CommandPersonNotRiding(const EPerson& p) {
    if (p.IsSeatedInVehicle() || p.mAttachedToId > 0) return false;
    EScene* scene = GetScene();
    return p.mTransportVehicleId < 0 || !scene || !scene->FindVehicle(p.mTransportVehicleId);
}

ECommandGetKitBase::ECommandGetKitBase(const char* name, const char* icon, int32_t taken)
    : ECommand(name), mTaken(taken) {
    SetIcon(BLWString(icon));
    mGroup = 100;
    // The same two bits as kGetEquipmentNotBurning and kGetEquipmentIntactVehicle: 0x800000 |
    // 0x800.
    mTargetFlags = 0x800800;
}

// Goes straight to AcceptsTarget once the command is enabled and the unit is valid; neither
// mTargetTypes nor mTargetFlags is looked at here.
bool ECommandGetKitBase::CheckTarget(EGenericObject* unit, Actor* target, int part) {
    if (!mCheckTargetEnabled) return false;
    GameObject unitHandle(unit);
    if (!unitHandle.IsValid()) return false;
    EActorRef targetHandle(target);
    return AcceptsTarget(unitHandle, targetHandle, part);
}

bool ECommandGetKitBase::IsAvailable(GameObject& unit) {
    EPerson* person = GetKitPerson(unit);
    if (!person || person->mEquipment == mTaken || !GetKitHandsFree(*person)) return false;
    return mHoseAllowed || !GetKitDragsHose(*person);
}

// Ignores the target, as the unit supplies itself. IsAvailable is virtual, so a derived class that
// changes it changes this test too.
bool ECommandGetKitBase::AcceptsTarget(GameObject& unit, EActorRef&, int) {
    EPerson* person = GetKitPerson(unit);
    return person && IsAvailable(unit) && CommandPersonNotRiding(*person);
}

void ECommandGetKitBase::OnExecute(GameObject& unit, EActorRef&, int) {
    if (EGenericObject* o = unit.GetObject()) GetKitTake(*o, mTaken);
}

ECommandGetBarrierTape::ECommandGetBarrierTape()
    : ECommandGetKitBase("GetBarrierTape", "barrier", 0x1000000) {}

ECommandGetGloves::ECommandGetGloves() : ECommandGetKitBase("GetGloves", "gloves", kGetKitGloves) {
    // Allowed because OnExecute below returns a coupled hose itself.
    mHoseAllowed = true;
}

bool ECommandGetGloves::AcceptsTarget(GameObject& unit, EActorRef& target, int part) {
    if (target.mActor != unit.GetObject() || !target.IsValid()) return false;
    if (CommandBarHasPointedObject()) return false;
    return ECommandGetKitBase::AcceptsTarget(unit, target, part);
}

void ECommandGetGloves::OnExecute(GameObject& unit, EActorRef&, int part) {
    EGenericObject* o = unit.GetObject();
    if (!o) return;
    EGenericObject* source = o->mHose ? o->mHose->GetEndObject() : nullptr;
    // Without a hose, or with one whose end is coupled to nothing, there is nowhere to return it
    // and the gloves are taken at once.
    if (!source) {
        GetKitTake(*o, kGetKitGloves);
        return;
    }
    // The hose goes back to where it is coupled before the hands are free.
    VisVector_cl at;
    source->GetPosition(at);
    if (!o->mPhysicsActive && o->IsIdle()) o->PushActionMoveWithHose(kPushInterrupt, at.x, at.y, at.z);
    // Appended in this order so that the hose is handed over only after the walk, and the gloves
    // are taken only after the handover.
    o->PushActionUseEquipmentOnObject(kPushAppend, source, part, 1.0f);
    o->PushActionGetEquipment(kPushAppend, kGetKitGloves);
}

ECommandGetHandcuffs::ECommandGetHandcuffs() : ECommandGetKitBase("GetHandcuffs", "Handcuffs", 0x800000) {
    mTargetTypes = 10;
}

ECommandGetMegaphone::ECommandGetMegaphone() : ECommandGetKitBase("GetMegaphone", "megaphone", 0x4000) {}

ECommandGetRedirectSign::ECommandGetRedirectSign()
    : ECommandGetKitBase("GetRedirectSign", "handheldsignal", 0x1000) {
    mHoseAllowed = true;
    mText = "GetRedirectSign";
}
