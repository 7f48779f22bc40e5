// The target rules a command declares in its fields, each bit on a target that meets it
// and one that does not, and the order in which the test refuses.

#include "commandtestutil.h"

#include "Game/facade/GameObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vprofiling.h"

#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace commandtest;

// Accepts whatever reaches its own decision, and counts how often that is.
class CommandTargetsProbe : public ECommand {
public:
    // The name takes part in no expectation here. It is passed on because ECommand has to be built
    // with one.
    explicit CommandTargetsProbe(const char* name) : ECommand(name) {}
    // Counts since construction. Check builds a new probe for each call, so 0 or 1 is expected
    // there, while a test that keeps one probe sees the sum.
    int asked = 0;

protected:
    // Since this accepts every target, a false from CheckTarget has to come from the target rules
    // or from the enabled switch, and the counter shows whether the call got this far.
    bool AcceptsTarget(GameObject&, EActorRef&, int) override {
        ++asked;
        return true;
    }
};

// Builds real actors in a real scene and puts them through ECommand::CheckTarget with a probe
// whose rule fields the test sets. The members are built in the order world, mod, scene and
// destroyed in reverse, so the scene goes down while the command manager and bitmap manager still
// exist.
class CommandTargetsTest : public ::testing::Test {
protected:
    // Gives the actor its id before adding it, so it enters the scene with an id of its own: the
    // first one filed in a test gets 101. AddActor has to hand back the same pointer, as the tests
    // go on using it.
    template <typename T>
    T* File(T* o) {
        o->mID = ++mNextId;
        EXPECT_EQ(scene->AddActor(o, false), o);
        return o;
    }
    // The flags are assigned whole, not or-ed in, so an object carries exactly the bits its row
    // names and nothing the constructor may have set.
    EGenericObject* Object(uint32_t flags = 0) {
        auto* o = File(new EGenericObject(kActorObject));
        o->mObjectFlags = flags;
        return o;
    }
    // The type code decides some rules by itself: code 200 serves as a hose source and 201 does
    // not, and code 16 is a helicopter. The tests use code 1 as the ordinary vehicle.
    EVehicle* Vehicle(int32_t code) {
        auto* v = File(new EVehicle());
        v->SetVehicleType(code);
        return v;
    }
    // The life state is written after SetRole, so the value the row asks for stands whatever the
    // role set up.
    EPerson* Person(int32_t role = EPerson::kRoleCivilian, int32_t life = EPerson::kHealthy) {
        auto* p = File(new EPerson());
        p->SetRole(role, false);
        p->mLifeState = life;
        return p;
    }
    // Runs one check on a fresh command, so no field and no count carries over from an earlier
    // call. A types value of -1 has all bits set and leaves the decision to the two flag words.
    bool Check(int types, int flags, int flags2, EGenericObject* unit, Actor* target) {
        CommandTargetsProbe command("TargetProbe");
        command.mTargetTypes = types;
        command.mTargetFlags = flags;
        command.mTargetFlags2 = flags2;
        const bool answer = command.CheckTarget(unit, target, 0);
        // The probe accepts everything, so a yes must have asked it exactly once and a refusal by
        // the rules must not have asked it at all.
        EXPECT_EQ(command.asked, answer ? 1 : 0) << "the own decision is asked only after the rules";
        return answer;
    }
    CommandWorld world;
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    int mNextId = 100;
};

