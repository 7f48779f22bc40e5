// The flash grenade and the stun: smoke, the explosion's effect, sound and screen flash,
// the square reach and who is stunned, the mission's range and hook, the blast cheat, the
// removal ten seconds later (also after loading), and the stun's states and backstop.

#include "Game/actions/units/Flash.h"
#include "Game/common/memoryarchive.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/weatherlayers.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

class FlashTestMission : public EMission {
public:
    float GetFlashRange() override { return range; }
    void OnFlashGrenade(const VisVector_cl& p) override { flashes.push_back(p); }
    // Below zero leaves the grenade's own radius in force; a test that sets 600 replaces it.
    float range = -1.0f;
    std::vector<VisVector_cl> flashes;
};

class FlashTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        SetRunningMission(&mission);
        ESoundPlayer::SetRequestObserver(
            [this](const ESoundPlayer::Request& r) { sounds.push_back(r.file.ToNarrow().GetText()); });
        scene->get()->mFlash = std::make_unique<EWeatherLightning>();
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        SetRunningMission(nullptr);
        // Variables belong to the global manager and outlive a test, so a cheat left on would
        // wreck vehicles in the next one. Find may give null, hence the condition.
        if (BLVariable* cheat = GetVariableManager()->Find("cheat_blastcap")) cheat->SetBool(false);
        VehicleTest::TearDown();
    }
    // A second grenade needs an id of its own while the first is still in the scene.
    EObject* Grenade(float x, float y, int32_t id = 900) {
        auto* g = new EObject();
        g->mID = id;
        g->mPosition = VisVector_cl(x, y, 0, 1);
        return static_cast<EObject*>(scene->get()->AddActor(g, false));
    }
    EPerson* Person(int32_t id, int role, float x, float y) {
        EPerson* p = Add(Proto(role), id);
        p->mPosition = VisVector_cl(x, y, 0, 1);
        // Bounds follow from the position, so they are brought up to date before the person enters
        // the grid.
        p->UpdateBounds();
        scene->get()->GetGrid().AddActor(p);
        return p;
    }
    EActionFlashExplosion* Throw(EObject* g, float delay = 4.0f) {
        auto* a = new EActionFlashExplosion();
        g->GetActionList()->Push(kPushAppend, a);
        EXPECT_TRUE(a->Init(g, delay));
        return a;
    }
    // GetClock hands out a const clock; the cast lets the test move time itself.
    void Tick() { const_cast<GameClock&>(game->GetClock()).Tick(0.0f, 20, 1.0f); }
    int32_t Step(EGenericObject* o) {
        Tick();
        return o->GetActionList()->Update();
    }
    // The steps a sum of step lengths takes to reach the seconds (as the actions add them).
    static int StepsFor(float seconds) {
        // Adding up floats repeats the rounding the action goes through; dividing the seconds by
        // the step could be off by one. At 0.05 a step, 4 seconds take about 80 steps.
        float sum = 0.0f;
        int n = 0;
        while (sum < seconds) {
            sum += EAction::GetTickLength();
            ++n;
        }
        return n;
    }
    // Steps until the flash: the steps taken.
    int StepsToFlash(EObject* g, EActionFlashExplosion* a) {
        int n = 0;
        // mFlash is null until the bang, so it serves as the signal. An action that does not flash
        // ends the loop with 1000.
        while (!a->mFlash && n < 1000) {
            Step(g);
            ++n;
        }
        return n;
    }

    FlashTestMission mission;
    std::vector<std::string> sounds;
};

