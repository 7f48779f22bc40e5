// The 2014 pack's third mission on its manifest's map built in code, with the squad's
// kinds given to the map's persons: construction with its flags and fail conditions, the
// parameter file (and without it), how the map load files the quarter and picks the
// trapped persons, the supply list, the opening flight's end, the meteor's warning,
// countdown, flights, strike and cutscene end, the hint timers, the events (deaths,
// defective vehicles, fires and spark chains, injuries, the crane, arrivals, the way out),
// each failure reason, the way to success through the progress window, and the saved
// form (cut at every byte, and taken mid-course and played on).

#include "Game/effects/EFireObject.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2014_03.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "platform/os/random.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/pack2014_03manifest.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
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
using M1403 = EMission2014_03;

// The three names are the ground the tests look for on the meteor's block: Road is set by the
// fixture, Freely accessible by the map load and Barricade by the strike. Barricade is closed to
// cars and civilians alike, while Road names cars alone.
constexpr const char* kTerrains1403 = R"(<terrains>
  <terrain name="Freely accessible"><car value="1"/><civilian value="1"/></terrain>
  <terrain name="Road"><car value="1"/></terrain>
  <terrain name="Barricade"><car value="0"/><civilian value="0"/></terrain>
</terrains>)";

// The helpers build on one another: WriteParameters puts the file in place, Loaded makes the
// mission from it, Running ends the opening flight, and AtTheStrike takes the meteor up to the
// moment before its explosion. No clock runs in these tests. They call the mission's hooks by hand
// with the names and seconds a timer would give, so the order of the calls is the course of play.
class Mission2014_03Test : public MissionTest {
protected:
    // The map is built and the squad's roles are given before a mission exists, because the map
    // load in Loaded() reads names and kinds from the finished scene. The command manager has to
    // be there first, since the persons are given a command below.
    Mission2014_03Test() : map(*scene) {
        ECommandManager::CreateInstance();
        // The command is made just when the manager does not know it yet. It must be registered
        // before the loop over the persons, which assigns it by name to the firefighters.
        if (!ECommandManager::GetInstance()->FindCommand("Extinguish")) (new ECommand("Extinguish"))->Init();
        SetMissionScriptDisplay(&script);
        // The achievement's record is reached through a global getter and outlives a mission, so a
        // success in one test could otherwise still count in the next one that waits for the
        // achievement's log line.
        GetAchievements()->mRecords[M1403::kAchievement].mAchieved = false;
        map.Build(mediagen::Mission2014_03Manifest());
        // The kinds follow from the names. A search with rfind from position 0 can match at the
        // very start alone, so "squad_ff1" passes both the "squad_" and the "squad_ff" test and
        // gets the squad role and the command, while "injured01" is passed over. An actor that is
        // no EPerson gets an empty name and is skipped before its null pointer is used.
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            auto* p = dynamic_cast<EPerson*>(n->value);
            const std::string name = p ? p->GetNarrowName().GetText() : "";
            if (name.rfind("squad_", 0) != 0) continue;
            p->mRole = std::make_unique<PersonRoleInfo>(p, EPerson::kRoleSquad);
            if (name.rfind("squad_ff", 0) == 0) p->AssignCommand("Extinguish", true);
            if (name == "squad_doctor") p->mRole->mCanHeal = true;
            if (name == "squad_bearer") p->mRole->mIsStretcherBearer = true;
        }
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value)) {
                const std::string name = v->GetNarrowName().GetText();
                // One vehicle is held back by its full name, the reserves by their prefix. They
                // are marked as waiting and also hidden, and Running() relies on the mark: it
                // shows the vehicles without it and leaves these out of sight until the mission
                // calls them.
                if (name == mediagen::kQ1403HeldBack || name.rfind(mediagen::kQ1403ReservePrefix, 0) == 0) {
                    v->mWaitForMission = true;
                    v->Hide();
                }
            }
        // With a fixed seed, whatever draws from this generator gives the same results in each
        // run, so a failing test can be repeated.
        os::srand(7);
        // The terrain types the block changes between.
        std::string utf16 = "\xFF\xFE";
        // Writes the XML as UTF-16 in little-endian order: after the mark FF FE each character is
        // followed by a zero byte, so '<' becomes 3C 00. This holds for plain ASCII text, so a
        // terrain name with other letters would need a real conversion. The file must be written
        // before the terrain types are loaded.
        for (const char* c = kTerrains1403; *c; ++c) {
            utf16.push_back(*c);
            utf16.push_back('\0');
        }
        mod.Write("Specs/terrain.xml", utf16);
        GetTerrainTypes()->Load();
        // The block starts as Road, a type different from the one the map load gives it. A load
        // that left the block alone would therefore be noticed.
        map.Get<EVirtualObject>("meteor_block")->SetTerrainType("Road");
    }
    ~Mission2014_03Test() override {
        // The running mission is unhooked before it is deleted, so the global pointer does not
        // outlive it. It is compared with this fixture's own mission first, which is why the tests
        // that register a mission on the stack must put this one back before they end.
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        SetMissionScriptDisplay(nullptr);
        // The objects outlive this destructor's body, so their commands are taken off before the
        // manager is destroyed.
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) object->RemoveAllCommands();
        ECommandManager::DestroyInstance();
        GetTerrainTypes()->Clear();
    }
    // The shipped parameters, with some values replaced or keys left out ("" drops it).
    void WriteParameters(const std::vector<std::pair<std::string, std::string>>& changes = {}) {
        // Starts from the shipped list and copies each pair, so the changes stay within this call.
        // If a key is changed twice, the later value holds. A key that is not among the shipped
        // ones has no effect and gives no error, so a misspelt key in a test goes unnoticed here.
        std::vector<std::pair<std::string, std::string>> values;
        for (auto [key, value] : mediagen::Mission2014_03Parameters()) {
            for (const auto& [k, v] : changes)
                if (k == key) value = v;
            if (!value.empty()) values.emplace_back(key, value);
        }
        base.WriteParameters(M1403::kParameterFile, values);
    }
    M1403& Loaded() {
        // The fixture owns a single mission, and each call replaces it. A reference from an
        // earlier Loaded() or Running() is dead afterwards, so a test that starts a second round
        // must go on with the new reference. The mission is registered as the running one before
        // the game starts it.
        delete mission;
        mission = new M1403();
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // Started on the shipped parameters (with changes), its opening flight over, nothing
    // said yet.
    M1403& Running(const std::vector<std::pair<std::string, std::string>>& changes = {}) {
        // The file has to be written before Loaded(), because the parameters are read during the
        // load. An empty list of changes gives the shipped values.
        WriteParameters(changes);
        M1403& m = Loaded();
        m.OnCameraPathEnded();
        // The squad's vehicles have driven in from their start points (the reserves wait).
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value); v && !v->mWaitForMission) v->Show();
        // Reading the queue also empties it. Together with the two cleared logs this gives each
        // test a blank start, so it can compare whole lists of messages and not just search them.
        Said();
        script.log.clear();
        display.log.clear();
        return m;
    }
    // Running, and the meteor's cutscene reached the strike's moment by its hooks.
    M1403& AtTheStrike(M1403& m) {
        // Needs a mission from Running(): while the opening flight lasts, the impact would find
        // another cutscene and start nothing. The four hooks are the warning, the impact that
        // starts the approach, the approach's end, and the wait that starts the close-up. The
        // caller then sends "meteor_start_explosion" for the strike itself.
        m.OnTimer("meteor_warning", 180.0f);
        m.OnTimer("meteor_impact", 240.0f);
        m.OnCameraPathEnded();
        m.OnTimer("meteor_goto_wait", 1.0f);
        return m;
    }
    // Returns what was queued since the last call and clears it, so the order of calls in a test
    // matters. Called as a bare statement it discards old messages. Emptying the queue also lets
    // the mission go on where it waits for the supervisor to finish speaking, as it does before a
    // success.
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
    // The mission offers adding and reading, so the wanted value is reached by the difference: a
    // statistic at 2 that should be 0 gets -2 added.
    static void SetStatistic(M1403& m, const char* name, int value) {
        m.AddStatistic(name, value - m.GetStatistic(name));
    }
    static const EMissionTimer* Timer(M1403& m, const std::string& name) {
        return m.GetTimers().Find(BLString(name.c_str()));
    }
    // Gives false both for a stopped timer and for one that does not exist. Tests that must know
    // the timer is gone compare Timer() with null.
    static bool Runs(M1403& m, const std::string& name) {
        const EMissionTimer* t = Timer(m, name);
        return t && t->mRunning;
    }
    static bool Flag(M1403& m, const char16_t* name) { return m.GetFlagList().IsSet(name); }
    static std::string Raised(M1403& m) { return m.GetFailList().GetRaisedReason().ToNarrow().GetText(); }
    EGenericObject* Object(const char* name) const { return map.Get(name); }
    EPerson* Person(const char* name) const { return map.Get<EPerson>(name); }
    EVehicle* Vehicle(const char* name) const { return map.Get<EVehicle>(name); }
    std::vector<EGenericObject*> Named(const char* name) const {
        // The objects come in the order of the scene's list. The test of the filed quarter
        // compares identifier lists element by element and so depends on this order.
        std::vector<EGenericObject*> found;
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* o = dynamic_cast<EGenericObject*>(n->value); o && o->GetNarrowName() == name)
                found.push_back(o);
        return found;
    }
    // A fire child that can burn, for objects the tests set alight.
    EFireObject* GiveFire(EGenericObject* object) {
        // The fire gets some fuel so that it can burn, and it is linked both ways: it knows its
        // object as parent, and the object lists it among its fires. A test that wants to see a
        // starter or receiver light up must call this before the event.
        auto* fire = map.File(new EFireObject(), std::string(object->GetNarrowName().GetText()) + " fire");
        fire->mFuel = 1.0f;
        fire->mParent = object;
        object->mFireChildren.push_back(fire);
        return fire;
    }
    static bool Burns(EGenericObject* object) {
        for (EFireObject* fire : object->mFireChildren)
            if (fire && fire->mBurning) return true;
        return false;
    }
    // A person or vehicle set down elsewhere, in the grid's cells of that place.
    void Move(EGenericObject* object, float x, float y) {
        // The object leaves the grid before its position changes and returns after its bounds are
        // set, so it is filed by its new place and no entry stays behind at the old one. The box
        // is 40 units wide and deep and 180 high: at x = 100 it reaches from 80 to 120.
        scene->GetGrid().RemoveActor(object, true);
        object->SetPosition(x, y, 0.0f);
        object->mBoundsCentre = object->mPosition;
        object->mBoxMin = VisVector_cl(x - 20, y - 20, 0, 1);
        object->mBoxMax = VisVector_cl(x + 20, y + 20, 180, 1);
        scene->GetGrid().AddActor(object);
    }
    // The offset lets several actors stand in the block side by side. Offsets of 50 and 100 give
    // boxes from 30 to 70 and from 80 to 120 around the block's centre, so they do not overlap.
    void IntoTheBlock(EGenericObject* object, float dx = 0.0f) {
        Move(object, mediagen::kQ1403BlockX + dx, mediagen::kQ1403BlockY);
    }
    // Every objective done and the fires out.
    void AllDone(M1403& m) {
        // Sets the inputs and nothing more. The objectives are marked as done by the next
        // CheckResult, which also queues their messages, so a success needs the queue emptied and
        // a further call.
        m.mBlockedRemaining = 0;
        SetStatistic(m, "Injured Persons", 0);
        SetStatistic(m, "Burning Houses", 0);
        SetStatistic(m, "Burning Objects", 0);
        SetStatistic(m, "Burning Vehicles", 0);
    }

    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    // Owned by the fixture: Loaded() deletes the old one and the destructor the last one. It stays
    // null in tests that build their mission on the stack alone.
    M1403* mission = nullptr;
};

