// The helicopter's crash spiral, the drones' climb, the fire drone's launch from its carrier
// and the getaway start, with their saved forms.

#include "Game/actions/rescue/Loading.h"
#include "Game/actions/units/FlightStart.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace vehicletest;

namespace {

// Stands in for the running mission and notes the id of the car in each reported start. The
// getaway tests compare the whole list, so a start reported twice fails just like one never
// reported.
class FlightStartMission : public EMission {
public:
    void OnGetawayStarted(EVehicle* car) override { getaways.push_back(car->mID); }
    std::vector<int32_t> getaways;
};

// The getaway car's controller as far as the start sets it.
class ArmedFlagKind : public EVehicleKind {
public:
    using EVehicleKind::EVehicleKind;
    // Keeps the flag on the controller, where a test can read it after the start has put this kind
    // on the car.
    void SetGangstersArmed(bool armed) override { mArmed = armed; }
    bool mArmed = false;
};

// Answers for code 28 alone and returns null for other codes. The drones in these tests still get
// their EVehicleKindDrone with this maker installed, so a null result leaves the kind to the
// normal choice.
EVehicleKind* MakeArmedFlagKind(EVehicle* vehicle, int32_t code) {
    return code == 28 ? new ArmedFlagKind(vehicle, code) : nullptr;
}

// Common ground for the flight-start tests: a started game, registered action classes, a mission
// that records getaways and a fake route finder. The mission and the router are members, so both
// must be withdrawn before the fixture object goes.
class FlightStartTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(&MakeArmedFlagKind);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        // Hands out the address of a fixture member, so TearDown has to take it back while the
        // member still exists.
        SetRunningMission(&mission);
        router = std::make_unique<actiontest::FakeRouter>();
    }
    void TearDown() override {
        SetRunningMission(nullptr);
        // The router goes before the base teardown, the reverse of SetUp, where it was created
        // after the base had been set up.
        router.reset();
        VehicleTest::TearDown();
    }
    // Puts the vehicle at a fixed point and gives its height offset the same z, so a test may
    // compare either value. Placement is switched off first, because the position is written
    // straight into the field.
    EVehicle* At(EVehicle* v, float x, float y, float z) {
        v->SetPlacementMode(EGenericObject::kPlaceNone);
        v->mPosition = VisVector_cl(x, y, z, 1);
        v->SetHeightOffset(z);
        return v;
    }

    FlightStartMission mission;
    std::unique_ptr<actiontest::FakeRouter> router;
};

// Own bytes after the base part, a byte-identical second save, and a cut-short read refused.
template <class T>
void FlightRoundTrip(T& action, size_t ownBytes, int version = 0) {
    // Stores either the whole form or just the base part. The qualified call to
    // EAction::SerializeTo bypasses the virtual override, which is what makes the base part
    // measurable on its own.
    const auto bytesOf = [version](T& a, bool baseOnly) {
        return worldtest::StoredBytes([&](EArchive& out) {
            out.SetVersion(version);
            if (baseOnly)
                a.EAction::SerializeTo(out);
            else
                a.SerializeTo(out);
        });
    };
    const std::vector<uint8_t> bytes = bytesOf(action, false);
    // Compares a difference, not a total, so a change in the size of the base part does not upset
    // the expected count. If the full form were shorter than the base, the unsigned result would
    // wrap to a huge number and fail too.
    EXPECT_EQ(bytes.size() - bytesOf(action, true).size(), ownBytes);
    // Starts from a default-constructed action, so whatever differs from the defaults in the
    // second save must have come through the bytes.
    T back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) {
        in.SetVersion(version);
        return back.SerializeFrom(in);
    }));
    EXPECT_EQ(bytesOf(back, false), bytes);
    T damaged;
    // Drops just the final byte, the smallest possible damage. The read can fail here only if the
    // reader also notices that its very last value is incomplete.
    const std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(worldtest::ReadStored(shorter, [&](EArchive& in) {
        in.SetVersion(version);
        return damaged.SerializeFrom(in);
    }));
}

