/*
 * Keeps a mission's result list in memory, moves it to and from an XML file and fills the same
 * kind of list from a text reply. Load has to run before Save, because it sets the file name Save
 * writes to. AddEntry changes only the list in memory, so a caller that wants the result kept
 * calls Save afterwards. Only insertion sorts: Load and the reply reader keep the order they find.
 */
#include "Game/mission/EHighscoreTable.h"

#include "platform/os/time.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/xml.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

uint64_t HighscoreRealClock() {
    return os::FileTimeToU64(os::GetLocalTimeAsFileTime());
}

// Shared by all tables; AddEntry reads it for each new entry's date.
EHighscoreTable::Clock g_highscoreClock = &HighscoreRealClock;

// atoi's reading, held to 32 bits instead of overflowing.
int32_t HighscoreToInt(const std::string& text) {
    // strtoll stops at its own limits, so the clamp gets a defined value even for endless digits:
    // "99999999999" gives 2147483647, and text without a leading number gives 0.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return int32_t(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                         std::numeric_limits<int32_t>::max()));
}

std::string HighscoreNarrow(const char16_t* text) {
    // Null becomes an empty string, which the number and date readers turn into 0.
    return text ? BLWString(text).ToNarrow().GetText() : std::string();
}

// "high:low" in hexadecimal; anything unreadable is no date (0).
uint64_t HighscoreReadDate(const char16_t* text) {
    // Both halves must be read. "1:2" gives 0x100000002, the high half moved up 32 bits.
    unsigned high = 0, low = 0;
    if (std::sscanf(HighscoreNarrow(text).c_str(), "%x:%x", &high, &low) != 2) return 0;
    return (uint64_t(high) << 32) | low;
}

} // namespace

void EHighscoreEntry::FormatPlayTime(BLWString& text) const {
    // A negative time prints as 0:00:00. Hours are not wrapped into days: 3725 s gives 1:02:05.
    const int32_t t = std::max<int32_t>(mPlayTime, 0);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", t / 3600, t / 60 % 60, t % 60);
    text = BLString(buffer).ToWide();
}

void EHighscoreEntry::FormatDate(BLWString& text) const {
    os::SYSTEMTIME st;
    // A date that cannot be converted falls back to a fresh structure, so the print below never
    // reads unset fields.
    if (!os::FileTimeToSystemTime(os::FileTimeFromU64(mDate), st)) st = os::SYSTEMTIME();
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%d.%d.%d", st.wDay, st.wMonth, st.wYear);
    text = BLString(buffer).ToWide();
}

void EHighscoreTable::SetClockForTest(Clock clock) {
    g_highscoreClock = clock ? clock : &HighscoreRealClock;
}

void EHighscoreTable::Load(int32_t missionIndex) {
    // Emptying the list and naming the file come before the read, so a mission without a readable
    // file still ends with an empty table that Save can write.
    mEntries.clear();
    char name[48];
    std::snprintf(name, sizeof name, "save:highscores%d.xml", missionIndex);
    mFileName = BLString(name).ToWide();
    BLXmlDocument document;
    // A damaged table is put aside before an empty one takes its place.
    if (LoadPlayerFile(document, mFileName) != BLPlayerFileRead::Loaded) return;
    const BLXmlElement* root = document.RootElement();
    if (!root) return;
    // Reading ends at the first missing element or attribute and keeps what came before: with
    // entry00, entry01 and entry03, two entries are loaded.
    for (int i = 0; i < kMaxEntries; ++i) {
        char element[16];
        std::snprintf(element, sizeof element, "entry%02d", i);
        const BLXmlElement* e = root->FirstChildElement(element);
        if (!e) break;
        const char16_t* entryName = e->Attribute("name");
        const char16_t* date = e->Attribute("date");
        if (!entryName || !date || !e->Attribute("score") || !e->Attribute("scoreperc") ||
            !e->Attribute("medal") || !e->Attribute("playtime"))
            break;
        EHighscoreEntry entry;
        entry.mRank = i + 1;
        entry.mName = entryName;
        e->Attribute("score", &entry.mScore);
        e->Attribute("medal", &entry.mMedal);
        e->Attribute("playtime", &entry.mPlayTime);
        entry.mScorePercent = float(std::atof(HighscoreNarrow(e->Attribute("scoreperc")).c_str()));
        entry.mDate = HighscoreReadDate(date);
        mEntries.push_back(entry);
    }
}

