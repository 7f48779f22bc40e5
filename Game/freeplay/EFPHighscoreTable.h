#pragma once
// The best freeplay results of a town and mode: at most ten, best score first. The entry
// dialog inserts into it and the leaderboard's reply fills an online one. Its file form
// comes with the freeplay highscore views; until then a table lives in memory only.

#include "Game/mission/EHighscoreTable.h"

#include <string_view>

class EFPHighscoreTable {
public:
    static constexpr int kMaxEntries = 10;
    // The rank (1-10) the entry takes once sorted, equal scores after the older ones; 0
    // when it does not stay among the ten.
    int32_t Insert(const BLWString& name, int32_t score, int32_t seconds);
    // No file form yet: nothing is written (false); each call is counted.
    bool Save();
    int GetSaveCount() const { return mSaves; }
    // The leaderboard's reply, records "{rank,name,score,seconds,date}"; false (the table
    // then empty) for an empty reply or one without a complete record.
    bool ParseReply(std::string_view reply);

    int GetEntryCount() const { return int(mEntries.size()); }
    const EHighscoreEntry& GetEntry(int position) const { return mEntries[size_t(position)]; }

private:
    std::vector<EHighscoreEntry> mEntries;
    int mSaves = 0;
};
