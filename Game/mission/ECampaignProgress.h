#pragma once
// The campaign's missions and what the player has achieved in them: the mission list of
// the campaign file, each mission's score, efficiency, medal and quest, the medals owned,
// the personnel units' upgrade levels and the ranking total, kept in the player's files.

#include "Game/mission/EHighscoreTable.h"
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
    BLWString map;
    BLWString script;
    BLWString video;
    int32_t budget = 999999;
    bool transEvac = false;
    int32_t transEvacBudget = 10000;
    // The mission keeps campaign progress.
    bool hasCampaign = false;
};

class ECampaignProgress {
public:
    // The stored level of a personnel unit, 0 when none.
    int32_t GetUnitUpgradeLevel(const BLWString& unitId) const;
    // Stores the level when the unit has none yet or a lower one; a level never goes down.
    void SetUnitUpgradeLevel(const BLWString& unitId, int32_t level);
    // The mission has no score yet (also every index the campaign does not know).
    bool IsMissionUnplayed(int32_t index) const { return GetScore(index) < 0; }
    // The mission the player has to play next: the one after the highest-ordered main
    // mission with a score, the first (order 0) while none has one, 999999 once the main
    // campaign is through; -1 without a mission of order 0. A value set with
    // SetNextMissionIndex answers instead (-2 takes it back).
    int32_t GetNextMissionIndex() const;
    void SetNextMissionIndex(int32_t index) { mNextMissionIndex = index; }
    // The mission after the running one; -1 when there is none.
    int32_t GetFollowingMissionIndex() const;
    void ClearUpgrades() { mUnitUpgrades.clear(); }

