// The storm street on its manifest's map built in code, with the squad a real map's
// vehicles would bring: what the map load files, locks and starts, the parameter file,
// the opening flight, the way to success, each failure reason in its order, the window
// person, the barricades, the weather course, the explosion cutscene, the reserves, the
// hints and the saved form (also taken mid-course and played on to the end).

#include "Game/effects/EFireObject.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECampaignDisplay.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission11.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "re_dodeziz/baselib.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/m200manifest.h"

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

// Stands in for the campaign's display and counts how often the objectives panel is closed. The
// fixture registers its own instance in the constructor, so a test can read the count from
// panels.closed.
class PanelRecorder : public ECampaignDisplay {
public:
    void CloseObjectivesPanel() override { ++closed; }
    int closed = 0;
};

// Every test starts from this street: a scene built from the manifest, a squad, hidden reserves
// and three burning puddles, with no mission made yet. A test calls Loaded() or Running() to make
// one, then drives it through its hooks by hand and reads the fields, the recorded logs and the
// supervisor queue. The scene is shared by the missions of one test, so what the first mission
// changed on an object is still there for the second.
class Mission11Test : public MissionTest {
protected:
    // Only the street is prepared here. Anything the mission looks up as it starts, such as
    // houses, paths and puddles, can still be changed by a test before it calls Loaded().
    Mission11Test() : map(*scene) {
        ECommandManager::CreateInstance();
        // The command is made only if the manager has none of that name. It must exist before the
        // firefighters below are given it by name.
        if (!ECommandManager::GetInstance()->FindCommand("Extinguish")) (new ECommand("Extinguish"))->Init();
        SetMissionScriptDisplay(&script);
        SetCampaignDisplay(&panels);
        // The achievement record lives outside the fixture, so a success in an earlier test would
        // still be marked here.
        GetAchievements()->mRecords[EMission11::kDogAchievement].mAchieved = false;
        SetGameSpeed(1.0f);
        const mediagen::MissionManifest& manifest = mediagen::Mission11Manifest();
        map.Build(manifest);
        // The barricades take the flags of their kind; the window person waits inside.
        for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
            auto* o = dynamic_cast<EGenericObject*>(n->value);
            // Several actors share a name, the barricades for one, so the position decides which
            // manifest entry an object belongs to. The comparison is exact because the objects
            // were placed from these same numbers.
            for (const mediagen::ManifestActor& a : manifest.actors)
                if (o && missionkit::NameIs(o, a.name) && o->mPosition.x == a.x && o->mPosition.y == a.y)
                    o->AddFlags(mediagen::Mission11Flags(a));
        }
        // She has to be inside before a mission starts, since the mission looks for its window
        // house among the open houses that hold a person.
        map.Get<EPerson>("windowperson")->SetContainingHouse(map.Get<EOpenHouse>("m11_windowhouse"));
        // The map's persons are made as civilians: the squad's take their kinds.
        for (const char* name : {"squad_ff1", "squad_ff2", "squad_ff3"})
            Squad(name)->AssignCommand("Extinguish", true);
        Squad("squad_doctor")->mRole->mCanHeal = true;
        Squad("squad_bearer")->mRole->mIsStretcherBearer = true;
        // A vehicle counts as a reserve when its name begins with the prefix: searching backwards
        // from position 0 can only match at the very start. Reserves wait hidden, and the tests
        // later read mBroughtIn to see whether the mission fetched them.
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value);
                v && std::string(v->GetNarrowName().GetText()).rfind(mediagen::kM11ReservePrefix, 0) == 0) {
                v->mWaitForMission = true;
                v->Hide();
            }
        // They burn from the beginning because the rain's return hangs on the last burning puddle
        // going out. A test that needs them out calls Extinguish on each.
        for (const char* name : {"Puddle1", "Puddle2", "Puddle3"}) Burn(map.Get(name));
        // The language is global and the opening flight test switches it to German, so each test
        // sets it anew.
        s_language.SetString("en");
    }
    // The running mission is cleared before it is deleted, and both displays are unhooked because
    // they are members that die with the fixture. The objects lose their commands while the
    // command manager still exists, and only then is the manager destroyed.
    ~Mission11Test() override {
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        SetMissionScriptDisplay(nullptr);
        SetCampaignDisplay(nullptr);
        SetGameSpeed(1.0f);
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) object->RemoveAllCommands();
        ECommandManager::DestroyInstance();
    }
    // Turns a person of the map into a squad member by giving them a new role. A second call for
    // the same person would replace the role and lose what was set on it, such as mCanHeal, so
    // each is converted once, and later tests fetch them with map.Get instead.
    EPerson* Squad(const char* name) {
        auto* p = map.Get<EPerson>(name);
        p->mRole = std::make_unique<PersonRoleInfo>(p, EPerson::kRoleSquad);
        p->mIsSquadUnit = true;
        return p;
    }
    // A fire child that burns, on the object.
    EFireObject* Burn(EGenericObject* owner) {
        auto* fire = map.File(new EFireObject(), "fire");
        fire->mFuel = 1.0f;
        fire->mParent = owner;
        fire->mBurning = true;
        owner->mFireChildren.push_back(fire);
        return fire;
    }
    // The fire children stay in the owner's list and merely stop burning. Both the children's
    // flags and the owner's own are cleared, so neither can still report a fire.
    static void Extinguish(EGenericObject* owner) {
        for (EFireObject* fire : owner->mFireChildren) fire->mBurning = false;
        owner->mBurning = false;
    }
    // The object taken elsewhere, as a crane or a loader would set it down.
    void MoveTo(EGenericObject* object, float x, float y) {
        scene->GetGrid().RemoveActor(object, true);
        object->SetPosition(x, y, 0.0f);
        object->mBoxMin = VisVector_cl(x - 20, y - 20, 0, 1);
        object->mBoxMax = VisVector_cl(x + 20, y + 20, 180, 1);
        scene->GetGrid().AddActor(object);
    }
    // The mission made and started.
    EMission11& Loaded() {
        delete mission;
        mission = new EMission11();
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // Started, its opening flight over and nothing said yet.
    EMission11& Running() {
        EMission11& m = Loaded();
        m.OnTimer("Timer_CutSceneMissionStartStart", 2.0f);
        m.OnCameraPathEnded();
        Said();
        script.log.clear();
        display.log.clear();
        return m;
    }
    // The hints and supervisor messages queued since the last call.
    static std::vector<std::string> Said() {
        std::vector<std::string> said;
        for (const SupervisorMessage& message : Supervisor::GetQueue())
            said.push_back(message.mName.ToNarrow().GetText());
        Supervisor::Clear();
        return said;
    }
    // One mission step followed by its verdict: 0 while it goes on, 1 for success and 2 for
    // failure.
    int Step(EMission11& m) {
        m.Update();
        return m.CheckResult();
    }
    // The game's clock moved on by the seconds (no mission step runs meanwhile).
    void Advance(float seconds) {
        EMission* running = GetRunningMission();
        SetRunningMission(nullptr);
        for (float left = seconds; left > 1e-4f; left -= 0.25f)
            game->RunSimulationSteps(std::min(left, 0.25f), SimulationSettings{});
        SetRunningMission(running);
    }
    // Statistics can only be added to, so the difference is added: going from 3 to 0 adds -3.
    static void SetStatistic(EMission11& m, const char* name, int value) {
        m.AddStatistic(name, value - m.GetStatistic(name));
    }
    // The whole line has to match, with its number as the recorder wrote it, for example "music
    // 0.60".
    bool Logged(const std::string& line) const {
        return std::find(script.log.begin(), script.log.end(), line) != script.log.end();
    }
    // Keeps the order of the scene's list, so comparing identifiers with the result also checks
    // the order in which the mission filed them. Entries that are not generic objects are passed
    // over.
    std::vector<EGenericObject*> Named(EScene::ActorMap& list, const char* name) {
        std::vector<EGenericObject*> found;
        for (auto* n = list.First(); n; n = list.Next(n))
            if (auto* o = dynamic_cast<EGenericObject*>(n->value); o && missionkit::NameIs(o, name))
                found.push_back(o);
        return found;
    }
    // Builds the data of an action whose target is named by its identifier, with -1 for no target.
    // The crane's and the loader's real drops carry other data; their own tests fill it in by
    // hand.
    static EActionInfo Info(EGenericObject* owner, EGenericObject* target) {
        EActionInfo info;
        info.Owner = owner;
        info.Data0.SetInt(target ? target->GetID() : -1);
        return info;
    }
    // The value for a missing layer lies outside the range of any intensity, so a scene without
    // one cannot pass for a dry one.
    float Rain() const { return scene->mHail ? scene->mHail->GetIntensity() : -1.0f; }

    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    PanelRecorder panels;
    // Null until the first Loaded(). It is owned here and deleted by the next Loaded() or by the
    // destructor; the save test puts a loaded mission in its place.
    EMission11* mission = nullptr;
};

