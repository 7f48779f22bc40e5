/*
 * Draws lines and circles in the 3D view and converts view positions to render pixels or to points
 * on the map. Circles are built from single lines, and the ground pick is raised to a liquid's
 * surface where one lies above it. The functions keep no state of their own.
 */
#include "editor/framework/viewutil.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/world/liquid.h"
#include "editor/xgui/XPaint.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/enginehelpers.h"

#include <cmath>

void DrawLine3D(const VisVector_cl& a, const VisVector_cl& b, uint32_t argb, float width) {
    Vision::Game.DrawSingleLine(a, b, VColorRef::FromARGB(argb), width);
}

void DrawCircle3D(const VisVector_cl& centre, float radius, const VisVector_cl& axis, uint32_t argb,
                  float width) {
    // Two unit vectors spanning the circle's plane.
    const VisVector_cl helper = std::fabs(axis.z) < 0.9f ? VisVector_cl(0, 0, 1) : VisVector_cl(1, 0, 0);
    // The helper is chosen well away from a unit axis, since the cross product of parallel vectors
    // vanishes. The axis (0, 0, 1) takes (1, 0, 0) and gives u = (0, 1, 0).
    VisVector_cl u = axis.Cross(helper);
    const float length = u.GetLength();
    // A zero axis spans no plane and draws nothing; the negated test also catches NaN.
    if (!(length > 0.0f)) return;
    u *= 1.0f / length;
    // v is not normalised, so the axis must have unit length for the circle to be round.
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
    // In a view 800 wide with a render context 1600 wide, x = 200 becomes 400. When either size is
    // unusable, the return above leaves both coordinates as they were.
    x *= float(context->GetWidth()) / width;
    y *= float(context->GetHeight()) / height;
}

bool PickViewGroundPoint(float x, float y, VisVector_cl& point) {
    if (!PickGroundPoint(x, y, point)) return false;
    EScene* scene = GetScene();
    if (!scene) return true;
    ESceneGrid& grid = scene->GetGrid();
    constexpr uint32_t kLiquids = 32;
    if (!grid.FindActorsInSquare(point.x, point.y, point.z, 20.0f, kLiquids)) return true;
    for (int i = 0; i < grid.GetResultCount(); ++i) {
        const auto* liquid = dynamic_cast<const ELiquid*>(grid.GetResult(i));
        if (!liquid || !liquid->IsActivated()) continue;
        VisVector_cl surface;
        // point.z rises with each hit, so the highest surface wins in any order: ground at 100
        // with liquids at 120 and 150 ends at 150.
        if (IntersectRayWithHeight(x, y, liquid->GetSurfaceZ(), surface) && surface.z > point.z)
            point = surface;
    }
    return true;
}
