// The third extra mission on its manifest's lake built in code: what the map load files
// and locks, the parameter file and its absence, the sites and the persons of the water,
// the opening flight, the deadlines and their death cutscenes, the hint timers with their
// repeats, the cable car's sway, sound and fall, the orders and actions that rescue and
// set flags, the reinforcements and the crews they bring, the objectives and each failure
// reason, success through the progress window, and the saved form (cut at every byte,
// taken mid-course and after the fall and played on).

#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMissionD03.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EHouse.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/shapes/virtualobject.h"
#include "re_dodeziz/baselib.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/extra_d03manifest.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

constexpr uint32_t kUnselectable = EMissionD03::kFlagUnselectable;

// Shared fixture: it builds the manifest scene once per test and keeps one mission at a time on
// the heap. A test may load several missions in a row, but persons, vehicles, fires and flags stay
// as the one before left them, so state that matters must be set again by hand. The mission's
// hooks are mostly called directly, with no game loop running, and their effects are read back
// from its fields, the supervisor queue and the script log.
class MissionD03Test : public MissionTest {
protected:
    // The order counts: the command manager comes first, then the named commands, then the map,
    // and only then are commands and abilities given to the persons found in it.
    MissionD03Test() : map(*scene) {
        ECommandManager::CreateInstance();
        // A command is created only where the manager doesn't know the name yet, so neither of the
        // two is registered twice.
        for (const char* name : {"Extinguish", "GetShears"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        SetMissionScriptDisplay(&script);
        map.Build(mediagen::MissionD03Manifest());
        // With a start position of 0, rfind can match at the first character only, so this is a
        // test for a beginning: "squad_diver" passes and "old_squad_x" does not.
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* p = dynamic_cast<EPerson*>(n->value);
                p && std::string(p->GetNarrowName().GetText()).rfind("squad_", 0) == 0) {
                p->SetRole(EPerson::kRoleSquad, false);
                p->mIsSquadUnit = true;
            }
        // Vehicles with the reserve prefix wait hidden, as reinforcements that have not been
        // called. The map load still counts such a vehicle among the start vehicles, and the crew
        // rules tell it from a working one by mWaitForMission.
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value);
                v && std::string(v->GetNarrowName().GetText()).rfind(mediagen::kD03ReservePrefix, 0) == 0) {
                v->mWaitForMission = true;
                v->Hide();
            }
        firefighter = map.Get<EPerson>("squad_firefighter");
        firefighter->AssignCommand("Extinguish", true);
        diver = map.Get<EPerson>("squad_diver");
        // Set after the loop above has given the squad role, because the ability is a field of the
        // role the person holds at this moment.
        diver->GetRole()->mCanDive = true;
        // Each EHouse gets one fire, filed in the scene's order. Tests set these fires burning one
        // by one or together to bring about the scientist houses' full blaze; houses of other
        // kinds are skipped by the cast.
        for (auto* n = scene->mHouses.First(); n; n = scene->mHouses.Next(n))
            if (auto* house = dynamic_cast<EHouse*>(n->value)) houseFires.push_back(Fire(house));
    }
    // The running mission is cleared before it is deleted, so the global never points at a freed
    // object. The script display is cleared because the recorder is a member and dies after this
    // body. The persons also outlive the body, so their commands are taken off before the manager
    // goes.
    ~MissionD03Test() override {
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        SetMissionScriptDisplay(nullptr);
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) object->RemoveAllCommands();
        ECommandManager::DestroyInstance();
    }
    // Links parent and fire in both directions, since a search may start from either end. Burning
    // is left alone here; tests switch it through mBurning.
    EFireObject* Fire(EGenericObject* parent) {
        auto* fire = map.File(new EFireObject(), "fire");
        fire->mFuel = 1.0f;
        fire->mParent = parent;
        parent->mFireChildren.push_back(fire);
        return fire;
    }
    // Deletes the mission of the previous call, so a reference kept from an earlier Loaded or
    // Running is dead afterwards. The new one is made the running mission before the game starts
    // it.
    EMissionD03& Loaded() {
        delete mission;
        mission = new EMissionD03();
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // Started, its opening flight over; nothing said yet.
    EMissionD03& Running(int injured = 4) {
        // The statistics must be set before the camera path ends, since that step copies the
        // injured count into mInjuredAtStart and into the first objective's total. With the
        // default of 4 both read 4.
        EMissionD03& m = Loaded();
        m.SetStatistic("Injured Persons", injured);
        m.SetStatistic("Burning Houses", 2);
        m.OnTimer("Timer_CutSceneMissionStartStart", 0);
        m.OnCameraPathEnded();
        // Throws away what the start has said and logged, so a test can compare the whole queue or
        // log with just what it triggers itself.
        Said();
        script.log.clear();
        return m;
    }
    // Returns the messages in queue order and empties the queue. A second call with nothing in
    // between gives an empty list, which is how the tests prove that a line is spoken once.
    static std::vector<std::string> Said() {
        std::vector<std::string> said;
        for (const SupervisorMessage& message : Supervisor::GetQueue())
            said.push_back(message.mName.ToNarrow().GetText());
        Supervisor::Clear();
        return said;
    }
    // Compares whole lines, so numbers must be written as the recorder writes them, with two
    // decimals ("music 0.30"). It tells neither order nor how often; tests that need those compare
    // the whole log.
    bool Logged(const std::string& line) const {
        return std::find(script.log.begin(), script.log.end(), line) != script.log.end();
    }
    // Gives null for a timer that was not created, so callers assert on the pointer before they
    // read its fields.
    EMissionTimer* Timer(EMission& m, const char* name) { return m.GetTimers().Find(BLString(name)); }
    // Data0 carries the target's id and Data2 a second id, such as a dive's area. Data1 stays as
    // constructed.
    EActionInfo Info(EGenericObject* owner, int32_t target, int32_t data2 = 0) {
        EActionInfo info;
        info.Owner = owner;
        info.Data0.SetInt(target);
        info.Data2.SetInt(data2);
        return info;
    }
    // Calls the finish hook alone; no action runs. Whatever a real action would have left behind,
    // such as passengers or equipment, the test must set up first.
    int Finished(EMissionD03& m, const char* action, EGenericObject* owner, int32_t target,
                 int32_t data2 = 0) {
        EActionInfo info = Info(owner, target, data2);
        return m.OnActionFinished(action, &info);
    }
    EGenericObject* Get(const char* name) { return map.Get(name); }
    int32_t Id(const char* name) { return map.Get(name)->GetID(); }
    EVehicle* Tram() { return map.Get<EVehicle>("tram"); }
    // Only sets the flags. The mission notices the blaze when MayIgnite is called next, so a test
    // has to make that call itself.
    void BurnAllHouses() {
        for (EFireObject* fire : houseFires) fire->mBurning = true;
    }

    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    EPerson* firefighter = nullptr;
    EPerson* diver = nullptr;
    std::vector<EFireObject*> houseFires;
    // Owned by the fixture. A test that puts another mission in its place must delete the old one,
    // store the new one here and make it the running mission again.
    EMissionD03* mission = nullptr;
};

TEST_F(MissionD03Test, TheMapLoadFilesEveryNamedActorAndMarksThePersonsOfTheWater) {
    // An "HE" person whose name later reads "T0" stays selectable-locked only; a "t0" is
    // hidden too (names ignore case); a second "W03" area is not a water area.
    auto* heT0 = map.Person("HET0x", EPerson::kRoleCivilian, 600, 3100);
    auto* t0 = map.Person("t02", EPerson::kRoleCivilian, 500, 2000);
    // Starting from 2, the one step that the load takes off shows as 1.
    map.Get<EPerson>("W03")->mHoldCounter = 2;
    EMissionD03& m = Loaded();
    EXPECT_EQ(m.mTramId, Id("tram"));
    EXPECT_EQ(m.mW01PersonId, Id("W01"));
    EXPECT_EQ(m.mW02PersonId, Id("W02"));
    EXPECT_EQ(m.mW03PersonId, Id("W03"));
    EXPECT_EQ(map.Get<EPerson>("W03")->mHoldCounter, 1);
    EXPECT_EQ(map.Get<EPerson>("W03")->mScriptValueA, 1) << "his reaction mode";
    EXPECT_EQ(m.mHePersonIds, (std::vector<int32_t>{Id("HE01"), Id("HE02"), heT0->GetID()}));
    for (const char* name : {"HE01", "HE02"}) EXPECT_TRUE(Get(name)->mObjectFlags & kUnselectable) << name;
    EXPECT_FALSE(heT0->mObjectFlags & EMissionD03::kFlagHidden) << "only names beginning with T0 hide";
    EXPECT_TRUE(t0->mObjectFlags & EMissionD03::kFlagHidden);
    EXPECT_TRUE(Get("T01")->mObjectFlags & EMissionD03::kFlagHidden);
    EXPECT_TRUE(Get("T01")->mObjectFlags & EMissionD03::kFlagBlocked) << "the person under the rubble";
    EXPECT_EQ(m.mW02OpenHouseId, Id("W02_Openhouse"));
    EXPECT_EQ(m.mScientistHouseIds.size(), 2u);
    EXPECT_EQ(m.mS01DummyId, Id("S01_DUMMY"));
    EXPECT_EQ(m.mW03AreaId, scene->FindVirtualObjectByName("W03")->GetID());
    EXPECT_EQ(m.mTramSplashAreaId, scene->FindVirtualObjectByName("tram_splash")->GetID());
    // The lists are compared whole, so an area filed twice or under the wrong site fails as well
    // as one left out.
    for (auto [list, name] :
         {std::pair{&m.mSite1AreaIds, "site1"}, {&m.mSite2AreaIds, "site2"}, {&m.mSite3AreaIds, "site3"}})
        EXPECT_EQ(*list, std::vector<int32_t>{scene->FindVirtualObjectByName(name)->GetID()}) << name;
    EXPECT_EQ(m.mHeAreaIds.size(), 2u);
    EXPECT_EQ(m.mStartVehicleCount, 6) << "five units and the reserve waiting hidden; the civil cars not";
    for (const char* timer :
         {"WS01Timer", "WS02Timer", "hint03Timer", "hint19Timer", "tramFallsTimer", "tramAnimLoopsTimer",
          "tramPlaySoundTimer", "Timer_CutSceneMissionStartStart"}) {
        // Stops the test on a null timer, because the next line reads through the pointer.
        ASSERT_NE(Timer(m, timer), nullptr) << timer;
        EXPECT_TRUE(Timer(m, timer)->mRunning) << timer;
    }
    EXPECT_EQ(Timer(m, "hint09Timer"), nullptr) << "it waits for an installation";
    EXPECT_EQ(Timer(m, "tramAnimLoopsTimer")->mMode, 0) << "the sway repeats";
    // The cutscene already runs while the state is still 0: the flight, state 1, begins only when
    // Timer_CutSceneMissionStartStart fires.
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    EXPECT_EQ(m.mCutsceneState, 0);
}

