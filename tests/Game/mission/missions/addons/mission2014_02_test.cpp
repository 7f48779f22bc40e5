// The 2014 pack's second mission on its manifest's map built in code: construction with
// its flags, fail conditions and emptied supply list, the parameter file and its
// defaults, the map scan (second scene held back, action steps, clouds, spark groups),
// the held-back vehicles and their crews, the meteor's start, flights and timed steps,
// the second scene with the impact's damage, the rain's fade-out, the clouds'
// contamination, the spark groups, the fire counts, the casualties, the objectives, the
// result through the pack's progress window, and the saved form.

#include "Game/effects/EFireObject.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2014_02.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/trigger.h"
#include "Game/state/Game.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/pack2014_02manifest.h"

#include <algorithm>
#include <cmath>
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
using M1402 = EMission2014_02;

// Fixture that loads the mission on a map built in code and lets a test play it by hand. No time
// runs here: a test calls OnTimer, OnCameraPathEnded and the event hooks itself, in the order the
// game would, then reads the mission's fields, the supervisor's queue through Said and the
// recorder's log through Logged. Loaded, Running and AfterMeteor each replace the mission and
// leave it at a later point of its course.
class Mission2014_02Test : public MissionTest {
protected:
    Mission2014_02Test() : map(*scene) {
        SetMissionScriptDisplay(&script);
        // The achievement record lies outside the fixture, so one achieved in an earlier test
        // would still stand here and the checks of its award would mean nothing.
        GetAchievements()->mRecords[M1402::kAchievement].mAchieved = false;
        ECommandManager::CreateInstance();
        // The lookup first keeps a command from being made twice when the manager already holds
        // one of that name. The commands must exist before the AssignCommand calls below name
        // them.
        for (const char* name : {"Extinguish", "GetShears"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        map.Build(mediagen::Mission2014_02Manifest());
        // The manifest's own firefighters get the same equipment as SquadPerson's kind 0. The
        // shears matter: a squad person with Extinguish but without GetShears counts as an ABC
        // firefighter in these tests, with different rules for injuries, contamination and hints.
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* p = dynamic_cast<EPerson*>(n->value); p && p->GetNarrowName() == "squad_ff") {
                p->mRole = std::make_unique<PersonRoleInfo>(p, 2);
                p->AssignCommand("Extinguish", true);
                p->AssignCommand("GetShears", true);
                p->mIsSquadUnit = true;
            }
        // The squad mark decides what a loss means: a defective squad vehicle fails the mission
        // and a marked one in the impact zone is damaged, while an unmarked vehicle does neither.
        // A test that adds its own squad vehicle has to set the mark itself.
        for (const char* name : {"squad_tlf", "squad_rtw", "special_rw"})
            map.Get<EVehicle>(name)->mIsSquadUnit = true;
        // Everything that burns in the mission can burn here.
        for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n))
            if (auto* o = dynamic_cast<EGenericObject*>(n->value)) Fire(o);
    }
    ~Mission2014_02Test() override {
        // The running mission is cleared before the delete so that nothing reaches a destroyed
        // mission through it. The check leaves the setting alone when another mission has taken
        // its place.
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        // The recorder is a member and goes right after this body, so the display pointer to it
        // has to be dropped here.
        SetMissionScriptDisplay(nullptr);
        // The commands it registered go with it: the next test's registry starts empty.
        ECommandManager::DestroyInstance();
    }
    // Gives an object something that can burn, linked both ways: the fire knows its parent, and
    // the object lists it among its fire children, where Burns looks for it. The constructor calls
    // this once over the map's objects, so an object that a test files later is not covered by
    // that loop.
    EFireObject* Fire(EGenericObject* object) {
        auto* fire = new EFireObject();
        // Object 12 gets 5120 for its first fire and 5121 for a second. The factor of ten leaves
        // room for ten fires per object before the ids run into those of the next object.
        fire->mID = 5000 + int32_t(object->mFireChildren.size()) + 10 * object->GetID();
        fire->mFuel = 100.0f;
        fire->mParent = object;
        scene->AddActor(fire, false);
        object->mFireChildren.push_back(fire);
        return fire;
    }
    // One burning child is enough. An object without fire children reads as not burning, so a
    // check that something does not burn says little unless the object was given a fire.
    static bool Burns(EGenericObject* object) {
        for (EFireObject* fire : object->mFireChildren)
            if (fire->IsBurning()) return true;
        return false;
    }
    // The shipped parameters, with some values replaced or keys left out ("" drops it).
    void WriteParameters(const std::vector<std::pair<std::string, std::string>>& changes = {}) {
        std::vector<std::pair<std::string, std::string>> values;
        // The pair is taken by copy so that the value can be replaced without touching the
        // manifest's list. The loop goes over the shipped keys, so a change naming a key that is
        // not among them has no effect.
        for (auto [key, value] : mediagen::Mission2014_02Parameters()) {
            for (const auto& [k, v] : changes)
                if (k == key) value = v;
            // An empty value leaves the key out of the file altogether instead of writing it with
            // nothing behind it, which is how a test gets a missing key.
            if (!value.empty()) values.emplace_back(key, value);
        }
        base.WriteParameters(M1402::kParameterFile, values);
    }
    // Puts a fresh mission in place of the last one and starts it on the same map. The old mission
    // is deleted, so a reference from an earlier call must not be used afterwards. It writes no
    // parameter file: a test that wants one calls WriteParameters first, because the start is
    // where the values are read. With the camera locations present it returns while the opening
    // flight still runs.
    M1402& Loaded() {
        delete mission;
        mission = new M1402();
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // Started on the shipped parameters, its opening flight over, nothing said yet.
    M1402& Running() {
        WriteParameters();
        M1402& m = Loaded();
        m.OnCameraPathEnded();
        // Called for its side effect: Said empties the supervisor's queue, so that a test's first
        // check sees just what the test itself brought about.
        Said();
        script.log.clear();
        return m;
    }
    // Running, the first scene's fires out: the meteor came and its cutscene has ended.
    M1402& AfterMeteor() {
        M1402& m = Running();
        // The fire being put out is still in the statistic when MayBeDestroyed is asked, so a
        // count of 1 means that this is the last one and the meteor comes.
        SetStatistic(m, "Burning Objects", 1);
        m.MayBeDestroyed(map.Get("s1_fire"));
        // From here the calls follow the cutscene's order: the approach flight ends, the second
        // scene is shown, the goto timer starts the close-up flight, that flight ends, and the
        // wait timer closes the cutscene. Leaving out a flight's end would leave the mission in
        // the cutscene, where CheckResult reports nothing.
        m.OnCameraPathEnded();
        m.OnTimer("meteor_show_scene2", 3.0f);
        m.OnTimer("meteor_goto_wait", 2.0f);
        m.OnCameraPathEnded();
        m.OnTimer("meteor_wait", 2.0f);
        // The hooks called by hand do not bring the statistic down, so the fire that brought the
        // meteor is taken off here. Otherwise the fire objective would stay open.
        SetStatistic(m, "Burning Objects", 0);
        Said();
        script.log.clear();
        return m;
    }
    // Returns the queued messages in order and empties the queue, so each call gives what was said
    // since the last one. Tests also call it and drop the result, to free a busy supervisor or to
    // forget earlier messages.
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
    // Compares whole lines, so the text must match exactly, with two decimals for a volume. A line
    // stays in the log until a test clears it, so a check that something is missing needs a clear
    // after any earlier occurrence.
    bool Logged(const std::string& line) const { return Has(script.log, line); }
    // The mission offers a way to add to a statistic but the tests want to set it, so the
    // difference is added: going from 3 to 2 adds -1.
    static void SetStatistic(M1402& m, const char* name, int value) {
        m.AddStatistic(name, value - m.GetStatistic(name));
    }
    // Gives null for a timer that does not exist, which tests use to see that a countdown was
    // cancelled or not begun. A timer that is filed but not yet started is found too, with
    // mRunning false.
    static const EMissionTimer* Timer(M1402& m, const std::string& name) {
        return m.GetTimers().Find(BLString(name.c_str()));
    }
    static bool FlagSet(M1402& m, const char16_t* name) { return m.GetFlagList().IsSet(name); }
    // Picks among objects that share a name, counting from 0 in the scene's order. The countdown
    // stands last in the condition, so it moves on a matching name alone: for n = 1 the first
    // match turns n to 0 and is passed over, and the second is returned.
    EGenericObject* Nth(const char* name, int n) {
        for (auto* node = scene->mGameObjects.First(); node; node = scene->mGameObjects.Next(node))
            if (auto* o = dynamic_cast<EGenericObject*>(node->value);
                o && o->GetNarrowName() == name && n-- == 0)
                return o;
        return nullptr;
    }
    // A squad person of its own kind: 0 a firefighter with shears, 1 one without (ABC),
    // 2 a healer.
    EPerson* SquadPerson(const char* name, int kind, float x = 0.0f, float y = -2000.0f) {
        // The default spot at y = -2000 lies far from the impact zone around (0, 2600), so a
        // person made without a position is not caught by the meteor.
        EPerson* p = map.Person(name, 2, x, y);
        p->mIsSquadUnit = true;
        // Kinds 0 and 1 differ by the shears alone, and that is what makes kind 1 an ABC
        // firefighter for the mission.
        if (kind <= 1) p->AssignCommand("Extinguish", true);
        if (kind == 0) p->AssignCommand("GetShears", true);
        if (kind == 2) p->mRole->mCanHeal = true;
        return p;
    }
    // Null until the mission has added the objective, as for the contamination one before the
    // meteor has come. Tests keep the pointer across later calls and watch its counts change.
    const EObjective* Objective(M1402& m, const char* name) { return m.GetObjectives().Find(BLString(name)); }

    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    // Owned by the fixture: Loaded deletes and replaces it, and the destructor deletes the last
    // one. It stays null in a test that builds its mission on the stack.
    M1402* mission = nullptr;
};

