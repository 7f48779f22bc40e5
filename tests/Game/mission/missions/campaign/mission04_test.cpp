// The winter rescue on its manifest's map built in code, with the squad a real map's
// vehicles would bring: what the map load files and counts, the way to success through
// the finding, the evacuation and the achievement, each failure reason in its order, the
// freezing countdown, the supply, the snowbanks, the wolves, the snow and the saved form
// (also taken mid-course and played on to the end).

#include "Game/actions/EActionFindPath.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission04.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "audio/helper.h"
#include "platform/os/random.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/m194manifest.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using missiontest::ManifestScene;
using missiontest::MissionTest;
using missiontest::ScriptRecorder;
using missiontest::TempBase;

// Builds a small winter map in code, starts the mission on it and drives the mission by calling
// its hooks directly. The constructor places the squad, the wolves, the spawn points and the
// snowbanks before any mission exists, so whatever the load has to see must be in the scene, or in
// the parameter file, before Loaded() is called. From then on a test acts through the hooks,
// Update and CheckResult, and reads the outcome from the mission's fields, the actors' action
// lists, the supervisor queue and the script recorder's log. The recorder and the clock are
// installed for the fixture's life, and the destructor takes them out again.
class Mission04Test : public MissionTest {
protected:
    Mission04Test() : map(*scene) {
        SetMissionScriptDisplay(&script);
        Game::SetTimeSource(missiontest::MissionJournal::Now);
        // Tests here leave this record set, and holding the achievement changes how success is
        // reached, so it is cleared before every test.
        GetAchievements()->mRecords[EMission04::kAchievement].mAchieved = false;
        // The manifest's actors have to exist first: the lines below look wolves and vehicles up
        // by name.
        map.Build(mediagen::Mission04Manifest());
        for (const char* name : {"WR1", "WR2"}) Wolfify(name);
        // The manifest files both wolves of the first pack by one name: the second is
        // the actor made last under it.
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* p = dynamic_cast<EPerson*>(n->value); p && p->GetName().Compare(u"WR1") == 0)
                if (!p->IsAnimal()) Animal(p);
        // One ability per person, so each counts for one unit kind. The two healers are what makes
        // the third counter 2, and the dog adds to none of the five.
        shooter = Squad("shooter", &PersonRoleInfo::mCanGetFlashgrenade, 0, -3000);
        sharpshooter = Squad("sharpshooter", &PersonRoleInfo::mCanAimedShot, 100, -3000);
        healer = Squad("healer", &PersonRoleInfo::mCanHeal, 200, -3000);
        healer2 = Squad("healer2", &PersonRoleInfo::mCanHeal, 300, -3000);
        bearer = Squad("bearer", &PersonRoleInfo::mIsStretcherBearer, 400, -3000);
        leader = Squad("leader", &PersonRoleInfo::mCanCallDog, 500, -3000);
        dog = Squad("dog", &PersonRoleInfo::mCanBark, 600, -3000);
        // Stands where the first snowbank closes an area, so the no-selection flag on this person
        // tells whether that area is shut or open.
        inArea = map.Person("inArea", 1, 1800, 1450);
        // Enabled on purpose: the load is expected to switch all of them off, which would not show
        // on points that started disabled.
        for (int i = 1; i <= 5; ++i) map.File(new ESpawnPoint(), "WS" + std::to_string(i))->mEnabled = true;
        // The snowbanks share their names with their areas.
        for (const char* name : {"snowbank01", "snowbank02", "snowbank03", "snowbank04"}) {
            auto* bank = map.File(new EObject(), name);
            // Both flags are set so that a test can see the load take them away.
            bank->AddFlags(EMission04::kFlagPullable | EMission04::kFlagCarryable);
            banks[name] = bank;
        }
        bus = map.Get<EVehicle>("evakbus01");
        // Tests write mTransports[0] directly, so the slots have to be there beforehand.
        bus->SetTransportCapacity(4, true);
        // The grid files each actor where it was put, as tall as a person; the areas
        // reach from below the ground to above the roofs.
        for (EScene::ActorMap* list : {&scene->mPersons, &scene->mVehicles})
            for (auto* n = list->First(); n; n = list->Next(n)) Regrid(n->value);
        for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n)) {
            // Only the height is changed. A person at ground level has a box from 0 to 180, which
            // lies inside -100 to 1000, so whether somebody is in an area depends on x and y
            // alone.
            n->value->mBoxMin.z = -100.0f;
            n->value->mBoxMax.z = 1000.0f;
        }
    }
    // Files an actor again after it was placed or moved. A test that calls SetPosition has to call
    // this too, or the box and the grid cell stay those of the old place. The box is 40 wide and
    // 180 high: a person at x = 100 covers 80 to 120. An actor that is no EGenericObject keeps its
    // own box and is only filed again.
    void Regrid(Actor* actor) {
        if (auto* object = dynamic_cast<EGenericObject*>(actor)) {
            const VisVector_cl p = object->mPosition;
            object->mBoxMin = VisVector_cl(p.x - 20.0f, p.y - 20.0f, p.z, 1);
            object->mBoxMax = VisVector_cl(p.x + 20.0f, p.y + 20.0f, p.z + 180.0f, 1);
        }
        // Taken out before it is put in, so the actor is not filed twice.
        scene->GetGrid().RemoveActor(actor, true);
        scene->GetGrid().AddActor(actor);
    }
    // The body runs before the members and the base class are torn down, so the scene, the map and
    // the recorder still exist while the mission is deleted. The running mission is cleared only
    // if it is this fixture's own. The display must be unset because the recorder it points to is
    // a member and dies with the fixture.
    ~Mission04Test() override {
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        SetMissionScriptDisplay(nullptr);
        Game::SetTimeSource(nullptr);
    }
    // Replaces the whole role object, so anything set on the old role is lost. An ability must
    // therefore be set after this call, not before.
    void Animal(EPerson* p) { p->mRole = std::make_unique<PersonRoleAnimal>(p, false); }
    void Wolfify(const char* name) { Animal(map.Get<EPerson>(name)); }
    // Adds one squad member. The ability is passed as a pointer to a member of the role, so a
    // single helper can switch on whichever flag the caller names.
    EPerson* Squad(const char* name, bool PersonRoleInfo::*ability, float x, float y) {
        EPerson* p = map.Person(name, EPerson::kRoleSquad, x, y);
        p->mIsSquadUnit = true;
        p->mRole.get()->*ability = true;
        return p;
    }
    // Replaces the mission with a new one and starts it. A reference from an earlier call is dead
    // afterwards. The scene is not rebuilt, so actions, flags and positions left by an earlier
    // round carry over into the next. The mission is made the running one first, because
    // StartMission is not told which mission to start.
    EMission04& Loaded() {
        delete mission;
        mission = new EMission04();
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // The hints and supervisor messages queued since the last call.
    static std::vector<std::string> Said() {
        std::vector<std::string> said;
        for (const SupervisorMessage& m : Supervisor::GetQueue())
            said.push_back(m.mName.ToNarrow().GetText());
        // Emptying the queue is what limits the next call to newer messages. Tests also call this
        // without using the result, to drop what has been said so far.
        Supervisor::Clear();
        return said;
    }
    // Returns every person of that name in the order of the list. Several share one, such as the
    // two wolves WR1, so a lookup that yields a single actor would miss some.
    std::vector<EPerson*> Named(const char* name) {
        std::vector<EPerson*> found;
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* p = dynamic_cast<EPerson*>(n->value);
                p && p->GetName().Compare(BLWString(name).GetText()) == 0)
                found.push_back(p);
        return found;
    }
    // Everybody on the rescue list is found, driven away and unloaded; the walkers
    // follow into the bus.
    void RescueEverybody(EMission04& m) {
        // The three kinds of call feed different counters: finding raises mBuriedFound, putting a
        // follower in a car takes mEvacuationCount from 4 to 0, and unloading shortens mRescue.
        // All three are needed before the mission can be won.
        for (EPerson* p : Named("Verschuettet01")) m.OnObjectFound(p);
        for (EPerson* p : Named("Verschuettet02")) m.OnObjectFound(p);
        for (const char* name : {"pOnHouse", "T", "Unnamed"})
            for (EPerson* p : Named(name)) m.OnFollowerPutInCar(p);
        // A copy, because OnPersonUnloaded takes persons out of mRescue while this loop runs,
        // which would invalidate iterators into the list itself.
        const std::vector<int32_t> rescue = m.mRescue;
        for (int32_t id : rescue) m.OnPersonUnloaded(bus, dynamic_cast<EPerson*>(scene->FindActor(id)));
    }

    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    // Owned by the fixture: Loaded() and the destructor delete it, and a test that puts another
    // mission here must delete the old one itself.
    EMission04* mission = nullptr;
    EPerson *shooter, *sharpshooter, *healer, *healer2, *bearer, *leader, *dog, *inArea;
    EVehicle* bus;
    // Kept by pointer, since a name alone does not tell a bank from the area called the same.
    std::map<std::string, EGenericObject*> banks;
};

