#pragma once
// Uncompressed 32-bit TGA pictures for tests, written into a folder: pixel (x, y) with y
// counted from the top, given as blue, green, red, alpha.

#include "platform/os/files.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace tgawriter {

struct Bgra {
    uint8_t b, g, r, a;
};

// Stored top line first (descriptor bit 5), so the file reads the way it is given.
inline std::vector<uint8_t> Tga32(int w, int h, const std::function<Bgra(int x, int y)>& pixel) {
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;
    out[12] = uint8_t(w), out[13] = uint8_t(w >> 8);
    out[14] = uint8_t(h), out[15] = uint8_t(h >> 8);
    out[16] = 32;
    out[17] = 0x20 | 8;
    out.reserve(18 + size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Bgra p = pixel(x, y);
            out.insert(out.end(), {p.b, p.g, p.r, p.a});
        }
    return out;
}

inline void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    f.close();
    os::InvalidatePathCache();
}

} // namespace tgawriter
