// The part animation of doors and flaps: the eased pose, the state changes, the saved
// form and the pose shown right after reading it.

#include "Game/common/archive.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EPartAnimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/state/Game.h"
#include "objecttestutil.h"
#include "tests/Game/scene/scenetestutil.h"

#include <cstring>

using namespace objecttest;

namespace {

// Drives a door's part animation through opening, closing and reloading, and reads the outcome
// from the rotation of the child entity it turns. The fixture wires one part to an owner, a door
// opening by 80 degrees and an entity; tests then change the part through Open, Close, Update or
// plain field writes and compare the entity with the rotation Turned composes. Tests that call
// Update create a Game first, because the movement advances in game steps.
class PartAnimationTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        owner = MakeObject();
        owner->mRotation = VisMath_cl::EulerToMatrix(30, 0, 0);
        door.mRotation = VisMath_cl::EulerToMatrix(0, 0, 10);
        door.mAxis = VisVector_cl(0, 0, 1);
        door.mOpenAngle = 80.0f;
        child.mEntity = MakeEntity(VisVector_cl(0, 0, 0), VisVector_cl(10, 10, 10));
        part = EPartAnimation(owner, &door, &child);
    }
    // The child's entity belongs to no object: left in the world, later tests would trace
    // against its box.
    void TearDown() override {
        if (child.mEntity) child.mEntity->Remove();
        child.mEntity = nullptr;
        ObjectTest::TearDown();
    }
    // The entity's rotation for the door turned by the angle.
    VisMatrix3x3_cl Turned(float angle) const {
        // Yaw stands in for a turn about the door's axis because SetUp makes that axis z; another
        // axis would need another matrix here. The order matters: the turn happens in the door's
        // own frame, then the door's, then the owner's.
        return owner->mRotation * door.mRotation * VisMath_cl::EulerToMatrix(angle, 0, 0);
    }
    bool Shows(float angle) const { return child.mEntity->GetRotationMatrix().IsEqual(Turned(angle), 1e-5f); }

    EGenericObject* owner = nullptr;
    EPrototypeDoor door;
    EChildState child;
    EPartAnimation part;
};

} // namespace

TEST_F(PartAnimationTest, ADurationOfZeroOrLessEndsTheMovementInTheNextStep) {
    Game game;
    // The first pass leaves the part closed, so Open is accepted again for the negative duration.
    for (float duration : {0.0f, -1.0f}) {
        part.Open(duration);
        // Even with no duration Open does not jump to the end; the state changes to open in the
        // following Update.
        EXPECT_EQ(part.mState, EPartAnimation::kOpening);
        part.Update();
        EXPECT_EQ(part.mState, EPartAnimation::kOpen) << duration;
        EXPECT_TRUE(Shows(80.0f)) << duration;
        part.Close(duration);
        part.Update();
        EXPECT_EQ(part.mState, EPartAnimation::kClosed) << duration;
        EXPECT_TRUE(Shows(0.0f)) << duration;
    }
}

TEST_F(PartAnimationTest, AMovementEasesOverItsDurationInGameSteps) {
    Game game; // steps of 0.05 s
    part.Open(0.2f);
    part.Update(); // t = 0.25
    EXPECT_EQ(part.mState, EPartAnimation::kOpening);
    // The easing is 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625, so the door stands
    // at 12.5 of its 80 degrees.
    EXPECT_TRUE(Shows(80.0f * 0.15625f));
    part.Update(); // t = 0.5
    EXPECT_TRUE(Shows(40.0f));
    part.Update();
    part.Update();
    EXPECT_EQ(part.mState, EPartAnimation::kOpen);
    EXPECT_TRUE(Shows(80.0f));
}

