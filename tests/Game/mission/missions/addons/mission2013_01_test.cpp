// The drilling platform and the hotel on their manifest's map built in code, with the
// squad's kinds given to the map's persons: what the map load files (and what it leaves
// out), the parameter file with its sound attributes, the supply list's rules, the timed
// hints the player's own orders silence, the held reserves, the camp fires and the
// platform's burning time, the change to the hotel phase with the barricade area cleared,
// the reinforcements for lost healers and hurt firefighters, the failure reasons in their
// order, the survey points and the way to success through the progress window, the camera
// shake, and the saved form (cut at every byte, and taken mid-course and played on).

#include "Game/effects/EFireObject.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2013_01.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/ambientpolygon.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/actions/routefake.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/pack2013_01manifest.h"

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
using P13a = EMission2013_01;

// Builds the mission's map once per test and hands out missions in three stages: Loaded (set up,
// opening flight running), Running (flight over) and InHotelPhase (second phase begun). Each stage
// builds on the one before and makes a new mission on the same scene, so objects changed by an
// earlier mission in the test stay changed. Tests then call the mission's hooks directly, and read
// its fields, the supervisor queue through Said and the interface calls through script.log.
class Mission2013_01Test : public MissionTest {
protected:
    Mission2013_01Test() : map(*scene) {
        ECommandManager::CreateInstance();
        // Registered only when missing, and before the firefighters are given it by name further
        // down.
        if (!ECommandManager::GetInstance()->FindCommand("Extinguish")) (new ECommand("Extinguish"))->Init();
        SetMissionScriptDisplay(&script);
        // The mission's clock becomes sClock, so the tests decide how much time passes. It is a
        // static member because the lambda captures nothing.
        Game::SetTimeSource([] { return sClock; });
        sClock = 1000.0f;
        // The achievement record and the drone hint setting outlive a mission, so both go back to
        // their unused state here.
        GetAchievements()->mRecords[P13a::kAchievement].mAchieved = false;
        q4_showFireDroneHint.SetBool(true);
        map.Build(mediagen::Pack2013Mission01Manifest());
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            auto* p = dynamic_cast<EPerson*>(n->value);
            // rfind with position 0 matches at the start only, so this takes the persons whose
            // names begin with "squad_" and leaves the others with the role the map gave them.
            if (!p || std::string(p->GetNarrowName().GetText()).rfind("squad_", 0) != 0) continue;
            p->mRole = std::make_unique<PersonRoleInfo>(p, EPerson::kRoleSquad);
            p->mIsSquadUnit = true;
        }
        for (EPerson* ff : PersonsNamed("squad_firefighter")) ff->AssignCommand("Extinguish", true);
        // One doctor can heal and one bearer can carry. With a single healer, one injury is enough
        // to test what happens when the healers run out.
        PersonsNamed("squad_doctor").front()->mRole->mCanHeal = true;
        PersonsNamed("squad_bearer").front()->mRole->mIsStretcherBearer = true;
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
            auto* v = dynamic_cast<EVehicle*>(n->value);
            // A node that is no EVehicle gets an empty name, which matches none of the names below
            // and so keeps the null v from being used.
            const std::string name = v ? v->GetNarrowName().GetText() : "";
            if (name.rfind(mediagen::kP13aReservePrefix, 0) == 0 || name == "w1" || name == "w2") {
                // Reserves and the w1 and w2 vehicles start hidden and waiting, to be brought in
                // by the mission.
                v->mWaitForMission = true;
                v->Hide();
            }
        }
        // Both drilling fires burn from the start. Burn does not touch the "Burning Objects"
        // statistic, so tests that need a count set it themselves.
        for (const char* name : {"fire_drilling01", "fire_drilling02"}) Burn(map.Get(name));
        // A fixed seed makes the random draws the same in each run.
        os::srand(1);
    }
    // Takes things down in the reverse direction: the mission leaves its place as the running one
    // before it is deleted, so no pointer to it stays behind, and the objects drop their commands
    // before the command manager goes.
    ~Mission2013_01Test() override {
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        SetMissionScriptDisplay(nullptr);
        Game::SetTimeSource(nullptr);
        q4_showFireDroneHint.SetBool(true);
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) object->RemoveAllCommands();
        ECommandManager::DestroyInstance();
    }
    // Deletes the mission of an earlier call, so a reference from that call is dead afterwards. A
    // parameter file has to be written before this, since StartMission is what makes the mission
    // read it.
    P13a& Loaded() {
        delete mission;
        mission = new P13a();
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // Started, its opening flight over, nothing said yet.
    P13a& Running() {
        // Ending the opening flight adds the first objectives and makes the supervisor speak. Said
        // and the cleared log drop all that, so a test sees only what it causes itself.
        P13a& m = Loaded();
        m.OnCameraPathEnded();
        Said();
        script.log.clear();
        return m;
    }
    // Past the last fire of the first phase and the hotel cutscene: the hotel phase.
    P13a& InHotelPhase() {
        // Takes the mission's own way into the hotel phase instead of setting mSecondPhase, so the
        // hidden persons, fires, terrain and timers are changed as in play.
        P13a& m = Running();
        // MayBeDestroyed is called while the fire still counts, so a count of 1 means that this is
        // the last one. With 2 the phase would not change.
        SetStatistic(m, "Burning Objects", 1);
        m.MayBeDestroyed(map.Get("fire_drilling01"));
        // The first call ends the approach flight and starts the hotel cutscene; the cutscene
        // itself ends with its timer and not with a flight.
        m.OnCameraPathEnded();
        m.OnTimer("showcutscenetimer", 0.0f);
        SetStatistic(m, "Burning Objects", 0);
        Said();
        script.log.clear();
        return m;
    }
    // Returns the queued message names in order and empties the queue. Each message is therefore
    // seen by one call only: a second call in a row gives an empty list, and a call whose result
    // is ignored serves to discard what was said.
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
    // One simulation step, and the frame's cutscene step on the application clock.
    static int Step(P13a& m) {
        // The clock moves by the same 0.05 s as a game step, so 20 calls make one second for the
        // timers and for whatever reads the clock. The result is taken before the cutscene moves
        // on and is 0 while the mission runs, 1 for success and 2 for failure.
        sClock += 0.05f;
        m.Update();
        const int result = m.CheckResult();
        if (ECutscene* cutscene = m.GetCutscene()) cutscene->Update();
        return result;
    }
    static void SetStatistic(P13a& m, const char* name, int value) {
        // AddStatistic takes a change and not a value, so the difference is passed: going from 3
        // to 1 adds -2.
        m.AddStatistic(name, value - m.GetStatistic(name));
    }
    // Names are not unique on this map: several firefighters share one, so all matches are
    // returned in the scene's order.
    std::vector<EPerson*> PersonsNamed(const char* name) {
        std::vector<EPerson*> found;
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* p = dynamic_cast<EPerson*>(n->value); p && missionkit::NameIs(p, name))
                found.push_back(p);
        return found;
    }
    // The name must be on the map, since front() of an empty list is undefined.
    EPerson* Person(const char* name) { return PersonsNamed(name).front(); }
    // Links the fire both ways, parent and child list, because the mission reaches a fire from its
    // owner. The fuel of 1 gives it something to burn.
    EFireObject* Burn(EGenericObject* owner) {
        auto* fire = map.File(new EFireObject(), "fire");
        fire->mFuel = 1.0f;
        fire->mParent = owner;
        fire->mBurning = true;
        owner->mFireChildren.push_back(fire);
        return fire;
    }
    // A fire that could burn but does not, as a hook finds it when it is asked whether the owner
    // may ignite.
    EFireObject* Unlit(EGenericObject* owner) {
        EFireObject* fire = Burn(owner);
        fire->mBurning = false;
        return fire;
    }
    // Null when the mission has no timer of that name.
    EMissionTimer* Timer(P13a& m, const char* name) { return m.GetTimers().Find(BLString(name)); }
    int Count(const std::string& line) const {
        return int(std::count(script.log.begin(), script.log.end(), line));
    }

    static inline float sClock = 1000.0f;
    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    // Owned by the fixture. It is replaced in Loaded and deleted in the destructor.
    P13a* mission = nullptr;
};

// ---- The map load -----------------------------------------------------------------------

