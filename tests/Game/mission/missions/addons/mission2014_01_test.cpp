// The 2014 pack's first mission on its manifest's map built in code, the brigade's persons
// made historic firefighters: construction in historic mode with its flags and fail
// conditions, the parameter file, the opening flight, the ignition hints and the "city"
// countdowns, the timed hints and what keeps them silent, the endangered message's pace,
// each failure reason, the objective and the success with achievement 38, and the saved
// form (cut at every byte, and taken mid-course and played on).

#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2014_01.h"
#include "Game/objects/EAction.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/pack2014_01manifest.h"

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
using M1401 = EMission2014_01;

// Holds a scene built from the manifest, a recorder for what the mission shows, and at most one
// mission. Tests get that mission through Loaded() or Running(), then call its hooks (OnTimer,
// MayIgnite, CheckResult and so on) by hand in place of the game, and read the effects from the
// supervisor's queue, the script log and the mission's members.
class Mission2014_01Test : public MissionTest {
protected:
    Mission2014_01Test() : map(*scene) {
        SetMissionScriptDisplay(&script);
        // The achievement record lives outside the mission, so it is cleared here; otherwise a
        // test that earns it could change what a later one sees.
        GetAchievements()->mRecords[M1401::kAchievement].mAchieved = false;
        map.Build(mediagen::Mission2014_01Manifest());
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* p = dynamic_cast<EPerson*>(n->value)) {
                // The role is swapped before any mission is created, so a starting mission already
                // finds historic firefighters to give the file's run-back time to.
                p->mRole = std::make_unique<PersonRoleSquad>(p, PersonRoleSquad::kHistoricFireFighter);
                p->mIsSquadUnit = true;
            }
    }
    // The game's running mission is cleared before the delete so that it never points at a dead
    // object. The display is detached last because a mission's destructor still writes to it
    // ("normal look").
    ~Mission2014_01Test() override {
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        SetMissionScriptDisplay(nullptr);
    }
    // The shipped parameters, with some values replaced or keys left out ("" drops it).
    void WriteParameters(const std::vector<std::pair<std::string, std::string>>& changes = {}) {
        // Only keys the manifest lists can be changed; a change for another key is silently
        // ignored. If a key is changed twice, the last change wins. The pairs are copies, so the
        // manifest's own table stays as it is for the next call.
        std::vector<std::pair<std::string, std::string>> values;
        for (auto [key, value] : mediagen::Mission2014_01Parameters()) {
            for (const auto& [k, v] : changes)
                if (k == key) value = v;
            if (!value.empty()) values.emplace_back(key, value);
        }
        base.WriteParameters(M1401::kParameterFile, values);
    }
    // Deletes the mission of an earlier call, so references returned before are dead afterwards.
    // Call WriteParameters() first if the mission is to have its file: the values are read while
    // it starts.
    M1401& Loaded() {
        delete mission;
        mission = new M1401();
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // Started on the shipped parameters, its opening flight over, nothing said yet.
    M1401& Running() {
        WriteParameters();
        M1401& m = Loaded();
        m.OnCameraPathEnded();
        // The result is dropped on purpose: this empties the queue, and with the log cleared as
        // well a test sees only what it caused itself.
        Said();
        script.log.clear();
        return m;
    }
    // Returns the queued message names in queue order and empties the queue, so a second call in a
    // row gives an empty list. Tests rely on this both to check what was said and to discard it.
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
    static void SetStatistic(M1401& m, const char* name, int value) {
        // Statistics can only be added to, so the difference is added: with 3 stored and 0 wanted,
        // this adds -3. It therefore also works on a mission that was loaded with a count of its
        // own.
        m.AddStatistic(name, value - m.GetStatistic(name));
    }
    // Gives null if no timer of that name exists, which tests use to prove that a timer was not
    // started.
    static const EMissionTimer* Timer(M1401& m, const std::string& name) {
        return m.GetTimers().Find(BLString(name.c_str()));
    }
    EGenericObject* Nth(const char* name, int n) {
        for (auto* node = scene->mObjects.First(); node; node = scene->mObjects.Next(node))
            if (auto* o = dynamic_cast<EGenericObject*>(node->value);
                o && o->GetNarrowName() == name && n-- == 0)
                return o;
        return nullptr;
    }
    EPerson* Firefighter() { return map.Get<EPerson>("squad_ff_historic"); }
    EVehicle* Engine() { return map.Get<EVehicle>("squad_tlf_historic"); }
    // Fires burning down to none and the end timer run out.
    static void AllOut(M1401& m) {
        SetStatistic(m, "Burning Objects", 0);
        SetStatistic(m, "Burning Houses", 0);
        // The first check with nothing burning completes the objective and starts the end timer,
        // but still returns 0; the timer is then ended by hand.
        EXPECT_EQ(m.CheckResult(), 0);
        m.OnTimer("mission_end_timer", 2.0f);
        // The objective's message has to go, because a supervisor who still has something to say
        // holds back the success.
        Said();
    }

    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    // Owned by the fixture. A test that creates a mission with new stores it here so that the
    // destructor frees it; it stays null where a test keeps its mission on the stack.
    M1401* mission = nullptr;
};

