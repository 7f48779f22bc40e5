// The 2013 pack's third mission on its manifest's map built in code: what the map load
// files (and the rules it files by), the parameter file with and without its keys, the
// bombs (arming, countdown, defusing, the hint once a second, the refused second user,
// the flight to the live bomb and the explosion that fails the mission), the extremists
// (lurking, the drone, the attack's three starts, arrests), and the saved form (every
// field, cut at every byte, taken mid-course and played on).

#include "Game/actions/EAction.h"
#include "Game/actions/EActionList.h"
#include "Game/actions/EActionTag.h"
#include "Game/actions/person/Bombing.h"
#include "Game/commands/ECommand.h"
#include "Game/commands/ECommandManager.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2013_03.h"
#include "Game/objects/prototype.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "render/ViewHelper.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/pack2013_03manifest.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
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
using M03 = EMission2013_03;

class Mission2013_03Test : public MissionTest {
protected:
    Mission2013_03Test() : map(*scene) {
        ECommandManager::CreateInstance();
        for (const char* name : {"Repair", "Use"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        SetMissionScriptDisplay(&script);
        map.Build(mediagen::Pack2013Mission03Manifest());
        worker = Prototype(u"Civil Worker 01");
        Parameters({});
        // The patrol cars take arrested persons along.
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value); v && missionkit::NameIs(v, "squad_patrol"))
                v->SetTransportCapacity(8, true);
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            auto* p = dynamic_cast<EPerson*>(n->value);
            const std::string name = p ? p->GetNarrowName().GetText() : "";
            if (name.rfind("squad_", 0) == 0 || name.rfind("technician", 0) == 0) {
                p->mRole = std::make_unique<PersonRoleInfo>(p, EPerson::kRoleSquad);
                p->mIsSquadUnit = true;
            }
            if (name.rfind("technician", 0) == 0) p->AssignCommand("Repair", true);
            if (name.rfind(mediagen::kP1303ExtremistPrefix, 0) == 0) {
                p->mRole = std::make_unique<PersonRoleGangster>(p);
                p->mEquipment = 64;
            }
            if (name.rfind("worker", 0) == 0 || name.rfind("action_worker", 0) == 0 || name == "s2_victim")
                p->mPrototype = worker.get();
        }
    }
    ~Mission2013_03Test() override {
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        SetMissionScriptDisplay(nullptr);
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) {
                object->RemoveAllCommands();
                object->mPrototype = nullptr;
            }
        ECommandManager::DestroyInstance();
        SetGameSpeed(1.0f);
    }
    static std::unique_ptr<EPrototype> Prototype(const char16_t* name) {
        auto p = std::make_unique<EPrototype>(EPrototype::kPerson, u"", name, u"mod:Prototypes/test.q4p",
                                              EPrototype::New{});
        p->mName = BLWString(name);
        return p;
    }
    // The parameter file: a few keys that let the course be followed, with the test's own
    // values over them (every other key reads 0).
    void Parameters(const std::vector<std::pair<std::string, std::string>>& own) {
        std::vector<std::pair<std::string, std::string>> values = {
            {"CutSceneStart_CameraSpeedInMeters", "10"},
            {"BombPartFailTime", "600"},
            {"BombDefuseTime", "30"},
            {"BombShowExplosionTime", "4"},
            {"TimeAttackerStartAttack", "240"},
            {"Hint05SendSEKDrone", "60"},
            {"FailedInjuredCivil", "1"},
            {"DamageAgainstWorker", "100"}};
        for (const auto& kv : own) {
            auto it = std::find_if(values.begin(), values.end(),
                                   [&](const auto& v) { return v.first == kv.first; });
            if (it != values.end())
                it->second = kv.second;
            else
                values.push_back(kv);
        }
        base.WriteParameters(M03::kParameterFile, values);
    }
    // A fresh mission on the field as the map has it: what an earlier mission of the same
    // test did to the objects is undone first.
    M03& Loaded() {
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) {
                object->ClearActions();
                object->mPhysicsActive = false;
                if (auto* person = dynamic_cast<EPerson*>(object)) {
                    person->mTransportVehicleId = -1;
                    person->mLifeState = EPerson::kHealthy;
                }
                if (auto* vehicle = dynamic_cast<EVehicle*>(object))
                    std::fill(vehicle->mTransports.begin(), vehicle->mTransports.end(), 0);
            }
        for (int i = 1; i <= 4; ++i)
            if (EGenericObject* bomb = Bomb(i)) bomb->Show();
        delete mission;
        mission = new M03();
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // Started, its opening flight over, nothing said yet.
    M03& Running() {
        M03& m = Loaded();
        m.OnCameraPathEnded();
        Said();
        script.log.clear();
        display.log.clear();
        return m;
    }
    static std::vector<std::string> Said() {
        std::vector<std::string> said;
        for (const SupervisorMessage& message : Supervisor::GetQueue())
            said.push_back(message.mName.ToNarrow().GetText());
        Supervisor::Clear();
        return said;
    }
    static int Count(const std::vector<std::string>& list, const std::string& item) {
        return int(std::count(list.begin(), list.end(), item));
    }
    bool Logged(const std::string& line) const { return Count(script.log, line) > 0; }
    static int Step(M03& m) {
        m.Update();
        return m.CheckResult();
    }
    // The timer run out as the game's timers would report it.
    static void Expire(M03& m, const char* name) {
        m.GetTimers().RemoveTimer(BLString(name));
        m.OnTimer(name, 0.0f);
    }
    EPerson* Person(const char* name) { return map.Get<EPerson>(name); }
    EGenericObject* Object(const char* name) { return map.Get(name); }
    // Looked up in the scene: a test may have taken a bomb away.
    EGenericObject* Bomb(int number) {
        const std::string name = "bomb0" + std::to_string(number);
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* o = dynamic_cast<EGenericObject*>(n->value); o && name == o->GetNarrowName().GetText())
                return o;
        return nullptr;
    }
    std::vector<EPerson*> Squad() {
        std::vector<EPerson*> found;
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* p = dynamic_cast<EPerson*>(n->value);
                p && std::string(p->GetNarrowName().GetText()) == "squad_officer")
                found.push_back(p);
        return found;
    }
    EVehicle* Patrol() { return map.Get<EVehicle>("squad_patrol"); }
    EObjective* Objective(M03& m, const char* name) { return m.GetObjectives().Find(BLString(name)); }
    // A person set down elsewhere, in the grid's cells of that place.
    void Move(EPerson* person, float x, float y) {
        scene->GetGrid().RemoveActor(person, true);
        person->SetPosition(x, y, 0.0f);
        person->mBoundsCentre = person->mPosition;
        person->mBoxMin = VisVector_cl(x - 20, y - 20, 0, 1);
        person->mBoxMax = VisVector_cl(x + 20, y + 20, 180, 1);
        scene->GetGrid().AddActor(person);
    }
    // A use of the object by the unit, started as the action framework reports it.
    void StartUse(M03& m, EPerson* user, EGenericObject* target, float& duration) {
        EActionInfo info;
        info.Owner = user;
        info.Data0.SetInt(target->GetID());
        info.Data2.SetPointer(&duration);
        m.OnActionStart("EActionUse", &info);
    }
    // Defuses so many bombs (by a unit member who is no technician), from bomb01 on.
    void Defuse(M03& m, int count) {
        for (int i = 1; i <= count; ++i) m.OnEquipmentUsed(Squad()[0], Bomb(i));
    }
    // The second phase begun the way the game gets there: three bombs and a technician's use.
    void SecondPhase(M03& m) {
        Defuse(m, 3);
        EPerson* technician = Person("technician01");
        ASSERT_NE(technician->PushActionUse(0, Bomb(4), 30.0f), nullptr);
        float duration = 0.0f;
        StartUse(m, technician, Bomb(4), duration);
        ASSERT_TRUE(m.mSecondPhase);
        technician->ClearActions();
        Said();
        script.log.clear();
    }

    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    std::unique_ptr<EPrototype> worker;
    M03* mission = nullptr;
};

