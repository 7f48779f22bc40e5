// The second campaign mission on a small town built in code: what the map load files and
// counts, the failure order and the objectives' numbers, the replacements after losses,
// the fire spreading from house to house, the illnesses' timer, the command and
// evacuation answers, and the saved form.

#include "Game/effects/EFireObject.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission02.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EHouse.h"
#include "Game/objects/EObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "platform/os/random.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

using missiontest::ManifestScene;
using missiontest::MissionTest;
using missiontest::ScriptRecorder;
using missiontest::TempBase;

// The constructor files a whole town into the scene before a mission exists, since loading looks
// objects up by name and counts what it finds. Tests then call Loaded() to start a mission over
// that town, drive it through its handlers or Step(), and read back the mission's members, the
// script log and the supervisor queue. The town outlives each mission, so whatever a run changes
// on its objects is still changed at the next Loaded().
class Mission02Test : public MissionTest {
protected:
    // The base class has built the scene by the time this runs, so the map helper can bind to it
    // in the initializer list.
    Mission02Test() : map(*scene) {
        ECommandManager::CreateInstance();
        // Commands are looked up first and made only when absent, so a name the manager already
        // holds is not registered twice. This has to come before the AssignCommand calls below,
        // which refer to the commands by name.
        for (const char* name : {"Extinguish", "Cool", "Heal", "UseRoadBlock", "MoveTo"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        SetMissionScriptDisplay(&script);
        Game::SetTimeSource(missiontest::MissionJournal::Now);
        // One vehicle of each counted type, and a ladder (6) and a rescue truck (7).
        for (int32_t type : EMission02::kCountedTypes) map.Vehicle("squad" + std::to_string(type), type);
        tanker = map.Vehicle("tanker", 8);
        // Both vehicles get the water commands here so that a test can see the load take them away
        // again. MoveTo is given as the control that must stay.
        for (EVehicle* v : {tanker, map.Get<EVehicle>("squad6")})
            for (const char* c : {"Extinguish", "Cool", "MoveTo"}) v->AssignCommand(c, true);
        medic = Squad("medic", {"Heal"});
        medic->mRole->mCanHeal = true;
        bearer = Squad("bearer", {});
        bearer->mRole->mIsStretcherBearer = true;
        police = Squad("police", {"UseRoadBlock"});
        firefighter = Squad("firefighter", {"Extinguish", "Cool"});
        ill1 = map.Person("ill", 1);
        ill2 = map.Person("ill", 1);
        ill3 = map.Person("ill", 1);
        // Set before any load, so the mission finds this one already ill. That makes the
        // contaminated count start at 1 and leaves the entries on either side of it free.
        ill2->mContaminated[2] = 1;
        roof1 = map.Person("06_persononroof01", 1);
        roof2 = map.Person("06_persononroof02", 1);
        cat = map.Person("02_cat", 1);
        victim = map.Person("s2_08_victim01", 1);
        // Of the two injured people, this one is hidden by the load and left out of the starting
        // count, while the bystander below is counted.
        victim->mLifeState = EPerson::kInjured;
        hurt = map.Person("bystander", 1);
        hurt->mLifeState = EPerson::kInjured;
        for (const char* name : {"sparks09b_house", "sparks01b_house", "maxlib", "s1_08_before",
                                 "s2_08_after", "evak01", "sparks01a", "sparks03a", "sparks03b"})
            map.File(new EHouse(), name);
        map.File(new EOpenHouse(), "04_building");
        // The name "s2" is filed twice on purpose: the load gathers both objects as ruin parts, so
        // two of the same name must not collapse into one.
        for (const char* name : {"sparks01_1", "sparks03", "s2", "s2"}) map.File(new EObject(), name);
        // The spawn point starts disabled; a fire in its house is what switches it on.
        map.File(new ESpawnPoint(), "evak01_spawn")->mEnabled = false;
        // These two camera positions give the opening flight its course. Without them the load
        // drops the cutscene at once.
        for (const char* name : {"cutscene0", "cutscene1"})
            scene->AddCameraLocation(name, VisVector_cl(0, 0, 900, 1), VisVector_cl(90, 40, 0, 1));
    }
    ~Mission02Test() override {
        // The global pointer is cleared before the delete so that it does not go on naming a dead
        // mission, and only if it still names this one.
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        SetMissionScriptDisplay(nullptr);
        Game::SetTimeSource(nullptr);
        // The objects belong to the scene, which is still there during this body. Their commands
        // are dropped before the manager is destroyed, so that no object is left with a command
        // whose manager has gone.
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) object->RemoveAllCommands();
        ECommandManager::DestroyInstance();
    }
    // The given commands are the whole difference between the squad members at this point; their
    // role flags are set by the constructor afterwards.
    EPerson* Squad(const char* name, std::initializer_list<const char*> commands) {
        EPerson* p = map.Person(name, EPerson::kRoleSquad);
        p->mIsSquadUnit = true;
        for (const char* c : commands) p->AssignCommand(c, true);
        return p;
    }
    // Replaces the mission with a fresh one over the same scene. The old mission is deleted first,
    // so a reference from an earlier call is dead once this is called again. The new one is made
    // the running mission before StartMission, which performs the load on it.
    EMission02& Loaded() {
        delete mission;
        mission = new EMission02();
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // Links the fire to its house in both directions: the parent pointer lets an ignition be
    // traced to the house, and the child list lets the house's fires be found. The fire is not
    // lit; tests call Ignite() themselves.
    EFireObject* Fire(const char* house, const char* name, float fuel = 1.0f) {
        auto* owner = map.Get<EGenericObject>(house);
        auto* fire = map.File(new EFireObject(), name);
        fire->mFuel = fuel;
        fire->mParent = owner;
        owner->mFireChildren.push_back(fire);
        return fire;
    }
    // The hints and supervisor messages queued since the last call.
    static std::vector<std::string> Said() {
        std::vector<std::string> said;
        for (const SupervisorMessage& m : Supervisor::GetQueue())
            said.push_back(m.mName.ToNarrow().GetText());
        // Emptying the queue is what makes each call report only news. Tests therefore also call
        // this just to throw away the messages of the load.
        Supervisor::Clear();
        return said;
    }
    // Counts 20 updates to the second. The added half rounds to the nearest whole update, so a
    // product falling slightly under a whole number does not lose one: 9.9 seconds give 198
    // updates, 0.2 give 4.
    void Step(float seconds) {
        for (int i = 0; i < int(seconds * 20.0f + 0.5f); ++i) mission->Update();
    }

    // One illness after the first pause, from one end of the list's free entries.
    void OneIllness(float maxTime) {
        // The parameters are written before the load because the mission reads them there; the
        // check of mMaxContaminationTime below confirms that they arrived.
        base.WriteParameters("mission02.xml", {{"MinContaminationTime", "30"},
                                               {"MaxContaminationTime", std::to_string(maxTime)},
                                               {"CatMeowsTimeInterval", "50"}});
        // A fixed seed makes the draw the same in each run. The checks still accept either free
        // entry, so they do not rest on what this seed yields.
        os::srand(7);
        EMission02& m = Loaded();
        EXPECT_FLOAT_EQ(m.mMaxContaminationTime, maxTime);
        // The opening flight's end lets the timers run once its bars are gone (the
        // journal's clock starts over, so a bar phase begun on a later clock waits longer).
        missiontest::MissionJournal journal(m, script, display);
        m.OnCameraPathEnded();
        // The bound of 2400 steps turns a cutscene that does not end into a failed assertion
        // instead of an endless loop.
        for (int i = 0; i < 2400 && m.GetCutscene()->IsRunning(); ++i) journal.Step();
        ASSERT_FALSE(m.GetCutscene()->IsRunning());
        // At 20 steps a second the first pause of 30 seconds is 600 steps; one more lets the timer
        // run out.
        for (int i = 0; i < 601; ++i) journal.Step();
        // The second person is left out because he was ill from the start. One of the other two
        // must have joined him, which takes the count below from 1 to 2.
        const int ill = int(ill1->IsContaminated()) + int(ill3->IsContaminated());
        EXPECT_EQ(ill, 1) << "one of the free entries at the list's ends";
        EXPECT_EQ(m.mContaminatedCount, 2);
        // The timer has been set again with a longer pause than the minimum. With a maximum of 0.5
        // this also shows that the new pause is not cut down to the maximum.
        EXPECT_GT(m.GetTimers().Find(BLString("Timer_PersonBecomeIllTimer"))->mDuration, 30.0f);
    }

    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    // Owned by the fixture: replaced in Loaded() and deleted in the destructor.
    EMission02* mission = nullptr;
    EVehicle* tanker;
    EPerson *medic, *bearer, *police, *firefighter, *ill1, *ill2, *ill3, *roof1, *roof2, *cat, *victim, *hurt;
};

TEST_F(Mission02Test, TheMapLoadCountsTheUnitsFilesTheListsAndStartsTheOpeningFlight) {
    EMission02& m = Loaded();
    EXPECT_EQ(script.log.front(), "soundtrack 2 0.00");
    EXPECT_EQ(scene->GetTimeOfDay(), (ETimeOfDay{11, 0, 0}));
    EXPECT_EQ(scene->GetTimeSpeed(), 12);
    // Each slot is 1 although the tanker is an extra vehicle of type 8, so that type has no slot
    // of its own among these.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m.mVehicles[i], 1) << EMission02::kCountedTypes[i];
    for (int r = 0; r < EMission02::kRoleCount; ++r) EXPECT_EQ(m.mRoles[r], 1) << r;
    // The load strips the two water commands from the ladder and the tanker but leaves their other
    // commands alone.
    for (EVehicle* v : {tanker, map.Get<EVehicle>("squad6")}) {
        EXPECT_FALSE(v->HasCommand("Extinguish"));
        EXPECT_FALSE(v->HasCommand("Cool"));
        EXPECT_TRUE(v->HasCommand("MoveTo"));
    }
    // The firefighter loses Cool only; unlike the vehicles he keeps Extinguish.
    EXPECT_FALSE(firefighter->HasCommand("Cool"));
    EXPECT_TRUE(firefighter->HasCommand("Extinguish"));
    // The hidden victim is not counted among the injured at the start.
    EXPECT_EQ(m.mInjuredAtStart, 1);
    EXPECT_TRUE(victim->mHidden);
    EXPECT_EQ(m.mContaminatedCount, 1);
    ASSERT_EQ(m.mIll.size(), 3u);
    EXPECT_FALSE(m.mIll[0].mIll);
    EXPECT_TRUE(m.mIll[1].mIll) << "the flag is the contamination at load";
    ASSERT_EQ(m.mRoof.size(), 2u);
    // The pairing of roof people and houses goes by position in the list: the first person belongs
    // to sparks09b_house, the second to sparks01b_house.
    EXPECT_EQ(m.mRoof[0].mHouse, map.Get<Actor>("sparks09b_house")->GetID());
    EXPECT_EQ(m.mRoof[1].mHouse, map.Get<Actor>("sparks01b_house")->GetID());
    // The value 1 marks a person the script is holding; it becomes 2 when he is let go, as the
    // jump and basket tests show.
    EXPECT_EQ(roof1->mScriptValueA, 1);
    EXPECT_EQ(m.mRuinParts.size(), 2u);
    EXPECT_TRUE(map.Get<EGenericObject>("s2_08_after")->mHidden);
    EXPECT_EQ(m.mCat, cat->GetID());
    EXPECT_FALSE(cat->GetActionList()->IsEmpty()) << "the cat is held in place";
    // With no parameter file written here, these are the default lengths. The four hint timers
    // share mode 1, while the two whose pauses change as the mission runs, the cat's and the
    // illness's, have mode 0.
    const struct {
        const char* name;
        float seconds;
        int32_t mode;
    } timers[] = {{"Timer_Hint03", 30, 1},        {"Timer_Hint09", 90, 1},
                  {"Timer_Hint14", 75, 1},        {"Timer_Hint24", 90, 1},
                  {"Timer_CatMeowsTimer", 50, 0}, {"Timer_PersonBecomeIllTimer", 30, 0}};
    for (const auto& t : timers) {
        EMissionTimer* timer = m.GetTimers().Find(BLString(t.name));
        ASSERT_NE(timer, nullptr) << t.name;
        EXPECT_TRUE(timer->mRunning) << t.name;
        EXPECT_FLOAT_EQ(timer->mDuration, t.seconds) << t.name;
        EXPECT_EQ(timer->mMode, t.mode) << t.name;
    }
    EXPECT_EQ(m.mCutsceneState, EMission02::kOpeningFlight);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    // Called by hand in place of the camera reaching the end of its path; tests use this wherever
    // the flight itself does not matter.
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, EMission02::kNoCutscene);
    m.AfterLoad();
    EXPECT_EQ(m.GetObjectives().GetCount(), 3);
    // The same firefighter is asked about both, so the refusal depends on the equipment and not on
    // the person.
    EXPECT_FALSE(m.MayTakeEquipment("GetFirehose", firefighter));
    EXPECT_TRUE(m.MayTakeEquipment("GetExtinguisher", firefighter));
    // Without the flight's course the cutscene would hold every timer: it ends at once.
    for (const char* name : {"cutscene0", "cutscene1"}) scene->RemoveCameraLocation(name);
    // This load deletes the mission that m refers to, so m must not be used after this line.
    EXPECT_EQ(Loaded().mCutsceneState, EMission02::kNoCutscene);
}

TEST_F(Mission02Test, FailureReasonsComeInTheirOrderWithTheirTexts) {
    // The rows fix both the limits and the precedence. Four civilian and three squad deaths are
    // still allowed, the fifth or the fourth fails. Units come before deaths and deaths before
    // vehicles: the row with no firefighters, an empty vehicle slot and 9 deaths on both sides
    // reports reason 1.
    const struct {
        const char* what;
        int role;           // a role counter set to 0, or -1
        int vehicle;        // a vehicle counter set to 0, or -1
        int civil, squad;   // deaths
        int result, reason; // expected
        const char16_t* text;
        const char16_t* supervisor;
    } cases[] = {
        {"nothing lost", -1, -1, 4, 3, 0, 0, u"UNKNOWN", u"UNKNOWN"},
        {"no medic left", EMission02::kMedic, -1, 0, 0, 2, 1, u"TOO_MANY_UNITS_INJURED",
         u"SUPERV_M02_FAIL01"},
        {"units before deaths", EMission02::kFirefighter, 3, 9, 9, 2, 1, u"TOO_MANY_UNITS_INJURED",
         u"SUPERV_M02_FAIL01"},
        {"the fifth civilian death", -1, -1, 5, 0, 2, 2, u"TOO_MANY_DIED", u"SUPERV_M02_FAIL01"},
        {"the fourth squad death", -1, -1, 0, 4, 2, 2, u"TOO_MANY_DIED", u"SUPERV_M02_FAIL01"},
        {"deaths before vehicles", -1, 0, 5, 0, 2, 2, u"TOO_MANY_DIED", u"SUPERV_M02_FAIL01"},
        {"no ambulance left", -1, 1, 0, 0, 2, 3, u"TOO_MANY_SQUAD_VEHICLES_DESTROYED", u"SUPERV_M02_FAIL02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new mission for each row, since zeroed counters and a stored failure reason would
        // otherwise carry over into the next one.
        EMission02& m = Loaded();
        m.OnCameraPathEnded();
        if (c.role >= 0) m.mRoles[c.role] = 0;
        if (c.vehicle >= 0) m.mVehicles[c.vehicle] = 0;
        m.SetStatistic("Civil deaths", c.civil);
        m.SetStatistic("Squad deaths", c.squad);
        // Cleared after the load so that the last log entry, read below for the failing rows, can
        // only come from CheckResult.
        script.log.clear();
        EXPECT_EQ(m.CheckResult(), c.result);
        EXPECT_EQ(m.mFailReason, c.reason);
        EXPECT_EQ(m.GetFailureTextId(), BLWString(c.text));
        EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(c.supervisor));
        if (c.result == 2) EXPECT_EQ(script.log.back(), "music 0.50");
    }
}

TEST_F(Mission02Test, ObjectivesAreDoneAndUndoneAndTheConvoyEndsInSuccess) {
    EMission02& m = Loaded();
    m.OnCameraPathEnded();
    m.AfterLoad();
    // Throws away the load's messages, so the exact lists compared below hold only what the checks
    // say.
    Said();
    EObjectiveList& o = m.GetObjectives();
    const BLString one("M02_OBJECTIVE_01"), two("M02_OBJECTIVE_02"), three("M02_OBJECTIVE_03");
    // Three injuries during the mission and the one injured bystander at the start make the total
    // of 4; with 2 still injured, the objective's count is 2.
    m.SetStatistic("Person injuries", 3);
    m.SetStatistic("Injured Persons", 2);
    m.SetStatistic("Contaminated Persons", 1);
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_EQ(o.Find(two)->mCount, 2) << "4 injured in all, 2 left";
    EXPECT_EQ(o.Find(two)->mTotal, 4);
    EXPECT_FALSE(o.IsDone(two));
    m.SetStatistic("Injured Persons", 0);
    m.SetStatistic("Contaminated Persons", 0);
    // Both statistics are zero now, so one check completes both objectives. Their hints are queued
    // for the second objective first, then the first, and the later lists keep that order.
    m.CheckResult();
    EXPECT_TRUE(o.IsDone(two));
    EXPECT_TRUE(o.IsDone(one));
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M02_OBJ_03", "HINT_M02_OBJ_01"}));
    // A new injured person opens the objective again; a contamination change skips one check.
    m.SetStatistic("Injured Persons", 1);
    m.SetStatistic("Contaminated Persons", 1);
    // Does two things at once: it raises the contaminated count to 2 and makes the next check pass
    // over the first objective. The first check below therefore reopens only the second objective,
    // and the one after it reopens the first.
    m.OnPersonContaminated(ill1, 2);
    m.CheckResult();
    EXPECT_FALSE(o.IsDone(two));
    EXPECT_TRUE(o.IsDone(one)) << "skipped for the step of the change";
    EXPECT_EQ(m.mContaminatedCount, 2);
    m.CheckResult();
    EXPECT_FALSE(o.IsDone(one));
    EXPECT_EQ(o.Find(one)->mCount, 1);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M02_OBJ_04", "HINT_M02_OBJ_02"}));
    // Both are emptied again so that the next check can find all three objectives done together,
    // which is the condition the convoy waits for.
    m.SetStatistic("Injured Persons", 0);
    m.SetStatistic("Contaminated Persons", 0);
    // A maxlib house catching fire completes the third objective; then the convoy comes.
    Fire("maxlib", "FireObject1")->Ignite();
    // The result is still 0 with everything done: completing the objectives starts the final part,
    // and success comes only after the convoy.
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_TRUE(o.IsDone(three));
    EXPECT_TRUE(m.mFinalStarted);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M02_OBJ_03", "HINT_M02_OBJ_05", "HINT_M02_OBJ_01"}));
    // No vehicle is passed, so the handler has just the path name to go by. The arrivals elsewhere
    // are mixed in to show that they add no hint of their own; the first on the convoy's path
    // brings one, and after the sixth the state has moved on.
    for (int i = 1; i <= 6; ++i) {
        m.OnVehicleSpawned(nullptr, "convoypath01");
        m.OnVehicleSpawned(nullptr, "elsewhere");
        if (i == 1) EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M02_23"});
    }
    EXPECT_EQ(m.mCutsceneState, EMission02::kAfterConvoy);
    EXPECT_EQ(m.CheckResult(), 0) << "success waits for its timer";
    // 3.1 seconds are 62 updates, enough for the success timer to run out. Right before it the
    // same check still gave 0.
    Step(3.1f);
    EXPECT_EQ(m.CheckResult(), 1);
    EXPECT_EQ(script.log.back(), "music 0.60");
    // Three deaths with a default score choose the second text; two deaths with a score of 0.9
    // choose the first.
    m.SetStatistic("Person deaths", 3);
    EXPECT_EQ(m.GetSuccessSupervisorId(EMissionScore{}), BLWString(u"SUPERV_M02_RES02"));
    m.SetStatistic("Person deaths", 2);
    EMissionScore high;
    high.mScore = 0.9f;
    EXPECT_EQ(m.GetSuccessSupervisorId(high), BLWString(u"SUPERV_M02_RES01"));
}

TEST_F(Mission02Test, LossesBringTheirReplacementsOnce) {
    EMission02& m = Loaded();
    Said();
    // The third injured police officer brings the police vehicle, once.
    for (int i = 0; i < 4; ++i) m.OnPersonInjured(police);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M02_00", "HINT_M02_SUPPLY_01"}));
    // Two injured medics bring the medical pair; the stretcher counter drops with it.
    m.OnPersonInjured(medic);
    EXPECT_TRUE(Said().empty());
    // The second medic's injury sends the pair, which includes the vehicle of type 24. The flag
    // set by it explains two silences further down: the injured stretcher bearer and the wrecks of
    // type 24 bring no second delivery.
    m.OnPersonInjured(medic);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M02_SUPPLY_02"});
    EXPECT_TRUE(m.mType24Sent);
    EXPECT_EQ(m.mSupply[EMission02::kSupplyParamedic], 0);
    m.OnPersonInjured(bearer);
    EXPECT_TRUE(Said().empty());
    for (int i = 0; i < 3; ++i) m.OnPersonInjured(firefighter);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M02_SUPPLY_03"});
    // The role counter started at 1 and fell by one for each of three injuries. It is not held at
    // zero, so code reading it must expect negative values.
    EXPECT_EQ(m.mRoles[EMission02::kFirefighter], -2);

    // Wrecks by type; type 24 has gone already with the medical pair.
    const struct {
        int32_t type;
        int wrecks;
        const char* hint;
    } wrecks[] = {{24, 2, nullptr},
                  {6, 1, "HINT_M02_SUPPLY_05"},
                  {7, 2, "HINT_M02_SUPPLY_06"},
                  {16, 1, "HINT_M02_SUPPLY_07"},
                  {4, 2, "HINT_M02_SUPPLY_08"},
                  {102, 1, "HINT_M02_SUPPLY_09"}};
    bool first = true;
    for (const auto& w : wrecks) {
        SCOPED_TRACE(w.type);
        EVehicle* v = map.Vehicle("wreck" + std::to_string(w.type), w.type);
        std::vector<std::string> said;
        // One wreck more than needed is reported, so a replacement sent twice would show as an
        // extra hint. The same vehicle is used throughout: the handler counts reports and not
        // different vehicles.
        for (int i = 0; i < w.wrecks + 1; ++i) m.OnVehicleWrecked(v);
        said = Said();
        std::vector<std::string> expected;
        // The first wreck of the whole mission adds a general hint, and does so even in the type
        // 24 row, where no replacement follows.
        if (first) expected.push_back("HINT_M02_01");
        first = false;
        if (w.hint) expected.push_back(w.hint);
        EXPECT_EQ(said, expected);
    }
    // A civil car with a trapped person: the hint every time, the music once.
    EVehicle* civil = map.Vehicle("civil", 0);
    // The trapped person is known by a name on the vehicle together with a flag, so both are set
    // here.
    civil->mEnclosedPersonName = BLWString(u"driver");
    civil->AddFlags(EVehicle::kFlagEnclosedPerson);
    script.log.clear();
    m.OnVehicleWrecked(civil);
    m.OnVehicleWrecked(civil);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M02_11", "HINT_M02_11"}));
    EXPECT_EQ(script.log, std::vector<std::string>{"music 0.30"});
}

TEST_F(Mission02Test, SparksSetTheNextHouseOnFireOnceEvenWithAnEmitterMissing) {
    // "sparks01a" has one of its two emitters; "sparks03a" both of its one.
    EFireObject* source1 = Fire("sparks01a", "FireObject4");
    EFireObject* target1a = Fire("sparks01b_house", "FireObject2");
    EFireObject* target1b = Fire("sparks01b_house", "FireObject3");
    // A fire on the right house but under another name. It is filed ahead of the true source, so
    // taking simply the house's first fire would give the wrong one.
    EFireObject* wrongWay = Fire("sparks03a", "FireObject2");
    EFireObject* source3 = Fire("sparks03a", "FireObject1");
    EFireObject* target3 = Fire("sparks03b", "FireObject5");
    EMission02& m = Loaded();
    // Lit alone and first, so the missing timer below can be put down to the fire's name.
    wrongWay->Ignite();
    EXPECT_EQ(m.GetTimers().Find(BLString("Timer_Sparks03")), nullptr) << "only through its named fire";
    source1->Ignite();
    source3->Ignite();
    EXPECT_TRUE(m.mSparkStarted[0]);
    EXPECT_TRUE(m.mSparkStarted[1]);
    // 198 updates without a fire and 4 more with one place the delay between 9.9 and 10.1 seconds.
    Step(9.9f);
    EXPECT_FALSE(target1a->IsBurning());
    Step(0.2f);
    EXPECT_TRUE(target1a->IsBurning());
    EXPECT_FALSE(target1b->IsBurning()) << "at the named fire only";
    EXPECT_TRUE(target3->IsBurning());
    // A second ignition of the source starts nothing again.
    source1->mBurning = false;
    target1a->mBurning = false;
    source1->Ignite();
    Step(10.5f);
    EXPECT_FALSE(target1a->IsBurning());
}

// MayEvacuate returns true for each house asked here; whether the house may be evacuated comes
// back through the reference. Callers must read the reference and not the return value for the
// permission.
TEST_F(Mission02Test, EvacuationHousesAndJumpPadsAnswerByState) {
    EMission02& m = Loaded();
    auto* house = map.Get<EGenericObject>("evak01");
    bool answer = false;
    EXPECT_TRUE(m.MayEvacuate(answer, house));
    EXPECT_TRUE(answer);
    EXPECT_TRUE(m.MayEvacuate(answer, map.Get<EGenericObject>("maxlib")));
    EXPECT_FALSE(answer) << "not an evacuation house";
    Said();
    // The fire in the house does three things in one go: it opens the spawn point for the people
    // inside, queues the warning and starts the timer of the next reminder. From then on the same
    // question about the house gets a no.
    Fire("evak01", "FireObject1")->Ignite();
    EXPECT_TRUE(map.Get<ESpawnPoint>("evak01_spawn")->mEnabled);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M02_02"});
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("Timer_Hint04")));
    EXPECT_TRUE(m.MayEvacuate(answer, house));
    EXPECT_FALSE(answer) << "a burning house is not evacuated";
    // This object is refused through its name alone, which marks places where no jump pad may
    // stand.
    auto* avoid = map.File(new EObject(), "avoidJumpPad");
    EXPECT_FALSE(m.MayUnitRunCommand("UseJumppad", firefighter, map.Get<EGenericObject>("04_building")));
    // The command is written in lower case here and is refused all the same, so the comparison
    // ignores case.
    EXPECT_FALSE(m.MayUnitRunCommand("usejumppad", firefighter, avoid));
    EXPECT_TRUE(m.MayUnitRunCommand("UseJumppad", firefighter, house));
    EXPECT_TRUE(m.MayUnitRunCommand("MoveTo", firefighter, avoid));
}