// --- Construction, parameters and set-up --------------------------------------------------

TEST_F(Mission2014_03Test, ConstructionListsTheFlagsAndFailConditionsInTheirOrder) {
    M1403 m;
    EXPECT_EQ(m.GetMissionIndex(), 23);
    std::vector<std::string> flags;
    for (const EMissionFlag& f : m.GetFlagList()) {
        flags.push_back(f.mName.ToNarrow().GetText());
        EXPECT_FALSE(f.mSet);
    }
    // Eleven hints, 00 to 10, fill the first places and seven supply hints, 00 to 06, follow from
    // index 11, which makes 18. The test reads them by position, so a flag put in between shifts
    // the rest and shows up here.
    ASSERT_EQ(flags.size(), 18u);
    for (int i = 0; i <= 10; ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "M03_sw2014_hint%02d", i);
        EXPECT_EQ(flags[size_t(i)], id);
    }
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(flags[size_t(11 + i)], "M03_sw2014_hint_supply0" + std::to_string(i));
    // The order of the conditions has a meaning in play: when several are raised, the one that
    // stands first in this list is reported, as the test of the deaths shows.
    ASSERT_EQ(m.GetFailList().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(std::string(m.GetFailList()[size_t(i)].mReasonId.ToNarrow().GetText()),
                  "M03_sw2014_fail0" + n);
        EXPECT_EQ(std::string(m.GetFailList()[size_t(i)].mSupervisorId.ToNarrow().GetText()),
                  "M03_sw2014_superv_fail0" + n);
        EXPECT_EQ(m.GetFailList()[size_t(i)].mValue, 1);
    }
    EXPECT_TRUE(m.GetReinforcementRequests().empty()) << "the map load builds the supply list";
    EXPECT_FALSE(m.MayPlayDogSearchSound());
    EXPECT_FLOAT_EQ(m.GetScoreMultiplier(), 1.0f);
}

TEST_F(Mission2014_03Test, WithoutTheFileTheDefaultsHoldAndNoSparkDelayIsRead) {
    // Loaded() is called without WriteParameters, so no parameter file exists and the values below
    // are the mission's own defaults.
    M1403& m = Loaded();
    const std::pair<const char*, float> timers[] = {{"hint_resureDog", 80.0f},
                                                    {"hint_bkf", 90.0f},
                                                    {"meteor_warning", 240.0f},
                                                    {"meteor_impact", 300.0f},
                                                    {"meteor_impact_warning1", 90.0f},
                                                    {"meteor_impact_warning2", 180.0f},
                                                    {"meteor_impact_warning3", 255.0f},
                                                    {"meteor_countdown", 1.0f},
                                                    {"meteor_goto_wait", 1.0f},
                                                    {"meteor_start_explosion", 1.0f},
                                                    {"camera_shake", 1.0f},
                                                    {"meteor_explosion_wait", 1.0f},
                                                    {"mod:Audio/FX/destruction/meteorsound01.wav", 1.0f}};
    for (const auto& [name, seconds] : timers) {
        const EMissionTimer* t = Timer(m, name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_FLOAT_EQ(t->mDuration, seconds) << name;
        EXPECT_FALSE(t->mRunning) << name;
    }
    EXPECT_EQ(Timer(m, "meteor_countdown")->mMode, 0) << "the countdown repeats";
    // The shown countdown starts from the same value as the impact timer, 300 seconds here. The
    // next test finds the two equal again with 75.6 from the file.
    EXPECT_FLOAT_EQ(m.mMeteorCountdown, 300.0f);
    for (const EMissionCameraFlight& path : m.mCameraPaths) {
        EXPECT_FLOAT_EQ(path.mStartSpeed, 50.0f);
        EXPECT_FLOAT_EQ(path.mSpeed, 200.0f);
    }
    EXPECT_EQ(m.mCameraPaths[1].mName.ToNarrow(), "Meteoritenhagel1");
    EXPECT_FLOAT_EQ(m.mShakeDuration, 0.1f);
    EXPECT_FLOAT_EQ(m.mShakeStrength, 10.0f);
    EXPECT_EQ(m.mHint02BurningHouses, 1);
    EXPECT_EQ(m.mHint03BurningHouses, 2);
    EXPECT_EQ(m.mMaxBurningHouses, 3);
    EXPECT_EQ(m.mMaxSquadCarsLost, 1);
    // The groups come from the map only, without a delay.
    ASSERT_FALSE(m.mSparkGroups.GetGroups().empty());
    // A delay of -1 marks a group for which no value was read. It differs from 0, which a group
    // gets when the file is there but lacks its key, as "spark02b" does in the next test.
    for (const EMissionObjectGroup& g : m.mSparkGroups.GetGroups()) EXPECT_FLOAT_EQ(g.mDelay, -1.0f);
    EXPECT_TRUE(Logged("soundtrack 2014_03 0.00"));
    EXPECT_TRUE(Logged("music 0.00"));
    EXPECT_EQ(m.mCutsceneState, M1403::kOpeningFlight);
    EXPECT_TRUE(m.mObjectivesSet);
}

TEST_F(Mission2014_03Test, TheFileSetsEveryValueAndAMissingKeyReadsZero) {
    // One value is changed and two keys are dropped, to tell a missing key from a missing file.
    WriteParameters({{"Meteor_Impact", "75.6"}, {"CS_Meteor_shake_strenght", ""}, {"Time_Spark02b", ""}});
    M1403& m = Loaded();
    EXPECT_FLOAT_EQ(Timer(m, "meteor_impact")->mDuration, 75.6f);
    EXPECT_FLOAT_EQ(m.mMeteorCountdown, 75.6f);
    EXPECT_FLOAT_EQ(Timer(m, "meteor_warning")->mDuration, 180.0f);
    EXPECT_FLOAT_EQ(Timer(m, "mod:Audio/FX/destruction/meteorsound02.wav")->mDuration, 1.8f);
    EXPECT_FLOAT_EQ(m.mShakeDuration, 1.5f);
    // The key is missing while the file exists, so the value becomes 0 and not the default of 10
    // that holds without any file. A parameter file therefore has to name every value that should
    // not be zero.
    EXPECT_FLOAT_EQ(m.mShakeStrength, 0.0f);
    EXPECT_FLOAT_EQ(m.mCameraPaths[0].mStartSpeed, 4.0f);
    EXPECT_FLOAT_EQ(m.mCameraPaths[2].mSpeed, 6.0f);
    EXPECT_EQ(m.mMaxBurningHouses, 6);
    EXPECT_EQ(m.mSupplyInjuredFF, 2);
    // The four keyed groups come first, in the keys' order, with their delays.
    const auto& groups = m.mSparkGroups.GetGroups();
    ASSERT_GE(groups.size(), 4u);
    const std::pair<const char*, float> delays[] = {
        {"spark01a", 45.0f}, {"spark01b", 60.0f}, {"spark02a", 45.0f}, {"spark02b", 0.0f}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(std::string(groups[i].mName.GetText()), delays[i].first);
        EXPECT_FLOAT_EQ(groups[i].mDelay, delays[i].second) << delays[i].first;
    }
}

TEST_F(Mission2014_03Test, TheMapLoadFilesTheQuarterByName) {
    // An object that only contains "recoverableA", one spark without an underscore.
    auto* notAPerson = map.File(new EObject(), "box_recoverableA", 0, 0);
    auto* loneSpark = map.File(new EObject(), "sparkle", 0, 0);
    // This name fits two rules at once, and its capital S checks that the stage's prefix is
    // matched without regard to case. It has to turn up both in the first stage and among the fire
    // starters.
    auto* both = map.File(new EObject(), "S1_firestarter_x", 0, 0);
    M1403& m = Loaded();
    const auto ids = [&](const char* name) {
        std::vector<int32_t> out;
        for (EGenericObject* o : Named(name)) out.push_back(o->GetID());
        return out;
    };
    EXPECT_EQ(m.mWaveOneIds, ids("wave1"));
    EXPECT_EQ(m.mWaveTwoIds, ids("wave2"));
    std::vector<int32_t> stageOne = ids("s1_car");
    stageOne.push_back(both->GetID());
    // The extra object was added to the scene after the manifest's cars, so its identifier comes
    // last in the expected list.
    EXPECT_EQ(m.mStageOneIds, stageOne);
    EXPECT_EQ(m.mStageTwoIds.size(), 2u);
    for (const char* name : {"s2_crater", "s2_firestarter01"}) {
        EXPECT_TRUE(Object(name)->mHidden) << name;
        EXPECT_TRUE(Object(name)->mObjectFlags & M1403::kFlagHiddenUntilShown) << name;
    }
    // Starters: whatever rule filed them before.
    EXPECT_EQ(m.mFireStarterIds, (std::vector<int32_t>{Object("s2_firestarter01")->GetID(),
                                                       Object("firestarter02")->GetID(), both->GetID()}));
    EXPECT_EQ(m.mMeteorWarningId, Object("meteor_warning")->GetID());
    EXPECT_EQ(m.mMeteorImpactId, Object("meteor_impact")->GetID());
    EXPECT_EQ(m.mMeteorSmokeId, Object("meteor_smoke")->GetID());
    for (const char* name : {"meteor_warning", "meteor_impact", "meteor_smoke"})
        EXPECT_TRUE(Object(name)->mHidden) << name;
    auto* block = map.Get<EVirtualObject>("meteor_block");
    EXPECT_EQ(m.mMeteorBlockId, block->GetID());
    EXPECT_EQ(m.mMeteorBlockAreaId, block->GetID());
    EXPECT_EQ(block->GetTerrainType(), BLString("Freely accessible"));
    // Spark groups by the name before the first underscore; the sparks hidden.
    const EMissionObjectGroup* g = nullptr;
    // The group is looked up by name because its place in the list depends on the keys and on the
    // map. The pointer stays null if no group fits, so it is checked before it is used.
    for (const EMissionObjectGroup& group : m.mSparkGroups.GetGroups())
        if (group.mName == BLString("spark02b")) g = &group;
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->mStartId, Object("spark02b_start")->GetID());
    EXPECT_EQ(g->mReceiverId, Object("spark02b_receiver")->GetID());
    // The start and the receiver have fields of their own, so the members hold just the object
    // that shows the sparks. That is the one the load hides.
    EXPECT_EQ(g->mMemberIds, std::vector<int32_t>{Object("spark02b")->GetID()});
    EXPECT_TRUE(Object("spark02b")->mHidden);
    bool lone = false;
    for (const EMissionObjectGroup& group : m.mSparkGroups.GetGroups())
        if (group.mName == BLString("sparkle"))
            lone = group.mMemberIds == std::vector<int32_t>{loneSpark->GetID()};
    EXPECT_TRUE(lone) << "a spark name without an underscore names its group whole";
    // The name contains "recoverableA", but the object is no person, so the choice of the trapped
    // must leave its flags alone.
    EXPECT_FALSE(notAPerson->mObjectFlags & M1403::kFlagHiddenUntilShown);
}

