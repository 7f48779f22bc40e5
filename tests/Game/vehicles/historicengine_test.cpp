// The horse-drawn engine: its firefighter figure standing up, pumping, turning to the
// target and sitting down again, the horse following the carriage's motion, the hose in
// the figure's hand, the collapse of a defective engine and what stays unsaved.

#include "Game/common/memoryarchive.h"
#include "Game/effects/EWaterJet.h"
#include "Game/objects/EObject.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/state/Helpers.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "net/bitstream.h"
#include "platform/engine/vanim.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vstockmedia.h"
#include "re_dodeziz/geometry.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/platform/engine/media_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

class HistoricEngineTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        streams.Put(VisStockMedia::kFigureModel, VisStockMedia::MakeFigureModel());
        Vision::File.SetStreamManager(&streams);
        figure = Vision::Models.LoadModel(VisStockMedia::kFigureModel);
        ASSERT_NE(figure, nullptr);
        StartGame();
        firefighter = Part(u"firefighter", {"sit", "idle", "usehose", "unconscious02"},
                           {"standup2", "sitdown", "becomeunconsc"});
        horse =
            Part(u"horse", {"idle", "run", "run_left", "run_right", "walk_backwards", "death"}, {"die02"});
        hose = std::make_unique<EPrototype>(EPrototype::kObject, BLWString(u""), BLWString(u"firehose"),
                                            BLWString(u"mod:Prototypes/Vehicles/firehose.q4p"),
                                            EPrototype::New{});
    }
    void TearDown() override {
        VehicleTest::TearDown();
        firefighter.reset();
        horse.reset();
        hose.reset();
        Vision::Models.PurgeUnusedResources(true);
        Vision::File.SetStreamManager(nullptr);
    }
    // An animation record playing one of the figure's sequences, looped or once.
    void Record(EPrototype& p, const char* name, bool once) {
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = name;
        info->mKind = VIS_MODELANIM_SKELETAL;
        info->mMode = once ? EAnimationInfo::kSingle : EAnimationInfo::kLooped;
        const char* sequence = once ? "walk" : "idle";
        for (int s = 0; s < figure->GetSequenceSetCount(); ++s)
            for (int q = 0; q < figure->GetSequenceSet(s)->GetSequenceCount(); ++q)
                if (BLString(figure->GetSequenceSet(s)->GetSequence(q)->GetName()) == sequence)
                    info->mSetIndex = s, info->mSequenceIndex = q;
        p.mAnimations[BLString(name)] = std::move(info);
    }
    // A part prototype shown as the stock figure with the named animations.
    std::unique_ptr<EPrototype> Part(const char16_t* name, std::initializer_list<const char*> looped,
                                     std::initializer_list<const char*> once) {
        auto p =
            std::make_unique<EPrototype>(EPrototype::kObject, BLWString(u""), BLWString(name),
                                         BLWString(u"mod:Prototypes/Vehicles/part.q4p"), EPrototype::New{});
        p->mModelName = BLWString(VisStockMedia::kFigureModel);
        for (const char* a : looped) Record(*p, a, false);
        for (const char* a : once) Record(*p, a, true);
        // The records stay as made: the stock figure's own sequences have other names.
        p->mAnimationsLoaded = true;
        return p;
    }
    void Child(EPrototypeVehicle* p, const char16_t* name, EPrototype* part, const VisVector_cl& at) {
        auto child = std::make_unique<EPrototypeChild>();
        child->mName = name;
        child->mPrototype = part;
        child->mPosition = at;
        p->mChildren.push_back(std::move(child));
    }
    // An engine of code 30 at the origin facing +x with the children named, after Init.
    // The carriage itself is a figure too, so that its "pumping" can be seen.
    EVehicle* Engine(bool withHorse = true, int32_t id = 70) {
        EPrototypeVehicle* p = VProto(30);
        Record(*p, "pumping", false);
        p->mAnimationsLoaded = true;
        Child(p, u"Firefighter", firefighter.get(), VisVector_cl(40, 0, 120));
        if (withHorse) Child(p, u"HORSE", horse.get(), VisVector_cl(300, 0, 0));
        Child(p, u"firehose", hose.get(), VisVector_cl(40, 0, 150));
        EVehicle* v = AddVehicle(p, id);
        v->mEntity->SetMesh(figure);
        v->mAnimController.Attach(v->mEntity, false, true);
        v->SetVehicleType(30);
        v->GetKind()->Init();
        return v;
    }
    static EVehicleKindTLFHistoric* KindOf(EVehicle* v) {
        return dynamic_cast<EVehicleKindTLFHistoric*>(v->GetKind());
    }
    static std::string Playing(const EGenericObject* o) {
        return o && o->mCurrentAnimation ? o->mCurrentAnimation->mName.GetText() : "";
    }
    // The single-shot animation a part plays has run out.
    static void Finish(EGenericObject* o) { o->PauseAnimations(); }
    static float Yaw(const EObject* o) { return VisMath_cl::MatrixToEuler(o->mRotation).x; }
    // A target object 1000 units from the firefighter's seat at (40, 0) in the direction of
    // the yaw (degrees), not burning.
    Actor* TargetAt(float yawDegrees, int32_t id = 50) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = id;
        scene->get()->AddActor(o, false);
        const float r = yawDegrees * 3.14159265f / 180.0f;
        o->SetPosition(40.0f + 1000.0f * std::cos(r), 1000.0f * std::sin(r), 120.0f);
        return o;
    }

    MemoryStreams streams;
    VisModel_cl* figure = nullptr;
    std::unique_ptr<EPrototype> firefighter, horse, hose;
};

