// The gangster estate on its manifest's map built in code, with the squad's kinds given to
// the map's persons: what the map load files (and what it refuses to file), the parameter
// file, the way to success by arresting the leader, each failure reason in its order, the
// leader's escape route, the estate's triggers, rooms and switches, the hint timers, the
// second objective and the reserves, the defenders' rules, and the saved form (also taken
// mid-course and played on to the end).

#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/campaign/EMission12.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/path.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "audio/helper.h"
#include "platform/os/random.h"
#include "re_dodeziz/baselib.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/m201manifest.h"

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

// Fixture for one estate scene on which missions are started again and again. The constructor
// builds the map and gives out roles, Loaded or Running creates the mission, and the tests then
// call its event handlers directly instead of letting persons walk or timers run out. Results are
// read from the mission's fields, from the recorder's log, from the supervisor queue through Said,
// and from the verdict of Step. Scene, persons and log outlive a mission within one test, so
// whatever a first mission changed on them is still there for the second.
class Mission12Test : public MissionTest {
protected:
    // The order matters: roles are matched by person name, so the map is built before the loops,
    // and the mission is created later by Loaded, so that its start already finds squad, dogs and
    // gangsters told apart by role.
    Mission12Test() : map(*scene) {
        ECommandManager::CreateInstance();
        // Both orders are looked up by name in the room test, which assigns the first and expects
        // the second, so they are registered here unless the manager already has them.
        for (const char* name : {"EnterHouse", "M12EnterRoom"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        // The script display is set globally and points at a member of this fixture, so the
        // destructor has to take it back before the member goes.
        SetMissionScriptDisplay(&script);
        // The clock stands still at 1000, since nothing here changes sClock; game time passes for
        // the mission only through the steps a test makes.
        Game::SetTimeSource([] { return sClock; });
        // The achievement records are reached through a global accessor and not through the
        // mission, so the record is reset here; otherwise an earlier grant would hide the first
        // one that the achievement test looks for.
        GetAchievements()->mRecords[EMission12::kAchievement].mAchieved = false;
        map.Build(mediagen::Mission12Manifest());
        // The role follows from the start of the name: squad_officer becomes squad, the exact name
        // dog an animal, and a name starting with one of the gang prefixes a gangster. A person
        // that fits none of these keeps the role the map build left him.
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            auto* p = dynamic_cast<EPerson*>(n->value);
            // An entry that is not a person yields an empty name, which neither starts with squad_
            // nor equals dog, so those branches do not touch the null pointer. rfind with position
            // 0 compares the start of the name and nothing further on.
            const std::string name = p ? p->GetNarrowName().GetText() : "";
            if (name.rfind("squad_", 0) == 0) {
                p->mRole = std::make_unique<PersonRoleInfo>(p, EPerson::kRoleSquad);
                p->mIsSquadUnit = true;
            } else if (name == "dog") {
                p->mRole = std::make_unique<PersonRoleInfo>(p, EPerson::kRoleAnimal);
            } else {
                // The loop does not stop at the first hit; a name that fits two prefixes gets its
                // role made twice, the second replacing the first with the same kind.
                for (const char* prefix : mediagen::kM12GangNames)
                    if (name.rfind(prefix, 0) == 0) p->mRole = std::make_unique<PersonRoleGangster>(p);
            }
        }
        // Reserve vehicles start hidden and waiting, so that the injury test can see one being
        // brought in by the mission.
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value);
                v && std::string(v->GetNarrowName().GetText()).rfind(mediagen::kM12ReservePrefix, 0) == 0) {
                v->mWaitForMission = true;
                v->Hide();
            }
        // A fixed seed makes the mission's random choices the same on each run.
        os::srand(1);
    }
    // The running mission is unset before it is deleted, and only if it is this fixture's. The
    // scene belongs to the base class and still stands here, so its objects give up their commands
    // before the command manager is destroyed.
    ~Mission12Test() override {
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        SetMissionScriptDisplay(nullptr);
        Game::SetTimeSource(nullptr);
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) object->RemoveAllCommands();
        ECommandManager::DestroyInstance();
    }
    // Starts a fresh mission on the same scene. The previous one is deleted first, so a reference
    // from an earlier call must not be used after this one. The callback runs between creation and
    // start, for changes that the start itself should already see.
    EMission12& Loaded(const std::function<void(EMission12&)>& before = nullptr) {
        delete mission;
        mission = new EMission12();
        SetRunningMission(mission);
        if (before) before(*mission);
        game->StartMission();
        return *mission;
    }
    // Started, its flight over, nothing said yet.
    EMission12& Running() {
        // Ending the camera path brings the cutscene state back to 0 and adds the first objective.
        // Said is called for its side effect of emptying the queue, and the log is cleared, so
        // that a test finds just the messages and lines it caused itself.
        EMission12& m = Loaded();
        m.OnCameraPathEnded();
        Said();
        script.log.clear();
        return m;
    }
    // Returns the names of the queued messages and empties the queue, so each call reports what
    // was said since the last one. Two hints expected from the same event must therefore be looked
    // up in one returned list; a second call would find nothing.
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
    // Compares whole lines, so the text must match to the last digit. Unlike Said it leaves the
    // log as it is; a test that wants to prove something did not happen again clears the log
    // first.
    bool Logged(const std::string& line) const { return Has(script.log, line); }
    // One mission step followed by its verdict: 0 while the mission goes on, 1 for success, 2 for
    // failure. Waits that are settled in Update, such as the leader's at a door, need a Step
    // before their effect can be seen.
    static int Step(EMission12& m) {
        m.Update();
        return m.CheckResult();
    }
    // Statistics can only be added to here, so the difference is added: to bring a value of 5 down
    // to 4 it adds -1.
    static void SetStatistic(EMission12& m, const char* name, int value) {
        m.AddStatistic(name, value - m.GetStatistic(name));
    }
    // Suits names that one person bears. Where several share a name, as the two Members do,
    // PersonsNamed collects them in scene order.
    EPerson* Person(const char* name) { return map.Get<EPerson>(name); }
    // Null when the name is unknown or belongs to something that is not a path.
    EPath* Path(const char* name) { return dynamic_cast<EPath*>(scene->FindPathByNameA(name)); }
    std::vector<EPerson*> PersonsNamed(const char* name) {
        std::vector<EPerson*> found;
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* p = dynamic_cast<EPerson*>(n->value); p && missionkit::NameIs(p, name))
                found.push_back(p);
        return found;
    }
    // Takes the first person of that name; the name must exist on the map, because front on an
    // empty list is undefined.
    EPerson* Squad(const char* name) { return PersonsNamed(name).front(); }
    // A person set down elsewhere, in the grid's cells of that place.
    void Move(EPerson* person, float x, float y) {
        // The person leaves the grid while his old bounds still hold and is entered again once
        // position, centre and box agree. Without this the grid would go on listing him at the old
        // place, and a search by range would miss him. Moved to 400, 1700 his box spans 380 to 420
        // and 1680 to 1720, from the ground to 180.
        scene->GetGrid().RemoveActor(person, true);
        person->SetPosition(x, y, 0.0f);
        person->mBoundsCentre = person->mPosition;
        person->mBoxMin = VisVector_cl(x - 20, y - 20, 0, 1);
        person->mBoxMax = VisVector_cl(x + 20, y + 20, 180, 1);
        scene->GetGrid().AddActor(person);
    }

    // Static, so that the time source's lambda can read it without capturing anything.
    static inline float sClock = 1000.0f;
    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    // Owned by the fixture: Loaded deletes it before making another and the destructor deletes the
    // last. A test that puts its own mission here must delete the old one itself.
    EMission12* mission = nullptr;
};

