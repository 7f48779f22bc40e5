// The freeplay's parameter files on small files written below a temporary "mod:": which
// files a game reads and in which order, the main file's defaults, overlays, the event
// sections, the score and cleanup sections and the console command that reads again.
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/mission/ECampaignProgress.h"
#include "re_dodeziz/command.h"
#include "tests/Game/freeplay/freeplayfixture.h"
#include "tests/support/consolemark.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using testsupport::ConsoleMark;

// The key and value go in as they are, with no escaping, so callers must pass text free of quotes
// and angle brackets. FpParamsValue("Earnings", "1") gives <Earnings value="1"/>.
std::string FpParamsValue(const std::string& key, const std::string& value) {
    return "<" + key + " value=\"" + value + "\"/>";
}

class FpParametersTest : public freeplaytest::FreeplayTest {
protected:
    // A second call in the same test replaces the earlier main file, which the tests that loop
    // over texts or load twice depend on.
    void Main(const std::string& body) {
        WriteModFile("Specs/freeplayparameters.xml", "<freeplay>" + body + "</freeplay>");
    }
    // The root element is named p here and freeplay in the main file. The tests expect values from
    // both, so the reader must not insist on one root name for overlays.
    void Spec(const std::string& name, const std::string& body) {
        WriteModFile("Specs/" + name, "<p>" + body + "</p>");
    }
    // All four slots are set, not just the first ones, so a lower count also frees the slots an
    // earlier case took. UsePlayers(2) leaves 0 and 1 in use and 2 and 3 free.
    void UsePlayers(int count) {
        for (int i = 0; i < 4; ++i) game->GetPlayer(i).SetInUse(i < count);
    }
    // Whole lines are compared, so the text "Missing specs xml: " counts only where no file name
    // follows it.
    static int CountLines(const ConsoleMark& mark, const std::string& text) {
        int n = 0;
        for (const std::string& line : mark.Since()) n += line == text;
        return n;
    }
    // The freeplay keeps ownership, so the pointer may be used only while that freeplay lives. A
    // class that is not found is recorded as a test failure and gives null.
    EFPEvent* EventOf(EFreeplay& freeplay, const char16_t* name) {
        for (int i = 0; i < freeplay.GetEventCount(); ++i)
            if (freeplay.GetEvent(i)->GetClassName() == name) return freeplay.GetEvent(i);
        // ADD_FAILURE is used because the fatal gtest macros return without a value and so do not
        // compile in a function that returns a pointer.
        ADD_FAILURE() << "no event";
        return nullptr;
    }
};

