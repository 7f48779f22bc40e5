/*
 * Drives EFreeplay through a whole session: events are registered from the shared table,
 * StartSession sets the game up for a mode and a map, Update advances it tick by tick, and hooks
 * bring in what paths, triggers and the game report. The fixture supplies the scene, the game and
 * a display that logs its calls, and the tests read back fields, that log or the list of pending
 * calls. An Update adds 0.05 s, so waiting times are checked as numbers of ticks. Event factories,
 * the supervisor's queue and the installed display are shared beyond one freeplay, so tests that
 * change them clear or restore them.
 */
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/markers/EFPDestructionMarker.h"
#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/freeplay/observers/EFPObserverTrain.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/EHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/run/MapFile.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/trigger.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/SessionType.h"
#include "Game/vehicles/EVehicle.h"
#include "net/mpfreeplayevents.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;
using missiontest::Variable;

namespace {

std::string FreeplayNarrow(const BLWString& text) {
    return text.ToNarrow().GetText();
}

// A zone from that time with the two traffic factors and every other factor 1.
EFreeplayTimeZone FreeplayTrafficZone(int hour, int minute, float vehicles, float persons) {
    EFreeplayTimeZone zone;
    zone.mStartHour = hour;
    zone.mStartMinute = minute;
    zone.mFactors[EFreeplayTimeZone::kVehicleTraffic] = vehicles;
    zone.mFactors[EFreeplayTimeZone::kPersonTraffic] = persons;
    return zone;
}

// The table's names in order, and those with an event member.
std::vector<std::string> TableNames(bool membersOnly) {
    std::vector<std::string> names;
// Each include of the table expands its rows into push_back statements inside this function. Rows
// written with FP_EVENT are skipped when only members are wanted, while FP_EVENT_M rows are taken
// both times. The macros are undefined afterwards so that the table can be included again with
// another meaning.
#define FP_EVENT(cls)                                                                                        \
    if (!membersOnly) names.push_back(#cls);
#define FP_EVENT_M(cls) names.push_back(#cls);
#include "Game/freeplay/events/EventTable.inc"
#undef FP_EVENT
#undef FP_EVENT_M
    return names;
}

// --- Registry ---------------------------------------------------------------------------------

TEST_F(FreeplayTest, RegisteringTwiceLeavesNinetyEventsInTableOrderAndOneTrainingEvent) {
    EFreeplay freeplay;
    // RegisterEvents is called twice on one object. The second call must replace the first list
    // and not add to it, or the count would be 180 instead of 90.
    freeplay.RegisterEvents();
    EFPEvent* firstTraining = freeplay.GetTrainingEvent();
    freeplay.RegisterEvents();
    ASSERT_EQ(freeplay.GetEventCount(), 90);
    const std::vector<std::string> names = TableNames(false);
    ASSERT_EQ(names.size(), 90u);
    EXPECT_EQ(names.front(), "EFPEventCigarette");
    // Fixed names at the front, at index 66 and at the back pin the order itself. Comparing the
    // events with the table alone would not notice a row that was moved, because both sides would
    // move together.
    EXPECT_EQ(names[66], "EFPHydrantDamagedIcing");
    EXPECT_EQ(names.back(), "EFPHalloweenZombie");
    for (int i = 0; i < 90; ++i) {
        EFPEvent* event = freeplay.GetEvent(i);
        EXPECT_EQ(FreeplayNarrow(event->GetClassName()), names[size_t(i)]) << i;
        EXPECT_FALSE(event->IsEnabled()) << names[size_t(i)];
        EXPECT_FALSE(event->IsRunning());
        // An event that has not been started carries the number -1; it gets a real one when it is
        // set running.
        EXPECT_EQ(event->GetSequenceNumber(), -1);
    }
    ASSERT_NE(freeplay.GetTrainingEvent(), nullptr);
    EXPECT_EQ(FreeplayNarrow(freeplay.GetTrainingEvent()->GetClassName()), "EFPTraining");
    EXPECT_NE(freeplay.GetTrainingEvent(), firstTraining) << "made anew";

    // Every event member is the listed event of its class.
    const std::vector<std::string> members = TableNames(true);
    ASSERT_EQ(members.size(), 49u);
    // A slot's value is its position among the FP_EVENT_M rows, so slot and name are compared by
    // the same index. Moving such a row shifts the slots after it.
    for (int slot = 0; slot < EFreeplay::kEventMemberCount; ++slot) {
        EFPEvent* member = freeplay.GetEventMember(EFPEventSlot(slot));
        ASSERT_NE(member, nullptr) << members[size_t(slot)];
        EXPECT_EQ(FreeplayNarrow(member->GetClassName()), members[size_t(slot)]);
        bool listed = false;
        // The pointers are compared, not the names: a member has to be the very object in the
        // list. A second object of the same class would pass the name check above and yet never be
        // the one that the freeplay ticks.
        for (int i = 0; i < 90; ++i) listed = listed || freeplay.GetEvent(i) == member;
        EXPECT_TRUE(listed) << members[size_t(slot)];
    }
    EXPECT_EQ(FreeplayNarrow(freeplay.GetEventMember(EFPEventSlot::EFPPunchFest)->GetClassName()),
              "EFPPunchFest");
}

TEST_F(FreeplayTest, AMultiplayerClientRegistersNoEvents) {
    // For these session types the list stays empty and both getters give null, so code that also
    // runs in such a session has to expect a null training event and null members. Types 0, 3 and
    // 7 get the full list of 90.
    for (int type : {4, 5, 6, 8, 10, 11}) {
        game->SetSessionType(type);
        EFreeplay freeplay;
        freeplay.RegisterEvents();
        EXPECT_EQ(freeplay.GetEventCount(), 0) << type;
        EXPECT_EQ(freeplay.GetTrainingEvent(), nullptr) << type;
        EXPECT_EQ(freeplay.GetEventMember(EFPEventSlot::EFPRowdy), nullptr) << type;
    }
    for (int type : {0, 3, 7}) {
        game->SetSessionType(type);
        EFreeplay freeplay;
        freeplay.RegisterEvents();
        EXPECT_EQ(freeplay.GetEventCount(), 90) << type;
    }
}

// A test class in place of a row's stub.
class CountingEvent : public EFPEvent {
public:
    // The constructor passes the name of the row it stands in for and counts the objects made. The
    // counter is static and outlives each object, so a test sets it to 0 before it relies on it.
    CountingEvent() : EFPEvent(BLWString(u"EFPHail")) { ++made; }
    float GetFrequency() override { return 1.0f; }
    int Start(VisVector_cl&, EGenericObject*&, bool) override { return 0; }
    void Update() override { ++updates; }
    static inline int made = 0;
    static inline int updates = 0;
};

TEST_F(FreeplayTest, ARowsFactoryMakesItsClassAndTheOtherRowsStayStubs) {
    const int row = fpevents::FindRow(u"efphail");
    // Rows are found without regard to case, and an unknown name gives -1. The training event has
    // row 90, directly behind the listed rows 0 to 89, which is why it is not part of the event
    // count.
    ASSERT_EQ(row, 39);
    EXPECT_EQ(fpevents::FindRow(u"EFPNothing"), -1);
    EXPECT_EQ(fpevents::GetTrainingRow(), 90);
    CountingEvent::made = 0;
    // The built classes register themselves at the first free play; the row's factory is
    // set after them, whichever test came first.
    fpcommon::RegisterBuiltEventClasses();
    // The row's own class (or stub) comes back afterwards.
    const fpevents::Factory previous =
        fpevents::SetFactory(row, [] { return static_cast<EFPEvent*>(new CountingEvent()); });
    {
        // The freeplay ends with this block, so the test's events are gone before the old factory
        // is put back.
        EFreeplay freeplay;
        freeplay.RegisterEvents();
        EXPECT_EQ(CountingEvent::made, 1);
        EXPECT_NE(dynamic_cast<CountingEvent*>(freeplay.GetEvent(row)), nullptr);
        EXPECT_EQ(freeplay.GetEventMember(EFPEventSlot::EFPHail), freeplay.GetEvent(row));
    }
    // The factory table is shared by all freeplays. Without this line, later tests in the same run
    // would get a CountingEvent in row 39.
    fpevents::SetFactory(row, previous);
    // Observer rows have names (their classes register as they are built); every marker
    // row has its class.
    EXPECT_STREQ(fpobservers::GetTypeName(2), "EFPObserverIndustryContamination");
    EXPECT_STREQ(fpobservers::GetTypeName(44), "EFPObserverSnowChaos");
    // Row 44 is the last observer row. One past it, and -1 below it, both give null and no object,
    // so a type number can be tried without checking its range first.
    EXPECT_EQ(fpobservers::GetTypeName(45), nullptr);
    EXPECT_EQ(fpobservers::Create(45), nullptr);
    EXPECT_EQ(fpobservers::Create(-1), nullptr);
    EXPECT_STREQ(fpmarkers::GetTypeName(12), "EFPDestructionMarkerFreeArea");
    EXPECT_EQ(fpmarkers::GetTypeName(-1), nullptr);
}

// --- Start ------------------------------------------------------------------------------------

TEST(FreeplayMaps, MapNumbersBaseFilesAndSoundtracks) {
    struct Case {
        const char16_t* map;
        int number;
        const char* soundtrack;
    };
    // The number comes from the file name alone: folders, a "mod:" prefix and upper case make no
    // difference, but the extension must be there, so "2012_fp1" gives 0. An unknown map has
    // number 0 and still gets a soundtrack, the same F01 as map 1.
    const Case cases[] = {
        {u"2012_fp1.q4m", 1, "F01"},
        {u"2012_FP1.Q4M", 1, "F01"},
        {u"maps/2012_fp1.q4m", 1, "F01"},
        {u"2012_fp2.q4m", 2, "F02"},
        {u"mod:Maps\\2012_fp3.q4m", 3, "F03"},
        {u"2012_fpd.q4m", 4, "F04"},
        {u"2013_fp.q4m", 5, "F05"},
        {u"2014_fp.q4m", 6, "F06"},
        {u"2015_fp.q4m", 0, "F01"},
        {u"", 0, "F01"},
        {u"2012_fp1", 0, "F01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EFreeplay::GetMapNumber(BLWString(c.map)), c.number) << FreeplayNarrow(BLWString(c.map));
        EXPECT_STREQ(EFreeplay::GetSoundtrack(c.number), c.soundtrack);
    }
    // The second argument is the mode. Modes 3 and 4 take the file ending in _mp, the lower ones
    // the plain file. Map numbers outside 1 to 6 give an empty name, and so no file to read.
    EXPECT_EQ(FreeplayNarrow(EFreeplay::GetBaseFileName(1, 0)), "mod:Specs/freeplaybase_map1.xml");
    EXPECT_EQ(FreeplayNarrow(EFreeplay::GetBaseFileName(6, 4)), "mod:Specs/freeplaybase_map6_mp.xml");
    EXPECT_EQ(FreeplayNarrow(EFreeplay::GetBaseFileName(3, 2)), "mod:Specs/freeplaybase_map3.xml");
    EXPECT_EQ(EFreeplay::GetBaseFileName(0, 0).GetLength(), 0);
    EXPECT_EQ(EFreeplay::GetBaseFileName(7, 3).GetLength(), 0);
}

TEST_F(FreeplayTest, TheBaseFileOfTheMapAndModeGivesTheUnitList) {
    // Of these eight elements four are kept. The second LF differs only in case and is dropped as
    // a duplicate, a vehicle without a prototype is skipped, and so is an element with another
    // tag.
    WriteModFile("Specs/freeplaybase_map2.xml", R"(<freeplaybase>
        <vehicle prototype="mod:LF.q4p" count="3"/>
        <vehicle prototype="mod:lf.q4p" count="9"/>
        <vehicle prototype="mod:RW.q4p"/>
        <vehicle count="4"/>
        <vehicle prototype="mod:Huge.q4p" count="99999999999"/>
        <vehicle prototype="mod:Odd.q4p" count="-7x"/>
        <other prototype="mod:X.q4p" count="1"/>
        </freeplaybase>)");
    WriteModFile("Specs/freeplaybase_map2_mp.xml", R"(<b><vehicle prototype="mod:MP.q4p" count="2"/></b>)");
    {
        EFreeplay freeplay;
        freeplay.StartSession(0, u"2012_fp2.q4m");
        EXPECT_EQ(freeplay.FindUnit(u"mod:LF.q4p"), 3) << "the first of a prototype wins";
        EXPECT_EQ(freeplay.FindUnit(u"MOD:lf.Q4P"), 3);
        EXPECT_EQ(freeplay.FindUnit(u"mod:RW.q4p"), 0) << "a missing count is 0";
        EXPECT_EQ(freeplay.FindUnit(u"mod:X.q4p"), -1);
        EXPECT_EQ(freeplay.FindUnit(u"mod:MP.q4p"), -1);
        EXPECT_EQ(freeplay.FindUnit(u"mod:Huge.q4p"), 2147483647) << "held to the 32-bit range";
        // The number is read up to the first character that does not belong to it, so "-7x" gives
        // -7. A negative count is kept as it is. That makes it different from a missing unit only
        // as long as the count is not -1.
        EXPECT_EQ(freeplay.FindUnit(u"mod:Odd.q4p"), -7);
        EXPECT_EQ(freeplay.mBaseVehicles.size(), 4u);
    }
    // The multiplayer modes read their own file in place of the plain one. The two lists are not
    // merged, so LF, which only the plain file names, is not found here.
    for (int mode : {3, 4}) {
        EFreeplay freeplay;
        freeplay.StartSession(mode, u"maps/2012_FP2.q4m");
        EXPECT_EQ(freeplay.FindUnit(u"mod:MP.q4p"), 2) << mode;
        EXPECT_EQ(freeplay.FindUnit(u"mod:LF.q4p"), -1) << mode;
    }
    // Another map reads no base file; a broken one leaves the list empty.
    WriteModFile("Specs/freeplaybase_map3.xml", "<b><vehicle prototype=\"a\" count=\"1\"></b>");
    // Three ways to an empty list: a map without a number, a base file whose vehicle tag is never
    // closed, and a known map for which this test wrote no file. In each case the start goes on
    // and FindUnit answers -1.
    for (const char16_t* map : {u"other.q4m", u"2012_fp3.q4m", u"2012_fp1.q4m"}) {
        EFreeplay freeplay;
        freeplay.StartSession(0, map);
        EXPECT_TRUE(freeplay.mBaseVehicles.empty()) << FreeplayNarrow(BLWString(map));
        EXPECT_EQ(freeplay.FindUnit(u"a"), -1);
    }
}

TEST_F(FreeplayTest, TheUnitCatalogueOffersTheBaseFilesUnitsInAFreeplayGame) {
    WriteModFile("Specs/freeplaybase_map1.xml",
                 R"(<b><vehicle prototype="mod:Prototypes/Vehicles/lf_fp.q4p" count="0"/></b>)");
    WriteModFile("Units/Vehicles/Fire Department/LF/unit.xml", R"(<unit id="LF"><freeplay>
        <missions value="0"><prototype name="mod:Prototypes/Vehicles/lf_fp.q4p"/></missions></freeplay></unit>)");
    WriteModFile("Units/Vehicles/Fire Department/RW/unit.xml", R"(<unit id="RW"><freeplay>
        <missions value="0"><prototype name="mod:Prototypes/Vehicles/rw_fp.q4p"/></missions></freeplay></unit>)");
    // Both units are in the catalogue, but only LF's prototype stands in the base file. What
    // decides is whether the prototype is listed: FindUnit gives 0 for a listed unit with no stock
    // and -1 for one that is not listed, and only the second makes a unit unavailable.
    EUnitCatalogue catalogue;
    catalogue.ScanUnits();
    ASSERT_NE(catalogue.FindVehicle(u"LF"), nullptr);
    // The game has to be in freeplay before the catalogue is asked, so that the answer comes from
    // the base file's list.
    game->SetFreeplay(0, 1);
    EFreeplay freeplay;
    EXPECT_FALSE(catalogue.IsUnitAvailable(catalogue.FindVehicle(u"LF"))) << "no base file read yet";
    freeplay.StartSession(0, u"2012_fp1.q4m");
    EXPECT_TRUE(catalogue.IsUnitAvailable(catalogue.FindVehicle(u"LF"))) << "listed, even with a count of 0";
    EXPECT_FALSE(catalogue.IsUnitAvailable(catalogue.FindVehicle(u"RW")));
}

TEST_F(FreeplayTest, StartingSetsTheGameUpInOrder) {
    EScene* s = scene.get();
    ESpawnPoint* nomp = s->CreateSpawnPoint();
    nomp->SetName(BLWString(u"NOMP_street"));
    ESpawnPoint* other = s->CreateSpawnPoint();
    other->SetName(BLWString(u"street_nomp"));
    ETrigger* traffic = s->CreateTrigger();
    traffic->SetName(BLWString(u"Traffic_1"));
    ETrigger* gate = s->CreateTrigger();
    gate->SetName(BLWString(u"gate_1"));
    // An afternoon time is set so that the 06:00 checked below can only come from the start.
    s->SetTimeOfDay(15, 30, 0);
    // The boundary's smallest x is 0, and the events' areas are expected to begin at 1000, so the
    // area lies inside the map's edge. The bounds are updated after the last point and before the
    // start.
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, std::pair{9000.0f, 0.0f}, std::pair{9000.0f, 9000.0f}})
        s->mMapOuterBoundaries->AddPoint(x, y, 0.0f, false);
    s->mMapOuterBoundaries->UpdateBounds();

    EFreeplay freeplay;
    // These values differ from what a new session has, to show that the start overwrites them:
    // points become 100, the penalty factor 1 and the level state 0. The seed is a parameter and
    // not a state, so it is kept and ends up in the first word of the random generator.
    freeplay.mPoints = 5;
    freeplay.mPenaltyFactor = 3.0f;
    freeplay.mCurrentLevelState = 50.0f;
    freeplay.mParameters.mSeed = 1234;
    freeplay.StartSession(1, u"2012_fp1.q4m");
    EXPECT_EQ(freeplay.GetMode(), 1);
    EXPECT_EQ(freeplay.GetEventCount(), 90);
    EXPECT_FLOAT_EQ(freeplay.mUpperRatingLimit, 200.0f);
    EXPECT_FLOAT_EQ(freeplay.mCurrentLevelState, 0.0f);
    EXPECT_EQ(freeplay.GetPoints(), 100);
    EXPECT_FLOAT_EQ(freeplay.mPenaltyFactor, 1.0f);
    EXPECT_EQ(freeplay.GetMoney(), 100000);
    EXPECT_EQ(freeplay.mRandom.GetWord(0), 1234u) << "seeded with Seed";
    EXPECT_TRUE(freeplay.mNoCheats);
    EXPECT_TRUE(freeplay.mRefreshHud);
    EXPECT_EQ(freeplay.mMaxRunningEvents, 1);
    EXPECT_TRUE(nomp->mEnabled) << "only the multiplayer modes switch nomp points off";
    EXPECT_FALSE(traffic->mActive);
    EXPECT_TRUE(gate->mActive);
    // The clock start: 06:00:00, the morning, the zone before any.
    EXPECT_EQ(s->GetTimeOfDay().mHours, 6);
    EXPECT_EQ(s->GetTimeOfDay().mMinutes, 0);
    EXPECT_TRUE(freeplay.mMorning);
    EXPECT_EQ(freeplay.mPreviousTimeZone, -1) << "no zones: the zone in force is none";
    // Every registered event got its area, but the two terror incidents, which use none.
    for (int i = 0; i < freeplay.GetEventCount(); ++i) {
        const BLWString& name = freeplay.GetEvent(i)->GetClassName();
        // The two terror events are expected to keep an mAreaMin.x of 0, while every other event
        // has the 1000 from the boundary.
        const bool terror = name == u"EFPTerroristAttack" || name == u"EFPTerrorists";
        EXPECT_FLOAT_EQ(freeplay.GetEvent(i)->mAreaMin.x, terror ? 0.0f : 1000.0f)
            << name.ToNarrow().GetText();
    }
    // The whole log is compared, so the order counts as well: an extra call or two calls exchanged
    // fail the test.
    EXPECT_EQ(freeplayDisplay.log,
              (std::vector<std::string>{"tips FREEPLAY_TIPS", "clear events", "pause music",
                                        "soundtrack F01 0", "refresh events"}));
    EXPECT_TRUE(FreeplayPendingCalls().empty()) << "nothing of the start stands in on a bare map";

    // A multiplayer mode switches the points whose name starts with "nomp" off.
    EFreeplay mp;
    mp.StartSession(3, u"2012_fp1.q4m");
    EXPECT_FALSE(nomp->mEnabled);
    EXPECT_TRUE(other->mEnabled);
}

TEST_F(FreeplayTest, TipsSoundtrackAndTheTwoSpecialMaps) {
    struct Case {
        int mode;
        const char16_t* map;
        const char* tips;
        const char* soundtrack;
    };
    // The mode alone chooses the tips and the map alone the soundtrack. Modes 3 and 4 share the
    // multiplayer tips, and the unknown map "elsewhere" falls back to F01.
    const Case cases[] = {
        {0, u"2012_fpd.q4m", "tips FREEPLAY_TIPS", "soundtrack F04 0"},
        {2, u"2013_fp.q4m", "tips CAMPAIGN_TIPS", "soundtrack F05 0"},
        {4, u"2014_fp.q4m", "tips MULTIPLAY_TIPS", "soundtrack F06 0"},
        {3, u"elsewhere.q4m", "tips MULTIPLAY_TIPS", "soundtrack F01 0"},
    };
    EXPECT_EQ(EFreeplay::GetMpCivilianLimit(), 170);
    // Map number 5 switches the fake quakes on with a first wait of 120 s, and map number 6 has
    // the helicopter. Each check also makes sure that the other map's feature stays off.
    EFreeplay quakes;
    quakes.StartSession(0, u"2013_fp.q4m");
    EXPECT_TRUE(quakes.mFakeQuakes);
    EXPECT_FLOAT_EQ(quakes.mFakeQuakeTimer, 120.0f);
    EXPECT_FALSE(quakes.mFireHelicopter);
    // The limit is read from the class and not from an object. A start in mode 0 must leave it at
    // 170; the multiplayer start at the end of the test raises it to 220.
    EXPECT_EQ(EFreeplay::GetMpCivilianLimit(), 170);
    EFreeplay helicopter;
    helicopter.StartSession(0, u"2014_fp.q4m");
    EXPECT_TRUE(helicopter.mFireHelicopter);
    EXPECT_FALSE(helicopter.mFakeQuakes);
    for (const Case& c : cases) {
        freeplayDisplay.log.clear();
        EFreeplay freeplay;
        freeplay.StartSession(c.mode, c.map);
        EXPECT_TRUE(freeplayDisplay.Has(c.tips)) << c.tips;
        EXPECT_TRUE(freeplayDisplay.Has(c.soundtrack)) << c.soundtrack;
    }
    EFreeplay later;
    later.StartSession(3, u"2012_fp1.q4m");
    EXPECT_EQ(EFreeplay::GetMpCivilianLimit(), 220) << "raised for the rest of the run";
    EXPECT_EQ(EFreeplay::GetMpVehicleLimit(), 90);
}

TEST_F(FreeplayTest, TheWorldOfTheMapGetsItsObserversAndLights) {
    EScene* s = scene.get();
    // The text after "train" names the line, and case does not matter. Train01 and train01 both
    // give "01" and share one observer, train_b gives "_b", and tram does not begin with the word,
    // so four vehicles make two lines.
    for (const char16_t* name : {u"Train01", u"train01", u"train_b", u"tram"}) {
        auto* car = static_cast<EVehicle*>(s->AddActor(new EVehicle(), false));
        car->SetName(BLWString(name));
    }
    auto* lit = static_cast<EVehicle*>(s->AddActor(new EVehicle(), false));
    lit->SetName(BLWString(u"lit"));
    lit->mHasLights = true;
    lit->SetLightsOff(true);
    auto* house = static_cast<EHouse*>(s->AddActor(new EHouse(), false));
    house->SetName(BLWString(u"Industry_Contam_2"));
    auto* plain = static_cast<EHouse*>(s->AddActor(new EHouse(), false));
    plain->SetName(BLWString(u"house"));
    EFreeplay freeplay;
    freeplay.StartSession(0, u"2012_fp1.q4m");
    EXPECT_EQ(freeplay.mTrainCount, 2) << "one per line";
    std::vector<std::string> lines;
    // The list can hold observers of other types too, so the cast picks out those of the trains.
    // Their order is that in which the lines were first met.
    for (int i = 0; i < freeplay.GetObserverCount(); ++i)
        if (auto* train = dynamic_cast<EFPObserverTrain*>(freeplay.GetObserver(i)))
            lines.push_back(train->mSuffix.ToNarrow().GetText());
    EXPECT_EQ(lines, (std::vector<std::string>{"01", "_b"}));
    EXPECT_FALSE(freeplay.HasObserver(2)) << "the building has no effect object and no trigger";
    EXPECT_TRUE(lit->AreLightsOff()) << "its lamps go on, and it stays a parked car";
    EXPECT_EQ(CountPending("LightsOn lit"), 1);

    // A client creates none of them.
    FreeplayPendingCalls().clear();
    // The scene still holds the same trains and the same building, so the zeros below come from
    // the session type and not from an empty map.
    game->SetSessionType(6);
    EFreeplay client;
    client.StartSession(3, u"2012_fp1.q4m");
    EXPECT_EQ(client.mTrainCount, 0);
    EXPECT_FALSE(client.HasObserver(2));
    EXPECT_TRUE(client.mGates.empty());
}

TEST_F(FreeplayTest, RunningEventsAndThePlayerName) {
    // In a single game the name comes from q4_playername, and an empty value falls back to
    // s_username. GetHighscoreTextId gives that same name here.
    Variable("q4_playername")->SetString("Robin");
    {
        EFreeplay freeplay;
        freeplay.StartSession(0, u"2012_fp1.q4m");
        EXPECT_EQ(FreeplayNarrow(freeplay.GetHighscoreTextId()), "Robin");
    }
    Variable("q4_playername")->SetString("");
    {
        EFreeplay freeplay;
        freeplay.StartSession(0, u"2012_fp1.q4m");
        EXPECT_EQ(freeplay.GetPlayerName(), Variable("s_username")->GetWString());
    }
    game->SetSessionType(3);
    game->SetPlayerName(0, u"Host");
    game->GetPlayer(0).SetInUse(true);
    // Only players in use count, and their names are joined in the order of their slots with a
    // comma and a space. With three of them the limit of running events is 999; once slot 2 is
    // free again, two remain and the limit is 1.
    for (int i = 1; i < 3; ++i) {
        game->GetPlayer(i).SetInUse(true);
        game->SetPlayerName(i, i == 1 ? u"Ann" : u"Bo");
    }
    EFreeplay freeplay;
    freeplay.StartSession(3, u"2012_fp1.q4m");
    EXPECT_EQ(FreeplayNarrow(freeplay.GetPlayerName()), "Host, Ann, Bo");
    EXPECT_EQ(freeplay.mMaxRunningEvents, 999) << "more than two players";
    game->GetPlayer(2).SetInUse(false);
    EFreeplay two;
    two.StartSession(3, u"2012_fp1.q4m");
    EXPECT_EQ(two.mMaxRunningEvents, 1);
}

// --- Start commands ---------------------------------------------------------------------------

// The loading page's texts as a map start sets them: a single player is offered the start,
// a match says it waits for the others once the town has loaded.
TEST_F(FreeplayTest, AMatchSaysItWaitsForThePlayersOnceTheMapHasLoaded) {
    // The empty file only makes the path exist. WriteMapFile then fills it with the fixture's
    // scene, so that the loading below reads a real map.
    WriteModFile("Maps/2012_fp1.q4m", "");
    BLFile* out =
        BLFileSystem::Open(BLWString(mod.Path("Maps/2012_fp1.q4m").string().c_str()), BLFM_WRITE, true, 0);
    ASSERT_TRUE(WriteMapFile(out, *GetScene()));
    BLFileSystem::Close(&out);
    // Stands in for the installed display during one load. It reports the loading page as open and
    // records what is set on it: the briefings in order, and how often the start button and the
    // waiting cursor were asked for.
    struct Page : EGameDisplay {
        std::vector<std::string> briefings;
        int starts = 0, cursors = 0;
        bool IsLoadingPageOpen() override { return true; }
        void SetLoadingBriefing(const BLWString& id) override {
            briefings.push_back(id.ToNarrow().GetText());
        }
        void EnableLoadingStart() override { ++starts; }
        void ShowLoadingCursor() override { ++cursors; }
    };
    struct Case {
        int sessionType, mode;
        std::vector<std::string> briefings;
        int starts, cursors;
    };
    // A single game shows one briefing and enables the start once. A match sets the waiting text
    // as a second briefing after the first and shows the cursor, but never offers the start. The
    // mode chooses the text and the session type chooses between the two behaviours.
    const Case cases[] = {
        {session::SinglePlayer, 0, {"ID_LOADING_FREEPLAY_NEVERENDING"}, 1, 0},
        {session::SinglePlayer, 1, {"ID_LOADING_FREEPLAY_CHALLENGE"}, 1, 0},
        {session::ServerLoading,
         3,
         {"ID_LOADING_FREEPLAY_NEVERENDING_MP", "ID_MULTIPLAYER_WAITINGFORPLAYERS"},
         0,
         1},
        {session::ClientLoading,
         4,
         {"ID_LOADING_FREEPLAY_CHALLENGE_MP", "ID_MULTIPLAYER_WAITINGFORPLAYERS"},
         0,
         1},
    };
    EGameDisplay* installed = GetGameDisplay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Page page;
        SetGameDisplay(&page);
        game->SetSessionType(c.sessionType);
        const bool loaded = game->ShowLoadingScreen(c.mode, u"2012_fp1.q4m");
        // The old display goes back before any assertion. A failing ASSERT leaves the function at
        // once, and the game would then keep a pointer to a Page that no longer exists.
        SetGameDisplay(installed);
        game->SetSessionType(session::SinglePlayer);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(page.briefings, c.briefings);
        EXPECT_EQ(page.starts, c.starts);
        EXPECT_EQ(page.cursors, c.cursors);
    }
    game->Reset(); // the last start's free play goes with it
}

