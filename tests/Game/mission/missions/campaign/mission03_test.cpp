// The third campaign mission on its manifest's scene built in code: what the map load
// files, marks, hides and starts; the parameter file; the winning course through the
// hooks against a reviewed journal (and the same course saved and loaded midway); the
// cabin's fall and the hotel's collapse against a second journal; each way to lose; the
// objectives going back; the timers' guards; the danger areas, switches, supply and
// action hooks; and the saved form.

#include "Game/effects/EFireObject.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission03.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindBridge.h"
#include "platform/os/random.h"
#include "re_dodeziz/baselib.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/m193manifest.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using missiontest::ManifestScene;
using missiontest::MissionJournal;
using missiontest::MissionTest;
using missiontest::ScriptRecorder;
using missiontest::TempBase;

// Mask tested against mObjectFlags throughout. The mission sets it on actors that can't yet be
// reached by road and takes it off when the street or the far bank opens.
constexpr uint32_t kHeliOnly = EMission03::kHelicoptersOnly;

// Every test gets a fresh scene with its squad already standing on it, but no mission. The gap is
// deliberate room: a test may delete actors, change roles or write a parameter file first, and
// then call Loaded(), which is when the mission reads all of that. After loading, a test drives
// the mission by calling its hooks directly, without playing out the actions that would lead to
// them.
class Mission03Test : public MissionTest {
protected:
    // The order matters here. The command manager must exist and know the four commands before
    // Crew() assigns them by name, and the map must be built before its actors can be fetched or
    // crew placed beside their vehicles.
    Mission03Test() : map(*scene) {
        ECommandManager::CreateInstance();
        // A command is made just for a name the manager can't find, so no name is registered
        // twice.
        for (const char* name : {"Extinguish", "GetShears", "MoveTo", "Repair"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        // Game time now comes from the journal's clock, so timers and cutscenes advance by the
        // steps a test takes and not by real time. The destructor puts the default source back for
        // whatever runs next.
        Game::SetTimeSource(MissionJournal::Now);
        // The achievement record is not part of the scene, so it may carry over from an earlier
        // test. Were it still marked achieved, the jump pad test would not see its single
        // "achievement 4" line.
        GetAchievements()->mRecords[EMission03::kCabinJumpAchievement].mAchieved = false;
        map.Build(mediagen::Mission03Manifest());
        tlf = map.Get<EVehicle>("m03_tlf");
        rw = map.Get<EVehicle>("m03_rw");
        rtw1 = map.Get<EVehicle>("m03_rtw1");
        nef = map.Get<EVehicle>("m03_nef");
        blf = map.Get<EVehicle>("m03_blf");
        // The counters the map load test expects rest on the commands and role flags handed out
        // here: one firefighter, one engineer, one dog leader, two healers (medic and doctor) and
        // two stretcher bearers (doctor and bearer). Changing a command or flag shifts those
        // numbers and the lose conditions built on them.
        ff = Crew(tlf, "FF", {"Extinguish", "GetShears", "MoveTo"});
        engineer = Crew(rw, "Engineer", {"Repair", "MoveTo"});
        dogLeader = Crew(rw, "DogLeader", {"MoveTo"});
        dogLeader->mRole->mCanCallDog = true;
        medic = Crew(nef, "Medic", {"MoveTo"});
        medic->mRole->mCanHeal = true;
        // A doctor who also carries the stretcher counts for both.
        doctor = Crew(nef, "Doctor", {"MoveTo"});
        doctor->mRole->mCanHeal = doctor->mRole->mIsStretcherBearer = true;
        bearer = Crew(rtw1, "Bearer", {"MoveTo"});
        bearer->mRole->mIsStretcherBearer = true;
        // The map's reserves, hidden at its edge until brought in.
        for (int type : {3, 23, 7, 21, 24, 8, 2, 1})
            reserves[type] = map.Get<EVehicle>("reserve" + std::to_string(type));
        cabinPerson = map.Get<EPerson>("g1");
        cabin = map.Get<EGenericObject>("gondelhouse");
        hotel = map.Get<EGenericObject>("rechts_hotel");
        burningHotel = map.Get<EGenericObject>("rechts_hotel_burning");
        ruin = map.Get<EGenericObject>("crash_ruin");
        gasSwitch = map.Get<EGenericObject>("gas_elektroswitch");
        powerSwitch = map.Get<EGenericObject>("rechts_elektroswitch");
        // The switches get the usable flag by hand because the mission takes it away once a switch
        // has been used. Without it here, the later check that the flag is gone would prove
        // nothing.
        gasSwitch->AddFlags(EMission03::kUsable);
        powerSwitch->AddFlags(EMission03::kUsable);
        pipe = map.Get<EGenericObject>("gaspipe");
        blockingCar = map.Get<EGenericObject>("blockingcar01");
        parked = map.Get<EVehicle>("m03_parked01");
        resident = map.Get<EPerson>("m03_resident01");
        rubble1 = map.Get<EGenericObject>("m03_rubble01");
        rubble2 = map.Get<EGenericObject>("m03_rubble02");
    }
    ~Mission03Test() override {
        // The game must let go of the mission before it is deleted, or its running mission would
        // point at freed memory. Another mission made running by a test is left alone.
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        Game::SetTimeSource(nullptr);
        // The scene belongs to the base fixture and outlives this destructor, so its objects still
        // hold commands at this point. They are stripped before the manager that knows those
        // commands is destroyed.
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) object->RemoveAllCommands();
        ECommandManager::DestroyInstance();
    }

    // Puts a squad person at the car's position, beside it and not aboard. A test that needs a
    // crew inside a vehicle has to fill the passenger list and the person's vehicle id itself.
    EPerson* Crew(EVehicle* car, const char* name, std::initializer_list<const char*> commands) {
        EPerson* p = map.Person(name, EPerson::kRoleSquad, car->mPosition.x, car->mPosition.y);
        for (const char* command : commands) p->AssignCommand(command, true);
        return p;
    }
    // Makes the mission and runs the map load on it. It must be the running mission before
    // StartMission, as the game starts whichever one is set. The pointer is overwritten without a
    // delete, so a test that loads more than once deletes the old mission and clears the pointer
    // first.
    EMission03& Loaded() {
        // The seed fixes the random dust interval drawn during the load. The map load test seeds
        // with 31 again to work out the same value, and the journals stay the same from run to
        // run.
        os::srand(31);
        mission = new EMission03();
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // The opening cutscene's end reported at once, as when its flight is over.
    void ThroughOpening() {
        // The mission needs some updates before its opening flight begins. The limit of 60 turns a
        // mission that gets stuck into a failed assertion instead of an endless loop.
        for (int i = 0; i < 60 && mission->mCutsceneState != EMission03::kOpeningFlight; ++i)
            mission->Update();
        ASSERT_EQ(mission->mCutsceneState, EMission03::kOpeningFlight);
        mission->OnCameraPathEnded();
        // From here on CheckResult can give a real result. Before the objectives exist it answers
        // 0 whatever has happened, so tests of winning and losing go through this helper first.
        ASSERT_TRUE(mission->mObjectivesReady);
    }
    // Builds the record an action hook receives: Owner is who acts, and Data0 carries the target's
    // id, with -1 standing for no target. Hooks look the target up by that id, not through a
    // pointer.
    static EActionInfo Info(EGenericObject* owner, Actor* target = nullptr) {
        EActionInfo info;
        info.Owner = owner;
        info.Data0.SetInt(target ? target->GetID() : -1);
        return info;
    }
    // Reports the start of an action to the mission without any action being queued or run. Each
    // such call also checks that the hook answers 0.
    void Started(const char* action, EGenericObject* owner, Actor* target = nullptr) {
        EActionInfo info = Info(owner, target);
        EXPECT_EQ(mission->OnActionStart(action, &info), 0) << action;
    }
    void Finished(const char* action, EGenericObject* owner, Actor* target = nullptr) {
        EActionInfo info = Info(owner, target);
        EXPECT_EQ(mission->OnActionFinished(action, &info), 0) << action;
    }
    // A reserve waits with an empty action list, so orders in the list show it has been called. An
    // unknown type makes at() throw, which catches a wrong number in a test.
    bool BroughtIn(int type) const { return !reserves.at(type)->GetActionList()->IsEmpty(); }
    // Swaps the running mission for one read from its own saved bytes, as a player's save and load
    // would. The caller's pointer is passed by reference because the journal's probe reads through
    // that same variable and so follows the swap.
    void ReplaceMission(EMission03*& m, MissionJournal& journal) {
        const std::vector<uint8_t> saved = Save(*m);
        auto* loaded = new EMission03();
        EXPECT_TRUE(Load(*loaded, saved));
        // The new mission takes over as the running one before the old one is deleted further
        // down, so at no moment does the game refer to a deleted mission.
        SetRunningMission(loaded);
        loaded->OnSaveLoaded();
        delete mission;
        mission = m = loaded;
        journal.SetMission(*m);
        // Whatever the display logged during the swap is dropped. The reloaded course is compared
        // with the same journal as the unbroken one, so the load itself must leave no trace in it.
        display.log.clear();
    }
    // Sets up a journal that follows six actors and a handful of mission fields. The probe
    // captures the caller's pointer variable by reference, so that variable has to live as long as
    // the journal does.
    MissionJournal Journal(EMission03*& m) {
        MissionJournal journal(*m, script, display);
        for (EGenericObject* o :
             std::initializer_list<EGenericObject*>{cabinPerson, cabin, hotel, burningHotel, ruin, resident})
            journal.Follow(o);
        // These lines show state that no actor or message would reveal. Lifting the blocking car,
        // for instance, takes the blocked count from 2 to 0.
        journal.Probe([&m] {
            return std::vector<std::string>{
                "state " + std::to_string(m->mCutsceneState),
                "trapped left " + std::to_string(m->mTrappedLeft),
                "far side " + std::to_string(m->mFarSide.size()) + ", blocked " +
                    std::to_string(m->mBlockedArea.size()),
                std::string("gas ") + (m->mGasOff ? "off" : "on") + ", power " +
                    (m->mPowerOff ? "off" : "on"),
            };
        });
        return journal;
    }

    // The course to success: the opening flight, both switches, the two trapped freed
    // by the crane, the cabin person's jump, the fires out and the injured cared for.
    std::string WinningCourse(bool reloadMidway) {
        // A pointer rather than a reference, because a reload midway replaces the mission and
        // every later call has to reach the new one.
        EMission03* m = &Loaded();
        MissionJournal journal = Journal(m);
        // The statistics are set by hand, as the tests report events without playing them out.
        // They must be in place before the opening flight ends, since the casualties objective
        // takes its total from the injured count when it is made.
        m->SetStatistic("Injured Persons", 4);
        m->SetStatistic("Burning Objects", 2);
        journal.Event("map loaded");
        // By the message below, 1200 steps make up a minute, which is 0.05 seconds a step. Unlike
        // ThroughOpening(), this lets the flight run its full length so the journal records it.
        for (int i = 0; i < 1200 && !m->mObjectivesReady; ++i) journal.Step();
        EXPECT_TRUE(m->mObjectivesReady) << "the opening flight did not end within a minute";
        journal.Advance(4.0f);
        // Starting the use and completing it are separate reports. The start hook only sets how
        // long the use takes; OnEquipmentUsed is what turns the gas off.
        Started("EActionUse", engineer, gasSwitch);
        m->OnEquipmentUsed(engineer, gasSwitch);
        journal.Event("the engineer turned the gas off");
        journal.Advance(1.0f);
        m->OnEquipmentUsed(engineer, powerSwitch);
        journal.Event("the engineer shut the power line down");
        // The reload comes once both switches are off, so the saved form has to carry mGasOff and
        // mPowerOff. Were the gas flag lost, the loaded mission would start the hiss again and the
        // journals would part.
        if (reloadMidway) ReplaceMission(m, journal);
        journal.Advance(1.0f);
        // Each rubble names the person under it. Two reports go with each: the lift, which counts
        // toward the trapped objective, and the person being set down. Two pieces of rubble match
        // the objective's total of 2.
        for (EGenericObject* rubble : {rubble1, rubble2}) {
            m->OnCraneLift(rubble);
            m->OnEnclosedPersonLetDown(map.Get<EPerson>(rubble->mEnclosedPersonName.ToNarrow().GetText()));
            journal.Event(std::string("the crane lifted ") + rubble->GetNarrowName().GetText());
        }
        // Reported as a finished action and not as a crane lift, because this is the hook that
        // opens the closed street. The car holds no trapped person.
        Finished("EActionLiftWithCrane", map.Get<EVehicle>("m03_bkf"), blockingCar);
        journal.Event("the crane lifted the burning car away");
        m->AfterPlayerCommand("GetJumppad", ff, nullptr);
        // The pad starting to inflate is already enough to mark the cabin person as safe, so the
        // countdown can no longer drop the cabin on him. The jump that follows frees him and earns
        // the achievement.
        Started("EActionJumppadBlowup", ff);
        Started("EActionJumpOnPad", cabinPerson);
        Finished("EActionJumpOnPad", cabinPerson);
        journal.Event("the cabin person jumped onto the pad");
        m->SetStatistic("Burning Objects", 0);
        journal.Event("the fires are out");
        journal.Advance(1.0f);
        m->SetStatistic("Injured Persons", 0);
        m->AddStatistic("Person injuries", 1);
        journal.Event("the injured are cared for");
        // Advance hands back the mission's result, and 1 is success. It can appear only now,
        // because until this point at least one of the three objectives was still open.
        EXPECT_EQ(journal.Advance(1.0f), 1);
        return journal.Text();
    }

    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    // Owned by the fixture and deleted in its destructor; null until Loaded() has run.
    // ReplaceMission() changes it too, so a reference taken before a reload is stale afterwards.
    EMission03* mission = nullptr;
    // Keyed by the vehicle type number that the mission asks for when it calls a replacement.
    std::map<int, EVehicle*> reserves;
    // These point at actors the scene owns. Once a test has deleted one from the scene, the
    // matching pointer must not be used again.
    EVehicle *tlf, *rw, *rtw1, *nef, *blf, *parked;
    EPerson *ff, *engineer, *dogLeader, *medic, *doctor, *bearer, *cabinPerson, *resident;
    EGenericObject *cabin, *hotel, *burningHotel, *ruin, *gasSwitch, *powerSwitch, *pipe, *blockingCar,
        *rubble1, *rubble2;
};

// Checks the state straight after the load, before any update or hook. The later tests build on
// these numbers, so when several fail together this is the one to read first.
TEST_F(Mission03Test, TheMapLoadFilesMarksAndHidesTheNamedActorsAndStartsItsTimers) {
    EMission03& m = Loaded();
    EXPECT_EQ(script.log.front(), "soundtrack 3 0.00");
    // The mission keeps ids and not pointers, so each id is compared with that of the actor found
    // by name. An id of -1 would mean the name was not found during the load.
    const struct {
        int32_t filed;
        const char* name;
    } named[] = {{m.mBlockingCar, "blockingcar01"},
                 {m.mGasSwitch, "gas_elektroswitch"},
                 {m.mGasPipe, "gaspipe"},
                 {m.mPowerSwitch, "rechts_elektroswitch"},
                 {m.mSparks, "rechts_electrosparks"},
                 {m.mCabin, "gondelhouse"},
                 {m.mCabinPerson, "g1"},
                 {m.mHiddenHotel, "rechts_hotel"},
                 {m.mBurningHotel, "rechts_hotel_burning"},
                 {m.mRuin, "crash_ruin"}};
    for (const auto& n : named) EXPECT_EQ(n.filed, map.Get<Actor>(n.name)->GetID()) << n.name;
    // Every kind of actor of the far bank, and nothing else, takes helicopters only.
    std::vector<std::string> farSide;
    for (int32_t id : m.mFarSide) farSide.push_back(scene->FindActor(id)->GetNarrowName().GetText());
    // Sorted because the order in which the load files these actors is of no interest, just which
    // ones they are.
    std::sort(farSide.begin(), farSide.end());
    EXPECT_EQ(farSide, (std::vector<std::string>{
                           "rechts_car01", "rechts_electrosparks", "rechts_elektroswitch", "rechts_hotel",
                           "rechts_hotel_burning", "rechts_house01", "rechts_person01"}));
    for (int32_t id : m.mFarSide) EXPECT_TRUE(scene->FindObject(id)->mObjectFlags & kHeliOnly);
    EXPECT_FALSE(tlf->mObjectFlags & kHeliOnly);
    // The closed street holds the parked car and its resident.
    EXPECT_EQ(m.mBlockedArea.size(), 2u);
    for (EGenericObject* o : std::initializer_list<EGenericObject*>{parked, resident}) {
        EXPECT_NE(std::find(m.mBlockedArea.begin(), m.mBlockedArea.end(), o->GetID()), m.mBlockedArea.end());
        EXPECT_TRUE(o->mObjectFlags & kHeliOnly);
    }
    EXPECT_FALSE(blockingCar->mObjectFlags & kHeliOnly) << "the blocking car itself stays open";
    // The counters: the doctor counts as healer and as stretcher bearer.
    EXPECT_EQ(m.mHealers, 2);
    // The doctor appears here and among the healers, so losing him lowers both counters at once.
    // The lose cases rely on that.
    EXPECT_EQ(m.mStretcherBearers, 2);
    EXPECT_EQ(m.mDogLeaders, 1);
    EXPECT_EQ(m.mFirefighters, 1);
    EXPECT_EQ(m.mEngineers, 1);
    EXPECT_EQ(m.mFireEngines, 1) << "the squad's; the waiting reserve is not yet";
    EXPECT_EQ(m.mTrappedTotal, 2);
    // What stays out of sight.
    EXPECT_TRUE(cabin->mModelHidden);
    EXPECT_FALSE(cabin->mHidden);
    EXPECT_TRUE(hotel->mHidden);
    EXPECT_FALSE(burningHotel->mHidden);
    EXPECT_TRUE(ruin->mHidden);
    for (int32_t id : m.mDebris) EXPECT_TRUE(scene->FindObject(id)->mHidden);
    EXPECT_EQ(m.mDebris.size(), 2u);
    EXPECT_EQ(m.mDust.size(), 2u);
    EXPECT_EQ(m.mStartDust.size(), 2u);
    EXPECT_EQ(m.mPieces[0].size(), 2u);
    EXPECT_EQ(m.mPieces[2].size(), 1u);
    for (const auto& waves : m.mWaves) EXPECT_EQ(waves.size(), 1u);
    // The pipe takes no orders and hisses.
    EXPECT_TRUE(pipe->mObjectFlags & EMission03::kRefuseCommands);
    // Sound handles in the recorder begin at 1, and this is the same handle the log line below
    // ends with. Turning the gas off later has to stop exactly this one; -1 would mean no sound is
    // playing.
    EXPECT_EQ(m.mGasSound, 1);
    EXPECT_NE(std::find(script.log.begin(), script.log.end(),
                        "looping sample mod:Audio/FX/destruction/gas_m03.wav at 400.00 400.00 handle 1"),
              script.log.end());
    EXPECT_EQ(cabinPerson->GetContainingHouse(), cabin);
    // The eleven timers; the dust's interval is one draw between its bounds.
    os::srand(31);
    // Repeats the load's own arithmetic: 20 plus 10 times a fraction from 0 to 1, so a draw of 0
    // gives 20 seconds and a draw of 32767 gives 30. It matches because the dust takes the first
    // number after seeding; a new random draw ahead of it in the load would break this.
    const float dust = 20.0f + 10.0f * float(os::rand()) / 32767.0f;
    const struct {
        const char* name;
        float seconds;
    } timers[] = {
        {"Timer_Hint02", 180},         {"Timer_Hint04", 60},       {"Timer_Hint07", 90},
        {"Timer_Hint09", 240},         {"Timer_Hint10", 260},      {"Timer_Hint12", 240},
        {"Timer_Hint17a", 300},        {"Timer_Hint19", 360},      {"Timer_Hint21", 230},
        {"Timer_CabinCountdown", 360}, {"Timer_UpdateDust", dust}, {"Timer_CutSceneMissionStartStart", 2}};
    for (const auto& t : timers) {
        EMissionTimer* timer = m.GetTimers().Find(BLString(t.name));
        ASSERT_NE(timer, nullptr) << t.name;
        EXPECT_TRUE(timer->mRunning) << t.name;
        EXPECT_FLOAT_EQ(timer->mDuration, t.seconds) << t.name;
    }
    // Nine hints, the cabin countdown, the dust and the opening make 12. The count catches a timer
    // that the load starts but the table above does not list.
    EXPECT_EQ(m.GetTimers().GetCount(), 12);
    EXPECT_TRUE(m.mOpeningRunning);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    EXPECT_EQ(m.CheckResult(), 0) << "no result before the objectives exist";
}

// Each key is tried three times with a fresh mission: set to 7, left out, and set to a word. The
// last two must both give 0 and not the built-in default, which is why a parameter file has to be
// complete.
TEST_F(Mission03Test, TheParameterFileSetsEveryValueAndAMissingKeyReadsAsZero) {
    // Each key with a value of its own; then the file without the key.
    struct Key {
        // The reader turns every field into a float, so whole-number supplies and times can share
        // one check. A new parameter is covered once it has a row in the table.
        const char* key;
        std::function<float(const EMission03&)> field;
    };
    const Key keys[] = {
        {"UseTimeEngineerDeactivateGas", [](const EMission03& m) { return m.mUseTimeGas; }},
        {"UseTimeEngineerShutdownPowerline", [](const EMission03& m) { return m.mUseTimePower; }},
        {"Hint02Time", [](const EMission03& m) { return m.mHint02Time; }},
        {"Hint13Time", [](const EMission03& m) { return m.mHint13Time; }},
        {"Hint17bTime", [](const EMission03& m) { return m.mHint17bTime; }},
        {"Hint21Time", [](const EMission03& m) { return m.mHint21Time; }},
        {"SupplyCountEngineer",
         [](const EMission03& m) { return float(m.mSupply[EMission03::kSupplyEngineer]); }},
        {"SupplyCounterRTW", [](const EMission03& m) { return float(m.mSupply[EMission03::kSupplyRTW]); }},
        {"FailedNumDeadPersons", [](const EMission03& m) { return float(m.mFailedNumDeadPersons); }},
        {"CountdownCabinPerson", [](const EMission03& m) { return m.mCountdownCabinPerson; }},
        {"HotelMaxDustRestart", [](const EMission03& m) { return m.mHotelMaxDustRestart; }},
        {"CabinPersonInjureEnergy", [](const EMission03& m) { return m.mCabinPersonInjureEnergy; }},
        {"CutSceneMissionStartCamSpeed", [](const EMission03& m) { return m.mOpeningCameraSpeed; }},
        {"CutSceneCabinDuration", [](const EMission03& m) { return m.mCabinDuration; }},
        {"CutSceneHotelEndBlackTime", [](const EMission03& m) { return m.mHotelEndBlackTime; }},
        {"CutSceneHotelPhase4Time", [](const EMission03& m) { return m.mHotelPhaseTime[3]; }},
    };
    // This mission sees no map and no file, so it keeps the values its constructor gave it.
    const EMission03 defaults;
    for (const Key& k : keys) {
        SCOPED_TRACE(k.key);
        base.WriteParameters("mission03.xml", {{k.key, "7"}, {"Unrelated", "1"}});
        {
            // The mission lives on the stack, so it is made the running one just for the load and
            // taken off again before it goes out of scope.
            EMission03 m;
            SetRunningMission(&m);
            m.OnMapLoaded();
            EXPECT_FLOAT_EQ(k.field(m), 7.0f);
            SetRunningMission(nullptr);
        }
        // The unrelated key keeps this a proper file with something in it. The case tested is a
        // file that loads but lacks one key, not a missing file, which would leave the defaults in
        // place.
        base.WriteParameters("mission03.xml", {{"Unrelated", "1"}});
        EMission03 m;
        SetRunningMission(&m);
        m.OnMapLoaded();
        EXPECT_FLOAT_EQ(k.field(m), 0.0f) << "a key the loaded file lacks reads 0";
        SetRunningMission(nullptr);
        base.WriteParameters("mission03.xml", {{k.key, "many"}});
        EMission03 bad;
        SetRunningMission(&bad);
        bad.OnMapLoaded();
        EXPECT_FLOAT_EQ(k.field(bad), 0.0f) << "a value that is no number reads 0";
        SetRunningMission(nullptr);
        // Guards the test against itself: if a default happened to be 7, the first check would
        // pass even when the file was ignored.
        EXPECT_NE(k.field(defaults), 7.0f);
    }
    EXPECT_EQ(defaults.mSupply[EMission03::kSupplyRTW], 2);
    EXPECT_EQ(defaults.mFailedNumDeadPersons, 6);
    EXPECT_FLOAT_EQ(defaults.mHotelPhaseTime[3], 3.0f);
}

TEST_F(Mission03Test, TheShippedParameterFileGivesTheDefaults) {
    // Reads the file from the built media, so the media have to be built before this test can
    // pass. Its text is then copied into the temporary folder, where the mission looks for its
    // parameters.
    std::ifstream in(std::string(Q4_BUILD_MEDIA) + "/Specs/missions/mission03.xml", std::ios::binary);
    ASSERT_TRUE(in.good()) << "the media have no mission03.xml";
    std::stringstream text;
    text << in.rdbuf();
    base.Write("mission03.xml", text.str());
    const EMission03 defaults;
    EMission03 m;
    SetRunningMission(&m);
    m.OnMapLoaded();
    // The comparisons below would also pass if the file had never been read, as the mission starts
    // with the same defaults. This line is what shows that the values came from the file.
    EXPECT_TRUE(m.GetInfo().IsLoaded());
    SetRunningMission(nullptr);
    // The saved forms of the two compare every parameter at once; the loaded one has
    // filed and started what the map holds, so only the parameters are compared.
    EXPECT_FLOAT_EQ(m.mUseTimeGas, defaults.mUseTimeGas);
    EXPECT_FLOAT_EQ(m.mHint21Time, defaults.mHint21Time);
    EXPECT_FLOAT_EQ(m.mCabinPersonInjureEnergy, defaults.mCabinPersonInjureEnergy);
    EXPECT_FLOAT_EQ(m.mHotelMinDustRestart, defaults.mHotelMinDustRestart);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(m.mHotelPhaseTime[i], defaults.mHotelPhaseTime[i]) << i;
    for (int i = 0; i < EMission03::kSupplyCount; ++i)
        EXPECT_EQ(m.mSupply[i], defaults.mSupply[i]) << EMission03::kSupplyKeys[i];
    EXPECT_EQ(m.mFailedNumDeadPersons, defaults.mFailedNumDeadPersons);
}

// The whole run is compared line by line with a stored journal, so a change in the order or timing
// of messages, sounds or states fails here even if the mission is still won.
TEST_F(Mission03Test, TheWinningCourseFollowsItsScript) {
    missiontest::ExpectGolden(WinningCourse(false), "EMission03/win.log");
}

// Saved after the switches and loaded, the game goes on exactly as the one that was not.
TEST_F(Mission03Test, AGameSavedMidCourseGoesOnTheSameWay) {
    // The stored journal is the very one the unbroken course uses, so anything the saved form
    // forgets and the rest of the course depends on shows up as a difference.
    missiontest::ExpectGolden(WinningCourse(true), "EMission03/win.log");
}

// The cabin's countdown runs out and the cabin drops; the hotel burns half down with
// people beside it, then burns out and collapses on them.
TEST_F(Mission03Test, TheCabinFallsAndTheHotelCollapses) {
    EMission03* m = &Loaded();
    MissionJournal journal = Journal(m);
    m->SetStatistic("Injured Persons", 4);
    m->SetStatistic("Burning Houses", 1);
    journal.Event("map loaded");
    for (int i = 0; i < 1200 && !m->mObjectivesReady; ++i) journal.Step();
    ASSERT_TRUE(m->mObjectivesReady);
    journal.Advance(3.0f);
    // The countdown has been running from 360 seconds since the map load. Taking 350 off leaves at
    // most 10, which the 400 steps below, about 20 seconds at 0.05 each, are enough to use up.
    m->GetTimers().AddTime(BLString("Timer_CabinCountdown"), -350.0f);
    for (int i = 0; i < 400 && !m->mCabinRunning; ++i) journal.Step();
    ASSERT_TRUE(m->mCabinRunning) << journal.Text();
    for (int i = 0; i < 400 && m->mCutsceneState != EMission03::kCabinReturn; ++i) journal.Step();
    EXPECT_EQ(m->mCutsceneState, EMission03::kCabinReturn);
    EXPECT_NE(cabinPerson->mLifeState, EPerson::kHealthy);
    // He survives the fall, but hurt: 15 percent of his full life is left, so a person with 100
    // would keep 15. The cabin no longer holds him either, so he can be reached and treated.
    EXPECT_FLOAT_EQ(cabinPerson->mLife, 0.15f * cabinPerson->mMaxLife);
    EXPECT_EQ(cabinPerson->GetContainingHouse(), nullptr);
    journal.Advance(2.0f);
    // Two onlookers and a car beside the hotel.
    const int32_t onlooker = map.Person("onlooker", EPerson::kRoleCivilian, 3500, 1300)->GetID();
    EVehicle* car = map.Vehicle("hotelcar", 0, 3700, 1500);
    m->OnBurnStateTwo(burningHotel);
    journal.Event("the hotel is half burnt");
    // Taken after the half-burnt stage, so the count below measures the collapse alone.
    const int deaths = m->GetStatistic("Person deaths");
    m->OnBurntOut(burningHotel);
    journal.Event("the hotel burnt out");
    for (int i = 0; i < 600 && m->GetCutscene()->IsRunning(); ++i) journal.Step();
    EXPECT_FALSE(m->GetCutscene()->IsRunning());
    // Looked up by id because the person has been deleted by now; a pointer kept from before would
    // no longer be valid.
    EXPECT_EQ(scene->FindActor(onlooker), nullptr) << "killed and gone";
    EXPECT_EQ(m->GetStatistic("Person deaths"), deaths + 1);
    EXPECT_TRUE(car->mWreck);
    // The lists and ids the collapse used are emptied afterwards, and the dust timer is removed
    // altogether, not just stopped. Nothing is left that would refer to pieces of a hotel that is
    // gone.
    EXPECT_EQ(m->mHiddenHotel, -1);
    EXPECT_TRUE(m->mPieces[0].empty() && m->mPieces[1].empty() && m->mPieces[2].empty());
    EXPECT_TRUE(m->mDebris.empty());
    EXPECT_EQ(m->GetTimers().Find(BLString("Timer_UpdateDust")), nullptr);
    missiontest::ExpectGolden(journal.Text(), "EMission03/disasters.log");
    // The hotel collapses once.
    m->OnBurntOut(burningHotel);
    // A second report that the hotel has burnt out must start no new cutscene, since the pieces it
    // would need have been used up.
    EXPECT_FALSE(m->mHotelRunning);
    EXPECT_EQ(m->mCutsceneState, EMission03::kNoCutscene);
}

// One draw of rand() between the bounds; bounds the wrong way round draw between them
// still, from the upper one down.
TEST_F(Mission03Test, TheDustIntervalIsOneDrawBetweenItsBounds) {
    // The formula min + (max - min) * r needs no swap of the bounds. With r at 0.5, both 20 to 30
    // and 30 to 20 give 25, and equal bounds of 5 give 5 for any draw.
    const struct { float min, max; } cases[] = {{20, 30}, {30, 20}, {5, 5}};
    for (const auto& c : cases) {
        EMission03 m;
        m.mHotelMinDustRestart = c.min;
        m.mHotelMaxDustRestart = c.max;
        // Seeded twice with the same number: once to work out the expected fraction, and once more
        // so that DrawDustInterval() meets the same draw.
        os::srand(7);
        const float r = float(os::rand()) / 32767.0f;
        os::srand(7);
        EXPECT_FLOAT_EQ(m.DrawDustInterval(), c.min + (c.max - c.min) * r) << c.min << " " << c.max;
    }
    // Each expiry restarts the dust and draws again.
    EMission03& m = Loaded();
    const float first = m.GetTimers().Find(BLString("Timer_UpdateDust"))->mDuration;
    script.log.clear();
    m.OnTimer("Timer_UpdateDust", 0);
    // The timer is set again with a new duration and not the old one. The seed used by Loaded()
    // makes both draws repeatable, so this can't fail by chance in one run and pass in the next.
    EXPECT_NE(m.GetTimers().Find(BLString("Timer_UpdateDust"))->mDuration, first);
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("Timer_UpdateDust")));
    EXPECT_EQ(
        script.log,
        std::vector<std::string>{
            "sample mod:Audio/FX/destruction/mission_building_before_breakdown.wav at 3600.00 1400.00"});
}

