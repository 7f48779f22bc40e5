// The 2013 pack's third mission on its manifest's map built in code: what the map load
// files (and the rules it files by), the parameter file with and without its keys, the
// bombs (arming, countdown, defusing, the hint once a second, the refused second user,
// the flight to the live bomb and the explosion that fails the mission), the extremists
// (lurking, the drone, the attack's three starts, arrests), the rocket attack (approach,
// the cleared wheel area, the shot, the wheel scene's tag and timers, the held-back
// vehicles, the blocked convoy, a map without the convoy), the result (every failure
// reason, the objectives with their voices and bonuses, reinforcements, hints, the win
// through the progress window), and the saved form (every field, cut at every byte, taken
// mid-course and played on).

#include "Game/actions/EActionTag.h"
#include "Game/actions/person/Bombing.h"
#include "Game/actions/units/ScriptedEffects.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2013_03.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "render/ViewHelper.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/pack2013_03manifest.h"

#include <algorithm>
#include <cmath>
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

// Every test drives the mission by calling its callbacks directly (timer ends, flight ends,
// triggers, arrests) instead of letting game time pass. The helpers build on each other:
// ConvoyPhase runs Shot, Shot runs Approach, Approach runs SecondPhase. So a test calls Running()
// and then just the last helper it needs. Calling two of them in a row on one mission would repeat
// steps that are meant to happen once.
class Mission2013_03Test : public MissionTest {
protected:
    // The scene comes from the base class, which is constructed before the members, so map can
    // take it in the initializer list. The rest of the body relies on the map being filled by
    // Build before the loops go over the scene's lists.
    Mission2013_03Test() : map(*scene) {
        ECommandManager::CreateInstance();
        // A command is made only where the manager does not find its name, so one that exists
        // already is not made a second time. The tests need these three by name: "Repair" marks
        // technicians, "Use" is what is refused on a busy bomb, and "Extinguish" marks
        // firefighters.
        for (const char* name : {"Repair", "Use", "Extinguish"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        SetMissionScriptDisplay(&script);
        map.Build(mediagen::Pack2013Mission03Manifest());
        // The persons below get the bare pointer to this prototype, so it has to live as long as
        // they use it. The destructor takes the pointer out of the objects again before the member
        // is destroyed.
        worker = Prototype(u"Civil Worker 01");
        // This writes the file with the default values. A test that wants other values calls
        // Parameters again before Loaded() or Running(), because the mission reads the file while
        // it starts.
        Parameters({});
        // The patrol cars take arrested persons along.
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value); v && missionkit::NameIs(v, "squad_patrol"))
                v->SetTransportCapacity(8, true);
        // The map gives the persons names, and this loop gives them what the mission goes by:
        // role, squad mark, command, equipment and prototype. An entry that is no EPerson gets an
        // empty name, which matches none of the prefixes, so the null pointer is not followed.
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            auto* p = dynamic_cast<EPerson*>(n->value);
            const std::string name = p ? p->GetNarrowName().GetText() : "";
            // rfind with position 0 can match only at the very start, so this is a test for
            // "begins with". "squad_officer" passes, and a name with "squad_" further in does not.
            if (name.rfind("squad_", 0) == 0 || name.rfind("technician", 0) == 0) {
                p->mRole = std::make_unique<PersonRoleInfo>(p, EPerson::kRoleSquad);
                p->mIsSquadUnit = true;
            }
            if (name.rfind("technician", 0) == 0) p->AssignCommand("Repair", true);
            // The tests cast an extremist's GetRole() to PersonRoleGangster and use the result
            // without asking for null, so these persons must carry exactly this role before a
            // mission is loaded.
            if (name.rfind(mediagen::kP1303ExtremistPrefix, 0) == 0) {
                p->mRole = std::make_unique<PersonRoleGangster>(p);
                p->mEquipment = 64;
            }
            // These persons share the worker prototype, and the mission recognises its civil
            // workers by the prototype's name. "s2_victim" is compared as a whole, the other two
            // by their beginning, so numbered names such as "worker01" fall under it.
            if (name.rfind("worker", 0) == 0 || name.rfind("action_worker", 0) == 0 || name == "s2_victim")
                p->mPrototype = worker.get();
        }
    }
    // The order matters. The running mission is unset before it is deleted, and the script
    // recorder is taken off while it still exists. The objects lose their commands before the
    // command manager goes, and their prototype pointers before the members are destroyed, which
    // happens after this body.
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
        // The game speed is global. A test may end in the middle of a slow-motion scene, at 0.25
        // for example, and without this line the next test would start with that speed.
        SetGameSpeed(1.0f);
    }
    // The caller owns the result. A person it is given to keeps a bare pointer, so mPrototype must
    // be set to null before the unique_ptr goes out of scope.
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
        // A test's value replaces the default of the same key and any other key is added.
        // {"BombPartFailTime", "300"} turns the 600 into 300 and leaves eight entries, while
        // {"NumKilledAttacker", "2"} makes a ninth. If a test names a key twice, the later value
        // holds.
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
        // What is undone here is the action lists, the physics mark, the transport link, the life
        // state and the vehicles' loads. Positions, object flags and actors removed from the scene
        // are not restored by this loop, so a test that starts a second mission has to reckon with
        // them.
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) {
                object->ClearActions();
                object->mPhysicsActive = false;
                if (auto* person = dynamic_cast<EPerson*>(object)) {
                    person->mTransportVehicleId = -1;
                    person->mLifeState = EPerson::kHealthy;
                }
                // A transported person is recorded at both ends: in his mTransportVehicleId, reset
                // above, and in the vehicle's slots, filled with 0 here. Both must be cleared
                // together, or the patrol car could not take the same extremist along again in the
                // next mission.
                if (auto* vehicle = dynamic_cast<EVehicle*>(object))
                    std::fill(vehicle->mTransports.begin(), vehicle->mTransports.end(), 0);
            }
        // A hidden bomb counts as defused, so one left hidden by an earlier mission would be
        // missing from the new one's live bombs. Bomb() gives null for a bomb that a test has
        // removed, hence the check.
        for (int i = 1; i <= 4; ++i)
            if (EGenericObject* bomb = Bomb(i)) bomb->Show();
        delete mission;
        mission = new M03();
        // StartMission takes no mission and works on the running one, so the new one must be set
        // first. The reference returned is good until the next Loaded() or Running(), which
        // deletes the mission behind it. Tests that start several missions must not go back to an
        // earlier reference.
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // Started, its opening flight over, nothing said yet.
    M03& Running() {
        M03& m = Loaded();
        // Ending the opening flight arms the bombs, adds the first objective and may leave
        // messages and log lines. They are thrown away here, so that a test's counts begin at
        // zero.
        m.OnCameraPathEnded();
        Said();
        script.log.clear();
        display.log.clear();
        return m;
    }
    // Reading empties the queue, so a call returns what was said since the call before. Two calls
    // in a row give an empty second list, and a bare Said() serves to discard messages a test does
    // not care about. Ask once and keep the result when several messages are to be checked.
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
    // One tick as the tests need it: Update moves the mission on, then CheckResult judges it. The
    // result is 0 while the mission goes on, 1 for success and 2 for failure. CheckResult also
    // updates the objectives, so their counts can lag behind until the next Step.
    static int Step(M03& m) {
        m.Update();
        return m.CheckResult();
    }
    // The timer run out as the game's timers would report it.
    static void Expire(M03& m, const char* name) {
        // The timer is removed before the mission hears of its end. In the other order, a timer of
        // the same name that OnTimer starts afresh would be removed straight away.
        m.GetTimers().RemoveTimer(BLString(name));
        m.OnTimer(name, 0.0f);
    }
    EPerson* Person(const char* name) { return map.Get<EPerson>(name); }
    EGenericObject* Object(const char* name) { return map.Get(name); }
    // Looked up in the scene: a test may have taken a bomb away.
    EGenericObject* Bomb(int number) {
        // The name must match exactly, upper and lower case included, so an effect such as
        // "bomb01_pfx01" is not found as a bomb. The result is null when the actor is no longer in
        // the scene.
        const std::string name = "bomb0" + std::to_string(number);
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* o = dynamic_cast<EGenericObject*>(n->value); o && name == o->GetNarrowName().GetText())
                return o;
        return nullptr;
    }
    // Only persons named exactly "squad_officer" are collected, so the technicians and other squad
    // members are left out. The tests take entries 0 and 1 without checking the size, which means
    // the map must hold at least two.
    std::vector<EPerson*> Squad() {
        std::vector<EPerson*> found;
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* p = dynamic_cast<EPerson*>(n->value);
                p && std::string(p->GetNarrowName().GetText()) == "squad_officer")
                found.push_back(p);
        return found;
    }
    EVehicle* Patrol() { return map.Get<EVehicle>("squad_patrol"); }
    // The result is null until the mission has added the objective, and several tests use just
    // that to show that an objective has not come yet.
    EObjective* Objective(M03& m, const char* name) { return m.GetObjectives().Find(BLString(name)); }
    // A person set down elsewhere, in the grid's cells of that place.
    void Move(EPerson* person, float x, float y) {
        // The person is taken out of the grid before his box changes and put back once the new box
        // is complete, so that searches find him at the new place. A move to x = 100 gives a box
        // from 80 to 120. Setting the position alone would leave him in his old cells.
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
        // The mission gets a pointer to the caller's duration and may write through it. That is
        // how a test sees the 5 seconds of a use on a bomb become the 30 of "BombDefuseTime".
        info.Data2.SetPointer(&duration);
        m.OnActionStart("EActionUse", &info);
    }
    // Defuses so many bombs (by a unit member who is no technician), from bomb01 on.
    void Defuse(M03& m, int count) {
        // Squad()[0] is an officer, so the technicians stay idle and the second phase does not
        // begin by this alone. Defuse(m, 3) hides bomb01 to bomb03 and leaves bomb04 live.
        for (int i = 1; i <= count; ++i) m.OnEquipmentUsed(Squad()[0], Bomb(i));
    }
    // The second phase begun the way the game gets there: three bombs and a technician's use.
    void SecondPhase(M03& m) {
        // The second phase needs three defused bombs and a technician whose one action is a use,
        // and the mission looks for this when a use is reported. So the action is pushed first and
        // StartUse comes after it. His actions are cleared at the end so that he is idle for the
        // rest of the test.
        Defuse(m, 3);
        EPerson* technician = Person("technician01");
        // A failed ASSERT in a helper leaves the helper only, and the calling test goes on. When
        // several checks fail, the first one reported is the one to look at.
        ASSERT_NE(technician->PushActionUse(0, Bomb(4), 30.0f), nullptr);
        float duration = 0.0f;
        StartUse(m, technician, Bomb(4), duration);
        ASSERT_TRUE(m.mSecondPhase);
        technician->ClearActions();
        Said();
        script.log.clear();
    }

    // front() needs a convoy that is not empty, so this must not be called on a map without one.
    // With the names of this map the lead is "konvoi10", because the ids are filed in the byte
    // order of the names.
    EVehicle* Lead(M03& m) { return dynamic_cast<EVehicle*>(scene->FindVehicle(m.mConvoyIds.front())); }
    // The index follows mConvoyIds and is not checked. The result is null if the vehicle has left
    // the scene.
    EVehicle* Convoy(M03& m, size_t i) {
        return dynamic_cast<EVehicle*>(scene->FindVehicle(m.mConvoyIds[i]));
    }
    // An object set down elsewhere, in the grid's cells of that place.
    void Place(EGenericObject* object, float x, float y) {
        // The steps and their order are those of Move, but any object may be given. Vehicles get
        // the same small box as a person, 40 by 40, which is enough to put them inside an area.
        scene->GetGrid().RemoveActor(object, true);
        object->SetPosition(x, y, 0.0f);
        object->mBoundsCentre = object->mPosition;
        object->mBoxMin = VisVector_cl(x - 20, y - 20, 0, 1);
        object->mBoxMax = VisVector_cl(x + 20, y + 20, 180, 1);
        scene->GetGrid().AddActor(object);
    }
    // The four extremists arrested: the rocket approach has begun.
    void Approach(M03& m) {
        SecondPhase(m);
        // Loading an extremist into the patrol car is what the mission takes as an arrest.
        // "NumKilledAttacker" is not among the default keys and reads 0, so the first arrest here
        // also starts the attack, and its music and progress are already counted when this helper
        // returns.
        for (const char* name : {"extremist01", "extremist02", "extremist03", "extremist04"})
            Patrol()->AddTransport(Person(name));
        ASSERT_EQ(m.mCutsceneState, M03::kRocketFlight);
        EXPECT_EQ(Step(m), 0) << "the check marks the extremists' objective done";
        Said();
        script.log.clear();
    }
    // The convoy shown and its lead at the trigger: the shot is under way.
    void Shot(M03& m) {
        Approach(m);
        // The end of the approach flight shows the convoy and sets it driving. It has to come
        // before the trigger, because the lead vehicle reaching "startcutscene" is what makes the
        // shooter fire.
        m.OnCameraPathEnded();
        m.OnObjectInTrigger("startcutscene", Lead(m));
        ASSERT_TRUE(m.GetTimers().IsRunning(BLString("camerawait")));
    }
    // Through the wheel scene into the convoy phase, as the game's timers and flights end.
    void ConvoyPhase(M03& m) {
        // The steps follow the scene's own chain. "camerawait" starts the wheel flight, the
        // shooter's tag starts the wheel, and the flight's end starts "camerawaitafter". That
        // timer starts "blackbars", whose end opens the convoy phase. Leaving one out would leave
        // the mission in the cutscene.
        Shot(m);
        Expire(m, "camerawait");
        m.OnActionTag(Person("cutscene_terrorist"), "startwheelanimation");
        m.OnCameraPathEnded();
        Expire(m, "camerawaitafter");
        Expire(m, "blackbars");
        ASSERT_TRUE(m.mConvoyPhase);
        Said();
        script.log.clear();
    }
    static void SetStatistic(M03& m, const char* name, int value) {
        // AddStatistic adds to the value, so the difference is passed. Setting a statistic from 2
        // to 0 adds -2.
        m.AddStatistic(name, value - m.GetStatistic(name));
    }

    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    // It is kept for the whole test because persons in the scene point to it.
    std::unique_ptr<EPrototype> worker;
    // This is an owning pointer. Loaded() and the destructor delete the mission, and the tests
    // that load a saved form delete it themselves and put the loaded one here, so that it is freed
    // in its turn.
    M03* mission = nullptr;
};