TEST_F(FreeplayTest, StartCommandsHandTheirModeAndMapToTheGame) {
    // Real map files: the start reads them into the scene.
    for (const char* name : {"Maps/2012_fp1.q4m", "Maps/2012_fp2.q4m"}) {
        WriteModFile(name, "");
        BLFile* out = BLFileSystem::Open(BLWString(mod.Path(name).string().c_str()), BLFM_WRITE, true, 0);
        ASSERT_TRUE(WriteMapFile(out, *GetScene()));
        BLFileSystem::Close(&out);
    }
    struct Case {
        const char* line;
        int mode;
        int map;
    };
    // Quotes and surrounding blanks are stripped from the argument, and a missing or empty one
    // means map 1. The mode follows from the command, with one exception to keep in mind:
    // freeplayChallenge gives mode 1 when a map is named, but mode 0 without one.
    const Case cases[] = {
        {"freeplay", 0, 1},
        {"freeplay 2012_fp2.q4m", 0, 2},
        {"freeplay \"2012_fp2.q4m\"", 0, 2},
        {"freeplay \"\"", 0, 1},
        {"freeplay   2012_fp2.q4m  ", 0, 2},
        {"freeplayChallenge", 0, 1},
        {"freeplayChallenge 2012_fp2.q4m", 1, 2},
        {"freeplay_mp 2012_fp2.q4m", 3, 2},
        {"freeplay_mp", 3, 1},
        {"challenge", 1, 1},
        {"start_challenge_mp", 4, 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(GetCommandManager()->Execute(c.line)) << c.line;
        EXPECT_TRUE(game->IsFreeplay()) << c.line;
        EXPECT_EQ(game->GetFreeplayMode(), c.mode) << c.line;
        EXPECT_EQ(game->GetFreeplayMapNumber(), c.map) << c.line;
        ASSERT_NE(EFreeplay::GetRunning(), nullptr) << c.line;
        // The running freeplay and the running mission must be one object, because callers reach
        // it through either function.
        EXPECT_EQ(EFreeplay::GetRunning(), GetRunningMission()) << c.line;
        EXPECT_EQ(EFreeplay::GetRunning()->GetMode(), c.mode) << c.line;
        // Said once the map and the panels stand ready (window scripts wait on it).
        EXPECT_EQ(scenetest::LastConsoleLine(), "Map '2012_fp" + std::to_string(c.map) + ".q4m' loaded")
            << c.line;
    }
    // A map that is not there ends the start with the game reset.
    EXPECT_FALSE(GetCommandManager()->Execute("freeplay nothere.q4m"));
    // The last row of the table left a game running. The failed start must not fall back to it:
    // the freeplay, the mission and the game's freeplay state are all gone afterwards.
    EXPECT_EQ(scenetest::LastConsoleLine(), "?Map not found or is corrupted");
    EXPECT_EQ(EFreeplay::GetRunning(), nullptr);
    EXPECT_EQ(GetRunningMission(), nullptr);
    EXPECT_FALSE(game->IsFreeplay());
}

// --- Per tick ---------------------------------------------------------------------------------

TEST_F(FreeplayTest, TheFireplaneWaitsItsTimeOutOnceSentAndASecondSendDoesNotRestartIt) {
    for (bool helicopter : {false, true}) {
        // The queue is shared between freeplays, so it is emptied for each round; otherwise the
        // hint of the first round would be counted in the second.
        Supervisor::Clear();
        EFreeplay freeplay;
        freeplay.StartSession(0, helicopter ? u"2014_fp.q4m" : u"2012_fp1.q4m");
        EXPECT_TRUE(freeplay.MaySendFirePlane());
        // A command of another kind must not start the waiting time. Only
        // PickSendFirePlanePosition does.
        freeplay.AfterPlayerCommand("Extinguish", nullptr, nullptr);
        EXPECT_TRUE(freeplay.MaySendFirePlane());
        freeplay.AfterPlayerCommand("PickSendFirePlanePosition", nullptr, nullptr);
        EXPECT_FALSE(freeplay.MaySendFirePlane());
        for (int i = 0; i < 1200; ++i) freeplay.Update();
        // A second send, 1200 ticks into the wait. If it restarted the time, the plane would be
        // ready only at tick 3600, and the check after 2410 ticks would fail.
        freeplay.AfterPlayerCommand("PickSendFirePlanePosition", nullptr, nullptr);
        for (int i = 0; i < 1190; ++i) freeplay.Update();
        EXPECT_FALSE(freeplay.MaySendFirePlane()) << "2390 ticks of 120 s";
        EXPECT_TRUE(Supervisor::GetQueue().empty());
        // 120 s at 0.05 s a tick are 2400 ticks. The loop goes from 2390 to 2410, so the plane
        // becomes ready inside it, and exactly one hint is queued at that moment.
        for (int i = 0; i < 20; ++i) freeplay.Update();
        EXPECT_TRUE(freeplay.MaySendFirePlane());
        ASSERT_EQ(Supervisor::GetQueue().size(), 1u);
        EXPECT_EQ(FreeplayNarrow(Supervisor::GetQueue()[0].mName),
                  helicopter ? "HINT_FIREFIGHTINGHELICOPTER_ON" : "HINT_FIREFIGHTINGPLANE_ON");
    }
}

TEST_F(FreeplayTest, TheClockRunsTwiceAsFastAtNight) {
    EFreeplay freeplay;
    freeplay.StartSession(0, u"2012_fp1.q4m");
    freeplay.mParameters.mTimeSpeedFactor = 1.5f;
    // The first tick after the start leaves the clock at 06:00:00, so the hours set below are the
    // first change to it.
    freeplay.Update(); // the clock start: 06:00:00
    EXPECT_EQ(scene->GetTimeOfDay().mHours, 6);
    EXPECT_EQ(scene->GetTimeOfDay().mSeconds, 0);
    struct Case {
        int hour, minute;
        int32_t speed;
    };
    // The speed is 24 times the factor, doubled at night: 24 * 1.5 = 36 by day and 72 by night.
    // Night begins with 19:00 and lasts through 05:59, and the rows stand on both sides of each
    // limit.
    for (const Case& c :
         {Case{18, 59, 36}, Case{19, 0, 72}, Case{5, 59, 72}, Case{6, 0, 36}, Case{0, 0, 72}}) {
        scene->SetTimeOfDay(c.hour, c.minute, 0);
        freeplay.Update();
        EXPECT_EQ(scene->mTimeSpeed, c.speed) << c.hour << ":" << c.minute;
    }
    freeplay.mParameters.mTimeSpeedFactor = 0.3f;
    scene->SetTimeOfDay(12, 0, 0);
    freeplay.Update();
    // Rounded to the nearest whole number: 24 * 0.3 = 7.2 gives 7. The factor is read at each
    // tick, so a change takes effect at the next Update.
    EXPECT_EQ(scene->mTimeSpeed, 7) << "floor(7.2 + 0.5)";
}

TEST_F(FreeplayTest, TheNoonNoticeShowsOnceWhenTheHourPassesTwelve) {
    for (int mode : {0, 2}) {
        freeplayDisplay.log.clear();
        EFreeplay freeplay;
        freeplay.StartSession(mode, u"2012_fp1.q4m");
        freeplay.Update();
        // The notice needs a step from before twelve to twelve. The first 12 shows it, the second
        // 12 and the 13 do not, and after the return to 11 the last 12 shows it again, two in all.
        // In mode 2 it never shows.
        for (int hour : {11, 12, 12, 13, 11, 12}) {
            scene->SetTimeOfDay(hour, 0, 0);
            freeplay.Update();
        }
        EXPECT_EQ(freeplayDisplay.Count("noon"), mode == 2 ? 0 : 2) << mode;
    }
}

TEST_F(FreeplayTest, TheFirstTickShowsThePointsAndTheRestoredUnitCounts) {
    EFreeplay freeplay;
    freeplay.StartSession(0, u"2012_fp1.q4m");
    freeplay.mPoints = -35;
    freeplay.mUnitCounts[BLWString(u"mod:lf.q4p")] = 2;
    // The start has written to the log as well, so it is emptied to leave only what the ticks
    // show. The second Update must add nothing, because points and restored units are sent on the
    // first tick alone.
    freeplayDisplay.log.clear();
    freeplay.Update();
    freeplay.Update();
    EXPECT_EQ(freeplayDisplay.log, (std::vector<std::string>{"points -35", "restored mod:lf.q4p 2"}));
    EXPECT_EQ(freeplay.mTickCount, 2);
}

TEST_F(FreeplayTest, TheStepRunsItsPartsInOrderAndAClientOnlyTheClientStep) {
    EFreeplay freeplay;
    freeplay.StartSession(0, u"2012_fp1.q4m");
    freeplay.Update();
    FreeplayPendingCalls().clear();
    const float played = freeplay.mPlaySeconds;
    freeplay.Update();
    EXPECT_TRUE(FreeplayPendingCalls().empty());
    EXPECT_FLOAT_EQ(freeplay.mPlaySeconds, played + 0.05f) << "the achievements' play time";
    // A host tells its clients each new amount of money once, after the step's parts.
    game->SetSessionType(3);
    freeplay.SetMoney(freeplay.GetMoney() - 500);
    // Only the growth of the queue is checked, as other messages may already wait in it. The
    // amount is compared with the one sent last: the first Update after the change adds a message,
    // the next one with the same amount does not.
    const size_t queued = game->GetClientQueue().size();
    freeplay.Update();
    ASSERT_EQ(game->GetClientQueue().size(), queued + 1);
    auto* money = dynamic_cast<MPFreeplayMoneyLeft*>(game->GetClientQueue().back().get());
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->mMoney, freeplay.GetMoney());
    freeplay.Update();
    EXPECT_EQ(game->GetClientQueue().size(), queued + 1) << "the same money is not sent again";

    // Setting the mode by hand turns on the campaign's parts without starting a campaign. Wind is
    // then taken from the mission section, and with no tasks at all the quest check counts
    // everything as done.
    freeplay.mMode = 2;
    game->SetSessionType(0);
    freeplay.mMissionSection.mWind = 0.25f;
    freeplay.Update();
    EXPECT_FLOAT_EQ(scene->mWind->GetStrength(), 0.25f) << "the mission's weather";
    EXPECT_TRUE(freeplay.mCampaignSolved) << "no tasks: the quest check solves it";
    // Back to free play, so that the loops below differ from each other only by the session type.
    freeplay.mMode = 0;

    // In these session types the tick and the play time still go forward, each by one step, while
    // the other parts of the step leave no pending call.
    for (int type : {6, 8, 10, 11}) {
        game->SetSessionType(type);
        FreeplayPendingCalls().clear();
        const int ticks = freeplay.mTickCount;
        const float clientPlayed = freeplay.mPlaySeconds;
        freeplay.Update();
        EXPECT_TRUE(FreeplayPendingCalls().empty()) << type;
        EXPECT_EQ(freeplay.mTickCount, ticks + 1);
        EXPECT_FLOAT_EQ(freeplay.mPlaySeconds, clientPlayed + 0.05f) << "a client counts its play time too";
    }
    // In these types Update does nothing at all; even the tick counter stands still.
    for (int type : {1, 2, 4, 5}) {
        game->SetSessionType(type);
        FreeplayPendingCalls().clear();
        const int ticks = freeplay.mTickCount;
        freeplay.Update();
        EXPECT_TRUE(FreeplayPendingCalls().empty()) << type;
        EXPECT_EQ(freeplay.mTickCount, ticks) << type;
    }
}

