/*
 * Checks the mission base class through a small game, scene and recording display from the mission
 * fixture. Constructing a mission installs it as the running one when a game exists, so tests
 * mostly create one on the stack, drive Update, PreUpdate or OnMapLoaded by hand and read the
 * effects. Small subclasses override the hooks and record their calls. The saved-form tests write
 * a mission to bytes, compare or damage these, and load them into a second mission; they rely on
 * the exact field sizes and order, so a change to the format shows up here first.
 */
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/trigger.h"
#include "Game/vehicles/EVehicle.h"
#include "tests/Game/mission/missionfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using missiontest::MissionTest;
using missiontest::Variable;

namespace {

TEST_F(MissionTest, ANewMissionBecomesTheGamesMissionWithItsStartValues) {
    // Speed and result get values other than the defaults first, so that the checks below show the
    // constructor setting them.
    SetGameSpeed(2.0f);
    game->SetMissionResult(2);
    EMission m;
    EXPECT_EQ(GetRunningMission(), &m);
    EXPECT_EQ(Game::GetMission(), &m);
    EXPECT_EQ(game->GetMissionResult(), 0);
    EXPECT_FLOAT_EQ(GetGameSpeed(), 1.0f);
    EXPECT_EQ(m.GetMoney(), 999999);
    EXPECT_EQ(m.GetMissionIndex(), -1);
    EXPECT_EQ(m.GetForcedResult(), 0);
    EXPECT_FALSE(m.IsStarted());
    EXPECT_EQ(m.GetCountdownTicks(), 0);
    EXPECT_FALSE(m.IsCountdownRunning());
    EXPECT_FALSE(m.IsInputLocked());
    EXPECT_NE(m.GetCutscene(), nullptr);
    // The whole log is compared, so another display call, or a changed order, fails here.
    EXPECT_EQ(display.log, (std::vector<std::string>{"speed window", "close dialog"}));
}

TEST_F(MissionTest, WithoutAGameTheMissionIsNotInstalled) {
    // With the game gone the constructor still has to work; it just installs nothing.
    game.reset();
    EMission m;
    EXPECT_EQ(GetRunningMission(), nullptr);
}

TEST_F(MissionTest, ResetClearsTheTextSlotFlagsExceptTheMarkersHiddenOne) {
    EMission m;
    // Sets the flag in each slot, so that the loop after the reset can tell cleared slots from the
    // one that is set on purpose.
    for (int i = 0; i < EMission::kTextSlotCount; ++i) m.GetTextSlot(i).mFlag = true;
    m.SetMoney(5);
    m.ForceFailure();
    m.SetInputLock(true);
    m.StartCountdown(10);
    // Shutdown drops the cutscene controller, and Reset creates a new one. Without the first step
    // the last check would prove nothing about Reset.
    m.Shutdown();
    EXPECT_EQ(m.GetCutscene(), nullptr);
    m.Reset();
    for (int i = 0; i < EMission::kTextSlotCount; ++i)
        EXPECT_EQ(m.GetTextSlot(i).mFlag, i == EMission::kMarkersHiddenSlot) << "slot " << i;
    EXPECT_TRUE(m.AreMarkersHidden());
    EXPECT_EQ(m.GetMoney(), 999999);
    EXPECT_EQ(m.GetForcedResult(), 0);
    EXPECT_FALSE(m.IsInputLocked());
    EXPECT_FALSE(m.IsCountdownRunning());
    EXPECT_NE(m.GetCutscene(), nullptr) << "a new cutscene controller";
}

class CountdownLog : public EMission {
public:
    // Notes the step in which the countdown ran out. The test has to raise the step count before
    // each Update, or the number would be one too small.
    void OnCountdownExpired() override { expiries.push_back(steps); }
    int steps = 0;
    std::vector<int> expiries;
};

TEST_F(MissionTest, AFiveMinuteCountdownShowsTheTimeLeftAndExpiresOnceOnItsLastStep) {
    CountdownLog m;
    m.StartCountdown(300);
    ++m.steps;
    // 300 s at 20 steps a second are 6000 ticks. After one step 5999 are left, and 5999 / 20 cut
    // to whole seconds is 299, shown as 4:59.
    m.Update();
    EXPECT_EQ(display.countdown, "00:04:59");
    // Runs 100 steps past the end, to catch a countdown that expires a second time.
    while (m.steps < 6100) {
        ++m.steps;
        m.Update();
        // 6000 - 3600 = 2400 ticks are left, which is 120 s.
        if (m.steps == 3600) {
            EXPECT_EQ(display.countdown, "00:02:00");
        }
    }
    EXPECT_EQ(m.expiries, (std::vector<int>{6000}));
    EXPECT_FALSE(m.IsCountdownRunning());
    EXPECT_EQ(display.countdown, "00:00:00");
}

TEST_F(MissionTest, AClearedCountdownNeverExpires) {
    CountdownLog m;
    m.StartCountdown(1);
    // Half of the 20 ticks are used up before the clear, so the countdown is stopped while it
    // runs.
    for (int i = 0; i < 10; ++i) m.Update();
    m.ClearCountdown();
    for (int i = 0; i < 100; ++i) m.Update();
    EXPECT_TRUE(m.expiries.empty());
    EXPECT_EQ(m.GetCountdownTicks(), 0);
}

TEST_F(MissionTest, CountdownSecondsFollowTheStepRate) {
    EMission m;
    // Set before the countdown starts, because seconds are turned into ticks at the start: 10 x 30
    // = 300.
    SetTicksPerSecondForTest(30);
    m.StartCountdown(10);
    EXPECT_EQ(m.GetCountdownTicks(), 300);
    m.Update();
    EXPECT_EQ(m.GetCountdownSeconds(), 9) << "299 / 30, truncated";
    m.StopCountdown();
    m.Update();
    EXPECT_EQ(m.GetCountdownTicks(), 299) << "a stopped countdown stands still";
    m.ResumeCountdown();
    m.Update();
    EXPECT_EQ(m.GetCountdownTicks(), 298);
}

TEST_F(MissionTest, ACountdownTooLongForThirtyTwoBitsIsHeldToTheLargestValue) {
    EMission m;
    // The product with the step rate is held to the 32-bit range at both ends instead of wrapping
    // round, which could turn a long countdown into a negative one.
    m.StartCountdown(INT_MAX);
    EXPECT_EQ(m.GetCountdownTicks(), INT32_MAX);
    m.StartCountdown(INT_MIN);
    EXPECT_EQ(m.GetCountdownTicks(), INT32_MIN);
    // 107374183 x 20 = 2147483660, 13 above the largest value; one second less would give
    // 2147483640 and still fit.
    m.StartCountdown(107374183); // x 20 just above the 32-bit range
    EXPECT_EQ(m.GetCountdownTicks(), INT32_MAX);
}

TEST_F(MissionTest, EndlessMoneyFreezesTheMoneyAndSwitchingItOnFillsThePurse) {
    EMission m;
    // Drops the entries from the constructor, so that only the money calls are compared.
    display.log.clear();
    m.SetMoney(1000);
    m.SpendMoney(300);
    EXPECT_EQ(m.GetMoney(), 700);
    EXPECT_EQ(display.log, (std::vector<std::string>{"money", "money"}));

    BLVariable* cheat = Variable("cheat_endlessmoney");
    display.log.clear();
    // Setting the variable works at once on the running mission, with no Update between, and
    // refreshes the display a single time.
    cheat->SetBool(true);
    EXPECT_EQ(m.GetMoney(), 999999);
    EXPECT_EQ(display.log, (std::vector<std::string>{"money"}));
    m.SpendMoney(5000);
    EXPECT_EQ(m.GetMoney(), 999999);
    cheat->SetBool(false);
    EXPECT_EQ(m.GetMoney(), 999999) << "switching off changes nothing";
    // With the cheat off again, spending counts from the filled purse, not from the 700 before it.
    m.SpendMoney(1);
    EXPECT_EQ(m.GetMoney(), 999998);
}

// The two commands the map-load tests give their vehicles, registered while it lives.
struct VehicleCommands {
    // The commands need the manager to exist, so it is created first. Vehicles that carry these
    // commands have to go before this object does.
    VehicleCommands() {
        ECommandManager::CreateInstance();
        for (const char* name : {"GoHomeButton", "Extinguish"}) (new ECommand(name))->Init();
    }
    ~VehicleCommands() { ECommandManager::DestroyInstance(); }
};

class CrewLog : public EMission {
public:
    // Records which vehicles were asked about and leaves the crew text as it came.
    void GetVehicleCrew(EVehicle* vehicle, BLString&) override { asked.push_back(vehicle->mID); }
    std::vector<int32_t> asked;
};

TEST_F(MissionTest, AMapLoadGivesTheDefaultRequestsVehicleSpeedsCrewsAndTakesHomeButtons) {
    VehicleCommands commands;
    // The commands are assigned before the vehicle joins the scene, so both are in place when the
    // map load looks at it.
    auto makeVehicle = [&](int type) {
        auto* v = new EVehicle();
        v->SetVehicleType(type);
        v->AssignCommand("GoHomeButton", true);
        v->AssignCommand("Extinguish", true);
        return static_cast<EVehicle*>(scene->AddActor(v, false));
    };
    // Type 1 is handled as a squad vehicle and type 25 as a civil one; the expectations below
    // differ for that reason.
    EVehicle* squad = makeVehicle(1);
    EVehicle* taxi = makeVehicle(25);
    // Read before the map load, to compare with the speed after it.
    const float taxiSpeed = taxi->GetSpeed();
    CrewLog m;
    // A stamp left over from before; the map load has to empty the list.
    m.GetWaitingStamps().push_back({squad->mID, 3.0f});
    m.OnMapLoaded();

    EXPECT_TRUE(m.IsStarted());
    const std::vector<EReinforcementRequest>& requests = m.GetReinforcementRequests();
    // 40 keys: 0 to 24, then 30, three from 100, four from 200, four from 300, and 400, 410 and
    // 411. The order counts, because the loop compares by position.
    const std::vector<int32_t> keys = {0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11, 12,  13,
                                       14,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  30, 100, 101,
                                       102, 200, 201, 202, 203, 300, 301, 302, 303, 400, 410, 411};
    // ASSERT, since the loop below indexes the requests by the number of keys.
    ASSERT_EQ(requests.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(requests[i].mKey, keys[i]);
        EXPECT_EQ(requests[i].mVehicleType, keys[i]);
        EXPECT_EQ(requests[i].mCounter, 0);
        EXPECT_EQ(requests[i].mThreshold, 0);
        EXPECT_TRUE(requests[i].mHintId.IsEmpty());
        EXPECT_FALSE(requests[i].mDone);
    }
    // The speed is the catalogue's answer divided by 9, here about 1.67.
    EXPECT_FLOAT_EQ(squad->GetSpeed(), 15.0f / 9.0f) << "an empty catalogue answers 15";
    EXPECT_TRUE(squad->IsCrewCreated());
    EXPECT_TRUE(m.asked.empty()) << "without a catalogue unit the crew hook is not asked";
    EXPECT_EQ(taxi->GetSpeed(), taxiSpeed) << "civil vehicles keep their speed";
    EXPECT_FALSE(taxi->IsCrewCreated());
    for (EVehicle* v : {squad, taxi}) {
        EXPECT_FALSE(v->HasCommand("GoHomeButton"));
        EXPECT_TRUE(v->HasCommand("Extinguish"));
    }
    EXPECT_TRUE(m.GetWaitingStamps().empty());
    // The button is already gone, so removing it again only writes the console line checked next.
    taxi->RemoveCommand("GoHomeButton");
    EXPECT_EQ(scenetest::LastConsoleLine(),
              "?Tried to remove unassigned command 'GoHomeButton' from object Unnamed");
    scene.Destroy(); // the vehicles go before their commands
}

TEST_F(MissionTest, FreeplayAndMultiplayerGamesKeepTheHomeButtons) {
    VehicleCommands commands;
    struct Case {
        bool freeplay;
        int session;
        bool kept;
    };
    // Only the first case, a single game outside freeplay, loses the button; freeplay or one of
    // the two session types alone is enough to keep it.
    const Case cases[] = {{false, 0, false}, {true, 0, true}, {false, 3, true}, {false, 5, true}};
    for (const Case& c : cases) {
        auto* v = new EVehicle();
        v->SetVehicleType(1);
        v->AssignCommand("GoHomeButton", true);
        scene->AddActor(v, false);
        // A new game for each case, made before the mission, because the mission installs itself
        // in the game that exists when it is constructed.
        game = std::make_unique<Game>();
        if (c.freeplay) game->SetFreeplay(0, 1);
        game->SetSessionType(c.session);
        EMission m;
        m.OnMapLoaded();
        EXPECT_EQ(v->HasCommand("GoHomeButton"), c.kept) << c.freeplay << " " << c.session;
        // Takes the vehicle out before the next case, which adds its own; the commands outlive it,
        // as they were made before the loop.
        scene->RemoveActor(v);
        game->SetSessionType(0);
    }
}

// --- Objects in triggers -----------------------------------------------------------------

class TriggerLog : public EMission {
public:
    void OnObjectInTrigger(const char* trigger, EGenericObject* object) override {
        // Joins both names as "trigger:object", so that a single list shows which trigger reported
        // what.
        reports.push_back(std::string(trigger) + ":" + object->GetNarrowName().GetText());
    }
    std::vector<std::string> reports;
};

class TriggerTest : public MissionTest {
protected:
    // A square with sides of 1000 units that starts at x0, with y from 0 to 1000.
    ETrigger* AddTrigger(const char16_t* name, int32_t flags, float x0 = 0.0f) {
        ETrigger* t = scene->CreateTrigger();
        t->SetName(name);
        t->mFlags = flags;
        t->mPolygon.AddPoint(x0, 0, 0, false);
        t->mPolygon.AddPoint(x0 + 1000, 0, 0, false);
        t->mPolygon.AddPoint(x0 + 1000, 1000, 0, false);
        t->mPolygon.AddPoint(x0, 1000, 0, false);
        t->UpdateShape(); // as code that builds a trigger at run time does
        return t;
    }
    template <class T>
    T* Place(T* actor, const char16_t* name, float x, float y) {
        // Here (x, y) is the lower corner of a box 50 units square, not its centre. The box is set
        // before the actor enters the grid.
        actor->SetName(name);
        actor->mBoxMin = VisVector_cl(x, y, 0);
        actor->mBoxMax = VisVector_cl(x + 50, y + 50, 200);
        T* added = static_cast<T*>(scene->AddActor(actor, false));
        scene->GetGrid().AddActor(added); // placed objects stand in the scene grid
        return added;
    }
    // Five objects stand inside the default trigger square, one for each kind the filter bits tell
    // apart; the sixth, at x 5000, lies outside and must never be reported.
    void SetUpObjects() {
        Place(new EGenericObject(kActorObject), u"crate", 100, 100);
        auto* civil = new EVehicle();
        civil->SetVehicleType(0);
        Place(civil, u"taxi", 200, 100);
        auto* squad = new EVehicle();
        squad->SetVehicleType(1);
        Place(squad, u"engine", 300, 100);
        auto* walker = new EPerson();
        walker->SetRole(EPerson::kRoleCivilian, false);
        Place(walker, u"walker", 400, 100);
        auto* medic = new EPerson();
        medic->SetRole(EPerson::kRoleSquad, false);
        Place(medic, u"medic", 500, 100);
        Place(new EGenericObject(kActorObject), u"far away", 5000, 100);
    }
};

TEST_F(TriggerTest, TheFilterBitsChooseWhichObjectsAreReported) {
    SetUpObjects();
    struct Case {
        int32_t flags;
        std::vector<std::string> expected;
    };
    // Bit 1 takes plain objects, 2 vehicles and 4 persons; 0x10 and 0x20 take only the squad's
    // vehicles and persons. Bits add up: 0x3 reports the crate and both vehicles. No bits, no
    // reports.
    const Case cases[] = {
        {0x1, {"t:crate"}},
        {0x2, {"t:taxi", "t:engine"}},
        {0x4, {"t:walker", "t:medic"}},
        {0x10, {"t:engine"}},
        {0x20, {"t:medic"}},
        {0x0, {}},
        {0x3, {"t:crate", "t:taxi", "t:engine"}},
    };
    ETrigger* t = AddTrigger(u"t", 0);
    for (const Case& c : cases) {
        t->mFlags = c.flags;
        // A new mission for each case starts with an empty report list, while the objects and the
        // trigger stay.
        TriggerLog m;
        m.PreUpdate();
        // Both lists are sorted, so the order in which the objects are found does not matter.
        std::sort(m.reports.begin(), m.reports.end());
        std::vector<std::string> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(m.reports, expected) << "flags " << c.flags;
    }
}

TEST_F(TriggerTest, ByNameAloneReportsObjectsNamedLikeTheTriggerAndWithOtherBitsTheNameFilter) {
    SetUpObjects();
    Place(new EGenericObject(kActorObject), u"GATE", 600, 100);
    // With 0x8 alone the object's name is compared with the trigger's own name. "GATE" matches
    // "gate", so case does not count.
    ETrigger* byName = AddTrigger(u"gate", 0x8);
    // With the person bit beside 0x8, the separate name filter decides instead: of the walker and
    // the medic only the medic passes.
    ETrigger* filtered = AddTrigger(u"filtered", 0x8 | 0x4, 0);
    filtered->mNameFilter = u"MEDIC";
    TriggerLog m;
    m.PreUpdate();
    std::sort(m.reports.begin(), m.reports.end());
    EXPECT_EQ(m.reports, (std::vector<std::string>{"filtered:medic", "gate:GATE"}));

    byName->mActive = false;
    filtered->mActive = false;
    // The mission is kept, so its earlier reports are cleared before the second pass.
    m.reports.clear();
    m.PreUpdate();
    EXPECT_TRUE(m.reports.empty()) << "inactive triggers are not evaluated";
}

class RemovingTriggerLog : public TriggerLog {
public:
    void OnObjectInTrigger(const char* trigger, EGenericObject* object) override {
        // Records first, so that the size is 1 exactly during the first report.
        TriggerLog::OnObjectInTrigger(trigger, object);
        // The first report takes every other object off the map.
        if (reports.size() == 1)
            while (Actor* other = FindOther(object)) GetScene()->RemoveActor(other);
    }
    // Starts from the head of the list at each call, because the removal before it has changed the
    // list. Null, when only the given object is left, ends the caller's loop.
    static Actor* FindOther(EGenericObject* object) {
        for (auto* n = GetScene()->mGameObjects.First(); n; n = GetScene()->mGameObjects.Next(n))
            if (n->value != object) return n->value;
        return nullptr;
    }
};

TEST_F(TriggerTest, ObjectsRemovedByAHookAreNotReportedAnyMore) {
    Place(new EGenericObject(kActorObject), u"a", 100, 100);
    Place(new EGenericObject(kActorObject), u"b", 200, 100);
    Place(new EGenericObject(kActorObject), u"c", 300, 100);
    AddTrigger(u"t", 0x1);
    RemovingTriggerLog m;
    // Whichever object comes first, its report removes the other two. A pass that still used their
    // pointers would report more than once or touch deleted objects.
    m.PreUpdate();
    EXPECT_EQ(m.reports.size(), 1u);
}

// --- Saved form -----------------------------------------------------------------------------

TEST_F(MissionTest, AFreshMissionAfterAMapLoadWrites717Bytes) {
    EMission m;
    m.OnMapLoaded();
    const std::vector<uint8_t> bytes = Save(m);
    // 32 bytes of leading numbers, 40 requests of 17 bytes each (680) and 5 bytes of countdown
    // make 717.
    ASSERT_EQ(bytes.size(), 717u);
    // Four empty counts, index -1, forced 0, money 999999, 40 requests.
    const std::vector<uint8_t> start = {0,    0,    0,    0,    0, 0, 0, 0, 0,    0,    0,    0, 0,  0, 0, 0,
                                        0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0x3f, 0x42, 0x0f, 0, 40, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 32), start);
    // The last request (key 411) and the stopped countdown.
    const std::vector<uint8_t> end = {0x9b, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x9b, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 22, bytes.end()), end);
}

