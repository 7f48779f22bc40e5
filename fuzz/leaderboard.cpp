// Leaderboard replies and query values, both from outside the program: a reply fills a
// freeplay table or is refused, a query decodes to its checked record or is refused.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/freeplay/EFPHighscoreTable.h"
#include "Game/freeplay/LeaderboardQuery.h"

#include <string>

q4fuzz::Seeds Q4FuzzSeeds() {
    return {{"reply", q4fuzz::Bytes("{1,Bob,150000,600,2014-03-05 10:00:00}{2,Kim,1,2,2014-03-05 11:00:00}")},
            {"query", q4fuzz::Bytes("abcdefghijklmnop")}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    EFPHighscoreTable table;
    if (table.LoadFromText(text) && table.GetEntryCount() > EFPHighscoreTable::kMaxEntries) __builtin_trap();
    std::string record;
    DecodeLeaderboardQuery(text, record);
    // Any letters decode; encoding them again with their own salt gives them back.
    std::string decoded, again;
    if (DecodeLeaderboardRecord(text, decoded)) {
        EncodeLeaderboardRecord(decoded, uint8_t((text[0] - 'a') | ((text[1] - 'a') << 4)),
                                uint8_t((text[2] - 'a') | ((text[3] - 'a') << 4)), again);
        if (again != text) __builtin_trap();
    }
    return 0;
}