TEST_F(MissionD03Test, AMapWithoutW03ChangesNoHoldCount) {
    // The load takes one off W03's hold counter. Under the name "W03x" he is not found, his id
    // stays -1, and all counters, set to 3 below, must still read 3; a step taken on some other
    // person would show as a 2.
    auto* w03 = map.Get<EPerson>("W03");
    w03->SetName(BLWString(u"W03x"));
    std::vector<int32_t> before;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        before.push_back(static_cast<EPerson*>(n->value)->mHoldCounter = 3);
    EMissionD03& m = Loaded();
    EXPECT_EQ(m.mW03PersonId, -1);
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        EXPECT_EQ(static_cast<EPerson*>(n->value)->mHoldCounter, 3);
    // Its deadline's cutscene has no one to show, and no burning house starts it: the
    // steps run on without a person.
    m.SetStatistic("Injured Persons", 1);
    m.OnTimer("Timer_CutSceneMissionStartStart", 0);
    m.OnCameraPathEnded();
    BurnAllHouses();
    m.MayIgnite(Get("scientist_burn"), houseFires[0]);
    EXPECT_EQ(m.mCutsceneState, 6);
}

TEST_F(MissionD03Test, AMapWithoutSiteAreasLocksNothingAndOpensNothing) {
    // The areas stay in the scene but under another name, so the site lists stay empty. The
    // bulldozed dummy and the engineers' installation further down, which open sites elsewhere,
    // must then run through without finding one.
    for (const char* name : {"site1", "site2", "site3"})
        scene->FindVirtualObjectByName(name)->SetName(BLWString(u"elsewhere"));
    EMissionD03& m = Loaded();
    EXPECT_TRUE(m.mSite1AreaIds.empty() && m.mSite2AreaIds.empty() && m.mSite3AreaIds.empty());
    for (const char* name : {"site1_car", "site2_car", "site3_crate"})
        EXPECT_FALSE(Get(name)->mObjectFlags & kUnselectable) << name;
    EXPECT_TRUE(m.OnBushBulldozed(Get("S01_DUMMY"), Get("squad_rl")));
    EXPECT_EQ(Finished(m, "EActionInstall", Get("squad_blf"), -1), 0);
    EXPECT_TRUE(Get("HE01")->mObjectFlags & kUnselectable) << "the water's persons stay as they were";
}

TEST_F(MissionD03Test, TheParameterFileSetsEveryKeyAndAMissingKeyGivesZero) {
    {
        // No parameter file has been written yet, so these are the values the mission holds by
        // itself. The inner block also ends this reference before the second load deletes the
        // mission behind it.
        EMissionD03& m = Loaded();
        EXPECT_FLOAT_EQ(m.mWs01Time, 420.0f);
        EXPECT_FLOAT_EQ(m.mTramPlaySoundTime, 10.0f);
        EXPECT_FLOAT_EQ(m.mCutSceneTramSound2, 3.5f);
        EXPECT_EQ(m.mFailedNumDeadPersons, 5);
        EXPECT_EQ(m.mNumFirefightersInjuredCounterToCallSupply, 7);
        EXPECT_FLOAT_EQ(Timer(m, "hint17Timer")->mDuration, 60.0f);
    }
    // The order is part of the test: the key at index k gets the value k + 1, and the checks below
    // walk the members in the same order. Twelve camera values take 1 to 12, three counters 13 to
    // 15, twenty-two times 16 to 37, and the death limit 38. A key put in the middle shifts all
    // that follow.
    const char* keys[] = {"CutSceneMissionStartWaitOnStart",
                          "CutSceneMissionStartCamSpeed",
                          "mCutSceneW01TransitionTime",
                          "mCutSceneW02TransitionTime",
                          "mCutSceneW03TransitionTime",
                          "mCutSceneTramTransitionTime",
                          "mCutSceneW01Duration",
                          "mCutSceneW02Duration",
                          "mCutSceneW03Duration",
                          "mCutSceneTramDuration",
                          "mCutSceneTramSound",
                          "mCutSceneTramSound2",
                          "NumDoctorsInjuredCounterToCallSupply",
                          "NumParamedicsInjuredCounterToCallSupply",
                          "NumFirefightersInjuredCounterToCallSupply",
                          "WS01Time",
                          "WS02Time",
                          "Hint03Time",
                          "Hint04Time",
                          "Hint05Time",
                          "Hint06Time",
                          "Hint08Time",
                          "Hint09Time",
                          "Hint10Time",
                          "Hint11Time",
                          "Hint12Time",
                          "Hint13Time",
                          "Hint14Time",
                          "Hint17Time",
                          "Hint18Time",
                          "Hint19Time",
                          "Hint11RepeatTimer",
                          "Hint12RepeatTimer",
                          "Hint19RepeatTimer",
                          "TramFallsTimer",
                          "TramLoopAnimTimer",
                          "TramPlaySoundTimer",
                          "FailedNumDeadPersons"};
    std::vector<std::pair<std::string, std::string>> values;
    // The size is read before the pair is added, so the first key gets 1. No two keys share a
    // value, so a key read into the wrong member is caught.
    for (const char* key : keys) values.push_back({key, std::to_string(values.size() + 1)});
    base.WriteParameters(EMissionD03::kParameterFile, values);
    EMissionD03& m = Loaded();
    const std::vector<float> floats = {m.mCutSceneMissionStartWaitOnStart,
                                       m.mCutSceneMissionStartCamSpeed,
                                       m.mCutSceneW01TransitionTime,
                                       m.mCutSceneW02TransitionTime,
                                       m.mCutSceneW03TransitionTime,
                                       m.mCutSceneTramTransitionTime,
                                       m.mCutSceneW01Duration,
                                       m.mCutSceneW02Duration,
                                       m.mCutSceneW03Duration,
                                       m.mCutSceneTramDuration,
                                       m.mCutSceneTramSound,
                                       m.mCutSceneTramSound2};
    for (size_t k = 0; k < floats.size(); ++k) EXPECT_FLOAT_EQ(floats[k], float(k + 1)) << keys[k];
    EXPECT_EQ(m.mNumDoctorsInjuredCounterToCallSupply, 13);
    EXPECT_EQ(m.mNumParamedicsInjuredCounterToCallSupply, 14);
    EXPECT_EQ(m.mNumFirefightersInjuredCounterToCallSupply, 15);
    const std::vector<float> times = {
        m.mWs01Time,         m.mWs02Time,         m.mHint03Time,       m.mHint04Time,       m.mHint05Time,
        m.mHint06Time,       m.mHint08Time,       m.mHint09Time,       m.mHint10Time,       m.mHint11Time,
        m.mHint12Time,       m.mHint13Time,       m.mHint14Time,       m.mHint17Time,       m.mHint18Time,
        m.mHint19Time,       m.mHint11RepeatTime, m.mHint12RepeatTime, m.mHint19RepeatTime, m.mTramFallsTime,
        m.mTramLoopAnimTime, m.mTramPlaySoundTime};
    // The times begin at index 15 of the keys, whose value is 16; so times[0] is WS01Time with 16
    // and times[21] is TramPlaySoundTimer with 37.
    for (size_t k = 0; k < times.size(); ++k) EXPECT_FLOAT_EQ(times[k], float(k + 16)) << keys[k + 15];
    EXPECT_EQ(m.mFailedNumDeadPersons, 38);
    // With no file at all the mission keeps its own values, but once a file exists, a key it lacks
    // reads as 0 and not as that value.
    EXPECT_EQ(m.mHint16NumOfPersonsKilled, 0) << "the key this file lacks";
    // WS02Time is the key at index 16 and so has the value 17. The running timer has to take its
    // duration from the file too, not just the member.
    EXPECT_FLOAT_EQ(Timer(m, "WS02Timer")->mDuration, 17.0f);
}

