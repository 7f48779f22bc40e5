// The handle's trigger and area tests, engine and physics switches, prototype and
// model changes, particles, sounds, lights, child models, fire and water, and links.

#include "Game/facade/GameObject.h"
#include "Game/facade/GameObjectList.h"
#include "Game/facade/PathObject.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"

#include "Game/effects/EFireHose.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/terraintype.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "platform/engine/ventity.h"
#include "platform/os/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

// Answers questions about one game object and passes changes on to it through the handle's
// mObject. Methods test IsValid() before they touch mObject, and an invalid handle gives a neutral
// result such as false, 0, -1 or an empty handle instead of an error. Triggers, areas and paths
// are found by name in the scene's actor maps, and their own state is then read or brought up to
// date. Child models are described by records in the prototype's mChildren, while the object knows
// which are enabled, so child methods find the record first and then ask the object.
bool GameObjectEffectsNamed(Actor* actor, const char* name) {
    return actor && name && os::stricmp(actor->GetNarrowName().GetText(), name) == 0;
}

// The first actor of the map whose name equals the text without regard to case.
Actor* GameObjectEffectsFindNamed(const EScene::ActorMap& map, const char* name) {
    // A null name finds nothing and skips the walk; with duplicate names the map's order decides
    // which actor is returned.
    if (!name) return nullptr;
    for (auto* n = map.First(); n; n = map.Next(n))
        if (GameObjectEffectsNamed(n->GetValue(), name)) return n->GetValue();
    return nullptr;
}

// Compares pointers, not names or ids, so two actors with the same name stay distinct. The actor
// is not dereferenced.
bool GameObjectEffectsInside(const std::vector<Actor*>& inside, const Actor* actor) {
    return std::find(inside.begin(), inside.end(), actor) != inside.end();
}

// Tolerates a null child as well as a null name, so loops over mChildren can pass entries in
// without a test of their own.
bool GameObjectEffectsChildNamed(const EPrototypeChild* child, const char* name) {
    return child && name && os::stricmp(child->mName.ToNarrow().GetText(), name) == 0;
}

// Texts handed out by GetChildName: 16 slots, each kept until it comes round again.
const char* GameObjectEffectsKeepText(const BLString& text) {
    static std::array<std::string, 16> ring;
    static size_t next = 0;
    // Call 17 writes into the slot of call 1, so a returned pointer holds for the next 15 calls
    // and must be copied if kept longer. The counter may wrap round without upsetting the cycle,
    // because 16 divides the range of size_t.
    std::string& slot = ring[next++ % ring.size()];
    slot = text.GetText();
    return slot.c_str();
}

// Object, vehicle and person bits joined into one mask, shared by the two tests that re-evaluate a
// trigger, so both look for the same types of actor.
constexpr int kGameObjectEffectsTriggerMask = kActorObject | kActorVehicle | kActorPerson;

} // namespace

// ---- triggers and areas ----

bool GameObject::IsInTrigger(const EActorRef* trigger) {
    // The type test must come before the cast below: static_cast checks nothing at run time, and
    // an EActorRef may refer to an actor of another type.
    if (!IsValid() || !trigger || !trigger->IsValid() || trigger->mActor->GetType() != kActorTrigger)
        return false;
    auto* t = static_cast<ETrigger*>(trigger->mActor);
    // Evaluate runs before mInside is read, so the answer rests on the trigger's state now and not
    // on an earlier evaluation.
    t->Evaluate(kGameObjectEffectsTriggerMask);
    return GameObjectEffectsInside(t->mInside, mObject);
}

// Same test as IsInTrigger, but the trigger is found by name in the current scene. An unknown or
// null name gives false.
bool GameObject::IsInTriggerNamed(const char* name) {
    EScene* scene = GetScene();
    if (!IsValid() || !scene) return false;
    // The unchecked cast relies on mTriggers holding nothing but ETrigger actors.
    auto* t = static_cast<ETrigger*>(GameObjectEffectsFindNamed(scene->mTriggers, name));
    if (!t) return false;
    t->Evaluate(kGameObjectEffectsTriggerMask);
    return GameObjectEffectsInside(t->mInside, mObject);
}

// Unlike IsInTriggerNamed, this does not call Evaluate. It reads mInside as the last evaluation
// left it, so the two can disagree when the object has moved since then.
bool GameObject::IsInTriggerArea(const char* name) {
    EScene* scene = GetScene();
    if (!IsValid() || !scene) return false;
    auto* t = static_cast<ETrigger*>(GameObjectEffectsFindNamed(scene->mTriggers, name));
    return t && GameObjectEffectsInside(t->mInside, mObject);
}

