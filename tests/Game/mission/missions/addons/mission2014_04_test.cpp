// The 2014 pack's fourth mission on its manifest's map built in code, the persons named
// "terrorist_" made gangsters and the crews squad members: construction with its flags and
// fail conditions, the parameter file, the filing of the map's names by their rules, the
// countdown, the video message, the fence, the fanatics' release and messages, the fire
// helicopter, the bomb cutscene and the launch with the rocket's climb, the objectives,
// the failures in their order, the reinforcements, the success with achievement 41, and
// the saved form (cut at every byte, with gate groups, and taken mid-course).

#include "Game/effects/EFireObject.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2014_04.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EHouse.h"
#include "Game/objects/EObject.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/variable.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/pack2014_04manifest.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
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
using M1404 = EMission2014_04;

// A fixture that fills the test scene from the manifest before a test body runs, but makes the
// mission only when the test calls Loaded or Running. It owns that mission through a raw pointer.
// A test that puts another mission in its place must delete the old one, assign the new one to
// mission and make it the running one, as the save tests do. Timers and triggers are then fired by
// calling the mission's event methods directly, and the results are read from the mission's
// fields, the supervisor's queue and the recorded logs.
class Mission2014_04Test : public MissionTest {
protected:
    Mission2014_04Test() : map(*scene) {
        SetMissionScriptDisplay(&script);
        // The record is reached through a global accessor and would still be marked after a test
        // that earned it. The launch test counts exactly one "achievement 41" line, so each test
        // has to start with it not achieved.
        GetAchievements()->mRecords[M1404::kAchievement].mAchieved = false;
        ECommandManager::CreateInstance();
        // Squad assigns "Extinguish" by name, so a command with that name has to be registered
        // first. The lookup before it keeps the command from being registered twice.
        if (!ECommandManager::GetInstance()->FindCommand("Extinguish")) (new ECommand("Extinguish"))->Init();
        map.Build(mediagen::Mission2014_04Manifest());
        // Roles can be attached only after Build, because the persons come from the manifest. A
        // person whose name has neither prefix keeps the role Build gave it.
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* p = dynamic_cast<EPerson*>(n->value)) {
                const std::string name = p->GetNarrowName().GetText();
                // Searching backwards from position 0 can match only at the very start, so this
                // tests for a prefix: "squad_doctor" passes the second test, while
                // "my_squad_doctor" would pass neither.
                if (name.rfind(mediagen::kQ1404FanaticPrefix, 0) == 0)
                    p->mRole = std::make_unique<PersonRoleGangster>(p);
                else if (name.rfind("squad_", 0) == 0)
                    p->mRole = std::make_unique<PersonRoleInfo>(p, EPerson::kRoleSquad);
            }
        // The mission switches this global variable off once its help page has shown, and the bomb
        // flight lowers the global game speed to 0.3. Both are put back here and in the destructor
        // so that no test depends on which one ran before it.
        q4_showFireHelicopterHint.SetBool(true);
        SetGameSpeed(1.0f);
    }
    ~Mission2014_04Test() override {
        // The running mission is a global pointer. It is cleared before the delete so that it does
        // not point at freed memory, and only when it is this fixture's own mission.
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        SetMissionScriptDisplay(nullptr);
        SetGameSpeed(1.0f);
        q4_showFireHelicopterHint.SetBool(true);
        // The commands it registered go with it: the next test's registry starts empty.
        ECommandManager::DestroyInstance();
    }
    // The shipped parameters, with some values replaced or keys left out ("" drops it).
    void WriteParameters(const std::vector<std::pair<std::string, std::string>>& changes = {}) {
        // Works through the manifest's own list, so a change whose key is not in that list has no
        // effect, and of two changes for the same key the later one wins. The pairs are copied,
        // which lets the value be replaced without touching the manifest. For example,
        // {"Counter_till_mission_fail", ""} leaves that key out of the file.
        std::vector<std::pair<std::string, std::string>> values;
        for (auto [key, value] : mediagen::Mission2014_04Parameters()) {
            for (const auto& [k, v] : changes)
                if (k == key) value = v;
            if (!value.empty()) values.emplace_back(key, value);
        }
        base.WriteParameters(M1404::kParameterFile, values);
    }
    // Replaces the fixture's mission and starts the new one, leaving it in its opening flight. A
    // reference returned by an earlier call is dead afterwards. Parameters must be written before
    // this call, because the mission picks them up while it starts.
    M1404& Loaded() {
        delete mission;
        mission = new M1404();
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // Started on the shipped parameters, its opening flight over, nothing said yet.
    M1404& Running() {
        // The parameter file has to exist before Loaded starts the mission. Ending the flight sets
        // up the first two objectives and may queue messages and log lines, so the queue and both
        // logs are emptied last. Tests can then compare whole lists and not just search in them.
        WriteParameters();
        M1404& m = Loaded();
        m.OnCameraPathEnded();
        Said();
        script.log.clear();
        display.log.clear();
        return m;
    }
    // The supervisor's queue as names (a voice without a text by its file), emptied.
    static std::vector<std::string> Said() {
        std::vector<std::string> said;
        for (const SupervisorMessage& message : Supervisor::GetQueue())
            said.push_back(
                (message.mName.IsEmpty() ? message.mVoiceFile : message.mName).ToNarrow().GetText());
        // Emptying the queue makes each call return just what was queued since the previous one,
        // which is how tests show that a message came once. It also changes what the mission does
        // next: the launch waits while the supervisor has something to say, so a test often calls
        // this merely to let the launch go on.
        Supervisor::Clear();
        return said;
    }
    static bool Has(const std::vector<std::string>& list, const std::string& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    }
    bool Logged(const std::string& line) const { return Has(script.log, line); }
    // The mission offers only an addition, so the difference is added: going from 3 to 0 adds -3,
    // and setting the value it already has adds 0.
    static void SetStatistic(M1404& m, const char* name, int value) {
        m.AddStatistic(name, value - m.GetStatistic(name));
    }
    static const EMissionTimer* Timer(M1404& m, const std::string& name) {
        return m.GetTimers().Find(BLString(name.c_str()));
    }
    // A timer that does not exist counts as not running, so a false result alone does not prove
    // that the timer was registered. Use Timer when that matters.
    static bool Running(M1404& m, const std::string& name) {
        const EMissionTimer* t = Timer(m, name);
        return t && t->mRunning;
    }
    // Gives null while the objective is not in the list yet. The fanatics' objective, for
    // instance, is missing until the video message.
    static const EObjective* Objective(M1404& m, const char* name) {
        return m.GetObjectives().Find(BLString(name));
    }
    std::vector<EGenericObject*> All(const std::string& name) {
        std::vector<EGenericObject*> found;
        for (auto* node = scene->mGameObjects.First(); node; node = scene->mGameObjects.Next(node))
            if (auto* o = dynamic_cast<EGenericObject*>(node->value); o && o->GetNarrowName() == name.c_str())
                found.push_back(o);
        return found;
    }
    EPerson* Fanatic(const char* suffix) { return map.Get<EPerson>(std::string("terrorist_") + suffix); }
    // Places a new squad member well away from the rocket. What the mission takes the person for
    // depends on abilities, not on the name: the "Extinguish" command makes a firefighter, and
    // flags on the role make the shooters and healers.
    EPerson* Squad(const char* name, bool firefighter = false) {
        EPerson* p = map.Person(name, EPerson::kRoleSquad, 0, -2000);
        if (firefighter) p->AssignCommand("Extinguish", true);
        return p;
    }
    // The fanatics down, the fires out and nobody injured; the next query launches.
    static void AllDone(M1404& m) {
        // Writes the counts directly and leaves the persons and fires of the map as they are. This
        // holds because CheckResult uses mFanaticsDown as it stands and does not recount it. A
        // call to UpdateStatistics afterwards would take the burning and injured counts from the
        // map again.
        for (const char* s : {"Burning Vehicles", "Burning Houses", "Burning Objects", "Injured Persons"})
            SetStatistic(m, s, 0);
        m.mFanaticsDown = int32_t(m.mFanaticIds.size());
    }

    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    // Owned by the fixture and null until Loaded runs. The destructor deletes whatever it points
    // to at the end, so a mission put here by a test must come from new.
    M1404* mission = nullptr;
};

// --- Construction, parameters and set-up --------------------------------------------------

