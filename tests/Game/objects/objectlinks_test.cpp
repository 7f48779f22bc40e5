// A game object's links and small operations: its own waiting point, holders, towed
// objects, standing alone, the path settings and speed ramp, map bounds, terrain
// factors, box corners and the contamination source.

#include "Game/facade/GameObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "objecttestutil.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vvisibility.h"
#include "tests/Game/scene/scenetestutil.h"

#include <functional>
#include <string>
#include <vector>

using namespace objecttest;

namespace {

// Exercises EGenericObject by setting public fields, calling one operation and reading the fields
// back, often over a table of cases. The fixture supplies one prototype with a solid body and a
// terrain type in each slot, so that its objects can enter the route finder. Filed objects go
// through the scene and can be found there by identifier, while loose ones stay outside it and are
// kept in the test's own list. The route finder, the main camera, the debug line queue and the
// static drawing and editor switches are shared by the whole process, so the tests clear or
// restore them. Several operations behave differently once a Game exists, so those tests check
// first without one and then create it.
class ObjectLinksTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // The route finder is a singleton and outlives a single test, so entries left by an
        // earlier one would otherwise still count as obstacles here.
        ERouteFinder::Get().Clear();
        // A solid box, so that the objects can be obstacles of the route finder.
        auto box = std::make_unique<EPhysicsGeomDesc>();
        // The same extents as the model box that Filed gives its objects: 100 along each axis.
        box->mSize = VisVector_cl(100, 100, 100);
        prototype->GetPhysics().AddBody()->AddGeom(std::move(box));
        // The loop variable is a reference to the pointer, so the prototype's own slots are
        // written; a plain pointer would change only a copy. Tests that need other terrain types
        // overwrite the slots afterwards.
        for (ETerrainType*& type : prototype->mTerrainTypes) type = &solid;
    }
    void TearDown() override {
        // Emptied before the base fixture is torn down, so that the singleton does not carry this
        // test's objects over into the next one.
        ERouteFinder::Get().Clear();
        ObjectTest::TearDown();
    }
    EScene& S() { return *scene->get(); }
    // An object of the test prototype filed in the scene, with a model box.
    EGenericObject* Filed(uint32_t type = kActorObject) {
        auto* o = new EGenericObject(type, prototype.get(), false);
        o->mEntity = MakeEntity(VisVector_cl(-50, -50, 0), VisVector_cl(50, 50, 100));
        // The fourth component is 1 because this is a point, not a direction; the tests write
        // positions this way throughout.
        o->mPosition = VisVector_cl(0, 0, 0, 1);
        // The box depends on the model and the position, so both are set before this call, and the
        // scene receives an object whose bounds already fit.
        o->UpdateBounds();
        // Callers get the pointer that AddActor returns, not the one passed in, and they do not
        // delete it.
        return static_cast<EGenericObject*>(S().AddActor(o, false));
    }
    // Declared before the prototype, so it is destroyed after it: the prototype's slots point here
    // and must not outlive their target.
    ETerrainType solid{"Solid"};
    // An object of the test prototype owned by the test, outside the scene.
    EGenericObject* Loose(uint32_t type) {
        // The raw pointer handed out stays valid while the list holds its entry; growth of the
        // vector moves the unique_ptr, not the object.
        objects.push_back(std::make_unique<EGenericObject>(type, prototype.get(), false));
        return objects.back().get();
    }
    std::unique_ptr<EPrototype> prototype = MakePrototype();
};

TEST_F(ObjectLinksTest, TheOwnWaitingPointIsMadeOnceInAGameAroundTheObject) {
    EGenericObject* o = Filed();
    EXPECT_EQ(o->GetOrCreateWaitingPoint(), nullptr) << "only in a game";
    // Constructing a Game is enough to change the answer of the same call, which returned null
    // just above.
    Game game;
    struct Case {
        // The point's radius is three times the object's, so 250 gives 750. The catchment radius
        // is 1000 for an object radius of 100, but 2000 for both 200 and 250, so it does not
        // simply scale with the object.
        float radius, pointRadius, catchment;
    } cases[] = {{250, 750, 2000}, {100, 300, 1000}, {200, 600, 2000}};
    for (const Case& c : cases) {
        o->mRadius = c.radius;
        o->mPosition = VisVector_cl(30, 40, 5, 1);
        EWaitingPoint* point = o->GetOrCreateWaitingPoint();
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(o->GetOrCreateWaitingPoint(), point) << "made once";
        EXPECT_FLOAT_EQ(point->mRadius, c.pointRadius);
        EXPECT_FLOAT_EQ(point->mCatchmentRadius, c.catchment);
        EXPECT_EQ(point->mKind, EWaitingPoint::kObjectOwned);
        EXPECT_EQ(point->mOwner, o);
        EXPECT_FLOAT_EQ(point->mProbability, 0.5f);
        // Only the range is checked: the variance may lie anywhere from 0 to 5.
        EXPECT_GE(point->mDurationVariance, 0.0f);
        EXPECT_LE(point->mDurationVariance, 5.0f);
        EXPECT_FLOAT_EQ(point->mCenter.y, 40.0f);
        // Copied before the release, because the point must not be read afterwards.
        const int32_t id = point->mID;
        // Releasing is also what lets the next case work: an existing point is returned as it is,
        // so without this the new radius would not show.
        EXPECT_TRUE(o->ReleaseWaitingPoint());
        EXPECT_EQ(S().FindWaitingPoint(id), nullptr);
        // With nothing left to release the call reports false, so calling it twice does no harm.
        EXPECT_FALSE(o->ReleaseWaitingPoint());
    }
}