// Every file a game can read sets its own layer of four keys, so the values left show
// which files were read and that each later one won.
TEST_F(FpParametersTest, TheGameReadsTheFilesOfItsMapModeAndPlayersInOrder) {
    // Each digit names the file that wrote it last. The main file gives all four keys, the map
    // file three, the mode file two and the player file one, so a full chain ends as 1, 2, 3, 4.
    Main(FpParamsValue("Earnings", "1") + FpParamsValue("MaxParkingSpace", "1") +
         FpParamsValue("CivilInjuredPenalty", "1") + FpParamsValue("InjuredSavedReward", "1"));
    const std::string threeKeys = FpParamsValue("MaxParkingSpace", "2") +
                                  FpParamsValue("CivilInjuredPenalty", "2") +
                                  FpParamsValue("InjuredSavedReward", "2");
    Spec("fp_params_map3.xml", threeKeys);
    Spec("fp_params_map3_mp_endless.xml",
         FpParamsValue("CivilInjuredPenalty", "3") + FpParamsValue("InjuredSavedReward", "3"));
    Spec("fp_params_map3_mp_endless_2.xml", FpParamsValue("InjuredSavedReward", "4"));
    Spec("fp_params_map3_mp_endless_3.xml", FpParamsValue("InjuredSavedReward", "5"));
    // The mode files without "mp" are for the single player modes. They carry digits of their own,
    // so reading the multiplayer file by mistake would leave a 3 or 7 in place of a 6 or 9.
    Spec("fp_params_map3_endless.xml",
         FpParamsValue("CivilInjuredPenalty", "6") + FpParamsValue("InjuredSavedReward", "6"));
    Spec("fp_params_map3_mp_challenge.xml",
         FpParamsValue("CivilInjuredPenalty", "7") + FpParamsValue("InjuredSavedReward", "7"));
    Spec("fp_params_map3_mp_challenge_2.xml", FpParamsValue("InjuredSavedReward", "8"));
    Spec("fp_params_map3_challenge.xml",
         FpParamsValue("CivilInjuredPenalty", "9") + FpParamsValue("InjuredSavedReward", "9"));
    // The two base files name different prototypes, so the unit found later tells which of them
    // was read.
    Spec("freeplaybase_map3_mp.xml", "<vehicle prototype=\"mp car\" count=\"2\"/>");
    Spec("freeplaybase_map3.xml", "<vehicle prototype=\"sp car\" count=\"3\"/>");

    struct Case {
        const char16_t* map;
        int mode;
        int players;
        int earnings, parking, penalty, reward;
        const char16_t* baseVehicle;
        // This counts the lines that end without a file name, one for each overlay that has no
        // name for this map and mode. Mode 2 has a map file but no mode file and so expects 1,
        // while a map without a number lacks both and expects 2.
        int missingLines;
    };
    // One player in a multiplayer mode still reads the two-player file, so the second row ends in
    // 4. Four players have no file of their own, and the mode file's 3 stays. The row with a
    // folder and capitals shows that neither keeps the map number from being found.
    const Case cases[] = {
        {u"2012_fp3.q4m", 3, 2, 1, 2, 3, 4, u"mp car", 0},
        {u"2012_fp3.q4m", 3, 1, 1, 2, 3, 4, u"mp car", 0},
        {u"2012_fp3.q4m", 3, 3, 1, 2, 3, 5, u"mp car", 0},
        {u"2012_fp3.q4m", 3, 4, 1, 2, 3, 3, u"mp car", 0},
        {u"2012_fp3.q4m", 4, 2, 1, 2, 7, 8, u"mp car", 0},
        {u"2012_fp3.q4m", 0, 1, 1, 2, 6, 6, u"sp car", 0},
        {u"maps/2012_FP3.Q4M", 1, 1, 1, 2, 9, 9, u"sp car", 0},
        {u"2012_fp3.q4m", 2, 1, 1, 2, 2, 2, u"sp car", 1},
        {u"elsewhere.q4m", 0, 1, 1, 1, 1, 1, nullptr, 2},
    };
    for (const Case& c : cases) {
        // The slots have to be set before the session starts, because StartSession picks the
        // player overlay from the number in use.
        UsePlayers(c.players);
        // The mark is placed before the session so that it covers the lines of this case's loading
        // and leaves out those of earlier cases.
        ConsoleMark mark;
        EFreeplay freeplay;
        freeplay.StartSession(c.mode, c.map);
        const std::string what = BLWString(c.map).ToNarrow().GetText() + (" mode " + std::to_string(c.mode)) +
                                 " players " + std::to_string(c.players);
        EXPECT_EQ(freeplay.mParameters.mEarnings, c.earnings) << what;
        EXPECT_EQ(freeplay.mParameters.mMaxParkingSpace, c.parking) << what;
        EXPECT_EQ(freeplay.mParameters.mCivilInjuredPenalty, c.penalty) << what;
        EXPECT_EQ(freeplay.mParameters.mInjuredSavedReward, c.reward) << what;
        // The count stays at 1 however many overlays followed, since it counts readings of the
        // main file.
        EXPECT_EQ(freeplay.mParameterLoadCount, 1) << what;
        EXPECT_EQ(CountLines(mark, "Missing specs xml: "), c.missingLines) << what;
        if (c.baseVehicle)
            EXPECT_EQ(freeplay.mBaseVehicles.size(), 1u) << what;
        else
            EXPECT_TRUE(freeplay.mBaseVehicles.empty()) << what;
        // The size check alone would pass with either base file. Looking up the prototype by name
        // tells the multiplayer file from the single player one.
        if (c.baseVehicle) EXPECT_GE(freeplay.FindUnit(c.baseVehicle), 2) << what;
    }
}