TEST_F(Mission2013_01Test, AnS2PersonIsHiddenWithItsLifeLossHeldAndAHotelNameIsNotAnEffectToo) {
    // The hotel name wins over the effect name in one object; "contains" keeps letter case;
    // "w2x" is no held reserve; an "s2" object that is no person is only hidden.
    map.File(new EObject(), "hotel_ani_01_action01", 10, 10);
    map.File(new EObject(), "FIRE_CAMP09", 20, 20);
    map.Vehicle("w2x", 24, 30, 30);
    EPerson* victim = Person("s2_victim01");
    // A rate other than 0, so that both the hold at 0 and the stored value can be seen.
    victim->mInjuredLifeDrain = 0.75f;
    P13a& m = Loaded();
    EXPECT_TRUE(victim->mHidden);
    EXPECT_TRUE(victim->mObjectFlags & P13a::kFlagRevealLater);
    EXPECT_FLOAT_EQ(victim->mInjuredLifeDrain, 0.0f) << "held at 0 until the hotel phase";
    // One entry for each of the two victims, holding the person's ID and the rate it had. The
    // hotel phase gives the rate back from here.
    ASSERT_EQ(m.mSuspendedLifeLoss.size(), 2u);
    EXPECT_EQ(m.mSuspendedLifeLoss[0], std::make_pair(victim->GetID(), 0.75f));
    EGenericObject* debris = map.Get("s2_debris01");
    EXPECT_TRUE(debris->mHidden);
    EXPECT_FALSE(debris->mObjectFlags & P13a::kFlagRevealLater) << "only persons are flagged";
    EXPECT_EQ(m.mHotelGroupTwoIds.size(), 3u);
    EXPECT_EQ(m.mHotelGroupOneIds.size(), 2u);
    // hotel_ani_01_action01 was filed after hotel_ani_01 and matches the same hotel name, so it
    // takes over slot 0. Its "action01" part must not put it among the effects as well, which
    // would make that group 2 long and hide the object.
    EXPECT_EQ(m.mHotelActorIds[0], map.Get("hotel_ani_01_action01")->GetID())
        << "the later hotel object wins";
    for (const std::vector<int32_t>& group : m.mActionEffectIds) EXPECT_EQ(group.size(), 1u);
    EXPECT_FALSE(map.Get("hotel_ani_01_action01")->mHidden) << "not taken for an effect";
    EXPECT_TRUE(map.Get("action03")->mHidden);
    // Slots count from 0 and names from 1: slot 1 holds hotel_ani_02 and slot 3 holds
    // hotel_ani_04.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(m.mHotelActorIds[i], map.Get("hotel_ani_0" + std::to_string(i + 1))->GetID());
    EXPECT_EQ(m.mCampFireIds.size(), 3u) << "FIRE_CAMP09 differs in case";
    EXPECT_EQ(m.mDrillingFireIds.size(), 2u);
    EXPECT_EQ(m.mShipCrewIds.size(), 3u);
    EXPECT_EQ(m.mSceneTwoFireIds.size(), 2u);
    for (const std::vector<int32_t>& group : m.mBlackSmokerIds) EXPECT_EQ(group.size(), 1u);
    EXPECT_EQ(m.mPlatformObjectId, map.Get("ifburnloose")->GetID());
    EXPECT_EQ(m.mW1Ids.size(), 1u);
    // The list is filled by the exact name, so w2x stays out although it begins with w2.
    EXPECT_EQ(m.mHeldVehicleIds.size(), 2u) << "the two w2, not w2x";
    EXPECT_EQ(m.mTeleportAwayId, scene->FindVirtualObjectByName("teleport_away")->GetID());
    EXPECT_EQ(m.mTeleportToId, scene->FindVirtualObjectByName("teleport_to")->GetID());
}

TEST_F(Mission2013_01Test, TheSetUpStartsTheSoundtrackTimersSurveyAndOpeningFlight) {
    P13a& m = Loaded();
    ASSERT_FALSE(script.log.empty());
    // The soundtrack has to be the first thing asked of the interface, hence front and not a
    // search.
    EXPECT_EQ(script.log.front(), "soundtrack 2013_01 0.00");
    EXPECT_TRUE(Logged("derrick 0"));
    EXPECT_EQ(m.mCutsceneState, P13a::kOpening);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    EXPECT_EQ(scene->mCameraFlight.mTargetSpeed, 200.0f * 50.0f) << "the opening flight at its end speed";
    // Every timer is there; the three hint timers of the first minutes run.
    const char* timers[] = {"shownewUnitDesciption",
                            "Hint02StartExtinguish",
                            "Hint05ShipDropWater",
                            "TimePlatformBurning",
                            "BurningDrillPlatformTimer",
                            "Hint07UseLiftUpWithCrane",
                            "Hint08UsePullWithFF",
                            "stopblacksmokereffect",
                            "showcutscenetimer",
                            "starthotelactionForPart1",
                            "starthotelactionForPart4",
                            "action01",
                            "action05",
                            "CameraShakeTimer",
                            "StartSoundEffect1",
                            "StartSoundEffect4",
                            "Hint11StopBlackSmoker",
                            "blacksmoker01",
                            "blacksmoker04"};
    // The numbered families are only sampled here, by their first and last member. The nine left
    // out, such as action02 to action04, are covered by the total of 28 below.
    for (const char* name : timers) {
        EMissionTimer* timer = Timer(m, name);
        ASSERT_NE(timer, nullptr) << name;
        // The right side is true for the three timers that start with the mission, so one
        // comparison checks both the running and the waiting ones.
        EXPECT_EQ(timer->mRunning, std::string(name) == "shownewUnitDesciption" ||
                                       std::string(name) == "Hint02StartExtinguish" ||
                                       std::string(name) == "Hint05ShipDropWater")
            << name;
    }
    EXPECT_EQ(m.GetTimers().GetCount(), 28);
    EXPECT_FLOAT_EQ(Timer(m, "showcutscenetimer")->mDuration, 5.0f) << "the default without a file";
    EXPECT_EQ(m.mCameraPaths[P13a::kApproachFlight].mName, BLWString(u"action1"));
    EXPECT_FLOAT_EQ(m.mCameraPaths[P13a::kPlatformFlight].mSpeed, 50.0f);
    EXPECT_FLOAT_EQ(m.mCameraPaths[P13a::kPlatformFlight].mStartSpeed, 10.0f);
    // The flight's end adds the two objectives, the second with its numbers.
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, P13a::kNoCutscene);
    ASSERT_NE(m.GetObjectives().Find(BLString("MX01_OBJECTIVE_01")), nullptr);
    EObjective* rescue = m.GetObjectives().Find(BLString("MX01_OBJECTIVE_02"));
    ASSERT_NE(rescue, nullptr);
    // The objective starts with a placeholder total of 1; the first survey in a later step
    // replaces it with real numbers.
    EXPECT_EQ(rescue->mTotal, 1);
    EXPECT_TRUE(Logged("unit bars closed"));
}

