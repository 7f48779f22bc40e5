// The 2013 pack's second mission on its manifest's map built in code, with the squad's
// kinds given to the map's persons: what the map load files (clouds on their paths, spark
// trees with their partners, lava hidden), the parameter file, the three phases with
// their cutscenes and shakes, the clouds striking persons and leaving at their paths' end,
// the spark trees, the fire plane's ready cycle, reserves and losses, each failure reason
// in its order, the objectives, the progress window and success, and the saved form (also
// taken mid-course and played on to the end).

#include "Game/effects/EFireObject.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2013_02.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "platform/os/random.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/pack2013_02manifest.h"

#include <algorithm>
#include <cmath>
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
using M = EMission2013_02;

// Drives the mission through its callbacks by hand, with few real frames: a test sets statistics,
// reports ignitions, deaths or lost vehicles, fires timers by name and ends camera paths, then
// looks at the mission's fields and at what it put out. Output is read in two places, the
// supervisor's message queue, which Said() empties as it reads, and the script recorder's log,
// which tests clear by hand. Parameters have to be written before Loaded() starts a mission, and
// Running(), InGasPhase() and InMagmaPhase() build on one another to reach a phase. Loaded()
// replaces the mission but not the map, so hurt persons, wrecks and moved objects carry over to a
// second mission in the same test.
class Mission2013_02Test : public MissionTest {
protected:
    // The order matters: the commands must be registered before the map is built and the squad's
    // persons are assigned theirs by name.
    Mission2013_02Test() : map(*scene) {
        ECommandManager::CreateInstance();
        // A command is made only when the manager does not know it yet, so the names are not
        // registered twice.
        for (const char* name : {"Extinguish", "GetShears"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        SetMissionScriptDisplay(&script);
        Game::SetTimeSource([] { return sClock; });
        // The achievements are reached through a global accessor and outlive a mission, so an
        // award from an earlier run has to be cleared for the tests that look for its log line.
        GetAchievements()->mRecords[M::kAchievement].mAchieved = false;
        map.Build(mediagen::Mission2013_02Manifest());
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            auto* p = dynamic_cast<EPerson*>(n->value);
            const std::string name = p ? p->GetNarrowName().GetText() : "";
            // rfind with position 0 is a "starts with" test. An entry that is not an EPerson gets
            // the empty name and is skipped here too, so p is not null below.
            if (name.rfind("squad_", 0) != 0) continue;
            p->mRole = std::make_unique<PersonRoleInfo>(p, EPerson::kRoleSquad);
            p->mIsSquadUnit = true;
            // This firefighter carries both commands on purpose. The cloud test sets him against
            // one who has Extinguish alone and expects only the one with shears to be struck.
            if (name == "squad_ff") {
                p->AssignCommand("Extinguish", true);
                p->AssignCommand("GetShears", true);
            }
            if (name == "squad_doctor") p->GetRole()->mCanHeal = true;
            if (name == "squad_bearer") p->GetRole()->mIsStretcherBearer = true;
        }
        // The reserve vehicles start hidden and waiting, the state from which the mission can
        // bring them in; the tests on losses then look at mBroughtIn.
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value);
                v && std::string(v->GetNarrowName().GetText()).rfind(mediagen::kQ1302ReservePrefix, 0) == 0) {
                v->mWaitForMission = true;
                v->Hide();
            }
        os::srand(1);
    }
    // Teardown goes from the mission outwards: the running mission pointer is dropped before its
    // object is deleted, and the display and the time source are unset because they refer to this
    // fixture.
    ~Mission2013_02Test() override {
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        SetMissionScriptDisplay(nullptr);
        Game::SetTimeSource(nullptr);
        // The objects still hold commands, so these are taken off them before the manager goes.
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) object->RemoveAllCommands();
        ECommandManager::DestroyInstance();
    }
    // The shipped parameters, with some values replaced or keys left out ("" drops it).
    void WriteParameters(const std::vector<std::pair<std::string, std::string>>& changes = {}) {
        std::vector<std::pair<std::string, std::string>> values;
        // The pair is bound by value, so a replacement alters this copy and not the manifest's
        // list. A change whose key the shipped parameters lack has no effect, since only shipped
        // keys are walked.
        for (auto [key, value] : mediagen::Mission2013_02Parameters()) {
            for (const auto& [k, v] : changes)
                if (k == key) value = v;
            if (!value.empty()) values.emplace_back(key, value);
        }
        base.WriteParameters(M::kParameterFile, values);
    }
    // The fixture owns the mission, and loading again deletes the one before. A reference returned
    // by an earlier call, or by a helper built on this one, must not be used afterwards. Without a
    // parameter file written first, the mission keeps its built-in defaults.
    M& Loaded() {
        delete mission;
        mission = new M();
        // The mission is made the running one before the game starts it, so code that asks for the
        // running mission during the start finds this one.
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // Started on the shipped parameters, its opening flight over, nothing said yet.
    M& Running() {
        // Writes the shipped file again, so changes a test made to the parameters earlier do not
        // reach a mission started here.
        WriteParameters();
        M& m = Loaded();
        m.OnCameraPathEnded();
        // Called for its side effect: it throws away what the opening put in the queue, so a test
        // sees just its own messages.
        Said();
        script.log.clear();
        return m;
    }
    // Running, past the gas cutscene (phase 1).
    M& InGasPhase() {
        M& m = Running();
        // One burning object is few enough to leave phase 0, but the statistic alone changes
        // nothing. The mission looks at it when MayBeDestroyed reports a fire, so the two calls
        // belong together in this order.
        SetStatistic(m, "Burning Objects", 1);
        m.MayBeDestroyed(map.Get("fire_start01"));
        // The first end leads from the approach to the fountain's own flight, the second closes
        // that flight and with it the cutscene.
        m.OnCameraPathEnded();
        m.OnCameraPathEnded();
        Said();
        script.log.clear();
        return m;
    }
    // In phase 2, its cutscenes over.
    M& InMagmaPhase() {
        M& m = InGasPhase();
        // Fires the timer by name instead of waiting out its ninety seconds. As in the gas phase,
        // two path ends follow, one for the approach and one for the fountains.
        m.OnTimer("Start3rdGamePhase", 0.0f);
        m.OnCameraPathEnded();
        m.OnCameraPathEnded();
        Said();
        script.log.clear();
        return m;
    }
    // Reading empties the queue, so a second call in a row returns nothing. A test that needs
    // several facts about the same messages has to keep the returned list.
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
    // The mission can only add to a statistic, so the wanted value is reached by adding the
    // difference: going from 2 to 1 adds -1, and setting the present value adds 0.
    static void SetStatistic(M& m, const char* name, int value) {
        m.AddStatistic(name, value - m.GetStatistic(name));
    }
    // False both for a timer that is stopped and for one that does not exist. Tests that must tell
    // these apart use Duration() or look the timer up themselves.
    static bool Running(M& m, const char* timer) {
        const EMissionTimer* t = m.GetTimers().Find(BLString(timer));
        return t && t->mRunning;
    }
    // A missing timer gives -1, which tells it from one that was added but not started: that one
    // still reports its duration.
    static float Duration(M& m, const char* timer) {
        const EMissionTimer* t = m.GetTimers().Find(BLString(timer));
        return t ? t->mDuration : -1.0f;
    }
    // Takes the first person of that name in the scene's list, or null when there is none.
    EPerson* First(const char* name) {
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* p = dynamic_cast<EPerson*>(n->value); p && missionkit::NameIs(p, name)) return p;
        return nullptr;
    }
    EVehicle* Vehicle(const char* name) { return map.Get<EVehicle>(name); }
    EPath* Path(const char* name) { return dynamic_cast<EPath*>(scene->FindPathByNameA(name)); }
    // A fire child on the object, burning or not.
    EFireObject* Fire(EGenericObject* owner, bool burning) {
        // Fuel above zero lets the fire be lit; a test sets it to 0 to stand for something burnt
        // out. The link is made both ways, parent and child list, so the fire can be found from
        // its owner and the owner from the fire.
        auto* fire = map.File(new EFireObject(), "fire");
        fire->mFuel = 1.0f;
        fire->mParent = owner;
        fire->mBurning = burning;
        owner->mFireChildren.push_back(fire);
        return fire;
    }
    // A person set down elsewhere, in the grid's cells of that place.
    void Move(EGenericObject* object, float x, float y) {
        // The object leaves the grid while its old bounds still stand and is added again once the
        // new ones are set; moved without this, it would stay filed under its old place.
        scene->GetGrid().RemoveActor(object, true);
        object->SetPosition(x, y, 0.0f);
        object->mBoundsCentre = object->mPosition;
        // A box 40 wide and deep and 180 high around the spot: for (-3000, -600) it runs from
        // -3020 to -2980 and from -620 to -580.
        object->mBoxMin = VisVector_cl(x - 20, y - 20, 0, 1);
        object->mBoxMax = VisVector_cl(x + 20, y + 20, 180, 1);
        scene->GetGrid().AddActor(object);
    }
    int32_t CloudId(int number) {
        // The number is padded to two digits, so 3 becomes gasfountain03_cloud and 12 becomes
        // gasfountain12_cloud. A cloud the map lacks gives -1, the same value the mission keeps in
        // a slot it could not fill.
        char name[32];
        std::snprintf(name, sizeof name, "gasfountain%02d_cloud", number);
        EGenericObject* cloud = map.Get(name);
        return cloud ? cloud->GetID() : -1;
    }
    // The rescue objective's state as the journal shows it, or "none".
    std::string Rescue(M& m) {
        // Writes state, count and total in one string, so a single comparison covers all three:
        // "open 0/2" means two injured and none cared for yet.
        const EObjective* o = m.GetObjectives().Find(BLString("M2013_02_OBJECTIVE_02"));
        if (!o) return "none";
        return std::string(o->mDone ? "done " : "open ") + std::to_string(o->mCount) + "/" +
               std::to_string(o->mTotal);
    }

    // Static so that the time source, a lambda without captures, can read it. No test here writes
    // it: a test that needs time to have passed sets a shake's start back instead.
    static inline float sClock = 1000.0f;
    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    // Owned by the fixture: deleted by the destructor and by the next Loaded(). A test that puts
    // another mission here must delete the old one first.
    M* mission = nullptr;
};

