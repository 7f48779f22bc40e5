// The scene's step: which session types advance it, the objects of the update list and
// their frame time, the scene time sent to clients, the editor's autosave and the
// expiry of ground marks, the traffic-light groups.

#include "Game/BaseGameEntity.h"
#include "Game/effects/EFireHose.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/circlebillboard.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/EDirtSpot.h"
#include "Game/scene/EPrint.h"
#include "Game/scene/editorview.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/decal.h"
#include "Game/world/detailpolygon.h"
#include "net/mpsceneevents.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/actions/actiontestutil.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Backs the scene's game timer, in milliseconds: 50 added here is read as a frame of 0.05 s. Time
// stands still unless a test moves it, so two updates in a row without a change give a frame of no
// time.
uint32_t gNowMs = 0;
// Backs the separate engine timer, in seconds, which the autosave test drives. Moving it does not
// move gNowMs, so each clock can be tested on its own.
float gNowSeconds = 0.0f;

// A plain object that counts its updates and remembers the frame time it was given.
class CountingObject : public EGenericObject {
public:
    // Named, so that the scene does not take it for a static prop.
    CountingObject() : EGenericObject(kActorObject) { SetName(BLWString(u"counter")); }
    // Returning true asks the scene to take the object out. The answer comes from removeMe, so a
    // test can request the removal at a chosen step.
    bool Update() override {
        ++updates;
        return removeMe;
    }
    // Clients run this form instead.
    bool UpdateOnClient() override {
        ++updates;
        return false;
    }
    // Replaces the inherited smoothing entirely and just stores the argument, which is how the
    // tests see the frame time the scene worked out. The starting value of -1 cannot be mistaken
    // for a real frame time.
    void UpdateSmoothedTransform(float frameTime) override { lastFrameTime = frameTime; }
    int updates = 0;
    float lastFrameTime = -1.0f;
    bool removeMe = false;
};

// Gives each test a fresh scene, game and running mission under hand-driven clocks. A test adds
// objects through Add, moves gNowMs or gNowSeconds, calls S().Update() and reads what changed. The
// first update has no earlier time to measure from, so tests that count object updates call it
// once before moving the clock. Timers, hooks, the editor switch and the running mission are
// global settings, so TearDown puts them back for the next test.
class SceneUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        gNowMs = 1000;
        gNowSeconds = 0.0f;
        // The timers are set before the scene exists, so that nothing built afterwards reads a
        // different clock. The lambdas capture nothing and read the globals at each call, so a
        // later change of gNowMs takes effect at once.
        EScene::SetGameTimer([] { return gNowMs; });
        EScene::SetEngineTimer([] { return gNowSeconds; });
        scene = std::make_unique<scenetest::ScopedScene>();
        game = std::make_unique<Game>();
        SetRunningMission(&mission);
        GetConsole()->Clear();
    }
    void TearDown() override {
        // The running mission points at a member of this fixture, so it is cleared first, before
        // the fixture goes. The game and the scene are then destroyed in the reverse of the order
        // in which SetUp made them.
        SetRunningMission(nullptr);
        game.reset();
        scene.reset();
        EScene::SetGameTimer(nullptr);
        EScene::SetEngineTimer(nullptr);
        EScene::SetEditorHooks({});
        EScene::SetEditorRunning(false);
    }
    // Two dereferences: the first goes through the unique_ptr to the ScopedScene, the second
    // through that to the scene itself.
    EScene& S() { return **scene; }
    // Hands a new object to the scene and returns a plain pointer for checking counters. The tests
    // do not delete what they get from here, and a pointer to an object that was removed must not
    // be used again.
    CountingObject* Add() {
        auto* object = new CountingObject();
        S().AddActor(object, false);
        return object;
    }
    // Counts over the whole client queue, which the tests do not empty, so the result is a running
    // total and not the number sent by the last update.
    int CountTimeEvents() const {
        int n = 0;
        for (const auto& e : game->GetClientQueue()) n += e->GetType() == MPUpdateSceneTimeEvent::kType;
        return n;
    }

    std::unique_ptr<scenetest::ScopedScene> scene;
    std::unique_ptr<Game> game;
    EMission mission;
};

// Of the types 0 to 12, the ones that advance are 0, 3, 6, 9, 10, 11 and 12. The clock moves 50 ms
// before each update, so a count that stays put is due to the session type and not to a frame of
// no time.
TEST_F(SceneUpdateTest, OnlyPlayingAndHostingSessionTypesAdvanceTheObjects) {
    CountingObject* object = Add();
    S().Update(); // the first update starts the frame timer
    for (int type = 0; type <= 12; ++type) {
        SCOPED_TRACE(type);
        game->SetSessionType(type);
        // The count is compared with its value just before the update because one object serves
        // all the types and its total keeps growing.
        const int before = object->updates;
        gNowMs += 50;
        S().Update();
        const bool advances = type == 0 || type == 3 || type == 6 || type >= 9;
        EXPECT_EQ(object->updates - before, advances ? 1 : 0);
    }
}

TEST_F(SceneUpdateTest, ByDefaultTheObjectsStepWithTheGameClockNotTheWallClock) {
    // Many steps in one frame run within the same millisecond of a frozen wall clock: each
    // still updates the objects, with a step's time as their frame time.
    EScene::SetGameTimer(nullptr);
    // Freezes the wall clock at 5 s. If the scene measured its frames with it, the steps after the
    // first would also see no time pass and the count would stay at 0.
    Game::SetTimeSource([] { return 5.0f; });
    CountingObject* object = Add();
    SimulationSettings settings;
    // One second comes out as 20 steps, so each step stands for 1.0 / 20 = 0.05 s. The first one
    // starts the timer, which leaves 19 updates.
    const int steps = game->RunSimulationSteps(1.0f, settings);
    // Restored before the checks, because a failing ASSERT_EQ leaves the function at once and the
    // frozen clock would carry over into later tests.
    Game::SetTimeSource(nullptr);
    ASSERT_EQ(steps, 20);
    EXPECT_EQ(object->updates, steps - 1) << "only the first step (which starts the timer) skips";
    EXPECT_FLOAT_EQ(object->lastFrameTime, 0.05f);
}