TEST_F(Mission2013_01Test, TheParameterFileSetsTimersSpeedsAndSoundsAndAMissingSoundfileStaysSilent) {
    // The sound keys carry their file beside the delay; the fourth has none.
    std::string text = "<missioninfo>\n";
    // Sound i gets a delay of i seconds, so each timer can be told apart, and the first three get
    // a file: i = 2 writes value 2 and mod:Audio/s2.wav.
    for (int i = 1; i <= 4; ++i)
        text += "  <CSH_ActionSound" + std::to_string(i) + " value=\"" + std::to_string(i) + "\"" +
                (i < 4 ? " soundfile=\"mod:Audio/s" + std::to_string(i) + ".wav\"" : "") + "/>\n";
    text += "  <CSH_ShowCutsceneTime value=\"7.5\"/>\n  <TimePlatformBurning value=\"42\"/>\n"
            "  <MaxCampFireBurning value=\"3\"/>\n  <CSS_CameraEndSpeed value=\"12\"/>\n"
            "  <CSH_ActionEffect03 value=\"2.5\"/>\n  <BS_effect2 value=\"9\"/>\n"
            "  <CSH_CameraShake_Duration value=\"0.4\"/>\n</missioninfo>\n";
    // Written before Loaded, since the set-up reads the file.
    base.Write(P13a::kParameterFile, text);
    P13a& m = Loaded();
    EXPECT_FLOAT_EQ(Timer(m, "showcutscenetimer")->mDuration, 7.5f);
    EXPECT_FLOAT_EQ(Timer(m, "TimePlatformBurning")->mDuration, 42.0f);
    EXPECT_FLOAT_EQ(m.mPlatformBurnTime, 42.0f);
    EXPECT_EQ(m.mMaxCampFiresBurning, 3);
    EXPECT_FLOAT_EQ(Timer(m, "action03")->mDuration, 2.5f);
    EXPECT_FLOAT_EQ(Timer(m, "blacksmoker02")->mDuration, 9.0f);
    EXPECT_FLOAT_EQ(Timer(m, "StartSoundEffect3")->mDuration, 3.0f);
    EXPECT_FLOAT_EQ(m.mShakeDuration, 0.4f);
    // Once a file exists, a key it lacks is read as 0 and not as the default. The same field is 20
    // at the end of this test, where there is no file at all.
    EXPECT_FLOAT_EQ(m.mShakePower, 0.0f) << "a key the file lacks gives 0";
    EXPECT_FLOAT_EQ(m.mCameraPaths[P13a::kOpeningFlight].mSpeed, 12.0f);
    EXPECT_FLOAT_EQ(m.mCameraPaths[P13a::kOpeningFlight].mStartSpeed, 0.0f);
    EXPECT_EQ(m.mSoundFiles[1], BLString("mod:Audio/s2.wav"));
    EXPECT_TRUE(m.mSoundFiles[3].IsEmpty());
    script.log.clear();
    // Timer names count from 1 and mSoundFiles from 0, so StartSoundEffect2 plays entry 1 and
    // StartSoundEffect4 finds entry 3 empty.
    m.OnTimer("StartSoundEffect2", 2.0f);
    m.OnTimer("StartSoundEffect4", 4.0f);
    EXPECT_EQ(script.log, (std::vector<std::string>{"sample 2d mod:Audio/s2.wav"}))
        << "the fourth plays nothing";
    // Without the file the sounds keep their default.
    TempBase empty;
    // With the empty TempBase in place the parameter file is not found, and the new mission keeps
    // its defaults.
    P13a& n = Loaded();
    EXPECT_EQ(n.mSoundFiles[3], BLString(P13a::kDefaultSound));
    EXPECT_FLOAT_EQ(n.mShakePower, 20.0f);
}

// ---- Hooks ------------------------------------------------------------------------------

TEST_F(Mission2013_01Test, TheSupplyListAnswersEachTypeByItsThresholdAndAmbulanceAndHelicopterTogether) {
    P13a& m = Running();
    struct Row {
        int32_t type;
        const char* hint;
        int32_t threshold;
    };
    // Some types share a hint: 13 with 12, and 24 with 22. In each of these pairs the second has
    // the threshold -1, so it has no count of its own to reach.
    for (const Row& r :
         {Row{10, "M01_sw2013_hint_nachschub00", 2}, Row{13, "M01_sw2013_hint_nachschub01", 0},
          Row{12, "M01_sw2013_hint_nachschub01", -1}, Row{8, "M01_sw2013_hint_nachschub03", 2},
          Row{24, "M01_sw2013_hint_nachschub05", 2}, Row{22, "M01_sw2013_hint_nachschub05", -1},
          Row{1, "M04_sw2013_hint_nachschub05", 0}}) {
        EXPECT_EQ(m.GetReinforcementHint(r.type), BLWString(BLString(r.hint).ToWide())) << r.type;
        // A type without a request of its own would pass this loop unchecked; the hint comparison
        // above is what proves that the type is known.
        for (const EReinforcementRequest& q : m.GetReinforcementRequests())
            if (q.mKey == r.type) EXPECT_EQ(q.mThreshold, r.threshold) << r.type;
    }
    EXPECT_TRUE(m.GetReinforcementHint(7).IsEmpty()) << "a type the table leaves out speaks no hint";
    // The fire boat's second loss brings its reserve; the tanker's first does nothing yet.
    EVehicle* boat = map.Vehicle("lost_boat", 10, 0, 0);
    // The hook is asked for the wreck's effect but also counts the loss. The threshold for type 10
    // is 2, so the first call is silent and the second brings the reserve. The same boat serves
    // twice because it is the calls that count.
    EXPECT_TRUE(m.GetWreckEffectName(boat).IsEmpty());
    EXPECT_TRUE(Said().empty());
    m.GetWreckEffectName(boat);
    EXPECT_EQ(Said(), (std::vector<std::string>{"M01_sw2013_hint_nachschub00"}));
    EXPECT_TRUE(map.Get<EVehicle>("supply_flb")->mBroughtIn);
    // An ambulance lost, then a rescue helicopter: one ambulance for both, counts back to 0.
    m.GetWreckEffectName(map.Vehicle("lost_rtw", 24, 0, 0));
    EXPECT_TRUE(Said().empty());
    m.GetWreckEffectName(map.Vehicle("lost_rhc", 22, 0, 0));
    EXPECT_EQ(Said(), (std::vector<std::string>{"M01_sw2013_hint_nachschub05"}));
    EXPECT_TRUE(map.Get<EVehicle>("supply_rtw")->mBroughtIn);
    EXPECT_EQ(m.GetReinforcementCounter(24), 0);
    EXPECT_EQ(m.GetReinforcementCounter(22), 0);
    // A reserve's arrival is announced; another vehicle's is not.
    m.OnVehicleArrived(map.Get<EVehicle>("supply_rtw"));
    m.OnVehicleArrived(map.Get<EVehicle>("squad_tlf1"));
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M11_SUPPLY_06"}));
}

TEST_F(Mission2013_01Test, AHintTimerWhoseOrderThePlayerHasUsedPlaysNothing) {
    struct Row {
        const char* command;
        const char* timer;
        const char* hint;
        bool onlyInHotelPhase;
    };
    // Each row pairs an order with the timer whose hint explains it. The last field says that the
    // order is noted in the hotel phase only.
    for (const Row& r : {Row{"extinguish", "Hint02StartExtinguish", "M01_sw2013_hint03", false},
                         Row{"ShipDropWater", "Hint05ShipDropWater", "M01_sw2013_hint05", false},
                         Row{"LiftWithCrane", "Hint07UseLiftUpWithCrane", "M01_sw2013_hint07", true},
                         Row{"Pull", "Hint08UsePullWithFF", "M01_sw2013_hint08", true}}) {
        SCOPED_TRACE(r.command);
        {
            P13a& m = Running();
            // The order comes first and the timer is then fired by hand, so the test does not
            // depend on the timer's length.
            m.AfterPlayerCommand(r.command, nullptr, nullptr);
            m.OnTimer(r.timer, 1.0f);
            // Crane and pull count only in the hotel phase: before it the hint still comes.
            EXPECT_EQ(Has(Said(), r.hint), r.onlyInHotelPhase);
        }
        // A new mission, now in the hotel phase, where all four orders must silence their hints.
        P13a& m = InHotelPhase();
        m.AfterPlayerCommand(r.command, nullptr, nullptr);
        m.OnTimer(r.timer, 1.0f);
        EXPECT_FALSE(Has(Said(), r.hint));
    }
    P13a& m = Running();
    // No order was given, so the hint plays, but the second firing must find it already given.
    m.OnTimer("Hint02StartExtinguish", 1.0f);
    m.OnTimer("Hint02StartExtinguish", 1.0f);
    EXPECT_EQ(Said(), (std::vector<std::string>{"M01_sw2013_hint03"})) << "once";
}

TEST_F(Mission2013_01Test, AHeldReserveWaitsForTheHotelPhaseAndNoCutsceneAndThenItsArrivalDelay) {
    P13a& m = Running();
    auto* held = dynamic_cast<EVehicle*>(scene->FindActor(m.mHeldVehicleIds[0]));
    ASSERT_NE(held, nullptr);
    // A delay above 0 makes the mission queue a wait before the vehicle may show.
    held->mArrivalDelay = 4.0f;
    EXPECT_TRUE(m.MayShowObject(map.Get("supply_tlf")->GetID())) << "other reserves come as called";
    EXPECT_FALSE(m.MayShowObject(held->GetID()));
    // The fields are set directly, so the phase and the cutscene can be tested one at a time.
    m.mSecondPhase = true;
    m.mCutsceneState = P13a::kHotelCutscene;
    EXPECT_FALSE(m.MayShowObject(held->GetID())) << "not while a cutscene runs";
    EXPECT_FALSE(held->HasActions());
    m.mCutsceneState = P13a::kNoCutscene;
    // The first question that passes both conditions still gets a no: it queues an EActionWait on
    // the vehicle instead. The next one gets a yes and takes the vehicle off the held list, which
    // goes from 2 to 1.
    EXPECT_FALSE(m.MayShowObject(held->GetID())) << "first its arrival delay";
    ASSERT_NE(held->GetActionList(), nullptr);
    ASSERT_EQ(held->GetActionList()->GetCount(), 1);
    EXPECT_STREQ(held->GetActionList()->GetFirst()->GetName(), "EActionWait");
    EXPECT_TRUE(m.MayShowObject(held->GetID()));
    EXPECT_EQ(m.mHeldVehicleIds.size(), 1u);
}

