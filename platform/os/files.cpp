#include "platform/os/files.h"

#include "platform/os/text.h"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

constexpr int64_t kUnixEpochAsFileTime = 116444736000000000;

std::string Fold(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = FoldCase(c);
    return r;
}

// The names in one folder, by folded name (several names may fold alike on Linux),
// and the folder's change times when they were read.
struct Listing {
    std::unordered_map<std::string, std::vector<std::string>> byFolded;
    timespec changed{};  // st_ctim
    timespec modified{}; // st_mtim
    // Read so soon after the folder's last change that a later change may carry the
    // same time stamp (coarse file-system clocks): never trusted to prove a name absent.
    bool racy = true;
};

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A listing read less than this long after the folder changed stays racy.
constexpr int64_t kRacyNanoseconds = 2'000'000'000;

class PathCache {
public:
    // The on-disk name of `name` inside `folder`: the exact name when present, else
    // the first matching one in byte order. False when none matches. `fresh` first
    // makes sure the listing is current: the folder is re-read when it changed since
    // (or may have, see Listing::racy).
    bool Find(const std::string& folder, std::string_view name, std::string& out, bool fresh) {
        std::lock_guard<std::mutex> lock(mMutex);
        const Listing* listing = Get(folder, fresh);
        if (!listing) return false;
        auto it = listing->byFolded.find(Fold(name));
        if (it == listing->byFolded.end()) return false;
        for (const auto& n : it->second)
            if (n == name) {
                out = n;
                return true;
            }
        out = it->second.front();
        return true;
    }

    void Clear() {
        std::lock_guard<std::mutex> lock(mMutex);
        mListings.clear();
    }

private:
    const Listing* Get(const std::string& folder, bool fresh) {
        const char* dirName = folder.empty() ? "." : folder.c_str();
        auto it = mListings.find(folder);
        if (it != mListings.end() && !fresh) return &it->second;
        struct stat st;
        if (::stat(dirName, &st) != 0 || !S_ISDIR(st.st_mode)) {
            if (it != mListings.end()) mListings.erase(it);
            return nullptr;
        }
        if (it != mListings.end() && !it->second.racy && SameTime(it->second.changed, st.st_ctim) &&
            SameTime(it->second.modified, st.st_mtim))
            return &it->second;
        DIR* dir = opendir(dirName);
        if (!dir) {
            if (it != mListings.end()) mListings.erase(it);
            return nullptr;
        }
        if (it == mListings.end() && mListings.size() >= kMaxListings) mListings.clear();
        Listing& listing = mListings[folder];
        listing = Listing{};
        listing.changed = st.st_ctim;
        listing.modified = st.st_mtim;
        while (dirent* e = readdir(dir)) {
            std::string_view n = e->d_name;
            if (n == "." || n == "..") continue;
            listing.byFolded[Fold(n)].emplace_back(n);
        }
        closedir(dir);
        for (auto& [folded, names] : listing.byFolded) std::sort(names.begin(), names.end());
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        int64_t age = (int64_t(now.tv_sec) - int64_t(st.st_ctim.tv_sec)) * 1'000'000'000 +
                      (int64_t(now.tv_nsec) - int64_t(st.st_ctim.tv_nsec));
        listing.racy = age < kRacyNanoseconds;
        return &listing;
    }

    static constexpr size_t kMaxListings = 4096;
    std::mutex mMutex;
    std::unordered_map<std::string, Listing> mListings;
};

PathCache& Cache() {
    static PathCache cache;
    return cache;
}

