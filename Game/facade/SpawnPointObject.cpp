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

SpawnPointObject::SpawnPointObject(Actor* actor)
    : EActorRef(actor), mSpawnPoint(static_cast<ESpawnPoint*>(actor)) {}

SpawnPointObject::SpawnPointObject(const EActorRef& other) : EActorRef(other) {
    mSpawnPoint = EActorRef::IsValid() ? SpawnPointObjectAsPoint(other.mActor) : nullptr;
}

bool SpawnPointObject::IsValid() const {
    return EActorRef::IsValid() && mSpawnPoint;
}

VisVector_cl& SpawnPointObject::GetPosition(VisVector_cl& out) {
    out = IsValid() ? mSpawnPoint->mPosition : VisVector_cl(0, 0, 0);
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
    if (IsValid()) mSpawnPoint->SetActive(active, true);
}

GameObject SpawnPointObject::Spawn(const char* name) {
    if (!IsValid() || mSpawnPoint->mSpawnObjects.empty()) return GameObject();
    const auto& entries = mSpawnPoint->mSpawnObjects;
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