TEST_F(Mission2013_01Test, BurningCampFiresBringTheHintAndAtTheLimitTheFailure) {
    struct Row {
        int burning, limit;
        bool fails;
    };
    // The failure comes when the number burning reaches the limit: 2 of 2 fails and 2 of 3 does
    // not. A limit of 0 turns the rule off, so even 3 fires do not fail. The hint has its own
    // limit, which stays at 2.
    for (const Row& r : {Row{2, 2, true}, Row{2, 3, false}, Row{1, 2, false}, Row{3, 0, false}}) {
        SCOPED_TRACE(std::to_string(r.burning) + " of " + std::to_string(r.limit));
        base.WriteParameters(P13a::kParameterFile,
                             {{"Hint10NumCampFire", "2"}, {"MaxCampFireBurning", std::to_string(r.limit)}});
        // The scene is shared by the rows, so fires left from the last one have to go or they
        // would be counted again.
        map.Get("fire_camp01")->mFireChildren.clear();
        map.Get("fire_camp02")->mFireChildren.clear();
        map.Get("fire_camp03")->mFireChildren.clear();
        for (int i = 0; i < r.burning; ++i) Burn(map.Get("fire_camp0" + std::to_string(i + 1)));
        // The fire the hook is asked about does not burn yet and is not counted. With 1 burning
        // and a limit of 2 there is therefore neither a hint nor a failure.
        EFireObject* third = Unlit(map.Get("fire_camp03"));
        P13a& m = Running();
        EXPECT_TRUE(m.MayIgnite(map.Get("fire_camp03"), third)) << "always true";
        EXPECT_EQ(m.mFailCampFires, r.fails);
        EXPECT_EQ(Has(Said(), "M01_sw2013_hint10"), r.burning >= 2);
    }
}

TEST_F(Mission2013_01Test, ThePlatformsTimePausesWhileItsFireIsOutAndResumesWithTheTimeLeft) {
    base.WriteParameters(P13a::kParameterFile, {{"TimePlatformBurning", "10"}});
    P13a& m = Running();
    EGenericObject* platform = map.Get("ifburnloose");
    EFireObject* fire = Unlit(platform);
    // The first ignition gives the hint, changes the music and starts the 10 s countdown.
    m.MayIgnite(platform, fire);
    EXPECT_EQ(Said(), (std::vector<std::string>{"M01_sw2013_hint04"}));
    EXPECT_TRUE(Logged("music 0.10"));
    EXPECT_TRUE(m.mPlatformIgnited);
    for (int i = 0; i < 80; ++i) Step(m); // 4 s
    // With 3 fires still counted, putting out the platform does not end the first phase, so only
    // its timer is affected.
    SetStatistic(m, "Burning Objects", 3);
    m.MayBeDestroyed(platform);
    EXPECT_FALSE(Timer(m, "TimePlatformBurning")->mRunning);
    // These are 10 s, the whole countdown. A timer that still ran would end the mission here.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(Step(m), 0);
    script.log.clear();
    Said();
    // Lighting it again must resume the timer and not start it, since a start would set the
    // elapsed time back to 0.
    m.MayIgnite(platform, fire);
    EXPECT_FALSE(Has(Said(), "M01_sw2013_hint04")) << "the hint once";
    EXPECT_FALSE(Logged("music 0.10"));
    int steps = 0;
    // The limit of 400 steps ends the loop if the failure does not come. Of the 10 s, 4 went by in
    // the first 80 steps, so 6 s or 120 steps are left, give or take one for rounding.
    while (m.mCutsceneState == P13a::kNoCutscene && steps < 400) {
        Step(m);
        ++steps;
    }
    EXPECT_NEAR(steps, 120, 1) << "6 s were left, not 10";
    EXPECT_EQ(m.mCutsceneState, P13a::kPlatformFailure);
    EXPECT_TRUE(m.mFailPlatformBurnt);
    // The flag is set, but CheckResult holds the failure back while a cutscene runs. The end of
    // the flight then starts one more timer, and the result 2 has to come within the 80 steps, or
    // 4 s, allowed below.
    EXPECT_EQ(Step(m), 0) << "the failure waits for the cutscene";
    m.OnCameraPathEnded();
    EXPECT_TRUE(Timer(m, "BurningDrillPlatformTimer")->mRunning);
    int result = 0;
    for (int i = 0; i < 80 && result == 0; ++i) result = Step(m);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(m.GetFailureTextId(), BLWString(u"M01_sw2013_fail01"));
}

TEST_F(Mission2013_01Test, TheLastFireOfTheFirstPhaseClearsTheBarricadeAreaAndStartsTheHotelApproach) {
    actiontest::FakeRouter router;
    // The first search of the second unit finds nothing, its second does; the third unit
    // finds no place at all and leaves.
    std::vector<std::string> asked;
    // Stands in for the search for a free place. The name is noted before it is counted, so the
    // count includes the present call: unit_far fails once and then succeeds with the position
    // unchanged. Others, the truck among them, are moved by 10 in x, which shows in the final
    // positions.
    router.freePosition = [&](Actor* actor, VisVector_cl& position) {
        const std::string name = actor->GetNarrowName().GetText();
        asked.push_back(name);
        if (name == "unit_far") return std::count(asked.begin(), asked.end(), name) == 2;
        if (name == "unit_lost") return false;
        position.x += 10.0f;
        return true;
    };
    EVirtualObject* away = dynamic_cast<EVirtualObject*>(scene->FindVirtualObjectByName("teleport_away"));
    const std::vector<std::string> units = {"unit_near", "unit_far", "unit_lost"};
    // Places the units at x = -100, 0 and 100, inside the area to be cleared. They need the squad
    // flag as well as the role, as only the player's units are moved.
    for (size_t i = 0; i < units.size(); ++i) {
        EPerson* p = map.Person(units[i], EPerson::kRoleSquad, -100.0f + 100.0f * float(i), 2300);
        p->mIsSquadUnit = true;
    }
    EPerson* bystander = map.Person("bystander", EPerson::kRoleCivilian, 50, 2350);
    EVehicle* truck = map.Vehicle("truck_in_area", 8, 0, 2200);
    // Both terrain names must be known before the mission runs, because it sets the area to
    // "Barricade" now and to "Freely accessible" at the end of the hotel cutscene.
    mod.Write("Specs/terrain.xml",
              "<terrains><terrain name=\"Barricade\"><car value=\"0\"/></terrain>"
              "<terrain name=\"Freely accessible\"><car value=\"1\"/></terrain></terrains>");
    GetTerrainTypes()->Load();
    P13a& m = Running();
    // The truck is sent to this place and not to the teleport area. The search adds 10, so it ends
    // at x = 510.
    truck->mHomePosition = VisVector_cl(500, -500, 0, 1);
    // With 2 counted, the first fire is not the last and the phase stays. The second call is made
    // with 1 and changes it.
    SetStatistic(m, "Burning Objects", 2);
    m.MayBeDestroyed(map.Get("fire_drilling01"));
    EXPECT_FALSE(m.mSecondPhase) << "another fire still burns";
    SetStatistic(m, "Burning Objects", 1);
    m.MayBeDestroyed(map.Get("fire_drilling02"));
    EXPECT_TRUE(m.mSecondPhase);
    EXPECT_EQ(m.mProgressPercent, 30);
    EXPECT_TRUE(Logged("derrick 30"));
    EXPECT_EQ(m.mCutsceneState, P13a::kHotelApproach);
    EXPECT_EQ(away->GetTerrainType(), BLString("Barricade"));
    EPerson* near = map.Get<EPerson>("unit_near");
    VisVector_cl centre;
    dynamic_cast<EVirtualObject*>(scene->FindVirtualObjectByName("teleport_to"))->mPolygon.GetCenter(centre);
    // The unit's target is the middle of teleport_to, plus the 10 the search added.
    EXPECT_FLOAT_EQ(near->mPosition.x, centre.x + 10.0f);
    EXPECT_FLOAT_EQ(near->mPosition.y, centre.y);
    // Turned towards the first hotel object.
    const VisVector_cl hotel = map.Get("hotel_ani_01")->mPosition;
    const VisVector_cl facing = near->GetRotation().GetColumn(0);
    const float dx = hotel.x - near->mPosition.x, dy = hotel.y - near->mPosition.y;
    // The cross product is 0 when the facing and the line to the hotel are parallel; the bound
    // grows with the distance. As parallel includes facing away, the dot product after it must be
    // above 0.
    EXPECT_NEAR(facing.x * dy - facing.y * dx, 0.0f, 1e-2f * std::sqrt(dx * dx + dy * dy));
    EXPECT_GT(facing.x * dx + facing.y * dy, 0.0f);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "unit_far"), 2) << "200 failed, 700 found";
    // Three failed searches are the limit, after which the unit is taken out of the scene.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "unit_lost"), 3);
    EXPECT_EQ(scene->FindActor(map.NextId() - 1), truck);
    EXPECT_EQ(scene->FindActor(map.Get<EPerson>("unit_far")->GetID()), map.Get<EPerson>("unit_far"));
    EXPECT_FLOAT_EQ(truck->mPosition.x, 510.0f) << "a vehicle goes to a spot near its destination";
    EXPECT_FLOAT_EQ(bystander->mPosition.x, 50.0f) << "a civilian stays";
    std::vector<float> radii(router.freeSteps.begin(), router.freeSteps.end());
    EXPECT_TRUE(std::find(radii.begin(), radii.end(), 1000.0f) != radii.end());
    // The unit that found no place has left the scene.
    bool lostThere = false;
    // Looks through the scene's own list, because the unit is gone and a pointer kept to it could
    // not be used.
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        lostThere = lostThere || missionkit::NameIs(n->value, "unit_lost");
    EXPECT_FALSE(lostThere);
    // A second last fire changes nothing.
    m.MayBeDestroyed(map.Get("fire_drilling02"));
    // The first phase's points may be given once: a second award would raise the 30.
    EXPECT_EQ(m.mProgressPercent, 30) << "during the cutscene the objective is only undone";
    // The terrain table is shared by the program, so the names loaded here are removed again.
    GetTerrainTypes()->Clear();
}

