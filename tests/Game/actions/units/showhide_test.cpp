// Hiding and showing (at a free spot), showing once the hiding place is free, and standing
// up after a fall, with their saved forms.

#include "Game/actions/units/ShowHide.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/state/Game.h"
#include "support/consolemark.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vehicletest;

namespace {

// Tests actions that hide, show or raise an object, with the route finder replaced by a fake and
// the mission by one whose permission can be switched. The fakes record what they are asked and
// return what the test sets, so both the questions of an action and its reaction to the answers
// are checked. Actions run either through the owner's list, with the clock advanced first, or by
// direct updates where the test still needs them after they finish. Saved forms are measured,
// restored and cut short by a common helper.
class ShowTestMission : public EMission {
public:
    bool MayShowObject(int32_t id) override {
        asked.push_back(id);
        return mayShow;
    }
    // Permission is granted unless a test withdraws it.
    bool mayShow = true;
    std::vector<int32_t> asked;
};

class ShowHideTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        router = std::make_unique<actiontest::FakeRouter>();
        SetRunningMission(&mission);
    }
    void TearDown() override {
        // The mission and the router are withdrawn before the base fixture takes down the world
        // that uses them.
        SetRunningMission(nullptr);
        router.reset();
        VehicleTest::TearDown();
    }
    // The game hands out its clock as const, hence the cast. At 20 steps a second a tick is worth
    // 0.05 s.
    void Tick() { const_cast<GameClock&>(game->GetClock()).Tick(0.0f, 20, 1.0f); }
    // The clock moves first, so the update sees the new step's time. The action list alone is
    // updated, not the rest of the object.
    int32_t Step(EGenericObject* o) {
        Tick();
        return o->GetActionList()->Update();
    }

    std::unique_ptr<actiontest::FakeRouter> router;
    ShowTestMission mission;
};

// Actions passed here must store at least one byte of their own; otherwise the cut at the end
// would test the base class.
template <class T>
void ExpectRoundTrip(T& action, size_t ownBytes) {
    const auto bytesOf = [](T& a, bool baseOnly) {
        return worldtest::StoredBytes([&](EArchive& out) {
            if (baseOnly)
                a.EAction::SerializeTo(out);
            else
                a.SerializeTo(out);
        });
    };
    const std::vector<uint8_t> bytes = bytesOf(action, false);
    EXPECT_EQ(bytes.size() - bytesOf(action, true).size(), ownBytes);
    T back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(bytesOf(back, false), bytes);
    // Cut short by one byte: refused.
    T damaged;
    const std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(worldtest::ReadStored(shorter, [&](EArchive& in) { return damaged.SerializeFrom(in); }));
}

TEST_F(ShowHideTest, HideAndShowFinishInOneStepAndAFreeSpotIsSoughtFarterEachTime) {
    EVehicle* v = AddVehicle(VProto(7), 10);
    v->mPosition = VisVector_cl(500, 0, 0, 1);
    EAction* hide = v->PushActionShowHide(kPushAppend, true);
    ASSERT_NE(hide, nullptr);
    EActionInfo info;
    EXPECT_EQ(hide->GetInfo(info).Data0.GetInt(), 1);
    Step(v);
    EXPECT_TRUE(v->mHidden);
    // The finished action has left the list within that same step.
    EXPECT_FALSE(v->HasActions());

    struct Row {
        int freeAt; // the try that finds a spot (0 none)
        std::vector<float> tried;
        // Where the vehicle ends up: 600 when the fake moved it by 100 from 500, or 500 when no
        // try succeeded. It is shown in either case.
        float x;
    } rows[] = {
        {1, {100}, 600}, {2, {100, 250}, 600}, {3, {100, 250, 1000}, 600}, {0, {100, 250, 1000}, 500}};
    for (const Row& row : rows) {
        v->Hide();
        v->mPosition = VisVector_cl(500, 0, 0, 1);
        // Emptied for each row, because the recorded search steps are compared as a whole.
        router->freeSteps.clear();
        int tries = 0;
        router->freePosition = [&](Actor*, VisVector_cl& p) {
            // Counting starts at one, so a row with 0 never matches and all three tries fail. The
            // position is changed on success alone.
            if (++tries != row.freeAt) return false;
            p.x += 100.0f;
            return true;
        };
        // Not pushed, so the test updates it directly, can still save it after it has finished,
        // and deletes it itself.
        auto* show = new EActionShowHide();
        ASSERT_TRUE(show->Init(v, false, true, 8));
        EXPECT_EQ(show->Update(), kActionFinished);
        EXPECT_FALSE(v->mHidden);
        EXPECT_EQ(router->freeSteps, row.tried) << row.freeAt;
        EXPECT_FLOAT_EQ(v->mPosition.x, row.x) << row.freeAt;
        ASSERT_FALSE(router->freeTries.empty());
        EXPECT_FLOAT_EQ(router->freeTries.back()[1], 1.0f);
        // The 8 given to Init reaches the search unchanged.
        EXPECT_FLOAT_EQ(router->freeTries.back()[2], 8.0f);
        ExpectRoundTrip(*show, 6);
        delete show;
        router->freeTries.clear();
    }
}

