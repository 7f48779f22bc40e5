// The valley below the dam on its manifest's map built in code, with the squad a real
// map's vehicles would bring: what the map load files, the parameter file, the chemical
// accident (contamination, the acid pool, the valve, the coolers), the dam's stages, the
// way through the dam break and the flood to success, each failure reason, the house
// collapse, the snow slide, the reserves and the saved form (also taken mid-course and
// played on).

#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/actions/pendingpush.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission10.h"
#include "Game/objects/EAction.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/prototypes/prototype.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/state/Game.h"
#include "Game/world/liquid.h"
#include "net/game/mpeffectevents.h"
#include "platform/os/random.h"
#include "re_dodeziz/baselib.h"
#include "render/ViewHelper.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/m199manifest.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using missiontest::ManifestScene;
using missiontest::MissionTest;
using missiontest::ScriptRecorder;
using missiontest::TempBase;

// Drives an EMission10 over a scene built in code and observes it from outside. The constructor
// builds the map, roles and commands before a mission exists; Loaded or Running then creates the
// mission and starts it. Tests feed it events directly (OnTimer, OnActionFinished and the like) or
// let time pass through Step and Run, and read the outcome from the mission's fields, the
// Supervisor queue and the lines in script.log. Game time comes from sClock, which Step moves. The
// map is built once per test, so a second mission in the same test meets the objects as the first
// left them.
class Mission10Test : public MissionTest {
public:
    Mission10Test() : map(*scene) {
        ECommandManager::CreateInstance();
        // Only commands the manager cannot find are created. This comes before the squad is set
        // up, because the units below are given commands by these same names.
        for (const char* name : {"Extinguish", "GetShears", "UseRoadBlock", "Repair"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        SetMissionScriptDisplay(&script);
        // Game time is read from sClock from here on, so it advances only in Step and the duration
        // checks do not depend on how fast the machine runs.
        Game::SetTimeSource([] { return sClock; });
        // The achievement records outlive a mission, so the flag is cleared here; otherwise a test
        // that expects the achievement to be withheld could see one earned earlier.
        GetAchievements()->mRecords[EMission10::kAchievement].mAchieved = false;
        map.Build(mediagen::Mission10Manifest());
        // Every liquid starts out visible. That gives the checks on hidden water their meaning: a
        // flood found invisible after the load was hidden by the mission, not by the way the map
        // was filed.
        for (const mediagen::M10Liquid& l : mediagen::Mission10Liquids()) {
            auto* liquid = map.File(new ELiquid(), l.name, l.x, l.y);
            liquid->Show();
        }
        for (const mediagen::M10Point& p : mediagen::Mission10Points()) {
            auto* point = map.File(new EStartEntryPoint(), p.name, p.x, p.y);
            point->mPosition = VisVector_cl(p.x, p.y, 0, 1);
        }
        // The harness gives its persons a plain role: civilians take the civilians' own
        // (harm asks it about them), the squad's take their kinds.
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* p = dynamic_cast<EPerson*>(n->value))
                p->mRole = std::make_unique<PersonRoleCivilian>(p, PersonRoleCivilian::kNormal);
        // This has to follow the loop above, which gives every person on the map a civilian role.
        // Squad replaces that role, and the abilities set afterwards go onto the new one.
        for (const char* name : {"squad_ff1", "squad_ff2", "squad_ff3"}) {
            Squad(name)->AssignCommand("Extinguish", true);
            map.Get<EPerson>(name)->AssignCommand("GetShears", true);
        }
        Squad("squad_doctor")->mRole->mCanHeal = true;
        Squad("squad_bearer")->mRole->mIsStretcherBearer = true;
        Squad("squad_dogleader")->mRole->mCanCallDog = true;
        Squad("squad_dog")->mRole->mCanBark = true;
        Squad("squad_engineer")->AssignCommand("Repair", true);
        Squad("squad_police")->AssignCommand("UseRoadBlock", true);
        // Vehicles whose name begins with the reserve prefix start hidden and waiting for the
        // mission. Calling rfind with position 0 can match only at the start of the name, so it
        // works as a prefix test.
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value);
                v && std::string(v->GetNarrowName().GetText()).rfind(mediagen::kM10ReservePrefix, 0) == 0) {
                v->mWaitForMission = true;
                v->Hide();
            }
        // A fixed seed makes whatever the game draws from this generator repeat from run to run.
        os::srand(1);
    }
    // Teardown runs from the mission outwards. The running mission pointer is cleared before the
    // delete so that it does not outlive its object, and the script display and the time source go
    // only after the mission that used them.
    ~Mission10Test() override {
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        SetMissionScriptDisplay(nullptr);
        Game::SetTimeSource(nullptr);
        // The objects give up their commands before the command manager is destroyed, so none of
        // them still holds a command when the manager goes.
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) object->RemoveAllCommands();
        ECommandManager::DestroyInstance();
    }
    // A unit moved to a point of the map, and listed there in the scene's grid.
    void MoveTo(EGenericObject* o, float x, float y) {
        // The object leaves the grid while its old position and box still stand, and goes back in
        // only after both are new. The box is 40 units square and 180 high around the point, so x
        // = 5000 gives 4980 to 5020. Changing the position alone would leave the grid listing the
        // object at its former place.
        scene->GetGrid().RemoveActor(o, true);
        o->SetPosition(x, y, 0);
        o->mBoxMin = VisVector_cl(x - 20, y - 20, 0, 1);
        o->mBoxMax = VisVector_cl(x + 20, y + 20, 180, 1);
        scene->GetGrid().AddActor(o);
    }
    // Persons added during a test miss the constructor's loop over the scene, so they get their
    // civilian role here.
    EPerson* Civilian(const char* name, float x, float y) {
        EPerson* p = map.Person(name, EPerson::kRoleCivilian, x, y);
        p->mRole = std::make_unique<PersonRoleCivilian>(p, PersonRoleCivilian::kNormal);
        return p;
    }
    // Makes a person already on the map a squad member. Each call installs a fresh role, so
    // abilities such as mCanHeal have to be set after it, and calling it again for the same person
    // drops them.
    EPerson* Squad(const char* name) {
        auto* p = map.Get<EPerson>(name);
        p->mRole = std::make_unique<PersonRoleInfo>(p, EPerson::kRoleSquad);
        p->mIsSquadUnit = true;
        return p;
    }
    // A parameter file with quick times, so that a walk through both scenes takes few
    // steps; the others keep the shipped values.
    void QuickParameters(std::vector<std::pair<std::string, std::string>> changes = {}) {
        // Keys that contain "Time" but not "Interval" become 2.0, except the duration of using the
        // acid tank. The changes are applied after that, so a test can hold one timer back with a
        // large value while the others stay quick. A change whose key is not in the list has no
        // effect. The file has to be written before Loaded or Running, since the mission reads it
        // as it starts.
        std::vector<std::pair<std::string, std::string>> values = mediagen::Mission10Parameters();
        for (auto& [key, value] : values)
            if (key.find("Time") != std::string::npos && key.find("Interval") == std::string::npos &&
                key != "UseAcidTankTimeDuration")
                value = "2.0";
        for (const auto& [key, value] : changes)
            for (auto& kv : values)
                if (kv.first == key) kv.second = value;
        base.WriteParameters(EMission10::kParameterFile, values);
    }
    // Replaces the fixture's mission with a new one, so a reference from an earlier call is dead
    // afterwards. The mission is registered as the running one before StartMission, and the
    // optional callback can adjust it between the two. The map is not rebuilt.
    EMission10& Loaded(const std::function<void(EMission10&)>& before = nullptr) {
        delete mission;
        mission = new EMission10();
        SetRunningMission(mission);
        if (before) before(*mission);
        game->StartMission();
        return *mission;
    }
    // Loaded, the opening flight over (the cutscene's bars gone) and nothing said yet.
    // Timers may have run out meanwhile.
    EMission10& Running() {
        // Loads a mission and steps it until the opening is over, for at most 60 s. The mission's
        // state and the cutscene object are both waited for, as either may finish first.
        EMission10& m = Loaded();
        // The flight runs its course (a named move waits behind it).
        Run(m, 60.0f,
            [&] { return m.mCutsceneState == EMission10::kNoCutscene && !m.GetCutscene()->IsRunning(); });
        EXPECT_FALSE(m.GetCutscene()->IsRunning());
        // Called only to empty the message queue. With the log cleared as well, whatever a test
        // finds later was caused by the test's own steps.
        Said();
        script.log.clear();
        return m;
    }
    // Returns the names of the queued messages and empties the queue. Each call therefore reports
    // only what was said since the last one, and checking two hints from the same step needs one
    // stored result: a second Has(Said(), ...) would search an empty list.
    static std::vector<std::string> Said() {
        std::vector<std::string> said;
        for (const SupervisorMessage& message : Supervisor::GetQueue())
            said.push_back(message.mName.ToNarrow().GetText());
        Supervisor::Clear();
        return said;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // One simulation step with the frame's camera and cutscene steps.
    int Step(EMission10& m) {
        // The clock moves first, so Update and CheckResult both see the new time. The result is
        // taken before the camera and the cutscene advance; what their arrival sets off is
        // therefore judged at the next step. As the tests use it, 0 means the mission goes on, 1
        // that it is won and 2 that it is lost.
        sClock += 0.05f;
        m.Update();
        const int result = m.CheckResult();
        if (EScene* s = GetScene()) s->UpdateCameraMoves(0.05f);
        if (ECutscene* c = m.GetCutscene()) c->Update();
        return result;
    }
    // Turns seconds into steps of 0.05 s, rounding to the nearest so that 1.4 s gives 28 steps
    // even if the product falls just short of 28. It stops early when the mission has a result or
    // the condition holds. The condition is tested before each step, so one that is already true
    // costs no step. A return of 0 can also mean that the time ran out, so callers check the
    // condition again themselves.
    int Run(EMission10& m, float seconds, const std::function<bool()>& until = nullptr) {
        int result = 0;
        for (int i = 0; i < int(seconds * 20.0f + 0.5f) && result == 0 && !(until && until()); ++i)
            result = Step(m);
        return result;
    }
    // Statistics can only be added to, so the difference is added: going from 2 to 6 adds 4, and
    // going from 3 to 0 adds -3.
    static void SetStatistic(EMission10& m, const char* name, int value) {
        m.AddStatistic(name, value - m.GetStatistic(name));
    }
    // Action reports carry the acting unit as the owner and the target as an id in Data0, with -1
    // standing for no target.
    EActionInfo Info(EGenericObject* owner, Actor* target) {
        EActionInfo info;
        info.Owner = owner;
        info.Data0.SetInt(target ? target->GetID() : -1);
        return info;
    }
    // Looks for an exact, whole line anywhere since the log was last cleared. Tests that care when
    // something happened clear the log just before the event.
    bool Logged(const std::string& line) const {
        return std::find(script.log.begin(), script.log.end(), line) != script.log.end();
    }
    // Collects all objects of that name, since several on the map can share one, as the snow
    // victims do. The list is empty when nothing matches.
    std::vector<EGenericObject*> Named(EScene::ActorMap& list, const char* name) {
        std::vector<EGenericObject*> found;
        for (auto* n = list.First(); n; n = list.Next(n))
            if (auto* o = dynamic_cast<EGenericObject*>(n->value); o && missionkit::NameIs(o, name))
                found.push_back(o);
        return found;
    }
    // The first scene's tasks done: the valve shut, the pool cooled away, the debris
    // lifted, the snow victims found and the dam's third stage complete.
    void ClearFirstScene(EMission10& m) {
        // The valve is shut before the cooling starts because cooling drains nothing while the
        // chemicals still flow. A single cooler needs 20 s for the whole pool, so the 30 s limit
        // leaves room.
        auto* valve = map.Get("cemical_swich");
        auto* tank = map.Get("chemical_acid");
        m.OnEquipmentUsed(map.Get("squad_ff1"), valve);
        EActionInfo cool = Info(map.Get("squad_ff2"), tank);
        m.OnActionStart("EActionCool", &cool);
        Run(m, 30.0f, [&] { return m.mAcidPoolDrained; });
        // A failed ASSERT returns from this helper only, and the calling test carries on. The
        // later checks in that test may then fail as a consequence of this one.
        ASSERT_TRUE(m.mAcidPoolDrained);
        m.OnActionFinished("EActionCool", &cool);
        // Both debris piles are marked empty and both victims reported free before the lift is
        // reported, so one finished crane action on the first pile is enough for the mission to
        // count the debris as cleared.
        for (const char* name : {"debris01", "debris02"}) map.Get(name)->mHasEnclosedPerson = false;
        for (const char* name : {"victim_debris1", "victim_debris2"})
            m.OnEnclosedPersonFreed(map.Get<EPerson>(name));
        EActionInfo lift = Info(map.Get("squad_bkf"), map.Get("debris01"));
        m.OnActionFinished("EActionLiftWithCrane", &lift);
        for (EGenericObject* victim : Named(scene->mPersons, "victim_snow")) m.OnObjectFound(victim);
        // Set directly rather than waited for, as the emitters of stages two and three would take
        // many more seconds to run through. The dam's own tests cover that course.
        m.mDamStageThreeDone = true;
    }
    // Through the dam break, the dam cutscene and the scene change.
    void ThroughTheFlood(EMission10& m) {
        ClearFirstScene(m);
        ASSERT_EQ(Run(m, 60.0f, [&] { return m.mSecondScene; }), 0);
        ASSERT_TRUE(m.mSecondScene) << "the flood never came";
    }

    // Static, so the time source's lambda can read it without a capture. It is not set back
    // between tests and only grows, so tests may rely on elapsed time but not on its value.
    static inline float sClock = 1000.0f;
    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    // Owned by the fixture. A test that puts another mission here has to delete the old one and
    // register the new one itself.
    EMission10* mission = nullptr;
};

