// The handle's geometry queries, neighbour searches, flags, selection, animations,
// commands and lights.

#include "Game/facade/GameObject.h"
#include "Game/facade/GameObjectList.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"

#include <cmath>
#include <vector>

// Lets callers question and steer one scene object through a handle, and the handle's methods test
// IsValid before they touch mObject. An invalid handle never fails loudly: it gives a neutral
// result such as false, an empty list or a very large distance, or does nothing. Neighbour
// searches run in two stages: the scene grid's hits are filtered into a vector, which is then
// either wrapped in new handles as a list or reduced to the nearest one. Most other methods
// forward to the object, but ClearFlags and DisableAllCommands write its fields directly and so
// must announce the change themselves.
GameObject* GameObjectListTraits::Make(Actor* actor) {
    return new GameObject(EActorRef(actor));
}

namespace {

// Stands for "no distance": it is returned when there is nothing to measure, so a test such as
// "closer than 50" fails for an invalid handle. Negated, it switches off the lower limit in
// GetNearestObject.
constexpr float kGameObjectFar = 1e30f;

// The game objects the scene grid collects around the object (itself left out), in the
// order collected; with a name only those of that name.
std::vector<EGenericObject*> GameObjectQueriesCollect(EGenericObject* object, float radius, uint32_t mask,
                                                      const char* name) {
    // The hits are copied into a vector of their own because the grid keeps a single result list,
    // which another search may replace.
    std::vector<EGenericObject*> found;
    EScene* scene = GetScene();
    if (!scene) return found;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsNearActor(object, radius, mask)) return found;
    for (int i = 0; i < grid.GetResultCount(); ++i) {
        Actor* a = grid.GetResult(i);
        // The type test has to come before the static_cast below, which checks nothing at run
        // time.
        if (!a || a == object || !IsGameObjectType(a->GetType())) continue;
        // Names are compared without regard to case; a null name switches the filter off, while an
        // empty one does not.
        if (name && os::stricmp(a->GetNarrowName().GetText(), name) != 0) continue;
        found.push_back(static_cast<EGenericObject*>(a));
    }
    return found;
}

