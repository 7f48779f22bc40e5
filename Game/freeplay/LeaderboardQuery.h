#pragma once
// The text a finished game is posted to the leaderboard with: a record of the result (its
// board, score, play time, players, language, name and a few control values), a comma and
// a check code over the record, the whole turned into the letters "a" to "p" behind a
// fresh random salt so that it can travel as a query value. The reverse is here too, for
// the program's own tests and tools.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <string>
#include <string_view>

class EFreeplay;

// The board of a result: `n` is the free-play town (1-6) or the campaign mission's index.
// A match or a free play: 25 on the town "2014_fp.q4m", else n + 15; a campaign mission:
// n up to 15, n + 4 from 16 to 20, n + 5 from 21.
int32_t GetLeaderboardBoard(int32_t n, bool freeplayOrMatch, std::u16string_view mapName);

// Everything a record holds; MakeLeaderboardRecord fills it from the running game.
struct LeaderboardRecordFields {
    bool match = false; // kind 2, with the rank title
    int32_t board = 0;
    int32_t score = 0;
    int32_t seconds = 0;
    uint32_t fingerprint = 0; // its low 24 bits are written
    int32_t frameMs = 0;
    int32_t players = 1;
    uint32_t saltA = 0, saltB = 0; // low 24 bits written
    BLWString language;
    BLWString rankTitle; // a match only
    BLString name;       // as given: a comma in it makes further fields
};
// "1,board,score,seconds,fingerprint,ms,players,saltA,saltB,language,name"; a match's
// kind 2 has the rank title before the name.
std::string FormatLeaderboardRecord(const LeaderboardRecordFields& fields);

// The check code "%d,%d,%d,%d" of a text; "0,0,0,0" for an empty one.
void ComputeLeaderboardCheckCode(std::string_view record, std::string& out);
// The letters of a text: four for the salt bytes (low half first), two a byte.
void EncodeLeaderboardRecord(std::string_view text, std::string& out);
// The same with given salt bytes (a post draws them from the clock).
void EncodeLeaderboardRecord(std::string_view text, uint8_t s1, uint8_t s2, std::string& out);
// The text back from its letters; false for an odd length, fewer than four letters or a
// letter outside "a"-"p".
bool DecodeLeaderboardRecord(std::string_view letters, std::string& text);

// Builds the record of a result of the running game, appends its check code and encodes
// both into `out`. `n` as for GetLeaderboardBoard; the name is taken as it is (callers
// clean it first, CleanLeaderboardName).
void MakeLeaderboardRecord(int32_t n, int32_t players, const BLString& name, int32_t score, int32_t seconds,
                           int32_t fingerprint, BLString& out);
// The record of a posted text: decoded, its check code matching; false (and an empty
// record) for anything else.
bool DecodeLeaderboardQuery(std::string_view query, std::string& record);
// "," becomes ".", "{" "(" and "}" ")": the reply's separators never come from a name.
BLString CleanLeaderboardName(const BLString& name);

// A 32-bit value of the installed specification files ("mod:Specs/*.xml" and
// "mod:Units/unit.xml") and the shooting and step-rate settings, so that the service can
// tell results of altered data.
int32_t ComputeContentFingerprint();
