// The shooting action: its console variables and stored form, the police approach when
// the target is out of reach, the shot cadence, the spread, the trace past colleagues,
// the noise, the civil-car counter, the end conditions and the sharpshooter's single
// aimed shot.

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/person/Jump.h"
#include "Game/actions/person/Shoot.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/Player.h"
#include "platform/os/random.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/actions/person/personactiontest.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Stands in as the running mission, so what the shooting action asks or tells it is answered with
// values a test sets and noted for checking. Tests queue the action on a shooter and then update
// it directly, which leaves it in the list even after it has ended. To get a shot in the next
// update they put the shot timer past the interval instead of waiting. What happened is then read
// from the hits noted here, the sounds heard, the last hurt of the persons around and the actions
// left in the shooter's list.
class ShootTestMission : public EMission {
public:
    // Notes the object the bullet struck, which need not be the one aimed at. Whether a point came
    // along is kept as a flag, so no pointer outlives the call. Answering false ends the shooting.
    bool OnShot(EGenericObject* shooter, EGenericObject* target, const VisVector_cl* point) override {
        shots.push_back({shooter, target, point != nullptr});
        return allow;
    }
    bool IsInputLocked() override { return locked; }
    // At 0 the shooter's own power does the damage; another value takes its place, as the 35 in
    // the colleague test does.
    float GetShotStrength(EGenericObject*, EPerson*) override { return strength; }
    bool MayShootPerson(EPerson*, EPerson*) override { return mayHurt; }
    // Told about machine-gun fire too, which is why the count is called bursts.
    bool OnRocketShot(EGenericObject*, EGenericObject*) override {
        ++bursts;
        return true;
    }
    int bursts = 0;
    struct Shot {
        EGenericObject* shooter;
        EGenericObject* hit;
        bool point;
    };
    std::vector<Shot> shots;
    bool allow = true;
    bool locked = false;
    float strength = 0.0f;
    bool mayHurt = true;
};

class ShootTest : public personactiontest::PersonActionTest {
protected:
    // The mission is set after the base has started the game; the base's TearDown clears it again.
    void SetUp() override {
        PersonActionTest::SetUp();
        SetRunningMission(&mission);
    }
    // The range variable outlives a test, and one test lowers it to 100. Without setting it back,
    // later tests in the same run would start with the wrong range.
    void TearDown() override {
        if (BLVariable* range = GetVariableManager()->Find("q4_shooter_range")) range->SetFloat(750.0f);
        PersonActionTest::TearDown();
    }
    EActionShoot* Shoot(EGenericObject* shooter, EGenericObject* target) {
        return static_cast<EActionShoot*>(shooter->PushActionShoot(kPushAppend, target));
    }
    // Updates the action itself (the list would drop it at its end).
    int32_t Run(EActionShoot* a) { return a->Update(); }
    // Counts the one sound file the pistol and the machine gun use; the sharpshooter's shot has
    // another file and is not counted here.
    int ShotsHeard() const {
        int n = 0;
        for (const std::string& s : sounds) n += s == "mod:Audio/FX/equipment/Shot01.wav" ? 1 : 0;
        return n;
    }

    // A member, so it is still alive when the base's TearDown clears the global pointer to it.
    ShootTestMission mission;
};

