// The first campaign mission on its manifest's scene built in code: what the map load
// files and starts, the parameter file's rules, the whole winning course driven through
// the hooks against a reviewed journal, each failure and the result's texts, the cross
// cutscene's guards, the weather fade, and the saved form.

#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission01.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/scene/scenecamera.h"
#include "Game/state/Game.h"
#include "render/ViewHelper.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/k191manifest.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using missiontest::ManifestScene;
using missiontest::MissionJournal;
using missiontest::MissionTest;
using missiontest::ScriptRecorder;
using missiontest::TempBase;

class Mission01Test : public MissionTest {
protected:
    Mission01Test() : map(*scene) {
        ECommandManager::CreateInstance();
        for (const char* name :
             {"Extinguish", "GetShears", "UseShears", "LeadAway", "Cool", "Heal", "MoveTo", "EnterCar"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        Game::SetTimeSource(MissionJournal::Now);
        GetAchievements()->mRecords[EMission01::kFastExtinguishAchievement].mAchieved = false;
        GetAchievements()->mRecords[EMission01::kSuccessAchievement].mAchieved = false;
        map.Build(mediagen::Mission01Manifest());
        // The crews the unit catalogue gives the squad vehicles on a real map.
        fireEngine = map.Get<EVehicle>("RKLFiredepartment");
        ambulance = map.Get<EVehicle>("RKLAmbulance");
        smallAmbulance = map.Get<EVehicle>("RKLAmbulanceSmall");
        ff1 = Crew(fireEngine, "FF1", {"Extinguish", "GetShears", "LeadAway", "Cool", "MoveTo"});
        ff2 = Crew(fireEngine, "FF2", {"Extinguish", "GetShears", "LeadAway", "Cool", "MoveTo"});
        medic = Crew(smallAmbulance, "Medic", {"Heal", "MoveTo"});
        medic->mRole->mCanHeal = true;
        bearer = Crew(ambulance, "Bearer", {"MoveTo"});
        bearer->mRole->mIsStretcherBearer = true;
        victim = map.Get<EPerson>("o1");
        cameraman = map.Get<EPerson>("tv_guy");
        burningCar = map.Get<EVehicle>("c1_burning");
        slice = map.Get<EVehicle>("tv_car_slice");
        smash = map.Get<EVehicle>("tv_car_smash");
        enter = map.Get<EVehicle>("tv_car_enter");
    }
    ~Mission01Test() override {
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        Game::SetTimeSource(nullptr);
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) object->RemoveAllCommands();
        ECommandManager::DestroyInstance();
    }

    EPerson* Crew(EVehicle* car, const char* name, std::initializer_list<const char*> commands) {
        EPerson* p = map.Person(name, EPerson::kRoleSquad);
        for (const char* command : commands) p->AssignCommand(command, true);
        p->mAttachedToId = car->GetID();
        EXPECT_TRUE(car->AddPassenger(p));
        return p;
    }
    EMission01& Loaded() {
        mission = new EMission01();
        SetRunningMission(mission);
        game->StartMission();
        // The crews are on board at the start: the map load's crew hook runs for each.
        for (EPerson* p : {ff1, ff2, medic, bearer}) mission->OnCrewMemberAdded(p, nullptr);
        return *mission;
    }
    static EActionInfo Info(EGenericObject* owner, Actor* target = nullptr, int32_t word2 = 0) {
        EActionInfo info;
        info.Owner = owner;
        info.Data0.SetInt(target ? target->GetID() : -1);
        info.Data2.SetInt(word2);
        return info;
    }
    void Finished(const char* action, EGenericObject* owner, Actor* target = nullptr, int32_t word2 = 0) {
        EActionInfo info = Info(owner, target, word2);
        EXPECT_EQ(mission->OnActionFinished(action, &info), 0) << action;
    }
    void Started(const char* action, EGenericObject* owner, Actor* target = nullptr, int32_t word2 = 0) {
        EActionInfo info = Info(owner, target, word2);
        EXPECT_EQ(mission->OnActionStart(action, &info), 0) << action;
    }
    // Steps until the mission is active. With a journal the camera runs, so the opening
    // flight ends by itself at its course's length and speed; without one its end is
    // reported at once.
    void ThroughOpeningFlight(MissionJournal* journal = nullptr) {
        if (journal) {
            for (int i = 0; i < 1200 && !mission->mActive; ++i) journal->Step();
            ASSERT_TRUE(mission->mActive) << "the opening flight did not end within a minute";
            return;
        }
        for (int i = 0; i < 60 && mission->mCutsceneState != EMission01::kOpeningFlight; ++i)
            mission->Update();
        ASSERT_EQ(mission->mCutsceneState, EMission01::kOpeningFlight);
        mission->OnCameraPathEnded();
    }
    // The six camera moves of the cross cutscene and the views' timers, to its end.
    void ThroughCrossCutscene(MissionJournal& journal) {
        for (int i = 0; i < 2400 && mission->mCutsceneState != EMission01::kNoCutscene; ++i) journal.Step();
        ASSERT_EQ(mission->mCutsceneState, EMission01::kNoCutscene) << "the cross cutscene did not end";
    }

    // The whole course to its success as a player's units would report it: arrivals, the
    // extinguisher, the medic, the stretcher and the ambulance, the cross cutscene, the
    // shears, the cut and the last ambulance run. Its journal; with a reload the game is
    // saved and loaded once the first victim is away, while the pop-up holds the cross
    // cutscene back: the mission's form alone into a fresh mission, or the whole game's
    // block, which makes the mission again itself.
    enum Reload { kNoReload, kMissionReload, kGameReload };
    std::string WinningCourse(Reload reload) {
        EMission01* m = &Loaded();
        MissionJournal journal(*m, script, display);
        for (EGenericObject* o : std::initializer_list<EGenericObject*>{
                 fireEngine, ambulance, smallAmbulance, ff1, ff2, medic, bearer, victim, slice, smash, enter})
            journal.Follow(o);
        journal.Probe(
            [&m] { return std::vector<std::string>{"state " + std::to_string(m->mCutsceneState)}; });
        m->SetStatistic("Injured Persons", 1);
        journal.Event("map loaded");
        ThroughOpeningFlight(&journal);
        for (EVehicle* v : {smallAmbulance, ambulance, fireEngine}) {
            Finished("EActionUnitArrived", v);
            journal.Event(std::string("arrived ") + v->GetNarrowName().GetText());
        }
        // The crews get out, the firefighters first.
        for (EPerson* p : {ff1, ff2}) fireEngine->RemovePassenger(p);
        Finished("EActionLeaveCar", ff1, fireEngine);
        journal.Event("FF1 out");
        m->OnSelect(ff1);
        journal.Event("FF1 selected");
        journal.Step();
        Finished("EActionLeaveCar", ff2, fireEngine);
        smallAmbulance->RemovePassenger(medic);
        Finished("EActionLeaveCar", medic, smallAmbulance);
        ambulance->RemovePassenger(bearer);
        Finished("EActionLeaveCar", bearer, ambulance);
        journal.Event("everyone out");
        ff1->mEquipment = 1;
        Finished("EActionGetEquipment", ff1, fireEngine);
        journal.Event("FF1 took an extinguisher");
        m->AfterPlayerCommand("Extinguish", ff1, burningCar);
        Started("EActionExtinguish", ff1, burningCar);
        journal.Event("FF1 extinguishes");
        journal.Advance(1.0f);
        EXPECT_TRUE(m->MayBeDestroyed(burningCar));
        journal.Event("the fire is out");
        m->AfterPlayerCommand("Heal", medic, victim);
        Started("EActionTreatPerson", medic, victim);
        victim->mTreated = 1;
        victim->mLife = 0.8f * victim->mMaxLife;
        journal.Event("the medic treated o1");
        journal.Step();
        m->OnSelect(bearer);
        Finished("EActionLiftPerson", bearer, victim);
        journal.Event("the bearers lifted o1");
        victim->mTransportVehicleId = ambulance->GetID();
        ambulance->mTransports.push_back(victim->GetID());
        m->OnObjectLoaded(victim);
        journal.Event("o1 in the ambulance");
        Finished("EActionReturnToBase", ambulance);
        ambulance->mTransports.clear();
        journal.Event("the ambulance took o1 away");
        // The pop-up of the fast extinguishing holds the cross cutscene back.
        script.achievementShowing = true;
        journal.Advance(0.5f);
        EXPECT_FALSE(m->mCrossStarted);
        if (reload == kMissionReload) {
            // Saved and loaded into a fresh mission, which goes on in the same scene.
            const std::vector<uint8_t> saved = Save(*m);
            auto* loaded = new EMission01();
            EXPECT_TRUE(Load(*loaded, saved));
            SetRunningMission(loaded);
            delete mission;
            mission = m = loaded;
            journal.SetMission(*m);
            // The load's own refresh of the panels is no part of the course.
            display.log.clear();
        } else if (reload == kGameReload) {
            const std::vector<uint8_t> saved = SaveGameBlock();
            // The game that reads the save runs no mission of its own yet.
            SetRunningMission(nullptr);
            EXPECT_TRUE(LoadGameBlock(saved)) << scenetest::LastConsoleLine();
            auto* loaded = dynamic_cast<EMission01*>(GetRunningMission());
            EXPECT_NE(loaded, nullptr) << "the load made no first mission";
            if (!loaded) return journal.Text();
            EXPECT_NE(loaded, m);
            delete mission;
            mission = m = loaded;
            journal.SetMission(*m);
            display.log.clear();
        }
        script.achievementShowing = false;
        journal.Step();
        EXPECT_TRUE(m->mCrossStarted);
        ThroughCrossCutscene(journal);
        EXPECT_TRUE(m->mCarSwapped);
        EXPECT_NE(cameraman->mLifeState, EPerson::kHealthy) << "struck by the cross";
        EXPECT_EQ(slice->GetEnclosedPerson(), cameraman);
        EXPECT_EQ(scene->FindVirtualObjectByName("squadblocker"), nullptr);
        // The bars slide out, then the cutscene reports its end.
        journal.Advance(3.0f);
        m->OnSelect(ff2);
        journal.Step();
        ff2->mEquipment = 2;
        Finished("EActionGetEquipment", ff2, fireEngine);
        journal.Event("FF2 took the jaws of life");
        m->AfterPlayerCommand("UseShears", ff2, slice);
        Started("EActionUseEquipment", ff2, slice, 2);
        Finished("EActionUseEquipment", ff2, slice, 2);
        journal.Event("the wreck is cut open");
        Finished("EActionReturnToBase", ambulance);
        journal.Event("the ambulance took the cameraman away");
        script.achievementShowing = true;
        EXPECT_EQ(journal.Advance(0.5f), 0) << "success waits for the pop-up";
        script.achievementShowing = false;
        EXPECT_EQ(journal.Advance(0.5f), 1);
        EMissionScore score;
        score.mScore = 0.9f;
        EXPECT_EQ(m->GetSuccessSupervisorId(score), BLWString(u"SUPERV_M01_RES01"));
        score.mScore = 0.89f;
        EXPECT_EQ(m->GetSuccessSupervisorId(score).ToNarrow().Find("SUPERV_RES0"), 0);
        return journal.Text();
    }

    // The game's own block at a save version, and its reading.
    std::vector<uint8_t> SaveGameBlock(int version = EScene::kSaveVersion) {
        return SaveBy([this](EArchive& a) { return game->SerializeTo(a); }, version);
    }
    bool LoadGameBlock(const std::vector<uint8_t>& bytes, int version = EScene::kSaveVersion) {
        return Load(
            bytes, [this](EArchive& a) { return game->SerializeFrom(a); }, version);
    }
    // The game's mission, when the test handed it one, is the test's to delete.
    void LeaveLoadedMission() {
        EMission* loaded = GetRunningMission();
        SetRunningMission(nullptr);
        if (loaded != mission) delete loaded;
    }

    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    EMission01* mission = nullptr;
    EVehicle *fireEngine, *ambulance, *smallAmbulance, *burningCar, *slice, *smash, *enter;
    EPerson *ff1, *ff2, *medic, *bearer, *victim, *cameraman;
};

TEST_F(Mission01Test, TheMapLoadFilesTheNamedActorsAndStartsItsTimers) {
    scene->mRain->SetIntensity(0.7f);
    EMission01& m = Loaded();
    EXPECT_EQ(script.log.front(), "soundtrack 1 0.00");
    const struct {
        int32_t filed;
        const char* name;
    } named[] = {{m.mBurningCar, "c1_burning"},
                 {m.mCarEnter, "tv_car_enter"},
                 {m.mCarSmash, "tv_car_smash"},
                 {m.mCarSlice, "tv_car_slice"},
                 {m.mSmallAmbulance, "RKLAmbulanceSmall"},
                 {m.mAmbulance, "RKLAmbulance"},
                 {m.mFireEngine, "RKLFiredepartment"},
                 {m.mVictim, "o1"},
                 {m.mCameraman, "tv_guy"},
                 {m.mCrashSoundPoint, "cutscene_cross_sound1"}};
    for (const auto& n : named) EXPECT_EQ(n.filed, map.Get<Actor>(n.name)->GetID()) << n.name;
    EXPECT_EQ(m.mCameramanPath, scene->FindPathByNameA("tv_guy")->GetID());
    // The injured and the panic persons in the order of the scene's person map.
    EXPECT_EQ(m.mInjured, std::vector<int32_t>{victim->GetID()});
    EXPECT_EQ(m.mPanic,
              (std::vector<int32_t>{map.Get<Actor>("panic01")->GetID(), map.Get<Actor>("panic02")->GetID(),
                                    map.Get<Actor>("panic03")->GetID()}));
    EXPECT_TRUE(burningCar->mDefective);
    EXPECT_TRUE(slice->mHidden);
    EXPECT_TRUE(smash->mHidden);
    EXPECT_FALSE(enter->mHidden);
    EXPECT_FLOAT_EQ(m.mWreckPosition.x, 900.0f);
    EXPECT_FLOAT_EQ(m.mWreckPosition.y, 300.0f);
    EXPECT_EQ(m.mVehiclesToArrive, 3);
    EXPECT_EQ(m.GetWreckEffectName(enter), BLString("carburns01b"));
    // The squad drives in from its start points to where the map put it.
    for (const mediagen::ManifestActor& a : mediagen::Mission01Manifest().actors) {
        if (!a.entering) continue;
        auto* v = map.Get<EVehicle>(a.name);
        EXPECT_TRUE(v->mHidden) << a.name;
        EXPECT_FALSE(v->GetActionList()->IsEmpty()) << a.name;
        EXPECT_FLOAT_EQ(v->mHomePosition.x, a.x) << a.name;
        EXPECT_FLOAT_EQ(v->mHomePosition.y, a.y) << a.name;
    }
    EXPECT_FALSE(burningCar->mHidden) << "a car without a start point stays";
    const struct {
        const char* name;
        float seconds;
    } timers[] = {{"Timer_Hint04", 180.0f}, {"Timer_Achievement", 30.0f}, {"Timer_Cutscene01Activate", 2.0f}};
    for (const auto& t : timers) {
        EMissionTimer* timer = m.GetTimers().Find(BLString(t.name));
        ASSERT_NE(timer, nullptr) << t.name;
        EXPECT_TRUE(timer->mRunning) << t.name;
        EXPECT_FLOAT_EQ(timer->mDuration, t.seconds) << t.name;
    }
    // The weather fades from what the scene shows.
    EXPECT_FLOAT_EQ(m.mRain.mStart, 0.7f);
    EXPECT_FLOAT_EQ(m.mStorm.mStart, scene->mStorm->GetIntensity());
    EXPECT_FLOAT_EQ(m.mLightning.mStart, 0.5f);
    // Firefighters lose two orders; healers look for patients close by only.
    for (EPerson* p : {ff1, ff2}) {
        EXPECT_FALSE(p->HasCommand("LeadAway"));
        EXPECT_FALSE(p->HasCommand("Cool"));
        EXPECT_TRUE(p->HasCommand("Extinguish"));
    }
    EXPECT_FLOAT_EQ(medic->mPatientSearchRadius, 200.0f);
    EXPECT_FLOAT_EQ(bearer->mPatientSearchRadius, 1333.0f);
    EXPECT_TRUE(m.IsPlacementOptionSet());
    EXPECT_EQ(m.CheckResult(), 0) << "no result before the opening flight has ended";
}

TEST_F(Mission01Test, TheParameterFileSetsTheTimesAndMissingOrBadValuesReadAsZero) {
    const struct {
        const char* what;
        bool file;
        std::vector<std::pair<std::string, std::string>> values;
        float achievement, hint04, fail, speed;
    } cases[] = {
        {"no file keeps the defaults", false, {}, 30.0f, 180.0f, 2.0f, 5.0f},
        {"every key read",
         true,
         {{"AchievementTime", "12.5"},
          {"Hint04Time", "99"},
          {"TimeMissionFail01Time", "7"},
          {"Cutscene01_CameraSpeedinMeters", "3"}},
         12.5f,
         99.0f,
         7.0f,
         3.0f},
        {"a key the file lacks reads 0", true, {{"AchievementTime", "12.5"}}, 12.5f, 0.0f, 0.0f, 0.0f},
        {"a value that is no number reads 0", true, {{"Hint04Time", "soon"}}, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.file)
            base.WriteParameters("mission01.xml", c.values);
        else
            base.Write("mission01.xml", "not a mission file");
        EMission01 m;
        SetRunningMission(&m);
        m.OnMapLoaded();
        EXPECT_FLOAT_EQ(m.mAchievementTime, c.achievement);
        EXPECT_FLOAT_EQ(m.mHint04Time, c.hint04);
        EXPECT_FLOAT_EQ(m.mMissionFail01Time, c.fail);
        EXPECT_FLOAT_EQ(m.mCutscene01CameraSpeed, c.speed);
        EXPECT_FLOAT_EQ(m.GetTimers().Find(BLString("Timer_Achievement"))->mDuration, c.achievement);
        SetRunningMission(nullptr);
    }
}

// The parameters of a mission, by name, for comparing two missions.
std::vector<std::pair<std::string, float>> Parameters(const EMission01& m) {
    std::vector<std::pair<std::string, float>> p = {
        {"AchievementTime", m.mAchievementTime},
        {"Hint04Time", m.mHint04Time},
        {"Hint05Time", m.mHint05Time},
        {"Hint07Time", m.mHint07Time},
        {"TimeCutscene01ActivateTime", m.mCutscene01ActivateTime},
        {"TimeCutscene01WaitingTime", m.mCutscene01WaitingTime},
        {"TimeMissionFail01Time", m.mMissionFail01Time},
        {"Cutscene01_CameraSpeedinMeters", m.mCutscene01CameraSpeed},
        {"mCutsceneExplosion_transition_time", m.mExplosionTransitionTime},
        {"mCutsceneExplosionTime", m.mExplosionTime},
        {"mCutsceneCross_dusteffects_time", m.mCrossDustEffectsTime},
        {"mCutsceneCross_carreplace_time", m.mCrossCarReplaceTime},
        {"TimeRainDuration", m.mRainDuration},
        {"TimeStormDuration", m.mStormDuration},
        {"TimeFlashDuration", m.mFlashDuration},
        {"mStopPanicAfter", m.mStopPanicAfter}};
    for (int i = 0; i < 6; ++i) {
        p.push_back({"transition " + std::to_string(i + 1), m.mCrossTransition[i]});
        p.push_back({"duration " + std::to_string(i + 1), m.mCrossDuration[i]});
    }
    return p;
}

// The media ship the file with every key the mission reads, at the mission's own values: a
// key left out would read 0.
TEST_F(Mission01Test, TheShippedParameterFileHoldsEveryKey) {
    std::ifstream in(std::string(Q4_BUILD_MEDIA) + "/Specs/missions/mission01.xml", std::ios::binary);
    ASSERT_TRUE(in.good()) << "the media have no mission01.xml";
    std::stringstream text;
    text << in.rdbuf();
    base.Write("mission01.xml", text.str());
    const EMission01 defaults;
    EMission01 m;
    SetRunningMission(&m);
    m.OnMapLoaded();
    EXPECT_TRUE(m.GetInfo().IsLoaded());
    EXPECT_EQ(Parameters(m), Parameters(defaults));
    SetRunningMission(nullptr);
}

TEST_F(Mission01Test, TheOpeningFlightStartsAfterItsDelayAndItsEndMakesTheMissionActive) {
    EMission01& m = Loaded();
    ESceneCamera* camera = scene->GetCamera();
    ASSERT_NE(camera, nullptr);
    for (int i = 0; i < 39; ++i) m.Update();
    EXPECT_EQ(m.mCutsceneState, EMission01::kNoCutscene) << "1.95 s";
    m.Update();
    EXPECT_EQ(m.mCutsceneState, EMission01::kOpeningFlight) << "2 s";
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    EXPECT_TRUE(m.mOpeningRunning);
    // 5 m/s in world units.
    EXPECT_FLOAT_EQ(scene->mCameraFlight.mTargetSpeed, MetersToUnits(5.0f));
    EXPECT_FLOAT_EQ(scene->mCameraFlight.mTargetSpeed, 250.0f);
    EXPECT_EQ(m.CheckResult(), 0);
    m.SetStatistic("Injured Persons", 4);
    m.OnCameraPathEnded();
    EXPECT_TRUE(m.mActive);
    EXPECT_FALSE(m.mOpeningRunning);
    EXPECT_EQ(m.mCutsceneState, EMission01::kNoCutscene);
    EXPECT_EQ(m.mInjuredAtStart, 4);
    EXPECT_NE(m.GetObjectives().Find(BLString("M01_OBJECTIVE_01")), nullptr);
    EXPECT_EQ(m.CheckResult(), 0);
}

// The winning course against its reviewed journal.
TEST_F(Mission01Test, TheWinningCourseFollowsItsScript) {
    missiontest::ExpectGolden(WinningCourse(kNoReload), "EMission01/win.log");
}

// Saved mid-course and loaded, the game goes on exactly as the one that was not.
TEST_F(Mission01Test, AGameSavedMidCourseGoesOnTheSameWay) {
    missiontest::ExpectGolden(WinningCourse(kMissionReload), "EMission01/win.log");
}

// The same through the game's saved block: the loaded game makes the mission again and
// it goes on as the one that was not saved.
TEST_F(Mission01Test, AGameSavedMidCourseWithItsMissionGoesOnTheSameWay) {
    missiontest::ExpectGolden(WinningCourse(kGameReload), "EMission01/win.log");
}

TEST_F(Mission01Test, EachWayToLoseEndsWithItsTexts) {
    enum Way { kDeath, kDeathDuringFailTimer, kExplosion };
    // The explosion comes last: it leaves the scene's car a wreck.
    const struct {
        const char* what;
        Way way;
        int reason;
        const char16_t* text;
        const char16_t* supervisor;
    } cases[] = {
        {"a death fails at once", kDeath, 2, u"TOO_MANY_DIED", u"SUPERV_M01_FAIL02"},
        {"a death is tested before the lost car", kDeathDuringFailTimer, 2, u"TOO_MANY_DIED",
         u"SUPERV_M01_FAIL02"},
        {"the car explodes in its cutscene and is lost", kExplosion, 1, u"FAIL_M01_01", u"SUPERV_M01_FAIL01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delete mission;
        mission = nullptr;
        EMission01& m = Loaded();
        ThroughOpeningFlight();
        EXPECT_EQ(m.GetFailureTextId(), BLWString(u"UNKNOWN"));
        script.log.clear();
        if (c.way == kDeathDuringFailTimer) {
            m.OnVehicleWrecked(burningCar);
            for (int i = 0; i < 40; ++i) m.Update();
            EXPECT_TRUE(m.mFailTimerFired);
        }
        if (c.way == kExplosion) {
            const int hidden = display.Count("hide cursor");
            EXPECT_FALSE(m.MayExplode(burningCar)) << "refused until the camera is there";
            EXPECT_EQ(m.mCutsceneState, EMission01::kExplosionMove);
            EXPECT_EQ(display.Count("hide cursor"), hidden + 1) << "the explosion begins as a cutscene";
            EXPECT_FALSE(m.MayExplode(burningCar));
            EXPECT_TRUE(m.MayExplode(enter)) << "other objects may explode";
            EXPECT_EQ(m.CheckResult(), 0) << "no result during a cutscene";
            // The camera arrives: the car explodes, and its wreck starts the fail timer.
            m.OnCameraPathEnded();
            EXPECT_EQ(m.mCutsceneState, EMission01::kExplosionDone);
            EXPECT_TRUE(burningCar->mWreck);
            EXPECT_TRUE(m.GetTimers().IsRunning(BLString("Timer_MissionFail01Timer")));
            for (int i = 0; i < 99; ++i) m.Update();
            EXPECT_TRUE(m.mFailTimerFired) << "2 s";
            EXPECT_EQ(m.CheckResult(), 0) << "the explosion cutscene still runs";
            m.Update();
            EXPECT_EQ(m.mCutsceneState, EMission01::kNoCutscene) << "the cutscene lasts its 5 s";
            EXPECT_EQ(display.Count("cursor"), 1);
            EXPECT_FALSE(m.MayExplode(burningCar)) << "still refused, and no second cutscene";
            EXPECT_EQ(m.mCutsceneState, EMission01::kNoCutscene);
        }
        if (c.way != kExplosion) m.SetStatistic("Dead Persons", 1);
        EXPECT_EQ(m.CheckResult(), 2);
        EXPECT_EQ(m.mFailReason, c.reason);
        EXPECT_EQ(m.GetFailureTextId(), BLWString(c.text));
        EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(c.supervisor));
        EXPECT_EQ(script.log.back(), "music 0.30");
    }
}

TEST_F(Mission01Test, TheCrossCutsceneWaitsForBothTasksThePopUpAndOtherCutscenesAndRunsOnce) {
    const struct {
        const char* what;
        bool delivered, extinguished, popUp, otherCutscene;
        bool starts;
    } cases[] = {
        {"both done", true, true, false, false, true},
        {"victim still there", false, true, false, false, false},
        {"car still burning", true, false, false, false, false},
        {"an achievement pop-up shows", true, true, true, false, false},
        {"the explosion cutscene runs", true, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delete mission;
        mission = nullptr;
        EMission01& m = Loaded();
        ThroughOpeningFlight();
        m.mVictimDelivered = c.delivered;
        m.mCarExtinguished = c.extinguished;
        script.achievementShowing = c.popUp;
        if (c.otherCutscene) m.MayExplode(burningCar);
        m.Update();
        EXPECT_EQ(m.mCrossStarted, c.starts);
        if (!c.starts) continue;
        EXPECT_EQ(m.mCutsceneState, EMission01::kCrossFirst);
        EXPECT_EQ(display.Count("hide cursor"), 1);
        m.mCutsceneState = EMission01::kNoCutscene;
        m.Update();
        EXPECT_EQ(m.mCutsceneState, EMission01::kNoCutscene) << "it runs once";
    }
    script.achievementShowing = false;
}

// Jaws of life already in a firefighter's hands when the cross cutscene ends: straight to
// the cutting; otherwise the shears phase highlights the firefighters and the button.
TEST_F(Mission01Test, AfterTheCrossCutsceneTheJawsInHandSkipTheFetching) {
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "not held");
        delete mission;
        mission = nullptr;
        ff1->mEquipment = held ? 2 : 0;
        ff1->SetTutorialHighlight(false);
        slice->SetTutorialHighlight(false);
        EMission01& m = Loaded();
        m.mCrossJustEnded = true;
        m.OnCutsceneEnded();
        EObjectiveList& o = m.GetObjectives();
        EXPECT_EQ(o.Find(BLString("M01_OBJECTIVE_05")) != nullptr, held);
        EXPECT_EQ(o.Find(BLString("M01_OBJECTIVE_04")) != nullptr, !held);
        EXPECT_EQ(slice->mTutorialHighlight, held);
        EXPECT_EQ(ff1->mTutorialHighlight, !held);
        EXPECT_EQ(m.mShearsPhase, !held);
        EXPECT_TRUE(m.GetTimers().IsRunning(BLString("Timer_Hint05")));
        script.log.clear();
        m.OnSelect(ff2);
        m.Update();
        EXPECT_EQ(script.log, std::vector<std::string>{held ? "command bar highlight off"
                                                            : "command bar highlight GetShears"});
        m.OnCutsceneEnded();
        EXPECT_EQ(m.GetTimers().GetCount(), 4) << "only once per cross cutscene end";
    }
}