TEST_F(Mission03Test, WithoutTheHiddenHotelTheCollapseStopsAtItsFirstStep) {
    EMission03& m = Loaded();
    ThroughOpening();
    // Deleted after the load, so the mission still holds an id that no longer leads to anything.
    // This differs from a map that lacked the hotel from the start, where the id would be -1.
    scene->DeleteActor(hotel);
    m.OnBurntOut(burningHotel);
    ASSERT_EQ(m.mCutsceneState, EMission03::kHotelMove);
    // The camera's arrival triggers the step that swaps in the hidden hotel. With no hotel to
    // find, the state falls back to no cutscene before any phase timer is started or any piece set
    // in motion.
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, EMission03::kNoCutscene);
    EXPECT_EQ(m.GetTimers().Find(BLString("Timer_CSPhase1")), nullptr);
    EXPECT_TRUE(m.mHotelRunning) << "the cutscene keeps its bars, as a camera that never arrives would";
    for (int32_t id : m.mPieces[0]) EXPECT_FALSE(scene->FindObject(id)->mPhysicsActive);
}

// A map without any of the actors the script names: every step that needs one does
// nothing, and the mission still runs its timers, cutscenes and result.
TEST_F(Mission03Test, AMapWithoutItsNamedActorsRunsWithoutThem) {
    // The actors go before Loaded(), so the load's searches by name fail and the ids stay at -1.
    // The rest of the test then calls almost every hook to show that each copes with that.
    for (const char* name :
         {"blockingcar01", "gaspipe", "gas_elektroswitch", "rechts_elektroswitch", "rechts_electrosparks",
          "gondelhouse", "g1", "rechts_hotel", "rechts_hotel_burning", "crash_ruin", "ign_area_block",
          "hotelarea1", "gasdamagearea", "electrodamagearea"})
        scene->RemoveActor(map.Get<Actor>(name));
    EMission03& m = Loaded();
    for (int32_t id : {m.mBlockingCar, m.mGasSwitch, m.mGasPipe, m.mPowerSwitch, m.mSparks, m.mCabin,
                       m.mCabinPerson, m.mHiddenHotel, m.mBurningHotel, m.mRuin})
        EXPECT_EQ(id, -1);
    EXPECT_EQ(m.mGasSound, -1) << "no pipe, no hiss";
    EXPECT_TRUE(m.mBlockedArea.empty());
    ThroughOpening();
    const char* timers[] = {"Timer_Hint02",
                            "Timer_Hint03",
                            "Timer_Hint04",
                            "Timer_Hint05",
                            "Timer_Hint07",
                            "Timer_Hint08",
                            "Timer_Hint09",
                            "Timer_Hint10",
                            "Timer_Hint11",
                            "Timer_Hint12",
                            "Timer_Hint13",
                            "Timer_Hint17a",
                            "Timer_Hint17b",
                            "Timer_Hint19",
                            "Timer_Hint20",
                            "Timer_Hint21",
                            "Timer_UpdateDust",
                            "Timer_CabinCountdown",
                            "Timer_CutSceneCabinDrop",
                            "Timer_CutSceneCabin",
                            "Timer_CSPhase1",
                            "Timer_CSPhase2",
                            "Timer_CSPhase3",
                            "Timer_CSPhase4",
                            "Timer_CSPhase5",
                            "Timer_Unknown"};
    // The timers are fired directly, whether or not they were ever started, and the list ends with
    // a name the mission does not know.
    for (const char* timer : timers) m.OnTimer(timer, 0);
    // The states are forced by hand, because without the cabin and the hotel these cutscenes would
    // not reach them on their own.
    for (int state : {EMission03::kCabinMove, EMission03::kCabinReturn, EMission03::kHotelMove}) {
        m.mCutsceneState = state;
        m.OnCameraPathEnded();
    }
    m.OnCutsceneScreenCovered();
    m.OnBurntOut(nullptr);
    m.OnBurnStateTwo(nullptr);
    m.OnEquipmentUsed(engineer, nullptr);
    m.OnEquipmentUsed(engineer, rubble1);
    m.OnObjectInTrigger("gasdamagearea", nullptr);
    m.OnObjectInTrigger("gasdamagearea", engineer);
    // In the gas area an engineer is normally sent to the gas switch. With no switch on the map he
    // must get no order at all, not one aimed at a missing target.
    EXPECT_TRUE(engineer->GetActionList()->IsEmpty()) << "no switch to run to";
    m.OnPersonInjured(nullptr);
    m.OnVehicleWrecked(nullptr);
    m.OnVehicleArrived(nullptr);
    m.OnCraneLift(nullptr);
    for (const char* action : {"EActionUse", "EActionLoadUp", "EActionInstall", "EActionJumpOnPad"}) {
        EXPECT_EQ(m.OnActionStart(action, nullptr), 0);
        EXPECT_EQ(m.OnActionFinished(action, nullptr), 0);
    }
    // Any lift opens the street of a map without the car; there is no area to remove.
    Finished("EActionLiftWithCrane", map.Get<EVehicle>("m03_bkf"), rubble1);
    // With nobody injured, nothing burning and both pieces of rubble lifted, all three objectives
    // are met, so the result changes to success.
    m.SetStatistic("Injured Persons", 0);
    m.OnCraneLift(rubble1);
    m.OnCraneLift(rubble2);
    EXPECT_EQ(m.CheckResult(), 1) << "the three objectives done";
}