TEST_F(Mission2013_01Test, TheHotelCutsceneRunsItsTimersAndItsEndBeginsTheHotelPhase) {
    P13a& m = Running();
    EPerson* victim = Person("s2_victim01");
    // Replaces the stored rates, so the values seen afterwards must come from this list: 0.5 is
    // given back as it is and -2.0 has to become 0.
    m.mSuspendedLifeLoss[0].second = 0.5f;
    m.mSuspendedLifeLoss[1].second = -2.0f;
    // A fire waiting in the second scene. The start of the hotel phase has to light it.
    Unlit(map.Get("scene2_burn01"));
    SetStatistic(m, "Burning Objects", 1);
    m.MayBeDestroyed(map.Get("fire_drilling01"));
    script.log.clear();
    // Ends the approach flight, which starts the cutscene and all the timers that drive it.
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, P13a::kHotelCutscene);
    EXPECT_TRUE(Logged("music 0.30"));
    for (const char* name :
         {"showcutscenetimer", "starthotelactionForPart1", "starthotelactionForPart4", "action01", "action05",
          "CameraShakeTimer", "StartSoundEffect1", "StartSoundEffect4"})
        EXPECT_TRUE(Timer(m, name)->mRunning) << name;
    // The hotel phase's hint timers must wait for the end of the cutscene.
    EXPECT_FALSE(Timer(m, "Hint07UseLiftUpWithCrane")->mRunning);
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, P13a::kHotelCutscene) << "the hotel flight's end changes nothing";
    // An effect group shown with its effect; the animation's switch queued.
    m.OnTimer("action02", 2.0f);
    // Each effect timer shows its own group only, so action03 has to stay hidden.
    EXPECT_FALSE(map.Get("action02")->mHidden);
    EXPECT_TRUE(map.Get("action03")->mHidden);
    m.OnTimer("starthotelactionForPart2", 1.0f);
    // The switch is queued as an action on the object, so it is found in its action list and not
    // in its state.
    ASSERT_NE(map.Get("hotel_ani_02")->GetActionList(), nullptr);
    EXPECT_EQ(map.Get("hotel_ani_02")->GetActionList()->GetCount(), 1);
    // This timer ends the cutscene and does the whole change at once: barriers hidden, persons and
    // debris shown, life loss given back, fires lit, the rescue open again and the area free to
    // enter.
    m.OnTimer("showcutscenetimer", 5.0f);
    EXPECT_EQ(m.mCutsceneState, P13a::kNoCutscene);
    EXPECT_TRUE(map.Get("s1_barrier01")->mHidden);
    EXPECT_FALSE(victim->mHidden);
    EXPECT_FALSE(victim->mObjectFlags & P13a::kFlagRevealLater);
    EXPECT_FLOAT_EQ(victim->mInjuredLifeDrain, 0.5f);
    EXPECT_FLOAT_EQ(Person("s2_victim02")->mInjuredLifeDrain, 0.0f) << "a negative rate becomes 0";
    EXPECT_FALSE(map.Get("s2_debris01")->mHidden);
    EXPECT_TRUE(map.Get("scene2_burn01")->mFireChildren[0]->IsBurning());
    EXPECT_FALSE(m.GetObjectives().IsDone(BLString("MX01_OBJECTIVE_02")));
    EXPECT_EQ(
        dynamic_cast<EVirtualObject*>(scene->FindVirtualObjectByName("teleport_away"))->GetTerrainType(),
        BLString("Freely accessible"));
    for (const char* name : {"Hint07UseLiftUpWithCrane", "Hint08UsePullWithFF", "stopblacksmokereffect"})
        EXPECT_TRUE(Timer(m, name)->mRunning) << name;
    EXPECT_TRUE(Has(Said(), "M01_sw2013_superv_obj03"));
    // The black smokers: the hint's timer and their own once; the last takes its ambience.
    m.OnTimer("stopblacksmokereffect", 1.0f);
    EXPECT_TRUE(Timer(m, "Hint11StopBlackSmoker")->mRunning);
    EXPECT_TRUE(Timer(m, "blacksmoker04")->mRunning);
    // Stopped by hand, so that a second start would be noticed. A later firing must find the
    // shutdown already under way.
    Timer(m, "blacksmoker04")->mRunning = false;
    m.OnTimer("stopblacksmokereffect", 1.0f);
    EXPECT_FALSE(Timer(m, "blacksmoker04")->mRunning) << "once";
    // Shown first, so that its hiding can be seen.
    map.Get("blacksmoker04")->Show();
    // Two sounds of the same name: only one may be removed, and only by the fourth smoker.
    map.File(new EAmbientPolygon(), mediagen::kP13aSmokeAmbience);
    map.File(new EAmbientPolygon(), mediagen::kP13aSmokeAmbience);
    m.OnTimer("blacksmoker03", 1.0f);
    EXPECT_EQ(scene->mAmbientPolygons.GetCount(), 2) << "only the last smoker takes the sound";
    m.OnTimer("blacksmoker04", 1.0f);
    EXPECT_TRUE(map.Get("blacksmoker04")->mHidden);
    EXPECT_TRUE(map.Get("blacksmoker03")->mHidden);
    EXPECT_EQ(scene->mAmbientPolygons.GetCount(), 1) << "the first of that name goes";
}

