/*
 * Checks 2D and 3D geometry helpers against inputs small enough to work out by hand, from headings
 * and rotation matrices to intersections, triangulation, an arrow mesh and rays through screen
 * points. The tests share no state, so they can run in any order. Computed floats are compared
 * with a tolerance. Exact equality is kept mainly for constants, for degenerate input and for
 * outputs that a failing call must leave as they were.
 */
#include "re_dodeziz/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

// Headings are radians counted from +x towards +y. A case goes from vector to heading, from
// heading through a Z matrix back to heading, and from heading to a vector. The z of 5 must have
// no influence.
TEST(Geometry, HeadingsFromVectorsAndMatrices) {
    struct Case {
        float x, y, heading;
    };
    // (1, -1) has the angle -pi/4, which must come back as 2*pi - pi/4 = 1.75*pi.
    const Case cases[] = {
        {1, 0, 0}, {0, 1, kPi / 2}, {-1, 0, kPi}, {0, -1, 1.5f * kPi}, {1, -1, 1.75f * kPi}};
    for (const auto& c : cases) {
        EXPECT_NEAR(HeadingFromVector(VisVector_cl(c.x, c.y, 5)), c.heading, 1e-5f) << c.x << "," << c.y;
        VisMatrix3x3_cl m;
        SetRotationMatrixZ(m, c.heading);
        EXPECT_NEAR(HeadingFromMatrix(m), c.heading, 1e-5f);
        VisVector_cl v = VectorFromHeading(c.heading);
        // The returned vector has unit length, so the input is divided by its own length first:
        // (1, -1) becomes (0.7071, -0.7071).
        EXPECT_NEAR(v.x, c.x / std::hypot(c.x, c.y), 1e-5f);
        EXPECT_NEAR(v.y, c.y / std::hypot(c.x, c.y), 1e-5f);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.w, 1.0f);
    }
    // A matrix facing straight up has no heading.
    VisMatrix3x3_cl up(0.00001f, 0, -1, 0.00001f, 1, 0, 1, 0, 0);
    // The forward axis is (0.00001, 0.00001, 1). Its tiny x and y alone would give pi/4, so the 0
    // shows that a nearly vertical axis is caught before the angle is taken.
    EXPECT_EQ(HeadingFromMatrix(up), 0.0f);
    // Every heading stays below 2*pi even for a vector just below the x axis.
    float h = HeadingFromVector(VisVector_cl(1.0f, -1e-9f, 0.0f));
    EXPECT_GE(h, 0.0f);
    // In float, 2*pi - 1e-9 rounds to 2*pi itself, so just adding 2*pi to a negative angle would
    // break this strict bound.
    EXPECT_LT(h, 2.0f * kPi);
}

TEST(Geometry, RotationAboutZLayout) {
    VisMatrix3x3_cl m;
    SetRotationMatrixZDeg(m, 90.0f);
    // Elements are indexed row by row: m[1] is -sin and m[3] is +sin. The first column (0, 1, 0)
    // is where the x axis ends up.
    const float expected[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(m[k], expected[k], 1e-6f) << k;
    VisVector_cl v = m * VisVector_cl(1, 0, 0);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f); // x axis turns onto y
}

TEST(Geometry, NormalizeAngle180) {
    // Whole turns are taken off until the angle lies in -180..180: 3610 - 10 * 360 = 10. Both ends
    // are kept as given, so 180 and -180 are not folded into one another.
    const float cases[][2] = {{0, 0},    {190, -170}, {-190, 170},  {540, 180},
                              {-720, 0}, {180, 180},  {-180, -180}, {3610, 10}};
    for (const auto& c : cases) EXPECT_NEAR(NormalizeAngle180(c[0]), c[1], 1e-3f) << c[0];
}