// These name functions are static and need neither a session nor files on disk. An empty result
// means that there is nothing to read at this step.
TEST_F(FpParametersTest, OverlayNamesFollowTheMapModeAndPlayerCount) {
    EXPECT_EQ(EFreeplay::GetMapOverlayName(1), BLWString(u"mod:Specs/fp_params_map1.xml"));
    // Map 0 gives an empty name and not "fp_params_map0.xml".
    EXPECT_EQ(EFreeplay::GetMapOverlayName(0).GetLength(), 0);
    EXPECT_EQ(EFreeplay::GetModeOverlayName(6, 4), BLWString(u"mod:Specs/fp_params_map6_mp_challenge.xml"));
    EXPECT_EQ(EFreeplay::GetModeOverlayName(6, 2).GetLength(), 0) << "the static campaign has none";
    EXPECT_EQ(EFreeplay::GetPlayerOverlayName(2, 4, 3),
              BLWString(u"mod:Specs/fp_params_map2_mp_challenge_3.xml"));
    EXPECT_EQ(EFreeplay::GetPlayerOverlayName(2, 0, 2).GetLength(), 0) << "single player";
    // A game of four gets no player file, which agrees with the table above, where four players
    // keep the mode file's value.
    EXPECT_EQ(EFreeplay::GetPlayerOverlayName(2, 3, 4).GetLength(), 0);
}

// With no file at all the game keeps the values it was made with and says why.
TEST_F(FpParametersTest, AMissingOrBrokenMainFileKeepsTheValuesAndIsReported) {
    // The null entry stands for no file and has to come first, because the later rounds write one
    // that stays. The cast is needed since a braced list in a range-for must have a single element
    // type, and a bare nullptr has its own.
    for (const char* text : {static_cast<const char*>(nullptr), "<freeplay><Seed value=", "just text"}) {
        if (text) WriteModFile("Specs/freeplayparameters.xml", text);
        EFreeplay freeplay;
        // 77 is not the default of 10000, so the check below also fails if a failed reading puts
        // the defaults back.
        freeplay.mParameters.mEarnings = 77;
        ConsoleMark mark;
        freeplay.LoadParameters(true, nullptr);
        EXPECT_TRUE(mark.Has("Error reading specs xml: mod:Specs/freeplayparameters.xml"))
            << (text ? text : "none");
        EXPECT_EQ(freeplay.mParameters.mEarnings, 77) << "no default is applied";
        EXPECT_EQ(freeplay.mParameterLoadCount, 0);
    }
    EFreeplay freeplay;
    ConsoleMark mark;
    // The two reports differ. An overlay without a name is called missing, while a named file that
    // cannot be opened is reported as a reading error with its path.
    freeplay.LoadParameters(false, nullptr);
    EXPECT_TRUE(mark.Has("Missing specs xml: "));
    freeplay.LoadParameters(false, u"mod:Specs/nothere.xml");
    EXPECT_TRUE(mark.Has("Error reading specs xml: mod:Specs/nothere.xml"));
}