// Requirement bits and object flag bits are numbered differently, so a row must not copy one into
// the other. For example, requirement 0x10 is met by object flag 0x40 and not by 0x20, while 0x20
// is what requirement 0x200000 looks for.
TEST_F(CommandTargetsTest, EachRequirementBitHoldsOnlyForATargetThatMeetsIt) {
    EGenericObject* unit = Object();
    struct Case {
        const char* label;
        int flags;
        int flags2;
        // A factory and not a pointer: the actor is made when its row runs, with the state set
        // inside the lambda. The lambdas capture by reference, so they may be called only while
        // the fixture and unit are alive, as in the loop below.
        std::function<Actor*()> target;
        bool expected;
    };
    // Requirement bits add up: 0x2 | 0x40 needs object flags 0x4 and 0x100 together, and 0x4 alone
    // is refused. Rules about persons or vehicles are skipped for other kinds of target. That is
    // why 0xC000000, hurt and healthy at once, refuses both a healthy and an injured person but
    // lets an object or a vehicle through.
    const std::vector<Case> cases = {
        {"no requirement", 0, 0, [&] { return Object(); }, true},
        {"locked", 0x1, 0, [&] { return Object(0x2); }, true},
        {"locked missing", 0x1, 0, [&] { return Object(0x4); }, false},
        {"usable", 0x2, 0, [&] { return Object(0x4); }, true},
        {"bulldozable", 0x4, 0, [&] { return Object(0x8); }, true},
        {"transportable", 0x8, 0, [&] { return Object(0x10); }, true},
        {"accessible", 0x10, 0, [&] { return Object(0x40); }, true},
        {"accessible is not pullable", 0x10, 0, [&] { return Object(0x20); }, false},
        {"coolable", 0x20, 0, [&] { return Object(0x80); }, true},
        {"shootable", 0x40, 0, [&] { return Object(0x100); }, true},
        {"cutable", 0x80, 0, [&] { return Object(0x200); }, true},
        {"megaphone", 0x100, 0, [&] { return Object(0x400); }, true},
        {"recoverable", 0x200, 0, [&] { return Object(0x800); }, true},
        {"flotsam", 0x400, 0, [&] { return Object(0x1000); }, true},
        {"bulldozer carryable", 0x1000, 0, [&] { return Object(0x8000); }, true},
        {"extinguisher source", 0x2000, 0, [&] { return Object(0x10000); }, true},
        {"shears source", 0x4000, 0, [&] { return Object(0x20000); }, true},
        {"chainsaw source", 0x8000, 0, [&] { return Object(0x40000); }, true},
        {"chainsaw is not the hose source", 0x8000, 0, [&] { return Object(0x80000); }, false},
        {"jump pad source", 0x10000, 0, [&] { return Object(0x100000); }, true},
        {"road block source", 0x20000, 0, [&] { return Object(0x200000); }, true},
        {"flash grenade source", 0x40000, 0, [&] { return Object(0x400000); }, true},
        {"axe source", 0x80000, 0, [&] { return Object(0x800000); }, true},
        {"axe source missing", 0x80000, 0, [&] { return Object(0x400000); }, false},
        {"pullable", 0x200000, 0, [&] { return Object(0x20); }, true},
        {"pullable missing", 0x200000, 0, [&] { return Object(0x40); }, false},
        {"all of two bits", 0x2 | 0x40, 0, [&] { return Object(0x4 | 0x100); }, true},
        {"only one of two bits", 0x2 | 0x40, 0, [&] { return Object(0x4); }, false},
        {"leads", 0x1000000, 0,
         [&] {
             // A led object id other than 0 counts as leading. The id 1 belongs to no actor filed
             // here, since those start at 101, so the rule goes by the number alone.
             EGenericObject* o = Object();
             o->mLedObjectId = 1;
             return o;
         },
         true},
        {"leads nobody yet asked to lead", 0x1000000, 0, [&] { return Object(); }, false},
        {"leads nobody", 0x2000000, 0, [&] { return Object(); }, true},
        {"leads nobody but leads", 0x2000000, 0,
         [&] {
             // The opposite bit, 0x2000000, with an id other than 0: the same field that satisfies
             // 0x1000000 makes this one refuse.
             EGenericObject* o = Object();
             o->mLedObjectId = 7;
             return o;
         },
         false},
        {"hurt person", 0x4000000, 0, [&] { return Person(EPerson::kRoleCivilian, EPerson::kInjured); },
         true},
        {"hurt asked of a healthy one", 0x4000000, 0, [&] { return Person(); }, false},
        {"dead counts as hurt", 0x4000000, 0, [&] { return Person(EPerson::kRoleCivilian, EPerson::kDead); },
         true},
        {"healthy person", 0x8000000, 0, [&] { return Person(); }, true},
        {"healthy asked of a dying one", 0x8000000, 0,
         [&] { return Person(EPerson::kRoleCivilian, EPerson::kDying); }, false},
        {"hurt and healthy refuse a healthy person", 0xC000000, 0, [&] { return Person(); }, false},
        {"hurt and healthy refuse an injured person", 0xC000000, 0,
         [&] { return Person(EPerson::kRoleCivilian, EPerson::kInjured); }, false},
        {"hurt and healthy say nothing of an object", 0xC000000, 0, [&] { return Object(); }, true},
        {"hurt and healthy say nothing of a vehicle", 0xC000000, 0, [&] { return Vehicle(1); }, true},
        {"in a vehicle", 0x10000000, 0,
         [&] {
             // Setting the field is enough for the rule; no vehicle has to hold the person.
             EPerson* p = Person();
             p->mInVehicle = 1;
             return p;
         },
         true},
        {"in a vehicle asked of one on foot", 0x10000000, 0, [&] { return Person(); }, false},
        {"not in a vehicle", 0x20000000, 0, [&] { return Person(); }, true},
        {"not in a vehicle asked of a passenger", 0x20000000, 0,
         [&] {
             EPerson* p = Person();
             p->mInVehicle = 1;
             return p;
         },
         false},
        {"intact vehicle", 0x800, 0, [&] { return Vehicle(1); }, true},
        {"wreck", 0x800, 0,
         [&] {
             // Requirement 0x800 refuses a vehicle for either of two separate fields. This row
             // sets the wreck field and the next one the defective field, so that neither can hide
             // behind the other.
             EVehicle* v = Vehicle(1);
             v->mWreck = true;
             return v;
         },
         false},
        {"defective", 0x800, 0,
         [&] {
             EVehicle* v = Vehicle(1);
             v->mDefective = true;
             return v;
         },
         false},
        {"intact says nothing of an object", 0x800, 0, [&] { return Object(); }, true},
        {"burning", 0x400000, 0,
         [&] {
             EGenericObject* o = Object();
             o->mBurning = true;
             return o;
         },
         true},
        {"burning asked of a cold object", 0x400000, 0, [&] { return Object(); }, false},
        {"vehicle burning by its flag", 0x400000, 0,
         [&] {
             // A vehicle with this flag meets 0x400000 here and also meets 0x800000 further down.
             // For vehicles the two bits are therefore not opposites, and neither may be worked
             // out by negating the other. For a plain object they do exclude each other.
             EVehicle* v = Vehicle(1);
             v->mBurning = true;
             return v;
         },
         true},
        {"not burning", 0x800000, 0, [&] { return Object(); }, true},
        {"not burning asked of a burning object", 0x800000, 0,
         [&] {
             EGenericObject* o = Object();
             o->mBurning = true;
             return o;
         },
         false},
        {"not burning: a vehicle's flag alone does not count", 0x800000, 0,
         [&] {
             EVehicle* v = Vehicle(1);
             v->mBurning = true;
             return v;
         },
         true},
        {"hydrant as hose source", 0, 0x1,
         [&] {
             // Requirements from here on sit in the second flag word. A hose source is recognised
             // by the hydrant field or by vehicle code 200, not by an object flag.
             EGenericObject* o = Object();
             o->mIsHydrant = true;
             return o;
         },
         true},
        {"connector truck as hose source", 0, 0x1, [&] { return Vehicle(200); }, true},
        {"other truck as hose source", 0, 0x1, [&] { return Vehicle(201); }, false},
        {"plain object as hose source", 0, 0x1, [&] { return Object(); }, false},
        {"hose source or self: hydrant", 0, 0x2,
         [&] {
             // Bit 0x2 takes the same sources as 0x1 and adds the ordering unit itself. The unit
             // in these rows is a plain object, which 0x1 would refuse.
             EGenericObject* o = Object();
             o->mIsHydrant = true;
             return o;
         },
         true},
        {"hose source or self: the unit", 0, 0x2, [&] { return unit; }, true},
        {"hose source or self: truck 200", 0, 0x2, [&] { return Vehicle(200); }, true},
        {"hose source or self: truck 201", 0, 0x2, [&] { return Vehicle(201); }, false},
        {"hose source or self: another object", 0, 0x2, [&] { return Object(); }, false},
        {"pick up: road block", 0, 0x4,
         [&] {
             // Pick up is a choice and not a sum: any one of the properties in the following rows
             // is enough, so each row sets a single one.
             EGenericObject* o = Object();
             o->mIsRoadBlock = true;
             return o;
         },
         true},
        {"pick up: jump pad", 0, 0x4,
         [&] {
             EGenericObject* o = Object();
             o->mIsJumpPad = true;
             return o;
         },
         true},
        {"pick up: barrier tape", 0, 0x4,
         [&] {
             EGenericObject* o = Object();
             o->mIsBarrierTape = true;
             return o;
         },
         true},
        {"pick up: flotsam", 0, 0x4, [&] { return Object(0x1000); }, true},
        {"pick up: bulldozer carryable", 0, 0x4, [&] { return Object(0x8000); }, true},
        {"pick up: a plain object", 0, 0x4, [&] { return Object(0x4); }, false},
        {"pick up: dead pullable animal", 0, 0x4,
         [&] {
             // An animal must be both dead and pullable to be picked up. The bit is or-ed in here
             // to keep the flags the person already has, and the two rows after this one each take
             // away one half of the condition.
             EPerson* p = Person(EPerson::kRoleAnimal, EPerson::kDead);
             p->mObjectFlags |= 0x20;
             return p;
         },
         true},
        {"pick up: dead animal, not pullable", 0, 0x4,
         [&] {
             // The bit is cleared explicitly, so the refusal does not depend on the flags a new
             // animal starts with.
             EPerson* p = Person(EPerson::kRoleAnimal, EPerson::kDead);
             p->mObjectFlags &= ~0x20u;
             return p;
         },
         false},
        {"pick up: living pullable animal", 0, 0x4,
         [&] {
             EPerson* p = Person(EPerson::kRoleAnimal, EPerson::kHealthy);
             p->mObjectFlags |= 0x20;
             return p;
         },
         false},
        {"pick up: drowning person", 0, 0x4, [&] { return Person(EPerson::kRoleDrowning); }, true},
        {"pick up: healthy person on land", 0, 0x4, [&] { return Person(); }, false},
        {"pick up: any vehicle", 0, 0x4, [&] { return Vehicle(1); }, true},
    };
    // Actors from earlier rows stay in the scene. That does no harm, because each check is handed
    // its own target and looks at the unit and that target.
    for (const Case& c : cases) {
        Actor* target = c.target();
        EXPECT_EQ(Check(-1, c.flags, c.flags2, unit, target), c.expected) << c.label;
    }
}