TEST_F(Mission10Test, TheMapLoadFilesEveryNamedPartOfTheValley) {
    // One vehicle of the second wave spelled in capitals; a person whose name only begins
    // with the snow victims' name.
    map.Get("second_fmb")->SetName(BLWString(u"SECOND_fmb"));
    map.Get<EPerson>("worker2")->SetName(BLWString(u"victim_snowman"));
    // A snow-slide emitter beyond the six steps takes no part.
    map.File(new EObject(), "s3_w7", 3400, 3400);
    // Read before the load, because the mission then overwrites the zone's terrain with "Freely
    // accessible" and keeps the former value to give back when the flood comes.
    const BLString diverTerrain = map.Get<EVirtualObject>("s2_diverzone1")->GetTerrainType();
    EMission10& m = Loaded();
    EXPECT_EQ(script.log.front(), "soundtrack 10 0.00");
    EXPECT_EQ(m.mSecondVehicleIds.size(), 2u) << "the second wave, whatever the case of its names";
    EXPECT_EQ(m.mSnowVictimCount, 2) << "only the exact name counts";
    for (EGenericObject* victim : Named(scene->mPersons, "victim_snow"))
        EXPECT_TRUE(victim->mObjectFlags & EMission10::kFlagHidden);
    EXPECT_FALSE(map.Get("worker2")->mObjectFlags & EMission10::kFlagHidden);
    EXPECT_TRUE(map.Get("victim_debris1")->mObjectFlags & EMission10::kFlagHidden);
    ASSERT_EQ(m.mBuildingPersonIds.size(), 2u);
    auto* housePerson = map.Get<EPerson>("s2_db_person1");
    EXPECT_TRUE(housePerson->mHidden);
    EXPECT_TRUE(housePerson->mObjectFlags & EMission10::kFlagHousePerson);
    ASSERT_EQ(m.mDrowningVictimIds.size(), 2u);
    ASSERT_EQ(m.mDiverVictimIds.size(), 1u);
    // One entry for each victim held back: two drowning and one in the diver zone. The mission
    // sets their life drain to 0 and keeps the real value here beside the id, so that they do not
    // lose life while still out of sight.
    ASSERT_EQ(m.mSuspendedLifeLoss.size(), 3u);
    auto* drowning = map.Get<EPerson>("s2_victim_drowning1");
    EXPECT_EQ(drowning->GetRoleType(), EPerson::kRoleDrowning);
    EXPECT_TRUE(drowning->mHidden);
    EXPECT_FLOAT_EQ(drowning->mInjuredLifeDrain, 0.0f) << "held until the victim shows";
    EXPECT_GT(m.mSuspendedLifeLoss.front().second, 0.0f);
    EXPECT_EQ(m.mDestroyedHouseId, map.Get("s2_db_destroyed1")->GetID());
    EXPECT_TRUE(map.Get("s2_db_destroyed1")->mHidden);
    EXPECT_EQ(m.mDamHouseId, map.Get("s1_db")->GetID());
    EXPECT_EQ(m.mValveId, map.Get("cemical_swich")->GetID());
    EXPECT_EQ(m.mAcidTankId, map.Get("chemical_acid")->GetID());
    EXPECT_EQ(m.mPuddleIds.size(), 3u);
    EXPECT_EQ(m.mChemicalFloodIds.size(), 1u);
    EXPECT_EQ(m.mContamObjectIds.size(), 1u);
    EXPECT_EQ(m.mDebrisIds.size(), 2u);
    EXPECT_EQ(m.mSplashIds.size(), 2u);
    EXPECT_EQ(m.mHousePartIds.size(), 5u);
    // "s2_db_par_w5" is the dust of step 4.
    ASSERT_EQ(m.mHouseEffectIds.size(), 4u);
    EXPECT_EQ(m.mHouseEffectIds.back().second, 4);
    EXPECT_EQ(m.mDamEffect1Ids.size(), 1u);
    EXPECT_TRUE(m.mDamEffect1Ids.front().second) << "the first cracks run from the start";
    EXPECT_EQ(m.mDamEffect2Ids.size(), 3u);
    EXPECT_EQ(m.mDamEffect3Ids.size(), 2u);
    EXPECT_EQ(m.mDamEffect4Ids.size(), 2u);
    // Each entry pairs an emitter with its step, counted from 0. The six steps are thus 0 to 5,
    // and the extra emitter filed above leaves the list at six.
    ASSERT_EQ(m.mSnowslideEffectIds.size(), 6u);
    EXPECT_EQ(m.mSnowslideEffectIds.front().second, 0);
    EXPECT_EQ(m.mSnowslideEffectIds.back().second, 5);
    EXPECT_EQ(m.mPhysicsGroup1Ids.size(), 2u);
    EXPECT_EQ(m.mPhysicsGroup2Ids.size(), 1u);
    EXPECT_EQ(m.mTargetStoneIds.size(), 2u);
    EXPECT_NE(m.mChemicalZoneId, -1);
    EXPECT_NE(m.mAcidPoolZoneId, -1);
    // Without a parameter file the intervals come from the emitters: 30 s over each stage.
    EXPECT_FLOAT_EQ(m.mDamEffect2Interval, 10.0f);
    EXPECT_FLOAT_EQ(m.mDamEffect3Interval, 15.0f);
    EXPECT_FLOAT_EQ(m.mDamEffect4Interval, 0.0f);
    EXPECT_FLOAT_EQ(map.Get<ELiquid>("chemical")->GetFactor(), 1.0f);
    EXPECT_FLOAT_EQ(map.Get<ELiquid>("savespot1_water")->GetFactor(), 0.51f);
    EXPECT_EQ(m.mSaveSpotLiquidIds.size(), 2u);
    EXPECT_FALSE(map.Get<ELiquid>("s2_flood1")->IsVisible()) << "the flood waits for the dam";
    EXPECT_EQ(map.Get<EVirtualObject>("s2_diverzone1")->GetTerrainType(), BLString("Freely accessible"));
    EXPECT_EQ(m.mDiverZoneTerrain, diverTerrain);
    EXPECT_EQ(m.mDiverVictimZoneTerrain, diverTerrain);
    // The workers at the tank stand in the chemicals.
    EXPECT_TRUE(map.Get<EPerson>("worker1")->mContaminated[EMission10::kChemical]);
    EXPECT_EQ(m.mContaminatedCount, 2);
    const struct {
        const char* name;
        float seconds;
    } timers[] = {{"Timer_Hint02", 120},
                  {"Timer_Hint071", 60},
                  {"Timer_Hint091", 100},
                  {"Timer_Hint141", 60},
                  {"SDPE2", 180}};
    for (const auto& t : timers) {
        EMissionTimer* timer = m.GetTimers().Find(BLString(t.name));
        ASSERT_NE(timer, nullptr) << t.name;
        EXPECT_TRUE(timer->mRunning) << t.name;
        EXPECT_FLOAT_EQ(timer->mDuration, t.seconds) << t.name;
    }
    // The exact count shows that the five timers above are the only ones running after the load. A
    // timer added to the start of the mission has to be added to the table too.
    EXPECT_EQ(m.GetTimers().GetCount(), 5);
    // The opening flight lasts until the end of the camera path is reported. The test reports it
    // by hand, without stepping the camera.
    EXPECT_EQ(m.mCutsceneState, EMission10::kOpeningFlight);
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, EMission10::kNoCutscene);
    for (const char* id : {"M10_OBJECTIVE_01", "M10_OBJECTIVE_02", "M03_OBJECTIVE_02"})
        EXPECT_NE(m.GetObjectives().Find(BLString(id)), nullptr) << id;
}

