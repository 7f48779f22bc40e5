// Vehicle damage: health thresholds, shots and heat, the smoke and its water, the
// explosion with its wreck, occupants, sound and jump, and repairs.

#include "Game/actions/EActionLeaveCar.h"
#include "Game/actions/pendingpush.h"
#include "Game/actions/units/Paths.h"
#include "Game/effects/EFireObject.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/infopanel.h"
#include "Game/particles/ParticleManager.h"
#include "Game/scene/EDirtSpot.h"
#include "Game/scene/cameramove.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/path.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "platform/engine/vfilestream.h"
#include "platform/os/random.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/ui/uitestutil.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"

#include <string>
#include <vector>

using namespace vehicletest;

namespace {

// A mission that writes the vehicle hooks it hears and answers as told.
class VehicleHooks : public persontest::HookLog {
public:
    // The log holds the hook's number, the object's id and for hits the damage type, so one
    // comparison of the list checks which hooks ran and in what order.
    void OnVehicleHit(EVehicle* v, EGenericObject*, int kind) override {
        log.push_back("92 " + std::to_string(v->mID) + " " + std::to_string(kind));
    }
    void OnVehicleDamaged(EVehicle* v) override { log.push_back("104 " + std::to_string(v->mID)); }
    void OnVehicleWrecked(EVehicle* v) override { log.push_back("103 " + std::to_string(v->mID)); }
    bool MayBeDestroyed(EGenericObject* o) override {
        log.push_back("56 " + std::to_string(o->mID));
        return true;
    }
    // Not logged, because a vehicle at the top of its smoke asks again on each step and the
    // entries would clutter the exact log comparisons.
    bool MayExplode(EGenericObject*) override { return mayExplode; }
    BLString GetWreckEffectName(EVehicle*) override { return wreckEffect; }
    bool mayExplode = true;
    BLString wreckEffect;
};

// Most tests build a vehicle of code 6 with 5000 health and drive it through ChangeHealth,
// ApplyEffect, SetDefective or Explode. Time passes only when a test calls Step, or
// UpdateSmoothedTransform for the jump.
class VehicleDamageTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        PendingPushes().clear();
        // The observer captures this fixture, so TearDown has to remove it before the fixture is
        // gone.
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText());
        });
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        // The mission goes first, while the game and the scene it listens to still exist.
        hooks.reset();
        VehicleTest::TearDown();
        // Destroyed after the base TearDown, because vehicles may hold smoke and explosion effects
        // up to that point.
        ParticleManager::DestroyInstance();
    }
    // Starts a game if there is none yet, then replaces the mission with a fresh one. Log and
    // statistics start empty again, and a reference from an earlier call is no longer valid.
    VehicleHooks& Hooks() {
        if (!game) StartGame();
        hooks = std::make_unique<VehicleHooks>();
        return *hooks;
    }
    // One update step of the vehicle.
    void Step(EVehicle* v, int steps = 1) {
        for (int i = 0; i < steps; ++i) v->Update();
    }
    std::vector<std::string> sounds;
    std::unique_ptr<VehicleHooks> hooks;
};

TEST_F(VehicleDamageTest, AVehicleTurnsDefectiveBelowElevenPercentOfItsHealth) {
    // Of 5000 health, 11 % is 550. A hit of 4451 leaves 549, which is below, and the health drops
    // to 0 at once. A hit of 4450 leaves exactly 550 and the vehicle stays whole. A hit larger
    // than the health ends at 0, not below.
    struct Case {
        float hit;
        bool defective;
        float health;
    } cases[] = {{4451.0f, true, 0.0f}, {4450.0f, false, 550.0f}, {6000.0f, true, 0.0f}};
    for (const Case& c : cases) {
        // A new vehicle for each case, since a smoking one would ignore the next hit.
        EVehicle* v = MakeVehicle(VProto(6));
        v->ChangeHealth(c.hit, 0);
        EXPECT_EQ(v->mDefective, c.defective) << c.hit;
        EXPECT_EQ(v->mSmoking, c.defective) << c.hit;
        EXPECT_EQ(v->mHealth, c.health) << c.hit;
    }
}

