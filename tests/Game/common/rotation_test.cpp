/*
 * Checks the rotation helpers against turns whose results can be worked out by hand. Matrices go
 * to quaternions, are blended in some tests, and come back as matrices, so a mismatch between the
 * two conversions shows up as a wrong element. Yaw supplies the headings, and the two Expect
 * helpers compare within 1e-5 and name the case that failed. The later tests cover normalising,
 * the folding of angle differences and the random fraction, which draws from the shared os::rand
 * sequence and therefore depends on the seed and on the order of draws.
 */
#include "Game/common/Rotation.h"

#include "platform/os/random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

// Heading about z in degrees: columns facing (cos, sin, 0), left (-sin, cos, 0), up.
VisMatrix3x3_cl Yaw(float degrees) {
    // The nine values are given row by row although the axes are columns: Yaw(90) yields 0 -1 0, 1
    // 0 0, 0 0 1, whose first column is (0, 1, 0).
    const float r = degrees * kPi / 180.0f, c = std::cos(r), s = std::sin(r);
    return {c, -s, 0, s, c, 0, 0, 0, 1};
}

// Compares the signs as they stand, so -q fails against q although both are the same turn. A
// caller that can get either one has to settle the sign first.
void ExpectQuaternion(const VisQuaternion_cl& q, float x, float y, float z, float w, const char* what) {
    EXPECT_NEAR(q.x, x, 1e-5f) << what;
    EXPECT_NEAR(q.y, y, 1e-5f) << what;
    EXPECT_NEAR(q.z, z, 1e-5f) << what;
    EXPECT_NEAR(q.w, w, 1e-5f) << what;
}

void ExpectMatrix(const VisMatrix3x3_cl& a, const VisMatrix3x3_cl& b, const char* what) {
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(a.m[k], b.m[k], 1e-5f) << what << " element " << k;
}

TEST(Rotation, QuaternionOfAQuarterTurnAndBack) {
    const VisMatrix3x3_cl yaw90(0, -1, 0, 1, 0, 0, 0, 0, 1); // columns (0,1,0), (-1,0,0), (0,0,1)
    const VisQuaternion_cl q = QuaternionFromMatrix(yaw90);
    // A turn by 90 degrees about z has z = sin 45 and w = cos 45, both 0.70711.
    ExpectQuaternion(q, 0, 0, 0.70711f, 0.70711f, "yaw 90");
    ExpectMatrix(QuaternionToMatrix(q), yaw90, "back");
}

TEST(Rotation, MatricesSurviveTheRoundTripOnEveryBranch) {
    // Turns whose trace is negative take the branches of the largest diagonal element.
    struct Case {
        const char* what;
        VisMatrix3x3_cl m;
        VisQuaternion_cl q;
    };
    const float h = 0.70710678f;
    // The identity has trace 3. The three half turns and the quarter roll have trace -1, and yaw
    // 135 has 1 + 2 cos 135 = -0.41. In the quarter roll y and z tie at 0 for the largest diagonal
    // element, so either may be picked and both must lead to (0, h, h, 0).
    const Case cases[] = {
        {"identity", VisMatrix3x3_cl(), {0, 0, 0, 1}},
        {"half turn about x", {1, 0, 0, 0, -1, 0, 0, 0, -1}, {1, 0, 0, 0}},
        {"half turn about y", {-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 1, 0, 0}},
        {"half turn about z", {-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 1, 0}},
        {"yaw 180 then a quarter roll", {-1, 0, 0, 0, 0, 1, 0, 1, 0}, {0, h, h, 0}},
        {"yaw 135", Yaw(135), {0, 0, std::sin(67.5f * kPi / 180), std::cos(67.5f * kPi / 180)}},
    };
    for (const Case& c : cases) {
        const VisQuaternion_cl q = QuaternionFromMatrix(c.m);
        // q and -q are the same turn.
        const float sign = q.x * c.q.x + q.y * c.q.y + q.z * c.q.z + q.w * c.q.w < 0 ? -1.0f : 1.0f;
        ExpectQuaternion(q, sign * c.q.x, sign * c.q.y, sign * c.q.z, sign * c.q.w, c.what);
        // No sign is needed here, because q and -q give the same matrix.
        ExpectMatrix(QuaternionToMatrix(q), c.m, c.what);
    }
}

TEST(Rotation, SlerpHalfWayBetweenHeadingsIsTheMiddleHeading) {
    const VisQuaternion_cl mid =
        QuaternionSlerp(QuaternionFromMatrix(Yaw(0)), QuaternionFromMatrix(Yaw(90)), 0.5f);
    ExpectMatrix(QuaternionToMatrix(mid), Yaw(45), "yaw 45");
    // The middle alone can't tell spherical from linear weights, since by symmetry both point to
    // the same heading. A quarter of 120 degrees can: linear weights would give a heading of about
    // 27.8 instead of 30.
    const VisQuaternion_cl quarter =
        QuaternionSlerp(QuaternionFromMatrix(Yaw(0)), QuaternionFromMatrix(Yaw(120)), 0.25f);
    ExpectMatrix(QuaternionToMatrix(quarter), Yaw(30), "yaw 30");
}