std::string Join(const std::string& folder, std::string_view name) {
    std::string r;
    r.reserve(folder.size() + 1 + name.size());
    r = folder;
    if (!r.empty() && r != "/") r += '/';
    r.append(name.data(), name.size());
    return r;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

enum class Walked { Found, Missing, Stale };

// Matches `norm` part by part against the folder listings. The cache answers hits
// alone; a miss asks the disk (the exact name, then the folder read again if it
// changed) before it counts, since files and folders may have been made by others
// since the listing was read. `fresh` checks every listing on the way first.
// `from` > 0 starts at that place of `norm`, the folder before it taken as it is written.
Walked Walk(const std::string& norm, std::string& out, bool forCreate, bool fresh, size_t from = 0) {
    std::string current = from > 1 ? norm.substr(0, from - 1) : norm[0] == '/' ? "/" : "";
    std::string parent;
    size_t pos = from > 0 ? from : current.size();
    while (pos < norm.size()) {
        size_t end = norm.find('/', pos);
        if (end == std::string::npos) end = norm.size();
        std::string_view part(norm.data() + pos, end - pos);
        bool last = end == norm.size();
        pos = end + 1;
        std::string found;
        if (part == "." || part == "..") {
            found = part;
        } else if (!Cache().Find(current, part, found, fresh)) {
            if (Exists(Join(current, part))) {
                found = part;
            } else if (!fresh && Cache().Find(current, part, found, true)) {
                // The folder changed since it was listed.
            } else if (forCreate && last) {
                found = part;
            } else {
                // A folder on the way may be a stale hit of its own parent's listing.
                return fresh || Exists(current.empty() ? "." : current) ? Walked::Missing : Walked::Stale;
            }
        }
        parent = current;
        current = Join(current, found);
    }
    // A hit may name an entry deleted since its folder was listed.
    const std::string& mustExist = forCreate ? parent : current;
    if (!Exists(mustExist.empty() ? "." : mustExist)) return fresh ? Walked::Missing : Walked::Stale;
    out = current;
    return Walked::Found;
}

bool Resolve(std::string_view path, std::string& out, bool forCreate) {
    std::string norm = NormalizePath(path);
    if (norm.empty()) return false;
    if (Exists(norm)) {
        out = norm;
        return true;
    }
    // A name missing from a folder that is there as written (a new save beside the
    // others, say) is looked for in that folder alone: every folder on the way would
    // match as written, the exact name being the one chosen, and listing them all again
    // after each change on the disk (a temporary folder of a thousand names) took longer
    // than writing a save of megabytes.
    size_t from = 0;
    if (const size_t sep = norm.rfind('/'); sep != std::string::npos) {
        struct stat st;
        const std::string folder = sep == 0 ? std::string("/") : norm.substr(0, sep);
        if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) from = sep + 1;
    }
    switch (Walk(norm, out, forCreate, false, from)) {
        case Walked::Found: return true;
        case Walked::Missing: return false;
        case Walked::Stale: return Walk(norm, out, forCreate, true, from) == Walked::Found;
    }
    return false;
}

bool StatResolved(std::string_view path, struct stat& st) {
    std::string real;
    return ResolvePath(path, real) && ::stat(real.c_str(), &st) == 0;
}

FILETIME FileTimeOf(const struct stat& st) {
    int64_t v = int64_t(st.st_mtim.tv_sec) * 10'000'000 + st.st_mtim.tv_nsec / 100 + kUnixEpochAsFileTime;
    return FileTimeFromU64(uint64_t(v < 0 ? 0 : v));
}

enum Token : int { kStar = -1, kQuestion = -2, kDosStar = -3, kDosDot = -4 };

class WildcardMatcher {
public:
    WildcardMatcher(std::string_view pattern, std::string_view name) : mName(name) {
        if (pattern == "*.*") {
            mTokens.push_back(kStar);
        } else {
            for (size_t i = 0; i < pattern.size(); ++i) {
                char c = pattern[i];
                char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
                if (c == '?')
                    mTokens.push_back(kQuestion);
                else if (c == '*')
                    mTokens.push_back(next == '.' ? kDosStar : kStar);
                else if (c == '.' && (next == '?' || next == '*'))
                    mTokens.push_back(kDosDot);
                else
                    mTokens.push_back(static_cast<unsigned char>(FoldCase(c)));
            }
        }
        mLastDot = name.rfind('.');
        mMemo.assign((mTokens.size() + 1) * (name.size() + 1), -1);
    }