TEST_F(FreeplayTest, EventsTickTheirDeathCountdownAndTrainingRunsOnlyItsEvents) {
    EFreeplay freeplay;
    freeplay.StartSession(0, u"2012_fp1.q4m");
    EFPEvent* event = freeplay.GetEvent(3);
    // Each tick takes off 0.05: 0.12 becomes 0.07, then 0.02, and the third tick stops at 0
    // instead of going to -0.03. A countdown that is already negative is left alone, so -1 stays
    // -1.
    event->mDeathCountdown = 0.12f;
    freeplay.Update();
    EXPECT_NEAR(event->mDeathCountdown, 0.07f, 1e-5f);
    freeplay.Update();
    freeplay.Update();
    EXPECT_FLOAT_EQ(event->mDeathCountdown, 0.0f) << "never below 0";
    freeplay.GetEvent(4)->mDeathCountdown = -1.0f;
    freeplay.Update();
    EXPECT_FLOAT_EQ(freeplay.GetEvent(4)->mDeathCountdown, -1.0f);

    // The switch is read in Update, so training can begin in a session that already runs. The
    // second tick must not start the training event again; mTrainingStarted prevents that, and the
    // count of announced events stays at 1.
    freeplay.mTrainingMode = true;
    FreeplayPendingCalls().clear();
    freeplay.Update();
    freeplay.Update();
    EXPECT_TRUE(freeplay.mTrainingStarted);
    EXPECT_EQ(freeplay.mAnnouncedCount, 1) << "started once";
    EXPECT_FALSE(freeplayDisplay.Has("minimap 0 0")) << "the training event shows no marker";
}

