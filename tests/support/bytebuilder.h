#pragma once
// Builds the bytes of stored forms by hand (little-endian), for tests that read old
// versions or damaged files. With tags on, the archive's 4-byte type tag is put in
// front of each value added through the tagged calls.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class ByteBuilder {
public:
    std::vector<uint8_t> bytes;

    ByteBuilder& U8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    ByteBuilder& I16(int16_t v) { return U16(uint16_t(v)); }
    ByteBuilder& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    ByteBuilder& I32(int32_t v) { return U32(uint32_t(v)); }
    ByteBuilder& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    ByteBuilder& F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    ByteBuilder& Raw(std::string_view text) {
        for (char c : text) U8(uint8_t(c));
        return *this;
    }
    ByteBuilder& Raw(const std::vector<uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // int32 length, then the bytes; withTerminator adds a 0 byte not counted in the
    // length (the map files' string form).
    ByteBuilder& Narrow(std::string_view text, bool withTerminator = false) {
        I32(int32_t(text.size())).Raw(text);
        if (withTerminator) U8(0);
        return *this;
    }
    // int32 length in units, then UTF-16LE units; withTerminator adds a 0 unit.
    ByteBuilder& Wide(std::u16string_view text, bool withTerminator = false) {
        I32(int32_t(text.size()));
        for (char16_t c : text) U16(uint16_t(c));
        if (withTerminator) U16(0);
        return *this;
    }
    // The archive's type tag, when tags are on.
    ByteBuilder& Tag(int32_t tag) { return tags ? I32(tag) : *this; }

    bool tags = false;
    size_t size() const { return bytes.size(); }
};
