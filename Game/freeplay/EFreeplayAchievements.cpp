// The freeplay's achievements: solved incidents counted toward 35 and 37, the incident
// kinds of the big multiplayer list (36) and of the two lists of the last map (43, 44),
// the multiplayer streak on that map (45), and the play-time and streak unlocks of each
// mode checked every tick.
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/mission/EAchievements.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"

#include <iterator>

namespace {

// Bit i of a mask stands for entry i of its list.
const char16_t* const kAchievementListA[] = {
    u"EFPBombExplosion",
    u"EFPRiotMob",
    u"EFPArsonist",
    u"EFPEarthquake",
    u"EFPGasExplosion",
    u"EFPRunningAmok",
    u"EFPEventMassCarambolage",
    u"EFPPunchFest",
    u"EFPHydrophobia",
    u"EFPBlackout",
    u"EFPTerroristAttack",
    u"EFPTerrorists",
    u"EFPForestFireMP",
    u"EFPSwineFlu",
    u"EFPSmog",
    u"EFPJailbreak",
    u"EFPChopperCrash",
    u"EFPChristmastreeBurn",
};
// The position of a name decides its bit, and the masks are kept in the achievement table between
// calls. Inserting or reordering entries changes which kind an already set bit stands for, so new
// names belong at the end.
const char16_t* const kAchievementListB[] = {
    u"EFPEventShortCircuit", u"EFPEventCivilcarDefect", u"EFPGasExplosion",
    u"EFPMeteorShower",      u"EFPForestFire",          u"EFPChopperCrash",
};
const char16_t* const kAchievementListC[] = {
    u"EFPEventShortCircuit",
    u"EFPGasExplosion",
    u"EFPRiotMob",
    u"EFPArsonist",
    u"EFPEarthquake",
    u"EFPRunningAmok",
    u"EFPEventMassCarambolage",
    u"EFPForestFireMP",
    u"EFPTerrorists",
    u"EFPSmog",
    u"EFPMeteorShower",
    u"EFPBlackout",
    u"EFPChopperCrash",
    u"EFPEventSuicideDrowning",
    u"EFPEventSuicideTrack",
    u"EFPEventFlashStrike",
    u"EFPBombExplosion",
    u"EFPRadioactiveCloud",
};

constexpr int kSolvedForAchievement = 100;
constexpr int kMap6StreakForAchievement = 20;
constexpr float kPlaySecondsForAchievement = 3600.0f;
constexpr int kStreakForAchievement = 10;

// The same class can have a different bit in another list: EFPGasExplosion is 16 in list A, 4 in
// list B and 2 in list C. A mask must therefore be filled and tested with the same list. A class
// that is not listed gives 0, which leaves a mask unchanged when it is or-ed in.
template <size_t N>
int32_t AchievementListBit(const char16_t* const (&list)[N], const BLWString& className) {
    for (size_t i = 0; i < N; ++i)
        if (className.Compare(list[i]) == 0) return int32_t(1) << i;
    return 0;
}

template <size_t N>
bool AchievementListComplete(const char16_t* const (&)[N], int32_t mask) {
    // A list of 6 entries needs (1 << 6) - 1 = 63, one of 18 entries 262143. The shift is done on
    // 32 bits, so a list must stay shorter than 32 entries.
    const int32_t all = int32_t((uint32_t(1) << N) - 1);
    return (mask & all) == all;
}

// Unlocked (and shown) only while it is not achieved yet.
void AchievementUnlockOnce(EAchievements& table, int number) {
    // Callers repeat the request as long as their condition holds, some of them on successive
    // ticks. This test keeps the achievement window from being raised again each time.
    if (table.IsAchieved(number)) return;
    table.Unlock(number);
    GetFreeplayDisplay()->ShowAchievement(number);
}

} // namespace

// An unknown list number gives 0, the same answer as a class missing from the list.
int32_t EFreeplay::GetAchievementListBit(int list, const BLWString& className) {
    switch (list) {
        case 0: return AchievementListBit(kAchievementListA, className);
        case 1: return AchievementListBit(kAchievementListB, className);
        case 2: return AchievementListBit(kAchievementListC, className);
        default: return 0;
    }
}