TEST_F(Mission2013_03Test, TheMapLoadFilesTheFieldByItsFirstMatchingRule) {
    // The edge cases of the rules: a bomb's name followed by more is no bomb, a third
    // repairer finds no slot, and the names ignore case.
    map.File(new EObject(), "BOMB02_pfx02", 0, 0);
    // The name looks like a bomb's, but the mission has places for bomb01 to bomb04, so BombIndex
    // must answer -1 for this one. The extra objects have to be filed before Loaded(), since the
    // mission sorts the field while it starts.
    map.File(new EObject(), "bomb05", 0, 0);
    // "scene2_burn" has 11 characters and is taken as it stands. A longer name is taken at 14
    // characters, whatever the three in front are, so both "01_" and "xx_" pass. The 12 characters
    // of "xscene2_burn" do not.
    map.File(new EObject(), "xx_scene2_burn", 0, 0); // 14 characters
    map.File(new EObject(), "xscene2_burn", 0, 0);   // 12: no fire of the scene
    EPerson* third = map.Person("repairer", EPerson::kRoleSquad, 10, 10);
    third->AssignCommand("Repair", true);
    M03& m = Loaded();
    // front() also checks the order: the soundtrack is the first thing the mission sends to the
    // script display.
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
    // This stops the test if the size is wrong, because the loop below indexes four records. The
    // records stand in the order of the names, extremist01 first, which later tests use when they
    // take mAttackers[0] for extremist01.
    ASSERT_EQ(m.mAttackers.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const M03::AttackerRecord& r = m.mAttackers[i];
        auto* person = dynamic_cast<EPerson*>(scene->FindActor(r.mPersonId));
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(person->GetNarrowName().GetText(), "extremist0" + std::to_string(i + 1));
        EXPECT_TRUE(person->mHidden);
        // The flag 0x2000 goes with being held back. It is set at load on the extremists and on
        // the victim of the later scene, and it is cleared when the phase that needs them begins.
        EXPECT_TRUE(person->mObjectFlags & 0x2000u);
        // The behaviour number follows the course: 13 while they lurk, 12 once they attack and 1
        // after an arrest. The tests below check the other two.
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
    // The pair holds the person's id and the life drain taken from him. His own value is 0 for the
    // time being, and the end of the wheel scene gives the 2 back.
    EXPECT_FLOAT_EQ(m.mSuspendedLifeLoss[0].second, 2.0f);
    EXPECT_FLOAT_EQ(victim->mInjuredLifeDrain, 0.0f);
    const M03::RocketSceneObjects& r = m.mRocketScene;
    EXPECT_EQ(r.mShooterId, Person("cutscene_terrorist")->GetID());
    // He is a civilian until the rocket approach, which turns him into a gangster. He is not among
    // the four attackers, so he does not count in their objective.
    EXPECT_EQ(Person("cutscene_terrorist")->GetRoleType(), EPerson::kRoleCivilian);
    EXPECT_TRUE(Person("cutscene_terrorist")->mHidden);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(r.mEffectIds[i].size(), 1u) << i;
    EXPECT_EQ(r.mHouseActionId, Object("house_action")->GetID());
    // The wheel, the car and the tree exist in several stages. At load the stage before the attack
    // is visible, and those for the scene itself and for the time after it are hidden until their
    // moment comes.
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
    // Just these keys are set apart from the defaults, so the rows show where a duration comes
    // from. 11, 7 and 4.5 are values given here, 60 and 240 come from the default keys, and the 0
    // of "Hint03TimeDefuseBombs2" is a key that is missing from the file.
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
        // The next lines read through the pointer, so a timer that was not registered has to end
        // the test here, with its name in the message.
        ASSERT_NE(t, nullptr) << row.name;
        EXPECT_FLOAT_EQ(t->mDuration, row.seconds) << row.name;
        EXPECT_EQ(t->mRunning, row.started) << row.name;
        EXPECT_EQ(t->mMode, std::string(row.name) == "Timer_Countdown" ? 0 : 1) << row.name;
    }
    // The shown countdown and the "bombfail" timer both take "BombPartFailTime", 300 here, so that
    // the display reaches zero when the bombs are due.
    EXPECT_FLOAT_EQ(m.mCountdownLeft, 300.0f);
    // The number covers every timer the mission registers, not just those in the table. Adding or
    // dropping a timer in the mission means changing it here.
    EXPECT_EQ(m.GetTimers().GetCount(), 30);
    EXPECT_EQ(m.mCameraPaths[M03::kPathStart].mName, BLWString("start"));
    EXPECT_FLOAT_EQ(m.mCameraPaths[M03::kPathStart].mStartSpeed, 0.0f);
    EXPECT_EQ(m.mCameraPaths[M03::kPathRocket].mName, BLWString("rocket"));
}

TEST_F(Mission2013_03Test, WithoutItsFileTheDefaultsHoldAndAFileWithoutTheCountdownFailsAtOnce) {
    // A file that cannot be read as parameters and one that merely lacks keys behave differently.
    // Here the built-in defaults stay, such as 600 seconds for the bombs. In the second half of
    // the test the file is valid, and a missing key reads 0.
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
    // Nobody has called OnCameraPathEnded, yet the objective is there. Without a camera course the
    // mission does by itself what the end of the opening flight would have done.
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
    // The phase is begun by a direct call because the bombs removed above do not come back with a
    // new mission, and SecondPhase() needs them for its defusing and its use.
    n.BeginSecondPhase();
    Expire(n, "TimeAttackerStartAttack");
    ASSERT_TRUE(n.mAttackStarted);
    EPerson* extremist = Person("extremist03");
    EXPECT_EQ(extremist->mPath, nullptr);
    extremist->ClearActions();
    // An extremist acts when his action list is empty and his wait has reached the interval of 3
    // seconds. Setting the wait by hand spares the test the ticks in between.
    n.FindAttacker(extremist->GetID())->mWaitTime = 3.0f;
    Step(n);
    EXPECT_EQ(extremist->mTargetObjectId, Person("worker01")->GetID());
}

TEST_F(Mission2013_03Test, TheOpeningFlightsEndArmsTheBombsAndBringsTheFirstObjective) {
    M03& m = Loaded();
    // Loaded() is used in place of Running(), so that the state before the end of the opening
    // flight can be seen.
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
        // The bomb's own timer is longer than the 600 seconds of the countdown, so "bombfail"
        // comes first and decides which bomb the camera sees. The explosion scene later cuts these
        // timers short.
        EXPECT_FLOAT_EQ(action->mTimer, 700.0f) << "the countdown, not the bomb, sets it off";
    }
    EXPECT_TRUE(Logged("unit bars closed"));
    EXPECT_EQ(display.Count("cursor"), 1);
    EXPECT_TRUE(m.IsEquipmentOptionSet()) << "a use plays the disarm animation";
    // A bomb that lies in the physics is not armed.
    M03& n = Loaded();
    Bomb(2)->ClearActions();
    // The mark is set after Loaded(), which would clear it, and before the flight's end, which
    // does the arming.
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
    // One second is taken off first, then whole minutes and seconds are shown. 601 becomes 600,
    // "10:00", and 600.5 becomes 599.5, "09:59". 61.9 becomes 60.9, "01:00". 0.25 would become
    // -0.75 and is held at 0.
    for (const Row& row : {Row{601.0f, "10:00"}, Row{600.5f, "09:59"}, Row{61.9f, "01:00"},
                           Row{1.0f, "00:00"}, Row{0.25f, "00:00"}}) {
        m.mCountdownLeft = row.left;
        m.OnTimer("Timer_Countdown", 1.0f);
        EXPECT_EQ(display.countdown, row.shown) << row.left;
        EXPECT_GE(m.mCountdownLeft, 0.0f);
    }
    // The fourth bomb alone does not clear the display. The next tick of "Timer_Countdown" finds
    // all four defused, empties the text and removes the timer, so no later tick can write a time
    // again.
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
    // The end of the second speaks the hint that was held back and clears the flag. A further
    // expiry then has nothing to say.
    Expire(m, "BombDefuseTimer");
    EXPECT_EQ(Count(Said(), "M03_sw2013_hint20"), 1);
    EXPECT_FALSE(m.mHint20Pending);
    Expire(m, "BombDefuseTimer");
    EXPECT_TRUE(Said().empty()) << "nothing waits";
    // A hidden one (defused already) is not counted twice.
    m.OnEquipmentUsed(Squad()[0], Bomb(2));
    EXPECT_EQ(m.mDefusedBombs, 3);
    // The last bomb completes the objective, and the supervisor's message takes the place of the
    // hint. Both are read from one list, because a second Said() would find the queue empty.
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
        // The state is set by hand and no flight runs, which shows that the use is refused by the
        // state alone. Otherwise a bomb could still be defused while the camera is already on its
        // way to the explosion.
        m.mCutsceneState = state;
        m.OnEquipmentUsed(Squad()[0], Bomb(3));
        EXPECT_EQ(m.mDefusedBombs, 0) << state;
        EXPECT_FALSE(Bomb(3)->mHidden) << state;
    }
}

