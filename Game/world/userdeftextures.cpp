#include "Game/world/userdeftextures.h"

#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include <squish.h>

#include <cstring>

namespace {

constexpr size_t kHeaderSize = 54;

uint32_t U32At(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

bool EUserDefTextures::LoadBmp(const BLWString& path) {
    mPixels.clear();
    mWidth = mHeight = 0;
    BLFile* file = BLFileSystem::Open(path, BLFM_READ);
    if (!file) return false;
    std::vector<uint8_t> bytes(size_t(file->GetLength() > 0 ? file->GetLength() : 0));
    const bool read = bytes.empty() || file->Read(bytes.data(), int(bytes.size())) == int(bytes.size());
    BLFileSystem::Close(&file);
    return read && LoadBmpBytes(bytes.data(), bytes.size());
}

bool EUserDefTextures::LoadBmpBytes(const uint8_t* data, size_t size) {
    mPixels.clear();
    mWidth = mHeight = 0;
    if (!data || size <= kHeaderSize || data[0] != 'B' || data[1] != 'M') return false;
    const int32_t width = int32_t(U32At(data + 18)), height = int32_t(U32At(data + 22));
    const int bits = data[28] | data[29] << 8;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    int paletteEntries = 0;
    switch (bits) {
        case 1: paletteEntries = 2; break;
        case 4: paletteEntries = 16; break;
        case 8: paletteEntries = 256; break;
        case 24:
        case 32: break;
        default: return false;
    }
    // Lines are whole 32-bit words of bits. (Rounding the width's bytes down first would
    // make the lines of 1- and 4-bit pictures too short and read past their end.)
    const size_t stride = (size_t(width) * size_t(bits) + 31) / 32 * 4;
    const size_t palette = kHeaderSize;
    const size_t lines = palette + size_t(paletteEntries) * 4;
    if (size < lines + size_t(height) * stride) return false;
    const size_t w = size_t(width), h = size_t(height);
    std::vector<uint8_t> pixels(w * h * 4);
    bool anyAlpha = false;
    for (size_t i = 0; i < h; ++i) {
        const uint8_t* line = data + lines + i * stride;
        uint8_t* out = pixels.data() + (h - 1 - i) * w * 4;
        for (size_t x = 0; x < w; ++x, out += 4) {
            int index = -1;
            if (bits == 1) {
                index = (line[x / 8] >> (7 - x % 8)) & 1;
            } else if (bits == 4) {
                index = x % 2 ? line[x / 2] & 0x0F : line[x / 2] >> 4;
            } else if (bits == 8) {
                index = line[x];
            } else {
                const uint8_t* p = line + x * size_t(bits / 8);
                out[0] = p[2], out[1] = p[1], out[2] = p[0];
                out[3] = bits == 32 ? p[3] : 255;
                anyAlpha |= bits == 32 && p[3] != 0;
                continue;
            }
            const uint8_t* entry = data + palette + size_t(index) * 4;
            out[0] = entry[2], out[1] = entry[1], out[2] = entry[0], out[3] = 255;
        }
    }
    if (bits == 32 && !anyAlpha)
        for (size_t p = 0; p < w * h; ++p) pixels[p * 4 + 3] = 255;
    for (size_t p = 0; p < w * h; ++p) {
        uint8_t* q = &pixels[p * 4];
        if (q[0] == 0 && q[1] == 0 && q[2] == 255) std::memset(q, 0, 4);
    }
    mPixels = std::move(pixels);
    mWidth = width;
    mHeight = height;
    return true;
}

std::vector<uint8_t> EUserDefTextures::MakeDds() const {
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    PutU32(out, 124);    // size
    PutU32(out, 0x1007); // caps, height, width, pixel format
    PutU32(out, uint32_t(mHeight));
    PutU32(out, uint32_t(mWidth));
    for (int i = 0; i < 3 + 11; ++i) PutU32(out, 0); // pitch, depth, mip count, reserved
    PutU32(out, 32);                                 // pixel format: size
    PutU32(out, 5);                                  // flags
    out.insert(out.end(), {'D', 'X', 'T', '1'});
    PutU32(out, 0);
    PutU32(out, 0xFF0000);
    PutU32(out, 0xFF00);
    PutU32(out, 0xFF);
    PutU32(out, 0xFF000000u);
    PutU32(out, 0x1000); // caps
    for (int i = 0; i < 4; ++i) PutU32(out, 0);
    if (mWidth > 0 && mHeight > 0) {
        const size_t header = out.size();
        out.resize(header + size_t(squish::GetStorageRequirements(mWidth, mHeight, squish::kDxt1)));
        squish::CompressImage(mPixels.data(), mWidth, mHeight, out.data() + header, squish::kDxt1);
    }
    return out;
}

bool EUserDefTextures::WriteDds(const BLWString& path) const {
    const std::vector<uint8_t> bytes = MakeDds();
    BLFile* file = BLFileSystem::Open(path, BLFM_WRITE);
    if (!file) return false;
    const bool ok = file->Write(bytes.data(), int(bytes.size())) == int(bytes.size());
    BLFileSystem::Close(&file);
    return ok;
}