// Traces four updates: the first starts the timer, 40 ms later the frame is 0.04 s, an update at
// an unchanged clock leaves the count at 1, and a jump of 5000 ms is cut from 5 s to 1 s.
TEST_F(SceneUpdateTest, AFrameOfNoTimeSkipsTheObjects) {
    CountingObject* object = Add();
    S().Update();
    EXPECT_EQ(object->updates, 0) << "the first frame has no time yet";
    gNowMs += 40;
    S().Update();
    EXPECT_EQ(object->updates, 1);
    EXPECT_FLOAT_EQ(object->lastFrameTime, 0.04f);
    S().Update();
    EXPECT_EQ(object->updates, 1);
    gNowMs += 5000;
    S().Update();
    EXPECT_FLOAT_EQ(object->lastFrameTime, 1.0f) << "capped at one second of normal speed";
}

TEST_F(SceneUpdateTest, TheWalkStopsAtTheFirstEmptySlot) {
    CountingObject* objects[3] = {Add(), Add(), Add()};
    // This object has an id but is not passed to AddActor, so it has no place in the update list.
    // Having an id is not enough to be stepped, and since the scene was not given the object, the
    // test deletes it itself.
    auto* outside = new CountingObject();
    outside->mID = 500;
    S().Update();
    gNowMs += 50;
    S().Update();
    for (CountingObject* o : objects) EXPECT_EQ(o->updates, 1);
    EXPECT_EQ(outside->updates, 0);
    delete outside;
}

TEST_F(SceneUpdateTest, WithoutAMissionNoObjectIsUpdated) {
    CountingObject* object = Add();
    // Takes away the mission that SetUp installed. The clock still moves 50 ms between the two
    // updates, so the missing mission is what keeps the count at 0.
    SetRunningMission(nullptr);
    S().Update();
    gNowMs += 50;
    S().Update();
    EXPECT_EQ(object->updates, 0);
}

TEST_F(SceneUpdateTest, AnObjectThatAsksToGoLeavesAfterTheWalk) {
    CountingObject* first = Add();
    CountingObject* second = Add();
    // The id is copied beforehand because the object may be gone after the update; the final
    // lookup goes by id and does not touch the old pointer.
    const int32_t id = first->mID;
    first->removeMe = true;
    S().Update();
    gNowMs += 50;
    S().Update();
    // The second object stands behind the one that leaves. Its single update shows that the
    // removal waits for the end of the walk and neither skips it nor runs it twice.
    EXPECT_EQ(second->updates, 1);
    EXPECT_EQ(S().FindActor(id), nullptr);
}

// Many objects of every kind, most of them idle: each step runs every listed action once,
// in the order of the list's slots, and every idle object still takes its step. An action
// that takes a later object out of the list moves the last one into its slot (it runs
// there in the same step); an action pushed onto a later object runs in the same step, one
// pushed onto an earlier object only in the next.
TEST_F(SceneUpdateTest, AStepOverManyObjectsRunsEveryActionOnceInTheListsOrder) {
    using actiontest::ScriptedAction;
    actiontest::RegisterTestActions();
    // Divisible by 3 and by 4, the periods that choose the kind of object and whether it is idle.
    // The last index, 239, leaves a remainder of 3 and would be idle, so hasAction makes an
    // exception for it: its action is what shows that it ran from the slot it was moved into.
    constexpr int kCount = 240;
    actiontest::Log log;
    std::vector<EGenericObject*> objects;
    const auto hasAction = [](int i) { return i % 4 != 3 || i == kCount - 1; };
    for (int i = 0; i < kCount; ++i) {
        EGenericObject* object = nullptr;
        if (i % 3 == 0) {
            auto* person = new EPerson(false);
            person->SetRole(EPerson::kRoleCivilian, true);
            object = person;
        } else if (i % 3 == 1) {
            auto* vehicle = new EVehicle();
            vehicle->SetVehicleType(20);
            object = vehicle;
        } else {
            object = new EGenericObject(kActorObject);
            object->SetName(BLWString(u"crate"));
        }
        object->mID = 5000 + i;
        // Lays the objects out in rows of 16, 200 units apart, so that no two share a place. Index
        // 239 lands at column 15, row 14, which is (3000, 2800).
        object->mPosition = VisVector_cl(float(i % 16) * 200.0f, float(i / 16) * 200.0f, 0, 1);
        S().AddActor(object, false);
        objects.push_back(object);
        if (hasAction(i))
            object->GetActionList()->Push(kPushAppend, new ScriptedAction(&log, "o" + std::to_string(i)));
    }
    // The cast is unchecked, so this may be used just for an index that was given a ScriptedAction
    // and still has it. The indices used below, 8, 12, 16 and 20, are multiples of 4 and therefore
    // qualify.
    const auto action = [&](int i) {
        return static_cast<ScriptedAction*>(objects[size_t(i)]->GetActionList()->GetFirst());
    };
    EGenericObject* removed = objects[100];
    // Slot 8 runs long before slot 100, so the action of object 100 does not get a turn at all.
    // The test on mUpdates limits the removal to the first step, since in the second one the
    // pointer no longer leads to a live object.
    action(8)->mOnUpdate = [&](ScriptedAction& self) {
        if (self.mUpdates == 1) S().RemoveActor(removed);
    };
    // Object 203 is idle (203 % 4 is 3) and its slot is still to come when slot 12 runs, so the
    // pushed action is expected in both steps.
    action(12)->mOnUpdate = [&](ScriptedAction& self) {
        if (self.mUpdates == 1)
            objects[203]->GetActionList()->Push(kPushAppend, new ScriptedAction(&log, "late"));
    };
    // Object 3 is idle too, but its slot has already passed when slot 16 runs. The action it
    // receives is therefore expected in the second step and not in the first.
    action(16)->mOnUpdate = [&](ScriptedAction& self) {
        if (self.mUpdates == 1)
            objects[3]->GetActionList()->Push(kPushAppend, new ScriptedAction(&log, "early"));
    };
    // With this result the action ends at its first update: object 20 appears in the first step's
    // log, is missing from the second, and has an empty action list at the end.
    action(20)->mResults = {1};
    std::vector<float> screams(kCount);
    // Steps by 3 to match the indices where persons were made, which is what makes the cast valid.
    // The other entries stay 0 and are not read.
    for (int i = 0; i < kCount; i += 3)
        screams[size_t(i)] = static_cast<EPerson*>(objects[size_t(i)])->mScreamTimer;

    S().Update(); // the first update starts the frame timer
    ASSERT_TRUE(log.empty());
    // Set after the timer-starting update, so that exactly the two measured steps count it down,
    // from 100 to 98. Object 100 is still alive at this point.
    for (EGenericObject* object : objects) object->mBarCountdown = 100;
    // The slots' order after the removal: the last object stands where the removed one was.
    std::vector<int> slots;
    // Builds 239 entries: slot 100 holds index 239 and the others hold their own index. The order
    // applies to the first step as well, because the removal happens before the walk reaches slot
    // 100.
    for (int i = 0; i < kCount - 1; ++i) slots.push_back(i == 100 ? kCount - 1 : i);
    for (int step = 1; step <= 2; ++step) {
        SCOPED_TRACE(step);
        log.clear();
        gNowMs += 50;
        S().Update();
        std::vector<std::string> ran;
        // Keeps the update entries and drops whatever else the actions log. The suffix has 7
        // characters, so "o8:update" becomes "o8"; asking for more than 7 rules out an entry
        // without a name.
        for (const std::string& line : log)
            if (line.size() > 7 && line.compare(line.size() - 7, 7, ":update") == 0)
                ran.push_back(line.substr(0, line.size() - 7));
        std::vector<std::string> expected;
        // The pushed actions are added before the idle check, because objects 3 and 203 have no
        // action of their own and the continue would otherwise skip them. The comparison below is
        // by position, so a wrong order fails just like a missing or doubled run.
        for (int i : slots) {
            if (i == 3 && step == 2) expected.push_back("early");
            if (i == 203) expected.push_back("late");
            if (!hasAction(i) || (i == 20 && step == 2)) continue;
            expected.push_back("o" + std::to_string(i));
        }
        EXPECT_EQ(ran, expected);
    }
    EXPECT_FALSE(S().IsInUpdateList(removed)) << "taken out (and deleted) by the action of slot 8";
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        if (i == 100) continue;
        // Two steps: every bar counted down twice, a vehicle's too.
        EXPECT_EQ(objects[size_t(i)]->mBarCountdown, 98) << "every object steps, idle or not";
        if (i % 3 == 0)
            EXPECT_GT(static_cast<EPerson*>(objects[size_t(i)])->mScreamTimer, screams[size_t(i)]);
    }
    EXPECT_EQ(objects[20]->GetActionList()->GetFirst(), nullptr);
    // The actions write to this test's log when they go.
    for (int i = 0; i < kCount; ++i)
        if (i != 100) objects[size_t(i)]->GetActionList()->Clear();
}