TEST_F(MissionTest, AMissionReadBackWritesTheSameBytes) {
    EMission m;
    m.OnMapLoaded();
    // From here on a value other than the default goes into the parts of the save, so that a field
    // left out when reading shows as a difference in the bytes.
    m.AddStatistic("Fire", 3);
    m.SetStatistic("Burnt Houses", 2);
    m.GetObjectives().AddWithCounts("ID_SAVE", 1, 4);
    m.GetObjectives().SetDone("ID_SAVE", true);
    m.GetTimers().AddTimer("T1", 0, 2.5f);
    m.GetTimers().StartTimer("T1");
    m.SetMoney(1234);
    m.SetMissionIndex(7);
    m.GetReinforcementRequests()[3].mCounter = 2;
    m.GetReinforcementRequests()[3].mDone = true;
    m.StartCountdown(60);
    m.GetFlagList().push_back({u"a", true, 5});
    m.GetFailList().push_back({u"r", u"s", true, -3});
    const std::vector<uint8_t> first = Save(m);

    EMission back;
    // The lists in the reading mission need their records beforehand: names are not stored, and
    // reading only fills in flags and values.
    back.GetFlagList().push_back({u"a", false, 0});
    back.GetFailList().push_back({u"r", u"s", false, 0});
    ASSERT_TRUE(Load(back, first));
    // Saving again compares everything that is stored at once; the checks after it name single
    // fields to make a failure easier to place.
    EXPECT_EQ(Save(back), first);
    EXPECT_EQ(back.GetStatistic("Fire"), 3);
    EXPECT_EQ(back.GetMoney(), 1234);
    EXPECT_EQ(back.GetMissionIndex(), 7);
    // 60 s x 20 steps a second.
    EXPECT_EQ(back.GetCountdownTicks(), 1200);
    EXPECT_TRUE(back.GetFlagList()[0].mSet);
    EXPECT_EQ(back.GetFailList()[0].mValue, -3);
    EXPECT_FALSE(back.IsStarted()) << "the started flag is not saved";
}

