// The second extra mission on its manifest's harbour built in code: what the map load files
// (and how the parameter file and its absence set it up), the reserve rules of each kind of
// boat and helicopter, the landing zones, the hints and their once-flags, the rain's fade,
// the objectives that stay done, each failure reason, the way to success through the
// progress window, and the saved form (cut at every byte, taken mid-course and played on).

#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMissionD02.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EHouse.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "re_dodeziz/baselib.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/extra_d02manifest.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using missiontest::ManifestScene;
using missiontest::MissionTest;
using missiontest::ScriptRecorder;
using missiontest::TempBase;

// Shared set-up for the tests: the constructor builds the harbour, Loaded() starts a fresh mission
// on it and Running() takes that mission past its opening flight. The tests then call the
// mission's hooks by hand and read the outcome from its public fields, from the supervisor queue
// through Said() and from the recorded script calls through Logged(). The harbour is built once
// per test, so changes to vehicles or fires stay when the same test starts another mission.
class MissionD02Test : public MissionTest {
protected:
    // The scene belongs to the base class, which is constructed before the members, so the map can
    // bind to it here.
    MissionD02Test() : map(*scene) {
        ECommandManager::CreateInstance();
        // Orders are looked up by name, so these four must be known before a test gives one. The
        // lookup first avoids filing a name twice.
        for (const char* name : {"Extinguish", "Cool", "PickUp", "FlyToLanding"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        // Connected before any mission starts, because the load test reads the first line logged
        // during the start.
        SetMissionScriptDisplay(&script);
        map.Build(mediagen::MissionD02Manifest());
        // Runs after Build, since it works on the people the manifest has filed. rfind with
        // position 0 is a "begins with" test: "squad_bearer" matches, "S" does not. People a test
        // adds later, such as "crewman", are not touched by it.
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* p = dynamic_cast<EPerson*>(n->value);
                p && std::string(p->GetNarrowName().GetText()).rfind("squad_", 0) == 0) {
                p->mRole = std::make_unique<PersonRoleInfo>(p, EPerson::kRoleSquad);
                p->mIsSquadUnit = true;
            }
        // The reserves are put in their waiting state before a mission loads, because the load
        // leaves waiting vehicles out of its count of helicopters.
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value);
                v && std::string(v->GetNarrowName().GetText()).rfind(mediagen::kD02ReservePrefix, 0) == 0) {
                v->mWaitForMission = true;
                v->Hide();
            }
        // These fires hang on the manifest's "hub". They count towards the mission's hub limit
        // once a test sets mBurning on enough of them.
        for (int i = 0; i < mediagen::kD02HubFires; ++i) hubFires.push_back(Fire(map.Get("hub")));
    }
    // The order matters: the running mission is unset before it is deleted, the recorder is
    // disconnected before the member is destroyed, and the objects, which outlive this body with
    // the base class's scene, lose their commands while the command manager still exists.
    ~MissionD02Test() override {
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        SetMissionScriptDisplay(nullptr);
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) object->RemoveAllCommands();
        ECommandManager::DestroyInstance();
    }
    // Ties the fire and its parent in both directions, by the parent pointer and by the parent's
    // child list. The caller gets a plain pointer and does not own the fire.
    EFireObject* Fire(EGenericObject* parent) {
        auto* fire = map.File(new EFireObject(), "fire");
        fire->mFuel = 1.0f;
        fire->mParent = parent;
        parent->mFireChildren.push_back(fire);
        return fire;
    }
    // Replaces the current mission, so a reference from an earlier call in the same test is dead
    // after this one. The mission is made the running one first, because StartMission takes no
    // argument that would name it. A parameter file has to be written before this call to have an
    // effect.
    EMissionD02& Loaded() {
        delete mission;
        mission = new EMissionD02();
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // Started, its opening flight over, some fire burning and a person in the water;
    // nothing said yet.
    EMissionD02& Running() {
        // The statistics are set before the flight ends, because that moment fixes the number of
        // injured at the start (5) and adds the objectives. With two objects burning and five
        // people injured, neither objective is done yet.
        EMissionD02& m = Loaded();
        m.SetStatistic("Injured Persons", 5);
        m.SetStatistic("Burning Objects", 2);
        m.OnTimer("Timer_CutSceneMissionStartStart", 0);
        m.OnCameraPathEnded();
        // Called for its side effect: it empties the queue, so that a test sees just the messages
        // its own steps cause.
        Said();
        script.log.clear();
        return m;
    }
    // Returns the waiting messages in their order and empties the queue. A second call gives an
    // empty list unless something was said in between, so a test that checks one batch twice has
    // to keep the result.
    static std::vector<std::string> Said() {
        std::vector<std::string> said;
        for (const SupervisorMessage& message : Supervisor::GetQueue())
            said.push_back(message.mName.ToNarrow().GetText());
        Supervisor::Clear();
        return said;
    }
    static bool Has(const std::vector<std::string>& list, const std::string& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    }
    bool Logged(const std::string& line) const { return Has(script.log, line); }
    EVehicle* Vehicle(const char* name) { return map.Get<EVehicle>(name); }
    // Gives -1 when there is no rain layer, a value outside the 0 to 1 range, so that a comparison
    // fails instead of a null pointer being read.
    float Rain() const { return scene->mRain ? scene->mRain->GetIntensity() : -1.0f; }
    float Now() const { return game->GetGameTime(); }

    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    std::vector<EFireObject*> hubFires;
    // Owned by the fixture: Loaded() deletes the previous one and the destructor the last. A test
    // that puts another mission here has to delete the old one itself.
    EMissionD02* mission = nullptr;
};

