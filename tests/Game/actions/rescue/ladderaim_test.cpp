// Aiming the turntable ladder: an aimed ladder ends at once without the winch, a target
// too near ends the action (clearing the list when docked at a house), the step sizes and
// the stop within 2 of each aim, a target far below takes the low pitch and the shortest
// ladder, the winch after loading; the wheel loader's bucket move and its refusal.

#include "Game/actions/rescue/LadderAim.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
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

class LadderAimTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        router = std::make_unique<actiontest::FakeRouter>();
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText());
        });
        truck = AddVehicle(VProto(6), 50);
        ladder = dynamic_cast<EVehicleKindDLK*>(truck->GetKind());
        // No segment models here: segments of 1000 give the ladder a reach of 2400.
        if (ladder)
            for (float& length : ladder->mSegmentLengths) length = 1000.0f;
        target = Add(Proto(1), 60);
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        router.reset();
        VehicleTest::TearDown();
    }
    void Place(EGenericObject* o, float x, float y, float z) {
        o->SetPosition(x, y, z);
        o->UpdateBounds();
    }
    // Where the ladder aims at the target (its centre) without a requester.
    static VisVector_cl Centre(EGenericObject* o) {
        VisVector_cl at;
        o->GetApproachPosition(at, nullptr, 8, nullptr);
        return at;
    }
    // Places the target so that its centre lies at the height.
    void PlaceCentre(EGenericObject* o, float x, float y, float z) {
        Place(o, x, y, z);
        Place(o, x, y, z - (Centre(o).z - z));
    }
    EActionTurnBase* Push() {
        return static_cast<EActionTurnBase*>(truck->PushActionTurnBase(kPushAppend, target));
    }
    // The result of one step of the truck's first action (-1 when the list is empty after it).
    bool Step() {
        truck->GetActionList()->Update();
        return truck->HasActions();
    }

    std::unique_ptr<actiontest::FakeRouter> router;
    std::vector<std::string> sounds;
    EVehicle* truck = nullptr;
    EVehicleKindDLK* ladder = nullptr;
    EPerson* target = nullptr;
};

TEST_F(LadderAimTest, PitchTurnAndExtensionStepToWithinTwoOfTheAim) {
    ASSERT_NE(ladder, nullptr);
    // 1000 ahead, 45 degrees to the left, 500 up: the aim lies 90 above the target's
    // centre; the turntable stands on the vehicle's roof (150).
    Place(target, 707.1068f, 707.1068f, 500.0f);
    const float up = Centre(target).z + 90.0f - 150.0f;
    const float d1 = std::sqrt(1000.0f * 1000.0f + up * up);
    const float pitchAim = std::acos(up / d1) * 57.29578f - 90.0f;
    const float extensionAim = d1 - 230.0f;
    EActionTurnBase* turn = Push();
    ASSERT_NE(turn, nullptr);
    ASSERT_TRUE(Step());
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NE(sounds[0].find("mod:Audio/FX/vehicles/Winch02.wav"), std::string::npos);
    // The ladder is in already: the aim is taken at the next step, which starts pitching.
    EXPECT_EQ(turn->mPhase, EActionTurnBase::kPitch);
    ASSERT_TRUE(Step());
    EXPECT_NEAR(turn->mPitchAim, pitchAim, 0.01f);
    EXPECT_NEAR(turn->mYawAim, 45.0f, 0.01f);
    EXPECT_NEAR(turn->mExtensionAim, extensionAim, 0.5f);
    EXPECT_EQ(ladder->mElevation, -1.0f);

    int pitchSteps = 1, turnSteps = 0, extendSteps = 0, steps = 0;
    float last = ladder->mElevation, lastYaw = 0.0f, lastExtension = 0.0f;
    while (Step() && ++steps < 5000) {
        if (ladder->mElevation != last) {
            EXPECT_EQ(ladder->mElevation - last, -1.0f);
            ++pitchSteps;
        }
        if (ladder->mTurntableAngle != lastYaw) {
            EXPECT_EQ(ladder->mTurntableAngle - lastYaw, 2.0f);
            ++turnSteps;
        }
        if (ladder->mExtension != lastExtension) {
            EXPECT_EQ(ladder->mExtension - lastExtension, 2.0f);
            ++extendSteps;
        }
        last = ladder->mElevation;
        lastYaw = ladder->mTurntableAngle;
        lastExtension = ladder->mExtension;
    }
    EXPECT_LT(steps, 5000);
    EXPECT_LT(std::fabs(ladder->mElevation - pitchAim), 2.0f);
    EXPECT_GE(std::fabs(ladder->mElevation + 1.0f - pitchAim), 2.0f) << "stops at the first place within 2";
    EXPECT_EQ(pitchSteps, int(std::ceil(-pitchAim - 2.0f)));
    EXPECT_EQ(turnSteps, 22);
    EXPECT_EQ(ladder->mTurntableAngle, 44.0f);
    EXPECT_LT(std::fabs(ladder->mExtension - extensionAim), 2.0f);
    EXPECT_EQ(extendSteps, int(ladder->mExtension / 2.0f));
}