TEST_F(Mission2013_01Test, HealersRunningOutBringOneAmbulanceThenTheFailureAndFiveHurtFirefightersATruck) {
    P13a& m = Running();
    EPerson* doctor = Person("squad_doctor");
    // The doctor is the one healer, so this injury brings the ambulance although the life state
    // has not been changed yet. The help comes once, and as long as it has not been used up there
    // is no failure.
    m.OnPersonInjured(doctor);
    std::vector<std::string> said = Said();
    EXPECT_TRUE(Has(said, "M01_sw2013_hint00")) << "a unit member is hurt";
    EXPECT_TRUE(Has(said, "M01_sw2013_hint_nachschub04"));
    EXPECT_TRUE(m.mAmbulanceReinforced);
    EXPECT_TRUE(map.Get<EVehicle>("supply_rtw")->mBroughtIn);
    EXPECT_FALSE(m.mFailNoHealer);
    // Now the doctor is down for good and the ambulance has been spent, so the next injury,
    // whoever has it, finds no healer and sets the failure.
    doctor->mLifeState = EPerson::kInjured;
    m.OnPersonInjured(Person("ship_crew01"));
    EXPECT_TRUE(m.mFailNoHealer);
    EXPECT_FALSE(m.mFailNoStretcherBearer) << "the bearer is still there";
    EXPECT_FALSE(Has(Said(), "M01_sw2013_hint00")) << "once";
    // Firefighters: every fifth injury brings one rescue truck.
    m.mFailNoHealer = false;
    // Back to healthy, or the firefighters' injuries below would set the healer failure again.
    doctor->mLifeState = EPerson::kHealthy;
    EPerson* ff = PersonsNamed("squad_firefighter").front();
    // The fifth injury brings the truck and sets the count back to 0. The other four of the nine
    // are left in it at the end.
    for (int i = 1; i <= 9; ++i) {
        m.OnPersonInjured(ff);
        EXPECT_EQ(Has(Said(), "M01_sw2013_hint_nachschub02"), i == 5) << i;
    }
    EXPECT_EQ(m.mInjuredFirefighterCount, 4);
    EXPECT_TRUE(map.Get<EVehicle>("supply_rw")->mBroughtIn);
    EXPECT_FALSE(m.mFailNoHealer);
    // The hook has to accept a null person.
    m.OnPersonInjured(nullptr);
}

TEST_F(Mission2013_01Test, DeathsAndLowLifeSetTheirFlagsAndHints) {
    P13a& m = Running();
    // Each group sets its own flag: ship crew, hotel persons and squad members lead to different
    // failure texts.
    m.OnPersonDied(Person("ship_crew02"));
    EXPECT_TRUE(m.mFailShipCrewDied);
    m.OnPersonDied(Person("s2_victim02"));
    EXPECT_TRUE(m.mFailHotelPersonDied);
    EXPECT_FALSE(m.mFailSquadMemberDied);
    m.OnPersonDied(Person("squad_bearer"));
    EXPECT_TRUE(m.mFailSquadMemberDied);
    // Six calls give three messages: the second crew member and the second wreck of type 2 repeat
    // a hint already given, and squad_tlf1 is of a type that has no hint here.
    m.OnPersonLifeBelow15(Person("ship_crew01"));
    m.OnPersonLifeBelow15(Person("ship_crew02"));
    m.OnPersonLifeBelow15(Person("s2_victim01"));
    m.OnVehicleWrecked(map.Get<EVehicle>("squad_tlf1"));
    m.OnVehicleWrecked(map.Vehicle("type2", 2, 0, 0));
    m.OnVehicleWrecked(map.Vehicle("type2b", 2, 0, 0));
    EXPECT_EQ(Said(),
              (std::vector<std::string>{"M01_sw2013_hint06", "M01_sw2013_hint09", "M01_sw2013_hint01"}));
}

// ---- The result --------------------------------------------------------------------------

TEST_F(Mission2013_01Test, TheFirstSetFailureFlagInItsOrderDecidesWithItsTexts) {
    // Points to one failure flag of the mission, with the reason number and the two text IDs it
    // must lead to. From reason 4 on, the later reasons share one spoken message.
    struct Row {
        bool P13a::*flag;
        int32_t reason;
        const char16_t *text, *voice;
    };
    const Row rows[] = {
        {&P13a::mFailPlatformBurnt, 1, u"M01_sw2013_fail01", u"M01_sw2013_superv_fail01"},
        {&P13a::mFailCampFires, 2, u"M01_sw2013_fail02", u"M01_sw2013_superv_fail02"},
        {&P13a::mFailShipCrewDied, 3, u"M01_sw2013_fail03a", u"M01_sw2013_superv_fail03a"},
        {&P13a::mFailHotelPersonDied, 34, u"M01_sw2013_fail03b", u"M01_sw2013_superv_fail03b"},
        {&P13a::mFailSquadMemberDied, 4, u"M01_sw2013_fail04", u"M01_sw2013_superv_fail04"},
        {&P13a::mFailReasonFive, 5, u"M01_sw2013_fail05", u"M01_sw2013_superv_fail04"},
        {&P13a::mFailNoStretcherBearer, 6, u"M01_sw2013_fail06", u"M01_sw2013_superv_fail04"},
        {&P13a::mFailNoHealer, 7, u"M01_sw2013_fail07", u"M01_sw2013_superv_fail04"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        // Round i sets flag i and all that follow it. In the third round 3, 34, 4, 5, 6 and 7 are
        // all open and the answer must be 3, so the order of the checks is tested and not just
        // each flag.
        P13a& m = Running();
        // This flag and every later one: the earliest decides.
        for (size_t j = i; j < std::size(rows); ++j) m.*(rows[j].flag) = true;
        // A set flag has to wait for the pop-up and for a cutscene. Each obstacle is tried by
        // itself and must give 0 without losing the failure.
        script.achievementShowing = true;
        EXPECT_EQ(Step(m), 0) << "not while the achievement pop-up shows";
        script.achievementShowing = false;
        m.mCutsceneState = P13a::kHotelCutscene;
        EXPECT_EQ(Step(m), 0) << "not during a cutscene";
        m.mCutsceneState = P13a::kNoCutscene;
        // Success is set as well, to show that the failures are looked at first.
        m.mSucceeded = true;
        script.log.clear();
        EXPECT_EQ(Step(m), 2) << "failure over success";
        EXPECT_TRUE(Logged("music 0.50"));
        EXPECT_EQ(m.mFailReason, rows[i].reason);
        EXPECT_EQ(m.GetFailureTextId(), BLWString(rows[i].text));
        EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(rows[i].voice));
    }
    P13a& m = Running();
    // A reason outside the table must give the fallback text.
    m.mFailReason = 99;
    EXPECT_EQ(m.GetFailureTextId(), BLWString(u"UNKNOWN"));
    EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(u"UNKNOWN"));
    EMissionScore score;
    // A high score has its own message. Below it, a platform that caught fire gives the second
    // one, and otherwise the text comes from the general list, whose IDs begin with SUPERV_RES
    // (Find returns position 0).
    score.mScore = 0.95f;
    EXPECT_EQ(m.GetSuccessSupervisorId(score), BLWString(u"M01_sw2013_superv_end01"));
    score.mScore = 0.5f;
    m.mPlatformIgnited = true;
    EXPECT_EQ(m.GetSuccessSupervisorId(score), BLWString(u"M01_sw2013_superv_end02"));
    m.mPlatformIgnited = false;
    EXPECT_EQ(m.GetSuccessSupervisorId(score).Find(u"SUPERV_RES"), 0);
    // A Continue before every objective is done needs nothing more.
    P13a& early = Running();
    // Closing the window sets the success by itself; the mission does not look at the objectives
    // again.
    early.OnProgress2013Closed();
    EXPECT_EQ(Step(early), 1);
}