TEST_F(ShootTest, TheVariablesAndAFreshActionsStoredForm) {
    struct Var {
        const char* name;
        float value;
    } vars[] = {{"q4_shooter_range", 750},
                {"q4_shooter_power", 200},
                {"q4_shooter_spread", 9},
                {"q4_shooter_idletime", 1},
                {"q4_sharpshooter_idletime", 2}};
    for (const Var& v : vars) {
        BLVariable* var = GetVariableManager()->Find(v.name);
        ASSERT_NE(var, nullptr) << v.name;
        EXPECT_EQ(var->GetFloat(), v.value) << v.name;
        EXPECT_TRUE(var->IsPersistent()) << v.name;
    }
    BLVariable* cheat = GetVariableManager()->Find("cheat_sharpshooterphysic");
    ASSERT_NE(cheat, nullptr);
    EXPECT_FALSE(cheat->GetBool());
    EXPECT_EQ(cheat->GetFlags(), 0);

    // Not initialised with a shooter or target: these are the values the constructor alone leaves,
    // with the range taken from its variable.
    EActionShoot fresh;
    EXPECT_EQ(fresh.mImpulse, 2000.0f);
    EXPECT_EQ(fresh.mCurrentRange, 750.0f);
    EXPECT_EQ(fresh.mMuzzleFlash, nullptr) << "made at the first shot";
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(fresh.SerializeTo(out)); });
    // An idle effect is stored as it is: with the emitters of its template where the effect
    // files are there to read, without them where not.
    size_t idle = 0;
    for (ParticleEffect* e : {fresh.mBloodSplash, fresh.mBulletImpact, fresh.mBulletImpact2}) {
        ASSERT_NE(e, nullptr);
        // One byte before each effect says that it is there, followed by the effect itself. The
        // missing muzzle flash costs just its one byte, the single 1 in the sum below.
        idle += 1 + worldtest::StoredBytes([&](EArchive& out) { out.Write(*e); }).size();
    }
    EXPECT_EQ(bytes.size(), 10u + 59u + 1u + idle)
        << "base part, 59 field bytes, no muzzle flash, three idle effects";

    EActionShoot back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_NE(back.mBloodSplash, nullptr);
    EXPECT_EQ(back.mMuzzleFlash, nullptr);
    const std::vector<uint8_t> again =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(back.SerializeTo(out)); });
    // Storing what was read must give the same bytes, so the absent muzzle flash has to stay
    // absent.
    EXPECT_EQ(again, bytes);
    // Cuts at different depths: the last byte, 170 bytes off the end, and all but the first 20
    // bytes, which leaves the 10 of the base part and 10 of the 59 field bytes.
    for (size_t cut : {size_t(1), size_t(170), bytes.size() - 20}) {
        std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - long(cut));
        EActionShoot refused;
        EXPECT_FALSE(worldtest::ReadStored(shorter, [&](EArchive& in) { return refused.SerializeFrom(in); }))
            << cut;
    }
}

// In the first row the walk aims for 550, which is 200 less than the range of 750. With a range of
// 100 the same subtraction would go below zero, and 50 is expected. In the middle row the target
// at 500 is within the full range but beyond the shortened one of 300, so the shortened range
// decides.
TEST_F(ShootTest, APoliceShooterOutOfReachWalksCloserAndShootsAnew) {
    struct Case {
        const char* what;
        float distance;
        float currentRange;
        float range;
        float kindValue;
    } cases[] = {
        {"default range", 800, 750, 750, 550},
        {"a colleague shortened the range", 500, 300, 750, 300},
        {"short range", 800, 100, 100, 50},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the action is made, because it takes its range from the variable then.
        GetVariableManager()->Find("q4_shooter_range")->SetFloat(c.range);
        EPerson* officer = Person(id++, EPerson::kRoleSquad, 0, 0, EActionShoot::kPistol);
        EPerson* gangster = Person(id++, EPerson::kRoleGangster, c.distance, 0);
        EActionShoot* shot = Shoot(officer, gangster);
        ASSERT_NE(shot, nullptr);
        // Set by hand, as if a colleague had stood in the line of fire earlier.
        shot->mCurrentRange = c.currentRange;
        EXPECT_EQ(Run(shot), kActionFinished);
        EXPECT_EQ(shot->mCurrentRange, c.range) << "back to the full range";
        EXPECT_EQ(ShotsHeard(), 0);
        // The ended action itself, the walk and a new shooting action. The first is still there
        // because Run does not go through the list.
        ASSERT_EQ(officer->GetActionList()->GetCount(), 3);
        // Drops the ended action as the list would; the pointer to it must not be used after this.
        officer->GetActionList()->RemoveFirst();
        auto* walk = dynamic_cast<EActionFindPath*>(officer->GetCurrentAction());
        ASSERT_NE(walk, nullptr);
        EXPECT_EQ(walk->mKind, 24);
        EXPECT_EQ(walk->mKindValue, c.kindValue);
        EXPECT_EQ(walk->mStopDistance, 50.0f);
        EXPECT_EQ(walk->mWarnDistance, 200.0f);
        officer->GetActionList()->RemoveFirst();
        auto* next = dynamic_cast<EActionShoot*>(officer->GetCurrentAction());
        ASSERT_NE(next, nullptr);
        // The new action finds its target by ID, so it has to carry the same one.
        EXPECT_EQ(next->mTarget, gangster->mID);
        officer->GetActionList()->Clear();
    }
}