TEST_F(LadderAimTest, AnAimedLadderEndsAtOnceWithoutTheWinch) {
    // Straight ahead at the turntable's height (the aim 90 above the target), 260 away: the
    // ladder needs 30, within 50 of nothing, and is aimed.
    PlaceCentre(target, 260.0f, 0.0f, 60.0f);
    ladder->mElevation = -2.0f;
    ASSERT_NE(Push(), nullptr);
    EXPECT_FALSE(Step());
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(ladder->mElevation, -2.0f);

    // A yaw 12 degrees off needs a turn.
    PlaceCentre(target, 260.0f * std::cos(0.2094f), 260.0f * std::sin(0.2094f), 60.0f);
    ASSERT_NE(Push(), nullptr);
    EXPECT_TRUE(Step());
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(LadderAimTest, ATargetTooNearEndsTheTurnOrClearsTheListAtAHouse) {
    // 100 away at the turntable's height: 230 short of the margin, but 35 degrees off.
    PlaceCentre(target, 100.0f * std::cos(0.6109f), 100.0f * std::sin(0.6109f), 60.0f);
    ASSERT_NE(Push(), nullptr);
    truck->PushActionWait(kPushAppend, 5.0f);
    EXPECT_TRUE(Step());
    EXPECT_TRUE(Step()); // the aim is taken: too near, the turn ends, the wait remains
    EXPECT_FALSE(truck->IsCurrentAction("EActionTurnBase"));
    EXPECT_TRUE(truck->HasActions());

    truck->GetActionList()->Clear();
    ladder->mHouseId = 9;
    ASSERT_NE(Push(), nullptr);
    truck->PushActionWait(kPushAppend, 5.0f);
    EXPECT_TRUE(Step());
    EXPECT_FALSE(Step()) << "docked at a house the whole list ends";
}

TEST_F(LadderAimTest, ATargetFarBelowTheBasketTakesTheLowPitchAndTheShortestLadder) {
    ladder->mExtension = 100.0f;
    Place(target, 2000.0f, 0.0f, -400.0f);
    EActionTurnBase* turn = Push();
    ASSERT_NE(turn, nullptr);
    // Drawn in first, 2 per step, down to the minimum extension.
    EXPECT_TRUE(Step());
    EXPECT_EQ(ladder->mExtension, 98.0f);
    while (turn->mPhase == EActionTurnBase::kRetract) ASSERT_TRUE(Step());
    EXPECT_LE(ladder->mExtension, 30.0f);
    EXPECT_TRUE(Step());
    EXPECT_EQ(turn->mPitchAim, -30.0f);
    EXPECT_EQ(turn->mExtensionAim, 30.0f);
}

TEST_F(LadderAimTest, WithoutTargetOrLadderTheListEnds) {
    EVehicle* car = AddVehicle(VProto(0), 51);
    ASSERT_NE(car->PushActionTurnBase(kPushAppend, target), nullptr);
    car->GetActionList()->Update();
    EXPECT_FALSE(car->HasActions());
    EXPECT_EQ(truck->PushActionTurnBase(kPushAppend, nullptr), nullptr);
    ASSERT_NE(Push(), nullptr);
    scene->get()->RemoveActor(target);
    target = nullptr;
    EXPECT_FALSE(Step());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(LadderAimTest, ALoadedTurnStartsTheWinchAgainOnThisMachine) {
    Place(target, 1000.0f, 0.0f, 0.0f);
    EActionTurnBase* turn = Push();
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    turn->mSample = 7; // the handle a playing game had
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(turn->SerializeTo(out)); });
    const std::vector<uint8_t> base =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(turn->EAction::SerializeTo(out)); });
    EXPECT_EQ(bytes.size() - base.size(), 4u + 4u + 1u + 16u + 1u + 4u);
    sounds.clear();
    EActionTurnBase back;
    back.mOwner = truck;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NE(sounds[0].find("Local"), std::string::npos) << sounds[0];
    EXPECT_NE(sounds[0].find("Winch02.wav"), std::string::npos);
    EXPECT_EQ(back.mPhase, turn->mPhase);
    EXPECT_EQ(back.mPitchAim, turn->mPitchAim);
    EXPECT_EQ(back.mTargetId, 60);
    back.mSample = 0;
    turn->mSample = 0;
    for (size_t cut = base.size(); cut < bytes.size(); ++cut) {
        EActionTurnBase refused;
        EXPECT_FALSE(worldtest::ReadStored(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut),
                                           [&](EArchive& in) { return refused.SerializeFrom(in); }))
            << cut;
    }
}