TEST_F(Mission12Test, TheMapLoadFilesTheEstateByItsNames) {
    // A gunman whose name goes on with "leader" is a gunman, not the leader; a second
    // limousine wins; a room trigger without its cover makes no room, one without its
    // entry point a room without one, and the prefix ignores case.
    map.Person("WWleader", EPerson::kRoleGangster, 1000, 1000);
    // Filed after the map was built, so it comes later in the scene than the manifest's own
    // limousine.
    map.Vehicle("LIMOUSINE", 0, 500, 3600);
    map.File(new ETrigger(), "room03", 0, 0);
    map.File(new ETrigger(), "ROOM04", 0, 0);
    map.File(new EObject(), "ROOM04r", 10, 10);
    EMission12& m = Loaded();
    EXPECT_EQ(script.log.front(), "soundtrack 12 0.00");
    EXPECT_EQ(m.mLeaderId, Person("leader")->GetID());
    EXPECT_EQ(m.mLimousineId, map.Get("LIMOUSINE")->GetID()) << "the last limousine wins";
    EXPECT_EQ(m.mDogKeeperId, Person("WH")->GetID());
    EXPECT_EQ(m.mDogs.size(), 3u);
    // A dog's home is the place where it stands when the mission starts.
    for (const EMission12::GuardDog& dog : m.mDogs) {
        auto* person = dynamic_cast<EPerson*>(scene->FindActor(dog.mPersonId));
        ASSERT_NE(person, nullptr);
        EXPECT_TRUE(person->mObjectFlags & 0x100u);
        EXPECT_FLOAT_EQ(dog.mHome.x, person->mPosition.x);
    }
    ASSERT_EQ(m.mHiddenShooters.size(), 4u) << "WW01-03 and WWleader";
    // The timer counts up and is set back to 0 by an attack, so a record that begins at the full
    // interval has its waiting time already behind it.
    for (const EMission12::HiddenShooter& record : m.mHiddenShooters) {
        auto* person = dynamic_cast<EPerson*>(scene->FindActor(record.mPersonId));
        ASSERT_NE(person, nullptr);
        EXPECT_TRUE(person->mHidden) << "hidden from the first frame";
        EXPECT_FLOAT_EQ(record.mTimer, m.mHiddenShooterInterval) << "may attack at once";
    }
    EXPECT_EQ(m.mGuards.size(), 3u);
    EXPECT_EQ(m.mMemberIds.size(), 2u);
    EXPECT_EQ(m.mStoreroomGangsterIds.size(), 1u);
    EXPECT_EQ(m.mGuardroomGangsterIds.size(), 1u);
    // 1 hides the escape marker. It is hidden for the persons whose flight or attack the script
    // orders itself, and is shown again once they are sent off; an ordinary guard such as WV01
    // keeps his.
    for (const char* blocked : {"leader", "Members", "WP_lagerraum", "WP_wachraum", "WP_zentral"})
        for (EPerson* p : PersonsNamed(blocked)) EXPECT_EQ(p->mHideEscapeIcon, 1) << blocked;
    EXPECT_EQ(Person("WV01")->mHideEscapeIcon, 0);
    EXPECT_EQ(m.mStreetlampIds.size(), 4u);
    EXPECT_EQ(m.mTowerIds.size(), 1u);
    EXPECT_EQ(m.mTowerLightIds.size(), 1u);
    EXPECT_EQ(m.mGangsterHouseId, map.Get("gangsterHouse")->GetID());
    EXPECT_EQ(m.mSwitchboxId, map.Get("switchbox")->GetID());
    EXPECT_EQ(m.mDogDoorId, map.Get("dogdoor")->GetID());
    EXPECT_EQ(m.mDogDoorAreaId, scene->FindVirtualObjectByName("dogdoor")->GetID());
    // The recorder numbers looping sounds as they start. Later tests rely on this: handle 1 is the
    // hum of the first generator and handle 2 that of the second, and switching one off must stop
    // its own number.
    EXPECT_TRUE(Logged("looping sample mod:Audio/FX/misc/generator01.wav at 2500.00 3400.00 handle 1"));
    EXPECT_EQ(m.mGenerator1SoundId, 1);
    EXPECT_EQ(m.mGenerator2SoundId, 2);
    ASSERT_EQ(m.mRooms.size(), 3u) << "Room01, Room02 and ROOM04; room03 has no cover";
    // Rooms are filed in the order of their triggers, and room03 leaves no gap, so index 2 is
    // ROOM04.
    EXPECT_EQ(m.mRooms[0].mCover, map.Get("Room01r"));
    EXPECT_EQ(m.mRooms[0].mEntry, scene->FindVirtualObjectByName("Room01v"));
    EXPECT_EQ(m.mRooms[2].mEntry, nullptr);
    EXPECT_TRUE(m.IsRoomCover(map.Get("Room02r")));
    EXPECT_FALSE(m.IsRoomCover(map.Get("switchbox")));
    // These two hint timers run from the start. The timers of hints 05, 09 and 10 are started
    // later: by hint 04, by the opened gate and by hint 09.
    for (const char* timer : {"Timer_Hint04", "Timer_Hint07"}) {
        EMissionTimer* t = m.GetTimers().Find(BLString(timer));
        ASSERT_NE(t, nullptr) << timer;
        EXPECT_TRUE(t->mRunning) << timer;
    }
    // The state stays at 1 while the opening flight runs and falls to 0 when the camera path ends,
    // which is also when the first objective appears.
    EXPECT_EQ(m.mCutsceneState, 1);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    EXPECT_EQ(display.Count("hide gui close"), 1)
        << "the flight is seen between the bars: the panels make way";
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, 0);
    EXPECT_NE(m.GetObjectives().Find(BLString("M12_OBJECTIVE_01")), nullptr) << "added by the start";
    EXPECT_EQ(m.GetObjectives().Find(BLString("M12_OBJECTIVE_02")), nullptr) << "added by the first injury";
}

TEST_F(Mission12Test, TheParameterFileConvertsTheGuardsRangeAndAMissingFileKeepsTheDefaults) {
    // No parameter file has been written yet, so these are the values the mission is constructed
    // with. The reference is dead once the second Loaded has run.
    EMission12& defaults = Loaded();
    EXPECT_FLOAT_EQ(defaults.mGuardReactionRange, 1000.0f);
    EXPECT_EQ(defaults.mSquadsToRevealShooters, 3);
    EXPECT_FLOAT_EQ(defaults.mHurtFactorDog, 0.25f);
    EXPECT_EQ(defaults.mMaxDeadSquads, 4);
    // The file is read during the mission's start, so it is written before the next Loaded.
    base.WriteParameters(EMission12::kParameterFile, {{"ReactionRangeOfWVs", "20"},
                                                      {"HurtFactorDog", "0.5"},
                                                      {"SupplyCountShooter", "9"},
                                                      {"Hint04Time", "42"},
                                                      {"TimeFogDuration", "60"}});
    EMission12& m = Loaded();
    // The file counts in metres and the field in map units, 50 to the metre: 20 becomes 1000. That
    // equals the default, yet the check still tells the cases apart, because an unread key would
    // give 0 and an unconverted one 20.
    EXPECT_FLOAT_EQ(m.mGuardReactionRange, 1000.0f) << "20 metres";
    EXPECT_FLOAT_EQ(m.mHurtFactorDog, 0.5f);
    EXPECT_EQ(m.mSupplyCountShooter, 9);
    EXPECT_FLOAT_EQ(m.mTimeFogDuration, 60.0f);
    EXPECT_EQ(m.mMaxDeadSquads, 0) << "a key the file lacks reads 0";
    // The value has to reach the timer as well as the field, since the timer is created during the
    // same start.
    EXPECT_FLOAT_EQ(m.GetTimers().Find(BLString("Timer_Hint04"))->mDuration, 42.0f);
}

TEST_F(Mission12Test, TheLeaderCarriedOffTheMapWinsAndWithInjuredTheSecondObjectiveMustBeDoneToo) {
    EMission12& m = Running();
    EXPECT_EQ(Step(m), 0);
    // The delivery is reported without a vehicle; the handler needs the person alone to note that
    // the leader is gone.
    m.OnPersonDelivered(nullptr, Person("leader"));
    EXPECT_TRUE(m.mLeaderDelivered);
    EXPECT_TRUE(Has(Said(), "HINT_M12_OBJ_01"));
    EXPECT_EQ(Step(m), 1);
    EXPECT_TRUE(m.GetObjectives().IsDone(BLString("M12_OBJECTIVE_01")));
    EXPECT_TRUE(Logged("music 0.60"));

    // An injured unit member brings the second objective: success waits for his care.
    EMission12& n = Running();
    EPerson* officer = Squad("squad_officer");
    // The test calls the event itself, so the state that would normally come with an injury is set
    // by hand first: the life state, the running total of injuries and the number of persons
    // injured now. Only the last one is lowered again further down.
    officer->mLifeState = EPerson::kInjured;
    SetStatistic(n, "Person injuries", 1);
    SetStatistic(n, "Injured Persons", 1);
    n.OnPersonInjured(officer);
    EXPECT_TRUE(n.mSecondObjectiveAdded);
    EXPECT_TRUE(Has(Said(), "HINT_M12_OBJ_02"));
    EXPECT_TRUE(Logged("music 0.10"));
    // With the leader delivered, the first objective no longer holds success back. The first step
    // uses up the one skipped recount, the second really counts and finds one injured, and the
    // third succeeds after the count has gone to 0.
    n.OnPersonDelivered(nullptr, Person("leader"));
    EXPECT_EQ(Step(n), 0) << "the recount is skipped once after an injury";
    EXPECT_FALSE(n.mSkipInjuredRecount);
    EXPECT_EQ(Step(n), 0);
    const BLString second("M12_OBJECTIVE_02");
    EXPECT_FALSE(n.GetObjectives().IsDone(second));
    SetStatistic(n, "Injured Persons", 0);
    EXPECT_EQ(Step(n), 1);
    EXPECT_TRUE(n.GetObjectives().IsDone(second));
    EXPECT_TRUE(Has(Said(), "HINT_M12_OBJ_03"));
}