void EFreeplay::RunSolvedEventAchievements(const BLWString& className) {
    EAchievements& table = *GetAchievements();
    if (!IsMultiplayerMode()) {
        // The counter stops at 100 instead of running on. The solve that takes it from 99 to 100
        // unlocks in the same call, and a later call still passes the test below if the
        // achievement is not yet set.
        if (table.mValue1 < kSolvedForAchievement) ++table.mValue1;
        if (table.mValue1 >= kSolvedForAchievement) AchievementUnlockOnce(table, 35);
    } else {
        if (table.mValue2 < kSolvedForAchievement) ++table.mValue2;
        if (table.mValue2 >= kSolvedForAchievement) AchievementUnlockOnce(table, 37);
        // Once 36 is achieved its mask is no longer collected.
        if (!table.IsAchieved(36)) {
            table.mValue3 |= AchievementListBit(kAchievementListA, className);
            if (AchievementListComplete(kAchievementListA, table.mValue3)) AchievementUnlockOnce(table, 36);
        }
    }
    // Saved on each solve, not just on an unlock, because the counters and the mask have to build
    // up over many calls.
    table.Save();
}

void EFreeplay::RunMap6Achievements(const BLWString& className) {
    EAchievements& table = *GetAchievements();
    if (!IsMultiplayerMode()) {
        if (table.IsAchieved(43)) {
            // The flag is cleared on each path through this function. A single player solve adds
            // its bit only if the flag was set again since the previous call.
            table.mRunFlag = false;
            return;
        }
        if (table.mRunFlag) {
            table.mRunMask |= AchievementListBit(kAchievementListB, className);
            if (AchievementListComplete(kAchievementListB, table.mRunMask)) {
                AchievementUnlockOnce(table, 43);
                table.Save();
            }
        }
        table.mRunFlag = false;
        return;
    }
    if (!table.IsAchieved(44)) {
        table.mValue14_3 |= AchievementListBit(kAchievementListC, className);
        if (AchievementListComplete(kAchievementListC, table.mValue14_3)) AchievementUnlockOnce(table, 44);
        table.Save();
    }
    // The streak counts calls of any class, listed or not, and ClearAchievementStreak sets it back
    // to 0. With 19 counted, the next call reaches 20 and unlocks.
    if (!table.IsAchieved(45)) {
        if (table.mRunCounter < kMap6StreakForAchievement) ++table.mRunCounter;
        if (table.mRunCounter >= kMap6StreakForAchievement) {
            AchievementUnlockOnce(table, 45);
            table.Save();
        }
    }
    table.mRunFlag = false;
}

// Leaves mRunMask alone: the kinds already gathered for 43 survive a broken streak.
void EFreeplay::ClearAchievementStreak() {
    EAchievements& table = *GetAchievements();
    table.mRunCounter = 0;
    table.mRunFlag = false;
}

void EFreeplay::UpdateAchievements() {
    const Game* game = Game::Current();
    // Without a current game a step of 0.05 seconds is assumed, so 20 such ticks add about one
    // second.
    mPlaySeconds += game ? game->GetStepTime() : 0.05f;
    EAchievements& table = *GetAchievements();
    if (mPlaySeconds >= kPlaySecondsForAchievement) {
        if (Game::IsMultiplayer()) {
            // The hour may have been played with fewer players: the four connections are tested at
            // this tick, not over the whole time.
            if (game && game->CountConnectedPlayers() == 4) {
                if (mMode == 3) AchievementUnlockOnce(table, 26);
                if (mMode == 4) AchievementUnlockOnce(table, 29);
            }
        } else {
            if (mMode == 0) AchievementUnlockOnce(table, 20);
            if (mMode == 1) AchievementUnlockOnce(table, 23);
        }
    }
    if (mSuccessStreak == kStreakForAchievement) {
        // Indexed by mMode. Mode 2, the static campaign, has no streak achievement and holds -1,
        // which the test below skips; the range check comes first so that no other mode reads past
        // the table.
        static constexpr int kStreakUnlocks[5] = {18, 21, -1, 24, 27};
        if (mMode >= 0 && mMode < 5 && kStreakUnlocks[mMode] >= 0)
            AchievementUnlockOnce(table, kStreakUnlocks[mMode]);
    }
}