bool GameObject::IsInVirtualObjectNamed(const char* name) {
    EScene* scene = GetScene();
    if (!IsValid() || !scene) return false;
    auto* area = static_cast<EVirtualObject*>(GameObjectEffectsFindNamed(scene->mVirtualObjects, name));
    if (!area) return false;
    // Refreshes with the object's own type as the mask, which is enough because this object is the
    // one looked up afterwards. Code that reads mInside later sees the result of this narrower
    // refresh.
    area->Refresh(mObject->GetType());
    return GameObjectEffectsInside(area->mInside, mObject);
}

// Measures from the object to the first node of the path as seen in the object's direction of
// travel. Gives false when the name is unknown or the chosen node set is empty.
bool GameObject::IsNearPathStart(const char* pathName, float distance) {
    EScene* scene = GetScene();
    if (!IsValid() || !scene || !pathName) return false;
    auto* path = static_cast<EPath*>(GameObjectEffectsFindNamed(scene->mPaths, pathName));
    if (!path) return false;
    const bool forward = mObject->mPathForward;
    // The path's own node set is used when object and path agree in direction. A forward object on
    // a kForward path takes GetNodeSet(), while a forward object on a kBackward path takes
    // GetOtherNodeSet(), as does an object on a path of neither type.
    const bool own =
        (forward && path->mPathType == EPath::kForward) || (!forward && path->mPathType == EPath::kBackward);
    EPolygon& set = own ? path->GetNodeSet() : path->GetOtherNodeSet();
    const EPolygonPoint* first = set.GetPoint(0);
    if (!first) return false;
    const VisVector_cl& p = mObject->mPosition;
    // Flat distance: height is ignored and the limit itself counts as near. With the object at
    // (103, 204) and the node at (100, 200) the result is 5, so a distance of 5 gives true.
    return std::hypot(p.x - first->x, p.y - first->y) <= distance;
}

bool GameObject::EnableTrigger() {
    // The qualified call picks the base class's test, since this method works on mActor and not on
    // mObject. The type test then guards the cast, and a handle to anything but a trigger returns
    // false unchanged.
    if (!EActorRef::IsValid() || mActor->GetType() != kActorTrigger) return false;
    static_cast<ETrigger*>(mActor)->mActive = true;
    return true;
}

bool GameObject::DisableTrigger() {
    // Same guards as EnableTrigger, so false means that no trigger was switched, not that it was
    // already off.
    if (!EActorRef::IsValid() || mActor->GetType() != kActorTrigger) return false;
    static_cast<ETrigger*>(mActor)->mActive = false;
    return true;
}

// ---- engine, physics ----

namespace {

// An object without an entity is skipped silently, so a setting made before the entity exists is
// not remembered here.
void GameObjectEffectsTrace(EGenericObject* object, int accuracy) {
    if (object && object->mEntity) object->mEntity->SetTraceAccuracy(accuracy);
}

// Applies the accuracy to each enabled child model of that name, not just to the first. The
// prototype supplies name and id, and the id leads to the object's own model in mChildModels.
void GameObjectEffectsChildTrace(EGenericObject* object, const char* name, int accuracy) {
    if (!object || !name || !object->mPrototype) return;
    for (const auto& child : object->mPrototype->mChildren) {
        // The name test comes first because it also rejects a null child, which the calls after it
        // then need not expect.
        if (!GameObjectEffectsChildNamed(child.get(), name) || !object->IsChildEnabled(child.get())) continue;
        auto it = object->mChildModels.find(child->mId);
        // An enabled child may still have no model entry, or an entry without an entity; both are
        // passed over.
        if (it != object->mChildModels.end() && it->second.mEntity)
            it->second.mEntity->SetTraceAccuracy(accuracy);
    }
}

} // namespace

