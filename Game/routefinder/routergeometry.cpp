/*
 * Measures points, segments and triangles in the ground plane, builds small convex hulls, puts
 * poses and points on the ground, and keeps the footprint polygon that uses some of these
 * functions. An outline holds its corners, optional offset limits and two derived values, the edge
 * vectors and the signed area, which are rebuilt whenever the corners change. Edge i runs from
 * corner i to corner i+1, the last one back to corner 0. A positive area means counter-clockwise
 * corners: Grow reads the direction from that sign, while GetOffsetVertex and IsConcave expect it
 * to be counter-clockwise.
 */
#include "Game/routefinder/routergeometry.h"

#include "Game/common/archive.h"
#include "Game/routefinder/routerobject.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "re_dodeziz/geometry.h"

#include <cassert>
#include <cmath>

namespace router {

namespace {

float Cross(float ax, float ay, float bx, float by) {
    return ax * by - ay * bx;
}

// A collinear point lies on the segment: within its x range, or its y range when the
// segment runs at constant x (ends included).
bool OnCollinearSegment(const VisVector_cl& p, const VisVector_cl& s0, const VisVector_cl& s1) {
    if (s0.x != s1.x) return p.x >= std::fmin(s0.x, s1.x) && p.x <= std::fmax(s0.x, s1.x);
    return p.y >= std::fmin(s0.y, s1.y) && p.y <= std::fmax(s0.y, s1.y);
}

} // namespace

int IntersectSegments(const VisVector_cl& a0, const VisVector_cl& a1, const VisVector_cl& b0,
                      const VisVector_cl& b1, VisVector_cl& onA, VisVector_cl& onB) {
    const VisVector_cl dA = a1 - a0;
    const VisVector_cl dB = b1 - b0;
    const VisVector_cl w = a0 - b0;
    // Setting a0 + u dA equal to b0 + t dB and crossing with dB gives u = r / m, with dA gives t =
    // o / m. For A (0, 0) to (10, 0) and B (5, -5) to (5, 5), m is 100 and o and r are 50, so the
    // crossing is (5, 0).
    const float m = Cross(dA.x, dA.y, dB.x, dB.y);
    const float o = Cross(dA.x, dA.y, w.x, w.y);
    const float r = Cross(dB.x, dB.y, w.x, w.y);
    if (std::fabs(m) >= 0.001f) {
        const float u = r / m;
        const float t = o / m;
        if (u < 0.001f || u > 0.999f || t < 0.001f || t > 0.999f) return 0;
        onA = a0 + dA * u;
        onB = b0 + dB * t;
        return 1;
    }
    // Parallel from here on, and both products must be exactly 0 for the lines to coincide. A
    // segment without length makes its own product 0, so the other one decides whether that point
    // is on the line.
    if (o != 0.0f || r != 0.0f) return 0;
    const bool aPoint = dA.x == 0.0f && dA.y == 0.0f;
    const bool bPoint = dB.x == 0.0f && dB.y == 0.0f;
    if (aPoint) {
        const bool on = bPoint ? (a0.x == b0.x && a0.y == b0.y) : OnCollinearSegment(a0, b0, b1);
        if (!on) return 0;
        onA = onB = a0;
        return 1;
    }
    if (bPoint) {
        if (!OnCollinearSegment(b0, a0, a1)) return 0;
        onA = onB = b0;
        return 1;
    }
    // The ends of A as fractions of B, taken on x unless B runs at constant x. With B from x 0 to
    // 10 and A from 4 to 16 they are 0.4 and 1.6; the second is held to 1, so the overlap is x 4
    // to 10.
    float s0, s1;
    if (dB.x != 0.0f) {
        s0 = (a0.x - b0.x) / dB.x;
        s1 = (a1.x - b0.x) / dB.x;
    } else {
        s0 = (a0.y - b0.y) / dB.y;
        s1 = (a1.y - b0.y) / dB.y;
    }
    if (s0 > s1) std::swap(s0, s1);
    if (s0 > 1.0f || s1 < 0.0f) return 0;
    if (s0 < 0.001f) s0 = 0.0f;
    if (s1 > 0.999f) s1 = 1.0f;
    // Both results come from B, height included, so in this case onA does not carry A's height.
    onA = b0 + dB * s0;
    // Equal fractions mean the segments only touch: A from x 10 to 20 on that B gives 1 and 2,
    // held to 1 and 1.
    if (s0 == s1) {
        onB = onA;
        return 1;
    }
    onB = b0 + dB * s1;
    return 2;
}

bool IsSegmentEndPoint(const VisVector_cl& s0, const VisVector_cl& s1, const VisVector_cl& point) {
    return point.GetDistanceTo(s0) < 0.01f || point.GetDistanceTo(s1) < 0.01f;
}

// Finds the nearest points of the two endless lines as fractions s of A and t of B, holds s and
// then t to 0..1, and measures between the two points. Numerators and denominators stay apart
// until the end, so the range checks need no division.
float SegmentDistance2D(const VisVector_cl& a0, const VisVector_cl& a1, const VisVector_cl& b0,
                        const VisVector_cl& b1) {
    // Double precision: for nearly parallel segments D is a difference of two products
    // of squared lengths, which floats round to well above the 0.01 that marks parallel.
    const double vx = double(a1.x) - a0.x, vy = double(a1.y) - a0.y;
    const double ux = double(b1.x) - b0.x, uy = double(b1.y) - b0.y;
    const double wx = double(a0.x) - b0.x, wy = double(a0.y) - b0.y;
    const double a = vx * vx + vy * vy;
    const double b = vx * ux + vy * uy;
    const double c = ux * ux + uy * uy;
    const double d = vx * wx + vy * wy;
    const double e = ux * wx + uy * wy;
    const double D = a * c - b * b;
    double sN, sD, tN, tD;
    if (D < 0.01 || b * e - c * d < 0.0) {
        sN = 0.0, sD = 1.0, tN = e, tD = c;
    } else if (b * e - c * d > D) {
        sN = sD = D;
        tN = e + b, tD = c;
    } else {
        sN = b * e - c * d, sD = D;
        tN = a * e - b * d, tD = D;
    }
    // Clamping t moves s to the nearest point of A to B's end.
    auto clampS = [&](double num) {
        if (num < 0.0) {
            sN = 0.0;
        } else if (num > a) {
            sN = sD;
        } else {
            sN = num, sD = a;
        }
    };
    // A (0, 0) to (10, 0) against B (20, 5) to (20, 15) starts with s = 1 and a negative t. t
    // becomes 0, s stays 1 because 200 exceeds a = 100, and the distance is 11.18.
    if (tN < 0.0) {
        tN = 0.0;
        clampS(-d);
    } else if (tN > tD) {
        tN = tD;
        clampS(b - d);
    }
    const double sc = sD != 0.0 ? sN / sD : 0.0;
    const double tc = tD != 0.0 ? tN / tD : 0.0;
    const double dx = wx + sc * vx - tc * ux;
    const double dy = wy + sc * vy - tc * uy;
    return float(std::sqrt(dx * dx + dy * dy));
}

VisVector_cl ClosestPointOnSegment(const VisVector_cl& p, const VisVector_cl& s0, const VisVector_cl& s1) {
    const float ex = s1.x - s0.x, ey = s1.y - s0.y;
    const float g = ex * (p.x - s0.x) + ey * (p.y - s0.y);
    // Comparing before dividing also covers s0 equal to s1: the product is 0 then, and s0 is
    // returned before len2 could divide.
    if (g <= 0.0f) return s0;
    const float len2 = ex * ex + ey * ey;
    if (g >= len2) return s1;
    const float f = g / len2;
    return VisVector_cl(s0.x + f * (s1.x - s0.x), s0.y + f * (s1.y - s0.y), s0.z + f * (s1.z - s0.z), 1.0f);
}

bool IsObtuseAt(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& c) {
    return (c - a).Dot(b - a) < 0.0f;
}

void PlaceOnFloor(VisVector_cl& point, float lift) {
    point.z += lift;
    if (EScene* scene = GetScene()) point.z = scene->GetGrid().GetFloorHeight(point);
}

void GrowTriangle(VisVector_cl& a, VisVector_cl& b, VisVector_cl& c, float amount) {
    // The directions are all taken before a corner moves, as each depends on the other two. The
    // sums are not normalized: in an equilateral triangle each is 1.73 long, so an amount of 10
    // moves a corner by 17.3.
    const VisVector_cl na = (a - b).GetNormalized() + (a - c).GetNormalized();
    const VisVector_cl nb = (b - a).GetNormalized() + (b - c).GetNormalized();
    const VisVector_cl nc = (c - a).GetNormalized() + (c - b).GetNormalized();
    a += na * amount;
    b += nb * amount;
    c += nc * amount;
}

void GetPlacedPose(Actor* object, const VisVector_cl& position, float heading, VisVector_cl& outPosition,
                   VisMatrix3x3_cl& outRotation) {
    outPosition = position;
    SetRotationMatrixZ(outRotation, heading);
    // Only vehicles have a placement rule for a pose they do not stand at yet (wheels on
    // the ground); persons and objects are placed as given.
    if (object && object->GetType() == kActorVehicle)
        static_cast<ERouterObject*>(object)->ApplyPlacement(outPosition, outRotation);
}

bool PolarAngleLess(const VisVector_cl& pivot, const VisVector_cl& a, const VisVector_cl& b) {
    return Cross(a.x - pivot.x, a.y - pivot.y, b.x - pivot.x, b.y - pivot.y) > 0.0f;
}

// Graham's scan: thin out near duplicates, sort the rest by angle around the topmost point, then
// drop corners that turn right. The input is read only in the first pass, before hull is written;
// hull needs room for up to eight points.
int ConvexHull2D(const VisVector_cl* points, int count, VisVector_cl* hull) {
    // Callers pass a box's eight corners at most; the work table has that many places.
    assert(count <= 8);
    static VisVector_cl work[8];
    if (count <= 0 || !points) return 0;
    if (count > 8) count = 8;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        bool later = false;
        // The last point of a cluster survives, so at least one remains. An upright box with sides
        // of 3 or more shrinks from eight corners to four.
        for (int j = i + 1; j < count && !later; ++j)
            later =
                std::fabs(points[j].x - points[i].x) < 3.0f && std::fabs(points[j].y - points[i].y) < 3.0f;
        if (!later) work[n++] = points[i];
    }
    if (n <= 2) {
        for (int i = 0; i < n; ++i) hull[i] = work[i];
        return n;
    }
    int top = 0;
    // The other points lie within a half turn below the topmost one, so a cross product can order
    // them. The square (0, 0), (10, 0), (10, 10), (0, 10) gets pivot (10, 10) and the order (0,
    // 10), (0, 0), (10, 0).
    for (int i = 1; i < n; ++i)
        if (work[i].y > work[top].y) top = i;
    std::swap(work[0], work[top]);
    const VisVector_cl pivot = work[0];
    // An insertion sort: the order is not a strict weak one for points level with the
    // pivot on both sides, which std::sort must not be given.
    for (int i = 2; i < n; ++i) {
        const VisVector_cl v = work[i];
        int j = i;
        while (j > 1 && PolarAngleLess(pivot, v, work[j - 1])) {
            work[j] = work[j - 1];
            --j;
        }
        work[j] = v;
    }
    int h = 0;
    hull[h++] = work[0];
    hull[h++] = work[1];
    for (int i = 2; i < n; ++i) {
        const VisVector_cl& next = work[i];
        while (h >= 2) {
            const VisVector_cl& p = hull[h - 2];
            const VisVector_cl& c = hull[h - 1];
            // Positive means a right turn at c, which then lies inside the hull. Removing it can
            // expose another such corner, hence the loop. A straight run gives 0 and keeps its
            // middle point.
            if (Cross(p.x - c.x, p.y - c.y, next.x - c.x, next.y - c.y) > 0.0f)
                --h;
            else
                break;
        }
        hull[h++] = next;
    }
    return h;
}

} // namespace router

