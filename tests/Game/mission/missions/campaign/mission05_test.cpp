// The river disaster on its manifest's map built in code, with its divers able to dive:
// what the map load files and counts, the way to success through the objectives and the
// achievement, each failure reason in its order, the supply, the colliding ship, the
// whirl, the cargo ship and its crew, the high-rises, the path ends, the rain and the
// saved form (also taken mid-course and played on to the end).

#include "Game/effects/EFireObject.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission05.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "platform/os/random.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/m195manifest.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using missiontest::ManifestScene;
using missiontest::MissionTest;
using missiontest::ScriptRecorder;
using missiontest::TempBase;

// Fixture for the river mission: the constructor prepares the map and its people, then a test
// calls Loaded or Started to run a mission on them. The map is built once per test, so whatever
// one mission changes in the scene is still there when the same test starts a second one.
class Mission05Test : public MissionTest {
protected:
    // The map takes the scene owned by the base fixture. The achievement record is reached through
    // a global accessor and some tests set it, so it is cleared here, before a mission can look at
    // it.
    Mission05Test() : map(*scene) {
        SetMissionScriptDisplay(&script);
        Game::SetTimeSource(missiontest::MissionJournal::Now);
        GetAchievements()->mRecords[EMission05::kAchievement].mAchieved = false;
        map.Build(mediagen::Mission05Manifest());
        for (const char* name : Mission05Divers()) {
            EPerson* diver = map.Get<EPerson>(name);
            // The squad role is put on the person directly, with diving allowed. The mission
            // counts its fit divers from this when it loads, which is why two prepared divers give
            // mDiversFit 2, and why taking mCanDive away before a start gives 0.
            diver->mRole = std::make_unique<PersonRoleInfo>(diver, EPerson::kRoleSquad);
            diver->mRole->mCanDive = true;
            diver->mIsSquadUnit = true;
        }
        // The reserves have to be marked and hidden before a mission loads, because the load files
        // the vehicles already in play. One that waits is left out of mMapVehicles and is entered
        // there when it arrives.
        for (const char* name : mediagen::Mission05Waiting()) {
            auto* v = map.Get<EVehicle>(name);
            v->mWaitForMission = true;
            v->Hide();
        }
    }
    // The running mission is let go before it is deleted, and only if it is still the one held
    // here. The script display and the time source are taken back because the recorder is a member
    // of this fixture and goes away with it.
    ~Mission05Test() override {
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        SetMissionScriptDisplay(nullptr);
        Game::SetTimeSource(nullptr);
    }
    static std::vector<const char*> Mission05Divers() { return {"squad_diver1", "squad_diver2"}; }
    // Deletes the mission of an earlier call, so a reference from that call must not be used
    // afterwards. The new mission is made the running one before StartMission, which loads the map
    // into it and leaves it in the opening flight.
    EMission05& Loaded() {
        delete mission;
        mission = new EMission05();
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // Loads a mission and ends the opening flight by calling its hook, which makes the mission
    // active. The messages of the start are thrown away, so the first Said() in a test holds just
    // what the test itself caused.
    EMission05& Started() {
        EMission05& m = Loaded();
        m.OnCameraPathEnded();
        Said();
        return m;
    }
    // The hints and supervisor messages queued since the last call.
    static std::vector<std::string> Said() {
        // Reading empties the queue, so a second call without new events returns an empty list.
        // The messages keep their queue order, which lets tests compare the whole list. A test
        // that looks for several messages of one step has to store the result.
        std::vector<std::string> said;
        for (const SupervisorMessage& m : Supervisor::GetQueue())
            said.push_back(m.mName.ToNarrow().GetText());
        Supervisor::Clear();
        return said;
    }
    // Looks for a whole line anywhere in the recorded log. It says nothing about order, so tests
    // that care for the position use front() or back().
    bool Logged(const std::string& line) const {
        return std::find(script.log.begin(), script.log.end(), line) != script.log.end();
    }
    // One update followed by the check. The result is 0 while the mission runs, 1 on success and 2
    // on failure.
    int Step(EMission05& m) {
        m.Update();
        return m.CheckResult();
    }
    // Everybody saved: the crew and the high-rise persons taken off by the rope, nobody
    // drowning or injured.
    void SaveEverybody(EMission05& m) {
        // Empties the two lists and sets the statistics by hand instead of playing the rescues
        // through. The sunken cars are left as they are, so a success after this call also shows
        // that no car has to be opened for it.
        m.mCrew.clear();
        m.mHighrise.clear();
        m.SetStatistic("Drowning", 0);
        m.SetStatistic("Injured Persons", 0);
    }
    // Reports a finished action as the action system would: the first data word carries the
    // target's id, with -1 for no target, and the third word an extra value such as the equipment
    // used. The owner may be null, as in the rope lifts below.
    void Finished(EMission05& m, const char* action, EGenericObject* owner, int32_t target,
                  uint32_t word2 = 0) {
        EActionInfo info;
        info.Owner = owner;
        info.Data0.SetInt(target);
        info.Data2.SetUInt(word2);
        m.OnActionFinished(action, &info);
    }
    // Same name as the function that starts a mission, told apart by its arguments. This one
    // reports the beginning of an action through OnActionStart and has no extra word.
    void Started(EMission05& m, const char* action, EGenericObject* owner, int32_t target) {
        EActionInfo info;
        info.Owner = owner;
        info.Data0.SetInt(target);
        m.OnActionStart(action, &info);
    }
    EFireObject* Fire(EGenericObject* parent) {
        // The fire is linked both ways, as the parent's child and with the parent in the fire
        // itself, and is given fuel so that it can burn. It isn't lit here: tests check that the
        // mission lights it.
        auto* fire = map.File(new EFireObject(), std::string(parent->GetNarrowName().GetText()) + " fire");
        fire->mFuel = 100.0f;
        fire->mParent = parent;
        parent->mFireChildren.push_back(fire);
        return fire;
    }

    // Members go in reverse order after the destructor's body has run, so the recorder and the map
    // are still there while the mission is deleted.
    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    EMission05* mission = nullptr;
};

TEST_F(Mission05Test, TheMapLoadFilesTheRiverItsShipsItsPeopleAndTheTimers) {
    EMission05& m = Loaded();
    // The soundtrack has to be the first thing recorded, so this reads front() and doesn't search
    // the log.
    EXPECT_EQ(script.log.front(), "soundtrack 5 0.00");
    EXPECT_EQ(m.mMotorBoats, 2);
    ASSERT_EQ(m.mSunkenCars.size(), 4u);
    for (const EMission05::SunkenCar& car : m.mSunkenCars) {
        auto* effect = dynamic_cast<EGenericObject*>(scene->FindActor(car.mEffect));
        ASSERT_NE(effect, nullptr) << car.mName.ToNarrow().GetText();
        const std::string name = car.mName.ToNarrow().GetText();
        // A car and its effect are paired by the ending of their names. "sunkencar" has nine
        // letters, so "sunkencar2" leaves "2" and the effect must be "sunkencarEffect2".
        EXPECT_EQ(std::string(effect->GetNarrowName().GetText()), "sunkencarEffect" + name.substr(9));
        EXPECT_FALSE(car.mSetDown);
    }
    EXPECT_EQ(m.mCarsTotal, 4);
    EXPECT_EQ(m.mCrewTotal, 3);
    EXPECT_EQ(m.mHighriseTotal, 2);
    // The persons are filed block A first, and each is tied to the third part of the block. The
    // test of the burning high-rises depends on this link to know who is hurt.
    EXPECT_EQ(m.mHighrise[0].mPart, m.mParts[EMission05::kA3]);
    EXPECT_EQ(m.mHighrise[1].mPart, m.mParts[EMission05::kB3]);
    EXPECT_EQ(m.mDrowningTotal, 6);
    EXPECT_EQ(m.mDiversFit, 2);
    EXPECT_EQ(m.mDiversAlive, 2);
    EXPECT_EQ(m.mDivers.size(), 2u);
    EXPECT_EQ(m.mExplosions.size(), 2u);
    EXPECT_EQ(m.mShipEffects.size(), 1u);
    for (int32_t id :
         {m.mCargoShip, m.mHintTrigger, m.mCollidingShip, m.mWhirl, m.mJump[0], m.mJump[1], m.mJump[2]})
        EXPECT_NE(scene->FindActor(id), nullptr);
    for (int part = 0; part < EMission05::kParts; ++part)
        EXPECT_NE(scene->FindActor(m.mParts[part]), nullptr);
    // Until the flight ends the ship is kept physics driven and has no course to follow. The end
    // of the flight switches that off and puts it on its path, as checked further down.
    EXPECT_TRUE(map.Get("collidingShip")->mPhysicsDriven);
    EXPECT_EQ(map.Get("sinkingShip")->GetPlacementMode(), EGenericObject::kPlaceNone);
    // The squad's vehicles entered with the map; the waiting ones and the civil cars did not.
    EXPECT_EQ(m.mMapVehicles.size(), 5u);
    EXPECT_FLOAT_EQ(m.mRain.mStart, 0.6f);
    const struct {
        const char* name;
        float seconds;
    } timers[] = {{"Hint02Time", 60},
                  {"Hint06Time", 45},
                  {"Hint17Time", 120},
                  {"Hint18aTime", 90},
                  {"SinkingShipTime", 360}};
    for (const auto& t : timers) {
        EMissionTimer* timer = m.GetTimers().Find(BLString(t.name));
        ASSERT_NE(timer, nullptr) << t.name;
        EXPECT_TRUE(timer->mRunning) << t.name;
        EXPECT_FLOAT_EQ(timer->mDuration, t.seconds) << t.name;
    }
    EXPECT_EQ(m.mCutsceneState, EMission05::kOpeningFlight);
    EXPECT_EQ(m.CheckResult(), 0) << "no result during the flight";
    EXPECT_EQ(m.GetObjectives().Find(BLString("M05_OBJECTIVE_01")), nullptr);
    // Set before the flight ends because the mission takes its starting figures at that moment:
    // the two persons injured now become mInjuredAtStart.
    m.SetStatistic("Injured Persons", 2);
    m.SetStatistic("Person injuries", 3);
    m.SetStatistic("Drowning", 6);
    m.OnCameraPathEnded();
    EXPECT_TRUE(m.mActive);
    EXPECT_FALSE(map.Get("collidingShip")->mPhysicsDriven);
    ASSERT_NE(map.Get("collidingShip")->mPath, nullptr) << "the ship sets out on its course";
    EXPECT_STREQ(map.Get("collidingShip")->mPath->GetNarrowName().GetText(), "kollisionsschiff");
    // The cutscene's end gives the new units' hints, once.
    Said();
    // The hook is called twice on purpose: the second call must not add the three hints again.
    m.OnCutsceneEnded();
    m.OnCutsceneEnded();
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M05_NEW_UNIT_01", "HINT_M05_NEW_UNIT_02",
                                                "HINT_M05_NEW_UNIT_03"}));
    // How the counts come about: objective 04 has 2 injured at the start plus 3 injuries since, so
    // 5 in total, and with 2 still injured 3 are done. Objective 06 has 6 in total with 6 still
    // drowning, so 0 are done.
    const struct {
        const char* name;
        int count, total;
    } objectives[] = {{"M05_OBJECTIVE_01", 0, 4},
                      {"M05_OBJECTIVE_05", 0, 3},
                      {"M05_OBJECTIVE_06", 0, 6},
                      {"M05_OBJECTIVE_04", 3, 5},
                      {"M05_OBJECTIVE_07", 0, 2}};
    for (const auto& o : objectives) {
        const EObjective* objective = m.GetObjectives().Find(BLString(o.name));
        ASSERT_NE(objective, nullptr) << o.name;
        EXPECT_EQ(objective->mCount, o.count) << o.name;
        EXPECT_EQ(objective->mTotal, o.total) << o.name;
    }
    EXPECT_EQ(m.mInjuredAtStart, 2);
    EXPECT_EQ(m.GetObjectives().Find(BLString("M05_OBJECTIVE_03")), nullptr) << "comes with the first car";
}

