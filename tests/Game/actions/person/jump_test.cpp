// Interrupting animations and jumps: the previous animation or the idle look given back,
// empty and unknown names, the arc (straight down, between equal heights), the counters
// and the placement, the water with its free spot, splash and drowning, and the saved
// forms.

#include "Game/actions/person/Jump.h"
#include "Game/prototypes/terraintype.h"
#include "Game/scene/curve.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/actions/person/personactiontest.h"
#include "tests/Game/actions/routefake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Steps persons through interrupting animations and jumps and checks what each action gives back
// at its end: animation, placement, counters and height. An action notes the earlier state when it
// is pushed, so a test sets animation or placement before the push and compares after the last
// step. Jumps on dry land need only a person at some height. Those into water also need the lake,
// the router's answer for a free spot and the deep water flag on the person, all of them before
// the step that lands.
class JumpTest : public personactiontest::PersonActionTest {
protected:
    // Placement is switched off before the height is set, so that the height is not replaced by
    // one from the ground. The height goes into both the position and the offset.
    EPerson* Jumper(int32_t id, float z, std::initializer_list<const char*> commands = {}) {
        EPerson* p = Person(id, EPerson::kRoleCivilian, 0, 0, 0, commands);
        p->SetPlacementMode(EGenericObject::kPlaceNone);
        p->SetPosition(0, 0, z);
        p->SetHeightOffset(z);
        return p;
    }
    // Deep water below the jumps, up to above where they start (its identifier comes first:
    // the persons take later ones).
    void Lake() {
        EVirtualObject* lake = scene->get()->CreateVirtualObject();
        // The floor is at -100 and the height 800, so the surface lies at 700, above the 600 from
        // which the water tests jump.
        for (auto [x, y] :
             {std::pair{-100.0f, -100.0f}, {1000.0f, -100.0f}, {1000.0f, 100.0f}, {-100.0f, 100.0f}})
            lake->mPolygon.AddPoint(x, y, -100.0f, false);
        lake->mHeight = 800.0f;
        lake->mTerrainType.SetFactor(ETerrainType::kDiver, 1.0f);
        // The shape has to be brought up to date from the polygon first, as the grid's water flags
        // are refreshed from the finished lake.
        lake->UpdateShape();
        scene->get()->GetGrid().RefreshWaterFlags();
    }
    actiontest::FakeRouter router;
};

TEST_F(JumpTest, AnInterruptingAnimationPlaysOnceAndGivesThePreviousOneBack) {
    EPerson* p = Person(1, EPerson::kRoleCivilian, 0, 0);
    EXPECT_EQ(p->PushActionInterruptAnim(kPushInterrupt, ""), nullptr) << "no name";
    p->PlayAnimation(BLString("wave"), true, false, false);
    auto* a = static_cast<EActionInterruptAnim*>(p->PushActionInterruptAnim(kPushInterrupt, "jump"));
    ASSERT_NE(a, nullptr);
    // Taken at the push, not at the first step; what the person plays after that no longer changes
    // what it gets back.
    EXPECT_EQ(a->mPreviousAnimation, "wave");
    EXPECT_EQ(Step(p), kActionContinue);
    EXPECT_STREQ(Playing(p), "jump");
    EXPECT_FALSE(a->mStarting);
    EXPECT_EQ(Step(p), kActionFinished) << "the animation has run";
    EXPECT_STREQ(Playing(p), "wave") << "given back";

    // A name the prototype lacks: over at once, and the previous look is given back.
    p->PlayAnimation(BLString("wave"), true, false, false);
    p->PushActionInterruptAnim(kPushInterrupt, "cartwheel");
    // Something else has to play now, or the wave would still be on by itself and the check below
    // would prove nothing.
    p->PlayAnimation(BLString("jump"), true, false, false);
    EXPECT_EQ(Step(p), kActionFinished);
    EXPECT_STREQ(Playing(p), "wave");

    // Timed: the duration is kept; with the flag no previous animation is kept.
    auto* timed = static_cast<EActionInterruptAnim*>(
        p->PushActionInterruptAnimWithTime(kPushInterrupt, "jump", 2.0f, true));
    ASSERT_NE(timed, nullptr);
    EXPECT_EQ(timed->mDuration, 2.0f);
    // The flag and a kept animation exclude each other: afterwards the person goes either to its
    // idle look or back to what it played.
    EXPECT_TRUE(timed->mPreviousAnimation.IsEmpty());
    EXPECT_TRUE(timed->mIdleAfterwards);
    EActionInfo info;
    timed->GetInfo(info);
    EXPECT_STREQ(info.Data0.GetPointerAs<const char>(), "jump");
    EXPECT_EQ(info.Data2.GetInt(), 1);

    // On a vehicle the flag restores nothing.
    EVehicle* car = AddVehicle(VProto(0), 50);
    auto* onCar =
        static_cast<EActionInterruptAnim*>(car->PushActionInterruptAnim(kPushInterrupt, "open", true));
    ASSERT_NE(onCar, nullptr);
    // The flag was passed as true, yet for a vehicle it is dropped, and no previous animation is
    // kept either.
    EXPECT_FALSE(onCar->mIdleAfterwards);
    EXPECT_TRUE(onCar->mPreviousAnimation.IsEmpty());
}

