// The time-of-day zones, the rating limits, the static campaign's mission section and the
// weather the freeplay runs, read from small files below a temporary "mod:".
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/state/Game.h"
#include "Game/world/weatherstatemachine.h"
#include "net/game/mpeffectevents.h"
#include "platform/os/random.h"
#include "platform/os/time.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/freeplay/freeplayfixture.h"
#include "tests/support/consolemark.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using missiontest::Variable;
using testsupport::ConsoleMark;

// Builds one element such as <Seed value="1"/>. The text goes in as it stands, with no escaping,
// so a value must not contain quotes or angle brackets.
std::string FpZonesValue(const std::string& key, const std::string& value) {
    return "<" + key + " value=\"" + value + "\"/>";
}

// Writes small parameter files for EFreeplay to read. LoadParameters(true, nullptr) reads the main
// file written by Main(), and LoadParameters(false, path) lays a file written by Spec() over it.
// Calling Main() again replaces the main file, which is how a test reloads changed parameters into
// the same object.
class FpTimeZonesTest : public freeplaytest::FreeplayTest {
protected:
    // The difficulty variable and the campaign's mission index live outside the fixture, so a
    // value set by one test would otherwise decide which limit or mission a later test reads.
    ~FpTimeZonesTest() override {
        Variable("q4_difficulty")->SetInt(1);
        GetCampaignProgress()->SetNextMissionIndex(-1);
    }
    void Main(const std::string& body) {
        WriteModFile("Specs/freeplayparameters.xml", "<freeplay>" + body + "</freeplay>");
    }
    // The root element here is p and not freeplay; overlays load under it all the same.
    void Spec(const std::string& name, const std::string& body) {
        WriteModFile("Specs/" + name, "<p>" + body + "</p>");
    }
    static std::string Zone(const std::string& start, const std::string& factors = "") {
        return "<timezone starttime=\"" + start + "\">" + factors + "</timezone>";
    }
};

// A zone holds from its start until the next one begins, and the last one runs on past midnight.
// After sorting, the starts are 06:00, 12:30 and 22:00: 12:29 still gives zone 0, 12:30 gives zone
// 1, and 05:59 comes before any start and so gives zone 2, the one begun the evening before.
TEST_F(FpTimeZonesTest, ZonesAreSortedAndTheLatestBegunIsInForce) {
    Main("<timezones>" + Zone("22:00") + Zone("06:00") + Zone("12:30") + "</timezones>");
    EFreeplay freeplay;
    freeplay.LoadParameters(true, nullptr);
    ASSERT_EQ(freeplay.mTimeZones.size(), 3u);
    EXPECT_EQ(freeplay.mTimeZones[0].mStartHour, 6);
    EXPECT_EQ(freeplay.mTimeZones[1].mStartMinute, 30);
    EXPECT_EQ(freeplay.mTimeZones[2].mStartHour, 22);
    struct Case {
        int hour, minute, zone;
    };
    for (const Case& c : {Case{3, 0, 2}, Case{6, 0, 0}, Case{12, 29, 0}, Case{12, 30, 1}, Case{23, 59, 2},
                          Case{0, 0, 2}, Case{5, 59, 2}, Case{22, 0, 2}})
        EXPECT_EQ(freeplay.FindTimeZone(c.hour, c.minute), c.zone) << c.hour << ":" << c.minute;
}

// Each faulty zone is followed by a good one at 08:15. Ending with exactly that one zone shows
// both that the bad entry was dropped and that reading went on after it. A time without a colon,
// such as "7", is refused as a whole, while "24:00" and "7:60" can be split and fail on the range
// of the hour or the minute.
TEST_F(FpTimeZonesTest, FaultyStartTimesAreReportedAndSkipped) {
    struct Case {
        const char* zone;
        const char* line;
    };
    const Case cases[] = {
        {"<timezone/>", "?missing attribute 'starttime'"},
        {"<timezone starttime=\"noon\"/>", "?invalid starttime 'noon'"},
        {"<timezone starttime=\"7\"/>", "?invalid starttime '7'"},
        {"<timezone starttime=\"24:00\"/>", "?invalid hour in starttime '24:00'"},
        {"<timezone starttime=\"-1:00\"/>", "?invalid hour in starttime '-1:00'"},
        {"<timezone starttime=\"7:60\"/>", "?invalid minute in starttime '7:60'"},
    };
    for (const Case& c : cases) {
        Main(std::string("<timezones>") + c.zone + Zone("08:15") + "</timezones>");
        EFreeplay freeplay;
        ConsoleMark mark;
        freeplay.LoadParameters(true, nullptr);
        EXPECT_TRUE(mark.Has(c.line)) << c.zone;
        ASSERT_EQ(freeplay.mTimeZones.size(), 1u) << c.zone;
        EXPECT_EQ(freeplay.mTimeZones[0].mStartHour, 8);
    }
    // All of them skipped: the neutral zone from midnight.
    Main("<timezones><timezone starttime=\"25:00\"/></timezones>");
    EFreeplay freeplay;
    freeplay.LoadParameters(true, nullptr);
    ASSERT_EQ(freeplay.mTimeZones.size(), 1u);
    EXPECT_EQ(freeplay.mTimeZones[0].mStartHour, 0);
    EXPECT_EQ(freeplay.mTimeZones[0].mStartMinute, 0);
}

