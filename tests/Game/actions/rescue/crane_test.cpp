// Crane work and dropping: the supports go out before a lift, a buoy without a diving area
// near it ends the lift, the splash shows once and only for a load found through a buoy, a
// drop order to an empty crane ends at once, a completed drop counts for the player, a
// wheel loader lays two objects down one after the other, and a person drops his hand
// object as a new object (or only lets it go without its prototype).

#include "Game/actions/rescue/Crane.h"
#include "Game/actions/rescue/Install.h"
#include "Game/commands/ECommandFlight.h"
#include "Game/commands/ECommandTechnical.h"
#include "Game/facade/VehicleObject.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EHouse.h"
#include "Game/objects/EObject.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/Player.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/routefinder/routertestutil.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

class CraneTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText());
        });
        partProto =
            std::make_unique<EPrototype>(EPrototype::kObject, BLWString(u""), BLWString(u"part"),
                                         BLWString(u"mod:Prototypes/Vehicles/part.q4p"), EPrototype::New{});
        // A boom on the roof: the base at the back, the arm and its sections along it,
        // the hook hanging at the tip of section 2.
        EPrototypeVehicle* p = VProto(1);
        const std::pair<const char16_t*, VisVector_cl> parts[] = {
            {u"base", {-100, 0, 150}}, {u"arm", {-80, 0, 200}},  {u"arm2", {-60, 0, 210}},
            {u"arm3", {-40, 0, 220}},  {u"arm4", {-20, 0, 230}}, {u"hook", {300, 0, 180}}};
        for (const auto& [name, at] : parts) {
            auto child = std::make_unique<EPrototypeChild>();
            child->mName = name;
            child->mPrototype = partProto.get();
            child->mPosition = at;
            p->mChildren.push_back(std::move(child));
        }
        truck = AddVehicle(p, 50);
        crane = dynamic_cast<EVehicleKindBKF*>(truck->GetKind());
        // Arms of 500 stand in for the models' boxes: a reach of 1750 from the base.
        if (crane)
            for (int i = 0; i < 4; ++i) crane->mLengths[i] = 500.0f;
        EVehicleKindBKF::ForgetLastCraneQuery();
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        router.reset();
        EPrototypeManager::DestroyInstance();
        VehicleTest::TearDown();
        partProto.reset();
    }
    // A solid box of the scene with shapes in the route finder: 40 wide, 100 high, its
    // top at z + 50; a passable one is ground a mover may drive over.
    EGenericObject* Box(int32_t id, float x, float y, float z, const char16_t* name = u"box",
                        bool passable = false) {
        EPrototype* p = owners.Prototype(passable ? owners.Type("Plate", 1.0f) : owners.Type("Solid", 0.0f));
        auto g = std::make_unique<EPhysicsGeomDesc>();
        g->mSize = VisVector_cl(40, 40, 100);
        p->GetPhysics().AddBody()->AddGeom(std::move(g));
        auto* o = new EGenericObject(kActorObject);
        o->mID = id;
        o->mPrototype = p;
        o->SetName(BLWString(name));
        o->SetTransform(VisVector_cl(x, y, z, 1), VisMatrix3x3_cl());
        scene->get()->AddActor(o, false);
        o->UpdateBounds();
        scene->get()->GetGrid().AddActor(o);
        return o;
    }
    int Run(EGenericObject* o, int limit = 5000) {
        for (int i = 1; i <= limit; ++i) {
            o->GetActionList()->Update();
            if (!o->HasActions()) return i;
        }
        return -1;
    }

    // The top of the object's route-finder shapes.
    float Top(EGenericObject* o) const {
        VisVector_cl top;
        EXPECT_TRUE(crane->GetLoadPoint(1, *o, top));
        return top.z;
    }

    std::unique_ptr<EPrototype> partProto;
    routertest::Owners owners;
    std::unique_ptr<actiontest::FakeRouter> router;
    std::vector<std::string> sounds;
    EVehicle* truck = nullptr;
    EVehicleKindBKF* crane = nullptr;
};

