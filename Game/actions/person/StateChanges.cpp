// Scripted state changes and appearing.

#include "Game/actions/person/StateChanges.h"

#include "Game/actions/PushAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"

#include <algorithm>

const char EActionBecomeInjured::kClassName[] = "EActionBecomeInjured";
const char EActionBecomeDead::kClassName[] = "EActionBecomeDead";
const char EActionBecomeGangster::kClassName[] = "EActionBecomeGangster";
const char EActionAppear::kClassName[] = "EActionAppear";

// ---- injured ----

bool EActionBecomeInjured::Init(EGenericObject* owner, int32_t injuryKind, float factor) {
    if (!EAction::Init(owner)) return false;
    mInjuryKind = injuryKind;
    mFactor = factor;
    return true;
}

// Kill runs before the scaling, so the factor works on the life the person has afterwards: with 40
// left and a factor of 0.5, 20 remains. An owner that is no person still gets kActionFinished, so
// the action does not hold up the list.
int32_t EActionBecomeInjured::Update() {
    if (EPerson* person = Actor::AsPerson(mOwner)) {
        person->Kill(mInjuryKind, true, -1);
        person->mLife *= mFactor;
    }
    return kActionFinished;
}

// Only the kind is reported; the factor is left out.
EActionInfo& EActionBecomeInjured::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mInjuryKind);
    return info;
}

bool EActionBecomeInjured::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(uint32_t(mInjuryKind));
    archive.Write(mFactor);
    return true;
}

// The kind is stored unsigned, so it goes through a local and is cast back: -1 is written as
// 0xFFFFFFFF and comes back as -1. The member is assigned only after both reads have succeeded.
bool EActionBecomeInjured::SerializeFrom(EArchive& archive) {
    uint32_t kind = 0;
    if (!EAction::SerializeFrom(archive) || archive.Read(kind) <= 0 || archive.Read(mFactor) <= 0)
        return false;
    mInjuryKind = int32_t(kind);
    return true;
}

// ---- dead ----

bool EActionBecomeDead::Init(EGenericObject* owner, int32_t injuryKind) {
    if (!EAction::Init(owner)) return false;
    mInjuryKind = injuryKind;
    return true;
}

int32_t EActionBecomeDead::Update() {
    // The null argument means that no attacker is passed along with the death.
    if (EPerson* person = Actor::AsPerson(mOwner)) person->KillByAttacker(mInjuryKind, nullptr);
    return kActionFinished;
}

EActionInfo& EActionBecomeDead::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mInjuryKind);
    return info;
}

bool EActionBecomeDead::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(uint32_t(mInjuryKind));
    return true;
}

bool EActionBecomeDead::SerializeFrom(EArchive& archive) {
    uint32_t kind = 0;
    if (!EAction::SerializeFrom(archive) || archive.Read(kind) <= 0) return false;
    mInjuryKind = int32_t(kind);
    return true;
}

// ---- gangster ----

bool EActionBecomeGangster::Init(EGenericObject* owner, int32_t behaviour, bool flee, bool followPath) {
    if (!EAction::Init(owner)) return false;
    mBehaviour = behaviour;
    mFlee = flee;
    mFollowPath = followPath;
    return true;
}

int32_t EActionBecomeGangster::Update() {
    if (EPerson* person = Actor::AsPerson(mOwner)) {
        person->SetRole(EPerson::kRoleGangster, false);
        person->SetBehaviour(mBehaviour);
        // The follow-path flag is passed on even when mFlee is false.
        person->SetFleeing(mFlee, false, mFollowPath);
    }
    return kActionFinished;
}

EActionInfo& EActionBecomeGangster::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mBehaviour);
    info.Data1.SetInt(mFlee ? 1 : 0);
    return info;
}

bool EActionBecomeGangster::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(uint32_t(mBehaviour));
    archive.Write(mFlee);
    archive.Write(mFollowPath);
    return true;
}

