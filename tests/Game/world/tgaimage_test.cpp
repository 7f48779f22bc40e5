// TGA pictures for the floor composition: forms accepted, line order, alpha of 24-bit
// pictures, and the cache's one report per missing name.

#include "Game/world/tgaimage.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/prototypes/prototypetestutil.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

// A TGA of w x h whose pixel (x, file line i) holds (x, i, 7[, 200]).
std::vector<uint8_t> Tga(int type, int bits, int w, int h, uint8_t descriptor) {
    std::vector<uint8_t> b(18, 0);
    b[2] = uint8_t(type);
    b[12] = uint8_t(w), b[13] = uint8_t(w >> 8);
    b[14] = uint8_t(h), b[15] = uint8_t(h >> 8);
    b[16] = uint8_t(bits);
    b[17] = descriptor;
    for (int i = 0; i < h; ++i)
        for (int x = 0; x < w; ++x) {
            b.push_back(uint8_t(x));
            b.push_back(uint8_t(i));
            b.push_back(7);
            if (bits == 32) b.push_back(200);
        }
    return b;
}

class TgaImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ETgaImageCache::Clear();
        GetConsole()->Clear();
    }
    void TearDown() override { ETgaImageCache::Clear(); }
    std::u16string Put(const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream f(mod.Path(name), std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        f.close();
        os::InvalidatePathCache();
        std::u16string n = u"mod:";
        for (const char* c = name; *c; ++c) n += char16_t(*c);
        return n;
    }
    scenetest::TempMod mod;
};

TEST_F(TgaImageTest, FormsLineOrderAndAlpha) {
    struct Case {
        int type, bits;
        uint8_t descriptor;
        bool ok;
        uint32_t topLeft; // pixel (1, 0) as read
    };
    for (const Case& c : {Case{2, 32, 0x00, true, 0xC8070201u}, // bottom first: top line is file line 2
                          Case{2, 32, 0x20, true, 0xC8070001u}, // top first: kept
                          Case{2, 24, 0x00, true, 0xFF070201u}, // alpha 255
                          Case{10, 32, 0x00, false, 0}, Case{2, 16, 0x00, false, 0}}) {
        ETgaImage img;
        const bool ok = img.Load(BLWString(Put("p.tga", Tga(c.type, c.bits, 4, 3, c.descriptor)).c_str()));
        EXPECT_EQ(ok, c.ok) << c.type << " " << c.bits;
        if (!ok) continue;
        EXPECT_EQ(img.GetWidth(), 4);
        EXPECT_EQ(img.GetHeight(), 3);
        EXPECT_EQ(img.GetComponents(), c.bits / 8);
        EXPECT_EQ(img.GetPixel(1, 0), c.topLeft) << int(c.descriptor) << " " << c.bits;
    }
    // Pixels the file does not hold are refused before anything is allocated.
    std::vector<uint8_t> huge = Tga(2, 32, 2, 2, 0);
    huge[12] = huge[13] = huge[14] = huge[15] = 0xFF;
    ETgaImage img;
    EXPECT_FALSE(img.Load(BLWString(Put("huge.tga", huge).c_str())));
    EXPECT_FALSE(img.Load(BLWString(u"mod:none.tga")));
}

TEST_F(TgaImageTest, CacheReportsAMissingPictureOnceAndKeepsItEmpty) {
    const ETgaImage& a = ETgaImageCache::Get(BLWString(u"mod:gone.tga"));
    const ETgaImage& b = ETgaImageCache::Get(BLWString(u"MOD:Gone.TGA"));
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.GetWidth(), 0);
    EXPECT_EQ(prototest::ConsoleCount("Didn't found TGA with filename mod:gone.tga"), 1);
    const std::u16string name = Put("q.tga", Tga(2, 24, 2, 2, 0x20));
    const ETgaImage& q = ETgaImageCache::Get(BLWString(name.c_str()));
    EXPECT_EQ(q.GetWidth(), 2);
    EXPECT_EQ(&ETgaImageCache::Get(BLWString(name.c_str())), &q);
}

} // namespace
