/*
 * Finds the program's folders by asking the environment, the user database, /proc and the kernel.
 * Every getter works out its answer afresh and returns an empty string on failure, so callers test
 * for that. Making the data folder and changing directory go straight to the system, past the
 * functions of files.h, so both drop the cached listings afterwards.
 */
#include "platform/os/folders.h"

#include "platform/os/files.h"
#include "platform/os/text.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* result = nullptr;
    // The entry's strings lie in buf, so the path is copied into the returned string before buf
    // goes away.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir &&
        result->pw_dir[0] == '/')
        return result->pw_dir;
    return {};
}

// Creates `path` and every missing folder above it.
bool MakeFolders(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t sep = path.rfind('/');
    // Parents come first: "/a/b" recurses into "/a", whose separator is at 0, which ends the
    // recursion.
    if (sep != std::string::npos && sep > 0 && !MakeFolders(path.substr(0, sep))) return false;
    // Private to the user, like the XDG folders themselves.
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

} // namespace

std::string GetUserDataFolder(std::string_view maker, std::string_view product) {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        std::string home = HomeFolder();
        if (home.empty()) return {};
        base = home + "/.local/share";
    }
    // Drops a trailing separator, so "/data/" and the level "m" join as "/data/m".
    std::string folder = NormalizePath(base);
    for (std::string_view level : {maker, product})
        if (!level.empty()) {
            folder += '/';
            folder.append(level.data(), level.size());
        }
    if (!MakeFolders(folder)) return {};
    InvalidatePathCache();
    return folder;
}

std::string GetExecutablePath() {
    std::vector<char> buf(4096);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        // readlink neither terminates the string nor reports truncation, so a full buffer counts
        // as cut off: 4096 bytes read means another try with 8192.
        if (size_t(n) < buf.size()) return std::string(buf.data(), size_t(n));
        buf.resize(buf.size() * 2);
    }
}

std::string GetExecutableFolder() {
    std::string path = GetExecutablePath();
    size_t sep = path.rfind('/');
    if (sep == std::string::npos) return {};
    return sep == 0 ? "/" : path.substr(0, sep);
}

std::string GetExecutableName() {
    std::string path = GetExecutablePath();
    // With an empty path, npos + 1 wraps to 0 and the name is empty too.
    std::string name = path.substr(path.rfind('/') + 1);
    // "Game.EXE" becomes "Game"; a name that is just ".exe" stays whole.
    if (name.size() > 4 && CompareNoCase(std::string_view(name).substr(name.size() - 4), ".exe") == 0)
        name.resize(name.size() - 4);
    return name;
}

std::string GetCurrentDirectory() {
    std::vector<char> buf(4096);
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return {};
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

bool SetCurrentDirectory(std::string_view path) {
    std::string real;
    if (!ResolvePath(path, real) || ::chdir(real.c_str()) != 0) return false;
    // Cached listings of relative folders belonged to the old directory.
    InvalidatePathCache();
    return true;
}

} // namespace os
