#include "app/Helpers.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmath.h"

#include <gtest/gtest.h>

namespace {

TEST(Helpers, GenderNames) {
    const char* expected[] = {"Man", "Woman", "Kid", "Animal", "noGender"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(GetGenderName(i), expected[i]);
    EXPECT_STREQ(GetGenderName(-1), "noGender");
    EXPECT_STREQ(GetGenderName(5), "noGender");
}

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
    SetEntityVisibleAndShadows(nullptr, true);
}

} // namespace