void ERouterOutline::Clear() {
    mPoints.SetSize(0);
    mEdges.SetSize(0);
    mLimits.SetSize(0);
    mArea = 0.0f;
}

void ERouterOutline::SetPoints(const BLArray<VisVector_cl>& points) {
    SetPoints(points.GetData(), points.GetCount());
}

void ERouterOutline::SetPoints(const VisVector_cl* points, int count) {
    if (count < 0 || !points) count = 0;
    // A copy first: the source may be this outline's own points.
    BLArray<VisVector_cl> copy;
    copy.SetSize(count);
    for (int i = 0; i < count; ++i) copy[i] = points[i];
    mPoints = std::move(copy);
    mLimits.SetSize(count);
    for (int i = 0; i < count; ++i) mLimits[i] = 0.0f;
    Recompute();
}

void ERouterOutline::AddPoint(const VisVector_cl& point) {
    mPoints.Add(point);
    mLimits.Add(0.0f);
    const int n = mPoints.GetCount();
    // A lone corner gets no edge here, so DistanceTo answers 1e30 until a second one follows.
    if (n == 1) {
        mEdges.SetSize(0);
    } else {
        mEdges.SetSize(n);
        for (int i = 0; i < n; ++i) {
            VisVector_cl e = mPoints[(i + 1) % n] - mPoints[i];
            e.w = 1.0f;
            mEdges[i] = e;
        }
    }
    float area = 0.0f;
    if (n >= 3) {
        for (int i = 0; i < n; ++i) {
            const VisVector_cl& a = mPoints[i];
            const VisVector_cl& b = mPoints[(i + 1) % n];
            area += a.x * b.y - a.y * b.x;
        }
        area *= 0.5f;
    }
    mArea = area;
}