TEST_F(ObjectLinksTest, AHeldObjectIsNoObstacleAndAFreedHiddenOneStaysNone) {
    EGenericObject* holder = Filed();
    EGenericObject* o = Filed();
    // Registered by hand and asserted, so that the later loss of the flag can only come from
    // SetHolder.
    ERouteFinder::Get().AddObject(o);
    ASSERT_TRUE(o->mInRouteFinder);

    // The second argument decides whether the held object is hidden too. Either way it stops being
    // an obstacle, since it now moves with its holder.
    o->SetHolder(holder, false);
    EXPECT_EQ(o->mHolderId, holder->mID);
    EXPECT_FALSE(o->mInRouteFinder);
    EXPECT_FALSE(o->mHidden);
    EXPECT_FALSE(o->IsStandalone());

    o->SetHolder(nullptr, false);
    // No holder is stored as -1, because 0 can be a real holder's identifier.
    EXPECT_EQ(o->mHolderId, -1);
    EXPECT_TRUE(o->mInRouteFinder) << "a shown object is an obstacle again";

    o->SetHolder(holder, true);
    EXPECT_TRUE(o->mHidden);
    // Makes certain that the object is out of the route finder before it is freed, so that a set
    // flag afterwards could only come from the release itself.
    ERouteFinder::Get().RemoveObject(o);
    // The hidden state at the moment of the call decides about registering again. The object was
    // still hidden when it was let go, so it becomes visible but stays out of the route finder
    // until something else adds it.
    o->SetHolder(nullptr, false);
    EXPECT_FALSE(o->mHidden) << "shown again";
    EXPECT_FALSE(o->mInRouteFinder) << "but it was hidden when freed";
}

TEST_F(ObjectLinksTest, AnObjectStandsAloneWithoutHolderParentOrHouseKind) {
    struct Case {
        const char* what;
        uint32_t type;
        // The two links use different values for none. A holder of 0 is a real holder, as the held
        // case shows, while a parent of 0 or -1 means no parent and only positive values count.
        int32_t holder, parent;
        bool standalone;
    } cases[] = {
        {"plain", kActorObject, -1, 0, true},          {"parent -1", kActorObject, -1, -1, true},
        {"parent 1", kActorObject, -1, 1, false},      {"parent 7", kActorObject, -1, 7, false},
        {"held", kActorObject, 0, 0, false},           {"house", kActorHouse, -1, 0, false},
        {"open house", kActorOpenHouse, -1, 0, false}, {"vehicle", kActorVehicle, -1, 0, true},
    };
    for (const Case& c : cases) {
        // Built from the type alone, without prototype or scene: the answer needs nothing but the
        // type and the two identifiers.
        EGenericObject o(c.type);
        o.mHolderId = c.holder;
        o.mAttachedToId = c.parent;
        EXPECT_EQ(o.IsStandalone(), c.standalone) << c.what;
    }
}

TEST_F(ObjectLinksTest, ParentAndTowedObjectsAreFoundByIdentifier) {
    EGenericObject* car = Filed();
    EGenericObject* trailer = Filed();
    EXPECT_TRUE(trailer->SetParentObject(car));
    EXPECT_EQ(trailer->GetParentObject(), car);
    trailer->SetParentObject(nullptr);
    // A cleared parent is stored as 0, unlike a cleared holder, which is -1.
    EXPECT_EQ(trailer->mAttachedToId, 0);
    EXPECT_EQ(trailer->GetParentObject(), nullptr);

    car->mPosition = VisVector_cl(100, 0, 0, 1);
    car->mRotation = VisMath_cl::EulerToMatrix(30, 0, 0);
    trailer->mPosition = VisVector_cl(-200, 50, 10, 1);
    trailer->mRotation = VisMath_cl::EulerToMatrix(50, 0, 0);
    // Stores the pose of the towed object relative to the towing one at this moment, so both poses
    // must be set beforehand. The offset is the difference of the positions: x is -200 - 100 =
    // -300 and y is 50 - 0 = 50. The rotation is relative too: 50 - 30 = 20 degrees.
    car->SetTrailingObject(trailer->mID);
    EXPECT_EQ(car->mTrailingObjectId, trailer->mID);
    EXPECT_FLOAT_EQ(car->mTrailingOffset.x, -300.0f);
    EXPECT_FLOAT_EQ(car->mTrailingOffset.y, 50.0f);
    EXPECT_FLOAT_EQ(car->mTrailingOffset.w, 1.0f) << "marked valid";
    EXPECT_NEAR(VisMath_cl::MatrixToEuler(car->mTrailingRotation).x, 20.0f, 1e-3f);
    car->SetTrailingObject(4711); // unknown: only the identifier
    EXPECT_EQ(car->mTrailingObjectId, 4711);
    // The offset taken for the trailer remains, so after an unknown identifier it does not belong
    // to the object now named.
    EXPECT_FLOAT_EQ(car->mTrailingOffset.x, -300.0f);
}