TEST_F(HistoricEngineTest, InitMakesTheThreePartsSeatsTheFirefighterAndTheWheelsNeverSteer) {
    EVehicle* v = Engine();
    EVehicleKindTLFHistoric* kind = KindOf(v);
    ASSERT_NE(kind, nullptr) << "code 30 has the historic class";
    EXPECT_EQ(v->mMaxSteerAngle, 0.0f);
    EXPECT_EQ(kind->mRange, 1250.0f);
    EXPECT_EQ(kind->mExtinguishStrength, 25.0f);
    ASSERT_TRUE(kind->GetFirefighter() && kind->GetHorse() && kind->GetHose()) << "names match in any case";
    EXPECT_EQ(kind->mAttachedObjects.size(), 3u);
    for (EObject* part : {kind->GetFirefighter(), kind->GetHorse(), kind->GetHose()}) {
        EXPECT_EQ(part->mID, -1) << "no actor of the scene";
        EXPECT_EQ(part->mEntity->GetUserData(), v) << "its model belongs to the vehicle";
    }
    EXPECT_EQ(Playing(kind->GetFirefighter()), "sit");
    EXPECT_EQ(kind->mPose, EVehicleKindTLFHistoric::kSeated);
    EXPECT_EQ(kind->mCannonOffset.x, 40.0f) << "the firefighter is the cannon";
    kind->Init(); // again: the parts are replaced, none left behind
    EXPECT_EQ(kind->mAttachedObjects.size(), 3u);

    // A wreck makes nothing and says so.
    EVehicle* wreck = AddVehicle(VProto(0), 71);
    wreck->mWreck = true;
    wreck->SetVehicleType(30);
    EXPECT_TRUE(wreck->GetKind()->Init());
    EXPECT_TRUE(KindOf(wreck)->mAttachedObjects.empty());
}

