// The open-house handle: doors, the opened view, the persons inside, the jump pad and the
// fires inside.

#include "Game/facade/OpenHouseObject.h"

#include "Game/effects/EFireObject.h"
#include "Game/facade/FireObjectRefList.h"
#include "Game/facade/PersonObject.h"
#include "Game/facade/PersonObjectList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"

#include <vector>

namespace {

// The type tag is tested before the cast, so null and an actor of another kind both come back as
// null and callers need to test only the pointer.
EOpenHouse* OpenHouseOfActor(Actor* actor) {
    return actor && actor->GetType() == kActorOpenHouse ? static_cast<EOpenHouse*>(actor) : nullptr;
}

// One handle per identifier of the house's list, taken as they are listed.
PersonObjectList OpenHouseObjectPersons(const std::vector<int32_t>& ids) {
    // The size is set before the loop because Set ignores an index at or beyond the count. Entry i
    // belongs to ids[i], and an identifier without a person gets a default handle instead of being
    // dropped. With ids 12, 40, 57 and no person 40, the list has three entries and the middle one
    // is invalid.
    PersonObjectList list;
    EScene* scene = GetScene();
    list.SetSize(int(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) {
        Actor* person = scene ? scene->FindPerson(ids[i]) : nullptr;
        list.Set(int(i), person ? new PersonObject(EActorRef(person)) : new PersonObject());
    }
    return list;
}

} // namespace

// The base part is copied even from an invalid handle. Only mOpenHouse stays null then, which is
// enough for IsValid to answer false.
OpenHouseObject::OpenHouseObject(const GameObject& other) : GameObject(other) {
    mOpenHouse = other.IsValid() ? OpenHouseOfActor(other.mObject) : nullptr;
}

// The reference fields are copied one by one because the base is default-constructed here. mObject
// and mOpenHouse are then derived separately from the same actor, so a game object that is no open
// house still fills mObject.
OpenHouseObject::OpenHouseObject(const EActorRef& other) {
    mID = other.mID;
    mActor = other.mActor;
    mSerial = other.mSerial;
    // An actor of another kind is never read as a game object: the handle stays invalid.
    Actor* actor = other.mActor;
    mObject = actor && IsGameObjectType(actor->GetType()) ? static_cast<EGenericObject*>(actor) : nullptr;
    mOpenHouse = OpenHouseOfActor(other.mActor);
}

OpenHouseObject::OpenHouseObject(EGenericObject* object) : GameObject(object) {
    // A null or foreign object is stored as it comes. The type test is left to IsValid, so every
    // use of this pointer has to pass through it.
    mOpenHouse = static_cast<EOpenHouse*>(object);
}

bool OpenHouseObject::IsValid() const {
    // The order matters: the base test comes first, so mOpenHouse is read only once the handle
    // itself has passed, and its type is asked only when it is not null.
    return GameObject::IsValid() && mOpenHouse && mOpenHouse->GetType() == kActorOpenHouse;
}

void OpenHouseObject::AttachOpenHouse(Actor* actor) {
    // Only the house pointer changes. The identifier, serial and object stay as they were, so a
    // handle whose base part is invalid remains invalid after this call.
    mOpenHouse = OpenHouseOfActor(actor);
}

// ---- doors and entrance ----

int OpenHouseObject::GetEntranceDoorId() const {
    return IsValid() ? mOpenHouse->GetEntranceDoorId() : 0;
}
bool OpenHouseObject::IsEntranceLocked() const {
    return IsValid() && mOpenHouse->IsEntranceLocked();
}
bool OpenHouseObject::IsEntranceLow() const {
    return IsValid() && mOpenHouse->IsEntranceLow();
}
int OpenHouseObject::OpenDoor(int door) {
    if (IsValid()) mOpenHouse->OpenDoor(door);
    return 0;
}
int OpenHouseObject::CloseDoor(int door) {
    if (IsValid()) mOpenHouse->CloseDoor(door);
    return 0;
}
bool OpenHouseObject::IsDoorLocked(int door) const {
    return IsValid() && mOpenHouse->IsDoorLocked(door);
}
bool OpenHouseObject::HasDoorState(int door) const {
    // count only looks the door up, so asking about an unknown door adds no state entry for it.
    return IsValid() && mOpenHouse->mDoorStates.count(door) != 0;
}
// The answer comes from the house's prototype and not from the state of the door in the scene. A
// prototype of another class or a door identifier missing from it gives false.
bool OpenHouseObject::GetPrototypeDoorFlag(int door) const {
    if (!IsValid()) return false;
    auto* house = dynamic_cast<const EPrototypeHouse*>(mOpenHouse->mPrototype);
    const EPrototypeDoor* record = house ? house->FindDoorByID(door) : nullptr;
    return record && record->mEntrance;
}
int OpenHouseObject::FindDoorByGroup(int group) const {
    return IsValid() ? mOpenHouse->FindDoorByGroup(group) : -1;
}
VisVector_cl OpenHouseObject::GetEntrancePosition(bool outside, float offset) {
    if (!IsValid()) return VisVector_cl(0, 0, 0);
    // Exactly 0 selects the house's own entrance point. For any other offset the outside flag no
    // longer picks the side; the sign of the offset does. An offset of 150 with outside false
    // still gives the point at +150 on the door's x axis.
    if (offset == 0.0f) return mOpenHouse->GetEntrancePosition(outside);
    const int door = mOpenHouse->GetEntranceDoorId();
    // Without an entrance door the house answers its own position and says so.
    if (door == 0) return mOpenHouse->GetEntrancePosition(outside);
    return mOpenHouse->GetDoorPosition(door, VisVector_cl(offset, 0, 0));
}
void OpenHouseObject::GetEntrancePositionXYZ(bool outside, float& x, float& y, float& z) {
    // An invalid handle leaves x, y and z untouched, while the variant returning a vector answers
    // zero. Callers should preset the three values.
    if (!IsValid()) return;
    const VisVector_cl p = mOpenHouse->GetEntrancePosition(outside);
    x = p.x, y = p.y, z = p.z;
}
VisVector_cl OpenHouseObject::GetDoorSidePosition(int door, bool outside) {
    return IsValid() ? mOpenHouse->GetDoorFrontPosition(door, outside) : VisVector_cl(0, 0, 0);
}
void OpenHouseObject::GetDoorSidePositionXYZ(int door, bool outside, float& x, float& y, float& z) {
    // As with the entrance variant, the outputs keep their old values when the handle is invalid.
    if (!IsValid()) return;
    const VisVector_cl p = mOpenHouse->GetDoorFrontPosition(door, outside);
    x = p.x, y = p.y, z = p.z;
}

// ---- the opened view ----

bool OpenHouseObject::IsShownOpen() const {
    return IsValid() && mOpenHouse->IsShownOpen();
}
bool OpenHouseObject::GetShownOpenFlag() const {
    return IsValid() && mOpenHouse->mShownOpen;
}
void OpenHouseObject::SetViewHold(bool release, bool door, bool close) {
    // The first argument is inverted on the way: release false becomes forced open true. The other
    // two pass through unchanged.
    if (IsValid()) mOpenHouse->SetForcedOpen(!release, door, close);
}
int OpenHouseObject::CloseView() {
    if (IsValid() && !mOpenHouse->mForcedOpen && mOpenHouse->mShownOpen) mOpenHouse->ShowClosed(true);
    return 0;
}
void OpenHouseObject::RefreshOpenState() {
    if (IsValid()) mOpenHouse->RefreshOpenState();
}

// ---- persons inside ----

int OpenHouseObject::GetSquadInsideCount() const {
    // This counts identifiers, including those whose person is no longer found, so it agrees with
    // the size of the list GetSquadInside returns.
    return IsValid() ? int(mOpenHouse->mSquadPersons.size()) : 0;
}
int OpenHouseObject::GetOthersInsideCount() const {
    return IsValid() ? int(mOpenHouse->mOtherPersons.size()) : 0;
}
PersonObjectList OpenHouseObject::GetSquadInside() const {
    return IsValid() ? OpenHouseObjectPersons(mOpenHouse->mSquadPersons) : PersonObjectList();
}
PersonObjectList OpenHouseObject::GetOthersInside() const {
    return IsValid() ? OpenHouseObjectPersons(mOpenHouse->mOtherPersons) : PersonObjectList();
}

// ---- jump pad and fire objects ----

bool OpenHouseObject::HasJumpPadPlace() const {
    return IsValid() && mOpenHouse->HasJumppadTarget();
}
VisVector_cl OpenHouseObject::GetJumpPadPosition() const {
    return IsValid() ? mOpenHouse->GetJumppadTargetPosition() : VisVector_cl(0, 0, 0);
}
void OpenHouseObject::GetJumpPadPositionXYZ(float& x, float& y, float& z) const {
    if (!IsValid()) return;
    const VisVector_cl p = mOpenHouse->GetJumppadTargetPosition();
    x = p.x, y = p.y, z = p.z;
}
VisVector_cl OpenHouseObject::GetJumpPadApproachPoint() const {
    if (!IsValid()) return VisVector_cl(0, 0, 0);
    const VisVector_cl pad = mOpenHouse->GetJumppadTargetPosition();
    // The offset is rotated before it is added, so the point turns with the pad. For an unrotated
    // pad at (1000, 500, 0) the result is (800, 700, 0).
    const VisVector_cl step = mOpenHouse->GetJumppadTargetRotation() * VisVector_cl(-200.0f, 200.0f, 0.0f);
    return VisVector_cl(pad.x + step.x, pad.y + step.y, pad.z + step.z);
}
bool OpenHouseObject::HasJumpPadState() const {
    // Any value other than 0 counts, not only the three states tested below.
    return IsValid() && mOpenHouse->mJumppadState != 0;
}
bool OpenHouseObject::IsJumpPadState1() const {
    return IsValid() && mOpenHouse->mJumppadState == 1;
}
bool OpenHouseObject::IsJumpPadState2() const {
    return IsValid() && mOpenHouse->mJumppadState == 2;
}
bool OpenHouseObject::IsJumpPadState3() const {
    return IsValid() && mOpenHouse->mJumppadState == 3;
}
int OpenHouseObject::GetJumpPadValue() const {
    return IsValid() ? mOpenHouse->mJumppadObject : 0;
}
bool OpenHouseObject::GetInHouseFireObjects(FireObjectRefList& list) const {
    if (!IsValid()) return false;
    // The fires are gathered first because the list must be sized before Set and must stay
    // untouched when there are none. With five children of which two burn inside, the list gets
    // size 2 and the slots 0 and 1, in the order of the children.
    std::vector<EFireObject*> inside;
    for (EFireObject* fire : mOpenHouse->mFireChildren)
        if (fire && fire->mInHouse) inside.push_back(fire);
    if (inside.empty()) return false;
    list.SetSize(int(inside.size()));
    for (size_t i = 0; i < inside.size(); ++i) list.Set(int(i), new FireObjectRef(inside[i]));
    return true;
}
int OpenHouseObject::CallHouseHookA(int /*value*/) {
    return 0;
}
int OpenHouseObject::CallHouseHookB(int /*a*/, int /*b*/) {
    return 0;
}
