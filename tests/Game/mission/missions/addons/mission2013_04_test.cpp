// The 2013 pack's fourth mission on its manifest's map built in code, with the squad's
// kinds given to the map's persons: how the map load files the site (and what it does with
// a map that lacks the trapped or the dog's person), the parameter file, the opening
// flights, the pool's approach and outbreak, the pool's aggressive and weak states with
// its arena, its lava objects and its coolers, the hint timers and the held-back reserves,
// each failure reason in its order, the way to success through the progress window, the
// reserves of the supply list, and the saved form (also taken in the magma phase and
// played on to the end).

#include "Game/actions/EActionWait.h"
#include "Game/actions/rescue/Extinguish.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2013_04.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/state/Game.h"
#include "platform/engine/ventity.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"
#include "tests/support/consolemark.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/pack2013_04manifest.h"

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
using missiontest::MissionJournal;
using missiontest::MissionTest;
using missiontest::ScriptRecorder;
using missiontest::TempBase;

using M04 = EMission2013_04;

// Every test here gets a freshly built map from the manifest, and a mission only once it calls
// Loaded, Running or InMagmaPhase, which take it progressively further into the course. Tests then
// drive the mission by three means: program counters set through SetStatistic, event hooks called
// directly, and Step. What comes back is read from the mission's fields, from the supervisor queue
// through Said and from the script log through Logged.
class Mission2013_04Test : public MissionTest {
protected:
    // The order matters: the command manager must exist before commands are made and assigned, the
    // map must be built before its persons and vehicles are walked, and a person's new role must
    // be in place before its ability flags are set.
    Mission2013_04Test() : map(*scene) {
        ECommandManager::CreateInstance();
        // Commands are looked up first, so a name the manager already knows is not created a
        // second time.
        for (const char* name : {"Extinguish", "Cool", "Heal", "MoveTo"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        Game::SetTimeSource(MissionJournal::Now);
        // The achievement record lives outside the mission. Left set by an earlier run, it would
        // make a later mission look as if it had already earned it.
        GetAchievements()->mRecords[M04::kAchievement].mAchieved = false;
        map.Build(mediagen::Mission2013_04Manifest());
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            auto* p = dynamic_cast<EPerson*>(n->value);
            const std::string name = p ? p->GetNarrowName().GetText() : "";
            // Calling rfind with position 0 tests a prefix, since a match can then begin only at
            // the first character. "squad_ff1" passes here and at the firefighter test below,
            // "squad_doctor" passes here alone, and "supply_rw" is skipped.
            if (name.rfind("squad_", 0) != 0) continue;
            // The assignment destroys the previous role object, so the healer and stretcher bearer
            // flags have to be set after it, or they would be lost with the old one.
            p->mRole = std::make_unique<PersonRoleInfo>(p, EPerson::kRoleSquad);
            if (name.rfind("squad_ff", 0) == 0)
                for (const char* command : {"Extinguish", "Cool", "MoveTo"}) p->AssignCommand(command, true);
            if (name == "squad_doctor") p->mRole->mCanHeal = true;
            if (name == "squad_bearer") p->mRole->mIsStretcherBearer = true;
        }
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value)) {
                const std::string name = v->GetNarrowName().GetText();
                if (name == mediagen::kQ1304DelayedName ||
                    name.rfind(mediagen::kQ1304ReservePrefix, 0) == 0) {
                    // The waiting flag and the hiding belong together: SquadArrived leaves
                    // vehicles with the flag out of sight, and the test of the wrecks relies on
                    // hidden reserves not counting as ambulances.
                    v->mWaitForMission = true;
                    v->Hide();
                }
            }
        // Cooling asserts that the cooling action accepts its target, so the pool carries the
        // coolable flag from the start. The lava objects do not get it here; the lava test adds it
        // to the one it works on.
        Pool()->AddFlags(mediagen::kQ1304CoolableFlag);
        // A fixed seed makes the random draws repeat from run to run, among them which trapped
        // persons stay on the map. The tests still look up the chosen persons by identifier
        // instead of relying on particular names.
        os::srand(1);
    }
    // Runs before the members and the base class's scene are destroyed. The objects of the scene
    // outlive the entities lent by GiveEntity, so their pointers are cleared here, and their
    // commands are taken off while the command manager still exists.
    ~Mission2013_04Test() override {
        // The running mission is unset only if it is the fixture's own, and before the deletion,
        // so that nothing finds a deleted mission through it.
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        Game::SetTimeSource(nullptr);
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) {
                object->RemoveAllCommands();
                object->mEntity = nullptr;
            }
        ECommandManager::DestroyInstance();
    }

    // The shipped parameter file, with some values replaced.
    void WriteParameters(std::vector<std::pair<std::string, std::string>> changed = {}) {
        std::vector<std::pair<std::string, std::string>> values = mediagen::Mission2013_04Parameters();
        // Replaces values of keys that the shipped list already has. A changed key that is not in
        // the list has no effect and gives no message, so a misspelt key leaves the test running
        // on the shipped value.
        for (auto& [key, value] : values)
            for (const auto& [newKey, newValue] : changed)
                if (key == newKey) value = newValue;
        base.WriteParameters(M04::kParameterFile, values);
    }
    // Deletes the fixture's previous mission, so a reference returned by an earlier call must not
    // be used afterwards. The map is not rebuilt: persons that an earlier load removed stay away.
    // It writes no parameter file either, which the test without a file depends on.
    M04& Loaded() {
        delete mission;
        mission = new M04();
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // The squad's vehicles have driven in from their start points (the reserves wait).
    void SquadArrived() {
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value); v && !v->mWaitForMission) v->Show();
    }
    // Started on the shipped parameters, the opening flights over, nothing said yet.
    M04& Running(std::vector<std::pair<std::string, std::string>> changed = {}) {
        // The first end of a camera path starts the wait at the drill tower, the steps let that
        // timer run out and begin the second flight, and the second end closes the opening and
        // adds the objectives. Emptying the queue and the log afterwards leaves tests with only
        // what they cause themselves.
        WriteParameters(std::move(changed));
        M04& m = Loaded();
        m.OnCameraPathEnded();
        StepUntil(m, [&] { return m.mCutsceneState == M04::kDrillTowerFlight; });
        m.OnCameraPathEnded();
        SquadArrived();
        Said();
        script.log.clear();
        return m;
    }
    // Running, and the pool out and aggressive (the cutscenes passed through their hooks).
    M04& InMagmaPhase(std::vector<std::pair<std::string, std::string>> changed = {}) {
        // Starts the approach directly, without the number of rescued that normally brings it. The
        // first end of a path begins the outbreak and the magma phase, the second starts the
        // camera's wait, and when that timer runs out the cutscene is over and the pool is
        // aggressive.
        M04& m = Running(std::move(changed));
        m.StartPoolApproach();
        m.OnCameraPathEnded();
        m.OnCameraPathEnded();
        StepUntil(m, [&] { return m.mCutsceneState == M04::kNoCutscene; });
        Said();
        script.log.clear();
        return m;
    }
    // Steps (at most a minute) until the condition holds.
    static void StepUntil(M04& m, const std::function<bool()>& done) {
        // A step stands for 0.05 seconds, so 1200 steps make the minute. The condition is tested
        // before the first step, so one that already holds costs no time. A failed assertion
        // leaves this helper alone, and the calling test goes on.
        for (int i = 0; i < 1200 && !done(); ++i) Step(m);
        ASSERT_TRUE(done());
    }
    // Reading empties the queue, so a call returns the messages since the previous call. Two
    // checks on the same messages need one stored result, and a call whose result is ignored
    // serves to discard what came before.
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
    static int Step(M04& m) {
        // Update comes first, so that the result check sees the state of this tick. The result is
        // 0 while the mission runs, 1 for success and 2 for failure.
        m.Update();
        return m.CheckResult();
    }
    static void SetStatistic(M04& m, const char* name, int value) {
        // The mission offers adding to a counter, not setting it, so the difference is added: with
        // 3 stored and 1 wanted, this adds -2.
        m.AddStatistic(name, value - m.GetStatistic(name));
    }
    EGenericObject* Pool() const { return map.Get("magmapool"); }
    EPerson* Person(const char* name) const { return map.Get<EPerson>(name); }
    EVehicle* Vehicle(const char* name) const { return map.Get<EVehicle>(name); }
    // Collects all objects of the name, so the size of the result tells how many are still on the
    // map, and a removed person gives an empty list. It is a separate list, so a caller may remove
    // the objects from the scene while going through it.
    std::vector<EGenericObject*> Named(const char* name) const {
        std::vector<EGenericObject*> found;
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* o = dynamic_cast<EGenericObject*>(n->value); o && missionkit::NameIs(o, name))
                found.push_back(o);
        return found;
    }
    // A person or vehicle set down elsewhere, in the grid's cells of that place.
    void Move(EGenericObject* object, float x, float y, float z = 0.0f) {
        // The object leaves the grid while its old position and box still stand, and returns after
        // the new ones are set. Changing the position first would leave the removal working with a
        // place where the object was not filed. At x = 100 the new box reaches from 80 to 120.
        scene->GetGrid().RemoveActor(object, true);
        object->SetPosition(x, y, z);
        object->mBoundsCentre = object->mPosition;
        object->mBoxMin = VisVector_cl(x - 20, y - 20, z, 1);
        object->mBoxMax = VisVector_cl(x + 20, y + 20, z + 180, 1);
        scene->GetGrid().AddActor(object);
    }
    // A unit whose second action cools the target (as when it works with its hose).
    void Cooling(EGenericObject* unit, EGenericObject* target) {
        // Clearing first keeps repeated calls from piling up actions. The wait of 100 seconds is
        // far longer than any test steps, so the cooling action stays in second place, which the
        // last assertion confirms.
        unit->GetActionList()->Clear();
        auto* wait = new EActionWait();
        wait->Init(unit, 100.0f);
        unit->GetActionList()->Push(kPushAppend, wait);
        auto* cool = new EActionCool();
        ASSERT_TRUE(cool->Init(unit, target));
        unit->GetActionList()->Push(kPushAppend, cool);
        ASSERT_TRUE(unit->IsNextAction(EActionCool::kClassName)) << unit->GetActionCount();
    }
    void StopsCooling(EGenericObject* unit) { unit->GetActionList()->Clear(); }
    // Raises the event that puts a unit on the mission's list of coolers. Cooling only fills the
    // unit's action list, and the pool's update drops a unit that has no cooling action, so a
    // lasting cooler needs both calls.
    static void ReportCoolStart(M04& m, EGenericObject* unit, int32_t target) {
        EActionInfo info;
        info.Owner = unit;
        info.Data0.SetInt(target);
        m.OnActionStart(EActionCool::kClassName, &info);
    }
    // The fixture owns the entity and the object merely points to it. Holding entities by
    // unique_ptr keeps their addresses stable when the vector grows.
    VisBaseEntity_cl* GiveEntity(EGenericObject* object) {
        entities.push_back(std::make_unique<VisBaseEntity_cl>());
        object->mEntity = entities.back().get();
        return object->mEntity;
    }

    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    // Owned by the fixture through a plain pointer. Loaded replaces it, the destructor deletes it,
    // and a test that makes a second mission must hand that over itself, as the save test does at
    // its end.
    M04* mission = nullptr;
    std::vector<std::unique_ptr<VisBaseEntity_cl>> entities;
};