TEST_F(Mission02Test, AnIllnessComesAfterTheFirstPause) {
    OneIllness(60.0f);
}

// The maximum of 0.5 lies far under the minimum of 30 as well, so the run must still bring its one
// illness and a next pause above 30 seconds.
TEST_F(Mission02Test, AMaximumBelowOneSecondDrawsNoDelayInsteadOfDividingByZero) {
    OneIllness(0.5f);
}

TEST_F(Mission02Test, TheSavedFormKeepsEveryFieldAndRefusesCutOrOverlongLists) {
    EMission02& m = Loaded();
    // The values are chosen unlike their defaults and unlike one another, and sit in the middle or
    // at the end of their arrays, so that a shifted or skipped field cannot go unnoticed.
    m.mSupply[3] = 77;
    m.mRoles[2] = -5;
    m.mSparkStarted[7] = true;
    m.mSparkTarget[7] = 4242;
    m.mConvoyCount = 3;
    m.mIll.push_back({999, true});
    m.mRoof[1].mName = BLWString(u"renamed");
    m.mIllLifeDrain = 1.25f;
    m.mBeforeBurning = true;
    const std::vector<uint8_t> bytes = Save(m);
    EMission02 read;
    ASSERT_TRUE(Load(read, bytes));
    // Saving what was read must give the same bytes. This covers the fields that are not compared
    // one by one below.
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_EQ(read.mSupply[3], 77);
    EXPECT_EQ(read.mRoles[2], -5);
    EXPECT_TRUE(read.mSparkStarted[7]);
    EXPECT_EQ(read.mSparkTarget[7], 4242);
    ASSERT_EQ(read.mIll.size(), 4u);
    EXPECT_EQ(read.mIll[3].mPerson, 999);
    EXPECT_EQ(read.mRoof[1].mName, BLWString(u"renamed"));
    EXPECT_TRUE(read.mBeforeBurning);
    // An empty base mission's length is where the cuts begin. From there each third length short
    // of the full one is tried, and each must be refused.
    const size_t baseSize = [] {
        EMission plain;
        return Save(plain).size();
    }();
    for (size_t cut = baseSize; cut < bytes.size(); cut += 3) {
        EMission02 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
    // The ill list's count sits 4 entries of 5 bytes and 20 bools before the end.
    std::vector<uint8_t> overlong = bytes;
    // Counted back from the end: 19 single bytes, then 4 entries of 5 bytes, then the count's own
    // 4 bytes, 43 in all. The next check reads 4 there, which confirms both the position and that
    // the low byte comes first. A change to the fields saved after the list moves this position.
    const size_t illCount = bytes.size() - 19 - 4 * 5 - 4;
    EXPECT_EQ(overlong[illCount], 4);
    // Sets the highest byte, so the claimed count becomes 0x7f000004, over two thousand million
    // entries.
    overlong[illCount + 3] = 0x7f;
    EMission02 bad;
    // One entry is put in beforehand. It must still be alone after the refusal, which shows that
    // the count is checked before the list is resized.
    bad.mIll.push_back({1, false});
    EXPECT_FALSE(Load(bad, overlong));
    EXPECT_EQ(bad.mIll.size(), 1u) << "nothing made for the claimed count";
}

TEST_F(Mission02Test, ActionsSilenceTheirRemindersAndTheRoofTagInjuresOnce) {
    EMission02& m = Loaded();
    EVehicle* ladder = map.Get<EVehicle>("squad6");
    EVehicle* heli = map.Get<EVehicle>("squad102");
    auto* building = map.Get<EGenericObject>("04_building");
    // Builds what the engine hands to the action handlers: the acting object as owner and the
    // target's ID as a number, with -1 for no target.
    const auto info = [](EGenericObject* owner, Actor* target) {
        EActionInfo i;
        i.Owner = owner;
        i.Data0.SetInt(target ? target->GetID() : -1);
        return i;
    };
    // Each flag needs the right actor and the right target together. The ladder truck must install
    // at the 04 building, and the helicopter must carry someone from the roof list; the rows
    // marked false have one of the two wrong.
    const struct {
        const char* action;
        EGenericObject* owner;
        Actor* target;
        bool EMission02::*flag;
        bool set;
    } cases[] = {
        {"EActionInstall", map.Get<EVehicle>("squad7"), building, &EMission02::mLadderAt04, false},
        {"EActionInstall", ladder, roof1, &EMission02::mLadderAt04, false},
        {"EActionInstallAndSaveWithDLK", ladder, building, &EMission02::mLadderAt04, true},
        {"EActionEvacuatePerson", ladder, roof1, &EMission02::mRoofPersonEvacuated, false},
        {"EActionEvacuatePerson", heli, hurt, &EMission02::mRoofPersonEvacuated, false},
        {"EActionEvacuatePerson", heli, roof2, &EMission02::mRoofPersonEvacuated, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " by " + c.owner->GetNarrowName().GetText());
        // Reset for each row because the same mission serves them all.
        m.*c.flag = false;
        EActionInfo i = info(c.owner, c.target);
        EXPECT_EQ(m.OnActionFinished(c.action, &i), 0);
        EXPECT_EQ(m.*c.flag, c.set);
    }
    firefighter->mEquipment = 1;
    EActionInfo take = info(firefighter, nullptr);
    m.OnActionFinished("EActionGetEquipment", &take);
    EXPECT_FALSE(m.mJawsTaken) << "the extinguisher";
    firefighter->mEquipment = 2;
    m.OnActionFinished("EActionGetEquipment", &take);
    EXPECT_TRUE(m.mJawsTaken);
    Said();
    script.log.clear();
    // The first person to collapse brings the hint and the music for both; the second is injured
    // silently. The return value is 1 even when nothing is left to do.
    EXPECT_EQ(m.OnActionTag(roof1, "becomeInjured"), 1);
    EXPECT_EQ(m.OnActionTag(roof2, "becomeInjured"), 1);
    EXPECT_EQ(m.OnActionTag(roof2, "becomeInjured"), 1) << "already injured: nothing";
    EXPECT_FALSE(roof1->IsHealthy());
    EXPECT_FALSE(roof2->IsHealthy());
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M02_15"});
    EXPECT_EQ(script.log, std::vector<std::string>{"music 0.40"});
}

TEST_F(Mission02Test, TheFirstCutsceneEndTellsOfTheNewUnitsByLanguageAndPendingHintsFollowEachEnd) {
    // The language is compared with its case: "de" shortens the list to the first unit, while "DE"
    // is treated like any other language and gets all four.
    const struct {
        const char* language;
        std::vector<std::string> said;
    } cases[] = {
        {"de", {"HINT_M02_NEW_UNIT_01", "HINT_M02_19"}},
        {"DE",
         {"HINT_M02_NEW_UNIT_01", "HINT_M02_NEW_UNIT_02", "HINT_M02_NEW_UNIT_03", "HINT_M02_NEW_UNIT_04",
          "HINT_M02_19"}},
        {"en",
         {"HINT_M02_NEW_UNIT_01", "HINT_M02_NEW_UNIT_02", "HINT_M02_NEW_UNIT_03", "HINT_M02_NEW_UNIT_04",
          "HINT_M02_19"}},
    };
    BLVariable* language = missiontest::Variable("s_language");
    // The variable is global and would outlive this test, so its text is copied here and put back
    // at the end. The checks in between are EXPECTs, which do not leave the function early.
    const BLString old = language->GetString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        language->SetString(c.language);
        EMission02& m = Loaded();
        Said();
        // A pending hint is set by hand, as an event during a cutscene would leave it. It is
        // spoken after the new units and used up, since the second end below brings only hint 20.
        m.mPendingHint19 = true;
        m.OnCutsceneEnded();
        EXPECT_EQ(Said(), c.said);
        m.mPendingHint20 = true;
        m.OnCutsceneEnded();
        EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M02_20"}) << "the new units are told once";
        m.OnCutsceneEnded();
        EXPECT_TRUE(Said().empty());
    }
    language->SetString(old.GetText());
}

