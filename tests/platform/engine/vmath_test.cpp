/*
 * Pins down the conventions of the engine's vector, matrix, quaternion, box, frustum and colour
 * types by comparing their results with values worked out separately. The rotation tests lean on
 * the helpers at the top: Rz, Ry and Rx are written out by hand, so a wrong sign or order in the
 * engine's Euler code cannot hide in the expected value. Two further builders give the physics
 * form of a rotation, which is then carried through the engine's angles and back. Most tests walk
 * a table of cases and compare matrices instead of angles where several angle sets describe one
 * rotation.
 */
#include "platform/engine/vmath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Compares x, y and z and leaves w out. An eps of 0 asks for exact equality, which suits values
// that are merely stored or copied. The checks are non-fatal, so one call can report several wrong
// components.
void ExpectVec(const VisVector_cl& v, float x, float y, float z, float eps = 1e-5f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// The flat index k runs row by row, so a failure at "element 5" means row 1, column 2.
void ExpectMat(const VisMatrix3x3_cl& a, const VisMatrix3x3_cl& b, float eps = 1e-5f) {
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(a[k], b[k], eps) << "element " << k;
}

// A matrix times its transpose gives identity for mirrored axes too: diag(1, 1, -1) passes the
// first check but has determinant -1. The second check is what rules out such a flip.
void ExpectRotation(const VisMatrix3x3_cl& m) {
    ExpectMat(m * m.GetTransposed(), VisMatrix3x3_cl(), 1e-5f);
    EXPECT_NEAR(m.GetDeterminant(), 1.0f, 1e-5f);
}

// Elementary rotations built independently, in degrees.
VisMatrix3x3_cl Rz(double d) {
    const float c = float(std::cos(d * kPi / 180)), s = float(std::sin(d * kPi / 180));
    // The list fills row by row, so the first column is (c, s, 0): at 90 degrees +x goes to +y.
    return {c, -s, 0, s, c, 0, 0, 0, 1};
}
VisMatrix3x3_cl Ry(double d) {
    const float c = float(std::cos(d * kPi / 180)), s = float(std::sin(d * kPi / 180));
    // The minus sign sits in the bottom row, so 90 degrees sends +x to -z. A positive pitch
    // therefore tips the forward axis down.
    return {c, 0, s, 0, 1, 0, -s, 0, c};
}
VisMatrix3x3_cl Rx(double d) {
    const float c = float(std::cos(d * kPi / 180)), s = float(std::sin(d * kPi / 180));
    // At 90 degrees +y goes to +z and +z goes to -y.
    return {1, 0, 0, 0, c, -s, 0, s, c};
}

// The matrix a physics description builds from its three stored angles (radians).
VisMatrix3x3_cl AnglesMatrix(double a, double b, double c) {
    // Multiplied out, the elements equal Rx(a) * Ry(-b) * Rz(c) with the angles in radians. That
    // is the reverse of the engine's Z, Y, X order, so with several angles set a, b and c are not
    // simply the engine's three angles. The work is done in double and narrowed once per element.
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                 sc = std::sin(c);
    return {float(cc * cb),
            float(-cb * sc),
            float(-sb),
            float(ca * sc - cc * sb * sa),
            float(sc * sb * sa + ca * cc),
            float(-cb * sa),
            float(cc * sb * ca + sa * sc),
            float(sa * cc - sc * sb * ca),
            float(ca * cb)};
}

// The yaw/pitch/roll form of the physics files, element by element.
VisMatrix3x3_cl YawPitchRoll(double yaw, double pitch, double roll) {
    // Yaw stands where a stands in AnglesMatrix, pitch where b does and roll where c does. Yaw
    // here thus turns about x and roll about z, unlike the engine's heading and roll.
    const double cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch),
                 cr = std::cos(roll), sr = std::sin(roll);
    return {float(cr * cp),
            float(-cp * sr),
            float(-sp),
            float(cy * sr - cr * sp * sy),
            float(sr * sp * sy + cy * cr),
            float(-cp * sy),
            float(cr * sp * cy + sy * sr),
            float(sy * cr - sr * sp * cy),
            float(cy * cp)};
}

