#include "editor/framework/viewutil.h"

#include "editor/xgui/XPaint.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"

#include <cmath>

void DrawLine3D(const VisVector_cl& a, const VisVector_cl& b, uint32_t argb, float width) {
    Vision::Game.DrawSingleLine(a, b, VColorRef::FromARGB(argb), width);
}

void DrawCircle3D(const VisVector_cl& centre, float radius, const VisVector_cl& axis, uint32_t argb,
                  float width) {
    // Two unit vectors spanning the circle's plane.
    const VisVector_cl helper = std::fabs(axis.z) < 0.9f ? VisVector_cl(0, 0, 1) : VisVector_cl(1, 0, 0);
    VisVector_cl u = axis.Cross(helper);
    const float length = u.GetLength();
    if (!(length > 0.0f)) return;
    u *= 1.0f / length;
    const VisVector_cl v = axis.Cross(u);
    VisVector_cl previous = centre + u * radius;
    for (int i = 1; i <= kCircleSegments; ++i) {
        const float t = float(i) * 2.0f * VisMath_cl::kPi / float(kCircleSegments);
        const VisVector_cl next = centre + (u * std::cos(t) + v * std::sin(t)) * radius;
        DrawLine3D(previous, next, argb, width);
        previous = next;
    }
}

void ViewToRenderPixels(float& x, float& y) {
    const VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
    const float width = XScreenWidth(), height = XScreenHeight();
    if (!context || !(width > 0.0f) || !(height > 0.0f) || context->GetWidth() <= 0 ||
        context->GetHeight() <= 0)
        return;
    x *= float(context->GetWidth()) / width;
    y *= float(context->GetHeight()) / height;
}