TEST(Geometry, CrossAndDistance) {
    VisVector_cl a(0, 0, 0), b(10, 0, 0);
    // Only the sign counts here: positive for a point left of the direction a to b, negative to
    // the right, and zero on the line even beyond b.
    EXPECT_GT(Cross2D(a, b, VisVector_cl(5, 1, 0)), 0.0f);
    EXPECT_LT(Cross2D(a, b, VisVector_cl(5, -1, 0)), 0.0f);
    EXPECT_EQ(Cross2D(a, b, VisVector_cl(20, 0, 0)), 0.0f);
    // The offset across the line is (3, 4), hence 5. Measured to the end point b it would be about
    // 40.3.
    EXPECT_NEAR(DistancePointToLine(VisVector_cl(50, 3, 4), a, b), 5.0f,
                1e-5f); // beyond the end: infinite line
    // With both line points equal there is no direction, and the distance to that point is
    // returned: 3, 4 gives 5.
    EXPECT_NEAR(DistancePointToLine(VisVector_cl(3, 4, 0), a, a), 5.0f, 1e-5f);
    VisVector_cl out;
    // The result goes into the middle argument, between the two factors.
    CrossProduct(VisVector_cl(1, 0, 0), out, VisVector_cl(0, 1, 0));
    EXPECT_EQ(out, VisVector_cl(0, 0, 1));
    float x = 3, y = 0, z = 4;
    // The components are scaled in place and the former length is returned: (3, 0, 4) gives 5 and
    // leaves x at 3 / 5 = 0.6.
    EXPECT_FLOAT_EQ(NormalizeVector(x, y, z), 5.0f);
    EXPECT_FLOAT_EQ(x, 0.6f);
    float tx = 1e-7f, ty = 0, tz = 0;
    NormalizeVector(tx, ty, tz);
    EXPECT_EQ(tx, 1e-7f); // too short: unchanged
}

TEST(Geometry, IntersectSegmentsOnlyForProperCrossings) {
    struct Case {
        // Holds x and y of points 1 to 4 in turn; the first segment is 1-2, the second 3-4.
        double p[8];
        bool hit;
        double t, x, y;
        const char* what;
    };
    // The off-centre case fixes which segment t belongs to: the crossing at x = 2 is 0.2 of the
    // way along 1-2 but 0.25 along 3-4. In the last case the lines meet at (2, 2), while 3-4
    // already ends at (3, 1).
    const Case cases[] = {
        {{0, 0, 10, 10, 0, 10, 10, 0}, true, 0.5, 5, 5, "X crossing"},
        {{0, 0, 10, 0, 2, -1, 2, 3}, true, 0.2, 2, 0, "crossing off centre"},
        {{0, 0, 10, 0, 5, 0, 5, 5}, false, 0, 0, 0, "end point of 3-4 on segment 1-2"},
        {{0, 0, 10, 0, 10, 0, 10, 5}, false, 0, 0, 0, "touching at shared end point"},
        {{0, 0, 10, 0, 5, -5, 5, 0}, false, 0, 0, 0, "T touching from below"},
        {{0, 0, 10, 0, 5, 0, 15, 0}, false, 0, 0, 0, "collinear overlap"},
        {{0, 0, 10, 0, 0, 0, 10, 0}, false, 0, 0, 0, "identical segments"},
        {{0, 0, 10, 0, 0, 1, 10, 1}, false, 0, 0, 0, "parallel"},
        {{0, 0, 10, 0, 11, -1, 11, 1}, false, 0, 0, 0, "line crossing beyond the end"},
        {{0, 0, 4, 4, 4, 0, 3, 1}, false, 0, 0, 0, "second segment stops short"},
    };
    for (const auto& c : cases) {
        // -1 is no possible fraction along a segment, so it reveals a write to t on a miss.
        double t = -1, x = -1, y = -1;
        bool hit =
            IntersectSegments2D(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7], &t, &x, &y);
        EXPECT_EQ(hit, c.hit) << c.what;
        if (c.hit) {
            EXPECT_NEAR(t, c.t, 1e-12) << c.what;
            EXPECT_NEAR(x, c.x, 1e-12) << c.what;
            EXPECT_NEAR(y, c.y, 1e-12) << c.what;
        } else {
            EXPECT_EQ(t, -1) << c.what; // outputs untouched
        }
    }
}

TEST(Geometry, IntersectLinesInSlopeInterceptForm) {
    double x = 99, y = 99;
    EXPECT_EQ(IntersectLines2D(0, 0, 1, 1, 0, 2, 2, 0, &x, &y), 1);
    EXPECT_NEAR(x, 1.0, 1e-12);
    EXPECT_NEAR(y, 1.0, 1e-12);
    x = y = 99;
    EXPECT_EQ(IntersectLines2D(0, 0, 1, 1, 0, 1, 1, 2, &x, &y), 0); // parallel
    EXPECT_EQ(x, 99);
    EXPECT_EQ(IntersectLines2D(3, 0, 3, 1, 3, 5, 3, 7, &x, &y), 0); // both vertical
    // A vertical line has no finite slope, so mixing one with a horizontal line is a case of its
    // own and gets wider tolerances than the 1e-12 above.
    EXPECT_EQ(IntersectLines2D(3, 0, 3, 10, 0, 2, 10, 2, &x, &y), 1);
    EXPECT_NEAR(x, 3.0, 1e-6);
    EXPECT_NEAR(y, 2.0, 1e-3);
}