// Upgrade level 2 is where the spread stops, so the shooter starts below it and is raised for the
// last shot.
TEST_F(ShootTest, ShotsComeWhenTheTimerFirstPassesTheIntervalAndGoStraightFromUpgradeTwo) {
    EPerson* officer = Person(1, EPerson::kRoleSquad, 0, 0, EActionShoot::kPistol);
    EPerson* gangster = Person(2, EPerson::kRoleGangster, 400, 300);
    EActionShoot* shot = Shoot(officer, gangster);
    // The steps the timer takes, as the action adds them, from 0.1 and from 0.
    auto stepsPast = [](float start, float interval) {
        float t = start;
        int n = 1;
        while (!(t > interval)) {
            t += EAction::GetTickLength();
            ++n;
        }
        return n;
    };
    int steps = 0;
    // Capped at 100 updates, so a shot that never comes fails the comparison below and does not
    // hang the test.
    while (ShotsHeard() == 0 && steps < 100) {
        Run(shot);
        ++steps;
    }
    EXPECT_EQ(steps, stepsPast(0.1f, 1.0f));
    EXPECT_FALSE(shot->mFirstShot);
    ASSERT_NE(shot->mMuzzleFlash, nullptr);
    steps = 0;
    while (ShotsHeard() == 1 && steps < 100) {
        Run(shot);
        ++steps;
    }
    // After a shot the timer restarts at 0 and has gained one tick by the next update, hence the
    // start value.
    EXPECT_EQ(steps, stepsPast(EAction::GetTickLength(), 1.0f));

    // Below upgrade 2 each shot deviates, at most half the spread either way.
    const float straight = std::atan2(300.0f, 400.0f);
    shot->mShotInterval = 0.0f; // one shot per step
    float widest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        // An injured target would end the shooting, so its health is put back before each shot.
        gangster->mLifeState = EPerson::kHealthy; // the shots hit it
        Run(shot);
        const VisVector_cl d = shot->mShotEnd - shot->mShotStart;
        const float off = std::fabs(std::atan2(d.y, d.x) - straight) * 180.0f / 3.14159265f;
        // Half of the default spread of 9 degrees, with a little room for rounding.
        EXPECT_LE(off, 4.5f + 1e-3f);
        widest = std::max(widest, off);
    }
    // Without this a shooter that never deviates would pass as well.
    EXPECT_GT(widest, 1.0f);
    officer->SetUpgradeLevel(2);
    gangster->mLifeState = EPerson::kHealthy;
    EXPECT_EQ(Run(shot), kActionContinue);
    // The trace runs on past the target to three times its distance from the muzzle, so the end
    // point is compared with that and not with the target's position.
    EXPECT_TRUE(
        (shot->mShotEnd - (shot->mShotStart + (gangster->mPosition - shot->mShotStart) * 3.0f)).GetLength() <
        1e-3f);
}