TEST_F(ObjectLinksTest, ThePathSpeedRampsByItsStepAndStopsAtTheTarget) {
    EGenericObject* o = Filed();
    o->mPathSpeed = 15.0f;
    // With a step the call only sets the target and the step; the speed itself changes in
    // UpdatePathSpeed, one step for each call.
    o->SetPathSpeed(20.0f, 2.0f);
    std::vector<float> speeds;
    for (int i = 0; i < 4; ++i) {
        o->UpdatePathSpeed();
        speeds.push_back(o->mPathSpeed);
    }
    // 15 rises to 17 and 19; the next step would give 21, so it is cut to the target of 20. The
    // step then becomes 0, which ends the ramp and leaves the fourth call without effect.
    EXPECT_EQ(speeds, (std::vector<float>{17, 19, 20, 20}));
    EXPECT_EQ(o->mPathSpeedStep, 0.0f);
    // Slowing down takes a negative step. From 20 the speed goes to 16 and 12, and the 8 that
    // would follow is cut to 10.
    o->SetPathSpeed(10.0f, -4.0f);
    speeds.clear();
    for (int i = 0; i < 3; ++i) {
        o->UpdatePathSpeed();
        speeds.push_back(o->mPathSpeed);
    }
    EXPECT_EQ(speeds, (std::vector<float>{16, 12, 10}));
    o->SetPathSpeed(3.0f, 0.0f);
    EXPECT_EQ(o->mPathSpeed, 3.0f) << "without a step at once";
}

TEST_F(ObjectLinksTest, APathNeedsBothLanesAndGetsACollisionModeByTheFollowersKind) {
    // Builds a path in the scene along the x axis. A length of 0 leaves it with a single point,
    // from which no lanes can be made.
    auto makePath = [&](float length) {
        EPath* path = S().CreatePath();
        path->mPoints.AddPoint(VisVector_cl(0, 0, 0), false);
        if (length > 0) path->mPoints.AddPoint(VisVector_cl(length, 0, 0), false);
        // Run after the points are in, as the lanes are derived from them.
        path->Refresh(true);
        // Left undecided, so that SetPath has to choose a mode; a mode already set would hide that
        // choice.
        path->mCollisionMode = EPath::kCollisionUnknown;
        path->mTravelSpeed = 7.0f;
        path->SetName(BLWString(u"route"));
        return path;
    };
    EGenericObject* o = Filed();
    o->SetPath(makePath(0), true, 5.0f, false);
    EXPECT_EQ(o->mPath, nullptr) << "a path without lanes is dropped";

    EPath* path = makePath(1000);
    // A speed of 0 means that none was given, so the path's travel speed of 7 is used. The object
    // is no vehicle, so the undecided collision mode becomes ignore.
    o->SetPath(path, false, 0.0f, false);
    EXPECT_EQ(o->mPath, path);
    EXPECT_EQ(path->mCollisionMode, EPath::kCollisionIgnore);
    EXPECT_FALSE(o->mPathForward);
    EXPECT_FLOAT_EQ(o->mPathSpeed, 7.0f) << "the path's own speed";

    EGenericObject* car = Loose(kActorVehicle);
    EPath* road = makePath(1000);
    car->SetPath(road, true, 12.0f, false);
    // For a vehicle the same undecided mode becomes stop. The mode is written to the path itself,
    // so anything else following that path sees it as well.
    EXPECT_EQ(road->mCollisionMode, EPath::kCollisionStop);
    EXPECT_FLOAT_EQ(car->mPathSpeed, 12.0f);

    // Route-finder collision only for units with a registered shape.
    EPath* guided = makePath(1000);
    guided->mCollisionMode = EPath::kCollisionUseRouter;
    EGenericObject* crate = Filed();
    // The crate is no unit, so the router mode is not kept: SetPath changes the path to ignore and
    // reports it on the console by the path's name.
    crate->SetPath(guided, true, 5.0f, false);
    EXPECT_EQ(guided->mCollisionMode, EPath::kCollisionIgnore);
    EXPECT_EQ(scenetest::LastConsoleLine(),
              "?LD: never use ONCOLLISION_USERF-Paths with non-units!!! (path=route)");

    EXPECT_EQ(S().FindPathByNameA("route") != nullptr, true);
    // A null name takes the object off the path it had, here the road set above.
    car->SetPathByName(nullptr, true, 3.0f);
    EXPECT_EQ(car->mPath, nullptr);
}