TEST_F(Mission2013_03Test, TheMapLoadFilesTheFieldByItsFirstMatchingRule) {
    // The edge cases of the rules: a bomb's name followed by more is no bomb, a third
    // repairer finds no slot, and the names ignore case.
    map.File(new EObject(), "BOMB02_pfx02", 0, 0);
    map.File(new EObject(), "bomb05", 0, 0);
    map.File(new EObject(), "xx_scene2_burn", 0, 0); // 14 characters
    map.File(new EObject(), "xscene2_burn", 0, 0);   // 12: no fire of the scene
    EPerson* third = map.Person("repairer", EPerson::kRoleSquad, 10, 10);
    third->AssignCommand("Repair", true);
    M03& m = Loaded();
    EXPECT_EQ(script.log.front(), "soundtrack 2013_03 0.00");
    EXPECT_TRUE(Logged("derrick 0"));
    for (int i = 0; i < 4; ++i) {
        EGenericObject* bomb = Bomb(i + 1);
        EXPECT_EQ(m.mBombIds[i], bomb->GetID());
        EXPECT_FALSE(bomb->mObjectFlags & EGenericObject::kFlagNotSelectable);
        EXPECT_FALSE(bomb->mHidden);
    }
    for (const char* effect : {"bomb01_pfx01", "BOMB02_pfx02"})
        EXPECT_TRUE(Object(effect)->mHidden) << effect;
    EXPECT_EQ(m.BombIndex(Object("bomb05")->GetID()), -1);
    ASSERT_EQ(m.mAttackers.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const M03::AttackerRecord& r = m.mAttackers[i];
        auto* person = dynamic_cast<EPerson*>(scene->FindActor(r.mPersonId));
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(person->GetNarrowName().GetText(), "extremist0" + std::to_string(i + 1));
        EXPECT_TRUE(person->mHidden);
        EXPECT_TRUE(person->mObjectFlags & 0x2000u);
        EXPECT_EQ(dynamic_cast<PersonRoleGangster*>(person->GetRole())->GetBehaviour(), 13);
        EXPECT_EQ(person->mPath, nullptr);
        EXPECT_FLOAT_EQ(r.mWaitTime, 0.0f);
        EXPECT_FALSE(r.mAtPathEnd);
    }
    // "konvoi10" sorts before "konvoi2": byte order, not numbers. All hidden.
    ASSERT_EQ(m.mConvoyIds.size(), 3u);
    const char* order[] = {"konvoi10", "konvoi2", "konvoi3"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(scene->FindObject(m.mConvoyIds[i])->GetNarrowName().GetText(), std::string(order[i]));
        EXPECT_TRUE(scene->FindObject(m.mConvoyIds[i])->mHidden);
    }
    EXPECT_EQ(m.mSceneTwoFireIds,
              (std::vector<int32_t>{Object("scene2_burn")->GetID(), Object("01_scene2_burn")->GetID(),
                                    Object("xx_scene2_burn")->GetID()}));
    EXPECT_EQ(m.mTechnicianIds[0], Person("technician01")->GetID());
    EXPECT_EQ(m.mTechnicianIds[1], Person("technician02")->GetID());
    EXPECT_EQ(m.mCivilWorkerIds.size(), 5u) << "three workers, the fleeing one and the hidden victim";
    EXPECT_EQ(m.mCampFireIds.size(), 2u);
    EXPECT_EQ(m.mDrillingFireIds.size(), 2u);
    EXPECT_EQ(m.mW1Ids.size() + m.mW2VehicleIds.size() + m.mW3VehicleIds.size(), 3u);
    EXPECT_EQ(m.mSceneOneIds, std::vector<int32_t>{Object("s1_tent")->GetID()});
    ASSERT_EQ(m.mSceneTwoIds.size(), 2u);
    EPerson* victim = Person("s2_victim");
    EXPECT_TRUE(victim->mHidden);
    EXPECT_TRUE(victim->mObjectFlags & 0x2000u);
    ASSERT_EQ(m.mSuspendedLifeLoss.size(), 1u) << "the person of the later scene loses no life meanwhile";
    EXPECT_EQ(m.mSuspendedLifeLoss[0].first, victim->GetID());
    EXPECT_FLOAT_EQ(m.mSuspendedLifeLoss[0].second, 2.0f);
    EXPECT_FLOAT_EQ(victim->mInjuredLifeDrain, 0.0f);
    const M03::RocketSceneObjects& r = m.mRocketScene;
    EXPECT_EQ(r.mShooterId, Person("cutscene_terrorist")->GetID());
    EXPECT_EQ(Person("cutscene_terrorist")->GetRoleType(), EPerson::kRoleCivilian);
    EXPECT_TRUE(Person("cutscene_terrorist")->mHidden);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(r.mEffectIds[i].size(), 1u) << i;
    EXPECT_EQ(r.mHouseActionId, Object("house_action")->GetID());
    EXPECT_FALSE(Object("wheel_before")->mHidden);
    for (const char* hidden : {"wheel_action", "car_after", "tree_action", "rocketdebris", "action_worker01",
                               "cutscene_rocketlauncher"})
        EXPECT_TRUE(Object(hidden)->mHidden) << hidden;
    auto* rocketPath = dynamic_cast<EPath*>(scene->FindPathByNameA("rocketpath"));
    EXPECT_EQ(r.mRocketPathId, rocketPath->GetID());
    EXPECT_EQ(rocketPath->mCollisionMode, EPath::kCollisionIgnore);
    EXPECT_EQ(m.mTeleportAwayId, scene->FindVirtualObjectByName("teleport_away")->GetID());
    EXPECT_EQ(m.mFreeAccessIds.size(), 1u);
    EXPECT_EQ(m.mBarricadeIds.size(), 1u);
    EXPECT_EQ(m.mStartCutsceneTriggerId, scene->FindTriggerByName("startcutscene")->GetID());
    EXPECT_EQ(m.mEscapeTriggerId, scene->FindTriggerByName("escape")->GetID());
    // The supply rules.
    EXPECT_EQ(m.GetReinforcementHint(22), BLWString(u"M03_sw2013_hint_nachschub_02"));
    // The opening flight holds the timers started at load.
    EXPECT_EQ(m.mCutsceneState, M03::kOpeningFlight);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    EXPECT_FALSE(m.IsCameraPathHeld()) << "the opening flight looks at its look-at path";
    EXPECT_EQ(m.CheckResult(), 0);
}

