#include "Game/common/archive.h"

#include "platform/engine/vmath.h"
#include "platform/os/threads.h"
#include "re_dodeziz/color.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/crc32.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/string.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <typeinfo>

const VisVector_cl kUnsetPosition(-65500.0f, 65500.0f, -65500.0f);

namespace {

void PutU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutFloats(uint8_t* p, const float* values, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &values[i], 4);
        PutU32(p + 4 * i, bits);
    }
}

void GetFloats(const uint8_t* p, float* values, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t bits = GetU32(p + 4 * i);
        std::memcpy(&values[i], &bits, 4);
    }
}

// A packed position component: whole units toward zero, held inside the range that
// stays clear of the unset marker -32768. Out-of-range and NaN values are brought in
// deliberately rather than left to an undefined conversion.
int16_t PackComponent(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 32767.0f) return 32767;
    if (value <= -32767.0f) return -32767;
    return int16_t(int(value));
}

} // namespace

// Where the process has processors to spare, the thread that writes an archive's file:
// the writer hands it each filled buffer and goes on filling the next, while it adds the
// bytes to the checksum and writes them. Whoever looks at the file, its size or the
// checksum first waits until every buffer handed over is written (Drain); while buffers
// are on their way only this thread writes the file and the checksum. On one or two
// processors the thread only took turns with the writer (a save 10-40 % slower): the
// buffers are then written on hand-over. Either way the disk is had to begin on what was
// written after each buffer, without waiting: the disk empties its cache in time by the
// bytes in it, and the close's sync is left the last part to wait for. Syncs that waited
// for each part on the way (each a commit of the file system's journal, shared with every
// other program writing to the disk) cost more than they won.
struct EArchive::FileWriter {
    // Buffers handed over and not yet written, at most (4 MB); the writer waits for one
    // beyond, while the disk is slower than the values come.
    static constexpr int kInFlight = 4;
    // Processors from which the file gets a thread of its own.
    static constexpr int kThreadFromProcessors = 3;
    // The disk is had to begin after every this many bytes written: a buffer's worth
    // mostly, not after every piece a look at the file's size sent on.
    static constexpr int kWritebackBytes = 1 << 18;

    struct Chunk {
        std::unique_ptr<uint8_t[]> bytes;
        int size = 0;
        int checked = 0; // leading bytes already in the checksum
    };

    explicit FileWriter(EArchive& archive) : owner(archive) {
        if (os::GetUsableProcessorCount() < kThreadFromProcessors) return;
        try {
            thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the hand-over writes.
        }
    }
    ~FileWriter() { Stop(); }
    // Writes what was handed over and ends the thread; false when a write fell short
    // since the last Drain.
    bool Stop() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_one();
        if (thread.joinable()) thread.join();
        const bool ok = !failed;
        failed = false;
        return ok;
    }
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Takes a filled buffer; answers an empty one to go on with.
    std::unique_ptr<uint8_t[]> Send(std::unique_ptr<uint8_t[]> bytes, int size, int checked) {
        if (!thread.joinable()) {
            if (!Write(bytes.get(), size, checked)) failed = true;
            return bytes;
        }
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return int(queue.size()) + (busy ? 1 : 0) < kInFlight; });
        queue.push_back({std::move(bytes), size, checked});
        wake.notify_one();
        if (spare.empty()) {
            lock.unlock();
            return NewBuffer();
        }
        std::unique_ptr<uint8_t[]> next = std::move(spare.back());
        spare.pop_back();
        return next;
    }

    // Waits until every buffer handed over is written; false when a write fell short
    // since the last call.
    bool Drain() {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return queue.empty() && !busy; });
        const bool ok = !failed;
        failed = false;
        return ok;
    }

    // Every byte is written before it is read: no need to clear it first.
    static std::unique_ptr<uint8_t[]> NewBuffer() {
        return std::unique_ptr<uint8_t[]>(new uint8_t[kWriteBufferSize]);
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || !queue.empty(); });
            if (queue.empty()) return;
            Chunk chunk = std::move(queue.front());
            queue.pop_front();
            busy = true;
            lock.unlock();
            const bool ok = Write(chunk.bytes.get(), chunk.size, chunk.checked);
            lock.lock();
            if (!ok) failed = true;
            busy = false;
            spare.push_back(std::move(chunk.bytes));
            idle.notify_all();
        }
    }

    bool Write(const uint8_t* bytes, int size, int checked) {
        if (size > checked)
            owner.mWriteCrc = BLCrc32(owner.mWriteCrc, bytes + checked, size_t(size - checked));
        const bool ok = owner.mFile && owner.mFile->Write(bytes, size) == size;
        if (ok && (sinceWriteback += size) >= kWritebackBytes) {
            sinceWriteback = 0;
            owner.mFile->StartWriteback();
        }
        return ok;
    }

    EArchive& owner;
    std::mutex mutex;
    std::condition_variable wake; // the thread: a buffer to write, or the end
    std::condition_variable idle; // the writer: a buffer written
    std::deque<Chunk> queue;
    std::vector<std::unique_ptr<uint8_t[]>> spare;
    bool busy = false;
    bool stop = false;
    bool failed = false;
    int sinceWriteback = 0; // bytes written since the disk was last had to begin
    std::thread thread;
};