TEST_F(Mission02Test, TheCatMeowsWithGrowingPausesUntilItIsRescuedOrLost) {
    EMission02& m = Loaded();
    script.log.clear();
    const BLString meows("Timer_CatMeowsTimer");
    // Each meow lengthens the pause by the interval of 50: after the call with 50 the next pause
    // is 100, after the call with 100 it is 150.
    m.OnTimer("Timer_CatMeowsTimer", 50.0f);
    m.OnTimer("Timer_CatMeowsTimer", 100.0f);
    EXPECT_FLOAT_EQ(m.GetTimers().Find(meows)->mDuration, 150.0f);
    EXPECT_EQ(std::count(script.log.begin(), script.log.end(),
                         "sample mod:Audio/FX/misc/meow_m02.wav at 0.00 0.00"),
              2);
    // Either flag alone must end the meowing, so both are cleared before one is set. The length
    // checked after the loop is still 150, which shows that no further pause was set.
    for (bool EMission02::*ended : {&EMission02::mCatRescued, &EMission02::mCatLost}) {
        m.mCatRescued = m.mCatLost = false;
        m.*ended = true;
        script.log.clear();
        m.OnTimer("Timer_CatMeowsTimer", 150.0f);
        EXPECT_TRUE(script.log.empty());
    }
    EXPECT_FLOAT_EQ(m.GetTimers().Find(meows)->mDuration, 150.0f);
    // The tree catching fire loses a cat still in it.
    m.mCatLost = false;
    map.File(new EObject(), "02_tree");
    EMission02& again = Loaded();
    Fire("02_tree", "FireObject1")->Ignite();
    EXPECT_TRUE(again.mCatLost);
    EXPECT_TRUE(cat->mHidden);
}

