// A light definition's defaults, its deep copies and the owning lists of its polygons and
// their points, and what an allocation that fails raises.

#include "Game/prototypes/lightdefinition.h"

#include "re_dodeziz/error.h"
#include "re_dodeziz/memoryfaults.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The x argument marks the triangle, so tests can tell polygons apart by their first point:
// Triangle(50) starts at (50, 0, 0).
ELightPolygon Triangle(float x) {
    ELightPolygon p;
    p.mPoints = {VisVector_cl(x, 0, 0), VisVector_cl(x + 10, 0, 0), VisVector_cl(x, 10, 0)};
    return p;
}

TEST(LightDefinitionTest, ADefaultLightHasASquareQuadAroundTheOriginOnTheGroundAndBothTextures) {
    const ELightDefinition d;
    // The corners run round the square in order, each sharing one coordinate with the next, so a
    // swapped pair would fail here.
    const float want[4][2] = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(d.mCorners[i].x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(d.mCorners[i].y, want[i][1]) << i;
        EXPECT_FLOAT_EQ(d.mCorners[i].z, 0.0f) << i;
        EXPECT_FLOAT_EQ(d.mCorners[i].w, 1.0f) << i;
    }
    EXPECT_EQ(std::string(d.mLightmap.GetText()), "lightmap0_nos3tc.tga");
    EXPECT_EQ(std::string(d.mCoronaTexture.GetText()), "corona0.tga");
    EXPECT_EQ(d.mBurnStatus, 3);
    EXPECT_EQ(d.mPolygons.GetCount(), 0);
    EXPECT_EQ(d.mPolygons.GetHead(), nullptr);
    EXPECT_EQ(ELightPolygon().mTexture, "rectangle2.tga");
}

// Changes go to the copy after it is made and the source is then read back, so shared polygons or
// points would show up as changed source values.
TEST(LightDefinitionTest, ACopyOwnsPolygonsAndPointsOfItsOwnAndCarriesEveryField) {
    ELightDefinition source;
    source.AddPolygon(Triangle(0));
    source.AddPolygon(Triangle(50));
    source.mId = 7;
    source.mRevision = 12;
    source.mVisionLight = true;
    source.mVisionLightIntensity = 333.0f;
    source.mVisionLightZOffset = -45.0f;
    // Set on the first polygon only and before the copy, so the later check can tell the source's
    // own name from the one given to the copy.
    source.mPolygons.front().mTexture = "pane.tga";
    ELightDefinition copy(source);
    ASSERT_EQ(copy.mPolygons.GetCount(), 2);
    for (const ELightPolygon& p : copy.mPolygons) EXPECT_EQ(p.mPoints.GetCount(), 3);
    EXPECT_NE(&copy.mPolygons.front(), &source.mPolygons.front());
    copy.mPolygons.front().mPoints.front().x = 999;
    copy.mPolygons.front().mTexture = "other.tga";
    EXPECT_FLOAT_EQ(source.mPolygons.front().mPoints.front().x, 0.0f) << "the source keeps its point";
    EXPECT_EQ(source.mPolygons.front().mTexture, "pane.tga");
    EXPECT_TRUE(copy.mVisionLight);
    EXPECT_FLOAT_EQ(copy.mVisionLightIntensity, 333.0f);
    EXPECT_FLOAT_EQ(copy.mVisionLightZOffset, -45.0f);
    EXPECT_EQ(copy.mId, 7);
    EXPECT_EQ(copy.mRevision, 12);
    // Assigning replaces what was there.
    ELightDefinition other;
    // One polygon is already there, so an assignment that appended would give three instead of
    // two.
    other.AddPolygon(Triangle(1));
    other = source;
    EXPECT_EQ(other.mPolygons.GetCount(), 2);
}

