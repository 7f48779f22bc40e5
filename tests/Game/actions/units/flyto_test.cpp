// Flights: initialisation rules, the take-off from the ground, formation slots, failed and
// no-flight searches, the speed ramps and obstacle rules, the landing (heading, turning,
// descent steps, touch-down, occupied spot), the follower, and the saved forms.

#include "Game/actions/units/EActionFlyTo.h"
#include "Game/common/Rotation.h"
#include "Game/common/memoryarchive.h"
#include "Game/facade/VehicleObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routersearch.h"
#include "Game/routefinder/routertarget.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "re_dodeziz/geometry.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

// A collision box with a chosen owner and stamp. The stamp decides whether a flight treats it as
// new: CheckObstacles ignores a box stamped 5 when the search tick is 10, but reacts to one
// stamped 20.
class FlyTestShape : public ECollisionBox {
public:
    FlyTestShape(Actor* owner, int32_t stamp) {
        mOwner = owner;
        mID = ECollisionObject::NextID();
        mStamp = stamp;
    }
};

// A mission with a switchable input lock, which affects whether a flight lands. It notes each
// reached follow target as text, helicopter id first, so \"130 131\" means that 130 has caught up
// with 131.
class FlyTestMission : public EMission {
public:
    bool IsInputLocked() override { return inputLocked; }
    void OnFollowTargetReached(EVehicle* helicopter, EGenericObject* followed) override {
        reached.push_back(std::to_string(helicopter->mID) + " " + std::to_string(followed->mID));
    }
    bool inputLocked = false;
    std::vector<std::string> reached;
};

// Fixture for the flights. The router, the collision shapes, the sounds and the mission are under
// the test's control, while the actions and vehicle kinds are the real ones.
class FlyTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // The maker is a static setting and could still be set by another test. These tests cast
        // to EVehicleKindHelicopter, so no substitute kind may get in.
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        router = std::make_unique<actiontest::FakeRouter>();
        router->collisions = [this](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, ECollisionSet& out) {
            // Reports every shape in the list whatever position is asked about. A shape thus
            // blocks all vehicles everywhere until the test clears the list.
            for (auto& s : shapes) out.insert(s.get());
        };
        // The observer captures this fixture and outlives it unless it is reset, which is why
        // TearDown sets it back to null.
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(BLString(r.file.GetText()).GetText());
        });
        SetRunningMission(&mission);
        // Looks down from 5000 to find the ground at the origin. Tests add their heights to this
        // value and so do not depend on how high the terrain lies.
        floor = scene->get()->GetGrid().GetFloorHeight(VisVector_cl(0, 0, 5000));
    }
    void TearDown() override {
        SetRunningMission(nullptr);
        ESoundPlayer::SetRequestObserver(nullptr);
        // The selection refers to the test's vehicles, so it is emptied before the base teardown.
        // It is checked for null first, since the scene may have none for the player.
        EScene::Selection* selection = scene->get()->GetPlayerSelection(0);
        while (selection && selection->GetCount() > 0) selection->Remove(selection->GetHead());
        shapes.clear();
        router.reset();
        VehicleTest::TearDown();
    }
    // A vehicle of the type at (x, y, z) with the height offset it hovers at.
    EVehicle* Aircraft(int32_t id, int32_t type, float x, float y, float z) {
        EVehicle* v = AddVehicle(VProto(type), id);
        v->SetSpeed(20.0f);
        v->mPosition = VisVector_cl(x, y, z, 1);
        v->mHeightOffset = z;
        v->UpdateBounds();
        return v;
    }
    EVehicle* Heli(int32_t id, float x, float y, float z) { return Aircraft(id, 16, x, y, z); }
    // The game hands out its clock as const, so the cast is needed to move time on by hand.
    void Tick() { const_cast<GameClock&>(game->GetClock()).Tick(0.0f, 20, 1.0f); }
    // Moves the clock and then updates the object's list, as one game step would. Tests that call
    // Update on the action directly skip both the clock and the list's handling of finished
    // actions.
    int32_t Step(EGenericObject* o) {
        Tick();
        return o->GetActionList()->Update();
    }
    int Run(EGenericObject* o, int limit = 3000) {
        for (int i = 1; i <= limit; ++i) {
            Step(o);
            if (!o->HasActions()) return i;
        }
        return -1;
    }
    // Queues a flight; the heading is given in degrees and stored in radians. A refused flight
    // comes back as null, which the cast leaves as null.
    EActionFlyTo* FlyTo(EGenericObject* o, float x, float y, float z, bool land, float heading = 0.0f) {
        return static_cast<EActionFlyTo*>(o->PushActionFlyTo(kPushAppend, x, y, z, land, heading));
    }
    // A straight flight path at the height from (x0, y0) to (x1, y1).
    static ERouterPath Straight(float x0, float y0, float x1, float y1, float height) {
        ERouterPath path(ERouterPath::kStraight);
        const float heading = std::atan2(y1 - y0, x1 - x0);
        path.AddNode(VisVector_cl(x0, y0, height), heading, 0);
        path.AddNode(VisVector_cl(x1, y1, height), heading, 1);
        return path;
    }
    // Wants the full file name, not a part of it, so Rotor02 and Thwrotor02 cannot be mistaken for
    // each other.
    bool Heard(const std::string& file) const {
        for (const auto& s : sounds)
            if (s == file) return true;
        return false;
    }

    std::unique_ptr<actiontest::FakeRouter> router;
    std::vector<std::unique_ptr<FlyTestShape>> shapes;
    std::vector<std::string> sounds;
    FlyTestMission mission;
    float floor = 0.0f;
};

// The bytes of a form as a save game stores them (or of its base part only).
std::vector<uint8_t> FlyBytes(EAction& a, bool baseOnly = false) {
    return worldtest::StoredBytes([&](EArchive& out) {
        if (baseOnly)
            a.EAction::SerializeTo(out);
        else
            a.SerializeTo(out);
    });
}