TEST_F(Mission02Test, PeopleLeavingAHouseFleeWhenWarnedAndCollapseWhenDrivenOutByFire) {
    // With a count of 2 the house is empty after the second person, which keeps the test to two
    // spawns.
    base.WriteParameters("mission02.xml", {{"CountPeopleInEvakHouse", "2"}, {"CatMeowsTimeInterval", "50"}});
    auto* point = map.Get<ESpawnPoint>("evak01_spawn");
    for (bool warned : {true, false}) {
        SCOPED_TRACE(warned ? "evacuated" : "burning");
        EMission02& m = Loaded();
        // Set by hand in each round because the round before closed the point when its count was
        // reached.
        point->mEnabled = true;
        m.mEvacuated[0] = warned;
        EPerson* first = map.Person("leaving", 1, 100, 0);
        EPerson* second = map.Person("leaving", 1, 100, 0);
        // Spawning on another path must not use up the house's count.
        m.OnPersonSpawned(first, "elsewhere");
        EXPECT_EQ(m.mEvakCount[0], 0);
        m.OnPersonSpawned(first, "evak01_escape");
        EXPECT_TRUE(point->mEnabled);
        // The path is given in capitals and still counts, so the name is matched without regard to
        // case.
        m.OnPersonSpawned(second, "EVAK01_ESCAPE");
        EXPECT_FALSE(point->mEnabled) << "the house is empty after its count";
        // People who were warned are left free, with no hold and an empty action list. Those
        // driven out by fire are held once and given actions, whose tag below makes them collapse
        // and takes the hold off again.
        EXPECT_EQ(first->mHoldCounter, warned ? 0 : 1);
        EXPECT_EQ(first->GetActionList()->IsEmpty(), warned);
        if (warned) continue;
        EXPECT_EQ(m.OnActionTag(first, "evakPerson_becomeInjured"), 1);
        EXPECT_FALSE(first->IsHealthy());
        EXPECT_EQ(first->mHoldCounter, 0);
    }
}