// The achievement's timer runs 2 s before the opening flight and is held while the flight
// and its bars last: 28 s are left once the bars have gone.
TEST_F(Mission01Test, ExtinguishingGivesItsAchievementOnlyWhileTheTimerRuns) {
    for (float after : {26.0f, 30.5f}) {
        SCOPED_TRACE(after);
        delete mission;
        mission = nullptr;
        GetAchievements()->mRecords[EMission01::kFastExtinguishAchievement].mAchieved = false;
        EMission01& m = Loaded();
        MissionJournal journal(m, script, display);
        ThroughOpeningFlight(&journal);
        journal.Advance(after);
        script.log.clear();
        const bool given = after < 28.0f;
        EXPECT_EQ(m.mAchievementWindowOpen, given);
        EXPECT_TRUE(m.MayBeDestroyed(burningCar));
        EXPECT_EQ(GetAchievements()->IsAchieved(EMission01::kFastExtinguishAchievement), given);
        EXPECT_EQ(std::count(script.log.begin(), script.log.end(), "achievement 0"), given ? 1 : 0);
        EXPECT_TRUE(m.mCarExtinguished);
        EXPECT_TRUE(m.GetObjectives().Find(BLString("M01_OBJECTIVE_03")) == nullptr ||
                    m.GetObjectives().IsDone(BLString("M01_OBJECTIVE_03")));
        EXPECT_TRUE(m.MayBeDestroyed(ff1)) << "every object may go out";
    }
}

