// Street and helicopter searches per query. Streets: a town of car streets on the
// borders of 1024-unit blocks (8192, 16384 or 32768 wide), with 64 seeded start and
// target pairs; beside the full search (attachment, shortest chain, points, path) a plain
// Dijkstra over the same adjacency arrays from the attached nodes, and Boost.Graph's
// dijkstra_shortest_paths when its headers are installed. Helicopters: a 6000-unit
// flight with 0, 3, 10 or 20 "noflight" areas on the way, alternating across the line.
// The helicopter search takes about 3 curves per area from its queue, but every curve
// that crosses areas is blocked by each of them, and each such blocking adds that area's
// detours: the "blockings" counter grows as the square of the areas, and the time with it
// (per blocking it stays about the same). A curve is tested in full only against areas
// near its control points, so areas it passes far from cost a box comparison.

#include "Game/objects/EGenericObject.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/terraintype.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/helisearch.h"
#include "Game/routefinder/routertarget.h"
#include "Game/routefinder/streetgraph.h"
#include "Game/routefinder/streetsearch.h"
#include "Game/scene/scene.h"
#include "Game/shapes/street.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "re_dodeziz/geometry.h"

#include <benchmark/benchmark.h>

#if __has_include(<boost/graph/dijkstra_shortest_paths.hpp>)
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#define Q4_BENCH_BOOST_GRAPH 1
#endif

#include <functional>
#include <limits>
#include <memory>
#include <queue>
#include <vector>

