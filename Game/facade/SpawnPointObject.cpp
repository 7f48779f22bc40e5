#include "Game/facade/SpawnPointObject.h"

#include "Game/facade/GameObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/shapes/spawnpoint.h"
#include "platform/os/random.h"

namespace {
ESpawnPoint* SpawnPointObjectAsPoint(Actor* actor) {
    return actor && actor->GetType() == kActorSpawnPoint ? static_cast<ESpawnPoint*>(actor) : nullptr;
}
} // namespace

// No type test here: the pointer is only marked as set (reinterpret_cast, so that it is
// never used as a spawn point unless the actor is one).
SpawnPointObject::SpawnPointObject(Actor* actor)
    : EActorRef(actor), mSpawnPoint(reinterpret_cast<ESpawnPoint*>(actor)) {}

SpawnPointObject::SpawnPointObject(const EActorRef& other) : EActorRef(other) {
    mSpawnPoint = EActorRef::IsValid() ? SpawnPointObjectAsPoint(other.mActor) : nullptr;
}

bool SpawnPointObject::IsValid() const {
    return EActorRef::IsValid() && mSpawnPoint;
}

namespace {
// Validity has no type test, so a handle made from another kind's pointer is valid; its
// operations still read the pointer only when it really is a spawn point.
ESpawnPoint* SpawnPointObjectUsable(const SpawnPointObject& handle) {
    return handle.IsValid() ? SpawnPointObjectAsPoint(handle.mActor) : nullptr;
}
} // namespace

VisVector_cl& SpawnPointObject::GetPosition(VisVector_cl& out) {
    ESpawnPoint* point = SpawnPointObjectUsable(*this);
    out = point ? point->mPosition : VisVector_cl(0, 0, 0);
    return out;
}

void SpawnPointObject::GetPositionXYZ(float& x, float& y, float& z) {
    VisVector_cl p;
    GetPosition(p);
    x = p.x, y = p.y, z = p.z;
}

void SpawnPointObject::AttachSpawnPoint(Actor* actor) {
    mSpawnPoint = SpawnPointObjectAsPoint(actor);
}

void SpawnPointObject::SetActive(bool active) {
    if (ESpawnPoint* point = SpawnPointObjectUsable(*this)) point->SetActive(active, true);
}

GameObject SpawnPointObject::Spawn(const char* name) {
    ESpawnPoint* point = SpawnPointObjectUsable(*this);
    if (!point || point->mSpawnObjects.empty()) return GameObject();
    const auto& entries = point->mSpawnObjects;
    size_t taken = 0;
    if (entries.size() > 1) {
        float total = 0.0f;
        for (const auto& e : entries) total += e.second;
        float r = float(os::rand()) / 32767.0f * total;
        // The last entry takes what float inaccuracy leaves over.
        while (taken + 1 < entries.size() && entries[taken].second < r) {
            r -= entries[taken].second;
            ++taken;
        }
    }
    EScene* scene = GetScene();
    if (!scene || !entries[taken].first) return GameObject();
    Actor* made = scene->AddObjectFromPrototype(entries[taken].first, -1);
    auto* object = made && IsGameObjectType(made->GetType()) ? static_cast<EGenericObject*>(made) : nullptr;
    if (!object) return GameObject();
    object->SetName(BLString(name ? name : "").ToWide());
    return GameObject(object);
}