// A factor that is not named stays at 1, so the zone leaves that frequency as it is. Names are
// matched without regard to case, as VEHICLETRAFFIC shows, and the Meteor element, which has no
// factor attribute, changes nothing.
TEST_F(FpTimeZonesTest, AZoneNamesOnlyTheFactorsItChanges) {
    Main("<timezones>" + Zone("00:00", "<Rowdy factor=\"3\"/><VEHICLETRAFFIC factor=\"0.5\"/><Meteor/>") +
         "</timezones>");
    EFreeplay freeplay;
    freeplay.LoadParameters(true, nullptr);
    ASSERT_EQ(freeplay.mTimeZones.size(), 1u);
    for (int i = 0; i < EFreeplayTimeZone::kFactorCount; ++i) {
        const float expected = i == EFreeplayTimeZone::kRowdy            ? 3.0f
                               : i == EFreeplayTimeZone::kVehicleTraffic ? 0.5f
                                                                         : 1.0f;
        EXPECT_FLOAT_EQ(freeplay.mTimeZones[0].mFactors[i], expected) << EFreeplayTimeZone::GetFactorName(i);
    }
    // The events of the table start by the zone's factor; the others do not. No weather
    // (whatever an earlier test left): the weather-bound incidents are never drawn.
    EWeatherStateMachine::Destroy();
    freeplay.RegisterEvents();
    // No session is started, so the zone in force is set by hand. An event's frequency is its
    // average times the zone's factor: EFPRowdy gives 2 x 3 = 6, and the others not bound to the
    // weather give 2 x 1 = 2.
    freeplay.mTimeZone = 0;
    for (int i = 0; i < freeplay.GetEventCount(); ++i) {
        EFPEvent* event = freeplay.GetEvent(i);
        event->mAverageFrequency = 2.0f;
        const BLWString& name = event->GetClassName();
        const bool weatherBound = name == u"EFPHail" || name == u"EFPEventFlashStrike" ||
                                  name == u"EFPInjuredPersonAfterStorm" || name == u"EFPMeteorShower" ||
                                  name == u"EFPSnowChaos" || name == u"EFPSnowStormMP" ||
                                  name == u"EFPMissedPersonAfterStorm" || name == u"EFPBrokenPowerLine" ||
                                  name == u"EFPOverflowAfterRain";
        EXPECT_FLOAT_EQ(event->GetFrequency(), weatherBound          ? 0.0f
                                               : name == u"EFPRowdy" ? 6.0f
                                                                     : 2.0f)
            << name.ToNarrow().GetText();
    }
}

// An overlay without a timezones element leaves the two zones of the main file. An empty element
// counts as a replacement: both zones go, and the single one from midnight takes their place.
TEST_F(FpTimeZonesTest, OverlaysReplaceTheZonesOnlyWithTheirOwnElement) {
    Main("<timezones>" + Zone("06:00") + Zone("18:00") + "</timezones>");
    Spec("none.xml", FpZonesValue("Seed", "1"));
    Spec("empty.xml", "<timezones/>");
    EFreeplay freeplay;
    freeplay.LoadParameters(true, nullptr);
    freeplay.LoadParameters(false, u"mod:Specs/none.xml");
    EXPECT_EQ(freeplay.mTimeZones.size(), 2u);
    freeplay.LoadParameters(false, u"mod:Specs/empty.xml");
    ASSERT_EQ(freeplay.mTimeZones.size(), 1u);
    EXPECT_EQ(freeplay.mTimeZones[0].mStartHour, 0);
    // A main file without the element empties them too.
    Main("");
    // Four entries are put in by hand so that the reload has something to remove; if it left the
    // list alone, the count would still be 4.
    freeplay.mTimeZones.resize(4);
    freeplay.LoadParameters(true, nullptr);
    EXPECT_EQ(freeplay.mTimeZones.size(), 1u);
}

