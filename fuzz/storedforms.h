#pragma once
// The two stored forms of the map's elements, for the harnesses that read any bytes as
// them and check that what reads writes back a form that reads again: the map chunk (a
// plain file) and the save form (an archive of version 291). A write that fails aborts:
// the harness's own seeds and read-back objects must always write.

#include "fuzz/fuzz.h"

#include "Game/common/archive.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace q4fuzz {

template <class T>
bool ReadChunk(T& object, const std::string& path) {
    BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_READ);
    if (!file) return false;
    const bool ok = object.ReadMapChunk(file);
    BLFileSystem::Close(&file);
    return ok;
}

template <class T>
std::vector<unsigned char> WriteChunk(T& object, const std::string& name) {
    const std::string path = WriteTemp(name, "", 0);
    BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE);
    if (!file) std::abort();
    const bool ok = object.WriteMapChunk(file);
    BLFileSystem::Close(&file);
    if (!ok) std::abort();
    return ReadFile(path);
}

template <class T>
bool ReadSave(T& object, const std::string& path) {
    EArchive in;
    if (!in.OpenRead(path.c_str(), nullptr)) return false;
    in.SetVersion(291);
    return object.SerializeFrom(in);
}

template <class T>
std::vector<unsigned char> WriteSave(T& object, const std::string& name) {
    const std::string path = WriteTemp(name, "", 0);
    {
        EArchive out;
        if (!out.OpenWrite(path.c_str(), nullptr, 0)) std::abort();
        out.SetVersion(291);
        object.SerializeTo(out);
    }
    return ReadFile(path);
}

// The save form when save is set, else the map chunk.
template <class T>
std::vector<unsigned char> WriteForm(T& object, bool save, const std::string& name) {
    return save ? WriteSave(object, name) : WriteChunk(object, name);
}

template <class T>
bool ReadForm(T& object, bool save, const std::string& path) {
    return save ? ReadSave(object, path) : ReadChunk(object, path);
}

// The form behind a first byte that picks what the harness reads.
inline std::vector<unsigned char> WithSelector(int selector, const std::vector<unsigned char>& form) {
    std::vector<unsigned char> out(1, static_cast<unsigned char>(selector));
    out.insert(out.end(), form.begin(), form.end());
    return out;
}

} // namespace q4fuzz
