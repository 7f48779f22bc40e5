/*
 * Sets up a free play session by hand and checks how control of the map is lost, how points, money
 * and the penalty factor change, and what the timed recount finds in the scene. The fixture starts
 * the session and then empties its events, so only what a test adds has an effect. Tests call the
 * step or handler they are about directly and read the fields afterwards. People, vehicles and
 * fires go into the scene because the recount looks for them there. Session type, display log and
 * freeplay carry over between steps, so tests reset them where a later check depends on them.
 */
#include "Game/effects/EFireObject.h"
#include "Game/freeplay/events/EFPEventStub.h"
#include "Game/mission/EMission.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/state/Player.h"
#include "Game/vehicles/EVehicle.h"
#include "net/mpfreeplayevents.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <string>

using freeplaytest::FreeplayTest;
using missiontest::Variable;

namespace {

class RatingTest : public FreeplayTest {
protected:
    // StartSession has to come first, because the lines after it replace what it sets up. With a
    // limit of 200 and an allowed difference of 100, a challenge is lost above a level of 300.
    void Begin(int mode) {
        freeplay.StartSession(mode, u"2012_fp1.q4m");
        freeplay.mEvents.clear();
        // The member table points at the events that were just destroyed by the clear, so it has
        // to be emptied along with them or it would be left with dangling pointers.
        std::fill(std::begin(freeplay.mEventMembers), std::end(freeplay.mEventMembers), nullptr);
        freeplay.mUpperRatingLimit = 200.0f;
        freeplay.mRating.mChallengeAbortDifference = 100.0f;
        freeplay.mLoseGrace = 0.0f;
        freeplay.mLosePending = false;
    }
    // One object serves the whole test, and a further Begin starts a new session on it. Fields
    // that Begin does not set itself need care: the grace test puts the forced result back to 0 by
    // hand.
    EFreeplay freeplay;
};

TEST_F(RatingTest, TheLevelStateAddsHiddenWorthsAndWeightedStatisticsAndTheLimitGrowsPerTick) {
    Begin(0);
    // The list takes ownership of both stubs in the emplace_back calls, so the test must not
    // delete them.
    auto* hidden = new EFPEventStub(u"EFPHidden");
    hidden->mWorth = 30.0f;
    hidden->mHiddenWorthCounts = true;
    auto* shown = new EFPEventStub(u"EFPShown");
    // The worth of 50 must stay out of the sum because mHiddenWorthCounts is not set on this
    // event.
    shown->mWorth = 50.0f;
    freeplay.mEvents.emplace_back(hidden);
    freeplay.mEvents.emplace_back(shown);
    freeplay.SetStatistic("burninghouses", 2);
    freeplay.mRating.mFactors[BLString("burninghouses")] = 4.5f;
    freeplay.mRating.mFactors[BLString("nosuchstatistic")] = 1000.0f;
    // The limit rises by this factor on each call: 200, then 200.25, then 200.5. The level is
    // worked out anew each time and does not add up.
    freeplay.mRating.mTimeFactor = 0.25f;
    freeplay.UpdateLevelState();
    EXPECT_FLOAT_EQ(freeplay.mCurrentLevelState, 39.0f) << "30 + 2 x 4.5; a missing statistic adds nothing";
    EXPECT_FLOAT_EQ(freeplay.mUpperRatingLimit, 200.25f);
    freeplay.UpdateLevelState();
    EXPECT_FLOAT_EQ(freeplay.mUpperRatingLimit, 200.5f) << "per tick";
}

TEST_F(RatingTest, OnlyTheChallengeModesAreLostAndAGraceDelaysTheLossEvenWhenTheLevelFallsBack) {
    for (int mode : {0, 2, 3}) {
        Begin(mode);
        // A level this far above 300 would end a challenge at once, so a result of 0 shows that
        // the mode alone prevents the loss.
        freeplay.mCurrentLevelState = 1e6f;
        freeplay.CheckLoseCondition();
        EXPECT_EQ(freeplay.GetForcedResult(), 0) << mode;
    }
    Begin(1);
    freeplay.mCurrentLevelState = 300.0f;
    freeplay.CheckLoseCondition();
    EXPECT_EQ(freeplay.GetForcedResult(), 0) << "exactly 100 over is not yet lost";
    freeplay.mCurrentLevelState = 300.5f;
    freeplay.CheckLoseCondition();
    EXPECT_EQ(freeplay.GetForcedResult(), 1);
    EXPECT_TRUE(freeplayDisplay.Has("failed screen ID_FREEPLAY_MISSION_FINISHED ID_CHALLENGE_LOST_CONTROL"));
    EXPECT_TRUE(game->IsPaused());

    Begin(4);
    // The loss in mode 1 paused the game and left a forced result of 1. Both are undone here, as
    // the loop below would otherwise end before its first round.
    game->Resume();
    freeplay.SetForcedResult(0);
    freeplay.mLoseGrace = 2.0f;
    freeplay.mCurrentLevelState = 400.0f;
    freeplay.CheckLoseCondition();
    EXPECT_TRUE(freeplay.mLosePending);
    freeplay.mCurrentLevelState = 0.0f; // back under the limit
    // Counting starts at 1 because the check above, which found the loss, was already the first
    // tick.
    int ticks = 1;
    // The bound of 100 keeps a loss that never arrives from hanging the test, and the tick count
    // then fails instead.
    while (freeplay.GetForcedResult() == 0 && ticks < 100) {
        freeplay.CheckLoseCondition();
        ++ticks;
    }
    EXPECT_EQ(freeplay.GetForcedResult(), 1);
    EXPECT_EQ(ticks, 40) << "2 s at 20 ticks a second";
}

// A bomb going off in a challenge gives the player two seconds before control counts as
// lost: the loss the rating finds waits for them.
TEST_F(RatingTest, ABombsExplosionMakesTheChallengeLossWait) {
    Begin(1);
    // The delay is requested through the base type, so it has to reach the freeplay's own loss
    // check from there.
    EMission& mission = freeplay;
    // Begin set the grace to 0, so the whole wait measured below comes from this call.
    mission.DelayLoss(2.0f);
    freeplay.mCurrentLevelState = 400.0f;
    freeplay.CheckLoseCondition();
    EXPECT_EQ(freeplay.GetForcedResult(), 0) << "not at once";
    EXPECT_TRUE(freeplay.mLosePending);
    int ticks = 1;
    while (freeplay.GetForcedResult() == 0 && ticks < 100) {
        freeplay.CheckLoseCondition();
        ++ticks;
    }
    EXPECT_EQ(ticks, 40) << "2 s at 20 ticks a second";
}

TEST_F(RatingTest, FinishingTellsTheClientsAndPicksTheScreenByTheDetail) {
    Begin(0);
    // With session type 3 the game acts as a server, so ending the match also has to tell the
    // clients.
    game->SetSessionType(3);
    freeplay.mPoints = 321;
    // The queue owns this event after the call. The pointer is kept only to recognise it later.
    auto* before = new MPFreeplayMoneyLeft(5);
    game->QueueEventToClients(before);
    // With an empty detail the reason is shown unchanged on the finished screen.
    freeplay.FinishMatch(BLWString(u"ID_FREEPLAY_FINISHED_BY_USER"), BLWString());
    EXPECT_TRUE(freeplayDisplay.Has("finished screen ID_FREEPLAY_FINISHED_BY_USER "));
    EXPECT_EQ(freeplay.GetForcedResult(), 1);
    // The end goes out at once, with what was queued before it.
    for (const auto& e : game->GetClientQueue()) {
        EXPECT_EQ(dynamic_cast<const MPMatchFinishedEvent*>(e.get()), nullptr) << "sent, not left queued";
        // Only the addresses are compared. The event may already be gone once it was sent, so it
        // must not be dereferenced here.
        EXPECT_NE(e.get(), before);
    }
    game->SetSessionType(6);
    // The log still holds the first screen and is cleared so that the next check sees only the
    // client's.
    freeplayDisplay.log.clear();
    // The detail says that control was lost, so the failed screen appears and the reason passed in
    // is replaced by the general "mission finished" one.
    freeplay.FinishMatch(BLWString(u"ID_FREEPLAY_FINISHED_BY_USER"), BLWString(u"id_challenge_lost_control"));
    EXPECT_TRUE(freeplayDisplay.Has("failed screen ID_FREEPLAY_MISSION_FINISHED id_challenge_lost_control"))
        << "the client names the host's end; the detail ignores case";
    EXPECT_EQ(std::u16string(freeplay.GetMatchFinishReason().View()), u"ID_FREEPLAY_MISSION_FINISHED");
    // Session type 0 is single play, and it is put back so that the game does not end the test as
    // a client.
    game->SetSessionType(0);
}

TEST_F(RatingTest, ACheatSetForOneTickBarsTheHighscoreForGood) {
    Begin(1);
    ASSERT_TRUE(freeplay.mNoCheats);
    freeplay.CheckCheats();
    EXPECT_TRUE(freeplay.mNoCheats);
    // The cheat is on for a single check and off again at the next. The flag must stay false after
    // that, so CheckCheats may clear it but must not set it again.
    Variable("cheat_mastermode")->SetBool(true);
    freeplay.CheckCheats();
    Variable("cheat_mastermode")->SetBool(false);
    freeplay.CheckCheats();
    EXPECT_FALSE(freeplay.mNoCheats);
}

TEST_F(RatingTest, TheCivilianPenaltyNeverTakesThePointsBelowTen) {
    Begin(0);
    freeplay.mParameters.mCivilInjuredPenalty = 500;
    struct Row {
        int32_t before, after;
    };
    // 1000 - 500 leaves 500. 505 - 500 would leave 5 and is raised to 10. Points that were already
    // below the floor, such as 3, also end at 10, so here the penalty raises them.
    for (const Row& row : {Row{1000, 500}, Row{505, 10}, Row{3, 10}}) {
        freeplay.mPoints = row.before;
        // Without this the display lines of the previous row would satisfy the checks of this one.
        freeplayDisplay.log.clear();
        freeplay.DeductPenaltyPoints();
        EXPECT_EQ(freeplay.mPoints, row.after) << row.before;
        EXPECT_TRUE(freeplayDisplay.Has("points " + std::to_string(row.after)));
        EXPECT_TRUE(freeplayDisplay.Has("blink 0 5"));
        EXPECT_TRUE(freeplayDisplay.Has("sample mod:Audio/FX/misc/failed.wav"));
    }
    Begin(2);
    freeplay.mPoints = 700;
    freeplay.DeductPenaltyPoints();
    EXPECT_EQ(freeplay.mPoints, 700) << "the campaign keeps no points";
}

TEST_F(RatingTest, TheRecountWaitsFiveSecondsAndCountsFireGroups) {
    Begin(0);
    // The scene takes over the fire, and its group is recorded under the object's ID rather than
    // by pointer. The ID is read after the fire has been added.
    auto addFire = [this](int32_t group, bool burning, float fuel) {
        auto* fire = new EFireObject();
        fire->mBurning = burning;
        fire->mFuel = fuel;
        scene->AddActor(fire, false);
        freeplay.SetFireGroup(fire->GetID(), group);
    };
    // Group 1 holds one burning fire and one that is out with fuel left. The burning count must be
    // 1, and the group is not burnt out while any of its fires burns.
    addFire(1, true, 0.5f);
    addFire(1, false, 0.5f);
    addFire(2, false, 1.0f); // untouched
    addFire(3, false, 0.0f); // burnt away
    addFire(4, false, 0.4f); // partly burnt, out
    addFire(-1, true, 0.5f); // no group
    auto* dead = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    dead->mLifeState = EPerson::kDead;
    auto* injured = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    injured->mLifeState = EPerson::kInjured;
    auto* wreck = static_cast<EVehicle*>(scene->AddActor(new EVehicle(), false));
    wreck->mWreck = true;

    // Setting the last recount to the present means that no time has passed, so the call returns
    // without counting.
    freeplay.mLastStatisticsTime = Game::GetAppTime();
    freeplay.UpdateStatistics();
    EXPECT_EQ(freeplay.mStatistics[EFreeplay::kStatDead], 0) << "within 5 s nothing is counted";
    // The application time does not start below zero, so -10 puts the last recount at least ten
    // seconds back and the next call counts.
    freeplay.mLastStatisticsTime = -10.0f;
    freeplay.UpdateStatistics();
    EXPECT_EQ(freeplay.mStatistics[EFreeplay::kStatDead], 1);
    EXPECT_EQ(freeplay.mStatistics[EFreeplay::kStatInjured], 1);
    EXPECT_EQ(freeplay.mStatistics[EFreeplay::kStatWrecks], 1);

    struct Row {
        int32_t group;
        int32_t burning;
        bool burntOut;
    };
    // Burning: never out. Objects and none partly burnt: not out (untouched or gone
    // entirely). Partly burnt and out: out. Unknown group: out.
    for (const Row& row :
         {Row{1, 1, false}, Row{2, 0, false}, Row{3, 0, false}, Row{4, 0, true}, Row{9, 0, true}}) {
        EXPECT_EQ(freeplay.GetBurningInFireGroup(row.group), row.burning) << row.group;
        EXPECT_EQ(freeplay.IsFireGroupBurntOut(row.group), row.burntOut) << row.group;
    }
    // A fire with group -1 belongs to no group and must not create an entry under that number.
    EXPECT_EQ(freeplay.mFireGroups.count(-1), 0u);
}

} // namespace

