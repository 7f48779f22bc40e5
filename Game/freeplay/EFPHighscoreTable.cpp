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

EFPHighscoreTable::Clock g_fpHighscoreClock = &FPHighscoreRealClock;

// atoi's reading, held to 32 bits instead of overflowing.
int32_t FPHighscoreToInt(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return int32_t(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                         std::numeric_limits<int32_t>::max()));
}

std::string FPHighscoreNarrow(const char16_t* text) {
    return text ? BLWString(text).ToNarrow().GetText() : std::string();
}

// "high:low" in hexadecimal; anything unreadable is no date (0).
uint64_t FPHighscoreReadDate(const char16_t* text) {
    unsigned high = 0, low = 0;
    if (std::sscanf(FPHighscoreNarrow(text).c_str(), "%x:%x", &high, &low) != 2) return 0;
    return (uint64_t(high) << 32) | low;
}

} // namespace

void EFPHighscoreEntry::FormatPlayTime(BLWString& text) const {
    const int32_t t = std::max<int32_t>(mPlayTime, 0);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", t / 3600, t / 60 - t / 3600 * 60, t % 60);
    text = BLString(buffer).ToWide();
}

void EFPHighscoreEntry::FormatDate(BLWString& text) const {
    os::SYSTEMTIME st;
    if (!os::FileTimeToSystemTime(os::FileTimeFromU64(mDate), st)) st = os::SYSTEMTIME();
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%d.%d.%d", st.wDay, st.wMonth, st.wYear);
    text = BLString(buffer).ToWide();
}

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
    mFileName = name;
    BLXmlDocument document;
    if (!document.LoadFile(mFileName)) return;
    const BLXmlElement* root = document.RootElement();
    if (!root) return;
    for (int i = 0; i < kMaxEntries; ++i) {
        char element[16];
        std::snprintf(element, sizeof element, "entry%02d", i);
        const BLXmlElement* e = root->FirstChildElement(element);
        if (!e) break;
        const char16_t* entryName = e->Attribute("name");
        const char16_t* date = e->Attribute("date");
        if (!entryName || !date || !e->Attribute("score") || !e->Attribute("playtime")) break;
        EFPHighscoreEntry entry;
        entry.mRank = i + 1;
        entry.mName = entryName;
        entry.mScore = FPHighscoreToInt(FPHighscoreNarrow(e->Attribute("score")));
        entry.mPlayTime = FPHighscoreToInt(FPHighscoreNarrow(e->Attribute("playtime")));
        entry.mDate = FPHighscoreReadDate(date);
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
        std::snprintf(date, sizeof date, "%08x:%08x", unsigned(entry.mDate >> 32), unsigned(entry.mDate));
        auto* e = static_cast<BLXmlElement*>(root->LinkEndChild(new BLXmlElement(name)));
        e->SetAttribute("score", entry.mScore);
        e->SetAttribute("name", entry.mName);
        e->SetAttribute("playtime", entry.mPlayTime);
        e->SetAttribute("date", date);
    }
    return document.SaveFile(mFileName.GetText());
}

int32_t EFPHighscoreTable::AddEntry(const BLWString& name, int32_t score, int32_t seconds) {
    EFPHighscoreEntry entry;
    entry.mName = name;
    entry.mScore = score;
    entry.mPlayTime = seconds;
    entry.mDate = g_fpHighscoreClock();
    mEntries.push_back(entry);
    std::stable_sort(mEntries.begin(), mEntries.end(),
                     [](const EFPHighscoreEntry& a, const EFPHighscoreEntry& b) {
                         return a.mScore != b.mScore ? a.mScore > b.mScore : a.mDate < b.mDate;
                     });
    while (int(mEntries.size()) > kMaxEntries) mEntries.pop_back();
    int32_t rank = 0;
    for (size_t i = 0; i < mEntries.size(); ++i) {
        mEntries[i].mRank = int32_t(i + 1);
        if (mEntries[i].mDate == entry.mDate) rank = mEntries[i].mRank;
    }
    return rank;
}

bool EFPHighscoreTable::Qualifies(int32_t score) const {
    return int(mEntries.size()) < kMaxEntries || score > mEntries.back().mScore;
}

bool EFPHighscoreTable::LoadFromText(std::string_view text) {
    if (text.empty()) return false;
    mEntries.clear();
    size_t pos = 0;
    for (int n = 0; n < kMaxEntries; ++n) {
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
        const size_t dateEnd = std::min(record.find(',', commas[3] + 1), record.size());
        auto field = [&](int i) {
            const size_t start = i == 0 ? 0 : commas[i - 1] + 1;
            const size_t end = i < 4 ? commas[i] : dateEnd;
            return std::string(record.substr(start, end - start));
        };
        EFPHighscoreEntry entry;
        entry.mRank = FPHighscoreToInt(field(0));
        entry.mName = BLString(field(1).c_str()).ToWide();
        entry.mScore = FPHighscoreToInt(field(2));
        entry.mPlayTime = FPHighscoreToInt(field(3));
        uint64_t date = 0;
        if (ParseDateTime(field(4).c_str(), date)) entry.mDate = date;
        mEntries.push_back(entry);
    }
    return true;
}