TEST_F(HistoricEngineTest, AimingStandsUpPumpsTurnsInStepsOfTwentyFiveAndThenUsesTheHose) {
    EVehicle* v = Engine();
    EVehicleKindTLFHistoric* kind = KindOf(v);
    EObject* man = kind->GetFirefighter();
    const VisVector_cl target(-1000, 1, 0, 1); // behind the carriage, a little to the left

    EXPECT_FALSE(kind->AimAt(target));
    EXPECT_EQ(kind->mPose, EVehicleKindTLFHistoric::kStandingUp);
    EXPECT_EQ(Playing(man), "standup2");
    EXPECT_EQ(Playing(v), "pumping");
    EXPECT_FALSE(kind->AimAt(target)) << "still standing up";
    EXPECT_EQ(Yaw(man), 0.0f) << "no turn before it stands";

    Finish(man);
    // Standing: 180 degrees in steps of 25 (seven, then 5 more, which is below the limit).
    int steps = 0;
    bool aligned = false;
    for (; steps < 20 && !aligned; ++steps) {
        const float before = kind->mYawOffset;
        aligned = kind->AimAt(target);
        if (!aligned)
            EXPECT_NEAR(std::fabs(AngleDifference(before, kind->mYawOffset)), 25.0f, 1e-3f) << steps;
        if (steps == 0) EXPECT_EQ(Playing(man), aligned ? "usehose" : "idle");
    }
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(kind->mPose, EVehicleKindTLFHistoric::kAiming);
    EXPECT_EQ(Playing(man), "usehose");
    EXPECT_NEAR(std::fabs(Yaw(man)), 180.0f, 0.1f);
    EXPECT_NEAR(kind->mPitchOffset, -25.0f, 1e-3f) << "tilted to minus the elevation";
    EXPECT_NEAR(VisMath_cl::MatrixToEuler(man->mRotation).y, 0.0f, 1e-3f) << "the figure itself never tilts";
    EXPECT_NEAR(man->mPosition.x, 40.0f, 1e-3f) << "it stays at its seat";
    EXPECT_NEAR(man->mPosition.z, 120.0f, 1e-3f);
}

TEST_F(HistoricEngineTest, TurningIsRelativeToTheVehicleAndKeptAsAnOffset) {
    EVehicle* v = Engine();
    EVehicleKindTLFHistoric* kind = KindOf(v);
    v->mRotation = VisMath_cl::EulerToMatrix(90.0f, 0.0f, 0.0f);
    v->mEntity->SetRotationMatrix(v->mRotation);
    struct Step {
        float yaw, pitch;
        bool relative, aligned;
        float yawOffset, pitchOffset;
    } steps[] = {
        {100.0f, 0.0f, false, true, 10.0f, 0.0f},     // 10 to go from the vehicle's 90
        {100.0f, 0.0f, false, true, 10.0f, 0.0f},     // nothing to turn
        {-60.0f, 0.0f, true, false, -15.0f, 0.0f},    // 25 of the 70 toward 30
        {0.0f, -60.0f, true, false, 0.0f, -50.0f},    // the pitch limited
        {0.0f, -60.0f, true, true, 0.0f, -60.0f},     // the rest
        {-170.0f, 0.0f, false, false, 25.0f, -10.0f}, // the short way round: toward 190
    };
    for (const Step& s : steps) {
        EXPECT_EQ(kind->TurnFirefighter(s.yaw, s.pitch, s.relative), s.aligned) << s.yaw << " " << s.pitch;
        EXPECT_NEAR(kind->mYawOffset, s.yawOffset, 1e-3f) << s.yaw;
        EXPECT_NEAR(kind->mPitchOffset, s.pitchOffset, 1e-3f) << s.pitch;
        EXPECT_NEAR(AngleDifference(Yaw(kind->GetFirefighter()), 90.0f + kind->mYawOffset), 0.0f, 1e-3f);
    }
    // The seat turns with the carriage: offset (40, 0, 120) turned by 90 degrees.
    EXPECT_NEAR(kind->GetFirefighter()->mPosition.x, 0.0f, 1e-3f);
    EXPECT_NEAR(kind->GetFirefighter()->mPosition.y, 40.0f, 1e-3f);
}