// Loading picks one of the three limits by the difficulty: 0 takes easy, 1 medium, and any other
// value tried here, 7 and -1 included, takes hard. The rest of the test follows the limit and the
// factors through a session start, an overlay and two reloads.
TEST_F(FpTimeZonesTest, TheUpperLimitFollowsTheDifficultyAndFactorsAddUp) {
    const std::string rating =
        "<Rating>" + FpZonesValue("UpperLimitEasy", "100") + FpZonesValue("UpperLimitMedium", "200") +
        FpZonesValue("UpperLimitHard", "300") + FpZonesValue("TimeFactor", "0.5") +
        "<Factor name=\"injured\" value=\"2\"/><Factor name=\"INJURED\" value=\"4\"/>"
        "<Factor name=\"dead\"/><Factor value=\"1\"/><Factor name=\"fires\" value=\"3\"/></Rating>";
    Main(rating);
    struct Case {
        int difficulty;
        float limit;
    };
    for (const Case& c : {Case{0, 100}, Case{1, 200}, Case{2, 300}, Case{7, 300}, Case{-1, 300}}) {
        Variable("q4_difficulty")->SetInt(c.difficulty);
        EFreeplay freeplay;
        freeplay.LoadParameters(true, nullptr);
        EXPECT_FLOAT_EQ(freeplay.mRating.mUpperLimit, c.limit) << c.difficulty;
    }
    Variable("q4_difficulty")->SetInt(1);
    EFreeplay freeplay;
    // Starting the session copies the chosen limit into mUpperRatingLimit, the one the running
    // game uses. From then on it is separate from mRating.mUpperLimit.
    freeplay.StartSession(1, u"2012_fp1.q4m");
    EXPECT_FLOAT_EQ(freeplay.mUpperRatingLimit, 200.0f);
    EXPECT_FLOAT_EQ(freeplay.mRating.mChallengeAbortDifference, 100.0f) << "the default";
    EXPECT_FLOAT_EQ(freeplay.mRating.mTimeFactor, 0.5f);
    // Five Factor elements leave two entries. "injured" and "INJURED" are the same key, so the
    // second value, 4, replaces the first, and the elements lacking a value or a name are dropped.
    ASSERT_EQ(freeplay.mRating.mFactors.size(), 2u);
    EXPECT_FLOAT_EQ(freeplay.mRating.mFactors[BLString("injured")], 4.0f) << "the later one";
    EXPECT_FLOAT_EQ(freeplay.mRating.mFactors[BLString("fires")], 3.0f);

    // An overlay keeps the main file's factors; a reload moves the upper limit only.
    Spec("rating.xml", "<Rating><Factor name=\"smoke\" value=\"1\"/>" +
                           FpZonesValue("ChallengeAbortRatingDifference", "7") + "</Rating>");
    // The overlay adds "smoke" to the two existing factors, which makes three, and sets the abort
    // difference.
    freeplay.LoadParameters(false, u"mod:Specs/rating.xml");
    EXPECT_EQ(freeplay.mRating.mFactors.size(), 3u);
    EXPECT_FLOAT_EQ(freeplay.mRating.mChallengeAbortDifference, 7.0f);
    // A Rating section in the main file starts the factors afresh, so the three from before are
    // gone although this section names none. The new limit of 900 reaches mRating, but the session
    // goes on with 200.
    Main("<Rating>" + FpZonesValue("UpperLimitMedium", "900") + "</Rating>");
    freeplay.LoadParameters(true, nullptr);
    EXPECT_FLOAT_EQ(freeplay.mRating.mUpperLimit, 900.0f);
    EXPECT_FLOAT_EQ(freeplay.mUpperRatingLimit, 200.0f) << "the running limit stays";
    EXPECT_TRUE(freeplay.mRating.mFactors.empty());
    // A main file without the section keeps what the last one gave.
    Main("");
    freeplay.LoadParameters(true, nullptr);
    EXPECT_FLOAT_EQ(freeplay.mRating.mUpperLimit, 900.0f);
}