TEST_F(VehicleDamageTest, ASmokingVehicleIgnoresFurtherDamageAndTheFireDroneNeverLosesHealth) {
    VehicleHooks& log = Hooks();
    EVehicle* v = AddVehicle(VProto(6), 7);
    v->ChangeHealth(4800.0f, 0);
    ASSERT_TRUE(v->mSmoking);
    // Drops the entries of the first hit, so that whatever is in the log later comes from the hit
    // during the smoke.
    log.log.clear();
    v->ChangeHealth(100.0f, 1);
    EXPECT_EQ(v->mHealth, 0.0f);
    EXPECT_TRUE(log.log.empty()) << "no damage hook while smoking";

    EVehicle* drone = MakeVehicle(VProto(411));
    // The hit would leave 100 of 5000, far below the limit, so an untouched health shows that the
    // drone takes no damage at all.
    drone->ChangeHealth(4900.0f, 1);
    EXPECT_EQ(drone->mHealth, 5000.0f);
    EXPECT_FALSE(drone->mDefective);
}

TEST_F(VehicleDamageTest, WaterLowersTheSmokeByTheStepsGrowthAndASixthMore) {
    StartGame();
    // The expected numbers below rest on these two values, so the test stops here if either has
    // changed.
    ASSERT_FLOAT_EQ(game->GetStepTime(), 0.05f);
    ASSERT_EQ(GetFireSteps(), 5);
    EVehicle* v = MakeVehicle(VProto(6));
    v->mSmokeLevelDuration = 1.5f;
    v->ChangeHealth(5000.0f, 0);
    v->mSmokeLevel = 5.0f;
    // A negative amount is water. One call covers five steps, 0.25 s: 0.25 / 1.5 = 0.1667 cancels
    // the growth in that time and 0.25 x 0.166 = 0.0415 is the real gain, so the level falls from
    // 5 to about 4.792.
    v->ChangeHealth(-1.0f, 0);
    EXPECT_NEAR(v->mSmokeLevel, 5.0f - (0.05f * 5.0f / 1.5f + 0.05f * 5.0f * 0.166f), 1e-5f);
    v->ChangeHealth(0.0f, 0);
    EXPECT_NEAR(v->mSmokeLevel, 5.0f - (0.05f * 5.0f / 1.5f + 0.05f * 5.0f * 0.166f), 1e-5f)
        << "zero is no water";
}

TEST_F(VehicleDamageTest, TheProgressBarOfACooledVehicleShowsForTenSteps) {
    Hooks();
    EVehicle* v = AddVehicle(VProto(6), 7);
    v->SetDefective(true);
    v->mBarCountdown = 10;
    // Nine steps must leave exactly 1. A second countdown somewhere in the update would already
    // have reached 0.
    Step(v, 9);
    EXPECT_EQ(v->mBarCountdown, 1) << "counted down more than once a step";
    Step(v);
    EXPECT_EQ(v->mBarCountdown, 0);
}

TEST_F(VehicleDamageTest, PuttingOutTheSmokeAsksTheMissionAndLeavesAHealthlessIntactVehicle) {
    VehicleHooks& log = Hooks();
    EVehicle* v = AddVehicle(VProto(6), 7);
    v->ChangeHealth(5000.0f, 0);
    // Less than one splash takes off, so the next call puts the smoke out; the level must then
    // stop at 0 and not go negative.
    v->mSmokeLevel = 0.1f;
    log.log.clear();
    v->ChangeHealth(-1.0f, 0);
    // The mission is asked once, and no damage or wreck hook is heard.
    EXPECT_EQ(log.log, (std::vector<std::string>{"56 7"}));
    EXPECT_FALSE(v->mDefective);
    EXPECT_FALSE(v->mSmoking);
    EXPECT_EQ(v->mSmokeLevel, 0.0f);
    EXPECT_EQ(v->mHealth, 0.0f);
    // Now it takes damage again, and any hit leaves it below 11 %.
    v->ChangeHealth(10.0f, 0);
    EXPECT_EQ(v->mHealth, 0.0f);
    EXPECT_TRUE(v->mSmoking);
}

