/*
 * Builds collision boxes and volumes, mostly with owners made by the Owners helper, and checks
 * their kinds, terrain factors, placement, outlines, overlap tests, saved bytes and debug lines.
 * Moving a box marks its outline dirty, and the outline is recomputed later, by GetOutline or by a
 * read, so many checks depend on whether the stored or the refreshed outline is looked at. The
 * saved-form tests write a shape to a temporary file, read it back and compare or cut the bytes at
 * known offsets. Ids come from one running counter, so tests compare them with each other and not
 * with fixed numbers.
 */
#include "Game/common/archive.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/shapes/virtualobject.h"
#include "platform/engine/ventity.h"

#include "../scene/scenefixture.h"
#include "../scene/scenetestutil.h"
#include "routertestutil.h"
#include "tests/Game/prototypes/prototypetestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using routertest::Owners;
using routertest::Yaw;
using scenetest::LastConsoleLine;
using scenetest::ReadFileBytes;
using scenetest::TempDir;
using scenetest::WriteFileBytes;

namespace {

// With z defaulting to 0, points on the ground plane can be written with two numbers.
VisVector_cl CollisionshapesV(float x, float y, float z = 0.0f) {
    return VisVector_cl(x, y, z);
}

// Compares x, y and z and leaves w out, so a test that cares about w has to check it separately.
void ExpectNear(const VisVector_cl& a, const VisVector_cl& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Streams the index of the entry that differs. An eps of 0 turns this into a demand for equal
// values, which the fast placement test uses.
void ExpectNear(const VisMatrix3x3_cl& a, const VisMatrix3x3_cl& b, float eps = 1e-5f) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << i;
}

// A box without an owner, with no local offset and no local rotation, so the pose given here is
// the pose of the box itself. The final false is the detached flag.
ECollisionBox FreeBox(const VisVector_cl& half, const VisVector_cl& centre,
                      const VisMatrix3x3_cl& rotation = {}) {
    return ECollisionBox(half, centre, rotation, CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(), nullptr,
                         false);
}

// Building a box with extents takes the next id from the counter. Reading a saved shape keeps the
// saved id and lifts the counter to it if it was lower, so that boxes built later can't repeat an
// id that came from a file.
TEST(ECollisionObject, IdsComeInOrderAndReadIdsMoveTheCounterOn) {
    const ECollisionBox a = FreeBox(CollisionshapesV(1, 1, 1), CollisionshapesV(0, 0, 0));
    const ECollisionBox b = FreeBox(CollisionshapesV(1, 1, 1), CollisionshapesV(0, 0, 0));
    EXPECT_EQ(b.GetID(), a.GetID() + 1);
    EXPECT_EQ(ECollisionBox().GetID(), 0); // the empty form takes no id

    TempDir dir;
    const std::string path = dir.File("shape.sav");
    // Each call uses up one id, because FreeBox takes a number from the counter before mID is
    // overwritten. The sums further down count that id.
    auto readWithID = [&](int32_t id) {
        ECollisionBox box = FreeBox(CollisionshapesV(1, 1, 1), CollisionshapesV(0, 0, 0));
        box.mID = id;
        {
            // The inner block ends the writer's life before the same file is opened for reading.
            EArchive out;
            EXPECT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
            box.SerializeTo(out);
        }
        EArchive in;
        EXPECT_TRUE(in.OpenRead(path.c_str(), nullptr));
        ECollisionBox back;
        EXPECT_TRUE(back.SerializeFrom(in));
        EXPECT_EQ(back.GetID(), id);
    };
    // Read before the lambda builds its box, so that box gets an id 499 below high. Reading high
    // back then lifts the counter to it, and the next box gets high + 1.
    const int32_t high = ECollisionObject::GetLastID() + 500;
    readWithID(high);
    EXPECT_EQ(FreeBox(CollisionshapesV(1, 1, 1), CollisionshapesV(0, 0, 0)).GetID(), high + 1);
    readWithID(3); // below the counter: it stays (the written box took high + 2)
    EXPECT_EQ(FreeBox(CollisionshapesV(1, 1, 1), CollisionshapesV(0, 0, 0)).GetID(), high + 3);
}

// The kind follows from the owner's type and state: 0 for no owner or a plain object, 1 for a unit
// at rest, 2 for a moving unit, 3 for an area. The detached flag overrides this, so even a
// simulated vehicle gives 0.
TEST(ECollisionObject, KindFromTheOwner) {
    Owners w;
    EPrototype* proto = w.Prototype(w.Type("Any", 1.0f));
    struct Case {
        const char* what;
        Actor* owner;
        bool detached;
        int kind;
    };
    EGenericObject* object = w.Object(kActorObject, proto);
    EGenericObject* house = w.Object(kActorHouse, proto);
    EVehicle* parked = w.Vehicle(proto, 1);
    EVehicle* simulated = w.Vehicle(proto, 1);
    // The two flags have opposite senses: a vehicle moves when mPhysicsActive is true, a person
    // when mPhysicsSettled is false.
    simulated->mPhysicsActive = true;
    EPerson* standing = w.Person(proto);
    EPerson* moving = w.Person(proto);
    moving->mPhysicsSettled = false;
    // The area is handed to a plain ECollisionBox below, which shows that kind 3 comes from the
    // owner and not from the class of the shape.
    EVirtualObject* area =
        w.Volume({CollisionshapesV(0, 0), CollisionshapesV(10, 0), CollisionshapesV(10, 10)}, 10,
                 *w.Type("Area", 1.0f));
    const Case cases[] = {
        {"no owner", nullptr, false, 0},
        {"object", object, false, 0},
        {"house", house, false, 0},
        {"vehicle at rest", parked, false, 1},
        {"vehicle simulated", simulated, false, 2},
        {"person at rest", standing, false, 1},
        {"person moving", moving, false, 2},
        {"volume", area, false, 3},
        {"detached vehicle", simulated, true, 0},
    };
    for (const Case& c : cases) {
        ECollisionBox box(CollisionshapesV(1, 1, 1), CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(),
                          CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(), c.owner, c.detached);
        EXPECT_EQ(box.GetKind(), c.kind) << c.what;
    }
}

// A box gets its terrain type from the owner's prototype, which holds one type for each stage of
// burning. The terrain list is shared by the whole process, so the test fills it from a temporary
// mod and empties it again at the end.
TEST(ECollisionObject, FactorsFromTheOwnersTerrainType) {
    prototest::TempMod mod;
    mod.WriteXml("Specs/terrain.xml", R"(<terrains>
      <terrain name="No helicopter landing"><anything value="1"/><helilanding value="0"/><car value="3"/></terrain>
    </terrains>)");
    GetTerrainTypes()->Load();
    Owners w;
    ETerrainType* normal = w.Type("Normal", 1.0f);
    ETerrainType* half = w.Type("Half", 0.5f);
    // The default of 0.25 holds for classes without an entry of their own. The car has one, so a
    // burnt-out crate gives a car 0 and not 0.25.
    ETerrainType* full = w.Type("Full", 0.25f, {{ETerrainType::kCar, 0.0f}});
    EPrototype* proto = w.Prototype(normal, half, full);
    EGenericObject* crate = w.Object(kActorObject, proto);
    struct Case {
        int burnState;
        const char* name;
        float car;
    };
    // States 1, 2 and 3 select the first, second and third type of the prototype, and state 0
    // selects the third as well. A new box is built after each change, so the constructor sees the
    // state under test.
    for (const Case& c :
         {Case{1, "Normal", 1.0f}, Case{2, "Half", 0.5f}, Case{3, "Full", 0.0f}, Case{0, "Full", 0.0f}}) {
        crate->mBurnState = c.burnState;
        ECollisionBox box(CollisionshapesV(1, 1, 1), CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(),
                          CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(), crate, false);
        EXPECT_EQ(box.GetTerrainTypeName(), c.name) << c.burnState;
        EXPECT_EQ(box.GetFactor(ETerrainType::kCar), c.car) << c.burnState;
    }

    // No terrain record: every class blocked.
    EGenericObject* bare = w.Object(kActorObject, w.Prototype(nullptr));
    ECollisionBox blocked(CollisionshapesV(1, 1, 1), CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(),
                          CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(), bare, false);
    // Checks each class index, since a missing record must block them all and not just the car.
    for (int c = 0; c < ECollisionObject::kFactorCount; ++c) EXPECT_EQ(blocked.GetFactor(c), 0.0f) << c;
    EXPECT_EQ(blocked.GetTerrainTypeName(), "");

    // Drones take "No helicopter landing" whatever their prototype says, and stay upright.
    for (int32_t code : {303, 411}) {
        // The prototype would give "Normal" with a car factor of 1. The 3 expected below can only
        // come from the XML record, which is looked up by its name.
        EVehicle* drone = w.Vehicle(proto, code);
        ECollisionBox box(CollisionshapesV(1, 1, 1), CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(),
                          CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(), drone, false);
        EXPECT_EQ(box.GetTerrainTypeName(), "No helicopter landing");
        EXPECT_EQ(box.GetFactor(ETerrainType::kCar), 3.0f);
        EXPECT_EQ(box.GetFactor(ETerrainType::kHeliLanding), 0.0f);
        EXPECT_TRUE(box.mUpright);
    }
    // Code 302 lies next to the drone code 303 but gets neither special rule: the box may tilt,
    // and its type is the first one of the prototype.
    ECollisionBox plane(CollisionshapesV(1, 1, 1), CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(),
                        CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(), w.Vehicle(proto, 302), false);
    EXPECT_FALSE(plane.mUpright);
    EXPECT_EQ(plane.GetTerrainTypeName(), "Normal");
    // Types read from the temporary mod would otherwise stay in the shared list for the tests that
    // follow.
    GetTerrainTypes()->Clear();
}

// GetFactorFor takes the terrain class of the actor passed in and looks it up among the factors of
// the box. The box's own owner, the wall, plays no part in choosing the class.
TEST(ECollisionObject, FactorForAnActorByItsClass) {
    Owners w;
    ETerrainType* type = w.Type("Mixed", 0.0f, {{ETerrainType::kCar, 0.5f}, {ETerrainType::kSquad, 2.0f}});
    EGenericObject* wall = w.Object(kActorObject, w.Prototype(type));
    ECollisionBox box(CollisionshapesV(1, 1, 1), CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(),
                      CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(), wall, false);
    EPrototype* plain = w.Prototype(nullptr);
    EXPECT_EQ(box.GetFactorFor(w.Vehicle(plain, 1, ETerrainType::kCar)), 0.5f);
    EXPECT_EQ(box.GetFactorFor(w.Person(plain, ETerrainType::kSquad)), 2.0f);
    EXPECT_EQ(box.GetFactorFor(nullptr), 0.0f);
    // A bare Actor brings no terrain class, so like a null actor it gets 0, which means blocked.
    EXPECT_EQ(box.GetFactorFor(w.Add<Actor>(kActorStreet)), 0.0f);
    // A class taken from the prototype while the object's own is 0.
    EPrototype* carProto = w.Prototype(nullptr);
    carProto->mTerrainClass = ETerrainType::kCar;
    EGenericObject* crate = w.Object(kActorObject, carProto);
    crate->mTerrainClass = 0;
    EXPECT_EQ(box.GetFactorFor(crate), 0.5f);
}

TEST(ECollisionBox, PersonsStayUprightCarsTurn) {
    Owners w;
    EPrototype* proto = w.Prototype(w.Type("Any", 1.0f));
    EPerson* person = w.Person(proto);
    EVehicle* car = w.Vehicle(proto, 1);
    // The owner stands at (100, 0, 0) at first and both boxes sit 10 ahead of it and 90 up, which
    // gives the starting centre (110, 0, 90).
    const VisVector_cl offset(10, 0, 90);
    ECollisionBox personBox(CollisionshapesV(20, 20, 90), CollisionshapesV(110, 0, 90), VisMatrix3x3_cl(),
                            offset, VisMatrix3x3_cl(), person, false);
    ECollisionBox carBox(CollisionshapesV(120, 50, 60), CollisionshapesV(110, 0, 90), VisMatrix3x3_cl(),
                         offset, VisMatrix3x3_cl(), car, false);
    EXPECT_TRUE(personBox.mUpright);
    EXPECT_FALSE(carBox.mUpright);
    // The new centre is the owner position plus the turned local offset. Yaw(90) takes the car's
    // (10, 0, 90) to (0, 10, 90). The upright person box ignores the rotation for its offset as
    // well as for its axes and stays at (10, 0, 90).
    personBox.SetPlacement(CollisionshapesV(0, 0, 0), Yaw(90), true);
    carBox.SetPlacement(CollisionshapesV(0, 0, 0), Yaw(90), true);
    ExpectNear(personBox.mBox.mCenter, CollisionshapesV(10, 0, 90));
    ExpectNear(personBox.mBox.mOrientation, VisMatrix3x3_cl());
    ExpectNear(carBox.mBox.mCenter, CollisionshapesV(0, 10, 90));
    ExpectNear(carBox.mBox.mOrientation, Yaw(90));
    // Passing true as the last argument of SetPlacement leaves the outline marked dirty, to be
    // rebuilt when it is next asked for.
    EXPECT_TRUE(carBox.mOutlineDirty);
    // The car's footprint turned with it: 100 wide along x now, 240 along y.
    const VisVector_cl lo = carBox.GetBoundsMin(), hi = carBox.GetBoundsMax();
    EXPECT_NEAR(hi.x - lo.x, 100.0f, 1e-3f);
    EXPECT_NEAR(hi.y - lo.y, 240.0f, 1e-3f);
}

// The fast form must reach exactly the same centre and axes as the full one but write nothing
// else. After it, neither the bounds nor the outline match the box, so it suits only callers that
// read the pose alone.
TEST(ECollisionBox, FastPlacementMatchesAndLeavesTheRestAlone) {
    Owners w;
    EVehicle* car = w.Vehicle(w.Prototype(w.Type("Any", 1.0f)), 1);
    // The world pose given here doesn't match the local pose of (30, 0, 60) and Yaw(5). That does
    // no harm, because placing the box works its world pose out again from the owner pose and the
    // local one.
    ECollisionBox slow(CollisionshapesV(120, 50, 60), CollisionshapesV(0, 0, 60), VisMatrix3x3_cl(),
                       CollisionshapesV(30, 0, 60), Yaw(5), car, false);
    // Without this call the bounds would not be valid before the move, and the check that the fast
    // form leaves the valid flag alone would fail.
    slow.GetBoundsMin(); // bounds cached
    // Copied once the bounds are cached, so both boxes start from the same state and differ only
    // in the way they are moved.
    ECollisionBox fast = slow;
    fast.mStamp = 77;
    slow.SetPlacement(CollisionshapesV(500, -200, 10), Yaw(37), true);
    fast.SetPlacementFast(CollisionshapesV(500, -200, 10), Yaw(37));
    // Compared with no tolerance: both forms have to give identical numbers.
    EXPECT_EQ(fast.mBox.mCenter, slow.mBox.mCenter);
    ExpectNear(fast.mBox.mOrientation, slow.mBox.mOrientation, 0.0f);
    EXPECT_EQ(fast.mStamp, 77);
    EXPECT_FALSE(fast.mOutlineDirty);
    EXPECT_TRUE(fast.mBox.AreBoundsValid()); // stale on purpose: the fast form never asks
    EXPECT_TRUE(slow.mOutlineDirty);
    EXPECT_FALSE(slow.mBox.AreBoundsValid());
}

// Changing the local offset or rotation has to move the box as if its owner had stayed where it
// was. The box isn't handed the owner pose again, so it must recover it from its present world
// pose and the old local pose.
TEST(ECollisionBox, LocalOffsetAndRotationKeepTheOwnerPose) {
    const VisVector_cl ownerPosition(100, 50, 0);
    const VisMatrix3x3_cl ownerRotation = Yaw(30);
    ECollisionBox box(CollisionshapesV(10, 20, 30), CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(),
                      CollisionshapesV(10, 5, 2), Yaw(10), nullptr, false);
    box.SetPlacement(ownerPosition, ownerRotation, false);
    // Rotations add up about z: 30 from the owner and 10 of its own make 40.
    ExpectNear(box.mBox.mOrientation, Yaw(40));

    // Taking the old local 10 off the present 40 leaves the owner's 30, and adding the new -20
    // gives 10. Doing it in another order, with the new local rotation stored first, would lose
    // the owner pose.
    box.SetLocalRotation(Yaw(-20), false);
    EXPECT_EQ(box.mLocalRotation.m[1], Yaw(-20).m[1]);
    ExpectNear(box.mBox.mOrientation, Yaw(10));
    // The owner pose the box implies is unchanged: placing it again moves nothing.
    ECollisionBox again = box;
    again.SetPlacement(ownerPosition, ownerRotation, false);
    ExpectNear(again.mBox.mCenter, box.mBox.mCenter);
    ExpectNear(again.mBox.mOrientation, box.mBox.mOrientation);

    // With no local rotation a new offset gives the box of the owner pose.
    ECollisionBox straight(CollisionshapesV(10, 20, 30), CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(),
                           CollisionshapesV(10, 5, 2), VisMatrix3x3_cl(), nullptr, false);
    straight.SetPlacement(ownerPosition, ownerRotation, false);
    straight.SetLocalOffset(CollisionshapesV(-40, 0, 7), true);
    EXPECT_TRUE(straight.mOutlineDirty);
    ECollisionBox placed = straight;
    placed.SetPlacement(ownerPosition, ownerRotation, false);
    ExpectNear(straight.mBox.mCenter, placed.mBox.mCenter);
    // In numbers: Yaw(30) turns (-40, 0, 7) into about (-34.64, -20, 7), and the owner position
    // brings the centre to about (65.36, 30, 7).
    ExpectNear(straight.mBox.mCenter, ownerPosition + ownerRotation * CollisionshapesV(-40, 0, 7));
}

// The outline is a cached footprint. Moves only mark it dirty, GetOutline rebuilds it, and
// DistanceTo uses whatever is stored, so a caller who needs current distances after a move has to
// call GetOutline first.
TEST(ECollisionBox, OutlineIsRebuiltOnlyWhenAskedFor) {
    ECollisionBox box = FreeBox(CollisionshapesV(50, 50, 50), CollisionshapesV(0, 0, 50));
    EXPECT_FALSE(box.mOutlineDirty);
    EXPECT_EQ(box.mOutline.GetPointCount(), 4);
    // Half extents of 50 make a footprint of 100 by 100.
    EXPECT_FLOAT_EQ(box.mOutline.GetArea(), 10000.0f);
    box.SetPosition(CollisionshapesV(1000, 0, 0), true);
    EXPECT_TRUE(box.mOutlineDirty);
    // DistanceTo reads the stored outline: still around the origin.
    EXPECT_EQ(box.DistanceTo(CollisionshapesV(0, 0, 50), nullptr), 0.0f);
    // This call does the rebuilding, so the same DistanceTo question gets another answer
    // afterwards: the nearest side now lies at x = 950.
    const ERouterOutline& outline = box.GetOutline();
    EXPECT_FALSE(box.mOutlineDirty);
    EXPECT_TRUE(outline.ContainsPoint(CollisionshapesV(1000, 0)));
    EXPECT_GT(box.DistanceTo(CollisionshapesV(0, 0, 50), nullptr), 900.0f);
    // A turned box's outline is its turned footprint.
    box.SetPlacement(CollisionshapesV(0, 0, 0), Yaw(45), true);
    EXPECT_EQ(box.GetOutline().GetPointCount(), 4);
    EXPECT_NEAR(box.GetOutline().GetArea(), 10000.0f, 1e-1f);
    // Point 0 is the corner (50, 50) of the unturned box. A turn by 45 degrees carries it onto the
    // y axis, at about 70.71.
    EXPECT_NEAR(box.GetOutline().GetPoint(0).y, 50.0f * std::sqrt(2.0f), 1e-3f);
    // Zero extents: a single point.
    ECollisionBox flat = FreeBox(CollisionshapesV(0, 0, 0), CollisionshapesV(5, 5, 5));
    EXPECT_EQ(flat.mOutline.GetPointCount(), 1);
    // The segment starts exactly on the point, but the distance is measured to edges and a single
    // point has none. The starting value of 1e30 therefore comes back, and callers must read it as
    // no result.
    EXPECT_EQ(flat.DistanceToSegment(CollisionshapesV(5, 5), CollisionshapesV(20, 5)), 1e30f); // no edges
}

TEST(ECollisionBox, DistanceToASegment) {
    ECollisionBox box = FreeBox(CollisionshapesV(10, 10, 10), CollisionshapesV(0, 0, 10));
    EXPECT_EQ(box.DistanceToSegment(CollisionshapesV(0, 0), CollisionshapesV(100, 100)),
              0.0f); // an end inside
    EXPECT_FLOAT_EQ(box.DistanceToSegment(CollisionshapesV(20, -50), CollisionshapesV(20, 50)), 10.0f);
    EXPECT_FLOAT_EQ(box.DistanceToSegment(CollisionshapesV(-50, 13), CollisionshapesV(50, 13)), 3.0f);
}

// A volume is a polygon with a height. It stores its outline counter-clockwise whatever order the
// area gives, and its containment test has to cope with a concave shape.
TEST(ECollisionVObject, VolumeFromAVirtualObject) {
    Owners w;
    const ETerrainType& water = *w.Type("Water", 1.0f, {{ETerrainType::kCar, 0.0f}});
    // Clockwise and concave (an L), at heights 10 to 30.
    EVirtualObject* area = w.Volume({CollisionshapesV(0, 0, 10), CollisionshapesV(0, 200, 20),
                                     CollisionshapesV(100, 200, 20), CollisionshapesV(100, 100, 30),
                                     CollisionshapesV(200, 100, 30), CollisionshapesV(200, 0, 10)},
                                    100, water);
    ECollisionVObject volume(area);
    EXPECT_EQ(volume.GetKind(), 3);
    EXPECT_EQ(volume.GetOwner(), area);
    EXPECT_EQ(volume.GetTerrainTypeName(), "Water");
    EXPECT_GT(volume.GetOutline().GetArea(), 0.0f);
    // The last point given, (200, 0, 10), becomes the first one stored, and half of the height of
    // 100 lifts it to z = 60.
    EXPECT_EQ(volume.GetOutline().GetPoint(0),
              CollisionshapesV(200, 0, 60)); // reversed, each at z + height / 2
    EXPECT_TRUE(volume.IsConcave());
    // The bottom is the lowest ground point, 10, and the top is the highest ground point plus the
    // height, 30 + 100 = 130.
    ExpectNear(volume.GetBoundsMin(), CollisionshapesV(0, 0, 10));
    ExpectNear(volume.GetBoundsMax(), CollisionshapesV(200, 200, 130));
    EXPECT_TRUE(volume.ContainsPoint(CollisionshapesV(50, 150, 50)));
    EXPECT_FALSE(volume.ContainsPoint(CollisionshapesV(150, 150, 50))); // the L's notch
    EXPECT_FALSE(volume.ContainsPoint(CollisionshapesV(50, 50, 131)));  // above the top

    // The same area given counter-clockwise tests the same.
    EVirtualObject* ccw = w.Volume({CollisionshapesV(200, 0, 10), CollisionshapesV(200, 100, 30),
                                    CollisionshapesV(100, 100, 30), CollisionshapesV(100, 200, 20),
                                    CollisionshapesV(0, 200, 20), CollisionshapesV(0, 0, 10)},
                                   100, water);
    ECollisionVObject same(ccw);
    // One point in the upright limb of the L, one in the notch, one in the lower limb and one
    // outside altogether.
    for (const VisVector_cl& p : {CollisionshapesV(50, 150, 50), CollisionshapesV(150, 150, 50),
                                  CollisionshapesV(150, 50, 50), CollisionshapesV(250, 50, 50)})
        EXPECT_EQ(same.ContainsPoint(p), volume.ContainsPoint(p)) << p.x << " " << p.y;

    // No points: empty, contains nothing.
    ECollisionVObject empty(w.Volume({}, 100, water));
    EXPECT_EQ(empty.GetOutline().GetPointCount(), 0);
    EXPECT_FALSE(empty.ContainsPoint(CollisionshapesV(0, 0, 0)));
    // With no points the corners stay at the origin, but the height is still added at the top.
    ExpectNear(empty.GetBoundsMax(), CollisionshapesV(0, 0, 100));
}

// The hit is found where the segment crosses the outline seen from above, and its z is then read
// off the segment at that place. It does not take the height of the outline.
TEST(ECollisionVObject, SegmentsHitAtTheirOwnHeight) {
    Owners w;
    ECollisionVObject volume(w.Volume({CollisionshapesV(0, 0), CollisionshapesV(100, 0),
                                       CollisionshapesV(100, 100), CollisionshapesV(0, 100)},
                                      200, *w.Type("A", 1.0f)));
    // From each of eight ground directions into the middle, rising from 0 to 100.
    for (int k = 0; k < 8; ++k) {
        // For k = 0 the segment runs from (200, 50, 0) to (50, 50, 100). It meets the side x = 100
        // after 100 of its 150 units, so t is 2/3 and the hit lies at z = 66.67.
        const float a = float(k) * 3.14159265f / 4.0f;
        const VisVector_cl from(50 + 150 * std::cos(a), 50 + 150 * std::sin(a), 0), to(50, 50, 100);
        VisVector_cl hit;
        ASSERT_TRUE(volume.IntersectSegment(from, to, &hit)) << k;
        EXPECT_TRUE(std::fabs(hit.x) < 1e-3f || std::fabs(hit.x - 100) < 1e-3f || std::fabs(hit.y) < 1e-3f ||
                    std::fabs(hit.y - 100) < 1e-3f)
            << k;
        const float t = std::hypot(hit.x - from.x, hit.y - from.y) / 150.0f;
        EXPECT_NEAR(hit.z, 100.0f * t, 1e-2f) << k;
        EXPECT_EQ(hit.w, 1.0f);
    }
    VisVector_cl hit;
    // The result is false, yet the hit point has been filled in. Callers have to go by the
    // returned value and not by whether the point was written.
    EXPECT_FALSE(volume.IntersectSegment(CollisionshapesV(-50, 50, 300), CollisionshapesV(50, 50, 300),
                                         &hit)); // above the top
    EXPECT_NEAR(hit.z, 300.0f, 1e-3f);
    // The hit point is optional: null is accepted when only the answer matters.
    EXPECT_FALSE(volume.IntersectSegment(CollisionshapesV(-50, -50, 10), CollisionshapesV(-50, 150, 10),
                                         nullptr)); // beside it
}

// Against a volume, a box in mode 0 counts as overlapping when one of its corners or its centre
// lies inside. Mode 1 also looks for outline points of the volume inside the box, and mode 2
// reports no overlap with it.
TEST(ECollisionBox, AgainstVolumesByMode) {
    Owners w;
    ECollisionVObject volume(w.Volume({CollisionshapesV(0, 0), CollisionshapesV(100, 0),
                                       CollisionshapesV(100, 100), CollisionshapesV(0, 100)},
                                      100, *w.Type("A", 1.0f)));
    // Corners all outside, centre inside.
    ECollisionBox big = FreeBox(CollisionshapesV(80, 80, 80), CollisionshapesV(50, 50, 50));
    EXPECT_TRUE(big.Intersects(volume));
    EXPECT_TRUE(volume.ContainsBox(FreeBox(CollisionshapesV(10, 10, 10), CollisionshapesV(50, 50, 50)).mBox));
    EXPECT_FALSE(volume.ContainsBox(big.mBox));
    // A thin box across the volume's corner: no box corner and not its centre inside, but
    // it holds the outline's corner point (0, 0, 50).
    ECollisionBox thin = FreeBox(CollisionshapesV(100, 15, 10), CollisionshapesV(-10, -10, 50), Yaw(-45));
    EXPECT_FALSE(thin.Intersects(volume));
    thin.mVolumeTestMode = 1;
    EXPECT_TRUE(thin.Intersects(volume));
    // The same box that mode 0 found overlapping by its centre.
    big.mVolumeTestMode = 2;
    EXPECT_FALSE(big.Intersects(volume));
    // Boxes against boxes: the oriented-box test.
    ECollisionBox near = FreeBox(CollisionshapesV(10, 10, 10), CollisionshapesV(19, 0, 0));
    ECollisionBox far = FreeBox(CollisionshapesV(10, 10, 10), CollisionshapesV(21, 0, 0));
    ECollisionBox origin = FreeBox(CollisionshapesV(10, 10, 10), CollisionshapesV(0, 0, 0));
    EXPECT_TRUE(origin.Intersects(near));
    EXPECT_FALSE(origin.Intersects(far));
}

// ---- saved forms ---------------------------------------------------------------

std::vector<uint8_t> WriteShape(ECollisionObject& shape, const std::string& path) {
    {
        // Destroyed at the end of the inner block, before the bytes are read back from the same
        // file.
        EArchive out;
        EXPECT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        EXPECT_TRUE(shape.SerializeTo(out));
    }
    return ReadFileBytes(path);
}

// Byte n of a saved shape lies at kArchiveHeader + n in the file, and the offsets in the tests
// below are written that way.
constexpr size_t kArchiveHeader = 5; // tag flag, empty caller header

TEST(ECollisionBox, SavedFormSizeRoundTripAndRebuild) {
    Owners w; // outlives the scene, which deletes the person
    scenetest::ScopedScene scene;
    EPerson* person = w.Person(w.Prototype(w.Type("Any", 0.75f)));
    scene->AddActor(person, false);
    // The person is the newest actor in the list. Without the release both the scene and w would
    // delete it.
    w.actors.back().release(); // the scene owns it now
    ECollisionBox box(CollisionshapesV(20, 20, 90), CollisionshapesV(0, 0, 90), VisMatrix3x3_cl(),
                      CollisionshapesV(0, 0, 90), VisMatrix3x3_cl(), person, false);
    // A limit other than the default, so that the check after reading shows that limits are saved
    // too.
    box.mOutline.SetLimit(1, 4.0f);
    TempDir dir;
    const std::string path = dir.File("box.sav");
    const std::vector<uint8_t> bytes = WriteShape(box, path);
    EXPECT_EQ(bytes.size() - kArchiveHeader, 307u);

    EArchive in;
    ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
    ECollisionBox back;
    ASSERT_TRUE(back.SerializeFrom(in));
    // Only the owner's id can be in the file, so the pointer is found again through the scene that
    // is running.
    EXPECT_EQ(back.GetOwner(), person);
    EXPECT_EQ(back.GetKind(), 1);
    EXPECT_TRUE(back.mUpright);
    EXPECT_EQ(back.GetFactor(5), 0.75f);
    EXPECT_EQ(back.mOutline.GetLimits()[1], 4.0f);
    // Writing the shape that was read gives the same bytes, which covers the fields not checked
    // one by one, the id among them.
    EXPECT_EQ(WriteShape(back, dir.File("again.sav")), bytes);

    // Written with a stale outline: the reader rebuilds it.
    box.SetPosition(CollisionshapesV(500, 0, 0), true);
    WriteShape(box, path);
    EArchive stale;
    ASSERT_TRUE(stale.OpenRead(path.c_str(), nullptr));
    ECollisionBox rebuilt;
    ASSERT_TRUE(rebuilt.SerializeFrom(stale));
    EXPECT_FALSE(rebuilt.mOutlineDirty);
    EXPECT_TRUE(rebuilt.mOutline.ContainsPoint(CollisionshapesV(500, 0)));
}

// A missing owner leaves a null pointer, but kind and factors are taken from the file. Kind 2 is
// telling here, because a box built without an owner would get 0.
TEST(ECollisionBox, OwnerMissingOnReadLeavesKindAndFactors) {
    Owners w;
    EVehicle* car = w.Vehicle(w.Prototype(w.Type("Road", 2.0f)), 1);
    // Set before the box is built, since the constructor turns this state into kind 2.
    car->mPhysicsActive = true;
    ECollisionBox box(CollisionshapesV(10, 10, 10), CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(),
                      CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(), car, false);
    TempDir dir;
    const std::string path = dir.File("box.sav");
    WriteShape(box, path);
    scenetest::ScopedScene scene; // an empty scene: the car is not in it
    EArchive in;
    ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
    ECollisionBox back;
    ASSERT_TRUE(back.SerializeFrom(in));
    EXPECT_EQ(back.GetOwner(), nullptr);
    EXPECT_EQ(back.GetKind(), 2);
    EXPECT_EQ(back.GetFactor(ETerrainType::kCar), 2.0f);
}

// Cuts the saved box after each possible number of bytes. The read must fail every time, and the
// console line tells which of its two parts ran short.
TEST(ECollisionBox, EveryCutShortFormFailsWithItsText) {
    ECollisionBox box = FreeBox(CollisionshapesV(10, 20, 30), CollisionshapesV(1, 2, 3), Yaw(30));
    TempDir dir;
    const std::string path = dir.File("box.sav");
    const std::vector<uint8_t> bytes = WriteShape(box, path);
    // The first part comes to 12 + 72 + 76 + 5 = 165 bytes, the 72 being a four-point outline with
    // its limits. With 164 bytes left the text ends in 1, with 165 it ends in 2.
    const size_t base = 4 + 4 + 4 + (4 + 12 * 4 + 4 + 4 * 4) + 19 * 4 + 1 + 4;
    // Starts behind the archive header, so that the file still opens and only the reading of the
    // shape can fail.
    for (size_t cut = kArchiveHeader; cut < bytes.size(); ++cut) {
        WriteFileBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        EArchive in;
        ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
        ECollisionBox back;
        EXPECT_FALSE(back.SerializeFrom(in)) << cut;
        EXPECT_EQ(LastConsoleLine(), cut - kArchiveHeader < base ? "ECollisionBox::SerializeFrom failed 1"
                                                                 : "ECollisionBox::SerializeFrom failed 2")
            << cut;
    }
    // An outline count beyond what is left fails before allocating.
    std::vector<uint8_t> huge = bytes;
    // The outline's point count follows three fields of four bytes. The bytes FF FF FF 7F make it
    // 2147483647, the largest positive 32-bit number.
    const size_t countAt = kArchiveHeader + 12;
    for (int i = 0; i < 4; ++i) huge[countAt + size_t(i)] = i == 3 ? 0x7F : 0xFF;
    WriteFileBytes(path, huge);
    EArchive in;
    ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
    ECollisionBox back;
    EXPECT_FALSE(back.SerializeFrom(in));
}

TEST(ECollisionVObject, SavedFormRoundTripAndCutShort) {
    Owners w;
    ECollisionVObject volume(w.Volume({CollisionshapesV(0, 0), CollisionshapesV(0, 100),
                                       CollisionshapesV(100, 100), CollisionshapesV(100, 0)},
                                      50, *w.Type("A", 1.0f)));
    TempDir dir;
    const std::string path = dir.File("volume.sav");
    const std::vector<uint8_t> bytes = WriteShape(volume, path);
    {
        EArchive in;
        ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
        ECollisionVObject back;
        ASSERT_TRUE(back.SerializeFrom(in));
        EXPECT_EQ(back.GetKind(), 3);
        ExpectNear(back.GetBoundsMax(), CollisionshapesV(100, 100, 50));
        EXPECT_TRUE(back.ContainsPoint(CollisionshapesV(50, 50, 25)));
        EXPECT_EQ(back.GetOwner(), nullptr); // no scene to find the area in
        // Written again: the same bytes but for the owner, now none.
        std::vector<uint8_t> expected = bytes;
        // The owner's id lies 8 bytes into the shape, and a shape without an owner writes it as
        // -1, four bytes of FF.
        for (size_t i = 0; i < 4; ++i) expected[kArchiveHeader + 8 + i] = 0xFF;
        EXPECT_EQ(WriteShape(back, dir.File("again.sav")), expected);
    }
    // One cut falls inside the first four-byte field and the other takes off just the last byte.
    // Both give the same text, as a volume doesn't number its parts.
    for (size_t cut : {kArchiveHeader + 3, bytes.size() - 1}) {
        WriteFileBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        EArchive in;
        ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
        ECollisionVObject back;
        EXPECT_FALSE(back.SerializeFrom(in));
        EXPECT_EQ(LastConsoleLine(), "ECollisionVObject::SerializeFrom failed");
    }
}

// ---- debug drawing -------------------------------------------------------------

TEST(ECollisionBox, DebugDrawingColours) {
    // The frame's colour tells what the shape is and whether it is highlighted, and the outline's
    // colour tells whether it is up to date: cyan when clean, blue when dirty.
    Owners w;
    EVehicle* car = w.Vehicle(w.Prototype(w.Type("Any", 1.0f)), 1);
    ECollisionBox wall = FreeBox(CollisionshapesV(10, 10, 10), CollisionshapesV(0, 0, 10));
    ECollisionBox unit(CollisionshapesV(10, 10, 10), CollisionshapesV(0, 0, 10), VisMatrix3x3_cl(),
                       CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(), car, false);
    struct Case {
        ECollisionBox* box;
        bool highlight;
        bool dirty;
        VColorRef frame;
        float width;
        VColorRef outline;
    };
    const Case cases[] = {
        {&wall, false, false, VColorRef(255, 255, 255), 1.0f, VColorRef(0, 255, 255)},
        {&unit, false, true, VColorRef(128, 128, 128), 1.0f, VColorRef(0, 0, 255)},
        {&unit, true, false, VColorRef(255, 0, 0), 5.0f, VColorRef(0, 255, 255)},
    };
    for (const Case& c : cases) {
        // Set by hand, so both outline colours can be tested without moving the box.
        c.box->mOutlineDirty = c.dirty;
        Vision::Game.ClearDebugQueue();
        c.box->DebugDraw(c.highlight);
        const auto& lines = Vision::Game.GetQueuedLines();
        // The twelve edges of the box are queued before the four sides of the outline, so index 0
        // is a frame line and index 12 an outline line.
        ASSERT_EQ(lines.size(), 12u + 4u);
        EXPECT_EQ(lines[0].color.r, c.frame.r);
        EXPECT_EQ(lines[0].color.g, c.frame.g);
        EXPECT_EQ(lines[0].color.b, c.frame.b);
        EXPECT_EQ(lines[0].width, c.width);
        EXPECT_EQ(lines[12].color, c.outline);
        EXPECT_EQ(lines[12].width, 1.0f);
    }
    Vision::Game.ClearDebugQueue();
}

// Drawing a unit's box looks for a container zone at its place and turns the frame blue if there
// is one. The zones come from the shared route finder, so the container is registered there and
// not in an environment of the test's own.
TEST(ECollisionBox, AGameObjectsBoxInsideAContainerDrawsBlue) {
    Owners w;
    // A container at (1000, 0): a box of 200 with a containment volume of the same size.
    EPrototype* proto = w.Prototype(w.Type("Solid", 0.0f));
    auto geom = std::make_unique<EPhysicsGeomDesc>();
    geom->mClass = 1;
    // A geometry takes full edge lengths while EOrientedBox below takes half extents, so 200 here
    // and 100 there describe the same size.
    geom->mSize = CollisionshapesV(200, 200, 200);
    proto->GetPhysics().AddBody()->AddGeom(std::move(geom));
    proto->mContainmentVolume = std::make_unique<EOrientedBox>(CollisionshapesV(100, 100, 100),
                                                               CollisionshapesV(0, 0, 0), VisMatrix3x3_cl());
    EGenericObject* container = w.Object(kActorObject, proto);
    container->SetTransform(CollisionshapesV(1000, 0, 0), VisMatrix3x3_cl());
    ERouteFinder::Get().AddObject(container);
    ASSERT_NE(ERouteFinder::Get().FindZoneAt(CollisionshapesV(1000, 0, 10)), nullptr);

    EVehicle* car = w.Vehicle(w.Prototype(w.Type("Any", 1.0f)), 1);
    EVirtualObject area;
    struct Case {
        Actor* owner;
        float x;
        VColorRef frame;
    } cases[] = {
        {car, 1000.0f, VColorRef(0, 0, 128)},       // inside the container
        {car, 0.0f, VColorRef(128, 128, 128)},      // outside
        {&area, 1000.0f, VColorRef(128, 128, 128)}, // an area is never drawn as held
    };
    for (const Case& c : cases) {
        ECollisionBox box(CollisionshapesV(10, 10, 10), CollisionshapesV(c.x, 0, 10), VisMatrix3x3_cl(),
                          CollisionshapesV(0, 0, 0), VisMatrix3x3_cl(), c.owner, false);
        // Forces the same kind on each box, so the base grey is equal in all cases and only the
        // owner and the place can change the colour. The area would otherwise be kind 3.
        box.mKind = ECollisionObject::kUnitAtRest;
        Vision::Game.ClearDebugQueue();
        box.DebugDraw(false);
        const auto& lines = Vision::Game.GetQueuedLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].color.r, c.frame.r) << c.x;
        EXPECT_EQ(lines[0].color.g, c.frame.g) << c.x;
        EXPECT_EQ(lines[0].color.b, c.frame.b) << c.x;
    }
    Vision::Game.ClearDebugQueue();
    // The route finder outlives the test, so the container has to leave it before w destroys the
    // container.
    ERouteFinder::Get().RemoveObject(container);
}

} // namespace
