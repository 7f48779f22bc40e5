#pragma once
// The network statistics of object updates: each value a host's object writer compares
// with what it last sent counts once, as changed or as unchanged.

#include <cstdint>

struct ObjectUpdateStats {
    uint64_t changed = 0;
    uint64_t unchanged = 0;
};

// Counts one compared value; answers 1.
int CountObjectUpdate(bool changed);
// The counts since the program started or they were last reset.
const ObjectUpdateStats& GetObjectUpdateStats();
void ResetObjectUpdateStats();