EArchive::EArchive() : mFileName(std::make_unique<BLWString>()) {}

EArchive::~EArchive() {
    Close();
}

void EArchive::Close() {
    FlushPending();
    mPendingRoom = 0;
    mWriter.reset();
    if (mFile) BLFileSystem::Close(&mFile);
    mFile = nullptr;
}

const BLWString& EArchive::GetFileName() const {
    return *mFileName;
}

uint8_t* EArchive::Scratch() {
    if (!mScratch) mScratch = std::make_unique<uint8_t[]>(kScratchSize);
    return mScratch.get();
}

bool EArchive::OpenWrite(const BLWString& name, const void* header, int headerSize, int mode) {
    Close();
    *mFileName = name;
    mFile = BLFileSystem::Open(name, mode, true, 0);
    if (!mFile) return false;
    mTypeTags = false;
    mOpenedForWrite = true;
    mDamaged = false;
    mWriteFailed = false;
    mWriteCrc = 0;
    mPendingSize = 0;
    mPendingChecked = 0;
    if (!mPending) mPending = FileWriter::NewBuffer();
    mWriter = std::make_unique<FileWriter>(*this);
    // A derived archive watches its values in DoWrite: none of them may pass it by.
    mPendingRoom = typeid(*this) == typeid(EArchive) ? kWriteBufferSize : 0;
    const uint8_t flag = 0;
    Put(&flag, 1);
    if (headerSize < 0 || (headerSize > 0 && !header)) headerSize = 0;
    WriteLengthAndBytes(kTagBlob, headerSize, header, headerSize);
    return true;
}

bool EArchive::OpenWrite(const char* name, const void* header, int headerSize, int mode) {
    return OpenWrite(BLWString(name ? name : ""), header, headerSize, mode);
}

bool EArchive::OpenRead(const BLWString& name, std::vector<uint8_t>* header, int mode, bool preload) {
    Close();
    *mFileName = name;
    mOpenedForWrite = false;
    mDamaged = false;
    mFile = BLFileSystem::Open(name, mode, true, 0);
    if (!mFile) return false;
    if (preload && !mFile->Preload()) {
        ConPrintAndLog("?Could not read archive '%S'", name.GetText());
        Close();
        return false;
    }
    uint8_t flag = 0;
    if (mFile->Read(&flag, 1) != 1) {
        ConPrintAndLog("?Archive '%S' is empty", name.GetText());
        Close();
        return false;
    }
    mTypeTags = flag != 0;
    // Straight into the caller's buffer: one kept across reads is not allocated again.
    std::vector<uint8_t> unused;
    std::vector<uint8_t>& bytes = header ? *header : unused;
    bytes.clear();
    int32_t length = 0;
    if (!ReadLength(length, 1) || (length > 0 && !ReadValueBytes(bytes, length))) {
        ConPrintAndLog("?Archive '%S' has a damaged header", name.GetText());
        bytes.clear();
        Close();
        return false;
    }
    return true;
}

