// The sniper's reach and building rule, arrests with and without the handcuffs, taking a
// person away (a gangster by force), the pistol giving back what the hands held, the
// grenade's approach, the training target's console line and the dog call.

#include "Game/actions/person/Throw.h"
#include "commandtestutil.h"

#include "Game/actions/pendingpush.h"
#include "Game/actions/units/Scripted.h"
#include "Game/commands/ECommandArrest.h"
#include "Game/commands/ECommandWeapons.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/Player.h"

#include "tests/Game/actions/routefake.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace commandtest;

// Stands in for the sniper's aiming, which only has to be the running action here.
class PoliceOrdersAiming : public EAction {
public:
    uint8_t GetTypeId() const override { return 0; }
    const char* GetName() const override { return "EActionPrepareAim"; }
    // It does not end by itself, so the aim is still in the list when the shot is pushed in front
    // of it.
    int32_t Update() override { return kActionContinue; }
};

// Puts the mission's two answers into plain fields that a test can change between checks. A range
// of 0 leaves the command to its own reach, and -1 allows the arrest of nobody, as no person here
// has that id.
class PoliceOrdersMission : public EMission {
public:
    float GetCommandRange(EGenericObject*, EGenericObject*) override { return range; }
    bool MayArrest(EPerson* person) override { return person && person->mID == allowed; }
    float range = 0.0f;
    int32_t allowed = -1;
};

// Fixture for armed orders and arrests. Besides the scene and the game it makes its own mission
// the running one, because reach, permission to arrest and the count of free dogs are asked from
// there. Most tests look at the pushed actions; the chase also updates the officer step by step.
class PoliceOrdersTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.MakeCurrent();
        SetRunningMission(&mission);
        PendingPushes().clear();
    }
    // The mission is a member and dies with the fixture, so the global pointer to it has to be
    // cleared first or the next test would find a dead object.
    void TearDown() override { SetRunningMission(nullptr); }
    EPerson* Person(int32_t id, int role, float x = 0.0f, float y = 0.0f) {
        auto* p = new EPerson();
        p->mID = id;
        EXPECT_EQ(scene->AddActor(p, false), p);
        p->SetRole(role, false);
        Place(p, x, y);
        return p;
    }
    // Moves the position and the centre of the bounds together. Setting the position alone would
    // leave GetDistanceTo measuring from the old place.
    static void Place(EPerson* p, float x, float y = 0.0f) {
        p->SetPosition(x, y, 0);
        p->mBoundsCentre = p->mPosition; // where distances are measured from
    }
    // Appended, so on an idle person it is the running action. It returns nothing because ASSERT
    // may only be used in a void function.
    void Aiming(EPerson* p) { ASSERT_TRUE(p->GetActionList()->Push(kPushAppend, new PoliceOrdersAiming())); }
    void Point(float x, float y) {
        Player::Position p;
        p.x = x, p.y = y, p.z = 0.0f;
        game.GetPlayer(game.GetCurrentPlayerIndex()).SetCommandPosition(p, 0.0);
    }
    static std::vector<std::string> Names(EGenericObject* o) {
        std::vector<std::string> names;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next)
            names.push_back(n->value->GetName());
        return names;
    }
    // Names of the pushes that were recorded instead of carried out; an empty list shows that an
    // order went straight into the action list.
    static std::vector<std::string> PendingNames() {
        std::vector<std::string> names;
        for (const PendingPush& p : PendingPushes()) names.push_back(p.method);
        return names;
    }
    CommandWorld world;
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    Game game;
    PoliceOrdersMission mission;
};