    bool Run() { return Match(0, 0); }

private:
    bool Match(size_t p, size_t n) {
        int8_t& memo = mMemo[p * (mName.size() + 1) + n];
        if (memo < 0) memo = Compute(p, n) ? 1 : 0;
        return memo == 1;
    }

    bool Compute(size_t p, size_t n) {
        const size_t len = mName.size();
        if (p == mTokens.size()) return n == len;
        switch (mTokens[p]) {
            case kStar:
                for (size_t k = n; k <= len; ++k)
                    if (Match(p + 1, k)) return true;
                return false;
            case kDosStar: {
                // Runs up to, but not past, the name's last dot.
                size_t limit = (mLastDot != std::string_view::npos && mLastDot >= n) ? mLastDot : len;
                for (size_t k = n; k <= limit; ++k)
                    if (Match(p + 1, k)) return true;
                return false;
            }
            case kQuestion: {
                if (n == len || mName[n] == '.') {
                    size_t q = p;
                    while (q < mTokens.size() && mTokens[q] == kQuestion) ++q;
                    return Match(q, n);
                }
                // One character, which in UTF-8 may be several bytes.
                size_t k = n + 1;
                while (k < len && (static_cast<unsigned char>(mName[k]) & 0xC0) == 0x80) ++k;
                return Match(p + 1, k);
            }
            case kDosDot:
                if (n == len) return Match(p + 1, n);
                return mName[n] == '.' && Match(p + 1, n + 1);
            default:
                return n < len && static_cast<unsigned char>(FoldCase(mName[n])) == mTokens[p] &&
                       Match(p + 1, n + 1);
        }
    }

    std::string_view mName;
    std::vector<int> mTokens;
    size_t mLastDot = std::string_view::npos;
    std::vector<int8_t> mMemo;
};

} // namespace

std::string NormalizePath(std::string_view path) {
    std::string r;
    r.reserve(path.size());
    for (char c : path) {
        if (c == '\\') c = '/';
        if (c == '/' && !r.empty() && r.back() == '/') continue;
        r.push_back(c);
    }
    if (r.size() > 1 && r.back() == '/') r.pop_back();
    return r;
}

bool ResolvePath(std::string_view path, std::string& out) {
    return Resolve(path, out, false);
}

bool ResolvePathForCreate(std::string_view path, std::string& out) {
    return Resolve(path, out, true);
}

void InvalidatePathCache() {
    Cache().Clear();
}

bool PathExists(std::string_view path) {
    std::string real;
    return ResolvePath(path, real);
}

bool IsFolder(std::string_view path) {
    struct stat st;
    return StatResolved(path, st) && S_ISDIR(st.st_mode);
}

bool IsFile(std::string_view path) {
    struct stat st;
    return StatResolved(path, st) && S_ISREG(st.st_mode);
}

bool GetFileSize(std::string_view path, uint64_t& size) {
    struct stat st;
    if (!StatResolved(path, st) || S_ISDIR(st.st_mode)) return false;
    size = uint64_t(st.st_size);
    return true;
}

bool GetFileModificationTime(std::string_view path, FILETIME& out) {
    struct stat st;
    if (!StatResolved(path, st)) return false;
    out = FileTimeOf(st);
    return true;
}

bool CreateFolder(std::string_view path) {
    std::string real;
    if (!ResolvePathForCreate(path, real) || Exists(real)) return false;
    bool ok = ::mkdir(real.c_str(), 0777) == 0;
    InvalidatePathCache();
    return ok;
}

