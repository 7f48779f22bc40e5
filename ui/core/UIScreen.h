#pragma once
// The screen sizes the UI reads from the console variables at each use: the window
// ("r_xres", "r_yres") and the 3D view ("r_xres_view", "r_yres_view"), in pixels. While a
// variable is not registered its value is the virtual screen's (1024 x 768).
//
// The interface's pixels need not be the window's: the application lays the interface out
// on a canvas that the 1024 x 768 screen fits into with the window's shape, and draws that
// canvas scaled onto the window (see CanvasForWindow). The variables then hold the canvas,
// and pointer positions from the system are turned into canvas pixels with the scale.

namespace ui {

constexpr float kVirtualWidth = 1024.0f;
constexpr float kVirtualHeight = 768.0f;

float GetScreenWidth();
float GetScreenHeight();
float GetViewWidth();
float GetViewHeight();

// The canvas for a window of w x h pixels: the window divided by the largest scale at
// which the whole 1024 x 768 screen still fits, so one side is 1024 or 768 and the other
// at least that, and a 1024 x 768 window is its own canvas (scale 1). Sizes of 0 or less
// give the virtual screen at scale 1.
struct Canvas {
    int width = 1024, height = 768;
    float scale = 1.0f; // window pixels per canvas pixel
};
Canvas CanvasForWindow(int w, int h);

// Window pixels per interface pixel (1 until the application sets its canvas).
void SetWindowScale(float scale);
float GetWindowScale();
// A window point in interface pixels and back (rounded to the nearest pixel).
int WindowToInterface(int windowPixels);
int InterfaceToWindow(int interfacePixels);

} // namespace ui
