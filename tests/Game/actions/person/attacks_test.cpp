// Bee, wolf and zombie attacks and the wolf pack: the swarm's descent and the sting, the
// fire fighter bees leave alone, the wolf's bite / release / pin cycle, the dog's fixed
// bite, a reloaded attack without its damage factor, harmless bites, the pack that
// departs together, and the zombie's bite that turns or injures.

#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/person/Attacks.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "tests/Game/actions/person/personactiontest.h"
#include "tests/Game/actions/routefake.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the attack actions step by step against a live scene and checks what they leave on
// attacker and victim. Each test places the persons, pushes an action on the attacker and passes
// only the attacker to Step, so whatever the attack pushes on the victim stays in the victim's
// list to be looked at or cleared. Where a test wants a bite at once, it sets the action's timer
// or pin by hand instead of stepping up to it. Sounds collect in a shared list, which some tests
// empty right before the step they measure.
class AttacksTest : public personactiontest::PersonActionTest {
protected:
    void TearDown() override {
        // The hook is static and would outlive the test that set it. gtest runs TearDown even
        // after a failed ASSERT, so the reset belongs here and not at the end of the zombie test.
        EActionZombieBite::SetMayAddZombie(nullptr);
        PersonActionTest::TearDown();
    }
    EGenericObject* Swarm(float x, float z) {
        auto* swarm = static_cast<EGenericObject*>(scene->get()->AddActor(new EObject(), false));
        swarm->SetPlacementMode(EGenericObject::kPlaceNone);
        swarm->SetPosition(x, 0, z);
        // The position itself stays at height 0 and the height goes in as an offset. The descent
        // test reads it back through GetLogicalPosition().z, starting from 500.
        swarm->SetHeightOffset(z);
        return swarm;
    }
    EActionBeeAttack* Bees(EGenericObject* swarm, EPerson* victim) {
        return PushActionWith<EActionBeeAttack>(
            *swarm, kPushAppend, PushPhysics::kRefuse,
            [&](EActionBeeAttack& a) { return a.Init(swarm, victim, 10.0f, 42); });
    }
    EPerson* Animal(int32_t id, float x) {
        EPerson* p = Person(id, EPerson::kRoleAnimal, x, 0);
        NameAnimations(p, {"attack", "idle"});
        return p;
    }
    // As a fixture member the router is built before SetUp and destroyed after TearDown, so it is
    // there for every step and for the cleanup too.
    actiontest::FakeRouter router;
};

TEST_F(AttacksTest, ASwarmDescendsSteadilyToItsVictimAndStingsIt) {
    EPerson* victim = Person(1, EPerson::kRoleCivilian, 0, 0);
    NameAnimations(victim, {"wavehelp"});
    EGenericObject* swarm = Swarm(1000, 500);
    ASSERT_NE(Bees(swarm, victim), nullptr);
    float last = 500.0f;
    int steps = 0;
    // The first action in the victim's list marks the arrival. The cap of 200 keeps a swarm that
    // never arrives from hanging the test, and the assertion after the loop tells the two endings
    // apart.
    while (!victim->HasActions() && steps < 200) {
        ASSERT_EQ(Step(swarm), kActionContinue);
        const float z = swarm->GetLogicalPosition().z;
        EXPECT_LE(z, last) << steps;
        EXPECT_GE(z, 0.0f) << steps;
        last = z;
        ++steps;
    }
    ASSERT_LT(steps, 200) << "arrives";
    auto* wait = dynamic_cast<EActionWait*>(victim->GetActionList()->GetFirst());
    ASSERT_NE(wait, nullptr);
    EXPECT_FLOAT_EQ(wait->mDuration, 4.0f);
    EXPECT_STREQ(Playing(victim), "wavehelp");
    // At roughly 0.05 s a step (the zombie test counts 100 steps for five seconds) the sting falls
    // about 2.5 s after the arrival, inside the four seconds the victim was told to wait.
    for (int i = 0; i < 50; ++i) ASSERT_EQ(Step(swarm), kActionContinue) << i;
    EXPECT_EQ(victim->mLifeState, EPerson::kHealthy);
    EXPECT_EQ(Step(swarm), kActionFinished) << "the 51st step after the arrival";
    EXPECT_EQ(victim->mLifeState, EPerson::kInjured);
    EXPECT_FLOAT_EQ(victim->mLife, 0.7f * victim->mMaxLife);
    EXPECT_EQ(victim->mSavedInts[0], 42) << "the originator";
}