TEST_F(Mission05Test, SavingEverybodyWinsOnTheStepAfterTheAchievementWindowCloses) {
    EMission05& m = Started();
    // With nobody saved yet the mission must go on without a result, however often it is checked.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Step(m), 0);
    SaveEverybody(m);
    // This step meets the goals but gives no result, because the achievement is awarded first and
    // its window has to close before the mission may end.
    EXPECT_EQ(Step(m), 0) << "the achievement first";
    // Kept in a variable because Said() empties the queue and four messages are looked for. Their
    // order doesn't matter here.
    const std::vector<std::string> said = Said();
    for (const char* message : {"HINT_M05_OBJ_03", "HINT_M05_OBJ_04a", "HINT_M05_OBJ_02a", "HINT_M05_OBJ_05"})
        EXPECT_NE(std::find(said.begin(), said.end(), message), said.end()) << message;
    EXPECT_TRUE(Logged("achievement 5"));
    EXPECT_TRUE(GetAchievements()->IsAchieved(EMission05::kAchievement));
    // The recorder stands for the display: the mission asks it whether the achievement's window is
    // still showing. From here it takes three steps to the result: window open 0, window just
    // closed 0, then 1.
    script.achievementShowing = true;
    EXPECT_EQ(Step(m), 0) << "the window is open";
    script.achievementShowing = false;
    EXPECT_EQ(Step(m), 0) << "the step it closes";
    EXPECT_EQ(Step(m), 1);
    EXPECT_EQ(script.log.back(), "music 0.40");
    EMissionScore high;
    high.mScore = 0.9f;
    EXPECT_EQ(m.GetSuccessSupervisorId(high), BLWString(u"SUPERV_M05_RES01"));
}

TEST_F(Mission05Test, ALossInTheWhirlOrAnAchievementHeldWinsAtOnceAndEmptyGoalsStepAside) {
    // Each round has exactly one reason for not awarding the achievement. In the first it is
    // already held and nobody is lost; in the second it isn't held but one person was lost. Either
    // way success comes on the first step, without a window to wait for.
    for (bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "somebody lost in the whirl" : "achievement held");
        GetAchievements()->mRecords[EMission05::kAchievement].mAchieved = !lost;
        EMission05& m = Started();
        SaveEverybody(m);
        if (lost) m.mLostInWhirl = 1;
        EXPECT_EQ(Step(m), 1);
        EXPECT_FALSE(m.mAchievementShown);
    }
    // With both blocks lost and the crew's objective gone with the ship, and nobody ever
    // drowning, those objectives are not needed.
    GetAchievements()->mRecords[EMission05::kAchievement].mAchieved = true;
    // The crew and high-rise lists stay filled from here on, so success on the first step can only
    // come from their objectives no longer being asked for.
    EMission05& m = Started();
    m.mHighriseALost = m.mHighriseBLost = true;
    m.GetObjectives().Remove(BLString("M05_OBJECTIVE_07"));
    m.mObjective05Removed = true;
    m.GetObjectives().Remove(BLString("M05_OBJECTIVE_05"));
    // With nobody ever counted as drowning, the mission takes objective 06 off the list by itself
    // instead of marking it done, and notes that in mObjective06Removed.
    m.mDrowningTotal = 0;
    m.SetStatistic("Drowning", 0);
    EXPECT_EQ(Step(m), 1);
    EXPECT_TRUE(m.mObjective06Removed);
    EXPECT_EQ(m.GetObjectives().Find(BLString("M05_OBJECTIVE_06")), nullptr);
}