TEST_F(Mission03Test, EachWayToLoseEndsWithItsTexts) {
    // Each case starts from a newly loaded mission, applies its losses and checks once. A result
    // of 0 means the mission goes on and 2 that it is lost; reason picks the matching entry in the
    // two text tables below.
    const struct {
        const char* what;
        std::function<void(EMission03&)> happen;
        int result, reason;
    } cases[] = {
        {"both healers injured", [&](EMission03& m) { m.OnPersonInjured(medic), m.OnPersonInjured(doctor); },
         2, 1},
        {"both stretcher bearers injured",
         [&](EMission03& m) { m.OnPersonInjured(bearer), m.OnPersonInjured(doctor); }, 2, 1},
        {"the dog leader injured with nobody buried", [&](EMission03& m) { m.OnPersonInjured(dogLeader); }, 0,
         0},
        {"the dog leader injured while persons lie buried",
         [&](EMission03& m) {
             // The order is chosen on purpose: the dog leader is already gone when the buried
             // person appears. The rule must therefore look at the counters at each check and not
             // just at the moment of the injury.
             m.OnPersonInjured(dogLeader);
             m.SetStatistic("Injured Persons Blocked", 1);
         },
         2, 1},
        {"no firefighter and no fire engine while nothing burns",
         [&](EMission03& m) {
             // Paired with the next case to show that losing every means of putting out fires is
             // harmless until something burns. The engine count is set directly, so no replacement
             // is called.
             m.OnPersonInjured(ff);
             m.mFireEngines = 0;
         },
         0, 0},
        {"no firefighter and no fire engine while a house burns",
         [&](EMission03& m) {
             m.OnPersonInjured(ff);
             m.OnVehicleWrecked(tlf);
             // The waiting engine is wrecked as well, so no fire engine remains whether or not
             // losing the first one has called it in.
             m.OnVehicleWrecked(reserves[8]);
             m.SetStatistic("Burning Houses", 1);
         },
         2, 1},
        {"a firefighter gone but an engine left",
         [&](EMission03& m) {
             // The firefighters and the engines both have to be gone before the mission is lost;
             // one remaining engine is enough to go on.
             m.OnPersonInjured(ff);
             m.SetStatistic("Burning Houses", 1);
         },
         0, 0},
        {"the engineer injured while the power is on",
         [&](EMission03& m) {
             // An engineer is needed while either switch is still on. Here the gas is off but the
             // power is not, so losing him ends the mission; in the next case both are off and he
             // can be spared.
             m.OnEquipmentUsed(engineer, gasSwitch);
             m.OnPersonInjured(engineer);
         },
         2, 1},
        {"the engineer injured after both switches",
         [&](EMission03& m) {
             m.OnEquipmentUsed(engineer, gasSwitch);
             m.OnEquipmentUsed(engineer, powerSwitch);
             m.OnPersonInjured(engineer);
         },
         0, 0},
        {"five dead", [&](EMission03& m) { m.SetStatistic("Person deaths", 5); }, 0, 0},
        {"six dead", [&](EMission03& m) { m.SetStatistic("Person deaths", 6); }, 2, 2},
        {"six dead and the healers lost: units first",
         [&](EMission03& m) {
             // Both rules apply at once, and the lost units decide the text shown, not the six
             // deaths.
             m.SetStatistic("Person deaths", 6);
             m.OnPersonInjured(medic), m.OnPersonInjured(doctor);
         },
         2, 1},
    };
    const char16_t* texts[] = {u"UNKNOWN", u"TOO_MANY_UNITS_INJURED", u"TOO_MANY_DIED"};
    const char16_t* supervisors[] = {u"UNKNOWN", u"SUPERV_M03_FAIL01", u"SUPERV_M01_FAIL02"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delete mission;
        mission = nullptr;
        EMission03& m = Loaded();
        // Four injured keep the casualties objective open, so a case expected to give 0 can't turn
        // into a win instead.
        m.SetStatistic("Injured Persons", 4);
        ThroughOpening();
        EXPECT_EQ(m.CheckResult(), 0);
        script.log.clear();
        // The hooks report a loss to the mission's counters, and each new mission counts the squad
        // afresh when it loads. That is why the same persons can be lost again in the next case.
        c.happen(m);
        EXPECT_EQ(m.CheckResult(), c.result);
        EXPECT_EQ(m.mFailReason, c.reason);
        EXPECT_EQ(m.GetFailureTextId(), BLWString(texts[c.reason]));
        EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(supervisors[c.reason]));
        // Losing changes the music as its last act in the script log; the log was cleared before
        // the loss, so the line can't stem from the opening.
        if (c.result == 2) EXPECT_EQ(script.log.back(), "music 0.60");
    }
}