TEST_F(AttacksTest, BeesLeaveAFireFighterWithoutShearsAlone) {
    EPerson* victim = Person(1, EPerson::kRoleSquad, 0, 0, 0, {"Extinguish"});
    EGenericObject* swarm = Swarm(100, 0);
    ASSERT_NE(Bees(swarm, victim), nullptr);
    int steps = 0;
    while (Step(swarm) == kActionContinue && steps < 200) ++steps;
    // More than 50 continuing steps show that the attack is neither refused nor cut short at the
    // start: it runs on, and only its effect on the victim is left out.
    EXPECT_GT(steps, 50);
    EXPECT_EQ(victim->mLifeState, EPerson::kHealthy);
    EXPECT_FALSE(victim->HasActions());
    EXPECT_NE(victim->mAnimationName, BLString("wavehelp"));
}

TEST_F(AttacksTest, AWolfPinsBitesAndReleasesInItsCycle) {
    EPerson* wolf = Animal(1, 0);
    EPerson* victim = Person(2, EPerson::kRoleSquad, 60, 0);
    NameAnimations(victim, {"fistfight01", "idle"});
    // Neither a dog nor harmless, with a damage factor of 0.1: on a health of 1000 the first bite
    // takes 100, hence the 900 expected below.
    auto* bite =
        static_cast<EActionWolfAttack*>(wolf->PushActionWolfAttack(kPushAppend, victim, false, false, 0.1f));
    ASSERT_NE(bite, nullptr);
    EXPECT_EQ(Step(wolf), kActionContinue);
    EXPECT_TRUE(bite->mPinned) << "pinned at once";
    EXPECT_STREQ(Playing(victim), "fistfight01");
    EXPECT_TRUE(victim->IsCurrentAction("EActionWait"));
    // This throws away the wait that the pin pushed. The bite still follows, so it hangs on the
    // wolf's own action and not on what the victim has in its list.
    victim->GetActionList()->Clear();
    // Starts at 1 because the pinning step has already been made. One second is 20 steps of 0.05
    // s, which gives 21 with that first one; the tolerance of 1 allows for rounding in the timer.
    int steps = 1;
    while (victim->mHealth == victim->mMaxHealth && steps < 100) {
        Step(wolf);
        ++steps;
    }
    EXPECT_NEAR(steps, 21, 1) << "the first bite a second later";
    EXPECT_FLOAT_EQ(victim->mHealth, 900.0f);
    EXPECT_STREQ(Playing(wolf), "attack");
    EXPECT_EQ(sounds.back(), "mod:Audio/FX/animals/wolf02.wav");
    EXPECT_FALSE(bite->mFirstBite);
    EXPECT_FALSE(bite->mPinned);
    // Released between 3 and 1, pinned again below 1, bitten again at 0.
    while (!bite->mReleased && steps < 200) {
        Step(wolf);
        ++steps;
    }
    // The loop stops on the very step that set the flag, so the timer can be only one step below
    // the threshold: about 2.95 at the lowest, with 2.9 as a bound that leaves room. The check of
    // the second pin near 1 works the same way.
    EXPECT_LE(bite->mTimer, 3.0f);
    EXPECT_GT(bite->mTimer, 2.9f);
    // The step counter runs on through all three loops, so 200 limits the whole cycle and not this
    // part alone.
    while (!bite->mPinned && steps < 200) {
        Step(wolf);
        ++steps;
    }
    EXPECT_LE(bite->mTimer, 1.0f);
    EXPECT_GT(bite->mTimer, 0.9f);
    EActionInfo info;
    bite->GetInfo(info);
    EXPECT_EQ(info.Data0.GetInt(), victim->mID);
    EXPECT_EQ(info.Data2.GetInt(), 1) << "a squad person";
    EXPECT_FALSE(victim->AreCommandsEnabled()) << "pinned";
    // Out of reach while pinned: over, and the unit takes orders again.
    victim->SetPosition(1000, 0, 0);
    EXPECT_EQ(Step(wolf), kActionFinished);
    EXPECT_TRUE(victim->AreCommandsEnabled());
}

