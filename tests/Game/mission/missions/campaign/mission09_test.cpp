// The harbour on its manifest's map built in code: what the map load files, the parameter
// file, the opening flight's end, the ship persons' jump (which waits for the view), the
// rain's fade, the clouds over persons, cars and reaction areas, their routes section by
// section, the lorry's collisions and crash, the result with its objectives, failure
// reasons and achievement, the reserves, and the saved form (also taken mid-course and
// played on to the end).

#include "Game/effects/EFireObject.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/campaign/EMission09.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/prototypes/prototype.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/state/Game.h"
#include "platform/os/random.h"
#include "re_dodeziz/baselib.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/m198manifest.h"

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

// The mission with the view answered by the test.
class ViewedMission09 : public EMission09 {
public:
    // The position is ignored: every point counts as on or off the screen by the flag alone. That
    // lets a test hold the ship persons' jump back for as many steps as it likes and then release
    // it.
    bool IsOnScreen(const VisVector_cl&) override { return onScreen; }
    bool onScreen = true;
};

// Builds the harbour, its commands, prototypes and squad before each test, but no mission. A test
// gets one from Loaded (flight still running) or Running (flight over, messages and log emptied),
// then drives it by Step and by calling its event methods directly. One scene serves every mission
// made within a test, so changes to persons or vehicles carry over from one mission to the next.
class Mission09Test : public MissionTest {
protected:
    // The order matters: the commands must be registered before squad members are assigned them by
    // name, and the map must be built before its objects are looked up, given prototypes or
    // hidden.
    Mission09Test() : map(*scene) {
        ECommandManager::CreateInstance();
        // A command is made only when the manager does not know its name yet, so none is
        // registered twice.
        for (const char* name : {"Extinguish", "GetShears", "UseRoadBlock"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        SetMissionScriptDisplay(&script);
        Game::SetTimeSource([] { return sClock; });
        // The achievement record lives outside the fixture, and some tests set it. Without this
        // reset their value would reach later tests and let them win without the achievement
        // window.
        GetAchievements()->mRecords[EMission09::kAchievement].mAchieved = false;
        const mediagen::Mission09Map& content = mediagen::Mission09Content();
        map.Build(content.manifest);
        for (const mediagen::M09Spawner& s : content.spawners) {
            auto* point = map.File(new ESpawnPoint(), s.name, s.x, s.y);
            point->mEnabled = s.active;
        }
        // The particle objects and the clouds' placed effects by their prototypes.
        particle = Prototype(u"m02sparks", true);
        // The three particle flags matter later: the mission tells the effect sparks01 from the
        // solid part of the same name by its prototype.
        cloud = Prototype(u"Contam2_m09", true);
        shed = Prototype(u"m02shed", false);
        leftCar = Prototype(u"civilcar01Left", false);
        // Two objects are named sparks01, so the name alone cannot choose the prototype. The one
        // with x below 3200 becomes the particle effect, the other the shed part.
        for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
            auto* o = dynamic_cast<EGenericObject*>(n->value);
            if (!o) continue;
            if (missionkit::NameBegins(o, "contam_ship")) o->mPrototype = cloud.get();
            if (missionkit::NameIs(o, "sparks01"))
                o->mPrototype = o->mPosition.x < 3200 ? particle.get() : shed.get();
        }
        // The virtual objects are entered in the scene's grid by hand, so that lookups by place
        // can find them.
        for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n))
            scene->GetGrid().AddActor(n->value);
        // Both firefighters carry shears here, so neither counts as wearing the protective suit.
        // Tests that need a suit take the commands away and give back only Extinguish.
        for (const char* name : {"squad_ff1", "squad_ff2"}) {
            EPerson* ff = Squad(name);
            ff->AssignCommand("Extinguish", true);
            ff->AssignCommand("GetShears", true);
        }
        Squad("squad_doctor")->mRole->mCanHeal = true;
        Squad("squad_bearer")->mRole->mIsStretcherBearer = true;
        Squad("squad_police")->AssignCommand("UseRoadBlock", true);
        // The reserves and the fire units start hidden and waiting for the mission. BroughtIn can
        // then tell the vehicles a mission has called from those that were there from the start.
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value);
                v && (std::string(v->GetNarrowName().GetText()).rfind(mediagen::kM09ReservePrefix, 0) == 0 ||
                      missionkit::NameIs(v, "brand"))) {
                v->mWaitForMission = true;
                v->Hide();
            }
        // The same seed before each test gives the same row of random draws, whatever tests ran
        // earlier.
        os::srand(1);
    }
    // The mission goes first, while the scene it refers to still exists. The objects then lose
    // their commands before the command manager is destroyed.
    ~Mission09Test() override {
        // The pointer may be null here, since a test can delete the mission itself. The running
        // mission is cleared only when it is the one about to be deleted, so it is not left
        // pointing at freed memory.
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        SetMissionScriptDisplay(nullptr);
        Game::SetTimeSource(nullptr);
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) {
                object->RemoveAllCommands();
                // The prototypes are members declared after the map, so they are destroyed before
                // it and before the base class. Objects that kept these raw pointers would outlive
                // what they point to.
                object->mPrototype = nullptr;
            }
        ECommandManager::DestroyInstance();
    }
    // Makes a bare prototype with just the name and the particle flag set on top of the
    // constructor's values. The caller owns it, and objects are given only the raw pointer, so it
    // must live as long as any object uses it.
    static std::unique_ptr<EPrototype> Prototype(const char16_t* name, bool isParticle) {
        auto p = std::make_unique<EPrototype>(EPrototype::kObject, u"", name, u"mod:Prototypes/test.q4p",
                                              EPrototype::New{});
        p->mName = BLWString(name);
        p->mIsParticle = isParticle;
        return p;
    }
    // Turns a person of the map into a squad member. The role is replaced by a new one, so flags
    // such as mCanHeal must be set after this call; commands assigned earlier have to be removed
    // separately.
    EPerson* Squad(const char* name) {
        auto* p = map.Get<EPerson>(name);
        p->mRole = std::make_unique<PersonRoleInfo>(p, EPerson::kRoleSquad);
        p->mIsSquadUnit = true;
        return p;
    }
    // The mission made and started; before runs first.
    ViewedMission09& Loaded(const std::function<void(ViewedMission09&)>& before = nullptr) {
        // The former mission is deleted here, so a reference from an earlier Loaded or Running
        // must not be used after the next call. The scene is not rebuilt.
        delete mission;
        mission = new ViewedMission09();
        SetRunningMission(mission);
        // The callback sees the mission already set as the running one but not yet started, which
        // is the place for changes that the start itself should meet.
        if (before) before(*mission);
        game->StartMission();
        return *mission;
    }
    // The flight's end, and the cutscene's bars gone on the application clock.
    static void EndFlight(EMission09& m) {
        // The camera path's end alone does not finish the cutscene; its bars close with time. The
        // clock is moved by hand, at most 400 steps of 0.05, that is 20 seconds, so a cutscene
        // that stays open fails instead of looping forever.
        m.OnCameraPathEnded();
        for (int i = 0; i < 400 && m.GetCutscene()->IsRunning(); ++i) {
            sClock += 0.05f;
            m.GetCutscene()->Update();
        }
        // A fatal assertion leaves only this helper, not the test that called it. It also needs a
        // function returning void, which is why the mission is passed in and not returned.
        ASSERT_FALSE(m.GetCutscene()->IsRunning());
    }
    // Gives a mission past its opening flight. Messages and log lines from the load and the flight
    // are thrown away, so what a test finds afterwards was caused by its own steps.
    ViewedMission09& Running() {
        ViewedMission09& m = Loaded();
        EndFlight(m);
        Said();
        script.log.clear();
        return m;
    }
    // Reads the supervisor's queue and empties it, so each call gives only what was said since the
    // last one. A test that looks for two messages of the same moment must keep the returned list,
    // because a second call would find nothing.
    static std::vector<std::string> Said() {
        std::vector<std::string> said;
        for (const SupervisorMessage& message : Supervisor::GetQueue())
            said.push_back(message.mName.ToNarrow().GetText());
        Supervisor::Clear();
        return said;
    }
    static bool SaidHas(const std::vector<std::string>& said, const std::string& id) {
        return std::find(said.begin(), said.end(), id) != said.end();
    }
    // One turn of the mission: the update comes first, so the result is judged on the new state.
    // The answer is 0 while the mission runs, 1 when it is won and 2 when it is lost. An update
    // advances the mission's time by 0.05 seconds.
    static int Step(EMission09& m) {
        m.Update();
        return m.CheckResult();
    }
    static void SetStatistic(EMission09& m, const char* name, int value) {
        // Statistics can only be added to, so the difference is added: going from 4 to 5 adds 1,
        // and going from 1 back to 0 adds -1.
        m.AddStatistic(name, value - m.GetStatistic(name));
    }
    // The whole line must match, numbers included: "music 0.10" is not found by "music 0.1".
    bool Logged(const std::string& line) const {
        return std::find(script.log.begin(), script.log.end(), line) != script.log.end();
    }
    // A cloud object as a spawn point makes it on its section's route.
    EGenericObject* Cloud(const std::string& route, float x, float y) {
        // The mission must be loaded before this is called, since it is told of the new object at
        // once. The route name, such as wp1_2, holds the cloud's digit and its section.
        auto* o = map.File(new EObject(), "wp_spawned", x, y);
        o->mPrototype = cloud.get();
        mission->OnObjectSpawned(o, nullptr, route.c_str());
        return o;
    }
    EPath* Route(const std::string& name) { return map.Get<EPath>(name); }
    // Moved, with its box and its place in the scene's grid.
    void Move(EGenericObject* o, float x, float y) {
        // The object leaves the grid before its position and box change and comes back after. In
        // the other order the grid would be asked to remove it from a place where it was not
        // entered.
        scene->GetGrid().RemoveActor(o, true);
        o->SetPosition(x, y, 0.0f);
        // The box is in world coordinates, 40 units wide and deep around the point and 180 high.
        // Moved to 3000, 1800 it reaches from 2980 to 3020 and from 1780 to 1820.
        o->mBoxMin = VisVector_cl(x - 20, y - 20, 0, 1);
        o->mBoxMax = VisVector_cl(x + 20, y + 20, 180, 1);
        scene->GetGrid().AddActor(o);
    }
    // Waiting vehicles of the type brought in.
    int BroughtIn(int type) const {
        // Vehicles count only if a mission has brought them in, so units of the same type that
        // stood on the map from the start do not disturb the number.
        int count = 0;
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value);
                v && v->mBroughtIn && v->GetVehicleType() == type)
                ++count;
        return count;
    }
    // Links fire and owner in both directions, with fuel to burn but not lit. A test can then see
    // whether the mission sets the owner on fire.
    EFireObject* Fire(EGenericObject* owner) {
        auto* fire = map.File(new EFireObject(), "fire");
        fire->mFuel = 1.0f;
        fire->mParent = owner;
        owner->mFireChildren.push_back(fire);
        return fire;
    }

    // Static, so the time source can be a lambda without captures and still read it. It runs on
    // from test to test and is not set back, so time never jumps backwards between missions.
    static inline float sClock = 1000.0f;
    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    // Owned here; the scene's objects hold raw pointers to them, which the destructor clears.
    std::unique_ptr<EPrototype> particle, cloud, shed, leftCar;
    // Owned through this raw pointer and null until Loaded is called. A test that puts another
    // mission in its place must delete the old one itself.
    ViewedMission09* mission = nullptr;
};