TEST_F(Mission05Test, TheDrowningAndTheInjuredObjectivesGoBackWhenSomebodyNewNeedsHelp) {
    EMission05& m = Started();
    // Nobody needs help at first, though two injuries were counted earlier. The first check
    // therefore marks both objectives done, which is the state the rest of the test starts from.
    m.SetStatistic("Drowning", 0);
    m.SetStatistic("Injured Persons", 0);
    m.SetStatistic("Person injuries", 2);
    m.CheckResult();
    EObjectiveList& o = m.GetObjectives();
    EXPECT_TRUE(o.IsDone(BLString("M05_OBJECTIVE_06")));
    EXPECT_TRUE(o.IsDone(BLString("M05_OBJECTIVE_04")));
    Said();
    // One more person in the water and one more injured must open both objectives again. The
    // message for the drowning comes before the one for the injured.
    m.SetStatistic("Drowning", 1);
    m.SetStatistic("Injured Persons", 1);
    m.SetStatistic("Person injuries", 3);
    m.CheckResult();
    EXPECT_FALSE(o.IsDone(BLString("M05_OBJECTIVE_06")));
    EXPECT_FALSE(o.IsDone(BLString("M05_OBJECTIVE_04")));
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M05_OBJ_04b", "HINT_M05_OBJ_02b"}));
    EXPECT_EQ(o.Find(BLString("M05_OBJECTIVE_06"))->mCount, 5)
        << "six drowning, one of them still in the water";
    // The pointer is read again after later checks, so this relies on the mission updating the
    // objective in place and not replacing it. Three injuries with one person still injured make 2
    // of 3.
    const EObjective* four = o.Find(BLString("M05_OBJECTIVE_04"));
    EXPECT_EQ(four->mCount, 2);
    EXPECT_EQ(four->mTotal, 3);
    // A person the script itself struck down counts off the injured once, at the next check.
    m.mCorrection = 1;
    m.CheckResult();
    EXPECT_TRUE(o.IsDone(BLString("M05_OBJECTIVE_04")));
    EXPECT_EQ(m.mCorrection, 0);
    Said();
    m.CheckResult();
    EXPECT_FALSE(o.IsDone(BLString("M05_OBJECTIVE_04"))) << "the next check counts the injured again";
    // Persons lost in the whirl leave both objectives' numbers.
    m.mLostInWhirl = 2;
    m.CheckResult();
    EXPECT_EQ(o.Find(BLString("M05_OBJECTIVE_06"))->mTotal, 4);
    EXPECT_EQ(four->mTotal, 1);
}

TEST_F(Mission05Test, FailureReasonsComeInTheirOrderWithTheirTexts) {
    // The first row stands right on the limits: 7 civilians, 2 of the squad and 1 boat left are
    // still allowed, while 8, 3 and 0 are not. Other rows break several rules together to show the
    // order: the row without a fit diver also has 9 civilians dead and no boat, yet reports reason
    // 1.
    const struct {
        const char* what;
        int diversFit, diversAlive, civil, squad, boats;
        int reason;
        const char16_t* text;
        const char16_t* supervisor;
    } cases[] = {
        {"nothing lost", 2, 2, 7, 2, 1, 0, u"UNKNOWN", u"UNKNOWN"},
        {"no fit diver", 0, 2, 9, 3, 0, 1, u"TOO_MANY_UNITS_INJURED", u"SUPERV_M05_FAIL01"},
        {"no living diver", 2, 0, 0, 0, 2, 1, u"TOO_MANY_UNITS_INJURED", u"SUPERV_M05_FAIL01"},
        {"eight civilians died", 2, 2, 8, 0, 0, 2, u"TOO_MANY_DIED", u"SUPERV_M05_FAIL02"},
        {"three of the squad died", 2, 2, 0, 3, 0, 2, u"TOO_MANY_DIED", u"SUPERV_M05_FAIL02"},
        {"no motor boat", 2, 2, 0, 0, 0, 3, u"TOO_MANY_SQUAD_VEHICLES_DESTROYED", u"SUPERV_M05_FAIL03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row gets a mission of its own, and the figures are set after the start so that the
        // counting at load can't overwrite them.
        EMission05& m = Started();
        m.mDiversFit = c.diversFit;
        m.mDiversAlive = c.diversAlive;
        m.SetStatistic("Civil deaths", c.civil);
        m.SetStatistic("Squad deaths", c.squad);
        m.mMotorBoats = c.boats;
        m.SetStatistic("Injured Persons", 1);
        // A reason other than 0 must come with result 2. Without a failure the reason stays 0, and
        // both texts fall back to UNKNOWN.
        EXPECT_EQ(m.CheckResult(), c.reason ? 2 : 0);
        EXPECT_EQ(m.mFailReason, c.reason);
        EXPECT_EQ(m.GetFailureTextId(), BLWString(c.text));
        EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(c.supervisor));
        if (c.reason) EXPECT_EQ(script.log.back(), "music 0.30");
    }
    // A map where nobody can dive fails at the first check after the flight.
    for (const char* name : Mission05Divers()) map.Get<EPerson>(name)->mRole->mCanDive = false;
    EMission05& m = Started();
    EXPECT_EQ(m.mDiversFit, 0);
    EXPECT_EQ(m.CheckResult(), 2);
    EXPECT_EQ(m.GetFailureTextId(), BLWString(u"TOO_MANY_UNITS_INJURED"));
}

TEST_F(Mission05Test, TheSupplyReplacesADiverOnceAndABoatWhenItsCounterRunsOut) {
    EMission05& m = Started();
    EPerson* diver = map.Get<EPerson>("squad_diver1");
    // An injury lowers the fit divers from 2 to 1 and sends the reserve. The death of the other
    // diver below lowers the living ones but brings no second message, as the one replacement has
    // been used.
    m.OnPersonInjured(diver);
    EXPECT_EQ(m.mDiversFit, 1);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M03D_SUPPLY_11"}));
    EXPECT_FALSE(map.Get<EVehicle>("reserve_rw")->HasNoActions()) << "the type-7 reserve comes";
    m.OnPersonDied(map.Get<EPerson>("squad_diver2"));
    EXPECT_EQ(m.mDiversAlive, 1);
    EXPECT_TRUE(Said().empty()) << "once";
    // A fire boat lost while nothing burns keeps its counter.
    EVehicle* fireBoat = map.Get<EVehicle>("squad_flb");
    // The hook is called by hand and the boat stays in the scene, so the same boat can be reported
    // again. With nothing burning the counter stays at 1; with one burning object the second
    // report takes it to 0 and sends the reserve.
    m.OnVehicleWrecked(fireBoat);
    EXPECT_EQ(m.mSupplyFireBoat, 1);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M05_01"}));
    m.SetStatistic("Burning Objects", 1);
    m.OnVehicleWrecked(fireBoat);
    EXPECT_EQ(m.mSupplyFireBoat, 0);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M05_SUPPLY_01"}));
    EXPECT_FALSE(map.Get<EVehicle>("reserve_flb")->HasNoActions());
    // The first motor boat lost: a replacement of type 13 comes; the next loss no longer
    // counts.
    m.OnVehicleWrecked(map.Get<EVehicle>("squad_fmb1"));
    EXPECT_EQ(m.mMotorBoats, 1);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M05_SUPPLY_02"}));
    EXPECT_FALSE(map.Get<EVehicle>("reserve_tfmb")->HasNoActions());
    m.OnVehicleWrecked(map.Get<EVehicle>("squad_fmb2"));
    EXPECT_EQ(m.mMotorBoats, 1);
    EXPECT_TRUE(Said().empty());
    // The reserve arriving says so, and the whirl takes it as it takes the others; a
    // vehicle of the map says nothing.
    m.OnVehicleArrived(map.Get<EVehicle>("squad_bkf"));
    EXPECT_TRUE(Said().empty());
    EVehicle* reserve = map.Get<EVehicle>("reserve_tfmb");
    // This flag sets a vehicle sent as supply apart from one that was on the map from the
    // beginning, and the arrival message depends on the difference.
    ASSERT_TRUE(reserve->mBroughtIn);
    // Counts how often the reserve's id is in the mission's vehicle list. The reserve arrives
    // twice below: the message comes twice, but the id may be entered just once.
    auto filed = [&] { return std::count(m.mMapVehicles.begin(), m.mMapVehicles.end(), reserve->GetID()); };
    EXPECT_EQ(filed(), 0) << "it waited when the map loaded";
    m.OnVehicleArrived(reserve);
    m.OnVehicleArrived(reserve);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M05_SUPPLY_04", "HINT_M05_SUPPLY_04"}));
    EXPECT_EQ(filed(), 1);
    // Losing the only motor boat fails the mission although its replacement is on the way.
    EMission05& only = Started();
    only.mMotorBoats = 1;
    only.OnVehicleWrecked(map.Get<EVehicle>("squad_fmb1"));
    EXPECT_EQ(only.CheckResult(), 2);
    EXPECT_EQ(only.mFailReason, EMission05::kBoatsLost);
}