TEST_F(Mission2013_03Test, TimersAreRegisteredWithTheirDurationsAndOnlyTheBombPhasesRun) {
    struct Row {
        const char* name;
        float seconds;
        bool started;
    };
    Parameters({{"BombPartFailTime", "300"},
                {"BombShowExplosionTime", "7"},
                {"Hint02TimeDefuseBombs", "11"},
                {"CutSceneScene2_blackscreen", "5"},
                {"CutSceneScene2_effect4", "4.5"},
                {"CutSceneScene2_Sound_WheelOnGround", "2.5"}});
    M03& m = Loaded();
    const Row rows[] = {
        {"Hint02TimeDefuseBombs", 11, true},
        {"Hint03TimeDefuseBombs2", 0, true},
        {"Timer_Countdown", 1, true},
        {"showbombexplosiontimer", 7, false},
        {"bombfail", 300, true},
        {"BombDefuseTimer", 1, false},
        {"Hint05SendSEKDrone", 60, false},
        {"TimeAttackerStartAttack", 240, false},
        {"action04", 4.5f, false},
        {"blackbars", 3, false},
        {"camerawait", 0, false},
        {"mod:Audio/FX/destruction/traincrash02.wav", 2.5f, false},
    };
    for (const Row& row : rows) {
        EMissionTimer* t = m.GetTimers().Find(BLString(row.name));
        ASSERT_NE(t, nullptr) << row.name;
        EXPECT_FLOAT_EQ(t->mDuration, row.seconds) << row.name;
        EXPECT_EQ(t->mRunning, row.started) << row.name;
        EXPECT_EQ(t->mMode, std::string(row.name) == "Timer_Countdown" ? 0 : 1) << row.name;
    }
    EXPECT_FLOAT_EQ(m.mCountdownLeft, 300.0f);
    EXPECT_EQ(m.GetTimers().GetCount(), 30);
    EXPECT_EQ(m.mCameraPaths[M03::kPathStart].mName, BLWString("start"));
    EXPECT_FLOAT_EQ(m.mCameraPaths[M03::kPathStart].mStartSpeed, 0.0f);
    EXPECT_EQ(m.mCameraPaths[M03::kPathRocket].mName, BLWString("rocket"));
}

TEST_F(Mission2013_03Test, WithoutItsFileTheDefaultsHoldAndAFileWithoutTheCountdownFailsAtOnce) {
    base.Write(M03::kParameterFile, "this is no parameter file");
    M03& defaults = Loaded();
    EXPECT_FLOAT_EQ(defaults.mBombFailTime, 600.0f);
    EXPECT_FLOAT_EQ(defaults.mCountdownLeft, 600.0f);
    EXPECT_FLOAT_EQ(defaults.mAttackInterval, 3.0f);
    EXPECT_EQ(defaults.mFailedInjuredCivil, 1);
    // Our choice where no value is given: the explosion scene ends at the next step.
    EXPECT_FLOAT_EQ(defaults.GetTimers().Find(BLString("showbombexplosiontimer"))->mDuration, 0.0f);
    for (const char* oneSecond : {"camerawait", "mod:Audio/FX/destruction/traincrash02.wav", "blackbars"})
        EXPECT_FLOAT_EQ(defaults.GetTimers().Find(BLString(oneSecond))->mDuration, 1.0f) << oneSecond;
    EXPECT_TRUE(defaults.mCameraPaths[M03::kPathStart].mName.GetLength() == 0);
    EXPECT_EQ(defaults.mCutsceneState, M03::kNoCutscene) << "no course to fly: the opening ends at once";
    EXPECT_NE(Objective(defaults, "MX03_OBJECTIVE_01"), nullptr);

    // A file without "BombPartFailTime": the countdown is 0, and "bombfail" flies to a bomb
    // at its first expiry.
    base.WriteParameters(M03::kParameterFile, {{"CutSceneStart_CameraSpeedInMeters", "10"}});
    M03& m = Loaded();
    EXPECT_FLOAT_EQ(m.mCountdownLeft, 0.0f);
    EXPECT_FLOAT_EQ(m.GetTimers().Find(BLString("bombfail"))->mDuration, 0.0f);
    EXPECT_EQ(m.mAttackersToStop, 0) << "a missing key reads 0";
    EXPECT_EQ(m.mCutsceneState, M03::kOpeningFlight);
    m.OnCameraPathEnded();
    Expire(m, "bombfail");
    EXPECT_TRUE(m.mBombExploded);
    EXPECT_EQ(m.mCutsceneState, M03::kBombFlight);
}

TEST_F(Mission2013_03Test, AMapWithoutBombsOrWithAttackersWithoutPathsPlaysOn) {
    // No bombs: nothing is armed, "bombfail" flies nowhere, and a use is no defusing.
    for (int i = 1; i <= 4; ++i) scene->RemoveActor(Bomb(i));
    M03& m = Running();
    for (int32_t id : m.mBombIds) EXPECT_EQ(id, -1);
    Expire(m, "bombfail");
    EXPECT_FALSE(m.mBombExploded);
    m.OnEquipmentUsed(Squad()[0], Object("obj_fire_camp01"));
    EXPECT_EQ(m.mDefusedBombs, 0);
    EXPECT_EQ(Step(m), 0);
    // Extremists without a path of their own come out where they hide and go for the
    // nearest worker from there.
    for (const char* path : {"extremist01", "extremist02", "extremist03", "extremist04"})
        scene->RemoveActor(scene->FindPathByNameA(path));
    M03& n = Running();
    for (const M03::AttackerRecord& r : n.mAttackers) EXPECT_EQ(r.mPathId, -1);
    n.BeginSecondPhase();
    Expire(n, "TimeAttackerStartAttack");
    ASSERT_TRUE(n.mAttackStarted);
    EPerson* extremist = Person("extremist03");
    EXPECT_EQ(extremist->mPath, nullptr);
    extremist->ClearActions();
    n.FindAttacker(extremist->GetID())->mWaitTime = 3.0f;
    Step(n);
    EXPECT_EQ(extremist->mTargetObjectId, Person("worker01")->GetID());
}