// Column k of a rotation is where axis k ends up, so the three columns can be read off by hand for
// quarter turns.
TEST(VisMath, EulerAxesMoveTheForwardAxisAsExpected) {
    struct Case {
        float c0, c1, c2;
        VisVector_cl col0, col1, col2;
    };
    // The last row fixes the order of the turns. With roll first, +y goes to +z and the heading
    // leaves it there, giving column 1 = (0, 0, 1); with the heading first it would end at (-1, 0,
    // 0).
    const Case cases[] = {
        {0, 0, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {90, 0, 0, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},   // heading turns forward to the left
        {180, 0, 0, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, //
        {0, 90, 0, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},   // pitch about y
        {0, 0, 90, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // roll about x
        {90, 0, 90, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},   // roll applied first, then heading
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c0 << "," << c.c1 << "," << c.c2);
        const VisMatrix3x3_cl m = VisMath_cl::EulerToMatrix(c.c0, c.c1, c.c2);
        ExpectVec(m.GetColumn(0), c.col0.x, c.col0.y, c.col0.z);
        ExpectVec(m.GetColumn(1), c.col1.x, c.col1.y, c.col1.z);
        ExpectVec(m.GetColumn(2), c.col2.x, c.col2.y, c.col2.z);
    }
}

TEST(VisMath, EulerIsTheProductZThenYThenX) {
    // None of these sets has a zero angle, so swapping two factors would change the product. The
    // values 270 and 400 also require input outside one turn to be accepted.
    const float angles[][3] = {{30, 20, 10}, {-135, 45, 170}, {10, -80, -60}, {270, 15, 400}};
    for (const auto& a : angles) {
        SCOPED_TRACE(testing::Message() << a[0] << "," << a[1] << "," << a[2]);
        // The same product is expected from three entry points: three floats in degrees, a vector
        // in degrees, and three floats in radians. The rightmost factor, roll, acts on a vector
        // first.
        ExpectMat(VisMath_cl::EulerToMatrix(a[0], a[1], a[2]), Rz(a[0]) * Ry(a[1]) * Rx(a[2]));
        ExpectMat(VisMath_cl::EulerToMatrix(VisVector_cl(a[0], a[1], a[2])), Rz(a[0]) * Ry(a[1]) * Rx(a[2]));
        ExpectMat(Vision::Math.RadEulerToMatrix(float(a[0] * kPi / 180), float(a[1] * kPi / 180),
                                                float(a[2] * kPi / 180)),
                  Rz(a[0]) * Ry(a[1]) * Rx(a[2]));
    }
}

// Heading and roll come back in (-180, 180] and pitch in [-90, 90], so an input outside these
// ranges returns as a different set of angles for the same rotation.
TEST(VisMath, MatrixToEulerGivesTheAnglesBackInRange) {
    struct Case {
        float in[3];
        float out[3];
    };
    // At pitch +90 only heading minus roll can be recovered, so 40 and 25 give heading 15; at -90
    // it is the sum, 65. Roll is reported as 0 in both. For pitch 120, the forward axis (-0.5, 0,
    // -0.866) is also reached by pitch 60 with a half turn of heading.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},        {{30, 20, 10}, {30, 20, 10}}, {{-170, -45, 120}, {-170, -45, 120}},
        {{180, 0, 0}, {180, 0, 0}},    {{270, 0, 0}, {-90, 0, 0}}, // headings wrap into (-180, 180]
        {{0, 0, -190}, {0, 0, 170}},                               //
        {{0, 120, 0}, {180, 60, 180}}, // pitch beyond 90 comes back as the equivalent turn
        {{40, 90, 0}, {40, 90, 0}},    // straight up: all the turn in the heading
        {{40, 90, 25}, {15, 90, 0}},   // roll and heading share the axis at +90
        {{40, -90, 25}, {65, -90, 0}}, //  ... and at -90
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in[0] << "," << c.in[1] << "," << c.in[2]);
        const VisMatrix3x3_cl m = VisMath_cl::EulerToMatrix(c.in[0], c.in[1], c.in[2]);
        const VisVector_cl e = VisMath_cl::MatrixToEuler(m);
        // The angle tolerance is wide because the sine is flat near 90 degrees: a rounding step of
        // 6e-8 there stands for about 0.02 degrees. The matrix check that follows stays tight,
        // since such an error hardly moves the elements.
        ExpectVec(e, c.out[0], c.out[1], c.out[2], 2e-2f);
        ExpectMat(VisMath_cl::EulerToMatrix(e), m, 1e-5f);
    }
}

