// The adaptive Huffman decoder: any bits decode or are refused, and what decodes
// encodes back to a stream that decodes to the same bytes.
// fuzz-link: q4_net
#include "fuzz/fuzz.h"

#include "net/bitstream.h"
#include "net/huffman.h"

#include <cstdlib>

namespace {
std::vector<unsigned char> Encoded(const std::string& text) {
    NetBitStream bits;
    NetHuffmanCoder coder;
    coder.Encode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), bits);
    std::vector<unsigned char> out(bits.GetByteCount());
    bits.CopyBytes(out.data());
    return out;
}
} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    return {{"text.bin", Encoded("Einsatz: Brand in der Hauptstrasse, zwei Fahrzeuge")},
            {"bytes.bin", Encoded(std::string("\0\1\2\3\377\376aaaaaaaabbbbcc", 20))}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 4096) return 0;
    // The first byte takes off up to 7 bits of the last byte.
    NetBitStream in;
    in.WritePayload(data + 1, uint32_t(size - 1) * 8);
    const uint32_t bits = uint32_t(size - 1) * 8 - (data[0] & 7u);
    NetHuffmanCoder coder;
    std::vector<uint8_t> bytes;
    if (!coder.Decode(in, bits, bytes)) return 0;
    NetBitStream again;
    coder.Encode(bytes.data(), bytes.size(), again);
    std::vector<uint8_t> back;
    again.SetReadPosition(0);
    if (!coder.Decode(again, again.GetBitCount(), back) || back != bytes) std::abort();
    return 0;
}