TEST_F(VehicleDamageTest, DamageTypesReachHealthShotsAndTheFireObject) {
    VehicleHooks& log = Hooks();
    EVehicle* v = AddVehicle(VProto(6), 7);
    // The resistance is subtracted from each shot: 100 - 30 = 70 is stored, and 20 is stopped
    // completely instead of lowering the sum.
    v->mShotResistance = 30.0f;
    v->ApplyEffect(1, 100.0f, nullptr);
    EXPECT_EQ(v->mHealth, 4900.0f);
    v->ApplyEffect(2, 100.0f, nullptr);
    EXPECT_EQ(v->mPendingDamage, 70.0f);
    v->ApplyEffect(2, 20.0f, nullptr);
    EXPECT_EQ(v->mPendingDamage, 70.0f) << "the resistance stops a weak shot";
    EXPECT_FALSE(v->mRemoveAfterExplosion);
    v->ApplyEffect(10, 20.0f, nullptr);
    EXPECT_TRUE(v->mRemoveAfterExplosion) << "a killing shot marks the vehicle even when stopped";
    // Hook 92 comes for each hit, even a stopped one. Hook 104 comes once, for the direct damage,
    // since shots are merely stored until ApplyPendingDamage.
    EXPECT_EQ(log.log, (std::vector<std::string>{"92 7 1", "104 7", "92 7 2", "92 7 2", "92 7 10"}));
    // Takes the stored 70 from 4900 and empties the store. The mark for removal is dropped as
    // well, because the vehicle is not defective afterwards.
    v->ApplyPendingDamage();
    EXPECT_EQ(v->mHealth, 4830.0f);
    EXPECT_EQ(v->mPendingDamage, 0.0f);
    EXPECT_FALSE(v->mRemoveAfterExplosion) << "it survived the shots";
}

TEST_F(VehicleDamageTest, OutsideTheMapBoundaryOnlyHeatCounts) {
    StartGame();
    EVehicle* v = AddVehicle(VProto(6), 7);
    ASSERT_NE(v->mFireObject, nullptr);
    // The square from 1000 to 2000 leaves the vehicle outside, as the test has not moved it there.
    EPolygon& inner = *scene->get()->mMapInnerBoundaries;
    for (auto [x, y] :
         {std::pair{1000.0f, 1000.0f}, {2000.0f, 1000.0f}, {2000.0f, 2000.0f}, {1000.0f, 2000.0f}})
        inner.AddPoint(VisVector_cl(x, y, 0), false);
    v->ApplyEffect(1, 100.0f, nullptr);
    v->ApplyEffect(2, 100.0f, nullptr);
    EXPECT_EQ(v->mHealth, 5000.0f);
    EXPECT_EQ(v->mPendingDamage, 0.0f);
    const float before = v->mFireObject->mPendingHeat;
    // Type 3 is heat. It goes to the vehicle's fire object and not to its health, and the boundary
    // does not hold it back.
    v->ApplyEffect(3, 100.0f, nullptr);
    EXPECT_GT(v->mFireObject->mPendingHeat, before) << "heat is given to the own fire object";
}

TEST_F(VehicleDamageTest, AHelicopterInTheAirIgnoresDirectDamage) {
    struct Case {
        float z;
        float health;
    } cases[] = {{0.0f, 4900.0f}, {500.0f, 5000.0f}};
    for (const Case& c : cases) {
        EVehicle* v = MakeVehicle(VProto(16));
        v->mPosition = VisVector_cl(0, 0, c.z, 1);
        // The lower edge of the box is raised together with the position, so that both agree on
        // whether the helicopter is off the ground.
        v->mBoxMin = VisVector_cl(-100, -100, c.z);
        v->ApplyEffect(1, 100.0f, nullptr);
        EXPECT_EQ(v->mHealth, c.health) << c.z;
    }
}

TEST_F(VehicleDamageTest, AHaltedCivilCarWaitsThenFollowsItsPathAgain) {
    StartGame();
    EVehicle* v = AddVehicle(VProto(0), 7);
    EPath path;
    path.SetName(BLWString(u"road"));
    v->mPath = &path;
    // The speed must survive the halt: the vehicle's path is cleared during the wait, and the
    // queued EActionUsePath carries the 8 along.
    v->mPathSpeed = 8.0f;
    v->ApplyEffect(4, 1.0f, nullptr);
    EXPECT_TRUE(v->IsCurrentAction("EActionWait"));
    ASSERT_TRUE(v->IsNextAction("EActionUsePath")) << "the path is taken up again after the wait";
    auto* again = static_cast<EActionUsePath*>(v->GetSecondAction());
    EXPECT_EQ(again->mSpeed, 8.0f);
    EXPECT_EQ(v->mNodTime, 3.0f);
    EXPECT_EQ(v->mPath, nullptr);

    // A squad vehicle is not halted.
    EVehicle* squad = AddVehicle(VProto(6), 8);
    squad->mPath = &path;
    squad->ApplyEffect(4, 1.0f, nullptr);
    EXPECT_EQ(squad->mPath, &path);
    // The path is a local of this test, so the pointer is cleared before the path goes out of
    // scope; the vehicle lives on until TearDown.
    squad->mPath = nullptr;
}

