// The first extra mission on its manifest's research park built in code: what the map load
// files (laboratories, terminals, the chemical area, the squad by kind; how the parameter
// file and its absence set it up), the hint timers, the fire plane's readiness, the terminal
// uses that shut the laboratories down, explosions before and after a use, the reserves of
// each kind, the objectives that come and go, each failure reason in its order, the way to
// success through the progress window, and the saved form (cut at every byte, taken
// mid-course and played on).

#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMissionD01.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EAction.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EHouse.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/shapes/virtualobject.h"
#include "re_dodeziz/baselib.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/extra_d01manifest.h"

#include <algorithm>
#include <cctype>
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

// Builds the manifest's map once per test and owns the mission that runs on it. A test changes the
// map or the parameter file first, then calls Loaded or Running, because the mission reads both
// when it starts. The events are then called by hand, and their effects are read from the
// mission's fields, the supervisor's queue and the recorded script log.
class MissionD01Test : public MissionTest {
protected:
    // The command manager comes first, since the commands are registered with it and then assigned
    // to persons. The map must be built before the loops below can find its persons, vehicles,
    // terminals and laboratories.
    MissionD01Test() : map(*scene) {
        ECommandManager::CreateInstance();
        for (const char* name : {"Extinguish", "GetShears", "Repair"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        // The display is set before any mission exists, so the log also holds what a mission does
        // while it starts.
        SetMissionScriptDisplay(&script);
        map.Build(mediagen::MissionD01Manifest());
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            auto* p = dynamic_cast<EPerson*>(n->value);
            const std::string name = p ? p->GetNarrowName().GetText() : "";
            // This asks whether the name starts with squad_. An object that is no EPerson got an
            // empty name above and leaves here as well, so p is not null in the rest of the loop.
            if (name.rfind("squad_", 0) != 0) continue;
            p->mRole = std::make_unique<PersonRoleInfo>(p, EPerson::kRoleSquad);
            p->mIsSquadUnit = true;
            // Both kinds of firefighter can extinguish, but only squad_ff gets GetShears as well.
            // The commands, the healing mark and the bearer mark are the differences between the
            // squad's persons that this setup makes.
            if (name == "squad_ff" || name == "squad_abc") p->AssignCommand("Extinguish", true);
            if (name == "squad_ff") p->AssignCommand("GetShears", true);
            if (name == "squad_engineer") p->AssignCommand("Repair", true);
            p->mRole->mCanHeal = name == "squad_doctor";
            p->mRole->mIsStretcherBearer = name == "squad_bearer";
        }
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value);
                v && std::string(v->GetNarrowName().GetText()).rfind(mediagen::kD01ReservePrefix, 0) == 0) {
                // Reserves start hidden and waiting. The supply tests watch mBroughtIn on these
                // vehicles to see whether the mission has called them.
                v->mWaitForMission = true;
                v->Hide();
            }
        // Terminals and laboratories are numbered from 1 by name, but the fires are pushed in that
        // order into vectors counted from 0: terminalFires[0] belongs to Terminal(1) and
        // labFires[1] to Lab(2).
        for (int k = 1; k <= 3; ++k) {
            Terminal(k)->AddFlags(mediagen::kD01LabRunningFlag);
            terminalFires.push_back(Fire(Terminal(k)));
            labFires.push_back(Fire(Lab(k)));
        }
    }
    ~MissionD01Test() override {
        // The running mission is unset before it is deleted, so nothing that runs during the rest
        // of the teardown can reach a dead mission. Deleting is harmless when the test never
        // loaded one, as the pointer is then null.
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        // The recorder is a member of this fixture and dies with it, so the global display must
        // stop pointing to it.
        SetMissionScriptDisplay(nullptr);
        // The objects give up their commands while the command manager still exists; it is
        // destroyed only after this loop.
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) object->RemoveAllCommands();
        ECommandManager::DestroyInstance();
    }
    // Files a fire and links it both ways, to its parent and into the parent's list of fires. A
    // test lights the parent by setting mBurning on the returned fire.
    EFireObject* Fire(EGenericObject* parent) {
        auto* fire = map.File(new EFireObject(), "fire");
        fire->mFuel = 1.0f;
        fire->mParent = parent;
        parent->mFireChildren.push_back(fire);
        return fire;
    }
    EGenericObject* Terminal(int k) { return map.Get("terminal" + std::to_string(k)); }
    EGenericObject* Lab(int k) { return map.Get("labor" + std::to_string(k)); }
    EPerson* Squad(const char* name) { return map.Get<EPerson>(name); }
    // Starts a fresh mission on the same map. The old one is deleted first, so a reference from an
    // earlier call must not be used again. The hook runs after the mission became the running one
    // but before StartMission, which is the place for statistics that the start has to see.
    // Changes to the map's objects stay from one mission to the next.
    EMissionD01& Loaded(const std::function<void(EMissionD01&)>& before = nullptr) {
        delete mission;
        mission = new EMissionD01();
        SetRunningMission(mission);
        if (before) before(*mission);
        game->StartMission();
        return *mission;
    }
    // Started, its opening flight over, injured persons, fires and contaminated persons
    // about; nothing said yet.
    // The map's chemical area, where the fumes are.
    static const mediagen::ManifestArea& ChemicalArea() {
        for (const mediagen::ManifestArea& area : mediagen::MissionD01Manifest().areas)
            if (std::string(area.name) == "chemicalArea") return area;
        // The fallback keeps a reference to return when no area has that name; front needs the
        // manifest to have at least one area.
        return mediagen::MissionD01Manifest().areas.front();
    }
    EMissionD01& Running() {
        // The statistics are set before the start, so the two injured count as the initial ones
        // and not as new injuries. The contaminated persons need no number here, as the map's own
        // workers are counted during the load.
        EMissionD01& m = Loaded([](EMissionD01& n) {
            n.SetStatistic("Injured Persons", 2);
            n.SetStatistic("Burning Houses", 3);
        });
        // Ending the flight is what adds the objectives, and CheckResult decides nothing before
        // they exist. The queue and the log are emptied afterwards, so a test sees just what its
        // own calls cause.
        m.OnCameraPathEnded();
        Said();
        script.log.clear();
        return m;
    }
    // Every objective done: nobody injured, no fire, everyone decontaminated, every
    // terminal used.
    static void AllDone(EMissionD01& m) {
        // Writes the counters directly and sends no events, so nothing is said or marked until
        // CheckResult runs. The targets come from the mission's own counts, not from fixed
        // numbers.
        m.SetStatistic("Injured Persons", 0);
        m.SetStatistic("Burning Houses", 0);
        m.SetStatistic("Burning Objects", 0);
        m.mDecontaminatedCount = m.mContaminatedCount;
        m.mTerminalsUsed = m.mTerminalCount;
        for (bool& used : m.mTerminalUsed) used = true;
    }
    // Returns the names of the queued messages in order and empties the queue, so each call covers
    // the time since the last one. A test that expects silence therefore has to fetch the earlier
    // messages first.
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
    // A timer that was never added counts as not running, so a false answer does not tell a
    // missing timer from a stopped one. Tests that care look it up themselves.
    bool Running(EMissionD01& m, const char* timer) const {
        EMissionTimer* t = m.GetTimers().Find(BLString(timer));
        return t && t->mRunning;
    }
    // Packs an action the way OnActionStart reads it here: the acting object as owner and the
    // target's id in Data0. Data2 is left alone and is filled by the one test that needs the
    // action's duration.
    static EActionInfo Info(EGenericObject* owner, int32_t target) {
        EActionInfo info;
        info.Owner = owner;
        info.Data0.SetInt(target);
        return info;
    }

    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    std::vector<EFireObject*> terminalFires, labFires;
    // Owned by the fixture and null until Loaded is called. The test of a save taken mid-course
    // puts its loaded mission here so that the destructor deletes that one.
    EMissionD01* mission = nullptr;
};