// --- Construction, parameters and set-up --------------------------------------------------

TEST_F(Mission2014_02Test, ConstructionBuildsTheFlagsAndFailConditionsInOrderAndEmptiesTheSupplyList) {
    // Built without a start, so what is checked here comes from the constructor alone and not from
    // the map or the parameter file.
    M1402 m;
    std::vector<std::string> flags;
    for (const EMissionFlag& f : m.GetFlagList()) {
        flags.push_back(f.mName.ToNarrow().GetText());
        EXPECT_EQ(f.mValue, 1);
    }
    std::vector<std::string> expected;
    // The hints run from 00 to 10, so 9 gives hint09 and 10 drops the extra zero. With the eight
    // supply hints after them the list has 19 names, and the comparison holds their order as well
    // as their spelling.
    for (int i = 0; i <= 10; ++i)
        expected.push_back((i < 10 ? "M02_sw2014_hint0" : "M02_sw2014_hint") + std::to_string(i));
    for (int i = 0; i <= 7; ++i) expected.push_back("M02_sw2014_hint_supply0" + std::to_string(i));
    EXPECT_EQ(flags, expected);
    ASSERT_EQ(m.GetFailList().size(), 4u);
    // The order of the fail conditions counts: when several are raised, the text shown is that of
    // the earliest in this list, and a later test reaches the fourth one by its index.
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(std::string(m.GetFailList()[i].mReasonId.ToNarrow().GetText()), "M02_sw2014_fail0" + n);
        EXPECT_EQ(std::string(m.GetFailList()[i].mSupervisorId.ToNarrow().GetText()),
                  "M02_sw2014_superv_fail0" + n);
    }
    EXPECT_TRUE(m.GetReinforcementRequests().empty());
    EXPECT_EQ(m.GetMissionIndex(), 22);
    EXPECT_EQ(m.mStageTwoTrigger, 1);
    EXPECT_EQ(m.mMaxBurningObjects, 25);
}

TEST_F(Mission2014_02Test, WithoutTheFileTheDefaultsHold) {
    // No WriteParameters comes before this, so the mission starts without its file and keeps its
    // own values.
    M1402& m = Loaded();
    EXPECT_FLOAT_EQ(m.mCameraPaths[0].mStartSpeed, 50.0f);
    EXPECT_FLOAT_EQ(m.mCameraPaths[0].mSpeed, 200.0f);
    EXPECT_FLOAT_EQ(m.mCameraPaths[1].mStartSpeed, 0.0f);
    EXPECT_FLOAT_EQ(m.mCameraPaths[1].mSpeed, 50.0f);
    EXPECT_FLOAT_EQ(m.mCameraPaths[2].mStartSpeed, 10.0f);
    EXPECT_FLOAT_EQ(m.mCameraPaths[2].mSpeed, 50.0f);
    EXPECT_EQ(std::string(m.mCameraPaths[1].mName.ToNarrow().GetText()), "meteorite_start");
    const EMissionTimer* rain = Timer(m, "rain_fadeout");
    ASSERT_NE(rain, nullptr);
    EXPECT_FLOAT_EQ(rain->mDuration, 300.0f);
    EXPECT_FALSE(rain->mRunning) << "the opening flight's end starts it";
    EXPECT_FLOAT_EQ(m.mRainFadeDuration, 60.0f);
    EXPECT_EQ(m.mStageTwoTrigger, 1);
    EXPECT_EQ(m.mSupplyInjuredFFABC, 2);
    // Without action times the cutscene has no action steps at all, as each step comes from a key
    // in the file.
    EXPECT_TRUE(m.mMeteor.mActionTimes.empty());
    EXPECT_TRUE(Logged("soundtrack 2014_02 0.00"));
    EXPECT_TRUE(Logged("music 0.00"));
    // The cutscene state is 0 for none, 1 for the opening flight, 2 for the approach to the meteor
    // and 3 for the close-up.
    EXPECT_EQ(m.mCutsceneState, 1);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    // The supply hints go onto the entries the map's load built again.
    EXPECT_EQ(m.GetReinforcementHint(22).ToNarrow(), "M02_sw2014_hint_supply03");
    EXPECT_EQ(m.GetReinforcementHint(200).ToNarrow(), "M02_sw2014_hint_supply01");
    // The end of the opening flight hands the game over to the player: the state returns to 0, and
    // the rain timer, filed at the start but not running, begins to count.
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, 0);
    EXPECT_TRUE(Timer(m, "rain_fadeout")->mRunning);
    EXPECT_TRUE(Logged("unit bars closed"));
}

TEST_F(Mission2014_02Test, TheFileSetsItsValuesAndAMissingKeyReadsZero) {
    // One value raised, one key left out and one time shortened; everything else is as shipped.
    // The key left out shows that a file that is there but lacks a key gives 0 for it, as in the
    // delay of spark01b below.
    WriteParameters({{"Fail_MaxBurnObj", "30"}, {"Time_Spark01b", ""}, {"TimeRainFadeOut_Start", "120"}});
    M1402& m = Loaded();
    EXPECT_EQ(m.mMaxBurningObjects, 30);
    EXPECT_FLOAT_EQ(m.mCameraPaths[0].mStartSpeed, 6.0f);
    EXPECT_FLOAT_EQ(m.mCameraPaths[2].mSpeed, 8.0f);
    EXPECT_FLOAT_EQ(m.mMeteor.mShakeStrength, 20.0f);
    EXPECT_FLOAT_EQ(m.mMeteor.mBurnStartTime, 3.5f);
    EXPECT_FLOAT_EQ(m.mCloudGrowTime, 90.0f);
    EXPECT_FLOAT_EQ(Timer(m, "rain_fadeout")->mDuration, 120.0f);
    const std::pair<const char*, float> delays[] = {
        {"spark01a", 20.0f}, {"spark01b", 0.0f}, {"spark02a", 30.0f}, {"spark02b", 35.0f}};
    for (const auto& [name, delay] : delays)
        EXPECT_FLOAT_EQ(m.mSparkGroups.FindOrAdd(name).mDelay, delay) << name;
    // The clouds numbered in the file, with their triggers from the map.
    ASSERT_EQ(m.mClouds.size(), 2u);
    EXPECT_EQ(m.mClouds[0].mName, "cloud1");
    EXPECT_FLOAT_EQ(m.mClouds[0].mStartTime, 5.0f);
    EXPECT_FLOAT_EQ(m.mClouds[1].mStartTime, 15.0f);
    for (const auto& cloud : m.mClouds) {
        // A cloud is tied to its trigger by name while the map is scanned and keeps just the id.
        // Its visible part is the object with the cloud's name followed by _gas, which waits
        // hidden until the cloud's timer runs out.
        EXPECT_EQ(cloud.mTriggerId, map.Get<ETrigger>(cloud.mName)->GetID());
        EXPECT_FALSE(map.Get<ETrigger>(cloud.mName)->mActive) << "a cloud contaminates only while shown";
        ASSERT_EQ(cloud.mMemberIds.size(), 1u);
        EXPECT_TRUE(map.Get(cloud.mName + "_gas")->mHidden);
    }
}

TEST_F(Mission2014_02Test, TwoActionKeysMakeTwoStepsAndAnObjectOfAThirdStepStaysVisible) {
    // The file has keys for two action steps, so this object names a step that does not exist. It
    // has to be on the map before the mission starts, since the scan takes place then.
    auto* third = map.File(new EObject(), "action3_dust", 0, 2400);
    WriteParameters();
    M1402& m = Loaded();
    // The number in an object's name starts at 1 and the step's index at 0: action1_smoke belongs
    // to step 0, shown at 2.0 seconds, and action2_blast to step 1, shown at 3.5.
    ASSERT_EQ(m.mMeteor.mActionTimes, (std::vector<float>{2.0f, 3.5f}));
    ASSERT_EQ(m.mMeteor.mActionObjectIds.size(), 2u);
    EXPECT_EQ(m.mMeteor.mActionObjectIds[0], (std::vector<int32_t>{map.Get("action1_smoke")->GetID()}));
    EXPECT_EQ(m.mMeteor.mActionObjectIds[1], (std::vector<int32_t>{map.Get("action2_blast")->GetID()}));
    for (const char* name : {"action1_smoke", "action2_blast"}) {
        EXPECT_TRUE(map.Get(name)->mHidden) << name;
        EXPECT_TRUE(map.Get<EGenericObject>(name)->mObjectFlags & M1402::kFlagHiddenUntilShown) << name;
    }
    // No timer would ever show an object of a step without a time, so hiding it would lose it for
    // the whole mission.
    EXPECT_FALSE(third->mHidden);
    EXPECT_FALSE(third->mObjectFlags & M1402::kFlagHiddenUntilShown);
}