// The extra objects are filed before Loaded(), because the mission collects its identifiers and
// counts while the map loads.
TEST_F(MissionD02Test, TheMapLoadFilesTheHarbourByItsNamesIgnoringCase) {
    // A later hub wins; a "HUB" is the hub too; BM1s are listed in the order met; a
    // vehicle of no counted type changes no count.
    map.File(new EHouse(), "HUB", 500, 3900);
    // Filed after the manifest's "BM1", so it has to come second in the list. The one entry checks
    // both the matching without regard to case and the order.
    map.File(new EObject(), "bm1", 700, 3650);
    map.Vehicle("squad_car", 17, 0, 2400);
    map.Person("Swimmer", EPerson::kRoleCivilian, 0, 3000);
    EMissionD02& m = Loaded();
    EXPECT_EQ(script.log.front(), "soundtrack 2D 0.00");
    EXPECT_EQ(m.mHubId, map.Get("HUB")->GetID()) << "the last hub wins";
    EXPECT_EQ(m.mBm1Ids, (std::vector<int32_t>{map.Get("BM1")->GetID(), map.Get("bm1")->GetID()}));
    EXPECT_EQ(m.mBm2Ids, (std::vector<int32_t>{map.Get("BM2")->GetID()}));
    EXPECT_EQ(m.mHeliZone1Id, scene->FindVirtualObjectByName("heli1")->GetID());
    EXPECT_EQ(m.mHeliZone2Id, scene->FindVirtualObjectByName("heli2")->GetID());
    EXPECT_EQ(m.mLandingStageId, scene->FindWaitingPointByName("landingstage")->GetID());
    EXPECT_EQ(m.mHelicopterCount, 1) << "the reserve waiting hidden is not counted";
    EXPECT_EQ(m.mFireBoatCount, 2);
    int drowning = 0;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (auto* p = dynamic_cast<EPerson*>(n->value); p && p->IsDrowning()) {
            ++drowning;
            EXPECT_TRUE(missionkit::NameIs(p, "S")) << p->GetNarrowName().GetText();
        }
    EXPECT_EQ(drowning, 5) << "four \"S\" and one \"s\"; \"Swimmer\" only begins so";
    // Motor boats start without taking orders, the reserve included; the reserve gets them back
    // once it has emptied its crew at the landing stage.
    for (const char* boat : {"squad_fmb1", "squad_fmb2", "reserve_fmb"})
        EXPECT_FALSE(Vehicle(boat)->AreCommandsEnabled()) << boat;
    EXPECT_FLOAT_EQ(Rain(), 1.0f) << "100 is held to full strength";
    // The rain states as the tests show them: 0 is dry, 1 fading in, 2 full and 3 fading out. The
    // mission starts in full rain, and a timer moves it from 2 to 3.
    EXPECT_EQ(m.mRainState, 2);
    for (const char* timer :
         {"Timer_RainStopsAfterMissionStart", "hint01Timer", "hint02Timer", "hint03Timer", "hint07Timer",
          "hint08Timer", "hint11Timer", "Timer_CutSceneMissionStartStart"}) {
        // The assertion leaves the test if a timer is missing, so that the next line does not read
        // through a null pointer.
        EMissionTimer* t = m.GetTimers().Find(BLString(timer));
        ASSERT_NE(t, nullptr) << timer;
        EXPECT_TRUE(t->mRunning) << timer;
    }
    // mCutsceneRunning is already set at load, while mCutsceneState goes to 1 when the start timer
    // fires. In between the scene counts as running although no flight is under way.
    EXPECT_TRUE(m.mCutsceneRunning);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    EXPECT_EQ(m.mCutsceneState, 0) << "the flight waits for its timer";
    EXPECT_FALSE(m.mObjectivesAdded);
    EXPECT_EQ(m.GetObjectives().GetCount(), 0);
}

TEST_F(MissionD02Test, TheParameterFileSetsEveryKeyAndWithoutItTheDefaultsStay) {
    // Without a file the constructor's values stay and the set-up after it still runs.
    {
        // This block has to come first, while no parameter file has been written. The hub
        // identifier at its end shows that the search of the map does not depend on the file.
        EMissionD02& m = Loaded();
        EXPECT_FLOAT_EQ(m.mOpeningFlightDelay, 2.0f);
        EXPECT_FLOAT_EQ(m.mRainStopDelay, 120.0f);
        EXPECT_EQ(m.mFireBoatsForSupply, 2);
        EXPECT_EQ(m.mMaxPersonsKilled, 1);
        EXPECT_EQ(m.mHubFiresForAbort, 2);
        EXPECT_FLOAT_EQ(m.GetTimers().Find(BLString("hint11Timer"))->mDuration, 180.0f);
        EXPECT_GE(m.mHubId, 0);
    }
    // The keys in the order the mission reads them, each given its own number.
    const char* keys[] = {"CutSceneMissionStartWaitOnStart",
                          "CutSceneMissionStartCamSpeed",
                          "TimeStopRainAfterStart",
                          "Hint01Time",
                          "Hint02Time",
                          "Hint03Time",
                          "Hint07Time",
                          "Hint08Time",
                          "Hint11Time",
                          "TimeStartRaining",
                          "TimeStopRaining",
                          "NumDestroyedFLBsToTriggerSupplyUnit",
                          "MaxPersonsKilled",
                          "NumBurningHubFirechildrenForAbort"};
    std::vector<std::pair<std::string, std::string>> values;
    // The size is read before the entry is added, so the first key gets 1 and the fourteenth 14.
    // "Hint08Time" is the eighth key, which is why hint08Timer is expected to last 8 seconds
    // below.
    for (const char* key : keys) values.push_back({key, std::to_string(values.size() + 1)});
    base.WriteParameters(EMissionD02::kParameterFile, values);
    EMissionD02& m = Loaded();
    // Has to stay in the order of the first eleven keys, since entry k is compared with k + 1. The
    // three whole numbers, 12 to 14, are checked on their own.
    const std::vector<float> floats = {m.mOpeningFlightDelay, m.mOpeningFlightSpeed, m.mRainStopDelay,
                                       m.mHint01Time,         m.mHint02Time,         m.mHint03Time,
                                       m.mHint07Time,         m.mHint08Time,         m.mHint11Time,
                                       m.mRainFadeInTime,     m.mRainFadeOutTime};
    for (size_t k = 0; k < floats.size(); ++k) EXPECT_FLOAT_EQ(floats[k], float(k + 1)) << values[k].first;
    EXPECT_EQ(m.mFireBoatsForSupply, 12);
    EXPECT_EQ(m.mMaxPersonsKilled, 13);
    EXPECT_EQ(m.mHubFiresForAbort, 14);
    EXPECT_FLOAT_EQ(m.GetTimers().Find(BLString("hint08Timer"))->mDuration, 8.0f);
    // A file that lacks a key gives 0 for it.
    base.WriteParameters(EMissionD02::kParameterFile, {{"MaxPersonsKilled", "3"}});
    // From here on m is dead and n takes its place. The rain delay becomes 0, not its default of
    // 120, and the hub limit 0, not 2: once a file exists, a missing key does not fall back to the
    // constructor's value.
    EMissionD02& n = Loaded();
    EXPECT_EQ(n.mMaxPersonsKilled, 3);
    EXPECT_FLOAT_EQ(n.mRainStopDelay, 0.0f);
    EXPECT_EQ(n.mHubFiresForAbort, 0);
}