// --- Bad input and the map's filing ---------------------------------------------------------

TEST_F(Mission2013_02Test, CloudsTakeThePathsInTurnAndWhatTheMapLacksStaysUnfound) {
    // Twelve clouds on the map (the manifest's six and six more); the file's counts decide
    // how many slots there are and how the paths are dealt out.
    for (int n = 7; n <= 12; ++n) {
        // Filed under the same padded names as the manifest's own clouds, so the mission's search
        // by number finds 7 to 12 as well.
        char name[32];
        std::snprintf(name, sizeof name, "gasfountain%02d_cloud", n);
        map.File(new EObject(), name, -3000, -500);
    }
    const struct {
        // Cloud n is dealt path (n - 1) mod paths + 1. With 3 paths cloud 10 gets 9 mod 3 = 0, so
        // path 1, and cloud 12 gets 11 mod 3 = 2, so path 3. With 4 paths clouds 4 and 8 both fall
        // on the fourth, while cloud 5 starts again at the first.
        const char* clouds;
        const char* paths;
        std::vector<std::pair<int, const char*>> expected; // cloud number, path (null: -1)
        size_t slots;
    } rows[] = {
        {"12",
         "3",
         {{1, "gasfountain01_cloud_path"},
          {3, "gasfountain03_cloud_path"},
          {10, "gasfountain01_cloud_path"},
          {12, "gasfountain03_cloud_path"}},
         12},
        // A fourth path the map does not have: the clouds dealt to it keep -1.
        {"12", "4", {{4, nullptr}, {8, nullptr}, {5, "gasfountain01_cloud_path"}}, 12},
        {"6", "3", {{6, "gasfountain03_cloud_path"}}, 6},
    };
    for (const auto& row : rows) {
        WriteParameters({{"ToxicCloud_NumCloud", row.clouds}, {"ToxicCloud_NumPath", row.paths}});
        M& m = Loaded();
        // Fatal on purpose, since the loop below indexes the slots by cloud number.
        ASSERT_EQ(m.mClouds.size(), row.slots) << row.clouds << "/" << row.paths;
        for (const auto& [number, path] : row.expected) {
            // Slots are in cloud order from 0, so cloud 10 sits at index 9.
            EXPECT_EQ(m.mClouds[size_t(number - 1)].first, CloudId(number)) << number;
            EXPECT_EQ(m.mClouds[size_t(number - 1)].second, path ? Path(path)->GetID() : -1)
                << "cloud " << number << " with " << row.paths << " paths";
        }
    }
    // More clouds asked for than the map has: the slots beyond stay unfound.
    WriteParameters({{"ToxicCloud_NumCloud", "14"}});
    M& more = Loaded();
    ASSERT_EQ(more.mClouds.size(), 14u);
    // Cloud 13 would be dealt path 1, which the map has, yet the slot holds -1 in both halves:
    // without a cloud no path is filed either.
    EXPECT_EQ(more.mClouds[12], (std::pair<int32_t, int32_t>{-1, -1}));
    EXPECT_EQ(more.mClouds[13], (std::pair<int32_t, int32_t>{-1, -1}));
    // A count no map could meet allocates nothing for it.
    WriteParameters({{"ToxicCloud_NumCloud", "2000000000"}});
    // The number of objects in the scene is the upper bound, as there cannot be more clouds than
    // objects. Slots for two billion pairs of 32-bit ids would take 16 GB. A negative count,
    // checked next, must give no slots at all.
    EXPECT_LE(Loaded().mClouds.size(), size_t(scene->mObjects.GetCount()));
    WriteParameters({{"ToxicCloud_NumCloud", "-5"}});
    EXPECT_TRUE(Loaded().mClouds.empty());
}

// Ten numbers are asked for and three trees come out. 01 and 02 are complete in the manifest, 03
// has no effect, 04 has no target, 05 to 09 are missing and 10 is complete. A gap in the numbers
// must not end the search, or tree 10 would be lost.
TEST_F(Mission2013_02Test, SparkTreesAreListedOnlyWithTheirTargetAndEffect) {
    map.File(new EObject(), "funkenflug03", 0, 0);
    map.File(new EObject(), "funkenflug03_target", 0, 0); // no effect
    map.File(new EObject(), "funkenflug04", 0, 0);
    map.File(new EObject(), "funkenflug04_pfx", 0, 0); // no target
    map.File(new EObject(), "funkenflug10", 0, 0);
    map.File(new EObject(), "funkenflug10_pfx", 0, 0);
    map.File(new EObject(), "funkenflug10_target", 0, 0);
    map.File(new EObject(), "funkenflug010_target", 0, 0); // a leading zero past nine is not ours
    WriteParameters({{"TreeParticleEffect_Num", "10"}});
    M& m = Loaded();
    std::vector<std::string> names;
    for (const EMissionSparkEffect& s : m.mSparkEffects) {
        names.push_back(s.mName.GetText());
        EXPECT_FALSE(s.mActive);
    }
    // The list is in number order without holes, so tree 10 stands at index 2 and not at 9.
    EXPECT_EQ(names, (std::vector<std::string>{"funkenflug01", "funkenflug02", "funkenflug10"}));
    EXPECT_EQ(std::string(m.mSparkEffects[2].mEffectName.GetText()), "funkenflug10_pfx");
    EXPECT_EQ(std::string(m.mSparkEffects[2].mTargetName.GetText()), "funkenflug10_target");
}

