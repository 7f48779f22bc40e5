// Straight and map-path moves: the route, acceleration, arrival and the end-of-path hook,
// waiting for movers with the 0.6-s release, stop mode 1, the mission's verdicts, the
// detour of a person, a vanished map path, the dust under a vehicle, and the saved form
// with its bad input.

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/units/EActionMove.h"
#include "Game/common/memoryarchive.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routersearch.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "tests/Game/actions/actiontestutil.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

class MoveTestShape : public ECollisionBox {
public:
    explicit MoveTestShape(Actor* owner) {
        mOwner = owner;
        mID = ECollisionObject::NextID();
    }
};

class MoveTestMission : public EMission {
public:
    int OnVehicleCollision(EGenericObject* mover, EGenericObject* hit, int step) override {
        asked.push_back({mover ? mover->mID : -1, hit ? hit->mID : -1, step});
        return judge ? judge(step) : verdict;
    }
    void OnPathAssigned(EGenericObject* o, EPath* path) override {
        ends.push_back(std::to_string(o->mID) + (path ? " path " + std::to_string(path->mID) : " none"));
    }
    int verdict = 0;
    std::function<int(int step)> judge; // when set, answers in place of verdict
    struct Asked {
        int32_t mover, hit, step;
    };
    std::vector<Asked> asked;
    std::vector<std::string> ends;
};

class MoveTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        router = std::make_unique<actiontest::FakeRouter>();
        router->collisions = [this](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, ECollisionSet& out) {
            for (auto& s : shapes) out.insert(s.get());
        };
        SetRunningMission(&mission);
        // Everything near the origin is in view (out of view a mover skips updates).
        VisContextCamera_cl* camera = Vision::GetMainCamera();
        oldCameraPosition = camera->GetPosition();
        oldCameraRotation = camera->GetRotationMatrix();
        camera->Set(VisMatrix3x3_cl(), VisVector_cl(-3000, 0, 0));
    }
    void TearDown() override {
        Vision::GetMainCamera()->Set(oldCameraRotation, oldCameraPosition);
        SetRunningMission(nullptr);
        shapes.clear();
        router.reset();
        VehicleTest::TearDown();
    }
    EVehicle* Car(int32_t id, float speed = 10.0f) {
        EVehicle* v = AddVehicle(VProto(7), id);
        v->SetSpeed(speed);
        return v;
    }
    void Obstacle(Actor* owner) { shapes.push_back(std::make_unique<MoveTestShape>(owner)); }
    void Tick() { const_cast<GameClock&>(game->GetClock()).Tick(0.0f, 20, 1.0f); }
    int32_t Step(EGenericObject* o) {
        Tick();
        return o->GetActionList()->Update();
    }
    // Steps until the list is empty; the steps taken (-1 when it never empties).
    int Run(EGenericObject* o, int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            Step(o);
            if (!o->HasActions()) return i;
        }
        return -1;
    }
    EActionMove* Move(EGenericObject* o, const VisVector_cl& to, int32_t collision = -1, int32_t stop = 0) {
        return static_cast<EActionMove*>(o->PushActionMove(kPushAppend, to, collision, stop));
    }

    std::unique_ptr<actiontest::FakeRouter> router;
    std::vector<std::unique_ptr<MoveTestShape>> shapes;
    MoveTestMission mission;
    VisVector_cl oldCameraPosition;
    VisMatrix3x3_cl oldCameraRotation;
};

TEST_F(MoveTest, AVehicleOrderedToMoveSoundsItsSiren) {
    std::vector<std::string> plays;
    ESoundPlayer::SetRequestObserver([&](const ESoundPlayer::Request& r) {
        plays.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText() +
                        (r.loop ? " loop" : ""));
    });
    EVehicle* v = Car(50);
    ASSERT_NE(Move(v, VisVector_cl(2000, 0, 0)), nullptr);
    for (int i = 0; i < 5; ++i) Step(v);
    ESoundPlayer::SetRequestObserver(nullptr);
    EXPECT_TRUE(v->IsMoving());
    EXPECT_EQ(plays, (std::vector<std::string>{"PlaySample3d mod:Audio/FX/sirens/Swsiren01.wav"}));
}

TEST_F(MoveTest, AVehicleAcceleratesDrivesStraightToThePointAndTheMissionHearsOfTheEnd) {
    EVehicle* v = Car(50);
    EActionMove* move = Move(v, VisVector_cl(2000, 0, 0));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->mCollisionMode, EActionMove::kWaitOnly) << "vehicles wait";
    EXPECT_TRUE(v->IsRouteActive());
    const int sirens = v->GetSirenRequests();
    Step(v);
    EXPECT_TRUE(v->IsMoving());
    EXPECT_EQ(v->GetSirenRequests(), sirens + 1);
    EXPECT_EQ(move->mRoute.GetNodeCount(), 2);
    EXPECT_FLOAT_EQ(move->mCurrentSpeed, 10.0f * 0.05f) << "one twentieth of the speed in the first step";
    for (int i = 1; i < 19; ++i) Step(v);
    EXPECT_FLOAT_EQ(move->mCurrentSpeed, 10.0f * 0.05f * 19.0f);
    Step(v);
    EXPECT_FLOAT_EQ(move->mCurrentSpeed, 10.0f) << "full speed after 20 steps";
    EXPECT_GT(v->mPosition.x, 0.0f);
    EXPECT_NEAR(v->mPosition.y, 0.0f, 1e-3f);
    Run(v);
    EXPECT_FALSE(v->HasActions());
    EXPECT_NEAR(v->mPosition.x, 2000.0f, 1e-2f);
    EXPECT_FALSE(v->IsRouteActive()) << "the abort of the finished move clears the mark";
    EXPECT_EQ(mission.ends, (std::vector<std::string>{"50 none"}));
}

