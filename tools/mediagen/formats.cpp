/*
 * Encodes pictures and sound samples in memory as DDS, TGA, WAV and CUR files and returns the
 * bytes; nothing here touches the disk. The writers append header fields in file order to a Bytes
 * buffer, so the order of the calls is the file layout. For DDS, DdsHeader announces the format
 * and mip count, and Pixels must then append exactly the levels or faces promised. Images come in
 * as RGBA rows from the top, and each writer reorders channels or rows as its format demands.
 */
#include "tools/mediagen/formats.h"

#include "platform/engine/vtexture.h"

#include <squish.h>

#include <algorithm>
#include <cstring>

namespace mediagen {
namespace {

// Numbers go out lowest byte first whatever the machine's own order, as all four file formats
// require: U16(0x1234) appends 34, then 12.
struct Bytes {
    std::vector<uint8_t> data;
    void U8(uint32_t v) { data.push_back(uint8_t(v)); }
    void U16(uint32_t v) { U8(v), U8(v >> 8); }
    void U32(uint32_t v) { U16(v), U16(v >> 16); }
    void Tag(const char* four) { data.insert(data.end(), four, four + 4); }
    void Zeros(size_t n) { data.insert(data.end(), n, 0); }
    void Put32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) data[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
};

// Half the size (at least 1), each texel the mean of the up to four it covers.
Image Halve(const Image& in) {
    // An odd side rounds down, so a width of 5 gives 2 and the fifth column is not read.
    Image out(std::max(1, in.width / 2), std::max(1, in.height / 2));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0, n = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // The clamp matters only when a side is already 1: the same texel is then
                        // read twice, so n still ends at 4 and the mean holds.
                        const int sx = std::min(in.width - 1, x * 2 + dx),
                                  sy = std::min(in.height - 1, y * 2 + dy);
                        sum += in.At(sx, sy)[c], ++n;
                    }
                // Adding half of n rounds to nearest: a sum of 10 over 4 texels gives 3. Channels
                // are averaged separately, so the colour of transparent texels counts as well.
                out.At(x, y)[c] = uint8_t((sum + n / 2) / n);
            }
    return out;
}

void Pixels(Bytes& out, const Image& image, DdsFormat format) {
    const size_t n = size_t(image.width) * size_t(image.height);
    switch (format) {
        case DdsFormat::Bgra8:
            for (size_t i = 0; i < n; ++i) {
                const uint8_t* p = &image.rgba[i * 4];
                out.U8(p[2]), out.U8(p[1]), out.U8(p[0]), out.U8(p[3]);
            }
            break;
        case DdsFormat::L8:
            // Grey is taken from the red channel alone; the other three are ignored.
            for (size_t i = 0; i < n; ++i) out.U8(image.rgba[i * 4]);
            break;
        case DdsFormat::Dxt1:
        case DdsFormat::Dxt5: {
            const int flags =
                (format == DdsFormat::Dxt1 ? squish::kDxt1 : squish::kDxt5) | squish::kColourRangeFit;
            // Kept as an offset, not a pointer, because growing the buffer may move it. Compressed
            // data comes in whole 4 x 4 blocks, so even a 1 x 1 level takes a full one.
            const size_t at = out.data.size();
            out.Zeros(size_t(squish::GetStorageRequirements(image.width, image.height, flags)));
            // Block by block on this thread: the library's whole-image call spreads over a
            // thread team that spins between pictures, a sixth of the run's time on a small
            // machine, while the generator already makes several pictures at once.
            VisCompressDXT(image.rgba.data(), image.width, image.height, out.data.data() + at, flags);
            break;
        }
    }
}

// Writes exactly 128 bytes: the tag and a 124-byte header that includes a 32-byte pixel format.
// The runs of zeros keep those sums right, so a field added in one place must be taken from
// another.
void DdsHeader(Bytes& out, int width, int height, DdsFormat format, int mipCount, bool cube) {
    const bool dxt = format == DdsFormat::Dxt1 || format == DdsFormat::Dxt5;
    out.Tag("DDS ");
    out.U32(124);
    // Caps, height, width, pixel format, and pitch or linear size; mip count when there are mips.
    out.U32(0x1 | 0x2 | 0x4 | 0x1000 | (dxt ? 0x80000 : 0x8) | (mipCount > 1 ? 0x20000 : 0));
    out.U32(uint32_t(height));
    out.U32(uint32_t(width));
    // Compressed formats give the byte size of the whole top level, the others that of one row: 64
    // x 64 is 2048 for DXT1 and 256 for Bgra8.
    const uint32_t pitch =
        dxt ? uint32_t(squish::GetStorageRequirements(
                  width, height, format == DdsFormat::Dxt1 ? squish::kDxt1 : squish::kDxt5))
            : uint32_t(width) * (format == DdsFormat::L8 ? 1u : 4u);
    out.U32(pitch);
    out.U32(0);                  // depth
    out.U32(uint32_t(mipCount)); // mip levels
    out.Zeros(44);               // reserved
    out.U32(32);                 // pixel format size
    switch (format) {
        case DdsFormat::Bgra8:
            out.U32(0x40 | 0x1), out.U32(0), out.U32(32);
            // Masks for red, green, blue and alpha within a little-endian 32-bit value, which
            // matches the blue, green, red, alpha byte order Pixels writes.
            out.U32(0x00FF0000), out.U32(0x0000FF00), out.U32(0x000000FF), out.U32(0xFF000000);
            break;
        case DdsFormat::L8:
            out.U32(0x20000), out.U32(0), out.U32(8);
            out.U32(0xFF), out.U32(0), out.U32(0), out.U32(0);
            break;
        case DdsFormat::Dxt1:
        case DdsFormat::Dxt5:
            out.U32(0x4), out.Tag(format == DdsFormat::Dxt1 ? "DXT1" : "DXT5"), out.Zeros(20);
            break;
    }
    // Every file is marked as a texture; mips or cube faces also mark it as complex, and mips add
    // a flag of their own.
    out.U32(0x1000 | (mipCount > 1 || cube ? 0x8 | (mipCount > 1 ? 0x400000 : 0) : 0)); // caps
    out.U32(cube ? 0x200 | 0xFC00 : 0);                                                 // all six faces
    out.Zeros(12);
}

} // namespace