TEST_F(JumpTest, TheInterruptingAnimationsStoredFormReadsBack) {
    EActionInterruptAnim a;
    a.mAnimation = "jump";
    a.mPreviousAnimation = "wave";
    // The values differ from those a fresh action would be expected to hold, so a field skipped in
    // reading shows up.
    a.mStarting = false;
    a.mDuration = 2.0f;
    a.mElapsed = 0.5f;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(a.SerializeTo(out)); });
    // 36 bytes in all; a field added to the saved form or left out of it changes the sum and fails
    // here.
    EXPECT_EQ(bytes.size(), 10u + 8u + 8u + 2u + 8u);
    EActionInterruptAnim back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(back.mAnimation, "jump");
    EXPECT_EQ(back.mPreviousAnimation, "wave");
    EXPECT_FALSE(back.mStarting);
    EXPECT_EQ(back.mElapsed, 0.5f);
    // Three bytes less cut into the last value, and the reader has to report that.
    std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 3);
    EActionInterruptAnim refused;
    EXPECT_FALSE(worldtest::ReadStored(shorter, [&](EArchive& in) { return refused.SerializeFrom(in); }));
}

TEST_F(JumpTest, TheArcIsTheQuadraticThroughAPointAHundredAboveTheStart) {
    // With the middle point at 100 and both ends at 0, half way gives 2 x 0.5 x 0.5 x 100 = 50, so
    // the arc rises to half the height of its middle point.
    EXPECT_FLOAT_EQ(EActionJump::ArcHeight(0, 0, 0.5f), 50.0f);
    EXPECT_FLOAT_EQ(EActionJump::ArcHeight(600, 0, 0.0f), 600.0f);
    EXPECT_FLOAT_EQ(EActionJump::ArcHeight(600, 0, 1.0f), 0.0f);
    // The curve's own order of products and sums, in single precision.
    ECurve c;
    // The middle height is the start plus 100, here 10 + 100; the end's height has no part in it.
    c.SetQuadratic(VisVector_cl(0, 0, 10), VisVector_cl(0, 0, 110), VisVector_cl(0, 0, -30));
    const float t = 0.3f;
    // In numbers: 0.49 x 10 + 0.42 x 110 - 0.09 x 30 = 4.9 + 46.2 - 2.7 = 48.4.
    const float expected = (1 - t) * (1 - t) * 10.0f + 2 * t * (1 - t) * 110.0f + t * t * -30.0f;
    EXPECT_FLOAT_EQ(c.GetPoint(t).z, expected);
    EXPECT_FLOAT_EQ(EActionJump::ArcHeight(10, -30, t), expected);
}