// Everyone but the bystander stands on one line along x: the shooter at 0, colleagues at 100 and
// 200, the gangster at 600. The bystander is off to the side and can only hear the shot.
TEST_F(ShootTest, APoliceBulletPassesANearColleagueAndStopsAtAHealthyOneFurtherOn) {
    EPerson* officer = Person(1, EPerson::kRoleSquad, 0, 0, EActionShoot::kPistol);
    // Level 2 takes the spread away, so the line the bullet follows is certain.
    officer->SetUpgradeLevel(2);
    EPerson* near = Person(2, EPerson::kRoleSquad, 100, 0);
    EPerson* far = Person(3, EPerson::kRoleSquad, 200, 0);
    EPerson* gangster = Person(4, EPerson::kRoleGangster, 600, 0);
    EPerson* bystander = Person(5, EPerson::kRoleCivilian, 0, 300);
    EActionShoot* shot = Shoot(officer, gangster);
    // A value set on purpose, so that a different accuracy left behind by the trace would show.
    officer->mEntity->SetTraceAccuracy(0);
    shot->mShotTimer = 2.0f; // the next step fires
    EXPECT_EQ(Run(shot), kActionContinue);
    EXPECT_EQ(officer->mEntity->GetTraceAccuracy(), 0) << "the shooter's own accuracy is given back";
    // A single report: the near colleague the bullet passed is not told to the mission.
    ASSERT_EQ(mission.shots.size(), 1u);
    EXPECT_EQ(mission.shots[0].hit, far);
    EXPECT_EQ(far->mLastHurtKind, 2);
    EXPECT_EQ(far->mLastHurtAmount, 200.0f);
    EXPECT_EQ(near->mLastHurtKind, 9) << "only heard it";
    // For those who only hear the shot the amount is a quarter of their distance: 100 away gives
    // 25, and the bystander at 300 gets 75.
    EXPECT_FLOAT_EQ(near->mLastHurtAmount, 100.0f * 100.0f / 400.0f);
    EXPECT_FLOAT_EQ(bystander->mLastHurtAmount, 300.0f * 100.0f / 400.0f);
    EXPECT_EQ(bystander->mLastHurtSource, officer->mID);
    EXPECT_NE(gangster->mLastHurtKind, 2);
    // The range shrinks to the distance between the colleague who was hit and the target, so that
    // the shooter will walk closer.
    EXPECT_EQ(shot->mCurrentRange, far->GetDistanceTo(gangster)) << "the colleague stood in the line of fire";

    // An injured colleague is shot past as well; the mission's damage replaces the power.
    far->mLifeState = EPerson::kInjured;
    mission.strength = 35.0f;
    // The last shot shortened the current range. Left like that, the gangster at 600 would be out
    // of reach and the update would start a walk instead of firing.
    shot->mCurrentRange = shot->mRange;
    shot->mShotTimer = 2.0f;
    Run(shot);
    EXPECT_EQ(mission.shots.back().hit, gangster);
    EXPECT_EQ(gangster->mLastHurtAmount, 35.0f);
}

TEST_F(ShootTest, AMissionThatRefusesTheShotEndsItAndNoDamageIsDone) {
    EPerson* officer = Person(1, EPerson::kRoleSquad, 0, 0, EActionShoot::kPistol);
    EPerson* gangster = Person(2, EPerson::kRoleGangster, 300, 0);
    // A straight shot is sure to hit, so the mission is really asked.
    officer->SetUpgradeLevel(2);
    mission.allow = false;
    EActionShoot* shot = Shoot(officer, gangster);
    shot->mShotTimer = 2.0f;
    EXPECT_EQ(Run(shot), kActionFinished);
    // Kind 2 is the hit itself. The noise may still have reached the gangster, so the test does
    // not demand that nothing was noted.
    EXPECT_NE(gangster->mLastHurtKind, 2);
}

