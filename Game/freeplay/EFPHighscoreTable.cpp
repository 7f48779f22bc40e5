#include "Game/freeplay/EFPHighscoreTable.h"

int32_t EFPHighscoreTable::Insert(const BLWString& name, int32_t score, int32_t seconds) {
    size_t at = 0;
    while (at < mEntries.size() && mEntries[at].mScore >= score) ++at;
    if (at >= size_t(kMaxEntries)) return 0;
    EHighscoreEntry entry;
    entry.mName = name;
    entry.mScore = score;
    entry.mPlayTime = seconds;
    mEntries.insert(mEntries.begin() + std::ptrdiff_t(at), entry);
    if (mEntries.size() > size_t(kMaxEntries)) mEntries.resize(size_t(kMaxEntries));
    for (size_t i = 0; i < mEntries.size(); ++i) mEntries[i].mRank = int32_t(i + 1);
    return int32_t(at + 1);
}

bool EFPHighscoreTable::Save() {
    ++mSaves;
    return false;
}

bool EFPHighscoreTable::ParseReply(std::string_view reply) {
    EHighscoreTable parsed;
    const bool complete = parsed.LoadFromText(reply);
    mEntries = complete ? parsed.mEntries : std::vector<EHighscoreEntry>();
    return complete && !mEntries.empty();
}
