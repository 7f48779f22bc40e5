#pragma once
// Bit-pattern helpers for tests of bit streams: expectations are written as strings
// of '0' and '1' in stream order (spaces are ignored, for readability).

#include "net/bitstream.h"

#include <string>
#include <string_view>

namespace testbits {

// The stream's bits from 0 to its bit count, as '0'/'1'.
inline std::string Bits(const NetBitStream& stream) {
    std::string out;
    for (uint32_t i = 0; i < stream.GetBitCount(); ++i)
        out += ((stream.GetByte(i / 8) >> (7 - i % 8)) & 1) ? '1' : '0';
    return out;
}

// The pattern without its spaces.
inline std::string Pattern(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

// Appends the pattern's bits to the stream.
inline void Append(NetBitStream& stream, std::string_view text) {
    for (char c : text)
        if (c == '0' || c == '1') stream.WriteBit(c == '1');
}

} // namespace testbits
