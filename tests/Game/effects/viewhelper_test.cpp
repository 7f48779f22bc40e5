#include "render/ViewHelper.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Units, MetresAndWorldUnits) {
    EXPECT_FLOAT_EQ(MetersToUnits(2.0f), 100.0f);
    EXPECT_FLOAT_EQ(UnitsToMeters(25.0f), 0.5f);
}

TEST(ViewHelper, ProjectsPointsIntoTheCamerasPicture) {
    ViewHelper view;
    // Camera at (10, 20, 0) looking along +y: column 0 (facing) is +y, column 1 (left) -x.
    VisMatrix3x3_cl rot;
    rot.SetColumns(VisVector_cl(0, 1, 0), VisVector_cl(-1, 0, 0), VisVector_cl(0, 0, 1));
    const VisVector_cl cam(10, 20, 0);
    struct Case {
        VisVector_cl point;
        bool inside;
        float u, v;
    };
    // 90 x 60 degrees: at distance 100 the picture spans 100 to each side, 57.735 up and down.
    for (const Case& c : {Case{{10, 120, 0}, true, 0.5f, 0.5f},          // straight ahead
                          Case{{-90, 120, 0}, true, 0.0f, 0.5f},         // on the left edge
                          Case{{110, 120, 0}, true, 1.0f, 0.5f},         // on the right edge
                          Case{{10, 120, 57.735027f}, true, 0.5f, 0.0f}, // on the top edge
                          Case{{10, 120, 30}, true, 0.5f, 0.240192f},
                          Case{{-140, 120, 0}, false, -0.25f, 0.5f}}) { // beside the picture
        float u = -7, v = -7;
        EXPECT_EQ(view.ProjectToView(c.point, cam, rot, 90.0f, 60.0f, u, v), c.inside) << c.point.x;
        EXPECT_NEAR(u, c.u, 1e-5f) << c.point.x;
        EXPECT_NEAR(v, c.v, 1e-5f) << c.point.z;
    }
    // Behind the camera, or at it: false and u, v untouched.
    for (const VisVector_cl& p : {VisVector_cl(10, -50, 0), VisVector_cl(10, 20.0005f, 0)}) {
        float u = -7, v = -8;
        EXPECT_FALSE(view.ProjectToView(p, cam, rot, 90.0f, 60.0f, u, v));
        EXPECT_EQ(u, -7.0f);
        EXPECT_EQ(v, -8.0f);
    }
}

TEST(AnglesToEuler, GivesTheEulerAnglesOfTheStatedMatrix) {
    for (const VisVector_cl& abc : {VisVector_cl(0, 0, 0), VisVector_cl(0.3f, -0.7f, 1.1f),
                                    VisVector_cl(-2.0f, 0.4f, 0.25f), VisVector_cl(1.0f, 0.0f, -3.0f)}) {
        const float a = abc.x, b = abc.y, c = abc.z;
        VisVector_cl euler;
        AnglesToEuler(a, b, c, euler);
        const VisMatrix3x3_cl back = VisMath_cl::RadEulerToMatrix(euler);
        // The matrix as its rows are defined, written out once more.
        const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        const float cc = std::cos(c), sc = std::sin(c);
        const float want[9] = {cc * cb,
                               -cb * sc,
                               -sb,
                               ca * sc - cc * sb * sa,
                               sc * sb * sa + ca * cc,
                               -cb * sa,
                               cc * sb * ca + sa * sc,
                               sa * cc - sc * sb * ca,
                               ca * cb};
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(back.m[i], want[i], 1e-5f) << "entry " << i << " of " << a;
    }
}

TEST(SortBoxCorners, SwapsOnlyTheAxesThatAreTheWrongWayRound) {
    VisBoundingBox_cl box(VisVector_cl(5, -1, 9), VisVector_cl(1, 3, -9));
    SortBoxCorners(box);
    EXPECT_EQ(box.m_vMin, VisVector_cl(1, -1, -9));
    EXPECT_EQ(box.m_vMax, VisVector_cl(5, 3, 9));
    const VisBoundingBox_cl good(VisVector_cl(-1, -2, -3), VisVector_cl(1, 2, 3));
    VisBoundingBox_cl same = good;
    SortBoxCorners(same);
    EXPECT_EQ(same.m_vMin, good.m_vMin);
    EXPECT_EQ(same.m_vMax, good.m_vMax);
}