// The limit itself still counts as within reach: 2048 is accepted and 2049 refused without a word
// from the mission, 1000 and 1001 likewise when it says 1000.
TEST_F(PoliceOrdersTest, TheAimedShotReachesAsFarAsTheMissionSaysOr2048) {
    ECommandAimedShot shot;
    EXPECT_TRUE(shot.mStaysArmed);
    EPerson* sniper = Person(1, EPerson::kRoleSquad);
    EXPECT_FALSE(shot.IsAvailableFor(sniper)) << "not aiming";
    Aiming(sniper);
    EXPECT_TRUE(shot.IsAvailableFor(sniper));
    struct Case {
        float missionRange, distance;
        bool accepted;
    } cases[] = {{0, 2048, true}, {0, 2049, false}, {1000, 1000, true}, {1000, 1001, false}};
    int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.missionRange << " " << c.distance);
        mission.range = c.missionRange;
        EPerson* gangster = Person(id++, EPerson::kRoleGangster);
        // Distances between persons are measured between their rims.
        Place(gangster, c.distance + sniper->GetRadius() + gangster->GetRadius());
        EXPECT_EQ(shot.CheckTarget(sniper, gangster, 0), c.accepted);
    }
    // Back to the command's own reach, so that the target at 500 is well inside it and the
    // building alone decides.
    mission.range = 0;
    EPerson* inside = Person(20, EPerson::kRoleGangster, 500);
    inside->mContainingHouseId = 77;
    EXPECT_FALSE(shot.CheckTarget(sniper, inside, 0)) << "the target is in a building, the sniper is not";
    // With the same house id on both, sniper and target are in one building and the shot is free
    // again.
    sniper->mContainingHouseId = 77;
    EXPECT_TRUE(shot.CheckTarget(sniper, inside, 0));
    shot.Execute(sniper, inside, 0);
    const std::vector<std::string> names = Names(sniper);
    // The shot goes in front of the aim and does not clear it, so both are in the list; the
    // command stays usable for the next shot.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "EActionShoot");
    EXPECT_EQ(names[1], "EActionPrepareAim") << "the aim goes on after the shot";
}

TEST_F(PoliceOrdersTest, ArrestNeedsTheHandcuffsAndAGangsterOrTheMissionsWord) {
    ECommandArrest arrest;
    EPerson* officer = Person(1, EPerson::kRoleSquad);
    EPerson* gangster = Person(2, EPerson::kRoleGangster, 300);
    EPerson* civilian = Person(3, EPerson::kRoleCivilian, 400);
    EXPECT_FALSE(arrest.CheckTarget(officer, gangster, 0)) << "no handcuffs";
    officer->mEquipment = 0x800000;
    // The civilian is refused while the mission allows nobody; two lines on, the same person
    // passes with nothing changed but the mission's answer.
    EXPECT_FALSE(arrest.CheckTarget(officer, civilian, 0));
    ASSERT_TRUE(arrest.CheckTarget(officer, gangster, 0));
    mission.allowed = civilian->mID;
    EXPECT_TRUE(arrest.CheckTarget(officer, civilian, 0)) << "the mission allows this one";
    arrest.Execute(officer, gangster, 0);
    const std::vector<std::string> names = Names(officer);
    ASSERT_FALSE(names.empty());
    // The walk to the gangster comes first and may take several actions, so just the last one is
    // fixed.
    EXPECT_EQ(names.back(), "EActionArrestPerson");
}

// An officer runs no faster than a man on the run: the order's walk catches him only
// because, once within four metres, it makes him stop (ten seconds), and the officer comes up
// to him while he stands. Sent after a man running off from 150 units away, at the officer's
// own pace, he has him stopped at once and stands at him within seconds.
TEST_F(PoliceOrdersTest, AnOfficerSentAfterAManRunningAtHisOwnPaceStopsHimAndComesUpToHim) {
    // Stands in for the route finder, without which the officer's walk would have no way to
    // follow. It must live as long as the loop below runs.
    actiontest::FakeRouter router;
    ECommandArrest arrest;
    EPerson* officer = Person(1, EPerson::kRoleSquad);
    officer->mEquipment = 0x800000;
    EPerson* runner = Person(2, EPerson::kRoleGangster, 150);
    // The factor 50 turns metres into units, the same measure by which four metres are 200 units.
    // A step is thus the speed times 2.5, and the runner moves exactly as fast as the officer.
    const float pace = officer->GetSpeed() * 50.0f * 0.05f; // a step of 1/20 s
    ASSERT_GT(pace, 0.0f);
    ASSERT_TRUE(arrest.CheckTarget(officer, runner, 0));
    arrest.Execute(officer, runner, 0);
    float stoppedAt = -1.0f, closest = 1e9f;
    int steps = 0;
    // At most 200 steps of 1/20 s, ten seconds in all, so that a chase that fails ends too. Each
    // round moves the clock, then the officer, then the runner, who reacts to what the officer has
    // just done to him.
    for (; steps < 200; ++steps) {
        const_cast<GameClock&>(game.GetClock()).Tick(0.0f, 20, 1.0f);
        officer->Update();
        officer->mBoundsCentre = officer->mPosition; // no model here to carry it along
        // The wait pushed onto the runner is how the order stops him; the loop reads it instead of
        // a flag.
        const bool stopped = runner->FindAction("EActionWait") != nullptr;
        // Keeps the distance of the first stop only; -1 remains if he was never stopped.
        if (stopped && stoppedAt < 0.0f) stoppedAt = officer->GetDistanceTo(runner);
        // He runs on along the street while nothing holds him.
        runner->SetMoving(!stopped);
        // He runs along x, straight away from the officer, so an unstopped runner would keep his
        // lead for good.
        if (!stopped) Place(runner, runner->mPosition.x + pace);
        closest = std::min(closest, officer->GetDistanceTo(runner));
        if (closest < 50.0f) break;
    }
    ASSERT_GE(stoppedAt, 0.0f) << "the runner was never made to stop; the officer came within " << closest;
    // He starts 150 units off, already inside the 200, so the stop has to come at once and not
    // after some closing up.
    EXPECT_LT(stoppedAt, 200.0f) << "stopped once the officer was within four metres";
    EXPECT_LT(closest, 50.0f) << "the officer came up to him while he stood";
    // 100 steps of 1/20 s are the five seconds.
    EXPECT_LT(steps, 100) << "within five seconds";
}