TEST_F(Mission2014_02Test, TheMapScanFilesTheSceneObjectsByName) {
    auto* spareSparks = map.File(new EObject(), "spark02b", 900, 1900); // no underscore: the whole name
    M1402& m = Running();
    // The second scene waits hidden, its workers without life loss.
    EXPECT_EQ(m.mStageTwoIds.size(), 5u);
    EXPECT_EQ(m.mStageTwoPersons, 2);
    for (int i = 0; i < 2; ++i) {
        auto* worker = static_cast<EPerson*>(Nth("s2_worker", i));
        EXPECT_TRUE(worker->mHidden);
        // The drain is set to 0 while the workers are hidden, or they would lose life before the
        // player can reach them. The rate from the map is kept aside in mHeldLifeLoss and given
        // back when the scene is shown.
        EXPECT_FLOAT_EQ(worker->mInjuredLifeDrain, 0.0f);
    }
    ASSERT_EQ(m.mHeldLifeLoss.size(), 2u);
    EXPECT_FLOAT_EQ(m.mHeldLifeLoss[0].second, 2.0f);
    EXPECT_EQ(m.mStageOneIds.size(), 2u);
    EXPECT_FALSE(map.Get("s1_fire")->mHidden);
    EXPECT_EQ(m.mFactoryId, map.Get("s2_factory")->GetID());
    EXPECT_EQ(m.mMeteor.mFireStarterIds.size(), 2u) << "the fire starters are second-scene objects too";
    EXPECT_EQ(m.mMeteor.mRunnerIds, (std::vector<int32_t>{map.Get("cutscene_runner")->GetID()}));
    EXPECT_TRUE(map.Get("cutscene_runner")->mHidden);
    EXPECT_EQ(m.mImpactZoneId, map.Get<Actor>("s2_impactzone")->GetID());
    EXPECT_EQ(m.mToxicZoneId, map.Get<Actor>("toxic_zone")->GetID());
    EXPECT_EQ(m.mSpecialRwId, map.Get("special_rw")->GetID());
    const EMissionObjectGroup& sparks = m.mSparkGroups.FindOrAdd("spark02a");
    EXPECT_EQ(sparks.mStartId, map.Get("spark02a_start")->GetID());
    EXPECT_EQ(sparks.mReceiverId, map.Get("spark02a_receiver")->GetID());
    EXPECT_EQ(sparks.mMemberIds, (std::vector<int32_t>{map.Get("spark02a")->GetID()}));
    EXPECT_EQ(m.mSparkGroups.FindOrAdd("spark02b").mMemberIds, (std::vector<int32_t>{spareSparks->GetID()}));
    EXPECT_TRUE(m.mObjectivesSet);
    EXPECT_NE(Objective(m, M1402::kObjectiveFires), nullptr);
    EXPECT_NE(Objective(m, M1402::kObjectiveInjured), nullptr);
    EXPECT_EQ(Objective(m, M1402::kObjectiveContaminated), nullptr) << "added when the meteor has come";
}

TEST_F(Mission2014_02Test, WaveTwoWaitsForTheMeteorsEndAndThenItsArrivalDelay) {
    M1402& m = Running();
    auto* reserve = static_cast<EVehicle*>(Nth("wave2", 0));
    auto* second = static_cast<EVehicle*>(Nth("wave2", 1));
    // A delay is set so that the release has something to wait for; the second vehicle keeps its
    // own and stays in the list throughout.
    reserve->mArrivalDelay = 7.0f;
    ASSERT_EQ(m.mWaveTwoIds, (std::vector<int32_t>{reserve->GetID(), second->GetID()}));
    // MayShowObject is more than a question. For a held vehicle, the first call after the release
    // takes it off the list, gives it an action that waits its arrival delay and still answers no;
    // the next call answers yes. Before the release, or while a cutscene runs, it changes nothing.
    EXPECT_FALSE(m.MayShowObject(reserve->GetID()));
    EXPECT_EQ(m.mWaveTwoIds.size(), 2u) << "still held before the meteor";
    m.mWaveTwoReleased = true;
    m.mCutsceneState = M1402::kCloseUpFlight;
    EXPECT_FALSE(m.MayShowObject(reserve->GetID())) << "nor during a cutscene";
    m.mCutsceneState = M1402::kNoCutscene;
    // Cleared so that the count of 1 further down can come from nothing but the waiting action.
    reserve->ClearActions();
    EXPECT_FALSE(m.MayShowObject(reserve->GetID())) << "the releasing query still says no";
    EXPECT_EQ(m.mWaveTwoIds, (std::vector<int32_t>{second->GetID()}));
    EXPECT_EQ(reserve->GetActionCount(), 1) << "it waits its arrival delay";
    EXPECT_TRUE(m.MayShowObject(reserve->GetID()));
    // A vehicle that is not held back may be shown from the start, whatever the waves are doing.
    EXPECT_TRUE(m.MayShowObject(map.Get("squad_tlf")->GetID()));
}

TEST_F(Mission2014_02Test, TheAbcRescueVehicleComesAfterItsInjuredAbcFirefightersWithTwoOfThemAsCrew) {
    const struct {
        const char* setting;
        int needed;
    } cases[] = {{"2", 2}, {"3", 3}};
    // Two settings show that the number comes from the parameter file and is not fixed in the
    // code. Each round loads a new mission, so the injured of the first round do not count in the
    // second.
    for (const auto& c : cases) {
        WriteParameters({{"SupplyInjuredFFABC", c.setting}});
        M1402& m = Loaded();
        m.OnCameraPathEnded();
        const int32_t rw = map.Get("special_rw")->GetID();
        for (int i = 1; i <= c.needed; ++i) {
            // Asked before each injury: with the setting 2 the answer is no after 0 and after 1
            // injured, and the second injury releases the vehicle.
            EXPECT_FALSE(m.MayShowObject(rw)) << c.setting << " after " << i - 1;
            m.OnPersonInjured(SquadPerson(("abc" + std::string(c.setting) + std::to_string(i)).c_str(), 1));
        }
        EXPECT_TRUE(m.mSpecialRwReleased) << c.setting;
        EXPECT_TRUE(m.MayShowObject(rw));
        EXPECT_TRUE(FlagSet(m, u"M02_sw2014_hint_supply07"));
        EXPECT_EQ(m.mInjuredFirefighters, 0) << "ABC firefighters are not counted with the others";
    }
    // The crew text goes in as the vehicle's usual crew and comes back as the mission wants it.
    // Three plain firefighters become two ABC ones for the special vehicle, those of the first
    // wave are taken out and leave it empty, and a paramedic of the squad's ambulance stays as
    // given.
    BLString crew("FIREFIGHTER,FIREFIGHTER,FIREFIGHTER");
    mission->GetVehicleCrew(map.Get<EVehicle>("special_rw"), crew);
    EXPECT_STREQ(crew.GetText(), "FIREFIGHTERABC,FIREFIGHTERABC");
    auto* waveOne = map.Vehicle("wave1", 2);
    crew = BLString("FIREFIGHTER");
    mission->GetVehicleCrew(waveOne, crew);
    EXPECT_TRUE(crew.IsEmpty());
    crew = BLString("PARAMEDIC");
    mission->GetVehicleCrew(map.Get<EVehicle>("squad_rtw"), crew);
    EXPECT_STREQ(crew.GetText(), "PARAMEDIC");
}

TEST_F(Mission2014_02Test, InjuriesGiveTheirHintsAndBringInTheirVehiclesOnce) {
    M1402& m = Running();
    EPerson* firefighters[4];
    for (int i = 0; i < 4; ++i) firefighters[i] = SquadPerson(("ff" + std::to_string(i)).c_str(), 0);
    // Three injured firefighters have set hint00 but not the supply hint, which takes the fourth.
    // These are kind 0, because an ABC firefighter is counted separately and would not move this
    // number.
    for (int i = 0; i < 3; ++i) m.OnPersonInjured(firefighters[i]);
    EXPECT_TRUE(FlagSet(m, u"M02_sw2014_hint00"));
    EXPECT_FALSE(FlagSet(m, u"M02_sw2014_hint_supply05"));
    m.OnPersonInjured(firefighters[3]);
    EXPECT_EQ(m.mInjuredFirefighters, 4);
    EXPECT_TRUE(FlagSet(m, u"M02_sw2014_hint_supply05"));
    m.OnPersonInjured(SquadPerson("medic", 2));
    EXPECT_TRUE(FlagSet(m, u"M02_sw2014_hint_supply06"));
    // A civilian counts for no squad hint, but a contaminated one gives hint 08.
    EPerson* civil = map.Person("passer", 1);
    // Index 1 is the kind of contamination this mission deals with; the contamination hooks are
    // called with the same number.
    civil->mContaminated[1] = 1;
    m.OnPersonInjured(civil);
    EXPECT_TRUE(FlagSet(m, u"M02_sw2014_hint08"));
    EXPECT_EQ(m.mInjuredFirefighters, 4);
    m.OnPersonInjured(nullptr);
}

