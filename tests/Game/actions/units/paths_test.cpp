// Path assignment and bridge crossings: clearing and unknown names, the crossing speeds,
// waiting for a busy bridge, the reach of the ends, the way to a queued return to base,
// the crossing itself with the bridge held busy exactly while the action is listed, and
// the saved forms.

#include "Game/actions/EActionWait.h"
#include "Game/actions/units/Paths.h"
#include "Game/common/memoryarchive.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/world/bridgeinstallpoint.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace vehicletest;

namespace {

// Shared ground for the tests below: a vehicle scene with the action classes registered and a
// started game, plus a fake router that lives as long as each test. The helpers place a bridge or
// a car and advance one unit by one step at a time.
class PathsTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        router = std::make_unique<actiontest::FakeRouter>();
    }
    void TearDown() override {
        // The router goes before the base fixture takes its own state down, the reverse of the
        // order in SetUp.
        router.reset();
        VehicleTest::TearDown();
    }
    // A laid bridge along x about the origin: its ends lie 50 beyond x = -300 and 300.
    EBridgeInstallPoint* Bridge(bool laid = true) {
        auto* bridge =
            static_cast<EBridgeInstallPoint*>(scene->get()->AddActor(new EBridgeInstallPoint(), false));
        // The first vector holds half sizes and the second the centre, so the deck runs from x =
        // -300 to 300. Every bridge made here lies in the same place.
        bridge->SetBox(EOrientedBox(VisVector_cl(300, 100, 50), VisVector_cl(0, 0, 0), VisMatrix3x3_cl()));
        bridge->mInstalled = laid;
        return bridge;
    }
    static VisVector_cl End(EBridgeInstallPoint* bridge, EGenericObject* unit, int kind) {
        VisVector_cl out;
        bridge->GetApproachPosition(out, unit, kind, nullptr);
        return out;
    }
    EVehicle* Car(int32_t id, const VisVector_cl& at) {
        EVehicle* v = AddVehicle(VProto(7), id);
        v->mPosition = VisVector_cl(at.x, at.y, at.z, 1);
        // CrossingSpeedsFollowTheOwnerKind and the 25 a step in the crossing test both rest on
        // this speed of 10.
        v->SetSpeed(10.0f);
        v->UpdateBounds();
        return v;
    }
    // The game hands out its clock as const, hence the cast. One tick is the 0.05 that the
    // crossing test multiplies by.
    void Tick() { const_cast<GameClock&>(game->GetClock()).Tick(0.0f, 20, 1.0f); }
    // The clock moves before the list updates, so the actions see fresh time in every step. The
    // result is that of the whole list, not of a single action.
    int32_t Step(EGenericObject* o) {
        Tick();
        return o->GetActionList()->Update();
    }

    std::unique_ptr<actiontest::FakeRouter> router;
};

TEST_F(PathsTest, UsePathAssignsTheNamedPathClearsWithNoneAndAssignsNothingForAnUnknownName) {
    auto* path = new EPath();
    path->mID = 70;
    path->SetName(BLWString(u"road"));
    path->mCollisionMode = EPath::kCollisionStop;
    path->GetNodeSet().AddPoint(0, 0, 0, false);
    path->GetNodeSet().AddPoint(1000, 0, 0, false);
    path->GetOtherNodeSet().AddPoint(1000, 40, 0, false);
    path->GetOtherNodeSet().AddPoint(0, 40, 0, false);
    scene->get()->AddActor(path, false);
    EVehicle* v = Car(50, VisVector_cl(0, 0, 0));
    // The name is given in capitals while the path is called "road", so finding it depends on a
    // comparison that ignores case.
    ASSERT_NE(v->PushActionUsePath(kPushAppend, "ROAD", 7.0f, true), nullptr);
    EXPECT_EQ(Step(v), kActionFinished);
    EXPECT_EQ(v->mPath, path) << "names compare without case";
    EXPECT_FLOAT_EQ(v->mPathSpeed, 7.0f);

    auto* unknown = static_cast<EActionUsePath*>(v->PushActionUsePath(kPushAppend, "nowhere", 3.0f, true));
    ASSERT_NE(unknown, nullptr);
    // An unknown name still yields an action. The id -1 together with a false mClear sets it apart
    // from a request to clear, which is why the path assigned earlier survives the step.
    EXPECT_EQ(unknown->mPathId, -1);
    EXPECT_FALSE(unknown->mClear);
    EXPECT_EQ(Step(v), kActionFinished);
    EXPECT_EQ(v->mPath, path) << "nothing assigned, nothing taken away";

    // A null path is the request to clear: the step removes the path that the two earlier actions
    // left in place.
    ASSERT_NE(v->PushActionUsePathActor(kPushAppend, nullptr, true, 1.0f), nullptr);
    EXPECT_EQ(Step(v), kActionFinished);
    EXPECT_EQ(v->mPath, nullptr);
    EXPECT_FALSE(v->HasActions());

    EActionUsePath info;
    // This action is initialised on the stack and never pushed, so the record shows what Init
    // alone stored, with the path's id 70 first.
    ASSERT_TRUE(info.Init(v, path, false, 2.0f));
    EActionInfo record;
    info.GetInfo(record);
    EXPECT_EQ(record.Data0.GetInt(), 70);
    EXPECT_EQ(record.Data1.GetInt(), 0);
    EXPECT_EQ(record.Data2.GetInt(), 0);
}

