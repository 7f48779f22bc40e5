#pragma once
// The engine's math value types and conventions.
//
// World: z up, 50 units a metre. A rotation matrix holds the object's axes in its
// columns; column 0 is the facing (forward) direction, column 1 left, column 2 up.
// Matrices are stored row by row (element k = row k / 3, column k % 3) and act on
// column vectors: world = M * local. Euler angles are degrees with
// R = Rz(c0) * Ry(c1) * Rx(c2): component 0 is the heading about z, 1 the pitch
// about y, 2 the roll about x.
//
// This header is included widely: it must stay free of heavy includes.

#include <cstdint>

class VArchive;

// A point or direction. w is 1 for everything the program stores; arithmetic works on
// x, y, z and gives w = 1.
class VisVector_cl {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr VisVector_cl() = default;
    constexpr VisVector_cl(float x_, float y_, float z_, float w_ = 1.0f) : x(x_), y(y_), z(z_), w(w_) {}

    void Set(float x_, float y_, float z_) { x = x_, y = y_, z = z_, w = 1.0f; }
    void SetZero() { x = y = z = 0.0f, w = 1.0f; }
    bool IsZero(float eps = 0.0f) const;

    // Components 0..3 (x, y, z, w).
    float& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    float operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }

    VisVector_cl operator+(const VisVector_cl& o) const { return {x + o.x, y + o.y, z + o.z}; }
    VisVector_cl operator-(const VisVector_cl& o) const { return {x - o.x, y - o.y, z - o.z}; }
    VisVector_cl operator-() const { return {-x, -y, -z}; }
    VisVector_cl operator*(float f) const { return {x * f, y * f, z * f}; }
    VisVector_cl operator/(float f) const { return {x / f, y / f, z / f}; }
    VisVector_cl& operator+=(const VisVector_cl& o) { return *this = *this + o; }
    VisVector_cl& operator-=(const VisVector_cl& o) { return *this = *this - o; }
    VisVector_cl& operator*=(float f) { return *this = *this * f; }
    VisVector_cl& operator/=(float f) { return *this = *this / f; }
    // Exact comparison of x, y, z.
    bool operator==(const VisVector_cl& o) const { return x == o.x && y == o.y && z == o.z; }
    bool IsEqual(const VisVector_cl& o, float eps) const;

    float Dot(const VisVector_cl& o) const { return x * o.x + y * o.y + z * o.z; }
    VisVector_cl Cross(const VisVector_cl& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    float GetLength() const;
    float GetLengthSquared() const { return Dot(*this); }
    float GetDistanceTo(const VisVector_cl& o) const { return (*this - o).GetLength(); }
    // Scales to length 1 and returns the old length; a zero vector stays zero.
    float Normalize();
    VisVector_cl GetNormalized() const {
        VisVector_cl v = *this;
        v.Normalize();
        return v;
    }
};

inline VisVector_cl operator*(float f, const VisVector_cl& v) {
    return v * f;
}

class VisMatrix3x3_cl {
public:
    // Row by row: m[row * 3 + column].
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    constexpr VisMatrix3x3_cl() = default;
    constexpr VisMatrix3x3_cl(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                              float m8)
        : m{m0, m1, m2, m3, m4, m5, m6, m7, m8} {}

    static VisMatrix3x3_cl Identity() { return {}; }
    void SetIdentity() { *this = VisMatrix3x3_cl(); }

    float& operator()(int row, int col) { return m[row * 3 + col]; }
    float operator()(int row, int col) const { return m[row * 3 + col]; }
    // Element k in storage order (the order saved forms use).
    float& operator[](int k) { return m[k]; }
    float operator[](int k) const { return m[k]; }