TEST_F(Mission02Test, TheFireIn04FindsTheWomanCollapsedOnceAndTheRescuedCatGivesItsAchievement) {
    EPerson* woman = map.Person("04_injured", 1);
    // The record lies outside the mission, so it is cleared first; an achievement marked as
    // reached would not be given again.
    GetAchievements()->mRecords[EMission02::kCatAchievement].mAchieved = false;
    EMission02& m = Loaded();
    EXPECT_TRUE(woman->mHidden);
    Said();
    Fire("04_building", "FireObject1")->Ignite();
    // A second fire in the same building must not repeat the discovery: the count goes from 1 to 2
    // and not to 3, and the hint comes once.
    Fire("04_building", "FireObject2")->Ignite();
    EXPECT_FALSE(woman->mHidden);
    EXPECT_FALSE(woman->IsHealthy());
    EXPECT_TRUE(woman->IsContaminated());
    EXPECT_EQ(m.mContaminatedCount, 2);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M02_12"}) << "once";
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("Timer_Hint13")));
    script.log.clear();
    // The rescue tag marks the cat as rescued, gives the achievement and sets the path on which
    // the cat runs off.
    EXPECT_EQ(m.OnActionTag(cat, "catRescued"), 1);
    EXPECT_TRUE(m.mCatRescued);
    EXPECT_EQ(script.log, std::vector<std::string>{"achievement 3"});
    EXPECT_EQ(cat->mEscapePathName, BLWString(u"02_escapeway"));
    m.OnActionTag(cat, "catRescued");
    EXPECT_EQ(script.log.size(), 1u) << "given once";
}