// --- Hooks ------------------------------------------------------------------------------------

TEST_F(FreeplayTest, APersonReachingAnEscapePathFailsItsRunningEvent) {
    EFreeplay freeplay;
    freeplay.StartSession(0, u"2012_fp1.q4m");
    EFPEvent* event = freeplay.GetEvent(12);
    EFPEvent* other = freeplay.GetEvent(13);
    // Two events run, so that the person's number has to choose between them. Each gets its own
    // sequence number when set running, and FindEvent looks an event up by that number, giving
    // null for one nobody has.
    other->SetRunning();
    event->SetRunning();
    const int32_t number = event->GetSequenceNumber();
    EXPECT_EQ(freeplay.FindEvent(number), event);
    EXPECT_EQ(freeplay.FindEvent(99), nullptr);
    auto* person = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    EPath* path = scene->CreatePath();
    // The name must begin with "escapepath", in any case. Here the word stands at the end, so the
    // path counts as a common one, while "EscapePath2" further down is accepted.
    path->SetName(BLWString(u"street_escapepath"));
    person->mSavedInts[0] = number;
    freeplay.OnPathEndReached(path, person);
    EXPECT_TRUE(event->IsRunning()) << "not an escape path";
    path->SetName(BLWString(u"EscapePath2"));
    freeplay.OnPathEndReached(path, person);
    EXPECT_FALSE(event->IsRunning());
    EXPECT_TRUE(other->IsRunning());
    EXPECT_EQ(freeplayDisplay.Count("sample mod:Audio/FX/misc/failed.wav"), 1) << "failed";
    // Its event no longer runs: nothing more finishes.
    freeplay.OnPathEndReached(path, person);
    EXPECT_EQ(freeplayDisplay.Count("sample mod:Audio/FX/misc/failed.wav"), 1);
}

