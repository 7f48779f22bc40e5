// The district fire on its manifest's map built in code, with the squad a real map's
// vehicles would bring: what the map load files and counts, the parameter file, the way
// to success through the achievement and the supervisor's video, each failure reason in
// its order, the house persons, fire jumps, the plane, the jump pads, the reserves, the
// hints and the saved form (also taken mid-course and played on to the end).

#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission08.h"
#include "Game/objects/EAction.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/state/Game.h"
#include "platform/os/random.h"
#include "re_dodeziz/baselib.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/m197bmanifest.h"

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

// The supervisor window, playing a video or not.
class VideoWindow : public SupervisorView {
public:
    // The window reports one switch through both questions, so a test opens or closes it by
    // assigning playing, and a message sent to it has no effect of its own.
    void PlayMessage(const BLWString&, int) override {}
    bool IsVideoPlaying() const override { return playing; }
    bool IsActive() const override { return playing; }
    void StopMessage() override {}
    bool playing = false;
};

// The fixture builds the map and the squad once per test, while Loaded and Running can make
// several missions on that same map. What a test changes on an actor therefore lasts into its next
// mission. Tests read what a mission did from three places: the supervisor's queue through Said,
// the script display's log through Logged, and the actors themselves.
class Mission08Test : public MissionTest {
protected:
    // The base's scene has to exist before map can take a reference to it, which holds because
    // bases are constructed before members.
    Mission08Test() : map(*scene) {
        // The manager comes first, since the commands are looked up in it and Squad's persons are
        // given theirs by name further down.
        ECommandManager::CreateInstance();
        for (const char* name : {"Extinguish", "UseRoadBlock"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        // The display is a member of this fixture, so the destructor has to take it back before
        // the members go.
        SetMissionScriptDisplay(&script);
        // The time source is a lambda without captures, which is why the clock it reads is static.
        Game::SetTimeSource([] { return sClock; });
        // The way to success differs once the achievement is held, so each test starts without it,
        // whatever another test left in the record.
        GetAchievements()->mRecords[EMission08::kAchievement].mAchieved = false;
        // Build has to run before Squad and the reserve loop, which find their persons and
        // vehicles on the built map.
        map.Build(mediagen::Mission08Manifest());
        // The map's persons are made as civilians: the squad's take their kinds.
        for (const char* name : {"squad_ff1", "squad_ff2", "squad_ff3"})
            Squad(name)->AssignCommand("Extinguish", true);
        // Squad replaces the person's role, so an ability is set on the role it returns and would
        // be lost if set earlier.
        Squad("squad_doctor")->mRole->mCanHeal = true;
        Squad("squad_bearer")->mRole->mIsStretcherBearer = true;
        Squad("squad_police")->AssignCommand("UseRoadBlock", true);
        // The reserves are known by their name's prefix alone: rfind with position 0 matches only
        // at the start of the name.
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value);
                v && std::string(v->GetNarrowName().GetText()).rfind(mediagen::kM08ReservePrefix, 0) == 0)
                Waiting(v);
        // A fixed seed makes the jump pad's draws repeatable; the test of the ten jumps lists
        // their outcomes one by one.
        os::srand(1);
    }
    // The order matters: the running mission is unset before it is deleted, the hooks into this
    // fixture's members are removed while those members still live, and the objects drop their
    // commands before the manager that holds the commands is destroyed.
    ~Mission08Test() override {
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        Supervisor::SetView(nullptr);
        SetMissionScriptDisplay(nullptr);
        Game::SetTimeSource(nullptr);
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) object->RemoveAllCommands();
        ECommandManager::DestroyInstance();
    }
    EPerson* Squad(const char* name) {
        // Makes a squad member of a civilian by giving a fresh role. What kind of unit the person
        // is comes afterwards from the caller, through a command or a flag on the role.
        auto* p = map.Get<EPerson>(name);
        p->mRole = std::make_unique<PersonRoleInfo>(p, EPerson::kRoleSquad);
        p->mIsSquadUnit = true;
        return p;
    }
    static void Waiting(EVehicle* v) {
        // A reserve waits hidden until it is called. The wreck test also uses this to put a
        // reserve back after a case has brought it in.
        v->mWaitForMission = true;
        v->Hide();
    }
    // The mission made and started; before runs first (statistics the map brings).
    EMission08& Loaded(const std::function<void(EMission08&)>& before = nullptr) {
        // Each call ends the mission of the call before, so a reference kept from an earlier
        // Loaded or Running must not be used afterwards.
        delete mission;
        mission = new EMission08();
        SetRunningMission(mission);
        // The statistics have to be set between these two steps: the mission must exist to hold
        // them, and StartMission reads them as the state at the start. The win test relies on it
        // for mInitialInjured.
        if (before) before(*mission);
        game->StartMission();
        return *mission;
    }
    // The flight's end, and the cutscene's bars gone on the application clock: the
    // timers run from then on.
    static void EndFlight(EMission08& m) {
        // Ending the camera path does not end the cutscene at once, so the clock is moved on in
        // steps of 0.05 s until it stops. The 400 steps, 20 s in all, keep a cutscene that does
        // not end from hanging the test.
        m.OnCameraPathEnded();
        for (int i = 0; i < 400 && m.GetCutscene()->IsRunning(); ++i) {
            sClock += 0.05f;
            m.GetCutscene()->Update();
        }
        // A failed assertion leaves only this function, not the test that called it. The macro
        // also needs a void function, so Running does its work through this one.
        ASSERT_FALSE(m.GetCutscene()->IsRunning());
    }
    // Started, its flight over and nothing said yet.
    EMission08& Running() {
        // Both records are emptied last, after the flight, so that whatever Said and Logged show
        // later was caused by the test itself.
        EMission08& m = Loaded();
        EndFlight(m);
        Said();
        script.log.clear();
        return m;
    }
    // The hints and supervisor messages queued since the last call.
    static std::vector<std::string> Said() {
        // Reading also empties the queue. A second call straight after the first gives nothing, so
        // a test that compares Said has to do it once per event and keep the result if it needs it
        // again.
        std::vector<std::string> said;
        for (const SupervisorMessage& message : Supervisor::GetQueue())
            said.push_back(message.mName.ToNarrow().GetText());
        Supervisor::Clear();
        return said;
    }
    std::vector<EGenericObject*> Named(EScene::ActorMap& list, const char* name) {
        // Unlike map.Get, which gives one object, this collects those that share a name, as the
        // three houses called firejump01 do.
        std::vector<EGenericObject*> found;
        for (auto* n = list.First(); n; n = list.Next(n))
            if (auto* o = dynamic_cast<EGenericObject*>(n->value); o && missionkit::NameIs(o, name))
                found.push_back(o);
        return found;
    }
    EFireObject* Fire(EGenericObject* owner) {
        // The fire gets fuel and is linked both ways, to its owner and into the owner's children.
        // It is not lit: the owner only has something that could burn.
        auto* fire = map.File(new EFireObject(), "fire");
        fire->mFuel = 1.0f;
        fire->mParent = owner;
        owner->mFireChildren.push_back(fire);
        return fire;
    }
    int Step(EMission08& m) {
        // The update comes before the check, so the result already counts what this step changed.
        // The result is 0 while the mission goes on, 1 when it is won and 2 when it is lost.
        m.Update();
        return m.CheckResult();
    }
    // The scene's statistic brought to a value.
    static void SetStatistic(EMission08& m, const char* name, int value) {
        // Statistics can only be added to, so the difference is added: going from 2 to 0 adds -2.
        // Being static, it can also be called from the lambdas given to Loaded.
        m.AddStatistic(name, value - m.GetStatistic(name));
    }
    bool Logged(const std::string& line) const {
        // The line has to match in full, and only lines since the log was last cleared count.
        return std::find(script.log.begin(), script.log.end(), line) != script.log.end();
    }

    // Shared by the tests of this file and moved only forwards, by EndFlight. A new mission thus
    // sees a clock that has not gone back.
    static inline float sClock = 1000.0f;
    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    // Owned by the fixture: Loaded and the destructor delete it. A test that puts another mission
    // here has to delete the old one first.
    EMission08* mission = nullptr;
};