TEST_F(MissionD01Test, TheMapLoadFilesTheLaboratoriesTerminalsAreaAndSquadByKind) {
    // Names are compared without case; a plain house, "labor4" and "labor12" are not
    // laboratories; the later of two "terminal2" is the terminal.
    map.File(new EHouse(), "labor1", 0, -3000);
    // The decoys fail in different ways: the first has the right name on a plain EHouse, the other
    // two have the right class but a number that does not fit.
    map.File(new EOpenHouse(), "labor4", 0, -3000);
    map.File(new EOpenHouse(), "labor12", 0, -3000);
    auto* late = map.File(new EObject(), "TERMINAL2", 0, -3200);
    // A firefighter in a protective suit inside the area is not contaminated.
    EPerson* suited = map.Person("suited", EPerson::kRoleSquad, ChemicalArea().x, ChemicalArea().y);
    // The suited person gets Extinguish without GetShears, the same commands as squad_abc.
    suited->AssignCommand("Extinguish", true);
    EMissionD01& m = Loaded();
    EXPECT_EQ(script.log.front(), "soundtrack 1D 0.00");
    // The mission's arrays count from 0 and the map's names from 1, hence k + 1.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(m.mLabIds[k], Lab(k + 1)->GetID()) << k;
    EXPECT_EQ(m.mTerminalIds[0], Terminal(1)->GetID());
    EXPECT_EQ(m.mTerminalIds[1], late->GetID()) << "the later one wins";
    EXPECT_EQ(m.mTerminalIds[2], Terminal(3)->GetID());
    EXPECT_EQ(m.mTerminalCount, 3) << "two objects of one name are one terminal";
    EXPECT_EQ(m.mChemicalAreaId, scene->FindVirtualObjectByName("chemicalArea")->GetID());
    // The five counts add up to 12, one more than the 11 that the plain map gives in the test of
    // injured squad members. The extra one is the suited person filed above.
    EXPECT_EQ(m.mFirefighterCount, 3);
    EXPECT_EQ(m.mAbcFirefighterCount, 3);
    EXPECT_EQ(m.mHealerCount, 2);
    EXPECT_EQ(m.mStretcherBearerCount, 2);
    EXPECT_EQ(m.mEngineerCount, 2);
    // The workers in the fumes are contaminated at once and counted.
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (auto* p = dynamic_cast<EPerson*>(n->value))
            EXPECT_EQ(p->mContaminated[EMissionD01::kChemical] != 0, missionkit::NameIs(p, "lab_worker"))
                << p->GetNarrowName().GetText();
    EXPECT_EQ(m.mContaminatedCount, 2);
    for (const char* timer : {"Hint02Time", "Hint07Time", "Hint13Time", "Hint14Time", "Hint15Time"})
        EXPECT_TRUE(Running(m, timer)) << timer;
    EMissionTimer* plane = m.GetTimers().Find(BLString("IsFirePlaneReadyTime"));
    ASSERT_NE(plane, nullptr);
    EXPECT_FALSE(plane->mRunning) << "it runs only once the plane has been sent";
    EXPECT_FLOAT_EQ(plane->mDuration, 50.0f);
    EXPECT_EQ(m.GetTimers().Find(BLString("Hint08Time")), nullptr) << "hint 07's timer starts it";
    EXPECT_TRUE(m.MaySendFirePlane());
}

TEST_F(MissionD01Test, TheOpeningFlightRunsInBarsAndTheObjectivesComeWithTheStart) {
    EMissionD01& m = Loaded();
    // The map's flight runs in the bars until its end.
    ASSERT_EQ(m.mCutsceneState, 1);
    // The flight is seen from two sides, the cutscene object and the mission's own mark.
    // OnCameraPathEnded must reset the mission's state as well, since the start of play hangs on
    // it.
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    EXPECT_TRUE(m.mCutsceneRunning);
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, 0);
    EXPECT_FALSE(m.mCutsceneRunning);
    EXPECT_TRUE(m.mObjectivesAdded);
    const char* names[] = {"M01D_OBJECTIVE_01", "M01D_OBJECTIVE_02", "M01D_OBJECTIVE_03",
                           "M01D_OBJECTIVE_04"};
    ASSERT_EQ(m.GetObjectives().GetCount(), 4);
    for (const char* name : names) EXPECT_NE(m.GetObjectives().Find(BLString(name)), nullptr) << name;
    // The totals come from the map: two workers contaminated at the load and three terminals.
    // Nothing is done yet, so the count is 0 of 2.
    const EObjective* contaminated = m.GetObjectives().Find(BLString(names[2]));
    EXPECT_EQ(contaminated->mCount, 0);
    EXPECT_EQ(contaminated->mTotal, 2);
    EXPECT_EQ(m.GetObjectives().Find(BLString(names[3]))->mTotal, 3);
    // The start comes once: a second call adds nothing.
    m.AfterLoad();
    EXPECT_EQ(m.GetObjectives().GetCount(), 4);
}

