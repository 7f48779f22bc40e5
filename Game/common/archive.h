#pragma once
// The archive through which save games, recordings and every stored class are
// written and read: typed values, each mirrored value for value by the reader.
//
// File layout (little-endian, floats IEEE-754 single, wide text UTF-16LE):
//   1 byte   type-tag flag (0 = none; anything else: a 4-byte tag before every value)
//   blob     the caller's header: int32 length n, then n bytes
//   values   as the Write overloads below give them
//
// Files written by this program never carry tags; reading skips them when present.
// EMemoryArchive is the same interface over a bit stream for network messages.

#include "Game/common/packedstate.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/color.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class BLFile;
class EArchive;
class EMemoryArchive;

// Everything that can be stored.
class ESerializable {
public:
    virtual ~ESerializable() = default;
    virtual bool SerializeTo(EArchive& archive) = 0;
    virtual bool SerializeFrom(EArchive& archive) = 0;
};

// The tag written before a value when tags are on.
enum EArchiveTag : int32_t {
    kTagChar = 0,
    kTagFloat = 1,
    kTagInt = 2,
    kTagUInt = 3,
    kTagText = 4,
    kTagVector = 5,
    kTagBool = 6,
    kTagMatrix3 = 7,
    kTagMatrix4 = 8,
    kTagUChar = 9,
    kTagUShort = 10,
    kTagShort = 11,
    kTagLong = 12,
    kTagWideText = 13,
    kTagBlob = 14,
    kTagVector4 = 15,
    kTagColor = 16,
};

class EArchive {
public:
    // The largest packed particle effect state.
    static constexpr int kScratchSize = 4000000;
    // Written values gather in a buffer of this size and go to the file in one piece
    // (where the processors allow, written by a thread of the archive's own while the next
    // fills); a value that would not fit sends the buffer on first, one as large goes a
    // buffer at a time. A save in pieces of 64 KB spent a third of its time more in the
    // system's calls and page cache than in pieces of a megabyte.
    static constexpr int kWriteBufferSize = 1 << 20;

    EArchive();
    virtual ~EArchive(); // closes the file
    EArchive(const EArchive&) = delete;
    EArchive& operator=(const EArchive&) = delete;

    // Opens name (a device:path) and reads the flag byte and the header. header (may
    // be null) receives the header bytes. False when the file cannot be opened or its
    // start is damaged (a header longer than the file, say).
    virtual bool OpenRead(const BLWString& name, std::vector<uint8_t>* header, int mode = 0,
                          bool preload = false);
    virtual bool OpenRead(const char* name, std::vector<uint8_t>* header, int mode = 0, bool preload = false);
    // Creates name, writes the flag byte 0 and the header blob.
    virtual bool OpenWrite(const BLWString& name, const void* header, int headerSize, int mode = 1);
    virtual bool OpenWrite(const char* name, const void* header, int headerSize, int mode = 1);
    // Turns the finished file into the file system's compressed form, in place. Only
    // for an archive opened for writing (false otherwise); closes this archive's file
    // first so that every byte is in it. Its texts go to the console; true after them.
    virtual bool Pack();

    // A memory archive's bits with their count; files do not take them (0).
    virtual int WriteStream(EMemoryArchive* other);