TEST_F(CommandTargetsTest, NoActionReadsTheActionListOrTheReplicatedStateOnAClient) {
    EGenericObject* unit = Object();
    EGenericObject* target = Object();
    EXPECT_TRUE(Check(-1, 0x40000000, 0, unit, target));
    // A value in the replicated field must not change the answer here: the host goes by its own
    // action list, which is still empty, so the target counts as having no action.
    target->mNetActionType = 3;
    EXPECT_TRUE(Check(-1, 0x40000000, 0, unit, target)) << "the host reads its own, empty list";
}

// Both flag words of the command are 0 in these checks, so the refusals come from object flags
// that apply to any command: 0x80000000 refuses all three units, and 0x40000000 refuses those that
// are not helicopters.
TEST_F(CommandTargetsTest, BlockedAndHelicopterOnlyObjectsWhateverTheCommand) {
    EGenericObject* walker = Person(EPerson::kRoleSquad);
    EVehicle* truck = Vehicle(1);
    EVehicle* helicopter = Vehicle(16);
    // Stops the test if code 16 is no helicopter, since the expectations on the roof object would
    // then mean nothing.
    ASSERT_TRUE(helicopter->IsHelicopter());
    EGenericObject* blocked = Object(0x80000000u);
    EGenericObject* roof = Object(0x40000000u);
    for (EGenericObject* unit :
         {walker, static_cast<EGenericObject*>(truck), static_cast<EGenericObject*>(helicopter)})
        EXPECT_FALSE(Check(-1, 0, 0, unit, blocked)) << "blocked for unit " << unit->mID;
    EXPECT_FALSE(Check(-1, 0, 0, walker, roof));
    EXPECT_FALSE(Check(-1, 0, 0, truck, roof));
    EXPECT_TRUE(Check(-1, 0, 0, helicopter, roof));
    // A blocked helicopter-only object stays blocked for a helicopter.
    EXPECT_FALSE(Check(-1, 0, 0, helicopter, Object(0xC0000000u)));
    // A unit the player may not select (a training's engine) still takes the orders aimed
    // at it: its selectable flag is no object flag.
    EGenericObject* watched = Object(0);
    // Object flags are 0 here, so this field is the one thing that sets the target apart from a
    // plain object, and it must not lead to a refusal.
    watched->mSelectable = 0;
    EXPECT_TRUE(Check(-1, 0, 0, walker, watched));
}

// The type mask is a choice: with the person and object bits set, a target of either type passes.
// With the person bit alone, an object is refused even though no flag is asked for.
TEST_F(CommandTargetsTest, TypeMaskAndSelfTarget) {
    EGenericObject* unit = Object();
    EGenericObject* other = Object();
    EPerson* person = Person();
    EXPECT_TRUE(Check(kActorPerson, 0, 0, unit, person));
    EXPECT_FALSE(Check(kActorPerson, 0, 0, unit, other));
    EXPECT_TRUE(Check(kActorPerson | kActorObject, 0, 0, unit, other));
    // The unit itself only.
    const int self = int(0x80000000u);
    EXPECT_TRUE(Check(-1, self, 0, unit, unit));
    EXPECT_FALSE(Check(-1, self, 0, unit, other));
    // -2 is every bit except the lowest. A null target stands for the ground and needs that lowest
    // bit, so it is refused here and accepted with -1 in the next check, although the self bit is
    // set in both.
    EXPECT_FALSE(Check(-2, self, 0, unit, nullptr)) << "no ground order without bit 1";
    EXPECT_TRUE(Check(-1, self, 0, unit, nullptr)) << "bit 1: an order on the ground";
    // A target that is no game object passes the object rules.
    Actor trigger(kActorTrigger);
    // The trigger lives on the stack and is not added to the scene, so it gets its id by hand,
    // well away from the counted ones.
    trigger.mID = 999;
    // Usable and burning are both asked for and the trigger is neither, yet it passes, because
    // these rules read fields that a plain Actor does not have.
    EXPECT_TRUE(Check(-1, 0x2 | 0x400000, 0, unit, &trigger));
    EXPECT_FALSE(Check(-1, 0, 0x2, unit, &trigger)) << "hose source or self needs a game object";
}

