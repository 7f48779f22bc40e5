// The burning towers and bridges on their manifest's map built in code, with the squad a
// real map's vehicles would bring: how the map load files the towers, bridges, pieces
// and walk fires by their names, the opening flight, the way to success, each failure
// reason in its order, the tutorial's steps and hints as one reviewed journal, the
// reserves, the command rule, the melting pieces and the saved form (also taken
// mid-course and played on to the end).

#include "Game/effects/EFireObject.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission07.h"
#include "Game/objects/EAction.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EObject.h"
#include "Game/state/Game.h"
#include "re_dodeziz/baselib.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/m197amanifest.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using missiontest::ManifestScene;
using missiontest::MissionTest;
using missiontest::ScriptRecorder;
using missiontest::TempBase;

// A piece that writes down the animations it is asked to play.
class M07Piece : public EObject {
public:
    // Records the call instead of animating: the base class is not called, so a test sees exactly
    // which animation was asked for, with which flags and how often.
    void PlayAnimation(const BLString& name, bool loop, bool restart, bool wait) override {
        // The flags that are set are appended in the fixed order loop, restart, wait. A call with
        // the name melt and only loop set gives "melt loop", the exact string the map load test
        // compares with, so changing the spacing or order here breaks that test.
        played.push_back(std::string(name.GetText()) + (loop ? " loop" : "") + (restart ? " restart" : "") +
                         (wait ? " wait" : ""));
    }
    std::vector<std::string> played;
};

