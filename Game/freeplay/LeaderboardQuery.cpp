/*
 * Turns a finished game's result into the letters posted to the leaderboard, and turns such
 * letters back into the record. MakeLeaderboardRecord gathers the fields, joins them with commas,
 * appends a check code over them and encodes the whole behind two salt bytes.
 * DecodeLeaderboardQuery takes the same path backwards and accepts the text only when the
 * recomputed code matches. Encoder and decoder step a LeaderboardState in the same way, so a
 * change to the mixing or to the order of steps in one must be made in the other too.
 */
#include "Game/freeplay/LeaderboardQuery.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/state/EContentChecksum.h"
#include "Game/state/Game.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/random.h"
#include "re_dodeziz/variable.h"
#include "ui/TimeManager.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

#include "Game/freeplay/LeaderboardTables.inc"

// The sixteen-place state both the check code and the letter encoding run on: every byte
// mixes the whole state through the tables, then the state moves down one place.
struct LeaderboardState {
    uint8_t v[16] = {};

    // A masked and weighted sum of all sixteen places, cut to its low byte. The state itself is
    // not changed; the caller shifts in the next value.
    uint8_t Mix(const uint8_t* multipliers, const uint8_t* masks, unsigned start) const {
        unsigned sum = start;
        for (int k = 0; k < 16; ++k) sum += unsigned(multipliers[k]) * unsigned(v[k] ^ masks[k]);
        return uint8_t(sum & 0xFF);
    }
    void ShiftIn(uint8_t value) {
        // The two ranges overlap by fourteen bytes, which memmove allows and memcpy does not.
        std::memmove(v, v + 1, 15);
        v[15] = value;
    }
};

// Posts made in one clock tick must still draw other salts.
std::atomic<uint32_t> g_leaderboardPosts{0};

void LeaderboardSeed(BLRandom& generator) {
    generator.SeedFromTime();
    // fetch_add returns the old count, so the first caller mixes in 1. MakeLeaderboardRecord uses
    // up two counts, one for the salts in the record and one for the encoding.
    generator.Mix(g_leaderboardPosts.fetch_add(1) + 1);
}

// Compares the file name alone, ignoring the case of A to Z: "Maps\2014_FP.q4m" matches
// "2014_fp.q4m".
bool LeaderboardMapIs(std::u16string_view path, std::u16string_view name) {
    const size_t cut = path.find_last_of(u"/\\:");
    if (cut != std::u16string_view::npos) path = path.substr(cut + 1);
    if (path.size() != name.size()) return false;
    for (size_t i = 0; i < path.size(); ++i) {
        char16_t a = path[i], b = name[i];
        if (a >= u'A' && a <= u'Z') a = char16_t(a - u'A' + u'a');
        if (b >= u'A' && b <= u'Z') b = char16_t(b - u'A' + u'a');
        if (a != b) return false;
    }
    return true;
}

// Only the low four bits count, so callers pass a whole byte for its low half and the byte shifted
// by four for its high half: 0x3F gives "p", then "d".
char LeaderboardLetter(unsigned nibble) {
    return char('a' + (nibble & 15u));
}

