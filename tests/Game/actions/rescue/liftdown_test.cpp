// The lifting platform: its step per update, the end in the step that reaches the target,
// a move that starts on the wrong side of its target, the riders inside its box and the
// ones just outside, a target that is no number, and the saved form.

#include "Game/actions/rescue/Lift.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Drives the lifting platform's move with real objects and checks height, speed and riders after
// the updates. The platform is a box whose centre stands at its height, and riders are persons
// filed in the scene grid at a chosen height. Some tests push the move on the platform and step
// its action list; others call the action directly on a bare object, where neither riders nor a
// scene matter. Height offset and position z describe the same height and are set together for the
// platform and its riders.
class LiftDownTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
    }
    // A platform 200 × 200 and 40 high whose centre stands at the height.
    EGenericObject* Platform(float height) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = 30;
        // With a half height of 20 a platform at 100 reaches from 80 to 120, which is why the
        // riders below stand at 120.
        o->mEntity = MakeEntity(VisVector_cl(-100, -100, -20), VisVector_cl(100, 100, 20));
        o->mPosition = VisVector_cl(0, 0, height, 1);
        o->mHeightOffset = height;
        // The bounds follow from entity and position, so they are brought up to date after both
        // are set and before the scene takes the object.
        o->UpdateBounds();
        return static_cast<EGenericObject*>(scene->get()->AddActor(o, false));
    }
    EPerson* Rider(int32_t id, float x, float height) {
        EPerson* p = Add(Proto(EPerson::kRoleCivilian), id);
        p->mPlacementMode = 0;
        p->mPosition = VisVector_cl(x, 0, height, 1);
        p->mHeightOffset = height;
        p->UpdateBounds();
        // The person was added to the scene before being moved. Taking it out and adding it again
        // files it in the grid under its new bounds, where the platform's search can find it.
        scene->get()->GetGrid().RemoveActor(p, true);
        scene->get()->GetGrid().AddActor(p);
        return p;
    }
};

TEST_F(LiftDownTest, DownwardsAtItsSpeedUntilTheStepThatReachesTheTarget) {
    EGenericObject* platform = Platform(100.0f);
    ASSERT_NE(platform->PushActionLiftDown(kPushAppend, 0.0f, 40.0f, true), nullptr);
    // The speed is per second and an update covers one tick, so this is the height lost per
    // update.
    const float step = 40.0f * EAction::GetTickLength();
    // The small amount taken off keeps a rounding error from adding a step: a quotient of 50.00001
    // still gives 50, while 50.5 gives 51.
    const int expected = int(std::ceil(100.0f / step - 1e-4f));
    int updates = 0;
    float last = 100.0f;
    while (platform->HasActions() && updates < 1000) {
        platform->GetActionList()->Update();
        ++updates;
        // The last step is left out, since it may be shorter than the others and sets the speed
        // back to zero.
        if (platform->HasActions()) {
            EXPECT_NEAR(last - platform->mHeightOffset, step, 1e-3f) << updates;
            // The tick length cancels out, so the expected value is 40 / 50 = 0.8.
            EXPECT_NEAR(platform->mCurrentSpeed, step / (EAction::GetTickLength() * 50.0f), 1e-4f);
        }
        last = platform->mHeightOffset;
    }
    EXPECT_EQ(updates, expected);
    // Compared exactly: the last step sets the target height itself instead of adding up to it.
    EXPECT_EQ(platform->mHeightOffset, 0.0f);
    EXPECT_EQ(platform->mCurrentSpeed, 0.0f);
}

TEST_F(LiftDownTest, AMoveStartingBeyondItsTargetJumpsThereAndEnds) {
    struct Row {
        float start, target;
        // The first row moves down from 0 to 100, the second up from 100 to 0. Both are already
        // past their target in the given direction, so one update puts them on it.
        bool down;
    } rows[] = {{0.0f, 100.0f, true}, {100.0f, 0.0f, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        EActionLiftDown lift;
        EGenericObject o(kActorObject);
        o.mHeightOffset = row.start;
        o.mPosition.z = row.start;
        ASSERT_TRUE(lift.Init(&o, row.target, 40.0f, row.down));
        EXPECT_EQ(lift.Update(), kActionFinished);
        EXPECT_EQ(o.mHeightOffset, row.target);
    }
}

TEST_F(LiftDownTest, RidersInsideTheBoxRideAlongTheOnesOutsideStay) {
    EGenericObject* platform = Platform(100.0f);
    ASSERT_EQ(platform->mBoxMax.x, 100.0f) << "the fixture's box";
    // The rider touches the box in two directions, x at 100 and the top at 100 + 20 = 120.
    EPerson* on = Rider(11, 100.0f, 120.0f);     // on the edge: bounds count
    EPerson* beside = Rider(12, 100.5f, 120.0f); // just outside
    ASSERT_NE(platform->PushActionLiftDown(kPushAppend, 0.0f, 40.0f, true), nullptr);
    platform->GetActionList()->Update();
    const float step = 40.0f * EAction::GetTickLength();
    // Height offset and position z both have to move by the platform's step, or the rider's two
    // heights would drift apart.
    EXPECT_NEAR(on->mHeightOffset, 120.0f - step, 1e-3f);
    EXPECT_NEAR(on->mPosition.z, 120.0f - step, 1e-3f);
    EXPECT_EQ(beside->mHeightOffset, 120.0f);
    EXPECT_EQ(beside->mPosition.z, 120.0f);
}

TEST_F(LiftDownTest, ATargetOrSpeedThatIsNoNumberEndsWithoutMoving) {
    // Comparisons with NaN are false, so a plain check for having reached the target would never
    // end the move. The action has to finish in its first update and leave the height alone.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (auto [target, speed] : {std::pair{nan, 40.0f}, std::pair{0.0f, nan}}) {
        EGenericObject o(kActorObject);
        o.mHeightOffset = 50.0f;
        EActionLiftDown lift;
        ASSERT_TRUE(lift.Init(&o, target, speed, true));
        EXPECT_EQ(lift.Update(), kActionFinished);
        EXPECT_EQ(o.mHeightOffset, 50.0f);
    }
}

TEST_F(LiftDownTest, TheSavedFormRoundTrips) {
    EGenericObject* platform = Platform(100.0f);
    EActionLiftDown lift;
    // These values are exact in binary, so they can be compared without a tolerance after reading.
    ASSERT_TRUE(lift.Init(platform, -25.0f, 12.5f, false));
    const std::vector<uint8_t> base =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(lift.EAction::SerializeTo(out)); });
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(lift.SerializeTo(out)); });
    // Speed and target take 4 bytes each and the direction 1.
    EXPECT_EQ(bytes.size() - base.size(), 9u);
    EActionLiftDown back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(back.mSpeed, 12.5f);
    EXPECT_EQ(back.mTargetHeight, -25.0f);
    EXPECT_FALSE(back.mDownwards);
    // Storing the restored action again has to give the same bytes, which also covers whatever is
    // not compared one by one.
    EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(back.SerializeTo(out)); }), bytes);
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    EActionLiftDown refused;
    EXPECT_FALSE(worldtest::ReadStored(cut, [&](EArchive& in) { return refused.SerializeFrom(in); }));
    EActionInfo info;
    lift.GetInfo(info);
    EXPECT_EQ(info.Data0.GetFloat(), 12.5f);
}

} // namespace