// The rule is a lead of at least 60 s over the time last sent. 0:00:59 is one second short and
// 0:01:00 is sent; 0:01:59 is again 59 s on. A time that lies behind, such as 0:00:10 after
// 0:01:00, sends nothing and leaves the reference alone, so 0:02:00 still counts from 0:01:00.
// Midnight after 12:00:00 is likewise just an earlier time.
TEST_F(SceneUpdateTest, AHostSendsTheSceneTimeEverySixtySecondsAhead) {
    game->SetSessionType(3);
    struct Step {
        int h, m, s;
        int events; // total queued after the update
    };
    // Nothing was sent yet: the time last sent counts as 0:00:00.
    for (const Step& step :
         {Step{0, 0, 59, 0}, Step{0, 1, 0, 1}, Step{0, 1, 59, 1}, Step{0, 0, 10, 1}, Step{0, 2, 0, 2},
          Step{12, 0, 0, 3}, Step{0, 0, 0, 3}, Step{12, 0, 59, 3}, Step{12, 1, 0, 4}}) {
        S().SetTimeOfDay(step.h, step.m, step.s);
        S().Update();
        EXPECT_EQ(CountTimeEvents(), step.events) << step.h << ":" << step.m << ":" << step.s;
    }
    // The newest queue entry should be the event of the last sending step, 12:01:00. The cast
    // gives null for any other event type, and the assertion stops the test before that is
    // dereferenced.
    auto* last = dynamic_cast<MPUpdateSceneTimeEvent*>(game->GetClientQueue().back().get());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->mHours, 12);
    EXPECT_EQ(last->mMinutes, 1);
    EXPECT_EQ(last->mSeconds, 0);
    // 18:00 is almost six hours past the last time sent, so a host would send it; the session type
    // is the one thing that holds it back.
    game->SetSessionType(0);
    S().SetTimeOfDay(18, 0, 0);
    S().Update();
    EXPECT_EQ(CountTimeEvents(), 4) << "a single-player game sends nothing";
}

// The editor hooks are lambdas without captures, so what they read and record lives in globals.
// These outlast a test, which is why the test sets all three before it installs the hooks.
bool gAutosaveOn = false;
bool gSaveWorks = true;
std::vector<std::u16string> gSaved;

// The reference time follows the engine timer while the switch is off, so it stands at 1000 when
// autosave goes on. Then 1600 is exactly 600 s on and does nothing, and 1600.5 saves and becomes
// the new reference. 2100 is 499.5 s later and too early; 2201 is 600.5 s later and saves again.
TEST_F(SceneUpdateTest, TheEditorSavesTheMapEveryTenMinutesWhileItsSwitchIsOn) {
    game.reset();
    gSaved.clear();
    gAutosaveOn = false;
    EScene::EditorHooks hooks;
    hooks.isAutosaveOn = [] { return gAutosaveOn; };
    // The name is recorded before the result is returned, so gSaved counts attempts and not
    // successes. That is why its size still rises to 3 when the save fails.
    hooks.saveMap = [](const BLWString& name) {
        gSaved.emplace_back(name.GetText());
        return gSaveWorks;
    };
    gSaveWorks = true;
    EScene::SetEditorHooks(hooks);
    S().Update();
    EXPECT_TRUE(gSaved.empty()) << "not in the editor";
    EScene::SetEditorRunning(true);
    gNowSeconds = 100;
    S().Update();
    gNowSeconds = 1000; // switched off: the time follows the timer
    S().Update();
    EXPECT_TRUE(gSaved.empty());
    gAutosaveOn = true;
    gNowSeconds = 1600;
    S().Update();
    EXPECT_TRUE(gSaved.empty()) << "exactly 600 s is not past";
    gNowSeconds = 1600.5f;
    S().Update();
    ASSERT_EQ(gSaved.size(), 1u);
    EXPECT_EQ(gSaved[0], u"mod:/Maps/autosave.q4m");
    EXPECT_EQ(scenetest::LastConsoleLine(), "Autosave map to mod:/Maps/autosave.q4m done! (1600)");
    gNowSeconds = 2100;
    S().Update();
    EXPECT_EQ(gSaved.size(), 1u) << "600 s after the last save";
    gNowSeconds = 2201;
    S().Update();
    EXPECT_EQ(gSaved.size(), 2u);
    // A save that fails is not reported as done; the next try comes 600 s later.
    gSaveWorks = false;
    // 601 s after the save at 2201, so a third attempt is due. Its failure moves the reference
    // time as well: at 2900 just 98 s have passed and there is no immediate retry.
    gNowSeconds = 2802;
    S().Update();
    EXPECT_EQ(gSaved.size(), 3u);
    EXPECT_EQ(scenetest::LastConsoleLine(), "?Autosave map to mod:/Maps/autosave.q4m failed");
    gNowSeconds = 2900;
    S().Update();
    EXPECT_EQ(gSaved.size(), 3u);
}

