/*
 * Runs small XML climates through the weather values, the state list and the state machine, and
 * compares the outcome with numbers worked out by hand. Loading turns the climate element into
 * states. Start enters the first one, and Update compares the game's tick with the state's
 * duration, changes state when it is up and writes the blended values to the scene's layers. The
 * machine tests set the clock by hand, so a change falls on a known step. They also cover what a
 * host queues for its clients, the special state laid over the climate, and the saved form.
 */
#include "Game/world/weatherstatemachine.h"

#include "Game/common/memoryarchive.h"
#include "Game/scene/weatherlayers.h"
#include "Game/state/Game.h"
#include "Game/state/SessionType.h"
#include "net/game/mpeffectevents.h"
#include "net/mpevent.h"
#include "platform/os/random.h"
#include "re_dodeziz/xml.h"
#include "support/bytebuilder.h"
#include "support/consolemark.h"
#include "tests/Game/scene/scenefixture.h"
#include "worldarchive.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ConsoleMark;

// EXPECT rather than ASSERT, because the ASSERT macros return without a value and so fit void
// functions alone. On bad XML the caller still gets a document, and the failure message shows the
// text.
std::unique_ptr<BLXmlDocument> Parse(const std::string& xml) {
    auto doc = std::make_unique<BLXmlDocument>();
    EXPECT_TRUE(doc->Parse(xml.data(), xml.size())) << xml;
    return doc;
}

// The climate of a test: "fair" and "rain" with fixed durations, going to each other.
const char* kClimate = R"(<climate initial="fair">
  <weather name="fair" minduration="60" maxduration="60" changeduration="10">
    <fog intensity="0.2" color="204060"/><wind intensity="0.5"/>
    <transition state="rain"/>
  </weather>
  <weather name="rain" minduration="30" maxduration="30" changeduration="20">
    <rain intensity="1"/><snow intensity="0.5"/><storm intensity="0.25"/><flash frequencyfactor="0.8"/>
    <fog intensity="1.0" color="ff0000:80"/><sound name="drops"/><sound2 name="gusts"/>
    <transition state="fair"/>
  </weather>
</climate>)";

// A game whose tick counter the test sets, a scene with its layers and a machine.
struct WeatherFixture {
    // The members are complete before this body runs, so the scene can be adjusted and the climate
    // loaded here. The machine isn't started: a test can still change the rate, the session type
    // or the climate first.
    WeatherFixture() {
        game.MakeCurrent();
        scene->mTimeSpeed = 60; // one game minute per real second: 20 steps a minute
        // The parsed document lives until the end of this statement, so the machine must not keep
        // pointers into it after LoadParameters returns.
        machine.LoadParameters(Parse(kClimate)->FirstChildElement("climate"));
    }
    // Host tests leave events in the client queue; emptying it keeps them from outlasting the
    // fixture.
    ~WeatherFixture() { game.ClearClientQueue(); }
    // SyncTick is given a tick that runs kSyncTickLag ahead of the one GetTick then reports, so
    // the lag is added here. The reset comes first so that a test may set any tick, whatever the
    // counter held. A failed ASSERT leaves this helper alone and the test goes on.
    void SetTick(int32_t tick) {
        game.ResetTicks();
        game.SyncTick(tick + Game::kSyncTickLag);
        ASSERT_EQ(tick, game.GetTick());
    }
    // The order of declaration matters: the game is built before the scene and the machine, and
    // destroyed after them.
    Game game;
    scenetest::ScopedScene scene;
    EWeatherStateMachine machine;
};

std::vector<uint8_t> Bytes(const EMemoryArchive& a) {
    std::vector<uint8_t> b(size_t(a.GetByteCount()));
    // An empty vector's data() may be null, so nothing is copied for an archive without bytes.
    if (!b.empty()) a.CopyBytes(b.data());
    return b;
}

