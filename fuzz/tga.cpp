// TGA textures: any file decodes to as many texels as it claims, or is refused.
// fuzz-link: q4_platform_engine
#include "fuzz/fuzz.h"

#include "platform/engine/vtexture.h"

#include <cstdlib>

namespace {
// Uncompressed 32-bit and run-length 24-bit images of 2 x 2 texels, as the texture
// tests write them.
q4fuzz::Seeds Tga() {
    std::vector<unsigned char> plain(18, 0), rle(18, 0);
    plain[2] = 2, plain[12] = 2, plain[14] = 2, plain[16] = 32, plain[17] = 0x28;
    for (int i = 0; i < 16; ++i) plain.push_back(uint8_t(i * 16));
    rle[2] = 10, rle[12] = 2, rle[14] = 2, rle[16] = 24;
    rle.insert(rle.end(), {0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9});
    return {{"plain.tga", plain}, {"rle.tga", rle}};
}
} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    return Tga();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VisImage_t img;
    std::string error;
    if (!VisDecodeImage("x.tga", data, size, img, error)) return 0;
    if (img.rgba.size() != size_t(img.width) * size_t(img.height) * size_t(img.layers) * 4) std::abort();
    return 0;
}