TEST_F(ShowHideTest, AWaitingVehicleAppearsOnlyWhenAllowedAndItsPlaceIsFree) {
    struct Row {
        int32_t type;
        int32_t flags;
    } rows[] = {{7, 0}, {16, 32}};
    // Counted up so that the vehicles of the two rows have different ids.
    int32_t id = 20;
    for (const Row& row : rows) {
        EVehicle* v = AddVehicle(VProto(row.type), id++);
        v->mPosition = VisVector_cl(300, 0, 0, 1);
        v->Hide();
        ASSERT_TRUE(v->mHidden);
        EAction* a = v->PushActionShowIfNotColliding(kPushAppend);
        ASSERT_NE(a, nullptr);
        mission.mayShow = false;
        // Updated directly, so the action stays in the list after finishing and can be updated
        // once more below.
        EXPECT_EQ(a->Update(), kActionContinue);
        EXPECT_EQ(mission.asked.back(), v->mID);
        mission.mayShow = true;
        bool blocked = true;
        std::vector<int32_t> flags;
        router->collision = [&](Actor*, const VisVector_cl& at, const VisMatrix3x3_cl&, int32_t f) {
            flags.push_back(f);
            EXPECT_FLOAT_EQ(at.x, 300.0f) << "the hiding place is tested";
            return blocked;
        };
        // Permission alone is not enough: while the place is blocked the vehicle stays hidden and
        // the action keeps waiting.
        EXPECT_EQ(a->Update(), kActionContinue);
        EXPECT_TRUE(v->mHidden);
        blocked = false;
        EXPECT_EQ(a->Update(), kActionFinished);
        EXPECT_FALSE(v->mHidden);
        ASSERT_FALSE(flags.empty());
        // The flags handed to the collision test depend on the vehicle's type, so each row expects
        // its own value.
        EXPECT_EQ(flags.back(), row.flags) << row.type;
        // A shown owner finishes at once.
        EXPECT_EQ(a->Update(), kActionFinished);
        // The callback refers to variables of this loop turn, so it is removed before they go out
        // of scope.
        router->collision = nullptr;
        v->ClearActions();
    }
}

TEST_F(ShowHideTest, AFallenPersonStandsUpAndIdlesOnceTheDurationHasPassed) {
    EPerson* p = Add(Proto(0), 30);
    p->mPosition = VisVector_cl(100, 100, 0, 1);
    // Adds 40 at each successful call, so a second move would leave the person at 180 and not at
    // 140.
    router->freePosition = [](Actor*, VisVector_cl& at) {
        at.x += 40.0f;
        return true;
    };
    auto* a = static_cast<EActionStandUp*>(p->PushActionStandUp(kPushAppend, 2.0f));
    ASSERT_NE(a, nullptr);
    int steps = 0;
    while (p->HasActions() && steps < 100) {
        Step(p);
        ++steps;
    }
    // Forty steps of 0.05 s make 2 s, so the action ends when the duration is reached.
    EXPECT_EQ(steps, 40) << "2 s at 20 steps a second";
    EXPECT_FLOAT_EQ(p->mPosition.x, 140.0f) << "moved once to the free spot";
    EXPECT_EQ(p->GetPlacementMode(), 6);
    // A single entry shows that the search was made once, not in each of the forty steps.
    EXPECT_EQ(router->freeSteps, (std::vector<float>{100.0f}));

    // No free spot: the person stays and the console says so.
    router->freePosition = [](Actor*, VisVector_cl&) { return false; };
    EPerson* q = Add(Proto(0), 31);
    // The name is set because the console message quotes it.
    q->SetName(BLWString(u"Kim"));
    // Taken before the update whose message it has to find.
    testsupport::ConsoleMark mark;
    EActionStandUp standUp;
    // With a duration of zero, one direct update is enough to reach the search and finish.
    ASSERT_TRUE(standUp.Init(q, 0.0f));
    EXPECT_EQ(standUp.Update(), kActionFinished);
    EXPECT_TRUE(
        mark.Has("?Could not find free position in action 'StandUp' for person Kim of prototype test"));
    // A new action that has not been updated, so the round trip covers the state just after Init.
    EActionStandUp fresh;
    ASSERT_TRUE(fresh.Init(q, 2.0f));
    ExpectRoundTrip(fresh, 9);
}

} // namespace
