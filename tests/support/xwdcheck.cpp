// Looks at a screenshot taken with "xwd -root" and says whether regions of it show what a
// window script expects: the world drawn (many colours, none covering most of it) or a panel
// (colours unlike those in the band around it). The
// window scripts use it to tell the running game from a black, blank or half-drawn window.
//
// Usage: xwdcheck <file.xwd> <check>...
//   world x0 y0 x1 y1   at least 100 distinct colours there, none on more than 3/5 of it
//   panel x0 y0 x1 y1   its colours (16 levels a channel) have less than 0.4 of their
//                       histogram in common with the 16 pixels wide band around it
//                       (clipped to the image)
//   magenta x0 y0 x1 y1 at most 40 pixels there of the stand-in magenta (red and blue
//                       from 220, green to 40) that a missing texture or effect shows
// Rectangles are in pixels, x1 and y1 excluded. Each check prints one line with what it
// measured. Exits 0 when every check holds, 1 when one fails, 2 for a bad file or usage.
//
// The dump is read as the X window dump format writes it: a header of big-endian 32-bit
// fields, the window's name, the colour table and the pixels, row after row. Only
// true-colour pixmaps (ZPixmap, 24 or 32 bits a pixel) are taken: that is what a screen
// of 24 bits depth gives.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct XwdCheckImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB, row after row
};

uint32_t XwdCheckBig32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The mask's lowest bit and how many bits it holds; false unless it is one run of bits.
bool XwdCheckMaskShape(uint32_t mask, int& shift, int& bits) {
    if (mask == 0) return false;
    shift = 0;
    while (!(mask >> shift & 1u)) ++shift;
    bits = 0;
    while (shift + bits < 32 && (mask >> (shift + bits) & 1u)) ++bits;
    return (mask >> shift) == ((bits == 32 ? 0u : 1u << bits) - 1u);
}

// One channel scaled to 8 bits.
uint32_t XwdCheckChannel(uint32_t value, int shift, int bits) {
    uint32_t v = value >> shift & ((bits == 32 ? 0u : 1u << bits) - 1u);
    if (bits >= 8) return v >> (bits - 8);
    return bits == 0 ? 0 : v * 255u / ((1u << bits) - 1u);
}

bool XwdCheckRead(const char* path, XwdCheckImage& image, std::string& error) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        error = "cannot open it";
        return false;
    }
    std::vector<unsigned char> data;
    unsigned char chunk[65536];
    size_t n;
    // A dump of the largest screen taken (16384 x 16384 x 4) is far below this.
    const size_t kLimit = size_t(1) << 30;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (data.size() + n > kLimit) {
            std::fclose(file);
            error = "larger than any screen";
            return false;
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    std::fclose(file);
    if (data.size() < 100) {
        error = "shorter than a header";
        return false;
    }
    uint32_t field[25];
    for (int i = 0; i < 25; ++i) field[i] = XwdCheckBig32(&data[size_t(i) * 4]);
    const uint32_t headerSize = field[0], version = field[1], format = field[2];
    const uint32_t width = field[4], height = field[5], byteOrder = field[7];
    const uint32_t bitsPerPixel = field[11], bytesPerLine = field[12];
    const uint32_t masks[3] = {field[14], field[15], field[16]};
    const uint32_t colours = field[19];
    if (version != 7) {
        error = "not an X window dump of version 7";
        return false;
    }
    if (format != 2) {
        error = "not a ZPixmap";
        return false;
    }
    if (bitsPerPixel != 24 && bitsPerPixel != 32) {
        error = "pixels of " + std::to_string(bitsPerPixel) + " bits, not 24 or 32";
        return false;
    }
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        error = "a size of " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    const uint64_t bytesPerPixel = bitsPerPixel / 8;
    if (uint64_t(bytesPerLine) < uint64_t(width) * bytesPerPixel) {
        error = "rows shorter than their pixels";
        return false;
    }
    const uint64_t start = uint64_t(headerSize) + uint64_t(colours) * 12;
    if (headerSize < 100 || start > data.size() || uint64_t(bytesPerLine) * height > data.size() - start) {
        error = "cut short";
        return false;
    }
    int shift[3], bits[3];
    for (int c = 0; c < 3; ++c)
        if (!XwdCheckMaskShape(masks[c], shift[c], bits[c])) {
            error = "colour masks that are not runs of bits";
            return false;
        }
    image.width = int(width);
    image.height = int(height);
    image.pixels.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        const unsigned char* row = &data[size_t(start + uint64_t(y) * bytesPerLine)];
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = row + x * bytesPerPixel;
            uint32_t value = 0;
            for (uint64_t b = 0; b < bytesPerPixel; ++b) {
                // byte order 0: least significant byte first.
                const uint64_t at = byteOrder == 0 ? b : bytesPerPixel - 1 - b;
                value |= uint32_t(p[at]) << (8 * b);
            }
            image.pixels[size_t(y) * width + x] = XwdCheckChannel(value, shift[0], bits[0]) << 16 |
                                                  XwdCheckChannel(value, shift[1], bits[1]) << 8 |
                                                  XwdCheckChannel(value, shift[2], bits[2]);
        }
    }
    return true;
}

struct XwdCheckRect {
    int x0, y0, x1, y1;
};

