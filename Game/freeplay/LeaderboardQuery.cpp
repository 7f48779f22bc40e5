#include "Game/freeplay/LeaderboardQuery.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/state/Game.h"
#include "platform/os/random.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// The mixing table the leaderboard shares with the program.
constexpr uint16_t kMixTable[16] = {0x3A71, 0x1C05, 0x7E93, 0x2B48, 0x6D1F, 0x0F62, 0x5894, 0x4427,
                                    0x19B3, 0x73CE, 0x2E59, 0x608A, 0x35F1, 0x0B3D, 0x57A6, 0x4E1C};

// The scrambling stream: the C runtime's generator from the seed, one byte a character.
uint8_t LeaderboardStreamByte(uint32_t& state) {
    state = state * 214013u + 2531011u;
    return uint8_t((state >> 16) & 0xFF);
}

char LeaderboardLetter(int nibble) {
    return char('a' + (nibble & 15));
}

uint32_t ContentHashAdd(uint32_t hash, const std::vector<unsigned char>& bytes) {
    for (unsigned char b : bytes) hash = (hash ^ b) * 16777619u;
    return hash;
}

void ContentHashFile(uint32_t& hash, const BLWString& name) {
    BLFile* file = BLFileSystem::Open(name, BLFM_READ);
    if (!file) return;
    std::vector<unsigned char> bytes;
    if (file->ReadAll(bytes)) hash = ContentHashAdd(hash, bytes);
    BLFileSystem::Close(&file);
}

} // namespace

std::string LeaderboardCheckCode(const std::string& record) {
    uint32_t sums[4] = {17, 31, 47, 61};
    for (size_t i = 0; i < record.size(); ++i) {
        const uint8_t c = uint8_t(record[i]);
        for (int k = 0; k < 4; ++k)
            sums[k] = (sums[k] * 33u + kMixTable[(c + i + size_t(k) * 5) & 15] + c) % 10000u;
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", sums[0], sums[1], sums[2], sums[3]);
    return text;
}

BLString CleanLeaderboardName(const BLString& name) {
    std::string text(name.GetText());
    for (char& c : text) {
        if (c == ',') c = '.';
        if (c == '{') c = '(';
        if (c == '}') c = ')';
    }
    return BLString(text.c_str());
}

BLString BuildLeaderboardQuery(int32_t code, int32_t players, const BLString& name, int32_t score,
                               int32_t seconds, uint32_t contentHash) {
    const long long ms = (long long)std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    const int r1 = ((os::rand() << 9) ^ os::rand()) & 0xFFFFFF;
    const int r2 = ((os::rand() << 9) ^ os::rand()) & 0xFFFFFF;
    const BLString language(s_language.GetWString().GetText());
    char head[192];
    std::snprintf(head, sizeof(head), "%d,%d,%d,%u,%lld,%d,%d,%d,", int(code), int(score), int(seconds),
                  unsigned(contentHash & 0xFFFFFF), ms, int(players), r1, r2);
    std::string record(head);
    record += language.GetText();
    record += ',';
    record += name.GetText();
    const std::string text = LeaderboardCheckCode(record) + "," + record;

    const uint32_t seed = uint32_t(os::rand()) & 0xFFFF;
    std::string query;
    query.reserve(4 + text.size() * 2);
    for (int shift = 12; shift >= 0; shift -= 4) query += LeaderboardLetter(int(seed >> shift));
    uint32_t state = seed;
    for (char c : text) {
        const uint8_t scrambled = uint8_t(uint8_t(c) ^ LeaderboardStreamByte(state));
        query += LeaderboardLetter(scrambled >> 4);
        query += LeaderboardLetter(scrambled);
    }
    return BLString(query.c_str());
}

bool DecodeLeaderboardQuery(const std::string& query, std::string& record) {
    record.clear();
    if (query.size() < 4 || query.size() % 2 != 0) return false;
    for (char c : query)
        if (c < 'a' || c > 'p') return false;
    uint32_t seed = 0;
    for (int i = 0; i < 4; ++i) seed = (seed << 4) | uint32_t(query[size_t(i)] - 'a');
    std::string text;
    uint32_t state = seed;
    for (size_t i = 4; i < query.size(); i += 2) {
        const uint8_t scrambled = uint8_t(((query[i] - 'a') << 4) | (query[i + 1] - 'a'));
        text += char(scrambled ^ LeaderboardStreamByte(state));
    }
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    record = text.substr(comma + 1);
    if (LeaderboardCheckCode(record) != text.substr(0, comma)) {
        record.clear();
        return false;
    }
    return true;
}

BLString BuildFreeplayLeaderboardQuery(const EFreeplay& freeplay, const BLString& name, int32_t seconds) {
    const Game* game = Game::Current();
    int32_t players = 1;
    if (game && IsMultiplayerType(game->GetSessionType())) players = std::max(1, game->GetMatchPlayerCount());
    const int32_t map = game ? game->GetFreeplayMapNumber() : 0;
    return BuildLeaderboardQuery(map, players, name, freeplay.GetPoints(), seconds, ComputeContentHash());
}

uint32_t ComputeContentHash() {
    std::vector<BLWString> names;
    if (BLFindData* find = BLFileSystem::FindFirst(BLWString(u"mod:Specs/*.xml"))) {
        do {
            if (!find->IsDirectory()) names.push_back(find->GetName());
        } while (BLFileSystem::FindNext(find));
        BLFileSystem::FindClose(find);
    }
    std::sort(names.begin(), names.end(),
              [](const BLWString& a, const BLWString& b) { return a.Compare(b.GetText()) < 0; });
    uint32_t hash = 2166136261u;
    for (const BLWString& name : names) ContentHashFile(hash, BLWString(u"mod:Specs/") + name);
    ContentHashFile(hash, BLWString(u"mod:Units/unit.xml"));
    return (hash ^ (hash >> 24)) & 0xFFFFFF;
}
