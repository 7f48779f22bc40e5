#pragma once
// A checksum over the files the game's behaviour depends on, kept in four lists so that a
// caller can tell the base content from the additions. Files are queued by folder and
// pattern and read only when a checksum is asked for; each list's value also counts the
// lists before it, so list 3 covers everything queued.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <vector>

class EContentChecksum {
public:
    static constexpr int kLists = 4;

    // Queues every file of the folder ("mod:Specs/") whose name matches the pattern
    // ("*.xml"), with recurse also those of every subfolder, on the list (0-3; another
    // index queues nothing). The number of files queued.
    int AddFiles(const BLWString& folder, const BLWString& pattern, bool recurse, int list);
    // Hashes every queued file of every list, then the sum of the lists 0 to `list`. A file
    // that cannot be read adds the value of no bytes. 0 for an index outside 0-3.
    uint32_t GetChecksum(int list);

    // One file's value: a generator seeded with 0 fed the bytes, then its next number.
    static uint32_t HashBytes(const std::vector<unsigned char>& bytes);

private:
    std::vector<BLWString> mQueued[kLists];
    uint32_t mSums[kLists] = {0, 0, 0, 0};
};