TEST_F(Mission2014_02Test, AWorkerSwitchesItsSpawnPointOffAndFacesTheFactoryAtItsPathsEnd) {
    // The spawn point is matched by the worker's name, so worker01 may switch off its own point
    // and must leave the one named worker02 enabled.
    auto* point = map.File(new ESpawnPoint(), "worker01", 0, 1000);
    auto* other = map.File(new ESpawnPoint(), "worker02", 0, 1000);
    auto* supply = map.File(new EPath(), "worker_sup_1");
    auto* street = map.File(new EPath(), "street_1");
    M1402& m = Running();
    EPerson* worker = map.Person("worker01", 1, 1000, 3200); // east of the factory at (0, 3200)
    // Neither a path of another name nor a missing path switches the point off. Both are tried
    // before the supply path because the switch is not undone in this test.
    m.OnPersonSpawned(worker, "street_1");
    m.OnPersonSpawned(worker, nullptr);
    EXPECT_TRUE(point->mEnabled) << "only a worker of a supply path";
    m.OnPersonSpawned(worker, "worker_sup_1");
    EXPECT_FALSE(point->mEnabled);
    EXPECT_TRUE(other->mEnabled);
    // The same hook gets paths of every sort, so a street path has to leave the worker facing as
    // before, along the x axis.
    m.OnPathAssigned(worker, street);
    EXPECT_NEAR(worker->GetRotation().GetColumn(0).x, 1.0f, 1e-5f) << "not at the end of a supply path";
    m.OnPathAssigned(worker, supply);
    // Column 0 of the rotation is the direction a person faces. With the worker at (1000, 3200)
    // and the factory at (0, 3200), dx is -1000, dy is 0 and the length 1000, so the worker turns
    // to (-1, 0, 0), the opposite of where it looked before.
    const VisVector_cl facing = worker->GetRotation().GetColumn(0);
    const VisVector_cl factory = map.Get("s2_factory")->mPosition;
    const float dx = factory.x - worker->mPosition.x, dy = factory.y - worker->mPosition.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The direction is divided by this length, so a worker standing on the factory would make the
    // comparison meaningless.
    ASSERT_GT(length, 100.0f);
    EXPECT_NEAR(facing.x, dx / length, 1e-5f);
    EXPECT_NEAR(facing.y, dy / length, 1e-5f);
    EXPECT_NEAR(facing.z, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(worker->mPosition.x, 1000.0f) << "on its own spot";
    m.OnPathAssigned(nullptr, supply);
    m.OnPathAssigned(worker, nullptr);
    m.OnPersonSpawned(nullptr, "worker_sup_1");
}

// --- The meteor -------------------------------------------------------------------------

TEST_F(Mission2014_02Test, TheMeteorComesExactlyAsTheLastFireOfTheFirstSceneGoesOutAndOnlyOnce) {
    M1402& m = Running();
    // The count still includes the fire that is going out. With 3 or 2 another fire is left after
    // this one, so nothing may happen yet.
    for (int burning : {3, 2}) {
        SetStatistic(m, "Burning Objects", burning);
        m.MayBeDestroyed(map.Get("s1_fire"));
        EXPECT_FALSE(m.mMeteorStarted) << burning;
        EXPECT_EQ(m.mCutsceneState, 0);
    }
    // Houses count along with objects: 0 objects and 1 house make 1, so this too is the last fire.
    // A check of the objects alone would have missed it.
    SetStatistic(m, "Burning Objects", 0);
    SetStatistic(m, "Burning Houses", 1);
    EXPECT_TRUE(m.MayBeDestroyed(map.Get("s1_fire")));
    EXPECT_TRUE(m.mMeteorStarted);
    EXPECT_EQ(m.mCutsceneState, 2);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    // A fire that starts and goes out again later brings no second meteor.
    m.mCutsceneState = 0;
    m.MayBeDestroyed(map.Get("s1_fire"));
    EXPECT_EQ(m.mCutsceneState, 0);
    EXPECT_TRUE(m.MayBeDestroyed(nullptr));
}

TEST_F(Mission2014_02Test, TheApproachFlightsEndStartsEveryTimedStepOfTheCutscene) {
    M1402& m = Running();
    // One fire left, put out by the next call, brings the mission into the approach flight; its
    // end then files the timers listed below with the times from the shipped parameters.
    SetStatistic(m, "Burning Objects", 1);
    m.MayBeDestroyed(map.Get("s1_fire"));
    m.OnCameraPathEnded();
    const std::pair<const char*, float> timers[] = {{"meteor_goto_wait", 2.0f},
                                                    {"meteor_show_scene2", 3.0f},
                                                    {"meteor_action0", 2.0f},
                                                    {"meteor_action1", 3.5f},
                                                    {"camera_shake", 3.0f},
                                                    {"mod:Audio/FX/destruction/meteorsound01.wav", 0.5f},
                                                    {"mod:Audio/FX/destruction/meteorsound02.wav", 2.5f},
                                                    {"mod:Audio/FX/destruction/meteorsound03.wav", 3.0f},
                                                    {"meteor_firestarter", 3.5f}};
    for (const auto& [name, seconds] : timers) {
        const EMissionTimer* t = Timer(m, name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_FLOAT_EQ(t->mDuration, seconds) << name;
        EXPECT_TRUE(t->mRunning) << name;
    }
    // There are two action times in the file, at index 0 and 1, so no third timer is made.
    EXPECT_EQ(Timer(m, "meteor_action2"), nullptr);
    EXPECT_TRUE(Logged("music 0.30"));
    EXPECT_FALSE(map.Get("cutscene_runner")->mHidden) << "the runner flees into view";
    EXPECT_EQ(m.mCutsceneState, 2) << "until the close-up flight starts";
    // The steps as their timers run out.
    m.OnTimer("meteor_action0", 2.0f);
    EXPECT_FALSE(map.Get("action1_smoke")->mHidden);
    EXPECT_TRUE(map.Get("action2_blast")->mHidden);
    m.OnTimer("meteor_action7", 2.0f); // beyond the steps: nothing
    // Timer names are compared without regard to case. The sample played is the one under the name
    // the mission filed, not the spelling passed in.
    m.OnTimer("MOD:Audio/FX/destruction/METEORSOUND02.wav", 2.5f);
    EXPECT_TRUE(Logged("sample 2d mod:Audio/FX/destruction/meteorsound02.wav"));
    m.OnTimer("meteor_firestarter", 3.5f);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(Burns(Nth("s2_firestarter", i))) << i;
    m.OnTimer("meteor_goto_wait", 2.0f);
    EXPECT_EQ(m.mCutsceneState, 3);
    m.OnCameraPathEnded();
    ASSERT_NE(Timer(m, "meteor_wait"), nullptr);
    EXPECT_FLOAT_EQ(Timer(m, "meteor_wait")->mDuration, 2.0f);
    m.OnTimer("meteor_wait", 2.0f);
    // The end of the wait closes the cutscene and opens the second half in one go: the second wave
    // is released, the clouds' timers are filed, the contamination objective is added and the
    // supervisor speaks. Code that adds to this step should keep in mind that CheckResult starts
    // to report again here.
    EXPECT_EQ(m.mCutsceneState, 0);
    EXPECT_FALSE(m.mCutsceneRunning);
    EXPECT_TRUE(m.mMeteorDone);
    EXPECT_TRUE(m.mWaveTwoReleased);
    EXPECT_TRUE(m.mCloudsStarted && m.mCloudsGrowing);
    EXPECT_NE(Objective(m, M1402::kObjectiveContaminated), nullptr);
    EXPECT_TRUE(Has(Said(), "M02_sw2014_superv_obj03a"));
    for (const char* t :
         {"toxicCloud_cloud1_timer", "toxicCloud_cloud2_timer", "toxicCloud_raise", "toxicCloud_hint"})
        EXPECT_NE(Timer(m, t), nullptr) << t;
    EXPECT_FLOAT_EQ(Timer(m, "toxicCloud_cloud2_timer")->mDuration, 15.0f);
    EXPECT_EQ(m.mInitialInjured, 2) << "the second scene's two workers";
    m.OnCameraPathEnded(); // no flight runs: nothing
    EXPECT_EQ(m.mCutsceneState, 0);
}

TEST_F(Mission2014_02Test, TheSecondSceneComesWithItsLifeLossAndTheImpactCutsDownTheSquadInsideTheZone) {
    M1402& m = Running();
    // Inside the zone (around 0, 2600): firefighters at 80, 5 and hurt, a tanker at full
    // health, a civil van; outside it, another firefighter.
    EPerson* strong = SquadPerson("ff_strong", 0, 0, 2600);
    EPerson* weak = SquadPerson("ff_weak", 0, 100, 2600);
    EPerson* hurt = SquadPerson("ff_hurt", 0, -100, 2600);
    EPerson* away = SquadPerson("ff_away", 0, 0, -2000);
    // Set for all four so that the life values below lie in a known range, whatever the role would
    // have given.
    for (EPerson* p : {strong, weak, hurt, away}) p->mMaxLife = 100.0f;
    strong->mLife = 80.0f;
    away->mLife = 80.0f;
    weak->mLife = 5.0f;
    hurt->mLife = 60.0f;
    hurt->mLifeState = EPerson::kInjured;
    EVehicle* tanker = map.Vehicle("squad_tanker", 2, 200, 2500);
    tanker->mIsSquadUnit = true;
    EVehicle* van = map.Vehicle("civil_van", 25, -200, 2500);
    auto* worker = static_cast<EPerson*>(Nth("s2_worker", 0));
    // A negative rate put among the held ones by hand. Given back as it is, it would heal the
    // worker instead of draining it, so it has to come back as 0.
    const float workerRate = -4.0f;
    m.mHeldLifeLoss[0].second = workerRate;
    // The step that shows the second scene also deals the impact's damage, and it can be called
    // without the flights before it.
    m.OnTimer("meteor_show_scene2", 3.0f);
    // The healthy firefighter in the zone drops from 80 to 10, while the one at 5 keeps his 5: the
    // impact neither lifts a low life nor kills. Someone already injured is passed over, and so is
    // the firefighter outside.
    EXPECT_FLOAT_EQ(strong->mLife, 10.0f);
    EXPECT_FLOAT_EQ(weak->mLife, 5.0f);
    EXPECT_FLOAT_EQ(hurt->mLife, 60.0f);
    EXPECT_FLOAT_EQ(away->mLife, 80.0f);
    // A squad vehicle is left with three tenths of its full health. The civil van stands in the
    // same zone and keeps all of its own.
    EXPECT_FLOAT_EQ(tanker->mHealth, 0.3f * tanker->mMaxHealth);
    EXPECT_FLOAT_EQ(van->mHealth, van->mMaxHealth);
    for (EGenericObject* o : {Nth("s1_fire", 0), Nth("s1_fire", 1)}) EXPECT_TRUE(o->mHidden);
    EXPECT_FALSE(worker->mHidden);
    EXPECT_FALSE(worker->mObjectFlags & M1402::kFlagHiddenUntilShown);
    EXPECT_FLOAT_EQ(worker->mInjuredLifeDrain, 0.0f) << "a negative held rate comes back as 0";
    EXPECT_FLOAT_EQ(static_cast<EPerson*>(Nth("s2_worker", 1))->mInjuredLifeDrain, 2.0f);
    EXPECT_FALSE(map.Get("s2_factory")->mHidden);
    EXPECT_FALSE(m.GetObjectives().IsDone(BLString(M1402::kObjectiveInjured)));
}

TEST_F(Mission2014_02Test, TheRainFadesOutInAStraightLineOverItsDuration) {
    // The intensity is set before the fade begins, since the mission takes the rain's value when
    // the timer runs out as its starting point.
    scene->mRain->SetIntensity(0.8f);
    M1402& m = Running();
    m.OnTimer("rain_fadeout", 300.0f);
    EXPECT_TRUE(m.mRainFading);
    EXPECT_FLOAT_EQ(m.mRainStartIntensity, 0.8f);
    const struct {
        float seconds, intensity;
        bool done;
    } steps[] = {{30.0f, 0.4f, false}, {15.0f, 0.2f, false}, {15.0f, 0.0f, true}};
    // The fade lasts 60 seconds and works from the total time passed: after 30 seconds 0.8 * (1 -
    // 30/60) gives 0.4, after 45 it is 0.2, and at 60 it reaches 0 and is done.
    for (const auto& s : steps) {
        m.StepRainFade(s.seconds);
        EXPECT_NEAR(m.mRainIntensity, s.intensity, 1e-5f) << m.mRainFadeElapsed;
        EXPECT_NEAR(scene->mRain->GetIntensity(), s.intensity, 1e-5f);
        EXPECT_EQ(m.mRainFadeDone, s.done);
    }
    // The rain is changed from outside to see that the finished fade leaves it alone. If it went
    // on writing its 0, later weather could not bring rain back.
    scene->mRain->SetIntensity(0.7f);
    m.StepRainFade(10.0f);
    EXPECT_FLOAT_EQ(scene->mRain->GetIntensity(), 0.7f) << "a finished fade-out sets nothing more";
}

// --- Clouds and sparks ------------------------------------------------------------------

TEST_F(Mission2014_02Test, AShownCloudContaminatesOncePerPersonButNeverAnAbcFirefighter) {
    M1402& m = AfterMeteor();
    // Written in another case on purpose, as the timer's name must be recognised all the same.
    // Showing a cloud does two things together: its gas becomes visible and its trigger starts to
    // work, while the second cloud stays as it was.
    m.OnTimer("TOXICCLOUD_cloud1_TIMER", 5.0f);
    EXPECT_TRUE(map.Get<ETrigger>("cloud1")->mActive);
    EXPECT_FALSE(map.Get("cloud1_gas")->mHidden);
    EXPECT_FALSE(map.Get<ETrigger>("cloud2")->mActive);
    // The two civilians differ in the last column: the first person contaminated here leaves the
    // achievement open and the second does not, so being a civilian does not settle it. The order
    // of the rows therefore matters.
    const struct {
        const char* name;
        int kind; // -1 a civilian, else SquadPerson's kind
        bool contaminated;
        bool costsAchievement;
    } cases[] = {{"passer", -1, true, false},
                 {"ffabc", 1, false, false},
                 {"civil", -1, true, true},
                 {"ff_squad", 0, true, true}};
    for (const auto& c : cases) {
        // Set back for each row so that the check below shows the effect of this person and not of
        // the one before.
        m.mNoContamination = true;
        EPerson* p = c.kind < 0 ? map.Person(c.name, 1) : SquadPerson(c.name, c.kind);
        m.OnObjectInTrigger("cloud1", p);
        // A person who stays in the cloud is reported again and again. The second call must not
        // count anew: three contaminated people, reported twice each, give a total of 3.
        m.OnObjectInTrigger("cloud1", p);
        m.OnObjectInTrigger("cloud2_gas", p); // not a cloud's name
        EXPECT_EQ(p->mContaminated[1] != 0, c.contaminated) << c.name;
        if (c.contaminated) EXPECT_FLOAT_EQ(p->mContaminationLifeDrain, 1.0f) << c.name;
        EXPECT_EQ(m.mNoContamination, !c.costsAchievement) << c.name;
    }
    EXPECT_EQ(m.mContaminatedTotal, 3) << "each contaminated person once";
    m.OnObjectInTrigger("cloud1", map.Get<EGenericObject>("s1_fire")); // not a person
    m.OnObjectInTrigger(nullptr, nullptr);
    // The clouds' phases.
    m.OnTimer("toxicCloud_hint", 10.0f);
    EXPECT_TRUE(FlagSet(m, u"M02_sw2014_hint07"));
    m.OnTimer("toxicCloud_raise", 90.0f);
    EXPECT_FALSE(m.mCloudsGrowing);
    EXPECT_TRUE(m.mCloudsShrinking);
    EXPECT_TRUE(FlagSet(m, u"M02_sw2014_hint09"));
    ASSERT_NE(Timer(m, "toxicCloud_shrink"), nullptr);
    EXPECT_FLOAT_EQ(Timer(m, "toxicCloud_shrink")->mDuration, 60.0f);
    m.OnTimer("toxicCloud_shrink", 60.0f);
    EXPECT_FALSE(m.mCloudsShrinking);
    EXPECT_FALSE(map.Get<ETrigger>("cloud1")->mActive);
    EXPECT_TRUE(map.Get("cloud1_gas")->mHidden);
    EXPECT_TRUE(FlagSet(m, u"M02_sw2014_hint10"));
}

TEST_F(Mission2014_02Test, ASparkGroupJumpsOnlyWhenItsStartKeepsBurningForTheDelay) {
    M1402& m = AfterMeteor();
    EGenericObject* start = map.Get<EGenericObject>("spark02a_start");
    EGenericObject* receiver = map.Get<EGenericObject>("spark02a_receiver");
    EGenericObject* sparks = map.Get<EGenericObject>("spark02a");
    EXPECT_TRUE(sparks->mHidden) << "filed hidden";
    // Asking whether the start object may catch fire is what sets the group going: its sparks
    // become visible and a countdown with the group's delay is filed.
    m.MayIgnite(start, nullptr);
    ASSERT_NE(Timer(m, "spark02a_timer"), nullptr);
    EXPECT_FLOAT_EQ(Timer(m, "spark02a_timer")->mDuration, 30.0f);
    EXPECT_FALSE(sparks->mHidden);
    // Put out first: the countdown goes, the sparks too.
    m.MayBeDestroyed(start);
    EXPECT_EQ(Timer(m, "spark02a_timer"), nullptr);
    EXPECT_TRUE(sparks->mHidden);
    EXPECT_FALSE(Burns(receiver));
    // Burning again starts it again, and after the delay the receiver burns.
    m.MayIgnite(start, nullptr);
    ASSERT_NE(Timer(m, "spark02a_timer"), nullptr);
    m.OnTimer("spark02a_timer", 30.0f);
    EXPECT_TRUE(Burns(receiver));
    EXPECT_TRUE(FlagSet(m, u"M02_sw2014_hint05"));
    EXPECT_FALSE(m.mSparkGroups.FindOrAdd("spark02a").mEnabled);
    // Spent: a new fire of the start object starts nothing.
    m.GetTimers().RemoveTimer(BLString("spark02a_timer"));
    m.MayIgnite(start, nullptr);
    EXPECT_EQ(Timer(m, "spark02a_timer"), nullptr);
    // Group 01 gives no hint 05; a group without a receiver only ends.
    m.GetFlagList().Find(u"M02_sw2014_hint05")->mSet = false;
    m.OnTimer("spark01a_timer", 20.0f);
    EXPECT_TRUE(Burns(map.Get<EGenericObject>("spark01a_receiver")));
    EXPECT_FALSE(FlagSet(m, u"M02_sw2014_hint05"));
    // Nothing on the map is filed as a receiver for this group, so its timer has nothing to light.
    // The group still has to be marked as spent.
    m.OnTimer("spark02b_timer", 35.0f);
    EXPECT_FALSE(m.mSparkGroups.FindOrAdd("spark02b").mEnabled);
}

// --- Fires, vehicles and casualties ----------------------------------------------------

TEST_F(Mission2014_02Test, TheFireCountGivesHints03And04AndFailsAtTheMaximum) {
    M1402& m = Running();
    EGenericObject* shed = map.Get<EGenericObject>("s1_fire");
    const struct {
        int alreadyBurning;
        bool hint03, hint04, failed;
    } counts[] = {{13, false, false, false},
                  {14, true, false, false},
                  {19, true, true, false},
                  {23, true, true, false},
                  {24, true, true, true}};
    // The mission adds the new fire to objects, houses and vehicles together. For 24 already
    // burning the split is 22, 1 and 1, and with the new one the sum is 25, the shipped maximum,
    // which fails. Likewise 15 gives hint 03 and 20 gives hint 04, while 14 and 24 are still one
    // short of the next step. Flags stay set, so the rows have to rise.
    for (const auto& c : counts) {
        SetStatistic(m, "Burning Objects", c.alreadyBurning - 2);
        SetStatistic(m, "Burning Houses", 1);
        SetStatistic(m, "Burning Vehicles", 1);
        EXPECT_TRUE(m.MayIgnite(shed, nullptr));
        EXPECT_EQ(FlagSet(m, u"M02_sw2014_hint03"), c.hint03) << c.alreadyBurning + 1;
        EXPECT_EQ(FlagSet(m, u"M02_sw2014_hint04"), c.hint04) << c.alreadyBurning + 1;
        EXPECT_EQ(m.GetFailList().IsAnyRaised(), c.failed) << c.alreadyBurning + 1;
    }
    EXPECT_EQ(m.GetFailureTextId().ToNarrow(), "M02_sw2014_fail04");
    // CheckResult gives 0 while the mission goes on, 1 for success and 2 for failure.
    EXPECT_EQ(m.CheckResult(), 2);
    EXPECT_TRUE(Logged("music 0.50"));
}

TEST_F(Mission2014_02Test, TheFireloseObjectAndTheWarningShedOnFire) {
    M1402& m = Running();
    m.MayIgnite(map.Get<EGenericObject>("stage1firewarning"), nullptr);
    EXPECT_TRUE(FlagSet(m, u"M02_sw2014_hint02"));
    EXPECT_TRUE(Logged("music 0.10"));
    // Cleared so that a second change of the music would show; the first one would otherwise still
    // be in the log.
    script.log.clear();
    m.MayIgnite(map.Get<EGenericObject>("stage1firewarning"), nullptr);
    EXPECT_FALSE(Logged("music 0.10")) << "once only";
    EXPECT_FALSE(m.GetFailList().IsAnyRaised());
    m.MayIgnite(map.Get<EGenericObject>("firelose"), nullptr);
    // Index 3 is the fourth fail condition, the same one that too many fires raise. Here it is
    // raised by the object itself, with hardly anything else burning.
    EXPECT_TRUE(m.GetFailList()[3].mRaised);
    EXPECT_EQ(m.GetFailureSupervisorId().ToNarrow(), "M02_sw2014_superv_fail04");
}

TEST_F(Mission2014_02Test, BeforeTheGameStartsAFireCountsForNothing) {
    // Built but not started. A count of 40 is well over the maximum and the object would lose the
    // mission by itself, yet neither may raise a failure before the game has begun.
    M1402 m;
    SetRunningMission(&m);
    SetStatistic(m, "Burning Objects", 40);
    EXPECT_TRUE(m.MayIgnite(map.Get<EGenericObject>("firelose"), nullptr));
    EXPECT_FALSE(m.GetFailList().IsAnyRaised());
    EXPECT_TRUE(m.MayIgnite(nullptr, nullptr));
    // The mission is a local and ends with this scope, so it must not stay the running one.
    SetRunningMission(nullptr);
}

TEST_F(Mission2014_02Test, TheFirstDefectiveSquadVehicleFailsTheMissionACivilOneDoesNot) {
    M1402& m = Running();
    EVehicle* van = map.Vehicle("civil_van", 25);
    // Asking for the wreck effect is how the mission learns of a defective vehicle. The name comes
    // back empty in each case, while the squad's loss is counted and raises the failure on the
    // side.
    EXPECT_TRUE(m.GetWreckEffectName(van).IsEmpty());
    EXPECT_FALSE(m.GetFailList().IsAnyRaised());
    EXPECT_EQ(m.mSquadCarsLost, 0);
    EXPECT_TRUE(m.GetWreckEffectName(map.Get<EVehicle>("squad_tlf")).IsEmpty()) << "its own smoke";
    EXPECT_EQ(m.mSquadCarsLost, 1);
    EXPECT_TRUE(FlagSet(m, u"M02_sw2014_hint01"));
    EXPECT_EQ(m.GetFailureTextId().ToNarrow(), "M02_sw2014_fail03");
    EXPECT_TRUE(m.GetWreckEffectName(nullptr).IsEmpty());
}

TEST_F(Mission2014_02Test, DeathsFailWithTheirReasonAndTheEarliestAddedShows) {
    const struct {
        bool squad;
        const char* reason;
    } cases[] = {{false, "M02_sw2014_fail01"}, {true, "M02_sw2014_fail02"}};
    for (const auto& c : cases) {
        M1402& m = Running();
        // Each round has a new mission, so the two reasons do not mix. The mission of the second
        // round, with the squad's death raised, is the one used after the loop.
        m.OnPersonDied(c.squad ? SquadPerson("ff_down", 0) : map.Person("passer", 1));
        EXPECT_EQ(m.GetFailureTextId().ToNarrow(), c.reason);
        EXPECT_EQ(m.CheckResult(), 2);
    }
    // The squad's death was raised first, but the text is now that of the civilian: the place in
    // the list decides and not the time of the event.
    mission->OnPersonDied(map.Person("passer2", 1));
    EXPECT_EQ(mission->GetFailureTextId().ToNarrow(), "M02_sw2014_fail01") << "the earliest added";
    mission->OnPersonLifeBelow10(map.Person("passer3", 1));
    EXPECT_TRUE(FlagSet(*mission, u"M02_sw2014_hint06"));
}

TEST_F(Mission2014_02Test, AFailureDuringTheMeteorIsReportedRightAfterIt) {
    M1402& m = Running();
    SetStatistic(m, "Burning Objects", 1);
    m.MayBeDestroyed(map.Get("s1_fire"));
    m.OnPersonDied(map.Person("passer", 1));
    // A failure is noted at once but held back while the cutscene runs, through both flights and
    // the wait between. It must not be lost either: the first check after the wait reports it.
    EXPECT_EQ(m.CheckResult(), 0) << "not during the cutscene";
    m.OnCameraPathEnded();
    m.OnTimer("meteor_goto_wait", 2.0f);
    EXPECT_EQ(m.CheckResult(), 0);
    m.OnCameraPathEnded();
    m.OnTimer("meteor_wait", 2.0f);
    EXPECT_EQ(m.CheckResult(), 2);
}

// --- Objectives and result --------------------------------------------------------------

TEST_F(Mission2014_02Test, TheFireAndInjuredObjectivesFollowTheirCountsAndFallBackOnNewEvents) {
    M1402& m = Running();
    // Three people were injured in all and one still is, so the objective stands at 3 - 1 = 2 of
    // 3.
    SetStatistic(m, "Burning Objects", 2);
    SetStatistic(m, "Person injuries", 3);
    SetStatistic(m, "Injured Persons", 1);
    EXPECT_EQ(m.CheckResult(), 0);
    const EObjective* injured = Objective(m, M1402::kObjectiveInjured);
    EXPECT_EQ(injured->mCount, 2);
    EXPECT_EQ(injured->mTotal, 3);
    EXPECT_FALSE(injured->mDone);
    EXPECT_FALSE(Objective(m, M1402::kObjectiveFires)->mDone) << "fires burn";
    // The injured cared for while fires burn: its message; then the fires out, the last
    // objective, without one.
    SetStatistic(m, "Injured Persons", 0);
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_TRUE(injured->mDone);
    EXPECT_EQ(injured->mCount, 3);
    // A finished objective is announced only while another one is open. The fires still burn here,
    // so the message comes; when the fires follow as the last objective, nothing is said.
    EXPECT_EQ(Said(), (std::vector<std::string>{"M02_sw2014_superv_obj01a"}));
    SetStatistic(m, "Burning Objects", 0);
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_TRUE(Objective(m, M1402::kObjectiveFires)->mDone);
    EXPECT_TRUE(Said().empty()) << "every objective is done";
    // New events take them back.
    m.MayIgnite(map.Get<EGenericObject>("spark01a_start"), nullptr);
    EXPECT_FALSE(Objective(m, M1402::kObjectiveFires)->mDone);
    m.OnPersonInjured(map.Person("passer", 1));
    EXPECT_FALSE(injured->mDone);
    EXPECT_EQ(Said(), (std::vector<std::string>{"M02_sw2014_superv_obj02b", "M02_sw2014_superv_obj01b"}));
    // The fires out again while the injured wait: its message.
    SetStatistic(m, "Injured Persons", 1);
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_EQ(Said(), (std::vector<std::string>{"M02_sw2014_superv_obj02a"}));
}

TEST_F(Mission2014_02Test, TheContaminationObjectiveCountsAndADeadPersonLeavesItsTotal) {
    WriteParameters();
    M1402& m = Loaded();
    // Contaminated before the objective exists: counted, and the message plays.
    EPerson* early = map.Person("early", 1);
    // The opening flight still runs and the contamination objective does not exist yet. The
    // mission must count the person all the same and cope with the objective being absent.
    m.OnPersonContaminated(early, 1);
    EXPECT_EQ(m.mContaminatedTotal, 1);
    EXPECT_TRUE(Has(Said(), "M02_sw2014_superv_obj03b"));
    m.OnPersonContaminated(early, 0); // another kind: not this objective's
    EXPECT_EQ(m.mContaminatedTotal, 1);
    m.OnCameraPathEnded();
    // The hook was called directly and leaves the statistic as it was. It is set by hand because
    // the objective takes its first total from it when the meteor's cutscene ends.
    SetStatistic(m, "Contaminated Persons", 1);
    SetStatistic(m, "Burning Objects", 1);
    m.MayBeDestroyed(map.Get("s1_fire"));
    m.OnCameraPathEnded();
    m.OnTimer("meteor_goto_wait", 2.0f);
    m.OnCameraPathEnded();
    m.OnTimer("meteor_wait", 2.0f);
    const EObjective* objective = Objective(m, M1402::kObjectiveContaminated);
    ASSERT_NE(objective, nullptr);
    EXPECT_EQ(objective->mTotal, 1) << "created with the statistic as its total";
    EPerson* second = map.Person("second", 1);
    m.OnPersonContaminated(second, 1);
    EXPECT_EQ(objective->mTotal, 2);
    m.OnPersonDecontaminated(early, 1);
    EXPECT_EQ(objective->mCount, 1);
    EXPECT_FALSE(objective->mDone);
    Said();
    // A person who died can no longer be decontaminated, so leaving the contaminated lowers the
    // total instead of raising the count. The objective goes from 1 of 2 to 1 of 1 and is done;
    // without that it could not be completed after a death.
    second->mLifeState = EPerson::kDead;
    m.OnPersonDecontaminated(second, 1);
    EXPECT_EQ(m.mContaminatedTotal, 1);
    EXPECT_EQ(objective->mTotal, 1);
    EXPECT_TRUE(objective->mDone);
    EXPECT_TRUE(Has(Said(), "M02_sw2014_superv_obj03c")) << "other objectives are open";
    // A done objective opens again when someone new is contaminated, with its own message.
    m.OnPersonContaminated(map.Person("third", 1), 1);
    EXPECT_FALSE(objective->mDone);
    EXPECT_TRUE(Has(Said(), "M02_sw2014_superv_obj03b"));
    m.OnPersonDecontaminated(nullptr, 1);
}

TEST_F(Mission2014_02Test, SuccessWaitsForTheSupervisorAndTheAchievementThenComesThroughTheProgressWindow) {
    M1402& m = AfterMeteor();
    // With the injured at 0 and the contamination objective set by hand, all conditions for
    // success hold. What follows are the gates that delay it, one after the other: the
    // supervisor's queue, the achievement's pop-up, then the progress window.
    SetStatistic(m, "Injured Persons", 0);
    m.GetObjectives().SetDone(BLString(M1402::kObjectiveContaminated), true);
    Supervisor::QueueMessage(u"M02_sw2014_superv_obj02a");
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_FALSE(Logged("progress 2014 0")) << "the supervisor is busy";
    Said();
    // The recorder now tells the mission that the pop-up is open. The same check that awards the
    // achievement therefore has to stop before the progress window.
    script.achievementShowing = true;
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_TRUE(Logged("achievement 39"));
    EXPECT_TRUE(GetAchievements()->IsAchieved(M1402::kAchievement));
    EXPECT_FALSE(Logged("progress 2014 0")) << "the pop-up is open";
    script.achievementShowing = false;
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_TRUE(Logged("progress 2014 0"));
    EXPECT_TRUE(Logged("music 0.60"));
    EXPECT_TRUE(Logged("objectives view"));
    EXPECT_EQ(m.CheckResult(), 0) << "until the player continues";
    // Closing the window is what lets the result through. Until then the mission keeps answering
    // 0, however often it is asked.
    m.OnProgress2014Closed();
    EXPECT_EQ(m.CheckResult(), 1);
}

TEST_F(Mission2014_02Test, AContaminatedSquadUnitCostsTheAchievementNotTheSuccess) {
    M1402& m = AfterMeteor();
    SetStatistic(m, "Injured Persons", 0);
    m.GetObjectives().SetDone(BLString(M1402::kObjectiveContaminated), true);
    m.mNoContamination = false;
    EXPECT_EQ(m.CheckResult(), 0);
    // Drops whatever the first check made the supervisor say, since a busy supervisor holds the
    // progress window back.
    Said();
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_FALSE(Logged("achievement 39"));
    EXPECT_TRUE(Logged("progress 2014 0"));
    // Before the meteor nothing completes, even with every objective done.
    M1402& early = Running();
    SetStatistic(early, "Burning Objects", 0);
    SetStatistic(early, "Injured Persons", 0);
    script.log.clear();
    EXPECT_EQ(early.CheckResult(), 0);
    EXPECT_FALSE(Logged("progress 2014 0"));
}

TEST_F(Mission2014_02Test, TheClosingVoiceFollowsTheScoreAndTheHints) {
    M1402& m = Running();
    EMissionScore score;
    score.mScore = 0.95f;
    EXPECT_EQ(m.GetSuccessSupervisorId(score).ToNarrow(), "M02_sw2014_superv_end01");
    score.mScore = 0.5f;
    // A rfind that starts at 0 finds the text at the very beginning or not at all, so this checks
    // the start of the name. A middling score without special hints gets one of the general
    // closing messages.
    EXPECT_EQ(std::string(m.GetSuccessSupervisorId(score).ToNarrow().GetText()).rfind("SUPERV_RES", 0), 0u);
    m.GetFlagList().Find(u"M02_sw2014_hint06")->mSet = true;
    EXPECT_EQ(m.GetSuccessSupervisorId(score).ToNarrow(), "M02_sw2014_superv_end03");
    // Hint 06 is still set, so this shows the order between the two as well: hint 04 wins over
    // hint 06.
    m.GetFlagList().Find(u"M02_sw2014_hint04")->mSet = true;
    EXPECT_EQ(m.GetSuccessSupervisorId(score).ToNarrow(), "M02_sw2014_superv_end02");
}

// --- Saved form -------------------------------------------------------------------------

TEST_F(Mission2014_02Test, TheSavedFormKeepsEveryFieldAndRefusesCutOrOverlongOnes) {
    // The mission is brought into a state with many fields away from their starting values: a
    // shown cloud, a contaminated person, a spark countdown and a rain fade under way. Two fields
    // that were both still at their default could be swapped without any check noticing.
    M1402& m = AfterMeteor();
    m.OnTimer("toxicCloud_cloud1_timer", 5.0f);
    m.OnObjectInTrigger("cloud1", map.Person("passer", 1));
    m.MayIgnite(map.Get<EGenericObject>("spark02a_start"), nullptr);
    m.OnTimer("rain_fadeout", 300.0f);
    m.StepRainFade(12.5f);
    m.mSquadCarsLost = 3;
    m.mSucceeded = true;
    const std::vector<uint8_t> bytes = Save(m);
    // The number is stored with its lowest byte first: 123456789 is 0x075bcd15, so the bytes are
    // 15, cd, 5b and 07. Standing last, it shows that the save was written to its end.
    const std::vector<uint8_t> end = {0x15, 0xcd, 0x5b, 0x07}; // 123456789
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), end);
    M1402 read;
    ASSERT_TRUE(Load(read, bytes));
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_EQ(read.mClouds.size(), m.mClouds.size());
    EXPECT_EQ(read.mClouds[0].mName, "cloud1");
    EXPECT_EQ(read.mClouds[0].mTriggerId, m.mClouds[0].mTriggerId);
    EXPECT_EQ(read.mMeteor.mActionObjectIds, m.mMeteor.mActionObjectIds);
    EXPECT_EQ(read.mHeldLifeLoss, m.mHeldLifeLoss);
    EXPECT_EQ(read.mSquadCarsLost, 3);
    EXPECT_FLOAT_EQ(read.mRainFadeElapsed, 12.5f);
    EXPECT_EQ(std::string(read.mCameraPaths[2].mName.ToNarrow().GetText()), "meteorite");
    // Saves the base class's part alone to learn its length. The qualified call goes past the
    // mission's own override, so the rest of the bytes is what this mission adds.
    const size_t basePart = SaveBy([&](EArchive& a) { return m.EMission::SerializeTo(a); }, 291).size();
    // Every shorter length from the base part's end up to one byte less than the whole is tried.
    // Loading has to fail for each and leave the clouds empty, which means that values read before
    // the cut must not have gone into the mission.
    for (size_t cut = basePart; cut < bytes.size(); ++cut) {
        M1402 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
        EXPECT_TRUE(cutRead.mClouds.empty()) << "a refused save changes nothing: " << cut;
    }
    // The count of action times (after the base part, the three camera paths, the state
    // and two floats) beyond the bytes left is refused before anything is made.
    size_t at = basePart;
    // A path takes 4 bytes for the length of its name, 2 for each character, two single bytes and
    // 8 for its two speeds: "meteorite" with 9 characters makes 4 + 18 + 2 + 8 = 32. A change to
    // the saved form has to be followed here.
    for (const EMissionCameraFlight& path : m.mCameraPaths)
        at += 4 + 2 * size_t(path.mName.GetLength()) + 1 + 1 + 8;
    at += 4 + 8;
    // Guards the sum above: the lowest byte of the count must be 2, for the two action times, or
    // the next lines would spoil some other field.
    ASSERT_EQ(bytes[at], 2u);
    std::vector<uint8_t> overlong = bytes;
    // The highest byte turns the count from 2 into 0x7f000002, over two thousand million entries.
    // A reader that made room before comparing this with the bytes left would ask for gigabytes.
    overlong[at + 3] = 0x7f;
    M1402 bad;
    EXPECT_FALSE(Load(bad, overlong));
    EXPECT_TRUE(bad.mMeteor.mActionTimes.empty());
}