// The map's own boundary bounds an object whatever the switch that restricts units to it:
// a mission map keeps it off, and its vehicles still come in from beyond the boundary.
TEST_F(ObjectLinksTest, MapBoundsUseTheSecondPolygonWhenItHasThreePointsWhateverTheSwitch) {
    EGenericObject* o = Filed();
    auto square = [](EPolygon& p, float half) {
        // Cleared first, so that repeated calls replace the square and do not add four more points
        // to it.
        p.Clear();
        for (auto [x, y] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
            p.AddPoint(VisVector_cl(x, y, 0), false);
    };
    // 150 lies between the two half widths used below: outside the square of 100 and inside the
    // square of 200. The answer therefore tells which polygon was asked.
    o->mPosition = VisVector_cl(150, 0, 0, 1);
    for (const bool restricted : {false, true}) {
        SCOPED_TRACE(restricted ? "restriction switched on" : "restriction switched off");
        S().mMapBoundsEnabled = restricted;
        S().mMapInnerBoundaries->Clear();
        square(*S().mMapOuterBoundaries, 100);
        EXPECT_FALSE(o->IsInsideMapBounds());
        EXPECT_FALSE(GameObject(o).IsInsideMapBounds()) << "the handle asks the same";
        // From three points on, the inner polygon replaces the outer one; the two are not
        // combined, or the outer square of 100 would still shut the object out.
        square(*S().mMapInnerBoundaries, 200);
        EXPECT_TRUE(o->IsInsideMapBounds()) << "the second polygon counts";
        S().mMapInnerBoundaries->Clear();
        S().mMapInnerBoundaries->AddPoint(VisVector_cl(0, 0, 0), false);
        // Two points enclose no area, so such a polygon counts as not given and the outer square
        // decides again.
        S().mMapInnerBoundaries->AddPoint(VisVector_cl(1, 0, 0), false);
        EXPECT_FALSE(o->IsInsideMapBounds()) << "two points: back to the first";
        S().mMapOuterBoundaries->Clear();
        // The inner polygon still has its two points here, so neither of the two bounds the
        // object.
        EXPECT_TRUE(o->IsInsideMapBounds()) << "an empty polygon bounds nothing";
    }
    // The scene's own test of a point follows the switch.
    square(*S().mMapOuterBoundaries, 100);
    S().mMapBoundsEnabled = false;
    // With the switch off the scene accepts the point although it lies outside the outer square;
    // the object's own test above rejects it in the same situation.
    EXPECT_TRUE(S().IsInsideMapBounds(150, 0));
    S().mMapBoundsEnabled = true;
    EXPECT_FALSE(S().IsInsideMapBounds(150, 0));
}

TEST_F(ObjectLinksTest, TheTerrainOfTheBurnStateGivesTheUnitsFactor) {
    ETerrainType grass("Grass"), ash("Ash");
    grass.SetFactor(ETerrainType::kCar, 0.5f);
    ash.SetFactor(ETerrainType::kCar, 0.25f);
    // The slot index is the burn state: 0 for intact, 1 for half burned, 2 for fully burned. An
    // empty slot is allowed.
    prototype->mTerrainTypes[0] = &grass;
    prototype->mTerrainTypes[1] = nullptr;
    prototype->mTerrainTypes[2] = &ash;
    EGenericObject* o = Filed();
    EGenericObject* car = Loose(kActorVehicle);
    // The factor is read for the terrain class of the unit that asks, not for that of the object
    // being crossed.
    car->mTerrainClass = ETerrainType::kCar;
    // Taken out explicitly, so that the case does not depend on whether filing the object has
    // registered it.
    ERouteFinder::Get().RemoveObject(o);
    ASSERT_FALSE(o->mInRouteFinder);
    // An unregistered object does not hinder anyone, so its terrain is not consulted and the
    // factor is 1, although grass would give 0.5.
    EXPECT_FLOAT_EQ(o->GetTerrainFactorFor(car), 1.0f) << "no obstacle: free";
    ERouteFinder::Get().AddObject(o);
    ASSERT_TRUE(o->mInRouteFinder);
    EXPECT_FLOAT_EQ(o->GetTerrainFactorFor(car), 0.5f);
    o->mBurnState = EGenericObject::kBurnHalf;
    // A missing type is the opposite of being free: a registered object without terrain for its
    // state gives 0, not 1.
    EXPECT_FLOAT_EQ(o->GetTerrainFactorFor(car), 0.0f) << "no type for the half-burned state";
    o->mBurnState = EGenericObject::kBurnFull;
    EXPECT_FLOAT_EQ(o->GetTerrainFactorFor(car), 0.25f);
    EXPECT_FLOAT_EQ(o->GetTerrainValue(ETerrainType::kCar), 0.25f);
    // A state beyond the fully burned one gives 0 as well.
    o->mBurnState = 3;
    EXPECT_FLOAT_EQ(o->GetTerrainValue(ETerrainType::kCar), 0.0f);
}

TEST_F(ObjectLinksTest, BoxCornersTurnAboutThePosition) {
    EGenericObject* o = Filed();
    o->mPosition = VisVector_cl(1000, 0, 0, 1);
    // The box is given in world coordinates, but its corners are turned about the position at
    // 1000. Relative to it the box spans -100 to 100 in x and -50 to 50 in y.
    o->mBoxMin = VisVector_cl(900, -50, 0);
    o->mBoxMax = VisVector_cl(1100, 50, 100);
    o->mRotation = VisMath_cl::EulerToMatrix(90, 0, 0);
    // A turn by 90 degrees maps (x, y) to (-y, x). Corner 0 is (-100, -50) relative to the
    // position, turns into (50, -100) and so lies at (1050, -100). The order is min-min, max-min,
    // max-max, min-max in x and y, first for the bottom and then for the top.
    const VisVector_cl expected[8] = {{1050, -100, 0},   {1050, 100, 0},   {950, 100, 0},   {950, -100, 0},
                                      {1050, -100, 100}, {1050, 100, 100}, {950, 100, 100}, {950, -100, 100}};
    for (int i = 0; i < 8; ++i) {
        const VisVector_cl c = o->GetBoxCorner(i);
        EXPECT_NEAR(c.x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(c.y, expected[i].y, 1e-3f) << i;
        EXPECT_NEAR(c.z, expected[i].z, 1e-3f) << i;
    }
    EXPECT_NEAR(o->GetDirection().y, 1.0f, 1e-5f);
    // The direction also carries 1 in its fourth component, so code that uses all four must take
    // account of it.
    EXPECT_EQ(o->GetDirection().w, 1.0f);
    o->MoveBy(VisVector_cl(5, 6, 7));
    EXPECT_FLOAT_EQ(o->mPosition.y, 6.0f);
}

TEST_F(ObjectLinksTest, AContaminationSourceKeepsItsTagUnlessANegativeOneIsGiven) {
    EGenericObject* o = Filed();
    o->SetContaminationSource(2, 300.0f, 5);
    EXPECT_TRUE(o->mContaminating);
    EXPECT_EQ(o->mContaminationKind, 2);
    EXPECT_FLOAT_EQ(o->mContaminationRadius, 300.0f);
    EXPECT_EQ(o->mContaminationTag, 5);
    // Only a negative tag means keep the old one; kind and radius are replaced in any case.
    o->SetContaminationSource(1, 100.0f, -1);
    EXPECT_EQ(o->mContaminationTag, 5);
    EXPECT_EQ(o->mContaminationKind, 1);
    // 0 is an ordinary tag and overwrites the 5.
    o->SetContaminationSource(1, 100.0f, 0);
    EXPECT_EQ(o->mContaminationTag, 0);
    o->ClearContaminationSource();
    EXPECT_FALSE(o->mContaminating);
}

TEST_F(ObjectLinksTest, AnObjectIsInWaterInsideAWaterAreasOutlineAndHeight) {
    EVirtualObject* canal = S().CreateVirtualObject();
    canal->mTerrainType = ETerrainType("Canal");
    // A boat factor above zero is what makes this terrain count as water here, as the assertion
    // below confirms.
    canal->mTerrainType.SetFactor(ETerrainType::kBoat, 1.0f);
    ASSERT_TRUE(canal->IsWater());
    EPolygon outline;
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {1000.0f, 0.0f}, {1000.0f, 400.0f}, {0.0f, 400.0f}})
        outline.AddPoint(VisVector_cl(x, y, -100), false);
    canal->SetPoints(outline);
    // The outline lies at z = -100 and the height is 200, so the water reaches from -100 up to
    // 100.
    canal->SetHeight(200.0f);
    // Called after the outline and the height are set, so that the grid's water flags are worked
    // out from the finished area.
    S().GetGrid().RefreshWaterFlags();

    EGenericObject* o = Filed();
    o->mRadius = 10.0f;
    struct Case {
        float x, y, z;
        bool inWater;
    } cases[] = {
        {500, 200, 0, true},     {500, 200, 105, true}, {500, 200, 115, false},
        {500, 200, -150, false}, {1500, 200, 0, false}, {500, 600, 0, false},
    };
    // Set beforehand to see that an update without a game leaves the flag as it is.
    o->mInWater = true;
    o->UpdateInWater();
    EXPECT_TRUE(o->mInWater) << "only a game looks";
    Game game;
    for (const Case& c : cases) {
        // Starts from the opposite of the expected answer, so an update that does nothing fails
        // every case.
        o->mInWater = !c.inWater;
        o->mPosition = VisVector_cl(c.x, c.y, c.z, 1);
        o->UpdateInWater();
        EXPECT_EQ(o->mInWater, c.inWater) << c.x << ", " << c.y << ", " << c.z;
    }
    // Just put into the canal (a copy given its source's place), its box still where it
    // stood before: the water is looked for where it is now.
    o->mBoxMin = VisVector_cl(3000, 3000, 0, 1);
    o->mBoxMax = VisVector_cl(3020, 3020, 20, 1);
    o->mPosition = VisVector_cl(500, 200, 0, 1);
    o->mInWater = false;
    o->UpdateInWater();
    EXPECT_TRUE(o->mInWater);
}