TEST_F(Mission10Test, TheParameterFileIsReadInItsOrderWithItsDifferences) {
    std::vector<std::pair<std::string, std::string>> values = mediagen::Mission10Parameters();
    for (auto& [key, value] : values) {
        if (key == "PlayCutsceneDam_Time") value = "100";
        if (key == "Hint20Time") value = "40";
        if (key == "MissionEndTime") value = "300";
        if (key == "Hint29Time") value = "50";
        if (key == "Hint30Time") value = "0";
        if (key == "CutsceneIntroCamSpeed") value = "4";
        if (key == "SupplyCountRescueDog1") value = "7";
    }
    // A key the file lacks reads 0.
    values.erase(
        std::remove_if(values.begin(), values.end(), [](const auto& kv) { return kv.first == "Hint24Time"; }),
        values.end());
    base.WriteParameters(EMission10::kParameterFile, values);
    EMission10& m = Loaded();
    // Several hint times are given in the file as a lead before another event, and the mission
    // stores the delay from its start: 100 - 40 = 60 for hint 20, 300 - 50 = 250 for hint 29 and
    // 300 - 0 = 300 for hint 30. The missing key for hint 24 reads as 0, which leaves the full
    // time until the building collapses.
    EXPECT_FLOAT_EQ(m.mDamCutsceneTime, 100.0f);
    EXPECT_FLOAT_EQ(m.mHint20Delay, 60.0f);
    EXPECT_FLOAT_EQ(m.mHint29Delay, 250.0f);
    EXPECT_FLOAT_EQ(m.mHint30Delay, 300.0f);
    EXPECT_FLOAT_EQ(m.mHint24Delay, m.mCollapsingBuildingTime);
    EXPECT_FLOAT_EQ(m.mIntroCameraSpeed, Game::MetersToUnits(4.0f));
    EXPECT_EQ(m.mSupplyCountDogs, 7);
    EXPECT_EQ(m.mMaxDeadCivilians, 6);
    EXPECT_FLOAT_EQ(m.mDamEffect2Interval, 10.0f) << "the file's interval is replaced";
}

TEST_F(Mission10Test, TheAcidPoolHarmsThoseInItAndSendsTheWeakAway) {
    EMission10& m = Running();
    auto* zone = map.Get<EVirtualObject>("chemical_vo");
    VisVector_cl centre;
    zone->GetPosition(centre);
    // Above the flight threshold a person only loses life; at or below it, it flees once
    // (its tag marks it as fleeing): 1000 units from within 200 of the pool's middle,
    // else 500.
    static std::vector<std::pair<int32_t, VisVector_cl>> orders;
    // The watcher is a lambda without captures, which is why the list it fills is static. It keeps
    // its contents between cases and is cleared for each of them.
    SetMoveOrderWatcher([](int32_t id, int32_t, const VisVector_cl& p) { orders.emplace_back(id, p); });
    const struct {
        const char* name;
        float life;
        float dx;
        float flight;
    } cases[] = {{"strong", 0.95f, 100, 0}, {"near", 0.79f, 100, 1000}, {"far", 0.79f, 230, 500}};
    for (const auto& c : cases) {
        orders.clear();
        EPerson* person = Civilian(c.name, centre.x + c.dx, centre.y);
        // One step costs 0.005 of the maximum, so 0.95 ends at 0.945 and 0.79 at 0.785. The first
        // stays above the flight threshold and the other two lie below it, whether the mission
        // compares before or after taking the life.
        person->mHealth = c.life * person->mMaxHealth;
        const float before = person->mHealth;
        Step(m);
        // 10 % of the maximum a second, for one step of 0.05 s.
        EXPECT_NEAR(before - person->mHealth, 0.005f * person->mMaxHealth, 0.001f * person->mMaxHealth)
            << c.name;
        EXPECT_EQ(person->HasAction("EActionTag"), c.flight > 0) << c.name;
        // Others in the scene may receive move orders in the same step, so the order is looked up
        // by this person's id.
        const auto order = std::find_if(orders.begin(), orders.end(),
                                        [&](const auto& o) { return o.first == person->GetID(); });
        ASSERT_EQ(order != orders.end(), c.flight > 0) << c.name;
        // Each person stands beside the pool's middle along x only, so fleeing straight away from
        // it changes x alone and the difference in x is the whole distance. At 100 units out that
        // is 1000, and at 230, beyond the 200 limit, it is 500.
        if (c.flight > 0) EXPECT_NEAR(order->second.x - person->mPosition.x, c.flight, 1.0f) << c.name;
        const int actions = person->GetActionCount();
        Step(m);
        EXPECT_EQ(person->GetActionCount(), actions) << c.name << ": a fleeing person is left alone";
        // Moved far out of the pool so that the next case has only its own person to deal with.
        MoveTo(person, 5000, 5000);
    }
    SetMoveOrderWatcher(nullptr);
    // The first squad member in the pool brings its hint, once.
    EPerson* ff = map.Get<EPerson>("squad_ff1");
    MoveTo(ff, centre.x, centre.y + 50);
    Step(m);
    EXPECT_TRUE(Has(Said(), "HINT_M10_08"));
    Step(m);
    EXPECT_FALSE(Has(Said(), "HINT_M10_08"));
}