TEST_F(Mission2014_02Test, ASaveDuringTheApproachFlightLoadsAndPlaysOnToTheSameEnd) {
    // Plays the rest of the mission by the same calls on whichever mission it gets and writes down
    // what can be seen. The records of the mission that went on and of the one that was loaded can
    // then be compared as a whole.
    const auto playOn = [this](M1402& m) {
        std::vector<std::string> seen;
        m.OnCameraPathEnded();
        m.OnTimer("meteor_show_scene2", 3.0f);
        m.OnTimer("meteor_action0", 2.0f);
        m.OnTimer("meteor_goto_wait", 2.0f);
        seen.push_back("state " + std::to_string(m.mCutsceneState));
        m.OnCameraPathEnded();
        m.OnTimer("meteor_wait", 2.0f);
        m.OnTimer("toxicCloud_cloud2_timer", 15.0f);
        EPerson* p = map.Get<EPerson>("passer");
        // Both rounds use the same person on the same map. Without this he would still be
        // contaminated from the first round and not count in the second.
        p->mContaminated[1] = 0;
        m.OnObjectInTrigger("cloud2", p);
        seen.push_back("contaminated " + std::to_string(m.mContaminatedTotal));
        seen.push_back("trigger " + std::to_string(map.Get<ETrigger>("cloud2")->mActive));
        seen.push_back("action shown " + std::to_string(!map.Get("action1_smoke")->mHidden));
        SetStatistic(m, "Burning Objects", 0);
        SetStatistic(m, "Injured Persons", 0);
        m.GetObjectives().SetDone(BLString(M1402::kObjectiveContaminated), true);
        m.CheckResult();
        for (const std::string& s : Said()) seen.push_back(s);
        m.OnProgress2014Closed();
        seen.push_back("result " + std::to_string(m.CheckResult()));
        return seen;
    };
    map.Person("passer", 1);
    M1402& m = Running();
    SetStatistic(m, "Burning Objects", 1);
    m.MayBeDestroyed(map.Get("s1_fire"));
    ASSERT_EQ(m.mCutsceneState, 2);
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new M1402();
    ASSERT_TRUE(Load(*loaded, bytes));
    EXPECT_EQ(loaded->mCutsceneState, 2);
    EXPECT_EQ(loaded->mMeteor.mActionObjectIds, m.mMeteor.mActionObjectIds);
    SetRunningMission(&m); // a new mission makes itself the running one
    const std::vector<std::string> played = playOn(m);
    // The first round has changed the map that both missions share: the action objects are shown,
    // the cloud's trigger works and the achievement is recorded. All this is put back to where it
    // stood at the save, or the second round would find its results already there.
    for (const char* name : {"action1_smoke", "action2_blast"}) map.Get(name)->Hide();
    map.Get<ETrigger>("cloud2")->mActive = false;
    GetAchievements()->mRecords[M1402::kAchievement].mAchieved = false;
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    EXPECT_EQ(playOn(*loaded), played);
    // Equal records could also come from two rounds in which nothing happened. These checks make
    // sure that the close-up, the cloud and the success were really reached.
    EXPECT_EQ(played.back(), "result 1");
    EXPECT_TRUE(Has(played, "state 3"));
    EXPECT_TRUE(Has(played, "trigger 1"));
}