TEST_F(Mission2013_03Test, TheOpeningFlightsEndArmsTheBombsAndBringsTheFirstObjective) {
    M03& m = Loaded();
    EXPECT_EQ(Objective(m, "MX03_OBJECTIVE_01"), nullptr);
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, M03::kNoCutscene);
    EXPECT_TRUE(m.IsCameraPathHeld());
    EObjective* first = Objective(m, "MX03_OBJECTIVE_01");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mCount, 0);
    EXPECT_EQ(first->mTotal, 4);
    for (int i = 1; i <= 4; ++i) {
        auto* action = dynamic_cast<EActionBomb*>(Bomb(i)->GetActionList()->GetFirst());
        ASSERT_NE(action, nullptr) << i;
        EXPECT_FLOAT_EQ(action->mTimer, 700.0f) << "the countdown, not the bomb, sets it off";
    }
    EXPECT_TRUE(Logged("unit bars closed"));
    EXPECT_EQ(display.Count("cursor"), 1);
    EXPECT_TRUE(m.IsEquipmentOptionSet()) << "a use plays the disarm animation";
    // A bomb that lies in the physics is not armed.
    M03& n = Loaded();
    Bomb(2)->ClearActions();
    Bomb(2)->mPhysicsActive = true;
    n.OnCameraPathEnded();
    EXPECT_FALSE(Bomb(2)->HasAction("EActionBomb"));
    Bomb(2)->mPhysicsActive = false;
}

TEST_F(Mission2013_03Test, TheCountdownShowsMinutesAndSecondsNeverBelowZeroAndClearsAtTheFourthBomb) {
    M03& m = Running();
    struct Row {
        float left;
        const char* shown;
    };
    for (const Row& row : {Row{601.0f, "10:00"}, Row{600.5f, "09:59"}, Row{61.9f, "01:00"},
                           Row{1.0f, "00:00"}, Row{0.25f, "00:00"}}) {
        m.mCountdownLeft = row.left;
        m.OnTimer("Timer_Countdown", 1.0f);
        EXPECT_EQ(display.countdown, row.shown) << row.left;
        EXPECT_GE(m.mCountdownLeft, 0.0f);
    }
    Defuse(m, 4);
    m.OnTimer("Timer_Countdown", 1.0f);
    EXPECT_EQ(display.countdown, "");
    EXPECT_EQ(m.GetTimers().Find(BLString("Timer_Countdown")), nullptr);
}

TEST_F(Mission2013_03Test, DefusingCountsEachBombWithOneHintASecondAndTheFourthDoneBySupervisor) {
    M03& m = Running();
    float duration = 5.0f;
    StartUse(m, Squad()[0], Bomb(1), duration);
    EXPECT_FLOAT_EQ(duration, 30.0f) << "the defuse time";
    float other = 5.0f;
    StartUse(m, Squad()[0], Object("obj_fire_camp01"), other);
    EXPECT_FLOAT_EQ(other, 5.0f) << "another object keeps its use time";
    // Three in one second: one voice at once, one when the second is over.
    Defuse(m, 3);
    EXPECT_EQ(m.mDefusedBombs, 3);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(Bomb(i)->mHidden);
    EXPECT_EQ(Count(Said(), "M03_sw2013_hint20"), 1);
    EXPECT_TRUE(m.mHint20Pending);
    EXPECT_EQ(Objective(m, "MX03_OBJECTIVE_01")->mCount, 3);
    Expire(m, "BombDefuseTimer");
    EXPECT_EQ(Count(Said(), "M03_sw2013_hint20"), 1);
    EXPECT_FALSE(m.mHint20Pending);
    Expire(m, "BombDefuseTimer");
    EXPECT_TRUE(Said().empty()) << "nothing waits";
    // A hidden one (defused already) is not counted twice.
    m.OnEquipmentUsed(Squad()[0], Bomb(2));
    EXPECT_EQ(m.mDefusedBombs, 3);
    m.OnEquipmentUsed(Squad()[0], Bomb(4));
    const std::vector<std::string> said = Said();
    EXPECT_EQ(Count(said, "M03_sw2013_superv_obj01"), 1);
    EXPECT_EQ(Count(said, "M03_sw2013_hint20"), 0);
    EXPECT_TRUE(Objective(m, "MX03_OBJECTIVE_01")->mDone);
    Expire(m, "bombfail");
    EXPECT_FALSE(m.mBombExploded) << "all four are safe";
    EXPECT_EQ(m.CheckResult(), 0);
}

TEST_F(Mission2013_03Test, ABombUsedDuringTheBombFlightOrTheExplosionStaysLive) {
    for (int32_t state : {M03::kBombFlight, M03::kBombExplosion}) {
        M03& m = Running();
        m.mCutsceneState = state;
        m.OnEquipmentUsed(Squad()[0], Bomb(3));
        EXPECT_EQ(m.mDefusedBombs, 0) << state;
        EXPECT_FALSE(Bomb(3)->mHidden) << state;
    }
}

TEST_F(Mission2013_03Test, ASecondUnitsUseOnTheBombATechnicianDefusesIsRefused) {
    M03& m = Running();
    EPerson* technician = Person("technician02");
    ASSERT_NE(technician->PushActionUse(0, Bomb(2), 30.0f), nullptr);
    EPerson* officer = Squad()[1];
    EXPECT_FALSE(m.MayUnitRunCommand("Use", officer, Bomb(2)));
    EXPECT_FALSE(m.MayUnitRunCommand("USE", officer, Bomb(2))) << "command names ignore case";
    EXPECT_TRUE(m.MayUnitRunCommand("Use", officer, Bomb(3)));
    EXPECT_TRUE(m.MayUnitRunCommand("Extinguish", officer, Bomb(2)));
    EXPECT_TRUE(m.MayUnitRunCommand("Use", nullptr, Bomb(2))) << "no unit, no refusal";
    technician->ClearActions();
}

TEST_F(Mission2013_03Test, TheSecondPhaseWaitsForATechniciansOnlyActionToBeAUse) {
    M03& m = Running();
    Defuse(m, 3);
    EXPECT_FALSE(m.mSecondPhase) << "three bombs by others: the technicians are not at work";
    EPerson* technician = Person("technician01");
    technician->PushActionUse(0, Object("obj_fire_camp01"), 5.0f);
    technician->PushActionWait(0, 1.0f);
    m.OnEquipmentUsed(Squad()[0], Bomb(3));
    EXPECT_FALSE(m.mSecondPhase) << "a use, but not his only action";
    technician->GetActionList()->RemoveLast();
    float duration = 0.0f;
    StartUse(m, Squad()[0], Bomb(4), duration);
    EXPECT_TRUE(m.mSecondPhase) << "a use on any object counts";
    EXPECT_TRUE(Count(Said(), "M03_sw2013_superv_obj02"));
    EObjective* second = Objective(m, "MX03_OBJECTIVE_02");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->mTotal, 4);
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("Hint05SendSEKDrone")));
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("TimeAttackerStartAttack")));
    EXPECT_EQ(m.mProgressPercent, 20);
    EXPECT_TRUE(Logged("derrick 20"));
    for (const M03::AttackerRecord& r : m.mAttackers) {
        EGenericObject* person = scene->FindObject(r.mPersonId);
        EXPECT_FALSE(person->mObjectFlags & 0x2000u);
        EXPECT_TRUE(person->mHidden) << "still hidden";
    }
    m.BeginSecondPhase();
    EXPECT_EQ(m.mProgressPercent, 20) << "once";
    technician->ClearActions();
}