TEST_F(CraneTest, TheSupportsGoOutBeforeTheLoadIsLifted) {
    ASSERT_NE(crane, nullptr);
    EGenericObject* load = Box(60, 300, 0, 0);
    auto* lift = static_cast<EActionLiftWithCrane*>(truck->PushActionLiftWithCrane(kPushAppend, load));
    ASSERT_NE(lift, nullptr);
    EXPECT_FALSE(lift->mInterruptible);
    truck->GetActionList()->Update();
    EXPECT_TRUE(truck->IsCurrentAction("EActionInstall")) << "its own set-up first";
    EXPECT_TRUE(truck->HasAction("EActionLiftWithCrane"));
    int steps = 0;
    while (!crane->mSupportsOut && ++steps < 2000) truck->GetActionList()->Update();
    ASSERT_TRUE(crane->mSupportsOut);
    while (truck->HasActions() && ++steps < 4000) truck->GetActionList()->Update();
    EXPECT_EQ(crane->mHookedLoadId, 60) << "the load stays on the hook";
    EXPECT_NEAR(Top(load), 50.0f + 75.0f, 0.01f) << "its top lifted 75 above where it was";
    EXPECT_NEAR(load->GetLogicalPosition().x, 300.0f, 0.5f) << "straight up";
    EXPECT_LT(crane->mHookDrop, 0.0f) << "hanging on the rope";
    crane->Update();
    EXPECT_TRUE(crane->IsRopeVisible(0) && crane->IsRopeVisible(1));
    EXPECT_NEAR(load->GetLogicalPosition().x, 300.0f, 0.5f) << "the tick keeps it on the hook";
}

TEST_F(CraneTest, RefusalsClearTheCranesList) {
    crane->mSupportsOut = true;
    EGenericObject* far = Box(60, 3000, 0, 0);
    ASSERT_NE(truck->PushActionLiftWithCrane(kPushAppend, far), nullptr);
    truck->PushActionWait(kPushAppend, 5.0f);
    truck->GetActionList()->Update();
    EXPECT_FALSE(truck->HasActions()) << "out of reach";

    // A load without shapes in the route finder gives the hook nothing to reach.
    auto* bare = new EGenericObject(kActorObject);
    bare->mID = 61;
    scene->get()->AddActor(bare, false);
    bare->SetPosition(200, 0, 0);
    ASSERT_NE(truck->PushActionLiftWithCrane(kPushAppend, bare), nullptr);
    EXPECT_EQ(Run(truck), 1);

    // A locked load: the hook comes above it and goes no further.
    EGenericObject* locked = Box(62, 300, 0, 0);
    locked->AddFlags(0x40000000u);
    ASSERT_NE(truck->PushActionLiftWithCrane(kPushAppend, locked), nullptr);
    EXPECT_GT(Run(truck), 1);
    EXPECT_EQ(crane->mHookedLoadId, -1);
    EXPECT_EQ(crane->mHookDrop, 0.0f);

    // A crane holding a load lifts no second one, and drops nothing without one.
    crane->mHookedLoadId = 62;
    ASSERT_NE(truck->PushActionLiftWithCrane(kPushAppend, Box(63, 300, 100, 0)), nullptr);
    EXPECT_EQ(Run(truck), 1);
    crane->mHookedLoadId = -1;
    ASSERT_NE(truck->PushActionDropWithCrane(kPushAppend, 100, 0, 0), nullptr);
    truck->PushActionWait(kPushAppend, 5.0f);
    truck->GetActionList()->Update();
    EXPECT_FALSE(truck->HasActions());
    EXPECT_EQ(truck->PushActionLiftWithCrane(kPushAppend, nullptr), nullptr);
}

TEST_F(CraneTest, ABuoyWithoutADivingAreaNearEndsTheLift) {
    crane->mSupportsOut = true;
    EGenericObject* buoy = Box(60, 300, 0, 0, u"fgrr_signal");
    auto* lift = static_cast<EActionLiftWithCrane*>(truck->PushActionLiftWithCrane(kPushAppend, buoy));
    truck->GetActionList()->Update();
    EXPECT_EQ(lift->mBuoyId, 60);
    EXPECT_EQ(lift->mLoadId, -1);
    truck->GetActionList()->Update();
    EXPECT_FALSE(truck->HasActions());
}