// Plays the opening step by step: timer, flight, end of flight. The end of a flight has an effect
// while mCutsceneState is 1 and is ignored at 0, both before the start and after the finish.
TEST_F(MissionD02Test, TheOpeningFlightAddsTheObjectivesAndHandsTheGameBack) {
    EMissionD02& m = Loaded();
    m.SetStatistic("Injured Persons", 5);
    m.OnCameraPathEnded();
    EXPECT_FALSE(m.mObjectivesAdded) << "no flight runs yet";
    // The timer's name is given in lower case on purpose, as the mission matches it without regard
    // to case.
    m.OnTimer("timer_cutscenemissionstartstart", 0);
    EXPECT_EQ(m.mCutsceneState, 1);
    EXPECT_TRUE(m.mObjectivesAdded || m.GetCutscene()->IsRunning());
    if (m.mCutsceneState == 1) m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, 0);
    EXPECT_FALSE(m.mCutsceneRunning);
    EXPECT_TRUE(Logged("unit bars closed"));
    EXPECT_TRUE(m.mObjectivesAdded);
    // The number of injured is taken when the flight ends and becomes the total of the first
    // objective, which therefore reads 0 of 5.
    EXPECT_EQ(m.mInjuredAtStart, 5);
    const EObjective* persons = m.GetObjectives().Find(BLString("M02D_OBJECTIVE_01"));
    ASSERT_NE(persons, nullptr);
    EXPECT_EQ(persons->mCount, 0);
    EXPECT_EQ(persons->mTotal, 5);
    EXPECT_NE(m.GetObjectives().Find(BLString("M02D_OBJECTIVE_02")), nullptr);
    // The state is back at 0, so this call must not file the two objectives a second time.
    m.OnCameraPathEnded();
    EXPECT_EQ(m.GetObjectives().GetCount(), 2) << "a later flight's end adds nothing";
}

// Each row: the wrecks in order, and what follows each (a reserve of that type brought in,
// or the mission failed).
TEST_F(MissionD02Test, EachKindOfWreckBringsItsReserveOnceAndThenFails) {
    // A count of -1 keeps the number found at map load. The lists wrecks and after run in
    // parallel: entry i of after tells what wreck i leads to.
    struct Case {
        const char* name;
        int helicopters, fireBoats;
        std::vector<std::string> wrecks;
        std::vector<const char*> after; // "reserve", "fail" or "-"
    };
    // The end comes when the reserve is gone too. One helicopter and its reserve make two wrecks;
    // three fire boats and theirs make four. The fire boats' reserve comes at the second wreck
    // because mFireBoatsForSupply is 2 by default, and motor boats send theirs at the first.
    const Case cases[] = {
        {"a second motor boat fails at once", -1, -1, {"squad_fmb1", "squad_fmb2"}, {"reserve", "fail"}},
        {"one helicopter: the reserve, then the end", 1, -1, {"squad_rhc", "squad_rhc"}, {"reserve", "fail"}},
        {"no helicopter counted: the first wreck is all of them", 0, -1, {"squad_rhc"}, {"reserve"}},
        {"three fire boats: reserve at the second, failure at the fourth",
         -1,
         3,
         {"squad_flb1", "squad_flb2", "squad_flb1", "squad_flb2"},
         {"-", "reserve", "-", "fail"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The vehicles are shared by the rows, and Running() renews the mission but not them.
        // Without this, a reserve brought in by one row would count as already sent in the next.
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value);
                v && std::string(v->GetNarrowName().GetText()).rfind("reserve_", 0) == 0) {
                v->mWaitForMission = true;
                v->mBroughtIn = false;
            }
        EMissionD02& m = Running();
        // Set after Running(), as the map load would overwrite the counts with its own.
        if (c.helicopters >= 0) m.mHelicopterCount = c.helicopters;
        if (c.fireBoats >= 0) m.mFireBoatCount = c.fireBoats;
        for (size_t i = 0; i < c.wrecks.size(); ++i) {
            EVehicle* wreck = Vehicle(c.wrecks[i].c_str());
            // Takes the three letters after "squad_", so "squad_fmb1" leads to "reserve_fmb".
            const std::string reserve = "reserve_" + c.wrecks[i].substr(6, 3);
            // Read before the wreck is reported, because the report may bring the reserve in and
            // clear the flag.
            const bool waited = Vehicle(reserve.c_str())->mWaitForMission;
            // The mission counts reports by type, not separate vehicles, so a row can wreck
            // "squad_rhc" twice to stand for two helicopters.
            m.OnVehicleWrecked(wreck);
            const std::string after = c.after[i];
            // The reserve is in if this wreck called it or if it had already stopped waiting. In
            // the fire boat row, the third wreck ("-") finds it brought in by the second, whereas
            // the first wreck has to leave it out.
            EXPECT_EQ(Vehicle(reserve.c_str())->mBroughtIn, after == "reserve" || !waited) << i;
            EXPECT_EQ(m.mFailReason, after == "fail" ? EMissionD02::kUnitsLost : EMissionD02::kNotFailed)
                << i;
        }
        // CheckResult gives 0 while the mission goes on, 1 for success and 2 for failure.
        EXPECT_EQ(m.CheckResult(), c.after.back() == std::string("fail") ? 2 : 0);
    }
    // The first wreck of any kind says so once; a call without a vehicle does nothing.
    EMissionD02& m = Running();
    m.OnVehicleWrecked(nullptr);
    EXPECT_FALSE(m.mHint00Given);
    m.OnVehicleWrecked(Vehicle("squad_fmb1"));
    // Kept in a variable, since Said() empties the queue and two messages are looked for in the
    // same batch.
    const std::vector<std::string> said = Said();
    EXPECT_TRUE(Has(said, "HINT_M02D_00"));
    EXPECT_TRUE(Has(said, "HINT_M02D_SUPPLY_01"));
    m.OnVehicleWrecked(Vehicle("squad_flb1"));
    EXPECT_FALSE(Has(Said(), "HINT_M02D_00"));
}