TEST_F(Mission01Test, TheWeatherFadesToExactlyNothingAndStops) {
    const struct {
        float duration;
        int stepsToZero; // steps of 0.05 s
    } cases[] = {{2.0f, 40}, {0.0f, 1}, {-3.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        missionkit::LayerFade fade;
        fade.mStart = fade.mCurrent = 0.8f;
        fade.mDuration = c.duration;
        int steps = 0;
        while (!fade.mFinished && steps < 1000) {
            EXPECT_TRUE(fade.Step(0.05f));
            ++steps;
            if (steps == c.stepsToZero / 2 && c.stepsToZero > 1) EXPECT_NEAR(fade.mCurrent, 0.4f, 1e-5f);
        }
        EXPECT_EQ(steps, c.stepsToZero);
        EXPECT_EQ(fade.mCurrent, 0.0f);
        EXPECT_FALSE(fade.Step(0.05f)) << "a finished layer is left alone";
    }
    // In the mission, every layer reaches 0 in the scene at its own duration.
    base.WriteParameters("mission01.xml",
                         {{"TimeRainDuration", "1"}, {"TimeStormDuration", "2"}, {"TimeFlashDuration", "0"}});
    EMission01& m = Loaded();
    m.Update();
    EXPECT_EQ(scene->mFlash->GetFrequency(), 0.0f);
    EXPECT_GT(scene->mRain->GetIntensity(), 0.0f);
    for (int i = 0; i < 19; ++i) m.Update();
    EXPECT_EQ(scene->mRain->GetIntensity(), 0.0f);
    EXPECT_TRUE(m.mRain.mFinished);
    EXPECT_FALSE(m.mStorm.mFinished);
    for (int i = 0; i < 20; ++i) m.Update();
    EXPECT_TRUE(m.mStorm.mFinished);
    scene->mRain->SetIntensity(0.5f);
    m.Update();
    EXPECT_EQ(scene->mRain->GetIntensity(), 0.5f) << "a finished fade no longer sets the layer";
}

TEST_F(Mission01Test, TheCameramanGetsIntoTheCarAtHisPathsEnd) {
    EMission01& m = Loaded();
    auto* path = dynamic_cast<EPath*>(scene->FindPathByNameA("tv_guy"));
    auto* other = dynamic_cast<EPath*>(scene->FindPathByNameA("panic01"));
    ASSERT_TRUE(path && other);
    m.OnPathEndReached(other, cameraman);
    EXPECT_TRUE(cameraman->GetActionList()->IsEmpty());
    m.OnPathEndReached(path, cameraman);
    ASSERT_FALSE(cameraman->GetActionList()->IsEmpty());
    EXPECT_STREQ(cameraman->GetActionList()->GetFirst()->GetName(), "EActionEnterCar");
}

// A map without any of the named actors: every step skips what it lacks, and a cutscene
// waits for a camera location the scene does not have.
TEST_F(Mission01Test, AMapWithoutTheNamedActorsRunsWithoutThem) {
    for (auto* map : {&scene->mGameObjects, &scene->mVirtualObjects, &scene->mPaths})
        for (auto* n = map->First(); n; n = map->Next(n)) n->value->SetName(BLWString(u"x"));
    for (const mediagen::ManifestCamera& c : mediagen::Mission01Manifest().cameras)
        scene->RemoveCameraLocation(c.name);
    mission = new EMission01();
    SetRunningMission(mission);
    EMission01& m = *mission;
    m.OnMapLoaded();
    for (int32_t id :
         {m.mBurningCar, m.mVictim, m.mCameraman, m.mCarSlice, m.mCrashSoundPoint, m.mCameramanPath})
        EXPECT_EQ(id, -1);
    EXPECT_TRUE(m.mInjured.size() == 1 && m.mPanic.empty());
    // The opening flight over a course of no locations is over at once.
    for (int i = 0; i < 100; ++i) {
        m.Update();
        scene->UpdateCameraMoves(0.05f);
    }
    ASSERT_TRUE(m.mActive);
    m.mVictimDelivered = m.mCarExtinguished = true;
    for (int i = 0; i < 400; ++i) {
        m.Update();
        scene->UpdateCameraMoves(0.05f);
        EXPECT_EQ(m.CheckResult(), 0);
    }
    EXPECT_TRUE(m.mCrossStarted);
    EXPECT_EQ(m.mCutsceneState, EMission01::kCrossFirst) << "the move to a missing view never ends";
    EXPECT_TRUE(m.MayExplode(burningCar));
    EXPECT_TRUE(m.MayBeDestroyed(burningCar));
}

// --- Saved form -------------------------------------------------------------------------------

// Every field set apart from its default and the others.
void Busy(EMission01& m) {
    float f = 1.5f;
    for (float* p : {&m.mAchievementTime, &m.mHint04Time, &m.mHint05Time, &m.mHint07Time,
                     &m.mCutscene01ActivateTime, &m.mCutscene01WaitingTime, &m.mMissionFail01Time,
                     &m.mCutscene01CameraSpeed, &m.mExplosionTransitionTime, &m.mExplosionTime,
                     &m.mCrossDustEffectsTime, &m.mCrossCarReplaceTime, &m.mStopPanicAfter})
        *p = (f += 1.0f);
    for (float& t : m.mCrossTransition) t = (f += 1.0f);
    for (float& t : m.mCrossDuration) t = (f += 1.0f);
    for (missionkit::LayerFade* fade : {&m.mRain, &m.mStorm, &m.mLightning}) {
        fade->mFinished = fade == &m.mStorm;
        fade->mStart = (f += 1.0f);
        fade->mCurrent = (f += 1.0f);
        fade->mDuration = (f += 1.0f);
        fade->mElapsed = (f += 1.0f);
    }
    int32_t id = 500;
    for (int32_t* p :
         {&m.mBurningCar, &m.mCarEnter, &m.mCarSmash, &m.mCarSlice, &m.mSmallAmbulance, &m.mAmbulance,
          &m.mFireEngine, &m.mVictim, &m.mCameraman, &m.mCameramanPath, &m.mCrashSoundPoint, &m.mFailReason,
          &m.mCutsceneState, &m.mVehiclesToArrive, &m.mInjuredAtStart})
        *p = ++id;
    m.mPanic = {7, 8, 9};
    m.mInjured = {11, 12};
    m.mWreckPosition = VisVector_cl(-1.0f, -2.0f, -3.0f, 1.0f);
    bool on = false;
    for (bool* p : {&m.mActive,
                    &m.mOpeningRunning,
                    &m.mExplosionStarted,
                    &m.mCrossStarted,
                    &m.mCrossJustEnded,
                    &m.mVehicleEmptied[0],
                    &m.mVehicleEmptied[1],
                    &m.mVehicleEmptied[2],
                    &m.mCarSwapped,
                    &m.mPanicStarted,
                    &m.mPanicFlee,
                    &m.mVictimDelivered,
                    &m.mCarExtinguished,
                    &m.mAchievementWindowOpen,
                    &m.mExtinguishGiven,
                    &m.mShearsGiven,
                    &m.mHint04Played,
                    &m.mHint05Played,
                    &m.mFailTimerFired,
                    &m.mAllArrived,
                    &m.mHint02,
                    &m.mHint03,
                    &m.mExtinguisherTaken,
                    &m.mHint05,
                    &m.mHint06,
                    &m.mHint07,
                    &m.mHint08,
                    &m.mCuttingHint,
                    &m.mObjective01Done,
                    &m.mObjective03Added,
                    &m.mObjective06Added,
                    &m.mObjective07Added,
                    &m.mObjective08Added,
                    &m.mObjective05Done,
                    &m.mTreatmentStarted,
                    &m.mBearerHighlightArmed})
        *p = (on = !on);
}

TEST_F(Mission01Test, TheSavedFormKeepsEveryFieldInItsOrder) {
    EMission01 empty;
    const std::vector<uint8_t> baseBytes = [] {
        EMission plain;
        return Save(plain);
    }();
    EMission01 m;
    Busy(m);
    const std::vector<uint8_t> bytes = Save(m);
    // The mission's own fields after the base part: 9 fades' worth of bytes, 9 ids, the
    // panic list, 5 floats, 14 bools, and so on to the injured list at the end.
    const size_t own = 1 + 3 * 17 + 9 * 4 + 4 + 3 * 4 + 5 * 4 + 14 + 4 + 4 + 1 + 4 + 1 + 5 * 4 + 1 + 14 * 4 +
                       2 + 4 + 11 + 4 + 8 + 2 + 16 + 3 + 4 + 2 * 4;
    ASSERT_EQ(bytes.size(), baseBytes.size() + own);
    std::vector<uint8_t> tail(bytes.begin() + long(baseBytes.size()), bytes.end());
    // The reserved float after "Hint07Time" is written as 0.
    const size_t reserved = 1 + 3 * 17 + 9 * 4 + 4 + 3 * 4 + 3 * 4;
    EXPECT_EQ(std::vector<uint8_t>(tail.begin() + long(reserved), tail.begin() + long(reserved) + 4),
              std::vector<uint8_t>(4, 0));
    // The injured list comes last: a count of 2, then 11 and 12.
    EXPECT_EQ(std::vector<uint8_t>(tail.end() - 12, tail.end()),
              (std::vector<uint8_t>{2, 0, 0, 0, 11, 0, 0, 0, 12, 0, 0, 0}));
    EMission01 read;
    ASSERT_TRUE(Load(read, bytes));
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_EQ(read.mInjured, m.mInjured);
    EXPECT_EQ(read.mPanic, m.mPanic);
    EXPECT_FLOAT_EQ(read.mWreckPosition.z, -3.0f);
    EXPECT_NE(Save(empty), bytes);
}

TEST_F(Mission01Test, ACutOrOverlongSavedFormIsRefused) {
    EMission01 m;
    Busy(m);
    const std::vector<uint8_t> bytes = Save(m);
    const size_t baseSize = [] {
        EMission plain;
        return Save(plain).size();
    }();
    for (size_t cut = baseSize; cut < bytes.size(); ++cut) {
        EMission01 read;
        EXPECT_FALSE(Load(read, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
    // A panic list claiming more identifiers than the bytes left.
    std::vector<uint8_t> overlong = bytes;
    const size_t panicCount = baseSize + 1 + 3 * 17 + 9 * 4;
    overlong[panicCount + 3] = 0x7f;
    EMission01 read;
    EXPECT_FALSE(Load(read, overlong));
}

// A game saved after the victim was delivered keeps waiting for the injured of the map:
// the loaded mission does not mark "M01_OBJECTIVE_06" done at its next check.
TEST_F(Mission01Test, ALoadedGameStillKnowsTheInjured) {
    EMission01& m = Loaded();
    ThroughOpeningFlight();
    m.GetObjectives().AddWithCounts(BLString("M01_OBJECTIVE_06"), 0, 1);
    m.mObjective06Added = true;
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new EMission01();
    ASSERT_TRUE(Load(*loaded, bytes));
    SetRunningMission(loaded);
    EXPECT_EQ(loaded->CheckResult(), 0);
    EXPECT_FALSE(loaded->GetObjectives().IsDone(BLString("M01_OBJECTIVE_06")));
    victim->mTreated = 1;
    victim->mLife = victim->mMaxLife;
    loaded->CheckResult();
    EXPECT_TRUE(loaded->GetObjectives().IsDone(BLString("M01_OBJECTIVE_06")));
    SetRunningMission(mission);
    delete loaded;
}

// The game's block keeps the mission only from the save version that has a place for it:
// an older body neither writes nor expects one, and loads into a game without a mission
// as it always did.
TEST_F(Mission01Test, TheGamesBlockKeepsTheMissionFromItsVersionOn) {
    EMission01& m = Loaded();
    ThroughOpeningFlight();
    const int older = EScene::kMissionBlockVersion - 1;
    SetRunningMission(nullptr);
    const std::vector<uint8_t> olderAlone = SaveGameBlock(older);
    const std::vector<uint8_t> newerAlone = SaveGameBlock();
    SetRunningMission(&m);
    const struct {
        int version;
        bool withMission;
        bool missionLoaded;
    } cases[] = {{older, false, false},
                 {older, true, false},
                 {EScene::kSaveVersion, false, false},
                 {EScene::kSaveVersion, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << (c.withMission ? " with" : " without"));
        SetRunningMission(c.withMission ? &m : nullptr);
        const std::vector<uint8_t> bytes = SaveGameBlock(c.version);
        if (c.version == older) EXPECT_EQ(bytes, olderAlone) << "an older body has no mission block";
        if (!c.withMission) EXPECT_EQ(bytes, c.version == older ? olderAlone : newerAlone);
        SetRunningMission(nullptr);
        ASSERT_TRUE(LoadGameBlock(bytes, c.version)) << scenetest::LastConsoleLine();
        auto* loaded = dynamic_cast<EMission01*>(GetRunningMission());
        EXPECT_EQ(loaded != nullptr, c.missionLoaded);
        if (loaded) {
            EXPECT_TRUE(loaded->mActive);
            EXPECT_EQ(loaded->mCutsceneState, m.mCutsceneState);
            EXPECT_EQ(loaded->mInjured, m.mInjured);
            EXPECT_EQ(loaded->mPanic, m.mPanic);
            EXPECT_EQ(loaded->mVictim, victim->GetID());
            EXPECT_EQ(Save(*loaded, EScene::kSaveVersion), Save(m, EScene::kSaveVersion));
        }
        LeaveLoadedMission();
    }
    SetRunningMission(&m);
}

// A mission block cut anywhere, or naming a mission the game does not know, fails the
// load with a message and leaves no half-read mission running.
TEST_F(Mission01Test, ACutOrUnknownMissionBlockFailsTheLoad) {
    EMission01& m = Loaded();
    ThroughOpeningFlight();
    SetRunningMission(nullptr);
    const std::vector<uint8_t> alone = SaveGameBlock();
    SetRunningMission(&m);
    const std::vector<uint8_t> bytes = SaveGameBlock();
    SetRunningMission(nullptr);
    // The block starts where the two saves part: the presence flag, then the index.
    const size_t flag =
        size_t(std::mismatch(alone.begin(), alone.end(), bytes.begin()).first - alone.begin());
    ASSERT_LT(flag + 5, bytes.size());
    ASSERT_EQ(bytes[flag], 1);
    const size_t blockEnd = flag + (bytes.size() - alone.size()) + 1;
    for (size_t cut = flag; cut < blockEnd; ++cut) {
        EXPECT_FALSE(LoadGameBlock(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
        EXPECT_EQ(GetRunningMission(), nullptr) << cut;
        LeaveLoadedMission();
    }
    EXPECT_NE(scenetest::LastConsoleLine().find("damaged"), std::string::npos)
        << scenetest::LastConsoleLine();
    for (int32_t index : {-1, 77, 1000000}) {
        std::vector<uint8_t> unknown = bytes;
        for (int i = 0; i < 4; ++i) unknown[flag + 1 + size_t(i)] = uint8_t(uint32_t(index) >> (8 * i));
        EXPECT_FALSE(LoadGameBlock(unknown)) << index;
        EXPECT_EQ(GetRunningMission(), nullptr) << index;
        EXPECT_NE(scenetest::LastConsoleLine().find("unknown mission " + std::to_string(index)),
                  std::string::npos)
            << scenetest::LastConsoleLine();
        LeaveLoadedMission();
    }
    // A block a byte short: the mission's form reads into the closing mark, which then
    // does not read as one.
    std::vector<uint8_t> shifted = bytes;
    shifted.erase(shifted.begin() + long(blockEnd) - 5);
    EXPECT_FALSE(LoadGameBlock(shifted));
    EXPECT_EQ(GetRunningMission(), nullptr);
    LeaveLoadedMission();
    SetRunningMission(&m);
}

} // namespace
