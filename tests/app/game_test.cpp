/*
 * Checks how Game turns frame time into simulation steps, and the state it keeps around them:
 * pause and speed, host synchronisation, event queues, player records, turns and selection.
 * FrameStep gathers frame time and spends it on steps of 0.05 s game time; a step that runs raises
 * the tick, the clock and the physics time owed. SyncTick can cause steps to be held or move the
 * tick forward. Game speed and the time source are global rather than part of a Game, so the
 * fixture resets both around each test. Tests pass settings directly, or leave them out to have
 * FrameStep read the variables.
 */
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "net/mpevent.h"
#include "platform/engine/vtimer.h"
#include "platform/os/text.h"

#include <gtest/gtest.h>

namespace {

// Reaches InterpolateTick through the time source; a test moves it by hand to place itself between
// two ticks.
float g_gameNow = 0.0f;
float GameFakeNow() {
    return g_gameNow;
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_gameNow = 100.0f;
        Game::SetTimeSource(GameFakeNow);
        SetGameSpeed(1.0f);
    }
    void TearDown() override {
        Game::SetTimeSource(nullptr);
        SetGameSpeed(1.0f);
    }
    SimulationSettings settings;
};

TEST_F(GameTest, LongFramesCatchUpInFixedSteps) {
    Game game;
    game.FrameStep(0.5f, settings);
    EXPECT_EQ(game.GetTick(), 10);
    EXPECT_EQ(game.GetClock().GetTickCount(), 10);
    EXPECT_FLOAT_EQ(game.GetStepTime(), 0.05f);
    EXPECT_FLOAT_EQ(game.GetGameTime(), 0.5f);
    EXPECT_FLOAT_EQ(game.TakePhysicsTimeOwed(), 0.5f) << "each step owes the physics one step length";
    // The first call hands over the whole sum and sets it to zero, so the same time is not given
    // to the physics twice.
    EXPECT_EQ(game.TakePhysicsTimeOwed(), 0.0f);
    EXPECT_EQ(game.GetFireSlice(), 0) << "ten steps round five slices twice";
    // 0.03 s pays for no step and is kept; with the next 0.03 s the sum is 0.06 s, enough for one
    // step of 0.05 s.
    game.FrameStep(0.03f, settings);
    EXPECT_EQ(game.GetTick(), 10);
    game.FrameStep(0.03f, settings);
    EXPECT_EQ(game.GetTick(), 11) << "short frames add up to a step";
    EXPECT_EQ(game.GetFireSlice(), 1);
}

TEST_F(GameTest, SpeedShortensTheRealStepButNotTheGameStep) {
    // At speed 2 a step costs 0.025 s of real time, so 1 s pays for 40. At speed 1000 the count
    // stops at 200, which means a real step is not shortened below 0.005 s.
    struct Case {
        float speed;
        int ticks;
    } cases[] = {{1.0f, 20}, {2.0f, 40}, {3.0f, 60}, {0.5f, 10}, {1000.0f, 200}};
    for (const Case& c : cases) {
        Game game;
        settings.gameSpeed = c.speed;
        game.FrameStep(1.0f, settings);
        EXPECT_EQ(game.GetTick(), c.ticks) << c.speed;
        EXPECT_FLOAT_EQ(game.GetStepTime(), 0.05f) << c.speed;
    }
}

TEST_F(GameTest, StepsHeldWhileTooFarAheadOfTheHost) {
    Game game;
    game.SetSessionType(session::Client);
    // No host tick has been received yet, so the limit does not apply and all 30 steps run.
    game.FrameStep(1.5f, settings);
    ASSERT_EQ(game.GetTick(), 30);
    game.SyncTick(10); // 30 >= 10 + 20: the frame begins held
    game.FrameStep(0.5f, settings);
    EXPECT_EQ(game.GetTick(), 30);
    // The limit is now 12 + 20 = 32, which leaves room for ticks 31 and 32.
    game.SyncTick(12);
    game.FrameStep(0.5f, settings); // two steps run, eight are held and consume their time
    EXPECT_EQ(game.GetTick(), 32);
    EXPECT_EQ(game.GetClock().GetTickCount(), 32);
    EXPECT_FLOAT_EQ(game.TakePhysicsTimeOwed(), 32 * 0.05f);
    // 32 + 5 is less than 100, so the tick jumps to 100 - 5 = 95 at once. The 0.01 s frame after
    // it is too short to add a step, unless held steps had left time behind.
    game.SyncTick(100);
    game.FrameStep(0.01f, settings);
    EXPECT_EQ(game.GetTick(), 95) << "held steps left no time behind; the sync jumped to host - 5";
    game.FrameStep(0.05f, settings);
    EXPECT_EQ(game.GetTick(), 96);
}