TEST_F(Mission10Test, CoolersDrainThePoolInProportionToTheirNumber) {
    for (int coolers : {1, 2}) {
        EMission10& m = Running();
        auto* tank = map.Get("chemical_acid");
        m.OnEquipmentUsed(map.Get("squad_ff1"), map.Get("cemical_swich"));
        // Both reports are built before the first is handed over by address. Growing the vector
        // later would move its elements and leave the earlier addresses invalid.
        std::vector<EActionInfo> infos;
        for (const char* name : {"squad_ff2", "squad_ff3"}) infos.push_back(Info(map.Get(name), tank));
        for (int i = 0; i < coolers; ++i) m.OnActionStart("EActionCool", &infos[size_t(i)]);
        ASSERT_EQ(m.mCoolerIds.size(), size_t(coolers));
        // The pool takes 20 s with one cooler and 10 s with two. The checks half a second to
        // either side, at 19.5 and 20.5 s or at 9.5 and 10.5 s, pin the moment down without
        // depending on the exact step.
        const float seconds = 20.0f / float(coolers);
        Run(m, seconds - 0.5f);
        EXPECT_FALSE(m.mAcidPoolDrained) << coolers;
        Run(m, 1.0f);
        EXPECT_TRUE(m.mAcidPoolDrained) << coolers << " coolers drain it in " << seconds << " s";
        EXPECT_FALSE(map.Get<ELiquid>("chemical")->IsVisible());
        EXPECT_TRUE(m.mContamObjectIds.empty());
        EXPECT_TRUE(Has(Said(), "HINT_M10_12"));
        // A cooler taken off and the pool has no more to lose.
        for (int i = 0; i < coolers; ++i) m.OnActionInterrupted("EActionCool", &infos[size_t(i)]);
        EXPECT_TRUE(m.mCoolerIds.empty());
    }
}

TEST_F(Mission10Test, TheValveStopsTheFlowAndThePuddlesOneByOne) {
    EMission10& m = Running();
    auto* valve = map.Get("cemical_swich");
    float duration = 0.0f;
    EActionInfo use = Info(map.Get("squad_ff1"), valve);
    // The mission answers through this pointer: at the start of the action it writes how long
    // using the valve will take.
    use.Data2.SetPointer(&duration);
    m.OnActionStart("EActionUse", &use);
    EXPECT_FLOAT_EQ(duration, m.mAcidTankUseTime);
    // Cooling without the valve shut drains nothing.
    EActionInfo cool = Info(map.Get("squad_ff2"), map.Get("chemical_acid"));
    m.OnActionStart("EActionCool", &cool);
    Run(m, 2.0f);
    EXPECT_FLOAT_EQ(map.Get<ELiquid>("chemical")->GetFactor(), 1.0f);
    // The cooler is taken off again before the valve is shut, so the rest of the test follows the
    // puddles without the pool draining beside them.
    m.OnActionFinished("EActionCool", &cool);
    ASSERT_NE(m.mFloodSoundId, -1) << "the looping sounds started at the first check";
    // The handles are copied while the loops still play. The log names a stopped sample by its
    // number, and that number is needed after the mission has ended the loop.
    const int32_t flood = m.mFloodSoundId, acid = m.mAcidSoundId;
    script.log.clear();
    m.OnEquipmentUsed(map.Get("squad_ff1"), valve);
    EXPECT_TRUE(m.mValveClosed);
    EXPECT_TRUE(Has(Said(), "HINT_M10_11"));
    EXPECT_TRUE(Logged("sample stopped " + std::to_string(flood)));
    EXPECT_TRUE(m.mChemicalFloodIds.empty());
    // The first puddle stops at the first step (its clock starts high), then one each
    // 1.5 s; the acid sound goes with the last.
    Step(m);
    EXPECT_EQ(m.mPuddleIds.size(), 2u);
    // From the first puddle on, 1.4 s is still short of the 1.5 s interval and another 0.2 s
    // passes it. The 1.6 s that follow bring the total to 3.2 s, past the 3.0 s at which the last
    // puddle stops.
    Run(m, 1.4f);
    EXPECT_EQ(m.mPuddleIds.size(), 2u);
    Run(m, 0.2f);
    EXPECT_EQ(m.mPuddleIds.size(), 1u);
    EXPECT_FALSE(Logged("sample stopped " + std::to_string(acid)));
    Run(m, 1.6f);
    EXPECT_TRUE(m.mPuddleIds.empty());
    EXPECT_TRUE(Logged("sample stopped " + std::to_string(acid)));
}

TEST_F(Mission10Test, TheDamStagesStartTheirEmittersAndSwapTheLoops) {
    // The long time keeps the stage's own timer from firing during the opening flight. The test
    // fires it by hand below, and so knows exactly when the stage began.
    QuickParameters({{"StartDamParticleEffect2_Time", "600"}});
    EMission10& m = Running();
    const int32_t light = m.mDamLightSoundId;
    ASSERT_NE(light, -1);
    m.OnTimer("SDPE2", 600.0f);
    ASSERT_TRUE(m.mDamEffect2Running);
    EXPECT_TRUE(Has(Said(), "HINT_M10_16"));
    EXPECT_TRUE(Logged("music 0.10"));
    Step(m);
    // Three emitters 10 s apart, the first at once: the last starts at 20 s.
    Run(m, 19.5f);
    EXPECT_TRUE(m.mDamEffect2Running);
    Run(m, 1.0f);
    EXPECT_FALSE(m.mDamEffect2Running);
    for (const auto& [id, started] : m.mDamEffect2Ids) EXPECT_TRUE(started);
    EXPECT_TRUE(Logged("sample stopped " + std::to_string(light)));
    EXPECT_NE(m.mDamMiddleSoundId, -1);
    // Stage three begins once stage two is over. Its two emitters are 15 s apart, so 31 s holds
    // two full intervals.
    Run(m, 31.0f, [&] { return m.mDamStageThreeDone; });
    EXPECT_TRUE(m.mDamStageThreeDone);
    EXPECT_NE(m.mDamHeavySoundId, -1);
}

// Each of a stage's emitters starts its effect in its turn, which a hosting game tells its
// clients: marking it started is not enough.
TEST_F(Mission10Test, TheDamStagesEmittersStartTheirEffectsOneByOne) {
    QuickParameters({{"StartDamParticleEffect2_Time", "600"}});
    EMission10& m = Running();
    // Stands in for a particle prototype, so that starting the emitters produces effect events. It
    // is declared before the restoring object below; locals are destroyed in reverse order, so the
    // emitters let go of it before it disappears.
    EPrototype particle(EPrototype::kObject, u"", u"dam_effect", u"mod:Prototypes/test.q4p",
                        EPrototype::New{});
    particle.mIsParticle = true;
    // The emitters get their prototypes back whatever the test's end.
    struct Restore {
        std::vector<std::pair<EGenericObject*, EPrototype*>> kept;
        ~Restore() {
            for (auto& [emitter, prototype] : kept) emitter->mPrototype = prototype;
        }
    } restore;
    std::vector<int32_t> ids;
    for (const auto& [id, started] : m.mDamEffect2Ids) {
        auto* emitter = dynamic_cast<EGenericObject*>(scene->FindActor(id));
        ASSERT_NE(emitter, nullptr);
        restore.kept.emplace_back(emitter, emitter->mPrototype);
        emitter->mPrototype = &particle;
        ids.push_back(id);
    }
    ASSERT_EQ(ids.size(), 3u);
    // Switched to the hosting session only after the load, so that effects started from here on
    // are queued for clients.
    game->SetSessionType(3);
    // Picks the effect starts out of the queue in the order they were sent. The queue is not
    // emptied, so each call returns the full list so far and the expected lists grow by one
    // emitter each time.
    auto startedIds = [&] {
        std::vector<int32_t> out;
        for (const auto& e : game->GetClientQueue())
            if (auto* start = dynamic_cast<const MPStartParticleEffectEvent*>(e.get()))
                out.push_back(start->mID);
        return out;
    };
    m.OnTimer("SDPE2", 600.0f);
    Step(m);
    EXPECT_EQ(startedIds(), std::vector<int32_t>{ids[0]}) << "the first at once";
    // The second emitter is due 10 s after the first and the third after 20 s. The checks come at
    // 10.5 and 20.5 s, half a second after each.
    Run(m, 10.5f);
    EXPECT_EQ(startedIds(), (std::vector<int32_t>{ids[0], ids[1]}));
    Run(m, 10.0f);
    EXPECT_EQ(startedIds(), ids);
    game->SetSessionType(0);
}