// --- Construction, parameters and set-up --------------------------------------------------

TEST_F(Mission2014_01Test, ConstructionTurnsHistoricModeOnWithTheListsInTheirOrder) {
    {
        // The inner scope ends this mission before the last two checks, which look at what its
        // destructor did.
        M1401 m;
        EXPECT_TRUE(game->IsHistoricMode());
        EXPECT_TRUE(Logged("historic look"));
        std::vector<std::string> flags;
        for (const EMissionFlag& f : m.GetFlagList()) flags.push_back(f.mName.ToNarrow().GetText());
        EXPECT_EQ(flags,
                  (std::vector<std::string>{"M01_sw2014_hint01", "M01_sw2014_hint02", "M01_sw2014_hint03",
                                            "M01_sw2014_hint04", "M01_sw2014_hint05", "M01_sw2014_hint06",
                                            "M01_sw2014_hint07", "M01_sw2014_hint08", "M01_sw2014_hint09"}));
        // An assertion rather than an expectation, because the loop below indexes three entries
        // and must not run on a shorter list.
        ASSERT_EQ(m.GetFailList().size(), 3u);
        // The order matters beyond this check: when several reasons are raised, the earliest in
        // this list is the one shown. The first two share one supervisor message.
        const char* reasons[][2] = {{"M01_sw2014_fail01", "M01_sw2014_superv_fail01"},
                                    {"M01_sw2014_fail02", "M01_sw2014_superv_fail01"},
                                    {"M01_sw2014_fail03", "M01_sw2014_superv_fail02"}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m.GetFailList()[i].mReasonId.ToNarrow(), reasons[i][0]);
            EXPECT_EQ(m.GetFailList()[i].mSupervisorId.ToNarrow(), reasons[i][1]);
            EXPECT_EQ(m.GetFailList()[i].mValue, 1);
        }
        EXPECT_EQ(m.GetMissionIndex(), 21);
        // No reason has been raised yet, so there is no failure text to give.
        EXPECT_EQ(m.GetFailureTextId().ToNarrow(), "UNKNOWN");
    }
    EXPECT_FALSE(game->IsHistoricMode()) << "the mission's end takes the historic mode back";
    EXPECT_TRUE(Logged("normal look"));
}

TEST_F(Mission2014_01Test, WithoutTheFileNoHintTimerRunsAndTheDefaultsStay) {
    M1401& m = Loaded();
    for (const char* t : {"M01_sw2014_hint_new_unit_00", "M01_sw2014_hint05", "M01_sw2014_hint06",
                          "M01_sw2014_hint07", "M01_sw2014_hint08"})
        EXPECT_EQ(Timer(m, t), nullptr) << t;
    // No file was written, so these are the mission's built-in values, and they differ from the
    // shipped ones: the axe time is 45 here and 30 with the file.
    EXPECT_FLOAT_EQ(m.mCameraPath.mStartSpeed, 50.0f);
    EXPECT_FLOAT_EQ(m.mCameraPath.mSpeed, 200.0f);
    EXPECT_FLOAT_EQ(m.mAxeUseTime, 45.0f);
    EXPECT_FLOAT_EQ(m.mMessageInterval, 5.0f);
    EXPECT_FLOAT_EQ(m.mSymbolDelay, 10.0f);
    EXPECT_FLOAT_EQ(m.mCityFireTime, 10.0f);
    EXPECT_FLOAT_EQ(m.mFFRunBackTime, 1.0f);
    EXPECT_TRUE(Logged("soundtrack 2014_01 0.00"));
    EXPECT_TRUE(m.mGameStarted);
}