TEST_F(VehicleDamageTest, ADefectSendsTheOccupantsOutSwitchesTheLightsOffAndStartsTheSmoke) {
    VehicleHooks& log = Hooks();
    EVehicle* v = AddVehicle(VProto(6, 2, 1), 7);
    EPerson* a = Add(Proto(EPerson::kRoleSquad), 21);
    EPerson* b = Add(Proto(EPerson::kRoleCivilian), 22);
    v->AddPassenger(a);
    v->AddTransport(b);
    // Sets eight bits that the defect must clear, plus 0x4, which must stay. After the defect the
    // mask leaves 0x4 alone.
    v->mObjectFlags |= 0x00ff0004;
    // Switched on beforehand, so that the zeros checked below are the work of the defect.
    v->SetAllLightsOn();
    v->SetDefective(true);
    // Passengers and transported persons are treated alike: each gets a single leave action that
    // names the vehicle by id and has -1 as its exit.
    for (EPerson* occupant : {a, b}) {
        ASSERT_EQ(occupant->GetActionCount(), 1) << occupant->mID;
        auto* leave = dynamic_cast<EActionLeaveCar*>(occupant->GetActionList()->GetFirst());
        ASSERT_NE(leave, nullptr) << occupant->mID;
        EXPECT_EQ(leave->mVehicleId, 7);
        EXPECT_EQ(leave->mExitIndex, -1);
    }
    EXPECT_EQ(v->mObjectFlags & 0x00ff0004u, 0x4u);
    EXPECT_FALSE(v->mCommandsEnabled);
    for (const auto& [id, on] : v->mLightStates) EXPECT_EQ(on, 0) << id;
    EXPECT_TRUE(v->mSmoking);
    EXPECT_EQ(v->mSmokeEffectName, BLString("carburns01"));
    EXPECT_NE(v->mSmokeEffect, nullptr);
    EXPECT_EQ(v->mDarken, 1.0f);
    (void)log;
}

TEST_F(VehicleDamageTest, TheSmokeEffectIsTheMissionsChoiceElseByItsDuration) {
    struct Case {
        // A duration of 1.7 still gives carburns01 and 1.8 gives SmokeAccidentCar, so the change
        // lies between them. In the last case the mission's name wins over the duration.
        const char* mission;
        float duration;
        const char* effect;
    } cases[] = {
        {"", 1.5f, "carburns01"}, {"", 1.7f, "carburns01"}, {"", 1.8f, "SmokeAccidentCar"}, {"x", 1.5f, "x"}};
    for (const Case& c : cases) {
        Hooks().wreckEffect = c.mission;
        EVehicle* v = MakeVehicle(VProto(6));
        v->mSmokeLevelDuration = c.duration;
        v->StartSmoke();
        EXPECT_EQ(v->mSmokeEffectName, BLString(c.effect)) << c.duration;
        // Ends this round's smoke, and the check below makes sure that the effect pointer does not
        // stay behind.
        v->StopSmoke();
        EXPECT_EQ(v->mSmokeEffect, nullptr);
    }
}

TEST_F(VehicleDamageTest, AnUnattendedSmokingVehicleExplodesAfterFifteenSecondsOfGameTime) {
    Hooks();
    EVehicle* v = AddVehicle(VProto(6), 7);
    // The smoke has ten levels of 1.5 s each, 15 s in all, which is 300 steps of 0.05 s.
    v->mSmokeLevelDuration = 1.5f;
    v->SetDefective(true);
    Step(v, 299);
    EXPECT_FALSE(v->mWreck) << v->mSmokeLevel;
    // Two steps and not one, because 300 small float additions may end just short of 10.
    Step(v, 2);
    EXPECT_TRUE(v->mWreck);
    EXPECT_FALSE(v->mSmoking);
    EXPECT_FALSE(v->mCommandsEnabled);
}