TEST_F(AttacksTest, ADogBitesASixteenthAndAReloadedWolfGivesUpWithoutItsFactor) {
    struct Row {
        bool dog;
        int32_t afterBite;
    } rows[] = {{true, kActionContinue}, {false, kActionClearList}};
    int32_t id = 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.dog);
        EPerson* wolf = Animal(id++, 0);
        EPerson* victim = Person(id++, EPerson::kRoleCivilian, 60, 0);
        EActionWolfAttack written;
        ASSERT_TRUE(written.Init(wolf, victim, r.dog, false, 0.5f));
        // A timer at 0 together with the pin makes the next step a bite, so one step after loading
        // is enough to see the damage.
        written.mTimer = 0.0f;
        written.mPinned = true;
        const std::vector<uint8_t> bytes =
            worldtest::StoredBytes([&](EArchive& out) { written.SerializeTo(out); });
        auto* loaded = new EActionWolfAttack();
        ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return loaded->SerializeFrom(in); }));
        EXPECT_EQ(loaded->mDamageFactor, 0.0f) << "not saved";
        // The bytes match although the factor went from 0.5 to 0, which shows that it is not part
        // of the saved form.
        EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { loaded->SerializeTo(out); }), bytes);
        // This action did not come through a push method of the person, so its owner is set by
        // hand before the list takes it over.
        loaded->mOwner = wolf;
        wolf->GetActionList()->Push(kPushAppend, loaded);
        sounds.clear();
        EXPECT_EQ(Step(wolf), r.afterBite);
        // A sixteenth of 1000 is 62.5, so the dog leaves 937.5 even with a factor of 0. The wolf's
        // damage needs the factor; without it the step clears the list and the victim keeps its
        // full health.
        EXPECT_FLOAT_EQ(victim->mHealth, r.dog ? 1000.0f - 62.5f : 1000.0f);
        if (r.dog) {
            ASSERT_EQ(sounds.size(), 1u);
            EXPECT_TRUE(sounds[0] == "mod:Audio/FX/animals/dog01.wav" ||
                        sounds[0] == "mod:Audio/FX/animals/dog02.wav")
                << sounds[0];
        }
        wolf->GetActionList()->Clear();
        // Moves the used pair out of the way, since the next row again places its persons at x 0
        // and 60. After the first row id is 3, so both go to x 15000.
        victim->SetPosition(5000.0f * float(id), 5000, 0);
        wolf->SetPosition(5000.0f * float(id), 5000, 0);
    }
}

TEST_F(AttacksTest, AHarmlessWolfKeepsBitingAnInjuredVictimUntilItIsDead) {
    EPerson* wolf = Animal(1, 0);
    EPerson* victim = Person(2, EPerson::kRoleCivilian, 60, 0);
    // Kill leaves the person injured here, not dead, which is why the test sets kDead by hand
    // further down.
    victim->Kill(EPerson::kReasonUnknown, true, -1);
    const float life = victim->mLife;
    auto* bite =
        static_cast<EActionWolfAttack*>(wolf->PushActionWolfAttack(kPushAppend, victim, false, true, 1.0f));
    ASSERT_NE(bite, nullptr);
    bite->mTimer = 0.0f;
    EXPECT_EQ(Step(wolf), kActionContinue);
    // A harmless bite still has an effect: it sets the treatment time, while the life stays as it
    // was even with a factor of 1.
    EXPECT_FLOAT_EQ(victim->mTreatmentTime, 5.0f);
    EXPECT_FLOAT_EQ(victim->mLife, life) << "harmless";
    victim->mLifeState = EPerson::kDead;
    EXPECT_EQ(Step(wolf), kActionFinished);

    // Not harmless: an injured victim ends the attack.
    EPerson* other = Person(3, EPerson::kRoleCivilian, 60, 0);
    // The injury does not matter at the push, which is accepted, but ends the attack in its first
    // step. The vehicle below is turned down at the push already.
    other->Kill(EPerson::kReasonUnknown, true, -1);
    ASSERT_NE(wolf->PushActionWolfAttack(kPushAppend, other, false, false, 1.0f), nullptr);
    EXPECT_EQ(Step(wolf), kActionFinished);
    EVehicle* car = AddVehicle(VProto(0), 30);
    EXPECT_EQ(wolf->PushActionWolfAttack(kPushAppend, car, false, false, 1.0f), nullptr) << "persons only";
}

