// The generator's image, sound and cursor writers: what they write reads back through the
// program's own decoders (images) or, where the program has no reader yet, field by field
// as the formats lay them out.
#include "platform/engine/vtexture.h"
#include "tools/mediagen/formats.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using namespace mediagen;

// A picture every channel of which changes across it, with see-through and solid parts.
Image TestImage(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.At(x, y);
            // Red runs from 0 to 255 over the width; at width 13, x = 6 gives 6 * 255 / 12 = 127.
            // The max keeps a one-pixel side from dividing by zero.
            p[0] = uint8_t(x * 255 / std::max(1, w - 1));
            p[1] = uint8_t(y * 255 / std::max(1, h - 1));
            p[2] = uint8_t((x * 7 + y * 13) & 0xFF);
            // The left half is solid. In the right half alpha goes by row: 0, 40, 80, 120, 160,
            // 200, 240, then 280 wraps to 24.
            p[3] = uint8_t(x < w / 2 ? 255 : (y * 40) & 0xFF);
        }
    return image;
}

// Little-endian read. Each byte is widened to unsigned before its shift, because a byte of 128 or
// more shifted by 24 would overflow a signed int. The caller makes sure that four bytes are there.
uint32_t FormatsU32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& d, size_t at) {
    return uint16_t(d[at] | d[at + 1] << 8);
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failed decode
// the caller still gets an image, so the tests assert its size or type before they index into it.
VisImage_t DecodeDds(const std::vector<uint8_t>& bytes) {
    VisImage_t out;
    std::string error;
    EXPECT_TRUE(VisDecodeDDS(bytes.data(), bytes.size(), out, error)) << error;
    return out;
}

TEST(DdsWriter, UncompressedFormsReadBackExactly) {
    const Image image = TestImage(13, 7);
    struct Case {
        DdsFormat format;
        bool mips;
        int decodedFormat;
        int mipCount;
    };
    // Odd sides show how halving rounds: 13x7, 6x3, 3x1, 1x1 make four levels.
    const Case cases[] = {{DdsFormat::Bgra8, false, VTF_R8G8B8A8, 1},
                          {DdsFormat::Bgra8, true, VTF_R8G8B8A8, 4},
                          {DdsFormat::L8, false, VTF_L8, 1}};
    for (const Case& c : cases) {
        // Gives each case its own number in a failure message: the format's value times ten, plus
        // one with mips.
        SCOPED_TRACE(int(c.format) * 10 + c.mips);
        const VisImage_t back = DecodeDds(WriteDds(image, c.format, c.mips));
        ASSERT_EQ(back.width, 13);
        ASSERT_EQ(back.height, 7);
        EXPECT_EQ(back.format, c.decodedFormat);
        EXPECT_EQ(back.mipCount, c.mipCount);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x) {
                const uint8_t* want = image.At(x, y);
                const uint8_t* got = &back.rgba[(size_t(y) * 13 + size_t(x)) * 4];
                if (c.format == DdsFormat::L8) {
                    // L8 carries the red channel alone. Red, green and blue differ across the
                    // picture, so a brightness mix of the three would fail here.
                    ASSERT_EQ(got[0], want[0]) << x << "," << y;
                    ASSERT_EQ(got[3], 255);
                } else {
                    ASSERT_EQ(std::memcmp(got, want, 4), 0) << x << "," << y;
                }
            }
    }
}

TEST(DdsWriter, MipChainHalvesDownToOneTexel) {
    Image image(4, 2);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) image.At(x, y)[0] = x < 2 ? 0 : 200, image.At(x, y)[3] = 255;
    const std::vector<uint8_t> file = WriteDds(image, DdsFormat::Bgra8, true);
    // 4x2, 2x1, 1x1 levels after the header.
    ASSERT_EQ(file.size(), 128u + (8 + 2 + 1) * 4);
    // The mip count lies at byte 28: 4 bytes of magic, then 24 bytes into the header.
    EXPECT_EQ(FormatsU32(file, 28), 3u);
    // Level 1: left texel 0, right texel 200 (red is the third byte of BGRA).
    EXPECT_EQ(file[128 + 32 + 2], 0);
    // Level 0 takes 4 * 2 * 4 = 32 bytes, so level 1 starts at 160 and its right texel at 164.
    EXPECT_EQ(file[128 + 32 + 4 + 2], 200);
    // Level 2 follows the 8 bytes of level 1, at 168. Its one texel is the mean of 0 and 200.
    EXPECT_EQ(file[128 + 40 + 2], 100);
}