TEST_F(GameTest, SyncTickNeverSetsTheCounterBack) {
    Game game;
    EXPECT_EQ(game.GetLastHostTick(), -1);
    game.SyncTick(4);
    EXPECT_EQ(game.GetTick(), 0) << "0 + 5 is not less than 4";
    // 0 + 5 is less than 6, so the tick becomes 6 - 5 = 1.
    game.SyncTick(6);
    EXPECT_EQ(game.GetTick(), 1);
    // A smaller host tick leaves the counter alone but is still remembered as the last one
    // received.
    game.SyncTick(2);
    EXPECT_EQ(game.GetTick(), 1);
    EXPECT_EQ(game.GetLastHostTick(), 2);
}

TEST_F(GameTest, PauseStopsStepsAndResumeRestoresTheSpeed) {
    Game game;
    SetGameSpeed(2.0f);
    game.Pause(true, true);
    EXPECT_TRUE(game.IsPaused());
    EXPECT_TRUE(game.IsPlayerPaused());
    EXPECT_FLOAT_EQ(GetGameSpeed(), 0.001f);
    game.FrameStep(5.0f); // reads the variables
    EXPECT_EQ(game.GetTick(), 0);
    // The speed variable holds 0.001 by now; remembering that value would lose the 2 that Resume
    // has to restore.
    game.Pause(); // a second pause keeps the speed to restore
    EXPECT_FLOAT_EQ(game.GetRememberedSpeed(), 2.0f);
    game.Resume();
    EXPECT_FALSE(game.IsPaused());
    EXPECT_FALSE(game.IsPlayerPaused());
    EXPECT_FLOAT_EQ(GetGameSpeed(), 2.0f);
    // Speed 2 halves the real length of a step to 0.025 s, so 0.5 s gives 20 steps.
    game.FrameStep(0.5f);
    EXPECT_EQ(game.GetTick(), 20);

    SetGameSpeed(0.25f);
    game.Pause();
    game.Resume();
    EXPECT_FLOAT_EQ(GetGameSpeed(), 1.0f) << "resume restores at least normal speed";
}

TEST_F(GameTest, OnlyPlayingTypesRunTheSimulation) {
    for (int type = 0; type <= 13; ++type) {
        // A new Game for each type, so the two steps that 0.1 s pays for do not add up over the
        // loop.
        Game game;
        game.SetSessionType(type);
        game.FrameStep(0.1f, settings);
        EXPECT_EQ(game.GetTick(), IsPlayingType(type) ? 2 : 0) << type;
    }
}

TEST_F(GameTest, MatchQueuesFlushOnTheDividerOutsideEveryStep) {
    {
        Game host;
        host.SetSessionType(session::Host);
        host.FrameStep(0.2f, settings); // ticks 1..4: flushes at the first, then at 3
        EXPECT_EQ(host.GetLastServerFlushTick(), 3);
        // On a host the server flush tick moves; the client one keeps its start value.
        EXPECT_EQ(host.GetLastClientFlushTick(), 0);
        host.FrameStep(0.1f, settings); // 5, 6
        EXPECT_EQ(host.GetLastServerFlushTick(), 6);
    }
    {
        Game client;
        client.SetSessionType(session::Client);
        // A real step lasts 0.05 / 0.4 = 0.125 s, so 0.625 s gives 5 steps and the later 0.125 s
        // one more.
        settings.gameSpeed = 0.4f; // slow: every step flushes
        client.FrameStep(0.625f, settings);
        EXPECT_EQ(client.GetTick(), 5);
        EXPECT_EQ(client.GetLastClientFlushTick(), 5);
        client.SetLeavingSession(true);
        client.FrameStep(0.125f, settings);
        EXPECT_EQ(client.GetTick(), 6);
        EXPECT_EQ(client.GetLastClientFlushTick(), 5) << "nothing is sent while the session is left";
    }
}