// Checks what the start collects from the map by name, before any step is made. Ids are compared
// with the map's own objects, so a wrong name in the mission's search shows at once.
TEST_F(Mission09Test, TheMapLoadFilesTheLorryPersonsGroupsSparksAndEffectsAndStartsTheFlight) {
    // A civilian without a group number goes into group 0.
    map.Get<EPerson>("dockworker02")->SetName(BLWString(u"civil"));
    EMission09& m = Loaded();
    // The soundtrack must be the very first thing logged, not merely present.
    EXPECT_EQ(script.log.front(), "soundtrack 9 0.00");
    EXPECT_EQ(m.mTruckId, map.Get("unfall lkw")->GetID());
    EXPECT_EQ(m.mShipPersonCount, 3);
    EXPECT_EQ(m.mTruckVictim1Id, map.Get("lkw_opfer1")->GetID());
    EXPECT_EQ(m.mTruckVictim2Id, map.Get("lkw_opfer2")->GetID());
    // The map's persons fall into three groups: the renamed dockworker alone in group 0, three
    // persons in group 1 and two in group 2.
    ASSERT_EQ(m.mCivilGroups.size(), 3u);
    EXPECT_EQ(m.mCivilGroups[0].size(), 1u);
    EXPECT_EQ(m.mCivilGroups[1].size(), 3u);
    EXPECT_EQ(m.mCivilGroups[2].size(), 2u);
    // Everyone else but the squad and the ship's persons speaks from the mission's pool.
    EXPECT_EQ(BLString(map.Get<EPerson>("dockworker01")->mCustomMessagePool.GetText()).Compare("M09MsgGroup"),
              0);
    // A person of a numbered group and the lorry's first victim keep an empty pool, just like the
    // squad and the ship's crew.
    for (const char* name : {"squad_ff1", "schiff01", "civil1", "lkw_opfer1"})
        EXPECT_TRUE(map.Get<EPerson>(name)->mCustomMessagePool.IsEmpty()) << name;
    EXPECT_EQ(m.mAccidentHouseId, map.Get("unfallhouse")->GetID());
    // Both ids come from objects with the same name. Had the prototypes been ignored, the two ids
    // could name the same object or be swapped, which the next checks rule out.
    auto* effect = scene->FindActor(m.mSparksEffectId);
    auto* part = scene->FindActor(m.mSparksObjectId);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(part, nullptr);
    EXPECT_NE(effect, part) << "the two sparks01 told apart by their prototypes";
    EXPECT_TRUE(static_cast<EGenericObject*>(effect)->mPrototype->mIsParticle);
    EXPECT_EQ(m.mContaminationEffectIds,
              (std::vector<int32_t>{map.Get("contam_ship1")->GetID(), map.Get("contam_ship2")->GetID()}));
    EXPECT_FLOAT_EQ(m.mRainStartIntensity, 0.2f);
    EXPECT_EQ(m.mCutsceneState, EMission09::kOpeningFlight);
    EXPECT_TRUE(m.mOpeningStarted);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
}

TEST_F(Mission09Test, TheParameterFileIsReadInFullAndAMissingFileKeepsTheDefaults) {
    // No parameter file has been written yet, so these are the built-in values. The reference is
    // dead once Loaded is called again below.
    EMission09& defaults = Loaded();
    EXPECT_FLOAT_EQ(defaults.mCloudRadius, 1200.0f);
    EXPECT_EQ(defaults.mMaxContaminatedPerson, 25);
    EXPECT_FLOAT_EQ(defaults.mCloudStartTimes[5], 8.0f);
    std::vector<std::pair<std::string, std::string>> keys;
    const char* ints[] = {"Hint05Count",
                          "Hint06Count",
                          "Hint15Count",
                          "Hint16Count",
                          "MaxContaminatedPerson",
                          "MaxDeadCivilian",
                          "MaxDeadSquads",
                          "MaxBurningHouses",
                          "SupplyCountNEF",
                          "SupplyCountRTW",
                          "SupplyCountDEKONP",
                          "SupplyCountSTW",
                          "SupplyCountTLF",
                          "SupplyCountGTF",
                          "SupplyCounterFMB",
                          "SupplyCountABCFirefighter",
                          "SupplyCountDoctor1",
                          "SupplyCountDoctor2",
                          "SupplyCountParamedicTeam1",
                          "SupplyCountParamedicTeam2",
                          "SupplyCountPolicemen",
                          "VehicleContaminationProbability",
                          "CivilReactionToCloudFlee"};
    // Each key gets a number of its own, from 11 for the first to 33 for the last of the 23. A
    // value read into the wrong field then cannot pass by chance.
    for (size_t i = 0; i < std::size(ints); ++i) keys.push_back({ints[i], std::to_string(11 + i)});
    keys.push_back({"SparkleHouseStartsBurningTime", "77.5"});
    keys.push_back({"CloudContaminationRadius", "10"});
    keys.push_back({"Cloud03StartTime", "2.5"});
    keys.push_back({"TimeRainDuration", "0"});
    base.WriteParameters(EMission09::kParameterFile, keys);
    EMission09& m = Loaded();
    // The fields stand in the same order as the keys above; the comparison goes by index, so a new
    // key must be added at the same place in both lists.
    const int32_t read[] = {m.mHint05Count,
                            m.mHint06Count,
                            m.mHint15Count,
                            m.mHint16Count,
                            m.mMaxContaminatedPerson,
                            m.mMaxDeadCivilian,
                            m.mMaxDeadSquads,
                            m.mMaxBurningHouses,
                            m.mSupplyCountNEF,
                            m.mSupplyCountRTW,
                            m.mSupplyCountDEKONP,
                            m.mSupplyCountSTW,
                            m.mSupplyCountTLF,
                            m.mSupplyCountGTF,
                            m.mSupplyCountFMB,
                            m.mSupplyCountABCFirefighter,
                            m.mSupplyCountDoctor1,
                            m.mSupplyCountDoctor2,
                            m.mSupplyCountParamedicTeam1,
                            m.mSupplyCountParamedicTeam2,
                            m.mSupplyCountPolicemen,
                            m.mVehicleContaminationProbability,
                            m.mCivilFleeChance};
    for (size_t i = 0; i < std::size(read); ++i) EXPECT_EQ(read[i], int32_t(11 + i)) << ints[i];
    EXPECT_FLOAT_EQ(m.mSparkleHouseTime, 77.5f) << "the key spelled without the underscore";
    // The file gives 10 metres and the field holds 500, so one metre is 50 world units. The
    // default of 1200 is therefore 24 metres.
    EXPECT_FLOAT_EQ(m.mCloudRadius, 500.0f) << "metres to world units";
    EXPECT_FLOAT_EQ(m.mCloudStartTimes[3], 2.5f);
    // The built-in values hold only when the whole file is absent. Once a file is there, each key
    // it lacks reads as 0, which also clears the life drain checked next.
    EXPECT_FLOAT_EQ(m.mCloudStartTimes[0], 0.0f) << "a missing key gives 0";
    EXPECT_FLOAT_EQ(m.mPersonLifeDrain, 0.0f);
    // A rain fade of no length is over at the first step (it would divide by zero).
    EndFlight(m);
    // A single step of 0.05 seconds must be enough to finish the fade and leave the intensity at
    // exactly 0.
    Step(m);
    EXPECT_TRUE(m.mRainFinished);
    EXPECT_FLOAT_EQ(m.mRainIntensity, 0.0f);
    // Failure limits the file lacks leave their tests out.
    base.WriteParameters(EMission09::kParameterFile, {{"TimeRainDuration", "60"}});
    EMission09& limitless = Loaded();
    EXPECT_EQ(limitless.mMaxDeadCivilian, 0);
    EXPECT_EQ(limitless.CheckResult(), 0);
    // 30 burning houses would lose the mission under the default limit of 10. With the limit read
    // as 0 the test is switched off, not made to fail at the first house.
    SetStatistic(limitless, "Burning Houses", 30);
    EXPECT_EQ(limitless.CheckResult(), 0);
    EXPECT_EQ(limitless.mFailReason, EMission09::kNotFailed);
}