TEST(LightDefinitionTest, RemovingTheMiddlePolygonLinksItsNeighboursAndInsertingAfterTheTailMakesANewTail) {
    ELightDefinition d;
    // AddPolygon returns the address of the stored polygon, not of the argument. The address stays
    // good while other polygons are removed, which the head and tail checks below rely on.
    ELightPolygon* first = d.AddPolygon(Triangle(0));
    ELightPolygon* middle = d.AddPolygon(Triangle(1));
    ELightPolygon* last = d.AddPolygon(Triangle(2));
    EXPECT_TRUE(d.RemovePolygon(middle));
    EXPECT_FALSE(d.RemovePolygon(middle)) << "no longer one of the light's";
    ASSERT_EQ(d.mPolygons.GetCount(), 2);
    EXPECT_EQ(&d.mPolygons.GetHead()->value, first);
    EXPECT_EQ(&d.mPolygons.GetTail()->value, last);
    // The list is linked both ways, so removal has to mend the next link and the prev link; each
    // is checked on its own.
    EXPECT_EQ(d.mPolygons.GetHead()->next, d.mPolygons.GetTail());
    EXPECT_EQ(d.mPolygons.GetTail()->prev, d.mPolygons.GetHead());

    ELightList<VisVector_cl>& points = last->mPoints;
    auto* tail = points.GetTail();
    // The triangle has three points, so this makes the fourth. Inserting after the tail must also
    // move the tail pointer, or later appends would start from the wrong node.
    auto* added = points.InsertAfter(tail, VisVector_cl(5, 5, 5));
    EXPECT_EQ(points.GetTail(), added);
    EXPECT_EQ(points.GetCount(), 4);
    auto* inner = points.InsertAfter(points.GetHead(), VisVector_cl(1, 1, 1));
    EXPECT_EQ(points.GetTail(), added) << "inserting inside keeps the tail";
    EXPECT_EQ(points.IndexOf(inner), 1);
    // The polygon pointers and the points reference lead into this list, so none of them is used
    // once it has been emptied.
    d.RemoveAllPolygons();
    EXPECT_EQ(d.mPolygons.GetCount(), 0);
    EXPECT_EQ(d.mPolygons.GetTail(), nullptr);
    // Copying a whole list appends copies in order.
    ELightDefinition source;
    source.AddPolygon(Triangle(0));
    source.AddPolygon(Triangle(9));
    d.CopyPolygons(source.mPolygons);
    ASSERT_EQ(d.mPolygons.GetCount(), 2);
    // The second polygon starting at 9 shows that the order was kept.
    EXPECT_FLOAT_EQ(d.mPolygons[1].mPoints[0].x, 9.0f);
}

TEST(LightDefinitionTest, ANodeThatCannotBeAllocatedIsOutOfMemoryFromTheListAndLosesNothing) {
    ELightDefinition d;
    d.AddPolygon(Triangle(0));
    // Built before the failure is armed, so that its own point nodes do not use up the countdown.
    const ELightPolygon more = Triangle(1);
    // The polygon's own node is the first thing the append asks for.
    bl::SetSmallAllocFailureCountdown(0);
    try {
        d.AddPolygon(more);
        // Switched off on this path and first thing in the handler, so an armed countdown does not
        // carry over into the rest of the test or into later ones.
        bl::SetSmallAllocFailureCountdown(-1);
        ADD_FAILURE() << "no error";
    } catch (const BLError& e) {
        bl::SetSmallAllocFailureCountdown(-1);
        EXPECT_STREQ(e.GetMessage(), "Out of memory");
        EXPECT_STREQ(e.GetSource(), "re_dodeziz\\list");
    }
    // The failed append must leave the old polygon and its three points as they were. Repeating
    // the same append then succeeds, so the list is still usable.
    EXPECT_EQ(d.mPolygons.GetCount(), 1);
    EXPECT_EQ(d.mPolygons.front().mPoints.GetCount(), 3);
    d.AddPolygon(more);
    EXPECT_EQ(d.mPolygons.GetCount(), 2);
}

} // namespace