TEST_F(CraneTest, AWreckFoundThroughItsBuoySplashesOnceOnItsWayUp) {
    crane->mSupportsOut = true;
    EVirtualObject* water = scene->get()->CreateVirtualObject();
    for (auto [x, y] : {std::pair{0.0f, -500.0f}, {1000.0f, -500.0f}, {1000.0f, 500.0f}, {0.0f, 500.0f}})
        water->mPolygon.AddPoint(x, y, -600.0f, false);
    water->mHeight = 600.0f;
    water->mTerrainType = ETerrainType("Diver");
    water->UpdateShape();
    EGenericObject* wreck = Box(61, 400, 0, -500);
    wreck->AddFlags(0x800);
    EGenericObject* buoy = Box(60, 410, 0, -5, u"fgrr_signal");
    (void)buoy;
    auto* lift = static_cast<EActionLiftWithCrane*>(truck->PushActionLiftWithCrane(kPushAppend, wreck));
    ASSERT_NE(lift, nullptr);
    truck->GetActionList()->Update();
    EXPECT_EQ(lift->mBuoyId, 60) << "the buoy near the wreck";
    EXPECT_TRUE(lift->mBuoyMarked);
    int splashes = 0, steps = 0;
    bool last = false;
    while (truck->HasActions() && ++steps < 4000) {
        truck->GetActionList()->Update();
        if (lift && truck->HasAction("EActionLiftWithCrane")) {
            splashes += lift->mSplashed && !last;
            last = lift->mSplashed;
        }
    }
    EXPECT_EQ(splashes, 1);
    EXPECT_NEAR(Top(wreck), 220.0f, 0.01f) << "its top up to 220 above the crane";
}

TEST_F(CraneTest, ACompletedDropCountsForThePlayer) {
    crane->mSupportsOut = true;
    EGenericObject* load = Box(60, 300, 0, 0);
    crane->SetHookedLoad(load);
    auto* drop = static_cast<EActionDropWithCrane*>(truck->PushActionDropWithCrane(kPushAppend, 500, 200, 0));
    ASSERT_NE(drop, nullptr);
    IndividualScoreTable table;
    game->SetScoreTable(&table);
    const int before = game->GetPlayer(0).GetCounter(13);
    EXPECT_GT(Run(truck), 100) << "the boom swings and runs out step by step";
    EXPECT_EQ(game->GetPlayer(0).GetCounter(13), before + 1);
    EXPECT_NEAR(load->GetLogicalPosition().x, 500.0f, 12.0f);
    EXPECT_NEAR(load->GetLogicalPosition().y, 200.0f, 12.0f);
    EXPECT_EQ(crane->GetHookedLoad(), nullptr);
    EXPECT_TRUE(crane->IsInTransportPose()) << "folded up after the drop";
    game->SetScoreTable(nullptr);

    const std::vector<uint8_t> bytes = worldtest::StoredBytes([&](EArchive& out) {
        EActionDropWithCrane saved;
        saved.Init(truck, 1, 2, 3);
        EXPECT_TRUE(saved.SerializeTo(out));
    });
    EActionDropWithCrane back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(back.mDropPoint.z, 3.0f);
    const std::vector<uint8_t> bad = worldtest::StoredBytes([&](EArchive& out) {
        EActionDropWithCrane saved;
        saved.Init(truck, 1, 2, 3);
        saved.mStep = 6;
        EXPECT_TRUE(saved.SerializeTo(out));
    });
    EXPECT_FALSE(worldtest::ReadStored(bad, [&](EArchive& in) { return back.SerializeFrom(in); }));
}

