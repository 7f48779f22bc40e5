// The handle's fire, action, equipment, path and waiting-point operations.

#include "Game/facade/FireObjectRef.h"
#include "Game/facade/GameObject.h"
#include "Game/facade/PathObject.h"

#include "Game/effects/EFireHose.h"
#include "Game/effects/EFireObject.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"

#include <vector>

namespace {

// Accepts a null fire or name and answers false, so the loops that use it need no null test of
// their own before they touch the fire. The comparison ignores case.
bool GameObjectStateFireNamed(const EFireObject* fire, const char* name) {
    return fire && name && os::stricmp(const_cast<EFireObject*>(fire)->GetNarrowName().GetText(), name) == 0;
}

} // namespace

// ---- fire ----

bool GameObject::IsBurning() {
    return IsValid() && mObject->IsAnyFireChildBurning();
}

bool GameObject::HasFireObjects() {
    return IsValid() && mObject->HasFireChildren();
}

// Empty slots are counted as well, so that each index below the count is accepted by
// GetFireObject, which then returns an empty reference for such a slot.
int GameObject::GetFireObjectCount() const {
    return IsValid() ? int(mObject->mFireChildren.size()) : 0;
}

FireObjectRef GameObject::GetFireObject(int index) const {
    if (!IsValid() || index < 0 || index >= int(mObject->mFireChildren.size())) return FireObjectRef();
    EFireObject* fire = mObject->mFireChildren[size_t(index)];
    return fire ? FireObjectRef(fire) : FireObjectRef();
}

// Returns the first match only, whereas IgniteFireObjectsNamed acts on each fire that bears the
// name.
FireObjectRef GameObject::GetFireObjectByName(const char* name) const {
    if (!IsValid() || !name) return FireObjectRef();
    for (EFireObject* fire : mObject->mFireChildren)
        if (GameObjectStateFireNamed(fire, name)) return FireObjectRef(fire);
    return FireObjectRef();
}

int GameObject::GetNumActiveFireObjects() const {
    if (!IsValid()) return 0;
    // A vehicle is answered without looking at its fire children: 1 while it is no wreck, 0
    // afterwards. Other objects have their active fires counted.
    if (EVehicle* vehicle = Actor::AsVehicle(mObject)) return vehicle->mWreck ? 0 : 1;
    int active = 0;
    for (const EFireObject* fire : mObject->mFireChildren)
        if (fire && fire->mActive) ++active;
    return active;
}

void GameObject::IgniteFireObjects() {
    if (!IsValid()) return;
    for (EFireObject* fire : mObject->mFireChildren)
        if (fire) fire->Ignite();
}

void GameObject::ExtinguishFireObjects() {
    if (!IsValid()) return;
    for (EFireObject* fire : mObject->mFireChildren)
        if (fire) fire->Extinguish();
}

void GameObject::IgniteFireObjectsNamed(const char* name) {
    if (!IsValid() || !name) return;
    for (EFireObject* fire : mObject->mFireChildren)
        if (GameObjectStateFireNamed(fire, name)) fire->Ignite();
}

bool GameObject::IsFireObjectBurning(const char* name) const {
    if (!IsValid() || !name) return false;
    // One burning fire of that name is enough; others of the same name may be out.
    for (const EFireObject* fire : mObject->mFireChildren)
        if (GameObjectStateFireNamed(fire, name) && fire->IsBurning()) return true;
    return false;
}

bool GameObject::AreAllFireObjectsBurning() const {
    // Burn state 4 answers false before any fire is looked at.
    if (!IsValid() || mObject->mBurnState == 4) return false;
    // A fire that is out spoils the result only while it has fuel left. One fire burning and one
    // out with fuel 0 gives true; with fuel 5 in the second it gives false. An object without
    // fires gives true.
    for (const EFireObject* fire : mObject->mFireChildren)
        if (fire && !fire->IsBurning() && fire->mFuel > 0.0f) return false;
    return true;
}

// An invalid handle reports state 1, not 0.
int GameObject::GetBurnState() const {
    return IsValid() ? mObject->mBurnState : 1;
}

// ---- actions ----

void GameObject::ClearActions() {
    if (IsValid()) mObject->ClearActions();
}

