#pragma once
// RIFF WAVE files written by hand, canonical and damaged, for the decoder and the
// sound-slot tests.

#include "tests/support/bytebuilder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

struct WavOptions {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    // Chunks put between "fmt " and "data", and after "data".
    std::vector<uint8_t> before;
    std::vector<uint8_t> after;
    // The size stated in the data chunk; -1: the real size.
    int64_t statedDataSize = -1;
};

inline std::vector<uint8_t> ListChunk(const std::string& text) {
    ByteBuilder b;
    b.Raw("LIST").U32(uint32_t(text.size())).Raw(text);
    return b.bytes;
}

inline std::vector<uint8_t> Wav(const std::vector<uint8_t>& data, const WavOptions& o = {}) {
    ByteBuilder body;
    const uint16_t align = uint16_t(o.channels * o.bits / 8);
    body.Raw("WAVE")
        .Raw("fmt ")
        .U32(16)
        .U16(o.tag)
        .U16(o.channels)
        .U32(o.rate)
        .U32(o.rate * align)
        .U16(align)
        .U16(o.bits);
    body.Raw(o.before);
    body.Raw("data").U32(o.statedDataSize < 0 ? uint32_t(data.size()) : uint32_t(o.statedDataSize)).Raw(data);
    body.Raw(o.after);
    ByteBuilder file;
    file.Raw("RIFF").U32(uint32_t(body.bytes.size())).Raw(body.bytes);
    return file.bytes;
}

} // namespace audiotest