// The handle's lift position: on the line from the target toward the crane first, nearest
// the target first; with every point of the line taken, the circle point nearest the
// crane; none when the target has no shapes or the crane is no crane.
TEST_F(CraneTest, TheLiftPositionLiesOnTheLineToTheCraneOrElseOnACircleNearestIt) {
    router = std::make_unique<actiontest::FakeRouter>();
    EGenericObject* target = Box(60, 2000, 0, 0);
    VehicleObject handle(truck);
    VisVector_cl at;
    ASSERT_TRUE(handle.GetCraneLiftPosition(GameObject(target), at));
    const float r = 0.25f * crane->GetMaxExtension() + 500.0f;
    EXPECT_NEAR(at.x, 2000.0f - r, 0.5f) << "the arm and a quarter of the telescope out";
    EXPECT_NEAR(at.y, 0.0f, 0.5f);

    // The same question again is answered without a search.
    const size_t searches = router->nearRadii.size();
    VisVector_cl again;
    ASSERT_TRUE(handle.GetCraneLiftPosition(GameObject(target), again));
    EXPECT_EQ(router->nearRadii.size(), searches);
    EXPECT_FLOAT_EQ(again.x, at.x);
    EVehicleKindBKF::ForgetLastCraneQuery();

    // A spot found further than 50 from the candidate does not count; every point on the
    // line (y 0) is taken.
    router->freeNear = [](Actor*, VisVector_cl& spot, float) {
        if (std::fabs(spot.y) < 1.0f) spot.y += 60.0f;
        return true;
    };
    ASSERT_TRUE(handle.GetCraneLiftPosition(GameObject(target), at));
    EXPECT_NEAR(std::hypot(at.x - 2000.0f, at.y), r, 0.5f) << "the first distance";
    EXPECT_LT(at.x, 2000.0f - r * 0.9f) << "the circle point nearest the crane (160 or 200 degrees)";
    EXPECT_GT(std::fabs(at.y), 1.0f);
    float x = 0, y = 0, z = 0;
    EXPECT_TRUE(handle.GetCraneLiftPositionXYZ(GameObject(target), x, y, z));
    EXPECT_FLOAT_EQ(x, at.x);

    EVehicleKindBKF::ForgetLastCraneQuery();
    router->freeNear = [](Actor*, VisVector_cl&, float) { return false; };
    EXPECT_FALSE(handle.GetCraneLiftPosition(GameObject(target), at)) << "nowhere to stand";
    router->freeNear = nullptr;
    auto* bare = new EGenericObject(kActorObject);
    bare->mID = 61;
    scene->get()->AddActor(bare, false);
    EXPECT_FALSE(handle.GetCraneLiftPosition(GameObject(bare), at)) << "no shapes to reach";
    EVehicle* engine = AddVehicle(VProto(9), 51);
    EXPECT_FALSE(VehicleObject(engine).GetCraneLiftPosition(GameObject(target), at));
}

// The drop test: only with a load, within the reach, and where the load would touch
// nothing but objects placed on the terrain.
TEST_F(CraneTest, ALoadIsDroppedOnlyWithinReachOntoTheGround) {
    router = std::make_unique<actiontest::FakeRouter>();
    VehicleObject handle(truck);
    const VisVector_cl point(600, 200, 0, 1);
    EXPECT_FALSE(handle.CanCraneDropAt(point)) << "nothing on the hook";
    EGenericObject* load = Box(60, 300, 0, 0);
    crane->SetHookedLoad(load);
    EXPECT_TRUE(handle.CanCraneDropAt(point));
    EXPECT_TRUE(handle.CanCraneDropAtXYZ(600, 200, 0));
    EXPECT_TRUE(handle.CanCraneDropAt(VisVector_cl(1600, 0, 0, 1))) << "within the arm and telescope";
    EXPECT_FALSE(handle.CanCraneDropAt(VisVector_cl(1700, 0, 0, 1))) << "beyond the reach";
    EXPECT_FALSE(handle.CanCraneDropAt(VisVector_cl(300, 0, 1000, 1))) << "steeper than the boom rises";

    EGenericObject* ground = Box(70, 600, 200, -100, u"plate", true);
    EGenericObject* wall = Box(72, 600, 200, -100);
    EGenericObject* crate = Box(71, 600, 200, 0);
    ECollisionVObject truckShape;
    truckShape.mOwner = truck;
    struct Row {
        ECollisionObject* shape;
        int groundMode;
        bool drops;
        const char* what;
    } rows[] = {
        {ERouteFinder::Get().GetObjectShape(ground), EGenericObject::kPlaceAxisAligned, true,
         "ground placed on the terrain"},
        {ERouteFinder::Get().GetObjectShape(ground), EGenericObject::kPlaceSampled, true, "sampled ground"},
        {ERouteFinder::Get().GetObjectShape(ground), EGenericObject::kPlaceNone, false, "an unplaced object"},
        {ERouteFinder::Get().GetObjectShape(wall), EGenericObject::kPlaceAxisAligned, false,
         "a solid thing placed on the terrain"},
        {ERouteFinder::Get().GetObjectShape(crate), EGenericObject::kPlacePhysics, false, "a crate"},
        {&truckShape, EGenericObject::kPlaceAxisAligned, false, "the crane itself"},
        {ERouteFinder::Get().GetObjectShape(load), EGenericObject::kPlaceNone, true, "the load itself"},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.shape, nullptr) << row.what;
        ground->mPlacementMode = wall->mPlacementMode = row.groundMode;
        crate->mPlacementMode = EGenericObject::kPlacePhysics;
        router->collisions = [&](Actor* o, const VisVector_cl&, const VisMatrix3x3_cl&, ECollisionSet& out) {
            if (o == load) out.insert(row.shape);
        };
        EXPECT_EQ(handle.CanCraneDropAt(point), row.drops) << row.what;
    }
}