// Steps a crash from 3000 away and 300 up until it ends, checking the path, the rotation and the
// fall at every step. The slope is -300 / 3000 = -0.1, and speed 5 brings the helicopter 4 x 5 =
// 20 nearer per step.
TEST_F(FlightStartTest, ACrashingHelicopterSpiralsDownOntoTheCrashPointAndExplodesThere) {
    EVehicle* heli = At(AddVehicle(VProto(22), 10), 3000, 0, 300);
    const VisVector_cl crash(0, 0, 0, 1);
    auto* crashAction = new EActionChopperCrash();
    ASSERT_TRUE(crashAction->Init(heli, crash, 5.0f));
    EXPECT_FLOAT_EQ(crashAction->mSlope, -0.1f) << "height over ground distance, downward";
    heli->GetActionList()->Push(kPushAppend, crashAction);

    // The expected spin starts from the whole part of the initial value, since the first step
    // drops the fraction before it adds its 12 degrees.
    float spin = std::trunc(crashAction->mSpin);
    float fall = 0.1f;
    int32_t result = kActionContinue;
    int steps = 0;
    // At 20 per step the 3000 are covered in about 150 steps, so the limit of 500 matters only
    // when the crash fails to end.
    while (steps < 500) {
        const VisVector_cl before = heli->mPosition;
        const float heightBefore = heli->mHeightOffset;
        // Read before the step, because the check below needs the old tilt and the action may no
        // longer exist after the final step.
        const float tilt = crashAction->mTilt;
        // Stepped by the list: the explosion clears it while the crash runs.
        result = heli->GetActionList()->Update();
        ++steps;
        // 4 x speed nearer to the crash point.
        EXPECT_NEAR((before - crash).GetLength() - (heli->mPosition - crash).GetLength(), 20.0f, 1e-2f)
            << steps;
        EXPECT_LE(heli->mHeightOffset, heightBefore);
        EXPECT_GE(heli->mHeightOffset, crash.z) << "never below the crash point";
        // Leaves before crashAction is touched again: the list owns the action and may have
        // released it once the crash has ended.
        if (result != kActionContinue) break;
        // A step that goes on must leave at least 25 of height over the crash point; the check
        // after the loop wants less than 25. Together they pin the height at which the helicopter
        // explodes.
        EXPECT_GE(heli->mHeightOffset - crash.z, 25.0f);
        EXPECT_FALSE(heli->mWreck);
        EXPECT_FLOAT_EQ(crashAction->mTilt, tilt + 2.0f);
        spin = std::fmod(spin + 12.0f, 360.0f);
        EXPECT_FLOAT_EQ(crashAction->mSpin, spin);
        // The fall factor grows by 0.05 per step up to 1.5 and by 0.15 from there, so from 0.1 it
        // takes about 28 steps to reach the faster growth.
        const float grown = fall < 1.5f ? fall + 0.05f : fall + 0.15f;
        EXPECT_NEAR(crashAction->mFallFactor, grown, 1e-4f);
        // Carries on from the action's own value, so that rounding errors do not add up over the
        // many steps.
        fall = crashAction->mFallFactor;
        const VisMatrix3x3_cl expected = VisMath_cl::EulerToMatrix(spin, tilt + 2.0f, 0.0f);
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) EXPECT_NEAR(heli->GetRotation()(r, c), expected(r, c), 1e-5f);
    }
    ASSERT_EQ(result, kActionFinished);
    EXPECT_GT(steps, 20) << "a spiral, not a drop";
    EXPECT_GT(fall, 1.5f) << "it sank faster and faster";
    EXPECT_LT(heli->mHeightOffset - crash.z, 25.0f);
    EXPECT_TRUE(heli->mWreck) << "exploded";
    EXPECT_FALSE(heli->HasActions());
}