namespace {

TEST_F(RatingTest, AnInjuredCivilianOfNoEventLeavingTheMapEarnsTheSavingReward) {
    struct Row {
        int mode;
        int32_t life;
        int32_t event;
        int32_t points;
        int32_t money;
    };
    // Mode 0 pays points, mode 2 the mission's money; the dead, the healthy and an
    // event's own earn nothing.
    const Row rows[] = {{0, EPerson::kInjured, -1, 110, 0}, {0, EPerson::kDying, -1, 110, 0},
                        {0, EPerson::kDead, -1, 100, 0},    {0, EPerson::kHealthy, -1, 100, 0},
                        {0, EPerson::kInjured, 4, 100, 0},  {2, EPerson::kInjured, -1, 100, 25}};
    for (const Row& row : rows) {
        Begin(row.mode);
        // The two rewards differ, so the result shows which one was paid: points go from 100 to
        // 110 out of the parameters, and money goes from 0 to 25 out of the mission section.
        freeplay.mParameters.mInjuredSavedReward = 10;
        freeplay.mMissionSection.mInjuredSavedReward = 25;
        freeplay.mPoints = 100;
        freeplay.SetMoney(0);
        auto* person = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
        person->SetRole(EPerson::kRoleCivilian, false);
        person->mLifeState = row.life;
        // The first saved integer holds the event a person belongs to, with -1 for none. A person
        // of event 4 is left to that event and brings nothing here.
        person->mSavedInts[0] = row.event;
        freeplay.OnObjectRemoved(person);
        EXPECT_EQ(freeplay.mPoints, row.points) << row.mode << " " << row.life << " " << row.event;
        EXPECT_EQ(freeplay.GetMoney(), row.money) << row.mode << " " << row.life << " " << row.event;
    }
}

} // namespace