// One mark of each kind that has run its course goes; a fresh one of each stays.
TEST_F(SceneUpdateTest, GroundMarksThatHaveRunTheirCourseAreDeleted) {
    for (int i = 0; i < 2; ++i) {
        auto scorch = std::make_unique<EDirtSpot>();
        scorch->Init(nullptr, VisVector_cl(0, 0, 0), 10.0f, 60.0f);
        S().mDirtspots.push_back(std::move(scorch));
        S().AddBloodspot(std::make_unique<EBloodSpot>());
        auto print = std::make_unique<EPrint>();
        print->Init(VisVector_cl(0, 0, 0), VisVector_cl(64, 0, 0), 8, "footsteps.dds", 10.0f, true);
        S().AddPrint(std::move(print));
    }
    // The expired marks are the first scorch, the second blood spot and the first print, so
    // removal is checked at both ends of a list. Scorches and blood spots are put in the fading
    // state with an alpha of 0; for a print, a last alpha of 0 is enough.
    S().mDirtspots[0]->mState = EDirtSpot::kFading;
    S().mDirtspots[0]->mAlpha = 0.0f;
    S().mBloodSpots[1]->mState = EBloodSpot::kFading;
    S().mBloodSpots[1]->mAlpha = 0.0f;
    S().mPrints[0]->mLastAlpha = 0;
    // Plain pointers identify the survivors. Removing an entry may shift the owning pointers
    // inside their containers, but the objects themselves stay at the same address, so the
    // comparison afterwards holds.
    EDirtSpot* kept = S().mDirtspots[1].get();
    EBloodSpot* keptBlood = S().mBloodSpots[0].get();
    EPrint* keptPrint = S().mPrints[1].get();
    S().Update();
    ASSERT_EQ(S().mDirtspots.size(), 1u);
    EXPECT_EQ(S().mDirtspots[0].get(), kept);
    ASSERT_EQ(S().mBloodSpots.size(), 1u);
    EXPECT_EQ(S().mBloodSpots[0].get(), keptBlood);
    ASSERT_EQ(S().mPrints.size(), 1u);
    EXPECT_EQ(S().mPrints[0].get(), keptPrint);
}

class CountingHose : public EFireHose {
public:
    // The count lives outside the hose, so several hoses can add to one total. The integer has to
    // outlive every update of the hoses that point to it.
    CountingHose(int32_t id, int* steps) : EFireHose(id), mSteps(steps) {}
    void Update() override { ++*mSteps; }
    int* mSteps;
};

// Two hoses and one update give 2. With session type 4 the next update must add nothing, so the
// total stays at 2.
TEST_F(SceneUpdateTest, EveryHoseStepsOncePerUpdateAndNotOnAClient) {
    int steps = 0;
    for (int32_t id : {4, 9}) S().mHoses.Insert(id, new CountingHose(id, &steps));
    S().Update();
    EXPECT_EQ(steps, 2);
    game->SetSessionType(4);
    S().Update();
    EXPECT_EQ(steps, 2);
}

// Files the lights as one group in key order 1, 2, ..., with the turn at the first.
void FileGroup(EScene& scene, int32_t number, const std::vector<EGenericObject*>& lights) {
    // Positions, member keys and mTrafficIndex all count from 1, so the light at vector index 0
    // has key 1 and begins with the turn. The group stores ids and not pointers, which means that
    // the lights must have been added to the scene before they are filed.
    auto* group = new EScene::TrafficLightGroup();
    group->mPosition = 1;
    for (size_t i = 0; i < lights.size(); ++i) {
        lights[i]->mTrafficGroup = number;
        lights[i]->mTrafficIndex = int32_t(i + 1);
        group->mMembers.emplace_back(int32_t(i + 1), lights[i]->mID);
    }
    scene.mTrafficLightGroups.Insert(number, group);
}

// A timer already at 0 makes the very next step switch the blink, so after a single update
// mTrafficBlinkOn tells whether the light was stepped at all.
void Blinking(EGenericObject* light) {
    light->mTrafficState = 3;
    light->mTrafficBlinkOn = true;
    light->mTrafficTimer = 0.0f;
}

TEST_F(SceneUpdateTest, OnlyTheLightAtTheTurnStepsUnlessItBlinks) {
    // Group 5: a red light without a stop area has the turn; the blinking light after
    // it must stand still. Group 6: a blinking light has the turn and takes the other
    // one along.
    CountingObject* red = Add();
    CountingObject* waiting = Add();
    CountingObject* first = Add();
    CountingObject* second = Add();
    red->mTrafficState = 2;
    Blinking(waiting);
    Blinking(first);
    Blinking(second);
    FileGroup(S(), 5, {red, waiting});
    FileGroup(S(), 6, {first, second});
    S().Update();
    // This light is just as ready to switch as the two of group 6, so finding it still on means
    // that it was not stepped. In group 6 the second light went off and its timer was set to 0.85,
    // although the turn was at the first.
    EXPECT_TRUE(waiting->mTrafficBlinkOn);
    EXPECT_FALSE(first->mTrafficBlinkOn);
    EXPECT_FALSE(second->mTrafficBlinkOn);
    EXPECT_FLOAT_EQ(second->mTrafficTimer, 0.85f);
}