TEST_F(Mission2013_03Test, BombfailFliesToTheLiveBombNearestTheCameraThenTheExplosionFailsTheMission) {
    ESceneCamera* camera = scene->GetCamera();
    struct Row {
        std::vector<int> defused;
        VisVector_cl look;
        const char* flight; // null: no flight at all
    };
    const Row rows[] = {
        {{}, VisVector_cl(0, 600, 0, 1), "bomb01"},        // a tie goes to the lower number
        {{1}, VisVector_cl(0, 600, 0, 1), "bomb02"},       // a hidden one is defused
        {{}, VisVector_cl(1200, 1800, 0, 1), "bomb04"},    // the nearest
        {{1, 2, 3, 4}, VisVector_cl(0, 0, 0, 1), nullptr}, // none live
    };
    for (const Row& row : rows) {
        M03& m = Running();
        for (int i : row.defused) Bomb(i)->Hide();
        if (camera) camera->LookAt(row.look);
        if (!camera && row.flight && std::string(row.flight) == "bomb04") continue;
        Expire(m, "bombfail");
        if (!row.flight) {
            EXPECT_FALSE(m.mBombExploded);
            EXPECT_EQ(m.mCutsceneState, M03::kNoCutscene);
            continue;
        }
        EXPECT_EQ(m.mCameraPaths[M03::kPathBomb].mName, BLWString(row.flight));
        EXPECT_FLOAT_EQ(m.mCameraPaths[M03::kPathBomb].mSpeed, 300.0f);
        EXPECT_TRUE(m.mBombExploded);
        EXPECT_EQ(m.mCutsceneState, M03::kBombFlight);
        EXPECT_TRUE(m.GetCutscene()->IsRunning());
        EXPECT_EQ(Step(m), 0) << "no failure while the flight runs";
    }
    // The whole course: flight, explosion scene, failure after it.
    Parameters(
        {{"BombPartFailTime", "600"}, {"BombShowExplosionTime", "4"}, {"CutSceneSlowMotionSpeed", "0.25"}});
    M03& m = Running();
    Expire(m, "bombfail");
    EXPECT_FLOAT_EQ(GetGameSpeed(), 0.25f);
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, M03::kBombExplosion);
    EXPECT_FLOAT_EQ(GetGameSpeed(), 1.0f);
    for (int i = 1; i <= 4; ++i) {
        auto* action = dynamic_cast<EActionBomb*>(Bomb(i)->GetActionList()->GetFirst());
        ASSERT_NE(action, nullptr);
        EXPECT_FLOAT_EQ(action->mTimer, 0.1f) << "goes off at once";
    }
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("showbombexplosiontimer")));
    EXPECT_EQ(Step(m), 0);
    Expire(m, "showbombexplosiontimer");
    EXPECT_EQ(m.mCutsceneState, M03::kNoCutscene);
    EXPECT_EQ(Step(m), 2);
    EXPECT_EQ(m.mFailReason, 8);
    EXPECT_EQ(m.GetFailureTextId(), BLWString(u"M03_sw2013_fail08"));
    EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(u"M03_sw2013_superv_fail05"));
    EXPECT_TRUE(Logged("music 0.40"));
}

TEST_F(Mission2013_03Test, FailureTextsFollowTheirReasonsAndAnyOtherIsUnknown) {
    M03& m = Running();
    const char* voices[] = {"01", "02", "02", "02", "03", "03", "04", "05", "07", "06"};
    for (int reason = 1; reason <= 10; ++reason) {
        m.mFailReason = reason;
        char text[32];
        std::snprintf(text, sizeof text, "M03_sw2013_fail%02d", reason);
        EXPECT_EQ(m.GetFailureTextId(), BLWString(text));
        EXPECT_EQ(m.GetFailureSupervisorId(),
                  BLWString((std::string("M03_sw2013_superv_fail") + voices[reason - 1]).c_str()));
    }
    for (int other : {-1, 0, 11}) {
        m.mFailReason = other;
        EXPECT_EQ(m.GetFailureTextId(), BLWString(u"UNKNOWN"));
        EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(u"UNKNOWN"));
    }
    EMissionScore score;
    score.mScore = 0.95f;
    EXPECT_EQ(m.GetSuccessSupervisorId(score), BLWString(u"M03_sw2013_superv_end01"));
    score.mScore = 0.5f;
    EXPECT_EQ(std::string(m.GetSuccessSupervisorId(score).ToNarrow().GetText()).substr(0, 12),
              "SUPERV_RES03");
    EXPECT_FLOAT_EQ(m.GetScoreMultiplier(), 1.0f);
    // Success comes only through the progress window's Continue.
    M03& n = Running();
    EXPECT_EQ(Step(n), 0);
    n.OnProgress2013Closed();
    EXPECT_EQ(Step(n), 1);
}