TEST_F(MoveTest, CollisionModesFollowTheOwnerKindUnlessGiven) {
    EGenericObject thing(kActorObject);
    EActionMove a, b, c, d;
    ASSERT_TRUE(a.Init(Car(50), VisVector_cl(1, 0, 0), -1, 0));
    ASSERT_TRUE(b.Init(Add(Proto(EPerson::kRoleCivilian), 11), VisVector_cl(1, 0, 0), -1, 0));
    ASSERT_TRUE(c.Init(&thing, VisVector_cl(1, 0, 0), -1, 0));
    ASSERT_TRUE(d.InitToCoords(&thing, 1, 2, 3, 2, 1));
    EXPECT_EQ(a.mCollisionMode, 1);
    EXPECT_EQ(b.mCollisionMode, 2);
    EXPECT_EQ(c.mCollisionMode, 0);
    EXPECT_EQ(d.mCollisionMode, 2);
    EXPECT_EQ(d.mStopMode, 1);
    EXPECT_EQ(d.mTargetPosition.z, 3.0f);
    EActionInfo info;
    d.GetInfo(info);
    EXPECT_EQ(info.Data0.GetFloat(), 1.0f);
    EXPECT_EQ(info.Data1.GetFloat(), 2.0f);
    EXPECT_EQ(info.Data3.GetFloat(), 3.0f);
}

TEST_F(MoveTest, AVehicleWaitsForAMoverAndGoesOnAfterSixTenthsOfFreeWay) {
    EVehicle* v = Car(50);
    EVehicle* other = Car(51);
    other->SetMoving(true);
    Move(v, VisVector_cl(2000, 0, 0));
    Obstacle(other);
    Step(v);
    EActionMove* move = static_cast<EActionMove*>(v->GetCurrentAction());
    EXPECT_TRUE(move->mWaiting);
    EXPECT_FALSE(v->IsMoving());
    EXPECT_EQ(v->mPosition.x, 0.0f) << "no step while blocked";
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Step(v), kActionContinue);
    EXPECT_EQ(v->mPosition.x, 0.0f);
    shapes.clear();
    // Free: 0.6 s of free way before it moves again (12 steps of 0.05).
    int steps = 0;
    while (move->mWaiting && steps < 100) {
        Step(v);
        ++steps;
        EXPECT_EQ(v->mPosition.x, 0.0f);
    }
    EXPECT_EQ(steps, 12);
    EXPECT_TRUE(v->IsMoving());
    Step(v);
    EXPECT_GT(v->mPosition.x, 0.0f);
}

// The getaway car's controller as far as the ramming asks it.
class MoveTestGetawayKind : public EVehicleKind {
public:
    using EVehicleKind::EVehicleKind;
    void HitTyres(const VisVector_cl&) override { log.push_back("tyres"); }
    bool IsCrashFlagSet() const override { return crashFlag; }
    void BailOut() override { log.push_back("bail out"); }
    void RamVehicle(EVehicle* other) override { log.push_back("ram " + std::to_string(other->mID)); }
    static inline std::vector<std::string> log;
    static inline bool crashFlag = false;
};

EVehicleKind* MakeMoveTestGetawayKind(EVehicle* vehicle, int32_t code) {
    return code == 28 ? new MoveTestGetawayKind(vehicle, code) : nullptr;
}