// Looks at the mission straight after its start, before the opening flight: the identifiers it
// filed, the flags it set on the scene, the timers it started and the weather. Objectives must
// still be missing, since they only come when the flight ends.
TEST_F(Mission11Test, TheMapLoadFilesTheStreetLocksTheBlockedAreaAndStartsTheRainAndTheCutscene) {
    // A barricade of neither kind is filed nowhere; a trapped person's name in capitals counts.
    auto* plain = map.File(new EObject(), "barricade", 2000, 2000);
    // The name is changed before the start because persons are filed at that moment.
    map.Get<EPerson>("person01")->SetName(BLWString(u"PERSON01"));
    EMission11& m = Loaded();
    EXPECT_EQ(script.log.front(), "soundtrack 11 0.00");
    // The expected identifiers are collected by name in the scene's own order, so the comparisons
    // below fail on a wrong order as well as on a missing or extra entry.
    const auto ids = [&](EScene::ActorMap& list, const char* name) {
        std::vector<int32_t> found;
        for (EGenericObject* o : Named(list, name)) found.push_back(o->GetID());
        return found;
    };
    EXPECT_EQ(m.mTvCarIds, ids(scene->mVehicles, "tvcar"));
    EXPECT_EQ(m.mTvCrewIds, ids(scene->mPersons, "tv"));
    EXPECT_EQ(m.mTvCrewIds.size(), 2u);
    EXPECT_EQ(m.mPersonIds,
              (std::vector<int32_t>{map.Get("person01")->GetID(), map.Get("Person02")->GetID()}));
    EXPECT_EQ(m.mWindowPersonId, map.Get("windowperson")->GetID());
    EXPECT_EQ(m.mWindowHouseId, map.Get("m11_windowhouse")->GetID());
    EXPECT_EQ(m.mHouseWarningId, map.Get("m11_housewarning")->GetID());
    EXPECT_EQ(m.mHouseEndId, map.Get("m11_houseend")->GetID());
    EXPECT_EQ(m.mTreeWarningIds, ids(scene->mObjects, "m11_treewarning"));
    ASSERT_EQ(m.mLoaderBarricadeIds.size(), 2u);
    ASSERT_EQ(m.mCraneBarricadeIds.size(), 1u);
    // The flag bit tells the two kinds of barricade apart although they share a name; a loader
    // barricade must carry this one.
    for (int32_t id : m.mLoaderBarricadeIds) EXPECT_TRUE(scene->FindObject(id)->mObjectFlags & 0x8000u);
    // The counts of both lists are added, so 0 means that the plain barricade is in neither.
    EXPECT_EQ(std::count(m.mLoaderBarricadeIds.begin(), m.mLoaderBarricadeIds.end(), plain->GetID()) +
                  std::count(m.mCraneBarricadeIds.begin(), m.mCraneBarricadeIds.end(), plain->GetID()),
              0);
    // The flags run parallel to the identifier lists: entry i belongs to barricade or person i.
    // Each list therefore has the length of its identifiers and starts out all false.
    EXPECT_EQ(m.mLoaderBarricadesDropped, std::vector<bool>(2, false));
    EXPECT_EQ(m.mCraneBarricadesDropped, std::vector<bool>(1, false));
    EXPECT_EQ(m.mPersonsFound, std::vector<bool>(2, false));
    EXPECT_EQ(m.mPuddleFireObjectIDs,
              (std::vector<int32_t>{map.Get("Puddle1")->GetID(), map.Get("Puddle2")->GetID(),
                                    map.Get("Puddle3")->GetID()}));
    EXPECT_EQ(m.mTvTargetId, scene->FindVirtualObjectByName("tv")->GetID());
    EXPECT_EQ(m.mBarricadeAreaId, scene->FindVirtualObjectByName("barricade")->GetID());
    EXPECT_EQ(m.mTempBlockadeId, scene->FindVirtualObjectByName("temp blockade")->GetID());
    EXPECT_EQ(m.mBarricadeCheckAreaId, scene->FindVirtualObjectByName("baricade3")->GetID());
    EXPECT_EQ(m.mEscapePathId, scene->FindPathByNameA("flucht")->GetID());
    // Three firefighters, one healer, one stretcher team.
    EXPECT_EQ(m.mFirefightersLeft, 3);
    EXPECT_EQ(m.mDoctorsLeft, 1);
    EXPECT_EQ(m.mStretcherBearersLeft, 1);
    // This test writes no parameter file, so these are the durations the mission has of its own.
    // The parameter test covers what replaces them.
    const struct {
        const char* name;
        float seconds;
    } timers[] = {{"Timer_Hint03", 420},
                  {"Timer_Hint12", 30},
                  {"Timer_Hint13", 60},
                  {"Timer_Hint14", 120},
                  {"Timer_Hint15", 90},
                  {"Timer_RainStopsAfterMissionStart", 120},
                  {"Timer_CutSceneMissionStartStart", 2}};
    for (const auto& t : timers) {
        EMissionTimer* timer = m.GetTimers().Find(BLString(t.name));
        // The pointer is used in the lines after, so the test stops here if the timer was never
        // started.
        ASSERT_NE(timer, nullptr) << t.name;
        EXPECT_TRUE(timer->mRunning) << t.name;
        EXPECT_FLOAT_EQ(timer->mDuration, t.seconds) << t.name;
    }
    // The blocked area: what stands in it cannot be selected; the window house is blocked.
    EXPECT_TRUE(map.Get("windowperson")->mObjectFlags & EMission11::kFlagNotSelectable);
    EXPECT_TRUE(map.Get("m11_windowhouse")->mObjectFlags & EMission11::kFlagBlocked);
    EXPECT_FALSE(map.Get("squad_ff1")->mObjectFlags & EMission11::kFlagNotSelectable);
    // The crane's barricade stands outside the blocked area and has to stay selectable, or no
    // crane could be sent to it.
    for (int32_t id : m.mCraneBarricadeIds)
        EXPECT_FALSE(scene->FindObject(id)->mObjectFlags & EMission11::kFlagNotSelectable)
            << "outside the area";
    // The rain is the hail layer's.
    EXPECT_FLOAT_EQ(Rain(), 0.8f);
    // A scene may have no rain layer. Where there is one it must be silent, so that the two layers
    // do not show rain together.
    if (scene->mRain) EXPECT_FLOAT_EQ(scene->mRain->GetIntensity(), 0.0f);
    EXPECT_EQ(m.mWeatherState, EMission11::kRaining);
    EXPECT_TRUE(m.mCutsceneRunning);
    ASSERT_NE(m.GetCutscene(), nullptr);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    EXPECT_EQ(panels.closed, 1);
    EXPECT_EQ(m.GetObjectives().GetObjectives().GetCount(), 0);
    // With no objectives yet, a step could easily take the empty list for a finished one and
    // report success; it has to stay at 0.
    EXPECT_EQ(Step(m), 0) << "no result before the objectives";
}

// Each case builds its own puddles, starts a new mission and compares the filed list entry by
// entry.
TEST_F(Mission11Test, PuddlesAreFiledByTheirNumberAndAGapLeavesAnEmptyEntry) {
    // The number in a name, less one, is its place in the list: Puddle1 and Puddle3 fill entries 0
    // and 2 and leave -1 between them. A name without a number takes the first place in the case
    // here. Puddle99999999 does not stretch the list but goes behind Puddle1, and a second Puddle1
    // moves to the next entry. Upper and lower case do not matter.
    const struct {
        std::vector<const char*> names; // the puddles' names, in the scene's order
        std::vector<int> expected;      // per entry the index into names, -1 empty
    } cases[] = {
        {{"Puddle1", "Puddle3"}, {0, -1, 1}}, {{"Puddle2", "puddle1"}, {1, 0}},
        {{"Puddle", "Puddle2"}, {0, 1}},      {{"Puddle99999999", "Puddle1"}, {1, 0}},
        {{"Puddle1", "Puddle1"}, {0, 1}},
    };
    for (const auto& c : cases) {
        // The map's own puddles are renamed so that only the case's objects are found. From the
        // second case on there may be none left under these names, hence the test for null.
        for (const char* name : {"Puddle1", "Puddle2", "Puddle3"})
            if (auto* o = map.Get(name); o && scene->FindObject(o->GetID())) o->SetName(BLWString(u"road"));
        std::vector<int32_t> made;
        for (const char* name : c.names) made.push_back(map.File(new EObject(), name, 3000, 3000)->GetID());
        EMission11& m = Loaded();
        std::vector<int32_t> expected;
        // An index is turned into the identifier of the object made for that name, and -1 stays
        // -1, the mark of an empty entry.
        for (int index : c.expected) expected.push_back(index < 0 ? -1 : made[size_t(index)]);
        EXPECT_EQ(m.mPuddleFireObjectIDs, expected) << c.names.front() << " " << c.names.back();
        // Renamed rather than removed, which is enough to keep them out of the next case.
        for (int32_t id : made) scene->FindObject(id)->SetName(BLWString(u"road"));
    }
}

// Almost every key gets its own position in the list as its value, so two keys read into each
// other's members show up as two wrong numbers. The two exceptions, 0.75 and 0.5, are fractions
// and just as distinct.
TEST_F(Mission11Test, TheParameterFileIsReadInFullAndAMissingKeyGivesNothing) {
    std::vector<std::pair<std::string, std::string>> keys = {
        {"Hint03Time", "1"},
        {"Hint12Time", "2"},
        {"Hint13Time", "3"},
        {"Hint14Time", "4"},
        {"Hint15Time", "5"},
        {"Hint16Time", "6"},
        {"TimeStopRainAfterStart", "7"},
        {"TimeStopRainAfterPuddleFireExtinguished", "8"},
        {"TimeStartSunshineAfterRainHasStopped", "9"},
        {"TimeStartRaining", "10"},
        {"TimeStopRaining", "11"},
        {"TimeStartSunshine", "12"},
        {"FinalSunIntensity", "0.75"},
        {"SupplyCountDoctorsPart1", "14"},
        {"SupplyCountDoctorsPart2", "15"},
        {"SupplyCountParamedicTeamsPart1", "16"},
        {"SupplyCountParamedicTeamsPart2", "17"},
        {"mSupplyCountBKF", "18"},
        {"mSupplyCountRL", "19"},
        {"mSupplyCountTLF", "20"},
        {"mSupplyCountRW", "21"},
        {"SupplyCountFirefighter_ToPlayHint", "22"},
        {"SupplyCountFirefighter_ToCallSupply", "23"},
        {"CutSceneMissionStartWaitOnStart", "24"},
        {"CutSceneMissionStartCamSpeed", "25"},
        {"CutSceneExplosionTransitionTime", "26"},
        {"SlowMoGameSpeed", "0.5"},
        {"CutSceneExplosionSlowMoDuration", "28"},
        {"PuddleFireObjectsBurnsAtStart", "29"},
        {"FailedNumDeadPersons", "30"},
        {"DeadCivilsForHint18", "31"},
        {"ResultDeadPeopleForSupervisorComment02", "32"},
        {"ResultBurntHousesForSupervisorComment03", "33"},
        {"TimeToFindPersons", "34"},
    };
    // Written before the start, because that is when the mission reads its parameters.
    base.WriteParameters(EMission11::kParameterFile, keys);
    EMission11& m = Loaded();
    // In the order of the first twelve keys, so entry i must hold i + 1.
    const std::vector<float> floats = {m.mHint03Time,
                                       m.mHint12Time,
                                       m.mHint13Time,
                                       m.mHint14Time,
                                       m.mHint15Time,
                                       m.mHint16Time,
                                       m.mTimeStopRainAfterStart,
                                       m.mTimeStopRainAfterPuddleFireExtinguished,
                                       m.mTimeStartSunshineAfterRainHasStopped,
                                       m.mTimeStartRaining,
                                       m.mTimeStopRaining,
                                       m.mTimeStartSunshine};
    for (size_t i = 0; i < floats.size(); ++i) EXPECT_FLOAT_EQ(floats[i], float(i + 1)) << keys[i].first;
    EXPECT_FLOAT_EQ(m.mFinalSunIntensity, 0.75f);
    // These continue with the fourteenth key: entry 0 must be 14 and belongs to keys[13], entry 9
    // must be 23. The key between the two lists, the sun's intensity, is checked on its own.
    const std::vector<int32_t> ints = {m.mSupplyCountDoctorsPart1,
                                       m.mSupplyCountDoctorsPart2,
                                       m.mSupplyCountParamedicTeamsPart1,
                                       m.mSupplyCountParamedicTeamsPart2,
                                       m.mSupplyCountBKF,
                                       m.mSupplyCountRL,
                                       m.mSupplyCountTLF,
                                       m.mSupplyCountRW,
                                       m.mSupplyCountFirefighterToPlayHint,
                                       m.mSupplyCountFirefighterToCallSupply};
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(ints[i], int(i + 14)) << keys[i + 13].first;
    EXPECT_FLOAT_EQ(m.mCutSceneMissionStartWaitOnStart, 24.0f);
    EXPECT_FLOAT_EQ(m.mCutSceneMissionStartCamSpeed, 25.0f);
    EXPECT_FLOAT_EQ(m.mCutSceneExplosionTransitionTime, 26.0f);
    EXPECT_FLOAT_EQ(m.mSlowMoGameSpeed, 0.5f);
    EXPECT_FLOAT_EQ(m.mCutSceneExplosionSlowMoDuration, 28.0f);
    EXPECT_EQ(m.mPuddleFireObjectsBurnsAtStart, 29);
    EXPECT_EQ(m.mFailedNumDeadPersons, 30);
    EXPECT_EQ(m.mDeadCivilsForHint18, 31);
    EXPECT_EQ(m.mResultDeadPeople, 32);
    EXPECT_EQ(m.mResultBurntHouses, 33);
    EXPECT_FLOAT_EQ(m.mTimeToFindPersons, 34.0f);
    // The value has to reach the timer too, so the file must be read before the timers are
    // started.
    EXPECT_FLOAT_EQ(m.GetTimers().Find(BLString("Timer_RainStopsAfterMissionStart"))->mDuration, 7.0f);
    // Without the fade keys the fades are 0: the first use takes a tenth of a second.
    base.WriteParameters(EMission11::kParameterFile, {{"Hint03Time", "5"}});
    EMission11& bare = Loaded();
    // With a file present, a key it lacks gives 0 and not the mission's own number.
    EXPECT_EQ(bare.mSupplyCountBKF, 0);
    EXPECT_FLOAT_EQ(bare.mTimeStopRaining, 0.0f);
    // The fade begins with a length of 0. After one step the member itself holds the tenth of a
    // second, so the length in use can be read back here.
    bare.OnTimer("Timer_RainStopsAfterMissionStart", 0.0f);
    bare.Update();
    EXPECT_FLOAT_EQ(bare.mTimeStopRaining, 0.1f);
}