// A saboteur's vehicle blows up when its countdown runs out, long before its smoke would
// take it there; put out in time, it does not.
TEST_F(VehicleDamageTest, ASabotagedVehicleExplodesWhenItsCountdownRunsOut) {
    Hooks();
    EVehicle* v = AddVehicle(VProto(6), 7);
    v->mSmokeLevelDuration = 1.5f;
    // Two seconds are 40 steps. After 38 about 0.1 s is left, and three more steps go past the
    // end.
    v->mExplosionCountdown = 2.0f;
    v->SetDefective(true);
    Step(v, 38);
    EXPECT_FALSE(v->mWreck) << v->mExplosionCountdown;
    EXPECT_GT(v->mExplosionCountdown, 0.0f);
    EXPECT_LT(v->mExplosionCountdown, 2.0f) << "counted down";
    Step(v, 3);
    EXPECT_TRUE(v->mWreck) << "a tenth of the fifteen seconds its smoke would take";

    EVehicle* saved = AddVehicle(VProto(6), 8);
    saved->mExplosionCountdown = 2.0f;
    saved->SetDefective(true);
    Step(saved, 5);
    // Putting the smoke out resets the countdown to -1, the value for a vehicle with nothing to
    // count.
    saved->SetDefective(false);
    EXPECT_EQ(saved->mExplosionCountdown, -1.0f) << "the smoke is out: nothing left to count";
    // Forty steps are the full two seconds, so a countdown that had kept running would have fired
    // by now.
    Step(saved, 40);
    EXPECT_FALSE(saved->mWreck);
}

TEST_F(VehicleDamageTest, ARefusedExplosionHoldsTheSmokeAtItsTop) {
    Hooks().mayExplode = false;
    EVehicle* v = AddVehicle(VProto(6), 7);
    v->SetDefective(true);
    // Just below the top, so the first step already reaches 10 and the mission refuses. The level
    // is held at exactly 10 instead of growing on.
    v->mSmokeLevel = 9.99f;
    Step(v, 3);
    EXPECT_FALSE(v->mWreck);
    EXPECT_EQ(v->mSmokeLevel, 10.0f);
    hooks->mayExplode = true;
    Step(v);
    EXPECT_TRUE(v->mWreck) << "asked again on the next step";
}

TEST_F(VehicleDamageTest, AKillingShotWreckDeletesItselfAfterItsExplosion) {
    Hooks();
    EVehicle* v = AddVehicle(VProto(6), 7);
    v->ApplyEffect(10, 5000.0f, nullptr);
    // The update applies the stored shot. This time the vehicle turns defective, so its mark for
    // removal stays, unlike that of the vehicle that survived its shots.
    Step(v);
    ASSERT_TRUE(v->mSmoking);
    ASSERT_TRUE(v->mRemoveAfterExplosion);
    v->mSmokeLevel = 9.999f;
    Step(v);
    ASSERT_TRUE(v->mWreck);
    // The mark has done its work: the explosion turned it into a wait followed by
    // EActionDeleteOwner.
    EXPECT_FALSE(v->mRemoveAfterExplosion);
    EXPECT_TRUE(v->IsCurrentAction("EActionWait"));
    EXPECT_TRUE(v->IsNextAction("EActionDeleteOwner"));
}

TEST_F(VehicleDamageTest, AnExplosionCountsTheOccupantsByRoleAndRemovesThem) {
    VehicleHooks& log = Hooks();
    // Two seats and two places for transported persons, so that all four occupants fit.
    EVehicle* v = AddVehicle(VProto(6, 2, 2), 7);
    EPerson* squad = Add(Proto(EPerson::kRoleSquad), 21);
    EPerson* animal = Add(Proto(EPerson::kRoleAnimal), 22);
    EPerson* injured = Add(Proto(EPerson::kRoleCivilian), 23);
    injured->mLifeState = EPerson::kInjured;
    EPerson* dead = Add(Proto(EPerson::kRoleCivilian), 24);
    dead->mLifeState = EPerson::kDead;
    v->AddPassenger(squad);
    v->AddTransport(animal);
    v->AddTransport(injured);
    v->AddPassenger(dead);
    log.log.clear();
    ASSERT_TRUE(v->Explode());
    // Hook 89 stands for an injury and 88 for a death. A healthy occupant gets both, in that
    // order, and the injured one just the death. Vehicle hook 103 comes before them all.
    EXPECT_EQ(log.log, (std::vector<std::string>{"103 7", "89 22", "88 22", "88 23", "89 21", "88 21"}))
        << "transported first, then seated; the dead count nothing";
    EXPECT_EQ(log.GetStatistic("Squad injuries"), 1);
    EXPECT_EQ(log.GetStatistic("Squad deaths"), 1);
    EXPECT_EQ(log.GetStatistic("Animal injuries"), 1);
    EXPECT_EQ(log.GetStatistic("Animal deaths"), 1);
    EXPECT_EQ(log.GetStatistic("Civil deaths"), 1);
    EXPECT_EQ(log.GetStatistic("Civil injuries"), 0);
    // Animals stay out of the person totals. The squad member is the one new injury, and the two
    // deaths are the squad member and the injured civilian.
    EXPECT_EQ(log.GetStatistic("Person injuries"), 1);
    EXPECT_EQ(log.GetStatistic("Person deaths"), 2);
    // Looked up by id, since the pointers above should not be used once the explosion has removed
    // the persons. The dead one goes too, although it counted nothing.
    for (int32_t id : {21, 22, 23, 24}) EXPECT_EQ(scene->get()->FindPerson(id), nullptr) << id;
    EXPECT_EQ(v->GetPassengerCount() + v->GetTransportCount(), 0);
    EXPECT_FALSE(v->Explode()) << "a wreck does not explode twice";
}

