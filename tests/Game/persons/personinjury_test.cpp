// Damage, injury, death, statistics and contamination of persons.

#include "Game/effects/EFireObject.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/material.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/sound/voicesamples.h"
#include "Game/world/forcefield.h"
#include "Game/world/screenmask.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/persons/persontestutil.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/support/audio/recordedsounds.h"

using persontest::PersonTest;

namespace {

std::string Texture(const std::unique_ptr<EScreenMask>& mask) {
    // The cast is unchecked, so the mask passed in has to be one made from a texture file. A null
    // mask is caught before the cast and gives an empty name.
    return mask ? static_cast<EScreenMaskFile*>(mask.get())->mTexture.GetText() : "";
}

} // namespace

// The resistance is a threshold and a deduction at once. Damage of 50 against a resistance of 50
// is dropped before the person is touched, so both the health and the stored reason stay as they
// were.
TEST_F(PersonTest, DamageUpToTheResistanceChangesNothingAndMoreInjures) {
    EPerson* p = Make(Proto(EPerson::kRoleCivilian));
    p->mResistance[1] = 50.0f;
    p->Injure(EPerson::kReasonFire, 50.0f, -1, true);
    EXPECT_EQ(p->mHealth, 1000.0f);
    EXPECT_EQ(p->mInjuryReason, EPerson::kReasonUnknown) << "not even the reason outside the editor";
    // 1100 less the resistance of 50 leaves 1050, more than the 1000 of health. The health stops
    // at 0 instead of going to -50, and the excess does not run over into the life, a separate
    // pool that is still 1000 below.
    p->Injure(EPerson::kReasonFire, 1100.0f, 5, true);
    EXPECT_EQ(p->mLifeState, EPerson::kInjured);
    EXPECT_EQ(p->mHealth, 0.0f);
    EXPECT_EQ(p->mInjuryReason, EPerson::kReasonFire);
    EXPECT_EQ(p->mSavedInts[0], 5) << "the event identifier";
    EXPECT_EQ(p->mLife, 1000.0f);
    // Out-of-range reasons have no resistance and do not read past the table.
    EPerson* q = Make(Proto(EPerson::kRoleCivilian));
    // Reason 12 lies past the resistance table, so the full 10 come off: 1000 - 10 = 990.
    q->Injure(12, 10.0f, -1, true);
    EXPECT_EQ(q->mHealth, 990.0f);
}