TEST_F(Mission2014_04Test, ConstructionListsTheFlagsAndTheEightFailConditionsInOrder) {
    // Built on the stack and not started, so everything checked below comes from the constructor
    // alone.
    M1404 m;
    std::vector<std::string> flags;
    for (const EMissionFlag& f : m.GetFlagList()) flags.push_back(f.mName.ToNarrow().GetText());
    // Thirteen hints, 00 to 12, are followed by eight supply hints, 00 to 07, which makes 21. The
    // first supply hint is therefore at index 13.
    ASSERT_EQ(flags.size(), 21u);
    EXPECT_EQ(flags.front(), "M04_sw2014_hint00");
    EXPECT_EQ(flags[12], "M04_sw2014_hint12");
    EXPECT_EQ(flags[13], "M04_sw2014_hint_supply00");
    EXPECT_EQ(flags.back(), "M04_sw2014_hint_supply07");
    // The reason texts are numbered one by one, but the second to fifth conditions share one
    // supervisor message. From there on the two numbers differ: index 6 pairs reason 07 with
    // message 04, and index 7 pairs reason 08 with message 05.
    const char* supervisors[8] = {"M04_sw2014_superv_fail01", "M04_sw2014_superv_fail02",
                                  "M04_sw2014_superv_fail02", "M04_sw2014_superv_fail02",
                                  "M04_sw2014_superv_fail02", "M04_sw2014_superv_fail03",
                                  "M04_sw2014_superv_fail04", "M04_sw2014_superv_fail05"};
    ASSERT_EQ(m.GetFailList().size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(m.GetFailList()[i].mReasonId.ToNarrow(),
                  ("M04_sw2014_fail0" + std::to_string(i + 1)).c_str());
        EXPECT_EQ(m.GetFailList()[i].mSupervisorId.ToNarrow(), supervisors[i]);
    }
    EXPECT_EQ(m.GetMissionIndex(), 24);
    EXPECT_TRUE(m.GetReinforcementRequests().empty()) << "the map's load builds them again";
    EXPECT_EQ(m.GetFailureTextId().ToNarrow(), "UNKNOWN");
    EXPECT_TRUE(m.MaySendFirePlane());
}

TEST_F(Mission2014_04Test, WithoutTheFileTheDefaultsRunAndTheCountdownFailsAfterOneSecond) {
    // No parameter file has been written for this test, so the values below are the mission's own
    // defaults. They differ from what a file with a missing key gives: the countdown is 1 here and
    // 0 there.
    M1404& m = Loaded();
    EXPECT_TRUE(Logged("soundtrack 2014_04 0.00"));
    EXPECT_FLOAT_EQ(m.mCountdown, 1.0f);
    EXPECT_FLOAT_EQ(m.mCameraPaths[0].mStartSpeed, 50.0f);
    EXPECT_FLOAT_EQ(m.mCameraPaths[4].mSpeed, 200.0f);
    EXPECT_EQ(std::string(m.mCameraPaths[3].mName.ToNarrow().GetText()), "rocketstart1");
    const std::pair<const char*, float> timers[] = {
        {"video_message", 20.0f},     {"countdown_hint04", 10.0f},   {"countdown_hint06", 40.0f},
        {"bomb_explosionwait", 1.0f}, {"rocketstart_sound_2", 0.2f}, {"isFireHeliReady", 5.0f},
        {"camera_shake", 1.0f},       {"spawn_fanaticer_5d", 1.0f},  {"mission_countdown", 1.0f}};
    for (const auto& [name, seconds] : timers) {
        ASSERT_NE(Timer(m, name), nullptr) << name;
        EXPECT_FLOAT_EQ(Timer(m, name)->mDuration, seconds) << name;
    }
    EXPECT_TRUE(Running(m, "mission_countdown"));
    EXPECT_EQ(Timer(m, "mission_countdown")->mMode, 0) << "it repeats";
    EXPECT_FALSE(Running(m, "isFireHeliReady"));
    EXPECT_EQ(m.GetReinforcementHint(8).ToNarrow(), "M04_sw2014_hint_supply01");
    EXPECT_EQ(m.GetReinforcementHint(22).ToNarrow(), "M04_sw2014_hint_supply04");
    // The opening flight has to end first, because CheckResult reports no result during a
    // cutscene. One step of the countdown then takes it from 1 to 0.
    m.OnCameraPathEnded();
    m.OnTimer("mission_countdown", 1.0f);
    EXPECT_EQ(display.countdown, "00:00");
    // CheckResult returns 0 while the mission goes on, 1 for success and 2 for failure. The
    // failure's text and supervisor ids are read after it.
    EXPECT_EQ(m.CheckResult(), 2);
    EXPECT_EQ(m.GetFailureTextId().ToNarrow(), "M04_sw2014_fail08");
    EXPECT_EQ(m.GetFailureSupervisorId().ToNarrow(), "M04_sw2014_superv_fail05");
}

TEST_F(Mission2014_04Test, TheFileSetsTheValuesAndAMissingKeyReadsZero) {
    // One key is left out, two are changed and the rest keep the manifest's values, so the checks
    // below cover all three cases. Once a file exists, a missing key gives 0 and not the built-in
    // default.
    WriteParameters(
        {{"Counter_till_mission_fail", ""}, {"Fanatic_MoveSpeed", "7.5"}, {"Video_message", "33.0"}});
    M1404& m = Loaded();
    EXPECT_FLOAT_EQ(m.mCountdown, 0.0f);
    EXPECT_FLOAT_EQ(m.mFanaticMoveSpeed, 7.5f);
    EXPECT_FLOAT_EQ(Timer(m, "video_message")->mDuration, 33.0f);
    EXPECT_FLOAT_EQ(Timer(m, "spawn_fanaticer_3b")->mDuration, 65.0f);
    EXPECT_FLOAT_EQ(m.mSlowMotionSpeed, 0.3f);
    EXPECT_FLOAT_EQ(m.mRocketAcceleration, 40.0f);
    EXPECT_EQ(m.mSupplyInjuredFF, 2);
    EXPECT_FLOAT_EQ(m.mCameraPaths[1].mStartSpeed, 4.0f);
    EXPECT_FLOAT_EQ(m.mCameraPaths[2].mSpeed, 10.0f);
    m.OnCameraPathEnded();
    m.OnTimer("mission_countdown", 1.0f);
    EXPECT_EQ(m.CheckResult(), 2) << "a countdown of 0 fails at its first step";
}

TEST_F(Mission2014_04Test, TheMapsNamesAreFiledByTheirFirstMatchingRule) {
    // Beside the manifest's names, the rules' edge cases.
    const auto object = [&](const char* name) { return map.File(new EObject(), name); };
    // This name fits both the gate rule and the fanatic rule. The gate rule comes first and ends
    // the search, so the object becomes part of a gate group and is not counted as a fanatic.
    EGenericObject* both = object("northgateexplosion_gate_terrorist");
    // The wave rule ignores letter case, so this object is filed. The names "Rocket_Tower" and
    // "TERRORIST_x" fall under exact rules and are not filed as the tower or as a fanatic.
    EGenericObject* upper = object("WAVE1");
    EGenericObject* towerCase = object("Rocket_Tower");
    // A name may hold more than one wave number. This object belongs to waves 1 and 3, which are
    // the indices 0 and 2 of the site's lists.
    EGenericObject* twoWaves = object("rocketexplosion1_wave1_wave3");
    EGenericObject* noWave = object("rocketexplosion1_plain");
    EGenericObject* starter = object("s1_firestarter");
    object("lonegateexplosion");
    EGenericObject* neither = object("westgateexplosion_post");
    EGenericObject* terroristCase = object("TERRORIST_x");
    WriteParameters();
    M1404& m = Loaded();
    const auto has = [](const std::vector<int32_t>& ids, EGenericObject* o) {
        return std::find(ids.begin(), ids.end(), o->GetID()) != ids.end();
    };
    // The count stays at the manifest's 13 although two more names contain the word in some form.
    // Later tests rely on the same number as the objective's total.
    EXPECT_EQ(m.mFanaticIds.size(), 13u);
    EXPECT_FALSE(has(m.mFanaticIds, both)) << "a gate object only";
    EXPECT_FALSE(has(m.mFanaticIds, terroristCase)) << "contained texts are exact";
    for (int32_t id : m.mFanaticIds) {
        auto* p = scene->FindPerson(id);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->mHidden);
        EXPECT_TRUE(static_cast<EGenericObject*>(p)->mObjectFlags & M1404::kFlagRevealLater);
    }
    EXPECT_TRUE(has(m.mWaveOneIds, upper));
    EXPECT_EQ(m.mWaveOneIds.size(), 5u) << "the four of the map and the one added";
    EXPECT_EQ(m.mWaveTwoIds.size(), 2u);
    // Both names exist in the scene, so this shows that the exact one was taken and that the added
    // object did not replace it.
    EXPECT_NE(m.mRocketTowerId, towerCase->GetID());
    EXPECT_EQ(m.mRocketTowerId, map.Get("rocket_tower")->GetID());
    EXPECT_EQ(m.mShooterVehicleId, map.Get("mtw_shooter")->GetID());
    EXPECT_EQ(m.mSharpShooterVehicleId, map.Get("mtw_sharpshooter")->GetID());
    const auto& site1 = m.mBombSites[0].mWaveIds;
    EXPECT_TRUE(has(site1[0], twoWaves) && has(site1[2], twoWaves));
    EXPECT_FALSE(has(site1[1], twoWaves) || has(site1[3], twoWaves));
    for (const auto& wave : site1) EXPECT_FALSE(has(wave, noWave));
    // An object of a bomb site is hidden even when it belongs to no wave.
    EXPECT_TRUE(noWave->mHidden);
    EXPECT_EQ(m.mBombSites[1].mWaveIds[3].size(), 1u);
    EXPECT_TRUE(has(m.mStageOneIds, starter));
    EXPECT_TRUE(has(m.mFireStarterIds, starter)) << "filed there in addition";
    EXPECT_TRUE(has(m.mFireStarterIds, map.Get("firestarter_depot")));
    EXPECT_EQ(m.mStageTwoIds.size(), 3u);
    for (EGenericObject* o : {map.Get("s2_rocket"), map.Get("s2_bigeffects")})
        EXPECT_TRUE(o->mHidden && (o->mObjectFlags & M1404::kFlagRevealLater));
    std::vector<std::string> groups;
    for (const M1404::GateGroup& g : m.mGateGroups) groups.push_back(g.mName.GetText());
    // In the order of their first object: the manifest's three, then the extra ones.
    EXPECT_EQ(groups,
              (std::vector<std::string>{"westgateexplosion", "middlegateexplosion", "eastgateexplosion",
                                        "northgateexplosion", "lonegateexplosion"}));
    const M1404::GateGroup& west = m.mGateGroups[0];
    EXPECT_EQ(west.mGateIds.size(), 1u);
    EXPECT_EQ(west.mBurnIds.size(), 1u);
    EXPECT_EQ(west.mDebrisIds.size(), 1u);
    EXPECT_EQ(west.mExplosionIds.size(), 1u);
    EXPECT_FALSE(has(west.mGateIds, neither) || has(west.mBurnIds, neither)) << "no suffix: the group only";
    EXPECT_TRUE(map.Get("westgateexplosion_debris")->mHidden);
    EXPECT_TRUE(map.Get("westgateexplosion_expl")->mHidden);
    EXPECT_FALSE(map.Get("westgateexplosion_gate")->mHidden);
    EXPECT_TRUE(has(m.mGateGroups[3].mGateIds, both));
    // The bare group name is enough to create a group, but without a suffix nothing goes into its
    // lists.
    EXPECT_TRUE(m.mGateGroups[4].mGateIds.empty());
    EXPECT_EQ(m.mFanaticWarningTriggerId, map.Get<Actor>("terrorist_warning")->GetID());
    EXPECT_EQ(m.mBombSites[1].mTriggerId, map.Get<Actor>("rocketexplosion2")->GetID());
    EXPECT_EQ(m.mExplosionAreaId, map.Get<Actor>("explosion")->GetID());
    EXPECT_EQ(m.mRocketLaunchAreaId, map.Get<Actor>("rocketlaunch_area")->GetID());
}