// Reads back what the start of the mission set up on the unchanged map. The numbers fit together:
// 2 buried and 2 at the house make 4 in danger, the 2 walkers make 6 to rescue, and leaving out
// the buried gives 4 to evacuate.
TEST_F(Mission04Test, TheMapLoadFilesTheColdTheWolvesTheAreasAndTheTimers) {
    EMission04& m = Loaded();
    // The soundtrack has to be the first entry of the log, not merely somewhere in it.
    EXPECT_EQ(script.log.front(), "soundtrack 4 0.00");
    const int32_t units[EMission04::kUnitKinds] = {1, 1, 2, 1, 1};
    for (int k = 0; k < EMission04::kUnitKinds; ++k) EXPECT_EQ(m.mUnits[k], units[k]) << k;
    // The dog starts out practically immune to the cold while its leader has no resistance. The
    // injury test shows the dog losing this again.
    EXPECT_FLOAT_EQ(dog->mResistance[EMission04::kColdReason], 100000.0f);
    EXPECT_FLOAT_EQ(leader->mResistance[EMission04::kColdReason], 0.0f);
    EXPECT_EQ(m.mBuriedTotal, 2);
    EXPECT_EQ(m.mDanger.size(), 4u) << "the buried, the woman on the house and the man beside it";
    EXPECT_EQ(m.mDangerCount, 4);
    EXPECT_EQ(m.mRescue.size(), 6u) << "and the two walkers";
    EXPECT_EQ(m.mRescueTotal, 6);
    EXPECT_EQ(m.mEvacuationCount, 4);
    for (EPerson* p : Named("Verschuettet01")) EXPECT_TRUE(p->mObjectFlags & EMission04::kFlagBuried);
    EXPECT_FALSE(map.Get<EPerson>("T")->mObjectFlags & EMission04::kFlagBuried);
    // Two wolves named WR1 and one named WR2.
    ASSERT_EQ(m.mPackWolves.size(), 3u);
    for (const EMission04::PackWolf& w : m.mPackWolves) {
        auto* wolf = dynamic_cast<EPerson*>(scene->FindActor(w.mWolf));
        ASSERT_NE(wolf, nullptr);
        EXPECT_EQ(wolf->GetRole()->GetFirstValue(), EMission04::kWolfBehaviour);
        EXPECT_TRUE(wolf->mObjectFlags & EMission04::kFlagShootable);
        // Home is the place where the wolf stood at the load, so moving a wolf before Loaded()
        // moves its home as well.
        EXPECT_FLOAT_EQ(w.mHome.x, wolf->mPosition.x);
    }
    // The buried man and the walker beside him stand in the first closed area.
    EXPECT_TRUE(inArea->mObjectFlags & EMission04::kFlagNoSelection);
    EXPECT_FALSE(m.mNoSelection.empty());
    for (int i = 0; i < EMission04::kWolfPoints; ++i) {
        auto* point = dynamic_cast<ESpawnPoint*>(scene->FindSpawnPoint(m.mSpawnPoints[i]));
        ASSERT_NE(point, nullptr) << i;
        // A point is switched on later, when a civilian arms its wolf.
        EXPECT_FALSE(point->mEnabled) << i;
    }
    for (const char* name : {"snowbank01", "snowbank04"})
        EXPECT_EQ(banks[name]->mObjectFlags & (EMission04::kFlagPullable | EMission04::kFlagCarryable), 0u)
            << name;
    // The countdown is the only row with mode 0. Its one second is the tick that takes mCountdown
    // down, and it goes on ticking, as the countdown test shows.
    const struct {
        const char* name;
        float seconds;
        int32_t mode;
    } timers[] = {{"Timer_Hint03", 30, 1},   {"Timer_Hint04", 800, 1}, {"Timer_Hint05", 1200, 1},
                  {"Timer_Hint06", 1800, 1}, {"Timer_Hint07", 60, 1},  {"Timer_Hint10", 120, 1},
                  {"Timer_Hint14", 240, 1},  {"Timer_Countdown", 1, 0}};
    for (const auto& t : timers) {
        EMissionTimer* timer = m.GetTimers().Find(BLString(t.name));
        ASSERT_NE(timer, nullptr) << t.name;
        EXPECT_TRUE(timer->mRunning) << t.name;
        EXPECT_FLOAT_EQ(timer->mDuration, t.seconds) << t.name;
        EXPECT_EQ(timer->mMode, t.mode) << t.name;
    }
    // As long as Timer_Hint06, the timer whose end makes the cold fail the mission, so the display
    // reaches zero when that falls due.
    EXPECT_FLOAT_EQ(m.mCountdown, 1800.0f);
    EXPECT_EQ(m.mCutsceneState, EMission04::kOpeningFlight);
    // Called by hand in place of a camera that flies its path to the end.
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, EMission04::kNoCutscene);
    EXPECT_NE(m.GetObjectives().Find(BLString("M04_OBJECTIVE_01")), nullptr);
    EXPECT_NE(m.GetObjectives().Find(BLString("M04_OBJECTIVE_03")), nullptr);
}

TEST_F(Mission04Test, TheParameterFileGivesTheRadiiInMetres) {
    // Written before Loaded(), because the mission reads its parameters while it starts.
    base.WriteParameters("mission04.xml", {{"AttackRadiusWolf", "8"},
                                           {"AttackRadiusSharpShooter", "4"},
                                           {"CountdownPersonsFreezePart4", "600"},
                                           {"SupplyCountDoctor2", "-1"}});
    EMission04& m = Loaded();
    // One metre is 50 units: 8 becomes 400, and the 4 of the sharpshooter becomes 200.
    EXPECT_FLOAT_EQ(m.mAttackRadiusWolf, 400.0f);
    EXPECT_FLOAT_EQ(m.mAttackRadiusSharpShooter, 200.0f);
    EXPECT_FLOAT_EQ(m.mBarkOnVehicleRadius, 0.0f) << "a key the loaded file lacks reads 0";
    EXPECT_FLOAT_EQ(m.mCountdown, 600.0f);
    EXPECT_EQ(m.mSupply[EMission04::kDoctor2], -1);
    // The range depends on who gives the command: a sharpshooter gets the radius from the file, a
    // healer gets 0. No target is needed for the answer.
    EXPECT_FLOAT_EQ(m.GetCommandRange(sharpshooter, nullptr), 200.0f);
    EXPECT_FLOAT_EQ(m.GetCommandRange(healer, nullptr), 0.0f);
    // A counter shipped below 1 brings its vehicles with the first injury of anybody.
    Said();
    // This man is no healer and no bearer, so his injury lowers no medical unit counter. It is the
    // -1 above that calls the car in.
    m.OnPersonInjured(map.Get<EPerson>("T"));
    EXPECT_TRUE(m.mGuards[EMission04::kMedicalSent]);
    EXPECT_FALSE(map.Get<EVehicle>("reserve22")->HasNoActions());
}