// Reads the fields in the order SerializeTo writes them; any change must be made in both.
bool EActionBecomeGangster::SerializeFrom(EArchive& archive) {
    uint32_t behaviour = 0;
    if (!EAction::SerializeFrom(archive) || archive.Read(behaviour) <= 0 || archive.Read(mFlee) <= 0)
        return false;
    mBehaviour = int32_t(behaviour);
    // An archive of version 279 holds no such flag. Reading one anyway would consume bytes of
    // whatever was saved next, so the value is set to true and the read is skipped.
    mFollowPath = true;
    if (archive.GetVersion() >= kFollowPathVersion && archive.Read(mFollowPath) <= 0) return false;
    return true;
}

// ---- appearing ----

bool EActionAppear::Init(EGenericObject* owner, float riseSpeed) {
    if (!EAction::Init(owner)) return false;
    mRiseSpeed = riseSpeed;
    return true;
}

// Each tick adds speed times tick length to the height offset and caps the result at the floor.
// With a floor of 0, an offset of -50, a speed of 40 and ticks of 0.5, the rise is 20: the heights
// are -30, -10 and then 0, where the action finishes. An object that starts above the floor is set
// down on it in the first tick.
int32_t EActionAppear::Update() {
    EScene* scene = GetScene();
    const VisVector_cl p = mOwner->GetLogicalPosition();
    // Without a scene the object's own height serves as the floor.
    const float floor = scene ? scene->GetGrid().GetFloorHeight(VisVector_cl(p.x, p.y, 32000.0f)) : p.z;
    const float step = GetTickLength();
    const float rise = step * mRiseSpeed;
    const float height = std::min(floor, mOwner->mHeightOffset + rise);
    mOwner->SetTransformSmoothed(VisVector_cl(p.x, p.y, height, 1.0f), mOwner->GetRotation(), true);
    mOwner->SetHeightOffset(height);
    // For a positive tick this comes to the rise speed divided by 50, so 40 gives 0.8. A tick of
    // zero length would divide by zero and gets speed 0 instead.
    mOwner->mVerticalSpeed = step > 0.0f ? rise / (step * 50.0f) : 0.0f;
    // std::min returns the floor value itself once it is reached, so the comparison needs no
    // tolerance.
    if (height < floor) return kActionContinue;
    const uint32_t type = mOwner->GetType();
    // Objects of other types keep the placement mode they had.
    if (type == kActorPerson || type == kActorVehicle) mOwner->SetPlacementMode(EGenericObject::kPlaceCustom);
    // Clears the speed set above, which would otherwise outlast the action.
    mOwner->mVerticalSpeed = 0.0f;
    return kActionFinished;
}

EActionInfo& EActionAppear::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetFloat(mRiseSpeed);
    return info;
}

bool EActionAppear::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mRiseSpeed);
    return true;
}

bool EActionAppear::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mRiseSpeed) > 0;
}

// ---- push methods ----

EAction* EGenericObject::PushActionBecomeInjured(int32_t mode, int32_t injuryKind, float factor) {
    return PushActionOf<EActionBecomeInjured>(*this, mode, PushPhysics::kRefuse, injuryKind, factor);
}

EAction* EGenericObject::PushActionBecomeDead(int32_t mode, int32_t injuryKind) {
    return PushActionOf<EActionBecomeDead>(*this, mode, PushPhysics::kRefuse, injuryKind);
}

// The last parameter is called walk here but arrives in Init as followPath.
EAction* EGenericObject::PushActionBecomeGangster(int32_t mode, int32_t behaviour, bool flee, bool walk) {
    return PushActionOf<EActionBecomeGangster>(*this, mode, PushPhysics::kRefuse, behaviour, flee, walk);
}

EAction* EGenericObject::PushActionAppear(int32_t mode, float riseSpeed) {
    return PushActionOf<EActionAppear>(*this, mode, PushPhysics::kRefuse, riseSpeed);
}