    // Every Write answers the value bytes written (texts and blobs: 4 + payload; the
    // tag not counted), 0 with no open file. Buffered values count as written; a file
    // that then takes fewer bytes shows at Flush.
    //
    // The values of a fixed width go into a plain file archive's buffer right here while
    // it has room: a save writes two million of them, and a call through the table for
    // each was a third of the save. Any other time, and in a derived archive always, they
    // go to the DoWrite of their type, which a derived archive overrides.
    int Write(const VisQuaternion_cl& value) { // four floats
        const float f[4] = {value.x, value.y, value.z, value.w};
        return PutFloatsInline<4>(f) ? 16 : DoWrite(value);
    }
    virtual int Write(const EPackedState& state); // the packed form, as a blob
    int Write(const VisMatrix4x4_cl& value) { return PutFloatsInline<16>(value.m) ? 64 : DoWrite(value); }
    int Write(const VisMatrix3x3_cl& value) { return PutFloatsInline<9>(value.m) ? 36 : DoWrite(value); }
    int Write(bool value) { return PutWordInline<1>(value ? 1u : 0u) ? 1 : DoWrite(value); }
    int Write(const BLColor& value) { // r, g, b, a
        return PutWordInline<4>(ColorBits(value.r, value.g, value.b, value.a)) ? 4 : DoWrite(value);
    }
    int Write(const VColorRef& value) {
        return PutWordInline<4>(ColorBits(value.r, value.g, value.b, value.a)) ? 4 : DoWrite(value);
    }
    int Write(const VisVector_cl& value) { // x, y, z
        const float f[3] = {value.x, value.y, value.z};
        return PutFloatsInline<3>(f) ? 12 : DoWrite(value);
    }
    int Write(int16_t value) { return PutWordInline<2>(uint16_t(value)) ? 2 : DoWrite(value); }
    int Write(uint16_t value) { return PutWordInline<2>(value) ? 2 : DoWrite(value); }
    int Write(unsigned char value) { return PutWordInline<1>(value) ? 1 : DoWrite(value); }
    int Write(char value) { return PutWordInline<1>(uint8_t(value)) ? 1 : DoWrite(value); }
    int Write(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return PutWordInline<4>(bits) ? 4 : DoWrite(value);
    }
    int Write(long value) { return PutWordInline<4>(uint32_t(value)) ? 4 : DoWrite(value); } // 32 bits
    int Write(uint32_t value) { return PutWordInline<4>(value) ? 4 : DoWrite(value); }
    int Write(int32_t value) { return PutWordInline<4>(uint32_t(value)) ? 4 : DoWrite(value); }
    // Texts: an empty one (or null: length 0) is its length alone, put down here as a
    // number is; the others go to DoWrite.
    int Write(const BLWString& value) { return Write(value.GetText()); }
    int Write(const BLString& value) { return Write(value.GetText()); }
    int Write(const char16_t* text) { return (!text || !*text) && PutWordInline<4>(0) ? 4 : DoWrite(text); }
    int Write(const char* text) { return (!text || !*text) && PutWordInline<4>(0) ? 4 : DoWrite(text); }
    virtual int Write(const void* data, int length);

    virtual int ReadStream(EMemoryArchive* other);

    // Every Read answers the value bytes read, 0 with no open file. A value cut short
    // by the end of the file leaves the target unchanged and marks the archive damaged.
    virtual int Read(VisQuaternion_cl& value);
    virtual int Read(EPackedState& state);
    virtual int Read(VisMatrix4x4_cl& value);
    virtual int Read(VisMatrix3x3_cl& value);
    virtual int Read(bool& value);
    virtual int Read(BLColor& value);
    virtual int Read(VColorRef& value);
    virtual int Read(VisVector_cl& value); // x, y, z; w untouched
    // Texts: a stored length of 0 leaves the target as it was (a null text was
    // written, or an empty one); a length beyond the rest of the file fails.
    virtual int Read(BLWString& value);
    virtual int Read(BLString& value);
    virtual int Read(int16_t& value);
    virtual int Read(uint16_t& value);
    virtual int Read(unsigned char& value);
    virtual int Read(char& value);
    virtual int Read(float& value);
    virtual int Read(long& value);
    virtual int Read(uint32_t& value);
    virtual int Read(int32_t& value);
    // Narrow text into a new buffer (terminated); for a stored length 0 the pointer is
    // left as it was.
    virtual int Read(std::unique_ptr<char[]>& text);
    // Blob into the caller's buffer of capacity bytes; a stored length above the
    // capacity fails (0) and the blob is skipped.
    virtual int Read(void* buffer, int capacity);
    // Blob into a new buffer; for a stored length 0 the vector is left as it was.
    virtual int Read(std::vector<uint8_t>& blob);

    // A memory archive's bits without a count; files do not take them (0).
    virtual int AppendStream(EMemoryArchive* other);