// Plays the whole way to success with nobody hurt. CheckResult answers 0 while the mission goes on
// and 1 when it is won, and the win is held back until the achievement's window has been shown and
// closed.
TEST_F(Mission04Test, FindingAndEvacuatingEverybodyWinsAfterTheAchievementWindowCloses) {
    EMission04& m = Loaded();
    m.OnCameraPathEnded();
    // Updates first and asks for the result afterwards, so each answer reflects the step just
    // made.
    auto step = [&] {
        m.Update();
        return m.CheckResult();
    };
    // A second of game time at twenty steps a second, in which nothing may decide the mission.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(step(), 0);
    Said();
    // A passenger in the bus: it is the carrier sent home when the evacuation ends.
    bus->mTransports[0] = map.Get<EPerson>("T")->GetID();
    RescueEverybody(m);
    EXPECT_EQ(m.mBuriedFound, 2);
    EXPECT_EQ(m.mEvacuationCount, 0);
    EXPECT_TRUE(m.mDanger.empty());
    EXPECT_TRUE(m.mRescue.empty());
    EXPECT_EQ(step(), 0) << "nobody was injured: the achievement comes first";
    // The step after the count reached 0 moves it on to -1, so the end of the evacuation is not
    // met a second time.
    EXPECT_EQ(m.mEvacuationCount, -1);
    EXPECT_TRUE(m.mGuards[EMission04::kEvacuationFinished]);
    EXPECT_FALSE(bus->AreCommandsEnabled());
    // Both actions are in the list at once, and the player can no longer command the bus.
    EXPECT_TRUE(bus->HasAction("EActionReturnToBase"));
    EXPECT_TRUE(bus->HasAction("EActionWait"));
    EObjectiveList& o = m.GetObjectives();
    EXPECT_TRUE(o.IsDone(BLString("M04_OBJECTIVE_01")));
    EXPECT_TRUE(o.IsDone(BLString("M04_OBJECTIVE_03")));
    // The objective's count ends at the number of persons to rescue, 6.
    EXPECT_EQ(o.Find(BLString("M04_OBJECTIVE_03"))->mCount, 6);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M04_OBJ_01"});
    EXPECT_TRUE(GetAchievements()->IsAchieved(EMission04::kAchievement));
    // Searched for in the whole log, since other entries may follow it.
    EXPECT_NE(std::find(script.log.begin(), script.log.end(), "achievement 6"), script.log.end());
    // The recorder stands in for the window: this flag is what the mission sees when it asks
    // whether the achievement is still on the screen.
    script.achievementShowing = true;
    EXPECT_EQ(step(), 0) << "the window is still open";
    script.achievementShowing = false;
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(script.log.back(), "music 0.60");
    // Once per mission: the carriers are not sent again.
    bus->ClearActions();
    step();
    EXPECT_FALSE(bus->HasAction("EActionReturnToBase"));
}

TEST_F(Mission04Test, AMapWithoutBuriedPersonsHasItsFirstObjectiveDoneAtTheFirstCheck) {
    // Renamed before the load, which finds the buried persons by name and so counts none.
    for (const char* name : {"Verschuettet01", "Verschuettet02"})
        for (EPerson* p : Named(name)) p->SetName(BLWString(u"Somebody"));
    EMission04& m = Loaded();
    EXPECT_EQ(m.mBuriedTotal, 0);
    EXPECT_NE(m.GetObjectives().Find(BLString("M04_OBJECTIVE_01")), nullptr) << "made as the mission starts";
    Said();
    // No Update is needed: the check itself completes the objective, since 0 found of 0 buried is
    // already enough.
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_TRUE(m.GetObjectives().IsDone(BLString("M04_OBJECTIVE_01")));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M04_OBJ_01"});
    m.CheckResult();
    EXPECT_TRUE(Said().empty()) << "once";
}

// Two ways past the achievement: it is held already, or a civilian was hurt. In both the first
// CheckResult after the rescue answers 1 and nothing is awarded.
TEST_F(Mission04Test, APlayerWithTheAchievementOrAnInjuryWinsAtOnce) {
    for (bool injury : {false, true}) {
        SCOPED_TRACE(injury ? "a civilian was hurt" : "achievement held");
        // Not held in the injury round, so there the injury alone explains the immediate win.
        GetAchievements()->mRecords[EMission04::kAchievement].mAchieved = !injury;
        EMission04& m = Loaded();
        RescueEverybody(m);
        // The guard is set directly. A real injury would also change the rescue list and the
        // counters.
        if (injury) m.mGuards[EMission04::kHint16] = true;
        m.Update();
        EXPECT_EQ(m.CheckResult(), 1);
        EXPECT_FALSE(m.mAchievementGiven);
    }
    EMission04& m = Loaded();
    // The limit lies between 4 and 5 deaths. At 5 even a score of 0.95 gets the second text, at 4
    // the same score gets the first.
    m.SetStatistic("Person deaths", 5);
    EMissionScore high;
    high.mScore = 0.95f;
    EXPECT_EQ(m.GetSuccessSupervisorId(high), BLWString(u"SUPERV_M04_RES02")) << "deaths before the score";
    m.SetStatistic("Person deaths", 4);
    EXPECT_EQ(m.GetSuccessSupervisorId(high), BLWString(u"SUPERV_M04_RES01"));
}

// Each row starts a new mission, sets up one or more causes of failure and asks once. Rows with
// several causes fix the order: the cold comes before lost units, and lost units before civilian
// deaths. The frozen row has all three at once and must report reason 1; with the cold taken away
// the same row reports 2.
TEST_F(Mission04Test, FailureReasonsComeInTheirOrderWithTheirTexts) {
    const struct {
        const char* what;
        bool frozen;
        int unit; // a unit counter set to 0, or -1
        bool allFound;
        int civil; // civilian deaths
        // The result is 0 while the mission goes on and 2 when it is lost. The reason stays 0 as
        // long as nothing has failed.
        int result, reason;
        const char16_t* text;
        const char16_t* supervisor;
    } cases[] = {
        {"nothing lost", false, -1, false, 7, 0, 0, u"UNKNOWN", u"UNKNOWN"},
        {"frozen", true, EMission04::kHealer, false, 9, 2, 1, u"M04_TOO_MANY_FROSTBITTEN",
         u"SUPERV_M04_FAIL01"},
        {"no healer before deaths", false, EMission04::kHealer, false, 9, 2, 2, u"TOO_MANY_UNITS_INJURED",
         u"SUPERV_M04_FAIL02"},
        {"no bearer", false, EMission04::kBearer, true, 0, 2, 2, u"TOO_MANY_UNITS_INJURED",
         u"SUPERV_M04_FAIL02"},
        {"no dog leader while buried remain", false, EMission04::kDogLeader, false, 0, 2, 2,
         u"TOO_MANY_UNITS_INJURED", u"SUPERV_M04_FAIL02"},
        {"no dog leader once all are found", false, EMission04::kDogLeader, true, 0, 0, 0, u"UNKNOWN",
         u"UNKNOWN"},
        {"the eighth civilian death", false, -1, false, 8, 2, 3, u"TOO_MANY_DIED", u"SUPERV_M04_FAIL03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EMission04& m = Loaded();
        m.mFrozen = c.frozen;
        if (c.unit >= 0) m.mUnits[c.unit] = 0;
        // Only the count of found persons is raised. The rescue list stays full, so a row without
        // a cause of failure goes on instead of being won.
        if (c.allFound) m.mBuriedFound = m.mBuriedTotal;
        m.SetStatistic("Civil deaths", c.civil);
        // Emptied so that the last entry can only come from the check below.
        script.log.clear();
        EXPECT_EQ(m.CheckResult(), c.result);
        EXPECT_EQ(m.mFailReason, c.reason);
        EXPECT_EQ(m.GetFailureTextId(), BLWString(c.text));
        EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(c.supervisor));
        if (c.result == 2) EXPECT_EQ(script.log.back(), "music 0.50");
    }
    // Two injuries in one step take a counter below 0: still a loss.
    EMission04& m = Loaded();
    // The same man is reported twice and counted twice: 1, then 0, then -1. A comparison with
    // exactly 0 would miss this loss.
    m.OnPersonInjured(shooter);
    m.OnPersonInjured(shooter);
    EXPECT_EQ(m.mUnits[EMission04::kShooter], -1);
    EXPECT_EQ(m.CheckResult(), 2);
    EXPECT_EQ(m.mFailReason, EMission04::kUnitsLost);
}