TEST_F(Mission11Test, TheOpeningFlightFollowsItsTimerAndEndsInTheObjectives) {
    EMission11& m = Loaded();
    // Set before the flight ends, because the number of injured at the start is taken at that
    // moment and becomes the third objective's total.
    SetStatistic(m, "Injured Persons", 2);
    display.log.clear();
    // The name is given in capitals on purpose: timers are told apart without regard to case.
    m.OnTimer("TIMER_CUTSCENEMISSIONSTARTSTART", 2.0f);
    EXPECT_EQ(m.mCameraStage, EMission11::kOpeningFlight);
    EXPECT_EQ(display.Count("freeze cursor"), 1);
    EXPECT_EQ(display.Count("hide cursor"), 1);
    // The end of the cutscene and the end of the camera path are two separate events. This one
    // speaks the new-unit message; the objectives wait for the other.
    m.OnCutsceneEnded();
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M11_NEW_UNIT_01", "HINT_M11_NEW_UNIT_02"}));
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCameraStage, EMission11::kNoFlight);
    EXPECT_FALSE(m.mCutsceneRunning);
    EXPECT_TRUE(m.mObjectivesShown);
    EXPECT_EQ(m.mInjuredAtStart, 2);
    EXPECT_TRUE(Logged("unit bars closed"));
    EXPECT_EQ(display.Count("cursor"), 1);
    const EObjective* trapped = m.GetObjectives().Find(BLString("M11_OBJECTIVE_02"));
    const EObjective* injured = m.GetObjectives().Find(BLString("M11_OBJECTIVE_03"));
    ASSERT_NE(m.GetObjectives().Find(BLString("M11_OBJECTIVE_01")), nullptr);
    ASSERT_NE(trapped, nullptr);
    ASSERT_NE(injured, nullptr);
    // Two trapped persons are on the map, and two injured come from the statistic set above.
    EXPECT_EQ(trapped->mTotal, 2);
    EXPECT_EQ(injured->mTotal, 2);
    m.OnCameraPathEnded();
    EXPECT_EQ(m.GetObjectives().GetObjectives().GetCount(), 3) << "another flight's end adds nothing";
    m.OnCutsceneEnded();
    EXPECT_TRUE(Said().empty()) << "the new-unit message comes once";
    // The German voice set speaks it as one supervisor message.
    s_language.SetString("de");
    EMission11& german = Loaded();
    german.OnCutsceneEnded();
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_NEW_UNIT_01"});
}

// Plays the whole course to success by hand. Each objective is driven by its own source, persons
// by hooks and the rest by statistics, and is checked at every change of state, both when it is
// met and when it is undone.
TEST_F(Mission11Test, FreeingPuttingOutAndCaringWinsAndTheObjectivesFlipWithTheirWords) {
    EMission11& m = Running();
    SetStatistic(m, "Burning Objects", 3);
    SetStatistic(m, "Injured Persons", 2);
    SetStatistic(m, "Person injuries", 0);
    // Running() has already ended the flight and taken the number of injured, so the later
    // statistic has to be entered here by hand.
    m.mInjuredAtStart = 2;
    EObjectiveList& o = m.GetObjectives();
    const BLString fires("M11_OBJECTIVE_01"), trapped("M11_OBJECTIVE_02"), injured("M11_OBJECTIVE_03");
    EXPECT_EQ(Step(m), 0);
    EXPECT_TRUE(Said().empty());
    // The trapped: freed by the crane and by picking the rubble up; others count for nothing.
    m.OnEnclosedPersonFreed(map.Get<EPerson>("person01"));
    // The cameraman is not among the filed trapped persons, so the count stays at 1.
    m.OnEnclosedPersonFreed(map.Get<EPerson>("tv"));
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(o.Find(trapped)->mCount, 1);
    EXPECT_FALSE(o.IsDone(trapped));
    // Freeing has two ways in, this hook and the one above. Both mark the same list, so one person
    // by each completes the objective.
    m.OnEnclosedPersonLoaded(map.Get<EPerson>("Person02"));
    EXPECT_EQ(Step(m), 0);
    EXPECT_TRUE(o.IsDone(trapped));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_OBJ_03"});
    // Fires: out, burning again, out again.
    SetStatistic(m, "Burning Objects", 0);
    // The fire objective needs both numbers at 0. With objects at 0 and one house burning it stays
    // open.
    SetStatistic(m, "Burning Houses", 1);
    EXPECT_EQ(Step(m), 0);
    EXPECT_TRUE(Said().empty()) << "houses burn too";
    SetStatistic(m, "Burning Houses", 0);
    script.log.clear();
    Step(m);
    EXPECT_TRUE(o.IsDone(fires));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_OBJ_01"});
    EXPECT_TRUE(Logged("music 0.00"));
    // A met fire objective is not final: one new fire opens it again with its own message, and
    // putting that out repeats the first message.
    SetStatistic(m, "Burning Objects", 1);
    Step(m);
    EXPECT_FALSE(o.IsDone(fires));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_OBJ_02"});
    SetStatistic(m, "Burning Objects", 0);
    Step(m);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_OBJ_01"});
    // The injured: two at the start and one hurt since.
    SetStatistic(m, "Person injuries", 1);
    // The total is the two from the start plus one hurt since, so 3. One is still injured, which
    // leaves 3 - 1 = 2 cared for.
    SetStatistic(m, "Injured Persons", 1);
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(o.Find(injured)->mCount, 2);
    EXPECT_EQ(o.Find(injured)->mTotal, 3);
    // The last open objective is met in this step, so success comes in the same step. The log was
    // emptied just before, so the exact list proves that nothing else was played.
    SetStatistic(m, "Injured Persons", 0);
    script.log.clear();
    EXPECT_EQ(Step(m), 1);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_OBJ_04"});
    EXPECT_EQ(script.log, (std::vector<std::string>{"music 0.00", "music 0.70"}));
    // New injured undo it with a word; the freed stay freed even when a flag is lost.
    SetStatistic(m, "Injured Persons", 1);
    // The objective was met earlier and is kept as met, so clearing one person's flag does not
    // reopen it. Fires and injured behave the other way round.
    m.mPersonsFound[0] = false;
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_OBJ_05"});
    EXPECT_TRUE(o.IsDone(trapped));
}

