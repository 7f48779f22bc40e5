/*
 * Turns file names into bytes from disk: Exists and ReadFile both go through Resolve, which drops
 * the device prefix and tries the data folders in the order they were added.
 */
#include "platform/engine/vfilestream.h"

#include "platform/os/files.h"

#include <cstdio>

VisFile_cl Vision::File;

std::string VisFile_cl::MakeKey(const char* name) {
    std::string k;
    if (!name) return k;
    for (const char* p = name; *p; ++p) {
        char c = *p == '\\' ? '/' : *p;
        // Drops a separator at the start, after another one or after a device colon, so
        // "mod:/Models//Box" becomes "mod:models/box".
        if (c == '/' && (k.empty() || k.back() == '/' || k.back() == ':')) continue;
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        k.push_back(c);
    }
    return k;
}

std::string VisFile_cl::StripDevice(const char* name) {
    std::string s = name ? name : "";
    const size_t colon = s.find(':');
    // A device is a word of two or more letters before the colon.
    if (colon != std::string::npos && colon >= 2 && s.find_first_of("/\\") > colon) s.erase(0, colon + 1);
    while (!s.empty() && (s[0] == '/' || s[0] == '\\')) s.erase(0, 1);
    return s;
}

void VisDiskFileStreamManager_cl::AddDataDirectory(const std::string& folder) {
    m_folders.push_back(folder);
}

bool VisDiskFileStreamManager_cl::Resolve(const char* name, std::string& path) const {
    const std::string rel = VisFile_cl::StripDevice(name);
    // A null name also ends here, so name[0] can be read below.
    if (rel.empty()) return false;
    for (const std::string& f : m_folders)
        if (os::ResolvePath(f + "/" + rel, path) && os::IsFile(path)) return true;
    // Absolute paths and paths relative to the working folder when no folder matched.
    if (name[0] == '/' && os::ResolvePath(name, path) && os::IsFile(path)) return true;
    // The working folder counts only while no data folder has been added.
    return m_folders.empty() && os::ResolvePath(rel, path) && os::IsFile(path);
}

bool VisDiskFileStreamManager_cl::Exists(const char* name) {
    std::string path;
    return Resolve(name, path);
}

bool VisDiskFileStreamManager_cl::ReadFile(const char* name, std::vector<uint8_t>& out) {
    std::string path;
    if (!Resolve(name, path)) return false;
    std::FILE* f = os::OpenFile(path, "rb");
    if (!f) return false;
    // Cleared only once the file is open: a name that is not found leaves the caller's bytes
    // alone.
    out.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    // fread returns 0 at the end and on an error alike; only ferror tells them apart, and it must
    // be asked before fclose.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}
