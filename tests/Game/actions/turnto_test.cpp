/*
 * Checks the scripted actions that turn an object, make a car give way to another vehicle and move
 * an object in a straight line. The usual path is to file actors in the fixture's scene, push an
 * action on one of them, then step clock and object together until its list is empty. Results are
 * read from the heading, the position, the moving flags and the number of steps. A fake router
 * answers for collisions and free positions, so a test decides itself when a turn is blocked. A
 * timed turn spends its first step on starting, which the step counts have to allow for.
 */
#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/EActionWait.h"
#include "Game/common/Rotation.h"
#include "Game/persons/EPerson.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"

#include "tests/Game/actions/actiontestutil.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/objects/objecttestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <cmath>
#include <limits>

using namespace actiontest;

namespace {

constexpr float kTurntoPi = 3.14159265358979f;

// Stands for an action of any class by its class name (the classes not built yet too).
class TurntoNamedAction : public ScriptedAction {
public:
    // Keeps the pointer and makes no copy, so the string must outlive the action. The tests pass
    // literals.
    explicit TurntoNamedAction(const char* name) : mName(name) {}
    const char* GetName() const override { return mName; }
    const char* mName;
};

class TurnMoveTest : public objecttest::ObjectTest {
protected:
    // The router is made after the base's set-up and dropped before the base's tear-down, so it
    // exists only while the base fixture is ready.
    void SetUp() override {
        ObjectTest::SetUp();
        RegisterTestActions();
        router = std::make_unique<FakeRouter>();
    }
    void TearDown() override {
        router.reset();
        ObjectTest::TearDown();
    }
    // Gives the object its id before the scene takes it, then places it with the default rotation,
    // which the tests count on as heading 0. The fixture never deletes the object itself. Ids must
    // differ within a test, since some actions name their target by id.
    template <class T>
    T* File(T* o, int32_t id, const VisVector_cl& at = VisVector_cl(0, 0, 0)) {
        o->mID = id;
        EXPECT_EQ(scene->get()->AddActor(o, false), o);
        o->SetTransform(VisVector_cl(at.x, at.y, at.z, 1.0f), VisMatrix3x3_cl());
        return o;
    }
    EVehicle* Vehicle(int32_t id, int32_t type, const VisVector_cl& at = VisVector_cl(0, 0, 0)) {
        auto* v = File(new EVehicle(), id, at);
        v->SetVehicleType(type);
        return v;
    }
    EGenericObject* Object(int32_t id, const VisVector_cl& at = VisVector_cl(0, 0, 0)) {
        return File(new EGenericObject(kActorObject), id, at);
    }
    // One step of the game clock (0.05 s), then one step of the object.
    void Step(EGenericObject* o) {
        // The clock has to move before the object, because Update works with the length of the
        // latest tick. GetClock hands out a const clock, hence the cast.
        const_cast<GameClock&>(game.GetClock()).Tick(0.0f, 20, 1.0f);
        o->Update();
    }
    // Counts the step that empties the list, so an action that ends at once gives 1 and not 0. A
    // list still busy after the limit gives -1, which fails the callers' lower bounds too.
    int StepsUntilIdle(EGenericObject* o, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Step(o);
            if (!o->HasActions()) return i;
        }
        return -1;
    }
    // In radians: 0 looks along +x and pi / 2 along +y.
    static float Heading(const EGenericObject* o) { return GetHeadingOf(o->GetRotation()); }

    Game game;
    std::unique_ptr<FakeRouter> router;
};

TEST_F(TurnMoveTest, ATurnTowardsAPointCloserThanAHundredthEndsAtOnce) {
    EGenericObject* o = Object(1, VisVector_cl(100, 0, 0));
    // The target is 0.005 away, under the 0.01 limit, so there is no usable direction and the
    // rotation must stay as it was.
    ASSERT_NE(o->PushActionTurnToPoint(0, 100.005f, 0.0f, 0.0f, 2.0f), nullptr);
    EXPECT_EQ(StepsUntilIdle(o, 5), 1);
    EXPECT_TRUE(o->GetRotation().IsIdentity());
}

