// Session records on the side that runs them: turns and their echo, the speed a hosting
// match sends, a player leaving as the clients see it, lobby entries, paused marks, and
// indices from the host that no player has.
#include "GUI/SW3Interface.h"
#include "Game/common/memoryarchive.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/state/LobbyRoster.h"
#include "net/game/mpeventtable.h"
#include "net/game/mpsessionevents.h"
#include "re_dodeziz/stringtable.h"
#include "support/net/evilpeer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nettest::Bytes;
using nettest::RecordBytes;

// Reads a batch as if it had just arrived, running its records on the current game. The sender is
// -1 for the host, or the player index of the client it came from. AppendBits counts in bits,
// hence the factor of eight.
MPBatchResult SessionRunFrom(int sender, const Bytes& batch) {
    EMemoryArchive a;
    a.AppendBits(batch.data(), int(batch.size() * 8));
    return ReadMPEventBatch(a, sender);
}

// Keeps the queue's order, so one comparison checks how many records were queued, which kinds and
// in what sequence.
std::vector<int> Types(const MPEventQueue& queue) {
    std::vector<int> out;
    for (const auto& e : queue) out.push_back(e->GetType());
    return out;
}

// Each test has a new Game, but the game speed and the chat lines live outside it. They are reset
// before and after, so that no test sees what another left.
class SessionEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game becomes current before the speed is set, since a speed change can queue a
        // record on the current game.
        mGame.MakeCurrent();
        SetGameSpeed(1.0f);
        SW3Interface::ClearChatLines();
    }
    void TearDown() override {
        // Session type 0 comes first: a game of that type sends no speed, so the reset below
        // queues nothing.
        mGame.SetSessionType(0);
        SetGameSpeed(1.0f);
        SW3Interface::ClearChatLines();
    }
    Game mGame;
};

// The host (record 0) is always a player; a client only once its hello passed and
// named its record. Units and turns handed to a record without a name went to a
// connection that was never a player.
TEST_F(SessionEventsTest, TheNextPlayerIsTheNextJoinedRecordRoundTheFour) {
    // The search starts after the given index and wraps round at four. From 1, with 0 and 1 joined
    // and 3 waiting, it passes the free 2 and the nameless 3 and ends at 0. A player who is the
    // only one joined gets his own index back.
    struct Case {
        std::vector<int> joined, waiting; // in use with and without a name
        int from, next;
    } cases[] = {
        {{0, 1, 3}, {}, 3, 0}, {{2}, {}, 2, 2},        {{0, 1, 3}, {}, 1, 3},  {{0, 3}, {}, 0, 3},
        {{0, 1}, {3}, 1, 0},   {{0, 1}, {2, 3}, 0, 1}, {{0}, {1, 2, 3}, 0, 0}, {{0, 2}, {1}, 0, 2},
    };
    for (const Case& c : cases) {
        // All cases share one game. Without the reset, a name left from an earlier case would turn
        // a waiting record into a joined one.
        for (int i = 0; i < 4; ++i) mGame.GetPlayer(i).Reset();
        for (int i : c.joined) {
            mGame.GetPlayer(i).SetInUse(true);
            // Record 0 stays nameless on purpose, as it has to count as a player even so. The
            // others get one letter each, B for 1 up to D for 3.
            if (i != 0) mGame.GetPlayer(i).SetName(std::u16string(1, char16_t(u'A' + i)));
        }
        for (int i : c.waiting) mGame.GetPlayer(i).SetInUse(true);
        EXPECT_EQ(mGame.NextPlayerIndex(c.from), c.next)
            << c.from << " with " << c.waiting.size() << " waiting";
    }
}

TEST_F(SessionEventsTest, AHostTellsItsClientsOfEachNewActivePlayerAndAClientTellsNobody) {
    mGame.SetSessionType(session::Host);
    mGame.SetActivePlayer(2);
    mGame.SetActivePlayer(2); // no change: nothing more
    ASSERT_EQ(Types(mGame.GetClientQueue()), (std::vector<int>{MPSetActivePlayerEvent::kType}));
    EXPECT_EQ(static_cast<MPSetActivePlayerEvent&>(*mGame.GetClientQueue()[0]).mPlayer, 2);

    // The host's record is cleared away, or the check at the end that the client queued nothing
    // would fail.
    mGame.ClearClientQueue();
    mGame.SetSessionType(session::Client);
    // The cases run in order and build on each other: the first makes 3 active, -1 and 9 must
    // leave it at 3, and 0 shows that a valid index is still accepted afterwards.
    struct Case {
        int32_t index;
        int active;
    } cases[] = {{3, 3}, {-1, 3}, {9, 3}, {0, 0}};
    for (const Case& c : cases) {
        SessionRunFrom(-1, RecordBytes(new MPSetActivePlayerEvent(c.index)));
        EXPECT_EQ(mGame.GetActivePlayerIndex(), c.active) << c.index;
    }
    EXPECT_TRUE(mGame.GetClientQueue().empty());
    EXPECT_TRUE(mGame.GetServerQueue().empty());
}

