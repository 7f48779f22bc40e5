#pragma once
// Interface drawing on a real GL context: an application whose overlay draws the bitmap
// manager's bitmaps through the GL 2D interface over a flat background (on a canvas that
// may be stretched over the window), and reads the window back after every frame.

#include "tests/platform/engine/gl_fixture.h"

#include "platform/engine/vapp.h"
#include "platform/engine/vrender2d_gl.h"
#include "platform/engine/vvideo.h"
#include "ui/BitmapManager.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <vector>

namespace uitest {

class BitmapGLApp : public VisionApp_cl {
public:
    BitmapGLApp(int width, int height, VColorRef background)
        : mWidth(width), mHeight(height), mBackground(background) {}

    void OnRenderOverlay() override {
        overlay.SetScissorRect(-3.4e38f, -3.4e38f, 3.4e38f, 3.4e38f);
        const int w = canvasWidth > 0 ? canvasWidth : mWidth, h = canvasHeight > 0 ? canvasHeight : mHeight;
        overlay.DrawSolidQuad({0, 0}, {float(w), float(h)}, mBackground,
                              VSimpleRenderState_t(0, VRENDER2D_FLAG_CLAMP));
        if (BitmapManager* bitmaps = BitmapManager::GetInstance()) bitmaps->DrawAll(overlay);
        overlay.Flush(mWidth, mHeight, w, h);
    }
    void OnFinishScene() override {
        VVideo::ReadPixels(0, 0, mWidth, mHeight, window);
        glError = glGetError();
    }
    // The pixel at (x, y) from the top left of the last frame, RGB.
    std::array<int, 3> At(int x, int y) const {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || window.size() < size_t(mWidth * mHeight * 4))
            return {-1, -1, -1};
        const uint8_t* p = &window[(size_t(y) * size_t(mWidth) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    void Shutdown() {
        if (!IsEngineInitialized()) return;
        overlay.ReleaseGL();
        DeInitEngine();
    }

    VGL2DInterface overlay;
    // The interface's canvas stretched over the window (0: the window's own size).
    int canvasWidth = 0, canvasHeight = 0;
    std::vector<uint8_t> window;
    unsigned int glError = 0;

private:
    int mWidth, mHeight;
    VColorRef mBackground;
};

} // namespace uitest