TEST_F(Mission02Test, RemindersPlayOnlyWhileTheirTaskIsOpen) {
    const struct {
        const char* timer;
        bool EMission02::*done; // the task whose completion silences it
        const char* hint;
    } cases[] = {
        {"Timer_Hint03", nullptr, "HINT_M02_03"},
        {"Timer_Hint04", nullptr, "HINT_M02_04"},
        {"Timer_Hint09", &EMission02::mJawsTaken, "HINT_M02_09"},
        {"Timer_Hint10", &EMission02::mJawsTaken, "HINT_M02_10"},
        {"Timer_Hint13", &EMission02::mLadderAt04, "HINT_M02_13"},
        {"Timer_Hint14", &EMission02::mRoofPersonEvacuated, "HINT_M02_14"},
        {"Timer_Hint24", &EMission02::mHealHintDone, "HINT_M02_24"},
    };
    for (const auto& c : cases)
        for (bool done : {false, true}) {
            SCOPED_TRACE(std::string(c.timer) + (done ? " done" : " open"));
            EMission02& m = Loaded();
            Said();
            // A null flag stands for the two evacuation reminders, which depend on an array of
            // houses and not on one member.
            if (c.done)
                m.*c.done = done;
            else
                m.mEvacuated[2] = done; // any evacuated house silences the evacuation reminders
            // The timer's handler is called directly, so the reminder is decided by the flags
            // alone and no time has to pass.
            m.OnTimer(c.timer, 1.0f);
            EXPECT_EQ(Said(), done ? std::vector<std::string>{} : std::vector<std::string>{c.hint});
        }
    // The jaws reminder brings its second one; the heal reminder plays once; healing a
    // contaminated person silences it.
    EMission02& m = Loaded();
    m.OnTimer("Timer_Hint09", 90.0f);
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("Timer_Hint10")));
    m.OnTimer("Timer_Hint24", 90.0f);
    EXPECT_TRUE(m.mHealHintDone);
    // The reminder above set the flag itself, so it is cleared to see whether healing sets it too.
    // Healing someone who is not contaminated leaves it open.
    m.mHealHintDone = false;
    m.AfterPlayerCommand("Heal", medic, ill1);
    EXPECT_FALSE(m.mHealHintDone) << "not contaminated";
    m.AfterPlayerCommand("Heal", medic, ill2);
    EXPECT_TRUE(m.mHealHintDone);
}

