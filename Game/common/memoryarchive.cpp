/*
 * Stores typed values as bits in a NetBitStream held in memory, with no file behind it, and takes
 * them back off the same stream. The base class's inline Write calls find no room in its file
 * buffer here, so they arrive at the DoWrite overloads, which append to mStream; the Read
 * overloads continue from the stream's read position. No type tags are stored, so a reader must
 * mirror the writer's calls in the same order and widths. Results count bits, not bytes. A stored
 * length is checked against the bits left before it is used; one that cannot fit rewinds the read
 * position and marks the archive damaged.
 */
#include "Game/common/memoryarchive.h"

#include "net/bitstream.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/color.h"
#include "re_dodeziz/string.h"

#include <cstring>

namespace {

// Copies the bit pattern through memcpy, which avoids the undefined behaviour of reading a float
// through an integer pointer: 1.0f gives 0x3F800000. BitsFloat is the exact inverse, so a float
// passes through the stream without rounding.
uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

float BitsFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

} // namespace

EMemoryArchive::EMemoryArchive() : mStream(std::make_unique<NetBitStream>()) {}

// The archive gets a stream of its own, copy-constructed from source, and its later calls go to
// that object instead of to source.
EMemoryArchive::EMemoryArchive(const NetBitStream& source)
    : mStream(std::make_unique<NetBitStream>(source)) {}

// Defined here, where net/bitstream.h is included, because destroying the owned stream needs the
// complete NetBitStream type.
EMemoryArchive::~EMemoryArchive() = default;

// The four open calls succeed without touching the stream or the header vector, so code written
// for file archives can run unchanged. They do not call the base versions, which leaves
// mPendingRoom at 0; that is what sends the inline Writes on to DoWrite.
bool EMemoryArchive::OpenRead(const BLWString&, std::vector<uint8_t>*, int, bool) {
    return true;
}
bool EMemoryArchive::OpenRead(const char*, std::vector<uint8_t>*, int, bool) {
    return true;
}
bool EMemoryArchive::OpenWrite(const BLWString&, const void*, int, int) {
    return true;
}
bool EMemoryArchive::OpenWrite(const char*, const void*, int, int) {
    return true;
}

// ---- writing ----

int EMemoryArchive::WriteFloats(const float* values, int count) {
    if (!mStream) return 0;
    for (int i = 0; i < count; ++i) mStream->WriteUnsigned32(FloatBits(values[i]), 32);
    return 32 * count;
}

// Puts a 32-bit count in front of the other archive's bits so that ReadStream knows where they
// end. The count is not part of the answer: 5 bits in other add 37 bits here and return 5.
int EMemoryArchive::WriteStream(EMemoryArchive* other) {
    if (!other || !other->mStream || !mStream) return 0;
    const uint32_t n = other->mStream->GetBitCount();
    mStream->WriteUnsigned32(n, 32);
    mStream->WriteStream(*other->mStream, n);
    return int(n);
}

// Without a count in front, the reader must know from elsewhere how many bits follow, or simply go
// on reading the values in them.
int EMemoryArchive::AppendStream(EMemoryArchive* other) {
    if (!other || !other->mStream || !mStream) return 0;
    const uint32_t n = other->mStream->GetBitCount();
    mStream->WriteStream(*other->mStream, n);
    return int(n);
}

int EMemoryArchive::DoWrite(const VisQuaternion_cl& value) {
    const float f[4] = {value.x, value.y, value.z, value.w};
    return WriteFloats(f, 4);
}

// A packed state has no form in a memory archive. Read takes nothing either, so writer and reader
// stay in step; giving one of them a body requires the other to match.
int EMemoryArchive::Write(const EPackedState&) {
    return 0;
}

int EMemoryArchive::DoWrite(const VisMatrix4x4_cl& value) {
    return WriteFloats(value.m, 16);
}

int EMemoryArchive::DoWrite(const VisMatrix3x3_cl& value) {
    return WriteFloats(value.m, 9);
}

int EMemoryArchive::DoWrite(bool value) {
    if (!mStream) return 0;
    // A bool takes a single bit here, against a byte in a file, so the values after it need not
    // start on a byte boundary.
    mStream->WriteBit(value);
    return 1;
}

int EMemoryArchive::DoWrite(const BLColor& value) {
    if (!mStream) return 0;
    for (uint8_t c : {value.r, value.g, value.b, value.a}) mStream->WriteUnsigned8(c, 8);
    return 32;
}

int EMemoryArchive::DoWrite(const VColorRef& value) {
    if (!mStream) return 0;
    for (uint8_t c : {value.r, value.g, value.b, value.a}) mStream->WriteUnsigned8(c, 8);
    return 32;
}