// The accuracy levels 0, 1, 2 and 7 each have a method of their own, which differ in nothing but
// the number handed to the shared helper.
void GameObject::SetTraceAccuracy0() {
    if (IsValid()) GameObjectEffectsTrace(mObject, 0);
}
void GameObject::SetTraceAccuracy1() {
    if (IsValid()) GameObjectEffectsTrace(mObject, 1);
}
void GameObject::SetTraceAccuracy2() {
    if (IsValid()) GameObjectEffectsTrace(mObject, 2);
}
void GameObject::SetTraceAccuracy7() {
    if (IsValid()) GameObjectEffectsTrace(mObject, 7);
}
// The child versions follow the same pattern and do nothing when no enabled child has the name.
void GameObject::SetChildTraceAccuracy0(const char* name) {
    if (IsValid()) GameObjectEffectsChildTrace(mObject, name, 0);
}
void GameObject::SetChildTraceAccuracy1(const char* name) {
    if (IsValid()) GameObjectEffectsChildTrace(mObject, name, 1);
}
void GameObject::SetChildTraceAccuracy2(const char* name) {
    if (IsValid()) GameObjectEffectsChildTrace(mObject, name, 2);
}
void GameObject::SetChildTraceAccuracy7(const char* name) {
    if (IsValid()) GameObjectEffectsChildTrace(mObject, name, 7);
}

void GameObject::SetPhysicsDriven(bool driven) {
    if (IsValid()) mObject->SetPhysicsDriven(driven);
}

bool GameObject::IsPhysicsDriven() const {
    return IsValid() && mObject->mPhysicsDriven;
}

bool GameObject::IsPhysicsEnabled() const {
    return IsValid() && mObject->mPhysicsActive;
}

void GameObject::SetContactReporting(bool on) {
    if (IsValid()) mObject->SetContactReporting(on);
}

void GameObject::ApplyForce(int body, const VisVector_cl& force, const VisVector_cl& position) {
    if (!IsValid()) return;
    // Rebuilds both vectors with a fourth component of 1, so whatever w the caller's vectors carry
    // does not reach the object.
    mObject->ApplyForce(body, VisVector_cl(force.x, force.y, force.z, 1.0f),
                        VisVector_cl(position.x, position.y, position.z, 1.0f));
}

bool GameObject::IsInCameraView() const {
    return IsValid() && mObject->IsInCameraView();
}

// ---- prototype, model, particles, sounds, lights ----

void GameObject::SetPrototype(const char* fileName) {
    // The null test on the name is made here, so ChangePrototypeNarrow is not called with a null
    // text.
    if (IsValid() && fileName) mObject->ChangePrototypeNarrow(fileName);
}

void GameObject::ChangeModel(const char* fileName) {
    if (IsValid() && fileName) mObject->ChangeModel(fileName);
}

bool GameObject::HasContainmentVolume() const {
    return IsValid() && mObject->HasContainerVolume();
}

void GameObject::SetAnimationTime(float time, bool keepPaused) {
    if (IsValid()) mObject->SetAnimationTime(time, keepPaused);
}

void GameObject::StartParticleEffect() {
    if (IsValid()) mObject->StartParticleEffect(false);
}

void GameObject::StopParticleEffect() {
    if (IsValid()) mObject->StopParticleEffect();
}

void GameObject::StopParticleEmission() {
    if (IsValid()) mObject->StopParticleEmission();
}

void GameObject::ResumeParticleEffect() {
    if (IsValid()) mObject->ResumeParticleEmission();
}

bool GameObject::ScaleParticleBirthRate(float factor) {
    // The particle setters share this guard: they return false and change nothing unless the
    // object's prototype is a particle one. True means the value was handed on.
    if (!IsValid() || !mObject->IsParticlePrototype()) return false;
    mObject->SetParticleBirthRateScale(factor);
    return true;
}

bool GameObject::ScaleParticleSpeed(float factor) {
    if (!IsValid() || !mObject->IsParticlePrototype()) return false;
    mObject->SetParticleSpeedScale(factor);
    return true;
}

bool GameObject::ScaleParticleSize(float factor) {
    if (!IsValid() || !mObject->IsParticlePrototype()) return false;
    mObject->SetParticleSizeScale(factor);
    return true;
}

bool GameObject::SetParticleDirection(float x, float y, float z) {
    if (!IsValid() || !mObject->IsParticlePrototype()) return false;
    mObject->SetParticleDirection(VisVector_cl(x, y, z, 1.0f));
    return true;
}

bool GameObject::IsParticleEffectFinished() const {
    // False covers three cases: an invalid handle, an object that is not a particle effect, and an
    // effect still running. Waiting for true on a handle of the first two sorts may not end.
    return IsValid() && mObject->IsParticlePrototype() && mObject->IsParticleEffectFinished();
}

void GameObject::AttachSound(int handle) {
    if (IsValid()) mObject->AttachSound(handle);
}