TEST_F(Mission2013_02Test, TheMapLoadSetsUpTheCourseAndAMissingFileKeepsTheDefaults) {
    // No parameter file has been written at this point, so these are the values a new mission
    // starts with.
    M& defaults = Loaded();
    EXPECT_FLOAT_EQ(defaults.mCloudDistance, 1200.0f);
    EXPECT_FLOAT_EQ(defaults.mSparkTime, 5.0f);
    EXPECT_FLOAT_EQ(defaults.mFirePlaneReadyTime, 30.0f);
    EXPECT_EQ(defaults.mStepOneToTwo, 1);
    EXPECT_TRUE(defaults.mClouds.empty());
    EXPECT_TRUE(defaults.mSparkEffects.empty());
    EXPECT_EQ(defaults.mCutsceneState, 0) << "no flight without its course: the cutscene ends at once";
    EXPECT_EQ(Duration(defaults, "HintTimer04"), -1.0f) << "read with the file only";

    // An empty value leaves the key out of the file, which is not the same as having no file: the
    // missing key then reads 0, not the built-in default.
    WriteParameters({{"ToxicCloud_Distance", "6"}, {"TimeTruckWaitTime", "4"}, {"Fail_MaxCampObjBurn", ""}});
    script.log.clear();
    script.derrickPercent = -1; // the recorder notes new values only: a new mission starts afresh
    M& m = Loaded();
    EXPECT_EQ(script.log.front(), "soundtrack 2013_02 0.00");
    EXPECT_TRUE(Logged("derrick 0"));
    // A metre is 50 map units, so 6 metres give 300; the default of 1200 is 24 metres.
    EXPECT_FLOAT_EQ(m.mCloudDistance, 300.0f) << "six metres";
    EXPECT_FLOAT_EQ(m.GetTruckWaitTime(), 4.0f);
    EXPECT_EQ(m.mMaxCampFires, 0) << "a key the file lacks reads 0";
    EXPECT_EQ(m.mMaxDiggingFires, 6);
    EXPECT_TRUE(Running(m, "HintTimer04"));
    EXPECT_FLOAT_EQ(Duration(m, "HintTimer04"), 60.0f);
    // The two checks go together: not running, yet with a duration of 30 instead of -1, so the
    // timer is there and waits for the plane's first order.
    EXPECT_FALSE(Running(m, "IsFirePlaneReadyTime")) << "added, not started";
    EXPECT_FLOAT_EQ(Duration(m, "IsFirePlaneReadyTime"), 30.0f);
    EXPECT_TRUE(map.Get("fountain01_lava")->mHidden);
    EXPECT_TRUE(map.Get("fountain02_lava")->mHidden);
    EXPECT_EQ(m.mCutsceneState, M::kOpening);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    EXPECT_FALSE(m.IsCameraPathHeld()) << "the opening flight looks along its course";
    const char* flights[] = {"cutscene", "gasfountain01", "gasfountain0", "fountain01", "fountain0"};
    // The third and fifth names are beginnings of the second and fourth. The flights must
    // therefore tell their camera locations apart by more than a matching start.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(std::string(m.mFlights[i].mPathName.GetText()), flights[i]);
    EXPECT_FLOAT_EQ(m.mFlights[2].mSpeed, 4.0f);
    // The reserves: engines from the second lost one (tankers never on their own), an
    // ambulance for a lost helicopter.
    const std::vector<EReinforcementRequest>& requests = m.GetReinforcementRequests();
    // Returns a copy of the request with this key. The key must be in the list, since the iterator
    // found is dereferenced at once.
    auto request = [&](int32_t key) {
        return *std::find_if(requests.begin(), requests.end(),
                             [key](const auto& r) { return r.mKey == key; });
    };
    EXPECT_EQ(request(M::kTLF).mThreshold, 2);
    // With -1 a lost tanker calls for nothing through its own request. It still counts towards the
    // engine's two, as the test on lost engines shows.
    EXPECT_EQ(request(M::kGTF).mThreshold, -1);
    EXPECT_EQ(request(M::kRHC).mVehicleType, M::kRTW);
    EXPECT_EQ(request(M::kRTW).mHintId, BLWString(u"M02_sw2013_hint_nachschub02"));
    EXPECT_EQ(request(M::kLFKF).mHintId, BLWString(u"M02_sw2013_hint_nachschub04"));
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, 0);
    EXPECT_TRUE(Logged("unit bars closed"));
    EXPECT_NE(m.GetObjectives().Find(BLString("M2013_02_OBJECTIVE_01")), nullptr);
    EXPECT_EQ(m.GetObjectives().GetCount(), 1) << "added once";
}

// --- The course --------------------------------------------------------------------------

TEST_F(Mission2013_02Test, TheGasFountainErruptsOnceFewEnoughObjectsBurnAndReleasesItsClouds) {
    M& m = Running();
    // The limit is one burning object, the value of mStepOneToTwo: with two the phase stays at 0,
    // with one it changes.
    SetStatistic(m, "Burning Objects", 2);
    EXPECT_TRUE(m.MayBeDestroyed(map.Get("fire_start01")));
    EXPECT_EQ(m.mPhase, 0) << "two still burn";
    SetStatistic(m, "Burning Objects", 1);
    // No object is needed for the step: the call with null is answered with true and still looks
    // at the number of burning objects.
    EXPECT_TRUE(m.MayBeDestroyed(nullptr));
    EXPECT_EQ(m.mPhase, 1);
    EXPECT_EQ(m.mCutsceneState, M::kGasApproach);
    EXPECT_TRUE(m.mShakes[0].mActive);
    EXPECT_FLOAT_EQ(m.mShakes[0].mStart, sClock);
    EXPECT_TRUE(m.GetCutscene()->IsShaking());
    EXPECT_TRUE(Running(m, "ShakeGoToGasFountainCutScene"));
    for (const char* line : {"sample 2d mod:Audio/FX/misc/earthquake.wav", "music 0.10", "derrick 30"})
        EXPECT_TRUE(Logged(line)) << line;
    EXPECT_TRUE(m.IsCameraPathHeld());
    // The condition still holds on this second call, so the phase reached is what keeps the
    // cutscene from starting over.
    m.MayBeDestroyed(nullptr);
    EXPECT_EQ(m.mCutsceneState, M::kGasApproach) << "once";
    script.log.clear();

    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, M::kGasFountain);
    EXPECT_TRUE(m.mShakes[1].mActive);
    EXPECT_TRUE(Running(m, "ShakeGasFountainCutScene"));
    EXPECT_TRUE(Logged("sample mod:Audio/FX/misc/gasfountain_noise01.wav at -3200.00 -600.00"));
    auto* first = map.Get("gasfountain01_cloud");
    EXPECT_EQ(first->mPath, Path("gasfountain01_cloud_path")) << "the first cloud leaves at once";
    EXPECT_EQ(map.Get("gasfountain02_cloud")->mPath, nullptr);
    // The first cloud is already on its way, so the timers begin with the second: gasfountain2
    // after 8 seconds, gasfountain3 after 16, up to gasfountain6 after 40.
    for (int k = 1; k < 6; ++k) {
        const std::string timer = "gasfountain" + std::to_string(k + 1);
        EXPECT_TRUE(Running(m, timer.c_str())) << timer;
        EXPECT_FLOAT_EQ(Duration(m, timer.c_str()), 8.0f * float(k)) << timer;
    }
    // The first cloud has left before the fifth timer runs out: the fifth cloud still goes.
    EXPECT_EQ(m.OnPathEndReached(Path("gasfountain01_cloud_path"), first), 1);
    // Cloud 1 is out of the list by now, which leaves 2, 3, 4, 5, 6. Taking the fifth entry for
    // timer 5 would send cloud 6; the cloud has to be found by its number. Its path is the second,
    // as 4 mod 3 is 1.
    m.OnTimer("gasfountain5", 0.0f);
    EXPECT_EQ(map.Get("gasfountain05_cloud")->mPath, Path("gasfountain02_cloud_path"));
    EXPECT_EQ(map.Get("gasfountain04_cloud")->mPath, nullptr) << "the fourth waits for its own timer";
    // Timer names are matched without regard to case.
    m.OnTimer("GASFOUNTAIN2", 0.0f);
    EXPECT_EQ(map.Get("gasfountain02_cloud")->mPath, Path("gasfountain02_cloud_path"));

    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, 0);
    EXPECT_TRUE(Has(Said(), "M02_sw2013_superv_obj01"));
    EXPECT_TRUE(Running(m, "Start3rdGamePhase"));
    EXPECT_FLOAT_EQ(Duration(m, "Start3rdGamePhase"), 90.0f);
    // The frozen clock cannot end the shakes here, so their timers are fired by hand; each is
    // expected to switch its shake off.
    m.OnTimer("ShakeGoToGasFountainCutScene", 0.0f);
    m.OnTimer("ShakeGasFountainCutScene", 0.0f);
    EXPECT_FALSE(m.mShakes[0].mActive || m.mShakes[1].mActive);
}

