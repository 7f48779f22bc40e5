#include "re_dodeziz/file.h"

#include "platform/os/files.h"
#include "re_dodeziz/compressedfile.h"
#include "re_dodeziz/console/console.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>
#include <thread>

namespace {

// The file a new one replaces is let go of by a thread of its own: freeing a long file's
// cached pages and its blocks took as long as the rename took otherwise. Its name is gone
// by then; only the space it held comes back later. The thread yields to the game's own
// (on Linux a nice value is the calling thread's): it has no one waiting for it.
void ReleaseReplaced(int fd) {
    if (fd < 0) return;
    try {
        std::thread([fd] {
            ::setpriority(PRIO_PROCESS, 0, 10);
            ::close(fd);
        }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

// The new name of a file lives in its folder: that is synced too, so that after a crash
// the folder names the new file or the old one, whole.
void SyncFolderOf(const std::string& path) {
    const size_t sep = path.rfind('/');
    const std::string folder = sep == std::string::npos ? "." : sep == 0 ? "/" : path.substr(0, sep);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

BLFile::~BLFile() {
    Finish();
}

bool BLFile::Close() {
    const bool ok = Finish();
    delete this;
    return ok;
}

bool BLFile::EscapeMagic() {
    // Reading takes a file that begins with the compressed form's magic for a compressed
    // one; a plain file that happens to begin so is stored compressed instead, and reads
    // back as it was written.
    if (mCompressed || mMode == BLFM_READ || !mFp || mLength < 4) return true;
    unsigned char head[4];
    if (std::fseek(mFp, 0, SEEK_SET) != 0 || std::fread(head, 1, 4, mFp) != 4) return false;
    mFilePos = -1;
    if (std::memcmp(head, bl_compressed::kMagic, 4) != 0) return true;
    std::vector<unsigned char> plain(static_cast<size_t>(mLength));
    if (std::fseek(mFp, 0, SEEK_SET) != 0 || std::fread(plain.data(), 1, plain.size(), mFp) != plain.size())
        return false;
    const std::vector<unsigned char> packed = bl_compressed::Pack(plain.data(), plain.size());
    mSynced = false;
    return !packed.empty() && std::fseek(mFp, 0, SEEK_SET) == 0 &&
           std::fwrite(packed.data(), 1, packed.size(), mFp) == packed.size() && std::fflush(mFp) == 0 &&
           ::ftruncate(fileno(mFp), static_cast<off_t>(packed.size())) == 0;
}

bool BLFile::Finish() {
    if (mFinished) return true;
    mFinished = true;
    bool ok = Flush();
    if (mMode != BLFM_READ && !EscapeMagic()) ok = false;
    if (mTempPath.empty()) {
        if (mFp && std::fclose(mFp) != 0 && mMode != BLFM_READ) ok = false;
        mFp = nullptr;
        return ok;
    }
    ok = ok && !mFailed && mFp && std::fflush(mFp) == 0 && (mSynced || ::fsync(fileno(mFp)) == 0);
    int error = ok ? 0 : errno;
    if (mFp && std::fclose(mFp) != 0 && ok) {
        ok = false;
        error = errno;
    }
    mFp = nullptr;
    // Held open across the rename, the replaced file is freed when ReleaseReplaced closes it.
    const int replaced =
        ok ? ::open(mTargetPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK) : -1;
    if (ok && ::rename(mTempPath.c_str(), mTargetPath.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    // The folder's sync first: freeing the replaced file's blocks before it would have
    // put that work in the very journal commit the sync waits for.
    if (ok) SyncFolderOf(mTargetPath);
    ReleaseReplaced(replaced);
    if (!ok) {
        ::unlink(mTempPath.c_str());
        if (!mAbandoned)
            ConPrintAndLog(
                "?BLFile::Close(\"%S\"): the file could not be written (%s); the previous one is kept",
                mName.GetText(), error ? std::strerror(error) : "a write fell short");
    }
    os::InvalidatePathCache();
    return ok;
}

bool BLFile::Inflate() {
    if (!mCompressed || mLoaded) return true;
    if (mBroken) return false;
    std::vector<unsigned char> stream(mStreamSize);
    bool ok = mFp && std::fseek(mFp, long(bl_compressed::kHeaderSize), SEEK_SET) == 0 &&
              std::fread(stream.data(), 1, stream.size(), mFp) == stream.size();
    std::string error = "compressed file is truncated";
    bl_compressed::Header h;
    h.version = bl_compressed::kVersion;
    h.uncompressedSize = static_cast<uint32_t>(mLength);
    h.compressedSize = mStreamSize;
    h.adler = mAdler;
    if (ok) ok = bl_compressed::Unpack(h, stream.data(), stream.size(), mData, error);
    if (!ok) {
        mBroken = true;
        mData.clear();
        ConPrintAndLog("?BLFile::Read(\"%S\"): %s", mName.GetText(), error.c_str());
        return false;
    }
    mLoaded = true;
    return true;
}

bool BLFile::Preload() {
    if (!mCompressed || mMode != BLFM_READ || mLength == 0) return true;
    return Inflate();
}

int BLFile::Read(void* buf, int n) {
    if (!buf || n <= 0) return 0;
    int got = 0;
    if (mCompressed) {
        if (Inflate() && mPos < static_cast<int>(mData.size())) {
            got = std::min(n, static_cast<int>(mData.size()) - mPos);
            std::memcpy(buf, mData.data() + mPos, static_cast<size_t>(got));
        }
    } else if (mFp && mMode != BLFM_WRITE) {
        if (SyncPosition(false)) got = static_cast<int>(std::fread(buf, 1, size_t(n), mFp));
        mFilePos = mPos + got;
    }
    if (got < n) std::memset(static_cast<unsigned char*>(buf) + got, 0, size_t(n - got));
    mPos += got;
    return got;
}

int BLFile::Write(const void* buf, int n) {
    if (!buf || n <= 0 || mMode == BLFM_READ) return 0;
    if (mCompressed) {
        if (static_cast<long long>(mPos) + n > INT_MAX) return 0;
        size_t end = size_t(mPos) + size_t(n);
        if (mData.size() < end) mData.resize(end);
        std::memcpy(mData.data() + mPos, buf, size_t(n));
        mDirty = true;
        mPos += n;
        if (mPos > mLength) mLength = mPos;
        return n;
    }
    if (!mFp || !SyncPosition(true)) {
        mFailed = true;
        return 0;
    }
    mSynced = false;
    int put = static_cast<int>(std::fwrite(buf, 1, size_t(n), mFp));
    if (put != n) mFailed = true;
    mFilePos = mPos + put;
    mPos += put;
    if (mPos > mLength) mLength = mPos;
    return put;
}

bool BLFile::SyncPosition(bool writing) {
    // The C library wants a seek between reading and writing; otherwise seek only
    // when the position moved, so that small sequential reads stay in its buffer.
    if (mFilePos == mPos && mLastWasWrite == writing) return true;
    mLastWasWrite = writing;
    if (std::fseek(mFp, mPos, SEEK_SET) != 0) {
        mFilePos = -1;
        return false;
    }
    mFilePos = mPos;
    return true;
}

bool BLFile::ReadU32(uint32_t& value) {
    uint8_t b[4];
    if (Read(b, 4) != 4) return false;
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool BLFile::WriteU32(uint32_t value) {
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return Write(b, 4) == 4;
}

int BLFile::Seek(int offset, int origin) {
    long long base = origin == BLFS_END ? mLength : origin == BLFS_CURRENT ? mPos : 0;
    long long target = base + offset;
    if (target < 0 || target > INT_MAX) return -1;
    mPos = static_cast<int>(target);
    return mPos;
}

bool BLFile::ReadAll(std::vector<unsigned char>& out) {
    out.assign(size_t(mLength), 0);
    int keep = mPos;
    mPos = 0;
    int got = mLength ? Read(out.data(), mLength) : 0;
    mPos = keep;
    if (got != mLength) {
        out.clear();
        return false;
    }
    return true;
}

bool BLFile::WriteLine(const char* text) {
    int n = text ? static_cast<int>(std::strlen(text)) : 0;
    return Write(text ? text : "", n) == n && Write("\n", 1) == 1;
}

bool BLFile::SyncWritten() const {
    if (mCompressed || mMode == BLFM_READ || !mFp) return true;
    // A device or a pipe written in place takes no sync: the close is left to do it all.
    return ::fdatasync(fileno(mFp)) == 0 || errno == EINVAL || errno == ESPIPE || errno == EROFS ||
           errno == ENOSYS;
}

void BLFile::StartWriteback() const {
    if (mCompressed || mMode == BLFM_READ || !mFp) return;
    // Only a beginning: where the system or the file has no such call, the syncs that
    // wait do it all.
    ::sync_file_range(fileno(mFp), 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool BLFile::SyncAll() {
    if (mCompressed || mMode == BLFM_READ || !mFp) return true;
    if (mFailed || std::fflush(mFp) != 0) {
        mFailed = true;
        return false;
    }
    if (::fsync(fileno(mFp)) != 0) {
        // A file written in place (a device, say) is not synced by its close either.
        if (mTempPath.empty()) return true;
        mFailed = true;
        return false;
    }
    mSynced = true;
    return true;
}

bool BLFile::Flush() {
    if (!mDirty) return mFp ? std::fflush(mFp) == 0 : true;
    mDirty = false;
    std::vector<unsigned char> packed = bl_compressed::Pack(mData.data(), mData.size());
    bool ok = !packed.empty() && mFp && std::fseek(mFp, 0, SEEK_SET) == 0 &&
              std::fwrite(packed.data(), 1, packed.size(), mFp) == packed.size() && std::fflush(mFp) == 0 &&
              ::ftruncate(fileno(mFp), static_cast<off_t>(packed.size())) == 0;
    if (!ok) {
        mFailed = true;
        ConPrintAndLog("?BLFile::Close(\"%S\"): the compressed file could not be written", mName.GetText());
    }
    return ok;
}