TEST_F(Mission2013_03Test, ASecondUnitsUseOnTheBombATechnicianDefusesIsRefused) {
    M03& m = Running();
    EPerson* technician = Person("technician02");
    // The refusal rests on this action in the technician's list and on its target. Bomb 2 is
    // taken, so "Use" on it is refused to the officer, while bomb 3 and the other command stay
    // free to him.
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
    // The use is followed by a wait, which makes two actions. The mission takes a technician to be
    // at work on a bomb only when the use stands alone in his list.
    technician->PushActionUse(0, Object("obj_fire_camp01"), 5.0f);
    technician->PushActionWait(0, 1.0f);
    m.OnEquipmentUsed(Squad()[0], Bomb(3));
    EXPECT_FALSE(m.mSecondPhase) << "a use, but not his only action";
    // The wait was pushed last, so this leaves the use as his only action.
    technician->GetActionList()->RemoveLast();
    float duration = 0.0f;
    // The officer's use merely makes the mission look. What decides is the technician's action
    // list, and his use is on a fire object, not on a bomb.
    StartUse(m, Squad()[0], Bomb(4), duration);
    EXPECT_TRUE(m.mSecondPhase) << "a use on any object counts";
    EXPECT_TRUE(Count(Said(), "M03_sw2013_superv_obj02"));
    EObjective* second = Objective(m, "MX03_OBJECTIVE_02");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->mTotal, 4);
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("Hint05SendSEKDrone")));
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("TimeAttackerStartAttack")));
    // Progress goes up in steps of 20: the second phase brings the first, the attack the next and
    // the wheel scene the third. The script display shows the same number as "derrick 20".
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
        // The bombs are hidden directly and not defused through the mission, so mDefusedBombs
        // stays 0. The choice of the target must therefore go by which bombs are visible.
        for (int i : row.defused) Bomb(i)->Hide();
        if (camera) camera->LookAt(row.look);
        // Without a camera there is no point to measure from, so the row that depends on the
        // distance is left out. The others name the bomb with the lowest number that is still
        // live.
        if (!camera && row.flight && std::string(row.flight) == "bomb04") continue;
        Expire(m, "bombfail");
        if (!row.flight) {
            EXPECT_FALSE(m.mBombExploded);
            EXPECT_EQ(m.mCutsceneState, M03::kNoCutscene);
            continue;
        }
        // The flight's course carries the bomb's name, so the map needs a camera path named like
        // each bomb.
        EXPECT_EQ(m.mCameraPaths[M03::kPathBomb].mName, BLWString(row.flight));
        EXPECT_FLOAT_EQ(m.mCameraPaths[M03::kPathBomb].mSpeed, 300.0f);
        EXPECT_TRUE(m.mBombExploded);
        EXPECT_EQ(m.mCutsceneState, M03::kBombFlight);
        EXPECT_TRUE(m.GetCutscene()->IsRunning());
        // mBombExploded is set as soon as the flight starts, but the result is held back as long
        // as a cutscene state is set. Otherwise the mission would end before the explosion is
        // seen.
        EXPECT_EQ(Step(m), 0) << "no failure while the flight runs";
    }
    // The whole course: flight, explosion scene, failure after it.
    Parameters(
        {{"BombPartFailTime", "600"}, {"BombShowExplosionTime", "4"}, {"CutSceneSlowMotionSpeed", "0.25"}});
    M03& m = Running();
    // From here the order is fixed: the expiry starts the flight in slow motion, the flight's end
    // restores the speed and sets off the bombs, and the end of the scene's timer clears the
    // state. Only then does the check return the failure.
    Expire(m, "bombfail");
    EXPECT_FLOAT_EQ(GetGameSpeed(), 0.25f);
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, M03::kBombExplosion);
    EXPECT_FLOAT_EQ(GetGameSpeed(), 1.0f);
    for (int i = 1; i <= 4; ++i) {
        auto* action = dynamic_cast<EActionBomb*>(Bomb(i)->GetActionList()->GetFirst());
        ASSERT_NE(action, nullptr);
        // The arming gave these actions 700 seconds. The end of the flight cuts them to 0.1 on all
        // four bombs, not just on the one the camera flew to.
        EXPECT_FLOAT_EQ(action->mTimer, 0.1f) << "goes off at once";
    }
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("showbombexplosiontimer")));
    EXPECT_EQ(Step(m), 0);
    Expire(m, "showbombexplosiontimer");
    EXPECT_EQ(m.mCutsceneState, M03::kNoCutscene);
    EXPECT_EQ(Step(m), 2);
    EXPECT_EQ(m.mFailReason, 8);
    EXPECT_EQ(m.GetFailureTextId(), BLWString(u"M03_sw2013_fail08"));
    // Text and voice are numbered separately: reason 8 has text 08 but voice 05.
    EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(u"M03_sw2013_superv_fail05"));
    EXPECT_TRUE(Logged("music 0.40"));
}

TEST_F(Mission2013_03Test, FailureTextsFollowTheirReasonsAndAnyOtherIsUnknown) {
    M03& m = Running();
    // Entry reason - 1 is the voice for a reason. Reasons 2, 3 and 4 share voice 02, and 5 and 6
    // share 03. The last two are not in order: reason 9 has voice 07 and reason 10 has 06.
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
    // A high score has a message of the mission's own, and a middling one falls back to the
    // general result messages. Only the first 12 characters are compared there, the length of
    // "SUPERV_RES03", so that what follows may vary.
    score.mScore = 0.95f;
    EXPECT_EQ(m.GetSuccessSupervisorId(score), BLWString(u"M03_sw2013_superv_end01"));
    score.mScore = 0.5f;
    EXPECT_EQ(std::string(m.GetSuccessSupervisorId(score).ToNarrow().GetText()).substr(0, 12),
              "SUPERV_RES03");
    EXPECT_FLOAT_EQ(m.GetScoreMultiplier(), 1.0f);
    // Success comes only through the progress window's Continue.
    M03& n = Running();
    EXPECT_EQ(Step(n), 0);
    // Closing the window is enough by itself: this mission has met none of its objectives, and the
    // next check still returns 1. The conditions are checked before the window is opened, not when
    // it closes.
    n.OnProgress2013Closed();
    EXPECT_EQ(Step(n), 1);
}

TEST_F(Mission2013_03Test, ALurkingExtremistShootsTheFirstSquadMemberInSightAndHidesAgain) {
    M03& m = Running();
    SecondPhase(m);
    EPerson* extremist = Person("extremist01");
    // He is hidden, so the place he had before hiding is taken, and the test's distances are
    // measured from it.
    const VisVector_cl hiding = extremist->mPositionBeforeHide;
    EPerson* officer = Squad()[0];
    // Not ready before the interval, and nobody near: he stays hidden.
    Step(m);
    EXPECT_TRUE(extremist->mHidden);
    // The interval is over but no target is near. The wait is left to run on and not set back to
    // 0, so he looks again on the next tick and does not lose another 3 seconds.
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
    // Time, target and sight are all given now, and the empty action list is the last condition.
    // Once the wait is cleared, the same tick makes him come out and shoot.
    Step(m);
    EXPECT_TRUE(extremist->mHidden);
    extremist->ClearActions();
    Step(m);
    EXPECT_FALSE(extremist->mHidden);
    EXPECT_EQ(extremist->mTargetObjectId, officer->GetID());
    EXPECT_TRUE(extremist->HasAction("EActionShoot"));
    // The shot sets the wait back to 0, so his next action has to wait for the full interval
    // again.
    EXPECT_FLOAT_EQ(m.mAttackers[0].mWaitTime, 0.0f);
    auto* role = dynamic_cast<PersonRoleGangster*>(extremist->GetRole());
    EXPECT_FLOAT_EQ(role->mShootCooldown, 3.0f);
    EXPECT_FLOAT_EQ(role->mSpread, 0.00001f);
    // Two unit members in sight: the first the scene's grid lists is the target, even when
    // the other stands nearer.
    extremist->ClearActions();
    extremist->Hide();
    EPerson* second = Squad()[1];
    // This repeats the search the mission is expected to make: a square around the hiding place,
    // 0.9 of the shooting range, with the same filter. If the mission's radius or filter changes,
    // it has to change here too, or the test would expect the wrong target.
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
        // The assignment inside the condition is meant: it stores whether this layout serves and
        // leaves the loop if it does. The two then stay where this layout put them.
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
    // The second officer is moved far off, so that from here on the first one alone decides
    // whether anybody is in sight.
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
    // The mission remembers this person as the revealed one and leaves him out when it hides the
    // others again. The conditions are the same as just above, where he did hide.
    m.OnGangsterFound(extremist);
    m.mAttackers[0].mWaitTime = 3.0f;
    Step(m);
    EXPECT_FALSE(extremist->mHidden);
}

