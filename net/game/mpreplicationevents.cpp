// Replication of the host's scene on its clients: actors made and removed, physics
// switched with the pose of that moment, forces, explosions, fire hoses, prototype and
// child-model changes, attached sounds and blood spots. Every identifier is looked up
// when the event runs; one the client does not know makes the event do nothing. A
// number no honest host writes (not finite, a body the object does not have) refuses the
// record on its own: the batch goes on, as the next record still lines up.

#include "Game/common/Rotation.h"
#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "net/game/mpwirenumbers.h"
#include "net/mpobjectevents.h"
#include "net/mpsceneevents.h"

#include <memory>

using mpwire::Finite;

namespace {

// Returns null both when no scene is loaded and when the scene has no object with this id, so
// callers need one null test for the two cases.
EGenericObject* FindReplicatedObject(int32_t id) {
    EScene* scene = GetScene();
    return scene ? scene->FindObject(id) : nullptr;
}

// Counterpart of ReadTableText. The text goes through the serial string table, so a field written
// with this must be read with that function and not with a plain string read.
void WriteTableText(EMemoryArchive& archive, const BLWString& text) {
    ESerialStringTable::Get()->WriteWideStringObject(archive, text);
}

// A result of 0 from the table marks the archive as damaged. The Read methods that call this still
// return true, so the damage mark on the archive is how a failed string shows.
void ReadTableText(EMemoryArchive& archive, BLWString& text) {
    if (ESerialStringTable::Get()->ReadWideStringObject(archive, text) == 0) archive.MarkDamaged();
}

} // namespace

// --- 2 ---

void MPCreateObjectEvent::Execute() {
    EScene* scene = GetScene();
    EPrototypeManager* prototypes = EPrototypeManager::GetInstance();
    // An event without a prototype name ends here, before the prototype manager is asked for it.
    if (!scene || !prototypes || mPrototypeFile.IsEmpty()) return;
    EPrototype* prototype = prototypes->GetPrototype(mPrototypeFile);
    if (!prototype) return;
    // Taken before the object is made, so FollowAnnouncedId gets the counter as it stood then,
    // whatever the creation does to it. Moving this line below the creation could change what is
    // passed.
    const int32_t before = scene->mNextActorID;
    // A failed creation gives null. Then neither the id counter is followed nor an actor added,
    // and the scene's list stays as it was.
    if (EGenericObject* object = scene->CreateObjectFromPrototype(prototype, mID)) {
        scene->FollowAnnouncedId(mID, before);
        scene->AddActor(object, false);
    }
}

bool MPCreateObjectEvent::Write(EMemoryArchive& archive) {
    archive.Write(mID);
    WriteTableText(archive, mPrototypeFile);
    return true;
}

bool MPCreateObjectEvent::Read(EMemoryArchive& archive) {
    archive.Read(mID);
    ReadTableText(archive, mPrototypeFile);
    return true;
}

// --- 3 ---

void MPCreateActorEvent::Execute() {
    EScene* scene = GetScene();
    if (!scene) return;
    // mRaiseId goes both to the creation and to AddActor, so the two calls agree on it.
    // MPCreateObjectEvent has no such field and passes false to AddActor.
    if (Actor* actor = scene->CreateActorOfType(mActorType, mID, mRaiseId)) {
        scene->FollowAnnouncedId(mID, scene->mNextActorID);
        scene->AddActor(actor, mRaiseId);
    }
}

bool MPCreateActorEvent::Write(EMemoryArchive& archive) {
    archive.Write(mActorType);
    archive.Write(mID);
    archive.Write(mRaiseId);
    return true;
}

bool MPCreateActorEvent::Read(EMemoryArchive& archive) {
    archive.Read(mActorType);
    archive.Read(mID);
    archive.Read(mRaiseId);
    return true;
}

// --- 4 ---

void MPRemoveObjectEvent::Execute() {
    EScene* scene = GetScene();
    if (!scene) return;
    // Looks among all actors and not just game objects, since MPCreateActorEvent can make actors
    // of other types. An id that is no longer in the scene finds nothing, so a repeated removal
    // has no effect.
    if (Actor* actor = scene->FindActor(mID)) scene->RemoveActor(actor);
}

bool MPRemoveObjectEvent::Write(EMemoryArchive& archive) {
    archive.Write(mID);
    return true;
}

bool MPRemoveObjectEvent::Read(EMemoryArchive& archive) {
    archive.Read(mID);
    return true;
}

// --- 28-30 ---

bool MPPhysicsPoseEvent::Write(EMemoryArchive& archive) {
    archive.Write(mID);
    archive.Write(mPosition);
    archive.Write(mRotation);
    return true;
}

// Takes the numbers as they come, even ones that are not finite. The fields have to be consumed in
// full for the next record to line up, so refusing a bad pose is left to Execute.
bool MPPhysicsPoseEvent::Read(EMemoryArchive& archive) {
    archive.Read(mID);
    archive.Read(mPosition);
    archive.Read(mRotation);
    return true;
}

