#pragma once
// The game sets about a hundred counters by name every step. Each of those calls must
// know whether its name is listed already; this remembers the exact texts found listed,
// by hash, so that the common call needs neither a text copy nor a walk of the names map
// (which compares without regard to case). Names are never taken off the list, so a text
// once found stays valid.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct EStatisticNameCache {
    std::unordered_map<uint32_t, std::vector<std::string>> byHash;
};
