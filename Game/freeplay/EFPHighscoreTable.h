#pragma once
// The best ten free-play results of one town in one family of modes (never-ending or
// challenge; in a match also per number of players): name, points, play time and date.
// One file per town, family and player count ("save:highscores%d%s%s.xml"); a
// modification's towns share one file per family. The online ranking's top list arrives
// as text and fills a table too.

#include "Game/mission/EHighscoreTable.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <string_view>
#include <vector>

// A free-play entry is a highscore entry without efficiency and medal (left 0).
using EFPHighscoreEntry = EHighscoreEntry;

class EFPHighscoreTable {
public:
    static constexpr int kMaxEntries = 10;

    // The file of a mode (0, 1, 3, 4), player count and town (1-6); empty for any other
    // mode.
    static BLWString MakeFileName(int32_t mode, int32_t players, int32_t map);

    // Empties the table, names the file and reads it in file order. Mode 2 (and any
    // unknown mode) reads nothing and leaves the name as it was.
    void Load(int32_t mode, int32_t players, int32_t map);
    // Writes the table to its file; nothing (false) while it has no name.
    bool Save() const;
    // The new entry's rank once sorted and cut to ten; 0 when it did not stay. A shift
    // (non-zero) has one entry at most: a better result of it takes its entry's place, a
    // result no better than its entry is not entered.
    int32_t AddEntry(const BLWString& name, int32_t score, int32_t seconds, uint64_t shift = 0);
    // Room left, or a score above the last entry's; for a shift that has an entry, a score
    // above that entry's.
    bool Qualifies(int32_t score, uint64_t shift = 0) const;
    // The entry of the shift, or null (and null for shift 0).
    const EFPHighscoreEntry* FindShift(uint64_t shift) const;
    int GetEntryCount() const { return int(mEntries.size()); }
    const EFPHighscoreEntry& GetEntry(int position) const { return mEntries[size_t(position)]; }
    // The online reply: up to ten "{rank,name,score,seconds,date}" records in reply order.
    // False for an empty text (table unchanged) and at a record of fewer than five fields
    // (the records before it stay).
    bool LoadFromText(std::string_view text);
    void Clear() { mEntries.clear(); }
    const BLWString& GetFileName() const { return mFileName; }

    // The clock new entries are dated by (local file time); null puts the real one back.
    using Clock = uint64_t (*)();
    static void SetClockForTest(Clock clock);

    std::vector<EFPHighscoreEntry> mEntries;
    BLWString mFileName;
};
