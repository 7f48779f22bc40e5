// Bit streams: reads of every width from any bits never go past the stream, and a
// compressed stream from a peer decompresses or is refused.
// fuzz-link: q4_net
#include "fuzz/fuzz.h"

#include "net/bitstream.h"

#include <memory>

q4fuzz::Seeds Q4FuzzSeeds() {
    NetBitStream s;
    s.Write32(0x12345678);
    s.WriteSigned16(-5, 11);
    s.WriteBit(true);
    s.WriteBytes("peer", 4);
    std::unique_ptr<NetBitStream> packed = s.Compress();
    std::vector<unsigned char> plain(s.GetByteCount()), compressed(packed->GetByteCount());
    s.CopyBytes(plain.data());
    packed->CopyBytes(compressed.data());
    plain.insert(plain.begin(), 0);
    compressed.insert(compressed.begin(), 1);
    return {{"plain.bin", plain}, {"compressed.bin", compressed}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    NetBitStream in;
    in.WritePayload(data + 1, uint32_t(size - 1) * 8);
    if (data[0] & 1) {
        std::unique_ptr<NetBitStream> out = in.Decompress();
        if (out) out->Compress();
        return 0;
    }
    // Read the stream as a peer's message would: widths taken from the stream itself.
    for (int guard = 0; guard < 4096; ++guard) {
        uint8_t width = 0;
        if (!in.ReadUnsigned8(width, 6)) break;
        uint64_t u = 0;
        int64_t sgn = 0;
        bool ok = false;
        switch (width % 6) {
            case 0: ok = in.ReadUnsigned64(u, width); break;
            case 1: ok = in.ReadSigned64(sgn, width); break;
            case 2: {
                int16_t v = 0;
                ok = in.ReadSigned16(v, width % 17);
                break;
            }
            case 3: {
                uint8_t b[8];
                ok = in.ReadBytes(b, width % 9);
                break;
            }
            case 4: {
                NetBitStream part;
                ok = in.ReadStream(part, width);
                break;
            }
            default: {
                bool bit = false;
                ok = in.ReadBit(bit);
            }
        }
        if (!ok) break;
    }
    return 0;
}