TEST_F(Mission03Test, NoHealerOnTheMapFailsAtTheFirstCheck) {
    // The flags are cleared before Loaded(), because the healers are counted during the load.
    // Nobody is lost later, which shows that the rule looks at the count itself and needs no
    // injury to set it off.
    medic->mRole->mCanHeal = doctor->mRole->mCanHeal = false;
    EMission03& m = Loaded();
    EXPECT_EQ(m.CheckResult(), 0) << "not before the objectives exist";
    ThroughOpening();
    EXPECT_EQ(m.CheckResult(), 2);
    EXPECT_EQ(m.GetFailureTextId(), BLWString(u"TOO_MANY_UNITS_INJURED"));
}

TEST_F(Mission03Test, FiresAndCasualtiesGoBackToOpenButTheTrappedNever) {
    EMission03& m = Loaded();
    m.SetStatistic("Injured Persons", 2);
    ThroughOpening();
    EObjectiveList& o = m.GetObjectives();
    const BLString trapped("M03_OBJECTIVE_01"), fires("M03_OBJECTIVE_02"), casualties("M03_OBJECTIVE_03");
    EXPECT_EQ(o.Find(trapped)->mTotal, 2);
    EXPECT_EQ(o.Find(casualties)->mTotal, 2);
    Supervisor::Clear();
    // Returns the names of the waiting messages and empties the queue, so each check sees only
    // what has been said since the one before. The order of the names counts too.
    auto messages = [] {
        std::vector<std::string> names;
        for (const SupervisorMessage& message : Supervisor::GetQueue())
            names.push_back(message.mName.ToNarrow().GetText());
        Supervisor::Clear();
        return names;
    };
    // With no fire in the statistics the second objective is met at the first check and says so.
    // It can be undone, as the next lines show.
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"HINT_M03_OBJ_02"}) << "nothing burns";
    // One new fire takes the objective back and gives a different message, so the player hears
    // both directions of the change.
    m.SetStatistic("Burning Objects", 1);
    m.CheckResult();
    EXPECT_EQ(messages(), std::vector<std::string>{"HINT_M03_OBJ_03"});
    EXPECT_FALSE(o.IsDone(fires));
    m.SetStatistic("Burning Objects", 0);
    m.SetStatistic("Injured Persons", 0);
    m.OnCraneLift(rubble1);
    m.OnCraneLift(rubble2);
    m.CheckResult();
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"HINT_M03_OBJ_01", "HINT_M03_OBJ_02", "HINT_M03_OBJ_04"}));
    // Both of the two injured from the opening are now cared for, so the count has caught up with
    // its total of 2.
    EXPECT_EQ(o.Find(casualties)->mCount, 2);
    // A new injury after all was done: the casualties open again, and the mission waits.
    m.SetStatistic("Injured Persons", 1);
    // A later injury raises the total from 2 to 3. With one person injured now, 3 - 1 leaves the
    // count at 2, so earlier work stays credited while the objective opens again.
    m.AddStatistic("Person injuries", 1);
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"HINT_M03_OBJ_05"});
    EXPECT_EQ(o.Find(casualties)->mCount, 2);
    EXPECT_EQ(o.Find(casualties)->mTotal, 3);
    EXPECT_TRUE(o.IsDone(trapped)) << "the trapped objective never goes back";
    EXPECT_EQ(o.Find(trapped)->mCount, 2);
}