TEST_F(Mission05Test, TheCollidingShipPassesTheFirstBoatWhichExplodesAndSinksWithItsCrew) {
    EMission05& m = Started();
    EGenericObject* ship = map.Get("collidingShip");
    EVehicle* boat = map.Get<EVehicle>("squad_fmb1");
    EVehicle* other = map.Get<EVehicle>("squad_flb");
    // Two unlit fires, one on the ship and one on the boat. The explosion has to light both.
    Fire(ship);
    EFireObject* tank = Fire(boat);
    EPerson* crew = map.Get<EPerson>("ertrunkener01");
    crew->mRole = std::make_unique<PersonRoleInfo>(crew, EPerson::kRoleDrowning);
    // The ids are taken now because the boat and its crew are removed from the scene later. After
    // that the test may look them up by id but must not touch the pointers.
    const int32_t boatId = boat->GetID(), crewId = crew->GetID();
    // The first argument is the one that moves. The answers seen here are 0 when the mission has
    // no say in the collision, 1 to let the ship pass through and 4 to stop it.
    EXPECT_EQ(m.OnVehicleCollision(boat, ship, 0), 0) << "only the ship's moves";
    EXPECT_EQ(m.OnVehicleCollision(ship, map.Get("squad_bkf"), 0), 1) << "no boat: it passes";
    EXPECT_FALSE(m.mCollisionHappened);
    EXPECT_EQ(m.OnVehicleCollision(ship, boat, 0), 1);
    EXPECT_EQ(m.mCollidedBoat, boat->GetID());
    EMissionTimer* timer = m.GetTimers().Find(BLString("CSCWB"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->mDuration, 1.0f) << "a motor boat";
    // While the timer of the first collision is running, another boat is passed as well but
    // doesn't take the first one's place in mCollidedBoat.
    EXPECT_EQ(m.OnVehicleCollision(ship, other, 0), 1) << "the next one is passed too";
    EXPECT_EQ(m.mCollidedBoat, boat->GetID());
    // The timer is fired by hand, so no updates have to be run for the second it would take. From
    // here the collision counts as finished, which is why the ship is then stopped by the next
    // boat.
    m.OnTimer("CSCWB", 1.0f);
    EXPECT_TRUE(m.mCollidingShipFinished);
    EXPECT_TRUE(m.mExplosionShown);
    EXPECT_FALSE(boat->AreCommandsEnabled());
    EXPECT_EQ(boat->GetPlacementMode(), EGenericObject::kPlaceNone);
    EXPECT_TRUE(ship->mFireChildren[0]->IsBurning());
    EXPECT_EQ(boat->mBurnState, EGenericObject::kBurnFull);
    EXPECT_TRUE(tank->IsBurning()) << "what is left of the boat burns";
    EXPECT_EQ(m.OnVehicleCollision(ship, other, 0), 4) << "now it stops";
    // Whoever is aboard while it sinks drowns with it.
    boat->SetTransportCapacity(2, true);
    // The person is written straight into the first transport slot, without the action of
    // boarding. The capacity has to be set before, so that the slot exists.
    boat->mTransports[0] = crew->GetID();
    // The boat goes down at 10 units a second to its floor, then its crew drowns with it.
    boat->SetHeightOffset(-1100.0f);
    for (int i = 0; i < 19; ++i) m.Update();
    EXPECT_NE(scene->FindActor(boatId), nullptr);
    EXPECT_NEAR(boat->mHeightOffset, -1109.5f, 0.01f);
    // These 200 updates are ten seconds, or up to 100 units more. That would reach -1209.5, so the
    // boat has passed its floor well before the loop ends.
    for (int i = 0; i < 2 * 20 * 5; ++i) m.Update();
    EXPECT_EQ(scene->FindActor(boatId), nullptr);
    EXPECT_EQ(scene->FindActor(crewId), nullptr);
    EXPECT_EQ(m.mCollidedBoat, -1);
    // The person aboard is counted once as dead and once as injured. He is also added to
    // mLostInWhirl, although the whirl had no part in it, so he leaves the objectives' totals too.
    EXPECT_EQ(m.GetStatistic("Civil deaths"), 1);
    EXPECT_EQ(m.GetStatistic("Civil injuries"), 1);
    EXPECT_EQ(m.mLostInWhirl, 1);
    EXPECT_EQ(m.mMotorBoats, 1) << "counted as a lost motor boat";
    // A fire boat waits 3 s.
    EMission05& second = Started();
    EXPECT_EQ(second.OnVehicleCollision(ship, other, 0), 1);
    EXPECT_FLOAT_EQ(second.GetTimers().Find(BLString("CSCWB"))->mDuration, 3.0f);
}

TEST_F(Mission05Test, ThePathEndsSendSwimmersIntoTheWhirlAndTakeWhatReachesItsEnd) {
    EMission05& m = Started();
    auto path = [&](const char* name) { return map.Get<EPath>(name); };
    EPerson* swimmer = map.Get<EPerson>("ertrunkener02");
    // Two different paths must both hand the swimmer on to the whirl's path.
    for (const char* name : {"ertrunkener07", "gut03"}) {
        // The flags are cleared for each round, so that the check below can't be met by what the
        // round before has set.
        swimmer->mObjectFlags = 0;
        EXPECT_EQ(m.OnPathEndReached(path(name), swimmer), 0) << name;
        EXPECT_TRUE(swimmer->mObjectFlags & EMission05::kFlagNoCommands) << name;
        ASSERT_NE(swimmer->mPath, nullptr) << name;
        EXPECT_STREQ(swimmer->mPath->GetNarrowName().GetText(), "strudel") << name;
        EXPECT_TRUE(swimmer->mPathForward) << name << ": on towards the whirl's end";
        // Taken off the path again, so the next round has to set it anew. The other path below
        // also needs him without one, to show that its end gives him none.
        swimmer->SetPath(nullptr, true, 0.0f, false);
    }
    auto* other = map.File(new EPath(), "riverside");
    EXPECT_EQ(m.OnPathEndReached(other, swimmer), 0);
    EXPECT_EQ(swimmer->mPath, nullptr);
    m.SetStatistic("Drowning", 3);
    // The answers differ by what should happen: 0 leaves things to the normal course, 1 gives the
    // person to the whirl and 3 stops a vehicle at the end of its path.
    EXPECT_EQ(m.OnPathEndReached(path("strudel"), swimmer), 1) << "the whirl takes him";
    EXPECT_EQ(m.mLostInWhirl, 1);
    // The whirl struck him down, not an accident the player has to treat, so the correction keeps
    // him out of the injured at the next check.
    EXPECT_EQ(m.mCorrection, 1);
    EXPECT_EQ(m.GetStatistic("Civil deaths"), 1);
    EXPECT_EQ(m.GetStatistic("Person deaths"), 1);
    EXPECT_EQ(m.GetStatistic("Person injuries"), 1) << "counted once";
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M05_09"}));
    EPerson* diver = map.Get<EPerson>("squad_diver1");
    // A diver is booked apart from the civilians: he leaves the list of divers and lowers the
    // living ones from 2 to 1, while mLostInWhirl stays at the swimmer's 1.
    EXPECT_EQ(m.OnPathEndReached(path("strudel"), diver), 1);
    EXPECT_EQ(m.mDiversLost, 1);
    EXPECT_EQ(m.mDiversAlive, 1);
    EXPECT_EQ(m.mDivers.size(), 1u);
    EXPECT_EQ(m.mLostInWhirl, 1);
    // A squad boat at the end of the boats' whirl path is lost; another vehicle only
    // stops.
    EVehicle* boat = map.Get<EVehicle>("squad_fmb2");
    // Reaching the end puts the boat's id on the list of boats going down, and the updates then
    // sink it. The sunken car is a vehicle too but not one of the squad, so it gets the same
    // answer without being listed.
    EXPECT_EQ(m.OnPathEndReached(path("strudel_FMB"), boat), 3);
    EXPECT_EQ(m.mLostBoats, std::vector<int32_t>{boat->GetID()});
    EXPECT_EQ(m.OnPathEndReached(path("strudel_FMB"), map.Get("sunkencar1")), 3);
    EXPECT_EQ(m.mLostBoats.size(), 1u);
    // The colliding ship's path end lights it and high-rise B's second part.
    EGenericObject* ship = map.Get("collidingShip");
    EFireObject* shipFire = Fire(ship);
    EFireObject* towerFire = Fire(map.Get("hochhausbpart2"));
    EXPECT_EQ(m.OnPathEndReached(path("kollisionsschiff"), ship), 0);
    EXPECT_TRUE(shipFire->IsBurning());
    EXPECT_TRUE(towerFire->IsBurning());
}

// The persons in the river float still while the opening flight shows them; as it ends the
// current takes every drowning one along the path its map names for it, but not somebody a
// diver already holds nor a dry person who has a path of his own.
TEST_F(Mission05Test, TheFlightsEndSetsTheDrowningDriftingAlongTheirOwnPaths) {
    // Loaded and not Started, because the test has to see the persons while the flight is still
    // running.
    EMission05& m = Loaded();
    const struct {
        const char* person;
        bool drowning, held;
        const char* drifts; // the path taken at the flight's end, or none
    } cases[] = {{"ertrunkener01", true, false, "ertrunkener01"},
                 {"ertrunkener05", true, false, "ertrunkener05"},
                 {"ertrunkener03", true, true, nullptr},
                 {"highriseAp", false, false, nullptr}};
    for (const auto& c : cases) {
        EPerson* p = map.Get<EPerson>(c.person);
        // A swimmer is given the path that bears his own name. The dry person gets a swimmer's
        // path, so if he stays where he is, it's because he isn't drowning and not because a path
        // is missing.
        p->mStandardPathName = BLWString(c.person[0] == 'e' ? c.person : "ertrunkener02");
        if (c.drowning) p->SetRole(EPerson::kRoleDrowning, false);
        // An id in mHolderId means that somebody has hold of this person. He is drowning and has a
        // path, so the holder alone keeps him from drifting off.
        if (c.held) p->mHolderId = map.Get("squad_diver1")->GetID();
    }
    for (int i = 0; i < 10; ++i) m.Update();
    for (const auto& c : cases)
        EXPECT_EQ(map.Get(c.person)->mPath, nullptr) << c.person << " before the flight's end";
    m.OnCameraPathEnded();
    for (const auto& c : cases) {
        EGenericObject* p = map.Get(c.person);
        if (!c.drifts) {
            EXPECT_EQ(p->mPath, nullptr) << c.person;
            continue;
        }
        EXPECT_EQ(p->mPath, scene->FindPathByNameA(c.drifts)) << c.person;
        EXPECT_TRUE(p->HasAction("EActionWait")) << c.person << " sets off after a moment";
        EXPECT_FLOAT_EQ(p->mPathSpeed, p->mPath->mTravelSpeed) << c.person << " at the river's pace";
    }
}

TEST_F(Mission05Test, TheWhirlDrawsInWhatComesNearAndTakesWhatReachesItsCore) {
    EMission05& m = Started();
    EVehicle* boat = map.Get<EVehicle>("squad_fmb1");
    EPerson* diver = map.Get<EPerson>("squad_diver1");
    // Both get a placement first, so that kPlaceNone further down can only mean that the whirl has
    // taken them.
    boat->SetPlacementMode(EGenericObject::kPlaceAxisAligned);
    diver->SetPlacementMode(EGenericObject::kPlaceAxisAligned);
    // Both in the outer ring: they drift towards the centre (2500, 3100).
    boat->SetPosition(1500.0f, 3100.0f, 0.0f);
    diver->SetPosition(1400.0f, 3100.0f, 0.0f);
    for (int i = 0; i < 20; ++i) m.Update();
    EXPECT_NEAR(boat->mPosition.x, 1501.0f, 0.05f) << "1 unit a second";
    EXPECT_NEAR(diver->mPosition.x, 1420.0f, 0.05f) << "1 unit a step";
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M05_10"}));
    // In the core: taken along the whirl's paths.
    boat->SetPosition(2000.0f, 3100.0f, 0.0f);
    diver->SetPosition(2100.0f, 3100.0f, 0.0f);
    m.Update();
    EXPECT_EQ(boat->GetPlacementMode(), EGenericObject::kPlaceNone);
    EXPECT_FALSE(boat->AreCommandsEnabled());
    ASSERT_NE(boat->mPath, nullptr);
    EXPECT_STREQ(boat->mPath->GetNarrowName().GetText(), "strudel_FMB");
    EXPECT_TRUE(boat->mPathForward) << "on towards the path's end";
    EXPECT_EQ(diver->GetPlacementMode(), EGenericObject::kPlaceNone);
    EXPECT_TRUE(diver->mObjectFlags & EMission05::kFlagNoCommands);
    ASSERT_NE(diver->mPath, nullptr);
    EXPECT_STREQ(diver->mPath->GetNarrowName().GetText(), "strudel");
    EXPECT_TRUE(diver->mPathForward) << "on towards the path's end";
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M05_11"}));
    // A lost boat goes down turning and tipping, and is gone at -1150 with the burnt ones.
    m.OnPathEndReached(map.Get<EPath>("strudel_FMB"), boat);
    boat->SetHeightOffset(-1140.0f);
    m.Update();
    // 0.7 units in one update are 14 a second, faster than the 10 of a boat sunk by the colliding
    // ship.
    EXPECT_NEAR(boat->mHeightOffset, -1140.7f, 0.01f);
    const int32_t boatId = boat->GetID();
    // From -1140.7 the boat needs 14 more updates to get below -1150, so 40 leave room to spare.
    // Its id was taken before because the boat itself is removed.
    for (int i = 0; i < 40; ++i) m.Update();
    EXPECT_EQ(scene->FindActor(boatId), nullptr);
    EXPECT_EQ(m.GetStatistic("Burnt Vehicles"), 1);
    EXPECT_TRUE(m.mLostBoats.empty());
    EXPECT_EQ(m.mMotorBoats, 1);
}

TEST_F(Mission05Test, AMapWithoutTheWhirlLeavesBoatsAndDiversAlone) {
    // Removed before the mission starts, because the whirl is looked up during the load. A missing
    // one is kept as -1.
    scene->RemoveActor(scene->FindVirtualObjectByName("strudel"));
    EMission05& m = Started();
    EXPECT_EQ(m.mWhirl, -1);
    EVehicle* boat = map.Get<EVehicle>("squad_fmb1");
    // Exactly where the whirl's centre would be, so a whirl would be certain to take the boat
    // here.
    boat->SetPosition(2500.0f, 3100.0f, 0.0f);
    boat->SetPlacementMode(EGenericObject::kPlaceAxisAligned);
    m.Update();
    EXPECT_EQ(boat->GetPlacementMode(), EGenericObject::kPlaceAxisAligned);
    EXPECT_TRUE(Said().empty());
}

TEST_F(Mission05Test, TheCargoShipSinksItsCrewJumpsAndItsObjectiveGoesWithIt) {
    EMission05& m = Started();
    EGenericObject* ship = map.Get("sinkingShip");
    // The ship's box, its hull's length and beam, holds its crew (the map built here has
    // no models to cast rays on).
    ship->mBoxMin = ship->mPosition - VisVector_cl(560, 130, 0, 0);
    ship->mBoxMax = ship->mPosition + VisVector_cl(560, 130, 300, 0);
    // Lowered close to the depths that matter, so the test needs few updates. One update at 20
    // units a second is 1 unit, which gives -1001.
    ship->SetHeightOffset(-1000.0f);
    for (const char* name : {"SCHIFFertrunkener1", "SCHIFFertrunkener2", "SCHIFFertrunkener3"})
        map.Get(name)->SetPlacementMode(EGenericObject::kPlaceAxisAligned);
    m.OnTimer("SinkingShipTime", 360.0f);
    EXPECT_TRUE(m.mShipSinking);
    m.Update();
    EXPECT_NEAR(ship->mHeightOffset, -1001.0f, 0.01f) << "20 units a second";
    const struct {
        const char* name;
        bool waits;
    } crew[] = {{"SCHIFFertrunkener1", false}, {"SCHIFFertrunkener2", true}, {"SCHIFFertrunkener3", true}};
    // All three are told to jump, but only the first does so at once. The others have a wait as
    // well, so that they don't leave the ship together.
    for (const auto& c : crew) {
        EPerson* p = map.Get<EPerson>(c.name);
        EXPECT_TRUE(p->HasAction("EActionTag")) << c.name;
        EXPECT_EQ(p->HasAction("EActionWait"), c.waits) << c.name;
    }
    // The first one jumps: he is drowning now and swims on the seventh path.
    EPerson* first = map.Get<EPerson>("SCHIFFertrunkener1");
    // The queued actions are dropped and the tag is delivered by hand, so the test doesn't have to
    // play the jump through.
    first->ClearActions();
    EXPECT_EQ(m.OnActionTag(first, "jumpIntoWater"), 1);
    EXPECT_EQ(first->GetRoleType(), EPerson::kRoleDrowning);
    EXPECT_EQ(first->GetPlacementMode(), EGenericObject::kPlaceCustom);
    ASSERT_NE(first->mPath, nullptr);
    EXPECT_STREQ(first->mPath->GetNarrowName().GetText(), "ertrunkener07");
    // The jumper is one more person in the water, so the total for objective 06 goes from 6 to 7.
    // The end of his path leads into the whirl, as the test of the path ends shows for the same
    // path.
    EXPECT_EQ(m.mDrowningTotal, 7);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M05_07"}));
    // The second is taken off by rope; the third stays aboard and goes down with it.
    EPerson* second = map.Get<EPerson>("SCHIFFertrunkener2");
    // The finished rope lift makes him the excluded person, so the sinking ship no longer takes
    // him along. That is why he keeps his placement below while the third loses his.
    Finished(m, "EActionLiftWithRope", nullptr, second->GetID());
    EXPECT_EQ(m.mExcludedPerson, second->GetID());
    EPerson* third = map.Get<EPerson>("SCHIFFertrunkener3");
    // Without his waiting jump the third has no way off the ship, so the next update takes him
    // down with it.
    third->ClearActions();
    m.Update();
    EXPECT_EQ(third->GetPlacementMode(), EGenericObject::kPlaceNone);
    EXPECT_NE(second->GetPlacementMode(), EGenericObject::kPlaceNone);
    // Below -1100 its smoke stops; at -1250 the crew's objective is gone.
    for (int i = 0; i < 20 * 13; ++i) m.Update();
    EXPECT_TRUE(m.mShipEffectsStopped);
    EXPECT_FALSE(m.mShipSinking);
    EXPECT_TRUE(m.mObjective05Removed);
    EXPECT_EQ(m.GetObjectives().Find(BLString("M05_OBJECTIVE_05")), nullptr);
    // A crew taken off before the ship went down does the objective instead.
    EMission05& saved = Started();
    saved.mCrew.clear();
    saved.CheckResult();
    EXPECT_TRUE(saved.GetObjectives().IsDone(BLString("M05_OBJECTIVE_05")));
}

TEST_F(Mission05Test, BurningHighRisesInjureThenKillTheirPersonsAndLoseTheirObjective) {
    EMission05& m = Started();
    EGenericObject* b3 = map.Get("hochhausbpart3");
    EPerson* bp = map.Get<EPerson>("highriseBp");
    EPerson* ap = map.Get<EPerson>("highriseAp");
    // Without an object there is nothing to ignite and the answer is no. A second part may burn
    // but harms nobody, as the persons are tied to the third parts.
    EXPECT_FALSE(m.MayIgnite(nullptr, nullptr));
    EXPECT_TRUE(m.MayIgnite(map.Get("hochhausbpart2"), nullptr));
    EXPECT_FALSE(bp->HasAction("EActionTag")) << "only the third parts";
    // A fixed seed, so that whatever is drawn at random from here on comes out the same on each
    // run.
    os::srand(1);
    EXPECT_TRUE(m.MayIgnite(b3, nullptr));
    EXPECT_TRUE(m.mHighriseBInjured);
    EXPECT_TRUE(bp->HasAction("EActionWait"));
    EXPECT_TRUE(bp->HasAction("EActionTag"));
    EXPECT_FALSE(ap->HasAction("EActionTag")) << "the other block";
    // The first order is cleared away, so that a second one would be seen. The block's
    // mHighriseBInjured flag is what prevents it.
    bp->ClearActions();
    m.MayIgnite(b3, nullptr);
    EXPECT_FALSE(bp->HasAction("EActionTag")) << "once";
    // The action's tag is what really injures him, not the fire. As the script did it, the
    // correction is raised so that he doesn't open the objective for the injured.
    EXPECT_EQ(m.OnActionTag(bp, "becomeInjured"), 1);
    EXPECT_EQ(bp->mLifeState, EPerson::kInjured);
    EXPECT_EQ(m.mCorrection, 1);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M05_14"}));
    // Burnt out: sent to die, the block lost.
    m.OnBurntOut(b3);
    EXPECT_TRUE(m.mHighriseBLost);
    EXPECT_TRUE(bp->HasAction("EActionTag"));
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M05_15"}));
    EXPECT_NE(m.GetObjectives().Find(BLString("M05_OBJECTIVE_07")), nullptr) << "one block is left";
    bp->ClearActions();
    // The tag counts the death at once, but the person first has to disappear. He leaves the
    // mission's list when that action is reported as finished, two lines below.
    m.OnActionTag(bp, "becomeDead");
    EXPECT_TRUE(bp->HasAction("EActionDisappear"));
    EXPECT_EQ(m.GetStatistic("Person deaths"), 1);
    Finished(m, "EActionDisappear", bp, -1);
    EXPECT_EQ(m.mHighriseDead, 1);
    EXPECT_EQ(m.mHighrise.size(), 1u);
    // The person in rescue is spared.
    Started(m, "EActionLiftWithRope", nullptr, ap->GetID());
    EXPECT_EQ(m.mRescueInProgress, ap->GetID());
    m.OnBurntOut(map.Get("hochhausapart3"));
    EXPECT_FALSE(ap->HasAction("EActionTag"));
    EXPECT_EQ(m.GetObjectives().Find(BLString("M05_OBJECTIVE_07")), nullptr) << "both lost";
}

TEST_F(Mission05Test, TheActionHooksCountTheCarsAndSilenceTheReminders) {
    EMission05& m = Started();
    EVehicle* crane = map.Get<EVehicle>("squad_bkf");
    auto* kind = dynamic_cast<EVehicleKindBKF*>(crane->GetKind());
    ASSERT_NE(kind, nullptr);
    EVehicle* car = map.Get<EVehicle>("sunkencar2");
    Finished(m, "EActionLiftWithCrane", crane, car->GetID());
    EXPECT_TRUE(m.mReminders[EMission05::kCraneLifted]);
    // The drop is reported without a target, so the mission has to find out from the crane's kind
    // which car is on the hook. It is set by hand here because no real lift was played.
    kind->mHookedLoadId = car->GetID();
    Started(m, "EActionDropWithCrane", crane, -1);
    // The same car is set down again. Its mSetDown mark keeps it from being counted a second time.
    Started(m, "EActionDropWithCrane", crane, -1);
    EXPECT_EQ(m.mCarsSetDown, 1) << "once per car";
    const EObjective* three = m.GetObjectives().Find(BLString("M05_OBJECTIVE_03"));
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->mTotal, 4);
    EXPECT_NE(m.GetTimers().Find(BLString("Hint05Time")), nullptr);
    // Opened with the jaws: counted and off the list; other equipment does nothing.
    Finished(m, "EActionUseEquipment", map.Get<EPerson>("squad_diver1"), car->GetID(), 1);
    EXPECT_EQ(m.mCarsOpened, 0);
    Finished(m, "EActionUseEquipment", map.Get<EPerson>("squad_diver1"), car->GetID(), EMission05::kJaws);
    EXPECT_EQ(m.mCarsOpened, 1);
    EXPECT_EQ(m.mSunkenCars.size(), 3u);
    // Dives: a dive to a car counts; every dive silences the reminders and starts Hint04.
    Finished(m, "EActionDive", map.Get<EPerson>("squad_diver1"), map.Get("sunkencar1")->GetID());
    Finished(m, "EActionDive", map.Get<EPerson>("squad_diver1"), -1);
    EXPECT_EQ(m.mCarsDivedTo, 1);
    EXPECT_TRUE(m.mReminders[EMission05::kDived]);
    EXPECT_NE(m.GetTimers().Find(BLString("Hint04Time")), nullptr);
    Said();
    // The dives have made this reminder needless, so it stays silent. It still starts the next
    // timer, or the chain of hints would break off here.
    m.OnTimer("Hint02Time", 60.0f);
    EXPECT_TRUE(Said().empty());
    EXPECT_NE(m.GetTimers().Find(BLString("Hint03Time")), nullptr) << "started in any case";
    m.OnTimer("Hint18aTime", 90.0f);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M05_18"}));
    // The command alone silences the reminder, so the timer that follows has nothing to say. No
    // objects are passed with it.
    m.AfterPlayerCommand("UseShears", nullptr, nullptr);
    m.OnTimer("Hint05Time", 30.0f);
    EXPECT_TRUE(Said().empty());
    // A jump into the water splashes where it ends.
    EPerson* swimmer = map.Get<EPerson>("ertrunkener03");
    Finished(m, "EActionJump", swimmer, -1);
    EXPECT_EQ(m.mSplashes.size(), 1u);
    EXPECT_TRUE(Logged("sample mod:Audio/FX/misc/splashponton.wav at -900.00 2950.00"));
    // Plain objects spawn with the value 0; others keep theirs.
    EPrototype plain(EPrototype::kObject, BLWString(u""), BLWString(u"x"), BLWString(u"mod:Prototypes/x.q4p"),
                     EPrototype::New{});
    EPrototype person(EPrototype::kPerson, BLWString(u""), BLWString(u"y"),
                      BLWString(u"mod:Prototypes/y.q4p"), EPrototype::New{});
    // A value other than 0, so that both outcomes can be told apart: false must leave 20 as it
    // was, and true must come with 0 written into it.
    int value = 20;
    EXPECT_FALSE(m.GetSpawnValue(nullptr, &person, value));
    EXPECT_EQ(value, 20);
    EXPECT_TRUE(m.GetSpawnValue(nullptr, &plain, value));
    EXPECT_EQ(value, 0);
}