TEST_F(Mission2013_03Test, TheDroneRevealsEachPersonOnceUntilItIsCalledBackOrItsSearchEnds) {
    M03& m = Running();
    SecondPhase(m);
    EPerson* first = Person("extremist02");
    // The flag is set by hand so that its removal can be seen: a person the drone has found can be
    // selected.
    first->AddFlags(EGenericObject::kFlagNotSelectable);
    m.OnGangsterFound(first);
    EXPECT_EQ(Count(Said(), "M03_sw2013_hint06"), 1);
    EXPECT_TRUE(m.mDroneRevealed);
    EXPECT_FALSE(first->mObjectFlags & EGenericObject::kFlagNotSelectable);
    // The hint is tied to mRevealedPersonId. The same person again says nothing, a null person is
    // ignored, and a different one gives the hint once more.
    m.OnGangsterFound(first);
    EXPECT_TRUE(Said().empty()) << "the same person again";
    m.OnGangsterFound(nullptr);
    m.OnGangsterFound(Person("extremist03"));
    EXPECT_EQ(Count(Said(), "M03_sw2013_hint06"), 1) << "a different person";
    // The end of the search puts the id back to -1, which is why the same extremist can be
    // revealed again just below.
    m.OnFoundPersonLost();
    EXPECT_EQ(m.mRevealedPersonId, -1);
    // Called back: the one shown is told to hide.
    m.OnGangsterFound(first);
    // Calling the drone back does not hide him at once. He gets a tag action, and its
    // "becomeHidden" hides him when the action list comes to it. The test delivers that tag
    // itself.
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
    // The three ways into the attack must all lead to the same state, so they run through one set
    // of checks. The arrest works because "NumKilledAttacker" is missing from the file and reads
    // 0, a number the first arrest already reaches.
    const std::vector<std::pair<const char*, std::function<void(M03&)>>> starts = {
        {"timer", [](M03& m) { Expire(m, "TimeAttackerStartAttack"); }},
        {"first arrest with NumKilledAttacker 0",
         [this](M03&) { Patrol()->AddTransport(Person("extremist04")); }},
        {"a hurt unit member",
         [this](M03& m) {
             // He is hurt just for the length of the call, which is when the mission looks at him.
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
        // After a start by arrest the list holds three records, because extremist04 has left it.
        // The loop therefore checks only those who are still free.
        for (const M03::AttackerRecord& r : m.mAttackers) {
            auto* person = dynamic_cast<EPerson*>(scene->FindActor(r.mPersonId));
            EXPECT_FALSE(person->mHidden) << name;
            EXPECT_TRUE(person->mObjectFlags & EGenericObject::kFlagNotSelectable) << name;
            EXPECT_EQ(dynamic_cast<PersonRoleGangster*>(person->GetRole())->GetBehaviour(), 12) << name;
            EXPECT_NE(person->mPath, nullptr) << name << ": walks his path";
        }
        // The percentage would grow by another 20 if a second start got through, so its staying at
        // 40 shows that the start is done once.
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
    // The pointer leads into mAttackers. It is good as long as the vector does not change, and an
    // arrest takes a record out of it, so it must not be kept across one.
    M03::AttackerRecord* record = m.FindAttacker(extremist->GetID());
    record->mWaitTime = 3.0f;
    Step(m);
    EXPECT_FALSE(extremist->HasAction("EActionShoot")) << "still on his way";
    // Until this call he keeps to his path and shoots nobody, however long he has waited. The end
    // of his own path sets mAtPathEnd, and from then on he looks for workers.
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
    // The civilians are told apart by their prototype's name. The comparison ignores case, and
    // "Civil Worker 02_a" counts like the form without its ending. "Civil Man 01" is the one in
    // this list that is no target.
    for (const char16_t* name :
         {u"Civil Worker 02", u"Civil Worker 02_a", u"civil worker 03", u"Civil Man 01"}) {
        auto prototype = Prototype(name);
        EPerson* civilian = map.Person("passer-by", EPerson::kRoleCivilian, 0, 0);
        civilian->mPrototype = prototype.get();
        EXPECT_EQ(m.MayRoleTarget(civilian), std::u16string(name) != u"Civil Man 01")
            << BLWString(name).ToNarrow().GetText();
        // The prototype is destroyed at the end of this turn of the loop while the person stays in
        // the scene, so his pointer to it has to go first.
        civilian->mPrototype = nullptr;
    }
}

TEST_F(Mission2013_03Test, ArrestsCountTowardsTheObjectiveAndAFifthLoadChangesNothing) {
    // With 2 the attack does not start at the first arrest, so the count and the start can be
    // looked at separately.
    Parameters({{"NumKilledAttacker", "2"}, {"BombPartFailTime", "600"}});
    M03& m = Running();
    SecondPhase(m);
    // The check writes the count into the objective as 4 less the extremists still free. With all
    // four free that is 0.
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(Objective(m, "MX03_OBJECTIVE_02")->mCount, 0);
    Patrol()->AddTransport(Person("extremist01"));
    // An arrest takes the record out of the list and gives the person behaviour 1.
    EXPECT_EQ(m.mAttackers.size(), 3u);
    EXPECT_EQ(dynamic_cast<PersonRoleGangster*>(Person("extremist01")->GetRole())->GetBehaviour(), 1);
    EXPECT_FALSE(m.mAttackStarted) << "one of two";
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(Objective(m, "MX03_OBJECTIVE_02")->mCount, 1);
    Patrol()->AddTransport(Person("extremist02"));
    EXPECT_TRUE(m.mAttackStarted);
    // An extremist gone from the scene can no longer be stopped: he counts as stopped, so
    // the objective stays within reach. 4 less the one still free.
    scene->RemoveActor(Person("extremist03"));
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(Objective(m, "MX03_OBJECTIVE_02")->mCount, 3);
    script.log.clear();
    // The last check counted 3, with extremist03 removed and extremist04 free. This arrest adds
    // one and makes it 4, which brings the rocket approach in the same call, without waiting for a
    // check.
    Patrol()->AddTransport(Person("extremist04"));
    EXPECT_EQ(m.mObjective02Count, 4) << "an arrest adds one to the last check";
    EXPECT_EQ(m.mCutsceneState, M03::kRocketFlight) << "the fourth stopped brings the rocket approach";
    EXPECT_FALSE(Logged("music 0.00")) << "the music is checked before he is in the car";
    m.OnPersonInjured(Person("worker01"));
    EXPECT_TRUE(Logged("music 0.00")) << "no extremist is free any more";
    // The record left is extremist03's. His person is gone from the scene, so he does not count as
    // free although he is still listed.
    EXPECT_EQ(m.mAttackers.size(), 1u);
    Patrol()->AddTransport(Person("worker02"));
    EXPECT_EQ(m.mObjective02Count, 4) << "a fifth load changes nothing";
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
    // The end of the stun does not hide him directly. It queues the same "becomeHidden" tag that
    // the drone's recall uses.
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
    // Tags differ here from command and trigger names, which ignore case. The tag call returns 1
    // whether or not it did anything, so the hidden state is what has to be checked.
    EXPECT_EQ(m.OnActionTag(extremist, "becomehidden"), 1);
    EXPECT_FALSE(extremist->mHidden) << "tags compare exactly";
    m.OnActionTag(extremist, "becomeHidden");
    EXPECT_TRUE(extremist->mHidden);
    EXPECT_EQ(m.OnActionTag(nullptr, "becomeHidden"), 1);
    // An unlinked person comes out to fight.
    info.Owner = Squad()[0];
    // The action's owner is the one who did the unlinking, and Data0 carries the id of the person
    // set free. He alone turns to behaviour 12, and the attack as a whole does not start.
    info.Data0.SetInt(extremist->GetID());
    m.OnActionFinished("EActionUnlinkPerson", &info);
    EXPECT_FALSE(extremist->mHidden);
    EXPECT_EQ(dynamic_cast<PersonRoleGangster*>(extremist->GetRole())->GetBehaviour(), 12);
    EXPECT_FALSE(m.mAttackStarted) << "he alone";
}

TEST_F(Mission2013_03Test, TheSavedFormKeepsEveryFieldAndRefusesCutOrOverlongLists) {
    M03& m = Running();
    SecondPhase(m);
    // From here on the fields get values a fresh mission would not have. A field that is not
    // saved, or that is read into the wrong place, then shows as a difference.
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
    // Each field gets a value of its own, 1.25 more than the one before: 2.75, 4, 5.25 and so on.
    // Two fields swapped between writing and reading would otherwise go unnoticed. These steps
    // have an exact float form, so the bytes compare equal.
    float f = 1.5f;
    for (float* field :
         {&m.mShooterIdleTime,     &m.mShooterAimTime,      &m.mSlowMotionSpeed,     &m.mWheelSlowMotionSpeed,
          &m.mBlackScreenTime,     &m.mWheelAnimationDelay, &m.mHouseAnimationDelay, &m.mHint02Time,
          &m.mHint03Time,          &m.mHint04Time,          &m.mHint05Time,          &m.mHint11Time,
          &m.mHint12Time,          &m.mHint16Time,          &m.mBombFailTime,        &m.mBombDefuseTime,
          &m.mAttackerStartTime,   &m.mAttackInterval,      &m.mCountdownLeft,       &m.mShooterIdleHintTime,
          &m.mDamageAgainstWorker, &m.mShakeDuration,       &m.mShakePower})
        *field = (f += 1.25f);
    // The same is done for the whole numbers, which run from 51 upwards.
    int32_t n = 50;
    for (int32_t* field :
         {&m.mHint09InjuredWorkers, &m.mHint17CampFires, &m.mHint19DrillingFires, &m.mInjuredWorkers,
          &m.mAttackersToStop, &m.mMaxBurningCampFires, &m.mMaxBurningDrillingFires, &m.mFailedInjuredWorkers,
          &m.mFailedInjuredCivil, &m.mInjuredFirefighters})
        *field = ++n;
    // The flags that are saved out of their declaration order, each on alone.
    bool on = false;
    // The flag turns over before each assignment, so neighbours in this list differ: mCivilDied
    // true, mShooterEscaped false, mAmbulanceReinforced true and so on. If all were true, a wrong
    // order would not show.
    for (bool* field : {&m.mCivilDied, &m.mShooterEscaped, &m.mAmbulanceReinforced, &m.mSpareFlag4,
                        &m.mConvoyPhase, &m.mObjective05Added})
        *field = (on = !on);
    m.mShooterArrested = false;
    const std::vector<uint8_t> bytes = Save(m);
    M03 read;
    ASSERT_TRUE(Load(read, bytes));
    // Saving the loaded mission again and comparing the bytes covers the whole form at once. It
    // cannot show what is not written at all, so the fields that are not kept are checked one by
    // one below.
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
    // The base class's part is saved alone to learn its length, and the mission's own fields begin
    // at that offset. The cuts start there, so that each one falls into the part this class reads.
    const size_t baseSize = SaveBy([&](EArchive& a) { return m.EMission::SerializeTo(a); }, 291).size();
    ASSERT_LT(baseSize, bytes.size());
    for (size_t cut = baseSize; cut < bytes.size(); ++cut) {
        M03 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
    // The attackers' count: a claim beyond the bytes left is refused before anything is made.
    size_t at = baseSize;
    // This steps over what stands before the attackers: seven id lists, each with a count of 4
    // bytes and then 4 bytes per id. A list of three ids takes 16 bytes. The order must be that of
    // the saved form.
    for (const std::vector<int32_t>* list : {&m.mW1Ids, &m.mW2VehicleIds, &m.mW3VehicleIds, &m.mConvoyIds,
                                             &m.mSceneOneIds, &m.mSceneTwoIds, &m.mSceneTwoFireIds})
        at += 4 + 4 * list->size();
    // The offset must now point to the low byte of the attackers' count, which is 4. If a field is
    // put in before it, this line fails and does not let the test change some other byte.
    ASSERT_EQ(bytes[at], 4u);
    for (uint8_t high : {uint8_t(0x7f), uint8_t(0xff)}) {
        std::vector<uint8_t> overlong = bytes;
        // The fourth byte is the highest of the count. 0x7f makes it 0x7f000004, over two thousand
        // million records, and 0xff makes it negative when read as a signed number. Either has to
        // be refused before memory is taken for the list.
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
    // The saved form is read into a second mission while the first still exists. Then the
    // fixture's pointer and the running mission are both changed to the new one, so callbacks
    // reach it and the destructor frees it.
    auto* loaded = new M03();
    ASSERT_TRUE(Load(*loaded, bytes));
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    EXPECT_EQ(loaded->mDefusedBombs, 1);
    EXPECT_TRUE(loaded->mBombExploded);
    EXPECT_EQ(Step(*loaded), 0) << "the state comes back without a flight: it waits";
    // The flight is not in the saved form, so its end has to be reported by hand. The state that
    // was loaded is enough for the mission to go on to the explosion.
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
    // The start of the attack before the save left its hint in the queue, which is not part of the
    // mission. It is emptied so that the last line can show that nothing was said after the load.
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
    // The sources and the string table are found from the test data directory, two levels below
    // the root. The variable names that directory, and without it the tests must run from the root
    // for the relative path to work.
    const char* data = std::getenv("Q4_TEST_DATA");
    const std::string root = std::string(data ? data : "tests/data") + "/../../";
    std::ifstream table(root + "media-src/strings/en.tsv");
    ASSERT_TRUE(table.good());
    std::set<std::string> known;
    // The id is what stands before the first tab. A line without a tab is skipped.
    for (std::string line; std::getline(table, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) known.insert(line.substr(0, tab));
    int found = 0;
    for (const char* file :
         {"EMission2013_03.cpp", "EMission2013_03Bombs.cpp", "EMission2013_03Extremists.cpp",
          "EMission2013_03Rocket.cpp", "EMission2013_03Result.cpp"}) {
        std::ifstream source(root + "Game/mission/missions/addons/" + file);
        ASSERT_TRUE(source.good()) << file;
        std::stringstream text;
        text << source.rdbuf();
        const std::string code = text.str();
        // Only wide literals that hold a whole id are found, such as u"M03_sw2013_hint20" or
        // u"MX03_OBJECTIVE_01". Ids put together at run time, narrow strings and names with
        // another beginning escape the pattern, which is why such ids are listed by hand further
        // down.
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
    for (const char* id : {"MX03_OBJECTIVE_01", "MX03_OBJECTIVE_02", "MX03_OBJECTIVE_03", "MX03_OBJECTIVE_05",
                           "MX03_OBJECTIVE_06", "HINT_M11_SUPPLY_06"})
        EXPECT_TRUE(known.count(id)) << id;
    // A pattern that no longer matches anything would let the loop pass without checking a single
    // id. This lower limit catches that.
    EXPECT_GT(found, 10);
}

// ---- the rocket attack ----------------------------------------------------------------

TEST_F(Mission2013_03Test, TheFourthArrestBringsTheApproachOnlyOutsideACutscene) {
    base.Write("terrain.xml", R"(<terrains><terrain name="Barricade"/><terrain name="Freely accessible"/>
        <terrain name="Road"/></terrains>)");
    // The barriers are checked by the names of their terrain types, so these must be known before
    // the approach sets them. The table is global, and for that reason it is cleared again at the
    // end of the test.
    GetTerrainTypes()->LoadFrom(u"base:specs/missions/terrain.xml");
    ASSERT_NE(GetTerrainTypes()->Find("Barricade"), nullptr);
    M03& m = Running();
    SecondPhase(m);
    for (const char* name : {"extremist01", "extremist02", "extremist03"})
        Patrol()->AddTransport(Person(name));
    // The fourth arrest while another cutscene runs starts nothing, and no later one does.
    m.mCutsceneState = M03::kBombExplosion;
    Patrol()->AddTransport(Person("extremist04"));
    EXPECT_EQ(m.mCutsceneState, M03::kBombExplosion);
    EPerson* shooter = Person("cutscene_terrorist");
    EXPECT_TRUE(shooter->mHidden);
    m.mCutsceneState = M03::kNoCutscene;
    Patrol()->AddTransport(Person("worker01"));
    EXPECT_TRUE(shooter->mHidden) << "no extremist is left to make a fourth arrest";

    // A new mission undoes the four arrests, so the same persons can be arrested again, this time
    // outside a cutscene.
    M03& n = Running();
    Approach(n);
    shooter = Person("cutscene_terrorist");
    EXPECT_TRUE(n.GetCutscene()->IsRunning());
    EXPECT_FALSE(shooter->mHidden);
    EXPECT_FALSE(shooter->mObjectFlags & 0x2000u);
    EXPECT_EQ(shooter->GetRoleType(), EPerson::kRoleGangster);
    ASSERT_NE(shooter->mPath, nullptr);
    EXPECT_EQ(shooter->mPath->GetID(), n.mRocketScene.mShooterPathId);
    EXPECT_TRUE(shooter->HasAction("EActionNOP"));
    EGenericObject* launcher = Object("cutscene_rocketlauncher");
    EXPECT_FALSE(launcher->mHidden);
    EXPECT_TRUE(launcher->HasAction("EActionNOP"));
    for (size_t i = 0; i < n.mConvoyIds.size(); ++i)
        EXPECT_TRUE(Convoy(n, i)->mHidden) << "until the flight's end";
    // The wheel's barriers: the near one opened, the far one closed.
    auto* open = dynamic_cast<EVirtualObject*>(scene->FindVirtualObjectByName("b_wheel_s1"));
    auto* closed = dynamic_cast<EVirtualObject*>(scene->FindVirtualObjectByName("b_wheel_s2"));
    EXPECT_EQ(open->GetTerrainType(), BLString("Freely accessible"));
    EXPECT_EQ(closed->GetTerrainType(), BLString("Barricade"));
    // The vehicles stay hidden during the flight and appear at its end. Each then takes the path
    // that bears its own name, so a convoy vehicle in the map needs a path named like it.
    n.OnCameraPathEnded();
    for (size_t i = 0; i < n.mConvoyIds.size(); ++i) {
        EXPECT_FALSE(Convoy(n, i)->mHidden) << i;
        ASSERT_NE(Convoy(n, i)->mPath, nullptr) << "it drives in along its own path";
        EXPECT_EQ(Convoy(n, i)->mPath->GetName(), Convoy(n, i)->GetName());
    }
    EXPECT_TRUE(n.mConvoyShown);
    EXPECT_TRUE(Logged("music 0.20"));
    EXPECT_EQ(n.mCutsceneState, M03::kRocketFlight) << "the cutscene holds while the convoy drives in";
    EXPECT_TRUE(n.GetCutscene()->IsRunning());
    script.log.clear();
    // The music line is the sign here: the log was cleared just before, so a second showing would
    // write it again. mConvoyShown prevents that.
    n.ShowConvoy();
    EXPECT_FALSE(Logged("music 0.20")) << "once";
    GetTerrainTypes()->Clear();
}

TEST_F(Mission2013_03Test, TheWheelAreaSendsHealthyUnitsAwayAndLeavesTheRestWhereTheyAre) {
    M03& m = Running();
    SecondPhase(m);
    const float x = 4500, y = -4500; // inside "teleport_away"
    EPerson* healthy = Squad()[0];
    EPerson* hurt = Squad()[1];
    EPerson* civilian = Person("worker01");
    EVehicle* unit = map.Get<EVehicle>("squad_tlf");
    EVehicle* wreck = map.Get<EVehicle>("squad_rhc");
    // All five stand on the same spot inside the area, so that their state alone decides who is
    // moved: a healthy unit member and a working squad vehicle go, while a hurt member, a civilian
    // and a wreck stay.
    for (EGenericObject* o : std::initializer_list<EGenericObject*>{healthy, hurt, civilian, unit, wreck})
        Place(o, x, y);
    hurt->mLifeState = EPerson::kInjured;
    wreck->mWreck = true;
    // The squad's vehicles stand on the map (not waiting to arrive).
    unit->Show();
    wreck->Show();
    // Persons are sent to "teleport_to", vehicles to their home position. Giving the vehicle a
    // home far from that point lets the test tell the two apart.
    unit->mHomePosition = VisVector_cl(-300, -2900, 0, 1);
    for (const char* name : {"extremist01", "extremist02", "extremist03", "extremist04"})
        Patrol()->AddTransport(Person(name));
    ASSERT_EQ(m.mCutsceneState, M03::kRocketFlight);
    for (EGenericObject* o : std::initializer_list<EGenericObject*>{hurt, civilian, wreck}) {
        EXPECT_FLOAT_EQ(o->mPosition.x, x) << o->GetNarrowName().GetText();
        EXPECT_FLOAT_EQ(o->mPosition.y, y) << o->GetNarrowName().GetText();
    }
    // Moved near "teleport_to" (or, without a free place within 1000, off the map).
    const auto gone = [&](EGenericObject* o) { return scene->FindActor(o->GetID()) == nullptr; };
    if (!gone(healthy)) {
        EXPECT_LT(std::abs(healthy->mPosition.x - -100), 1001.0f);
        EXPECT_LT(std::abs(healthy->mPosition.y - 3600), 1001.0f);
        // He faces the shooter: east of him and a little north.
        const VisVector_cl facing = healthy->GetRotation().GetColumn(0);
        EXPECT_GT(facing.x, 0.5f);
    }
    if (!gone(unit)) {
        EXPECT_LT(std::abs(unit->mPosition.x - -300), 1001.0f);
        EXPECT_LT(std::abs(unit->mPosition.y - -2900), 1001.0f);
    }
    EXPECT_TRUE(gone(healthy) || healthy->mPosition.y > 0.0f);
    hurt->mLifeState = EPerson::kHealthy;
    wreck->mWreck = false;
}

TEST_F(Mission2013_03Test, OnlyTheLeadVehicleAtTheTriggerFiresAndOnlyOnce) {
    M03& m = Running();
    Approach(m);
    m.OnCameraPathEnded();
    EPerson* shooter = Person("cutscene_terrorist");
    // The approach left a pause in his list. Without it the list holds just what the shot adds,
    // and the order below can be compared as a whole.
    shooter->ClearActions();
    m.OnObjectInTrigger("startcutscene", Convoy(m, 1));
    m.OnObjectInTrigger("startcutscene", nullptr);
    m.OnObjectInTrigger("othertrigger", Lead(m));
    EXPECT_FALSE(m.GetTimers().IsRunning(BLString("camerawait"))) << "a second convoy vehicle does nothing";
    // Trigger names ignore case. The three calls before it each lack one condition: the lead
    // vehicle, any vehicle at all, or the right trigger.
    m.OnObjectInTrigger("StartCutscene", Lead(m));
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("camerawait")));
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("RocketShooterIdleCutsineTimer")));
    // Wait, shot, the tag that starts the wheel, and a pause, in that order.
    std::vector<std::string> actions;
    for (auto* n = shooter->GetActionList()->GetHead(); n; n = n->next)
        actions.push_back(n->value->GetName());
    EXPECT_EQ(actions,
              (std::vector<std::string>{"EActionWait", "EActionShootRocket", "EActionTag", "EActionNOP"}));
    // The shot is the second action, right after the wait, so it is taken from the node behind the
    // head. Its fields tell whether the mission passed on the lead vehicle, the rocket, its path
    // and the impact effects it had filed at load.
    auto* shot = dynamic_cast<EActionShootRocket*>(shooter->GetActionList()->GetHead()->next->value);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->mTarget, Lead(m)->GetID());
    EXPECT_EQ(shot->mRocket, m.mRocketScene.mRocketId);
    EXPECT_EQ(shot->mPath, m.mRocketScene.mRocketPathId);
    EXPECT_EQ(shot->mImpactEffects, m.mRocketScene.mTargetExplosionIds);
    EXPECT_EQ(dynamic_cast<PersonRoleGangster*>(shooter->GetRole())->GetBehaviour(), 1);
    EXPECT_TRUE(Object("cutscene_rocketlauncher")->HasAction("EActionWait"));
    // Again while "camerawait" runs: nothing more is queued.
    m.OnObjectInTrigger("startcutscene", Lead(m));
    // The running timer is what prevents a second shot. If another one were queued, the list would
    // hold eight actions.
    EXPECT_EQ(shooter->GetActionCount(), 4);
    // The warning at "escape" comes once, whoever enters.
    m.OnObjectInTrigger("escape", Squad()[0]);
    m.OnObjectInTrigger("escape", shooter);
    EXPECT_EQ(Count(Said(), "M03_sw2013_hint15"), 1);
    // After the convoy phase began, the trigger does nothing.
    m.mConvoyPhase = true;
    // The timer is paused so that a fresh start could be seen. It stays paused, so the convoy
    // phase alone is enough to make the trigger idle.
    m.GetTimers().PauseTimer(BLString("camerawait"));
    m.OnObjectInTrigger("startcutscene", Lead(m));
    EXPECT_FALSE(m.GetTimers().IsRunning(BLString("camerawait")));
}

TEST_F(Mission2013_03Test, TheRocketHitsOrFliesPastAndTheImpactShowsOnlyInTheWheelScene) {
    M03& m = Running();
    Shot(m);
    EGenericObject* rocket = Object("cutscene_rocket");
    EGenericObject* impact = Object("cutscene_rockettargetexplosion");
    const VisVector_cl at(0, 0, 0, 1);
    // The contact is reported before "camerawait" has ended, while the state is still that of the
    // approach, so the hit is ignored.
    m.OnObjectContact(rocket, Lead(m), at, at, 1.0f);
    EXPECT_TRUE(impact->mHidden) << "not before the wheel scene";
    Expire(m, "camerawait");
    ASSERT_EQ(m.mCutsceneState, M03::kWheelFlight);
    m.OnObjectContact(rocket, Convoy(m, 1), at, at, 1.0f);
    m.OnObjectContact(rocket, nullptr, at, at, 1.0f);
    EXPECT_TRUE(impact->mHidden) << "another vehicle";
    m.OnObjectContact(Lead(m), rocket, at, at, 1.0f);
    EXPECT_FALSE(impact->mHidden) << "either order";
    // A rocket at the end of its path without a hit completes the shot all the same.
    EPerson* shooter = Person("cutscene_terrorist");
    EActionShootRocket* shot = nullptr;
    // The shot stands behind the wait in his list, so the whole list is searched.
    for (auto* n = shooter->GetActionList()->GetHead(); n; n = n->next)
        if (auto* s = dynamic_cast<EActionShootRocket*>(n->value)) shot = s;
    ASSERT_NE(shot, nullptr);
    EXPECT_FALSE(shot->mFinishNow);
    auto* path = dynamic_cast<EPath*>(scene->FindPathByNameA("rocketpath"));
    // The rocket has reached the end of its path without a contact. The mission marks the shot as
    // finished, so that the shooter goes on to the tag that starts the wheel. The path is not his
    // own, so this must not count as his escape.
    EXPECT_EQ(m.OnPathEndReached(path, rocket), 0);
    EXPECT_TRUE(shot->mFinishNow);
    EXPECT_FALSE(m.mShooterEscaped);
}

TEST_F(Mission2013_03Test, TheWheelSceneRunsByItsTagAndTimersIntoTheConvoyPhase) {
    Parameters({{"CutSceneScene2_SlowMotionSpeed", "0.25"}, {"CutSceneScene2_blackscreen", "4"}});
    M03& m = Running();
    Shot(m);
    Expire(m, "camerawait");
    EXPECT_EQ(m.mCutsceneState, M03::kWheelFlight);
    EXPECT_FLOAT_EQ(GetGameSpeed(), 0.25f);
    EPerson* shooter = Person("cutscene_terrorist");
    // This tag starts the whole scene: the stages of the wheel, car and tree change places, the
    // convoy is handed to the physics, and the timers for effects and sounds start. The second
    // call, without a person, returns 1 as well.
    EXPECT_EQ(m.OnActionTag(shooter, "startwheelanimation"), 1);
    EXPECT_EQ(m.OnActionTag(nullptr, "startwheelanimation"), 1);
    EXPECT_TRUE(Object("wheel_before")->mHidden);
    EXPECT_FALSE(Object("wheel_action")->mHidden);
    EXPECT_TRUE(Object("wheel_action")->HasAction("EActionSwitchAnim"));
    EXPECT_TRUE(Object("house_action")->HasAction("EActionSwitchAnim"));
    EXPECT_TRUE(Lead(m)->mHidden);
    EXPECT_FALSE(Object("car_action")->mHidden);
    EXPECT_FALSE(Object("rocketdebris")->mHidden);
    EXPECT_TRUE(Object("tree_before")->mHidden);
    EXPECT_FALSE(Object("tree_action")->mHidden);
    EXPECT_FALSE(Person("action_worker01")->mHidden);
    for (size_t i = 0; i < m.mConvoyIds.size(); ++i) EXPECT_TRUE(Convoy(m, i)->mPhysicsDriven) << i;
    EXPECT_TRUE(Logged("sample 2d mod:Audio/FX/destruction/explosion03.wav"));
    for (const char* timer :
         {"action01", "action07", "startfire", "CamShakeStartTime", "action_worker",
          "mod:Audio/FX/destruction/explosion05.wav", "mod:Audio/FX/destruction/traincrash02.wav"})
        EXPECT_TRUE(m.GetTimers().IsRunning(BLString(timer))) << timer;
    // The timed effects.
    const int32_t car = Object("car_action")->GetID();
    Expire(m, "action01");
    EXPECT_FALSE(Object("action01")->mHidden);
    EXPECT_EQ(scene->FindActor(car), nullptr) << "the first car of the scene is taken away";
    // Each effect stays hidden until the timer of its own name ends, so the loop checks it before
    // and after.
    for (int i = 2; i <= 7; ++i) {
        const std::string name = "action0" + std::to_string(i);
        EXPECT_TRUE(Object(name.c_str())->mHidden) << name;
        Expire(m, name.c_str());
        EXPECT_FALSE(Object(name.c_str())->mHidden) << name;
    }
    Expire(m, "action_worker");
    EXPECT_TRUE(Person("action_worker01")->GetRole()->mFleeing);
    script.log.clear();
    Expire(m, "mod:Audio/FX/destruction/explosion05.wav");
    Expire(m, "mod:Audio/FX/destruction/traincrash02.wav");
    // Two timers give three sounds, since the crash of the wheel comes along with them. The whole
    // log is compared, so a sound too many would show as well.
    EXPECT_EQ(script.log, (std::vector<std::string>{"sample 2d mod:Audio/FX/destruction/explosion05.wav",
                                                    "sample 2d mod:Audio/FX/destruction/bigwheel_crash.wav",
                                                    "sample 2d mod:Audio/FX/destruction/traincrash02.wav"}));
    Expire(m, "CamShakeStartTime");
    EXPECT_TRUE(m.GetCutscene()->IsShaking());
    Expire(m, "RocketShooterIdleCutsineTimer");
    EXPECT_TRUE(shooter->HasAction("EActionSwitchAnim"));
    // The flight's end waits, then the bars and the end of the scene.
    m.OnCameraPathEnded();
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("camerawaitafter")));
    Expire(m, "camerawaitafter");
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("blackbars")));
    EXPECT_FALSE(m.mConvoyPhase);
    Said();
    script.log.clear();
    // The ids are noted first, because the end of "blackbars" removes these objects and their
    // pointers must not be used after it.
    std::vector<int32_t> removed;
    for (const char* name : {"s1_tent", "wheel_before", "wheel_action", "cutscene_rockettrail", "action03"})
        removed.push_back(Object(name)->GetID());
    Expire(m, "blackbars");
    EXPECT_EQ(m.mCutsceneState, M03::kNoCutscene);
    EXPECT_TRUE(Logged("unit bars closed"));
    EXPECT_TRUE(Logged("derrick 60")) << "the second phase's 20, the attack's 20, the scene's 20";
    EXPECT_NE(Objective(m, "MX03_OBJECTIVE_03"), nullptr);
    EXPECT_NE(Objective(m, "MX03_OBJECTIVE_06"), nullptr);
    EXPECT_TRUE(m.mConvoyPhase);
    // This flag lets the vehicles held back for the convoy phase come in.
    EXPECT_TRUE(m.mReleaseW3);
    for (const char* timer :
         {"Hint11UseCrane", "Hint12HealWithDoc", "Hint16StartExtinguish", "RocketShooterIdleTime"})
        EXPECT_TRUE(m.GetTimers().IsRunning(BLString(timer))) << timer;
    auto* escape = dynamic_cast<EPath*>(scene->FindPathByNameA("teroroist_escapepath"));
    ASSERT_NE(escape, nullptr);
    // He is set at the beginning of his escape path, so the way to its end is the time the player
    // has to stop him.
    EXPECT_FLOAT_EQ(shooter->mPosition.x, escape->GetStartPoint().x);
    EXPECT_FLOAT_EQ(shooter->mPosition.y, escape->GetStartPoint().y);
    // The scene after the attack: its persons back with their life loss.
    EPerson* victim = Person("s2_victim");
    EXPECT_FALSE(victim->mHidden);
    EXPECT_FALSE(victim->mObjectFlags & 0x2000u);
    EXPECT_FLOAT_EQ(victim->mInjuredLifeDrain, 2.0f);
    EXPECT_FALSE(Object("wheel_after")->mHidden);
    EXPECT_FALSE(Object("car_after")->mHidden);
    for (int32_t id : removed) EXPECT_EQ(scene->FindActor(id), nullptr) << id;
    // The lists of the removed objects are emptied too, so the mission does not keep ids of things
    // that no longer exist.
    EXPECT_TRUE(m.mSceneOneIds.empty());
    EXPECT_TRUE(m.mRocketScene.mEffectIds[6].empty());
    EXPECT_EQ(
        dynamic_cast<EVirtualObject*>(scene->FindVirtualObjectByName("teleport_away"))->GetTerrainType(),
        BLString("Freely accessible"));
    // The shooter's wait over: armed, and the hint.
    Expire(m, "RocketShooterIdleTime");
    EXPECT_EQ(shooter->mEquipment, 64);
    EXPECT_EQ(Count(Said(), "M03_sw2013_hint14"), 1);
    // His escape to the end of his path fails the mission.
    EXPECT_EQ(Step(m), 0);
    // The end of his own path raises the escape flag, and the next check turns it into reason 10.
    // The call itself returns 0.
    EXPECT_EQ(m.OnPathEndReached(shooter->mPath, shooter), 0);
    EXPECT_EQ(Step(m), 2);
    EXPECT_EQ(m.mFailReason, 10);
}

