// BMP pictures of the vehicle textures: any file reads to as many pixels as it claims
// (within the side limit), or is refused with nothing kept; what reads also compresses.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/world/userdeftextures.h"

#include <cstdlib>

namespace {

std::vector<unsigned char> Bmp(int width, int height, int bits, int paletteEntries) {
    std::vector<unsigned char> b(54, 0);
    b[0] = 'B', b[1] = 'M';
    b[18] = uint8_t(width), b[22] = uint8_t(height), b[28] = uint8_t(bits);
    for (int i = 0; i < paletteEntries * 4; ++i) b.push_back(uint8_t(i * 7));
    const size_t stride = (size_t(width) * size_t(bits) + 31) / 32 * 4;
    for (size_t i = 0; i < stride * size_t(height); ++i) b.push_back(uint8_t(i * 13));
    return b;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    return {{"one.bmp", Bmp(5, 3, 1, 2)},
            {"four.bmp", Bmp(5, 3, 4, 16)},
            {"eight.bmp", Bmp(3, 2, 8, 256)},
            {"rgb.bmp", Bmp(3, 3, 24, 0)},
            {"rgba.bmp", Bmp(4, 4, 32, 0)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EUserDefTextures textures;
    if (!textures.LoadBmpBytes(data, size)) {
        if (textures.GetWidth() != 0 || !textures.GetPixels().empty()) std::abort();
        return 0;
    }
    const int w = textures.GetWidth(), h = textures.GetHeight();
    if (w <= 0 || h <= 0 || w > EUserDefTextures::kMaxSide || h > EUserDefTextures::kMaxSide) std::abort();
    if (textures.GetPixels().size() != size_t(w) * size_t(h) * 4) std::abort();
    // Compressing pictures of the fuzzer's sizes is cheap enough only when small.
    if (size_t(w) * size_t(h) <= 4096 && textures.MakeDds().size() < 128) std::abort();
    return 0;
}