TEST_F(Mission2014_01Test, TheFileSetsTheHintTimersAndValuesAndAMissingKeyReadsZero) {
    // One hint time and the city countdown get values the shipped file does not have, so the
    // checks cannot pass on shipped values or defaults. The message interval is left out
    // altogether.
    WriteParameters({{"Hint_06_Time", "33.5"}, {"Fail_03_time", "7.0"}, {"FFMsgIntervall", ""}});
    M1401& m = Loaded();
    const std::pair<const char*, float> timers[] = {{"M01_sw2014_hint_new_unit_00", 20.0f},
                                                    {"M01_sw2014_hint05", 45.0f},
                                                    {"M01_sw2014_hint06", 33.5f},
                                                    {"M01_sw2014_hint07", 120.0f},
                                                    {"M01_sw2014_hint08", 150.0f}};
    for (const auto& [name, seconds] : timers) {
        const EMissionTimer* t = Timer(m, name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_FLOAT_EQ(t->mDuration, seconds) << name;
        EXPECT_TRUE(t->mRunning) << name;
    }
    EXPECT_FLOAT_EQ(m.mCityFireTime, 7.0f);
    // A key missing from a file that exists gives 0, not the default of 5. The default survives
    // only when the whole file is absent.
    EXPECT_FLOAT_EQ(m.mMessageInterval, 0.0f);
    EXPECT_FLOAT_EQ(m.mAxeUseTime, 30.0f);
    EXPECT_FLOAT_EQ(m.mCameraPath.mStartSpeed, 6.0f);
    EXPECT_FLOAT_EQ(m.mCameraPath.mSpeed, 12.0f);
    // The squad's values.
    EXPECT_FLOAT_EQ(Firefighter()->mRetreatTimer.mDuration, 2.0f);
    EXPECT_FLOAT_EQ(PersonRoleSquad::GetHistoricExtinguishRange(), 8.0f);
    // Both calls write their answer into the argument: first the axe time of 30, then 8, the same
    // number as the extinguish range checked above.
    float value = 0.0f;
    m.OnAxeUsed(value);
    EXPECT_FLOAT_EQ(value, 30.0f);
    m.AdjustCommandValue(value);
    EXPECT_FLOAT_EQ(value, 8.0f);
}

TEST_F(Mission2014_01Test, TheOpeningFlightRunsUntilItsEndThenTheObjectiveComes) {
    WriteParameters();
    M1401& m = Loaded();
    EXPECT_EQ(m.mCutsceneState, 1);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    m.Update();
    EXPECT_TRUE(Logged("film effect between bars"));
    EXPECT_NE(m.GetObjectives().Find(BLString(M1401::kObjective)), nullptr) << "a new start adds it at once";
    // Cleared so that the lines checked next can only come from the end of the flight.
    script.log.clear();
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, 0);
    EXPECT_FALSE(m.mCutsceneRunning);
    EXPECT_TRUE(Logged("film effect full screen"));
    EXPECT_TRUE(Logged("unit bars closed"));
    // The objective was already added at the start; the end of the flight must not add it a second
    // time.
    EXPECT_EQ(m.GetObjectives().GetCount(), 1);
    EXPECT_EQ(m.CheckResult(), 0) << "nothing burns: the objective is done, the end timer starts";
    EXPECT_TRUE(m.GetObjectives().IsDone(BLString(M1401::kObjective)));
}

TEST_F(Mission2014_01Test, EnginesWaitUnselectableUntilTheyArriveAndFirefightersAtTheirPathsEnd) {
    M1401& m = Running();
    EVehicle* engine = Engine();
    EXPECT_TRUE(engine->mObjectFlags & EGenericObject::kFlagNotSelectable);
    m.OnVehicleArrived(engine);
    EXPECT_FALSE(engine->mObjectFlags & EGenericObject::kFlagNotSelectable);
    EPerson* ff = Firefighter();
    // Set by hand, so that the test does not depend on whether the mission's start has already
    // locked the firefighter.
    ff->AddFlags(EGenericObject::kFlagNotSelectable);
    m.OnPathEndReached(nullptr, ff);
    EXPECT_TRUE(ff->mObjectFlags & EGenericObject::kFlagNotSelectable) << "no path: nothing";
    auto* path = map.File(new EPath(), "walk");
    m.OnPathEndReached(path, ff);
    EXPECT_FALSE(ff->mObjectFlags & EGenericObject::kFlagNotSelectable);
}

// A historic engine standing hurt in the fire waits the file's run-back delay, then drives
// back to where it stands by, with the hint; the default wait of other vehicles is 2 s.
TEST_F(Mission2014_01Test, AnEngineHurtByFireRunsBackAfterTheFilesDelay) {
    // An empty value drops the key, which reads as a delay of 0, so the third case expects the
    // engine to leave on the first step after it is hurt.
    const struct {
        const char* value;
        float delay;
    } cases[] = {{"0.5", 0.5f}, {"3.0", 3.0f}, {"", 0.0f}};
    // Made once, before the missions, so each of the three starts has the chance to change it and
    // must leave it at 2 s.
    auto* other = map.Vehicle("other", 8);
    for (const auto& c : cases) {
        WriteParameters({{"Squad_H_TLF_run_back_from_fire", c.value}});
        M1401& m = Loaded();
        SetStatistic(m, "Burning Objects", 1); // the mission runs on meanwhile
        EVehicle* engine = Engine();
        ASSERT_TRUE(engine->IsHistoricTLF());
        EXPECT_FLOAT_EQ(engine->mEndangeredDelay, c.delay) << c.value;
        EXPECT_FLOAT_EQ(other->mEndangeredDelay, 2.0f) << "only the historic engines";
        engine->mHomePosition = VisVector_cl(4000.0f, 0.0f, 0.0f);
        engine->mHasMoved = false;
        // Standing still and settled is the state the watch is tested in. Both flags are set again
        // after each step below, so whatever a step does to them cannot decide the outcome.
        engine->mPhysicsSettled = true;
        SimulationSettings settings;
        game->FrameStep(0.0501f, settings); // past game time 0, which means "not yet hurt"
        engine->ClearActions();
        Said();
        // Zero means that no danger is being timed. The next call to WatchEndangered() then has to
        // note the current game time as the start.
        engine->mEndangeredStart = 0.0f;
        const float hurt = game->GetGameTime();
        engine->WatchEndangered(10.0f);
        ASSERT_FLOAT_EQ(engine->mEndangeredStart, hurt);
        float ranAt = -1.0f;
        // The limit of 100 steps of about 0.05 s allows roughly 5 s, enough for the longest delay
        // of 3 s, and ends the loop if the engine never leaves.
        for (int i = 0; i < 100 && ranAt < 0.0f; ++i) {
            game->FrameStep(0.0501f, settings);
            engine->mHasMoved = false;
            engine->mPhysicsSettled = true;
            engine->WatchEndangered(10.0f);
            // The watch starts again once the engine has been sent back.
            if (engine->mEndangeredStart == 0.0f) ranAt = game->GetGameTime() - hurt;
        }
        ASSERT_GE(ranAt, 0.0f) << c.value << ": it never ran back";
        EXPECT_GT(ranAt, c.delay) << c.value;
        // The tolerance is a little more than one step, as the watch can notice the elapsed delay
        // only on the next step. For a delay of 0.5 the engine must leave after 0.5 s and by 0.56
        // s.
        EXPECT_LE(ranAt, c.delay + 0.06f) << c.value << ": it waits no longer than its delay";
        EXPECT_TRUE(engine->HasActions()) << c.value << ": on its way back";
        EXPECT_TRUE(Has(Said(), "ID_HISTORIC_VEHICLE_ENDANGERED_01"));
        // The same engine serves the next case, which must not start with this drive still under
        // way.
        engine->ClearActions();
    }
}