TEST_F(SessionEventsTest, OnlyAHostingMatchSendsItsSpeed) {
    for (int type = 0; type <= 12; ++type) {
        mGame.SetSessionType(type);
        // Cleared after the type changes and before the speed does, so that what is counted below
        // comes from this round's speed change.
        mGame.ClearClientQueue();
        // Odd types get 2.0 and even ones 0.5, so every round is a real change from the one
        // before; the first starts from the 1.0 of SetUp.
        SetGameSpeed(type % 2 ? 2.0f : 0.5f);
        const bool sent = type == 3 || type == 9 || type == 12;
        int speeds = 0;
        // The comparison adds 1 for a speed record and 0 for any other, so other kinds in the
        // queue do not disturb the count.
        for (const auto& e : mGame.GetClientQueue()) speeds += e->GetType() == MPChangeSpeedEvent::kType;
        EXPECT_EQ(speeds, sent ? 1 : 0) << type;
    }
}

TEST_F(SessionEventsTest, AClientShowsWhoLeftAsTheGamesOwnLineAndFreesTheRecord) {
    // The lines are built from these texts, with the leaving player's name in place of %s.
    GetStringTable()->Add(u"ID_MULTIPLAY_LEAVE", u"%s has left the game");
    GetStringTable()->Add(u"ID_MULTIPLAYER_LEAVELOBBY", u"%s has left the lobby");
    mGame.SetSessionType(session::Client);
    for (int i = 0; i < 4; ++i) {
        mGame.GetPlayer(i).SetInUse(true);
        mGame.GetPlayer(i).SetName(std::u16string(1, char16_t(u'A' + i)));
    }
    // The names run from A to D, so index 2 is C and index 3 is D. No player has index -1 or 9;
    // those two records add no line, which leaves two lines for four records.
    SessionRunFrom(-1, RecordBytes({new MPOnPlayerDisconnectedEvent("ID_MULTIPLAY_LEAVE", 2),
                                    new MPOnPlayerDisconnectedEvent("ID_MULTIPLAYER_LEAVELOBBY", 3),
                                    new MPOnPlayerDisconnectedEvent("ID_MULTIPLAY_LEAVE", -1),
                                    new MPOnPlayerDisconnectedEvent("ID_MULTIPLAY_LEAVE", 9)}));
    const auto& lines = SW3Interface::GetChatLines();
    // The size has to hold before the lines are indexed, so a mismatch ends the test here.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].sender, std::u16string(SW3Interface::kSystemSender));
    EXPECT_EQ(lines[0].text, u"C has left the game");
    EXPECT_EQ(lines[1].text, u"D has left the lobby");
    EXPECT_FALSE(mGame.GetPlayer(2).IsInUse());
    EXPECT_FALSE(mGame.GetPlayer(3).IsInUse());
    EXPECT_TRUE(mGame.GetPlayer(0).IsInUse()) << "an index no player has changes nobody";
    EXPECT_EQ(mGame.GetPlayer(0).GetName(), u"A");
}