TEST_F(PartAnimationTest, OpenAndCloseAreRefusedOnlyWhereTheyAlreadyLead) {
    // States run 0 closed, 1 opening, 2 closing, 3 open. Open is refused from 1 and 3, Close from
    // 0 and 2; a movement under way can be reversed.
    struct Case {
        int32_t from;
        bool open;
        int32_t to;
    } cases[] = {
        {0, true, 1},  {2, true, 1},  {1, true, 1},  {3, true, 3},
        {1, false, 2}, {3, false, 2}, {0, false, 0}, {2, false, 2},
    };
    for (const Case& c : cases) {
        EPartAnimation p;
        p.mState = c.from;
        p.mElapsed = 0.7f;
        p.mOpenDuration = p.mCloseDuration = 5.0f;
        // Both calls return the state they found, whether or not they change it.
        EXPECT_EQ(c.open ? p.Open(2.0f) : p.Close(2.0f), c.from);
        EXPECT_EQ(p.mState, c.to) << c.from << (c.open ? " open" : " close");
        const bool accepted = c.to != c.from;
        // An accepted call restarts the clock and takes the new duration, even when it reverses a
        // half-done movement; a refused one leaves 0.7 and 5 untouched.
        EXPECT_EQ(p.mElapsed, accepted ? 0.0f : 0.7f);
        EXPECT_EQ(c.open ? p.mOpenDuration : p.mCloseDuration, accepted ? 2.0f : 5.0f);
    }
}

TEST_F(PartAnimationTest, AClosedPartLeavesTheEntityAlone) {
    Game game;
    const VisMatrix3x3_cl given = VisMath_cl::EulerToMatrix(12, 34, 56);
    child.mEntity->SetRotationMatrix(given);
    part.Update();
    part.ApplyPose();
    // Zero tolerance: a closed part must not rewrite the rotation at all, neither in Update nor in
    // ApplyPose.
    EXPECT_TRUE(child.mEntity->GetRotationMatrix().IsEqual(given, 0.0f));
    EXPECT_EQ(part.mElapsed, 0.0f);
}

TEST_F(PartAnimationTest, IsMovingNeedsAnEntity) {
    EPartAnimation none(owner, &door, nullptr);
    for (int32_t state : {0, 1, 2, 3}) {
        none.mState = part.mState = state;
        EXPECT_FALSE(none.IsMoving());
        EXPECT_EQ(part.IsMoving(), state == 1 || state == 2);
    }
}

TEST_F(PartAnimationTest, TheSavedFormIsThreeFloatsAndTheStateAndShowsItsPoseAtOnce) {
    Game game;
    scenetest::TempDir dir;
    const std::string path = dir.File("part.sav");
    part.mOpenDuration = 2.0f;
    part.mCloseDuration = 3.0f;
    part.mElapsed = 1.0f;
    part.mState = EPartAnimation::kOpening;
    {
        // The block ends the archive's life before the file is read back.
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        EXPECT_TRUE(part.SerializeTo(out));
    }
    std::vector<uint8_t> bytes = scenetest::ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 5u + 16u); // flag byte and empty header first
    float f[3];
    int32_t state;
    // Copied bytewise because offset 5 is not aligned for a float. The order is open duration,
    // close duration, elapsed time, then the state at 5 + 12 = 17.
    std::memcpy(f, &bytes[5], 12);
    std::memcpy(&state, &bytes[17], 4);
    EXPECT_EQ(f[0], 2.0f);
    EXPECT_EQ(f[1], 3.0f);
    EXPECT_EQ(f[2], 1.0f);
    EXPECT_EQ(state, 1);

    EChildState other;
    other.mEntity = MakeEntity(VisVector_cl(0, 0, 0), VisVector_cl(1, 1, 1));
    EPartAnimation back(owner, &door, &other);
    EArchive in;
    ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
    EXPECT_TRUE(back.SerializeFrom(in));
    EXPECT_EQ(back.mState, EPartAnimation::kOpening);
    // No Update has run on this part: reading alone poses the entity. One second of two gives t =
    // 0.5, which eases to half of 80 degrees.
    EXPECT_TRUE(other.mEntity->GetRotationMatrix().IsEqual(Turned(40.0f), 1e-5f));
    // TearDown removes just the fixture's child entity, so this one has to go here.
    other.mEntity->Remove();
}