TEST_F(FpParametersTest, TheMainFilePutsEveryDefaultBackAndAnOverlayChangesOnlyWhatItHolds) {
    // An empty body is still a readable file, so the load succeeds and each value checked below
    // can only come from the defaults.
    Main("");
    EFreeplay freeplay;
    // A reference, so p shows the values after each later load without being fetched again.
    EFreeplayParameters& p = freeplay.mParameters;
    // Everything off its default first.
    p.mSeed = 9;
    // No default is negative, so a field that the load fails to reset keeps its -1 and is caught
    // in the tables below.
    p.mBuyFactor = p.mSellFactor = p.mGlobalEventFrequencyFactor = p.mMinDurationBetweenEvents = -1.0f;
    p.mMaxIdleDuration = p.mTimeSpeedFactor = p.mSquadPriceGrowth = p.mInitialEventFrequencyBoost = -1.0f;
    p.mInitialEventWaitDuration = p.mInnocentPersonWoundedPermanentPenalty = -1.0f;
    p.mInnocentPersonKilledPermanentPenalty = p.mInnocentVehicleShotPermanentPenalty = -1.0f;
    p.mFirePlaneTimeOut = p.mTimeActivePlayerSwitchMP = p.mTrainCycle = p.mContaminationRange = -1.0f;
    p.mStartBudget = p.mMaxBudget = p.mEarnings = p.mInjuredSavedReward = p.mCivilInjuredPenalty = -1;
    p.mMaxParkingSpace = p.mStartHour = p.mStartMinute = -1;
    for (int32_t& score : p.mScores) score = -1;
    freeplay.LoadParameters(true, nullptr);
    struct FloatRow {
        float value;
        float expected;
    };
    // The rows copy the values when the table is built, so it has to come after the load. A
    // failure prints the row's index, which is its place in this list.
    const FloatRow floats[] = {{p.mBuyFactor, 10.0f},
                               {p.mSellFactor, 0.5f},
                               {p.mGlobalEventFrequencyFactor, 1.0f},
                               {p.mMinDurationBetweenEvents, 15.0f},
                               {p.mMaxIdleDuration, 15.0f},
                               {p.mTimeSpeedFactor, 1.0f},
                               {p.mSquadPriceGrowth, 5.0f},
                               {p.mInitialEventFrequencyBoost, 10.0f},
                               {p.mInitialEventWaitDuration, 5.0f},
                               {p.mInnocentPersonWoundedPermanentPenalty, 50.0f},
                               {p.mInnocentPersonKilledPermanentPenalty, 75.0f},
                               {p.mInnocentVehicleShotPermanentPenalty, 50.0f},
                               {p.mFirePlaneTimeOut, 120.0f},
                               {p.mTimeActivePlayerSwitchMP, 30.0f},
                               {p.mTrainCycle, 25.0f},
                               {p.mContaminationRange, 10.0f}};
    for (size_t i = 0; i < std::size(floats); ++i) EXPECT_FLOAT_EQ(floats[i].value, floats[i].expected) << i;
    const int ints[][2] = {{p.mSeed, 0},
                           {p.mStartBudget, 100000},
                           {p.mMaxBudget, 200000},
                           {p.mEarnings, 10000},
                           {p.mInjuredSavedReward, 10},
                           {p.mCivilInjuredPenalty, 500},
                           {p.mMaxParkingSpace, 30},
                           {p.mStartHour, 6},
                           {p.mStartMinute, 0}};
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(ints[i][0], ints[i][1]) << i;
    for (int i = 0; i < EFreeplayParameters::kScoreCount; ++i) {
        const BLWString name(EFreeplay::GetScoreClass(i));
        // Training and blackout start with no score at all, and every other row of the score table
        // starts with 1.
        EXPECT_EQ(p.mScores[i], name == u"EFPTraining" || name == u"EFPBlackout" ? 0 : 1)
            << EFreeplay::GetScoreKey(i);
    }

    Spec("over.xml", FpParamsValue("GlobalEventFrequencyFactor", "2"));
    // This has to be a copy. Another reference would change together with p and make the
    // comparisons after the overlay pass whatever happened.
    const EFreeplayParameters before = p;
    freeplay.LoadParameters(false, u"mod:Specs/over.xml");
    EXPECT_FLOAT_EQ(p.mGlobalEventFrequencyFactor, 2.0f);
    EXPECT_EQ(p.mEarnings, before.mEarnings);
    EXPECT_FLOAT_EQ(p.mBuyFactor, before.mBuyFactor);
    EXPECT_EQ(freeplay.mParameterLoadCount, 1) << "overlays do not count";
    // The overlay's 2 does not outlive a new reading of the main file. Defaults are applied again
    // first, so a key the file lacks falls back to 1.0.
    freeplay.LoadParameters(true, nullptr);
    EXPECT_FLOAT_EQ(p.mGlobalEventFrequencyFactor, 1.0f) << "the main file without the key";
    EXPECT_EQ(freeplay.mParameterLoadCount, 2);
}

