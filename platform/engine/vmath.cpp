/*
 * Implements the vector, matrix, quaternion, box, plane and frustum arithmetic, and the
 * conversions between Euler angles and rotation matrices. Objects hold plain floats and there is
 * no shared state, so data moves through return values or is changed in place. The larger
 * operations are built from the smaller ones: a box is transformed corner by corner with a matrix
 * product, and a frustum is planes built from a rotation's columns. Degenerate input such as a
 * zero vector, a singular matrix or an empty box is answered with an early return, a fallback
 * value or false. The frustum must be set before its overlap tests mean anything, because with no
 * planes they reject nothing but an invalid box.
 */
#include "platform/engine/vmath.h"

#include <algorithm>
#include <cmath>

// ---- VisVector_cl ----

bool VisVector_cl::IsZero(float eps) const {
    return std::fabs(x) <= eps && std::fabs(y) <= eps && std::fabs(z) <= eps;
}

// Compares axis by axis, not by distance: with eps = 1, points that differ by (1, 1, 1) count as
// equal although they lie about 1.73 apart.
bool VisVector_cl::IsEqual(const VisVector_cl& o, float eps) const {
    return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps && std::fabs(z - o.z) <= eps;
}

float VisVector_cl::GetLength() const {
    return std::sqrt(GetLengthSquared());
}

float VisVector_cl::Normalize() {
    const float len = GetLength();
    // A zero length skips the division, so the components stay as they are and the caller can
    // detect the case from the returned 0. MatrixLookAt relies on this.
    if (len > 0.0f) {
        const float inv = 1.0f / len;
        x *= inv, y *= inv, z *= inv;
    }
    w = 1.0f;
    return len;
}

// ---- VisMatrix3x3_cl ----

VisMatrix3x3_cl VisMatrix3x3_cl::GetTransposed() const {
    return {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]};
}

float VisMatrix3x3_cl::GetDeterminant() const {
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// Divides the adjugate (the transposed cofactors) by the determinant. For a diagonal of 2, 4, 5
// the determinant is 40, and the first element becomes 20 / 40 = 0.5.
bool VisMatrix3x3_cl::Invert() {
    const float det = GetDeterminant();
    // The zero test is exact, so a tiny but nonzero determinant goes on and gives very large
    // elements.
    if (det == 0.0f || !std::isfinite(det)) return false;
    const float inv = 1.0f / det;
    // Built in a separate matrix because each result element reads several source elements, which
    // must still hold their old values.
    VisMatrix3x3_cl r((m[4] * m[8] - m[5] * m[7]) * inv, (m[2] * m[7] - m[1] * m[8]) * inv,
                      (m[1] * m[5] - m[2] * m[4]) * inv, (m[5] * m[6] - m[3] * m[8]) * inv,
                      (m[0] * m[8] - m[2] * m[6]) * inv, (m[2] * m[3] - m[0] * m[5]) * inv,
                      (m[3] * m[7] - m[4] * m[6]) * inv, (m[1] * m[6] - m[0] * m[7]) * inv,
                      (m[0] * m[4] - m[1] * m[3]) * inv);
    *this = r;
    return true;
}

VisMatrix3x3_cl VisMatrix3x3_cl::operator*(const VisMatrix3x3_cl& o) const {
    VisMatrix3x3_cl r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i * 3 + j] = m[i * 3] * o.m[j] + m[i * 3 + 1] * o.m[3 + j] + m[i * 3 + 2] * o.m[6 + j];
    return r;
}

bool VisMatrix3x3_cl::operator==(const VisMatrix3x3_cl& o) const {
    return std::equal(m, m + 9, o.m);
}

// The negated <= makes a NaN element count as different; a plain > test would let it pass as
// equal.
bool VisMatrix3x3_cl::IsEqual(const VisMatrix3x3_cl& o, float eps) const {
    for (int k = 0; k < 9; ++k)
        if (!(std::fabs(m[k] - o.m[k]) <= eps)) return false;
    return true;
}

// ---- VisMatrix4x4_cl ----

VisMatrix4x4_cl::VisMatrix4x4_cl(const VisMatrix3x3_cl& rot, const VisVector_cl& translation) {
    // The bottom row is not written here; it keeps the 0, 0, 0, 1 of the member initialiser.
    SetRotation(rot);
    SetTranslation(translation);
}

VisMatrix3x3_cl VisMatrix4x4_cl::GetRotation() const {
    return {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
}

void VisMatrix4x4_cl::SetRotation(const VisMatrix3x3_cl& r) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i * 4 + j] = r.m[i * 3 + j];
}