TEST(DdsWriter, CompressedFormsKeepTheirBlocksAndLookAlike) {
    const Image image = TestImage(16, 8);
    for (DdsFormat format : {DdsFormat::Dxt1, DdsFormat::Dxt5}) {
        SCOPED_TRACE(int(format));
        const VisImage_t back = DecodeDds(WriteDds(image, format));
        EXPECT_EQ(back.format, format == DdsFormat::Dxt1 ? VTF_DXT1 : VTF_DXT5);
        // 16x8 pixels make 4x2 blocks of 4x4 pixels, at 8 bytes a block for DXT1 and 16 for DXT5.
        ASSERT_EQ(back.blocks.size(), size_t(format == DdsFormat::Dxt1 ? 4 * 2 * 8 : 4 * 2 * 16));
        long worst = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                for (int c = 0; c < 3; ++c) {
                    if (format == DdsFormat::Dxt1 && image.At(x, y)[3] < 128) continue; // cut out
                    // Only the largest error of any colour channel is kept. The compression is
                    // lossy, as the 16 pixels of a block share two end colours and the steps
                    // between them, so the test sets a bound instead of asking for equal bytes.
                    worst = std::max(worst,
                                     std::labs(long(back.rgba[(size_t(y) * 16 + size_t(x)) * 4 + size_t(c)]) -
                                               long(image.At(x, y)[c])));
                }
        EXPECT_LT(worst, 48);
        if (format == DdsFormat::Dxt5) { // alpha survives to within the 8-step ramp
            // Column 12 lies in the half where alpha changes by row. Its lower block spans 24 to
            // 240, so a ramp of 8 values has steps of about 31 and the nearest is at most about 15
            // off, within the 20 allowed.
            for (int y = 0; y < 8; ++y)
                EXPECT_NEAR(back.rgba[(size_t(y) * 16 + 12) * 4 + 3], image.At(12, y)[3], 20);
        }
    }
}

TEST(DdsWriter, CubeHoldsSixFacesInOrder) {
    Image faces[6];
    for (int f = 0; f < 6; ++f) {
        faces[f] = Image(4, 4);
        // Each face has its own red, 0 to 200 in steps of 40, so swapped faces would show.
        for (size_t i = 0; i < faces[f].rgba.size(); i += 4)
            faces[f].rgba[i] = uint8_t(f * 40), faces[f].rgba[i + 3] = 255;
    }
    const VisImage_t back = DecodeDds(WriteDdsCube(faces));
    ASSERT_EQ(back.type, VTEXTURETYPE_CUBEMAP);
    ASSERT_EQ(back.layers, 6);
    // A face is 4 * 4 * 4 = 64 bytes, so face f starts at f * 64 with the faces packed one after
    // another.
    for (int f = 0; f < 6; ++f) EXPECT_EQ(back.rgba[size_t(f) * 64], f * 40) << f;
}

TEST(TgaWriter, ReadsBackWithAndWithoutAlpha) {
    const Image image = TestImage(9, 5);
    for (bool alpha : {true, false}) {
        const std::vector<uint8_t> file = WriteTga(image, alpha);
        VisImage_t back;
        std::string error;
        ASSERT_TRUE(VisDecodeTGA(file.data(), file.size(), back, error)) << error;
        ASSERT_EQ(back.width, 9);
        ASSERT_EQ(back.height, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x) {
                const uint8_t* got = &back.rgba[(size_t(y) * 9 + size_t(x)) * 4];
                // Colour is compared even where alpha is 0: the writer must not blank see-through
                // pixels.
                ASSERT_EQ(std::memcmp(got, image.At(x, y), 3), 0) << x << "," << y;
                ASSERT_EQ(got[3], alpha ? image.At(x, y)[3] : 255);
            }
    }
}

