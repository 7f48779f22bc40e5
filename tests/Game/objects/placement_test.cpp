// Placement of generic objects on analytic ground: the modes, the height offset when the
// mode changes, hand-turned objects, and the placement of a candidate transform.

#include "Game/state/Game.h"
#include "objecttestutil.h"

#include <cmath>

using namespace objecttest;

namespace {

// Checks where generic objects come to rest on ground whose height is a plain formula, so that
// expected positions can be worked out by hand. A test shapes the ground with SetFlat or SetSlope,
// then creates an object and hands it a transform, which places it at once; the ground therefore
// has to be set first. SetSlope takes the rise per unit of x and the height at x = 0, and y has no
// influence. Results are read from the object's position, rotation, offset and dirty flag.
class PlacementTest : public ObjectTest {
protected:
    // An object of the box in the mode at the transform, placed once.
    EGenericObject* Place(int mode, const VisVector_cl& position, const VisMatrix3x3_cl& rotation = {},
                          float offset = 0.0f, const VisVector_cl& min = VisVector_cl(-50, -50, 0),
                          const VisVector_cl& max = VisVector_cl(50, 50, 100)) {
        EGenericObject* o = MakeObject(min, max);
        o->mPlacementMode = mode;
        o->mHeightOffset = offset;
        // Mode and offset have to be in place before this call, since it runs the placement with
        // whatever they hold.
        o->SetTransformAndPlace(position, rotation);
        return o;
    }
};

VisMatrix3x3_cl PlacementYaw(float degrees) {
    return VisMath_cl::EulerToMatrix(degrees, 0, 0);
}

bool SameRotation(const VisMatrix3x3_cl& a, const VisMatrix3x3_cl& b, float eps = 1e-4f) {
    return a.IsEqual(b, eps);
}

} // namespace

TEST_F(PlacementTest, ModeNoneTakesTheOffsetAsHeightWhateverTheGround) {
    SetSlope(0.5f, 300.0f);
    EGenericObject* o =
        Place(EGenericObject::kPlaceNone, VisVector_cl(1000, 0, 999), PlacementYaw(30), 120.0f);
    // The ground at x = 1000 is 300 + 500 = 800 high and the given z is 999; neither counts, the
    // offset itself becomes z.
    EXPECT_FLOAT_EQ(o->mPosition.z, 120.0f);
    EXPECT_TRUE(SameRotation(o->mRotation, PlacementYaw(30)));
    EXPECT_FALSE(o->mTransformDirty);
}

TEST_F(PlacementTest, AxisAlignedStandsUprightOnTheSurfaceKeepingItsHeading) {
    SetSlope(0.5f, 100.0f);
    const VisMatrix3x3_cl tilted = VisMath_cl::EulerToMatrix(40, 20, 10);
    EGenericObject* o = Place(EGenericObject::kPlaceAxisAligned, VisVector_cl(200, 64, 0), tilted, 7.0f);
    // The height is taken at the object's own x: 100 + 100 for the ground, plus the offset of 7,
    // gives 207.
    EXPECT_NEAR(o->mPosition.z, 100 + 0.5f * 200 + 7, 1e-3);
    EXPECT_TRUE(SameRotation(o->mRotation, PlacementYaw(40))) << "heading kept, pitch and roll gone";
}

TEST_F(PlacementTest, SwitchingToAndFromModeNoneConvertsTheOffset) {
    SetFlat(100.0f);
    EGenericObject* o = Place(EGenericObject::kPlaceNone, VisVector_cl(0, 0, 0), {}, 150.0f);
    ASSERT_FLOAT_EQ(o->mPosition.z, 150.0f);
    o->SetPlacementMode(EGenericObject::kPlaceAxisAligned);
    // In mode none the offset is an absolute height, in the others a distance above the ground.
    // Leaving mode none subtracts the ground, 150 - 100 = 50, so the next placement does not move
    // the object.
    EXPECT_FLOAT_EQ(o->mHeightOffset, 50.0f);
    o->PlaceIfMoved();
    EXPECT_FLOAT_EQ(o->mPosition.z, 150.0f);
    o->SetPlacementMode(EGenericObject::kPlaceNone);
    // Going back adds the ground again: 50 + 100 = 150.
    EXPECT_FLOAT_EQ(o->mHeightOffset, 150.0f);
    // Between modes other than 0 the offset stays.
    o->SetPlacementMode(EGenericObject::kPlaceBoxEdges);
    o->SetPlacementMode(EGenericObject::kPlaceAlignedCorners);
    // The switch from none to box edges has already turned 150 into 50; the second switch must not
    // convert once more.
    EXPECT_FLOAT_EQ(o->mHeightOffset, 50.0f);
}

