#include "tools/mediagen/ed222.h"

#include "tools/mediagen/formats.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace mediagen {

namespace {

// A square picture of the size; the function gives each pixel's RGBA from its place,
// u and v running from -1 to 1 across it.
Image Picture(int size, const std::function<void(float u, float v, uint8_t* rgba)>& pixel) {
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (float(x) + 0.5f) / float(size) * 2.0f - 1.0f;
            const float v = (float(y) + 0.5f) / float(size) * 2.0f - 1.0f;
            pixel(u, v, image.At(x, y));
        }
    return image;
}

void Grey(uint8_t* rgba, float weight) {
    const auto g = uint8_t(std::lround(std::clamp(weight, 0.0f, 1.0f) * 255.0f));
    rgba[0] = rgba[1] = rgba[2] = g;
    rgba[3] = 255;
}

// A flat surface's normal map.
Image FlatNormals(int size) {
    return Picture(size, [](float, float, uint8_t* rgba) {
        rgba[0] = 128, rgba[1] = 128, rgba[2] = 255, rgba[3] = 255;
    });
}

} // namespace

bool WriteEditorBrushesAndDecals(MediaOut& out) {
    // Soft: full weight in the middle falling smoothly to 0 at the rim; hard: a disc;
    // square: every cell alike; ring: a bank around an untouched middle.
    const struct {
        const char* name;
        int size;
        std::function<float(float)> weight; // of the distance from the middle (1 at the rim)
    } brushes[] = {
        {"soft", 64, [](float r) { return r >= 1.0f ? 0.0f : 0.5f + 0.5f * std::cos(r * 3.14159265f); }},
        {"hard", 64, [](float r) { return r < 0.9f ? 1.0f : 0.0f; }},
        {"square", 16, [](float) { return 1.0f; }},
        {"ring", 64, [](float r) { return std::max(0.0f, 1.0f - std::fabs(r - 0.7f) / 0.25f); }},
    };
    for (const auto& b : brushes) {
        const Image image = Picture(
            b.size, [&](float u, float v, uint8_t* rgba) { Grey(rgba, b.weight(std::sqrt(u * u + v * v))); });
        if (!out.Write(std::string("Textures/Brushes/") + b.name + ".tga", WriteTga(image, false)))
            return false;
    }
    // Decals: an oil stain and a crack in the road, each in a folder of its kind.
    const Image oil = Picture(64, [](float u, float v, uint8_t* rgba) {
        const float r = std::sqrt(u * u + v * v) + 0.08f * std::sin(7.0f * std::atan2(v, u));
        rgba[0] = 24, rgba[1] = 22, rgba[2] = 20;
        rgba[3] = uint8_t(std::lround(std::clamp(1.0f - r, 0.0f, 1.0f) * 220.0f));
    });
    const Image crack = Picture(64, [](float u, float v, uint8_t* rgba) {
        const float line = std::fabs(v - 0.25f * std::sin(u * 6.0f));
        rgba[0] = 40, rgba[1] = 40, rgba[2] = 40;
        rgba[3] = uint8_t(std::lround(std::clamp(1.0f - line / 0.08f, 0.0f, 1.0f) * 255.0f));
    });
    return out.Write("Textures/Decals/Stains/oil_c.tga", WriteTga(oil)) &&
           out.Write("Textures/Decals/Stains/oil_n.tga", WriteTga(FlatNormals(64))) &&
           out.Write("Textures/Decals/Road/crack_c.tga", WriteTga(crack)) &&
           out.Write("Textures/Decals/Road/crack_n.tga", WriteTga(FlatNormals(64)));
}

} // namespace mediagen