TEST_F(MissionD02Test, AHelicopterMayNotLandInAZoneAnotherHelicopterStandsIn) {
    EMissionD02& m = Running();
    EVehicle* own = Vehicle("squad_rhc"); // stands in the first zone
    // The second helicopter stands between the zones and in neither of them, so it is the one that
    // asks to land while the first zone is taken.
    EVehicle* other = map.Vehicle("second_rhc", EMissionD02::kHelicopterType, 0, 2400);
    const VisVector_cl zone1(-1500, 2500, 0), zone2(1500, 2500, 0), outside(0, 2000, 0);
    struct Case {
        EVehicle* unit;
        const char* command;
        VisVector_cl at;
        bool allowed;
    };
    // The first row is the refusal, and the others change one thing at a time: the case of the
    // command, a free zone, a point outside both, the helicopter that occupies the zone itself,
    // another command, and a unit that is not a helicopter.
    const Case cases[] = {
        {other, "FlyToLanding", zone1, false},
        {other, "flytolanding", zone1, false},
        {other, "FlyToLanding", zone2, true},
        {other, "FlyToLanding", outside, true},
        {own, "FlyToLanding", zone1, true},
        {other, "MoveTo", zone1, true},
        {Vehicle("squad_fmb1"), "FlyToLanding", zone1, true},
    };
    for (const Case& c : cases) {
        // The target point is not passed with the question; the mission takes it from the game, so
        // it has to be set before each call.
        game->SetCommandPosition(c.at);
        EXPECT_EQ(m.MayUnitRunCommand(c.command, c.unit, nullptr), c.allowed)
            << c.unit->GetNarrowName().GetText() << " " << c.command << " at " << c.at.x;
    }
    // The zone's edge belongs to it.
    game->SetCommandPosition(VisVector_cl(-1500 + 160, 2500 - 160, 0));
    // The point is (-1340, 2340), 160 from the zone's centre on both axes, and is still refused.
    EXPECT_FALSE(m.MayUnitRunCommand("FlyToLanding", other, nullptr));
    // A map without landing zones lets every helicopter land.
    m.mHeliZone1Id = m.mHeliZone2Id = -1;
    game->SetCommandPosition(zone1);
    EXPECT_TRUE(m.MayUnitRunCommand("FlyToLanding", other, nullptr));
}

// Orders are reported by hand. Each sets a flag that later keeps the matching timer quiet, which
// the second half compares with a mission that has had no orders.
TEST_F(MissionD02Test, OrdersSetTheirHintFlagsOneStepAtATime) {
    EMissionD02& m = Running();
    EPerson* firefighter = map.Get<EPerson>("squad_paramedic");
    // The first "Cool" of a person on a named target marks only that; the next counts for
    // hint 08.
    m.AfterPlayerCommand("Cool", firefighter, map.Get("BB"));
    // Two flags are at work: the first order sets mTargetCoolOrdered, and mHint08Done is set just
    // when that one is already on.
    EXPECT_TRUE(m.mTargetCoolOrdered);
    EXPECT_FALSE(m.mHint08Done);
    m.AfterPlayerCommand("COOL", firefighter, map.Get("BB"));
    EXPECT_TRUE(m.mHint08Done);
    m.AfterPlayerCommand("FlyToLanding", Vehicle("squad_rhc"), map.Get("hub"));
    EXPECT_TRUE(m.mHint01Done);
    EPerson* swimmer = map.Get<EPerson>("S");
    m.AfterPlayerCommand("PickUp", nullptr, swimmer);
    EXPECT_FALSE(m.mHint03Done) << "no unit";
    // One order sets two flags: hint 03 is done, and it is remembered that a pick-up has been
    // ordered.
    m.AfterPlayerCommand("PickUp", Vehicle("squad_fmb1"), swimmer);
    EXPECT_TRUE(m.mHint03Done);
    EXPECT_TRUE(m.mPickUpOrdered);
    m.AfterPlayerCommand("Extinguish", Vehicle("squad_flb1"), map.Get("B"));
    EXPECT_TRUE(m.mHint07Done);
    // Timers of done hints stay silent; the others speak once.
    for (const char* timer : {"hint01Timer", "hint03Timer", "hint07Timer", "hint08Timer"})
        m.OnTimer(timer, 0);
    EXPECT_TRUE(Said().empty());
    // A new mission with its flags cleared; m must not be used after this line.
    EMissionD02& n = Running();
    // Seven timer calls give four messages. "HINT01TIMER" is the first timer again in capitals and
    // stays silent because that hint has been given, while hint02Timer and hint11Timer bring no
    // message in this state.
    for (const char* timer : {"hint01Timer", "hint02Timer", "hint03Timer", "hint07Timer", "hint08Timer",
                              "hint11Timer", "HINT01TIMER"})
        n.OnTimer(timer, 0);
    EXPECT_EQ(Said(),
              (std::vector<std::string>{"HINT_M02D_01", "HINT_M02D_03", "HINT_M02D_07", "HINT_M02D_08"}));
}