std::vector<uint8_t> WriteDds(const Image& image, DdsFormat format, bool mips) {
    int mipCount = 1;
    // Counts levels down to 1 x 1 with the same halving as Halve, so header and data agree: 64 x
    // 16 needs six steps and gets 7 levels.
    if (mips)
        for (int w = image.width, h = image.height; w > 1 || h > 1;
             w = std::max(1, w / 2), h = std::max(1, h / 2))
            ++mipCount;
    Bytes out;
    DdsHeader(out, image.width, image.height, format, mipCount, false);
    Image level = image;
    for (int m = 0; m < mipCount; ++m) {
        // Each level is made from the one before, not from the full picture, so the levels must be
        // produced in order.
        if (m > 0) level = Halve(level);
        Pixels(out, level, format);
    }
    return out.data;
}

// The size is taken from the first face, so all six must share it. They are written in array
// order, and DDS expects +X, -X, +Y, -Y, +Z, -Z.
std::vector<uint8_t> WriteDdsCube(const Image (&faces)[6]) {
    Bytes out;
    DdsHeader(out, faces[0].width, faces[0].height, DdsFormat::Bgra8, 1, true);
    for (const Image& face : faces) Pixels(out, face, DdsFormat::Bgra8);
    return out.data;
}

std::vector<uint8_t> WriteTga(const Image& image, bool alpha) {
    Bytes out;
    out.U8(0), out.U8(0), out.U8(2); // no id, no palette, true colour
    out.Zeros(5);                    // palette description
    out.U16(0), out.U16(0);          // origin
    out.U16(uint32_t(image.width)), out.U16(uint32_t(image.height));
    out.U8(alpha ? 32 : 24);
    out.U8((alpha ? 8 : 0) | 0x20); // alpha bits, rows from the top
    // The pixels sized at once: a town's floor pictures are tens of megabytes.
    const size_t n = size_t(image.width) * size_t(image.height), header = out.data.size();
    // The header is 18 bytes. The write pointer is taken only after this resize, which may move
    // the buffer.
    out.data.resize(header + n * (alpha ? 4 : 3));
    uint8_t* to = out.data.data() + header;
    const uint8_t* p = image.rgba.data();
    for (size_t i = 0; i < n; ++i, p += 4) {
        *to++ = p[2], *to++ = p[1], *to++ = p[0];
        if (alpha) *to++ = p[3];
    }
    return out.data;
}

// Samples of several channels come interleaved, and samples.size() counts them all, not the
// frames.
std::vector<uint8_t> WriteWav(const std::vector<int16_t>& samples, int channels, int sampleRate) {
    Bytes out;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    out.Tag("RIFF");
    // The size excludes the tag and itself: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data chunk's head. 1000 samples give 2036.
    out.U32(36 + dataBytes);
    out.Tag("WAVE");
    out.Tag("fmt ");
    out.U32(16);
    out.U16(1); // PCM
    out.U16(uint32_t(channels));
    out.U32(uint32_t(sampleRate));
    out.U32(uint32_t(sampleRate * channels * 2));
    out.U16(uint32_t(channels * 2));
    out.U16(16);
    out.Tag("data");
    out.U32(dataBytes);
    out.data.reserve(out.data.size() + dataBytes);
    for (int16_t s : samples) out.U16(uint16_t(s));
    return out.data;
}

std::vector<uint8_t> WriteCur(const Image& image, int hotspotX, int hotspotY) {
    const int w = image.width, h = image.height;
    // Mask rows hold one bit per pixel, padded to 32 bits: a width of 32 takes 4 bytes, 33 takes
    // 8.
    const uint32_t maskPitch = uint32_t((w + 31) / 32 * 4);
    const uint32_t colourBytes = uint32_t(w * h * 4), maskBytes = maskPitch * uint32_t(h);
    Bytes out;
    out.U16(0), out.U16(2), out.U16(1); // reserved, cursor, one image
    // The directory has one byte per side, where 0 means 256, so 256 is the largest side it can
    // express.
    out.U8(w >= 256 ? 0 : uint32_t(w)), out.U8(h >= 256 ? 0 : uint32_t(h));
    out.U8(0), out.U8(0);
    out.U16(uint32_t(hotspotX)), out.U16(uint32_t(hotspotY));
    out.U32(40 + colourBytes + maskBytes);
    // The image starts right after the 6-byte file header and the single 16-byte directory entry.
    out.U32(6 + 16);
    // The image: a bitmap header of twice the height (colour and mask), rows from the bottom.
    out.U32(40), out.U32(uint32_t(w)), out.U32(uint32_t(h * 2)), out.U16(1), out.U16(32);
    out.U32(0), out.U32(colourBytes + maskBytes), out.Zeros(16);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = image.At(x, y);
            out.U8(p[2]), out.U8(p[1]), out.U8(p[0]), out.U8(p[3]);
        }
    // The mask: set bits are transparent.
    for (int y = h - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskPitch, 0);
        for (int x = 0; x < w; ++x)
            if (image.At(x, y)[3] == 0) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        out.data.insert(out.data.end(), row.begin(), row.end());
    }
    return out.data;
}

} // namespace mediagen