// --- Set-up ----------------------------------------------------------------------------

TEST_F(Mission2013_04Test, TheMapLoadFilesTheSiteAndKeepsTheChosenTrappedInAscendingOrder) {
    // A "BA" person whose name also holds "high" is a trapped person and an eruption's
    // effect object alike; a worker named "Runaway" is not one of the runaways (exact).
    const int32_t odd = map.Person("BAhigh", EPerson::kRoleCivilian, -700, 700)->GetID();
    map.Person("Runaway", EPerson::kRoleCivilian, 0, 0);
    // Loaded is used instead of Running, because Running clears the log and plays the opening, and
    // this test looks at the state straight after the load.
    WriteParameters();
    M04& m = Loaded();
    EXPECT_EQ(script.log.front(), "soundtrack 2013_04 0.00");
    EXPECT_EQ(m.mCutsceneState, M04::kIntroFlight);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    ASSERT_NE(m.mDogTargetId, -1);
    const std::string dog = scene->FindActor(m.mDogTargetId)->GetNarrowName().GetText();
    EXPECT_EQ(dog.rfind("BB", 0), 0u);
    EXPECT_EQ(Named("BB01").size() + Named("BB02").size(), 1u) << "the other dog's person leaves the map";
    // Three of the six candidates stay: the manifest's BA01 to BA05 and the BAhigh added above.
    ASSERT_EQ(m.mBlockedPersonIds.size(), 3u);
    EXPECT_TRUE(std::is_sorted(m.mBlockedPersonIds.begin(), m.mBlockedPersonIds.end()));
    int trappedLeft = 0;
    // Which three stay is drawn at random, so all six names are tried. Those still found must be
    // in the mission's list and carry the hidden flag, and the sum of 3 shows that the others have
    // really left the scene.
    for (const char* name : {"BA01", "BA02", "BA03", "BA04", "BA05", "BAhigh"}) {
        const std::vector<EGenericObject*> left = Named(name);
        trappedLeft += int(left.size());
        for (EGenericObject* p : left) {
            EXPECT_TRUE(std::count(m.mBlockedPersonIds.begin(), m.mBlockedPersonIds.end(), p->GetID()))
                << name;
            EXPECT_TRUE(p->mObjectFlags & M04::kFlagHiddenUntilFreed) << name;
        }
    }
    EXPECT_EQ(trappedLeft, 3) << "the three not chosen leave the map";
    EXPECT_TRUE(m.mBlockedCandidateIds.empty());
    EXPECT_TRUE(m.mBlockedPoolIds.empty());
    EXPECT_EQ(m.mMagmaObjectIds.size(), 3u);
    // Runs parallel to the list of lava objects, one timer for each. Starting at 0 means that an
    // object nobody works on may catch fire on the pool's first active tick.
    EXPECT_EQ(m.mMagmaIgniteTimers, std::vector<float>(3, 0.0f));
    EXPECT_EQ(m.mMagmaPoolId, Pool()->GetID());
    EXPECT_EQ(m.mEarthCrackId, map.Get("earthcrack")->GetID());
    EXPECT_EQ(m.mArenaId, scene->FindVirtualObjectByName("magmapoolarena")->GetID());
    EXPECT_EQ(m.mDelayedVehicleIds.size(), 2u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.mActionEffectIds[i].size(), 1u) << i;
    EXPECT_EQ(m.mActionEffectIds[3].front(), map.Get("fountain_action4")->GetID());
    EXPECT_EQ(m.mLowEffectIds.size(), 2u);
    // Two objects of the map and the added BAhigh make the three.
    EXPECT_EQ(m.mHighEffectIds.size(), 3u);
    EXPECT_EQ(std::count(m.mHighEffectIds.begin(), m.mHighEffectIds.end(), odd), 1)
        << "the trapped BAhigh went through the effect tests too";
    // The added worker named "Runaway" would make this four if the name were compared without
    // regard to case.
    EXPECT_EQ(m.mRunawayIds.size(), 3u);
    for (const char* timer : {"M04_sw2013_hint02", "M04_sw2013_hint03"})
        EXPECT_TRUE(m.GetTimers().IsRunning(BLString(timer))) << timer;
    for (const char* timer : {"CameraWatchAtDrillTower", "startparticlehigh", "camerashaketimer",
                              "M04_sw2013_hint05", "M04_sw2013_hint11", "action1", "actionsound4"}) {
        // The timer is looked up first, so that one that was never created cannot pass for one
        // that exists but stands still.
        ASSERT_NE(m.GetTimers().Find(BLString(timer)), nullptr) << timer;
        EXPECT_FALSE(m.GetTimers().IsRunning(BLString(timer))) << timer;
    }
    EXPECT_EQ(m.GetTimers().Find(BLString("startparticlehigh"))->mMode, 0) << "the eruptions repeat";
    EXPECT_EQ(m.GetReinforcementRequests().size(), EMission::MakeDefaultReinforcements().size());
    EXPECT_EQ(m.GetReinforcementHint(8), BLWString(u"M04_sw2013_hint_nachschub00"));
    EXPECT_EQ(m.GetReinforcementHint(22), BLWString(u"M04_sw2013_hint_nachschub02"));
}

TEST_F(Mission2013_04Test, AMapShortOfTrappedOrOfTheDogsPersonKeepsEveryTrappedPersonAndNoDogTarget) {
    // The rows share one map, so their order counts. The first two keep all five trapped persons,
    // which the third still needs. Asking for 5 of 5 removes nobody and sets the dog's target;
    // asking for 6 of 5 also removes nobody, but then no dog target is chosen either, although its
    // person is there.
    const struct {
        const char* name;
        const char* count;
        bool removeDogPersons;
        size_t kept;
        bool dogTarget;
    } cases[] = {
        {"as many as there are: none leaves", "5", false, 5, true},
        {"more than there are", "6", false, 5, false},
        {"no dog's person", "3", true, 5, false},
        {"none", "0", false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removeDogPersons)
            for (const char* name : {"BB01", "BB02"})
                for (EGenericObject* p : Named(name)) scene->RemoveActor(p);
        // The file has to be written before Loaded, since the mission reads it as it starts.
        WriteParameters({{"NumBlockedPersons", c.count}});
        M04& m = Loaded();
        EXPECT_EQ(m.mBlockedPersonIds.size(), c.kept);
        EXPECT_EQ(m.mDogTargetId != -1, c.dogTarget);
        if (c.kept == 5)
            for (const char* name : {"BA01", "BA02", "BA03", "BA04", "BA05"})
                EXPECT_EQ(Named(name).size(), 1u);
        if (c.removeDogPersons) break; // the map lacks them from now on
    }
}