TEST_F(Mission09Test, TheFlightsEndStartsTheCloudsTimersTheShipObjectiveAndPutsTheCrewInTheWater) {
    EMission09& m = Loaded();
    // Messages from the load are dropped first, so the hints checked further down must come from
    // the flight's end.
    Said();
    EndFlight(m);
    EXPECT_EQ(m.mCutsceneState, EMission09::kNoCutscene);
    EXPECT_TRUE(Logged("unit bars closed"));
    for (int i = 0; i < 6; ++i) {
        // The timers are named by the cloud's digit, Cloud00StartTime to Cloud05StartTime, and
        // each runs for the start time with the same index.
        const EMissionTimer* t =
            m.GetTimers().Find(BLString(("Cloud0" + std::to_string(i) + "StartTime").c_str()));
        ASSERT_NE(t, nullptr) << i;
        EXPECT_FLOAT_EQ(t->mDuration, m.mCloudStartTimes[i]);
    }
    ASSERT_NE(m.GetTimers().Find(BLString("Hint11Time")), nullptr);
    const EObjective* ship = m.GetObjectives().Find(BLString("M09_OBJECTIVE_03"));
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->mTotal, 3);
    EXPECT_TRUE(m.mObjective03Set);
    for (const char* n : {"01", "02", "03"}) {
        auto* person = map.Get<EPerson>(std::string("schiff") + n);
        // Each crew member is compared with the jump point of the same number, so persons sent to
        // each other's points would be noticed where the points differ in y.
        VisVector_cl at;
        map.Get<Actor>(std::string("schiffsprung") + n)->GetPosition(at);
        EXPECT_FLOAT_EQ(person->mPosition.y, at.y) << n;
        EXPECT_EQ(person->GetRoleType(), EPerson::kRoleDrowning) << n;
    }
    // The new units' hints come with the first cutscene's end, once.
    const std::vector<std::string> said = Said();
    EXPECT_TRUE(SaidHas(said, "HINT_M09_NEW_UNIT_01"));
    EXPECT_TRUE(SaidHas(said, "HINT_M09_NEW_UNIT_02"));
    m.OnCutsceneEnded();
    EXPECT_TRUE(Said().empty());
    // A cloud's timer switches on the first spawn point of its cloud.
    auto* point = map.Get<ESpawnPoint>("wp3_sp1");
    ASSERT_FALSE(point->mEnabled);
    // The digit in the timer's name picks the cloud: 03 enables wp3_sp1, and the spawn point of
    // cloud 2 must stay off.
    m.OnTimer("Cloud03StartTime", 6.0f);
    EXPECT_TRUE(point->mEnabled);
    EXPECT_FALSE(map.Get<ESpawnPoint>("wp2_sp1")->mEnabled);
}

TEST_F(Mission09Test, TheShipJumpWaitsForTheFirstPersonOnScreenAndHoldsTheRestOfTheStep) {
    ViewedMission09& m = Running();
    m.onScreen = false;
    // This would start the lorry phase by itself. Setting it shows that the step stops at the
    // waiting crew before it gets as far as the lorry.
    m.mCloudReachedTruck = true;
    // 200 steps are 10 seconds, more than twice the time the jump takes once the crew is seen.
    // Time off the screen must therefore not count towards it.
    for (int i = 0; i < 200; ++i) Step(m);
    EXPECT_FALSE(m.mShipJumpDone);
    EXPECT_FALSE(m.mShipPersonSeen);
    EXPECT_FLOAT_EQ(m.mRainTime, 0.0f) << "no rain fade while the crew is off the screen";
    EXPECT_FALSE(m.mTruckPhase) << "nor the lorry";
    m.onScreen = true;
    // The loop ends at the jump or after 200 steps, so a jump that never comes fails the checks
    // below and does not hang the test.
    int steps = 0;
    while (!m.mShipJumpDone && steps < 200) {
        Step(m);
        ++steps;
    }
    EXPECT_TRUE(m.mShipPersonSeen);
    // 4.3 seconds are 86 steps of 0.05. The tolerance of 0.11 allows about two steps of rounding
    // either way.
    EXPECT_NEAR(float(steps) * 0.05f, 4.3f, 0.11f);
    // The loop stopped right after the step that finished the jump, so the lorry phase began
    // within that same step: once the crew has jumped, the rest of the step runs again.
    EXPECT_TRUE(m.mTruckPhase);
    for (const char* name : {"schiff01", "schiff02", "schiff03"}) {
        EActionList* list = map.Get<EPerson>(name)->GetActionList();
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->IsEmpty()) << name << " waits, turns and jumps";
    }
    // The jump's end keeps a ship person in the water at 70 % of its life; another
    // jumper's jump ends as usual.
    auto* swimmer = map.Get<EPerson>("schiff02");
    EActionInfo info;
    info.Owner = swimmer;
    // The life is set low on purpose, so that 70 % of the maximum can only come from the mission.
    swimmer->mLife = 10.0f;
    // The answer 1 means the mission has dealt with the jump's end itself; 0 leaves it to the
    // usual course.
    EXPECT_EQ(m.OnActionFinished("EActionJump", &info), 1);
    EXPECT_FLOAT_EQ(swimmer->mLife, swimmer->mMaxLife * 0.7f);
    info.Owner = map.Get<EPerson>("dockworker01");
    EXPECT_EQ(m.OnActionFinished("EActionJump", &info), 0);
}

TEST_F(Mission09Test, WithoutTheFirstShipPersonTheOthersJumpAtOnce) {
    // The person must be gone before the mission starts, because the start files the crew.
    scene->RemoveActor(map.Get("schiff01"));
    ViewedMission09& m = Running();
    // The view is off, yet the jump must come in the first step: the wait depends on the first
    // ship person, and without that person there is nobody to look for. The rain moving on shows
    // that the rest of the step ran too.
    m.onScreen = false;
    Step(m);
    EXPECT_TRUE(m.mShipJumpDone);
    EXPECT_FALSE(map.Get<EPerson>("schiff02")->GetActionList()->IsEmpty());
    EXPECT_GT(m.mRainTime, 0.0f);
}