TEST_F(VehicleDamageTest, TheWreckTakesItsModelFlagBurnStateScorchMarkAndSound) {
    Hooks();
    EPrototypeVehicle* p = VProto(6);
    // Set before the vehicle is made from this prototype.
    p->mDirtSpot = true;
    p->mDirtSpotTexture = u"scorch";
    EVehicle* v = AddVehicle(p, 7);
    v->mRadius = 100.0f;
    // A waiting point would take the first random number for its own variance.
    v->mMayUseWaitingPoints = false;
    // Seeded right before the explosion, because the scorch mark's texture and then the sound each
    // draw a random number. Another draw in between, or a different order, could select a
    // different sound from the one expected below.
    os::srand(1);
    ASSERT_TRUE(v->Explode());
    EXPECT_TRUE(v->mWreck);
    EXPECT_TRUE(v->mObjectFlags & 0x10u);
    EXPECT_EQ(v->mBurnState, 4);
    EXPECT_EQ(v->mHealth, 0.0f);
    ASSERT_NE(v->mEntity, nullptr);
    EXPECT_STREQ(v->mEntity->GetModelFileName(), "mod:Models/Objects/Wrecks/wreck01.MODEL");
    EXPECT_EQ(v->mExplosionEffectName, BLString("explosioncar01"));
    EXPECT_NE(v->mExplosionEffect, nullptr);
    ASSERT_EQ(scene->get()->mDirtspots.size(), 1u);
    // With a radius of 100 the scorch mark is 1.4 times as large.
    EXPECT_EQ(scene->get()->mDirtspots[0]->mSize, 140.0f);
    EXPECT_EQ(scene->get()->mDirtspots[0]->mDuration, 180.0f);
    // The scorch mark drew its texture first.
    EXPECT_EQ(sounds, (std::vector<std::string>{"PlaySample3d mod:Audio/FX/destruction/explosion02.wav"}));
    EXPECT_TRUE(v->IsJumping());
    EXPECT_EQ(v->mVoiceNumber, -1);
}

TEST_F(VehicleDamageTest, AMissionsWreckHasNoEffectSoundJumpOrPersonHooks) {
    VehicleHooks& log = Hooks();
    EVehicle* v = AddVehicle(VProto(6, 1), 7);
    EPerson* p = Add(Proto(EPerson::kRoleCivilian), 21);
    v->AddPassenger(p);
    log.log.clear();
    // MakeWreck still reports the wreck, counts the occupant in the statistics and removes it.
    // What it leaves out, compared with Explode, are hooks 89 and 88, the effect, the sound and
    // the jump.
    v->MakeWreck();
    EXPECT_TRUE(v->mWreck);
    EXPECT_EQ(log.log, (std::vector<std::string>{"103 7"}));
    EXPECT_EQ(log.GetStatistic("Civil injuries"), 1);
    EXPECT_EQ(log.GetStatistic("Civil deaths"), 1);
    EXPECT_EQ(v->mExplosionEffect, nullptr);
    EXPECT_FALSE(v->IsJumping());
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(scene->get()->FindPerson(21), nullptr);
}