TEST_F(MissionD01Test, TheParameterFileSetsEveryKeyAndWithoutItTheDefaultsStay) {
    {
        // The inner block ends the life of this reference, because the next call of Loaded deletes
        // the mission behind it.
        EMissionD01& m = Loaded();
        EXPECT_EQ(m.mMaxBurningHouses, 12);
        EXPECT_EQ(m.mSupplyCountFirefighters, 5);
        EXPECT_FLOAT_EQ(m.mTerminalUseTime, 20.0f);
        EXPECT_FLOAT_EQ(m.GetTimers().Find(BLString("Hint15Time"))->mDuration, 150.0f);
    }
    // The order matters, since a key's place in this list becomes its value in the file and the
    // checks below count on it.
    const char* keys[] = {"MissionFailNumBurningHouses",
                          "MissionFailNumDeadCivilian",
                          "MissionFailNumDeadSquads",
                          "Hint02Time",
                          "Hint07Time",
                          "Hint08Time",
                          "Hint13Time",
                          "Hint14Time",
                          "Hint15Time",
                          "IsFirePlaneReadyTime",
                          "SupplyCounterRTW",
                          "SupplyCounterLFKF",
                          "SupplyCounterTLF",
                          "SupplyCounterLPF",
                          "SupplyCounterDEKONP",
                          "SupplyCounterDoctors",
                          "SupplyCounterParamedicTeams",
                          "SupplyCounterFireFighter",
                          "SupplyCounterABCFireFighter",
                          "SupplyCounterEngineer",
                          "BurningHousesToPlayHint10",
                          "BurningHousesToPlayHint11",
                          "DeadPersonToPlayHint17",
                          "UseTerminalTimeDuration",
                          "CutsceneIntroCamSpeed"};
    std::vector<std::pair<std::string, std::string>> values;
    // The value is the key's place counted from 1: the list is still empty for the first key,
    // which gives 1, and the 25th gets 25. As no two keys share a value, a key read into the wrong
    // member is noticed.
    for (const char* key : keys) values.push_back({key, std::to_string(values.size() + 1)});
    base.WriteParameters(EMissionD01::kParameterFile, values);
    EMissionD01& m = Loaded();
    const std::vector<int32_t> ints = {m.mMaxBurningHouses,        m.mMaxDeadCivilians,
                                       m.mMaxDeadSquads,           m.mSupplyCountRtw,
                                       m.mSupplyCountLfkf,         m.mSupplyCountTlf,
                                       m.mSupplyCountLpf,          m.mSupplyCountDekonp,
                                       m.mSupplyCountDoctors,      m.mSupplyCountParamedicTeams,
                                       m.mSupplyCountFirefighters, m.mSupplyCountAbcFirefighters,
                                       m.mSupplyCountEngineers,    m.mBurningHousesHint10,
                                       m.mBurningHousesHint11,     m.mDeathsForHint17};
    // Places 4 to 10 hold the times, which are floats and are checked apart, so the whole numbers
    // jump from 3 to 11. SupplyCounterRTW, for example, is the 11th key and must read as 11.
    const std::vector<int> intKeys = {1, 2, 3, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    for (size_t k = 0; k < ints.size(); ++k) EXPECT_EQ(ints[k], intKeys[k]) << keys[intKeys[k] - 1];
    const std::vector<float> floats = {m.mHint02Time, m.mHint07Time, m.mHint08Time,        m.mHint13Time,
                                       m.mHint14Time, m.mHint15Time, m.mFirePlaneReadyTime};
    // The first float stands fourth in the list: for k = 0 the value is 4 and the key is keys[3],
    // Hint02Time.
    for (size_t k = 0; k < floats.size(); ++k) EXPECT_FLOAT_EQ(floats[k], float(k + 4)) << keys[k + 3];
    EXPECT_FLOAT_EQ(m.mTerminalUseTime, 24.0f);
    EXPECT_FLOAT_EQ(m.mIntroCameraSpeed, 25.0f);
    // The timers themselves carry the file's values, 7 for the seventh key and 10 for the tenth,
    // so the file has to be read before the timers are added.
    EXPECT_FLOAT_EQ(m.GetTimers().Find(BLString("Hint13Time"))->mDuration, 7.0f);
    EXPECT_FLOAT_EQ(m.GetTimers().Find(BLString("IsFirePlaneReadyTime"))->mDuration, 10.0f);
    // A file cut short in the middle of its root reads as no file: the defaults stay.
    base.Write(EMissionD01::kParameterFile,
               "<missioninfo>\n  <MissionFailNumBurningHouses value=\"3\"/>\n  <Hi");
    // The entry for burning houses is complete in the cut file, yet its 3 is not taken: a broken
    // file changes nothing at all.
    EMissionD01& cut = Loaded();
    EXPECT_EQ(cut.mMaxBurningHouses, 12);
    EXPECT_FLOAT_EQ(cut.mHint02Time, 120.0f);
    // A file that lacks a key gives 0 for it.
    base.WriteParameters(EMissionD01::kParameterFile, {{"MissionFailNumDeadSquads", "3"}});
    // This differs from having no file: once a file is read, a missing key overwrites the default
    // 12 with 0.
    EMissionD01& n = Loaded();
    EXPECT_EQ(n.mMaxDeadSquads, 3);
    EXPECT_EQ(n.mMaxBurningHouses, 0);
    EXPECT_FLOAT_EQ(n.mTerminalUseTime, 0.0f);
}

TEST_F(MissionD01Test, EachHintTimerSpeaksUnlessItsTaskWasDone) {
    // Each row names a timer, the mark that makes its hint needless, and the hint. The mark is a
    // pointer to a member, so one loop can set and reset it on any mission.
    struct Case {
        const char* timer;
        bool EMissionD01::*done;
        const char* hint;
    };
    const Case cases[] = {
        {"Hint02Time", &EMissionD01::mDecontaminationDone, "HINT_M01D_02"},
        {"Hint07Time", &EMissionD01::mLabEntered, "HINT_M01D_07"},
        {"Hint08Time", &EMissionD01::mLabEntered, "HINT_M01D_08"},
        {"Hint13Time", &EMissionD01::mEquipmentUsed, "HINT_M01D_13"},
        {"Hint14Time", &EMissionD01::mFirePlaneSent, "HINT_M01D_14"},
        {"Hint15Time", &EMissionD01::mRopeRescueDone, "HINT_M01D_15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        EMissionD01& m = Running();
        // The same mission is asked twice: with the task done the timer stays silent, and with the
        // mark taken back it speaks. The silent call must not use the hint up.
        m.*c.done = true;
        m.OnTimer(c.timer, 0);
        EXPECT_TRUE(Said().empty());
        m.*c.done = false;
        // The second call passes the name in small letters, which shows that timer names are
        // compared without case.
        std::string lower = c.timer;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return std::tolower(ch); });
        m.OnTimer(lower.c_str(), 0);
        EXPECT_EQ(Said(), std::vector<std::string>{c.hint});
    }
    // Hint 07 starts hint 08's timer with its own delay; done, it starts nothing.
    base.WriteParameters(EMissionD01::kParameterFile, {{"Hint08Time", "33"}});
    EMissionD01& m = Running();
    // With the laboratory entered, hint 07's timer leaves hint 08's unmade. Otherwise it adds that
    // timer with the 33 from the file, not with the default delay.
    m.mLabEntered = true;
    m.OnTimer("Hint07Time", 0);
    EXPECT_EQ(m.GetTimers().Find(BLString("Hint08Time")), nullptr);
    m.mLabEntered = false;
    m.OnTimer("Hint07Time", 0);
    EXPECT_TRUE(Running(m, "Hint08Time"));
    EXPECT_FLOAT_EQ(m.GetTimers().Find(BLString("Hint08Time"))->mDuration, 33.0f);
    // An unknown name and a null name have to pass without effect; there is nothing to compare, so
    // the test is that the calls return.
    m.OnTimer("SomeOtherTimer", 0);
    m.OnTimer(nullptr, 0);
}

TEST_F(MissionD01Test, TheFirePlaneIsReadyAgainOnlyAfterItsTimeSinceTheLastDrop) {
    EMissionD01& m = Running();
    EXPECT_TRUE(m.MaySendFirePlane());
    // An order that has nothing to do with the plane must not start the waiting time.
    m.AfterPlayerCommand("Extinguish", Squad("squad_ff"), nullptr);
    EXPECT_FALSE(Running(m, "IsFirePlaneReadyTime"));
    m.AfterPlayerCommand("PickSendFirePlanePosition", map.Get("squad_lfkf"), nullptr);
    EXPECT_TRUE(m.mFirePlaneSent);
    EXPECT_FALSE(m.MaySendFirePlane());
    EXPECT_TRUE(Running(m, "IsFirePlaneReadyTime"));
    // A pick while the plane is away restarts nothing.
    m.GetTimers().Find(BLString("IsFirePlaneReadyTime"))->mElapsedMs = 30000;
    m.AfterPlayerCommand("picksendfireplaneposition", map.Get("squad_lfkf"), nullptr);
    EXPECT_EQ(m.GetTimers().Find(BLString("IsFirePlaneReadyTime"))->mElapsedMs, 30000u);
    // The timer's end makes the plane available again and announces it. Without this call the
    // plane would stay away, as no time passes in the test.
    m.OnTimer("IsFirePlaneReadyTime", 0);
    EXPECT_TRUE(m.MaySendFirePlane());
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_FIREFIGHTINGPLANE_ON"});
}

TEST_F(MissionD01Test, EngineersUseTheTerminalsForTheirTimeAndShutTheLaboratoriesDown) {
    EMissionD01& m = Running();
    EPerson* engineer = Squad("squad_engineer");
    // The use takes the mission's time on a terminal, the action's own elsewhere.
    float duration = 3.0f;
    EActionInfo use = Info(engineer, Terminal(2)->GetID());
    // Data2 points to the action's duration, and OnActionStart writes the mission's time through
    // that pointer. The local variable must therefore outlive the call.
    use.Data2.SetPointer(&duration);
    // A return of 0 lets the action go on, while 1 ends it, as the burning terminal shows below.
    EXPECT_EQ(m.OnActionStart("EActionUse", &use), 0);
    EXPECT_FLOAT_EQ(duration, 20.0f);
    duration = 3.0f;
    EActionInfo other = Info(engineer, Lab(2)->GetID());
    other.Data2.SetPointer(&duration);
    EXPECT_EQ(m.OnActionStart("EActionUse", &other), 0);
    EXPECT_FLOAT_EQ(duration, 3.0f);
    // A burning terminal cannot be used: the action ends at once, the hint comes once.
    terminalFires[0]->mBurning = true;
    EActionInfo burning = Info(engineer, Terminal(1)->GetID());
    EXPECT_EQ(m.OnActionStart("EActionUse", &burning), 1);
    EXPECT_EQ(m.OnActionStart("EActionUse", &burning), 1);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M01D_06"});
    // The finished use is tested for fire as well, not just its start, since a terminal can catch
    // fire while somebody works on it.
    m.OnEquipmentUsed(engineer, Terminal(1));
    EXPECT_EQ(m.mTerminalsUsed, 0) << "a burning terminal's use counts nothing";
    terminalFires[0]->mBurning = false;
    // Each terminal counts once; its laboratory is shut down.
    for (int k : {2, 2, 1, 3}) m.OnEquipmentUsed(engineer, Terminal(k));
    m.OnEquipmentUsed(engineer, map.Get("house"));
    m.OnEquipmentUsed(engineer, nullptr);
    EXPECT_EQ(m.mTerminalsUsed, 3);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(m.mTerminalUsed[k - 1]) << k;
        EXPECT_EQ(Terminal(k)->mObjectFlags & EMissionD01::kLabRunningFlag, 0u) << k;
    }
    // The uses alone do not finish the objective; CheckResult compares the count with the total
    // and then marks it. The result stays 0 because the injured and the fires are still open.
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_TRUE(m.GetObjectives().IsDone(BLString("M01D_OBJECTIVE_04")));
    EXPECT_TRUE(Has(Said(), "HINT_M01D_OBJ_04"));
}