TEST_F(Mission10Test, AStageWithoutEmittersEndsAtOnceAndTheNextStillFollows) {
    QuickParameters({{"StartDamParticleEffect2_Time", "600"}});
    // Renamed before the load, because the mission gathers its emitters by name when it starts.
    // Without any the interval is 0, as there is nothing to divide the 30 s among.
    for (EGenericObject* o : Named(scene->mObjects, "s1_par_w2")) o->SetName(BLWString(u"elsewhere"));
    EMission10& m = Running();
    EXPECT_FLOAT_EQ(m.mDamEffect2Interval, 0.0f);
    m.OnTimer("SDPE2", 600.0f);
    Step(m);
    EXPECT_FALSE(m.mDamEffect2Running) << "nothing to wait for";
    EXPECT_EQ(m.mDamMiddleSoundId, -1) << "no emitter to play the middle loop at";
    Run(m, 40.0f, [&] { return m.mDamStageThreeDone; });
    EXPECT_TRUE(m.mDamStageThreeDone);
}

TEST_F(Mission10Test, ThroughTheFloodToSuccess) {
    QuickParameters();
    EMission10& m = Running();
    missiontest::MissionJournal journal(m, script, display);
    ClearFirstScene(m);
    EXPECT_TRUE(m.mDebrisCleared);
    EXPECT_FALSE(map.Get("victim_debris1")->mObjectFlags & EMission10::kFlagHidden)
        << "out from under the debris";
    EXPECT_EQ(m.mSnowVictimsFound, 2);
    Step(m);
    // A single step is enough: with every task of the first scene met, the next check starts the
    // dam break and the water begins to rise at once.
    EXPECT_TRUE(m.mDamBreakStarted);
    EXPECT_TRUE(m.mFloodRising);
    EXPECT_TRUE(Logged("radar mod:Maps/2012_m10_2.dds"));
    EXPECT_TRUE(Has(Said(), "HINT_M10_18"));
    // The water at the save spots rises and falls between 0.4 and 1.0.
    Run(m, 1.5f);
    EXPECT_GT(map.Get<ELiquid>("savespot1_water")->GetFactor(), 0.51f);
    ASSERT_EQ(Run(m, 10.0f, [&] { return m.mCutsceneState == EMission10::kDamCameraMove; }), 0);
    EXPECT_TRUE(Logged("speed buttons"));
    EXPECT_FALSE(m.mFloodRising);
    EXPECT_FALSE(map.Get<ELiquid>("savespot1_water")->IsVisible());
    // The camera reaches the dam; its loose parts fly, the cutscene ends, the scene changes.
    Run(m, 20.0f, [&] { return m.mSecondScene; });
    ASSERT_TRUE(m.mSecondScene);
    EXPECT_EQ(m.mFailState, EMission10::kNotFailed) << "the squad stood outside the valley";
    EXPECT_TRUE(map.Get<ELiquid>("s2_flood1")->IsVisible());
    EXPECT_EQ(map.Get<EVirtualObject>("s2_diverzone1")->GetTerrainType(), m.mDiverZoneTerrain)
        << "given back";
    EXPECT_FALSE(map.Get("s2_db_destroyed1")->mHidden);
    EXPECT_EQ(scene->FindActor(m.mDamHouseId), nullptr);
    EXPECT_FALSE(map.Get("s2_victim_drowning1")->mHidden);
    EXPECT_TRUE(map.Get("s2_victim_diverzone1")->mObjectFlags & EMission10::kFlagHidden) << "under water";
    // The life drain held back at the load is returned now that the victim is in sight, so from
    // here on it loses life.
    EXPECT_GT(map.Get<EPerson>("s2_victim_drowning1")->mInjuredLifeDrain, 0.0f);
    EXPECT_EQ(m.GetObjectives().Find(BLString("M03_OBJECTIVE_02")), nullptr);
    EXPECT_TRUE(m.mBaselinePending);
    for (const char* timer : {"Timer_Hint22", "CBT", "Achievement", "Timer_Hint27"})
        EXPECT_NE(m.GetTimers().Find(BLString(timer)), nullptr) << timer;
    // The second wave drives to its place.
    EXPECT_TRUE(map.Get("second_rw")->HasAction("EActionTag"));
    // The arrival hint waits for both vehicles of the second wave. After the first has arrived
    // nothing is said, and the second brings the hint.
    m.OnActionTag(map.Get("second_rw"), "UnitArrived");
    EXPECT_FALSE(Has(Said(), "HINT_M10_21"));
    m.OnActionTag(map.Get("second_fmb"), "UnitArrived");
    EXPECT_TRUE(Has(Said(), "HINT_M10_21"));
    // The baseline of the injured comes at the third check; no success before a rescue.
    SetStatistic(m, "Injured Persons", 0);
    const EObjective* injured = m.GetObjectives().Find(BLString("M10_OBJECTIVE_02"));
    ASSERT_NE(injured, nullptr);
    const int32_t count = injured->mCount, total = injured->mTotal;
    // The step of the change made the first check after it; the third takes the baseline.
    for (int pc : {2, 3}) {
        EXPECT_EQ(Step(m), 0) << pc;
        EXPECT_EQ(injured->mCount, count) << "its old numbers until the baseline: " << pc;
        EXPECT_EQ(injured->mTotal, total) << pc;
    }
    EXPECT_TRUE(m.mBaselineTaken);
    // The check that takes the baseline still shows the old numbers, so one more step is needed
    // before the objective counts from it.
    Step(m);
    EXPECT_EQ(injured->mTotal, 0) << "counted from the baseline on";
    // Removes one of the two things still in the way of success, the contaminated workers. The
    // step after it must still give 0, which shows that a rescue from the water is required as
    // well.
    for (EGenericObject* worker : {map.Get("worker1"), map.Get("worker2")})
        static_cast<EPerson*>(worker)->Decontaminate(EMission10::kChemical);
    EXPECT_EQ(Step(m), 0) << "nobody is out of the water yet";
    EActionInfo pickUp = Info(map.Get("second_fmb"), map.Get("s2_victim_drowning1"));
    // Loading one drowning victim into a vehicle counts as the rescue. The other victim may still
    // be in the water when the mission is won.
    m.OnActionFinished("EActionPickUp", &pickUp);
    EXPECT_TRUE(m.mDrowningVictimRescued);
    EXPECT_EQ(Step(m), 1);
    EXPECT_TRUE(Logged("music 0.80"));
    EMissionScore score;
    score.mScore = 0.95f;
    EXPECT_EQ(m.GetSuccessSupervisorId(score), BLWString(u"SUPERV_M10_RES01"));
}