TEST_F(GameTest, InterpolationFollowsTheTimeSinceTheLastTick) {
    Game game;
    game.FrameStep(0.05f, settings); // one tick at now = 100
    g_gameNow = 100.025f;
    // 0.025 s is half a step, so the result lies halfway from 10 to 20. The tolerance allows for
    // the rounding of float times near 100.
    EXPECT_NEAR(game.InterpolateTick(10.0f, 20.0f), 15.0f, 0.05f);
    g_gameNow = 100.05f;
    EXPECT_EQ(game.InterpolateTick(10.0f, 20.0f), 20.0f);
    // Long after the next tick was due the result stays at the second value instead of running
    // beyond it.
    g_gameNow = 107.0f;
    EXPECT_EQ(game.InterpolateTick(10.0f, 20.0f), 20.0f);
}

TEST_F(GameTest, ResetTicksStartsTheClockOver) {
    Game game;
    game.FrameStep(0.5f, settings);
    // Takes the current tick, 10, as the start of the step clock; it is ResetTicks below that sets
    // the counters to zero.
    game.ResetStepClock();
    EXPECT_EQ(game.GetStepClockStart(), 10);
    game.ResetTicks();
    EXPECT_EQ(game.GetTick(), 0);
    EXPECT_EQ(game.GetClock().GetTickCount(), 0);
    EXPECT_EQ(game.GetGameTime(), 0.0f);
}

int g_eventsDeleted = 0;
// Counts its own destruction, which shows when the game deletes the events handed to it.
struct CountedEvent : MPEvent {
    CountedEvent() : MPEvent(7) {}
    ~CountedEvent() override { ++g_eventsDeleted; }
    const char* GetName() const override { return "CountedEvent"; }
};

TEST_F(GameTest, QueuedEventsAreOwnedByTheGame) {
    g_eventsDeleted = 0;
    {
        Game game;
        game.QueueEventToClients(new CountedEvent);
        game.QueueEventToClients(new CountedEvent);
        game.QueueEventToServer(new CountedEvent);
        // A null event is accepted but not stored: the server queue stays at 1.
        game.QueueEventToServer(nullptr);
        EXPECT_EQ(game.GetClientQueue().size(), 2u);
        EXPECT_EQ(game.GetServerQueue().size(), 1u);
        EXPECT_EQ(game.GetClientQueue()[0]->GetType(), 7);
        // Two events are deleted here; the third, in the server queue, goes with the Game at the
        // end of the block.
        game.ClearClientQueue();
        EXPECT_EQ(g_eventsDeleted, 2);
    }
    EXPECT_EQ(g_eventsDeleted, 3);
}