TEST_F(Mission2013_03Test, AMapWithoutTheConvoyShowsTheShooterButNeverFiresAndTheResultWaits) {
    // The vehicles are collected first and removed in a second loop, since taking one out of the
    // list while walking it would pull the node from under the loop.
    std::vector<Actor*> convoy;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (missionkit::NameBegins(n->value, "konvoi")) convoy.push_back(n->value);
    ASSERT_EQ(convoy.size(), 3u);
    for (Actor* vehicle : convoy) scene->RemoveActor(vehicle);
    M03& m = Running();
    EXPECT_TRUE(m.mConvoyIds.empty());
    // The approach depends on the arrests alone and works without a convoy. The shot needs the
    // lead vehicle, so the course stops between the two.
    Approach(m);
    EXPECT_FALSE(Person("cutscene_terrorist")->mHidden);
    m.OnCameraPathEnded();
    // The flag is set although there was nothing to show. It says that the step has been done, not
    // that vehicles are there.
    EXPECT_TRUE(m.mConvoyShown);
    for (EGenericObject* entering : {static_cast<EGenericObject*>(Squad()[0]), Object("cutscene_rocket"),
                                     static_cast<EGenericObject*>(nullptr)})
        m.OnObjectInTrigger("startcutscene", entering);
    EXPECT_FALSE(m.GetTimers().IsRunning(BLString("camerawait"))) << "no lead vehicle: no shot";
    // The collision and contact calls are made with an empty convoy on purpose: they must get
    // along without a first entry in the list.
    EXPECT_EQ(m.OnVehicleCollision(Squad()[0], Squad()[1], 0), 0);
    EXPECT_EQ(m.mBlockedConvoyIndex, -1);
    m.OnObjectContact(Object("cutscene_rocket"), nullptr, VisVector_cl(0, 0, 0, 1), VisVector_cl(0, 0, 0, 1),
                      1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Step(m), 0) << "the result waits";
    EXPECT_FALSE(m.mConvoyPhase);
    EXPECT_FALSE(m.MayShowObject(map.Get<EVehicle>("w3")->GetID())) << "the convoy phase never comes";
}