TEST_F(PlacementTest, BoxEdgesPutTheLowestCornerOnTheFloorButMoveAtMost20000) {
    SetFlat(0.0f);
    // An object below the floor is lifted just as one above it is lowered. The last case needs a
    // drop of 50000 but gets 20000, and so hangs at 30000.
    struct Case {
        float z, offset, expected;
    } cases[] = {{300, 0, 0}, {300, 25, 25}, {-80, 0, 0}, {50000, 0, 30000}};
    for (const Case& c : cases) {
        EGenericObject* o = Place(EGenericObject::kPlaceBoxEdges, VisVector_cl(0, 0, c.z), {}, c.offset,
                                  VisVector_cl(-50, -50, 0), VisVector_cl(50, 50, 100));
        EXPECT_FLOAT_EQ(o->mPosition.z, c.expected) << c.z;
    }
    // Turned on its side, the box's y extent decides.
    const VisMatrix3x3_cl side = VisMath_cl::EulerToMatrix(0, 0, 90);
    EGenericObject* o = Place(EGenericObject::kPlaceBoxEdges, VisVector_cl(0, 0, 500), side, 0.0f,
                              VisVector_cl(-50, -30, 0), VisVector_cl(50, 30, 100));
    // The roll of 90 degrees turns the y extent of -30 to 30 into the vertical one, so the lowest
    // corner lies 30 below the origin. The z extent of 0 to 100 now points sideways.
    EXPECT_NEAR(o->mPosition.z, 30.0f, 1e-3);
}

TEST_F(PlacementTest, AlignedCornersOnFlatGroundUseTheBottomFace) {
    SetFlat(40.0f);
    EGenericObject* o =
        Place(EGenericObject::kPlaceAlignedCorners, VisVector_cl(10, 10, 900), PlacementYaw(25), 5.0f);
    // The bottom face lies at local z = 0, level with the origin, so the result is the ground's 40
    // plus the offset of 5.
    EXPECT_NEAR(o->mPosition.z, 45.0f, 1e-3);
    EXPECT_TRUE(SameRotation(o->mRotation, PlacementYaw(25)));
}

TEST_F(PlacementTest, AnUpsideDownBoxRestsOnItsTopFace) {
    SetFlat(40.0f);
    const VisMatrix3x3_cl upsideDown = VisMath_cl::EulerToMatrix(0, 0, 180);
    EGenericObject* o =
        Place(EGenericObject::kPlaceAlignedCorners, VisVector_cl(0, 0, 900), upsideDown, 5.0f);
    // Turned over, the top face at local z = 100 is the lowest one and lies 100 under the origin,
    // which must rise by that much to keep the box out of the ground.
    EXPECT_NEAR(o->mPosition.z, 40.0f + 5.0f + 100.0f, 1e-3);
}

TEST_F(PlacementTest, AlignedCornersTiltMostOfTheWayOntoAGentleSlope) {
    SetSlope(0.5f);
    EGenericObject* o = Place(EGenericObject::kPlaceAlignedCorners, VisVector_cl(0, 0, 900), {}, 0.0f);
    const VisVector_cl up = o->mRotation.GetColumn(2);
    const float slopeAngle = std::atan(0.5f);
    // The z of the up vector is the cosine of the tilt. The slope's angle is about 26.6 degrees,
    // so the object leans by about 23.9.
    EXPECT_NEAR(std::acos(up.z), 0.9f * slopeAngle, 1e-3) << "turned by 0.9 of the slope's angle";
    // Ground rising with x has a normal pointing toward negative x.
    EXPECT_LT(up.x, 0.0f) << "leaning the way the ground normal leans";
    EXPECT_NEAR(up.y, 0.0f, 1e-4);
    // Heights under the turned bottom face, averaged: the plane's height at their mean.
    float sum = 0.0f;
    for (float x : {-50.0f, 50.0f}) {
        const VisVector_cl corner = o->mRotation * VisVector_cl(x, 0, 0);
        // The factor 2 counts the two corners sharing this x, and 0.5 is the slope. The corners' y
        // can be left at 0 because a tilt about the y axis does not carry it into x. The two ends
        // cancel, so the mean height is 0.
        sum += 2.0f * 0.5f * corner.x;
    }
    EXPECT_NEAR(o->mPosition.z, sum * 0.25f, 1e-2);
    // Standing on its bottom face, a turned object keeps its heading angle.
    EGenericObject* turned =
        Place(EGenericObject::kPlaceAlignedCorners, VisVector_cl(0, 0, 900), PlacementYaw(30), 0.0f);
    // The tilt is spread over pitch and roll for a yawed object, hence the check on the sum of
    // both while the yaw must still read 30.
    const VisVector_cl angles = VisMath_cl::MatrixToEuler(turned->mRotation);
    EXPECT_NEAR(angles.x, 30.0f, 1e-3);
    EXPECT_GT(std::fabs(angles.y) + std::fabs(angles.z), 5.0f) << "and is tilted";
}