bool GameObject::HasActions() const {
    if (!IsValid()) return false;
    // On a client the answer comes from the replicated action instead of the object's action list.
    if (GameState::IsClient()) return mObject->HasReplicatedAction();
    return mObject->HasActions();
}

// Not the plain opposite of HasActions: for an invalid handle both answer false.
bool GameObject::HasNoActions() const {
    return IsValid() && !HasActions();
}

// A client gets 0 even while HasActions is true there, so test for activity with HasActions and
// not with this count.
int GameObject::GetActionCount() const {
    if (!IsValid() || GameState::IsClient()) return 0;
    return mObject->GetActionCount();
}

bool GameObject::IsCurrentAction(const char* className) const {
    if (!IsValid() || !className) return false;
    if (GameState::IsClient()) {
        // A client compares type ids instead of class names. Id 0 means the registry doesn't know
        // the name, and it must not be compared as if it were a real type.
        const uint8_t id = GetActionTypeRegistry().FindTypeId(className);
        return id != 0 && mObject->IsCurrentActionType(id);
    }
    return mObject->IsCurrentAction(className);
}

bool GameObject::IsWaiting() const {
    return IsCurrentAction("EActionWait");
}

// Asks IsIdle only once an action is known to exist; an object with nothing to do therefore gives
// false here.
bool GameObject::HasInterruptibleAction() {
    if (!IsValid() || !HasActions()) return false;
    return mObject->IsIdle();
}

// ---- equipment and hoses ----

int GameObject::GetEquipment() const {
    if (!IsValid()) return 0;
    const EPerson* person = Actor::AsPerson(mObject);
    return person ? person->mEquipment : 0;
}

bool GameObject::HasEquipment() const {
    const int equipment = GetEquipment();
    // The values 4096 and 0x200000 don't count as equipment here, although GetEquipment still
    // returns them.
    return equipment != 0 && equipment != 4096 && equipment != 0x200000;
}

void GameObject::SetEquipment(int equipment) {
    if (!IsValid()) return;
    if (EPerson* person = Actor::AsPerson(mObject)) person->SetEquipment(equipment);
}

// Returns 0 when no hose is attached.
int GameObject::GetHoseID() const {
    if (!IsValid() || !mObject->mHose) return 0;
    return mObject->mHose->GetID();
}

bool GameObject::IsMoving() const {
    return IsValid() && mObject->mCurrentSpeed > 0.0f;
}

// ---- paths and waiting points ----

namespace {

void GameObjectStateSetPath(EGenericObject* object, EPath* path, const char* shownName, float speed,
                            bool forward) {
    // Logging comes before the null test, so a request on an invalid handle leaves a trace
    // although nothing is set.
    ConPrintAndLog("setpath %s (%p) %s", shownName, static_cast<void*>(path),
                   forward ? "forward" : "backward");
    if (object) object->SetPath(path, forward, speed, false);
}

} // namespace

void GameObject::SetPath(const char* name, float speed, bool forward) {
    EScene* scene = GetScene();
    EPath* path = nullptr;
    // The cast yields null when the scene's find is not an EPath. A null path is still handed on,
    // so an unknown name reaches the object as a SetPath with no path, much as ClearPath does, and
    // doesn't leave the call without effect.
    if (name && scene) path = dynamic_cast<EPath*>(scene->FindPathByNameA(name));
    GameObjectStateSetPath(IsValid() ? mObject : nullptr, path, name ? name : "(none)", speed, forward);
}

void GameObject::SetPathByHandle(const PathObject* handle, float speed, bool forward) {
    // A missing or invalid path handle becomes a null path and is passed on in the same way.
    EPath* path = handle && handle->IsValid() ? handle->mPath : nullptr;
    const char* shown = path ? path->GetNarrowName().GetText() : "(none)";
    GameObjectStateSetPath(IsValid() ? mObject : nullptr, path, shown, speed, forward);
}

void GameObject::ClearPath() {
    if (IsValid()) mObject->SetPath(nullptr, true, 0.0f, false);
}

// With a null name the question becomes whether the object is on any path at all; otherwise the
// names are compared without regard to case.
bool GameObject::IsOnPath(const char* name) const {
    if (!IsValid() || !mObject->mPath) return false;
    return !name || os::stricmp(mObject->mPath->GetNarrowName().GetText(), name) == 0;
}