TEST_F(Mission03Test, TheSuccessVoiceFollowsTheScoreAndTheDead) {
    EMission03& m = Loaded();
    // From five deaths on the mission picks its own voices, and 0.9 is the lowest score that still
    // earns the first of them. Below five deaths the choice falls back to the base class, as
    // checked after the loop.
    const struct {
        float score;
        int deaths;
        const char* voice;
    } cases[] = {
        {0.9f, 5, "SUPERV_M03_RES01"}, {0.89f, 5, "SUPERV_M03_RES02"}, {0.2f, 7, "SUPERV_M03_RES02"}};
    for (const auto& c : cases) {
        m.SetStatistic("Person deaths", c.deaths);
        EMissionScore score;
        score.mScore = c.score;
        EXPECT_EQ(m.GetSuccessSupervisorId(score), BLWString(c.voice)) << c.score << " " << c.deaths;
    }
    m.SetStatistic("Person deaths", 4);
    EMissionScore score;
    score.mScore = 0.5f;
    // Find gives the position of the match, so 0 means the name begins with this text. The last
    // part is left open, as the base may choose among several.
    EXPECT_EQ(m.GetSuccessSupervisorId(score).ToNarrow().Find("SUPERV_RES0"), 0) << "the base's voices";
    EXPECT_FLOAT_EQ(m.GetScoreMultiplier(), 1.0f);
}

// The timers are fired by hand, so no waiting is needed and their order is free. Each hint has a
// guard that is set either by playing the hint or by the player doing what the hint would suggest.
TEST_F(Mission03Test, HintTimersPlayOnceAndTheirGuardsKeepThemQuiet) {
    EMission03& m = Loaded();
    ThroughOpening();
    Supervisor::Clear();
    auto heard = [] {
        std::vector<std::string> names;
        for (const SupervisorMessage& message : Supervisor::GetQueue())
            names.push_back(message.mName.ToNarrow().GetText());
        Supervisor::Clear();
        return names;
    };
    using V = std::vector<std::string>;
    // A dog sent before the hint: neither 02 nor its follow-up.
    m.AfterPlayerCommand("SendDog", dogLeader, nullptr);
    m.OnTimer("Timer_Hint02", 0);
    EXPECT_EQ(heard(), V{});
    // When the first hint is suppressed, its follow-up is not scheduled either. Hint 12 further
    // down behaves differently and still starts its follow-up.
    EXPECT_EQ(m.GetTimers().Find(BLString("Timer_Hint03")), nullptr);
    // Extinguishing another object guards nothing; the blocking car does.
    m.AfterPlayerCommand("Extinguish", ff, pipe);
    m.OnTimer("Timer_Hint04", 0);
    EXPECT_EQ(heard(), V{"HINT_M03_04"});
    // Playing hint 04 starts the timer for 05, so the second hint comes only if the player does
    // not react to the first.
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("Timer_Hint05")));
    m.AfterPlayerCommand("Extinguish", ff, blockingCar);
    m.OnTimer("Timer_Hint05", 0);
    EXPECT_EQ(heard(), V{});
    m.OnTimer("Timer_Hint04", 0);
    EXPECT_EQ(heard(), V{}) << "once";
    // The jump pad fetched: 12 is quiet, but its follow-up still comes.
    m.AfterPlayerCommand("GetJumppad", ff, nullptr);
    m.OnTimer("Timer_Hint12", 0);
    EXPECT_EQ(heard(), V{});
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("Timer_Hint13")));
    m.OnTimer("Timer_Hint13", 0);
    EXPECT_EQ(heard(), V{"HINT_M03_13"});
    // The bridge: twice unless the bridge layer starts installing between.
    m.OnTimer("Timer_Hint17a", 0);
    // Both bridge timers use this one hint name, so the second firing is a reminder with the same
    // text and not a new message.
    EXPECT_EQ(heard(), V{"HINT_M03_17"});
    EXPECT_EQ(script.log.back(), "music 0.20");
    Started("EActionInstall", rw);
    m.OnTimer("Timer_Hint17b", 0);
    EXPECT_EQ(heard(), V{"HINT_M03_17"}) << "another vehicle's install guards nothing";
    Started("EActionInstall", blf);
    m.OnTimer("Timer_Hint17b", 0);
    EXPECT_EQ(heard(), V{});
    // The hotel's hint only while one of its fires burns; either way only once.
    m.OnTimer("Timer_Hint21", 0);
    EXPECT_EQ(heard(), V{});
    // Firing without a flame on the hotel has used up the guard, although nothing was heard. It is
    // reset by hand so that the burning case can be tried on the same mission.
    m.mGuards[EMission03::kGuard21] = false;
    auto* fire = new EFireObject();
    // The flame belongs to this test. It is taken out of the hotel's list before it is deleted, or
    // the hotel would be left with a pointer to freed memory.
    burningHotel->mFireChildren.push_back(fire);
    fire->mBurning = true;
    m.OnTimer("Timer_Hint21", 0);
    EXPECT_EQ(heard(), V{"HINT_M03_21"});
    EXPECT_EQ(script.log.back(), "music 0.30");
    burningHotel->mFireChildren.clear();
    delete fire;
    // The switches guard their hints.
    m.OnEquipmentUsed(engineer, powerSwitch);
    // The power switch silences the power line's two hints and leaves the gas hint alone, which is
    // why 07 is still heard right after.
    m.OnTimer("Timer_Hint19", 0);
    m.OnTimer("Timer_Hint20", 0);
    EXPECT_EQ(heard(), V{});
    m.OnTimer("Timer_Hint07", 0);
    EXPECT_EQ(heard(), V{"HINT_M03_07"});
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("Timer_Hint08")));
    // Pulling a person out quiets hints 10 and 11. Hint 09 is tried after the person has been let
    // down as well. The hooks accept null here because the event matters and not who was rescued.
    m.OnEnclosedPersonPulled(nullptr);
    m.OnTimer("Timer_Hint10", 0);
    m.OnTimer("Timer_Hint11", 0);
    m.OnEnclosedPersonLetDown(nullptr);
    m.OnTimer("Timer_Hint09", 0);
    EXPECT_EQ(heard(), V{});
}