TEST_F(VehicleDamageTest, TheLastGangsterBurntInACivilCarSendsTheUnitsHome) {
    struct Case {
        // The statistic is set before the explosion. At 2 nothing is sent, at 1 or 0 the units are
        // sent home with a single request.
        int notInCar;
        size_t sent;
    } cases[] = {{2, 0}, {1, 1}, {0, 1}};
    int32_t id = 30;
    for (const Case& c : cases) {
        VehicleHooks& log = Hooks();
        log.AddStatistic("Gangsters NotInCar", c.notInCar);
        // Ids keep rising through the rounds, because vehicles of earlier rounds are still in the
        // scene.
        EVehicle* v = AddVehicle(VProto(28, 1), ++id);
        EPerson* g = Add(Proto(EPerson::kRoleGangster), ++id);
        v->AddPassenger(g);
        ASSERT_TRUE(v->Explode());
        EXPECT_EQ(log.mSentHomeRequests.size(), c.sent) << c.notInCar;
        // Without a request the list is empty, and reading its first entry would be out of range.
        if (c.sent) {
            EXPECT_EQ(log.mSentHomeRequests[0], 1);
        }
    }
}

TEST_F(VehicleDamageTest, TheWreckJumpsOnceAndIgnitesItsFireOnLanding) {
    Hooks();
    EVehicle* v = AddVehicle(VProto(6), 7);
    ASSERT_NE(v->mFireObject, nullptr);
    ASSERT_TRUE(v->Explode());
    ASSERT_NE(v->mEntity, nullptr);
    const float base = v->mJumpBaseZ;
    v->UpdateSmoothedTransform(0.25f);
    // The time is scaled by the game speed. At speed 1 the height after 0.25 s is 128 x (0.65 -
    // 0.3066), about 44 above the base.
    const float t = 0.25f * GetGameSpeed();
    EXPECT_NEAR(v->mEntity->GetPosition().z, base + 128.0f * (2.6f * t - 4.905f * t * t), 1e-3f);
    EXPECT_FALSE(v->mFireObject->IsBurning());
    // The times add up to 0.75 s at speed 1, past the landing at about 0.53 s. The height then
    // returns exactly to the base, and the fire object loses its parent and starts to burn.
    v->UpdateSmoothedTransform(0.5f);
    EXPECT_FALSE(v->IsJumping()) << "landed after 2.6 / 4.905 s";
    EXPECT_EQ(v->mEntity->GetPosition().z, base);
    EXPECT_EQ(v->mFireObject->mParent, nullptr);
    EXPECT_TRUE(v->mFireObject->IsBurning());
}

TEST_F(VehicleDamageTest, ARepairAddsHealthEachStepAndLiftsTheDarkeningAboveTenPercent) {
    StartGame();
    EVehicle* v = AddVehicle(VProto(6), 7);
    // One step adds 2.5, so 498 becomes 500.5 and crosses the 10 % mark of 500 in the very step
    // that is tested.
    v->mHealth = 498.0f;
    v->mDarken = 1.0f;
    v->mRepairing = true;
    Step(v);
    EXPECT_EQ(v->mHealth, 500.5f);
    EXPECT_EQ(v->mDarken, 0.0f);
    v->mRepairing = false;
    Step(v);
    EXPECT_EQ(v->mHealth, 500.5f);
}

} // namespace