// The action read back from stored bytes.
bool FlyRead(EAction& a, const std::vector<uint8_t>& bytes) {
    return worldtest::ReadStored(bytes, [&](EArchive& in) { return a.SerializeFrom(in); });
}

TEST_F(FlyTest, InitRefusesNonVehiclesAndSetsTheLandingRules) {
    EXPECT_FLOAT_EQ(flyto::GetObstacleMargin(), 5.0f);
    EXPECT_FLOAT_EQ(flyto::GetFormationRowSpacing(), 500.0f);
    EXPECT_FLOAT_EQ(flyto::GetFormationColumnSpacing(), 400.0f);

    EPerson* walker = Add(Proto(0), 5);
    EXPECT_EQ(walker->PushActionFlyTo(kPushAppend, 100, 0, 0, true, 0.0f), nullptr);
    // Checks the list as well as the null result: a refused action left in it would run on a
    // person who cannot fly.
    EXPECT_FALSE(walker->HasActions()) << "the refused action is taken out again";

    struct Row {
        int32_t type;
        bool land;
        bool locked;
        bool expected;
    } rows[] = {{16, true, false, true},   {16, false, false, false}, {102, true, false, false},
                {301, true, false, false}, {22, false, true, true},   {102, false, true, true}};
    int32_t id = 10;
    for (const Row& row : rows) {
        mission.inputLocked = row.locked;
        EVehicle* v = Heli(id++, 0, 0, 1000);
        // The vehicle is created as type 16 and changed before the flight is pushed, because Init
        // reads the type when it decides about landing.
        v->SetVehicleType(row.type);
        EActionFlyTo* a = FlyTo(v, 500, 0, 0, row.land, 90.0f);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->mLand, row.expected) << row.type << " land " << row.land << " locked " << row.locked;
        EXPECT_FLOAT_EQ(a->mLandingHeading, 90.0f * 6.2831855f / 360.0f);
        EXPECT_FLOAT_EQ(a->mBaseSpeed, 20.0f);
        EXPECT_EQ(a->mState, EActionFlyTo::kStart);
    }
    mission.inputLocked = false;
}

// Shows two flights that are accepted when pushed and give up when run: one by a vehicle of type
// 7, the other along a path that has since left the scene.
TEST_F(FlyTest, AVehicleThatCannotFlyClearsItsListAndAGoneMapPathToo) {
    EVehicle* car = Aircraft(20, 7, 0, 0, 0);
    ASSERT_NE(FlyTo(car, 500, 0, 0, false), nullptr);
    EXPECT_EQ(Step(car), kActionClearList);

    EVehicle* v = Heli(21, 0, 0, 800);
    auto* path = new EPath();
    path->mID = 300;
    scene->get()->AddActor(path, false);
    EXPECT_EQ(v->PushActionFlyAlongPath(kPushAppend, nullptr, false), nullptr) << "no path, no flight";
    auto* along = static_cast<EActionFlyTo*>(v->PushActionFlyAlongPath(kPushAppend, path, true));
    ASSERT_NE(along, nullptr);
    EXPECT_EQ(along->mMapPathId, 300);
    EXPECT_TRUE(along->mReverse);
    EXPECT_TRUE(along->mPathPending);
    // A flight along a map path takes the path's travel speed as its base speed, not the 20 of the
    // vehicle.
    EXPECT_FLOAT_EQ(along->mBaseSpeed, path->mTravelSpeed);
    // The action holds the path's id, so removing the path is noticed at the next update, which
    // then clears the whole list.
    scene->get()->RemoveActor(path);
    EXPECT_EQ(along->Update(), kActionClearList);
}

// The state is part of the saved form, so an unexpected number could arrive with a save game. The
// update must go on even with values outside the known states, negative ones included.
TEST_F(FlyTest, AnUnknownStateValueGoesOnWithoutHarm) {
    EVehicle* v = Heli(22, 0, 0, 800);
    EActionFlyTo* a = FlyTo(v, 500, 0, 0, false);
    for (int32_t state : {10, 11, 12, -3, 99}) {
        a->mState = state;
        EXPECT_EQ(a->Update(), kActionContinue) << state;
    }
}

TEST_F(FlyTest, AHelicopterOnTheGroundStartsItsRotorRaisesDustAndTakesOffBeforeFlying) {
    struct Row {
        int32_t type;
        const char* sound;
    } rows[] = {{16, "mod:Audio/FX/Vehicles/Rotor02.wav"}, {102, "mod:Audio/FX/Vehicles/Thwrotor02.wav"}};
    int32_t id = 30;
    for (const Row& row : rows) {
        // Forgets the sounds of the row before, so a match below must come from this helicopter.
        sounds.clear();
        EVehicle* v = Aircraft(id++, row.type, 0, 0, floor);
        ASSERT_TRUE(v->IsOnGround());
        auto* kind = dynamic_cast<EVehicleKindHelicopter*>(v->GetKind());
        ASSERT_NE(kind, nullptr);
        EActionFlyTo* a = FlyTo(v, 3000, 0, floor, false);
        Step(v);
        EXPECT_EQ(a->mState, EActionFlyTo::kSearching);
        EXPECT_TRUE(v->IsMoving());
        // The id has already been raised for the next row, so id - 30 is the number of rows begun:
        // 1, then 2. Each helicopter must have asked for exactly one path.
        ASSERT_EQ(router->requests.size(), size_t(id - 30));
        EXPECT_EQ(router->requests.back().type, ERouterSearch::kHeli);
        EXPECT_EQ(router->requests.back().flags, 0);
        // The search was requested in the first step and its answer is taken in this one. Being on
        // the ground, the helicopter goes to take-off instead of straight to flying.
        Step(v);
        EXPECT_EQ(a->mState, EActionFlyTo::kTakeOff);
        EXPECT_TRUE(Heard(row.sound)) << row.type;
        EXPECT_EQ(kind->mRotorSoundName, BLString(row.sound));
        EXPECT_FALSE(kind->mRotorSoundLoops);
        EXPECT_EQ(kind->GetDustRequests(), 1);
        EXPECT_FLOAT_EQ(kind->GetLastDustOffset().z, 0.0f);
        // Kept to show that the step which ends the take-off does not yet move the helicopter
        // along its path.
        const VisVector_cl before = v->mPosition;
        Step(v);
        EXPECT_EQ(a->mState, EActionFlyTo::kFlying) << "the start animation has finished";
        EXPECT_FLOAT_EQ(v->mPosition.x, before.x) << "nothing flown while taking off";
    }
}