TEST_F(Mission2014_04Test, AMapWithoutTheNamedAreasLeavesMinusOneAndTheBombStillRuns) {
    // The areas are looked up while the mission starts, so they have to be removed before Running.
    // An id of -1 then stands for an area that was not found.
    for (const char* name : {"explosion", "rocketlaunch_area", "terrorist_warning"})
        scene->RemoveActor(map.Get<Actor>(name));
    M1404& m = Running();
    EXPECT_EQ(m.mExplosionAreaId, -1);
    EXPECT_EQ(m.mRocketLaunchAreaId, -1);
    EXPECT_EQ(m.mFanaticWarningTriggerId, -1);
    EPerson* f = Fanatic("1a");
    // The bomb site is recognised by the trigger's name and not by a stored id. The cutscene state
    // is 2 for the first site and 3 for the second.
    m.OnObjectInTrigger("rocketexplosion1", f);
    EXPECT_EQ(m.mCutsceneState, 2);
    // With no explosion area there is nobody to look for at the end of the flight, yet the wave
    // timers must still start. Otherwise the cutscene would not come to its end.
    m.OnCameraPathEnded();
    EXPECT_TRUE(Running(m, "bomb_wave1"));
}

// --- Countdown, opening and video message -------------------------------------------------

TEST_F(Mission2014_04Test, TheCountdownShowsMinutesAndSecondsAndKeepsRaisingAtZero) {
    M1404& m = Running();
    // One step leaves 95.7 seconds. That is 1 minute and 35 seconds, with the fraction dropped and
    // not rounded up to 36.
    m.mCountdown = 96.7f;
    m.OnTimer("mission_countdown", 1.0f);
    EXPECT_EQ(display.countdown, "01:35");
    EXPECT_FALSE(m.GetFailList().IsAnyRaised());
    // The step would take this to -0.5, but the countdown is held at 0, so the display cannot show
    // a negative time. The timer's name is given in capitals here to show that it is matched
    // without regard to case.
    m.mCountdown = 0.5f;
    m.OnTimer("MISSION_COUNTDOWN", 1.0f);
    EXPECT_EQ(display.countdown, "00:00");
    EXPECT_FLOAT_EQ(m.mCountdown, 0.0f);
    EXPECT_TRUE(m.GetFailList()[7].mRaised);
    // Cleared by hand, since a condition that was still raised from the step before would prove
    // nothing about the next step.
    m.GetFailList()[7].mRaised = false;
    m.OnTimer("mission_countdown", 1.0f);
    EXPECT_TRUE(m.GetFailList()[7].mRaised) << "again at every later step";
}

TEST_F(Mission2014_04Test, TheOpeningFlightEndsIntoTheObjectivesAndTheNewUnitTimer) {
    WriteParameters();
    // Loaded is used in place of Running because Running would already have ended the flight that
    // this test looks at.
    M1404& m = Loaded();
    EXPECT_EQ(m.mCutsceneState, 1);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    EXPECT_FALSE(m.IsCameraPathHeld()) << "the opening flight looks along its course";
    EXPECT_TRUE(m.mObjectivesSet);
    EXPECT_EQ(m.CheckResult(), 0);
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, 0);
    EXPECT_TRUE(m.IsCameraPathHeld());
    EXPECT_TRUE(Running(m, "newUnitTimer"));
    EXPECT_NE(Objective(m, M1404::kObjectiveFires), nullptr);
    EXPECT_NE(Objective(m, M1404::kObjectiveInjured), nullptr);
    // The third objective is added later by the video message. Until then the mission has two
    // objectives, and the missing one does not hold up the launch.
    EXPECT_EQ(Objective(m, M1404::kObjectiveFanatics), nullptr);
    EXPECT_TRUE(Logged("unit bars closed"));
}

TEST_F(Mission2014_04Test, TheWarningHintsComeOnceAndTheVideoMessageAnnouncesTheFanatics) {
    M1404& m = Running();
    // The first hint's timer is fired twice but its text is expected once, because each hint's
    // flag is set when it is spoken.
    for (const char* t : {"countdown_hint04", "countdown_hint04", "countdown_hint05", "countdown_hint06"})
        m.OnTimer(t, 1.0f);
    EXPECT_EQ(Said(),
              (std::vector<std::string>{"M04_sw2014_hint04", "M04_sw2014_hint05", "M04_sw2014_hint06"}));
    m.OnTimer("video_message", 20.0f);
    EXPECT_EQ(Said(), (std::vector<std::string>{"M04_sw2014_superv_obj01",
                                                "lang:Audio/FX/voices/Supervisor/M04_sw2014_fanatic01.wav",
                                                "M04_sw2014_superv_obj02"}));
    EXPECT_TRUE(Running(m, "vm_explosionOnFence"));
    EXPECT_TRUE(Running(m, "start_wave2"));
    const EObjective* fanatics = Objective(m, M1404::kObjectiveFanatics);
    ASSERT_NE(fanatics, nullptr);
    EXPECT_EQ(fanatics->mCount, 0);
    // The total is the number of filed fanatics, and the count starts at 0 because nobody has been
    // stopped yet.
    EXPECT_EQ(fanatics->mTotal, 13);
    m.OnTimer("video_message", 20.0f);
    EXPECT_TRUE(Said().empty()) << "only once";
}

TEST_F(Mission2014_04Test, TheFenceBreaksOpenAndTheFanaticTimersStart) {
    M1404& m = Running();
    EGenericObject* burn = map.Get("eastgateexplosion_burn");
    // The fire is linked in both directions by hand, as the parent's child and with the parent
    // set. It also needs some fuel to be able to burn, or the check that it was lit could not
    // succeed.
    auto* fire = map.File(new EFireObject(), "eastfire");
    fire->mFuel = 1.0f;
    fire->mParent = burn;
    burn->mFireChildren.push_back(fire);
    m.OnTimer("vm_explosionOnFence", 1.0f);
    EXPECT_TRUE(m.mGatesExploded);
    for (const char* group : {"westgateexplosion", "middlegateexplosion", "eastgateexplosion"}) {
        EXPECT_TRUE(map.Get(std::string(group) + "_gate")->mHidden) << group;
        EXPECT_FALSE(map.Get(std::string(group) + "_debris")->mHidden) << group;
        EXPECT_FALSE(map.Get(std::string(group) + "_expl")->mHidden) << group;
    }
    EXPECT_TRUE(Logged("sample 2d mod:Audio/FX/destruction/explosion03.wav"));
    EXPECT_TRUE(fire->IsBurning()) << "the group's burn object is set on fire";
    EXPECT_TRUE(Running(m, "hint07_time"));
    for (const char* s : {"1a", "2b", "4d", "5d"})
        EXPECT_TRUE(Running(m, std::string("spawn_fanaticer_") + s));
    // After the first explosion mGatesExploded is set. Emptying the log makes any repeated sound
    // or effect of the second call visible.
    script.log.clear();
    m.OnTimer("vm_explosionOnFence", 1.0f);
    EXPECT_TRUE(script.log.empty()) << "only once";
}