TEST_F(MissionD01Test, AMapWithTwoTerminalsNeedsTwoUses) {
    // The renaming must come before Running, because the mission looks for its terminals by name
    // during the load.
    Terminal(3)->SetName(BLWString(u"spare_box"));
    EMissionD01& m = Running();
    EXPECT_EQ(m.mTerminalCount, 2);
    // A missing terminal keeps the id -1, and the total of the objective follows the number found,
    // not the size of the array.
    EXPECT_EQ(m.mTerminalIds[2], -1);
    EXPECT_EQ(m.GetObjectives().Find(BLString("M01D_OBJECTIVE_04"))->mTotal, 2);
    m.OnEquipmentUsed(Squad("squad_engineer"), Terminal(1));
    m.CheckResult();
    EXPECT_FALSE(m.GetObjectives().IsDone(BLString("M01D_OBJECTIVE_04")));
    m.OnEquipmentUsed(Squad("squad_engineer"), Terminal(2));
    m.CheckResult();
    EXPECT_TRUE(m.GetObjectives().IsDone(BLString("M01D_OBJECTIVE_04")));
    // With both used, losing the engineers fails nothing: the missing third one waits for
    // no one.
    m.mEngineerCount = 0;
    // The third mark in mTerminalUsed is still false here, so the test for lost engineers must not
    // take a terminal that does not exist as one that still waits.
    EXPECT_EQ(m.CheckResult(), 0);
}

TEST_F(MissionD01Test, ExplosionsFailOnlyBeforeTheirTerminalWasUsed) {
    // The four rows cross the two things that can explode with the terminal's state. The failure
    // codes rely on kNotFailed being 0, since the expected result is taken from the code's truth
    // value.
    struct Case {
        const char* name;
        bool terminalUsed;
        bool lab; // the laboratory explodes, else the terminal
        int failure;
    };
    const Case cases[] = {
        {"a running laboratory", false, true, EMissionD01::kLabExploded},
        {"a laboratory shut down", true, true, EMissionD01::kNotFailed},
        {"a terminal not yet used", false, false, EMissionD01::kTerminalExploded},
        {"a terminal used", true, false, EMissionD01::kNotFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag sits on the map's object and outlives the mission, so the row that shuts the
        // laboratory down would otherwise spoil the next one.
        Terminal(2)->AddFlags(EMissionD01::kLabRunningFlag);
        EMissionD01& m = Running();
        if (c.terminalUsed) m.OnEquipmentUsed(Squad("squad_engineer"), Terminal(2));
        m.OnBurntOut(c.lab ? Lab(2) : Terminal(2));
        // A house that burnt down and a null object must raise neither failure. They come after
        // the real event, so they must not take it back either.
        m.OnBurntOut(map.Get("house_fire1"));
        m.OnBurntOut(nullptr);
        script.log.clear();
        // The explosion only sets a mark; it is CheckResult that turns the mark into result 2, the
        // fail state and the music.
        EXPECT_EQ(m.CheckResult(), c.failure ? 2 : 0);
        EXPECT_EQ(m.mFailState, c.failure);
        EXPECT_EQ(Logged("music 0.50"), c.failure != 0);
    }
    // The laboratory's failure follows its terminal's flag: a burning terminal has lost it.
    Terminal(1)->AddFlags(EMissionD01::kLabRunningFlag);
    EMissionD01& m = Running();
    // Starting to burn takes the running flag from the terminal, so the explosion of its
    // laboratory is no longer held against the player although the terminal was never used.
    m.OnBurningStarted(Terminal(1));
    m.OnBurntOut(Lab(1));
    EXPECT_FALSE(m.mLabExploded);
}

TEST_F(MissionD01Test, FireOnTerminalsAndLaboratoriesTellsOnceAndAnExtinguishedTerminalRunsAgain) {
    EMissionD01& m = Running();
    m.OnBurningStarted(Terminal(1));
    m.OnBurningStarted(Terminal(2));
    EXPECT_EQ(Terminal(1)->mObjectFlags & EMissionD01::kLabRunningFlag, 0u);
    EXPECT_EQ(Terminal(2)->mObjectFlags & EMissionD01::kLabRunningFlag, 0u);
    // Two terminals and two laboratories catch fire, but each kind has one hint for the whole
    // mission. The house has none.
    m.OnBurningStarted(Lab(1));
    m.OnBurningStarted(Lab(3));
    m.OnBurningStarted(map.Get("house"));
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M01D_18", "HINT_M01D_09"}));
    EXPECT_EQ(script.log, std::vector<std::string>{"music 0.10"});
    // Put out, an unused terminal runs its laboratory again; a used one or one burnt down
    // stays off. The fire may always go out.
    m.OnEquipmentUsed(Squad("squad_engineer"), Terminal(2));
    // Terminal 3 is brought into the state of one that burnt down, flag gone and burn state full,
    // without sending the events for it.
    Terminal(3)->RemoveFlags(EMissionD01::kLabRunningFlag);
    Terminal(3)->mBurnState = EGenericObject::kBurnFull;
    // MayBeDestroyed is asked about the terminals here because it does more than answer: it also
    // gives the flag back to terminal 1, which is neither used nor burnt down. The flags are
    // therefore compared after these calls.
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(m.MayBeDestroyed(Terminal(k))) << k;
    EXPECT_TRUE(m.MayBeDestroyed(nullptr));
    EXPECT_TRUE(m.MayBeDestroyed(Lab(1)));
    EXPECT_NE(Terminal(1)->mObjectFlags & EMissionD01::kLabRunningFlag, 0u);
    EXPECT_EQ(Terminal(2)->mObjectFlags & EMissionD01::kLabRunningFlag, 0u);
    EXPECT_EQ(Terminal(3)->mObjectFlags & EMissionD01::kLabRunningFlag, 0u);
}

TEST_F(MissionD01Test, ActionsAndOrdersAtTheLaboratoriesMarkTheirTasks) {
    EMissionD01& m = Running();
    EPerson* engineer = Squad("squad_engineer");
    EPerson* firefighter = Squad("squad_ff");
    // Into a burning laboratory no engineer goes; others may, and into a cold one anyone.
    labFires[1]->mBurning = true;
    EActionInfo enter = Info(engineer, Lab(2)->GetID());
    // The refusal comes each time, but its hint only once, as the single message fetched below
    // shows.
    EXPECT_EQ(m.OnActionStart("EActionEnterHouse", &enter), 1);
    EXPECT_EQ(m.OnActionStart("EActionEnterHouse", &enter), 1);
    EActionInfo other = Info(firefighter, Lab(2)->GetID());
    EXPECT_EQ(m.OnActionStart("EActionEnterHouse", &other), 0);
    EActionInfo cold = Info(engineer, Lab(1)->GetID());
    EXPECT_EQ(m.OnActionStart("EActionEnterHouse", &cold), 0);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M01D_05"});
    // The order to enter a laboratory counts for an engineer only.
    m.AfterPlayerCommand("EnterHouse", firefighter, Lab(1));
    EXPECT_FALSE(m.mLabEntered);
    m.AfterPlayerCommand("EnterHouse", engineer, map.Get("house"));
    EXPECT_FALSE(m.mLabEntered);
    m.AfterPlayerCommand("EnterHouse", engineer, Lab(1));
    EXPECT_TRUE(m.mLabEntered);
    // The chainsaw on what it is meant for.
    EGenericObject* tree = map.File(new EObject(), "tree", 0, 500);
    // Info stores the tree's id, so the same record serves all three attempts; what changes
    // between them is the tree's flag and the firefighter's equipment.
    EActionInfo saw = Info(firefighter, tree->GetID());
    firefighter->mEquipment = EMissionD01::kChainsawEquipment;
    m.OnActionStart("EActionUseEquipment", &saw);
    EXPECT_FALSE(m.mEquipmentUsed) << "the object is not one for the saw";
    tree->AddFlags(EMissionD01::kSawableFlag);
    firefighter->mEquipment = 1;
    m.OnActionStart("EActionUseEquipment", &saw);
    EXPECT_FALSE(m.mEquipmentUsed) << "not the saw";
    firefighter->mEquipment = EMissionD01::kChainsawEquipment;
    // The task is marked when the action starts, and 0 lets the action go on.
    EXPECT_EQ(m.OnActionStart("EActionUseEquipment", &saw), 0);
    EXPECT_TRUE(m.mEquipmentUsed);
    // The rope helicopter lifting an injured person.
    EPerson* injured = map.Get<EPerson>("injured");
    EActionInfo lift = Info(map.Get("squad_rtw"), injured->GetID());
    // The first attempt has the wrong vehicle and the second a healthy person. Only squad_bh with
    // the injured person sets the mark.
    m.OnActionStart("EActionLiftWithRope", &lift);
    EXPECT_FALSE(m.mRopeRescueDone) << "not a rope helicopter";
    EActionInfo liftHealthy = Info(map.Get("squad_bh"), Squad("squad_doctor")->GetID());
    m.OnActionStart("EActionLiftWithRope", &liftHealthy);
    EXPECT_FALSE(m.mRopeRescueDone) << "nobody injured";
    EActionInfo rope = Info(map.Get("squad_bh"), injured->GetID());
    EXPECT_EQ(m.OnActionStart("EActionLiftWithRope", &rope), 0);
    EXPECT_TRUE(m.mRopeRescueDone);
    // Without a record there is no owner or target to look at, and the action is let through.
    EXPECT_EQ(m.OnActionStart("EActionUse", nullptr), 0);
    EXPECT_EQ(m.OnActionFinished("EActionUse", &rope), 0);
}

// Each row: the wrecks in order, then whether a reserve of that type was brought in after
// each.
TEST_F(MissionD01Test, WreckedVehiclesBringTheirReserveWhenTheirCountRunsOut) {
    // The table names one vehicle several times because the mission counts calls, not separate
    // vehicles: wrecking squad_rtw three times stands for three lost ambulances.
    struct Case {
        const char* name;
        std::vector<const char*> wrecks;
        const char* reserve;
        std::vector<bool> broughtIn;
        const char* hint;
    };
    const Case cases[] = {
        {"ambulances: the second",
         {"squad_rtw", "squad_rtw", "squad_rtw"},
         "reserve_rtw",
         {false, true, true},
         "HINT_M01D_SUPPLY_01"},
        {"the command car: the first", {"squad_lfkf"}, "reserve_lfkf", {true}, "HINT_M01D_SUPPLY_02"},
        {"tank engines: the second",
         {"squad_tlf", "squad_tlf"},
         "reserve_tlf",
         {false, true},
         "HINT_M01D_SUPPLY_03"},
        {"decontamination: the first", {"squad_dekon"}, "reserve_dekon", {true}, "HINT_M01D_SUPPLY_05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reserves belong to the map and remember being brought in, so each row puts them back
        // to waiting before its mission starts.
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value);
                v && std::string(v->GetNarrowName().GetText()).rfind("reserve_", 0) == 0) {
                v->mWaitForMission = true;
                v->mBroughtIn = false;
            }
        EMissionD01& m = Running();
        std::vector<std::string> said;
        for (size_t i = 0; i < c.wrecks.size(); ++i) {
            m.OnVehicleWrecked(map.Get<EVehicle>(c.wrecks[i]));
            EXPECT_EQ(map.Get<EVehicle>(c.reserve)->mBroughtIn, c.broughtIn[i]) << i;
            // Said empties the queue after each wreck, so the messages are gathered here and
            // counted over the whole row.
            for (const std::string& s : Said()) said.push_back(s);
        }
        // For the ambulances this covers the third wreck too: the reserve is already there, and
        // its hint must not come again.
        EXPECT_EQ(std::count(said.begin(), said.end(), std::string(c.hint)), 1);
        EXPECT_EQ(std::count(said.begin(), said.end(), std::string("HINT_M01D_12")), 1) << "the first wreck";
    }
    // A reserve ambulance sent for the stretcher bearers is not sent again for a wreck.
    EMissionD01& m = Running();
    m.mAmbulanceSupplyDone = true;
    // With a count of 1 this wreck would be the one that brings the reserve. As the supply is
    // marked done, the count is not even lowered.
    m.mSupplyCountRtw = 1;
    m.OnVehicleWrecked(map.Get<EVehicle>("squad_rtw"));
    EXPECT_EQ(m.mSupplyCountRtw, 1);
    // A civil car's wreck says nothing.
    EMissionD01& n = Running();
    n.OnVehicleWrecked(map.Vehicle("civil_car", 0, 0, -800));
    n.OnVehicleWrecked(nullptr);
    EXPECT_TRUE(Said().empty());
}

