/*
 * Decodes TGA files into 32-bit pixels and keeps one decoded picture per file name in a map shared
 * by the whole program. A lookup goes through the cache, which on a miss runs the loader once and
 * stores the result, good or empty. Callers get references into that map, so they must not hold
 * them across a clear.
 */
#include "Game/world/tgaimage.h"

#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include <vector>

bool ETgaImage::Load(const BLWString& name) {
    BLFile* f = BLFileSystem::Open(name, BLFM_READ);
    if (!f) return false;
    uint8_t h[18];
    const bool headerOk = f->Read(h, 18) == 18;
    const int type = h[2];
    // Sizes are stored low byte first: bytes 0 and 2 give 0 | 2 << 8 = 512.
    const int width = h[12] | h[13] << 8;
    const int height = h[14] | h[15] << 8;
    const int bits = h[16];
    const bool topFirst = (h[17] & 0x20) != 0;
    const int bytes = bits / 8;
    // The pixels must be there before anything is allocated for them.
    if (!headerOk || type != 2 || (bits != 24 && bits != 32) ||
        int64_t(width) * height * bytes > int64_t(f->GetLength()) - 18) {
        f->Close();
        return false;
    }
    // Members change only from here on, so a rejected file leaves the object as it was.
    mWidth = width;
    mHeight = height;
    mComponents = bytes;
    mPixels = std::make_unique<uint32_t[]>(size_t(width) * size_t(height));
    std::vector<uint8_t> line(size_t(width) * size_t(bytes));
    for (int i = 0; i < height; ++i) {
        f->Read(line.data(), int(line.size()));
        // Bottom-first files are flipped while reading: with height 4, the first line read goes to
        // row 3.
        uint32_t* dst = &mPixels[size_t(topFirst ? i : height - 1 - i) * size_t(width)];
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &line[size_t(x) * size_t(bytes)];
            const uint32_t a = bytes == 4 ? p[3] : 255u;
            dst[x] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | a << 24;
        }
    }
    f->Close();
    return true;
}

uint32_t ETgaImage::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || !mPixels) return 0;
    return mPixels[size_t(y) * size_t(mWidth) + size_t(x)];
}

std::map<std::u16string, std::unique_ptr<ETgaImage>>& ETgaImageCache::Images() {
    static std::map<std::u16string, std::unique_ptr<ETgaImage>> images;
    return images;
}

const ETgaImage& ETgaImageCache::Get(const BLWString& name) {
    auto& images = Images();
    // File names are found regardless of case.
    std::u16string key(name.GetText());
    // Only A to Z are folded; other letters must match exactly.
    for (char16_t& c : key)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    auto it = images.find(key);
    if (it != images.end()) return *it->second;
    auto image = std::make_unique<ETgaImage>();
    if (!image->Load(name)) {
        image = std::make_unique<ETgaImage>();
        ConPrintAndLog("Didn't found TGA with filename %S", name.GetText());
    }
    // The map owns the picture through a pointer, so the reference stays valid as more are added.
    return *images.emplace(key, std::move(image)).first->second;
}

void ETgaImageCache::Clear() {
    Images().clear();
}