TEST_F(Mission09Test, TheRainFadesInAStraightLineToNothing) {
    EMission09& m = Running();
    // The jump is marked as done by hand. Otherwise the steps would be spent waiting for it and
    // the rain would start fading late.
    m.mShipJumpDone = true;
    for (int i = 0; i < 600; ++i) Step(m);
    // 600 steps of 0.05 are 30 seconds, half of the 60 second fade, so the starting intensity of
    // 0.2 has fallen to 0.1. The scene's rain must follow the mission's own value.
    EXPECT_NEAR(m.mRainIntensity, 0.1f, 0.001f);
    EXPECT_NEAR(scene->mRain->GetIntensity(), 0.1f, 0.001f);
    // The second half needs about 600 more steps; the ten extra absorb the rounding of many small
    // float additions. The end time may be off by roughly one step for the same reason.
    for (int i = 0; i < 610 && !m.mRainFinished; ++i) Step(m);
    EXPECT_TRUE(m.mRainFinished);
    EXPECT_NEAR(m.mRainTime, 60.0f, 0.06f);
}

// Follows one dockworker through contamination, decontamination and contamination again, with a
// suited firefighter standing in the same clouds, and watches the counters, the objective and the
// hints after each step.
TEST_F(Mission09Test, ACloudContaminatesOnceSparesProtectiveSuitsAndStopsWhoItReaches) {
    EMission09& m = Running();
    m.mShipJumpDone = true;
    // A firefighter without shears wears the protective suit.
    EPerson* abc = Squad("squad_ff2");
    // Squad renewed the role but left the commands from the fixture, shears among them. They are
    // removed and only Extinguish is given back, which makes this firefighter a suit wearer.
    abc->RemoveAllCommands();
    abc->AssignCommand("Extinguish", true);
    Move(abc, -1100, 3100);
    EPerson* worker = map.Get<EPerson>("dockworker01");
    // Two clouds whose squares hold only the dockworker and the suit.
    m.mCloudRadius = 300.0f;
    // The suited firefighter at -1100, 3100 is 100 units from the first cloud and 50 by 100 from
    // the second, well within the radius of 300. It stays clean because of its suit, not because
    // of the distance.
    Cloud("wp1_1", -1200, 3100);
    Cloud("wp1_2", -1150, 3000);
    Step(m);
    EXPECT_TRUE(worker->mContaminated[EMission09::kRadioactive]);
    EXPECT_FLOAT_EQ(worker->mContaminationLifeDrain, 2.0f);
    EXPECT_FALSE(abc->mContaminated[EMission09::kRadioactive]);
    EXPECT_EQ(m.mContaminatedCount, 1) << "two clouds over one person count once";
    EXPECT_TRUE(m.mObjective02Set);
    const std::vector<std::string> said = Said();
    EXPECT_TRUE(SaidHas(said, "HINT_M09_OBJ_01a"));
    EXPECT_TRUE(SaidHas(said, "HINT_M09_07"));
    EXPECT_NE(m.GetTimers().Find(BLString("Hint08Time")), nullptr);
    const EObjective* o = m.GetObjectives().Find(BLString("M09_OBJECTIVE_02"));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->mTotal, 1);
    EXPECT_FALSE(o->mDone);
    // Decontaminated: done; contaminated again: the count falls back, not the total.
    const std::vector<int32_t> clouds = m.mCloudObjectIds;
    m.mCloudObjectIds.clear();
    worker->Decontaminate(EMission09::kRadioactive);
    Step(m);
    EXPECT_TRUE(SaidHas(Said(), "HINT_M09_OBJ_01b"));
    EXPECT_TRUE(o->mDone);
    m.mCloudObjectIds = clouds;
    Step(m);
    EXPECT_TRUE(worker->mContaminated[EMission09::kRadioactive]) << "the cloud is still over him";
    // The number of contaminated persons stays at 1 because it is the same person. The number of
    // decontaminated goes from 1 back to 0, which opens the objective again.
    EXPECT_EQ(m.mContaminatedCount, 1);
    EXPECT_EQ(m.mDecontaminatedCount, 0);
    EXPECT_TRUE(SaidHas(Said(), "HINT_M09_OBJ_01c"));
    EXPECT_FALSE(o->mDone);
    // A unit member contaminated brings the supervisor's warning once.
    EPerson* police = map.Get<EPerson>("squad_police");
    // The new place is 50 units from the first cloud on both axes, so one step is enough.
    Move(police, -1250, 3050);
    Step(m);
    EXPECT_TRUE(SaidHas(Said(), "HINT_M09_09"));
}

TEST_F(Mission09Test, AReactionAreaMakesItsGroupFleeOrStandOnceByTheDraw) {
    // A draw of at least 1 never falls below a limit of 1; it always falls below 101.
    for (int fleeChance : {1, 101}) {
        // Each pass has a new mission, whose groups are filed afresh from the same persons. That
        // is why the persons themselves must be put back at the end of the pass.
        EMission09& m = Running();
        m.mShipJumpDone = true;
        m.mCivilFleeChance = fleeChance;
        std::vector<EPerson*> group;
        for (int32_t id : m.mCivilGroups[1]) group.push_back(dynamic_cast<EPerson*>(scene->FindActor(id)));
        ASSERT_EQ(group.size(), 3u);
        // One is evacuated and keeps out of it.
        group[2]->mEvacuationState = EMission09::kEvacuationNoReaction;
        // All three get a route first. Standing still shows as a route taken away, which could not
        // be told apart from never having had one.
        for (EPerson* p : group) p->SetPath(Route("contAuto01"), true, 1.0f, false);
        // A cloud over the area's edge, away from the group's persons.
        m.mCloudRadius = 400.0f;
        Cloud("wp0_1", -2100, 2950);
        Step(m);
        EXPECT_TRUE(m.mCivilGroups[1].empty()) << "each area acts once";
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(group[size_t(i)]->mContaminated[EMission09::kRadioactive]);
            // A limit of 101 makes every draw a flight and leaves the route in place; a limit of 1
            // makes nobody flee and takes the route away. The evacuated third person keeps its
            // route in both cases.
            EXPECT_EQ(group[size_t(i)]->mRole->mFleeing, fleeChance == 101) << fleeChance;
            EXPECT_EQ(group[size_t(i)]->mPath == nullptr, fleeChance == 1) << "stands still";
        }
        EXPECT_FALSE(group[2]->mRole->mFleeing);
        EXPECT_NE(group[2]->mPath, nullptr);
        // The persons outlive the mission, so their evacuation state, route and flight are cleared
        // for the next pass.
        group[2]->mEvacuationState = 0;
        for (EPerson* p : group) {
            p->SetPath(nullptr, true, 0.0f, false);
            p->mRole->mFleeing = false;
        }
    }
}

TEST_F(Mission09Test, RouteEndsSwitchOnTheNextSectionUpToTheLastAndAllSixStopTheClouds) {
    EMission09& m = Running();
    // The route name gives the cloud's digit and its section. The end of wp2_8 switches on
    // wp2_sp9, and the end of wp2_9, the last section of cloud 2, marks that cloud as done.
    EGenericObject* cloud2 = Cloud("wp2_8", -750, 1700);
    EXPECT_EQ(cloud2->GetNarrowName().Compare("wp"), 0) << "a spawned cloud is renamed";
    m.OnPathEndReached(Route("wp2_8"), cloud2);
    EXPECT_TRUE(map.Get<ESpawnPoint>("wp2_sp9")->mEnabled);
    EXPECT_FALSE(m.mCloudDone[2]);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M09_02"});
    m.OnPathEndReached(Route("wp2_9"), cloud2);
    EXPECT_TRUE(m.mCloudDone[2]);
    EXPECT_TRUE(Said().empty()) << "the moving hint is said once";
    // A cloud digit above 5 is not the mission's.
    auto* stray = map.File(new EPath(), "wp7_1");
    m.OnPathEndReached(stray, cloud2);
    // One and the same cloud object is used for all of these routes: the route's name decides
    // which cloud is finished, not the object. With cloud 2 done above, only cloud 5 is left open.
    for (int d : {0, 1, 3, 4})
        m.OnPathEndReached(
            Route("wp" + std::to_string(d) + "_" + std::to_string(EMission09::kLastSection[d])), cloud2);
    EXPECT_FALSE(m.mStopContamination);
    m.OnPathEndReached(Route("wp5_10"), cloud2);
    EXPECT_TRUE(m.mStopContamination);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M09_03"});
    m.mShipJumpDone = true;
    // The route's end only sets the flag; the lists of effects and clouds are emptied by the next
    // step, which also starts the timer for the following hint.
    Step(m);
    EXPECT_TRUE(m.mContaminationEffectIds.empty());
    EXPECT_TRUE(m.mCloudObjectIds.empty());
    EXPECT_NE(m.GetTimers().Find(BLString("Hint04Time")), nullptr);
    m.OnTimer("Hint04Time", 10.0f);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M09_04"});
    EXPECT_TRUE(Logged("music 0.00"));
}