TEST_F(GameTest, PlayerNamesAndLookups) {
    Game game;
    // Record 0 is listed by name without being in use, yet the check for taken names skips it.
    // Other records have to be in use for both.
    game.GetPlayer(0).SetName(u"Host");
    game.GetPlayer(2).SetInUse(true);
    game.GetPlayer(2).SetName(u"Cleo");
    game.GetPlayer(3).SetInUse(true);    // no name
    game.GetPlayer(1).SetName(u"Ghost"); // not in use
    EXPECT_EQ(game.GetPlayerNames(false), u"Host, Cleo");
    EXPECT_EQ(game.GetPlayerNames(true), u"\u00a7(1)Host\u00a7(-1), Cleo");
    // Blanks include the no-break space U+00A0 and the ideographic space U+3000, at either end.
    for (const char16_t* same :
         {u"Cleo", u"cleo", u"CLEO", u" Cleo", u"Cleo  ", u" cLeo\u00a0", u"\u3000Cleo"})
        EXPECT_TRUE(game.IsPlayerNameTaken(same)) << "case and surrounding blanks folded";
    EXPECT_FALSE(game.IsPlayerNameTaken(u"Cl eo")) << "blanks inside count";
    EXPECT_FALSE(game.IsPlayerNameTaken(u"Cleos"));
    EXPECT_FALSE(game.IsPlayerNameTaken(u"Host")) << "record 0 is not in use";
    EXPECT_FALSE(game.IsPlayerNameTaken(u"Ghost"));
    EXPECT_FALSE(game.IsPlayerNameTaken(u""));

    // From 2 the search passes 3, which has no name, then 0 and 1, which are not in use, and comes
    // back to 2 itself.
    struct Case {
        int from, next;
    } cases[] = {{0, 2}, {2, 2}, {3, 2}, {1, 2}}; // record 3 has no name: it never joined
    for (const Case& c : cases) EXPECT_EQ(game.NextPlayerIndex(c.from), c.next) << c.from;
    EXPECT_EQ(game.CountConnectedPlayers(), 2);

    EXPECT_FALSE(game.AreAllPlayersReady());
    // Records 2 and 3 get both a connection and a loaded map before the answer turns true. Record
    // 0 is not in use and does not hold it up.
    for (int i : {2, 3}) {
        game.GetPlayer(i).SetConnected(true);
        game.GetPlayer(i).SetMapLoaded(true);
    }
    EXPECT_TRUE(game.AreAllPlayersReady());

    game.UpdatePlayerView({1000.0f, 1000.0f, 0.0f, 1.0f}, 2);
    // 4000 away on both axes still counts, though the straight distance is about 5657: the axes
    // are compared one by one, and 4001 on a single one is too far.
    EXPECT_TRUE(game.IsNearAnyPlayerView(5000.0f, -3000.0f));
    EXPECT_FALSE(game.IsNearAnyPlayerView(5001.0f, 1000.0f));
    game.UpdatePlayerView({9000.0f, 9000.0f, 0.0f, 1.0f}, 1); // not in use: not counted
    EXPECT_FALSE(game.IsNearAnyPlayerView(9000.0f, 9000.0f));
}

// Names the lists would show alike are one name: accents, case, invisible characters and
// the characters a font draws alike do not make a second player of the same name. The
// records keep the names as typed.
TEST_F(GameTest, LookAlikeNamesAreTaken) {
    Game game;
    const char16_t* const names[] = {u"Host", u"Cleo", u"Ilona", u"Zo\u00eb"};
    for (int i = 0; i < 4; ++i) {
        game.GetPlayer(i).SetInUse(true);
        game.GetPlayer(i).SetName(names[i]);
    }
    EXPECT_EQ(game.GetPlayerNames(false), u"Host, Cleo, Ilona, Zo\u00eb");
    // Zero matches o; 1, capital I, the bar and the broken bar match l; the soft hyphen and the
    // zero-width space drop out. So C, U+00A6, e with acute, o with diaeresis counts as Cleo. The
    // number of letters still matters: a doubled last letter makes a new name.
    struct Case {
        const char16_t* name;
        bool taken;
    } cases[] = {
        {u"H\u00f6st", true},
        {u"H\u00d2ST", true},
        {u"H0ST", true},
        {u"h0st", true},
        {u"Ho\u00adst", true},
        {u"Ho\u200bst ", true},
        {u"\u00c7leo", true},
        {u"C1eo", true},
        {u"CIeo", true},
        {u"C|eo", true},
        {u"C\u00a6\u00e9\u00f6", true},
        {u"lIona", true},
        {u"1lona", true},
        {u"\u00ccl\u00f5na", true},
        {u"Zoe", true},
        {u"ZO\u00cb", true},
        {u"Z0\u00e9", true},
        {u"Hosts", false},
        {u"Hast", false},
        {u"Ho st", false},
        {u"Cleon", false},
        {u"Zo\u00eb\u00eb", false},
        {u"Ilonka", false},
        {u"\u00d7\u00f7", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game.IsPlayerNameTaken(c.name), c.taken) << os::WideToNarrow(c.name);
    // An accented name nobody looks like is a name of its own.
    game.GetPlayer(3).SetInUse(false);
    EXPECT_FALSE(game.IsPlayerNameTaken(u"\u0160ana"));
    game.GetPlayer(3).SetInUse(true);
    game.GetPlayer(3).SetName(u"\u0160ana");
    EXPECT_TRUE(game.IsPlayerNameTaken(u"sana"));
    EXPECT_EQ(game.GetPlayer(3).GetName(), u"\u0160ana") << "kept as typed";
}
TEST_F(GameTest, LocalAndActivePlayer) {
    Game game;
    game.SetLocalPlayerIndex(2);
    game.SetLocalPlayerName(u"  Dana \t");
    EXPECT_EQ(game.GetLocalPlayerName(), u"Dana");
    EXPECT_EQ(game.GetCurrentPlayerIndex(), 2);
    // From here the current player is the active one, index 0, and no longer the local one, index
    // 2.
    game.SetActivePlayerMode(true);
    EXPECT_EQ(game.GetCurrentPlayerIndex(), 0);
}

} // namespace