TEST_F(SceneUpdateTest, TheGreenPhasePassesAroundAGroupOfThree) {
    std::vector<EGenericObject*> lights;
    for (int i = 0; i < 3; ++i) {
        CountingObject* light = Add();
        light->mTrafficStopArea = S().CreateVirtualObject()->mID;
        light->mTrafficDuration = 1.0f;
        // State 0 is green and 2 is red. The one green light is the first, in line with FileGroup
        // giving it the turn; the other two wait with a full timer.
        light->mTrafficState = i == 0 ? 0 : 2;
        light->mTrafficTimer = 1.0f;
        lights.push_back(light);
    }
    FileGroup(S(), 2, lights);
    const EScene::TrafficLightGroup* group = S().mTrafficLightGroups.Find(2)->GetValue();
    std::vector<int32_t> turns{group->mPosition};
    // Records the position just when it changes. Five entries mean four hand-overs, enough to see
    // the turn wrap from 3 back to 1. The bound of 1000 steps ends the loop if the turn stops
    // moving, and the comparison after it then fails.
    for (int step = 0; step < 1000 && turns.size() < 5; ++step) {
        S().Update();
        if (group->mPosition != turns.back()) {
            turns.push_back(group->mPosition);
            // The light at the turn is green, the others red; the one before it has
            // just finished its yellow phase.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(lights[size_t(i)]->mTrafficState, i + 1 == group->mPosition ? 0 : 2)
                    << "light " << i + 1 << " after the turn went to " << group->mPosition;
        }
    }
    EXPECT_EQ(turns, (std::vector<int32_t>{1, 2, 3, 1, 2}));
}

TEST_F(SceneUpdateTest, ARedLightWaitsWhileItIsNotItsTurn) {
    CountingObject* green = Add();
    CountingObject* red = Add();
    for (CountingObject* light : {green, red}) {
        light->mTrafficStopArea = S().CreateVirtualObject()->mID;
        light->mTrafficDuration = 100.0f;
        light->mTrafficTimer = 100.0f;
    }
    red->mTrafficState = 2;
    FileGroup(S(), 3, {green, red});
    S().Update();
    // One update is enough here although the clock has not moved: the lights go by the game's step
    // time and not by the frame timer that the objects wait for. The red light keeps its full 100
    // because the turn is with the other one.
    EXPECT_FLOAT_EQ(green->mTrafficTimer, 100.0f - game->GetStepTime());
    EXPECT_FLOAT_EQ(red->mTrafficTimer, 100.0f);
}

} // namespace

namespace {

// Passed to the scene through the ViewFlags function, so a test changes the flags by assigning
// this variable before an update. It outlasts a test, so a test that relies on it sets its own
// value.
uint32_t gViewFlags = 0;
uint32_t ViewFlags() {
    return gViewFlags;
}

} // namespace

// Each bit hides what it stands for, and every update works out mHidden anew, which the closing
// row of zero flags proves by showing everything again. The scene number is taken from the start
// of the name: "S1 crate" and "s2crate" both match, so neither the case of the letter nor a
// following space matters.
TEST_F(SceneUpdateTest, TheEditorsViewFlagsHideObjectKindsAndScenesAndLabelTheNamed) {
    EScene::SetEditorRunning(true);
    SetEditorViewFlagsSource(ViewFlags);
    CountingObject* crate = Add();
    crate->SetName(u"crate");
    CountingObject* first = Add();
    first->SetName(u"S1 crate");
    CountingObject* second = Add();
    second->SetName(u"s2crate");
    CountingObject* plain = Add(); // no name: never labelled
    plain->SetName(BLWString());
    struct Case {
        uint32_t flags;
        bool crate, first, second;
    };
    const Case cases[] = {
        {0, false, false, false},
        {0x80, true, true, true},                  // plain objects
        {0x100000, false, true, false},            // scene 1
        {0x80000000, false, false, true},          // scene 2
        {0x10 | 0x20 | 0x40, false, false, false}, // other kinds
        {0, false, false, false},                  // shown again
    };
    for (const Case& c : cases) {
        gViewFlags = c.flags;
        S().Update();
        EXPECT_EQ(crate->mHidden, c.crate) << std::hex << c.flags;
        EXPECT_EQ(first->mHidden, c.first) << std::hex << c.flags;
        EXPECT_EQ(second->mHidden, c.second) << std::hex << c.flags;
        EXPECT_EQ(plain->mHidden, (c.flags & 0x80) != 0) << std::hex << c.flags;
    }
    // Name labels: blue, on top of the box, only while asked for and not switched off.
    BLVariable* names = GetVariableManager()->Find("q4_showobjnames");
    ASSERT_NE(names, nullptr);
    // The box reaches 40 above the object's position at height 30, so the label is expected at
    // height 70, straight above the point (10, 20).
    crate->mPosition = VisVector_cl(10, 20, 30, 1);
    crate->ResetBoundingBox();
    crate->ExtendBoundingBox(VisVector_cl(0, 0, 0), VisVector_cl(5, 5, 40));
    names->SetBool(true);
    Vision::Game.ClearDebugQueue();
    // Hides the scene 1 object, so its name must be missing from the labels. Of the four objects,
    // that one is hidden and another has no name, which leaves "crate" and "s2crate".
    gViewFlags = 0x100000;
    S().Update();
    std::vector<std::string> labels;
    for (const auto& t : Vision::Game.GetQueuedTexts()) labels.push_back(t.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"crate", "s2crate"}));
    ASSERT_FALSE(Vision::Game.GetQueuedTexts().empty());
    EXPECT_EQ(Vision::Game.GetQueuedTexts()[0].pos, VisVector_cl(10, 20, 70));
    EXPECT_EQ(Vision::Game.GetQueuedTexts()[0].color, VColorRef(0, 0, 255, 255));
    Vision::Game.ClearDebugQueue();
    // This bit switches the labels off even though the console variable is still on, so both have
    // to agree before a label is drawn.
    gViewFlags = 0x40000000;
    S().Update();
    EXPECT_TRUE(Vision::Game.GetQueuedTexts().empty());
    names->SetBool(false);
    SetEditorViewFlagsSource(nullptr);
}

