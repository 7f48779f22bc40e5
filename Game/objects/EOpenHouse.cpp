#include "Game/objects/EOpenHouse.h"

#include "Game/scene/scene.h"

void EOpenHouse::EvictAll() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (auto* person = dynamic_cast<EGenericObject*>(n->GetValue()))
            if (person->mContainingHouseId == mID) person->mContainingHouseId = -1;
}