// The crane's orders as a player meets them: a recoverable object is lifted from the
// crane's own standing place; the hooked load offers the drop, which takes only a point
// where the load fits; a set-up crane folds before it goes home, but not with a load,
// and shows the fold order without taking it (the basket test is the ladder's).
TEST_F(CraneTest, TheOrdersLiftFromTheStandingPlaceDropWhereTheLoadFitsAndFoldFirst) {
    router = std::make_unique<actiontest::FakeRouter>();
    ECommandLiftWithCrane lift;
    EGenericObject* target = Box(60, 2000, 0, 0);
    EXPECT_FALSE(lift.CheckTarget(truck, target, 0)) << "not recoverable";
    target->AddFlags(0x800);
    ASSERT_TRUE(lift.CheckTarget(truck, target, 0));
    EXPECT_EQ(lift.mReposition, 1);
    EXPECT_NEAR(lift.mPosition.x, 2000.0f - (0.25f * crane->GetMaxExtension() + 500.0f), 0.5f);

    ECommandDropWithCrane drop;
    EXPECT_FALSE(drop.CheckGroupVisibility(truck)) << "nothing on the hook";
    crane->SetHookedLoad(target);
    EXPECT_TRUE(drop.CheckGroupVisibility(truck));
    EXPECT_FALSE(lift.CheckTarget(truck, Box(61, 300, 0, 0), 0)) << "one load at a time";
    auto point = [&](float x, float y) {
        Player::Position p;
        p.x = x, p.y = y, p.z = 0.0f;
        game->GetPlayer(game->GetCurrentPlayerIndex()).SetCommandPosition(p, 0.0);
    };
    point(700, 300);
    EXPECT_TRUE(drop.CheckTarget(truck, nullptr, 0));
    point(1700, 0);
    EXPECT_FALSE(drop.CheckTarget(truck, nullptr, 0)) << "out of reach";

    // A loaded game finds the load on the hook again through the truck's attached object.
    crane->mHookedLoadId = -1;
    truck->OnSaveGameLoaded();
    EXPECT_EQ(crane->GetHookedLoad(), target);

    ECommandGoHome home;
    auto* base = new EHouse();
    base->mID = 600;
    scene->get()->AddActor(base, false);
    base->SetName(u"home_base");
    crane->mSupportsOut = true;
    EXPECT_FALSE(home.CheckTarget(truck, base, 0)) << "a load hangs on the hook";
    crane->SetHookedLoad(nullptr);
    EXPECT_TRUE(truck->mAttachedIds.empty());
    ASSERT_TRUE(home.CheckTarget(truck, base, 0));
    EXPECT_TRUE(home.mUndeploy) << "folds before it drives";
    ECommandDeinstall fold;
    EXPECT_TRUE(fold.CheckGroupVisibility(truck));
    EXPECT_FALSE(fold.CheckTarget(truck, truck, 0)) << "shown, but only a ladder takes it";
}