TEST_F(Mission2014_04Test, AReleaseShowsTheFirstMatchingFanaticAndMessagesKeepTheirPause) {
    M1404& m = Running();
    EPerson* first = Fanatic("4a");
    // A second fanatic whose name also holds "4a", later in the list.
    EPerson* second = map.Person("terrorist_4a_too", EPerson::kRoleGangster, 0, -1300);
    second->mRole = std::make_unique<PersonRoleGangster>(second);
    second->Hide();
    m.mFanaticIds.push_back(second->GetID());
    m.OnTimer("spawn_fanaticer_4a", 1.0f);
    EXPECT_FALSE(first->mHidden);
    // The flag has to go together with the hiding, since it marks an object that is still waiting
    // to be revealed.
    EXPECT_FALSE(first->mObjectFlags & M1404::kFlagRevealLater);
    EXPECT_TRUE(second->mHidden);
    EXPECT_FLOAT_EQ(first->mResistance[1], 10000.0f);
    EXPECT_EQ(first->GetTerrainClass(), 1);
    const std::vector<std::string> said = Said();
    ASSERT_EQ(said.size(), 1u);
    // The text is one of three and the choice is not fixed, so the test accepts each of them and
    // then checks that the flag with the same name was set.
    EXPECT_TRUE(said[0] == "M04_sw2014_hint08" || said[0] == "M04_sw2014_hint09" ||
                said[0] == "M04_sw2014_hint10");
    EXPECT_TRUE(m.GetFlagList().IsSet(BLWString(said[0].c_str()).GetText()));
    EXPECT_FALSE(m.mFanaticMessageArmed);
    ASSERT_TRUE(Running(m, "releasewarningtrigger"));
    EXPECT_FLOAT_EQ(Timer(m, "releasewarningtrigger")->mDuration, 20.0f);
    // Unarmed: released without a message and without restarting the pause.
    m.GetTimers().Find(BLString("releasewarningtrigger"))->mElapsedMs = 5000;
    m.OnTimer("spawn_fanaticer_1a", 1.0f);
    EXPECT_FALSE(Fanatic("1a")->mHidden);
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(Timer(m, "releasewarningtrigger")->mElapsedMs, 5000u);
    // Letter case counts in this test: nobody.
    m.OnTimer("SPAWN_FANATICER_2a", 1.0f);
    EXPECT_TRUE(Fanatic("2a")->mHidden);
    // The end of the 20 second pause arms the messages again. Releases and the warning trigger
    // share this one switch, so a message from one also keeps the other quiet.
    m.OnTimer("releasewarningtrigger", 20.0f);
    EXPECT_TRUE(m.mFanaticMessageArmed);
}

TEST_F(Mission2014_04Test, TheWarningTriggerSpeaksForAFreeFanaticOnlyWhileArmed) {
    M1404& m = Running();
    EPerson* f = Fanatic("2b");
    // Neither call may use up the pause, otherwise the valid entry below would stay silent and the
    // test would fail there.
    m.OnObjectInTrigger("terrorist_warning", map.Get<EPerson>("squad_officer"));
    m.OnObjectInTrigger("Terrorist_Warning", f);
    EXPECT_TRUE(Said().empty()) << "a squad member, and a name in other letter case";
    m.OnObjectInTrigger("terrorist_warning", f);
    const std::vector<std::string> said = Said();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0] == "M04_sw2014_hint11" || said[0] == "M04_sw2014_hint12");
    m.OnObjectInTrigger("terrorist_warning", f);
    EXPECT_TRUE(Said().empty()) << "the pause";
}

TEST_F(Mission2014_04Test, TheFireHelicopterWaitsItsReadinessAndItsHelpPageShowsOnce) {
    M1404& m = Running();
    // The timer is fired twice, but the new unit is announced once. The help page is not opened
    // here but in the next Update, which is why two updates follow.
    m.OnTimer("newUnitTimer", 10.0f);
    m.OnTimer("newUnitTimer", 10.0f);
    EXPECT_EQ(Said(), (std::vector<std::string>{"M04_sw2014_hint_NEW_UNIT_01"}));
    m.Update();
    m.Update();
    EXPECT_EQ(std::count(script.log.begin(), script.log.end(),
                         "unit help mod:Prototypes/Vehicles/Fire Department/lfkf_heli.q4p"),
              1);
    EXPECT_FALSE(q4_showFireHelicopterHint.GetBool()) << "switched off for later missions";
    m.AfterPlayerCommand("picksendfireplaneposition", nullptr, nullptr);
    EXPECT_FALSE(m.MaySendFirePlane());
    ASSERT_TRUE(Running(m, "isFireHeliReady"));
    // The same marker method as with the fanatics' pause: a second order while the helicopter is
    // away must not start the waiting time again. The two orders also differ in letter case, and
    // the first one, all in small letters, was accepted.
    m.GetTimers().Find(BLString("isFireHeliReady"))->mElapsedMs = 1234;
    m.AfterPlayerCommand("PickSendFirePlanePosition", nullptr, nullptr);
    EXPECT_EQ(Timer(m, "isFireHeliReady")->mElapsedMs, 1234u) << "a second order while not ready";
    // Unlike the hints, the message that the helicopter is ready comes again each time its timer
    // runs out.
    for (int i = 0; i < 2; ++i) {
        m.OnTimer("isFireHeliReady", 60.0f);
        EXPECT_TRUE(m.MaySendFirePlane());
        EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_FIREFIGHTINGHELICOPTER_ON"}));
    }
}

TEST_F(Mission2014_04Test, WithTheHelpSwitchedOffThePageNeverShows) {
    M1404& m = Running();
    // Switched off after the start and before the timer, so the mission has to look at the
    // variable when the page is due and not just when it loads.
    q4_showFireHelicopterHint.SetBool(false);
    m.OnTimer("newUnitTimer", 10.0f);
    Said();
    m.Update();
    EXPECT_FALSE(m.mFireHeliHelpShown);
    EXPECT_TRUE(std::none_of(script.log.begin(), script.log.end(),
                             [](const std::string& s) { return s.rfind("unit help", 0) == 0; }));
}

// --- The bomb cutscene ------------------------------------------------------------------

TEST_F(Mission2014_04Test, OnlyAFreeUnhurtFanaticOutsideACutsceneSetsOffABomb) {
    M1404& m = Running();
    EPerson* f = Fanatic("3a");
    EVehicle* car = map.Get<EVehicle>("wave2");
    // Each entry puts one obstacle in place by itself. An id of -1 means no vehicle and no holder,
    // so any real object's id is enough to make the fanatic count as not free.
    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        {"in a vehicle", [&] { f->mTransportVehicleId = car->GetID(); }},
        {"held", [&] { f->mHolderId = car->GetID(); }},
        {"injured", [&] { f->mLifeState = EPerson::kInjured; }},
        {"dead", [&] { f->mLifeState = EPerson::kDead; }},
        {"during the opening", [&] { m.mCutsceneState = 1; }},
        {"during the launch", [&] { m.mCutsceneState = 5; }},
    };
    for (const auto& [why, make] : refused) {
        make();
        m.OnObjectInTrigger("rocketexplosion1", f);
        EXPECT_FALSE(m.mBombSites[0].mTriggered) << why;
        // Everything is put back after each case. Without this the obstacles would add up, and a
        // later case could pass because of an earlier one.
        f->mTransportVehicleId = -1;
        f->mHolderId = -1;
        f->mLifeState = EPerson::kHealthy;
        m.mCutsceneState = 0;
    }
    // The state is 0 again at this point, so the refusal can only come from the person's role.
    m.OnObjectInTrigger("rocketexplosion1", map.Get<EPerson>("squad_doctor"));
    EXPECT_FALSE(m.mBombSites[0].mTriggered) << "not a gangster";
    EXPECT_FALSE(m.GetFailList().IsAnyRaised());
}

