/*
 * Checks the geometry of a flat disc with a ring around it that is turned to face a given point.
 * The first test builds one circle for each of three facing directions and compares vertices,
 * colours, indices and bounds with worked values. The second changes centre and radii through the
 * setters, then checks that the rebuilt vertices and the mesh's own buffer agree, and that a
 * released circle tolerates a further setter call.
 */
#include "Game/prototypes/circlebillboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

float Distance(const ECircleMeshObject::Vertex& v, const VisVector_cl& p) {
    return std::sqrt((v.x - p.x) * (v.x - p.x) + (v.y - p.y) * (v.y - p.y) + (v.z - p.z) * (v.z - p.z));
}

} // namespace

TEST(CircleBillboard, RingFacesItsPointAndCarriesTheStatedColoursAndIndices) {
    const VisVector_cl centre(100, 200, 30);
    struct Case {
        const char* what;
        VisVector_cl facing;
    };
    // Straight above the centre (the second axis decides), to the side, and below.
    for (const Case& c :
         {Case{"above", VisVector_cl(100, 200, 1000)}, Case{"side", VisVector_cl(900, 200, 30)},
          Case{"below", VisVector_cl(100, 200, -500)}}) {
        ECircleBillboard circle(centre, 40, 100, 10, &c.facing);
        const ECircleMeshObject* o = circle.GetMeshObject();
        ASSERT_NE(o, nullptr);
        // One centre vertex plus an inner and an outer vertex for each of 10 segments gives 21.
        // Each segment takes 3 disc indices and 6 ring indices, which gives 90.
        ASSERT_EQ(o->mVertices.size(), 21u) << c.what;
        ASSERT_EQ(o->mIndices.size(), 90u) << c.what;
        EXPECT_EQ(circle.GetMesh()->GetVertexCount(), 21);
        EXPECT_EQ(circle.GetMesh()->GetIndexCount(), 90);
        EXPECT_STREQ(circle.GetMesh()->GetFilename(), "<CircleBillboardMesh>");
        EXPECT_EQ(o->GetOrder(), 0x10000u);
        EXPECT_TRUE(circle.IsVisible());
        const VisVector_cl toward(c.facing.x - centre.x, c.facing.y - centre.y, c.facing.z - centre.z);
        for (int i = 0; i < 10; ++i) {
            // Vertex 0 is the centre, so segment i has its inner vertex at 2i+1 and its outer one
            // at 2i+2; segment 9 uses 19 and 20.
            const auto& inner = o->mVertices[size_t(2 * i + 1)];
            const auto& outer = o->mVertices[size_t(2 * i + 2)];
            EXPECT_NEAR(Distance(inner, centre), 40.0f, 0.01f) << c.what << i;
            EXPECT_NEAR(Distance(outer, centre), 100.0f, 0.01f) << c.what << i;
            // The ring lies across the direction to the facing point.
            const float along = (outer.x - centre.x) * toward.x + (outer.y - centre.y) * toward.y +
                                (outer.z - centre.z) * toward.z;
            // A zero dot product means a right angle. The direction is not normalised, so for the
            // case above, 970 long, the tolerance allows only about 0.00005 units out of the
            // plane.
            EXPECT_NEAR(along, 0.0f, 0.05f) << c.what << i;
            EXPECT_EQ(inner.colour[3], 150);
            EXPECT_EQ(outer.colour[1], 255);
            EXPECT_EQ(outer.colour[3], 50);
        }
        EXPECT_EQ(o->mVertices[0].colour[0], 255);
        EXPECT_EQ(o->mVertices[0].colour[1], 0);
        // The disc, then the ring; the last segment closes onto the first.
        const uint16_t disc[3] = {0, 19, 1};
        for (int k = 0; k < 3; ++k) EXPECT_EQ(o->mIndices[size_t(27 + k)], disc[k]);
        const uint16_t ring[6] = {1, 2, 3, 3, 2, 4};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(o->mIndices[size_t(30 + k)], ring[k]);
        // The bounds are the centre plus and minus the outer radius on each axis, whichever way
        // the circle faces: 30 - 100 = -70 and 30 + 100 = 130 along z.
        EXPECT_EQ(o->mBounds.m_vMin, VisVector_cl(0, 100, -70));
        EXPECT_EQ(o->mBounds.m_vMax, VisVector_cl(200, 300, 130));
    }
}

TEST(CircleBillboard, SettersRebuildAndAZeroInnerRadiusFillsTheDisc) {
    const VisVector_cl eye(0, 0, 5000);
    ECircleBillboard circle(VisVector_cl(0, 0, 0), 40, 100, 10, &eye);
    circle.SetCentre(VisVector_cl(500, 0, 0));
    circle.SetInnerRadius(0);
    circle.SetSize(300);
    // Fetched after the setters, so the checks don't depend on whether a rebuild keeps the same
    // object.
    const ECircleMeshObject* o = circle.GetMeshObject();
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(Distance(o->mVertices[size_t(2 * i + 1)], VisVector_cl(500, 0, 0)), 0.0f, 0.01f);
        EXPECT_NEAR(Distance(o->mVertices[size_t(2 * i + 2)], VisVector_cl(500, 0, 0)), 300.0f, 0.01f);
    }
    // The buffer holds what the copy holds.
    float first[3];
    // Vertex 2 is the outer vertex of segment 0. Its position is read as the first floats of its
    // stride.
    std::memcpy(first, circle.GetMesh()->GetVertexData() + 2 * ECircleMeshObject::kStride, sizeof(first));
    EXPECT_FLOAT_EQ(first[0], o->mVertices[2].x);
    EXPECT_FLOAT_EQ(first[1], o->mVertices[2].y);
    circle.SetVisible(false);
    EXPECT_EQ(o->GetVisibleBitmask(), 0u);
    circle.Release();
    EXPECT_EQ(circle.GetMeshObject(), nullptr);
    circle.SetCentre(VisVector_cl(1, 2, 3)); // released: nothing happens
}