// Runs the real timers against the journal's clock instead of calling OnTimer. The file shortens
// the first three reminders to 1, 2 and 3 s and the freezing to 62 s.
TEST_F(Mission04Test, TheCountdownRunsToZeroAndTheColdFailsTheMissionWhileAnybodyIsOut) {
    // A key missing from a written file reads 0, so the supply counters, the limit of deaths and
    // the snow duration are given as well, though this test is not about them.
    base.WriteParameters("mission04.xml", {{"CountdownPersonsFreezePart1", "1"},
                                           {"CountdownPersonsFreezePart2", "2"},
                                           {"CountdownPersonsFreezePart3", "3"},
                                           {"CountdownPersonsFreezePart4", "62"},
                                           {"SupplyCountDoctor1", "1"},
                                           {"SupplyCountDoctor2", "2"},
                                           {"SupplyCountParamedicTeam1", "1"},
                                           {"SupplyCountParamedicTeam2", "2"},
                                           {"SupplyCountShooter1", "3"},
                                           {"SupplyCountShooter2", "3"},
                                           {"SupplyCountSharpshooter1", "5"},
                                           {"SupplyCountSharpshooter2", "5"},
                                           {"MaxDeadCivilian", "8"},
                                           {"TimeSnowDuration", "90"}});
    EMission04& m = Loaded();
    missiontest::MissionJournal journal(m, script, display);
    // The timers run once the opening flight's bars are gone.
    m.OnCameraPathEnded();
    // Bounded, so that a cutscene that does not end fails at the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 2400 && m.GetCutscene()->IsRunning(); ++i) journal.Step();
    ASSERT_FALSE(m.GetCutscene()->IsRunning());
    EXPECT_EQ(display.countdown, "") << "no second has passed on the countdown";
    journal.Advance(1.0f);
    // 62 s less one tick is 61 s, shown as one minute and one second.
    EXPECT_EQ(display.countdown, "01:01");
    // Four seconds have now passed, beyond the longest of the three reminders.
    journal.Advance(3.0f);
    for (const char* hint : {"hint HINT_M04_03", "hint HINT_M04_04", "hint HINT_M04_05"})
        EXPECT_NE(journal.Text().find(hint), std::string::npos) << hint;
    // 64 s in all, past the 62 s of the freezing. Advance hands back the mission's result, here 2
    // for lost.
    EXPECT_EQ(journal.Advance(60.0f), 2);
    EXPECT_EQ(m.mFailReason, EMission04::kFrozen);
    EXPECT_EQ(display.countdown, "00:00");
    journal.Advance(2.0f);
    EXPECT_EQ(display.countdown, "00:00") << "it stops at zero and keeps being refreshed";
}

TEST_F(Mission04Test, NobodyLeftInTheColdKeepsTheCountdownHarmless) {
    EMission04& m = Loaded();
    // Emptied directly, which leaves mDangerCount at its 4. The list holds who is out now, the
    // count does not shrink with it.
    m.mDanger.clear();
    // The same timer fails the mission when somebody is still in the list.
    m.OnTimer("Timer_Hint06", 1800.0f);
    EXPECT_FALSE(m.mFrozen);
    m.OnTimer("Timer_Hint03", 30.0f);
    EXPECT_TRUE(Said().empty()) << "the reminder is for persons still out";
    // A walker entering the dangerous area is out in the cold again (once).
    EPerson* walker = Named("Unnamed").front();
    // Sent twice, since the same person may enter again: the list must not hold him twice.
    m.OnObjectInTrigger("dangerousAreaBegins", walker);
    m.OnObjectInTrigger("dangerousAreaBegins", walker);
    m.OnObjectInTrigger("dangerousAreaBegins", shooter);
    EXPECT_EQ(m.mDanger, std::vector<int32_t>{walker->GetID()}) << "a healthy squad member is not";
    EXPECT_EQ(m.mDangerCount, 4) << "the trigger does not count";
    // The other trigger takes him off the list again.
    m.OnObjectInTrigger("nowolf", walker);
    EXPECT_TRUE(m.mDanger.empty());
}

// Follows one mission through a row of injuries, so every expectation depends on the ones before
// it. The first hurt squad member gets one hint and the later ones another. Each supply is called
// in once, guarded by its own flag.
TEST_F(Mission04Test, InjuriesBringTheirSuppliesOnceAndExposeTheLeadersDog) {
    EMission04& m = Loaded();
    Said();
    // The pair is entered directly. In play it comes from a leader leaving a vehicle with a dog in
    // it, or from linking one.
    m.mDogPairs.push_back({dog->GetID(), leader->GetID()});
    m.OnPersonInjured(healer);
    EXPECT_FALSE(m.mGuards[EMission04::kMedicalSent]);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M04_01"});
    m.OnPersonInjured(bearer);
    EXPECT_TRUE(m.mGuards[EMission04::kMedicalSent]) << "one healer and one bearer";
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M04_02", "HINT_M04_SUPPLY_01"}));
    EXPECT_EQ(script.log.back(), "music 0.30");
    // Calling in the medical car empties all four medical counters, whichever of them was due.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.mSupply[i], 0);
    EXPECT_TRUE(map.Get<EVehicle>("reserve22")->HasAction("EActionWait")) << "brought in";
    m.OnPersonInjured(healer2);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M04_02"}) << "nothing more";
    // The replacement tells of its arrival, each time; the squad's own vehicles do not.
    for (int i = 0; i < 2; ++i) m.OnVehicleArrived(map.Get<EVehicle>("reserve22"));
    m.OnVehicleArrived(bus);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M04_SUPPLY_04", "HINT_M04_SUPPLY_04"}));
    // Both injured squad members are out in the cold and to be rescued.
    EXPECT_EQ(m.mDangerCount, 7);
    EXPECT_EQ(m.mRescueTotal, 9);
    m.OnPersonInjured(leader);
    // Down from 100000: without its leader the dog is as open to the cold as anybody. It is found
    // through the pair entered above.
    EXPECT_FLOAT_EQ(dog->mResistance[EMission04::kColdReason], 0.0f);
    EXPECT_TRUE(m.mGuards[EMission04::kDogSent]);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M04_02", "HINT_M04_SUPPLY_03"}));
    EXPECT_TRUE(map.Get<EVehicle>("reserve23")->HasAction("EActionWait")) << "the dog handlers' car";
    EXPECT_TRUE(m.IsVehicleOfTypeWaiting(EMission04::kPoliceSupplyType)) << "the police are all well";
    // The fifth injured civilian brings its hint once; the evacuation count goes down.
    const int32_t evacuation = m.mEvacuationCount;
    std::vector<EPerson*> civilians = Named("Unnamed");
    civilians.push_back(map.Get<EPerson>("T"));
    civilians.push_back(map.Get<EPerson>("pOnHouse"));
    civilians.push_back(inArea);
    civilians.push_back(inArea);
    for (EPerson* c : civilians) m.OnPersonInjured(c);
    // Six calls lower the count by four, which is as many as the load counted for evacuation.
    EXPECT_EQ(m.mEvacuationCount, evacuation - 4);
    // The first injured civilian brings the first hint and the fifth the second. The sixth call
    // repeats neither.
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M04_16", "HINT_M04_17"}));
    // An injured wolf only stops.
    EPerson* wolf = Named("WR2").front();
    // Something has to be in the list for its emptying to be visible.
    wolf->PushActionWait(kPushAppend, 5.0f);
    m.OnPersonInjured(wolf);
    EXPECT_TRUE(wolf->GetActionList()->IsEmpty());
}

