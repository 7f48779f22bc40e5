// The freeplay's answers to its events about their own runs: recent keys and the fire
// objects an event lit.

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/scene/scene.h"

bool EFreeplay::IsEventKeyBlocked(const BLWString& key) const {
    for (const BLWString& recent : mRecentEvents)
        if (recent == key) return true;
    return false;
}

int32_t EFreeplay::GetBurningFireCount(int32_t eventNumber) const {
    EScene* scene = GetScene();
    if (!scene || eventNumber < 0) return 0;
    int32_t count = 0;
    for (auto* n = scene->mFireObjects.First(); n; n = scene->mFireObjects.Next(n)) {
        const auto* fire = dynamic_cast<const EFireObject*>(n->GetValue());
        if (fire && fire->mIncidentTag == eventNumber && fire->IsBurning()) ++count;
    }
    return count;
}

bool EFreeplay::AreFiresSaved(int32_t eventNumber) const {
    EScene* scene = GetScene();
    if (!scene || eventNumber < 0) return false;
    for (auto* n = scene->mFireObjects.First(); n; n = scene->mFireObjects.Next(n)) {
        const auto* fire = dynamic_cast<const EFireObject*>(n->GetValue());
        if (fire && fire->mIncidentTag == eventNumber && !fire->IsBurning() && fire->mFuel > 0.0f)
            return true;
    }
    return false;
}