TEST_F(MissionTest, FlagListsAreReadBThenAForTheRecordsTheListsHold) {
    EMission m;
    // A record takes 5 bytes, one for the flag and four for the value; the names are left out. Two
    // flag records and one fail record therefore make the 15 bytes at the end.
    m.GetFlagList() = {{u"b1", true, 1}, {u"b2", false, 2}};
    m.GetFailList() = {{u"a1", u"", true, 3}};
    std::vector<uint8_t> bytes = Save(m);
    // B: 01 01000000 00 02000000, then A: 01 03000000.
    const std::vector<uint8_t> tail = {1, 1, 0, 0, 0, 0, 2, 0, 0, 0, 1, 3, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 15, bytes.end()), tail);

    EMission fewer; // one B record, no A record: the rest of the bytes is not read
    fewer.GetFlagList() = {{u"b1", false, 0}};
    // Succeeds although bytes are left over, because the lengths of the lists in memory decide how
    // much is read.
    ASSERT_TRUE(Load(fewer, bytes));
    EXPECT_TRUE(fewer.GetFlagList()[0].mSet);
    EXPECT_EQ(fewer.GetFlagList()[0].mValue, 1);
}

TEST_F(MissionTest, ArchivesBeforeVersion289LeaveTheRequestsAsTheyWere) {
    EMission old;
    // The writer of an older archive leaves the request block out (here its count).
    const std::vector<uint8_t> body = Save(old, 288);
    // This mission has no requests, so the current form is longer by just the 4 bytes of their
    // count.
    EXPECT_EQ(body.size() + 4, Save(old).size());

    EMission m;
    m.OnMapLoaded();
    // A hint that no archive supplies: if the load touched the requests, it would be lost.
    m.GetReinforcementRequests()[5].mHintId = u"HINT_5";
    // The reader has to be told the same version; otherwise it would look for a request count that
    // is not in the bytes.
    ASSERT_TRUE(Load(m, body, 288));
    ASSERT_EQ(m.GetReinforcementRequests().size(), 40u);
    EXPECT_EQ(m.GetReinforcementRequests()[5].mHintId, u"HINT_5");
}