TEST_F(MissionD03Test, TheSitesLockAfterTheStartAndOpenByTheBulldozerOrTheInstallation) {
    // Built by hand and not through Loaded, to look at the scene between OnMapLoaded and
    // AfterLoad: the first finds the areas, the second locks what stands in them.
    delete mission;
    mission = new EMissionD03();
    SetRunningMission(mission);
    mission->OnMapLoaded();
    for (const char* name : {"site1_car", "site2_car", "site3_crate"})
        EXPECT_FALSE(Get(name)->mObjectFlags & kUnselectable)
            << "nothing is locked before the start " << name;
    // Set here so there is something to clear: opening the site must take away the blocked flag as
    // well as the unselectable one.
    Get("site1_car")->AddFlags(EMissionD03::kFlagBlocked);
    mission->AfterLoad();
    EMissionD03& m = *mission;
    for (const char* name : {"site1_car", "site2_car", "site3_crate"})
        EXPECT_TRUE(Get(name)->mObjectFlags & kUnselectable) << name;
    EXPECT_FALSE(Get("W01")->mObjectFlags & kUnselectable) << "a person outside every site";
    // The bulldozer flattening another object opens nothing; "S01_DUMMY" opens 1 and 3.
    EXPECT_TRUE(m.OnBushBulldozed(Get("rubble01"), Get("squad_rl")));
    EXPECT_TRUE(Get("site1_car")->mObjectFlags & kUnselectable);
    EXPECT_TRUE(m.OnBushBulldozed(Get("S01_DUMMY"), Get("squad_rl")));
    for (const char* name : {"site1_car", "site3_crate"}) {
        EXPECT_FALSE(Get(name)->mObjectFlags & kUnselectable) << name;
        EXPECT_FALSE(Get(name)->mObjectFlags & EMissionD03::kFlagBlocked) << name;
    }
    // Opening removes the area, so the site can't be locked again. The call SetSiteOpen(1, false)
    // at the end relies on this: it finds no area and leaves the car selectable.
    EXPECT_EQ(scene->FindVirtualObjectByName("site1"), nullptr) << "an opened site's area is gone";
    EXPECT_TRUE(Get("site2_car")->mObjectFlags & kUnselectable);
    // The engineers' installation opens site 2; another vehicle's does not.
    m.mS01DummyPickedUp = false;
    EXPECT_EQ(Finished(m, "EActionInstall", Get("squad_rtw"), -1), 0);
    EXPECT_TRUE(Get("site2_car")->mObjectFlags & kUnselectable);
    // With the barrier picked up already the engineers still open it.
    m.mS01DummyPickedUp = true;
    Finished(m, "EActionInstall", Get("squad_blf"), -1);
    EXPECT_FALSE(Get("site2_car")->mObjectFlags & kUnselectable);
    // Sites beyond 1-3, and sites whose areas are gone, do nothing.
    m.SetSiteOpen(0, false);
    m.SetSiteOpen(4, true);
    m.SetSiteOpen(1, false);
    EXPECT_FALSE(Get("site1_car")->mObjectFlags & kUnselectable);
}

TEST_F(MissionD03Test, ThePersonsOfTheWaterBecomeSelectableOnceOutOfIt) {
    EMissionD03& m = Running();
    auto* he = map.Get<EPerson>("HE01");
    ASSERT_TRUE(he->mObjectFlags & kUnselectable);
    EXPECT_TRUE(m.IsInHeArea(he));
    // Position, box and grid entry are changed together, so the area check sees him at the new
    // place whichever of them it reads. The box spans 20 to each side of (-600, 2300) and is 180
    // high. He is taken out of the grid and filed again so that the entry matches the new place.
    he->SetPosition(-600, 2300, 0);
    he->mBoxMin = VisVector_cl(-620, 2280, 0, 1);
    he->mBoxMax = VisVector_cl(-580, 2320, 180, 1);
    scene->GetGrid().RemoveActor(he, true);
    scene->GetGrid().AddActor(he);
    EXPECT_FALSE(m.IsInHeArea(he));
    // The end of the rope action makes the mission look again at the water's persons. HE01 is now
    // outside the areas and is unlocked; HE02 has not moved and stays locked.
    Finished(m, "EActionLetDownOnRope", Get("squad_rw"), he->GetID());
    EXPECT_FALSE(he->mObjectFlags & kUnselectable);
    EXPECT_TRUE(Get("HE02")->mObjectFlags & kUnselectable) << "still in the water";
}

TEST_F(MissionD03Test, TheOpeningFlightAddsTheObjectivesAndMarksTheEndangered) {
    EMissionD03& m = Loaded();
    m.SetStatistic("Injured Persons", 6);
    m.OnTimer("Timer_CutSceneMissionStartStart", 0);
    EXPECT_EQ(m.mCutsceneState, 1) << "the flight along the map's course";
    // The objectives wait for the end of the flight. Until then CheckResult gives 0 whatever has
    // happened, as the test of the deaths shows.
    EXPECT_FALSE(m.mObjectivesAdded);
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, 0);
    ASSERT_TRUE(m.mObjectivesAdded);
    EXPECT_EQ(m.mInjuredAtStart, 6);
    EObjectiveList& o = m.GetObjectives();
    EXPECT_EQ(o.Find(BLString("M03D_OBJECTIVE_01"))->mTotal, 6);
    EXPECT_NE(o.Find(BLString("M03D_OBJECTIVE_02")), nullptr);
    // The total of 3 stands for W01, W02 and W03, each rescued in a way of his own.
    EXPECT_EQ(o.Find(BLString("M03D_OBJECTIVE_03"))->mTotal, 3);
    for (const char* name : {"W01", "W02", "W03"}) EXPECT_TRUE(Get(name)->mTutorialHighlight) << name;
    EXPECT_TRUE(Logged("unit bars closed"));
}

// Each deadline: its cutscene starts only while the person is not safe, its camera's end
// kills him, the cutscene's end fails the mission with the first reason.
TEST_F(MissionD03Test, EachDeadlineShowsTheDeathAndFailsUnlessThePersonIsSafe) {
    // A member pointer names the flag that calls off each deadline. W03 has no row because burning
    // houses, not a timer, decide about him.
    struct Case {
        const char* timer;
        bool EMissionD03::*rescued;
        int32_t shotState;
        const char* person;
        const char* sample;
    } cases[] = {
        {"WS01Timer", &EMissionD03::mW01Rescued, 2, "W01", nullptr},
        {"WS02Timer", &EMissionD03::mW02Rescued, 4, "W02",
         "sample mod:Audio/FX/voices/man/2/flee01.wav at 800.00 3850.00"},
    };
    for (const Case& c : cases) {
        // Two missions for each case: first the rescued person, for whom the timer must do
        // nothing, then one still in danger. The second Running deletes the mission behind "safe".
        EMissionD03& safe = Running();
        safe.*c.rescued = true;
        safe.OnTimer(c.timer, 0);
        EXPECT_EQ(safe.mCutsceneState, 0) << c.timer << " after the rescue";
        EMissionD03& m = Running();
        m.OnTimer(c.timer, 0);
        if (c.shotState == 4) {
            // The map has the named camera location: its move ends by the scene.
            EXPECT_EQ(m.mCutsceneState, 4);
            EXPECT_TRUE(scene->IsCameraMoveRunning());
            m.OnCameraPathEnded();
        } else {
            // Here the cutscene is running when the state is 2, whereas the other case asks the
            // scene for its camera move. Both reach the next step through OnCameraPathEnded.
            EXPECT_EQ(m.mCutsceneState, 2);
            EXPECT_TRUE(m.GetCutscene()->IsRunning());
            m.OnCameraPathEnded();
        }
        // A shot takes two states, one while the camera moves and one for what follows: WS01Timer
        // goes 2 to 3 and WS02Timer 4 to 5. Further down W03 goes 6 to 7 and the cable car 8 to 9.
        EXPECT_EQ(m.mCutsceneState, c.shotState + 1) << c.timer;
        auto* person = map.Get<EPerson>(c.person);
        EXPECT_FALSE(person->mTutorialHighlight);
        EXPECT_NE(person->mLifeState, EPerson::kHealthy) << c.person;
        if (c.sample) EXPECT_TRUE(Logged(c.sample)) << c.sample;
        EXPECT_EQ(m.CheckResult(), 0) << "the cutscene still runs";
        const std::string cutsceneTimer = std::string("timer_cutscene_") + c.person;
        ASSERT_NE(Timer(m, cutsceneTimer.c_str()), nullptr);
        // The timer named after the person ends the scene. The state falls back to 0, and only now
        // may CheckResult report the failure.
        m.OnTimer(cutsceneTimer.c_str(), 0);
        EXPECT_EQ(m.mCutsceneState, 0);
        EXPECT_EQ(m.CheckResult(), 2);
        EXPECT_EQ(m.GetFailureTextId().ToNarrow(), BLString("HINT_M03D_FAIL01"));
        EXPECT_EQ(m.GetFailureSupervisorId().ToNarrow(), BLString("SUPERV_M03D_FAIL01"));
    }
}

