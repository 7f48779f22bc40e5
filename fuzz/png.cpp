// PNG textures: any file decodes to as many texels as it claims, or is refused.
// fuzz-link: q4_platform_engine
#include "fuzz/fuzz.h"

#include "platform/engine/vtexture.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

namespace {
// Encodes small images with libpng as seeds and checks that a decoded image holds the bytes its
// dimensions call for. Png writes twice, as the first call has no buffer and only reports the size
// needed.
std::vector<unsigned char> Png(int width, int height, uint32_t format) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = uint32_t(width), img.height = uint32_t(height), img.format = format;
    std::vector<unsigned char> px(PNG_IMAGE_SIZE(img));
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 37);
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
    std::vector<unsigned char> out(size);
    png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr);
    // The second call sets size to the bytes really written, so the buffer is cut to fit.
    out.resize(size);
    return out;
}
} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    return {{"rgba.png", Png(4, 3, PNG_FORMAT_RGBA)}, {"grey.png", Png(9, 2, PNG_FORMAT_GRAY)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VisImage_t img;
    std::string error;
    if (!VisDecodeImage("x.png", data, size, img, error)) return 0;
    // Texels take four bytes whatever the file's format: 4 by 3 with one layer needs 48.
    if (img.rgba.size() != size_t(img.width) * size_t(img.height) * size_t(img.layers) * 4) std::abort();
    return 0;
}
