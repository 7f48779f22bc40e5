#pragma once
// The campaign's missions and what the player has achieved in them. For now only the
// upgrade levels of personnel units (kept in memory) and the answers of a campaign
// without records: every mission unplayed and no next mission.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <map>

class ECampaignProgress {
public:
    // The stored level of a personnel unit, 0 when none.
    int32_t GetUnitUpgradeLevel(const BLWString& unitId) const;
    // Stores the level when the unit has none yet or a lower one; a level never goes down.
    void SetUnitUpgradeLevel(const BLWString& unitId, int32_t level);
    // Without mission records every mission counts as unplayed.
    bool IsMissionUnplayed(int32_t /*index*/) const { return true; }
    // Without campaign records there is no next mission.
    int32_t GetNextMissionIndex() const { return -1; }
    void ClearUpgrades() { mUnitUpgrades.clear(); }

private:
    struct NoCase {
        bool operator()(const BLWString& a, const BLWString& b) const { return a.Compare(b.GetText()) < 0; }
    };
    std::map<BLWString, int32_t, NoCase> mUnitUpgrades;
};

// The program's campaign progress, made on first use.
ECampaignProgress* GetCampaignProgress();