// Checks which place each selected helicopter gets. A row holds three: the middle, 400 to one
// side, 400 to the other. The fourth helicopter opens a new row 500 behind, at x = 2000 - 500 =
// 1500.
TEST_F(FlyTest, SelectedHelicoptersFlyToTheSlotsOfAFormation) {
    struct Slot {
        float x, y;
    };
    struct Row {
        int count;
        bool land;
        std::vector<Slot> slots;
    };
    // Centre (0, 0), target (2000, 0): across the direction is +y.
    const std::vector<Row> rows = {
        {3, false, {{2000, 0}, {2000, 400}, {2000, -400}}},
        {5, false, {{2000, 0}, {2000, 400}, {2000, -400}, {1500, 0}, {1500, 400}}},
    };
    int32_t id = 100;
    for (const Row& row : rows) {
        EScene::Selection* selection = scene->get()->GetPlayerSelection(0);
        std::vector<EVehicle*> helis;
        for (int k = 0; k < row.count; ++k) {
            // Spreads the helicopters evenly about y = 0. With five, k / y runs from 0 / -200 to 4
            // / 200, so their centre is the origin and the direction to the target is exactly +x.
            helis.push_back(Heli(id++, 0, float(k - row.count / 2) * 100.0f, 1000));
            selection->Append(helis.back());
        }
        // The centre is exactly the origin for odd counts.
        for (int k = 0; k < row.count; ++k) {
            EActionFlyTo* a = FlyTo(helis[size_t(k)], 2000, 0, 0, row.land);
            ASSERT_NE(a, nullptr);
            EXPECT_TRUE(a->mInFormation);
            // Init marks the flight as part of a formation, but the slot is worked out in the
            // first step, so the target can be compared only after it.
            Step(helis[size_t(k)]);
            EXPECT_NEAR(a->mTargetPosition.x, row.slots[size_t(k)].x, 1e-2f) << row.count << " #" << k;
            EXPECT_NEAR(a->mTargetPosition.y, row.slots[size_t(k)].y, 1e-2f) << row.count << " #" << k;
            helis[size_t(k)]->ClearActions();
        }
        while (selection->GetCount() > 0) selection->Remove(selection->GetHead());
    }
}

// Goes through three variations of the same three-helicopter formation: slots where landing is
// refused, slots with a choice of landing headings, and slots that lie in a different area from
// the target.
TEST_F(FlyTest, LandingFormationsUseTheRadiusAndAnotherAreaKeepsTheTarget) {
    EScene::Selection* selection = scene->get()->GetPlayerSelection(0);
    std::vector<EVehicle*> helis;
    for (int k = 0; k < 3; ++k) {
        helis.push_back(Heli(200 + k, 0, float(k - 1) * 100.0f, 1000));
        selection->Append(helis.back());
    }
    // When landing, the gap follows from the size of the helicopter, twice its radius plus 8, in
    // place of the 400 used in flight.
    const float spacing = 2.0f * helis[0]->GetRadius() + 8.0f;
    const float expected[3] = {0.0f, spacing, -spacing};
    // The helilanding class refuses the slots: the landing heading stays.
    router->classSpeedFactor = [](int32_t, const VisVector_cl&) { return 0.0f; };
    for (int k = 0; k < 3; ++k) {
        EActionFlyTo* a = FlyTo(helis[size_t(k)], 2000, 0, 0, true, 30.0f);
        Step(helis[size_t(k)]);
        EXPECT_NEAR(a->mTargetPosition.x, 2000.0f, 1e-2f) << k;
        EXPECT_NEAR(a->mTargetPosition.y, expected[k], 1e-2f) << k;
        EXPECT_FLOAT_EQ(a->mLandingHeading, 30.0f * 6.2831855f / 360.0f);
        helis[size_t(k)]->ClearActions();
    }
    // On a helilanding slot the first free one of 0, 45, 90, 135 degrees is the heading.
    router->classSpeedFactor = nullptr;
    router->classCollision = [](Actor*, const VisVector_cl&, const VisMatrix3x3_cl& r, int32_t terrainClass) {
        EXPECT_EQ(terrainClass, EActionFlyTo::kHeliLandingClass);
        // True means a collision, so every heading but 90 degrees is blocked. The flight tries 0
        // and 45 in vain and takes 90, which replaces the 30 degrees it was given.
        return std::fabs(HeadingFromMatrix(r) - 90.0f * 3.1415927f / 180.0f) > 1e-3f;
    };
    EActionFlyTo* second = FlyTo(helis[1], 2000, 0, 0, true, 30.0f);
    Step(helis[1]);
    EXPECT_NEAR(second->mLandingHeading, 3.1415927f / 2.0f, 1e-5f);
    helis[1]->ClearActions();
    router->classCollision = nullptr;

    // A slot in another area than the target is not used.
    router->area = [](const VisVector_cl& p) { return std::fabs(p.y) > 1.0f ? 2 : 1; };
    EActionFlyTo* third = FlyTo(helis[2], 2000, 0, 0, false);
    Step(helis[2]);
    EXPECT_NEAR(third->mTargetPosition.y, 0.0f, 1e-3f);
    // The formation counts as dealt with even though the slot was turned down, and the target
    // remains where it was ordered.
    EXPECT_TRUE(third->mFormationApplied);
}