TEST_F(MissionD03Test, W03DiesWhenEveryScientistHouseBurnsOnlyWhileNotSafe) {
    EMissionD03& early = Loaded();
    BurnAllHouses();
    early.MayIgnite(Get("scientist_burn"), houseFires[0]);
    EXPECT_EQ(early.mCutsceneState, 0) << "before the objectives nothing starts";
    // The scene is kept from one mission to the next, so the fires are put out by hand; otherwise
    // the case of one burning house out of two could not be set up.
    for (EFireObject* fire : houseFires) fire->mBurning = false;
    EMissionD03& m = Running();
    // One burning house is not enough. MayIgnite still answers true: the mission uses the call to
    // look at the houses and does not stop the ignition.
    houseFires[0]->mBurning = true;
    EXPECT_TRUE(m.MayIgnite(Get("scientist_burn"), houseFires[0]));
    EXPECT_EQ(m.mCutsceneState, 0) << "one house of two";
    BurnAllHouses();
    // Brought away in a car, he is safe: the later burning no longer kills him.
    m.mW03Rescued = true;
    EXPECT_TRUE(m.MayIgnite(Get("scientist_burn"), houseFires[1]));
    EXPECT_EQ(m.mCutsceneState, 0);
    m.mW03Rescued = false;
    m.MayIgnite(Get("scientist_burn"), houseFires[1]);
    EXPECT_EQ(m.mCutsceneState, 6);
    EXPECT_TRUE(scene->IsCameraMoveRunning());
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, 7);
    EXPECT_TRUE(map.Get<EPerson>("W03")->HasAction("EActionBecomeDead"));
    EXPECT_TRUE(Logged("sample mod:Audio/FX/voices/man/2/flee02.wav at 2450.00 3850.00"));
    // Further ignitions and his own death do not begin it again.
    Timer(m, "timer_cutscene_W03")->mElapsedMs = 500;
    m.MayIgnite(Get("scientist_burn"), houseFires[0]);
    m.OnPersonDied(map.Get<EPerson>("W03"));
    EXPECT_EQ(m.mCutsceneState, 7);
    EXPECT_EQ(Timer(m, "timer_cutscene_W03")->mElapsedMs, 500u);
    m.OnTimer("timer_cutscene_W03", 0);
    // The state is 0 again, both houses burn and W03 does not count as rescued, so only the memory
    // of the scene already shown keeps it from starting once more.
    m.MayIgnite(Get("scientist_burn"), houseFires[0]);
    EXPECT_EQ(m.mCutsceneState, 0) << "nor after it";
    EXPECT_EQ(m.CheckResult(), 2);
    // His death by other means starts the shot too.
    EMissionD03& again = Running();
    // No MayIgnite call is made in this mission, so the state 6 comes from the death alone.
    again.OnPersonDied(map.Get<EPerson>("W03"));
    EXPECT_EQ(again.mCutsceneState, 6);
}

TEST_F(MissionD03Test, HintTimersPlayOnceUnlessTheirWorkIsDoneAndThreeRepeatUntilThen) {
    // The flag has two uses. Set beforehand by the player's work it silences the hint, and a hint
    // that plays once sets it itself. Rows with a repeat timer leave it alone, so the hint goes on
    // until the work is done. A null music means that nothing may be logged.
    struct Case {
        const char* timer;
        bool EMissionD03::*flag;
        const char* hint;
        const char* music;
        const char* repeat;
    } cases[] = {
        {"hint03Timer", &EMissionD03::mW01PickUpDone, "HINT_M03D_03", "music 0.30", nullptr},
        {"hint04Timer", &EMissionD03::mScientistFireFought, "HINT_M03D_04", "music 0.30", nullptr},
        {"hint05Timer", &EMissionD03::mJumpPadUsed, "HINT_M03D_05", "music 0.30", nullptr},
        {"hint06Timer", &EMissionD03::mJumpPadRescueDone, "HINT_M03D_06", "music 0.30", nullptr},
        {"hint08Timer", &EMissionD03::mInstallDone, "HINT_M03D_08", nullptr, nullptr},
        {"hint09Timer", &EMissionD03::mS01DummyPickedUp, "HINT_M03D_09", nullptr, nullptr},
        {"hint10Timer", &EMissionD03::mSendDogDone, "HINT_M03D_10", nullptr, nullptr},
        {"hint11Timer", &EMissionD03::mLiftWithCraneDone, "HINT_M03D_11", nullptr, "hint11RepeatTimer"},
        {"hint12Timer", &EMissionD03::mShearsUsed, "HINT_M03D_12", nullptr, "hint12RepeatTimer"},
        {"hint13Timer", &EMissionD03::mLiftWithRopeDone, "HINT_M03D_13", nullptr, nullptr},
        {"hint14Timer", &EMissionD03::mExtinguishDone, "HINT_M03D_14", nullptr, nullptr},
        {"hint17Timer", &EMissionD03::mTramShearsUsed, "HINT_M03D_17", "music 0.10", nullptr},
        {"hint18Timer", &EMissionD03::mDiverPickUpDone, "HINT_M03D_18", nullptr, nullptr},
        {"hint19Timer", &EMissionD03::mDiveDone, "HINT_M03D_19", nullptr, "hint19RepeatTimer"},
    };
    for (const Case& c : cases) {
        EMissionD03& done = Running();
        done.*c.flag = true;
        done.OnTimer(c.timer, 0);
        EXPECT_TRUE(Said().empty()) << c.timer << " once its work is done";
        EMissionD03& m = Running();
        m.OnTimer(c.timer, 0);
        EXPECT_EQ(Said(), std::vector<std::string>{c.hint}) << c.timer;
        if (c.music) EXPECT_TRUE(Logged(c.music)) << c.timer;
        if (!c.music) EXPECT_TRUE(script.log.empty()) << c.timer;
        if (!c.repeat) {
            EXPECT_TRUE(m.*c.flag) << c.timer;
            m.OnTimer(c.timer, 0);
            EXPECT_TRUE(Said().empty()) << c.timer << " plays once";
            continue;
        }
        EXPECT_FALSE(m.*c.flag) << "a repeating hint leaves its flag";
        // The repeating timer is looked up only after the first hint has played. The first timer
        // gives the delay to the first hint, the second the interval between the later ones; for
        // both a set flag means silence.
        EMissionTimer* repeat = Timer(m, c.repeat);
        ASSERT_NE(repeat, nullptr) << c.repeat;
        EXPECT_EQ(repeat->mMode, 0);
        EXPECT_TRUE(repeat->mRunning);
        m.OnTimer(c.repeat, 0);
        EXPECT_EQ(Said(), std::vector<std::string>{c.hint}) << c.repeat;
        m.*c.flag = true;
        m.OnTimer(c.repeat, 0);
        EXPECT_TRUE(Said().empty()) << c.repeat << " stops once its work is done";
    }
}

TEST_F(MissionD03Test, TheCableCarSwaysAndSoundsUntilItFallsAndStopsSwayingWhileCut) {
    EMissionD03& m = Running();
    m.OnTimer("tramPlaySoundTimer", 0);
    EXPECT_TRUE(Logged("sample mod:Audio/FX/misc/cablecar_m15.wav at 0.00 3100.00"));
    // The wreck model is set by hand, as if cutting had begun. The sway timer puts the intact car
    // back unless a cut is in progress, so work that was broken off doesn't leave the wreck
    // hanging.
    m.mTramWreckModel = true;
    m.mTramCutInProgress = true;
    m.OnTimer("tramAnimLoopsTimer", 0);
    EXPECT_TRUE(m.mTramWreckModel) << "the wreck stays while the work goes on";
    m.mTramCutInProgress = false;
    m.OnTimer("tramAnimLoopsTimer", 0);
    EXPECT_FALSE(m.mTramWreckModel) << "the intact car sways again";
    EXPECT_TRUE(Tram()->mAnimLoop);
    m.OnTimer("tramFallsTimer", 0);
    EXPECT_TRUE(m.mTramFallen);
    EXPECT_EQ(m.mCutsceneState, 8);
    script.log.clear();
    // Set once more as a probe: before the fall the sway timer would switch this back to the
    // intact car, so its staying true shows that the timer did nothing.
    m.mTramWreckModel = true;
    m.OnTimer("tramAnimLoopsTimer", 0);
    m.OnTimer("tramPlaySoundTimer", 0);
    EXPECT_TRUE(script.log.empty()) << "after the fall both timers do nothing";
    EXPECT_TRUE(m.mTramWreckModel);
}