bool EArchive::OpenRead(const char* name, std::vector<uint8_t>* header, int mode, bool preload) {
    return OpenRead(BLWString(name ? name : ""), header, mode, preload);
}

bool EArchive::Pack() {
    if (!mOpenedForWrite) return false;
    // Our own handle may still hold bytes on their way to the file.
    Close();
    BLFile* in = BLFileSystem::Open(*mFileName, 0, true, 0);
    if (!in) {
        ConPrintAndLog("Could not open File");
        return true;
    }
    if (in->IsCompressed()) {
        ConPrintAndLog("The File is already packed");
        BLFileSystem::Close(&in);
        return true;
    }
    const int size = in->GetSize();
    std::vector<uint8_t> buffer(size_t(size > 0 ? size : 0));
    const int got = size > 0 ? in->Read(buffer.data(), size) : 0;
    BLFileSystem::Close(&in);
    if (got < size) {
        ConPrintAndLog("Could not read File");
        return true;
    }
    BLFile* out = BLFileSystem::Open(*mFileName, 1, false, 1);
    if (!out) {
        ConPrintAndLog("Could not write File");
        return true;
    }
    if (size > 0) out->Write(buffer.data(), size);
    BLFileSystem::Close(&out);
    return true;
}

int EArchive::GetSize() {
    if (!mFile) return 0;
    FlushPending();
    return mFile->GetSize();
}

int EArchive::Remaining() {
    if (!mFile) return 0;
    FlushPending();
    const int left = mFile->GetLength() - mFile->GetPosition();
    return left > 0 ? left : 0;
}

// ---- writing ----

void EArchive::FoldPendingIntoChecksum() const {
    // The checksum runs over the buffer as it fills, not over each small value: a call
    // per value cost a third of a save. The buffers handed over come first.
    if (mWriter && !mWriter->Drain()) mWriteFailed = true;
    if (mPendingSize > mPendingChecked)
        mWriteCrc =
            BLCrc32(mWriteCrc, mPending.get() + mPendingChecked, size_t(mPendingSize - mPendingChecked));
    mPendingChecked = mPendingSize;
}

uint32_t EArchive::GetWrittenChecksum() const {
    FoldPendingIntoChecksum();
    return mWriteCrc;
}

void EArchive::SendPending() {
    if (mPendingSize == 0) return;
    const int count = mPendingSize;
    const int checked = mPendingChecked;
    mPendingSize = 0;
    mPendingChecked = 0;
    if (mWriter) {
        mPending = mWriter->Send(std::move(mPending), count, checked);
        return;
    }
    if (count > checked) mWriteCrc = BLCrc32(mWriteCrc, mPending.get() + checked, size_t(count - checked));
    if (!mFile || mFile->Write(mPending.get(), count) != count) mWriteFailed = true;
}

void EArchive::FlushPending() {
    SendPending();
    if (mWriter && !mWriter->Drain()) mWriteFailed = true;
}

int EArchive::Put(const void* bytes, int count) {
    if (count <= 0) return 0;
    if (count > kWriteBufferSize - mPendingSize) {
        if (count >= kWriteBufferSize) return PutLong(static_cast<const uint8_t*>(bytes), count);
        SendPending();
    }
    std::memcpy(mPending.get() + mPendingSize, bytes, size_t(count));
    mPendingSize += count;
    return count;
}

int EArchive::PutLong(const uint8_t* bytes, int count) {
    // A long block (a particle state) goes to the file a buffer at a time like any
    // values: written straight, it waited for every buffer before it to reach the file
    // where the file has a thread, and took its checksum and copy on this one.
    for (int left = count; left > 0;) {
        if (mPendingSize == kWriteBufferSize) SendPending();
        const int n = std::min(left, kWriteBufferSize - mPendingSize);
        std::memcpy(mPending.get() + mPendingSize, bytes, size_t(n));
        mPendingSize += n;
        bytes += n;
        left -= n;
    }
    return count;
}

