// The police drone's search: the climb to 400 above the floor, the wandering hops without
// a hidden gangster, revealing one within 100 and flying to one farther off, following a
// revealed gangster, and losing it.

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/units/FindGangster.h"
#include "Game/common/memoryarchive.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/state/Game.h"
#include "platform/os/random.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace vehicletest;

namespace {

// Records what the search reports to the running mission: the ids of gangsters found, in order,
// and a count of losses.
class FindGangsterTestMission : public EMission {
public:
    void OnGangsterFound(EPerson* p) override { found.push_back(p->mID); }
    void OnFoundPersonLost() override { ++lost; }
    std::vector<int32_t> found;
    int lost = 0;
};

class FindGangsterTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        // The mission is a member of this fixture, so TearDown unsets it as the running one before
        // the fixture goes.
        SetRunningMission(&mission);
        router = std::make_unique<actiontest::FakeRouter>();
        drone = AddVehicle(VProto(303), 50);
        drone->mPosition = VisVector_cl(0, 0, 0, 1);
        drone->SetSpeed(10.0f);
    }
    void TearDown() override {
        SetRunningMission(nullptr);
        router.reset();
        VehicleTest::TearDown();
    }
    // A search already at its flight height, in the state given.
    EActionFindGangster* Searching(uint32_t state) {
        auto* a = new EActionFindGangster();
        EXPECT_TRUE(a->Init(drone));
        drone->GetActionList()->Push(kPushAppend, a);
        // Overwriting the state skips take-off and climb; the position and height offset below are
        // then set to the 400 a real climb would have reached.
        a->mState = state;
        drone->SetPlacementMode(EGenericObject::kPlaceNone);
        drone->mPosition = VisVector_cl(0, 0, 400, 1);
        drone->SetHeightOffset(400.0f);
        return a;
    }
    EPerson* HiddenGangster(int32_t id, float x) {
        EPerson* p = Add(Proto(EPerson::kRoleGangster), id);
        p->mPosition = VisVector_cl(x, 0, 0, 1);
        p->Hide();
        return p;
    }

    FindGangsterTestMission mission;
    std::unique_ptr<actiontest::FakeRouter> router;
    EVehicle* drone = nullptr;
};

TEST_F(FindGangsterTest, TheDroneClimbsGentlyThenEightAStepAndStopsAtExactly400) {
    auto* a = new EActionFindGangster();
    ASSERT_TRUE(a->Init(drone));
    drone->GetActionList()->Push(kPushAppend, a);
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(a->mState, EActionFindGangster::kTakeOff);
    EXPECT_EQ(drone->GetPlacementMode(), EGenericObject::kPlaceNone);
    // The "start" animation ends (at once without a model).
    for (int i = 0; i < 100 && a->mState == EActionFindGangster::kTakeOff; ++i) a->Update();
    ASSERT_EQ(a->mState, EActionFindGangster::kClimbing);
    a->Update();
    EXPECT_NEAR(drone->mPosition.z, 0.4f, 1e-4f) << "the gentle start";
    // The climb speeds up, so the full step is measured from 150 on, well past the gentle start.
    for (int i = 0; i < 1000 && drone->mPosition.z < 150.0f; ++i) a->Update();
    float z = drone->mPosition.z;
    a->Update();
    EXPECT_NEAR(drone->mPosition.z - z, 8.0f, 1e-3f);
    int steps = 0;
    while (a->mState == EActionFindGangster::kClimbing && steps < 1000) {
        a->Update();
        ++steps;
    }
    // Compared without tolerance: a climb that began with 0.4 and goes on by 8 is not bound to
    // land on 400 by itself, so the last step has to be cut to fit.
    EXPECT_EQ(drone->mPosition.z, 400.0f);
    EXPECT_EQ(a->mState, EActionFindGangster::kReachedHeight);
    a->Update();
    EXPECT_EQ(a->mState, EActionFindGangster::kFirstWander);
}

TEST_F(FindGangsterTest, WithoutAHiddenGangsterTheDroneWandersInHopsOf300To700) {
    EActionFindGangster* a = Searching(EActionFindGangster::kFirstWander);
    // A fixed seed gives the same hops in each run.
    os::srand(7);
    for (int hop = 0; hop < 5; ++hop) {
        // Back to the search first: the action is first again.
        while (drone->GetCurrentAction() != a) drone->GetActionList()->RemoveFirst();
        // One update puts a flight and a wait in front of the search, which stays in the list
        // behind them.
        drone->GetActionList()->Update();
        auto* fly = dynamic_cast<EActionFindPath*>(drone->GetCurrentAction());
        ASSERT_NE(fly, nullptr) << hop;
        // The flight is removed before it runs, so the drone stays over (0, 0) and the target's
        // distance from the origin is the hop's length. A target of (300, 400) would be a hop of
        // 500.
        const float d = std::hypot(fly->mTargetPosition.x, fly->mTargetPosition.y);
        EXPECT_GE(d, 300.0f) << hop;
        EXPECT_LE(d, 700.0f) << hop;
        EXPECT_EQ(fly->mTargetPosition.z, 400.0f);
        auto* wait = dynamic_cast<EActionWait*>(drone->GetSecondAction());
        ASSERT_NE(wait, nullptr);
        EXPECT_EQ(wait->mDuration, 1.0f);
        if (hop == 0) {
            EXPECT_EQ(a->mState, EActionFindGangster::kSearch) << "after the first hop it searches";
            while (drone->GetCurrentAction() != a) drone->GetActionList()->RemoveFirst();
            drone->GetActionList()->Update();
            EXPECT_EQ(a->mState, EActionFindGangster::kWander) << "nobody hidden";
        }
    }
}

