// The adaptive Huffman decoder: any bits decode or are refused, and what decodes
// encodes back to a stream that decodes to the same bytes.
// fuzz-link: q4_net
#include "fuzz/fuzz.h"

#include "net/bitstream.h"
#include "net/huffman.h"

#include <cstdlib>

namespace {
// An input of the harness's own form: the count of unused bits in the last byte, then
// the code.
std::vector<unsigned char> Input(const NetBitStream& bits) {
    std::vector<unsigned char> out(1 + bits.GetByteCount());
    out[0] = uint8_t((8 - bits.GetBitCount() % 8) % 8);
    bits.CopyBytes(out.data() + 1);
    return out;
}

std::vector<unsigned char> Encoded(const std::string& text) {
    NetBitStream bits;
    NetHuffmanCoder coder;
    coder.Encode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), bits);
    return Input(bits);
}

// Every byte value once, then again: the escape code sits deep in a full tree, and the
// byte after any escape the fuzzer makes up is one the tree knows.
std::string EveryByteTwice() {
    std::string text;
    for (int round = 0; round < 2; ++round)
        for (int b = 0; b < 256; ++b) text += char(b);
    return text;
}

// "A", then escapes that announce "A" again: refused from the first repeat on.
std::vector<unsigned char> RepeatedEscapes() {
    NetBitStream bits;
    bits.WriteUnsigned8('A', 8);
    for (int i = 0; i < 300; ++i) {
        bits.WriteBit(false); // the escape leaf is the root's left child
        bits.WriteUnsigned8('A', 8);
    }
    return Input(bits);
}
} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    return {{"text.bin", Encoded("Einsatz: Brand in der Hauptstrasse, zwei Fahrzeuge")},
            {"bytes.bin", Encoded(std::string("\0\1\2\3\377\376aaaaaaaabbbbcc", 20))},
            {"everybyte.bin", Encoded(EveryByteTwice())},
            {"escapes.bin", RepeatedEscapes()}};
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