TEST_F(ObjectLinksTest, AContaminatingObjectReachesFreePersonsOfItsHouseWithinTheRadius) {
    // Files a person on the x axis and then sets its house and holder; -1 means none for both.
    auto person = [&](float x, int32_t house, int32_t holder) {
        auto* made = new EPerson(prototype.get(), false);
        made->mPosition = VisVector_cl(x, 0, 0, 1);
        auto* p = static_cast<EPerson*>(S().AddActor(made, false));
        p->mContainingHouseId = house;
        p->mHolderId = holder;
        // Repeated after the house and holder are set, so that the route finder sees the person in
        // its final state.
        ERouteFinder::Get().UpdateObject(p);
        return p;
    };
    // The barrel will stand at the origin with a radius of 300. Only the second person is too far
    // away; the third and fourth are close enough, so only the house or the holder can keep them
    // out.
    EPerson* near = person(100, -1, -1);
    EPerson* far = person(450, -1, -1);
    EPerson* inHouse = person(120, 7, -1);
    EPerson* held = person(80, -1, 3);
    // Separates a failure to register the person from a failure to spread.
    ASSERT_TRUE(near->mInRouteFinder);
    EGenericObject* barrel = Filed();
    barrel->SetContaminationSource(0, 300.0f, 4);
    barrel->SpreadContamination();
    EXPECT_TRUE(near->IsContaminated());
    EXPECT_FALSE(far->IsContaminated()) << "beyond the radius";
    EXPECT_FALSE(inHouse->IsContaminated()) << "another house";
    EXPECT_FALSE(held->IsContaminated()) << "held by someone";

    // A fresh person within the radius is needed, since the first one is already contaminated and
    // would prove nothing.
    EPerson* late = person(-100, -1, -1);
    barrel->ClearContaminationSource();
    barrel->SpreadContamination();
    EXPECT_FALSE(late->IsContaminated()) << "the source is off";
}

