#include "app/EngineFileStream.h"

#include "platform/os/text.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include <string>
#include <vector>

namespace {

EngineFileStreamManager g_manager;

bool IsDeviceChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Length of a "device:" prefix (two or more word characters, as the file system reads
// it), 0 when the name has none.
size_t DevicePrefix(const std::string& name) {
    const size_t colon = name.find(':');
    if (colon == std::string::npos || colon < 2) return 0;
    for (size_t i = 0; i < colon; ++i)
        if (!IsDeviceChar(name[i])) return 0;
    return colon + 1;
}

// Media names come from model files and modifications: a ".." part that climbs above the
// media folder could reach any file of the machine, so such names are never read. One
// that stays inside ("Textures/../gui/x.dds", as some materials name a picture) is folded:
// false for a name that climbs out, else the name without "." and "..".
bool FoldInside(std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    path.clear();
    for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
    return true;
}

bool FileExists(const std::u16string& name) {
    return BLFileSystem::Exists(BLWString(std::u16string_view(name)), true);
}

} // namespace

bool EngineFileStreamManager::Resolve(const char* name, std::u16string& out) {
    if (!name || !*name) return false;
    std::string n = name;
    const size_t prefix = DevicePrefix(n);
    std::string path = n.substr(prefix);
    while (!path.empty() && (path[0] == '/' || path[0] == '\\')) path.erase(0, 1);
    if (!FoldInside(path) || path.empty()) return false;
    const std::u16string wide = os::NarrowToWide(path);
    if (prefix) {
        const std::u16string device = os::NarrowToWide(n.substr(0, prefix - 1));
        if (!BLFileSystem::FindDevice(BLWString(std::u16string_view(device)))) return false;
        out = device + u":" + wide;
        return FileExists(out);
    }
    // No device: the name is a media name as the engine and the model files write it
    // ("\Models\X.MODEL"). A modder expects the active modification's copy to replace
    // the stock one and every stock file to stay visible, so the "mod:" device comes
    // first; "base:" is asked as well for the start-up before "mod:" exists and for a
    // modification device without its redirect. Names on disk outside the media
    // folders (absolute paths) are not reachable this way.
    for (const char16_t* device : {u"mod", u"base"}) {
        if (!BLFileSystem::FindDevice(BLWString(device))) continue;
        std::u16string candidate = std::u16string(device) + u":" + wide;
        if (FileExists(candidate)) {
            out = std::move(candidate);
            return true;
        }
    }
    return false;
}

bool EngineFileStreamManager::Exists(const char* name) {
    std::u16string resolved;
    return Resolve(name, resolved);
}

bool EngineFileStreamManager::ReadFile(const char* name, std::vector<uint8_t>& out) {
    std::u16string resolved;
    if (!Resolve(name, resolved)) return false;
    BLFile* file = BLFileSystem::Open(BLWString(std::u16string_view(resolved)), BLFM_READ);
    if (!file) return false;
    // Read straight into the caller's buffer: every texture, model and sound the engine
    // opens passes here, and a copy of each cost the start some milliseconds.
    std::vector<unsigned char> bytes;
    const bool ok = file->ReadAll(bytes);
    BLFileSystem::Close(&file);
    if (!ok) return false;
    out = std::move(bytes);
    return true;
}

void EngineFileStreamManager::Install() {
    Vision::File.SetStreamManager(&g_manager);
}

void EngineFileStreamManager::Remove() {
    if (IsInstalled()) Vision::File.SetStreamManager(nullptr);
}

bool EngineFileStreamManager::IsInstalled() {
    return Vision::File.GetStreamManager() == &g_manager;
}