// Neither row may end with a driver having left: the first car has the prototype of a left car but
// a chance of 0, the second a chance of 100 but not that prototype.
TEST_F(Mission09Test, CarsInACloudAreTestedOnceUntilTheyEndACarRoute) {
    struct Row {
        int chance;
        bool left;
    } rows[] = {{0, true}, {100, false}};
    for (const Row& row : rows) {
        EMission09& m = Running();
        m.mVehicleContaminationProbability = row.chance;
        EVehicle* car = map.Vehicle("car", 0, -1500, 3300);
        if (row.left) car->mPrototype = leftCar.get();
        m.StopContaminatedCar(car->GetID());
        EXPECT_EQ(m.mCheckedCarIds, std::vector<int32_t>{car->GetID()});
        // The second call finds the car in the list and adds nothing. Without the list a car
        // staying in a cloud would be drawn for again and again, and would be caught sooner or
        // later at any chance above 0.
        m.StopContaminatedCar(car->GetID());
        EXPECT_EQ(m.mCheckedCarIds.size(), 1u);
        // Reaching the end of a car route takes the car off the list, so it can be tested anew on
        // its next drive.
        m.OnPathEndReached(Route("contAuto01"), car);
        EXPECT_TRUE(m.mCheckedCarIds.empty());
        EXPECT_FALSE(m.mCarDriverLeft);
        // The car stays in the scene after this pass, so its borrowed prototype is taken back
        // here.
        car->mPrototype = nullptr;
    }
    // The lorry is never tested.
    EMission09& m = Running();
    m.StopContaminatedCar(m.mTruckId);
    EXPECT_TRUE(m.mCheckedCarIds.empty());
}

// Walks through the whole lorry phase: trigger, camera move, drive, collisions, crash, wait and
// the objective for the injured. Each stage depends on the state the one before has left.
TEST_F(Mission09Test, TheLorryPhaseStartsAtTheHarbourTriggerAndItsCollisionsAnswerByWhatItHits) {
    EMission09& m = Running();
    m.mShipJumpDone = true;
    EVehicle* civil = map.Vehicle("civil car", 0, 0, -500);
    m.OnObjectInTrigger("hafentrigger", civil);
    EXPECT_FALSE(m.mHarbourEntered) << "civil cars do not count";
    m.OnObjectInTrigger("hafentrigger", map.Get("squad_tlf"));
    EXPECT_TRUE(m.mHarbourEntered);
    // The trigger only notes that a unit has entered; the phase itself begins with the next step.
    Step(m);
    EXPECT_TRUE(m.mTruckPhase);
    EXPECT_EQ(m.mCutsceneState, EMission09::kTruckCameraMove);
    EXPECT_TRUE(Logged("music 0.10"));
    // The same call that ended the opening flight now ends the camera's move to the lorry. What it
    // does depends on the cutscene state, here kTruckCameraMove.
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, EMission09::kTruckDriving);
    EGenericObject* truck = map.Get("unfall lkw");
    ASSERT_NE(truck->mPath, nullptr);
    EXPECT_EQ(truck->mPath->GetNarrowName().Compare("lkwPfad"), 0);
    EXPECT_TRUE(truck->mPathForward) << "the lorry drives its route towards the last node";
    EPerson* victim = map.Get<EPerson>("lkw_opfer1");
    // The answer 1 lets the lorry drive on and 0 stops it. The first row hits a house, which
    // passes only because its value is not 0; the victim passes as well, but is run over.
    const struct {
        EGenericObject* hit;
        int value;
        int answer;
    } rows[] = {
        {map.Get("warehouse01"), 3, 1},  // any non-zero value passes
        {map.Get("contam_ship1"), 0, 1}, // plain objects pass
        {victim, 0, 1},
    };
    for (const auto& row : rows) EXPECT_EQ(m.OnVehicleCollision(truck, row.hit, row.value), row.answer);
    EXPECT_NE(victim->mLifeState, EPerson::kHealthy) << "run over";
    EXPECT_LE(victim->mHealth, 0.0f) << "run over";
    EXPECT_FALSE(m.mTruckCrashed);
    EXPECT_EQ(m.OnVehicleCollision(map.Get("contam_ship1"), truck, 0), 1) << "clouds pass everything";
    // The house: the crash, everything near the lorry hit, the wait.
    EPerson* bystander = map.Get<EPerson>("lkw_opfer2");
    // The second victim and the house are brought close together at the place of the crash, so
    // that the crash has someone near it to hit.
    Move(bystander, 3050, 1900);
    EGenericObject* house = map.Get("unfallhouse");
    Move(house, 3000, 1800);
    EFireObject* fire = Fire(house);
    // The accident house with a value of 0 is the one hit that stops the lorry. The crash also
    // lights the fire that was hung on the house unlit.
    EXPECT_EQ(m.OnVehicleCollision(truck, house, 0), 0);
    EXPECT_TRUE(m.mTruckCrashed);
    EXPECT_LE(bystander->mHealth, 0.0f);
    EXPECT_TRUE(fire->IsBurning());
    ASSERT_NE(m.GetTimers().Find(BLString("LKWIsCrashed_WaitAWhile_Time")), nullptr);
    EXPECT_EQ(m.OnVehicleCollision(truck, house, 0), 0) << "it crashes once";
    Said();
    // The crash alone does not open the objective for the injured. This timer does, and it starts
    // the timers for the later hints and for the sparking part's fire.
    m.OnTimer("LKWIsCrashed_WaitAWhile_Time", 2.0f);
    EXPECT_EQ(m.mCutsceneState, EMission09::kAfterCrash);
    EXPECT_TRUE(m.mObjective04Set);
    EXPECT_NE(m.GetObjectives().Find(BLString("M09_OBJECTIVE_04")), nullptr);
    for (const char* t : {"NoInjuredDockworkerThreaded_Time", "NoExtinguishCommandGiven_Time",
                          "SparkleHouseStartsBurning_Time"})
        EXPECT_NE(m.GetTimers().Find(BLString(t)), nullptr) << t;
    EXPECT_TRUE(SaidHas(Said(), "HINT_M09_OBJ_03"));
    // A unit in the trigger after the phase began is not stopped.
    m.mHarbourEntered = false;
    m.OnObjectInTrigger("hafentrigger", map.Get("squad_tlf"));
    EXPECT_FALSE(m.mHarbourEntered);
    // The sparking part catches fire later; the accident house going out stops nothing else.
    EFireObject* partFire = Fire(dynamic_cast<EGenericObject*>(scene->FindActor(m.mSparksObjectId)));
    m.OnTimer("SparkleHouseStartsBurning_Time", 90.0f);
    EXPECT_TRUE(partFire->IsBurning());
    EXPECT_TRUE(m.MayBeDestroyed(house));
}

// The objective for the injured hangs on the crash. If the lorry never hits the house, the crash
// must still come, or the mission could not be finished.
TEST_F(Mission09Test, ALorryWhoseRouteEndsOrIsGoneCrashesWhereItStands) {
    // The pass without the lorry comes last, because removing it from the scene cannot be undone
    // for a later mission.
    for (bool gone : {false, true}) {
        EMission09& m = Running();
        m.mHarbourEntered = true;
        m.mShipJumpDone = true;
        Step(m);
        if (gone) scene->RemoveActor(map.Get("unfall lkw"));
        // With the lorry gone, the end of the camera's move is enough to cause the crash. With the
        // lorry there, it takes the end of its route as well.
        m.OnCameraPathEnded();
        if (!gone) m.OnPathEndReached(Route("lkwPfad"), map.Get("unfall lkw"));
        EXPECT_TRUE(m.mTruckCrashed) << gone;
        m.OnTimer("LKWIsCrashed_WaitAWhile_Time", 2.0f);
        EXPECT_TRUE(m.mObjective04Set) << "the mission can still be won";
        if (gone) break;
    }
}

