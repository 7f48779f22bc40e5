// The looks persons choose while moving, standing and lying, and the deep-water switch.

#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleSquad.h"
#include "tests/Game/persons/persontestutil.h"

using persontest::PersonTest;

namespace {

// An action that only carries a class name, so that a person can be "crossing a bridge".
class NamedAction : public EAction {
public:
    // Only the pointer is kept, not a copy of the text, so the name must live at least as long as
    // the action. String literals do.
    explicit NamedAction(const char* name) : mClassName(name) {}
    uint8_t GetTypeId() const override { return 0; }
    const char* GetName() const override { return mClassName; }
    // It never reports an end of its own, so the action stays in the list until a test clears it.
    int32_t Update() override { return kActionContinue; }
    const char* mClassName;
};

// Creates persons whose prototypes hold exactly the named animations. The look that was chosen is
// then read from mAnimationName, so no model has to play anything.
class AnimationTest : public PersonTest {
protected:
    EPerson* Person(int role, std::initializer_list<const char*> animations, int32_t id,
                    std::initializer_list<const char*> commands = {}, int gender = 0) {
        EPrototypePerson* p = Proto(role, commands, animations);
        // The gender goes into the prototype before the person is made from it, because the choice
        // between the plain and the female names depends on it.
        p->mGender = gender;
        EPerson* person = Add(p, id);
        // The entity checks the prototype's animation records against its model; a model an
        // earlier test left in the engine's cache would drop the records these tests name.
        for (const char* a : animations)
            if (!p->FindAnimation(a)) {
                // A bare record with a name is enough here, as the tests compare names only. The
                // prototype's map takes over the ownership.
                auto info = std::make_unique<EAnimationInfo>();
                info->mName = a;
                p->mAnimations[BLString(a)] = std::move(info);
            }
        return person;
    }
    static std::string Name(const EPerson* p) { return p->mAnimationName.GetText(); }
};

} // namespace

TEST_F(AnimationTest, EquipmentChoosesTheMoveAndThePrototypeDecidesBetweenTwoNames) {
    // The first two rows differ only in the prototype: with both names present "walkequipped3"
    // wins, and without it "walkequipped2" is the fallback. The last row shows the opposite pull,
    // where plain "run" wins although "runequipped" is there.
    struct Case {
        int32_t equipment;
        bool run;
        std::initializer_list<const char*> animations;
        const char* expected;
    } cases[] = {
        {2, false, {"walkequipped2", "walkequipped3"}, "walkequipped3"},
        {2, false, {"walkequipped2"}, "walkequipped2"},
        {4, true, {"runequipped5", "walkequipped2"}, "runequipped5"},
        {1, true, {"runequipped2"}, "runequipped2"},
        {0x8000, false, {"walkequipped3"}, "walkequipped3"},
        {0x2000000, true, {"runequipped"}, "runequipped"},
        {128, false, {"walkrifle"}, "walkrifle"},
        {0x100000, true, {"run", "runequipped"}, "run"},
    };
    int id = 10;
    for (const Case& c : cases) {
        EPerson* p = Person(EPerson::kRoleCivilian, c.animations, id++);
        p->mEquipment = c.equipment;
        // Exactly one of the two flags is set in each case.
        p->PlayMoveAnimation(!c.run, c.run);
        EXPECT_EQ(Name(p), c.expected) << c.equipment;
    }
}

TEST_F(AnimationTest, ARunningGunmanMakesHisFemaleHostageRunToo) {
    // The hostage has both "run" and "runfemale", so the name she gets is decided by her gender
    // and not by what happens to be available.
    EPerson* hostage = Person(EPerson::kRoleCivilian, {"run", "runfemale"}, 2, {}, 1);
    EPerson* man = Person(EPerson::kRoleCivilian, {"run"}, 3);
    EPerson* gangster = Person(EPerson::kRoleGangster, {"rungun", "walkgun"}, 1);
    gangster->mEquipment = 64;
    // The link is the led person's id. PlayMoveAnimation() is called on the gangster alone, and
    // the hostage's look changes through this id.
    gangster->mLedObjectId = 2;
    gangster->PlayMoveAnimation(false, true);
    EXPECT_EQ(Name(gangster), "rungun");
    EXPECT_EQ(Name(hostage), "runfemale");
    // Leading the man instead shows that the ending follows the led person, not the leader.
    gangster->mLedObjectId = 3;
    gangster->PlayMoveAnimation(false, true);
    EXPECT_EQ(Name(man), "run");
}

