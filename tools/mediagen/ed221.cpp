/*
 * Paints a coast map pixel by pixel from two sine waves and writes it as a TGA; the picture
 * depends on nothing but the constants here.
 */
#include "tools/mediagen/ed221.h"

#include "tools/mediagen/formats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mediagen {

bool WriteEditorOverviewPicture(MediaOut& out) {
    // Sea around a coast of gentle bays, the land greener inland, and a faint grid every
    // 46 pixels so that places can be told apart.
    constexpr int kWidth = 552, kHeight = 390;
    Image image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float u = float(x) / kWidth, v = float(y) / kHeight;
            // The shore lies at v = 0.62, give or take 0.13 at most; smaller v is land, larger v
            // is sea.
            const float coast = 0.62f + 0.08f * std::sin(u * 9.0f) + 0.05f * std::sin(u * 23.0f + 1.3f);
            const float inland = coast - v;
            uint8_t* p = image.At(x, y);
            if (inland < 0) {
                // Reaches full depth a quarter of the picture's height from the shore; the land's
                // green below is full after a third.
                const float depth = std::min(1.0f, -inland * 4.0f);
                p[0] = uint8_t(40 - 20 * depth), p[1] = uint8_t(90 - 30 * depth),
                p[2] = uint8_t(150 - 20 * depth);
            } else {
                const float green = std::min(1.0f, inland * 3.0f);
                p[0] = uint8_t(170 - 80 * green), p[1] = uint8_t(160 - 20 * green),
                p[2] = uint8_t(110 - 50 * green);
            }
            if (x % 46 == 0 || y % 46 == 0)
                for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::min(255, p[c] + 25));
            p[3] = 255;
        }
    return out.Write("Gui/Map/background_editor.tga", WriteTga(image, false));
}

} // namespace mediagen