TEST_F(MoveTest, AGetawayCarRunsOverCiviliansButAGangsterAVehicleOrAWallStopsIt) {
    EVehicleKind::SetTestMaker(&MakeMoveTestGetawayKind);
    MoveTestGetawayKind::log.clear();
    MoveTestGetawayKind::crashFlag = false;
    EVehicle* car = AddVehicle(VProto(28), 50);
    car->SetSpeed(10.0f);
    ASSERT_EQ(car->GetVehicleType(), 28);
    EActionMove* move = Move(car, VisVector_cl(5000, 0, 0));
    ASSERT_NE(move, nullptr);
    mission.verdict = 2; // asked only outside getaway mode: it would stop the car

    EPerson* civilian = Add(Proto(EPerson::kRoleCivilian), 60);
    Obstacle(civilian);
    EXPECT_EQ(Step(car), kActionContinue);
    EXPECT_TRUE(move->mGetawayMode);
    EXPECT_NE(civilian->mLifeState, EPerson::kHealthy) << "run over";
    EXPECT_EQ(civilian->mInjuryReason, 3);
    EXPECT_FALSE(move->mWaiting) << "and driven on";
    EXPECT_GT(car->mPosition.x, 0.0f);
    shapes.clear();

    struct Row {
        const char* what;
        std::function<Actor*()> make;
        bool crashFlag;
        std::vector<std::string> log;
    } rows[] = {
        {"a gangster",
         [&] { return static_cast<Actor*>(Add(Proto(EPerson::kRoleGangster), 61)); },
         false,
         {}},
        {"a vehicle", [&] { return static_cast<Actor*>(Car(62)); }, false, {"ram 62"}},
        {"an object",
         [&] { return static_cast<Actor*>(scene->get()->AddActor(new EGenericObject(kActorObject), false)); },
         false,
         {}},
        {"an object after a crash",
         [&] { return static_cast<Actor*>(scene->get()->AddActor(new EGenericObject(kActorObject), false)); },
         true,
         {"bail out"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MoveTestGetawayKind::log.clear();
        MoveTestGetawayKind::crashFlag = row.crashFlag;
        move->mWaiting = false;
        Obstacle(row.make());
        EXPECT_EQ(Step(car), kActionContinue);
        EXPECT_TRUE(move->mWaiting) << "blocked: it waits";
        EXPECT_EQ(MoveTestGetawayKind::log, row.log);
        shapes.clear();
    }
    // A laid roadblock bursts the tyres and lets the car through.
    MoveTestGetawayKind::log.clear();
    move->mWaiting = false;
    auto* roadblock = new EGenericObject(kActorObject);
    roadblock->mIsRoadBlock = true;
    Obstacle(scene->get()->AddActor(roadblock, false));
    EXPECT_EQ(Step(car), kActionContinue);
    EXPECT_FALSE(move->mWaiting) << "driven through";
    ASSERT_FALSE(MoveTestGetawayKind::log.empty());
    for (const std::string& call : MoveTestGetawayKind::log)
        EXPECT_EQ(call, "tyres") << "each test of the step (the car's tyres burst once)";
    shapes.clear();
    // A waiting car runs nobody over.
    EPerson* bystander = Add(Proto(EPerson::kRoleCivilian), 63);
    move->mWaiting = true;
    Obstacle(bystander);
    Step(car);
    EXPECT_EQ(bystander->mLifeState, EPerson::kHealthy);
    car->GetActionList()->Clear();
}

// A person's work that leaves an object beside him (a paramedic's case) and takes it away
// when it ends, the object's shape with it.
class MoveTestPlacedObjectWork : public actiontest::ScriptedAction {
public:
    ~MoveTestPlacedObjectWork() override {
        if (mOnEnd) mOnEnd();
    }
    std::function<void()> mOnEnd;
};

TEST_F(MoveTest, AGetawayCarRunningOverAPersonWhoseWorkEndsWithHimDrivesOnPastTheObjectsThatWentWithIt) {
    EVehicleKind::SetTestMaker(&MakeMoveTestGetawayKind);
    MoveTestGetawayKind::log.clear();
    MoveTestGetawayKind::crashFlag = false;
    EVehicle* car = AddVehicle(VProto(28), 50);
    car->SetSpeed(10.0f);
    EActionMove* move = Move(car, VisVector_cl(5000, 0, 0));
    ASSERT_NE(move, nullptr);

    // The person met first, then the object beside him (the set keeps its shapes in order
    // of their identifiers), then a second person behind it.
    EPerson* worker = Add(Proto(EPerson::kRoleCivilian), 60);
    Obstacle(worker);
    auto* placed =
        static_cast<EGenericObject*>(scene->get()->AddActor(new EGenericObject(kActorObject), false));
    ASSERT_NE(placed, nullptr);
    const int32_t placedId = placed->mID;
    Obstacle(placed);
    EPerson* behind = Add(Proto(EPerson::kRoleCivilian), 61);
    Obstacle(behind);
    auto* work = new MoveTestPlacedObjectWork;
    work->mOnEnd = [&, shape = shapes[1].get()] {
        scene->get()->DeleteActor(placed);
        std::erase_if(shapes, [&](const std::unique_ptr<MoveTestShape>& s) { return s.get() == shape; });
    };
    worker->GetActionList()->Push(kPushAppend, work);

    EXPECT_EQ(Step(car), kActionContinue);
    EXPECT_EQ(scene->get()->FindActor(placedId), nullptr) << "the work ended with the person run over";
    EXPECT_NE(worker->mLifeState, EPerson::kHealthy) << "run over";
    EXPECT_NE(behind->mLifeState, EPerson::kHealthy) << "and the one behind the object too";
    EXPECT_FALSE(move->mWaiting) << "nothing left in its way";
    shapes.clear();
    car->GetActionList()->Clear();
}

TEST_F(MoveTest, AMoverOutOfViewTakesThreeStepsAtOnceEveryThirdUpdate) {
    // At the origin, looking along +x.
    Vision::GetMainCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
    EVehicle* seen = Car(50);
    EVehicle* unseen = Car(51);
    seen->mPosition = VisVector_cl(2000, 0, 0, 1);
    unseen->mPosition = VisVector_cl(-5000, 0, 0, 1);
    EActionMove* a = Move(seen, VisVector_cl(6000, 0, 0), EActionMove::kNoChecks);
    EActionMove* b = Move(unseen, VisVector_cl(-9000, 0, 0), EActionMove::kNoChecks);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::vector<float> seenX, unseenX;
    for (int i = 0; i < 9; ++i) {
        Step(seen);
        Step(unseen);
        seenX.push_back(seen->mPosition.x);
        unseenX.push_back(unseen->mPosition.x);
    }
    for (int i = 1; i < 9; ++i)
        EXPECT_GT(seenX[size_t(i)], seenX[size_t(i - 1)]) << "in view: every update " << i;
    for (int i = 0; i < 9; ++i) {
        const bool moves = i % 3 == 2;
        const float before = i == 0 ? -5000.0f : unseenX[size_t(i - 1)];
        if (moves)
            EXPECT_LT(unseenX[size_t(i)], before) << i;
        else
            EXPECT_FLOAT_EQ(unseenX[size_t(i)], before) << "skipped " << i;
    }
    // Three steps at once: as far as the seen car went in the same nine updates.
    EXPECT_NEAR(-5000.0f - unseenX.back(), seenX.back() - 2000.0f, 0.5f);
}

TEST_F(MoveTest, StopModeOneEndsAtTheFirstCollisionInsideTheMap) {
    EVehicle* v = Car(50);
    Obstacle(Car(51));
    Move(v, VisVector_cl(2000, 0, 0), -1, 1);
    EXPECT_EQ(Step(v), kActionFinished);
    EXPECT_FALSE(v->IsMoving());
}

// The mission judges a walking person's collisions as it judges a car's: asked once per
// update with the mover, the first obstacle and step 0.
TEST_F(MoveTest, TheMissionsVerdictDecidesWhatACollisionMeans) {
    struct Row {
        bool person;
        int verdict;
        int32_t result;
        bool moved;
    } rows[] = {{false, 1, kActionContinue, true},  {false, 2, kActionFinished, false},
                {false, 3, kActionFinished, true},  {false, 4, kActionClearList, false},
                {false, 5, kActionClearList, true}, {true, 1, kActionContinue, true},
                {true, 2, kActionFinished, false},  {true, 3, kActionFinished, true},
                {true, 4, kActionClearList, false}, {true, 5, kActionClearList, true}};
    int32_t id = 50;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.person ? "person" : "vehicle") + " verdict " +
                     std::to_string(row.verdict));
        mission.verdict = row.verdict;
        mission.asked.clear();
        shapes.clear();
        EGenericObject* mover =
            row.person ? static_cast<EGenericObject*>(Add(Proto(EPerson::kRoleCivilian), id++)) : Car(id++);
        mover->mPosition = VisVector_cl(0, 0, 0, 1);
        EVehicle* obstacle = Car(id++);
        Obstacle(obstacle);
        Move(mover, VisVector_cl(2000, 0, 0));
        EXPECT_EQ(Step(mover), row.result);
        EXPECT_EQ(mover->mPosition.x > 0.0f, row.moved);
        ASSERT_EQ(mission.asked.size(), 1u);
        EXPECT_EQ(mission.asked[0].mover, mover->mID);
        EXPECT_EQ(mission.asked[0].hit, obstacle->mID);
        EXPECT_EQ(mission.asked[0].step, 0);
        mover->GetActionList()->Clear();
    }
}