TEST_F(Mission2014_04Test, ABombFlightKillsThoseInTheAreaBurnsTheRocketAndFailsAfterTheCutscene) {
    M1404& m = Running();
    EPerson* carrier = Fanatic("2a");
    EPerson* other = Fanatic("5c");
    carrier->Show();
    // Gives this fanatic something to do, so that stopping the others can be seen. A fanatic
    // without an action would pass the check below in any case.
    other->PushActionWait(0, 30.0f);
    // Stands inside the explosion area before the flight begins and stays there until it ends,
    // which is the moment when the persons in the area are killed.
    EPerson* civilian = map.Person("visitor", 1, 200, 2300);
    m.OnObjectInTrigger("rocketexplosion2", carrier);
    EXPECT_EQ(m.mCutsceneState, 3);
    EXPECT_TRUE(m.mBombSites[1].mTriggered);
    EXPECT_EQ(m.mBombCarrierId, carrier->GetID());
    // The failure is raised as soon as the bomb is triggered, but CheckResult holds it back until
    // the cutscene is over, so the player sees the explosion first.
    EXPECT_TRUE(m.GetFailList()[6].mRaised);
    EXPECT_FLOAT_EQ(GetGameSpeed(), 0.3f);
    EXPECT_FALSE(other->HasActions()) << "the other fanatics stop";
    EXPECT_EQ(m.CheckResult(), 0) << "not during the cutscene";
    // A second carrier reaching the other site is ignored, because the cutscene state is no longer
    // 0.
    m.OnObjectInTrigger("rocketexplosion1", Fanatic("3a"));
    EXPECT_FALSE(m.mBombSites[0].mTriggered) << "only the first site counts";
    // The carrier is moved between the trigger and the flight's end. The effect appears at x =
    // 800, so its place is taken from where the carrier is when the flight ends.
    carrier->SetPosition(800, 2000, 0);
    m.OnCameraPathEnded();
    EXPECT_FLOAT_EQ(GetGameSpeed(), 1.0f);
    EGenericObject* bomb = map.Get("rocketexplosion2_wave1");
    EXPECT_FLOAT_EQ(bomb->mPosition.x, 800.0f);
    EXPECT_GE(civilian->mLifeState, EPerson::kInjured) << "killed: in the area at the flight's end";
    // Created after the killing pass, in the same area as the visitor. Still being healthy when
    // the last timer has run shows that the pass happens once, at the end of the flight.
    EPerson* late = map.Person("latecomer", 1, -200, 2300);
    for (const char* t : {"bomb_wave1", "bomb_wave2", "bomb_wave3", "bomb_wave4", "bomb_halfburned",
                          "bomb_fullburned", "bomb_explosionwait"})
        EXPECT_TRUE(Running(m, t)) << t;
    m.OnTimer("bomb_wave1", 0.5f);
    EXPECT_FALSE(bomb->mHidden);
    EXPECT_TRUE(carrier->mHidden);
    EXPECT_TRUE(Logged("sample 2d mod:Audio/FX/destruction/m04_explosion_wave01.wav"));
    m.OnTimer("bomb_wave4", 2.0f);
    EXPECT_FALSE(map.Get("rocketexplosion2_wave4")->mHidden);
    // Each wave timer serves both sites, so the mission has to pick the site from the cutscene
    // state and not from the timer's name.
    EXPECT_TRUE(map.Get("rocketexplosion1_wave4")->mHidden) << "the other site stays quiet";
    m.OnTimer("bomb_halfburned", 2.5f);
    // The two burn timers set the rocket's burn state in steps, first 2 and then 4.
    EXPECT_EQ(map.Get("s1_rocket")->mBurnState, 2);
    m.OnTimer("bomb_fullburned", 3.5f);
    EXPECT_EQ(map.Get("s1_rocket")->mBurnState, 4);
    // Cleared by hand to show that the end of the cutscene raises the condition once more by
    // itself.
    m.GetFailList()[6].mRaised = false;
    m.OnTimer("bomb_explosionwait", 5.0f);
    EXPECT_EQ(m.mCutsceneState, 0);
    EXPECT_TRUE(m.GetFailList()[6].mRaised) << "raised again";
    EXPECT_EQ(late->mLifeState, EPerson::kHealthy) << "entered after the flight";
    EXPECT_EQ(m.CheckResult(), 2);
    EXPECT_EQ(m.GetFailureTextId().ToNarrow(), "M04_sw2014_fail07");
    EXPECT_EQ(m.GetFailureSupervisorId().ToNarrow(), "M04_sw2014_superv_fail04");
}

TEST_F(Mission2014_04Test, AnEmptyFirstWaveMovesNothingAndTheWavesStillRun) {
    M1404& m = Running();
    EGenericObject* wave2 = map.Get("rocketexplosion1_wave2");
    // A copy and not a reference, because the object itself may be moved before the comparison.
    const VisVector_cl before = wave2->mPosition;
    // Emptied after the load, when the names have been filed. The end of the flight normally moves
    // the effect to the carrier, so it has to cope with a list that has no first object.
    m.mBombSites[0].mWaveIds[0].clear();
    m.OnObjectInTrigger("rocketexplosion1", Fanatic("1a"));
    m.OnCameraPathEnded();
    EXPECT_FLOAT_EQ(wave2->mPosition.x, before.x);
    m.OnTimer("bomb_wave2", 1.0f);
    EXPECT_FALSE(wave2->mHidden);
    EXPECT_TRUE(Logged("sample 2d mod:Audio/FX/destruction/m04_explosion_wave02.wav"));
}

// --- The launch -------------------------------------------------------------------------

TEST_F(Mission2014_04Test, AllObjectivesDoneLaunchTheRocketAndTheSuccessComesAfterTheCutscene) {
    M1404& m = Running();
    // The video message adds the fanatics' objective, so all three objectives take part in this
    // launch. The next test covers the launch without it.
    m.OnTimer("video_message", 20.0f);
    Said();
    AllDone(m);
    // The first check marks the objectives as done and queues their messages. As the supervisor is
    // then busy, the launch waits for a later check. Emptying the queue with Said stands for the
    // messages having been played.
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_EQ(m.mCutsceneState, 0) << "the objective's message plays first";
    EXPECT_EQ(Said(), (std::vector<std::string>{"M04_sw2014_superv_obj05a", "M04_sw2014_superv_obj06"}));
    EXPECT_EQ(m.CheckResult(), 0);
    ASSERT_EQ(m.mCutsceneState, 4) << "the flight to the rocket";
    // The launch swaps the two stages: the objects of the first are hidden and those of the second
    // take their place. The rocket that climbs is therefore a different object from the one that
    // stood there before.
    EXPECT_TRUE(map.Get("s1_rocket")->mHidden);
    EGenericObject* rocket = map.Get("s2_rocket");
    EXPECT_FALSE(rocket->mHidden);
    EXPECT_TRUE(rocket->mObjectFlags & M1404::kFlagRevealLater) << "its flag stays";
    m.OnCameraPathEnded();
    for (const char* t :
         {"rocket_startcameramovement", "rocketstart_launchwait_phase1", "rocketstart_launchwait_phase2",
          "rocketstart_sound_3", "camera_shake", "rocketstart_wait"})
        EXPECT_TRUE(Running(m, t)) << t;
    m.OnTimer("rocket_startcameramovement", 0.5f);
    EXPECT_EQ(m.mCutsceneState, 5);
    m.OnTimer("rocketstart_launchwait_phase1", 2.0f);
    EXPECT_TRUE(m.mRocketLaunchActive);
    // Height before the climb. The rocket, its trail and the effects that stay behind are all
    // compared with it, so it has to be read before the first Update.
    const float ground = rocket->mPosition.z;
    // The first step after phase 1 only ignites: it plays the sound and opens the tower. The climb
    // begins with phase 2.
    m.Update();
    EXPECT_FALSE(m.mRocketIgnitionPending);
    EXPECT_TRUE(Logged("sample 2d mod:Audio/FX/destruction/m04_bigrocketlaunch.wav"));
    EXPECT_TRUE(map.Get("rocket_tower")->HasActions()) << "the clamps open";
    EXPECT_FLOAT_EQ(rocket->mPosition.z, ground) << "nothing else in the ignition's step";
    m.OnTimer("rocketstart_launchwait_phase2", 3.0f);
    // Each step climbs by the factor times the time since the climb began: 0.05 s, then
    // 0.10 s, then 0.15 s at 20 steps per second.
    m.Update();
    m.Update();
    m.Update();
    // The three times add up to 0.05 + 0.10 + 0.15 = 0.30 seconds. With the file's factor of 40
    // the rocket has risen by 12 units, and its trail with it.
    EXPECT_NEAR(rocket->mPosition.z, ground + 40.0f * 0.30f, 1e-3f);
    EXPECT_NEAR(map.Get("s2_rockettrail")->mPosition.z, ground + 40.0f * 0.30f, 1e-3f);
    EXPECT_FLOAT_EQ(map.Get("s2_bigeffects")->mPosition.z, ground) << "the large effects stay";
    // The countdown running out now fails nothing.
    m.mCountdown = 0.0f;
    m.OnTimer("mission_countdown", 1.0f);
    EXPECT_EQ(m.CheckResult(), 0) << "the cutscene still runs";
    m.OnTimer("rocketstart_wait", 8.0f);
    EXPECT_EQ(m.mCutsceneState, 0);
    // Stands for the achievement's window being open. The check gives the achievement first and
    // returns 0 until the window has closed, and then returns 1 without giving it a second time.
    script.achievementShowing = true;
    EXPECT_EQ(m.CheckResult(), 0) << "the achievement's window holds the success";
    EXPECT_TRUE(Logged("achievement 41"));
    script.achievementShowing = false;
    EXPECT_EQ(m.CheckResult(), 1);
    EXPECT_TRUE(Logged("objectives view"));
    EXPECT_EQ(std::count(script.log.begin(), script.log.end(), "achievement 41"), 1);
}

