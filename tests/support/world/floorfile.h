#pragma once
// Floor files for tests: an int32 magic, 256 tile offsets, then per tile with data its
// 512 x 512 base image, 1 MiB of DXT5 blocks and 512 KiB of DXT1 blocks. The blocks carry
// their tile's index and kind so that every upload can be told apart.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace floortest {

constexpr int kBase = 512 * 512 * 4;
constexpr int kDiffuse = 1024 * 1024;
constexpr int kNormal = 512 * 1024;
constexpr int kTile = kBase + kDiffuse + kNormal;

// Block bytes of one tile: DXT blocks whose two end colours encode (index, kind), kind 1
// diffuse, 2 normal; the base image a gradient tagged with the index.
inline std::vector<uint8_t> TileBytes(int index) {
    std::vector<uint8_t> b(static_cast<size_t>(kTile));
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            uint8_t* p = &b[(size_t(y) * 512 + size_t(x)) * 4];
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(index), p[3] = 255;
        }
    for (int i = 0; i < kDiffuse / 16; ++i) {
        uint8_t* k = &b[size_t(kBase) + size_t(i) * 16];
        k[0] = 255, k[1] = 255;                      // alpha end points
        k[8] = uint8_t(index), k[9] = 1;             // colour 0: index, kind
        k[10] = uint8_t(i), k[11] = uint8_t(i >> 8); // colour 1: block number
    }
    for (int i = 0; i < kNormal / 8; ++i) {
        uint8_t* k = &b[size_t(kBase + kDiffuse) + size_t(i) * 8];
        k[0] = uint8_t(index), k[1] = 2;
        k[2] = uint8_t(i), k[3] = uint8_t(i >> 8);
    }
    return b;
}

inline void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The bytes of a floor file whose listed tiles have data, in index order.
inline std::vector<uint8_t> FloorBytes(const std::vector<int>& tiles, uint32_t magic = 512) {
    std::vector<bool> has(256, false);
    for (int t : tiles) has[size_t(t)] = true;
    size_t count = 0;
    for (bool h : has) count += h;
    std::vector<uint8_t> out(1028 + count * size_t(kTile));
    PutU32(out, 0, magic);
    size_t at = 1028;
    for (int i = 0; i < 256; ++i) {
        if (!has[size_t(i)]) continue;
        PutU32(out, 4 + size_t(i) * 4, uint32_t(at));
        std::vector<uint8_t> t = TileBytes(i);
        std::memcpy(&out[at], t.data(), t.size());
        at += t.size();
    }
    return out;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace floortest