bool EHighscoreTable::Save() const {
    if (mFileName.IsEmpty()) return false;
    BLXmlDocument document;
    auto* root = static_cast<BLXmlElement*>(document.LinkEndChild(new BLXmlElement("highscores")));
    // Ranks are not written. Load derives them from the position, so element names must count up
    // from entry00 without a gap.
    for (size_t i = 0; i < mEntries.size(); ++i) {
        const EHighscoreEntry& entry = mEntries[i];
        char name[16], percent[64], date[24];
        std::snprintf(name, sizeof name, "entry%02d", int(i));
        std::snprintf(percent, sizeof percent, "%f", double(entry.mScorePercent));
        // The second cast keeps the low 32 bits; 0x100000002 is written as "00000001:00000002",
        // the form HighscoreReadDate takes apart.
        std::snprintf(date, sizeof date, "%08x:%08x", unsigned(entry.mDate >> 32), unsigned(entry.mDate));
        auto* e = static_cast<BLXmlElement*>(root->LinkEndChild(new BLXmlElement(name)));
        e->SetAttribute("score", entry.mScore);
        e->SetAttribute("scoreperc", percent);
        e->SetAttribute("medal", entry.mMedal);
        e->SetAttribute("name", entry.mName);
        e->SetAttribute("playtime", entry.mPlayTime);
        e->SetAttribute("date", date);
    }
    return document.SaveFile(mFileName.GetText());
}

int32_t EHighscoreTable::AddEntry(const BLWString& name, int32_t score, float fraction, int32_t medal,
                                  float minutes) {
    EHighscoreEntry entry;
    entry.mName = name;
    entry.mScore = score;
    entry.mScorePercent = fraction * 100.0f;
    entry.mMedal = medal;
    // Clamped as a double before the cast, since converting an out-of-range value to an integer is
    // undefined. 2.5 minutes give 150 s; fractions of a second are dropped.
    const double seconds = double(minutes) * 60.0;
    entry.mPlayTime = int32_t(std::clamp(seconds, double(std::numeric_limits<int32_t>::min()),
                                         double(std::numeric_limits<int32_t>::max())));
    // Must be set before the insertion, which recognises the new entry by its date.
    entry.mDate = g_highscoreClock();
    return InsertHighscoreEntry(mEntries, entry, kMaxEntries);
}

int32_t InsertHighscoreEntry(std::vector<EHighscoreEntry>& entries, const EHighscoreEntry& entry, int limit) {
    entries.push_back(entry);
    // With limit 3, scores 900, 700, 500 and a newer 700 become 900, 700, 700; the 500 is cut and
    // the new entry gets rank 3.
    std::stable_sort(entries.begin(), entries.end(), [](const EHighscoreEntry& a, const EHighscoreEntry& b) {
        return a.mScore != b.mScore ? a.mScore > b.mScore : a.mDate < b.mDate;
    });
    while (int(entries.size()) > limit) entries.pop_back();
    int32_t rank = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].mRank = int32_t(i + 1);
        if (entries[i].mDate == entry.mDate) rank = entries[i].mRank;
    }
    return rank;
}

// The size test comes first, so back() is not reached on an empty list. In a full table an equal
// score fails, as the newer entry would sort last and be cut.
bool EHighscoreTable::Qualifies(int32_t score) const {
    return int(mEntries.size()) < kMaxEntries || score > mEntries.back().mScore;
}

bool EHighscoreTable::LoadFromText(std::string_view text) {
    // Tested here because ReadHighscoreReply empties the list before it looks at the text.
    if (text.empty()) return false;
    return ReadHighscoreReply(text, kMaxEntries, mEntries);
}

// Text outside braces is skipped, and a missing brace ends the list normally, so a reply without
// records returns true with no entries.
bool ReadHighscoreReply(std::string_view text, int limit, std::vector<EHighscoreEntry>& entries) {
    entries.clear();
    size_t pos = 0;
    for (int n = 0; n < limit; ++n) {
        const size_t open = text.find('{', pos);
        if (open == std::string_view::npos) return true;
        const size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) return true;
        const std::string_view record = text.substr(open + 1, close - open - 1);
        pos = close + 1;
        // Four commas part the first four fields; the date runs to the next comma or the end.
        size_t commas[4];
        size_t from = 0;
        for (size_t& comma : commas) {
            comma = record.find(',', from);
            if (comma == std::string_view::npos) return false;
            from = comma + 1;
        }
        // npos is the largest size_t, so the minimum picks the record's end when no fifth comma
        // follows.
        const size_t dateEnd = std::min(record.find(',', commas[3] + 1), record.size());
        // For "3,AB,1200,95,x" the commas are at 1, 4, 9 and 12, so field(2) takes positions 5 to
        // 8, "1200".
        auto field = [&](int i) {
            const size_t start = i == 0 ? 0 : commas[i - 1] + 1;
            const size_t end = i < 4 ? commas[i] : dateEnd;
            return std::string(record.substr(start, end - start));
        };
        EHighscoreEntry entry;
        entry.mRank = HighscoreToInt(field(0));
        entry.mName = BLString(field(1).c_str()).ToWide();
        entry.mScore = HighscoreToInt(field(2));
        entry.mPlayTime = HighscoreToInt(field(3));
        uint64_t date = 0;
        // An unreadable date leaves mDate at 0 but keeps the record. Medal and percentage also
        // keep their defaults.
        if (ParseDateTime(field(4).c_str(), date)) entry.mDate = date;
        entries.push_back(entry);
    }
    return true;
}

int32_t ReadHighscoreNumber(const char16_t* text) {
    return HighscoreToInt(HighscoreNarrow(text));
}

uint64_t ReadHighscoreDate(const char16_t* text) {
    return HighscoreReadDate(text);
}