void ERouterOutline::SetLimit(int index, float limit) {
    if (index >= 0 && index < mLimits.GetCount()) mLimits[index] = limit;
}

// Must follow each replacement of mPoints. It leaves the limits alone, so they survive Grow.
void ERouterOutline::Recompute() {
    const int n = mPoints.GetCount();
    mEdges.SetSize(n);
    float area = 0.0f;
    for (int i = 0; i < n; ++i) {
        const VisVector_cl& a = mPoints[i];
        const VisVector_cl& b = mPoints[(i + 1) % n];
        VisVector_cl e = b - a;
        e.w = 1.0f;
        mEdges[i] = e;
        area += a.x * b.y - a.y * b.x;
    }
    mArea = n >= 3 ? 0.5f * area : 0.0f;
}

bool ERouterOutline::ContainsPoint(const VisVector_cl& p) const {
    const int n = mPoints.GetCount();
    if (n == 0) return false;
    int winding = 0;
    for (int i = 0; i < n; ++i) {
        const VisVector_cl& a = mPoints[i];
        const VisVector_cl& b = mPoints[(i + 1) % n];
        // An edge includes its lower end but not its upper one, so a corner between two rising
        // edges counts once and level edges do not count. Either corner direction works, since the
        // sum only has to differ from 0.
        if (a.y <= p.y && p.y < b.y) {
            if (Cross2D(a, b, p) > 0.0f) ++winding;
        } else if (b.y <= p.y && p.y < a.y) {
            if (Cross2D(a, b, p) < 0.0f) --winding;
        }
    }
    return winding != 0;
}