TEST_F(MissionD02Test, UnitAndFireHooksSpeakOnceEach) {
    EMissionD02& m = Running();
    // Hits of damage kind 1 only.
    m.OnVehicleHit(Vehicle("squad_flb1"), nullptr, 2);
    EXPECT_TRUE(Said().empty());
    m.OnVehicleHit(Vehicle("squad_flb1"), nullptr, 1);
    m.OnVehicleHit(Vehicle("squad_flb2"), nullptr, 1);
    m.OnVehicleHit(Vehicle("squad_fmb1"), nullptr, 1);
    // Three hits give two messages: one for the fire boats, which the second fire boat does not
    // repeat, and one for the motor boat.
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M02D_09", "HINT_M02D_10"}));
    // A drowning person at the end of their strength; someone on the quay is no reason.
    m.OnPersonLifeBelow20(map.Get<EPerson>("squad_bearer"));
    EXPECT_TRUE(Said().empty());
    m.OnPersonLifeBelow20(map.Get<EPerson>("S"));
    m.OnPersonLifeBelow20(map.Get<EPerson>("s"));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M02D_04"});
    EXPECT_TRUE(Logged("music 0.20"));
    m.OnPersonTreated(map.Get<EPerson>("S"));
    m.OnPersonTreated(map.Get<EPerson>("s"));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M02D_14"});
    // The first mooring of BM1 that may catch fire, then BM2; the answer is always yes.
    script.log.clear();
    // "B" is neither of the moorings with a message, so it may ignite and nothing is said.
    EXPECT_TRUE(m.MayIgnite(map.Get("B"), nullptr));
    EXPECT_TRUE(Said().empty());
    EXPECT_TRUE(m.MayIgnite(map.Get("BM2"), nullptr));
    EXPECT_TRUE(m.MayIgnite(map.Get("BM1"), nullptr));
    EXPECT_TRUE(m.MayIgnite(map.Get("BM1"), nullptr));
    // BM2 is asked first, so its message and its music level (0.30) come before those of BM1
    // (0.10). The second question about BM1 is answered yes without another message.
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M02D_16", "HINT_M02D_15"}));
    EXPECT_EQ(script.log, (std::vector<std::string>{"music 0.30", "music 0.10"}));
    // A motor boat loading its last free place; the last person taken from the water.
    EVehicle* boat = Vehicle("squad_fmb1");
    // Two places, both empty. After the first passenger one is still free, so the message has to
    // wait for the second.
    boat->mTransportCapacity = 2;
    boat->mTransports.assign(2, 0);
    // Two people still in the water keep the message about the last rescue out of this part.
    m.SetStatistic("Drowning", 2);
    // No hook is called by hand here: AddTransport itself reaches the running mission.
    boat->AddTransport(map.Get<EPerson>("S"));
    EXPECT_TRUE(Said().empty()) << "two places were free";
    boat->AddTransport(map.Get<EPerson>("s"));
    EXPECT_TRUE(Has(Said(), "HINT_M02D_12"));
    m.SetStatistic("Drowning", 0);
    script.log.clear();
    // With nobody left in the water, a fire boat and a motor boat differ only in their type, so
    // the silence here and the message below come down to that.
    m.OnTransportAdded(Vehicle("squad_flb1"), map.Get<EPerson>("S"));
    EXPECT_TRUE(Said().empty()) << "fire boats are not asked";
    m.OnTransportAdded(boat, map.Get<EPerson>("S"));
    EXPECT_TRUE(Has(Said(), "HINT_M02D_13"));
    EXPECT_TRUE(Logged("music 0.00"));
}

TEST_F(MissionD02Test, MotorBoatsCarryFirefightersWithHosesAndTheReserveLandsItsCrew) {
    EMissionD02& m = Running();
    // Filled in beforehand, so that an untouched list can be told from one that was emptied.
    BLString crew("PARAMEDIC");
    m.GetVehicleCrew(Vehicle("squad_flb1"), crew);
    EXPECT_STREQ(crew.GetText(), "PARAMEDIC") << "only motor boats";
    m.GetVehicleCrew(Vehicle("squad_fmb1"), crew);
    EXPECT_STREQ(crew.GetText(), "FIREFIGHTER,FIREFIGHTER,FIREFIGHTER,FIREFIGHTER");
    crew = BLString("DIVER");
    m.GetVehicleCrew(Vehicle("reserve_fmb"), crew);
    EXPECT_STREQ(crew.GetText(), "") << "the reserve's list is only emptied";
    EPerson* crewman = map.Person("crewman", EPerson::kRoleCivilian);
    crewman->AssignCommand("Extinguish", true);
    // The fire boat comes first on purpose: the crewman keeps the hose once he has it, so the
    // other order could not show that a fire boat gives none.
    m.OnCrewMemberAdded(crewman, Vehicle("squad_flb1"));
    EXPECT_NE(crewman->mEquipment, EMissionD02::kHoseEquipment);
    m.OnCrewMemberAdded(crewman, Vehicle("squad_fmb1"));
    EXPECT_EQ(crewman->mEquipment, EMissionD02::kHoseEquipment);
    EXPECT_TRUE(m.IsHelicopterOptionSet());
    // The reserve boat, arrived, goes to the landing stage and empties there; emptied, it
    // takes orders.
    EVehicle* reserve = Vehicle("reserve_fmb");
    // The mission learns which vehicle finished through the Owner field; no action has to be
    // played out for it.
    EActionInfo info;
    info.Owner = reserve;
    EXPECT_EQ(m.OnActionFinished("EActionUnitArrived", &info), 0);
    ASSERT_NE(reserve->GetActionList(), nullptr);
    // Two actions are queued, with the emptying last. The boat refuses orders until that one is
    // reported finished, so the player cannot call it away with its crew aboard.
    ASSERT_EQ(reserve->GetActionList()->GetCount(), 2);
    EXPECT_STREQ(reserve->GetActionList()->GetLast()->GetName(), "EActionEmptyBoat");
    EXPECT_FALSE(reserve->AreCommandsEnabled());
    EXPECT_EQ(m.OnActionFinished("EActionEmptyBoat", &info), 0);
    EXPECT_TRUE(reserve->AreCommandsEnabled());
    // Other vehicles and a map without its landing stage are left alone.
    EActionInfo fireBoat;
    fireBoat.Owner = Vehicle("squad_flb1");
    m.OnActionFinished("EActionUnitArrived", &fireBoat);
    EXPECT_TRUE(Vehicle("squad_flb1")->GetActionList()->IsEmpty());
    // -1 stands for "not found on the map". The queue is compared before and after the call, as
    // this boat's list need not be empty.
    m.mLandingStageId = -1;
    EActionInfo other;
    other.Owner = Vehicle("squad_fmb2");
    const int queued = Vehicle("squad_fmb2")->GetActionList()->GetCount();
    m.OnActionFinished("EActionUnitArrived", &other);
    EXPECT_EQ(Vehicle("squad_fmb2")->GetActionList()->GetCount(), queued);
    EXPECT_EQ(m.OnActionFinished("EActionUnitArrived", nullptr), 0);
}

