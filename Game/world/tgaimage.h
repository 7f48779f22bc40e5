#pragma once
// CPU-side TGA pictures by file name, shared by the floor composition and the map
// elements it paints (decals, detail polygons). Pictures stay cached for the whole run.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class ETgaImage {
public:
    // Reads an uncompressed (type 2) 24- or 32-bit TGA; false for any other form, for a
    // file shorter than its pixels, and for a missing file. Pixels end up blue, green,
    // red, alpha with line 0 at the top; 24-bit pixels get alpha 255.
    bool Load(const BLWString& name);

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetComponents() const { return mComponents; }
    const uint32_t* GetPixels() const { return mPixels.get(); }
    // The pixel at (x, y) as read (blue in the lowest byte); 0 outside.
    uint32_t GetPixel(int x, int y) const;

private:
    int mWidth = 0;
    int mHeight = 0;
    int mComponents = 0;
    std::unique_ptr<uint32_t[]> mPixels;
};

class ETgaImageCache {
public:
    // The cached picture of that name, loaded on first use; a picture that cannot be read
    // is reported once ("Didn't found TGA with filename %s") and kept as an empty one.
    static const ETgaImage& Get(const BLWString& name);
    // Forgets every picture (tests).
    static void Clear();

private:
    static std::map<std::u16string, std::unique_ptr<ETgaImage>>& Images();
};