    // The entries in file order; they stay where they are until cleared.
    void AddMission(const ECampaignMission& mission);
    void ClearMissions();
    int GetMissionCount() const { return int(mMissions.size()); }
    // The first entry with that index or order; null when none.
    const ECampaignMission* FindMission(int32_t index) const;
    const ECampaignMission* FindMissionByOrder(int32_t order) const;
    // The entry of that order among one group's: the first edition's extra missions
    // (special), a pack's (in2013, in2014) or the main campaign's (none of the three). The
    // groups count their orders apart, so one order may stand in two groups.
    enum class Group { kMain, kSpecial, k2013, k2014 };
    const ECampaignMission* FindMissionByOrder(int32_t order, Group group) const;
    // The rows of one set of extra missions (the first edition's, the 2013 or the 2014
    // pack's), by their order; a set whose orders leave a gap still has every row.
    std::vector<const ECampaignMission*> GetSpecialMissionsInOrder(bool in2013, bool in2014) const;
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
    // --- The campaign file and the progress file (ECampaignProgressFiles.cpp) ---------
    // Reads "mod:/Specs/campaign2014.xml", makes the progress slots (largest index + 1),
    // then reads the progress and the score file. False (and the old list kept) when the
    // file cannot be read or has no root.
    bool LoadCampaign();
    // "save:campaignprogress.xml" ("save:<q4_mod>/campaignprogress.xml" while a
    // modification is active); false when unreadable, the progress then empty.
    bool LoadProgress();
    // Writes "save:campaignprogress.xml" (whatever the modification) and the score file;
    // each call is counted.
    void SaveProgress();
    int GetSaveCount() const { return mSaves; }
    // Every score and efficiency 100, every quest solved, all medal flags, tutorial done.
    void UnlockAll();
    // The current mission's score and efficiency become the larger of old and new, its
    // medal the new one; nothing while no mission is current.
    void RecordScore(int32_t score);
    void RecordEfficiency(float efficiency);
    void SetMedal(int32_t medal);
    int32_t GetScore(int32_t index) const;
    void SetMedalFlag(int32_t medal);
    bool GetMedalFlag(int32_t medal) const { return medal >= 0 && medal < 4 && mMedalFlags[medal]; }
    // Marks the quest of a known mission solved, then saves in any case.
    void SetQuestSolved(int32_t index);
    // False for an unknown index; a mission without campaign progress counts as solved.
    bool IsQuestSolved(int32_t index) const;
    int32_t GetCurrentIndex() const { return mCurrentIndex; }
    void SetCurrentIndex(int32_t index) { mCurrentIndex = index; }
    const ECampaignMission* GetCurrentMission() const { return FindMission(mCurrentIndex); }
    // The index of the last final mission of the file; 99999 when none.
    int32_t GetFinalIndex() const { return mFinalIndex; }
    // Order + 1 of the first final mission; 0 when none.
    int32_t GetMainCampaignLength() const { return GetMainMissionCount(); }
    int32_t CountSpecialMissions() const { return GetSpecialMissionCount(); }
    int32_t CountSpecialMissions2013() const { return GetSpecialMission2013Count(); }
    int32_t CountSpecialMissions2014() const { return GetSpecialMission2014Count(); }
    // The counts SaveProgress takes of the main missions: gold, silver, bronze medals and
    // scores above 110000.
    int32_t mGoldCount = 0;
    int32_t mSilverCount = 0;
    int32_t mBronzeCount = 0;
    int32_t mHighScoreCount = 0;
    // Starts the campaign mission with that index: the main menu closes, then -1 or an
    // index without entry answers false before anything stops. Otherwise music and sounds
    // stop, the game is reset onto the default map, the mission's film plays, the loading
    // page comes up ("Load mission %S"), the game makes the mission and loads its map, the
    // money (GetLaunchBudget), titles, tips, minimap lists, panels, game speed 1 and the
    // vehicle browsers are set, and the mission starts. Every accepted launch is kept.
    bool LaunchMission(int32_t index, int32_t flag);
    // The money a launched mission starts with: its budget, doubled on the easy level.
    static int32_t GetLaunchBudget(const ECampaignMission& mission);
    // The map's three waypoint lists go to the minimap icons (when the layer exists).
    void PrepareMinimap();
    // The end of a group, played by the result screen after its final mission: the main
    // campaign's film then the main menu and credits; the special group the same without
    // the film; the 2013 and 2014 groups their end screen (which pauses the game and plays
    // its tune).
    void PlayMainCampaignEnd();
    void PlaySpecialCampaignEnd();
    void Play2013CampaignEnd();
    void Play2014CampaignEnd();
    // Leaving the 2013 or 2014 end screen: cursor, main menu with its animation, credits.
    void FinishEndSequence();
    struct Launch {
        int32_t index, flag;
    };
    const std::vector<Launch>& GetLaunches() const { return mLaunches; }
    void ClearLaunches() { mLaunches.clear(); }

    // --- Highscore tables -----------------------------------------------------------------
    // The current mission's table, read from its file.
    EHighscoreTable* LoadMissionHighscores();
    // Fills the online table from the ranking service's reply; whether that worked.
    bool SetOnlineHighscores(std::string_view reply);
    // The online table once a reply filled it, else null.
    EHighscoreTable* GetOnlineHighscores() { return mOnlineHighscoresLoaded ? &mOnlineHighscores : nullptr; }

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
    EHighscoreTable mMissionHighscores;
    EHighscoreTable mOnlineHighscores;
    bool mOnlineHighscoresLoaded = false;
    template <typename Marked>
    int32_t FirstOrder(Marked marked) const;
    struct Result {
        float efficiency = -1.0f;
        int32_t medal = 0;
        int32_t score = -1;
        bool quest = false;
    };
    // The slot of the current mission; null while none is current.
    Result* CurrentSlot();
    // The progress slots run from 0 to the largest index of the campaign file.
    int32_t mSlotCount = 0;
    int32_t mCurrentIndex = -1;
    int32_t mFinalIndex = 99999;
    bool mMedalFlags[4] = {};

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
    void PlayEditionCampaignEnd(int edition);
    // Set by tests and tools instead of the records' choice; -2 none.
    int32_t mNextMissionIndex = -2;
};

// The program's campaign progress, made on first use.
ECampaignProgress* GetCampaignProgress();