TEST_F(PathsTest, CrossingSpeedsFollowTheOwnerKind) {
    EBridgeInstallPoint* bridge = Bridge();
    EGenericObject thing(kActorObject);
    EPerson* walker = Add(Proto(EPerson::kRoleCivilian), 11);
    EPerson* linked = Add(Proto(EPerson::kRoleCivilian), 12);
    // The link names the walker by id 11. It is the only difference between the two civilians, so
    // it alone accounts for the drop from 2 to 1.
    linked->mLinkedPersonId = 11;
    EActionCrossBridge a, b, c, d, refused;
    ASSERT_TRUE(a.Init(Car(50, VisVector_cl(0, 0, 0)), bridge));
    ASSERT_TRUE(b.Init(walker, bridge));
    ASSERT_TRUE(c.Init(linked, bridge));
    ASSERT_TRUE(d.Init(&thing, bridge));
    EXPECT_FALSE(refused.Init(walker, nullptr));
    EXPECT_EQ(a.mSpeed, 10.0f);
    EXPECT_EQ(b.mSpeed, 2.0f) << "a civilian who does not run";
    EXPECT_EQ(c.mSpeed, 1.0f) << "halved while linked";
    EXPECT_EQ(d.mSpeed, 20.0f);
    EXPECT_FALSE(a.mInterruptible) << "a crossing is not cut off";
    EXPECT_TRUE(a.mApproaching);
}

TEST_F(PathsTest, AVehicleCrossesFromTheNearerEndHoldingTheBridgeBusyWhileListed) {
    EBridgeInstallPoint* bridge = Bridge();
    // The car starts at the origin only so that both ends can be worked out for it; it is then
    // moved to 10 from end B.
    EVehicle* v = Car(50, VisVector_cl(0, 0, 0));
    const VisVector_cl a = End(bridge, v, EBridgeInstallPoint::kApproachEndA);
    const VisVector_cl b = End(bridge, v, EBridgeInstallPoint::kApproachEndB);
    v->mPosition = VisVector_cl(b.x + 10.0f, b.y, 0, 1);
    auto* cross = static_cast<EActionCrossBridge*>(v->PushActionCrossBridge(kPushAppend, bridge));
    ASSERT_NE(cross, nullptr);
    // The wait gives the list something to go on with, so the end of the crossing shows as a
    // change of current action.
    v->PushActionWait(kPushAppend, 1.0f);
    EXPECT_EQ(Step(v), kActionContinue);
    EXPECT_TRUE(bridge->mCrossing);
    EXPECT_FALSE(cross->mApproaching);
    EXPECT_TRUE(v->IsMoving());
    // From end B to end A, half the radius past A's stand.
    EXPECT_NEAR(cross->mEnd.x, a.x + v->GetRadius() / 2.0f, 1e-2f);
    // Which end has the larger x is left open, so the expected sign is taken from the two ends.
    EXPECT_NEAR(cross->mDirection.x, a.x > b.x ? 1.0f : -1.0f, 1e-4f);
    // Across at the vehicle's speed: 10 x 50 x 0.05 = 25 a step.
    const float endX = cross->mEnd.x;
    const float before = v->mPosition.x;
    EXPECT_EQ(Step(v), kActionContinue);
    EXPECT_NEAR(std::fabs(v->mPosition.x - before), 25.0f, 1e-2f);
    int steps = 0;
    // The ends lie about 700 apart, which is some 28 steps of 25. The limit of 1000 only keeps a
    // crossing that never ends from hanging the test.
    while (v->IsCurrentAction("EActionCrossBridge") && steps < 1000) {
        EXPECT_TRUE(bridge->mCrossing);
        Step(v);
        ++steps;
    }
    EXPECT_FALSE(bridge->mCrossing) << "free once the action left the list";
    EXPECT_FALSE(v->IsMoving());
    // The tolerance is one step's travel, as the last step need not land exactly on the end.
    EXPECT_NEAR(v->mPosition.x, endX, 25.0f) << "at the far end";
    EXPECT_TRUE(v->IsCurrentAction("EActionWait"));
}