TEST_F(ObjectLinksTest, TheDebugBoxAndTheLabelledCornersAreDrawnOnlyWhenAsked) {
    EGenericObject* o = Filed();
    Vision::Game.ClearDebugQueue();
    o->DrawDebugBox();
    EXPECT_TRUE(Vision::Game.GetQueuedLines().empty()) << "the switch is off";
    EGenericObject::sDrawObjectBoxes = true;
    o->DrawDebugBox();
    // Switched off before the assertion below, because a failing ASSERT leaves the test at once
    // and would leave the boxes on for later tests.
    EGenericObject::sDrawObjectBoxes = false;
    // A box has twelve edges, one line for each.
    ASSERT_EQ(Vision::Game.GetQueuedLines().size(), 12u);
    EXPECT_EQ(Vision::Game.GetQueuedLines()[0].color.ToARGB(), 0xFFFF0000u);
    Vision::Game.ClearDebugQueue();
    // Draws although the switch is off again: this call depends only on the caller, who also
    // chooses the colour.
    o->DrawBoxCorners(0xFF00FF00u);
    ASSERT_EQ(Vision::Game.GetQueuedLines().size(), 12u);
    EXPECT_EQ(Vision::Game.GetQueuedLines()[0].color.ToARGB(), 0xFF00FF00u);
    Vision::Game.ClearDebugQueue();
}

TEST_F(ObjectLinksTest, AnObjectIsNearTheViewWhenItsWidenedSphereReachesTheFrustum) {
    VisContextCamera_cl* camera = Vision::GetMainCamera();
    // The main camera is shared by the tests, so its pose is put back at the end.
    const VisVector_cl oldPosition = camera->GetPosition();
    const VisMatrix3x3_cl oldRotation = camera->GetRotationMatrix();
    // At the origin, looking along +x; the near plane lies 5 ahead.
    camera->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
    EGenericObject* o = Loose(kActorObject);
    o->mRadius = 100;
    struct Case {
        const char* what;
        float x;
        int session; // -1: no game
        uint32_t nearPlayers;
        bool loose, strict;
    } cases[] = {
        {"ahead", 2000, -1, 0, true, true},
        {"behind, widened sphere reaches", -550, -1, 0, true, true},
        {"behind, just out of reach", -650, -1, 0, false, false},
        {"far behind", -5000, -1, 0, false, false},
        {"far behind, no game, near a player", -5000, -1, 1, false, false},
        {"far behind, single player game", -5000, 0, 1, false, false},
        {"far behind, multiplayer, no player near", -5000, 3, 0, false, false},
        {"far behind, multiplayer, a player near", -5000, 3, 4, true, false},
    };
    for (const Case& c : cases) {
        // Lives for one pass, so a case without a session really runs without a game, whatever
        // came before it.
        std::unique_ptr<Game> game;
        if (c.session >= 0) {
            game = std::make_unique<Game>();
            game->SetSessionType(c.session);
        }
        o->mPosition = VisVector_cl(c.x, 0, 0, 1);
        o->mNearPlayers = c.nearPlayers;
        EXPECT_EQ(o->IsNearCameraView(false), c.loose) << c.what;
        EXPECT_EQ(o->IsNearCameraView(true), c.strict) << c.what << " (strict)";
    }
    camera->Set(oldRotation, oldPosition);
}

TEST_F(ObjectLinksTest, AnObjectIsListedOnlyInTheObjectsRegisteredInAnotherOne) {
    EGenericObject* o = Filed();
    EGenericObject* house = Loose(kActorOpenHouse);
    EXPECT_FALSE(o->IsListedIn(nullptr));
    EXPECT_FALSE(o->IsListedIn(house)) << "empty list";
    // Two foreign identifiers show that the list is searched for this object and not just tested
    // for being filled.
    house->mContainedIds = {o->mID + 1, o->mID + 2};
    EXPECT_FALSE(o->IsListedIn(house));
    house->mContainedIds.push_back(o->mID);
    EXPECT_TRUE(o->IsListedIn(house)) << "last of three";
    // Only mContainedIds counts. The object is put into the other list and the first is emptied,
    // so a search through both would give true.
    house->mAttachedIds = {o->mID};
    house->mContainedIds.clear();
    EXPECT_FALSE(o->IsListedIn(house)) << "attached is not registered inside";
    // A waiting point is accepted as an argument but holds no such list, so the answer is false.
    EXPECT_FALSE(o->IsListedIn(S().CreateWaitingPoint())) << "no object list";
}