TEST_F(MissionTest, ReadRequestsKeepTheHintIdsOfTheRecordsThatStayAndNewRecordsStartWithThreshold1) {
    EMission writer;
    writer.OnMapLoaded();
    // Shortens the list to two, one more than the reading mission holds, so that the load meets
    // both a record that stays and a new one.
    writer.GetReinforcementRequests().resize(2);
    writer.GetReinforcementRequests()[1].mThreshold = 4;
    const std::vector<uint8_t> bytes = Save(writer);

    EMission m;
    m.GetReinforcementRequests() = {EReinforcementRequest{}};
    m.GetReinforcementRequests()[0].mHintId = u"HINT_KEPT";
    ASSERT_TRUE(Load(m, bytes));
    ASSERT_EQ(m.GetReinforcementRequests().size(), 2u);
    // Hint ids are not part of the saved form, so the first record keeps its own; the added one
    // has none, but takes its threshold of 4 from the bytes.
    EXPECT_EQ(m.GetReinforcementRequests()[0].mHintId, u"HINT_KEPT");
    EXPECT_TRUE(m.GetReinforcementRequests()[1].mHintId.IsEmpty());
    EXPECT_EQ(m.GetReinforcementRequests()[1].mThreshold, 4);
}

TEST_F(MissionTest, ALoadedCounterThatExistsKeepsItsPresentValue) {
    EMission writer;
    writer.AddStatistic("Fire", 3);
    writer.AddStatistic("Smoke", 1);
    const std::vector<uint8_t> bytes = Save(writer);
    EMission m;
    // This counter exists before the load, so the saved 3 is not taken over. "Smoke" is missing
    // here and is created with its saved 1.
    m.SetStatistic("Fire", 9);
    ASSERT_TRUE(Load(m, bytes));
    EXPECT_EQ(m.GetStatistic("Fire"), 9);
    EXPECT_EQ(m.GetStatistic("Smoke"), 1);
    EXPECT_EQ(m.GetStatisticNames().Find("Fire")->value, 9) << "the listed amount stays too";
}