TEST_F(Mission2014_03Test, TheTrappedAreChosenByCountAndTheOthersLeaveTheScene) {
    // A fourth and fifth person of group B; with 2 kept, three go. Group A keeps all
    // three when more are asked for than there are.
    map.Person("recoverableB3", 1, 700, 300);
    map.Person("recoverableB4", 1, 800, 300);
    map.Person("recoverableB5", 1, 900, 300);
    WriteParameters({{"NumBlockedPersonsA", "9"}, {"NumBlockedPersonsB", "2"}, {"NumBlockedPersonsC", "0"}});
    // The names are noted before the load, because persons who are not chosen leave the scene and
    // could not be listed afterwards. A search inside the name is used and not a prefix test.
    // Group B must hold five by now, the two of the manifest and the three added above.
    std::vector<std::string> names[3];
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        const std::string name = n->value->GetNarrowName().GetText();
        for (int i = 0; i < 3; ++i)
            if (name.find(std::string("recoverable") + char('A' + i)) != std::string::npos)
                names[i].push_back(name);
    }
    ASSERT_EQ(names[1].size(), 5u);
    M1403& m = Loaded();
    const size_t expected[3] = {3, 2, 0};
    for (int i = 0; i < 3; ++i) {
        size_t stayed = 0;
        for (const std::string& name : names[i]) {
            // Searched anew for each name after the load: a person who is not found has left the
            // scene, and one who is found counts as kept and must carry the flag that holds him
            // hidden. The expected numbers are 3 for group A, where 9 were asked for but 3 exist,
            // 2 of 5 for B, and none for C.
            Actor* person = nullptr;
            for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
                if (n->value->GetNarrowName() == name.c_str()) person = n->value;
            if (!person) continue;
            ++stayed;
            EXPECT_TRUE(static_cast<EPerson*>(person)->mObjectFlags & M1403::kFlagHiddenUntilShown) << name;
        }
        EXPECT_EQ(stayed, expected[i]) << "group " << char('A' + i);
    }
    // The three lists serve the choice during the load and are empty once it is made. Code that
    // runs later cannot use them to find the trapped.
    EXPECT_TRUE(m.mRecoverableAIds.empty());
    EXPECT_TRUE(m.mRecoverableBIds.empty());
    EXPECT_TRUE(m.mRecoverableCIds.empty());
}

TEST_F(Mission2014_03Test, TheSupplyListBringsEachTypeOrAnAmbulanceForTheHelicopter) {
    M1403& m = Loaded();
    const struct {
        int32_t type;
        const char* hint;
        int32_t replacement;
    } rows[] = {{8, "M03_sw2014_hint_supply00", 8},   {200, "M03_sw2014_hint_supply01", 200},
                {7, "M03_sw2014_hint_supply02", 7},   {24, "M03_sw2014_hint_supply03", 24},
                {22, "M03_sw2014_hint_supply03", 24}, {1, "M03_sw2014_hint_supply04", 1}};
    // Each type asked for is searched by its key. Type 22 is the one row whose replacement differs
    // from its key: it brings type 24 and shares that type's hint.
    for (const auto& row : rows) {
        const EReinforcementRequest* found = nullptr;
        for (const EReinforcementRequest& r : m.GetReinforcementRequests())
            if (r.mKey == row.type) found = &r;
        ASSERT_NE(found, nullptr) << row.type;
        EXPECT_EQ(found->mHintId.ToNarrow(), row.hint) << row.type;
        EXPECT_EQ(found->mVehicleType, row.replacement) << row.type;
    }
}

TEST_F(Mission2014_03Test, AMapWithoutTheBlockKeepsItsGroundAndTheStrikeFindsNobody) {
    // The block is taken away before Running(), since the load looks for it by name and stores its
    // identifier. Without it both identifiers stay at -1, and the strike has to cope with that: it
    // still counts as done and gives its message, but it finds nobody to fail for.
    scene->RemoveActor(map.Get<EVirtualObject>("meteor_block"));
    M1403& m = Running();
    EXPECT_EQ(m.mMeteorBlockId, -1);
    EXPECT_EQ(m.mMeteorBlockAreaId, -1);
    AtTheStrike(m);
    m.OnTimer("meteor_start_explosion", 2.0f);
    EXPECT_TRUE(m.mMeteorStruck);
    EXPECT_FALSE(m.GetFailList().IsAnyRaised());
    EXPECT_TRUE(Has(Said(), "M03_sw2014_superv_obj02"));
}

// --- The timed course ---------------------------------------------------------------------

TEST_F(Mission2014_03Test, TheOpeningFlightsEndStartsThePlayTheObjectivesAndTheFirstSparkChain) {
    WriteParameters();
    M1403& m = Loaded();
    EXPECT_TRUE(m.IsCameraPathHeld() == false) << "the opening flight looks along its course";
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, M1403::kNoCutscene);
    EXPECT_TRUE(m.IsCameraPathHeld());
    EXPECT_TRUE(Logged("unit bars closed"));
    for (const char* t : {"hint_resureDog", "hint_bkf", "meteor_warning", "spark01a_timer"})
        EXPECT_TRUE(Runs(m, t)) << t;
    // These three must wait. The impact and the countdown are started by the meteor's warning, and
    // the second chain by a fire on its start object. The first chain alone starts with the play.
    for (const char* t : {"meteor_impact", "meteor_countdown", "spark02a_timer"})
        EXPECT_FALSE(Runs(m, t)) << t;
    EXPECT_FLOAT_EQ(Timer(m, "spark01a_timer")->mDuration, 45.0f);
    EXPECT_FALSE(Object("spark01a")->mHidden);
    EXPECT_TRUE(Object("spark02a")->mHidden);
    // Four trapped kept (2 + 1 + 1), two hurt in the open besides them.
    EObjectiveList& objectives = m.GetObjectives();
    const EObjective* trapped = objectives.Find(BLString("M2014_03_OBJECTIVE_01"));
    ASSERT_NE(trapped, nullptr);
    // The total is fixed from the persons the load kept. Later counts are measured against it, so
    // it must not shrink as persons are freed.
    EXPECT_EQ(trapped->mTotal, 4);
    EXPECT_EQ(m.mBlockedRemaining, 4);
    EXPECT_NE(objectives.Find(BLString("M2014_03_OBJECTIVE_02")), nullptr);
    EXPECT_NE(objectives.Find(BLString("M2014_03_OBJECTIVE_03")), nullptr);
}