// One order with two outcomes, chosen by the target's role. The list is searched for the fight as
// well as for the arrest, because each of them must exclude the other.
TEST_F(PoliceOrdersTest, TakingAGangsterAwayIsAFightAndACivilianAnArrest) {
    ECommandDriveAwayPerson drive;
    EXPECT_EQ(drive.GetDefaultOrderLevel(), 4);
    EPerson* officer = Person(1, EPerson::kRoleSquad);
    EPerson* gangster = Person(2, EPerson::kRoleGangster, 300);
    EPerson* civilian = Person(3, EPerson::kRoleCivilian, 400);
    EPerson* colleague = Person(4, EPerson::kRoleSquad, 500);
    EPerson* hurt = Person(5, EPerson::kRoleCivilian, 600);
    hurt->mLifeState = EPerson::kInjured;
    EXPECT_FALSE(drive.CheckTarget(officer, colleague, 0));
    EXPECT_FALSE(drive.CheckTarget(officer, hurt, 0));
    // The civilian would be a valid target, as the order further down shows, so the refusal comes
    // from the hands alone.
    officer->mEquipment = 1;
    EXPECT_FALSE(drive.CheckTarget(officer, civilian, 0)) << "hands full";
    officer->mEquipment = 0;

    ASSERT_TRUE(drive.CheckTarget(officer, gangster, 0));
    drive.Execute(officer, gangster, 0);
    std::vector<std::string> names = Names(officer);
    EXPECT_NE(std::find(names.begin(), names.end(), "EActionFistFight"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "EActionArrestPerson"), names.end());

    ASSERT_TRUE(drive.CheckTarget(officer, civilian, 0));
    // The officer still has the fight in his list here. That it is gone afterwards shows that a
    // new order replaces the actions of the old one.
    drive.Execute(officer, civilian, 0);
    names = Names(officer);
    EXPECT_EQ(std::find(names.begin(), names.end(), "EActionFistFight"), names.end());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "EActionArrestPerson");
}

// Drawing puts the former hand contents into a store kept by the person's id, and holstering takes
// them out again. The two commands share nothing else, so draw must run before holster for there
// to be something to give back.
TEST_F(PoliceOrdersTest, HolsteringGivesBackWhatTheHandsHeldBeforeTheWeapon) {
    ECommandDrawWeapon draw;
    ECommandHolsterWeapon holster;
    EPerson* officer = Person(1, EPerson::kRoleSquad);
    officer->mEquipment = 1;
    EXPECT_FALSE(draw.CheckGroupVisibility(officer)) << "an extinguisher in the hands";
    officer->mEquipment = 0x200000;
    EXPECT_TRUE(draw.CheckGroupVisibility(officer)) << "gloves count as empty hands";
    ASSERT_TRUE(draw.CheckTarget(officer, officer, 0));
    draw.Execute(officer, officer, 0);
    EXPECT_EQ(CommandStoredEquipment(officer->mID), 0x200000);
    // No action is updated in this test, so the weapon is put into the hands directly; both
    // commands judge by the equipment and not by the action list.
    officer->mEquipment = 64; // the drawing action's work
    EXPECT_FALSE(draw.CheckTarget(officer, officer, 0)) << "already drawn";
    EXPECT_TRUE(holster.CheckGroupVisibility(officer));
    ASSERT_TRUE(holster.CheckTarget(officer, officer, 0));
    holster.Execute(officer, officer, 0);
    // FindAction may give null, which the cast passes on, so the next line catches a missing
    // action.
    auto* put = static_cast<EActionEquipWeapon*>(officer->FindAction(EActionEquipWeapon::kClassName));
    ASSERT_NE(put, nullptr);
    EXPECT_FALSE(put->mDraw) << "holstered";
    // The store is emptied on holstering, so a second holstering could not hand out the gloves
    // again.
    EXPECT_EQ(CommandStoredEquipment(officer->mID), 0) << "given back once";
}