TEST_F(Mission2014_02Test, AGameSavedDuringAFlightFliesItAgainSoThatItsEndComes) {
    WriteParameters();
    M1402& m = Loaded();
    ASSERT_EQ(m.mCutsceneState, 1);
    // Two saves are taken from one mission, in the opening flight and in the approach, and both
    // are loaded further down, after it has been deleted.
    const std::vector<uint8_t> opening = Save(m);
    SetStatistic(m, "Burning Objects", 1);
    m.OnCameraPathEnded();
    m.MayBeDestroyed(map.Get("s1_fire"));
    ASSERT_EQ(m.mCutsceneState, 2);
    const std::vector<uint8_t> approach = Save(m);
    for (const auto& [bytes, state] : {std::pair{opening, 1}, std::pair{approach, 2}}) {
        auto* loaded = new M1402();
        ASSERT_TRUE(Load(*loaded, bytes));
        delete mission;
        mission = loaded;
        SetRunningMission(mission);
        // The mission moves on when a flight ends, so one loaded in the middle of a flight would
        // wait for an end that never comes. This call starts the flight of the saved state again;
        // the state itself stays as it was.
        loaded->OnSaveLoaded();
        EXPECT_EQ(loaded->mCutsceneState, state);
        EXPECT_TRUE(loaded->GetCutscene()->IsRunning()) << state;
        EXPECT_TRUE(loaded->mCutsceneRunning) << state;
        loaded->OnCameraPathEnded();
        if (state == 1) {
            EXPECT_EQ(loaded->mCutsceneState, 0);
            EXPECT_TRUE(Timer(*loaded, "rain_fadeout")->mRunning);
        } else {
            EXPECT_NE(Timer(*loaded, "meteor_goto_wait"), nullptr) << "the approach's end came";
        }
    }
}