// Scripts two failed searches in a row. The first makes the helicopter climb 300 and search again
// from there; the second empties its list.
TEST_F(FlyTest, AFailedSearchClimbs300AndASecondFailureEndsTheFlight) {
    EVehicle* v = Heli(40, 0, 0, 1000);
    router->Script(v, {ERouterSearch::kFailed});
    router->Script(v, {ERouterSearch::kFailed});
    EActionFlyTo* a = FlyTo(v, 3000, 0, 0, false);
    Step(v);
    Step(v);
    EXPECT_EQ(a->mState, EActionFlyTo::kClimbing);
    EXPECT_TRUE(a->mClimbing);
    EXPECT_FLOAT_EQ(a->mClimbHeight, 1300.0f);
    int climbs = 0;
    // From 1000 at 30 per step, ten steps give exactly 1300, which is not yet above the mark. The
    // eleventh reaches 1330 and starts the second search.
    while (a->mState == EActionFlyTo::kClimbing && climbs < 100) {
        Step(v);
        ++climbs;
    }
    EXPECT_EQ(climbs, 11) << "30 per step until above 1300";
    EXPECT_FLOAT_EQ(v->mPosition.z, 1330.0f);
    ASSERT_EQ(router->requests.size(), size_t(2));
    EXPECT_EQ(router->requests[1].flags, 128) << "a climbing search";
    Step(v);
    EXPECT_FALSE(v->HasActions()) << "the second failure gives up";
}

// Covers two reasons for giving up the helicopter search for a local one: the router reports a
// no-flight zone, or it reports success with a path that stops too far from the target.
TEST_F(FlyTest, NoFlightZonesAndFarPathEndsSwitchToAGroundSearch) {
    EVehicle* v = Heli(41, 0, 0, 1000);
    router->Script(v, {ERouterSearch::kNoFlightZone});
    EActionFlyTo* a = FlyTo(v, 3000, 0, 0, false);
    Step(v);
    Step(v);
    // The new search is sent in the same step that receives the refusal, so two steps already make
    // two requests.
    ASSERT_EQ(router->requests.size(), size_t(2));
    EXPECT_EQ(router->requests[1].type, ERouterSearch::kLocal);
    EXPECT_TRUE(a->mGroundSearch);

    // A helicopter path that ends 2000 short of the target is taken as a failure.
    EVehicle* w = Heli(42, 0, 0, 1000);
    const ERouterPath shortPath = Straight(0, 0, 1000, 0, 1000);
    router->Script(w, {ERouterSearch::kSuccess}, &shortPath);
    EActionFlyTo* b = FlyTo(w, 3000, 0, 0, false);
    Step(w);
    Step(w);
    // The router counts requests of both helicopters: two from the first and two from the second,
    // whose ground search is therefore at index 3.
    ASSERT_EQ(router->requests.size(), size_t(4));
    EXPECT_EQ(router->requests[3].type, ERouterSearch::kLocal);
    EXPECT_TRUE(b->mGroundSearch);
    EXPECT_EQ(b->mState, EActionFlyTo::kSearching);
}

// Sets the three distances by hand and reads both speeds. The flying speed includes the slowing
// near the target, the full speed does not: at 100 from the target they are 20 x 0.55 = 11 and 20.
TEST_F(FlyTest, TheSpeedRampsFollowHeightDistanceAndApproach) {
    EVehicle* v = Heli(50, 0, 0, 1000);
    EActionFlyTo* a = FlyTo(v, 3000, 0, 0, false);
    struct Row {
        int32_t type;
        float height, flown, approach;
        float v, full;
    } rows[] = {
        {16, 0.0f, 1000.0f, 1000.0f, 2.0f, 2.0f},    // 0.1 at the ground
        {16, 500.0f, 1000.0f, 1000.0f, 6.5f, 6.5f},  // 0.9 x 0.25 + 0.1
        {16, 990.0f, 0.0f, 1000.0f, 4.0f, 4.0f},     // full height: 0.2 at the start
        {16, 990.0f, 200.0f, 1000.0f, 12.0f, 12.0f}, // halfway up the start ramp
        {16, 990.0f, 400.0f, 1000.0f, 20.0f, 20.0f}, // full speed
        {16, 990.0f, 1000.0f, 100.0f, 11.0f, 20.0f}, // approach: 0.9 x 0.5 + 0.1
        {203, 0.0f, 0.0f, 0.0f, 20.0f, 20.0f},       // level flyers keep their speed
    };
    for (const Row& row : rows) {
        v->SetVehicleType(row.type);
        a->mHeightAboveTop = row.height;
        a->mDistanceFlown = row.flown;
        a->mApproachDistance = row.approach;
        EXPECT_NEAR(a->GetFlyingSpeed(), row.v, 1e-4f) << row.type << " " << row.height << " " << row.flown;
        EXPECT_NEAR(a->GetFullSpeed(), row.full, 1e-4f) << row.type << " " << row.height << " " << row.flown;
    }
    v->SetVehicleType(16);
    // Session type 3 must switch the ramps off. The height is set to 0, where a single-player
    // flight would crawl at 2, so the full 20 cannot come about by chance.
    game->SetSessionType(3);
    a->mHeightAboveTop = 0.0f;
    EXPECT_FLOAT_EQ(a->GetFlyingSpeed(), 20.0f) << "no ramps in a multiplayer game";
    game->SetSessionType(0);
}

