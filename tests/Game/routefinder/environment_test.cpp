/*
 * Exercises ERouterEnvironment from end to end: it turns actors into collision boxes, registers
 * them, answers collision and distance queries, and looks for free positions. Prototypes describe
 * the geometry, and registering an actor builds its boxes and files them in the grids, the id
 * lookup and the zones that the queries read, so obstacles have to be added before a query can
 * find them. The fixture owns the actors and any boxes built without registration. Scene, running
 * mission, console commands and the shared route finder are global, so each test sets up and
 * undoes the ones it uses.
 */
#include "Game/mission/EMission.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/environment.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vprofiling.h"
#include "re_dodeziz/command.h"
#include "support/consolemark.h"
#include "tests/Game/scene/scenefixture.h"

#include "routertestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using routertest::Owners;
using routertest::Yaw;

namespace {

// Gives the point w = 1, and puts it on the ground when z is left out.
VisVector_cl EnvironmentV(float x, float y, float z = 0.0f) {
    return VisVector_cl(x, y, z, 1.0f);
}

// The text names the check in a failure, since many calls come from loops or look alike. The w
// parts are not compared.
void ExpectVec(const VisVector_cl& a, const VisVector_cl& b, const char* what, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// A geometry of the class with its size fields, at a position in the body.
struct Geom {
    // The class decides which fields count: 1 reads size, 2 reads radius, and 3 and 4 read radius
    // and length.
    int cls;
    VisVector_cl size{0, 0, 0};
    float radius = 0.0f;
    float length = 0.0f;
    VisVector_cl position{0, 0, 0};
};

// Owners with physics descriptions, route finder emptied before and after.
class RouterEnvTest : public ::testing::Test {
protected:
    // The route finder is shared by the process, so whatever an earlier test left in it is dropped
    // before the test starts.
    void SetUp() override { ERouteFinder::Get().Clear(); }
    void TearDown() override {
        ERouteFinder::Get().Clear();
        // Empties the environment while the actors still exist, because its records refer to them.
        env.Clear();
    }

    // Puts all the geometries into one body in the order given, so a geometry's index is its place
    // in the list. A factor of 0 makes the prototype solid for every terrain class.
    EPrototype* Proto(std::initializer_list<Geom> geoms, float factor = 0.0f) {
        EPrototype* p = w.Prototype(w.Type("Solid", factor));
        EPhysicsBodyDesc* body = p->GetPhysics().AddBody();
        for (const Geom& g : geoms) {
            auto d = std::make_unique<EPhysicsGeomDesc>();
            d->mClass = g.cls;
            d->mSize = g.size;
            d->mRadius = g.radius;
            d->mLength = g.length;
            d->mPosition = g.position;
            body->AddGeom(std::move(d));
        }
        return p;
    }
    // Takes half extents and doubles them, because mSize holds full edge lengths: 10, 20, 30
    // becomes 20, 40, 60.
    EPrototype* BoxProto(float w2, float h2, float l2) {
        return Proto({{1, VisVector_cl(2 * w2, 2 * h2, 2 * l2)}});
    }
    // Places an object without registering it; tests that need it as an obstacle call AddObject
    // themselves.
    EGenericObject* Object(EPrototype* p, const VisVector_cl& at,
                           const VisMatrix3x3_cl& r = VisMatrix3x3_cl()) {
        EGenericObject* o = w.Object(kActorObject, p);
        o->SetTransform(at, r);
        return o;
    }
    // BuildShapes leaves the new boxes to its caller. They are kept in built, so the returned
    // pointers stay good until the fixture goes.
    std::vector<ECollisionBox*> Build(Actor* a) {
        std::vector<ECollisionBox*> out;
        env.BuildShapes(a, out);
        for (ECollisionBox* b : out) built.emplace_back(b);
        return out;
    }

    // Members are destroyed in reverse order, so w, with the actors and prototypes that the others
    // refer to, goes last.
    Owners w;
    ERouterEnvironment env;
    std::vector<std::unique_ptr<ECollisionBox>> built;
};

// ---- shapes of game objects ----

TEST_F(RouterEnvTest, GeometryClassesGiveTheirHalfExtents) {
    struct Case {
        Geom g;
        bool box;
        VisVector_cl half;
    };
    // A box gives half of each edge, a sphere its radius three times. For classes 3 and 4 with
    // radius 10 and length 100, the half height is 100 / 2 = 50 and 50 + 10 = 60, as class 4 has
    // its caps beyond the length. Classes 0 and 5 give no box even with a size set.
    const Case cases[] = {
        {{1, VisVector_cl(20, 40, 60)}, true, EnvironmentV(10, 20, 30)},
        {{2, {}, 7}, true, EnvironmentV(7, 7, 7)},
        {{3, {}, 10, 100}, true, EnvironmentV(10, 10, 50)},
        {{4, {}, 10, 100}, true, EnvironmentV(10, 10, 60)},
        {{0, VisVector_cl(20, 40, 60)}, false, {}},
        {{5, VisVector_cl(20, 40, 60)}, false, {}},
    };
    for (const Case& c : cases) {
        // The turn of 90 degrees must not swap x and y in the result, since half extents are
        // measured along the box's own axes.
        EGenericObject* o = Object(Proto({c.g}), EnvironmentV(100, 0, 0), Yaw(90));
        const auto boxes = Build(o);
        ASSERT_EQ(boxes.size(), c.box ? 1u : 0u) << c.g.cls;
        if (!c.box) continue;
        ExpectVec(boxes[0]->mBox.GetExtents(), c.half, "half extents");
        EXPECT_EQ(boxes[0]->GetOwner(), o);
    }
}

TEST_F(RouterEnvTest, GeometryIsPlacedInTheObjectsFrame) {
    EPrototype* p = Proto({{1, VisVector_cl(20, 20, 20), 0, 0, VisVector_cl(100, 0, 0)}});
    // The model's translation is added to the geometry's position before the object's rotation is
    // applied. Together they make the local offset (100, 0, 10), which Yaw(90) turns into (0, 100,
    // 10).
    p->GetPhysics().mModelTranslation = VisVector_cl(0, 0, 10, 0);
    EGenericObject* o = Object(p, EnvironmentV(1000, 0, 0), Yaw(90));
    const auto boxes = Build(o);
    ASSERT_EQ(boxes.size(), 1u);
    ExpectVec(boxes[0]->mBox.GetCenter(), EnvironmentV(1000, 100, 10), "centre = P + O (g + model offset)");
    ExpectVec(boxes[0]->mLocalOffset, EnvironmentV(100, 0, 10), "local offset");
    // Following the object keeps the frame.
    boxes[0]->SetPlacement(EnvironmentV(0, 0, 0), Yaw(180), false);
    // The same offset turned by 180 degrees about an owner at the origin.
    ExpectVec(boxes[0]->mBox.GetCenter(), EnvironmentV(-100, 0, 10), "turned with the object");
}

TEST_F(RouterEnvTest, ExcludedGeometriesAndObjectsWithoutCollisionGiveNoBoxes) {
    EPrototype* p = Proto({{1, VisVector_cl(20, 20, 20)}, {2, {}, 5}});
    // Body 0, geometry 0 is the box, so the sphere is the one that remains.
    p->GetPhysics().SetRouterCollision(0, 0, false);
    EXPECT_EQ(Build(Object(p, EnvironmentV(0, 0))).size(), 1u) << "the excluded box";
    EXPECT_EQ(p->GetPhysics().GetRouterCollision(-1, 0), false) << "negative bodies never count";

    EPrototype* off = BoxProto(10, 10, 10);
    off->mCollision = false;
    EXPECT_TRUE(Build(Object(off, EnvironmentV(0, 0))).empty());
    EGenericObject* bare = w.Object(kActorObject, nullptr);
    EXPECT_TRUE(Build(bare).empty()) << "no prototype";
}

TEST_F(RouterEnvTest, VehiclesGetOneMergedBoxHelicoptersASquareOne) {
    // Together the three reach from -150 to 150 in x, from -25 to 25 in y, and in z from -25 at
    // the boxes to 75 at the top of the sphere. Half of each span is 150, 25 and 50.
    EPrototype* three = Proto({{1, VisVector_cl(100, 50, 50), 0, 0, EnvironmentV(-100, 0, 0)},
                               {1, VisVector_cl(100, 50, 50), 0, 0, EnvironmentV(100, 0, 0)},
                               {2, {}, 25, 0, EnvironmentV(0, 0, 50)}});
    EVehicle* car = w.Vehicle(three, 1);
    car->SetTransform(EnvironmentV(0, 0, 0), VisMatrix3x3_cl());
    auto boxes = Build(car);
    ASSERT_EQ(boxes.size(), 1u);
    ExpectVec(boxes[0]->mBox.GetExtents(), EnvironmentV(150, 25, 50), "encloses all three");

    // The same prototype under code 400 is exempt from merging, so its three geometries stay
    // separate.
    EVehicle* evac = w.Vehicle(three, 400);
    evac->SetTransform(EnvironmentV(0, 0, 0), VisMatrix3x3_cl());
    EXPECT_EQ(Build(evac).size(), 3u) << "the evacuation transporter keeps one box per geometry";

    // The larger of the two plan extents, 120, is used for both x and y, so the footprint covers
    // the helicopter whichever way it turns. The height stays as it is.
    EVehicle* heli = w.Vehicle(BoxProto(120, 40, 60), 102);
    heli->SetTransform(EnvironmentV(0, 0, 0), VisMatrix3x3_cl());
    boxes = Build(heli);
    ASSERT_EQ(boxes.size(), 1u);
    ExpectVec(boxes[0]->mBox.GetExtents(), EnvironmentV(120, 120, 60), "square in plan");
}

TEST_F(RouterEnvTest, ChildrenWithCollisionBoxesAddTheirGeometry) {
    EPrototype* parent = BoxProto(10, 10, 10);
    EPrototype* childProto = BoxProto(5, 5, 5);
    EPrototype* particle = BoxProto(5, 5, 5);
    particle->mIsParticle = true;
    struct Case {
        EPrototype* proto;
        bool instantiate, withBox;
        size_t boxes;
    };
    // A child adds boxes only if it is not instantiated, is marked as having a collision box and
    // is no particle. Each of the last three rows breaks just one of these conditions.
    const Case cases[] = {
        {childProto, false, true, 2},
        {childProto, true, true, 1},
        {childProto, false, false, 1},
        {particle, false, true, 1},
    };
    for (const Case& c : cases) {
        EPrototypeChild* record = parent->AddChild(c.proto);
        record->mInstantiate = c.instantiate;
        record->mWithCollisionBox = c.withBox;
        record->SetPosition(VisVector_cl(0, 300, 0));
        EGenericObject* o = Object(parent, EnvironmentV(0, 0));
        // The object needs an enabled child entry under the record's id; the record in the
        // prototype alone doesn't describe the object's own state.
        o->mChildModels[record->mId].mChildId = record->mId;
        o->mChildModels[record->mId].mEnabled = true;
        const auto boxes = Build(o);
        EXPECT_EQ(boxes.size(), c.boxes);
        EXPECT_EQ(o->mChildModels[record->mId].mRouterRepresented, c.boxes == 2)
            << "marked when it has boxes";
        if (boxes.size() == 2)
            ExpectVec(boxes[1]->mBox.GetCenter(), EnvironmentV(0, 300, 0), "child placed by its record");
        // Each case starts from a parent without children, otherwise the boxes of earlier rows
        // would be counted again.
        parent->RemoveChild(record);
    }
}

TEST_F(RouterEnvTest, PersonBoxesAnimalsAndCarriedPersons) {
    scenetest::ScopedScene scene;
    // A person's box has a fixed size, so the tiny geometry of the prototype doesn't show in the
    // result. Its centre lies one half height above the feet: 30 + 55 = 85.
    EPerson* p = w.Person(BoxProto(1, 1, 1));
    p->SetTransform(EnvironmentV(10, 20, 30), Yaw(45));
    auto boxes = Build(p);
    ASSERT_EQ(boxes.size(), 1u);
    ExpectVec(boxes[0]->mBox.GetExtents(), EnvironmentV(14, 14, 55), "person");
    ExpectVec(boxes[0]->mBox.GetCenter(), EnvironmentV(10, 20, 85), "centre 55 up");
    EXPECT_TRUE(boxes[0]->mUpright);
    EXPECT_FLOAT_EQ(boxes[0]->mBox.GetOrientation()(0, 0), 1.0f) << "not turned with the person";

    // Pairs of animal kind and expected half width. The half height is 55 for all of them, and
    // kind 1 has the same width as a person.
    const int kinds[][2] = {{2, 40}, {3, 70}, {5, 60}, {6, 50}, {12, 30}, {1, 14}};
    for (const auto& k : kinds) {
        EPerson* animal = w.Person(BoxProto(1, 1, 1));
        animal->SetRole(EPerson::kRoleAnimal, false);
        auto* role = dynamic_cast<PersonRoleAnimal*>(animal->GetRole());
        ASSERT_NE(role, nullptr);
        role->mAnimalKind = k[0];
        boxes = Build(animal);
        ASSERT_EQ(boxes.size(), 1u);
        ExpectVec(boxes[0]->mBox.GetExtents(), EnvironmentV(float(k[1]), float(k[1]), 55), "animal kind");
    }

    // Carrying a dog (lead offset (0, -35, 0)): x and y grow by 35 / 2.
    auto* dog = new EPerson();
    dog->mPrototype = p->mPrototype;
    // The carrier knows the dog only by its id, so the dog has to be in the scene for its offset
    // to be found.
    scene->AddActor(dog, false);
    dog->SetRole(EPerson::kRoleAnimal, false);
    EPerson* carrier = w.Person(BoxProto(1, 1, 1));
    carrier->mCarriedPersonId = dog->mID;
    boxes = Build(carrier);
    ASSERT_EQ(boxes.size(), 1u);
    // 14 + 35 / 2 = 31.5. Both plan axes grow although the lead offset lies along y alone, because
    // the upright box doesn't turn with the person.
    ExpectVec(boxes[0]->mBox.GetExtents(), EnvironmentV(31.5f, 31.5f, 55), "carrying");
    scene->RemoveActor(dog);
}

TEST_F(RouterEnvTest, OpenHouseWallsAndClosedDoors) {
    auto* houseProto = new EPrototypeHouse(u"", u"mod:Prototypes/house.q4p");
    std::unique_ptr<EPrototype> keep(houseProto);
    houseProto->mTerrainTypes[0] = houseProto->mTerrainTypes[1] = houseProto->mTerrainTypes[2] =
        w.Type("House", 0.0f);
    EPhysicsBodyDesc* body = houseProto->GetPhysics().AddBody();
    // The class is left at its default, which gives a box here.
    auto floor = std::make_unique<EPhysicsGeomDesc>();
    floor->mSize = VisVector_cl(400, 400, 20);
    body->AddGeom(std::move(floor));
    EPrototype* doorProto = BoxProto(50, 5, 100);
    EPrototypeChild* door = houseProto->AddDoor(doorProto);
    // A wall without a prototype and without an entity in the house: it can't give a box, so it is
    // reported on the console with the house's position and the others are still built.
    EPrototypeChild* wall = houseProto->AddWall(nullptr);

    EOpenHouse* house = w.Add<EOpenHouse>();
    house->mPrototype = houseProto;
    house->SetTransform(EnvironmentV(1000, 2000, 0), VisMatrix3x3_cl());
    house->mDoorParts[door->mId].mEnabled = true;
    // Doors in state 1 or 4 count as closed and block the way, while state 2 is open and gives no
    // box. The entry is found by the id of the door's record.
    house->mDoorStates[door->mId].mState = 1;
    house->mWallParts[wall->mId].mEnabled = true;
    {
        testsupport::ConsoleMark mark;
        EXPECT_EQ(Build(house).size(), 2u) << "floor and the closed door";
        EXPECT_TRUE(mark.Has("?Open house wall has no entity (1000, 2000)"));
    }
    house->mDoorStates[door->mId].mState = 2;
    EXPECT_EQ(Build(house).size(), 1u) << "an open door is no obstacle";
    house->mDoorStates[door->mId].mState = 4;
    EXPECT_EQ(Build(house).size(), 2u) << "a locked door is closed";
}

TEST_F(RouterEnvTest, BoxFromAnEntityUsesItsLocalBounds) {
    EGenericObject* o = Object(BoxProto(1, 1, 1), EnvironmentV(0, 0, 0), Yaw(90));
    VisBaseEntity_cl entity;
    // The local box has its centre at (10, 0, 20) and is 40 long on each axis.
    VisBoundingBox_cl local(VisVector_cl(-10, -20, 0), VisVector_cl(30, 20, 40));
    entity.SetLocalBoundingBox(local);
    entity.SetPosition(VisVector_cl(500, 0, 0));
    // The rotation comes from the object and the position from the entity: Yaw(90) turns the local
    // centre into (0, 10, 20), which is added to (500, 0, 0). The caller owns the box that is
    // returned.
    std::unique_ptr<ECollisionBox> box(env.BoxFromEntity(o, &entity));
    ASSERT_TRUE(box);
    ExpectVec(box->mBox.GetExtents(), EnvironmentV(20, 20, 20), "half the local box");
    ExpectVec(box->mBox.GetCenter(), EnvironmentV(500, 10, 20), "E's position + O c");
    ExpectVec(box->mLocalOffset, EnvironmentV(10, 0, 20), "local centre");
    VisBaseEntity_cl empty;
    EXPECT_EQ(env.BoxFromEntity(o, &empty), nullptr) << "no bounds";
}

// ---- registration ----

TEST_F(RouterEnvTest, RegisteringOnceWithTheSingleBoxBounds) {
    // An object with exactly one box also takes its bounding sphere from that box, and
    // mRouteFinderSphere records this. Objects with several boxes keep the bounds they have.
    EGenericObject* o = Object(BoxProto(30, 40, 50), EnvironmentV(100, 0, 0));
    const auto* record = env.AddObject(o);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->size(), 1u);
    const int32_t id = (*record)[0]->GetID();
    EXPECT_EQ(env.AddObject(o), record) << "the existing record";
    EXPECT_EQ((*env.GetShapes(o))[0]->GetID(), id) << "nothing built twice";
    EXPECT_TRUE(o->mInRouteFinder);
    EXPECT_TRUE(o->mRouteFinderSphere);
    // The bounding radius is the full half diagonal, the root of 5000 or about 70.71. The plain
    // radius below uses x and y only: the root of 900 + 1600 is 50.
    EXPECT_FLOAT_EQ(o->GetBoundingRadius(), std::sqrt(30.f * 30 + 40 * 40 + 50 * 50));
    EXPECT_FLOAT_EQ(o->GetRadius(), 50.0f);
    EXPECT_FLOAT_EQ(o->GetBoundsHeight(), 100.0f) << "twice the z half extent";
    EXPECT_EQ(env.GetShapeById(id), (*record)[0]);

    EGenericObject* two = Object(Proto({{1, VisVector_cl(10, 10, 10)}, {2, {}, 5}}), EnvironmentV(0, 0));
    env.AddObject(two);
    EXPECT_FALSE(two->mRouteFinderSphere);

    env.RemoveObject(o);
    EXPECT_FALSE(o->mInRouteFinder);
    EXPECT_FALSE(o->mRouteFinderSphere);
    EXPECT_EQ(env.GetShapeById(id), nullptr);
    // A second removal has no effect, so callers needn't check whether the object is still
    // registered.
    env.RemoveObject(o); // nothing
    EGenericObject* none = w.Object(kActorObject, nullptr);
    EXPECT_EQ(env.AddObject(none), nullptr);
    EXPECT_FALSE(none->mInRouteFinder) << "no shapes, no registration";
}

// A zone is the container's volume stood upright: the heading about z is kept, the tilt is
// dropped, and the height is taken from the tilted box so that the zone still reaches its top and
// bottom.
TEST_F(RouterEnvTest, ZonesKeepTheContainersHeadingButNeverTilt) {
    EPrototype* p = BoxProto(100, 100, 100);
    // A container turned 30 degrees about x and 90 about z.
    VisMatrix3x3_cl tilt(1, 0, 0, 0, std::cos(0.5235988f), -std::sin(0.5235988f), 0, std::sin(0.5235988f),
                         std::cos(0.5235988f));
    p->mContainmentVolume =
        std::make_unique<EOrientedBox>(EnvironmentV(200, 100, 50), EnvironmentV(0, 0, 0), Yaw(90) * tilt);
    EGenericObject* o = Object(p, EnvironmentV(1000, 0, 0));
    env.AddObject(o);
    const EOrientedBox* zone = env.GetZone(o);
    ASSERT_NE(zone, nullptr);
    const VisMatrix3x3_cl& r = zone->GetOrientation();
    EXPECT_NEAR(r(2, 2), 1.0f, 1e-5f) << "upright";
    EXPECT_NEAR(r(1, 0), 1.0f, 1e-5f) << "heading 90";
    // In numbers, 100 * sin 30 + 50 * cos 30 gives 50 + 43.3 = 93.3, against the 50 of the
    // untilted volume.
    const float aabbHalfHeight = 0.5f * (100.0f * std::sin(0.5235988f) * 2 + 100.0f * std::cos(0.5235988f));
    EXPECT_NEAR(zone->GetExtents().z, aabbHalfHeight, 1e-2f);
    EXPECT_EQ(env.FindZoneAt(EnvironmentV(1000, 0, 10)), o);
    // With the heading of 90 degrees the long half extent of 200 runs along y, so y = 150 is
    // inside. The 2D form ignores the height of 5000.
    EXPECT_EQ(env.FindZoneAt2D(EnvironmentV(1000, 150, 5000)), o);
    EXPECT_EQ(env.FindZoneAt(EnvironmentV(1300, 0, 10)), nullptr);
    env.RemoveObject(o);
    EXPECT_EQ(env.GetZone(o), nullptr);
}

TEST_F(RouterEnvTest, UpdateObjectMovesTheShapes) {
    EGenericObject* o = Object(BoxProto(10, 10, 10), EnvironmentV(0, 0, 0));
    env.AddObject(o);
    o->SetTransform(EnvironmentV(500, 0, 0), VisMatrix3x3_cl());
    // Spoils the bounds on purpose, so the checks below pass only if UpdateObject sets them again
    // from the box.
    o->SetBoundingSphere(EnvironmentV(0, 0, 0), 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(env.UpdateObject(o));
    ExpectVec((*env.GetShapes(o))[0]->GetBoundsMin(), EnvironmentV(490, -10, -10), "moved and re-filed");
    ExpectVec(o->mBoundsCentre, EnvironmentV(500, 0, 0), "bounds follow the single box");
    EXPECT_FLOAT_EQ(o->GetBoundsHeight(), 20.0f);
    ECollisionSet found;
    // Searching around the new place shows that the box was filed in the grid again and not merely
    // moved.
    env.GetObstacleGrid().QueryBox(EnvironmentV(480, -20, -20), EnvironmentV(520, 20, 20), found, 0);
    EXPECT_EQ(found.size(), 1u);
    EGenericObject* two = Object(Proto({{1, VisVector_cl(10, 10, 10)}, {2, {}, 5}}), EnvironmentV(0, 0));
    env.AddObject(two);
    EXPECT_FALSE(env.UpdateObject(two)) << "several shapes";
    EXPECT_FALSE(env.UpdateObject(w.Object(kActorObject, nullptr))) << "not registered";
}

// ---- queries ----

TEST_F(RouterEnvTest, HasCollisionGrowsInThePlaneFindCollisionsInAllThree) {
    // The car reaches 50 to the side and 50 up. Each obstacle starts at 69 - 10 = 59, which leaves
    // a gap of 9 that a margin of 10 closes.
    EVehicle* car = w.Vehicle(BoxProto(100, 50, 50), 1);
    car->SetTransform(EnvironmentV(0, 0, 0), VisMatrix3x3_cl());
    env.AddObject(car);
    EGenericObject* side = Object(BoxProto(10, 10, 10), EnvironmentV(0, 69, 0));     // 9 beyond the side
    EGenericObject* above = Object(BoxProto(10, 10, 10), EnvironmentV(5000, 0, 69)); // 9 above, elsewhere
    env.AddObject(side);
    env.AddObject(above);
    const VisMatrix3x3_cl I;
    // The car is registered at this very place, so the result also shows that its own box is left
    // out.
    EXPECT_FALSE(env.HasCollision(car, EnvironmentV(0, 0, 0), I, 0, 0.0f, false, 0));
    EXPECT_TRUE(env.HasCollision(car, EnvironmentV(0, 0, 0), I, 0, 10.0f, false, 0)) << "20 wider";
    // The obstacle here is above the car, and HasCollision applies the margin to x and y only, so
    // the gap of 9 in z stays open.
    EXPECT_FALSE(env.HasCollision(car, EnvironmentV(5000, 0, 0), I, 0, 10.0f, false, 0)) << "not taller";
    ECollisionSet result;
    EXPECT_TRUE(env.FindCollisions(car, EnvironmentV(5000, 0, 0), I, result, 0, 10.0f)) << "grown in z too";
    EXPECT_EQ(result.count((*env.GetShapes(above))[0]), 1u);
    const int elements = VisProfiling_cl::GetElementCount();
    // Calling it again must not add another profiling element, or the list would grow with each
    // query.
    env.FindCollisions(car, EnvironmentV(0, 0, 0), I, result, 0, 0.0f);
    EXPECT_EQ(VisProfiling_cl::GetElementCount(), elements) << "registered once";

    // An unregistered object's temporary shapes.
    EGenericObject* loose = Object(BoxProto(10, 10, 10), EnvironmentV(0, 0, 0));
    // An object that isn't registered gets boxes for the length of the query, placed at the pose
    // asked about, and stays unregistered afterwards.
    EXPECT_TRUE(env.HasCollision(loose, EnvironmentV(0, 69, 0), I, 0, 0.0f, false, 0));
    EXPECT_FALSE(env.IsRegistered(loose));
}

TEST_F(RouterEnvTest, ShapeDistancesAndEnlargedCopies) {
    EGenericObject* o = Object(Proto({{1, VisVector_cl(20, 20, 20), 0, 0, EnvironmentV(-100, 0, 0)},
                                      {1, VisVector_cl(20, 20, 20), 0, 0, EnvironmentV(100, 0, 0)}}),
                               EnvironmentV(0, 0, 0));
    VisVector_cl v;
    float d = 0;
    EXPECT_FALSE(env.GetShapeDistance(o, EnvironmentV(0, 0, 0), &v, &d)) << "not registered";
    env.AddObject(o);
    // Both boxes have their near face 90 away. The vector runs from the shape to the point, so
    // positive x means the box at -100, and a later box at the same distance doesn't replace the
    // first.
    ASSERT_TRUE(env.GetShapeDistance(o, EnvironmentV(0, 0, 0), &v, &d));
    EXPECT_FLOAT_EQ(d, 90.0f);
    EXPECT_GT(v.x, 0.0f) << "the first of the equal distances (the box at -100)";
    // Asks about a pose the object doesn't have. At x = 1000 its second box would end at 1000 +
    // 100 + 10 = 1110, 90 short of the point, while the object itself stays at the origin.
    ASSERT_TRUE(env.GetShapeDistanceAt(o, EnvironmentV(1000, 0, 0), VisMatrix3x3_cl(),
                                       EnvironmentV(1200, 0, 0), &v, &d));
    EXPECT_FLOAT_EQ(d, 90.0f);

    std::vector<std::unique_ptr<ECollisionBox>> grown;
    // Each call replaces what the vector held before, so it can be used again, and the boxes in it
    // are copies that leave the registered shapes alone.
    env.GetShapesEnlarged(grown, o, 5.0f);
    ASSERT_EQ(grown.size(), 2u);
    ExpectVec(grown[0]->mBox.GetExtents(), EnvironmentV(15, 15, 15), "all axes");
    env.GetShapesEnlarged2D(grown, o, 5.0f);
    ExpectVec(grown[0]->mBox.GetExtents(), EnvironmentV(15, 15, 10), "x and y");
    env.GetShapesEnlarged(grown, w.Object(kActorObject, nullptr), 5.0f);
    EXPECT_TRUE(grown.empty());
}

// Along the x axis the line meets the bush from 190, the car from 290 and the wall from 490. The
// search passes over shapes the class may cross, owners missing from the type mask and the two
// ignored actors, and reports the nearest of what is left.
TEST_F(RouterEnvTest, FirstHitByMaskIgnoredOwnersAndClass) {
    EGenericObject* wall = Object(BoxProto(10, 100, 100), EnvironmentV(500, 0, 0));
    EVehicle* car = w.Vehicle(BoxProto(10, 100, 100), 1);
    car->SetTransform(EnvironmentV(300, 0, 0), VisMatrix3x3_cl());
    EGenericObject* bush = Object(Proto({{1, VisVector_cl(20, 200, 200)}}, 1.0f), EnvironmentV(200, 0, 0));
    for (Actor* a : {static_cast<Actor*>(wall), static_cast<Actor*>(car), static_cast<Actor*>(bush)})
        env.AddObject(a);
    Actor* hit = nullptr;
    VisVector_cl at;
    EXPECT_TRUE(env.FindFirstHit(EnvironmentV(0, 0, 0), EnvironmentV(1000, 0, 0), 1, 0, 0xFFFF, &hit, &at,
                                 nullptr, nullptr));
    EXPECT_EQ(hit, car) << "nearest; the bush passes for the class";
    EXPECT_NEAR(at.x, 290.0f, 1e-2f);
    EXPECT_TRUE(env.FindFirstHit(EnvironmentV(0, 0, 0), EnvironmentV(1000, 0, 0), 1, 0,
                                 0xFFFF & ~uint32_t(kActorVehicle), &hit, &at, nullptr, nullptr));
    EXPECT_EQ(hit, wall) << "the vehicle bit is not in the mask";
    EXPECT_TRUE(env.FindFirstHit(EnvironmentV(0, 0, 0), EnvironmentV(1000, 0, 0), 1, 0, 0xFFFF, &hit, nullptr,
                                 car, nullptr));
    EXPECT_EQ(hit, wall) << "the mover's own box is ignored";
    // With car and wall both ignored only the bush remains, which lets the class through, so
    // nothing is hit. The outputs may be null.
    EXPECT_FALSE(env.FindFirstHit(EnvironmentV(0, 0, 0), EnvironmentV(1000, 0, 0), 1, 0, 0xFFFF, nullptr,
                                  nullptr, car, wall));
}

TEST_F(RouterEnvTest, FreelyPassableAreasAreNotRegistered) {
    // A factor of 1 for every class changes nothing for anyone, so such an area isn't filed at
    // all. The lake has to be, because it stops all classes but the boat.
    ETerrainType* open = w.Type("Open", 1.0f);
    ETerrainType* water = w.Type("Water", 0.0f, {{ETerrainType::kBoat, 1.0f}});
    EVirtualObject* meadow =
        w.Volume({EnvironmentV(0, 0), EnvironmentV(100, 0), EnvironmentV(100, 100)}, 100, *open);
    EVirtualObject* lake =
        w.Volume({EnvironmentV(0, 0), EnvironmentV(100, 0), EnvironmentV(100, 100)}, 100, *water);
    env.AddVirtualObject(meadow);
    env.AddVirtualObject(lake);
    EXPECT_FALSE(env.IsRegistered(meadow));
    ASSERT_TRUE(env.IsRegistered(lake));
    // (80, 20) lies inside the triangle, below its diagonal. Where no area is filed the factor is
    // 1, as the check after the removal shows.
    EXPECT_FLOAT_EQ(env.GetAreaGrid().GetClassSpeedFactor(EnvironmentV(80, 20, 10), ETerrainType::kBoat),
                    1.0f);
    EXPECT_FLOAT_EQ(env.GetAreaGrid().GetClassSpeedFactor(EnvironmentV(80, 20, 10), ETerrainType::kCar),
                    0.0f);
    env.RemoveVirtualObject(lake);
    EXPECT_FALSE(env.IsRegistered(lake));
    EXPECT_FLOAT_EQ(env.GetAreaGrid().GetClassSpeedFactor(EnvironmentV(80, 20, 10), ETerrainType::kCar),
                    1.0f);
}

// After a map is loaded, objects that lie wholly inside a blocking area are taken out as shapes,
// since nothing could reach them anyway. An object stays if it stops shots better than the area
// does, if it carries flag 0x100, or if it sticks out.
TEST_F(RouterEnvTest, MapLoadPassDropsObjectsInsideBlockingAreas) {
    ETerrainType* wallType = w.Type("Wall", 0.0f, {{ETerrainType::kShootable, 0.5f}});
    EVirtualObject* block = w.Volume(
        {EnvironmentV(-500, -500), EnvironmentV(500, -500), EnvironmentV(500, 500), EnvironmentV(-500, 500)},
        1000, *wallType);
    env.AddVirtualObject(block);
    struct Case {
        float objectShootable;
        uint32_t flags;
        bool inside;
        bool dropped;
    };
    const Case cases[] = {
        {0.0f, 0, true, false},     // the volume is more shootable than the box
        {0.5f, 0, true, true},      // equally shootable: no longer
        {0.5f, 0x100, true, false}, // flagged objects stay
        {0.5f, 0, false, false},    // not wholly inside
    };
    for (const Case& c : cases) {
        EPrototype* p = Proto({{1, VisVector_cl(20, 20, 20)}});
        // All three slots get the same type, so the object's burning state can't change which one
        // is used.
        p->mTerrainTypes[0] = p->mTerrainTypes[1] = p->mTerrainTypes[2] =
            w.Type("Prop", 0.0f, {{ETerrainType::kShootable, c.objectShootable}});
        // Around x = 495 the box of half width 10 reaches 505, just past the area's edge at 500.
        EGenericObject* o = Object(p, c.inside ? EnvironmentV(0, 0, 100) : EnvironmentV(495, 0, 100));
        o->mObjectFlags = c.flags;
        env.AddObject(o);
        ASSERT_TRUE(env.IsRegistered(o));
        env.FinishMapLoad();
        EXPECT_EQ(env.IsRegistered(o), !c.dropped) << c.objectShootable << " " << c.flags << " " << c.inside;
        // Clears the way for the next case. For an object that was already dropped this does
        // nothing.
        env.RemoveObject(o);
    }
}

// A mission whose route option is on, which is what Clear asks the running mission for.
class LeftHandMission : public EMission {
public:
    bool IsRouteOptionSet() override { return true; }
};

TEST_F(RouterEnvTest, ClearEmptiesAndTakesLeftHandTrafficFromTheMission) {
    EGenericObject* o = Object(BoxProto(10, 10, 10), EnvironmentV(0, 0, 0));
    env.AddObject(o);
    // Turned on by hand first, so the check shows that Clear sets the value again and doesn't
    // merely leave it off.
    env.SetLeftHandTraffic(true);
    env.Clear();
    EXPECT_FALSE(env.IsRegistered(o));
    EXPECT_FALSE(env.IsLeftHandTraffic()) << "no mission";
    {
        LeftHandMission mission;
        SetRunningMission(&mission);
        env.Clear();
        EXPECT_TRUE(env.IsLeftHandTraffic());
        // The running mission is a global pointer, so it has to be cleared before the local
        // mission goes out of scope.
        SetRunningMission(nullptr);
    }
    ECollisionSet all;
    env.GetObstacleGrid().QueryBox(EnvironmentV(-100, -100, -100), EnvironmentV(100, 100, 100), all, 0);
    EXPECT_TRUE(all.empty());
    // The cleared grid let go of its cells; the next map's obstacles are filed anew.
    env.AddObject(o);
    env.GetObstacleGrid().QueryBox(EnvironmentV(-100, -100, -100), EnvironmentV(100, 100, 100), all, 0);
    EXPECT_FALSE(all.empty());
    env.RemoveObject(o);
}

TEST_F(RouterEnvTest, OffsetLimitsAreHalfTheGap) {
    // The right side of this box lies at x = 50 and the left side of the other at 250. Half of the
    // gap of 200 is 100, so two routes bent outwards from both boxes meet in the middle at most.
    EGenericObject* a = Object(BoxProto(50, 50, 50), EnvironmentV(0, 0, 0));
    // 200 apart; long enough in y that the corners' offset points (493.5 out on both
    // axes) fall inside its outline grown by 493.5 along the bisectors.
    EGenericObject* b = Object(BoxProto(50, 300, 50), EnvironmentV(300, 0, 0));
    env.AddObject(a);
    env.AddObject(b);
    env.ComputeOffsetLimits();
    const ERouterOutline& outline = (*env.GetShapes(a))[0]->mOutline;
    int facing = 0;
    for (int i = 0; i < outline.GetPointCount(); ++i) {
        // The two points with positive x look towards the neighbour. The other two have nothing
        // behind them and keep a limit of 0.
        if (outline.GetPoint(i).x > 0) {
            EXPECT_FLOAT_EQ(outline.GetLimits()[i], 100.0f) << i;
            ++facing;
        } else {
            EXPECT_FLOAT_EQ(outline.GetLimits()[i], 0.0f) << "no neighbour behind " << i;
        }
    }
    EXPECT_EQ(facing, 2);
}

// ---- free positions ----

TEST_F(RouterEnvTest, FreePositionTriesTheLatticeFromTheCentre) {
    // Candidates form a 5 by 5 lattice around the wanted point with half the step between
    // neighbours. Entry (i, j) lies at x + i * step / 2 and y - j * step / 2, so with step 200
    // entry (2, 2) is (1200, 800).
    EGenericObject* mover = Object(BoxProto(20, 20, 20), EnvironmentV(0, 0, 0));
    VisVector_cl p = EnvironmentV(1000, 1000, 0);
    EXPECT_TRUE(env.FindFreePosition(mover, p, 200, 0, 0, nullptr));
    ExpectVec(p, EnvironmentV(1000, 1000, 0), "free: unchanged");

    EGenericObject* block = Object(BoxProto(30, 30, 30), EnvironmentV(1000, 1000, 0));
    env.AddObject(block);
    p = EnvironmentV(1000, 1000, 0);
    // The half widths 20 and 30 add up to 50, less than the spacing of 100, so the first neighbour
    // tried is already free.
    ASSERT_TRUE(env.FindFreePosition(mover, p, 200, 0, 0, nullptr));
    ExpectVec(p, EnvironmentV(1000, 1100, 0), "y + 100 first");

    // The order, through the logging walk.
    std::vector<std::unique_ptr<ECollisionBox>> boxes;
    env.GetShapesEnlarged2D(boxes, mover, 0.0f);
    ECollisionSet obstacles;
    VisVector_cl q = EnvironmentV(1000, 1000, 0);
    // Called directly with 2 as the last argument, the walk doesn't stop at a free candidate but
    // logs all 25, which makes the order visible.
    env.WalkCandidates(mover, q, 200, boxes, obstacles, nullptr, ERouterEnvironment::kNotAPerson, 2);
    const auto& log = env.GetFreeLog();
    ASSERT_EQ(log.size(), 25u);
    ExpectVec(log[1].mPosition, EnvironmentV(1000, 1100), "(0, -1)");
    ExpectVec(log[2].mPosition, EnvironmentV(1000, 900), "(0, 1)");
    ExpectVec(log[3].mPosition, EnvironmentV(900, 1000), "(-1, 0)");
    ExpectVec(log[4].mPosition, EnvironmentV(1100, 1000), "(1, 0)");
    ExpectVec(log[24].mPosition, EnvironmentV(1200, 800), "(2, 2)");

    // Boxed in on every candidate: false, unchanged.
    EGenericObject* big = Object(BoxProto(400, 400, 30), EnvironmentV(1000, 1000, 0));
    env.AddObject(big);
    p = EnvironmentV(1000, 1000, 0);
    EXPECT_FALSE(env.FindFreePosition(mover, p, 200, 0, 0, nullptr));
    ExpectVec(p, EnvironmentV(1000, 1000, 0), "unchanged");
    // Step 0: the wanted point only.
    EXPECT_FALSE(env.FindFreePosition(mover, p, 0, 0, 0, nullptr));
    // Not a number: refused.
    VisVector_cl nan(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1);
    EXPECT_FALSE(env.FindFreePosition(mover, nan, 200, 0, 0, nullptr));
    // A mover without shapes is free where it is.
    p = EnvironmentV(1000, 1000, 0);
    EXPECT_TRUE(env.FindFreePosition(w.Object(kActorObject, nullptr), p, 200, 0, 0, nullptr));
    ExpectVec(p, EnvironmentV(1000, 1000, 0), "no shapes");
}

// Here the lattice is turned to the line from the unit to the wanted point. The unit looks along
// +x, so left is +y, and the candidates beside the point come before the one nearer to the unit
// and the one beyond it.
TEST_F(RouterEnvTest, FreePositionNearFollowsTheUnitsLine) {
    EPerson* mover = w.Person(BoxProto(1, 1, 1));
    mover->SetTransform(EnvironmentV(0, 0, 0), VisMatrix3x3_cl());
    env.AddObject(mover);
    std::vector<std::unique_ptr<ECollisionBox>> boxes;
    env.GetShapesEnlarged2D(boxes, mover, 3.0f);
    ECollisionSet none;
    VisVector_cl p = EnvironmentV(1000, 0, 0);
    env.WalkCandidatesNear(mover, p, p, 200, boxes, none, 0, 0);
    const auto& log = env.GetNearLog();
    ASSERT_EQ(log.size(), 25u);
    ExpectVec(log[1].mPosition, EnvironmentV(1000, 100), "left of the line");
    ExpectVec(log[2].mPosition, EnvironmentV(1000, -100), "right");
    ExpectVec(log[3].mPosition, EnvironmentV(900, 0), "back towards the unit");
    ExpectVec(log[4].mPosition, EnvironmentV(1100, 0), "beyond");
    // With no step all candidates would fall on the same point, so a single one is enough.
    env.WalkCandidatesNear(mover, p, p, 0, boxes, none, 0, 0);
    EXPECT_EQ(env.GetNearLog().size(), 1u) << "step 0: the last pair only";

    EGenericObject* block = Object(BoxProto(30, 30, 30), EnvironmentV(1000, 0, 0));
    env.AddObject(block);
    p = EnvironmentV(1000, 0, 0);
    // The point is blocked, and the left neighbour at a distance of 100 clears the block.
    ASSERT_TRUE(env.FindFreePositionNear(mover, p, p, 200, 0));
    ExpectVec(p, EnvironmentV(1000, 100, 0), "left first");
}

TEST_F(RouterEnvTest, OwnShapesAndHelicopterLandingFlags) {
    EVehicle* heli = w.Vehicle(BoxProto(50, 50, 20), 102);
    heli->SetTransform(EnvironmentV(0, 0, 0), VisMatrix3x3_cl());
    env.AddObject(heli);
    VisVector_cl p = EnvironmentV(0, 0, 0);
    EXPECT_TRUE(env.FindFreePosition(heli, p, 200, 0, 0, nullptr));
    ExpectVec(p, EnvironmentV(0, 0, 0), "its own box does not count");
    p = EnvironmentV(0, 0, 0);
    // With this flag the helicopter's registered box counts as an obstacle at its own place, so
    // the search has to move away.
    EXPECT_TRUE(env.FindFreePosition(heli, p, 200, 0, ERouterEnvironment::kOwnShapesCount, nullptr));
    EXPECT_GT(std::fabs(p.x) + std::fabs(p.y), 0.0f) << "with 0x80000 it does";

    EGenericObject* pad = Object(Proto({{1, VisVector_cl(60, 60, 20)}}), EnvironmentV(2000, 0, 0));
    // Replaced before AddObject, so the box is built with the landing factor. All other classes
    // stay blocked by the pad.
    pad->mPrototype->mTerrainTypes[0] = w.Type("Pad", 0.0f, {{ETerrainType::kHeliLanding, 1.0f}});
    env.AddObject(pad);
    p = EnvironmentV(2000, 0, 0);
    // A step of 0 tests the wanted point alone, so the result depends on the pad and not on a free
    // spot beside it. Without the flag the pad blocks, although its terrain allows landing.
    EXPECT_TRUE(env.FindFreePosition(heli, p, 0, 0, ERouterEnvironment::kHeliLandingPasses, nullptr));
    p = EnvironmentV(2000, 0, 0);
    EXPECT_FALSE(env.FindFreePosition(heli, p, 0, 0, 0, nullptr));
}

// Two more rules that can rule out a candidate apart from obstacles: a mover inside the map's
// boundary isn't sent outside it, and in a zone search candidates must lie in the zone or level
// with it.
TEST_F(RouterEnvTest, FreePositionsStayInsideTheMapBoundaryAndBesideZones) {
    scenetest::ScopedScene scene;
    EGenericObject* mover = Object(BoxProto(20, 20, 20), EnvironmentV(0, 0, 0));
    EGenericObject* block = Object(BoxProto(30, 30, 30), EnvironmentV(0, 0, 0));
    env.AddObject(block);
    // A boundary that ends at x 50: the unit inside it gets no candidate beyond.
    for (const VisVector_cl& p : {EnvironmentV(-1000, -1000), EnvironmentV(50, -1000), EnvironmentV(50, 1000),
                                  EnvironmentV(-1000, 1000)})
        scene->mMapOuterBoundaries->AddPoint(p, false);
    VisVector_cl p = EnvironmentV(0, 0, 0);
    ASSERT_TRUE(env.FindFreePosition(mover, p, 200, 0, 0, nullptr));
    ExpectVec(p, EnvironmentV(0, 100, 0), "first free candidate");
    std::vector<std::unique_ptr<ECollisionBox>> boxes;
    env.GetShapesEnlarged2D(boxes, mover, 0.0f);
    ECollisionSet none;
    VisVector_cl q = EnvironmentV(0, 0, 0);
    env.WalkCandidates(mover, q, 200, boxes, none, nullptr, ERouterEnvironment::kNotAPerson, 2);
    ASSERT_EQ(env.GetFreeLog().size(), 25u);
    // Entry 4 is (1, 0), 100 to the right and beyond the boundary at 50. Entry 3 is its mirror
    // image on the inner side.
    EXPECT_EQ(env.GetFreeLog()[4].mBlocked, 1) << "(100, 0) lies outside the boundary";
    EXPECT_EQ(env.GetFreeLog()[3].mBlocked, 0) << "(-100, 0) inside";

    // Zone slab: a zone 100 long in y around the origin; a candidate outside it is only
    // allowed within its y slab.
    scene->mMapOuterBoundaries->Clear();
    EOrientedBox zone(EnvironmentV(100, 100, 100), EnvironmentV(0, 0, 0), VisMatrix3x3_cl());
    // Step 400 puts neighbours 200 apart, outside the zone's half extents of 100. (-200, 0) still
    // has a y between -100 and 100 and passes, (0, 200) doesn't.
    env.WalkCandidates(mover, q, 400, boxes, none, &zone, ERouterEnvironment::kNotAPerson, 2);
    const auto& log = env.GetFreeLog();
    EXPECT_EQ(log[0].mBlocked, 0) << "inside the zone";
    EXPECT_EQ(log[1].mBlocked, 1) << "(0, 200): outside the slab";
    EXPECT_EQ(log[3].mBlocked, 0) << "(-200, 0): beside the zone, within its slab";
}

TEST_F(RouterEnvTest, ABoatNeverGetsACandidateOnLand) {
    scenetest::ScopedScene scene;
    // A lake west of x = 300; the wanted point lies 50 from its shore and is blocked.
    EVirtualObject* lake = w.Add<EVirtualObject>();
    for (const VisVector_cl& p : {EnvironmentV(-1000, -1000), EnvironmentV(300, -1000),
                                  EnvironmentV(300, 1000), EnvironmentV(-1000, 1000)})
        lake->mPolygon.AddPoint(p, false);
    lake->mTerrainType.SetFactor(ETerrainType::kBoat, 1.0f);
    lake->ExtendBoundingBox(EnvironmentV(-1000, -1000, 0), EnvironmentV(300, 1000, 0));
    // The lake has to be in the grid before the water flags are marked, since the marking works
    // from the areas filed there.
    scene->GetGrid().AddActor(lake);
    scene->GetGrid().MarkWaterFlags();
    env.AddObject(Object(BoxProto(30, 30, 30), EnvironmentV(250, 150, 0)));

    // Seen from the north, the first candidate (100 to the left of the line) lies on land
    // at x 350, the second in the lake at x 150.
    struct Case {
        int terrainClass;
        float x;
    };
    const Case cases[] = {{ETerrainType::kBoat, 150}, {ETerrainType::kShip, 150}, {ETerrainType::kCar, 350}};
    for (const Case& c : cases) {
        // The vehicle stands north of the point and looks along -y, so its left is +x. The car
        // takes the first candidate at 350, while boat and ship have to go on to the one at 150.
        EVehicle* vehicle = w.Vehicle(BoxProto(40, 40, 20), 20, c.terrainClass);
        vehicle->SetTransform(EnvironmentV(250, 1150, 0), VisMatrix3x3_cl());
        VisVector_cl p = EnvironmentV(250, 150, 0);
        ASSERT_TRUE(env.FindFreePositionNear(vehicle, p, p, 200, 0)) << c.terrainClass;
        ExpectVec(p, EnvironmentV(c.x, 150, 0), "class");
    }
    // The lake belongs to w and not to the scene, so it is taken out of the grid before the scene
    // goes.
    EXPECT_TRUE(scene->GetGrid().RemoveActor(lake, true));
}

TEST_F(RouterEnvTest, OpenHousesKeepTheirPersonsInAndOthersOut) {
    scenetest::ScopedScene scene;
    // The entity is created by its class name, which needs the type to be registered. Another test
    // may have done so already, hence the check.
    if (!Vision::GetTypeManager().FindType("VisBaseEntity_cl"))
        Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
    // An open house over x -150..150, y 50..150; the wanted point (0, 0) south of it is
    // blocked, so the first candidate (0, 100) lies in the house and the second (0, -100)
    // outside.
    auto* house = new EOpenHouse();
    scene->AddActor(house, false);
    // Placed at y = 100 with a custom box of 50 to each side, the entity covers y from 50 to 150.
    VisBaseEntity_cl* entity = Vision::Game.CreateEntity("VisBaseEntity_cl", EnvironmentV(0, 100, 0));
    const VisBoundingBox_cl walls(VisVector_cl(-150, -50, -50), VisVector_cl(150, 50, 50));
    entity->SetCustomTraceBBox(&walls);
    // The lookup goes from the entity back to the house by its user data and user type, so both
    // must be set along with mEntity.
    entity->SetUserData(static_cast<Actor*>(house));
    entity->SetUserType(kActorOpenHouse);
    house->mEntity = entity;
    // Makes sure the two candidates really differ, one in the house and one outside, before the
    // movers are tested.
    ASSERT_EQ(FindOpenHouseAt(EnvironmentV(0, 100, 0), false), house);
    ASSERT_EQ(FindOpenHouseAt(EnvironmentV(0, -100, 0), false), nullptr);
    env.AddObject(Object(BoxProto(30, 30, 30), EnvironmentV(0, 0, 0)));

    EPerson* inside = w.Person(BoxProto(1, 1, 1));
    EPerson* outside = w.Person(BoxProto(1, 1, 1));
    inside->SetContainingHouse(house);
    ASSERT_EQ(inside->GetContainingHouse(), house);
    struct Case {
        Actor* mover;
        float y;
        const char* what;
    };
    // The first candidate lies in the house. The person outside and the vehicle have to skip it,
    // while the person inside and the plain object may take it.
    const Case cases[] = {
        {inside, 100, "a person in the house stays in it"},
        {outside, -100, "a person outside stays out"},
        {w.Vehicle(BoxProto(20, 20, 20), 20), -100, "a vehicle never enters"},
        {Object(BoxProto(20, 20, 20), EnvironmentV(0, 0, 0)), 100, "other objects may"},
    };
    for (const Case& c : cases) {
        VisVector_cl p = EnvironmentV(0, 0, 0);
        ASSERT_TRUE(env.FindFreePosition(c.mover, p, 200, 0, 0, nullptr)) << c.what;
        EXPECT_NEAR(p.x, 0.0f, 1e-3f) << c.what;
        EXPECT_NEAR(p.y, c.y, 1e-3f) << c.what;
    }
    // The walk near keeps a person inside its house as well.
    VisVector_cl p = EnvironmentV(0, 0, 0);
    // Coming from the south, the candidates to the left and right are (-100, 0) and (100, 0). They
    // are clear of the block but not in the house, so the walk has to pass them over.
    inside->SetTransform(EnvironmentV(0, -1000, 0), Yaw(90));
    ASSERT_TRUE(env.FindFreePositionNear(inside, p, p, 200, 0));
    EXPECT_TRUE(FindOpenHouseAt(p, false) == house) << p.x << ", " << p.y;

    inside->SetContainingHouse(nullptr);
    // Cleared before the entity is removed, so the house isn't left with a pointer to it. The
    // person's link to the house is undone for the same reason.
    house->mEntity = nullptr;
    entity->Remove();
}

TEST_F(RouterEnvTest, OpenAndCloseEveryOpenHouse) {
    scenetest::ScopedScene scene;
    // The command succeeds even when there is no house to open.
    EXPECT_TRUE(GetCommandManager()->Execute("oh")) << "an empty scene";
    auto* a = new EOpenHouse();
    auto* b = new EOpenHouse();
    scene->AddActor(a, false);
    scene->AddActor(b, false);
    EXPECT_TRUE(GetCommandManager()->Execute("oh"));
    EXPECT_TRUE(a->mShownOpen && b->mShownOpen);
    // The second command reverses the first for both houses, which shows that each reaches all of
    // them and not just one.
    EXPECT_TRUE(GetCommandManager()->Execute("ch"));
    EXPECT_FALSE(a->mShownOpen || b->mShownOpen);
}

TEST_F(RouterEnvTest, DebugDrawingOfZonesAndCandidates) {
    EPrototype* p = BoxProto(10, 10, 10);
    p->mContainmentVolume =
        std::make_unique<EOrientedBox>(EnvironmentV(50, 50, 50), EnvironmentV(0, 0, 0), VisMatrix3x3_cl());
    EGenericObject* o = Object(p, EnvironmentV(0, 0, 0));
    env.AddObject(o);
    std::vector<std::unique_ptr<ECollisionBox>> boxes;
    env.GetShapesEnlarged2D(boxes, o, 0.0f);
    ECollisionSet none;
    VisVector_cl q = EnvironmentV(0, 0, 0);
    // DebugDraw shows the log of the last walk, so a walk must come first. With step 0 all 25
    // candidates fall on the same point but are still logged one by one in this mode.
    env.WalkCandidates(o, q, 0, boxes, none, nullptr, 0, 2);
    Vision::Game.ClearDebugQueue();
    env.DebugDraw();
    int cyan = 0, crosses = 0;
    for (const auto& line : Vision::Game.GetQueuedLines()) {
        if (line.color == VColorRef(0, 255, 255, 255) && line.width == 1.0f) ++cyan;
        if (line.color == VColorRef(255, 128, 128, 255) && line.width == 2.0f) ++crosses;
    }
    // A lower bound, as other parts of the drawing may use the same colour and width. The crosses
    // have a colour of their own here and are counted exactly.
    EXPECT_GE(cyan, 4 + 12) << "the box's outline and the zone's twelve edges";
    EXPECT_EQ(crosses, 2 * 25) << "two lines per free candidate";
    Vision::Game.ClearDebugQueue();
}

} // namespace