TEST_F(Mission2013_03Test, ALurkingExtremistShootsTheFirstSquadMemberInSightAndHidesAgain) {
    M03& m = Running();
    SecondPhase(m);
    EPerson* extremist = Person("extremist01");
    const VisVector_cl hiding = extremist->mPositionBeforeHide;
    EPerson* officer = Squad()[0];
    // Not ready before the interval, and nobody near: he stays hidden.
    Step(m);
    EXPECT_TRUE(extremist->mHidden);
    m.mAttackers[0].mWaitTime = 3.0f;
    Step(m);
    EXPECT_TRUE(extremist->mHidden);
    EXPECT_GT(m.mAttackers[0].mWaitTime, 3.0f) << "asked again on every tick";
    // A unit in sight but in an open house he is not in: no show.
    Move(officer, hiding.x + 300.0f, hiding.y);
    officer->mContainingHouseId = 4242;
    Step(m);
    EXPECT_TRUE(extremist->mHidden);
    officer->mContainingHouseId = -1;
    // Busy with another action: neither shows nor hides.
    extremist->PushActionWait(0, 5.0f);
    Step(m);
    EXPECT_TRUE(extremist->mHidden);
    extremist->ClearActions();
    Step(m);
    EXPECT_FALSE(extremist->mHidden);
    EXPECT_EQ(extremist->mTargetObjectId, officer->GetID());
    EXPECT_TRUE(extremist->HasAction("EActionShoot"));
    EXPECT_FLOAT_EQ(m.mAttackers[0].mWaitTime, 0.0f);
    auto* role = dynamic_cast<PersonRoleGangster*>(extremist->GetRole());
    EXPECT_FLOAT_EQ(role->mShootCooldown, 3.0f);
    EXPECT_FLOAT_EQ(role->mSpread, 0.00001f);
    // Two unit members in sight: the first the scene's grid lists is the target, even when
    // the other stands nearer.
    extremist->ClearActions();
    extremist->Hide();
    EPerson* second = Squad()[1];
    const auto firstListed = [&]() -> EPerson* {
        scene->GetGrid().FindActorsInSquare(hiding.x, hiding.y, hiding.z,
                                            MetersToUnits(role->mShootRange) * 0.9f, 0x10);
        for (int i = 0; i < scene->GetGrid().GetResultCount(); ++i)
            if (auto* p = dynamic_cast<EPerson*>(scene->GetGrid().GetResult(i)); p == officer || p == second)
                return p;
        return nullptr;
    };
    // The grid lists by its cells: a layout where the farther one comes first.
    const std::pair<float, float> layouts[][2] = {
        {{-600, 0}, {100, 0}}, {{0, -600}, {0, 100}}, {{600, 0}, {-100, 0}}, {{0, 600}, {0, -100}}};
    bool found = false;
    for (const auto& layout : layouts) {
        Move(officer, hiding.x + layout[0].first, hiding.y + layout[0].second);
        Move(second, hiding.x + layout[1].first, hiding.y + layout[1].second);
        if ((found = firstListed() == officer)) break;
    }
    ASSERT_TRUE(found);
    EPerson* listed = firstListed();
    ASSERT_NE(listed, nullptr);
    m.mAttackers[0].mWaitTime = 3.0f;
    Step(m);
    EXPECT_EQ(extremist->mTargetObjectId, listed->GetID());
    EXPECT_GT(extremist->GetDistanceTo(listed),
              extremist->GetDistanceTo(listed == officer ? second : officer))
        << "the grid's order, not the nearest";
    Move(second, -250, -2300);
    // Done shooting, nobody in sight: hidden again and not to be selected.
    extremist->ClearActions();
    Move(officer, -350, -2300);
    m.mAttackers[0].mWaitTime = 3.0f;
    Step(m);
    EXPECT_TRUE(extremist->mHidden);
    EXPECT_EQ(extremist->mTargetObjectId, -1);
    EXPECT_TRUE(extremist->mObjectFlags & EGenericObject::kFlagNotSelectable);
    // One the drone revealed stays in sight.
    extremist->Show();
    m.OnGangsterFound(extremist);
    m.mAttackers[0].mWaitTime = 3.0f;
    Step(m);
    EXPECT_FALSE(extremist->mHidden);
}

TEST_F(Mission2013_03Test, TheDroneRevealsEachPersonOnceUntilItIsCalledBackOrItsSearchEnds) {
    M03& m = Running();
    SecondPhase(m);
    EPerson* first = Person("extremist02");
    first->AddFlags(EGenericObject::kFlagNotSelectable);
    m.OnGangsterFound(first);
    EXPECT_EQ(Count(Said(), "M03_sw2013_hint06"), 1);
    EXPECT_TRUE(m.mDroneRevealed);
    EXPECT_FALSE(first->mObjectFlags & EGenericObject::kFlagNotSelectable);
    m.OnGangsterFound(first);
    EXPECT_TRUE(Said().empty()) << "the same person again";
    m.OnGangsterFound(nullptr);
    m.OnGangsterFound(Person("extremist03"));
    EXPECT_EQ(Count(Said(), "M03_sw2013_hint06"), 1) << "a different person";
    m.OnFoundPersonLost();
    EXPECT_EQ(m.mRevealedPersonId, -1);
    // Called back: the one shown is told to hide.
    m.OnGangsterFound(first);
    m.AfterPlayerCommand("calldrone", nullptr, nullptr);
    EXPECT_EQ(m.mRevealedPersonId, -1);
    EXPECT_TRUE(first->HasAction("EActionTag"));
    m.OnActionTag(first, "becomeHidden");
    EXPECT_TRUE(first->mHidden);
    // The drone's hint waits for its timer and is skipped once the drone was sent.
    m.AfterPlayerCommand("SendDrone", nullptr, nullptr);
    Expire(m, "Hint05SendSEKDrone");
    EXPECT_EQ(Count(Said(), "M03_sw2013_hint05"), 0);
}

TEST_F(Mission2013_03Test, TheAttackStartsByTimeByArrestsOrByAHurtUnitMemberOnce) {
    const std::vector<std::pair<const char*, std::function<void(M03&)>>> starts = {
        {"timer", [](M03& m) { Expire(m, "TimeAttackerStartAttack"); }},
        {"first arrest with NumKilledAttacker 0",
         [this](M03&) { Patrol()->AddTransport(Person("extremist04")); }},
        {"a hurt unit member",
         [this](M03& m) {
             Squad()[0]->mLifeState = EPerson::kInjured;
             m.OnPersonInjured(Squad()[0]);
             Squad()[0]->mLifeState = EPerson::kHealthy;
         }},
    };
    for (const auto& [name, start] : starts) {
        M03& m = Running();
        SecondPhase(m);
        start(m);
        EXPECT_TRUE(m.mAttackStarted) << name;
        EXPECT_EQ(Count(Said(), "M03_sw2013_hint07"), 1) << name;
        EXPECT_TRUE(Logged("music 0.10")) << name;
        EXPECT_EQ(m.mProgressPercent, 40) << name;
        for (const M03::AttackerRecord& r : m.mAttackers) {
            auto* person = dynamic_cast<EPerson*>(scene->FindActor(r.mPersonId));
            EXPECT_FALSE(person->mHidden) << name;
            EXPECT_TRUE(person->mObjectFlags & EGenericObject::kFlagNotSelectable) << name;
            EXPECT_EQ(dynamic_cast<PersonRoleGangster*>(person->GetRole())->GetBehaviour(), 12) << name;
            EXPECT_NE(person->mPath, nullptr) << name << ": walks his path";
        }
        m.StartAttack(nullptr);
        EXPECT_EQ(m.mProgressPercent, 40) << name << ": once";
    }
    // Before the second phase a hurt unit member starts nothing.
    M03& m = Running();
    m.OnPersonInjured(Squad()[0]);
    EXPECT_FALSE(m.mAttackStarted);
}

TEST_F(Mission2013_03Test, AtTheirPathsEndTheExtremistsGoForTheNearestCivilWorker) {
    M03& m = Running();
    SecondPhase(m);
    Expire(m, "TimeAttackerStartAttack");
    EPerson* extremist = Person("extremist03");
    extremist->ClearActions();
    M03::AttackerRecord* record = m.FindAttacker(extremist->GetID());
    record->mWaitTime = 3.0f;
    Step(m);
    EXPECT_FALSE(extremist->HasAction("EActionShoot")) << "still on his way";
    m.OnPathEndReached(extremist->mPath, extremist);
    EXPECT_TRUE(record->mAtPathEnd);
    record->mWaitTime = 3.0f;
    Step(m);
    // worker01 (-300, 2600) is the nearest to (-2200, 2200).
    EXPECT_EQ(extremist->mTargetObjectId, Person("worker01")->GetID());
    EXPECT_TRUE(extremist->HasAction("EActionShoot"));
    EXPECT_TRUE(extremist->HasAction("EActionWait"));
}

