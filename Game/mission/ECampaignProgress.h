#pragma once
// The campaign's missions and what the player has achieved in them. For now the upgrade
// levels of personnel units, the mission entries as the campaign file's reader hands them
// over and each mission's efficiency and medal, all kept in memory; every mission counts
// as unplayed for the launch and there is no next mission.

#include "Game/mission/ProtectedValue.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// One mission of the campaign file.
struct ECampaignMission {
    BLWString name; // text id
    int32_t index = 0;
    int32_t order = 0; // position in the campaign
    bool final = false;
    bool specialMission = false;
    bool specialMission2013 = false;
    bool specialMission2014 = false;
    bool tutorial = false;
};

class ECampaignProgress {
public:
    // The stored level of a personnel unit, 0 when none.
    int32_t GetUnitUpgradeLevel(const BLWString& unitId) const;
    // Stores the level when the unit has none yet or a lower one; a level never goes down.
    void SetUnitUpgradeLevel(const BLWString& unitId, int32_t level);
    // Without mission records every mission counts as unplayed.
    bool IsMissionUnplayed(int32_t /*index*/) const { return true; }
    // The index of the mission the campaign plays next; -1 (none) until the campaign's
    // records choose one. The campaign launch and tests set it.
    int32_t GetNextMissionIndex() const { return mNextMissionIndex; }
    void SetNextMissionIndex(int32_t index) { mNextMissionIndex = index; }
    void ClearUpgrades() { mUnitUpgrades.clear(); }

    // The entries in file order; they stay where they are until cleared.
    void AddMission(const ECampaignMission& mission);
    void ClearMissions();
    int GetMissionCount() const { return int(mMissions.size()); }
    // The first entry with that index or order; null when none.
    const ECampaignMission* FindMission(int32_t index) const;
    const ECampaignMission* FindMissionByOrder(int32_t order) const;
    // Order + 1 of the first entry marked final; 0 when none.
    int32_t GetMainMissionCount() const;
    int32_t GetSpecialMissionCount() const;
    int32_t GetSpecialMission2013Count() const;
    int32_t GetSpecialMission2014Count() const;
    // The smallest order among the marked entries; 999999 when none.
    int32_t GetFirstSpecialMissionOrder() const;
    int32_t GetFirstSpecialMission2013Order() const;
    int32_t GetFirstSpecialMission2014Order() const;

    // Percent; below 0 while the mission was never finished.
    float GetEfficiency(int32_t index) const;
    // 1 gold, 2 silver, 3 bronze, anything else none.
    int32_t GetMedal(int32_t index) const;
    void SetMissionResult(int32_t index, float efficiency, int32_t medal);
    void ClearResults() { mResults.clear(); }

    // --- What the campaign menus start and remember ---------------------------------
    bool IsTutorialDone() const { return mTutorialDone; }
    void SetTutorialDone(bool on) { mTutorialDone = on; }
    bool IsGildraStarted() const { return mGildraStarted; }
    void SetGildraStarted(bool on) { mGildraStarted = on; }
    // The tutorial was played, or a mission outside the first special series has a result, or a
    // medal was won.
    bool HasProgress() const;
    // Forgets the results of the chosen kinds (normal: entries of none of the three
    // special kinds), the unit upgrades and the tutorial mark; nothing is saved.
    void ResetProgress(bool special2014, bool special2013, bool gildra, bool normal);
    // The mission index of the first entry marked tutorial; -1 when none.
    int32_t GetTutorialMissionIndex() const;
    // The progress file is not written yet: each call is counted.
    void SaveProgress() { ++mSaves; }
    int GetSaveCount() const { return mSaves; }
    // Starts the campaign mission with that index; false and nothing started for one
    // without entry. The mission's start comes with the campaign's launch: until then
    // each accepted launch is kept in order.
    bool LaunchMission(int32_t index, int32_t flag);
    struct Launch {
        int32_t index, flag;
    };
    const std::vector<Launch>& GetLaunches() const { return mLaunches; }
    void ClearLaunches() { mLaunches.clear(); }

    // --- The ranking total and "save:score.sav" (RankingTotal.cpp) ----------------------
    // True when the file is absent (nothing changes) or accepted; false when it is not
    // this machine's or was changed (the total stays).
    bool LoadScore();
    // Key word, total ^ key, ((key + word 2) mod 2^32) ^ check constant; false when the
    // file cannot be written.
    bool SaveScore() const;
    void SetRankingTotal(uint32_t total);
    uint32_t GetRankingTotal() const { return mRankingTotal.Get(); }
    // The rank title and its stars (0-3) of the total; always true.
    bool GetRankTitle(BLWString& title, int32_t& stars) const;
    static constexpr uint32_t kScoreCheckConstant = 0x9E3779B9u;
    // The word that binds the score file to this machine; tests may fix it (0: the machine's).
    static uint32_t GetMachineKey();
    static void SetMachineKeyForTest(uint32_t key);

private:
    ProtectedValue mRankingTotal;
    template <typename Marked>
    int32_t FirstOrder(Marked marked) const;
    struct Result {
        float efficiency = -1.0f;
        int32_t medal = 0;
    };

    std::vector<std::unique_ptr<ECampaignMission>> mMissions;
    std::map<int32_t, Result> mResults;
    struct NoCase {
        bool operator()(const BLWString& a, const BLWString& b) const { return a.Compare(b.GetText()) < 0; }
    };
    std::map<BLWString, int32_t, NoCase> mUnitUpgrades;
    bool mTutorialDone = false;
    bool mGildraStarted = false;
    int mSaves = 0;
    std::vector<Launch> mLaunches;
    int32_t mNextMissionIndex = -1;
};

// The program's campaign progress, made on first use.
ECampaignProgress* GetCampaignProgress();