// The tests do not wait for the clock: they move mRainChangeStart back and call Update() once,
// which works out the strength from the time passed since then.
TEST_F(MissionD02Test, TheRainFadesOutAfterItsDelayAndAFadeOfNoLengthTakesATenthOfASecond) {
    EMissionD02& m = Running();
    m.OnTimer("Timer_RainStopsAfterMissionStart", 0);
    EXPECT_EQ(m.mRainState, 3);
    EXPECT_FLOAT_EQ(m.mRainChangeStart, Now());
    // Fading out gives 1 - 2.5 / 10 = 0.75.
    m.mRainChangeStart = Now() - 2.5f; // a quarter of the ten seconds gone
    m.Update();
    EXPECT_NEAR(Rain(), 0.75f, 1e-4f);
    EXPECT_EQ(m.mRainState, 3);
    // More than the whole length has passed, so the strength stops at 0 instead of going below it,
    // and the state turns to dry.
    m.mRainChangeStart = Now() - 10.5f;
    m.Update();
    EXPECT_FLOAT_EQ(Rain(), 0.0f);
    EXPECT_EQ(m.mRainState, 0);
    // A strength that no fade would leave behind; in state 0, Update() has to leave it as it is.
    scene->mRain->SetIntensity(0.3f);
    m.Update();
    EXPECT_FLOAT_EQ(Rain(), 0.3f) << "dry: the rain is left alone";
    // Fading in over no time: a tenth of a second, kept.
    m.mRainState = 1;
    m.mRainFadeInTime = 0.0f;
    // With the length raised from 0 to 0.1 seconds, half of it has passed, hence a strength of
    // 0.5. The raised length is written back to the field, so there is no division by zero.
    m.mRainChangeStart = Now() - 0.05f;
    m.Update();
    EXPECT_FLOAT_EQ(m.mRainFadeInTime, 0.1f);
    EXPECT_NEAR(Rain(), 0.5f, 1e-3f);
    m.mRainChangeStart = Now() - 1.0f;
    m.Update();
    EXPECT_FLOAT_EQ(Rain(), 1.0f);
    EXPECT_EQ(m.mRainState, 2);
}

// The persons' objective counts from the injured at the start plus the new injuries, less those
// still open. Once done, an objective no longer follows the statistics.
TEST_F(MissionD02Test, ObjectivesCountTheRescuedAndStayDoneOnceDone) {
    EMissionD02& m = Running();
    const BLString persons("M02D_OBJECTIVE_01"), fires("M02D_OBJECTIVE_02");
    // One new injury raises the total from 5 to 6; with 2 still open, 4 count as rescued.
    m.SetStatistic("Person injuries", 1);
    m.SetStatistic("Injured Persons", 2);
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_EQ(m.GetObjectives().Find(persons)->mCount, 4) << "5 at the start + 1 new, 2 still open";
    EXPECT_EQ(m.GetObjectives().Find(persons)->mTotal, 6);
    EXPECT_FALSE(m.GetObjectives().IsDone(fires));
    // The fires' objective looks at objects and houses together, so both have to be at 0.
    m.SetStatistic("Burning Objects", 0);
    m.SetStatistic("Burning Houses", 0);
    m.SetStatistic("Injured Persons", 1);
    // One person is still counted as injured and one is dead. The two cancel out, so nobody is
    // left to rescue and the objective is done.
    m.SetStatistic("Dead Persons", 1);
    // Both objectives are done, yet the result stays 0: the progress window has been opened, and
    // success waits for the player to close it.
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M02D_OBJ_02", "HINT_M02D_OBJ_01"}));
    EXPECT_TRUE(m.GetObjectives().IsDone(persons));
    EXPECT_TRUE(Logged("music 0.50"));
    EXPECT_TRUE(Logged("objectives view"));
    EXPECT_TRUE(Logged("progress window 1"));
    // New fires and new injured undo nothing.
    m.SetStatistic("Burning Houses", 3);
    m.SetStatistic("Injured Persons", 4);
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_TRUE(m.GetObjectives().IsDone(persons));
    EXPECT_TRUE(m.GetObjectives().IsDone(fires));
    EXPECT_TRUE(Said().empty());
    // The progress window's continue wins.
    m.OnGildraProgressClosed();
    // Success holds although the statistics show fires and injured people again.
    EXPECT_EQ(m.CheckResult(), 1);
}

TEST_F(MissionD02Test, EachFailureEndsTheMissionOnceTheObjectivesExistWithItsTexts) {
    struct Case {
        const char* name;
        int reason;
        const char* text;
        const char* supervisor;
    };
    const Case cases[] = {
        {"two of the hub's fires burn", EMissionD02::kHubBurns, "HINT_M02D_FAIL01", "SUPERV_M02D_FAIL01"},
        {"a death, squad or civil", EMissionD02::kTooManyDied, "HINT_M02D_FAIL02", "SUPERV_M02D_FAIL02"},
        {"boats lost", EMissionD02::kUnitsLost, "HINT_M02D_FAIL03", "SUPERV_M02D_FAIL03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fires outlive the mission of a row, so those lit by the first row must be put out
        // before the next.
        for (EFireObject* fire : hubFires) fire->mBurning = false;
        // Loaded() and not Running(), because two of the rows fail before the opening flight has
        // added the objectives.
        EMissionD02& m = Loaded();
        m.SetStatistic("Injured Persons", 3);
        m.SetStatistic("Burning Objects", 1);
        if (c.reason == EMissionD02::kHubBurns) {
            // This row plays the flight first, so that a single burning fire can be tested against
            // the default limit of 2 with the objectives in place.
            hubFires[0]->mBurning = true;
            m.OnTimer("Timer_CutSceneMissionStartStart", 0);
            m.OnCameraPathEnded();
            EXPECT_EQ(m.CheckResult(), 0) << "one fire is not yet two";
            hubFires[2]->mBurning = true;
        } else if (c.reason == EMissionD02::kTooManyDied) {
            // The statistic alone fails nothing. The mission compares it with the limit when a
            // death is reported, and a report without a person is ignored.
            m.SetStatistic("Civil deaths", 1);
            m.OnPersonDied(nullptr);
            EXPECT_EQ(m.mFailReason, 0) << "no person, no count";
            m.OnPersonDied(map.Get<EPerson>("S"));
        } else {
            m.OnVehicleWrecked(Vehicle("squad_fmb1"));
            // The first motor boat used up the reserve, so the second one fails the mission.
            m.OnVehicleWrecked(Vehicle("squad_fmb2"));
        }
        // Failed before the objectives exist: the end waits for them.
        if (!m.mObjectivesAdded) {
            // The reason for the failure is already stored here, yet the result stays 0 until the
            // flight has ended.
            EXPECT_EQ(m.CheckResult(), 0);
            m.OnTimer("Timer_CutSceneMissionStartStart", 0);
            m.OnCameraPathEnded();
        }
        // Cleared after the flight, so the music line looked for below has to come from
        // CheckResult itself.
        script.log.clear();
        EXPECT_EQ(m.CheckResult(), 2);
        EXPECT_EQ(m.mFailReason, c.reason);
        EXPECT_TRUE(Logged("music 0.40"));
        EXPECT_EQ(m.GetFailureTextId(), BLWString(c.text));
        EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(c.supervisor));
    }
    // Never started: the text functions need nothing but the reason or the score. Reason 4 has no
    // texts, so both fall back to "UNKNOWN".
    EMissionD02 none;
    none.mFailReason = 4;
    EXPECT_EQ(none.GetFailureTextId(), BLWString(u"UNKNOWN"));
    EXPECT_EQ(none.GetFailureSupervisorId(), BLWString(u"UNKNOWN"));
    EMissionScore score;
    // 0.9 itself already earns the mission's own message.
    score.mScore = 0.9f;
    EXPECT_EQ(none.GetSuccessSupervisorId(score), BLWString(u"SUPERV_M02D_RES01"));
    score.mScore = 0.5f;
    // Twelve characters is the length of "SUPERV_RES03"; whatever follows them is left open.
    EXPECT_EQ(none.GetSuccessSupervisorId(score).ToNarrow().Left(12), BLString("SUPERV_RES03"))
        << "the framework's choice below 0.9";
}