bool EArchive::CloseWrite() {
    if (!mFile || !mOpenedForWrite) return false;
    FlushPending();
    mPendingRoom = 0;
    if (mWriter && !mWriter->Stop()) mWriteFailed = true;
    mWriter.reset();
    if (!mWriteFailed && !mFile->SyncAll()) mWriteFailed = true;
    if (mWriteFailed) mFile->Abandon();
    const bool placed = BLFileSystem::Close(&mFile);
    mFile = nullptr;
    return placed && !mWriteFailed;
}

void EArchive::AbandonWrite() {
    if (!mFile || !mOpenedForWrite) return;
    mPendingSize = 0;
    mPendingChecked = 0;
    mPendingRoom = 0;
    if (mWriter) mWriter->Drain();
    mWriter.reset();
    mFile->Abandon();
    BLFileSystem::Close(&mFile);
    mFile = nullptr;
}

bool EArchive::Flush() {
    if (mFile && mOpenedForWrite) {
        FlushPending();
        if (!mFile->IsCompressed() && !mFile->Flush()) mWriteFailed = true;
    }
    return !mWriteFailed;
}

int EArchive::WriteValue(int32_t tag, const void* bytes, int count) {
    // A file opened for reading takes nothing.
    if (!mFile || !mOpenedForWrite) return 0;
    if (mTypeTags) {
        uint8_t t[4];
        PutU32(t, uint32_t(tag));
        Put(t, 4);
    }
    return Put(bytes, count);
}

int EArchive::WriteWordValue(int32_t tag, uint32_t bits, int count) {
    uint8_t b[4];
    PutU32(b, bits);
    return WriteValue(tag, b, count);
}

int EArchive::WriteFloatsValue(int32_t tag, const float* values, int count) {
    uint8_t b[64];
    PutFloats(b, values, count);
    return WriteValue(tag, b, 4 * count);
}

int EArchive::WriteLengthAndBytes(int32_t tag, int32_t length, const void* bytes, int count) {
    if (!mFile || !mOpenedForWrite) return 0;
    uint8_t l[4];
    PutU32(l, uint32_t(length));
    int written = WriteValue(tag, l, 4);
    if (count > 0 && bytes) written += Put(bytes, count);
    return written;
}

int EArchive::WriteStream(EMemoryArchive* /*other*/) {
    return 0;
}

int EArchive::AppendStream(EMemoryArchive* /*other*/) {
    return 0;
}

int EArchive::ReadStream(EMemoryArchive* /*other*/) {
    return 0;
}

int EArchive::DoWrite(const VisQuaternion_cl& value) {
    const float f[4] = {value.x, value.y, value.z, value.w};
    return WriteFloatsValue(kTagVector4, f, 4);
}

int EArchive::Write(const EPackedState& state) {
    if (!mFile) return 0;
    uint8_t* scratch = Scratch();
    // A state too large for the scratch space is saved empty.
    int size = state.WriteState(scratch, kScratchSize);
    if (size < 0 || size > kScratchSize) size = 0;
    return WriteLengthAndBytes(kTagBlob, size, scratch, size);
}

int EArchive::DoWrite(const VisMatrix4x4_cl& value) {
    return WriteFloatsValue(kTagMatrix4, value.m, 16);
}

int EArchive::DoWrite(const VisMatrix3x3_cl& value) {
    return WriteFloatsValue(kTagMatrix3, value.m, 9);
}

int EArchive::DoWrite(bool value) {
    return WriteWordValue(kTagBool, value ? 1u : 0u, 1);
}

int EArchive::DoWrite(const BLColor& value) {
    return WriteWordValue(kTagColor, ColorBits(value.r, value.g, value.b, value.a), 4);
}

int EArchive::DoWrite(const VColorRef& value) {
    return WriteWordValue(kTagColor, ColorBits(value.r, value.g, value.b, value.a), 4);
}

int EArchive::DoWrite(const VisVector_cl& value) {
    const float f[3] = {value.x, value.y, value.z};
    return WriteFloatsValue(kTagVector, f, 3);
}