void GameObject::DetachSound(int handle) {
    if (IsValid()) mObject->DetachSound(handle);
}

void GameObject::SetSpecialLights(bool on) {
    if (IsValid()) mObject->SetSpecialLights(on);
}

void GameObject::SetBlinkers(int state) {
    if (IsValid()) mObject->SetBlinkers(state);
}

void GameObject::SetBrakeLights(bool on) {
    if (IsValid()) mObject->SetBrakeLights(on);
}

void GameObject::SetLightEnabled(int id, bool on) {
    if (IsValid()) mObject->SetLightEnabled(id, on);
}

bool GameObject::StopAnimations() {
    if (!IsValid()) return false;
    mObject->StopAnimations();
    return true;
}

void GameObject::SetMissionMark(int mark) {
    if (IsValid()) mObject->mMissionFlag = mark;
}

void GameObject::SetTrafficLightsEnabled(int state) {
    if (IsValid()) mObject->SetTrafficLightsEnabled(state);
}

bool GameObject::IsCoupled() const {
    // Ids above 0 count as coupled, so both 0 and -1 mean no partner.
    return IsValid() && mObject->mAttachedToId > 0;
}

// Needs a vehicle of type code 18 whose kind object really is an EVehicleKindWaW; any other object
// gives false.
bool GameObject::IsWaterRunning() const {
    const EVehicle* vehicle = IsValid() ? Actor::AsVehicle(mObject) : nullptr;
    if (!vehicle || vehicle->GetVehicleType() != 18) return false;
    // The cast is checked, so a kind that does not match the type code, or a null kind, ends in
    // false.
    const auto* truck = dynamic_cast<const EVehicleKindWaW*>(vehicle->GetKind());
    return truck && truck->IsWaterOn();
}

bool GameObject::HasLoad() const {
    return GetLoadID() != -1;
}

// Gives the id of the load on the hook for a vehicle of type code 1, or -1 for no load, another
// type or an invalid handle. HasLoad rests on this -1.
int GameObject::GetLoadID() const {
    const EVehicle* vehicle = IsValid() ? Actor::AsVehicle(mObject) : nullptr;
    const auto* crane = vehicle && vehicle->GetVehicleType() == 1
                            ? dynamic_cast<const EVehicleKindBKF*>(vehicle->GetKind())
                            : nullptr;
    // Id 0 counts as a load, and any negative id is reported as -1, so callers can compare with
    // that one value.
    return crane && crane->mHookedLoadId >= 0 ? crane->mHookedLoadId : -1;
}

// Three outcomes: 1 for an invalid handle, the load's own mBurnState when a load is found, and 0
// when there is none. As states are single bits, 0 matches no mask.
int GameObject::GetLoadBurnState() const {
    if (!IsValid()) return 1;
    EScene* scene = GetScene();
    const int id = GetLoadID();
    // The id may name an actor that is gone or is not a generic object; the checked cast turns
    // both into the no-load result.
    auto* load = id != -1 && scene ? dynamic_cast<EGenericObject*>(scene->FindActor(id)) : nullptr;
    return load ? int(load->mBurnState) : 0;
}

bool GameObject::AreSpecialLightsOn() const {
    return IsValid() && mObject->AreSpecialLightsOn();
}

int GameObject::GetBlinkerState() const {
    return IsValid() ? mObject->AreBlinkersOn() : 0;
}

// ---- child models ----

VisVector_cl GameObject::GetChildPosition(int childId) {
    // The zero vector is also the answer for an invalid handle, so it cannot be told from a child
    // that sits at the origin.
    VisVector_cl out(0, 0, 0);
    if (IsValid()) mObject->GetChildPosition(out, childId);
    return out;
}

namespace {

// The caller must pass a non-null object. A missing prototype gives null, and so does an id that
// no child has.
const EPrototypeChild* GameObjectEffectsChildById(const EGenericObject* object, int childId) {
    if (!object->mPrototype) return nullptr;
    for (const auto& child : object->mPrototype->mChildren)
        if (child && child->mId == childId) return child.get();
    return nullptr;
}

// Stops at the first child of that name, so later children with the same name are out of reach for
// the methods built on it.
const EPrototypeChild* GameObjectEffectsChildByName(const EGenericObject* object, const char* name) {
    if (!object->mPrototype || !name) return nullptr;
    for (const auto& child : object->mPrototype->mChildren)
        if (GameObjectEffectsChildNamed(child.get(), name)) return child.get();
    return nullptr;
}

} // namespace