TEST_F(AnimationTest, DeepWaterMeansWalkingSwimmingOrDrowning) {
    EPerson* p = Person(EPerson::kRoleCivilian, {"runequipped", "walkequipped", "drown1", "drown3"}, 1);
    p->mEquipment = 16;
    p->mInDeepWater = true;
    p->PlayMoveAnimation(false, true);
    EXPECT_EQ(Name(p), "walkequipped") << "no running in deep water";
    p->mEquipment = 0;
    // The border is exactly zero: 0.001 still struggles with "drown1", while 0 lies still with
    // "drown3". Minus zero compares equal to zero and must not fall on the other side.
    struct Case {
        float life;
        const char* expected;
    } cases[] = {{0.0f, "drown3"}, {0.001f, "drown1"}, {-0.0f, "drown3"}, {1000.0f, "drown1"}};
    for (const Case& c : cases) {
        p->mLife = c.life;
        p->PlayMoveAnimation(false, false);
        EXPECT_EQ(Name(p), c.expected) << c.life;
        // Wiped between the two calls, so that the idle check cannot pass on the name the move
        // left behind.
        p->mAnimationName = "";
        p->PlayIdleAnimation();
        EXPECT_EQ(Name(p), c.expected) << c.life;
    }
    // The "Dive" command is what turns the same deep water into swimming.
    EPerson* diver = Person(EPerson::kRoleSquad, {"swim", "swimidle"}, 2, {"Dive"});
    diver->mInDeepWater = true;
    diver->PlayMoveAnimation(false, false);
    EXPECT_EQ(Name(diver), "swim");
    diver->PlayIdleAnimation();
    EXPECT_EQ(Name(diver), "swimidle");
}

TEST_F(AnimationTest, LeadingChoosesArrestOrWalkAndTheLedPersonWalks) {
    EPerson* civilian = Person(EPerson::kRoleCivilian, {"walk", "idle"}, 2);
    EPerson* dog = Person(EPerson::kRoleAnimal, {"walk", "idle"}, 3);
    // Both leaders have all four names, so the choice cannot come from a missing animation.
    const std::initializer_list<const char*> names = {"walk", "arrest", "arrestidle", "idle"};
    EPerson* officer = Person(EPerson::kRoleSquad, names, 1);
    EPerson* handler = Person(EPerson::kRoleSquad, names, 4, {"SendDog"});
    // Only an officer without "SendDog" who leads a civilian uses the arrest looks. Changing
    // either side, to a led animal or to a dog handler, brings back the plain walk.
    struct Case {
        EPerson* leader;
        EPerson* led;
        const char* move;
        const char* idle;
    } cases[] = {{officer, civilian, "arrest", "arrestidle"},
                 {officer, dog, "walk", "idle"},
                 {handler, dog, "walk", "idle"},
                 {handler, civilian, "walk", "idle"}};
    for (const Case& c : cases) {
        c.leader->mLedObjectId = c.led->mID;
        // The same two led persons appear in several rows, so the name is wiped to make sure the
        // look below comes from this leader.
        c.led->mAnimationName = "";
        // Running is asked for, and still both of them must walk.
        c.leader->PlayMoveAnimation(false, true);
        EXPECT_EQ(Name(c.leader), c.move);
        EXPECT_EQ(Name(c.led), "walk");
        c.leader->PlayIdleAnimation();
        EXPECT_EQ(Name(c.leader), c.idle);
        EXPECT_EQ(Name(c.led), "idle");
    }
    // A led person the scene does not know: nothing is played.
    officer->mLedObjectId = 99;
    officer->mAnimationName = "";
    officer->PlayMoveAnimation(false, false);
    EXPECT_EQ(Name(officer), "");
}