// An injury of an incident tags the person with the incident's number; a person an earlier
// incident already tagged (number 0, the game's first, too) keeps that tag, and an injury of
// no incident tags nobody.
TEST_F(PersonTest, AnInjuryTagsThePersonWithItsIncidentUnlessAnotherTaggedItFirst) {
    struct Case {
        int32_t tagged, incident, after;
    } cases[] = {{-1, 7, 7}, {5, 7, 5}, {0, 7, 0}, {-1, -1, -1}, {-1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tagged " << c.tagged << ", injured by " << c.incident);
        EPerson* p = Make(Proto(EPerson::kRoleCivilian));
        p->mSavedInts[0] = c.tagged;
        // 5000 is far above the 1000 of health, so the person goes down in each case. The
        // assertion on the life state keeps the tag from being compared on a person that was never
        // injured.
        p->Injure(EPerson::kReasonFire, 5000.0f, c.incident, true);
        ASSERT_EQ(p->mLifeState, EPerson::kInjured);
        EXPECT_EQ(p->mSavedInts[0], c.after);
    }
}

// Damage past the resistance comes off the health; the person goes down when nothing is
// left, and damage that takes exactly the rest is enough.
TEST_F(PersonTest, DamageTakingExactlyTheRemainingHealthInjures) {
    // With a resistance of 50 and 300 of health the limit is 350. 349 takes 299 and leaves 1, 350
    // takes exactly 300, and 351 would take 301 but the health still ends at 0.
    struct Case {
        float damage;
        float health;
        int state;
    } cases[] = {
        {349.0f, 1.0f, EPerson::kHealthy},
        {350.0f, 0.0f, EPerson::kInjured},
        {351.0f, 0.0f, EPerson::kInjured},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        EPerson* p = Make(Proto(EPerson::kRoleCivilian));
        p->mResistance[EPerson::kReasonFire] = 50.0f;
        p->mHealth = 300.0f;
        p->Injure(EPerson::kReasonFire, c.damage, -1, true);
        EXPECT_EQ(p->mHealth, c.health);
        EXPECT_EQ(p->mLifeState, c.state);
    }
}

TEST_F(PersonTest, AShotAtFullLifeLeavesThreeQuartersAndOtherwiseTheLife) {
    EPerson* a = Make(Proto(EPerson::kRoleCivilian));
    // A full life of 1000 is cut to three quarters by the shot that brings the person down, 1000 *
    // 0.75 = 750. The size of the damage plays no part in that number.
    a->Injure(EPerson::kReasonShot, 2000.0f, -1, true);
    EXPECT_EQ(a->mLife, 750.0f);
    EPerson* b = Make(Proto(EPerson::kRoleCivilian));
    // 900 is just short of the full 1000, which is enough for the cut not to apply. A person whose
    // life has already dropped does not lose a quarter again.
    b->mLife = 900.0f;
    b->Injure(EPerson::kReasonShot, 2000.0f, -1, true);
    EXPECT_EQ(b->mLife, 900.0f);
}

TEST_F(PersonTest, APersonLedByAFirefighterTakesTheFirefightersFireResistance) {
    // The led person refers to its leader by id, so the leader has to be in the scene under the
    // same 10 that goes into mTakerId below.
    EPerson* leader = Add(Proto(EPerson::kRoleSquad), 10);
    leader->mResistance[1] = 4000.0f;
    EPerson* led = Add(Proto(EPerson::kRoleCivilian), 11);
    led->mInVehicle = 1;
    led->mTakerId = 10;
    led->Injure(EPerson::kReasonFire, 4000.0f, -1, true);
    EXPECT_EQ(led->mHealth, 1000.0f);
    // The led person's own resistance is left alone, yet 4000 of fire did nothing above. Here the
    // leader's 4000 is taken off 4100 and the remaining 100 lowers the health to 900.
    led->Injure(EPerson::kReasonFire, 4100.0f, -1, true);
    EXPECT_EQ(led->mHealth, 900.0f);
}

// A person counts once under its role and once under the persons, while an animal counts under the
// animals alone. A drowning person counts as a civilian, and a squad member whose prototype has
// the animation "bark" counts as an animal in spite of its role.
TEST_F(PersonTest, InjuriesAreCountedByRoleAndTheHooksFollow) {
    struct Case {
        int role;
        const char* animation;
        std::vector<const char*> counted;
    } cases[] = {{EPerson::kRoleCivilian, "", {"Civil injuries", "Person injuries"}},
                 {EPerson::kRoleDrowning, "", {"Civil injuries", "Person injuries"}},
                 {EPerson::kRoleSquad, "", {"Squad injuries", "Person injuries"}},
                 {EPerson::kRoleGangster, "", {"Gangster injuries", "Person injuries"}},
                 {EPerson::kRoleAnimal, "", {"Animal injuries"}},
                 {EPerson::kRoleSquad, "bark", {"Animal injuries"}}};
    int id = 100;
    for (const Case& c : cases) {
        // Made first: a drowning prototype drowns its person at once.
        EPerson* p = Add(Proto(c.role, {}, {c.animation}), id);
        // The mission starts after the person is made, so its log and statistics hold what the
        // injury below causes and nothing from the person's creation.
        persontest::HookLog& m = StartMission();
        // State and health are set back because the drowning person is already down at this point.
        // With 10 of health left, the shot of 100 is sure to bring any of the roles down.
        p->mLifeState = EPerson::kHealthy;
        p->mHealth = 10.0f;
        p->Injure(EPerson::kReasonShot, 100.0f, -1, true);
        // All five statistics are read for each role, so a count that lands under a wrong name
        // fails as surely as one that is missing.
        for (const char* name : {"Civil injuries", "Squad injuries", "Gangster injuries", "Animal injuries",
                                 "Person injuries"}) {
            // The names are compared as strings. Comparing the char pointers would compare
            // addresses, and equal literals need not share one.
            const bool expected = std::find_if(c.counted.begin(), c.counted.end(), [&](const char* n) {
                                      return std::string(n) == name;
                                  }) != c.counted.end();
            EXPECT_EQ(m.GetStatistic(name), expected ? 1 : 0) << c.role << c.animation << " " << name;
        }
        const std::string sid = std::to_string(id);
        // The whole log is compared, so the order of the three hooks, their arguments and the
        // absence of further ones are all part of the check. They are the same for animals and
        // persons.
        EXPECT_EQ(m.log, (std::vector<std::string>{"89 " + sid, "99 " + sid + " -1", "94 " + sid + " 2"}));
        if (c.role == EPerson::kRoleAnimal) {
            // An injured animal gets a drain as large as its whole maximum life.
            EXPECT_EQ(p->mInjuredLifeDrain, p->mMaxLife);
        }
        ++id;
    }
}

TEST_F(PersonTest, AnInjuredGangsterSendsTheTransportersHomeWhenFewAreLeft) {
    // The limit lies between 1 and 2 gangsters outside a car: with 1 left the transporters are
    // sent home, with 2 they are not. In free play they are not sent even at 0.
    struct Case {
        int notInCar;
        bool freeplay;
        bool sent;
    } cases[] = {{1, false, true}, {2, false, false}, {0, true, false}};
    int id = 200;
    for (const Case& c : cases) {
        persontest::HookLog& m = StartMission();
        if (c.freeplay) game->SetFreeplay(0, 1);
        // The statistic is set before the gangster is injured, because the injury is what reads it
        // and decides about the request.
        m.SetStatistic("Gangsters NotInCar", c.notInCar);
        Add(Proto(EPerson::kRoleGangster), id++)->Injure(EPerson::kReasonShot, 5000.0f, -1, true);
        EXPECT_EQ(m.mSentHomeRequests, c.sent ? std::vector<int32_t>{1} : std::vector<int32_t>{})
            << c.notInCar;
        // Mission and game are dropped after each case, so that the free play of one case and the
        // requests recorded in it do not reach the next.
        mission.reset();
        game.reset();
    }
}

TEST_F(PersonTest, OnlyTheInjuredPersonsFollowersStopFollowing) {
    StartMission();
    EPerson* leader = Add(Proto(EPerson::kRoleCivilian), 300);
    EPerson* follower = Add(Proto(EPerson::kRoleCivilian), 301);
    EPerson* other = Add(Proto(EPerson::kRoleCivilian), 302);
    follower->SetFollowTarget(300);
    // 999 is the id of nobody here. This follower must keep its target, which shows that the
    // followers are picked by the injured person's id and not simply by having a target.
    other->SetFollowTarget(999);
    // Both get an action to lose. Without these waits an empty action list after the injury would
    // say nothing about whether it was cleared.
    ASSERT_NE(follower->PushActionWait(0, 5.0f), nullptr);
    ASSERT_NE(other->PushActionWait(0, 5.0f), nullptr);
    leader->Injure(EPerson::kReasonFire, 5000.0f, -1, true);
    EXPECT_EQ(follower->mFollowTargetId, -1);
    EXPECT_EQ(follower->mNoReact, 0);
    EXPECT_FALSE(follower->HasActions());
    EXPECT_EQ(other->mFollowTargetId, 999);
    EXPECT_TRUE(other->HasActions());
}

namespace {

// A person that writes down the animations it is asked to play.
class PlayingPerson : public EPerson {
public:
    using EPerson::EPerson;
    // The name is noted before the base class runs, and the base call keeps the person behaving as
    // usual. The test can therefore check the request and its effects on the same object.
    void PlayAnimation(const BLString& name, bool loop, bool restart, bool wait) override {
        played.push_back(name.GetText());
        EPerson::PlayAnimation(name, loop, restart, wait);
    }
    std::vector<std::string> played;
};

} // namespace

TEST_F(PersonTest, ACollapseChoosesItsAnimationByTheDrawAndBleedingLeavesASpot) {
    for (unsigned seed : {1u, 3u}) {
        // The generator is seeded and asked once beforehand to learn which number the collapse
        // will draw. Seed 1 gives the odd 41 and seed 3 the even 48, so the two passes cover both
        // animations.
        os::srand(seed);
        const int first = os::rand();
        ASSERT_EQ(first & 1, int(seed == 1)) << "41 is odd, 48 even";
        EPrototypePerson* proto = Proto(EPerson::kRoleCivilian, {}, {"becomeunconsc", "becomeunconsc2"});
        // The animations are made here, not read from the model entering the scene loads.
        proto->mAnimationsLoaded = true;
        auto* p = new PlayingPerson(proto, false);
        p->mID = int32_t(400 + seed);
        scene->get()->AddActor(p, false);
        p->played.clear(); // entering the scene set the default animation up
        // The blood spot checked below depends on this flag, which has to be set before the person
        // goes down.
        p->mBleeding = 1;
        // Seeding again rewinds the sequence, so the first draw in the collapse is the one looked
        // at above. Any draw added to Injure ahead of the choice of animation would break this
        // test.
        os::srand(seed);
        p->Injure(EPerson::kReasonShot, 5000.0f, -1, true);
        EXPECT_EQ(p->played, std::vector<std::string>{(first & 1) ? "becomeunconsc2" : "becomeunconsc"})
            << seed;
        EXPECT_EQ(p->mWaitForHitAnimation, 1);
        ASSERT_FALSE(scene->get()->mBloodSpots.empty());
        // The spot just made is the last in the list. In the second pass the list may still hold
        // the one from the first, so the front would be the wrong end to look at.
        const EBloodSpot& spot = *scene->get()->mBloodSpots.back();
        os::srand(seed);
        // This throws away the draw that went to the animation. The spot's size uses the second
        // one: 24 to 32 by the remainder of 9, times 2.5, which is a target between 60 and 80.
        os::rand();
        EXPECT_EQ(spot.mTargetSize, float(24 + os::rand() % 9) * 2.5f);
        EXPECT_EQ(spot.mDuration, 60.0f);
        EXPECT_LT(spot.mSize, spot.mTargetSize) << "it grows";
        EXPECT_FALSE(p->mCommandsEnabled);
    }
}

TEST_F(PersonTest, KillingReviveAndTheKillersNotice) {
    EPerson* p = Make(Proto(EPerson::kRoleSquad));
    p->Kill(EPerson::kReasonEnergy, false, -1);
    EXPECT_EQ(p->mLifeState, EPerson::kInjured);
    EXPECT_EQ(p->mInjuryReason, EPerson::kReasonEnergy);
    // Kill with keep on an injured person changes only its trace box.
    p->mLyingBox = 0;
    // The earlier reason has to survive, so a later cause does not overwrite what brought the
    // person down. The lying box was cleared just before to make its return visible.
    p->Kill(EPerson::kReasonFire, true, -1);
    EXPECT_EQ(p->mInjuryReason, EPerson::kReasonEnergy);
    EXPECT_EQ(p->mLyingBox, 1);
    // An attacker is optional here. The life falls straight to -30, the value at which a dying
    // person is dead.
    p->KillByAttacker(EPerson::kReasonShot, nullptr);
    EXPECT_EQ(p->mLife, -30.0f);
    // Revive gives back the full life but a health of only 1, so the next damage past the
    // resistance is likely to bring the person down again.
    p->Revive();
    EXPECT_EQ(p->mLifeState, EPerson::kHealthy);
    EXPECT_EQ(p->mHealth, 1.0f);
    EXPECT_EQ(p->mLife, 1000.0f);
    EXPECT_TRUE(p->mCommandsEnabled);

    // On a client nothing is damaged, but the life still drops.
    StartGame();
    // Session type 4 makes the game a client, which the next line verifies. Without that check the
    // expectations below could fail for the wrong reason.
    game->SetSessionType(4);
    ASSERT_TRUE(Game::IsClient());
    EPerson* q = Make(Proto(EPerson::kRoleCivilian));
    q->KillByAttacker(EPerson::kReasonShot, nullptr);
    EXPECT_EQ(q->mLifeState, EPerson::kHealthy);
    EXPECT_EQ(q->mLife, -30.0f);
    q->Kill(EPerson::kReasonShot, false, -1);
    EXPECT_EQ(q->mLifeState, EPerson::kHealthy);
    // The session type is put back so that the rest of the fixture does not go on as a client.
    game->SetSessionType(0);
}

TEST_F(PersonTest, ContaminationShowsItsIconAndEndsWithTheLastKind) {
    persontest::HookLog& m = StartMission();
    EPerson* p = Add(Proto(EPerson::kRoleCivilian), 500);
    p->Contaminate(1);
    ASSERT_NE(p->mContaminationIcon, nullptr);
    EXPECT_EQ(Texture(p->mContaminationIcon), "mod:Textures/contam_chemical.dds");
    EXPECT_TRUE(p->mContaminationIcon->IsShown());
    // The icon shows the kind caught last: the atomic texture replaces the chemical one although
    // both kinds are still present.
    p->Contaminate(0);
    EXPECT_EQ(Texture(p->mContaminationIcon), "mod:Textures/contam_atomic.dds");
    // One of two kinds goes. The icon must stay because the person is still contaminated, and no
    // hook may be called yet.
    p->Decontaminate(1);
    EXPECT_NE(p->mContaminationIcon, nullptr);
    p->Decontaminate(0);
    EXPECT_EQ(p->mContaminationIcon, nullptr);
    // Each contamination reports itself with 119, but 120 appears once, for the kind that went
    // last. The removal of kind 1 leaves no entry.
    EXPECT_EQ(m.log, (std::vector<std::string>{"119 500 1", "119 500 0", "120 500 0"}));

    // A firefighter without shears is clean without the hook.
    m.log.clear();
    EPerson* f = Add(Proto(EPerson::kRoleSquad, {"Extinguish"}), 501);
    f->Contaminate(2);
    f->Decontaminate(2);
    EXPECT_EQ(m.log, (std::vector<std::string>{"119 501 2"}));
}

// In free play a decontaminated walker takes up his path again; one hidden in a car (a
// thief in the stolen car the cloud passed) or carried stays off it: hidden, he has no place
// on the router's grid, and the path refused him with a warning.
TEST_F(PersonTest, ADecontaminatedWalkerTakesUpHisPathUnlessHeIsInACarOrCarried) {
    StartGame();
    game->SetFreeplay(0, 1);
    // The path has to be in the scene with its points before the first walker is decontaminated,
    // since the walkers know it by its name alone.
    auto* way = scene->get()->CreatePath();
    way->mName = u"walk";
    way->mPoints.AddPoint(VisVector_cl(0, 0, 0), false);
    way->mPoints.AddPoint(VisVector_cl(3000, 0, 0), false);
    way->Refresh(true);
    struct Case {
        const char* how;
        bool hidden, inCar, carried, walks;
    } const cases[] = {
        {"on foot", false, false, false, true},
        {"hidden in a car", true, true, false, false},
        {"hidden", true, false, false, false},
        {"carried", false, false, true, false},
    };
    int32_t id = 600;
    for (const Case& c : cases) {
        EPerson* p = Add(Proto(EPerson::kRoleCivilian), id++);
        p->mStandardPathName = u"walk";
        // The contamination gives Decontaminate something to end. Taking up the path hangs on the
        // last kind going away.
        p->Contaminate(0);
        if (c.hidden) p->Hide();
        // Neither 77 nor 78 belongs to an object of this scene. The ids in these fields are enough
        // to keep the person off the path.
        if (c.inCar) p->mTransportVehicleId = 77;
        if (c.carried) p->mHolderId = 78;
        // The console is emptied right before the call, so a line found afterwards can come only
        // from Decontaminate. An empty last line proves that the path was not even tried.
        GetConsole()->Clear();
        p->Decontaminate(0);
        EXPECT_EQ(p->mPath == way, c.walks) << c.how;
        if (!c.walks) EXPECT_EQ(scenetest::LastConsoleLine(), "") << c.how;
    }
}

TEST_F(PersonTest, TheContaminationChanceIsTheResistanceAndAnimalsAreImmune) {
    // The resistance is the chance of staying healthy. Seed 1 draws 41 of 32767, about 0.00125:
    // that is below 0.5, so the person escapes, and above 0.001, so it is contaminated. The values
    // 0 and 1 are the two ends.
    struct Case {
        float chance;
        unsigned seed;
        bool contaminated;
    } cases[] = {{1.0f, 1, false}, {0.0f, 1, true}, {0.5f, 1, false}, {0.001f, 1, true}};
    for (const Case& c : cases) {
        EPerson* p = Make(Proto(EPerson::kRoleCivilian));
        p->mResistance[5] = c.chance;
        os::srand(c.seed);
        p->TryContaminate(0, 8);
        EXPECT_EQ(p->mContaminated[0] != 0, c.contaminated) << c.chance; // first draw 41/32767
        // A contamination that succeeds tags the person with the incident, just as an injury does.
        // One that is resisted leaves the -1 for untagged.
        EXPECT_EQ(p->mSavedInts[0], c.contaminated ? 8 : -1);
    }
    EPerson* animal = Make(Proto(EPerson::kRoleAnimal));
    animal->TryContaminate(0, -1);
    EXPECT_FALSE(animal->IsContaminated());
}

TEST_F(PersonTest, OnlyAtomicContaminationSpreadsWithinReachAndHouse) {
    // The person is already in the scene when it gets its box and position. Its bounds are worked
    // out afterwards and it is taken out of the grid and entered again, otherwise the search for
    // neighbours could look for it in the old cell.
    auto place = [&](int32_t id, float x, float y, float z) {
        EPerson* p = Add(Proto(EPerson::kRoleCivilian), id);
        p->mEntity = MakeEntity(VisVector_cl(-20, -20, 0), VisVector_cl(20, 20, 180));
        p->SetPosition(x, y, z);
        p->UpdateBounds();
        scene->get()->GetGrid().RemoveActor(p, true);
        scene->get()->GetGrid().AddActor(p);
        return p;
    };
    EPerson* source = place(600, 0, 0, 0);
    EPerson* near = place(601, 100, 0, 0);
    // 100 to the side and 100 up make about 141, beyond the reach of 125. Measured on the ground
    // alone it would be 100 and count as near.
    EPerson* high = place(602, 100, 0, 100);
    EPerson* inside = place(603, 0, 100, 0);
    // Person 603 is as close as the first neighbour, so the different house link is the one thing
    // that can keep it from being infected.
    inside->mContainingHouseLink = 5;
    // Chemical comes first, while all the neighbours are still clean. After the atomic spread the
    // near one could no longer show that chemical stays where it is.
    source->Contaminate(1);
    source->SpreadContamination();
    EXPECT_FALSE(near->IsContaminated()) << "chemical does not spread";
    source->Contaminate(0);
    source->SpreadContamination();
    EXPECT_TRUE(near->mContaminated[0]);
    EXPECT_FALSE(high->IsContaminated()) << "beyond 125 in three dimensions";
    EXPECT_FALSE(inside->IsContaminated()) << "another house";
}

TEST_F(PersonTest, DyingEndsAtMinusThirtyAndKeepsOnlyAtomicContamination) {
    persontest::HookLog& m = StartMission();
    EPerson* p = Add(Proto(EPerson::kRoleCivilian), 700);
    p->Contaminate(0);
    p->Contaminate(1);
    p->mLifeState = EPerson::kDying;
    p->mLife = -29.0f;
    // 1/16 can be held exactly in binary, so sixteen steps from -29 meet -30 without a rounding
    // error. With the usual 20 ticks the sum could miss it slightly and change the number of
    // steps.
    GetVariableManager()->Find("q4_tickspersecond")->SetInt(16); // a step of exactly 1/16
    int steps = 0;
    // The limit of 100 steps turns a person that never dies into a failed test instead of an
    // endless loop.
    while (p->mLifeState == EPerson::kDying && steps < 100) {
        p->UpdateDying();
        ++steps;
    }
    // The tick rate is a global variable, so it goes back to 20 before anything else runs. The
    // contamination test further down counts on that rate.
    GetVariableManager()->Find("q4_tickspersecond")->SetInt(20);
    EXPECT_EQ(steps, 16) << "one life per second";
    EXPECT_EQ(p->mLifeState, EPerson::kDead);
    EXPECT_EQ(p->mLife, -30.0f);
    EXPECT_TRUE(p->mContaminated[0]);
    EXPECT_FALSE(p->mContaminated[1]);
    EXPECT_EQ(m.GetStatistic("Civil deaths"), 1);
    EXPECT_EQ(m.GetStatistic("Person deaths"), 1);
    EXPECT_EQ(m.log.back(), "88 700");

    // A contaminated person leaving the scene counts as dead.
    EPerson* q = Add(Proto(EPerson::kRoleSquad), 701);
    // Kind 2 is enough for this, and the person is otherwise healthy. Leaving while contaminated
    // adds to the deaths and calls the same hook as a death from running out of life.
    q->Contaminate(2);
    q->RemoveAttachedObjects();
    EXPECT_EQ(m.GetStatistic("Squad deaths"), 1);
    EXPECT_EQ(m.log.back(), "88 701");
}

TEST_F(PersonTest, ContaminationDrainsHealthAndTheCoughIsTimed) {
    EPerson* p = Make(Proto(EPerson::kRoleCivilian));
    // The flag is set directly, past Contaminate, so the update is tested without the icon and the
    // hook.
    p->mContaminated[2] = 1;
    p->UpdateContamination(3);
    // The drain is 2 per second, and one update is a single tick of 1/20 second: 1000 - 0.1 =
    // 999.9.
    EXPECT_FLOAT_EQ(p->mHealth, 1000.0f - 2.0f / 20.0f);
    EXPECT_EQ(p->mInjuryReason, EPerson::kReasonBiological);
    audiotest::RecordedSounds recorded;
    p->mHealth = 700.0f;
    // 40 is longer than the longest pause the update can choose, which is 30, so the cough is due.
    p->mScreamTimer = 40.0f;
    os::srand(1);
    p->UpdateContamination(3);
    ASSERT_EQ(recorded.Screams().size(), 1u);
    EXPECT_EQ(recorded.Screams()[0].scream, "contamination");
    EXPECT_EQ(recorded.Screams()[0].voice, 3);
    EXPECT_EQ(p->mScreamTimer, 0.0f);
    // The next pause is drawn between 10 and 30. With the first draw of seed 1 that is 10 + 20 *
    // 41 / 32767, about 10.025, and the timer starts again from 0.
    EXPECT_NEAR(p->mScreamInterval, 10.0f + 20.0f * 41.0f / 32767.0f, 1e-5f);
}

TEST_F(PersonTest, StrongForceFieldsThrowAndInjure) {
    EPerson* p = Make(Proto(EPerson::kRoleCivilian));
    // Directional, the same force anywhere inside.
    EForceField field(p->mPosition, 10000.0f, 999.0f);
    field.mDirection = VisVector_cl(1, 0, 0);
    // A force of 999 leaves the person alone, so weak fields do no harm at all instead of a
    // little.
    p->ApplyForceFieldForce(&field);
    EXPECT_EQ(p->mHealth, 1000.0f);
    field.mForce = 3000.0f;
    field.mDirection = VisVector_cl(0, 1, 0);
    // 0.3 * 3000 = 900 comes off the health and leaves 100. The comparison allows for rounding
    // because the force is computed from a vector.
    p->ApplyForceFieldForce(&field);
    EXPECT_NEAR(p->mHealth, 100.0f, 1e-3f) << "0.3 of the full force";
    EXPECT_EQ(p->mInjuryReason, EPerson::kReasonEnergy);
    EPerson* animal = Make(Proto(EPerson::kRoleAnimal));
    // The same field that took 900 from the civilian does nothing to the animal.
    animal->ApplyForceFieldForce(&field);
    EXPECT_EQ(animal->mHealth, 1000.0f);
}

TEST_F(PersonTest, InFreeplayOutsideTheBoundaryOnlyDrowningHurts) {
    StartGame();
    game->SetFreeplay(0, 1);
    // This refers to the scene's own polygon, so the four points added to it form the playable
    // square from 0 to 1000 at once.
    EPolygon& inner = *scene->get()->mMapInnerBoundaries;
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {1000.0f, 0.0f}, {1000.0f, 1000.0f}, {0.0f, 1000.0f}})
        inner.AddPoint(x, y, 0.0f, false);
    EPerson* p = Make(Proto(EPerson::kRoleCivilian));
    p->SetPosition(2000, 500, 0);
    p->Injure(EPerson::kReasonFire, 100.0f, -1, true);
    EXPECT_EQ(p->mHealth, 1000.0f);
    // Same place and same damage as the fire before it. The reason alone decides that this one
    // gets through, 1000 to 900.
    p->Injure(EPerson::kReasonDrown, 100.0f, -1, true);
    EXPECT_EQ(p->mHealth, 900.0f);
    p->SetPosition(500, 500, 0);
    p->Injure(EPerson::kReasonFire, 100.0f, -1, true);
    EXPECT_EQ(p->mHealth, 800.0f);
    // The dying do not die out there either.
    p->SetPosition(2000, 500, 0);
    // At -10 the person would lose life with each update if it stood inside. Outside, the update
    // has to leave the value exactly as it is.
    p->mLifeState = EPerson::kDying;
    p->mLife = -10.0f;
    p->UpdateDying();
    EXPECT_EQ(p->mLife, -10.0f);
}

