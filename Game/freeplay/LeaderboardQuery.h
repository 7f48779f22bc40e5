#pragma once
// The value a result is sent to the leaderboard with: a record of the result, a check
// code that proves the record comes from the program unchanged, and both scrambled into
// the letters "a" to "p". The reverse is here too, for the program's own tests and tools.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <string>

class EFreeplay;

// The record "code,score,seconds,hash,ms,players,r1,r2,language,name" (the hash cut to 24
// bits, r1 and r2 random 24-bit numbers), its check code "n1.n2.n3.n4", then
// "check,record" scrambled: four letters of a random 16-bit seed, two letters a
// character. The name is taken as it is; callers clean it first (CleanLeaderboardName).
BLString BuildLeaderboardQuery(int32_t code, int32_t players, const BLString& name, int32_t score,
                               int32_t seconds, uint32_t contentHash);
// The freeplay's query: its map number, its player count (1, or the network game's), its
// points and the content hash.
BLString BuildFreeplayLeaderboardQuery(const EFreeplay& freeplay, const BLString& name, int32_t seconds);
// "," becomes ".", "{" "(" and "}" ")": the reply's separators never come from a name.
BLString CleanLeaderboardName(const BLString& name);
// The check code of a record, four decimal numbers joined by ".".
std::string LeaderboardCheckCode(const std::string& record);
// The text "check,record" of a query; false when it holds anything but pairs of "a"-"p"
// after the seed, or its check code does not match its record.
bool DecodeLeaderboardQuery(const std::string& query, std::string& record);

// A 24-bit hash over the game's specification files: every "*.xml" of "mod:Specs/" in
// name order (names without regard to case), then "mod:Units/unit.xml". Files that cannot
// be read add nothing.
uint32_t ComputeContentHash();