TEST_F(MissionTest, DamagedMissionBlocksFailWithoutCrashing) {
    // One counter, one objective and one timer fill the blocks, so that there is something to
    // damage in each.
    EMission writer;
    writer.OnMapLoaded();
    writer.AddStatistic("Fire", 3);
    writer.GetObjectives().Add("ID_A");
    writer.GetTimers().AddTimer("T1", 1, 3.0f);
    const std::vector<uint8_t> good = Save(writer);

    // Returns a copy of the good bytes with one 32-bit number replaced, low byte first. The cast
    // to unsigned keeps the shifts well defined for negative values: -1 becomes four times ff.
    auto withInt = [&](size_t offset, int32_t value) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[offset + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
        return b;
    };
    // Offsets: names count 0, "Fire" entry 4..15, values count 16, entry 20..27,
    // objectives count 28.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The tail of 701 bytes is 12 for three numbers, 4 for the request count, 680 for the requests
    // and 5 for the countdown. Cutting 705 thus ends 4 bytes before it, inside the timers. Cutting
    // 600 leaves 101 of it: 16 and five whole requests, where the count promises 40.
    std::vector<Case> cases = {
        {"names count beyond the data", withInt(0, 0x7fffffff)},
        {"negative names count", withInt(0, -1)},
        {"name length beyond the data", withInt(4, 0x7ffffff0)},
        {"values count beyond the data", withInt(16, 1000000)},
        {"objectives count beyond the data", withInt(28, 0x10000000)},
        {"cut inside the objectives", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
        // Index, forced result, money, the requests and the countdown fill the last 701.
        {"cut inside the timers", std::vector<uint8_t>(good.begin(), good.end() - 705)},
        {"cut inside the requests", std::vector<uint8_t>(good.begin(), good.end() - 600)},
        {"empty", {}},
    };
    // The request count sits right after index, forced result and money.
    const size_t requestCount = good.size() - 5 - 40 * 17 - 4;
    cases.push_back({"request count beyond the data", withInt(requestCount, 0x7fffffff)});
    cases.push_back({"negative request count", withInt(requestCount, -2)});
    for (const Case& c : cases) {
        // A new mission for each case, so that what a failed load leaves half read cannot affect
        // the next.
        EMission m;
        EXPECT_FALSE(Load(m, c.bytes)) << c.what;
    }
    EMission m;
    // Shows that the failures above come from the damage and not from the block itself.
    EXPECT_TRUE(Load(m, good)) << "the undamaged block reads";
}

} // namespace