TEST_F(Mission2014_03Test, TheHintTimersGiveTheirHintsOnceAndASetFlagSilencesThem) {
    M1403& m = Running();
    const std::pair<const char*, const char*> hints[] = {{"hint_resureDog", "M03_sw2014_hint04"},
                                                         {"hint_bkf", "M03_sw2014_hint05"},
                                                         {"meteor_impact_warning1", "M03_sw2014_hint07"},
                                                         {"meteor_impact_warning2", "M03_sw2014_hint08"},
                                                         {"METEOR_IMPACT_WARNING3", "M03_sw2014_hint09"}};
    for (const auto& [timer, hint] : hints) {
        // Each timer is sent twice, and the second call has to stay silent, because the hint's
        // flag was set by the first. The last name is in capitals, which checks that timer names
        // are compared without regard to case.
        m.OnTimer(timer, 1.0f);
        EXPECT_EQ(Said(), std::vector<std::string>{hint}) << timer;
        m.OnTimer(timer, 1.0f);
        EXPECT_TRUE(Said().empty()) << timer << " twice";
    }
    // Restored from a save: the warning hint already given stays silent.
    M1403& again = Running();
    // Sets the flag by hand, as a loaded save would have it. This mission is new, and the one
    // behind the earlier reference was deleted when Running() was called again.
    again.GetFlagList().Find(u"M03_sw2014_hint07")->mSet = true;
    again.OnTimer("meteor_impact_warning1", 1.0f);
    EXPECT_TRUE(Said().empty());
}

TEST_F(Mission2014_03Test, TheWarningShowsTheMarkerAndStartsTheCountdownWhichStopsAtZero) {
    // The value with a fraction shows how the countdown rounds: the display cuts to whole seconds,
    // so 75.6 reads as 01:15 and not 01:16.
    M1403& m = Running({{"Meteor_Impact", "76.6"}});
    m.OnTimer("meteor_warning", 180.0f);
    EXPECT_EQ(Said(), std::vector<std::string>{"M03_sw2014_superv_obj01"});
    EXPECT_FALSE(Object("meteor_warning")->mHidden);
    for (const char* t : {"meteor_impact", "meteor_countdown", "meteor_impact_warning1",
                          "meteor_impact_warning2", "meteor_impact_warning3"})
        EXPECT_TRUE(Runs(m, t)) << t;
    EXPECT_TRUE(Logged("music 0.10"));
    std::vector<EGenericObject*> radar;
    m.CollectRadarSpecials(radar);
    EXPECT_EQ(radar, std::vector<EGenericObject*>{Object("meteor_warning")});
    // A second warning does nothing.
    m.OnTimer("meteor_warning", 180.0f);
    EXPECT_TRUE(Said().empty());
    const std::pair<float, const char*> steps[] = {
        {1.0f, "01:15"}, {14.6f, "01:01"}, {60.0f, "00:01"}, {1.0f, "00:00"}, {1.0f, "00:00"}};
    // The countdown takes off the seconds it is given: 76.6 - 1 = 75.6, then - 14.6 = 61, then -
    // 60 = 1, then 0. The last step would give -1, but the value stops at 0 and the text remains
    // 00:00.
    for (const auto& [seconds, text] : steps) {
        m.OnTimer("meteor_countdown", seconds);
        EXPECT_EQ(display.countdown, text) << seconds;
    }
    EXPECT_FLOAT_EQ(m.mMeteorCountdown, 0.0f);
}

TEST_F(Mission2014_03Test, TheImpactStartsTheApproachOnlyWithoutAnotherCutsceneAndOnlyOnce) {
    M1403& m = Running();
    m.OnTimer("meteor_warning", 180.0f);
    // Another cutscene is set by hand. An impact that comes now is dropped and not put off, since
    // the timer is a one-shot and nothing starts it again. The later calls in this test send it by
    // hand.
    m.mCutsceneState = M1403::kCloseUpFlight;
    m.OnTimer("meteor_impact", 240.0f);
    EXPECT_FALSE(m.mMeteorApproachStarted) << "the meteor's course stops here";
    EXPECT_EQ(m.mCutsceneState, M1403::kCloseUpFlight);
    EXPECT_EQ(Timer(m, "meteor_impact")->mMode, 1) << "one-shot: it does not come again";
    m.mCutsceneState = M1403::kNoCutscene;
    m.OnTimer("meteor_impact", 240.0f);
    EXPECT_TRUE(m.mMeteorApproachStarted);
    EXPECT_EQ(m.mCutsceneState, M1403::kApproachFlight);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    EXPECT_TRUE(m.IsCameraPathHeld());
    // With the state free again, the started mark alone must keep a second approach from flying.
    m.mCutsceneState = M1403::kNoCutscene;
    m.OnTimer("meteor_impact", 240.0f);
    EXPECT_EQ(m.mCutsceneState, M1403::kNoCutscene) << "the approach flies once";
}

TEST_F(Mission2014_03Test, TheApproachsEndStartsTheCloseUpTheShakeAndEachSoundByItsTimer) {
    M1403& m = Running();
    m.OnTimer("meteor_warning", 180.0f);
    m.OnTimer("meteor_impact", 240.0f);
    script.log.clear();
    m.OnCameraPathEnded();
    EXPECT_TRUE(Logged("music 0.30"));
    EXPECT_FALSE(Object("meteor_impact")->mHidden);
    for (const char* t :
         {"meteor_goto_wait", "meteor_start_explosion", "camera_shake",
          "mod:Audio/FX/destruction/meteorsound01.wav", "mod:Audio/FX/destruction/meteorsound02.wav",
          "mod:Audio/FX/destruction/meteorsound03.wav"})
        EXPECT_TRUE(Runs(m, t)) << t;
    script.log.clear();
    // For the sounds the timer's name is the path of the sample, so the hook plays what it is
    // called. The whole log is compared, which shows that no other sound came with it.
    m.OnTimer("mod:Audio/FX/destruction/meteorsound02.wav", 1.8f);
    EXPECT_EQ(script.log, std::vector<std::string>{"sample 2d mod:Audio/FX/destruction/meteorsound02.wav"});
    m.OnTimer("meteor_goto_wait", 1.0f);
    EXPECT_EQ(m.mCutsceneState, M1403::kCloseUpFlight);
    m.OnTimer("camera_shake", 2.0f);
    EXPECT_TRUE(m.GetCutscene()->IsShaking());
    // The close-up's end waits, then the cutscene ends.
    m.OnCameraPathEnded();
    EXPECT_TRUE(Runs(m, "meteor_explosion_wait"));
    display.log.clear();
    m.OnTimer("meteor_explosion_wait", 3.0f);
    EXPECT_EQ(m.mCutsceneState, M1403::kNoCutscene);
    EXPECT_TRUE(Logged("unit bars closed"));
    EXPECT_EQ(display.Count("cursor"), 1);
}

TEST_F(Mission2014_03Test, TheStrikeOnAnEmptyBlockBarsItShowsTheSecondStageAndLightsTheStarters) {
    M1403& m = Running();
    // The fires must be there before the strike, which lights the fires attached to the starters.
    // One starter stands in the open and one in the hidden second stage, so both have to be
    // reached.
    EFireObject* starter = GiveFire(Object("firestarter02"));
    EFireObject* stageTwo = GiveFire(Object("s2_firestarter01"));
    AtTheStrike(m);
    // Discards the warning's message, so that the next comparison sees the strike's message alone.
    Said();
    m.OnTimer("meteor_start_explosion", 2.0f);
    EXPECT_TRUE(m.mMeteorStruck);
    EXPECT_FALSE(m.GetFailList().IsAnyRaised());
    EXPECT_EQ(Said(), std::vector<std::string>{"M03_sw2014_superv_obj02"});
    EXPECT_EQ(map.Get<EVirtualObject>("meteor_block")->GetTerrainType(), BLString("Barricade"));
    for (EGenericObject* car : Named("s1_car")) EXPECT_TRUE(car->mHidden);
    for (const char* name : {"s2_crater", "s2_firestarter01"}) {
        EXPECT_FALSE(Object(name)->mHidden) << name;
        EXPECT_FALSE(Object(name)->mObjectFlags & M1403::kFlagHiddenUntilShown) << name;
    }
    EXPECT_TRUE(Object("meteor_warning")->mHidden);
    EXPECT_FALSE(Object("meteor_smoke")->mHidden);
    EXPECT_TRUE(starter->mBurning);
    EXPECT_TRUE(stageTwo->mBurning);
    // Once only.
    m.OnTimer("meteor_start_explosion", 2.0f);
    EXPECT_TRUE(Said().empty());
}