TEST_F(Mission10Test, EachFailureHasItsTexts) {
    const struct {
        const char* name;
        std::function<void(Mission10Test&, EMission10&)> cause;
        int state;
        const char16_t* text;
        const char16_t* supervisor;
    } cases[] = {
        {"civil deaths in the first scene",
         [](Mission10Test&, EMission10& m) { SetStatistic(m, "Civil deaths", m.mMaxDeadCivilians); },
         EMission10::kTooManyDiedFirstScene, u"TOO_MANY_DIED", u"SUPERV_M10_FAIL01"},
        {"squad deaths after the baseline",
         [](Mission10Test&, EMission10& m) {
             // Whether the deaths count against the first or the second scene depends on the
             // baseline. Setting the flag directly reaches the second scene's failure without
             // playing through the flood. Reaching the limit is already a loss; it does not have
             // to be passed.
             m.mBaselineTaken = true;
             SetStatistic(m, "Squad deaths", m.mMaxDeadSquads);
         },
         EMission10::kTooManyDiedSecondScene, u"TOO_MANY_DIED", u"SUPERV_M10_FAIL02"},
        {"the snow slide ran out", [](Mission10Test&, EMission10& m) { m.OnTimer("Timer_FR3", 3.0f); },
         EMission10::kSnowslideEnded, u"M10_FAIL03", u"SUPERV_M10_FAIL02"},
        {"a firefighter in the flood",
         [](Mission10Test& t, EMission10& m) {
             // Puts a squad member into the valley before the scene changes. This row comes last,
             // as the change removes objects from the map that the cases share and Running does
             // not bring them back.
             t.MoveTo(t.map.Get("squad_ff1"), 0, 1200);
             m.OnTimer("CUALS2", 2.0f);
         },
         EMission10::kCaughtByFlood, u"M10_FAIL04", u"SUPERV_M10_FAIL04"},
    };
    for (const auto& c : cases) {
        EMission10& m = Running();
        // The mission must still be undecided one step before the cause, so that the failure
        // checked next comes from that cause and not from an earlier case.
        EXPECT_EQ(Step(m), 0) << c.name;
        c.cause(*this, m);
        EXPECT_EQ(Step(m), 2) << c.name;
        EXPECT_EQ(m.mFailState, c.state) << c.name;
        EXPECT_EQ(m.GetFailureTextId(), BLWString(c.text)) << c.name;
        EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(c.supervisor)) << c.name;
        EXPECT_TRUE(Logged("music 0.70")) << c.name;
        script.log.clear();
    }
}

TEST_F(Mission10Test, TheFloodSparesTheBoatTypeButStillWrecksItAndDrownsTheUnhurt) {
    EMission10& m = Running();
    EVehicle* proof = map.Vehicle("amphibian", EMission10::kFloodProofType, 100, 1300);
    EPerson* walker = Civilian("walker", -100, 1300);
    EPerson* hurt = Civilian("hurt", 200, 1300);
    hurt->mLifeState = EPerson::kInjured;
    // The ids are noted before the flood because the vehicle and the injured person are removed by
    // it. Afterwards they can only be looked up by id, while the walker survives and may still be
    // used through its pointer.
    const int32_t proofId = proof->GetID(), hurtId = hurt->GetID();
    m.OnTimer("CUALS2", 2.0f);
    EXPECT_EQ(m.mFailState, EMission10::kNotFailed);
    EXPECT_EQ(scene->FindActor(proofId), nullptr) << "wrecked and removed";
    EXPECT_EQ(walker->GetRoleType(), EPerson::kRoleDrowning);
    EXPECT_EQ(scene->FindActor(hurtId), nullptr);
    // Of the two persons only the injured one dies. The unhurt one is turned into a drowning
    // victim and does not count as a death.
    EXPECT_EQ(m.GetStatistic("Civil deaths"), 1);
    EXPECT_EQ(m.mFloodDeaths, 1);
    // A death in the flood keeps the achievement away.
    m.OnTimer("Achievement", 5.0f);
    EXPECT_FALSE(GetAchievements()->IsAchieved(EMission10::kAchievement));
}

TEST_F(Mission10Test, TheHouseFallsStepByStepAndKillsWhoeverIsStillInside) {
    // Keeps the timer that ends the cutscene from cutting the collapse short. The test fires it
    // itself once the last part has fallen.
    QuickParameters({{"EndCutsceneCollapsingHouse_Time", "20"}});
    EMission10& m = Running();
    m.OnTimer("CUALS2", 2.0f);
    ASSERT_TRUE(m.mSecondScene);
    Said();
    // One of the two is brought out before the house falls.
    auto* saved = map.Get<EPerson>("s2_db_person1");
    EActionInfo evacuate = Info(map.Get("squad_ff1"), saved);
    // Starting the evacuation is enough to save this person. No finish is reported, and the
    // collapse still spares them.
    m.OnActionStart("EActionEvacuatePerson", &evacuate);
    EXPECT_TRUE(m.mEvacuationStarted);
    const int32_t leftId = map.Get("s2_db_person2")->GetID();
    m.OnTimer("CBT", 2.0f);
    EXPECT_EQ(m.mCutsceneState, EMission10::kHouseCameraMove);
    Run(m, 10.0f, [&] { return m.mHouseCollapsing; });
    ASSERT_TRUE(m.mHouseCollapsing) << m.mCutsceneState << " " << m.GetTimers().GetCount();
    // The first step after the collapse begins drops the first part and sets the timer that deals
    // with whoever is inside.
    Step(m);
    EXPECT_EQ(m.mHouseCollapseStep, 1);
    EXPECT_NE(m.GetTimers().Find(BLString("DPACH")), nullptr);
    EXPECT_TRUE(Logged("sample 2d mod:Audio/FX/destruction/mission_building_breakdown2.wav"));
    // A save in the middle of the collapse resumes at its step and clock.
    Run(m, 1.0f);
    const std::vector<uint8_t> bytes = Save(m);
    EMission10 read;
    ASSERT_TRUE(Load(read, bytes));
    EXPECT_EQ(read.mHouseCollapseStep, m.mHouseCollapseStep);
    EXPECT_FLOAT_EQ(read.mHousePartTimer, m.mHousePartTimer);
    const int deaths = m.GetStatistic("Civil deaths");
    // Only the person left behind is killed, so the count rises by exactly one. It is compared
    // with the value just before, since the flood may already have added deaths.
    m.OnTimer("DPACH", 10.0f);
    EXPECT_EQ(m.GetStatistic("Civil deaths"), deaths + 1);
    EXPECT_EQ(scene->FindActor(leftId), nullptr);
    EXPECT_NE(scene->FindActor(saved->GetID()), nullptr) << "the evacuated survives";
    EXPECT_EQ(m.mCollapseInjuredCount, 1);
    // After the last part the dust is gone and the parts come to rest.
    Run(m, 6.0f);
    EXPECT_TRUE(m.mHouseEffectIds.empty());
    EXPECT_NE(m.GetTimers().Find(BLString("DPXA")), nullptr);
    m.OnTimer("ECSCH", 2.0f);
    EXPECT_TRUE(m.mHouseCollapseDone);
    EXPECT_FALSE(m.mHouseCollapsing);
}

TEST_F(Mission10Test, AHousePartTouchingSomethingSplashesOnce) {
    EMission10& m = Running();
    EGenericObject* part = map.Get("2");
    EGenericObject* other = map.Get("s1_db");
    const VisVector_cl at(10, 20, 0, 1);
    // (first, second, lines logged): a report with one object missing still splashes
    // when the part is there; the second effect needs the first object.
    const struct {
        EGenericObject* a;
        EGenericObject* b;
        std::vector<std::string> lines;
    } cases[] = {
        {other, part, {}},
        {nullptr, nullptr, {}},
        {nullptr, part, {"effect watersplash02 at 10.00 20.00"}},
        {part, other, {"effect watersplash02 at 10.00 20.00", "effect watersplash03 at 10.00 20.00"}},
    };
    // The whole log is compared, so an extra effect fails a row just as a missing one does. In the
    // first row the part is only the second object beside another one, and nothing is logged; with
    // the roles swapped both effects appear.
    for (const auto& c : cases) {
        script.log.clear();
        m.OnObjectContact(c.a, c.b, at, at, 1.0f);
        EXPECT_EQ(script.log, c.lines);
    }
}