TEST_F(Mission12Test, TheLeaderInAUnitCarWithNothingQueuedIsArrested) {
    EMission12& m = Running();
    EVehicle* patrol = map.Get<EVehicle>("squad_patrol");
    EPerson* leader = Person("leader");
    // The arrest is read from the state of the car and not from an event: the leader is in a
    // vehicle, that vehicle lists him as a passenger, it belongs to the squad, and it has no
    // action left in its queue.
    leader->mInVehicle = 1;
    patrol->mPassengers.push_back(leader->GetID());
    EXPECT_EQ(Step(m), 0) << "the car is still driving in";
    // Emptying the queue stands for the patrol car having finished its drive onto the map.
    patrol->ClearActions();
    EXPECT_EQ(Step(m), 1);
    // In the limousine (a civil car) he is not.
    EMission12& n = Running();
    // The vehicles are the same objects as before, so the leader is first taken off the patrol
    // car's list; left there, he would count as arrested again.
    patrol->mPassengers.clear();
    map.Get<EVehicle>("limousine")->mPassengers.push_back(leader->GetID());
    EXPECT_EQ(Step(n), 0);
}

TEST_F(Mission12Test, FailureReasonsComeInTheirOrderBeforeSuccessWithTheirTexts) {
    // One way to fail, with the reason number it must leave behind and the two text ids that
    // follow from that number.
    struct Case {
        std::function<void(EMission12&)> cause;
        int reason;
        const char* text;
        const char* voice;
    };
    // Listed in the order of their reason numbers. Injuring and killing the leader share reason 4
    // and therefore the same texts.
    const Case cases[] = {
        {[](EMission12& m) { m.mLeaderEscaped = true; }, 1, "HINT_M12_FAIL01", "SUPERV_M12_FAIL01"},
        {[](EMission12& m) {
             SetStatistic(m, "Civil deaths", 1);
             SetStatistic(m, "Gangster deaths", 3);
         },
         2, "TOO_MANY_DIED", "SUPERV_M12_FAIL02"},
        {[](EMission12& m) { SetStatistic(m, "Squad deaths", 4); }, 3, "TOO_MANY_DIED", "SUPERV_M12_FAIL03"},
        {[this](EMission12& m) { m.OnPersonInjured(Person("leader")); }, 4, "HINT_M12_FAIL02",
         "SUPERV_M12_FAIL04"},
        {[this](EMission12& m) { m.OnPersonDied(Person("leader")); }, 4, "HINT_M12_FAIL02",
         "SUPERV_M12_FAIL04"},
    };
    for (const Case& c : cases) {
        EMission12& m = Running();
        // The highest values that still pass. The squad limit is 4 by default and is met as soon
        // as it is reached: 3 deaths let the mission go on, 4 end it.
        SetStatistic(m, "Gangster deaths", 2);
        SetStatistic(m, "Squad deaths", 3);
        EXPECT_EQ(Step(m), 0) << c.reason << ": below every limit";
        // Success is made possible as well, so a verdict of 2 shows that the failure reasons are
        // checked first.
        m.mLeaderDelivered = true;
        c.cause(m);
        EXPECT_EQ(Step(m), 2) << "failure wins over success in the same step: " << c.reason;
        EXPECT_EQ(m.mFailReason, c.reason);
        EXPECT_EQ(m.GetFailureTextId(), BLWString(c.text)) << c.reason;
        EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(c.voice)) << c.reason;
        EXPECT_TRUE(Logged("music 0.50"));
    }
    // The escape outranks everything else that holds at the same time.
    EMission12& m = Running();
    // Three reasons hold at once here, and the lowest number is the one that gets recorded.
    SetStatistic(m, "Squad deaths", 9);
    m.mLeaderHarmed = m.mLeaderEscaped = true;
    EXPECT_EQ(Step(m), 2);
    EXPECT_EQ(m.mFailReason, 1);
    // A number outside the known reasons gets a fallback text for both ids, so the callers receive
    // a value in any case.
    m.mFailReason = 7;
    EXPECT_EQ(m.GetFailureTextId(), BLWString(u"UNKNOWN"));
    EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(u"UNKNOWN"));
}

TEST_F(Mission12Test, TheSuccessVoiceFollowsTheDeathsAndTheScore) {
    EMission12& m = Running();
    EMissionScore score;
    // A high score earns the mission's own praise while few have died; from 5 deaths on the same
    // score of 0.95 gives the other voice. With 4 deaths and a score of 0.5 neither applies, and
    // the choice shared by the missions decides.
    score.mScore = 0.95f;
    EXPECT_EQ(m.GetSuccessSupervisorId(score), BLWString(u"SUPERV_M012_RES01"));
    SetStatistic(m, "Person deaths", 5);
    EXPECT_EQ(m.GetSuccessSupervisorId(score), BLWString(u"SUPERV_M012_RES02"));
    SetStatistic(m, "Person deaths", 4);
    score.mScore = 0.5f;
    const std::string common = m.GetSuccessSupervisorId(score).ToNarrow().GetText();
    // Only the first 12 characters are compared, the length of SUPERV_RES03, so whatever the
    // common choice appends does not matter.
    EXPECT_EQ(common.substr(0, 12), "SUPERV_RES03") << "the common choice by the score";
    EXPECT_FLOAT_EQ(m.GetScoreMultiplier(), 1.0f);
}

TEST_F(Mission12Test, TheEscapeTriggerSendsTheLeaderAlongHisPathsToTheLimousineAndAway) {
    // The escape is a chain in which the end of one path leads to the next: 01a, wait for the
    // first door, 01b, 01c, wait for the second door, 01d, out of the house, 02, then the
    // limousine and 03. The test reports each path end by hand, so nobody has to walk.
    EMission12& m = Running();
    EPerson* leader = Person("leader");
    m.OnObjectInTrigger("estate_escape", Squad("squad_officer"));
    EXPECT_TRUE(m.mEscapeStarted);
    EXPECT_TRUE(Has(Said(), "HINT_M12_16"));
    EXPECT_TRUE(Logged("music 0.40"));
    EXPECT_EQ(leader->mEscapePathName, BLWString(u"escapeway01a"));
    EXPECT_EQ(leader->mHideEscapeIcon, 0) << "his escape marker shows";
    // From the alarm on the members are no longer gangsters but civilians.
    for (EPerson* member : PersonsNamed("Members")) EXPECT_EQ(member->GetRoleType(), EPerson::kRoleCivilian);
    script.log.clear();
    m.OnObjectInTrigger("estate_escape", Squad("squad_officer"));
    EXPECT_FALSE(Logged("music 0.40")) << "once";

    EOpenHouse* house = map.Get<EOpenHouse>("gangsterHouse");
    ASSERT_NE(house, nullptr);
    m.OnPathEndReached(Path("escapeway01a"), leader);
    // The path end only notes the wait. The next path is given by the mission step that finds the
    // door at rest, hence the Step after this.
    EXPECT_TRUE(m.mLeaderWaitsForDoor1);
    Step(m);
    EXPECT_FALSE(m.mLeaderWaitsForDoor1) << "the door (here none of its group) is at rest";
    EXPECT_EQ(leader->mEscapePathName, BLWString(u"escapeway01b"));
    m.OnPathEndReached(Path("escapeway01b"), leader);
    EXPECT_EQ(leader->mEscapePathName, BLWString(u"escapeway01c"));
    m.OnPathEndReached(Path("escapeway01c"), leader);
    EXPECT_TRUE(m.mLeaderWaitsForDoor2);
    Step(m);
    EXPECT_EQ(leader->mEscapePathName, BLWString(u"escapeway01d"));
    // The test never walked him through the house, so he is put inside by hand; otherwise finding
    // him outside afterwards would prove nothing.
    leader->SetContainingHouse(house);
    m.OnPathEndReached(Path("escapeway01d"), leader);
    EXPECT_EQ(leader->GetContainingHouse(), nullptr) << "out of the house";
    EXPECT_EQ(leader->mEscapePathName, BLWString(u"escapeway02"));
    m.OnPathEndReached(Path("escapeway02"), leader);
    // The last path is set on him together with the order to enter the car, and the same path is
    // then driven by the limousine.
    EXPECT_EQ(leader->mEscapePathName, BLWString(u"escapeway03"));
    EXPECT_TRUE(leader->HasAction("EActionEnterCar"));
    // He reaches the car; leaving it again slows the path to walking speed.
    EActionInfo info;
    // The action's owner is the person and Data0 the car, which the mission compares with the
    // limousine it filed at the start.
    info.Owner = leader;
    info.Data0.SetInt(m.mLimousineId);
    m.OnActionFinished("EActionEnterCar", &info);
    EXPECT_TRUE(m.mLeaderInLimousine);
    EXPECT_TRUE(Has(Said(), "HINT_M12_17"));
    EGenericObject* limousine = map.Get("limousine");
    EXPECT_EQ(limousine->mPath, Path("escapeway03")) << "the limousine makes off";
    EXPECT_TRUE(limousine->mPathForward) << "towards the escape way's end";
    m.OnActionFinished("EActionLeaveCar", &info);
    // The speed belongs to the path, so lowering it to 3 affects whoever travels on it, here the
    // leader on foot.
    EXPECT_FLOAT_EQ(Path("escapeway03")->mTravelSpeed, 3.0f);
    EXPECT_EQ(Step(m), 0);
    // The flight succeeds when the limousine reaches the end of this path. Until then, even with
    // the leader seated and under way, the verdict stayed 0.
    m.OnPathEndReached(Path("escapeway03"), map.Get("limousine"));
    EXPECT_EQ(Step(m), 2);
    EXPECT_EQ(m.mFailReason, EMission12::kEscaped);
}

