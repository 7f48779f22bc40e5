#include "re_dodeziz/oslocal.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace bl_os {
namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` without regard to case; the exact
// name is preferred when several differ only in case.
bool FindEntry(const std::string& folder, const std::string& name, std::string& found) {
    std::string probe = folder.empty() ? name : folder + "/" + name;
    if (folder.empty() && !name.empty() && name[0] == '/') probe = name;
    if (Exists(probe)) {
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

bool MatchFrom(const std::string& p, size_t pi, const std::string& n, size_t ni) {
    while (pi < p.size()) {
        char c = p[pi];
        if (c == '*') {
            while (pi < p.size() && p[pi] == '*') ++pi;
            if (pi == p.size()) return true;
            for (size_t k = ni; k <= n.size(); ++k)
                if (MatchFrom(p, pi, n, k)) return true;
            return false;
        }
        if (ni >= n.size()) return false;
        if (c != '?' && Lower(c) != Lower(n[ni])) return false;
        ++pi;
        ++ni;
    }
    return ni == n.size();
}

} // namespace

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

bool Resolve(const std::string& path, std::string& out) {
    std::string p = NormaliseSeparators(path);
    std::string folder;
    size_t pos = 0;
    if (!p.empty() && p[0] == '/') {
        folder = "/";
        pos = 1;
    }
    std::vector<std::string> parts;
    while (pos <= p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos) next = p.size();
        parts.push_back(p.substr(pos, next - pos));
        pos = next + 1;
    }
    std::string cur = folder;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        bool last = i + 1 == parts.size();
        if (part.empty()) {
            if (last && !cur.empty() && cur.back() != '/') cur += '/';
            continue;
        }
        std::string base = cur;
        if (!base.empty() && base.back() == '/' && base.size() > 1) base.pop_back();
        std::string found;
        if (part == "." || part == "..") {
            found = part;
        } else if (!FindEntry(base == "/" ? "/" : base, part, found)) {
            if (!last) return false;
            found = part;
        }
        if (cur.empty() || cur.back() == '/')
            cur += found;
        else
            cur += "/" + found;
    }
    out = cur;
    return true;
}

bool IsFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ListDirectory(const std::string& path, std::vector<DirEntry>& out) {
    DIR* d = ::opendir(path.empty() ? "." : path.c_str());
    if (!d) return false;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        DirEntry de;
        de.name = name;
        de.directory = IsDirectory((path.empty() ? std::string(".") : path) + "/" + name);
        out.push_back(de);
    }
    ::closedir(d);
    return true;
}

bool MakeDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    return errno == EEXIST && IsDirectory(path);
}

bool RemoveFile(const std::string& path) {
    return IsFile(path) && ::unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool ChangeDirectory(const std::string& path) {
    return ::chdir(path.c_str()) == 0;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
    // "*.*" and names ending in ".*" accept names without any dot too.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0) {
        if (MatchFrom(pattern.substr(0, pattern.size() - 2), 0, name, 0)) return true;
    }
    return MatchFrom(pattern, 0, name, 0);
}

} // namespace bl_os