// Uses a 3-4-5 triangle: (300, 400) is 500 from the crash point on the ground, so a height of 250
// gives the slope -250 / 500 = -0.5.
TEST_F(FlightStartTest, AnInterruptedCrashLeavesTheHelicopterAndItsSavedFormHolds68Bytes) {
    EVehicle* heli = At(AddVehicle(VProto(22), 11), 300, 400, 250);
    ASSERT_NE(heli->PushActionWait(kPushAppend, 1.0f), nullptr);
    // This crash lives on the stack and is never pushed, so the test calls Update and Abort on it
    // directly and can still save it afterwards.
    EActionChopperCrash crash;
    ASSERT_TRUE(crash.Init(heli, VisVector_cl(0, 0, 0, 1), 2.0f));
    EXPECT_FLOAT_EQ(crash.mSlope, -0.5f);
    crash.Update();
    // Taken after one step and before the abort, so the comparison shows that aborting does not
    // move the helicopter on or back over the ground.
    const VisVector_cl at = heli->mPosition;
    crash.Abort(true);
    EXPECT_FLOAT_EQ(heli->mPosition.x, at.x);
    EXPECT_FLOAT_EQ(heli->mPosition.y, at.y);
    FlightRoundTrip(crash, 68);
    // The helicopter is found again by its identifier.
    const std::vector<uint8_t> bytes = worldtest::StoredBytes([&](EArchive& out) { crash.SerializeTo(out); });
    EActionChopperCrash back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    // Comparing pointers works because the helicopter is still in the scene; the read must find
    // that same object and not make another.
    EXPECT_EQ(back.mHelicopter, heli);
}

TEST_F(FlightStartTest, DronesClimbGentlyThenAtTheirRateAndStopExactlyAtTheirFlightHeight) {
    struct Row {
        int32_t code;
        // In both rows the first climbing step is a twentieth of the full rate: 16 x 0.05 = 0.8
        // and 8 x 0.05 = 0.4. Above the zone height the full rate applies, until the flight
        // height.
        float first, rate, zone, height;
    } rows[] = {{411, 0.8f, 16.0f, 300.0f, 1000.0f}, {303, 0.4f, 8.0f, 150.0f, 400.0f}};
    int32_t id = 20;
    for (const Row& row : rows) {
        EVehicle* drone = At(AddVehicle(VProto(row.code), id++), 0, 0, 0);
        // Commands are turned off beforehand, so finding them on at the end proves that the
        // finished climb enabled them.
        drone->SetCommandsEnabled(false);
        auto* a = new EActionDroneFlyUp();
        ASSERT_TRUE(a->Init(drone));
        EXPECT_EQ(a->mFireDrone, row.code == 411);
        // The list owns the action from here, yet the test calls a->Update() itself. The list
        // therefore does not remove the action when it finishes, and its fields stay readable
        // until the Clear at the end of the row.
        drone->GetActionList()->Push(kPushAppend, a);
        EXPECT_EQ(a->Update(), kActionContinue);
        EXPECT_EQ(a->mPhase, EActionDroneFlyUp::kTakeOff);
        EXPECT_EQ(drone->mPlacementMode, EGenericObject::kPlaceNone);
        // Without a model the take-off animation has ended at once.
        EXPECT_EQ(a->Update(), kActionContinue);
        ASSERT_EQ(a->mPhase, EActionDroneFlyUp::kClimb);
        a->Update();
        EXPECT_NEAR(drone->mPosition.z, row.first, 1e-4f) << row.code;
        float z = drone->mPosition.z;
        // Runs through the gentle part and demands a real gain in every step, so a climb that
        // stalls near the ground fails at once instead of using up the 1000 rounds.
        for (int i = 0; i < 1000 && z < row.zone; ++i) {
            a->Update();
            EXPECT_GT(drone->mPosition.z, z);
            z = drone->mPosition.z;
        }
        // The zone must end below the flight height; otherwise the next step could be cut short at
        // the top and would not show the full rate.
        ASSERT_EQ(a->mPhase, EActionDroneFlyUp::kClimb);
        a->Update();
        EXPECT_NEAR(drone->mPosition.z - z, row.rate, 1e-3f) << "the full rate above the zone";
        for (int i = 0; i < 1000 && a->mPhase == EActionDroneFlyUp::kClimb; ++i) a->Update();
        // The last step is cut to fit: 1000 or 400 must be met exactly, whatever height the climb
        // had before it.
        EXPECT_FLOAT_EQ(drone->mPosition.z, row.height) << row.code;
        EXPECT_FLOAT_EQ(drone->mHeightOffset, row.height);
        EXPECT_GT(a->mTime, 0.0f);
        // Reaching the height only changes the phase. One more update reports the end, restores
        // the placement mode and enables commands.
        EXPECT_EQ(a->Update(), kActionFinished);
        EXPECT_EQ(drone->mPlacementMode, EGenericObject::kPlaceCustom);
        EXPECT_TRUE(drone->AreCommandsEnabled());
        drone->GetActionList()->Clear();
    }
}

