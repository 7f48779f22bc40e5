/*
 * Turns angle triples into rotations, puts box corners in order and maps a world point to picture
 * coordinates. The Euler conversion goes through the same matrix that callers can ask for
 * directly, so both describe one rotation. The helper object carries no data; Create makes it on
 * the first call, and Destroy nulls the pointer so that a later Create starts afresh.
 */
#include "render/ViewHelper.h"

#include <cmath>
#include <utility>

VisMatrix3x3_cl AnglesToMatrix(float a, float b, float c) {
    const float ca = std::cos(a), sa = std::sin(a);
    const float cb = std::cos(b), sb = std::sin(b);
    const float cc = std::cos(c), sc = std::sin(c);
    VisMatrix3x3_cl m;
    const float rows[9] = {cc * cb,
                           -cb * sc,
                           -sb,
                           ca * sc - cc * sb * sa,
                           sc * sb * sa + ca * cc,
                           -cb * sa,
                           cc * sb * ca + sa * sc,
                           sa * cc - sc * sb * ca,
                           ca * cb};
    for (int i = 0; i < 9; ++i) m.m[i] = rows[i];
    return m;
}

void AnglesToEuler(float a, float b, float c, VisVector_cl& euler) {
    euler = VisMath_cl::MatrixToRadEuler(AnglesToMatrix(a, b, c));
}

void SortBoxCorners(VisBoundingBox_cl& box) {
    for (int i = 0; i < 3; ++i)
        if (box.m_vMin[i] > box.m_vMax[i]) std::swap(box.m_vMin[i], box.m_vMax[i]);
}

namespace {

// Clamps an accepted value in place: 1.000005 becomes 1, while 1.1 is refused and keeps its value.
bool Inside(float& t) {
    constexpr float kSlack = 1e-5f;
    if (t < -kSlack || t > 1.0f + kSlack) return false;
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    return true;
}

} // namespace

ViewHelper* ViewHelper::Create() {
    if (!s_instance) s_instance = new ViewHelper();
    return s_instance;
}

void ViewHelper::Destroy() {
    delete s_instance;
    s_instance = nullptr;
}

bool ViewHelper::ProjectToView(const VisVector_cl& point, const VisVector_cl& cameraPosition,
                               const VisMatrix3x3_cl& cameraRotation, float fovX, float fovY, float& u,
                               float& v) const {
    const VisVector_cl d = cameraRotation.TransformTransposed(point - cameraPosition);
    if (d.x < 0.001f) return false;
    const float toRad = 3.1415927f / 180.0f;
    // Camera space has x forward, y left and z up, hence the minus signs. With fovX 90 and d =
    // (10, 5, 0), u = 0.5 - 0.5 * 0.5 = 0.25.
    u = 0.5f - (d.y / d.x) / std::tan(fovX * toRad * 0.5f) * 0.5f;
    v = 0.5f - (d.z / d.x) / std::tan(fovY * toRad * 0.5f) * 0.5f;
    // A point on the picture's edge counts as inside; the tangent's rounding must not
    // push it out.
    return Inside(u) && Inside(v);
}