TEST(VisMath, PhysicsAngleMatricesRoundTripThroughEngineEuler) {
    // The fifth set puts the middle angle at a quarter turn, where the engine's pitch is at its
    // limit and two of its angles share an axis.
    const double angles[][3] = {{0, 0, 0},         {0.3, -0.2, 1.1},      {-2.5, 0.7, 0.4},
                                {3.0, -1.2, -2.9}, {1.0, 1.5707963, 0.5}, {0.1, 0.2, 0.3}};
    for (const auto& a : angles) {
        SCOPED_TRACE(testing::Message() << a[0] << "," << a[1] << "," << a[2]);
        const VisMatrix3x3_cl m1 = AnglesMatrix(a[0], a[1], a[2]);
        const VisMatrix3x3_cl m2 = YawPitchRoll(a[0], a[1], a[2]);
        ExpectMat(m1, m2, 1e-6f);
        ExpectRotation(m1);
        // The matrices are compared, not the angles, because the physics form multiplies its turns
        // in the opposite order and its angles need not reappear. The tolerance allows for a
        // second rounding through float angles.
        ExpectMat(VisMath_cl::RadEulerToMatrix(VisMath_cl::MatrixToRadEuler(m1)), m1, 2e-5f);
        ExpectMat(VisMath_cl::EulerToMatrix(VisMath_cl::MatrixToEuler(m2)), m2, 2e-5f);
    }
}

TEST(VisMath, PhysicsSingleAnglesLandOnTheExpectedEngineComponents) {
    // The third stored angle turns about z (engine heading), the second about y in the
    // opposite sense, the first about x (engine roll).
    struct Case {
        double a, b, c;
        float e0, e1, e2;
    };
    // One angle is set at a time, since a single turn is the same in either multiplication order.
    // For b = 0.5 the top right element is -sin(0.5), while Ry has +sin there, hence the engine
    // pitch of -0.5.
    const Case cases[] = {{0, 0, 0.5, 0.5f, 0, 0}, {0, 0.5, 0, 0, -0.5f, 0}, {0.5, 0, 0, 0, 0, 0.5f}};
    for (const Case& c : cases) {
        const VisVector_cl e = VisMath_cl::MatrixToRadEuler(YawPitchRoll(c.a, c.b, c.c));
        ExpectVec(e, c.e0, c.e1, c.e2, 1e-5f);
    }
}

TEST(VisMath, LookAtPointsColumnZeroFromSourceToTarget) {
    struct Case {
        VisVector_cl from, to;
    };
    // The fifth and sixth pairs look straight down and straight up, where the direction is
    // parallel to the z axis and gives no heading.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}},   {{0, 0, 0}, {0, 10, 0}},   {{5, 5, 5}, {-20, 3, 5}},
        {{100, 0, 50}, {0, 0, 0}}, {{1, 2, 3}, {1, 2, -100}}, {{1, 2, 3}, {1, 2, 100}},
        {{0, 0, 0}, {3, -4, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y << "," << c.to.z);
        VisMatrix3x3_cl m;
        VisMath_cl::MatrixLookAt(m, c.from, c.to);
        const VisVector_cl dir = (c.to - c.from).GetNormalized();
        ExpectVec(m.GetColumn(0), dir.x, dir.y, dir.z);
        ExpectRotation(m);
        // Near the vertical the up axis lies almost flat, so its z could not be expected above 0.
        // The steep pair (3, -4, 12) has length 13 and z = 0.923, so it is still checked.
        if (std::fabs(dir.z) < 0.99f) {
            EXPECT_NEAR(m.GetColumn(1).z, 0.0f, 1e-6f) << "left axis stays level";
            EXPECT_GT(m.GetColumn(2).z, 0.0f) << "up axis points up";
        }
    }
}