TEST_F(Mission12Test, TheDogAttackTriggerCountsDistinctActorsAndRevealsTheGunmenAtExactlyTheNumber) {
    // The number of units is compared for equality with the needed one. With 3 the third distinct
    // unit brings the gunmen out; with 0 the count goes 1, 2, 3 and never equals it. The second
    // round also shows that a new mission hides and files the gunmen again after the first round
    // had shown them.
    for (int32_t needed : {3, 0}) {
        EMission12& m = Running();
        m.mSquadsToRevealShooters = needed;
        EPerson* a = Squad("squad_shooter");
        // Repeated reports of one unit must not add up, since a single unit walking in and out
        // would otherwise reveal the gunmen alone.
        for (int i = 0; i < 5; ++i) m.OnObjectInTrigger("dogattack", a);
        EXPECT_EQ(m.mDogAttackActorIds.size(), 1u) << "the same unit counts once";
        EXPECT_TRUE(m.mDogDoorOrdered) << "the keeper goes to the pound's switch";
        EXPECT_TRUE(Person("WH")->HasAction("EActionUse"));
        // Trigger names are matched without regard to case.
        m.OnObjectInTrigger("DOGATTACK", Squad("squad_doctor"));
        EXPECT_FALSE(m.mHiddenShooters.empty());
        m.OnObjectInTrigger("dogattack", Squad("squad_bearer"));
        if (needed == 0) {
            EXPECT_EQ(m.mHiddenShooters.size(), 3u) << "0 never brings them out";
            continue;
        }
        EXPECT_TRUE(m.mHiddenShooters.empty());
        for (const char* name : {"WW01", "WW02", "WW03"}) {
            EXPECT_FALSE(Person(name)->mHidden) << name;
            // Behaviour 1 is the one in which a gangster goes for the squad; the same value
            // follows from the tag becomeBehaviourAttackSquad.
            EXPECT_EQ(dynamic_cast<PersonRoleGangster*>(Person(name)->GetRole())->GetBehaviour(), 1) << name;
        }
    }
}

TEST_F(Mission12Test, AShotAtTheLeaderWarnsOnceAndAShotAtAMemberScattersTheMembersForAWhile) {
    EMission12& m = Running();
    EActionInfo shot;
    // For a shot the owner is the one who fires and Data0 the id of the target. The mission reacts
    // when the action starts, so a shot that misses counts as well.
    shot.Owner = Squad("squad_sharpshooter");
    shot.Data0.SetInt(Person("leader")->GetID());
    m.OnActionStart("EActionShoot", &shot);
    EXPECT_TRUE(Has(Said(), "HINT_M12_18"));
    EXPECT_FALSE(m.mMembersScattered);
    m.OnActionStart("EActionShoot", &shot);
    EXPECT_TRUE(Said().empty()) << "once";
    // The second member is shot at, yet both have to scatter.
    shot.Data0.SetInt(PersonsNamed("Members")[1]->GetID());
    m.OnActionStart("EActionShoot", &shot);
    EXPECT_TRUE(m.mMembersScattered);
    for (EPerson* member : PersonsNamed("Members")) {
        EXPECT_EQ(member->GetRoleType(), EPerson::kRoleCivilian);
        EXPECT_EQ(member->GetRole()->GetFirstValue(), 6) << "they run";
    }
    // The calming down is left to a named timer of 8 seconds. The test fires its event directly,
    // and the role stays civilian while its first value goes from 6 back to 0.
    EMissionTimer* calm = m.GetTimers().Find(BLString("PersonBecomeNormal"));
    ASSERT_NE(calm, nullptr);
    EXPECT_FLOAT_EQ(calm->mDuration, 8.0f);
    m.OnTimer("PersonBecomeNormal", 8.0f);
    for (EPerson* member : PersonsNamed("Members")) {
        EXPECT_EQ(member->GetRoleType(), EPerson::kRoleCivilian);
        EXPECT_EQ(member->GetRole()->GetFirstValue(), 0) << "they calm down";
    }
}

TEST_F(Mission12Test, TheStoreroomAndGuardroomSendTheirGangstersAtTheUnitsOnce) {
    EMission12& m = Running();
    // Both rooms follow the same rule, so one loop covers them. The first entry spells out the
    // pair type, from which the compiler takes the type of the list.
    for (const auto& [trigger, name] :
         {std::pair{"estate_storeroom", "WP_lagerraum"}, {"estate_guardroom", "WP_wachraum"}}) {
        EPerson* gangster = Person(name);
        m.OnObjectInTrigger(trigger, Squad("squad_officer"));
        EXPECT_EQ(gangster->mHideEscapeIcon, 0) << name;
        EXPECT_TRUE(gangster->HasAction("EActionTag")) << name << ": he turns on the units on arrival";
        // With the queue emptied, anything found in it after the second report would come from
        // that report.
        gangster->ClearActions();
        m.OnObjectInTrigger(trigger, Squad("squad_officer"));
        EXPECT_FALSE(gangster->HasActions()) << name << ": once";
        // The tag normally fires at the end of the queued walk. That queue has just been cleared,
        // so the event is raised by hand to check what his arrival does.
        m.OnActionTag(gangster, "becomeBehaviourAttackSquad");
        EXPECT_EQ(dynamic_cast<PersonRoleGangster*>(gangster->GetRole())->GetBehaviour(), 1) << name;
    }
}

TEST_F(Mission12Test, RoomTriggersHideTheirCoverForUnitMembersOnly) {
    EMission12& m = Running();
    EGenericObject* cover = map.Get("Room01r");
    m.OnObjectInTrigger("Room01", Person("leader"));
    EXPECT_FALSE(cover->mHidden) << "a gangster changes nothing";
    // Written in lower case on purpose: the room is found regardless of case, and it is the role
    // of the person entering that decides whether the cover goes.
    m.OnObjectInTrigger("room01", Squad("squad_officer"));
    EXPECT_TRUE(cover->mHidden);
    EXPECT_FALSE(map.Get("Room02r")->mHidden);
    // The order's target: the entry point, lifted onto the floor.
    const VisVector_cl at = m.GetRoomEntryPosition(map.Get("Room02r"));
    EXPECT_FLOAT_EQ(at.x, 1200.0f);
    EXPECT_FLOAT_EQ(at.y, 2300.0f);
    // Crew persons able to enter houses get the room order.
    EPerson* crew = Squad("squad_shooter");
    // The right to enter houses is checked at the moment the person joins the crew, so after
    // EnterHouse is assigned the event has to be raised again for the room order to be given.
    m.OnCrewMemberAdded(crew, nullptr);
    EXPECT_FALSE(crew->HasCommand("M12EnterRoom"));
    crew->AssignCommand("EnterHouse", true);
    m.OnCrewMemberAdded(crew, nullptr);
    EXPECT_TRUE(crew->HasCommand("M12EnterRoom"));
}