int EMemoryArchive::DoWrite(const VisVector_cl& value) {
    const float f[3] = {value.x, value.y, value.z};
    return WriteFloats(f, 3);
}

int EMemoryArchive::DoWrite(int16_t value) {
    if (!mStream) return 0;
    mStream->WriteSigned16(value, 16);
    return 16;
}

int EMemoryArchive::DoWrite(uint16_t value) {
    if (!mStream) return 0;
    mStream->WriteUnsigned16(value, 16);
    return 16;
}

int EMemoryArchive::DoWrite(unsigned char value) {
    if (!mStream) return 0;
    mStream->WriteUnsigned8(value, 8);
    return 8;
}

int EMemoryArchive::DoWrite(char value) {
    if (!mStream) return 0;
    // The cast to int8_t fixes the sign whatever the platform's plain char is: byte 0xE9 goes out
    // as -23, and Read(char&) turns it back into the same byte.
    mStream->WriteSigned8(int8_t(value), 8);
    return 8;
}

int EMemoryArchive::DoWrite(float value) {
    return WriteFloats(&value, 1);
}

int EMemoryArchive::DoWrite(long value) {
    if (!mStream) return 0;
    // Cut to 32 bits so that the stored width is the same where long has 64; a value outside the
    // int32 range does not survive.
    mStream->WriteSigned32(int32_t(value), 32);
    return 32;
}

int EMemoryArchive::DoWrite(uint32_t value) {
    if (!mStream) return 0;
    mStream->WriteUnsigned32(value, 32);
    return 32;
}

int EMemoryArchive::DoWrite(int32_t value) {
    if (!mStream) return 0;
    mStream->WriteSigned32(value, 32);
    return 32;
}

// The length goes first, then the characters without a terminator, which the reader adds itself.
// "abc" adds 32 + 24 bits and returns 24, so an empty text returns 0 although its length word was
// written.
int EMemoryArchive::DoWrite(const char* text) {
    if (!mStream || !text) return 0;
    const uint32_t n = uint32_t(std::strlen(text));
    mStream->WriteUnsigned32(n, 32);
    if (n > 0) mStream->WriteBytes(text, n);
    return int(8 * n);
}

int EMemoryArchive::DoWrite(const char16_t* text) {
    if (!mStream || !text) return 0;
    // The length counts 16-bit units, not bytes or characters: a surrogate pair counts as two.
    // ReadWideText relies on the same unit.
    const uint32_t n = uint32_t(BLWcsLen(text));
    mStream->WriteUnsigned32(n, 32);
    for (uint32_t i = 0; i < n; ++i) mStream->WriteUnsigned16(text[i], 16);
    return int(16 * n);
}

int EMemoryArchive::Write(const void* data, int length) {
    if (!mStream) return 0;
    // An unusable length or a null pointer becomes an empty blob. The length word still goes out,
    // so the reader finds a blob where it expects one.
    if (length < 0 || (length > 0 && !data)) length = 0;
    mStream->WriteUnsigned32(uint32_t(length), 32);
    if (length > 0) mStream->WriteBytes(data, uint32_t(length));
    return 8 * length;
}

// Shifts the value up by one so that -1, which has no unsigned form, becomes 0. With 4 bits the
// usable range is -1..14: 14 is stored as 15, and ReadBiasedBits takes the one off again. The
// value plus one must fit in the given bits, and both sides must pass the same width.
int EMemoryArchive::WriteBiasedBits(int value, int bits) {
    if (!mStream) return 0;
    if (bits < 0) bits = 0;
    if (bits > 32) bits = 32;
    // In unsigned arithmetic: the largest int wraps instead of overflowing.
    mStream->WriteUnsigned32(uint32_t(value) + 1u, uint32_t(bits));
    return bits;
}

// ---- reading ----

int EMemoryArchive::ReadFloats(float* values, int count) {
    if (!mStream) return 0;
    for (int i = 0; i < count; ++i) {
        uint32_t bits = 0;
        if (!Ok(mStream->ReadUnsigned32(bits, 32))) return 0;
        values[i] = BitsFloat(bits);
    }
    return 32 * count;
}

int EMemoryArchive::ReadStream(EMemoryArchive* other) {
    if (!mStream || !other || !other->mStream) return 0;
    const uint32_t start = mStream->GetReadPosition();
    uint32_t n = 0;
    if (!Ok(mStream->ReadUnsigned32(n, 32))) return 0;
    // An empty stream has only its count, which stays consumed, so the next read starts after it.
    if (n == 0) return 0;
    if (n > mStream->GetBitsLeft()) {
        // Back to before the count, so that a failed call consumes nothing.
        mStream->SetReadPosition(start);
        MarkDamaged();
        return 0;
    }
    mStream->ReadStream(*other->mStream, n);
    return int(n);
}

