#pragma once
// The player's 46 achievements and the few counters that lead to some of them, kept in
// "save:achievements.xml". The code that grants an achievement tests IsAchieved and calls
// Unlock with its fixed number (0-45); the files and text identifiers count from 1.

#include "re_dodeziz/string.h"

#include <cstdint>

struct EAchievementRecord {
    bool mAchieved = false;
    // The first number of the achievement's group; -1 until the file was read.
    int32_t mGroupStart = -1;
    // "Title_n" and "Text_n" (n = number + 1); empty until the file was read.
    BLString mTitleId;
    BLString mTextId;
};

class EAchievements {
public:
    static constexpr int kCount = 46;

    // The file of "save:"; without one the default state is written first and read back.
    void Load();
    // Replaces the file with the current state; nothing before Load named it.
    bool Save() const;
    // False above 45 (and below 0).
    bool IsAchieved(int number) const;
    // Sets the achievement and writes the whole file; numbers outside 0-45 do nothing.
    void Unlock(int number);
    // The first record for numbers outside 0-45.
    const EAchievementRecord& GetRecord(int number) const;
    // The first number of the group the achievement belongs to (0, 12, 18, 24, 30, 38).
    static int32_t GetGroupStart(int number);

    EAchievementRecord mRecords[kCount];
    BLWString mFileName;
    // Saved counters (mValue3 and mValue14_3 are bit masks) and counters of this run only.
    int32_t mValue1 = 0;
    int32_t mValue2 = 0;
    int32_t mValue3 = 0;
    int32_t mRunMask = 0;
    int32_t mRunCounter = 0;
    int32_t mValue14_3 = 0;
    bool mRunFlag = false;
};

// The program's achievements, made on first use.
EAchievements* GetAchievements();