// Setting a load down: something standing where it would land stops it as blocked, still
// on the hook; coming down on its own truck it runs the telescope out 2 a step instead,
// blocked once the telescope is at its end; with nothing in the way it goes down 4 a step
// and is let go standing on the floor.
TEST_F(CraneTest, LoweringStopsAtWhatStandsInTheWayAndRunsOutOverTheTruck) {
    router = std::make_unique<actiontest::FakeRouter>();
    // Only the shape's owner and its kind count here: a stand-in outside the scene.
    EGenericObject person(kActorPerson);
    ECollisionVObject personShape, truckShape;
    personShape.mOwner = &person;
    truckShape.mOwner = truck;
    enum Where { kNowhere, kOnTheFloor, kJustBelow };
    struct Row {
        ECollisionObject* shape;
        Where where;
        bool fullyOut;
        bool done, blocked, extends;
        const char* what;
    } rows[] = {
        {&personShape, kOnTheFloor, false, true, true, false, "a person where it would stand"},
        {&truckShape, kJustBelow, false, false, false, true, "its own truck below it"},
        {&truckShape, kJustBelow, true, true, true, false, "its own truck, the telescope at its end"},
        {nullptr, kNowhere, false, false, false, false, "nothing in the way"},
    };
    int32_t id = 60;
    for (const Row& row : rows) {
        crane->Extend(row.fullyOut ? 5000.0f : -crane->mExtension);
        crane->MoveHook(-crane->mHookDrop - 40.0f);
        ECranePose pose;
        crane->ComputePose(pose);
        EGenericObject* load = Box(id++, 300, 0, pose.position[EVehicleKindBKF::kHookPart].z - 50.0f);
        crane->SetHookedLoad(load);
        const float high = load->GetLogicalPosition().z;
        router->collisions = [&](Actor* o, const VisVector_cl& at, const VisMatrix3x3_cl&,
                                 ECollisionSet& out) {
            const bool floor = at.z < high - 20.0f;
            if (o == load && row.shape && (row.where == kOnTheFloor) == floor) out.insert(row.shape);
        };
        const float hook = crane->mHookDrop, extension = crane->mExtension;
        EXPECT_EQ(crane->LowerLoad(), row.done) << row.what;
        EXPECT_EQ(crane->mBlocked, row.blocked) << row.what;
        EXPECT_EQ(crane->GetHookedLoad(), load) << row.what << ": still on the hook";
        EXPECT_FLOAT_EQ(crane->mExtension, extension + (row.extends ? 2.0f : 0.0f)) << row.what;
        EXPECT_FLOAT_EQ(crane->mHookDrop, hook - (row.shape ? 0.0f : 4.0f)) << row.what;
        if (row.shape) {
            crane->SetHookedLoad(nullptr);
            continue;
        }
        int steps = 1;
        while (!crane->LowerLoad() && ++steps < 1000) {}
        EXPECT_EQ(crane->GetHookedLoad(), nullptr) << "let go once down";
        const float floor = scene->get()->GetGrid().GetFloorHeight(VisVector_cl(300, 0, high + 200.0f, 1.0f));
        EXPECT_NEAR(Top(load) - 100.0f, floor + 1.0f, 4.0f) << "standing on the floor";
        EXPECT_NEAR(load->GetLogicalPosition().x, 300.0f, 0.5f);
        EXPECT_NE(sounds.back().find("Dropdown01.wav"), std::string::npos);
    }
}

// Carrying a load: it first rises until its bottom clears the ground around it by 75 (the
// boom does not swing before that), then swings and runs out until it hangs over the
// point. Whatever it would hit raises the point by 10 and marks the step blocked: a person
// or a falling object always, a solid thing only while the load is not above it, the
// crane's own truck never.
TEST_F(CraneTest, ACarriedLoadRisesClearBeforeItSwingsAndMeetsWhatIsInItsWay) {
    router = std::make_unique<actiontest::FakeRouter>();
    crane->MoveHook(-300.0f);
    ECranePose pose;
    crane->ComputePose(pose);
    EGenericObject* load = Box(60, 300, 0, pose.position[EVehicleKindBKF::kHookPart].z - 50.0f);
    crane->SetHookedLoad(load);
    const float floor = scene->get()->GetGrid().GetFloorHeight(VisVector_cl(300, 0, 1000, 1));
    const float needed = floor + 75.0f + 100.0f; // its top, once its bottom clears the ground by 75
    ASSERT_LT(Top(load), needed - 100.0f) << "starts low";
    VisVector_cl point(300, 600, floor, 1);
    int steps = 0;
    bool arrived = false;
    while (!arrived && ++steps < 2000) {
        const float top = Top(load);
        const float turn = crane->mTurn;
        arrived = crane->MoveLoadTo(point);
        if (top < needed - 54.0f) ASSERT_EQ(crane->mTurn, turn) << "swung at a top of " << top;
        EXPECT_FALSE(crane->mBlocked);
    }
    ASSERT_TRUE(arrived);
    EXPECT_GT(crane->mTurn, 30.0f);
    EXPECT_NEAR(load->GetLogicalPosition().x, 300.0f, 12.0f) << "over the point";
    EXPECT_NEAR(load->GetLogicalPosition().y, 600.0f, 12.0f);
    EXPECT_GE(Top(load), needed - 4.0f);
    EXPECT_EQ(point.z, floor) << "nothing met on the way";

    EGenericObject person(kActorPerson);
    EGenericObject* falling = Box(81, 900, 0, 0);
    falling->mPhysicsActive = true;
    EGenericObject* wall = Box(82, 900, 300, 0);
    ECollisionVObject personShape, truckShape, lowWall, highWall;
    personShape.mOwner = &person;
    truckShape.mOwner = truck;
    lowWall.mOwner = highWall.mOwner = wall;
    const float bottom = Top(load) - 100.0f;
    lowWall.mBoundsMax = VisVector_cl(0, 0, bottom - 10.0f, 1);
    highWall.mBoundsMax = VisVector_cl(0, 0, bottom + 10.0f, 1);
    struct Row {
        ECollisionObject* shape;
        bool counts;
        const char* what;
    } rows[] = {{&personShape, true, "a person"},
                {ERouteFinder::Get().GetObjectShape(falling), true, "a falling object"},
                {&highWall, true, "a wall it would hit"},
                {&lowWall, false, "a wall it passes over"},
                {&truckShape, false, "its own truck"}};
    for (const Row& row : rows) {
        ASSERT_NE(row.shape, nullptr) << row.what;
        router->collisions = [&](Actor* o, const VisVector_cl&, const VisMatrix3x3_cl&, ECollisionSet& out) {
            if (o == load) out.insert(row.shape);
        };
        VisVector_cl to(300, 600, floor, 1);
        crane->MoveLoadTo(to);
        EXPECT_EQ(crane->mBlocked, row.counts) << row.what;
        EXPECT_FLOAT_EQ(to.z, floor + (row.counts ? 10.0f : 0.0f)) << row.what;
    }
}