// --- The static campaign's mission ----------------------------------------------------------

std::string FpZonesMission(int index, const std::string& body) {
    return "<Mission index=\"" + std::to_string(index) + "\">" + body + "</Mission>";
}

// One session start in mode 2 reads the main file first and then the map's file, where the mission
// with the campaign's next index is looked up. The checks go through the section in the order it
// is written: budget and time, limits, weather, quest tasks, areas and the mission's own event
// parameters.
TEST_F(FpTimeZonesTest, TheMissionOfTheNextIndexIsReadWithItsLimitsTasksAndAreas) {
    GetCampaignProgress()->SetNextMissionIndex(3);
    // The values include several edge cases. The start time is outside the clock and is clamped,
    // 30 to 23 and -5 to 0. No final event limit is given, so it follows the plain one, 4. The
    // second task carries a Vehicle that its type does not use, and the last has type 9, which
    // reads no details.
    const std::string mission3 =
        FpZonesValue("StartBudget", "4500") +
        "<StartTime hour=\"30\" minute=\"-5\"/><IntroText id=\"INTRO_3\"/>" +
        FpZonesValue("MaxConcurrentlyEvents", "4") + FpZonesValue("InjuredSavedReward", "25") +
        FpZonesValue("InitialEventWaitDuration", "9") +
        "<Weather><Fog intensity=\"0.5\" color=\"ff0000:80\"/><Rain intensity=\"0.25\"/><Flash "
        "frequencyfactor=\"0.75\"/>"
        "<Sound name=\"wind.wav\" volume=\"0.5\"/></Weather>"
        "<Quest>"
        "<Task>" +
        FpZonesValue("Type", "1") +
        "<Text id=\"T1\"/><Vehicle id=\"fire truck\" price=\"900\"/></Task>"
        "<Task>" +
        FpZonesValue("Type", "2") + FpZonesValue("CheckSpecialMessage", "3") +
        FpZonesValue("CheckBudget", "800") +
        "<SpecialMessage id=\"SM\"/><Upgrade id=\"hose\" price=\"50\" level=\"2\"/><Vehicle "
        "id=\"ignored\"/></Task>"
        "<Task>" +
        FpZonesValue("Type", "3") +
        "<Event id=\"EFPEventHeartAttack\" number=\"2\"/></Task>"
        "<Task>" +
        FpZonesValue("Type", "9") +
        "<Event id=\"x\" number=\"2\"/></Task>"
        "</Quest>"
        "<events><EFPEventHeartAttack>" +
        FpZonesValue("AverageFrequency", "7") +
        "</EFPEventHeartAttack></events>"
        "<EventAreas><Area name=\"market\"/><Area/><Area name=\"harbour\"/></EventAreas>";
    // Mission 3 appears twice and the first one counts, so the budget is 4500 and not 2. Mission 1
    // stands before it to show that the index is compared and not the place in the list.
    Spec("fp_params_map1.xml", "<Missions>" + FpZonesMission(1, FpZonesValue("StartBudget", "1")) +
                                   FpZonesMission(3, mission3) +
                                   FpZonesMission(3, FpZonesValue("StartBudget", "2")) + "</Missions>");
    // The main file gives the event its full set of parameters. The mission later names the
    // frequency alone, so the worth of 6 and the enabled state can come from nowhere else.
    Main("<events><EFPEventHeartAttack>" + FpZonesValue("Enabled", "1") +
         FpZonesValue("AverageFrequency", "1") + FpZonesValue("Worth", "6") +
         "</EFPEventHeartAttack></events>");

    EFreeplay freeplay;
    ConsoleMark mark;
    freeplay.StartSession(2, u"2012_fp1.q4m");
    int missing = 0;
    // A comparison yields 0 or 1, so this sum counts the lines that match in full.
    for (const std::string& line : mark.Since()) missing += line == "Missing specs xml: ";
    EXPECT_EQ(missing, 1) << "the static campaign has no mode overlay";
    const EFreeplayMissionSection& m = freeplay.mMissionSection;
    EXPECT_EQ(m.mStartBudget, 4500) << "the first mission of the index";
    EXPECT_EQ(freeplay.mParameters.mStartBudget, 4500) << "the campaign's budget over the global one";
    EXPECT_EQ(freeplay.GetMoney(), 4500);
    EXPECT_EQ(m.mStartHour, 23);
    EXPECT_EQ(m.mStartMinute, 0);
    EXPECT_EQ(m.mIntroTextId, BLWString(u"INTRO_3"));
    EXPECT_EQ(m.mConcurrentEvents, 4);
    EXPECT_EQ(m.mFinalConcurrentEvents, 4);
    EXPECT_EQ(m.mInjuredSavedReward, 25);
    EXPECT_FLOAT_EQ(freeplay.mParameters.mInitialEventWaitDuration, 9.0f) << "a global key";
    EXPECT_FLOAT_EQ(m.mFogIntensity, 0.5f);
    // The colour is written as hex digits for red, green and blue, then a colon and the alpha:
    // "ff0000:80" gives red 255, green 0 and alpha 0x80, which is 128.
    EXPECT_EQ(m.mFogColor.r, 255);
    EXPECT_EQ(m.mFogColor.g, 0);
    EXPECT_EQ(m.mFogColor.a, 0x80);
    EXPECT_FLOAT_EQ(m.mRain, 0.25f);
    EXPECT_FLOAT_EQ(m.mSnow, 0.0f);
    EXPECT_FLOAT_EQ(freeplay.GetFlashFactor(), 0.75f);
    EXPECT_EQ(m.mSoundName, BLWString(u"wind.wav"));
    EXPECT_FLOAT_EQ(m.mSoundVolume, 0.5f);
    EXPECT_EQ(m.mSound2Name.GetLength(), 0);

    // The task's type decides which element is read: Vehicle for 1, Upgrade for 2, Event for 3. A
    // task of an unknown type still takes its place in the list, so the count is four and later
    // positions do not shift, but its event number stays 0.
    ASSERT_EQ(m.mQuestTasks.size(), 4u);
    EXPECT_EQ(m.mQuestTasks[0].mVehicleId, BLWString(u"fire truck"));
    EXPECT_EQ(m.mQuestTasks[0].mVehiclePrice, 900);
    EXPECT_EQ(m.mQuestTasks[0].mTextId, BLWString(u"T1"));
    EXPECT_EQ(m.mQuestTasks[1].mUpgradeId, BLWString(u"hose"));
    EXPECT_EQ(m.mQuestTasks[1].mUpgradePrice, 50);
    EXPECT_EQ(m.mQuestTasks[1].mUpgradeLevel, 2);
    EXPECT_EQ(m.mQuestTasks[1].mVehicleId.GetLength(), 0) << "another type's field is not read";
    EXPECT_TRUE(m.mQuestTasks[1].mCheckSpecialMessage);
    EXPECT_EQ(m.mQuestTasks[1].mBudgetCheck, 800);
    EXPECT_EQ(m.mQuestTasks[1].mSpecialMessageId, BLWString(u"SM"));
    EXPECT_EQ(m.mQuestTasks[2].mEventId, BLWString(u"EFPEventHeartAttack"));
    EXPECT_EQ(m.mQuestTasks[2].mEventNumber, 2);
    EXPECT_EQ(m.mQuestTasks[3].mEventNumber, 0);
    for (const EFPQuestTask& task : m.mQuestTasks)
        EXPECT_FALSE(task.mFulfilled || task.mSpecialMessageReached);

    // The area without a name is skipped, so "harbour" moves up to position 1.
    ASSERT_EQ(m.mEventAreas.size(), 2u);
    EXPECT_EQ(m.mEventAreas[1], BLWString(u"harbour"));

    // The mission's event section changed the frequency only.
    EFPEvent* heart = nullptr;
    // Events are looked up by class name because their position in the table is not something the
    // test should depend on.
    for (int i = 0; i < freeplay.GetEventCount(); ++i)
        if (freeplay.GetEvent(i)->GetClassName() == u"EFPEventHeartAttack") heart = freeplay.GetEvent(i);
    ASSERT_NE(heart, nullptr);
    EXPECT_FLOAT_EQ(heart->mAverageFrequency, 7.0f);
    EXPECT_FLOAT_EQ(heart->mWorth, 6.0f);
    EXPECT_TRUE(heart->IsEnabled());
}

