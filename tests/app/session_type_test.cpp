/*
 * Checks the session type predicates against a table of expected answers, then the static Game
 * wrappers that apply such questions to the current game. The table is run over a range wider than
 * the known types, so out-of-range answers are fixed too. The wrapper tests depend on the
 * constructor and destructor of Game setting and clearing the current game, so no Game may outlive
 * its test.
 */
#include "Game/state/Game.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct PredicateRow {
    const char* name;
    bool (*pred)(int);
    std::set<int> trueFor; // within 0..12
    // Kept apart from the set because IsPassiveGameType and IsClientSideType answer true for types
    // above 12.
    bool aboveTwelve;      // answer for 13..40
};

const PredicateRow kRows[] = {
    {"IsMultiplayerType", IsMultiplayerType, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, false},
    {"IsServerType", IsServerType, {1, 2, 3, 7, 9, 12}, false},
    {"IsClientType", IsClientType, {4, 5, 6, 8, 10, 11}, false},
    {"IsHostingType", IsHostingType, {3, 7, 9, 12}, false},
    {"IsPassiveGameType", IsPassiveGameType, {4, 5, 6, 8, 10}, true},
    {"IsClientSideType", IsClientSideType, {4, 5, 6, 8, 10}, true},
    {"IsMatchType", IsMatchType, {3, 6, 9, 10, 11, 12}, false},
    {"IsGameClientType", IsGameClientType, {6, 10, 11}, false},
    {"IsMatchClientType", IsMatchClientType, {6, 10, 11}, false},
    {"IsLobbyType", IsLobbyType, {7, 8}, false},
    {"IsMatchLoadingType", IsMatchLoadingType, {1, 4}, false},
    {"IsOrderClientType", IsOrderClientType, {6, 11}, false},
    {"IsReportingClientType", IsReportingClientType, {6, 11}, false},
    {"IsPlayingType", IsPlayingType, {0, 3, 6, 9, 10, 11, 12}, false},
};

TEST(SessionType, PredicatesAnswerEveryTypeAsTabled) {
    for (const PredicateRow& row : kRows) {
        for (int type = -3; type <= 40; ++type) {
            // Type 13 takes aboveTwelve, while -3 is looked up in the set, which holds no negative
            // number, so false is expected.
            bool expected = type > 12 ? row.aboveTwelve : row.trueFor.count(type) != 0;
            EXPECT_EQ(row.pred(type), expected) << row.name << "(" << type << ")";
        }
    }
}

TEST(SessionType, CurrentGameWrappersAreFalseWithoutAGame) {
    // A game left over from another test would make the checks below meaningless, so this one
    // stops the test.
    ASSERT_EQ(Game::Current(), nullptr);
    EXPECT_FALSE(Game::IsMultiplayer());
    EXPECT_FALSE(Game::IsClient());
    EXPECT_FALSE(Game::IsHost());
    EXPECT_EQ(Game::GetGameType(), 0);
}

TEST(SessionType, GameRegistersItselfAsCurrentAndWrappersFollowItsType) {
    {
        // The inner scope ends the game's life before the last check.
        Game game;
        EXPECT_EQ(Game::Current(), &game);
        EXPECT_TRUE(game.IsLocalGame());
        game.SetSessionType(session::Client);
        EXPECT_TRUE(Game::IsMultiplayer());
        EXPECT_TRUE(Game::IsClient());
        EXPECT_FALSE(Game::IsHost());
        EXPECT_FALSE(game.IsServer());
        EXPECT_FALSE(game.IsLocalGame()) << "entering a multiplayer type clears the local-game flag";
        // Type 9 is in both the hosting and the server row of the table, hence the two checks that
        // follow.
        game.SetSessionType(session::HostLoaded);
        EXPECT_EQ(game.GetSessionType(), 9) << "the loading role is only read during the rebuild";
        EXPECT_TRUE(game.IsHosting());
        EXPECT_TRUE(game.IsServer());
    }
    EXPECT_EQ(Game::Current(), nullptr);
}

} // namespace