// Looks at all children of that name, where IsChildEnabledByName judges just the first. With two
// children "Lamp", the first disabled and the second enabled, this gives true and the other gives
// false.
bool GameObject::HasEnabledChildNamed(const char* name) const {
    if (!IsValid() || !name || !mObject->mPrototype) return false;
    for (const auto& child : mObject->mPrototype->mChildren)
        if (GameObjectEffectsChildNamed(child.get(), name) && mObject->IsChildEnabled(child.get()))
            return true;
    return false;
}

bool GameObject::IsChildEnabledByName(const char* name) const {
    if (!IsValid()) return false;
    const EPrototypeChild* child = GameObjectEffectsChildByName(mObject, name);
    return child && mObject->IsChildEnabled(child);
}

// An unknown id gives false, the same as a child that is disabled.
bool GameObject::IsChildEnabled(int childId) const {
    if (!IsValid()) return false;
    const EPrototypeChild* child = GameObjectEffectsChildById(mObject, childId);
    return child && mObject->IsChildEnabled(child);
}

// The text lives in the shared ring of slots, not in the child, so callers should copy it if they
// keep it. Null means an invalid handle or an unknown id.
const char* GameObject::GetChildName(int childId) const {
    if (!IsValid()) return nullptr;
    const EPrototypeChild* child = GameObjectEffectsChildById(mObject, childId);
    return child ? GameObjectEffectsKeepText(child->mName.ToNarrow()) : nullptr;
}

void GameObject::SetChildEnabledByName(const char* name, bool enabled) {
    if (!IsValid()) return;
    const EPrototypeChild* child = GameObjectEffectsChildByName(mObject, name);
    if (!child) return;
    mObject->SetChildEnabledByRecord(child, enabled);
    mObject->StopParticleEffect();
}

void GameObject::StopChildParticleEffect(const char* name) {
    if (!IsValid()) return;
    if (const EPrototypeChild* child = GameObjectEffectsChildByName(mObject, name))
        mObject->StopChildParticleEmission(child);
}

// ---- fire, water, contamination ----

bool GameObject::IsBurningInside() {
    return IsValid() && mObject->IsInsideFireBurning();
}

bool GameObject::IsBurningOutside() {
    return IsValid() && mObject->IsOutsideFireBurning();
}

bool GameObject::Explode() {
    return IsValid() && mObject->Explode();
}

void GameObject::ApplyBlast(const char* material) {
    EScene* scene = GetScene();
    if (!IsValid() || !scene || !material) return;
    // An unknown material name does nothing. The strength and reach of the push both come from the
    // material, not from the object.
    if (const EMaterial* m = scene->FindMaterial(material))
        mObject->PushSurroundings(m->mForce, m->mForceRadius);
}

bool GameObject::IsInWater() const {
    return IsValid() && mObject->mInWater;
}

void GameObject::SetInWater(bool inWater) {
    if (IsValid()) mObject->SetInWater(inWater);
}

void GameObject::SetContaminationSource(int kind, float radius) {
    // Passes the object's present tag back in, so a new kind and radius leave the tag as it was.
    if (IsValid()) mObject->SetContaminationSource(kind, radius, mObject->mContaminationTag);
}

void GameObject::ClearContaminationSource() {
    if (IsValid()) mObject->ClearContaminationSource();
}

// ---- links, hoses, speed ----

bool GameObject::IsPreparingAim() const {
    // The action is matched by its name as text, so this string has to change together with the
    // action's name.
    return IsCurrentAction("EActionPrepareAim");
}

bool GameObject::HasHoseConnected() const {
    return IsValid() && mObject->mHoseConnected > 0;
}

GameObject GameObject::GetHoseEndObject() const {
    if (!IsValid() || !mObject->mHose || !mObject->mHose->GetEndObject()) return GameObject();
    return GameObject(mObject->mHose->GetEndObject());
}

void GameObject::GetHoseCornerData(int corner, VisVector_cl& behind, VisVector_cl& ahead) const {
    if (!IsValid() || !mObject->mHose) return;
    // Works on copies so that the caller's vectors keep their values when GetCornerData reports
    // failure; both are replaced together or not at all.
    VisVector_cl b = behind, a = ahead;
    if (mObject->mHose->GetCornerData(corner, b, a)) behind = b, ahead = a;
}