TEST_F(HistoricEngineTest, WithoutTargetOrWhileMovingTheFirefighterTurnsBackAndSitsDown) {
    EVehicle* v = Engine();
    EVehicleKindTLFHistoric* kind = KindOf(v);
    kind->SetAutoFire(false);
    EObject* man = kind->GetFirefighter();
    Actor* target = TargetAt(60.0f);
    kind->SetTarget(target);
    kind->Update(); // stands up
    Finish(man);
    for (int i = 0; i < 5 && Playing(man) != "usehose"; ++i) kind->Update();
    ASSERT_EQ(Playing(man), "usehose");
    EXPECT_NEAR(kind->mYawOffset, 60.0f, 1e-3f);

    // The carriage drives off with its target: 60 back in steps of 25, then "sitdown".
    v->SetMoving(true);
    kind->Update(); // the aim stands it up again, the motion turns it back 25
    EXPECT_EQ(kind->mPose, EVehicleKindTLFHistoric::kAiming);
    kind->ClearTarget();
    v->SetMoving(false);
    int updates = 1;
    for (; updates < 10 && kind->mPose != EVehicleKindTLFHistoric::kSittingDown; ++updates) kind->Update();
    EXPECT_EQ(updates, 3) << "60 = 25 + 25 + 10";
    EXPECT_EQ(Playing(man), "sitdown");
    EXPECT_EQ(kind->mYawOffset, 0.0f);
    EXPECT_NE(Playing(v), "pumping") << "the pumping stops";
    kind->Update();
    EXPECT_EQ(kind->mPose, EVehicleKindTLFHistoric::kSittingDown) << "until the animation has run out";
    Finish(man);
    kind->Update();
    EXPECT_EQ(kind->mPose, EVehicleKindTLFHistoric::kSeated);
    EXPECT_EQ(Playing(man), "sit");

    // Sitting down, a new aim stands it up again at once.
    kind->mPose = EVehicleKindTLFHistoric::kSittingDown;
    EXPECT_FALSE(kind->AimAt(VisVector_cl(0, 1000, 0, 1)));
    EXPECT_EQ(kind->mPose, EVehicleKindTLFHistoric::kStandingUp);
    EXPECT_EQ(Playing(man), "standup2");
}

TEST_F(HistoricEngineTest, TheHorseFollowsTheCarriagesMotionEveryUpdate) {
    struct Case {
        bool moving, reversing;
        float speed, steering;
        const char* expected;
    } cases[] = {
        {true, true, 0.0f, 0.0f, "walk_backwards"}, {true, false, 0.49f, -2.0f, "idle"},
        {true, false, 0.5f, -0.76f, "run_right"},   {true, false, 3.0f, 0.76f, "run_left"},
        {true, false, 3.0f, 0.75f, "run"},          {true, false, 3.0f, -0.75f, "run"},
        {false, false, 3.0f, 0.0f, "idle"}, // stopped: what the drive left in the speed does not count
    };
    EVehicle* v = Engine();
    EVehicleKindTLFHistoric* kind = KindOf(v);
    kind->SetAutoFire(false);
    for (const Case& c : cases) {
        if (c.moving)
            EXPECT_STREQ(EVehicleKindTLFHistoric::HorseAnimation(c.reversing, c.speed, c.steering),
                         c.expected);
        v->SetMoving(c.moving);
        v->mReversing = c.reversing;
        v->mCurrentSpeed = c.speed;
        v->mSteerAngle = c.steering;
        kind->Update();
        EXPECT_EQ(Playing(kind->GetHorse()), c.expected) << c.speed << " " << c.steering;
    }
    // Also standing: a horse that was made to play something else is back at "idle".
    v->mReversing = false;
    v->mCurrentSpeed = 0.0f;
    kind->GetHorse()->PlayAnimation(BLString("death"), true, false, false);
    kind->Update();
    EXPECT_EQ(Playing(kind->GetHorse()), "idle");
    // The horse walks ahead of the carriage, turned with it.
    v->mPosition = VisVector_cl(1000, 500, 0, 1);
    v->mRotation = VisMath_cl::EulerToMatrix(90.0f, 0.0f, 0.0f);
    v->mEntity->SetPosition(v->mPosition);
    v->mEntity->SetRotationMatrix(v->mRotation);
    kind->Update();
    EXPECT_NEAR(kind->GetHorse()->mPosition.x, 1000.0f, 1e-2f);
    EXPECT_NEAR(kind->GetHorse()->mPosition.y, 800.0f, 1e-2f);
    EXPECT_NEAR(Yaw(kind->GetHorse()), 90.0f, 1e-3f);
}