TEST_F(TurnMoveTest, TurnTimeIsForHalfATurnAndTheUnitEndsFacingItsTarget) {
    EGenericObject* o = Object(1);
    ASSERT_NE(o->PushActionTurnToPoint(0, 0.0f, 500.0f, 0.0f, 2.0f), nullptr);
    // A quarter turn at 2 s per half turn: 1 s, twenty steps after the start step.
    Step(o);
    // The second step is the first that turns: 0.05 s of 1 s, about 0.08 rad, well below the pi /
    // 4 checked here.
    Step(o);
    const float early = Heading(o);
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, kTurntoPi / 4);
    // The 2 adds the steps already made by hand. If the turn never ended, -1 + 2 = 1 would fail
    // the check for at least 20.
    const int steps = StepsUntilIdle(o, 40) + 2;
    EXPECT_GE(steps, 20);
    EXPECT_LE(steps, 21);
    EXPECT_NEAR(Heading(o), kTurntoPi / 2, 1e-4f);
}

TEST_F(TurnMoveTest, HelicoptersEaseInAndOutOfATurn) {
    EVehicle* heli = Vehicle(1, 16);
    // The car stands at x = 1000 and its target has the same x, so both vehicles make the same
    // quarter turn and differ only in how they ease it.
    EVehicle* car = Vehicle(2, 8, VisVector_cl(1000, 0, 0));
    ASSERT_NE(heli->PushActionTurnToPoint(0, 0.0f, 500.0f, 0.0f, 2.0f), nullptr);
    ASSERT_NE(car->PushActionTurnToPoint(0, 1000.0f, 500.0f, 0.0f, 2.0f), nullptr);
    // Each Step ticks the one shared clock, so it runs 0.1 s per pass. The expected f of 5 * 0.05
    // s / 1 s = 0.25 holds because a turn adds up tick lengths and does not compare clock times.
    for (int i = 0; i < 6; ++i) Step(heli), Step(car);
    // f = 0.25 after five turning steps: the eased turn has done 2f^2 = 0.125 of it.
    EXPECT_NEAR(Heading(heli), 0.125f * kTurntoPi / 2, 0.01f);
    EXPECT_NEAR(Heading(car), 0.25f * kTurntoPi / 2, 0.01f);
}

TEST_F(TurnMoveTest, AVehicleDrivesWhileItTurnsAndStopsAfterwards) {
    EVehicle* v = Vehicle(1, 8);
    ASSERT_NE(v->PushActionTurnToPoint(0, 0.0f, 500.0f, 0.0f, 2.0f), nullptr);
    Step(v);
    EXPECT_TRUE(v->IsDriving());
    EXPECT_TRUE(v->IsMoving());
    // The check for more than 0 rules out the -1 of a turn that never ends, which would make the
    // next check meaningless.
    ASSERT_GT(StepsUntilIdle(v, 40), 0);
    EXPECT_FALSE(v->IsDriving());
}

TEST_F(TurnMoveTest, ABlockedTurnPausesUntilFreeOrGivesUpWhenBlockedEvenWithFlagTwo) {
    EGenericObject* o = Object(1);
    bool blockedForTwo = false;
    int calls = 0;
    // True means blocked. At first only the query with flags 0 is blocked, which makes the turn
    // pause. The flag is captured by reference, so setting it later blocks the other query as
    // well.
    router->collision = [&](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t flags) {
        ++calls;
        return flags == 0 || blockedForTwo;
    };
    ASSERT_NE(o->PushActionTurnToPoint(0, 0.0f, 500.0f, 0.0f, 2.0f), nullptr);
    for (int i = 0; i < 10; ++i) Step(o);
    EXPECT_TRUE(o->HasActions()) << "paused, not given up";
    EXPECT_TRUE(o->GetRotation().IsIdentity()) << "nothing changes while blocked";
    // Without this the test could pass with a turn that never asked the router and stood still for
    // another reason.
    EXPECT_GT(calls, 0);
    blockedForTwo = true;
    Step(o);
    EXPECT_FALSE(o->HasActions()) << "blocked both ways: given up";
    EXPECT_TRUE(o->GetRotation().IsIdentity());
}