TEST_F(PersonTest, EnteringASceneInAGameMakesTheOwnFireObject) {
    // The person's fire resistance comes from the heat resistance of its material. The two values
    // differ widely, so a mix-up between "Standard" and "Suit" shows at once.
    scene->get()->AddMaterial("Standard")->mHeatResistance = 120.0f;
    scene->get()->AddMaterial("Suit")->mHeatResistance = 4000.0f;
    EPrototypePerson* suit = Proto(EPerson::kRoleSquad);
    suit->mMaterial = "Suit";

    // In the editor: none.
    EScene::SetEditorRunning(true);
    EPerson* editorPerson = Add(suit, 800);
    EXPECT_EQ(editorPerson->mFireObject, nullptr);
    EScene::SetEditorRunning(false);

    StartGame();
    // The person is built by hand because its position and mSaveValue have to be set before it
    // enters the scene. The entry places the fire object at that position and sets mSaveValue back
    // to 0.
    auto* p = new EPerson(suit, false);
    p->mID = 801;
    p->SetPosition(10, 20, 30);
    p->mSaveValue = 9;
    scene->get()->AddActor(p, false);
    ASSERT_NE(p->mFireObject, nullptr);
    EFireObject& fire = *p->mFireObject;
    EXPECT_EQ(fire.mParent, p);
    EXPECT_EQ(fire.mLinkedUnit, p);
    EXPECT_EQ(std::string(fire.GetMaterialName().GetText()), "Suit");
    EXPECT_EQ(p->mResistance[1], 4000.0f);
    EXPECT_EQ(fire.mPosition.y, 20.0f);
    EXPECT_EQ(fire.mOuterRadius, 50.0f);
    EXPECT_EQ(fire.mInnerRadius, 50.0f);
    EXPECT_EQ(p->mSaveValue, 0);
    EXPECT_TRUE(p->IsFireResistantFirefighter() == false) << "commands decide, not the material alone";

    // The prototype names no material here, and the fire object falls back to "Standard" with its
    // 120.
    EPerson* plain = Add(Proto(EPerson::kRoleCivilian), 802);
    ASSERT_NE(plain->mFireObject, nullptr);
    EXPECT_EQ(std::string(plain->mFireObject->GetMaterialName().GetText()), "Standard");
    EXPECT_EQ(plain->mResistance[1], 120.0f);

    // Leaving the scene takes the fire object along.
    const int32_t fireId = p->mFireObjectId;
    // The id was read beforehand, since neither the person nor its fire object is touched again
    // once the removal has run. The lookup by id then shows that the fire object is gone from the
    // scene too.
    scene->get()->RemoveActor(p);
    EXPECT_EQ(scene->get()->FindActor(fireId), nullptr);
}