bool DeleteFile(std::string_view path) {
    std::string real;
    struct stat st;
    if (!ResolvePath(path, real) || ::lstat(real.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    bool ok = ::unlink(real.c_str()) == 0;
    InvalidatePathCache();
    return ok;
}

bool RemoveFolder(std::string_view path) {
    std::string real;
    if (!ResolvePath(path, real) || !IsFolder(real)) return false;
    bool ok = ::rmdir(real.c_str()) == 0;
    InvalidatePathCache();
    return ok;
}

bool MoveFile(std::string_view from, std::string_view to, bool replaceExisting) {
    std::string src;
    if (!ResolvePath(from, src)) return false;
    // The target keeps the case it is given, so that a rename may change only the case.
    std::string target = NormalizePath(to);
    size_t sep = target.rfind('/');
    std::string folder, dst;
    if (sep == std::string::npos) {
        dst = target;
    } else {
        if (!ResolvePath(sep == 0 ? std::string_view("/") : std::string_view(target).substr(0, sep), folder))
            return false;
        dst = Join(folder, std::string_view(target).substr(sep + 1));
    }
    if (dst.empty()) return false;
    std::string existing;
    struct stat a, b;
    if (ResolvePath(dst, existing)) {
        if (::stat(src.c_str(), &a) != 0 || ::stat(existing.c_str(), &b) != 0) return false;
        bool itself = a.st_dev == b.st_dev && a.st_ino == b.st_ino; // a change of case
        if (!itself) {
            if (!replaceExisting || S_ISDIR(a.st_mode) || S_ISDIR(b.st_mode)) return false;
            // Replace the entry under its own name, so no second name differing in case appears.
            dst = existing;
        }
    }
    bool ok = ::rename(src.c_str(), dst.c_str()) == 0;
    InvalidatePathCache();
    return ok;
}

std::FILE* OpenFile(std::string_view path, const char* mode) {
    if (!mode) return nullptr;
    std::string m = mode;
    bool creates = m.find('w') != std::string::npos || m.find('a') != std::string::npos;
    std::string real;
    if (!(creates ? ResolvePathForCreate(path, real) : ResolvePath(path, real))) return nullptr;
    bool existed = creates && Exists(real);
    // Our files are not handed to programs we start.
    m += 'e';
    std::FILE* f = std::fopen(real.c_str(), m.c_str());
    if (f && creates && !existed) InvalidatePathCache();
    return f;
}

bool MatchWildcard(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return false;
    return WildcardMatcher(pattern, name).Run();
}

bool FileSearch::First(std::string_view pattern) {
    Close();
    size_t sep = pattern.find_last_of("/\\");
    std::string_view folderPart =
        sep == std::string_view::npos ? std::string_view(".") : pattern.substr(0, sep);
    std::string_view namePart = sep == std::string_view::npos ? pattern : pattern.substr(sep + 1);
    if (sep == 0) folderPart = "/";
    if (namePart.empty()) return false;
    std::string folder;
    if (!ResolvePath(folderPart, folder)) return false;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    std::vector<std::string> names = {".", ".."};
    while (dirent* e = readdir(dir)) {
        std::string_view n = e->d_name;
        if (n != "." && n != ".." && MatchWildcard(namePart, n)) names.emplace_back(n);
    }
    closedir(dir);
    std::sort(names.begin() + 2, names.end(), [](const std::string& a, const std::string& b) {
        int c = CompareNoCase(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    for (const auto& n : names) {
        if ((n == "." || n == "..") && !MatchWildcard(namePart, n)) continue;
        FindEntry entry;
        entry.name = n;
        struct stat st;
        std::string full = Join(folder, n);
        if (::stat(full.c_str(), &st) == 0 || ::lstat(full.c_str(), &st) == 0) {
            entry.isFolder = S_ISDIR(st.st_mode);
            entry.size = entry.isFolder ? 0 : uint64_t(st.st_size);
            entry.lastWrite = FileTimeOf(st);
        }
        mEntries.push_back(std::move(entry));
    }
    return !mEntries.empty();
}

const FindEntry& FileSearch::Entry() const {
    static const FindEntry kNone;
    return mIndex < mEntries.size() ? mEntries[mIndex] : kNone;
}

bool FileSearch::Next() {
    if (mIndex + 1 >= mEntries.size()) {
        mIndex = mEntries.size();
        return false;
    }
    ++mIndex;
    return true;
}

void FileSearch::Close() {
    mEntries.clear();
    mIndex = 0;
}

} // namespace os