// A map read again places its objects again where they were written: an object already
// standing where its mode puts it stays exactly there, or a saved and reread map would
// differ from the file it came from. Ground this gentle leaves the tilting modes within a
// rounding of their last tilt (on a real slope they still lean further at each placement).
TEST_F(PlacementTest, PlacingAgainWhereTheObjectStandsLeavesItExactlyThere) {
    const int modes[] = {EGenericObject::kPlaceAxisAligned, EGenericObject::kPlaceBoxEdges,
                         EGenericObject::kPlaceAlignedCorners, EGenericObject::kPlaceSampled};
    for (int mode : modes) {
        SetSlope(0.0005f, 100.0f);
        EGenericObject* o = Place(mode, VisVector_cl(130, 70, 900), PlacementYaw(30), 5.0f);
        // Copies of the first result: each repeat starts from the same transform, and the
        // comparison is with that result and not with the preceding repeat.
        const VisVector_cl position = o->mPosition;
        const VisMatrix3x3_cl rotation = o->mRotation;
        for (int again = 0; again < 3; ++again) o->SetTransformAndPlace(position, rotation);
        // Exact equality on purpose; a tolerance would hide a small drift that adds up over
        // repeated placements.
        EXPECT_EQ(o->mPosition.z, position.z) << mode;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(o->mRotation(r, c), rotation(r, c)) << mode << " " << r << c;
    }
}

TEST_F(PlacementTest, OnSteepGroundTheRotationStaysAndHeightLeansToTheHighestCorner) {
    // A plane whose normal has z = 0.70: too steep to tilt to.
    const float slope = std::sqrt(1.0f / (0.70f * 0.70f) - 1.0f);
    SetSlope(slope);
    EGenericObject* o =
        Place(EGenericObject::kPlaceAlignedCorners, VisVector_cl(0, 0, 900), PlacementYaw(0), 3.0f);
    EXPECT_TRUE(SameRotation(o->mRotation, PlacementYaw(0)));
    const float low = -50 * slope, high = 50 * slope;
    const float average = (2 * low + 2 * high) / 4, highest = high;
    // The corners lie near -51 and 51, so their average is 0. The height goes halfway from there
    // to the highest corner, about 25.5, plus the offset of 3.
    EXPECT_NEAR(o->mPosition.z, (average + highest) / 2 + 3.0f, 1e-2);
}

TEST_F(PlacementTest, FloorCornersStandOnTheGroundLikeAlignedCorners) {
    SetFlat(-20.0f);
    EGenericObject* o =
        Place(EGenericObject::kPlaceFloorCorners, VisVector_cl(0, 0, 500), PlacementYaw(10), 2.0f);
    // The ground's -20 plus the offset of 2; a negative ground height needs no special treatment.
    EXPECT_NEAR(o->mPosition.z, -18.0f, 1e-3);
}