// Walks through the third phase step by step: the timer starts the approach, the end of that
// flight begins phase 2 and starts the timers, and those are fired singly to see what each one
// does.
TEST_F(Mission2013_02Test, TheMagmaPhaseShowsTheLavaStartsItsTimersAndSetsTheFountainsOnFire) {
    M& m = InGasPhase();
    m.OnTimer("Start3rdGamePhase", 0.0f);
    EXPECT_EQ(m.mCutsceneState, M::kMagmaApproach);
    EXPECT_EQ(m.mPhase, 1) << "phase 2 begins with the fountains' flight";
    EXPECT_TRUE(Logged("music 0.40"));
    EXPECT_TRUE(Logged("derrick 70"));
    EXPECT_FALSE(map.Get("fountain01_lava")->mHidden);
    EXPECT_FALSE(map.Get("fountain02_lava")->mHidden);
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mPhase, 2);
    EXPECT_EQ(m.mCutsceneState, M::kMagmaFountains);
    EXPECT_TRUE(m.mShakes[2].mActive);
    const struct {
        const char* timer;
        float seconds;
    } timers[] = {{"Shake2Lava", 2.0f},
                  {"Shake2FireEffect", 3.0f},
                  {"Shake2BurnObj", 6.0f},
                  {"ShakeStartCamChake", 5.0f},
                  {"HintTimer08", 60.0f}};
    for (const auto& t : timers) {
        EXPECT_TRUE(Running(m, t.timer)) << t.timer;
        EXPECT_FLOAT_EQ(Duration(m, t.timer), t.seconds) << t.timer;
    }
    script.log.clear();
    // This timer starts others in turn, the lava's stop and the second fountain's sound, which
    // therefore do not exist before it has run out.
    m.OnTimer("Shake2Lava", 0.0f);
    EXPECT_TRUE(Running(m, "Shake2LavaStop"));
    EXPECT_FLOAT_EQ(Duration(m, "StartSecoundMagmaFountainSFX"), 4.0f);
    EXPECT_TRUE(Logged("sample 2d mod:Audio/FX/misc/magmafountain.wav"));
    // Two unlit fires, one with fuel and one without, so that a single timer shows both cases: the
    // first must catch, the second must stay out.
    EFireObject* fire = Fire(map.Get("fountain01"), false);
    EFireObject* burnt = Fire(map.Get("fountain02"), false);
    burnt->mFuel = 0.0f;
    m.OnTimer("Shake2BurnObj", 0.0f);
    EXPECT_TRUE(fire->IsBurning());
    EXPECT_FALSE(burnt->IsBurning()) << "nothing left to burn";
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, 0);
    // The third shake has to be off once the flight is over, although its timer ShakeStartCamChake
    // was not fired in this test.
    EXPECT_FALSE(m.mShakes[2].mActive);
    EXPECT_TRUE(Has(Said(), "M02_sw2013_superv_obj06"));
}

