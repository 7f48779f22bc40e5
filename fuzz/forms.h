#pragma once
// Helpers of the harnesses of stored forms: the save form goes through an archive file,
// the map form through a plain file, both in the harness's temporary folder. An input's
// first byte says which form the rest is (0: save form, else map form), so that one
// harness covers both readers of a class.

#include "fuzz/fuzz.h"

#include "Game/common/archive.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

namespace q4fuzz {

// The newest archive version the game writes; readers take older ones by it.
constexpr int kArchiveVersion = 297;

template <class T>
std::vector<unsigned char> SaveForm(const T& object) {
    const std::string path = TempFolder() + "/seed.sav";
    {
        EArchive out;
        out.OpenWrite(path.c_str(), nullptr, 0);
        out.SetVersion(kArchiveVersion);
        const_cast<T&>(object).SerializeTo(out);
    }
    std::vector<unsigned char> bytes = ReadFile(path);
    bytes.insert(bytes.begin(), 0);
    return bytes;
}

template <class T>
std::vector<unsigned char> MapForm(const T& object) {
    const std::string path = TempFolder() + "/seed.map";
    BLFile* f = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, false, 0);
    if (f) const_cast<T&>(object).WriteToFile(f);
    BLFileSystem::Close(&f);
    std::vector<unsigned char> bytes = ReadFile(path);
    bytes.insert(bytes.begin(), 1);
    return bytes;
}

// Runs read(archive) on the save form or readMap(file) on the map form of the input.
template <class ReadSave, class ReadMap>
void ReadForms(const uint8_t* data, size_t size, ReadSave readSave, ReadMap readMap) {
    if (size < 1) return;
    const std::string path = WriteTemp("in.bin", data + 1, size - 1);
    if (data[0] == 0) {
        EArchive in;
        if (!in.OpenRead(path.c_str(), nullptr)) return;
        in.SetVersion(kArchiveVersion);
        readSave(in);
    } else {
        BLFile* f = BLFileSystem::Open(BLWString(path.c_str()), 0, true, 0);
        if (!f) return;
        readMap(f);
        BLFileSystem::Close(&f);
    }
}

} // namespace q4fuzz