// One row per reason, with near misses that must not fail and two rows where two reasons hold at
// once. Each row checks the verdict, the stored reason, the music and both texts.
TEST_F(Mission11Test, FailureReasonsComeInTheirOrderWithTheirTexts) {
    using Setup = std::function<void(EMission11&)>;
    const struct {
        const char* what;
        Setup setup;
        int32_t reason;
        const char16_t* supervisor;
    } cases[] = {
        {"crane lost, a person trapped", [](EMission11& m) { m.mCraneTruckLost = true; }, 1,
         u"SUPERV_M11_FAIL01"},
        {"crane lost, all freed, a crane barricade standing",
         [](EMission11& m) {
             // Everyone is free, but the crane's barricade has not been set down, so the crane is
             // still needed and its loss still fails the mission.
             m.mCraneTruckLost = true;
             m.mPersonsFound.assign(2, true);
         },
         1, u"SUPERV_M11_FAIL01"},
        {"crane lost, all freed and set down",
         [](EMission11& m) {
             // Nothing is left for a crane to do once both lists are complete, so losing it no
             // longer matters.
             m.mCraneTruckLost = true;
             m.mPersonsFound.assign(2, true);
             m.mCraneBarricadesDropped.assign(1, true);
         },
         0, u"UNKNOWN"},
        {"loader lost before its barricades", [](EMission11& m) { m.mLoaderLost = true; }, 2,
         u"SUPERV_M11_FAIL01"},
        {"loader lost after its barricades",
         [](EMission11& m) {
             // The loader is needed only for its two barricades; with both set down its loss is
             // harmless.
             m.mLoaderLost = true;
             m.mLoaderBarricadesDropped.assign(2, true);
         },
         0, u"UNKNOWN"},
        {"last fire engine lost while something burns",
         [](EMission11& m) {
             // The loss alone is no failure. It takes something still burning that now nobody can
             // put out, as the next row shows without a fire.
             m.mLastFireEngineLost = true;
             SetStatistic(m, "Burning Objects", 1);
         },
         3, u"SUPERV_M11_FAIL01"},
        {"last fire engine lost with nothing burning", [](EMission11& m) { m.mLastFireEngineLost = true; }, 0,
         u"UNKNOWN"},
        {"equipment truck lost", [](EMission11& m) { m.mEquipmentTruckLost = true; }, 4,
         u"SUPERV_M11_FAIL01"},
        {"end house burning",
         [](EMission11& m) { m.MayIgnite(GetScene()->FindObject(m.mHouseEndId), nullptr); }, 5,
         u"SUPERV_M11_FAIL02"},
        {"no healer", [](EMission11& m) { m.mDoctorsLeft = 0; }, 6, u"SUPERV_M11_FAIL01"},
        {"no stretcher bearer", [](EMission11& m) { m.mStretcherBearersLeft = -1; }, 7, u"SUPERV_M11_FAIL01"},
        {"no firefighter", [](EMission11& m) { m.mFirefightersLeft = 0; }, 8, u"SUPERV_M11_FAIL01"},
        {"nine deaths", [](EMission11& m) { SetStatistic(m, "Person deaths", 9); }, 9, u"SUPERV_M11_FAIL03"},
        {"eight deaths", [](EMission11& m) { SetStatistic(m, "Person deaths", 8); }, 0, u"UNKNOWN"},
        {"the equipment truck before the end house",
         [](EMission11& m) {
             // Both reasons hold. The truck is looked at first, so reason 4 replaces the 5 that
             // was already stored.
             m.mEquipmentTruckLost = true;
             m.mFailReason = EMission11::kEndHouseBurning;
         },
         4, u"SUPERV_M11_FAIL01"},
        {"the end house before the healers",
         [](EMission11& m) {
             // Here the stored 5 stands, because the end house comes before the count of healers,
             // whose reason is 6.
             m.mFailReason = EMission11::kEndHouseBurning;
             m.mDoctorsLeft = 0;
         },
         5, u"SUPERV_M11_FAIL02"},
    };
    // A new mission for each row, so that a loss set by one row cannot decide the next.
    for (const auto& c : cases) {
        EMission11& m = Running();
        // Keeps the care objective open. Without it the rows with everyone freed and nothing
        // burning could end in success instead of 0.
        SetStatistic(m, "Injured Persons", 1);
        c.setup(m);
        EXPECT_EQ(Step(m), c.reason ? 2 : 0) << c.what;
        EXPECT_EQ(m.mFailReason, c.reason) << c.what;
        EXPECT_EQ(Logged("music 0.60"), c.reason != 0) << c.what;
        // Reasons run from 1 to 9, so a single digit completes the name: reason 4 gives
        // HINT_M11_FAIL04. No failure gives UNKNOWN.
        const std::string text = c.reason ? "HINT_M11_FAIL0" + std::to_string(c.reason) : "UNKNOWN";
        EXPECT_EQ(m.GetFailureTextId(), BLWString(text.c_str())) << c.what;
        EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(c.supervisor)) << c.what;
    }
}

// The rows sit on both sides of each limit and show which rule comes first.
TEST_F(Mission11Test, TheSuccessVoiceFollowsTheDamageTheDeathsAndTheScore) {
    EMission11& m = Running();
    // Four burnt houses give the worst voice and three do not. The exploded car gives it as well,
    // even with nine deaths that would otherwise choose the second voice. Six deaths give the
    // second voice and five do not. After that a score of 0.9 earns the best one, while 0.89
    // leaves the choice to the base class.
    const struct {
        int burnt, deaths;
        bool exploded;
        float score;
        const char* voice; // null: the base's choice
    } cases[] = {
        {4, 0, false, 0.95f, "SUPERV_M011_RES03"},
        {0, 9, true, 0.95f, "SUPERV_M011_RES03"},
        {3, 6, false, 0.95f, "SUPERV_M011_RES02"},
        {3, 5, false, 0.9f, "SUPERV_M011_RES01"},
        {0, 0, false, 0.89f, nullptr},
    };
    for (const auto& c : cases) {
        SetStatistic(m, "Burnt Houses", c.burnt);
        SetStatistic(m, "Person deaths", c.deaths);
        m.mTvCarExploded = c.exploded;
        EMissionScore score;
        score.mScore = c.score;
        const std::string voice = m.GetSuccessSupervisorId(score).ToNarrow().GetText();
        // For the base's choice only the beginning of the name is checked, since which of its
        // voices it picks is not this mission's business.
        if (c.voice)
            EXPECT_EQ(voice, c.voice) << c.burnt << " " << c.deaths;
        else
            EXPECT_EQ(voice.rfind("SUPERV_RES", 0), 0u) << voice;
    }
    EXPECT_FLOAT_EQ(m.GetScoreMultiplier(), 1.0f);
}

// Three ways out of the same window, each with a new mission in its own block. The person and the
// house are shared by the blocks, so each puts her back before it starts.
TEST_F(Mission11Test, TheWindowPersonLeavesByTheDoorTheBasketOrAFatalJumpOnlyOnce) {
    auto* person = map.Get<EPerson>("windowperson");
    auto* house = map.Get<EOpenHouse>("m11_windowhouse");
    auto* ff = map.Get<EPerson>("squad_ff1");
    {
        // First way: the house is put out and she walks out along the escape path. The order in
        // which things are called matters, since every way closes the others.
        EMission11& m = Running();
        EActionInfo other = Info(ff, map.Get("m11_house01"));
        m.OnActionFinished("EActionExtinguish", &other);
        EXPECT_TRUE(Said().empty()) << "another house";
        EActionInfo info = Info(ff, house);
        m.OnActionFinished("EActionExtinguish", &info);
        EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_07"});
        EXPECT_TRUE(m.mWindowPersonGone);
        EXPECT_TRUE(m.mHouseExtinguishedDone);
        EXPECT_EQ(person->GetContainingHouse(), nullptr);
        EXPECT_EQ(person->mEscapePathName, BLWString(u"flucht"));
        m.OnActionFinished("EActionExtinguish", &info);
        // The house burning out afterwards still speaks its hint, but mWindowPersonGone keeps the
        // jump from being ordered.
        m.OnBurntOut(house);
        EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_06"}) << "the hint, but no jump: she is out";
    }
    {
        // The block before let her out. She has to be back inside before the mission starts, or it
        // would find no window house.
        person->SetContainingHouse(house);
        EMission11& m = Running();
        EActionInfo info = Info(map.Get("squad_dlk"), person);
        m.OnActionFinished("EActionBasketDown", &info);
        EXPECT_TRUE(Said().empty()) << "still inside the house";
        // The basket counts only once she has really left the house. The same event before that
        // changed nothing and can be sent again.
        person->SetContainingHouse(nullptr);
        m.OnActionFinished("EActionBasketDown", &info);
        EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_04"});
        EXPECT_TRUE(m.mBasketRescueDone);
        EXPECT_TRUE(m.mWindowPersonGone);
    }
    {
        person->SetContainingHouse(house);
        // Set to 0 so that the jump, which releases a hold on her, has none to release. The
        // counter must stay at 0 instead of turning negative.
        person->mHoldCounter = 0;
        EMission11& m = Running();
        m.OnBurntOut(map.Get("m11_house01"));
        EXPECT_TRUE(Said().empty());
        m.OnBurntOut(house);
        EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_06"});
        EXPECT_TRUE(m.mWindowPersonGone);
        EXPECT_EQ(person->GetContainingHouse(), nullptr);
        EXPECT_EQ(person->mHoldCounter, 0) << "never below 0";
        // The list is walked next, so the test stops here if the jump gave her none.
        ASSERT_NE(person->GetActionList(), nullptr);
        std::vector<std::string> names;
        for (auto* n = person->GetActionList()->GetHead(); n; n = n->next)
            names.push_back(n->value->GetName());
        // She turns, jumps and dies, in this order. The death is queued behind the jump, which
        // makes the jump fatal whatever happens below the window.
        EXPECT_EQ(names, (std::vector<std::string>{"EActionTurnTo", "EActionJump", "EActionBecomeDead"}));
        m.OnBurntOut(house);
        EXPECT_TRUE(Said().empty()) << "once";
        // Putting out the ruin afterwards lets nobody flee.
        EActionInfo info = Info(ff, house);
        // With her gone and the house burnt out, the event that let her flee in the first block
        // has to stay silent.
        m.OnActionFinished("EActionExtinguish", &info);
        EXPECT_TRUE(Said().empty());
    }
}

TEST_F(Mission11Test, WithoutTheEscapePathOrTheWindowHouseTheirStepsAreLeftOut) {
    auto* person = map.Get<EPerson>("windowperson");
    auto* house = map.Get<EOpenHouse>("m11_windowhouse");
    // The path goes before the mission starts, because its identifier is looked up then and kept
    // as -1 if it is missing.
    scene->RemoveActor(scene->FindPathByNameA("flucht"));
    {
        EMission11& m = Running();
        EXPECT_EQ(m.mEscapePathId, -1);
        EActionInfo info = Info(map.Get("squad_ff1"), house);
        m.OnActionFinished("EActionExtinguish", &info);
        EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_07"});
        // The hint about the house is given all the same; only the part that needs the path is
        // left out, so she is still inside and can yet be saved or lost another way.
        EXPECT_FALSE(m.mWindowPersonGone) << "no way out: she stays at the window";
        EXPECT_EQ(person->GetContainingHouse(), house);
        // Taken out by hand to meet the basket's condition, so that the missing path is the only
        // thing that can stop the rescue from counting.
        person->SetContainingHouse(nullptr);
        EActionInfo basket = Info(map.Get("squad_dlk"), person);
        m.OnActionFinished("EActionBasketDown", &basket);
        EXPECT_TRUE(Said().empty());
        EXPECT_FALSE(m.mBasketRescueDone);
    }
    // Nor any open house holding a person: nothing is blocked and no hint waits for it.
    house->mHasEnclosedPerson = false;
    // The flag is left from the mission above, which blocked this same house. It has to go first,
    // or the check below could not tell who set it.
    house->RemoveFlags(EMission11::kFlagBlocked);
    EMission11& m = Running();
    EXPECT_EQ(m.mWindowHouseId, -1);
    EXPECT_FALSE(house->mObjectFlags & EMission11::kFlagBlocked);
    // One fire keeps the mission running, so the step at the end can only answer 0.
    SetStatistic(m, "Burning Objects", 1);
    m.OnTimer("Timer_Hint03", 420.0f);
    m.OnBurntOut(house);
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(Step(m), 0);
}