int EArchive::DoWrite(int16_t value) {
    return WriteWordValue(kTagShort, uint16_t(value), 2);
}

int EArchive::DoWrite(uint16_t value) {
    return WriteWordValue(kTagUShort, value, 2);
}

int EArchive::DoWrite(unsigned char value) {
    return WriteWordValue(kTagUChar, value, 1);
}

int EArchive::DoWrite(char value) {
    return WriteWordValue(kTagChar, uint8_t(value), 1);
}

int EArchive::DoWrite(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return WriteWordValue(kTagFloat, bits, 4);
}

int EArchive::DoWrite(long value) {
    return WriteWordValue(kTagLong, uint32_t(value), 4);
}

int EArchive::DoWrite(uint32_t value) {
    return WriteWordValue(kTagUInt, value, 4);
}

int EArchive::DoWrite(int32_t value) {
    return WriteWordValue(kTagInt, uint32_t(value), 4);
}

int EArchive::DoWrite(const char16_t* text) {
    const int n = BLWcsLen(text);
    // A text that fits the buffer goes into it as it is turned into bytes.
    if (int64_t(n) * 2 + 4 <= mPendingRoom - mPendingSize) {
        uint8_t* out = mPending.get() + mPendingSize;
        PutU32(out, uint32_t(n));
        out += 4;
        for (int i = 0; i < n; ++i) {
            out[size_t(i) * 2] = uint8_t(text[i]);
            out[size_t(i) * 2 + 1] = uint8_t(text[i] >> 8);
        }
        mPendingSize += 4 + 2 * n;
        return 4 + 2 * n;
    }
    // Else names and short texts are turned into bytes on the stack.
    uint8_t local[256];
    std::vector<uint8_t> heap;
    uint8_t* bytes = local;
    if (size_t(n) * 2 > sizeof local) {
        heap.resize(size_t(n) * 2);
        bytes = heap.data();
    }
    for (int i = 0; i < n; ++i) {
        bytes[size_t(i) * 2] = uint8_t(text[i]);
        bytes[size_t(i) * 2 + 1] = uint8_t(text[i] >> 8);
    }
    return WriteLengthAndBytes(kTagWideText, n, bytes, n * 2);
}

int EArchive::DoWrite(const char* text) {
    const int n = text ? int(std::strlen(text)) : 0;
    if (int64_t(n) + 4 <= mPendingRoom - mPendingSize) {
        uint8_t* out = mPending.get() + mPendingSize;
        PutU32(out, uint32_t(n));
        if (n > 0) std::memcpy(out + 4, text, size_t(n));
        mPendingSize += 4 + n;
        return 4 + n;
    }
    return WriteLengthAndBytes(kTagText, n, text, n);
}

int EArchive::Write(const void* data, int length) {
    if (length < 0 || (length > 0 && !data)) length = 0;
    return WriteLengthAndBytes(kTagBlob, length, data, length);
}

int EArchive::Write64(uint64_t v) {
    return Write(uint32_t(v)) + Write(uint32_t(v >> 32));
}

// ---- reading ----

bool EArchive::ReadValue(void* bytes, int count) {
    if (!mFile) return false;
    FlushPending();
    if (mTypeTags) {
        uint8_t tag[4];
        if (mFile->Read(tag, 4) != 4) {
            mDamaged = true;
            return false;
        }
    }
    if (count > Remaining()) {
        mFile->Seek(0, 1); // the rest of the file is consumed by the failed read
        mDamaged = true;
        return false;
    }
    if (mFile->Read(bytes, count) != count) {
        mDamaged = true;
        return false;
    }
    return true;
}

bool EArchive::ReadValueBytes(std::vector<uint8_t>& bytes, int count) {
    if (count < 0 || count > Remaining()) {
        mDamaged = true;
        return false;
    }
    bytes.resize(size_t(count));
    if (count > 0 && mFile->Read(bytes.data(), count) != count) {
        mDamaged = true;
        return false;
    }
    return true;
}