// The names are changed before Loaded, because houses and persons are matched when the mission
// starts. The third house must still find its person although its name is in capitals, so the
// match ignores case. The fifth must be filed even though its person cannot be found.
TEST_F(Mission08Test, TheMapLoadFilesTheHousesTheirPersonsTheSquadAndTheTimers) {
    // One big house spelled otherwise, one whose person the map lacks.
    map.Get<EOpenHouse>("bighouse03")->SetName(BLWString(u"BIGHOUSE03"));
    map.Get<EPerson>("house05person")->SetName(BLWString(u"somebody"));
    EMission08& m = Loaded();
    // The soundtrack has to be the first thing the script display hears, before any other call of
    // the start.
    EXPECT_EQ(script.log.front(), "soundtrack 8 0.00");
    EXPECT_EQ(m.mStartVehicleCount, 9) << "the squad without the plane and the reserves";
    ASSERT_EQ(m.mHouses.size(), 5u);
    const struct {
        const char16_t* name;
        bool hint;
        const char* person;
    } houses[] = {{u"bighouse01", false, "house01person"},
                  {u"bighouse02", true, "house02person"},
                  {u"BIGHOUSE03", false, "house03person"},
                  {u"bighouse04", true, "house04person"},
                  {u"bighouse05", false, nullptr}};
    for (size_t i = 0; i < 5; ++i) {
        const EMission08HouseRecord& r = m.mHouses[i];
        EXPECT_EQ(r.mHouseName, BLWString(houses[i].name)) << i;
        EXPECT_EQ(r.mHintHouse, houses[i].hint) << i;
        auto* house = dynamic_cast<EOpenHouse*>(scene->FindActor(r.mHouseId));
        ASSERT_NE(house, nullptr) << i;
        // Each big house starts with its pad state blown and a placeholder as its pad, which keeps
        // its windows taken. OnBurningStarted clears both, as the test of the burning big house
        // shows.
        EXPECT_EQ(house->mJumppadState, EOpenHouse::kJumppadBlown) << i;
        EXPECT_EQ(house->mJumppadObject, EMission08::kPlaceholderPad) << i;
        if (!houses[i].person) {
            EXPECT_EQ(r.mPersonId, -1) << "a big house without its person";
            continue;
        }
        auto* person = map.Get<EPerson>(houses[i].person);
        EXPECT_EQ(r.mPersonId, person->GetID()) << i;
        EXPECT_TRUE(person->mHidden) << i;
    }
    // No record claims this person after the renaming, so nothing hides them; map.Get still finds
    // them by the manifest's name.
    EXPECT_FALSE(map.Get<EPerson>("house05person")->mHidden);
    // The counts follow the kinds the fixture handed out: three persons with Extinguish, one who
    // heals, one stretcher bearer and one with UseRoadBlock. The map's civilians do not count.
    EXPECT_EQ(m.mFirefighterCount, 3);
    EXPECT_EQ(m.mDoctorCount, 1);
    EXPECT_EQ(m.mStretcherBearerCount, 1);
    EXPECT_EQ(m.mPoliceCount, 1);
    // State 5 is what the tourist starts with; OnPersonFleeing later turns it into 2 when she gets
    // a leader.
    EXPECT_EQ(map.Get<EPerson>("tourist")->mEvacuationState, 5);
    const struct {
        const char* name;
        float seconds;
    } timers[] = {{"Hint13Time", 90}, {"Hint14Time", 60}, {"Hint17Time", 180}, {"IsFirePlaneReadyTime", 30}};
    for (const auto& t : timers) {
        EMissionTimer* timer = m.GetTimers().Find(BLString(t.name));
        ASSERT_NE(timer, nullptr) << t.name;
        EXPECT_TRUE(timer->mRunning) << t.name;
        EXPECT_FLOAT_EQ(timer->mDuration, t.seconds) << t.name;
        EXPECT_EQ(timer->mMode, 1) << t.name;
    }
    // Exactly these four: Hint04Time is missing on purpose, as it starts only when a big house
    // that brings the hint burns.
    EXPECT_EQ(m.GetTimers().GetCount(), 4);
    // The plane may be sent from the start, although its timer is already running; only a pick of
    // the player takes it away.
    EXPECT_TRUE(m.MaySendFirePlane());
    // The flight runs over "cutscene0..2"; the manifest's scene has them.
    EXPECT_EQ(m.mCutsceneState, 1);
    ASSERT_NE(m.GetCutscene(), nullptr);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    EndFlight(m);
    EXPECT_EQ(m.mCutsceneState, 0);
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, 0) << "another flight's end changes nothing";
    ASSERT_NE(m.GetObjectives().Find(BLString("M08_OBJECTIVE_01")), nullptr);
    ASSERT_NE(m.GetObjectives().Find(BLString("M08_OBJECTIVE_02")), nullptr);
}

TEST_F(Mission08Test, TheParameterFileIsReadInFullAndAMissingFileKeepsTheDefaults) {
    // No parameter file has been written yet, so these are the values the mission falls back on.
    EMission08& defaults = Loaded();
    EXPECT_FLOAT_EQ(defaults.mFireJumpTime, 60.0f);
    EXPECT_EQ(defaults.mSupplyCountFirefighter, 6);
    EXPECT_EQ(defaults.mMaxBurntHouses, 0);
    // Without a file the limits stay 0: they leave their tests out rather than lose the
    // mission at its first check.
    defaults.OnCameraPathEnded();
    // A burning house keeps the mission from being won, so a result of 0 can only mean that it
    // simply goes on.
    SetStatistic(defaults, "Burning Houses", 1);
    EXPECT_EQ(Step(defaults), 0);
    EXPECT_EQ(defaults.mFailReason, EMission08::kNotFailed);

    // The numbers are all different, so a key read into the wrong member shows up. Their order is
    // relied on below: the first six are the times, 31 to 36, and the next eighteen the counts, 11
    // to 28. A new key has to go in at the matching place in both lists.
    std::vector<std::pair<std::string, std::string>> keys = {
        {"Hint04Time", "31"},
        {"Hint13Time", "32"},
        {"Hint14Time", "33"},
        {"Hint17Time", "34"},
        {"TimeIsFirePlaneReady", "35"},
        {"TimeFireJump", "36"},
        {"SupplyCountNEF", "11"},
        {"SupplyCountRTW", "12"},
        {"SupplyCountDLK", "13"},
        {"SupplyCountLFKF", "14"},
        {"SupplyCountRW", "15"},
        {"SupplyCountTLF", "16"},
        {"SupplyCountGTW", "17"},
        {"SupplyCountGTF", "18"},
        {"SupplyCountBH", "19"},
        {"SupplyCountDoctor", "20"},
        {"SupplyCountParamedicTeam", "21"},
        {"SupplyCountFirefighter", "22"},
        {"SupplyCountPolice", "23"},
        {"NumberOfBurntHousesToPlayHint11", "24"},
        {"NumberOfBurntHousesToPlayHint12", "25"},
        {"NumberOfDeadPersonToPlayHint16", "26"},
        {"MaxDeadCivilian", "27"},
        {"MaxDeadSquads", "28"},
        {"Cutscene01_CameraSpeedinMeters", "7.5"},
    }; // "MaxBurntHouses" left out: a missing key gives 0.
    // The file has to be there before the new mission is loaded. Loaded also deletes the mission
    // behind defaults, which is not used after this.
    base.WriteParameters(EMission08::kParameterFile, keys);
    EMission08& m = Loaded();
    const float floats[] = {m.mHint04Time, m.mHint13Time,         m.mHint14Time,
                            m.mHint17Time, m.mFirePlaneReadyTime, m.mFireJumpTime};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(floats[i], 31.0f + float(i)) << keys[size_t(i)].first;
    const int32_t ints[] = {
        m.mSupplyCountNEF,    m.mSupplyCountRTW,    m.mSupplyCountDLK,           m.mSupplyCountLFKF,
        m.mSupplyCountRW,     m.mSupplyCountTLF,    m.mSupplyCountGTW,           m.mSupplyCountGTF,
        m.mSupplyCountBH,     m.mSupplyCountDoctor, m.mSupplyCountParamedicTeam, m.mSupplyCountFirefighter,
        m.mSupplyCountPolice, m.mHint11BurntHouses, m.mHint12BurntHouses,        m.mHint16Deaths,
        m.mMaxDeadCivilian,   m.mMaxDeadSquads};
    // The counts start at the seventh key, hence the offset of 6: ints[0] is 11 and belongs to
    // keys[6], SupplyCountNEF.
    for (int i = 0; i < 18; ++i) EXPECT_EQ(ints[i], 11 + i) << keys[size_t(i) + 6].first;
    EXPECT_EQ(m.mMaxBurntHouses, 0);
    EXPECT_FLOAT_EQ(m.mCutsceneCameraSpeed, 7.5f);
    // The time must reach the running timer too, not just the member: 35 s in place of the default
    // 30.
    EXPECT_FLOAT_EQ(m.GetTimers().Find(BLString("IsFirePlaneReadyTime"))->mDuration, 35.0f);
}