// The canonical 44-byte header the sound decoders read, then the samples as given.
TEST(WavWriter, HeaderFieldsAndSamples) {
    struct Case {
        int channels, rate;
    };
    for (Case c : {Case{1, 22050}, Case{2, 44100}}) {
        // Six values fill whole frames in both cases, six mono or three stereo. The extremes and
        // -1 show whether the sign survives.
        const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234};
        const std::vector<uint8_t> file = WriteWav(samples, c.channels, c.rate);
        ASSERT_EQ(file.size(), 44u + samples.size() * 2);
        EXPECT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
        // The RIFF size leaves out its own first 8 bytes: 56 - 8 = 48 here.
        EXPECT_EQ(FormatsU32(file, 4), file.size() - 8);
        EXPECT_EQ(std::memcmp(file.data() + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(U16(file, 20), 1); // PCM
        EXPECT_EQ(U16(file, 22), c.channels);
        EXPECT_EQ(FormatsU32(file, 24), uint32_t(c.rate));
        // Bytes per second: 22050 * 1 * 2 = 44100 for the mono case, 44100 * 2 * 2 = 176400 for
        // the stereo one.
        EXPECT_EQ(FormatsU32(file, 28), uint32_t(c.rate * c.channels * 2));
        EXPECT_EQ(U16(file, 32), c.channels * 2);
        EXPECT_EQ(U16(file, 34), 16);
        EXPECT_EQ(std::memcmp(file.data() + 36, "data", 4), 0);
        EXPECT_EQ(FormatsU32(file, 40), samples.size() * 2);
        for (size_t i = 0; i < samples.size(); ++i)
            EXPECT_EQ(int16_t(U16(file, 44 + i * 2)), samples[i]) << i;
    }
}

// A Windows cursor: the directory with the hotspot, a bitmap of twice the height with
// rows from the bottom, and the mask that marks see-through pixels.
TEST(CurWriter, DirectoryHotspotPixelsAndMask) {
    Image image = TestImage(32, 32);
    // This pixel lies in the solid half, so it must set a single mask bit among clear neighbours.
    image.At(5, 3)[3] = 0;
    const std::vector<uint8_t> file = WriteCur(image, 7, 11);
    EXPECT_EQ(U16(file, 0), 0);
    EXPECT_EQ(U16(file, 2), 2);
    EXPECT_EQ(U16(file, 4), 1);
    EXPECT_EQ(file[6], 32);
    EXPECT_EQ(file[7], 32);
    // In a cursor's directory entry these two fields hold the hotspot; an icon has its planes and
    // bit count there.
    EXPECT_EQ(U16(file, 10), 7);
    EXPECT_EQ(U16(file, 12), 11);
    const uint32_t size = FormatsU32(file, 14), offset = FormatsU32(file, 18);
    ASSERT_EQ(offset + size, file.size());
    EXPECT_EQ(FormatsU32(file, offset), 40u);
    EXPECT_EQ(FormatsU32(file, offset + 4), 32u);
    // 32 rows of colour plus 32 rows of mask.
    EXPECT_EQ(FormatsU32(file, offset + 8), 64u);
    EXPECT_EQ(U16(file, offset + 14), 32);
    // The mask starts after 4096 bytes of colour. Its rows are 32 bits, which is 4 bytes and needs
    // no padding.
    const size_t pixels = offset + 40, mask = pixels + 32 * 32 * 4;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const size_t row = size_t(31 - y);
            const uint8_t* p = &file[pixels + (row * 32 + size_t(x)) * 4];
            const uint8_t* want = image.At(x, y);
            ASSERT_EQ(p[0], want[2]);
            ASSERT_EQ(p[1], want[1]);
            ASSERT_EQ(p[2], want[0]);
            ASSERT_EQ(p[3], want[3]);
            // The leftmost pixel is the highest bit: x = 5 is bit 2 of byte 0, x = 13 is bit 2 of
            // byte 1. Only alpha 0 sets the bit; partly clear pixels leave it unset.
            const bool clear = (file[mask + row * 4 + size_t(x / 8)] >> (7 - x % 8)) & 1;
            ASSERT_EQ(clear, want[3] == 0) << x << "," << y;
        }
}

} // namespace