TEST_F(JumpTest, AJumpStraightDownLandsInItsFirstUpdate) {
    EPerson* p = Jumper(1, 600);
    // Start and target share x and y, so there is no way to cover and the jump is over in one
    // step, whatever the height.
    auto* jump = static_cast<EActionJump*>(p->PushActionJump(kPushInterrupt, 0, 0, 0));
    ASSERT_NE(jump, nullptr);
    EXPECT_FALSE(jump->mInterruptible);
    EXPECT_EQ(jump->mStart.z, 600.0f);
    EXPECT_EQ(Step(p), kActionFinished);
    EXPECT_EQ(p->mHeightOffset, 1.0f) << "the target's height + 1";
    // The counter is back at zero after a jump that begins and ends within the same step.
    EXPECT_EQ(p->mJumpCounter, 0);
    EObject plain;
    EXPECT_EQ(plain.PushActionJump(kPushInterrupt, 0, 0, 0), nullptr) << "persons only";
}

TEST_F(JumpTest, AJumpBetweenEqualHeightsRisesFiftyAtMidWayAndGivesThePlacementBack) {
    EPerson* p = Jumper(1, 0);
    // A placement other than kPlaceNone is needed here, since that is the one used in the air and
    // giving it back could not be seen.
    p->SetPlacementMode(EGenericObject::kPlaceAxisAligned);
    auto* jump = static_cast<EActionJump*>(p->PushActionJump(kPushInterrupt, 1000, 0, 0));
    ASSERT_NE(jump, nullptr);
    // Even a push that asks to interrupt is refused while the jump holds the list.
    EXPECT_EQ(p->PushActionWait(kPushInterrupt, 1.0f), nullptr) << "not interruptible";
    EXPECT_EQ(jump->mSavedPlacement, EGenericObject::kPlaceAxisAligned);
    float highest = 0.0f;
    int steps = 0;
    int32_t result = kActionContinue;
    while ((result = Step(p)) == kActionContinue && steps < 100) {
        ++steps;
        highest = std::max(highest, p->mHeightOffset);
        // Checked only after steps that leave the person in the air; the landing step has already
        // given everything back.
        EXPECT_EQ(p->GetPlacementMode(), EGenericObject::kPlaceNone);
        EXPECT_EQ(p->mJumpCounter, 1);
        EXPECT_EQ(p->mSpecialMoveCounter, 1);
    }
    EXPECT_EQ(result, kActionFinished);
    // At 875 a second and a tick of 0.05, for example, a step covers 43.75. 1000 / 43.75 is 22.86,
    // so 22 steps stay in the air and the next one lands.
    EXPECT_EQ(steps, int(1000.0f / (875.0f * EAction::GetTickLength())));
    // The steps do not hit the middle exactly: with 43.75 a step the nearest phase is 0.48125,
    // which gives about 49.93.
    EXPECT_NEAR(highest, 50.0f, 0.5f);
    EXPECT_EQ(p->mJumpCounter, 0);
    EXPECT_EQ(p->mSpecialMoveCounter, 0);
    EXPECT_EQ(p->GetPlacementMode(), EGenericObject::kPlaceAxisAligned);
    // The landing step does not move the person on to the target. In the example above it stays at
    // 22 x 43.75 = 962.5.
    EXPECT_LT(p->mPosition.x, 1000.0f) << "left where the last step in the air put it";
}