// The section is first filled with values that differ from the defaults. Loading an overlay whose
// missions do not include index 5 must then reset all of it, not just leave it as it was: the
// budget goes from 3 to 100000, the hour from 3 to 12, and the lists are emptied.
TEST_F(FpTimeZonesTest, AFileWithoutTheMissionOfTheIndexLeavesTheResetValues) {
    GetCampaignProgress()->SetNextMissionIndex(5);
    Spec("missions.xml",
         "<Missions>" + FpZonesMission(4, FpZonesValue("StartBudget", "1")) + "<Mission/></Missions>");
    EFreeplay freeplay;
    freeplay.mMissionSection.mStartBudget = 3;
    freeplay.mMissionSection.mStartHour = 3;
    freeplay.mMissionSection.mQuestTasks.resize(2);
    freeplay.mMissionSection.mEventAreas.emplace_back(u"x");
    freeplay.mMissionSection.mFogColor = BLColor::FromBytes(1, 2, 3, 4);
    freeplay.LoadParameters(false, u"mod:Specs/missions.xml");
    const EFreeplayMissionSection& m = freeplay.mMissionSection;
    EXPECT_EQ(m.mStartBudget, 100000);
    EXPECT_EQ(m.mStartHour, 12);
    EXPECT_EQ(m.mStartMinute, 0);
    EXPECT_EQ(m.mConcurrentEvents, 2);
    EXPECT_TRUE(m.mQuestTasks.empty());
    EXPECT_TRUE(m.mEventAreas.empty());
    EXPECT_EQ(m.mFogColor.r, 255);
    EXPECT_EQ(m.mFogColor.a, 255);

    // The main file's section is never read; a mission without "index" never matches -1.
    GetCampaignProgress()->SetNextMissionIndex(-1);
    Main("<Missions><Mission><StartBudget value=\"9\"/></Mission></Missions>");
    freeplay.mMissionSection.mStartBudget = 3;
    freeplay.LoadParameters(true, nullptr);
    EXPECT_EQ(freeplay.mMissionSection.mStartBudget, 3);
    EXPECT_FALSE(freeplay.LoadMissionSection(nullptr, false));
}

