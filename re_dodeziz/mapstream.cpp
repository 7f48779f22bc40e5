/*
 * Turns integers, floats, bools and strings into a fixed little-endian byte layout and back,
 * independent of the host's byte order. WriteI32 and ReadI32 do the core work: string lengths and
 * the bit patterns of floats pass through them too. The stream holds no type marks, so values must
 * be read in the order they were written. A call that fails midway does not move the file position
 * back, so later reads would start inside a broken field.
 */
#include "re_dodeziz/mapstream.h"

#include "re_dodeziz/file.h"

#include <string>
#include <vector>

namespace {

bool WriteI32(BLFile* f, int32_t v) {
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    return f->Write(b, 4) == 4;
}

bool ReadI32(BLFile* f, int32_t& v) {
    unsigned char b[4];
    if (f->Read(b, 4) != 4) return false;
    v = static_cast<int32_t>(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                             (uint32_t(b[3]) << 24));
    return true;
}

// A length read from a file is believed only when the file holds that much more.
bool LengthFits(BLFile* f, int32_t n, int unitBytes) {
    // The extra unit is the terminator: a wide string with n = 5 needs 12 more bytes. 64-bit
    // arithmetic keeps a huge n from overflowing, and n = -1 would need 0 bytes, hence the
    // separate sign test. Callers check this before sizing a buffer from n.
    long long need = (static_cast<long long>(n) + 1) * unitBytes;
    return n >= 0 && need <= static_cast<long long>(f->GetLength()) - f->GetPosition();
}

} // namespace

bool WriteI32ToFile(BLFile* file, int32_t value) {
    return file && WriteI32(file, value);
}

bool ReadI32FromFile(BLFile* file, int32_t& value) {
    return file && ReadI32(file, value);
}

bool WriteF32ToFile(BLFile* file, float value) {
    return WriteFloatsToFile(file, &value, 1);
}

bool ReadF32FromFile(BLFile* file, float& value) {
    return ReadFloatsFromFile(file, &value, 1);
}

bool WriteBoolToFile(BLFile* file, bool value) {
    const unsigned char b = value ? 1 : 0;
    return file && file->Write(&b, 1) == 1;
}

bool ReadBoolFromFile(BLFile* file, bool& value) {
    unsigned char b = 0;
    if (!file || file->Read(&b, 1) != 1) return false;
    value = b != 0;
    return true;
}

bool WriteStringToFile(BLFile* file, const BLString& text) {
    if (!file) return false;
    int n = text.GetLength();
    return WriteI32(file, n) && file->Write(text.GetText(), n + 1) == n + 1;
}

bool ReadStringFromFile(BLFile* file, BLString& text) {
    int32_t n = 0;
    if (!file || !ReadI32(file, n) || !LengthFits(file, n, 1)) return false;
    std::vector<char> buf(size_t(n) + 1);
    if (file->Read(buf.data(), n + 1) != n + 1) return false;
    // Forces an end even if the stored last byte is not 0; the assignment takes a plain char
    // pointer.
    buf[size_t(n)] = 0;
    text = buf.data();
    return true;
}

bool WriteWStringToFile(BLFile* file, const BLWString& text) {
    if (!file) return false;
    int n = text.GetLength();
    // Zero-filled with one spare unit, so the terminator is already in place after the loop.
    std::vector<unsigned char> b(2 * (size_t(n) + 1), 0);
    const char16_t* t = text.GetText();
    for (int i = 0; i < n; ++i) {
        b[2 * size_t(i)] = static_cast<unsigned char>(t[i]);
        b[2 * size_t(i) + 1] = static_cast<unsigned char>(t[i] >> 8);
    }
    int bytes = static_cast<int>(b.size());
    return WriteI32(file, n) && file->Write(b.data(), bytes) == bytes;
}

bool ReadWStringFromFile(BLFile* file, BLWString& text) {
    int32_t n = 0;
    if (!file || !ReadI32(file, n) || !LengthFits(file, n, 2)) return false;
    std::vector<unsigned char> b(2 * (size_t(n) + 1));
    int bytes = static_cast<int>(b.size());
    if (file->Read(b.data(), bytes) != bytes) return false;
    std::u16string s(size_t(n), u'\0');
    for (int32_t i = 0; i < n; ++i) s[size_t(i)] = char16_t(b[2 * size_t(i)] | (b[2 * size_t(i) + 1] << 8));
    text = BLWString(std::u16string_view(s));
    return true;
}

bool WriteFloatsToFile(BLFile* file, const float* values, int count) {
    if (!file) return false;
    for (int i = 0; i < count; ++i) {
        uint32_t bits;
        // Copies the bits without converting the number, so 1.0f travels as 0x3F800000.
        std::memcpy(&bits, &values[i], 4);
        if (!WriteI32(file, static_cast<int32_t>(bits))) return false;
    }
    return true;
}

bool ReadFloatsFromFile(BLFile* file, float* values, int count) {
    if (!file) return false;
    for (int i = 0; i < count; ++i) {
        int32_t bits = 0;
        // On failure the values already read stay overwritten; text and single-value reads leave
        // their target unchanged instead.
        if (!ReadI32(file, bits)) return false;
        std::memcpy(&values[i], &bits, 4);
    }
    return true;
}