// The shot takes 200 and a tenth of the full health is 100. From 250 the car drops to 50 and
// counts, from 300 to exactly 100 and still counts, from 350 to 150 and does not. At 90 it was
// below the tenth before the shot, so it is not counted again.
TEST_F(ShootTest, APoliceShotIntoACivilCarCountsWhenItTakesTheCarToATenth) {
    IndividualScoreTable table;
    // The table is local to the test, so the game has to let go of it at the end.
    game->SetScoreTable(&table);
    struct Case {
        float health;
        int32_t counted;
    } cases[] = {{250, 1}, {300, 1}, {350, 0}, {90, 0}};
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        // The counter carries over from row to row, so the difference is what is checked.
        const int32_t before = game->GetPlayer(0).GetCounter(20);
        // Rows lie at least 2000 apart, so neither bullets nor noise of one reach another.
        const float y = float(id) * 1000.0f;
        EPerson* officer = Person(id++, EPerson::kRoleSquad, 0, y, EActionShoot::kPistol);
        officer->SetUpgradeLevel(2);
        EVehicle* car =
            AddVehicle(VProto(0), 100 + id++, VisVector_cl(-100, -50, -20), VisVector_cl(100, 50, 150));
        Place(car, 400, y);
        // Person sets this flag by itself; for a vehicle it has to be set here, or the police
        // could not shoot at it.
        car->mObjectFlags |= 0x100;
        car->mMaxHealth = 1000.0f;
        car->mHealth = c.health;
        EActionShoot* shot = Shoot(officer, car);
        shot->mShotTimer = 2.0f;
        Run(shot);
        ASSERT_FALSE(mission.shots.empty());
        EXPECT_EQ(mission.shots.back().hit, car);
        EXPECT_EQ(game->GetPlayer(0).GetCounter(20) - before, c.counted);
        officer->GetActionList()->Clear();
        // Takes both out of the grid the traces search, so the next row meets its own car and
        // officer.
        scene->get()->GetGrid().RemoveActor(car, true);
        scene->get()->GetGrid().RemoveActor(officer, true);
    }
    game->SetScoreTable(nullptr);
}

// Two kinds of end. Finished lets the shooter go on with what is queued behind, clearing the list
// drops that too. Which one comes depends on why the target is no longer shot at.
TEST_F(ShootTest, TheShootingEndsForTargetsNoLongerWorthAShot) {
    struct Case {
        const char* what;
        void (*make)(EPerson& gangster);
        int32_t result;
    } cases[] = {
        {"gone into a vehicle", [](EPerson& g) { g.mInVehicle = 1; }, kActionFinished},
        {"injured", [](EPerson& g) { g.mLifeState = EPerson::kInjured; }, kActionFinished},
        {"hidden", [](EPerson& g) { g.mHidden = true; }, kActionClearList},
        {"not shootable for the police", [](EPerson& g) { g.mObjectFlags &= ~0x100u; }, kActionClearList},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EPerson* officer = Person(id++, EPerson::kRoleSquad, 0, 0, EActionShoot::kPistol);
        EPerson* gangster = Person(id++, EPerson::kRoleGangster, 300, 0);
        EActionShoot* shot = Shoot(officer, gangster);
        // Changed after the action was accepted, so it is the update that has to notice.
        c.make(*gangster);
        EXPECT_EQ(Run(shot), c.result);
        officer->GetActionList()->Clear();
    }
    // A person carrying no weapon clears its list; a removed target too.
    EPerson* unarmed = Person(id++, EPerson::kRoleSquad, 0, 0, 0);
    EPerson* gangster = Person(id++, EPerson::kRoleGangster, 300, 0);
    EXPECT_EQ(Run(Shoot(unarmed, gangster)), kActionClearList);
    EActionShoot orphan;
    // No target at all, set up directly since there is nothing to push it for. The negative power
    // means that none is given.
    orphan.Init(unarmed, nullptr, -1.0f);
    EXPECT_EQ(orphan.Update(), kActionClearList);
}

TEST_F(ShootTest, AHelicopterCanBeShotOnTheGroundButNotInTheAir) {
    EPerson* officer = Person(1, EPerson::kRoleSquad, 0, 0, EActionShoot::kPistol);
    EVehicle* heli = AddVehicle(VProto(16), 50, VisVector_cl(-100, -50, 0), VisVector_cl(100, 50, 150));
    Place(heli, 400, 0);
    heli->mObjectFlags |= 0x100;
    ASSERT_EQ(heli->GetVehicleType(), 16);
    EActionShoot* shot = Shoot(officer, heli);
    EXPECT_EQ(Run(shot), kActionContinue) << "landed";
    // The height is written straight into the position, so the bounds have to be updated after it
    // for the helicopter to count as lifted off.
    heli->mPosition.z = 2000.0f;
    heli->UpdateBounds();
    EXPECT_EQ(Run(shot), kActionFinished) << "airborne";
}