// Starts 500 above the flight height of 1000. The first two updates pass the start and the
// take-off; the third sets the drone down to 1000 in one go and ends the climb.
TEST_F(FlightStartTest, ADroneAboveItsFlightHeightFinishesInItsFirstClimbingUpdate) {
    EVehicle* drone = At(AddVehicle(VProto(411), 30), 0, 0, 1500);
    EActionDroneFlyUp a;
    ASSERT_TRUE(a.Init(drone));
    a.Update();
    a.Update();
    ASSERT_EQ(a.mPhase, EActionDroneFlyUp::kClimb);
    a.Update();
    EXPECT_EQ(a.mPhase, EActionDroneFlyUp::kDone);
    EXPECT_FLOAT_EQ(drone->mPosition.z, 1000.0f);
    FlightRoundTrip(a, 12);
    // The reader finds the drone kind again from the owner.
    const std::vector<uint8_t> bytes = worldtest::StoredBytes([&](EArchive& out) { a.SerializeTo(out); });
    EActionDroneFlyUp back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_TRUE(back.mFireDrone);
    EXPECT_EQ(back.mPhase, EActionDroneFlyUp::kDone);
}

// Adds a launcher of type 410 with a mount for a drone. The prototype's child record supplies the
// name, the child model of the same id supplies the place, and the launch needs both to find where
// the drone appears.
class FWDLaunchTest : public FlightStartTest {
protected:
    void SetUp() override {
        FlightStartTest::SetUp();
        EPrototypeVehicle* proto = VProto(410);
        auto child = std::make_unique<EPrototypeChild>();
        child->mId = 7;
        child->mName = u"Drone";
        proto->mChildren.push_back(std::move(child));
        launcher = At(AddVehicle(proto, 40), 1000, 500, 0);
        // Turned a quarter to the left: the mount 100 ahead lies 100 along y.
        VisMatrix3x3_cl yaw;
        // Only the four entries of the turn about z are written. They map the mount (100, 0, 50)
        // to (0, 100, 50) before the launcher's position is added.
        yaw(0, 0) = 0;
        yaw(1, 0) = 1;
        yaw(0, 1) = -1;
        yaw(1, 1) = 0;
        launcher->SetRotation(yaw);
        launcher->mChildModels[7].mChildId = 7;
        launcher->mChildModels[7].mPosition = VisVector_cl(100, 0, 50);
        // An owner other than a plain zero, so the test can tell that the launch passes it on to
        // the drone.
        launcher->mOwnerPlayer = 2;
    }
    // Makes a drone in the state of cargo: hidden and attached to the launcher. It has the fixed
    // id 41, so a test can carry one such drone at a time.
    EVehicle* CarriedDrone(int32_t code) {
        EVehicle* drone = At(AddVehicle(VProto(code), 41), 0, 0, 0);
        drone->Hide();
        launcher->AttachObject(drone);
        return drone;
    }
    int32_t Step(EGenericObject* o) { return o->GetActionList()->Update(); }

    EVehicle* launcher = nullptr;
};

