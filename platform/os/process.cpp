/*
 * Keeps a second copy of the program out with a lock file, finds the user and machine names with
 * fallbacks, and routes message boxes to a replaceable handler or to stderr. The lock lives as
 * long as its open descriptor, so the system drops it even when the process dies.
 */
#include "platform/os/process.h"

#include "platform/os/files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

std::atomic<MessageBoxHandler> gMessageBoxHandler{nullptr};

bool IsFolderPath(const char* path) {
    struct stat st;
    return path && path[0] == '/' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

InstanceLock::~InstanceLock() {
    Release();
}

InstanceLock::Result InstanceLock::Acquire(std::string_view name, std::string_view fallbackFolder) {
    // A lock already held is given up first, so a failed call leaves the object holding nothing.
    Release();
    mPath.clear();
    // The name becomes one path component below the folder, so separators and the dot entries are
    // refused.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos)
        return Result::Error;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (IsFolderPath(runtime))
        folder = runtime;
    else if (!fallbackFolder.empty())
        folder = NormalizePath(fallbackFolder);
    else
        return Result::Error;
    mPath = folder + "/" + std::string(name) + ".lock";

    int fd = ::open(mPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return Result::Error;
    // LOCK_NB answers at once instead of waiting for the holder. The lock belongs to this open of
    // the file, so a second InstanceLock in the same process also gets Busy.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved because close may overwrite errno.
        int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? Result::Busy : Result::Error;
    }
    // The holder's process id, for whoever wonders which copy is running.
    char pid[32];
    int n = std::snprintf(pid, sizeof pid, "%ld\n", long(::getpid()));
    // Emptied only once the lock is held, so a Busy caller never wipes the holder's id.
    if (::ftruncate(fd, 0) == 0 && n > 0) {
        ssize_t written = ::pwrite(fd, pid, size_t(n), 0);
        (void)written;
    }
    mFd = fd;
    return Result::Acquired;
}

void InstanceLock::Release() {
    if (mFd < 0) return;
    // The file stays: removing a locked file would let two processes lock two files.
    ::flock(mFd, LOCK_UN);
    ::close(mFd);
    mFd = -1;
}

std::string GetUserName() {
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* result = nullptr;
    // A user without a passwd entry gives 0 with a null result, hence both tests.
    if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_name &&
        result->pw_name[0])
        return result->pw_name;
    for (const char* var : {"USER", "LOGNAME"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return "user";
}

std::string GetComputerName() {
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0 || !buf[0]) return "localhost";
    std::string name = buf;
    size_t dot = name.find('.');
    // "pc.lan" becomes "pc"; a leading dot is left alone, so the name never ends up empty.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
    gMessageBoxHandler.store(handler);
}

int MessageBox(std::string_view text, std::string_view title, unsigned style) {
    std::string t(text), ti(title);
    if (MessageBoxHandler handler = gMessageBoxHandler.load()) {
        if (int answer = handler(t, ti, style)) return answer;
    }
    std::fprintf(stderr, "%s: %s\n", ti.c_str(), t.c_str());
    std::fflush(stderr);
    // The mask drops the icon bits: 0x34 & 0xF is 0x4, a Yes/No box, which answers IDNO.
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL: return IDCANCEL;
        case MB_YESNO: return IDNO;
        default: return IDOK;
    }
}

} // namespace os