    VisVector_cl GetColumn(int c) const { return {m[c], m[3 + c], m[6 + c]}; }
    VisVector_cl GetRow(int r) const { return {m[r * 3], m[r * 3 + 1], m[r * 3 + 2]}; }
    void SetColumn(int c, const VisVector_cl& v) { m[c] = v.x, m[3 + c] = v.y, m[6 + c] = v.z; }
    void SetRow(int r, const VisVector_cl& v) { m[r * 3] = v.x, m[r * 3 + 1] = v.y, m[r * 3 + 2] = v.z; }
    void SetColumns(const VisVector_cl& c0, const VisVector_cl& c1, const VisVector_cl& c2) {
        SetColumn(0, c0), SetColumn(1, c1), SetColumn(2, c2);
    }

    VisMatrix3x3_cl GetTransposed() const;
    void Transpose() { *this = GetTransposed(); }
    float GetDeterminant() const;
    // Inverse; false (matrix unchanged) when singular.
    bool Invert();

    VisMatrix3x3_cl operator*(const VisMatrix3x3_cl& o) const;
    VisMatrix3x3_cl& operator*=(const VisMatrix3x3_cl& o) { return *this = *this * o; }
    // M * v on a column vector: turns a local direction into the world.
    VisVector_cl operator*(const VisVector_cl& v) const {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                m[6] * v.x + m[7] * v.y + m[8] * v.z};
    }
    // Mᵀ * v: a world direction in the matrix's local axes (dot products with the columns).
    VisVector_cl TransformTransposed(const VisVector_cl& v) const {
        return {m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
                m[2] * v.x + m[5] * v.y + m[8] * v.z};
    }
    bool operator==(const VisMatrix3x3_cl& o) const;
    bool IsEqual(const VisMatrix3x3_cl& o, float eps) const;
    bool IsIdentity(float eps = 1e-6f) const { return IsEqual(VisMatrix3x3_cl(), eps); }
};

// The engine's vector-times-matrix product turns the vector by the matrix: the same as M * v.
inline VisVector_cl operator*(const VisVector_cl& v, const VisMatrix3x3_cl& mat) {
    return mat * v;
}

// 4 x 4 matrix, stored row by row, acting on column vectors; translation in column 3.
class VisMatrix4x4_cl {
public:
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr VisMatrix4x4_cl() = default;
    VisMatrix4x4_cl(const VisMatrix3x3_cl& rot, const VisVector_cl& translation);

    void SetIdentity() { *this = VisMatrix4x4_cl(); }
    float& operator()(int row, int col) { return m[row * 4 + col]; }
    float operator()(int row, int col) const { return m[row * 4 + col]; }
    float& operator[](int k) { return m[k]; }
    float operator[](int k) const { return m[k]; }

    VisMatrix3x3_cl GetRotation() const;
    VisVector_cl GetTranslation() const { return {m[3], m[7], m[11]}; }
    void SetRotation(const VisMatrix3x3_cl& r);
    void SetTranslation(const VisVector_cl& t) { m[3] = t.x, m[7] = t.y, m[11] = t.z; }

    VisMatrix4x4_cl operator*(const VisMatrix4x4_cl& o) const;
    // The point (x, y, z, 1) through the matrix, without the perspective divide.
    VisVector_cl TransformPoint(const VisVector_cl& p) const;
    // All four components (uses p.w).
    VisVector_cl Transform4(const VisVector_cl& p) const;
    VisMatrix4x4_cl GetTransposed() const;
    // General inverse; false (matrix unchanged) when singular.
    bool Invert();
    bool IsEqual(const VisMatrix4x4_cl& o, float eps) const;
    // Saves or restores the sixteen floats in storage order through the engine archive.
    void SerializeX(VArchive& ar);
};

