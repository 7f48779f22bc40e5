#pragma once
// The editor over a scene of its own with brush pictures in the modification (written
// before the editor is made, since the terrain dialog reads them once), a flat grid at a
// known height and an empty undo history.

#include "tests/editor/framework/editor_scene_fixture.h"

#include "editor/tools/terraindialog.h"
#include "editor/tools/terraintool.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace editortest {

// An uncompressed TGA picture: the 18-byte header and the pixels the function gives
// (byte per channel, `bits` / 8 of them a pixel, file order).
inline std::vector<uint8_t> Tga(int width, int height, int bits,
                                const std::function<std::vector<uint8_t>(int column, int row)>& pixel) {
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = uint8_t(width), bytes[13] = uint8_t(width >> 8);
    bytes[14] = uint8_t(height), bytes[15] = uint8_t(height >> 8);
    bytes[16] = uint8_t(bits);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const std::vector<uint8_t> p = pixel(column, row);
            bytes.insert(bytes.end(), p.begin(), p.end());
        }
    return bytes;
}

inline std::vector<uint8_t> Grey(int g) {
    return {uint8_t(g), uint8_t(g), uint8_t(g)};
}

class TerrainToolTest : public EditorSceneTest {
protected:
    static constexpr uint16_t kFlat = 1000;
    static constexpr const char* kFull = "mod:/Textures/Brushes/full.tga";
    static constexpr const char* kRamp = "mod:/Textures/Brushes/ramp.tga";
    static constexpr const char* kRim = "mod:/Textures/Brushes/rim.tga";

    void SetUp() override {
        EditorSceneTest::SetUp();
        // Weight 1 everywhere; 0 at column 0 growing by 0.1 a column; 1 inside a rim of 0.
        Brush("full.tga", Tga(4, 4, 24, [](int, int) { return Grey(255); }));
        Brush("ramp.tga", Tga(11, 1, 24, [](int c, int) { return Grey(c * 255 / 10); }));
        Brush("rim.tga", Tga(8, 8, 24, [](int c, int r) {
                  return Grey(c == 0 || r == 0 || c == 7 || r == 7 ? 0 : 255);
              }));
        ExtraBrushes();
        editor.reset();
        editor = std::make_unique<EEditor>();
        editor->CreateTools();
        ClearUndoHistory();
        tool = editor->GetTerrainTool();
        ASSERT_NE(tool, nullptr);
        dialog = tool->GetDialog();
        ASSERT_NE(dialog, nullptr);
        Fill(kFlat);
    }
    virtual void ExtraBrushes() {}
    // A brush picture where the dialog reads it and where the engine loads its texture.
    void Brush(const std::string& name, const std::vector<uint8_t>& bytes) {
        mod.WriteBytes("Textures/Brushes/" + name, bytes);
        files.Put(("Textures/Brushes/" + name).c_str(), bytes);
    }
    static EUndoEntry* Newest() {
        EUndoHistory& h = EUndoDialog::History();
        return h.GetUndoCount() ? h.GetUndoEntry(h.GetUndoCount() - 1) : nullptr;
    }

    void Fill(uint16_t height) { std::fill_n(S().mHeights.get(), size_t(W()) * size_t(H()), height); }
    int W() { return S().mHeightFieldWidth; }
    int H() { return S().mHeightFieldHeight; }
    uint16_t& At(int x, int y) { return S().mHeights[size_t(y) * size_t(W()) + size_t(x)]; }
    std::vector<uint16_t> Grid() {
        return std::vector<uint16_t>(S().mHeights.get(), S().mHeights.get() + W() * H());
    }
    // Mode, brush, strength and size as the dialog's buttons and menu would set them.
    void Use(int mode, const char* brush, int strength, int size) {
        dialog->SetMode(mode);
        dialog->SelectBrushByName(brush);
        dialog->SetStrength(strength);
        dialog->SetSize(size);
    }
    // The cells that differ from the flat height: their bounding rectangle.
    struct Box {
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    };
    Box Changed() {
        Box b;
        const uint16_t* heights = S().mHeights.get();
        const int w = W(), h = H();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (heights[y * w + x] != kFlat) {
                    b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
                }
        return b;
    }

    ETerrainTool* tool = nullptr;
    ETerrainDialog* dialog = nullptr;
};

} // namespace editortest