TEST_F(Mission10Test, TheLastDiverVictimAshoreStartsTheCountdownToTheSnowSlide) {
    // Keeps the collapse of the house far away, so that its cutscene does not get between the
    // countdown and the snow slide.
    QuickParameters({{"CollapsingBuildingTime", "600"}});
    EMission10& m = Running();
    m.OnTimer("CUALS2", 2.0f);
    Said();
    // The map has one victim in the diver zone, so bringing this one ashore completes the group.
    m.OnPersonUnloadedFromBoat(map.Get<EPerson>("s2_victim_diverzone1"));
    Step(m);
    EXPECT_TRUE(m.mDiverVictimsDone);
    EXPECT_TRUE(Has(Said(), "HINT_M10_28"));
    EXPECT_TRUE(Logged("music 0.40")) << "the music rises for the last stretch";
    EXPECT_NE(m.GetTimers().Find(BLString("MET")), nullptr);
    const int metResult = Run(m, 2.5f, [&] { return m.mMissionTimeOver; });
    EXPECT_EQ(metResult, 0) << m.mFailState;
    ASSERT_TRUE(m.mMissionTimeOver) << m.mCutsceneState << " "
                                    << (m.GetTimers().Find(BLString("MET"))
                                            ? m.GetTimers().Find(BLString("MET"))->mDuration
                                            : -1.0f);
    // After the end time nothing can win it, even with every task done.
    m.mDrowningVictimRescued = true;
    // With the rescue and the injured count this meets the conditions that won the mission in the
    // flood test. The result stays 0 only because the end time has passed.
    m.mDecontaminatedCount = m.mContaminatedCount;
    SetStatistic(m, "Injured Persons", 0);
    EXPECT_EQ(Step(m), 0);
    Run(m, 10.0f, [&] { return m.mSnowslideRunning; });
    ASSERT_TRUE(m.mSnowslideRunning);
    EXPECT_TRUE(Logged("sample 2d mod:Audio/FX/destruction/avalanche.wav"));
    // Six steps a second apart, then the cutscene ends and the mission is lost.
    EXPECT_EQ(Run(m, 20.0f), 2);
    // The counter moves on once more after the sixth step, so 7 means that all six have run.
    EXPECT_EQ(m.mSnowslideStep, 7);
    EXPECT_EQ(m.mFailState, EMission10::kSnowslideEnded);
}

TEST_F(Mission10Test, TheReminderHintsFollowTheirTimersAndFallSilent) {
    EMission10& m = Running();
    // The search hint starts the two reminders; unlinking the dog first keeps all three
    // silent.
    m.OnTimer("Timer_Hint02", 0.0f);
    EXPECT_TRUE(Has(Said(), "HINT_M10_02"));
    EXPECT_NE(m.GetTimers().Find(BLString("Timer_Hint03")), nullptr);
    EActionInfo unlink = Info(map.Get("squad_dogleader"), map.Get("squad_dog"));
    m.OnActionFinished("EActionUnlinkPerson", &unlink);
    EXPECT_TRUE(m.mDogUnlinked);
    // Removed by hand, so that a timer found after the next call could only have been started
    // again by that call.
    m.GetTimers().RemoveTimer(BLString("Timer_Hint03"));
    m.OnTimer("Timer_Hint02", 0.0f);
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(m.GetTimers().Find(BLString("Timer_Hint03")), nullptr);
    // The acid tank targeted starts the valve reminders, but only once.
    auto* tank = map.Get("chemical_acid");
    // Ordering a unit to treat the tank is enough to mark it as targeted; no action has to begin.
    // That starts the next reminder and silences the one asking for the tank.
    m.AfterPlayerCommand("Cool", map.Get("squad_ff1"), tank);
    EXPECT_TRUE(m.mAcidTargeted);
    EXPECT_NE(m.GetTimers().Find(BLString("Timer_Hint101")), nullptr);
    m.OnTimer("Timer_Hint091", 0.0f);
    EXPECT_TRUE(Said().empty()) << "the tank was treated";
    m.OnTimer("Timer_Hint141", 0.0f);
    EXPECT_TRUE(Has(Said(), "HINT_M10_14"));
    // The two reminders differ only in this report between them: the first speaks while nobody has
    // been cleaned, and the second stays silent afterwards.
    m.OnPersonDecontaminated(map.Get<EPerson>("worker1"), EMission10::kChemical);
    m.OnTimer("Timer_Hint142", 0.0f);
    EXPECT_TRUE(Said().empty()) << "somebody was cleaned";
}

TEST_F(Mission10Test, AFirefighterWithTheExtinguisherMayNotTreatTheAcidTank) {
    EMission10& m = Running();
    auto* ff = map.Get<EPerson>("squad_ff1");
    auto* tank = map.Get("chemical_acid");
    const struct {
        const char* command;
        uint32_t equipment;
        EGenericObject* target;
        bool allowed;
    } cases[] = {
        {"Extinguish", equipment::kExtinguisher, tank, false},
        {"Cool", equipment::kExtinguisher, tank, false},
        {"Extinguish", 0, tank, true},
        {"Extinguish", equipment::kExtinguisher, map.Get("s1_db"), true},
        {"Repair", equipment::kExtinguisher, tank, true},
    };
    // The refusal needs all three together: the extinguisher in hand, the acid tank as the target,
    // and a command to extinguish or cool. Each allowed row changes one of them.
    for (const auto& c : cases) {
        ff->mEquipment = int32_t(c.equipment);
        EXPECT_EQ(m.MayUnitRunCommand(c.command, ff, c.target), c.allowed) << c.command << " " << c.equipment;
    }
    EXPECT_TRUE(m.MayUnitRunCommand("Cool", map.Get("squad_tlf"), tank)) << "a vehicle may";
}

TEST_F(Mission10Test, LossesBringTheirReserves) {
    EMission10& m = Running();
    // A wrecked vehicle lowers its kind's count; at 0 the reserve comes, once.
    const struct {
        int type;
        int wrecks;
        const char* hint;
    } vehicles[] = {
        {21, 2, "HINT_M10_SUPPLY_01"}, {7, 1, "HINT_M10_SUPPLY_03"}, {102, 1, "HINT_M10_SUPPLY_07"}};
    for (const auto& v : vehicles) {
        // Losses are counted by vehicle type, not by vehicle, so the same one can be reported
        // wrecked again and again. Type 21 starts with a count of 2, so the first wreck brings
        // nothing and the second brings the reserve.
        EVehicle* lost = map.Vehicle("lost", v.type, 0, -3000);
        for (int i = 0; i < v.wrecks; ++i) {
            EXPECT_FALSE(Has(Said(), v.hint)) << v.type;
            m.OnVehicleWrecked(lost);
        }
        EXPECT_TRUE(Has(Said(), v.hint)) << v.type;
        m.OnVehicleWrecked(lost);
        EXPECT_FALSE(Has(Said(), v.hint)) << "once only: " << v.type;
    }
    EXPECT_TRUE(m.mRwSupplyDone);
    // A healer lowers the doctors' counts; the medical reserve comes when the second
    // reaches 0.
    auto* doctor = map.Get<EPerson>("squad_doctor");
    // The first injury lowers the first count and brings a general hint. The medical reserve
    // depends on the second count, which is still above 0 after two injuries and used up at the
    // third.
    m.OnPersonInjured(doctor);
    EXPECT_TRUE(Has(Said(), "HINT_M10_00"));
    m.OnPersonInjured(doctor);
    EXPECT_FALSE(m.mMedicalSupplyDone);
    m.OnPersonInjured(doctor);
    EXPECT_TRUE(m.mMedicalSupplyDone);
    EXPECT_TRUE(Has(Said(), "HINT_M10_SUPPLY_08"));
    // Nothing while the scene changes.
    m.mSceneChangeRunning = true;
    const int dogs = m.mSupplyCountDogLeaders2;
    m.OnPersonInjured(map.Get<EPerson>("squad_dogleader"));
    EXPECT_EQ(m.mSupplyCountDogLeaders2, dogs);
}

TEST_F(Mission10Test, ContaminationIsCountedEachTimeAndHealersCountAsDoctorsOnly) {
    EMission10& m = Running();
    // The contamination hint comes once the checks run, and only for the chemical kind.
    EPerson* first = Civilian("first", 4000, -4000);
    first->Contaminate(2);
    EXPECT_FALSE(Has(Said(), "HINT_M10_13"));
    first->Contaminate(EMission10::kChemical);
    EXPECT_TRUE(Has(Said(), "HINT_M10_13"));
    // Contaminated, cleaned, contaminated again: twice on both sides; a second kind on a
    // person already chemically contaminated is not counted.
    EPerson* p = Civilian("passer", 4000, -4000);
    // Both totals are noted first because the workers and the person above are already in them. Of
    // the six calls below, the two chemical contaminations and the two chemical cleanings count,
    // while the pair for kind 2 does not.
    const int contaminated = m.mContaminatedCount, cleaned = m.mDecontaminatedCount;
    p->Contaminate(EMission10::kChemical);
    p->Contaminate(2);
    p->Decontaminate(2);
    p->Decontaminate(EMission10::kChemical);
    p->Contaminate(EMission10::kChemical);
    p->Decontaminate(EMission10::kChemical);
    EXPECT_EQ(m.mContaminatedCount, contaminated + 2);
    EXPECT_EQ(m.mDecontaminatedCount, cleaned + 2);
    EXPECT_TRUE(m.mDecontaminationDone);
    p->Contaminate(EMission10::kChemical);
    EXPECT_FALSE(Has(Said(), "HINT_M10_13")) << "once only";
    // A healer who also carries stretchers lowers the doctors' counts alone.
    EPerson* both = map.Get<EPerson>("squad_doctor");
    // Makes the doctor fit both kinds of reserve. The loss must still be charged once, to the
    // doctors, and leave the paramedic teams as they were.
    both->mRole->mIsStretcherBearer = true;
    const int teams1 = m.mSupplyCountParamedicTeams1, teams2 = m.mSupplyCountParamedicTeams2;
    const int doctors1 = m.mSupplyCountDoctors1;
    m.OnPersonInjured(both);
    EXPECT_EQ(m.mSupplyCountDoctors1, doctors1 - 1);
    EXPECT_EQ(m.mSupplyCountParamedicTeams1, teams1);
    EXPECT_EQ(m.mSupplyCountParamedicTeams2, teams2);
}