TEST_F(TurnMoveTest, AVehicleTurnedAtOnceNeedsRoomOrKeepsItsRotation) {
    struct Case {
        bool room;
        float expectedHeading;
    } cases[] = {{true, kTurntoPi / 2}, {false, 0.0f}};
    int id = 1;
    for (const Case& c : cases) {
        EVehicle* v = Vehicle(id++, 8);
        // The fake shifts the position by 7 whatever it answers. A vehicle with room must take
        // over both the shifted position and the new heading; one without room must ignore the
        // shift and keep both.
        router->freePosition = [&](Actor*, VisVector_cl& position) {
            position.x += 7.0f;
            return c.room;
        };
        ASSERT_NE(v->PushActionTurnToPoint(0, 0.0f, 500.0f, 0.0f, 0.0f), nullptr);
        EXPECT_EQ(StepsUntilIdle(v, 3), 1);
        EXPECT_NEAR(Heading(v), c.expectedHeading, 1e-5f) << "room " << c.room;
        EXPECT_FLOAT_EQ(v->GetLogicalPosition().x, c.room ? 7.0f : 0.0f);
        EXPECT_FALSE(v->IsDriving());
    }
}

TEST_F(TurnMoveTest, NegativeTurnTimeTurnsAtOnce) {
    EGenericObject* o = Object(1);
    ASSERT_NE(o->PushActionTurnToPoint(0, -500.0f, 0.0f, 0.0f, -3.0f), nullptr);
    EXPECT_EQ(StepsUntilIdle(o, 3), 1);
    // Half a turn may come out as +pi or -pi, so only the size is compared.
    EXPECT_NEAR(std::fabs(Heading(o)), kTurntoPi, 1e-5f);
}

TEST_F(TurnMoveTest, AVanishedTargetObjectClearsTheList) {
    EGenericObject* o = Object(1);
    EGenericObject* target = Object(2, VisVector_cl(0, 300, 0));
    ASSERT_NE(o->PushActionTurnToObject(0, target, 1.0f), nullptr);
    // The 5 s wait behind the turn tells the results apart: if only the turn ended, the wait would
    // still be in the list after one step.
    ASSERT_NE(o->PushActionWait(0, 5.0f), nullptr);
    scene->get()->RemoveActor(target);
    Step(o);
    EXPECT_FALSE(o->HasActions()) << "result 2 clears the whole list";
}

TEST_F(TurnMoveTest, TurnToObjectFacesWhereTheObjectIsWhenTheTurnStarts) {
    EGenericObject* o = Object(1);
    EGenericObject* target = Object(2, VisVector_cl(0, 300, 0));
    EActionTurnTo* turn = o->PushActionTurnToObject(0, target, 0.0f);
    ASSERT_NE(turn, nullptr);
    EActionInfo info;
    turn->GetInfo(info);
    EXPECT_EQ(info.Owner, o);
    // Until the turn starts, the info shows the target's y at the time of the push, and the id is
    // kept beside it.
    EXPECT_EQ(info.Data1.GetFloat(), 300.0f);
    EXPECT_EQ(info.Data3.GetInt(), 2);
    // Moved between push and first step. The stored point would give heading pi / 2; only looking
    // the object up again by its id gives pi.
    target->SetPosition(-300.0f, 0.0f, 0.0f);
    Step(o);
    EXPECT_NEAR(std::fabs(Heading(o)), kTurntoPi, 1e-5f);
}