TEST_F(PersonTest, AShotDogYelpsWhereAnyoneElseScreams) {
    StartGame();
    EPrototypePerson* dogProto = Proto(EPerson::kRoleAnimal);
    dogProto->mAnimalRole = PersonRoleAnimal::kKindDog;
    EPrototypePerson* catProto = Proto(EPerson::kRoleAnimal);
    // Any kind other than the dog will do here. It shows that the yelp belongs to the dog and not
    // to animals in general.
    catProto->mAnimalRole = PersonRoleAnimal::kKindDog + 1;
    struct Case {
        EPrototype* prototype;
        int reason;
        size_t yelps;
        size_t screams;
    } cases[] = {
        {dogProto, EPerson::kReasonShot, 1, 0},
        {dogProto, EPerson::kReasonFire, 0, 0},
        {catProto, EPerson::kReasonShot, 0, 1},
        {Proto(EPerson::kRoleCivilian), EPerson::kReasonShot, 0, 1},
    };
    for (const Case& c : cases) {
        // A new recorder for each case starts the counts at zero, so sounds of the previous person
        // are not counted again.
        audiotest::RecordedSounds recorded;
        EPerson* p = Make(c.prototype);
        p->SetPosition(100.0f, 200.0f, 0.0f);
        // 10 of 1000 does not bring anyone down, so these are the sounds of being hit and not
        // those of a collapse.
        p->Injure(c.reason, 10.0f, -1, true);
        size_t yelps = 0;
        // Requests are matched by file name, which leaves any other sound the injury may ask for
        // out of the count.
        for (const auto& r : recorded.Requests())
            if (r.file == BLWString(u"mod:/Audio/FX/Animals/dog03.wav")) ++yelps;
        EXPECT_EQ(yelps, c.yelps) << c.reason;
        EXPECT_EQ(recorded.Screams().size(), c.screams) << c.reason;
        EXPECT_GT(p->mHealth, 0.0f);
    }
}