namespace {

TEST_F(VehicleDamageTest, TheInfoPanelShowingAnExplodedOrWreckedVehicleIsCleared) {
    Hooks();
    EVehicle* shown = AddVehicle(VProto(6), 7);
    EVehicle* other = AddVehicle(VProto(6), 8);
    std::vector<std::string> calls;
    EInfoPanelHooks& panel = GetInfoPanelHooks();
    // Captures the variable by reference, so assigning another vehicle to shown further down also
    // changes what the panel claims to show.
    panel.shownObject = [&] { return static_cast<EGenericObject*>(shown); };
    panel.setSelection = [&](EGenericObject* o, bool force) {
        calls.push_back((o ? std::to_string(o->mID) : std::string("none")) + (force ? " 1" : " 0"));
    };
    other->MakeWreck();
    EXPECT_TRUE(calls.empty()) << "the panel shows another vehicle";
    ASSERT_TRUE(shown->Explode());
    // The selection is set to null without force, once for each wreck that was on display.
    EXPECT_EQ(calls, (std::vector<std::string>{"none 0"}));
    EVehicle* third = AddVehicle(VProto(6), 9);
    shown = third;
    third->MakeWreck();
    EXPECT_EQ(calls, (std::vector<std::string>{"none 0", "none 0"}));
    // The hooks are global and hold references to locals of this test, so they are emptied before
    // it ends.
    panel = EInfoPanelHooks();
}

TEST_F(VehicleDamageTest, TheHistoricBreakdownSwingsTheCameraOverLookingSteeplyNearTheEdge) {
    Hooks();
    EPolygon& outer = *scene->get()->mMapOuterBoundaries;
    for (auto [x, y] :
         {std::pair{-5000.0f, -5000.0f}, {5000.0f, -5000.0f}, {5000.0f, 5000.0f}, {-5000.0f, 5000.0f}})
        outer.AddPoint(VisVector_cl(x, y, 0), false);
    ESceneCamera* camera = GetSceneCamera();
    ASSERT_NE(camera, nullptr);
    struct Case {
        // The map reaches to 5000. At 4400 the vehicle is 600 from the edge and the pitch stays at
        // 50; at 4600 it is 400 away and the camera looks down at 55.
        float x, pitch;
    } cases[] = {{0.0f, 50.0f}, {4400.0f, 50.0f}, {4600.0f, 55.0f}};
    int32_t id = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Each round starts from the same far-off view, so the end of the previous move has no
        // influence.
        camera->SetPosition(VisVector_cl(-20000, -20000, 9000));
        camera->SetOrientation(30.0f, 50.0f, 0.0f);
        EVehicle* v = AddVehicle(VProto(30), id++);
        v->SetTransform(VisVector_cl(c.x, 0, 0, 1), VisMatrix3x3_cl());
        v->StartHistoricBreakdown();
        EXPECT_TRUE(v->mHistoricBreakdown);
        ASSERT_EQ(scene->get()->mCameraMoves.GetCount(), 1);
        const ECameraMove* move = scene->get()->mCameraMoves.GetHead()->value;
        EXPECT_FLOAT_EQ(move->mRotation.y, c.pitch);
        EXPECT_FLOAT_EQ(move->mDuration, 1.0f);
        // Emptied so that the next round can again expect exactly one move.
        scene->get()->ClearCameraMoves();
    }
    // Without a mission nothing happens.
    hooks.reset();
    EVehicle* v = AddVehicle(VProto(30), id++);
    v->StartHistoricBreakdown();
    EXPECT_FALSE(v->mHistoricBreakdown);
    EXPECT_TRUE(scene->get()->mCameraMoves.IsEmpty());
}

TEST_F(VehicleDamageTest, TheHistoricBreakdownHidesTheCursorAndALostEngineBringsItBack) {
    Hooks();
    // A software cursor with a picture of its own, so that it can be shown.
    scenetest::WriteFileBytes(mod.Path("cursor.dds").string(), uitest::MakeDds(8, 8));
    // The clean-up at the end clears all data directories, so there must be none beforehand that
    // would be lost with them.
    ASSERT_EQ(Vision::File.GetDiskManager().GetDataDirectoryCount(), 0);
    Vision::File.GetDiskManager().AddDataDirectory(mod.Path("").string());
    BitmapManager::CreateInstance();
    UIManager::CreateInstance();
    // Turned off before Initialize, so that the cursor is a software one from the start. The
    // variable is global and goes back to its default at the end.
    GetVariableManager()->Find("ui_hardwarecursor")->SetBool(false);
    UIManager::GetInstance()->Initialize();
    UIMouseCursor* cursor = UIManager::GetInstance()->GetCursor();
    ASSERT_NE(cursor, nullptr);
    cursor->Hide();
    cursor->SetImage(BLWString(u"cursor.dds"), 0, 0);
    cursor->Show();
    ASSERT_TRUE(cursor->IsVisible());
    EVehicle* v = AddVehicle(VProto(30), 7);
    v->SetDefective(true);
    EXPECT_TRUE(v->mHistoricBreakdown);
    EXPECT_FALSE(cursor->IsVisible());
    // Back to intact first, so that the next call is a new defect and not a repeat of the current
    // one.
    v->SetDefective(false);
    // With the engine lost, the same defect on the same vehicle shows the cursor again instead of
    // hiding it.
    v->mHistoricLost = true;
    v->SetDefective(true);
    EXPECT_TRUE(cursor->IsVisible());
    // Taken down in reverse: the interface first, then the bitmap manager that was created before
    // it.
    UIManager::GetInstance()->Shutdown(nullptr);
    UIManager::DestroyInstance();
    BitmapManager::DestroyInstance();
    Vision::File.GetDiskManager().ClearDataDirectories();
    GetVariableManager()->Find("ui_hardwarecursor")->ResetToDefault();
}

} // namespace