TEST_F(Mission09Test, AllFourObjectivesWinAfterTheAchievementWindowAndFailuresComeInOrder) {
    EMission09& m = Running();
    m.mShipJumpDone = true;
    // One person contaminated and cleaned again fulfils the decontamination objective; the three
    // rescued below match the crew's number and fulfil the one for the ship.
    m.OnPersonContaminated(map.Get<EPerson>("dockworker01"), EMission09::kRadioactive);
    m.OnPersonDecontaminated(map.Get<EPerson>("dockworker01"), EMission09::kRadioactive);
    m.mShipPersonsRescued = 3;
    // Asking whether the house may ignite opens the fire objective, though nothing burns in the
    // statistics. Its first check leaves it open, so it can be met in the second step at the
    // earliest.
    EXPECT_TRUE(m.MayIgnite(map.Get("warehouse01"), nullptr));
    EXPECT_EQ(Step(m), 0);
    EXPECT_TRUE(m.mObjective05Set);
    EXPECT_FALSE(m.mObjective05Fresh);
    EXPECT_FALSE(m.GetObjectives().IsDone(BLString("M09_OBJECTIVE_05"))) << "left alone in its first check";
    EXPECT_TRUE(SaidHas(Said(), "HINT_M09_OBJ_02b"));
    EXPECT_EQ(Step(m), 0) << "the injured objective is not there yet";
    // The last missing objective is opened by the timer that follows the crash. Nobody is injured,
    // so it is met at once and the achievement is next.
    m.OnTimer("LKWIsCrashed_WaitAWhile_Time", 2.0f);
    script.log.clear();
    EXPECT_EQ(Step(m), 0);
    EXPECT_TRUE(Logged("achievement 8")) << "no driver left a car: the achievement";
    EXPECT_TRUE(m.mAchievementShown);
    // The open window holds back the win for as long as it shows; only the step after it closes
    // returns 1.
    script.achievementShowing = true;
    EXPECT_EQ(Step(m), 0) << "while its window is open";
    script.achievementShowing = false;
    EXPECT_EQ(Step(m), 1);
    EXPECT_TRUE(Logged("music 0.50"));
    // A fire again undoes the fire objective with a word.
    SetStatistic(m, "Burning Objects", 1);
    EXPECT_EQ(Step(m), 0);
    EXPECT_TRUE(SaidHas(Said(), "HINT_M09_OBJ_05"));

    const struct {
        const char* statistic;
        int value;
        int reason;
        const char* text;
        const char* supervisor;
    } failures[] = {
        {"Civil deaths", 5, EMission09::kTooManyDied, "TOO_MANY_DIED", "SUPERV_M09_FAIL01"},
        {"Squad deaths", 5, EMission09::kTooManyDied, "TOO_MANY_DIED", "SUPERV_M09_FAIL01"},
        {"Burning Houses", 10, EMission09::kTooManyFires, "TOO_MANY_FIRES", "SUPERV_M09_FAIL02"},
        {"Contaminated Persons", 25, EMission09::kRadiation, "RADIATION_OUT_OF_CONTROL", "SUPERV_M09_FAIL03"},
    };
    for (const auto& f : failures) {
        EMission09& lost = Running();
        // One below the limit must not lose yet, and the limit itself must. With the default of 5
        // civil deaths, 4 give 0 and 5 give 2.
        SetStatistic(lost, f.statistic, f.value - 1);
        EXPECT_EQ(lost.CheckResult(), 0) << f.statistic;
        SetStatistic(lost, f.statistic, f.value);
        script.log.clear();
        EXPECT_EQ(lost.CheckResult(), 2) << f.statistic;
        EXPECT_EQ(lost.mFailReason, f.reason);
        EXPECT_EQ(lost.GetFailureTextId(), BLWString(f.text));
        EXPECT_EQ(lost.GetFailureSupervisorId(), BLWString(f.supervisor));
        EXPECT_TRUE(Logged("music 0.40"));
    }
}

// The achievement window appears only if no driver has left a car and the achievement is still to
// be won. Each pass takes away one of the two, so the first step wins without a window.
TEST_F(Mission09Test, ADriverWhoLeftACarOrAnEarlierAchievementWinsAtOnce) {
    for (bool driverLeft : {true, false}) {
        GetAchievements()->mRecords[EMission09::kAchievement].mAchieved = !driverLeft;
        EMission09& m = Running();
        m.mCarDriverLeft = driverLeft;
        // Every objective is marked as set directly. With nobody contaminated, injured or burning
        // they count as met, and only the ship's crew needs its number of rescued.
        for (bool* flag : {&m.mObjective02Set, &m.mObjective03Set, &m.mObjective04Set, &m.mObjective05Set})
            *flag = true;
        m.mShipPersonsRescued = 3;
        EXPECT_EQ(Step(m), 1) << driverLeft;
        EXPECT_FALSE(m.mAchievementShown);
    }
}

TEST_F(Mission09Test, TheSuccessVoiceFollowsTheScoreAndTheContaminated) {
    EMission09& m = Running();
    EMissionScore score;
    // The score is asked first: 0.9 gives the best voice. At 0.5 the contaminated decide, and more
    // than 15 are needed for the mission's own voice: 16 gives it, 15 does not.
    score.mScore = 0.9f;
    EXPECT_EQ(m.GetSuccessSupervisorId(score), BLWString(u"SUPERV_M09_RES01"));
    score.mScore = 0.5f;
    m.mContaminatedCount = 16;
    EXPECT_EQ(m.GetSuccessSupervisorId(score), BLWString(u"SUPERV_M09_RES02"));
    m.mContaminatedCount = 15;
    // Only the beginning of the id is compared, since the common choice may add to it.
    EXPECT_EQ(std::string(m.GetSuccessSupervisorId(score).ToNarrow().GetText()).rfind("SUPERV_RES03", 0), 0u)
        << "the common choice for the score";
}

// Each row names the wrecked type, how many wrecks it takes, the hint and the type that arrives.
// The reserve must come with the last of these wrecks, not sooner, and no second one after it.
TEST_F(Mission09Test, WrecksBringTheirReservesAndShareTheSentFlagsWithInjuries) {
    EMission09& m = Running();
    const struct {
        int type;
        int wrecks;
        const char* hint;
        int reserve;
    } rows[] = {
        {21, 1, "HINT_M09_SUPPLY_01", 21},
        {24, 1, "HINT_M09_SUPPLY_02", 24},
        {5, 2, "HINT_M09_SUPPLY_03", 5},
        {8, 2, "HINT_M09_SUPPLY_05", 8},
        {200, 2, "HINT_M09_SUPPLY_06", 200},
        // A wrecked boat brings the boat's transporter.
        {12, 1, "HINT_M09_SUPPLY_11", 13},
    };
    for (const auto& row : rows) {
        // One vehicle object stands for all wrecks of its type, as each call counts as a loss.
        EVehicle* wreck = map.Vehicle("wreck", row.type);
        for (int i = 0; i < row.wrecks; ++i) {
            EXPECT_EQ(BroughtIn(row.reserve), 0) << row.type;
            m.OnVehicleWrecked(wreck);
        }
        const std::vector<std::string> said = Said();
        EXPECT_TRUE(SaidHas(said, row.hint)) << row.type;
        EXPECT_EQ(BroughtIn(row.reserve), 1) << row.type;
        m.OnVehicleWrecked(wreck);
        EXPECT_EQ(BroughtIn(row.reserve), 1) << "once: " << row.type;
    }
    EXPECT_TRUE(m.mWreckHintPlayed);
    EXPECT_TRUE(m.mDecontaminationReserveSent);
    // With the decontamination reserve come, injured protective suits count no more.
    EPerson* abc = Squad("squad_ff2");
    abc->RemoveAllCommands();
    abc->AssignCommand("Extinguish", true);
    // The counter stays at 4 because the reserve it counts towards has already been sent. The
    // injury still brings the general hint.
    m.OnPersonInjured(abc);
    EXPECT_EQ(m.mSupplyCountABCFirefighter, 4);
    EXPECT_TRUE(SaidHas(Said(), "HINT_M09_00"));
}

TEST_F(Mission09Test, InjuriesBringTheMedicalAndPoliceReservesOnce) {
    EMission09& m = Running();
    EPerson* doctor = map.Get<EPerson>("squad_doctor");
    EPerson* bearer = map.Get<EPerson>("squad_bearer");
    // The first limits for doctors and bearers must both be reached. One injured doctor alone
    // brings nothing, and the bearer completes the pair.
    m.OnPersonInjured(doctor);
    EXPECT_FALSE(m.mMedicReserveSent) << "doctor 1 down, bearers untouched";
    m.OnPersonInjured(bearer);
    EXPECT_TRUE(m.mMedicReserveSent) << "both first limits reached";
    EXPECT_TRUE(SaidHas(Said(), "HINT_M09_SUPPLY_08"));
    EXPECT_EQ(BroughtIn(22), 1);
    EXPECT_EQ(m.mSupplyCountDoctor2, 0);
    EPerson* police = map.Get<EPerson>("squad_police");
    // Six injured police reach the limit for the command car. The flag set here is also asked when
    // such cars are wrecked, so the two wrecks below bring nothing more.
    for (int i = 0; i < 6; ++i) m.OnPersonInjured(police);
    EXPECT_TRUE(m.mCommandCarReserveSent);
    EXPECT_TRUE(SaidHas(Said(), "HINT_M09_SUPPLY_09"));
    EXPECT_EQ(BroughtIn(17), 1);
    // The shared flag: wrecked command cars bring no second one.
    EVehicle* stw = map.Vehicle("wreck", 17);
    m.OnVehicleWrecked(stw);
    m.OnVehicleWrecked(stw);
    EXPECT_EQ(BroughtIn(17), 1);
    // A zero second doctor limit: the first injured of any kind brings the reserve.
    base.WriteParameters(EMission09::kParameterFile,
                         {{"SupplyCountDoctor2", "0"}, {"SupplyCountParamedicTeam2", "5"}});
    EMission09& second = Loaded();
    // A dockworker is neither doctor nor bearer. The flag is checked and not the number of
    // vehicles, because the one brought in by the first mission is still in the scene.
    second.OnPersonInjured(map.Get<EPerson>("dockworker01"));
    EXPECT_TRUE(second.mMedicReserveSent);
}