    // Sends the buffered values to the file and has the file pass them on. False once
    // any write since OpenWrite fell short (a full disk, say): a writer that ends with
    // it fails instead of leaving a cut file behind.
    bool Flush();
    bool HasWriteFailed() const { return mWriteFailed; }
    // The CRC-32 of every byte written since OpenWrite (the flag and the header blob
    // included), in file order: a writer may close its file with it so that a reader can
    // tell a whole file from a cut or changed one before it reads a value.
    uint32_t GetWrittenChecksum() const;
    // Ends a file opened with OpenWrite: it takes the place of the previous file of that
    // name only when every write went through; false otherwise, and the previous file is
    // kept. AbandonWrite ends it keeping the previous file in any case (a writer that
    // failed half-way).
    bool CloseWrite();
    void AbandonWrite();

    // Bytes in the file (while writing: written so far); a memory archive answers bits.
    virtual int GetSize();
    // Bytes left to read (a memory archive: whole bytes of the unread bits), so that
    // readers can check a stored count against what can still follow.
    virtual int GetRemainingBytes() { return Remaining(); }

    // Composite values.
    // The unset position (-65500, 65500, -65500) as the single short -32768; else the
    // shorts z, y, x, each cut toward zero to a whole unit and held to -32767..32767.
    void WritePackedVector(const VisVector_cl& value);
    void ReadPackedVector(VisVector_cl& value);
    void WriteUInt4(const uint32_t values[4]);
    void ReadUInt4(uint32_t values[4]);
    void WriteUIntPair(const uint32_t values[2]);
    void ReadUIntPair(uint32_t values[2]);
    // An identifier read into a pointer-sized slot, resolved to an object later.
    void ReadIdSlot(uintptr_t& slot);

    // Named forms of the overloads, for callers that want the width in the name.
    int WriteBool(bool v) { return Write(v); }
    int ReadBool(bool& v) { return Read(v); }
    int WriteInt8(char v) { return Write(v); }
    int ReadInt8(char& v) { return Read(v); }
    int WriteUInt8(unsigned char v) { return Write(v); }
    int ReadUInt8(unsigned char& v) { return Read(v); }
    int WriteInt16(int16_t v) { return Write(v); }
    int ReadInt16(int16_t& v) { return Read(v); }
    int WriteUInt16(uint16_t v) { return Write(v); }
    int ReadUInt16(uint16_t& v) { return Read(v); }
    int WriteInt(int32_t v) { return Write(v); }
    int ReadInt(int32_t& v) { return Read(v); }
    int WriteUInt(uint32_t v) { return Write(v); }
    int ReadUInt(uint32_t& v) { return Read(v); }
    int WriteFloat(float v) { return Write(v); }
    int ReadFloat(float& v) { return Read(v); }
    int WriteVector(const VisVector_cl& v) { return Write(v); }
    int ReadVector(VisVector_cl& v) { return Read(v); }
    int WriteQuaternion(const VisQuaternion_cl& v) { return Write(v); }
    int ReadQuaternion(VisQuaternion_cl& v) { return Read(v); }
    int WriteColor(const BLColor& v) { return Write(v); }
    int ReadColor(BLColor& v) { return Read(v); }
    int WriteColor(const VColorRef& v) { return Write(v); }
    int ReadColor(VColorRef& v) { return Read(v); }
    int WriteWideString(const BLWString& v) { return Write(v); }
    int ReadWideString(BLWString& v) { return Read(v); }
    int WriteString(const BLString& v) { return Write(v); }
    int ReadString(BLString& v) { return Read(v); }
    int WriteBytes(const void* data, int length) { return Write(data, length); }
    int ReadBytes(std::vector<uint8_t>& blob) { return Read(blob); }
    // Two unsigned ints, low half first.
    int Write64(uint64_t v);
    int Read64(uint64_t& v);