// Fixture shared by the tests below. The scene, game and display come from MissionTest; this class
// adds the map, the squad and one mission at a time, which a test gets from Loaded or Running and
// then drives by calling the mission's event methods directly. What the mission answers is read
// back through its members, the supervisor queue and the script recorder's log.
class Mission07Test : public MissionTest {
protected:
    // The order matters: the commands are registered before Squad assigns them by name, and the
    // map is built before the vehicles and the onlooker are looked up in it. No mission exists yet
    // when this ends, so a test can still write a parameter file before calling Loaded.
    Mission07Test() : map(*scene) {
        ECommandManager::CreateInstance();
        // Registers the commands by name and skips any that the manager already knows, so none is
        // entered twice.
        for (const char* name : {"Extinguish", "UseRoadBlock", "Heal", "MoveTo"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        SetMissionScriptDisplay(&script);
        Game::SetTimeSource(Now);
        // The achievement records are reached through a global accessor and outlive the fixture,
        // so an award won in one test would otherwise suppress it in the next.
        GetAchievements()->mRecords[EMission07::kAchievement].mAchieved = false;
        const mediagen::Mission07Content& content = mediagen::Mission07Manifest();
        map.Build(content.kit);
        // The reserves start hidden and flagged as waiting. The flag is what keeps them out of the
        // start vehicle count of five, and the reserve test checks that it stays set until a
        // vehicle is brought in.
        for (const char* name : content.waiting) {
            auto* v = map.Get<EVehicle>(name);
            v->mWaitForMission = true;
            v->Hide();
        }
        // A structure whose prototype has no fires becomes a recording piece; one with fires
        // becomes a tower part or bridge with its fires as children. The two kinds go into
        // separate maps, so a piece is never found in parts, nor a part in pieces.
        for (const mediagen::M07Structure& s : content.structures) {
            const std::vector<const char*> fires = mediagen::Mission07Fires(s.prototype);
            if (fires.empty()) {
                pieces[s.name] = map.File(new M07Piece(), s.name, s.x, s.y);
                continue;
            }
            auto* part = map.File(new EObject(), s.name, s.x, s.y);
            parts[s.name] = part;
            // The children keep the order in which the manifest lists the fires, and FireOf relies
            // on it: its index 0 is the first name in that list.
            for (const char* fireName : fires) {
                auto* fire = map.File(new EFireObject(), fireName);
                fire->mFuel = 1.0f;
                // Part and fire are linked by hand in both directions: the fire names its part as
                // parent, and the part lists the fire as a child.
                fire->mParent = part;
                part->mFireChildren.push_back(fire);
                // A fire starts burning when the last character of its name equals one of the
                // structure's burning digits: digit 2 lights the fire whose name ends in 2. The
                // comparison takes one character, so it works for the digits 0 to 9 only.
                for (int digit : s.burning)
                    if (std::string(fireName).back() == char('0' + digit)) fire->mBurning = true;
            }
        }
        // The squad the vehicles bring.
        doctor = Squad("doctor", {"Heal"});
        // The role flags tell the medical people apart: the doctor can heal, the bearer carries
        // stretchers and has no command at all. The officer and the firefighter are set apart by
        // their one command.
        doctor->mRole->mCanHeal = true;
        bearer = Squad("bearer", {});
        bearer->mRole->mIsStretcherBearer = true;
        officer = Squad("officer", {"UseRoadBlock"});
        firefighter = Squad("firefighter", {"Extinguish"});
        civilian = map.Get<EPerson>("m07_onlooker01");
        tlf = map.Get<EVehicle>("m07_tlf");
        stw = map.Get<EVehicle>("m07_stw");
        dlk = map.Get<EVehicle>("m07_dlk");
        rtw = map.Get<EVehicle>("m07_rtw");
    }
    // Takes the globals back in dependency order. The mission stops being the running one before
    // it is deleted, and the display and clock hooks are cleared because the recorder they lead to
    // dies with the fixture.
    ~Mission07Test() override {
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        SetMissionScriptDisplay(nullptr);
        Game::SetTimeSource(nullptr);
        // One test switches the language to German; the text kept at construction is put back here
        // even when that test fails halfway.
        s_language.SetWString(language);
        // The objects drop their commands while the command manager still exists, because the next
        // step destroys it. List entries that are not generic objects are skipped by the cast.
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) object->RemoveAllCommands();
        ECommandManager::DestroyInstance();
    }
    // Makes a squad person on the map and gives it the named commands. The names passed in the
    // constructor are all among those registered at its start.
    EPerson* Squad(const char* name, std::initializer_list<const char*> commands) {
        EPerson* p = map.Person(name, EPerson::kRoleSquad);
        p->mIsSquadUnit = true;
        for (const char* c : commands) p->AssignCommand(c, true);
        return p;
    }
    // Replaces the mission by a fresh one and starts it. The former mission is deleted, so a
    // reference from an earlier call is dead afterwards; tests that loop over cases take a new
    // reference each time. The map's objects are not rebuilt, so whatever a case changed on them
    // carries over.
    EMission07& Loaded() {
        delete mission;
        mission = new EMission07();
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // The mission loaded and its opening flight over, the cinema bars gone: the
    // objectives exist.
    EMission07& Running() {
        EMission07& m = Loaded();
        // The opening is cut short by hand: the timer event is delivered at once instead of after
        // its two seconds, then the camera path is reported as ended without being flown.
        m.OnTimer("Timer_CutSceneMissionStartStart", 2.0f);
        m.OnCameraPathEnded();
        // Each turn moves the clock by 0.05 seconds, so the bars get at most 400 * 0.05 = 20
        // seconds to close. The limit turns a cutscene that never ends into a failed expectation
        // instead of an endless loop.
        for (int i = 0; i < 400 && m.GetCutscene()->IsRunning(); ++i) {
            sNow += 0.05f;
            m.GetCutscene()->Update();
        }
        EXPECT_FALSE(m.GetCutscene()->IsRunning());
        // The opening's messages and log lines are thrown away, so a test sees only what it causes
        // itself.
        Said();
        script.log.clear();
        return m;
    }
    // The index counts from 0 while the names of fires and pieces count from 1: index 1 of
    // bigtower1_part2 is the fire that melts T1P2_lamp2. The part must be a name filed in parts,
    // since the map's subscript would add a null entry for any other.
    EFireObject* FireOf(const char* part, int index) { return parts[part]->mFireChildren[size_t(index)]; }
    // The hints and supervisor messages queued since the last call.
    static std::vector<std::string> Said() {
        // Reading empties the queue, so two calls in a row never return the same message. Tests
        // also call this without using the result, just to drop what was queued before the step
        // they look at.
        std::vector<std::string> said;
        for (const SupervisorMessage& m : Supervisor::GetQueue())
            said.push_back(m.mName.ToNarrow().GetText());
        Supervisor::Clear();
        return said;
    }
    void Injured(EPerson* p) {
        p->mLifeState = EPerson::kInjured;
        mission->OnPersonInjured(p);
    }

    // The application clock the cutscene's bars run on.
    static float Now() { return sNow; }
    // Static because the time source is a plain function without a fixture to look at. It only
    // moves forward and is not reset between tests, so code may depend on time differences but not
    // on its value.
    static inline float sNow = 1000.0f;
    // Initialised before the constructor's body runs, so it holds the language as it was before
    // the test touched it.
    const BLWString language = s_language.GetWString();

    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    // Owned by the fixture: Loaded and the destructor delete it. A test that puts a loaded game in
    // its place has to delete the old mission itself first.
    EMission07* mission = nullptr;
    // Keyed by the manifest's structure names, for example bigtower1_part2 or bridge1.
    std::map<std::string, EGenericObject*> parts;
    std::map<std::string, M07Piece*> pieces;
    // Set at the end of the constructor. They point at people and vehicles of the map, so they
    // stay the same when a test loads another mission.
    EPerson *doctor, *bearer, *officer, *firefighter, *civilian;
    EVehicle *tlf, *stw, *dlk, *rtw;
};

// Calls the filing methods on a mission that was never started, so nothing but an object's name
// and the segment name set by hand can decide where it goes.
TEST_F(Mission07Test, ObjectsAreFiledByTheCharactersOfTheirNames) {
    EMission07 m;
    m.mSegmentName = BLString("bigtower1_part2");
    // The table fixes how loosely names are read. Case does not matter. Tower parts and bridges
    // need a number in range, so bigtower1_part4 and bridge3 go nowhere. Pieces are read more
    // generously: in these cases a digit other than 1 counts as the second, so T7P1_lamp lands in
    // T2P1 and B5_rail in B2, but the underscore has to be there.
    const struct {
        const char* name;
        const char* filed; // where the identifier goes ("" nowhere)
    } cases[] = {
        {"BIGTOWER1_PART3", "tower 1 part 3"},
        {"bigtower2_part1", "tower 2 part 1"},
        {"bigtower1_part2", "tower 1 part 2 segment"},
        {"bigtower3_part1", ""},
        {"bigtower1_part4", ""},
        {"Bridge2", "bridge 2"},
        {"bridge3", ""},
        {"T1P1_antenna", "T1P1"},
        {"t1p1_lamp", "T1P1"},
        {"T1P3_lamp", "T1P2"},
        {"T7P1_lamp", "T2P1"},
        {"T2P2_lamp", "T2P2"},
        {"T1P1lamp", ""},
        {"T1", ""},
        {"B1_rail", "B1"},
        {"B5_rail", "B2"},
        {"B1rail", ""},
        {"B", ""},
        {"Unnamed", ""},
    };
    // Each case searches all slots and lists for the new identifier and joins what it finds into
    // one string. An object filed in two places would give a longer string than expected and fail,
    // as would one filed in the wrong place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* object = map.File(new EObject(), c.name);
        const int32_t id = object->GetID();
        m.FileObject(object);
        std::string filed;
        for (int part = 0; part < 3; ++part) {
            if (m.mTowerOnePartIds[part] == id) filed += "tower 1 part " + std::to_string(part + 1);
            if (m.mTowerTwoPartIds[part] == id) filed += "tower 2 part " + std::to_string(part + 1);
        }
        for (int bridge = 0; bridge < 2; ++bridge)
            if (m.mBridgeIds[bridge] == id) filed += "bridge " + std::to_string(bridge + 1);
        const std::pair<const char*, const std::vector<int32_t>*> lists[] = {
            {"T1P1", &m.mMeltT1P1Ids}, {"T1P2", &m.mMeltT1P2Ids}, {"T2P1", &m.mMeltT2P1Ids},
            {"T2P2", &m.mMeltT2P2Ids}, {"B1", &m.mMeltB1Ids},     {"B2", &m.mMeltB2Ids}};
        // The lists keep growing from case to case, so the new identifier must be the last entry;
        // checking for any entry would not show the order of filing.
        for (const auto& [listName, list] : lists)
            if (!list->empty() && list->back() == id) filed += listName;
        if (m.mTutorialSegmentId == id) filed += " segment";
        EXPECT_EQ(filed, c.filed);
    }
    // The last of several fitting one slot wins.
    auto* second = map.File(new EObject(), "bigtower2_PART1");
    m.FileObject(second);
    EXPECT_EQ(m.mTowerTwoPartIds[0], second->GetID());
    // Walk fires: "walk" before the last character, 1 to 4.
    const struct {
        // The slot is the digit minus one: XWALK4 goes to slot 3. A slot of -1 means nowhere, here
        // for a number out of range, a misspelt word and a name too short to hold the word.
        const char* name;
        int slot;
    } fires[] = {{"b_walk1", 0}, {"XWALK4", 3}, {"walk2", 1}, {"b_walk5", -1}, {"b_wakl1", -1}, {"alk1", -1}};
    for (const auto& f : fires) {
        auto* fire = map.File(new EFireObject(), f.name);
        m.FileFire(fire);
        // All four slots are compared, so a fire expected nowhere must be absent from each, and a
        // filed one must sit in exactly one.
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(m.mWalkFireIds[slot] == fire->GetID(), slot == f.slot) << f.name;
    }
}

// Checks the state right after the start, before any timer has run out: objects filed, pieces of
// burning parts melting, timers running and the flight still to come.
TEST_F(Mission07Test, TheMapLoadFilesTheTowersAndStartsTheOpeningCutscene) {
    EMission07& m = Loaded();
    EXPECT_EQ(script.log.front(), "soundtrack 7 0.00");
    EXPECT_EQ(m.mStartVehicleCount, 5) << "the squad, not the waiting reserves or the civil cars";
    for (int part = 0; part < 3; ++part) {
        const std::string n = std::to_string(part + 1);
        EXPECT_EQ(m.mTowerOnePartIds[part], parts["bigtower1_part" + n]->GetID());
        EXPECT_EQ(m.mTowerTwoPartIds[part], parts["bigtower2_part" + n]->GetID());
    }
    EXPECT_EQ(m.mBridgeIds[1], parts["bridge2"]->GetID());
    EXPECT_EQ(m.mMeltT1P1Ids.size(), 2u);
    EXPECT_EQ(m.mMeltB2Ids.size(), 2u);
    EXPECT_EQ(m.mWalkFireIds[0], FireOf("bridge1", 0)->GetID());
    EXPECT_EQ(m.mWalkFireIds[3], FireOf("bridge2", 1)->GetID());
    EXPECT_EQ(m.mTutorialSegmentId, -1) << "no parameter file: no segment name";
    // The pieces of the parts already burning melt by their fire's number.
    const std::map<std::string, bool> melting = {
        {"T1P1_antenna1", true},  {"T1P1_lamp2", false}, {"T2P1_lamp2", true}, {"T2P1_antenna1", false},
        {"T1P2_antenna1", false}, {"B2_rail3", true},    {"B2_rail4", false},  {"B1_rail1", false}};
    // The whole record is compared, so a piece that melts must have been asked exactly once, and
    // an idle one not at all.
    for (const auto& [name, melts] : melting)
        EXPECT_EQ(pieces[name]->played,
                  melts ? std::vector<std::string>{"melt loop"} : std::vector<std::string>{})
            << name;
    for (const auto& [name, seconds] : {std::pair{"Timer_Tutorial_Hint01", 15.0f},
                                        {"Timer_Hint13", 360.0f},
                                        {"Timer_CutSceneMissionStartStart", 2.0f}}) {
        EMissionTimer* timer = m.GetTimers().Find(BLString(name));
        // Stops the test here because the next lines read through the pointer.
        ASSERT_NE(timer, nullptr) << name;
        EXPECT_TRUE(timer->mRunning) << name;
        EXPECT_FLOAT_EQ(timer->mDuration, seconds) << name;
    }
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    // The running flag and the state are separate: the cutscene counts as running from the load
    // on, while the state stays 0 until the flight itself begins.
    EXPECT_TRUE(m.mCutsceneRunning);
    EXPECT_EQ(m.mCutsceneState, 0) << "the flight waits for its timer";
    EXPECT_EQ(m.CheckResult(), 0) << "no objectives yet";
    EXPECT_EQ(m.GetObjectives().GetCount(), 0);
}

TEST_F(Mission07Test, TheOpeningFlightRunsAfterItsWaitAndItsEndSetsTheObjectives) {
    // The journal steps a clock of its own, so that clock has to replace the fixture's before the
    // mission starts; otherwise the cutscene would measure time that the journal never moves.
    Game::SetTimeSource(missiontest::MissionJournal::Now);
    EMission07& m = Loaded();
    // Set before the flight ends, because the number of injured at that moment becomes the initial
    // count and the total in the line "0/2" checked below.
    m.SetStatistic("Injured Persons", 2);
    missiontest::MissionJournal journal(m, script, display);
    // The flight waits 2 seconds: after 1.9 it must still be waiting, and 0.2 more brings the time
    // to 2.1, past the limit.
    journal.Advance(1.9f);
    EXPECT_EQ(m.mCutsceneState, 0);
    journal.Advance(0.2f);
    EXPECT_EQ(m.mCutsceneState, EMission07::kCutsceneFlight);
    EXPECT_NE(journal.Text().find("freeze cursor"), std::string::npos);
    EXPECT_NE(journal.Text().find("hide cursor"), std::string::npos);
    // Steps until the state changes by itself, with a limit so that a flight without an end fails
    // the next line instead of hanging.
    for (int i = 0; i < 1200 && m.mCutsceneState == EMission07::kCutsceneFlight; ++i) journal.Step();
    ASSERT_EQ(m.mCutsceneState, 0) << "the flight ends by itself";
    EXPECT_FALSE(m.mCutsceneRunning);
    EXPECT_TRUE(m.mObjectivesSet);
    EXPECT_EQ(m.mInitialInjured, 2);
    const std::string text = journal.Text();
    for (const char* line : {"objective M07_OBJECTIVE_01 added open 0/0",
                             "objective M07_OBJECTIVE_02 added open 0/2", "unit bars closed", "cursor"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_F(Mission07Test, TheResultFollowsTheFiresTheInjuredTheTowerAndTheDead) {
    // Result 0 means the mission goes on, 1 success and 2 failure. The rows overlap on purpose: a
    // squad death fails the mission although three fires burn, an open achievement window holds
    // back a success, and when the tower and the dead both apply the tower's texts are used.
    const struct {
        const char* what;
        int burning, injured, squadDeaths, civilDeaths;
        bool towerBurntDown, popupOpen;
        int result;
        const char16_t* text;
        const char16_t* supervisor;
    } cases[] = {
        {"fires burn", 2, 0, 0, 0, false, false, 0, u"UNKNOWN", u"UNKNOWN"},
        {"injured wait", 0, 1, 0, 0, false, false, 0, u"UNKNOWN", u"UNKNOWN"},
        {"both done", 0, 0, 0, 0, false, false, 1, u"UNKNOWN", u"UNKNOWN"},
        {"the achievement window is open", 0, 0, 0, 0, false, true, 0, u"UNKNOWN", u"UNKNOWN"},
        {"a civilian died", 0, 0, 0, 1, false, false, 2, u"TOO_MANY_DIED", u"SUPERV_M07_FAIL02"},
        {"a squad member died", 3, 0, 1, 0, false, false, 2, u"TOO_MANY_DIED", u"SUPERV_M07_FAIL02"},
        {"the tower before the dead", 0, 0, 1, 1, true, false, 2, u"HINT_M07_FAIL01", u"SUPERV_M07_FAIL01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new mission for each row, so a failure reason set in one cannot leak into the next.
        EMission07& m = Running();
        m.SetStatistic("Burning Objects", c.burning);
        m.SetStatistic("Injured Persons", c.injured);
        m.SetStatistic("Squad deaths", c.squadDeaths);
        m.SetStatistic("Civil deaths", c.civilDeaths);
        // One part of the first tower burnt down is enough to fail. The part belongs to the map
        // and outlives the mission, which is why its state is set for each row and put back at the
        // end.
        parts["bigtower1_part2"]->mBurnState = c.towerBurntDown ? EMission07::kBurntDown : 1;
        script.achievementShowing = c.popupOpen;
        EXPECT_EQ(m.CheckResult(), c.result);
        EXPECT_EQ(m.GetFailureTextId(), BLWString(c.text));
        EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(c.supervisor));
        // The ending's music line must be the last thing logged, with 0.30 for success and 0.20
        // for failure. Undecided rows are not checked for it.
        if (c.result != 0) EXPECT_EQ(script.log.back(), c.result == 1 ? "music 0.30" : "music 0.20");
        parts["bigtower1_part2"]->mBurnState = 1;
    }
    // Two scores on either side of the limit: 0.9 earns the special message and 0.5 does not. The
    // mission of the last row is still held by the fixture and serves for the question.
    EMissionScore score;
    score.mScore = 0.9f;
    EXPECT_EQ(mission->GetSuccessSupervisorId(score), BLWString(u"SUPERV_M07_RES01"));
    score.mScore = 0.5f;
    EXPECT_NE(mission->GetSuccessSupervisorId(score), BLWString(u"SUPERV_M07_RES01"));
}

TEST_F(Mission07Test, TheObjectivesComeAndGoWithTheirMessages) {
    EMission07& m = Running();
    const BLString fires("M07_OBJECTIVE_01"), injured("M07_OBJECTIVE_02");
    m.SetStatistic("Burning Objects", 0);
    m.SetStatistic("Injured Persons", 1);
    // The objective's count is worked out, not stored as a statistic: three injuries in total less
    // one person still injured gives 2 of 3.
    m.SetStatistic("Person injuries", 3);
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_TRUE(m.GetObjectives().IsDone(fires));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M07_OBJ_01"});
    EXPECT_EQ(m.GetObjectives().Find(injured)->mCount, 2);
    EXPECT_EQ(m.GetObjectives().Find(injured)->mTotal, 3);
    // Flaring up undoes it silently; the next completion speaks again.
    m.SetStatistic("Burning Objects", 1);
    m.CheckResult();
    EXPECT_FALSE(m.GetObjectives().IsDone(fires));
    EXPECT_TRUE(Said().empty());
    m.SetStatistic("Burning Objects", 0);
    m.CheckResult();
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M07_OBJ_01"});
    // With the whole first tower burnt down the fires' end is not praised (the mission
    // is lost by then).
    for (const char* part : {"bigtower1_part1", "bigtower1_part2", "bigtower1_part3"})
        parts[part]->mBurnState = EMission07::kBurntDown;
    m.SetStatistic("Burning Objects", 1);
    m.CheckResult();
    m.SetStatistic("Burning Objects", 0);
    // The objective is still marked as done although the mission is lost; only its message is held
    // back.
    EXPECT_EQ(m.CheckResult(), 2);
    EXPECT_TRUE(m.GetObjectives().IsDone(fires));
    EXPECT_TRUE(Said().empty());
    for (const char* part : {"bigtower1_part1", "bigtower1_part2", "bigtower1_part3"})
        parts[part]->mBurnState = 1;
    // The injured: done, undone with its message, done again.
    m.SetStatistic("Injured Persons", 0);
    // The result is worked out anew at each call and does not stick: this call reports success,
    // and a fresh injury a few lines on brings it back to 0.
    EXPECT_EQ(m.CheckResult(), 1);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M07_OBJ_02"});
    m.SetStatistic("Injured Persons", 1);
    m.SetStatistic("Person injuries", 4);
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M07_OBJ_03"});
    // With four injuries in total and one person still waiting the objective shows 4 - 1 = 3 of 4.
    EXPECT_EQ(m.GetObjectives().Find(injured)->mCount, 3);
    EXPECT_EQ(m.GetObjectives().Find(injured)->mTotal, 4);
}

TEST_F(Mission07Test, TheAchievementComesOnlyWithinItsTimeAndOnlyOnce) {
    for (float gameSeconds : {0.0f, 61.0f}) {
        SCOPED_TRACE(gameSeconds);
        GetAchievements()->mRecords[EMission07::kAchievement].mAchieved = false;
        // A new game starts its clock at zero, so each round measures its own time.
        game = std::make_unique<Game>();
        // The game's clock runs on without a mission to step.
        SetRunningMission(nullptr);
        // Sixty-one steps of one second take the clock just past the 60 seconds the award allows;
        // in the first round the loop does not run at all.
        for (int i = 0; i < int(gameSeconds); ++i) game->RunSimulationSteps(1.0f, SimulationSettings{});
        EXPECT_NEAR(game->GetGameTime(), gameSeconds, 0.1f);
        EMission07& m = Running();
        // One fire is left burning, so the mission is not won and the award can come only from the
        // injured being cared for.
        m.SetStatistic("Burning Objects", 1);
        m.SetStatistic("Injured Persons", 0);
        m.CheckResult();
        EXPECT_EQ(GetAchievements()->IsAchieved(EMission07::kAchievement), gameSeconds <= 60.0f);
        EXPECT_EQ(script.log.front() == "achievement 1", gameSeconds <= 60.0f);
        // Done again after an undo: no second award.
        script.log.clear();
        m.SetStatistic("Injured Persons", 1);
        m.CheckResult();
        m.SetStatistic("Injured Persons", 0);
        m.CheckResult();
        for (const std::string& line : script.log) EXPECT_NE(line, "achievement 1");
    }
}

TEST_F(Mission07Test, AMissingOrZeroDeathLimitSwitchesTheDeathTestOff) {
    // The empty text stands for a file without the key, which has to behave like a limit of zero:
    // no number of deaths then ends the mission.
    for (const char* limit : {"", "0", "2"}) {
        SCOPED_TRACE(limit);
        std::vector<std::pair<std::string, std::string>> values = {{"AchievementTime", "60"}};
        if (*limit) values.push_back({"MaxPersonsKilled", limit});
        // Once a file is loaded it replaces the built-in values, even for the keys it lacks. The
        // segment name is built from its number in the same way, so an absent number gives
        // bigtower1_part0, which fits no object.
        base.WriteParameters("mission07.xml", values);
        EMission07& m = Running();
        EXPECT_FLOAT_EQ(m.mMaxLadderRange, 0.0f) << "a key the loaded file lacks reads 0";
        EXPECT_FLOAT_EQ(m.GetCoolingRange(), 0.0f);
        EXPECT_EQ(m.mSupplyCountDoctor, 0);
        EXPECT_STREQ(m.mSegmentName.GetText(), "bigtower1_part0");
        // A burning fire rules out success, so the results below can only be 0 or 2 and depend on
        // the deaths alone.
        m.SetStatistic("Burning Objects", 1);
        m.SetStatistic("Civil deaths", 1);
        EXPECT_EQ(m.CheckResult(), 0);
        m.SetStatistic("Squad deaths", 1);
        // Squad and civil deaths are added together: one of each makes 2, which reaches the limit
        // of 2. The single death before it did not.
        EXPECT_EQ(m.CheckResult(), *limit == '2' ? 2 : 0);
    }
    // Number 3 becomes the name bigtower1_part3, and the load then finds that object's identifier.
    // MaxDLKRange is what the cooling range returns.
    base.WriteParameters("mission07.xml", {{"HintTutorial08TriggerSegment", "3"}, {"MaxDLKRange", "800"}});
    EMission07& m = Loaded();
    EXPECT_EQ(m.mTutorialSegmentId, parts["bigtower1_part3"]->GetID());
    EXPECT_FLOAT_EQ(m.GetCoolingRange(), 800.0f);
    EXPECT_TRUE(m.IsTargetCheckRelaxed());
    EXPECT_TRUE(m.IsRouteOptionSet());
    EXPECT_TRUE(m.IsPlacementOptionSet());
}

TEST_F(Mission07Test, TheShippedParameterFileGivesTheDefaults) {
    std::ifstream in(std::string(Q4_BUILD_MEDIA) + "/Specs/missions/mission07.xml", std::ios::binary);
    ASSERT_TRUE(in.good()) << "the media have no mission07.xml";
    std::stringstream text;
    text << in.rdbuf();
    // The shipped file is copied into the temporary folder under the name the mission reads, so it
    // passes through the normal load.
    base.Write("mission07.xml", text.str());
    // Never started, so it still holds the values its constructor gave it.
    const EMission07 defaults;
    EMission07& m = Loaded();
    // Without this check the test could pass for nothing: when no file is loaded the mission keeps
    // its defaults, and the comparisons would hold trivially.
    ASSERT_TRUE(m.GetInfo().IsLoaded());
    // Every key is there: a missing one would read 0.
    EXPECT_FLOAT_EQ(m.mHintTutorial01Time, defaults.mHintTutorial01Time);
    EXPECT_FLOAT_EQ(m.mHint13Time, defaults.mHint13Time);
    EXPECT_EQ(m.mSupplyCountDoctor, defaults.mSupplyCountDoctor);
    EXPECT_EQ(m.mSupplyCountParamedicTeam, defaults.mSupplyCountParamedicTeam);
    EXPECT_EQ(m.mSupplyCountPolicemen, defaults.mSupplyCountPolicemen);
    EXPECT_EQ(m.mSupplyCountFirefighter, defaults.mSupplyCountFirefighter);
    EXPECT_EQ(m.mSupplyCountRTW, defaults.mSupplyCountRTW);
    EXPECT_FLOAT_EQ(m.mMaxLadderRange, defaults.mMaxLadderRange);
    EXPECT_EQ(m.mMaxPersonsKilled, defaults.mMaxPersonsKilled);
    EXPECT_FLOAT_EQ(m.mCutsceneStartDelay, defaults.mCutsceneStartDelay);
    EXPECT_FLOAT_EQ(m.mCutsceneCameraSpeed, defaults.mCutsceneCameraSpeed);
    EXPECT_FLOAT_EQ(m.mAchievementTime, defaults.mAchievementTime);
    // The one key without a default names the first tower's second part.
    EXPECT_STREQ(m.mSegmentName.GetText(), "bigtower1_part2");
    EXPECT_EQ(m.mTutorialSegmentId, parts["bigtower1_part2"]->GetID());
}

TEST_F(Mission07Test, PersonsNeverGoOntoTheFirstTowerAndFireEnginesNotOntoItsUpperParts) {
    EMission07& m = Loaded();
    auto* elsewhere = map.File(new EObject(), "kiosk");
    // The three columns stand for a person, the engine tlf and the ladder dlk. Only the first
    // tower restricts anyone: persons are barred from all its parts, the engine from parts 2 and
    // 3, the ladder from none.
    const struct {
        const char* target;
        bool personMay, engineMay, ladderMay;
    } cases[] = {
        {"bigtower1_part1", false, true, true},  {"bigtower1_part2", false, false, true},
        {"bigtower1_part3", false, false, true}, {"bigtower2_part3", true, true, true},
        {"bridge1", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(m.MayUnitRunCommand("Extinguish", firefighter, parts[c.target]), c.personMay);
        EXPECT_EQ(m.MayUnitRunCommand("MoveTo", tlf, parts[c.target]), c.engineMay);
        EXPECT_EQ(m.MayUnitRunCommand("Extinguish", dlk, parts[c.target]), c.ladderMay);
    }
    // A command without a target, or on an object that is neither tower nor bridge, is allowed.
    EXPECT_TRUE(m.MayUnitRunCommand("MoveTo", firefighter, nullptr));
    EXPECT_TRUE(m.MayUnitRunCommand("MoveTo", firefighter, elsewhere));
}

TEST_F(Mission07Test, InjuredUnitsBringTheirReservesByKind) {
    EMission07& m = Loaded();
    // The rows share one mission and build on each other, so their order must stay. The bearer
    // counts across two rows: the first injury brings nothing and the second completes the pair.
    // Officers come in twos and firefighters in threes, and a kind whose reserve is used up stays
    // silent.
    const struct {
        const char* what;
        std::vector<EPerson*> injured;
        std::vector<std::string> said;
        const char* broughtIn; // the reserve that drives in, or ""
    } cases[] = {
        {"the first doctor at once", {doctor}, {"HINT_M07_02", "HINT_M07_SUPPLY_01"}, "m07_supply_nef"},
        {"the first bearer brings nothing", {bearer}, {}, ""},
        {"the second bearer", {bearer}, {"HINT_M07_SUPPLY_02"}, "m07_supply_rtw1"},
        {"a civilian never counts", {civilian, civilian}, {"HINT_M07_10", "HINT_M07_11"}, ""},
        {"two officers", {officer, officer}, {"HINT_M07_SUPPLY_03"}, "m07_supply_stw"},
        {"a third officer brings no more", {officer}, {}, ""},
        {"three firefighters",
         {firefighter, firefighter, firefighter},
         {"HINT_M07_SUPPLY_04"},
         "m07_supply_rw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Said();
        for (EPerson* p : c.injured) m.OnPersonInjured(p);
        EXPECT_EQ(Said(), c.said);
        // Only the reserve named in the row has to have driven in by now. Those brought in by
        // earlier rows are passed over, and the rest must still be waiting.
        for (const char* name : {"m07_supply_nef", "m07_supply_rtw1", "m07_supply_stw", "m07_supply_rw"}) {
            auto* v = map.Get<EVehicle>(name);
            if (std::string(name) == c.broughtIn)
                EXPECT_TRUE(v->mBroughtIn) << name;
            else if (!v->mBroughtIn)
                EXPECT_TRUE(v->mWaitForMission) << name;
        }
    }
    EXPECT_EQ(m.mSupplyCountDoctor, 0);
    EXPECT_EQ(m.mSupplyCountPolicemen, 0);
    // A wrecked ambulance brings the other waiting one; a second brings none.
    Said();
    m.OnVehicleWrecked(rtw);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M07_03", "HINT_M07_SUPPLY_05"}));
    EXPECT_TRUE(map.Get<EVehicle>("m07_supply_rtw2")->mBroughtIn);
    m.OnVehicleWrecked(rtw);
    EXPECT_TRUE(Said().empty());
    // Null units must be accepted. Nothing is compared here; the calls only have to return.
    m.OnVehicleWrecked(nullptr);
    m.OnPersonInjured(nullptr);
}

TEST_F(Mission07Test, TheNewUnitHintsComeWithTheLastStartVehicleAndReservesAnnounceThemselves) {
    EMission07& m = Running();
    auto* reserve = map.Get<EVehicle>("m07_supply_rw");
    // Set by hand, as no injury called this vehicle in. With it the arrival is announced as a
    // reserve's.
    reserve->mBroughtIn = true;
    // Four arrivals, one short of the five start vehicles, so only the reserve's own message is
    // queued.
    for (EVehicle* v : {stw, tlf, dlk, reserve}) m.OnVehicleArrived(v);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M07_SUPPLY_06"});
    m.OnVehicleArrived(reserve);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M07_SUPPLY_06", "HINT_M07_NEW_UNIT_01",
                                                "HINT_M07_NEW_UNIT_02"}))
        << "the fifth arrival, a reserve among them";
    m.OnVehicleArrived(rtw);
    EXPECT_TRUE(Said().empty()) << "only at the count of the start vehicles";
    // The German voices speak it as one supervisor message.
    s_language.SetWString(u"de");
    // Separate missions that were never started; the start count is set by hand, so two arrivals
    // are enough to reach it.
    EMission07 german;
    german.mStartVehicleCount = 2;
    german.OnVehicleArrived(stw);
    german.OnVehicleArrived(tlf);
    ASSERT_EQ(Supervisor::GetQueue().size(), 1u);
    EXPECT_EQ(Supervisor::GetQueue()[0].mKind, 1) << "a supervisor message";
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M07_NEW_UNIT_01"});
    // A map without start vehicles never gives them.
    EMission07 none;
    // The arrivals are counted here too, but the count never meets a number of start vehicles, so
    // the queue stays empty.
    none.OnVehicleArrived(tlf);
    none.OnVehicleArrived(stw);
    EXPECT_TRUE(Said().empty());
}

// The tutorial and the hints as the player meets them, one reviewed journal.
TEST_F(Mission07Test, TheTutorialAndTheHintsFollowThePlayer) {
    EMission07& m = Running();
    missiontest::MissionJournal journal(m, script, display);
    // Writes all hint flags into the journal as one row of 0 and 1, so the reviewed text also
    // shows which steps were closed without a word.
    journal.Probe([&] {
        std::string flags;
        for (bool f : m.mHintFlags) flags += f ? '1' : '0';
        return std::vector<std::string>{"flags " + flags};
    });
    // Runs the step first and writes the journal entry afterwards, so each entry holds the effects
    // of the step it is named after.
    auto event = [&](const std::string& name, auto&& what) {
        what();
        journal.Event(name);
    };
    EActionInfo equipment;
    equipment.Owner = officer;
    event("the first tutorial reminder", [&] { m.OnTimer("Timer_Tutorial_Hint01", 15.0f); });
    event("the patrol car is emptied", [&] { m.AfterPlayerCommand("EmptyCar", stw, nullptr); });
    event("the reminder again: silent", [&] { m.OnTimer("Timer_Tutorial_Hint01", 15.0f); });
    // A firefighter with the same megaphone, to set beside the officer's turn in the next step.
    event("a firefighter takes something", [&] {
        equipment.Owner = firefighter;
        firefighter->mEquipment = EMission07::kMegaphone;
        m.OnActionFinished("EActionGetEquipment", &equipment);
    });
    event("the officer takes the megaphone", [&] {
        equipment.Owner = officer;
        // The action is reported twice within one step, so the entry shows whether the lesson
        // repeats itself.
        officer->mEquipment = EMission07::kMegaphone;
        m.OnActionFinished("EActionGetEquipment", &equipment);
        m.OnActionFinished("EActionGetEquipment", &equipment);
    });
    event("a fire engine is selected before the lesson", [&] { EXPECT_TRUE(m.OnSelect(tlf)); });
    event("tower 2's top catches fire",
          [&] { m.MayIgnite(parts["bigtower2_part3"], FireOf("bigtower2_part3", 0)); });
    event("tower 1's top catches fire",
          [&] { m.MayIgnite(parts["bigtower1_part3"], FireOf("bigtower1_part3", 0)); });
    event("the fire engine is selected", [&] { m.OnSelect(tlf); });
    event("the patrol car is selected", [&] { m.OnSelect(stw); });
    event("the cannon on the bridge", [&] { m.AfterPlayerCommand("extinguish", tlf, parts["bridge1"]); });
    event("tower 2's top again",
          [&] { m.MayIgnite(parts["bigtower2_part3"], FireOf("bigtower2_part3", 1)); });
    event("the ladder is selected twice", [&] {
        m.OnSelect(dlk);
        m.OnSelect(dlk);
    });
    // Walk fire 4 is the second fire of bridge2 and walk fire 1 the first of bridge1, as the load
    // filed them.
    event("walk fire 4 catches", [&] { m.MayIgnite(parts["bridge2"], FireOf("bridge2", 1)); });
    event("walk fire 1 catches", [&] { m.MayIgnite(parts["bridge1"], FireOf("bridge1", 0)); });
    event("a lone fire", [&] { m.MayIgnite(nullptr, nullptr); });
    event("the doctor is burnt", [&] { m.OnPersonInjuredBy(doctor, 1); });
    event("the doctor is shot", [&] { m.OnPersonInjuredBy(doctor, 2); });
    event("a civilian is burnt", [&] { m.OnPersonInjuredBy(civilian, 0); });
    event("a squad member is shot", [&] { m.OnPersonInjuredBy(officer, 2); });
    event("a life falls low twice", [&] {
        m.OnPersonLifeBelow15(civilian);
        m.OnPersonLifeBelow15(officer);
    });
    event("a civil car is damaged", [&] { m.OnVehicleDamaged(map.Vehicle("parked", 0)); });
    event("the ladder is damaged", [&] { m.OnVehicleDamaged(dlk); });
    event("the officer catches a person", [&] { m.AfterPlayerCommand("CatchPerson", officer, civilian); });
    event("the injured reminder", [&] { m.OnTimer("Timer_Hint13", 360.0f); });
    // The steps depend on the flags that earlier ones set, and the whole text is compared at once.
    // Adding, moving or renaming a step therefore changes the expected file as well, often for all
    // later flag rows.
    missiontest::ExpectGolden(journal.Text(), "EMission07/tutorial.txt");
}

TEST_F(Mission07Test, UsingTheCannonEarlySkipsTheCannonLesson) {
    const struct {
        const char* what;
        bool lessonStarted;
        const char* target; // "" none
        std::vector<std::string> said;
    } cases[] = {
        {"on a tower part before the lesson", false, "bigtower2_part1", {"HINT_M07_TUTORIAL_05"}},
        {"anywhere before the lesson", false, "", {}},
        {"on a bridge during the lesson", true, "bridge2", {"HINT_M07_TUTORIAL_05"}},
        {"anywhere during the lesson", true, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EMission07& m = Loaded();
        // The lesson's start is set directly instead of being played, after the load so that the
        // fresh mission does not lose it.
        m.mHintFlags[EMission07::kTutorial03] = c.lessonStarted;
        Said();
        // An empty target text becomes a null target, the cannon used on open ground.
        m.AfterPlayerCommand("Extinguish", tlf, *c.target ? parts[c.target] : nullptr);
        EXPECT_EQ(Said(), c.said);
        // The step done by the cannon on a structure closes the lesson as well.
        const bool closed = !c.lessonStarted || *c.target;
        // Only one row leaves the lesson open: the cannon used on nothing after the lesson has
        // started. Before the lesson any use closes it, and on a structure it also says the
        // message.
        EXPECT_EQ(m.mHintFlags[EMission07::kTutorial04], closed);
        EXPECT_EQ(m.mHintFlags[EMission07::kTutorial05], closed);
        // The first tower's top catching fire is what would open the lesson. It must stay silent
        // in all rows, whether the lesson was skipped or already begun.
        m.MayIgnite(parts["bigtower1_part3"], FireOf("bigtower1_part3", 0));
        EXPECT_TRUE(Said().empty()) << "step 03 is over";
    }
    // A ladder's or a person's extinguishing is no cannon.
    EMission07& m = Loaded();
    m.AfterPlayerCommand("Extinguish", dlk, parts["bridge1"]);
    m.AfterPlayerCommand("Extinguish", firefighter, parts["bridge1"]);
    EXPECT_FALSE(m.mHintFlags[EMission07::kTutorial05]);
    EXPECT_FALSE(m.mHintFlags[EMission07::kTutorial03]);
}

TEST_F(Mission07Test, PiecesMeltByTheNumberOfTheirPartsFireAndTheReignitionHintNeedsTheSameOwner) {
    EMission07& m = Loaded();
    // The load has already set some pieces melting for the fires that burn from the start, so the
    // records are emptied to show only what follows.
    for (auto& [name, piece] : pieces) piece->played.clear();
    // Index 1 is fire number 2, so of all pieces just T1P2_lamp2 may start to melt; its neighbour
    // for fire 1 stays as it is.
    m.MayIgnite(parts["bigtower1_part2"], FireOf("bigtower1_part2", 1));
    for (auto& [name, piece] : pieces)
        EXPECT_EQ(piece->played.size(), name == "T1P2_lamp2" ? 1u : 0u) << name;
    m.MayIgnite(parts["bridge1"], FireOf("bridge1", 0));
    EXPECT_EQ(pieces["B1_rail1"]->played.size(), 1u);
    EXPECT_TRUE(pieces["B1_rail2"]->played.empty());
    // The third parts carry no pieces; a piece the scene no longer knows is skipped.
    m.mMeltT2P2Ids.insert(m.mMeltT2P2Ids.begin(), 99999);
    // The unknown identifier stands at the front of the list and is met first, so the real piece
    // melts only if the search goes on after it.
    m.MayIgnite(parts["bigtower2_part2"], FireOf("bigtower2_part2", 1));
    EXPECT_EQ(pieces["T2P2_lamp2"]->played.size(), 1u);
    m.MayIgnite(parts["bigtower2_part3"], FireOf("bigtower2_part3", 1));
    // Four ignitions with four different owners so far: tower 1 part 2, bridge 1, tower 2 part 2
    // and tower 2 part 3.
    EXPECT_EQ(m.mIgnitedObjectIds.size(), 4u);
    Said();
    // Its second ignition also brings the top's own hint, which the tutorial's took the
    // place of the first time.
    m.MayIgnite(parts["bigtower2_part3"], FireOf("bigtower2_part3", 0));
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M07_TUTORIAL_12", "HINT_M07_05"}));
    // Bridge 2 repeats as an owner too, yet nothing is said, because the reignition hint has
    // already played.
    m.MayIgnite(parts["bridge2"], FireOf("bridge2", 0));
    m.MayIgnite(parts["bridge2"], FireOf("bridge2", 0));
    EXPECT_EQ(m.mIgnitedObjectIds.size(), 4u) << "the list stops growing once the hint has played";
    EXPECT_TRUE(Said().empty());
    EXPECT_TRUE(m.MayIgnite(nullptr, nullptr));
}

TEST_F(Mission07Test, TheSavedFormKeepsEveryFieldAndRefusesACutOne) {
    EMission07& m = Running();
    // The fields get values that differ from each other and from their defaults, so two that
    // change places in the saved form cannot go unnoticed. The negative reserve count checks that
    // the sign survives.
    m.mHintFlags[EMission07::kTutorial06] = true;
    m.mHintFlags[EMission07::kTutorial12] = true;
    m.mSupplyCountFirefighter = 7;
    m.mSupplyCountRTW = -3;
    m.mArrivedVehicleCount = 4;
    m.mInitialInjured = 6;
    m.mIgnitedObjectIds = {11, 12, 13};
    m.mMaxLadderRange = 777.0f;
    m.mMaxPersonsKilled = 9;
    m.mAchievementTime = 42.0f;
    m.mCutsceneCameraSpeed = 3.5f;
    m.mCutsceneStartDelay = 1.5f;
    m.mHint13Time = 99.0f;
    m.mTutorialSegmentId = 5151;
    m.mFailReason = EMission07::kTooManyDied;
    const std::vector<uint8_t> bytes = Save(m);
    EMission07 read;
    ASSERT_TRUE(Load(read, bytes));
    // Saving the copy again must give the same bytes, which also covers the fields not compared
    // one by one below.
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_TRUE(read.mHintFlags[EMission07::kTutorial06]);
    EXPECT_FALSE(read.mHintFlags[EMission07::kTutorial05]);
    EXPECT_EQ(read.mSupplyCountFirefighter, 7);
    EXPECT_EQ(read.mSupplyCountRTW, -3);
    EXPECT_EQ(read.mArrivedVehicleCount, 4);
    EXPECT_EQ(read.mStartVehicleCount, 5);
    EXPECT_EQ(read.mInitialInjured, 6);
    EXPECT_EQ(read.mIgnitedObjectIds, (std::vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(read.mMeltT1P1Ids, m.mMeltT1P1Ids);
    EXPECT_EQ(read.mMeltB2Ids, m.mMeltB2Ids);
    EXPECT_EQ(read.mWalkFireIds[3], m.mWalkFireIds[3]);
    EXPECT_EQ(read.mTowerTwoPartIds[2], m.mTowerTwoPartIds[2]);
    EXPECT_EQ(read.mTutorialSegmentId, 5151);
    EXPECT_FLOAT_EQ(read.mMaxLadderRange, 777.0f);
    EXPECT_EQ(read.mMaxPersonsKilled, 9);
    EXPECT_FLOAT_EQ(read.mAchievementTime, 42.0f);
    EXPECT_FLOAT_EQ(read.mCutsceneCameraSpeed, 3.5f);
    EXPECT_FLOAT_EQ(read.mCutsceneStartDelay, 1.5f);
    EXPECT_FLOAT_EQ(read.mHint13Time, 99.0f);
    EXPECT_TRUE(read.mObjectivesSet);
    EXPECT_EQ(read.mFailReason, EMission07::kNotFailed) << "not saved";
    // Saves the base class's part alone. Its size marks where the mission's own bytes begin, for
    // the size sum and for the cuts below.
    const size_t baseSize = SaveBy([&](EArchive& a) { return m.EMission::SerializeTo(a); }, 291).size();
    // The mission's own part: 13 identifiers, six lists, 2 floats, 1 integer, 25 flags,
    // 6 integers, 2 floats, 1 flag, 2 integers, 1 float, 1 flag, 1 integer, a list, 1 float.
    const size_t lists = 4 * (7 + m.mMeltT1P1Ids.size() + m.mMeltT1P2Ids.size() + m.mMeltB1Ids.size() +
                              m.mMeltT2P1Ids.size() + m.mMeltT2P2Ids.size() + m.mMeltB2Ids.size() + 3);
    // The 13 identifiers are 3 + 3 tower parts, 2 bridges, 4 walk fires and the tutorial segment.
    // Each list takes 4 bytes for its count and 4 per entry; the 7 counts are the six melt lists
    // and the ignited objects, and the 3 are the ignited entries set above. Apart from the lists
    // the sum is 143 bytes, so a new saved field has to be added here.
    EXPECT_EQ(bytes.size() - baseSize, 13 * 4 + lists + 8 + 4 + 25 + 24 + 8 + 1 + 8 + 4 + 1 + 4 + 4);
    // Cuts the data at every length from none of the mission's own bytes up to one byte short of
    // the whole; each must be refused, not filled up with defaults.
    for (size_t cut = baseSize; cut < bytes.size(); ++cut) {
        EMission07 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
    // A list's count beyond the bytes left is refused.
    std::vector<uint8_t> overlong = bytes;
    // Counted back from the end: 4 bytes for the last float, 3 * 4 for the ignited identifiers and
    // 4 for the count itself, 20 in all. The next line confirms that the position is right, and a
    // field saved after the list would move it.
    const size_t ignitedCount = bytes.size() - 4 - 3 * 4 - 4;
    ASSERT_EQ(overlong[ignitedCount], 3u);
    // The count is stored with its lowest byte first, so this changes the highest one: 3 becomes
    // 0x7f000003, over two thousand million entries and still positive as a signed number.
    overlong[ignitedCount + 3] = 0x7f;
    EMission07 bad;
    EXPECT_FALSE(Load(bad, overlong));
}

TEST_F(Mission07Test, AGameSavedDuringTheOpeningFlightFliesItAgainAndGetsItsObjectives) {
    // As in the opening flight test, the journal's clock must be in place before the load, because
    // the journal steps the loaded mission later on.
    Game::SetTimeSource(missiontest::MissionJournal::Now);
    EMission07& m = Loaded();
    m.OnTimer("Timer_CutSceneMissionStartStart", 2.0f);
    ASSERT_EQ(m.mCutsceneState, EMission07::kCutsceneFlight);
    ASSERT_TRUE(scene->IsCameraFlightRunning());
    const std::vector<uint8_t> bytes = Save(m);
    // The saved game's flight is gone with the game that flew it.
    SetRunningMission(nullptr);
    // Flies the old camera path to its end, at most 2400 * 0.05 = 120 seconds, while no mission is
    // running to hear of it. Otherwise the check after the load could mistake the old flight for
    // the new one.
    for (int i = 0; i < 2400 && scene->IsCameraFlightRunning(); ++i) scene->UpdateCameraMoves(0.05f);
    ASSERT_FALSE(scene->IsCameraFlightRunning());
    auto* loaded = new EMission07();
    ASSERT_TRUE(Load(*loaded, bytes));
    // The fixture's mission is replaced by the loaded one, which the destructor will then delete.
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    // Called after the mission has become the running one. It sees from the saved state that the
    // flight was under way and starts it from the beginning.
    loaded->OnSaveLoaded();
    EXPECT_TRUE(scene->IsCameraFlightRunning());
    missiontest::MissionJournal journal(*loaded, script, display);
    for (int i = 0; i < 1200 && !loaded->mObjectivesSet; ++i) journal.Step();
    EXPECT_TRUE(loaded->mObjectivesSet) << "the flight's end brings the objectives";
    // Loaded after the flight, nothing flies.
    EMission07 after;
    // Saved again with the objectives set, so the same call now finds no flight to restart.
    ASSERT_TRUE(Load(after, Save(*loaded)));
    after.OnSaveLoaded();
    EXPECT_FALSE(scene->IsCameraFlightRunning());
}

TEST_F(Mission07Test, ASaveMidCourseLoadsAndPlaysOnToSuccess) {
    // Marked as already won so that caring for the injured brings no award at the end; an open
    // achievement window would hold back the success.
    GetAchievements()->mRecords[EMission07::kAchievement].mAchieved = true;
    EMission07& m = Running();
    m.SetStatistic("Burning Objects", 2);
    m.SetStatistic("Injured Persons", 1);
    // Uses up the doctor's reserve and, on the next line, the cannon's lesson, so the save has
    // progress of two kinds to carry over.
    m.OnPersonInjured(doctor);
    m.AfterPlayerCommand("Extinguish", tlf, parts["bigtower2_part1"]);
    EXPECT_EQ(m.CheckResult(), 0);
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new EMission07();
    ASSERT_TRUE(Load(*loaded, bytes));
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    EXPECT_EQ(loaded->mSupplyCountDoctor, 0) << "the doctor's reserve was sent";
    EXPECT_TRUE(loaded->mHintFlags[EMission07::kTutorial05]);
    // Drops the messages queued before the save, as the queue belongs to no mission and survives
    // the change.
    Said();
    // The loaded mission goes on: one more injured doctor brings nothing, the fires
    // go out, the injured are cared for.
    loaded->OnPersonInjured(doctor);
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(loaded->CheckResult(), 0);
    loaded->SetStatistic("Burning Objects", 0);
    // The fires are out but one person is still injured, so the mission goes on.
    EXPECT_EQ(loaded->CheckResult(), 0);
    loaded->SetStatistic("Injured Persons", 0);
    EXPECT_EQ(loaded->CheckResult(), 1);
    // Each objective speaks once, in the order in which they were met after the load.
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M07_OBJ_01", "HINT_M07_OBJ_02"}));
}

} // namespace