TEST_F(Mission2014_04Test, ObjectivesDoneBeforeTheVideoMessageLaunchAndAnInjuredFanaticCostsTheAchievement) {
    M1404& m = Running();
    // Clears a mark that stays cleared for the rest of the mission. An injured fanatic still
    // counts as stopped, so the mission can be won, but without the achievement.
    m.OnPersonInjured(Fanatic("1a"));
    EXPECT_FALSE(m.mNoFanaticInjured);
    AllDone(m);
    // Puts any message in the queue so that the supervisor is busy. The check must then leave the
    // state at 0, even though every objective is done.
    Supervisor::QueueMessage(u"M04_sw2014_superv_obj01");
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_EQ(m.mCutsceneState, 0) << "the supervisor is busy";
    Said();
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_EQ(m.mCutsceneState, 4) << "objective 3 does not exist yet and counts as done";
    // These two values are what a finished launch leaves behind, with no cutscene and the rocket
    // on its way. Setting them skips the flight and its timers, so the next check can report the
    // success.
    m.mCutsceneState = 0;
    m.mRocketLaunchActive = true;
    EXPECT_EQ(m.CheckResult(), 1);
    EXPECT_FALSE(Logged("achievement 41"));
}

TEST_F(Mission2014_04Test, WaitingOnTheMapAsItStandsNeverLaunchesAndTheCountdownFails) {
    // The game's own counts, taken at every step from the map as the squad finds it (its
    // injured workers lie there): nobody's work, only time.
    M1404& m = Running();
    int result = 0;
    // At 20 steps per second this allows up to 1000 seconds, and it ends earlier when the mission
    // gives a result.
    for (int step = 0; step < 20 * 1000 && result == 0; ++step) {
        // The counts are refreshed before the mission looks at them, so that each step is decided
        // by the state of the map and not by values the test has set.
        game->UpdateStatistics();
        m.Update();
        result = m.CheckResult();
        if (ECutscene* cutscene = m.GetCutscene()) cutscene->Update();
        // The queue is emptied at every step because a waiting message would hold back the launch.
        // The test would then pass for the wrong reason.
        Supervisor::Clear();
        ASSERT_NE(m.mCutsceneState, M1404::kRocketApproach)
            << "launched after " << step / 20 << " s of waiting";
    }
    EXPECT_FALSE(m.mRocketLaunchActive);
    EXPECT_NE(result, 1);
    EXPECT_FALSE(m.GetObjectives().IsDone(BLString(M1404::kObjectiveInjured)))
        << "the workers still lie there";
}

// --- Objectives, events and failures ---------------------------------------------------

TEST_F(Mission2014_04Test, TheObjectivesCountAndFallBack) {
    M1404& m = Running();
    m.OnTimer("video_message", 20.0f);
    Said();
    // Three persons have been injured in total and two of them still are, so the objective shows 3
    // - 2 = 1 of 3.
    SetStatistic(m, "Burning Objects", 2);
    SetStatistic(m, "Injured Persons", 2);
    SetStatistic(m, "Person injuries", 3);
    m.mFanaticsDown = 4;
    EXPECT_EQ(m.CheckResult(), 0);
    // The pointer is read again after later checks, so the mission has to update this entry in
    // place and must not build the list anew.
    const EObjective* injured = Objective(m, M1404::kObjectiveInjured);
    EXPECT_EQ(injured->mCount, 1);
    EXPECT_EQ(injured->mTotal, 3);
    EXPECT_EQ(Objective(m, M1404::kObjectiveFanatics)->mCount, 4);
    EXPECT_FALSE(Objective(m, M1404::kObjectiveFires)->mDone);
    SetStatistic(m, "Burning Objects", 0);
    SetStatistic(m, "Injured Persons", 0);
    m.CheckResult();
    EXPECT_TRUE(Objective(m, M1404::kObjectiveFires)->mDone);
    EXPECT_TRUE(injured->mDone);
    EXPECT_EQ(Said(), (std::vector<std::string>{"M04_sw2014_superv_obj05a", "M04_sw2014_superv_obj04a"}));
    // A new fire opens the finished objective again at once, without waiting for the next check. A
    // newly injured person does the same for the second objective.
    m.MayIgnite(map.Get("firestarter_depot"), nullptr);
    EXPECT_FALSE(Objective(m, M1404::kObjectiveFires)->mDone);
    m.OnPersonInjured(map.Get<EPerson>("squad_doctor"));
    EXPECT_FALSE(injured->mDone);
    const std::vector<std::string> said = Said();
    // Searched for and not compared as a whole list, because other messages may come with the same
    // events.
    EXPECT_TRUE(Has(said, "M04_sw2014_superv_obj05b"));
    EXPECT_TRUE(Has(said, "M04_sw2014_superv_obj04b"));
}

TEST_F(Mission2014_04Test, TheFirstRaisedConditionInTheListIsShown) {
    struct Case {
        // One way to fail, with the ids that must be shown for it. The change gets the map and the
        // mission as arguments because each case runs on a mission of its own.
        const char* what;
        std::function<void(ManifestScene&, M1404&)> make;
        const char* reason;
        const char* supervisor;
    };
    const std::vector<Case> cases = {
        {"a civilian died, then the countdown ran out",
         [](ManifestScene& t, M1404& m) {
             // Raises two conditions, at the indices 0 and 7. The list is searched from its start,
             // so the civilian's death is the reason shown.
             m.OnPersonDied(t.Person("walker", 1));
             m.mCountdown = 0.0f;
             m.OnTimer("mission_countdown", 1.0f);
         },
         "M04_sw2014_fail01", "M04_sw2014_superv_fail01"},
        {"a unit member died",
         [](ManifestScene& t, M1404& m) { m.OnPersonDied(t.Get<EPerson>("squad_officer")); },
         "M04_sw2014_fail02", "M04_sw2014_superv_fail02"},
        {"the third rescue helicopter",
         [](ManifestScene& t, M1404& m) {
             // A lost vehicle is counted when the mission is asked for its wreck effect, so that
             // query has a side effect. Two losses are allowed and the third one fails.
             for (int i = 0; i < 3; ++i) m.GetWreckEffectName(t.Vehicle("rhc" + std::to_string(i), 22));
         },
         "M04_sw2014_fail03", "M04_sw2014_superv_fail02"},
        {"the firelose shed caught fire",
         [](ManifestScene& t, M1404& m) { m.MayIgnite(t.Get("firelose"), nullptr); }, "M04_sw2014_fail05",
         "M04_sw2014_superv_fail02"},
        {"a second house exploded",
         [](ManifestScene& t, M1404& m) {
             // The first house is tolerated and gives a hint; the second one raises the failure.
             m.MayExplode(t.File(new EHouse(), "house1"));
             m.MayExplode(t.File(new EHouse(), "house2"));
         },
         "M04_sw2014_fail06", "M04_sw2014_superv_fail03"},
    };
    for (const Case& c : cases) {
        // Every case starts a new mission, but the map stays the same, so objects added by earlier
        // cases are still in the scene.
        M1404& m = Running();
        c.make(map, m);
        EXPECT_EQ(m.CheckResult(), 2) << c.what;
        EXPECT_EQ(m.GetFailureTextId().ToNarrow(), c.reason) << c.what;
        EXPECT_EQ(m.GetFailureSupervisorId().ToNarrow(), c.supervisor) << c.what;
        Said();
    }
}

TEST_F(Mission2014_04Test, WhatFailsNothing) {
    M1404& m = Running();
    m.OnPersonDied(Fanatic("4b"));
    // Vehicles of type 16 are not counted as rescue helicopters, however many are lost, while the
    // two of type 22 below are counted and stay just under the limit of three.
    for (int i = 0; i < 3; ++i) m.GetWreckEffectName(map.Vehicle("lhf" + std::to_string(i), 16));
    EXPECT_EQ(m.mRescueHelisLost, 0);
    m.GetWreckEffectName(map.Vehicle("rhc", 22));
    m.GetWreckEffectName(map.Vehicle("rhc2", 22));
    EXPECT_EQ(m.mRescueHelisLost, 2);
    EXPECT_TRUE(m.MayExplode(map.File(new EHouse(), "house1")));
    EXPECT_TRUE(m.MayExplode(map.Get<EVehicle>("wave2")));
    EXPECT_TRUE(m.GetFlagList().IsSet(u"M04_sw2014_hint02"));
    EXPECT_FALSE(m.GetFailList().IsAnyRaised());
    const std::vector<std::string> said = Said();
    EXPECT_EQ(std::count(said.begin(), said.end(), "M04_sw2014_hint02"), 1);
    EXPECT_EQ(std::count(said.begin(), said.end(), "M04_sw2014_hint01"), 1);
    // Before the objectives exist the shed's fire raises nothing.
    M1404 fresh;
    EXPECT_TRUE(fresh.MayIgnite(map.Get("firelose"), nullptr));
    EXPECT_FALSE(fresh.GetFailList().IsAnyRaised());
}

// --- Reinforcements ---------------------------------------------------------------------