TEST_F(TurnMoveTest, AbortKeepsTheUnitMovingOnlyIntoAMoveWhenNotInterrupted) {
    struct Case {
        const char* next; // null: no next action
        bool interrupted;
        bool moving;
    } cases[] = {
        {"EActionFindPath", false, true},
        {"EActionMove", false, true},
        {"EActionLeaveHouse", false, true},
        {"EActionEnterHouse", false, true},
        {"EActionFindPath", true, false},
        {"EActionWait", false, false},
        {nullptr, false, false},
    };
    for (const Case& c : cases) {
        EGenericObject o(kActorObject);
        EActionTurnTo* turn = o.PushActionTurnToPoint(0, 0.0f, 100.0f, 0.0f, 1.0f);
        ASSERT_NE(turn, nullptr);
        // The pushed action shares nothing but its name with the real class, so Abort has to judge
        // the next action by GetName.
        if (c.next) o.GetActionList()->Push(kPushAppend, new TurntoNamedAction(c.next));
        // Set by hand, since no step has run that could have started the movement.
        o.SetMoving(true);
        turn->Abort(c.interrupted);
        EXPECT_EQ(o.IsMoving(), c.moving) << (c.next ? c.next : "none") << " interrupted " << c.interrupted;
    }
}

TEST_F(TurnMoveTest, SavedFormsHaveTheirExactSizes) {
    EGenericObject* o = Object(1);
    EVehicle* a = Vehicle(2, 8);
    EVehicle* b = Vehicle(3, 25);
    struct Case {
        EAction* action;
        size_t own;
    } cases[] = {
        {o->PushActionTurnToPoint(0, 1.0f, 2.0f, 3.0f, 1.0f), 57},
        {b->PushActionEvade(0, a), 10},
        {o->PushActionMoveToPoint(0, VisVector_cl(1, 2, 3), VisMatrix3x3_cl(), 2.0f, 0.0f), 89},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.action, nullptr);
        const std::vector<uint8_t> bytes =
            worldtest::StoredBytes([&](EArchive& out) { c.action->SerializeTo(out); });
        // The 10 bytes are the part common to the actions, the rest is the action's own. A turn
        // therefore takes 10 + 57 = 67 bytes, and a changed size would break reading older saves.
        EXPECT_EQ(bytes.size(), 10 + c.own) << c.action->GetName();
    }
}

TEST_F(TurnMoveTest, TurnToRoundTripsMidTurnAndContinues) {
    EGenericObject* o = Object(1);
    auto* turn = o->PushActionTurnToPoint(0, 0.0f, 500.0f, 0.0f, 2.0f);
    ASSERT_NE(turn, nullptr);
    // One start step and four turning steps, so 0.2 s of the 1 s turn are done and the elapsed
    // time and end rotation hold real values.
    for (int i = 0; i < 5; ++i) Step(o);
    const std::vector<uint8_t> bytes = worldtest::StoredBytes([&](EArchive& out) { turn->SerializeTo(out); });
    // target (0, 500, 0) | id -1 | needs start 0 | ...
    ASSERT_EQ(bytes.size(), 67u);
    // Floats are little-endian: 00 00 FA 43 is 500.0f. The four FF bytes are id -1, as a turn to a
    // point has no target object. The last 0 says that the turn has already started.
    const std::vector<uint8_t> head = {0, 0, 0, 0, 0, 0, 0xFA, 0x43, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 10, bytes.begin() + 27), head);
    EActionTurnTo copy;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return copy.SerializeFrom(in); }));
    EXPECT_FLOAT_EQ(copy.mTurnTime, turn->mTurnTime);
    EXPECT_FLOAT_EQ(copy.mElapsed, turn->mElapsed);
    EXPECT_FLOAT_EQ(copy.mEndRotation.z, turn->mEndRotation.z);
    // Cut short anywhere: the read fails.
    for (size_t cut : {size_t(12), size_t(30), bytes.size() - 1}) {
        EActionTurnTo broken;
        EXPECT_FALSE(worldtest::ReadStored(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)),
                                           [&](EArchive& in) { return broken.SerializeFrom(in); }))
            << cut;
    }
}