TEST_F(Mission08Test, PuttingOutEveryFireAndCaringForTheInjuredWinsAfterTheAchievementAndTheVideo) {
    VideoWindow window;
    Supervisor::SetView(&window);
    // Set before the start, the one injured person counts as a casualty of the map and goes into
    // mInitialInjured, not into the injuries suffered since.
    EMission08& m = Loaded([](EMission08& fresh) {
        SetStatistic(fresh, "Burning Houses", 2);
        SetStatistic(fresh, "Injured Persons", 1);
    });
    EXPECT_EQ(m.mInitialInjured, 1);
    m.OnCameraPathEnded();
    Said();
    EXPECT_EQ(Step(m), 0);
    EObjectiveList& o = m.GetObjectives();
    const BLString injured("M08_OBJECTIVE_01"), fires("M08_OBJECTIVE_02");
    EXPECT_FALSE(o.IsDone(fires));
    EXPECT_FALSE(o.IsDone(injured));
    EXPECT_TRUE(Said().empty());
    SetStatistic(m, "Burning Houses", 0);
    // The objective looks at houses and objects alike: with no house alight, one burning object
    // still holds it open.
    SetStatistic(m, "Burning Objects", 1);
    EXPECT_EQ(Step(m), 0);
    EXPECT_TRUE(Said().empty()) << "objects burn too";
    SetStatistic(m, "Burning Objects", 0);
    script.log.clear();
    // The fires are out, but the injured person still stands in the way of success, so the result
    // stays 0.
    EXPECT_EQ(Step(m), 0);
    EXPECT_TRUE(o.IsDone(fires));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M08_OBJ_02"});
    EXPECT_TRUE(Logged("music 0.00"));
    // A new fire undoes it without a word, and putting that out says it again.
    SetStatistic(m, "Burning Objects", 1);
    Step(m);
    EXPECT_FALSE(o.IsDone(fires));
    EXPECT_TRUE(Said().empty());
    SetStatistic(m, "Burning Objects", 0);
    Step(m);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M08_OBJ_02"});
    // The injured: one at the start, one hurt since.
    SetStatistic(m, "Person injuries", 1);
    SetStatistic(m, "Injured Persons", 2);
    Step(m);
    // The total is the injured at the start plus the injuries since, 1 + 1 = 2. The count is the
    // total less those still injured, 2 - 2 = 0, and becomes 2 - 0 = 2 once they are cared for.
    EXPECT_EQ(o.Find(injured)->mCount, 0);
    EXPECT_EQ(o.Find(injured)->mTotal, 2);
    SetStatistic(m, "Injured Persons", 0);
    // Both objectives are met in the next step, so only the playing video holds the result back,
    // and the achievement with it.
    window.playing = true;
    script.log.clear();
    EXPECT_EQ(Step(m), 0) << "the supervisor's video plays";
    EXPECT_TRUE(o.IsDone(injured));
    EXPECT_EQ(o.Find(injured)->mCount, 2);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M08_OBJ_01a"});
    EXPECT_FALSE(Logged("achievement 11"));
    window.playing = false;
    // The recorder now answers that the pop-up is open. The achievement is given in this step, and
    // success has to wait until the pop-up has closed.
    script.achievementShowing = true;
    EXPECT_EQ(Step(m), 0) << "no house burnt down: the achievement first";
    EXPECT_TRUE(Logged("achievement 11"));
    EXPECT_TRUE(GetAchievements()->IsAchieved(EMission08::kAchievement));
    EXPECT_TRUE(m.mAchievementShown);
    EXPECT_EQ(Step(m), 0) << "while its window is open";
    script.achievementShowing = false;
    script.log.clear();
    // With the log cleared just before, the whole of it is compared: the winning step plays its
    // music and does not give the achievement a second time.
    EXPECT_EQ(Step(m), 1);
    EXPECT_EQ(script.log, std::vector<std::string>{"music 0.70"});
    // New injured undo the first objective with a word.
    SetStatistic(m, "Injured Persons", 1);
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M08_OBJ_01b"});
}

// Each case removes one condition for showing the achievement, so the first check already gives 1
// and nothing is awarded.
TEST_F(Mission08Test, SuccessComesAtOnceWithABurntHouseAnEarlierAchievementOrAClosedWindow) {
    const struct {
        const char* what;
        int burnt;
        bool achievedBefore;
        bool windowClosed;
    } cases[] = {
        {"a house burnt down", 1, false, false},
        {"achieved in an earlier game", 0, true, false},
        {"the pop-up closed earlier for another reason", 0, false, true},
    };
    for (const auto& c : cases) {
        GetAchievements()->mRecords[EMission08::kAchievement].mAchieved = c.achievedBefore;
        EMission08& m = Running();
        // A limit of 5 with at most one house burnt keeps the failure test out of the way.
        m.mMaxBurntHouses = 5;
        SetStatistic(m, "Burnt Houses", c.burnt);
        // This hook tells the mission that a pop-up was closed. Coming before the achievement was
        // shown, it counts as the end of that wait, so success follows without the award.
        if (c.windowClosed) m.OnReserved65();
        EXPECT_EQ(Step(m), 1) << c.what;
        EXPECT_FALSE(Logged("achievement 11")) << c.what;
        // The record has to be as it was before the mission: still held in the second case, still
        // not held in the other two.
        EXPECT_EQ(GetAchievements()->IsAchieved(EMission08::kAchievement), c.achievedBefore) << c.what;
    }
}