// A mission that sends a vehicle into something lets it pass its look-ahead (a step above
// 0) and hears of the touch at step 0, where it decides; a mission that lets nothing pass
// keeps the vehicle waiting short of the obstacle, never touching it.
// The mission hears of what the look-ahead meets, told by the step, but its answer there
// decides nothing: only a touch at the step's own place is judged. A car whose mission
// answers "stop" ahead waits short of the obstacle as any car does.
TEST_F(MoveTest, TheMissionHearsOfWhatTheLookAheadMeetsButJudgesOnlyATouch) {
    struct Row {
        const char* name;
        std::function<int(int)> judge;
    } rows[] = {{"stop answered ahead", [](int step) { return step != 0 ? 2 : 0; }},
                {"pass answered ahead", [](int step) { return step != 0 ? 1 : 0; }},
                {"nothing answered", [](int) { return 0; }}};
    int32_t id = 50;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mission.asked.clear();
        mission.judge = row.judge;
        shapes.clear();
        EVehicle* v = Car(id++);
        v->mPosition = VisVector_cl(0, 0, 0, 1);
        EVehicle* wall = Car(id++);
        constexpr float kWallAt = 1000.0f;
        router->collisions = [&](Actor*, const VisVector_cl& at, const VisMatrix3x3_cl&, ECollisionSet& out) {
            if (at.x >= kWallAt) out.insert(shapes.front().get());
        };
        Obstacle(wall);
        Move(v, VisVector_cl(3000, 0, 0));
        for (int steps = 0; v->HasActions() && steps < 200; ++steps) Step(v);
        ASSERT_FALSE(mission.asked.empty()) << "the mission hears of the obstacle ahead";
        EXPECT_GT(mission.asked.front().step, 0) << "first from the look-ahead";
        const bool heardTouch = std::any_of(mission.asked.begin(), mission.asked.end(), [&](const auto& a) {
            return a.step == 0 && a.mover == v->mID && a.hit == wall->mID;
        });
        EXPECT_FALSE(heardTouch) << "it never touched the wall";
        EXPECT_LT(v->mPosition.x, kWallAt - 50.0f) << "stands at " << v->mPosition.x;
        EXPECT_GT(v->mPosition.x, kWallAt - 400.0f) << "it came up to the obstacle";
        v->GetActionList()->Clear();
    }
    mission.judge = nullptr;
}

TEST_F(MoveTest, APersonDetoursAroundAStandingObstacleByPathFinding) {
    EPerson* p = Add(Proto(EPerson::kRoleCivilian), 11);
    p->mPosition = VisVector_cl(0, 0, 0, 1);
    Obstacle(Car(51));
    ASSERT_NE(Move(p, VisVector_cl(2000, 0, 0)), nullptr);
    EXPECT_EQ(Step(p), kActionFinished);
    ASSERT_TRUE(p->IsCurrentAction("EActionFindPath")) << "the detour runs next";
    auto* detour = static_cast<EActionFindPath*>(p->GetCurrentAction());
    EXPECT_NEAR(detour->mTargetPosition.x, 2000.0f, 1e-3f) << "no free node on the way: the route's end";
}

