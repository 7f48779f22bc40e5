// The civilian role: behaviour code, waiting point and its stored forms.

#include "Game/persons/PersonRoleCivilian.h"

#include "Game/persons/EPerson.h"
#include "Game/persons/PersonStream.h"
#include "Game/scene/scene.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Helpers.h"

using namespace personstream;

namespace {

// Gives -1 for a null lookup, so SerializeFrom turns a stored identifier whose object the scene no
// longer has into "none".
int32_t Resolve(Actor* found) {
    return found ? found->mID : -1;
}

bool CivilianMakingNetCopy() {
    EScene* scene = GetScene();
    return scene && scene->mMakingNetCopy;
}

} // namespace

// The role type handed to the base is what IsZombie, IsSkating and IsIceSkater test before they
// cast to this class. The code is stored directly, without the icon call of SetBehaviour.
PersonRoleCivilian::PersonRoleCivilian(EPerson* person, int32_t behaviour)
    : PersonRoleInfo(person, EPerson::kRoleCivilian), mBehaviour(behaviour) {}

PersonRoleCivilian::~PersonRoleCivilian() {
    LeaveWaitingPoint();
}

// The constructor takes the ability flags from the new person, then CopyBase overwrites them with
// this role's flags. The caller owns the returned object.
PersonRoleInfo* PersonRoleCivilian::Clone(EPerson* person) const {
    auto* copy = new PersonRoleCivilian(person, mBehaviour);
    copy->CopyBase(*this);
    copy->mWaitingPointLink = mWaitingPointLink;
    copy->mAtWaitingPoint = mAtWaitingPoint;
    copy->mBehaviourState = mBehaviourState;
    copy->mVehicleId = mVehicleId;
    copy->mPathId = mPathId;
    copy->mSkateTimer = mSkateTimer;
    copy->mSkateSpeed = mSkateSpeed;
    copy->mSkateFlag = mSkateFlag;
    return copy;
}

void PersonRoleCivilian::SetBehaviour(int32_t code) {
    mBehaviour = code;
    if (code == kZombie && mPerson) mPerson->ShowEscapeIcon(true);
}

// Works from mWaitingPointId, the base's identifier. Both identifiers are reset even when the
// scene or the point is gone, so a second call does nothing.
void PersonRoleCivilian::LeaveWaitingPoint() {
    if (mWaitingPointId >= 0) {
        EScene* scene = GetScene();
        Actor* point = scene ? scene->FindWaitingPoint(mWaitingPointId) : nullptr;
        if (point) static_cast<EWaitingPoint*>(point)->RemoveWaitingUnit(mPerson);
    }
    mWaitingPointId = -1;
    mWaitingPointLink = -1;
}

void PersonRoleCivilian::SetWaitingPoint(Actor* point) {
    EPerson* p = mPerson;
    // Must run before the link is overwritten below, since it needs the old value. With link 12, a
    // null point and a gazer who is healthy, on foot, not held and has a named path, the path
    // starts again; a further null call finds -1 and leaves the path alone.
    if (mWaitingPointLink >= 0 && !point && mBehaviour == kGazer && p && !p->mInVehicle &&
        p->mTransportVehicleId < 0 && p->mHolderId == -1 && p->mLifeState == EPerson::kHealthy &&
        !p->mStandardPathName.IsEmpty() && !p->mPhysicsActive)
        p->SetPathByNameW(p->mStandardPathName.GetText(), p->mPathForward, p->mPathSpeed);
    mWaitingPointLink = point ? point->mID : -1;
    // Kept equal to the link because LeaveWaitingPoint and the base's saved form use this field.
    mWaitingPointId = mWaitingPointLink;
    mAtWaitingPoint = false;
}

// The order of the writes is the format, and SerializeFrom has to read in the same order.
// mSkateFlag is not saved.
bool PersonRoleCivilian::SerializeTo(EArchive& archive) {
    SerializeBaseTo(archive);
    archive.Write(mBehaviour);
    archive.Write(mAtWaitingPoint);
    archive.Write(mWaitingPointLink);
    archive.Write(mBehaviourState);
    archive.Write(mVehicleId);
    archive.Write(mPathId);
    archive.Write(mBehaviourState);
    archive.Write(mSkateTimer);
    archive.Write(mSkateSpeed);
    return true;
}

bool PersonRoleCivilian::SerializeFrom(EArchive& archive) {
    if (!SerializeBaseFrom(archive)) return false;
    // The identifiers go to locals first, so a damaged archive leaves those three members as they
    // were.
    int32_t point = -1, vehicle = -1, path = -1;
    archive.Read(mBehaviour);
    archive.Read(mAtWaitingPoint);
    archive.Read(point);
    archive.Read(mBehaviourState);
    archive.Read(vehicle);
    archive.Read(path);
    // Stored twice; both copies land in the one field.
    archive.Read(mBehaviourState);
    archive.Read(mSkateTimer);
    archive.Read(mSkateSpeed);
    if (archive.IsDamaged()) return false;
    EScene* scene = GetScene();
    // While a net copy is made the identifiers stay as read. Otherwise each is looked up: a stored
    // vehicle 40 that the scene does not find becomes -1.
    if (scene && !CivilianMakingNetCopy()) {
        point = point >= 0 ? Resolve(scene->FindWaitingPoint(point)) : -1;
        vehicle = vehicle >= 0 ? Resolve(scene->FindVehicle(vehicle)) : -1;
        path = path >= 0 ? Resolve(scene->FindPath(path)) : -1;
    }
    mWaitingPointLink = point;
    mVehicleId = vehicle;
    mPathId = path;
    return true;
}

bool PersonRoleCivilian::WriteMapChunk(BLFile* file) {
    if (!file) return false;
    SerializeScopeBegin("PersonRoleCivilian");
    bool ok = WriteBaseChunk(file);
    // The call stands before "&& ok", so the write is made even after an earlier failure and the
    // failure is still reported.
    ok = WriteI32(file, mBehaviour) && ok;
    SerializeScopeEnd("PersonRoleCivilian");
    return ok;
}

bool PersonRoleCivilian::ReadMapChunk(BLFile* file, uint32_t version) {
    if (!file) return false;
    SerializeScopeBegin("PersonRoleCivilian");
    // ReadBaseChunk may already have changed the flag when the behaviour code fails to read; the
    // kept value is put back then, so a failed load changes nothing.
    const bool fleeing = mFleeing;
    int32_t behaviour = 0;
    const bool ok = ReadBaseChunk(file, version) && ReadI32(file, behaviour);
    SerializeScopeEnd("PersonRoleCivilian");
    if (!ok) {
        mFleeing = fleeing;
        return false;
    }
    mBehaviour = behaviour;
    return true;
}