TEST_F(MissionD03Test, TheFallDrownsThePassengerAndShrinksTheObjectiveAndStopsTheCutters) {
    EMissionD03& m = Running(4);
    // Equipment 2 is the value the mission takes for the shears in these tests. The firefighter
    // gets a real queued action and has his commands switched off, so that both the cancelling and
    // the switching on again can be seen.
    firefighter->SetEquipment(2);
    firefighter->PushActionUseEquipmentOnObject(kPushAppend, Tram(), 0, 5.0f);
    ASSERT_TRUE(firefighter->HasAction("EActionUseEquipment"));
    firefighter->SetCommandsEnabled(false);
    m.OnTimer("tramFallsTimer", 0);
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, 9);
    EXPECT_FALSE(firefighter->HasAction("EActionUseEquipment")) << "the cutters stop";
    EXPECT_TRUE(firefighter->AreCommandsEnabled());
    EXPECT_EQ(scene->FindPersonByName("tram_person"), nullptr);
    EXPECT_TRUE(Tram()->mEnclosedPersonName.IsEmpty());
    // The passenger counts among the 4 injured at the start. He leaves the scene with the fall, so
    // the number goes down to 3 and the objective can still be completed.
    EXPECT_EQ(m.mInjuredAtStart, 3);
    // The statistic still says 4, yet the total must read 3: it follows the corrected start number
    // and not the current count of the injured.
    m.SetStatistic("Injured Persons", 4);
    m.CheckResult();
    EXPECT_EQ(m.GetObjectives().Find(BLString("M03D_OBJECTIVE_01"))->mTotal, 3);
    for (const char* timer :
         {"timer_cutscene_tram", "timer_cutscene_tram_sound", "timer_cutscene_tram_sound2"})
        EXPECT_NE(Timer(m, timer), nullptr) << timer;
    script.log.clear();
    m.OnTimer("timer_cutscene_tram_sound", 0);
    m.OnTimer("timer_cutscene_tram_sound2", 0);
    // The whole log is compared, so order counts too. The first timer gives a splash and a passing
    // effect, the second another splash and a held effect, whose handle 1 the mission must keep
    // until it can finish it.
    EXPECT_EQ(script.log, (std::vector<std::string>{
                              "sample mod:Audio/FX/misc/Watersplash02.wav at 0.00 3100.00",
                              "effect watersplash02 at 0.00 3100.00",
                              "sample mod:Audio/FX/misc/Watersplash03.wav at 0.00 3100.00",
                              "held effect whirl01_m05 at 0.00 3100.00 handle 1",
                          }));
    script.log.clear();
    m.OnTimer("timer_cutscene_tram", 0);
    // The held whirl is ended by the handle given above, and the field goes back to -1, which
    // stands for no effect.
    EXPECT_TRUE(Logged("effect finished 1"));
    EXPECT_EQ(m.mCutsceneState, 0);
    EXPECT_EQ(m.mWhirlEffect, -1);
    EXPECT_EQ(m.CheckResult(), 0) << "the fall fails nothing";
    // A second fall finds nobody inside any more.
    m.PlayTramFall();
    EXPECT_EQ(m.mInjuredAtStart, 3);
}

TEST_F(MissionD03Test, FirefightersWithShearsMayDoNothingOnTheFallenCar) {
    EMissionD03& m = Running();
    firefighter->SetEquipment(2);
    EActionInfo info = Info(firefighter, Tram()->GetID());
    EXPECT_TRUE(m.MayUnitRunCommand("UseShears", firefighter, Tram()));
    // The answer 0 lets the action begin, and starting it on the car marks the cut as in progress.
    // An interruption takes the mark away again, so the sway timer may bring back the intact car.
    EXPECT_EQ(m.OnActionStart("EActionUseEquipment", &info), 0);
    EXPECT_TRUE(m.mTramCutInProgress);
    EXPECT_EQ(m.OnActionInterrupted("EActionUseEquipment", &info), 0);
    EXPECT_FALSE(m.mTramCutInProgress);
    m.mTramFallen = true;
    // After the fall the refusal depends on the shears in hand and on the target, not on the
    // command's name, so even "Move" onto the car is turned down.
    for (const char* command : {"UseShears", "Move", "Extinguish"})
        EXPECT_FALSE(m.MayUnitRunCommand(command, firefighter, Tram())) << command;
    EXPECT_TRUE(m.MayUnitRunCommand("UseShears", firefighter, Get("site1_car")));
    firefighter->SetEquipment(1);
    EXPECT_TRUE(m.MayUnitRunCommand("Move", firefighter, Tram())) << "with another equipment";
    // He holds equipment 1 by now, so this hook refuses the use because the car has fallen,
    // whatever he carries. It catches a use that was queued before the fall.
    EXPECT_EQ(m.OnActionStart("EActionUseEquipment", &info), 2) << "a queued use is cleared";
    EXPECT_EQ(m.OnActionStart("EActionMove", &info), 0);
}

TEST_F(MissionD03Test, CuttingTheDoorsSwitchesToTheWreckAndOpensThem) {
    EMissionD03& m = Running();
    // The passenger's name is emptied first, so its return can be seen: changing the model while
    // the doors are closed has to put "tram_person" back inside.
    Tram()->mEnclosedPersonName = BLWString();
    m.BeforePlayerCommand("UseShears", firefighter, Get("site1_car"));
    EXPECT_FALSE(m.mTramWreckModel);
    m.BeforePlayerCommand("UseShears", firefighter, Tram());
    EXPECT_TRUE(m.mTramWreckModel);
    EXPECT_EQ(Tram()->mEnclosedPersonName.ToNarrow(), BLString("tram_person"))
        << "the passenger stays inside";
    firefighter->SetEquipment(2);
    // The level is raised first so that the calming at the end of the cut shows in the log as a
    // change to 0.
    script.SetMusicLevel(0.3f);
    script.log.clear();
    Finished(m, "EActionUseEquipment", firefighter, Tram()->GetID());
    EXPECT_TRUE(m.mTramDoorsOpen);
    EXPECT_TRUE(Logged("music 0.00"));
    Tram()->mEnclosedPersonName = BLWString();
    // The same model change as before, now with open doors: the name must stay empty, or a
    // passenger who has already been freed would be inside again.
    m.SetTramModel(false);
    EXPECT_FALSE(m.mTramWreckModel);
    EXPECT_TRUE(Tram()->mEnclosedPersonName.IsEmpty()) << "with the doors open nobody is put back";
}

TEST_F(MissionD03Test, OrdersSetTheirFlags) {
    struct Case {
        const char* command;
        const char* unit;
        const char* target;
        // Exactly these flags may be set afterwards and no others; an empty list means that the
        // order changes nothing. Upper and lower case count in command names: "PickUp" is used on
        // persons, "Pickup" on the dummy. One order may set several flags, as the diver's pick-up
        // of W01 does.
        std::vector<bool EMissionD03::*> set;
    } cases[] = {
        {"PickUp", "squad_fmb", "W01", {&EMissionD03::mW01PickUpDone}},
        {"PickUp", "squad_diver", "W01", {&EMissionD03::mW01PickUpDone, &EMissionD03::mDiverPickUpDone}},
        {"PickUp", "squad_diver", "HE01", {&EMissionD03::mDiverPickUpDone}},
        {"PickUp", "squad_rtw", "W01", {}},
        {"Extinguish",
         "squad_firefighter",
         "scientist_burn",
         {&EMissionD03::mScientistFireFought, &EMissionD03::mExtinguishDone}},
        {"Extinguish", "squad_firefighter", "site1_car", {&EMissionD03::mExtinguishDone}},
        {"UseJumppad", "squad_firefighter", "W02_Openhouse", {&EMissionD03::mJumpPadUsed}},
        {"Install", "squad_blf", "site2_car", {&EMissionD03::mInstallDone}},
        {"Install", "squad_rw", "site2_car", {}},
        {"Pickup", "squad_rl", "S01_DUMMY", {&EMissionD03::mS01DummyPickedUp}},
        {"SendDog", "squad_paramedic", "W01", {&EMissionD03::mSendDogDone}},
        {"LiftWithCrane", "squad_rw", "rubble01", {&EMissionD03::mLiftWithCraneDone}},
        {"LiftWithCrane", "squad_rw", "S01_DUMMY", {}},
        {"UseShears", "squad_firefighter", "site1_car", {&EMissionD03::mShearsUsed}},
        {"UseShears", "squad_firefighter", "tram", {&EMissionD03::mTramShearsUsed}},
        {"LiftWithRope", "squad_rw", "HE02", {&EMissionD03::mLiftWithRopeDone}},
        {"LiftWithRope", "squad_rw", "W01", {}},
        {"Dive", "squad_diver", "W01", {&EMissionD03::mDiveDone}},
        {"Dive", "squad_fmb", "W01", {}},
    };
    // All thirteen flags are checked after each order, so a stray one shows. A new flag set by
    // orders has to be added here, or neither the reset nor the check covers it.
    const std::vector<bool EMissionD03::*> all = {
        &EMissionD03::mW01PickUpDone,    &EMissionD03::mDiverPickUpDone, &EMissionD03::mScientistFireFought,
        &EMissionD03::mExtinguishDone,   &EMissionD03::mJumpPadUsed,     &EMissionD03::mInstallDone,
        &EMissionD03::mS01DummyPickedUp, &EMissionD03::mSendDogDone,     &EMissionD03::mLiftWithCraneDone,
        &EMissionD03::mShearsUsed,       &EMissionD03::mTramShearsUsed,  &EMissionD03::mLiftWithRopeDone,
        &EMissionD03::mDiveDone};
    // Loaded and not Running: the flags are set even before the opening flight has ended. One
    // mission serves all rows, which is why the flags are reset before each.
    EMissionD03& m = Loaded();
    for (const Case& c : cases) {
        for (auto flag : all) m.*flag = false;
        m.AfterPlayerCommand(c.command, Get(c.unit), Get(c.target));
        for (auto flag : all) {
            const bool expected = std::find(c.set.begin(), c.set.end(), flag) != c.set.end();
            EXPECT_EQ(m.*flag, expected) << c.command << " " << c.unit << " on " << c.target;
        }
    }
}

