/*
 * Looks the sizes up by name at each call, so a changed variable counts at once, and fits the
 * virtual screen into a window. The scale kept here converts pixels both ways; computing a canvas
 * does not set it, the caller passes it to SetWindowScale.
 */
#include "ui/core/UIScreen.h"

#include "re_dodeziz/variable.h"

#include <cmath>

namespace ui {

namespace {

float Read(const char* name, float fallback) {
    BLVariable* variable = GetVariableManager()->Find(name);
    return variable ? variable->GetFloat() : fallback;
}

float g_windowScale = 1.0f;

} // namespace

float GetScreenWidth() {
    return Read("r_xres", kVirtualWidth);
}

float GetScreenHeight() {
    return Read("r_yres", kVirtualHeight);
}

float GetViewWidth() {
    return Read("r_xres_view", kVirtualWidth);
}

float GetViewHeight() {
    return Read("r_yres_view", kVirtualHeight);
}

Canvas CanvasForWindow(int w, int h) {
    Canvas canvas;
    if (w <= 0 || h <= 0) return canvas;
    const float sx = float(w) / kVirtualWidth, sy = float(h) / kVirtualHeight;
    // For 1920 x 1080, sx is 1.875 and sy 1.40625: the smaller is taken, the height is 768 and the
    // width 1365.33, rounded to 1365.
    canvas.scale = std::fmin(sx, sy);
    // The side that sets the scale is exactly the virtual one; the other keeps the shape.
    if (sx <= sy) {
        canvas.width = int(kVirtualWidth);
        canvas.height = int(std::lround(double(h) * kVirtualWidth / double(w)));
    } else {
        canvas.height = int(kVirtualHeight);
        canvas.width = int(std::lround(double(w) * kVirtualHeight / double(h)));
    }
    return canvas;
}

void SetWindowScale(float scale) {
    // Zero, negative, infinite and NaN scales become 1, which keeps the division in
    // WindowToInterface defined.
    g_windowScale = scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
}

float GetWindowScale() {
    return g_windowScale;
}

int WindowToInterface(int windowPixels) {
    return int(std::lround(double(windowPixels) / double(g_windowScale)));
}

int InterfaceToWindow(int interfacePixels) {
    return int(std::lround(double(interfacePixels) * double(g_windowScale)));
}

} // namespace ui