TEST_F(Mission08Test, FailureReasonsComeInTheirOrderWithTheirTexts) {
    const struct {
        const char* what;
        int civil, squad, burnt;
        // Points at the unit counter a case sets to 0; null leaves the counters as the map load
        // filled them.
        int32_t EMission08::*unit;
        int32_t reason;
        const char16_t* text;
        const char16_t* supervisor;
    } cases[] = {
        {"civil deaths", 2, 0, 0, nullptr, EMission08::kTooManyDied, u"TOO_MANY_DIED", u"SUPERV_M08_FAIL01"},
        {"squad deaths", 0, 3, 0, nullptr, EMission08::kTooManyDied, u"TOO_MANY_DIED", u"SUPERV_M08_FAIL01"},
        {"burnt houses", 0, 0, 4, nullptr, EMission08::kTooManyBurnt, u"TOO_MANY_FIRES",
         u"SUPERV_M08_FAIL02"},
        {"deaths before houses", 2, 0, 4, nullptr, EMission08::kTooManyDied, u"TOO_MANY_DIED",
         u"SUPERV_M08_FAIL01"},
        {"no police", 0, 0, 0, &EMission08::mPoliceCount, EMission08::kUnitsLost, u"TOO_MANY_UNITS_INJURED",
         u"SUPERV_M08_FAIL03"},
        {"no doctor", 0, 0, 0, &EMission08::mDoctorCount, EMission08::kUnitsLost, u"TOO_MANY_UNITS_INJURED",
         u"SUPERV_M08_FAIL03"},
        {"houses before units", 0, 0, 4, &EMission08::mFirefighterCount, EMission08::kTooManyBurnt,
         u"TOO_MANY_FIRES", u"SUPERV_M08_FAIL02"},
        {"below the limits", 1, 2, 3, nullptr, EMission08::kNotFailed, u"UNKNOWN", u"UNKNOWN"},
    };
    for (const auto& c : cases) {
        EMission08& m = Running();
        // A limit is broken when it is reached, not when it is passed: 2, 3 and 4 lose the
        // mission, while the last case, with 1, 2 and 3, goes on. Where two reasons hold at once,
        // deaths come before houses and houses before units.
        m.mMaxDeadCivilian = 2;
        m.mMaxDeadSquads = 3;
        m.mMaxBurntHouses = 4;
        // Without a fire the mission could be won in this step, which would hide the case that
        // must go on.
        SetStatistic(m, "Burning Houses", 1);
        SetStatistic(m, "Civil deaths", c.civil);
        SetStatistic(m, "Squad deaths", c.squad);
        SetStatistic(m, "Burnt Houses", c.burnt);
        if (c.unit) m.*c.unit = 0;
        EXPECT_EQ(Step(m), c.reason == EMission08::kNotFailed ? 0 : 2) << c.what;
        EXPECT_EQ(m.mFailReason, c.reason) << c.what;
        EXPECT_EQ(Logged("music 0.60"), c.reason != EMission08::kNotFailed) << c.what;
        EXPECT_EQ(m.GetFailureTextId(), BLWString(c.text)) << c.what;
        EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(c.supervisor)) << c.what;
    }
    // Two injuries in one step take a counter below 0: still lost.
    EMission08& m = Running();
    SetStatistic(m, "Burning Houses", 1);
    // Checks that the test is for 0 or less; a comparison with 0 alone would let the mission go on
    // with nobody left.
    m.mStretcherBearerCount = -1;
    EXPECT_EQ(Step(m), 2);
    EXPECT_EQ(m.mFailReason, EMission08::kUnitsLost);
}

TEST_F(Mission08Test, TheSuccessVoiceFollowsTheScoreAndTheBurntHouses) {
    EMission08& m = Running();
    // The cases sit on the borders. From 0.9 up the first voice speaks however many houses burnt.
    // At 0.7 or less with four burnt houses or more it is the second. A score of 0.71, or only
    // three burnt houses, leaves the choice to the base.
    const struct {
        float score;
        int burnt;
        const char* voice; // null: the base's choice
    } cases[] = {
        {0.95f, 5, "SUPERV_M08_RES01"}, {0.9f, 0, "SUPERV_M08_RES01"}, {0.7f, 4, "SUPERV_M08_RES02"},
        {0.5f, 9, "SUPERV_M08_RES02"},  {0.71f, 4, nullptr},           {0.7f, 3, nullptr},
    };
    for (const auto& c : cases) {
        SetStatistic(m, "Burnt Houses", c.burnt);
        EMissionScore score;
        score.mScore = c.score;
        const std::string voice = m.GetSuccessSupervisorId(score).ToNarrow().GetText();
        // For the base's choice only the start of the id is compared, so the test does not depend
        // on which of its voices is picked.
        if (c.voice)
            EXPECT_EQ(voice, c.voice) << c.score << " " << c.burnt;
        else
            EXPECT_EQ(voice.rfind("SUPERV_RES", 0), 0u) << c.score << " " << c.burnt << ": " << voice;
    }
}

