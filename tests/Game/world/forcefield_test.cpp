// The force a blast field gives a body at a point: falloff kinds, radial and directional
// fields, the rim and the centre.

#include "Game/world/forcefield.h"

#include <gtest/gtest.h>

namespace {

TEST(ForceField, TheForceFallsOffTowardTheRimByItsKind) {
    struct Case {
        const char* what;
        int32_t type, forceType;
        float factor;
        VisVector_cl direction, point, expected;
    };
    const VisVector_cl none(0, 0, 0);
    const Case cases[] = {
        {"linear, half way", 1, 1, 1.0f, none, {400, 0, 0}, {50000, 0, 0}},
        {"linear, on the rim", 1, 1, 1.0f, none, {0, -800, 0}, {0, 0, 0}},
        {"outside", 1, 0, 1.0f, none, {801, 0, 0}, {0, 0, 0}},
        {"quadratic, half way", 1, 2, 1.0f, none, {0, 0, 400}, {0, 0, 25000}},
        {"quadratic, no rim share", 1, 2, 0.0f, none, {400, 0, 0}, {12500, 0, 0}},
        {"none: full inside", 1, 0, 1.0f, none, {0, 700, 0}, {0, 100000, 0}},
        {"unknown falloff counts as none", 1, 7, 1.0f, none, {0, 700, 0}, {0, 100000, 0}},
        {"radial centre", 1, 0, 1.0f, none, {0, 0, 0}, {0, 0, 0}},
        {"directional", 0, 0, 1.0f, {0, 0, 1}, {300, 0, 0}, {0, 0, 100000}},
        {"directional, long direction", 0, 0, 1.0f, {0, 0, 2}, {300, 0, 0}, {0, 0, 200000}},
        {"directional at the centre", 0, 0, 1.0f, {1, 0, 0}, {0, 0, 0}, {100000, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EForceField field(VisVector_cl(0, 0, 0), 800.0f, 100000.0f);
        field.mType = c.type;
        field.mForceType = c.forceType;
        field.mForceFactor = c.factor;
        if (c.type == 0) field.mDirection = c.direction;
        const VisVector_cl f = field.GetForceAt(c.point);
        EXPECT_NEAR(f.x, c.expected.x, 0.5f);
        EXPECT_NEAR(f.y, c.expected.y, 0.5f);
        EXPECT_NEAR(f.z, c.expected.z, 0.5f);
    }
}

TEST(ForceField, AFieldAwayFromTheOriginMeasuresFromItsCentre) {
    EForceField field(VisVector_cl(1000, 1000, 0), 100.0f, 5000.0f);
    field.mType = 1;
    EXPECT_NEAR(field.GetForceAt(VisVector_cl(1000, 1050, 0)).y, 5000.0f, 0.01f);
    EXPECT_EQ(field.GetForceAt(VisVector_cl(0, 0, 0)).GetLength(), 0.0f);
}

} // namespace