// With a limit of 2, one squad death gives 1 and changes nothing. The civilian makes it 1 + 1 = 2
// and fails the mission, so reaching the limit is enough.
TEST_F(MissionD02Test, TheDeathsLimitCountsUnitMembersAndCiviliansTogether) {
    base.WriteParameters(EMissionD02::kParameterFile, {{"MaxPersonsKilled", "2"}});
    EMissionD02& m = Running();
    m.SetStatistic("Squad deaths", 1);
    m.OnPersonDied(map.Get<EPerson>("squad_bearer"));
    EXPECT_EQ(m.mFailReason, 0);
    m.SetStatistic("Civil deaths", 1);
    m.OnPersonDied(map.Get<EPerson>("S"));
    EXPECT_EQ(m.mFailReason, EMissionD02::kTooManyDied);
}

TEST_F(MissionD02Test, AMapWithoutItsHubOrALimitOfZeroNeverFailsForTheHub) {
    for (EFireObject* fire : hubFires) fire->mBurning = true;
    // The file lacks the limit (0): burning or not, the hub fails nothing.
    base.WriteParameters(EMissionD02::kParameterFile, {{"MaxPersonsKilled", "1"}});
    // Both reasons for ignoring the hub are tried with all its fires burning, so the result of 0
    // cannot come from too few fires.
    EMissionD02& m = Running();
    EXPECT_EQ(m.mHubFiresForAbort, 0);
    EXPECT_EQ(m.CheckResult(), 0);
    base.WriteParameters(EMissionD02::kParameterFile, {{"NumBurningHubFirechildrenForAbort", "2"}});
    EMissionD02& n = Running();
    n.mHubId = -1;
    EXPECT_EQ(n.CheckResult(), 0) << "no hub";
    // The same mission, given its hub back, fails at once. This shows that the 0 above was due to
    // the missing hub.
    n.mHubId = map.Get("hub")->GetID();
    EXPECT_EQ(n.CheckResult(), 2);
}