TEST_F(Mission2013_01Test, TheSurveyAddsToAHundredAndTheProgressWindowsContinueWins) {
    P13a& m = Running();
    // The percentage is made of four awards, each given once: 25 for the rescue, 30 for the end of
    // the first phase, 25 for the hotel's fires and 20 for nobody drowned. The steps below reach
    // 25, 55, 80 and 100.
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(m.mProgressPercent, 25) << "nobody untreated: the rescue's points; nobody drowned waits";
    EXPECT_TRUE(Has(Said(), "M01_sw2013_superv_obj02"));
    EObjective* rescue = m.GetObjectives().Find(BLString("MX01_OBJECTIVE_02"));
    // In the first phase the total is the number of injuries plus 7, and the count is the total
    // less those still untreated: 7 of 7 now, and 7 of 8 after one injury.
    EXPECT_EQ(rescue->mCount, 7);
    EXPECT_EQ(rescue->mTotal, 7);
    // A new injury undoes it and says so once.
    SetStatistic(m, "Person injuries", 1);
    SetStatistic(m, "Injured Persons", 1);
    // Reported twice, but the objective is undone by the first, so the message comes once.
    m.OnPersonInjured(Person("ship_crew01"));
    m.OnPersonInjured(Person("ship_crew01"));
    EXPECT_EQ(Said(), (std::vector<std::string>{"M01_sw2013_superv_obj02b"}));
    Step(m);
    EXPECT_EQ(rescue->mCount, 7);
    EXPECT_EQ(rescue->mTotal, 8);
    SetStatistic(m, "Burning Objects", 1);
    m.MayBeDestroyed(map.Get("fire_drilling01"));
    m.OnCameraPathEnded();
    m.OnTimer("showcutscenetimer", 5.0f);
    Said();
    Step(m);
    // The 7 of the first phase is replaced by 13: one injury plus 13 makes 14.
    EXPECT_EQ(rescue->mTotal, 14) << "13 more in the hotel phase";
    SetStatistic(m, "Injured Persons", 0);
    // The rescue is complete a second time. Its message comes again but its points do not: 25 and
    // 30 make 55.
    Step(m);
    EXPECT_EQ(m.mProgressPercent, 55) << "the rescue's points once";
    EXPECT_TRUE(Has(Said(), "M01_sw2013_superv_obj02"));
    // The statistic is still 1, so this is the last fire of the hotel phase: 55 and 25 make 80.
    m.MayBeDestroyed(map.Get("scene2_burn01"));
    EXPECT_EQ(m.mProgressPercent, 80);
    EXPECT_EQ(Said(), (std::vector<std::string>{"M01_sw2013_superv_obj01"}));
    script.log.clear();
    // This step gives the last 20 points, the achievement and the window, and still answers 0. The
    // mission is won only when the player closes the window.
    EXPECT_EQ(Step(m), 0);
    EXPECT_EQ(m.mProgressPercent, 100) << "nobody drowned, now that the work is done";
    EXPECT_TRUE(Logged("derrick 100"));
    EXPECT_TRUE(Logged("achievement 30"));
    EXPECT_TRUE(Logged("progress 2013 0"));
    m.OnProgress2013Closed();
    EXPECT_EQ(Step(m), 1);
}

TEST_F(Mission2013_01Test, AFireHintOrABurntPlatformWithholdsTheAchievementAndAWaitingPopUpTheWindow) {
    struct Row {
        bool P13a::*flag;
        bool awarded;
    };
    // The first two rows spoil the achievement in one way each; the null flag spoils nothing and
    // is the row that earns it.
    for (const Row& r :
         {Row{&P13a::mCampFireHintGiven, false}, Row{&P13a::mPlatformIgnited, false}, Row{nullptr, true}}) {
        // The record outlives the mission, so an award from another row has to be cleared.
        GetAchievements()->mRecords[P13a::kAchievement].mAchieved = false;
        P13a& m = InHotelPhase();
        // The fire objective is set by hand and the rescue follows from the survey in the next
        // step, as nobody is injured.
        m.GetObjectives().SetDone(BLString("MX01_OBJECTIVE_01"), true);
        if (r.flag) m.*(r.flag) = true;
        // The pop-up is up when the mission is complete. The achievement is decided at once, but
        // the window waits until the pop-up is gone.
        script.achievementShowing = true;
        EXPECT_EQ(Step(m), 0);
        EXPECT_EQ(GetAchievements()->IsAchieved(P13a::kAchievement), r.awarded);
        EXPECT_FALSE(Logged("progress 2013 0")) << "the pop-up first";
        script.achievementShowing = false;
        EXPECT_EQ(Step(m), 0);
        EXPECT_TRUE(Logged("progress 2013 0"));
        // Winning does not depend on the achievement, so all three rows end with 1.
        m.OnProgress2013Closed();
        EXPECT_EQ(Step(m), 1);
    }
}

TEST_F(Mission2013_01Test, TheCameraShakeFadesOverItsDurationAndStopsWhileTheFlightGoesOn) {
    base.WriteParameters(P13a::kParameterFile,
                         {{"CSH_CameraShake_Duration", "1"}, {"CSH_CameraShake_Power", "20"}});
    P13a& m = Running();
    ESceneCamera* camera = scene->GetCamera();
    ASSERT_NE(camera, nullptr);
    camera->SetPosition(100.0f, 200.0f, 300.0f);
    const VisVector_cl start = camera->GetPosition();
    // The timer has not fired, so the camera must be left where the flight put it.
    m.OnCameraPathStep(camera);
    EXPECT_EQ(camera->GetPosition().x, start.x) << "no shake before its timer";
    // Set by hand and not through Step, so the shake's age is exact: 0.5 s of its 1 s at the next
    // change.
    sClock = 2000.0f;
    m.OnTimer("CameraShakeTimer", 0.0f);
    EXPECT_FLOAT_EQ(m.mShakeStartTime, 2000.0f);
    sClock = 2000.5f;
    // Seeded just before the call, so the shake gets the first three numbers of the sequence. A
    // further draw in between would change the expected offset.
    os::srand(1);
    m.OnCameraPathStep(camera);
    // Half the duration gone: amplitude 10, draws 41, 18467, 6334 in the camera's axes.
    VisMatrix3x3_cl r;
    camera->GetRotationMatrix(r);
    float d[3];
    int i = 0;
    // Maps a draw from 0..32767 to -1..1 and scales it by the amplitude, which is the power of 20
    // times the half that is left. 41 gives about -9.97, 18467 about 1.27 and 6334 about -6.13.
    for (int draw : {41, 18467, 6334}) d[i++] = (float(draw) * 2.0f / 32767.0f - 1.0f) * 10.0f;
    // The offsets run along the camera's own axes, so they are turned into scene directions
    // through the columns of its rotation.
    const VisVector_cl expected = r.GetColumn(0) * d[0] + r.GetColumn(1) * d[1] + r.GetColumn(2) * d[2];
    EXPECT_NEAR(camera->GetPosition().x, start.x + expected.x, 1e-3f);
    EXPECT_NEAR(camera->GetPosition().z, start.z + expected.z, 1e-3f);
    const VisVector_cl shaken = camera->GetPosition();
    // At exactly the full duration nothing may be added any more. The camera keeps its last place
    // because no flight moves it here.
    sClock = 2001.0f;
    m.OnCameraPathStep(camera);
    EXPECT_EQ(camera->GetPosition().x, shaken.x) << "over after its duration";
}

TEST_F(Mission2013_01Test, TheDroneHelpComesOncePerConfigurationAfterTheNewUnitHint) {
    P13a& m = Running();
    // A step alone must not open the help; it waits until the hint about the new unit has been
    // given.
    Step(m);
    EXPECT_FALSE(m.mDroneHelpShown) << "the new-unit hint first";
    m.OnTimer("shownewUnitDesciption", 0.0f);
    EXPECT_TRUE(Has(Said(), "M01_sw2013_hint_new_unit_00"));
    Step(m);
    EXPECT_TRUE(m.mDroneHelpShown);
    // The setting is switched off together with the help, which is what keeps it away in later
    // missions.
    EXPECT_FALSE(q4_showFireDroneHint.GetBool());
    EXPECT_TRUE(Logged("unit help mod:Prototypes/Vehicles/Fire Department/fwdf.q4p"));
    script.log.clear();
    Step(m);
    EXPECT_FALSE(Logged("unit help mod:Prototypes/Vehicles/Fire Department/fwdf.q4p")) << "once";
    // A configuration that has seen it: the hint still speaks, the help stays away.
    P13a& n = Running();
    // A new mission with the setting still off from the first: the spoken hint belongs to the
    // mission and comes again, the help does not.
    n.OnTimer("shownewUnitDesciption", 0.0f);
    EXPECT_TRUE(Has(Said(), "M01_sw2013_hint_new_unit_00"));
    Step(n);
    EXPECT_FALSE(n.mDroneHelpShown);
    EXPECT_FALSE(Logged("unit help mod:Prototypes/Vehicles/Fire Department/fwdf.q4p"));
}

// ---- The saved form ----------------------------------------------------------------------

