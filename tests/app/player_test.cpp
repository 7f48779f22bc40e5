/*
 * Checks a player's record: what a fresh one holds, how counted events turn a table's points into
 * score, and how the star level follows the score. AddCounter's result tells whether the level
 * rose, so false can come from a counted event as well as from a refused one.
 */
#include "Game/state/Player.h"

#include <gtest/gtest.h>

namespace {

void ExpectFresh(const Player& p) {
    EXPECT_FALSE(p.IsInUse());
    EXPECT_FALSE(p.HasName());
    EXPECT_EQ(p.GetScore(), 0.0);
    EXPECT_EQ(p.GetStarLevel(), 0);
    for (int i = 0; i < ECS_COUNT; ++i) EXPECT_EQ(p.GetCounter(i), 0) << i;
}

TEST(Player, TakingOutOfUseResetsTheWholeRecord) {
    IndividualScoreTable table;
    Player p;
    ExpectFresh(p);
    p.SetInUse(true);
    p.SetName(u"Anna");
    p.SetPing(80.0f);
    p.SetMapLoaded(true);
    p.AddCounter(ECS_TREAT, &table);
    EXPECT_TRUE(p.IsInUse());
    EXPECT_TRUE(p.HasName());
    p.SetInUse(false);
    ExpectFresh(p);
    EXPECT_EQ(p.GetPing(), 0.0f);
    EXPECT_FALSE(p.IsMapLoaded());
}

TEST(Player, CountersNeedAScoreTable) {
    Player p;
    EXPECT_FALSE(p.AddCounter(ECS_AXE, nullptr));
    // False alone does not prove the refusal, so the counter and the score are read as well. Valid
    // counters run from 0 to ECS_COUNT - 1.
    EXPECT_EQ(p.GetCounter(ECS_AXE), 0);
    EXPECT_EQ(p.GetScore(), 0.0);
    IndividualScoreTable table;
    EXPECT_FALSE(p.AddCounter(-1, &table));
    EXPECT_FALSE(p.AddCounter(ECS_COUNT, &table));
}

TEST(Player, StarLevelRisesOnceTheScorePassesTheThreshold) {
    IndividualScoreTable table;
    table.points[ECS_EXTINGUISH] = 600;
    table.points[ECS_COOL] = 2;
    Player p;
    // Level 0's threshold is 0: the first point passes it.
    EXPECT_TRUE(p.AddCounter(ECS_COOL, &table));
    EXPECT_EQ(p.GetStarLevel(), 1);
    EXPECT_FALSE(p.AddCounter(ECS_EXTINGUISH, &table)); // 602, level 1 needs > 1000
    EXPECT_TRUE(p.AddCounter(ECS_EXTINGUISH, &table));  // 1202
    EXPECT_EQ(p.GetStarLevel(), 2);
    EXPECT_EQ(p.GetCounter(ECS_EXTINGUISH), 2);
    EXPECT_EQ(p.GetCounter(ECS_COOL), 1);
    EXPECT_DOUBLE_EQ(p.GetScore(), 1202.0);
    // A big jump raises one level per counted event, not all at once.
    table.points[ECS_REPAIR] = 100000;
    EXPECT_TRUE(p.AddCounter(ECS_REPAIR, &table));
    EXPECT_EQ(p.GetStarLevel(), 3);
}

TEST(Player, StarLevelStopsAtTwentyOne) {
    IndividualScoreTable table;
    table.points[ECS_LF] = 1000000;
    Player p;
    // One event raises the level by one at most, so thirty events go well past the twenty-one that
    // reach the top level and show that it holds there.
    for (int i = 0; i < 30; ++i) p.AddCounter(ECS_LF, &table);
    EXPECT_EQ(p.GetStarLevel(), Player::kMaxStarLevel);
}

} // namespace