TEST_F(Mission2013_03Test, HeldBackVehiclesComeInTheirPhaseAfterTheirOwnDelay) {
    M03& m = Running();
    EVehicle* w2 = map.Get<EVehicle>("w2");
    EVehicle* w3 = map.Get<EVehicle>("w3");
    // The vehicles are held back in three groups: w1 may come at any time, w2 from the second
    // phase on and w3 from the convoy phase on. During a cutscene w2 is refused as well.
    w2->mArrivalDelay = 7.0f;
    EXPECT_TRUE(m.MayShowObject(map.Get<EVehicle>("w1")->GetID()));
    EXPECT_TRUE(m.MayShowObject(-1));
    EXPECT_FALSE(m.MayShowObject(w2->GetID())) << "before the second phase";
    SecondPhase(m);
    m.mCutsceneState = M03::kRocketFlight;
    EXPECT_FALSE(m.MayShowObject(w2->GetID())) << "during a cutscene";
    EXPECT_FALSE(w2->HasAction("EActionWait"));
    m.mCutsceneState = M03::kNoCutscene;
    // Asking changes something. The first question after the phase has begun puts a wait into the
    // vehicle's list and answers no, and the next one answers yes. The refusals before that must
    // queue nothing, or the delay would run too early.
    EXPECT_FALSE(m.MayShowObject(w2->GetID())) << "its delay first";
    EXPECT_TRUE(w2->HasAction("EActionWait"));
    EXPECT_TRUE(m.MayShowObject(w2->GetID()));
    EXPECT_FALSE(m.MayShowObject(w3->GetID())) << "until the convoy phase";
    m.mReleaseW3 = true;
    // w3 goes the same way once its flag is set: no at the first question, yes at the second.
    EXPECT_FALSE(m.MayShowObject(w3->GetID()));
    EXPECT_TRUE(m.MayShowObject(w3->GetID()));
}