VisMatrix4x4_cl VisMatrix4x4_cl::operator*(const VisMatrix4x4_cl& o) const {
    VisMatrix4x4_cl r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += m[i * 4 + k] * o.m[k * 4 + j];
            r.m[i * 4 + j] = s;
        }
    return r;
}

// Ignores p.w and the bottom row, and the result has w = 1. Use Transform4 where the fourth
// component matters, as in a projection.
VisVector_cl VisMatrix4x4_cl::TransformPoint(const VisVector_cl& p) const {
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

VisVector_cl VisMatrix4x4_cl::Transform4(const VisVector_cl& p) const {
    VisVector_cl r;
    for (int i = 0; i < 4; ++i)
        r[i] = m[i * 4] * p.x + m[i * 4 + 1] * p.y + m[i * 4 + 2] * p.z + m[i * 4 + 3] * p.w;
    return r;
}

VisMatrix4x4_cl VisMatrix4x4_cl::GetTransposed() const {
    VisMatrix4x4_cl r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[j * 4 + i] = m[i * 4 + j];
    return r;
}

// Reduces the left half of a 4 x 8 table to the identity; the same row operations turn the right
// half from the identity into the inverse. The member array is written only at the end, so a false
// return leaves it untouched.
bool VisMatrix4x4_cl::Invert() {
    // Gauss-Jordan elimination with partial pivoting, in double precision.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m[i * 4 + j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        // Picking the largest remaining element of the column avoids dividing by zero or by a tiny
        // number. A matrix with 0 in its first diagonal element can still be inverted, since a
        // lower row is swapped up.
        int piv = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
        if (std::fabs(a[piv][c]) < 1e-30) return false;
        if (piv != c)
            for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[piv][j]);
        const double inv = 1.0 / a[c][c];
        for (int j = 0; j < 8; ++j) a[c][j] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            // Copied before the loop, because the first subtraction that touches column c
            // overwrites a[r][c].
            const double f = a[r][c];
            if (f != 0.0)
                for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i * 4 + j] = float(a[i][j + 4]);
    return true;
}

bool VisMatrix4x4_cl::IsEqual(const VisMatrix4x4_cl& o, float eps) const {
    for (int k = 0; k < 16; ++k)
        if (!(std::fabs(m[k] - o.m[k]) <= eps)) return false;
    return true;
}

// ---- VisQuaternion_cl ----

void VisQuaternion_cl::FromMatrix(const VisMatrix3x3_cl& r) {
    // Each branch takes the root for a component known to be large and divides the others by it,
    // so for a rotation matrix s does not come near zero. A quarter turn about z has trace 1: s =
    // 2.828, w = 0.707, z = 2 / 2.828 = 0.707. A half turn about z has trace -1 and reaches the
    // last branch: s = 4, z = 1, w = 0.
    const float trace = r(0, 0) + r(1, 1) + r(2, 2);
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f; // 4w
        w = 0.25f * s;
        x = (r(2, 1) - r(1, 2)) / s;
        y = (r(0, 2) - r(2, 0)) / s;
        z = (r(1, 0) - r(0, 1)) / s;
    } else if (r(0, 0) > r(1, 1) && r(0, 0) > r(2, 2)) {
        const float s = std::sqrt(1.0f + r(0, 0) - r(1, 1) - r(2, 2)) * 2.0f; // 4x
        w = (r(2, 1) - r(1, 2)) / s;
        x = 0.25f * s;
        y = (r(0, 1) + r(1, 0)) / s;
        z = (r(0, 2) + r(2, 0)) / s;
    } else if (r(1, 1) > r(2, 2)) {
        const float s = std::sqrt(1.0f + r(1, 1) - r(0, 0) - r(2, 2)) * 2.0f; // 4y
        w = (r(0, 2) - r(2, 0)) / s;
        x = (r(0, 1) + r(1, 0)) / s;
        y = 0.25f * s;
        z = (r(1, 2) + r(2, 1)) / s;
    } else {
        const float s = std::sqrt(1.0f + r(2, 2) - r(0, 0) - r(1, 1)) * 2.0f; // 4z
        w = (r(1, 0) - r(0, 1)) / s;
        x = (r(0, 2) + r(2, 0)) / s;
        y = (r(1, 2) + r(2, 1)) / s;
        z = 0.25f * s;
    }
    Normalize();
}

// Expects a unit quaternion; the length is not divided out. Every term is a product of two
// components, so q and -q give the same matrix.
VisMatrix3x3_cl VisQuaternion_cl::ToMatrix() const {
    const float xx = x * x, yy = y * y, zz = z * z;
    const float xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
    return {1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy), 2 * (xy + wz),    1 - 2 * (xx + zz),
            2 * (yz - wx),     2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)};
}

