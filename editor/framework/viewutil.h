#pragma once
// Drawing helpers of the editor's 3-D view: lines and circles in the world, drawn with the
// next frame. Colours are ARGB words (alpha << 24 | red << 16 | green << 8 | blue).

#include "platform/engine/vmath.h"

#include <cstdint>

void DrawLine3D(const VisVector_cl& a, const VisVector_cl& b, uint32_t argb, float width);
// A circle of 32 segments around the centre in the plane perpendicular to the axis.
void DrawCircle3D(const VisVector_cl& centre, float radius, const VisVector_cl& axis, uint32_t argb,
                  float width);
constexpr int kCircleSegments = 32;
// The toolkit's screen point (the laid-out screen the mouse events use) as a pixel of the
// main view, which picks and projections use; the two differ when the window is not of
// the laid-out size.
void ViewToRenderPixels(float& x, float& y);
// The ground point under a pixel of the main view; over water the point on an active
// liquid's surface when that lies higher than the ground hit (a river's surface, not its
// bed). False when the ray finds no ground.
bool PickViewGroundPoint(float x, float y, VisVector_cl& point);