// The fire units are told apart from the reserves by their name. Their arrival stays silent, while
// the arrival of a reserve brings the supply hint.
TEST_F(Mission09Test, TheFirstFireBringsTheFireUnitsWithoutTheSupplyHintAndTheFireObjective) {
    EMission09& m = Running();
    m.MayIgnite(map.Get("warehouse01"), nullptr);
    int brought = 0;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* v = dynamic_cast<EVehicle*>(n->value); v && missionkit::NameIs(v, "brand")) {
            EXPECT_TRUE(v->mBroughtIn);
            ++brought;
            m.OnVehicleArrived(v);
        }
    EXPECT_EQ(brought, 2);
    EXPECT_TRUE(Said().empty()) << "the fire units arrive without a word";
    m.OnVehicleArrived(map.Get<EVehicle>("supply_nef"));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M09_SUPPLY_10"});
    EXPECT_NE(m.GetObjectives().Find(BLString("M09_OBJECTIVE_05")), nullptr);
}

// Each row pairs a timer with the flag that closes its task, given as a pointer to the member. The
// timer runs out twice, first with the flag unset and then with it set, and only the first may
// speak.
TEST_F(Mission09Test, TimerHintsSpeakOnlyWhileTheirTaskIsOpen) {
    const struct {
        const char* timer;
        bool EMission09::*done;
        const char* hint;
    } rows[] = {
        {"Hint08Time", &EMission09::mDecontaminationDone, "HINT_M09_08"},
        {"Hint11Time", &EMission09::mBoatRescueDone, "HINT_M09_11"},
        {"NoInjuredDockworkerThreaded_Time", &EMission09::mDockworkerTreated, "HINT_M09_12"},
        {"NoExtinguishCommandGiven_Time", &EMission09::mExtinguishGiven, "HINT_M09_13"},
    };
    EMission09& m = Running();
    for (const auto& row : rows) {
        m.OnTimer(row.timer, 1.0f);
        EXPECT_EQ(Said(), std::vector<std::string>{row.hint});
        m.*row.done = true;
        m.OnTimer(row.timer, 1.0f);
        EXPECT_TRUE(Said().empty()) << row.timer;
    }
}

// Loads are kept per boat: a pick-up adds one to the boat's load, and a drop adds the load to the
// rescued and empties it. Two pick-ups and one drop give 2, and a second drop leaves it at 2.
TEST_F(Mission09Test, BoatsCountTheShipPersonsTheyBringAshore) {
    EMission09& m = Running();
    EActionInfo info;
    info.Owner = map.Get("squad_fmb");
    EXPECT_EQ(m.OnActionFinished("EActionDrop", &info), 0);
    EXPECT_EQ(m.mShipPersonsRescued, 0) << "a drop without a pick-up adds nothing";
    m.OnActionFinished("EActionPickUp", &info);
    m.OnActionFinished("EActionPickUp", &info);
    EXPECT_TRUE(m.mBoatRescueDone);
    m.OnActionFinished("EActionDrop", &info);
    EXPECT_EQ(m.mShipPersonsRescued, 2);
    m.OnActionFinished("EActionDrop", &info);
    EXPECT_EQ(m.mShipPersonsRescued, 2);
    // Another squad vehicle picking someone up must not get an entry, so the list still holds just
    // the one boat.
    info.Owner = map.Get("squad_tlf");
    m.OnActionFinished("EActionPickUp", &info);
    EXPECT_EQ(m.mBoatLoads.size(), 1u) << "only boats";
    // Treatment during the lorry phase counts for civilians only.
    m.mTruckPhase = true;
    EPerson* hurt = map.Get<EPerson>("squad_ff1");
    hurt->mLifeState = EPerson::kInjured;
    info.Owner = map.Get("squad_doctor");
    // The action's data carries the id of the treated person, while the owner is the doctor. The
    // role of the treated one decides.
    info.Data0.SetInt(hurt->GetID());
    m.OnActionFinished("EActionTreatPerson", &info);
    EXPECT_FALSE(m.mDockworkerTreated);
    EPerson* dockworker = map.Get<EPerson>("dockworker01");
    dockworker->mLifeState = EPerson::kInjured;
    info.Data0.SetInt(dockworker->GetID());
    m.OnActionFinished("EActionTreatPerson", &info);
    EXPECT_TRUE(m.mDockworkerTreated);
}

// Goes through the conditions one at a time: the vehicle's type, nobody left injured and a cargo
// that is not healthy. Only when all hold at once are the ambulance's commands switched off.
TEST_F(Mission09Test, TheIntensiveCareAmbulanceTakingTheLastInjuredGoesHome) {
    EMission09& m = Running();
    EVehicle* icu = map.Vehicle("icu", EMission09::kIntensiveCareType);
    icu->mTransportCapacity = 1;
    EPerson* dead = map.Get<EPerson>("dockworker01");
    dead->mLifeState = EPerson::kDead;
    // Others still wait: the ambulance stays.
    SetStatistic(m, "Injured Persons", 1);
    m.OnTransportAdded(icu, dead);
    EXPECT_TRUE(icu->mCommandsEnabled);
    // Another kind of ambulance, a healthy cargo: it stays too.
    SetStatistic(m, "Injured Persons", 0);
    EVehicle* rtw = map.Get<EVehicle>("squad_rtw");
    m.OnTransportAdded(rtw, dead);
    EXPECT_TRUE(rtw->mCommandsEnabled);
    dead->mLifeState = EPerson::kHealthy;
    m.OnTransportAdded(icu, dead);
    EXPECT_TRUE(icu->mCommandsEnabled);
    dead->mLifeState = EPerson::kDead;
    m.OnTransportAdded(icu, dead);
    EXPECT_FALSE(icu->mCommandsEnabled) << "the last one taken: home it goes";
}

// A leader id of -1 means that nobody leads the person, and the group keeps both members. A real
// leader takes the person out of the group.
TEST_F(Mission09Test, ALeaderChangeTakesThePersonOutOfItsGroup) {
    EMission09& m = Running();
    const int32_t id = m.mCivilGroups[2].front();
    auto* person = dynamic_cast<EPerson*>(scene->FindActor(id));
    m.OnPersonFleeing(person, -1);
    EXPECT_EQ(m.mCivilGroups[2].size(), 2u);
    m.OnPersonFleeing(person, map.Get("squad_police")->GetID());
    EXPECT_EQ(m.mCivilGroups[2].size(), 1u);
}