// Either limit can be given without the other, with different effects. A final limit of 6 alone
// leaves the plain one at its default of 2, while a plain limit of 3 alone also sets the final one
// to 3. A colour without a colon gets the full alpha of 255.
TEST_F(FpTimeZonesTest, AMissionFinalLimitAndColourTextsOfAnyLength) {
    GetCampaignProgress()->SetNextMissionIndex(0);
    struct Case {
        std::string body;
        int concurrent, final;
        int r, g, b, a;
    };
    // Five thousand digits, an empty text and letters that are not hex digits must all load
    // without upsetting the limits. Their cases hold -1 for the colour, which makes the loop skip
    // the colour checks, as the result is not laid down.
    const std::string longColour(5000, 'f');
    const Case cases[] = {
        {FpZonesValue("FinalMaxConcurrentlyEvents", "6"), 2, 6, 255, 255, 255, 255},
        {FpZonesValue("MaxConcurrentlyEvents", "3") + "<Weather><Fog color=\"00ff00\"/></Weather>", 3, 3, 0,
         255, 0, 255},
        {"<Weather><Fog color=\"" + longColour + "\"/></Weather>", 2, 2, -1, -1, -1, -1},
        {"<Weather><Fog color=\"\"/></Weather>", 2, 2, -1, -1, -1, -1},
        {"<Weather><Fog color=\"zz:zz:zz\"/></Weather>", 2, 2, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        Spec("m.xml", "<Missions>" + FpZonesMission(0, c.body) + "</Missions>");
        EFreeplay freeplay;
        freeplay.LoadParameters(false, u"mod:Specs/m.xml");
        const EFreeplayMissionSection& m = freeplay.mMissionSection;
        EXPECT_EQ(m.mConcurrentEvents, c.concurrent) << c.body.substr(0, 60);
        EXPECT_EQ(m.mFinalConcurrentEvents, c.final) << c.body.substr(0, 60);
        if (c.r >= 0) {
            EXPECT_EQ(m.mFogColor.r, c.r);
            EXPECT_EQ(m.mFogColor.g, c.g);
            EXPECT_EQ(m.mFogColor.b, c.b);
            EXPECT_EQ(m.mFogColor.a, c.a);
        }
    }
}

// --- Weather --------------------------------------------------------------------------------

class FpWeatherTest : public FpTimeZonesTest {
protected:
    // The weather machine is a global object, created before each test's session and destroyed
    // after it, so states left by one climate cannot reach the next test. The client queue is
    // emptied while the base fixture, and with it the game, still exists.
    FpWeatherTest() { EWeatherStateMachine::Create(); }
    ~FpWeatherTest() override {
        EWeatherStateMachine::Destroy();
        game->ClearClientQueue();
    }
    // The game's tick counter moves on by one and the freeplay steps.
    void Step(EFreeplay& freeplay) {
        // The tick to reach is worked out before ResetTicks discards the counter. SyncTick is
        // given that tick plus kSyncTickLag, because the counter it sets stays behind the given
        // tick by that lag.
        const int32_t tick = game->GetTick() + 1;
        game->ResetTicks();
        game->SyncTick(tick + Game::kSyncTickLag);
        freeplay.Update();
    }
};

// The climate names "fair" as its first state although "rainy" stands first in the file. Equal
// minimum and maximum durations of 600 fix how long it lasts, so the 200 steps are enough for the
// blend to finish but not for the transition to rain.
TEST_F(FpWeatherTest, TheClimateOfTheFilesDrivesTheWeatherOfTheGame) {
    Main("<climate initial=\"fair\"><weather name=\"rainy\" changeduration=\"1\"><rain "
         "intensity=\"1\"/></weather>"
         "<weather name=\"fair\" changeduration=\"1\" minduration=\"600\" maxduration=\"600\">"
         "<flash frequencyfactor=\"0.4\"/><transition state=\"rainy\"/></weather></climate>");
    EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    EFreeplay freeplay;
    freeplay.StartSession(0, u"2012_fp1.q4m");
    ASSERT_EQ(weather->GetStates().GetCount(), 2);
    EXPECT_EQ(weather->GetCurrentStateName(), BLWString(u"fair")) << "the game started the machine";
    // One game minute of blending at the day clock's rate brings the lightning in.
    for (int i = 0; i < 200; ++i) {
        Step(freeplay);
    }
    EXPECT_FLOAT_EQ(weather->GetBlended().flash, 0.4f);
    EXPECT_FLOAT_EQ(freeplay.GetFlashFactor(), 0.4f);
    EXPECT_EQ(weather->GetCurrentStateName(), BLWString(u"fair"));

    // The static campaign runs its own weather: the machine stands.
    freeplay.mMode = 2;
    freeplay.mMissionSection.mFlashFrequencyFactor = 0.1f;
    weather->SetState(weather->GetStates().Find(u"rainy"), 0.0f);
    const float rainBefore = weather->GetBlended().rain;
    for (int i = 0; i < 50; ++i) {
        Step(freeplay);
    }
    EXPECT_FLOAT_EQ(weather->GetBlended().rain, rainBefore);
    EXPECT_FLOAT_EQ(freeplay.GetFlashFactor(), 0.1f);
}

// A seeded game (the parameter file's "Seed", else the console's fp_seed) has the same
// weather whatever the clock says at its start: the state drawn first, how long it lasts,
// its wind and the next draws; an unseeded one takes its weather from the clock.
TEST_F(FpWeatherTest, ASeededGameHasTheSameWeatherWhateverTheClock) {
    // There is no initial state here, and the durations have a wide range from 60 to 900, so both
    // have to be drawn and a difference between two seeds can show.
    const std::string climate =
        "<climate><weather name=\"fair\" minduration=\"60\" maxduration=\"900\"><transition "
        "state=\"rainy\"/><transition state=\"fair\"/></weather><weather name=\"rainy\" "
        "minduration=\"60\" maxduration=\"900\"><transition state=\"fair\"/></weather></climate>";
    struct Case {
        const char* how;
        std::string seedKey;
        int consoleSeed;
        bool same;
    };
    const Case cases[] = {
        {"the file's seed", FpZonesValue("Seed", "41"), 0, true},
        {"the console's seed", "", 41, true},
        {"the file's seed before the console's", FpZonesValue("Seed", "41"), 9, true},
        {"no seed", "", 0, false},
    };
    // What a start leaves behind, kept for comparison. The extra number drawn from the machine's
    // generator matters most: it shows whether two generators are at the same point even when
    // state and duration happen to agree.
    struct Course {
        BLWString state;
        int32_t duration;
        float wind;
        uint32_t next;
    };
    for (const Case& c : cases) {
        Main(c.seedKey + climate);
        BLVariable* seed = Variable("fp_seed");
        ASSERT_NE(seed, nullptr);
        // Starts a game as if the system clock stood at the given tick. The general generator is
        // seeded with 3 each time, so between calls just the clock bias and the seed settings
        // differ. The values are copied out before the local freeplay is destroyed.
        auto start = [&](uint32_t clock) {
            os::SetTickCountBias(clock);
            os::srand(3);
            EFreeplay freeplay;
            freeplay.StartSession(0, u"2012_fp1.q4m");
            EWeatherStateMachine* weather = EWeatherStateMachine::Get();
            return Course{weather->GetCurrentStateName(), weather->GetDurationTicks(),
                          weather->GetCurrentState() ? weather->GetCurrentState()->values.windDirection
                                                     : -1.0f,
                          weather->GetRandom().Next()};
        };
        seed->SetInt(c.consoleSeed);
        const Course a = start(0), b = start(7777777);
        // For the case with both seeds, the console's 9 is taken away before the third start. If
        // that game still matches the first, the file's 41 decided alone. In the other cases the
        // console's seed stays as it was.
        seed->SetInt(c.consoleSeed == 9 ? 0 : c.consoleSeed);
        const Course d = start(123456789);
        seed->SetInt(0);
        os::SetTickCountBias(0);
        // Seeded starts must agree in both values. Without a seed they must differ in at least
        // one, since one of them alone could match by chance; the remaining checks make no sense
        // then and are skipped.
        EXPECT_EQ(a.duration == b.duration && a.next == b.next, c.same) << c.how;
        if (!c.same) continue;
        EXPECT_EQ(a.state, b.state) << c.how;
        EXPECT_EQ(a.wind, b.wind) << c.how;
        EXPECT_EQ(a.duration, d.duration) << c.how << ": the file's seed alone";
        EXPECT_EQ(a.next, d.next) << c.how;
    }
}

// One transition to a state that does not exist makes the whole climate invalid, so not even "a"
// is kept and there is no lightning. The inner block ends the freeplay's life while a special
// weather is active, and the check after it relies on that destruction having ended the weather.
TEST_F(FpWeatherTest, AFaultyClimateLeavesNoStatesAndTheGameEndsASpecialWeather) {
    Main("<climate><weather name=\"a\"><transition state=\"nowhere\"/></weather></climate>");
    EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    {
        EFreeplay freeplay;
        freeplay.StartSession(0, u"2012_fp1.q4m");
        EXPECT_EQ(weather->GetStates().GetCount(), 0);
        EXPECT_FLOAT_EQ(freeplay.GetFlashFactor(), 0.0f);
        weather->PrepareSpecialState()->rain = 1.0f;
        weather->EnterSpecialState();
        ASSERT_TRUE(weather->IsSpecialStateActive());
    }
    EXPECT_FALSE(weather->IsSpecialStateActive()) << "the next game draws its weather again";
}

// Only a host draws; each state it enters reaches its clients with its name.
TEST_F(FpWeatherTest, AHostSendsEveryStateItEntersAndAClientDrawsNone) {
    Main("<climate><weather name=\"storm\" changeduration=\"1\" minduration=\"1\" "
         "maxduration=\"1\"/></climate>");
    // Counts the queued weather changes that carry the name "storm"; other events in the queue are
    // passed over.
    auto weatherChanges = [this] {
        int n = 0;
        for (const auto& event : game->GetClientQueue())
            if (auto* change = dynamic_cast<MPChangeWeatherEvent*>(event.get()))
                n += change->mState == u"storm";
        return n;
    };
    game->SetSessionType(3);
    EFreeplay freeplay;
    freeplay.StartSession(3, u"2012_fp1.q4m");
    EXPECT_EQ(weatherChanges(), 1) << "the start";
    // One game minute at the day clock's 24 is 50 steps; the state is entered again.
    for (int i = 0; i < 60; ++i) Step(freeplay);
    EXPECT_EQ(weatherChanges(), 2);

    game->ClearClientQueue();
    game->SetSessionType(6);
    // On a host, 120 steps would bring at least two more entries, so an empty count here means
    // that the client drew nothing and not that the time was too short.
    for (int i = 0; i < 120; ++i) Step(freeplay);
    EXPECT_EQ(weatherChanges(), 0);
    game->SetSessionType(0);
}

} // namespace