// Somebody standing where the load is carried to (a passer-by who stays there) raises the
// drop point step by step above what the hook can reach. Arrived over the point with that
// obstacle, the drop ends and the load stays on the hook for another order; it must not
// swing the arm up and down for ever, lowering the load as it arrives and aiming back up
// at the raised point as it runs in again.
TEST_F(CraneTest, ADropBlockedBySomebodyUnderTheLoadEndsWithTheLoadStillHooked) {
    router = std::make_unique<actiontest::FakeRouter>();
    crane->mSupportsOut = true;
    crane->MoveHook(-300.0f);
    ECranePose pose;
    crane->ComputePose(pose);
    EGenericObject* load = Box(60, 300, 0, pose.position[EVehicleKindBKF::kHookPart].z - 50.0f);
    crane->SetHookedLoad(load);
    EGenericObject person(kActorPerson);
    ECollisionVObject personShape;
    personShape.mOwner = &person;
    // The passer-by stands by the drop point: the load meets him once it is near it.
    router->collisions = [&](Actor* o, const VisVector_cl& at, const VisMatrix3x3_cl&, ECollisionSet& out) {
        if (o == load && std::hypot(at.x - 900.0f, at.y - 400.0f) < 150.0f) out.insert(&personShape);
    };
    const float floor = scene->get()->GetGrid().GetFloorHeight(VisVector_cl(900, 400, 1000, 1));
    auto* drop =
        static_cast<EActionDropWithCrane*>(truck->PushActionDropWithCrane(kPushAppend, 900, 400, floor));
    ASSERT_NE(drop, nullptr);
    EXPECT_GT(Run(truck, 20000), 0) << "still dropping: step " << drop->mStep << ", point at "
                                    << drop->mDropPoint.z - floor << " above the floor, elevation "
                                    << crane->mElevation;
    EXPECT_EQ(crane->GetHookedLoad(), load) << "nobody is crushed: the load stays on the hook";
}

TEST_F(CraneTest, TheLiftSavedFormRoundTripsAndHandsOutItsReleaseRequest) {
    EGenericObject* load = Box(60, 300, 0, 0);
    EActionLiftWithCrane lift;
    ASSERT_TRUE(lift.Init(truck, load));
    lift.mStep = EActionLiftWithCrane::kLifting;
    lift.mWaterLevel = -20.0f;
    lift.mLiftPoint = VisVector_cl(1, 2, 3, 1);
    EActionInfo info;
    lift.GetInfo(info);
    EXPECT_EQ(info.Data0.GetInt(), 60);
    *info.Data1.GetPointerAs<int32_t>() = 1;
    EXPECT_EQ(lift.mReleaseRequest, 1);
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(lift.SerializeTo(out)); });
    const std::vector<uint8_t> base =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(lift.EAction::SerializeTo(out)); });
    EXPECT_EQ(bytes.size() - base.size(), 4u + 4u + 4u + 1u + 1u + 4u + 12u + 4u);
    EActionLiftWithCrane back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(back.SerializeTo(out)); }), bytes);
    for (int32_t step : {-1, 7}) {
        lift.mStep = step;
        const std::vector<uint8_t> bad =
            worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(lift.SerializeTo(out)); });
        EActionLiftWithCrane refused;
        EXPECT_FALSE(worldtest::ReadStored(bad, [&](EArchive& in) { return refused.SerializeFrom(in); }))
            << step;
    }
    for (size_t cut = base.size(); cut < bytes.size(); ++cut) {
        EActionLiftWithCrane refused;
        EXPECT_FALSE(worldtest::ReadStored(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut),
                                           [&](EArchive& in) { return refused.SerializeFrom(in); }));
    }
}