// Two things are kept apart here: the flags that say a barricade was set down once, and the
// positions, which alone decide whether the street opens.
TEST_F(Mission11Test, TheAreaOpensOnlyOnceNoBarricadeStandsInTheCheckArea) {
    EMission11& m = Running();
    auto* loaderA = scene->FindObject(m.mLoaderBarricadeIds[0]);
    auto* loaderB = scene->FindObject(m.mLoaderBarricadeIds[1]);
    auto* crane = scene->FindObject(m.mCraneBarricadeIds[0]);
    auto* loader = map.Get("squad_rl");
    // A drop of something else, or by the wrong machine, sets no flag.
    EActionInfo wrong = Info(loader, crane);
    m.OnActionFinished("EActionDrop", &wrong);
    EXPECT_EQ(m.mCraneBarricadesDropped, std::vector<bool>{false});
    const struct {
        const char* action;
        EGenericObject* barricade;
        bool open; // the area opened after this drop
    } drops[] = {
        {"EActionDrop", loaderA, false},
        {"EActionDropWithCrane", crane, false},
        // The last drop leaves one loader barricade inside: still locked.
        {"EActionDrop", loaderB, false},
    };
    for (const auto& d : drops) {
        // The second loader barricade is deliberately not moved. After its drop every flag is set,
        // yet it still stands in the check area, so the lock remains.
        if (d.barricade != loaderB) MoveTo(d.barricade, 2000, -2000);
        // The owner is the loader even for the crane's drop. That works because these drops name
        // their barricade in their data, so the unit need not be asked for its load.
        EActionInfo info = Info(loader, d.barricade);
        m.OnActionFinished(d.action, &info);
        EXPECT_EQ(m.mBarricadesCleared, d.open) << d.action;
    }
    EXPECT_EQ(m.mLoaderBarricadesDropped, (std::vector<bool>{true, true}));
    EXPECT_EQ(m.mCraneBarricadesDropped, std::vector<bool>{true});
    EXPECT_TRUE(map.Get("m11_windowhouse")->mObjectFlags & EMission11::kFlagBlocked);
    // Set down again outside: open, the three areas gone.
    MoveTo(loaderB, 2000, -2200);
    EActionInfo info = Info(loader, loaderB);
    m.OnActionFinished("EActionDrop", &info);
    EXPECT_TRUE(m.mBarricadesCleared);
    EXPECT_FALSE(map.Get("m11_windowhouse")->mObjectFlags & EMission11::kFlagBlocked);
    EXPECT_FALSE(map.Get("windowperson")->mObjectFlags & EMission11::kFlagNotSelectable);
    // The areas are removed for good, so nothing can lock the street a second time.
    for (const char* area : {"barricade", "temp blockade", "baricade3"})
        EXPECT_EQ(scene->FindVirtualObjectByName(area), nullptr) << area;
    EXPECT_NE(scene->FindVirtualObjectByName("tv"), nullptr);
    // After that drops change nothing.
    m.mLoaderBarricadesDropped.assign(2, false);
    m.OnActionFinished("EActionDrop", &info);
    EXPECT_EQ(m.mLoaderBarricadesDropped, std::vector<bool>(2, false));
}

// The crane's drop names only the point it sets its load down at: the load it held as
// the drop began is the one set down.
TEST_F(Mission11Test, ACraneDropCountsTheLoadItHeldAsItBegan) {
    EMission11& m = Running();
    auto* truck = map.Get<EVehicle>("squad_bkf");
    // The hook belongs to the vehicle's kind and not to the vehicle, so the kind has to be the
    // crane's for the rest to mean anything.
    auto* crane = dynamic_cast<EVehicleKindBKF*>(truck->GetKind());
    ASSERT_NE(crane, nullptr);
    auto* wreck = scene->FindObject(m.mCraneBarricadeIds[0]);
    crane->mHookedLoadId = wreck->GetID();
    EActionInfo info;
    info.Owner = truck;
    // The data holds a coordinate, as a real crane drop's does, so it cannot serve as an
    // identifier for the barricade.
    info.Data0.SetFloat(2000.0f);
    m.OnActionStart("EActionDropWithCrane", &info);
    // The load leaves the hook between start and finish. A mission that asked the crane only at
    // the finish would find nothing.
    crane->mHookedLoadId = -1;
    m.OnActionFinished("EActionDropWithCrane", &info);
    EXPECT_EQ(m.mCraneBarricadesDropped, std::vector<bool>{true});
    // A drop whose start the mission did not see (a save in between) looks at its data.
    m.mCraneBarricadesDropped = {false};
    // The remembered load was used up by the first finish. This one falls back to its data, which
    // names no barricade, so the flag stays false.
    m.OnActionFinished("EActionDropWithCrane", &info);
    EXPECT_EQ(m.mCraneBarricadesDropped, std::vector<bool>{false});
}

// The wheel loader's drop tells only how many objects it laid down: the barricades its
// bucket held as the drop began and no longer holds are the ones set down.
TEST_F(Mission11Test, ALoaderDropCountsTheBarricadesItsBucketLaidDown) {
    EMission11& m = Running();
    auto* loader = map.Get<EVehicle>("squad_rl");
    auto* first = scene->FindObject(m.mLoaderBarricadeIds[0]);
    auto* second = scene->FindObject(m.mLoaderBarricadeIds[1]);
    // One mission goes through all rows, so the flags add up: the third row expects both although
    // it lays down only the first barricade.
    const struct {
        EGenericObject* held;
        bool laidDown;
        std::vector<bool> dropped;
    } drops[] = {
        {second, false, {false, false}}, // no free place: it stays in the bucket
        {second, true, {false, true}},
        {first, true, {true, true}},
    };
    for (const auto& d : drops) {
        loader->AttachObject(d.held);
        EActionInfo info;
        info.Owner = loader;
        info.Data0.SetInt(0);
        m.OnActionStart("EActionDrop", &info);
        // A successful drop empties the bucket before the action ends and reports 1 object. In the
        // first row neither happens, so the barricade is still held at the finish and must not be
        // counted.
        if (d.laidDown) {
            loader->DetachObject(d.held);
            info.Data0.SetInt(1);
        }
        m.OnActionFinished("EActionDrop", &info);
        EXPECT_EQ(m.mLoaderBarricadesDropped, d.dropped);
        // After the first row the barricade is still in the bucket and has to come out before the
        // next row attaches it again.
        loader->DetachObject(d.held);
    }
}

TEST_F(Mission11Test, IgnitionsWarnOnceAndTheEndHouseFailsTheMission) {
    EMission11& m = Running();
    m.MayIgnite(map.Get("m11_house01"), nullptr);
    EXPECT_TRUE(Said().empty());
    // The hook could forbid the fire but only watches it: the answer is yes, and the warning is
    // queued on the way. A second ignition of the same house is silent.
    EXPECT_TRUE(m.MayIgnite(map.Get("m11_housewarning"), nullptr));
    m.MayIgnite(map.Get("m11_housewarning"), nullptr);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_08"});
    EXPECT_TRUE(Logged("music 0.10"));
    m.MayIgnite(map.Get("m11_treewarning"), nullptr);
    m.MayIgnite(map.Get("m11_treewarning"), nullptr);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_09"});
    EXPECT_EQ(m.mFailReason, EMission11::kNotFailed);
    // Letting it burn is what fails the mission. The reason is stored here, and the next result
    // check turns it into a failure.
    EXPECT_TRUE(m.MayIgnite(map.Get("m11_houseend"), nullptr)) << "never prevented";
    EXPECT_EQ(m.mFailReason, EMission11::kEndHouseBurning);
    EXPECT_TRUE(m.MayIgnite(nullptr, nullptr));
}

// Follows one whole course with the clock moved by hand: the first rain fades, the puddles bring
// it back, it fades again and the sun grows. The hooks start each stage and Update works out the
// intensity from the time since then.
TEST_F(Mission11Test, TheWeatherRunsFromRainToSunshine) {
    EMission11& m = Running();
    scene->SetSunIntensity(0.4f);
    // The puddles still burn: a fire going out elsewhere brings no rain.
    EXPECT_TRUE(m.MayBeDestroyed(map.Get("m11_house01")));
    EXPECT_FALSE(m.mRainRestarted);
    // The start's rain fades out over ten seconds.
    Advance(5.0f);
    m.OnTimer("Timer_RainStopsAfterMissionStart", 120.0f);
    EXPECT_EQ(m.mWeatherState, EMission11::kRainFadingOut);
    Advance(2.5f);
    m.Update();
    // A quarter of the ten seconds has passed, so 1 - 2.5 / 10 = 0.75. The fade runs down from 1,
    // not from the 0.8 the mission started with.
    EXPECT_NEAR(Rain(), 0.75f, 0.01f);
    // 2.5 + 7.5 seconds make the full ten, so the rain is gone and the weather comes to rest.
    Advance(7.5f);
    m.Update();
    EXPECT_FLOAT_EQ(Rain(), 0.0f);
    EXPECT_EQ(m.mWeatherState, EMission11::kSteady);
    // The last puddle goes out: the rain comes back once, from nothing to full.
    for (const char* name : {"Puddle1", "Puddle2", "Puddle3"}) Extinguish(map.Get(name));
    // The hook is called for a fire that goes out, and the mission then looks at its puddles. With
    // none of them burning any more, the rain returns.
    m.MayBeDestroyed(map.Get("Puddle3"));
    EXPECT_TRUE(m.mRainRestarted);
    EXPECT_EQ(m.mWeatherState, EMission11::kRainFadingIn);
    EXPECT_FLOAT_EQ(m.GetTimers().Find(BLString("Timer_RainStopsAfterRainingRestart"))->mDuration, 120.0f);
    m.Update();
    EXPECT_NEAR(Rain(), 0.0f, 0.01f);
    Advance(5.0f);
    m.Update();
    EXPECT_NEAR(Rain(), 0.5f, 0.01f);
    // Eleven seconds into a ten-second fade: the value is held at 1 and the state moves on to
    // raining.
    Advance(6.0f);
    m.Update();
    EXPECT_FLOAT_EQ(Rain(), 1.0f);
    EXPECT_EQ(m.mWeatherState, EMission11::kRaining);
    // Put to rest by hand, so that a second restart would be visible as a change of state.
    m.mWeatherState = EMission11::kSteady;
    m.MayBeDestroyed(map.Get("Puddle3"));
    EXPECT_EQ(m.mWeatherState, EMission11::kSteady) << "only once";
    // It stops again, and the sun follows after the fade and the pause.
    m.OnTimer("Timer_RainStopsAfterRainingRestart", 120.0f);
    EXPECT_EQ(m.mWeatherState, EMission11::kRainFadingOut);
    EXPECT_FLOAT_EQ(m.GetTimers().Find(BLString("Timer_SunshineStartsAfterRainHasStopped"))->mDuration,
                    15.0f);
    m.OnTimer("Timer_SunshineStartsAfterRainHasStopped", 15.0f);
    EXPECT_EQ(m.mWeatherState, EMission11::kSunBrightening);
    EXPECT_FLOAT_EQ(m.mSunStartIntensity, 0.4f) << "from what the map had";
    // A quarter of the sun's 120 seconds. The way from 0.4 to 1 is 0.6, so 0.4 + 0.25 * 0.6 =
    // 0.55.
    Advance(30.0f);
    m.Update();
    EXPECT_NEAR(scene->mSunIntensity, 0.4f + 0.25f * 0.6f, 0.01f);
    // At most every half second.
    Advance(0.25f);
    m.Update();
    EXPECT_NEAR(scene->mSunIntensity, 0.55f, 0.01f);
    Advance(0.5f);
    m.Update();
    // 30 + 0.25 + 0.5 = 30.75 seconds since the sun began, which gives about 0.554.
    EXPECT_NEAR(scene->mSunIntensity, 0.4f + 30.75f / 120.0f * 0.6f, 0.01f);
    // 30.75 + 91 = 121.75 seconds lies beyond the 120, so the sun stops at its final intensity and
    // the weather rests again.
    Advance(91.0f);
    m.Update();
    EXPECT_FLOAT_EQ(scene->mSunIntensity, 1.0f);
    EXPECT_EQ(m.mWeatherState, EMission11::kSteady);
}

