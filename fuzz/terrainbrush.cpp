// Terrain brush pictures (the modification's "Textures/Brushes/*.tga"): any file gives a
// brush with one weight in 0..1 a pixel, or none at all.
// fuzz-link: q4_editor
#include "fuzz/fuzz.h"

#include "editor/tools/terraindialog.h"

#include <cstdlib>

namespace {
// A 24-bit and a 32-bit picture of 2 x 2 pixels, and one whose header claims more pixels
// than the file holds.
q4fuzz::Seeds TerrainBrushSeeds() {
    std::vector<unsigned char> rgb(18, 0), rgba(18, 0), cut(18, 0);
    rgb[2] = rgba[2] = cut[2] = 2;
    rgb[12] = rgb[14] = rgba[12] = rgba[14] = 2;
    rgb[16] = 24, rgba[16] = 32;
    cut[12] = 64, cut[14] = 64, cut[16] = 24;
    for (int i = 0; i < 12; ++i) rgb.push_back(uint8_t(i * 20));
    for (int i = 0; i < 16; ++i) rgba.push_back(uint8_t(i * 15));
    cut.insert(cut.end(), {1, 2, 3, 4, 5, 6});
    return {{"grey.tga", rgb}, {"alpha.tga", rgba}, {"cut.tga", cut}};
}
} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    return TerrainBrushSeeds();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = q4fuzz::WriteTemp("brush.tga", data, size);
    ETerrainBrush brush;
    const bool read = brush.Load(BLWString(path.c_str()));
    if (read != brush.HasWeights()) std::abort();
    if (!read) return 0;
    if (brush.weights.size() != size_t(brush.width) * size_t(brush.height)) std::abort();
    for (float w : brush.weights)
        if (!(w >= 0.0f && w <= 1.0f)) std::abort();
    return 0;
}