TEST_F(Mission03Test, TheDangerAreasKillTheHealthyBlowUpVehiclesAndSendEngineersToTheSwitch) {
    // Entering an area is reported by its trigger name. What follows depends on who enters:
    // healthy persons are hurt, engineers are spared, and vehicles are wrecked.
    EMission03& m = Loaded();
    ThroughOpening();
    Supervisor::Clear();
    EPerson* walker = map.Person("walker", EPerson::kRoleCivilian);
    EPerson* second = map.Person("second", EPerson::kRoleCivilian);
    m.OnObjectInTrigger("gasdamagearea", walker);
    m.OnObjectInTrigger("GasDamageArea", second);
    EXPECT_NE(walker->mLifeState, EPerson::kHealthy);
    EXPECT_NE(second->mLifeState, EPerson::kHealthy) << "names compare ignoring case";
    EXPECT_EQ(walker->mInjuryReason, 1);
    // The spoken hint has a guard and the music has none, so two victims give one message but two
    // music lines.
    EXPECT_EQ(Supervisor::GetQueue().size(), 1u) << "the gas hint once";
    EXPECT_EQ(std::count(script.log.begin(), script.log.end(), "music 0.10"), 2) << "the music each time";
    // The engineer runs for the switch, once.
    m.OnObjectInTrigger("gasdamagearea", engineer);
    EXPECT_TRUE(engineer->IsHealthy());
    const int queued = engineer->GetActionList()->GetCount();
    // The engineer gets at least two actions, ending in a tag. A second entry leaves the list as
    // it is, so walking about inside the area does not pile up orders.
    EXPECT_GE(queued, 2);
    EXPECT_STREQ(engineer->GetActionList()->GetLast()->GetName(), "EActionTag");
    m.OnObjectInTrigger("gasdamagearea", engineer);
    EXPECT_EQ(engineer->GetActionList()->GetCount(), queued);
    // The power line spares engineers and those already hurt.
    m.OnObjectInTrigger("electrodamagearea", engineer);
    EXPECT_TRUE(engineer->IsHealthy());
    // Lowering his life is enough to count as already hurt. His life stays at exactly 30, so the
    // area takes nothing more from a casualty lying in it.
    resident->mLife = 30.0f;
    m.OnObjectInTrigger("electrodamagearea", resident);
    EXPECT_FLOAT_EQ(resident->mLife, 30.0f);
    Supervisor::Clear();
    EPerson* third = map.Person("third", EPerson::kRoleCivilian);
    m.OnObjectInTrigger("electrodamagearea", third);
    EXPECT_NE(third->mLifeState, EPerson::kHealthy);
    EXPECT_EQ(Supervisor::GetQueue().size(), 1u);
    // Vehicles explode in either area; the hints were given already.
    Supervisor::Clear();
    m.OnObjectInTrigger("electrodamagearea", parked);
    EXPECT_TRUE(parked->mWreck);
    m.OnObjectInTrigger("gasdamagearea", tlf);
    EXPECT_TRUE(tlf->mWreck);
    // Two vehicles are wrecked and one message is waiting: the parked car is not the squad's and
    // adds none, while the engine is the first squad vehicle lost.
    EXPECT_EQ(Supervisor::GetQueue().size(), 1u) << "only the first wrecked squad vehicle's hint";
    // Another trigger's name does nothing.
    EPerson* fourth = map.Person("fourth", EPerson::kRoleCivilian);
    m.OnObjectInTrigger("hotelarea1", fourth);
    EXPECT_TRUE(fourth->IsHealthy());
}

TEST_F(Mission03Test, TheSwitchesMakeTheGasAndThePowerLineSafe) {
    EMission03& m = Loaded();
    ThroughOpening();
    auto* fire = new EFireObject();
    // The pipe gets a flame with fuel in it, so that turning the gas off has something to drain.
    // Like the hotel's flame elsewhere, it is owned by the test and removed at the end.
    pipe->mFireChildren.push_back(fire);
    fire->mFuel = 0.8f;
    EActionInfo info = Info(engineer, gasSwitch);
    float duration = 3.0f;
    // Data2 carries a pointer to the action's duration, and the start hook may write through it.
    // For a switch the 3 seconds become 10, the mission's own use time; for any other target the
    // value stays as it was.
    info.Data2.SetPointer(&duration);
    m.OnActionStart("EActionUse", &info);
    EXPECT_FLOAT_EQ(duration, 10.0f);
    info.Data0.SetInt(powerSwitch->GetID());
    m.OnActionStart("EActionUse", &info);
    EXPECT_FLOAT_EQ(duration, 10.0f);
    info.Data0.SetInt(pipe->GetID());
    duration = 3.0f;
    m.OnActionStart("EActionUse", &info);
    EXPECT_FLOAT_EQ(duration, 3.0f) << "other objects keep their time";
    script.log.clear();
    m.OnEquipmentUsed(engineer, gasSwitch);
    EXPECT_TRUE(m.mGasOff);
    EXPECT_FALSE(gasSwitch->mObjectFlags & EMission03::kUsable);
    EXPECT_FLOAT_EQ(fire->mFuel, 0.0f);
    // The handle is the one handed out when the map was loaded, and stopping the hiss is the only
    // thing the switch puts in the script log.
    EXPECT_EQ(script.log, std::vector<std::string>{"sample stopped 1"});
    EXPECT_EQ(scene->FindTriggerByName("gasdamagearea"), nullptr);
    EXPECT_NE(scene->FindTriggerByName("electrodamagearea"), nullptr);
    // The id is copied first, as the mission may clear its own field when the sparks are removed.
    // The lookup below then still asks for the right actor.
    const int32_t sparks = m.mSparks;
    m.OnEquipmentUsed(engineer, powerSwitch);
    EXPECT_TRUE(m.mPowerOff);
    EXPECT_FALSE(powerSwitch->mObjectFlags & EMission03::kUsable);
    EXPECT_EQ(scene->FindActor(sparks), nullptr);
    EXPECT_EQ(scene->FindTriggerByName("electrodamagearea"), nullptr);
    // Using a switch again changes nothing more.
    script.log.clear();
    m.OnEquipmentUsed(engineer, gasSwitch);
    EXPECT_TRUE(script.log.empty());
    pipe->mFireChildren.clear();
    delete fire;
}

TEST_F(Mission03Test, LostUnitsAreReplacedWhenTheirSupplyRunsOut) {
    // The file has to be written before Loaded(), which reads it. A supply of 1 means the first
    // loss already calls a replacement, while the firefighters' 2 allows one loss without any.
    base.WriteParameters("mission03.xml", {{"SupplyCountEngineer", "1"},
                                           {"SupplyCountRescueDogLeader", "1"},
                                           {"SupplyCountFirefighters", "2"},
                                           {"SupplyCountDoctor", "1"},
                                           {"SupplyCountParamedic", "1"},
                                           {"SupplyCountTLF", "1"},
                                           {"SupplyCountRW", "1"},
                                           {"SupplyCountBLF", "1"},
                                           {"SupplyCountBKF", "1"},
                                           {"SupplyCounterRTW", "1"}});
    EMission03& m = Loaded();
    ThroughOpening();
    Supervisor::Clear();
    auto heard = [] {
        std::vector<std::string> names;
        for (const SupervisorMessage& message : Supervisor::GetQueue())
            names.push_back(message.mName.ToNarrow().GetText());
        Supervisor::Clear();
        return names;
    };
    using V = std::vector<std::string>;
    // With both medical supplies at 1 the first injured person brings both vehicles.
    m.OnPersonInjured(medic);
    // Two messages: a general one for the first person ever injured and one for the replacement.
    // Later injuries bring just the second kind, or none.
    EXPECT_EQ(heard(), (V{"HINT_M03_00", "HINT_M03_SUPPLY_04"}));
    EXPECT_TRUE(BroughtIn(21));
    EXPECT_TRUE(BroughtIn(24));
    EXPECT_EQ(m.mSupply[EMission03::kSupplyDoctor], 0);
    EXPECT_EQ(m.mSupply[EMission03::kSupplyParamedic], 0);
    EXPECT_EQ(m.mHealers, 1);
    m.OnPersonInjured(engineer);
    EXPECT_EQ(heard(), V{"HINT_M03_SUPPLY_01"});
    EXPECT_TRUE(BroughtIn(3));
    // The counter falls to 0 at once, but the supply is touched only while someone lies buried.
    // The same person can be reported again below because the hook counts reports and does not
    // look at earlier ones.
    m.OnPersonInjured(dogLeader);
    EXPECT_EQ(heard(), V{}) << "with nobody buried the dog leader's supply stays";
    EXPECT_FALSE(BroughtIn(23));
    EXPECT_EQ(m.mDogLeaders, 0);
    m.SetStatistic("Injured Persons Blocked", 1);
    m.OnPersonInjured(dogLeader);
    EXPECT_EQ(heard(), V{"HINT_M03_SUPPLY_02"});
    EXPECT_TRUE(BroughtIn(23));
    m.OnPersonInjured(ff);
    EXPECT_EQ(heard(), V{}) << "two firefighters may be lost";
    // The second report takes the supply from 1 to 0 and calls the vehicle of type 7.
    m.OnPersonInjured(ff);
    EXPECT_EQ(heard(), V{"HINT_M03_SUPPLY_03"});
    EXPECT_TRUE(BroughtIn(7));
    m.OnPersonInjured(doctor);
    EXPECT_EQ(heard(), V{}) << "run out: counted no further";
    // The doctor was the second healer and one of two stretcher bearers, so the healers go from 1
    // to 0 and the bearers from 2 to 1. The reserves are empty here, so nobody joins to make up
    // for it.
    EXPECT_EQ(m.mHealers, 0);
    EXPECT_EQ(m.mStretcherBearers, 1);
    // One firefighter was counted at the load and two losses were reported, so 1 - 2 gives -1. The
    // counters have no lower limit, and rules that ask whether anyone is left have to allow for
    // values below zero.
    EXPECT_EQ(m.mFirefighters, -1) << "counted down whatever the supply";
}

// The replacements wait hidden at the edge with their crews: neither they nor their
// crews are the squad's until called in. The last engineer hurt while the gas burns
// calls his replacement, whose engineer keeps the mission going; the fire engine and
// the firefighter of a wrecked engine's replacement join the counters when it is called.
TEST_F(Mission03Test, ReplacementsAndTheirCrewsCountOnlyOnceCalledIn) {
    // The number of deaths allowed has to be in the file too. A key that is left out reads as 0,
    // so without it the limit would not be the default of 6 and the result checks below would mean
    // something else.
    base.WriteParameters(
        "mission03.xml",
        {{"SupplyCountEngineer", "1"}, {"SupplyCountTLF", "1"}, {"FailedNumDeadPersons", "6"}});
    // Being aboard is stored on both sides, in the car's passenger list and as the car's id on the
    // person, and the person is hidden. All three are set so that the crew looks like one that
    // came with the vehicle.
    auto board = [](EVehicle* car, EPerson* p) {
        car->mPassengers.push_back(p->GetID());
        p->mTransportVehicleId = car->GetID();
        p->Hide();
    };
    // Made before the load so that the mission gets the chance to count him and must not. The
    // counters below stay at 1 although two engineers and two firefighters are on the map.
    EPerson* spareEngineer = Crew(reserves[3], "SpareEngineer", {"Repair", "MoveTo"});
    board(reserves[3], spareEngineer);
    EPerson* spareFF = Crew(reserves[8], "SpareFF", {"Extinguish", "GetShears", "MoveTo"});
    board(reserves[8], spareFF);
    EMission03& m = Loaded();
    EXPECT_EQ(m.mEngineers, 1);
    EXPECT_EQ(m.mFirefighters, 1);
    EXPECT_EQ(m.mFireEngines, 1);
    ThroughOpening();
    ASSERT_EQ(m.CheckResult(), 0);

    m.OnPersonInjured(engineer);
    EXPECT_TRUE(BroughtIn(3));
    // One engineer lost and one arriving with the replacement gives 1 - 1 + 1. He counts as soon
    // as his vehicle is called, not when it reaches the scene, or the mission would be lost in
    // between.
    EXPECT_EQ(m.mEngineers, 1) << "the replacement's engineer is on his way";
    EXPECT_EQ(m.CheckResult(), 0) << "the gas still burns, but an engineer is left";

    m.OnVehicleWrecked(tlf);
    EXPECT_TRUE(BroughtIn(8));
    EXPECT_EQ(m.mFireEngines, 1) << "one lost, its replacement called in";
    // No firefighter was hurt when the engine was wrecked, so the one aboard its replacement is
    // added to the first and makes two.
    EXPECT_EQ(m.mFirefighters, 2);
    // Called in once only: a second call finds nothing waiting and counts nothing.
    m.OnVehicleBroughtIn(nullptr);
    // The engine of type 8 has already been called and no longer counts as waiting, so asking
    // again finds none and leaves the counters alone.
    m.BringInVehicleOfType(8);
    EXPECT_EQ(m.mFireEngines, 1);
    EXPECT_EQ(m.mFirefighters, 2);
}