namespace {
int gEditorMode = 0;
int EditorMode() {
    return gEditorMode;
}
} // namespace

// Modes 0x800 and 0x10000 show both kinds, while 1 and 0x400 show neither. Flag 0x100 hides the
// detail polygon and leaves the decal alone, which the two rows with mode 0x10000 show side by
// side.
TEST_F(SceneUpdateTest, DecalsAndDetailPolygonsShowOnlyInTheFloorModes) {
    EScene::SetEditorRunning(true);
    SetEditorViewFlagsSource(ViewFlags);
    SetEditorModeSource(EditorMode);
    EDecal* decal = S().CreateDecal();
    EDetailPolygon* detail = S().CreateDetailPolygon();
    ASSERT_NE(decal->GetMeshObject(), nullptr);
    struct Case {
        int mode;
        uint32_t flags;
        bool decal, detail;
    } cases[] = {
        {1, 0, false, false},     {0x800, 0, true, true},
        {0x10000, 0, true, true}, {0x10000, 0x100, true, false}, // the detail polygons' own switch
        {0x400, 0, false, false},
    };
    for (const Case& c : cases) {
        gEditorMode = c.mode;
        gViewFlags = c.flags;
        S().Update();
        // The decal's state is read from its mesh, where a mask with no bit set means that it is
        // shown in no view.
        EXPECT_EQ(decal->GetMeshObject()->GetVisibleBitmask() != 0, c.decal) << std::hex << c.mode;
        EXPECT_EQ(detail->IsVisible(), c.detail) << std::hex << c.mode;
    }
    SetEditorModeSource(nullptr);
    SetEditorViewFlagsSource(nullptr);
    gViewFlags = 0;
}

TEST_F(SceneUpdateTest, TheEditorsViewFlagsShowAndHideMarkerKinds) {
    EScene::SetEditorRunning(true);
    SetEditorViewFlagsSource(ViewFlags);
    // One marker of each kind, so that a flag can be seen to hide its own kind and leave the other
    // three. The row with kEditorStartViewFlags expects that the starting flags hide the fire
    // alone.
    EFireObject* fire = S().CreateFireObject(false);
    ETrigger* trigger = S().CreateTrigger();
    EWaitingPoint* point = S().CreateWaitingPoint();
    EVirtualObject* area = S().CreateVirtualObject();
    // The one the editor's tool works on stays shown whatever the flags say.
    static EVirtualObject* edited = nullptr;
    // Static, so that the lambda on the next line can read it without a capture. It is an ordinary
    // area like the one above; being reported as edited is what exempts it from flag 0x200.
    edited = S().CreateVirtualObject();
    EVirtualObject::SetEditedObjectSource([]() -> const EVirtualObject* { return edited; });
    ASSERT_NE(fire->GetCircle(), nullptr);
    struct Case {
        uint32_t flags;
        bool fire, trigger, point, area;
    };
    for (const Case& c :
         {Case{0, true, true, true, true}, Case{0x2, false, true, true, true},
          Case{0x400, true, false, true, true}, Case{0x800, true, true, false, true},
          Case{0x200, true, true, true, false}, Case{kEditorStartViewFlags, false, true, true, true}}) {
        gViewFlags = c.flags;
        S().Update();
        EXPECT_EQ(fire->GetCircle()->IsVisible(), c.fire) << std::hex << c.flags;
        EXPECT_EQ(trigger->mShown, c.trigger) << std::hex << c.flags;
        EXPECT_EQ(point->mDisplayed, c.point) << std::hex << c.flags;
        EXPECT_EQ(area->mShown, c.area) << std::hex << c.flags;
        EXPECT_TRUE(edited->mShown) << std::hex << c.flags;
    }
    EVirtualObject::SetEditedObjectSource(nullptr);
    gViewFlags = 0x200;
    S().Update();
    EXPECT_FALSE(edited->mShown) << "no longer edited";
    // Outside the editor nothing of it is touched.
    EScene::SetEditorRunning(false);
    // With the editor running, this flag would hide the trigger. It was shown by the update before
    // and stays so, which means the flags are not applied at all.
    gViewFlags = 0x400;
    S().Update();
    EXPECT_TRUE(trigger->mShown);
    SetEditorViewFlagsSource(nullptr);
}

namespace {
// Reports a fixed cursor at (400, 300), the middle of the 800 by 600 view set up in the test, so
// the ray runs straight along the camera's direction.
bool SceneUpdateTestCursor(int& x, int& y) {
    x = 400;
    y = 300;
    return true;
}
} // namespace