class DropTest : public CraneTest {
protected:
    void SetUp() override {
        CraneTest::SetUp();
        router = std::make_unique<actiontest::FakeRouter>();
    }
};

TEST_F(DropTest, AWheelLoaderLaysDownItsTwoObjectsOneAfterTheOther) {
    EVehicle* loader = AddVehicle(VProto(100), 70);
    EGenericObject* a = Box(71, 0, 0, 0);
    EGenericObject* b = Box(72, 0, 0, 0);
    loader->AttachObject(a);
    loader->AttachObject(b);
    a->Hide();
    b->Hide();
    auto* drop = static_cast<EActionDrop*>(loader->PushActionDrop(kPushAppend));
    ASSERT_NE(drop, nullptr);
    EXPECT_FALSE(drop->mInterruptible);
    std::vector<float> layTimes, downTimes;
    int steps = 0;
    while (loader->HasActions() && ++steps < 2000) {
        const size_t heard = sounds.size();
        const_cast<GameClock&>(game->GetClock()).Tick(0.0f, 20, 1.0f);
        loader->GetActionList()->Update();
        for (size_t i = heard; i < sounds.size(); ++i) {
            if (sounds[i].find("caterpillar02.wav") != std::string::npos)
                layTimes.push_back(game->GetGameTime());
            if (sounds[i].find("Dropdown01.wav") != std::string::npos)
                downTimes.push_back(game->GetGameTime());
        }
    }
    ASSERT_EQ(layTimes.size(), 2u) << "laydown twice";
    ASSERT_EQ(downTimes.size(), 2u);
    for (int i = 0; i < 2; ++i) EXPECT_GT(downTimes[i] - layTimes[i], 1.2f) << i;
    EXPECT_FALSE(a->mHidden);
    EXPECT_FALSE(b->mHidden);
    EXPECT_TRUE(a->mObjectFlags & 2048);
    EXPECT_TRUE(loader->mAttachedIds.empty());
}

TEST_F(DropTest, APersonDropsHisHandObjectAsANewObject) {
    ASSERT_NE(
        GetPrototypeManager()->CreatePrototype(0, u"Objects", BLWString(u"mod:Prototypes/Objects/crate.q4p")),
        nullptr);
    EPerson* porter = Add(Proto(EPerson::kRoleSquad), 80);
    porter->SetPosition(100, 100, 0);
    porter->mTwoHandedModelName = BLWString(u"crate.vmf");
    const int before = int(scene->get()->mGameObjects.GetCount());
    ASSERT_NE(porter->PushActionDrop(kPushAppend), nullptr);
    EXPECT_EQ(Run(porter), 1);
    EXPECT_TRUE(porter->GetCarriedObjectName().IsEmpty());
    ASSERT_EQ(int(scene->get()->mGameObjects.GetCount()), before + 1);
    EObject* made = nullptr;
    for (auto* n = scene->get()->mGameObjects.First(); n; n = scene->get()->mGameObjects.Next(n))
        if (auto* o = dynamic_cast<EObject*>(n->GetValue());
            o && o->mPrototype &&
            o->mPrototype->GetFilePath() == BLWString(u"mod:Prototypes/Objects/crate.q4p"))
            made = o;
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(made->GetLogicalPosition().x, 150.0f, 1e-3f) << "50 in front";
    EXPECT_NEAR(made->GetLogicalPosition().y, 100.0f, 1e-3f);

    // Without a prototype of that name the hand is only emptied.
    porter->mTwoHandedModelName = BLWString(u"barrel.vmf");
    ASSERT_NE(porter->PushActionDrop(kPushAppend), nullptr);
    EXPECT_EQ(Run(porter), 1);
    EXPECT_TRUE(porter->GetCarriedObjectName().IsEmpty());
    EXPECT_EQ(int(scene->get()->mGameObjects.GetCount()), before + 1);
    EXPECT_EQ(AddVehicle(VProto(0), 90)->PushActionDrop(kPushAppend), nullptr) << "no such owner";
}

} // namespace