TEST_F(FindGangsterTest, AHiddenGangsterNearbyIsRevealedOneFartherOffIsFlownToFirst) {
    // The 90 is measured over the ground: with the drone's height of 400 the straight distance
    // would be about 410, outside the reach of 100.
    EPerson* near = HiddenGangster(11, 90.0f);
    EActionFindGangster* a = Searching(EActionFindGangster::kSearch);
    // Choosing and revealing take an update each: the first stores the id and moves to kApproach,
    // the second reveals and reports.
    a->Update();
    ASSERT_EQ(a->mState, EActionFindGangster::kApproach);
    EXPECT_EQ(a->mGangsterId, 11);
    a->Update();
    EXPECT_EQ(mission.found, (std::vector<int32_t>{11}));
    EXPECT_FALSE(near->mHidden);
    EXPECT_TRUE(a->mFound);

    drone->ClearActions();
    HiddenGangster(12, 5150.0f);
    drone->mPosition = VisVector_cl(5000, 0, 400, 1);
    EActionFindGangster* b = Searching(EActionFindGangster::kSearch);
    // Searching has just put the drone back over the origin, so the place is set a second time;
    // from the origin, gangster 12 would be 5150 away instead of 150.
    drone->mPosition = VisVector_cl(5000, 0, 400, 1);
    b->Update();
    EXPECT_EQ(b->mGangsterId, 12);
    drone->GetActionList()->Update();
    auto* fly = dynamic_cast<EActionFindPath*>(drone->GetCurrentAction());
    ASSERT_NE(fly, nullptr) << "150 away: flown to";
    EXPECT_EQ(fly->mTargetPosition.x, 5150.0f);
    EXPECT_EQ(fly->mTargetPosition.z, 400.0f);
    // Gangster 12 is not reported while the drone is still on its way to him.
    EXPECT_EQ(mission.found, (std::vector<int32_t>{11}));
}

TEST_F(FindGangsterTest, ARevealedGangsterIsFollowedAndOneLostIsReportedEachWait) {
    EPerson* g = HiddenGangster(11, 50.0f);
    EActionFindGangster* a = Searching(EActionFindGangster::kSearch);
    a->Update();
    a->Update();
    ASSERT_FALSE(g->mHidden);
    g->mPosition = VisVector_cl(120, 30, 0, 1);
    g->mCurrentSpeed = 5.0f;
    // A single update takes the drone from x = 0 to 120: following sets the position straight to
    // the gangster's, without a flight.
    a->Update();
    EXPECT_EQ(drone->mPosition.x, 120.0f);
    EXPECT_EQ(drone->mPosition.z, 400.0f) << "400 above the floor under the gangster";
    // Caught: the drone waits and reports.
    g->mLinkedPersonId = 99;
    a->Update();
    EXPECT_EQ(a->mState, EActionFindGangster::kWander);
    // After this update the loss has been reported once, and a wait of 2 stands in front of the
    // search, against the 1 that follows a wandering hop.
    drone->GetActionList()->Update();
    EXPECT_EQ(mission.lost, 1);
    auto* wait = dynamic_cast<EActionWait*>(drone->GetCurrentAction());
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->mDuration, 2.0f);
}

TEST_F(FindGangsterTest, SavedFormRoundTripsAndIsRefusedWhenCut) {
    EActionFindGangster* a = Searching(EActionFindGangster::kApproach);
    a->mGangsterId = 11;
    a->mFound = true;
    a->mStartHeight = 12.0f;
    EMemoryArchive out, base;
    ASSERT_TRUE(a->SerializeTo(out));
    a->EAction::SerializeTo(base);
    // The archive counts in bits: four 32-bit values and a one-bit flag make 129 on top of the
    // base class's part.
    EXPECT_EQ(out.GetBitCount() - base.GetBitCount(), 32 * 4 + 1);
    EMemoryArchive in(*out.GetStream());
    EActionFindGangster back;
    ASSERT_TRUE(back.SerializeFrom(in));
    EXPECT_EQ(back.mState, EActionFindGangster::kApproach);
    EXPECT_EQ(back.mGangsterId, 11);
    EXPECT_TRUE(back.mFound);
    EXPECT_EQ(back.mStartHeight, 12.0f);
    EMemoryArchive whole(*out.GetStream());
    std::vector<uint8_t> bytes(size_t(whole.GetByteCount()));
    whole.CopyBytes(bytes.data());
    EMemoryArchive shorter;
    // The length is given in bits because a one-bit flag keeps the form from filling whole bytes.
    // Eight bits fewer leave it incomplete, and the read must fail.
    shorter.AppendBits(bytes.data(), out.GetBitCount() - 8);
    EActionFindGangster refused;
    EXPECT_FALSE(refused.SerializeFrom(shorter));
}

} // namespace