class VisQuaternion_cl {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr VisQuaternion_cl() = default;
    constexpr VisQuaternion_cl(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit VisQuaternion_cl(const VisMatrix3x3_cl& rot) { FromMatrix(rot); }

    // From a rotation matrix (trace method, largest diagonal when the trace is small); normalised.
    void FromMatrix(const VisMatrix3x3_cl& rot);
    VisMatrix3x3_cl ToMatrix() const;
    // Rotation by angleRad about a unit axis.
    static VisQuaternion_cl FromAxisAngle(const VisVector_cl& axis, float angleRad);
    void Normalize();
    float Dot(const VisQuaternion_cl& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    // Hamilton product: (a * b) turns by b first, then by a.
    VisQuaternion_cl operator*(const VisQuaternion_cl& o) const;
    VisVector_cl Rotate(const VisVector_cl& v) const { return ToMatrix() * v; }
    // Spherical interpolation along the shorter arc, t in 0..1.
    static VisQuaternion_cl Slerp(const VisQuaternion_cl& a, const VisQuaternion_cl& b, float t);
};

// Axis-aligned box. A new box is empty: min = +3.4028235e38, max = -3.4028235e38, so
// that the first point included becomes both corners.
class VisBoundingBox_cl {
public:
    static constexpr float kHuge = 3.4028235e38f;
    VisVector_cl m_vMin{kHuge, kHuge, kHuge};
    VisVector_cl m_vMax{-kHuge, -kHuge, -kHuge};

    constexpr VisBoundingBox_cl() = default;
    constexpr VisBoundingBox_cl(const VisVector_cl& mn, const VisVector_cl& mx) : m_vMin(mn), m_vMax(mx) {}

    void Set(const VisVector_cl& mn, const VisVector_cl& mx) { m_vMin = mn, m_vMax = mx; }
    void SetEmpty() { *this = VisBoundingBox_cl(); }
    // True when min <= max on every axis (an empty box is not valid).
    bool IsValid() const { return m_vMin.x <= m_vMax.x && m_vMin.y <= m_vMax.y && m_vMin.z <= m_vMax.z; }
    void Inflate(const VisVector_cl& p);
    void Inflate(const VisBoundingBox_cl& b);
    // Grows each side by d.
    void Expand(float d);
    void Translate(const VisVector_cl& d) { m_vMin += d, m_vMax += d; }
    VisVector_cl GetCenter() const { return (m_vMin + m_vMax) * 0.5f; }
    VisVector_cl GetSize() const { return m_vMax - m_vMin; }
    bool Contains(const VisVector_cl& p) const;
    bool Overlaps(const VisBoundingBox_cl& b) const;
    // The world box around this local box turned by rot and moved by pos.
    VisBoundingBox_cl Transformed(const VisMatrix3x3_cl& rot, const VisVector_cl& pos) const;
    // Corner i: bit 0 picks max.x, bit 1 max.y, bit 2 max.z.
    VisVector_cl GetCorner(int i) const;
    // Slab test of the segment start + t * (end - start), t in 0..1. Gives the entry t
    // (0 when the start lies inside) and the face normal there (zero when inside).
    bool IntersectSegment(const VisVector_cl& start, const VisVector_cl& end, float* tOut,
                          VisVector_cl* normalOut) const;
};

// Plane n . p = d, n of unit length; positive distances lie on the normal's side.
class VisPlane_cl {
public:
    VisVector_cl m_vNormal{0, 0, 1};
    float m_fDist = 0.0f;

    constexpr VisPlane_cl() = default;
    VisPlane_cl(const VisVector_cl& normal, const VisVector_cl& pointOnPlane);
    float GetDistance(const VisVector_cl& p) const { return m_vNormal.Dot(p) - m_fDist; }
};

// View frustum as inward-facing planes (near, far, left, right, top, bottom).
class VisFrustum_cl {
public:
    static constexpr int kMaxPlanes = 6;
    VisPlane_cl m_planes[kMaxPlanes];
    int m_iPlaneCount = 0;

    // Camera at pos with the rotation's column 0 as view direction (y left, z up),
    // horizontal and vertical field of view in degrees; far <= 0 leaves the far plane out.
    void Set(const VisVector_cl& pos, const VisMatrix3x3_cl& rot, float fovXDeg, float fovYDeg,
             float nearDist, float farDist);
    // True unless the sphere lies wholly outside one plane.
    bool Overlaps(const VisVector_cl& centre, float radius) const;
    // True unless the box lies wholly outside one plane.
    bool Overlaps(const VisBoundingBox_cl& box) const;
    bool Contains(const VisVector_cl& p) const { return Overlaps(p, 0.0f); }
};

// Engine colour: red, green, blue, alpha bytes (in that order in memory). The packed
// form used in files and variables is ARGB: a << 24 | r << 16 | g << 8 | b.
struct VColorRef {
    uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr VColorRef() = default;
    constexpr VColorRef(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr VColorRef FromARGB(uint32_t v) {
        return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24)};
    }
    constexpr uint32_t ToARGB() const { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b; }
    // Four bytes in memory order (r, g, b, a).
    static constexpr VColorRef FromBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
        return {b0, b1, b2, b3};
    }
    void SetRGBA(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) { r = r_, g = g_, b = b_, a = a_; }
    constexpr bool operator==(const VColorRef&) const = default;
    // Saves or restores r, g, b, a (one byte each) through the engine archive.
    void SerializeX(VArchive& ar);
};