namespace {

TEST_F(RatingTest, ShotsAtTheInnocentTakeThePermanentFactorDown) {
    Begin(0);
    auto person = [this](int32_t role) {
        auto* p = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
        p->SetRole(role, false);
        return p;
    };
    EPerson* squad = person(EPerson::kRoleSquad);
    EPerson* civilian = person(EPerson::kRoleCivilian);
    EPerson* gangster = person(EPerson::kRoleGangster);
    freeplay.mPenaltyFactor = 1.0f;
    // With the default 75 / 50 / 50 percent.
    freeplay.OnPersonKilled(civilian, squad, EPerson::kReasonShot);
    // The kill takes 75 percent off what is left: 1.0 x 0.25 = 0.25.
    EXPECT_FLOAT_EQ(freeplay.mPenaltyFactor, 0.25f);
    // Each of these three calls differs from the counted one in a single point, which is the
    // reason, the victim or the attacker, so each condition is tested alone.
    freeplay.OnPersonKilled(civilian, squad, EPerson::kReasonFire);
    freeplay.OnPersonKilled(gangster, squad, EPerson::kReasonShot);
    freeplay.OnPersonKilled(civilian, gangster, EPerson::kReasonShot);
    EXPECT_FLOAT_EQ(freeplay.mPenaltyFactor, 0.25f) << "not a shot, a gangster, or not the squad's";
    freeplay.OnPersonHit(civilian, squad, EPerson::kReasonShot);
    // Penalties multiply and are not subtracted: 50 percent off 0.25 leaves 0.125.
    EXPECT_FLOAT_EQ(freeplay.mPenaltyFactor, 0.125f);
    EXPECT_NE(civilian->mBleeding, 0);
    // A new civilian is needed because the first one is bleeding already and could not show what
    // the gangster's shot did.
    EPerson* other = person(EPerson::kRoleCivilian);
    freeplay.OnPersonHit(other, gangster, EPerson::kReasonShot);
    EXPECT_FLOAT_EQ(freeplay.mPenaltyFactor, 0.125f) << "a gangster's shot costs nothing";
    EXPECT_NE(other->mBleeding, 0) << "but the victim bleeds";

    auto* car = static_cast<EVehicle*>(scene->AddActor(new EVehicle(), false));
    freeplay.OnVehicleHit(car, squad, EPerson::kReasonShot);
    EXPECT_FLOAT_EQ(freeplay.mPenaltyFactor, 0.0625f);
    // Passengers are held by object ID. With the gangster aboard the same shot at the same car
    // costs nothing, while the empty car before took 0.125 down to 0.0625.
    car->mPassengers.push_back(gangster->GetID());
    freeplay.OnVehicleHit(car, squad, EPerson::kReasonShot);
    EXPECT_FLOAT_EQ(freeplay.mPenaltyFactor, 0.0625f) << "a gangster aboard";
}

// The world reaches free play as the running mission: a squad's shot at a car and its kill
// of a civilian, through the units' own entry points, each cost the factor once.
TEST_F(RatingTest, TheUnitsHitsAndKillsReachFreePlayOnceAsTheRunningMission) {
    Begin(0);
    game->SetFreeplay(0, 1);
    // The calls below find free play only through the running mission, so the test stops here if
    // that is another one.
    ASSERT_EQ(GetRunningMission(), &freeplay);
    auto* squad = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    squad->SetRole(EPerson::kRoleSquad, false);
    auto* civilian = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    civilian->SetRole(EPerson::kRoleCivilian, false);
    auto* car = static_cast<EVehicle*>(scene->AddActor(new EVehicle(), false));
    freeplay.mPenaltyFactor = 1.0f;
    car->ApplyEffect(EPerson::kReasonShot, 0.0f, squad);
    // One hit halves the factor. Being reported twice would leave 0.25.
    EXPECT_FLOAT_EQ(freeplay.mPenaltyFactor, 0.5f);
    civilian->KillByAttacker(EPerson::kReasonShot, squad);
    // Only the 75 percent for a kill applies: 0.5 x 0.25 = 0.125. If the same shot also counted as
    // a wound, the factor would drop to 0.0625.
    EXPECT_FLOAT_EQ(freeplay.mPenaltyFactor, 0.125f);
}

} // namespace