TEST_F(AnimationTest, StateVariantsOfTheMove) {
    EPerson* zombie = Person(EPerson::kRoleCivilian, {"zombiewalk", "drunkenwaiting"}, 1);
    // Behaviour alone changes the look here; life state and equipment stay as they were made.
    zombie->SetBehaviour(PersonRoleCivilian::kZombie);
    zombie->PlayMoveAnimation(false, false);
    EXPECT_EQ(Name(zombie), "zombiewalk");
    zombie->PlayIdleAnimation();
    EXPECT_EQ(Name(zombie), "drunkenwaiting");

    EPerson* skater = Person(EPerson::kRoleCivilian, {"iceskating", "walk"}, 2);
    skater->SetBehaviour(PersonRoleCivilian::kIceSkater);
    skater->PlayMoveAnimation(false, false);
    EXPECT_EQ(Name(skater), "walk") << "not on the ice yet";
    // The behaviour by itself is not enough: the skater also has to be in state 2 before
    // "iceskating" replaces the walk.
    static_cast<PersonRoleCivilian*>(skater->GetRole())->mBehaviourState = 2;
    skater->PlayMoveAnimation(false, false);
    EXPECT_EQ(Name(skater), "iceskating");

    // "walk" is offered too, so "walkfemale" has to win by gender.
    EPerson* woman = Person(EPerson::kRoleCivilian, {"walkfemale", "idlefemale", "walk"}, 3, {}, 1);
    woman->PlayMoveAnimation(true, false);
    EXPECT_EQ(Name(woman), "walkfemale");
    woman->PlayIdleAnimation();
    EXPECT_EQ(Name(woman), "idlefemale");

    EPerson* dragger = Person(EPerson::kRoleSquad, {"dragheavyobj", "idleheavyobj"}, 4);
    // No object 50 is ever created, so the id alone makes the person drag. This differs from a led
    // person, where an unknown id plays nothing.
    dragger->mTrailingObjectId = 50;
    dragger->PlayMoveAnimation(false, false);
    EXPECT_EQ(Name(dragger), "dragheavyobj");
    dragger->PlayIdleAnimation();
    EXPECT_EQ(Name(dragger), "idleheavyobj");

    // The looks come in pairs: the carrier plays the plain name and the carried person the one
    // ending in 02. Each prototype holds only its own half, and both are set through the carrier's
    // call.
    EPerson* carried = Person(EPerson::kRoleCivilian, {"walkinjured02", "idleinjured02"}, 6);
    EPerson* carrier = Person(EPerson::kRoleSquad, {"walkinjured", "idleinjured"}, 5);
    carrier->mCarriedPersonId = 6;
    carrier->PlayMoveAnimation(false, false);
    EXPECT_EQ(Name(carrier), "walkinjured");
    EXPECT_EQ(Name(carried), "walkinjured02");
    carrier->PlayIdleAnimation();
    EXPECT_EQ(Name(carrier), "idleinjured");
    EXPECT_EQ(Name(carried), "idleinjured02");
}

TEST_F(AnimationTest, ASearchingDogEndsWithSniffing) {
    EPerson* dog = Person(EPerson::kRoleSquad, {"bark", "run", "walk", "snif", "runequipped"}, 1);
    // Equipment normally picks its own move, and "runequipped" is on offer. Both passes must still
    // end with sniffing, so the dog's state has the last word.
    for (int32_t equipment : {0, 16}) {
        dog->mEquipment = equipment;
        static_cast<PersonRoleSquad*>(dog->GetRole())->mDogState = 3;
        dog->PlayMoveAnimation(false, true);
        EXPECT_EQ(Name(dog), "snif") << equipment;
        // State 2 is the counter-check: the same call without the search must choose something
        // else.
        static_cast<PersonRoleSquad*>(dog->GetRole())->mDogState = 2;
        dog->PlayMoveAnimation(false, true);
        EXPECT_NE(Name(dog), "snif") << equipment;
    }
}