// Levelling a snowbank frees the persons in its own areas and, whichever bank it was, ends the
// reminders about clearing one.
TEST_F(Mission04Test, LevellingASnowbankOpensItsAreasAndKeepsItsModel) {
    EMission04& m = Loaded();
    ASSERT_TRUE(inArea->mObjectFlags & EMission04::kFlagNoSelection);
    auto* plain = map.File(new EObject(), "bush");
    // Anything that is no snowbank answers true, null included, and does not count as cleared. The
    // snowbanks further down answer false.
    EXPECT_TRUE(m.OnBushBulldozed(plain, nullptr));
    EXPECT_TRUE(m.OnBushBulldozed(nullptr, nullptr));
    EXPECT_FALSE(m.mSnowbankCleared);
    // Another snowbank frees no area of the first but silences the reminders.
    auto* bank4 = banks["snowbank04"];
    EXPECT_FALSE(m.OnBushBulldozed(bank4, nullptr));
    EXPECT_TRUE(m.mSnowbankCleared);
    EXPECT_EQ(bank4->mTerrainClass, 10);
    EXPECT_TRUE(inArea->mObjectFlags & EMission04::kFlagNoSelection);
    Said();
    // The reminder also does not start the next one, so the chain of timers ends here.
    m.OnTimer("Timer_Hint07", 60.0f);
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(m.GetTimers().Find(BLString("Timer_Hint08")), nullptr);
    EXPECT_FALSE(m.OnBushBulldozed(banks["snowbank01"], nullptr));
    EXPECT_FALSE(inArea->mObjectFlags & EMission04::kFlagNoSelection);
    // The records of other areas may remain; those of the opened one must not, or the area would
    // still count as closed.
    for (const EMission04::NoSelection& n : m.mNoSelection)
        EXPECT_NE(n.mArea.Compare(u"noSelection01"), 0) << "the first area's records are gone";
}

TEST_F(Mission04Test, ACivilianNearAPackDrawsEveryIdleWolfOfThatPack) {
    EMission04& m = Loaded();
    std::vector<EPerson*> pack = Named("WR1");
    ASSERT_EQ(pack.size(), 2u);
    EPerson* other = Named("WR2").front();
    EPerson* walker = Named("Unnamed").front();
    // 100 units from the first wolf of the pack. The second wolf need not be near him: it comes
    // because its pack was drawn.
    walker->SetPosition(pack[0]->mPosition.x + 100.0f, pack[0]->mPosition.y, 0.0f);
    // The wolves look for prey through the grid, where the walker would otherwise still be at his
    // old place.
    Regrid(walker);
    // A fixed seed makes the random choices in the update the same in every run.
    os::srand(1);
    m.UpdatePackWolves();
    for (EPerson* wolf : pack) EXPECT_TRUE(wolf->HasAction("EActionWolfAttack")) << "the whole pack comes";
    EXPECT_FALSE(other->HasAction("EActionWolfAttack")) << "another pack stays";
    // An injured, hidden or sheltered walker is no prey.
    for (auto spare :
         {+[](EPerson* p) { p->mLifeState = EPerson::kInjured; }, +[](EPerson* p) { p->mHidden = true; },
          +[](EPerson* p) { p->mObjectFlags |= EMission04::kFlagNeverTarget; }}) {
        // The attack from the round before must go, or it would be taken for one started by this
        // update.
        for (EPerson* wolf : pack) wolf->ClearActions();
        spare(walker);
        m.UpdatePackWolves();
        for (EPerson* wolf : pack) EXPECT_FALSE(wolf->HasAction("EActionWolfAttack"));
        // Each round spoils one of these three fields, so all are put back and the next round
        // tests its own condition alone.
        walker->mLifeState = EPerson::kHealthy;
        walker->mHidden = false;
        walker->mObjectFlags &= ~EMission04::kFlagNeverTarget;
    }
    // The safe area sends the whole pack home for 3 s.
    m.OnObjectInTrigger("nowolf", pack[1]);
    for (const EMission04::PackWolf& w : m.mPackWolves)
        EXPECT_EQ(w.mRetreating, w.mName.Compare(u"WR1") == 0);
}

// The life of a path wolf: a civilian crosses a trigger, a record is made and the spawn point
// switched on, the spawned wolf is bound to the record and the point switched off. After a death
// the record is kept and freed, and the point is switched on for the next one.
TEST_F(Mission04Test, APathWolfIsArmedOnceBoundWhenSentAndShowsTheCutsceneOnce) {
    EMission04& m = Loaded();
    m.OnCameraPathEnded();
    EPerson* walker = Named("Unnamed").front();
    m.OnObjectInTrigger("TW2", shooter);
    EXPECT_TRUE(m.mPathWolves.empty()) << "only civilians arm a wolf";
    m.OnObjectInTrigger("TW2", walker);
    // The name of the trigger is matched without regard to case, so this is the same trigger again
    // and makes no second record.
    m.OnObjectInTrigger("tw2", walker);
    ASSERT_EQ(m.mPathWolves.size(), 1u) << "once";
    EXPECT_EQ(m.mPathWolves[0].mTriggerPerson, walker->GetID());
    // The points are counted from 0, so index 1 belongs to the second trigger, TW2, and its path
    // WP2.
    auto* point = dynamic_cast<ESpawnPoint*>(scene->FindSpawnPoint(m.mSpawnPoints[1]));
    EXPECT_TRUE(point->mEnabled);
    // The test plays the spawner: it makes the wolf itself and then reports it under the name of
    // the path.
    EPerson* wolf = map.Person("spawned", 1);
    Animal(wolf);
    // Set so that the hook can be seen to clear them; a wolf that stayed locked could not be sent
    // anywhere.
    wolf->mObjectFlags |= EMission04::kFlagLocked | EMission04::kFlagNoCommands;
    m.OnPersonSpawned(wolf, "WP2");
    EXPECT_EQ(m.mPathWolves[0].mWolf, wolf->GetID());
    EXPECT_EQ(wolf->mObjectFlags & (EMission04::kFlagLocked | EMission04::kFlagNoCommands), 0u);
    // Off again once the wolf is there, so the same point does not send a second one.
    EXPECT_FALSE(point->mEnabled);
    EXPECT_TRUE(m.mFirstWolfShown);
    EXPECT_EQ(m.mCutsceneState, EMission04::kWolfMove);
    EXPECT_EQ(script.log.back(), "music 0.40");
    m.OnCameraPathEnded();
    EXPECT_NE(m.GetTimers().Find(BLString("Timer_Cutscene01Waiting")), nullptr);
    // Called by hand, so the two seconds need not pass.
    m.OnTimer("Timer_Cutscene01Waiting", 2.0f);
    EXPECT_EQ(m.mCutsceneState, EMission04::kWolfShown);
    // Its death fades it out and arms the spawn point for the next.
    wolf->mLifeState = EPerson::kDead;
    m.OnPersonDied(wolf);
    EXPECT_TRUE(wolf->HasAction("EActionDisappear"));
    ASSERT_EQ(m.mPathWolves.size(), 1u);
    // The record stays in the list with both ids at -1, free for the next wolf. The person who
    // crossed the trigger is forgotten with the dead wolf.
    EXPECT_EQ(m.mPathWolves[0].mWolf, -1);
    EXPECT_EQ(m.mPathWolves[0].mTriggerPerson, -1);
    EXPECT_TRUE(point->mEnabled);
    EPerson* next = map.Person("next", 1);
    Animal(next);
    m.OnPersonSpawned(next, "WP2");
    // Bound to the same record, without anybody crossing the trigger again.
    EXPECT_EQ(m.mPathWolves[0].mWolf, next->GetID());
    EXPECT_EQ(m.mCutsceneState, EMission04::kWolfShown) << "the cutscene is shown once";
}