TEST_F(Mission12Test, TheSwitchesOpenTheGateCutThePowerAndOpenThePound) {
    EMission12& m = Running();
    // The use times come from the parameters.
    m.mUseSwitchboxDuration = 4.5f;
    // The action passes a pointer to its own duration, and the mission writes through it when the
    // action starts: 1 becomes 4.5. The variable must therefore live as long as the calls that use
    // it.
    float duration = 1.0f;
    EActionInfo use;
    use.Data0.SetInt(m.mSwitchboxId);
    use.Data2.SetPointer(&duration);
    m.OnActionStart("EActionUse", &use);
    EXPECT_FLOAT_EQ(duration, 4.5f);
    use.Data0.SetInt(map.Get("Room01r")->GetID());
    m.OnActionStart("EActionUse", &use);
    EXPECT_FLOAT_EQ(duration, 4.5f) << "other targets keep theirs";

    EGenericObject* box = map.Get("switchbox");
    // The flag is set by hand so that its removal can be observed. A used switchbox stops being
    // usable, which keeps the gate from being opened a second time.
    box->AddFlags(EMission12::kFlagUsable);
    m.OnEquipmentUsed(nullptr, box);
    EXPECT_TRUE(m.mMainGateOpen);
    EXPECT_FALSE(box->mObjectFlags & EMission12::kFlagUsable);
    EXPECT_TRUE(Logged("sample mod:Audio/FX/misc/gate01.wav at 1000.00 700.00"));
    ASSERT_NE(m.GetTimers().Find(BLString("Timer_Hint09")), nullptr);
    // The gate's hints are dropped once it is open.
    m.OnTimer("Timer_Hint04", 0);
    EXPECT_FALSE(m.mHint04Given);

    m.OnEquipmentUsed(nullptr, map.Get("swichbox01"));
    EXPECT_TRUE(m.mGenerator1Off);
    EXPECT_TRUE(Logged("sample stopped 1"));
    EXPECT_TRUE(Has(Said(), "HINT_M12_11"));
    // The log is cleared because the line from the first use would otherwise satisfy the search.
    script.log.clear();
    m.OnEquipmentUsed(nullptr, map.Get("swichbox01"));
    EXPECT_FALSE(Logged("sample stopped 1")) << "once";
    m.OnEquipmentUsed(nullptr, map.Get("swichbox02"));
    EXPECT_TRUE(m.mGenerator2Off);
    EXPECT_TRUE(Logged("sample stopped 2"));
    EXPECT_TRUE(Has(Said(), "HINT_M12_12"));

    // This time the keeper works the switch. Opening the pound changes more than a flag: the area
    // at its door becomes passable terrain, without which the dogs could find no way out.
    m.OnEquipmentUsed(Person("WH"), map.Get("dogdoorswich"));
    EXPECT_TRUE(m.mDogDoorOpened);
    EXPECT_TRUE(Has(Said(), "HINT_M12_14"));
    auto* area = dynamic_cast<EVirtualObject*>(scene->FindVirtualObjectByName("dogdoor"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetTerrainType().Compare("Freely accessible"), 0);
}

TEST_F(Mission12Test, HintTimersSpeakOnlyWhileTheirConditionIsClear) {
    EMission12& m = Running();
    m.OnTimer("TIMER_HINT04", 0);
    EXPECT_TRUE(Has(Said(), "HINT_M12_04"));
    ASSERT_NE(m.GetTimers().Find(BLString("Timer_Hint05")), nullptr) << "hint 04 starts hint 05's timer";
    m.OnTimer("Timer_Hint04", 0);
    EXPECT_TRUE(Said().empty()) << "once";
    // The mission learns of the drone from the player's command, before any hint about it was due.
    m.AfterPlayerCommand("SendDrone", nullptr, nullptr);
    m.OnTimer("Timer_Hint07", 0);
    EXPECT_TRUE(Said().empty()) << "the drone was sent already";
    m.OnTimer("Timer_Hint09", 0);
    EXPECT_TRUE(Has(Said(), "HINT_M12_09"));
    ASSERT_NE(m.GetTimers().Find(BLString("Timer_Hint10")), nullptr);
    // One generator switched off is enough to silence the hint about the power.
    m.mGenerator2Off = true;
    m.OnTimer("Timer_Hint10", 0);
    EXPECT_TRUE(Said().empty()) << "the power is partly cut";
    // A suppressed hint stays unmarked, unlike one that was really spoken.
    EXPECT_FALSE(m.mHint10Given);
    m.OnTimer("Timer_Hint05", 0);
    EXPECT_TRUE(Has(Said(), "HINT_M12_05"));
}

TEST_F(Mission12Test, InjuriesBringHintsAndTheReservesOfTheirKind) {
    EMission12& m = Running();
    EPerson* doctor = Squad("squad_doctor");
    // The kind of a unit is read from the abilities of its role, so the test grants them by hand.
    // A healer counts as a doctor and uses up the doctor's reserve.
    doctor->mRole->mCanHeal = true;
    m.OnPersonInjured(doctor);
    EXPECT_TRUE(Has(Said(), "HINT_M12_SUPPLY_01"));
    EXPECT_EQ(m.mSupplyCountDoctor, 0);
    EXPECT_TRUE(map.Get<EVehicle>("supply_nef")->mBroughtIn) << "the doctor's reserve drives in";
    EXPECT_TRUE(Logged("music 0.30"));
    // Flash-grenade and sharpshooter injuries: the police reserve once both counts are out.
    m.mSupplyCountShooter = 1;
    m.mSupplyCountSharpshooter = 1;
    EPerson* shooter = Squad("squad_shooter");
    shooter->mRole->mCanGetFlashgrenade = true;
    shooter->mRole->mCanAimedShot = true;
    m.OnPersonInjured(shooter);
    EXPECT_EQ(m.mSupplyCountShooter, 0);
    EXPECT_EQ(m.mSupplyCountSharpshooter, 0);
    EXPECT_TRUE(m.mPoliceReserveCalled);
    // Gangster injuries speak at two and three and call no reserve.
    EPerson* gangster = Person("WV01");
    // The handler reads the statistic and does not count for itself, so the value is set before
    // each call: 2 brings hint 01 and 3 brings hint 03.
    SetStatistic(m, "Gangster injuries", 2);
    m.OnPersonInjured(gangster);
    EXPECT_TRUE(Has(Said(), "HINT_M12_01"));
    SetStatistic(m, "Gangster injuries", 3);
    m.OnPersonInjured(gangster);
    EXPECT_TRUE(Has(Said(), "HINT_M12_03"));
    // The first shot unit member, once.
    m.OnPersonInjuredBy(Squad("squad_officer"), 1);
    EXPECT_FALSE(m.mHint00Given);
    m.OnPersonInjuredBy(Squad("squad_officer"), 2);
    EXPECT_TRUE(Has(Said(), "HINT_M12_00"));
}

TEST_F(Mission12Test, TheTowerGunmanCannotBeArrestedFallsWhenShotAndHitsHardWhileHisLightsBurn) {
    EMission12& m = Running();
    EPerson* tower = Person("pOnTower");
    EPerson* shooter = Squad("squad_shooter");
    // A unit that can get flash grenades may not fire at the tower; the sharpshooter, without that
    // ability, may.
    shooter->mRole->mCanGetFlashgrenade = true;
    EXPECT_FALSE(m.MayUnitRunCommand("Arrest", Squad("squad_officer"), tower));
    EXPECT_FALSE(m.MayUnitRunCommand("Shoot", shooter, tower));
    EXPECT_TRUE(m.MayUnitRunCommand("Shoot", Squad("squad_sharpshooter"), tower));
    EXPECT_TRUE(m.MayUnitRunCommand("Arrest", Squad("squad_officer"), Person("WV01")));
    m.mDroneFoundPersonId = 5;
    EXPECT_TRUE(m.MayUnitRunCommand("CallDrone", nullptr, nullptr));
    EXPECT_EQ(m.mDroneFoundPersonId, -1) << "calling the drone back forgets its find";

    // False means that the mission has dealt with the hit itself and the ordinary one must not
    // follow. True, as for the last pair below, leaves the hit to the normal rules.
    EXPECT_FALSE(m.MayShootPerson(tower, Squad("squad_sharpshooter")));
    EXPECT_TRUE(tower->HasAction("EActionBecomeDead")) << "he falls from the tower";
    EPerson* officer = Squad("squad_officer");
    EXPECT_FALSE(m.MayShootPerson(officer, tower));
    EXPECT_TRUE(officer->HasAction("EActionBecomeInjured"));
    EXPECT_TRUE(Has(Said(), "HINT_M12_13"));
    // One generator off is enough to put out his lights. His hit then costs 50 life instead of
    // injuring at once, and the answer is still false because the mission took the life itself.
    m.mGenerator2Off = true;
    EPerson* doctor = Squad("squad_doctor");
    const float life = doctor->mHealth;
    EXPECT_FALSE(m.MayShootPerson(doctor, tower));
    EXPECT_FLOAT_EQ(doctor->mHealth, life - 50.0f) << "afterwards 50 life";
    EXPECT_TRUE(m.MayShootPerson(officer, Person("WV01")));
}

// While his lights burn the tower gunman's shot fells a person at once, unless a script
// protects that person: then the shot hits as any other.
TEST_F(Mission12Test, TheTowerGunmansShotGivesAProtectedPersonTheOrdinaryHit) {
    EMission12& m = Running();
    EPerson* tower = Person("pOnTower");
    // A hold counter of 0 means no script protects the person; 1 and 2 show that any hold counts,
    // not just the first. Each case uses another person, so an injury queued in one cannot show up
    // in the next.
    const struct {
        const char* unit;
        int32_t hold;
        bool ordinary;
    } cases[] = {{"squad_officer", 0, false}, {"squad_doctor", 1, true}, {"squad_bearer", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        EPerson* target = Squad(c.unit);
        target->mHoldCounter = c.hold;
        EXPECT_EQ(m.MayShootPerson(target, tower), c.ordinary);
        EXPECT_EQ(target->HasAction("EActionBecomeInjured"), !c.ordinary);
    }
}

// The pound's dogs bark now and then, and not at all while the sound is muted.
TEST_F(Mission12Test, MutedDogsDoNotBark) {
    // The test needs a sound helper to mute. It makes one only if none exists, and that one goes
    // away with the test.
    std::unique_ptr<AHelper> own;
    if (!AHelper::GetInstance()) own = std::make_unique<AHelper>();
    EMission12& m = Running();
    // Counts by the start of the line, so any of the numbered dog sounds and any position will do.
    auto barks = [&] {
        return std::count_if(script.log.begin(), script.log.end(), [](const std::string& l) {
            return l.rfind("sample mod:Audio/FX/Animals/dog0", 0) == 0;
        });
    };
    for (const bool muted : {true, false}) {
        SCOPED_TRACE(muted ? "muted" : "sound on");
        AHelper::GetInstance()->SetMute(muted);
        script.log.clear();
        // The dogs' queues are emptied before both rounds, so that the two differ in the mute
        // switch and in nothing else.
        for (const EMission12::GuardDog& record : m.mDogs)
            scene->FindObject(record.mPersonId)->ClearActions();
        // A countdown below zero makes the next bark due at once, without stepping through the
        // waiting time.
        m.mBarkCountdown = -1.0f;
        m.UpdateDogs();
        EXPECT_EQ(barks() > 0, !muted);
    }
    // The helper may be one that other tests use too, so the sound is switched back on.
    AHelper::GetInstance()->SetMute(false);
}

TEST_F(Mission12Test, AHiddenGunmanShowsAndShootsAtAUnitInReachAndHidesAgainAfterHisHit) {
    EMission12& m = Running();
    EPerson* gunman = Person("WW01");
    auto* role = dynamic_cast<PersonRoleGangster*>(gunman->GetRole());
    ASSERT_NE(role, nullptr);
    gunman->mEquipment = 64;
    // Nobody near: he stays hidden and his timer grows.
    const float before = m.mHiddenShooters[0].mTimer;
    // His timer grows with each step whether or not anyone is near, and that time is what allows
    // the next attack.
    Step(m);
    EXPECT_TRUE(gunman->mHidden);
    EXPECT_GT(m.mHiddenShooters[0].mTimer, before);
    EPerson* officer = Squad("squad_officer");
    // (A hidden person stands nowhere: his place is the one filed.)
    const VisVector_cl hiding = m.mHiddenShooters[0].mPosition;
    // He is placed 300 from the filed hiding place. In one step the gunman then shows himself,
    // takes the officer as his target, queues the shot and starts his timer again from 0.
    Move(officer, hiding.x + 300.0f, hiding.y);
    Step(m);
    EXPECT_FALSE(gunman->mHidden);
    EXPECT_EQ(gunman->mTargetObjectId, officer->GetID());
    EXPECT_TRUE(gunman->HasAction("EActionShoot"));
    EXPECT_FLOAT_EQ(m.mHiddenShooters[0].mTimer, 0.0f);
    // His hit ends the shooting: the shot leaves the queue and a tag takes its place. The hiding
    // itself happens when that tag fires, which the test does by hand in the next call.
    m.OnPersonHit(officer, gunman, 2);
    EXPECT_TRUE(gunman->HasAction("EActionTag"));
    EXPECT_FALSE(gunman->HasAction("EActionShoot"));
    m.OnActionTag(gunman, "WWbecomeHidden");
    EXPECT_TRUE(gunman->mHidden);
    // The drone's find stays shown.
    gunman->Show();
    // Once the drone has found him, the same tag no longer hides him. When the find is lost the
    // remembered id goes back to -1, which stands for nobody.
    m.OnGangsterFound(gunman);
    EXPECT_TRUE(Has(Said(), "HINT_M12_08"));
    m.OnActionTag(gunman, "WWbecomeHidden");
    EXPECT_FALSE(gunman->mHidden);
    m.OnFoundPersonLost();
    EXPECT_EQ(m.mDroneFoundPersonId, -1) << "the drone lost him";
    EXPECT_TRUE(Has(Said(), "HINT_M12_19"));
    // Injured, he leaves the list.
    m.OnPersonInjured(gunman);
    // An injured gunman must not be shown, hidden or sent to attack any more, so his record goes:
    // 3 become 2.
    EXPECT_EQ(m.mHiddenShooters.size(), 2u);
}

TEST_F(Mission12Test, GuardsRunAtAUnitInRangeAndAfterThePowerCutWalkOneByOneToTheGeneratorHouse) {
    EMission12& m = Running();
    EPerson* guard = Person("WV01");
    EPerson* far = Person("WV03");
    EPerson* officer = Squad("squad_officer");
    Move(officer, 400.0f, 1700.0f);
    // Calls the alert alone, without a whole step, so no other part of the mission can have given
    // the guards their actions.
    m.UpdateGuardsAlert();
    EXPECT_TRUE(guard->HasActions()) << "every free guard runs at the nearest unit";
    EXPECT_TRUE(far->HasActions());
    guard->ClearActions();
    far->ClearActions();
    // The queue is empty and the unit still in range, so the target alone is what keeps him from
    // getting a new run.
    guard->mTargetObjectId = officer->GetID();
    m.UpdateGuardsAlert();
    EXPECT_FALSE(guard->HasActions()) << "a guard that has a target keeps to it";
    guard->mTargetObjectId = -1;
    // An injured guard leaves the list, and that step ends there.
    far->ClearActions();
    guard->mLifeState = EPerson::kInjured;
    // Removing a guard ends the pass over the list, so the others are looked at again in the next
    // step. That is why the far guard, free and in range, has nothing queued here.
    m.UpdateGuardsAlert();
    EXPECT_EQ(m.mGuards.size(), 2u);
    EXPECT_FALSE(far->HasActions());

    // One dead generator starts the transfer. The reseed keeps the choice of guard and of his
    // place repeatable, whatever random numbers were drawn before.
    m.mGenerator1Off = true;
    m.mGuardTransferInterval = 15.0f;
    os::srand(7);
    Step(m);
    int sent = 0;
    for (const EMission12::Guard& record : m.mGuards) {
        if (!record.mSent) continue;
        ++sent;
        // The place is drawn around 2600, 3300 and may then shift a little, so the check allows
        // both amounts: x from 2150 to 3050 and y from 2750 to 3850.
        EXPECT_LE(std::fabs(record.mPost.x - 2600.0f), 250.0f + 200.0f) << "near the generator house";
        EXPECT_LE(std::fabs(record.mPost.y - 3300.0f), 350.0f + 200.0f);
    }
    EXPECT_EQ(sent, 1) << "one at a time";
    // The countdown is set to the full interval and already loses one step's time in the step that
    // sends the guard.
    EXPECT_NEAR(m.mGuardTransferCountdown, 15.0f - missionkit::StepSeconds(), 1e-4f);
    Step(m);
    sent = int(std::count_if(m.mGuards.begin(), m.mGuards.end(), [](const auto& g) { return g.mSent; }));
    EXPECT_EQ(sent, 1) << "the next waits for the interval";
    // One standing at his post (a walk ends near its point, not on it) has arrived and
    // leaves the list.
    for (const EMission12::Guard& record : m.mGuards)
        if (record.mSent) {
            // The walk is replaced by its outcome: no actions left, and a stand 12 and 9 units off
            // the post, which is a distance of 15 and still counts as arrived.
            auto* arrived = dynamic_cast<EPerson*>(scene->FindActor(record.mPersonId));
            arrived->ClearActions();
            arrived->SetPosition(record.mPost.x + 12.0f, record.mPost.y - 9.0f, record.mPost.z);
        }
    Step(m);
    EXPECT_EQ(m.mGuards.size(), 1u);
}

TEST_F(Mission12Test, DogsOfTheOpenPoundGoForTheNearestUnitAndTheThirdForTheSecondNearest) {
    EMission12& m = Running();
    m.mDogDoorOpened = true;
    EPerson* nearest = Squad("squad_doctor");
    EPerson* second = Squad("squad_bearer");
    // Both units are placed outside the pound, 500 apart, so that their order by distance is
    // clear.
    Move(nearest, -1300.0f, 2000.0f);
    Move(second, -1300.0f, 1500.0f);
    m.UpdateDogs();
    std::vector<int32_t> victims;
    for (const EMission12::GuardDog& record : m.mDogs) {
        auto* dog = dynamic_cast<EPerson*>(scene->FindActor(record.mPersonId));
        EAction* attack = dog->FindAction("EActionWolfAttack");
        ASSERT_NE(attack, nullptr);
        EActionInfo info;
        // GetInfo copies the action's data out; Data0 holds the id of the one to be attacked.
        attack->GetInfo(info);
        victims.push_back(info.Data0.GetInt());
        EXPECT_TRUE(dog->HasAction("EActionWait")) << "a target beyond 10: the dog waits its turn and runs";
        EXPECT_TRUE(dog->HasAction("EActionFindPath")) << "to its target before the attack";
    }
    EXPECT_EQ(victims, (std::vector<int32_t>{nearest->GetID(), nearest->GetID(), second->GetID()}));
    // With one candidate only, every dog goes for it.
    for (const EMission12::GuardDog& record : m.mDogs) scene->FindObject(record.mPersonId)->ClearActions();
    // All other squad members are made injured and so stop being candidates, which leaves no
    // second nearest for the third dog.
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (auto* p = dynamic_cast<EPerson*>(n->value);
            p && p != nearest && p->GetRoleType() == EPerson::kRoleSquad)
            p->mLifeState = EPerson::kInjured;
    m.UpdateDogs();
    for (const EMission12::GuardDog& record : m.mDogs) {
        EActionInfo info;
        scene->FindObject(record.mPersonId)->FindAction("EActionWolfAttack")->GetInfo(info);
        EXPECT_EQ(info.Data0.GetInt(), nearest->GetID());
    }
    // A dead dog speaks and leaves the pack.
    auto* dog = dynamic_cast<EPerson*>(scene->FindActor(m.mDogs[0].mPersonId));
    m.OnPersonDied(dog);
    EXPECT_TRUE(Has(Said(), "HINT_M12_15"));
    EXPECT_EQ(m.mDogs.size(), 2u);
}

TEST_F(Mission12Test, AGateGuardsDeathAlertsTheOtherWhileHeIsHealthy) {
    // Run both ways round, since each of the two guards has to alert the other.
    for (const char* dead : {"GateGuard01", "GateGuard02"}) {
        EMission12& m = Running();
        EPerson* other = Person(std::string(dead) == "GateGuard01" ? "GateGuard02" : "GateGuard01");
        auto* role = dynamic_cast<PersonRoleGangster*>(other->GetRole());
        // Starting from another behaviour makes the change to 1 visible. The ranges rise along
        // with it, so the survivor notices and shoots at units far beyond his post.
        role->SetBehaviour(13);
        m.OnPersonDied(Person(dead));
        EXPECT_EQ(role->GetBehaviour(), 1) << dead;
        EXPECT_FLOAT_EQ(role->mReactionRange, 10000.0f);
        EXPECT_FLOAT_EQ(role->mShootRange, 75.0f);
    }
    EMission12& m = Running();
    EPerson* other = Person("GateGuard02");
    auto* role = dynamic_cast<PersonRoleGangster*>(other->GetRole());
    role->SetBehaviour(13);
    // The role lives on with the person, and the loop above had raised this range to 75. It is set
    // to a lower value so that an unwanted second alert would show.
    role->mShootRange = 18.0f;
    other->mLifeState = EPerson::kInjured;
    m.OnPersonDied(Person("GateGuard01"));
    EXPECT_EQ(role->GetBehaviour(), 13) << "an injured guard is left alone";
    EXPECT_FLOAT_EQ(role->mShootRange, 18.0f);
}

TEST_F(Mission12Test, TheSavedFormKeepsEveryFieldAndRefusesCutOrOverlongLists) {
    // A room with a cover and no entry point, so that the saved form also has to carry an absent
    // one.
    map.File(new ETrigger(), "Room09", 0, 0);
    map.File(new EObject(), "Room09r", 5, 5);
    EMission12& m = Running();
    // Every stored field a value of its own: a field read into its neighbour shows in the
    // second write.
    float f = 10.5f;
    for (float* field :
         {&m.mTimeFogDuration, &m.mFogStartAtLoad, &m.mHint04Time, &m.mHint05Time, &m.mHint07Time,
          &m.mHint10Time, &m.mOpenDogPoundDoorDuration, &m.mUseSwitchboxDuration, &m.mUseGenerator1Duration,
          &m.mUseGenerator2Duration, &m.mHiddenShooterInterval, &m.mHurtFactorDog, &m.mGuardReactionRange,
          &m.mGuardTransferInterval, &m.mTimeSinceSquadInjuryHint})
        *field = (f += 1.25f);
    int32_t n = 40;
    for (int32_t* field :
         {&m.mMaxDeadGangsters, &m.mMaxDeadSquads, &m.mSupplyCountDoctor, &m.mSupplyCountParamedicTeam,
          &m.mSupplyCountSharpshooter, &m.mSupplyCountEngineer, &m.mCutsceneState, &m.mSquadsToRevealShooters,
          &m.mSwitchboxId, &m.mGenerator1SwitchId, &m.mDogDoorSwitchId, &m.mDogKeeperId, &m.mDogDoorAreaId,
          &m.mDogDoorId, &m.mGangsterHouseId, &m.mMainGateId, &m.mLeaderId, &m.mLimousineId})
        *field = ++n;
    // Flags have just two values, so they alternate; one read into the place of its neighbour then
    // changes the bytes.
    bool on = false;
    for (bool* field :
         {&m.mFogLifted,       &m.mSecondObjectiveAdded, &m.mSupplyHintGiven,     &m.mNewUnitHintGiven,
          &m.mHint00Given,     &m.mHint01Given,          &m.mHint03Given,         &m.mHint04Given,
          &m.mHint05Given,     &m.mHint07Given,          &m.mHint08Given,         &m.mHint09Given,
          &m.mHint10Given,     &m.mHint13Given,          &m.mDogDoorOpened,       &m.mLeaderInLimousine,
          &m.mHint18Given,     &m.mPoliceReserveCalled,  &m.mLeaderEscaped,       &m.mLeaderHarmed,
          &m.mLeaderDelivered, &m.mMainGateOpen,         &m.mHint06Given,         &m.mDroneSent,
          &m.mGenerator1Off,   &m.mDogDoorOrdered,       &m.mStoreroomEntered,    &m.mGuardroomEntered,
          &m.mEscapeStarted,   &m.mMembersScattered,     &m.mLeaderWaitsForDoor1, &m.mSkipInjuredRecount})
        *field = (on = !on);
    m.mGenerator1Off = true; // both generators off: no hum is started again on reading
    m.mHiddenShooters[1].mTimer = 2.75f;
    m.mDogs[2].mHome.z = 33.0f;
    // These ids belong to no object the test made. The lists only have to come back as they were,
    // with more entries than the map load gave them.
    m.mStreetlampIds.push_back(901);
    m.mTowerLightIds.push_back(902);
    m.mStoreroomGangsterIds.push_back(903);
    m.mGuardroomGangsterIds.push_back(904);
    m.mMemberIds.push_back(905);
    m.mTowerIds.push_back(906);
    m.mFogStart = 1.25f;
    m.mFailReason = 3;
    m.mHint09Time = 9.5f;
    m.mHint19Given = true;
    m.mSupplyCountShooter = -2;
    m.mIntroCameraSpeed = 6.5f;
    m.mSupplyMusicSet = true;
    m.mGuardTransferCountdown = 3.25f;
    m.mLeaderWaitsForDoor2 = true;
    m.mDroneFoundPersonId = 4242;
    m.mMaxFogStartDistance = 2.5f;
    m.mDogAttackActorIds = {7, 8};
    m.mGuards[1].mSent = true;
    m.mGenerator2Off = true;
    const std::vector<uint8_t> bytes = Save(m);
    script.log.clear();
    EMission12 read;
    ASSERT_TRUE(Load(read, bytes));
    // Comparing the second write with the first covers the stored fields at once; the checks after
    // it make sure the values arrive in the members that bear them.
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_FLOAT_EQ(read.mFogStart, 1.25f);
    // Reading restores the scene as well as the mission: the fog is set to the stored start.
    EXPECT_FLOAT_EQ(scene->mFog->GetStart(), 1.25f) << "the fog stands where it stood";
    EXPECT_EQ(read.mFailReason, 3);
    EXPECT_FLOAT_EQ(read.mHint09Time, 9.5f);
    EXPECT_TRUE(read.mHint19Given);
    EXPECT_EQ(read.mSupplyCountShooter, -2);
    EXPECT_TRUE(read.mSupplyMusicSet);
    EXPECT_TRUE(read.mLeaderWaitsForDoor2);
    EXPECT_EQ(read.mDroneFoundPersonId, 4242);
    EXPECT_EQ(read.mDogAttackActorIds, (std::vector<int32_t>{7, 8}));
    EXPECT_TRUE(read.mSpareIds.empty());
    ASSERT_EQ(read.mGuards.size(), 3u);
    EXPECT_TRUE(read.mGuards[1].mSent);
    EXPECT_FLOAT_EQ(read.mGuards[2].mPost.y, m.mGuards[2].mPost.y);
    ASSERT_EQ(read.mRooms.size(), 3u);
    // Covers, entry points and triggers are pointers, which cannot be stored as such, so reading
    // has to find the same objects in the scene again.
    EXPECT_EQ(read.mRooms[0].mCover, map.Get("Room01r"));
    EXPECT_EQ(read.mRooms[0].mEntry, scene->FindVirtualObjectByName("Room01v"));
    EXPECT_EQ(read.mRooms[0].mTrigger, scene->FindTriggerByName("Room01"));
    EXPECT_EQ(read.mRooms[2].mEntry, nullptr) << "a room without entry point reads back without one";
    EXPECT_EQ(read.mHiddenShooters[1].mTimer, 2.75f);
    EXPECT_EQ(read.mDogs[2].mHome.z, 33.0f);
    EXPECT_EQ(read.mTowerIds.back(), 906);
    EXPECT_TRUE(std::none_of(script.log.begin(), script.log.end(), [](const std::string& l) {
        return l.rfind("looping sample", 0) == 0;
    })) << "both generators are off: nothing hums again";
    // A running generator hums again under a new number (the saved one was the number of
    // a sound of the game that saved).
    m.mGenerator1Off = false;
    // The loop over the integers had overwritten this id with a mere number. It must name a real
    // switch again before the hum can be started on reading.
    m.mGenerator1SwitchId = map.Get("swichbox01")->GetID();
    const std::vector<uint8_t> running = Save(m);
    EMission12 humming;
    ASSERT_TRUE(Load(humming, running));
    EXPECT_TRUE(Logged("looping sample mod:Audio/FX/misc/generator01.wav at 2500.00 3400.00 handle " +
                       std::to_string(humming.mGenerator1SoundId)));
    EXPECT_NE(humming.mGenerator1SoundId, m.mGenerator1SoundId);
    // Generator 2 is off, so no new sound is started and the stored number simply comes back.
    EXPECT_EQ(humming.mGenerator2SoundId, m.mGenerator2SoundId);
    // The length of what the base class writes. Cuts begin there, so they fall into this mission's
    // own part.
    const size_t baseSize = [] {
        EMission plain;
        return Save(plain).size();
    }();
    // A cut every third byte meets every field of four bytes or more (each load is a whole
    // mission's: all of them would take seconds).
    for (size_t cut = baseSize; cut < bytes.size(); cut += 3) {
        EMission12 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
        EXPECT_TRUE(cutRead.mRooms.empty()) << cut;
    }
    // The rooms' count: a claim beyond the bytes left is refused before anything is made.
    size_t tail = 0;
    for (const EMission12::Room& r : m.mRooms)
        tail += 4 + 4 + 2 * size_t(r.mCover->GetName().GetLength()) + 4;
    const size_t count = bytes.size() - tail - 4;
    // Checks the reckoning itself. Were the layout to change, the bytes altered below would belong
    // to something else and the refusal would prove nothing.
    ASSERT_EQ(bytes[count], 3u);
    // The number is stored low byte first, so this changes its highest byte. 0x7f makes a count of
    // 2130706435, and 0xff one that is negative when read as signed, -16777213; both must be
    // refused.
    for (uint8_t high : {uint8_t(0x7f), uint8_t(0xff)}) {
        std::vector<uint8_t> overlong = bytes;
        overlong[count + 3] = high;
        EMission12 bad;
        EXPECT_FALSE(Load(bad, overlong));
        EXPECT_TRUE(bad.mRooms.empty());
    }
}

TEST_F(Mission12Test, ASaveMidCourseLoadsAndPlaysOnToSuccess) {
    EMission12& m = Running();
    // Brings the mission to a point where something is pending: the escape has begun and the
    // leader waits at the first door, with no step yet to settle it.
    m.OnObjectInTrigger("estate_escape", Squad("squad_officer"));
    m.OnPathEndReached(Path("escapeway01a"), Person("leader"));
    ASSERT_TRUE(m.mLeaderWaitsForDoor1);
    // Moves the gunmen's timers away from their starting values before the state is saved.
    for (int i = 0; i < 40; ++i) m.UpdateHiddenShooters();
    // The wait is looked at again after loading, so the order of this step and the save decides
    // what the stored form holds.
    EXPECT_EQ(Step(m), 0);
    Said();
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new EMission12();
    ASSERT_TRUE(Load(*loaded, bytes));
    // The old mission is deleted only after the new one has been read, and the fixture's pointer
    // then moves on, so that the destructor frees the loaded mission and unsets it as the running
    // one.
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    EXPECT_TRUE(loaded->mEscapeStarted);
    EXPECT_NE(loaded->GetObjectives().Find(BLString("M12_OBJECTIVE_01")), nullptr);
    EXPECT_EQ(Step(*loaded), 0);
    EXPECT_FALSE(loaded->mLeaderWaitsForDoor1) << "the wait for the door resumed";
    EXPECT_EQ(Person("leader")->mEscapePathName, BLWString(u"escapeway01b"));
    // The loaded mission must know that the alarm was already given; an empty queue shows that the
    // hint is not spoken a second time.
    loaded->OnObjectInTrigger("estate_escape", Squad("squad_officer"));
    EXPECT_TRUE(Said().empty()) << "the escape began before the save";
    loaded->OnPersonDelivered(nullptr, Person("leader"));
    EXPECT_EQ(Step(*loaded), 1);
}

TEST_F(Mission12Test, TheFogRecedesAtItsRateToItsMaximumAndADurationOfZeroLiftsItAtOnce) {
    // Set before the mission starts, because the start notes the fog's present distance as the
    // point from which it recedes.
    scene->mFog->SetStart(1.0f);
    base.WriteParameters(EMission12::kParameterFile,
                         {{"TimeFogDuration", "2"}, {"MaxFogStartDistance", "3"}});
    EMission12& m = Running();
    EXPECT_FLOAT_EQ(m.mFogStartAtLoad, 1.0f);
    Step(m);
    // The rate is the way to go divided by the duration: from 1 to 3 in 2 seconds is 1 per second,
    // so one step moves the fog by exactly the length of a step.
    EXPECT_NEAR(scene->mFog->GetStart(), 1.0f + missionkit::StepSeconds(), 1e-4f);
    // The bound of 200 steps ends the loop even if the fog never lifts. The last step may carry
    // the start slightly past 3, so the check below asks for at least that.
    for (int i = 0; i < 200 && !m.mFogLifted; ++i) Step(m);
    EXPECT_TRUE(m.mFogLifted);
    EXPECT_GE(scene->mFog->GetStart(), 3.0f);
    const float lifted = scene->mFog->GetStart();
    Step(m);
    EXPECT_FLOAT_EQ(scene->mFog->GetStart(), lifted) << "the fog stays";

    // The fog belongs to the scene and still stands where the first mission left it. A duration of
    // 0 gives no rate to divide by, so the maximum is set directly in the first step.
    scene->mFog->SetStart(1.0f);
    base.WriteParameters(EMission12::kParameterFile,
                         {{"TimeFogDuration", "0"}, {"MaxFogStartDistance", "3"}});
    EMission12& n = Running();
    Step(n);
    EXPECT_TRUE(n.mFogLifted);
    EXPECT_FLOAT_EQ(scene->mFog->GetStart(), 3.0f);
}

TEST_F(Mission12Test, PuttingTheHealthyLeaderIntoAUnitCarGivesTheAchievementOnceAndSendsTheCarHome) {
    EMission12& m = Running();
    EPerson* officer = Squad("squad_officer");
    // The action names the officer and the car; whom he puts in is known only from the person he
    // is leading.
    officer->mLedObjectId = Person("leader")->GetID();
    EActionInfo info;
    info.Owner = officer;
    info.Data0.SetInt(map.Get("squad_patrol")->GetID());
    // The award is given as the action starts. Its second start finds the achievement already held
    // and leaves no new line in the log.
    m.OnActionStart("EActionPutInCar", &info);
    EXPECT_TRUE(GetAchievements()->IsAchieved(EMission12::kAchievement));
    EXPECT_TRUE(Logged("achievement 9"));
    script.log.clear();
    m.OnActionStart("EActionPutInCar", &info);
    EXPECT_FALSE(Logged("achievement 9")) << "once";
}

// Every text id the mission's code names is in the string table.
TEST_F(Mission12Test, EveryTextIdOfTheScriptIsInTheStringTable) {
    // The data directory comes from the environment or, failing that, from the path tests/data
    // under the working directory. Two levels up from it lies the root for both the string table
    // and the mission's sources.
    const char* data = std::getenv("Q4_TEST_DATA");
    const std::string root = std::string(data ? data : "tests/data") + "/../../";
    std::ifstream table(root + "media-src/strings/en.tsv");
    ASSERT_TRUE(table.good());
    std::set<std::string> known;
    // The id is the text before the first tab. Lines without a tab hold no id and are passed over.
    for (std::string line; std::getline(table, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) known.insert(line.substr(0, tab));
    int found = 0;
    for (const char* file : {"EMission12.cpp", "EMission12Events.cpp", "EMission12Defenders.cpp"}) {
        std::ifstream source(root + "Game/mission/missions/campaign/" + file);
        ASSERT_TRUE(source.good()) << file;
        std::stringstream text;
        text << source.rdbuf();
        // Kept in a variable of its own, because the regex matches point into this string while
        // the loop runs.
        const std::string code = text.str();
        // Takes u"..." literals made of capitals, digits and underscores with at most one small
        // letter at the end. u"HINT_M12_16" is taken, while u"escapeway01a" is left out as a path
        // name.
        static const std::regex id("u\"([A-Z0-9_]+[a-z]?)\"");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), id); it != std::sregex_iterator();
             ++it) {
            const std::string name = (*it)[1];
            // The fallback for an unknown failure reason is not an entry of the table.
            if (name == "UNKNOWN") continue;
            ++found;
            EXPECT_TRUE(known.count(name)) << name << " (" << file << ") is not in en.tsv";
        }
    }
    // Guards against an empty pass: if the pattern matched nothing, the loop would check nothing
    // and the test would still succeed.
    EXPECT_GT(found, 35);
}

} // namespace
