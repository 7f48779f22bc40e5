#include "re_dodeziz/filesystem.h"

#include "platform/os/files.h"
#include "platform/os/text.h"
#include "re_dodeziz/compressedfile.h"
#include "re_dodeziz/console/console.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

struct NoCaseLess16 {
    bool operator()(const std::u16string& a, const std::u16string& b) const {
        return os::CompareNoCase(std::u16string_view(a), std::u16string_view(b)) < 0;
    }
};

struct State {
    std::map<std::u16string, std::unique_ptr<BLDevice>, NoCaseLess16> devices;
    BLWString root;
};

State& S() {
    static State* s = new State; // outlives static objects that close files late
    return *s;
}

std::string Utf8(const BLWString& w) {
    return os::WideToUtf8(w.View());
}
std::string Utf8(std::u16string_view w) {
    return os::WideToUtf8(w);
}

bool IsDeviceChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// "device:path" -> device and path (without leading separators). False for a plain
// path. One-letter prefixes are not devices, so "C:/x" stays a plain path.
bool SplitDevice(std::u16string_view name, std::u16string& device, std::u16string& rest) {
    size_t colon = name.find(u':');
    if (colon == std::u16string_view::npos || colon < 2) return false;
    for (size_t i = 0; i < colon; ++i)
        if (!IsDeviceChar(name[i])) return false;
    device.assign(name.substr(0, colon));
    size_t b = colon + 1;
    while (b < name.size() && (name[b] == u'/' || name[b] == u'\\')) ++b;
    rest.assign(name.substr(b));
    return true;
}

std::string Join(const std::string& folder, const std::string& rest) {
    if (folder.empty()) return rest;
    if (rest.empty()) return folder;
    if (folder.back() == '/' || folder.back() == '\\') return folder + rest;
    return folder + "/" + rest;
}

bool IsAbsolute(const std::string& p) {
    return !p.empty() && (p[0] == '/' || p[0] == '\\');
}

std::string WithRoot(const std::string& p) {
    if (IsAbsolute(p)) return p;
    return Join(Utf8(S().root), p);
}

BLDevice* Device(const std::u16string& name) {
    auto it = S().devices.find(name);
    return it == S().devices.end() ? nullptr : it->second.get();
}

void UnknownDevice(const BLWString& name) {
    ConPrintAndLog("?BLFileSystem::TransformFilename(\"%S\"): unknown device name in URL", name.GetText());
}

// The operating-system paths a name may be found at, own folder first. False for an
// unknown device (after printing why).
bool Candidates(const BLWString& name, bool follow, std::vector<std::string>& out) {
    std::u16string device, rest;
    if (!SplitDevice(name.View(), device, rest)) {
        out.push_back(WithRoot(Utf8(name)));
        return true;
    }
    BLDevice* d = Device(device);
    if (!d) {
        UnknownDevice(name);
        return false;
    }
    std::string r = Utf8(rest);
    std::vector<BLDevice*> todo{d};
    std::set<BLDevice*> seen;
    while (!todo.empty()) {
        BLDevice* cur = todo.front();
        todo.erase(todo.begin());
        if (!seen.insert(cur).second) continue;
        out.push_back(Join(WithRoot(Utf8(cur->GetFolder())), r));
        if (!follow) break;
        for (int i = 0; i < cur->GetMountCount(); ++i)
            if (BLDevice* m = Device(std::u16string(cur->GetMount(i).View()))) todo.push_back(m);
    }
    return true;
}

// First existing file among the candidates (matched regardless of case).
bool FindExisting(const BLWString& name, bool follow, std::string& path, bool directory = false) {
    std::vector<std::string> c;
    if (!Candidates(name, follow, c)) return false;
    for (const std::string& p : c) {
        std::string r;
        if (!os::ResolvePath(p, r)) continue;
        // The resolved name is the one on disk: one look at it says what it is (asking
        // the os layer would resolve it again, two more looks for every file opened).
        struct stat st;
        if (::stat(r.c_str(), &st) == 0 && (directory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode))) {
            path = r;
            return true;
        }
    }
    return false;
}

// Opens a file found by FindExisting for reading, checked again on the open descriptor:
// had a pipe or device taken its place since, opening would wait for a writer and
// reading would never end. Opened without waiting, then switched back to blocking reads.
std::FILE* OpenRegular(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

// Where a new file of that name goes: the device's own folder.
bool WriteTarget(const BLWString& name, std::string& path) {
    std::vector<std::string> c;
    if (!Candidates(name, false, c)) return false;
    return os::ResolvePathForCreate(c[0], path);
}

} // namespace