TEST_F(Mission04Test, ADogLeaderLeavingHisVehicleTakesItsDogAndCallsItBackFromAWolf) {
    EMission04& m = Loaded();
    EVehicle* van = map.Vehicle("dogvan", 23, 500, -3000);
    van->SetTransportCapacity(2, true);
    // Reports a finished action as the action system would: the owner is the one who acted and
    // Data0 carries the id of his target.
    auto finished = [&](const char* action, EGenericObject* owner, int32_t target) {
        EActionInfo info;
        info.Owner = owner;
        info.Data0.SetInt(target);
        m.OnActionFinished(action, &info);
    };
    finished("EActionLeaveCar", leader, van->GetID());
    EXPECT_TRUE(m.mDogPairs.empty()) << "an empty vehicle brings no dog";
    // The dog travels in the transport slots, which is where the hook looks for it.
    van->mTransports[0] = dog->GetID();
    finished("EActionLeaveCar", healer, van->GetID());
    EXPECT_TRUE(m.mDogPairs.empty()) << "only a dog leader";
    finished("EActionLeaveCar", leader, van->GetID());
    finished("EActionLeaveCar", leader, van->GetID());
    ASSERT_EQ(m.mDogPairs.size(), 1u) << "one pair per leader";
    EXPECT_EQ(m.mDogPairs[0].mDog, dog->GetID());
    // Linking another dog makes it his.
    EPerson* second = Squad("dog2", &PersonRoleInfo::mCanBark, 650, -3000);
    finished("EActionLinkPerson", leader, second->GetID());
    // The leader's pair is overwritten, not added to, so he still has one entry.
    EXPECT_EQ(m.mDogPairs[0].mDog, second->GetID());
    finished("EActionLinkPerson", leader, dog->GetID());
    EXPECT_EQ(m.mDogPairs[0].mDog, dog->GetID());
    // A wolf near the dog: the leader calls it, the one wolf attacks and waits.
    EPerson* wolf = Named("WR2").front();
    // 100 units from the wolf, and filed again below so that the search in the grid finds the dog
    // there.
    dog->SetPosition(wolf->mPosition.x + 100.0f, wolf->mPosition.y, 0.0f);
    Regrid(dog);
    m.UpdatePackWolves();
    // The leader is found through the pair, so without the steps above nobody would call this dog.
    EXPECT_TRUE(leader->HasAction("EActionCallDog"));
    EXPECT_TRUE(wolf->HasAction("EActionWolfAttack"));
    EXPECT_TRUE(wolf->HasAction("EActionWait"));
    // Unleashing silences the reminders; a dig by the dog gives its hint once.
    finished("EActionUnlinkPerson", leader, dog->GetID());
    EXPECT_TRUE(m.mDogUnleashed);
    Said();
    // -1 means no target. The second dig shows that the hint is not repeated.
    finished("EActionDogDig", dog, -1);
    finished("EActionDogDig", dog, -1);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M04_12"});
}

TEST_F(Mission04Test, APathWolfThatNeverReachedItsEndRetreatsToItsSpawnPoint) {
    EMission04& m = Loaded();
    auto* point = dynamic_cast<ESpawnPoint*>(scene->FindSpawnPoint(m.mSpawnPoints[0]));
    // Away from the origin and from the wolf at 3000, so the target of the walk shows which place
    // was chosen.
    point->mPosition = VisVector_cl(4000, 10, 0, 1);
    EPerson* wolf = map.Person("spawned", 1, 3000, 0);
    Animal(wolf);
    // The record's mPosition is left as it is made. It is filled when a wolf reaches the end of
    // its path, and without it the retreat has to fall back on the spawn point.
    EMission04::PathWolf record;
    record.mWolf = wolf->GetID();
    record.mSpawnPoint = point->GetID();
    m.mPathWolves.push_back(record);
    m.OnObjectInTrigger("nowolf", wolf);
    EXPECT_TRUE(m.mPathWolves[0].mRetreating);
    EXPECT_TRUE(wolf->HasAction("EActionWait"));
    auto* walk = dynamic_cast<EActionFindPath*>(wolf->FindAction("EActionFindPath"));
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->mTargetPosition.x, 4000.0f) << "not towards the origin";
    // Its retreat lasts 3 s of its own updates.
    for (int i = 0; i < 59; ++i) m.UpdatePathWolves();
    EXPECT_TRUE(m.mPathWolves[0].mRetreating);
    // The 60th step's sum of twentieths may fall a hair short of 3.
    for (int i = 0; i < 2; ++i) m.UpdatePathWolves();
    EXPECT_FALSE(m.mPathWolves[0].mRetreating);
}

TEST_F(Mission04Test, AnIdlePathWolfWalksThePathNamedLikeItselfTowardsItsEnd) {
    EMission04& m = Loaded();
    EPerson* wolf = map.Person("spawned", 1, 3000, 0);
    Animal(wolf);
    // The path carries the same name as the wolf, which is how the update finds it.
    auto* path = map.File(new EPath(), "spawned");
    EPolygon nodes;
    // The wolf stands on the first node, so forward leads towards 6000.
    nodes.AddPoint(3000, 0, 0, false);
    nodes.AddPoint(6000, 0, 0, false);
    path->SetPoints(nodes);
    EMission04::PathWolf record;
    record.mWolf = wolf->GetID();
    m.mPathWolves.push_back(record);
    m.UpdatePathWolves();
    EXPECT_EQ(wolf->mPath, path);
    EXPECT_TRUE(wolf->mPathForward) << "on along its path, not back";
}

TEST_F(Mission04Test, APathWolfAtItsPathsEndHuntsTheWalkerWhoSentIt) {
    EMission04& m = Loaded();
    EPerson* walker = Named("Unnamed").front();
    // Makes the record that keeps the walker's id. The wolf spawned below is bound to it.
    m.OnObjectInTrigger("TW2", walker);
    EPerson* wolf = map.Person("spawned", 1, 1200, -300);
    Animal(wolf);
    m.OnPersonSpawned(wolf, "WP2");
    auto* path = map.File(new EPath(), "riverpath");
    // The hook answers 0 for either path. The difference is in what the wolf does.
    EXPECT_EQ(m.OnPathEndReached(path, wolf), 0);
    EXPECT_FALSE(wolf->HasAction("EActionWolfAttack")) << "not a wolf path";
    EXPECT_EQ(m.OnPathEndReached(map.Get<EPath>("WP2"), wolf), 0);
    // The place reached is kept, and a later retreat has it to go back to.
    EXPECT_FLOAT_EQ(m.mPathWolves[0].mPosition.x, 1200.0f);
    EXPECT_TRUE(wolf->HasAction("EActionWolfAttack"));
    EXPECT_TRUE(wolf->HasAction("EActionWait"));
}