// The approach is decided by the distance from the officer to the pointer. The gangster at 3000
// only makes the target valid: with the pointer at 1299 nobody walks, though he is far beyond
// that.
TEST_F(PoliceOrdersTest, AGrenadeFromAfarIsThrownFrom950BeforeThePoint) {
    ECommandThrow grenade;
    EPerson* officer = Person(1, EPerson::kRoleSquad);
    EPerson* gangster = Person(2, EPerson::kRoleGangster, 3000);
    EPerson* colleague = Person(3, EPerson::kRoleSquad, 300);
    officer->mEquipment = 32;
    EXPECT_FALSE(grenade.CheckTarget(officer, colleague, 0));
    ASSERT_TRUE(grenade.CheckTarget(officer, gangster, 0));
    struct Case {
        float x;
        int turnMode;
        bool walks;
    } cases[] = {{1299, kPushInterrupt, false}, {1300, kPushAppend, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Point(c.x, 0);
        PendingPushes().clear();
        // Actions of the round before would otherwise lengthen the list and look like a walk.
        officer->ClearActions();
        grenade.Execute(officer, gangster, 0);
        const std::vector<std::string> names = Names(officer);
        ASSERT_FALSE(names.empty());
        auto* thrown = dynamic_cast<EActionThrow*>(officer->GetActionList()->GetLast());
        ASSERT_NE(thrown, nullptr);
        // The grenade flies to the pointer, not to the clicked person.
        EXPECT_FLOAT_EQ(thrown->mTarget.x, c.x);
        ASSERT_GE(names.size(), 2u);
        EXPECT_EQ(names[names.size() - 2], "EActionTurnTo");
        // Turn and throw make two actions; anything more stands in front of them and is the walk.
        EXPECT_EQ(names.size() > 2, c.walks);
    }
}

TEST_F(PoliceOrdersTest, TheTrainingThrowSaysCheckTargetAtEveryTest) {
    ECommandTutThrow tut;
    EPerson* officer = Person(1, EPerson::kRoleSquad);
    officer->mEquipment = 32;
    auto* dummy = new EObject();
    dummy->mID = 9;
    scene->AddActor(dummy, false);
    // The flag is there from the start, so the first refusal comes from the name alone; giving the
    // name below is what turns the answer.
    dummy->mObjectFlags |= 0x1000; // flotsam, as the training target is marked
    EXPECT_FALSE(tut.CheckTarget(officer, dummy, 0)) << "not the training target";
    dummy->mName = u"field_grenade";
    EXPECT_TRUE(tut.CheckTarget(officer, dummy, 0));
    EXPECT_TRUE(tut.CheckTargetForCursor(officer, dummy, 0));
    int said = 0;
    // Each line with the word adds one: the refused check, the accepted one and the one for the
    // cursor give 3. Lines are counted wherever they come from, so nothing else in this test may
    // write that word.
    for (const std::string& line : ConsoleLines()) said += line.find("CheckTarget") != std::string::npos;
    EXPECT_EQ(said, 3);
}

TEST_F(PoliceOrdersTest, TheDogIsCalledOnlyWhileAFreeRescueDogIsCounted) {
    ECommandCallDog call;
    EPerson* handler = Person(1, EPerson::kRoleSquad);
    // AssignCommand works by name, so the commands have to be created before the handler can get
    // one.
    world.Manager()->CreateCommands();
    handler->AssignCommand("CallDog", true);
    EXPECT_FALSE(call.IsAvailableFor(handler));
    // The command reads the mission's count under exactly this name. Unset it refuses, and one
    // free dog is enough.
    mission.SetStatistic("Free rescue dogs", 1);
    EXPECT_TRUE(call.IsAvailableFor(handler));
    ASSERT_TRUE(call.CheckTarget(handler, handler, 0));
    call.Execute(handler, handler, 0);
    EXPECT_TRUE(PendingNames().empty());
    // The call is already the current action and nothing was left pending, so it went directly
    // into the handler's list.
    EXPECT_TRUE(handler->IsCurrentAction("EActionCallDog"));
    handler->RemoveAllCommands();
}

} // namespace