TEST_F(AttacksTest, APackOfThreeSetsOffWhenTheThirdWaitsAndAMissingAreaClearsTheList) {
    // The wolves keep plain pointers to this local path, and they live until TearDown, after it
    // has gone. That is why mPath is set back to null once they have set off.
    EPath path;
    for (float x : {2000.0f, 4000.0f}) path.GetNodeSet().AddPoint(x, 0.0f, 0.0f, false);
    std::vector<EPerson*> wolves;
    for (int32_t id = 1; id <= 3; ++id) {
        EPerson* wolf = Animal(id, float(id) * 100.0f);
        wolf->mPath = &path;
        wolf->mPathForward = true;
        wolves.push_back(wolf);
    }
    EVirtualObject* area = scene->get()->CreateVirtualObject();
    EPolygon square;
    for (const VisVector_cl& c : {VisVector_cl(-500, -500, 0), VisVector_cl(500, -500, 0),
                                  VisVector_cl(500, 500, 0), VisVector_cl(-500, 500, 0)})
        square.AddPoint(c, false);
    area->SetPoints(square);
    area->SetHeight(500.0f);
    ASSERT_TRUE(area->Refresh(kActorPerson))
        << area->mBoxMin.x << " " << area->mBoxMax.x << " " << area->mBoxMin.z << " " << area->mBoxMax.z;
    // All three stand inside before any of them waits, yet the first two do not set off below.
    // Being in the area is not enough; what counts is how many wait there.
    ASSERT_EQ(area->mInside.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(wolves[i]->PushActionWolfpackWait(kPushAppend, area, 3), nullptr);
        EXPECT_EQ(Step(wolves[i]), kActionContinue);
        EXPECT_EQ(wolves[i]->GetActionCount(), 1) << "waits: two of three";
    }
    // The push alone completes the pack: the first wolf is stepped before the third and already
    // finds all three.
    ASSERT_NE(wolves[2]->PushActionWolfpackWait(kPushAppend, area, 3), nullptr);
    // All three see the full pack in this round of steps, and end in the next.
    for (EPerson* wolf : wolves) {
        EXPECT_EQ(Step(wolf), kActionContinue);
        auto* pack = static_cast<EActionWolfpackWait*>(wolf->GetActionList()->GetFirst());
        EXPECT_TRUE(pack->mDone);
        EXPECT_GE(wolf->GetActionCount(), 3) << "to the first node, a wait, the path";
        EXPECT_EQ(wolf->GetActionList()->GetLast()->GetName(), std::string("EActionUsePath"));
    }
    for (EPerson* wolf : wolves) {
        EXPECT_EQ(Step(wolf), kActionFinished);
        wolf->mPath = nullptr;
    }
    // A pack size of 0 sets off at once; a wolf without a path just ends.
    ASSERT_NE(wolves[0]->PushActionWolfpackWait(kPushInterrupt, area, 0), nullptr);
    // The interrupting push puts the wait ahead of the moves still queued from above. Even with
    // nothing to wait for, it takes one step to be done and a second to finish.
    EXPECT_EQ(Step(wolves[0]), kActionContinue);
    EXPECT_EQ(Step(wolves[0]), kActionFinished);
    ASSERT_NE(wolves[0]->PushActionWolfpackWait(kPushInterrupt, area, 3), nullptr);
    // The area goes after the push was accepted, so the action has to notice the loss in its step.
    // It then clears the whole list and does not merely finish.
    scene->get()->RemoveActor(area);
    EXPECT_EQ(Step(wolves[0]), kActionClearList);
    EXPECT_EQ(wolves[0]->PushActionWolfpackWait(kPushAppend, wolves[1], 3), nullptr) << "not an area";
}