TEST_F(Mission09Test, TheSavedFormKeepsEveryFieldAndRefusesCutOrOverlongLists) {
    EMission09& m = Running();
    // The values differ from the defaults and mostly from each other, so a field that is left out
    // or swapped in the saved form does not come back right by chance.
    m.mRainIntensity = 0.125f;
    m.mCloudStartTimes[4] = 3.5f;
    m.mHint10Played = true;
    m.mSupplyCountPolicemen = -2;
    m.mCommandCarReserveSent = true;
    m.mMaxBurningHouses = 12;
    m.mObjective05Fresh = true;
    m.mTruckMoveTime = 4.25f;
    m.mShipPersonsRescued = 2;
    m.mCloudRadius = 900.0f;
    m.mExtinguishGiven = true;
    m.mCivilFleeChance = 44;
    m.mCloudDone[3] = true;
    m.mShipJumpDelay = 1.5f;
    m.mBoatLoads = {{77, 2}, {78, 0}};
    m.mCloudObjectIds = {5, 6};
    m.mCheckedCarIds = {9};
    m.mDecontaminatedIds = {11, 12, 13};
    const std::vector<uint8_t> bytes = Save(m);
    EMission09 read;
    ASSERT_TRUE(Load(read, bytes));
    // Saving what was read must give the same bytes again. This also covers the fields that have
    // no check of their own below.
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_FLOAT_EQ(read.mRainIntensity, 0.125f);
    EXPECT_FLOAT_EQ(scene->mRain->GetIntensity(), 0.125f) << "the rain falls as it did";
    EXPECT_FLOAT_EQ(read.mCloudStartTimes[4], 3.5f);
    EXPECT_TRUE(read.mHint10Played);
    EXPECT_EQ(read.mSupplyCountPolicemen, -2);
    EXPECT_TRUE(read.mCommandCarReserveSent);
    EXPECT_EQ(read.mMaxBurningHouses, 12);
    EXPECT_TRUE(read.mObjective05Fresh);
    EXPECT_FLOAT_EQ(read.mTruckMoveTime, 4.25f);
    EXPECT_EQ(read.mShipPersonsRescued, 2);
    EXPECT_EQ(read.mShipPersonCount, 3);
    EXPECT_FLOAT_EQ(read.mCloudRadius, 900.0f);
    EXPECT_TRUE(read.mExtinguishGiven);
    EXPECT_EQ(read.mCivilFleeChance, 44);
    EXPECT_TRUE(read.mCloudDone[3]);
    EXPECT_FALSE(read.mCloudDone[2]);
    EXPECT_FLOAT_EQ(read.mShipJumpDelay, 1.5f);
    ASSERT_EQ(read.mBoatLoads.size(), 2u);
    EXPECT_EQ(read.mBoatLoads[0].mBoatId, 77);
    EXPECT_EQ(read.mBoatLoads[0].mCount, 2);
    EXPECT_EQ(read.mCloudObjectIds, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(read.mContaminationEffectIds, m.mContaminationEffectIds);
    EXPECT_EQ(read.mCivilGroups, m.mCivilGroups) << "every group with all its persons";
    EXPECT_EQ(read.mDecontaminatedIds, (std::vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(read.mSparksObjectId, m.mSparksObjectId);
    // The length of a plain mission's saved form marks where the part of this mission begins. The
    // cuts start there and go through every length up to one byte short of the whole.
    const size_t baseSize = [] {
        EMission plain;
        return Save(plain).size();
    }();
    for (size_t cut = baseSize; cut < bytes.size(); ++cut) {
        EMission09 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
        // A refused load must not leave a half-read list behind, wherever the cut falls.
        EXPECT_TRUE(cutRead.mDecontaminatedIds.empty()) << cut;
        EXPECT_TRUE(cutRead.mCivilGroups.empty()) << cut;
    }
    // The last list's count: a claim beyond the bytes left is refused.
    const size_t count = bytes.size() - 3 * 4 - 4;
    ASSERT_EQ(bytes[count], 3u);
    for (uint8_t high : {uint8_t(0x7f), uint8_t(0xff)}) {
        std::vector<uint8_t> overlong = bytes;
        // Changing the count's highest byte to 0x7f claims 2130706435 entries; 0xff makes the
        // number negative if it is read as signed. Both must be refused before anything is filled
        // in.
        overlong[count + 3] = high;
        EMission09 bad;
        EXPECT_FALSE(Load(bad, overlong));
        EXPECT_TRUE(bad.mDecontaminatedIds.empty());
    }
}

// The achievement is already won, so no window comes between the last objective and the win after
// the load.
TEST_F(Mission09Test, ASaveMidCourseLoadsAndPlaysOnToSuccess) {
    GetAchievements()->mRecords[EMission09::kAchievement].mAchieved = true;
    EMission09& m = Running();
    m.mShipJumpDone = true;
    m.OnPersonContaminated(map.Get<EPerson>("dockworker01"), EMission09::kRadioactive);
    m.MayIgnite(map.Get("warehouse01"), nullptr);
    m.mHarbourEntered = true;
    // This step starts the lorry phase, so the save is taken in the middle of the camera's move
    // with the crash still to come.
    EXPECT_EQ(Step(m), 0);
    Said();
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new ViewedMission09();
    ASSERT_TRUE(Load(*loaded, bytes));
    // The load restores the fields, and this call follows it before the mission is used. The old
    // mission is deleted only after that, and the new one takes its place in the fixture.
    loaded->OnSaveLoaded();
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    EXPECT_TRUE(loaded->mFireUnitsCalled) << "the fire units are not called again";
    EXPECT_EQ(loaded->mCutsceneState, EMission09::kTruckCameraMove);
    EXPECT_NE(loaded->GetTimers().Find(BLString("Cloud05StartTime")), nullptr);
    loaded->OnCameraPathEnded();
    loaded->OnPathEndReached(Route("lkwPfad"), map.Get("unfall lkw"));
    loaded->OnTimer("LKWIsCrashed_WaitAWhile_Time", 2.0f);
    loaded->OnPersonDecontaminated(map.Get<EPerson>("dockworker01"), EMission09::kRadioactive);
    loaded->mShipPersonsRescued = 3;
    int result = 0;
    // Three steps leave room for objectives that need a second check; the loop stops at the first
    // result that is not 0.
    for (int i = 0; i < 3 && result == 0; ++i) result = Step(*loaded);
    EXPECT_EQ(result, 1);
}

// Saves and loads through the game and not through the mission, so the load must choose and create
// the right mission class itself.
TEST_F(Mission09Test, TheGamesSaveBlockMakesTheHarbourAgainByItsIndex) {
    EMission09& m = Running();
    m.mShipJumpDone = true;
    m.MayIgnite(map.Get("warehouse01"), nullptr);
    m.mContaminatedCount = 7;
    // A group that the map does not have, with ids that belong to no person of the test, can only
    // come from the saved block.
    m.mCivilGroups[4] = {901, 902};
    const std::vector<uint8_t> saved =
        SaveBy([this](EArchive& a) { return game->SerializeTo(a); }, EScene::kSaveVersion);
    // Cleared before the load, so the mission found afterwards is one the load has made and not
    // the old one.
    SetRunningMission(nullptr);
    ASSERT_TRUE(Load(
        saved, [this](EArchive& a) { return game->SerializeFrom(a); }, EScene::kSaveVersion));
    auto* loaded = dynamic_cast<EMission09*>(GetRunningMission());
    ASSERT_NE(loaded, nullptr) << "the load made no ninth mission";
    // The fixture's pointer is set to null, so its destructor leaves both missions alone. The
    // loaded one belongs to the test and is deleted at its end, after it has stopped being the
    // running mission.
    delete mission;
    mission = nullptr;
    EXPECT_EQ(loaded->mContaminatedCount, 7);
    EXPECT_EQ(loaded->mCivilGroups[4], (std::vector<int32_t>{901, 902}));
    EXPECT_TRUE(loaded->mObjective05Set);
    EXPECT_TRUE(loaded->mFireUnitsCalled) << "the fire units are not called a second time";
    SetRunningMission(nullptr);
    delete loaded;
}

// Every text id the mission's code names is in the string table.
TEST_F(Mission09Test, EveryTextIdOfTheScriptIsInTheStringTable) {
    const char* data = std::getenv("Q4_TEST_DATA");
    const std::string root = std::string(data ? data : "tests/data") + "/../../";
    std::ifstream table(root + "media-src/strings/en.tsv");
    ASSERT_TRUE(table.good());
    std::set<std::string> known;
    // The id is the text before the first tab; lines without a tab are passed over.
    for (std::string line; std::getline(table, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) known.insert(line.substr(0, tab));
    int found = 0;
    for (const char* file : {"EMission09.cpp", "EMission09Events.cpp", "EMission09Units.cpp"}) {
        std::ifstream source(root + "Game/mission/missions/campaign/" + file);
        ASSERT_TRUE(source.good()) << file;
        std::stringstream text;
        text << source.rdbuf();
        // Kept in a variable of its own because the regex iterators and matches point into this
        // string.
        const std::string code = text.str();
        // Matches a u"..." literal made of capitals, digits and underscores, with at most one
        // small letter at the end. HINT_M09_OBJ_01a is found that way, while names such as
        // m02sparks are not.
        static const std::regex id("u\"([A-Z0-9_]+[a-z]?)\"");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), id); it != std::sregex_iterator();
             ++it) {
            const std::string name = (*it)[1];
            if (name == "UNKNOWN") continue;
            ++found;
            EXPECT_TRUE(known.count(name)) << name << " (" << file << ") is not in en.tsv";
        }
    }
    // If the pattern matched nothing, the loop would check nothing and the test would pass. Asking
    // for more than 40 ids rules that out.
    EXPECT_GT(found, 40);
}

} // namespace