// Forward is the answer for an invalid handle, matching the direction ClearPath passes.
bool GameObject::IsPathForward() const {
    return IsValid() ? mObject->mPathForward : true;
}

float GameObject::GetPathSpeed() const {
    return IsValid() ? mObject->mPathSpeed : 0.0f;
}

// Leaves the outputs untouched when there is no current node, so the caller must preset them.
void GameObject::GetPathTarget(float& x, float& y, float& z) const {
    if (!IsValid() || !mObject->mPathNode) return;
    // The cast is unchecked and relies on the path's nodes being EPolygonPoint objects.
    const auto* point = static_cast<const EPolygonPoint*>(mObject->mPathNode);
    x = point->x;
    y = point->y;
    z = point->z;
}

bool GameObject::UsesWaitingPoint() const {
    return IsValid() && mObject->mMayUseWaitingPoints;
}

// Changes only the permission; a waiting point that already exists is neither created nor removed
// here.
void GameObject::SetUsesWaitingPoint(bool uses) {
    if (IsValid()) mObject->mMayUseWaitingPoints = uses;
}

bool GameObject::HasWaitingPoint() const {
    return IsValid() && mObject->mWaitingPoint;
}

// Also true when the point existed before, so the result means "has one now" and not "made a new
// one".
bool GameObject::CreateWaitingPoint() {
    return IsValid() && mObject->GetOrCreateWaitingPoint();
}

bool GameObject::SetWaitingPointRadii(float radius, float catchmentRadius) {
    if (!IsValid()) return false;
    // Creates the point if the object has none, so setting the radii needs no earlier call to
    // CreateWaitingPoint.
    EWaitingPoint* point = mObject->GetOrCreateWaitingPoint();
    if (!point) return false;
    point->SetRadius(radius);
    point->SetCatchmentRadius(catchmentRadius);
    return true;
}

bool GameObject::RemoveWaitingPoint() {
    return IsValid() && mObject->ReleaseWaitingPoint();
}

// ---- equipment, carrying, contamination ----

void GameObject::RemoveEquipmentAndHoses() {
    if (!IsValid()) return;
    EScene* scene = GetScene();
    // The hose is taken away through the scene, by its id, and for any kind of object; the
    // equipment step below applies to persons only.
    if (scene && mObject->mHose) scene->RemoveHose(mObject->mHose->GetID());
    if (EPerson* person = Actor::AsPerson(mObject)) person->RemoveEquipment();
}

// Needs both the mark and a name: an object marked as holding someone but without a name answers
// false.
bool GameObject::HasEnclosedPerson() const {
    return IsValid() && mObject->mHasEnclosedPerson && !mObject->mEnclosedPersonName.IsEmpty();
}

bool GameObject::IsCarrying() const {
    // An id of -1 means nobody is carried. Attached objects count as a load too, so true doesn't
    // prove that a person is being carried.
    return IsValid() && (mObject->mCarriedPersonId != -1 || !mObject->mAttachedIds.empty());
}

bool GameObject::WasAffected() const {
    return IsValid() && mObject->mHitByEffect != 0;
}

void GameObject::ContaminatePersonsInRadius(int kind, float radius) {
    EScene* scene = GetScene();
    // Only kinds 0, 1 and 2 are accepted; anything else ends the call with nobody touched.
    if (!IsValid() || !scene || kind < 0 || kind > 2) return;
    const VisVector_cl& p = mObject->mPosition;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsInSquare(p.x, p.y, p.z, radius, kActorPerson)) return;
    // The grid's list is shared: copy it before anything may search again.
    const std::vector<Actor*> found(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
    for (Actor* a : found) {
        EPerson* person = Actor::AsPerson(a);
        // The object itself may be among the persons found and must not contaminate itself.
        if (!person || person == mObject) continue;
        // The grid searched a square, and this test narrows it to a true distance. With radius 10,
        // a person 8 away in both x and y is about 11.3 away and is spared; one at exactly 10 is
        // included.
        if (person->mPosition.GetDistanceTo(p) <= radius)
            person->TryContaminate(kind, mObject->mContaminationTag);
    }
}

// The number is ignored; the call ends up in the version without parameters.
bool GameObject::Explode(int) {
    return Explode();
}