TEST_F(Mission2014_04Test, InjuredUnitsCallTheirReinforcementsOnce) {
    // Lowers the number of injured firefighters that calls the reinforcement from 2 to 1, so that
    // a single person is enough in this test.
    WriteParameters({{"SupplyInjuredFF", "1"}});
    M1404& m = Loaded();
    m.OnCameraPathEnded();
    Said();
    EPerson* both = Squad("squad_ff_flash", true);
    // The same person can now extinguish fires and use flash grenades, so one injury adds to both
    // counts and calls both teams.
    both->mRole->mCanGetFlashgrenade = true;
    EXPECT_FALSE(m.MayShowObject(m.mShooterVehicleId)) << "the shooters' van waits";
    m.OnPersonInjured(both);
    EXPECT_EQ(m.mInjuredFirefighters, 1);
    EXPECT_EQ(m.mInjuredShooters, 1);
    EXPECT_TRUE(m.mShooterVehicleReleased);
    EXPECT_FALSE(m.mSharpShooterVehicleReleased);
    EXPECT_TRUE(m.MayShowObject(m.mShooterVehicleId));
    EXPECT_FALSE(m.MayShowObject(m.mSharpShooterVehicleId));
    EXPECT_EQ(Said(), (std::vector<std::string>{"M04_sw2014_hint00", "M04_sw2014_hint_supply05",
                                                "M04_sw2014_hint_supply06"}));
    EPerson* sharp = Squad("squad_sharp");
    sharp->mRole->mCanAimedShot = true;
    m.OnPersonInjured(sharp);
    EXPECT_TRUE(m.mSharpShooterVehicleReleased);
    EXPECT_EQ(Said(), (std::vector<std::string>{"M04_sw2014_hint_supply07"}));
    // The person was already counted, and both teams have been called, so a second injury must not
    // bring anything new.
    m.OnPersonInjured(both);
    EXPECT_TRUE(Said().empty()) << "each team once";
    // The healers: one rescue helicopter with the first of them.
    EPerson* doctor = Squad("squad_doc2");
    doctor->mRole->mCanHeal = true;
    m.OnPersonInjured(doctor);
    EXPECT_TRUE(m.mDoctorInjured);
    EXPECT_EQ(Said(), (std::vector<std::string>{"M04_sw2014_hint_supply04"}));
    // Doctors and stretcher bearers share one rescue helicopter. The bearer's injury is still
    // noted, but no second message is sent.
    EPerson* bearer = Squad("squad_bearer");
    bearer->mRole->mIsStretcherBearer = true;
    m.OnPersonInjured(bearer);
    m.OnPersonInjured(doctor);
    EXPECT_TRUE(m.mStretcherBearerInjured);
    EXPECT_TRUE(Said().empty());
}

TEST_F(Mission2014_04Test, TheSecondWaveWaitsForItsTimerAndNoCutsceneThenItsOwnDelay) {
    M1404& m = Running();
    auto* held = dynamic_cast<EVehicle*>(scene->FindVehicle(m.mWaveTwoIds.front()));
    ASSERT_NE(held, nullptr);
    // The vehicle's own delay is not waited for while it is held back. It becomes a wait action
    // when the wave is released, so the delay counts from that moment.
    held->mArrivalDelay = 7.0f;
    EXPECT_FALSE(m.MayShowObject(held->GetID()));
    EXPECT_EQ(m.mWaveTwoIds.size(), 2u) << "before start_wave2";
    m.OnTimer("start_wave2", 20.0f);
    // The timer has run, but vehicles must not arrive during a cutscene, so the vehicle stays in
    // the list.
    m.mCutsceneState = 2;
    EXPECT_FALSE(m.MayShowObject(held->GetID()));
    EXPECT_EQ(m.mWaveTwoIds.size(), 2u) << "during a cutscene";
    m.mCutsceneState = 0;
    // This query changes the mission: it takes the vehicle out of the list, gives it the wait
    // action and still answers no. The next query finds it free and answers yes, so the order and
    // number of these calls matter.
    EXPECT_FALSE(m.MayShowObject(held->GetID()));
    EXPECT_EQ(m.mWaveTwoIds.size(), 1u);
    EXPECT_TRUE(held->HasAction("EActionWait"));
    EXPECT_TRUE(m.MayShowObject(held->GetID())) << "the next query finds it no longer held";
    // The start point "later_cars" becomes where later vehicles leave.
    auto* laterCars = map.File(new EStartEntryPoint(), "later_cars", 2600, -4200);
    EVehicle* other = map.Vehicle("late_rw", 7);
    EXPECT_TRUE(m.MayShowObject(other->GetID()));
    EXPECT_EQ(other->mStartEntryPointId, laterCars->GetID());
}

TEST_F(Mission2014_04Test, TheTeamsVansGetTheirCrewsAndTransportersWaitForEveryFanatic) {
    M1404& m = Running();
    // The given crew is replaced for the two team vans and left alone for other vehicles, which is
    // why it is set again before the last of the three calls.
    BLString crew("FF,FF");
    m.GetVehicleCrew(map.Get<EVehicle>("mtw_shooter"), crew);
    EXPECT_EQ(std::string(crew.GetText()), "SHOOTER,SHOOTER,SHOOTER");
    // The changed letter case shows that the van is still recognised by its name.
    map.Get<EVehicle>("mtw_sharpshooter")->SetName(BLWString(u"MTW_SharpShooter"));
    m.GetVehicleCrew(map.Get<EVehicle>("mtw_sharpshooter"), crew);
    EXPECT_EQ(std::string(crew.GetText()), "SHARP SHOOTER,SHARP SHOOTER,SHARP SHOOTER");
    crew = BLString("FF,FF");
    m.GetVehicleCrew(map.Get<EVehicle>("wave2"), crew);
    EXPECT_EQ(std::string(crew.GetText()), "FF,FF");
    EVehicle* transporter = map.Vehicle("gefkw", 15);
    // The transporter may not return while even one fanatic is free, and at this point all 13 are.
    EXPECT_FALSE(m.MayPutInBase(transporter));
    for (int32_t id : m.mFanaticIds)
        static_cast<EPerson*>(scene->FindPerson(id))->mLifeState = EPerson::kInjured;
    EPerson* arrested = Fanatic("5a");
    // Healthy but inside the transporter. This separates two counts: the fanatic is stopped, so
    // the vehicle may leave, but is not down until unloaded. That is why the count is first 12 and
    // then 13.
    arrested->mLifeState = EPerson::kHealthy;
    arrested->mTransportVehicleId = transporter->GetID();
    EXPECT_TRUE(m.MayPutInBase(transporter)) << "in a police vehicle counts as stopped";
    m.CountFanaticsDown();
    EXPECT_EQ(m.mFanaticsDown, 12) << "but not as down";
    m.OnPersonUnloaded(transporter, arrested);
    EXPECT_EQ(m.mFanaticsDown, 13);
}

TEST_F(Mission2014_04Test, AnArrivingGroundVehiclesCrewGetsOutAndARescueHelicopterLands) {
    M1404& m = Running();
    EVehicle* car = map.Get<EVehicle>("wave2");
    // Marks the vehicle as still on its way. The arrival has to remove this, otherwise the player
    // could not select it.
    car->AddFlags(EGenericObject::kFlagNotSelectable);
    EPerson* crew = map.Person("squad_crew", EPerson::kRoleSquad);
    ASSERT_TRUE(car->AddPassenger(crew));
    m.OnVehicleArrived(car);
    EXPECT_FALSE(car->mObjectFlags & EGenericObject::kFlagNotSelectable);
    EXPECT_TRUE(crew->HasAction("EActionLeaveCar"));
    EVehicle* heli = map.Vehicle("rhc", 22);
    ASSERT_TRUE(heli->IsHelicopter());
    // A helicopter is still in the air when it arrives, so it gets a flight action to bring it
    // down, while the ground vehicle let its crew out straight away.
    m.OnVehicleArrived(heli);
    EXPECT_TRUE(heli->HasAction("EActionFlyTo"));
}

// --- The saved form ---------------------------------------------------------------------