// A missing file and a missing key have different results. Without the file mFailMaxBurning stays
// at its default of 1000; with a file that holds nothing but NumBlockedPersons it becomes 0, and
// so does the speed of the intro path.
TEST_F(Mission2013_04Test, WithoutItsFileTheMissionKeepsItsDefaultsAndSaysWhichFileItLacks) {
    // Set before the load, so that the search covers the console lines written during it.
    testsupport::ConsoleMark mark;
    M04& m = Loaded();
    EXPECT_EQ(m.mFailMaxBurning, 1000);
    EXPECT_FLOAT_EQ(m.mCivilRunVarianzMax, 1.0f);
    EXPECT_FLOAT_EQ(m.mShakePower, 20.0f);
    EXPECT_FLOAT_EQ(m.mCameraPaths[M04::kPathIntro].mSpeed, 100.0f);
    EXPECT_FLOAT_EQ(m.mCameraPaths[M04::kPathDrillTower].mStartSpeed, 10.0f);
    EXPECT_FLOAT_EQ(m.mCameraPaths[M04::kPathToPool].mSpeed, 50.0f);
    EXPECT_EQ(m.mCameraPaths[M04::kPathPool].mName, BLWString(u"magmapool"));
    EXPECT_FLOAT_EQ(m.GetTimers().Find(BLString("CameraWatchAtDrillTower"))->mDuration, 1.0f);
    EXPECT_FLOAT_EQ(m.GetTimers().Find(BLString("actionsound4"))->mDuration, 3.0f);
    EXPECT_TRUE(mark.Has("?Mission parameters: cannot read missionq13_04.xml"));
    // A file that lacks a key gives 0 for it.
    base.WriteParameters(M04::kParameterFile, {{"NumBlockedPersons", "2"}});
    M04& n = Loaded();
    EXPECT_EQ(n.mFailMaxBurning, 0);
    EXPECT_FLOAT_EQ(n.mCameraPaths[M04::kPathIntro].mSpeed, 0.0f);
}

// --- The course -------------------------------------------------------------------------

TEST_F(Mission2013_04Test, TheOpeningFlightsEndInTheRescuePhaseWithTheFirstTwoObjectives) {
    WriteParameters();
    M04& m = Loaded();
    // The counters must stand before the second flight ends, because the objectives take their
    // totals at that moment: 3 trapped for the first and 5 injured for the second.
    SetStatistic(m, "Injured Persons Blocked", 3);
    SetStatistic(m, "Injured Persons", 5);
    SetStatistic(m, "Person injuries", 0);
    m.OnCameraPathEnded();
    // The end of the first flight only starts a timer. The state stays at the intro flight until
    // the timer runs out.
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("CameraWatchAtDrillTower")));
    EXPECT_EQ(m.mCutsceneState, M04::kIntroFlight);
    StepUntil(m, [&] { return m.mCutsceneState == M04::kDrillTowerFlight; });
    EXPECT_EQ(m.mCutsceneState, M04::kDrillTowerFlight);
    EXPECT_EQ(m.GetObjectives().GetCount(), 0);
    EXPECT_EQ(Step(m), 0) << "no result and no pool while a flight runs";
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, M04::kNoCutscene);
    EXPECT_TRUE(Logged("unit bars closed"));
    const EObjective* blocked = m.GetObjectives().Find(BLString("MX04_OBJECTIVE_01"));
    const EObjective* rescued = m.GetObjectives().Find(BLString("MX04_OBJECTIVE_02"));
    ASSERT_NE(blocked, nullptr);
    ASSERT_NE(rescued, nullptr);
    EXPECT_EQ(blocked->mTotal, 3);
    EXPECT_EQ(m.mBlockedRemaining, 3);
    // With the counter of the trapped kept, the total is the 5 of "Injured Persons" as it stands;
    // the 3 trapped are not added to make 8.
    EXPECT_EQ(rescued->mTotal, 5);
    // A flight that ends with no cutscene running changes nothing.
    script.log.clear();
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, M04::kNoCutscene);
    EXPECT_TRUE(script.log.empty());
}

TEST_F(Mission2013_04Test, WithoutTheProgramsCounterOfTheTrappedTheMissionCountsTheHurtUnderTheRubble) {
    // No counter "Injured Persons Blocked" is kept: the three trapped kept and the dog's
    // person lie hurt under rubble.
    M04& m = Running();
    const EObjective* trapped = m.GetObjectives().Find(BLString("MX04_OBJECTIVE_01"));
    ASSERT_NE(trapped, nullptr);
    // Three trapped persons kept by the load and the dog's person make four.
    EXPECT_EQ(trapped->mTotal, 4);
    EXPECT_EQ(m.mBlockedRemaining, 4);
    // The crane lifts one off (and the load encloses nobody any more).
    EGenericObject* rubble =
        map.Get("rubble_" + std::string(scene->FindActor(m.mBlockedPersonIds[0])->GetNarrowName().GetText()));
    // The event is raised while the rubble still encloses its person, because lifting a load that
    // encloses nobody frees nobody. The flag is cleared only afterwards.
    m.OnLoadLiftedByCrane(rubble);
    rubble->mHasEnclosedPerson = false;
    EXPECT_EQ(m.GetTrappedInjured(), 3);
    EXPECT_EQ(Step(m), 0);
    // Four at the start less three still trapped gives one freed.
    EXPECT_EQ(m.GetObjectives().Find(BLString("MX04_OBJECTIVE_01"))->mCount, 1);
    // The last crane lost while persons lie trapped.
    m.OnVehicleWrecked(Vehicle("squad_bkf"));
    EXPECT_TRUE(m.mFailNoTechVehicle);
}

TEST_F(Mission2013_04Test, TheTrappedAreInjuredToRescueFromTheStartAndFreedAndCarriedOffBringThePool) {
    // One worker lay hurt in view when the objectives came; the three trapped and the
    // dog's person lie under rubble, where the game's count of the injured misses them.
    M04& m = Running({{"NumTransportPersonsToStartMagmapool", "3"}});
    ASSERT_EQ(m.mNumBlocked, 4);
    // Running added the objectives with no injured counted, so the number in view at that time is
    // set by hand. With the four under rubble it makes 5 to rescue. Still open are the 1 in view
    // and the 4 trapped, so the rescued count begins at 5 - 5 = 0.
    m.mInjuredAtStart = 1;
    SetStatistic(m, "Injured Persons", 1);
    SetStatistic(m, "Person injuries", 0);
    const auto rescued = [&] { return m.GetObjectives().Find(BLString("MX04_OBJECTIVE_02")); };
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(rescued()->mCount, 0);
    EXPECT_EQ(rescued()->mTotal, 5) << "the trapped are among those to rescue";
    // The crane lifts the rubble off the three: now in view, the game counts them itself.
    for (int32_t id : m.mBlockedPersonIds)
        m.OnLoadLiftedByCrane(
            map.Get("rubble_" + std::string(scene->FindActor(id)->GetNarrowName().GetText())));
    EXPECT_EQ(m.mBlockedRemaining, 1);
    // The three freed persons move from one count to the other: 4 in view and 1 trapped are still
    // 5 open, so the rescued count stays 0. From here each person carried off lowers the count in
    // view and raises the rescued by one.
    SetStatistic(m, "Injured Persons", 4);
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(rescued()->mCount, 0) << "freed is not yet rescued, and nobody is counted twice";
    EXPECT_EQ(rescued()->mTotal, 5);
    EXPECT_EQ(m.mCutsceneState, M04::kNoCutscene);
    // Two of them carried off: two rescued of the three that bring the pool.
    SetStatistic(m, "Injured Persons", 2);
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(rescued()->mCount, 2);
    EXPECT_EQ(m.mCutsceneState, M04::kNoCutscene);
    // The third: the flight to the pool begins.
    SetStatistic(m, "Injured Persons", 1);
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(rescued()->mCount, 3);
    EXPECT_EQ(m.mCutsceneState, M04::kToPoolFlight);
    // Everybody in view rescued, but the dog's person still under its rubble: not done.
    SetStatistic(m, "Injured Persons", 0);
    // Now 0 are in view and 1 is trapped, so 4 of 5 are rescued and the objective must stay open.
    Step(m);
    EXPECT_FALSE(m.GetObjectives().IsDone(BLString("MX04_OBJECTIVE_02")));
}

