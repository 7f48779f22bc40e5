#pragma once
// What the missions' save-block harnesses share: a mission's block written and read alone,
// in an archive without a header, and the check that whatever reads writes again and that
// form reads back to the same bytes.

#include "fuzz/fuzz.h"

#include "Game/common/archive.h"
#include "Game/mission/EMission.h"

#include <cstdlib>

namespace q4fuzz {

// The save version the blocks are written and read at.
constexpr int kMissionBlockSaveVersion = 291;

inline std::vector<unsigned char> WriteMissionBlock(EMission& mission) {
    const std::string path = TempFolder() + "/out.sav";
    {
        EArchive archive;
        if (!archive.OpenWrite(path.c_str(), nullptr, 0)) std::abort();
        archive.SetVersion(kMissionBlockSaveVersion);
        if (!mission.SerializeTo(archive)) std::abort();
    }
    std::vector<unsigned char> bytes = ReadFile(path);
    // The archive's flag byte and empty header.
    return std::vector<unsigned char>(bytes.begin() + 5, bytes.end());
}

inline bool ReadMissionBlock(EMission& mission, const uint8_t* data, size_t size) {
    std::vector<unsigned char> file = {0, 0, 0, 0, 0};
    file.insert(file.end(), data, data + size);
    const std::string path = WriteTemp("in.sav", file.data(), file.size());
    EArchive archive;
    std::vector<uint8_t> header;
    if (!archive.OpenRead(path.c_str(), &header)) return false;
    archive.SetVersion(kMissionBlockSaveVersion);
    return mission.SerializeFrom(archive);
}

// Any bytes read into a fresh M answer true or false; a block that reads writes a form
// that reads into another fresh M and writes the same bytes.
template <class M>
int CheckMissionBlock(const uint8_t* data, size_t size) {
    M first;
    if (!ReadMissionBlock(first, data, size)) return 0;
    const std::vector<unsigned char> written = WriteMissionBlock(first);
    M second;
    if (!ReadMissionBlock(second, written.data(), written.size())) std::abort();
    if (WriteMissionBlock(second) != written) std::abort();
    return 0;
}

} // namespace q4fuzz