// The puddles can be out before the first rain has stopped. The fading in then takes over from the
// steady rain, and the start's timer, which is still waiting, later ends it like any other rain.
TEST_F(Mission11Test, PuddlesGoingOutWhileItStillRainsFadeTheRainInFromNothing) {
    EMission11& m = Running();
    for (const char* name : {"Puddle1", "Puddle2", "Puddle3"}) Extinguish(map.Get(name));
    m.MayBeDestroyed(map.Get("Puddle1"));
    m.Update();
    EXPECT_NEAR(Rain(), 0.0f, 0.01f) << "state 1 starts from 0, not from the start's 0.8";
    // The start's timer still ends it.
    m.OnTimer("Timer_RainStopsAfterMissionStart", 120.0f);
    EXPECT_EQ(m.mWeatherState, EMission11::kRainFadingOut);
}

TEST_F(Mission11Test, TheTelevisionCarExplodesInSlowMotionOnceAndTheSpeedComesBack) {
    EMission11& m = Running();
    // A speed other than 1, so that the end shows whether the player's own speed came back or just
    // the normal one.
    SetGameSpeed(2.0f);
    auto* car = Named(scene->mVehicles, "tvcar").front();
    EXPECT_TRUE(m.MayExplode(map.Get("squad_tlf1")));
    EXPECT_TRUE(Said().empty());
    EXPECT_TRUE(m.MayExplode(car));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_11"});
    EXPECT_TRUE(m.mTvCarExploded);
    // Nearly stopped while the camera travels to the car; the real slow motion begins only when
    // the flight ends. The player's speed is kept before it is changed.
    EXPECT_FLOAT_EQ(GetGameSpeed(), 0.01f);
    EXPECT_FLOAT_EQ(m.mSavedGameSpeed, 2.0f);
    EXPECT_EQ(m.mCameraStage, EMission11::kExplosionMove);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    m.OnCameraPathEnded();
    EXPECT_FLOAT_EQ(GetGameSpeed(), 0.3f);
    EXPECT_EQ(m.mCameraStage, EMission11::kNoFlight);
    EMissionTimer* timer = m.GetTimers().Find(BLString("Timer_Cutscene_Explosion"));
    ASSERT_NE(timer, nullptr);
    // Comes to 0.18. The timer's length depends on the slow speed, so a changed speed changes this
    // number with it.
    EXPECT_FLOAT_EQ(timer->mDuration, 2.0f * 0.3f * 0.3f);
    m.OnTimer("Timer_Cutscene_Explosion", timer->mDuration);
    EXPECT_FLOAT_EQ(GetGameSpeed(), 2.0f);
    // Asks with the last television car in the list after the first has had its scene. The speed
    // must not change again, or the saved one would be overwritten.
    m.MayExplode(Named(scene->mVehicles, "tvcar").back());
    EXPECT_TRUE(Said().empty()) << "once";
    EXPECT_FLOAT_EQ(GetGameSpeed(), 2.0f);
    // Without the camera location the slow motion starts at once.
    scene->RemoveCameraLocation("tv");
    EMission11& bare = Running();
    SetGameSpeed(1.0f);
    bare.MayExplode(car);
    // With no flight to wait for, the near standstill is skipped and the timer that ends the slow
    // motion is already set.
    EXPECT_FLOAT_EQ(GetGameSpeed(), 0.3f);
    EXPECT_NE(bare.GetTimers().Find(BLString("Timer_Cutscene_Explosion")), nullptr);
}

TEST_F(Mission11Test, ADefectiveTelevisionCarSendsItsCrewAwayOnce) {
    EMission11& m = Running();
    auto* car = dynamic_cast<EVehicle*>(Named(scene->mVehicles, "tvcar").front());
    // The query for a wreck's effect also serves as the sign that a car has become defective. A
    // fire engine passes through it without a word.
    EXPECT_EQ(m.GetWreckEffectName(map.Get<EVehicle>("squad_tlf1")), BLString());
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(m.GetWreckEffectName(car), BLString());
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_10"});
    // The crew's walk to "tv" needs the route finder: the game on its map shows it.
    m.GetWreckEffectName(car);
    EXPECT_TRUE(Said().empty());
}

TEST_F(Mission11Test, HintTimersSpeakOnceUnlessTheirLessonIsDone) {
    {
        EMission11& m = Running();
        // Its expiry through the mission's steps: while the house does not burn it looks
        // again ten seconds later, until it burns.
        SetStatistic(m, "Burning Objects", 1);
        SetStatistic(m, "Injured Persons", 1);
        // Restarted with a tenth of a second so that a few steps are enough for it to run out.
        missionkit::StartTimer(m, "Timer_Hint03", 0.1f);
        for (int i = 0; i < 4; ++i) Step(m);
        EXPECT_TRUE(Said().empty()) << "the window house does not burn";
        EMissionTimer* timer = m.GetTimers().Find(BLString("Timer_Hint03"));
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->mRunning);
        EXPECT_FLOAT_EQ(timer->mDuration, 10.0f);
        // Long enough for the ten-second wait to run out as well. The timer must still be running
        // afterwards, so it was started once more.
        for (int i = 0; i < 200; ++i) Step(m);
        EXPECT_TRUE(Said().empty());
        EXPECT_TRUE(m.GetTimers().Find(BLString("Timer_Hint03"))->mRunning) << "and again";
        Burn(map.Get("m11_windowhouse"));
        // Stops as soon as the hint is given; the count only limits how long a failing test would
        // run.
        for (int i = 0; i < 200 && !m.mHouseBurningHintGiven; ++i) Step(m);
        EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_03"});
        EXPECT_TRUE(m.mHouseBurningHintGiven);
        EXPECT_FALSE(m.GetTimers().Find(BLString("Timer_Hint03"))->mRunning);
        m.OnTimer("Timer_Hint13", 60.0f);
        EXPECT_TRUE(Said().empty());
        // The fifteenth hint starts the timer of the sixteenth, which is not among the timers set
        // at the start.
        m.OnTimer("Timer_Hint15", 90.0f);
        EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_15"});
        EXPECT_NE(m.GetTimers().Find(BLString("Timer_Hint16")), nullptr);
        m.OnTimer("Timer_Hint16", 60.0f);
        EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_16"});
        m.OnTimer("Timer_Hint12", 30.0f);
        m.OnTimer("Timer_Hint14", 120.0f);
        // Sent a second time on purpose: the list below has this hint only once.
        m.OnTimer("Timer_Hint12", 30.0f);
        EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M11_12", "HINT_M11_14"}));
    }
    // Orders that make them unnecessary.
    EMission11& m = Running();
    auto* unit = map.Get("squad_ff1");
    // The order alone is not enough, since its target has to be a puddle. The command's name is
    // matched whatever its case, as the capitals further down show.
    m.AfterPlayerCommand("extinguish", unit, map.Get("m11_house01"));
    EXPECT_FALSE(m.mPuddleExtinguishOrdered);
    m.AfterPlayerCommand("extinguish", unit, map.Get("Puddle2"));
    EXPECT_TRUE(m.mPuddleExtinguishOrdered);
    m.AfterPlayerCommand("LiftWithCrane", map.Get("squad_bkf"), map.Get("m11_rubble01"));
    EXPECT_TRUE(m.mEnclosedLiftOrdered);
    EXPECT_FALSE(m.mBarricadeHint15Done);
    m.AfterPlayerCommand("Pickup", map.Get("squad_rl"), scene->FindObject(m.mCraneBarricadeIds[0]));
    EXPECT_FALSE(m.mBarricadeHint15Done) << "the loader does not pick up the crane's wreck";
    // The right machine's command on its own kind of barricade. This one order settles both
    // barricade hints.
    m.AfterPlayerCommand("LIFTWITHCRANE", map.Get("squad_bkf"), scene->FindObject(m.mCraneBarricadeIds[0]));
    EXPECT_TRUE(m.mBarricadeHint15Done);
    EXPECT_TRUE(m.mBarricadeHint16Done);
    for (const char* timer : {"Timer_Hint12", "Timer_Hint14", "Timer_Hint15", "Timer_Hint16"})
        m.OnTimer(timer, 1.0f);
    EXPECT_TRUE(Said().empty());
    // Gone from the house before the timer: no hint and no retry.
    m.mWindowPersonGone = true;
    // Removed first, so that finding it again afterwards would prove that the retry had started
    // it.
    m.GetTimers().RemoveTimer(BLString("Timer_Hint03"));
    m.OnTimer("Timer_Hint03", 420.0f);
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(m.GetTimers().Find(BLString("Timer_Hint03")), nullptr);
}