TEST_F(Mission2014_02Test, WithoutItsCameraLocationsEachFlightEndsAtOnce) {
    // The map is left without the places the flights go to, so no flight can start and none can
    // report its end. The mission has to take the step after a flight by itself, and accordingly
    // this test does not call OnCameraPathEnded.
    for (const mediagen::ManifestCamera& c : mediagen::Mission2014_02Manifest().cameras) {
        scene->RemoveCameraLocation(c.name);
        ASSERT_EQ(scene->FindCameraLocation(c.name), nullptr) << c.name;
    }
    WriteParameters();
    M1402& m = Loaded();
    EXPECT_EQ(m.mCutsceneState, 0) << "the opening would never end";
    SetStatistic(m, "Burning Objects", 1);
    m.MayBeDestroyed(map.Get("s1_fire"));
    EXPECT_TRUE(m.mMeteorStarted);
    EXPECT_NE(Timer(m, "meteor_goto_wait"), nullptr) << "the approach ended at once";
    // The timers between the flights still have to run out; it is the flights alone that are
    // skipped.
    m.OnTimer("meteor_goto_wait", 2.0f);
    EXPECT_NE(Timer(m, "meteor_wait"), nullptr) << "and the close-up too";
    m.OnTimer("meteor_wait", 2.0f);
    EXPECT_TRUE(m.mMeteorDone);
    EXPECT_EQ(m.mCutsceneState, 0);
}