TEST_F(FreeplayTest, HookAnswersOfTheFreeplay) {
    EFreeplay freeplay;
    freeplay.StartSession(0, u"2012_fp1.q4m");
    EXPECT_TRUE(freeplay.IsPlacementOptionSet());
    // The gate is stored in lower case and the trigger reports "Gate_North", so the match has to
    // ignore case.
    freeplay.mGates.push_back({BLString("gate_north"), false, false, -1});
    freeplay.OnObjectInTrigger("Gate_North", nullptr);
    freeplay.OnObjectInTrigger("gate_south", nullptr);
    freeplay.OnObjectInTrigger("north", nullptr);
    EXPECT_TRUE(freeplay.mGates[0].mTriggered);

    EXPECT_FALSE(freeplay.mMarkersEnabled);
    // The freeplay takes the marker over in either state. Before AfterLoad has enabled markers it
    // destroys the marker at once, so a caller must not use the pointer after this call.
    freeplay.AddDestructionMarker(new EFPDestructionMarker(1));
    EXPECT_EQ(freeplay.GetMarkerCount(), 0) << "destroyed at once before the map is set up";
    freeplay.AfterLoad();
    EXPECT_TRUE(freeplay.mMarkersEnabled);
    freeplay.AddDestructionMarker(new EFPDestructionMarker(1));
    // A null marker is ignored and adds no empty entry, so the count stays at 1.
    freeplay.AddDestructionMarker(nullptr);
    EXPECT_EQ(freeplay.GetMarkerCount(), 1);

    freeplay.mSound.mHandle = 4;
    // Pausing sets the flag on both sounds and passes the handle to the display. Resuming undoes
    // both, so the log holds one call of each kind for handle 4.
    freeplay.SetPaused(true);
    EXPECT_TRUE(freeplay.mSound.mPaused);
    EXPECT_TRUE(freeplay.mSound2.mPaused);
    freeplay.SetPaused(false);
    EXPECT_FALSE(freeplay.mSound.mPaused);
    EXPECT_FALSE(freeplay.mSound2.mPaused);
    EXPECT_TRUE(freeplayDisplay.Has("pause sound 4"));
    EXPECT_TRUE(freeplayDisplay.Has("resume sound 4"));

    // The game's pause reaches the freeplay.
    game->SetFreeplay(0, 1);
    freeplay.mSound.mPaused = false;
    game->Pause();
    EXPECT_TRUE(freeplay.mSound.mPaused);
    game->Resume();
    EXPECT_FALSE(freeplay.mSound.mPaused);
}