TEST_F(PathsTest, ASecondUnitWaitsInterruptiblyWhileTheBridgeIsBusy) {
    EBridgeInstallPoint* bridge = Bridge();
    EVehicle* v = Car(50, VisVector_cl(0, 0, 0));
    const VisVector_cl b = End(bridge, v, EBridgeInstallPoint::kApproachEndB);
    v->mPosition = VisVector_cl(b.x, b.y, 0, 1);
    // The flag is set by hand in place of another unit, so it stays set until the test clears it.
    bridge->mCrossing = true;
    auto* cross = static_cast<EActionCrossBridge*>(v->PushActionCrossBridge(kPushAppend, bridge));
    ASSERT_NE(cross, nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Step(v), kActionContinue);
    EXPECT_TRUE(cross->mApproaching);
    EXPECT_TRUE(cross->mInterruptible) << "other orders may come meanwhile";
    bridge->mCrossing = false;
    EXPECT_EQ(Step(v), kActionContinue);
    EXPECT_FALSE(cross->mApproaching) << "it starts as soon as the bridge is free";
    EXPECT_FALSE(cross->mInterruptible);
    EXPECT_TRUE(bridge->mCrossing);
    // Once the crossing has begun, an interrupting push is refused and returns null.
    EXPECT_EQ(v->PushActionWait(kPushInterrupt, 1.0f), nullptr);
}

TEST_F(PathsTest, AUnitTooFarFromBothEndsDoesNotCross) {
    EBridgeInstallPoint* bridge = Bridge();
    EVehicle* v = Car(50, VisVector_cl(0, 0, 0));
    VisVector_cl b;
    struct Row {
        // With a radius of 100 the reach is max(120, 50) = 120, so the rows stand 1 inside and 1
        // outside it.
        float offset;
        int32_t result;
    } rows[] = {{119.0f, kActionContinue}, {121.0f, kActionClearList}};
    for (const Row& row : rows) {
        // The first row leaves a crossing under way and the bridge busy. Without this reset the
        // second row would not start from the same state.
        v->ClearActions();
        bridge->mCrossing = false;
        // A radius of 100 (placing the unit measures it again).
        v->mRadius = 100.0f;
        b = End(bridge, v, EBridgeInstallPoint::kApproachEndB);
        v->mPosition = VisVector_cl(b.x + row.offset, b.y, 0, 1);
        ASSERT_NE(v->PushActionCrossBridge(kPushAppend, bridge), nullptr);
        EXPECT_EQ(Step(v), row.result) << "reach max(1.2 r, 50) = 120; at " << row.offset;
    }
    // Not laid: nothing to cross either.
    EBridgeInstallPoint* open = Bridge(false);
    v->ClearActions();
    // The car stands exactly on the end kept from the last row, so distance cannot be the reason
    // for the refusal.
    v->mPosition = VisVector_cl(b.x, b.y, 0, 1);
    ASSERT_NE(v->PushActionCrossBridge(kPushAppend, open), nullptr);
    EXPECT_EQ(Step(v), kActionClearList);
}