// Puts one obstacle at a time in the way and asks twice: for the look-ahead and for the next
// position. The answer depends on the owner, its movement, its heading and whether the box is
// newer than the search.
TEST_F(FlyTest, ObstaclesAreJudgedByWhatTheyAre) {
    EVehicle* v = Heli(60, 0, 0, 1000);
    EActionFlyTo* a = FlyTo(v, 3000, 0, 0, false);
    // The dividing line for the stamps below: a box stamped 20 is new since the search, one
    // stamped 5 was already known to it and is ignored.
    a->mSearchTick = 10;
    EVehicle* other = Heli(61, 500, 0, 1000);
    other->mCurrentSpeed = 8.0f;
    auto* zone = new EVirtualObject();
    zone->mID = 62;
    scene->get()->AddActor(zone, false);
    EVehicle* searcher = Heli(63, 500, 0, 1000);
    searcher->SetPathFindingActive(true);
    EPerson* person = Add(Proto(0), 64);
    // One on a map path: it goes at the path's speed, not at its speed value.
    EVehicle* onPath = Heli(65, 500, 0, 1000);
    onPath->mCurrentSpeed = 8.0f;
    // A local path lent to the vehicle by pointer. It has to be taken off again before the test
    // returns, since the vehicle lives on into the teardown.
    EPath route;
    onPath->mPath = &route;
    onPath->mPathSpeed = 6.0f;
    const VisMatrix3x3_cl east = VisMatrix3x3_cl::Identity();
    VisMatrix3x3_cl west;
    // A half turn, so this vehicle faces against the tested flight, which heads along the identity
    // rotation.
    SetRotationMatrixZ(west, 3.1415927f);
    struct Row {
        const char* what;
        Actor* owner;
        bool moving;
        const VisMatrix3x3_cl* heading;
        int32_t stamp;
        int32_t ahead, next;
        // The first value is expected for the look-ahead, the second for the next position. A
        // mover going the same way does not block the look-ahead but slows the flight to 0.98 of
        // its speed, 0.98 x 8 = 7.84, so the gap does not close.
        float speed;
    } rows[] = {
        {"same way", other, true, &east, 20, 0, EActionFlyTo::kBlockedByMover, 0.98f * 8.0f},
        {"same way on a path", onPath, true, &east, 20, 0, EActionFlyTo::kBlockedByMover, 0.98f * 6.0f},
        {"other way", other, true, &west, 20, EActionFlyTo::kBlockedByMover, EActionFlyTo::kBlockedByMover,
         20},
        {"standing", other, false, &east, 20, EActionFlyTo::kBlockedByObstacle,
         EActionFlyTo::kBlockedByObstacle, 20},
        {"standing searcher", searcher, false, &east, 20, EActionFlyTo::kBlockedBySearcher,
         EActionFlyTo::kBlockedBySearcher, 20},
        {"virtual object", zone, false, &east, 20, 0, 0, 20},
        {"person", person, false, &east, 20, EActionFlyTo::kBlockedByObstacle,
         EActionFlyTo::kBlockedByObstacle, 20},
        {"known to the search", other, false, &east, 5, 0, 0, 20},
    };
    for (const Row& row : rows) {
        shapes.clear();
        shapes.push_back(std::make_unique<FlyTestShape>(row.owner, row.stamp));
        // Only vehicles have movement and heading to set; the person and the virtual object are
        // judged as they are.
        if (auto* vehicle = dynamic_cast<EVehicle*>(row.owner)) {
            vehicle->SetMoving(row.moving);
            vehicle->mRotation = *row.heading;
        }
        // Set afresh before each call, because a check may lower the speed and would otherwise
        // influence the next one.
        a->mCurrentSpeed = 20.0f;
        EXPECT_EQ(a->CheckObstacles(v->mPosition, east, true), row.ahead) << row.what;
        EXPECT_FLOAT_EQ(a->mCurrentSpeed, row.speed) << row.what;
        a->mCurrentSpeed = 20.0f;
        EXPECT_EQ(a->CheckObstacles(v->mPosition, east, false), row.next) << row.what;
    }
    shapes.clear();
    // Takes the local path off the vehicle while both still exist.
    onPath->mPath = nullptr;
    a->mCurrentSpeed = 5.0f;
    EXPECT_EQ(a->CheckObstacles(v->mPosition, east, true), 0);
    EXPECT_FLOAT_EQ(a->mCurrentSpeed, 20.0f) << "a free look-ahead restores the base speed";
}

// One complete flight: search, start ramp, cruise, descent and touch-down. The router first
// answers that it is still computing, so the helicopter has to wait one step longer before it
// flies.
TEST_F(FlyTest, AHelicopterFliesItsPathPitchedForwardAndLandsAtTheTarget) {
    EVehicle* v = Heli(70, 0, 0, floor + 1000);
    auto* kind = dynamic_cast<EVehicleKindHelicopter*>(v->GetKind());
    ASSERT_NE(kind, nullptr);
    const ERouterPath path = Straight(0, 0, 3000, 0, 1000);
    router->Script(v, {ERouterSearch::kComputing, ERouterSearch::kSuccess}, &path);
    EActionFlyTo* a = FlyTo(v, 3000, 0, floor, true, 0.0f);
    Step(v);
    Step(v);
    EXPECT_EQ(a->mState, EActionFlyTo::kSearching) << "still computing";
    Step(v);
    EXPECT_EQ(a->mState, EActionFlyTo::kFlying);
    std::vector<float> steps;
    float last = v->mPosition.x;
    for (int i = 0; i < 10; ++i) {
        Step(v);
        steps.push_back(v->mPosition.x - last);
        last = v->mPosition.x;
    }
    // The start ramp: 0.2 of 20 m/s at 0.05 s x 50 = 10 units first, then rising.
    EXPECT_NEAR(steps[0], 10.0f, 1e-3f);
    // Compares only the first and the tenth step, which is enough to show that the ramp rises with
    // the distance flown.
    EXPECT_GT(steps[9], steps[0]);
    const VisVector_cl euler = VisMath_cl::MatrixToEuler(v->mRotation);
    EXPECT_GT(std::fabs(euler.y), 0.1f) << "pitched while flying";
    EXPECT_NEAR(v->mPosition.z, floor + 1000.0f, 1e-2f);
    EXPECT_FLOAT_EQ(v->GetPathProgress(), a->mDistanceFlown);

    std::vector<float> drops;
    // Becomes true after the first step seen in the descent. That step is not recorded, since its
    // height change may belong to the state before.
    bool descending = false;
    float z = v->mPosition.z;
    for (int i = 0; i < 2000 && v->HasActions(); ++i) {
        Step(v);
        // Once the list is empty the action is gone, so its state must not be read any more.
        if (!v->HasActions()) break;
        if (a->mState == EActionFlyTo::kDescending || a->mState == EActionFlyTo::kTouchDown) {
            if (descending) drops.push_back(z - v->mPosition.z);
            descending = true;
        }
        z = v->mPosition.z;
    }
    EXPECT_FALSE(v->HasActions());
    EXPECT_NEAR(v->mPosition.x, 3000.0f, 1e-1f);
    EXPECT_NEAR(v->mPosition.z, floor, 1e-3f);
    EXPECT_FALSE(v->IsMoving());
    EXPECT_FLOAT_EQ(v->mCurrentSpeed, 0.0f);
    // At 30 per step alone the first 500 take about 17 steps. More than 20 in total is certain
    // only because the descent continues below that with smaller steps.
    ASSERT_GT(drops.size(), size_t(20));
    EXPECT_FLOAT_EQ(drops[0], 30.0f) << "30 per step from 1000";
    EXPECT_TRUE(Heard("mod:Audio/FX/Vehicles/Rotor03.wav"));
    EXPECT_EQ(kind->GetDustRequests(), 1) << "dust once, when passing 200";
}