bool BLFileSystem::AddDevice(const BLWString& name, const BLWString& folder) {
    if (name.IsEmpty()) return false;
    for (char16_t c : name.View())
        if (!IsDeviceChar(c)) return false;
    std::u16string key(name.View());
    auto& slot = S().devices[key];
    if (!slot) {
        slot = std::make_unique<BLDevice>();
        slot->mName = name;
    }
    slot->mFolder = folder;
    return true;
}

bool BLFileSystem::RemoveDevice(const BLWString& name) {
    return S().devices.erase(std::u16string(name.View())) > 0;
}

bool BLFileSystem::AddMount(const BLWString& device, const BLWString& target) {
    BLDevice* d = Device(std::u16string(device.View()));
    if (!d || target.IsEmpty()) return false;
    for (const BLWString& m : d->mMounts)
        if (m == target) return true;
    d->mMounts.push_back(target);
    return true;
}

BLDevice* BLFileSystem::FindDevice(const BLWString& name) {
    return Device(std::u16string(name.View()));
}

int BLFileSystem::GetDeviceCount() {
    return static_cast<int>(S().devices.size());
}

BLDevice* BLFileSystem::GetDevice(int index) {
    if (index < 0) return nullptr;
    for (auto& kv : S().devices)
        if (index-- == 0) return kv.second.get();
    return nullptr;
}

void BLFileSystem::RemoveAllDevices() {
    S().devices.clear();
}

const BLWString& BLFileSystem::GetRootPath() {
    return S().root;
}

void BLFileSystem::SetRootPath(const BLWString& path) {
    S().root = path;
}

BLFile* BLFileSystem::Open(const BLWString& name, int mode, bool followMounts, int headerFlags) {
    if (mode != BLFM_READ && mode != BLFM_WRITE && mode != BLFM_APPEND) return nullptr;
    std::string path;
    if (mode == BLFM_READ) {
        if (!FindExisting(name, followMounts, path)) return nullptr;
    } else if (!WriteTarget(name, path) || os::IsFolder(path)) {
        return nullptr;
    }

    std::unique_ptr<BLFile> f(new BLFile);
    f->mName = name;
    f->mMode = mode;

    // What an existing file holds: plain or compressed, and how long.
    auto probe = [&](std::FILE* fp, bool& compressed, bl_compressed::Header& h) -> bool {
        compressed = false;
        if (std::fseek(fp, 0, SEEK_END) != 0) return false;
        long size = std::ftell(fp);
        if (size < 0 || size > INT_MAX) {
            ConPrintAndLog("?BLFileSystem::Open(\"%S\"): file too large", name.GetText());
            return false;
        }
        unsigned char head[bl_compressed::kHeaderSize];
        std::fseek(fp, 0, SEEK_SET);
        size_t got = std::fread(head, 1, sizeof head, fp);
        std::string error;
        switch (bl_compressed::ProbeHeader(head, got, uint64_t(size), h, error)) {
            case bl_compressed::Probe::Bad:
                ConPrintAndLog("?BLFileSystem::Open(\"%S\"): %s", name.GetText(), error.c_str());
                return false;
            case bl_compressed::Probe::Compressed:
                if (h.uncompressedSize > uint32_t(INT_MAX)) {
                    ConPrintAndLog("?BLFileSystem::Open(\"%S\"): file too large", name.GetText());
                    return false;
                }
                compressed = true;
                break;
            case bl_compressed::Probe::Plain: h.uncompressedSize = static_cast<uint32_t>(size); break;
        }
        return true;
    };

    if (mode == BLFM_READ) {
        f->mFp = OpenRegular(path);
        if (!f->mFp) return nullptr;
        bl_compressed::Header h;
        bool compressed = false;
        if (!probe(f->mFp, compressed, h)) return nullptr;
        f->mCompressed = compressed;
        f->mLength = static_cast<int>(h.uncompressedSize);
        f->mStreamSize = h.compressedSize;
        f->mAdler = h.adler;
        return f.release();
    }

    bool exists = mode == BLFM_APPEND && os::IsFile(path);
    struct stat existing;
    const bool special = ::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode);
    if (mode == BLFM_WRITE && !special) {
        // Written beside the target, which it replaces when closed (BLFile::Finish). A
        // file left there by a program killed while writing is overwritten. A device or a
        // link in the target's place is written through in place: replacing it would
        // put a plain file where the device or link was.
        // The target's path is resolved already, its folder and name as they are on the
        // disk: the temporary name beside it needs no look-up of its own, which read a
        // large folder again each time, as every file made in it had changed it.
        const std::string temp = path + kWriteSuffix;
        f->mFp = std::fopen(temp.c_str(), "w+be");
        os::InvalidatePathCache();
        if (!f->mFp) return nullptr;
        f->mTempPath = temp;
        f->mTargetPath = path;
        f->mCompressed = (headerFlags & BLFH_COMPRESSED) != 0;
        f->mDirty = f->mCompressed;
        return f.release();
    }
    if (!exists) {
        f->mFp = os::OpenFile(path, "w+b");
        if (!f->mFp) return nullptr;
        f->mCompressed = (headerFlags & BLFH_COMPRESSED) != 0;
        f->mDirty = f->mCompressed; // even an empty compressed file gets its header
        return f.release();
    }

    // Appending keeps the form of what is there; the compressed flag turns a plain
    // file into a compressed one.
    f->mFp = os::OpenFile(path, "r+b");
    if (!f->mFp) return nullptr;
    bl_compressed::Header h;
    bool compressed = false;
    if (!probe(f->mFp, compressed, h)) return nullptr;
    f->mLength = static_cast<int>(h.uncompressedSize);
    if (compressed || (headerFlags & BLFH_COMPRESSED)) {
        if (compressed) {
            f->mCompressed = true;
            f->mStreamSize = h.compressedSize;
            f->mAdler = h.adler;
            if (!f->Inflate()) return nullptr;
        } else {
            f->mData.resize(size_t(f->mLength));
            std::fseek(f->mFp, 0, SEEK_SET);
            if (f->mLength && std::fread(f->mData.data(), 1, f->mData.size(), f->mFp) != f->mData.size())
                return nullptr;
            f->mCompressed = true;
            f->mLoaded = true;
        }
        f->mDirty = true;
    }
    f->mPos = f->mLength;
    return f.release();
}