TEST_F(AnimationTest, LyingIsRandomContaminatedOrOnAStretcher) {
    const std::initializer_list<const char*> lying = {"layingwounded01", "layingwounded02", "layingwounded03",
                                                      "layingcont"};
    EPerson* p = Person(EPerson::kRoleCivilian, lying, 1);
    p->mLifeState = EPerson::kInjured;
    // The seed fixes the sequence to 41, 18467, 6334. A pose is the draw modulo 3 plus 1, so 41
    // leaves 2 and gives pose 03.
    os::srand(1);
    p->PlayIdleAnimation(); // an injured person lies
    EXPECT_EQ(Name(p), "layingwounded03") << "41 % 3 + 1";
    // Reading 18467 here proves that the pose used one value only; a second draw would shift the
    // whole sequence. The read also uses up that value, hence the new seed below.
    EXPECT_EQ(os::rand(), 18467) << "one draw";
    os::srand(1);
    // Throws away 41, so that the next pose is made from 18467.
    os::rand();
    p->PlayInjuredAnimation();
    EXPECT_EQ(Name(p), "layingwounded03") << "18467 % 3 + 1";
    p->PlayInjuredAnimation();
    EXPECT_EQ(Name(p), "layingwounded02") << "6334 % 3 + 1";

    // Contamination with index 2 overrides the random pose, and the flag is cleared again so that
    // it cannot hide the stretcher poses.
    p->mContaminated[2] = 1;
    p->PlayInjuredAnimation();
    EXPECT_EQ(Name(p), "layingcont");
    p->mContaminated[2] = 0;

    // The holder's animations settle the pose: one with "paramedicput" gets 03, one without it 01.
    // Neither is left to the random draw.
    EPerson* bearer = Person(EPerson::kRoleSquad, {"paramedicput"}, 2);
    EPerson* helper = Person(EPerson::kRoleSquad, {}, 3);
    p->mHolderId = bearer->mID;
    p->PlayInjuredAnimation();
    EXPECT_EQ(Name(p), "layingwounded03");
    p->mHolderId = helper->mID;
    p->PlayInjuredAnimation();
    EXPECT_EQ(Name(p), "layingwounded01");
    EXPECT_EQ(p->mLyingBox, 1);
}

TEST_F(AnimationTest, InjuredLooksByRole) {
    struct Case {
        int role;
        std::initializer_list<const char*> animations;
        const char* expected;
    } cases[] = {{EPerson::kRoleSquad, {"bark", "die"}, "die"},
                 {EPerson::kRoleDrowning, {"drown1", "drown3"}, "drown1"},
                 {EPerson::kRoleAnimal, {"die"}, "die"}};
    int id = 1;
    for (const Case& c : cases) {
        EPerson* p = Person(c.role, c.animations, id++);
        p->mLifeState = EPerson::kInjured;
        // Life is well above zero, so the drowning person gets "drown1" and not "drown3".
        p->mLife = 500.0f;
        p->PlayInjuredAnimation();
        EXPECT_EQ(Name(p), c.expected) << c.role;
    }
    // Waiting for the hit animation: nothing yet.
    EPerson* hit =
        Person(EPerson::kRoleCivilian, {"layingwounded01", "layingwounded02", "layingwounded03"}, id);
    hit->mLifeState = EPerson::kInjured;
    // All three lying poses are available, so an empty name below can only mean that the flag held
    // them back.
    hit->mWaitForHitAnimation = 1;
    hit->PlayInjuredAnimation();
    EXPECT_EQ(Name(hit), "");
    hit->UpdateHitAnimationWait(); // no animation runs without a model: it has ended
    EXPECT_EQ(hit->mWaitForHitAnimation, 0);
    // The generator is not seeded here, so any of the three poses is right.
    EXPECT_NE(Name(hit), "");
}

TEST_F(AnimationTest, TheIdleFlagIsSetByEveryIdlePathAndClearedByAnyPlay) {
    EPerson* p = Person(EPerson::kRoleCivilian, {"idle", "walk"}, 1);
    p->mLedObjectId = 77; // unknown led person with "arrestidle" missing: plain idle
    // The values are meant to send the idle choice down different branches; the flag has to be set
    // on each of them, whichever name is found.
    for (int32_t equipment : {0, 16, 64, 0x200000, 0x4000}) {
        p->mEquipment = equipment;
        // Cleared beforehand, so that a 1 afterwards must come from this call.
        p->mIdleAnimationPlaying = 0;
        p->PlayIdleAnimation();
        EXPECT_EQ(p->mIdleAnimationPlaying, 1) << equipment;
        p->PlayAnimation(BLString("walk"), true, false, false);
        EXPECT_EQ(p->mIdleAnimationPlaying, 0) << equipment;
    }
    p->PlayIdleAnimation();
    p->PlayMoveAnimation(false, false);
    EXPECT_EQ(p->mIdleAnimationPlaying, 0);
}