// Cars on a path where traffic waits behind the car ahead rather than drive round it (a
// queue at a red light) still drive round a car that will never move on: a wreck, or one
// left with nothing to do and no path. Whatever else holds them they wait for, as the
// train waits for whatever stands on its rails and a car's straight move for any car.
TEST_F(MoveTest, TrafficWaitingInLineDrivesRoundACarThatWillNeverMoveOn) {
    auto* road = new EPath();
    road->mID = 70;
    EPolygon points;
    points.AddPoint(0, 0, 0, false);
    points.AddPoint(4000, 0, 0, false);
    road->SetPoints(points);
    road->Refresh(true);
    road->mCollisionMode = EPath::kCollisionStop;
    ASSERT_EQ(scene->get()->AddActor(road, false), road);
    struct Row {
        const char* what;
        std::function<void(EVehicle& ahead)> make;
        bool onPath = true, train = false, redLight = false;
        bool detours;
    } rows[] = {
        {"a car waiting in the queue", [&](EVehicle& ahead) { Move(&ahead, VisVector_cl(9000, 0, 0)); }, true,
         false, false, false},
        {"a car about to drive on along its path",
         [&](EVehicle& ahead) { ahead.SetPath(road, true, 0, false); }, true, false, false, false},
        {"a wreck", [](EVehicle& ahead) { ahead.mWreck = true; }, true, false, false, true},
        {"a car with nothing to do", [](EVehicle&) {}, true, false, false, true},
        {"a wreck ahead of the train", [](EVehicle& ahead) { ahead.mWreck = true; }, true, true, false,
         false},
        {"a wreck and the red light", [](EVehicle& ahead) { ahead.mWreck = true; }, true, false, true, false},
        {"a car with nothing to do on a straight move", [](EVehicle&) {}, false, false, false, false},
    };
    int32_t id = 50;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        shapes.clear();
        EVehicle* car = AddVehicle(VProto(0), id++);
        car->SetSpeed(10.0f);
        ASSERT_TRUE(car->IsCivilVehicle());
        if (row.train) car->SetName(u"train");
        EVehicle* ahead = AddVehicle(VProto(0), id++);
        row.make(*ahead);
        Obstacle(ahead);
        if (row.redLight) Obstacle(nullptr);
        if (row.onPath)
            ASSERT_NE(car->PushActionMoveAlongPath(kPushAppend, road, true), nullptr);
        else
            ASSERT_NE(Move(car, VisVector_cl(2000, 0, 0)), nullptr);
        auto* move = static_cast<EActionMove*>(car->GetCurrentAction());
        ASSERT_EQ(move->mCollisionMode, EActionMove::kWaitOnly);
        if (row.detours) {
            EXPECT_EQ(Step(car), kActionFinished);
            EXPECT_TRUE(car->IsCurrentAction("EActionFindPath")) << "the detour runs next";
        } else {
            EXPECT_EQ(Step(car), kActionContinue);
            EXPECT_TRUE(move->mWaiting);
        }
        car->GetActionList()->Clear();
        ahead->GetActionList()->Clear();
    }
    shapes.clear();
    scene->get()->RemoveActor(road);
}

// The busy street's cars wait behind whoever stands in their lane, except a squad person
// left standing there with nothing to do: the player's man stays where he was sent and does
// not step aside, and the lane would be shut for good. One at work there, one walking
// through and a passer-by they wait for.
TEST_F(MoveTest, TrafficWaitingInLineDrivesRoundASquadPersonLeftStandingInTheLane) {
    auto* road = new EPath();
    road->mID = 71;
    EPolygon points;
    points.AddPoint(0, 0, 0, false);
    points.AddPoint(4000, 0, 0, false);
    road->SetPoints(points);
    road->Refresh(true);
    road->mCollisionMode = EPath::kCollisionStop;
    ASSERT_EQ(scene->get()->AddActor(road, false), road);
    struct Row {
        const char* what;
        int role;
        std::function<void(EPerson& person)> make;
        bool detours;
    } rows[] = {
        {"a squad person with nothing to do", EPerson::kRoleSquad, [](EPerson&) {}, true},
        {"a squad person at work", EPerson::kRoleSquad,
         [](EPerson& person) { person.PushActionWait(kPushAppend, 30.0f); }, false},
        {"a squad person walking across", EPerson::kRoleSquad,
         [](EPerson& person) { person.SetMoving(true); }, false},
        {"a passer-by standing", EPerson::kRoleCivilian, [](EPerson&) {}, false},
    };
    int32_t id = 80;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        shapes.clear();
        EVehicle* car = AddVehicle(VProto(0), id++);
        car->SetSpeed(10.0f);
        ASSERT_TRUE(car->IsCivilVehicle());
        EPerson* person = Add(Proto(row.role), id++);
        row.make(*person);
        Obstacle(person);
        ASSERT_NE(car->PushActionMoveAlongPath(kPushAppend, road, true), nullptr);
        auto* move = static_cast<EActionMove*>(car->GetCurrentAction());
        ASSERT_EQ(move->mCollisionMode, EActionMove::kWaitOnly);
        if (row.detours) {
            EXPECT_EQ(Step(car), kActionFinished);
            EXPECT_TRUE(car->IsCurrentAction("EActionFindPath")) << "the detour runs next";
        } else {
            EXPECT_EQ(Step(car), kActionContinue);
            EXPECT_TRUE(move->mWaiting);
        }
        car->GetActionList()->Clear();
        person->GetActionList()->Clear();
        person->SetMoving(false);
    }
    shapes.clear();
    scene->get()->RemoveActor(road);
}

