// The movement actions' per-step costs: one following step of many units on straight and
// curved paths with obstacles met by every collision query, the group formation's
// assignment search, a smoothing pass with a search of fixed cost, the collision check
// against several shapes, and a turning step. The searches and collision answers come
// from the scriptable route-finder stand-in the tests use, so that the figures are the
// actions' own.

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionTurnTo.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"

#include "tests/Game/actions/routefake.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A standing obstacle the search already knew: every query meets it, none stops the unit.
class KnownShape : public ECollisionBox {
public:
    // The owner is only pointed to, never owned, and may be null: ProcessNormal builds its shapes
    // with none, while CheckCollision gives each shape a vehicle.
    explicit KnownShape(Actor* owner) {
        mOwner = owner;
        mStamp = 0;
        mID = ECollisionObject::NextID();
    }
};

// Sets up the global scene for one benchmark. The destructor clears the global pointer before the
// members go, so nothing can reach a half-destroyed scene through it; the router, declared last,
// is destroyed first. Objects a benchmark declares after its World are gone before either.
struct World {
    World() {
        RegisterActionClasses();
        SetScene(&scene);
    }
    ~World() { SetScene(nullptr); }
    EScene scene;
    actiontest::FakeRouter router;
};

// Nodes stand 400 apart along x. The curved form swings y by the sine of the node's index in
// radians, so node 2 lies at (800, 273), while the straight form keeps y at 0. Only the first node
// gets 0 as its last argument, the others 1.
ERouterPath MakePath(bool curved, int nodes) {
    ERouterPath path;
    path.Reset(curved ? ERouterPath::kCurved : ERouterPath::kStraight);
    for (int i = 0; i < nodes; ++i) {
        const VisVector_cl p = curved ? VisVector_cl(float(i) * 400.0f, 300.0f * std::sin(float(i)), 0)
                                      : VisVector_cl(float(i) * 400.0f, 0, 0);
        path.AddNode(p, 0.0f, i == 0 ? 0 : 1);
    }
    return path;
}