// The game's statistics pass counts the hurt nobody can reach yet (the two under the
// rubble and the two buried out of sight), so the dog handlers' rules fire: the last
// handler hurt calls the dog handlers' car, and without a handler left the mission fails.
TEST_F(Mission03Test, TheBuriedAndTrappedOnTheMapSetOffTheDogHandlersRules) {
    base.WriteParameters("mission03.xml",
                         {{"SupplyCountRescueDogLeader", "1"}, {"FailedNumDeadPersons", "6"}});
    EMission03& m = Loaded();
    ThroughOpening();
    // Runs the game's real count over the scene instead of setting the number by hand, so this
    // test covers the link between the map's contents and the mission's rule.
    game->UpdateStatistics();
    EXPECT_EQ(m.GetStatistic("Injured Persons Blocked"), 4);
    ASSERT_EQ(m.CheckResult(), 0);
    m.OnPersonInjured(dogLeader);
    EXPECT_TRUE(BroughtIn(23));
    // The dog leaders went from 1 to 0, the car that came has nobody aboard, and four people still
    // can't be reached, so the rule for lost units applies.
    EXPECT_EQ(m.CheckResult(), 2) << "the replacement here comes without a handler";
    EXPECT_EQ(m.mFailReason, EMission03::kUnitsLost);
}

TEST_F(Mission03Test, WreckedVehiclesAreReplacedByType) {
    // The doctors' supply is set high so that it does not run out and mix its own call for a
    // vehicle with those being tested.
    base.WriteParameters("mission03.xml", {{"SupplyCountTLF", "1"},
                                           {"SupplyCountRW", "1"},
                                           {"SupplyCountBLF", "1"},
                                           {"SupplyCountBKF", "1"},
                                           {"SupplyCounterRTW", "1"},
                                           {"SupplyCountDoctor", "5"}});
    EMission03& m = Loaded();
    ThroughOpening();
    Supervisor::Clear();
    auto heard = [] {
        std::vector<std::string> names;
        for (const SupervisorMessage& message : Supervisor::GetQueue())
            names.push_back(message.mName.ToNarrow().GetText());
        Supervisor::Clear();
        return names;
    };
    using V = std::vector<std::string>;
    m.OnVehicleWrecked(parked);
    EXPECT_EQ(heard(), V{}) << "a civil car is nobody's loss";
    // The type that comes is not always the type that was lost: each row names the reserve the
    // mission picks. Type 7 also serves the firefighters, and 24 the medical staff.
    const struct {
        EVehicle* vehicle;
        const char* hint;
        int type;
    } cases[] = {{tlf, "HINT_M03_SUPPLY_05", 8},
                 {rw, "HINT_M03_SUPPLY_06", 7},
                 {blf, "HINT_M03_SUPPLY_07", 2},
                 {map.Get<EVehicle>("m03_bkf"), "HINT_M03_SUPPLY_09", 1},
                 {rtw1, "HINT_M03_SUPPLY_10", 24}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        m.OnVehicleWrecked(c.vehicle);
        // The general message about a wrecked vehicle comes with the first loss only; after that
        // just the replacement is announced.
        V expected = first ? V{"HINT_M03_01", c.hint} : V{c.hint};
        first = false;
        EXPECT_EQ(heard(), expected);
        EXPECT_TRUE(BroughtIn(c.type));
    }
    // The lost engine took the count to 0 and its replacement brought it back to 1.
    EXPECT_EQ(m.mFireEngines, 1);
    // A bridge layer whose bridge is down is not replaced.
    EVehicle* second = map.Vehicle("blf2", 2);
    if (auto* kind = dynamic_cast<EVehicleKindBLF*>(second->GetKind())) kind->mBridgeInstalled = true;
    // The earlier loss used up this supply, so it is filled again. Otherwise the silence below
    // would come from the empty supply and say nothing about the bridge.
    m.mSupply[EMission03::kSupplyBLF] = 1;
    m.OnVehicleWrecked(second);
    EXPECT_EQ(heard(), second->GetKind() ? V{} : V{"HINT_M03_SUPPLY_07"});
}

TEST_F(Mission03Test, ABroughtInVehicleIsAnnouncedEachTime) {
    EMission03& m = Loaded();
    // Two reserves brought in from their waiting, the first arriving once, the second twice.
    for (int type : {3, 7}) m.BringInVehicle(reserves[type]);
    Supervisor::Clear();
    m.OnVehicleArrived(reserves[3]);
    m.OnVehicleArrived(reserves[7]);
    m.OnVehicleArrived(reserves[7]);
    // One arrival of the first vehicle and two of the second make three messages, so the
    // announcement has no guard against repeats, unlike the hints.
    EXPECT_EQ(Supervisor::GetQueue().size(), 3u);
    Supervisor::Clear();
    m.OnVehicleArrived(tlf);
    EXPECT_TRUE(Supervisor::GetQueue().empty()) << "a squad vehicle arriving at the start is no replacement";
}

// Two separate closures are opened by different events: the street when the car leaves, by loading
// or lifting, and the far bank when the bridge layer has its bridge in place. Opening clears the
// list and takes the helicopter flag off everything in it.
TEST_F(Mission03Test, TheBlockedStreetOpensWhenTheCarIsGoneAndTheFarSideWithTheBridge) {
    EMission03& m = Loaded();
    ThroughOpening();
    EVehicle* crane = map.Get<EVehicle>("m03_bkf");
    Finished("EActionLiftWithCrane", crane, rubble1);
    EXPECT_EQ(m.mBlockedArea.size(), 2u) << "lifting something else opens nothing";
    Finished("EActionLoadUp", crane, blockingCar);
    // The id is cleared once the car is gone, and the named area that closed the street is removed
    // from the scene along with the flags.
    EXPECT_EQ(m.mBlockingCar, -1);
    EXPECT_TRUE(m.mBlockedArea.empty());
    EXPECT_FALSE(parked->mObjectFlags & kHeliOnly);
    EXPECT_FALSE(resident->mObjectFlags & kHeliOnly);
    EXPECT_EQ(scene->FindVirtualObjectByName("ign_area_block"), nullptr);
    // The bridge: a finished install opens the far bank only with the bridge down.
    Finished("EActionInstall", blf);
    // The action has finished, but the vehicle does not report an installed bridge. The mission
    // goes by the vehicle's state, so an install that ended without a bridge keeps the bank
    // closed.
    EXPECT_FALSE(m.mFarSide.empty());
    auto* kind = dynamic_cast<EVehicleKindBLF*>(blf->GetKind());
    ASSERT_NE(kind, nullptr) << "a bridge layer has its kind";
    kind->mBridgeInstalled = true;
    Finished("EActionInstall", rw);
    EXPECT_FALSE(m.mFarSide.empty()) << "only the bridge layer";
    Finished("EActionInstall", blf);
    EXPECT_TRUE(m.mFarSide.empty());
    for (const char* name : {"rechts_car01", "rechts_person01", "rechts_hotel", "rechts_house01"})
        EXPECT_FALSE(map.Get<EGenericObject>(name)->mObjectFlags & kHeliOnly) << name;
}

TEST_F(Mission03Test, WithoutABlockingCarAnyLiftOpensTheStreet) {
    // Deleted before the load, so the mission has no car to compare a lifted object with. The
    // street is still filed as closed, and without this rule nothing could ever open it.
    scene->DeleteActor(blockingCar);
    EMission03& m = Loaded();
    ASSERT_EQ(m.mBlockingCar, -1);
    EXPECT_EQ(m.mBlockedArea.size(), 2u);
    Finished("EActionLiftWithCrane", map.Get<EVehicle>("m03_bkf"), rubble1);
    EXPECT_TRUE(m.mBlockedArea.empty());
    EXPECT_EQ(scene->FindVirtualObjectByName("ign_area_block"), nullptr);
}

TEST_F(Mission03Test, EveryReplacementTheSupplyCallsWaitsOnTheMapAndTheBuriedLieHidden) {
    // With a supply of 1, a single injured engineer is enough to call his replacement at the end
    // of the test.
    base.WriteParameters("mission03.xml", {{"SupplyCountEngineer", "1"}});
    EMission03& m = Loaded();
    for (int type : {3, 23, 7, 21, 24, 8, 2, 1}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(m.IsVehicleOfTypeWaiting(type));
        EXPECT_TRUE(reserves[type]->mHidden);
        // Hidden and without orders is how a reserve waits. The check at the end shows that
        // calling it changes this, so the same vehicle can't be called a second time.
        EXPECT_TRUE(reserves[type]->HasNoActions()) << "nobody has called it yet";
    }
    for (const char* name : {"m03_buried01", "m03_buried02"}) {
        auto* buried = map.Get<EPerson>(name);
        EXPECT_EQ(buried->mLifeState, EPerson::kInjured) << name;
        EXPECT_TRUE(buried->mObjectFlags & EGenericObject::kFlagHidden) << name << " lies out of sight";
    }
    // The engineers' replacement comes when the last engineer the supply allows is hurt.
    m.OnPersonInjured(engineer);
    EXPECT_FALSE(m.IsVehicleOfTypeWaiting(3));
    EXPECT_FALSE(reserves[3]->HasNoActions());
}