namespace {

// Only a multiplayer server counts, for the player who owns the person: its squad's injured
// (16) and dead (17), and a civilian a squad member hurt (19, for the attacker's player).
TEST_F(RatingTest, AMultiplayerServerCountsSquadLossesAndHurtCiviliansForTheOwner) {
    Begin(0);
    game->SetFreeplay(0, 1);
    auto person = [this](int32_t role, int owner) {
        auto* p = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
        p->SetRole(role, false);
        p->mOwnerPlayer = owner;
        return p;
    };
    struct Row {
        int session;
        int32_t role;
        int32_t counted; // each counter's change for player 2
    };
    // Session types 1 and 3 count and 0 and 6 do not. The civilian and gangster rows use a
    // counting session, so only their role can keep the counters still.
    const Row rows[] = {{3, EPerson::kRoleSquad, 1},    {3, EPerson::kRoleCivilian, 0},
                        {3, EPerson::kRoleGangster, 0}, {0, EPerson::kRoleSquad, 0},
                        {1, EPerson::kRoleSquad, 1},    {6, EPerson::kRoleSquad, 0}};
    for (const Row& row : rows) {
        game->SetSessionType(row.session);
        EPerson* p = person(row.role, 2);
        // The counters keep growing from row to row, so each row compares against the values taken
        // just before its calls.
        const int32_t injured = game->GetPlayer(2).GetCounter(ECS_SQUAD_INJURED);
        const int32_t dead = game->GetPlayer(2).GetCounter(ECS_SQUAD_DEAD);
        freeplay.OnPersonInjured(p);
        freeplay.OnPersonDied(p);
        EXPECT_EQ(game->GetPlayer(2).GetCounter(ECS_SQUAD_INJURED) - injured, row.counted)
            << row.session << " " << row.role;
        EXPECT_EQ(game->GetPlayer(2).GetCounter(ECS_SQUAD_DEAD) - dead, row.counted)
            << row.session << " " << row.role;
        EXPECT_EQ(game->GetPlayer(0).GetCounter(ECS_SQUAD_DEAD), 0) << "never another player's";
    }
    // Both handlers must accept null and do nothing.
    freeplay.OnPersonInjured(nullptr);
    freeplay.OnPersonDied(nullptr);

    // The hurt civilian: points off in single play, the counter on a server.
    game->SetSessionType(3);
    EPerson* medic = person(EPerson::kRoleSquad, 2);
    // The civilian belongs to player 0 and the medic to player 2, so the check shows that the
    // attacker's player is charged and not the victim's.
    EPerson* civilian = person(EPerson::kRoleCivilian, 0);
    civilian->mLifeState = EPerson::kInjured;
    const int32_t hurt = game->GetPlayer(2).GetCounter(ECS_CIVIL_HURT);
    freeplay.mPoints = 1000;
    civilian->PenalizeSquadKill(medic);
    EXPECT_EQ(game->GetPlayer(2).GetCounter(ECS_CIVIL_HURT) - hurt, 1);
    EXPECT_EQ(freeplay.mPoints, 1000) << "a server takes no points";
    game->SetSessionType(0);
}

// The recount sorts the gangsters by their role's state value and counts the civilian
// hostages; the first matching line of the order wins.
TEST_F(RatingTest, TheRecountSortsGangstersByTheirStateAndCountsHostages) {
    Begin(0);
    auto person = [this](int32_t role) {
        auto* p = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
        p->SetRole(role, false);
        return p;
    };
    person(EPerson::kRoleGangster);
    // The cast holds because SetRole has just installed the gangster role. The person owns that
    // role, and the test only borrows it to set its state.
    static_cast<PersonRoleGangster*>(person(EPerson::kRoleGangster)->mRole.get())->mBehaviour = 63;
    // 63 and 64 lie on either side of the border between the two kinds. The untouched gangster and
    // the one with 63 make the first two, those with 64 and 200 the second.
    static_cast<PersonRoleGangster*>(person(EPerson::kRoleGangster)->mRole.get())->mBehaviour = 64;
    static_cast<PersonRoleGangster*>(person(EPerson::kRoleGangster)->mRole.get())->mBehaviour = 200;
    EPerson* hostage = person(EPerson::kRoleCivilian);
    ASSERT_TRUE(hostage->SetBehaviour(PersonRoleCivilian::kHostage));
    EPerson* hurtHostage = person(EPerson::kRoleCivilian);
    ASSERT_TRUE(hurtHostage->SetBehaviour(PersonRoleCivilian::kHostage));
    hurtHostage->mLifeState = EPerson::kInjured; // counted as injured only
    person(EPerson::kRoleCivilian);              // a plain passer-by: not counted
    // Begin leaves the time of the last recount alone, so it is moved back here to get past the
    // five-second wait.
    freeplay.mLastStatisticsTime = -10.0f;
    freeplay.UpdateStatistics();
    EXPECT_EQ(freeplay.mStatistics[EFreeplay::kStatGangsters], 2);
    EXPECT_EQ(freeplay.mStatistics[EFreeplay::kStatGangstersSecondKind], 2);
    EXPECT_EQ(freeplay.mStatistics[EFreeplay::kStatHostages], 1);
    EXPECT_EQ(freeplay.mStatistics[EFreeplay::kStatInjured], 1);
}

} // namespace