bool BLFileSystem::Close(BLFile** file) {
    if (!file || !*file) return true;
    const bool ok = (*file)->Close();
    *file = nullptr;
    return ok;
}

bool BLFileSystem::Exists(const BLWString& name, bool followMounts) {
    std::string path;
    return FindExisting(name, followMounts, path);
}

bool BLFileSystem::Delete(const BLWString& name, bool followMounts) {
    std::string path;
    return FindExisting(name, followMounts, path) && os::DeleteFile(path);
}

bool BLFileSystem::Rename(const BLWString& from, const BLWString& to) {
    std::string a;
    std::vector<std::string> b;
    if (!FindExisting(from, false, a) || !Candidates(to, false, b)) return false;
    // Replacing the target in one step leaves the old or the new file after a crash,
    // never neither (config files are saved that way).
    return os::MoveFile(a, b[0], true);
}

bool BLFileSystem::CreateDirectory(const BLWString& name) {
    std::string path;
    if (!WriteTarget(name, path)) return false;
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return os::IsFolder(path) || os::CreateFolder(path);
}

BLFindData* BLFileSystem::FindFirst(const BLWString& pattern, bool followMounts) {
    std::vector<std::string> c;
    if (!Candidates(pattern, followMounts, c)) return nullptr;
    std::unique_ptr<BLFindData> find(new BLFindData);
    std::set<std::u16string, NoCaseLess16> seen;
    for (const std::string& full : c) {
        // A pattern ending in a separator (or an empty one) lists the whole folder.
        std::string p = full;
        if (p.empty() || p.back() == '/' || p.back() == '\\') p += '*';
        os::FileSearch search;
        if (!search.First(p)) continue;
        do {
            const os::FindEntry& e = search.Entry();
            if (e.name == "." || e.name == "..") continue;
            // A file being written (or left by a write that never finished) is no entry.
            const size_t suffix = sizeof kWriteSuffix - 1;
            if (e.name.size() > suffix && e.name.compare(e.name.size() - suffix, suffix, kWriteSuffix) == 0)
                continue;
            std::u16string w = os::Utf8ToWide(e.name);
            if (!seen.insert(w).second) continue;
            find->mEntries.push_back({BLWString(w.c_str()), e.isFolder});
        } while (search.Next());
    }
    if (find->mEntries.empty()) return nullptr;
    std::sort(find->mEntries.begin(), find->mEntries.end(),
              [](const BLFindData::Entry& a, const BLFindData::Entry& b) { return a.name < b.name; });
    return find.release();
}

bool BLFileSystem::FindNext(BLFindData* find) {
    if (!find || find->mIndex + 1 >= find->mEntries.size()) return false;
    ++find->mIndex;
    return true;
}

void BLFileSystem::FindClose(BLFindData* find) {
    delete find;
}

bool BLFileSystem::TransformFilename(BLWString& out, const BLWString& name) {
    std::vector<std::string> c;
    if (!Candidates(name, false, c)) {
        out = u"";
        return false;
    }
    std::string resolved;
    if (!os::ResolvePathForCreate(c[0], resolved)) resolved = c[0];
    out = BLWString(std::u16string_view(os::Utf8ToWide(resolved)));
    return true;
}