// Initialises the action without pushing it, since the values it takes over from the role are all
// that is checked. The role's range of 10 comes out as 500 here, with both persons outside and so
// counted as sharing a house.
TEST_F(ShootTest, AGangsterSharingAHouseWithItsTargetTakesItsRolesWeaponAndPower) {
    EPerson* gangster = Person(1, EPerson::kRoleGangster, 0, 0, EActionShoot::kPistol);
    auto* role = dynamic_cast<PersonRoleGangster*>(gangster->GetRole());
    ASSERT_NE(role, nullptr);
    role->mShootRange = 10.0f;
    role->mShootPower = 2000.0f;
    role->mSpread = 4.0f;
    // In milliseconds: 500 becomes an interval of 0.5 seconds.
    role->mShootFrequency = 500;
    EPerson* officer = Person(2, EPerson::kRoleSquad, 300, 0);
    EActionShoot a;
    ASSERT_TRUE(a.Init(gangster, officer, -1.0f));
    EXPECT_EQ(a.mRange, 500.0f);
    EXPECT_EQ(a.mPower, 2000.0f);
    EXPECT_EQ(a.mImpulse, 10000.0f) << "capped";
    EXPECT_EQ(a.mSpread, 4.0f);
    EXPECT_FLOAT_EQ(a.mShotInterval, 0.5f);
    EXPECT_TRUE(a.mSameHouse) << "both outside";
    EActionShoot b;
    // A power given as argument goes before the role's 2000, while the -1 above left the role's in
    // place. The impulse still follows the role.
    ASSERT_TRUE(b.Init(gangster, officer, 50.0f));
    EXPECT_EQ(b.mPower, 50.0f);
    EXPECT_EQ(b.mImpulse, 10000.0f) << "the power argument leaves the impulse";
}

TEST_F(ShootTest, ASharpshooterFiresOnceAtOnceAndHoldsItsPoseForTheIdleTime) {
    // The rifle alone is not enough: the command on the prototype is what allows the aimed shot.
    EPerson* sniper = Person(1, EPerson::kRoleSquad, 0, 0, EActionShoot::kRifle, {"AimedShot"});
    ASSERT_TRUE(sniper->CanAimedShot());
    // Four times the default range of 750 away, yet the aimed shot is fired and hits without any
    // walk.
    EPerson* gangster = Person(2, EPerson::kRoleGangster, 3000, 0);
    EActionShoot* shot = Shoot(sniper, gangster);
    EXPECT_EQ(Run(shot), kActionContinue);
    ASSERT_EQ(mission.shots.size(), 1u) << "the first update fires";
    EXPECT_EQ(mission.shots[0].hit, gangster);
    EXPECT_TRUE(shot->mFinishing);
    EXPECT_EQ(sounds, (std::vector<std::string>{"mod:Audio/FX/equipment/Shot02.wav"}));
    // Compares by the order of the life states, so any state from injured onwards passes.
    EXPECT_GE(gangster->mLifeState, EPerson::kInjured) << "the aimed shot kills";
    int steps = 1;
    int32_t result = kActionContinue;
    while ((result = Run(shot)) == kActionContinue && steps < 200) ++steps;
    EXPECT_EQ(result, kActionFinished);
    EXPECT_EQ(mission.shots.size(), 1u) << "only one shot";
    // The pose is held for at least the 2 seconds of the sharpshooter's idle time, about 40
    // updates; the small margin is for rounding.
    EXPECT_GE(float(steps) * EAction::GetTickLength(), 2.0f - 1e-4f);
    EXPECT_STREQ(sniper->mAnimationName.GetText(), "kneelrifleidle");
}

