/*
 * Covers the mission's named counters and what is derived from them: the console listing, the
 * score with its medal, and the supervisor's closing verdict. Counters live in two tables, one
 * with running values and one with names and first amounts. ComputeScore combines the counters and
 * the played time with the scoring values stored in the scene, so a test must fill the scene
 * before it computes. The verdict depends on a score, a random draw and a console variable that
 * remembers the previous one.
 */
#include "Game/mission/EMission.h"
#include "platform/os/random.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/mission/missionfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

using missiontest::MissionTest;
using missiontest::Variable;

namespace {

// The console's newest n lines, oldest first.
std::vector<std::string> LastLines(int n) {
    std::vector<std::string> lines;
    BLString** all = GetConsole()->GetLines();
    // The newest line sits at the end of the array, and a null slot counts as empty text. n must
    // not exceed kLines, or the index starts below zero.
    for (int i = BLConsole::kLines - n; i < BLConsole::kLines; ++i)
        lines.push_back(all[i] ? all[i]->GetText() : "");
    return lines;
}

TEST_F(MissionTest, AnUnknownCounterIsZeroAndNothingIsCreated) {
    EMission m;
    EXPECT_EQ(m.GetStatistic("Never used"), 0);
    EXPECT_EQ(m.GetStatistic(BLString("Never used")), 0);
    // Looking a counter up must not insert it, or the listing would fill with names that were
    // merely asked for.
    EXPECT_EQ(m.GetStatisticNames().GetCount(), 0);
    EXPECT_EQ(m.GetStatisticValues().GetCount(), 0);
}

TEST_F(MissionTest, CountersAreCreatedByTheirFirstChangeAndListedWithTheirFirstAmount) {
    EMission m;
    EXPECT_EQ(m.AddStatistic("Fire", 3), 3);
    EXPECT_EQ(m.AddStatistic(BLString("Fire"), 2), 5);
    EXPECT_EQ(m.SubtractStatistic("Fire", 1), 4);
    EXPECT_EQ(m.GetStatistic("Fire"), 4);
    EXPECT_EQ(m.SetStatistic("Fire", 10), 10);
    EXPECT_EQ(m.GetStatistic("Fire"), 10);
    // The running value went through 3, 5, 4 and 10, while the names table still holds the 3 of
    // the first call.
    EXPECT_EQ(m.GetStatisticNames().Find("Fire")->value, 3) << "the listed amount never changes";
    EXPECT_EQ(m.SetStatistic("Burnt Houses", 7), 7);
    EXPECT_EQ(m.GetStatisticNames().Find("Burnt Houses")->value, 7);
    // A subtraction can create a counter too; it starts from 0 and may go negative.
    EXPECT_EQ(m.SubtractStatistic("Smoke", 2), -2);
}

TEST_F(MissionTest, TwoNamesWithOneHashShareTheirCounterAndAreBothListed) {
    // Counters are keyed by the names' hash; a collision is real behaviour.
    std::unordered_map<uint32_t, std::string> seen;
    std::string a, b;
    // Distinct names are hashed until two agree. With an evenly spread 32-bit hash that takes on
    // the order of 80,000 names.
    for (int i = 0; a.empty(); ++i) {
        const std::string name = "counter" + std::to_string(i);
        auto [it, inserted] = seen.emplace(BLString::GetHash(name.c_str()), name);
        if (!inserted) {
            a = it->second;
            b = name;
        }
    }
    ASSERT_EQ(BLString::GetHash(a.c_str()), BLString::GetHash(b.c_str()));
    EMission m;
    m.AddStatistic(a.c_str(), 2);
    m.AddStatistic(b.c_str(), 5);
    EXPECT_EQ(m.GetStatistic(a.c_str()), 7);
    EXPECT_EQ(m.GetStatistic(b.c_str()), 7);
    // One value entry holds 2 + 5 = 7, yet both names stay in the listing.
    EXPECT_EQ(m.GetStatisticValues().GetCount(), 1);
    EXPECT_EQ(m.GetStatisticNames().GetCount(), 2);
}

TEST_F(MissionTest, PrintcountersListsTheCountersInNameOrderWithNamesAsData) {
    ASSERT_TRUE(GetCommandManager()->Execute("printcounters"));
    EXPECT_EQ(scenetest::LastConsoleLine(), "?No mission loaded");

    EMission m;
    m.SetStatistic("Zebra", 1);
    m.SetStatistic("apples", 2);
    m.SetStatistic("100%s %n done", 3);
    ASSERT_TRUE(GetCommandManager()->Execute("printcounters"));
    // Sorting ignores case, since plain byte order would put Zebra before apples. The percent
    // signs come out unchanged, so a name must never be used as a format string.
    EXPECT_EQ(LastLines(3), (std::vector<std::string>{"100%s %n done: 3", "apples: 2", "Zebra: 1"}));
}

// The map's scoring values: criterion k at 3k, 3k + 1, 3k + 2 (best, worst, weight);
// the bronze, silver and gold thresholds at 21, 22, 23.
struct Scoring {
    // Criterion 0 is the injuries, 1 the deaths, 2 to 4 the burn counters and 5 the minutes
    // played. The weights add up to 100, so a weight of 20 is worth 0.2 of the score.
    int32_t best[6] = {0, 0, 0, 0, 0, 10};
    int32_t worst[6] = {10, 10, 10, 10, 10, 30};
    int32_t weight[6] = {20, 20, 20, 20, 10, 10};
    int32_t bronze = 30000, silver = 60000, gold = 90000;
    void Apply(EScene& scene) const {
        // The criteria fill entries 0 to 17 and the thresholds 21 to 23; entries 18 to 20 keep
        // what they had.
        for (int k = 0; k < 6; ++k) {
            scene.mScoring[3 * k] = best[k];
            scene.mScoring[3 * k + 1] = worst[k];
            scene.mScoring[3 * k + 2] = weight[k];
        }
        scene.mScoring[21] = bronze;
        scene.mScoring[22] = silver;
        scene.mScoring[23] = gold;
    }
};

class HalfScore : public EMission {
public:
    float GetScoreMultiplier() override { return 0.5f; }
};

TEST_F(MissionTest, TheScoreWeighsTheCountersAgainstTheMapsValues) {
    // Eight minutes played.
    SimulationSettings settings;
    // 9600 ticks in 480 seconds make 20 a second, or 0.05 seconds each, so the surplus 0.01 adds
    // no tick.
    game->RunSimulationSteps(480.01f, settings);
    ASSERT_EQ(game->GetTick(), 9600);

    struct Case {
        const char* what;
        Scoring scoring;
        int injuries, deaths;
        bool half;
        float score, rescue;
        int32_t points, medal;
    };
    Scoring onlyDeaths;
    for (int32_t& w : onlyDeaths.weight) w = 0;
    onlyDeaths.weight[1] = 100;
    // Copied after the weights were changed, so the deaths alone decide the score here as well.
    Scoring sameBestAndWorst = onlyDeaths;
    sameBestAndWorst.best[1] = sameBestAndWorst.worst[1] = 2;
    Scoring goldAt50k = onlyDeaths;
    goldAt50k.bronze = 30000, goldAt50k.silver = 40000, goldAt50k.gold = 50000;
    Scoring thirds = onlyDeaths;
    thirds.worst[1] = 3;
    Scoring noDeathWeight;
    // Entry 0 weighs the injuries, so the 50 injuries of its case cost only that share: the score
    // is 0.8 and the rescue factor stays 1.
    noDeathWeight.weight[0] = 0;
    // Points are the score times 100000; a full score adds 120000 for the two minutes under the
    // best time of 10. Medal 1 is gold, 2 silver, 3 bronze and 0 none, and reaching a threshold
    // exactly is enough. Rescue is the mean of the injury and death factors: 5 deaths out of 10
    // give (1 + 0.5) / 2 = 0.75. Rounding precedes the points, so two thirds become 0.6667 and
    // 66670.
    const Case cases[] = {
        {"full score two minutes below the best time", Scoring{}, 0, 0, false, 1.0f, 1.0f, 220000, 1},
        {"weight 0 contributes nothing", noDeathWeight, 50, 0, false, 0.8f, 1.0f, 80000, 2},
        {"best = worst: each unit above costs the whole factor", sameBestAndWorst, 0, 3, false, 0.0f, 0.5f, 0,
         0},
        {"best = worst at the best value", sameBestAndWorst, 0, 2, false, 1.0f, 1.0f, 220000, 1},
        {"points exactly at gold", goldAt50k, 0, 5, false, 0.5f, 0.75f, 50000, 1},
        {"between silver and gold", goldAt50k, 0, 6, false, 0.4f, 0.7f, 40000, 2},
        {"between bronze and silver", onlyDeaths, 0, 6, false, 0.4f, 0.7f, 40000, 3},
        {"below bronze", onlyDeaths, 0, 8, false, 0.2f, 0.6f, 20000, 0},
        {"rounded to four decimals", thirds, 0, 1, false, 0.6667f, 0.8333333f, 66670, 2},
        {"the mission's multiplier, no time bonus below 1", Scoring{}, 0, 0, true, 0.5f, 1.0f, 50000, 3},
    };
    for (const Case& c : cases) {
        // The scene is shared by all cases, so its values are rewritten each time, while new
        // missions start with no counters.
        c.scoring.Apply(*scene);
        HalfScore half;
        EMission plain;
        EMission& m = c.half ? static_cast<EMission&>(half) : plain;
        m.SetStatistic("Person injuries", c.injuries);
        m.SetStatistic("Person deaths", c.deaths);
        EMissionScore score;
        m.ComputeScore(score);
        EXPECT_FLOAT_EQ(score.mScore, c.score) << c.what;
        EXPECT_FLOAT_EQ(score.mRescue, c.rescue) << c.what;
        EXPECT_EQ(score.mPoints, c.points) << c.what;
        EXPECT_EQ(score.mMedal, c.medal) << c.what;
        EXPECT_FLOAT_EQ(score.mMinutes, 8.0f) << c.what;
        EXPECT_FLOAT_EQ(score.mDamage, 1.0f) << c.what;
    }
}

TEST_F(MissionTest, TheBurnCountersAndTheTimeMakeTheDamageAndTimeFactors) {
    Scoring scoring;
    scoring.Apply(*scene);
    EMission m;
    m.SetStatistic("Burnt Houses", 5);    // 0.5
    m.SetStatistic("Burnt Vehicles", 10); // 0
    m.SetStatistic("Burnt Objects", 20);  // below 0: held to 0
    EMissionScore score;
    m.ComputeScore(score); // no steps played: 0 minutes, time factor held to 1
    // The mean of the three burn factors; without the lower limit, Burnt Objects would count as -1
    // and pull it below zero.
    EXPECT_FLOAT_EQ(score.mDamage, 0.5f / 3.0f);
    EXPECT_FLOAT_EQ(score.mTime, 1.0f);
    EXPECT_FLOAT_EQ(score.mScore, 0.6f); // 0.2 + 0.2 + 0.1 + 0 + 0 + 0.1, rounded
}

TEST_F(MissionTest, TheSupervisorsVerdictFollowsTheTierAndNeverRepeatsTheLastOne) {
    BLVariable* last = Variable("s_lastDefaultSuccessVideo");
    EXPECT_EQ(last->GetDefault(), u"Unnamed");
    EXPECT_TRUE(last->IsPersistent());

    struct Case {
        float score;
        const char16_t* tier;
    };
    // The lower limits 0.9, 0.7, 0.5 and 0.3 belong to the better tier, so 0.9 is still RES01 and
    // 0.89 is RES02.
    const Case cases[] = {{0.95f, u"SUPERV_RES01"}, {0.9f, u"SUPERV_RES01"}, {0.89f, u"SUPERV_RES02"},
                          {0.7f, u"SUPERV_RES02"},  {0.5f, u"SUPERV_RES03"}, {0.3f, u"SUPERV_RES04"},
                          {0.29f, u"SUPERV_RES05"}, {0.0f, u"SUPERV_RES05"}};
    for (const Case& c : cases) {
        // Without this reset the second case would meet its own tier and letter as the stored
        // verdict and get the other letter.
        last->SetWString(u"Unnamed");
        // The same seed is set twice: the first draw predicts the letter, odd for B, and the
        // second lets the function draw that same number.
        os::srand(7);
        const char16_t letter = (os::rand() & 1) ? u'B' : u'A';
        os::srand(7);
        const BLWString id = GetSupervisorResultId(c.score);
        EXPECT_EQ(id, BLWString(u"%s%c", c.tier, letter)) << c.score;
        EXPECT_EQ(last->GetWString(), id) << "the verdict is stored";
    }

    // Whatever the draw, the stored verdict is not repeated (compared without case).
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        // Set again in each round, because the round before left RES01B stored and A would then be
        // due.
        last->SetWString(u"superv_res01a");
        os::srand(seed);
        EXPECT_EQ(GetSupervisorResultId(0.95f), u"SUPERV_RES01B") << seed;
        EXPECT_EQ(last->GetWString(), u"SUPERV_RES01B");
    }
    last->ResetToDefault();
}

} // namespace