TEST_F(ObjectLinksTest, ChildEntriesComeFromThePrototypesChildListByIndex) {
    // Entries keep the order in which they were added, and that order is the index used below.
    EPrototypeChild* first = prototype->AddChild(nullptr);
    EPrototypeChild* second = prototype->AddChild(nullptr);
    EGenericObject* o = Loose(kActorObject);
    EXPECT_EQ(o->GetChildEntry(0), first);
    EXPECT_EQ(o->GetChildEntry(1), second);
    // An index outside the list gives null at either end, so callers can count upwards until null
    // comes back.
    EXPECT_EQ(o->GetChildEntry(2), nullptr);
    EXPECT_EQ(o->GetChildEntry(-1), nullptr);
    EXPECT_EQ(EGenericObject(kActorObject).GetChildEntry(0), nullptr) << "no prototype";
}

TEST_F(ObjectLinksTest, TheRouteProgressPairMovesBothFollowingDistancesButNotTheSentWindow) {
    EGenericObject* o = Loose(kActorVehicle);
    // A value different from 125, so that a change to the sent distance would show.
    o->mRouteSentDistance = 40;
    o->SetRouteProgressPair(125);
    EXPECT_FLOAT_EQ(o->mLocalPathDistance, 125);
    EXPECT_FLOAT_EQ(o->mNetPathDistance, 125);
    EXPECT_FLOAT_EQ(o->mRouteSentDistance, 40);
    // Compares addresses: the getter must hand out the member itself, as changes to a copy would
    // be lost.
    EXPECT_EQ(&o->GetNetInterpolation(), &o->mSmoothing);
}

TEST_F(ObjectLinksTest, ChildEntitiesLoseTheirShadowBitOnlyOutOfView) {
    EGenericObject* o = Filed();
    VisBaseEntity_cl* a = MakeEntity(VisVector_cl(0, 0, 0), VisVector_cl(10, 10, 10));
    VisBaseEntity_cl* b = MakeEntity(VisVector_cl(0, 0, 0), VisVector_cl(10, 10, 10));
    o->mChildModels[1].mEntity = a;
    o->mChildModels[2].mEntity = b;
    o->mChildModels[3].mEntity = nullptr; // a child without entity is passed over
    // The visible area is a square of 500 to each side of the origin, where the filed object
    // stands.
    S().GetGrid().SetVisibleArea(VisVector_cl(-500, -500, 0), VisVector_cl(500, -500, 0),
                                 VisVector_cl(500, 500, 0), VisVector_cl(-500, 500, 0));
    ASSERT_TRUE(o->IsInCameraView());
    struct Case {
        const char* what;
        bool castShadow, hidden;
        // The two conditions work on separate bits. The highest bit follows the prototype's shadow
        // setting, and the bit of value 2 is cleared for a hidden object; with both, 0xFFFFFFFF
        // becomes 0x7FFFFFFD.
        unsigned int mask; // both children afterwards
        bool casts;
    } cases[] = {
        {"in view, casting", true, false, 0xFFFFFFFFu, true},
        {"in view, no shadow", false, false, 0x7FFFFFFFu, false},
        {"hidden, casting", true, true, 0xFFFFFFFDu, true},
        {"hidden, no shadow", false, true, 0x7FFFFFFDu, false},
    };
    for (const Case& c : cases) {
        prototype->mCastShadow = c.castShadow;
        o->mHidden = c.hidden;
        for (VisBaseEntity_cl* e : {a, b}) {
            // Mask and shadow flag start opposite to the prototype's setting, so the refresh has
            // to write both. The bit of value 2 starts set, so a hidden object must clear it.
            e->SetVisibleBitmask(c.castShadow ? 0x7FFFFFFFu : 0xFFFFFFFFu);
            e->SetCastShadows(!c.castShadow);
        }
        o->RefreshChildShadows();
        for (VisBaseEntity_cl* e : {a, b}) {
            EXPECT_EQ(e->GetVisibleBitmask(), c.mask) << c.what;
            EXPECT_EQ(e->GetCastShadows(), c.casts) << c.what;
        }
    }
    o->mHidden = false;
    // Moving the position is enough to leave the view; the bounds are not updated here.
    o->mPosition = VisVector_cl(3000, 3000, 0, 1); // out of the camera's footprint
    a->SetVisibleBitmask(0xFFu);
    o->HideChildShadowBit();
    // Only the bit of value 2 goes: 0xFF becomes 0xFD and the other bits keep their values.
    EXPECT_EQ(a->GetVisibleBitmask(), 0xFDu);
    o->mPosition = VisVector_cl(0, 0, 0, 1);
    b->SetVisibleBitmask(0xFFu);
    o->HideChildShadowBit();
    EXPECT_EQ(b->GetVisibleBitmask(), 0xFFu) << "in view";
    o->DestroyChildModels();
}

