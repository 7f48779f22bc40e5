#pragma once
// A list of at most ten results, best first: the player's name, score, efficiency, medal,
// play time and the date. Each campaign mission keeps its own in "save:highscores%d.xml";
// the online ranking's top list arrives as text and fills a table too.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <string_view>
#include <vector>

struct EHighscoreEntry {
    int32_t mRank = 0; // 1-based place
    BLWString mName;
    int32_t mScore = 0;
    float mScorePercent = 0.0f;
    int32_t mMedal = 0;    // 0 none, 1 gold, 2 silver, 3 bronze
    int32_t mPlayTime = 0; // seconds
    uint64_t mDate = 0;    // local time as a Windows file time
    uint64_t mShift = 0;   // the free-play shift it was made in (its start), 0 none

    // "%d:%02d:%02d": hours, minutes, seconds of the play time.
    void FormatPlayTime(BLWString& text) const;
    // "%d.%d.%d": day, month, year of the date.
    void FormatDate(BLWString& text) const;
};

// The online ranking's reply: up to ten "{rank,name,score,seconds,date}" records in reply
// order into `entries` (emptied first); further fields of a record are ignored. False at a
// record of fewer than five fields (the records before it stay).
bool ReadHighscoreReply(std::string_view text, int limit, std::vector<EHighscoreEntry>& entries);
// Files the entry among `entries`: sorted by score, equal scores after the older ones,
// cut to `limit`, ranks renumbered from 1. Returns the entry's rank, 0 when it did not stay.
int32_t InsertHighscoreEntry(std::vector<EHighscoreEntry>& entries, const EHighscoreEntry& entry, int limit);
// A number of a highscore file or reply, held to 32 bits instead of overflowing.
int32_t ReadHighscoreNumber(const char16_t* text);
// A date attribute "high:low" in hexadecimal; anything unreadable is no date (0).
uint64_t ReadHighscoreDate(const char16_t* text);

class EHighscoreTable {
public:
    static constexpr int kMaxEntries = 10;

    // Empties the table, names the mission's file and reads it in file order.
    void Load(int32_t missionIndex);
    // Writes the table to its file; nothing (false) before Load named one.
    bool Save() const;
    // The new entry's rank once sorted and cut to ten; 0 when it did not stay.
    int32_t AddEntry(const BLWString& name, int32_t score, float fraction, int32_t medal, float minutes);
    // Room left, or a score above the last entry's.
    bool Qualifies(int32_t score) const;
    int GetEntryCount() const { return int(mEntries.size()); }
    const EHighscoreEntry& GetEntry(int position) const { return mEntries[size_t(position)]; }
    // The online reply: up to ten "{rank,name,score,seconds,date}" records in reply order.
    // False for an empty text (table unchanged) and at a record of fewer than five fields
    // (the records before it stay).
    bool LoadFromText(std::string_view text);
    void Clear() { mEntries.clear(); }
    const BLWString& GetFileName() const { return mFileName; }

    // The clock new entries are dated by (local file time); null puts the real one back.
    using Clock = uint64_t (*)();
    static void SetClockForTest(Clock clock);

    std::vector<EHighscoreEntry> mEntries;
    BLWString mFileName;
};