// Neither a firefighter's nor an engine's saved form keeps its run-back delay: a loaded
// game has them from the mission again.
TEST_F(Mission2014_01Test, ALoadedGameGivesTheSquadItsRunBackDelaysAgain) {
    WriteParameters({{"Squad_H_FF_run_back_from_fire", "4.5"}, {"Squad_H_TLF_run_back_from_fire", "0.75"}});
    M1401& m = Loaded();
    const std::vector<uint8_t> bytes = Save(m);
    // As the game loads: the running mission goes first, the scene makes the squad again
    // from the save, and the saved mission is read.
    SetRunningMission(nullptr);
    delete mission;
    mission = nullptr;
    // Both delays are moved away from the file's values, so 4.5 and 0.75 can only return through
    // loading the mission.
    Firefighter()->mRetreatTimer = EPerson::RetreatTimer{};
    Engine()->mEndangeredDelay = 2.0f;
    mission = new M1401();
    SetRunningMission(mission);
    ASSERT_TRUE(Load(*mission, bytes));
    mission->OnSaveLoaded();
    EXPECT_FLOAT_EQ(Firefighter()->mRetreatTimer.mDuration, 4.5f);
    EXPECT_FLOAT_EQ(Engine()->mEndangeredDelay, 0.75f);
}

// --- Course -----------------------------------------------------------------------------

TEST_F(Mission2014_01Test, IgnitionHintsPlayOnceAfterTheStartWithTheirMusic) {
    WriteParameters();
    // Built by hand instead of through Loaded(), to get at the moment between OnMapLoaded() and
    // AfterLoad() when the map is there but the game has not started.
    auto* m = new M1401();
    mission = m;
    SetRunningMission(m);
    m->OnMapLoaded(); // not started yet
    // This early ignition must not use the hint up either: the first case below ignites the same
    // object and expects hint 01.
    m->MayIgnite(Nth("forrest_fire_01", 0), nullptr);
    EXPECT_TRUE(Said().empty()) << "before the game starts no hint";
    m->AfterLoad();
    struct Case {
        const char* object;
        const char* hint;
        const char* music;
        bool second;
    } cases[] = {{"forrest_fire_01", "M01_sw2014_hint01", "music 0.10", false},
                 {"alley_fire_01", "M01_sw2014_hint02", "music 0.10", false},
                 {"forrest_fire_02", "M01_sw2014_hint03", "music 0.30", true},
                 {"alley_fire_02", "M01_sw2014_hint04", "music 0.30", true}};
    for (const Case& c : cases) {
        script.log.clear();
        // Reset before each ignition, so every check shows what that one call did and not what an
        // earlier case left behind.
        m->mSecondStageFire = false;
        EXPECT_TRUE(m->MayIgnite(Nth(c.object, 0), nullptr));
        EXPECT_EQ(Said(), std::vector<std::string>{c.hint}) << c.object;
        EXPECT_TRUE(Logged(c.music)) << c.object;
        EXPECT_EQ(m->mSecondStageFire, c.second) << c.object;
        script.log.clear();
        m->mSecondStageFire = false;
        // A different object of the same name: the hint is spent for the whole group, not for each
        // object.
        m->MayIgnite(Nth(c.object, 1), nullptr);
        EXPECT_TRUE(Said().empty()) << c.object << ": once only";
        EXPECT_TRUE(script.log.empty()) << c.object;
        EXPECT_FALSE(m->mSecondStageFire) << c.object << ": set only as the hint is given";
    }
    // Exact names: another case is no stage fire.
    auto* upper = map.File(new EObject(), "FORREST_FIRE_01");
    // Hint 01 was already given above. With its flag taken back, only the differing name can keep
    // it silent.
    m->GetFlagList().Find(u"M01_sw2014_hint01")->mSet = false;
    m->MayIgnite(upper, nullptr);
    EXPECT_TRUE(Said().empty());
    // Without an object there is nothing to compare, and the ignition is still allowed.
    EXPECT_TRUE(m->MayIgnite(nullptr, nullptr));
}