TEST_F(Mission2013_03Test, OnlyUnitMembersAndTheFourCivilWorkersAreTargets) {
    M03& m = Running();
    EXPECT_TRUE(m.MayRoleTarget(Squad()[0]));
    EXPECT_TRUE(m.MayRoleTarget(Person("worker02")));
    EXPECT_FALSE(m.MayRoleTarget(Person("extremist01")));
    EXPECT_FALSE(m.MayRoleTarget(nullptr));
    for (const char16_t* name :
         {u"Civil Worker 02", u"Civil Worker 02_a", u"civil worker 03", u"Civil Man 01"}) {
        auto prototype = Prototype(name);
        EPerson* civilian = map.Person("passer-by", EPerson::kRoleCivilian, 0, 0);
        civilian->mPrototype = prototype.get();
        EXPECT_EQ(m.MayRoleTarget(civilian), std::u16string(name) != u"Civil Man 01")
            << BLWString(name).ToNarrow().GetText();
        civilian->mPrototype = nullptr;
    }
}

TEST_F(Mission2013_03Test, ArrestsCountTowardsTheObjectiveAndAFifthLoadChangesNothing) {
    Parameters({{"NumKilledAttacker", "2"}, {"BombPartFailTime", "600"}});
    M03& m = Running();
    SecondPhase(m);
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(Objective(m, "MX03_OBJECTIVE_02")->mCount, 0);
    Patrol()->AddTransport(Person("extremist01"));
    EXPECT_EQ(m.mAttackers.size(), 3u);
    EXPECT_EQ(dynamic_cast<PersonRoleGangster*>(Person("extremist01")->GetRole())->GetBehaviour(), 1);
    EXPECT_FALSE(m.mAttackStarted) << "one of two";
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(Objective(m, "MX03_OBJECTIVE_02")->mCount, 1);
    Patrol()->AddTransport(Person("extremist02"));
    EXPECT_TRUE(m.mAttackStarted);
    // An extremist gone from the scene counts against the objective: 4 less the gone one
    // and the one still free.
    scene->RemoveActor(Person("extremist03"));
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(Objective(m, "MX03_OBJECTIVE_02")->mCount, 2);
    script.log.clear();
    Patrol()->AddTransport(Person("extremist04"));
    EXPECT_EQ(m.mObjective02Count, 3) << "an arrest adds one to the last check";
    EXPECT_FALSE(Logged("music 0.00")) << "the music is checked before he is in the car";
    m.OnPersonInjured(Person("worker01"));
    EXPECT_TRUE(Logged("music 0.00")) << "no extremist is free any more";
    EXPECT_EQ(m.mAttackers.size(), 1u);
    Patrol()->AddTransport(Person("worker02"));
    EXPECT_EQ(m.mObjective02Count, 3) << "a fifth load changes nothing";
    EXPECT_EQ(m.mAttackers.size(), 1u);
    // The shooter's arrest is kept even before his objective.
    Patrol()->AddTransport(Person("cutscene_terrorist"));
    EXPECT_TRUE(m.mShooterArrested);
}

TEST_F(Mission2013_03Test, StunningAndUnlinkingAtTheirEnds) {
    M03& m = Running();
    SecondPhase(m);
    EPerson* extremist = Person("extremist02");
    EActionInfo info;
    info.Owner = extremist;
    m.OnActionFinished("EActionSetStunned", &info);
    EXPECT_TRUE(extremist->HasAction("EActionTag")) << "he goes back into hiding";
    extremist->ClearActions();
    // A squad member is no extremist: nothing.
    info.Owner = Squad()[0];
    m.OnActionFinished("EActionSetStunned", &info);
    EXPECT_FALSE(Squad()[0]->HasAction("EActionTag"));
    // The tag hides only a healthy one who is free.
    extremist->Show();
    extremist->mLifeState = EPerson::kInjured;
    EXPECT_EQ(m.OnActionTag(extremist, "becomeHidden"), 1);
    EXPECT_FALSE(extremist->mHidden);
    extremist->mLifeState = EPerson::kHealthy;
    EXPECT_EQ(m.OnActionTag(extremist, "becomehidden"), 1);
    EXPECT_FALSE(extremist->mHidden) << "tags compare exactly";
    m.OnActionTag(extremist, "becomeHidden");
    EXPECT_TRUE(extremist->mHidden);
    EXPECT_EQ(m.OnActionTag(nullptr, "becomeHidden"), 1);
    // An unlinked person comes out to fight.
    info.Owner = Squad()[0];
    info.Data0.SetInt(extremist->GetID());
    m.OnActionFinished("EActionUnlinkPerson", &info);
    EXPECT_FALSE(extremist->mHidden);
    EXPECT_EQ(dynamic_cast<PersonRoleGangster*>(extremist->GetRole())->GetBehaviour(), 12);
    EXPECT_FALSE(m.mAttackStarted) << "he alone";
}