TEST_F(Mission2014_04Test, TheSavedFormKeepsEveryFieldAndRefusesCutOnes) {
    M1404& m = Running();
    // The three timers and the values set below move many fields away from their starting values.
    // A field that was left out of the saved form would otherwise go unnoticed.
    m.OnTimer("video_message", 20.0f);
    m.OnTimer("vm_explosionOnFence", 1.0f);
    m.OnTimer("spawn_fanaticer_1a", 1.0f);
    m.mCountdown = 321.5f;
    m.mBombSites[1].mTriggered = true;
    m.mRescueHelisLost = 2;
    m.mDoctorInjured = true;
    m.mConstant2 = 7;
    m.GetFailList()[4].mRaised = true;
    const std::vector<uint8_t> bytes = Save(m);
    // The closing number is 0x075bcd15, stored with its lowest byte first.
    const std::vector<uint8_t> end = {0x15, 0xcd, 0x5b, 0x07}; // 123456789
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), end);
    M1404 read;
    ASSERT_TRUE(Load(read, bytes));
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_EQ(read.mGateGroups.size(), 3u) << "restored into a mission that had none";
    EXPECT_EQ(std::string(read.mGateGroups[1].mName.GetText()), "middlegateexplosion");
    EXPECT_EQ(read.mGateGroups[2].mBurnIds, m.mGateGroups[2].mBurnIds);
    EXPECT_EQ(read.mFanaticIds, m.mFanaticIds);
    EXPECT_FLOAT_EQ(read.mCountdown, 321.5f);
    EXPECT_TRUE(read.mBombSites[1].mTriggered);
    EXPECT_EQ(read.mBombSites[0].mTriggerId, -1) << "not saved";
    // Index 4 of the fail list was raised before saving, and it is the fifth entry, so the text
    // read back is number 05.
    EXPECT_EQ(read.GetFailureTextId().ToNarrow(), "M04_sw2014_fail05");
    // A mission with more groups keeps the first ones and loses the surplus.
    M1404 more;
    // Loading must replace the list and not add to it: five groups become the three that were
    // saved.
    more.mGateGroups.resize(5);
    ASSERT_TRUE(Load(more, bytes));
    EXPECT_EQ(more.mGateGroups.size(), 3u);
    // The qualified call writes the base class's part alone, and its length tells where this
    // mission's own fields begin.
    const size_t basePart = SaveBy([&](EArchive& a) { return m.EMission::SerializeTo(a); }, 291).size();
    // Each length from there up to one byte short of the full form is tried, so every possible cut
    // in the mission's own part must be noticed and refused.
    for (size_t cut = basePart; cut < bytes.size(); ++cut) {
        M1404 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
}

TEST_F(Mission2014_04Test, AGateGroupCountBeyondTheBytesLeftIsRefused) {
    M1404& m = Running();
    std::vector<uint8_t> bytes = Save(m);
    // Find the count 3 that precedes the first group's name "westgateexplosion".
    const std::string name = "westgateexplosion";
    auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    // The count starts eight bytes before the name's text. The check after it stops the test if
    // the layout has changed, because otherwise some other value would be damaged.
    const size_t count = size_t(at - bytes.begin()) - 8;
    ASSERT_EQ(bytes[count], 3u);
    // The highest byte of the four is changed, which turns 3 into 0x7f000003, or 2130706435
    // groups. Loading has to refuse this before it makes room for them.
    bytes[count + 3] = 0x7f;
    M1404 bad;
    EXPECT_FALSE(Load(bad, bytes));
    EXPECT_TRUE(bad.mGateGroups.empty()) << "nothing made for it";
}

TEST_F(Mission2014_04Test, ASaveMidCourseLoadsAndPlaysOnToTheSameEnd) {
    // Plays the same events on whichever mission it is given and notes what the player would see
    // or hear, so that two runs can be compared as lists.
    const auto playOn = [this](M1404& m) {
        std::vector<std::string> seen;
        // The messages are not armed when this runs, because releasing 1a before the save has used
        // them. This release is therefore silent in both runs, provided that the saved form keeps
        // the switch.
        m.OnTimer("spawn_fanaticer_2a", 30.0f);
        m.OnTimer("releasewarningtrigger", 20.0f);
        m.OnTimer("countdown_hint04", 15.0f);
        m.OnTimer("mission_countdown", 1.0f);
        seen.push_back(display.countdown);
        AllDone(m);
        seen.push_back("result " + std::to_string(m.CheckResult()));
        for (const std::string& s : Said()) seen.push_back(s);
        seen.push_back("result " + std::to_string(m.CheckResult()));
        seen.push_back("state " + std::to_string(m.mCutsceneState));
        m.OnCameraPathEnded();
        for (const char* t : {"rocket_startcameramovement", "rocketstart_launchwait_phase1",
                              "rocketstart_launchwait_phase2", "rocketstart_wait"})
            m.OnTimer(t, 1.0f);
        for (const std::string& s : Said())
            if (s != "M04_sw2014_hint08" && s != "M04_sw2014_hint09" && s != "M04_sw2014_hint10")
                seen.push_back(s);
        seen.push_back("result " + std::to_string(m.CheckResult()));
        return seen;
    };
    M1404& m = Running();
    m.OnTimer("video_message", 40.0f);
    m.OnTimer("vm_explosionOnFence", 8.0f);
    m.OnTimer("spawn_fanaticer_1a", 5.0f);
    // One step later the display shows 99 seconds as "01:39", the first entry of both lists.
    m.mCountdown = 100.0f;
    Said();
    // Taken before the original plays on, so that both missions continue from the same point.
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new M1404();
    ASSERT_TRUE(Load(*loaded, bytes));
    const std::vector<std::string> played = playOn(m);
    // The first run has earned the achievement. It is cleared so that the second run meets the
    // same conditions.
    GetAchievements()->mRecords[M1404::kAchievement].mAchieved = false;
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    // Called after the loaded mission has become the running one. Reading the bytes restores the
    // fields, and this step lets the mission take up its course again.
    loaded->OnSaveLoaded();
    EXPECT_EQ(playOn(*loaded), played);
    EXPECT_EQ(played.back(), "result 1");
    EXPECT_EQ(played.front(), "01:39");
    EXPECT_FALSE(Fanatic("2a")->mHidden);
}

TEST_F(Mission2014_04Test, AGameSavedDuringAFlightFliesItAgainButNotOneThatHadEnded) {
    // Saves the mission, puts the loaded copy in its place and lets it take up its course. The
    // mission passed in is deleted on the way, so callers must go on with the returned one. The
    // load is checked with EXPECT because the ASSERT macros cannot be used in a function that
    // returns a value.
    const auto reload = [this](M1404& m) -> M1404& {
        const std::vector<uint8_t> bytes = Save(m);
        auto* loaded = new M1404();
        EXPECT_TRUE(Load(*loaded, bytes));
        delete mission;
        mission = loaded;
        SetRunningMission(mission);
        // Emptied just before the mission resumes, so that a "freeze cursor" line can only come
        // from a flight that was started again by the load.
        display.log.clear();
        loaded->OnSaveLoaded();
        return *loaded;
    };
    {
        WriteParameters();
        M1404& opening = reload(Loaded());
        EXPECT_EQ(opening.mCutsceneState, 1);
        EXPECT_TRUE(opening.GetCutscene()->IsRunning());
        EXPECT_TRUE(opening.mCutsceneRunning);
        opening.OnCameraPathEnded();
        EXPECT_EQ(opening.mCutsceneState, 0);
    }
    M1404& m = Running();
    m.OnObjectInTrigger("rocketexplosion1", Fanatic("1a"));
    M1404& flying = reload(m);
    EXPECT_EQ(display.Count("freeze cursor"), 1) << "the bomb flight again";
    flying.OnCameraPathEnded();
    EXPECT_TRUE(Running(flying, "bomb_explosionwait"));
    // The cutscene state still belongs to the bomb, but its flight is over. The saved form
    // therefore has to tell the two apart, or the flight would run a second time and start its
    // timers again.
    M1404& waiting = reload(flying);
    EXPECT_EQ(display.Count("freeze cursor"), 0) << "the flight had ended: its timers run on";
    EXPECT_TRUE(Running(waiting, "bomb_explosionwait"));
    waiting.OnTimer("bomb_explosionwait", 5.0f);
    EXPECT_EQ(waiting.CheckResult(), 2);
}

TEST_F(Mission2014_04Test, EveryTextIdOfTheScriptIsInTheStringTable) {
    const char* data = std::getenv("Q4_TEST_DATA");
    // The data folder lies two levels below the project's root. Without the environment variable
    // the path is relative to the working directory.
    const std::string root = std::string(data ? data : "tests/data") + "/../../";
    std::set<std::string> known;
    std::ifstream table(root + "media-src/strings/en.tsv");
    ASSERT_TRUE(table.good());
    for (std::string line; std::getline(table, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) known.insert(line.substr(0, tab));
    int found = 0;
    for (const char* file : {"EMission2014_04.cpp", "EMission2014_04Course.cpp", "EMission2014_04Events.cpp",
                             "EMission2014_04.h"}) {
        std::ifstream source(root + "Game/mission/missions/addons/" + file);
        ASSERT_TRUE(source.good()) << file;
        std::stringstream text;
        text << source.rdbuf();
        const std::string code = text.str();
        // The first group holds the whole id without its quotes. The closing quote must follow
        // directly, so a longer text that merely begins like an id, such as a file name with a
        // dot, does not match.
        static const std::regex id("u?\"((M04_sw2014|M2014_04)[A-Za-z0-9_]+)\"");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), id); it != std::sregex_iterator();
             ++it) {
            if (std::string((*it)[1]).find("fanatic01") != std::string::npos) continue; // a voice file only
            ++found;
            EXPECT_TRUE(known.count((*it)[1])) << (*it)[1] << " is not in en.tsv";
        }
    }
    // Without a lower limit the test would also pass if the pattern matched nothing.
    EXPECT_GT(found, 40);
    // These two ids do not begin like the others, so the search above cannot find them and they
    // are checked by name.
    EXPECT_TRUE(known.count("HINT_FIREFIGHTINGHELICOPTER_ON"));
    EXPECT_TRUE(known.count("ID_24_2014"));
}

} // namespace