TEST_F(Mission10Test, TheSecondWavesEquipmentTruckBringsDivers) {
    EMission10& m = Running();
    BLString crew("FIREFIGHTER");
    // The crew list is passed in and replaced in place. The four names match the passenger
    // capacity of 4, and the list of the squad's own truck comes back unchanged.
    m.GetVehicleCrew(map.Get<EVehicle>("second_rw"), crew);
    EXPECT_EQ(crew, BLString("DIVER,DIVER,DIVER,DIVER"));
    EXPECT_EQ(map.Get<EVehicle>("second_rw")->GetPassengerCapacity(), 4);
    BLString other("FIREFIGHTER");
    m.GetVehicleCrew(map.Get<EVehicle>("squad_rw"), other);
    EXPECT_EQ(other, BLString("FIREFIGHTER"));
}

TEST_F(Mission10Test, TheSavedFormKeepsEveryFieldAndRefusesCutOrOverlongLists) {
    EMission10& m = Running();
    // The values are chosen to differ from one another and from a fresh mission's, so that a field
    // lost or exchanged in the saved form does not go unnoticed.
    m.mFailState = 3;
    m.mHint29Delay = 12.5f;
    m.mSupplyCountPolicemen = -2;
    m.mBaselineTaken = true;
    m.mSnowslideInterval = 2.25f;
    m.mHousePartTimer = 0.75f;
    m.mDiverZoneTerrain = BLString("Road");
    m.mCoolerIds = {map.Get("squad_ff2")->GetID()};
    m.mDamEffect3Ids.front().second = true;
    m.mSuspendedLifeLoss.front().second = 3.5f;
    m.mSpareIds = {7};
    // Sound handles belong to their session: without loops playing the form reads back
    // byte for byte.
    m.mLoopSoundsStarted = false;
    m.mFloodSoundId = m.mAcidSoundId = m.mDamLightSoundId = m.mDamMiddleSoundId = m.mDamHeavySoundId = -1;
    const std::vector<uint8_t> bytes = Save(m);
    EMission10 read;
    ASSERT_TRUE(Load(read, bytes));
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_EQ(read.mFailState, 3);
    EXPECT_FLOAT_EQ(read.mHint29Delay, 12.5f);
    EXPECT_EQ(read.mSupplyCountPolicemen, -2);
    EXPECT_TRUE(read.mBaselineTaken);
    EXPECT_FLOAT_EQ(read.mSnowslideInterval, 2.25f);
    EXPECT_FLOAT_EQ(read.mHousePartTimer, 0.75f);
    EXPECT_EQ(read.mDiverZoneTerrain, BLString("Road"));
    EXPECT_EQ(read.mCoolerIds, m.mCoolerIds) << "cooling resumes with its coolers";
    EXPECT_EQ(read.mDamEffect3Ids, m.mDamEffect3Ids);
    EXPECT_EQ(read.mSuspendedLifeLoss, m.mSuspendedLifeLoss);
    EXPECT_EQ(read.mHousePartIds, m.mHousePartIds);
    EXPECT_TRUE(read.mSpareIds.empty()) << "always written empty";
    // The saved form begins with the part of the plain mission class. Its length marks where this
    // mission's own data starts, so every cut in the loop below falls within that data.
    const size_t baseSize = [] {
        EMission plain;
        return Save(plain).size();
    }();
    for (size_t cut = baseSize; cut < bytes.size(); cut += 3) {
        EMission10 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
    // The last list's count claims more pairs than there are bytes.
    const size_t lastCount = bytes.size() - m.mSuspendedLifeLoss.size() * 8 - 4;
    ASSERT_EQ(bytes[lastCount], uint8_t(m.mSuspendedLifeLoss.size()));
    // Raising the count's top byte turns 3 into 0x7f000003, a huge positive number, or 0xff000003,
    // which is negative when read as signed. Loading has to refuse both.
    for (uint8_t high : {uint8_t(0x7f), uint8_t(0xff)}) {
        std::vector<uint8_t> overlong = bytes;
        overlong[lastCount + 3] = high;
        EMission10 bad;
        EXPECT_FALSE(Load(bad, overlong));
    }
}

TEST_F(Mission10Test, ASaveMidCourseLoadsWithItsLoopsStartedAgainAndPlaysOn) {
    QuickParameters();
    EMission10& m = Running();
    m.OnEquipmentUsed(map.Get("squad_ff1"), map.Get("cemical_swich"));
    EActionInfo cool = Info(map.Get("squad_ff2"), map.Get("chemical_acid"));
    m.OnActionStart("EActionCool", &cool);
    // After 3 s the pool is only partly cooled. The puddles stop at the first step and then every
    // 1.5 s, so the third is just short of its turn and the acid loop still has a reason to play.
    Run(m, 3.0f);
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new EMission10();
    script.log.clear();
    ASSERT_TRUE(Load(*loaded, bytes));
    // The flood loop ended with the valve; the acid loop plays while puddles are left,
    // the light dam loop until stage 2 is over: both are started anew.
    EXPECT_EQ(loaded->mFloodSoundId, -1);
    EXPECT_NE(loaded->mAcidSoundId, -1);
    EXPECT_NE(loaded->mDamLightSoundId, -1);
    EXPECT_EQ(std::count_if(script.log.begin(), script.log.end(),
                            [](const std::string& l) { return l.rfind("looping sample", 0) == 0; }),
              2);
    // The loaded mission takes the place of the old one, and the fixture now owns it. Registering
    // it makes it the running mission before it is stepped.
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    EXPECT_EQ(loaded->mCoolerIds.size(), 1u);
    Run(*loaded, 30.0f, [&] { return loaded->mAcidPoolDrained; });
    EXPECT_TRUE(loaded->mAcidPoolDrained) << "the cooling went on after the load";
}

// Every text id the mission's code names is in the string table.
TEST_F(Mission10Test, EveryTextIdOfTheScriptIsInTheStringTable) {
    const char* data = std::getenv("Q4_TEST_DATA");
    const std::string root = std::string(data ? data : "tests/data") + "/../../";
    std::ifstream table(root + "media-src/strings/en.tsv");
    ASSERT_TRUE(table.good());
    std::set<std::string> known;
    // The id is the text before the first tab of a row. Rows without a tab are passed over.
    for (std::string line; std::getline(table, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) known.insert(line.substr(0, tab));
    int found = 0;
    for (const char* file : {"EMission10.cpp", "EMission10Course.cpp", "EMission10Events.cpp"}) {
        std::ifstream source(root + "Game/mission/missions/campaign/" + file);
        ASSERT_TRUE(source.good()) << file;
        std::stringstream text;
        text << source.rdbuf();
        const std::string code = text.str();
        // Matches wide string literals made up entirely of capitals, digits and underscores, with
        // at most one lower-case letter at the end, and one narrow literal named outright. Paths
        // such as u"mod:Maps" do not match because of their other characters. The id is in the
        // first group or, for the narrow literal, in the second.
        static const std::regex id("u\"([A-Z0-9_]+[a-zA-Z]?)\"|\"(ID_10b)\"");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), id); it != std::sregex_iterator();
             ++it) {
            const std::string name = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
            if (name == "UNKNOWN") continue;
            ++found;
            EXPECT_TRUE(known.count(name)) << name << " (" << file << ") is not in en.tsv";
        }
    }
    // Repeated ids count each time. The lower bound catches a pattern that has stopped matching
    // the sources, in which case the loop would check nothing and still pass.
    EXPECT_GT(found, 60);
}

} // namespace