// A walker held at one spot whose detour found no way (its search failed, or stopped at its
// limits) waits there for the way to clear: another detour from the same spot would search
// in vain again, and such walkers and cars kept the route finder's list full. After the
// route finder's memory of the failure it tries a detour again; a walker held elsewhere
// plans its detour at once.
TEST_F(MoveTest, AWalkerWhoseDetourFoundNoWayWaitsAtTheSpotInsteadOfSearchingAgain) {
    int id = 11;
    for (const int32_t ended : {ERouterSearch::kFailed, ERouterSearch::kSuccessWithLimit}) {
        SCOPED_TRACE(ended);
        shapes.clear();
        router->requests.clear();
        EPerson* p = Add(Proto(EPerson::kRoleCivilian), id);
        p->mRadius = 20.0f;
        p->mPosition = VisVector_cl(0, 0, 0, 1);
        Obstacle(Car(id + 40));
        ++id;
        // The detour's search ends without reaching its target, with a path that stays put.
        ERouterPath stay;
        stay.Reset(ERouterPath::kStraight);
        stay.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
        stay.AddNode(VisVector_cl(0.01f, 0, 0), 0.0f, 1);
        for (int i = 0; i < 8; ++i) router->Script(p, {ended}, &stay);
        ASSERT_NE(Move(p, VisVector_cl(2000, 0, 0)), nullptr);
        EXPECT_EQ(Step(p), kActionFinished);
        ASSERT_TRUE(p->IsCurrentAction("EActionFindPath"));
        ASSERT_GT(Run(p), 0);
        const size_t searches = router->requests.size();
        ASSERT_GE(searches, 1u);

        // Held again at the same spot: it waits, and no search starts.
        ASSERT_NE(Move(p, VisVector_cl(2000, 0, 0)), nullptr);
        for (int i = 0; i < 100; ++i) EXPECT_EQ(Step(p), kActionContinue);
        EXPECT_TRUE(p->IsCurrentAction("EActionMove"));
        EXPECT_EQ(router->requests.size(), searches);

        // Once the route finder has forgotten the failure, a detour again.
        int steps = 0;
        while (p->IsCurrentAction("EActionMove") && steps < 20 * int(ERouteFinder::kNoWayMemory) + 40) {
            Step(p);
            ++steps;
        }
        EXPECT_TRUE(p->IsCurrentAction("EActionFindPath"));
        EXPECT_GT(steps, 20 * int(ERouteFinder::kNoWayMemory) - 140);
        Step(p); // the detour's first update starts its search
        EXPECT_EQ(router->requests.size(), searches + 1);
        p->GetActionList()->Clear();

        // Held somewhere else: the detour at once.
        p->mPosition = VisVector_cl(500, 0, 0, 1);
        ASSERT_NE(Move(p, VisVector_cl(2000, 0, 0)), nullptr);
        EXPECT_EQ(Step(p), kActionFinished);
        EXPECT_TRUE(p->IsCurrentAction("EActionFindPath"));
        p->GetActionList()->Clear();
    }
}

// A route that goes on in an open house entered at ground level: the detour walks to its
// entrance, goes in and then on to the rejoin point inside.
TEST_F(MoveTest, APersonsDetourIntoAnOpenHouseGoesThroughItsEntranceFirst) {
    if (!Vision::GetTypeManager().FindType("VisBaseEntity_cl"))
        Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
    auto* house = new EOpenHouse();
    house->mID = 70;
    scene->get()->AddActor(house, false);
    VisBaseEntity_cl* entity = Vision::Game.CreateEntity("VisBaseEntity_cl", VisVector_cl(2000, 0, 0));
    const VisBoundingBox_cl walls(VisVector_cl(-300, -300, -50), VisVector_cl(300, 300, 50));
    entity->SetCustomTraceBBox(&walls);
    entity->SetUserData(static_cast<Actor*>(house));
    entity->SetUserType(kActorOpenHouse);
    house->mEntity = entity;
    ASSERT_EQ(FindOpenHouseAt(VisVector_cl(2000, 0, 0), false), house);
    ASSERT_TRUE(house->IsEntranceLow()) << "no entrance door high up";

    EPerson* p = Add(Proto(EPerson::kRoleCivilian), 11);
    p->mPosition = VisVector_cl(0, 0, 0, 1);
    Obstacle(Car(51));
    ASSERT_NE(Move(p, VisVector_cl(2000, 0, 0)), nullptr);
    EXPECT_EQ(Step(p), kActionFinished);
    std::vector<std::string> names;
    for (const EActionList::Node* n = p->GetActionList()->GetHead(); n; n = n->next)
        names.push_back(n->value->GetName());
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[names.size() - 3], "EActionFindPath") << "to the entrance";
    EXPECT_EQ(names[names.size() - 2], "EActionEnterHouse");
    EXPECT_EQ(names.back(), "EActionFindPath") << "then on inside";
    auto* inside = static_cast<EActionFindPath*>(p->GetActionList()->GetLast());
    EXPECT_NEAR(inside->mTargetPosition.x, 2000.0f, 1e-3f);
    p->GetActionList()->Clear();
    house->mEntity = nullptr;
    Vision::Game.RemoveEntity(entity);
}