bool EArchive::ReadLength(int32_t& length, int unitSize) {
    uint8_t b[4];
    if (!ReadValue(b, 4)) return false;
    const int32_t n = int32_t(GetU32(b));
    // A length is checked against the rest of the file before anything is allocated.
    if (n < 0 || int64_t(n) * unitSize > Remaining()) {
        mDamaged = true;
        return false;
    }
    length = n;
    return true;
}

int EArchive::Read(VisQuaternion_cl& value) {
    uint8_t b[16];
    if (!ReadValue(b, 16)) return 0;
    float f[4];
    GetFloats(b, f, 4);
    value = VisQuaternion_cl(f[0], f[1], f[2], f[3]);
    return 16;
}

int EArchive::Read(EPackedState& state) {
    int32_t n = 0;
    if (!ReadLength(n, 1)) return 0;
    if (n > kScratchSize) {
        mFile->Seek(n, 2);
        mDamaged = true;
        return 4;
    }
    uint8_t* scratch = Scratch();
    if (n > 0 && mFile->Read(scratch, n) != n) {
        mDamaged = true;
        return 4;
    }
    // An empty block (older saves) leaves the state as it runs; any other block must be
    // one whole state.
    if (n > 0 && state.ReadState(scratch, n) != n) {
        mDamaged = true;
        return 0;
    }
    return 4 + n;
}

int EArchive::Read(VisMatrix4x4_cl& value) {
    uint8_t b[64];
    if (!ReadValue(b, 64)) return 0;
    GetFloats(b, value.m, 16);
    return 64;
}

int EArchive::Read(VisMatrix3x3_cl& value) {
    uint8_t b[36];
    if (!ReadValue(b, 36)) return 0;
    GetFloats(b, value.m, 9);
    return 36;
}

int EArchive::Read(bool& value) {
    uint8_t b = 0;
    if (!ReadValue(&b, 1)) return 0;
    value = b != 0;
    return 1;
}

int EArchive::Read(BLColor& value) {
    uint8_t b[4];
    if (!ReadValue(b, 4)) return 0;
    value.Set(b[0], b[1], b[2], b[3]);
    return 4;
}

int EArchive::Read(VColorRef& value) {
    uint8_t b[4];
    if (!ReadValue(b, 4)) return 0;
    value.r = b[0];
    value.g = b[1];
    value.b = b[2];
    value.a = b[3];
    return 4;
}

int EArchive::Read(VisVector_cl& value) {
    uint8_t b[12];
    if (!ReadValue(b, 12)) return 0;
    float f[3];
    GetFloats(b, f, 3);
    value.x = f[0];
    value.y = f[1];
    value.z = f[2];
    return 12;
}

int EArchive::Read(BLWString& value) {
    int32_t n = 0;
    if (!ReadLength(n, 2) || n == 0) return 0;
    std::vector<uint8_t> bytes;
    if (!ReadValueBytes(bytes, n * 2)) return 4;
    value.Allocate(n);
    char16_t* out = value.GetBuffer();
    for (int i = 0; i < n; ++i) out[i] = char16_t(bytes[size_t(i) * 2] | bytes[size_t(i) * 2 + 1] << 8);
    out[n] = 0;
    return 4 + 2 * n;
}

int EArchive::Read(BLString& value) {
    int32_t n = 0;
    if (!ReadLength(n, 1) || n == 0) return 0;
    std::vector<uint8_t> bytes;
    if (!ReadValueBytes(bytes, n)) return 4;
    value.Allocate(n);
    char* out = value.GetBuffer();
    std::memcpy(out, bytes.data(), size_t(n));
    out[n] = 0;
    return 4 + n;
}

int EArchive::Read(int16_t& value) {
    uint8_t b[2];
    if (!ReadValue(b, 2)) return 0;
    value = int16_t(uint16_t(b[0] | b[1] << 8));
    return 2;
}

int EArchive::Read(uint16_t& value) {
    uint8_t b[2];
    if (!ReadValue(b, 2)) return 0;
    value = uint16_t(b[0] | b[1] << 8);
    return 2;
}