TEST_F(PathsTest, AFailedCrossingLeadsStraightToAQueuedReturnToBase) {
    EBridgeInstallPoint* bridge = Bridge();
    // At x = 5000 the car is thousands of units from either end, so the crossing fails on its
    // first step.
    EVehicle* v = Car(50, VisVector_cl(5000, 0, 0));
    ASSERT_NE(v->PushActionCrossBridge(kPushAppend, bridge), nullptr);
    v->PushActionWait(kPushAppend, 1.0f);
    v->PushActionWait(kPushAppend, 2.0f);
    ASSERT_NE(v->PushActionReturnToBase(kPushAppend), nullptr);
    v->PushActionWait(kPushAppend, 3.0f);
    // With a return to base in the queue the failure reports finished, where the test above gets
    // kActionClearList. Of five queued actions the crossing and two waits go, leaving the return
    // and the wait behind it.
    EXPECT_EQ(Step(v), kActionFinished);
    EXPECT_TRUE(v->IsCurrentAction("EActionReturnToBase")) << "the actions in between are gone";
    EXPECT_EQ(v->GetActionCount(), 2);
}

TEST_F(PathsTest, SavedFormsRoundTripAndAnIdOfAnotherKindFindsNoBridge) {
    EBridgeInstallPoint* bridge = Bridge();
    EVehicle* v = Car(50, VisVector_cl(0, 0, 0));
    EActionCrossBridge cross;
    ASSERT_TRUE(cross.Init(v, bridge));
    cross.mEnd = VisVector_cl(1, 2, 3, 1);
    cross.mEndPlane = 4.0f;
    cross.mBlocked = true;
    EMemoryArchive out, base;
    ASSERT_TRUE(cross.SerializeTo(out));
    // The qualified call writes the base part alone. Subtracting it leaves the crossing's own
    // fields: 27 values of 32 bits and 2 flags, 866 bits.
    cross.EAction::SerializeTo(base);
    // Three vectors-worth of floats, an id, the plane, two rotations, the speed, two flags.
    EXPECT_EQ(out.GetBitCount() - base.GetBitCount(), (3 + 1 + 3 + 1 + 9 + 1 + 9) * 32 + 2);
    EMemoryArchive in(*out.GetStream());
    EActionCrossBridge back;
    ASSERT_TRUE(back.SerializeFrom(in));
    // The pointer is found again from the saved id, which works because this bridge was added to
    // the scene.
    EXPECT_EQ(back.mBridge, bridge);
    EXPECT_EQ(back.mEnd.y, 2.0f);
    EXPECT_EQ(back.mEndPlane, 4.0f);
    EXPECT_TRUE(back.mBlocked);

    // The id of a vehicle: no bridge point, and the update ends the list.
    EBridgeInstallPoint stray;
    // The stray bridge is never added to the scene and borrows the car's id, so on loading the id
    // leads to a vehicle and the bridge stays null.
    stray.mID = v->mID;
    EActionCrossBridge other;
    ASSERT_TRUE(other.Init(v, &stray));
    EMemoryArchive out2;
    ASSERT_TRUE(other.SerializeTo(out2));
    EMemoryArchive in2(*out2.GetStream());
    // Made on the heap, unlike the other actions here, because it is pushed into the car's list.
    auto* loaded = new EActionCrossBridge();
    ASSERT_TRUE(loaded->SerializeFrom(in2));
    EXPECT_EQ(loaded->mBridge, nullptr);
    v->GetActionList()->Push(kPushAppend, loaded);
    EXPECT_EQ(Step(v), kActionClearList);

    EActionUsePath use;
    // A null name asks to clear, and that choice has to survive saving as a flag of its own.
    ASSERT_TRUE(use.InitByName(v, nullptr, 1.0f, true));
    EMemoryArchive u, ubase;
    ASSERT_TRUE(use.SerializeTo(u));
    use.EAction::SerializeTo(ubase);
    EXPECT_EQ(u.GetBitCount() - ubase.GetBitCount(), 32 + 1 + 32 + 1);
    EMemoryArchive uin(*u.GetStream());
    EActionUsePath uback;
    ASSERT_TRUE(uback.SerializeFrom(uin));
    EXPECT_TRUE(uback.mClear);
}

} // namespace