TEST_F(MissionD03Test, RescuesComeByBoatOrCarToTheBaseAndByTheJumpPad) {
    EMissionD03& m = Running();
    auto* boat = map.Get<EVehicle>("squad_fmb");
    auto* car = map.Get<EVehicle>("squad_rtw");
    boat->SetTransportCapacity(4, true);
    car->SetTransportCapacity(4, true);
    // Returning to base without him saves nobody.
    Finished(m, "EActionReturnToBase", boat, -1);
    EXPECT_FALSE(m.mW01Rescued);
    // He is put on the boat's passenger list by hand. The hook goes by who is on board when the
    // boat comes home, not by who was picked up earlier.
    boat->mTransports.push_back(Id("W01"));
    Finished(m, "EActionReturnToBase", boat, -1);
    EXPECT_TRUE(m.mW01Rescued);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M03D_07"});
    Finished(m, "EActionReturnToBase", boat, -1);
    EXPECT_TRUE(Said().empty()) << "once";
    car->mTransports.push_back(Id("W03"));
    // For W03 getting into the car is enough, while W01 has to be brought back to base. The finish
    // is reported with the person as owner and the car as target.
    Finished(m, "EActionEnterCar", map.Get("W03"), car->GetID());
    EXPECT_TRUE(m.mW03Rescued);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M03D_07"});
    Finished(m, "EActionJumpOnPad", map.Get("squad_firefighter"), -1);
    EXPECT_FALSE(m.mW02Rescued) << "someone else jumping";
    Finished(m, "EActionJumpOnPad", map.Get("W02"), -1);
    EXPECT_TRUE(m.mW02Rescued);
    EXPECT_TRUE(m.mJumpPadRescueDone);
    // CheckResult carries the three flags into the objective, so it has to run before count and
    // done state are read.
    m.CheckResult();
    EXPECT_EQ(m.GetObjectives().Find(BLString("M03D_OBJECTIVE_03"))->mCount, 3);
    EXPECT_TRUE(m.GetObjectives().IsDone(BLString("M03D_OBJECTIVE_03")));
}

TEST_F(MissionD03Test, AnInstallationRestartsTheHint09TimerEachTimeUntilTheDummyIsPickedUp) {
    EMissionD03& m = Running();
    // The timer doesn't exist until the first installation. Any vehicle's installation starts it,
    // here squad_rw's, although only the engineers' opens site 2.
    Finished(m, "EActionInstall", Get("squad_rw"), -1);
    ASSERT_NE(Timer(m, "hint09Timer"), nullptr);
    // The elapsed time is set by hand, as no clock runs here: a restart brings it to 0, and a
    // timer left alone keeps 50000.
    Timer(m, "hint09Timer")->mElapsedMs = 50000;
    Finished(m, "EActionInstall", Get("squad_rw"), -1);
    EXPECT_EQ(Timer(m, "hint09Timer")->mElapsedMs, 0u);
    m.mS01DummyPickedUp = true;
    Timer(m, "hint09Timer")->mElapsedMs = 50000;
    Finished(m, "EActionInstall", Get("squad_rw"), -1);
    EXPECT_EQ(Timer(m, "hint09Timer")->mElapsedMs, 50000u);
}

TEST_F(MissionD03Test, ADiveRemovesItsAreaAndTheDiversSplash) {
    EMissionD03& m = Running();
    auto* area = map.File(new EVirtualObject(), "dive_spot", -500, 3000);
    // The splash shares its first letters with "squad_diver", which makes it his; "abcSplash" does
    // not and has to survive.
    auto* splash = map.File(new EObject(), "squ_Splash", -500, 3000);
    auto* other = map.File(new EObject(), "abcSplash", -500, 3000);
    // The ids are taken beforehand, since the objects behind the pointers may be gone after the
    // dive.
    const int32_t areaId = area->GetID(), splashId = splash->GetID(), otherId = other->GetID();
    Finished(m, "EActionDive", diver, diver->GetID(), areaId);
    EXPECT_EQ(scene->FindVirtualObject(areaId), nullptr);
    EXPECT_EQ(scene->FindPlainObject(splashId), nullptr);
    EXPECT_NE(scene->FindPlainObject(otherId), nullptr) << "another person's splash";
    // A dive with neither target nor area must pass through without finding anything to remove.
    Finished(m, "EActionDive", diver, -1, -1);
}

TEST_F(MissionD03Test, InjuredUnitMembersCallTheirReinforcementsByTheirCounters) {
    EMissionD03& m = Running();
    auto* healer = map.Get<EPerson>("squad_paramedic");
    // The role's abilities decide which counter an injury lowers, so the tests change the role and
    // keep the person. A healer lowers the doctors' counter, a stretcher bearer the paramedics'.
    healer->GetRole()->mCanHeal = true;
    // The first injured unit member brings the general line and also lowers the counter. With a
    // start of 2 it goes to 1 here and to 0 with the next, which calls the reinforcement; the
    // third takes it below 0 and nothing is said.
    m.OnPersonInjured(healer);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M03D_00"});
    m.OnPersonInjured(healer);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M03D_SUPPLY_07"}) << "the second healer";
    m.OnPersonInjured(healer);
    EXPECT_TRUE(Said().empty()) << "once";
    diver->GetRole()->mCanCallDog = true;
    m.OnPersonInjured(diver);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M03D_SUPPLY_09", "HINT_M03D_SUPPLY_11"}))
        << "one person may bring several";
    EXPECT_TRUE(m.mDiverCrewPending);
    // The counter starts at 7, and the injuries of the healer and the diver above did not lower
    // it: six firefighters say nothing and the seventh calls.
    for (int i = 0; i < 6; ++i) m.OnPersonInjured(firefighter);
    EXPECT_TRUE(Said().empty());
    m.OnPersonInjured(firefighter);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M03D_SUPPLY_10"});
    // A counter of 0 or less never meets 0.
    for (int start : {0, -1}) {
        EMissionD03& z = Running();
        z.mNumParamedicsInjuredCounterToCallSupply = start;
        // The healer is turned into a bearer without the healing ability, so that his injuries
        // reach the paramedics' counter, which is the one being tried here.
        healer->GetRole()->mIsStretcherBearer = true;
        healer->GetRole()->mCanHeal = false;
        for (int i = 0; i < 5; ++i) z.OnPersonInjured(healer);
        for (const std::string& said : Said()) EXPECT_NE(said, "HINT_M03D_SUPPLY_08") << start;
    }
}

TEST_F(MissionD03Test, TheDiverVanCrewChangesOnceTheDiverReinforcementIsCalled) {
    EMissionD03& m = Running();
    auto* van = map.Get<EVehicle>("squad_rw");
    auto* reserve = map.Vehicle("reserve_rw", 7);
    reserve->mWaitForMission = true;
    BLString crew("FIREFIGHTER");
    // The hook rewrites the crew string in place. A van of this type on duty has its crew replaced
    // by two firefighters and a diver; a waiting reserve keeps the crew it came with.
    m.GetVehicleCrew(van, crew);
    EXPECT_EQ(crew, BLString("FIREFIGHTER,FIREFIGHTER,DIVER"));
    crew = BLString("FIREFIGHTER");
    m.GetVehicleCrew(reserve, crew);
    EXPECT_EQ(crew, BLString("FIREFIGHTER")) << "a reserve keeps its own";
    BLString other("PARAMEDIC");
    m.GetVehicleCrew(map.Get<EVehicle>("squad_rtw"), other);
    EXPECT_EQ(other, BLString("PARAMEDIC"));
    // A pending diver crew goes to the next reserve of the type, which then brings a diver alone
    // and uses up the mark. It has to be set again for the case below.
    m.mDiverCrewPending = true;
    m.GetVehicleCrew(reserve, crew);
    EXPECT_EQ(crew, BLString("DIVER"));
    EXPECT_FALSE(m.mDiverCrewPending);
    m.mDiverCrewPending = true;
    crew = BLString("FIREFIGHTER");
    m.GetVehicleCrew(van, crew);
    // While the diver is still to come with the reserve, the van already on duty gets nobody at
    // all.
    EXPECT_TRUE(crew.IsEmpty());
}