void MPEnablePhysicsEvent::Execute() {
    EGenericObject* object = FindReplicatedObject(mID);
    // A bad pose drops the whole event: the object keeps its old transform and its physics is not
    // switched either.
    if (!object || !Finite(mPosition) || !mpwire::IsRotation(mRotation)) return;
    // The pose is set before physics is switched on, so the simulation starts from the host's pose
    // and not from wherever the client had the object.
    object->SetTransformAndUpdate(mPosition, QuaternionToMatrix(mRotation));
    object->EnablePhysics();
}

void MPDisablePhysicsEvent::Execute() {
    EGenericObject* object = FindReplicatedObject(mID);
    if (!object || !Finite(mPosition) || !mpwire::IsRotation(mRotation)) return;
    // The reverse order of MPEnablePhysicsEvent. Physics goes off first, so the pose is put on an
    // object the simulation no longer drives, and that pose is the last word.
    object->DisablePhysics();
    object->SetTransformAndUpdate(mPosition, QuaternionToMatrix(mRotation));
}

// Never raised: looked up and left alone.
void MPFreezePhysicsEvent::Execute() {
    FindReplicatedObject(mID);
}

// --- 31 ---

void MPUnfreezePhysicsEvent::Execute() {
    FindReplicatedObject(mID);
}

bool MPUnfreezePhysicsEvent::Write(EMemoryArchive& archive) {
    archive.Write(mID);
    return true;
}

bool MPUnfreezePhysicsEvent::Read(EMemoryArchive& archive) {
    archive.Read(mID);
    return true;
}

// --- 32 ---

void MPApplyForceEvent::Execute() {
    EGenericObject* object = FindReplicatedObject(mID);
    // Both conditions sit in one test, so an unknown object and a force that is not finite end the
    // same way, without a call into physics.
    if (object && Finite(mForce)) object->ApplyForceToEntity(mForce);
}

bool MPApplyForceEvent::Write(EMemoryArchive& archive) {
    archive.Write(mID);
    archive.Write(mForce);
    return true;
}

bool MPApplyForceEvent::Read(EMemoryArchive& archive) {
    archive.Read(mID);
    archive.Read(mForce);
    return true;
}

// --- 33 ---

void MPApplyBodyForceEvent::Execute() {
    EGenericObject* object = FindReplicatedObject(mID);
    // The point needs the same check as the force, since both go into the physics call below.
    if (!object || !Finite(mForce) || !Finite(mPoint)) return;
    // A body the object does not have would only print the host's complaint again.
    if (mBody >= uint32_t(object->GetPhysicsBodyCount())) return;
    // mBody is below the body count here, so the cast to int keeps its value. With 3 bodies, 0 to
    // 2 reach this call and 3 has returned above; an object with no bodies takes no index at all.
    object->ApplyForce(int(mBody), mForce, mPoint);
}

bool MPApplyBodyForceEvent::Write(EMemoryArchive& archive) {
    archive.Write(mID);
    archive.Write(mBody);
    archive.Write(mForce);
    archive.Write(mPoint);
    return true;
}

// mBody is not checked while reading, because its range depends on the object, which is looked up
// only in Execute.
bool MPApplyBodyForceEvent::Read(EMemoryArchive& archive) {
    archive.Read(mID);
    archive.Read(mBody);
    archive.Read(mForce);
    archive.Read(mPoint);
    return true;
}

// --- 55 ---

void MPExplodeVehicleEvent::Execute() {
    EScene* scene = GetScene();
    if (!scene) return;
    // dynamic_cast gives null for a null pointer as well as for another type, so an unknown id and
    // a vehicle that is not an EVehicle both end here quietly.
    if (auto* vehicle = dynamic_cast<EVehicle*>(scene->FindVehicle(mID))) vehicle->ExplodeOnClient();
}

bool MPExplodeVehicleEvent::Write(EMemoryArchive& archive) {
    archive.Write(mID);
    return true;
}

bool MPExplodeVehicleEvent::Read(EMemoryArchive& archive) {
    archive.Read(mID);
    return true;
}

// --- 56 ---

void MPAddFirehoseEvent::Execute() {
    EScene* scene = GetScene();
    if (!scene) return;
    auto* person = dynamic_cast<EPerson*>(scene->FindPerson(mPersonID));
    EGenericObject* object = scene->FindObject(mObjectID);
    // A hose needs both its ends, so it is not made when either is unknown. mHoseID comes from the
    // record and is the key by which MPRemoveFirehoseEvent names the hose later.
    if (person && object) scene->AddHose(person, object, mHoseID);
}

bool MPAddFirehoseEvent::Write(EMemoryArchive& archive) {
    archive.Write(mPersonID);
    archive.Write(mObjectID);
    archive.Write(mHoseID);
    return true;
}