// The five flights over the manifest's camera locations end by themselves as the frames
// step them (fast flights, so that a few steps do it), each ending the step of its
// cutscene.
TEST_F(Mission2013_02Test, EveryFlightOfTheCourseEndsByItselfOnTheMapsCameras) {
    // The speeds are raised before loading, since the mission reads them with the file at its
    // start.
    WriteParameters({{"CutSceneStart_CameraSpeedInMeters", "200"},
                     {"CutSceneGoToGasFountain_CameraSpeedInMeters", "200"},
                     {"CutSceneGasFountain_CameraSpeedInMeters", "200"},
                     {"CutSceneGoToFountain_CameraSpeedInMeters", "200"},
                     {"CutSceneFountain_CameraSpeedInMeters", "200"}});
    M& m = Loaded();
    missiontest::MissionJournal journal(m, script, display);
    // Steps until the state changes, but at most 600 times. A flight that does not end returns the
    // state it began with, so the comparison fails instead of the test hanging.
    const auto stepWhile = [&](int32_t state) {
        for (int i = 0; i < 600 && m.mCutsceneState == state; ++i) journal.Step();
        return m.mCutsceneState;
    };
    EXPECT_EQ(stepWhile(M::kOpening), 0) << journal.Text();
    // Zero is below the limit of one as well: the gas phase needs few enough fires, not exactly
    // one.
    SetStatistic(m, "Burning Objects", 0);
    m.MayBeDestroyed(nullptr);
    journal.Event("the last start fire goes out");
    EXPECT_EQ(stepWhile(M::kGasApproach), M::kGasFountain);
    EXPECT_EQ(stepWhile(M::kGasFountain), 0);
    // The phase's own timer would take ninety seconds of steps, so it is fired directly; the
    // flights after it end through stepping alone.
    m.OnTimer("Start3rdGamePhase", 0.0f);
    journal.Event("the third phase is due");
    EXPECT_EQ(stepWhile(M::kMagmaApproach), M::kMagmaFountains);
    EXPECT_EQ(stepWhile(M::kMagmaFountains), 0);
    EXPECT_EQ(m.mPhase, 2);
    // Each flight passes the locations of its own name, none of them another's.
    const int locations[] = {3, 2, 2, 2, 2};
    // The opening has three locations and the other four have two each. A search by name beginning
    // would give "gasfountain0" those of "gasfountain01" too and raise its count.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m.mFlights[i].Start(), locations[i]) << m.mFlights[i].mPathName.GetText();
    const std::string text = journal.Text();
    for (const char* line : {"supervisor M02_sw2013_superv_obj01", "supervisor M02_sw2013_superv_obj06",
                             "derrick 30", "derrick 70", "timer ShakeGasFountainCutScene 5"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_F(Mission2013_02Test, TheShakeMovesTheCameraByTheFirstActiveShakeFadingOverItsDuration) {
    M& m = Running();
    ESceneCamera camera;
    camera.SetPosition(VisVector_cl(0, 0, 1000, 1));
    // With no shake active the step must leave the camera where it is, which gives the base height
    // of 1000 for the sums below.
    m.OnCameraPathStep(&camera);
    VisVector_cl at;
    camera.GetPosition(at);
    EXPECT_FLOAT_EQ(at.z, 1000.0f) << "no shake active";
    // Fields in order: duration, strength, start, active. One of four seconds has passed, so 10 *
    // (1 - 1/4) = 7.5 is left of the strength. The next shake is active too and far stronger, so a
    // wrong choice between them would show at once.
    m.mShakes[1] = M::Shake{4.0f, 10.0f, sClock - 1.0f, true};
    m.mShakes[2] = M::Shake{4.0f, 99.0f, sClock, true};
    os::srand(1);
    m.OnCameraPathStep(&camera);
    camera.GetPosition(at);
    // The first three draws of seed 1 (41, 18467, 6334) at 3/4 of the strength.
    const auto offset = [](int draw) { return (float(draw) * 2.0f / 32767.0f - 1.0f) * 7.5f; };
    // A draw from 0 to 32767 is mapped to -1 to 1 and scaled: 6334 gives about -0.613, times 7.5
    // about -4.6, so the camera ends near 995.4. The third draw is the height's.
    EXPECT_NEAR(at.z, 1000.0f + offset(6334), 1e-2f);
    // A turn about the vertical axis keeps the length of the sideways offset, about 7.54 here, so
    // comparing lengths spares the test from knowing the camera's yaw.
    EXPECT_NEAR(std::hypot(at.x, at.y), std::hypot(offset(41), offset(18467)), 0.05f)
        << "turned by the yaw only";
    // The elapsed time now equals the duration. The third shake is still active at strength 99,
    // yet nothing moves: the first active shake is the one used even when its time is over.
    m.mShakes[1].mStart = sClock - 4.0f;
    const VisVector_cl before = at;
    m.OnCameraPathStep(&camera);
    camera.GetPosition(at);
    EXPECT_FLOAT_EQ(at.z, before.z) << "its duration is over";
    // A duration of -1 switches the shake off in effect while it stays marked active, and again
    // the third one does not step in for it.
    m.mShakes[1] = M::Shake{-1.0f, 10.0f, sClock, true};
    m.OnCameraPathStep(&camera);
    camera.GetPosition(at);
    EXPECT_FLOAT_EQ(at.z, before.z) << "-1 shakes nothing";
}

// Follows the victims from the strike through their delivery to a new victim, then takes the
// clouds away. The four persons differ in one point each: a civilian, a firefighter with shears,
// one without, and one already injured.
TEST_F(Mission2013_02Test, CloudsStrikeHealthyPersonsButABCFirefightersAndLeaveAtTheirPathsEnd) {
    M& m = InGasPhase();
    EGenericObject* cloud = map.Get("gasfountain02_cloud");
    EPerson* worker = First("fieldworker");
    EPerson* ff = First("squad_ff");
    auto* abc = map.Person("abc", EPerson::kRoleSquad);
    abc->AssignCommand("Extinguish", true);
    auto* hurt = map.Person("hurt", EPerson::kRoleCivilian);
    hurt->mLifeState = EPerson::kInjured;
    // All four stand on the same spot, so what spares two of them can only be who they are, not
    // how far off they stand.
    for (EGenericObject* p : std::vector<EGenericObject*>{worker, ff, abc, hurt}) Move(p, -3000, -600);
    m.Update();
    EXPECT_EQ(worker->mLifeState, EPerson::kInjured);
    EXPECT_EQ(worker->mInjuryReason, M::kCloudReason);
    EXPECT_FLOAT_EQ(worker->mLife, 0.6f * worker->mMaxLife);
    EXPECT_NE(ff->mLifeState, EPerson::kHealthy) << "a firefighter with shears is struck too";
    EXPECT_EQ(abc->mLifeState, EPerson::kHealthy) << "the breathing apparatus protects";
    EXPECT_EQ(m.mContaminatedCount, 2);
    // Sorted before comparing, as the order in which a pass meets the persons is not part of what
    // is tested.
    std::vector<int32_t> struck = m.mContaminatedIds;
    std::sort(struck.begin(), struck.end());
    EXPECT_EQ(struck, (std::vector<int32_t>{std::min(worker->GetID(), ff->GetID()),
                                            std::max(worker->GetID(), ff->GetID())}));
    // A second pass strikes nobody again: they are no longer healthy.
    m.Update();
    EXPECT_EQ(m.mContaminatedCount, 2);
    // Delivered one by one: the message once all are in care, and again for a new victim.
    m.OnPersonDelivered(nullptr, worker);
    // One of two victims is in care, so the message for all of them has to wait for the
    // firefighter.
    EXPECT_TRUE(m.mLastDeliveredWasVictim);
    EXPECT_FALSE(Has(Said(), "M02_sw2013_superv_obj02"));
    m.OnPersonDelivered(nullptr, ff);
    EXPECT_TRUE(Has(Said(), "M02_sw2013_superv_obj02"));
    EXPECT_TRUE(m.mAllDeliveredMessageGiven);
    m.OnPersonDelivered(nullptr, hurt);
    EXPECT_FALSE(m.mLastDeliveredWasVictim) << "hurt otherwise";
    EPerson* second = map.Person("second", EPerson::kRoleCivilian);
    // A new victim after everyone was delivered takes back the "all delivered" state, so the
    // message can be given again later.
    Move(second, -3000, -600);
    m.Update();
    EXPECT_TRUE(Has(Said(), "M02_sw2013_superv_obj03"));
    EXPECT_FALSE(m.mAllDeliveredMessageGiven);
    m.OnPersonLifeBelow15(second);
    m.OnPersonLifeBelow15(second);
    // Comparing the whole queue shows both that the hint came once for two calls and that nothing
    // else was said.
    EXPECT_EQ(Said(), (std::vector<std::string>{"M02_sw2013_hint05"})) << "once";
    // The cloud at its path's end: gone, and it strikes no more.
    EXPECT_EQ(m.OnPathEndReached(Path("gasfountain02_cloud_path"), cloud), 1);
    EXPECT_TRUE(cloud->mHidden);
    EXPECT_TRUE(std::none_of(m.mClouds.begin(), m.mClouds.end(),
                             [&](const auto& c) { return c.first == cloud->GetID(); }));
    EXPECT_EQ(m.OnPathEndReached(Path("gasfountain02_cloud_path"), First("camper")), 0) << "not a cloud";
    // The remaining clouds are moved far away. Otherwise one of them might strike the latecomer,
    // and the check would say nothing about the cloud that has gone.
    for (const auto& c : m.mClouds)
        if (auto* other = dynamic_cast<EGenericObject*>(scene->FindActor(c.first))) Move(other, 4000, 4000);
    EPerson* late = map.Person("late", EPerson::kRoleCivilian);
    Move(late, -3000, -600);
    m.Update();
    EXPECT_EQ(late->mLifeState, EPerson::kHealthy);
}

TEST_F(Mission2013_02Test, ASparkTreePutOutInTimeNeverIgnitesItsTargetAndLitAgainStartsAnew) {
    M& m = Running();
    EGenericObject* tree = map.Get("funkenflug01");
    // The fire hangs on the tree's target, not on the tree: the spark timer has to look up the
    // partner and light what hangs there.
    EFireObject* target = Fire(map.Get("funkenflug01_target"), false);
    EXPECT_TRUE(m.MayIgnite(tree, nullptr));
    EXPECT_TRUE(m.mSparkEffects[0].mActive);
    EXPECT_TRUE(Running(m, "funkenflug01"));
    EXPECT_FLOAT_EQ(Duration(m, "funkenflug01"), 20.0f);
    EXPECT_EQ(Said(), (std::vector<std::string>{"M02_sw2013_hint02"}));
    // Reporting the tree this way is how the mission learns that its fire is out. The timer must
    // be removed and not merely ignored, or lighting the tree again would go on with the old one.
    m.MayBeDestroyed(tree);
    EXPECT_FALSE(m.mSparkEffects[0].mActive);
    EXPECT_EQ(m.GetTimers().Find(BLString("funkenflug01")), nullptr) << "its timer is gone";
    m.MayIgnite(tree, nullptr);
    EXPECT_TRUE(Running(m, "funkenflug01")) << "lit again, its timer starts anew";
    EXPECT_TRUE(Said().empty()) << "the hint once";
    m.OnTimer("funkenflug01", 0.0f);
    EXPECT_TRUE(target->IsBurning());
    // A target that burns already is left alone.
    EFireObject* second = Fire(map.Get("funkenflug01_target"), false);
    // The first fire on the target burns since the timer before. One burning child is enough to
    // count the target as alight, so the second stays unlit.
    m.OnTimer("funkenflug01", 0.0f);
    EXPECT_FALSE(second->IsBurning());
    // Without an object there is nothing to light, so the answer is no. MayBeDestroyed, by
    // contrast, answers yes to null.
    EXPECT_FALSE(m.MayIgnite(nullptr, nullptr));
}

TEST_F(Mission2013_02Test, IgnitionsCountTheSiteAndTheCampAndPlayTheirHintsOnce) {
    M& m = Running();
    // The rows build on one another within one mission: fire_camp appears twice, with its hint the
    // first time and silence the second.
    const struct {
        const char* object;
        const char* hint; // null: none
    } rows[] = {{"fire_digging", "M02_sw2013_hint03"},
                {"fire_digging_generator", nullptr},
                {"fire_02_tree_camp", "M02_sw2013_hint06"},
                {"fire_camp", "M02_sw2013_hint07"},
                {"fire_camp", nullptr},
                {"fire_start01", nullptr}};
    for (const auto& row : rows) {
        EXPECT_TRUE(m.MayIgnite(map.Get(row.object), nullptr));
        // The queue is emptied after every row, so a hint is charged to the ignition that caused
        // it.
        const std::vector<std::string> said = Said();
        EXPECT_EQ(said, row.hint ? std::vector<std::string>{row.hint} : std::vector<std::string>{})
            << row.object;
    }
    EXPECT_EQ(m.mDiggingFiresBurning, 2);
    EXPECT_EQ(m.mCampFiresBurning, 2);
    EXPECT_TRUE(m.mWorkFireIgnited && m.mDiggingFireIgnited && m.mCampFireIgnited);
    EXPECT_FALSE(m.mLavaFireSeen) << "not in phase 2";
    // Fires put out lower the counts again, one each, so the failure limits are measured against
    // what burns now and not against all that ever burnt.
    m.MayBeDestroyed(map.Get("fire_camp"));
    m.MayBeDestroyed(map.Get("fire_digging_generator"));
    EXPECT_EQ(m.mDiggingFiresBurning, 1);
    EXPECT_EQ(m.mCampFiresBurning, 1);
}

TEST_F(Mission2013_02Test, ThePlaneIsReadyAgainAfterItsTimeAndOrdersSilenceTheWaterHints) {
    M& m = Running();
    EXPECT_TRUE(m.MaySendFirePlane());
    // One order has two effects: the plane is away until its timer runs out, and because water was
    // ordered hint 04 is settled and its timer removed.
    m.AfterPlayerCommand("PickSendFirePlanePosition", nullptr, nullptr);
    EXPECT_FALSE(m.MaySendFirePlane());
    EXPECT_TRUE(Running(m, "IsFirePlaneReadyTime"));
    EXPECT_TRUE(m.mHint04Done);
    EXPECT_EQ(m.GetTimers().Find(BLString("HintTimer04")), nullptr);
    m.OnTimer("IsFirePlaneReadyTime", 0.0f);
    EXPECT_TRUE(m.MaySendFirePlane());
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_FIREFIGHTINGPLANE_ON"}));
    // Fired although the timer no longer exists: the flag alone must keep the hint back.
    m.OnTimer("HintTimer04", 0.0f);
    EXPECT_TRUE(Said().empty()) << "water was ordered";

    // A new mission on the same map, which deletes the one behind m. Here nothing has been ordered
    // yet, so the same timer does give its hint.
    M& n = InMagmaPhase();
    n.OnTimer("HintTimer04", 0.0f);
    EXPECT_EQ(Said(), (std::vector<std::string>{"M02_sw2013_hint04"}));
    n.AfterPlayerCommand("MoveTo", nullptr, nullptr);
    EXPECT_TRUE(Running(n, "HintTimer08")) << "other orders change nothing";
    // An extinguish order settles hint 08 just as the plane's order settled hint 04 above: flag
    // set, timer removed, and silence even if it still fires.
    n.AfterPlayerCommand("Extinguish", nullptr, nullptr);
    EXPECT_TRUE(n.mHint08Done);
    EXPECT_EQ(n.GetTimers().Find(BLString("HintTimer08")), nullptr);
    n.OnTimer("HintTimer08", 0.0f);
    EXPECT_TRUE(Said().empty());
}

TEST_F(Mission2013_02Test, LostEnginesOfEitherKindBringOneInAndFiveInjuredFirefightersARescueTruck) {
    M& m = Running();
    // Asking for the wreck's effect is how the mission learns of a lost engine; the name it
    // returns for this one is empty.
    EXPECT_TRUE(m.GetWreckEffectName(Vehicle("squad_gtf")).IsEmpty());
    EXPECT_FALSE(Vehicle("supply_tlf")->mBroughtIn || !Vehicle("supply_tlf")->mHidden) << "one is not enough";
    m.GetWreckEffectName(Vehicle("squad_tlf"));
    EXPECT_TRUE(Vehicle("supply_tlf")->mBroughtIn);
    EXPECT_TRUE(Has(Said(), "M02_sw2013_hint_nachschub00"));
    // Tanker and engine are counted together: 1 + 1 reaches the threshold of 2. Both counters then
    // return to 0, so the next reserve again takes two losses.
    EXPECT_EQ(m.GetReinforcementCounter(M::kTLF), 0);
    EXPECT_EQ(m.GetReinforcementCounter(M::kGTF), 0);
    for (int i = 0; i < 5; ++i) {
        EPerson* ff = map.Person("ff" + std::to_string(i), EPerson::kRoleSquad);
        ff->AssignCommand("Extinguish", true);
        m.OnPersonInjured(ff);
        // False for the first four and true at the fifth, so the truck comes neither early nor
        // late. The count starts again at 0 afterwards.
        EXPECT_EQ(Vehicle("supply_rw")->mBroughtIn, i == 4) << i;
    }
    EXPECT_EQ(m.mInjuredFirefighterCount, 0);
    const std::vector<std::string> said = Said();
    EXPECT_TRUE(Has(said, "M02_sw2013_hint_nachschub05"));
    EXPECT_EQ(std::count(said.begin(), said.end(), "M02_sw2013_hint00"), 1) << "once";
    // The arrival message belongs to the reserves: the same call for one of the squad's own
    // vehicles says nothing.
    m.OnVehicleArrived(Vehicle("supply_rw"));
    EXPECT_TRUE(Has(Said(), "HINT_M11_SUPPLY_06"));
    m.OnVehicleArrived(Vehicle("squad_tlf"));
    EXPECT_TRUE(Said().empty());
}

// Three calls, one difference at a time: the right vehicle in the wrong trigger, a person in the
// right one, then both right. The last is written in capitals, as trigger names are matched
// without regard to case.
TEST_F(Mission2013_02Test, TheTruckWaitTakesVehiclesInItsTriggerOnly) {
    M& m = Running();
    EVehicle* truck = Vehicle("dig_truck");
    m.OnObjectInTrigger("other", truck);
    EXPECT_FALSE(truck->HasActions());
    m.OnObjectInTrigger("truck_wait", First("camper"));
    EXPECT_FALSE(First("camper")->HasActions());
    m.OnObjectInTrigger("TRUCK_WAIT", truck);
    EXPECT_TRUE(truck->HasActions()) << "it waits";
}

// --- The result ---------------------------------------------------------------------------

TEST_F(Mission2013_02Test, FailureReasonsComeInTheirOrderEvenDuringACutsceneWithTheirTexts) {
    const struct {
        // The settings are not undone between rows, so by the last row all seven reasons hold at
        // once. Read from the bottom up, the rows give the order of the checks: 6, 5, 7, 4, 3, 1,
        // 2.
        std::function<void(M&)> set;
        int32_t reason;
        const char* text;
        const char* supervisor;
    } rows[] = {
        {[](M& m) { m.mSquadMemberDied = true; }, 2, "M02_sw2013_fail02", "M02_sw2013_superv_fail02"},
        {[](M& m) { m.mCivilianDied = true; }, 1, "M02_sw2013_fail01", "M02_sw2013_superv_fail01"},
        {[](M& m) { m.mRescueVehiclesLost = true; }, 3, "M02_sw2013_fail03", "M02_sw2013_superv_fail02"},
        {[](M& m) { m.mHealersGone = true; }, 4, "M02_sw2013_fail04", "M02_sw2013_superv_fail02"},
        {[](M& m) { m.mInjuredCivilians = m.mMaxInjuredCivilians + 1; }, 7, "M02_sw2013_fail07",
         "M02_sw2013_superv_fail04"},
        {[](M& m) { m.mCampFiresBurning = m.mMaxCampFires + 1; }, 5, "M02_sw2013_fail05",
         "M02_sw2013_superv_fail03"},
        {[](M& m) { m.mDiggingFiresBurning = m.mMaxDiggingFires + 1; }, 6, "M02_sw2013_fail06",
         "M02_sw2013_superv_fail03"},
    };
    // Each reason set on top of all before it wins over them: the rows go from the last
    // in the order to the first.
    WriteParameters();
    // Loaded without ending the opening flight, so the checks below also show that a cutscene does
    // not hold back a failure.
    M& m = Loaded();
    ASSERT_EQ(m.mCutsceneState, M::kOpening);
    // The limits are inclusive: three injured of three allowed is no failure, the fourth is. The
    // rows set one above the limit for this reason.
    m.mMaxInjuredCivilians = 3;
    m.mInjuredCivilians = 3;
    m.mCampFiresBurning = m.mMaxCampFires;
    EXPECT_EQ(m.CheckResult(), 0) << "at the limits";
    for (const auto& row : rows) {
        row.set(m);
        script.log.clear();
        EXPECT_EQ(m.CheckResult(), 2) << row.reason;
        EXPECT_EQ(m.mFailReason, row.reason);
        EXPECT_TRUE(Logged("music 0.50"));
        EXPECT_EQ(m.GetFailureTextId(), BLWString(row.text));
        EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(row.supervisor));
    }
    // A number past the last reason must give the fallback text and not some other reason's.
    m.mFailReason = 8;
    EXPECT_EQ(m.GetFailureTextId(), BLWString(u"UNKNOWN"));
    EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(u"UNKNOWN"));
}

TEST_F(Mission2013_02Test, DeathsInjuriesAndLostAmbulancesSetTheirFailures) {
    M& m = Running();
    m.OnPersonDied(First("camper"));
    EXPECT_TRUE(m.mCivilianDied);
    m.OnPersonDied(First("squad_ff"));
    EXPECT_TRUE(m.mSquadMemberDied);
    m.OnPersonInjured(First("camper"));
    EXPECT_EQ(m.mInjuredCivilians, 1);
    // The doctor hurt while the bearer is well: no other healer is left.
    EXPECT_FALSE(m.mHealersGone);
    EPerson* doctor = First("squad_doctor");
    // The state is set before the report, so a search for healthy healers made during the call no
    // longer finds the doctor.
    doctor->mLifeState = EPerson::kInjured;
    m.OnPersonInjured(doctor);
    EXPECT_TRUE(m.mHealersGone);
    // The last ambulance: its loss fails only while nobody lies injured or dead.
    M& n = Running();
    // The camper and the doctor were hurt under the mission before and are still in the scene, and
    // anyone injured would hold back the failure tested here.
    for (auto* node = scene->mPersons.First(); node; node = scene->mPersons.Next(node))
        if (auto* p = dynamic_cast<EPerson*>(node->value)) p->mLifeState = EPerson::kHealthy;
    n.OnVehicleWrecked(Vehicle("squad_rtw"));
    EXPECT_FALSE(n.mRescueVehiclesLost) << "the reserve ambulance waits";
    EXPECT_EQ(Said(), (std::vector<std::string>{"M02_sw2013_hint01"}));
    // With the reserve wrecked as well no ambulance is left. The injured camper alone now prevents
    // the failure, and once he is healthy the same call sets it.
    Vehicle("supply_rtw")->mWreck = true;
    First("camper")->mLifeState = EPerson::kInjured;
    n.OnVehicleWrecked(Vehicle("squad_rtw"));
    EXPECT_FALSE(n.mRescueVehiclesLost);
    First("camper")->mLifeState = EPerson::kHealthy;
    n.OnVehicleWrecked(Vehicle("squad_rtw"));
    EXPECT_TRUE(n.mRescueVehiclesLost);
    EXPECT_TRUE(Said().empty()) << "the wreck hint once";
}

TEST_F(Mission2013_02Test, TheRescueObjectiveComesWithTheFirstInjuryAndSkipsTheCheckAfterEach) {
    M& m = Running();
    // The objective is worked out from two statistics: the total is all injuries so far, and the
    // count is that total less those still injured. So 2 and 2 give 0/2, 2 and 0 give 2/2, 3 and 1
    // give 2/3.
    SetStatistic(m, "Person injuries", 2);
    SetStatistic(m, "Injured Persons", 2);
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_EQ(Rescue(m), "none") << "the first check skips it";
    m.CheckResult();
    EXPECT_EQ(Rescue(m), "open 0/2");
    EXPECT_TRUE(m.mRescueObjectiveAdded);
    EXPECT_TRUE(Has(Said(), "M02_sw2013_superv_obj07"));
    SetStatistic(m, "Injured Persons", 0);
    m.CheckResult();
    EXPECT_EQ(Rescue(m), "done 2/2");
    EXPECT_TRUE(Has(Said(), "M02_sw2013_superv_obj08"));
    m.OnPersonInjured(First("camper"));
    // A new injury reopens the objective at once but leaves the numbers alone; they follow at the
    // second check after it, as the first is skipped.
    EXPECT_EQ(Rescue(m), "open 2/2");
    EXPECT_TRUE(Has(Said(), "M02_sw2013_superv_obj09"));
    SetStatistic(m, "Person injuries", 3);
    SetStatistic(m, "Injured Persons", 1);
    m.CheckResult();
    EXPECT_EQ(Rescue(m), "open 2/2") << "skipped after an injury";
    m.CheckResult();
    EXPECT_EQ(Rescue(m), "open 2/3");
    // The last cared for was a cloud's victim: no message then.
    m.mLastDeliveredWasVictim = true;
    SetStatistic(m, "Injured Persons", 0);
    m.CheckResult();
    EXPECT_EQ(Rescue(m), "done 3/3");
    EXPECT_FALSE(Has(Said(), "M02_sw2013_superv_obj08"));
}

TEST_F(Mission2013_02Test, AllDoneInTheMagmaPhaseOpensTheProgressWindowAndItsContinueWins) {
    M& m = InGasPhase();
    // The message for "no more fires" belongs to the change from burning to none, so a check has
    // to see a fire first. The next fire brings its counterpart.
    SetStatistic(m, "Burning Objects", 1);
    m.CheckResult();
    SetStatistic(m, "Burning Objects", 0);
    m.CheckResult();
    EXPECT_TRUE(Has(Said(), "M02_sw2013_superv_obj04"));
    EXPECT_FALSE(Logged("derrick 100")) << "not before phase 2";
    SetStatistic(m, "Burning Objects", 1);
    m.CheckResult();
    EXPECT_TRUE(Has(Said(), "M02_sw2013_superv_obj05"));
    m.OnTimer("Start3rdGamePhase", 0.0f);
    m.OnCameraPathEnded();
    EXPECT_FALSE(m.MayIgnite(nullptr, nullptr));
    m.MayIgnite(map.Get("fountain01"), nullptr);
    // An ignition during phase 2 sets this flag; the same kind of call before that phase leaves it
    // false.
    EXPECT_TRUE(m.mLavaFireSeen);
    script.log.clear();
    SetStatistic(m, "Burning Objects", 0);
    // All is done and the result is still 0. Success needs the progress window to open and be
    // closed, and the window waits for the cutscene and then for the achievement's display.
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_TRUE(Logged("derrick 100"));
    EXPECT_TRUE(Logged("achievement 31")) << "no fire at the site or the camp";
    EXPECT_FALSE(Logged("progress 2013 1")) << "the fountains' cutscene still runs";
    m.OnCameraPathEnded();
    script.achievementShowing = true;
    m.CheckResult();
    EXPECT_FALSE(Logged("progress 2013 1")) << "the achievement shows";
    script.achievementShowing = false;
    m.CheckResult();
    EXPECT_TRUE(Logged("progress 2013 1"));
    EXPECT_TRUE(Logged("music 0.50"));
    // Closing the window is what lets the next check return 1.
    m.OnProgress2013Closed();
    EXPECT_EQ(m.CheckResult(), 1);
    EMissionScore score;
    score.mScore = 0.95f;
    // The high score gets the first ending. At 0.5 the second ending is ruled out while no fire
    // has reached the camp, and given once one has.
    EXPECT_EQ(m.GetSuccessSupervisorId(score), BLWString(u"M02_sw2013_superv_end01"));
    score.mScore = 0.5f;
    EXPECT_NE(m.GetSuccessSupervisorId(score), BLWString(u"M02_sw2013_superv_end02"));
    m.mCampFireIgnited = true;
    EXPECT_EQ(m.GetSuccessSupervisorId(score), BLWString(u"M02_sw2013_superv_end02"));

    // A fire at the digging site earlier: no achievement.
    GetAchievements()->mRecords[M::kAchievement].mAchieved = false;
    // This replaces the mission behind m, and the helper clears the log, so the lines looked for
    // below can only come from the new one.
    M& n = InMagmaPhase();
    n.MayIgnite(map.Get("fire_digging"), nullptr);
    SetStatistic(n, "Burning Objects", 0);
    n.CheckResult();
    EXPECT_TRUE(Logged("derrick 100"));
    EXPECT_FALSE(Logged("achievement 31"));
}

// --- The saved form -------------------------------------------------------------------------

TEST_F(Mission2013_02Test, TheSavedFormKeepsEveryFieldAndRefusesCutOrOverlongLists) {
    M& m = InGasPhase();
    float f = 10.5f;
    // Each float gets a value of its own, 11.75, 13, 14.25 and so on. Steps of 1.25 are exact in
    // binary, so the saved bytes compare without rounding.
    for (float* field : {&m.mThirdPhaseDelay, &m.mShakes[0].mDuration, &m.mShakes[1].mStrength,
                         &m.mShakes[2].mStart, &m.mFirePlaneReadyTime, &m.mFlights[3].mSpeed,
                         &m.mLavaTimes[0], &m.mLavaTimes[4], &m.mCloudDistance, &m.mCloudDelay,
                         &m.mCloudLifeDrain, &m.mCloudPersonLife, &m.mHint04Time, &m.mSparkTime})
        *field = (f += 1.25f);
    int32_t n = 40;
    // The integers run from 41 upwards for the same reason: two fields exchanged between saving
    // and loading would change the bytes.
    for (int32_t* field :
         {&m.mStepOneToTwo, &m.mDiggingFiresBurning, &m.mCampFiresBurning, &m.mInjuredFirefighterCount,
          &m.mSpareCounters[0], &m.mSpareCounters[1], &m.mCutsceneState, &m.mFailReason, &m.mMaxDiggingFires,
          &m.mMaxCampFires, &m.mMaxInjuredCivilians, &m.mContaminatedCount, &m.mInjuredCivilians})
        *field = ++n;
    bool on = false;
    // A flag has but two values, so neighbours in this list alternate, beginning with true; two
    // adjacent ones read in the wrong order show up.
    for (bool* field : {&m.mShakes[0].mActive,
                        &m.mFirePlaneReady,
                        &m.mFlights[1].mDisabled,
                        &m.mFlights[4].mSecondFlag,
                        &m.mCivilianDied,
                        &m.mSquadMemberDied,
                        &m.mHealersGone,
                        &m.mRescueVehiclesLost,
                        &m.mAllDeliveredMessageGiven,
                        &m.mRescueObjectiveAdded,
                        &m.mLastDeliveredWasVictim,
                        &m.mRescueDone,
                        &m.mWorkFireIgnited,
                        &m.mCampFireIgnited,
                        &m.mDiggingFireIgnited,
                        &m.mLavaFireSeen,
                        &m.mHint00Given,
                        &m.mHint01Given,
                        &m.mHint02Given,
                        &m.mHint03Given,
                        &m.mHint04Done,
                        &m.mHint05Given,
                        &m.mHint06Given,
                        &m.mHint07Given,
                        &m.mHint08Done,
                        &m.mSucceeded})
        *field = (on = !on);
    m.mPhase = 2;
    m.mFlights[2].mPathName = BLString("elsewhere");
    m.mContaminatedIds = {7, 8, 9};
    m.mSparkEffects[1].mActive = true;
    const std::vector<uint8_t> bytes = Save(m);
    M read;
    ASSERT_TRUE(Load(read, bytes));
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_EQ(read.mPhase, 2);
    EXPECT_EQ(std::string(read.mFlights[2].mPathName.GetText()), "elsewhere");
    EXPECT_EQ(read.mContaminatedIds, (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(read.mClouds, m.mClouds);
    ASSERT_EQ(read.mSparkEffects.size(), 2u);
    EXPECT_TRUE(read.mSparkEffects[1].mActive);
    EXPECT_EQ(std::string(read.mSparkEffects[1].mTargetName.GetText()), "funkenflug02_target");
    EXPECT_TRUE(read.mSkipRescueUpdate) << "not saved: the first check after a load skips";
    EXPECT_EQ(read.GetReinforcementHint(M::kRW), BLWString(u"M02_sw2013_hint_nachschub01"))
        << "the reserves' hints, which the game does not save, are back";
    EXPECT_FLOAT_EQ(read.GetTruckWaitTime(), 2.5f);
    // The size of a bare EMission's saved form is where the cuts begin. From there every shorter
    // length, up to one byte less than the whole, must be refused and leave both lists empty.
    const size_t baseSize = [] {
        EMission plain;
        return Save(plain).size();
    }();
    for (size_t cut = baseSize; cut < bytes.size(); ++cut) {
        M cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
        EXPECT_TRUE(cutRead.mClouds.empty() && cutRead.mSparkEffects.empty()) << cut;
    }
    // The spark records' count: a claim beyond the bytes left is refused before anything
    // is made for it.
    size_t tail = 1; // mSucceeded
    // A record is three strings, each a 4-byte length and its characters, and one byte for the
    // flag. Names of 12, 16 and 19 characters make 12 + 47 + 1 = 60 bytes. The count is the 4
    // bytes before the first record, found by going back from the end.
    for (const EMissionSparkEffect& s : m.mSparkEffects)
        tail += 3 * 4 + s.mName.GetLength() + s.mEffectName.GetLength() + s.mTargetName.GetLength() + 1;
    const size_t count = bytes.size() - tail - 4;
    // Guards the arithmetic above: if the layout changes, this fails before the test damages some
    // unrelated byte.
    ASSERT_EQ(bytes[count], 2u);
    for (uint8_t high : {uint8_t(0x7f), uint8_t(0xff)}) {
        std::vector<uint8_t> overlong = bytes;
        // The lowest byte comes first, so this is the highest of the count. 0x7f makes it
        // 2130706434, and 0xff makes it negative when read as signed; both must be refused.
        overlong[count + 3] = high;
        M bad;
        EXPECT_FALSE(Load(bad, overlong));
        EXPECT_TRUE(bad.mSparkEffects.empty());
    }
}

TEST_F(Mission2013_02Test, ASaveMidCourseLoadsAndPlaysOnToTheSameSuccess) {
    // Both games are played from the gas phase on by the same events; the loaded one must
    // end with the same result and the same last words.
    const auto playOn = [this](M& m) {
        std::vector<std::string> seen;
        // The events are fixed and fired by hand, so two missions in the same state must answer
        // alike, word for word.
        m.OnTimer("gasfountain3", 0.0f);
        m.OnTimer("Start3rdGamePhase", 0.0f);
        m.OnCameraPathEnded();
        m.OnCameraPathEnded();
        m.MayIgnite(map.Get("fountain02"), nullptr);
        SetStatistic(m, "Burning Objects", 0);
        // A freshly loaded mission skips its first rescue update, so one check would not be enough
        // to bring both games to the same point.
        for (int i = 0; i < 3; ++i) m.CheckResult();
        for (const std::string& s : Said()) seen.push_back(s);
        m.OnProgress2013Closed();
        seen.push_back("result " + std::to_string(m.CheckResult()));
        return seen;
    };
    M& m = InGasPhase();
    // One more cloud is released before saving, so the save holds a gas phase already under way.
    m.OnTimer("gasfountain2", 0.0f);
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new M();
    ASSERT_TRUE(Load(*loaded, bytes));
    EXPECT_EQ(loaded->mPhase, 1);
    EXPECT_EQ(loaded->mClouds, m.mClouds);
    // The original has to be played before it is deleted below, and its words are kept for the
    // comparison.
    const std::vector<std::string> played = playOn(m);
    // The first game may have won the achievement. The record is shared, so it is put back for the
    // second game to start under the same conditions.
    GetAchievements()->mRecords[M::kAchievement].mAchieved = false;
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    EXPECT_EQ(playOn(*loaded), played);
    EXPECT_EQ(played.back(), "result 1");
    EXPECT_EQ(map.Get("gasfountain03_cloud")->mPath, Path("gasfountain03_cloud_path"));
}

TEST_F(Mission2013_02Test, AGameSavedDuringACutsceneFliesThatStepAgainAndGoesOn) {
    M& m = Running();
    SetStatistic(m, "Burning Objects", 0);
    m.MayBeDestroyed(nullptr);
    ASSERT_EQ(m.mCutsceneState, M::kGasApproach);
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new M();
    ASSERT_TRUE(Load(*loaded, bytes));
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    // Loading restores only the step the cutscene was in. This call, made once the mission is the
    // running one, starts that step's flight from its beginning, and its end leads on to the next
    // step as usual.
    loaded->OnSaveLoaded();
    EXPECT_TRUE(loaded->GetCutscene()->IsRunning());
    EXPECT_EQ(loaded->mCutsceneState, M::kGasApproach);
    loaded->OnCameraPathEnded();
    EXPECT_EQ(loaded->mCutsceneState, M::kGasFountain);
    EXPECT_EQ(map.Get("gasfountain01_cloud")->mPath, Path("gasfountain01_cloud_path"));
    // Saved outside a cutscene nothing flies.
    loaded->OnCameraPathEnded();
    M later;
    ASSERT_TRUE(Load(later, Save(*loaded)));
    // With the saved cutscene state at 0 the same call must start nothing.
    later.OnSaveLoaded();
    EXPECT_EQ(later.mCutsceneState, 0);
    EXPECT_FALSE(later.GetCutscene()->IsRunning());
}

// Every text id the mission's code names is in the string table, and every sound it plays
// is made by the generator.
TEST_F(Mission2013_02Test, EveryTextIdAndSoundOfTheScriptIsInTheMedia) {
    // The data directory comes from the environment or defaults to tests/data; two levels up from
    // it lies the root under which the sources and tables are read.
    const char* data = std::getenv("Q4_TEST_DATA");
    const std::string root = std::string(data ? data : "tests/data") + "/../../";
    std::set<std::string> known;
    std::ifstream table(root + "media-src/strings/en.tsv");
    ASSERT_TRUE(table.good());
    // The id is what stands before the first tab; lines without a tab are passed over.
    for (std::string line; std::getline(table, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) known.insert(line.substr(0, tab));
    std::ifstream soundTable(root + "media-src/sounds.tsv");
    std::stringstream sounds;
    sounds << soundTable.rdbuf();
    int found = 0;
    for (const char* file : {"EMission2013_02.cpp", "EMission2013_02Events.cpp"}) {
        std::ifstream source(root + "Game/mission/missions/addons/" + file);
        ASSERT_TRUE(source.good()) << file;
        std::stringstream text;
        text << source.rdbuf();
        const std::string code = text.str();
        // Matches UTF-16 literals made wholly of letters, digits and underscores, and captures the
        // part between the quotes. A literal with a space or another sign in it is not taken for
        // an id.
        static const std::regex id("u\"([A-Za-z0-9_]+)\"");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), id); it != std::sregex_iterator();
             ++it) {
            const std::string name = (*it)[1];
            // The fallback for an unknown failure reason, not an entry of the string table.
            if (name == "UNKNOWN") continue;
            ++found;
            EXPECT_TRUE(known.count(name)) << name << " (" << file << ") is not in en.tsv";
        }
        // The capture leaves out the "mod:" prefix, so the path is looked up from "Audio/" on, as
        // a plain substring of the sound table.
        static const std::regex sound("mod:(Audio/[A-Za-z0-9_/]+\\.wav)");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), sound); it != std::sregex_iterator();
             ++it)
            EXPECT_NE(sounds.str().find((*it)[1].str()), std::string::npos) << (*it)[1] << " is not made";
    }
    // Without a lower bound the test would pass if the pattern stopped matching and no id were
    // checked. Repeated ids count each time.
    EXPECT_GT(found, 30);
    // Asks the mission itself for its texts as well, so all seven reasons are covered by what the
    // methods return and not just by the literals found in the source.
    for (int reason = 1; reason <= 7; ++reason) {
        M m;
        m.mFailReason = reason;
        EXPECT_TRUE(known.count(m.GetFailureTextId().ToNarrow().GetText())) << reason;
        EXPECT_TRUE(known.count(m.GetFailureSupervisorId().ToNarrow().GetText())) << reason;
    }
}

} // namespace