TEST_F(HistoricEngineTest, WithoutAHorseRecordTheFirefighterStillWorks) {
    EVehicle* v = Engine(false);
    EVehicleKindTLFHistoric* kind = KindOf(v);
    EXPECT_EQ(kind->GetHorse(), nullptr);
    EXPECT_FALSE(kind->CreateHorse("horse"));
    kind->SetAutoFire(false);
    kind->SetTarget(TargetAt(20.0f));
    kind->Update();
    EXPECT_EQ(kind->mPose, EVehicleKindTLFHistoric::kStandingUp);
    Finish(kind->GetFirefighter());
    kind->Update();
    EXPECT_EQ(Playing(kind->GetFirefighter()), "usehose") << "20 degrees is one step";
    EXPECT_TRUE(kind->mAligned);
    ASSERT_NE(kind->GetWaterJet(), nullptr);
    EXPECT_TRUE(kind->GetWaterJet()->IsActive());
    kind->Disable();
    kind->Update(); // nothing of a horse to hold down, and a fainted man aims no more
    EXPECT_EQ(Playing(kind->GetFirefighter()), "becomeunconsc");
    EXPECT_FALSE(kind->mAligned);
    EXPECT_FALSE(kind->GetWaterJet()->IsActive());
}

TEST_F(HistoricEngineTest, TheHoseSitsTenUnitsAlongTheRightHandAndTheJetLeavesIt) {
    EVehicle* v = Engine();
    EVehicleKindTLFHistoric* kind = KindOf(v);
    kind->SetAutoFire(false);
    EObject* man = kind->GetFirefighter();
    for (int i = 0; i < 5 && !kind->TurnFirefighter(90.0f, 0.0f, false); ++i) {}
    // The figure's rest pose: hand_r at (0, -19, 56) of the model, its bone along x.
    man->mEntity->HandleAnimations(0.0f);
    VisVector_cl hand;
    VisMatrix3x3_cl rotation;
    kind->GetHosePoint(hand, &rotation);
    const VisVector_cl seat = man->mPosition;
    // Turned by 90 degrees: model (10, -19, 56) becomes (19, 10, 56).
    EXPECT_NEAR(hand.x - seat.x, 19.0f, 0.05f);
    EXPECT_NEAR(hand.y - seat.y, 10.0f, 0.05f);
    EXPECT_NEAR(hand.z - seat.z, 56.0f, 0.05f);
    EXPECT_NEAR(VisMath_cl::MatrixToEuler(rotation).x, 90.0f, 0.5f);

    kind->PlaceParts();
    EXPECT_NEAR(kind->GetHose()->mPosition.x, hand.x, 0.05f) << "the hose is held";
    EXPECT_NEAR(kind->GetHose()->mPosition.y, hand.y, 0.05f);
    EXPECT_NEAR(Yaw(kind->GetHose()), 90.0f, 1e-3f) << "turned like the firefighter";
    VisVector_cl nozzle;
    kind->GetNozzlePoint(nozzle);
    EXPECT_NEAR(nozzle.x, kind->GetHose()->mPosition.x, 1e-4f) << "the jet starts at the hose";
    EXPECT_NEAR(nozzle.z, kind->GetHose()->mPosition.z, 1e-4f);

    // A figure without a model holds the hose at its own place.
    man->mEntity->SetMesh(nullptr);
    kind->GetHosePoint(hand, nullptr);
    EXPECT_NEAR(hand.x, man->mPosition.x, 1e-4f);
    EXPECT_NEAR(hand.z, man->mPosition.z, 1e-4f);
}