TEST_F(LadderAimTest, TheBucketMovesInThreeStepsAndRefusesItsPresentPosition) {
    EVehicle* loader = AddVehicle(VProto(100), 70);
    auto* kind = dynamic_cast<EVehicleKindRL*>(loader->GetKind());
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->GetBucketPosition());
    EXPECT_EQ(loader->PushActionMoveBucket(kPushAppend, nullptr, true), nullptr) << "already up";
    EXPECT_EQ(truck->PushActionMoveBucket(kPushAppend, nullptr, false), nullptr) << "no loader";

    EAction* move = loader->PushActionMoveBucket(kPushAppend, nullptr, false);
    ASSERT_NE(move, nullptr);
    EXPECT_FALSE(move->mInterruptible);
    EXPECT_TRUE(kind->IsBucketMoving());
    // With a move pending the present position may be asked for again.
    EXPECT_NE(loader->PushActionMoveBucket(kPushAppend, nullptr, true), nullptr);
    loader->GetActionList()->Update();
    EXPECT_FALSE(kind->GetBucketPosition());
    EXPECT_FALSE(kind->IsBucketMoving());
    loader->GetActionList()->Update();
    loader->GetActionList()->Update();
    EXPECT_TRUE(loader->IsCurrentAction("EActionMoveBucket")) << "the second move follows";
    loader->GetActionList()->Update();
    EXPECT_TRUE(kind->GetBucketPosition());

    EActionMoveBucket saved;
    ASSERT_TRUE(saved.Init(loader, nullptr, false));
    saved.mPhase = 1;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(saved.SerializeTo(out)); });
    EActionMoveBucket back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(back.mPhase, 1);
    EXPECT_FALSE(back.mUp);
    // A phase the move does not have would hold the loader, whose move may not be interrupted.
    saved.mPhase = 3;
    const std::vector<uint8_t> bad =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(saved.SerializeTo(out)); });
    EXPECT_FALSE(worldtest::ReadStored(bad, [&](EArchive& in) { return back.SerializeFrom(in); }));
}

} // namespace