TEST(Geometry, ClosestPointOnSegmentIsClamped) {
    VisVector_cl s(0, 0, 0), e(10, 0, 0);
    struct Case {
        VisVector_cl p, expected;
    };
    // The projections fall at 0.5, -0.3 and 1.5 of the segment; the last two are clamped to 0 and
    // 1, which gives the end points.
    const Case cases[] = {{{5, 5, 0}, {5, 0, 0}}, {{-3, 1, 0}, {0, 0, 0}}, {{15, -2, 1}, {10, 0, 0}}};
    for (const auto& c : cases) {
        VisVector_cl out;
        ClosestPointOnSegment(out, s, e, c.p);
        EXPECT_TRUE(out.IsEqual(c.expected, 1e-6f));
        // This form returns the point and takes p first, whereas the other takes it last.
        EXPECT_TRUE(ClosestPointOnSegment(c.p, s, e).IsEqual(c.expected, 1e-6f));
    }
    // A segment without length must give its start point exactly, with no division by the zero
    // length.
    EXPECT_TRUE(ClosestPointOnSegment(VisVector_cl(1, 1, 1), s, s).IsEqual(s, 0.0f));
}

// Signed area in the xy plane, positive for counter-clockwise corners; z is ignored.
double TriangleArea(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& c) {
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

TEST(Geometry, TriangulatesAConcavePolygonGivenClockwise) {
    // An L shape (area 3), listed clockwise, with heights kept per point.
    const VisVector_cl cw[] = {{0, 0, 1}, {0, 2, 2}, {1, 2, 3}, {1, 1, 4}, {2, 1, 5}, {2, 0, 6}};
    BLArray<VisVector_cl> out;
    out.Add(VisVector_cl(9, 9, 9)); // existing content stays: triangles are appended
    ASSERT_TRUE(TriangulatePolygon(cw, 6, out));
    // Six corners make 6 - 2 = 4 triangles of three points, after the one point already there.
    ASSERT_EQ(out.GetCount(), 1 + 3 * 4);
    double area = 0;
    // Starts at 1 to step over the point that was there before.
    for (int i = 1; i < out.GetCount(); i += 3) {
        double a = TriangleArea(out[i], out[i + 1], out[i + 2]);
        EXPECT_GT(a, 0.0) << "triangle " << i / 3 << " not counter-clockwise";
        area += a;
        // No triangle covers the notch of the L.
        VisVector_cl centre = (out[i] + out[i + 1] + out[i + 2]) / 3.0f;
        EXPECT_FALSE(centre.x > 1.0f && centre.y > 1.0f) << "triangle " << i / 3 << " fills the notch";
        for (int k = 0; k < 3; ++k) {
            const VisVector_cl& p = out[i + k];
            bool known = false;
            // The six heights differ, so a corner that took its height from another point is not
            // found.
            for (const auto& q : cw) known |= q == p && q.z == p.z;
            EXPECT_TRUE(known);
        }
    }
    // The 2 x 2 square less the 1 x 1 notch. Overlaps would raise the sum and gaps would lower it.
    EXPECT_NEAR(area, 3.0, 1e-9);
}

TEST(Geometry, TriangulationFailures) {
    BLArray<VisVector_cl> out;
    const VisVector_cl two[] = {{0, 0, 0}, {1, 0, 0}};
    EXPECT_FALSE(TriangulatePolygon(two, 2, out));
    const VisVector_cl line[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    EXPECT_FALSE(TriangulatePolygon(line, 4, out)); // no ear anywhere
    const VisVector_cl tri[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_TRUE(TriangulatePolygon(tri, 3, out));
    // Three points, not more: the two failed calls before added nothing to the same array.
    EXPECT_EQ(out.GetCount(), 3);
}

TEST(Geometry, ArrowConePointsAlongTheDirection) {
    BLArray<VisVector_cl> pts;
    BuildArrowCone(VisVector_cl(0, 0, 1), 10.0f, 8, pts);
    // Eight sides with six points each: a base triangle at 0 to 2, then a side triangle at 3 to 5.
    ASSERT_EQ(pts.GetCount(), 48);
    EXPECT_TRUE(pts[5].IsEqual(VisVector_cl(0, 0, 10), 1e-5f)); // tip of the first side triangle
    EXPECT_NEAR(std::hypot(pts[3].x, pts[3].y), 2.0f, 1e-5f);   // base radius 0.2 * length
    // Base triangles face away from the tip, side triangles outwards.
    VisVector_cl n;
    CrossProduct(pts[1] - pts[0], n, pts[2] - pts[0]);
    EXPECT_LT(n.z, 0.0f);
    BLArray<VisVector_cl> flipped;
    BuildArrowCone(VisVector_cl(0, 0, 1), -10.0f, 8, flipped);
    CrossProduct(flipped[1] - flipped[0], n, flipped[2] - flipped[0]);
    EXPECT_GT(n.z, 0.0f); // flipped for a length not above 0

    struct Dir {
        VisVector_cl d;
    };
    // The direction's own length must not matter: (0, -3, 0) puts the tip at (0, -10, 0). (0, 0,
    // -2) is opposite to z, where a cross product with the z axis vanishes.
    for (const Dir& c : {Dir{{1, 0, 0}}, Dir{{0, -3, 0}}, Dir{{1, 1, 1}}, Dir{{0, 0, -2}}}) {
        // pts is reused, so the builder has to replace the old content; appended points would
        // leave the former tip at index 5.
        BuildArrowCone(c.d, 10.0f, 6, pts);
        VisVector_cl unit = c.d.GetNormalized();
        EXPECT_TRUE(pts[5].IsEqual(unit * 10.0f, 1e-4f)) << c.d.x << "," << c.d.y << "," << c.d.z;
        EXPECT_TRUE(pts[0].IsEqual(VisVector_cl(0, 0, 0), 1e-5f));
        for (int k : {1, 2, 3, 4})
            EXPECT_NEAR((pts[k]).Dot(unit), 0.0f, 1e-4f); // base ring square to the axis
    }
}

TEST(Geometry, AxisAngleMatrixRotatesAboutTheAxis) {
    // The axis need not have unit length: (0, 0, 5) turns like (0, 0, 1).
    VisMatrix3x3_cl m = MatrixFromAxisAngle(VisVector_cl(0, 0, 5), kPi / 2);
    EXPECT_TRUE((m * VisVector_cl(1, 0, 0)).IsEqual(VisVector_cl(0, 1, 0), 1e-6f));
    // A third of a turn about (1, 1, 1) carries x to y, y to z and z to x, and leaves the axis
    // itself in place.
    VisMatrix3x3_cl r = MatrixFromAxisAngle(VisVector_cl(1, 1, 1), 2 * kPi / 3);
    EXPECT_TRUE((r * VisVector_cl(1, 0, 0)).IsEqual(VisVector_cl(0, 1, 0), 1e-5f));
    EXPECT_TRUE((r * VisVector_cl(1, 1, 1)).IsEqual(VisVector_cl(1, 1, 1), 1e-5f));
}

TEST(Geometry, PlaneLineAndScreenRays) {
    // Four numbers a, b, c, d stand for a*x + b*y + c*z + d = 0.
    const double ground[4] = {0, 0, 1, -10}; // z = 10
    VisVector_cl hit;
    // The third argument is a direction, not a second point: from z = 30 at -2 per step, z = 10 is
    // reached after 10 steps, at y = 2 + 10.
    ASSERT_TRUE(IntersectPlaneLine(ground, VisVector_cl(1, 2, 30), VisVector_cl(0, 1, -2), hit));
    EXPECT_TRUE(hit.IsEqual(VisVector_cl(1, 12, 10), 1e-5f));
    VisVector_cl untouched(7, 7, 7);
    // A line parallel to the plane has no hit, and the output keeps its value.
    EXPECT_FALSE(IntersectPlaneLine(ground, VisVector_cl(0, 0, 0), VisVector_cl(1, 0, 0), untouched));
    EXPECT_EQ(untouched, VisVector_cl(7, 7, 7));

    // Camera at height 1000 looking along +x (identity rotation), view 640 x 480.
    VisVector_cl eye(0, 0, 1000);
    VisMatrix3x3_cl rot;
    VisVector_cl far = ScreenPointToFarPoint(640, 480, 320, 240, 1.0f, rot, eye);
    EXPECT_TRUE(far.IsEqual(VisVector_cl(32000, 0, 1000), 1e-2f)); // centre: straight ahead
    VisVector_cl left = ScreenPointToFarPoint(640, 480, 0, 240, 1.0f, rot, eye);
    EXPECT_GT(left.y, 0.0f); // left of centre is +y (left axis)
    VisVector_cl ground0;
    EXPECT_FALSE(ScreenPointToHeightPlane(640, 480, 320, 240, 1.0f, rot, eye, 0.0f, ground0)); // level ray
    // Below centre: the ray goes down with slope 240 / 2 per 2 forward -> meets z = 0.
    ASSERT_TRUE(ScreenPointToHeightPlane(640, 480, 320, 480, 1.0f, rot, eye, 0.0f, ground0));
    EXPECT_NEAR(ground0.z, 0.0f, 1e-2f);
    // Falling 1000 units at 240 down per 2 forward takes about 8.33 units along x.
    EXPECT_NEAR(ground0.x, 1000.0f * 2.0f / 240.0f, 1e-2f);
}

} // namespace