XwdCheckRect XwdCheckClip(XwdCheckRect r, const XwdCheckImage& image) {
    r.x0 = r.x0 < 0 ? 0 : r.x0;
    r.y0 = r.y0 < 0 ? 0 : r.y0;
    r.x1 = r.x1 > image.width ? image.width : r.x1;
    r.y1 = r.y1 > image.height ? image.height : r.y1;
    return r;
}

bool XwdCheckInside(const XwdCheckRect& r, int x, int y) {
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

// How many pixels of each colour, its bits outside `mask` cleared, lie in `area` and not in
// `hole`.
std::unordered_map<uint32_t, long> XwdCheckCount(const XwdCheckImage& image, XwdCheckRect area,
                                                 const XwdCheckRect* hole, uint32_t mask, long& total) {
    std::unordered_map<uint32_t, long> counts;
    total = 0;
    area = XwdCheckClip(area, image);
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            if (hole && XwdCheckInside(*hole, x, y)) continue;
            ++counts[image.pixels[size_t(y) * image.width + x] & mask];
            ++total;
        }
    return counts;
}

uint32_t XwdCheckCommonest(const std::unordered_map<uint32_t, long>& counts, long& count) {
    uint32_t colour = 0;
    count = 0;
    for (const auto& [c, n] : counts)
        if (n > count || (n == count && c < colour)) {
            colour = c;
            count = n;
        }
    return colour;
}

bool XwdCheckWorld(const XwdCheckImage& image, const XwdCheckRect& r) {
    long total = 0, count = 0;
    const auto counts = XwdCheckCount(image, r, nullptr, 0xFFFFFF, total);
    const uint32_t colour = XwdCheckCommonest(counts, count);
    const bool ok = total > 0 && counts.size() >= 100 && count * 5 <= total * 3;
    std::printf("world %d %d %d %d: %zu colours, #%06X on %ld of %ld pixels: %s\n", r.x0, r.y0, r.x1, r.y1,
                counts.size(), colour, count, total, ok ? "drawn" : "not the world drawn");
    return ok;
}

bool XwdCheckPanel(const XwdCheckImage& image, const XwdCheckRect& r) {
    // Colours taken to 16 levels a channel, so a panel's shading and the world's lighting
    // each fall into a few groups.
    const uint32_t kLevels = 0xF0F0F0;
    long total = 0, bandTotal = 0;
    const auto counts = XwdCheckCount(image, r, nullptr, kLevels, total);
    const XwdCheckRect inner = XwdCheckClip(r, image);
    const auto band =
        XwdCheckCount(image, {r.x0 - 16, r.y0 - 16, r.x1 + 16, r.y1 + 16}, &inner, kLevels, bandTotal);
    // The share of the two histograms in common: 1 for the same picture inside and around
    // (a blank window, the world going on where the panel should be), 0 for none.
    double common = 0.0;
    if (total > 0 && bandTotal > 0)
        for (const auto& [colour, n] : counts)
            if (const auto found = band.find(colour); found != band.end())
                common += std::min(double(n) / double(total), double(found->second) / double(bandTotal));
    const bool ok = total > 0 && bandTotal > 0 && common < 0.4;
    std::printf("panel %d %d %d %d: %.2f of its colours in common with the band around it: %s\n", r.x0, r.y0,
                r.x1, r.y1, common, ok ? "there" : "not there");
    return ok;
}

bool XwdCheckMagenta(const XwdCheckImage& image, const XwdCheckRect& r) {
    const XwdCheckRect c = XwdCheckClip(r, image);
    long found = 0;
    for (int y = c.y0; y < c.y1; ++y)
        for (int x = c.x0; x < c.x1; ++x) {
            const uint32_t p = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
            const uint32_t red = p >> 16 & 0xFF, green = p >> 8 & 0xFF, blue = p & 0xFF;
            if (red >= 220 && blue >= 220 && green <= 40) ++found;
        }
    const bool ok = found <= 40;
    std::printf("magenta %d %d %d %d: %ld pixels: %s\n", r.x0, r.y0, r.x1, r.y1, found,
                ok ? "none missing" : "something missing drawn");
    return ok;
}

bool XwdCheckNumber(const char* text, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end || v < -100000 || v > 100000) return false;
    value = int(v);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: xwdcheck <file.xwd> (world|panel|magenta x0 y0 x1 y1)...\n");
        return 2;
    }
    XwdCheckImage image;
    std::string error;
    if (!XwdCheckRead(argv[1], image, error)) {
        std::printf("%s: %s\n", argv[1], error.c_str());
        return 2;
    }
    bool ok = true;
    for (int i = 2; i < argc; i += 5) {
        XwdCheckRect r{};
        const bool world = std::strcmp(argv[i], "world") == 0;
        const bool magenta = std::strcmp(argv[i], "magenta") == 0;
        if ((!world && !magenta && std::strcmp(argv[i], "panel") != 0) || i + 4 >= argc ||
            !XwdCheckNumber(argv[i + 1], r.x0) || !XwdCheckNumber(argv[i + 2], r.y0) ||
            !XwdCheckNumber(argv[i + 3], r.x1) || !XwdCheckNumber(argv[i + 4], r.y1) || r.x0 >= r.x1 ||
            r.y0 >= r.y1) {
            std::fprintf(stderr, "xwdcheck: bad check at '%s'\n", argv[i]);
            return 2;
        }
        ok = (world     ? XwdCheckWorld(image, r)
              : magenta ? XwdCheckMagenta(image, r)
                        : XwdCheckPanel(image, r)) &&
             ok;
    }
    return ok ? 0 : 1;
}
