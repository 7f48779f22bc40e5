#pragma once
// The services' own texts painted on their vehicles' textures: a vehicle texture's BMP
// picture is read, texts are drawn into it and it is written as a DXT1 DDS file where
// the engine looks for the texture first.
//
// So far the picture store: reading BMP pictures and writing DDS files. The texts and
// the list of textures follow.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <vector>

class EUserDefTextures {
public:
    // Pictures larger than this on a side are refused (no vehicle texture comes near it).
    static constexpr int kMaxSide = 16384;

    // Replaces the picture: 1-, 4- and 8-bit palettes, 24 and 32 bits, lines bottom first.
    // A 32-bit picture without any alpha is opaque; pure blue becomes transparent black.
    // False (and no picture) for a file that is not such a BMP.
    bool LoadBmp(const BLWString& path);
    // The same from bytes in memory.
    bool LoadBmpBytes(const uint8_t* data, size_t size);
    // "DDS ", the 124-byte header and the picture's DXT1 blocks.
    bool WriteDds(const BLWString& path) const;
    std::vector<uint8_t> MakeDds() const;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // Red, green, blue, alpha; line 0 at the top.
    const std::vector<uint8_t>& GetPixels() const { return mPixels; }

private:
    std::vector<uint8_t> mPixels;
    int mWidth = 0, mHeight = 0;
};