// Every text id the mission's code names is in the string table.
TEST_F(Mission2014_02Test, EveryTextIdOfTheScriptIsInTheStringTable) {
    // The test data's folder comes from the environment, or else from a path relative to where the
    // tests are started. Two steps up from it lies the root with the string table and the sources.
    const char* data = std::getenv("Q4_TEST_DATA");
    const std::string root = std::string(data ? data : "tests/data") + "/../../";
    std::set<std::string> known;
    std::ifstream table(root + "media-src/strings/en.tsv");
    ASSERT_TRUE(table.good());
    // The id is the text before a line's first tab. A line without a tab is passed over.
    for (std::string line; std::getline(table, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) known.insert(line.substr(0, tab));
    // Matches a whole quoted text, with or without the u in front, that begins with one of the two
    // prefixes. The first group is the id without its quotes and is what gets looked up.
    static const std::regex id("u?\"((M02_sw2014|M2014_02)[A-Za-z0-9_]+)\"");
    int found = 0;
    for (const char* file : {"EMission2014_02.cpp", "EMission2014_02Course.cpp", "EMission2014_02Events.cpp",
                             "EMission2014_02.h"}) {
        std::ifstream source(root + "Game/mission/missions/addons/" + file);
        ASSERT_TRUE(source.good()) << file;
        std::stringstream text;
        text << source.rdbuf();
        // Kept in a variable of its own because the iterators below and their matches point into
        // this text and must not outlive it.
        const std::string code = text.str();
        for (auto it = std::sregex_iterator(code.begin(), code.end(), id); it != std::sregex_iterator();
             ++it) {
            ++found;
            EXPECT_TRUE(known.count((*it)[1])) << (*it)[1] << " is not in en.tsv";
        }
    }
    // If the pattern stopped matching, the loop above would check nothing and still pass; a lower
    // bound on the finds catches that.
    EXPECT_GT(found, 30);
    // The numbered hints are also looked up by their assembled names, so they are covered even
    // where the source does not spell one out in full.
    for (int i = 0; i <= 10; ++i) {
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        EXPECT_TRUE(known.count("M02_sw2014_hint" + n)) << n;
    }
    for (int i = 0; i <= 7; ++i) EXPECT_TRUE(known.count("M02_sw2014_hint_supply0" + std::to_string(i))) << i;
    EXPECT_TRUE(known.count("ID_22_2014"));
}

} // namespace