// The other way round: a person in an open house whose route leads outdoors leaves the
// house through its door first and then walks on outside (it enters no house).
TEST_F(MoveTest, APersonsDetourOutOfItsOpenHouseLeavesItFirst) {
    if (!Vision::GetTypeManager().FindType("VisBaseEntity_cl"))
        Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
    auto* house = new EOpenHouse();
    house->mID = 70;
    scene->get()->AddActor(house, false);
    VisBaseEntity_cl* entity = Vision::Game.CreateEntity("VisBaseEntity_cl", VisVector_cl(2000, 0, 0));
    const VisBoundingBox_cl walls(VisVector_cl(-300, -300, -50), VisVector_cl(300, 300, 50));
    entity->SetCustomTraceBBox(&walls);
    entity->SetUserData(static_cast<Actor*>(house));
    entity->SetUserType(kActorOpenHouse);
    house->mEntity = entity;
    ASSERT_EQ(FindOpenHouseAt(VisVector_cl(0, 0, 0), false), nullptr);

    EPerson* p = Add(Proto(EPerson::kRoleCivilian), 11);
    p->mPosition = VisVector_cl(2000, 0, 0, 1);
    p->SetContainingHouse(house);
    Obstacle(Car(51));
    ASSERT_NE(Move(p, VisVector_cl(0, 0, 0)), nullptr);
    EXPECT_EQ(Step(p), kActionFinished);
    std::vector<std::string> names;
    for (const EActionList::Node* n = p->GetActionList()->GetHead(); n; n = n->next)
        names.push_back(n->value->GetName());
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[names.size() - 3], "EActionFindPath") << "to the door";
    EXPECT_EQ(names[names.size() - 2], "EActionLeaveHouse");
    EXPECT_EQ(names.back(), "EActionFindPath") << "then on outside";
    EXPECT_EQ(std::count(names.begin(), names.end(), "EActionEnterHouse"), 0);
    auto* outside = static_cast<EActionFindPath*>(p->GetActionList()->GetLast());
    EXPECT_NEAR(outside->mTargetPosition.x, 0.0f, 1e-3f);
    p->GetActionList()->Clear();
    p->SetContainingHouse(nullptr);
    house->mEntity = nullptr;
    Vision::Game.RemoveEntity(entity);
}

TEST_F(MoveTest, AMovementOnAVanishedMapPathEndsWithoutMoving) {
    auto* path = new EPath();
    path->mID = 70;
    scene->get()->AddActor(path, false);
    EVehicle* v = Car(50);
    v->mPosition = VisVector_cl(10, 20, 0, 1);
    ASSERT_NE(v->PushActionMoveAlongPath(kPushAppend, path, true), nullptr);
    EXPECT_EQ(v->PushActionMoveAlongPath(kPushAppend, nullptr, true), nullptr);
    scene->get()->RemoveActor(path);
    EXPECT_EQ(Step(v), kActionFinished);
    EXPECT_EQ(v->mPosition.x, 10.0f);
    EXPECT_FALSE(v->IsMoving());
}

// A unit sent along a path by its name drives the way it was asked: forwards towards the
// path's last node, else back towards its first, the same for vehicles and persons and for
// the wide and the narrow name.
TEST_F(MoveTest, AUnitSentAlongANamedPathDrivesTowardsItsLastNodeWhenSentForwards) {
    auto* road = new EPath();
    road->mID = 70;
    road->SetName(BLWString(u"high street"));
    EPolygon nodes;
    for (float x : {0.0f, 1500.0f, 3000.0f}) nodes.AddPoint(x, 0, 0, false);
    road->SetPoints(nodes);
    scene->get()->AddActor(road, false);
    struct Row {
        bool vehicle, wide, forward;
    } rows[] = {{true, true, true},   {true, true, false}, {true, false, true},
                {true, false, false}, {false, true, true}, {false, false, false}};
    int32_t id = 50;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << (r.vehicle ? "vehicle" : "person") << (r.wide ? " wide" : " narrow")
                     << (r.forward ? " forwards" : " backwards"));
        EGenericObject* unit = r.vehicle
                                   ? static_cast<EGenericObject*>(Car(id++))
                                   : static_cast<EGenericObject*>(Add(Proto(EPerson::kRoleCivilian), id++));
        unit->SetPosition(1500, 0, 0);
        if (r.wide)
            unit->SetPathByNameW(u"high street", r.forward, 0.0f);
        else
            unit->SetPathByName("high street", r.forward, 0.0f);
        ASSERT_EQ(unit->mPath, road);
        EXPECT_EQ(unit->mPathForward, r.forward);
        for (int i = 0; i < 60; ++i) {
            if (!unit->HasActions()) unit->FollowPath();
            Step(unit);
        }
        if (r.forward)
            EXPECT_GT(unit->mPosition.x, 1600.0f) << "on towards the last node";
        else
            EXPECT_LT(unit->mPosition.x, 1400.0f) << "back towards the first node";
        unit->SetPath(nullptr, true, 0.0f, true);
    }
}

TEST_F(MoveTest, APhysicallySimulatedObjectGetsNoMove) {
    EVehicle* v = Car(50);
    v->mPhysicsActive = true;
    EXPECT_EQ(Move(v, VisVector_cl(100, 0, 0)), nullptr);
    EXPECT_EQ(v->PushActionMoveToCoords(kPushAppend, 1, 2, 3), nullptr);
}

// The bytes of a form, and the form read back from them.
std::vector<uint8_t> MoveTestBytes(EAction& a) {
    EMemoryArchive out;
    a.SerializeTo(out);
    EMemoryArchive whole(*out.GetStream());
    std::vector<uint8_t> bytes(size_t(whole.GetByteCount()));
    whole.CopyBytes(bytes.data());
    bytes.resize(size_t((out.GetBitCount() + 7) / 8));
    return bytes;
}

