/*
 * Exercises a box given by half extents, a centre and a rotation: overlap, containment, surface,
 * distance and segment queries, the face that points up, debug drawing and storage. Many cases are
 * tables of points in the box's own axes, turned into world space with its centre and orientation
 * before the query. Radii are kept up to date by the setters, while the world bounds only go stale
 * and need an explicit update. Loading restores the stored bounds but leaves them marked stale.
 */
#include "Game/common/archive.h"
#include "Game/prototypes/orientedbox.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/filesystem.h"

#include "support/bytebuilder.h"
#include "tests/Game/shapes/shapetestutil.h"

#include <gtest/gtest.h>

#include <cmath>

using shapetest::ReadFileBytes;
using shapetest::TempDir;
using shapetest::WidePath;
using shapetest::WriteFileBytes;

namespace {

// Extents are half sizes, so this box is 2 units wide on each axis.
const VisVector_cl kUnit(1, 1, 1);

EOrientedBox UnitBoxAt(float x, float y = 0.0f, float z = 0.0f) {
    return EOrientedBox(kUnit, VisVector_cl(x, y, z), VisMatrix3x3_cl());
}

void ExpectNear(const VisVector_cl& a, const VisVector_cl& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(EOrientedBox, ConstructionSetsRadiiAndBounds) {
    EOrientedBox empty;
    EXPECT_FALSE(empty.mBoundsValid);
    EXPECT_EQ(empty.mBoundingRadius, 0.0f);
    EXPECT_TRUE(empty.mOrientation.IsIdentity());

    EOrientedBox box(VisVector_cl(3, 4, 12), VisVector_cl(10, 0, 0), VisMatrix3x3_cl());
    // The radius is the half diagonal, sqrt(9 + 16 + 144) = 13, and the XY radius leaves out z:
    // sqrt(9 + 16) = 5. The bounds are the centre plus and minus the extents, 10 - 3 = 7 to 10 + 3
    // = 13 along x.
    EXPECT_FLOAT_EQ(box.mBoundingRadius, 13.0f);
    EXPECT_FLOAT_EQ(box.mBoundingRadiusXY, 5.0f);
    EXPECT_TRUE(box.mBoundsValid);
    ExpectNear(box.mBoundsMin, VisVector_cl(7, -4, -12));
    ExpectNear(box.mBoundsMax, VisVector_cl(13, 4, 12));
}

// Each case starts from a fresh box with valid bounds, so one setter cannot hide that another
// fails to clear the flag.
TEST(EOrientedBox, EverySetterMakesTheBoundsStale) {
    struct Case {
        const char* name;
        void (*change)(EOrientedBox&);
    };
    const Case cases[] = {
        {"centre", [](EOrientedBox& b) { b.SetCenter(VisVector_cl(5, 0, 0)); }},
        {"orientation", [](EOrientedBox& b) { b.SetOrientation(VisMath_cl::EulerToMatrix(30, 0, 0)); }},
        {"pose", [](EOrientedBox& b) { b.SetPose(VisVector_cl(5, 0, 0), VisMatrix3x3_cl()); }},
        {"extents", [](EOrientedBox& b) { b.SetExtents(VisVector_cl(2, 2, 1)); }},
    };
    for (const Case& c : cases) {
        EOrientedBox box = UnitBoxAt(0);
        ASSERT_TRUE(box.mBoundsValid);
        c.change(box);
        EXPECT_FALSE(box.mBoundsValid) << c.name;
    }
    EOrientedBox box = UnitBoxAt(0);
    box.SetExtents(VisVector_cl(2, 2, 1));
    // Unlike the bounds, both radii follow at once: sqrt(4 + 4 + 1) = 3 and sqrt(4 + 4). The
    // sphere pre-test of Intersects reads the stored radius, so it must never lag behind the
    // extents.
    EXPECT_FLOAT_EQ(box.mBoundingRadius, 3.0f);
    EXPECT_FLOAT_EQ(box.mBoundingRadiusXY, std::sqrt(8.0f));
}

TEST(EOrientedBox, OverlapOfBoxPairs) {
    const VisMatrix3x3_cl turned = VisMath_cl::EulerToMatrix(45, 0, 0);
    struct Case {
        const char* name;
        EOrientedBox a, b;
        bool overlap;
    };
    // Touching counts as overlap. A unit box turned by 45 degrees reaches 1.414 along x, so
    // against a straight one the limit is 2.414, between 2.3 and 2.5. With two turned boxes it is
    // 2.828, between 2.8 and 2.85. At 3.5 the bounding spheres, 1.732 each, are already apart,
    // while at 2.01 they still meet and the axis tests must decide.
    const Case cases[] = {
        {"touching faces", UnitBoxAt(0), UnitBoxAt(2.0f), true},
        {"just apart", UnitBoxAt(0), UnitBoxAt(2.01f), false},
        {"far apart", UnitBoxAt(0), UnitBoxAt(3.5f), false},
        {"same place", UnitBoxAt(0), UnitBoxAt(0), true},
        {"apart along z", UnitBoxAt(0), UnitBoxAt(0, 0, 2.5f), false},
        {"turned box near", EOrientedBox(kUnit, VisVector_cl(0, 0, 0), turned), UnitBoxAt(2.3f), true},
        {"turned box apart", EOrientedBox(kUnit, VisVector_cl(0, 0, 0), turned), UnitBoxAt(2.5f), false},
        // Crossed edges: only the axis across both boxes' edges separates them.
        {"edges crossed", EOrientedBox(kUnit, VisVector_cl(0, 0, 0), turned),
         EOrientedBox(kUnit, VisVector_cl(2.8f, 0, 0), VisMath_cl::EulerToMatrix(0, 45, 0)), true},
        {"edges apart", EOrientedBox(kUnit, VisVector_cl(0, 0, 0), turned),
         EOrientedBox(kUnit, VisVector_cl(2.85f, 0, 0), VisMath_cl::EulerToMatrix(0, 45, 0)), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Intersects(c.b), c.overlap) << c.name;
        // The answer must not depend on which box asks, although each uses its own axes first.
        EXPECT_EQ(c.b.Intersects(c.a), c.overlap) << c.name << " (swapped)";
    }
}

TEST(EOrientedBox, SpherePreTestUsesTheStoredRadius) {
    // Overlapping boxes whose stored radii are too small: the pre-test alone rejects them.
    EOrientedBox a = UnitBoxAt(0), b = UnitBoxAt(1.0f);
    // The centres are 1 apart. Radii of 0.4 add up to 0.8 and reject the pair; radii of 0.5 add up
    // to exactly 1, which must still pass.
    a.mBoundingRadius = b.mBoundingRadius = 0.4f;
    EXPECT_FALSE(a.Intersects(b));
    a.mBoundingRadius = b.mBoundingRadius = 0.5f; // spheres touch: the axis tests run
    EXPECT_TRUE(a.Intersects(b));
}

TEST(EOrientedBox, ContainsWithASmallOutwardTolerance) {
    const EOrientedBox box(VisVector_cl(2, 3, 4), VisVector_cl(10, 20, 30),
                           VisMath_cl::EulerToMatrix(90, 0, 0));
    // The box's first axis points along world y, its second along -x.
    struct Case {
        VisVector_cl local;
        bool inside;
        bool insideXY;
    };
    // The extents are 2, 3 and 4. A point may lie 0.00005 outside a face but not 0.0002.
    // ContainsXY ignores the box's third axis, so a point 50 below the centre still counts as
    // inside there.
    const Case cases[] = {
        {{0, 0, 0}, true, true},         {{2.00005f, 0, 0}, true, true},   {{2.0002f, 0, 0}, false, false},
        {{0, -3.00005f, 0}, true, true}, {{0, -3.0002f, 0}, false, false}, {{0, 0, 4.00005f}, true, true},
        {{0, 0, 4.0002f}, false, true},  {{0, 0, -50}, false, true},       {{2, 3, 4}, true, true},
    };
    for (const Case& c : cases) {
        // Turns a point in box axes into world space. With the 90 degree turn, local (2, 0, 0)
        // becomes (10, 22, 30).
        const VisVector_cl world = box.mCenter + box.mOrientation * c.local;
        EXPECT_EQ(box.Contains(world), c.inside) << c.local.x << " " << c.local.y << " " << c.local.z;
        EXPECT_EQ(box.ContainsXY(world), c.insideXY) << c.local.x << " " << c.local.y << " " << c.local.z;
    }
    // A degenerate box holds only points right at its centre.
    const EOrientedBox flat(VisVector_cl(0, 0, 0), VisVector_cl(1, 1, 1), VisMatrix3x3_cl());
    EXPECT_TRUE(flat.Contains(VisVector_cl(1.00005f, 1, 1)));
    EXPECT_FALSE(flat.Contains(VisVector_cl(1.001f, 1, 1)));
}

TEST(EOrientedBox, OnSurfaceNearAFaceWithinItsRectangle) {
    const EOrientedBox box = UnitBoxAt(0);
    struct Case {
        VisVector_cl p;
        bool on;
    };
    // The tolerance works both ways from a face, so 0.995 and 1.005 are on it, while 0.5 is
    // plainly inside and not on the surface. The face's rectangle is widened too: (1.005, 0,
    // -1.009) lies past the edge of both faces it is near, and still counts.
    const Case cases[] = {
        {{1.005f, 0, 0}, true},    {{0.995f, 0.5f, 0}, true}, {{0, -1.005f, 0.9f}, true},
        {{0, 0, 1.0f}, true},      {{1.02f, 0, 0}, false},    {{0.5f, 0, 0}, false},
        {{1.0f, 1.005f, 0}, true}, {{1.0f, 1.02f, 0}, false}, {{1.005f, 0, -1.009f}, true},
        {{0, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.IsOnSurface(c.p), c.on) << c.p.x << " " << c.p.y << " " << c.p.z;
}

TEST(EOrientedBox, DistanceAndOutsideOffset) {
    const EOrientedBox box(VisVector_cl(1, 2, 3), VisVector_cl(100, 0, 0),
                           VisMath_cl::EulerToMatrix(90, 0, 0));
    struct Case {
        VisVector_cl local;
        float distance;
    };
    // Only the part beyond each extent counts. With extents 1, 2 and 3, local (4, 6, 0) is 3 and 4
    // outside, so the distance is 5. Inside the box it is 0.
    const Case cases[] = {
        {{0, 0, 0}, 0.0f},  {{0.5f, 1, 2}, 0.0f}, {{4, 0, 0}, 3.0f},
        {{-4, 0, 0}, 3.0f}, {{4, 6, 0}, 5.0f},    {{2, 3, 4}, std::sqrt(3.0f)},
    };
    for (const Case& c : cases) {
        const VisVector_cl world = box.mCenter + box.mOrientation * c.local;
        EXPECT_NEAR(box.GetDistance(world), c.distance, 1e-4f) << c.local.x << " " << c.local.y;
        // Starts at a nonzero value, so that for points inside the box the call has to write a
        // zero offset rather than leave the argument alone.
        VisVector_cl off(9, 9, 9);
        EXPECT_EQ(&box.GetOutsideOffset(off, world), &off);
        EXPECT_NEAR(off.GetLength(), c.distance, 1e-4f);
        // The offset leads from the nearest point of the box to the point.
        if (c.distance > 0.0f) {
            // Taking the offset away from the point gives the nearest point on the box. This is
            // checked only outside, since a point inside has a zero offset and need not be near a
            // face.
            EXPECT_TRUE(box.IsOnSurface(world - off));
        }
    }
    VisVector_cl off;
    box.GetOutsideOffset(off, box.mCenter + box.mOrientation * VisVector_cl(4, 0, 0));
    ExpectNear(off, VisVector_cl(0, 3, 0), 1e-4f); // the first axis points along world y
}

// With a hit pointer the call looks for the point where the segment enters a face; with null it
// only runs the rejection test. The two can disagree on a segment that just touches, so callers
// should not swap one form for the other.
TEST(EOrientedBox, SegmentTest) {
    const EOrientedBox box = UnitBoxAt(0);
    VisVector_cl hit;
    EXPECT_TRUE(box.IntersectSegment(VisVector_cl(-5, 0, 0), VisVector_cl(5, 0, 0), &hit));
    ExpectNear(hit, VisVector_cl(-1, 0, 0));
    // Run from the other side, the hit moves to the opposite face: it is the first crossing seen
    // from the start, not a fixed face.
    EXPECT_TRUE(box.IntersectSegment(VisVector_cl(5, 0.5f, 0), VisVector_cl(-5, 0.5f, 0), &hit));
    ExpectNear(hit, VisVector_cl(1, 0.5f, 0));
    EXPECT_TRUE(box.IntersectSegment(VisVector_cl(0.25f, 0.5f, 0), VisVector_cl(5, 0, 0), &hit));
    ExpectNear(hit, VisVector_cl(0.25f, 0.5f, 0)); // starts inside: the start itself
    EXPECT_TRUE(box.IntersectSegment(VisVector_cl(0, 0, 10), VisVector_cl(0, 0, -10), &hit));
    ExpectNear(hit, VisVector_cl(0, 0, 1));
    // Ending exactly on a face plane crosses nothing; the rejection test still lets it in.
    EXPECT_FALSE(box.IntersectSegment(VisVector_cl(-5, 0, 0), VisVector_cl(-1, 0, 0), &hit));
    EXPECT_TRUE(box.IntersectSegment(VisVector_cl(-5, 0, 0), VisVector_cl(-1, 0, 0), nullptr));
    // Misses.
    EXPECT_FALSE(box.IntersectSegment(VisVector_cl(-5, 2, 0), VisVector_cl(5, 2, 0), &hit));
    EXPECT_FALSE(box.IntersectSegment(VisVector_cl(-5, 0, 0), VisVector_cl(-2, 0, 0), nullptr));
    // The segment's x and y ranges both overlap the box, so the box axes cannot separate them.
    // Across the segment, y - x is 3 on the line but at most 2 on the box, at corner (-1, 1). The
    // next segment has 1.5 there and cuts the corner.
    EXPECT_FALSE(box.IntersectSegment(VisVector_cl(-3, 0, 0), VisVector_cl(0, 3, 0), nullptr)); // cross axis
    EXPECT_TRUE(box.IntersectSegment(VisVector_cl(-1.5f, 0, 0), VisVector_cl(0, 1.5f, 0), nullptr));

    // A turned, moved box: the hit lies on its face, in world coordinates.
    const EOrientedBox turned(VisVector_cl(1, 1, 1), VisVector_cl(10, 10, 0),
                              VisMath_cl::EulerToMatrix(45, 0, 0));
    ASSERT_TRUE(turned.IntersectSegment(VisVector_cl(5, 5, 0), VisVector_cl(15, 15, 0), &hit));
    // The segment runs along the diagonal, which is the first axis of the turned box. The face is
    // 1 unit from the centre, so x and y each lie sqrt(0.5) short of 10, about 9.293.
    const float h = std::sqrt(0.5f);
    ExpectNear(hit, VisVector_cl(10 - h, 10 - h, 0), 1e-4f);
}

// The first two arguments are the signed distances of a and b from the plane. For -1 and 3 the
// crossing lies 1 / (1 + 3) = 0.25 of the way, at x 2.5. A distance of zero is no crossing, in
// line with the segment above that ends on a face plane and reports no hit.
TEST(SegmentPlaneCrossing, StrictlyOppositeSidesOnly) {
    VisVector_cl out(7, 7, 7);
    const VisVector_cl a(0, 0, 0), b(10, 0, 0);
    EXPECT_TRUE(SegmentPlaneCrossing(-1.0f, 3.0f, a, b, &out));
    ExpectNear(out, VisVector_cl(2.5f, 0, 0));
    EXPECT_FALSE(SegmentPlaneCrossing(0.0f, 3.0f, a, b, &out));
    EXPECT_FALSE(SegmentPlaneCrossing(-1.0f, 0.0f, a, b, &out));
    EXPECT_FALSE(SegmentPlaneCrossing(1.0f, 3.0f, a, b, &out));
    EXPECT_FALSE(SegmentPlaneCrossing(-1.0f, -3.0f, a, b, &out));
}

// The result names the box axis that points up or down most steeply: 0 and 5 for the third axis up
// and down, 1 and 3 for the second, 4 and 2 for the first. It is -1 if no axis reaches the
// threshold.
TEST(ClassifyUpFace, FaceByTheSteepestAxis) {
    struct Case {
        const char* name;
        VisMatrix3x3_cl m;
        float threshold;
        int face;
    };
    VisMatrix3x3_cl upsideDown;
    // The columns are the box axes in world space. This is a half turn about x, which points the
    // second and third axes the opposite way.
    upsideDown.SetColumns(VisVector_cl(1, 0, 0), VisVector_cl(0, -1, 0), VisVector_cl(0, 0, -1));
    // At 45 degrees the steepest axes have a z part of about 0.707, which is below 0.9 and gives
    // -1. With threshold 0 the second and third axes are level, and the second is expected to win.
    // Turning about z alone never changes the answer.
    const Case cases[] = {
        {"identity", VisMatrix3x3_cl(), 0.9f, 0},
        {"upside down", upsideDown, 0.9f, 5},
        {"45 degrees about x", VisMath_cl::EulerToMatrix(0, 0, 45), 0.9f, -1},
        {"45 degrees about x, threshold 0", VisMath_cl::EulerToMatrix(0, 0, 45), 0.0f, 1},
        {"second axis up", VisMath_cl::EulerToMatrix(0, 0, 90), 0.9f, 1},
        {"second axis down", VisMath_cl::EulerToMatrix(0, 0, -90), 0.9f, 3},
        {"first axis down", VisMath_cl::EulerToMatrix(0, 90, 0), 0.9f, 2},
        {"first axis up", VisMath_cl::EulerToMatrix(0, -90, 0), 0.9f, 4},
        {"yaw only", VisMath_cl::EulerToMatrix(123, 0, 0), 0.9f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyUpFace(c.m, c.threshold), c.face) << c.name;
        // The member must agree with the free function for the same orientation; the uneven
        // extents must have no say in it.
        EOrientedBox box(VisVector_cl(1, 2, 3), VisVector_cl(0, 0, 0), c.m);
        EXPECT_EQ(box.GetUpFace(c.threshold), c.face) << c.name;
    }
}

TEST(EOrientedBox, UpFaceArea) {
    struct Case {
        VisMatrix3x3_cl m;
        float area;
    };
    // The area is 4 times the product of the two half extents that span the upper face: 4 * 1 * 2
    // when the third axis is up, 4 * 1 * 3 for the second and 4 * 2 * 3 for the first. It is -1
    // when no face qualifies.
    const Case cases[] = {
        {VisMatrix3x3_cl(), 4 * 1 * 2},
        {VisMath_cl::EulerToMatrix(0, 0, 90), 4 * 1 * 3},
        {VisMath_cl::EulerToMatrix(0, 90, 0), 4 * 2 * 3},
        {VisMath_cl::EulerToMatrix(0, 0, 45), -1.0f},
    };
    for (const Case& c : cases) {
        EOrientedBox box(VisVector_cl(1, 2, 3), VisVector_cl(0, 0, 0), c.m);
        EXPECT_FLOAT_EQ(box.GetUpFaceArea(0.9f), c.area);
    }
}

TEST(EOrientedBox, WorldBoundsOfATurnedBox) {
    EOrientedBox box(VisVector_cl(1, 1, 2), VisVector_cl(10, 0, 5), VisMath_cl::EulerToMatrix(45, 0, 0));
    // Turned by 45 degrees, the two half extents of 1 each add 0.707 along x and along y, so the
    // box reaches sqrt(2) both ways. Along z it keeps its 2, from 3 to 7.
    const float r = std::sqrt(2.0f);
    ExpectNear(box.mBoundsMin, VisVector_cl(10 - r, -r, 3));
    ExpectNear(box.mBoundsMax, VisVector_cl(10 + r, r, 7));
    box.SetCenter(VisVector_cl(0, 0, 0));
    // Moving the box only marks the bounds stale, so they must be updated before they are read.
    box.UpdateBounds();
    EXPECT_TRUE(box.mBoundsValid);
    ExpectNear(box.mBoundsMin, VisVector_cl(-r, -r, -2));
}

TEST(EOrientedBox, DrawsTwelveEdgesInOrder) {
    // The queue is shared by the whole process. Clearing it first makes the count of 12 this box's
    // alone, and clearing it at the end leaves nothing for later tests.
    Vision::Game.ClearDebugQueue();
    const EOrientedBox box(VisVector_cl(1, 2, 3), VisVector_cl(0, 0, 0), VisMatrix3x3_cl());
    box.DebugRender(10, 20, 30, 2.5f);
    const auto& lines = Vision::Game.GetQueuedLines();
    ASSERT_EQ(lines.size(), 12u);
    ExpectNear(lines[0].a, VisVector_cl(-1, -2, -3));
    ExpectNear(lines[0].b, VisVector_cl(1, -2, -3));
    ExpectNear(lines[8].a, VisVector_cl(-1, -2, -3));
    ExpectNear(lines[8].b, VisVector_cl(-1, -2, 3));
    ExpectNear(lines[11].a, VisVector_cl(-1, 2, -3));
    ExpectNear(lines[11].b, VisVector_cl(-1, 2, 3));
    EXPECT_EQ(lines[5].color, VColorRef(10, 20, 30, 255));
    EXPECT_EQ(lines[5].width, 2.5f);
    Vision::Game.ClearDebugQueue();
}

// Values that differ from each other, with a turn about each axis, so that fields stored in a
// wrong order cannot compare equal.
EOrientedBox SampleBox() {
    EOrientedBox box(VisVector_cl(1.5f, 2.5f, 3.5f), VisVector_cl(-100, 200, 7),
                     VisMath_cl::EulerToMatrix(30, 10, 5));
    return box;
}

// The order of arguments matters: a is the box that was saved and b the one loaded. The XY radius
// is not stored, so b's is checked against its own extents, and b's bounds must be marked stale
// even though their values came back.
void ExpectSameStoredFields(const EOrientedBox& a, const EOrientedBox& b) {
    EXPECT_EQ(a.mExtents, b.mExtents);
    EXPECT_EQ(a.mCenter, b.mCenter);
    EXPECT_TRUE(a.mOrientation == b.mOrientation);
    EXPECT_EQ(a.mBoundsMin, b.mBoundsMin);
    EXPECT_EQ(a.mBoundsMax, b.mBoundsMax);
    EXPECT_EQ(a.mBoundingRadius, b.mBoundingRadius);
    EXPECT_FLOAT_EQ(b.mBoundingRadiusXY,
                    std::sqrt(b.mExtents.x * b.mExtents.x + b.mExtents.y * b.mExtents.y));
    EXPECT_FALSE(b.mBoundsValid);
}

TEST(EOrientedBox, FileFormIsEightyEightBytesInTableOrder) {
    TempDir dir;
    const std::string path = dir.File("box.bin");
    EOrientedBox box = SampleBox();
    {
        BLFile* f = BLFileSystem::Open(WidePath(path), BLFM_WRITE);
        ASSERT_NE(f, nullptr);
        // The file is closed before its bytes are read back, so the comparison sees all that was
        // written.
        EXPECT_TRUE(box.WriteToFile(f));
        BLFileSystem::Close(&f);
    }
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), size_t(EOrientedBox::kFileSize));
    ByteBuilder expect;
    // The form is 22 floats, 88 bytes: extents 3, centre 3, orientation 9, bounds 3 + 3 and the
    // radius 1. The flag and the XY radius are left out.
    expect.F32(1.5f).F32(2.5f).F32(3.5f).F32(-100).F32(200).F32(7);
    for (int k = 0; k < 9; ++k) expect.F32(box.mOrientation[k]);
    expect.F32(box.mBoundsMin.x).F32(box.mBoundsMin.y).F32(box.mBoundsMin.z);
    expect.F32(box.mBoundsMax.x).F32(box.mBoundsMax.y).F32(box.mBoundsMax.z).F32(box.mBoundingRadius);
    EXPECT_EQ(bytes, expect.bytes);

    EOrientedBox back;
    BLFile* f = BLFileSystem::Open(WidePath(path), BLFM_READ);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(back.ReadFromFile(f));
    BLFileSystem::Close(&f);
    ExpectSameStoredFields(box, back);
}

TEST(EOrientedBox, ShortFileFails) {
    TempDir dir;
    const std::string path = dir.File("short.bin");
    ByteBuilder b;
    // Twenty floats fill the extents, centre, orientation and lower bounds, 18 in all, and two of
    // the upper bounds. The radius is never reached and keeps its initial 0.
    for (int k = 0; k < 20; ++k) b.F32(float(k)); // 80 of 88 bytes
    WriteFileBytes(path, b.bytes);
    EOrientedBox box;
    BLFile* f = BLFileSystem::Open(WidePath(path), BLFM_READ);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(box.ReadFromFile(f));
    BLFileSystem::Close(&f);
    EXPECT_EQ(box.mExtents, VisVector_cl(0, 1, 2)); // what was read stays
    EXPECT_EQ(box.mBoundingRadius, 0.0f);
}

TEST(EOrientedBox, ArchiveFormRoundTrip) {
    TempDir dir;
    const std::string path = dir.File("box.sav");
    EOrientedBox box = SampleBox();
    {
        // The inner scope ends the writing archive before the same path is opened for reading.
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        EXPECT_TRUE(box.SerializeTo(out));
        // A marker straight after the box. Reading it back intact shows that SerializeFrom takes
        // exactly as much as SerializeTo wrote, so data that follows a box in an archive stays
        // aligned.
        out.Write(int32_t(0x5EED));
    }
    EArchive in;
    ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
    EOrientedBox back;
    EXPECT_TRUE(back.SerializeFrom(in));
    ExpectSameStoredFields(box, back);
    int32_t sentinel = 0;
    in.Read(sentinel);
    EXPECT_EQ(sentinel, 0x5EED);

    // Cut short: false.
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    // Only the first 40 bytes are kept. Opening must still work, and it is the load of the box
    // that reports the missing data.
    WriteFileBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40));
    EArchive cut;
    ASSERT_TRUE(cut.OpenRead(path.c_str(), nullptr));
    EOrientedBox partial;
    EXPECT_FALSE(partial.SerializeFrom(cut));
}

} // namespace