int EMemoryArchive::Read(VisQuaternion_cl& value) {
    // Components are stored one by one so that a failure keeps those read before.
    float* f[4] = {&value.x, &value.y, &value.z, &value.w};
    for (float* c : f)
        if (!ReadFloats(c, 1)) return 0;
    return 128;
}

int EMemoryArchive::Read(EPackedState&) {
    return 0;
}

int EMemoryArchive::Read(VisMatrix4x4_cl& value) {
    // Elements go straight into the target, so a 0 from a stream that ended early can leave the
    // matrix partly overwritten.
    for (float& c : value.m)
        if (!ReadFloats(&c, 1)) return 0;
    return 512;
}

int EMemoryArchive::Read(VisMatrix3x3_cl& value) {
    for (float& c : value.m)
        if (!ReadFloats(&c, 1)) return 0;
    return 288;
}

int EMemoryArchive::Read(bool& value) {
    // The null test comes first in the condition, so an archive without a stream fails here
    // instead of being dereferenced. The other one-value reads use the same form.
    return Ok(mStream && mStream->ReadBit(value)) ? 1 : 0;
}

int EMemoryArchive::Read(BLColor& value) {
    if (!mStream) return 0;
    for (uint8_t* c : {&value.r, &value.g, &value.b, &value.a})
        if (!Ok(mStream->ReadUnsigned8(*c, 8))) return 0;
    return 32;
}

int EMemoryArchive::Read(VColorRef& value) {
    if (!mStream) return 0;
    for (uint8_t* c : {&value.r, &value.g, &value.b, &value.a})
        if (!Ok(mStream->ReadUnsigned8(*c, 8))) return 0;
    return 32;
}

int EMemoryArchive::Read(VisVector_cl& value) {
    for (float* c : {&value.x, &value.y, &value.z})
        if (!ReadFloats(c, 1)) return 0;
    return 96;
}

int EMemoryArchive::Read(int16_t& value) {
    return Ok(mStream && mStream->ReadSigned16(value, 16)) ? 16 : 0;
}

int EMemoryArchive::Read(uint16_t& value) {
    return Ok(mStream && mStream->ReadUnsigned16(value, 16)) ? 16 : 0;
}

int EMemoryArchive::Read(unsigned char& value) {
    return Ok(mStream && mStream->ReadUnsigned8(value, 8)) ? 8 : 0;
}

int EMemoryArchive::Read(char& value) {
    int8_t v = 0;
    if (!Ok(mStream && mStream->ReadSigned8(v, 8))) return 0;
    value = char(v);
    return 8;
}

int EMemoryArchive::Read(float& value) {
    return ReadFloats(&value, 1);
}

int EMemoryArchive::Read(long& value) {
    int32_t v = 0;
    if (!Ok(mStream && mStream->ReadSigned32(v, 32))) return 0;
    value = v;
    return 32;
}

int EMemoryArchive::Read(uint32_t& value) {
    return Ok(mStream && mStream->ReadUnsigned32(value, 32)) ? 32 : 0;
}

int EMemoryArchive::Read(int32_t& value) {
    return Ok(mStream && mStream->ReadSigned32(value, 32)) ? 32 : 0;
}

// Failure is -1, because 0 is the valid answer for an empty text. The old text is released first,
// so a failed call leaves the pointer null. A stored length of 0 gives a buffer holding just the
// terminator, where a file archive would leave the pointer as it was.
int EMemoryArchive::Read(std::unique_ptr<char[]>& text) {
    text.reset();
    if (!mStream) return -1;
    const uint32_t start = mStream->GetReadPosition();
    uint32_t n = 0;
    if (!Ok(mStream->ReadUnsigned32(n, 32))) return -1;
    // The length comes from a peer: it must fit in what the message still holds
    // before anything is allocated.
    if (n > mStream->GetBitsLeft() / 8) {
        mStream->SetReadPosition(start);
        MarkDamaged();
        return -1;
    }
    // Widened before the terminator's place is added, so that the sum cannot wrap in 32 bits.
    auto buffer = std::make_unique<char[]>(size_t(n) + 1);
    buffer[n] = 0;
    if (n > 0 && !mStream->ReadBytes(buffer.get(), n)) {
        mStream->SetReadPosition(start);
        MarkDamaged();
        return -1;
    }
    text = std::move(buffer);
    return int(8 * n);
}

