#include "Game/objects/EOpenHouse.h"

#include "Game/scene/scene.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"

void EOpenHouse::EvictAll() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (auto* person = dynamic_cast<EGenericObject*>(n->GetValue()))
            if (person->mContainingHouseId == mID) person->mContainingHouseId = -1;
}

void EOpenHouse::Open(bool withEntranceDoor) {
    if (mShownOpen) return;
    mShownOpen = true;
    (void)withEntranceDoor; // the entrance door opens with the door animations
}

void EOpenHouse::Close() {
    mShownOpen = false;
}

EOpenHouse* FindOpenHouseAt(const VisVector_cl& point, bool wide) {
    EScene* scene = GetScene();
    if (!scene || scene->mOpenHouses.GetCount() == 0) return nullptr;
    const float up = wide ? 500.0f : 50.0f, down = wide ? 500.0f : 100.0f;
    VisCollisionToolkit_cl toolkit;
    toolkit.TraceLine(VisVector_cl(point.x, point.y, point.z + up),
                      VisVector_cl(point.x, point.y, point.z - down), 0xFFFFFFFFu, 0u);
    // Every hit, nearest first: the first open house's model wins.
    for (const VisTraceLineInfo_t& hit : toolkit.GetTraceInfoTable()) {
        if (!hit.detected || !hit.colliderEntity) continue;
        if (auto* house = dynamic_cast<EOpenHouse*>(scene->FindObjectByEntity(hit.colliderEntity)))
            return house;
    }
    return nullptr;
}