TEST_F(MissionD01Test, InjuredSquadMembersLowerTheirKindAndCallTheirReserve) {
    struct Case {
        const char* person;
        // Two pointers to members per row, the unhurt persons of the kind and the injuries left
        // until its reserve comes, let one loop test all five kinds.
        int32_t EMissionD01::*count;
        int32_t EMissionD01::*supply;
        const char* hint;
        const char* reserve;
    };
    const Case cases[] = {
        {"squad_doctor", &EMissionD01::mHealerCount, &EMissionD01::mSupplyCountDoctors, "HINT_M01D_SUPPLY_06",
         "reserve_nef"},
        {"squad_bearer", &EMissionD01::mStretcherBearerCount, &EMissionD01::mSupplyCountParamedicTeams,
         "HINT_M01D_SUPPLY_07", "reserve_rtw"},
        {"squad_ff", &EMissionD01::mFirefighterCount, &EMissionD01::mSupplyCountFirefighters,
         "HINT_M01D_SUPPLY_08", "reserve_lf"},
        {"squad_abc", &EMissionD01::mAbcFirefighterCount, &EMissionD01::mSupplyCountAbcFirefighters,
         "HINT_M01D_SUPPLY_09", "reserve_dekon"},
        {"squad_engineer", &EMissionD01::mEngineerCount, &EMissionD01::mSupplyCountEngineers,
         "HINT_M01D_SUPPLY_10", "reserve_tec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.person);
        EMissionD01& m = Running();
        EPerson* person = Squad(c.person);
        const int32_t before = m.*c.count;
        // The count of 2 is set by hand, so every row follows the same course whatever its default
        // is: nothing at the first injury, the reserve at the second, silence at the third.
        m.*c.supply = 2;
        m.OnPersonInjured(person);
        EXPECT_EQ(m.*c.count, before - 1);
        EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M01D_00"}) << "the first injured squad member";
        EXPECT_FALSE(map.Get<EVehicle>(c.reserve)->mBroughtIn);
        m.OnPersonInjured(person);
        EXPECT_EQ(Said(), std::vector<std::string>{c.hint});
        EXPECT_TRUE(map.Get<EVehicle>(c.reserve)->mBroughtIn);
        m.OnPersonInjured(person);
        // Three injuries take a kind with three members to 0, and one with two members would end
        // at -1 without the lower bound. The supply count stops at 0 in the same way.
        EXPECT_EQ(m.*c.count, std::max(0, before - 3)) << "never below 0";
        EXPECT_EQ(m.*c.supply, 0);
        EXPECT_TRUE(Said().empty()) << "the reserve comes once";
        // Puts the reserve back for the missions that follow on this map.
        map.Get<EVehicle>(c.reserve)->mBroughtIn = false;
        map.Get<EVehicle>(c.reserve)->mWaitForMission = true;
    }
    // A chemical injury tells once, on anyone; a civilian lowers no count.
    EMissionD01& m = Running();
    EPerson* worker = map.Get<EPerson>("lab_worker");
    worker->mInjuryReason = EPerson::kReasonChemical;
    m.OnPersonInjured(worker);
    m.OnPersonInjured(worker);
    m.OnPersonInjured(nullptr);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M01D_04"});
    // The sum equals the count at the start, 3 + 2 + 2 + 2 + 2 = 11, so the injured worker was
    // taken from no kind.
    EXPECT_EQ(m.mFirefighterCount + m.mAbcFirefighterCount + m.mHealerCount + m.mStretcherBearerCount +
                  m.mEngineerCount,
              11);
}

TEST_F(MissionD01Test, DeathsLowLifeAndContaminationSpeakOnceAndCount) {
    EMissionD01& m = Running();
    EPerson* worker = map.Get<EPerson>("injured");
    // The hint needs two deaths by default: silence at 1, the hint at 2, and no repeat when the
    // event comes again with the same number.
    m.SetStatistic("Person deaths", 1);
    m.OnPersonDied(worker);
    EXPECT_TRUE(Said().empty());
    m.SetStatistic("Person deaths", 2);
    m.OnPersonDied(worker);
    m.OnPersonDied(worker);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M01D_17"});
    EXPECT_EQ(script.log, std::vector<std::string>{"music 0.20"});
    m.OnPersonLifeBelow10(worker);
    m.OnPersonLifeBelow10(worker);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M01D_16"});
    // Chemical contamination counts each person once; a squad member's first tells.
    const int before = m.mContaminatedCount;
    // The test calls the person, not the mission; the person reports to the running mission, which
    // does the counting. The second call finds the person already contaminated and changes
    // nothing.
    worker->Contaminate(EMissionD01::kChemical);
    worker->Contaminate(EMissionD01::kChemical);
    EXPECT_EQ(m.mContaminatedCount, before + 1);
    EXPECT_TRUE(Said().empty()) << "a civilian";
    Squad("squad_doctor")->Contaminate(EMissionD01::kChemical);
    Squad("squad_bearer")->Contaminate(EMissionD01::kChemical);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M01D_03"});
    Squad("squad_abc")->Contaminate(EMissionD01::kChemical);
    Squad("squad_ff")->Contaminate(2);
    // The three are the civilian, the doctor and the stretcher bearer.
    EXPECT_EQ(m.mContaminatedCount, before + 3) << "the suited firefighter and another kind are not counted";
    // Each chemical decontamination counts.
    worker->Decontaminate(EMissionD01::kChemical);
    // The event is sent directly with another kind of contamination and must not count, so the
    // total stays at the civilian's 1.
    m.OnPersonDecontaminated(Squad("squad_ff"), 2);
    EXPECT_EQ(m.mDecontaminatedCount, 1);
    EXPECT_TRUE(m.mDecontaminationDone);
}

TEST_F(MissionD01Test, ObjectivesForInjuredAndContaminatedComeAndGo) {
    EMissionD01& m = Running();
    const BLString injured("M01D_OBJECTIVE_01"), decon("M01D_OBJECTIVE_03");
    m.SetStatistic("Person injuries", 1);
    EXPECT_EQ(m.CheckResult(), 0);
    // Three were hurt in all and two still are, so the objective stands at 1 of 3.
    EXPECT_EQ(m.GetObjectives().Find(injured)->mTotal, 3) << "2 at the start + 1 new";
    EXPECT_EQ(m.GetObjectives().Find(injured)->mCount, 1);
    m.SetStatistic("Injured Persons", 0);
    // Everyone counted as contaminated is now clean, which closes the third objective in the same
    // check as the first. The messages come in the order of the objectives.
    m.mDecontaminatedCount = m.mContaminatedCount;
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M01D_OBJ_01A", "HINT_M01D_OBJ_03A"}));
    EXPECT_TRUE(Logged("music 0.00"));
    EXPECT_TRUE(m.GetObjectives().IsDone(injured));
    EXPECT_TRUE(m.GetObjectives().IsDone(decon));
    script.log.clear();
    m.SetStatistic("Injured Persons", 1);
    // One more contaminated than decontaminated reopens the objective, as one new injured person
    // does for the other. The messages ending in B are for this way back.
    ++m.mContaminatedCount;
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M01D_OBJ_01B", "HINT_M01D_OBJ_03B"}));
    EXPECT_EQ(script.log, std::vector<std::string>{"music 0.20"});
    EXPECT_FALSE(m.GetObjectives().IsDone(injured));
    EXPECT_FALSE(m.GetObjectives().IsDone(decon));
    // The fires' objective stays done once done.
    m.SetStatistic("Burning Houses", 0);
    m.CheckResult();
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M01D_OBJ_02"});
    // New fires after the objective was reached neither reopen it nor cause a message, unlike the
    // two objectives above.
    m.SetStatistic("Burning Objects", 2);
    m.CheckResult();
    EXPECT_TRUE(m.GetObjectives().IsDone(BLString("M01D_OBJECTIVE_02")));
    EXPECT_TRUE(Said().empty());
}

TEST_F(MissionD01Test, TheFirstFailureInOrderEndsTheMissionWithItsTexts) {
    // Each row changes a freshly started mission in one way and names the failure expected. Rows
    // with two causes settle which is tested first, and the rows with kNotFailed stay just inside
    // the limits.
    struct Case {
        const char* name;
        std::function<void(EMissionD01&)> cause;
        int reason;
    };
    const Case cases[] = {
        {"a laboratory and a terminal explode: the laboratory first",
         [](EMissionD01& m) { m.mLabExploded = m.mTerminalExploded = true; }, EMissionD01::kLabExploded},
        {"a terminal and too many houses: the terminal",
         [](EMissionD01& m) {
             m.mTerminalExploded = true;
             // The default limit is 12 and reaching it is enough, while the last row's 11 passes.
             // Alone this would fail the mission for its houses, but the terminal is tested
             // earlier.
             m.SetStatistic("Burning Houses", 12);
         },
         EMissionD01::kTerminalExploded},
        {"twelve burning houses, and deaths",
         [](EMissionD01& m) {
             m.SetStatistic("Burning Houses", 12);
             m.SetStatistic("Civil deaths", 9);
         },
         EMissionD01::kHousesBurning},
        {"four civilians dead", [](EMissionD01& m) { m.SetStatistic("Civil deaths", 4); },
         EMissionD01::kTooManyDeaths},
        {"four squad members dead", [](EMissionD01& m) { m.SetStatistic("Squad deaths", 4); },
         EMissionD01::kTooManyDeaths},
        {"no unhurt firefighter", [](EMissionD01& m) { m.mFirefighterCount = 0; }, EMissionD01::kUnitsLost},
        {"no unhurt doctor", [](EMissionD01& m) { m.mHealerCount = 0; }, EMissionD01::kUnitsLost},
        {"no unhurt stretcher bearer", [](EMissionD01& m) { m.mStretcherBearerCount = 0; },
         EMissionD01::kUnitsLost},
        {"no engineer while a terminal waits",
         [](EMissionD01& m) {
             m.mEngineerCount = 0;
             // Two of the three terminals are used, so the third still needs an engineer, and
             // having none left is a failure.
             m.mTerminalUsed[0] = m.mTerminalUsed[1] = true;
         },
         EMissionD01::kUnitsLost},
        {"no engineer, every terminal used",
         [](EMissionD01& m) {
             m.mEngineerCount = 0;
             for (bool& used : m.mTerminalUsed) used = true;
         },
         EMissionD01::kNotFailed},
        {"no firefighter in a suit: not needed", [](EMissionD01& m) { m.mAbcFirefighterCount = 0; },
         EMissionD01::kNotFailed},
        {"eleven houses, three of each deaths",
         [](EMissionD01& m) {
             m.SetStatistic("Burning Houses", 11);
             m.SetStatistic("Civil deaths", 3);
             m.SetStatistic("Squad deaths", 3);
         },
         EMissionD01::kNotFailed},
    };
    // The failure code is the index into this array, so the texts must stand in the order of the
    // codes, with UNKNOWN at 0 for no failure.
    const char* texts[] = {"UNKNOWN", "FAIL01", "FAIL02", "FAIL03", "FAIL04", "FAIL05"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EMissionD01& m = Running();
        c.cause(m);
        EXPECT_EQ(m.CheckResult(), c.reason ? 2 : 0);
        EXPECT_EQ(m.mFailState, c.reason);
        EXPECT_EQ(Logged("music 0.50"), c.reason != 0);
        const std::string text = texts[c.reason];
        EXPECT_EQ(m.GetFailureTextId().ToNarrow().GetText(), c.reason ? "HINT_M01D_" + text : text);
        EXPECT_EQ(m.GetFailureSupervisorId().ToNarrow().GetText(), c.reason ? "SUPERV_M01D_" + text : text);
    }
    // Before the objectives exist nothing is decided.
    EMissionD01 early;
    // This mission was never started and has no objectives, so even a laboratory marked as
    // exploded gives no result.
    early.mLabExploded = true;
    EXPECT_EQ(early.CheckResult(), 0);
}

TEST_F(MissionD01Test, LimitsOfZeroFromAFileWithoutThemTestNothing) {
    // The file holds one key unrelated to the limits, so all the limits read as 0. If 0 were taken
    // as a limit, the three burning houses would end the mission at once.
    base.WriteParameters(EMissionD01::kParameterFile, {{"SupplyCounterRTW", "2"}});
    EMissionD01& m = Running();
    EXPECT_EQ(m.mMaxBurningHouses, 0);
    EXPECT_EQ(m.CheckResult(), 0) << "three houses burn";
    m.SetStatistic("Civil deaths", 1);
    m.SetStatistic("Squad deaths", 1);
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_EQ(m.mFailState, 0);
    // Nor do the burning houses' hints play at thresholds of 0.
    m.SetStatistic("Burning Houses", 0);
    m.Update();
    EXPECT_FALSE(m.mBurningHousesHint10Given || m.mBurningHousesHint11Given);
    EXPECT_FALSE(Has(Said(), "HINT_M01D_10"));
}

TEST_F(MissionD01Test, AllObjectivesDoneOpenTheProgressWindowAndItsContinueWinsAtTheNextCheck) {
    EMissionD01& m = Running();
    AllDone(m);
    // The first check returns 0 although nothing is left to do: it opens the progress window and
    // waits. Closing the window sets the confirmation, and the next check returns 1.
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_TRUE(m.GetObjectives().AreAllDone());
    EXPECT_TRUE(Logged("music 0.60"));
    EXPECT_TRUE(Logged("objectives view"));
    EXPECT_TRUE(Logged("progress window 0"));
    m.OnGildraProgressClosed();
    EXPECT_TRUE(m.mProgressConfirmed);
    EXPECT_EQ(m.CheckResult(), 1);
    // A failure meanwhile comes first.
    EMissionD01& n = Running();
    AllDone(n);
    // Here the window was confirmed before the terminal exploded. CheckResult tests for failure
    // before success, so the result is 2.
    n.OnGildraProgressClosed();
    n.mTerminalExploded = true;
    EXPECT_EQ(n.CheckResult(), 2);
    // The supervisor's verdict.
    EMissionScore score;
    struct Case {
        float score;
        int burnt;
        const char* id;
    };
    // A score of 0.9 or more gives RES01 whatever has burnt, as 0.95 with 4 houses shows. At 0.7
    // the burnt houses decide: 3 still give the plain SUPERV_RES, 4 give RES02.
    const Case cases[] = {{0.7f, 4, "SUPERV_M01D_RES02"},
                          {0.7f, 3, "SUPERV_RES"},
                          {0.95f, 4, "SUPERV_M01D_RES01"},
                          {0.9f, 0, "SUPERV_M01D_RES01"},
                          {0.5f, 9, "SUPERV_M01D_RES02"}};
    for (const Case& c : cases) {
        score.mScore = c.score;
        n.SetStatistic("Burnt Houses", c.burnt);
        const std::string id = n.GetSuccessSupervisorId(score).ToNarrow().GetText();
        // Only the beginning is compared, as long as the expected id, so anything the mission
        // appends to it is left open.
        EXPECT_EQ(id.substr(0, std::string(c.id).size()), c.id) << c.score << " " << c.burnt;
    }
}

TEST_F(MissionD01Test, TheChemicalAreaContaminatesWhoeverWalksInEveryStep) {
    EMissionD01& m = Running();
    EPerson* doctor = Squad("squad_doctor");
    // Into the middle of the map's chemical area, wherever the map lays it.
    const float x = ChemicalArea().x, y = ChemicalArea().y;
    // The grid files an actor by where it stands, so the doctor is taken out before the move and
    // added again once the position and both corners of the box are new. Otherwise a search of the
    // area would miss him.
    scene->GetGrid().RemoveActor(doctor, true);
    doctor->SetPosition(x, y, 0);
    // The box is 40 units wide and deep around the new position, so it surely overlaps the area.
    doctor->mBoxMin = VisVector_cl(x - 20, y - 20, 0, 1);
    doctor->mBoxMax = VisVector_cl(x + 20, y + 20, 180, 1);
    scene->GetGrid().AddActor(doctor);
    const int before = m.mContaminatedCount;
    m.Update();
    EXPECT_NE(doctor->mContaminated[EMissionD01::kChemical], 0);
    EXPECT_EQ(m.mContaminatedCount, before + 1);
    // The doctor is still inside at the second step, but is contaminated already and must not be
    // counted again.
    m.Update();
    EXPECT_EQ(m.mContaminatedCount, before + 1) << "once";
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M01D_03"}) << "the first squad member contaminated";
    // Burning houses at the hints' thresholds tell once each.
    script.log.clear();
    // 7 houses reach the threshold of the first hint only, and 10 that of the second. The repeated
    // step at 7 shows that a hint does not return while the number stays.
    m.SetStatistic("Burning Houses", 7);
    m.Update();
    m.Update();
    m.SetStatistic("Burning Houses", 10);
    m.Update();
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M01D_10", "HINT_M01D_11"}));
    EXPECT_EQ(script.log, (std::vector<std::string>{"music 0.30", "music 0.40"}));
    // A map without the area contaminates no one.
    m.mChemicalAreaId = -1;
    m.Update();
}

TEST_F(MissionD01Test, TheSavedFormKeepsEveryFieldInOrderAndRefusesCutData) {
    EMissionD01& m = Running();
    // The marks alternate, beginning with true, so two neighbours written or read in swapped order
    // give different bytes.
    bool on = false;
    for (bool* flag : {&m.mObjectivesAdded,
                       &m.mLabExploded,
                       &m.mTerminalExploded,
                       &m.mSquadInjuredHintGiven,
                       &m.mSpareFlag,
                       &m.mContaminationHintGiven,
                       &m.mChemicalInjuryHintGiven,
                       &m.mBurningLabHintGiven,
                       &m.mBurningTerminalHintGiven,
                       &m.mLabHintGiven,
                       &m.mBurningHousesHint10Given,
                       &m.mBurningHousesHint11Given,
                       &m.mVehicleWreckedHintGiven,
                       &m.mLowLifeHintGiven,
                       &m.mDeathsHintGiven,
                       &m.mTerminalHintGiven,
                       &m.mAmbulanceSupplyDone,
                       &m.mDekonSupplyDone,
                       &m.mDecontaminationDone,
                       &m.mEquipmentUsed,
                       &m.mFirePlaneSent,
                       &m.mRopeRescueDone,
                       &m.mLabEntered,
                       &m.mFirePlaneReady,
                       &m.mTerminalUsed[0],
                       &m.mTerminalUsed[1],
                       &m.mTerminalUsed[2]})
        *flag = (on = !on);
    // Each number is used once, from 41 for the fail state to 75 for the cutscene state, so the
    // byte checks below can tell which field stands where.
    int32_t n = 40;
    for (int32_t* field : {&m.mFailState,
                           &m.mMaxBurningHouses,
                           &m.mMaxDeadCivilians,
                           &m.mMaxDeadSquads,
                           &m.mSupplyCountRtw,
                           &m.mSupplyCountLfkf,
                           &m.mSupplyCountTlf,
                           &m.mSupplyCountLpf,
                           &m.mSupplyCountDekonp,
                           &m.mSupplyCountDoctors,
                           &m.mSupplyCountParamedicTeams,
                           &m.mSupplyCountFirefighters,
                           &m.mSupplyCountAbcFirefighters,
                           &m.mSupplyCountEngineers,
                           &m.mBurningHousesHint10,
                           &m.mBurningHousesHint11,
                           &m.mDeathsForHint17,
                           &m.mTerminalCount,
                           &m.mTerminalsUsed,
                           &m.mInitialInjured,
                           &m.mContaminatedCount,
                           &m.mDecontaminatedCount,
                           &m.mFirefighterCount,
                           &m.mEngineerCount,
                           &m.mAbcFirefighterCount,
                           &m.mHealerCount,
                           &m.mStretcherBearerCount,
                           &m.mLabIds[0],
                           &m.mLabIds[1],
                           &m.mLabIds[2],
                           &m.mTerminalIds[0],
                           &m.mTerminalIds[1],
                           &m.mTerminalIds[2],
                           &m.mChemicalAreaId,
                           &m.mCutsceneState})
        *field = ++n;
    // The times run from 2.75 in steps of 1.25, all of which a float holds exactly.
    float f = 1.5f;
    for (float* field : {&m.mHint02Time, &m.mHint07Time, &m.mHint08Time, &m.mHint13Time, &m.mHint14Time,
                         &m.mHint15Time, &m.mFirePlaneReadyTime, &m.mTerminalUseTime, &m.mIntroCameraSpeed})
        *field = (f += 1.25f);
    // Set to true so that the false found after reading proves the mark was left out of the save.
    m.mProgressConfirmed = true;
    const std::vector<uint8_t> bytes = Save(m);
    // The mission's own part, at the end of the save: objectives flag, fail state, two
    // flags, three limits, seven delays, thirteen flags, ten supply counts, eight flags,
    // three thresholds, the use time, ten counts, three flags, seven identifiers, the
    // cutscene state and the flight's speed.
    constexpr size_t kOwn = 1 + 4 + 2 + 12 + 28 + 13 + 40 + 8 + 12 + 4 + 40 + 3 + 28 + 4 + 4;
    ASSERT_GT(bytes.size(), kOwn);
    // The sizes above add up to 203 bytes. What stands before them belongs to the base class,
    // whose length is not fixed here but worked out from the whole.
    const size_t baseSize = bytes.size() - kOwn;
    const uint8_t* own = bytes.data() + baseSize;
    // The expected numbers are all below 256 and stored with the lowest byte first, so one byte is
    // enough to recognise a field. The fail state starts at 1, the first explosion mark at 1 + 4 =
    // 5, the limits at 7.
    EXPECT_EQ(own[0], 1) << "whether the objectives exist comes first";
    EXPECT_EQ(own[1], 41) << "then the fail state";
    EXPECT_EQ(own[5], 0) << "then the laboratory's explosion";
    EXPECT_EQ(own[7], 42) << "then the limits";
    // This is the offset of the ten counts, 124. Each takes four bytes, so the sixth, the
    // firefighters, begins at 124 + 20.
    const size_t counts = 1 + 4 + 2 + 12 + 28 + 13 + 40 + 8 + 12 + 4;
    EXPECT_EQ(own[counts], 58) << "the terminals on the map";
    EXPECT_EQ(own[counts + 5 * 4], 63) << "the unhurt firefighters";
    EXPECT_EQ(own[counts + 6 * 4], 64) << "the engineers before the other three";
    EXPECT_EQ(own[kOwn - 8], 75) << "the cutscene state";
    EMissionD01 read;
    ASSERT_TRUE(Load(read, bytes));
    // Saving the mission just read must give the same bytes. The alternating marks and the unique
    // numbers make this fail when reading and writing disagree about the order.
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_EQ(read.mStretcherBearerCount, m.mStretcherBearerCount);
    EXPECT_EQ(read.mTerminalIds[2], m.mTerminalIds[2]);
    EXPECT_FLOAT_EQ(read.mIntroCameraSpeed, m.mIntroCameraSpeed);
    EXPECT_FALSE(read.mProgressConfirmed) << "the confirmation is not kept";
    // The cuts run through the mission's own part, from none of it to one byte short, and each
    // time a new mission must refuse the data.
    for (size_t cut = baseSize; cut < bytes.size(); ++cut) {
        EMissionD01 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
}

TEST_F(MissionD01Test, ASaveMidCourseLoadsAndPlaysOnToTheSameSuccess) {
    EMissionD01& m = Running();
    m.OnEquipmentUsed(Squad("squad_engineer"), Terminal(1));
    m.AfterPlayerCommand("PickSendFirePlanePosition", map.Get("squad_lfkf"), nullptr);
    // With the fires out, the check before the save finishes the second objective and says so.
    // Said then throws the message away, so a repeat after the load would be seen.
    m.SetStatistic("Burning Houses", 0);
    EXPECT_EQ(m.CheckResult(), 0);
    Said();
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new EMissionD01();
    ASSERT_TRUE(Load(*loaded, bytes));
    // The old mission is deleted only after the new one has been read, and the loaded one takes
    // its place as the fixture's and as the running mission. OnSaveLoaded comes last, once the
    // mission is in place.
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    loaded->OnSaveLoaded();
    // The plane was sent before the save and its waiting time has not ended, so the loaded mission
    // must still refuse it.
    EXPECT_FALSE(loaded->MaySendFirePlane());
    EXPECT_TRUE(loaded->GetObjectives().IsDone(BLString("M01D_OBJECTIVE_02")));
    EXPECT_EQ(loaded->mTerminalsUsed, 1);
    loaded->OnEquipmentUsed(Squad("squad_engineer"), Terminal(1));
    EXPECT_EQ(loaded->mTerminalsUsed, 1) << "the first terminal was used before the save";
    // The two uses after the load join the one from the save to make three, which finishes the
    // fourth objective in the check below.
    loaded->OnEquipmentUsed(Squad("squad_engineer"), Terminal(2));
    loaded->OnEquipmentUsed(Squad("squad_engineer"), Terminal(3));
    loaded->SetStatistic("Injured Persons", 0);
    loaded->mDecontaminatedCount = loaded->mContaminatedCount;
    script.log.clear();
    EXPECT_EQ(loaded->CheckResult(), 0);
    EXPECT_EQ(Said(),
              (std::vector<std::string>{"HINT_M01D_OBJ_01A", "HINT_M01D_OBJ_03A", "HINT_M01D_OBJ_04"}))
        << "the fires' message came before the save";
    EXPECT_TRUE(Logged("progress window 0"));
    loaded->OnGildraProgressClosed();
    EXPECT_EQ(loaded->CheckResult(), 1);
}

// Every text id the mission's code names is in the string table.
TEST_F(MissionD01Test, EveryTextIdOfTheScriptIsInTheStringTable) {
    const char* data = std::getenv("Q4_TEST_DATA");
    // The project's root is found as two levels above the test data. Without the environment
    // variable the path is relative, so the test then has to run from the root.
    const std::string root = std::string(data ? data : "tests/data") + "/../../";
    std::ifstream table(root + "media-src/strings/en.tsv");
    ASSERT_TRUE(table.good());
    std::set<std::string> known;
    // The id is the text before the first tab; a line without a tab is skipped.
    for (std::string line; std::getline(table, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) known.insert(line.substr(0, tab));
    int found = 0;
    for (const char* file : {"EMissionD01.cpp", "EMissionD01Events.cpp"}) {
        std::ifstream source(root + "Game/mission/missions/addons/" + file);
        ASSERT_TRUE(source.good()) << file;
        std::stringstream text;
        text << source.rdbuf();
        const std::string code = text.str();
        // Two forms are recognised: a u"" literal made up wholly of capitals, digits and
        // underscores, and an objective's id inside BLString. A name with small letters does not
        // match, so object and file names mostly stay out.
        static const std::regex id("u\"([A-Z0-9_]+)\"|BLString\\(\"(M01D_[A-Z0-9_]+)\"\\)");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), id); it != std::sregex_iterator();
             ++it) {
            // Only one of the two groups takes part in a match, so the other form is used when the
            // first is empty.
            const std::string name = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
            // UNKNOWN is the answer for a mission that has not failed and stands for no text.
            if (name == "UNKNOWN") continue;
            ++found;
            EXPECT_TRUE(known.count(name)) << name << " (" << file << ") is not in en.tsv";
        }
    }
    // Without a lower bound the test would pass even if the pattern matched nothing at all.
    EXPECT_GE(found, 50);
    // These two are asked for by name, apart from what the scan finds.
    for (const char* id : {"ID_13", "ID_13_INFO"}) EXPECT_TRUE(known.count(id)) << id;
}

} // namespace