bool MPAddFirehoseEvent::Read(EMemoryArchive& archive) {
    archive.Read(mPersonID);
    archive.Read(mObjectID);
    archive.Read(mHoseID);
    return true;
}

// --- 57 ---

void MPRemoveFirehoseEvent::Execute() {
    // The id may belong to a hose that was not added on this client, since MPAddFirehoseEvent
    // skips one whose person or object is unknown.
    if (EScene* scene = GetScene()) scene->RemoveHose(mHoseID);
}

bool MPRemoveFirehoseEvent::Write(EMemoryArchive& archive) {
    archive.Write(mHoseID);
    return true;
}

bool MPRemoveFirehoseEvent::Read(EMemoryArchive& archive) {
    archive.Read(mHoseID);
    return true;
}

// --- 74 ---

void MPChangePrototypeEvent::Execute() {
    EGenericObject* object = FindReplicatedObject(mID);
    // Hands over the prototype's name and not a looked-up prototype, unlike MPCreateObjectEvent,
    // so finding the prototype is left to ChangePrototype.
    if (object) object->ChangePrototype(mPrototype.GetText());
}

bool MPChangePrototypeEvent::Write(EMemoryArchive& archive) {
    archive.Write(mID);
    WriteTableText(archive, mPrototype);
    return true;
}

bool MPChangePrototypeEvent::Read(EMemoryArchive& archive) {
    archive.Read(mID);
    ReadTableText(archive, mPrototype);
    return true;
}

// --- 81 ---

void MPAddBloodspotEvent::Execute() {
    EScene* scene = GetScene();
    // All three numeric inputs are checked before the spot is allocated, so a refused record
    // creates nothing.
    if (!scene || !Finite(mPosition) || !Finite(mSize) || !Finite(mLifetime)) return;
    auto spot = std::make_unique<EBloodSpot>();
    // Only x, y and z come from the event. The w is fixed at 1, which makes this a point and not a
    // direction in homogeneous coordinates.
    const VisVector_cl position(mPosition.x, mPosition.y, mPosition.z, 1.0f);
    // The person is not tested, unlike in the fire hose event: a spot is made even for an id that
    // finds nobody, and Init gets whatever FindPerson returned.
    spot->Init(scene->FindPerson(mPersonID), position, mSize, mLifetime, mFullSize);
    // Ownership passes to the scene here, and spot is empty afterwards. Anything that still has to
    // be set on it belongs above this line.
    scene->AddBloodspot(std::move(spot));
}

bool MPAddBloodspotEvent::Write(EMemoryArchive& archive) {
    archive.Write(mPersonID);
    archive.Write(mPosition);
    archive.Write(mSize);
    archive.Write(mLifetime);
    archive.Write(mFullSize);
    return true;
}

// The order must match Write field by field. Nothing in the record names its fields, so a swap on
// one side would, for example, turn a size into a lifetime without an error.
bool MPAddBloodspotEvent::Read(EMemoryArchive& archive) {
    archive.Read(mPersonID);
    archive.Read(mPosition);
    archive.Read(mSize);
    archive.Read(mLifetime);
    archive.Read(mFullSize);
    return true;
}

// --- 82 ---

void MPAttachSoundEvent::Execute() {
    // MPUnattachSoundEvent undoes this and names the sound by the same pair of object id and
    // mSound.
    if (EGenericObject* object = FindReplicatedObject(mID)) object->AttachSound(mSound);
}

bool MPAttachSoundEvent::Write(EMemoryArchive& archive) {
    archive.Write(mID);
    archive.Write(mSound);
    return true;
}

bool MPAttachSoundEvent::Read(EMemoryArchive& archive) {
    archive.Read(mID);
    archive.Read(mSound);
    return true;
}

// --- 83 ---

// Any game object, not only vehicles: a sound the host detached from a person or a
// prop would otherwise keep following it on the clients.
void MPUnattachSoundEvent::Execute() {
    if (EGenericObject* object = FindReplicatedObject(mID)) object->DetachSound(mSound);
}

bool MPUnattachSoundEvent::Write(EMemoryArchive& archive) {
    archive.Write(mID);
    archive.Write(mSound);
    return true;
}

bool MPUnattachSoundEvent::Read(EMemoryArchive& archive) {
    archive.Read(mID);
    archive.Read(mSound);
    return true;
}

// --- 100 ---

void MPChildEnabledEvent::Execute() {
    // mEnabled carries the wanted state and not a toggle, so the same event run twice leaves the
    // child as one run did.
    if (EGenericObject* object = FindReplicatedObject(mID)) object->SetChildEnabled(mChildId, mEnabled);
}

bool MPChildEnabledEvent::Write(EMemoryArchive& archive) {
    archive.Write(mID);
    archive.Write(mChildId);
    archive.Write(mEnabled);
    return true;
}

bool MPChildEnabledEvent::Read(EMemoryArchive& archive) {
    archive.Read(mID);
    archive.Read(mChildId);
    archive.Read(mEnabled);
    return true;
}