// Each row of the score table scores an event that the game has, once, and the older key
// names reach their classes.
TEST_F(FpParametersTest, ScoreKeysReachTheirEventsAndTheIrregularNamesTheirClasses) {
    std::set<std::u16string> classes;
    for (int i = 0; i < EFreeplayParameters::kScoreCount; ++i) {
        const char16_t* name = EFreeplay::GetScoreClass(i);
        EXPECT_GE(fpevents::FindRow(name), 0) << EFreeplay::GetScoreKey(i);
        // The names are folded to lower case before they are gathered, so two rows whose classes
        // differ only in case become one entry and the size check fails.
        BLWString lower(name);
        lower.MakeLower();
        classes.insert(lower.GetText());
    }
    EXPECT_EQ(classes.size(), size_t(EFreeplayParameters::kScoreCount));

    struct Case {
        const char* key;
        const char16_t* className;
    };
    // The keys here cannot all be turned into class names by swapping "Score" for "EFP":
    // "ScoreSwineFlue" belongs to EFPSwineFlu, and "ScoreHeartAttack" to EFPEventHeartAttack.
    // Renaming either side would cut files that use the key off from the event.
    const Case cases[] = {{"ScoreSwineFlue", u"EFPSwineFlu"},
                          {"ScoreTerrorist", u"EFPTerrorists"},
                          {"ScoreMPKillerBees", u"EMPKillerBees"},
                          {"ScoreMissingaPersonAfterSnowStorm", u"EFPMissedPersonAfterStorm"},
                          {"ScoreChristmasTreeBurn", u"EFPChristmastreeBurn"},
                          {"ScoreEventMassCarambolage", u"EFPEventMassCarambolage"},
                          {"ScoreHeartAttack", u"EFPEventHeartAttack"},
                          {"ScoreForestFire", u"EFPForestFire"}};
    std::string body;
    // Each key gets its own number from 20 up, so a score that lands on the wrong class shows.
    // ScoreHeartAttack is at index 6 and therefore gets 26.
    for (size_t i = 0; i < std::size(cases); ++i) body += FpParamsValue(cases[i].key, std::to_string(20 + i));
    Main(body);
    EFreeplay freeplay;
    freeplay.StartSession(0, u"2012_fp1.q4m");
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(freeplay.GetEventScore(cases[i].className), int32_t(20 + i)) << cases[i].key;
    // ScoreForestFire was set to 27, yet the multiplayer class with the longer name keeps its
    // default of 1, so names must match in full. A class outside the table scores 0.
    EXPECT_EQ(freeplay.GetEventScore(u"EFPForestFireMP"), 1);
    EXPECT_EQ(freeplay.GetEventScore(u"NoSuchEvent"), 0);
    // The running game's event of the class reports it.
    EXPECT_EQ(EventOf(freeplay, u"EFPEventHeartAttack")->GetScore(), 26);
}

TEST_F(FpParametersTest, StartTimeIsTakenModuloTheDayAndOnlyWithTwoNumbers) {
    struct Case {
        const char* text;
        int hour, minute;
    };
    // 25:70 becomes 25 % 24 = 1 and 70 % 60 = 10. Negative parts become 0 and do not wrap. An hour
    // too large for an int is held at 2147483647, and 2147483647 % 24 = 7. The colon must follow
    // the hour directly, so "9 :30" is refused, while spaces before a number and text after the
    // minutes are accepted.
    const Case cases[] = {{"25:70", 1, 10},
                          {"-3:15", 0, 15},
                          {"7", 8, 30},
                          {"9 :30", 8, 30},
                          {" 9: 45", 9, 45},
                          {"12:5x", 12, 5},
                          {"", 8, 30},
                          {"x:1", 8, 30},
                          {"99999999999999:3", 7, 3},
                          {"23:-99999999999999", 23, 0}};
    for (const Case& c : cases) {
        Main(FpParamsValue("StartTime", c.text));
        // 8:30 is loaded first because it differs from the default 6:00. A refused text must leave
        // this earlier time standing and not go back to the default.
        Spec("clock.xml", FpParamsValue("StartTime", "8:30"));
        EFreeplay freeplay;
        freeplay.LoadParameters(false, u"mod:Specs/clock.xml");
        EXPECT_EQ(freeplay.mParameters.mStartHour, 8);
        // The same overlay file is written again with the text under test, so the second load
        // meets a freeplay that already holds 8:30.
        Spec("clock.xml", FpParamsValue("StartTime", c.text));
        freeplay.LoadParameters(false, u"mod:Specs/clock.xml");
        EXPECT_EQ(freeplay.mParameters.mStartHour, c.hour) << c.text;
        EXPECT_EQ(freeplay.mParameters.mStartMinute, c.minute) << c.text;
    }
}