TEST_F(SessionEventsTest, AnAcceptedHelloAnnouncesTheSessionNameThenTheFourEntries) {
    mGame.SetSessionType(session::ServerLobby);
    mGame.SetSessionName(u"Station 4");
    mGame.GetPlayer(0).SetInUse(true);
    mGame.GetPlayer(0).SetName(u"Host");
    mGame.GetPlayer(1).SetInUse(true); // joined, no hello yet
    auto* hello = new MPHelloEvent;
    hello->mPlayerName = u"Bob";
    // The versions come from the running build, so the hello matches the host whatever its version
    // is.
    hello->mVersionMajor = std::to_string(GetVersionMajor());
    hello->mVersionMinor = std::to_string(GetVersionMinor());
    hello->mVersionType = GetVersionType();
    // The hello comes from sender 1, so its name goes to record 1, which was in use without one.
    SessionRunFrom(1, RecordBytes(hello));
    const MPEventQueue& queue = mGame.GetClientQueue();
    // The order matters: one record with the session name, then one for each of the four entries,
    // free ones included.
    ASSERT_EQ(Types(queue), (std::vector<int>{69, 68, 68, 68, 68}));
    EXPECT_EQ(static_cast<const MPLobbyServerNameEvent&>(*queue[0]).mSessionName, u"Station 4");
    for (int entry = 0; entry < 4; ++entry) {
        // The session name takes place 0 in the queue, so entry 0 is at 1 and entry 3 at 4.
        const auto& a = static_cast<const MPLobbyAnnouncementEvent&>(*queue[size_t(entry) + 1]);
        EXPECT_EQ(a.mEntry, entry);
        EXPECT_EQ(a.mOccupied, entry < 2) << entry;
        EXPECT_EQ(a.mPlayerName, entry == 0 ? u"Host" : entry == 1 ? u"Bob" : u"") << entry;
    }
}

TEST_F(SessionEventsTest, LobbyEntriesFromTheHostAndMarksFromTheClients) {
    // The client finds its own entry by this name, compared exactly: "bob" in entry 1 does not
    // match, "Bob" in entry 2 does.
    mGame.SetLocalPlayerName(u"Bob");
    mGame.SetSessionType(session::ClientLobby);
    SessionRunFrom(-1, RecordBytes({new MPLobbyAnnouncementEvent(0, true, u"Host", false),
                                    new MPLobbyAnnouncementEvent(1, true, u"bob", false), // not exactly his
                                    new MPLobbyAnnouncementEvent(2, true, u"Bob", true),
                                    new MPLobbyAnnouncementEvent(3, false, u"", false),
                                    new MPLobbyAnnouncementEvent(-1, true, u"Eve", true),
                                    new MPLobbyAnnouncementEvent(9, true, u"Eve", true)}));
    EXPECT_EQ(mGame.GetLobbyRoster().GetOwnEntry(), 2);
    EXPECT_TRUE(mGame.GetLobbyRoster().IsReady(2));
    EXPECT_EQ(mGame.GetPlayer(0).GetName(), u"Host") << "an entry index no player has changes nobody";
    EXPECT_TRUE(mGame.GetPlayer(1).IsInUse());
    EXPECT_FALSE(mGame.GetPlayer(3).IsInUse());

    // The host: ready marks of occupied entries, map-loaded and paused marks of the sender.
    Game host;
    // From here on, records run on this second game rather than on the client above.
    host.MakeCurrent();
    host.SetSessionType(session::ServerLobby);
    host.GetPlayer(1).SetInUse(true);
    host.GetPlayer(1).SetName(u"Bob");
    // The roster entry is separate from the player record, so both are filled in for player 1.
    host.GetLobbyRoster().SetEntry(1, true, u"Bob", false, u"Host");
    // The record carries only the mark itself; the sender's index decides whose entry it changes.
    // That is why the same record from 2 does not touch entry 1.
    SessionRunFrom(1, RecordBytes(new MPLobbyReadyStateEvent(true)));
    SessionRunFrom(2, RecordBytes(new MPLobbyReadyStateEvent(true))); // entry 2 is free
    EXPECT_TRUE(host.GetLobbyRoster().IsReady(1));
    EXPECT_FALSE(host.GetLobbyRoster().IsReady(2));
    // The session type moves on with the match: ready marks in the lobby, map-loaded marks while
    // loading, paused marks once it runs. Player 2 is checked each time to show that a mark stays
    // with its sender.
    host.SetSessionType(session::ServerLoading);
    SessionRunFrom(1, RecordBytes(new MPMapLoadedEvent));
    EXPECT_TRUE(host.GetPlayer(1).IsMapLoaded());
    EXPECT_FALSE(host.GetPlayer(2).IsMapLoaded());
    host.SetSessionType(session::Host);
    SessionRunFrom(1, RecordBytes(new MPNetworkPausedEvent));
    EXPECT_TRUE(host.GetPlayer(1).IsPaused());
    EXPECT_FALSE(host.GetPlayer(2).IsPaused());
    SessionRunFrom(1, RecordBytes(new MPNetworkResumedEvent));
    EXPECT_FALSE(host.GetPlayer(1).IsPaused());
    // The local game ends with this test, so its session type goes back to 0 and the fixture's
    // game becomes current again before TearDown uses it.
    host.SetSessionType(0);
    mGame.MakeCurrent();
}

} // namespace
