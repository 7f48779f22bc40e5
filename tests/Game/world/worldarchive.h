#pragma once
// Writes a stored form through a file archive and reads it back, for the saved forms of
// the scene's sub-objects.

#include "Game/common/archive.h"

#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace worldtest {

// The archive's own start: the flag byte (no tags) and an empty header.
inline std::vector<uint8_t> ArchiveStart() {
    return {0, 0, 0, 0, 0};
}

// The bytes after the archive's start that write puts into a new archive.
template <class Write>
std::vector<uint8_t> StoredBytes(Write&& write) {
    scenetest::TempDir dir;
    const std::string path = dir.File("stored.sav");
    {
        EArchive out;
        EXPECT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        write(out);
    }
    std::vector<uint8_t> bytes = scenetest::ReadFileBytes(path);
    EXPECT_GE(bytes.size(), ArchiveStart().size());
    bytes.erase(bytes.begin(), bytes.begin() + long(std::min(bytes.size(), ArchiveStart().size())));
    return bytes;
}

// Opens an archive over the archive's start followed by body and lets read use it.
template <class Read>
auto ReadStored(const std::vector<uint8_t>& body, Read&& read) {
    scenetest::TempDir dir;
    const std::string path = dir.File("stored.sav");
    std::vector<uint8_t> bytes = ArchiveStart();
    bytes.insert(bytes.end(), body.begin(), body.end());
    scenetest::WriteFileBytes(path, bytes);
    EArchive in;
    EXPECT_TRUE(in.OpenRead(path.c_str(), nullptr));
    return read(in);
}

} // namespace worldtest