TEST(EWeatherValues, ClimateAttributesFillTheValuesAndTheRestKeepsItsDefaults) {
    const auto doc = Parse(R"(<w changeduration="0"><fog intensity="x1"/><wind intensity="0.75"/>
        <rain/><flash frequencyfactor="0.5"/></w>)");
    EWeatherValues v;
    // A value other than the default, so that the test can tell "left alone" from "reset to 0"
    // after Load.
    v.hail = 0.3f;
    v.Load(*doc->FirstChildElement("w"));
    EXPECT_FLOAT_EQ(0.1f, v.changeDuration) << "a change takes at least 0.1 minutes";
    EXPECT_FLOAT_EQ(0.0f, v.fog) << "text that is no number reads 0";
    EXPECT_EQ(BLColor::FromBytes(255, 255, 255, 255), v.color) << "no fog colour: white";
    EXPECT_FLOAT_EQ(0.75f, v.wind);
    EXPECT_FLOAT_EQ(0.0f, v.rain) << "a child without its attribute changes nothing";
    EXPECT_FLOAT_EQ(0.5f, v.flash);
    EXPECT_FLOAT_EQ(0.3f, v.hail) << "hail is not read from the file";
    EXPECT_FLOAT_EQ(0.0f, v.exitDuration);
}

// The fixed part is 48 bytes: three floats (0 to 11), four colour bytes (12 to 15) and eight
// floats (16 to 47). The two sound names follow. The fields hold different numbers, so two that
// swapped places would show. Changing this order breaks the reading of existing saves.
TEST(EWeatherValues, StoredFormIsTheFieldsInOrderAndReadsBackWhole) {
    EWeatherValues v;
    v.changeDuration = 1, v.exitDuration = 2, v.fog = 3;
    v.color = BLColor::FromBytes(10, 20, 30, 40);
    v.rain = 4, v.hail = 5, v.meteor = 6, v.snow = 7, v.storm = 8, v.wind = 9, v.windDirection = 10,
    v.flash = 11;
    v.sound = BLWString(u"a");
    const std::vector<uint8_t> expected = ByteBuilder()
                                              .F32(1)
                                              .F32(2)
                                              .F32(3)
                                              .U8(10)
                                              .U8(20)
                                              .U8(30)
                                              .U8(40)
                                              .F32(4)
                                              .F32(5)
                                              .F32(6)
                                              .F32(7)
                                              .F32(8)
                                              .F32(9)
                                              .F32(10)
                                              .F32(11)
                                              .Wide(u"a")
                                              .Wide(u"")
                                              .bytes;
    EXPECT_EQ(expected, worldtest::StoredBytes([&](EArchive& a) { v.SerializeTo(a); }));
    EWeatherValues back;
    // The stored sound2 is empty. Starting from "old" shows that reading an empty name replaces
    // the earlier one; otherwise the comparison of the bytes below would fail.
    back.sound2 = BLWString(u"old");
    EXPECT_TRUE(worldtest::ReadStored(expected, [&](EArchive& a) { return back.SerializeFrom(a); }));
    EXPECT_EQ(expected, worldtest::StoredBytes([&](EArchive& a) { back.SerializeTo(a); }));
    // Cut anywhere: false, and the values are as they were.
    for (size_t cut : {size_t(0), size_t(5), size_t(14), expected.size() - 5}) {
        // Cut 5 ends inside exitDuration and cut 14 inside the colour, so a read that wrote fields
        // as it went would already have changed changeDuration from 15 to 1.
        EWeatherValues kept;
        const std::vector<uint8_t> part(expected.begin(), expected.begin() + long(cut));
        EXPECT_FALSE(worldtest::ReadStored(part, [&](EArchive& a) { return kept.SerializeFrom(a); })) << cut;
        EXPECT_FLOAT_EQ(15.0f, kept.changeDuration) << cut;
        EXPECT_FLOAT_EQ(0.0f, kept.flash) << cut;
    }
}

