// The aircraft's orders: where the fire-fighting aircraft leaves the map, who may send it,
// the special forces let down only onto the ground, what the rope may lift and where the
// rope helicopter hovers to lift or winch up a person.

#include "Game/actions/pendingpush.h"
#include "Game/actions/units/EActionFlyTo.h"
#include "Game/actions/units/ScriptedEffects.h"
#include "Game/actions/units/ShowHide.h"
#include "Game/commands/ECommandHouse.h"
#include "Game/commands/ECommandRope.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommandManager.h"
#include "Game/scene/polygon.h"
#include "Game/state/Player.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using equipmenttest::EquipmentTest;

// Checks the aircraft orders by giving them on a small scene and reading the action list of the
// aircraft afterwards; no flight is played out. The mission class answers with one switchable flag
// whether the fire-fighting aircraft may be sent, and SetUp makes it the running mission and
// registers plain commands so that units can be assigned them by name. A test places vehicles,
// sets the clicked point, then calls CheckTarget or IsAvailableFor and Execute. Point has to come
// before a pick command runs on the ground, because the order carries no place of its own.
class AircraftOrdersMission : public EMission {
public:
    bool MaySendFirePlane() override { return allowed; }
    bool allowed = true;
};

class AircraftOrdersTest : public EquipmentTest {
protected:
    void SetUp() override {
        EquipmentTest::SetUp();
        game->MakeCurrent();
        // The running mission is a bare pointer to a member of this fixture, so TearDown sets it
        // back to null before the fixture is destroyed.
        SetRunningMission(&mission);
        PendingPushes().clear();
        ASSERT_NE(ECommandManager::GetInstance(), nullptr);
        for (const char* name : {"SendFirePlane", "PickSendFirePlanePosition", "LetDownPolice",
                                 "PickLetDownPolicePosition", "MoveTo"})
            new ECommand(name);
    }
    void TearDown() override {
        // Units that were assigned commands are listed in units and lose them here, before the
        // base fixture is torn down. A new test that assigns commands has to add its vehicle to
        // that list, as Armed does.
        for (EGenericObject* o : units) o->RemoveAllCommands();
        scene->get()->mMapOuterBoundaries = std::make_unique<EPolygon>(); // no boundary
        SetRunningMission(nullptr);
        EquipmentTest::TearDown();
    }
    // Plays the part of the mouse click: it writes the place into the current player's command
    // position, from which the pick commands read it when they are executed with a null target.
    void Point(float x, float y) {
        Player::Position p;
        p.x = x, p.y = y, p.z = 0.0f;
        game->GetPlayer(game->GetCurrentPlayerIndex()).SetCommandPosition(p, 0.0);
    }
    // Builds a square around the origin whose sides are twice half long, its corners given in
    // order around the edge, and hands its ownership to the scene. Boundary(10000) therefore
    // reaches from -10000 to 10000 on both axes.
    void Boundary(float half) {
        auto polygon = std::make_unique<EPolygon>();
        for (auto [x, y] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
            polygon->AddPoint(x, y, 0.0f, false);
        scene->get()->mMapOuterBoundaries = std::move(polygon);
    }
    // Puts a vehicle directly into the state that the start command leaves behind: it carries all
    // three commands but only the pick is enabled. A test can then execute the pick without going
    // through the start command first.
    EVehicle* Armed(int code, int32_t id, const char* start, const char* pick) {
        EVehicle* v = Truck(code, id, 0.0f);
        for (const char* name : {start, pick, "MoveTo"}) v->AssignCommand(name, true);
        v->DisableCommandsExceptOne(pick);
        units.push_back(v);
        return v;
    }
    // The flight on the object's list (null without one).
    static EActionFlyTo* AircraftOrdersFlight(EGenericObject* o) {
        // The cast is unchecked but sound, since the action was looked up by the class name of the
        // type it is cast to; a null result stays null.
        return static_cast<EActionFlyTo*>(o->FindAction(EActionFlyTo::kClassName));
    }
    static const PendingPush* AircraftOrdersPending(const char* method) {
        for (const PendingPush& p : PendingPushes())
            if (p.method == method) return &p;
        return nullptr;
    }
    AircraftOrdersMission mission;
    std::vector<EGenericObject*> units;
};

TEST_F(AircraftOrdersTest, TheFirePlaneLeavesAtTheGrownBoundaryOrAtTheEdgeOfTheWorld) {
    // Start point, point to fly over and expected exit. The exit lies on the ray from the first
    // through the second, so (0, 0) over (1000, 500) is stretched 32 times to (32000, 16000).
    struct Case {
        float sx, sy, px, py;
        float ex, ey;
    } open[] = {
        {0, 0, 1000, 0, 32000, 0},
        {0, 0, 0, -1000, 0, -32000},
        {0, 0, 1000, 1000, 32000, 32000}, // both overflow: x is tested first
        {0, 0, 1000, 500, 32000, 16000},
    };
    for (const Case& c : open) {
        SCOPED_TRACE(testing::Message() << c.px << " " << c.py);
        // With no boundary set, the margin of 100 must not show in the result: the expected edge
        // stays at 32000, not 32100.
        const VisVector_cl end =
            CommandFirePlaneExit(VisVector_cl(c.sx, c.sy, 0), VisVector_cl(c.px, c.py, 0), 100.0f);
        EXPECT_NEAR(end.x, c.ex, 0.5f);
        EXPECT_NEAR(end.y, c.ey, 0.5f);
    }
    Boundary(10000.0f);
    const VisVector_cl end = CommandFirePlaneExit(VisVector_cl(0, 0, 0), VisVector_cl(1000, 0, 0), 500.0f);
    // The corners move out along their bisectors, so the square's sides by margin / sqrt 2.
    EXPECT_NEAR(end.x, 10000.0f + 500.0f / std::sqrt(2.0f), 1.0f) << "the boundary grown by the margin";
    EXPECT_NEAR(end.y, 0.0f, 0.5f);
    // A boundary of two points is no boundary.
    auto line = std::make_unique<EPolygon>();
    line->AddPoint(-100, 0, 0, false);
    line->AddPoint(100, 0, 0, false);
    scene->get()->mMapOuterBoundaries = std::move(line);
    // The flight starts on the two-point line and heads along y. The result has to be the edge of
    // the world again, 1000 stretched to 32000, which shows that neither the line nor the margin
    // was used.
    EXPECT_NEAR(CommandFirePlaneExit(VisVector_cl(0, 0, 0), VisVector_cl(0, 1000, 0), 500.0f).y, 32000.0f,
                0.5f);
}

// Aircraft are added one at a time, and the mission flag is put back after its check, so that each
// refusal has a single cause.
TEST_F(AircraftOrdersTest, AFirePlaneIsSentOnlyWhenOneIsIdleAndTheMissionAgrees) {
    auto* sendPlane = new ECommandSendFirePlane();
    auto* pick = new ECommandPickSendFirePlanePosition();
    EVehicle* command = Truck(201, 40, 0.0f);
    EXPECT_FALSE(sendPlane->CheckTarget(command, command, 0)) << "no aircraft";
    EVehicle* busy = Truck(9, 41, 2000.0f);
    // A waiting action is enough to make the aircraft count as busy; it is otherwise one that
    // could be sent.
    ASSERT_NE(busy->PushActionWait(kPushAppend, 5.0f), nullptr);
    EXPECT_FALSE(sendPlane->CheckTarget(command, command, 0)) << "the only aircraft is busy";
    EVehicle* idle = Truck(203, 42, 4000.0f);
    EXPECT_TRUE(sendPlane->CheckTarget(command, command, 0));
    mission.allowed = false;
    EXPECT_FALSE(sendPlane->CheckTarget(command, command, 0)) << "the mission says no";
    mission.allowed = true;
    EXPECT_FALSE(sendPlane->CheckTarget(Truck(8, 43, 100.0f), command, 0)) << "not a command vehicle";

    for (const char* name : {"SendFirePlane", "PickSendFirePlanePosition", "MoveTo"})
        command->AssignCommand(name, true);
    units.push_back(command);
    // Starting the order only narrows the vehicle's commands to the pick, which is why MoveTo is
    // off afterwards. No aircraft is sent until the pick is executed on a place.
    sendPlane->Execute(command, command, 0);
    EXPECT_FALSE(command->IsCommandEnabled("MoveTo"));
    EXPECT_TRUE(pick->IsAvailableFor(command));
    // The vehicle itself as target means cancel: the commands come back and no aircraft gets a
    // flight.
    pick->Execute(command, command, 0);
    EXPECT_TRUE(command->IsCommandEnabled("MoveTo")) << "clicking the vehicle ends the pick";
    EXPECT_EQ(AircraftOrdersFlight(idle), nullptr);

    sendPlane->Execute(command, command, 0);
    // The idle aircraft waits at x = 4000, so a point at the same x makes it fly straight along y.
    // The exit is then x = 4000, y = 32000, and a flight planned from another vehicle's place
    // would give a different x.
    Point(4000, 1000);
    pick->Execute(command, nullptr, 0);
    EActionFlyTo* fly = AircraftOrdersFlight(idle);
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(idle->GetActionList()->GetFirst(), fly) << "the flight runs first";
    EXPECT_NEAR(fly->mTargetPosition.x, 4000.0f, 0.5f);
    EXPECT_NEAR(fly->mTargetPosition.y, 32000.0f, 0.5f);
    auto* hide = static_cast<EActionShowHide*>(idle->FindAction(EActionShowHide::kClassName));
    ASSERT_NE(hide, nullptr);
    EXPECT_TRUE(hide->mHide) << "hidden when it arrives";
    auto* back =
        static_cast<EActionSetInitialPosition*>(idle->FindAction(EActionSetInitialPosition::kClassName));
    ASSERT_NE(back, nullptr) << "it waits out of sight where it started";
    // No time passes in the test, so the aircraft still stands where it was when the order was
    // given, and its present position can serve as the expected return place.
    EXPECT_FLOAT_EQ(back->mPosition.x, idle->mPosition.x);
    EXPECT_FLOAT_EQ(back->mPosition.y, idle->mPosition.y);
}

TEST_F(AircraftOrdersTest, AHiddenFirePlaneStartsWhereItWaitsAndIsToldWhereToDrop) {
    auto* pick = new ECommandPickSendFirePlanePosition();
    EVehicle* command = Armed(201, 50, "SendFirePlane", "PickSendFirePlanePosition");
    // Parked out of sight far to the west, though its last flight left it in the east.
    EVehicle* plane = Truck(9, 51, 9000.0f);
    // The two places lie on opposite sides of the target at x = 1000, so the direction of the
    // flight tells which was used. From -5000 it leaves at x = 32000; from 9000 it would have left
    // in the west.
    plane->mInitialPosition = VisVector_cl(-5000.0f, 0.0f, 0.0f, 1.0f);
    plane->Hide();
    ASSERT_TRUE(plane->mHidden);
    Point(1000, 0);
    pick->Execute(command, nullptr, 0);
    EActionFlyTo* fly = AircraftOrdersFlight(plane);
    ASSERT_NE(fly, nullptr);
    // From the west over the point it flies on east, out of the world.
    EXPECT_NEAR(fly->mTargetPosition.x, 32000.0f, 0.5f);
    EXPECT_NEAR(fly->mTargetPosition.y, 0.0f, 0.5f);
    EXPECT_FALSE(plane->mHidden) << "shown for the flight";
    auto* aircraft = dynamic_cast<EVehicleKindLF*>(plane->GetKind());
    ASSERT_NE(aircraft, nullptr);
    // The drop target is the clicked point, not the far exit given to the flight action. The
    // vehicle's controller keeps it separately.
    EXPECT_FLOAT_EQ(aircraft->GetTarget().x, 1000.0f);
    EXPECT_FLOAT_EQ(aircraft->GetTarget().y, 0.0f);

    // A fire-fighting helicopter held by a mission is let go of.
    EVehicle* heli = Truck(203, 52, -3000.0f);
    // The first flight is replaced by a wait, so the aircraft is busy and the helicopter is the
    // one left to choose.
    plane->ClearActions();
    plane->PushActionWait(kPushAppend, 5.0f);
    heli->mMissionFlag = true;
    // Narrows the commands to the pick once more, so the second order starts from the same state
    // as the first.
    command->DisableCommandsExceptOne("PickSendFirePlanePosition");
    Point(0, 2000);
    pick->Execute(command, nullptr, 0);
    ASSERT_NE(AircraftOrdersFlight(heli), nullptr);
    EXPECT_FALSE(heli->mMissionFlag);
    EXPECT_FLOAT_EQ(dynamic_cast<EVehicleKindLF*>(heli->GetKind())->GetTarget().y, 2000.0f);
}

// Follows the order through its stages: available only with a passenger and off the ground,
// refused on an object or unwalkable ground, then carried out as a flight followed by the letting
// down.
TEST_F(AircraftOrdersTest, TheSpecialForcesAreLetDownOnlyOntoTheGround) {
    auto* start = new ECommandLetDownPolice();
    auto* pick = new ECommandPickLetDownPolicePosition();
    EVehicle* heli = Truck(301, 40, 0.0f);
    // Room is set up first, because the officer added below needs a seat.
    heli->SetPassengerCapacity(4, true);
    EXPECT_FALSE(start->IsAvailableFor(heli)) << "nobody on board";
    EPerson* officer = Unit(0, 11, 0.0f);
    ASSERT_TRUE(heli->AddPassenger(officer));
    EXPECT_FALSE(start->IsAvailableFor(heli)) << "standing on the ground";
    // Lifts only the lower edge of the bounding box. That is enough for the helicopter to count as
    // airborne, while its position stays at the origin.
    heli->mBoxMin.z += 1000.0f;
    EXPECT_TRUE(start->IsAvailableFor(heli));
    for (const char* name : {"LetDownPolice", "PickLetDownPolicePosition", "MoveTo"})
        heli->AssignCommand(name, true);
    units.push_back(heli);
    ASSERT_TRUE(start->CheckTarget(heli, heli, 0));
    start->Execute(heli, heli, 0);
    Point(500, 500);
    EXPECT_FALSE(pick->CheckTarget(heli, Thing(60, 500.0f), 0)) << "an object is no landing place";
    // Ground where persons cannot walk (water, a wall's foot).
    router->classSpeedFactor = [](int32_t, const VisVector_cl&) { return 0.0f; };
    EXPECT_FALSE(pick->CheckTarget(heli, nullptr, 0)) << "no ground for persons";
    router->classSpeedFactor = nullptr;
    ASSERT_TRUE(pick->CheckTarget(heli, nullptr, 0));
    pick->Execute(heli, nullptr, 0);
    EActionFlyTo* fly = AircraftOrdersFlight(heli);
    ASSERT_NE(fly, nullptr);
    EXPECT_NEAR(fly->mTargetPosition.x, 500.0f, 0.01f);
    // The order names a place but no direction, and the flight is given a heading of zero.
    EXPECT_EQ(fly->mLandingHeading, 0.0f);
    EXPECT_TRUE(heli->HasAction("EActionLetDownPolice")) << "appended after the flight";
    // The action is in the list but not yet running, so nobody is let down before the helicopter
    // has arrived.
    EXPECT_FALSE(heli->IsCurrentAction("EActionLetDownPolice"));
    EXPECT_TRUE(heli->IsCommandEnabled("MoveTo"));
}

TEST_F(AircraftOrdersTest, TheRopeLiftsInjuredPersonsOutsideBuildingsOnly) {
    ECommandLiftWithRope lift;
    EVehicle* heli = Truck(102, 40, 0.0f);
    EPerson* hurt = Unit(0, 11, 300.0f);
    hurt->mLifeState = EPerson::kInjured;
    EPerson* well = Unit(0, 12, 400.0f);
    EXPECT_TRUE(lift.IsAvailableFor(heli));
    EXPECT_FALSE(lift.CheckTarget(heli, well, 0));
    ASSERT_TRUE(lift.CheckTarget(heli, hurt, 0));
    // Any holder id but -1 would do here. The person stays injured, so being held is the sole
    // reason for the refusal, and setting -1 again makes the person liftable.
    hurt->mHolderId = 5;
    EXPECT_FALSE(lift.CheckTarget(heli, hurt, 0)) << "held";
    hurt->mHolderId = -1;
    lift.Execute(heli, hurt, 0);
    ASSERT_NE(AircraftOrdersFlight(heli), nullptr);
    EXPECT_EQ(heli->GetActionList()->GetFirst(), AircraftOrdersFlight(heli)) << "the flight runs first";
    EXPECT_TRUE(heli->HasAction("EActionLiftWithRope")) << "the lift follows the flight";
    EXPECT_FALSE(heli->IsCurrentAction("EActionLiftWithRope"));
}

TEST_F(AircraftOrdersTest, TheRopeHelicopterHoversWithItsHookOverThePerson) {
    ECommandLiftWithRope lift;
    EVehicle* heli = Truck(102, 40, 0.0f);
    auto* rope = dynamic_cast<EVehicleKindRopeHelicopter*>(heli->GetKind());
    ASSERT_NE(rope, nullptr) << "the rope rescue helicopter's own controller";
    const VisVector_cl hook = rope->GetFirstHookOffset();
    // With a hook right under the middle, turning the offset would change nothing and both cases
    // below would pass without proving anything.
    ASSERT_TRUE(hook.x != 0.0f || hook.y != 0.0f);
    // The person facing along x, then along y: the hook's offset turns with the facing.
    struct Case {
        float heading;
        float dx, dy;
    };
    // The target is the person's position minus the hook offset turned by the person's heading.
    // Turning (x, y) by 90 degrees gives (-y, x), so the difference is (y, -x): a hook at (2, 1)
    // gives (-2, -1) at heading 0 and (1, -2) at 90.
    const Case cases[] = {{0.0f, -hook.x, -hook.y}, {90.0f, hook.y, -hook.x}};
    int32_t id = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        EPerson* hurt = Unit(0, id++, 300.0f);
        hurt->mLifeState = EPerson::kInjured;
        hurt->SetRotation(VisMath_cl::EulerToMatrix(c.heading, 0.0f, 0.0f));
        // Removes the previous case's flight; otherwise the lookup by class name could find that
        // one and compare it with the new person.
        heli->ClearActions();
        ASSERT_TRUE(lift.CheckTarget(heli, hurt, 0));
        lift.Execute(heli, hurt, 0);
        EActionFlyTo* fly = AircraftOrdersFlight(heli);
        ASSERT_NE(fly, nullptr);
        EXPECT_NEAR(fly->mTargetPosition.x, hurt->mPosition.x + c.dx, 0.01f);
        EXPECT_NEAR(fly->mTargetPosition.y, hurt->mPosition.y + c.dy, 0.01f);
    }
}