TEST_F(Mission2013_04Test, EnoughRescuedBringTheOutbreakWithItsTimedEffectsAndTheAggressivePool) {
    M04& m = Running({{"NumTransportPersonsToStartMagmapool", "2"}});
    m.mInjuredAtStart = 4; // four lay injured when the objectives came
    SetStatistic(m, "Injured Persons", 3);
    VisBaseEntity_cl* poolEntity = GiveEntity(Pool());
    VisBaseEntity_cl* crackEntity = GiveEntity(map.Get("earthcrack"));
    // Set to a value other than the 0 expected after the cutscene, so that the check there proves
    // a change.
    crackEntity->SetTraceAccuracy(3);
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(m.mCutsceneState, M04::kNoCutscene) << "one rescued of two";
    SetStatistic(m, "Person injuries", 1); // five in all now, four open: one rescued
    // Four at the start and one hurt since make five; less the three still open, two are rescued.
    // That is the number the parameter asks for, so the approach begins in this step.
    SetStatistic(m, "Injured Persons", 3);
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(m.mCutsceneState, M04::kToPoolFlight);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    EXPECT_FALSE(m.mMagmaPhase);
    // The end of the approach turns on the magma phase and starts the outbreak's timers, while the
    // aggressive state waits for the end of the whole cutscene. A change that joins the two would
    // let the pool burn people during the flight.
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, M04::kPoolFlight);
    EXPECT_TRUE(m.mMagmaPhase);
    EXPECT_FALSE(m.mPoolAggressive) << "the pool turns aggressive when the cutscene ends";
    EXPECT_TRUE(Logged("music 0.10"));
    for (const char* timer : {"action1", "action5", "runaway", "camerashaketimer",
                              "CutsceneMagmapool_Startfountain", "actionsound1", "actionsound4"})
        EXPECT_TRUE(m.GetTimers().IsRunning(BLString(timer))) << timer;
    EXPECT_EQ(map.Get("earthcrack")->GetActionCount(), 3) << "wait, then the two animation switches";
    // The effect objects of the outbreak show when their timers run out.
    EGenericObject* crackEffect = map.Get("crack_action1");
    // Hidden by hand first, so that the timer's effect can be seen. The timer events are raised
    // directly, which tests each one without stepping through its delay.
    crackEffect->Hide();
    m.OnTimer("action1", 0.5f);
    EXPECT_FALSE(crackEffect->mHidden);
    m.OnTimer("actionsound3", 2.0f);
    EXPECT_TRUE(Logged("sample 2d mod:Audio/FX/destruction/magmapool_crash.wav"));
    m.OnTimer("CutsceneMagmapool_Startfountain", 2.0f);
    EXPECT_EQ(Pool()->GetActionCount(), 1) << "the idle animation follows the fountain";
    // A reserve held back until the pool is out asks again after the cutscene.
    const int32_t reserve = m.mDelayedVehicleIds.front();
    // The same reserve is asked about three times. During the cutscene the answer is no and both
    // entries stay on the list. The first request after it is also refused, but takes the vehicle
    // off the list and gives it a waiting action. The next request is granted, because the vehicle
    // is no longer listed.
    EXPECT_FALSE(m.MayShowObject(reserve));
    EXPECT_EQ(m.mDelayedVehicleIds.size(), 2u);
    EXPECT_TRUE(m.MayShowObject(Vehicle("supply_rw")->GetID())) << "other reserves are not held";
    m.OnCameraPathEnded();
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("CutsceneMagmapool_camerawait")));
    StepUntil(m, [&] { return m.mCutsceneState == M04::kNoCutscene; });
    EXPECT_EQ(m.mCutsceneState, M04::kNoCutscene);
    EXPECT_TRUE(m.mPoolAggressive);
    EXPECT_EQ(poolEntity->GetTraceAccuracy(), 2);
    EXPECT_EQ(crackEntity->GetTraceAccuracy(), 0);
    EXPECT_TRUE(Has(Said(), "M04_sw2013_superv_obj03"));
    for (const char* timer : {"M04_sw2013_hint05", "M04_sw2013_hint11"})
        EXPECT_TRUE(m.GetTimers().IsRunning(BLString(timer))) << timer;
    EXPECT_FALSE(m.MayShowObject(reserve)) << "it waits its arrival delay first";
    EXPECT_EQ(m.mDelayedVehicleIds.size(), 1u);
    EXPECT_EQ(scene->FindObject(reserve)->GetActionCount(), 1);
    EXPECT_TRUE(m.MayShowObject(reserve));
}

TEST_F(Mission2013_04Test, TheRunawaysFleeOneByOneAndAMissingOneKeepsItsEntry) {
    M04& m = InMagmaPhase({{"CivilRun_Start", "100"}});
    ASSERT_EQ(m.mRunawayIds.size(), 3u);
    // A timer event sends off one runaway, so the list goes from three to two. The start delay of
    // 100 seconds given above keeps the real timer from firing first.
    m.OnTimer("runaway", 2.0f);
    EXPECT_EQ(m.mRunawayIds.size(), 2u);
    // The next delay is drawn from the range when the timer is not running.
    m.GetTimers().RemoveTimer(BLString("runaway"));
    Step(m);
    const EMissionTimer* next = m.GetTimers().Find(BLString("runaway"));
    ASSERT_NE(next, nullptr);
    EXPECT_GE(next->mDuration, 1.0f);
    EXPECT_LE(next->mDuration, 3.0f);
    // This removes the persons from the scene, not their identifiers from the mission's list, so
    // the following event looks for somebody who is not there.
    for (int32_t id : m.mRunawayIds) scene->RemoveActor(scene->FindActor(id));
    m.OnTimer("runaway", 2.0f);
    EXPECT_EQ(m.mRunawayIds.size(), 2u) << "a person no longer on the map keeps its entry";
}

TEST_F(Mission2013_04Test, HintTimersAreSkippedWhenTheirTaskIsDoneAndTheCoolingHintComesBackAfterAPause) {
    M04& m = Running();
    m.AfterPlayerCommand("SendDog", Person("squad_dogleader"), nullptr);
    EXPECT_TRUE(m.mSendDogDone);
    EXPECT_EQ(m.GetTimers().Find(BLString("M04_sw2013_hint02")), nullptr);
    // The timer is already gone, so the event is raised by hand: it shows that the done flag alone
    // also silences the hint, even if a timer event still comes through.
    m.OnTimer("M04_sw2013_hint02", 90.0f);
    EXPECT_TRUE(Said().empty());
    m.AfterPlayerCommand("LiftWithCrane", Vehicle("squad_bkf"), nullptr);
    EXPECT_EQ(m.GetTimers().Find(BLString("M04_sw2013_hint03")), nullptr);
    // A rope lift counts only in the magma phase and only for a person inside the arena.
    EPerson* burnt = Person("worker_injured");
    m.AfterPlayerCommand("LiftWithRope", Vehicle("squad_rtw"), burnt);
    EXPECT_FALSE(m.mLiftWithRopeDone);

    // This loads a new mission and deletes the previous one, so m must not be used from here on.
    // The injured worker belongs to the map and stays valid.
    M04& n = InMagmaPhase();
    n.AfterPlayerCommand("LiftWithRope", Vehicle("squad_rtw"), burnt);
    EXPECT_FALSE(n.mLiftWithRopeDone) << "outside the arena";
    Move(burnt, mediagen::kQ1304PoolX, mediagen::kQ1304PoolY);
    n.AfterPlayerCommand("LiftWithRope", Vehicle("squad_rtw"), burnt);
    EXPECT_TRUE(n.mLiftWithRopeDone);
    n.OnTimer("M04_sw2013_hint11", 60.0f);
    EXPECT_TRUE(Said().empty());

    // The cooling hint, once; again only after a cooler paused its timer and it ran anew.
    M04& c = InMagmaPhase({{"TimeMagmaCoolingAfterCutScene", "0.5"}, {"TimeMagmaCooling", "1.0"}});
    EMissionTimers& timers = c.GetTimers();
    const BLString hint05("M04_sw2013_hint05");
    // Counts how often the cooling hint is said over a number of steps. The queue is emptied after
    // each step, so a hint is counted in the step that gave it.
    const auto hintsOver = [&](int steps) {
        int given = 0;
        for (int i = 0; i < steps; ++i) {
            Step(c);
            for (const std::string& said : Said()) given += said == "M04_sw2013_hint05";
        }
        return given;
    };
    // Twelve steps are 0.6 seconds, just past the first delay of 0.5.
    EXPECT_EQ(hintsOver(12), 1);
    ASSERT_NE(timers.Find(hint05), nullptr);
    EXPECT_FLOAT_EQ(timers.Find(hint05)->mDuration, 1.0f) << "the later delay";
    // Fifty steps are 2.5 seconds, so the later delay of 1 second passes twice. The hint stays
    // silent because it is marked as given, not because the timer stopped.
    EXPECT_EQ(hintsOver(50), 0) << "given since the pool was last cooled, though its timer runs out again";
    EXPECT_TRUE(timers.IsRunning(hint05)) << "no cooler: the pool's state machine keeps it going";
    EGenericObject* ff1 = Person("squad_ff1");
    Cooling(ff1, Pool());
    ReportCoolStart(c, ff1, Pool()->GetID());
    // A single step with a cooler present clears the mark and stops the timer. Both are needed for
    // the hint to come again: the mark must be cleared and the timer must start from the
    // beginning.
    EXPECT_EQ(hintsOver(1), 0);
    EXPECT_FALSE(c.mCoolingHintGiven);
    EXPECT_FALSE(timers.IsRunning(hint05));
    EXPECT_EQ(hintsOver(40), 0) << "paused while the pool is cooled";
    StopsCooling(ff1);
    // Twenty-five steps are 1.25 seconds, enough for one full delay of 1 second but not for a
    // second one.
    EXPECT_EQ(hintsOver(25), 1) << "the cooler left: the timer ran anew";
}

// --- The magma pool ---------------------------------------------------------------------