TEST_F(Mission04Test, TheReplacementsWaitHiddenUntilTheSquadLosesItsShooters) {
    EMission04& m = Loaded();
    for (int32_t type :
         {EMission04::kMedicalSupplyType, EMission04::kPoliceSupplyType, EMission04::kDogSupplyType}) {
        // The replacement cars are named after the number of their type, so the name can be put
        // together here.
        SCOPED_TRACE(type);
        EXPECT_TRUE(m.IsVehicleOfTypeWaiting(type));
        EXPECT_TRUE(map.Get<EVehicle>("reserve" + std::to_string(type))->HasNoActions());
    }
    // Counters of two each: the first shooter and the first sharpshooter bring the van.
    m.mSupply[EMission04::kShooter1] = m.mSupply[EMission04::kSharpshooter1] = 1;
    m.mSupply[EMission04::kShooter2] = m.mSupply[EMission04::kSharpshooter2] = 2;
    // Marked as sent already, so that these injuries cannot call in the medical car and the last
    // check concerns the police alone.
    m.mGuards[EMission04::kMedicalSent] = true;
    m.OnPersonInjured(shooter);
    EXPECT_TRUE(m.IsVehicleOfTypeWaiting(EMission04::kPoliceSupplyType));
    m.OnPersonInjured(sharpshooter);
    EXPECT_FALSE(m.IsVehicleOfTypeWaiting(EMission04::kPoliceSupplyType));
    EXPECT_TRUE(map.Get<EVehicle>("reserve14")->HasAction("EActionWait"));
    EXPECT_TRUE(m.IsVehicleOfTypeWaiting(EMission04::kMedicalSupplyType));
}

TEST_F(Mission04Test, WheelLoadersThrowUpSnowAlsoAfterTheirTransporterSetsThemDown) {
    // The manager is shared by the whole program, so the test remembers whether it was there and
    // destroys it only if it made it.
    const bool hadEffects = ParticleManager::Exists();
    ParticleManager::Instance();
    auto* loader = map.Get<EVehicle>("radlader01");
    auto* kind = dynamic_cast<EVehicleKindRL*>(loader->GetKind());
    ASSERT_NE(kind, nullptr);
    // The common dust is set before the load, so that the change made by the mission can be seen.
    kind->SetDustEffect("thud03");
    auto effect = [&] {
        return kind->GetDustEffect() ? std::string(kind->GetDustEffect()->GetEffectName().GetText()) : "none";
    };
    EMission04& m = Loaded();
    EXPECT_EQ(effect(), EMission04::kWheelLoaderEffect);
    // A loader made afresh when its transporter unloads it has the common dust again.
    kind->SetDustEffect("thud03");
    // Neither a vehicle of another kind nor null may touch the loader's effect.
    m.OnVehicleUnloaded(bus);
    m.OnVehicleUnloaded(nullptr);
    EXPECT_EQ(effect(), "thud03") << "only a wheel loader's effect changes";
    m.OnVehicleUnloaded(loader);
    EXPECT_EQ(effect(), EMission04::kWheelLoaderEffect);
    EXPECT_TRUE(kind->GetDustEffect()->IsFinished()) << "it waits to be started by the levelling";
    // The effect is released before the manager is destroyed, since it was made while the manager
    // existed.
    kind->ReleaseResources();
    if (!hadEffects) ParticleManager::DestroyInstance();
}

// The dog handlers' car waits hidden with a handler and his dog: he is no dog leader of
// the squad until the car is called in, so losing the squad's only handler while
// persons are still buried fails the mission unless the replacement is on its way.
TEST_F(Mission04Test, AReplacementsCrewCountsOnlyOnceCalledIn) {
    EVehicle* reserve = map.Get<EVehicle>("reserve23");
    // The rest rests on this car being one that waits hidden; otherwise its crew would rightly be
    // counted at the load.
    ASSERT_TRUE(reserve->mWaitForMission && reserve->mHidden);
    EPerson* spare = Squad("spareLeader", &PersonRoleInfo::mCanCallDog, 600, -700);
    EPerson* spareDog = Squad("spareDog", &PersonRoleInfo::mCanBark, 600, -700);
    // The crew is linked both ways, the car listing its passengers and each person naming the car,
    // as for anybody who sits in a vehicle. All of it must be in place before Loaded() counts the
    // units.
    reserve->mPassengers.push_back(spare->GetID());
    reserve->mTransports.push_back(spareDog->GetID());
    for (EPerson* p : {spare, spareDog}) {
        p->mTransportVehicleId = reserve->GetID();
        p->Hide();
    }
    EMission04& m = Loaded();
    EXPECT_EQ(m.mUnits[EMission04::kDogLeader], 1) << "only the squad's handler";
    m.OnPersonInjured(leader);
    EXPECT_FALSE(reserve->GetActionList()->IsEmpty()) << "the dog handlers' car is called in";
    // One less for the injured leader and one more for the handler in the car just called in: 1 -
    // 1 + 1 = 1.
    EXPECT_EQ(m.mUnits[EMission04::kDogLeader], 1) << "his replacement is on the way";
    // Once called in, he counts like any other dog leader, and with no further car the number
    // drops to 0.
    m.OnPersonInjured(spare);
    EXPECT_EQ(m.mUnits[EMission04::kDogLeader], 0);
}

TEST_F(Mission04Test, APersonLetDownOnARopeIsOutsideAgain) {
    EMission04& m = Loaded();
    EPerson* woman = map.Get<EPerson>("pOnHouse");
    // Given another value first, so that the change can be seen.
    woman->mSaveValue = 1;
    m.OnPersonLetDownByRope(woman);
    EXPECT_EQ(woman->mSaveValue, EMission04::kLetDownMode);
    // Null must be tolerated, with nothing to change.
    m.OnPersonLetDownByRope(nullptr);
}

TEST_F(Mission04Test, TheHooksAnswerByWhoActsAndWhoIsHit) {
    EMission04& m = Loaded();
    Said();
    EPerson* walker = Named("Unnamed").front();
    // Reports the start of a wolf's attack. No owner is filled in, since the hint depends on who
    // is attacked.
    auto attack = [&](EPerson* target) {
        EActionInfo info;
        info.Data0.SetInt(target->GetID());
        return m.OnActionStart("EActionWolfAttack", &info);
    };
    // Both targets come up twice, so a hint that repeated would make the list below longer.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(attack(dog), 0);
        EXPECT_EQ(attack(walker), 0);
    }
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M04_09", "HINT_M04_15"})) << "each once";
    EXPECT_EQ(script.log.back(), "music 0.20");
    m.OnPersonInjuredBy(walker, EMission04::kColdReason);
    // One below the reason for the cold stands for any other cause of injury.
    m.OnPersonInjuredBy(shooter, EMission04::kColdReason - 1);
    EXPECT_TRUE(Said().empty()) << "only a squad member, only the cold";
    m.OnPersonInjuredBy(shooter, EMission04::kColdReason);
    m.OnPersonInjuredBy(healer, EMission04::kColdReason);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M04_00"});
    // Who shoots decides the strength: 700 for the shooter, 0 for the sharpshooter. Without a
    // target even the shooter gets 0.
    EXPECT_FLOAT_EQ(m.GetShotStrength(shooter, walker), 700.0f);
    EXPECT_FLOAT_EQ(m.GetShotStrength(sharpshooter, walker), 0.0f);
    EXPECT_FLOAT_EQ(m.GetShotStrength(shooter, nullptr), 0.0f);
    // The free, healthy civilians are marked on the radar; the buried, the squad and
    // the animals are not.
    EXPECT_TRUE(m.ShowAsVictimOnRadar(walker));
    EXPECT_FALSE(m.ShowAsVictimOnRadar(Named("Verschuettet01").front()));
    EXPECT_FALSE(m.ShowAsVictimOnRadar(healer));
    EXPECT_FALSE(m.ShowAsVictimOnRadar(Named("WR2").front()));
    walker->mLifeState = EPerson::kInjured;
    EXPECT_FALSE(m.ShowAsVictimOnRadar(walker));
}