TEST(EWeatherValues, BlendMovesEveryLayerAndTurnsTheWindAlongTheShorterArc) {
    EWeatherValues from, to, out;
    from.fog = 0, to.fog = 1;
    from.color = BLColor::FromBytes(0, 100, 255, 255);
    to.color = BLColor::FromBytes(255, 100, 0, 255);
    from.windDirection = 350, to.windDirection = 30;
    // The exit duration of the state left is still 0 here, which means the change duration of the
    // state entered counts: 5 of 10 minutes, a factor of 0.5.
    to.changeDuration = 10;
    to.sound = BLWString(u"s");
    EWeatherValues::Blend(from, to, 5.0f, out);
    EXPECT_FLOAT_EQ(0.5f, out.fog);
    // Red rises from 0 to 127.5 and blue falls from 255 to 127.5; both round up to 128.
    EXPECT_EQ(BLColor::FromBytes(128, 100, 128, 255), out.color);
    // From 350 to 30 is +40 the short way, and half of that gives 370. The blend doesn't wrap its
    // result into 0 to 360, so users of the direction have to accept larger values.
    EXPECT_FLOAT_EQ(370.0f, out.windDirection) << "through north, not back round";
    EXPECT_EQ(u"s", std::u16string(out.sound.View()));
    EXPECT_FLOAT_EQ(10.0f, out.changeDuration);
    // An exit duration of the state left governs the change.
    from.exitDuration = 2;
    // 5 minutes of an exit duration of 2 would be a factor of 2.5; it is held to 1. The result
    // reports 2 as its change duration, not the 10 of the state entered.
    EWeatherValues::Blend(from, to, 5.0f, out);
    EXPECT_FLOAT_EQ(1.0f, out.fog) << "past the exit duration";
    EXPECT_FLOAT_EQ(2.0f, out.changeDuration);
    EWeatherValues::Blend(from, to, -1.0f, out);
    EXPECT_FLOAT_EQ(0.0f, out.fog) << "held to the start";
}

// A fault anywhere in a climate drops the whole climate, even the states that were read correctly.
// The error inside a transition is printed first, then the line naming the state that holds it.
TEST(EWeatherStateList, FaultyClimatesPrintTheirTextAndLeaveNoStates) {
    const struct {
        const char* xml;
        std::vector<std::string> lines;
    } cases[] = {
        {R"(<climate><weather minduration="1"/></climate>)", {"?missing name in weather state"}},
        {R"(<climate><weather name="a"><transition weight="2"/></weather></climate>)",
         {"?missing state in weather transition", "?failed loading transition in weather state 'a'"}},
        {R"(<climate><weather name="a"><transition state="nowhere"/></weather></climate>)",
         {"?destination weather state 'nowhere' not found", "?in state 'a'"}},
    };
    for (const auto& c : cases) {
        EWeatherStateMachine machine;
        // A good climate goes in first, so a count of 0 afterwards shows that the failed load also
        // cleared the earlier states.
        machine.LoadParameters(Parse(kClimate)->FirstChildElement("climate"));
        ASSERT_EQ(2, machine.GetStates().GetCount());
        // Taken after the good load, so that Since() returns the lines of the faulty one.
        ConsoleMark mark;
        machine.LoadParameters(Parse(c.xml)->FirstChildElement("climate"));
        EXPECT_EQ(c.lines, mark.Since()) << c.xml;
        EXPECT_EQ(0, machine.GetStates().GetCount()) << c.xml;
    }
    EWeatherStateMachine machine;
    machine.LoadParameters(nullptr);
    EXPECT_EQ(0, machine.GetStates().GetCount());
}

TEST(EWeatherStateList, NamesAreFoundWithoutCaseAndAnUnknownInitialIsIgnored) {
    EWeatherStateList list;
    // Load succeeds although no state is called "fog": a wrong initial name isn't an error, unlike
    // a wrong transition target.
    ASSERT_TRUE(
        list.Load(Parse(R"(<climate initial="fog"><weather name="Fair"/><weather name="Rain"/></climate>)")
                      ->FirstChildElement("climate")));
    EXPECT_EQ(list.GetState(1), list.Find(u"rAIN"));
    EXPECT_EQ(nullptr, list.Find(u"snow"));
    EXPECT_EQ(nullptr, list.GetInitialState());
    BLRandom random;
    random.Seed(7);
    EXPECT_NE(nullptr, list.ChooseInitialState(random)) << "a random state instead";
}