TEST_F(Mission2014_03Test, WhatStandsInTheBlockAtTheStrikeFailsTheMissionAndIsStruck) {
    M1403& m = Running();
    EVehicle* parked = Vehicle("squad_gtf");
    EVehicle* broken = Vehicle("squad_rw");
    EPerson* healthy = Person("squad_ff1");
    EPerson* hurt = Person("injured01");
    // The two vehicles show both sides of the rule. The first is whole at 100 of 100 and must end
    // defective at 0. The second is already defective with 5 left, and that 5 must still be there
    // after the strike.
    parked->mHealth = parked->mMaxHealth = 100.0f;
    broken->mHealth = 5.0f;
    broken->mDefective = true;
    IntoTheBlock(parked, -100);
    IntoTheBlock(broken, 100);
    IntoTheBlock(healthy, 50);
    IntoTheBlock(hurt, -50);
    const float hurtLife = hurt->mLife;
    AtTheStrike(m);
    Said();
    m.OnTimer("meteor_start_explosion", 2.0f);
    // Anyone or anything in the block raises the failure, and the message for a cleared block must
    // then not be given.
    EXPECT_EQ(Raised(m), "M03_sw2014_fail04");
    EXPECT_FALSE(Has(Said(), "M03_sw2014_superv_obj02"));
    EXPECT_TRUE(parked->mDefective);
    EXPECT_FLOAT_EQ(parked->mHealth, 0.0f);
    EXPECT_FLOAT_EQ(broken->mHealth, 5.0f) << "an already defective vehicle takes no damage";
    EXPECT_NE(healthy->mLifeState, EPerson::kHealthy);
    EXPECT_EQ(hurt->mLifeState, EPerson::kInjured) << "the injured are not killed";
    EXPECT_FLOAT_EQ(hurt->mLife, hurtLife);
    // The failure waits for the cutscene's end.
    EXPECT_EQ(m.CheckResult(), 0);
    // The close-up's end starts the last wait, and that wait ends the cutscene. Until then
    // CheckResult returns 0 although the reason is already raised. Afterwards it returns 2, the
    // value for a failure, and the text identifiers can be read.
    m.OnCameraPathEnded();
    m.OnTimer("meteor_explosion_wait", 3.0f);
    EXPECT_EQ(m.CheckResult(), 2);
    EXPECT_EQ(m.GetFailureTextId().ToNarrow(), "M03_sw2014_fail04");
    EXPECT_EQ(m.GetFailureSupervisorId().ToNarrow(), "M03_sw2014_superv_fail04");
}

TEST_F(Mission2014_03Test, AnInjuredPersonAloneInTheBlockStillFailsTheMission) {
    M1403& m = Running();
    // Nobody else is in the block, so the failure must come from the injured person, even though
    // the strike leaves his state as it was.
    IntoTheBlock(Person("injured02"));
    AtTheStrike(m);
    m.OnTimer("meteor_start_explosion", 2.0f);
    EXPECT_EQ(Raised(m), "M03_sw2014_fail04");
    EXPECT_EQ(Person("injured02")->mLifeState, EPerson::kInjured);
}

// --- Events -------------------------------------------------------------------------------

TEST_F(Mission2014_03Test, DeathsRaiseTheirConditionsAndTheFirstAddedIsShown) {
    M1403& m = Running();
    m.OnPersonDied(nullptr);
    EXPECT_FALSE(m.GetFailList().IsAnyRaised());
    // The order of the two deaths is chosen on purpose: the squad member dies first and raises
    // fail02, then the civilian raises fail01. The reported reason changes to fail01, so it
    // depends on the place in the list and not on the time.
    m.OnPersonDied(Person("squad_ff2"));
    EXPECT_EQ(Raised(m), "M03_sw2014_fail02");
    m.OnPersonDied(Person("injured01"));
    EXPECT_EQ(Raised(m), "M03_sw2014_fail01") << "the civilian's condition comes first in the list";
    EXPECT_EQ(m.GetFailureSupervisorId().ToNarrow(), "M03_sw2014_superv_fail01");
    // Raising a condition does not change the music yet. That comes with CheckResult, when the
    // failure is taken up.
    EXPECT_TRUE(Logged("music 0.50") == false);
    EXPECT_EQ(m.CheckResult(), 2);
    EXPECT_TRUE(Logged("music 0.50"));
}

TEST_F(Mission2014_03Test, DefectiveSquadVehiclesCountToTheLimitAndCivilOnesDoNot) {
    M1403& m = Running({{"Fail_MaxSquadCarsDestroyed", "2"}});
    EXPECT_EQ(m.GetWreckEffectName(nullptr), BLString());
    EVehicle* civil = map.Vehicle("civil_car", 0, 0, 0);
    ASSERT_FALSE(civil->IsSquadUnit());
    m.GetWreckEffectName(civil);
    EXPECT_EQ(m.mSquadCarsLost, 0);
    EXPECT_TRUE(Said().empty());
    // The first squad tanker: the loss hint, and the supply list's hint and reserve.
    EXPECT_EQ(m.GetWreckEffectName(Vehicle("wave1")), BLString()) << "the default effect stays";
    // The first loss has several effects in one call: the supply hint, then the loss hint, the
    // waiting tanker released, and the count raised to 1. The returned name stays empty, so the
    // hook serves for counting here and does not change the effect.
    EXPECT_EQ(Said(), (std::vector<std::string>{"M03_sw2014_hint_supply00", "M03_sw2014_hint01"}));
    EXPECT_FALSE(Vehicle("supply_tlf")->mWaitForMission) << "the tanker's reserve is called";
    EXPECT_EQ(m.mSquadCarsLost, 1);
    EXPECT_FALSE(m.GetFailList().IsAnyRaised());
    m.GetWreckEffectName(Vehicle("squad_nef"));
    // The limit of 2 is met by the second loss: the failure comes when the count reaches the
    // limit, not when it passes it. With the default of 1 the first lost vehicle would already end
    // the mission.
    EXPECT_EQ(m.mSquadCarsLost, 2);
    EXPECT_EQ(Raised(m), "M03_sw2014_fail03");
    EXPECT_TRUE(Said().empty()) << "the loss hint once";
}

TEST_F(Mission2014_03Test, BurningHousesReachTheHintsTheMusicAndTheFailure) {
    M1403& m =
        Running({{"Hint02_BurningHouses", "1"}, {"Hint03_BurningHouses", "2"}, {"Fail_MaxBurnHouses", "3"}});
    EGenericObject* shed = Object("debris_A1");
    // The fire that is about to start is counted in before the statistic knows of it. With 0
    // burning the call reaches 0 + 1 = 1 and gives the first hint, with 1 burning it reaches 2 for
    // the second hint and the music, and with 2 burning it reaches the failure's 3. The fire is
    // still allowed in that last case.
    SetStatistic(m, "Burning Houses", 0);
    m.MayIgnite(shed, nullptr);
    EXPECT_EQ(Said(), std::vector<std::string>{"M03_sw2014_hint02"});
    SetStatistic(m, "Burning Houses", 1);
    m.MayIgnite(shed, nullptr);
    EXPECT_EQ(Said(), std::vector<std::string>{"M03_sw2014_hint03"});
    EXPECT_TRUE(Logged("music 0.20"));
    EXPECT_FALSE(m.GetFailList().IsAnyRaised());
    SetStatistic(m, "Burning Houses", 2);
    EXPECT_TRUE(m.MayIgnite(shed, nullptr));
    EXPECT_EQ(Raised(m), "M03_sw2014_fail05");
}

TEST_F(Mission2014_03Test, TheStoreCatchingFireFailsWhateverItsLetterCaseAndTheWarningHouseWarnsOnce) {
    M1403& m =
        Running({{"Hint02_BurningHouses", "9"}, {"Hint03_BurningHouses", "9"}, {"Fail_MaxBurnHouses", "9"}});
    SetStatistic(m, "Burning Houses", 0);
    // All three limits stand at 9, out of reach, so the hint here can come from the object's name
    // alone. The second call checks that the same house does not warn again.
    Object("firewarning")->SetName(BLWString(u"firewarning"));
    m.MayIgnite(Object("firewarning"), nullptr);
    m.MayIgnite(Object("firewarning"), nullptr);
    EXPECT_EQ(Said(), std::vector<std::string>{"M03_sw2014_hint02"});
    EXPECT_FALSE(m.GetFailList().IsAnyRaised());
    Object("firelose")->SetName(BLWString(u"FireLose"));
    m.MayIgnite(Object("firelose"), nullptr);
    EXPECT_EQ(Raised(m), "M03_sw2014_fail05");
    // Before the objectives exist nothing counts.
    M1403 early;
    // This mission was never loaded and has no objectives yet, so even the object that would fail
    // a running mission must not count. It lives on the stack, so the fixture's mission is
    // registered again before the test ends.
    SetRunningMission(&early);
    early.MayIgnite(Object("firelose"), nullptr);
    EXPECT_FALSE(early.GetFailList().IsAnyRaised());
    SetRunningMission(mission);
}