TEST_F(PlacementTest, SampledTakesTheHighestSampleWithoutOffset) {
    SetSlope(0.25f, 10.0f);
    // A 300-wide box: samples at -150, -86, -22, 42, 106 in x; the highest at x = 106.
    EGenericObject* o = Place(EGenericObject::kPlaceSampled, VisVector_cl(0, 0, 900), {}, 99.0f,
                              VisVector_cl(-150, -10, 0), VisVector_cl(150, 10, 50));
    // Samples start at the box's minimum and step by 64, so the last one falls short of the edge
    // at 150. The ground there is 10 + 26.5 = 36.5, and the offset of 99 is left out.
    EXPECT_NEAR(o->mPosition.z, 10.0f + 0.25f * 106.0f, 1e-3);
    EXPECT_LT(o->mRotation.GetColumn(2).x, 0.0f) << "tilted toward the mean ground normal";
    // A box without thickness in x has no face pointing down: it lies on its bottom face.
    SetFlat(0.0f);
    // Reset first: a plain assignment would construct the new scene while the old one still exists
    // and destroy the old one afterwards.
    scene.reset();
    scene = std::make_unique<scenetest::ScopedScene>();
    EGenericObject* flat = Place(EGenericObject::kPlaceSampled, VisVector_cl(0, 0, 900), PlacementYaw(0),
                                 99.0f, VisVector_cl(0, -50, 0), VisVector_cl(0, 50, 100));
    // Ground height 0 again without the offset of 99.
    EXPECT_FLOAT_EQ(flat->mPosition.z, 0.0f);
    EXPECT_TRUE(SameRotation(flat->mRotation, PlacementYaw(0)));
}

TEST_F(PlacementTest, HandTurnedObjectsAreLeftToTheEditorByTheTiltingModes) {
    SetSlope(0.5f, 100.0f);
    const VisMatrix3x3_cl turned = VisMath_cl::EulerToMatrix(15, 5, 5);
    // Modes 0, 1 and 2 ignore the manual flag; 3, 4, 6 and 7 respect it and leave both height and
    // rotation alone.
    struct Case {
        int mode;
        bool placed;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, false}, {6, false}, {7, false}};
    for (const Case& c : cases) {
        EGenericObject* o = MakeObject();
        o->mPlacementMode = c.mode;
        o->mManualRotation = true;
        o->mHeightOffset = 10.0f;
        o->SetTransformAndPlace(VisVector_cl(0, 0, 5000), turned);
        // The start height of 5000 is far from any resting height here, so an unchanged z means
        // that no placement took place.
        EXPECT_EQ(o->mPosition.z != 5000.0f, c.placed) << c.mode;
        if (!c.placed) {
            EXPECT_TRUE(SameRotation(o->mRotation, turned)) << c.mode;
        }
        // The flag is cleared even when the object is left alone, so it does not wait for another
        // placement.
        EXPECT_FALSE(o->mTransformDirty) << c.mode;
    }
}

TEST_F(PlacementTest, PhysicsModeWorksOnlyInTheEditorWithActivePhysics) {
    // Just the editor case with active physics does something: z rises by the offset to 530, and
    // the 30 moves from the offset into the accumulated height. Clearing the offset keeps a later
    // placement from adding it twice.
    struct Case {
        bool game, physics;
        float z, offset, accumulated;
    } cases[] = {{true, true, 500, 30, 0}, {false, false, 500, 30, 0}, {false, true, 530, 0, 30}};
    for (const Case& c : cases) {
        // The existence of a Game is what separates play from the editor; it lasts for one pass of
        // the loop and is gone before the next case.
        std::unique_ptr<Game> game = c.game ? std::make_unique<Game>() : nullptr;
        EGenericObject* o = MakeObject();
        o->mPlacementMode = EGenericObject::kPlacePhysics;
        o->mPhysicsActive = c.physics;
        o->mPhysicsPlaced = true;
        o->mHeightOffset = 30.0f;
        o->SetTransformAndPlace(VisVector_cl(0, 0, 500), {});
        EXPECT_FLOAT_EQ(o->mPosition.z, c.z) << c.game << c.physics;
        EXPECT_FLOAT_EQ(o->mHeightOffset, c.offset) << c.game << c.physics;
        EXPECT_FLOAT_EQ(o->mPhysicsHeightAccum, c.accumulated) << c.game << c.physics;
    }
    // Not yet placed by physics: the offset is dropped and the object counts as placed.
    EGenericObject* o = MakeObject();
    o->mPlacementMode = EGenericObject::kPlacePhysics;
    o->mPhysicsActive = true;
    o->mHeightOffset = 30.0f;
    // A leftover that has to be wiped: the first placement by physics starts the accumulated
    // height at 0.
    o->mPhysicsHeightAccum = 9.0f;
    o->SetTransformAndPlace(VisVector_cl(0, 0, 500), {});
    EXPECT_FLOAT_EQ(o->mPosition.z, 500.0f);
    EXPECT_FLOAT_EQ(o->mHeightOffset, 0.0f);
    EXPECT_FLOAT_EQ(o->mPhysicsHeightAccum, 0.0f);
    EXPECT_TRUE(o->mPhysicsPlaced);
}