TEST_F(Mission2013_03Test, TheSavedFormKeepsEveryFieldAndRefusesCutOrOverlongLists) {
    M03& m = Running();
    SecondPhase(m);
    m.mAttackers[1].mWaitTime = 2.5f;
    m.mAttackers[1].mAtPathEnd = true;
    m.mReservedId = 77;
    m.mBlockedConvoyIndex = 2;
    m.mSpareCount = 9;
    m.mFailReason = 3;
    m.mHint20Pending = true;
    m.mCutsceneState = M03::kBombExplosion;
    m.mRocketScene.mEffectIds[6].push_back(5151);
    m.mCameraPaths[M03::kPathBomb].Set("bomb03", 300.0f, 0.0f);
    m.mCameraPaths[M03::kPathUnnamed].mSkip = true;
    float f = 1.5f;
    for (float* field :
         {&m.mShooterIdleTime,     &m.mShooterAimTime,      &m.mSlowMotionSpeed,     &m.mWheelSlowMotionSpeed,
          &m.mBlackScreenTime,     &m.mWheelAnimationDelay, &m.mHouseAnimationDelay, &m.mHint02Time,
          &m.mHint03Time,          &m.mHint04Time,          &m.mHint05Time,          &m.mHint11Time,
          &m.mHint12Time,          &m.mHint16Time,          &m.mBombFailTime,        &m.mBombDefuseTime,
          &m.mAttackerStartTime,   &m.mAttackInterval,      &m.mCountdownLeft,       &m.mShooterIdleHintTime,
          &m.mDamageAgainstWorker, &m.mShakeDuration,       &m.mShakePower})
        *field = (f += 1.25f);
    int32_t n = 50;
    for (int32_t* field :
         {&m.mHint09InjuredWorkers, &m.mHint17CampFires, &m.mHint19DrillingFires, &m.mInjuredWorkers,
          &m.mAttackersToStop, &m.mMaxBurningCampFires, &m.mMaxBurningDrillingFires, &m.mFailedInjuredWorkers,
          &m.mFailedInjuredCivil, &m.mInjuredFirefighters})
        *field = ++n;
    // The flags that are saved out of their declaration order, each on alone.
    bool on = false;
    for (bool* field : {&m.mCivilDied, &m.mShooterEscaped, &m.mAmbulanceReinforced, &m.mSpareFlag4,
                        &m.mConvoyPhase, &m.mObjective05Added})
        *field = (on = !on);
    m.mShooterArrested = false;
    const std::vector<uint8_t> bytes = Save(m);
    M03 read;
    ASSERT_TRUE(Load(read, bytes));
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    ASSERT_EQ(read.mAttackers.size(), 4u);
    EXPECT_FLOAT_EQ(read.mAttackers[1].mWaitTime, 2.5f);
    EXPECT_FALSE(read.mAttackers[1].mAtPathEnd) << "the walk's end is not kept";
    EXPECT_EQ(read.mAttackers[1].mPathId, m.mAttackers[1].mPathId);
    EXPECT_FALSE(read.mHint20Pending) << "not kept";
    EXPECT_TRUE(read.mCivilDied);
    EXPECT_FALSE(read.mSquadDied);
    EXPECT_FALSE(read.mShooterArrested);
    EXPECT_TRUE(read.mSecondPhase);
    EXPECT_EQ(read.mCutsceneState, M03::kBombExplosion);
    EXPECT_EQ(read.mCameraPaths[M03::kPathBomb].mName, BLWString("bomb03"));
    EXPECT_TRUE(read.mCameraPaths[M03::kPathUnnamed].mSkip);
    EXPECT_EQ(read.mRocketScene.mEffectIds[6].back(), 5151);
    EXPECT_EQ(read.mSuspendedLifeLoss, m.mSuspendedLifeLoss);
    EXPECT_EQ(read.mBombIds[3], m.mBombIds[3]);
    EXPECT_EQ(read.mSpareCount, 9);
    const size_t baseSize = SaveBy([&](EArchive& a) { return m.EMission::SerializeTo(a); }, 291).size();
    ASSERT_LT(baseSize, bytes.size());
    for (size_t cut = baseSize; cut < bytes.size(); ++cut) {
        M03 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
    // The attackers' count: a claim beyond the bytes left is refused before anything is made.
    size_t at = baseSize;
    for (const std::vector<int32_t>* list : {&m.mW1Ids, &m.mW2VehicleIds, &m.mW3VehicleIds, &m.mConvoyIds,
                                             &m.mSceneOneIds, &m.mSceneTwoIds, &m.mSceneTwoFireIds})
        at += 4 + 4 * list->size();
    ASSERT_EQ(bytes[at], 4u);
    for (uint8_t high : {uint8_t(0x7f), uint8_t(0xff)}) {
        std::vector<uint8_t> overlong = bytes;
        overlong[at + 3] = high;
        M03 bad;
        EXPECT_FALSE(Load(bad, overlong));
        EXPECT_TRUE(bad.mAttackers.empty());
    }
}

TEST_F(Mission2013_03Test, ASaveDuringTheBombFlightLoadsAndPlaysOnToTheFailure) {
    Parameters({{"BombPartFailTime", "600"}, {"BombShowExplosionTime", "3"}});
    M03& m = Running();
    Defuse(m, 1);
    Expire(m, "bombfail");
    ASSERT_EQ(m.mCutsceneState, M03::kBombFlight);
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new M03();
    ASSERT_TRUE(Load(*loaded, bytes));
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    EXPECT_EQ(loaded->mDefusedBombs, 1);
    EXPECT_TRUE(loaded->mBombExploded);
    EXPECT_EQ(Step(*loaded), 0) << "the state comes back without a flight: it waits";
    loaded->OnCameraPathEnded();
    EXPECT_EQ(loaded->mCutsceneState, M03::kBombExplosion);
    EXPECT_TRUE(loaded->GetTimers().IsRunning(BLString("showbombexplosiontimer")));
    Expire(*loaded, "showbombexplosiontimer");
    EXPECT_EQ(Step(*loaded), 2);
    EXPECT_EQ(loaded->mFailReason, 8);
}

TEST_F(Mission2013_03Test, ASaveInTheSecondPhaseLoadsAndPlaysOnThroughTheArrests) {
    M03& m = Running();
    SecondPhase(m);
    Patrol()->AddTransport(Person("extremist01"));
    ASSERT_TRUE(m.mAttackStarted) << "NumKilledAttacker 0: the first arrest starts the attack";
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new M03();
    ASSERT_TRUE(Load(*loaded, bytes));
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    Said();
    EXPECT_EQ(Step(*loaded), 0);
    EXPECT_EQ(Objective(*loaded, "MX03_OBJECTIVE_02")->mCount, 1);
    for (const char* name : {"extremist02", "extremist03", "extremist04"})
        Patrol()->AddTransport(Person(name));
    EXPECT_TRUE(loaded->mAttackers.empty());
    EXPECT_EQ(loaded->mObjective02Count, 4);
    EXPECT_EQ(Step(*loaded), 0);
    EXPECT_TRUE(Objective(*loaded, "MX03_OBJECTIVE_02")->mDone);
    EXPECT_TRUE(Said().empty()) << "the attack began before the save: no second start";
}

// Every text id the mission's code names is in the string table.
TEST_F(Mission2013_03Test, EveryTextIdOfTheScriptIsInTheStringTable) {
    const char* data = std::getenv("Q4_TEST_DATA");
    const std::string root = std::string(data ? data : "tests/data") + "/../../";
    std::ifstream table(root + "media-src/strings/en.tsv");
    ASSERT_TRUE(table.good());
    std::set<std::string> known;
    for (std::string line; std::getline(table, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) known.insert(line.substr(0, tab));
    int found = 0;
    for (const char* file :
         {"EMission2013_03.cpp", "EMission2013_03Bombs.cpp", "EMission2013_03Extremists.cpp"}) {
        std::ifstream source(root + "Game/mission/missions/addons/" + file);
        ASSERT_TRUE(source.good()) << file;
        std::stringstream text;
        text << source.rdbuf();
        const std::string code = text.str();
        static const std::regex id("u\"(M[X0-9]+_[A-Za-z0-9_]+)\"");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), id); it != std::sregex_iterator();
             ++it) {
            ++found;
            EXPECT_TRUE(known.count((*it)[1])) << (*it)[1] << " (" << file << ") is not in en.tsv";
        }
    }
    for (int reason = 1; reason <= 10; ++reason) {
        char text[32];
        std::snprintf(text, sizeof text, "M03_sw2013_fail%02d", reason);
        EXPECT_TRUE(known.count(text)) << text;
    }
    for (const char* id : {"MX03_OBJECTIVE_01", "MX03_OBJECTIVE_02"}) EXPECT_TRUE(known.count(id)) << id;
    EXPECT_GT(found, 10);
}

} // namespace