// --- Services ---------------------------------------------------------------------------------

class TestObserver : public EFPObserver {
public:
    // The -1 means that no object is watched. The counter belongs to the test and is written by
    // the destructor, so it must live longer than the observer and than the freeplay that holds
    // it.
    TestObserver(int32_t type, int* destroyed) : EFPObserver(type, -1), mDestroyed(destroyed) {}
    ~TestObserver() override { ++*mDestroyed; }
    int Update() override { return 0; }
    int* mDestroyed;
};

// AddObserver takes ownership, and RemoveObserver gives it back to the caller, who then has to
// delete the object. With the types 4, 7, 4 the first 4 is removed and the later one stays. One
// deletion here and two when the freeplay ends make the three.
TEST_F(FreeplayTest, ObserversAreOwnedAndRemovingOneHandsItBack) {
    int destroyed = 0;
    {
        EFreeplay freeplay;
        freeplay.AddObserver(new TestObserver(4, &destroyed));
        freeplay.AddObserver(new TestObserver(7, &destroyed));
        freeplay.AddObserver(new TestObserver(4, &destroyed));
        EXPECT_TRUE(freeplay.HasObserver(7));
        EXPECT_FALSE(freeplay.HasObserver(5));
        EFPObserver* first = freeplay.RemoveObserver(4);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(freeplay.GetObserverCount(), 2);
        EXPECT_EQ(freeplay.GetObserver(0)->GetTypeId(), 7) << "the first of the type went";
        EXPECT_EQ(destroyed, 0) << "unlinked, not destroyed";
        EXPECT_EQ(freeplay.RemoveObserver(5), nullptr);
        delete first;
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(destroyed, 3) << "the freeplay destroys what it holds";
}

TEST_F(FreeplayTest, TheWatchedObjectCarriesTheObserversType) {
    auto* person = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    int destroyed = 0;
    {
        TestObserver observer(10, &destroyed);
        EXPECT_EQ(person->mObserverType, -1);
    }
    // Passes a real object id to the base class, unlike TestObserver. The base constructor writes
    // type 33 into the person, and its destructor sets -1 again, so the mark lasts exactly as long
    // as the observer.
    class Watching : public EFPObserver {
    public:
        explicit Watching(int32_t id) : EFPObserver(33, id) {}
        int Update() override { return 0; }
    };
    {
        Watching watching(person->mID);
        EXPECT_EQ(person->mObserverType, 33);
    }
    EXPECT_EQ(person->mObserverType, -1);
}

TEST_F(FreeplayTest, FlashFactorTimeZoneAndBlockedSpawns) {
    EFreeplay freeplay;
    freeplay.mMissionSection.mFlashFrequencyFactor = 0.25f;
    // Outside mode 2 the value of the mission section is not used, although 0.25 is set there.
    // Only the campaign mode takes its lightning from that section.
    EXPECT_FLOAT_EQ(freeplay.GetFlashFactor(), 0.0f) << "no weather machine: no lightning";
    freeplay.mMode = 2;
    EXPECT_FLOAT_EQ(freeplay.GetFlashFactor(), 0.25f);

    EXPECT_FLOAT_EQ(freeplay.GetCurrentTimeZone().GetFactor(EFreeplayTimeZone::kVehicleTraffic), 1.0f)
        << "no zones: a neutral one";
    freeplay.mTimeZones.push_back(FreeplayTrafficZone(0, 0, 0.5f, 2.0f));
    freeplay.mTimeZones.push_back(FreeplayTrafficZone(8, 0, 3.0f, 1.0f));
    // mTimeZone is an index into mTimeZones and not an hour. Index 1 is the zone from 8:00 with a
    // vehicle factor of 3; with no zones at all the getter hands out one whose factors are 1.
    freeplay.mTimeZone = 1;
    EXPECT_FLOAT_EQ(freeplay.GetCurrentTimeZone().GetFactor(EFreeplayTimeZone::kVehicleTraffic), 3.0f);

    freeplay.RecordBlockedSpawn();
    freeplay.RecordBlockedSpawn();
    EXPECT_EQ(freeplay.mBlockedSpawns.size(), 2u);
}

// The interval is the point's first interval divided by the factor: 12 / 2 = 6 for vehicles and 12
// / 4 = 3 for persons. Points that spawn objects have no factor and keep 12.
TEST_F(FreeplayTest, AZoneChangeScalesTheSpawnRatesByTheTrafficFactors) {
    ESpawnPoint* cars = scene->CreateSpawnPoint();
    cars->mSpawnType = ESpawnPoint::kVehicle;
    cars->mInterval = 12.0f;
    ESpawnPoint* walkers = scene->CreateSpawnPoint();
    walkers->mSpawnType = ESpawnPoint::kPerson;
    walkers->mInterval = 12.0f;
    ESpawnPoint* crates = scene->CreateSpawnPoint();
    crates->mSpawnType = ESpawnPoint::kObject;
    crates->mInterval = 12.0f;
    EFreeplay freeplay;
    // The zones are in place before the start, which picks the one in force at 06:00. The 7:00
    // zone has not begun by then, so index 0 applies and its factors of 1 leave the intervals at
    // 12.
    freeplay.mTimeZones.push_back(FreeplayTrafficZone(0, 0, 1.0f, 1.0f));
    freeplay.mTimeZones.push_back(FreeplayTrafficZone(7, 0, 2.0f, 4.0f));
    freeplay.mTimeZones.push_back(FreeplayTrafficZone(20, 0, 0.0f, 0.5f));
    freeplay.StartSession(0, u"2012_fp1.q4m"); // 06:00: the first zone
    EXPECT_EQ(freeplay.mTimeZone, 0);
    EXPECT_FLOAT_EQ(cars->mInterval, 12.0f);
    freeplay.Update();
    scene->SetTimeOfDay(7, 0, 0);
    freeplay.Update();
    EXPECT_EQ(freeplay.mTimeZone, 1);
    EXPECT_EQ(freeplay.mTimeZoneSince, freeplay.mTickCount);
    EXPECT_FLOAT_EQ(cars->mInterval, 6.0f) << "twice the traffic";
    EXPECT_FLOAT_EQ(walkers->mInterval, 3.0f);
    EXPECT_FLOAT_EQ(crates->mInterval, 12.0f);
    scene->SetTimeOfDay(21, 0, 0);
    freeplay.Update();
    EXPECT_FLOAT_EQ(cars->mInterval, 6.0f) << "a factor of 0 leaves the point alone";
    // The division starts from the first interval of 12 and not from the present 3: 12 / 0.5 = 24,
    // where 3 / 0.5 would give 6. Factors therefore do not pile up from zone to zone. The
    // vehicles, with a factor of 0, keep the 6 of the zone before.
    EXPECT_FLOAT_EQ(walkers->mInterval, 24.0f);
}

} // namespace