TEST_F(FpParametersTest, RepeatDistanceSetsTheRecentRingAndTheMainFileEmptiesIt) {
    struct Case {
        const char* value;
        int limit;
    };
    // Zero, a negative number and text that is no number all end at a limit of 2, while 5 is taken
    // as it is.
    for (const Case& c : {Case{"0", 2}, Case{"-1", 2}, Case{"5", 5}, Case{"x", 2}}) {
        Main(FpParamsValue("MinEventRepeatDistance", c.value));
        EFreeplay freeplay;
        // 9 is not a result any row expects, so a limit left untouched by the load would show.
        freeplay.mRecentEventLimit = 9;
        freeplay.mRecentEvents = {u"a", u"b", u"c"};
        freeplay.LoadParameters(true, nullptr);
        EXPECT_EQ(freeplay.mRecentEventLimit, c.limit) << c.value;
        EXPECT_TRUE(freeplay.mRecentEvents.empty()) << c.value;
    }
    EFreeplay freeplay;
    freeplay.mRecentEvents = {u"a", u"b", u"c"};
    // The ring is full at three names, so lowering the limit to 2 must push one out. "a" is the
    // oldest and goes, which leaves "b" at the front.
    freeplay.mRecentEventLimit = 3;
    Spec("ring.xml", FpParamsValue("MinEventRepeatDistance", "2"));
    freeplay.LoadParameters(false, u"mod:Specs/ring.xml");
    EXPECT_EQ(freeplay.mRecentEventLimit, 2);
    // This is an ASSERT because front() on an empty container is undefined, so the test must stop
    // here if the names are gone.
    ASSERT_EQ(freeplay.mRecentEvents.size(), 2u) << "an overlay keeps the newest names";
    EXPECT_EQ(freeplay.mRecentEvents.front(), BLWString(u"b"));
}

TEST_F(FpParametersTest, IndividualScoreAndCleanupSectionsWithTheirDefaults) {
    // Ids run from 0 to 20. The scores with id 21 and -1 fall outside and must change nothing,
    // while the star with id 20 is the last one accepted. The cleanup part gives one radius of the
    // chopped tree and leaves out the other, to show that defaults hold for single attributes.
    Main("<IndividualScore><score id=\"3\" points=\"7\"/><score id=\"21\" points=\"9\"/>"
         "<score id=\"-1\" points=\"9\"/><score id=\"4\"/><star id=\"2\" points=\"55.5\"/>"
         "<star id=\"20\" points=\"1e9\"/><star points=\"3\"/></IndividualScore>"
         "<cleanup><wait min=\"10\" max=\"20\"/><choppedtree safetyradius_nofire=\"3\"/>"
         "<deletewreck safetyradius=\"4\"/><restoreposition safetyradius_destination=\"5\"/>"
         "<sliceablecar waitmultiplier=\"2\"/></cleanup>");
    EFreeplay freeplay;
    // These two wrong values are planted before the session. No entry in the file touches them, so
    // only the defaults put in ahead of the sections can turn 50 into 1 and 99 into 10.
    freeplay.mIndividualScore.points[0] = 50;
    freeplay.mCleanup.mKilledPersonRadius = 99.0f;
    freeplay.StartSession(0, u"2012_fp1.q4m");
    const IndividualScoreTable& s = freeplay.mIndividualScore;
    EXPECT_EQ(s.points[0], 1) << "defaults first";
    EXPECT_EQ(s.points[3], 7);
    EXPECT_EQ(s.points[4], 1) << "no points: skipped";
    EXPECT_EQ(s.points[20], 1);
    EXPECT_FLOAT_EQ(s.thresholds[2], 55.5f);
    EXPECT_FLOAT_EQ(s.thresholds[20], 1e9f);
    EXPECT_FLOAT_EQ(s.thresholds[5], 5000.0f);
    // Addresses are compared, so a game holding a copy of the table would fail even with equal
    // contents.
    EXPECT_EQ(game->GetScoreTable(), &freeplay.mIndividualScore) << "the players count with this table";

    const EFreeplayCleanup& c = freeplay.mCleanup;
    // Values the file names appear as given, and the rest must be defaults: the radius around fire
    // is 3 from the file, while the one around people stays at 8.
    const float floats[][2] = {{c.mWaitMin, 10},
                               {c.mWaitMax, 20},
                               {c.mChoppedTreeNoPeopleRadius, 8},
                               {c.mChoppedTreeNoFireRadius, 3},
                               {c.mKilledPersonRadius, 10},
                               {c.mDeleteObjectRadius, 10},
                               {c.mDeleteWreckRadius, 4},
                               {c.mUnburnObjectRadius, 10},
                               {c.mRestoreSourceRadius, 10},
                               {c.mRestoreDestinationRadius, 5}};
    for (size_t i = 0; i < std::size(floats); ++i) EXPECT_FLOAT_EQ(floats[i][0], floats[i][1]) << i;
    EXPECT_EQ(c.mSliceableCarWaitMultiplier, 2);

    // An overlay without the sections leaves them; one with a section adds to it.
    Spec("score.xml", "<IndividualScore><score id=\"5\" points=\"2\"/></IndividualScore>");
    // The defaults are not applied again for an overlay, even one that has the section. Score 3
    // keeps the main file's 7 while score 5 takes the overlay's 2.
    freeplay.LoadParameters(false, u"mod:Specs/score.xml");
    EXPECT_EQ(s.points[3], 7);
    EXPECT_EQ(s.points[5], 2);
    EXPECT_FLOAT_EQ(c.mWaitMin, 10.0f);
}