TEST_F(SceneUpdateTest, TheCursorInfoNamesTheGroundPointAndTheObjectUnderTheMouse) {
    EScene::SetEditorRunning(true);
    EScene::EditorHooks hooks;
    hooks.cursorPosition = SceneUpdateTestCursor;
    EScene::SetEditorHooks(hooks);
    // The mouse in the middle of a view from 1000 up, 45 degrees down along +x: the ray
    // meets the ground at (1000, 0, 0).
    VisRenderContext_cl* ctx = Vision::Contexts.GetMainRenderContext();
    ctx->SetSize(800, 600);
    ctx->SetFOV(90, 0);
    ctx->GetCamera()->Set(VisMath_cl::EulerToMatrix(0, 45, 0), VisVector_cl(0, 0, 1000));
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    CountingObject* crate = Add();
    ASSERT_EQ(crate->mEntity, nullptr);
    // The entity stands where the ray meets the ground, and its trace box reaches 30 units to each
    // side, so the ray hits it. The assertion before this line makes sure that no existing entity
    // is overwritten.
    crate->mEntity = Vision::Game.CreateEntity("BaseGameEntity_cl", VisVector_cl(1000, 0, 0));
    ASSERT_NE(crate->mEntity, nullptr);
    crate->mPosition = VisVector_cl(1000, 0, 0, 1);
    const VisBoundingBox_cl box({-30, -30, -30}, {30, 30, 30});
    crate->mEntity->SetCustomTraceBBox(&box);
    BLVariable* show = GetVariableManager()->Find("q4_showmousepos");
    ASSERT_NE(show, nullptr);
    EXPECT_FALSE(show->GetBool());

    // Clears the queue before the update, so each call returns the texts of one step, each with
    // its screen position in front.
    auto texts = [&] {
        Vision::Game.ClearDebugQueue();
        S().Update();
        std::vector<std::string> out;
        for (const auto& t : Vision::Game.GetQueuedScreenTexts())
            out.push_back(std::to_string(t.x) + "," + std::to_string(t.y) + " " + t.text);
        return out;
    };
    EXPECT_TRUE(texts().empty()) << "off by default";
    show->SetBool(true);
    const std::string id = std::to_string(crate->mID);
    struct Case {
        const char16_t* name;
        bool kinematic;
        bool settled;
        std::string object, place;
    } cases[] = {
        {u"crate", false, true, id + " crate()", "1000 0 0"},
        {u"Unnamed", false, true, id + " ()", "1000 0 0"},
        {u"crate", true, true, id + " crate()", "1000 0 0 (moving)"},
        {u"crate", false, false, id + " crate()", "1000 0 0 (moving)"},
    };
    // The name "Unnamed" is shown as an empty one. The place is marked as moving when the object
    // is kinematic or its physics has not settled; the first row, with neither, has no mark.
    for (const Case& c : cases) {
        crate->SetName(BLWString(c.name));
        crate->mKinematic = c.kinematic;
        crate->mPhysicsSettled = c.settled;
        const std::vector<std::string> shown = texts();
        ASSERT_EQ(shown.size(), 3u);
        int gx = 0, gy = 0, gz = 0;
        // The ground point comes from a ray computed in floating point, so the numbers are read
        // back and may be off by 1. The literal "400,20" in the pattern still pins the line's
        // position on screen.
        ASSERT_EQ(std::sscanf(shown[0].c_str(), "400,20 %d %d %d", &gx, &gy, &gz), 3) << shown[0];
        EXPECT_NEAR(gx, 1000, 1);
        EXPECT_NEAR(gy, 0, 1);
        EXPECT_NEAR(gz, 0, 1);
        EXPECT_EQ(shown[1], "400,40 " + c.object);
        EXPECT_EQ(shown[2], "400,60 " + c.place);
    }
    // Nothing under the mouse: only the ground point.
    crate->mEntity->SetPosition(VisVector_cl(5000, 5000, 0));
    EXPECT_EQ(texts().size(), 1u);
    show->SetBool(false);
    // The test made this entity, so it removes it, and clears the pointer so that the crate is not
    // left with one to a removed entity. The camera is reset too, because the render context
    // outlives the test.
    Vision::Game.RemoveEntity(crate->mEntity);
    crate->mEntity = nullptr;
    ctx->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
}

TEST_F(SceneUpdateTest, InTheEditorUnitsShowTheirPathsAndTheSelectionItsBoxes) {
    EScene::SetEditorRunning(true);
    BLVariable* names = GetVariableManager()->Find("q4_showobjnames");
    ASSERT_NE(names, nullptr);
    names->SetBool(true);
    auto* car = static_cast<EVehicle*>(S().AddActor(new EVehicle(), false));
    auto* walker = static_cast<EPerson*>(S().AddActor(new EPerson(), false));
    auto* plain = static_cast<EPerson*>(S().AddActor(new EPerson(), false));
    struct Case {
        const char16_t *name, *path, *avoided;
        const char* label; // "" for none
    } cases[] = {
        {u"car", u"", u"", "car"},
        {u"", u"ring", u"", "\"\" ->\"ring\" !->\"\""},
        {u"car", u"ring", u"harbour", "\"car\" ->\"ring\" !->\"harbour\""},
        {u"Unnamed", u"", u"lane", "\"Unnamed\" ->\"\" !->\"lane\""},
        {u"", u"", u"", ""},
    };
    // This third unit has neither name nor path, so it must add no label in any of the cases; one
    // extra label would fail the comparison.
    plain->SetName(BLWString());
    // A unit with a name alone is labelled with just that name. As soon as either path is set, the
    // label takes the long form with all three parts in quotes, empty ones included. With nothing
    // set there is no label.
    for (const Case& c : cases) {
        for (int unit = 0; unit < 2; ++unit) {
            for (EGenericObject* o :
                 {static_cast<EGenericObject*>(car), static_cast<EGenericObject*>(walker)})
                o->SetName(BLWString());
            // Both units are wiped before one of them is filled in, so the single expected label
            // can come from that unit alone. Vehicles and persons keep their paths in differently
            // named fields, hence the paired assignments.
            car->mStandardPath = car->mEscapePath = BLWString();
            walker->mStandardPathName = walker->mEscapePathName = BLWString();
            EGenericObject* shown = unit == 0 ? static_cast<EGenericObject*>(car) : walker;
            shown->SetName(BLWString(c.name));
            (unit == 0 ? car->mStandardPath : walker->mStandardPathName) = BLWString(c.path);
            (unit == 0 ? car->mEscapePath : walker->mEscapePathName) = BLWString(c.avoided);
            Vision::Game.ClearDebugQueue();
            S().Update();
            std::vector<std::string> labels;
            for (const auto& t : Vision::Game.GetQueuedTexts()) labels.push_back(t.text);
            EXPECT_EQ(labels, *c.label ? std::vector<std::string>{c.label} : std::vector<std::string>{})
                << unit << " " << c.label;
        }
    }
    names->SetBool(false);

    // Player 0's selection: a green box around each selected model, nothing else. (The
    // editor runs no game, so that a plain object can be selected.)
    SetRunningMission(nullptr);
    game.reset();
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    CountingObject* crate = Add();
    crate->mEntity = Vision::Game.CreateEntity("BaseGameEntity_cl", VisVector_cl(100, 0, 0));
    ASSERT_NE(crate->mEntity, nullptr);
    const VisBoundingBox_cl box({-10, -10, -10}, {10, 10, 10});
    crate->mEntity->SetCustomTraceBBox(&box);
    // Picks out the pure green lines, so that anything else the editor draws in the same update
    // does not disturb the count.
    auto greenLines = [&] {
        Vision::Game.ClearDebugQueue();
        S().Update();
        std::vector<VisDebugLine_t> out;
        for (const auto& line : Vision::Game.GetQueuedLines())
            if (line.color == VColorRef(0, 255, 0, 255)) out.push_back(line);
        return out;
    };
    EXPECT_TRUE(greenLines().empty());
    ASSERT_TRUE(S().SelectForPlayer(0, crate, false));
    const std::vector<VisDebugLine_t> lines = greenLines();
    // A box has 12 edges. It is centred on x = 100 and reaches 10 to each side, so every line must
    // start between 90 and 110, with 0.1 allowed for rounding.
    ASSERT_EQ(lines.size(), 12u);
    for (const auto& line : lines) {
        EXPECT_GE(line.a.x, 89.9f);
        EXPECT_LE(line.a.x, 110.1f);
    }
    S().DeselectAll(false);
    Vision::Game.RemoveEntity(crate->mEntity);
    crate->mEntity = nullptr;
}