TEST_F(ObjectLinksTest, AMarkedObjectInViewPushesItsEntityIntoTheRenderCollection) {
    VisContextCamera_cl* camera = Vision::GetMainCamera();
    const VisVector_cl oldPosition = camera->GetPosition();
    const VisMatrix3x3_cl oldRotation = camera->GetRotationMatrix();
    camera->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0)); // looking along +x
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->GetVisibilityCollector(), nullptr);
    // Run after the camera is placed, so that visibility is determined for this view and not for
    // an earlier one.
    main->GetVisibilityCollector()->PerformVisibilityDetermination();

    struct Case {
        const char* what;
        float x;
        bool marked, entity, pushed;
    } cases[] = {
        {"ahead, marked", 2000, true, true, true},
        {"ahead, not marked", 2000, false, true, false},
        {"behind, marked", -3000, true, true, false},
        {"box reaching over the near plane", -40, true, true, true},
        {"ahead, marked, no entity", 2000, true, false, false},
    };
    std::vector<VisBaseEntity_cl*> collection;
    // The static pointer refers to a local vector, so it has to be reset before the test ends.
    EGenericObject::sRenderCollection = &collection;
    for (const Case& c : cases) {
        EGenericObject* o = MakeObject(); // box -50..50
        o->mPosition = VisVector_cl(c.x, 0, 0, 1);
        o->UpdateBounds();
        o->mRenderPushMarked = c.marked;
        // Remembered because the entity is taken away in one case; it serves for the comparison
        // and is given back at the end of the pass.
        VisBaseEntity_cl* entity = o->mEntity;
        if (!c.entity) o->mEntity = nullptr;
        collection.clear();
        o->RenderPush();
        if (c.pushed) {
            ASSERT_EQ(collection.size(), 1u) << c.what;
            EXPECT_EQ(collection[0], entity) << c.what;
        } else {
            EXPECT_TRUE(collection.empty()) << c.what;
        }
        o->mEntity = entity;
    }
    EGenericObject::sRenderCollection = nullptr;
    EGenericObject* o = MakeObject(VisVector_cl(-50, -50, 0), VisVector_cl(50, 50, 100));
    o->mPosition = VisVector_cl(2000, 0, 0, 1);
    o->UpdateBounds();
    // Marked and straight ahead, so the missing collection is the only thing that can stop the
    // push.
    o->mRenderPushMarked = true;
    collection.clear();
    o->RenderPush();
    EXPECT_TRUE(collection.empty()) << "no collection is being rendered into";
    camera->Set(oldRotation, oldPosition);
}

} // namespace

// Moving an object in the editor shows the designer the boxes the house search compares:
// the open house's in white and the object's in red; in a game nothing is drawn.
TEST_F(ObjectLinksTest, TheEditorDrawsTheHousesAndTheObjectsBoxesWhenAHouseHoldsIt) {
    auto* house = new EOpenHouse();
    house->mID = 70;
    S().AddActor(house, false);
    VisBaseEntity_cl* walls = MakeEntity(VisVector_cl(-300, -300, -50), VisVector_cl(300, 300, 50));
    walls->SetPosition(VisVector_cl(2000, 0, 0));
    // User data is an untyped pointer, so it must be stored as exactly the type it is later cast
    // back to; a pointer to the derived class could hold a different address.
    walls->SetUserData(static_cast<Actor*>(house));
    walls->SetUserType(kActorOpenHouse);
    static_cast<EGenericObject*>(house)->mEntity = walls;
    EGenericObject* crate = MakeObject(VisVector_cl(-20, -20, 0), VisVector_cl(20, 20, 40));
    crate->mEntity->SetPosition(VisVector_cl(2000, 0, 0));
    crate->mPosition = VisVector_cl(2000, 0, 0, 1);
    struct Case {
        bool editor;
        float x;
        int white, red;
    } cases[] = {{true, 2000, 12, 12}, {false, 2000, 0, 0}, {true, 0, 0, 0}};
    for (const Case& c : cases) {
        EScene::SetEditorRunning(c.editor);
        Vision::Game.ClearDebugQueue();
        // Only the object's position moves while its entity stays at 2000, so the search goes by
        // the position.
        crate->mPosition.x = c.x;
        EXPECT_EQ(crate->FindContainingOpenHouse(), c.x == 2000 ? house : nullptr);
        int white = 0, red = 0;
        for (const VisDebugLine_t& line : Vision::Game.GetQueuedLines()) {
            if (line.color.r == 255 && line.color.g == 255 && line.color.b == 255) ++white;
            if (line.color.r == 255 && line.color.g == 0 && line.color.b == 0) {
                ++red;
                // The crate is 20 wide to each side, so its lines start at x = 1980 or 2020. A
                // line of the house's box would be 300 away.
                EXPECT_NEAR(std::fabs(line.a.x - 2000.0f), 20.0f, 1e-3f) << "the crate's own box";
            }
        }
        EXPECT_EQ(white, c.white) << c.editor << " " << c.x;
        EXPECT_EQ(red, c.red) << c.editor << " " << c.x;
    }
    EScene::SetEditorRunning(false);
    Vision::Game.ClearDebugQueue();
    // House and walls point at each other; both links are cut, so that neither refers to the other
    // when it is cleaned up.
    static_cast<EGenericObject*>(house)->mEntity = nullptr;
    walls->SetUserData(nullptr);
}
