/*
 * Checks small free functions of the game one by one: names, file extensions, angles, visibility
 * and the camera's limits. Most tests run a table of inputs and expected results through one
 * function, with the edges of its range among the rows. They share no state and can run in any
 * order.
 */
#include "Game/state/Helpers.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmath.h"

#include <gtest/gtest.h>

namespace {

TEST(Helpers, GenderNames) {
    const char* expected[] = {"Man", "Woman", "Kid", "Animal", "noGender"};
    // Index 4 is spelled out as noGender, the same name that numbers outside the list fall back
    // to.
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(GetGenderName(i), expected[i]);
    EXPECT_STREQ(GetGenderName(-1), "noGender");
    EXPECT_STREQ(GetGenderName(5), "noGender");
}

// Everything from the old extension on is replaced, so car.v3o.bak loses its .bak too. The return
// value tells whether the name was changed.
TEST(Helpers, OldModelExtensionIsReplacedFromItsPosition) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
        bool changed;
    } cases[] = {
        {u"models/car.v3o", u"models/car.MODEL", true},
        {u"models/car.V3O", u"models/car.MODEL", true},
        {u"models/car.v3o.bak", u"models/car.MODEL", true},
        {u"models/car.V3o", u"models/car.V3o", false}, // only the two spellings
        {u"models/car.model", u"models/car.model", false},
        {u"", u"", false},
    };
    for (const Case& c : cases) {
        std::u16string name = c.in;
        EXPECT_EQ(FixModelFileExtension(name), c.changed);
        EXPECT_EQ(name, c.out);
    }
}

// The result lies above -180 and up to 180, so a half turn is 180 whichever way it is asked. From
// 720 to 90 is -630, and two full turns more make 90.
TEST(Helpers, AngleDifferenceIsTheShortestSignedTurn) {
    struct Case {
        float a, b, expected;
    } cases[] = {
        {0, 90, 90},   {90, 0, -90},   {170, -170, 20}, {-170, 170, -20}, {0, 180, 180},
        {180, 0, 180}, {0, -180, 180}, {10, 10, 0},     {720, 90, 90},    {-450, 0, 90},
        {350, 10, 20}, {10, 350, -20}, {359, -359, 2},  {0, 540, 180},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AngleDifference(c.a, c.b), c.expected, 1e-3f) << c.a << " " << c.b;
}

// Pitch grows downwards: straight down is 90, and (5, 0, 5), rising, is -45. The length does not
// matter, and a zero vector gives 0 and 0.
TEST(Helpers, DirectionToWholeDegrees) {
    struct Case {
        VisVector_cl dir;
        int yaw, pitch;
    } cases[] = {
        {{1, 0, 0}, 0, 0},   {{0, 1, 0}, 90, 0},     {{-1, 0, 0}, 180, 0}, {{0, -1, 0}, -90, 0},
        {{1, 1, 0}, 45, 0},  {{-1, -1, 0}, -135, 0}, {{-1, 1, 0}, 135, 0}, {{5, 0, 5}, 0, -45},
        {{0, 0, -3}, 0, 90}, {{0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        WholeAngles a = DirectionToAngles(c.dir);
        EXPECT_EQ(a.yaw, c.yaw) << c.dir.x << "," << c.dir.y << "," << c.dir.z;
        EXPECT_EQ(a.pitch, c.pitch) << c.dir.x << "," << c.dir.y << "," << c.dir.z;
    }
}

} // namespace

namespace {

TEST(Helpers, EntityVisibilityAndShadowGoTogether) {
    VisBaseEntity_cl entity;
    entity.SetVisibleBitmask(0x0000000Fu);
    SetEntityVisibleAndShadows(&entity, true);
    EXPECT_EQ(entity.GetVisibleBitmask(), 0x8000000Fu);
    EXPECT_TRUE(entity.GetCastShadows());
    SetEntityVisibleAndShadows(&entity, false);
    EXPECT_EQ(entity.GetVisibleBitmask(), 0x0000000Fu) << "only bit 31 changes";
    EXPECT_FALSE(entity.GetCastShadows());
    // A null entity must be accepted without a crash.
    SetEntityVisibleAndShadows(nullptr, true);
}

} // namespace

namespace {

// The added angle is asin(sin(halfFov) x distance / 3000), with the sine capped at 1. For 45
// degrees and 1500: 0.7071 x 0.5 = 0.3536, whose asin is 20.7048.
TEST(Helpers, CameraElevationAddsTheAngleOfTheDistance) {
    struct Case {
        float halfFov, distance, expected;
    } cases[] = {
        {30.0f, 0.0f, 30.0f},    // no distance: the half angle itself
        {30.0f, 3000.0f, 60.0f}, // sin 30 = 0.5 -> asin 0.5 = 30
        {30.0f, 6000.0f, 120.0f},
        {30.0f, 9000.0f, 120.0f}, // capped at asin 1
        {45.0f, 1500.0f, 45.0f + 20.7048f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CameraElevation(c.halfFov, c.distance), c.expected, 1e-3f)
            << c.halfFov << " " << c.distance;
}

// The margin is 1500 from each edge: x = 1000 is pushed by 500, and x = 9800 goes back to 8500, by
// -1300.
TEST(Helpers, CameraBoundaryKeepsPointsWellInside) {
    // A 10000 x 10000 square, both windings.
    std::vector<VisVector_cl> ccw = {{0, 0, 0}, {10000, 0, 0}, {10000, 10000, 0}, {0, 10000, 0}};
    std::vector<VisVector_cl> cw(ccw.rbegin(), ccw.rend());
    struct Case {
        VisVector_cl point;
        float dx, dy;
    } cases[] = {
        {{5000, 5000, 0}, 0, 0},         // well inside
        {{1000, 5000, 0}, 500, 0},       // 500 short of the left margin
        {{-200, 5000, 0}, 1700, 0},      // outside the left edge
        {{9800, 9900, 0}, -1300, -1400}, // a corner pushes along both edges
        {{1500, 1500, 0}, 0, 0},         // exactly on the margin
    };
    for (const auto* poly : {&ccw, &cw})
        for (const Case& c : cases) {
            VisVector_cl o = CameraBoundaryPush(c.point, *poly);
            EXPECT_NEAR(o.x, c.dx, 1e-2f) << c.point.x << "," << c.point.y;
            EXPECT_NEAR(o.y, c.dy, 1e-2f) << c.point.x << "," << c.point.y;
        }
    // Two points enclose no area, so even a far point gets no push.
    std::vector<VisVector_cl> line = {{0, 0, 0}, {100, 0, 0}};
    VisVector_cl none = CameraBoundaryPush({-5000, -5000, 0}, line);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
}

} // namespace