// Follows the launch over two steps of the launcher's list: the first starts the animation, the
// second detaches the drone, places it at the mount and gives both vehicles their next actions.
TEST_F(FWDLaunchTest, TheLaunchUnloadsPlacesSelectsAndLiftsTheFireDrone) {
    EVehicle* drone = CarriedDrone(411);
    auto* launch = static_cast<EActionStartFWDrone*>(launcher->PushActionStartFWDrone(kPushAppend));
    ASSERT_NE(launch, nullptr);
    EXPECT_EQ(launch->mDroneChildId, 7) << "the child record named drone, without regard to case";
    EXPECT_EQ(Step(launcher), kActionContinue) << "the launch animation first";
    EXPECT_EQ(launch->mPhase, 1);
    Step(launcher);
    EXPECT_EQ(launcher->GetActionList()->GetCurrentTypeId(), EActionUnload::GetStaticTypeId());
    EXPECT_TRUE(launcher->mAttachedIds.empty()) << "detached";
    EXPECT_EQ(drone->mAttachedToId, 0);
    EXPECT_FALSE(drone->mHidden);
    EXPECT_EQ(drone->mOwnerPlayer, 2);
    EXPECT_FALSE(drone->AreCommandsEnabled());
    // The mount in the world is (1000, 500, 0) + (0, 100, 50) = (1000, 600, 50). Without the
    // launcher's rotation the drone would stand at (1100, 500, 50).
    EXPECT_NEAR(drone->mPosition.x, 1000.0f, 1e-3f);
    EXPECT_NEAR(drone->mPosition.y, 600.0f, 1e-3f);
    EXPECT_NEAR(drone->mPosition.z, 50.0f, 1e-3f);
    EXPECT_FLOAT_EQ(drone->mHeightOffset, 50.0f);
    EXPECT_EQ(drone->GetActionList()->GetCurrentTypeId(), EActionDroneFlyUp::GetStaticTypeId());
    auto* kind = dynamic_cast<EVehicleKindDrone*>(drone->GetKind());
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->mFlying) << "airborne";
    // Both lists still hold unfinished actions, the climb and the unloading, so they are emptied
    // before teardown.
    drone->GetActionList()->Clear();
    launcher->GetActionList()->Clear();
}

TEST_F(FWDLaunchTest, WithoutAFireDroneOnTheLauncherTheLaunchEndsWithoutEffect) {
    // Code 0 stands for an empty launcher in this loop; 303 is a drone type that the climb does
    // not treat as a fire drone. Both must end the launch in its second step.
    for (int32_t code : {0, 303}) {
        EVehicle* other = nullptr;
        if (code) other = CarriedDrone(code);
        EActionStartFWDrone* launch =
            static_cast<EActionStartFWDrone*>(launcher->PushActionStartFWDrone(kPushAppend));
        ASSERT_NE(launch, nullptr);
        Step(launcher);
        EXPECT_EQ(Step(launcher), kActionFinished) << code;
        EXPECT_FALSE(launcher->HasActions()) << "no unloading";
        if (other) {
            EXPECT_TRUE(other->mHidden);
            EXPECT_EQ(other->mAttachedToId, launcher->mID) << "still carried";
            EXPECT_FALSE(other->HasActions());
        }
    }
    EActionStartFWDrone saved;
    ASSERT_TRUE(saved.Init(launcher));
    // Saves the launch in the phase it has after its first step, between the animation and the
    // release of the drone.
    saved.mPhase = 1;
    FlightRoundTrip(saved, 4);
}

// Sets up car 50, path 60 and two gangsters, 70 and 71. Nobody is aboard yet, because the order of
// boarding decides who counts as the driver.
class GetawayTest : public FlightStartTest {
protected:
    void SetUp() override {
        FlightStartTest::SetUp();
        car = At(AddVehicle(VProto(0), 50), 200, 0, 0);
        car->SetPassengerCapacity(2, true);
        path = new EPath();
        path->mID = 60;
        path->mTravelSpeed = 7.0f;
        // The path has two node sets that run in opposite directions: one from x = 0 to 1000 at y
        // = 0, the other back from 1000 to 0 at y = 40.
        path->GetNodeSet().AddPoint(0, 0, 0, false);
        path->GetNodeSet().AddPoint(1000, 0, 0, false);
        path->GetOtherNodeSet().AddPoint(1000, 40, 0, false);
        path->GetOtherNodeSet().AddPoint(0, 40, 0, false);
        scene->get()->AddActor(path, false);
        driver = Add(Proto(EPerson::kRoleGangster), 70);
        other = Add(Proto(EPerson::kRoleGangster), 71);
    }
    // Sets both sides of the link, the car's passenger list and the person's parent. The first
    // person to board is the one the start accepts as driver.
    void Board(EPerson* p) {
        car->AddPassenger(p);
        p->SetParentObject(car);
    }

    EVehicle* car = nullptr;
    EPath* path = nullptr;
    EPerson* driver = nullptr;
    EPerson* other = nullptr;
};