TEST_F(AircraftOrdersTest, TheRopeHelicopterWinchesFromBesideThePersonOthersFromAbove) {
    ECommandEvacuatePerson evacuate;
    EPerson* hurt = Unit(0, 11, 300.0f);
    int32_t id = 40;
    for (int code : {102, 22}) {
        SCOPED_TRACE(code);
        EVehicle* heli = Truck(code, id++, 0.0f);
        // The helicopter starts 1000 up, yet the distance measured below includes the height. A
        // result near zero therefore means that the flight's target is the person's own position,
        // not a point at flying height.
        heli->SetPosition(0.0f, 0.0f, 1000.0f);
        evacuate.Execute(heli, hurt, 0);
        EActionFlyTo* fly = AircraftOrdersFlight(heli);
        ASSERT_NE(fly, nullptr);
        const float off = (fly->mTargetPosition - hurt->mPosition).GetLength();
        if (code == 102) {
            // As far off as the winch's hook hangs from the helicopter's middle.
            auto* rope = dynamic_cast<EVehicleKindRopeHelicopter*>(heli->GetKind());
            ASSERT_NE(rope, nullptr);
            VisVector_cl hook = rope->GetSecondHookOffset();
            // Clears the fourth component, so that the length is that of the offset in space
            // alone.
            hook.w = 0.0f;
            EXPECT_NEAR(off, hook.GetLength(), 0.05f);
            // Guards against a zero hook offset, with which the comparison above would also hold
            // for a helicopter right over the person.
            EXPECT_GT(off, 1.0f);
        } else {
            EXPECT_NEAR(off, 0.0f, 0.01f) << "right above the person";
        }
        EXPECT_TRUE(heli->HasAction("EActionEvacuatePerson"));
    }
}

} // namespace