TEST(VisMath, LookAtMatchesTheHeadingConvention) {
    VisMatrix3x3_cl m;
    Vision::Math.MatrixLookAt(m, VisVector_cl(0, 0, 0), VisVector_cl(0, 10, 0));
    ExpectMat(m, VisMath_cl::EulerToMatrix(90, 0, 0));
    ExpectVec(VisMath_cl::MatrixToEuler(m), 90, 0, 0, 1e-3f);

    // Looking down at 45 degrees is a pitch of +45 (nose down turns about +y).
    VisMath_cl::MatrixLookAt(m, VisVector_cl(0, 0, 10), VisVector_cl(10, 0, 0));
    ExpectVec(VisMath_cl::MatrixToEuler(m), 0, 45, 0, 1e-3f);

    // Same point: identity rather than NaNs.
    VisMath_cl::MatrixLookAt(m, VisVector_cl(1, 1, 1), VisVector_cl(1, 1, 1));
    // The matrix still holds the 45 degree result from above, so this also shows that the identity
    // is written and the output is not merely left alone.
    ExpectMat(m, VisMatrix3x3_cl());
}

TEST(VisMath, AngleBetweenVectorsInDegrees) {
    struct Case {
        VisVector_cl a, b;
        float deg;
    };
    // Lengths must not matter: (2, 0, 0) and (1, 1.732, 0) have dot 2 and lengths 2 and 2, so the
    // cosine is 0.5 and the angle 60. A zero vector has no direction and gives 0. The 0 and 180
    // rows sit at the ends of the cosine's range, and a NaN there would fail the comparison.
    const Case cases[] = {
        {{1, 0, 0}, {1, 0, 0}, 0},  {{1, 0, 0}, {0, 5, 0}, 90}, {{1, 0, 0}, {-3, 0, 0}, 180},
        {{1, 1, 0}, {1, 0, 0}, 45}, {{0, 0, 0}, {1, 0, 0}, 0},  {{2, 0, 0}, {1, 1.7320508f, 0}, 60},
    };
    for (const Case& c : cases) EXPECT_NEAR(VisMath_cl::AngleBetweenVectors(c.a, c.b), c.deg, 1e-3f);
}

TEST(VisVector, NormalizeKeepsZeroAndReturnsLength) {
    VisVector_cl zero(0, 0, 0);
    EXPECT_EQ(zero.Normalize(), 0.0f);
    ExpectVec(zero, 0, 0, 0, 0);
    VisVector_cl v(3, 0, 4);
    EXPECT_FLOAT_EQ(v.Normalize(), 5.0f);
    ExpectVec(v, 0.6f, 0, 0.8f);
    // Normalizing scales x, y and z by the length and leaves w at 1; scaling it too would give
    // 0.2.
    EXPECT_EQ(v.w, 1.0f);
}