TEST_F(HistoricEngineTest, ADefectCollapsesHorseAndFirefighterOnceAndTheyStayDown) {
    EVehicle* v = Engine();
    EVehicleKindTLFHistoric* kind = KindOf(v);
    kind->SetAutoFire(false);
    v->SetDefective(true);
    ASSERT_TRUE(kind->mCollapsed);
    EXPECT_EQ(Playing(kind->GetHorse()), "die02");
    EXPECT_EQ(Playing(kind->GetFirefighter()), "becomeunconsc");
    kind->Update();
    EXPECT_EQ(Playing(kind->GetHorse()), "die02") << "the fall plays out first";
    Finish(kind->GetHorse());
    Finish(kind->GetFirefighter());
    kind->Disable(); // once only: no second fall
    EXPECT_EQ(Playing(kind->GetHorse()), "die02");
    kind->Update();
    EXPECT_EQ(Playing(kind->GetHorse()), "death");
    EXPECT_EQ(Playing(kind->GetFirefighter()), "unconscious02");

    // Something else started on them: once it has run out they lie down again.
    kind->GetHorse()->PlayAnimation(BLString("die02"), true, false, false);
    kind->GetFirefighter()->PlayAnimation(BLString("sitdown"), true, false, false);
    v->SetMoving(true); // nor does the carriage's motion make the horse run
    v->mCurrentSpeed = 5.0f;
    kind->Update();
    EXPECT_EQ(Playing(kind->GetHorse()), "die02");
    Finish(kind->GetHorse());
    Finish(kind->GetFirefighter());
    kind->Update();
    EXPECT_EQ(Playing(kind->GetHorse()), "death");
    EXPECT_EQ(Playing(kind->GetFirefighter()), "unconscious02");
    EXPECT_FALSE(kind->AimAt(VisVector_cl(0, 1000, 0, 1))) << "a fainted man does not stand up to aim";
    EXPECT_EQ(Playing(kind->GetFirefighter()), "unconscious02");
    EXPECT_EQ(kind->mPose, EVehicleKindTLFHistoric::kSeated);
}

TEST_F(HistoricEngineTest, ItsStoredFormIsTheCannonFamilysWithoutThePose) {
    EVehicle* v = Engine();
    EVehicleKindTLFHistoric* kind = KindOf(v);
    kind->mPose = EVehicleKindTLFHistoric::kAiming;
    kind->mYawOffset = 30.0f;
    kind->mElevation = 33.0f;
    kind->SetCannonAngles(30.0f, 0.0f);
    EMemoryArchive written;
    written.SetVersion(278);
    ASSERT_TRUE(kind->SerializeTo(written));

    EVehicle* other = Engine(true, 71);
    EVehicleKindTLFHistoric* read = KindOf(other);
    EMemoryArchive in(*written.GetStream());
    in.SetVersion(278);
    ASSERT_TRUE(read->SerializeFrom(in));
    EXPECT_EQ(in.GetStream()->GetBitsLeft(), 0u) << "nothing of its own follows the cannon's form";
    EXPECT_EQ(read->mElevation, 33.0f);
    EXPECT_NEAR(Yaw(read->GetFirefighter()), 30.0f, 1e-3f) << "the figure's turn is the cannon's";
    EXPECT_EQ(read->mPose, EVehicleKindTLFHistoric::kSeated) << "the pose is not saved";
    EXPECT_EQ(read->mYawOffset, 0.0f);
    EMemoryArchive again;
    again.SetVersion(278);
    ASSERT_TRUE(read->SerializeTo(again));
    EXPECT_EQ(again.GetStream()->GetBitCount(), written.GetStream()->GetBitCount());
}

} // namespace
