// The transport's frame reader: any bytes from a peer give whole frames, control
// frames or a refusal, never a read past the input or a payload beyond the limit.
// fuzz-link: q4_net
#include "fuzz/fuzz.h"

#include "net/bitstream.h"
#include "net/framereader.h"

#include <memory>

q4fuzz::Seeds Q4FuzzSeeds() {
    // The first byte chooses the segment size; then frames as they travel.
    std::vector<unsigned char> frames = {3, 0,    0,    0,    0,    0, 0, 0, 1, 0x80, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0,    0, 0, 1, 0, 0, 1, 1};
    for (int i = 0; i < 33; ++i) frames.push_back(static_cast<unsigned char>(i));
    std::vector<unsigned char> huge = {8, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    return {{"frames.bin", frames}, {"huge.bin", huge}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t piece = 1 + data[0] % 64;
    NetFrameReader reader(4096);
    for (size_t at = 1; at < size; at += piece) {
        const size_t n = std::min(piece, size - at);
        size_t done = 0;
        while (done < n) {
            size_t used = 0;
            const NetFrameReader::Result r = reader.Feed(data + at + done, n - done, used);
            done += used;
            if (r == NetFrameReader::kTooLong) return 0;
            if (r == NetFrameReader::kMessage) {
                uint32_t sequence = 0;
                std::unique_ptr<NetBitStream> s = reader.TakeMessage(sequence);
                if (!s || s->GetByteCount() > 4096) __builtin_trap();
            }
        }
    }
    return 0;
}