// The howl timer runs on below 0 while the sound is muted. The howl is then overdue and comes with
// the first update after the mute ends, and a new pause is drawn.
TEST_F(Mission04Test, MutedWolvesStaySilentAndHowlRightAfterTheSoundComesBack) {
    AHelper helper;
    EMission04& m = Loaded();
    helper.SetMute(true);
    for (int i = 0; i < 40; ++i) m.UpdatePackWolves();
    auto sounds = [&] {
        // rfind with position 0 matches only at the start of the line, so this counts the log
        // entries of played samples.
        return std::count_if(script.log.begin(), script.log.end(),
                             [](const std::string& l) { return l.rfind("sample", 0) == 0; });
    };
    EXPECT_EQ(sounds(), 0);
    EXPECT_LT(m.mPackHowl, 0.0f);
    helper.SetMute(false);
    os::srand(3);
    m.UpdatePackWolves();
    // One howl in all, not one for every wolf or for every howl missed while muted.
    EXPECT_EQ(sounds(), 1);
    // The new pause is drawn at random, so only its range of 15 to 39 s is checked.
    EXPECT_GE(m.mPackHowl, 15.0f);
    EXPECT_LE(m.mPackHowl, 39.0f);
}

TEST_F(Mission04Test, TheSnowFadesInAStraightLineAndItsLayerGoesAtOnePercent) {
    ASSERT_NE(scene->mSnow, nullptr);
    // Set before the load, which keeps this value as the start of the fade.
    scene->mSnow->SetIntensity(0.8f);
    EMission04& m = Loaded();
    EXPECT_FLOAT_EQ(m.mSnowStart, 0.8f);
    // Twenty steps make a second, so this is 45 s, half of a 90 s fade: 0.8 * 45 / 90 leaves 0.4.
    for (int i = 0; i < 45 * 20; ++i) m.Update();
    EXPECT_NEAR(scene->mSnow->GetIntensity(), 0.4f, 0.01f);
    // Now 88 s: 0.8 * 2 / 90 is about 0.018, still above one percent.
    for (int i = 0; i < 43 * 20; ++i) m.Update();
    EXPECT_TRUE(scene->mSnow->IsVisible()) << "0.018 left";
    // Now 89 s: 0.8 / 90 is about 0.009. The layer is hidden, but the fade itself has not ended.
    for (int i = 0; i < 20; ++i) m.Update();
    EXPECT_FALSE(scene->mSnow->IsVisible()) << "0.009 left";
    EXPECT_FALSE(m.mSnowFinished);
    // A second and a half more passes the 90 s, where the intensity is set to exactly 0.
    for (int i = 0; i < 30; ++i) m.Update();
    EXPECT_TRUE(m.mSnowFinished);
    EXPECT_FLOAT_EQ(scene->mSnow->GetIntensity(), 0.0f);
    EXPECT_FALSE(scene->mSnow->IsVisible());
    // A fade of no length ends at the first step instead of dividing by zero.
    base.WriteParameters("mission04.xml", {{"TimeSnowDuration", "0"}});
    // Raised again, because the first fade left the scene's snow at 0 and the new mission takes
    // its start value from it.
    scene->mSnow->SetIntensity(0.8f);
    EMission04& zero = Loaded();
    zero.Update();
    EXPECT_TRUE(zero.mSnowFinished);
}

// Fills fields of each kind with unusual values, saves, loads into a fresh mission and saves
// again. Afterwards shortened forms and a list with an impossible count must be refused.
TEST_F(Mission04Test, TheSavedFormKeepsEveryFieldAndRefusesCutOrOverlongLists) {
    EMission04& m = Loaded();
    m.mSupply[EMission04::kShooter2] = 77;
    m.mUnits[EMission04::kDogLeader] = -2;
    m.mGuards[EMission04::kDogSent] = true;
    m.mTriggerUsed[4] = true;
    m.mDogPairs.push_back({dog->GetID(), leader->GetID()});
    // The wolf is -1, the id of the person need not exist, and the three coordinates differ, so a
    // mix-up in the order would show.
    m.mPathWolves.push_back({-1, m.mSpawnPoints[2], 4242, VisVector_cl(1, 2, 3, 1), true, 1.5f});
    m.mPackWolves[1].mRetreating = true;
    m.mCountdown = 123.0f;
    m.mSnowElapsed = 12.5f;
    const std::vector<uint8_t> bytes = Save(m);
    EMission04 read;
    ASSERT_TRUE(Load(read, bytes));
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_EQ(read.mSupply[EMission04::kShooter2], 77);
    EXPECT_EQ(read.mUnits[EMission04::kDogLeader], -2);
    EXPECT_TRUE(read.mGuards[EMission04::kDogSent]);
    EXPECT_TRUE(read.mTriggerUsed[4]);
    ASSERT_EQ(read.mPathWolves.size(), 1u);
    EXPECT_EQ(read.mPathWolves[0].mTriggerPerson, 4242);
    EXPECT_FLOAT_EQ(read.mPathWolves[0].mPosition.y, 2.0f);
    EXPECT_EQ(read.mPackWolves[1].mName, m.mPackWolves[1].mName);
    EXPECT_FLOAT_EQ(read.mCountdown, 123.0f);
    EXPECT_FLOAT_EQ(scene->mSnow->GetIntensity(), read.mSnowStart) << "set right after its start value";
    // The size of the part that every mission saves. Cutting starts behind it, so each cut falls
    // into this mission's own fields or lists.
    const size_t baseSize = [] {
        EMission plain;
        return Save(plain).size();
    }();
    for (size_t cut = baseSize; cut < bytes.size(); cut += 3) {
        EMission04 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
    // The no-selection records' count: a claim beyond the bytes left is refused before
    // anything is made for it, and nothing is appended.
    std::vector<uint8_t> overlong = bytes;
    // Adds up the last list of the form. Each record takes two fields of four bytes and two bytes
    // per character of its area's name: for noSelection01, 13 characters, that is 4 + 4 + 26 = 34.
    size_t tail = 0;
    for (const EMission04::NoSelection& n : m.mNoSelection) tail += 4 + 4 + 2 * size_t(n.mArea.GetLength());
    // The four bytes of the count stand right before the records, at the end of the form less the
    // tail.
    const size_t count = bytes.size() - tail - 4;
    // Makes sure the place is right before it is changed. The lowest byte comes first and holds
    // the whole number while there are fewer than 256 records.
    ASSERT_EQ(overlong[count], uint8_t(m.mNoSelection.size()));
    // The highest byte of the count. 0x7f keeps the number positive even when read with a sign,
    // but makes it more than two thousand million.
    overlong[count + 3] = 0x7f;
    EMission04 bad;
    EXPECT_FALSE(Load(bad, overlong));
    EXPECT_TRUE(bad.mNoSelection.empty());
}

TEST_F(Mission04Test, ASaveMidCourseLoadsAndPlaysOnToSuccess) {
    // Already held, so the success at the end does not wait for the achievement's window.
    GetAchievements()->mRecords[EMission04::kAchievement].mAchieved = true;
    EMission04& m = Loaded();
    m.OnCameraPathEnded();
    for (EPerson* p : Named("Verschuettet01")) m.OnObjectFound(p);
    // One of the six is home before the save, so the loaded mission must still have five to
    // rescue.
    m.OnPersonUnloaded(bus, Named("Verschuettet01").front());
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new EMission04();
    ASSERT_TRUE(Load(*loaded, bytes));
    // The loaded mission takes the place of the old one in the fixture, whose destructor deletes
    // it in the end.
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    EXPECT_EQ(loaded->mBuriedFound, 1);
    EXPECT_EQ(loaded->mRescue.size(), 5u);
    EXPECT_EQ(loaded->CheckResult(), 0);
    // Only what was still open at the save is done here. The first buried person is not found
    // again, so the win depends on the saved count of 1.
    for (EPerson* p : Named("Verschuettet02")) loaded->OnObjectFound(p);
    for (const char* name : {"pOnHouse", "T", "Unnamed"})
        for (EPerson* p : Named(name)) loaded->OnFollowerPutInCar(p);
    // Copied for the same reason as in RescueEverybody: unloading shortens the list.
    const std::vector<int32_t> rescue = loaded->mRescue;
    for (int32_t id : rescue) loaded->OnPersonUnloaded(bus, dynamic_cast<EPerson*>(scene->FindActor(id)));
    loaded->Update();
    EXPECT_EQ(loaded->CheckResult(), 1);
}

} // namespace