TEST(EWeatherStateList, WeightsChooseInProportionAndTheFirstIsTheDefault) {
    const auto doc = Parse(R"(<climate>
        <weather name="a"><transition state="b" weight="1"/><transition state="c" weight="3"/></weather>
        <weather name="z"><transition state="b" weight="0"/><transition state="c" weight="0"/></weather>
        <weather name="one"><transition state="c" weight="0.001"/></weather>
        <weather name="b"/><weather name="c"/></climate>)");
    EWeatherStateList list;
    ASSERT_TRUE(list.Load(doc->FirstChildElement("climate")));
    BLRandom random;
    random.Seed(12345);
    int c = 0;
    // The comparison adds 1 for a draw of "c" and 0 for "b".
    for (int i = 0; i < 4000; ++i) c += list.Find(u"a")->ChooseNextState(random) == list.Find(u"c");
    // The spread of 4000 draws at 3/4 is the square root of 4000 * 0.75 * 0.25, about 27, so 120
    // allows more than four times that. The fixed seed makes the count the same on each run.
    EXPECT_NEAR(3000, c, 120) << "weights 1 and 3: three times in four";
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(list.Find(u"b"), list.Find(u"z")->ChooseNextState(random)) << "all 0: the first";
        // The weight of 0.001 is measured against the sum of the weights, not against 1, so a lone
        // transition is taken however small it is.
        ASSERT_EQ(list.Find(u"c"), list.Find(u"one")->ChooseNextState(random)) << "a single one always";
    }
    // Without transitions the state is its own successor, so callers get a state and not null.
    EXPECT_EQ(list.Find(u"b"), list.Find(u"b")->ChooseNextState(random)) << "none: entered again";
}

TEST(EWeatherStateMachine, AnEmptyClimateRunsTheDefaultStateWithNoWeather) {
    WeatherFixture f;
    f.machine.LoadParameters(Parse("<climate/>")->FirstChildElement("climate"));
    EXPECT_EQ(0, f.machine.GetStates().GetCount());
    // Values that the default state doesn't have. They must be gone after Update, which shows that
    // the machine writes the layers even when the climate is empty.
    f.scene->mRain->SetIntensity(0.7f);
    f.scene->mFog->SetColorComponent(0, 10);
    f.machine.Start();
    f.machine.Update();
    EXPECT_EQ(EWeatherStateList::GetDefaultState(), f.machine.GetCurrentState());
    EXPECT_EQ(u"", std::u16string(f.machine.GetCurrentStateName().View()));
    EXPECT_FLOAT_EQ(0.0f, f.scene->mRain->GetIntensity());
    EXPECT_EQ(255, f.scene->mFog->GetColorComponent(0));
}

// 60 game minutes at rate 60 last 60 real seconds, which is 1200 steps; rate 120 halves that. At
// 24 they last 150 seconds, or 3000 steps. Rates 0 and 1 give the same 3000, so they count as 24:
// no division by zero, and no 72000 steps at rate 1.
TEST(EWeatherStateMachine, DurationsAreDrawnInGameMinutesAtTheClockRate) {
    const struct {
        int rate;
        int32_t ticks; // 60 game minutes at 20 steps a second
    } cases[] = {{60, 1200}, {120, 600}, {0, 3000}, {1, 3000}, {24, 3000}};
    for (const auto& c : cases) {
        WeatherFixture f;
        // Set before Start, because the duration is turned into ticks when the state is entered.
        f.scene->mTimeSpeed = c.rate;
        f.machine.Start();
        EXPECT_EQ(u"fair", std::u16string(f.machine.GetCurrentStateName().View()));
        EXPECT_EQ(c.ticks, f.machine.GetDurationTicks()) << c.rate;
    }
}

