// The local search to completion on a scene built in code: open ground, a block across
// the way, into a zone through its door, and a car that has to turn round; and the sweep
// of one straight person move with 0, 5 or 20 shapes beside it. Counters: iterations,
// largest open list, largest node count and owner placements per search.

#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/orientedbox.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/localsearch.h"
#include "Game/routefinder/routertarget.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/geometry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <queue>
#include <vector>

namespace {

VisVector_cl V(float x, float y, float z = 0.0f) {
    return VisVector_cl(x, y, z, 1.0f);
}

VisMatrix3x3_cl Heading(float h) {
    VisMatrix3x3_cl r;
    SetRotationMatrixZ(r, h);
    return r;
}

// A scene of its own with solid boxes, a person and a car.
class World {
public:
    // The route finder is a single shared instance, so whatever an earlier benchmark left in it is
    // cleared before the new scene is made current and actors are added.
    World() {
        ERouteFinder::Get().Clear();
        mScene = std::make_unique<EScene>();
        SetScene(mScene.get());
        mSolid.SetFactor(ETerrainType::kAnything, 0.0f);
    }
    // The scene goes first, while it is still the current one and its actors' prototypes are
    // alive. Then the current scene is reset and the finder emptied for the next World.
    ~World() {
        mScene.reset();
        SetScene(nullptr);
        ERouteFinder::Get().Clear();
    }
    // Takes half extents, as the doubling shows. Each call makes a prototype of its own, so a
    // change to one block's prototype leaves the others alone. The returned pointer stays valid as
    // the vector grows, because the vector holds unique_ptrs.
    EPrototype* Proto(float x, float y, float z) {
        auto p = std::make_unique<EPrototype>(EPrototype::kObject, u"", u"bench", u"mod:Prototypes/bench.q4p",
                                              EPrototype::New{});
        auto g = std::make_unique<EPhysicsGeomDesc>();
        g->mSize = VisVector_cl(2 * x, 2 * y, 2 * z);
        p->GetPhysics().AddBody()->AddGeom(std::move(g));
        for (auto& t : p->mTerrainTypes) t = &mSolid;
        mPrototypes.push_back(std::move(p));
        return mPrototypes.back().get();
    }
    EGenericObject* Block(const VisVector_cl& at, float hx, float hy) {
        auto* o = new EGenericObject(kActorObject);
        o->mPrototype = Proto(hx, hy, 100);
        // The z of the given point is ignored: the origin is raised by the half height of 100, so
        // that the box stands on the ground at 0.
        o->SetTransform(V(at.x, at.y, 100), VisMatrix3x3_cl());
        mScene->AddActor(o, false);
        return o;
    }
    EPerson* Person(const VisVector_cl& at) {
        auto* p = new EPerson();
        p->mPrototype = Proto(1, 1, 1);
        p->mTerrainClass = ETerrainType::kSquad;
        p->SetTransform(at, VisMatrix3x3_cl());
        mScene->AddActor(p, false);
        return p;
    }
    EVehicle* Car(const VisVector_cl& at) {
        auto* v = new EVehicle();
        v->mPrototype = Proto(120, 50, 60);
        v->SetVehicleType(20);
        v->mTerrainClass = ETerrainType::kCar;
        v->SetTransform(at, VisMatrix3x3_cl());
        mScene->AddActor(v, false);
        return v;
    }
    EScene& Scene() { return *mScene; }

private:
    // Prototypes point to the terrain type and actors to their prototypes, so the order of
    // declaration matters: members are destroyed from the bottom up.
    ETerrainType mSolid{"Solid"};
    std::vector<std::unique_ptr<EPrototype>> mPrototypes;
    std::unique_ptr<EScene> mScene;
};

// The owner is borrowed from the World, which has to outlive the query.
struct Query {
    EGenericObject* owner;
    VisVector_cl from, to;
    float heading;
};

// 0 open ground (500), 1 a block across the way, 2 into a zone through its door, 3 a car
// turning round to a point behind it.
void BM_LocalSearch(benchmark::State& state) {
    World world;
    Query q{};
    switch (state.range(0)) {
        case 0: q = {world.Person(V(0, 0)), V(0, 0), V(500, 0), 0.0f}; break;
        case 1:
            // The block covers x 850 to 1150 and y -150 to 150, so the straight line along y = 0
            // from 0 to 2000 runs through its middle and the search has to go round.
            world.Block(V(1000, 0), 150, 150);
            q = {world.Person(V(0, 0)), V(0, 0), V(2000, 0), 0.0f};
            break;
        case 2: {
            // A small block carries the zone. The offset of -600 from its y of 900 puts the zone's
            // middle at (0, 300); the goal at (100, 300) lies inside, the start at x = -1000 well
            // outside.
            EGenericObject* house = world.Block(V(0, 900), 5, 5);
            house->mPrototype->mContainmentVolume =
                std::make_unique<EOrientedBox>(V(200, 100, 100), V(0, -600, 0), VisMatrix3x3_cl());
            // Block already added the actor when its prototype had no containment volume. Taking
            // it out and adding it again lets the finder see the volume.
            ERouteFinder::Get().RemoveObject(house);
            ERouteFinder::Get().AddObject(house);
            q = {world.Person(V(-1000, 300)), V(-1000, 300), V(100, 300), 0.0f};
            break;
        }
        // The car faces along +x with heading 0 while the goal lies at x = -1500, directly behind
        // it.
        default: q = {world.Car(V(0, 0)), V(0, 0), V(-1500, 0), 0.0f}; break;
    }
    // The searches get only a pointer to the target, so it is declared outside the loop and
    // outlives each of them.
    EPointTarget target(q.to);
    int64_t iterations = 0, open = 0, nodes = 0, placements = 0, succeeded = 0;
    float length = 0.0f;
    for (auto _ : state) {
        // The placement count is a running total shared by all searches, so one search's share is
        // the difference. It is read before the constructor, so placements made there are
        // included.
        const int64_t before = ERouterLocalSearch::GetPlacementCount();
        ERouterLocalSearch search(q.owner, q.from, Heading(q.heading), &target, 0);
        // The largest possible budget lets one call carry the search through to its end instead of
        // stopping part way.
        search.Compute(std::numeric_limits<int64_t>::max());
        iterations += search.GetIterations();
        open += search.GetLargestOpenList();
        nodes += search.GetLargestNodeCount();
        placements += ERouterLocalSearch::GetPlacementCount() - before;
        // Adds 1 or 0, so the success counter is the share of searches that reached the goal; 1
        // means that none failed.
        succeeded += search.GetState() == ERouterSearch::kSuccess;
        // Kept from the last search only, not averaged like the other counters, since each
        // iteration repeats the same query.
        length = search.GetResultPath().GetLength();
    }
    const double n = double(state.iterations());
    state.counters["iterations"] = double(iterations) / n;
    state.counters["open"] = double(open) / n;
    state.counters["nodes"] = double(nodes) / n;
    state.counters["placements"] = double(placements) / n;
    state.counters["success"] = double(succeeded) / n;
    state.counters["length"] = length;
}
BENCHMARK(BM_LocalSearch)->ArgName("query")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// One straight move of 1000 units with shapes beside it, 20 from the line: within the
// sweep's reach, clear of the box.
void BM_ValidateStraight(benchmark::State& state) {
    World world;
    const int shapes = int(state.range(0));
    // Spreads the shapes evenly over x 50 to 950 on alternating sides: five stand at 50, 275, 500,
    // 725 and 950. Their centres are 45 off the line and their half width is 25, which leaves the
    // gap of 20. A single shape divides by 1 instead of 0.
    for (int i = 0; i < shapes; ++i)
        world.Block(V(50.0f + 900.0f * float(i) / float(shapes > 1 ? shapes - 1 : 1), i % 2 ? 45.0f : -45.0f),
                    25, 25);
    EPerson* p = world.Person(V(0, 0));
    EPointTarget target(V(1000, 0));
    ERouterLocalSearch search(p, V(0, 0), Heading(0), &target, 0);
    // The constructor has already put the first move on the open list, so Compute is not needed.
    // The item is copied, and each iteration checks the same move.
    const SearchItem item = search.GetOpenList().front();
    for (auto _ : state) {
        SearchPose end;
        benchmark::DoNotOptimize(search.ValidateMove(item, end));
    }
}
BENCHMARK(BM_ValidateStraight)->ArgName("shapes")->Arg(0)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

// The baseline the local search is measured against: a plain 8-connected A* (octile
// heuristic, binary heap) on a 16-unit raster of the same obstacles grown by the person's
// clearance (17), over a 4096 x 4096 field. Queries 0 (open ground, 500) and 1 (the block
// across the way, 2000). The raster is made once, outside the timing.
void BM_GridAStarBaseline(benchmark::State& state) {
    // 256 cells of 16 units make 4096, centred on the origin: the raster runs from -2048 to 2048
    // on both axes.
    constexpr int kCells = 256;
    constexpr float kCell = 16.0f, kOrigin = -2048.0f, kClearance = 17.0f;
    std::vector<uint8_t> blocked(kCells * kCells, 0);
    VisVector_cl from = V(0, 0), to = V(500, 0);
    if (state.range(0) == 1) {
        to = V(2000, 0);
        // The block grown by the clearance spans x 833 to 1167 and y -167 to 167. A cell is
        // blocked if its centre falls inside, which gives columns 180 to 200 and rows 118 to 137.
        const float x0 = 1000 - 150 - kClearance, x1 = 1000 + 150 + kClearance;
        const float y0 = -150 - kClearance, y1 = 150 + kClearance;
        for (int y = 0; y < kCells; ++y)
            for (int x = 0; x < kCells; ++x) {
                const float cx = kOrigin + (float(x) + 0.5f) * kCell,
                            cy = kOrigin + (float(y) + 0.5f) * kCell;
                if (cx >= x0 && cx <= x1 && cy >= y0 && cy <= y1) blocked[size_t(y * kCells + x)] = 1;
            }
    }
    // Holds only for points inside the raster; there is no clamping. (0, 0) falls in column 128 of
    // row 128, so its index is 128 * 256 + 128 = 32896, and x = 500 falls in column 159.
    auto cellOf = [&](const VisVector_cl& p) {
        return int((p.y - kOrigin) / kCell) * kCells + int((p.x - kOrigin) / kCell);
    };
    const int start = cellOf(from), goal = cellOf(to);
    std::vector<float> g(blocked.size());
    std::vector<uint8_t> closed(blocked.size());
    int64_t expanded = 0;
    float length = 0.0f;
    for (auto _ : state) {
        // The arrays are allocated once, but resetting them is part of each search and is timed
        // with it.
        std::fill(g.begin(), g.end(), 1e30f);
        std::fill(closed.begin(), closed.end(), 0);
        // The longer axis counts in full and each diagonal step adds 0.414 of a cell. For query 0
        // that is 31 columns and no rows, so 496. Rounding aside, it does not exceed the real
        // cost, so a cell's cost is final once it is taken from the heap.
        auto h = [&](int c) {
            const float dx = std::fabs(float(c % kCells - goal % kCells));
            const float dy = std::fabs(float(c / kCells - goal / kCells));
            return kCell * (std::max(dx, dy) + 0.41421356f * std::min(dx, dy));
        };
        using Entry = std::pair<float, int>;
        // std::greater puts the smallest estimate on top. A cell whose cost improves is pushed
        // again rather than moved within the heap, so one cell can have several entries.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        g[size_t(start)] = 0.0f;
        open.emplace(h(start), start);
        while (!open.empty()) {
            const int c = open.top().second;
            open.pop();
            // Skips the outdated entries of a cell that was already expanded through a cheaper
            // one, so expanded counts each cell once per search.
            if (closed[size_t(c)]) continue;
            closed[size_t(c)] = 1;
            ++expanded;
            // Stops when the goal is taken from the heap, not when it is first reached, because a
            // cheaper way could still turn up until then.
            if (c == goal) break;
            const int cx = c % kCells, cy = c / kCells;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = cx + dx, ny = cy + dy;
                    // The bounds are checked on column and row before they are joined into an
                    // index; column 256 would otherwise become column 0 of the next row.
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= kCells || ny >= kCells) continue;
                    const int n = ny * kCells + nx;
                    if (blocked[size_t(n)] || closed[size_t(n)]) continue;
                    const float step = (dx != 0 && dy != 0) ? kCell * 1.41421356f : kCell;
                    if (g[size_t(c)] + step < g[size_t(n)]) {
                        g[size_t(n)] = g[size_t(c)] + step;
                        open.emplace(g[size_t(n)] + h(n), n);
                    }
                }
        }
        // Measured between cells, so query 0 gives 496 rather than 500. Query 1 needs 105 straight
        // and 20 diagonal steps round the block, about 2133. An unreachable goal would leave 1e30
        // here.
        length = g[size_t(goal)];
    }
    state.counters["expanded"] = double(expanded) / double(state.iterations());
    state.counters["length"] = length;
}
BENCHMARK(BM_GridAStarBaseline)->ArgName("query")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