// The burning block's explosion throws a person to its window; unless he is saved there,
// he jumps after the fall-down time. Saved, he only waits for his rescuer.
TEST_F(Mission02Test, AHangingPersonAppearsAfterTheBlastAndJumpsUnlessSaved) {
    map.File(new EHouse(), "sparks09a_09_building01");
    auto* window = map.File(new EOpenHouse(), "09_oh01_dlkandjumppad");
    EPerson* hanging = map.Person("09_hangingperson01", 1);
    map.File(new EObject(), "09_explosion01");
    scene->AddCameraLocation("09_cutscene01", VisVector_cl(0, 0, 900, 1), VisVector_cl(90, 25, 0, 1));
    Fire("sparks09a_09_building01", "FireObject1");
    // Both rounds use the same person, window and fire; the lines at the end of the loop undo by
    // hand what the blast and the fall changed on them.
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "not saved");
        EMission02& m = Loaded();
        m.OnCameraPathEnded();
        EXPECT_TRUE(hanging->mHidden);
        EXPECT_TRUE(window->mHidden);
        EXPECT_EQ(hanging->mHoldCounter, 0);
        auto* fire = map.Get<EGenericObject>("sparks09a_09_building01")->mFireChildren.front();
        // In the second round the fire is still burning from the first, so it is put out before it
        // can be lit anew.
        fire->mBurning = false;
        fire->Ignite();
        EXPECT_EQ(m.mCutsceneState, EMission02::kHanging1Move);
        EXPECT_TRUE(m.GetCutscene()->IsRunning());
        m.OnCameraPathEnded(); // the camera is at the window
        EXPECT_EQ(m.mCutsceneState, EMission02::kNoCutscene);
        script.log.clear();
        // 58 updates, then 4 more: the person appears between 2.9 and 3.1 seconds.
        Step(2.9f);
        EXPECT_TRUE(hanging->mHidden) << "not before the visible time";
        Step(0.2f);
        EXPECT_FALSE(hanging->mHidden);
        EXPECT_FALSE(window->mHidden);
        EXPECT_EQ(hanging->mHoldCounter, 1);
        EXPECT_EQ(hanging->mScriptValueA, 1);
        // The top flag bit is off once he is visible; the clean-up at the end of the loop sets it
        // again for the next load.
        EXPECT_EQ(hanging->mObjectFlags & 0x80000000u, 0u);
        EXPECT_TRUE(m.mPendingHint20);
        EXPECT_EQ(m.mCutsceneState, EMission02::kAfterHanging1) << "the waiting time ended the scene";
        // Set after he appears and before the fall-down time ends, which is when a rescue would
        // happen. The flag alone must silence both hints and prevent the jump.
        m.mHangingSaved[0] = saved;
        Said();
        Step(30.0f);
        EXPECT_EQ(Said(), saved ? std::vector<std::string>{} : std::vector<std::string>{"HINT_M02_21"});
        // The second half of the minute ends his wait. Unsaved, he is let go: the script value
        // goes from 1 to 2, the hold from 1 to 0, and a jump stands first in his actions.
        Step(30.0f);
        EXPECT_EQ(Said(), saved ? std::vector<std::string>{} : std::vector<std::string>{"HINT_M02_22"});
        EXPECT_EQ(hanging->mScriptValueA, saved ? 1 : 2);
        EXPECT_EQ(hanging->mHoldCounter, saved ? 1 : 0);
        const EAction* first = hanging->GetActionList() ? hanging->GetActionList()->GetFirst() : nullptr;
        if (!saved) {
            ASSERT_NE(first, nullptr);
            EXPECT_STREQ(first->GetName(), "EActionJump");
        }
        hanging->Hide();
        hanging->AddFlags(0x80000000u);
        hanging->mHoldCounter = 0;
        hanging->mScriptValueA = 0;
        window->Hide();
        if (hanging->GetActionList()) hanging->GetActionList()->Clear();
    }
}

// The house's fire brings the blast: the bars close to black, and behind the black screen
// the house gives way to its burning ruin, its victims and the barricade around it.
TEST_F(Mission02Test, TheExplodingHouseGivesWayToItsBurningRuinBehindTheBlackScreen) {
    EFireObject* intact = Fire("s1_08_before", "FireObject1");
    EFireObject* ruinFire = Fire("s2_08_after", "FireObject1");
    map.File(new EOpenHouse(), "08_letsburn");
    EFireObject* nextDoor = Fire("08_letsburn", "FireObject1");
    // The two panes are opposites: the first is visible until the blast and then hidden, the
    // second is hidden by the load and shown with the ruin.
    auto* glass1 = map.File(new EObject(), "s1_glas");
    auto* glass2 = map.File(new EObject(), "s2_glas");
    auto* part = map.File(new EObject(), "s1");
    for (int i = 1; i <= 5; ++i) map.File(new EObject(), "08_explosion0" + std::to_string(i));
    auto* barricade = map.File(new EVirtualObject(), "s2_08_tobarricade");
    // The terrain table with the type the ruin's surroundings take.
    std::string terrains = "\xFF\xFE";
    for (const char* c = "<terrains><terrain name=\"Freely accessible\"/><terrain name=\"Barricade\">"
                         "<car value=\"0\"/></terrain></terrains>";
         *c; ++c)
        terrains += std::string{*c, '\0'};
    mod.Write("Specs/terrain.xml", terrains);
    // Loaded before the mission runs, since the barricade's terrain type is looked up by name when
    // the ruin appears.
    GetTerrainTypes()->Load();
    scene->AddCameraLocation("08_cutscene01", VisVector_cl(0, 0, 900, 1), VisVector_cl(90, 30, 0, 1));
    EMission02& m = Loaded();
    m.OnCameraPathEnded();
    EXPECT_TRUE(glass2->mHidden);
    const int injured = m.mInjuredAtStart;
    intact->Ignite();
    EXPECT_EQ(m.mCutsceneState, EMission02::kExplodingMove);
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, EMission02::kNoCutscene);
    script.log.clear();
    // After 82 updates the bars are closing but the intact house must still stand. The exchange
    // falls within the 42 updates of the next step, between 4.1 and 6.2 seconds.
    Step(4.1f);
    EXPECT_TRUE(m.GetTimers().IsRunning(BLString("Cutscene_ExplodingHouse_FadeOutBarTimer")));
    EXPECT_FALSE(map.Get<EGenericObject>("s1_08_before")->mHidden) << "not before the screen is black";
    Step(2.1f);
    EXPECT_TRUE(map.Get<EGenericObject>("s1_08_before")->mHidden);
    EXPECT_FALSE(map.Get<EGenericObject>("s2_08_after")->mHidden);
    EXPECT_TRUE(ruinFire->IsBurning());
    EXPECT_TRUE(nextDoor->IsBurning());
    EXPECT_TRUE(glass1->mHidden);
    EXPECT_FALSE(glass2->mHidden);
    EXPECT_TRUE(part->mHidden);
    for (int32_t id : m.mRuinParts) EXPECT_FALSE(scene->FindActor(id)->mHidden);
    EXPECT_FALSE(victim->mHidden);
    EXPECT_EQ(m.mInjuredAtStart, injured + 1) << "the victim found counts";
    EXPECT_STREQ(barricade->GetTerrainType().GetText(), "Barricade");
    EXPECT_EQ(m.mCutsceneState, EMission02::kAfterExploding);
    Said();
    m.OnCutsceneEnded();
    const std::vector<std::string> said = Said();
    // Searched for and not compared as a whole list, because this is also the first cutscene end,
    // which adds hints for the new units depending on the language.
    EXPECT_NE(std::find(said.begin(), said.end(), "HINT_M02_19"), said.end());
    EXPECT_FALSE(m.mPendingHint19);
    // The terrain table is shared beyond this test, so the two types made up here are removed
    // again.
    GetTerrainTypes()->Clear();
}