int EMemoryArchive::ReadWideText(std::unique_ptr<char16_t[]>& text) {
    text.reset();
    if (!mStream) return -1;
    const uint32_t start = mStream->GetReadPosition();
    uint32_t n = 0;
    if (!Ok(mStream->ReadUnsigned32(n, 32))) return -1;
    // Dividing the bits left, instead of multiplying n, keeps a huge length from slipping through:
    // 0x10000000 * 16 wraps to 0 in 32 bits.
    if (n > mStream->GetBitsLeft() / 16) {
        mStream->SetReadPosition(start);
        MarkDamaged();
        return -1;
    }
    auto buffer = std::make_unique<char16_t[]>(size_t(n) + 1);
    buffer[n] = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t unit = 0;
        if (!mStream->ReadUnsigned16(unit, 16)) {
            mStream->SetReadPosition(start);
            MarkDamaged();
            return -1;
        }
        buffer[i] = char16_t(unit);
    }
    text = std::move(buffer);
    return int(16 * n);
}

int EMemoryArchive::Read(BLString& value) {
    std::unique_ptr<char[]> text;
    // Only a negative answer is a failure; after any other, text is a terminated buffer and may be
    // assigned. On failure the target keeps its old value.
    if (Read(text) < 0) return 0;
    value = text.get();
    // Computed from the string's capacity, not from the bits taken off the stream.
    return value.GetCapacity() * 8;
}

int EMemoryArchive::Read(BLWString& value) {
    std::unique_ptr<char16_t[]> text;
    if (ReadWideText(text) < 0) return 0;
    value = text.get();
    return value.GetCapacity() * 16;
}

int EMemoryArchive::Read(std::vector<uint8_t>& blob) {
    if (!mStream) return 0;
    const uint32_t start = mStream->GetReadPosition();
    uint32_t n = 0;
    if (!Ok(mStream->ReadUnsigned32(n, 32))) return 0;
    if (n > mStream->GetBitsLeft() / 8) {
        mStream->SetReadPosition(start);
        MarkDamaged();
        return 0;
    }
    // Filled apart from the target and moved in only when complete, so a failure leaves blob
    // unchanged. A stored length of 0 succeeds and empties blob, yet returns 0 like a failure.
    std::vector<uint8_t> bytes(n);
    if (n > 0 && !mStream->ReadBytes(bytes.data(), n)) {
        mStream->SetReadPosition(start);
        MarkDamaged();
        return 0;
    }
    blob = std::move(bytes);
    return int(8 * n);
}

// Returns 1 for success, not the number of bits as WriteBiasedBits does. A width of 0 or less
// fails; one above 32 is held to 32 as in the writer.
int EMemoryArchive::ReadBiasedBits(int& value, int bits) {
    if (!mStream) return 0;
    uint32_t raw = 0;
    if (!Ok(bits > 0 && mStream->ReadUnsigned32(raw, uint32_t(bits > 32 ? 32 : bits)))) return 0;
    // Unsigned subtraction lets a raw 0 wrap to 0xFFFFFFFF, which becomes -1.
    value = int(raw - 1u);
    return 1;
}

// ---- the stream as a whole ----

int EMemoryArchive::GetSize() {
    return GetBitCount();
}

int EMemoryArchive::GetRemainingBytes() {
    // Rounded down: 15 unread bits answer 1, and up to 7 unread bits answer 0.
    return mStream ? int(mStream->GetBitsLeft() / 8) : 0;
}

int EMemoryArchive::GetBitCount() const {
    return mStream ? int(mStream->GetBitCount()) : 0;
}

int EMemoryArchive::GetByteCount() const {
    return mStream ? int(mStream->GetByteCount()) : 0;
}

bool EMemoryArchive::Compress() {
    if (!mStream) return false;
    auto packed = mStream->Compress();
    if (!packed) return false;
    // The old stream is destroyed only once a packed one exists, so a failed call leaves the
    // contents as they were. Pointers to the former stream object do not outlive this line; Expand
    // works the same way.
    mStream = std::move(packed);
    mConverted = true;
    return true;
}

bool EMemoryArchive::Expand() {
    if (!mStream) return false;
    auto expanded = mStream->Decompress();
    if (!expanded) return false;
    mStream = std::move(expanded);
    mConverted = true;
    return true;
}

void EMemoryArchive::AppendBits(const void* bytes, int bitCount) {
    // The sign is tested before the cast below, which would turn a negative count into a huge one.
    // The count is in bits, not bytes.
    if (!bytes || bitCount <= 0 || !mStream) return;
    mStream->WritePayload(bytes, uint32_t(bitCount));
}

// No size is passed, so the caller must provide a buffer large enough for the stream's bytes.
void EMemoryArchive::CopyBytes(void* destination) const {
    if (mStream && destination) mStream->CopyBytes(destination);
}
