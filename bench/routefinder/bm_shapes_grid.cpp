// The route finder's collision shapes and obstacle grid: box-against-box tests, outline
// rebuilds, obstacle tests and box queries on a town-sized field of shapes (against a
// brute-force scan, which also checks the grid's answers, and against Bullet's dynamic
// AABB tree), and the box-merging pass.

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routergrid.h"
#include "platform/os/random.h"
#include "re_dodeziz/geometry.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <set>
#include <vector>

namespace {

// Maps a draw linearly onto the range, so 0 gives lo and RAND_MAX_MS gives hi: a draw half way in
// RandomIn(10, 200) comes out at about 105. It reads the shared os::rand stream, so the caller has
// to seed first, and an extra draw anywhere shifts all later shapes.
float RandomIn(float lo, float hi) {
    return lo + (hi - lo) * float(os::rand()) / float(os::RAND_MAX_MS);
}

// The angle covers one full turn in radians and the turn is about z only, so the boxes stay
// upright and differ just in heading.
VisMatrix3x3_cl RandomYaw() {
    VisMatrix3x3_cl m;
    SetRotationMatrixZ(m, RandomIn(0.0f, 6.2831853f));
    return m;
}

// Makes a box outside any grid, owned by the returned pointer. A grid it is inserted into gets
// only the raw pointer, so the caller has to keep the box alive for as long as that grid is used.
std::unique_ptr<ECollisionBox> FreeBox(const VisVector_cl& half, const VisVector_cl& centre,
                                       const VisMatrix3x3_cl& rotation, Actor* owner = nullptr) {
    return std::make_unique<ECollisionBox>(half, centre, rotation, VisVector_cl(0, 0, 0), VisMatrix3x3_cl(),
                                           owner, false);
}

// ---- box against box ---------------------------------------------------------------

// 1,000 random shapes on a 2,000-unit square and 1,000,000 pair tests from seed 100.
void BM_BoxIntersects(benchmark::State& state) {
    os::srand(100);
    std::vector<std::unique_ptr<ECollisionBox>> boxes;
    for (int i = 0; i < 1000; ++i)
        boxes.push_back(FreeBox(VisVector_cl(RandomIn(10, 200), RandomIn(10, 200), RandomIn(10, 200)),
                                VisVector_cl(RandomIn(-1000, 1000), RandomIn(-1000, 1000), 0), RandomYaw()));
    // Drawn before the timed loop so that the random generator is not part of the measurement.
    // Both indices come from the same 1,000 boxes, so about one pair in a thousand tests a box
    // against itself.
    std::vector<std::pair<int, int>> pairs(1000000);
    for (auto& p : pairs) p = {os::rand() % 1000, os::rand() % 1000};
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto& p = pairs[i];
        hits += boxes[size_t(p.first)]->Intersects(*boxes[size_t(p.second)]) ? 1 : 0;
        // Wraps with a comparison because 1,000,000 is not a power of two; the masks used in the
        // other loops would skip pairs here.
        if (++i == pairs.size()) i = 0;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoxIntersects);

void BM_RefreshOutline(benchmark::State& state) {
    os::srand(100);
    std::vector<std::unique_ptr<ECollisionBox>> boxes;
    for (int i = 0; i < 256; ++i)
        boxes.push_back(FreeBox(VisVector_cl(RandomIn(10, 200), RandomIn(10, 200), RandomIn(10, 200)),
                                VisVector_cl(RandomIn(-1000, 1000), RandomIn(-1000, 1000), 0), RandomYaw()));
    size_t i = 0;
    for (auto _ : state) {
        boxes[i]->RefreshOutline();
        // Reading the area of the rebuilt outline gives the result a use, so the rebuild can't be
        // dropped as dead work.
        benchmark::DoNotOptimize(boxes[i]->mOutline.GetArea());
        // The mask works only while the box count is 256: 255 + 1 = 256, and 256 & 255 = 0. Change
        // both numbers together.
        i = (i + 1) & 255;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RefreshOutline);

// ---- a town of shapes -----------------------------------------------------------

// An 8,192-unit square town: 8 x 8 blocks of 1,024 with streets on the block borders,
// 4-8 houses and 10-40 small props per block, trees, parked cars and people. Every shape
// is a plain blocking box (a free shape filed directly, no environment).
struct GridTown {
    GridTown() {
        os::srand(4711);
        constexpr float kBlock = 1024.0f, kStreet = 100.0f, kOrigin = -4096.0f;
        for (int by = 0; by < 8; ++by)
            for (int bx = 0; bx < 8; ++bx) {
                // The first block starts at -4096 + 100 = -3996 and its span is 1024 - 200 = 824,
                // so centres end at -3172, 100 short of the border at -3072. Only centres keep off
                // the street: a house with a half size of up to 400 can still reach across it.
                const float x0 = kOrigin + bx * kBlock + kStreet, y0 = kOrigin + by * kBlock + kStreet;
                const float span = kBlock - 2 * kStreet;
                const int houses = 4 + os::rand() % 5;
                for (int h = 0; h < houses; ++h)
                    Add(VisVector_cl(RandomIn(150, 400), RandomIn(150, 400), RandomIn(200, 600)),
                        VisVector_cl(x0 + RandomIn(0, span), y0 + RandomIn(0, span), 0));
                const int props = 10 + os::rand() % 31;
                for (int p = 0; p < props; ++p)
                    Add(VisVector_cl(RandomIn(10, 60), RandomIn(10, 60), RandomIn(20, 80)),
                        VisVector_cl(x0 + RandomIn(0, span), y0 + RandomIn(0, span), 0));
            }
        // Trees, and the cars and people after them, are spread over the whole square without
        // regard to blocks, so they may stand inside houses or each other.
        for (int t = 0; t < 300; ++t)
            Add(VisVector_cl(40, 40, 300), VisVector_cl(RandomIn(-4096, 4096), RandomIn(-4096, 4096), 0));
        for (int c = 0; c < 64; ++c)
            Add(VisVector_cl(120, 50, 60), VisVector_cl(RandomIn(-4096, 4096), RandomIn(-4096, 4096), 0));
        for (int p = 0; p < 128; ++p)
            Add(VisVector_cl(20, 20, 90), VisVector_cl(RandomIn(-4096, 4096), RandomIn(-4096, 4096), 0));
        for (auto& s : shapes) grid.Insert(s.get());
    }
    // Uses only x and y of the ground point and lifts the centre by half the height, so each box
    // stands on z = 0: a tree with half height 300 reaches from 0 to 600.
    void Add(const VisVector_cl& half, const VisVector_cl& ground) {
        shapes.push_back(FreeBox(half, VisVector_cl(ground.x, ground.y, half.z), RandomYaw()));
    }

    // Declared before the grid and therefore destroyed after it, so the raw pointers filed in the
    // grid never outlive their boxes. The boxes live on the heap, so growth of this vector doesn't
    // move them.
    std::vector<std::unique_ptr<ECollisionBox>> shapes;
    ERouterGrid grid;
};

// Built on the first call and then shared by the town benchmarks, which must leave it unchanged.
// The constructor reseeds the generator, so draws meant to follow another seed have to come after
// that first call; Probes seeds for itself.
GridTown& GetTown() {
    static GridTown town;
    return town;
}

// Query boxes of a mover's size, seeded.
std::vector<std::unique_ptr<ECollisionBox>> Probes(int count) {
    os::srand(100);
    std::vector<std::unique_ptr<ECollisionBox>> probes;
    for (int i = 0; i < count; ++i)
        probes.push_back(FreeBox(VisVector_cl(120, 50, 60),
                                 VisVector_cl(RandomIn(-4096, 4096), RandomIn(-4096, 4096), 60),
                                 RandomYaw()));
    return probes;
}

// Stops at the first hit, so a probe in a crowded spot is cheap and a free one costs a pass over
// the whole town.
bool BruteTest(GridTown& town, ECollisionBox& probe) {
    for (auto& s : town.shapes)
        if (probe.Intersects(*s)) return true;
    return false;
}

// The grid must agree with the scan; a disagreement stops the benchmark.
bool CheckAgainstScan(benchmark::State& state) {
    // -1 means not checked yet, 0 a disagreement, 1 agreement. The library may call a benchmark
    // function several times while it settles the iteration count, and the static keeps the 10,000
    // slow scans to a single run.
    static int verdict = -1;
    if (verdict < 0) {
        GridTown& town = GetTown();
        // Probes starts from the same seed each time, so the first 4,096 of these boxes are the
        // very ones BM_GridTestShape times.
        auto probes = Probes(10000);
        verdict = 1;
        for (auto& p : probes)
            if (town.grid.TestShape(nullptr, *p, 0, true, ETerrainType::kCar) != BruteTest(town, *p))
                verdict = 0;
    }
    // Reported on each call, not just on the one that did the check. The caller still has to
    // return by itself, since SkipWithError doesn't leave the function.
    if (!verdict) state.SkipWithError("the grid and the scan disagree");
    return verdict == 1;
}

void BM_GridTestShape(benchmark::State& state) {
    GridTown& town = GetTown();
    if (!CheckAgainstScan(state)) return;
    auto probes = Probes(4096);
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        hits += town.grid.TestShape(nullptr, *probes[i], 0, true, ETerrainType::kCar) ? 1 : 0;
        // Relies on exactly 4,096 probes: 4095 + 1 masks to 0. The other loops over Probes(4096)
        // share this rule.
        i = (i + 1) & 4095;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["shapes"] = double(town.shapes.size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GridTestShape);

void BM_ScanTestShape(benchmark::State& state) {
    GridTown& town = GetTown();
    auto probes = Probes(4096);
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        hits += BruteTest(town, *probes[i]) ? 1 : 0;
        i = (i + 1) & 4095;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanTestShape);

struct Collect : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        ++count;
        // Touches the pointer back to the shape, as a real caller would, but stores nothing; the
        // grid and scan queries also fill a container.
        benchmark::DoNotOptimize(proxy->m_clientObject);
        return true;
    }
    int count = 0;
};

// Queries of 1,024 units square (a local search's gathering area).
void BM_GridQueryBox(benchmark::State& state) {
    GridTown& town = GetTown();
    auto probes = Probes(4096);
    size_t i = 0;
    ECollisionSet found;
    size_t total = 0;
    for (auto _ : state) {
        // Only the probe's centre is used here; its size and heading play no part in the query.
        const VisVector_cl& c = probes[i]->mBox.mCenter;
        // Has to be emptied for each query, or total would add up earlier results again.
        found.clear();
        town.grid.QueryBox(VisVector_cl(c.x - 512, c.y - 512, 0), VisVector_cl(c.x + 512, c.y + 512, 0),
                           found, 0);
        total += found.size();
        i = (i + 1) & 4095;
    }
    state.counters["found"] = double(total) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GridQueryBox);

void BM_ScanQueryBox(benchmark::State& state) {
    GridTown& town = GetTown();
    auto probes = Probes(4096);
    size_t i = 0;
    std::vector<ECollisionObject*> found;
    for (auto _ : state) {
        const VisVector_cl& c = probes[i]->mBox.mCenter;
        found.clear();
        for (auto& s : town.shapes) {
            const VisVector_cl lo = s->GetBoundsMin(), hi = s->GetBoundsMax();
            // Closed ranges in x and y, so touching counts. With c.x = 0 a shape from 512 to 600
            // is found and one from 513 to 600 is not. Height is ignored.
            if (hi.x >= c.x - 512 && lo.x <= c.x + 512 && hi.y >= c.y - 512 && lo.y <= c.y + 512)
                found.push_back(s.get());
        }
        benchmark::DoNotOptimize(found.data());
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanQueryBox);

// Bullet's dynamic AABB tree over the same boxes' bounds (built outside the timing).
void BM_BulletQueryBox(benchmark::State& state) {
    GridTown& town = GetTown();
    btDbvtBroadphase broadphase;
    std::vector<btBroadphaseProxy*> proxies;
    for (auto& s : town.shapes) {
        const VisVector_cl lo = s->GetBoundsMin(), hi = s->GetBoundsMax();
        // The shape travels as the proxy's client pointer, which Collect reads back. Group and
        // mask are both 1 for every proxy.
        proxies.push_back(broadphase.createProxy(btVector3(lo.x, lo.y, lo.z), btVector3(hi.x, hi.y, hi.z), 0,
                                                 s.get(), 1, 1, nullptr));
    }
    auto probes = Probes(4096);
    size_t i = 0;
    size_t total = 0;
    for (auto _ : state) {
        const VisVector_cl& c = probes[i]->mBox.mCenter;
        Collect collect;
        // The tallest house reaches 1,200, so a height range of 10,000 either way leaves the
        // choice to x and y alone, as in the scan.
        broadphase.aabbTest(btVector3(c.x - 512, c.y - 512, -1e4f), btVector3(c.x + 512, c.y + 512, 1e4f),
                            collect);
        total += size_t(collect.count);
        i = (i + 1) & 4095;
    }
    state.counters["found"] = double(total) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
    for (btBroadphaseProxy* proxy : proxies) broadphase.destroyProxy(proxy, nullptr);
}
BENCHMARK(BM_BulletQueryBox);

// ---- merging -------------------------------------------------------------------

// 1,600 unnamed props of one kind in 40 x 40 clusters of small boxes.
void BM_OptimizeBoxes(benchmark::State& state) {
    ETerrainType type("Prop");
    EPrototype prototype(EPrototype::kObject, u"", u"prop", u"mod:Prototypes/prop.q4p", EPrototype::New{});
    prototype.mTerrainTypes[0] = prototype.mTerrainTypes[1] = prototype.mTerrainTypes[2] = &type;
    std::vector<std::unique_ptr<EGenericObject>> props;
    // The props share name and prototype and differ in ID. They are built once, while their boxes
    // are made anew for each pass because merging consumes them.
    for (int i = 0; i < 1600; ++i) {
        props.push_back(std::make_unique<EGenericObject>(kActorObject));
        EGenericObject* o = props.back().get();
        o->mID = i + 1;
        o->mPrototype = &prototype;
        o->SetName(BLWString(u"unnamed"));
        o->mPhysicsSettled = true;
        o->mPosition = VisVector_cl(0, 0, 0);
    }
    size_t merged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Reseeding in each iteration gives every pass the same boxes, so the count kept from the
        // last pass stands for all of them.
        os::srand(100);
        auto grid = std::make_unique<ERouterGrid>();
        ERouterOwnerMap owners;
        ERouterShapeIdMap ids;
        for (int i = 0; i < 1600; ++i) {
            // Clusters of 16 props around 100 points, 40 to 80 units apart.
            const int cluster = i / 16;
            const float cx = float(cluster % 10) * 1500.0f - 7000.0f,
                        cy = float(cluster / 10) * 1500.0f - 7000.0f;
            const VisVector_cl half(RandomIn(20, 40), RandomIn(20, 40), RandomIn(20, 40));
            // Steps of 80 in a 4 x 4 pattern: i = 37 is in cluster 2 at (-4000, -7000), and its
            // box is centred on (-3920, -6920). With half sizes of 20 to 40, neighbours are
            // between 0 and 40 apart.
            const VisVector_cl centre(cx + float(i % 4) * 80.0f, cy + float((i / 4) % 4) * 80.0f, half.z);
            auto* box = new ECollisionBox(half, centre, VisMatrix3x3_cl(), centre, VisMatrix3x3_cl(),
                                          props[size_t(i)].get(), false);
            // The same raw pointer goes into the owner list, the ID map and the grid, and
            // OptimizeBoxes gets all three so that they can stay in step.
            owners[props[size_t(i)].get()].push_back(box);
            ids[box->GetID()] = box;
            grid->Insert(box);
        }
        state.ResumeTiming();
        grid->OptimizeBoxes(owners, ids);
        state.PauseTiming();
        // Starts at 1,600 before the pass; what is left in the ID map is the number of boxes after
        // merging.
        merged = ids.size();
        // The boxes came from plain new, so they are freed through the owner lists, with the clock
        // stopped.
        for (auto& [owner, list] : owners)
            for (ECollisionObject* s : list) delete s;
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["boxes_after"] = double(merged);
}
BENCHMARK(BM_OptimizeBoxes)->Unit(benchmark::kMillisecond);

} // namespace