// A firefighter climbing from the ladder's basket into the tree house or a hanging
// person's window brings the one waiting there down instead of going in; without the
// ladder he only goes in.
TEST_F(Mission02Test, TheBasketBringsTheCatAndTheHangingPersonDown) {
    auto* catHouse = map.File(new EOpenHouse(), "02_op_dlkonly");
    auto* window = map.File(new EOpenHouse(), "09_oh01_dlkandjumppad");
    EPerson* hanging = map.Person("09_hangingperson01", 1);
    EVehicle* ladder = map.Get<EVehicle>("squad6");
    ladder->SetPosition(400.0f, 300.0f, 0.0f);
    EMission02& m = Loaded();
    const auto info = [](EGenericObject* owner, Actor* target) {
        EActionInfo i;
        i.Owner = owner;
        i.Data0.SetInt(target ? target->GetID() : -1);
        return i;
    };
    // Names the queued actions in the order they will run; a unit without a list gives an empty
    // result.
    const auto actions = [](EGenericObject* unit) {
        std::vector<std::string> names;
        if (EActionList* list = unit->GetActionList())
            for (auto* n = list->GetHead(); n; n = n->next) names.push_back(n->value->GetName());
        return names;
    };
    EActionInfo intoCat = info(firefighter, catHouse);
    // The return value decides what happens to the action: 0 lets it go on, 1 drops it because the
    // mission has replaced it.
    EXPECT_EQ(m.OnActionStart("EActionEnterHouse", &intoCat), 0) << "no ladder yet: he goes in";
    EXPECT_FALSE(m.mCatRescued);
    EActionInfo basket = info(firefighter, ladder);
    // Entering the basket is how the mission learns which ladder is in use. It stores the ID, and
    // the same entering that was let through above is now replaced.
    m.OnActionStart("EActionEnterBasket", &basket);
    EXPECT_EQ(m.mLadder, ladder->GetID());
    EXPECT_EQ(m.OnActionStart("EActionEnterHouse", &intoCat), 1) << "the entering is skipped";
    EXPECT_TRUE(m.mCatRescued);
    EXPECT_EQ(firefighter->mLedObjectId, cat->GetID());
    // The cat is already linked to the firefighter when the handler returns, so no linking action
    // is queued. The tag stands last, so the cat runs off only after the basket is down and the
    // link is undone.
    EXPECT_EQ(actions(firefighter), (std::vector<std::string>{"EActionWait", "EActionBasketDown",
                                                              "EActionUnlinkPerson", "EActionTag"}));
    // Down with the cat, his tag lets it run off.
    GetAchievements()->mRecords[EMission02::kCatAchievement].mAchieved = false;
    script.log.clear();
    // The owner here is the firefighter and not the cat, yet it is the cat that gets the escape
    // path.
    EXPECT_EQ(m.OnActionTag(firefighter, "catRescued"), 1);
    EXPECT_EQ(cat->mEscapePathName, BLWString(u"02_escapeway"));
    EXPECT_EQ(script.log, std::vector<std::string>{"achievement 3"});

    // Emptied so that the next list compared holds only the actions of the second rescue.
    firefighter->GetActionList()->Clear();
    // Puts the person into the held state that the blast would leave him in, without playing the
    // explosion.
    hanging->mScriptValueA = 1;
    hanging->mHoldCounter = 1;
    EActionInfo intoWindow = info(firefighter, window);
    EXPECT_EQ(m.OnActionStart("EActionEnterHouse", &intoWindow), 1);
    EXPECT_TRUE(m.mHangingSaved[0]);
    EXPECT_FALSE(m.mHangingSaved[1]);
    EXPECT_EQ(hanging->mScriptValueA, 2) << "the script lets go of him";
    EXPECT_EQ(hanging->mHoldCounter, 0);
    // Here linking is an action of its own at the front, and there is no closing tag, unlike the
    // cat's rescue.
    EXPECT_EQ(actions(firefighter), (std::vector<std::string>{"EActionLinkPerson", "EActionWait",
                                                              "EActionBasketDown", "EActionUnlinkPerson"}));
    // Saved, he never falls.
    Said();
    // The fall-down timer may still run out after the rescue; the saved flag must make it do
    // nothing.
    m.OnTimer("Timer_HangingPerson01FallDown", 60.0f);
    EXPECT_EQ(Said(), std::vector<std::string>{});
}

// The chainsaw on the tree while the cat sits in it loses the cat for good, as the fire
// does; a jump ends the script's hold on a person.
TEST_F(Mission02Test, TheChainsawLosesTheCatAndAJumpEndsTheHold) {
    auto* tree = map.File(new EObject(), "02_tree");
    EMission02& m = Loaded();
    EActionInfo cut;
    cut.Owner = firefighter;
    cut.Data0.SetInt(tree->GetID());
    // Only equipment 4 together with the flag 0x200 on the tree loses the cat; each of the first
    // two rows lacks one of them. The losing row comes last because the mission is shared and the
    // loss is not undone.
    for (const auto& [equipment, flags, lost] :
         {std::tuple{4, 0u, false}, {1, 0x200u, false}, {4, 0x200u, true}}) {
        SCOPED_TRACE(std::to_string(equipment) + " " + std::to_string(flags));
        firefighter->mEquipment = equipment;
        tree->mObjectFlags = flags;
        m.OnActionFinished("EActionUseEquipment", &cut);
        EXPECT_EQ(m.mCatLost, lost);
    }
    EXPECT_TRUE(cat->mHidden);
    // The ID is copied first because the next update removes the cat from the scene. The fixture's
    // pointer to it must not be used after that.
    const int32_t catId = cat->GetID();
    m.Update();
    EXPECT_EQ(scene->FindActor(catId), nullptr) << "gone from the scene at the next step";
    script.log.clear();
    m.OnTimer("Timer_CatMeowsTimer", 50.0f);
    EXPECT_EQ(script.log, std::vector<std::string>{}) << "no more meowing";

    roof1->mScriptValueA = 1;
    roof1->mHoldCounter = 1;
    EActionInfo jump;
    jump.Owner = roof1;
    m.OnActionFinished("EActionJump", &jump);
    EXPECT_EQ(roof1->mScriptValueA, 2);
    EXPECT_EQ(roof1->mHoldCounter, 0);
    // Finishing a second jump finds the value at 2 and leaves the hold at 0; without that check
    // the counter would drop to -1.
    m.OnActionFinished("EActionJump", &jump);
    EXPECT_EQ(roof1->mHoldCounter, 0) << "released once";
}

// A roof person the blast reaches dies and leaves the roof list and the scene.
TEST_F(Mission02Test, TheDeathTagCountsTheRoofPersonAndTakesHimOut) {
    EMission02& m = Loaded();
    ASSERT_EQ(m.mRoof.size(), 2u);
    // The totals are taken beforehand, so the checks below measure what the tag adds and do not
    // depend on where the statistics start.
    const int civil = m.GetStatistic("Civil deaths"), all = m.GetStatistic("Person deaths");
    // This return value asks for the owner to be taken from the scene, unlike the plain 1 that
    // just ends a tag. The death counts in both the civilian and the overall total, and the
    // remaining roof person moves up to the first place.
    EXPECT_EQ(m.OnActionTag(roof1, "becomeDead"), kActionRemoveOwner);
    EXPECT_EQ(m.mRoof.size(), 1u);
    EXPECT_EQ(m.mRoof[0].mPerson, roof2->GetID());
    EXPECT_EQ(m.GetStatistic("Civil deaths"), civil + 1);
    EXPECT_EQ(m.GetStatistic("Person deaths"), all + 1);
    // Marked dead by hand, so the tag meets someone whose death has been dealt with. He is not
    // removed from the list a second time over.
    roof2->mLifeState = EPerson::kDead;
    EXPECT_EQ(m.OnActionTag(roof2, "becomeDead"), 1) << "dead already: the tag only ends";
    EXPECT_EQ(m.mRoof.size(), 1u);
}

} // namespace