TEST_F(GetawayTest, TheDriverSetsOffAsAnArmedGetawayCarAlongThePath) {
    Board(driver);
    Board(other);
    EAction* start = driver->PushActionStartFlightWithCar(kPushAppend, car, path, nullptr);
    ASSERT_NE(start, nullptr);
    EActionInfo info;
    start->GetInfo(info);
    EXPECT_EQ(info.Data0.GetInt(), 50);
    EXPECT_EQ(info.Data1.GetInt(), 60);
    // One update does the whole start and finishes, so the expectations below need no further
    // steps.
    EXPECT_EQ(driver->GetActionList()->Update(), kActionFinished);
    EXPECT_EQ(mission.getaways, std::vector<int32_t>{50});
    ASSERT_NE(car->GetKind(), nullptr);
    EXPECT_EQ(car->GetKind()->GetTypeCode(), 28);
    auto* kind = dynamic_cast<ArmedFlagKind*>(car->GetKind());
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->mArmed);
    EXPECT_EQ(car->mPath, path);
    EXPECT_FLOAT_EQ(car->mPathSpeed, 7.0f) << "no speed of its own: the path's";
}

// Each row breaks one condition of the start. Init still accepts the action; Update is what finds
// the fault, and it finishes quietly without reporting a getaway or changing the car.
TEST_F(GetawayTest, AnyoneButTheDriverStartsNothing) {
    struct Row {
        const char* what;
        bool boardDriverFirst, otherIsOwner, dropPath, vehicleOwner;
    } rows[] = {
        {"another person is the first passenger", false, true, false, false},
        {"the path is gone", true, false, true, false},
        {"the owner is not a person", true, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        car->SetPassengerCapacity(2, true);
        if (row.boardDriverFirst) {
            Board(driver);
            Board(other);
        } else {
            Board(other);
            Board(driver);
        }
        EActionStartFlightWithCar a;
        EGenericObject* owner = row.vehicleOwner ? static_cast<EGenericObject*>(car) : driver;
        ASSERT_TRUE(a.Init(owner, car, path, nullptr));
        // The action keeps the path's id and looks it up when it runs. No actor has 999, so this
        // acts like a path removed after the order was given.
        if (row.dropPath) a.mPathId = 999;
        EXPECT_EQ(a.Update(), kActionFinished);
        // The list is never cleared between rows, so a wrong start in one row also shows up in the
        // rows after it.
        EXPECT_TRUE(mission.getaways.empty());
        // The car may have no controller at all, which counts as code 0 here and so as different
        // from 28.
        EXPECT_NE(car->GetKind() ? car->GetKind()->GetTypeCode() : 0, 28);
        EXPECT_EQ(car->mPath, nullptr);
    }
    EActionStartFlightWithCar none;
    EXPECT_FALSE(none.Init(driver, nullptr, path, nullptr)) << "car and path must be given";
    EXPECT_FALSE(none.Init(driver, car, nullptr, nullptr));
}

TEST_F(GetawayTest, TheEventNumberIsSavedOnlyFromVersion279On) {
    EActionStartFlightWithCar a;
    ASSERT_TRUE(a.Init(driver, car, path, nullptr));
    FlightRoundTrip(a, 12, EActionStartFlightWithCar::kEventVersion);
    // Version 278 is the last one without the event number: 8 own bytes against 12, a difference
    // of one 32-bit value.
    FlightRoundTrip(a, 8, 278);
    // A version-278 archive holds no event number: the next value is not taken for one.
    const std::vector<uint8_t> old = worldtest::StoredBytes([&](EArchive& out) {
        out.SetVersion(278);
        a.SerializeTo(out);
        // A marker behind the action. A reader that wrongly took an event number would swallow
        // these four bytes, and the read of the next value would no longer give 1234.
        out.Write(int32_t(1234));
    });
    EActionStartFlightWithCar back;
    ASSERT_TRUE(worldtest::ReadStored(old, [&](EArchive& in) {
        in.SetVersion(278);
        bool ok = back.SerializeFrom(in);
        int32_t next = 0;
        in.Read(next);
        EXPECT_EQ(next, 1234);
        return ok;
    }));
    EXPECT_EQ(back.mCarId, 50);
    EXPECT_EQ(back.mPathId, 60);
    EXPECT_EQ(back.mEvent, nullptr);
}

} // namespace