TEST_F(Mission2014_01Test, ACityFirePutOutInTimeFailsNothingAndOneStillBurningFails) {
    M1401& m = Running();
    EGenericObject* house = Nth("city", 0);
    // A city fire's countdown is a timer named with the object's id in decimal, so passing that
    // text to OnTimer() plays the end of its countdown.
    const std::string id = std::to_string(house->GetID());
    auto* upper = map.File(new EObject(), "CITY");
    m.MayIgnite(house, nullptr);
    m.MayIgnite(house, nullptr);
    m.MayIgnite(upper, nullptr); // the "city" test ignores case
    // Every ignition adds an entry, even for a house already listed. The house therefore needs two
    // calls to MayBeDestroyed() before it is no longer watched.
    EXPECT_EQ(m.mWatchedCityFires, (std::vector<std::string>{id, id, std::to_string(upper->GetID())}));
    ASSERT_NE(Timer(m, id), nullptr);
    EXPECT_FLOAT_EQ(Timer(m, id)->mDuration, 90.0f);
    // Each fire that goes out ends one watch.
    EXPECT_TRUE(m.MayBeDestroyed(house));
    EXPECT_TRUE(m.MayBeDestroyed(house));
    EXPECT_TRUE(m.MayBeDestroyed(upper));
    EXPECT_TRUE(m.mWatchedCityFires.empty());
    // The timer itself is not stopped when the fire goes out. Its end only counts if the id is
    // still in the watch list, and here the list is empty.
    m.OnTimer(id.c_str(), 90.0f);
    EXPECT_FALSE(m.GetFailList().IsAnyRaised()) << "put out before its countdown ended";
    m.MayIgnite(house, nullptr);
    m.OnTimer(id.c_str(), 90.0f);
    EXPECT_TRUE(m.GetFailList().IsAnyRaised());
    EXPECT_EQ(m.GetFailureTextId().ToNarrow(), "M01_sw2014_fail03");
    EXPECT_EQ(m.GetFailureSupervisorId().ToNarrow(), "M01_sw2014_superv_fail02");
    SetStatistic(m, "Burning Objects", 1);
    // CheckResult() returns 0 while the mission goes on, 1 for success and 2 for failure.
    EXPECT_EQ(m.CheckResult(), 2);
    EXPECT_TRUE(Logged("music 0.50"));
}

TEST_F(Mission2014_01Test, TimedHintsPlayOnceUnlessTheirTaskIsDoneAndTheNewUnitHintEveryTime) {
    M1401& m = Running();
    // This hint has no flag, unlike the numbered ones, so each end of its timer plays it again.
    m.OnTimer("M01_sw2014_hint_new_unit_00", 20.0f);
    m.OnTimer("M01_sw2014_hint_new_unit_00", 20.0f);
    EXPECT_EQ(Said(),
              (std::vector<std::string>{"M01_sw2014_hint_new_unit_00", "M01_sw2014_hint_new_unit_00"}));
    // An engine's extinguish and cool orders keep hints 05 and 06 silent; a person's do not.
    m.AfterPlayerCommand("extinguish", Firefighter(), nullptr);
    m.AfterPlayerCommand("Extinguish", nullptr, nullptr);
    EXPECT_FALSE(m.GetFlagList().IsSet(u"M01_sw2014_hint05"));
    // Upper case on purpose: command names are compared without regard to case, as "getaxe" below
    // shows too.
    m.AfterPlayerCommand("EXTINGUISH", Engine(), nullptr);
    m.AfterPlayerCommand("cool", Engine(), nullptr);
    m.OnTimer("M01_sw2014_hint05", 45.0f);
    m.OnTimer("M01_sw2014_hint06", 90.0f);
    EXPECT_TRUE(Said().empty());
    // "GetAxe" before hint 08's timer: that hint never plays.
    m.AfterPlayerCommand("getaxe", Firefighter(), nullptr);
    m.OnTimer("M01_sw2014_hint08", 150.0f);
    m.OnTimer("M01_sw2014_hint07", 120.0f);
    m.OnTimer("M01_sw2014_hint07", 120.0f);
    EXPECT_EQ(Said(), std::vector<std::string>{"M01_sw2014_hint07"});
    // Hint 09 has no timer; the first felled tree triggers it and the second one finds its flag
    // already set.
    m.OnTreeFelled(nullptr, VisVector_cl(0, 0, 0), VisMatrix3x3_cl());
    m.OnTreeFelled(nullptr, VisVector_cl(0, 0, 0), VisMatrix3x3_cl());
    EXPECT_EQ(Said(), std::vector<std::string>{"M01_sw2014_hint09"});
    m.OnTimer("unknown", 1.0f);
    EXPECT_FALSE(m.GetFailList().IsAnyRaised());
}