// Tries one descent step from several heights. Below 500 the step is 0.06 of the height: 400 gives
// 24 and 100 gives 6. At 50 that would be 3, so the minimum of 5 applies; at 3 the ground limits
// it to 3. Session type 3 keeps the full 30.
TEST_F(FlyTest, TheDescentStepShrinksBelow500ButNeverBelow5) {
    struct Row {
        float height;
        int session;
        float step;
    } rows[] = {{1000, 0, 30}, {500, 0, 30}, {400, 0, 24}, {100, 0, 6}, {50, 0, 5}, {400, 3, 30}, {3, 0, 3}};
    int32_t id = 80;
    for (const Row& row : rows) {
        game->SetSessionType(row.session);
        EVehicle* v = Heli(id++, 0, 0, floor + row.height);
        EActionFlyTo* a = FlyTo(v, 0, 0, floor, true);
        // Enters the descent directly; the search and the flight before it have no part in the
        // step size.
        a->mState = EActionFlyTo::kDescending;
        EXPECT_EQ(a->Update(), kActionContinue);
        EXPECT_NEAR(floor + row.height - v->mPosition.z, row.step, 1e-3f) << row.height << " " << row.session;
        v->ClearActions();
    }
    game->SetSessionType(0);
}

// Counts the turning steps before the descent. From 0.2 to 3.0 is 2.8, ten steps of at most 0.3;
// the opposite heading, 3.0 - pi = -0.14, is just 0.34 away and takes two.
TEST_F(FlyTest, TheLandingHeadingTurnsAt03PerStepAndPrefersTheNearerOppositeHeading) {
    // The spot is free only at the wanted heading (or its opposite, when allowed).
    struct Row {
        float current, wanted;
        bool oppositeFree;
        float reached;
        int turns;
    } rows[] = {
        {0.0f, 0.0f, false, 0.0f, 0},             // fits: straight down
        {0.0f, 1.2f, false, 1.2f, 4},             // 0.3 per step
        {0.2f, 3.0f, true, 3.0f - 3.1415927f, 2}, // the opposite lies nearer and is free
        {0.2f, 3.0f, false, 3.0f, 10},
    };
    int32_t id = 90;
    for (const Row& row : rows) {
        EVehicle* v = Heli(id++, 0, 0, floor + 300);
        SetRotationMatrixZ(v->mRotation, row.current);
        EActionFlyTo* a = FlyTo(v, 0, 0, floor, true);
        a->mLandingHeading = row.wanted;
        const float wanted = row.wanted;
        const bool oppositeFree = row.oppositeFree;
        // The row's values are captured by copy, because the hook stays in the router after the
        // loop round that made it.
        router->classCollision = [wanted, oppositeFree](Actor*, const VisVector_cl&, const VisMatrix3x3_cl& r,
                                                        int32_t) {
            const float h = HeadingFromMatrix(r);
            // Adds or takes away half a turn, whichever keeps the opposite heading between 0 and
            // two pi.
            const float opposite = wanted > 3.1415927f ? wanted - 3.1415927f : wanted + 3.1415927f;
            if (AbsAngleDifference(h, wanted) < 1e-3f) return false;
            return !(oppositeFree && AbsAngleDifference(h, opposite) < 1e-3f);
        };
        a->mState = EActionFlyTo::kLandingHeading;
        // This update only chooses the heading and is not counted. If the helicopter already fits,
        // as in the first row, it goes straight to the descent with no turns.
        a->Update();
        int turns = 0;
        while (a->mState == EActionFlyTo::kTurning && turns < 50) {
            a->Update();
            ++turns;
        }
        EXPECT_EQ(a->mState, EActionFlyTo::kDescending) << row.wanted;
        EXPECT_EQ(turns, row.turns) << row.current << " -> " << row.wanted;
        // Compares as angles, not as numbers, since -0.14 and 6.14 are the same direction.
        EXPECT_NEAR(AbsAngleDifference(HeadingFromMatrix(v->mRotation), row.reached), 0.0f, 1e-4f)
            << row.wanted;
        v->ClearActions();
    }
    router->classCollision = nullptr;
}