TEST_F(Mission2013_04Test, TwoCoolersWithoutABreakMakeThePoolWeakAndTooFewLetItTurnAggressiveAgain) {
    M04& m = InMagmaPhase({{"TimeMagmapoolAggressivToWeak", "0.5"}, {"TimeMagmapoolWeakToAggressiv", "0.5"}});
    EGenericObject* low = map.Get("lava_low01");
    EGenericObject* ff1 = Person("squad_ff1");
    EGenericObject* ff2 = Person("squad_ff2");
    Cooling(ff1, Pool());
    ReportCoolStart(m, ff1, Pool()->GetID());
    ReportCoolStart(m, ff1, Pool()->GetID());
    EXPECT_EQ(m.mCoolerIds.size(), 1u) << "a cooler is listed once";
    // Forty steps are 2 seconds, four times what two coolers would need, and the cooling time
    // still stays at 0.
    for (int i = 0; i < 40; ++i) Step(m);
    EXPECT_TRUE(m.mPoolAggressive) << "one cooler alone never weakens the pool";
    EXPECT_FLOAT_EQ(m.mCoolingTime, 0.0f);
    Cooling(ff2, Pool());
    ReportCoolStart(m, ff2, Pool()->GetID());
    for (int i = 0; i < 5; ++i) Step(m);
    // Five steps of 0.05 seconds with two coolers.
    EXPECT_NEAR(m.mCoolingTime, 0.25f, 1e-4f);
    // A break of a single tick starts the cooling over.
    StopsCooling(ff2);
    // The step finds no cooling action on the second unit, drops it from the list and resets the
    // time to 0 instead of pausing it. The 0.25 seconds gathered so far are lost.
    Step(m);
    EXPECT_FLOAT_EQ(m.mCoolingTime, 0.0f);
    EXPECT_EQ(m.mCoolerIds.size(), 1u);
    Cooling(ff2, Pool());
    ReportCoolStart(m, ff2, Pool()->GetID());
    // A cooler whose object has left the map is skipped and kept.
    EPerson* gone = Person("squad_ff3");
    ReportCoolStart(m, gone, Pool()->GetID());
    scene->RemoveActor(gone);
    int steps = 0;
    // The limit of 40 steps ends the loop if the pool never changes, so that the step count below
    // fails instead of the test hanging.
    while (m.mPoolAggressive && steps < 40) {
        Step(m);
        ++steps;
    }
    // Ten steps of 0.05 seconds are the full 0.5, which shows that nothing from before the break
    // was counted.
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(m.mCoolerIds.size(), 3u);
    EXPECT_TRUE(Has(Said(), "M04_sw2013_hint09"));
    EXPECT_TRUE(low->mHidden) << "the steady lava goes";
    EXPECT_FALSE(m.GetTimers().IsRunning(BLString("startparticlehigh")));
    // While the weak pool has two coolers it stays weak.
    for (int i = 0; i < 20; ++i) Step(m);
    // The twenty steps are 1 second, twice the time a weak pool needs to recover. With enough
    // coolers that time does not even begin, as the next line shows.
    EXPECT_FALSE(m.mPoolAggressive);
    EXPECT_FLOAT_EQ(m.mWeakTime, 0.0f);
    // The cooler that left the map still counts: both others must stop (one leaves the
    // list a tick), and the weak time runs from the tick the second one has left.
    StopsCooling(ff1);
    StopsCooling(ff2);
    steps = 0;
    while (!m.mPoolAggressive && steps < 40) {
        Step(m);
        ++steps;
    }
    // The first step drops one cooler, but the other and the one missing from the map still make
    // two. The second step drops the other, leaves one and counts its own 0.05 seconds, so the 0.5
    // seconds are full after 1 + 10 steps.
    EXPECT_EQ(steps, 11);
    EXPECT_EQ(m.mCoolerIds.size(), 1u);
    EXPECT_TRUE(Has(Said(), "M04_sw2013_hint10"));
    EXPECT_FALSE(low->mHidden);
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("startparticlehigh")));
}

TEST_F(Mission2013_04Test,
       TheAggressivePoolBurnsTheHealthyInItsArenaButNeitherDogsNorTheInjuredNorHelicoptersAloft) {
    M04& m = InMagmaPhase();
    const float x = mediagen::kQ1304PoolX, y = mediagen::kQ1304PoolY;
    EPerson* ff = Person("squad_ff1");
    EPerson* dog = map.Person("rescuedog", EPerson::kRoleAnimal, x, y);
    dog->mRole->mCanBark = true;
    EPerson* injured = Person("worker_injured");
    EVehicle* tlf = Vehicle("squad_tlf");
    EVehicle* heli = Vehicle("supply_rhc");
    EVehicle* boat = map.Vehicle("boat", 11, x, y);
    // The helicopter is a held-back reserve and hidden since the set-up, so it is shown before it
    // is placed over the arena.
    heli->Show();
    Move(ff, x + 50, y);
    Move(injured, x - 50, y);
    Move(tlf, x, y + 100);
    Move(heli, x, y - 100, 600.0f);
    const float injuredLife = injured->mLife;
    Step(m);
    EXPECT_EQ(ff->mLifeState, EPerson::kInjured);
    // The burn leaves between 50 and 70 per cent of the full life. The bounds are widened slightly
    // for rounding, since the exact value is drawn at random.
    EXPECT_GE(ff->mLife, 0.5f * ff->mMaxLife - 1e-3f);
    EXPECT_LE(ff->mLife, 0.7f * ff->mMaxLife + 1e-3f);
    EXPECT_TRUE(Has(Said(), "M04_sw2013_hint08"));
    EXPECT_EQ(dog->mLifeState, EPerson::kHealthy);
    EXPECT_FLOAT_EQ(injured->mLife, injuredLife);
    EXPECT_FLOAT_EQ(tlf->mHealth, tlf->mMaxHealth * 0.995f) << "a tenth a second: a two-hundredth a step";
    EXPECT_FLOAT_EQ(boat->mHealth, boat->mMaxHealth) << "boats are spared";
    ASSERT_TRUE(heli->IsHelicopter());
    EXPECT_FLOAT_EQ(heli->mHealth, heli->mMaxHealth) << "aloft";
    // Same place, height 0 instead of 600: height alone decides whether the helicopter is harmed.
    Move(heli, x, y - 100, 0.0f);
    Step(m);
    EXPECT_LT(heli->mHealth, heli->mMaxHealth) << "landed";
    // Without its arena the pool harms nobody.
    EPerson* ff2 = Person("squad_ff2");
    Move(ff2, x, y);
    // The second firefighter stands at the pool's centre, so the missing arena is the one reason
    // left for staying healthy.
    m.mArenaId = -1;
    Step(m);
    EXPECT_EQ(ff2->mLifeState, EPerson::kHealthy);
}

TEST_F(Mission2013_04Test, LavaObjectsNobodyWorksOnCatchFireAtOnceAndThenByTheirCooldown) {
    M04& m = InMagmaPhase({{"TimeMagmapoolIgniteCooldown", "0.2"}});
    ASSERT_EQ(m.mMagmaObjectIds.size(), 3u);
    m.mMagmaIgniteTimers.assign(3, 0.0f); // as they start
    EGenericObject* worked = scene->FindObject(m.mMagmaObjectIds[0]);
    worked->AddFlags(EActionCool::kFlagCoolable);
    EGenericObject* ff1 = Person("squad_ff1");
    Cooling(ff1, worked);
    // Dropping the wait makes cooling the current action. The pool tests leave it in second place,
    // so between them both positions are covered.
    ff1->GetActionList()->RemoveFirst(); // cooling the lava object now
    Step(m);
    // The timer of an object being worked on is put back to the full cooldown at each step, so it
    // cannot catch fire meanwhile. An untouched object starts at 0, burns in this step and only
    // then gets the same value.
    EXPECT_FLOAT_EQ(m.mMagmaIgniteTimers[0], 0.2f) << "worked on: its full cooldown";
    EXPECT_FLOAT_EQ(m.mMagmaIgniteTimers[1], 0.2f) << "set on fire at once, its cooldown begins";
    Step(m);
    EXPECT_FLOAT_EQ(m.mMagmaIgniteTimers[0], 0.2f);
    // One step later the untouched object has counted down from 0.2 to 0.15, while the worked one
    // above still stands at 0.2.
    EXPECT_NEAR(m.mMagmaIgniteTimers[1], 0.15f, 1e-5f);
    // A missing lava object is skipped.
    scene->RemoveActor(scene->FindObject(m.mMagmaObjectIds[2]));
    // The entry of the removed object stays in the list with its timer unchanged. The two lists
    // are matched by index, so dropping one entry alone would give the others the wrong timers.
    const float before = m.mMagmaIgniteTimers[2];
    Step(m);
    EXPECT_FLOAT_EQ(m.mMagmaIgniteTimers[2], before);
    // While a cutscene runs the pool does nothing and its eruptions pause.
    m.mCutsceneState = M04::kPoolFlight;
    // The eruption timer is started by hand, so that the step can be seen to stop it.
    m.GetTimers().StartTimer(BLString("startparticlehigh"));
    const float frozen = m.mMagmaIgniteTimers[1];
    Step(m);
    EXPECT_FLOAT_EQ(m.mMagmaIgniteTimers[1], frozen);
    EXPECT_FALSE(m.GetTimers().IsRunning(BLString("startparticlehigh")));
}