// Calls the injury hook over and over and follows the countdowns. It counts injuries and not
// different persons, so the same doctor can bring every limit about.
TEST_F(Mission11Test, InjuriesCountTheRolesAndBringTheHelicopterAndTheEquipmentTruck) {
    EMission11& m = Running();
    auto* ff = map.Get<EPerson>("squad_ff1");
    auto* doctor = map.Get<EPerson>("squad_doctor");
    auto* bearer = map.Get<EPerson>("squad_bearer");
    m.OnPersonInjured(map.Get<EPerson>("tv"));
    EXPECT_TRUE(Said().empty()) << "a civilian is no unit";
    m.OnPersonInjured(doctor);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_02"});
    EXPECT_EQ(m.mDoctorsLeft, 0);
    // Starts at 2, so the second injured healer brings the hint and the fourth the helicopter.
    EXPECT_EQ(m.mSupplyCountDoctorsPart1, 1);
    m.OnPersonInjured(bearer);
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(m.mSupplyCountParamedicTeamsPart2, 3);
    m.OnPersonInjured(doctor);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_SUPPLY_01"});
    EXPECT_TRUE(Logged("music 0.30"));
    EXPECT_FALSE(map.Get<EVehicle>("supply_rhc")->mBroughtIn);
    m.OnPersonInjured(doctor);
    m.OnPersonInjured(doctor);
    EXPECT_TRUE(m.mRescueHeliCalled);
    EXPECT_TRUE(map.Get<EVehicle>("supply_rhc")->mBroughtIn);
    EXPECT_EQ(m.mSupplyCountParamedicTeamsPart2, 0);
    m.OnPersonInjured(doctor);
    // 2 less four injuries. The fifth no longer counts because the hint and the helicopter have
    // both been given.
    EXPECT_EQ(m.mSupplyCountDoctorsPart1, -2) << "both set: the counters rest";
    // A firefighter who also heals counts in both groups.
    ff->mRole->mCanHeal = true;
    m.OnPersonInjured(ff);
    EXPECT_EQ(m.mFirefightersLeft, 2);
    // 1 at the start, less five injuries of the doctor and this one. It goes below 0, so the
    // failure check has to accept any value up to 0.
    EXPECT_EQ(m.mDoctorsLeft, -5);
    EXPECT_EQ(m.mSupplyCountFirefighterToPlayHint, 2);
    ff->mRole->mCanHeal = false;
    m.OnPersonInjured(ff);
    m.OnPersonInjured(ff);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_SUPPLY_03"}) << "the third";
    EXPECT_FALSE(map.Get<EVehicle>("supply_rw")->mBroughtIn);
    for (int i = 0; i < 3; ++i) m.OnPersonInjured(ff);
    EXPECT_TRUE(map.Get<EVehicle>("supply_rw")->mBroughtIn) << "the sixth";
    EXPECT_EQ(m.mSupplyCountFirefighterToCallSupply, 0);
    // 3 less six injuries is -3. The seventh leaves the counter there, since the hint and the
    // truck are both done.
    m.OnPersonInjured(ff);
    EXPECT_EQ(m.mSupplyCountFirefighterToPlayHint, -3) << "no longer counted";
    m.OnPersonInjured(nullptr);
    // Hurt by fire, and close to death.
    m.OnPersonInjuredBy(ff, 2);
    m.OnPersonInjuredBy(map.Get<EPerson>("tv"), 1);
    EXPECT_TRUE(Said().empty());
    // Only a squad member hurt by cause 1 brings the hint: the two calls before had another cause
    // and a civilian.
    m.OnPersonInjuredBy(ff, 1);
    m.OnPersonInjuredBy(ff, 1);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_00"});
    // A squad member close to death is no news here; a trapped person is, and only the first time.
    m.OnPersonLifeBelow10(ff);
    EXPECT_TRUE(Said().empty());
    m.OnPersonLifeBelow10(map.Get<EPerson>("person01"));
    m.OnPersonLifeBelow10(map.Get<EPerson>("person01"));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_17"});
    // Three dead civilians are not enough and the fourth speaks. The number is read from the
    // statistic, so the person handed to the hook may be null.
    SetStatistic(m, "Civil deaths", 3);
    m.OnPersonDied(nullptr);
    EXPECT_TRUE(Said().empty());
    SetStatistic(m, "Civil deaths", 4);
    m.OnPersonDied(nullptr);
    m.OnPersonDied(nullptr);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_18"});
}

// Bearers and healers are counted apart. One of each makes two injuries, yet neither group has
// reached its own limit of two.
TEST_F(Mission11Test, StretcherBearersCountOnTheirOwnCountersAndTheFirstGroupAtItsLimitDecides) {
    EMission11& m = Running();
    auto* bearer = map.Get<EPerson>("squad_bearer");
    auto* doctor = map.Get<EPerson>("squad_doctor");
    m.OnPersonInjured(bearer);
    m.OnPersonInjured(doctor);
    Said();
    EXPECT_FALSE(m.mMedicSupplyHintGiven) << "one of each is below both limits";
    m.OnPersonInjured(bearer);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_SUPPLY_01"});
    EXPECT_EQ(m.mSupplyCountDoctorsPart2, 3);
    m.OnPersonInjured(bearer);
    EXPECT_FALSE(map.Get<EVehicle>("supply_rhc")->mBroughtIn);
    m.OnPersonInjured(bearer);
    EXPECT_TRUE(map.Get<EVehicle>("supply_rhc")->mBroughtIn) << "the fourth bearer";
    EXPECT_EQ(m.mSupplyCountDoctorsPart2, 0);
    // 1 at the start less the four injuries of the one bearer.
    EXPECT_EQ(m.mStretcherBearersLeft, -3);
}

TEST_F(Mission11Test, WrecksBringTheReservesThenMarkTheLosses) {
    // Reports a wreck and returns what was said about it. It stands before the alias below, which
    // from there on hides the fixture's function of the same name.
    const auto wreck = [&](EMission11& m, const char* name) {
        m.OnVehicleWrecked(map.Get<EVehicle>(name));
        return Said();
    };
    using Said = std::vector<std::string>;
    {
        // Two crane wrecks to the reserve; the first speaks, the third is the loss.
        EMission11& m = Running();
        // Two messages come at once: the general one for the mission's first wreck and the crane's
        // own. Each has its own flag.
        EXPECT_EQ(wreck(m, "squad_bkf"), (Said{"HINT_M11_01", "HINT_M11_SUPPLY_02"}));
        EXPECT_EQ(m.mSupplyCountBKF, 1);
        EXPECT_EQ(wreck(m, "squad_bkf"), Said{});
        EXPECT_TRUE(map.Get<EVehicle>("supply_bkf")->mBroughtIn);
        EXPECT_FALSE(m.mCraneTruckLost);
        wreck(m, "squad_bkf");
        EXPECT_TRUE(m.mCraneTruckLost);
    }
    {
        // With one, the reserve at once and the hint only at the next wreck.
        EMission11& m = Running();
        // With a counter of 1 the first wreck uses it up and fetches the reserve without a word.
        // The second finds it at 0, speaks, and is already the loss.
        m.mSupplyCountBKF = 1;
        // Keeps the general wreck message out of the answers, so that only the crane's hint is
        // compared.
        m.mWreckHintGiven = true;
        EXPECT_EQ(wreck(m, "squad_bkf"), Said{});
        EXPECT_EQ(wreck(m, "squad_bkf"), Said{"HINT_M11_SUPPLY_02"});
        EXPECT_TRUE(m.mCraneTruckLost);
    }
    {
        // The loader: its transporter's reserve, then the loss; an empty transporter is none.
        EMission11& m = Running();
        m.mWreckHintGiven = true;
        wreck(m, "squad_rl");
        EXPECT_TRUE(map.Get<EVehicle>("supply_trl")->mBroughtIn);
        EXPECT_FALSE(m.mLoaderLost);
        // The transporter matters only for the loader on it. Empty, its wreck costs nothing.
        wreck(m, "supply_trl");
        EXPECT_FALSE(m.mLoaderLost) << "unloaded";
        wreck(m, "squad_rl");
        EXPECT_TRUE(m.mLoaderLost);
        // The hose truck speaks once; civil cars never.
        EXPECT_EQ(wreck(m, "squad_gtf"), Said{"HINT_M11_SUPPLY_04"});
        EXPECT_EQ(wreck(m, "squad_gtf"), Said{});
    }
    {
        // Fire engines: the hint and two wrecks to the reserve; after that the last intact
        // one lost is the failure, another still standing is not.
        EMission11& m = Running();
        EXPECT_EQ(wreck(m, "tvcar"), Said{}) << "a civil car";
        EXPECT_EQ(wreck(m, "squad_tlf1"), (Said{"HINT_M11_01", "HINT_M11_SUPPLY_05"}));
        EXPECT_TRUE(Logged("music 0.30"));
        wreck(m, "squad_tlf1");
        EXPECT_TRUE(map.Get<EVehicle>("supply_tlf")->mBroughtIn);
        // The hook only receives the news, so the test marks the wreck itself. The search for an
        // engine that still stands depends on this mark.
        map.Get<EVehicle>("squad_tlf1")->mWreck = true;
        wreck(m, "squad_tlf2");
        EXPECT_FALSE(m.mLastFireEngineLost) << "the reserve still stands";
        map.Get<EVehicle>("squad_tlf2")->mWreck = true;
        // This engine is not marked as a wreck, and the loss is found all the same: the one just
        // reported does not count as standing.
        wreck(m, "supply_tlf");
        EXPECT_TRUE(m.mLastFireEngineLost);
        // The equipment truck: one to the reserve, then the loss.
        wreck(m, "squad_rw");
        EXPECT_TRUE(map.Get<EVehicle>("supply_rw")->mBroughtIn);
        EXPECT_FALSE(m.mEquipmentTruckLost);
        // The reserve that was brought in stands for the first truck, so its wreck is the loss.
        wreck(m, "supply_rw");
        EXPECT_TRUE(m.mEquipmentTruckLost);
        m.OnVehicleWrecked(nullptr);
    }
}

// Two small hooks: a reserve's arrival is announced while a squad vehicle's is not, and the jump
// pad's question is answered with yes whatever pad is asked about.
TEST_F(Mission11Test, ReservesAreGreetedAndJumpPadsAlwaysKill) {
    EMission11& m = Running();
    m.OnVehicleArrived(map.Get<EVehicle>("squad_tlf1"));
    EXPECT_TRUE(Said().empty());
    m.OnVehicleArrived(map.Get<EVehicle>("supply_tlf"));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_SUPPLY_06"});
    EXPECT_TRUE(m.IsJumpPadOptionSet(map.Get<EPerson>("windowperson"), nullptr));
}

TEST_F(Mission11Test, DogsFindEachPersonOnceAndAllInTimeGiveTheAchievement) {
    // One run inside the time limit and one a second beyond its 120 seconds.
    for (float seconds : {0.0f, 121.0f}) {
        SCOPED_TRACE(seconds);
        // The first pass earns the achievement, so it has to be taken back before the late one.
        GetAchievements()->mRecords[EMission11::kDogAchievement].mAchieved = false;
        EMission11& m = Running();
        Advance(seconds);
        auto* one = map.Get("person01");
        m.OnRoleEvent(7, one);
        // Another role event for the same person: both mean a find, but a person already found is
        // not counted again.
        m.OnRoleEvent(8, one);
        EXPECT_EQ(m.mDogFoundCount, 1);
        EXPECT_FALSE(Logged("achievement 7"));
        m.OnRoleEvent(7, map.Get("Person02"));
        EXPECT_EQ(m.mDogFoundCount, 2);
        // The count reaches 2 in both runs; only the time decides whether the achievement is
        // given.
        EXPECT_EQ(Logged("achievement 7"), seconds <= 120.0f);
        EXPECT_EQ(GetAchievements()->IsAchieved(EMission11::kDogAchievement), seconds <= 120.0f);
        m.OnRoleEvent(7, nullptr);
        EXPECT_EQ(m.mDogFoundCount, 2);
    }
}

