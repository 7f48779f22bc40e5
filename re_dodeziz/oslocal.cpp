#include "re_dodeziz/oslocal.h"

#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/text.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace bl_os {

std::string NormaliseSeparators(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\\') c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    return out;
}

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (os::FoldCase(a[i]) != os::FoldCase(b[i])) return false;
    return true;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of `folder` named `name` regardless of case, read from the disk now.
bool FindEntry(const std::string& folder, const std::string& name, std::string& found) {
    if (Exists(folder.empty() ? name : folder + "/" + name)) {
        found = name;
        return true;
    }
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return false;
    bool ok = false;
    while (dirent* e = ::readdir(d)) {
        if (EqualNoCase(e->d_name, name)) {
            found = e->d_name;
            ok = true;
            break;
        }
    }
    ::closedir(d);
    return ok;
}

// Part by part against the disk, without a cache.
bool ResolveUncached(const std::string& path, std::string& out) {
    std::string p = NormaliseSeparators(path);
    std::string cur = !p.empty() && p[0] == '/' ? "/" : "";
    size_t pos = cur.size();
    while (pos <= p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos) next = p.size();
        std::string part = p.substr(pos, next - pos);
        bool last = next == p.size();
        pos = next + 1;
        if (part.empty()) continue;
        std::string base = cur.size() > 1 && cur.back() == '/' ? cur.substr(0, cur.size() - 1) : cur;
        std::string found;
        if (part == "." || part == "..") {
            found = part;
        } else if (!FindEntry(base, part, found)) {
            if (!last) return false;
            found = part;
        }
        cur += (cur.empty() || cur.back() == '/') ? found : "/" + found;
    }
    out = cur;
    return true;
}

} // namespace

bool Resolve(const std::string& path, std::string& out) {
    // The cached lookup is quick but only knows what it listed; a folder or file made
    // by another program since then is found by asking the disk.
    if (os::ResolvePathForCreate(path, out) && Exists(out)) return true;
    return ResolveUncached(path, out);
}

// The paths below are resolved already: they are asked of the disk directly, so that
// folders and files made by other programs since the cache listed them count too.

bool IsFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ListDirectory(const std::string& path, std::vector<DirEntry>& out) {
    std::string folder = path.empty() ? "." : path;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return false;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        out.push_back(DirEntry{name, IsDirectory(folder + "/" + name)});
    }
    ::closedir(d);
    return true;
}

bool MakeDirectory(const std::string& path) {
    if (IsDirectory(path)) return true;
    if (::mkdir(path.c_str(), 0755) != 0) return false;
    os::InvalidatePathCache();
    return true;
}

bool RemoveFile(const std::string& path) {
    if (!IsFile(path) || ::unlink(path.c_str()) != 0) return false;
    os::InvalidatePathCache();
    return true;
}

bool RenameFile(const std::string& from, const std::string& to) {
    // rename() replaces the target in one step, so a crash leaves the old or the new
    // file, never neither.
    bool ok = std::rename(from.c_str(), to.c_str()) == 0;
    os::InvalidatePathCache();
    return ok;
}

bool ChangeDirectory(const std::string& path) {
    return os::SetCurrentDirectory(path);
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
    return os::MatchWildcard(pattern, name);
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    // The path is resolved already; only the cache needs to learn of a new file.
    struct stat st;
    bool existed = ::stat(path.c_str(), &st) == 0;
    std::string m = std::string(mode) + "e";
    std::FILE* f = std::fopen(path.c_str(), m.c_str());
    if (f && !existed) os::InvalidatePathCache();
    return f;
}

} // namespace bl_os