TEST(EWeatherStateMachine, TheStateChangesWhenItsTimeIsUpAndTheLayersFollowTheBlend) {
    WeatherFixture f;
    os::srand(3);
    f.machine.Start();
    f.machine.Update();
    EXPECT_FLOAT_EQ(0.2f, f.scene->mFog->GetDensity()) << "the initial state's values at once";
    EXPECT_FLOAT_EQ(0.5f, f.scene->mWind->GetStrength());
    const float fairWind = f.machine.GetCurrentState()->values.windDirection;
    // 1199 is the last step of "fair": its 1200 ticks are up when the count of elapsed steps
    // reaches 1200, not before.
    f.SetTick(1199);
    f.machine.Update();
    EXPECT_EQ(u"fair", std::u16string(f.machine.GetCurrentStateName().View()));
    f.SetTick(1200);
    f.machine.Update();
    ASSERT_EQ(u"rain", std::u16string(f.machine.GetCurrentStateName().View()));
    const float rainWind = f.machine.GetCurrentState()->values.windDirection;
    // Brings the difference into -180 to 180. For 350 to 40 it is -310; adding 540 gives 230, and
    // taking 180 off leaves a turn of 50. fmod keeps the sign of its argument, so the 540 also
    // keeps that argument positive.
    const float turn = std::fmod(rainWind - fairWind + 540.0f, 360.0f) - 180.0f;
    EXPECT_LE(std::fabs(turn), 60.0f) << "the wind turns by 60 degrees at most";
    // Halfway through the 20-minute change (20 steps a minute).
    f.SetTick(1200 + 200);
    f.machine.Update();
    // 200 of 400 steps is a factor of 0.5, so fog goes from 0.2 to 1.0 by way of 0.6. "rain" names
    // no wind, so the strength falls from 0.5 towards 0 and passes 0.25.
    EXPECT_FLOAT_EQ(0.6f, f.scene->mFog->GetDensity());
    EXPECT_FLOAT_EQ(0.5f, f.scene->mRain->GetIntensity());
    EXPECT_FLOAT_EQ(0.25f, f.scene->mSnow->GetIntensity());
    EXPECT_FLOAT_EQ(0.125f, f.scene->mStorm->GetIntensity());
    EXPECT_FLOAT_EQ(0.25f, f.scene->mWind->GetStrength());
    EXPECT_FLOAT_EQ(0.4f, f.scene->mFlash->GetFrequency());
    EXPECT_EQ(0x90, f.scene->mFog->GetColorComponent(0)); // 0x20 + floor(223 / 2 + 0.5)
    EXPECT_EQ(0x20, f.scene->mFog->GetColorComponent(1));
    EXPECT_EQ(0x30, f.scene->mFog->GetColorComponent(2));
    // The change is complete at 1600, while the 600 steps of "rain" itself last until 1800, so no
    // further state is drawn yet.
    f.SetTick(1200 + 400);
    f.machine.Update();
    EXPECT_FLOAT_EQ(1.0f, f.scene->mRain->GetIntensity());
    EXPECT_EQ(u"drops", std::u16string(f.machine.GetBlended().sound.View()));
    EXPECT_EQ(128, f.machine.GetBlended().color.a);
    EXPECT_FLOAT_EQ(f.machine.GetFlashFrequency(), 0.8f);
}