TEST_F(AttacksTest, AZombiesBiteInjuresOrTurnsTheCivilianAfterFiveSeconds) {
    for (bool mayTurn : {false, true}) {
        SCOPED_TRACE(mayTurn);
        // The plus turns the lambda into a plain function pointer, which the conditional needs to
        // find a common type with nullptr. A null hook counts as a no.
        EActionZombieBite::SetMayAddZombie(mayTurn ? +[] { return true; } : nullptr);
        // The pair of the first round stays in the scene, so the second takes the IDs 10 and 11
        // instead of 1 and 2.
        const int32_t base = mayTurn ? 10 : 1;
        EPerson* zombie = Person(base, EPerson::kRoleCivilian, 0, 0);
        NameAnimations(zombie, {"fistfight01"});
        zombie->SetBehaviour(PersonRoleCivilian::kZombie);
        zombie->mSavedInts[0] = 33;
        EPerson* victim = Person(base + 1, EPerson::kRoleCivilian, 60, 0);
        ASSERT_NE(zombie->PushActionZombieBite(kPushAppend, victim), nullptr);
        sounds.clear();
        EXPECT_EQ(Step(zombie), kActionContinue);
        EXPECT_STREQ(Playing(zombie), "fistfight01");
        EXPECT_EQ(sounds, std::vector<std::string>{"mod:Audio/FX/misc/zombie_attacking.wav"});
        EXPECT_NE(dynamic_cast<EActionTurnTo*>(victim->GetActionList()->GetFirst()), nullptr);
        EXPECT_EQ(victim->GetActionCount(), 3) << "turn, fight animation, wait";
        victim->GetActionList()->Clear();
        // Counts continuing steps only: the first was made above, and the one that finishes leaves
        // the loop uncounted. If the cap is hit, result is still kActionContinue and the next
        // check fails.
        int steps = 1;
        int32_t result = kActionContinue;
        while ((result = Step(zombie)) == kActionContinue && steps < 200) ++steps;
        EXPECT_EQ(result, kActionFinished);
        EXPECT_NEAR(steps, 100, 1) << "the bite, five seconds, and the step that ends it";
        if (mayTurn) {
            EXPECT_TRUE(victim->GetRole()->IsZombie());
            EXPECT_TRUE(victim->mObjectFlags & 256);
            // The new zombie takes over the value 33 that was stored in its biter, and it stays
            // healthy: turning replaces the injury.
            EXPECT_EQ(victim->mSavedInts[0], 33);
            EXPECT_EQ(victim->mLifeState, EPerson::kHealthy);
        } else {
            EXPECT_EQ(victim->mLifeState, EPerson::kInjured);
            EXPECT_EQ(victim->mInjuryReason, EPerson::kReasonShot);
        }
    }
}

TEST_F(AttacksTest, AZombieBiteOnASquadPersonOrAZombieClearsTheZombiesList) {
    EPerson* zombie = Person(1, EPerson::kRoleCivilian, 0, 0);
    zombie->SetBehaviour(PersonRoleCivilian::kZombie);
    EPerson* squad = Person(2, EPerson::kRoleSquad, 60, 0);
    EPerson* other = Person(3, EPerson::kRoleCivilian, 0, 60);
    other->SetBehaviour(PersonRoleCivilian::kZombie);
    for (EPerson* victim : {squad, other}) {
        ASSERT_NE(zombie->PushActionZombieBite(kPushAppend, victim), nullptr);
        // The push is accepted and the victim judged only in the step. Clearing the list also
        // matters to the second round, whose bite is appended and must come first to be the one
        // stepped.
        EXPECT_EQ(Step(zombie), kActionClearList);
        EXPECT_FALSE(victim->HasActions());
    }
}

TEST_F(AttacksTest, TheSavedFormsHaveTheirSizes) {
    EPerson* a = Animal(1, 0);
    EPerson* b = Person(2, EPerson::kRoleCivilian, 60, 0);
    // Gives the bytes a class adds to its base. The qualified call to EAction::SerializeTo goes
    // round the virtual dispatch and writes the base part alone, which is then subtracted.
    const auto own = [](EAction& x) {
        const size_t all = worldtest::StoredBytes([&](EArchive& out) { x.SerializeTo(out); }).size();
        return all - worldtest::StoredBytes([&](EArchive& out) { x.EAction::SerializeTo(out); }).size();
    };
    EActionBeeAttack bees;
    ASSERT_TRUE(bees.Init(a, b, 3.0f, 1));
    EActionZombieBite zombie;
    ASSERT_TRUE(zombie.Init(a, b));
    // Saved without an Init, so this also covers the form of an action in its default state.
    EActionWolfpackWait pack;
    EXPECT_EQ(own(bees), 27u);
    EXPECT_EQ(own(pack), 10u);
    for (EAction* x : std::initializer_list<EAction*>{&bees, &zombie, &pack}) {
        SCOPED_TRACE(x->GetName());
        const std::vector<uint8_t> bytes =
            worldtest::StoredBytes([&](EArchive& out) { x->SerializeTo(out); });
        std::unique_ptr<EAction> back(EActionFactoryMap::CreateByName(x->GetName()));
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back->SerializeFrom(in); }));
        EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { back->SerializeTo(out); }), bytes);
        // With its last byte missing the form must be refused, so a truncated save is reported as
        // a failure and not taken for a complete action.
        std::unique_ptr<EAction> cut(EActionFactoryMap::CreateByName(x->GetName()));
        const std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
        EXPECT_FALSE(worldtest::ReadStored(shorter, [&](EArchive& in) { return cut->SerializeFrom(in); }));
    }
}

} // namespace