// A spot that is blocked at every heading makes the helicopter give up the landing and climb away.
// The second half blocks the climb too and expects the flight to end without any movement.
TEST_F(FlyTest, AnOccupiedLandingSpotSendsTheHelicopterUpTo1000AboveTheTop) {
    EVehicle* v = Heli(95, 0, 0, floor + 100);
    EActionFlyTo* a = FlyTo(v, 0, 0, floor, true);
    // Marked as moving beforehand, so that the check after the climb shows the end of the flight
    // has cleared it.
    v->SetMoving(true);
    router->classCollision = [](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t) {
        return true;
    };
    a->mState = EActionFlyTo::kDescending;
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(a->mState, EActionFlyTo::kLandingAborted);
    // The climb is measured from the top height at this place, not from the floor or from where
    // the landing was broken off.
    const float top = scene->get()->GetGrid().GetTopHeight(v->mPosition);
    int steps = 0;
    int32_t result = kActionContinue;
    while (result == kActionContinue && steps < 100) {
        result = a->Update();
        ++steps;
    }
    EXPECT_EQ(result, kActionFinished);
    EXPECT_NEAR(v->mPosition.z, top + 1000.0f, 1e-3f);
    EXPECT_FALSE(v->IsMoving());

    // A blocked climb ends at once.
    EVehicle* w = Heli(96, 0, 0, floor + 100);
    EActionFlyTo* b = FlyTo(w, 0, 0, floor, true);
    // This hook answers the general collision test; the one above answers the landing-spot test.
    // The aborted climb asks this one, so it alone stops the second helicopter.
    router->collision = [](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t) { return true; };
    b->mState = EActionFlyTo::kLandingAborted;
    EXPECT_EQ(b->Update(), kActionFinished);
    EXPECT_FLOAT_EQ(w->mPosition.z, floor + 100);
    router->collision = nullptr;
    router->classCollision = nullptr;
}

// A standing obstacle has two outcomes. Far from the target the helicopter asks for a new path;
// close to it, where a detour is pointless, the flight ends and the vehicle stops.
TEST_F(FlyTest, AnObstacleOnThePathStopsAndSearchesAgainOrEndsNearTheTarget) {
    EVehicle* v = Heli(97, 0, 0, floor + 1000);
    const ERouterPath path = Straight(0, 0, 3000, 0, 1000);
    router->Script(v, {ERouterSearch::kSuccess}, &path);
    EActionFlyTo* a = FlyTo(v, 3000, 0, floor, false);
    for (int i = 0; i < 5; ++i) Step(v);
    ASSERT_EQ(a->mState, EActionFlyTo::kFlying);
    EPerson* block = Add(Proto(0), 98);
    // The huge stamp makes the box newer than any search in this test. With a small one the flight
    // would take it for an obstacle its path already avoids.
    shapes.push_back(std::make_unique<FlyTestShape>(block, 1 << 30));
    const size_t searches = router->requests.size();
    Step(v);
    EXPECT_EQ(router->requests.size(), searches + 1) << "a standing obstacle: a new search";
    EXPECT_EQ(a->mState, EActionFlyTo::kSearching);

    // Within twice its radius of the target the flight ends instead.
    EVehicle* w = Heli(99, 2990, 0, floor + 1000);
    const ERouterPath shortPath = Straight(2990, 0, 3000, 0, 1000);
    router->Script(w, {ERouterSearch::kSuccess}, &shortPath);
    FlyTo(w, 3000, 0, floor, true);
    // Shapes block everywhere, so the box is removed while the second helicopter gets its path and
    // put back when it is about to move, 10 from the target.
    shapes.clear();
    Step(w);
    Step(w);
    shapes.push_back(std::make_unique<FlyTestShape>(block, 1 << 30));
    Step(w);
    EXPECT_FALSE(w->HasActions());
    EXPECT_FALSE(w->IsMoving());
}

// Saves a fresh flight, a follower and a flight under way, then reads damaged copies. The follower
// needs four bytes more than the flight, which fits the id of the followed object.
TEST_F(FlyTest, TheSavedFormHas107OwnBytesAndReadsBackByteForByte) {
    EVehicle* v = Heli(110, 0, 0, 1000);
    EActionFlyTo fresh;
    ASSERT_TRUE(fresh.Init(v, 100, 200, 0, false, 0.0f));
    EXPECT_EQ(FlyBytes(fresh).size() - FlyBytes(fresh, true).size(), size_t(107));
    EVehicle* target = Heli(111, 4000, 0, 1000);
    EActionHeliFollow follow;
    ASSERT_TRUE(follow.Init(v, target));
    EXPECT_EQ(FlyBytes(follow).size() - FlyBytes(follow, true).size(), size_t(111));

    // Under way, with a route target and a path.
    EActionFlyTo* a = FlyTo(v, 3000, 0, 0, true, 45.0f);
    // Eight steps take the flight past its search, so that the optional parts of the form are
    // present when it is saved.
    for (int i = 0; i < 8; ++i) Step(v);
    ASSERT_TRUE(a->mRouteTarget);
    const std::vector<uint8_t> bytes = FlyBytes(*a);
    EActionFlyTo back;
    ASSERT_TRUE(FlyRead(back, bytes));
    EXPECT_EQ(FlyBytes(back), bytes);
    EXPECT_EQ(back.mState, a->mState);
    EXPECT_EQ(back.mOwner, v);
    EActionHeliFollow followBack;
    ASSERT_TRUE(FlyRead(followBack, FlyBytes(follow)));
    EXPECT_EQ(followBack.mFollowedId, 111);

    // Cuts off a little, more, half and all but one byte, so the read breaks at different depths
    // of the form and must report failure at each.
    for (size_t cut : {size_t(1), size_t(8), bytes.size() / 2, bytes.size() - 1}) {
        EActionFlyTo damaged;
        EXPECT_FALSE(FlyRead(damaged, std::vector<uint8_t>(bytes.begin(), bytes.end() - long(cut)))) << cut;
    }
    // An unknown route-target kind fails the read.
    std::vector<uint8_t> bad = FlyBytes(fresh);
    // The kind of the route target lies 18 bytes into the flight's own part. A fresh flight has
    // none and stores 0 there; the assertion stops the test if the layout shifts and another byte
    // would be overwritten.
    const size_t kindAt = FlyBytes(fresh, true).size() + 18;
    ASSERT_EQ(bad[kindAt], 0);
    bad[kindAt] = 77;
    EActionFlyTo damaged;
    EXPECT_FALSE(FlyRead(damaged, bad));
}

