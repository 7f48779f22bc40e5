#pragma once
// The screen sizes the UI reads from the console variables at each use: the window
// ("r_xres", "r_yres") and the 3D view ("r_xres_view", "r_yres_view"), in pixels. While a
// variable is not registered its value is the virtual screen's (1024 x 768).

namespace ui {

constexpr float kVirtualWidth = 1024.0f;
constexpr float kVirtualHeight = 768.0f;

float GetScreenWidth();
float GetScreenHeight();
float GetViewWidth();
float GetViewHeight();

} // namespace ui