TEST_F(Mission2013_04Test, TheScanMarksTheLavaAndTheArenaByThePoolsStateButNeverAPersonAsHot) {
    M04& m = InMagmaPhase();
    EGenericObject* lava = scene->FindObject(m.mMagmaObjectIds[0]);
    EPerson* inArena = Person("squad_ff1");
    Move(inArena, mediagen::kQ1304PoolX, mediagen::kQ1304PoolY);
    EGenericObject* outside = map.Get("drilltower");
    // Lava and the pool itself read 3 while the pool is aggressive and 1 while it is weak. A
    // person in the arena reads 0 and 1 for the same states, so never the hot value, and an object
    // outside reads 0 in both.
    const struct {
        bool aggressive;
        EGenericObject* object;
        int expected;
    } cases[] = {
        {true, lava, 3},  {true, Pool(), 3},  {true, inArena, 0},  {true, outside, 0},
        {false, lava, 1}, {false, Pool(), 1}, {false, inArena, 1}, {false, outside, 0},
    };
    for (const auto& c : cases) {
        m.mPoolAggressive = c.aggressive;
        EXPECT_EQ(m.GetScanValue(c.object), c.expected)
            << c.object->GetNarrowName().GetText() << (c.aggressive ? " aggressive" : " weak");
    }
    EXPECT_EQ(m.GetScanValue(nullptr), 0);
    // For the pool the range passed by reference is raised from 400 to 1200. For another object
    // the call returns false and must leave the range as it was.
    float range = 400.0f;
    EXPECT_TRUE(m.GetPathTolerance(Pool()->GetID(), range));
    EXPECT_FLOAT_EQ(range, 1200.0f);
    range = 400.0f;
    EXPECT_FALSE(m.GetPathTolerance(lava->GetID(), range));
    EXPECT_FLOAT_EQ(range, 400.0f);
    EXPECT_TRUE(m.MayCool(inArena, Pool(), 0));
    EXPECT_FALSE(m.MayCool(inArena, lava, 0));
    EXPECT_FALSE(m.MayPlayDogSearchSound());
    // A lava fire that goes out on the aggressive pool brings the hint once.
    m.mPoolAggressive = true;
    EXPECT_TRUE(m.MayBeDestroyed(outside));
    EXPECT_TRUE(Said().empty());
    // Both calls agree to the destruction, but only the first one speaks. The table above left the
    // pool weak, which is why the state is set again before this.
    EXPECT_TRUE(m.MayBeDestroyed(lava));
    EXPECT_TRUE(m.MayBeDestroyed(lava));
    EXPECT_EQ(Said(), std::vector<std::string>{"M04_sw2013_hint06"});
}

// --- Events and result ------------------------------------------------------------------

TEST_F(Mission2013_04Test, EachFailureReasonInItsOrderWithItsTextsAndItWaitsForTheAchievementWindow) {
    // Flags are given as member pointers, so that a row can raise several at once and show which
    // reason wins. Ambulance and medics together give 4, tech vehicle and medics give 3, and too
    // many injured gives 6 over a dead civilian. The state of the pool changes nothing but the
    // supervisor's text for the fires.
    const struct {
        const char* name;
        std::vector<bool M04::*> flags;
        bool aggressive;
        int reason;
        const char16_t* text;
        const char16_t* supervisor;
    } cases[] = {
        {"civilian", {&M04::mFailCivilianDied}, false, 1, u"M04_sw2013_fail01", u"M04_sw2013_superv_fail01"},
        {"squad", {&M04::mFailSquadDied}, false, 2, u"M04_sw2013_fail02", u"M04_sw2013_superv_fail02"},
        {"ambulance", {&M04::mFailNoAmbulance}, false, 3, u"M04_sw2013_fail03", u"M04_sw2013_superv_fail02"},
        {"medics over ambulance",
         {&M04::mFailNoAmbulance, &M04::mFailNoMedics},
         false,
         4,
         u"M04_sw2013_fail04",
         u"M04_sw2013_superv_fail02"},
        {"tech over medics",
         {&M04::mFailNoTechVehicle, &M04::mFailNoMedics},
         false,
         3,
         u"M04_sw2013_fail03",
         u"M04_sw2013_superv_fail02"},
        {"fires, aggressive",
         {&M04::mFailTooManyFires},
         true,
         5,
         u"M04_sw2013_fail05",
         u"M04_sw2013_superv_fail03"},
        {"fires, weak",
         {&M04::mFailTooManyFires},
         false,
         5,
         u"M04_sw2013_fail05",
         u"M04_sw2013_superv_fail04"},
        {"injured over all",
         {&M04::mFailCivilianDied, &M04::mFailTooManyInjured},
         false,
         6,
         u"M04_sw2013_fail06",
         u"M04_sw2013_superv_fail05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new mission for each row, so that no flag or reason of the previous row is left.
        M04& m = c.aggressive ? InMagmaPhase() : Running();
        for (bool M04::*flag : c.flags) m.*flag = true;
        // The raised flags must survive the wait: the first step returns 0 because the achievement
        // is on show, and the next one reports the failure without any new event.
        script.achievementShowing = true;
        EXPECT_EQ(Step(m), 0) << "waits while the achievement shows";
        script.achievementShowing = false;
        EXPECT_EQ(Step(m), 2);
        EXPECT_EQ(m.mFailReason, c.reason);
        EXPECT_EQ(m.GetFailureTextId(), BLWString(c.text));
        EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(c.supervisor));
        EXPECT_TRUE(Logged("music 0.30"));
    }
    M04& m = Running();
    // A number that stands for no reason must give the fallback text in both lookups.
    m.mFailReason = 9;
    EXPECT_EQ(m.GetFailureTextId(), BLWString(u"UNKNOWN"));
    EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(u"UNKNOWN"));
    EMissionScore score;
    score.mScore = 0.9f;
    // The limit is inclusive: 0.9 still earns the better message, 0.8999 does not.
    EXPECT_EQ(m.GetSuccessSupervisorId(score), BLWString(u"M04_sw2013_superv_end01"));
    score.mScore = 0.8999f;
    EXPECT_EQ(m.GetSuccessSupervisorId(score), BLWString(u"M04_sw2013_superv_end02"));
}

TEST_F(Mission2013_04Test, TheEventsRaiseTheFailureFlagsAndTheFirstLossOfMedicsBringsTheHelicopter) {
    M04& m = Running({{"FailMaxInjuredPersons", "3"}, {"SupplyNumInjuredFireFighter", "2"}});
    SetStatistic(m, "Injured Persons", 2);
    EPerson* doctor = Person("squad_doctor");
    EPerson* ff1 = Person("squad_ff1");
    EVehicle* rhc = Vehicle("supply_rhc");
    // A firefighter hurt: the hint, and with the second the rescue truck (five come off).
    m.OnPersonInjured(ff1);
    EXPECT_TRUE(Has(Said(), "M04_sw2013_hint00"));
    EXPECT_FALSE(m.mAchievementPossible);
    m.OnPersonInjured(Person("squad_ff2"));
    // The second injury reaches the parameter's 2 and calls the truck, then five are taken off: 2
    // - 5 = -3. Five more firefighters would have to be hurt before the count is at 2 again.
    EXPECT_EQ(m.mInjuredFirefighterCount, -3);
    EXPECT_TRUE(Has(Said(), "M04_sw2013_hint_nachschub03"));
    EXPECT_TRUE(rhc->mHidden) << "a healer and a stretcher bearer are still there";
    // The doctor down: the rescue helicopter comes the first time, the second time fails.
    doctor->mLifeState = EPerson::kInjured;
    m.OnPersonInjured(doctor);
    EXPECT_TRUE(m.mRescueHeliCalled);
    EXPECT_FALSE(m.mFailNoMedics);
    EXPECT_TRUE(Has(Said(), "M04_sw2013_hint_nachschub04"));
    // Any later injury repeats the check for medics. The doctor is still down and the helicopter
    // has already been used, so this time the mission fails, although the person reported is a
    // civilian.
    m.OnPersonInjured(Person("worker_injured"));
    EXPECT_TRUE(m.mFailNoMedics);
    SetStatistic(m, "Person injuries", 3);
    m.OnPersonInjured(Person("worker_injured"));
    EXPECT_TRUE(m.mFailTooManyInjured);
    // The event must cope with a null person; the call simply has to return.
    m.OnPersonInjured(nullptr);
    // Deaths by kind.
    m.OnPersonDied(Person("runaway"));
    EXPECT_TRUE(m.mFailCivilianDied);
    EXPECT_FALSE(m.mFailSquadDied);
    m.OnPersonDied(ff1);
    EXPECT_TRUE(m.mFailSquadDied);
    // A civilian's life running low: the hint once; a unit member's: nothing.
    m.OnPersonLifeBelow15(ff1);
    EXPECT_TRUE(Said().empty());
    m.OnPersonLifeBelow15(Person("worker_injured"));
    m.OnPersonLifeBelow15(Person("worker_injured"));
    EXPECT_EQ(Said(), std::vector<std::string>{"M04_sw2013_hint04"});
    // Fires: too many burning objects and houses fail the mission as a fire asks to start;
    // the burning count's hints come once each from the result check.
    M04& f =
        Running({{"FailMaxBurning", "3"}, {"NumBurningObjectsLess", "4"}, {"NumBurningObjectsMany", "6"}});
    // One object and one house make 2, below the limit of 3. With a second house the sum is 3 and
    // the flag is raised, yet the fire is still allowed to start.
    SetStatistic(f, "Burning Objects", 1);
    SetStatistic(f, "Burning Houses", 1);
    EXPECT_TRUE(f.MayIgnite(Pool(), nullptr));
    EXPECT_FALSE(f.mFailTooManyFires);
    EXPECT_NE(f.GetObjectives().Find(BLString("MX04_OBJECTIVE_03")), nullptr);
    SetStatistic(f, "Burning Houses", 2);
    EXPECT_TRUE(f.MayIgnite(Pool(), nullptr));
    EXPECT_TRUE(f.mFailTooManyFires);
    // Cleared so that the steps below run their result check without this failure pending.
    f.mFailTooManyFires = false;
    const auto hintsAt = [&](int burning) {
        SetStatistic(f, "Burning Objects", burning);
        SetStatistic(f, "Burning Houses", 0);
        Step(f);
        std::vector<std::string> hints;
        // Other messages may come in the same step, so only the two fire hints are kept.
        for (const std::string& said : Said())
            if (said == "M04_sw2013_hint12" || said == "M04_sw2013_hint13") hints.push_back(said);
        return hints;
    };
    // The limits are 4 and 6: 3 is below both, 4 brings the first hint, 5 repeats nothing, 6
    // brings the second, and 9 shows that neither comes again.
    EXPECT_TRUE(hintsAt(3).empty());
    EXPECT_EQ(hintsAt(4), std::vector<std::string>{"M04_sw2013_hint12"});
    EXPECT_TRUE(hintsAt(5).empty());
    EXPECT_EQ(hintsAt(6), std::vector<std::string>{"M04_sw2013_hint13"});
    EXPECT_TRUE(hintsAt(9).empty());
}