// ---- the follower ----

TEST_F(FlyTest, AFollowerRefusesItselfAndSearchesWhenFarOrOnTheGround) {
    EVehicle* v = Heli(120, 0, 0, 1000);
    EXPECT_EQ(v->PushActionHeliFollow(kPushAppend, v), nullptr);
    EXPECT_EQ(v->PushActionHeliFollow(kPushAppend, nullptr), nullptr);
    EPerson* walker = Add(Proto(0), 121);
    EXPECT_EQ(walker->PushActionHeliFollow(kPushAppend, v), nullptr);

    EVehicle* car = Aircraft(122, 7, 3000, 0, 0);
    auto* f = static_cast<EActionHeliFollow*>(v->PushActionHeliFollow(kPushAppend, car));
    ASSERT_NE(f, nullptr);
    EActionInfo info;
    EXPECT_EQ(f->GetInfo(info).Data0.GetInt(), 122);
    EXPECT_EQ(VehicleObject(GameObject(v)).GetFollowTarget().GetObject(), car)
        << "the scripts see whom it follows";
    // The link runs one way: the followed car has no follow target of its own.
    EXPECT_EQ(VehicleObject(GameObject(car)).GetFollowTarget().GetObject(), nullptr);
    Step(v);
    EXPECT_EQ(f->mState, EActionFlyTo::kSearching);
    ASSERT_FALSE(router->requests.empty());
    ASSERT_TRUE(router->requests.back().target);
    EXPECT_EQ(router->requests.back().target->GetKind(), 4) << "an object target";
    EXPECT_TRUE(mission.reached.empty());
}

// With the car at (600, 600), the follow point is 1000 back along the diagonal, at about (-107,
// -107). The helicopter at the origin is already past it and must move toward negative x and y.
TEST_F(FlyTest, AFollowerNearItsTargetFollowsDirectlyAndTurnsLittleByLittle) {
    EVehicle* v = Heli(130, 0, 0, 1000);
    // 848 away: the follow point lies 1000 behind the car, beyond the helicopter.
    EVehicle* car = Aircraft(131, 7, 600, 600, 0);
    auto* f = static_cast<EActionHeliFollow*>(v->PushActionHeliFollow(kPushAppend, car));
    Step(v);
    EXPECT_EQ(f->mState, EActionFlyTo::kFollowClosely);
    // The mission hears of it in the step that switches to close following, before the helicopter
    // has begun to turn.
    EXPECT_EQ(mission.reached, (std::vector<std::string>{"130 131"}));
    EXPECT_TRUE(v->IsMoving());
    const float h0 = HeadingFromMatrix(v->mRotation);
    Step(v);
    const float h1 = HeadingFromMatrix(v->mRotation);
    EXPECT_NEAR(AbsAngleDifference(h0, h1), 0.15707964f, 1e-4f) << "at most 0.157 per step";
    EXPECT_LT(v->mPosition.x, 0.0f) << "back toward the follow point";
    EXPECT_LT(v->mPosition.y, 0.0f);
    EXPECT_FLOAT_EQ(v->mPosition.z, 1000.0f);

    // Exactly at the follow point it only turns, at most 6 degrees a step.
    const float s = 1000.0f / std::sqrt(2.0f);
    // Places the helicopter exactly on the follow point, 1000 / sqrt(2) = 707 before the car on
    // both axes. There is no way left to fly, and only the turn toward the car remains.
    v->mPosition = VisVector_cl(600 - s, 600 - s, 1000, 1);
    v->mRotation = VisMatrix3x3_cl::Identity();
    // Called directly to see a single step: the car lies at 45 degrees, but the heading may change
    // by just 6.
    f->FollowClosely();
    EXPECT_NEAR(HeadingFromMatrix(v->mRotation), 6.0f * 3.1415927f / 180.0f, 1e-4f);
    EXPECT_FLOAT_EQ(v->mPosition.x, 600 - s);
}

// Runs one follower through the ways its target can drop out. Update is called on the action
// itself, so the list does not remove it after a finishing result and it can be used for the next
// case.
TEST_F(FlyTest, TheFollowerEndsWithItsTarget) {
    EVehicle* v = Heli(140, 0, 0, 1000);
    // An injured person ends the follow (1).
    EPerson* p = Add(Proto(0), 141);
    p->mPosition = VisVector_cl(500, 0, 0, 1);
    auto* f = static_cast<EActionHeliFollow*>(v->PushActionHeliFollow(kPushAppend, p));
    ASSERT_NE(f, nullptr);
    p->mLifeState = EPerson::kInjured;
    EXPECT_EQ(f->Update(), kActionFinished);
    // A hidden one clears the list (2); so does a gone one.
    p->mLifeState = EPerson::kHealthy;
    p->mHidden = true;
    EXPECT_EQ(f->Update(), kActionClearList);
    p->mHidden = false;
    // No object has this id. The follower looks its target up by id in every update and so treats
    // this as a target that is gone.
    f->mFollowedId = 9999;
    EXPECT_EQ(f->Update(), kActionClearList);
    // A wreck ends it.
    EVehicle* car = Aircraft(142, 7, 500, 0, 0);
    // Points the same action at the car instead of the person, which is visible and exists; being
    // a wreck is then the one reason to finish.
    f->mFollowedId = 142;
    car->mWreck = true;
    EXPECT_EQ(f->Update(), kActionFinished);
}

} // namespace