namespace V_RGBA {
inline constexpr VColorRef WHITE{255, 255, 255, 255};
inline constexpr VColorRef BLACK{0, 0, 0, 255};
inline constexpr VColorRef RED{255, 0, 0, 255};
inline constexpr VColorRef GREEN{0, 255, 0, 255};
inline constexpr VColorRef BLUE{0, 0, 255, 255};
inline constexpr VColorRef YELLOW{255, 255, 0, 255};
} // namespace V_RGBA

class VisMath_cl {
public:
    static constexpr float kPi = 3.14159265358979323846f;
    static float DegToRad(float d) { return d * (kPi / 180.0f); }
    static float RadToDeg(float r) { return r * (180.0f / kPi); }

    // Euler angles (degrees) to rotation: R = Rz(c0) * Ry(c1) * Rx(c2).
    static VisMatrix3x3_cl EulerToMatrix(float c0, float c1, float c2);
    static VisMatrix3x3_cl EulerToMatrix(const VisVector_cl& e) { return EulerToMatrix(e.x, e.y, e.z); }
    static void EulerToMatrix(VisMatrix3x3_cl& out, const VisVector_cl& e) { out = EulerToMatrix(e); }
    // The exact inverse of EulerToMatrix: c0 and c2 in (-180, 180], c1 in [-90, 90]. In the
    // gimbal case (c1 = +-90) c2 is 0 and c0 carries the whole turn about z.
    static VisVector_cl MatrixToEuler(const VisMatrix3x3_cl& m);
    static void MatrixToEuler(const VisMatrix3x3_cl& m, VisVector_cl& out) { out = MatrixToEuler(m); }
    // The same in radians.
    static VisMatrix3x3_cl RadEulerToMatrix(float c0, float c1, float c2);
    static VisMatrix3x3_cl RadEulerToMatrix(const VisVector_cl& e) { return RadEulerToMatrix(e.x, e.y, e.z); }
    static VisVector_cl MatrixToRadEuler(const VisMatrix3x3_cl& m);

    // Rotation whose column 0 points from 'from' towards 'to', column 2 as close to 'up'
    // as possible and column 1 = up x forward (left). When 'to' lies straight along 'up'
    // another up axis is chosen; when from == to the result is the identity.
    static void MatrixLookAt(VisMatrix3x3_cl& out, const VisVector_cl& from, const VisVector_cl& to,
                             const VisVector_cl& up = VisVector_cl(0, 0, 1));
    static VisMatrix3x3_cl LookAt(const VisVector_cl& from, const VisVector_cl& to,
                                  const VisVector_cl& up = VisVector_cl(0, 0, 1)) {
        VisMatrix3x3_cl r;
        MatrixLookAt(r, from, to, up);
        return r;
    }

    // Angle between two directions in degrees, 0..180; 0 when either is zero.
    static float AngleBetweenVectors(const VisVector_cl& a, const VisVector_cl& b);
};

namespace Vision {
// The engine's math functions as an object (Vision::Math.EulerToMatrix(...)).
inline constexpr VisMath_cl Math{};
} // namespace Vision