namespace {

TEST_F(GameTest, SelectionRuleTakesAnEmptySelectionOrReplacesTheOnlyObject) {
    // Made-up addresses with no actor behind them: the rule may compare these pointers but must
    // not read through them.
    Actor* a = reinterpret_cast<Actor*>(0x1000);
    Actor* b = reinterpret_cast<Actor*>(0x2000);
    // With a null replaced, the object is taken only into an empty selection. Otherwise replaced
    // must be the one object selected, so an empty selection refuses it too.
    struct Case {
        int count;
        Actor* first;
        Actor* replaced;
        bool takes;
    } cases[] = {
        {0, nullptr, nullptr, true},
        {1, a, nullptr, false},
        {1, a, a, true},
        {1, a, b, false},
        {2, a, a, false},
        {0, nullptr, a, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Game::SelectionTakesObject(c.count, c.first, c.replaced), c.takes)
            << c.count << " " << (c.replaced != nullptr);
}

TEST_F(GameTest, TurnsPassOnlyFromTheActivePlayerOfAMultiplayerGame) {
    Game game;
    for (int i : {0, 2, 3}) game.GetPlayer(i).SetInUse(true);
    // Record 0 stays unnamed and the turn still reaches it at the end; the other records need a
    // name to be found.
    for (int i : {2, 3}) game.GetPlayer(i).SetName(u"P" + std::u16string(1, char16_t(u'0' + i)));
    game.SetActivePlayerMode(true);
    game.SetTurnMode(true);
    game.PassTurn();
    EXPECT_EQ(game.GetActivePlayerIndex(), 0) << "a single-player game has no turns";

    game.SetSessionType(session::Host);
    game.PassTurn();
    EXPECT_EQ(game.GetActivePlayerIndex(), 2);
    // The local player is still 0 while the active one is 2, so this call changes nothing.
    game.PassTurn();
    EXPECT_EQ(game.GetActivePlayerIndex(), 2) << "the host is no longer the active player";
    game.SetActivePlayer(3);
    // PassTurn needs the local player to be the active one; from 3 the turn then wraps round to 0.
    game.SetLocalPlayerIndex(3);
    game.PassTurn();
    EXPECT_EQ(game.GetActivePlayerIndex(), 0) << "round the records in use";

    Game client;
    client.SetSessionType(session::ReportingClient);
    client.SetLocalPlayerIndex(1);
    client.SetActivePlayer(1);
    client.PassTurn();
    EXPECT_EQ(client.GetActivePlayerIndex(), -1) << "a reporting client gives the turn up and asks the host";
}

TEST_F(GameTest, PauseFreezesTheEngineClockThroughTheSpeedVariable) {
    Game game;
    game.Pause();
    // Pausing slows the engine clock to a thousandth instead of stopping it.
    EXPECT_FLOAT_EQ(Vision::Timer.GetTimeScale(), 0.001f);
    game.Resume();
    EXPECT_FLOAT_EQ(Vision::Timer.GetTimeScale(), 1.0f);
}

TEST_F(GameTest, ScoreCountersNeedAServerTypeAndAScoreTable) {
    Game game;
    for (int type : {0, 3, 6}) {
        game.SetSessionType(type);
        // One game serves all three types, so a counter raised under one type would still show
        // under the next.
        game.AddPlayerCounter(0, ECS_TREAT);
        EXPECT_EQ(game.GetPlayer(0).GetCounter(ECS_TREAT), 0) << "no freeplay, no score table: type " << type;
    }
}

} // namespace