TEST_F(Mission2014_03Test, ASparkChainBrokenInTimeStartsAgainAndOneThatFiredNeverDoes) {
    M1403& m =
        Running({{"Hint02_BurningHouses", "9"}, {"Hint03_BurningHouses", "9"}, {"Fail_MaxBurnHouses", "9"}});
    EGenericObject* start = Object("spark02a_start");
    EFireObject* receiver = GiveFire(Object("spark02a_receiver"));
    m.MayIgnite(start, nullptr);
    EXPECT_EQ(Said(), std::vector<std::string>{"M03_sw2014_hint03"}) << "the first chain's hint";
    EXPECT_TRUE(Runs(m, "spark02a_timer"));
    EXPECT_FALSE(Object("spark02a")->mHidden);
    // Out before the delay: the sparks go and the receiver stays cold.
    EXPECT_TRUE(m.MayBeDestroyed(start));
    EXPECT_EQ(Timer(m, "spark02a_timer"), nullptr);
    EXPECT_TRUE(Object("spark02a")->mHidden);
    EXPECT_FALSE(receiver->mBurning);
    // Burning again: the chain (still enabled) starts again; no second hint.
    m.MayIgnite(start, nullptr);
    EXPECT_TRUE(Said().empty());
    EXPECT_TRUE(Runs(m, "spark02a_timer"));
    // When the delay runs out in time, the receiver is lit and the chain is used up. That is the
    // difference from a broken chain, which stays enabled and can start again.
    m.OnTimer("SPARK02A_TIMER", 45.0f);
    EXPECT_TRUE(receiver->mBurning);
    // Fired: a later fire of the start object does not start it again.
    m.MayBeDestroyed(start);
    m.MayIgnite(start, nullptr);
    EXPECT_EQ(Timer(m, "spark02a_timer"), nullptr);
    EXPECT_TRUE(Object("spark02a")->mHidden);
}

TEST_F(Mission2014_03Test, TheSparkHintAndTheThresholdHintHaveSeparateGuards) {
    M1403& m =
        Running({{"Hint02_BurningHouses", "9"}, {"Hint03_BurningHouses", "2"}, {"Fail_MaxBurnHouses", "9"}});
    // With no house burning, this fire reaches 1 and stays below the limit of 2, so the first hint
    // must come from the chain. The next one starts from 1 burning house and reaches 2, so it
    // comes from the limit. Each has its own mark, and the same text is given twice.
    SetStatistic(m, "Burning Houses", 0);
    m.MayIgnite(Object("spark02b_start"), nullptr);
    EXPECT_EQ(Said(), std::vector<std::string>{"M03_sw2014_hint03"});
    SetStatistic(m, "Burning Houses", 1);
    m.MayIgnite(Object("house"), nullptr);
    EXPECT_EQ(Said(), std::vector<std::string>{"M03_sw2014_hint03"}) << "the threshold's own hint";
    // And the other way round: the chain's hint comes though the flag is set.
    M1403& again =
        Running({{"Hint02_BurningHouses", "9"}, {"Hint03_BurningHouses", "1"}, {"Fail_MaxBurnHouses", "9"}});
    again.MayIgnite(Object("house"), nullptr);
    EXPECT_EQ(Said(), std::vector<std::string>{"M03_sw2014_hint03"});
    again.MayIgnite(Object("spark02b_start"), nullptr);
    EXPECT_EQ(Said(), std::vector<std::string>{"M03_sw2014_hint03"});
}

TEST_F(Mission2014_03Test, AChainWithoutAReceiverRunsOutWithoutEffectAndEnds) {
    M1403& m = Running();
    // The receiver is removed after the load, so the group still holds an identifier that leads to
    // no object. The timer must cope with that and still switch the chain off.
    scene->RemoveActor(Object("spark01b_receiver"));
    m.MayIgnite(Object("spark01b_start"), nullptr);
    m.OnTimer("spark01b_timer", 60.0f);
    for (const EMissionObjectGroup& g : m.mSparkGroups.GetGroups())
        if (g.mName == BLString("spark01b")) EXPECT_FALSE(g.mEnabled);
}

TEST_F(Mission2014_03Test, InjuredUnitMembersCallTheirReinforcementsOnceEach) {
    // A limit of 0 and one of 1 have to behave alike: in both cases the first injured firefighter
    // brings the rescue vehicle.
    const struct { const char* supplyInjuredFF; } cases[] = {{"0"}, {"1"}};
    for (const auto& c : cases) {
        // The first round released some reserves, so they are hidden and set to wait again for the
        // second. This must come before Running(), which shows each vehicle that is not waiting.
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value);
                v && std::string(v->GetNarrowName().GetText()).rfind("supply_", 0) == 0) {
                v->mWaitForMission = true;
                v->Hide();
            }
        M1403& m = Running({{"SupplyInjuredFF", c.supplyInjuredFF}});
        m.OnPersonInjured(nullptr);
        m.OnPersonInjured(Person("squad_ff1"));
        EXPECT_EQ(Said(), (std::vector<std::string>{"M03_sw2014_hint00", "M03_sw2014_hint_supply05"}))
            << c.supplyInjuredFF;
        EXPECT_EQ(m.mInjuredFirefighters, 1);
        m.OnPersonInjured(Person("squad_ff2"));
        EXPECT_TRUE(Said().empty()) << "the rescue vehicle comes once";
        // The stretcher bearer and the doctor share one call: the bearer's injury brings the
        // helicopter, and the doctor's injury after it brings nothing more. The count of
        // firefighters is separate from this.
        m.OnPersonInjured(Person("squad_bearer"));
        EXPECT_EQ(Said(), std::vector<std::string>{"M03_sw2014_hint_supply06"});
        EXPECT_FALSE(Vehicle("supply_rhc")->mWaitForMission) << "the helicopter is called";
        m.OnPersonInjured(Person("squad_doctor"));
        EXPECT_TRUE(Said().empty());
        // A civilian hurt: no hint.
        m.OnPersonInjured(Person("injured01"));
        EXPECT_TRUE(Said().empty());
    }
}

TEST_F(Mission2014_03Test, ALifeFallingToATenthCostsTheAchievementAndChangesTheSuccessVoice) {
    M1403& m = Running();
    // Two persons fall that low, but the hint is given once. The mark that nobody was critical is
    // lost for good with the first, and with it the achievement.
    m.OnPersonLifeBelow10(Person("injured01"));
    m.OnPersonLifeBelow10(Person("injured02"));
    EXPECT_EQ(Said(), std::vector<std::string>{"M03_sw2014_hint06"});
    EXPECT_FALSE(m.mNoPersonCritical);
    EXPECT_TRUE(Logged("music 0.30"));
    const struct {
        float score;
        bool hint03;
        const char* voice;
    } cases[] = {{0.95f, true, "M03_sw2014_superv_end01"},
                 {0.5f, true, "M03_sw2014_superv_end02"},
                 {0.5f, false, "M03_sw2014_superv_end03"}};
    // The critical hint's flag is set in all three rows. The high score of 0.95 wins over it, and
    // at 0.5 the flag of hint03 decides between the second and the third voice.
    for (const auto& c : cases) {
        m.GetFlagList().Find(u"M03_sw2014_hint03")->mSet = c.hint03;
        EMissionScore score;
        score.mScore = c.score;
        EXPECT_EQ(m.GetSuccessSupervisorId(score).ToNarrow(), c.voice) << c.score << c.hint03;
    }
    // With both flags cleared and the same score of 0.5, no voice of this mission fits and the
    // common one is used. The test compares the beginning of its name and leaves the ending open.
    m.GetFlagList().Find(u"M03_sw2014_hint06")->mSet = false;
    m.GetFlagList().Find(u"M03_sw2014_hint03")->mSet = false;
    EMissionScore plain;
    plain.mScore = 0.5f;
    EXPECT_EQ(std::string(m.GetSuccessSupervisorId(plain).ToNarrow().GetText()).rfind("SUPERV_RES03", 0), 0u)
        << "the common result voice";
}

TEST_F(Mission2014_03Test, ACraneLiftFreesTheTrappedPersonUnderTheLoad) {
    M1403& m = Running();
    EGenericObject* cover = nullptr;
    EPerson* person = nullptr;
    // Group A has more persons than are kept, and the choice is made at load, so it is not known
    // beforehand which debris still covers somebody. The loop looks for one that does. If there
    // are several, the last one found is used.
    for (const char* name : {"debris_A1", "debris_A2", "debris_A3"})
        if (EPerson* under = Object(name)->GetEnclosedPerson()) {
            cover = Object(name);
            person = under;
        }
    ASSERT_NE(person, nullptr);
    person->Hide();
    const int32_t before = m.mBlockedRemaining;
    // A null load and one with nobody under it must leave the count as it is. The debris with the
    // person under it then lowers it by one, and the person is shown and loses the mark that kept
    // him hidden.
    m.OnLoadLiftedByCrane(nullptr);
    m.OnLoadLiftedByCrane(Object("house"));
    EXPECT_EQ(m.mBlockedRemaining, before);
    m.OnLoadLiftedByCrane(cover);
    EXPECT_EQ(m.mBlockedRemaining, before - 1);
    EXPECT_FALSE(person->mHidden);
    EXPECT_FALSE(person->mObjectFlags & M1403::kFlagHiddenUntilShown);
}