TEST_F(TurnMoveTest, EvadeIsOnlyForTwoVehicles) {
    EVehicle* car = Vehicle(1, 25);
    EVehicle* engine = Vehicle(2, 8);
    EGenericObject* thing = Object(3);
    EPerson* person = File(new EPerson(), 4);
    EXPECT_EQ(car->PushActionEvade(0, thing), nullptr);
    EXPECT_EQ(car->PushActionEvade(0, person), nullptr);
    EXPECT_EQ(thing->PushActionEvade(0, engine), nullptr);
    EXPECT_EQ(car->PushActionEvade(0, nullptr), nullptr);
    // A refused push must leave the list untouched, so this is checked before the one push that
    // succeeds.
    EXPECT_FALSE(car->HasActions());
    EXPECT_NE(car->PushActionEvade(0, engine), nullptr);
}

TEST_F(TurnMoveTest, AnEvadingCarStopsThenWaitsAtLeastSixAndAtMostTwentyFiveSeconds) {
    struct Case {
        float distance;
        int steps; // 0.05-s steps until it moves on
    } cases[] = {{1000.0f, 121}, {200.0f, 501}};
    int id = 1;
    for (const Case& c : cases) {
        EVehicle* car = Vehicle(id++, 25);
        EVehicle* engine = Vehicle(id++, 8, VisVector_cl(c.distance, 0, 0));
        car->SetMoving(true);
        car->mReversing = true;
        car->mCurrentSpeed = 4.0f;
        ASSERT_NE(car->PushActionEvade(0, engine), nullptr);
        // No step has run yet: the push itself stops the car and remembers whether it was moving
        // and reversing, to restore both at the end.
        EXPECT_FALSE(car->IsMoving());
        EXPECT_FALSE(car->mReversing);
        EXPECT_EQ(car->mCurrentSpeed, 0.0f);
        const int steps = StepsUntilIdle(car, 600);
        EXPECT_NEAR(steps, c.steps, 1) << "distance " << c.distance;
        EXPECT_TRUE(car->IsMoving()) << "moves on as before";
        EXPECT_TRUE(car->mReversing);
    }
}

TEST_F(TurnMoveTest, EvadeEndsWhenTheOtherVehicleIsGone) {
    EVehicle* car = Vehicle(1, 25);
    EVehicle* engine = Vehicle(2, 8, VisVector_cl(100, 0, 0));
    EActionEvade* evade = car->PushActionEvade(0, engine);
    ASSERT_NE(evade, nullptr);
    EActionInfo info;
    EXPECT_EQ(evade->GetInfo(info).Data0.GetInt(), 2);
    scene->get()->RemoveActor(engine);
    // The wait would last at least 6 s, so ending in the first step can only come from the missing
    // vehicle.
    EXPECT_EQ(StepsUntilIdle(car, 3), 1);
}

TEST_F(TurnMoveTest, AStraightMoveWithADurationEndsWhenTheTimeIsUp) {
    EGenericObject* o = Object(1);
    o->SetSpeed(0.0f);
    // End speed 0: the object never gets anywhere, but the time ends the move.
    EActionMoveToPoint* move =
        o->PushActionMoveToPoint(0, VisVector_cl(1000, 0, 0), VisMatrix3x3_cl(), 0.0f, 1.0f);
    ASSERT_NE(move, nullptr);
    const int steps = StepsUntilIdle(o, 40);
    EXPECT_GE(steps, 21);
    EXPECT_LE(steps, 22);
    // When the time is up the object stays where it is and is not set on the target.
    EXPECT_FLOAT_EQ(o->GetLogicalPosition().x, 0.0f);
}