TEST_F(Mission2014_01Test, TakingAnAxeThenAnExtinguisherSilencesHints07And08InThatOrder) {
    M1401& m = Running();
    EPerson* ff = Firefighter();
    EActionInfo info;
    info.Owner = ff;
    // The steps build on each other within one mission. Picking up the extinguisher changes
    // nothing in the first step, but sets hint 08 in the last, because the axe has been taken in
    // between.
    struct Step {
        const char* action;
        int32_t equipment;
        bool hint07, hint08;
    } steps[] = {
        {"EActionGetEquipment", M1401::kEquipmentExtinguisher, false, false}, // the axe comes first
        {"EActionOther", M1401::kEquipmentAxe, false, false},
        {"EActionGetEquipment", M1401::kEquipmentAxe | 2, false, false}, // exactly the axe
        {"EActionGetEquipment", M1401::kEquipmentAxe, true, false},
        {"EActionGetEquipment", M1401::kEquipmentExtinguisher, true, true},
    };
    for (const Step& s : steps) {
        ff->mEquipment = s.equipment;
        EXPECT_EQ(m.OnActionFinished(s.action, &info), 0);
        EXPECT_EQ(m.GetFlagList().IsSet(u"M01_sw2014_hint07"), s.hint07) << s.action << " " << s.equipment;
        EXPECT_EQ(m.GetFlagList().IsSet(u"M01_sw2014_hint08"), s.hint08) << s.action << " " << s.equipment;
    }
    EXPECT_TRUE(Said().empty()) << "taking equipment plays nothing";
    // A missing action info must be tolerated, even for the action that normally looks at its
    // owner.
    EXPECT_EQ(m.OnActionFinished("EActionGetEquipment", nullptr), 0);
}

TEST_F(Mission2014_01Test, TheEndangeredMessageComesAtMostOncePerInterval) {
    WriteParameters({{"FFMsgIntervall", "0.2"}});
    M1401& m = Loaded();
    m.OnCameraPathEnded();
    Said();
    const BLWString id(u"ID_HISTORIC_FIREFIGHTER_ENDANGERED_01");
    m.OnPersonMessage(id);
    EXPECT_TRUE(Said().empty()) << "no time has passed since the start";
    // Four updates of 0.05 s just reach the interval of 0.2 s. The first message then starts the
    // wait again, so the second one in the same moment is dropped.
    for (int i = 0; i < 4; ++i) m.Update(); // 0.2 s at 20 steps a second
    m.OnPersonMessage(id);
    m.OnPersonMessage(id);
    EXPECT_EQ(Said(), std::vector<std::string>{"ID_HISTORIC_FIREFIGHTER_ENDANGERED_01"});
    // These 5 s would otherwise pile up to 25 intervals. The cap means a long quiet spell still
    // allows just one message.
    for (int i = 0; i < 100; ++i) m.Update();
    EXPECT_FLOAT_EQ(m.mMessageTimer, 0.2f) << "capped at the interval";
}

// --- Result -----------------------------------------------------------------------------

TEST_F(Mission2014_01Test, ALostFirefighterAndAWreckedEngineShowTheFirstAddedReason) {
    // Both orders of the two losses must show reason 01, since the place in the fail list decides
    // and not which loss came first.
    for (bool engineFirst : {false, true}) {
        M1401& m = Running();
        // Fires must still burn, so that the mission is not also heading for its success while the
        // failure is checked.
        SetStatistic(m, "Burning Objects", 2);
        if (engineFirst) m.OnVehicleWrecked(Engine());
        m.OnPersonAnimationFinished(Firefighter());
        if (!engineFirst) m.OnVehicleWrecked(Engine());
        EXPECT_EQ(m.CheckResult(), 2);
        EXPECT_EQ(m.GetFailureTextId().ToNarrow(), "M01_sw2014_fail01");
        EXPECT_EQ(m.GetFailureSupervisorId().ToNarrow(), "M01_sw2014_superv_fail01");
    }
    M1401& m = Running();
    SetStatistic(m, "Burning Objects", 2);
    m.OnPersonAnimationFinished(nullptr);
    auto* other = map.Vehicle("other", 8);
    m.OnVehicleWrecked(other);
    m.OnVehicleWrecked(nullptr);
    EXPECT_EQ(m.CheckResult(), 0) << "nothing given, or not a historic engine";
    // Shows that the 0 above came from the arguments and that this mission can still fail: a
    // historic engine does raise the reason.
    m.OnVehicleWrecked(Engine());
    EXPECT_EQ(m.CheckResult(), 2);
    EXPECT_EQ(m.GetFailureTextId().ToNarrow(), "M01_sw2014_fail02");
}

TEST_F(Mission2014_01Test, AllFiresOutDoneTheObjectiveAndTheEndTimerWinsWithAchievement38Once) {
    M1401& m = Running();
    SetStatistic(m, "Burning Objects", 1);
    EXPECT_EQ(m.CheckResult(), 0);
    SetStatistic(m, "Burning Objects", 0);
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_TRUE(m.GetObjectives().IsDone(BLString(M1401::kObjective)));
    EXPECT_EQ(Said(), std::vector<std::string>{"M01_sw2014_superv_obj01"});
    ASSERT_NE(Timer(m, "mission_end_timer"), nullptr);
    EXPECT_FLOAT_EQ(Timer(m, "mission_end_timer")->mDuration, 2.0f);
    EXPECT_EQ(m.CheckResult(), 0) << "the end timer still runs";
    // Upper case again: the end timer's name is matched without regard to case.
    m.OnTimer("MISSION_END_TIMER", 2.0f);
    // The achievement's window holds the success back until it closes.
    script.achievementShowing = true;
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_TRUE(Logged("achievement 38"));
    EXPECT_TRUE(GetAchievements()->IsAchieved(38));
    script.log.clear();
    // The window still shows, so the result stays 0, but the achievement must not be given a
    // second time by this repeated check.
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_FALSE(Logged("achievement 38")) << "once";
    script.achievementShowing = false;
    EXPECT_EQ(m.CheckResult(), 1);
    EXPECT_TRUE(Logged("objectives view"));
    EXPECT_TRUE(Logged("music 0.60"));
}