TEST_F(MissionD03Test, EachKindOfWreckBringsItsReinforcementOnce) {
    // The type number alone picks the reinforcement. Types with a null hint bring nothing and
    // leave only the general line of the first wreck.
    struct Case {
        int type;
        const char* hint;
    } cases[] = {{20, "HINT_M03D_SUPPLY_01"},
                 {7, "HINT_M03D_SUPPLY_02"},
                 {8, "HINT_M03D_SUPPLY_03"},
                 {12, "HINT_M03D_SUPPLY_04"},
                 {100, "HINT_M03D_SUPPLY_05"},
                 {1, "HINT_M03D_SUPPLY_06"},
                 {17, nullptr},
                 {13, nullptr},
                 {101, nullptr}};
    for (const Case& c : cases) {
        // Each type gets a fresh mission, because both the general line and the reinforcement come
        // once per mission.
        EMissionD03& m = Running();
        auto* v = map.Vehicle("wreck", c.type);
        m.OnVehicleWrecked(v);
        std::vector<std::string> expected = {"HINT_M03D_01"};
        if (c.hint) expected.push_back(c.hint);
        EXPECT_EQ(Said(), expected) << c.type;
        m.OnVehicleWrecked(v);
        EXPECT_TRUE(Said().empty()) << c.type << " once";
    }
    // A new mission again: the general line has not been spoken yet, so a civil wreck wrongly
    // counted would be heard. The null vehicle after it just has to be accepted.
    EMissionD03& m = Running();
    m.OnVehicleWrecked(Tram());
    EXPECT_TRUE(Said().empty()) << "a civil vehicle";
    m.OnVehicleWrecked(nullptr);
}

TEST_F(MissionD03Test, TheLastArrivingStartVehicleSpeaksOnce) {
    EMissionD03& m = Running();
    // The same vehicle is reported each time, so arrivals are counted and not told apart. Five
    // stay silent, and the sixth meets the start count of six, which includes the hidden reserve.
    for (int i = 0; i < 5; ++i) m.OnVehicleArrived(map.Get<EVehicle>("squad_rw"));
    EXPECT_TRUE(Said().empty());
    m.OnVehicleArrived(map.Get<EVehicle>("squad_rw"));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M03D_02"});
    m.OnVehicleArrived(map.Get<EVehicle>("squad_rw"));
    EXPECT_TRUE(Said().empty());
}

TEST_F(MissionD03Test, DeathsSpeakAtTheirNumberAndFailAtTheLimitAtAnyTime) {
    // Loaded without the opening flight, to show that deaths count from the beginning while the
    // result waits for the objectives.
    EMissionD03& m = Loaded();
    m.SetStatistic("Person deaths", 3);
    // The hook goes by the statistic and not by its own calls: at 3 deaths the hint comes, and a
    // second call at the same number stays silent. At 5, the limit without a parameter file, the
    // failure reason becomes 2.
    m.OnPersonDied(map.Get<EPerson>("HE01"));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M03D_16"});
    m.OnPersonDied(map.Get<EPerson>("HE01"));
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(m.mFailReason, 0);
    m.SetStatistic("Person deaths", 5);
    m.OnPersonDied(map.Get<EPerson>("HE02"));
    EXPECT_EQ(m.mFailReason, 2);
    EXPECT_EQ(m.CheckResult(), 0) << "before the objectives exist";
    m.OnTimer("Timer_CutSceneMissionStartStart", 0);
    m.OnCameraPathEnded();
    script.log.clear();
    EXPECT_EQ(m.CheckResult(), 2);
    EXPECT_TRUE(Logged("music 0.40"));
    EXPECT_EQ(m.GetFailureTextId().ToNarrow(), BLString("HINT_M03D_FAIL02"));
    EXPECT_EQ(m.GetFailureSupervisorId().ToNarrow(), BLString("SUPERV_M03D_FAIL02"));
    // A reason with no text of its own falls back to "UNKNOWN".
    m.mFailReason = 7;
    EXPECT_EQ(m.GetFailureTextId().ToNarrow(), BLString("UNKNOWN"));
    EXPECT_EQ(m.GetSuccessSupervisorId(EMissionScore{}).ToNarrow(), BLString("SUPERV_M03D_RES01"));
}

TEST_F(MissionD03Test, TheLowLifeMusicCalmsOnceNobodyIsBelowHalfLife) {
    EMissionD03& m = Running(1);
    auto* he = map.Get<EPerson>("HE01");
    m.OnPersonLifeBelow10(he);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M03D_15"});
    EXPECT_FLOAT_EQ(script.musicLevel, 0.2f);
    // A tenth of his life is below half, so the check leaves the music at 0.2.
    he->mLife = 0.1f * he->mMaxLife;
    m.CheckResult();
    EXPECT_FLOAT_EQ(script.musicLevel, 0.2f);
    // Everybody is healed, not just HE01, because one person below half life is enough to keep the
    // music up. The next CheckResult then brings the level to 0.
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        static_cast<EPerson*>(n->value)->mLife = static_cast<EPerson*>(n->value)->mMaxLife;
    m.CheckResult();
    EXPECT_FLOAT_EQ(script.musicLevel, 0.0f);
    m.OnPersonLifeBelow10(he);
    EXPECT_TRUE(Said().empty());
}

TEST_F(MissionD03Test, TheInjuredObjectiveIsUndoneByNewInjuredAndDoneAgain) {
    EMissionD03& m = Running(2);
    m.SetStatistic("Injured Persons", 0);
    m.CheckResult();
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M03D_OBJ_01A"}));
    const BLString persons("M03D_OBJECTIVE_01");
    EXPECT_TRUE(m.GetObjectives().IsDone(persons));
    // One new injury raises the total from 2 to 3. One person is still injured, so the count is 3
    // - 1 = 2 and the objective is open again.
    m.SetStatistic("Injured Persons", 1);
    m.SetStatistic("Person injuries", 1);
    m.CheckResult();
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M03D_OBJ_01B"}));
    EXPECT_FALSE(m.GetObjectives().IsDone(persons));
    EXPECT_EQ(m.GetObjectives().Find(persons)->mTotal, 3);
    EXPECT_EQ(m.GetObjectives().Find(persons)->mCount, 2);
    // A dead injured person leaves the count as well as the total.
    m.SetStatistic("Dead Persons", 1);
    m.SetStatistic("Person deaths", 1);
    m.CheckResult();
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M03D_OBJ_01A"}));
    EXPECT_EQ(m.GetObjectives().Find(persons)->mTotal, 2);
}

TEST_F(MissionD03Test, AllObjectivesOpenTheProgressWindowAtEveryCheckUntilItsContinue) {
    EMissionD03& m = Running(2);
    m.mW01Rescued = m.mW02Rescued = m.mW03Rescued = true;
    m.SetStatistic("Injured Persons", 0);
    m.SetStatistic("Burning Houses", 0);
    EXPECT_EQ(m.CheckResult(), 0);
    // The list fixes the order of the lines too: the houses first, then the injured, then the
    // endangered.
    EXPECT_EQ(Said(),
              (std::vector<std::string>{"HINT_M03D_OBJ_02", "HINT_M03D_OBJ_01A", "HINT_M03D_OBJ_03"}));
    EXPECT_TRUE(Logged("music 0.50"));
    EXPECT_TRUE(Logged("objectives view"));
    EXPECT_TRUE(Logged("progress window 2"));
    script.log.clear();
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_TRUE(Logged("progress window 2")) << "again while unconfirmed";
    // Closing the window is what allows the success. Until then each check gives 0 and opens the
    // window again, though all objectives are done.
    m.OnGildraProgressClosed();
    EXPECT_EQ(m.CheckResult(), 1);
    EXPECT_FLOAT_EQ(m.GetScoreMultiplier(), 1.0f);
}