TEST_F(Mission03Test, TheJumpPadSavesTheCabinPersonAndGivesItsAchievementOnce) {
    EMission03& m = Loaded();
    ThroughOpening();
    script.log.clear();
    // Safety comes from the pad being blown up and not from the jump. A countdown ending between
    // the two must not drop the cabin.
    Started("EActionJumppadBlowup", ff);
    EXPECT_TRUE(m.mCabinPersonSafe);
    Started("EActionJumpOnPad", cabinPerson);
    EXPECT_EQ(cabinPerson->GetPlacementMode(), 6);
    // The hold goes up by 1 when the jump starts and down by 1 when it finishes. Reporting the
    // finish twice must leave it at 0 and give the achievement a single time.
    EXPECT_EQ(cabinPerson->mHoldCounter, 1) << "held in the cabin until he is out";
    EXPECT_EQ(cabinPerson->mSaveValue, EMission03::kInCabinMode);
    Finished("EActionJumpOnPad", cabinPerson);
    Finished("EActionJumpOnPad", cabinPerson);
    EXPECT_EQ(script.log, std::vector<std::string>{"achievement 4"});
    EXPECT_EQ(cabinPerson->mHoldCounter, 0) << "let go once, never below nobody";
    EXPECT_EQ(cabinPerson->mSaveValue, EMission03::kJumpedMode);
    // The countdown runs out to nothing.
    m.OnTimer("Timer_CabinCountdown", 0);
    // The timer fired, but the person is safe, so neither the cabin's fall nor its cutscene
    // begins.
    EXPECT_FALSE(m.mCabinRunning);
    EXPECT_EQ(m.mCutsceneState, EMission03::kNoCutscene);
}

TEST_F(Mission03Test, TheFirstCutsceneEndGivesTheNewUnitHintsByLanguage) {
    // The language setting is shared by the whole program, so it is remembered here and put back
    // at the end for the tests that follow.
    const BLString language = s_language.GetString();
    for (const char* lang : {"de", "en"}) {
        SCOPED_TRACE(lang);
        s_language.SetString(lang);
        delete mission;
        mission = nullptr;
        EMission03& m = Loaded();
        Supervisor::Clear();
        // Called twice on purpose: the hints belong to the first cutscene that ends, and a guard
        // keeps them from coming again after later ones.
        m.OnCutsceneEnded();
        m.OnCutsceneEnded();
        std::vector<std::string> got;
        for (const SupervisorMessage& message : Supervisor::GetQueue())
            got.push_back(std::to_string(message.mKind) + " " + message.mName.ToNarrow().GetText());
        if (std::string(lang) == "de")
            EXPECT_EQ(got, std::vector<std::string>{"1 HINT_M03_NEW_UNIT_01"});
        else
            EXPECT_EQ(got, (std::vector<std::string>{"0 HINT_M03_NEW_UNIT_01", "0 HINT_M03_NEW_UNIT_02"}));
    }
    s_language.SetString(language.GetText());
}

// --- The saved form ----------------------------------------------------------------------

void Busy(EMission03& m) {
    // Fills fields from all over the saved form with values that mostly differ from each other, so
    // that one read into the wrong place is noticed. The ids stand for no real actors, so such a
    // mission is good for saving and loading but not for running.
    m.mObjectivesReady = true;
    m.mBlockingCar = 11, m.mGasSound = 12, m.mCabinPerson = 13, m.mRuin = 14;
    m.mFarSide = {21, 22, 23};
    m.mBlockedArea = {24};
    m.mWaves[4] = {31, 32};
    m.mDebris = {33};
    m.mHint02Time = 1.5f, m.mHotelMaxDustRestart = 2.5f;
    m.mGuards[EMission03::kGuardNewUnit] = m.mGuards[EMission03::kGuard21] = true;
    m.mSupply[EMission03::kSupplyRTW] = 9;
    m.mFailReason = 2, m.mCutsceneState = 4;
    m.mCabinRunning = true, m.mPowerOff = true;
    m.mHotelPhaseTime[4] = 4.5f;
    m.mCabinPersonInjureEnergy = 0.25f;
    m.mTrappedTotal = 5, m.mFireEngines = 7;
}

TEST_F(Mission03Test, TheSavedFormKeepsEveryFieldInItsOrder) {
    // The base class writes its part first. Measuring a plain mission gives the length of that
    // part, so the checks below can look at this mission's own bytes even if the base's form
    // grows.
    const size_t baseSize = [] {
        EMission plain;
        return Save(plain).size();
    }();
    EMission03 m;
    Busy(m);
    const std::vector<uint8_t> bytes = Save(m);
    // 1 bool, 8 ids, the far side (3) and blocked area (1), 3 ids, eleven lists holding 3
    // ids in all, 19 floats, 20 guards, 10 + 4 ints, 1 bool, 2 floats, 1 bool, 3 floats, 1
    // bool, 7 + 2 floats, 3 bools, 1 float, 8 ints.
    const size_t own = 1 + 8 * 4 + (4 + 12) + (4 + 4) + 3 * 4 + (11 * 4 + 3 * 4) + 19 * 4 + 20 + 14 * 4 + 1 +
                       2 * 4 + 1 + 3 * 4 + 1 + 9 * 4 + 3 + 4 + 8 * 4;
    // The sum comes to 375 bytes. Anything added to or dropped from the saved form changes it,
    // which is the reminder that games saved earlier would no longer be read correctly.
    ASSERT_EQ(bytes.size(), baseSize + own);
    // Offsets from here on count from the start of this mission's part. The far side begins at 33,
    // after 1 byte for the bool and 8 ids of 4 bytes; numbers are stored with the lowest byte
    // first, so 3 is written as 3, 0, 0, 0.
    const std::vector<uint8_t> tail(bytes.begin() + long(baseSize), bytes.end());
    EXPECT_EQ(tail[0], 1) << "objectives ready first";
    // The far-side list follows the eight ids: its count of 3, then 21.
    EXPECT_EQ(std::vector<uint8_t>(tail.begin() + 33, tail.begin() + 41),
              (std::vector<uint8_t>{3, 0, 0, 0, 21, 0, 0, 0}));
    // The fire engines come last.
    EXPECT_EQ(std::vector<uint8_t>(tail.end() - 4, tail.end()), (std::vector<uint8_t>{7, 0, 0, 0}));
    EMission03 read;
    ASSERT_TRUE(Load(read, bytes));
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_EQ(read.mFarSide, m.mFarSide);
    EXPECT_EQ(read.mWaves[4], m.mWaves[4]);
    EXPECT_TRUE(read.mGuards[EMission03::kGuard21]);
    EXPECT_FALSE(read.mGuards[EMission03::kGuard20]);
    EXPECT_FLOAT_EQ(read.mHotelPhaseTime[4], 4.5f);
    // Lists read append to what a mission holds.
    EMission03 holding;
    // Loading does not empty a list first: 5 stays and 21, 22, 23 follow it. A saved game
    // therefore has to be read into a newly made mission, as ReplaceMission() does.
    holding.mFarSide = {5};
    ASSERT_TRUE(Load(holding, bytes));
    EXPECT_EQ(holding.mFarSide, (std::vector<int32_t>{5, 21, 22, 23}));
}

TEST_F(Mission03Test, ACutOrOverlongSavedFormIsRefused) {
    EMission03 m;
    Busy(m);
    const std::vector<uint8_t> bytes = Save(m);
    const size_t baseSize = [] {
        EMission plain;
        return Save(plain).size();
    }();
    // Tries every length from the base's part alone up to one byte short of the whole. Each must
    // be refused, so a cut in the middle of a number or a list is caught like one between two
    // fields.
    for (size_t cut = baseSize; cut < bytes.size(); ++cut) {
        EMission03 read;
        EXPECT_FALSE(Load(read, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
    std::vector<uint8_t> overlong = bytes;
    // This is the highest byte of the far side's count, at 33 plus 3. It turns the count of 3 into
    // 0x7f000003, over two thousand million ids, far more than the remaining bytes could hold.
    overlong[baseSize + 33 + 3] = 0x7f;
    EMission03 read;
    EXPECT_FALSE(Load(read, overlong));
    // The count has to be checked against the data before room is made for it; otherwise a damaged
    // file could ask for gigabytes of memory.
    EXPECT_TRUE(read.mFarSide.empty()) << "nothing made for the claimed count";
}

TEST_F(Mission03Test, ALoadedGameHearsTheGasWhileItIsOn) {
    EMission03& m = Loaded();
    ThroughOpening();
    for (bool off : {false, true}) {
        SCOPED_TRACE(off);
        // Set directly, without using the switch, so the mission being saved still holds its old
        // sound handle. The loaded one must end with -1 when the gas is off, not with a handle
        // from before the save.
        m.mGasOff = off;
        const std::vector<uint8_t> bytes = Save(m);
        EMission03 loaded;
        ASSERT_TRUE(Load(loaded, bytes));
        script.log.clear();
        loaded.OnSaveLoaded();
        if (off) {
            EXPECT_TRUE(script.log.empty());
            EXPECT_EQ(loaded.mGasSound, -1);
        } else {
            ASSERT_EQ(script.log.size(), 1u);
            EXPECT_EQ(script.log[0].rfind(
                          "looping sample mod:Audio/FX/destruction/gas_m03.wav at 400.00 400.00", 0),
                      0u);
            // The sound is started again and gets a new handle, the last one the recorder gave
            // out. Keeping the saved one would leave the gas switch stopping the wrong sound.
            EXPECT_EQ(loaded.mGasSound, script.nextHandle - 1);
        }
    }
}

// A whole game's block makes the mission again and tells it it was loaded: the hiss is
// heard again while the gas is on.
TEST_F(Mission03Test, ALoadedGameMakesItsMissionAgainAndHearsTheGas) {
    EMission03& m = Loaded();
    ThroughOpening();
    for (bool off : {false, true}) {
        SCOPED_TRACE(off);
        m.mGasOff = off;
        const std::vector<uint8_t> bytes =
            SaveBy([this](EArchive& a) { return game->SerializeTo(a); }, EScene::kSaveVersion);
        // The fixture still owns the saved mission, so the game lets go of it before loading. The
        // load then makes a mission of its own, which is compared with the old one and deleted at
        // the end of the round.
        SetRunningMission(nullptr);
        script.log.clear();
        ASSERT_TRUE(Load(
            bytes, [this](EArchive& a) { return game->SerializeFrom(a); }, EScene::kSaveVersion))
            << scenetest::LastConsoleLine();
        auto* loaded = dynamic_cast<EMission03*>(GetRunningMission());
        ASSERT_NE(loaded, nullptr);
        EXPECT_NE(loaded, &m);
        EXPECT_EQ(loaded->mGasOff, off);
        EXPECT_EQ(loaded->mTrappedLeft, m.mTrappedLeft);
        EXPECT_EQ(loaded->mCutsceneState, m.mCutsceneState);
        // Looks for the hiss anywhere in the log and not for an exact list, since loading a whole
        // game may write other lines as well.
        const bool hiss = std::any_of(script.log.begin(), script.log.end(), [](const std::string& line) {
            return line.rfind("looping sample mod:Audio/FX/destruction/gas_m03.wav", 0) == 0;
        });
        EXPECT_EQ(hiss, !off);
        // The first mission is made the running one again before the loaded one is deleted. The
        // second round then saves the right mission, and the game is not left with a deleted one.
        SetRunningMission(&m);
        delete loaded;
    }
}

} // namespace