TEST(VisMatrix3x3, StorageIsRowByRowAndActsOnColumnVectors) {
    // Nine different values make a swapped row and column show up at once.
    VisMatrix3x3_cl m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(m(0, 2), 3.0f);
    EXPECT_EQ(m(2, 0), 7.0f);
    ExpectVec(m.GetColumn(0), 1, 4, 7, 0);
    ExpectVec(m * VisVector_cl(1, 0, 0), 1, 4, 7, 0);
    // A vector on the left gives the same result as one on the right: column 1, (2, 5, 8). The
    // usual row vector product would be row 1, (4, 5, 6). Code that wants the transposed product
    // has to call TransformTransposed.
    ExpectVec(VisVector_cl(0, 1, 0) * m, 2, 5, 8, 0);
    ExpectVec(m.TransformTransposed(VisVector_cl(1, 0, 0)), 1, 2, 3, 0);
    VisMatrix3x3_cl s;
    s.SetColumns({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    EXPECT_EQ(s, m.GetTransposed());
    VisMatrix3x3_cl r = VisMath_cl::EulerToMatrix(20, 30, 40);
    VisMatrix3x3_cl inv = r;
    ASSERT_TRUE(inv.Invert());
    ExpectMat(inv, r.GetTransposed());
    // The second row is twice the first, so the determinant is 0 and there is no inverse.
    VisMatrix3x3_cl singular(1, 2, 3, 2, 4, 6, 0, 0, 1);
    EXPECT_FALSE(singular.Invert());
    EXPECT_EQ(singular[1], 2.0f) << "a failed inverse leaves the matrix alone";
}

TEST(VisMatrix4x4, InverseAndPointTransform) {
    const VisMatrix4x4_cl t(VisMath_cl::EulerToMatrix(30, 10, -20), VisVector_cl(100, -50, 7));
    const VisVector_cl p(3, 4, 5);
    const VisVector_cl q = t.TransformPoint(p);
    // A point is rotated first and then moved; the translation itself is not rotated.
    const VisVector_cl expect = VisMath_cl::EulerToMatrix(30, 10, -20) * p + VisVector_cl(100, -50, 7);
    ExpectVec(q, expect.x, expect.y, expect.z, 1e-4f);
    VisMatrix4x4_cl inv = t;
    ASSERT_TRUE(inv.Invert());
    ExpectVec(inv.TransformPoint(q), 3, 4, 5, 1e-4f);
    EXPECT_TRUE((t * inv).IsEqual(VisMatrix4x4_cl(), 1e-5f));
}

TEST(VisQuaternion, MatrixRoundTripAndSlerp) {
    // Half turns have a quaternion w of 0 and a matrix trace of -1, so a conversion that divides
    // by w would break on them.
    const float angles[][3] = {{0, 0, 0},   {170, 5, -3}, {-90, 80, 45},
                               {180, 0, 0}, {0, 180, 0},  {33, -60, 179}};
    for (const auto& a : angles) {
        SCOPED_TRACE(testing::Message() << a[0] << "," << a[1] << "," << a[2]);
        const VisMatrix3x3_cl m = VisMath_cl::EulerToMatrix(a[0], a[1], a[2]);
        // Going back to a matrix avoids a sign question, as q and -q describe the same rotation.
        ExpectMat(VisQuaternion_cl(m).ToMatrix(), m, 1e-5f);
    }
    const VisQuaternion_cl q0(VisMath_cl::EulerToMatrix(10, 0, 0));
    const VisQuaternion_cl q1(VisMath_cl::EulerToMatrix(70, 0, 0));
    ExpectMat(VisQuaternion_cl::Slerp(q0, q1, 0.5f).ToMatrix(), VisMath_cl::EulerToMatrix(40, 0, 0));
    // The shorter arc: from 170 to -170 passes 180, not 0.
    const VisQuaternion_cl a(VisMath_cl::EulerToMatrix(170, 0, 0));
    VisQuaternion_cl b(VisMath_cl::EulerToMatrix(-170, 0, 0));
    // Negating all four components leaves the rotation at -170 degrees. The expected middle is
    // therefore still 180, half of the 20 degree arc and not of the 340 degree one.
    b = {-b.x, -b.y, -b.z, -b.w};
    ExpectMat(VisQuaternion_cl::Slerp(a, b, 0.5f).ToMatrix(), VisMath_cl::EulerToMatrix(180, 0, 0));
}

TEST(VisBoundingBox, EmptyBoxAndInflate) {
    VisBoundingBox_cl b;
    // The empty box is inside out, with the largest float as minimum and its negative as maximum,
    // so the first point inflated becomes both corners without a special case.
    EXPECT_EQ(b.m_vMin.x, 3.4028235e38f);
    EXPECT_EQ(b.m_vMax.z, -3.4028235e38f);
    EXPECT_FALSE(b.IsValid());
    b.Inflate(VisVector_cl(1, 2, 3));
    EXPECT_TRUE(b.IsValid());
    ExpectVec(b.m_vMin, 1, 2, 3, 0);
    ExpectVec(b.m_vMax, 1, 2, 3, 0);
    b.Inflate(VisVector_cl(-1, 5, 0));
    ExpectVec(b.m_vMin, -1, 2, 0, 0);
    ExpectVec(b.m_vMax, 1, 5, 3, 0);
    // A quarter turn about z swaps the x and y half sizes, (1, 2, 3) to (2, 1, 3). Around the
    // centre (10, 0, 0) that gives x from 8 to 12 and y from -1 to 1.
    const VisBoundingBox_cl w = VisBoundingBox_cl({-1, -2, -3}, {1, 2, 3})
                                    .Transformed(VisMath_cl::EulerToMatrix(90, 0, 0), {10, 0, 0});
    ExpectVec(w.m_vMin, 8, -1, -3);
    ExpectVec(w.m_vMax, 12, 1, 3);
}

TEST(VisBoundingBox, SegmentIntersection) {
    const VisBoundingBox_cl box({-1, -1, -1}, {1, 1, 1});
    struct Case {
        VisVector_cl s, e;
        bool hit;
        float t;
        VisVector_cl n;
        bool checkNormal = true;
    };
    // The hit value is the fraction of the segment: from -5 to 5 the face at -1 is met after 4 of
    // 10 units, so 0.4. A start inside the box counts as a hit at 0 with a zero normal.
    const Case cases[] = {
        {{-5, 0, 0}, {5, 0, 0}, true, 0.4f, {-1, 0, 0}}, {{0, 0, 5}, {0, 0, -5}, true, 0.4f, {0, 0, 1}},
        {{0, 0, 0}, {5, 0, 0}, true, 0.0f, {0, 0, 0}},   // starts inside
        {{-5, 2, 0}, {5, 2, 0}, false, 0, {}},           // passes beside
        {{-5, 0, 0}, {-2, 0, 0}, false, 0, {}},          // stops short
        {{-5, -5, 0}, {5, 5, 0}, true, 0.4f, {}, false}, // through the edge: either face
    };
    for (const Case& c : cases) {
        float t = -1;
        VisVector_cl n;
        EXPECT_EQ(box.IntersectSegment(c.s, c.e, &t, &n), c.hit);
        if (c.hit) {
            EXPECT_NEAR(t, c.t, 1e-6f);
            if (c.checkNormal) ExpectVec(n, c.n.x, c.n.y, c.n.z, 0);
        }
    }
}

TEST(VisFrustum, SphereAndBoxTests) {
    VisFrustum_cl f;
    // Camera at the origin looking along +y (heading 90), 90 degree fields of view.
    f.Set({0, 0, 0}, VisMath_cl::EulerToMatrix(90, 0, 0), 90, 90, 1, 1000);
    struct Case {
        VisVector_cl c;
        float r;
        bool in;
    };
    // Half of 90 degrees is 45, so at distance 100 the view reaches 100 to each side. A centre at
    // x = 150 is 50 / sqrt(2) = 35.4 from the side plane: radius 10 misses and 40 reaches in. At y
    // = 1010 a radius of 20 reaches back over the far limit of 1000.
    const Case cases[] = {
        {{0, 100, 0}, 1, true},   {{0, -100, 0}, 1, false},    {{0, 2000, 0}, 1, false},
        {{0, 1010, 0}, 20, true}, {{150, 100, 0}, 10, false},  {{150, 100, 0}, 40, true},
        {{0, 100, -99}, 0, true}, {{0, 100, -120}, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c.x << "," << c.c.y << "," << c.c.z << " r " << c.r);
        EXPECT_EQ(f.Overlaps(c.c, c.r), c.in);
    }
    EXPECT_TRUE(f.Overlaps(VisBoundingBox_cl({-5, 50, -5}, {5, 60, 5})));
    EXPECT_FALSE(f.Overlaps(VisBoundingBox_cl({-5, -60, -5}, {5, -50, 5})));
}

TEST(VColorRef, PackedArgb) {
    const VColorRef c = VColorRef::FromARGB(0x80112233u);
    EXPECT_EQ(c.a, 0x80);
    EXPECT_EQ(c.r, 0x11);
    EXPECT_EQ(c.g, 0x22);
    EXPECT_EQ(c.b, 0x33);
    EXPECT_EQ(c.ToARGB(), 0x80112233u);
    // The three-value constructor fills in alpha as 255, so the colour is opaque.
    EXPECT_EQ(VColorRef(1, 2, 3).ToARGB(), 0xFF010203u);
}

} // namespace
