#pragma once
// The running freeplay game. For now only what persons and spawn points call: the notice
// of a killed person, the deduction of penalty points (both recorded), the identifier of
// the current animal event, the spawn limitation (never limits) and the record of blocked
// spawns (the game times of spawns whose place was obstructed). The freeplay mode
// completes the class (as a mission) and installs the running one.

#include <cstdint>
#include <vector>

class EGenericObject;
class EPerson;

class EFreeplay {
public:
    struct Kill {
        int32_t personId = -1;
        int32_t attackerId = -1;
        int32_t reason = 0;
    };

    // The running freeplay, null outside a freeplay game.
    static EFreeplay* GetRunning() { return s_running; }
    static void SetRunning(EFreeplay* freeplay) { s_running = freeplay; }

    void OnPersonKilled(EPerson* person, EGenericObject* attacker, int32_t reason);
    void DeductPenaltyPoints() { ++mPenaltyDeductions; }
    int32_t GetCurrentAnimalEventId() const { return mCurrentAnimalEventId; }
    // True skips the spawn of that kind (0 person, 1 vehicle).
    bool IsSpawnLimited(int kind) const;
    // Notes the game time of a spawn whose place was obstructed.
    void RecordBlockedSpawn();

    int32_t mCurrentAnimalEventId = -1;
    int32_t mPenaltyDeductions = 0;
    Kill mLastKill;
    int32_t mKills = 0;
    std::vector<float> mBlockedSpawns;

private:
    static inline EFreeplay* s_running = nullptr;
};