TEST_F(Mission05Test, TheTriggersGiveTheDrowningHintsTheShipCutsceneAndTheBlast) {
    EMission05& m = Started();
    EPerson* swimmer = map.Get<EPerson>("ertrunkener04");
    m.OnObjectInTrigger("hint_08a_trigger", swimmer);
    EXPECT_TRUE(m.mTriggerPersons.empty()) << "only the drowning";
    swimmer->mRole = std::make_unique<PersonRoleInfo>(swimmer, EPerson::kRoleDrowning);
    EPerson* other = map.Get<EPerson>("ertrunkener05");
    other->mRole = std::make_unique<PersonRoleInfo>(other, EPerson::kRoleDrowning);
    m.OnObjectInTrigger("hint_08a_trigger", swimmer);
    // The same swimmer enters twice but is filed once and brings one hint. The second hint comes
    // with the second person.
    m.OnObjectInTrigger("hint_08a_trigger", swimmer);
    m.OnObjectInTrigger("hint_08a_trigger", other);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M05_08a", "HINT_M05_08b"}));
    EXPECT_EQ(m.mTriggerPersons.size(), 2u);
    EXPECT_TRUE(Logged("music 0.10"));
    EGenericObject* ship = map.Get("collidingShip");
    m.OnObjectInTrigger("cutscene01trigger", swimmer);
    EXPECT_FALSE(m.mShipCutsceneStarted) << "only the ship";
    m.OnObjectInTrigger("cutscene01trigger", ship);
    EXPECT_EQ(m.mCutsceneState, EMission05::kShipMove);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    // While the ship's cutscene is running, the end of a camera path closes this flight and starts
    // a timer of 12 seconds; it doesn't start the mission again. When that timer ends, the second
    // part of the scene begins.
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, EMission05::kNoCutscene);
    EMissionTimer* waiting = m.GetTimers().Find(BLString("Timer_Cutscene01Waiting"));
    ASSERT_NE(waiting, nullptr);
    EXPECT_FLOAT_EQ(waiting->mDuration, 12.0f);
    m.OnTimer("Timer_Cutscene01Waiting", 12.0f);
    EXPECT_EQ(m.mCutsceneState, EMission05::kShipEnded);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M05_12", "HINT_M05_13"}));
    EXPECT_NE(m.GetTimers().Find(BLString("Hint16Time")), nullptr);
    // The ship is still in the trigger's reach after its scene. Another report must not bring the
    // first part back.
    m.OnObjectInTrigger("cutscene01trigger", ship);
    EXPECT_EQ(m.mCutsceneState, EMission05::kShipEnded) << "once";
    // The log is emptied so that the count below covers just the sounds of this blast.
    script.log.clear();
    m.OnObjectInTrigger("explosion01", ship);
    m.OnObjectInTrigger("explosion01", ship);
    EXPECT_TRUE(m.mExplosionShown);
    EXPECT_EQ(std::count_if(
                  script.log.begin(), script.log.end(),
                  [](const std::string& l) { return l.rfind("sample mod:Audio/FX/destruction", 0) == 0; }),
              1);
}