TEST_F(FlashTest, TheGrenadeSmokesThenFlashesBangsAndStunsTheSquareAroundIt) {
    EObject* g = Grenade(3000, 3000);
    EActionFlashExplosion* a = Throw(g);
    EXPECT_NE(g->GetSmokeEffect(), nullptr) << "the smoke trail starts with the throw";
    // 250 off on both axes is about 354 in a straight line; the reach is judged on each axis, not
    // on that distance.
    EPerson* corner = Person(11, EPerson::kRoleCivilian, 3250, 3250);
    EPerson* gangster = Person(12, EPerson::kRoleGangster, 3000, 2900);
    // The squad member, the injured civilian and the zombie stand 100 from the grenade, just like
    // the stunned gangster, so what spares them is who they are; the civilian 700 away is spared
    // by distance.
    EPerson* officer = Person(13, EPerson::kRoleSquad, 3000, 3100);
    EPerson* hurt = Person(14, EPerson::kRoleCivilian, 2900, 3000);
    hurt->mLifeState = EPerson::kInjured;
    EPerson* zombie = Person(15, EPerson::kRoleCivilian, 3100, 3000);
    zombie->SetBehaviour(PersonRoleCivilian::kZombie);
    ASSERT_TRUE(zombie->GetRole()->IsZombie());
    EPerson* far = Person(16, EPerson::kRoleCivilian, 3700, 3000);

    const int steps = StepsToFlash(g, a);
    EXPECT_EQ(steps, StepsFor(4.0f));
    EXPECT_EQ(g->GetSmokeEffect(), nullptr) << "the smoke ends with the bang";
    // The grenade is hidden, not removed: its action runs on in the list and has to end the flash
    // ten seconds later.
    EXPECT_TRUE(g->mHidden);
    EXPECT_EQ(sounds, (std::vector<std::string>{"mod:Audio/FX/equipment/Stungrenade01.wav"}));
    for (EPerson* p : {corner, gangster})
        EXPECT_TRUE(p->IsCurrentAction("EActionSetStunned"))
            << p->mID << ": 250 along both axes is in the square";
    for (EPerson* p : {officer, hurt, zombie, far}) EXPECT_FALSE(p->HasActions()) << p->mID;
    ASSERT_EQ(mission.flashes.size(), 1u);
    EXPECT_EQ(mission.flashes[0].x, 3000.0f);
    EXPECT_FALSE(scene->get()->mFlash->IsFlashing()) << "out of the camera's view: no screen flash";

    // Ten seconds of flash, then the grenade leaves the scene.
    int afterglow = 0;
    int32_t last = kActionContinue;
    while ((last = Step(g)) == kActionContinue && afterglow < 1000) ++afterglow;
    EXPECT_EQ(last, kActionRemoveOwner) << "the grenade leaves the scene";
    // afterglow counts the steps that continued, so the removing step is added as 1. The flash at
    // 4 seconds plus 10 gives 14, summed from the throw in one go because the action keeps a
    // single running time.
    EXPECT_EQ(afterglow + 1 + steps, StepsFor(14.0f));
}

TEST_F(FlashTest, TheMissionsRangeReplacesTheRadiusAndTheCameraSeesTheFlash) {
    mission.range = 600.0f;
    EObject* g = Grenade(3000, 3000);
    ESceneGrid& grid = scene->get()->GetGrid();
    // The visible square runs from 2000 to 4000 on both axes, with the grenade in its middle; the
    // screen flash depends on this view.
    grid.SetVisibleArea(VisVector_cl(2000, 2000, 0), VisVector_cl(4000, 2000, 0), VisVector_cl(4000, 4000, 0),
                        VisVector_cl(2000, 4000, 0));
    ASSERT_TRUE(g->IsInCameraView());
    EActionFlashExplosion* a = Throw(g, 0.0f);
    // 550 away, within the mission's 600.
    EPerson* far = Person(16, EPerson::kRoleCivilian, 3550, 3000);
    StepsToFlash(g, a);
    EXPECT_TRUE(far->IsCurrentAction("EActionSetStunned"));
    EXPECT_TRUE(scene->get()->mFlash->IsFlashing());
    EXPECT_EQ(scene->get()->mFlash->GetFlashDuration(), 1000u);
}

TEST_F(FlashTest, WithTheBlastCheatVehiclesNearbyAreWrecked) {
    EObject* g = Grenade(3000, 3000);
    EVehicle* car = AddVehicle(VProto(0), 50);
    car->mPosition = VisVector_cl(3100, 3000, 0, 1);
    car->UpdateBounds();
    scene->get()->GetGrid().AddActor(car);
    // The same car, at the same distance of 100, stands through both grenades, so the cheat is
    // what makes the difference between them.
    EActionFlashExplosion* a = Throw(g, 0.0f);
    StepsToFlash(g, a);
    EXPECT_GT(car->mHealth, 0.0f) << "no cheat, no damage";
    BLVariable* cheat = GetVariableManager()->Find("cheat_blastcap");
    ASSERT_NE(cheat, nullptr);
    cheat->SetBool(true);
    EObject* second = Grenade(3000, 3000, 901);
    EActionFlashExplosion* b = Throw(second, 0.0f);
    StepsToFlash(second, b);
    EXPECT_LE(car->mHealth, 0.0f);
}