TEST_F(AnimationTest, DeepWaterIsNotEnteredWhileCrossingABridge) {
    EPerson* p = Person(EPerson::kRoleCivilian, {"idle", "drown1"}, 1);
    p->GetActionList()->Push(kPushAppend, new NamedAction("EActionCrossBridge"));
    p->SetInDeepWater(true);
    EXPECT_FALSE(p->mInDeepWater);
    // With the action gone the identical call succeeds, so nothing but the bridge stood in the
    // way.
    p->GetActionList()->Clear();
    p->SetInDeepWater(true);
    EXPECT_TRUE(p->mInDeepWater);
    EXPECT_EQ(Name(p), "drown1") << "the editor and a still person replay the idle look";
    p->mInDeepWater = true;
    p->SetInDeepWater(false);
    EXPECT_EQ(Name(p), "idle");
}

TEST_F(AnimationTest, TheDyingLieDownByKindWaterAndHolder) {
    struct Case {
        int role;
        std::initializer_list<const char*> animations;
        bool deepWater;
        bool held;
        // "kept" is the name put there before the call, so expecting it means that the pose must
        // not be touched. In that row the holder outranks both the deep water and the lying poses.
        const char* expected;
    } cases[] = {
        {EPerson::kRoleAnimal, {"dead", "die"}, false, false, "dead"},
        {EPerson::kRoleSquad, {"bark", "dead"}, false, false, "dead"},
        {EPerson::kRoleDrowning, {"drown3"}, false, false, "drown3"},
        {EPerson::kRoleCivilian, {"drown3"}, true, false, "drown3"},
        {EPerson::kRoleCivilian, {"drown3", "unconscious01"}, true, true, "kept"},
        {EPerson::kRoleCivilian,
         {"unconscious01", "unconscious02", "unconscious03"},
         false,
         false,
         "unconscious03"}, // 41 % 3 + 1
    };
    int id = 1;
    for (const Case& c : cases) {
        EPerson* p = Person(c.role, c.animations, id++);
        p->mLifeState = EPerson::kDying;
        p->mInDeepWater = c.deepWater;
        // No person has the id 999; being held is judged by the id alone.
        if (c.held) p->mHolderId = 999;
        p->mAnimationName = BLString("kept");
        // Seeded afresh for every case, so a draw made by an earlier row cannot move the random
        // one.
        os::srand(1); // 41 % 3 + 1
        p->PlayDeadAnimation();
        EXPECT_EQ(Name(p), c.expected) << c.role << " " << c.deepWater << " " << c.held;
    }
    // Waiting for the hit animation: the pose is left to it.
    EPerson* hit = Person(EPerson::kRoleCivilian, {"unconscious01", "unconscious02", "unconscious03"}, id);
    hit->mLifeState = EPerson::kDying;
    hit->mWaitForHitAnimation = 1;
    hit->mAnimationName = BLString("kept");
    hit->PlayDeadAnimation();
    EXPECT_EQ(Name(hit), "kept");
    // An animal's fall plays out first; its update lays it down once "die" is over.
    EPerson* falling = Person(EPerson::kRoleAnimal, {"die", "dead"}, id + 1);
    falling->PlayAnimation(BLString("die"), true, false, false);
    // The current animation is set by hand because no model plays here. It makes the fall count as
    // still running.
    falling->mCurrentAnimation = falling->mPrototype->FindAnimation("die");
    falling->mLifeState = EPerson::kDying;
    falling->PlayDeadAnimation();
    // "dead" is available as well, so keeping "die" shows that the fall is not cut short.
    EXPECT_EQ(Name(falling), "die");
}