TEST_F(Mission05Test, TheRainFadesOutAndAFadeOfNoLengthEndsAtOnce) {
    ASSERT_NE(scene->mRain, nullptr);
    EMission05& m = Loaded();
    // 600 updates are 30 seconds and bring the rain from 0.6 down to 0.3, half of a fade that
    // takes 60. The second half gets two extra updates, so that rounding can't leave it just short
    // of the end.
    for (int i = 0; i < 30 * 20; ++i) m.Update();
    EXPECT_NEAR(scene->mRain->GetIntensity(), 0.3f, 0.01f);
    for (int i = 0; i < 30 * 20 + 2; ++i) m.Update();
    EXPECT_TRUE(m.mRain.mFinished);
    // The file names just two keys. The rest then read 0 and do not keep the mission's defaults,
    // as the checks below show for the diver's supply and the inner radius.
    base.WriteParameters("mission05.xml", {{"TimeRainDuration", "0"}, {"SupplyCounterFMB", "3"}});
    // The first mission has faded the scene's rain out, so it is turned up again to give the
    // second one something to fade.
    scene->mRain->SetIntensity(0.6f);
    EMission05& zero = Loaded();
    EXPECT_EQ(zero.mSupplyMotorBoat, 3);
    EXPECT_EQ(zero.mSupplyDiver, 0) << "a key the loaded file lacks reads 0";
    EXPECT_FLOAT_EQ(zero.mInnerRadius, 0.0f);
    // With a duration of 0 one update must finish the fade, without a share of the elapsed time to
    // work out.
    zero.Update();
    EXPECT_TRUE(zero.mRain.mFinished);
}