TEST_F(Mission2014_01Test, AFirstStageFireCostsTheAchievementAndABusySupervisorHoldsTheSuccess) {
    M1401& m = Running();
    m.MayIgnite(Nth("alley_fire_01", 0), nullptr);
    AllOut(m);
    // Stands in for a message still being spoken. AllOut() has just emptied the queue, so this is
    // the only thing holding the result at 0.
    Supervisor::QueueMessage(u"M01_sw2014_superv_obj01");
    EXPECT_EQ(m.CheckResult(), 0) << "the supervisor still speaks";
    Supervisor::Clear();
    script.log.clear();
    EXPECT_EQ(m.CheckResult(), 1);
    EXPECT_FALSE(Logged("achievement 38"));
    // The log was cleared after AllOut(), so the record is asked as well: it would also show an
    // achievement given during those earlier checks.
    EXPECT_FALSE(GetAchievements()->IsAchieved(38));
}

TEST_F(Mission2014_01Test, TheClosingVoiceFollowsTheScoreAndTheSecondStage) {
    M1401& m = Running();
    EMissionScore score;
    score.mScore = 0.95f;
    m.mSecondStageFire = true;
    EXPECT_EQ(m.GetSuccessSupervisorId(score).ToNarrow(), "M01_sw2014_superv_end01");
    score.mScore = 0.5f;
    EXPECT_EQ(m.GetSuccessSupervisorId(score).ToNarrow(), "M01_sw2014_superv_end02");
    m.mSecondStageFire = false;
    // Searching backwards from position 0 can only match at the very start, so this tests for the
    // prefix. Without a second-stage fire the message is one of the "SUPERV_RES" ones, whatever
    // the number behind it.
    EXPECT_EQ(std::string(m.GetSuccessSupervisorId(score).ToNarrow().GetText()).rfind("SUPERV_RES", 0), 0u);
    EXPECT_FLOAT_EQ(m.GetScoreMultiplier(), 1.0f);
}

// --- Saved form -------------------------------------------------------------------------

TEST_F(Mission2014_01Test, TheSavedFormKeepsEveryFieldAndTheWatchListAndRefusesCutOnes) {
    M1401& m = Running();
    m.MayIgnite(Nth("city", 0), nullptr);
    m.MayIgnite(Nth("city", 1), nullptr);
    m.GetFlagList().Find(u"M01_sw2014_hint03")->mSet = true;
    m.OnVehicleWrecked(Engine());
    // Gives each of the ten fields its own value, 4.5, 6.0 and so on up to 18.0. With equal
    // values, two swapped fields would go unnoticed.
    float f = 3.0f;
    for (float* field : {&m.mAxeUseTime, &m.mFFRunBackTime, &m.mLookAroundRadius, &m.mTLFRunBackTime,
                         &m.mMessageTimer, &m.mMessageInterval, &m.mSymbolDelay, &m.mCityFireTime,
                         &m.mCameraPath.mSpeed, &m.mCameraPath.mStartSpeed})
        *field = (f += 1.5f);
    m.mSecondStageFire = true;
    m.mEndTimerExpired = true;
    m.mNoAxeTaken = false;
    const std::vector<uint8_t> bytes = Save(m);
    // The closing mark is stored low byte first: 0x075bcd15 is 123456789.
    const std::vector<uint8_t> end = {0x15, 0xcd, 0x5b, 0x07}; // 123456789
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), end);
    M1401 read;
    ASSERT_TRUE(Load(read, bytes));
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_EQ(read.mWatchedCityFires, m.mWatchedCityFires);
    EXPECT_TRUE(read.GetFlagList().IsSet(u"M01_sw2014_hint03"));
    EXPECT_EQ(read.GetFailureTextId().ToNarrow(), "M01_sw2014_fail02");
    EXPECT_EQ(std::string(read.mCameraPath.mName.ToNarrow().GetText()), "cutscene");
    // Cut anywhere in the mission's own part (the base's cuts are the base's tests).
    const size_t basePart = SaveBy([&](EArchive& a) { return m.EMission::SerializeTo(a); }, 291).size();
    // Starts one byte inside the base part and stops one short of the full length, so every proper
    // cut of the mission's own data is tried.
    for (size_t cut = basePart - 1; cut < bytes.size(); ++cut) {
        M1401 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
    // The watch list's count (after the base part, the camera path "cutscene" with its
    // wide name and the cutscene state) beyond the bytes left is refused before anything
    // is made.
    const size_t at = basePart + (4 + 2 * 8 + 4 + 1 + 1 + 4) + 4;
    ASSERT_EQ(bytes[at], 2u);
    std::vector<uint8_t> overlong = bytes;
    // Changes the highest byte of the count, turning 2 into 0x7f000002, over two thousand million
    // entries.
    overlong[at + 3] = 0x7f;
    M1401 bad;
    EXPECT_FALSE(Load(bad, overlong));
    EXPECT_TRUE(bad.mWatchedCityFires.empty());
}

