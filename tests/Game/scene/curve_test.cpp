/*
 * Checks a Bezier curve of degree two to four against formulas written out separately here, both
 * for its points and derivatives and for its arc length, which is measured in the ground plane.
 * The helpers compute in double what the curve should give. Further tests cover the way from
 * length to parameter, equality, the saved form and printing. The saved form keeps whole units
 * only, so a curve that was read back is compared with one built from the shortened points, not
 * with the one that was written.
 */
#include "Game/common/archive.h"
#include "Game/scene/curve.h"

#include "scenetestutil.h"

#include <gtest/gtest.h>

#include <cmath>

using scenetest::LastConsoleLine;
using scenetest::TempDir;

namespace {

using V = VisVector_cl;

// Sums in double and rounds to float once at the end, so the expected values add next to no error
// of their own to the tolerance of 1e-3.
V Mix(std::initializer_list<std::pair<double, V>> terms) {
    double x = 0, y = 0, z = 0;
    for (const auto& [w, p] : terms) x += w * p.x, y += w * p.y, z += w * p.z;
    return V(float(x), float(y), float(z));
}

// The point forms written out term by term.
V ExpectedPoint(const V* p, int degree, double t) {
    const double u = 1 - t;
    switch (degree) {
        case 2: return Mix({{u * u, p[0]}, {2 * t * u, p[1]}, {t * t, p[2]}});
        case 3:
            return Mix({{u * u * u, p[0]}, {3 * t * u * u, p[1]}, {3 * t * t * u, p[2]}, {t * t * t, p[3]}});
        // This branch is degree 4; the tests pass nothing outside 2 to 4.
        default:
            return Mix({{u * u * u * u, p[0]},
                        {4 * t * u * u * u, p[1]},
                        {6 * t * t * u * u, p[2]},
                        {4 * t * t * t * u, p[3]},
                        {t * t * t * t, p[4]}});
    }
}

V ExpectedDerivative(const V* p, int degree, double t) {
    const double u = 1 - t;
    V d[4];
    // The derivative is a curve one degree lower over the differences of neighbouring points,
    // times the degree. For x values 0, 50 and 100 both differences are 50, so it is 2 * u * 50 +
    // 2 * t * 50 = 100 everywhere.
    for (int k = 0; k < degree; ++k) d[k] = p[k + 1] - p[k];
    switch (degree) {
        case 2: return Mix({{2 * u, d[0]}, {2 * t, d[1]}});
        case 3: return Mix({{3 * u * u, d[0]}, {6 * t * u, d[1]}, {3 * t * t, d[2]}});
        default:
            return Mix({{4 * u * u * u, d[0]},
                        {12 * t * u * u, d[1]},
                        {12 * t * t * u, d[2]},
                        {4 * t * t * t, d[3]}});
    }
}

void ExpectNear(const V& a, const V& b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST(ECurve, StraightQuadratic) {
    ECurve c;
    c.SetQuadratic(V(0, 0, 0), V(50, 0, 0), V(100, 0, 0));
    EXPECT_NEAR(c.GetLength(), 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(c.GetParameterAtLength(50), 0.5f);
    EXPECT_NEAR(c.GetLengthTo(0.25f), 25.0f, 1e-3f);
    // Height does not count.
    ECurve lifted;
    // If height counted, the length would be at least 509, the straight distance between the ends.
    lifted.SetQuadratic(V(0, 0, 0), V(50, 0, 0), V(100, 0, 500));
    EXPECT_NEAR(lifted.GetLength(), 100.0f, 1e-3f);
}

TEST(ECurve, ParameterClampsAndBisection) {
    ECurve c;
    c.SetCubic(V(0, 0, 0), V(0, 300, 0), V(400, 300, 0), V(400, 0, 0));
    const float length = c.GetLength();
    // The ends lie 400 apart and the curve bows out between them, so it must be longer than that.
    EXPECT_GT(length, 400.0f);
    EXPECT_EQ(c.GetParameterAtLength(length), 1.0f);
    EXPECT_EQ(c.GetParameterAtLength(length + 10), 1.0f);
    EXPECT_EQ(c.GetParameterAtLength(-1), 0.0f);
    EXPECT_EQ(c.GetParameterAtLength(0), 0.0f);
    // Goes from length to parameter and back, up to one unit before the end; the 0.2 allows for
    // the search stopping close to the length and not exactly on it.
    for (float s : {1.0f, 37.0f, 123.4f, 300.0f, length - 1.0f}) {
        const float t = c.GetParameterAtLength(s);
        EXPECT_NEAR(c.GetLengthTo(t), s, 0.2f) << s;
    }
}

TEST(ECurve, PointsAndDerivativesOfEveryDegree) {
    // Each degree uses the first degree + 1 of these points.
    const V p[5] = {V(0, 0, 0), V(100, 50, 10), V(-30, 200, 20), V(250, 180, -40), V(300, -60, 5)};
    for (int degree = 2; degree <= 4; ++degree) {
        ECurve c;
        if (degree == 2) c.SetQuadratic(p[0], p[1], p[2]);
        if (degree == 3) c.SetCubic(p[0], p[1], p[2], p[3]);
        if (degree == 4) c.SetQuartic(p[0], p[1], p[2], p[3], p[4]);
        for (float t : {0.0f, 0.1f, 0.37f, 0.5f, 0.91f, 1.0f}) {
            ExpectNear(c.GetPoint(t), ExpectedPoint(p, degree, t), 1e-3f, "point");
            ExpectNear(c.GetDerivative(t), ExpectedDerivative(p, degree, t), 1e-3f, "derivative");
        }
        EXPECT_EQ(c.GetPoint(0.3f).w, 1.0f);
        // The arc length against a fine polyline of the ground-plane points.
        double polyline = 0;
        // The chords between 4000 steps are added up using x and y only. The tolerance is
        // relative, 0.2 percent of the length.
        for (int i = 0; i < 4000; ++i) {
            const V a = ExpectedPoint(p, degree, i / 4000.0), b = ExpectedPoint(p, degree, (i + 1) / 4000.0);
            polyline += std::hypot(double(b.x - a.x), double(b.y - a.y));
        }
        EXPECT_NEAR(c.GetLength(), polyline, polyline * 2e-3) << degree;
    }
    ECurve none;
    ExpectNear(none.GetPoint(0.5f), V(0, 0, 0), 0, "no degree");
    ExpectNear(none.GetDerivative(0.5f), V(0, 0, 0), 0, "no degree");
    EXPECT_EQ(none.GetLengthTo(1), 0.0f);
}

TEST(ECurve, EqualityLooksAtTheUsedPoints) {
    ECurve a, b;
    a.SetQuadratic(V(1, 2, 3), V(4, 5, 6), V(7, 8, 9));
    b.SetQuadratic(V(1, 2, 3), V(4, 5, 6), V(7, 8, 9));
    EXPECT_TRUE(a == b);
    b.mPoints[3] = V(1, 1, 1); // beyond the degree
    EXPECT_TRUE(a == b);
    b.mPoints[2].z = 9.5f;
    EXPECT_TRUE(a != b);
    ECurve c;
    // The first three points equal those of a, so it is the degree that makes the two differ.
    c.SetCubic(V(1, 2, 3), V(4, 5, 6), V(7, 8, 9), V(0, 0, 0));
    EXPECT_FALSE(a == c);
}

TEST(ECurve, ArchiveKeepsWholeUnits) {
    TempDir dir;
    const std::string path = dir.File("curve.sav");
    ECurve c;
    c.SetCubic(V(1.7f, -2.9f, 3.99f), V(100.5f, 0.2f, 0), V(200, 300.9f, -0.5f), V(-40000, 10, 0));
    ECurve none;
    none.mDegree = -1;
    {
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        EXPECT_TRUE(c.SerializeTo(out));
        EXPECT_TRUE(none.SerializeTo(out));
        // A lone 9 takes the place where a third curve would have its degree, for the failing read
        // at the end.
        out.Write(char(9));
        // The cubic takes one byte for the degree and 6 for each of its 4 points, two per
        // coordinate. The curve of degree -1 is its degree byte alone. With 5 bytes besides the
        // curves and the final 9 that makes 32.
        EXPECT_EQ(out.GetSize(), 5 + 1 + 4 * 6 + 1 + 1);
    }
    EArchive in;
    ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
    ECurve back;
    ASSERT_TRUE(back.SerializeFrom(in));
    EXPECT_EQ(back.mDegree, 3);
    // Fractions are cut off towards zero, so -2.9 becomes -2 and -0.5 becomes 0. A coordinate too
    // large for 16 bits is held at the limit, -40000 becoming -32767, and does not wrap round.
    EXPECT_TRUE(back.mPoints[0] == V(1, -2, 3));
    EXPECT_TRUE(back.mPoints[1] == V(100, 0, 0));
    EXPECT_TRUE(back.mPoints[2] == V(200, 300, 0));
    EXPECT_TRUE(back.mPoints[3] == V(-32767, 10, 0));
    ECurve expected;
    expected.SetCubic(V(1, -2, 3), V(100, 0, 0), V(200, 300, 0), V(-32767, 10, 0));
    // Length and differences are not part of the saved bytes, so reading has to work them out
    // again from the shortened points.
    EXPECT_FLOAT_EQ(back.GetLength(), expected.GetLength());
    EXPECT_TRUE(back.mDeltas[2] == expected.mDeltas[2]);

    ECurve negative;
    // The curve is filled first, so the check shows that reading a curve without points clears the
    // old ones.
    negative.SetQuadratic(V(1, 1, 1), V(2, 2, 2), V(3, 3, 3));
    ASSERT_TRUE(negative.SerializeFrom(in));
    EXPECT_EQ(negative.mDegree, -1);
    EXPECT_TRUE(negative.mPoints[0] == V(0, 0, 0));

    // A degree no curve can hold fails instead of overrunning the points.
    ECurve bad;
    GetConsole()->Clear();
    EXPECT_FALSE(bad.SerializeFrom(in));
    EXPECT_EQ(LastConsoleLine(), "?Invalid curve degree 9");
}

TEST(ECurve, Print) {
    ECurve c;
    c.SetQuadratic(V(1, 2, 3), V(4.26f, 5, 6), V(7, 8, -9.96f));
    GetConsole()->Clear();
    c.Print();
    BLString** lines = GetConsole()->GetLines();
    // The newest line is the last of the console's array, so the four lines printed here are the
    // final four. Values are rounded to one decimal: 4.26 prints as 4.3 and -9.96 as -10.0.
    EXPECT_STREQ(lines[BLConsole::kLines - 4]->GetText(), "deg: 2");
    EXPECT_STREQ(lines[BLConsole::kLines - 3]->GetText(), "x: 1.0 y: 2.0 z: 3.0");
    EXPECT_STREQ(lines[BLConsole::kLines - 2]->GetText(), "x: 4.3 y: 5.0 z: 6.0");
    EXPECT_STREQ(lines[BLConsole::kLines - 1]->GetText(), "x: 7.0 y: 8.0 z: -10.0");
}

} // namespace