TEST_F(Mission05Test, TheShippedParameterFileGivesEveryKeyTheMissionReads) {
    std::ifstream in(std::string(Q4_BUILD_MEDIA) + "/Specs/missions/mission05.xml", std::ios::binary);
    ASSERT_TRUE(in.good()) << "the media carry the mission's parameter file";
    std::stringstream text;
    text << in.rdbuf();
    // The file goes into the temporary base, where the mission looks for its parameters, so the
    // test reads the same text that the media carry.
    base.Write("mission05.xml", text.str());
    // A mission that was never loaded still holds the values its members are built with. These are
    // what the file is compared to.
    const EMission05 defaults;
    EMission05& m = Loaded();
    // Without this check the test could pass for the wrong reason: if the file weren't read at
    // all, the mission would keep its defaults and each comparison would hold.
    ASSERT_TRUE(m.GetInfo().IsLoaded());
    // A key the file lacked would read 0: the file ships the mission's own defaults.
    for (float EMission05::*value : {&EMission05::mHint02Time,
                                     &EMission05::mHint03Time,
                                     &EMission05::mHint04Time,
                                     &EMission05::mHint05Time,
                                     &EMission05::mHint06Time,
                                     &EMission05::mHint16Time,
                                     &EMission05::mHint17Time,
                                     &EMission05::mHint18aTime,
                                     &EMission05::mHint18bTime,
                                     &EMission05::mCargoSinkingTime,
                                     &EMission05::mShipSinkSpeed,
                                     &EMission05::mBoatSinkSpeed,
                                     &EMission05::mBoatRotationSpeed,
                                     &EMission05::mBoatPitchSpeed,
                                     &EMission05::mDrowningPathSpeed,
                                     &EMission05::mWhirlPathSpeed,
                                     &EMission05::mWhirlPathAcceleration,
                                     &EMission05::mOuterRadius,
                                     &EMission05::mInnerRadius,
                                     &EMission05::mDriftSpeed,
                                     &EMission05::mIntroCameraSpeed,
                                     &EMission05::mTransitionTime,
                                     &EMission05::mWaitingTime})
        EXPECT_FLOAT_EQ(m.*value, defaults.*value);
    for (int32_t EMission05::*value :
         {&EMission05::mSupplyFireBoat, &EMission05::mSupplyMotorBoat, &EMission05::mSupplyDiver})
        EXPECT_EQ(m.*value, defaults.*value);
    EXPECT_FLOAT_EQ(m.mRain.mDuration, defaults.mRain.mDuration);
}