TEST_F(Mission08Test, ABurningBigHouseShowsItsPersonAndFreesItsWindowsForAJumpPad) {
    EMission08& m = Running();
    auto* one = map.Get<EOpenHouse>("bighouse01");
    auto* two = map.Get<EOpenHouse>("bighouse02");
    auto* four = map.Get<EOpenHouse>("bighouse04");
    // The first big house is not a hint house, so it shows its person and frees its windows but
    // starts neither the hint nor the timer.
    m.OnBurningStarted(one);
    EXPECT_FALSE(map.Get<EPerson>("house01person")->mHidden);
    EXPECT_EQ(one->mJumppadState, EOpenHouse::kJumppadNone);
    EXPECT_EQ(one->mJumppadObject, 0);
    EXPECT_TRUE(Said().empty()) << "not a house that brings the hint";
    EXPECT_EQ(m.GetTimers().Find(BLString("Hint04Time")), nullptr);
    // A real pad placed meanwhile is left alone when the house burns again.
    one->mJumppadState = EOpenHouse::kJumppadPlaced;
    one->mJumppadObject = 4711;
    m.OnBurningStarted(one);
    EXPECT_EQ(one->mJumppadObject, 4711);
    m.OnBurningStarted(two);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M08_02"});
    EXPECT_TRUE(Logged("music 0.30"));
    EMissionTimer* timer = m.GetTimers().Find(BLString("Hint04Time"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->mRunning);
    EXPECT_FLOAT_EQ(timer->mDuration, 30.0f);
    // This is also a hint house, but the hint was given for the second one. Only the words are
    // limited to once; its person must still be shown.
    m.OnBurningStarted(four);
    EXPECT_TRUE(Said().empty()) << "once";
    EXPECT_FALSE(map.Get<EPerson>("house04person")->mHidden);
    // Any other house: its hint once; objects bring none.
    m.OnBurningStarted(map.Get("firejump01_sparks"));
    m.OnBurningStarted(map.Get("tourist"));
    EXPECT_TRUE(Said().empty()) << "not a house";
    // Two ordinary houses and one message: the second finds the hint already given.
    m.OnBurningStarted(map.Get("oldtown02"));
    m.OnBurningStarted(map.Get("oldtown03"));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M08_10"});
}

TEST_F(Mission08Test, TheLessonFiresGiveTheirHintsOnceAndSkipWhatThePlayerDidAlready) {
    const struct {
        bool chainsaw, cool;
        std::vector<std::string> hints;
    } cases[] = {
        {false, false, {"HINT_M08_06", "HINT_M08_07", "HINT_M08_08", "HINT_M08_09"}},
        {true, true, {"HINT_M08_06", "HINT_M08_08"}},
    };
    for (const auto& c : cases) {
        EMission08& m = Running();
        m.mChainsawUsed = c.chainsaw;
        // The cooling lesson is closed through the command hook, so the hook is tested along with
        // the hint it leaves out; the chainsaw flag is set directly.
        if (c.cool) m.AfterPlayerCommand("cool", nullptr, nullptr);
        EXPECT_EQ(m.mCoolUsed, c.cool);
        m.OnBurningStarted(map.Get("fire_hint01"));
        m.OnBurningStarted(map.Get("fire_hint02"));
        // With both lessons done already, 07 and 09 drop out, while 06 and 08 are given in either
        // case.
        EXPECT_EQ(Said(), c.hints);
        EXPECT_TRUE(Logged("music 0.10"));
        // Again: fire_hint02 is a house like any other now.
        m.OnBurningStarted(map.Get("fire_hint01"));
        m.OnBurningStarted(map.Get("fire_hint02"));
        // The one message comes from fire_hint02; fire_hint01 stays silent the second time.
        EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M08_10"});
    }
}

TEST_F(Mission08Test, HousePersonsLeaveAndEnterTheirRecordsAndDieWhenTheirHouseExplodes) {
    EMission08& m = Running();
    auto* one = map.Get<EOpenHouse>("bighouse01");
    auto* person = map.Get<EPerson>("house01person");
    // Describes an action by its owner and by the target's id in Data0; -1 stands for no target.
    auto info = [](EGenericObject* owner, int32_t target) {
        EActionInfo i;
        i.Owner = owner;
        i.Data0.SetInt(target);
        return i;
    };
    EActionInfo leave = info(person, -1);
    // Leaving sets the person's record back to -1, which makes the house free for the next one to
    // enter.
    m.OnActionStart("EActionLeaveHouse", &leave);
    EXPECT_EQ(m.mHouses[0].mPersonId, -1);
    // The tourist enters the first free big house; a squad member takes no record.
    EActionInfo squadEnter = info(map.Get("squad_ff1"), one->GetID());
    m.OnActionStart("EActionEnterHouse", &squadEnter);
    EXPECT_EQ(m.mHouses[0].mPersonId, -1);
    auto* tourist = map.Get<EPerson>("tourist");
    EActionInfo enter = info(tourist, one->GetID());
    m.OnActionStart("EActionEnterHouse", &enter);
    EXPECT_EQ(m.mHouses[0].mPersonId, tourist->GetID());
    EActionInfo again = info(person, one->GetID());
    m.OnActionStart("EActionEnterHouse", &again);
    EXPECT_EQ(m.mHouses[0].mPersonId, tourist->GetID()) << "the record is taken";
    // An id that belongs to no house has to be passed over without harm.
    EActionInfo nowhere = info(person, 99999);
    m.OnActionStart("EActionEnterHouse", &nowhere);
    // The explosion: the person recorded dies and is gone, the one who left is not harmed.
    SetStatistic(m, "Person injuries", 2);
    Step(m);
    EXPECT_EQ(m.GetObjectives().Find(BLString("M08_OBJECTIVE_01"))->mTotal, 2);
    Said();
    const int deaths = m.GetStatistic("Person deaths");
    // The id is copied now because the tourist is removed in OnBurntOut, after which the pointer
    // must not be used.
    const int32_t touristId = tourist->GetID();
    m.OnBurntOut(one);
    EXPECT_EQ(scene->FindActor(touristId), nullptr);
    EXPECT_EQ(m.mLostInHouses, 1);
    EXPECT_GE(m.GetStatistic("Person deaths"), deaths + 1);
    EXPECT_EQ(person->mLifeState, EPerson::kHealthy);
    EXPECT_NE(scene->FindActor(person->GetID()), nullptr);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M08_05"});
    m.OnBurntOut(one);
    EXPECT_EQ(m.mLostInHouses, 1) << "the person is gone";
    Step(m);
    // The injuries are read afresh rather than taken as 2, as the explosion may have added to
    // them. The person lost in the house is taken off, since nobody can care for them any more.
    EXPECT_EQ(m.GetObjectives().Find(BLString("M08_OBJECTIVE_01"))->mTotal,
              m.GetStatistic("Person injuries") - 1)
        << "less the person lost";
}

TEST_F(Mission08Test, BurntHousesBringTheirHintsAtTheirCounts) {
    EMission08& m = Running();
    const struct {
        int burnt;
        std::vector<std::string> hints;
    } steps[] = {{2, {}}, {3, {"HINT_M08_11"}}, {4, {}}, {6, {"HINT_M08_12"}}, {7, {}}};
    for (const auto& s : steps) {
        SetStatistic(m, "Burnt Houses", s.burnt);
        m.OnBurntOut(map.Get("oldtown02"));
        EXPECT_EQ(Said(), s.hints) << s.burnt;
    }
    EXPECT_TRUE(Logged("music 0.20"));
}

TEST_F(Mission08Test, FireJumpsLightTheirSparksAndTimerAndNeverJumpOnceTheSparksHaveGone) {
    EMission08& m = Running();
    const std::vector<EGenericObject*> houses = Named(scene->mHouses, "firejump01");
    ASSERT_EQ(houses.size(), 3u);
    // Each house gets something that could catch fire; without it the check at the end would pass
    // even if a jump took place.
    for (EGenericObject* house : houses) Fire(house);
    // A fire-jump house named for the other row, without sparks of its own.
    EGenericObject* lone = map.File(new EHouse(), "firejump03");
    m.OnBurningStarted(lone);
    ASSERT_NE(m.GetTimers().Find(BLString("firejump03")), nullptr) << "the timer runs without sparks";
    m.OnBurningStarted(houses[0]);
    EMissionTimer* timer = m.GetTimers().Find(BLString("firejump01"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->mRunning);
    EXPECT_FLOAT_EQ(timer->mDuration, 60.0f);
    m.OnBurningStopped(houses[0]);
    // The sparks (no running effect) have stopped: the timer ignites nothing.
    m.OnTimer("firejump01", 60.0f);
    m.OnTimer("FIREJUMP03", 60.0f);
    for (EGenericObject* house : houses) EXPECT_FALSE(house->IsAnyFireChildBurning());
}

// The numbers follow from a step of 50 ms: the 30 s of the timer take 600 steps, which the test
// walks as 300, 299 and one.
TEST_F(Mission08Test, ThePlaneIsReadyAgainOnlyWhenItsTimerRunsOut) {
    EMission08& m = Running();
    EXPECT_TRUE(m.MaySendFirePlane());
    m.AfterPlayerCommand("PickSendFirePlanePosition", nullptr, nullptr);
    EXPECT_FALSE(m.MaySendFirePlane());
    EXPECT_TRUE(m.mHintFlags[EMission08::kPlaneLessonDone]);
    EMissionTimer* timer = m.GetTimers().Find(BLString("IsFirePlaneReadyTime"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->mRunning);
    // Half way, a second pick changes nothing; the timer runs on.
    for (int i = 0; i < 300; ++i) Step(m);
    m.AfterPlayerCommand("PickSendFirePlanePosition", nullptr, nullptr);
    EXPECT_GT(timer->mElapsedMs, 14000u);
    for (int i = 0; i < 299; ++i) Step(m);
    // 599 steps are 29.95 s, one short of the end.
    EXPECT_FALSE(m.MaySendFirePlane());
    Said();
    Step(m);
    EXPECT_TRUE(m.MaySendFirePlane());
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_FIREFIGHTINGPLANE_ON"});
    // Sending the plane has closed its lesson, so the timer that would explain it has nothing to
    // say.
    m.OnTimer("Hint17Time", 180.0f);
    EXPECT_TRUE(Said().empty()) << "the plane lesson is done";
}

TEST_F(Mission08Test, HintTimersSpeakOnlyWhileTheirLessonIsOpen) {
    const struct {
        const char* timer;
        const char* hint;
        void (*done)(EMission08&);
    } cases[] = {
        {"Hint13Time", "HINT_M08_13", [](EMission08& m) { m.mRopeRescueDone = true; }},
        {"Hint14Time", "HINT_M08_14", [](EMission08& m) { m.mTouristLed = true; }},
        {"Hint17Time", "HINT_M08_17",
         [](EMission08& m) { m.AfterPlayerCommand("PickSendFirePlanePosition", nullptr, nullptr); }},
        {"Hint04Time", "HINT_M08_04",
         [](EMission08& m) {
             // An action without owner or target is enough: the start of any jump on a pad closes
             // this lesson.
             EActionInfo info;
             m.OnActionStart("EActionJumpOnPad", &info);
         }},
    };
    for (const auto& c : cases) {
        EMission08& m = Running();
        m.OnTimer(c.timer, 1.0f);
        EXPECT_EQ(Said(), std::vector<std::string>{c.hint}) << c.timer;
        m.OnTimer(c.timer, 1.0f);
        // Hints 13 and 14 come back each time their timer runs out until the lesson is done; 17
        // and 04 speak a single time.
        const bool repeats = std::string(c.timer) == "Hint13Time" || std::string(c.timer) == "Hint14Time";
        EXPECT_EQ(Said().size(), repeats ? 1u : 0u) << c.timer;
        // From here on m is gone, as Running has deleted it. The fresh mission has not given the
        // hint, so its silence can only come from the closed lesson.
        EMission08& done = Running();
        c.done(done);
        done.OnTimer(c.timer, 1.0f);
        EXPECT_TRUE(Said().empty()) << c.timer;
    }
}

TEST_F(Mission08Test, LessonsAreMarkedByWhoFinishesWhatOnWhom) {
    auto* ff = map.Get<EPerson>("squad_ff1");
    auto* doctor = map.Get<EPerson>("squad_doctor");
    auto* tourist = map.Get<EPerson>("tourist");
    auto* injured = map.Get<EPerson>("house02person");
    // The injury and the cuttable flag are set on the map's actors, so they hold for all the cases
    // below.
    injured->mLifeState = EPerson::kInjured;
    auto* shed = map.Get("fire_hint01");
    shed->AddFlags(EMission08::kFlagCuttable);
    EVehicle* bh = map.Get<EVehicle>("squad_bh");
    EVehicle* rtw = map.Get<EVehicle>("squad_rtw");
    // One finished action: who did what to whom, what has to be set up before, and which field of
    // the mission should tell that the lesson is done.
    struct Case {
        const char* what;
        const char* action;
        EGenericObject* owner;
        int32_t target;
        std::function<void()> before;
        bool EMission08::*field; // null: the rescue lesson flag
    };
    const Case cases[] = {
        {"chainsaw on a cuttable object", "EActionUseEquipment", ff, shed->GetID(),
         [&] { ff->mEquipment = int32_t(equipment::kChainsaw); }, &EMission08::mChainsawUsed},
        {"rope lift of an injured person", "EActionLiftWithRope", bh, injured->GetID(), nullptr,
         &EMission08::mRopeRescueDone},
        {"firefighter takes the tourist", "EActionLinkPerson", ff, tourist->GetID(), nullptr,
         &EMission08::mTouristLed},
        {"basket with a led person", "EActionEnterBasket", ff, -1,
         [&] { ff->mLedObjectId = tourist->GetID(); }, nullptr},
    };
    // Each refused case differs from an accepted one in a single point: the object, the tool, the
    // vehicle, the person's health, who leads or who is led. The firefighter keeps equipment and
    // led person between cases, so those that depend on them set them again.
    const Case refused[] = {
        {"chainsaw on an object that cannot be cut", "EActionUseEquipment", ff, map.Get("oldtown02")->GetID(),
         [&] { ff->mEquipment = int32_t(equipment::kChainsaw); }, &EMission08::mChainsawUsed},
        {"another tool", "EActionUseEquipment", ff, shed->GetID(), [&] { ff->mEquipment = 1; },
         &EMission08::mChainsawUsed},
        {"rope lift by another vehicle", "EActionLiftWithRope", rtw, injured->GetID(), nullptr,
         &EMission08::mRopeRescueDone},
        {"rope lift of a healthy person", "EActionLiftWithRope", bh, tourist->GetID(), nullptr,
         &EMission08::mRopeRescueDone},
        {"a doctor takes the tourist", "EActionLinkPerson", doctor, tourist->GetID(), nullptr,
         &EMission08::mTouristLed},
        {"a firefighter takes someone else", "EActionLinkPerson", ff, injured->GetID(), nullptr,
         &EMission08::mTouristLed},
        {"basket leading nobody", "EActionEnterBasket", ff, -1, [&] { ff->mLedObjectId = -1; }, nullptr},
    };
    for (bool marks : {true, false})
        for (const Case& c : marks ? std::vector<Case>(std::begin(cases), std::end(cases))
                                   : std::vector<Case>(std::begin(refused), std::end(refused))) {
            // A new mission for each case starts with its lesson fields unset, so a mark cannot
            // come from the case before.
            EMission08& m = Running();
            if (c.before) c.before();
            EActionInfo info;
            info.Owner = c.owner;
            info.Data0.SetInt(c.target);
            EXPECT_EQ(m.OnActionFinished(c.action, &info), 0);
            const bool set = c.field ? m.*c.field : m.mHintFlags[EMission08::kRescueLessonDone];
            EXPECT_EQ(set, marks) << c.what;
        }
}

TEST_F(Mission08Test, ALeaderChangeEndsAnEvacuationAndMarksTheTouristLed) {
    EMission08& m = Running();
    auto* tourist = map.Get<EPerson>("tourist");
    auto* other = map.Get<EPerson>("house01person");
    // States 1, 3 and 5 become 2, while 0, 2 and 4 stay as they are.
    const struct { int32_t before, after; } states[] = {{1, 2}, {5, 2}, {3, 2}, {0, 0}, {4, 4}, {2, 2}};
    for (const auto& s : states) {
        other->mEvacuationState = s.before;
        m.OnPersonFleeing(other, -1);
        EXPECT_EQ(other->mEvacuationState, s.after) << s.before;
    }
    EXPECT_FALSE(m.mTouristLed);
    // Her own id must not mark her as led, yet her state still goes from 5 to 2: the two effects
    // do not depend on each other.
    m.OnPersonFleeing(tourist, tourist->GetID());
    EXPECT_FALSE(m.mTouristLed) << "following herself is no leader";
    EXPECT_EQ(tourist->mEvacuationState, 2);
    m.OnPersonFleeing(tourist, map.Get("squad_ff1")->GetID());
    EXPECT_TRUE(m.mTouristLed);
    // A missing person has to be accepted without a crash.
    m.OnPersonFleeing(nullptr, 1);
}

TEST_F(Mission08Test, AboutThreeJumpsInTenKillAndOnlyTheFirstDeathSpeaks) {
    EMission08& m = Running();
    // The draws from seed 1: 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464.
    const bool fatal[] = {true, false, true, false, false, false, false, false, false, false};
    std::vector<std::string> said;
    for (bool expected : fatal) {
        EXPECT_EQ(m.IsJumpPadOptionSet(nullptr, nullptr), expected);
        for (const std::string& s : Said()) said.push_back(s);
    }
    EXPECT_EQ(said, std::vector<std::string>{"HINT_M08_03"});
    int deaths = 0;
    for (int i = 0; i < 1000; ++i) deaths += m.IsJumpPadOptionSet(nullptr, nullptr) ? 1 : 0;
    // Three in ten of 1000 are 300. The margin of 60 is about four standard deviations, the
    // deviation being the root of 1000 * 0.3 * 0.7, or about 14.5.
    EXPECT_NEAR(deaths, 300, 60);
    EXPECT_TRUE(Said().empty());
}

// Each injury moves two numbers: the count of units left, which may fall below 0, and the count of
// injuries to the next reserve. The hook counts calls and not persons, so one firefighter can
// stand in for many.
TEST_F(Mission08Test, InjuriesLowerTheirKindAndBringTheirReserveOnce) {
    EMission08& m = Running();
    auto* ff = map.Get<EPerson>("squad_ff1");
    auto* doctor = map.Get<EPerson>("squad_doctor");
    auto* bearer = map.Get<EPerson>("squad_bearer");
    auto* police = map.Get<EPerson>("squad_police");
    auto* civilian = map.Get<EPerson>("tourist");
    m.OnPersonInjured(civilian);
    EXPECT_TRUE(Said().empty()) << "a civilian is no unit";
    m.OnPersonInjured(ff);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M08_00"});
    EXPECT_EQ(m.mFirefighterCount, 2);
    for (int i = 0; i < 4; ++i) m.OnPersonInjured(ff);
    // Five injuries so far take the 6 of the default down to 1, so the reserve is still waiting.
    EXPECT_EQ(m.mSupplyCountFirefighter, 1);
    EXPECT_FALSE(map.Get<EVehicle>("supply_rw")->mBroughtIn);
    m.OnPersonInjured(ff);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M08_SUPPLY_11"}) << "the sixth";
    EXPECT_TRUE(map.Get<EVehicle>("supply_rw")->mBroughtIn);
    EXPECT_TRUE(m.mEquipmentTruckReserveSent);
    // Six injuries from three firefighters: 3 - 6 = -3.
    EXPECT_EQ(m.mFirefighterCount, -3);
    m.OnPersonInjured(ff);
    EXPECT_TRUE(Said().empty()) << "once";
    // The doctors: two, then the doctor's car; a wrecked one brings none after that.
    m.OnPersonInjured(doctor);
    EXPECT_TRUE(Said().empty());
    // The first doctor was silent because the hint for the first injured unit had been used up by
    // the firefighter.
    m.OnPersonInjured(doctor);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M08_SUPPLY_09"});
    EXPECT_TRUE(map.Get<EVehicle>("supply_nef")->mBroughtIn);
    m.OnVehicleWrecked(map.Get<EVehicle>("squad_nef"));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M08_01"}) << "the shared flag is set";
    // The doctors' injuries already sent this car, so the wreck neither lowers its count nor calls
    // it again; only the hint for the first wreck is left.
    EXPECT_EQ(m.mSupplyCountNEF, 1);
    // Police: five injuries, then the helicopter, and never again.
    for (int i = 0; i < 4; ++i) m.OnPersonInjured(police);
    EXPECT_TRUE(Said().empty());
    m.OnPersonInjured(police);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M08_SUPPLY_12"});
    EXPECT_TRUE(map.Get<EVehicle>("supply_phc")->mBroughtIn);
    for (int i = 0; i < 6; ++i) m.OnPersonInjured(police);
    EXPECT_TRUE(Said().empty());
    // The count stops at 0 after the helicopter is sent, while the units go on falling: 1 - 11 =
    // -10.
    EXPECT_EQ(m.mSupplyCountPolice, 0);
    EXPECT_EQ(m.mPoliceCount, -10);
    m.OnPersonInjured(bearer);
    EXPECT_EQ(m.mStretcherBearerCount, 0);
    m.OnPersonInjured(nullptr);
}

// Looks only at the manifest and needs neither scene nor mission. If a type had no reserve, the
// mission's call for it would bring nothing.
TEST(Mission08Map, EveryReserveTheMissionCallsWaitsBeyondTheEdge) {
    // The types the hooks bring in; those the squad brings can be lost and so replaced.
    const struct {
        int32_t type;
        bool inSquad;
    } cases[] = {
        {21, true},  {24, true}, {7, true},   {16, false},  {6, true},
        {201, true}, {8, true},  {300, true}, {200, false}, {102, true},
    };
    const mediagen::MissionManifest& manifest = mediagen::Mission08Manifest();
    for (const auto& c : cases) {
        int reserves = 0, squad = 0;
        for (const mediagen::ManifestActor& a : manifest.actors) {
            if (a.kind != mediagen::ManifestActor::kVehicle || a.type != c.type) continue;
            const std::string name = a.name;
            if (name.rfind(mediagen::kM08ReservePrefix, 0) == 0) {
                ++reserves;
                EXPECT_TRUE(a.entering) << name << " drives in from the edge";
            } else if (name.rfind("squad_", 0) == 0) {
                ++squad;
            }
        }
        // Reserves are called by type and not by name, so two of one type would leave it open
        // which of them comes.
        EXPECT_EQ(reserves, 1) << c.type;
        EXPECT_EQ(squad > 0, c.inSquad) << c.type;
    }
}

TEST_F(Mission08Test, WrecksBringTheReserveOfTheirTypeAndShareTheSentFlagsWithInjuries) {
    const struct {
        int32_t type;
        int wrecks; // to the reserve
        const char* hint;
        const char* reserve;
    } cases[] = {
        {21, 1, "HINT_M08_SUPPLY_01", "supply_nef"},
        {24, 1, "HINT_M08_SUPPLY_02", "supply_rtw"},
        {6, 1, "HINT_M08_SUPPLY_03", "supply_dlk"},
        {201, 1, "HINT_M08_SUPPLY_04", "supply_lfkf"},
        {7, 2, "HINT_M08_SUPPLY_05", "supply_rw"},
        {8, 2, "HINT_M08_SUPPLY_06", "supply_tlf"},
        {300, 2, nullptr, "supply_gtw"},
        {200, 2, "HINT_M08_SUPPLY_07", "supply_gtf"},
        {102, 1, "HINT_M08_SUPPLY_08", "supply_bh"},
    };
    for (const auto& c : cases) {
        EMission08& m = Running();
        // Marks the first wreck as already spoken about, so the queue holds the reserve's hint
        // alone.
        m.mHintFlags[EMission08::kFirstVehicleWrecked] = true;
        EVehicle* wreck = map.Vehicle("wreck", c.type);
        // Stops one short of the number needed, where nothing may be said or sent yet; the wreck
        // after the loop is the one that counts.
        for (int i = 1; i < c.wrecks; ++i) m.OnVehicleWrecked(wreck);
        EXPECT_TRUE(Said().empty()) << c.type;
        EVehicle* reserve = map.Get<EVehicle>(c.reserve);
        EXPECT_FALSE(reserve->mBroughtIn) << c.type;
        m.OnVehicleWrecked(wreck);
        EXPECT_EQ(Said(), c.hint ? std::vector<std::string>{c.hint} : std::vector<std::string>{}) << c.type;
        EXPECT_TRUE(reserve->mBroughtIn) << c.type;
        m.OnVehicleWrecked(wreck);
        EXPECT_TRUE(Said().empty()) << c.type;
        // The cases share one map, so the reserve goes back to waiting as it was found.
        reserve->mBroughtIn = false;
        Waiting(reserve);
    }
}

TEST_F(Mission08Test, AWreckedAmbulanceLeavesNoReserveForInjuredStretcherBearers) {
    // The first unit vehicle wrecked speaks; a civil car does not.
    EMission08& m = Running();
    // A vehicle of type 0 is no unit. It must not use up the hint for the first wreck, which the
    // ambulance gives next.
    m.OnVehicleWrecked(map.Vehicle("civil", 0));
    EXPECT_TRUE(Said().empty());
    // A wrecked ambulance first: injured stretcher bearers then bring none.
    m.OnVehicleWrecked(map.Get<EVehicle>("squad_rtw"));
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M08_01", "HINT_M08_SUPPLY_02"}));
    // The wreck has already sent the ambulance reserve, and that flag also covers the stretcher
    // bearers. Three injuries therefore bring no more than the hint for the first injured unit.
    for (int i = 0; i < 3; ++i) m.OnPersonInjured(map.Get<EPerson>("squad_bearer"));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M08_00"});
    EXPECT_EQ(m.mSupplyCountParamedicTeam, 2);
    m.OnVehicleWrecked(nullptr);
}

TEST_F(Mission08Test, ArrivalsGreetTheReservesAndTheLastOfTheSquad) {
    EMission08& m = Running();
    EVehicle* reserve = map.Get<EVehicle>("supply_nef");
    // The reserve has to be brought in first; its arrival is then greeted as a reserve's.
    m.BringInVehicleOfType(21);
    m.OnVehicleArrived(reserve);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M08_SUPPLY_13"});
    EVehicle* squad = map.Get<EVehicle>("squad_tlf");
    // With nine vehicles at the start this loop makes seven silent arrivals. The eighth of the
    // squad is greeted, and the one after it is silent again.
    for (int i = 1; i < m.mStartVehicleCount - 1; ++i) m.OnVehicleArrived(squad);
    EXPECT_TRUE(Said().empty());
    m.OnVehicleArrived(squad);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M08_NEW_UNIT_01", "HINT_M08_NEW_UNIT_02"}));
    m.OnVehicleArrived(squad);
    EXPECT_TRUE(Said().empty());
    m.OnVehicleArrived(nullptr);
}

TEST_F(Mission08Test, DeathsAndLowLifeSpeakOnceAtTheirMoment) {
    EMission08& m = Running();
    auto* p = map.Get<EPerson>("tourist");
    const struct {
        int deaths;
        bool speaks;
    } steps[] = {{1, false}, {2, false}, {4, false}, {3, true}, {3, false}};
    // The hint needs exactly three deaths: a count of 4 is silent although the hint is still open,
    // and the second 3 is silent because it has been given.
    for (const auto& s : steps) {
        SetStatistic(m, "Person deaths", s.deaths);
        m.OnPersonDied(p);
        EXPECT_EQ(Said(), s.speaks ? std::vector<std::string>{"HINT_M08_16"} : std::vector<std::string>{})
            << s.deaths;
    }
    EXPECT_TRUE(Logged("music 0.50"));
    m.OnPersonLifeBelow10(p);
    m.OnPersonLifeBelow10(p);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M08_15"});
    EXPECT_TRUE(Logged("music 0.40"));
}

TEST_F(Mission08Test, TheSavedFormKeepsEveryFieldAndRefusesCutOrOverlongLists) {
    EMission08& m = Running();
    // The values differ from the defaults and mostly from each other, negative ones included, so
    // that a field left out or swapped cannot go unnoticed.
    m.mFireJumpTime = 61.5f;
    m.mHintFlags[EMission08::kPlaneLessonDone] = true;
    m.mSupplyCountPolice = 77;
    m.mSupplyCountNEF = -4;
    m.mEquipmentTruckReserveSent = true;
    m.mFailReason = EMission08::kTooManyBurnt;
    m.mCutsceneCameraSpeed = 6.25f;
    m.mSpareFlag = true;
    m.mHint16Deaths = 9;
    m.mRopeRescueDone = true;
    m.mArrivedVehicleCount = 5;
    m.mTouristLed = true;
    m.mMaxBurntHouses = 12;
    m.mLostInHouses = 2;
    m.mPoliceCount = -3;
    m.mFirePlaneReady = false;
    m.mAchievementShown = true;
    m.mHouses[2].mPersonId = 4242;
    const std::vector<uint8_t> bytes = Save(m);
    EMission08 read;
    ASSERT_TRUE(Load(read, bytes));
    // Saving what was read must give the same bytes. This also covers fields that the checks below
    // do not name.
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_FLOAT_EQ(read.mFireJumpTime, 61.5f);
    EXPECT_TRUE(read.mHintFlags[EMission08::kPlaneLessonDone]);
    EXPECT_FALSE(read.mHintFlags[EMission08::kDeathsHint16]);
    EXPECT_EQ(read.mSupplyCountPolice, 77);
    EXPECT_EQ(read.mSupplyCountNEF, -4);
    EXPECT_TRUE(read.mEquipmentTruckReserveSent);
    EXPECT_EQ(read.mFailReason, EMission08::kTooManyBurnt);
    EXPECT_FLOAT_EQ(read.mCutsceneCameraSpeed, 6.25f);
    EXPECT_TRUE(read.mSpareFlag);
    EXPECT_EQ(read.mHint16Deaths, 9);
    EXPECT_TRUE(read.mRopeRescueDone);
    EXPECT_EQ(read.mStartVehicleCount, 9);
    EXPECT_EQ(read.mArrivedVehicleCount, 5);
    EXPECT_TRUE(read.mTouristLed);
    EXPECT_EQ(read.mMaxBurntHouses, 12);
    EXPECT_EQ(read.mLostInHouses, 2);
    EXPECT_EQ(read.mPoliceCount, -3);
    EXPECT_EQ(read.mFirefighterCount, 3);
    EXPECT_FALSE(read.mFirePlaneReady);
    EXPECT_TRUE(read.mAchievementShown);
    ASSERT_EQ(read.mHouses.size(), 5u);
    EXPECT_EQ(read.mHouses[2].mPersonId, 4242);
    EXPECT_EQ(read.mHouses[3].mHouseId, m.mHouses[3].mHouseId);
    EXPECT_EQ(read.mHouses[3].mHouseName, BLWString(u"bighouse04"));
    EXPECT_TRUE(read.mHouses[3].mHintHouse);
    // Taken from a plain mission, this marks where the cutting starts; from there the save is cut
    // at each length up to one byte short of the whole.
    const size_t baseSize = [] {
        EMission plain;
        return Save(plain).size();
    }();
    for (size_t cut = baseSize; cut < bytes.size(); ++cut) {
        EMission08 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
        // A refused load must not leave some of the houses behind.
        EXPECT_TRUE(cutRead.mHouses.empty()) << cut;
    }
    // The records' count: a claim beyond the bytes left is refused before anything is made.
    size_t tail = 0;
    // A record takes three values of 4 bytes, 2 bytes for each character of the name and 1 for the
    // flag. With names of 10 characters that is 12 + 20 + 1 = 33 bytes, 165 for the five, and the
    // count of 4 bytes stands right before them.
    for (const EMission08HouseRecord& r : m.mHouses)
        tail += 4 + 4 + 4 + 2 * size_t(r.mHouseName.GetLength()) + 1;
    const size_t count = bytes.size() - tail - 4;
    // Makes sure the place worked out is the count before it is overwritten; a changed record
    // layout would show here first.
    ASSERT_EQ(bytes[count], 5u);
    for (uint8_t high : {uint8_t(0x7f), uint8_t(0xff)}) {
        std::vector<uint8_t> overlong = bytes;
        // This is the highest byte of the count. 0x7f turns 5 into a count of about two thousand
        // million, and 0xff makes it negative when read with a sign.
        overlong[count + 3] = high;
        EMission08 bad;
        EXPECT_FALSE(Load(bad, overlong));
        EXPECT_TRUE(bad.mHouses.empty());
    }
}

TEST_F(Mission08Test, ASaveMidCourseLoadsAndPlaysOnToSuccess) {
    // With the achievement held already, the last step can go straight to success without a
    // pop-up.
    GetAchievements()->mRecords[EMission08::kAchievement].mAchieved = true;
    EMission08& m = Running();
    SetStatistic(m, "Burning Houses", 1);
    m.OnBurningStarted(map.Get("bighouse02"));
    // Starts the plane's timer shortly before the save, so that it has to be carried over half
    // finished.
    m.AfterPlayerCommand("PickSendFirePlanePosition", nullptr, nullptr);
    EXPECT_EQ(Step(m), 0);
    Said();
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new EMission08();
    ASSERT_TRUE(Load(*loaded, bytes));
    // The loaded mission takes the old one's place on the same map. The fixture owns it from here
    // and deletes it at the end.
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    EXPECT_FALSE(loaded->MaySendFirePlane());
    EXPECT_TRUE(loaded->mHintFlags[EMission08::kFirstBigHouseBurning]);
    EXPECT_NE(loaded->GetTimers().Find(BLString("Hint04Time")), nullptr);
    EXPECT_EQ(Step(*loaded), 0);
    loaded->OnBurningStarted(map.Get("bighouse04"));
    EXPECT_TRUE(Said().empty()) << "its hint was given before the save";
    // The 600 steps are the full 30 s of the timer, more than is left of it. If the timer had not
    // come back, the loop would end and the check after it would fail.
    for (int i = 0; i < 600 && !loaded->MaySendFirePlane(); ++i) Step(*loaded);
    EXPECT_TRUE(loaded->MaySendFirePlane()) << "the plane's timer came back with the save";
    SetStatistic(*loaded, "Burning Houses", 0);
    EXPECT_EQ(Step(*loaded), 1);
}

// Every text id the mission's code names is in the string table.
TEST_F(Mission08Test, EveryTextIdOfTheScriptIsInTheStringTable) {
    // The sources are found from the test data's folder, two levels up from it, with a path
    // relative to the working directory when the variable is not set.
    const char* data = std::getenv("Q4_TEST_DATA");
    const std::string root = std::string(data ? data : "tests/data") + "/../../";
    std::ifstream table(root + "media-src/strings/en.tsv");
    ASSERT_TRUE(table.good());
    std::set<std::string> known;
    // The id is what stands before the first tab; lines without a tab are passed over.
    for (std::string line; std::getline(table, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) known.insert(line.substr(0, tab));
    int found = 0;
    for (const char* file : {"EMission08.cpp", "EMission08Events.cpp"}) {
        std::ifstream source(root + "Game/mission/missions/campaign/" + file);
        ASSERT_TRUE(source.good()) << file;
        std::stringstream text;
        text << source.rdbuf();
        const std::string code = text.str();
        // Matches wide literals made of capitals, digits and underscores with at most one small
        // letter at the end, as in HINT_M08_OBJ_01a. Object names such as u"bighouse01" do not fit
        // and are left out.
        static const std::regex id("u\"([A-Z0-9_]+[a-z]?)\"");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), id); it != std::sregex_iterator();
             ++it) {
            const std::string name = (*it)[1];
            // This is the answer given when there is no failure to name, not a text to look up.
            if (name == "UNKNOWN") continue;
            ++found;
            EXPECT_TRUE(known.count(name)) << name << " (" << file << ") is not in en.tsv";
        }
    }
    // Guards the test itself: if the pattern stopped matching, no id would be checked and the loop
    // would pass with nothing tested.
    EXPECT_GT(found, 40);
}

} // namespace