TEST_F(TurnMoveTest, AStraightMoveByDistanceRampsTheSpeedAndTurns) {
    EGenericObject* o = Object(1);
    o->SetSpeed(10.0f);
    // A quarter turn about the z axis, which is heading pi / 2.
    const VisMatrix3x3_cl yaw90(0, -1, 0, 1, 0, 0, 0, 0, 1);
    ASSERT_NE(o->PushActionMoveToPoint(0, VisVector_cl(100, 0, 0), yaw90, 30.0f, 0.0f), nullptr);
    Step(o);
    EXPECT_FLOAT_EQ(o->GetLogicalPosition().x, 10.0f) << "start speed at f = 0";
    Step(o);
    // Speed counts in units per step. After 10 of 100 units f is 0.1, so the speed is 10 + 0.1 *
    // (30 - 10) = 12.
    EXPECT_FLOAT_EQ(o->mCurrentSpeed, 12.0f) << "f = 0.1";
    EXPECT_GT(Heading(o), 0.0f);
    const int steps = StepsUntilIdle(o, 20);
    ASSERT_GT(steps, 0);
    // The last step carries the object past the target, and it is not pulled back to 100.
    EXPECT_GT(o->GetLogicalPosition().x, 100.0f);
    EXPECT_EQ(o->GetSpeed(), 30.0f) << "the end speed is the object's speed afterwards";
}

TEST_F(TurnMoveTest, AStraightMoveWithNothingToCoverFinishesAtOnce) {
    EGenericObject* o = Object(1, VisVector_cl(5, 5, 0));
    o->SetSpeed(0.0f);
    const VisMatrix3x3_cl yaw90(0, -1, 0, 1, 0, 0, 0, 0, 1);
    // Distance, end speed and duration are all 0, so no progress could ever be measured. The move
    // has to count as complete instead of dividing 0 by 0.
    ASSERT_NE(o->PushActionMoveToPoint(0, VisVector_cl(5, 5, 0), yaw90, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(StepsUntilIdle(o, 3), 1);
    EXPECT_NEAR(Heading(o), kTurntoPi / 2, 1e-5f) << "f = 1: the end rotation";
    EXPECT_FLOAT_EQ(o->GetLogicalPosition().x, 5.0f);
}

TEST_F(TurnMoveTest, StraightMoveWorksOnAPhysicallySimulatedObjectButTurnAndEvadeDoNot) {
    EVehicle* v = Vehicle(1, 25);
    EVehicle* other = Vehicle(2, 8);
    v->mPhysicsActive = true;
    EXPECT_EQ(v->PushActionTurnToPoint(0, 1.0f, 2.0f, 3.0f, 1.0f), nullptr);
    EXPECT_EQ(v->PushActionEvade(0, other), nullptr);
    EXPECT_NE(v->PushActionMoveToPoint(0, VisVector_cl(1, 2, 3), VisMatrix3x3_cl(), 1.0f, 1.0f), nullptr);
    v->mPhysicsActive = false;
}

TEST_F(TurnMoveTest, NotANumberPositionsDoNotCrash) {
    // Comparisons with NaN are false, so an end condition written the wrong way round would never
    // be met. Both actions must end in one step and keep NaN out of the position.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EGenericObject* o = Object(1);
    ASSERT_NE(o->PushActionTurnToPoint(0, nan, 0.0f, 0.0f, 1.0f), nullptr);
    EXPECT_EQ(StepsUntilIdle(o, 3), 1);
    ASSERT_NE(o->PushActionMoveToPoint(0, VisVector_cl(nan, 0, 0), VisMatrix3x3_cl(), 1.0f, 0.0f), nullptr);
    EXPECT_EQ(StepsUntilIdle(o, 3), 1);
    EXPECT_TRUE(std::isfinite(o->GetLogicalPosition().x));
}

} // namespace