TEST_F(Mission05Test, TheSavedFormKeepsEveryFieldAndRefusesCutOrOverlongLists) {
    EMission05& m = Started();
    // The fields get values unlike those of a fresh mission, so one that isn't saved or is read
    // into the wrong place can be seen after loading.
    m.mGuards[EMission05::kHint15] = true;
    m.mReminders[EMission05::kInstalled] = true;
    m.mSupplyDiver = -3;
    m.mLostBoats.push_back(4242);
    m.mCollidedBoat = 77;
    m.mRain.mElapsed = 12.5f;
    m.mSunkenCars[1].mSetDown = true;
    // A boat was going down in the whirl: its splash (our media's effect, which runs until
    // it is stopped) starts again at the whirl on loading.
    struct OwnParticles {
        OwnParticles() {
            ParticleManager::DestroyInstance();
            ParticleManager::Instance().SetBasePath(
                BLString((std::string(Q4_BUILD_MEDIA) + "/Emitters/").c_str()));
        }
        ~OwnParticles() { ParticleManager::DestroyInstance(); }
    } particles;
    m.mWhirlSplash = ParticleManager::Instance().CreateEffect(BLString("splash"));
    ASSERT_NE(m.mWhirlSplash, nullptr);
    // A finished effect would prove little, as it needs no new start. The splash has to be running
    // when the mission is saved.
    ASSERT_FALSE(m.mWhirlSplash->IsFinished());
    const std::vector<uint8_t> bytes = Save(m);
    EMission05 read;
    ASSERT_TRUE(Load(read, bytes));
    // Saving what was loaded must give the same bytes. This also covers fields that have no check
    // of their own here.
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_TRUE(read.mGuards[EMission05::kHint15]);
    EXPECT_TRUE(read.mReminders[EMission05::kInstalled]);
    EXPECT_EQ(read.mSupplyDiver, -3);
    EXPECT_EQ(read.mLostBoats, std::vector<int32_t>{4242});
    EXPECT_EQ(read.mCollidedBoat, 77);
    EXPECT_TRUE(read.mSunkenCars[1].mSetDown);
    EXPECT_EQ(read.mCrew[2].mName, BLWString(u"SCHIFFertrunkener3"));
    EXPECT_FLOAT_EQ(read.mRain.mElapsed, 12.5f);
    ASSERT_NE(read.mWhirlSplash, nullptr);
    // The loaded mission must have an effect of its own and not share the one of the mission that
    // was saved. It is placed at the whirl's centre, looked up in the scene.
    EXPECT_NE(read.mWhirlSplash, m.mWhirlSplash);
    EXPECT_FLOAT_EQ(read.mWhirlSplash->GetPosition().x, 2500.0f);
    EXPECT_FLOAT_EQ(read.mWhirlSplash->GetPosition().y, 3100.0f);
    EXPECT_EQ(read.mBoatSplash, nullptr) << "no boat of that number";
    // The saved length of a plain mission. Cuts begin there, so they are aimed at the data the
    // river mission adds.
    const size_t baseSize = [] {
        EMission plain;
        return Save(plain).size();
    }();
    // Steps of 5 move the cut by one byte against the four-byte values, so it falls at their
    // borders as well as inside them. Wherever it falls, loading has to report failure.
    for (size_t cut = baseSize; cut < bytes.size(); cut += 5) {
        EMission05 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
    // The ship effects' count, the last list: a claim beyond the bytes left is refused
    // before anything is made for it.
    std::vector<uint8_t> overlong = bytes;
    // The list ends the data as a four-byte count followed by four bytes per id. With one effect
    // the count begins 8 bytes before the end, and its lowest byte comes first.
    const size_t count = bytes.size() - 4 * m.mShipEffects.size() - 4;
    ASSERT_EQ(overlong[count], uint8_t(m.mShipEffects.size()));
    // Setting the highest byte turns a count of 1 into 0x7f000001, over two thousand million
    // entries, with just four bytes left to read.
    overlong[count + 3] = 0x7f;
    EMission05 bad;
    EXPECT_FALSE(Load(bad, overlong));
    EXPECT_TRUE(bad.mShipEffects.empty());
}

TEST_F(Mission05Test, ASaveMidCourseLoadsAndPlaysOnToSuccess) {
    // With the achievement already held there is no window to wait for, so the last step can give
    // the result directly.
    GetAchievements()->mRecords[EMission05::kAchievement].mAchieved = true;
    EMission05& m = Started();
    // Half the work is done before saving: the crew is safe, but four persons are drowning and the
    // high-rises aren't cleared. The step marks objective 05 done, so the save has that to carry
    // over.
    m.mCrew.clear();
    m.SetStatistic("Drowning", 4);
    EXPECT_EQ(Step(m), 0);
    // Through the game's own save: the block names the mission, which the load makes anew.
    const std::vector<uint8_t> bytes =
        SaveBy([this](EArchive& a) { return game->SerializeTo(a); }, EScene::kSaveVersion);
    // No mission is running while the save is loaded, so the one found afterwards must have been
    // made by the load. The old one is kept alive until the comparison, so the two can't share an
    // address.
    SetRunningMission(nullptr);
    ASSERT_TRUE(Load(
        bytes, [this](EArchive& a) { return game->SerializeFrom(a); }, EScene::kSaveVersion));
    auto* loaded = dynamic_cast<EMission05*>(GetRunningMission());
    ASSERT_NE(loaded, nullptr) << "the save made no fifth mission";
    ASSERT_NE(loaded, mission);
    // The fixture owns one mission. The old one is deleted and the loaded one takes its place, so
    // that the destructor frees it.
    delete mission;
    mission = loaded;
    EXPECT_TRUE(loaded->mActive);
    EXPECT_EQ(loaded->mSunkenCars.size(), 4u);
    EXPECT_TRUE(loaded->GetObjectives().IsDone(BLString("M05_OBJECTIVE_05")));
    EXPECT_EQ(Step(*loaded), 0);
    // The rest of the work is done on the loaded mission. It succeeds although its crew was saved
    // before the save was made, which shows that the earlier progress still counts.
    loaded->mHighrise.clear();
    loaded->SetStatistic("Drowning", 0);
    EXPECT_EQ(Step(*loaded), 1);
}

} // namespace