    // The format version of the contents: set and written by the top-level writer,
    // read back by the top-level reader; field gates of the readers look at it.
    int GetVersion() const { return mVersion; }
    void SetVersion(int version) { mVersion = version; }
    bool HasTypeTags() const { return mTypeTags; }
    bool IsOpen() const { return mFile != nullptr; }
    bool IsOpenedForWrite() const { return mOpenedForWrite; }
    const BLWString& GetFileName() const;
    // Set once a read ran past the end of the file or met an impossible length; the
    // readers of saved data check it with their own tests.
    bool IsDamaged() const { return mDamaged; }

protected:
    // The values that did not go into the buffer inline.
    virtual int DoWrite(const VisQuaternion_cl& value);
    virtual int DoWrite(const VisMatrix4x4_cl& value);
    virtual int DoWrite(const VisMatrix3x3_cl& value);
    virtual int DoWrite(bool value);
    virtual int DoWrite(const BLColor& value);
    virtual int DoWrite(const VColorRef& value);
    virtual int DoWrite(const VisVector_cl& value);
    virtual int DoWrite(int16_t value);
    virtual int DoWrite(uint16_t value);
    virtual int DoWrite(unsigned char value);
    virtual int DoWrite(char value);
    virtual int DoWrite(float value);
    virtual int DoWrite(long value);
    virtual int DoWrite(uint32_t value);
    virtual int DoWrite(int32_t value);
    virtual int DoWrite(const char16_t* text);
    virtual int DoWrite(const char* text);

    void MarkDamaged() { mDamaged = true; }
    void ClearDamaged() { mDamaged = false; }

private:
    // A value of one to four bytes, given as its little-endian number, or count floats,
    // into the buffer when it has room for them; false (nothing written) otherwise.
    template <int N>
    bool PutWordInline(uint32_t bits) {
        const int at = mPendingSize;
        if (N > mPendingRoom - at) [[unlikely]]
            return false;
        uint8_t* out = mPending.get() + at;
        for (int i = 0; i < N; ++i) out[i] = uint8_t(bits >> (8 * i));
        mPendingSize = at + N;
        return true;
    }
    template <int N>
    bool PutFloatsInline(const float* values) {
        const int at = mPendingSize;
        if (4 * N > mPendingRoom - at) [[unlikely]]
            return false;
        uint8_t* out = mPending.get() + at;
        for (int i = 0; i < N; ++i) {
            uint32_t bits;
            std::memcpy(&bits, &values[i], 4);
            for (int b = 0; b < 4; ++b) out[4 * i + b] = uint8_t(bits >> (8 * b));
        }
        mPendingSize = at + 4 * N;
        return true;
    }
    static uint32_t ColorBits(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    }
    int WriteValue(int32_t tag, const void* bytes, int count);
    // The same as a whole: the buffer while it has room, else the general path.
    int WriteWordValue(int32_t tag, uint32_t bits, int count);
    int WriteFloatsValue(int32_t tag, const float* values, int count);
    int WriteLengthAndBytes(int32_t tag, int32_t length, const void* bytes, int count);
    // Skips a tag and reads exactly count bytes; false (and damaged) when cut short.
    bool ReadValue(void* bytes, int count);
    // Reads count payload bytes (no tag); false when fewer remain.
    bool ReadValueBytes(std::vector<uint8_t>& bytes, int count);
    bool ReadLength(int32_t& length, int unitSize);
    int Remaining();
    // Appends count bytes to the buffer (or writes them straight); answers count, or
    // what the file took of a straight write.
    int Put(const void* bytes, int count);
    int PutLong(const uint8_t* bytes, int count);
    // Hands the buffered values to the file's thread, which writes them while the
    // writer goes on (without one, writes them); FlushPending also waits until the file
    // has every byte written.
    void SendPending();
    void FlushPending();
    void FoldPendingIntoChecksum() const;
    void Close();
    uint8_t* Scratch();

    bool mTypeTags = false;
    BLFile* mFile = nullptr;
    std::unique_ptr<BLWString> mFileName;
    std::unique_ptr<uint8_t[]> mScratch;
    int mVersion = 0;
    bool mOpenedForWrite = false;
    bool mDamaged = false;
    mutable bool mWriteFailed = false; // also found when the checksum is asked for
    // The checksum covers the bytes written before the buffer and the buffer's first
    // mPendingChecked bytes.
    mutable uint32_t mWriteCrc = 0;
    std::unique_ptr<uint8_t[]> mPending;
    int mPendingSize = 0;
    mutable int mPendingChecked = 0;
    // The buffer's size while values may go straight into it (a plain archive's file open
    // for writing, without tags), 0 otherwise.
    int mPendingRoom = 0;
    struct FileWriter;
    std::unique_ptr<FileWriter> mWriter; // while open for writing
};

// The program-wide marker of a position that is not set.
extern const VisVector_cl kUnsetPosition;