TEST_F(Mission2013_03Test, TheBlockedConvoyIsWatchedThroughItsCollisions) {
    M03& m = Running();
    Approach(m);
    EMissionTimers& timers = m.GetTimers();
    const BLString hint("Hint10BlockedConvoi");
    EGenericObject* other = Squad()[0];
    EGenericObject* stranger = Person("worker01");
    // The rows run one after another on the same mission, so each starts from what the one before
    // left. The field "blocked" is an index into the convoy, with -1 for no block.
    struct Row {
        EGenericObject* mover;
        EGenericObject* hit;
        int32_t blocked;
        bool running;
        bool physics[3];
    };
    EVehicle* c0 = Convoy(m, 0);
    EVehicle* c1 = Convoy(m, 1);
    EVehicle* c2 = Convoy(m, 2);
    // When the third vehicle, index 2, is blocked, 0 and 1 in front of it are given to the
    // physics. When 1 and 2 touch, the block is cleared and 1 drives by itself again, while 0
    // stays with the physics. That is why the last two rows read true, false, false.
    const Row rows[] = {
        {other, stranger, -1, false, {false, false, false}}, // nothing runs: nothing to remove
        {c0, other, -1, true, {false, false, false}},        // the lead touched something
        {other, c2, 2, true, {true, true, false}},           // the third blocked: those before him pushed
        {c2, c0, 2, true, {true, true, false}},              // not the pair at the block
        {c1, c2, -1, true, {true, false, false}},            // the block cleared
        {c1, c2, -1, false, {true, false, false}},           // two convoy vehicles: the hint's timer goes
    };
    int line = 0;
    for (const Row& row : rows) {
        EXPECT_EQ(m.OnVehicleCollision(row.mover, row.hit, 1), 0);
        EXPECT_EQ(m.mBlockedConvoyIndex, row.blocked) << line;
        EXPECT_EQ(timers.IsRunning(hint), row.running) << line;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(Convoy(m, i)->mPhysicsDriven, row.physics[i]) << line << " " << i;
        ++line;
    }
    // Find tells a removed timer from a paused one, which IsRunning cannot do.
    EXPECT_EQ(timers.Find(hint), nullptr) << "removed, not paused";
    // The hint itself, before the convoy phase only.
    m.OnTimer("Hint10BlockedConvoi", 0.0f);
    EXPECT_EQ(Count(Said(), "M03_sw2013_hint10"), 1);
    EXPECT_TRUE(m.mHint10Given);
    m.mConvoyPhase = true;
    m.mHint10Given = false;
    m.OnTimer("Hint10BlockedConvoi", 0.0f);
    EXPECT_TRUE(Said().empty());
}

// ---- the result -------------------------------------------------------------------------

TEST_F(Mission2013_03Test, EachFailureFlagGivesItsReasonTheHighestWinningAfterEveryCutscene) {
    struct Row {
        const char* what;
        std::function<void(M03&)> raise;
        int32_t reason;
    };
    // The flags are set directly, so each row tests just the way from flag to reason. Reason 9 is
    // missing here because it depends on a second limit and has a test of its own.
    const Row rows[] = {
        {"civilian died", [](M03& m) { m.mCivilDied = true; }, 1},
        {"squad died", [](M03& m) { m.mSquadDied = true; }, 2},
        {"medical vehicle", [](M03& m) { m.mMedicalVehicleLost = true; }, 3},
        {"no medics", [](M03& m) { m.mNoMedicsLeft = true; }, 4},
        {"camp", [](M03& m) { m.mCampFiresLost = true; }, 5},
        {"drilling", [](M03& m) { m.mDrillingFiresLost = true; }, 6},
        {"injured civil", [](M03& m) { m.mInjuredWorkers = 3; }, 7},
        {"bombs", [](M03& m) { m.mBombExploded = true; }, 8},
        {"escaped", [](M03& m) { m.mShooterEscaped = true; }, 10},
    };
    Parameters({{"FailedInjuredCivil", "3"}});
    for (const Row& row : rows) {
        M03& m = Running();
        EXPECT_EQ(Step(m), 0) << row.what;
        row.raise(m);
        // Three steps follow: the failure is held back first by the cutscene, then by the
        // achievement display, and comes through when neither is there. The flag stays set all the
        // while, so the failure is delayed and not lost.
        m.mCutsceneState = M03::kRocketFlight;
        EXPECT_EQ(Step(m), 0) << row.what << ": not during a cutscene";
        m.mCutsceneState = M03::kNoCutscene;
        script.achievementShowing = true;
        EXPECT_EQ(Step(m), 0) << row.what << ": not over the achievement";
        script.achievementShowing = false;
        script.log.clear();
        EXPECT_EQ(Step(m), 2) << row.what;
        EXPECT_EQ(m.mFailReason, row.reason) << row.what;
        EXPECT_TRUE(Logged("music 0.40"));
    }
    // Several at once: the highest number wins, and the reason is never cleared.
    M03& m = Running();
    m.mCivilDied = m.mDrillingFiresLost = true;
    EXPECT_EQ(Step(m), 2);
    EXPECT_EQ(m.mFailReason, 6);
    // The flags are taken back, and the mission still fails with reason 6. The reason once found
    // is what later checks go by.
    m.mCivilDied = m.mDrillingFiresLost = false;
    EXPECT_EQ(Step(m), 2);
    EXPECT_EQ(m.mFailReason, 6);
}

TEST_F(Mission2013_03Test, InjuredWorkersFailByTheirPhasesLimitAndALimitOfZeroIsNone) {
    // Without the keys both limits are off (a missing key would fail at once).
    Parameters({{"FailedInjuredCivil", "0"}});
    M03& off = Running();
    off.mInjuredWorkers = 0;
    EXPECT_EQ(Step(off), 0);
    // Fifty injured stay without effect, because a limit of 0 is switched off and is not taken as
    // "reached at once".
    off.mInjuredWorkers = 50;
    EXPECT_EQ(Step(off), 0);
    // One injury reaching both limits: reason 9 before the convoy phase, 7 in it.
    Parameters({{"FailedInjuredCivil", "2"}, {"FailedInjuredWorker", "2"}, {"Hint09NumInjuredWorker", "2"}});
    // Before the convoy phase both limits hold, and two injured reach both. 9 is the higher number
    // and wins over 7. In the convoy phase the workers' limit is no longer asked, which leaves 7.
    M03& before = Running();
    before.OnPersonInjured(Person("worker01"));
    EXPECT_EQ(Step(before), 0);
    before.OnPersonInjured(Person("worker02"));
    EXPECT_EQ(Count(Said(), "M03_sw2013_hint09"), 1);
    EXPECT_EQ(Step(before), 2);
    EXPECT_EQ(before.mFailReason, 9);
    M03& after = Running();
    after.mConvoyPhase = true;
    after.mInjuredWorkers = 2;
    EXPECT_EQ(Step(after), 2);
    EXPECT_EQ(after.mFailReason, 7);
    // After the bombs went off injuries no longer count.
    M03& bombs = Running();
    bombs.mBombExploded = true;
    bombs.OnPersonInjured(Person("worker01"));
    EXPECT_EQ(bombs.mInjuredWorkers, 0);
}

TEST_F(Mission2013_03Test, TheInjuredsObjectiveCountsOpensClosesAndReopensWithItsVoicesOnce) {
    M03& m = Running();
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(Objective(m, "MX03_OBJECTIVE_03"), nullptr) << "nobody hurt yet";
    // The two statistics differ: "Person injuries" counts all there have been, "Injured Persons"
    // those still open. The objective shows the difference, here 2 - 2 = 0 of 2.
    SetStatistic(m, "Person injuries", 2);
    SetStatistic(m, "Injured Persons", 2);
    EXPECT_EQ(Step(m), 0);
    EObjective* injured = Objective(m, "MX03_OBJECTIVE_03");
    ASSERT_NE(injured, nullptr);
    EXPECT_EQ(Count(Said(), "M03_sw2013_superv_obj03"), 1);
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(injured->mCount, 0);
    EXPECT_EQ(injured->mTotal, 2);
    EXPECT_TRUE(Said().empty());
    struct Row {
        int open;
        bool done;
        const char* said;
        int percent;
    };
    // The percentages in the rows are measured from here, so the test does not depend on what
    // earlier steps have added.
    const int start = m.mProgressPercent;
    const Row rows[] = {
        {0, true, "M03_sw2013_superv_obj03b", 20},  // all cared for: done, voice and the bonus
        {0, true, nullptr, 20},                     // no second voice
        {1, false, "M03_sw2013_superv_obj03c", 20}, // a new one: reopened
        {0, true, "M03_sw2013_superv_obj03b", 20},  // done again: the voice, no second bonus
        {1, false, "M03_sw2013_superv_obj03c", 20},
    };
    int line = 0;
    // The rows build on each other. A voice comes when the objective changes between open and
    // done, not while it stays as it is, and the 20 percent are given at the first completion
    // only.
    for (const Row& row : rows) {
        SetStatistic(m, "Injured Persons", row.open);
        Step(m);
        const std::vector<std::string> said = Said();
        EXPECT_EQ(m.GetObjectives().IsDone(BLString("MX03_OBJECTIVE_03")), row.done) << line;
        if (row.said)
            EXPECT_EQ(said, std::vector<std::string>{row.said}) << line;
        else
            EXPECT_TRUE(said.empty()) << line;
        EXPECT_EQ(m.mProgressPercent - start, row.percent) << line;
        ++line;
    }
    // An injury sets it not done at once.
    SetStatistic(m, "Injured Persons", 0);
    Step(m);
    ASSERT_TRUE(m.GetObjectives().IsDone(BLString("MX03_OBJECTIVE_03")));
    // The objective opens again within this call, without a check in between and without the
    // statistic having changed.
    m.OnPersonInjured(Person("worker03"));
    EXPECT_FALSE(m.GetObjectives().IsDone(BLString("MX03_OBJECTIVE_03")));
}