namespace {

VisVector_cl SearchV(float x, float y, float z = 0.0f) {
    return VisVector_cl(x, y, z, 1.0f);
}

class SearchTown {
public:
    explicit SearchTown(float size) {
        ERouteFinder::Get().Clear();
        mScene = std::make_unique<EScene>();
        SetScene(mScene.get());
        ERouteFinder& router = ERouteFinder::Get();
        // Without a terrain file the default street type would stop every car.
        ETerrainType open(ETerrainTypes::kDefaultTypeName);
        for (int c = 0; c < ETerrainType::kClassCount; ++c) open.SetFactor(c, 1.0f);
        // One build at the end instead of one per street.
        router.BeginMapLoad();
        for (int axis = 0; axis < 2; ++axis)
            for (float across = 0.0f; across <= size; across += 1024.0f) {
                auto* s = new EStreet();
                s->mStreetType = EStreet::kCarStreet;
                for (float along = 0.0f; along <= size; along += 1024.0f)
                    s->mPoints.AddPoint(axis == 0 ? SearchV(along, across) : SearchV(across, along), false);
                for (auto* node = s->mPoints.mPointList.GetHead(); node; node = node->next)
                    s->mWidths[node->value->mPointID] = 200.0f;
                s->mTerrainType = open;
                mScene->AddActor(s, false);
            }
        router.FinishMapLoad();
        car = new EVehicle();
        car->SetVehicleType(20);
        car->mTerrainClass = ETerrainType::kCar;
        mScene->AddActor(car, false);
        os::srand(1);
        for (int i = 0; i < 64; ++i) {
            const float x0 = float(os::rand()) / 32767.0f * size, y0 = float(os::rand()) / 32767.0f * size;
            const float x1 = float(os::rand()) / 32767.0f * size, y1 = float(os::rand()) / 32767.0f * size;
            pairs.emplace_back(SearchV(x0, y0), SearchV(x1, y1));
        }
    }
    ~SearchTown() {
        mScene.reset();
        SetScene(nullptr);
        ERouteFinder::Get().Clear();
    }
    EVehicle* car = nullptr;
    std::vector<std::pair<VisVector_cl, VisVector_cl>> pairs;

private:
    std::unique_ptr<EScene> mScene;
};

void BM_StreetSearch(benchmark::State& state) {
    SearchTown town(float(state.range(0)));
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        const auto& [from, to] = town.pairs[i++ % town.pairs.size()];
        EPointTarget target(to);
        ERouterStreetSearch search(town.car, from, VisMatrix3x3_cl(), &target, 0, 0, 0);
        search.Compute(0);
        found += search.GetState() == ERouterSearch::kSuccess;
    }
    state.counters["nodes"] = double(ERouteFinder::Get().GetStreetGraph(0).GetNodeCount());
    state.counters["success"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_StreetSearch)->ArgName("size")->Arg(8192)->Arg(16384)->Arg(32768)->Unit(benchmark::kMicrosecond);

// The same graph as plain arrays, and the attached start and target nodes of each pair.
struct Arrays {
    std::vector<std::vector<std::pair<int32_t, float>>> edges;
    std::vector<std::pair<int32_t, int32_t>> queries;
};

Arrays MakeArrays(const SearchTown& town) {
    const ERouterStreetGraph& graph = ERouteFinder::Get().GetStreetGraph(0);
    Arrays a;
    a.edges.resize(size_t(graph.GetNodeCount()));
    for (int n = 0; n < graph.GetNodeCount(); ++n)
        for (const ERouterStreetEdge& e : graph.GetNode(n).mEdges)
            a.edges[size_t(n)].emplace_back(e.mTarget, e.mLength);
    for (const auto& [from, to] : town.pairs)
        a.queries.emplace_back(ERouterStreetSearch::AttachToGraph(graph, from).mA,
                               ERouterStreetSearch::AttachToGraph(graph, to).mA);
    return a;
}

void BM_StreetDijkstraPlain(benchmark::State& state) {
    SearchTown town(float(state.range(0)));
    const Arrays a = MakeArrays(town);
    std::vector<float> cost(a.edges.size());
    size_t i = 0;
    for (auto _ : state) {
        const auto [s, t] = a.queries[i++ % a.queries.size()];
        std::fill(cost.begin(), cost.end(), std::numeric_limits<float>::infinity());
        using Entry = std::pair<float, int32_t>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
        cost[size_t(s)] = 0.0f;
        queue.emplace(0.0f, s);
        while (!queue.empty()) {
            const auto [c, n] = queue.top();
            queue.pop();
            if (n == t) break;
            if (c > cost[size_t(n)]) continue;
            for (const auto& [m, l] : a.edges[size_t(n)])
                if (c + l < cost[size_t(m)]) {
                    cost[size_t(m)] = c + l;
                    queue.emplace(c + l, m);
                }
        }
        benchmark::DoNotOptimize(cost[size_t(t)]);
    }
}
BENCHMARK(BM_StreetDijkstraPlain)
    ->ArgName("size")
    ->Arg(8192)
    ->Arg(16384)
    ->Arg(32768)
    ->Unit(benchmark::kMicrosecond);

#ifdef Q4_BENCH_BOOST_GRAPH
void BM_StreetDijkstraBoost(benchmark::State& state) {
    SearchTown town(float(state.range(0)));
    const Arrays a = MakeArrays(town);
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                        boost::property<boost::edge_weight_t, float>>;
    Graph g(a.edges.size());
    for (size_t n = 0; n < a.edges.size(); ++n)
        for (const auto& [m, l] : a.edges[n]) boost::add_edge(n, size_t(m), l, g);
    std::vector<float> distance(a.edges.size());
    std::vector<Graph::vertex_descriptor> predecessor(a.edges.size());
    size_t i = 0;
    for (auto _ : state) {
        const auto [s, t] = a.queries[i++ % a.queries.size()];
        boost::dijkstra_shortest_paths(
            g, size_t(s), boost::predecessor_map(predecessor.data()).distance_map(distance.data()));
        benchmark::DoNotOptimize(distance[size_t(t)]);
    }
}
BENCHMARK(BM_StreetDijkstraBoost)
    ->ArgName("size")
    ->Arg(8192)
    ->Arg(16384)
    ->Arg(32768)
    ->Unit(benchmark::kMicrosecond);
#endif

void BM_HeliSearch(benchmark::State& state) {
    ERouteFinder::Get().Clear();
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    ETerrainType blocked("Blocked");
    auto* heli = new EVehicle();
    heli->SetVehicleType(16);
    scene->AddActor(heli, false);
    heli->mRadius = 100.0f;
    const int zones = int(state.range(0));
    for (int z = 0; z < zones; ++z) {
        EVirtualObject* area = scene->CreateVirtualObject();
        const float cx = 600.0f + 4800.0f * float(z + 1) / float(zones + 1);
        const float cy = (z % 2 == 0 ? 1.0f : -1.0f) * 150.0f;
        for (const VisVector_cl& p : {SearchV(cx - 150, cy - 250), SearchV(cx + 150, cy - 250),
                                      SearchV(cx + 150, cy + 250), SearchV(cx - 150, cy + 250)})
            area->mPolygon.AddPoint(p, false);
        area->mHeight = 5000.0f;
        area->mTerrainType = blocked;
        area->SetName(BLWString(u"noflight"));
        ERouteFinder::Get().RefreshVirtualObject(area);
    }
    EPointTarget target(SearchV(6000, 0));
    VisMatrix3x3_cl facing;
    int64_t found = 0, curves = 0, taken = 0, blockings = 0;
    for (auto _ : state) {
        ERouterHeliSearch search(heli, SearchV(0, 0, 2000), facing, &target, 0, -1.0f);
        search.Compute(0);
        found += search.GetState() == ERouterSearch::kSuccess;
        curves += int64_t(search.GetChain().size());
        taken += search.GetCurvesTaken();
        blockings += search.GetBlockings();
    }
    state.counters["success"] = double(found) / double(state.iterations());
    state.counters["curves"] = double(curves) / double(state.iterations());
    state.counters["taken"] = double(taken) / double(state.iterations());
    state.counters["blockings"] = double(blockings) / double(state.iterations());
    scene.reset();
    SetScene(nullptr);
    ERouteFinder::Get().Clear();
}
BENCHMARK(BM_HeliSearch)->ArgName("zones")->Arg(0)->Arg(3)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace
