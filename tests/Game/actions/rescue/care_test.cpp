// Examining and treating persons, putting them into vehicles and bases, and the seat
// check: the timing of the examination, the refusals of a treatment, the stretcher
// bearer's and the healer's procedures, defibrillation, the mission's treated hook, the
// saved forms by archive version, and when a loaded vehicle drives home.

#include "Game/actions/rescue/Care.h"
#include "Game/actions/rescue/CareSupport.h"
#include "Game/actions/rescue/Transport.h"
#include "Game/actions/rescue/Unload.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/sound/Supervisor.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Whether a console line (channel character first) reads the text.
bool CareTestConsoleHas(const std::string& text) {
    // The lines are compared whole first and then without their leading character, so a caller may
    // pass the text with its channel character, as in "?drop position is blocked", or without it,
    // as in "Too far: 101 (max 100)".
    BLString** lines = GetConsole()->GetLines();
    for (int i = 0; i < BLConsole::kLines; ++i) {
        // Slots the console has not filled are null and are passed over.
        if (!lines[i]) continue;
        const std::string line = lines[i]->GetText();
        // The check for an empty line has to come before substr(1), which throws when the string
        // has no first character to drop.
        if (line == text || (!line.empty() && line.substr(1) == text)) return true;
    }
    return false;
}

// Stands in for the game's display and keeps the ticker messages in the order they came. The
// colour is folded into the text as a suffix, so one string comparison covers both.
class CareTestDisplay : public EGameDisplay {
public:
    void ShowTickerMessage(const std::u16string& text, float r, float g, float b) override {
        // Each UTF-16 unit is cut down to one char, which keeps ASCII ids and texts intact and
        // nothing beyond them.
        std::string narrow(text.begin(), text.end());
        messages.push_back(narrow + (r == 1.0f && g == 1.0f && b == 1.0f ? " white" : " coloured"));
    }
    std::vector<std::string> messages;
};

// Records the ids of the persons reported as treated. A second report of the same person adds a
// second entry, which lets the tests count reports.
class CareTestMission : public EMission {
public:
    void OnPersonTreated(EPerson* p) override { treated.push_back(p->mID); }
    std::vector<int32_t> treated;
};

// Shared ground for the tests here. Persons and vehicles stand on the x axis with no radius, and
// the tests step an action by calling its Update themselves, so the number of calls is the elapsed
// time in ticks. Ticker messages and sound requests are collected in display and sounds.
class CareTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        SetGameDisplay(&display);
        // The observer captures this fixture, and the display set above is one of its members.
        // Both are global hooks, so TearDown has to unhook them before the fixture is destroyed.
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            // A request is stored as operation, space and file name, for example "PlaySample2d
            // mod:Audio/FX/Voices/Hints/NEED_DOCTOR.wav". Tests search for that exact string.
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText());
        });
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        SetGameDisplay(nullptr);
        VehicleTest::TearDown();
    }
    // Sets position and bounds centre to the same point and the radius to zero, so that the
    // distance between two placed objects is the plain difference of their x values: a vehicle at
    // 101 is reported as 101 away from a team at 0.
    static void Place(EGenericObject* o, float x) {
        o->mPosition = VisVector_cl(x, 0, 0, 1);
        o->mBoundsCentre = o->mPosition;
        o->mRadius = 0.0f;
    }
    // The person's model set-up replaces the prototype's table: name them afterwards.
    static void Name(EPerson* p, std::initializer_list<const char*> names) {
        // Each entry carries just its name, with no frames or length set here. That is enough for
        // code that asks whether an animation exists and starts it by name.
        for (const char* name : names) {
            auto info = std::make_unique<EAnimationInfo>();
            info->mName = name;
            p->mPrototype->mAnimations[BLString(name)] = std::move(info);
        }
    }
    static void NameCare(EPerson* p) {
        Name(p, {"kneeldown", "treatinjured1", "treatinjured2", "standup", "putobj", "putobj_b", "defib",
                 "paramedictreat_down", "paramedictreat", "paramedictreat_up", "idle"});
    }
    // A squad member with the "Heal" ability and without the stretcher animations, so a treatment
    // takes the healer's procedure. Tests with several medics must pass distinct ids.
    EPerson* Healer(int32_t id = 10, float x = 0.0f) {
        EPerson* p = Add(Proto(EPerson::kRoleSquad, {"Heal"}), id);
        NameCare(p);
        Place(p, x);
        return p;
    }
    // The stretcher role is known by the "paramedicput" animation.
    EPerson* Bearer(int32_t id = 11, float x = 0.0f) {
        // The stretcher animations are given to the prototype and named again below, because the
        // model set-up in between replaces the table.
        EPerson* p = Add(Proto(EPerson::kRoleSquad, {"Heal"}, {"paramedicput", "paramedicget"},
                               u"mod:Prototypes/Persons/stretcherinjured.q4p"),
                         id);
        Name(p, {"paramedicput", "paramedicget"});
        // The role is set once more after the names are back in the table, since the stretcher
        // role depends on finding "paramedicput" there.
        p->SetRole(EPerson::kRoleSquad, false);
        NameCare(p);
        Place(p, x);
        return p;
    }
    // A civilian in the given life state. The default place, 30 from a medic at 0, is within a
    // healer's reach. The default id is 20, so a second victim in the same test needs its own.
    EPerson* Victim(int32_t state, float life, float x = 30.0f, int32_t id = 20,
                    std::initializer_list<const char*> animations = {}) {
        EPerson* p = Add(Proto(EPerson::kRoleCivilian, {}, animations), id);
        Name(p, animations);
        Place(p, x);
        p->mLifeState = state;
        p->mLife = life;
        return p;
    }
    EVehicle* Vehicle(int type, int32_t id, int places, float x = 50.0f) {
        EVehicle* v = AddVehicle(VProto(0), id, VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
        v->SetVehicleType(type);
        v->SetTransportCapacity(places, true);
        v->ResetBoundingBox();
        // Place comes last on purpose: it overwrites the bounds centre and radius, and the tests'
        // distances count on that radius being zero.
        Place(v, x);
        return v;
    }
    // Steps an action until it returns something other than kActionContinue or the steps are used
    // up. A result of kActionContinue therefore means that it was still running after the last
    // step, and a finished action is not updated again.
    static int32_t Run(EAction& action, int steps) {
        int32_t result = kActionContinue;
        for (int i = 0; i < steps && result == kActionContinue; ++i) result = action.Update();
        return result;
    }
    static std::string Anim(EPerson* p) { return p->mAnimationName.GetText(); }

    CareTestDisplay display;
    std::vector<std::string> sounds;
    // Length of one Update in seconds, used to turn durations into numbers of steps.
    const float step = EAction::GetTickLength();
};

// Follows the examination through its states: one update to kneel, one to begin examining, then
// the duration, then one to leave standing up. Starting it through the person's action list lets
// the test also see that an interrupting order is turned away and leaves the list as it was.
TEST_F(CareTest, ExaminationRunsFromTheKneelUntilTheDurationAndCannotBeInterrupted) {
    EPerson* medic = Healer();
    EPerson* victim = Victim(EPerson::kInjured, 800.0f);
    auto* check = static_cast<EActionCheckVictim*>(medic->PushActionCheckVictim(0, victim, 5.0f));
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->mInterruptible);
    EXPECT_EQ(medic->PushActionNOP(kPushInterrupt), nullptr) << "a new order may not interrupt it";
    EXPECT_EQ(medic->GetActionCount(), 1);

    EXPECT_EQ(check->Update(), kActionContinue);
    EXPECT_EQ(check->mState, EActionCheckVictim::kKneeling);
    EXPECT_EQ(Anim(medic), "kneeldown");
    EXPECT_EQ(check->Update(), kActionContinue);
    EXPECT_EQ(check->mState, EActionCheckVictim::kExamining);
    // The number of ticks that cover five seconds. The small amount taken off stops a rounding
    // error from adding a tick: with ticks of 0.1 s a quotient of 50.00001 would otherwise round
    // up to 51.
    const int steps = int(std::ceil(5.0f / step - 1e-3f));
    // Counting from 1 makes one update fewer than the duration needs, so the state can be checked
    // just before the change and again just after it.
    for (int i = 1; i < steps; ++i) ASSERT_EQ(check->Update(), kActionContinue);
    EXPECT_EQ(check->mState, EActionCheckVictim::kExamining) << "one step short of the duration";
    EXPECT_EQ(check->Update(), kActionContinue);
    EXPECT_EQ(check->mState, EActionCheckVictim::kStandingUp);
    EXPECT_EQ(Anim(medic), "standup");
    EXPECT_EQ(check->Update(), kActionFinished);
}

// Both failures show up in Update and clear the whole list, so orders queued behind the
// examination do not run as if it had taken place. Init itself turns away an owner that is no
// person and a null victim.
TEST_F(CareTest, ExaminationEndsTheListBeyondItsReachOrWithoutVictim) {
    EPerson* medic = Healer();
    EActionCheckVictim far, gone;
    ASSERT_TRUE(far.Init(medic, Victim(EPerson::kInjured, 800.0f, 101.0f), 5.0f));
    EXPECT_EQ(far.Update(), kActionClearList);
    EPerson* other = Victim(EPerson::kInjured, 800.0f, 10.0f, 21);
    ASSERT_TRUE(gone.Init(medic, other, 5.0f));
    // The action keeps its victim by id and looks it up when it runs. An id that no object carries
    // plays the part of a victim that vanished after the order was given.
    gone.mVictimId = 999;
    EXPECT_EQ(gone.Update(), kActionClearList);
    EActionCheckVictim refused;
    EGenericObject thing(kActorObject);
    EXPECT_FALSE(refused.Init(&thing, other, 5.0f)) << "only persons examine";
    EXPECT_FALSE(refused.Init(medic, nullptr, 5.0f));
}

// These refusals come from the first Update, not from Init, which succeeds in each row. The
// victims stand at 30, within reach, so distance cannot be the cause of the cleared list.
TEST_F(CareTest, TreatmentStartIsRefusedForTakenDogsAndHealthyStrangers) {
    struct Row {
        const char* what;
        int32_t state;
        bool underTreatment;
        bool dog;
    } rows[] = {
        {"under treatment by another unit", EPerson::kInjured, true, false},
        {"a dog", EPerson::kInjured, false, true},
        {"healthy and clean", EPerson::kHealthy, false, false},
        {"a life state nobody knows", 7, false, false},
    };
    int32_t id = 30;
    // Each row takes two fresh ids, one for the medic and one for the victim, because the persons
    // of the earlier rows stay in the scene. A "bark" animation is what makes the victim a dog.
    for (const Row& row : rows) {
        EPerson* medic = Healer(id++);
        EPerson* victim = Victim(row.state, 800.0f, 30.0f, id++,
                                 row.dog ? std::initializer_list<const char*>{"bark"}
                                         : std::initializer_list<const char*>{});
        victim->mBeingTreated = row.underTreatment;
        EActionTreatPerson treat;
        ASSERT_TRUE(treat.Init(medic, victim, false, false)) << row.what;
        EXPECT_EQ(treat.Update(), kActionClearList) << row.what;
    }
}

// The patient stands at 51, beyond the healer's reach. The list is cleared whatever the state, but
// the healer plays "standup" just in the states where he is on his knees: 2, 5, 10 and 11 of those
// tried here, not 0 or 9.
TEST_F(CareTest, HealerOutOfReachGivesUpAndStandsUpOnlyWhereItKnelt) {
    struct Row {
        int32_t state;
        bool standsUp;
    } rows[] = {{0, false}, {9, false}, {2, true}, {5, true}, {10, true}, {11, true}};
    int32_t id = 40;
    for (const Row& row : rows) {
        EPerson* medic = Healer(id++);
        EPerson* victim = Victim(EPerson::kInjured, 800.0f, 51.0f, id++);
        EActionTreatPerson treat;
        ASSERT_TRUE(treat.Init(medic, victim, false, false));
        // The state is forced directly, which spares the test from walking through the whole
        // procedure to reach it.
        treat.mState = row.state;
        // A neutral animation is set first, so a "standup" seen afterwards must have been started
        // by this one Update.
        medic->mAnimationName = "idle";
        EXPECT_EQ(treat.Update(), kActionClearList) << row.state;
        EXPECT_EQ(Anim(medic) == "standup", row.standsUp) << row.state;
    }
}

// At 80 the patient is farther off than a healer may be, yet the bearer kneels first and checks
// the distance on the next update. He then leaves through the getting-up state, so the action ends
// as finished instead of clearing the list.
TEST_F(CareTest, StretcherBearerKneelsAtAnyDistanceAndGetsUpWhenOutOfReach) {
    EPerson* bearer = Bearer();
    ASSERT_TRUE(bearer->IsStretcherBearer());
    EPerson* victim = Victim(EPerson::kInjured, 800.0f, 80.0f);
    EActionTreatPerson treat;
    ASSERT_TRUE(treat.Init(bearer, victim, false, false));
    EXPECT_EQ(treat.Update(), kActionContinue);
    EXPECT_EQ(treat.mState, EActionTreatPerson::kBearerKneeling);
    EXPECT_TRUE(victim->mBeingTreated);
    EXPECT_EQ(treat.Update(), kActionContinue);
    EXPECT_EQ(treat.mState, EActionTreatPerson::kBearerGettingUp);
    EXPECT_EQ(Anim(bearer), "paramedictreat_up");
    EXPECT_EQ(treat.Update(), kActionContinue);
    // The mark set when the bearer knelt must be taken off again on this way out too. Left
    // standing, it would make later treatments refuse the victim as under treatment by another
    // unit.
    EXPECT_FALSE(victim->mBeingTreated);
    EXPECT_EQ(treat.Update(), kActionFinished);
}

// Two patients on either side of half life. At 400 the bearer shows and speaks the hint and ends
// the treatment; at 600 he stays and keeps adding life.
TEST_F(CareTest, StretcherBearerCallsForADoctorAtHalfLifeAndKeepsOthersStable) {
    EPerson* bearer = Bearer();
    EPerson* weak = Victim(EPerson::kInjured, 400.0f, 20.0f);
    EActionTreatPerson treat;
    ASSERT_TRUE(treat.Init(bearer, weak, false, false));
    // One update kneels and the second enters the treatment. The hint belongs to the third, which
    // is why the message list must still be empty here.
    EXPECT_EQ(Run(treat, 2), kActionContinue);
    ASSERT_EQ(treat.mState, EActionTreatPerson::kTreatingInjured);
    EXPECT_TRUE(display.messages.empty());
    EXPECT_EQ(treat.Update(), kActionContinue);
    // No text is stored for this id, so the ticker shows the id itself.
    EXPECT_EQ(display.messages, std::vector<std::string>{"NEED_DOCTOR white"});
    EXPECT_NE(
        std::find(sounds.begin(), sounds.end(), "PlaySample2d mod:Audio/FX/Voices/Hints/NEED_DOCTOR.wav"),
        sounds.end());
    EXPECT_EQ(Run(treat, 5), kActionFinished);

    EPerson* bearer2 = Bearer(12);
    EPerson* stable = Victim(EPerson::kInjured, 600.0f, 20.0f, 21);
    EActionTreatPerson keep;
    ASSERT_TRUE(keep.Init(bearer2, stable, false, false));
    Run(keep, 2);
    ASSERT_EQ(keep.mState, EActionTreatPerson::kTreatingInjured);
    const float before = stable->mLife;
    // One second of updates adds 2.0 x 1.2 = 2.4 life, so 600 becomes 602.4. Just the action is
    // stepped here, which makes the difference the bearer's own contribution.
    for (int i = 0; i < GetTicksPerSecond(); ++i) ASSERT_EQ(keep.Update(), kActionContinue);
    EXPECT_NEAR(stable->mLife - before, 2.0f * 1.2f, 1e-3f) << "one second at 1.2 x the injured drain";
    EXPECT_EQ(keep.mState, EActionTreatPerson::kTreatingInjured);
}

// For a dead victim the healer works for the full twenty seconds, stands up and queues the hint.
// The victim stays dead and the mission gets no report.
TEST_F(CareTest, DeadVictimIsDefibrillatedForTwentySecondsThenTheHintPlays) {
    CareTestMission mission;
    SetRunningMission(&mission);
    // The supervisor's queue is shared by the whole program, so messages from earlier tests are
    // removed before this one looks for its own.
    Supervisor::Clear();
    EPerson* medic = Healer();
    EPerson* dead = Victim(EPerson::kDead, -30.0f, 20.0f);
    EActionTreatPerson treat;
    ASSERT_TRUE(treat.Init(medic, dead, false, false));
    // putobj, putobj_b, kneeldown, then the defibrillator.
    EXPECT_EQ(Run(treat, 4), kActionContinue);
    ASSERT_EQ(treat.mState, EActionTreatPerson::kDefibrillating);
    EXPECT_EQ(Anim(medic), "defib");
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "PlaySample3d mod:Audio/FX/misc/reanimation01.wav"),
              sounds.end());
    // These updates use up the twenty seconds while the action goes on. The one after them finds
    // the time gone, queues the hint and finishes.
    const int steps = int(std::ceil(20.0f / step));
    for (int i = 0; i < steps; ++i) ASSERT_EQ(treat.Update(), kActionContinue) << i;
    EXPECT_TRUE(Supervisor::GetQueue().empty());
    EXPECT_EQ(treat.Update(), kActionFinished);
    EXPECT_EQ(Anim(medic), "standup");
    EXPECT_EQ(dead->mLifeState, EPerson::kDead);
    bool hint = false;
    // The queue is searched for the hint by name, so other messages beside it would not disturb
    // the test.
    for (const SupervisorMessage& m : Supervisor::GetQueue())
        hint = hint || m.mName.Compare(u"HINT_DEFIB_DEAD") == 0;
    EXPECT_TRUE(hint);
    Supervisor::Clear();
    EXPECT_TRUE(mission.treated.empty()) << "the dead are never reported as treated";
    // The mission is a local object, so the global pointer to it is reset before it goes out of
    // scope.
    SetRunningMission(nullptr);
}

// The victim starts at a life of 1.0 and has to pass 2.0. At 3 life per second that takes a little
// over a third of a second, far less than the twenty seconds the defibrillation may last.
TEST_F(CareTest, CriticalVictimRisingAboveTheDrainBecomesInjuredAndIsTreated) {
    EPerson* medic = Healer();
    EPerson* critical = Victim(EPerson::kDying, 1.0f, 20.0f);
    EActionTreatPerson treat;
    ASSERT_TRUE(treat.Init(medic, critical, false, false));
    Run(treat, 4);
    ASSERT_EQ(treat.mState, EActionTreatPerson::kDefibrillating);
    // 3 life per second: above 2.0 after a handful of steps.
    for (int i = 0; i < 40 && treat.mState == EActionTreatPerson::kDefibrillating; ++i)
        ASSERT_EQ(treat.Update(), kActionContinue);
    EXPECT_EQ(critical->mLifeState, EPerson::kInjured);
    EXPECT_GT(critical->mLife, 2.0f);
    // The treatment of the injured follows directly, without packing up or kneeling again, and the
    // healer changes to its animation in the same step.
    EXPECT_EQ(treat.mState, EActionTreatPerson::kTreatingInjured);
    EXPECT_EQ(Anim(medic), "treatinjured1");
}

// The third argument of Init limits the treatment to first aid. The victim is left in the dying
// state, and the action still ends as finished, so orders queued behind it can go on.
TEST_F(CareTest, FirstAidOnlyDoesNotDefibrillate) {
    EPerson* medic = Healer();
    EPerson* critical = Victim(EPerson::kDying, -5.0f, 20.0f);
    EActionTreatPerson treat;
    ASSERT_TRUE(treat.Init(medic, critical, true, false));
    EXPECT_EQ(Run(treat, 10), kActionFinished);
    EXPECT_EQ(treat.mState, EActionTreatPerson::kFinished);
    EXPECT_EQ(medic->mEquipment, EActionTreatPerson::kEquipmentCase) << "the case is back in hand";
    EXPECT_EQ(critical->mLifeState, EPerson::kDying);
}

// The victims start at 740 of 1000, just under the 750 at which a treatment is reported, so a few
// steps carry them over it. A contaminated victim is not reported, nor is one whose maximum is
// zero and so has no share to reach.
TEST_F(CareTest, TreatedHookOncePerTreatmentAndNeverForTheContaminated) {
    CareTestMission mission;
    SetRunningMission(&mission);
    struct Row {
        bool contaminated;
        float maxLife;
        size_t hooks;
    } rows[] = {{false, 1000.0f, 1}, {true, 1000.0f, 0}, {false, 0.0f, 0}};
    int32_t id = 60;
    for (const Row& row : rows) {
        mission.treated.clear();
        EPerson* medic = Healer(id++);
        EPerson* victim = Victim(EPerson::kInjured, 740.0f, 20.0f, id++);
        victim->mMaxLife = row.maxLife;
        // One contaminated entry of the array is enough to hold back the report.
        victim->mContaminated[0] = row.contaminated;
        EActionTreatPerson treat;
        ASSERT_TRUE(treat.Init(medic, victim, false, false));
        Run(treat, 4);
        ASSERT_EQ(treat.mState, EActionTreatPerson::kTreatingInjured);
        // Healed to the maximum and then many more steps at it: the treatment goes on.
        EXPECT_EQ(Run(treat, 2000), kActionContinue);
        EXPECT_EQ(mission.treated.size(), row.hooks) << row.contaminated << " " << row.maxLife;
    }
    SetRunningMission(nullptr);
}

// The mission hears of a treated person once its life has come to three quarters of its
// maximum, not before: a victim treated up from 60 % is not reported on the way.
TEST_F(CareTest, TheMissionHearsOfATreatmentOnlyAtThreeQuartersOfTheMaximum) {
    CareTestMission mission;
    SetRunningMission(&mission);
    EPerson* medic = Healer(70);
    // 600 of 1000 is 60 %, so the life has to rise by 150 before the report is due at 750.
    EPerson* victim = Victim(EPerson::kInjured, 600.0f, 20.0f, 71);
    victim->mMaxLife = 1000.0f;
    EActionTreatPerson treat;
    ASSERT_TRUE(treat.Init(medic, victim, false, false));
    Run(treat, 4);
    ASSERT_EQ(treat.mState, EActionTreatPerson::kTreatingInjured);
    bool reported = false;
    // The limit on the steps keeps the test from running forever if the report never comes.
    for (int i = 0; i < 20000 && !reported; ++i) {
        // The life is read before the step because the treatment judges the life it finds, not the
        // life it leaves. A step that lifts 749.9 to 750.1 reports nothing, and the next one does.
        const float before = victim->mLife;
        ASSERT_EQ(Run(treat, 1), kActionContinue);
        if (before < 750.0f) {
            ASSERT_TRUE(mission.treated.empty()) << "reported at a life of " << before;
        } else {
            EXPECT_EQ(mission.treated.size(), 1u) << "reported at three quarters, life " << before;
            reported = true;
        }
    }
    EXPECT_TRUE(reported) << "the life came to " << victim->mLife;
    SetRunningMission(nullptr);
}

// The first patient lacks a single point of life, so the treatment is over within a few steps.
// With the chain flag set the healer then queues a treatment of the next injured person he finds,
// here one 300 away.
TEST_F(CareTest, HealerWithChainGoesOnToTheNextPatient) {
    CareTestMission mission;
    SetRunningMission(&mission);
    mission.SetStatistic("Injured Persons", 2);
    EPerson* medic = Healer();
    EPerson* first = Victim(EPerson::kInjured, 999.0f, 20.0f, 20);
    EPerson* next = Victim(EPerson::kInjured, 500.0f, 300.0f, 21);
    // The position is set through the object's own method as well, before it enters the grid, so
    // that the grid files it under the right place.
    next->SetPosition(300.0f, 0.0f, 0.0f);
    scene->get()->GetGrid().AddActor(next); // the search looks through the scene grid
    auto* treat = static_cast<EActionTreatPerson*>(medic->PushActionTreatPerson(0, first, false, true));
    ASSERT_NE(treat, nullptr);
    EXPECT_EQ(Run(*treat, 10), kActionFinished);
    EXPECT_EQ(medic->mEquipment, EActionTreatPerson::kEquipmentCase);
    // The finished treatment may be gone with the move that interrupted it, and the next
    // one made where it lay: the queued one is known by its patient, not by its address.
    bool queued = false;
    for (const EActionList::Node* n = medic->GetActionList()->GetHead(); n; n = n->next)
        if (auto* t = dynamic_cast<EActionTreatPerson*>(n->value); t && t->mVictimId != first->mID) {
            queued = true;
            // The queued treatment must carry the chain flag on, or the healer would stop after
            // the second patient.
            EXPECT_EQ(t->mVictimId, next->mID);
            EXPECT_TRUE(t->mChain);
        }
    EXPECT_TRUE(queued);
    // The test put the actor into the grid by hand and takes it out by hand as well.
    scene->get()->GetGrid().RemoveActor(next, true);
    SetRunningMission(nullptr);
}

// A wound that needs dressing keeps a medic with a chained treatment at a patient whose life
// is already full: for the wound's time at the medication rate, five times that at the
// first-aid rate, and after a save and its load only for the time still left.
TEST_F(CareTest, AnOpenWoundHoldsTheMedicForTheRestOfItsTreatmentTime) {
    // The patient's life is full from the start, so the wound alone decides how long the medic
    // stays. The expected times are the wound's 5 s at the normal rate, 5 x 5 = 25 s for first
    // aid, and 5 - 2 = 3 s when two seconds were done before the save.
    CareTestMission mission;
    SetRunningMission(&mission);
    mission.SetStatistic("Injured Persons", 2);
    // Rounded rather than cut off, because the quotient of the two floats may come out just under
    // the whole number.
    const int perSecond = int(std::lround(1.0f / step));
    struct Row {
        const char* name;
        bool firstAidOnly;
        float wound, treatedBeforeSave; // seconds
        float expected;                 // seconds the treatment then runs before it moves on
    } rows[] = {{"no wound", false, 0.0f, 0.0f, 0.0f},
                {"bitten", false, 5.0f, 0.0f, 5.0f},
                {"first aid", true, 5.0f, 0.0f, 25.0f},
                {"resumed after a save", false, 5.0f, 2.0f, 3.0f}};
    int32_t id = 100;
    for (const Row& row : rows) {
        EPerson* medic = Healer(id++);
        EPerson* patient = Victim(EPerson::kInjured, 1000.0f, 20.0f, id++);
        EPerson* next = Victim(EPerson::kInjured, 500.0f, 300.0f, id++);
        next->SetPosition(300.0f, 0.0f, 0.0f);
        scene->get()->GetGrid().AddActor(next);
        patient->mTreatmentTime = row.wound;
        // Sixty seconds leave ample room above the longest expected time of 25 s.
        const int limit = 60 * perSecond;
        // The steps the treatment of the injured runs before it ends.
        auto treating = [&](EActionTreatPerson& treat, int most) {
            // Counts the updates that returned kActionContinue. The one that ends the treatment is
            // not counted, so a patient without a wound gives zero.
            int steps = 0;
            while (steps < most && treat.Update() == kActionContinue) ++steps;
            return steps;
        };
        auto* treat = static_cast<EActionTreatPerson*>(
            medic->PushActionTreatPerson(0, patient, row.firstAidOnly, true));
        ASSERT_NE(treat, nullptr) << row.name;
        // The way to the patient's side is stepped through first and not counted, so the measured
        // time is that of the treatment alone.
        for (int i = 0; i < 50 && treat->mState != EActionTreatPerson::kTreatingInjured; ++i) treat->Update();
        ASSERT_EQ(treat->mState, EActionTreatPerson::kTreatingInjured) << row.name;
        int steps = 0;
        if (row.treatedBeforeSave > 0.0f) {
            // Two seconds of updates, all of which must go on, since three seconds of the wound
            // are still to come.
            const int before = int(row.treatedBeforeSave * float(perSecond));
            EXPECT_EQ(treating(*treat, before), before) << row.name;
            // Stores an object at the current save version, so its newest fields are written too.
            // The matching load below has to read at the same version.
            auto save = [](auto& object) {
                return worldtest::StoredBytes([&](EArchive& out) {
                    out.SetVersion(EScene::kSaveVersion);
                    EXPECT_TRUE(object.SerializeTo(out));
                });
            };
            // Both halves are needed: the patient holds the time his wound still takes, the action
            // its state and its chain flag.
            const std::vector<uint8_t> person = save(*patient), action = save(*treat);
            // The game left, and the saved one loaded: the patient and the running treatment.
            medic->ClearActions();
            // The full wound is put back before loading. If the saved time were not read, the
            // treatment would run for 5 s instead of 3 and the row would fail. The old action has
            // been cleared from the list by now, so treat is not used again.
            patient->mTreatmentTime = row.wound;
            auto load = [](auto& object, const std::vector<uint8_t>& bytes) {
                return worldtest::ReadStored(bytes, [&](EArchive& in) {
                    in.SetVersion(EScene::kSaveVersion);
                    return object.SerializeFrom(in);
                });
            };
            ASSERT_TRUE(load(*patient, person)) << row.name;
            EActionTreatPerson resumed;
            ASSERT_TRUE(load(resumed, action)) << row.name;
            // The loaded action does not sit in a list, so the test links it to its owner itself.
            // The medic is needed both to go on treating and to queue the next patient.
            resumed.mOwner = medic;
            steps = treating(resumed, limit);
        } else {
            steps = treating(*treat, limit);
        }
        // The tolerance allows for a tick or so gained or lost at the start and end of the
        // treatment.
        EXPECT_NEAR(float(steps) / float(perSecond), row.expected, 0.11f) << row.name;
        // The treatment uses the wound up while it runs, so a later medic would not have to dress
        // it again.
        EXPECT_FLOAT_EQ(patient->mTreatmentTime, 0.0f) << row.name;
        bool chained = false;
        for (const EActionList::Node* n = medic->GetActionList()->GetHead(); n; n = n->next)
            if (auto* t = dynamic_cast<EActionTreatPerson*>(n->value); t && t->mVictimId == next->mID)
                chained = true;
        EXPECT_TRUE(chained) << row.name;
        // Queued treatments and the next patient are removed, so the following row's medic cannot
        // find a patient from this one.
        medic->ClearActions();
        scene->get()->GetGrid().RemoveActor(next, true);
    }
    SetRunningMission(nullptr);
}

// A hurt fellow squad member's wound keeps the standing treatment going after his health is
// full, for the wound's time, before the healer packs up.
TEST_F(CareTest, AnOpenWoundKeepsTheStandingTreatmentOfASquadMemberForItsTime) {
    // The same wound rule on the procedure for squad members, who are measured by mHealth and not
    // by mLife. One missing point makes the fellow hurt enough to be treated; with wounds of 0 and
    // 4 seconds the standing treatment should last about as long as the wound.
    const int perSecond = int(std::lround(1.0f / step));
    int32_t id = 200;
    for (const float wound : {0.0f, 4.0f}) {
        EPerson* medic = Healer(id++);
        EPerson* fellow = Healer(id++, 30.0f);
        fellow->mHealth = fellow->mMaxHealth - 1.0f;
        fellow->mTreatmentTime = wound;
        EActionTreatPerson treat;
        ASSERT_TRUE(treat.Init(medic, fellow, false, false)) << wound;
        // Steps past the healer's preparations. The count below starts with the standing
        // treatment.
        for (int i = 0; i < 50 && treat.mState != EActionTreatPerson::kStandingTreatment; ++i) treat.Update();
        ASSERT_EQ(treat.mState, EActionTreatPerson::kStandingTreatment) << wound;
        fellow->ClearActions(); // his turn towards the healer has ended: he may be healed
        int steps = 0;
        // Here the step that leaves the state is counted as well, and so is the short time for the
        // missing health point. The tolerance of 0.16 s covers both.
        while (steps < 20 * perSecond && treat.mState == EActionTreatPerson::kStandingTreatment) {
            treat.Update();
            ++steps;
        }
        EXPECT_EQ(treat.mState, EActionTreatPerson::kPackingUp) << wound;
        EXPECT_NEAR(float(steps) / float(perSecond), wound, 0.16f) << wound;
        EXPECT_FLOAT_EQ(fellow->mHealth, fellow->mMaxHealth) << wound;
    }
}

// Checks how older archives are read. The newest form is written once, and the forms of older
// versions are cut together from its bytes by leaving out the fields they did not have.
TEST_F(CareTest, TreatmentSavedFormFollowsTheArchiveVersion) {
    EPerson* medic = Healer();
    EPerson* victim = Victim(EPerson::kInjured, 500.0f);
    EActionTreatPerson treat;
    ASSERT_TRUE(treat.Init(medic, victim, true, true));
    treat.mState = 11;
    // A value other than the 20.0 a fresh action holds, so a time that was read can be told from
    // one left at its default.
    treat.mDefibrillationTime = 7.5f;
    treat.mReported = true;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(treat.SerializeTo(out)); });
    ASSERT_EQ(bytes.size(), 10u + 4u + 4u + 4u + 4u + 3u);
    // The last 19 bytes are the action's own: four fields of four bytes and three flags of one
    // byte. With a base of 10 the state starts at byte 14, the defibrillation time at 22, the two
    // option flags lie at 26 and 27, and the reported flag at 28.
    const size_t base = bytes.size() - 19u;

    // The time is read from version 258 on and the two flags from 264 on. The stored lengths
    // follow from that: 23 bytes for 257, 27 for 258 and 263, and 29 for 264. Fields that are
    // absent must keep their defaults, 20.0 and false.
    struct Row {
        int version;
        bool hasTime, hasFlags;
        float time;
        bool flags;
    } rows[] = {{257, false, false, 20.0f, false},
                {258, true, false, 7.5f, false},
                {263, true, false, 7.5f, false},
                {264, true, true, 7.5f, true}};
    for (const Row& row : rows) {
        // The first three fields are present in each version tried here, so they are always taken
        // over.
        std::vector<uint8_t> stored(bytes.begin(), bytes.begin() + long(base + 12));
        if (row.hasTime)
            stored.insert(stored.end(), bytes.begin() + long(base + 12), bytes.begin() + long(base + 16));
        if (row.hasFlags)
            stored.insert(stored.end(), bytes.begin() + long(base + 16), bytes.begin() + long(base + 18));
        // The reported flag closes the form in each version. It moves forward when the fields
        // before it are missing, so a reader that misjudged the version would take the wrong byte
        // or run out of data.
        stored.push_back(bytes.back());
        EActionTreatPerson loaded;
        ASSERT_TRUE(worldtest::ReadStored(stored, [&](EArchive& in) {
            in.SetVersion(row.version);
            return loaded.SerializeFrom(in);
        })) << row.version;
        EXPECT_EQ(loaded.mVictimId, victim->mID);
        EXPECT_EQ(loaded.mState, 11);
        EXPECT_FLOAT_EQ(loaded.mDefibrillationTime, row.time) << row.version;
        EXPECT_EQ(loaded.mFirstAidOnly, row.flags) << row.version;
        EXPECT_EQ(loaded.mChain, row.flags) << row.version;
        EXPECT_TRUE(loaded.mReported);
    }
    // Every shorter beginning of the data must be refused, down to none at all. Version 300 lies
    // above both limits, so the reader expects the full form.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        EActionTreatPerson reader;
        EXPECT_FALSE(worldtest::ReadStored(part, [&](EArchive& in) {
            in.SetVersion(300);
            return reader.SerializeFrom(in);
        })) << cut;
    }
    std::vector<uint8_t> badState = bytes;
    // The low byte of the state, stored little-endian, is raised to 15, the first value past the
    // last valid state.
    badState[base + 4] = 15;
    EActionTreatPerson reader;
    EXPECT_FALSE(worldtest::ReadStored(badState, [&](EArchive& in) {
        in.SetVersion(300);
        return reader.SerializeFrom(in);
    })) << "no state past 14";
}

// Values that differ from a fresh action's are saved and loaded again, so that a field skipped on
// either side would show.
TEST_F(CareTest, ExaminationSavedFormRoundTrips) {
    EPerson* medic = Healer();
    EActionCheckVictim check;
    ASSERT_TRUE(check.Init(medic, Victim(EPerson::kInjured, 500.0f), 3.5f));
    check.mState = 2;
    check.mElapsed = 1.25f;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(check.SerializeTo(out)); });
    EActionCheckVictim loaded;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return loaded.SerializeFrom(in); }));
    EXPECT_EQ(loaded.mVictimId, 20);
    EXPECT_FLOAT_EQ(loaded.mDuration, 3.5f);
    EXPECT_EQ(loaded.mState, 2);
    EXPECT_FLOAT_EQ(loaded.mElapsed, 1.25f);
    // The step follows the duration; one outside the examination's steps is refused.
    const float duration = 3.5f;
    // The step's place is found by searching for the bytes of the duration, which does not tie the
    // test to the length of what is stored before it. Asking for eight bytes leaves room for the
    // duration and the step behind it.
    size_t at = 0;
    while (at + 8 <= bytes.size() && std::memcmp(&bytes[at], &duration, 4) != 0) ++at;
    ASSERT_LE(at + 8, bytes.size());
    // -1 and 4 lie just outside the examination's states and must be refused. The standing-up
    // state is the counter-check that a changed but valid step still loads.
    for (const int32_t step : {-1, 4, int32_t(EActionCheckVictim::kStandingUp)}) {
        std::vector<uint8_t> changed = bytes;
        std::memcpy(&changed[at + 4], &step, 4);
        EActionCheckVictim reader;
        EXPECT_EQ(worldtest::ReadStored(changed, [&](EArchive& in) { return reader.SerializeFrom(in); }),
                  step == EActionCheckVictim::kStandingUp)
            << "step " << step;
    }
    EActionInfo info;
    check.GetInfo(info);
    // The info hands out the victim's id first and the duration second.
    EXPECT_EQ(info.Data0.GetInt(), 20);
    EXPECT_FLOAT_EQ(info.Data1.GetFloat(), 3.5f);
}

// ---- putting persons into vehicles --------------------------------------------------

class PutInCarTest : public CareTest {
protected:
    // A stretcher team carrying an injured patient beside the vehicle.
    EPerson* Team(int32_t id, EPerson** patient) {
        // Team and patient both stand at 0, and the patient's id is the team's plus 100. Teams
        // with neighbouring ids, such as 10 and 11, therefore do not collide with each other's
        // patients. AttachObject makes the link that the loading action looks for.
        EPerson* team = Bearer(id, 0.0f);
        *patient = Victim(EPerson::kInjured, 500.0f, 0.0f, id + 100);
        team->AttachObject(*patient);
        return team;
    }
    // Runs one whole loading, doors included, and returns its result. Two hundred steps are more
    // than a loading needs, so kActionContinue here would mean that it got stuck.
    int32_t Load(EPerson* team, EVehicle* vehicle) {
        EActionPutInCar put;
        EXPECT_TRUE(put.Init(team, vehicle));
        return Run(put, 200);
    }
};

// One patient into a vehicle with two places. Both ends of the carrying link, the team's carried
// id and the patient's holder id, have to be back at -1, or the patient would count as carried and
// as riding at once.
TEST_F(PutInCarTest, PatientRidesInTheVehicleAfterTheDoors) {
    EVehicle* ambulance = Vehicle(24, 5, 2);
    EPerson* patient = nullptr;
    EPerson* team = Team(10, &patient);
    ASSERT_EQ(team->mCarriedPersonId, patient->mID);
    EXPECT_EQ(Load(team, ambulance), kActionFinished);
    EXPECT_EQ(ambulance->GetTransportCount(), 1);
    EXPECT_EQ(team->mCarriedPersonId, -1);
    EXPECT_EQ(patient->mHolderId, -1);
    EXPECT_FALSE(ambulance->IsReturningToBase()) << "a place is left";
}

// The vehicle is one unit beyond the limit of 100. In the second part a vehicle within reach is
// refused because either the team or its patient is contaminated.
TEST_F(PutInCarTest, TooFarOrContaminatedDropsTheList) {
    EVehicle* ambulance = Vehicle(24, 5, 2, 101.0f);
    EPerson* patient = nullptr;
    EPerson* team = Team(10, &patient);
    // The console outlives a single test, so the message is shown to be absent before the loading
    // that should write it.
    EXPECT_FALSE(CareTestConsoleHas("Too far: 101 (max 100)"));
    EXPECT_EQ(Load(team, ambulance), kActionClearList);
    EXPECT_EQ(ambulance->GetTransportCount(), 0);
    EXPECT_TRUE(CareTestConsoleHas("Too far: 101 (max 100)"));

    EVehicle* near = Vehicle(24, 6, 2);
    struct Row {
        bool teamDirty, patientDirty;
    } rows[] = {{true, false}, {false, true}};
    int32_t id = 20;
    for (const Row& row : rows) {
        EPerson* p = nullptr;
        EPerson* t = Team(id++, &p);
        // Team and patient are marked in different entries of the array, so the check has to look
        // at more than the first entry.
        t->mContaminated[1] = row.teamDirty;
        p->mContaminated[2] = row.patientDirty;
        EXPECT_EQ(Load(t, near), kActionClearList);
    }
    EXPECT_EQ(near->GetTransportCount(), 0);
}

// The first patient leaves one of two places free and must not send the vehicle off. The second
// fills it, and it drives home in a mission but not in freeplay or with session type 3.
TEST_F(PutInCarTest, FullAmbulanceDrivesHomeUnlessFreeplayOrMultiplayer) {
    struct Row {
        const char* what;
        bool freeplay;
        int session;
        bool home;
    } rows[] = {{"mission", false, 0, true}, {"freeplay", true, 0, false}, {"multiplayer", false, 3, false}};
    int32_t id = 10;
    for (const Row& row : rows) {
        game->SetSessionType(row.session);
        if (row.freeplay) game->SetFreeplay(0, 0);
        // A new vehicle for each row, with ids 510, 512 and 514, well away from the persons' ids.
        // One from an earlier row would already be loaded.
        EVehicle* ambulance = Vehicle(24, 500 + id, 2);
        EPerson* p = nullptr;
        EXPECT_EQ(Load(Team(id, &p), ambulance), kActionFinished);
        EXPECT_FALSE(ambulance->IsReturningToBase()) << row.what;
        EXPECT_EQ(Load(Team(id + 1, &p), ambulance), kActionFinished);
        EXPECT_EQ(ambulance->IsReturningToBase(), row.home) << row.what;
        id += 2;
        // Both settings belong to the game object the rows share, so they are put back before the
        // next row.
        game->ClearFreeplayFlag();
        game->SetSessionType(0);
    }
}

// The number of injured persons outside vehicles is set by hand. While it is 1, loading a patient
// asks for nothing; once it is 0, the next loading makes a single request that also sends off the
// first vehicle, which was loaded earlier.
TEST_F(PutInCarTest, NoInjuredLeftSendsEveryLoadedAmbulanceHome) {
    CareTestMission mission;
    SetRunningMission(&mission);
    mission.SetStatistic("Injured Persons NotInCar", 1);
    EVehicle* ambulance = Vehicle(24, 5, 2);
    EPerson* p = nullptr;
    EXPECT_EQ(Load(Team(10, &p), ambulance), kActionFinished);
    EXPECT_TRUE(mission.mSentHomeRequests.empty());
    mission.SetStatistic("Injured Persons NotInCar", 0);
    // Three places for one patient, so a full vehicle cannot be the reason for the drive home.
    EVehicle* second = Vehicle(24, 6, 3);
    EXPECT_EQ(Load(Team(12, &p), second), kActionFinished);
    EXPECT_EQ(mission.mSentHomeRequests, std::vector<int32_t>{0});
    EXPECT_TRUE(second->IsReturningToBase()) << "every loaded ambulance goes, places left or not";
    EXPECT_TRUE(ambulance->IsReturningToBase());
    SetRunningMission(nullptr);
}

// No gangster is left outside a vehicle, and the transporter has places free, so the request to go
// home depends on the mission's MayPutInBase alone. The loading itself finishes in both cases.
TEST_F(PutInCarTest, ThePoliceTransporterWithAGangsterGoesHomeOnlyAsTheMissionAllows) {
    struct Mission : CareTestMission {
        bool MayPutInBase(EVehicle*) override { return allowed; }
        bool allowed = true;
    } mission;
    SetRunningMission(&mission);
    mission.SetStatistic("Gangsters NotInCar", 0);
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        mission.allowed = allowed;
        mission.mSentHomeRequests.clear();
        // Vehicle and persons get other ids in the second round, because those of the first are
        // still in the scene.
        EVehicle* transporter = Vehicle(14, allowed ? 7 : 8, 4);
        EPerson* gangster = nullptr;
        EPerson* officer = Team(allowed ? 20 : 22, &gangster);
        // The role is changed after the person was attached, and before the loading, which has to
        // find a gangster on the stretcher.
        gangster->SetRole(EPerson::kRoleGangster, false);
        EXPECT_EQ(Load(officer, transporter), kActionFinished);
        EXPECT_EQ(mission.mSentHomeRequests, allowed ? std::vector<int32_t>{1} : std::vector<int32_t>{});
    }
    SetRunningMission(nullptr);
}

// Handing over takes a single update. The patient is not deleted inside it: he receives an action
// that removes him later, so pointers to him stay usable for the rest of the step.
TEST_F(PutInCarTest, PutInBaseHandsThePatientOver) {
    EPerson* p = nullptr;
    EPerson* team = Team(10, &p);
    EActionPutInBase base;
    ASSERT_TRUE(base.Init(team));
    EXPECT_EQ(base.Update(), kActionFinished);
    EXPECT_EQ(team->mCarriedPersonId, -1);
    ASSERT_TRUE(p->HasActions());
    EXPECT_STREQ(p->GetActionList()->GetFirst()->GetName(), "EActionDeleteOwner");
    EGenericObject thing(kActorObject);
    EXPECT_FALSE(base.Init(&thing)) << "only persons hand over";
}

// ---- setting persons down ----------------------------------------------------------

TEST_F(PutInCarTest, StretcherTeamSetsThePatientDownAndReturnsToItsNormalPrototype) {
    // The setting down takes three updates: the first starts it, the second releases the person
    // and begins getting up, the third finishes. An order that could interrupt in between might
    // leave the team halfway, so the action refuses it.
    EPerson* p = nullptr;
    EPerson* team = Team(10, &p);
    Name(team, {"paramedicget"});
    auto* unload = static_cast<EActionUnloadPerson*>(team->PushActionUnloadPerson(0));
    ASSERT_NE(unload, nullptr);
    EXPECT_FALSE(unload->mInterruptible);
    EXPECT_EQ(team->PushActionNOP(kPushInterrupt), nullptr) << "a new order waits";
    EXPECT_EQ(unload->mPersonId, p->mID);
    EXPECT_EQ(unload->Update(), kActionContinue);
    EXPECT_EQ(unload->mState, EActionUnloadPerson::kSettingDown);
    EXPECT_EQ(unload->Update(), kActionContinue);
    EXPECT_EQ(unload->mState, EActionUnloadPerson::kGettingUp);
    // Both sides of the link are cleared in the same step, so neither still names the other.
    EXPECT_EQ(team->mCarriedPersonId, -1);
    EXPECT_EQ(p->mHolderId, -1);
    EXPECT_EQ(unload->Update(), kActionFinished);

    // Without a carried person there is nothing to set down, and Init refuses before the action
    // can enter a list.
    EActionUnloadPerson refused;
    EXPECT_FALSE(refused.Init(Healer(30))) << "nobody carried";
}

// The state is the last field of the saved form.
TEST_F(PutInCarTest, UnloadSavedFormRejectsUnknownStatesAndCutData) {
    EPerson* p = nullptr;
    EPerson* team = Team(10, &p);
    EActionUnloadPerson unload;
    ASSERT_TRUE(unload.Init(team));
    unload.mState = 2;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(unload.SerializeTo(out)); });
    EActionUnloadPerson loaded;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return loaded.SerializeFrom(in); }));
    EXPECT_EQ(loaded.mPersonId, p->mID);
    EXPECT_EQ(loaded.mState, 2);
    std::vector<uint8_t> bad = bytes;
    // The low byte of the state becomes 3, one past the value 2 that has just loaded correctly.
    bad[bad.size() - 4] = 3;
    EActionUnloadPerson reader;
    EXPECT_FALSE(worldtest::ReadStored(bad, [&](EArchive& in) { return reader.SerializeFrom(in); }));
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        EActionUnloadPerson r;
        EXPECT_FALSE(worldtest::ReadStored(part, [&](EArchive& in) { return r.SerializeFrom(in); })) << cut;
    }
}

// The box of the waiting point is a single spot at x = 100, so the distances are easy to follow:
// 60 is 40 away and passes, 49 is 51 away and clears the list, 100 is on the spot. Clearing the
// list is what keeps the queued sitting-down from running beside the seat.
TEST_F(PutInCarTest, SeatCheckDropsTheSitDownSequenceWhenTheSeatWasNotReached) {
    auto* seat = new EWaitingPoint();
    seat->mID = 70;
    seat->mBoxMin = VisVector_cl(100, 0, 0);
    seat->mBoxMax = VisVector_cl(100, 0, 0);
    scene->get()->AddActor(seat, false);
    struct Row {
        float x;
        int32_t result;
    } rows[] = {{60.0f, kActionFinished}, {49.0f, kActionClearList}, {100.0f, kActionFinished}};
    int32_t id = 80;
    for (const Row& row : rows) {
        EPerson* civilian = Victim(EPerson::kHealthy, 1000.0f, row.x, id++);
        EActionCheckSeat check;
        ASSERT_TRUE(check.Init(civilian, seat));
        EXPECT_EQ(check.Update(), row.result) << row.x;
    }
    EActionCheckSeat gone;
    ASSERT_TRUE(gone.Init(Healer(90), seat));
    gone.mWaitingPointId = 71;
    EXPECT_EQ(gone.Update(), kActionClearList) << "no such waiting point";
    EXPECT_FALSE(gone.Init(Healer(91), nullptr));
}

// A carrier without a stretcher. A blocked spot clears the list and leaves the person on his
// shoulder. Blood is left when the person was set down, is bleeding and was shot: a bleeding
// person with another reason leaves none.
TEST_F(PutInCarTest, ShoulderCarrierKeepsABlockedPersonAndLeavesBloodOfTheShot) {
    actiontest::FakeRouter router;
    struct Row {
        const char* what;
        bool blocked;
        bool bleeding;
        int32_t reason;
        int32_t result;
        size_t spots;
    } rows[] = {
        {"blocked", true, true, EPerson::kReasonShot, kActionClearList, 0},
        {"shot and bleeding", false, true, EPerson::kReasonShot, kActionFinished, 1},
        {"bleeding after a fall", false, true, EPerson::kReasonUnknown, kActionFinished, 0},
    };
    int32_t id = 10;
    for (const Row& row : rows) {
        // The fake router answers the collision question as the row wants and checks the flags it
        // is asked with. It is set anew for each row because the answer depends on that row.
        router.collision = [&](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t flags) {
            EXPECT_EQ(flags, 0x10000);
            return row.blocked;
        };
        EPerson* carrier = Healer(id++);
        Name(carrier, {"putinjuredup"});
        EPerson* person = Victim(EPerson::kInjured, 500.0f, 0.0f, id++);
        carrier->AttachObject(person);
        person->mBleeding = row.bleeding;
        person->mInjuryReason = row.reason;
        // Spots from earlier rows stay in the scene, so the row is judged by the increase and not
        // by the total.
        const size_t before = scene->get()->mBloodSpots.size();
        EActionUnloadPerson unload;
        ASSERT_TRUE(unload.Init(carrier)) << row.what;
        EXPECT_EQ(Run(unload, 5), row.result) << row.what;
        // The two sides must agree: the carried id is -1 exactly when the spot was free.
        EXPECT_EQ(carrier->mCarriedPersonId == -1, !row.blocked) << row.what;
        if (row.blocked) EXPECT_TRUE(CareTestConsoleHas("?drop position is blocked"));
        EXPECT_EQ(scene->get()->mBloodSpots.size() - before, row.spots) << row.what;
    }
}

// Three reasons for not setting a person down, each with its own console line. A shoulder
// carrier's list is cleared, while the stretcher team's action finishes normally. The person stays
// with the carrier each time.
TEST_F(PutInCarTest, EachRefusedSettingDownSaysWhyAndKeepsThePerson) {
    actiontest::FakeRouter router;
    auto* house = new EOpenHouse();
    house->mID = 60;
    scene->get()->AddActor(house, false);
    struct Row {
        const char* text;
        bool stretcher, inHouse, blocked, free;
        int32_t result;
    } rows[] = {
        {"?drop position is not in the same house", false, true, false, true, kActionClearList},
        {"?drop position is blocked", false, false, true, true, kActionClearList},
        {"?no free position found to unload person", true, false, false, false, kActionFinished},
    };
    int32_t id = 10;
    for (const Row& row : rows) {
        // The console is emptied for each row, so a line found later was written by this row and
        // not by an earlier one or another test.
        GetConsole()->Clear();
        router.collision = [&](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t) {
            return row.blocked;
        };
        router.freePosition = [&](Actor*, VisVector_cl&) { return row.free; };
        // The free-position answer matters for the stretcher team, the collision answer for the
        // shoulder carrier, who also needs the animation for setting a person down.
        EPerson* carrier = row.stretcher ? Bearer(id++) : Healer(id++);
        if (!row.stretcher) Name(carrier, {"putinjuredup"});
        EPerson* person = Victim(EPerson::kInjured, 500.0f, 0.0f, id++);
        carrier->AttachObject(person);
        // Linked to a house that is not where the person is.
        if (row.inHouse) person->mContainingHouseLink = house->mID;
        EActionUnloadPerson unload;
        ASSERT_TRUE(unload.Init(carrier)) << row.text;
        EXPECT_EQ(Run(unload, 5), row.result) << row.text;
        EXPECT_EQ(carrier->mCarriedPersonId, person->mID) << row.text;
        EXPECT_TRUE(CareTestConsoleHas(row.text)) << row.text;
    }
}

// The router finds no place at all. The team still goes through getting up to the end, so it is
// not left kneeling, and the patient remains linked to it.
TEST_F(PutInCarTest, StretcherTeamWithoutFreePlaceGetsUpStillCarrying) {
    actiontest::FakeRouter router;
    router.freePosition = [](Actor*, VisVector_cl&) { return false; };
    EPerson* p = nullptr;
    EPerson* team = Team(10, &p);
    EActionUnloadPerson unload;
    ASSERT_TRUE(unload.Init(team));
    EXPECT_EQ(Run(unload, 5), kActionFinished);
    EXPECT_EQ(team->mCarriedPersonId, p->mID);
}

// With session type 0 nothing is counted. With 3 each of the ten treatment updates adds one to the
// counter of the player who owns the medic.
TEST_F(CareTest, OnlyAServerCountsTreatmentSteps) {
    struct Row {
        int session;
        int32_t counted;
    } rows[] = {{0, 0}, {3, 10}};
    const IndividualScoreTable table;
    game->SetScoreTable(&table);
    int32_t id = 10;
    for (const Row& row : rows) {
        game->SetSessionType(row.session);
        EPerson* medic = Healer(id++);
        EPerson* victim = Victim(EPerson::kInjured, 500.0f, 20.0f, id++);
        EActionTreatPerson treat;
        ASSERT_TRUE(treat.Init(medic, victim, false, false));
        Run(treat, 4);
        ASSERT_EQ(treat.mState, EActionTreatPerson::kTreatingInjured);
        // Read after the four steps that lead up to the treatment, so the difference covers the
        // ten treating steps alone.
        const int32_t before = game->GetPlayer(medic->mOwnerPlayer).GetCounter(ECS_TREAT);
        Run(treat, 10);
        EXPECT_EQ(game->GetPlayer(medic->mOwnerPlayer).GetCounter(ECS_TREAT) - before, row.counted)
            << row.session;
        game->SetSessionType(0);
    }
    // The table is a local object, so the game must let go of it before the test returns.
    game->SetScoreTable(nullptr);
}

// After ten leading bytes come sixteen of the action's own: vehicle id, state, timer and door type
// at four bytes each. All four are given values that would show a field lost or swapped.
TEST_F(PutInCarTest, LoadingSavedFormRoundTrips) {
    EVehicle* ambulance = Vehicle(24, 5, 2);
    EActionPutInCar put;
    ASSERT_TRUE(put.Init(Healer(), ambulance));
    put.mState = EActionPutInCar::kDoorClosing;
    put.mTimer = 0.25f;
    put.mDoorType = 3;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(put.SerializeTo(out)); });
    EXPECT_EQ(bytes.size(), 10u + 16u);
    EActionPutInCar loaded;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return loaded.SerializeFrom(in); }));
    EXPECT_EQ(loaded.mVehicleId, 5);
    EXPECT_EQ(loaded.mState, EActionPutInCar::kDoorClosing);
    EXPECT_FLOAT_EQ(loaded.mTimer, 0.25f);
    EXPECT_EQ(loaded.mDoorType, 3);
    // Data cut off at any length must make the reading fail, so that a damaged save does not yield
    // a half-filled action.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        EActionPutInCar r;
        EXPECT_FALSE(worldtest::ReadStored(part, [&](EArchive& in) { return r.SerializeFrom(in); })) << cut;
    }
    EActionInfo info;
    put.GetInfo(info);
    EXPECT_EQ(info.Data0.GetInt(), 5);
    EActionPutInCar notACar;
    EXPECT_FALSE(notACar.Init(Healer(11), Healer(12))) << "only vehicles take persons";
}

} // namespace

namespace {

// The ticker shows what it is given as it is, so a unit's hint arrives as its text; an id
// without a text stands for itself.
TEST_F(CareTest, AUnitsHintReachesTheTickerAsItsText) {
    GetStringTable()->Add(u"CARETEST_HINT", u"Call a doctor."); // kept: no other test asks for it
    EPerson* bearer = Bearer();
    // The first id has a text and arrives as that text in white. The second has none and arrives
    // as the id, and its green of 0.5 makes the recorder call it coloured, which shows that the
    // colour is passed on unchanged by the lookup.
    rescue::ShowMessageTo(bearer, "CARETEST_HINT", 1.0f, 1.0f, 1.0f);
    rescue::ShowMessageTo(bearer, "CARETEST_NO_TEXT", 1.0f, 0.5f, 1.0f);
    EXPECT_EQ(display.messages,
              (std::vector<std::string>{"Call a doctor. white", "CARETEST_NO_TEXT coloured"}));
}

} // namespace