TEST_F(Mission2013_04Test, WreckedVehiclesRaiseTheFlagsOfTheLastAmbulanceAndCraneAndPairedTankersBringOne) {
    M04& m = Running();
    // Somebody is still hurt and somebody still trapped, so there is work left for an ambulance
    // and for a crane.
    SetStatistic(m, "Injured Persons", 1);
    SetStatistic(m, "Injured Persons Blocked", 1);
    EVehicle* rtw = Vehicle("squad_rtw");
    m.OnVehicleWrecked(Vehicle("squad_rw"));
    EXPECT_FALSE(m.mFailNoAmbulance);
    EXPECT_FALSE(m.mFailNoTechVehicle);
    rtw->mDefective = true;
    m.OnVehicleWrecked(rtw);
    EXPECT_TRUE(m.mFailNoAmbulance) << "the waiting reserves are hidden and do not count";
    m.OnVehicleWrecked(Vehicle("squad_bkf"));
    EXPECT_TRUE(m.mFailNoTechVehicle);
    // The supply list: a tanker alone brings nothing; a tanker and a foam tanker bring one.
    const auto waitingTankers = [&] {
        // Counts the vehicles of type 8 still held back. A drop by one means that a tanker was
        // sent.
        int waiting = 0;
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value);
                v && v->GetVehicleType() == 8 && v->mWaitForMission)
                ++waiting;
        return waiting;
    };
    EXPECT_EQ(waitingTankers(), 2);
    // The returned effect name is empty, but the call also enters the wreck in the supply list.
    // That is why it is called below without looking at its result.
    EXPECT_EQ(m.GetWreckEffectName(Vehicle("squad_tlf")), BLString());
    EXPECT_EQ(waitingTankers(), 2);
    EXPECT_TRUE(Said().empty());
    m.GetWreckEffectName(Vehicle("squad_gtf"));
    EXPECT_EQ(Said(), std::vector<std::string>{"M04_sw2013_hint_nachschub00"});
    // Both counters go back to 0 when the pair has brought its tanker, so the same two wrecks
    // cannot bring another.
    EXPECT_EQ(m.GetReinforcementCounter(8), 0);
    EXPECT_EQ(m.GetReinforcementCounter(200), 0);
    EXPECT_EQ(waitingTankers(), 1) << "one brought in";
    // Two tankers reach the list's own threshold of two.
    M04& n = Running();
    // The same vehicle is reported twice. The list counts reports, so this stands for two lost
    // tankers.
    n.GetWreckEffectName(Vehicle("squad_tlf"));
    n.GetWreckEffectName(Vehicle("squad_tlf"));
    EXPECT_EQ(Said(), std::vector<std::string>{"M04_sw2013_hint_nachschub00"});
    EXPECT_EQ(n.GetReinforcementCounter(8), 0);
    // A reserve that arrives says so.
    EVehicle* arriving = Vehicle("supply_rw");
    n.OnVehicleArrived(arriving);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_SUPPLY_06"});
    // The message depends on the waiting flag: once it is cleared, the same vehicle arrives
    // without a word.
    arriving->mWaitForMission = false;
    n.OnVehicleArrived(arriving);
    EXPECT_TRUE(Said().empty());
}

// The whole way: the trapped freed by the crane, the dog's person delivered, the injured
// rescued, the pool out, the fires out, the survey at 100, the achievement, the progress
// window and its Continue.
class Mission2013_04Walk : public Mission2013_04Test {
protected:
    M04& FreeTheTrapped(M04& m) {
        // Both counters must be set before the objectives are added again, since their totals are
        // taken then. Those that Running added were made without the counters.
        SetStatistic(m, "Injured Persons Blocked", 3);
        SetStatistic(m, "Injured Persons", 4);
        m.AddObjectives();
        for (int32_t id : m.mBlockedPersonIds) {
            EGenericObject* person = scene->FindObject(id);
            const std::string name = person->GetNarrowName().GetText();
            // Hidden by hand, so that the checks after the lift prove that the event shows the
            // person and clears its flag.
            person->Hide();
            m.OnLoadLiftedByCrane(map.Get("rubble_" + name));
            EXPECT_FALSE(person->mHidden) << name;
            EXPECT_FALSE(person->mObjectFlags & M04::kFlagHiddenUntilFreed) << name;
        }
        // Lifting a load that encloses nobody must not lower the number of trapped below what the
        // loop left.
        m.OnLoadLiftedByCrane(map.Get("drilltower")); // encloses nobody
        return m;
    }
};