TEST(EWeatherStateMachine, OnlyTheHostDrawsAndItTellsTheClientsEachChange) {
    {
        // The block destroys the client's game and machine before the host's fixture makes its own
        // game current.
        WeatherFixture f;
        f.game.SetSessionType(session::Client);
        f.machine.SetStateByName(u"fair", 90.0f);
        // Far beyond the 1200 steps of "fair", where a host would have moved on. A client changes
        // state when it is told to.
        f.SetTick(100000);
        f.machine.Update();
        EXPECT_EQ(u"fair", std::u16string(f.machine.GetCurrentStateName().View())) << "a client waits";
        EXPECT_TRUE(f.game.GetClientQueue().empty());
        // An unknown name is ignored as a whole: the direction of 10 isn't taken over either.
        f.machine.SetStateByName(u"hail", 10.0f);
        EXPECT_EQ(u"fair", std::u16string(f.machine.GetCurrentStateName().View())) << "unknown: kept";
        EXPECT_FLOAT_EQ(90.0f, f.machine.GetCurrentState()->values.windDirection);
    }
    WeatherFixture f;
    f.game.SetSessionType(session::Host);
    f.machine.Start();
    ASSERT_EQ(1u, f.game.GetClientQueue().size());
    // The reference is cast before the type is known, so the ASSERT on GetType must come before
    // the event's own fields are read.
    const auto& change = static_cast<const MPChangeWeatherEvent&>(*f.game.GetClientQueue()[0]);
    ASSERT_EQ(MPChangeWeatherEvent::kType, change.GetType());
    EXPECT_EQ(u"fair", std::u16string(change.mState.View()));
    EXPECT_FLOAT_EQ(f.machine.GetCurrentState()->values.windDirection, change.mDirection)
        << "the direction it chose, never -1";
}

TEST(EWeatherStateMachine, TheSpecialStateTakesTheWeatherAsItIsAndGivesItBack) {
    WeatherFixture f;
    f.game.SetSessionType(session::Host);
    f.machine.Start();
    f.machine.Update();
    // Drops the event that Start queued, so the count of two below covers the special state alone.
    f.game.ClearClientQueue();
    // Set on the layers directly, not through a state. The special state has to copy what the
    // scene shows now, not the values of "fair", which has no hail and no flash.
    f.scene->mHail->SetIntensity(0.4f);
    f.scene->mFlash->SetFrequency(0.3f);
    EWeatherValues* special = f.machine.PrepareSpecialState();
    ASSERT_NE(nullptr, special);
    // Active from the moment it is prepared, though the machine is still in the climate's own
    // state until EnterSpecialState.
    EXPECT_TRUE(f.machine.IsSpecialStateActive());
    EXPECT_FLOAT_EQ(15.0f, special->changeDuration);
    EXPECT_FLOAT_EQ(15.0f, special->exitDuration);
    EXPECT_FLOAT_EQ(0.2f, special->fog);
    EXPECT_EQ(BLColor::FromBytes(0x20, 0x40, 0x60, 255), special->color);
    EXPECT_FLOAT_EQ(0.4f, special->hail);
    EXPECT_FLOAT_EQ(0.3f, special->flash);
    EXPECT_FLOAT_EQ(0.5f, special->wind);
    EXPECT_EQ(special, f.machine.PrepareSpecialState()) << "the same state again";
    EXPECT_EQ(3, f.machine.GetStates().GetCount()) << "one special state only";
    // The caller edits the prepared values in place through the pointer. This has to happen before
    // EnterSpecialState, which sends them to the clients.
    special->meteor = 1.0f;
    special->changeDuration = 2.0f;
    special->exitDuration = 3.0f; // three real seconds at this rate
    special->sound = BLWString(u"local");
    f.machine.EnterSpecialState();
    EXPECT_EQ(u"SpecialState", std::u16string(f.machine.GetCurrentStateName().View()));
    // Sent: the values without sound names, then the change to the special state.
    const auto& queue = f.game.GetClientQueue();
    // The order in the queue matters: a client needs the values before it is told to change to the
    // state that uses them.
    ASSERT_EQ(2u, queue.size());
    ASSERT_EQ(MPEnableSpecialWeatherEvent::kType, queue[0]->GetType());
    const EWeatherValues& sent = static_cast<const MPEnableSpecialWeatherEvent&>(*queue[0]).mValues;
    EXPECT_FLOAT_EQ(1.0f, sent.meteor);
    EXPECT_TRUE(sent.sound.IsEmpty());
    EXPECT_EQ(MPChangeWeatherEvent::kType, queue[1]->GetType());
    // However long the special state lasts, the machine draws nothing meanwhile.
    f.SetTick(1000000);
    f.machine.Update();
    EXPECT_EQ(u"SpecialState", std::u16string(f.machine.GetCurrentStateName().View()));
    EXPECT_FLOAT_EQ(1.0f, f.scene->mMeteor->GetIntensity());
    // The change back starts at the tick of this call, which is still 1000000.
    f.machine.LeaveSpecialState();
    EXPECT_FALSE(f.machine.IsSpecialStateActive());
    EXPECT_EQ(u"fair", std::u16string(f.machine.GetCurrentStateName().View()));
    // 3 minutes at 20 steps are 60 steps. The change duration of "fair", 10 minutes or 200 steps,
    // would leave the meteors at 0.7 here.
    f.SetTick(1000000 + 60); // three seconds
    f.machine.Update();
    EXPECT_FLOAT_EQ(0.0f, f.scene->mMeteor->GetIntensity()) << "back within the exit duration";
    // Leaving discards the prepared state, so entering again without PrepareSpecialState keeps the
    // current weather.
    f.machine.EnterSpecialState();
    EXPECT_EQ(u"fair", std::u16string(f.machine.GetCurrentStateName().View())) << "nothing prepared";
}