VisVector_cl ERouterOutline::ClosestOnEdge(int i, const VisVector_cl& p) const {
    const int n = mPoints.GetCount();
    return router::ClosestPointOnSegment(p, mPoints[i], mPoints[(i + 1) % n]);
}

float ERouterOutline::DistanceTo(const VisVector_cl& p, VisVector_cl* closest) const {
    // Containment ignores height: a point far above the interior is at distance 0, while outside
    // the outline a height difference adds to the distance.
    if (ContainsPoint(p)) {
        if (closest) *closest = p;
        return 0.0f;
    }
    float best = 1e30f;
    const int edges = mEdges.GetCount();
    for (int i = 0; i < edges && mPoints.GetCount() > 0; ++i) {
        const VisVector_cl c = ClosestOnEdge(i, p);
        const float d = c.GetDistanceTo(p);
        if (d < best) {
            best = d;
            if (closest) *closest = c;
        }
    }
    return best;
}

float ERouterOutline::DistanceTo2D(const VisVector_cl& p, VisVector_cl* closest) const {
    VisVector_cl level = p;
    level.z = mPoints.GetCount() > 0 ? mPoints[0].z : 0.0f;
    return DistanceTo(level, closest);
}

// Ties go to the lower index. An empty outline also answers 0, which callers must tell apart by
// the point count.
int ERouterOutline::NearestEdge(const VisVector_cl& p) const {
    int best = 0;
    float bestDistance = 0.0f;
    const int edges = mPoints.GetCount() > 0 ? mEdges.GetCount() : 0;
    for (int i = 0; i < edges; ++i) {
        const float d = ClosestOnEdge(i, p).GetDistanceTo(p);
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int ERouterOutline::NearestVertex(const VisVector_cl& p) const {
    int best = 0;
    float bestDistance = 0.0f;
    for (int i = 0; i < mPoints.GetCount(); ++i) {
        const float d = mPoints[i].GetDistanceTo(p);
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Crosses the endless lines, then projects the crossing on the edge and the segment to see whether
// both contain it. The first edge in corner order wins, not the nearest: the square (0, 0), (10,
// 0), (10, 10), (0, 10) and a segment from (5, 15) to (5, -5) give (5, 0), not (5, 10).
bool ERouterOutline::IntersectsSegment(float x1, float y1, float x2, float y2, float* x, float* y) const {
    const int n = mPoints.GetCount();
    if (n < 2) return false;
    // Crossings exactly at an end come out of the line formula a rounding step off.
    constexpr double kEnds = 1e-9;
    const double sx = double(x2) - x1, sy = double(y2) - y1;
    const double sLen2 = sx * sx + sy * sy;
    for (int i = 0; i < n; ++i) {
        const VisVector_cl& a = mPoints[i];
        const VisVector_cl& b = mPoints[(i + 1) % n];
        const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
        const double eLen2 = ex * ex + ey * ey;
        if (eLen2 <= 0.0 || sLen2 <= 0.0) continue;
        double cx = 0.0, cy = 0.0;
        if (IntersectLines2D(a.x, a.y, b.x, b.y, x1, y1, x2, y2, &cx, &cy) != 1) continue;
        const double te = ((cx - a.x) * ex + (cy - a.y) * ey) / eLen2;
        const double ts = ((cx - x1) * sx + (cy - y1) * sy) / sLen2;
        if (te < -kEnds || te > 1.0 + kEnds || ts < -kEnds || ts > 1.0 + kEnds) continue;
        if (x) *x = float(cx);
        if (y) *y = float(cy);
        return true;
    }
    return false;
}

// Shifts both adjacent edges to the right by d and returns where they cross, so a bent corner
// moves further than d. Corner (10, 0) between (0, 0) and (10, 10) with d = 2 gives q1 (10, -2),
// q2 (12, 10), t = -12 and the result (12, -2).
VisVector_cl ERouterOutline::GetOffsetVertex(int index, float d, bool useLimit) const {
    const int n = mPoints.GetCount();
    if (n == 0 || index < 0 || index >= n) return VisVector_cl();
    if (useLimit && index < mLimits.GetCount() && mLimits[index] > 0.0f && d > mLimits[index])
        d = mLimits[index];
    const VisVector_cl& p = mPoints[index];
    const VisVector_cl& next = mPoints[(index + 1) % n];
    const VisVector_cl d1 = (p - mPoints[(index + n - 1) % n]).GetNormalized();
    const VisVector_cl d2 = (next - p).GetNormalized();
    const VisVector_cl q1(p.x + d * d1.y, p.y - d * d1.x, p.z);
    const VisVector_cl q2(next.x + d * d2.y, next.y - d * d2.x, next.z - d * d2.z);
    const float cross = d1.x * d2.y - d1.y * d2.x;
    if (std::fabs(cross) > 0.001f) {
        const float t = ((q2.x - q1.x) * d1.y - (q2.y - q1.y) * d1.x) / cross;
        return VisVector_cl(q2.x + t * d2.x, q2.y + t * d2.y, q2.z + t * d2.z, 1.0f);
    }
    // Parallel edges: the corner itself moved out, not the next corner.
    return VisVector_cl(p.x + d * d2.y, p.y - d * d2.x, p.z, 1.0f);
}

void ERouterOutline::Grow(float d, bool useLimits) {
    const int n = mPoints.GetCount();
    if (n == 0) return;
    // Counter-clockwise corners have their outside on the right, clockwise ones on the left; s
    // flips the bisector to suit.
    const float s = mArea > 0.0f ? -1.0f : 1.0f;
    BLArray<VisVector_cl> moved;
    moved.SetSize(n);
    for (int i = 0; i < n; ++i) {
        const VisVector_cl& p = mPoints[i];
        VisVector_cl d1 = p - mPoints[(i + n - 1) % n];
        VisVector_cl d2 = mPoints[(i + 1) % n] - p;
        d1.z = d2.z = 0.0f;
        d1.Normalize();
        d2.Normalize();
        float h = d;
        if (useLimits && i < mLimits.GetCount() && mLimits[i] > 0.0f && mLimits[i] < d) h = mLimits[i];
        // Here the corner itself moves by h, unlike in GetOffsetVertex: corner (10, 0) of the same
        // square goes to (11.41, -1.41) for d = 2.
        VisVector_cl dir(-s * (d1.y + d2.y), s * (d1.x + d2.x), 0.0f);
        dir.Normalize();
        moved[i] = VisVector_cl(p.x + h * dir.x, p.y + h * dir.y, p.z, 1.0f);
    }
    mPoints = std::move(moved);
    Recompute();
}

bool ERouterOutline::IsRightTurnAt(int i) const {
    const int n = mPoints.GetCount();
    if (n == 0 || i < 0 || i >= n) return false;
    const VisVector_cl& a = mPoints[(i + n - 1) % n];
    const VisVector_cl& b = mPoints[i];
    const VisVector_cl& c = mPoints[(i + 1) % n];
    return (b.y - a.y) * (c.x - b.x) - (b.x - a.x) * (c.y - b.y) > 0.0f;
}

// A right turn is a dent only while the corners run counter-clockwise; a clockwise square answers
// true as well.
bool ERouterOutline::IsConcave() const {
    const int n = mPoints.GetCount();
    if (n <= 3) return false;
    for (int i = 0; i < n; ++i)
        if (IsRightTurnAt(i)) return true;
    return false;
}

bool ERouterOutline::SerializeTo(EArchive& archive) const {
    archive.Write(int32_t(mPoints.GetCount()));
    for (const VisVector_cl& p : mPoints) archive.Write(p);
    archive.Write(int32_t(mLimits.GetCount()));
    for (float limit : mLimits) archive.Write(limit);
    return true;
}

bool ERouterOutline::SerializeFrom(EArchive& archive) {
    int32_t n = 0;
    // The count is held against the bytes left before memory is reserved: 100 bytes allow at most
    // 8 points.
    if (archive.Read(n) != 4 || n < 0 || n > archive.GetRemainingBytes() / 12) return false;
    BLArray<VisVector_cl> points;
    points.SetSize(n);
    for (int i = 0; i < n; ++i) {
        VisVector_cl p;
        if (archive.Read(p) != 12) return false;
        p.w = 1.0f;
        points[i] = p;
    }
    int32_t m = 0;
    // This count need not equal the number of corners, so the offset functions check the index
    // against the limits too.
    if (archive.Read(m) != 4 || m < 0 || m > archive.GetRemainingBytes() / 4) return false;
    BLArray<float> limits;
    limits.SetSize(m);
    for (int i = 0; i < m; ++i)
        if (archive.Read(limits[i]) != 4) return false;
    // The members change only once both lists are complete, so a failed read leaves the former
    // outline in place.
    mPoints = std::move(points);
    mLimits = std::move(limits);
    Recompute();
    return true;
}