TEST_F(Mission2014_01Test, ASaveMidCourseLoadsAndPlaysOnToTheSameEnd) {
    // Plays one fixed course and returns the results and messages in order, so the original and
    // the loaded mission can be compared as plain lists.
    const auto playOn = [this](M1401& m) {
        std::vector<std::string> seen;
        m.OnTimer("M01_sw2014_hint_new_unit_00", 20.0f); // no flag: again after the load
        m.OnTimer("M01_sw2014_hint05", 45.0f);
        m.MayIgnite(Nth("forrest_fire_01", 1), nullptr);
        m.MayBeDestroyed(Nth("city", 0));
        m.OnTimer(std::to_string(Nth("city", 0)->GetID()).c_str(), 90.0f);
        SetStatistic(m, "Burning Objects", 0);
        seen.push_back("result " + std::to_string(m.CheckResult()));
        m.OnTimer("mission_end_timer", 2.0f);
        // Collecting the messages also empties the queue, without which the second check could not
        // return 1.
        for (const std::string& s : Said()) seen.push_back(s);
        seen.push_back("result " + std::to_string(m.CheckResult()));
        return seen;
    };
    M1401& m = Running();
    SetStatistic(m, "Burning Objects", 3);
    m.MayIgnite(Nth("forrest_fire_01", 0), nullptr);
    m.MayIgnite(Nth("city", 0), nullptr);
    m.OnTimer("M01_sw2014_hint_new_unit_00", 20.0f);
    // The queue is shared and not part of the mission, so it is emptied before the save; otherwise
    // the first run would report these messages and the second would not.
    Said();
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new M1401();
    ASSERT_TRUE(Load(*loaded, bytes));
    const std::vector<std::string> played = playOn(m);
    // The record outlasts the first run, so it is reset to give the loaded mission the same
    // starting point.
    GetAchievements()->mRecords[M1401::kAchievement].mAchieved = false;
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    loaded->OnSaveLoaded();
    EXPECT_EQ(playOn(*loaded), played);
    EXPECT_EQ(played.back(), "result 1");
    EXPECT_TRUE(Has(played, "M01_sw2014_hint_new_unit_00"));
    EXPECT_FALSE(Has(played, "M01_sw2014_hint01")) << "given before the save";
}

TEST_F(Mission2014_01Test, AGameSavedDuringTheOpeningFlightFliesItAgain) {
    WriteParameters();
    M1401& m = Loaded();
    ASSERT_EQ(m.mCutsceneState, 1);
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new M1401();
    ASSERT_TRUE(Load(*loaded, bytes));
    // From here on the reference m is dead; only the loaded mission may be used.
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    loaded->OnSaveLoaded();
    // The saved cutscene state of 1 makes OnSaveLoaded() start the flight again, and it then ends
    // in the usual way.
    EXPECT_TRUE(loaded->GetCutscene()->IsRunning());
    loaded->OnCameraPathEnded();
    EXPECT_EQ(loaded->mCutsceneState, 0);
    EXPECT_TRUE(Logged("unit bars closed")) << "the cutscene ended";
}

// Every text id the mission's code names is in the string table.
TEST_F(Mission2014_01Test, EveryTextIdOfTheScriptIsInTheStringTable) {
    const char* data = std::getenv("Q4_TEST_DATA");
    // Two levels up from the data folder. With the variable unset this is "tests/data/../../", the
    // directory the test is run from.
    const std::string root = std::string(data ? data : "tests/data") + "/../../";
    std::set<std::string> known;
    std::ifstream table(root + "media-src/strings/en.tsv");
    ASSERT_TRUE(table.good());
    for (std::string line; std::getline(table, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) known.insert(line.substr(0, tab));
    std::ifstream source(root + "Game/mission/missions/addons/EMission2014_01.cpp");
    ASSERT_TRUE(source.good());
    std::stringstream text;
    text << source.rdbuf();
    const std::string code = text.str();
    // Matches whole string literals only, with or without the u prefix, and captures the id
    // without its quotes. An id that the code puts together from pieces is not found this way.
    static const std::regex id("u?\"((M01_sw2014|M2014_01)[A-Za-z0-9_]+)\"");
    int found = 0;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), id); it != std::sregex_iterator(); ++it) {
        ++found;
        EXPECT_TRUE(known.count((*it)[1])) << (*it)[1] << " is not in en.tsv";
    }
    // Guards the loop above: a pattern that matched nothing would otherwise pass without having
    // checked a single id.
    EXPECT_GT(found, 20);
    EXPECT_TRUE(known.count(M1401::kObjective));
    EXPECT_TRUE(known.count("ID_21_2014"));
}

} // namespace