int GameObject::GetHoseSegmentAt(float x, float y) const {
    if (!IsValid() || !mObject->mHose) return 0;
    return mObject->mHose->GetSegmentAt(x, y);
}

bool GameObject::HasAttachedObjects() const {
    return IsValid() && !mObject->mAttachedIds.empty();
}

GameObjectList GameObject::GetAttachedObjects() const {
    GameObjectList list;
    EScene* scene = GetScene();
    if (!IsValid() || !scene) return list;
    list.SetSize(int(mObject->mAttachedIds.size()));
    for (size_t i = 0; i < mObject->mAttachedIds.size(); ++i) {
        EGenericObject* attached = scene->FindObject(mObject->mAttachedIds[i]);
        // An id with no object still gets an empty handle, so entry i of the list matches entry i
        // of mAttachedIds. Callers must test each handle.
        list.Set(int(i), attached ? new GameObject(attached) : new GameObject());
    }
    return list;
}

bool GameObject::IsHeld() const {
    // Here -1 alone means no holder, so an id of 0 counts as held, unlike in IsCoupled and
    // IsLeadingObject.
    return IsValid() && mObject->mHolderId != -1;
}

bool GameObject::IsLeadingObject() const {
    return IsValid() && mObject->mLedObjectId > 0;
}

void GameObject::SetLedObject(Actor* object) {
    // A null actor passes -1, the value that ends the lead, since IsLeadingObject wants an id
    // above 0.
    if (IsValid()) mObject->SetLedObject(object ? object->mID : -1);
}

int GameObject::GetContainingHouseID() const {
    return IsValid() ? mObject->mContainingHouseId : -1;
}

float GameObject::GetSpeed() {
    return IsValid() ? mObject->GetSpeed() : 0.0f;
}

void GameObject::SetSpeed(float speed) {
    if (IsValid()) mObject->SetSpeed(speed);
}

void GameObject::SetPathSpeed(float speed, float step) {
    if (IsValid()) mObject->SetPathSpeed(speed, step);
}

PathObject GameObject::GetPath() const {
    if (!IsValid() || !mObject->mPath) return PathObject();
    return PathObject(EActorRef(mObject->mPath));
}

namespace {

// The prototype's terrain type for the object's burn state; null for none.
const ETerrainType* GameObjectEffectsTerrain(const EGenericObject* object) {
    const EPrototype* prototype = object->mPrototype;
    if (!prototype) return nullptr;
    // Each burn state has its own slot, so the terrain type can change as the object burns. Any
    // other state falls to null.
    switch (object->mBurnState) {
        case EGenericObject::kBurnNormal: return prototype->mTerrainTypes[0];
        case EGenericObject::kBurnHalf: return prototype->mTerrainTypes[1];
        case EGenericObject::kBurnFull: return prototype->mTerrainTypes[2];
        default: return nullptr;
    }
}

} // namespace

float GameObject::GetTerrainFactorFor(const GameObject* other) {
    if (!IsValid() || !other || !other->IsValid()) return 0.0f;
    const ETerrainType* type = GameObjectEffectsTerrain(mObject);
    // With no terrain type the factor is 1, which leaves a product unchanged, while an invalid
    // handle on either side gives 0.
    return type ? type->GetFactor(other->mObject->GetTerrainClass()) : 1.0f;
}

bool GameObject::IsBarricade() const {
    if (!IsValid()) return false;
    const ETerrainType* type = GameObjectEffectsTerrain(mObject);
    // The answer follows the burn state: an object can be a barricade while normal and stop being
    // one when half or fully burnt, if those slots hold other types.
    return type && type->GetName() == "Barricade";
}

VisVector_cl GameObject::LocalToWorld(const VisVector_cl& point) const {
    if (!IsValid() || !mObject->mEntity) return point;
    const VisBaseEntity_cl* e = mObject->mEntity;
    // Rotates first and then moves, so the point is taken relative to the entity's origin. For an
    // unrotated entity at (10, 5, 0), the point (1, 0, 0) becomes (11, 5, 0). Without an entity
    // the point comes back as given.
    VisVector_cl out = e->GetRotationMatrix() * point + e->GetPosition();
    out.w = 1.0f;
    return out;
}

bool GameObject::IsNearCommandPosition(float radius) {
    if (!IsValid()) return false;
    // The radius itself does not count as near here, in contrast to IsNearPathStart.
    return mObject->mPosition.GetDistanceTo(Game::GetCommandPosition()) < radius;
}