GameObjectList GameObjectQueriesToList(const std::vector<EGenericObject*>& objects) {
    GameObjectList list;
    // The list is sized first because Set fills it by index; the order of the vector is kept.
    list.SetSize(int(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i) list.Set(int(i), new GameObject(objects[i]));
    return list;
}

GameObject GameObjectQueriesNearest(EGenericObject* object, float radius, float minDistance, uint32_t mask) {
    EGenericObject* best = nullptr;
    float bestDistance = kGameObjectFar;
    for (EGenericObject* o : GameObjectQueriesCollect(object, radius, mask, nullptr)) {
        const float d = object->GetDistanceTo(o);
        // Both comparisons are strict. With minDistance 3 and neighbours at 3, 5 and 5, the first
        // is rejected and the earlier collected of the other two wins.
        if (d > minDistance && d < bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    return best ? GameObject(best) : GameObject();
}

} // namespace

bool GameObject::IsInsideMapBounds() const {
    return IsValid() && mObject->IsInsideMapBounds();
}

// The outputs stay untouched for an invalid handle or a corner outside 0 to 7, so the caller must
// give them a value beforehand.
void GameObject::GetBoxCorner(int corner, float& x, float& y, float& z) const {
    if (!IsValid() || corner < 0 || corner > 7) return;
    const VisVector_cl p = mObject->GetBoxCorner(corner);
    x = p.x, y = p.y, z = p.z;
}

void GameObject::DrawBoxCorners(int red, int green, int blue) {
    if (!IsValid()) return;
    // Packs an opaque colour with alpha in the top byte: 255, 128, 0 becomes 0xFFFF8000. Only the
    // low eight bits of each channel count, so 256 wraps to 0 and is not clamped.
    mObject->DrawBoxCorners(0xFF000000u | (uint32_t(red & 0xFF) << 16) | (uint32_t(green & 0xFF) << 8) |
                            uint32_t(blue & 0xFF));
}

float GameObject::GetDistance3D(const GameObject* other) {
    if (!IsValid() || !other || !other->IsValid()) return kGameObjectFar;
    return mObject->mPosition.GetDistanceTo(other->mObject->mPosition);
}

float GameObject::GetDistance2D(const GameObject* other) {
    if (!IsValid() || !other || !other->IsValid()) return kGameObjectFar;
    const VisVector_cl& a = mObject->mPosition;
    const VisVector_cl& b = other->mObject->mPosition;
    // Height is left out: points 3 apart in x, 4 in y and 100 in z are 5 apart here.
    return std::hypot(a.x - b.x, a.y - b.y);
}

float GameObject::GetDistanceToPoint(float x, float y, float z) {
    if (!IsValid()) return kGameObjectFar;
    return mObject->mPosition.GetDistanceTo(VisVector_cl(x, y, z));
}

// An invalid handle reports the position as blocked, so a caller looking for room doesn't take it
// as free. The test uses the object's present rotation, not one it might have on arrival.
bool GameObject::IsPositionBlocked(const VisVector_cl& position) {
    if (!IsValid()) return true;
    return mObject->HasCollisionAt(VisVector_cl(position.x, position.y, position.z, 1.0f),
                                   mObject->mRotation);
}

float GameObject::GetSpeedFactorAt(const VisVector_cl& position) {
    return IsValid() ? mObject->GetSpeedFactor(position) : 0.0f;
}

GameObjectList GameObject::GetObjectsNear(float radius, uint32_t typeMask) {
    if (!IsValid()) return GameObjectList();
    return GameObjectQueriesToList(GameObjectQueriesCollect(mObject, radius, typeMask, nullptr));
}

GameObjectList GameObject::GetObjectsNearNamed(float radius, const char* name, uint32_t typeMask) {
    if (!IsValid()) return GameObjectList();
    return GameObjectQueriesToList(GameObjectQueriesCollect(mObject, radius, typeMask, name));
}

GameObject GameObject::GetNearestObject(float radius, uint32_t typeMask) {
    if (!IsValid()) return GameObject();
    // The huge negative minimum lets a neighbour at distance 0 pass the strict comparison; a
    // minimum of 0 would reject it.
    return GameObjectQueriesNearest(mObject, radius, -kGameObjectFar, typeMask);
}

GameObject GameObject::GetNearestObjectBeyond(float radius, float minDistance, uint32_t typeMask) {
    if (!IsValid()) return GameObject();
    return GameObjectQueriesNearest(mObject, radius, minDistance, typeMask);
}

// Returns the origin when the handle, the name, the prototype or the child is missing, so a caller
// can't tell that from a child that really lies there.
VisVector_cl GameObject::GetChildPositionByName(const char* name) {
    VisVector_cl out(0, 0, 0);
    if (!IsValid() || !name || !mObject->mPrototype) return out;
    const EPrototypeChild* match = nullptr;
    // The loop doesn't stop at a hit, so among children of the same name the last one is used.
    // Empty slots are skipped.
    for (const auto& child : mObject->mPrototype->mChildren)
        if (child && os::stricmp(child->mName.ToNarrow().GetText(), name) == 0) match = child.get();
    if (match) mObject->GetChildPosition(out, match->mId);
    return out;
}

// ---- visibility, flags, selection ----

void GameObject::Show() {
    if (IsValid()) mObject->Show();
}

void GameObject::Hide() {
    if (IsValid()) mObject->Hide();
}

uint32_t GameObject::GetFlags() const {
    return IsValid() ? mObject->mObjectFlags : 0;
}

// True when at least one bit of the mask is set: flags 0x10 match mask 0x30. A mask of 0 never
// matches.
bool GameObject::HasFlags(uint32_t mask) const {
    return IsValid() && (mObject->mObjectFlags & mask) != 0;
}

void GameObject::SetFlags(uint32_t bits) {
    if (IsValid()) mObject->SetFlags(bits);
}

void GameObject::AddFlags(uint32_t bits) {
    if (IsValid()) mObject->AddFlags(bits);
}

void GameObject::RemoveFlags(uint32_t bits) {
    if (IsValid()) mObject->RemoveFlags(bits);
}

void GameObject::ToggleFlags(uint32_t bits) {
    if (IsValid()) mObject->ToggleFlags(bits);
}

void GameObject::ClearFlags() {
    if (!IsValid()) return;
    // The old value must be saved before the field is cleared, because OnFlagsChanged takes the
    // new flags first and the previous ones second. The call is made even when the flags were
    // already 0.
    const uint32_t old = mObject->mObjectFlags;
    mObject->mObjectFlags = 0;
    mObject->OnFlagsChanged(0, old);
}

bool GameObject::IsSelected() const {
    return IsValid() && mObject->IsSelected();
}

// The result tells whether the object was selected before the call, not whether selecting worked:
// a newly selected object gives false. Deselect follows the same rule.
bool GameObject::Select() {
    if (!IsValid()) return false;
    if (mObject->IsSelected()) return true;
    if (EScene* scene = GetScene()) scene->Select(mObject, false);
    return false;
}

bool GameObject::Deselect() {
    if (!IsValid() || !mObject->IsSelected()) return false;
    // The scene is told first, then the object itself; the second call also runs when there is no
    // scene.
    if (EScene* scene = GetScene()) scene->Deselect(mObject);
    mObject->Deselect();
    return true;
}

bool GameObject::IsControllable() const {
    return IsValid() && mObject->IsControllable();
}

// ---- animations and commands ----

void GameObject::PlayAnimation(const char* name) {
    // The request is logged before the checks, so calls on an invalid handle or without a name
    // show up in the log too.
    ConPrintAndLog("set animation %s", name ? name : "");
    if (!IsValid() || !name) return;
    mObject->PlayAnimation(BLString(name), true, false, false);
}

bool GameObject::HasAnimation(const char* name) const {
    return IsValid() && name && mObject->HasAnimation(name);
}

// An invalid handle counts as finished, so code that waits for the end of an animation isn't held
// up by an object that is gone.
bool GameObject::IsAnimationFinished() {
    return IsValid() ? mObject->IsAnimationFinished() : true;
}

bool GameObject::IsPlayingAnimation(const char* name) const {
    if (!IsValid() || !name || !mObject->mCurrentAnimation) return false;
    return os::stricmp(mObject->mCurrentAnimation->mName.GetText(), name) == 0;
}

// True means only that the command was passed on to a valid object; what the object made of the
// name is not reported.
bool GameObject::AssignCommand(const char* name) {
    if (!IsValid() || !name) return false;
    mObject->AssignCommand(name, true);
    return true;
}

void GameObject::RemoveCommand(const char* name) {
    if (IsValid() && name) mObject->RemoveCommand(name);
}

bool GameObject::HasCommand(const char* name) const {
    return IsValid() && name && mObject->HasCommand(name);
}

bool GameObject::IsCommandEnabled(const char* name) const {
    return IsValid() && name && mObject->IsCommandEnabled(name);
}

void GameObject::SetCommandEnabled(const char* name, bool enabled) {
    if (IsValid() && name) mObject->SetCommandEnabled(name, enabled);
}

void GameObject::SetCommandsEnabled(bool enabled) {
    if (IsValid()) mObject->SetCommandsEnabled(enabled);
}

void GameObject::DisableAllCommands() {
    if (!IsValid()) return;
    // A key can hold several entries, so both levels are walked. The entries stay in place and can
    // be enabled again.
    for (auto& [key, entries] : mObject->mCommands)
        for (EGenericObject::CommandEntry& entry : entries) entry.mEnabled = false;
    // The entries were changed directly, without going through the object's own methods, so the
    // change has to be marked by hand.
    mObject->mCommandsChanged = true;
}

// ---- lights ----

void GameObject::SetBlueLights(bool on) {
    if (IsValid()) mObject->SetBlueLights(on);
}

void GameObject::SetHeadlights(bool on) {
    if (IsValid()) mObject->SetHeadlights(on);
}

bool GameObject::AreBlueLightsOn() const {
    return IsValid() && mObject->AreBlueLightsOn();
}

bool GameObject::AreBrakeLightsOn() const {
    return IsValid() && mObject->AreBrakeLightsOn();
}