TEST(EWeatherStateMachine, SavedFormReadsBackWholeAndACutOneChangesNothing) {
    WeatherFixture f;
    f.machine.Start();
    f.SetTick(1300);
    f.machine.Update();
    EMemoryArchive saved;
    ASSERT_TRUE(f.machine.SerializeTo(saved));
    const std::vector<uint8_t> bytes = Bytes(saved);

    EWeatherStateMachine other;
    other.LoadParameters(Parse(kClimate)->FirstChildElement("climate"));
    // Reads from the saved archive's own stream, while `bytes` keeps a separate copy for the
    // comparisons below.
    EMemoryArchive in(*saved.GetStream());
    ASSERT_TRUE(other.SerializeFrom(in));
    EXPECT_EQ(u"rain", std::u16string(other.GetCurrentStateName().View()));
    // The 1200 steps were up earlier, but no Update ran until 1300. The start is the step that
    // noticed it, not the step at which it was due.
    EXPECT_EQ(1300, other.GetStartTick()) << "the change came with the step at 1300";
    // The generator is part of the saved form, so a loaded game draws the same later weather as
    // the one that was saved.
    EXPECT_EQ(f.machine.GetRandom().GetWord(2), other.GetRandom().GetWord(2));
    EMemoryArchive again;
    other.SerializeTo(again);
    EXPECT_EQ(bytes, Bytes(again));

    // One cut near the start, one in the middle and one a single byte short. A failed read must
    // leave the machine as it was after loading its climate: no current state and start tick 0.
    for (size_t cut : {size_t(3), bytes.size() / 2, bytes.size() - 1}) {
        EWeatherStateMachine kept;
        kept.LoadParameters(Parse(kClimate)->FirstChildElement("climate"));
        EMemoryArchive part;
        // AppendBits counts bits, hence the factor of 8.
        part.AppendBits(bytes.data(), int(cut * 8));
        EXPECT_FALSE(kept.SerializeFrom(part)) << cut;
        EXPECT_EQ(nullptr, kept.GetCurrentState()) << cut;
        EXPECT_EQ(0, kept.GetStartTick()) << cut;
    }
    // A state the climate no longer has: the initial choice instead.
    EWeatherStateMachine renamed;
    renamed.LoadParameters(
        Parse(R"(<climate initial="dry"><weather name="dry"/></climate>)")->FirstChildElement("climate"));
    EMemoryArchive in2;
    in2.AppendBits(bytes.data(), int(bytes.size() * 8));
    // A missing state isn't a failed read: the climate may have changed since the save, so the
    // result is true and the machine still ends up in a valid state.
    ASSERT_TRUE(renamed.SerializeFrom(in2));
    EXPECT_EQ(u"dry", std::u16string(renamed.GetCurrentStateName().View()));
}

} // namespace