VisQuaternion_cl VisQuaternion_cl::FromAxisAngle(const VisVector_cl& axis, float angleRad) {
    const VisVector_cl a = axis.GetNormalized();
    const float s = std::sin(angleRad * 0.5f);
    return {a.x * s, a.y * s, a.z * s, std::cos(angleRad * 0.5f)};
}

// A quaternion of length zero has no direction to keep and becomes the identity rotation.
void VisQuaternion_cl::Normalize() {
    const float len = std::sqrt(Dot(*this));
    if (len > 0.0f) {
        x /= len, y /= len, z /= len, w /= len;
    } else {
        *this = VisQuaternion_cl();
    }
}

VisQuaternion_cl VisQuaternion_cl::operator*(const VisQuaternion_cl& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

VisQuaternion_cl VisQuaternion_cl::Slerp(const VisQuaternion_cl& a, const VisQuaternion_cl& bIn, float t) {
    VisQuaternion_cl b = bIn;
    float cosom = a.Dot(b);
    // b and -b are the same rotation, so flipping the sign changes the path taken but not the end
    // orientation.
    if (cosom < 0.0f) { // the shorter arc
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float k0, k1;
    // Near 1 the angle and its sine approach zero and the division below would break down, so
    // nearly equal rotations are blended linearly. The final Normalize restores unit length.
    if (cosom > 0.9999f) {
        k0 = 1.0f - t;
        k1 = t;
    } else {
        const float omega = std::acos(std::min(cosom, 1.0f));
        const float sinom = std::sin(omega);
        // At a right angle between a and b with t = 0.5, both weights are sin(45 degrees) / 1 =
        // 0.707.
        k0 = std::sin((1.0f - t) * omega) / sinom;
        k1 = std::sin(t * omega) / sinom;
    }
    VisQuaternion_cl r{a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1};
    r.Normalize();
    return r;
}

// ---- VisBoundingBox_cl ----

void VisBoundingBox_cl::Inflate(const VisVector_cl& p) {
    m_vMin.x = std::min(m_vMin.x, p.x), m_vMin.y = std::min(m_vMin.y, p.y),
    m_vMin.z = std::min(m_vMin.z, p.z);
    m_vMax.x = std::max(m_vMax.x, p.x), m_vMax.y = std::max(m_vMax.y, p.y),
    m_vMax.z = std::max(m_vMax.z, p.z);
}

void VisBoundingBox_cl::Inflate(const VisBoundingBox_cl& b) {
    // An empty box has its huge limits swapped, so including its corners as points would stretch
    // this box over the whole float range.
    if (!b.IsValid()) return;
    Inflate(b.m_vMin);
    Inflate(b.m_vMax);
}

// A negative d shrinks the box and may make it invalid: 0..2 with d = -2 becomes 2..0.
void VisBoundingBox_cl::Expand(float d) {
    if (!IsValid()) return;
    m_vMin -= VisVector_cl(d, d, d);
    m_vMax += VisVector_cl(d, d, d);
}

bool VisBoundingBox_cl::Contains(const VisVector_cl& p) const {
    return p.x >= m_vMin.x && p.x <= m_vMax.x && p.y >= m_vMin.y && p.y <= m_vMax.y && p.z >= m_vMin.z &&
           p.z <= m_vMax.z;
}

// Limits are inclusive, so boxes that merely touch overlap.
bool VisBoundingBox_cl::Overlaps(const VisBoundingBox_cl& b) const {
    return m_vMin.x <= b.m_vMax.x && m_vMax.x >= b.m_vMin.x && m_vMin.y <= b.m_vMax.y &&
           m_vMax.y >= b.m_vMin.y && m_vMin.z <= b.m_vMax.z && m_vMax.z >= b.m_vMin.z;
}

VisVector_cl VisBoundingBox_cl::GetCorner(int i) const {
    return {(i & 1) ? m_vMax.x : m_vMin.x, (i & 2) ? m_vMax.y : m_vMin.y, (i & 4) ? m_vMax.z : m_vMin.z};
}

// Encloses all eight turned corners, so the result can be larger than the original: a box from -1
// to 1 turned 45 degrees about z spans about -1.414 to 1.414 in x and y. Repeated turns therefore
// keep growing it; start from the local box each time.
VisBoundingBox_cl VisBoundingBox_cl::Transformed(const VisMatrix3x3_cl& rot, const VisVector_cl& pos) const {
    VisBoundingBox_cl r;
    if (!IsValid()) return r;
    for (int i = 0; i < 8; ++i) r.Inflate(rot * GetCorner(i) + pos);
    return r;
}

bool VisBoundingBox_cl::IntersectSegment(const VisVector_cl& start, const VisVector_cl& end, float* tOut,
                                         VisVector_cl* normalOut) const {
    if (!IsValid()) return false;
    const VisVector_cl d = end - start;
    // The part of the segment still inside all slabs handled so far. It starts as the whole
    // segment, and each axis can only narrow it.
    float tMin = 0.0f, tMax = 1.0f;
    int axis = -1;
    float sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float s = start[i], dir = d[i], lo = m_vMin[i], hi = m_vMax[i];
        // Parallel to this slab: there is no crossing to compute, so the start alone decides.
        if (dir == 0.0f) {
            if (s < lo || s > hi) return false;
            continue;
        }
        const float inv = 1.0f / dir;
        float t0 = (lo - s) * inv, t1 = (hi - s) * inv;
        float faceSign = -1.0f; // entering through the min face
        if (t0 > t1) {
            std::swap(t0, t1);
            faceSign = 1.0f;
        }
        // The latest entry is where the segment meets the box. For a box 0..1 and a segment from x
        // = -1 to x = 3 through its middle, t0 = 0.25 and t1 = 0.5, giving t = 0.25 and normal
        // (-1, 0, 0). A start inside never passes this test, so axis stays -1 and the normal zero.
        if (t0 > tMin) {
            tMin = t0;
            axis = i;
            sign = faceSign;
        }
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return false;
    }
    // The outputs are optional and are written only on a hit.
    if (tOut) *tOut = tMin;
    if (normalOut) {
        VisVector_cl n(0, 0, 0);
        if (axis >= 0) n[axis] = sign;
        *normalOut = n;
    }
    return true;
}

// ---- VisPlane_cl / VisFrustum_cl ----

VisPlane_cl::VisPlane_cl(const VisVector_cl& normal, const VisVector_cl& pointOnPlane)
    : m_vNormal(normal.GetNormalized()), m_fDist(m_vNormal.Dot(pointOnPlane)) {}

void VisFrustum_cl::Set(const VisVector_cl& pos, const VisMatrix3x3_cl& rot, float fovXDeg, float fovYDeg,
                        float nearDist, float farDist) {
    const VisVector_cl fwd = rot.GetColumn(0), left = rot.GetColumn(1), up = rot.GetColumn(2);
    const float hx = VisMath_cl::DegToRad(fovXDeg * 0.5f), hy = VisMath_cl::DegToRad(fovYDeg * 0.5f);
    const float cx = std::cos(hx), sx = std::sin(hx), cy = std::cos(hy), sy = std::sin(hy);
    // Restarting the count lets Set be called again. Without a far plane the side planes move down
    // one index, so a plane's index does not identify its side.
    m_iPlaneCount = 0;
    m_planes[m_iPlaneCount++] = VisPlane_cl(fwd, pos + fwd * nearDist);
    if (farDist > 0.0f) m_planes[m_iPlaneCount++] = VisPlane_cl(-fwd, pos + fwd * farDist);
    // Side planes through the eye; their normals lean inwards.
    m_planes[m_iPlaneCount++] = VisPlane_cl(fwd * sx - left * cx, pos); // left edge
    m_planes[m_iPlaneCount++] = VisPlane_cl(fwd * sx + left * cx, pos); // right edge
    m_planes[m_iPlaneCount++] = VisPlane_cl(fwd * sy - up * cy, pos);   // top edge
    m_planes[m_iPlaneCount++] = VisPlane_cl(fwd * sy + up * cy, pos);   // bottom edge
}

// Conservative: a sphere just beyond an edge or corner may be outside the frustum yet not wholly
// behind any single plane, and still gives true.
bool VisFrustum_cl::Overlaps(const VisVector_cl& centre, float radius) const {
    for (int i = 0; i < m_iPlaneCount; ++i)
        if (m_planes[i].GetDistance(centre) < -radius) return false;
    return true;
}

bool VisFrustum_cl::Overlaps(const VisBoundingBox_cl& box) const {
    if (!box.IsValid()) return false;
    for (int i = 0; i < m_iPlaneCount; ++i) {
        const VisVector_cl& n = m_planes[i].m_vNormal;
        // The corner farthest along the normal.
        const VisVector_cl p(n.x >= 0 ? box.m_vMax.x : box.m_vMin.x, n.y >= 0 ? box.m_vMax.y : box.m_vMin.y,
                             n.z >= 0 ? box.m_vMax.z : box.m_vMin.z);
        // If even this corner is behind the plane, the other seven are too, so one distance per
        // plane is enough.
        if (m_planes[i].GetDistance(p) < 0.0f) return false;
    }
    return true;
}

// ---- VisMath_cl ----

VisMatrix3x3_cl VisMath_cl::RadEulerToMatrix(float c0, float c1, float c2) {
    const double ca = std::cos(double(c0)), sa = std::sin(double(c0));
    const double cb = std::cos(double(c1)), sb = std::sin(double(c1));
    const double cc = std::cos(double(c2)), sc = std::sin(double(c2));
    // Rz(a) * Ry(b) * Rx(c)
    return {float(ca * cb),
            float(ca * sb * sc - sa * cc),
            float(ca * sb * cc + sa * sc),
            float(sa * cb),
            float(sa * sb * sc + ca * cc),
            float(sa * sb * cc - ca * sc),
            float(-sb),
            float(cb * sc),
            float(cb * cc)};
}

// Angles from atan2 lie in [-pi, pi]; a half turn (also one a rounding error away) is given as +pi.
static double HalfOpen(double a) {
    constexpr double pi = 3.14159265358979323846;
    return a <= -pi + 1e-6 ? a + 2.0 * pi : a;
}

// Reads the angles back from the product in RadEulerToMatrix: element (2, 0) is -sin(b), and the
// first column's other two elements are cos(b) times the cosine and sine of a. Taking cb as a
// positive root keeps b within a quarter turn either way.
VisVector_cl VisMath_cl::MatrixToRadEuler(const VisMatrix3x3_cl& r) {
    const double r00 = r(0, 0), r10 = r(1, 0), r20 = r(2, 0);
    const double cb = std::sqrt(r00 * r00 + r10 * r10);
    const double b = std::atan2(-r20, cb);
    double a, c;
    if (cb > 1e-6) {
        a = std::atan2(r10, r00);
        c = std::atan2(double(r(2, 1)), double(r(2, 2)));
    } else {
        // Pitch of +-90 degrees: heading and roll turn about the same axis; give it all to the heading.
        a = std::atan2(-double(r(0, 1)), double(r(1, 1)));
        c = 0.0;
    }
    return {float(HalfOpen(a)), float(b), float(HalfOpen(c))};
}

VisMatrix3x3_cl VisMath_cl::EulerToMatrix(float c0, float c1, float c2) {
    constexpr double k = 3.14159265358979323846 / 180.0;
    return RadEulerToMatrix(float(c0 * k), float(c1 * k), float(c2 * k));
}

VisVector_cl VisMath_cl::MatrixToEuler(const VisMatrix3x3_cl& m) {
    constexpr double k = 180.0 / 3.14159265358979323846;
    const VisVector_cl r = MatrixToRadEuler(m);
    return {float(r.x * k), float(r.y * k), float(r.z * k)};
}

void VisMath_cl::MatrixLookAt(VisMatrix3x3_cl& out, const VisVector_cl& from, const VisVector_cl& to,
                              const VisVector_cl& up) {
    VisVector_cl fwd = to - from;
    if (fwd.Normalize() <= 0.0f) {
        out.SetIdentity();
        return;
    }
    VisVector_cl left = up.Cross(fwd);
    // The limit scales with the length of up, so up need not be a unit vector. The tiny floor
    // sends a zero up vector down this path as well.
    if (left.GetLength() < 1e-6f * std::max(up.GetLength(), 1e-30f)) {
        // Looking along the up axis: take the world y axis (or x) as a helper.
        const VisVector_cl alt = std::fabs(fwd.y) < 0.9f ? VisVector_cl(0, 1, 0) : VisVector_cl(1, 0, 0);
        // This double product is the part of the helper axis perpendicular to fwd. Looking along
        // (0, 0, 1) gives left = (0, 1, 0) and up = (-1, 0, 0).
        left = fwd.Cross(alt).Cross(fwd);
    }
    left.Normalize();
    // Already of unit length, since fwd and left are perpendicular unit vectors.
    const VisVector_cl upv = fwd.Cross(left);
    out.SetColumns(fwd, left, upv);
}

float VisMath_cl::AngleBetweenVectors(const VisVector_cl& a, const VisVector_cl& b) {
    const double la = a.GetLength(), lb = b.GetLength();
    if (la <= 0.0 || lb <= 0.0) return 0.0f;
    // Rounding can push the quotient slightly past 1 for parallel vectors, where acos would return
    // NaN.
    const double c = std::clamp(double(a.Dot(b)) / (la * lb), -1.0, 1.0);
    return float(std::acos(c) * (180.0 / 3.14159265358979323846));
}