// Times one following step for each of 200 units. The path, phase and speed cap are written
// straight into the action, so the loop starts in the middle of following instead of waiting for a
// search to deliver a path. The actions keep raw pointers to their owners, which is why the owners
// are declared first and destroyed last.
void ProcessNormal(benchmark::State& state) {
    World world;
    const bool curved = state.range(0) != 0;
    const int obstacles = int(state.range(1));
    std::vector<std::unique_ptr<EGenericObject>> owners;
    std::vector<std::unique_ptr<KnownShape>> shapes;
    for (int i = 0; i < obstacles; ++i) shapes.push_back(std::make_unique<KnownShape>(nullptr));
    // The answer ignores position and rotation: every query gets all the shapes, so the obstacle
    // count alone sets the collision work. The lambda holds the vector by reference, so shapes
    // must outlive the last query.
    world.router.collisions = [&](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, ECollisionSet& out) {
        for (auto& s : shapes) out.insert(s.get());
    };
    std::vector<std::unique_ptr<EActionFindPath>> actions;
    const ERouterPath path = MakePath(curved, 400);
    for (int i = 0; i < 200; ++i) {
        owners.push_back(std::make_unique<EGenericObject>(kActorObject));
        owners.back()->mRadius = 50.0f;
        owners.back()->SetSpeed(5.0f);
        auto a = std::make_unique<EActionFindPath>();
        a->InitToPoint(owners.back().get(), 1e6f, 0.0f, 0.0f, 0);
        a->mSearchTarget = std::make_unique<EPointTarget>(VisVector_cl(1e6f, 0, 0));
        a->mMainPath = path;
        a->mPhase = EActionFindPath::kFollowing;
        a->mSpeedCap = 5.0f;
        a->mSearchTick = 100;
        actions.push_back(std::move(a));
    }
    for (auto _ : state) {
        for (auto& a : actions) {
            // Rewinds a unit before it gets to the end, so that only steps along the path are
            // timed. The straight path has 399 segments of 400, a length of 159,600, so a unit
            // starts over once it is past 158,600. The goal at 1e6 lies far beyond both.
            if (a->mPathDistance > path.GetLength() - 1000.0f) a->mPathDistance = 0.0f;
            benchmark::DoNotOptimize(a->ProcessNormal());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(actions.size()));
}
BENCHMARK(ProcessNormal)->ArgsProduct({{0, 1}, {0, 1, 3}})->ArgNames({"curved", "obstacles"});

// Orders the last of n selected units to a point, with the whole group in player 0's selection.
// The selection is emptied after the loop, while the scene and its units still exist.
void FormationInit(benchmark::State& state) {
    World world;
    const int n = int(state.range(0));
    std::vector<EGenericObject*> units;
    EScene::Selection* selection = world.scene.GetPlayerSelection(0);
    for (int i = 0; i < n; ++i) {
        auto* unit = new EVehicle();
        unit->mID = 100 + i;
        world.scene.AddActor(unit, false);
        // Three units to a row, 200 apart: unit 4 stands at (200, 200).
        unit->SetTransform(VisVector_cl(float(i % 3) * 200.0f, float(i / 3) * 200.0f, 0, 1),
                           VisMatrix3x3_cl());
        unit->mRadius = 100.0f;
        selection->Append(unit);
        units.push_back(unit);
    }
    for (auto _ : state) {
        // A new action for each pass, so no pass finds results of the one before; its construction
        // and destruction are part of the time.
        EActionFindPath a;
        benchmark::DoNotOptimize(a.InitToPoint(units.back(), 5000.0f, 5000.0f, 0.0f, 0));
    }
    while (selection->GetCount() > 0) selection->Remove(selection->GetHead());
}
BENCHMARK(FormationInit)->DenseRange(2, 8);

// A search that answers after a fixed amount of work: a failure, so every try runs.
class FixedCostSearch : public ERouterSearch {
public:
    FixedCostSearch(ERouterObject* owner, const VisVector_cl& p, const VisMatrix3x3_cl& r,
                    const ERouterTarget* t, int32_t flags)
        : ERouterSearch(kLocal, owner, p, r, t, flags) {}
    // The time budget passed in is ignored and the search ends in its first call. DoNotOptimize
    // keeps the sum alive, as the compiler could otherwise drop the loop and with it the fixed
    // cost.
    int64_t Compute(int64_t) override {
        float x = 0.0f;
        for (int i = 0; i < 2000; ++i) x += std::sqrt(float(i));
        benchmark::DoNotOptimize(x);
        mState = kFailed;
        return 1;
    }
    int32_t GetPath(ERouterPath&) override { return mState; }
};

class FixedCostRouter : public actiontest::FakeRouter {
public:
    // The requested kind is ignored: every search made here is the fixed-cost one.
    std::unique_ptr<ERouterSearch> MakeSearch(int32_t, ERouterObject* owner, const VisVector_cl& p,
                                              const VisMatrix3x3_cl& r, const ERouterTarget* t,
                                              int32_t flags) override {
        return std::make_unique<FixedCostSearch>(owner, p, r, t, flags);
    }
};

// Sets up the scene by hand because World brings a plain FakeRouter, and this benchmark needs the
// fixed-cost one. The inner block destroys the action, its owner and the router before the scene
// pointer is cleared.
void DoSmoothing(benchmark::State& state) {
    RegisterActionClasses();
    EScene scene;
    SetScene(&scene);
    {
        FixedCostRouter router;
        EGenericObject owner(kActorObject);
        EActionFindPath a;
        a.InitToPoint(&owner, 1e6f, 0.0f, 0.0f, 0);
        a.mMainPath = MakePath(true, 40);
        for (auto _ : state) {
            // The range is set anew before each call, so every pass begins with the whole path,
            // nodes 0 to 39 as built, whatever the last call left in these fields.
            a.mSmoothingFrom = 0;
            a.mSmoothingTo = a.mMainPath.GetNodeCount() - 1;
            a.DoSmoothing();
        }
    }
    SetScene(nullptr);
}
BENCHMARK(DoSmoothing);

void CheckCollision(benchmark::State& state) {
    World world;
    // Declared before the shapes, which point to these vehicles, and so destroyed after them.
    std::vector<std::unique_ptr<EVehicle>> others;
    std::vector<std::unique_ptr<KnownShape>> shapes;
    for (int i = 0; i < state.range(0); ++i) {
        others.push_back(std::make_unique<EVehicle>());
        // Unlike the ownerless shapes in ProcessNormal, these belong to moving vehicles, at speed
        // 3 against the unit's own 5.
        others.back()->SetMoving(true);
        others.back()->mCurrentSpeed = 3.0f;
        shapes.push_back(std::make_unique<KnownShape>(others.back().get()));
    }
    world.router.collisions = [&](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, ECollisionSet& out) {
        for (auto& s : shapes) out.insert(s.get());
    };
    EGenericObject owner(kActorObject);
    owner.SetSpeed(5.0f);
    EActionFindPath a;
    a.InitToPoint(&owner, 1e6f, 0.0f, 0.0f, 0);
    a.mSpeedCap = 5.0f;
    const VisVector_cl at(0, 0, 0);
    const VisMatrix3x3_cl rotation;
    for (auto _ : state) benchmark::DoNotOptimize(a.CheckCollision(at, rotation, 3, true));
}
BENCHMARK(CheckCollision)->Arg(1)->Arg(4)->Arg(16);

void TurnToUpdate(benchmark::State& state) {
    World world;
    EGenericObject owner(kActorObject);
    for (auto _ : state) {
        EActionTurnTo turn;
        turn.InitToPoint(&owner, 0.0f, 500.0f, 0.0f, 1e6f);
        for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(turn.Update());
    }
    // Ten updates per pass, so the rate is per Update call, with a tenth of the action's set-up
    // included in each.
    state.SetItemsProcessed(int64_t(state.iterations()) * 10);
}
BENCHMARK(TurnToUpdate);

} // namespace