TEST_F(Mission2013_04Walk, FreedRescuedAndCooledTheSiteIsWonThroughTheProgressWindow) {
    M04& m = Running({{"NumTransportPersonsToStartMagmapool", "3"},
                      {"AchievementMaxBurningObjects", "5"},
                      {"BurningForDerrickProgress", "0"}});
    MissionJournal journal(m, script, display);
    FreeTheTrapped(m);
    EXPECT_EQ(m.mBlockedRemaining, 0);
    EXPECT_EQ(journal.Step(), 0);
    EXPECT_TRUE(m.GetObjectives().IsDone(BLString("MX04_OBJECTIVE_01")));
    EXPECT_EQ(m.GetObjectives().Find(BLString("MX04_OBJECTIVE_01"))->mCount, 3);
    // The dog's person handed over beyond the map's edge: 30, once.
    EPerson* found = dynamic_cast<EPerson*>(scene->FindActor(m.mDogTargetId));
    ASSERT_NE(found, nullptr);
    // The dog's person is delivered twice and another person once. The progress of 30 shows that
    // the second delivery and the other person add nothing.
    m.OnPersonDelivered(Vehicle("squad_rtw"), found);
    m.OnPersonDelivered(Vehicle("squad_rtw"), found);
    m.OnPersonDelivered(Vehicle("squad_rtw"), Person("worker_injured"));
    EXPECT_EQ(m.mProgressPercent, 30);
    // Everybody carried off before the pool: no 25 for it yet.
    SetStatistic(m, "Injured Persons", 0);
    EXPECT_EQ(journal.Step(), 0);
    EXPECT_TRUE(m.GetObjectives().IsDone(BLString("MX04_OBJECTIVE_02")));
    EXPECT_FALSE(m.mRescueBonusGiven);
    EXPECT_EQ(m.mCutsceneState, M04::kToPoolFlight) << "four rescued of three needed";
    m.OnCameraPathEnded();
    m.OnCameraPathEnded();
    StepUntil(m, [&] { return m.mCutsceneState == M04::kNoCutscene; });
    // The fire objective comes with the first fire; new injured undo objective 2.
    EXPECT_TRUE(m.MayIgnite(Pool(), nullptr));
    SetStatistic(m, "Burning Objects", 2);
    // The new injury raises the total and the open count together, so an objective that was
    // already done has to open again.
    SetStatistic(m, "Person injuries", 1);
    SetStatistic(m, "Injured Persons", 1);
    EXPECT_EQ(journal.Step(), 0);
    EXPECT_FALSE(m.GetObjectives().IsDone(BLString("MX04_OBJECTIVE_02")));
    EXPECT_FALSE(m.GetObjectives().IsDone(BLString("MX04_OBJECTIVE_03")));
    SetStatistic(m, "Injured Persons", 0);
    SetStatistic(m, "Burning Objects", 0);
    EXPECT_EQ(journal.Step(), 0);
    // With nobody hurt and nothing burning after the outbreak, a single step takes the progress to
    // 100 and grants the achievement. The window opens one step later and success is reported only
    // after it is closed, so three separate steps are needed.
    EXPECT_EQ(m.mProgressPercent, 100);
    EXPECT_TRUE(GetAchievements()->IsAchieved(M04::kAchievement));
    EXPECT_EQ(journal.Step(), 0);
    EXPECT_TRUE(script.progress2013Open);
    EXPECT_EQ(journal.Step(), 0) << "waits for the player's Continue";
    m.OnProgress2013Closed();
    EXPECT_EQ(journal.Step(), 1);
    const std::string text = journal.Text();
    for (const char* line :
         {"supervisor M04_sw2013_superv_obj01", "derrick 30", "supervisor M04_sw2013_superv_obj02",
          "objective MX04_OBJECTIVE_03 added open 0/0", "supervisor M04_sw2013_superv_obj03b", "derrick 100",
          "achievement 33", "music 0.50", "progress 2013 3", "result 1"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Objective 2's message came each time the objective was done again.
    size_t messages = 0;
    // Goes on from one character past the last hit, so that each occurrence is counted once. Two
    // are expected: one before the outbreak and one after the new injured person was carried off.
    for (size_t at = text.find("superv_obj02"); at != std::string::npos;
         at = text.find("superv_obj02", at + 1))
        ++messages;
    EXPECT_EQ(messages, 2u);
}

TEST_F(Mission2013_04Walk, ASaveInTheMagmaPhaseKeepsEveryFieldRestoresThePoolAndPlaysOnToTheSameEnd) {
    M04& m = InMagmaPhase({{"TimeMagmapoolIgniteCooldown", "7.5"}});
    FreeTheTrapped(m);
    // The fields from here on get values that differ from one another and from their usual state,
    // so that two members read in the wrong order change the bytes of the second save.
    m.mCoolerIds = {Person("squad_ff1")->GetID()};
    m.mMagmaIgniteTimers = {1.5f, 2.5f, 3.5f};
    m.mReservedTime = 4.25f;
    m.mSpareFlag2 = true;
    m.mShakeStartTime = 12.5f;
    m.mCameraPaths[1].mSecondFlag = true;
    m.mFailMaxInjuredPersons = 77;
    const std::vector<uint8_t> bytes = Save(m);
    // Given after saving and before loading, so the trace accuracy seen below can only have been
    // set by the load.
    VisBaseEntity_cl* poolEntity = GiveEntity(Pool());
    auto* loaded = new M04();
    ASSERT_TRUE(Load(*loaded, bytes));
    EXPECT_EQ(Save(*loaded), bytes) << "a field read into the wrong member shows here";
    EXPECT_EQ(poolEntity->GetTraceAccuracy(), 2) << "the pool traced as after its cutscene";
    // The cooldown comes from the parameter file that InMagmaPhase wrote, which must still be in
    // place when the saved form is read.
    EXPECT_FLOAT_EQ(loaded->mIgniteCooldown, 7.5f) << "read again from the mission's file";
    EXPECT_EQ(loaded->mMagmaIgniteTimers, (std::vector<float>{1.5f, 2.5f, 3.5f}));
    EXPECT_TRUE(loaded->mCameraPaths[1].mSecondFlag);
    EXPECT_EQ(loaded->mCameraPaths[3].mName, BLWString(u"magmapool0"));
    EXPECT_EQ(loaded->mBlockedPersonIds, m.mBlockedPersonIds);
    EXPECT_TRUE(loaded->mBlockedCandidateIds.empty());
    // The two missions play on alike to the end.
    os::srand(7);
    for (M04* each : {&m, loaded}) {
        SCOPED_TRACE(each == &m ? "saved" : "loaded");
        // Seeded again for each mission, so that both draw the same random numbers and the second
        // does not carry on where the first stopped.
        os::srand(7);
        SetStatistic(*each, "Injured Persons", 0);
        SetStatistic(*each, "Burning Objects", 0);
        script.progress2013Open = false;
        int result = 0;
        // The window has to open within four steps. The result stays 0 until it is closed, which
        // is why the success is checked one step after that.
        for (int i = 0; i < 4 && result == 0; ++i) result = Step(*each);
        EXPECT_TRUE(script.progress2013Open);
        each->OnProgress2013Closed();
        EXPECT_EQ(Step(*each), 1);
        // Reset so that the second mission has to earn the achievement too, instead of finding it
        // already granted.
        GetAchievements()->mRecords[M04::kAchievement].mAchieved = false;
    }
    EXPECT_EQ(loaded->mProgressPercent, m.mProgressPercent);
    // The comparison above still reads m, so the saved mission is deleted only now. The fixture
    // then owns the loaded one and its destructor cleans up as usual.
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
}

TEST_F(Mission2013_04Test, TheSavedFormRefusesEveryCutAndCountsBeyondTheBytesLeft) {
    M04& m = InMagmaPhase();
    const std::vector<uint8_t> bytes = Save(m);
    // Saves the base class's part alone to find where this mission's own fields begin. The cuts
    // start there and go through every length that is short by at least one byte, each read into a
    // new mission.
    const size_t baseSize = SaveBy([&](EArchive& a) { return m.EMission::SerializeTo(a); }, 291).size();
    for (size_t cut = baseSize; cut < bytes.size(); ++cut) {
        M04 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
    // The first list (the trapped persons) claims more identifiers than the bytes hold.
    const size_t count = baseSize + 4;
    // Four bytes come before the count, and its lowest byte must hold the number of trapped
    // persons. If the layout changes, this stops the test before it alters the wrong byte.
    ASSERT_EQ(bytes[count], uint8_t(m.mBlockedPersonIds.size()));
    for (uint8_t high : {uint8_t(0x7f), uint8_t(0xff)}) {
        std::vector<uint8_t> overlong = bytes;
        // This is the highest byte of the count. With 3 persons, 0x7f makes it 2130706435, and
        // 0xff gives a number that is negative when read as signed. Both must be refused with the
        // list left empty.
        overlong[count + 3] = high;
        M04 bad;
        EXPECT_FALSE(Load(bad, overlong));
        EXPECT_TRUE(bad.mBlockedPersonIds.empty());
    }
}

// Every text id the mission's code names is in the string table, and every key it reads
// is in the shipped parameter file.
TEST_F(Mission2013_04Test, EveryTextIdAndParameterKeyOfTheScriptIsShipped) {
    const char* data = std::getenv("Q4_TEST_DATA");
    // Two levels up from the data folder is the root of the source tree. Without the environment
    // variable the path is relative, so the test must then be run from that root.
    const std::string root = std::string(data ? data : "tests/data") + "/../../";
    std::ifstream table(root + "media-src/strings/en.tsv");
    ASSERT_TRUE(table.good());
    std::set<std::string> known;
    // The identifier is the text before the first tab. Lines without a tab are ignored.
    for (std::string line; std::getline(table, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) known.insert(line.substr(0, tab));
    std::set<std::string> keys;
    for (const auto& [key, value] : mediagen::Mission2013_04Parameters()) keys.insert(key);
    int ids = 0, read = 0;
    for (const char* file : {"EMission2013_04.cpp", "EMission2013_04Events.cpp", "EMission2013_04Pool.cpp",
                             "EMission2013_04Course.cpp"}) {
        std::ifstream source(root + "Game/mission/missions/addons/" + file);
        ASSERT_TRUE(source.good()) << file;
        std::stringstream text;
        text << source.rdbuf();
        const std::string code = text.str();
        // Finds u"" literals that consist entirely of an identifier with one of these three
        // beginnings. An identifier put together at run time is not seen.
        static const std::regex id("u\"((?:M04_sw2013|MX04|HINT_M11)[A-Za-z0-9_]*)\"");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), id); it != std::sregex_iterator();
             ++it) {
            ++ids;
            EXPECT_TRUE(known.count((*it)[1])) << (*it)[1] << " (" << file << ") is not in en.tsv";
        }
        // Captures the key written as a literal in the call, as FailMaxBurning in
        // GetInt("FailMaxBurning". The raw string needs its own delimiter, because the pattern
        // itself contains a closing bracket followed by a quote.
        static const std::regex key(R"re((?:GetInt|GetFloat|Value\(info, loaded,) ?\(?"([A-Za-z0-9_]+)")re");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), key); it != std::sregex_iterator();
             ++it) {
            ++read;
            EXPECT_TRUE(keys.count((*it)[1])) << (*it)[1] << " is not shipped";
        }
    }
    // Checked by name, independent of what the pattern finds in the sources.
    for (const char* key : {"StartMagmaParticle01", "StartMagmaParticle05", "StartMagmaActionSound04"})
        EXPECT_TRUE(keys.count(key)) << key;
    // Lower bounds for both patterns: if the sources change their style and nothing matches any
    // more, the loops would pass without testing anything.
    EXPECT_GE(ids, 40);
    EXPECT_GE(read, 35);
    // Keys are gathered in a set, so this is the number of different ones. Adding or removing a
    // shipped parameter means changing it here.
    EXPECT_EQ(keys.size(), 45u);
}

} // namespace