uint32_t LeaderboardFloatBits(const char* variable) {
    const BLVariable* v = GetVariableManager()->Find(variable);
    // A variable that is not found counts as 0.0, so it gives the same bits as one set to 0.0.
    const float value = v ? v->GetFloat() : 0.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

int32_t GetLeaderboardBoard(int32_t n, bool freeplayOrMatch, std::u16string_view mapName) {
    // In the campaign, mission 20 gives 24 and mission 21 gives 26, which leaves 25 to the named
    // map.
    if (freeplayOrMatch) return LeaderboardMapIs(mapName, u"2014_fp.q4m") ? 25 : n + 15;
    if (n <= 15) return n;
    return n <= 20 ? n + 4 : n + 5;
}

std::string FormatLeaderboardRecord(const LeaderboardRecordFields& f) {
    char head[160];
    // The 24-bit masks keep these values from turning negative as int. Nine numbers of at most 11
    // characters with their commas need 108, so the head fits; the texts of open length are
    // appended outside the buffer.
    std::snprintf(head, sizeof head, "%d,%d,%d,%d,%d,%d,%d,%d,%d,", f.match ? 2 : 1, int(f.board),
                  int(f.score), int(f.seconds), int(f.fingerprint & 0xFFFFFFu), int(f.frameMs),
                  int(f.players), int(f.saltA & 0xFFFFFFu), int(f.saltB & 0xFFFFFFu));
    std::string record(head);
    record += f.language.ToNarrow().GetText();
    record += ',';
    if (f.match) {
        record += f.rankTitle.ToNarrow().GetText();
        record += ',';
    }
    record += f.name.GetText();
    return record;
}

void ComputeLeaderboardCheckCode(std::string_view record, std::string& out) {
    LeaderboardState state;
    for (char c : record) {
        // Each byte is stored with the mix of the bytes before it added, so the code depends on
        // their order as well as their values.
        const uint8_t v =
            uint8_t(uint8_t(c) + state.Mix(kLeaderboardCheckMultipliers, kLeaderboardCheckMasks, 0));
        state.ShiftIn(v);
    }
    char text[24];
    // Newest place first. A record of one character fills only the first number and leaves the
    // other three 0.
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", state.v[15], state.v[14], state.v[13], state.v[12]);
    out = text;
}

void EncodeLeaderboardRecord(std::string_view text, uint8_t s1, uint8_t s2, std::string& out) {
    // The output is cleared before the text is read, so the text must not be a view into the same
    // string.
    out.clear();
    out.reserve(4 + 2 * text.size());
    out += LeaderboardLetter(s1);
    out += LeaderboardLetter(s1 >> 4);
    out += LeaderboardLetter(s2);
    out += LeaderboardLetter(s2 >> 4);
    LeaderboardState state;
    state.v[0] = s1;
    state.v[1] = s2;
    uint8_t r = s2;
    for (char ch : text) {
        const uint8_t c = uint8_t(ch);
        // The mix is taken before the shift, while the first salt byte is still in place 0; the
        // shift then drops it.
        const uint8_t e =
            state.Mix(kLeaderboardCodeMultipliers, kLeaderboardCodeMasks, kLeaderboardCodeStart);
        std::memmove(state.v, state.v + 1, 15);
        const uint8_t x = uint8_t(c ^ e);
        out += LeaderboardLetter(x);
        out += LeaderboardLetter(x >> 4);
        // The plain byte feeds the running sum, so every later pair of letters depends on the text
        // before it as well as on the salt.
        r = uint8_t(e + c + r);
        state.v[15] = r;
    }
}

void EncodeLeaderboardRecord(std::string_view text, std::string& out) {
    BLRandom generator;
    LeaderboardSeed(generator);
    const double now = TimeManager::GetInstance()->GetTime();
    generator.MixBytes(&now, sizeof now);
    const uint8_t s1 = uint8_t(generator.Next());
    const uint8_t s2 = uint8_t(generator.Next());
    EncodeLeaderboardRecord(text, s1, s2, out);
}

bool DecodeLeaderboardRecord(std::string_view letters, std::string& text) {
    text.clear();
    // Four letters alone are valid and give an empty text; ten letters give three bytes.
    if (letters.size() < 4 || letters.size() % 2 != 0) return false;
    for (char c : letters)
        if (c < 'a' || c > 'p') return false;
    auto pair = [&](size_t at) { return uint8_t((letters[at] - 'a') | ((letters[at + 1] - 'a') << 4)); };
    const uint8_t s1 = pair(0), s2 = pair(2);
    LeaderboardState state;
    state.v[0] = s1;
    state.v[1] = s2;
    uint8_t r = s2;
    text.reserve(letters.size() / 2 - 2);
    for (size_t at = 4; at < letters.size(); at += 2) {
        const uint8_t e =
            state.Mix(kLeaderboardCodeMultipliers, kLeaderboardCodeMasks, kLeaderboardCodeStart);
        std::memmove(state.v, state.v + 1, 15);
        const uint8_t c = uint8_t(pair(at) ^ e);
        text += char(c);
        // The sum takes the recovered byte, not the encoded one, because the encoder summed the
        // plain byte. Anything else would spoil every byte after the first.
        r = uint8_t(e + c + r);
        state.v[15] = r;
    }
    return true;
}

bool DecodeLeaderboardQuery(std::string_view query, std::string& record) {
    record.clear();
    std::string text;
    if (!DecodeLeaderboardRecord(query, text)) return false;
    // The check code is the last four fields; the record may hold commas of its own.
    size_t cut = text.size();
    for (int i = 0; i < 4; ++i) {
        // At 0, the search start below would wrap round to the largest size and search the whole
        // text again.
        if (cut == 0) return false;
        cut = text.rfind(',', cut - 1);
        if (cut == std::string::npos) return false;
    }
    std::string code;
    ComputeLeaderboardCheckCode(std::string_view(text).substr(0, cut), code);
    // The codes are compared as text. For "1,2,5,6,7,8" the cut ends at the comma after the 2, so
    // "1,2" is the record and "5,6,7,8" the code to match.
    if (code != std::string_view(text).substr(cut + 1)) return false;
    record = text.substr(0, cut);
    return true;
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

void MakeLeaderboardRecord(int32_t n, int32_t players, const BLString& name, int32_t score, int32_t seconds,
                           int32_t fingerprint, BLString& out) {
    const Game* game = Game::Current();
    LeaderboardRecordFields f;
    // Without a running game the result counts as a campaign mission, and the map name is empty.
    f.match = game && IsMultiplayerType(game->GetSessionType());
    f.board = GetLeaderboardBoard(n, f.match || (game && game->IsFreeplay()),
                                  game ? std::u16string_view(game->GetMapName()) : std::u16string_view());
    f.score = score;
    f.seconds = seconds;
    f.fingerprint = uint32_t(fingerprint);
    f.frameMs = GetFrameTimeMs();
    f.players = players;
    BLRandom salt;
    LeaderboardSeed(salt);
    f.saltA = salt.Next();
    f.saltB = salt.Next();
    f.language = s_language.GetWString();
    if (f.match) {
        int32_t stars = 0;
        // Without progress the title stays empty, but the record still writes its comma, so the
        // name keeps its place.
        if (ECampaignProgress* progress = GetCampaignProgress()) progress->GetRankTitle(f.rankTitle, stars);
    }
    f.name = name;
    std::string text = FormatLeaderboardRecord(f);
    std::string code;
    // The code is computed before the joining comma is added, and DecodeLeaderboardQuery leaves
    // that comma out in the same way.
    ComputeLeaderboardCheckCode(text, code);
    text += ',';
    text += code;
    std::string letters;
    EncodeLeaderboardRecord(text, letters);
    out = BLString(letters.c_str());
}

// The qualified call reaches the free function, since the plain name would find this member first.
// A match counts at least one player, and without a game the map number is 0.
void EFreeplay::MakeLeaderboardRecord(const BLString& name, int32_t seconds, BLString& out) const {
    const Game* game = Game::Current();
    int32_t players = 1;
    if (game && IsMultiplayerType(game->GetSessionType())) players = std::max(1, game->GetMatchPlayerCount());
    ::MakeLeaderboardRecord(game ? game->GetFreeplayMapNumber() : 0, players, name, mPoints, seconds,
                            mContentCheck, out);
}

int32_t ComputeContentFingerprint() {
    EContentChecksum checksum;
    checksum.AddFiles(BLWString(u"mod:Specs/"), BLWString(u"*.xml"), false, 0);
    checksum.AddFiles(BLWString(u"mod:Units/"), BLWString(u"unit.xml"), false, 0);
    // This generator does not go through LeaderboardSeed, whose clock and post counter would
    // change the value for unchanged files and settings.
    BLRandom generator;
    generator.Mix(checksum.GetChecksum(0));
    for (const char* variable : {"q4_sharpshooter_idletime", "q4_shooter_idletime", "q4_shooter_power",
                                 "q4_shooter_range", "q4_shooter_spread", "q4_tickspersecond"})
        generator.Mix(LeaderboardFloatBits(variable));
    return int32_t(generator.Next());
}

int32_t EFreeplay::ComputeContentFingerprint() {
    return ::ComputeContentFingerprint();
}