TEST_F(MoveTest, AMoveSavedHalfwayGoesOnAfterLoading) {
    EVehicle* v = Car(50);
    EActionMove* move = Move(v, VisVector_cl(2000, 0, 0));
    for (int i = 0; i < 30; ++i) Step(v);
    EMemoryArchive out;
    ASSERT_TRUE(move->SerializeTo(out));
    EMemoryArchive in(*out.GetStream());
    auto* back = new EActionMove();
    ASSERT_TRUE(back->SerializeFrom(in));
    EXPECT_FALSE(back->mNeedsStart);
    EXPECT_FLOAT_EQ(back->mRouteDistance, move->mRouteDistance);
    EXPECT_FLOAT_EQ(back->mCurrentSpeed, move->mCurrentSpeed);
    EXPECT_EQ(back->mRoute.GetNodeCount(), 2);
    EXPECT_EQ(back->mOwner, v);
    const float at = v->mPosition.x;
    v->GetActionList()->Clear();
    v->GetActionList()->Push(kPushAppend, back);
    Step(v);
    EXPECT_GT(v->mPosition.x, at);
    Run(v);
    EXPECT_NEAR(v->mPosition.x, 2000.0f, 1e-2f);
}

// A vehicle crossing a dust area raises the area's effect under it, stops it while it
// waits, keeps it in its saved form and gives it back when the move goes.
TEST_F(MoveTest, AVehicleRaisesTheDustOfTheAreaItCrossesAndStopsItWhileWaiting) {
    auto* area = new EVirtualObject();
    area->mID = 80;
    for (auto [x, y] : {std::pair{-10.0f, -100.0f}, {3000.0f, -100.0f}, {3000.0f, 100.0f}, {-10.0f, 100.0f}})
        area->mPolygon.AddPoint(x, y, 0.0f, false);
    area->ExtendBoundingBox(VisVector_cl(-10, -100, 0), VisVector_cl(3000, 100, area->mHeight));
    area->mDustEffects = true;
    area->mDustEffectFile = "dusttrail";
    ASSERT_EQ(scene->get()->AddActor(area, false), area);
    if (!(scene->get()->GetGrid().GetNodeFlags(0, 0) & ESceneGrid::kDust))
        scene->get()->GetGrid().AddActor(area);
    ASSERT_TRUE(scene->get()->GetGrid().GetNodeFlags(0, 0) & ESceneGrid::kDust);

    const int before = ParticleManager::Instance().GetEffectCount();
    EVehicle* v = Car(50);
    EActionMove* move = Move(v, VisVector_cl(2000, 0, 0));
    ASSERT_NE(move, nullptr);
    for (int i = 0; i < 5; ++i) Step(v);
    ASSERT_NE(move->mGroundEffect, nullptr) << "dust under the moving vehicle";
    EXPECT_STREQ(move->mGroundEffectName.GetText(), "dusttrail");
    EXPECT_FALSE(move->mGroundEffect->IsStopped());
    EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), before + 1);

    // Blocked by a mover: it waits, and the dust settles; on its way again it rises.
    EVehicle* other = Car(51);
    other->SetMoving(true);
    Obstacle(other);
    Step(v);
    ASSERT_TRUE(move->mWaiting);
    EXPECT_TRUE(move->mGroundEffect->IsStopped());
    shapes.clear();
    for (int i = 0; i < 30 && move->mWaiting; ++i) Step(v);
    Step(v);
    EXPECT_FALSE(move->mGroundEffect->IsStopped());

    // The saved form carries it.
    const std::vector<uint8_t> body =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(move->SerializeTo(out)); });
    EActionMove back;
    ASSERT_TRUE(worldtest::ReadStored(body, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_NE(back.mGroundEffect, nullptr);
    EXPECT_STREQ(back.mGroundEffectName.GetText(), "dusttrail");

    // A person raises none; the vehicle's move gives its effect back when it goes.
    EPerson* p = Add(Proto(EPerson::kRoleCivilian), 60);
    EActionMove* walk = Move(p, VisVector_cl(500, 0, 0));
    ASSERT_NE(walk, nullptr);
    for (int i = 0; i < 5; ++i) Step(p);
    EXPECT_EQ(walk->mGroundEffect, nullptr);
    v->GetActionList()->Clear();
    Step(v);
    EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), before + 1) << "only the read copy's";
}

TEST_F(MoveTest, DamagedSavedFormsAreRefusedOrBroughtIntoRange) {
    EVehicle* v = Car(50);
    EActionMove move;
    ASSERT_TRUE(move.Init(v, VisVector_cl(100, 0, 0), 1, 0));
    const std::vector<uint8_t> bytes = MoveTestBytes(move);
    EMemoryArchive probe;
    move.SerializeTo(probe);
    const int bits = probe.GetBitCount();
    // Every cut short of the whole form fails.
    for (int cut : {8, 40, bits / 2, bits - 8}) {
        EMemoryArchive shorter;
        shorter.AppendBits(bytes.data(), bits - cut);
        EActionMove back;
        EXPECT_FALSE(back.SerializeFrom(shorter)) << cut;
    }
    // A collision mode out of range waits like a vehicle; skipped updates stay in 0..2.
    EActionMove odd;
    ASSERT_TRUE(odd.Init(v, VisVector_cl(100, 0, 0), 1, 0));
    odd.mCollisionMode = 9;
    odd.mSkippedUpdates = 50;
    EMemoryArchive out;
    ASSERT_TRUE(odd.SerializeTo(out));
    EMemoryArchive in(*out.GetStream());
    EActionMove back;
    ASSERT_TRUE(back.SerializeFrom(in));
    EXPECT_EQ(back.mCollisionMode, 1);
    EXPECT_EQ(back.mSkippedUpdates, 2);
}

} // namespace