// Switching the check off must refuse both an object and the ground without asking the probe. The
// count of 0 proves that the switch is read before the own decision.
TEST_F(CommandTargetsTest, TheRulesComeBeforeTheSwitchAndTheSwitchBeforeTheOwnDecision) {
    EGenericObject* unit = Object();
    CommandTargetsProbe command("OrderProbe");
    command.mCheckTargetEnabled = false;
    EXPECT_FALSE(command.CheckTarget(unit, Object(), 0));
    EXPECT_FALSE(command.CheckTarget(unit, nullptr, 0));
    EXPECT_EQ(command.asked, 0);
    command.Execute(unit, Object(), 0); // still carried out: callers test first
    command.mCheckTargetEnabled = true;
    EXPECT_TRUE(command.CheckTarget(unit, Object(), 0));
    // PassesTargetRules gives the answer of the rules alone. The blocked object fails it, and null
    // passes because a new command's type mask of -1 includes the ground.
    EXPECT_FALSE(command.PassesTargetRules(unit, Object(0x80000000u)));
    EXPECT_TRUE(command.PassesTargetRules(unit, nullptr));
}

TEST_F(CommandTargetsTest, TheProfilingElementsAreRegisteredOnce) {
    auto count = [](const char* name) {
        int n = 0;
        // Ids may have gaps, for which GetElement returns null, so the loop runs until it has seen
        // as many elements as are registered. The bound of 100000 ends it if that number is not
        // reached.
        for (int id = 0, seen = 0; seen < VisProfiling_cl::GetElementCount() && id < 100000; ++id)
            if (const VisProfilingElement_t* e = VisProfiling_cl::GetElement(id)) {
                ++seen;
                if (e->name == name) ++n;
            }
        return n;
    };
    EGenericObject* unit = Object();
    CommandTargetsProbe command("ProfiledProbe");
    // Three rounds, because registering on each call would show up as a count of 3 and a single
    // round could not tell the difference.
    for (int i = 0; i < 3; ++i) {
        command.CheckTarget(unit, unit, 0);
        command.CheckGroupVisibility(unit);
    }
    EXPECT_EQ(count("CheckTarget"), 1);
    EXPECT_EQ(count("CheckGroupVisibility"), 1);
}

} // namespace