TEST_F(Mission2013_03Test, SuccessNeedsTheConvoyPhaseEveryObjectiveAndTheProgressWindowsContinue) {
    M03& m = Running();
    ConvoyPhase(m);
    // The way into the convoy phase defused three bombs. The fourth is still needed, as success
    // asks for every objective, the first included.
    m.OnEquipmentUsed(Squad()[0], Bomb(4));
    EXPECT_EQ(Step(m), 0);
    EXPECT_FALSE(Logged("progress 2013 2")) << "the shooter is still free";
    EXPECT_TRUE(m.GetObjectives().IsDone(BLString("MX03_OBJECTIVE_05"))) << "nothing burns";
    EXPECT_TRUE(Logged("music 0.00"));
    EXPECT_TRUE(m.GetObjectives().IsDone(BLString("MX03_OBJECTIVE_03"))) << "the six of the scene cared for";
    // The wheel scene's end left 60. The care of the injured adds 20, and the remaining 20 come
    // with the fires, since nothing burns.
    EXPECT_EQ(m.mProgressPercent, 100);
    Patrol()->AddTransport(Person("cutscene_terrorist"));
    EXPECT_TRUE(m.GetObjectives().IsDone(BLString("MX03_OBJECTIVE_06")));
    script.log.clear();
    // The check that finds everything done opens the window and still returns 0. Success comes
    // with the check after the window was closed.
    EXPECT_EQ(Step(m), 0);
    EXPECT_TRUE(Logged("achievement 32")) << "no shot and no drilling fire";
    EXPECT_TRUE(Logged("music 0.50"));
    EXPECT_TRUE(Logged("objectives view"));
    EXPECT_TRUE(Logged("progress 2013 2"));
    EXPECT_EQ(m.mProgressPercent, 100) << "the bonuses once";
    m.OnProgress2013Closed();
    EXPECT_EQ(Step(m), 1);

    // All objectives done before the convoy phase open no window.
    M03& early = Running();
    // Both objectives of the mission so far are marked done, so the missing convoy phase is all
    // that keeps the window shut.
    for (const char* name : {"MX03_OBJECTIVE_01", "MX03_OBJECTIVE_02"})
        early.GetObjectives().SetDone(BLString(name), true);
    script.log.clear();
    EXPECT_EQ(Step(early), 0);
    EXPECT_FALSE(Logged("progress 2013 2"));
    // A shot with a source spends the achievement's chance.
    M03& shot = Running();
    // The last argument tells the kind of hit, 2 being a shot. The chance is lost only when it is
    // a shot and somebody fired it, so the first two calls each lack one of the two.
    shot.OnPersonHit(Squad()[0], nullptr, 2);
    EXPECT_TRUE(shot.mAchievementChance) << "no source";
    shot.OnPersonHit(Squad()[0], Squad()[1], 1);
    EXPECT_TRUE(shot.mAchievementChance) << "no shot";
    shot.OnPersonHit(Squad()[0], Squad()[1], 2);
    EXPECT_FALSE(shot.mAchievementChance);
}

TEST_F(Mission2013_03Test, AShotWorkerIsHurtAndDeathsRaiseTheirFlagsByRole) {
    // The damage is set high enough that a single hit takes the worker out of the healthy state.
    Parameters({{"DamageAgainstWorker", "1000"}});
    M03& m = Running();
    EPerson* worker = Person("worker02");
    m.OnPersonHit(worker, Person("extremist01"), 2);
    EXPECT_NE(worker->mLifeState, EPerson::kHealthy);
    m.OnPersonHit(Person("worker03"), Person("extremist01"), 2);
    EXPECT_EQ(Count(Said(), "M03_sw2013_hint08"), 1) << "once";
    worker->mLifeState = EPerson::kHealthy;
    Person("worker03")->mLifeState = EPerson::kHealthy;
    // The flag follows the role of the dead person: an extremist raises none, a squad member
    // raises one and a civilian the other. A null person at the end must simply be ignored.
    m.OnPersonDied(Person("extremist02"));
    EXPECT_FALSE(m.mCivilDied || m.mSquadDied) << "an extremist's death changes nothing";
    m.OnPersonDied(Squad()[0]);
    EXPECT_TRUE(m.mSquadDied);
    EXPECT_FALSE(m.mCivilDied);
    m.OnPersonDied(worker);
    EXPECT_TRUE(m.mCivilDied);
    m.OnPersonDied(nullptr);
}

TEST_F(Mission2013_03Test, TheOneAmbulanceThenNoMedicsAndEveryFifthHurtFirefighterBringsATruck) {
    M03& m = Running();
    EPerson* officer = Squad()[0];
    // Nobody in the map can heal, but nobody is counted injured: nothing.
    m.OnPersonInjured(officer);
    EXPECT_FALSE(m.mAmbulanceReinforced);
    EXPECT_EQ(Count(Said(), "M03_sw2013_hint00"), 1);
    // The mission looks for medics only when somebody is counted as injured. The first time it
    // finds none it sends the ambulance, the second time the mission is lost.
    SetStatistic(m, "Injured Persons", 1);
    m.OnPersonInjured(officer);
    EXPECT_TRUE(m.mAmbulanceReinforced);
    EXPECT_FALSE(m.mNoMedicsLeft);
    EXPECT_EQ(Said(), std::vector<std::string>{"M03_sw2013_hint_nachschub_05"});
    m.OnPersonInjured(officer);
    EXPECT_TRUE(m.mNoMedicsLeft) << "a second ambulance is never called";
    EXPECT_EQ(Step(m), 2);
    EXPECT_EQ(m.mFailReason, 4);
    // Every fifth injured firefighter brings an equipment truck; the count starts again.
    M03& f = Running();
    // A firefighter is recognised by this command, so the officer becomes one for this part of the
    // test.
    officer->AssignCommand("Extinguish", true);
    int trucks = 0;
    for (int i = 1; i <= 10; ++i) {
        f.OnPersonInjured(officer);
        trucks += Count(Said(), "M03_sw2013_hint_nachschub_04");
        // Whole-number division gives the trucks due: 0 up to the fourth injury, 1 from the fifth
        // to the ninth and 2 at the tenth.
        EXPECT_EQ(trucks, i / 5) << i;
    }
    EXPECT_EQ(f.mInjuredFirefighters, 0);
    officer->RemoveAllCommands();
}

TEST_F(Mission2013_03Test, FiresCountTowardsTheirHintsAndLimitsAndBringTheFireObjective) {
    Parameters({{"Hint17NumFireObjects", "1"},
                {"NumMaxBurningFireObjects", "2"},
                {"Hint19NumFireDrillObjects", "1"},
                {"NumMaxBurningFireDrillObjects", "0"}});
    M03& m = Running();
    // MayIgnite is only asked here and the test itself sets nothing on fire, so the camp's count
    // of burning objects stays at 0 and below both its hint and its limit.
    EFireObject fire;
    EXPECT_FALSE(m.MayIgnite(nullptr, &fire));
    EXPECT_FALSE(m.MayIgnite(Object("obj_fire_camp01"), nullptr));
    EXPECT_EQ(Objective(m, "MX03_OBJECTIVE_05"), nullptr);
    // Nothing burns yet: below the camp's hint count.
    EXPECT_TRUE(m.MayIgnite(Object("obj_fire_camp01"), &fire));
    EXPECT_TRUE(Said().empty());
    EXPECT_NE(Objective(m, "MX03_OBJECTIVE_05"), nullptr) << "at the first ignition";
    EXPECT_TRUE(m.mAchievementChance);
    // The drilling site has its own hint and its own limit. The hint comes at the first question
    // and not at the second, and the limit of 0 keeps it from being lost.
    EXPECT_TRUE(m.MayIgnite(Object("obj_fire_drilling01"), &fire));
    EXPECT_EQ(Said(), std::vector<std::string>{"M03_sw2013_hint18"});
    EXPECT_FALSE(m.mAchievementChance) << "a drilling fire spends the chance";
    EXPECT_FALSE(m.mDrillingFiresLost) << "a limit of 0 is none";
    EXPECT_TRUE(m.MayIgnite(Object("obj_fire_drilling02"), &fire));
    EXPECT_TRUE(Said().empty()) << "the drilling hint once";
    EXPECT_FALSE(m.mCampFiresLost);
    EXPECT_EQ(Step(m), 0);
}

TEST_F(Mission2013_03Test, VehicleLossesHintsAndTheConvoyPhasesHintTimers) {
    M03& m = Running();
    EVehicle* engine = map.Get<EVehicle>("squad_tlf");
    engine->SetVehicleType(2);
    m.OnVehicleWrecked(engine);
    m.OnVehicleWrecked(engine);
    EXPECT_EQ(Count(Said(), "M03_sw2013_hint01"), 1);
    EXPECT_FALSE(m.mMedicalVehicleLost) << "both medical vehicles left";
    // The helicopter's wreck alone is no failure. It becomes one when somebody is injured and
    // nothing is left to fly them out, so the same call is made before and after the statistic is
    // set.
    EVehicle* rhc = map.Get<EVehicle>("squad_rhc");
    m.OnVehicleWrecked(rhc);
    EXPECT_FALSE(m.mMedicalVehicleLost) << "nobody injured";
    SetStatistic(m, "Injured Persons", 1);
    m.OnVehicleWrecked(rhc);
    EXPECT_TRUE(m.mMedicalVehicleLost) << "no rescue helicopter other than the wreck";
    engine->SetVehicleType(8);
    EXPECT_EQ(m.GetWreckEffectName(engine), BLString());
    EXPECT_EQ(m.GetReinforcementCounter(8), 1);
    // The hint timers: each hint only while its order has not been given.
    struct Row {
        const char* timer;
        bool* flag;
        const char* hint;
    };
    m.OnLoadLiftedByCrane(nullptr);
    // A lift by the crane marks the crane as used, even with no load given. The flag is cleared
    // again because the first row below starts from it.
    EXPECT_TRUE(m.mCraneUsed);
    m.mCraneUsed = false;
    const Row rows[] = {{"Hint11UseCrane", &m.mCraneUsed, "M03_sw2013_hint11"},
                        {"Hint12HealWithDoc", &m.mHealOrdered, "M03_sw2013_hint12"},
                        {"Hint16StartExtinguish", &m.mExtinguishOrdered, "M03_sw2013_hint16"}};
    // With the flag set the timer stays silent. With the flag clear it gives the hint and sets the
    // flag itself, so the same hint would not come a second time.
    for (const Row& row : rows) {
        *row.flag = true;
        m.OnTimer(row.timer, 0.0f);
        EXPECT_TRUE(Said().empty()) << row.timer;
        *row.flag = false;
        m.OnTimer(row.timer, 0.0f);
        EXPECT_EQ(Said(), std::vector<std::string>{row.hint}) << row.timer;
        EXPECT_TRUE(*row.flag);
    }
    // The low-life hint in the convoy phase only, once.
    m.mLowLifeHintGiven = false;
    m.OnPersonLifeBelow15(Squad()[0]);
    EXPECT_TRUE(Said().empty());
    m.mConvoyPhase = true;
    m.OnPersonLifeBelow15(Squad()[0]);
    m.OnPersonLifeBelow15(Squad()[0]);
    EXPECT_EQ(Count(Said(), "M03_sw2013_hint12"), 1);
}

TEST_F(Mission2013_03Test, ASaveInTheWheelSceneLoadsAndPlaysOnToTheConvoyPhaseAndSuccess) {
    M03& m = Running();
    Shot(m);
    Expire(m, "camerawait");
    m.OnActionTag(Person("cutscene_terrorist"), "startwheelanimation");
    // The save is made after the tag, with the scene's timers running and its objects already
    // changed over, which is the fullest state this scene has.
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new M03();
    ASSERT_TRUE(Load(*loaded, bytes));
    EXPECT_EQ(Save(*loaded), bytes);
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    EXPECT_EQ(loaded->mCutsceneState, M03::kWheelFlight);
    EXPECT_TRUE(loaded->mConvoyShown);
    // No flight comes back with the load, so its end is reported by hand. The loaded state makes
    // the mission take it for the end of the wheel flight and go on with "camerawaitafter".
    loaded->OnCameraPathEnded();
    Expire(*loaded, "camerawaitafter");
    Expire(*loaded, "blackbars");
    ASSERT_TRUE(loaded->mConvoyPhase);
    loaded->OnEquipmentUsed(Squad()[0], Bomb(4));
    Patrol()->AddTransport(Person("cutscene_terrorist"));
    script.log.clear();
    // One check is enough here. It closes the objectives for the injured and the fires, finds
    // everything done and opens the window, because the fourth bomb and the shooter's arrest came
    // before it.
    EXPECT_EQ(Step(*loaded), 0);
    EXPECT_TRUE(Logged("progress 2013 2"));
    loaded->OnProgress2013Closed();
    EXPECT_EQ(Step(*loaded), 1);
}

} // namespace
