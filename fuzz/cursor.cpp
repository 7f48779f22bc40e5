// Windows cursor files: any file decodes to an image of at most 256 x 256 with its hotspot
// inside and as many pixels as it claims, or is refused.
// fuzz-link: q4_platform_engine
#include "fuzz/fuzz.h"

#include "platform/engine/vcursor.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

namespace {

// Builds small cursor files around bitmap and PNG payloads as seeds, then checks what the decoder
// makes of any bytes. Out collects numbers low byte first, so U16(0x0102) appends 02 and then 01.
// Bitmap or Png makes a payload, and Cur puts the directory in front of it.
struct Out {
    std::vector<unsigned char> d;
    void U8(uint32_t v) { d.push_back(uint8_t(v)); }
    void U16(uint32_t v) { U8(v), U8(v >> 8); }
    void U32(uint32_t v) { U16(v), U16(v >> 16); }
};

// One image of the given payload behind a cursor directory.
std::vector<unsigned char> Cur(int w, int h, int hx, int hy, const std::vector<unsigned char>& payload) {
    Out o;
    o.U16(0), o.U16(2), o.U16(1);
    o.U8(uint32_t(w)), o.U8(uint32_t(h)), o.U8(0), o.U8(0);
    // The last field is the payload's offset: 6 bytes of directory header and this 16-byte entry
    // make 22.
    o.U16(uint32_t(hx)), o.U16(uint32_t(hy)), o.U32(uint32_t(payload.size())), o.U32(22);
    o.d.insert(o.d.end(), payload.begin(), payload.end());
    return o.d;
}

// A bitmap payload: colour rows then mask rows, with a palette for 1 bit.
std::vector<unsigned char> Bitmap(int w, int h, int bits) {
    Out o;
    // The height field counts colour and mask rows together, so an image of 3 rows stores 6.
    o.U32(40), o.U32(uint32_t(w)), o.U32(uint32_t(h * 2)), o.U16(1), o.U16(uint32_t(bits));
    for (int i = 0; i < 6; ++i) o.U32(0);
    if (bits == 1) o.U32(0), o.U32(0xFFFFFF);
    // Rows are padded to 4 bytes: 9 pixels at 1 bit take (9 + 31) / 32 * 4 = 4 bytes, 3 pixels at
    // 24 bits take 12.
    const size_t pitch = size_t((w * bits + 31) / 32 * 4), maskPitch = size_t((w + 31) / 32 * 4);
    for (size_t i = 0; i < pitch * size_t(h); ++i) o.U8(uint32_t(i * 29));
    for (size_t i = 0; i < maskPitch * size_t(h); ++i) o.U8(uint32_t(i * 0x55));
    return o.d;
}

std::vector<unsigned char> Png(int w, int h) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = uint32_t(w), img.height = uint32_t(h), img.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> px(PNG_IMAGE_SIZE(img));
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 37);
    png_alloc_size_t size = 0;
    // With a null buffer this call only reports the size needed; the second one writes the image
    // and updates size to the bytes used.
    png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
    std::vector<unsigned char> out(size);
    png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr);
    out.resize(size);
    return out;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    return {{"argb.cur", Cur(4, 3, 1, 2, Bitmap(4, 3, 32))},
            {"mono.cur", Cur(9, 2, 0, 1, Bitmap(9, 2, 1))},
            {"rgb.cur", Cur(3, 3, 2, 2, Bitmap(3, 3, 24))},
            {"png.cur", Cur(5, 4, 4, 3, Png(5, 4))}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VisCursorImage_t img;
    std::string error;
    if (!VisDecodeCursor(data, size, img, error)) {
        // A refusal must leave no pixels behind and must give a reason.
        if (!img.rgba.empty() || error.empty()) std::abort();
        return 0;
    }
    if (img.width < 1 || img.height < 1 || img.width > VCursor::kMaxSize || img.height > VCursor::kMaxSize)
        std::abort();
    if (img.hotspotX < 0 || img.hotspotY < 0 || img.hotspotX >= img.width || img.hotspotY >= img.height)
        std::abort();
    // Width and height are known to be positive here, so the casts cannot turn a negative value
    // into a huge one.
    if (img.rgba.size() != size_t(img.width) * size_t(img.height) * 4) std::abort();
    return 0;
}
