#include "Game/mission/ECampaignProgress.h"

int32_t ECampaignProgress::GetUnitUpgradeLevel(const BLWString& unitId) const {
    auto it = mUnitUpgrades.find(unitId);
    return it == mUnitUpgrades.end() ? 0 : it->second;
}

void ECampaignProgress::SetUnitUpgradeLevel(const BLWString& unitId, int32_t level) {
    auto [it, added] = mUnitUpgrades.emplace(unitId, level);
    if (!added && it->second < level) it->second = level;
}

ECampaignProgress* GetCampaignProgress() {
    static ECampaignProgress progress;
    return &progress;
}