TEST_F(FlashTest, AGrenadeLoadedAfterTheBangFlashesAgainAndGoesTenSecondsAfterIt) {
    EObject* g = Grenade(3000, 3000);
    EActionFlashExplosion* a = Throw(g, 1.0f);
    StepsToFlash(g, a);
    for (int i = 0; i < 20; ++i) Step(g);
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(a->SerializeTo(out)); });
    // Read before the list is cleared, since a is not to be touched after that.
    const float elapsed = a->mElapsed;
    g->GetActionList()->Clear();
    EXPECT_EQ(g->GetSmokeEffect(), nullptr);
    auto* back = new EActionFlashExplosion();
    // back joins the grenade's list before it is read and gets no Init, so its delay and elapsed
    // time have to come from the saved bytes.
    g->GetActionList()->Push(kPushAppend, back);
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back->SerializeFrom(in); }));
    EXPECT_NE(back->mFlash, nullptr) << "the flash is made again";
    EXPECT_EQ(g->GetSmokeEffect(), nullptr) << "no smoke after the bang";
    EXPECT_FLOAT_EQ(back->mElapsed, elapsed);
    int steps = 0;
    while (Step(g) == kActionContinue && steps < 1000) ++steps;
    // The loop leaves out the removing step, hence steps + 1. The bang came at 1 second and 20
    // steps followed, so elapsed is near 2 and about 9 seconds remain. The 0.06 allows a little
    // over one step of 0.05.
    EXPECT_NEAR(float(steps + 1) * EAction::GetTickLength(), 1.0f + 10.0f - elapsed, 0.06f);

    // Cut short: refused.
    for (size_t cut : {size_t(1), size_t(5), bytes.size() - 20}) {
        // The cuts take off 1 byte, 5 bytes, and everything but the first 20.
        std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - long(cut));
        EActionFlashExplosion refused;
        EXPECT_FALSE(worldtest::ReadStored(shorter, [&](EArchive& in) { return refused.SerializeFrom(in); }))
            << cut;
    }
}

TEST_F(FlashTest, AStunnedPersonReactsIsBlindedForTenSecondsAndGoesBackToItsAnimation) {
    EPerson* p = Person(11, EPerson::kRoleCivilian, 3000, 3000);
    auto info = std::make_unique<EAnimationInfo>();
    info->mName = "walk";
    // The test owns info and the person just points at it, so the pointer is reset at the end,
    // before info is destroyed.
    p->mCurrentAnimation = info.get();
    auto* stun = static_cast<EActionSetStunned*>(p->PushActionSetStunned(kPushAppend));
    ASSERT_NE(stun, nullptr);
    EXPECT_EQ(std::string(stun->mResumeAnimation.GetText()), "walk");
    EXPECT_GE(stun->mReaction, 0.0f);
    EXPECT_LE(stun->mReaction, 1.0f);
    // The reaction may be anything from 0 to 1; a fixed half second makes the steps below
    // countable.
    stun->mReaction = 0.5f;
    Step(p);
    EXPECT_TRUE(p->mStunned);
    // The stun itself takes 0.5 seconds to react and 10 blinded, 10.5 in all; the backstop of 11
    // lies half a second after that.
    EXPECT_FLOAT_EQ(p->mStunnedUntil, game->GetGameTime() + 10.5f + 0.5f);
    EXPECT_EQ(stun->mState, EActionSetStunned::kReacting);
    int steps = 0;
    while (stun->mState == EActionSetStunned::kReacting) {
        Step(p);
        ++steps;
    }
    EXPECT_EQ(steps, 10) << "half a second of reaction";
    steps = 0;
    while (p->HasActions() && steps < 1000) {
        Step(p);
        ++steps;
    }
    EXPECT_EQ(steps, 201) << "ten seconds blinded, then one step to recover";
    EXPECT_FALSE(p->mStunned);
    p->mCurrentAnimation = nullptr;
}

TEST_F(FlashTest, AnInterruptedStunLastsUntilTheBackstopTime) {
    EPerson* p = Person(11, EPerson::kRoleCivilian, 3000, 3000);
    ASSERT_NE(p->PushActionSetStunned(kPushAppend), nullptr);
    Step(p);
    ASSERT_TRUE(p->mStunned);
    const float until = p->mStunnedUntil;
    p->ClearActions();
    EXPECT_TRUE(p->mStunned);
    // Clearing the list ended the action, so lifting the stun is left to the person's own Update,
    // which does it once the game time is past until.
    while (game->GetGameTime() <= until) {
        Tick();
        p->Update();
    }
    Tick();
    p->Update();
    EXPECT_FALSE(p->mStunned);
    EActionSetStunned bad;
    EGenericObject thing(kActorObject);
    // Init accepts an object that is no person; the refusal comes at the update.
    ASSERT_TRUE(bad.Init(&thing));
    EXPECT_EQ(bad.Update(), kActionClearList) << "only persons are stunned";
}

} // namespace