TEST_F(FpParametersTest, EventSectionsConfigureTheirEventsWhateverTheLetterCase) {
    // The first section's name is all lower case on purpose and must still find
    // EFPEventHeartAttack. The second gives only Enabled, which is too little for the event's own
    // loading to succeed.
    Main("<events><efpeventheartattack>" + FpParamsValue("Enabled", "1") +
         FpParamsValue("AverageFrequency", "3") + FpParamsValue("Worth", "4") + FpParamsValue("Life", "500") +
         FpParamsValue("LifeDrain", "2") + "</efpeventheartattack><EFPEventFall>" +
         FpParamsValue("Enabled", "1") + "</EFPEventFall></events>" + FpParamsValue("Seed", "5"));
    EFreeplay freeplay;
    ConsoleMark mark;
    freeplay.StartSession(0, u"2012_fp1.q4m");
    // The pointer is used again after the overlay below, so that load has to change the existing
    // event and must not build the events anew.
    EFPEvent* heart = EventOf(freeplay, u"EFPEventHeartAttack");
    EXPECT_TRUE(heart->IsEnabled());
    EXPECT_FLOAT_EQ(heart->mAverageFrequency, 3.0f);
    EXPECT_TRUE(mark.Has("Loading parameters for event EFPEventHeartAttack"));
    EXPECT_TRUE(mark.Has("LoadParameters() failed for event EFPEventFall")) << "no frequency and worth";
    EXPECT_FALSE(mark.Has("LoadParameters() failed for event EFPEventHeartAttack"));
    EXPECT_TRUE(EventOf(freeplay, u"EFPEventFall")->IsEnabled()) << "what the section gave stays";
    // An event without a section in the file stays off, since nothing gave it Enabled.
    EXPECT_FALSE(EventOf(freeplay, u"EFPEventShock")->IsEnabled());

    // An overlay's section changes only the keys it gives, and its faults are not reported.
    Spec("events.xml", "<events><EFPEventHeartAttack>" + FpParamsValue("AverageFrequency", "8") +
                           "</EFPEventHeartAttack></events>");
    // A fresh mark is needed because the first load already printed the same "Loading parameters"
    // line, which would satisfy the check on its own.
    ConsoleMark second;
    freeplay.LoadParameters(false, u"mod:Specs/events.xml");
    EXPECT_FLOAT_EQ(heart->mAverageFrequency, 8.0f);
    EXPECT_FLOAT_EQ(heart->mWorth, 4.0f);
    EXPECT_TRUE(heart->IsEnabled());
    EXPECT_TRUE(second.Has("Loading parameters for event EFPEventHeartAttack"));
    EXPECT_FALSE(second.Has("LoadParameters() failed for event EFPEventHeartAttack"));

    // Without "events" the main file says so, the events stay off and the rest is read.
    Main(FpParamsValue("Seed", "6"));
    ConsoleMark third;
    // A second freeplay is used because the events of the first were already switched on and would
    // hide whether they start off.
    EFreeplay other;
    other.StartSession(0, u"2012_fp1.q4m");
    EXPECT_TRUE(third.Has("Event root not found in freeplayparameters.xml"));
    EXPECT_EQ(other.mParameters.mSeed, 6);
    for (int i = 0; i < other.GetEventCount(); ++i) EXPECT_FALSE(other.GetEvent(i)->IsEnabled());
}