TEST_F(MissionD03Test, TheSavedFormKeepsEveryFieldWithTheCameraTimesTwiceAndRefusesCutLists) {
    EMissionD03& m = Running();
    // The values differ from each other and from the defaults, so a field written to the wrong
    // place shows up at its offset or in the round trip.
    m.mCutSceneW01TransitionTime = 11.5f;
    m.mCutSceneTramTransitionTime = 14.5f;
    m.mCutSceneW01Duration = 21.5f;
    m.mFailReason = 0;
    m.mW02Rescued = true;
    m.mSpareFlag = true;
    m.mDiverSupplyGiven = true;
    m.mTramDoorsOpen = true;
    m.mTramCutInProgress = true;
    m.mNumFirefightersInjuredCounterToCallSupply = 4;
    m.mTramPlaySoundTime = 12.25f;
    m.mSite2AreaIds = {5, 6};
    m.mProgressConfirmed = true;
    const std::vector<uint8_t> bytes = Save(m);
    // The mission's own part: 4 + 4 + 12 + 8 + 32 + 16 + 31 + 8 + 88 + 12 + 1 + 12 + (4 + 8)
    // + 12 + (4 + 8) + 8 + 4 lists (1, 2, 1, 2 entries) + 4 bools.
    const size_t own = 4 + 4 + 12 + 8 + 32 + 16 + 31 + 8 + 88 + 12 + 1 + 12 + 12 + 12 + 12 + 8 + (4 + 4) +
                       (4 + 8) + (4 + 4) + (4 + 8) + 4;
    ASSERT_GT(bytes.size(), own);
    // The mission's own part comes last, so it is found from the end, whatever length the part
    // before it has.
    const size_t at = bytes.size() - own;
    auto floatAt = [&](size_t offset) {
        float value;
        std::memcpy(&value, bytes.data() + at + offset, 4);
        return value;
    };
    // The offsets are running sums of the parts: 4 + 4 + 12 + 8 = 28 for the four camera times, 44
    // for their second copy, 60 for the four durations and 76 for the 31 flags.
    EXPECT_FLOAT_EQ(floatAt(28), 11.5f) << "the first of the camera times";
    EXPECT_FLOAT_EQ(floatAt(40), 14.5f);
    EXPECT_FLOAT_EQ(floatAt(44), 11.5f) << "and again";
    EXPECT_FLOAT_EQ(floatAt(56), 14.5f);
    EXPECT_FLOAT_EQ(floatAt(60), 21.5f) << "then the durations";
    EXPECT_EQ(bytes[at + 76 + 7], 1) << "the spare flag";
    EXPECT_EQ(bytes[at + 76 + 30], 1) << "the last flag";
    // The 22 times begin 8 bytes after the flags, at 76 + 31 + 8 = 115. The last lies 21 * 4 = 84
    // further on, at 199.
    EXPECT_FLOAT_EQ(floatAt(76 + 31 + 8 + 84), 12.25f) << "the last of the times";
    EXPECT_EQ(bytes[bytes.size() - 3], 1) << "the doors open";
    EXPECT_EQ(bytes[bytes.size() - 1], 1) << "the cut in progress comes last";
    EMissionD03 read;
    ASSERT_TRUE(Load(read, bytes));
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_EQ(read.mSite2AreaIds, (std::vector<int32_t>{5, 6}));
    // The confirmation was true when saved but is not part of the saved form, so a loaded mission
    // asks for the progress window again.
    EXPECT_FALSE(read.mProgressConfirmed);
    EXPECT_EQ(read.mWhirlEffect, -1);
    // Cuts at each length from none of the mission's own bytes up to one short of all. Every one
    // has to be refused, so each read must check that its bytes are there.
    for (size_t cut = at; cut < bytes.size(); ++cut) {
        EMissionD03 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
    // The scientist houses' count beyond the bytes left is refused.
    const size_t count = at + 4 + 4 + 12 + 8 + 32 + 16 + 31 + 8 + 88 + 12 + 1 + 12;
    ASSERT_EQ(bytes[count], 2u);
    std::vector<uint8_t> overlong = bytes;
    // The length is stored low byte first, so changing its fourth byte turns 2 into 0x7f000002,
    // over two thousand million entries. The reader must refuse that before it makes room, and the
    // list must stay empty.
    overlong[count + 3] = 0x7f;
    EMissionD03 bad;
    EXPECT_FALSE(Load(bad, overlong));
    EXPECT_TRUE(bad.mScientistHouseIds.empty());
}

TEST_F(MissionD03Test, ALoadedGameReadsTheSplashDelaysFromTheFileAgain) {
    base.WriteParameters(EMissionD03::kParameterFile, {{"mCutSceneTramSound", "4.5"}, {"WS01Time", "300"}});
    EMissionD03& m = Running();
    // The members are set apart from the file, so each source can be told: 9.0 would come from the
    // save and 4.5 from the file. For WS01Time it is the other way round: 77 is the saved value
    // and 300 the file's.
    m.mCutSceneTramSound = 9.0f;
    m.mCutSceneTramSound2 = 9.0f;
    m.mWs01Time = 77.0f;
    const std::vector<uint8_t> bytes = Save(m);
    EMissionD03 read;
    ASSERT_TRUE(Load(read, bytes));
    EXPECT_FLOAT_EQ(read.mCutSceneTramSound, 4.5f);
    EXPECT_FLOAT_EQ(read.mCutSceneTramSound2, 0.0f) << "the key the file lacks";
    EXPECT_FLOAT_EQ(read.mWs01Time, 77.0f) << "saved times come from the save";
}

TEST_F(MissionD03Test, ASaveAfterTheFallLoadsAndPlaysOnToTheSameSuccess) {
    // Two injured at the start, and the fall takes away the passenger, so the saved start number
    // is 1. The loaded game must keep it, or the objective would wait for someone who is gone.
    EMissionD03& m = Running(2);
    m.OnTimer("tramFallsTimer", 0);
    m.OnCameraPathEnded();
    m.OnTimer("timer_cutscene_tram", 0);
    m.mW01Rescued = true;
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new EMissionD03();
    ASSERT_TRUE(Load(*loaded, bytes));
    // The old mission is deleted only after the new one has loaded, and the fixture's pointer is
    // moved on so that its destructor frees the right one.
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    EXPECT_TRUE(loaded->mTramFallen);
    EXPECT_EQ(loaded->mInjuredAtStart, 1);
    EXPECT_EQ(Save(*loaded), bytes);
    firefighter->SetEquipment(2);
    EXPECT_FALSE(loaded->MayUnitRunCommand("UseShears", firefighter, Tram()));
    loaded->mW02Rescued = loaded->mW03Rescued = true;
    loaded->SetStatistic("Injured Persons", 0);
    loaded->SetStatistic("Burning Houses", 0);
    script.log.clear();
    EXPECT_EQ(loaded->CheckResult(), 0);
    EXPECT_TRUE(Logged("progress window 2"));
    loaded->OnGildraProgressClosed();
    EXPECT_EQ(loaded->CheckResult(), 1);
}

TEST_F(MissionD03Test, AGameSavedDuringACameraMoveGoesOnWithTheStepAtItsEnd) {
    struct Case {
        const char* timer;
        // The state after loading is the one that follows the camera's end: 2 becomes 3, 4 becomes
        // 5 and 8 becomes 9. The hint timer starts no shot, so there the load must leave 0 alone.
        int32_t after;
    } cases[] = {{"WS01Timer", 3}, {"WS02Timer", 5}, {"tramFallsTimer", 9}, {"hint03Timer", 0}};
    for (const Case& c : cases) {
        EMissionD03& m = Running();
        m.OnTimer(c.timer, 0);
        const std::vector<uint8_t> bytes = Save(m);
        auto* loaded = new EMissionD03();
        ASSERT_TRUE(Load(*loaded, bytes)) << c.timer;
        delete mission;
        mission = loaded;
        SetRunningMission(mission);
        // Loading does not take up the camera move again; this call carries out the step that the
        // move's end would have brought. Without it the mission would stay in the shot's first
        // state.
        loaded->OnSaveLoaded();
        EXPECT_EQ(loaded->mCutsceneState, c.after) << c.timer;
    }
}

// Every text id the mission's code names is in the string table.
TEST_F(MissionD03Test, EveryTextIdOfTheScriptIsInTheStringTable) {
    const char* data = std::getenv("Q4_TEST_DATA");
    // The root is two levels above the data directory, so "tests/data/../../" leads back to where
    // the sources and string tables lie.
    const std::string root = std::string(data ? data : "tests/data") + "/../../";
    std::ifstream table(root + "media-src/strings/en.tsv");
    ASSERT_TRUE(table.good());
    std::set<std::string> known;
    // The id is the text before the first tab; a line without a tab holds no entry and is left
    // out.
    for (std::string line; std::getline(table, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) known.insert(line.substr(0, tab));
    int found = 0;
    for (const char* file : {"EMissionD03Course.cpp", "EMissionD03Events.cpp"}) {
        std::ifstream source(root + "Game/mission/missions/addons/" + file);
        ASSERT_TRUE(source.good()) << file;
        std::stringstream text;
        text << source.rdbuf();
        const std::string code = text.str();
        // Two ways of naming a text are found: a u"..." literal made only of capitals, digits and
        // underscores (group 1), and a BLString that begins with M03D_ (group 2). So
        // u"HINT_M03D_07" is taken, while a timer name with small letters in it is not. An id
        // written in another way would escape the check.
        static const std::regex id("u\"([A-Z0-9_]+)\"|BLString\\(\"(M03D_[A-Z0-9_]+)\"\\)");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), id); it != std::sregex_iterator();
             ++it) {
            const std::string name = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
            // The fallback for a failure reason without a text is not an id, so it is not looked
            // up.
            if (name == "UNKNOWN") continue;
            ++found;
            EXPECT_TRUE(known.count(name)) << name << " of " << file;
        }
    }
    // Guards the search itself: a pattern that no longer fits the sources would find nothing, and
    // the loop would pass without having checked anything.
    EXPECT_GT(found, 40);
    EXPECT_TRUE(known.count("ID_15"));
}

} // namespace