namespace {
// A plain object that notes the editor pass's calls.
class EditorPassObject : public EGenericObject {
public:
    EditorPassObject() : EGenericObject(kActorObject) { SetName(BLWString(u"noted")); }
    void UpdateFromPhysics() override { calls.push_back("physics"); }
    void RefreshLights(bool force) override { calls.push_back(force ? "lights forced" : "lights"); }
    // The time is cut to whole seconds, so any frame shorter than one second is noted as "smooth
    // 0". The entry records that smoothing ran and where in the order.
    void UpdateSmoothedTransform(float frameTime) override {
        calls.push_back("smooth " + std::to_string(int(frameTime)));
    }
    void PauseAnimations() override { calls.push_back("pause"); }
    void ResumeAnimations() override { calls.push_back("resume"); }
    std::vector<std::string> calls;
};
} // namespace

// Physics and lights come first in each row with a shown object. Smoothing is added just for an
// object that has not settled, and flag 0x2000000 turns the closing resume into a pause. The lists
// are compared whole, so the order of the calls counts too.
TEST_F(SceneUpdateTest, TheEditorsPassKeepsShownObjectsPhysicsLightsAndAnimationsGoing) {
    EScene::SetEditorRunning(true);
    SetEditorViewFlagsSource(ViewFlags);
    auto* object = static_cast<EditorPassObject*>(S().AddActor(new EditorPassObject(), false));
    struct Case {
        uint32_t flags;
        bool settled;
        std::vector<std::string> calls;
    } cases[] = {
        {0, true, {"physics", "lights", "resume"}},
        {0, false, {"physics", "lights", "smooth 0", "resume"}},
        {0x2000000, true, {"physics", "lights", "pause"}},
        {0x80, true, {}}, // hidden plain objects are left alone
    };
    for (const Case& c : cases) {
        gViewFlags = c.flags;
        object->mPhysicsSettled = c.settled;
        object->calls.clear();
        S().Update();
        EXPECT_EQ(object->calls, c.calls) << std::hex << c.flags << " " << c.settled;
    }
    gViewFlags = 0;
    S().Update();
    SetEditorViewFlagsSource(nullptr);
}

TEST_F(SceneUpdateTest, TheEditorOutlinesTriggerAreasThatSomethingWouldSetOff) {
    EScene::SetEditorRunning(true);
    auto* trigger = static_cast<ETrigger*>(S().AddActor(new ETrigger(), false));
    trigger->SetName(BLWString(u"gate"));
    for (const VisVector_cl& p : {VisVector_cl(0, 0, 0), VisVector_cl(1000, 0, 0),
                                  VisVector_cl(1000, 1000, 0), VisVector_cl(0, 1000, 0)})
        trigger->mPolygon.AddPoint(p, false);
    // Called once after the four corners are in, so that the shape is worked out from the complete
    // square of 1000 by 1000.
    trigger->UpdateShape();
    // Gives the object a box from 400 to 500 in x and y, well inside the trigger's square, and
    // then files it in the grid with these bounds in place. The sphere figures fit the box: a
    // corner lies 86.6 from the centre, or 70.7 measured flat, each rounded up.
    auto place = [&](EGenericObject* object) {
        object->ResetBoundingBox();
        object->ExtendBoundingBox(VisVector_cl(400, 400, 0), VisVector_cl(500, 500, 100));
        object->SetBoundingSphere(VisVector_cl(450, 450, 50), 87.0f, 71.0f, 100.0f);
        S().GetGrid().AddActor(object);
        return object;
    };
    auto* car =
        static_cast<EVehicle*>(place(static_cast<EGenericObject*>(S().AddActor(new EVehicle(), false))));
    // Counts the lines that have both the outline's colour and its width of 4, so other debug
    // lines do not add to the number. An outlined trigger gives 12, one that nothing would set off
    // gives 0.
    auto outlined = [&] {
        Vision::Game.ClearDebugQueue();
        S().Update();
        int n = 0;
        for (const auto& line : Vision::Game.GetQueuedLines())
            n += line.color == VColorRef(255, 255, 100, 255) && line.width == 4.0f;
        return n;
    };
    struct Case {
        int32_t flags;
        const char16_t* carName;
        int lines;
    } cases[] = {
        {ETrigger::kVehicles, u"car", 12},
        {ETrigger::kPersons | ETrigger::kObjects, u"car", 0},
        {ETrigger::kByName, u"car", 0},
        {ETrigger::kByName, u"gate", 12}, // a filter of the name alone: named like the trigger
    };
    // The car stays in the area throughout, so only the filter decides: vehicles accept it,
    // persons with objects do not, and the name filter accepts it once it is called "gate" like
    // the trigger.
    for (const Case& c : cases) {
        trigger->mFlags = c.flags;
        car->SetName(BLWString(c.carName));
        EXPECT_EQ(outlined(), c.lines) << c.flags;
    }
    // Looking does not use up a trigger that fires once, and hidden triggers are not asked.
    trigger->mFlags = ETrigger::kVehicles;
    // A trigger that fires once would be spent if the check counted as a firing. Two outlines in a
    // row and a count still at 0 show that the editor's check leaves it ready to fire.
    trigger->mTriggerMode = ETrigger::kOnce;
    EXPECT_EQ(outlined(), 12);
    EXPECT_EQ(outlined(), 12);
    EXPECT_EQ(trigger->mTriggerCount, 0);
    SetEditorViewFlagsSource(ViewFlags);
    gViewFlags = 0x400;
    EXPECT_EQ(outlined(), 0);
    gViewFlags = 0;
    SetEditorViewFlagsSource(nullptr);
}