TEST_F(Mission2014_03Test, HeldBackVehiclesNeverAppearAndGroundCrewsLeaveOnArrival) {
    M1403& m = Running();
    // The second wave is refused by the mission itself each time something asks to show it, while
    // the reserves are allowed, since the supply calls need to bring them on.
    EXPECT_FALSE(m.MayShowObject(Vehicle("wave2")->GetID()));
    EXPECT_TRUE(m.MayShowObject(Vehicle("supply_tlf")->GetID()));
    EVehicle* engine = Vehicle("squad_gtf");
    EVehicle* helicopter = Vehicle("supply_rhc");
    engine->AddFlags(EGenericObject::kFlagNotSelectable);
    helicopter->AddFlags(EGenericObject::kFlagNotSelectable);
    EPerson* crew[2] = {Person("squad_ff3"), Person("squad_doctor")};
    // The action lists are emptied first, so whatever is found in them later was put there by the
    // arrival.
    for (EPerson* p : crew) p->GetActionList()->Clear();
    engine->mPassengers = {crew[0]->GetID()};
    helicopter->mPassengers = {crew[1]->GetID()};
    m.OnVehicleArrived(nullptr);
    m.OnVehicleArrived(helicopter);
    EXPECT_FALSE(helicopter->mObjectFlags & EGenericObject::kFlagNotSelectable);
    EXPECT_TRUE(crew[1]->GetActionList()->IsEmpty()) << "a helicopter's crew stays aboard";
    // Both vehicles become selectable on arrival, but just the ground vehicle's crew is told to
    // leave. The passengers are found through their identifiers, so the list needs no more than
    // those.
    m.OnVehicleArrived(engine);
    EXPECT_FALSE(engine->mObjectFlags & EGenericObject::kFlagNotSelectable);
    ASSERT_NE(crew[0]->GetActionList()->GetFirst(), nullptr) << "a ground vehicle's crew gets out";
    EXPECT_STREQ(crew[0]->GetActionList()->GetFirst()->GetName(), "EActionLeaveCar");
    // A member under physics stays where it is.
    EPerson* thrown = Person("squad_ff4");
    thrown->GetActionList()->Clear();
    thrown->mPhysicsActive = true;
    engine->mPassengers = {thrown->GetID()};
    m.OnVehicleArrived(engine);
    EXPECT_TRUE(thrown->GetActionList()->IsEmpty());
    thrown->mPhysicsActive = false;
}

TEST_F(Mission2014_03Test, VehiclesGoingHomeLeaveByTheWayOutOrTheWayIn) {
    M1403& m = Running();
    EVehicle* engine = Vehicle("squad_gtf");
    EActionInfo info;
    info.Owner = engine;
    const int32_t own = engine->mStartEntryPointId;
    // The hook changes the vehicle's start point and lets the action go on, which is what 0 stands
    // for here. With neither point on the map the vehicle keeps its own.
    EXPECT_EQ(m.OnActionStart("EActionReturnToBase", &info), 0);
    EXPECT_EQ(engine->mStartEntryPointId, own) << "neither point on the map";
    auto* in = map.File(new EStartEntryPoint(), mediagen::kQ1403DriveIn, 0, -4800);
    EXPECT_EQ(m.OnActionStart("EActionReturnToBase", &info), 0);
    EXPECT_EQ(engine->mStartEntryPointId, in->GetID());
    auto* out = map.File(new EStartEntryPoint(), mediagen::kQ1403DriveOut, 0, 4800);
    m.OnActionStart("EActionReturnToBase", &info);
    // With both points present, the vehicle's place decides: inside the map's bounds it takes the
    // way out, outside them the way in. With the way in alone, as in the step before, that one is
    // used wherever it stands.
    EXPECT_EQ(engine->mStartEntryPointId, engine->IsInsideMapBounds() ? out->GetID() : in->GetID());
    // Other actions and helicopters keep their points.
    EVehicle* helicopter = Vehicle("supply_rhc");
    const int32_t heliOwn = helicopter->mStartEntryPointId;
    info.Owner = helicopter;
    m.OnActionStart("EActionReturnToBase", &info);
    EXPECT_EQ(helicopter->mStartEntryPointId, heliOwn);
    info.Owner = engine;
    // The vehicle's own point is put back first, so a change by the next call would show. The
    // longer name checks that the action is compared whole and not by its beginning.
    engine->mStartEntryPointId = own;
    m.OnActionStart("EActionReturnToBaseX", &info);
    EXPECT_EQ(engine->mStartEntryPointId, own);
}

// --- Result ---------------------------------------------------------------------------------

TEST_F(Mission2014_03Test, TheObjectivesCountUpFallBackAndTheSuccessComesThroughTheProgressWindow) {
    M1403& m = Running();
    EObjectiveList& objectives = m.GetObjectives();
    const BLString trapped("M2014_03_OBJECTIVE_01"), injured("M2014_03_OBJECTIVE_02"),
        fires("M2014_03_OBJECTIVE_03");
    SetStatistic(m, "Burning Houses", 1);
    // Of the four trapped, three remain, so the objective counts 4 - 3 = 1. The burning house
    // keeps the fire objective open, which lets the next step close it.
    m.mBlockedRemaining = 3;
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_EQ(objectives.Find(trapped)->mCount, 1);
    // The fires out: done, with its message while others remain.
    SetStatistic(m, "Burning Houses", 0);
    SetStatistic(m, "Burning Objects", 0);
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_TRUE(objectives.IsDone(fires));
    EXPECT_TRUE(Has(Said(), "M03_sw2014_superv_obj05a"));
    // A new fire takes it back.
    m.MayIgnite(Object("house"), nullptr);
    EXPECT_FALSE(objectives.IsDone(fires));
    EXPECT_TRUE(Has(Said(), "M03_sw2014_superv_obj05b"));
    // The injured: counted against those at the start plus the new ones.
    SetStatistic(m, "Injured Persons", 2);
    // Setting the objectives up again takes the two injured as the number at the start. The
    // remaining trapped are set once more after it, so that this objective stays open and the
    // mission cannot end during the next steps.
    m.SetupObjectives();
    m.mBlockedRemaining = 3;
    EXPECT_EQ(m.mInitialInjured, 2);
    objectives.SetDone(injured, false);
    SetStatistic(m, "Person injuries", 1);
    SetStatistic(m, "Injured Persons", 1);
    m.CheckResult();
    // One new injury raises the total to 2 + 1 = 3. One person is still hurt, so 3 - 1 = 2 are
    // counted as treated, and the objective stays open until nobody is left.
    EXPECT_EQ(objectives.Find(injured)->mCount, 2);
    EXPECT_EQ(objectives.Find(injured)->mTotal, 3);
    EXPECT_FALSE(objectives.IsDone(injured));
    SetStatistic(m, "Injured Persons", 0);
    m.CheckResult();
    EXPECT_TRUE(objectives.IsDone(injured));
    Said();
    m.OnPersonInjured(Person("injured01"));
    EXPECT_FALSE(objectives.IsDone(injured));
    EXPECT_TRUE(Has(Said(), "M03_sw2014_superv_obj04b"));
    // Everything done while the supervisor speaks: nothing until it is free.
    AllDone(m);
    m.CheckResult();
    EXPECT_TRUE(objectives.AreAllDone());
    EXPECT_TRUE(Has(Said(), "M03_sw2014_superv_obj03")) << "the trapped freed";
    // A message in the queue stands for a supervisor who is still speaking. CheckResult then holds
    // the success back even though all objectives are done, so the window must not open yet.
    m.PlaySupervisorMessage(u"M03_sw2014_superv_obj01");
    script.log.clear();
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_FALSE(Logged("progress 2014 1"));
    Said();
    // The queue is empty now, so this call gives the achievement and opens the progress window,
    // but it still returns 0. The success, 1, is returned after the window has been closed.
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_TRUE(Logged("achievement 40"));
    EXPECT_TRUE(Logged("music 0.60"));
    EXPECT_TRUE(Logged("objectives view"));
    EXPECT_TRUE(Logged("progress 2014 1"));
    m.OnProgress2014Closed();
    EXPECT_EQ(m.CheckResult(), 1);
}

TEST_F(Mission2014_03Test, AFailureWaitsForTheCutsceneAndTheAchievementIsKeptFromACriticalRun) {
    M1403& m = Running();
    m.OnTimer("meteor_warning", 180.0f);
    m.OnTimer("meteor_impact", 240.0f);
    // The death comes in the middle of the approach. Its condition is raised at once, but the
    // result has to wait until the close-up and the last wait are over.
    m.OnPersonDied(Person("injured01"));
    EXPECT_EQ(m.CheckResult(), 0) << "no result during the cutscene";
    m.OnCameraPathEnded();
    m.OnTimer("meteor_goto_wait", 1.0f);
    m.OnCameraPathEnded();
    m.OnTimer("meteor_explosion_wait", 1.0f);
    EXPECT_EQ(m.CheckResult(), 2);

    M1403& critical = Running();
    critical.OnPersonLifeBelow10(Person("injured01"));
    AllDone(critical);
    Said();
    script.log.clear();
    // Two calls are needed: the first marks the objectives and queues their messages, and after
    // the queue is emptied the second opens the window. The critical life costs the achievement
    // but not the success.
    critical.CheckResult();
    Said();
    critical.CheckResult();
    EXPECT_FALSE(Logged("achievement 40"));
    EXPECT_TRUE(Logged("progress 2014 1"));
}

// --- Saved form -------------------------------------------------------------------------

