/*
 * Keeps a ranked list of up to ten results in memory and reads and writes it as an XML file. Load
 * chooses the file from mode, player count and map and remembers its name, and Save writes to that
 * remembered name, so Load has to come first. AddEntry and LoadFromText change only the list in
 * memory; nothing reaches the file until Save is called. Sorting, cutting and parsing are left to
 * shared highscore helpers, while this code decides which entry a shift may hold.
 */
#include "Game/freeplay/EFPHighscoreTable.h"

#include "Game/state/GameVariables.h"
#include "platform/os/time.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/xml.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

uint64_t FPHighscoreRealClock() {
    return os::FileTimeToU64(os::GetLocalTimeAsFileTime());
}

// One clock for the whole program, not one per table: replacing it affects the date of every entry
// added afterwards.
EFPHighscoreTable::Clock g_fpHighscoreClock = &FPHighscoreRealClock;

} // namespace

void EFPHighscoreTable::SetClockForTest(Clock clock) {
    g_fpHighscoreClock = clock ? clock : &FPHighscoreRealClock;
}

BLWString EFPHighscoreTable::MakeFileName(int32_t mode, int32_t players, int32_t map) {
    const char* kind = nullptr;
    const char* suffix = "";
    switch (mode) {
        case 0: kind = "fp"; break;
        case 1: kind = "ch"; break;
        case 3:
        case 4:
            kind = mode == 3 ? "fp" : "ch";
            // Two or fewer players share "2", and everything above three shares "4". Mode 3 with 3
            // players on map 2 gives "save:highscores2fp3.xml"; mode 0 ignores the player count
            // and gives "save:highscores2fp.xml".
            suffix = players <= 2 ? "2" : players == 3 ? "3" : "4";
            break;
        default: return BLWString();
    }
    const std::string mod = GetActiveModVariable();
    std::string name;
    if (!mod.empty()) {
        name = "save:" + mod + "/highscores" + kind + suffix + ".xml";
    } else {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "save:highscores%d%s%s.xml", map, kind, suffix);
        name = buffer;
    }
    return BLString(name.c_str()).ToWide();
}

void EFPHighscoreTable::Load(int32_t mode, int32_t players, int32_t map) {
    mEntries.clear();
    BLWString name = MakeFileName(mode, players, map);
    if (name.IsEmpty()) return;
    // Stored before the read, so that a table whose file doesn't exist yet still has a name for
    // Save to create it under.
    mFileName = name;
    BLXmlDocument document;
    // A damaged table is put aside before an empty one takes its place.
    if (LoadPlayerFile(document, mFileName) != BLPlayerFileRead::Loaded) return;
    const BLXmlElement* root = document.RootElement();
    if (!root) return;
    // Entries run from entry00 to entry09 without gaps. The first missing element or missing
    // required attribute ends the read, and the entries before it are kept.
    for (int i = 0; i < kMaxEntries; ++i) {
        char element[16];
        std::snprintf(element, sizeof element, "entry%02d", i);
        const BLXmlElement* e = root->FirstChildElement(element);
        if (!e) break;
        const char16_t* entryName = e->Attribute("name");
        const char16_t* date = e->Attribute("date");
        if (!entryName || !date || !e->Attribute("score") || !e->Attribute("playtime")) break;
        EFPHighscoreEntry entry;
        // The rank isn't stored in the file; it follows from the position, and nothing is sorted
        // here.
        entry.mRank = i + 1;
        entry.mName = entryName;
        entry.mScore = ReadHighscoreNumber(e->Attribute("score"));
        entry.mPlayTime = ReadHighscoreNumber(e->Attribute("playtime"));
        entry.mDate = ReadHighscoreDate(date);
        if (const char16_t* shift = e->Attribute("shift")) entry.mShift = ReadHighscoreDate(shift);
        mEntries.push_back(entry);
    }
}

bool EFPHighscoreTable::Save() const {
    if (mFileName.IsEmpty()) return false;
    BLXmlDocument document;
    auto* root = static_cast<BLXmlElement*>(document.LinkEndChild(new BLXmlElement("highscores")));
    for (size_t i = 0; i < mEntries.size(); ++i) {
        const EFPHighscoreEntry& entry = mEntries[i];
        char name[16], date[24];
        std::snprintf(name, sizeof name, "entry%02d", int(i));
        // The 64-bit date is written as two hexadecimal halves, high half first:
        // 0x0000000100000002 becomes "00000001:00000002".
        std::snprintf(date, sizeof date, "%08x:%08x", unsigned(entry.mDate >> 32), unsigned(entry.mDate));
        auto* e = static_cast<BLXmlElement*>(root->LinkEndChild(new BLXmlElement(name)));
        e->SetAttribute("score", entry.mScore);
        e->SetAttribute("name", entry.mName);
        e->SetAttribute("playtime", entry.mPlayTime);
        e->SetAttribute("date", date);
        if (entry.mShift != 0) {
            std::snprintf(date, sizeof date, "%08x:%08x", unsigned(entry.mShift >> 32),
                          unsigned(entry.mShift));
            e->SetAttribute("shift", date);
        }
    }
    return document.SaveFile(mFileName.GetText());
}

int32_t EFPHighscoreTable::AddEntry(const BLWString& name, int32_t score, int32_t seconds, uint64_t shift) {
    // The older entry of the shift is removed before the insertion, so it neither takes up one of
    // the ten places nor appears twice. With 500 points stored, a new 500 returns 0 and changes
    // nothing, while 501 replaces it. The pointer is invalid after the erase.
    if (const EFPHighscoreEntry* earlier = FindShift(shift)) {
        if (score <= earlier->mScore) return 0;
        mEntries.erase(mEntries.begin() + (earlier - mEntries.data()));
    }
    EFPHighscoreEntry entry;
    entry.mName = name;
    entry.mScore = score;
    entry.mPlayTime = seconds;
    entry.mDate = g_fpHighscoreClock();
    entry.mShift = shift;
    return InsertHighscoreEntry(mEntries, entry, kMaxEntries);
}

bool EFPHighscoreTable::Qualifies(int32_t score, uint64_t shift) const {
    if (const EFPHighscoreEntry* earlier = FindShift(shift)) return score > earlier->mScore;
    // The last entry is read only when the table is full, so never from an empty one. It must hold
    // the lowest score: if that is 300, then 300 fails and 301 qualifies.
    return int(mEntries.size()) < kMaxEntries || score > mEntries.back().mScore;
}

const EFPHighscoreEntry* EFPHighscoreTable::FindShift(uint64_t shift) const {
    if (shift == 0) return nullptr;
    for (const EFPHighscoreEntry& entry : mEntries)
        if (entry.mShift == shift) return &entry;
    return nullptr;
}

bool EFPHighscoreTable::LoadFromText(std::string_view text) {
    if (text.empty()) return false;
    return ReadHighscoreReply(text, kMaxEntries, mEntries);
}
