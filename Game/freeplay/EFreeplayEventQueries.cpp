// The freeplay's answers to its events about their own runs: recent keys and the tally of
// the fire objects each event lit.

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/scene/scene.h"

namespace {

// Seconds of game time a fire tally is answered from before it is counted again.
constexpr float kEventQueriesTallyPeriod = 5.0f;

} // namespace

bool EFreeplay::IsEventKeyBlocked(const BLWString& key) const {
    for (const BLWString& recent : mRecentEvents)
        if (recent == key) return true;
    return false;
}

void EFreeplay::RecountFireGroups() {
    mFireGroups.clear();
    mFireTallyAge = 0.0f;
    mFireTallyStale = false;
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mFireObjects.First(); n; n = scene->mFireObjects.Next(n)) {
        const auto* fire = dynamic_cast<const EFireObject*>(n->GetValue());
        // Untagged fires (spread, or the map's own) belong to no event.
        if (!fire || fire->mIncidentTag < 0) continue;
        EFreeplayFireGroup& group = mFireGroups[fire->mIncidentTag];
        ++group.mObjects;
        if (fire->IsBurning())
            ++group.mBurning;
        else if (fire->mFuel > 0.0f)
            ++group.mPartlyBurnt;
    }
}

int32_t EFreeplay::GetBurningFireCount(int32_t eventNumber) {
    if (eventNumber < 0) return 0;
    if (mFireTallyStale || mFireTallyAge >= kEventQueriesTallyPeriod) RecountFireGroups();
    const auto it = mFireGroups.find(eventNumber);
    return it == mFireGroups.end() ? 0 : it->second.mBurning;
}

bool EFreeplay::AreFiresSaved(int32_t eventNumber) {
    if (eventNumber < 0) return false;
    if (mFireTallyStale || mFireTallyAge >= kEventQueriesTallyPeriod) RecountFireGroups();
    const auto it = mFireGroups.find(eventNumber);
    return it != mFireGroups.end() && it->second.mPartlyBurnt > 0;
}