// --- The incident list a client keeps -----------------------------------------------------------

// A full list makes room with a finished incident, the oldest of them; only when none is
// finished does the oldest incident go. One of a known number is replaced in its place.
TEST_F(FreeplayTest, AFullIncidentListGivesUpAFinishedIncidentBeforeTheOldest) {
    EFreeplay freeplay;
    const int limit = int(EFreeplay::kShownIncidentLimit);
    // Fills the list exactly to its limit with the numbers from 100 up. The limit has to be above
    // 50, because number 150 is replaced further down and must still be in the list then.
    for (int i = 0; i < limit; ++i)
        freeplay.ShowIncident(100 + i, 5000 + i, VisVector_cl(float(i), 2.0f * float(i), 3), "ID_FIRE");
    ASSERT_EQ(freeplay.GetShownIncidents().size(), size_t(limit));
    // Finishing only marks an entry. It stays in the list, and the size does not change until a
    // new incident needs the room.
    EXPECT_TRUE(freeplay.ShowIncidentFinished(110, true, 40));
    EXPECT_TRUE(freeplay.ShowIncidentFinished(120, false, 0));
    EXPECT_FALSE(freeplay.ShowIncidentFinished(99, true, 1)) << "not in the list";
    // Both helpers read the list anew at each call, so they can be used between the changes
    // without holding on to old entries.
    const auto numbers = [&] {
        std::vector<int32_t> out;
        for (const EFreeplay::ShownIncident& i : freeplay.GetShownIncidents()) out.push_back(i.number);
        return out;
    };
    const auto holds = [&](int32_t number) {
        const std::vector<int32_t> n = numbers();
        return std::find(n.begin(), n.end(), number) != n.end();
    };

    freeplay.ShowIncident(900, 7, VisVector_cl(4, 5, 6), "ID_CRASH");
    EXPECT_EQ(freeplay.GetShownIncidents().size(), size_t(limit));
    EXPECT_FALSE(holds(110)) << "the oldest finished incident made room";
    EXPECT_TRUE(holds(120));
    EXPECT_TRUE(holds(100)) << "the oldest running incident stays";
    // A reference into the list, good only until the next ShowIncident may move or remove entries.
    // All the checks on it therefore come before that call.
    const EFreeplay::ShownIncident& newest = freeplay.GetShownIncidents().back();
    EXPECT_EQ(newest.number, 900);
    EXPECT_EQ(newest.objectId, 7);
    EXPECT_EQ(newest.position.y, 5.0f);
    EXPECT_STREQ(newest.name.GetText(), "ID_CRASH");
    EXPECT_FALSE(newest.finished);

    // Number 120 is now the only finished one and goes, although 100 is older. After that nothing
    // is finished, so the next incident pushes out 100 itself.
    freeplay.ShowIncident(901, 8, VisVector_cl(0, 0, 0), "ID_FLOOD");
    EXPECT_FALSE(holds(120));
    EXPECT_TRUE(holds(100));
    freeplay.ShowIncident(902, 9, VisVector_cl(0, 0, 0), "ID_FLOOD");
    EXPECT_FALSE(holds(100)) << "none finished: the oldest went";
    EXPECT_TRUE(holds(101));
    EXPECT_EQ(freeplay.GetShownIncidents().size(), size_t(limit));

    // The same number again takes the place of the old entry and still counts as shown.
    const int shown = freeplay.GetShownIncidentCount();
    freeplay.ShowIncident(150, 77, VisVector_cl(1, 1, 1), "ID_GAS");
    EXPECT_EQ(freeplay.GetShownIncidents().size(), size_t(limit));
    EXPECT_EQ(freeplay.GetShownIncidentCount(), shown + 1);
    const std::vector<int32_t> n = numbers();
    const size_t at = size_t(std::find(n.begin(), n.end(), 150) - n.begin());
    ASSERT_LT(at, n.size());
    EXPECT_EQ(freeplay.GetShownIncidents()[at].objectId, 77);
    EXPECT_EQ(std::count(n.begin(), n.end(), 150), 1);
    // The counter goes up with each ShowIncident and never down with a removal: the filling gives
    // the limit, then come 900, 901, 902 and the second 150, four more, while the list itself
    // keeps its size.
    EXPECT_EQ(freeplay.GetShownIncidentCount(), limit + 4);
}
