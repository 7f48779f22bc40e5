/*
 * Geometry helpers without shared state: headings and rotations about z, line and segment
 * intersection, polygon triangulation, an arrow-head mesh and rays through screen points. Headings
 * are radians counter-clockwise from +x in the XY plane. The 2D tests rest on the sign of Orient,
 * which the segment intersection and the ear clipping both use. Functions returning bool or int
 * report cases without an answer, such as parallel lines, and callers must check that before using
 * the output.
 */
#include "re_dodeziz/geometry.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

float Length3(const VisVector_cl& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Brings an angle into [0, 2*pi). One step each way is enough because atan2 returns values from
// -pi to pi.
float WrapHeading(double a) {
    if (a < 0.0) a += kTwoPi;
    if (a >= kTwoPi) a -= kTwoPi;
    float f = float(a);
    // Rounding to float may land exactly on 2*pi.
    return f >= float(kTwoPi) ? 0.0f : f;
}

// An exact zero, meaning a point on the line, stays a case of its own.
int Sign(double v) {
    return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0);
}

// Positive when c lies to the left of the line from a to b, negative to the right, zero on it; the
// size is twice the triangle's area. (0,0), (1,0), (0,1) gives 1.
double Orient(double ax, double ay, double bx, double by, double cx, double cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

} // namespace

float HeadingFromVector(const VisVector_cl& v) {
    return WrapHeading(std::atan2(double(v.y), double(v.x)));
}

float HeadingFromMatrix(const VisMatrix3x3_cl& m) {
    float x = m(0, 0), y = m(1, 0);
    // When these two elements nearly vanish, the axis they describe is close to vertical and has
    // no usable heading, so 0 is returned.
    if (std::sqrt(x * x + y * y) < 0.0001f) return 0.0f;
    return WrapHeading(std::atan2(double(y), double(x)));
}

VisVector_cl VectorFromHeading(float radians) {
    return VisVector_cl(std::cos(radians), std::sin(radians), 0.0f, 1.0f);
}

