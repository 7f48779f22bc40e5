// The scene's look-ups of game objects by identifier and by engine entity, its switches
// and counts of objects by identifier and prototype, and the static mark that keeps a
// settled object out of the update list. They read the objects' own members, so they
// stand with the objects rather than with the scene that files them.

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "platform/engine/ventity.h"

EGenericObject* EScene::FindObject(int32_t id) const {
    return mObjectIndex.Find(id);
}

Actor* EScene::FindObjectActor(int32_t id) const {
    return mObjectIndex.Find(id);
}

EGameObjectBase* EScene::FindGameObject(int32_t id) const {
    return mObjectIndex.Find(id);
}

void EScene::RemoveGameObject(EGenericObject* object) {
    RemoveActor(object);
}

void EScene::ApplyStaticMark(Actor* actor) {
    auto* object = dynamic_cast<EGenericObject*>(actor);
    if (!object) return;
    object->UpdateStaticMark();
    if (object->IsStatic()) mUpdateList.Remove(actor);
}

void EScene::ShowObjectsById(const std::vector<int32_t>& ids, bool show, bool clearHidden) {
    for (int32_t id : ids) {
        Actor* object = Lookup(mGameObjects, id);
        if (!object) continue;
        if (show) {
            object->Show();
            if (clearHidden)
                if (auto* generic = dynamic_cast<EGenericObject*>(object)) generic->mObjectFlags &= ~0x2000u;
        } else {
            object->Hide();
        }
    }
}

void EScene::SetParticleEffectsById(const std::vector<int32_t>& ids, bool start) {
    for (int32_t id : ids) {
        auto* object = dynamic_cast<EGenericObject*>(Lookup(mGameObjects, id));
        if (!object) continue;
        if (start) {
            object->Show();
            object->StartParticleEffect(false);
        } else {
            object->StopParticleEffect();
            object->Hide();
        }
    }
}

int EScene::CountObjectsOfPrototype(const BLWString& prototypeFile) const {
    int count = 0;
    for (auto* n = mGameObjects.First(); n; n = mGameObjects.Next(n))
        if (auto* object = dynamic_cast<EGenericObject*>(n->GetValue()))
            if (object->mPrototype && object->mPrototype->GetFilePath() == prototypeFile) ++count;
    return count;
}

EGenericObject* EScene::FindObjectByEntity(const VisBaseEntity_cl* entity) const {
    if (!entity) return nullptr;
    // Game objects record themselves (as actors) with their type bit; other owners,
    // such as a prototype's preview entity, record another type.
    if (entity->GetUserData() && IsGameObjectType(entity->GetUserType()))
        return dynamic_cast<EGenericObject*>(static_cast<Actor*>(entity->GetUserData()));
    for (auto* n = mGameObjects.First(); n; n = mGameObjects.Next(n))
        if (auto* object = dynamic_cast<EGenericObject*>(n->GetValue()); object && object->mEntity == entity)
            return object;
    return nullptr;
}