TEST_F(FpParametersTest, ReloadingReadsTheMainFileOnlyAndLeavesTheMoney) {
    // Both values are overridden by an overlay, so the start yields 7000 and 4. After the reload
    // 5000 and 3 must be back, which shows that the overlays were not read again.
    Main(FpParamsValue("StartBudget", "5000") + FpParamsValue("Earnings", "3"));
    Spec("fp_params_map1.xml", FpParamsValue("StartBudget", "7000"));
    Spec("fp_params_map1_challenge.xml", FpParamsValue("Earnings", "4"));
    EFreeplay freeplay;
    freeplay.StartSession(1, u"2012_fp1.q4m");
    // The opening money is taken after the overlays, so it is the map file's 7000 and not the main
    // file's 5000.
    EXPECT_EQ(freeplay.GetMoney(), 7000);
    // 1234 matches neither budget, so a reload that paid out the start budget again would be
    // noticed.
    freeplay.SetMoney(1234);
    freeplay.mRecentEvents = {u"EFPEventFall"};
    // The word after the command is ignored and does not stop it from running.
    ASSERT_TRUE(GetCommandManager()->Execute("reloadfreeplayparameters anything"));
    EXPECT_EQ(freeplay.mParameters.mStartBudget, 5000);
    EXPECT_EQ(freeplay.mParameters.mEarnings, 3);
    EXPECT_EQ(freeplay.GetMoney(), 1234);
    EXPECT_TRUE(freeplay.mRecentEvents.empty());
    // One reading comes from the session's start and one from the command.
    EXPECT_EQ(freeplay.mParameterLoadCount, 2);
}

TEST_F(FpParametersTest, ReloadingWithoutAFreeplayDoesNothing) {
    // The main file is there and readable, so the only thing that keeps the command from loading
    // it is that no freeplay runs.
    Main(FpParamsValue("Seed", "1"));
    // The precondition is asserted because a freeplay still registered as running would turn this
    // into an ordinary reload.
    ASSERT_EQ(EFreeplay::GetRunning(), nullptr);
    ConsoleMark mark;
    // The command still reports success, so having nothing to reload is not treated as an error.
    EXPECT_TRUE(GetCommandManager()->Execute("reloadfreeplayparameters"));
    EXPECT_TRUE(mark.Since().size() <= 1u);
}

// Nothing a file holds can make the reader crash, loop or allocate without bound.
TEST_F(FpParametersTest, HostileFilesAreReadWithoutHarm) {
    std::string zones = "<timezones>";
    // The times repeat after 120 zones, since 120 is the smallest number that both 24 and 60
    // divide. All 10000 must still be stored, so equal start times are not merged.
    for (int i = 0; i < 10000; ++i)
        zones += "<timezone starttime=\"" + std::to_string(i % 24) + ":" + std::to_string(i % 60) + "\"/>";
    zones += "</timezones>";
    std::string deep;
    // 200 levels are still within what the reader accepts, and the keys that follow the nest in
    // the same file are read.
    for (int i = 0; i < 200; ++i) deep += "<events>";
    for (int i = 0; i < 200; ++i) deep += "</events>";
    Main(zones + deep + FpParamsValue("MaxParkingSpace", "99999999999999999999") +
         FpParamsValue("MinEventRepeatDistance", "2147483647") +
         "<IndividualScore><score id=\"-2147483648\" points=\"1\"/><score id=\"99999999999\" "
         "points=\"1\"/></IndividualScore>"
         "<Rating><Factor name=\"\" value=\"nan\"/></Rating>");
    EFreeplay freeplay;
    freeplay.LoadParameters(true, nullptr);
    EXPECT_EQ(freeplay.mTimeZones.size(), 10000u);
    // The limit is kept as given, so the ring must grow with the names it receives and must not
    // reserve room for the limit.
    EXPECT_EQ(freeplay.mRecentEventLimit, 2147483647);
    EXPECT_TRUE(freeplay.mRecentEvents.empty());
    EXPECT_EQ(freeplay.mIndividualScore.points[0], 1);

    // Nesting deeper than the reader takes is a file it cannot read.
    std::string deeper;
    // 5000 levels are past the reader's limit. The Earnings key that follows is well formed, but
    // the file is refused as a whole and none of it is applied.
    for (int i = 0; i < 5000; ++i) deeper += "<a>";
    for (int i = 0; i < 5000; ++i) deeper += "</a>";
    Main(deeper + FpParamsValue("Earnings", "3"));
    ConsoleMark mark;
    // 8 is neither the file's 3 nor the default 10000, so the last check tells a refused file from
    // one read in part and from one that only brought the defaults.
    freeplay.mParameters.mEarnings = 8;
    freeplay.LoadParameters(true, nullptr);
    EXPECT_TRUE(mark.Has("Error reading specs xml: mod:Specs/freeplayparameters.xml"));
    EXPECT_EQ(freeplay.mParameters.mEarnings, 8);
}

} // namespace