// Counter-clockwise rotation with the same element order and sign as MatrixFromAxisAngle about +z.
void SetRotationMatrixZ(VisMatrix3x3_cl& out, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    out = VisMatrix3x3_cl(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

void SetRotationMatrixZDeg(VisMatrix3x3_cl& out, float degrees) {
    SetRotationMatrixZ(out, float(double(degrees) * (kTwoPi / 360.0)));
}

// The result lies in [-180, 180] with both ends kept, so 180 and -180 are not merged. 270 gives
// -90, and 730 goes through fmod to 10.
float NormalizeAngle180(float degrees) {
    // Infinity must leave here, as subtracting 360 from it would never end the loop below.
    if (!std::isfinite(degrees)) return degrees;
    // fmod first so that huge angles need no long loops, then the exact steps.
    if (degrees > 540.0f || degrees < -540.0f) degrees = std::fmod(degrees, 360.0f);
    while (degrees > 180.0f) degrees -= 360.0f;
    while (degrees < -180.0f) degrees += 360.0f;
    return degrees;
}

float Cross2D(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Distance in 3D to the endless line through a and b, not to the segment. With d of length 1, the
// cross product's length is the perpendicular distance. If a and b coincide, it is the distance to
// that point.
float DistancePointToLine(const VisVector_cl& p, const VisVector_cl& a, const VisVector_cl& b) {
    VisVector_cl d = b - a;
    VisVector_cl ap = p - a;
    float len = Length3(d);
    if (len < 1e-12f) return Length3(ap);
    d = d / len;
    return Length3(ap.Cross(d));
}

// Treats both inputs as endless lines in the form y = m*x + b. Returns 0 and leaves the outputs
// alone when the slopes are equal, which includes identical lines. For (0,0)-(1,1) and (0,2)-(2,0)
// the slopes are 1 and -1, the offsets 0 and 2, and the result is (1,1).
int IntersectLines2D(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                     double* x, double* y) {
    // A vertical line gets a very steep slope in place of a division by zero; two vertical lines
    // thus compare as parallel.
    double m1 = x2 == x1 ? 1e10 : (y2 - y1) / (x2 - x1);
    double m2 = x4 == x3 ? 1e10 : (y4 - y3) / (x4 - x3);
    if (m1 == m2) return 0;
    double b1 = y1 - m1 * x1;
    double b2 = y3 - m2 * x3;
    double ix = (b2 - b1) / (m1 - m2);
    if (x) *x = ix;
    if (y) *y = m1 * ix + b1;
    return 1;
}

bool IntersectSegments2D(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                         double y4, double* t, double* x, double* y) {
    double d1 = Orient(x1, y1, x2, y2, x3, y3);
    double d2 = Orient(x1, y1, x2, y2, x4, y4);
    // The ends of one segment must lie strictly on opposite sides of the other. A product of zero
    // means touching or collinear and does not count as crossing.
    if (Sign(d1) * Sign(d2) >= 0) return false;
    double d3 = Orient(x3, y3, x4, y4, x1, y1);
    double d4 = Orient(x3, y3, x4, y4, x2, y2);
    if (Sign(d3) * Sign(d4) >= 0) return false;
    // d3 and d4 have opposite signs here, so the divisor is not zero. s is the fraction along the
    // first segment: for (0,0)-(4,0) and (1,-1)-(1,1), d3 = 2 and d4 = -6 give s = 0.25 and x = 1.
    double s = d3 / (d3 - d4);
    if (t) *t = s;
    if (x) *x = x1 + s * (x2 - x1);
    if (y) *y = y1 + s * (y2 - y1);
    return true;
}

void ClosestPointOnSegment(VisVector_cl& out, const VisVector_cl& start, const VisVector_cl& end,
                           const VisVector_cl& point) {
    VisVector_cl d = end - start;
    float len2 = d.Dot(d);
    // Start and end coincide, and the division below would be by zero.
    if (len2 <= 0.0f) {
        out = VisVector_cl(start.x, start.y, start.z);
        return;
    }
    // Projects the point onto the line as a fraction of the segment; values outside 0 to 1 are
    // clamped to the nearer end.
    float s = (point - start).Dot(d) / len2;
    if (s <= 0.0f)
        out = VisVector_cl(start.x, start.y, start.z);
    else if (s >= 1.0f)
        out = VisVector_cl(end.x, end.y, end.z);
    else
        out = start + d * s;
}

// The point comes first here but last in the overload above; since all are vectors, a mixed-up
// order still compiles.
VisVector_cl ClosestPointOnSegment(const VisVector_cl& point, const VisVector_cl& start,
                                   const VisVector_cl& end) {
    VisVector_cl r;
    ClosestPointOnSegment(r, start, end, point);
    return r;
}

namespace {

// Twice the signed area in XY: positive for counter-clockwise order.
double SignedArea2(const VisVector_cl* p, int n) {
    double a = 0.0;
    // j trails i by one and starts at the last point, so the closing edge is included.
    for (int i = 0, j = n - 1; i < n; j = i++) a += double(p[j].x) * p[i].y - double(p[i].x) * p[j].y;
    return a;
}

// Needs a counter-clockwise triangle. Points on an edge count as inside, so a vertex touching a
// candidate ear's edge blocks that ear.
bool InsideTriangle(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& c,
                    const VisVector_cl& p) {
    double c1 = Orient(a.x, a.y, b.x, b.y, p.x, p.y);
    double c2 = Orient(b.x, b.y, c.x, c.y, p.x, p.y);
    double c3 = Orient(c.x, c.y, a.x, a.y, p.x, p.y);
    return c1 >= 0.0 && c2 >= 0.0 && c3 >= 0.0;
}

// (u, v, w) is an ear of the counter-clockwise polygon V[0..n): convex at v and
// holding no other remaining point.
bool IsEar(const VisVector_cl* p, const std::vector<int>& V, int n, int u, int v, int w) {
    const VisVector_cl& a = p[V[size_t(u)]];
    const VisVector_cl& b = p[V[size_t(v)]];
    const VisVector_cl& c = p[V[size_t(w)]];
    // Rejects reflex corners as well as flat ones, whose triangle would have no area.
    if (Orient(a.x, a.y, b.x, b.y, c.x, c.y) <= 1e-10) return false;
    for (int k = 0; k < n; ++k) {
        if (k == u || k == v || k == w) continue;
        const VisVector_cl& q = p[V[size_t(k)]];
        // A repeated corner point is not inside.
        if ((q.x == a.x && q.y == a.y) || (q.x == b.x && q.y == b.y) || (q.x == c.x && q.y == c.y)) continue;
        if (InsideTriangle(a, b, c, q)) return false;
    }
    return true;
}

} // namespace

// Clips ears until two points remain, appending three points per triangle: a square yields two
// triangles, six points. The output is not cleared first, and on failure the triangles found so
// far stay in it. Only x and y decide the shape; z is carried along.
bool TriangulatePolygon(const VisVector_cl* points, int count, BLArray<VisVector_cl>& out) {
    if (!points || count < 3) return false;
    std::vector<int> V(static_cast<std::size_t>(count));
    bool ccw = SignedArea2(points, count) > 0.0;
    // The indices are put in counter-clockwise order whichever way the input runs, so the
    // triangles come out counter-clockwise too.
    for (int i = 0; i < count; ++i) V[size_t(i)] = ccw ? i : count - 1 - i;
    int n = count;
    // Allows two rounds over the remaining corners without finding an ear; self-crossing or
    // degenerate outlines end here instead of looping forever. The count restarts after each
    // clipped ear.
    int guard = 2 * n;
    for (int v = n - 1; n > 2;) {
        if (guard-- <= 0) return false;
        int u = v;
        if (u >= n) u = 0;
        v = u + 1;
        if (v >= n) v = 0;
        int w = v + 1;
        if (w >= n) w = 0;
        if (IsEar(points, V, n, u, v, w)) {
            out.Add(points[V[size_t(u)]]);
            out.Add(points[V[size_t(v)]]);
            out.Add(points[V[size_t(w)]]);
            V.erase(V.begin() + v);
            --n;
            guard = 2 * n;
        }
    }
    return true;
}

bool TriangulatePolygon(const BLArray<VisVector_cl>& points, BLArray<VisVector_cl>& out) {
    return TriangulatePolygon(points.GetData(), points.GetCount(), out);
}

// Returns the length before scaling. Below 0.000001 the vector is left unchanged, and the returned
// length lets the caller notice that.
float NormalizeVector(float& x, float& y, float& z) {
    float len = std::sqrt(x * x + y * y + z * z);
    if (len < 0.000001f) return len;
    x /= len;
    y /= len;
    z /= len;
    return len;
}

// Computes a x b, with the output between the operands. The result is complete before it is
// assigned, so out may be a or b.
void CrossProduct(const VisVector_cl& a, VisVector_cl& out, const VisVector_cl& b) {
    out = VisVector_cl(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The axis may have any length from 0.000001 up; a shorter one is not normalized and gives no
// proper rotation. A quarter turn about +z takes x to y.
VisMatrix3x3_cl MatrixFromAxisAngle(const VisVector_cl& axis, float radians) {
    float x = axis.x, y = axis.y, z = axis.z;
    NormalizeVector(x, y, z);
    float c = std::cos(radians), s = std::sin(radians), t = 1.0f - c;
    return VisMatrix3x3_cl(t * x * x + c, t * x * y - s * z, t * x * z + s * y, //
                           t * x * y + s * z, t * y * y + c, t * y * z - s * x, //
                           t * x * z - s * y, t * y * z + s * x, t * z * z + c);
}

void BuildArrowCone(const VisVector_cl& dir, float length, int segments, BLArray<VisVector_cl>& out) {
    if (segments < 1) {
        out.SetSize(0);
        return;
    }
    // Each segment has one base triangle and one side triangle, stored without shared points: 8
    // segments give 48 points.
    out.SetSize(6 * segments, true);
    float radius = 0.2f * length;
    const VisVector_cl centre(0.0f, 0.0f, 0.0f);
    const VisVector_cl tip(0.0f, 0.0f, length);
    for (int i = 0; i < segments; ++i) {
        double a0 = kTwoPi * i / segments, a1 = kTwoPi * (i + 1) / segments;
        VisVector_cl p0(radius * float(std::cos(a0)), radius * float(std::sin(a0)), 0.0f);
        VisVector_cl p1(radius * float(std::cos(a1)), radius * float(std::sin(a1)), 0.0f);
        VisVector_cl* t = &out[6 * i];
        // The base faces away from the tip.
        t[0] = centre;
        t[1] = length > 0.0f ? p1 : p0;
        t[2] = length > 0.0f ? p0 : p1;
        t[3] = p0;
        t[4] = p1;
        t[5] = tip;
    }
    float x = dir.x, y = dir.y, z = dir.z;
    // Without a usable direction the cone stays pointing along z.
    if (NormalizeVector(x, y, z) < 0.000001f) return;
    // Rotate local z onto the direction: about z x dir by the angle between them.
    VisVector_cl axis(-y, x, 0.0f);
    // For a unit direction this length is the sine of the angle to z, and z is its cosine, so
    // atan2 below gives the angle directly. For direction (1,0,0) the axis is (0,1,0) and the
    // angle a quarter turn.
    float axisLen = std::sqrt(axis.x * axis.x + axis.y * axis.y);
    VisMatrix3x3_cl rot;
    if (axisLen < 0.000001f) {
        if (z > 0.0f) return;                               // already along z
        // The axis vanishes here, so it must be chosen by hand. A half turn keeps the winding,
        // which mirroring z would reverse.
        rot = VisMatrix3x3_cl(1, 0, 0, 0, -1, 0, 0, 0, -1); // straight down: half a turn about x
    } else {
        rot = MatrixFromAxisAngle(axis, std::atan2(axisLen, z));
    }
    for (auto& p : out) p = rot * p;
}

// The plane is a*x + b*y + c*z + d = 0, and the line runs both ways from origin. Neither normal
// nor direction needs unit length, as k is a ratio. Plane (0,0,1,-5), origin 0 and direction
// (0,0,2) give k = -2.5 and z = 5.
bool IntersectPlaneLine(const double plane[4], const VisVector_cl& origin, const VisVector_cl& dir,
                        VisVector_cl& out) {
    double o = plane[0] * origin.x + plane[1] * origin.y + plane[2] * origin.z + plane[3];
    double e = plane[0] * dir.x + plane[1] * dir.y + plane[2] * dir.z;
    if (e == 0.0) return false;
    double k = o / e;
    out = VisVector_cl(float(origin.x - dir.x * k), float(origin.y - dir.y * k), float(origin.z - dir.z * k));
    return true;
}

VisVector_cl ScreenPointToFarPoint(float w, float h, float x, float y, float focalWidth,
                                   const VisMatrix3x3_cl& rotation, const VisVector_cl& eye) {
    // Local x points forward, y left and z up, while screen x grows to the right and y downwards,
    // hence the subtractions. The forward part scales with w, so the horizontal angle of view does
    // not depend on the screen width.
    VisVector_cl local(w / 320.0f * focalWidth, w / 2.0f - x, h / 2.0f - y);
    VisVector_cl d = rotation * local;
    NormalizeVector(d.x, d.y, d.z);
    return eye + d * 32000.0f;
}

bool ScreenPointToHeightPlane(float w, float h, float x, float y, float focalWidth,
                              const VisMatrix3x3_cl& rotation, const VisVector_cl& eye, float z,
                              VisVector_cl& out) {
    VisVector_cl d = ScreenPointToFarPoint(w, h, x, y, focalWidth, rotation, eye) - eye;
    NormalizeVector(d.x, d.y, d.z);
    // A nearly level ray meets the plane extremely far away or not at all.
    if (std::fabs(d.z) < 0.0001f) return false;
    // Stretches the ray until its height is z: from eye height 100 with d.z = -0.5, height 0 is
    // reached after 200 units. A negative factor yields a point behind the eye.
    out = eye + d * ((z - eye.z) / d.z);
    return true;
}