// Fills the fields with values that can be told apart, then checks their places in the bytes, the
// reading back, and the refusal of damaged saves.
TEST_F(MissionD02Test, TheSavedFormKeepsEveryFieldInOrderAndRefusesCutOrOverlongLists) {
    EMissionD02& m = Running();
    bool on = false;
    // The flags alternate, starting with true, so two neighbours that changed places would show.
    // The first 21 are saved in a row; the last two, mReservedFlag4 and mCutsceneRunning, come
    // later, after the rain state and the cutscene state.
    for (bool* flag : {&m.mHint00Given,   &m.mHint01Done,     &m.mTargetCoolOrdered, &m.mHint03Done,
                       &m.mHint04Given,   &m.mReservedFlag1,  &m.mReservedFlag2,     &m.mHint07Done,
                       &m.mHint08Done,    &m.mHint09Given,    &m.mHint10Given,       &m.mPickUpOrdered,
                       &m.mHint12Given,   &m.mHint13Given,    &m.mHint14Given,       &m.mHint15Given,
                       &m.mHint16Given,   &m.mBoatSupplySent, &m.mHeliSupplySent,    &m.mFireBoatSupplySent,
                       &m.mReservedFlag3, &m.mReservedFlag4,  &m.mCutsceneRunning})
        *flag = (on = !on);
    // Raised before each use, so the fields get 41 to 54 in the order listed: the fail reason 41,
    // the injured at the start 42, the hub 47 and the fire boats 54. The byte checks below look
    // for these numbers.
    int32_t n = 40;
    for (int32_t* field :
         {&m.mFailReason, &m.mInjuredAtStart, &m.mMaxPersonsKilled, &m.mHubFiresForAbort, &m.mRainState,
          &m.mCutsceneState, &m.mHubId, &m.mLandingStageId, &m.mHeliZone1Id, &m.mHeliZone2Id,
          &m.mWreckedHelicopters, &m.mWreckedFireBoats, &m.mHelicopterCount, &m.mFireBoatCount})
        *field = ++n;
    // Steps of 1.25 from 2.75 to 9.0, all of which a float holds exactly.
    float f = 1.5f;
    for (float* field : {&m.mRainFadeInTime, &m.mRainFadeOutTime, &m.mRainChangeStart, &m.mOpeningFlightSpeed,
                         &m.mOpeningFlightDelay, &m.mRainStopDelay})
        *field = (f += 1.25f);
    // Deliberately not sorted, so that a list stored in another order would show.
    m.mBm1Ids = {7, 9, 8};
    m.mBm2Ids = {11};
    const std::vector<uint8_t> bytes = Save(m);
    // The mission's own part, pinned at the end of the save: 21 flags, the fail reason,
    // the objectives flag, three counts, three rain values, the rain state and a flag, the
    // cutscene state and flag, three floats, the hub, the two lists (3 and 1 entries), the
    // three single identifiers and the four vehicle counts.
    constexpr size_t kOwn = 21 + 4 + 1 + 12 + 12 + 4 + 1 + 4 + 1 + 12 + 4 + 16 + 8 + 12 + 16;
    // The sum is 128 bytes. A list takes four bytes for its count and four for each entry, so
    // three entries need 16 and one needs 8. A new saved field changes this sum and the offsets
    // below.
    ASSERT_GT(bytes.size(), kOwn);
    // Measured from the end, so the framework's part in front may have any length.
    const size_t baseSize = bytes.size() - kOwn;
    const uint8_t* own = bytes.data() + baseSize;
    for (int i = 0; i < 21; ++i) EXPECT_EQ(own[i], i % 2 == 0 ? 1 : 0) << "flag " << i;
    // One byte is enough to check a four-byte number here: the low byte comes first and the values
    // used are below 256.
    EXPECT_EQ(own[21], 41) << "the fail reason follows the flags";
    EXPECT_EQ(own[25], 1) << "then whether the objectives exist";
    EXPECT_EQ(own[26], 42) << "then the injured at the start";
    EXPECT_EQ(bytes[bytes.size() - 4], 54) << "the fire boats at the start come last";
    EXPECT_EQ(bytes[baseSize + 21 + 4 + 1 + 12 + 12 + 4 + 1 + 4 + 1 + 12], 47) << "the hub before the lists";
    EMissionD02 read;
    ASSERT_TRUE(Load(read, bytes));
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_EQ(read.mBm1Ids, (std::vector<int32_t>{7, 9, 8}));
    EXPECT_EQ(read.mBm2Ids, std::vector<int32_t>{11});
    EXPECT_EQ(read.mHeliZone2Id, m.mHeliZone2Id);
    EXPECT_FLOAT_EQ(read.mRainStopDelay, m.mRainStopDelay);
    // Not saved: the hint times, the fire boats that call the reserve, the confirmation.
    EXPECT_FLOAT_EQ(read.mHint01Time, 20.0f);
    // These keep the constructor's values after a load, as they are not part of the save.
    EXPECT_EQ(read.mFireBoatsForSupply, 2);
    EXPECT_FALSE(read.mProgressConfirmed);
    // Runs from a save without any of the mission's own bytes to one that is a single byte short,
    // and each has to be refused. A new mission is used every time, so no half-read state carries
    // over.
    for (size_t cut = baseSize; cut < bytes.size(); ++cut) {
        EMissionD02 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
    // A list's count beyond the bytes left is refused before anything is made for it.
    const size_t count = baseSize + 21 + 4 + 1 + 12 + 12 + 4 + 1 + 4 + 1 + 12 + 4;
    // Makes sure that the offset really points at the count of the first list before that count is
    // damaged.
    ASSERT_EQ(bytes[count], 3u);
    // Changes the top byte of the count. 0x7f makes it a huge positive number, while 0xff makes it
    // negative when read as a signed value; both have to be refused with the list left empty.
    for (uint8_t high : {uint8_t(0x7f), uint8_t(0xff)}) {
        std::vector<uint8_t> overlong = bytes;
        overlong[count + 3] = high;
        EMissionD02 bad;
        EXPECT_FALSE(Load(bad, overlong));
        EXPECT_TRUE(bad.mBm1Ids.empty());
    }
}

// Saves with the motor boats' reserve sent, the rain fading and the fires' objective done, and
// checks that none of this happens a second time after loading.
TEST_F(MissionD02Test, ASaveMidCourseLoadsAndPlaysOnToTheSameSuccess) {
    EMissionD02& m = Running();
    m.OnVehicleWrecked(Vehicle("squad_fmb1"));
    m.OnTimer("Timer_RainStopsAfterMissionStart", 0);
    m.SetStatistic("Burning Objects", 0);
    EXPECT_EQ(m.CheckResult(), 0);
    // Empties the queue before the save, so that messages found later come from the loaded
    // mission.
    Said();
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new EMissionD02();
    ASSERT_TRUE(Load(*loaded, bytes));
    delete mission;
    // The loaded mission takes the old one's place in the fixture, which deletes it at the end,
    // and is made the running one so that the framework's calls reach it.
    mission = loaded;
    SetRunningMission(mission);
    EXPECT_TRUE(loaded->mBoatSupplySent);
    EXPECT_EQ(loaded->mRainState, 3);
    EXPECT_TRUE(loaded->GetObjectives().IsDone(BLString("M02D_OBJECTIVE_02")));
    loaded->OnVehicleWrecked(Vehicle("squad_fmb2"));
    EXPECT_EQ(loaded->mFailReason, EMissionD02::kUnitsLost) << "the reserve was sent before the save";
    // Undone by hand: the wreck above served to show that the sent reserve was remembered, and the
    // test now goes on towards success.
    loaded->mFailReason = 0;
    loaded->SetStatistic("Injured Persons", 0);
    script.log.clear();
    EXPECT_EQ(loaded->CheckResult(), 0);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M02D_OBJ_01"})
        << "the fires' message came before the save";
    EXPECT_TRUE(Logged("progress window 1"));
    loaded->OnGildraProgressClosed();
    EXPECT_EQ(loaded->CheckResult(), 1);
}

// Every text id the mission's code names is in the string table.
TEST_F(MissionD02Test, EveryTextIdOfTheScriptIsInTheStringTable) {
    // The sources and the string table are found from the test data folder, two levels up. Without
    // the variable the path is relative, so the test then has to run from the project's root.
    const char* data = std::getenv("Q4_TEST_DATA");
    const std::string root = std::string(data ? data : "tests/data") + "/../../";
    std::ifstream table(root + "media-src/strings/en.tsv");
    ASSERT_TRUE(table.good());
    std::set<std::string> known;
    // The id is whatever stands before the first tab; a line without a tab is skipped.
    for (std::string line; std::getline(table, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) known.insert(line.substr(0, tab));
    int found = 0;
    for (const char* file : {"EMissionD02.cpp", "EMissionD02Events.cpp"}) {
        std::ifstream source(root + "Game/mission/missions/addons/" + file);
        ASSERT_TRUE(source.good()) << file;
        std::stringstream text;
        text << source.rdbuf();
        const std::string code = text.str();
        // Two forms are recognised: any u"..." literal of capitals, digits and underscores, and a
        // BLString("M02D_...") literal. An id built at run time or written in another form is not
        // seen here.
        static const std::regex id("u\"([A-Z0-9_]+)\"|BLString\\(\"(M02D_[A-Z0-9_]+)\"\\)");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), id); it != std::sregex_iterator();
             ++it) {
            const std::string name = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
            // The fallback for an unknown reason is not an entry of the table.
            if (name == "UNKNOWN") continue;
            ++found;
            EXPECT_TRUE(known.count(name)) << name << " (" << file << ") is not in en.tsv";
        }
    }
    // A lower bound, with repeats counted. It keeps the test from passing without having checked
    // anything if the pattern no longer fits how the sources write their ids.
    EXPECT_GE(found, 27);
    // These two are checked by name, since the pattern above is not relied on to find them.
    for (const char* id : {"ID_14", "ID_14_INFO"}) EXPECT_TRUE(known.count(id)) << id;
}

} // namespace