// The third case shows that a missing free spot prints a message but does not save the person from
// drowning.
TEST_F(JumpTest, IntoTheWaterThePersonGetsAFreeSpotASplashAndDrownsUnlessItDives) {
    struct Case {
        bool canDive;
        bool spotFound;
    } cases[] = {{false, true}, {true, true}, {false, false}};
    Lake();
    int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.canDive) + std::to_string(c.spotFound));
        sounds.clear();
        router.freeTries.clear();
        // Sounds, tries and console lines outlast a round, so they are cleared; a message left
        // from one case would count for the next.
        GetConsole()->Clear();
        router.freePosition = [&](Actor*, VisVector_cl& at) {
            // The spot is written even when the answer is no, so the position is compared only in
            // the cases that found one.
            at = VisVector_cl(300, 40, 0);
            return c.spotFound;
        };
        EPerson* p = Jumper(id++, 600,
                            c.canDive ? std::initializer_list<const char*>{"Dive"}
                                      : std::initializer_list<const char*>{});
        p->SetInDeepWater(true);
        p->PushActionJump(kPushInterrupt, 200, 0, 0);
        // The way of 200 would take several steps over land. Here the start at 600 already lies
        // below the surface at 700, so the first step ends in the water.
        EXPECT_EQ(Step(p), kActionFinished);
        ASSERT_FALSE(router.freeTries.empty());
        // The search for a free spot begins at the jump's target, not at the place the person
        // jumped from.
        EXPECT_EQ(router.freeTries[0][0], 200.0f);
        EXPECT_EQ(router.freeTries[0][2], 8.0f);
        // The whole list is compared, so a second splash would fail as well.
        EXPECT_EQ(sounds, (std::vector<std::string>{"mod:/Audio/FX/vehicles/watersplash01.wav"}));
        if (c.spotFound) EXPECT_EQ(p->mPosition.x, 300.0f);
        bool printed = false;
        BLString** lines = GetConsole()->GetLines();
        // Unused console lines are null and have to be passed over.
        for (int i = 0; i < BLConsole::kLines; ++i)
            if (lines[i] &&
                std::string(lines[i]->GetText()).find("EActionJump: No free position for drowning found.") !=
                    std::string::npos)
                printed = true;
        EXPECT_EQ(printed, !c.spotFound);
        // Both sides are truth values: the role becomes drowning exactly when the person cannot
        // dive, with or without a free spot.
        EXPECT_EQ(p->GetRoleType() == EPerson::kRoleDrowning, !c.canDive);
    }
}

TEST_F(JumpTest, OneTheWaterCatchesFloatsAtItsSurfaceWithoutTheFlightsHeight) {
    Lake();
    router.freePosition = [&](Actor*, VisVector_cl& at) {
        at = VisVector_cl(300, 40, 0);
        return true;
    };
    EPerson* p = Jumper(10, 600);
    p->SetPlacementMode(EGenericObject::kPlaceAxisAligned);
    p->SetInDeepWater(true);
    p->PushActionJump(kPushInterrupt, 200, 0, 0);
    EXPECT_EQ(Step(p), kActionFinished);
    EXPECT_EQ(p->GetPlacementMode(), EGenericObject::kPlaceAxisAligned) << "given back";
    // On dry land the offset ends at the target's height plus 1; in the water it is 0.
    EXPECT_EQ(p->mHeightOffset, 0.0f) << "the 600 it fell from stays behind";
}

TEST_F(JumpTest, AJumpReadBackContinuesFromItsSavedStartTargetAndPhase) {
    EPerson* p = Jumper(1, 0);
    auto* jump = static_cast<EActionJump*>(p->PushActionJump(kPushInterrupt, 1000, 0, 0, true));
    // Two steps bring the phase off zero, so a phase lost in saving would be noticed.
    Step(p);
    Step(p);
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(jump->SerializeTo(out)); });
    EXPECT_EQ(bytes.size(), 10u + 33u);
    EActionJump back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    // Compared exactly, since the saved value is only copied and not worked out again.
    EXPECT_EQ(back.mPhase, jump->mPhase);
    EXPECT_EQ(back.mTarget.x, 1000.0f);
    // Comes from the last argument of the push, the one the other jumps leave out.
    EXPECT_TRUE(back.mFreeSpot);
    std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
    EActionJump refused;
    EXPECT_FALSE(worldtest::ReadStored(shorter, [&](EArchive& in) { return refused.SerializeFrom(in); }));
}

} // namespace