TEST_F(ShootTest, ARifleOutOfRangeStandsUpWithAnInterruptingAnimation) {
    EPerson* officer = Person(1, EPerson::kRoleSquad, 0, 0, EActionShoot::kRifle);
    EPerson* gangster = Person(2, EPerson::kRoleGangster, 2000, 0);
    // Brings the officer into the rifle pose, so there is something to stand up from.
    officer->PlayAnimation(BLString("shootrifle"), true, false, false);
    EActionShoot* shot = Shoot(officer, gangster);
    EXPECT_EQ(Run(shot), kActionFinished);
    // One more than for the pistol: the ended action, standing up, the walk and the new shooting
    // action. Standing up has to come before the walk.
    ASSERT_EQ(officer->GetActionList()->GetCount(), 4);
    officer->GetActionList()->RemoveFirst();
    auto* stand = dynamic_cast<EActionInterruptAnim*>(officer->GetCurrentAction());
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->mAnimation, "standrifle");
    EXPECT_TRUE(stand->mIdleAfterwards);
    officer->GetActionList()->RemoveFirst();
    EXPECT_TRUE(officer->IsCurrentAction("EActionFindPath"));
}

// A vehicle as shooter: the hit counts as usual, but the parts that need a person, the animations
// and the muzzle flash, are left out.
TEST_F(ShootTest, AShooterThatIsNoPersonFiresThePistolShotWithoutAnimations) {
    EPerson* gangster = Person(2, EPerson::kRoleGangster, 300, 0);
    EVehicle* turret = AddVehicle(VProto(4), 60, VisVector_cl(-10, -10, -20), VisVector_cl(10, 10, 50));
    Place(turret, 0, 0);
    EActionShoot* shot = Shoot(turret, gangster);
    ASSERT_NE(shot, nullptr);
    shot->mShotTimer = 2.0f;
    EXPECT_EQ(Run(shot), kActionContinue);
    ASSERT_EQ(mission.shots.size(), 1u);
    // The mission gets no shooter because the shooter is no person, while the target still learns
    // the vehicle's ID as the source of its hurt.
    EXPECT_EQ(mission.shots[0].shooter, nullptr) << "no shooting person";
    EXPECT_EQ(gangster->mLastHurtKind, 2);
    EXPECT_EQ(gangster->mLastHurtSource, turret->mID) << "the object is the source";
    EXPECT_EQ(shot->mMuzzleFlash, nullptr);
}

TEST_F(ShootTest, AMachineGunnerLiesDownAndFiresFromAheadOfItself) {
    EPerson* gunner = Person(1, EPerson::kRoleSquad, 0, 0, EActionShoot::kMachineGun);
    gunner->SetUpgradeLevel(2);
    EPerson* gangster = Person(2, EPerson::kRoleGangster, 600, 0);
    EActionShoot* shot = Shoot(gunner, gangster);
    // The timer is still short of the interval, so this update brings the lying down and no shot.
    Run(shot);
    EXPECT_STREQ(Playing(gunner), "mg_lie01");
    EXPECT_EQ(mission.bursts, 0);
    shot->mShotTimer = 2.0f;
    EXPECT_EQ(Run(shot), kActionContinue);
    EXPECT_EQ(mission.bursts, 1) << "told through the rocket-shot slot";
    EXPECT_EQ(ShotsHeard(), 1);
    // The shot starts 250 in front of the gunner and 125 up, not at the gunner's own position.
    EXPECT_TRUE((shot->mShotStart - VisVector_cl(250, 0, 125)).GetLength() < 1e-3f) << "ahead of the gunner";
    ASSERT_EQ(mission.shots.size(), 1u);
    EXPECT_EQ(mission.shots[0].hit, gangster);
    EXPECT_EQ(gangster->mLastHurtAmount, 200.0f);
    gangster->SetPosition(2000, 0, 0);
    gangster->UpdateBounds();
    EXPECT_EQ(Run(shot), kActionFinished) << "out of range: no walk for a gunner";
    // The list holds just the ended action: unlike the pistol and rifle shooters, the gunner gets
    // neither a walk nor a new attempt.
    EXPECT_EQ(gunner->GetActionList()->GetCount(), 1);
}

} // namespace