TEST_F(PlacementTest, WithoutAnEntityPlacementLeavesTheTransform) {
    EGenericObject* none = MakeObject();
    Vision::Game.RemoveEntity(none->mEntity);
    none->mEntity = nullptr;
    none->mPlacementMode = EGenericObject::kPlaceNone;
    // Were mode none carried out, z would become 77, so a z of 5 proves that it was skipped.
    none->mHeightOffset = 77.0f;
    none->SetTransformAndPlace(VisVector_cl(0, 0, 5), {});
    EXPECT_FLOAT_EQ(none->mPosition.z, 5.0f);
    // Without an entity the request counts as handled, unlike for the hidden object below, whose
    // flag stays set so that the placement is still pending.
    EXPECT_FALSE(none->mTransformDirty);
    // A hidden object is not placed until it shows again.
    EGenericObject* hidden = MakeObject();
    hidden->mHidden = true;
    hidden->mPlacementMode = EGenericObject::kPlaceNone;
    hidden->mHeightOffset = 77.0f;
    hidden->SetTransformAndPlace(VisVector_cl(0, 0, 5), {});
    EXPECT_FLOAT_EQ(hidden->mPosition.z, 5.0f);
    EXPECT_TRUE(hidden->mTransformDirty);
}

TEST_F(PlacementTest, ACandidateIsPlacedLikeTheObjectWouldBeWithoutTouchingIt) {
    SetSlope(0.5f, 100.0f);
    const VisVector_cl candidate(300, -40, 5000);
    const VisMatrix3x3_cl rotation = VisMath_cl::EulerToMatrix(35, 0, 0);
    for (int mode : {1, 2, 3, 4}) {
        EGenericObject* o = MakeObject();
        o->mPlacementMode = mode;
        o->mHeightOffset = 12.0f;
        // The object stands far from the candidate, on ground of another height, so a result taken
        // from its own position would show.
        o->SetTransformAndPlace(VisVector_cl(-2000, 700, 0), {});
        const VisVector_cl before = o->mPosition;
        // Fresh copies for each mode, because ComputePlacement writes its result into both
        // arguments.
        VisVector_cl p = candidate;
        VisMatrix3x3_cl r = rotation;
        o->ComputePlacement(p, r);
        EXPECT_TRUE(o->mPosition.IsEqual(before, 0)) << mode;
        // The twin is really moved to the candidate and serves as the reference for height and
        // rotation.
        EGenericObject* twin = MakeObject();
        twin->mPlacementMode = mode;
        twin->mHeightOffset = 12.0f;
        twin->SetTransformAndPlace(candidate, rotation);
        EXPECT_NEAR(p.z, twin->mPosition.z, 1e-3) << mode;
        EXPECT_EQ(p.x, candidate.x);
        EXPECT_TRUE(SameRotation(r, twin->mRotation)) << mode;
    }
    // Mode 0 hands the candidate back; so does an object whose box is still empty.
    EGenericObject* none = MakeObject();
    // Here the candidate's height of 5000 survives, whereas SetTransformAndPlace in this mode
    // would replace it by the offset of 12.
    none->mPlacementMode = 0;
    none->mHeightOffset = 12.0f;
    none->SetTransformAndPlace(VisVector_cl(0, 0, 0), {});
    EGenericObject* empty =
        MakeObject(VisVector_cl(-50, -50, 0), VisVector_cl(50, 50, 100), kActorObject, false);
    empty->mPlacementMode = 1;
    for (EGenericObject* o : {none, empty}) {
        VisVector_cl p = candidate;
        VisMatrix3x3_cl r = rotation;
        o->ComputePlacement(p, r);
        EXPECT_TRUE(p.IsEqual(candidate, 0));
        EXPECT_TRUE(SameRotation(r, rotation, 0));
    }
}