TEST_F(Mission2014_03Test, ASaveMidCourseKeepsEveryFieldAndTheSparkChainsAndPlaysOnAlike) {
    M1403& m = Running();
    EFireObject* receiver = GiveFire(Object("spark02a_receiver"));
    // The chain is started before the save and left unfinished, so the saved form has to carry a
    // running spark timer next to a meteor course that is already complete.
    m.MayIgnite(Object("spark02a_start"), nullptr);
    m.OnTimer("meteor_warning", 180.0f);
    m.OnTimer("meteor_countdown", 10.0f);
    m.OnTimer("meteor_impact", 240.0f);
    m.OnCameraPathEnded();
    m.OnTimer("meteor_goto_wait", 1.0f);
    m.OnTimer("meteor_start_explosion", 2.0f);
    m.OnCameraPathEnded();
    m.OnTimer("meteor_explosion_wait", 3.0f);
    // Set by hand to values other than zero, so that a field left out of the saved form would show
    // after loading.
    m.mInjuredFirefighters = 2;
    m.mSquadCarsLost = 1;
    const std::vector<uint8_t> bytes = Save(m);
    {
        const int32_t end = M1403::kSaveEnd;
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - 4, &end, 4), 0) << "it closes with 123456789";
    }
    M1403 loaded;
    SetRunningMission(&loaded);
    ASSERT_TRUE(Load(loaded, bytes));
    // Saving the loaded mission again must give the same bytes. This covers fields that have no
    // check of their own below: one that is saved but not read back would usually come out
    // different.
    EXPECT_EQ(Save(loaded), bytes);
    EXPECT_EQ(loaded.mCutsceneState, M1403::kNoCutscene);
    EXPECT_TRUE(loaded.mMeteorStruck);
    EXPECT_FLOAT_EQ(loaded.mMeteorCountdown, m.mMeteorCountdown);
    EXPECT_EQ(loaded.mStageTwoIds, m.mStageTwoIds);
    EXPECT_EQ(loaded.mInjuredFirefighters, 2);
    ASSERT_EQ(loaded.mSparkGroups.GetGroups().size(), m.mSparkGroups.GetGroups().size());
    // To be called after a successful Load and before play goes on. The loaded mission must be the
    // registered one by then, because the hooks work in the same scene as before.
    loaded.OnSaveLoaded();
    // The chain goes on in the loaded game: its timer comes with the base's timers.
    loaded.OnTimer("spark02a_timer", 45.0f);
    EXPECT_TRUE(receiver->mBurning);
    SetRunningMission(mission);
}

TEST_F(Mission2014_03Test, ASaveDuringTheApproachFliesItAgainOnLoad) {
    M1403& m = Running();
    m.OnTimer("meteor_warning", 180.0f);
    m.OnTimer("meteor_impact", 240.0f);
    const std::vector<uint8_t> bytes = Save(m);
    M1403 loaded;
    SetRunningMission(&loaded);
    ASSERT_TRUE(Load(loaded, bytes));
    EXPECT_TRUE(loaded.mMeteorApproachStarted);
    EXPECT_EQ(loaded.mCutsceneState, M1403::kApproachFlight);
    loaded.OnSaveLoaded();
    // The flight itself is not part of what Load restores. OnSaveLoaded starts it anew, and its
    // end then leads on to the close-up's wait as in an unbroken game.
    EXPECT_TRUE(loaded.GetCutscene()->IsRunning());
    loaded.OnCameraPathEnded();
    EXPECT_TRUE(Runs(*reinterpret_cast<M1403*>(&loaded), "meteor_goto_wait"));
    SetRunningMission(mission);
}

// A flight under way when the game was saved flies again on load; one whose end had
// already started its follow-up timer does not start that follow-up twice.
TEST_F(Mission2014_03Test, OnLoadAFlightUnderWayFliesAgainAndAnEndedOneIsNotRepeated) {
    struct Case {
        const char* what;
        int steps; // how far the course went before the save
        int32_t state;
        bool flies;
    };
    // The state alone cannot tell a flight under way from one that has ended: after the approach's
    // end it remains kApproachFlight until the wait sends the close-up. The rows therefore come in
    // pairs with the same state and a different result, and the difference lies in the follow-up
    // timer that has already started.
    const Case cases[] = {{"opening", 0, M1403::kOpeningFlight, true},
                          {"approach", 1, M1403::kApproachFlight, true},
                          {"approach ended", 2, M1403::kApproachFlight, false},
                          {"close-up", 3, M1403::kCloseUpFlight, true},
                          {"close-up ended", 4, M1403::kCloseUpFlight, false}};
    for (const Case& c : cases) {
        WriteParameters();
        M1403& m = Loaded();
        if (c.steps > 0) {
            m.OnCameraPathEnded();
            m.OnTimer("meteor_warning", 180.0f);
            m.OnTimer("meteor_impact", 240.0f);
        }
        if (c.steps > 1) m.OnCameraPathEnded();
        if (c.steps > 2) m.OnTimer("meteor_goto_wait", 1.0f);
        if (c.steps > 3) m.OnCameraPathEnded();
        ASSERT_EQ(m.mCutsceneState, c.state) << c.what;
        const std::vector<uint8_t> bytes = Save(m);
        M1403 loaded;
        SetRunningMission(&loaded);
        ASSERT_TRUE(Load(loaded, bytes)) << c.what;
        display.log.clear();
        script.log.clear();
        loaded.OnSaveLoaded();
        // A flight that starts freezes the cursor, so one such line in the cleared log means the
        // flight began again, and any other count means it did not.
        EXPECT_EQ(display.Count("freeze cursor") == 1, c.flies) << c.what;
        EXPECT_EQ(loaded.mCutsceneState, c.state) << c.what;
        EXPECT_FALSE(Logged("music 0.30")) << c.what << ": the approach's end is not repeated";
        SetRunningMission(mission);
    }
}

TEST_F(Mission2014_03Test, TheSavedFormRefusesEveryCutAndCountsBeyondTheBytesLeft) {
    M1403& m = Running();
    const std::vector<uint8_t> bytes = Save(m);
    // The size of the base's part is measured by saving that part alone, in the same format
    // version. The cuts start behind it, so each one falls into what this mission adds, and the
    // longest lacks a single byte. A fresh mission is used for each, since a refused load may
    // leave its target half filled.
    const size_t baseSize = SaveBy([&](EArchive& a) { return m.EMission::SerializeTo(a); }, 291).size();
    for (size_t cut = baseSize; cut < bytes.size(); ++cut) {
        M1403 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
    // Past the three camera paths, the two floats, the state and four bools: the first
    // list ("wave1") claims more identifiers than the bytes hold.
    const size_t paths = SaveBy(
                             [&](EArchive& a) {
                                 for (EMissionCameraFlight& p : m.mCameraPaths) p.SerializeTo(a);
                                 return true;
                             },
                             291)
                             .size();
    // The offset depends on the order of the saved fields: a field put in front of the first list
    // moves it and needs a new sum here. The next line checks that the lowest byte of the count
    // really stands at this place.
    const size_t count = baseSize + paths + 8 + 4 + 4;
    ASSERT_EQ(bytes[count], uint8_t(m.mWaveOneIds.size()));
    for (uint8_t high : {uint8_t(0x7f), uint8_t(0xff)}) {
        std::vector<uint8_t> overlong = bytes;
        // Changes the highest byte of the count. With 0x7f it claims more than two thousand
        // million entries, and with 0xff the top bit is set too, which makes it negative when read
        // as a signed number. The load has to refuse both.
        overlong[count + 3] = high;
        M1403 bad;
        EXPECT_FALSE(Load(bad, overlong));
    }
}

// Every text id the mission's code names is in the string table, and every key it reads
// is in the shipped parameter file.
TEST_F(Mission2014_03Test, EveryTextIdAndParameterKeyOfTheScriptIsShipped) {
    // The data folder can be given by the environment; otherwise the path is relative to the
    // folder the test is started from. The two steps up lead from the data folder to the root,
    // where the string table and the sources are found.
    const char* data = std::getenv("Q4_TEST_DATA");
    const std::string root = std::string(data ? data : "tests/data") + "/../../";
    std::ifstream table(root + "media-src/strings/en.tsv");
    ASSERT_TRUE(table.good());
    std::set<std::string> known;
    // The identifier is the text before the first tab, and a line without a tab is passed over.
    for (std::string line; std::getline(table, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) known.insert(line.substr(0, tab));
    std::set<std::string> keys;
    for (const auto& [key, value] : mediagen::Mission2014_03Parameters()) keys.insert(key);
    int ids = 0, read = 0;
    for (const char* file :
         {"EMission2014_03.cpp", "EMission2014_03Events.cpp", "EMission2014_03Course.cpp"}) {
        std::ifstream source(root + "Game/mission/missions/addons/" + file);
        ASSERT_TRUE(source.good()) << file;
        std::stringstream text;
        text << source.rdbuf();
        const std::string code = text.str();
        // Finds the identifiers written as whole u"..." literals with one of the two prefixes. One
        // that the code puts together from pieces is not seen by this search.
        static const std::regex id("u\"((?:M03_sw2014|M2014_03)[A-Za-z0-9_]*)\"");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), id); it != std::sregex_iterator();
             ++it) {
            ++ids;
            EXPECT_TRUE(known.count((*it)[1])) << (*it)[1] << " (" << file << ") is not in en.tsv";
        }
        // Finds keys passed as literals to calls named value or whole, so a new reading helper
        // with another name must be added here. The raw string needs its own delimiter because the
        // pattern itself contains a closing bracket followed by a quote.
        static const std::regex key(R"re((?:value|whole)\("([A-Za-z0-9_]+)")re");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), key); it != std::sregex_iterator();
             ++it) {
            ++read;
            EXPECT_TRUE(keys.count((*it)[1])) << (*it)[1] << " is not shipped";
        }
    }
    // These keys are checked by name, apart from what the search in the sources turns up.
    for (const char* k :
         {"Time_Spark01a", "Time_Spark02b", "Hint09_Meteor_Impact_warning3", "CS_Meteor_Sound3"})
        EXPECT_TRUE(keys.count(k)) << k;
    for (const char* objective : {"M2014_03_OBJECTIVE_01", "M2014_03_OBJECTIVE_02", "M2014_03_OBJECTIVE_03"})
        EXPECT_TRUE(known.count(objective)) << objective;
    // The lower limits keep the test from passing on nothing: if the sources changed their style
    // and the patterns stopped matching, both loops would run empty without a failure. The number
    // of keys is exact, so adding or removing a parameter means changing it here too.
    EXPECT_GE(ids, 40);
    EXPECT_GE(read, 20);
    EXPECT_EQ(keys.size(), 34u);
}

} // namespace