TEST(Rotation, SlerpTakesTheShorterWay) {
    const VisQuaternion_cl q = QuaternionFromMatrix(Yaw(40));
    // The dot product of q and minus is -1, so the blend has to flip one end. Even at t = 1 the
    // expected result is q, not minus.
    const VisQuaternion_cl minus{-q.x, -q.y, -q.z, -q.w};
    for (float t : {0.0f, 0.3f, 1.0f})
        ExpectQuaternion(QuaternionSlerp(q, minus, t), q.x, q.y, q.z, q.w, "q to -q");
    // 350 and 10 degrees meet at 0, not at 180.
    const VisQuaternion_cl mid =
        QuaternionSlerp(QuaternionFromMatrix(Yaw(350)), QuaternionFromMatrix(Yaw(10)), 0.5f);
    ExpectMatrix(QuaternionToMatrix(mid), Yaw(0), "across zero");
}

TEST(Rotation, NearlyEqualTurnsAreBlendedLinearly) {
    // dot = 0.99995: linear weights give exactly the weighted sum (no renormalising).
    const VisQuaternion_cl a{0, 0, 0, 1};
    // The expected w is 0.5 + 0.499975 = 0.999975, while spherical weights would give cos(0.005) =
    // 0.9999875. The gap of 1.25e-5 is just above the tolerance of ExpectQuaternion, so a looser
    // tolerance would no longer tell the two apart.
    const VisQuaternion_cl b{0, 0, 0.0100001f, 0.99995f};
    const VisQuaternion_cl r = QuaternionSlerp(a, b, 0.5f);
    ExpectQuaternion(r, 0, 0, 0.5f * b.z, 0.5f + 0.5f * b.w, "linear");
    // Below the threshold the weights are spherical: a unit result.
    const VisQuaternion_cl c = QuaternionFromMatrix(Yaw(60));
    const VisQuaternion_cl s = QuaternionSlerp(a, c, 0.5f);
    // The dot product is cos 30 = 0.866. Linear weights would leave a length of cos 15 = 0.966,
    // which squares to 0.933 and fails here.
    EXPECT_NEAR(s.x * s.x + s.y * s.y + s.z * s.z + s.w * s.w, 1.0f, 1e-5f);
}

TEST(Rotation, NormalizeScalesToUnitLengthAndLeavesZeroAlone) {
    VisQuaternion_cl q{0, 3, 0, 4};
    QuaternionNormalize(q);
    ExpectQuaternion(q, 0, 0.6f, 0, 0.8f, "scaled");
    VisQuaternion_cl zero{0, 0, 0, 0};
    QuaternionNormalize(zero);
    // A zero length can't be divided by; the quaternion has to come back as zeros and not as NaN.
    ExpectQuaternion(zero, 0, 0, 0, 0, "zero");
}

TEST(Rotation, NormalizeMatrixScalesEachColumn) {
    VisMatrix3x3_cl m;
    // The columns have lengths 2, 3 and 0.5 and point along the axes of Yaw(90).
    m.SetColumns(VisVector_cl(0, 2, 0), VisVector_cl(-3, 0, 0), VisVector_cl(0, 0, 0.5f));
    NormalizeMatrix(m);
    ExpectMatrix(m, Yaw(90), "unit columns");
    VisMatrix3x3_cl skewed;
    // Lengths 5, the root of 2, and 0: the zero column must stay zero.
    skewed.SetColumns(VisVector_cl(3, 4, 0), VisVector_cl(1, 1, 0), VisVector_cl(0, 0, 0));
    NormalizeMatrix(skewed);
    // Each column on its own: directions kept, not made perpendicular.
    ExpectMatrix(skewed, VisMatrix3x3_cl(0.6f, 0.70710678f, 0, 0.8f, 0.70710678f, 0, 0, 0, 0), "skewed");
}

TEST(Rotation, AngleDifferencesFoldIntoHalfATurn) {
    struct Case {
        float a, b, expected;
    };
    // 0.1 and 2 pi - 0.1 differ by about 6.08, more than half a turn, so the result is 2 pi minus
    // that, 0.2. Exactly pi is the largest result and isn't folded further. Swapped arguments give
    // the same value.
    const Case cases[] = {
        {0.1f, 2 * kPi - 0.1f, 0.2f},
        {2 * kPi - 0.1f, 0.1f, 0.2f},
        {0, kPi, kPi},
        {1, 3, 2},
        {3, 1, 2},
        {-1, 1, 2},
        {0.5f, 0.5f, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AbsAngleDifference(c.a, c.b), c.expected, 1e-5f) << c.a << " " << c.b;
}

TEST(Rotation, RandomFractionFollowsTheProgramsSequence) {
    os::srand(12345);
    int expected[5];
    for (int& e : expected) e = os::rand();
    os::srand(12345);
    // Seeding again restarts the sequence, so the calls line up with the stored draws only if one
    // call takes exactly one number. The division is the same as in the expectation, which is why
    // exact equality holds.
    for (int e : expected) EXPECT_EQ(GetRandomFraction(), float(e) / 32767.0f);
    os::srand(1);
    // The first values of the sequence from seed 1: 41, 18467.
    EXPECT_EQ(GetRandomFraction(), 41.0f / 32767.0f);
    EXPECT_EQ(GetRandomFraction(), 18467.0f / 32767.0f);
}

} // namespace