int EArchive::Read(unsigned char& value) {
    return ReadValue(&value, 1) ? 1 : 0;
}

int EArchive::Read(char& value) {
    return ReadValue(&value, 1) ? 1 : 0;
}

int EArchive::Read(float& value) {
    uint8_t b[4];
    if (!ReadValue(b, 4)) return 0;
    GetFloats(b, &value, 1);
    return 4;
}

int EArchive::Read(long& value) {
    uint8_t b[4];
    if (!ReadValue(b, 4)) return 0;
    value = long(int32_t(GetU32(b)));
    return 4;
}

int EArchive::Read(uint32_t& value) {
    uint8_t b[4];
    if (!ReadValue(b, 4)) return 0;
    value = GetU32(b);
    return 4;
}

int EArchive::Read(int32_t& value) {
    uint8_t b[4];
    if (!ReadValue(b, 4)) return 0;
    value = int32_t(GetU32(b));
    return 4;
}

int EArchive::Read(std::unique_ptr<char[]>& text) {
    int32_t n = 0;
    if (!ReadLength(n, 1) || n == 0) return 0;
    std::vector<uint8_t> bytes;
    if (!ReadValueBytes(bytes, n)) return 4;
    auto buffer = std::make_unique<char[]>(size_t(n) + 1);
    std::memcpy(buffer.get(), bytes.data(), size_t(n));
    buffer[size_t(n)] = 0;
    text = std::move(buffer);
    return 4 + n;
}

int EArchive::Read(void* buffer, int capacity) {
    int32_t n = 0;
    if (!ReadLength(n, 1) || n == 0) return 0;
    if (!buffer || n > capacity) {
        // The stored blob does not fit: skip it so that the next value lines up.
        mFile->Seek(n, 2);
        return 0;
    }
    if (mFile->Read(buffer, n) != n) {
        mDamaged = true;
        return 4;
    }
    return 4 + n;
}

int EArchive::Read(std::vector<uint8_t>& blob) {
    int32_t n = 0;
    if (!ReadLength(n, 1) || n == 0) return 0;
    std::vector<uint8_t> bytes;
    if (!ReadValueBytes(bytes, n)) return 4;
    blob = std::move(bytes);
    return 4 + n;
}

int EArchive::Read64(uint64_t& v) {
    uint32_t low = 0, high = 0;
    if (!Read(low) || !Read(high)) return 0;
    v = uint64_t(high) << 32 | low;
    return 8;
}

// ---- composites ----

void EArchive::WritePackedVector(const VisVector_cl& value) {
    if (std::fabs(value.x - kUnsetPosition.x) < 0.1f && std::fabs(value.y - kUnsetPosition.y) < 0.1f &&
        std::fabs(value.z - kUnsetPosition.z) < 0.1f) {
        Write(int16_t(-32768));
        return;
    }
    Write(PackComponent(value.z));
    Write(PackComponent(value.y));
    Write(PackComponent(value.x));
}

void EArchive::ReadPackedVector(VisVector_cl& value) {
    int16_t first = 0;
    if (!Read(first)) return;
    if (first == -32768) {
        value.x = kUnsetPosition.x;
        value.y = kUnsetPosition.y;
        value.z = kUnsetPosition.z;
        return;
    }
    int16_t second = 0, third = 0;
    if (!Read(second) || !Read(third)) return;
    value.x = float(third);
    value.y = float(second);
    value.z = float(first);
}

void EArchive::WriteUInt4(const uint32_t values[4]) {
    for (int i = 0; i < 4; ++i) Write(values[i]);
}

void EArchive::ReadUInt4(uint32_t values[4]) {
    for (int i = 0; i < 4; ++i) Read(values[i]);
}

void EArchive::WriteUIntPair(const uint32_t values[2]) {
    Write(values[0]);
    Write(values[1]);
}

void EArchive::ReadUIntPair(uint32_t values[2]) {
    Read(values[0]);
    Read(values[1]);
}

void EArchive::ReadIdSlot(uintptr_t& slot) {
    uint32_t id = 0;
    if (Read(id)) slot = id;
}
