/*
 * Paints a two-tone grid into a small image and writes it as a TGA.
 */
#include "tools/mediagen/ed226.h"

#include "tools/mediagen/formats.h"

namespace mediagen {

bool WriteCurveViewPicture(MediaOut& out) {
    constexpr int kWidth = 64, kHeight = 32;
    Image image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Lines fall on x 0, 16, 32, 48 and y 0, 8, 16, 24; the far edges have none.
            const bool grid = x % (kWidth / 4) == 0 || y % (kHeight / 4) == 0;
            uint8_t* p = image.At(x, y);
            p[0] = p[1] = grid ? 48 : 24;
            p[2] = grid ? 56 : 30;
            p[3] = 255;
        }
    return out.Write("Textures/Previews/curveview_nos3tc.tga", WriteTga(image, false));
}

} // namespace mediagen