TEST_F(Mission2013_01Test, TheSavedFormKeepsEveryFieldInOrderAndRefusesEveryCutAndOverlongCounts) {
    // The key is there without a sound file, so entry 1 is empty. That differs from the default
    // and has to survive the round trip.
    base.WriteParameters(P13a::kParameterFile, {{"CSH_ActionSound2", "1"}});
    P13a& m = Loaded();
    // Saved during the opening cutscene: its state and the flights' flags come back.
    m.mCameraPaths[2].mSkip = true;
    m.mCameraPaths[3].mSecondFlag = true;
    // Neighbouring flags get opposite values, true, false, true and so on, so a reader that slips
    // by one field produces a different state.
    bool on = false;
    for (bool* field : {&m.mNewUnitHintGiven,
                        &m.mDroneHelpShown,
                        &m.mSquadInjuredHintGiven,
                        &m.mWreckHintGiven,
                        &m.mDrillingFireHintGiven,
                        &m.mExtinguishDone,
                        &m.mPlatformIgnited,
                        &m.mShipDropWaterDone,
                        &m.mShipCrewHintGiven,
                        &m.mLiftWithCraneDone,
                        &m.mPullDone,
                        &m.mHotelPersonHintGiven,
                        &m.mCampFireHintGiven,
                        &m.mBlackSmokerHintGiven,
                        &m.mRescueBonusGiven,
                        &m.mNoDrowningBonusGiven,
                        &m.mFiresOutBonusGiven,
                        &m.mSpareFlag,
                        &m.mRescueDoneMessageGiven,
                        &m.mRescueUndoneMessageGiven,
                        &m.mSucceeded,
                        &m.mFailPlatformBurnt,
                        &m.mFailCampFires,
                        &m.mFailShipCrewDied,
                        &m.mFailHotelPersonDied,
                        &m.mFailSquadMemberDied,
                        &m.mFailReasonFive,
                        &m.mFailNoStretcherBearer,
                        &m.mFailNoHealer,
                        &m.mSecondPhase,
                        &m.mBlackSmokerShutdown,
                        &m.mAmbulanceReinforced})
        *field = (on = !on);
    // Each number is different, 501 to 508, so two swapped fields cannot go unnoticed.
    int32_t n = 500;
    for (int32_t* field :
         {&m.mCampFireHintCount, &m.mFailReason, &m.mProgressPercent, &m.mMaxCampFiresBurning,
          &m.mInjuredFirefighterCount, &m.mTeleportAwayId, &m.mTeleportToId, &m.mPlatformObjectId})
        *field = ++n;
    m.mPlatformBurnTime = 12.5f;
    // Each kind of list gets an entry that the map cannot have given it, so the values read back
    // must come from the saved bytes.
    m.mHotelActorIds[2] = 777;
    m.mW1Ids.push_back(901);
    m.mCampFireIds.push_back(902);
    m.mActionEffectIds[4].push_back(903);
    m.mBlackSmokerIds[0].push_back(904);
    m.mSuspendedLifeLoss.emplace_back(905, 1.5f);
    m.mSoundFiles[0] = BLString("mod:Audio/first.wav");
    const std::vector<uint8_t> bytes = Save(m);
    P13a read;
    ASSERT_TRUE(Load(read, bytes));
    // Saving what was read and comparing the bytes checks every saved field at once, including
    // those not looked at by name below.
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_EQ(read.mCutsceneState, P13a::kOpening);
    EXPECT_TRUE(read.mCameraPaths[2].mSkip);
    EXPECT_TRUE(read.mCameraPaths[3].mSecondFlag);
    EXPECT_EQ(read.mCameraPaths[1].mName, BLWString(u"action"));
    EXPECT_EQ(read.mHotelActorIds[2], 777);
    EXPECT_EQ(read.mSuspendedLifeLoss.back(), std::make_pair(905, 1.5f));
    EXPECT_TRUE(read.mSoundFiles[1].IsEmpty()) << "the file's key had no sound";
    EXPECT_EQ(read.mSoundFiles[0], BLString("mod:Audio/first.wav"));
    EXPECT_FLOAT_EQ(read.mPlatformBurnTime, 12.5f);
    EXPECT_EQ(read.mFailReason, m.mFailReason);
    EXPECT_FALSE(read.GetReinforcementHint(10).IsEmpty()) << "the supply hints are back";
    // The base's part of this mission (its timers and objectives among it).
    const size_t baseSize = SaveBy([&](EArchive& a) { return m.EMission::SerializeTo(a); }, 291).size();
    ASSERT_LT(baseSize, bytes.size());
    // Every cut inside the mission's own part is refused.
    for (size_t cut = baseSize; cut < bytes.size(); ++cut) {
        P13a cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
    // The first list's count claiming more than is left.
    for (uint8_t high : {uint8_t(0x7f), uint8_t(0xff)}) {
        std::vector<uint8_t> overlong = bytes;
        // Changes the highest byte of the first list's count: 0x7f makes it huge and 0xff makes it
        // negative. Both must be refused before anything is put in the list.
        overlong[baseSize + 3] = high;
        P13a bad;
        EXPECT_FALSE(Load(bad, overlong));
        EXPECT_TRUE(bad.mHeldVehicleIds.empty());
    }
}

TEST_F(Mission2013_01Test, ASaveInTheHotelPhasePlaysOnToTheSameSuccess) {
    P13a& m = InHotelPhase();
    // Of two fires one goes out, so the game is saved with the last award for the fires still
    // open.
    SetStatistic(m, "Burning Objects", 2);
    m.MayBeDestroyed(map.Get("scene2_burn01"));
    EXPECT_EQ(Step(m), 0);
    Said();
    const std::vector<uint8_t> bytes = Save(m);
    // Read while the scene stays as it is, so the object IDs in the saved form still find their
    // objects.
    auto* loaded = new P13a();
    ASSERT_TRUE(Load(*loaded, bytes));
    // The old mission goes before the loaded one is made the running mission, and the fixture now
    // owns the loaded one.
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    script.log.clear();
    script.derrickPercent = -1; // the recorder notes new values only: the loaded game starts afresh
    EXPECT_EQ(Step(*loaded), 0);
    EXPECT_TRUE(Logged("derrick " + std::to_string(loaded->mProgressPercent))) << "the window shows it again";
    // 30 for the first phase and 25 for the rescue, both from before the save. A bonus flag lost
    // in saving would add its points again here.
    EXPECT_EQ(loaded->mProgressPercent, 55);
    // One fire left, so the next call is the last one and closes the objective: 55, 25 for the
    // fires and 20 for nobody drowned make 100.
    SetStatistic(*loaded, "Burning Objects", 1);
    loaded->MayBeDestroyed(map.Get("scene2_burn02"));
    EXPECT_TRUE(Has(Said(), "M01_sw2013_superv_obj01"));
    script.log.clear();
    EXPECT_EQ(Step(*loaded), 0);
    EXPECT_EQ(loaded->mProgressPercent, 100);
    EXPECT_TRUE(Logged("progress 2013 0"));
    loaded->OnProgress2013Closed();
    EXPECT_EQ(Step(*loaded), 1);
}

// ---- Texts ---------------------------------------------------------

TEST_F(Mission2013_01Test, EveryTextIdOfTheScriptIsInTheStringTable) {
    // The environment variable names the test data folder; without it the path is relative to the
    // working folder. Two levels up from there is the root that holds both the string table and
    // the sources.
    const char* data = std::getenv("Q4_TEST_DATA");
    const std::string root = std::string(data ? data : "tests/data") + "/../../";
    std::ifstream table(root + "media-src/strings/en.tsv");
    ASSERT_TRUE(table.good());
    std::set<std::string> known;
    // The ID is what stands before the first tab. Lines without a tab hold no entry and are passed
    // over.
    for (std::string line; std::getline(table, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) known.insert(line.substr(0, tab));
    int found = 0;
    // Reads the mission's sources as text, so a new message is checked without being listed here.
    // A further source file of this mission would have to be added to the list.
    for (const char* file : {"EMission2013_01.cpp", "EMission2013_01Events.cpp"}) {
        std::ifstream source(root + "Game/mission/missions/addons/" + file);
        ASSERT_TRUE(source.good()) << file;
        std::stringstream text;
        text << source.rdbuf();
        const std::string code = text.str();
        // Finds wide literals that begin with M0, MX or HINT_ and takes the part between the
        // quotes, as in u"M01_sw2013_hint04". IDs put together at run time or written without the
        // u are not found.
        static const std::regex id("u\"((?:M0|MX|HINT_)[A-Za-z0-9_]+)\"");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), id); it != std::sregex_iterator();
             ++it) {
            ++found;
            EXPECT_TRUE(known.count((*it)[1])) << (*it)[1] << " (" << file << ") is not in en.tsv";
        }
    }
    // Without a lower bound the test would pass if the pattern stopped matching anything.
    EXPECT_GT(found, 40);
    // Named here because the objective IDs also occur as narrow strings, which the pattern does
    // not match.
    for (const char* objective : {"MX01_OBJECTIVE_01", "MX01_OBJECTIVE_02"})
        EXPECT_TRUE(known.count(objective));
}

} // namespace