// Gives the fields values a new mission would not have, saves, loads into a second mission and
// compares. After that come damaged forms: cut short at every byte, with an impossible count, and
// with lists that do not fit together.
TEST_F(Mission11Test, TheSavedFormKeepsEveryFieldAndRefusesCutOrOverlongLists) {
    EMission11& m = Running();
    m.mHint16Time = 61.5f;
    m.mWeatherState = EMission11::kSunBrightening;
    m.mWeatherStateStart = 33.0f;
    m.mRainRestarted = true;
    m.mSunStartIntensity = 0.45f;
    m.mSpareFlag2 = true;
    m.mRescueHeliCalled = true;
    m.mCraneWreckHintGiven = true;
    m.mSupplyCountRW = -2;
    m.mFireEngineHintGiven = true;
    m.mFailReason = EMission11::kNoHealers;
    m.mCameraStage = EMission11::kExplosionMove;
    m.mSavedGameSpeed = 2.0f;
    m.mDogHandlerUnlinked = true;
    m.mCraneBarricadesDropped = {true};
    m.mWindowPersonGone = true;
    m.mPersonsFound = {false, true};
    m.mFirefightersLeft = -1;
    m.mTvCarExploded = true;
    m.mDogFoundIds = {5, 6};
    m.mDogFoundCount = 2;
    m.mPuddleFireObjectsBurnsAtStart = 7;
    m.mLastSunUpdate = 3.0f;
    // Everything above has to be set before this line; the bytes are compared again after loading.
    const std::vector<uint8_t> bytes = Save(m);
    EMission11 read;
    ASSERT_TRUE(Load(read, bytes));
    // The loaded mission is saved again. If two fields were read in a different order than they
    // were written, their bytes would change places.
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_EQ(read.mPuddleFireObjectIDs, m.mPuddleFireObjectIDs);
    EXPECT_EQ(read.mPersonIds, m.mPersonIds);
    EXPECT_EQ(read.mLoaderBarricadeIds, m.mLoaderBarricadeIds);
    EXPECT_EQ(read.mTvCrewIds, m.mTvCrewIds);
    EXPECT_EQ(read.mEscapePathId, m.mEscapePathId);
    EXPECT_EQ(read.mTvTargetId, m.mTvTargetId);
    EXPECT_EQ(read.mBarricadeCheckAreaId, m.mBarricadeCheckAreaId);
    EXPECT_FLOAT_EQ(read.mHint16Time, 61.5f);
    EXPECT_EQ(read.mWeatherState, EMission11::kSunBrightening);
    EXPECT_FLOAT_EQ(read.mWeatherStateStart, 33.0f);
    EXPECT_TRUE(read.mRainRestarted);
    EXPECT_FLOAT_EQ(read.mSunStartIntensity, 0.45f);
    EXPECT_TRUE(read.mSpareFlag2);
    EXPECT_TRUE(read.mRescueHeliCalled);
    EXPECT_FALSE(read.mCraneWreckHintGiven) << "not saved: the hint may come once more";
    EXPECT_FLOAT_EQ(read.mLastSunUpdate, 0.0f);
    EXPECT_EQ(read.mSupplyCountRW, -2);
    EXPECT_TRUE(read.mFireEngineHintGiven);
    EXPECT_EQ(read.mFailReason, EMission11::kNoHealers);
    EXPECT_TRUE(read.mObjectivesShown);
    EXPECT_EQ(read.mCameraStage, EMission11::kExplosionMove);
    EXPECT_FLOAT_EQ(read.mSavedGameSpeed, 2.0f);
    EXPECT_TRUE(read.mDogHandlerUnlinked);
    EXPECT_EQ(read.mCraneBarricadesDropped, std::vector<bool>{true});
    EXPECT_EQ(read.mLoaderBarricadesDropped, std::vector<bool>(2, false));
    EXPECT_TRUE(read.mWindowPersonGone);
    EXPECT_EQ(read.mPersonsFound, (std::vector<bool>{false, true}));
    EXPECT_EQ(read.mFirefightersLeft, -1);
    EXPECT_TRUE(read.mTvCarExploded);
    EXPECT_EQ(read.mDogFoundIds, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(read.mPuddleFireObjectsBurnsAtStart, 7);
    // The base class's part is written alone to learn its length, so that the mission's own part
    // is known to begin at this offset.
    const size_t baseSize = SaveBy([&](EArchive& a) { return m.EMission::SerializeTo(a); }, 291).size();
    // Every length from the end of the base part to one byte short of the whole must be refused,
    // so no field is taken as read once the data has run out.
    for (size_t cut = baseSize; cut < bytes.size(); ++cut) {
        EMission11 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
    // The first list's count: a claim beyond the bytes left is refused before anything is made.
    ASSERT_EQ(bytes[baseSize], 3u);
    for (uint8_t high : {uint8_t(0x7f), uint8_t(0xff)}) {
        std::vector<uint8_t> overlong = bytes;
        // The count's lowest byte comes first, and its highest is changed here. The 3 becomes
        // 0x7f000003, over two thousand million entries, or 0xff000003, which would be negative as
        // a signed number. Both must fail without filling the list.
        overlong[baseSize + 3] = high;
        EMission11 bad;
        EXPECT_FALSE(Load(bad, overlong));
        EXPECT_TRUE(bad.mPuddleFireObjectIDs.empty());
    }
    // A hand-made save whose flag list is shorter than its identifiers: the hooks stay within it.
    EMission11 shortList;
    // Two persons but only one flag. The load accepts this, so every hook that looks up a person's
    // place has to check it against the flags.
    shortList.mPersonIds = {map.Get("person01")->GetID(), map.Get("Person02")->GetID()};
    shortList.mPersonsFound = {false};
    EMission11 loadedShort;
    ASSERT_TRUE(Load(loadedShort, Save(shortList)));
    // This person's place is 1 and the list has only place 0, so nothing is written and the list
    // does not grow.
    loadedShort.OnEnclosedPersonFreed(map.Get<EPerson>("Person02"));
    EXPECT_EQ(loadedShort.mPersonsFound, std::vector<bool>{false});
    loadedShort.OnEnclosedPersonFreed(map.Get<EPerson>("person01"));
    EXPECT_EQ(loadedShort.mPersonsFound, std::vector<bool>{true});
}

TEST_F(Mission11Test, ASaveMidCourseLoadsAndPlaysOnToSuccess) {
    EMission11& m = Running();
    SetStatistic(m, "Burning Objects", 1);
    SetStatistic(m, "Injured Persons", 0);
    m.OnEnclosedPersonFreed(map.Get<EPerson>("person01"));
    // The first of the crane's wrecks: its counter goes from 2 to 1, which the loaded mission must
    // carry on from.
    m.OnVehicleWrecked(map.Get<EVehicle>("squad_bkf"));
    EXPECT_EQ(Step(m), 0);
    Said();
    const std::vector<uint8_t> bytes = Save(m);
    // The loaded mission replaces the running one completely: the old is deleted and the fixture
    // takes over the new, so the destructor clears up as usual.
    auto* loaded = new EMission11();
    ASSERT_TRUE(Load(*loaded, bytes));
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    EXPECT_EQ(loaded->mSupplyCountBKF, 1);
    EXPECT_NE(loaded->GetTimers().Find(BLString("Timer_Hint03")), nullptr);
    EXPECT_EQ(Step(*loaded), 0);
    // The crane hint was given before the save but is not kept: it speaks again.
    loaded->OnVehicleWrecked(map.Get<EVehicle>("squad_bkf"));
    // The second wreck overall fetches the reserve, so the count went on from the save instead of
    // starting anew.
    EXPECT_TRUE(map.Get<EVehicle>("supply_bkf")->mBroughtIn);
    loaded->OnVehicleWrecked(map.Get<EVehicle>("supply_bkf"));
    // The general wreck message is missing here although the crane's came again: its flag was
    // saved.
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M11_SUPPLY_02"});
    EXPECT_TRUE(loaded->mCraneTruckLost);
    loaded->OnEnclosedPersonLoaded(map.Get<EPerson>("Person02"));
    EActionInfo drop = Info(map.Get("supply_bkf"), scene->FindObject(loaded->mCraneBarricadeIds[0]));
    // The crane is already lost, so no step may run before this. Only with both persons free and
    // the crane's barricade down does that loss stop being a failure.
    loaded->OnActionFinished("EActionDropWithCrane", &drop);
    SetStatistic(*loaded, "Burning Objects", 0);
    EXPECT_EQ(Step(*loaded), 1);
}

// Every text id the mission's code names is in the string table.
TEST_F(Mission11Test, EveryTextIdOfTheScriptIsInTheStringTable) {
    const char* data = std::getenv("Q4_TEST_DATA");
    // The string table and the sources lie two levels above the test data, whichever folder that
    // is.
    const std::string root = std::string(data ? data : "tests/data") + "/../../";
    std::ifstream table(root + "media-src/strings/en.tsv");
    ASSERT_TRUE(table.good());
    std::set<std::string> known;
    // The identifier is what stands before the first tab. Lines without a tab are left out.
    for (std::string line; std::getline(table, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) known.insert(line.substr(0, tab));
    int found = 0;
    for (const char* file : {"EMission11.cpp", "EMission11Events.cpp"}) {
        std::ifstream source(root + "Game/mission/missions/campaign/" + file);
        ASSERT_TRUE(source.good()) << file;
        std::stringstream text;
        text << source.rdbuf();
        const std::string code = text.str();
        // Takes only wide literals made entirely of capitals, digits and underscores, the form of
        // the text identifiers. Names with small letters, such as the escape path's, are not
        // matched.
        static const std::regex id("u\"([A-Z0-9_]+)\"");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), id); it != std::sregex_iterator();
             ++it) {
            const std::string name = (*it)[1];
            // The answer given when there is no failure, and not an entry of the table.
            if (name == "UNKNOWN") continue;
            ++found;
            EXPECT_TRUE(known.count(name)) << name << " (" << file << ") is not in en.tsv";
        }
    }
    // Without a lower limit the test would pass if the pattern stopped matching and nothing at all
    // were checked.
    EXPECT_GT(found, 30);
}

} // namespace
