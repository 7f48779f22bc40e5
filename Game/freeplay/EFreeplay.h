#pragma once
// The running freeplay game. For now only what persons call: the notice of a killed
// person, the deduction of penalty points (both recorded) and the identifier of the
// current animal event. The freeplay mode completes the class (as a mission) and
// installs the running one.

#include <cstdint>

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

    int32_t mCurrentAnimalEventId = -1;
    int32_t mPenaltyDeductions = 0;
    Kill mLastKill;
    int32_t mKills = 0;

private:
    static inline EFreeplay* s_running = nullptr;
};
