// The router's frame slices: 1, 10 or 50 persons start local searches round a row of
// blocks in the same frame, and Update runs frame after frame until every search has
// finished. Counters: frames to the end, the p50, p99 and largest Update time in
// milliseconds (a frame's work is a count of units, about 12 ms in a town on the test
// build; units are cheaper among these few blocks, and one validation may overrun the
// count) and the microseconds a work unit costs. Also the save game's search table with
// 50 computing searches written and read back.

#include "Game/common/archive.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/localsearch.h"
#include "Game/routefinder/routersearch.h"
#include "Game/routefinder/routertarget.h"
#include "Game/scene/scene.h"
#include "ui/TimeManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

VisVector_cl UpdateV(float x, float y, float z = 0.0f) {
    return VisVector_cl(x, y, z, 1.0f);
}

// Seconds from a clock that never runs backwards. It serves both as the stopwatch around Update
// and as the application's time source while a Field exists.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Sets up process-wide state (route finder, clock sources, current scene) and takes it down again,
// so two Fields must not exist at once.
class Field {
public:
    explicit Field(int persons) {
        ERouteFinder::Get().Clear();
        AppClockSources clock = GetAppClockSources();
        // Kept before the time source is replaced, so that the destructor can put the earlier
        // clock back.
        mSaved = clock;
        clock.appTime = &Now;
        SetAppClockSources(clock);
        TimeManager::GetInstance()->SetFixedStep(0.0);
        mScene = std::make_unique<EScene>();
        SetScene(mScene.get());
        mSolid.SetFactor(ETerrainType::kAnything, 0.0f);
        // Centres run from y = -1500 to 1500 in steps of 600 and each block is 300 wide, which
        // leaves gaps of 300 between them.
        for (int b = 0; b < 6; ++b) Block(UpdateV(1500, -1500 + 600.0f * float(b)), 150, 150);
        for (int p = 0; p < persons; ++p) {
            auto* person = new EPerson();
            person->mPrototype = Proto(1, 1, 1);
            person->mTerrainClass = ETerrainType::kSquad;
            // Spreads the persons evenly from -1500 to 1500: ten stand about 333 apart. The max
            // keeps the divisor at 1 for a single person, who then stands at -1500.
            person->SetTransform(UpdateV(0, -1500 + 3000.0f * float(p) / float(std::max(persons, 2) - 1)),
                                 VisMatrix3x3_cl());
            mScene->AddActor(person, false);
            owners.push_back(person);
        }
    }
    ~Field() {
        mScene.reset();
        SetScene(nullptr);
        ERouteFinder::Get().Clear();
        SetAppClockSources(mSaved);
    }
    // Targets lie beyond the row of blocks. The first person goes from (0, -1500) to (3000,
    // -1400), and the straight line meets the first block, which covers y from -1650 to -1350, so
    // a detour is needed.
    void StartAll() {
        for (EPerson* p : owners) {
            EPointTarget target(UpdateV(3000, p->GetLogicalPosition().y + 100.0f));
            ERouteFinder::Get().StartLocalSearch(p, p->GetLogicalPosition(), VisMatrix3x3_cl(), &target, 0);
        }
    }
    std::vector<EPerson*> owners;

private:
    // Takes half sizes and doubles them for the geometry. The returned pointer stays valid while
    // the Field lives, because growth of mPrototypes moves only the owning pointers.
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
    void Block(const VisVector_cl& at, float hx, float hy) {
        auto* o = new EGenericObject(kActorObject);
        o->mPrototype = Proto(hx, hy, 100);
        // Half the height of 200 as z puts the block's underside on the ground.
        o->SetTransform(UpdateV(at.x, at.y, 100), VisMatrix3x3_cl());
        mScene->AddActor(o, false);
    }
    AppClockSources mSaved;
    // The prototypes hold pointers to this type and the actors hold pointers to the prototypes, so
    // the members are declared in this order and the scene goes first on destruction.
    ETerrainType mSolid{"Solid"};
    std::vector<std::unique_ptr<EPrototype>> mPrototypes;
    std::unique_ptr<EScene> mScene;
};

void BM_RouterUpdate_Frames(benchmark::State& state) {
    Field field(int(state.range(0)));
    ERouteFinder& router = ERouteFinder::Get();
    std::vector<double> times;
    int64_t frames = 0;
    int64_t work = 0;
    for (auto _ : state) {
        field.StartAll();
        // Starts at the full count so that at least one Update runs; afterwards it is recounted
        // from the search states after each frame.
        size_t open = field.owners.size();
        while (open > 0) {
            const double t0 = Now();
            router.Update();
            times.push_back((Now() - t0) * 1000.0);
            ++frames;
            open = 0;
            for (EPerson* p : field.owners) {
                ERouterPath path;
                if (router.GetSearch(p) && router.GetSearch(p)->GetState() == ERouterSearch::kComputing)
                    ++open;
            }
        }
        for (EPerson* p : field.owners) {
            // The work count is read before PollSearch collects the result, while the finished
            // search can still be looked up.
            if (auto* search = dynamic_cast<ERouterLocalSearch*>(router.GetSearch(p)))
                work += search->GetWork();
            ERouterPath path;
            router.PollSearch(p, path);
        }
    }
    std::sort(times.begin(), times.end());
    // Takes the entry at the rounded-down rank of the sorted times. With 101 frames p99 is entry
    // 99, just below the largest; with 10 frames it is entry 8. Times of all iterations are
    // pooled.
    auto at = [&](double q) { return times.empty() ? 0.0 : times[size_t(q * double(times.size() - 1))]; };
    state.counters["frames"] = double(frames) / double(state.iterations());
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = times.empty() ? 0.0 : times.back();
    double total = 0.0;
    for (double t : times) total += t;
    // Milliseconds times 1000 over units: 12 ms for 6,000 units gives 2 microseconds. The total
    // covers whole Update calls, so their fixed cost is included.
    state.counters["us_per_unit"] = work > 0 ? total * 1000.0 / double(work) : 0.0;
}
BENCHMARK(BM_RouterUpdate_Frames)
    ->ArgName("searches")
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);

void BM_SaveLoadSearches(benchmark::State& state) {
    Field field(50);
    ERouteFinder& router = ERouteFinder::Get();
    field.StartAll();
    // A few items each, so that every search carries a graph.
    for (int i = 0; i < 3; ++i)
        for (EPerson* p : field.owners)
            if (ERouterSearch* s = router.GetSearch(p)) s->Compute(0);
    const std::string path = (std::filesystem::temp_directory_path() / "q4_bm_router.sav").string();
    int64_t bytes = 0;
    for (auto _ : state) {
        {
            // The inner scope destroys the writer before the same path is opened for reading.
            EArchive out;
            out.OpenWrite(path.c_str(), nullptr, 0);
            router.SerializeTo(out);
        }
        // Empties the table between writing and reading, so the searches counted at the end come
        // from the file.
        for (EPerson* p : field.owners) router.CancelSearch(p);
        EArchive in;
        in.OpenRead(path.c_str(), nullptr);
        // Taken right after opening, before anything is read, so it measures all that the load has
        // ahead of it.
        bytes = in.GetRemainingBytes();
        if (!router.SerializeFrom(in)) state.SkipWithError("read failed");
    }
    state.counters["searches"] = double(router.GetSearchCount());
    state.counters["bytes"] = double(bytes);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveLoadSearches)->Unit(benchmark::kMillisecond);

} // namespace
