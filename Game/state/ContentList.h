#pragma once
// The checksums of the game's four content sets (0 the base content, 1 the valley's, 2
// the 2013 edition's, 3 the 2014 edition's), which a joining player must match.

#include <cstdint>

class ContentList {
public:
    static constexpr int kSets = 4;
    // The set's checksum; 0 for an index outside 0-3. The text id is not used.
    static uint32_t GetChecksum(const char* textId, int index);
};
