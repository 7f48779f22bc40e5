// Particle layers and the manager: a layer's frame step at several pool sizes (with and
// without collision traces against a ground plane), the vertex fill in both index forms,
// a frame of 200 running effects (about 30,000 live particles) and reading a 10-layer
// effect file, first from disk and then from the cache.

#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/particles/ParticleLayer.h"
#include "Game/particles/ParticleManager.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vstockmedia.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times particle work at three levels: one layer's step and vertex fill, a manager running many
// effects, and the loading of an effect template. Each benchmark first calls TheWorld, which sets
// up the textures, camera, ground plane and frame time in engine globals that last for the whole
// program. Fountain supplies the layer settings, so the step, fill and manager figures rest on the
// same kind of effect. The manager is a singleton, so the benchmarks that load or instantiate
// through it clear it when they finish.
constexpr float kFrame = 1.0f / 60.0f;

// Every texture the layers ask for is the stock box texture (no "not found" reports).
class StockTextures : public IVFileStreamManager {
public:
    bool ReadFile(const char*, std::vector<uint8_t>& out) override {
        out = VisStockMedia::MakeBoxTexture();
        return true;
    }
    bool Exists(const char*) override { return true; }
};

// The camera, the textures and the ground plane, once per program.
struct World {
    // The file system is given a pointer to this member, so it must live as long as textures can
    // be requested; the static World ensures that.
    StockTextures textures;
    int ground = 0;
    World() {
        Vision::File.SetStreamManager(&textures);
        Vision::GetMainCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(-3000, 0, 500));
        auto plane = std::make_shared<VisTraceMesh_cl>();
        // The two triangles share a diagonal and form a square at z = 0, 200,000 units on a side.
        plane->AddTriangle({-100000, -100000, 0}, {100000, -100000, 0}, {100000, 100000, 0});
        plane->AddTriangle({-100000, -100000, 0}, {100000, 100000, 0}, {-100000, 100000, 0});
        plane->Finish();
        ground = Vision::CollisionToolkit.AddStaticGeometry(plane, VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
        // The layers' Update takes no time argument, so the step is fixed here and does not depend
        // on how fast the benchmark runs.
        ParticleManager::Instance().SetFrameTime(kFrame, 1.0f);
    }
};

World& TheWorld() {
    // Built on the first call only. The library may run a benchmark function several times, and
    // the plane must not be added again each time.
    static World world;
    return world;
}

// A continuous fountain: particles thrown up and out, falling back under gravity.
ParticleLayerSettings Fountain(int particles, int collision) {
    ParticleLayerSettings s;
    s.mMaxParticles = particles;
    s.mLifetime = 3.0f, s.mLifetimeVariation = 0.5f;
    // Births balance deaths: a pool of 50 gets about 16.7 particles a second, and over a mean life
    // of 3 s that keeps about 50 alive.
    s.mBirthRate = float(particles) / 3.0f;
    s.mDirectionVariation.Set(0.5f, 0.5f, 0.2f);
    s.mGravity.Set(0, 0, -400);
    s.mRadius.Set(50, 50, 10);
    s.mRotationEnabled = 1, s.mRotationStartSpeed = 1.0f;
    s.mCollision = collision;
    s.mFullStart = 1;
    return s;
}

void BM_LayerStep(benchmark::State& state) {
    TheWorld();
    const int particles = int(state.range(0));
    ParticleEffect effect;
    effect.SetPosition(VisVector_cl(0, 0, 100));
    ParticleLayer* layer = effect.AddLayer();
    layer->Init(Fountain(particles, int(state.range(1))));
    // One step is taken before timing starts, so the first update after Init is not measured.
    layer->Update();
    for (auto _ : state) benchmark::DoNotOptimize(layer->Update());
    // Items are counted by pool size, not by particles alive; the "live" counter shows the count
    // after the last step.
    state.SetItemsProcessed(state.iterations() * particles);
    state.counters["live"] = layer->GetLiveCount();
}
BENCHMARK(BM_LayerStep)->ArgsProduct({{1, 50, 500, 5000}, {0, 1}})->ArgNames({"particles", "collision"});

void BM_FillVertices(benchmark::State& state) {
    TheWorld();
    BLVariable* fast = GetVariableManager()->Find("r_fastparticles");
    // Selects the index form under test. The variable is global, so it is set to true again at the
    // end for whatever runs next.
    fast->SetBool(state.range(0) != 0);
    ParticleEffect effect;
    effect.SetPosition(VisVector_cl(0, 0, 100));
    ParticleLayer* layer = effect.AddLayer();
    layer->Init(Fountain(5000, 0));
    layer->Update();
    for (auto _ : state) layer->FillVertices();
    state.SetItemsProcessed(state.iterations() * layer->GetLiveListCount());
    fast->SetBool(true);
}
BENCHMARK(BM_FillVertices)->Arg(1)->Arg(0)->ArgName("strip");

void BM_ManagerUpdate(benchmark::State& state) {
    TheWorld();
    ParticleManager& manager = ParticleManager::Instance();
    ParticleEffectTemplate fx(BLString("bench"));
    // Three layers of at most 50 particles in each of 200 effects cap the total at 30,000.
    for (int i = 0; i < 3; ++i) fx.AddLayer()->Assign(Fountain(50, 0));
    std::vector<ParticleEffect*> effects;
    for (int i = 0; i < 200; ++i) {
        ParticleEffect* e = manager.InstantiateTemplate(fx);
        // Twenty effects to a row: i = 45 lands at x = 1000, y = -600.
        e->SetPosition(VisVector_cl(float(i % 20) * 200.0f, float(i / 20) * 200.0f - 1000.0f, 100));
        effects.push_back(e);
    }
    manager.Update();
    for (auto _ : state) manager.Update();
    // The particles are counted once, after the last frame and before Clear, so the item rate
    // assumes that every frame had about as many.
    int live = 0;
    for (const ParticleEffect* e : effects) live += e->GetParticleCount();
    state.counters["live"] = live;
    state.SetItemsProcessed(state.iterations() * live);
    manager.Clear();
}
BENCHMARK(BM_ManagerUpdate)->Unit(benchmark::kMillisecond);

// A temporary "base:" with a 10-layer effect file.
struct EffectFolder {
    std::filesystem::path root;
    EffectFolder() {
        // The process id in the name keeps benchmark programs running at the same time out of each
        // other's folder.
        root = std::filesystem::temp_directory_path() / ("q4bench_fx_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Emitters");
        // The folders were made outside the path cache, so entries from before are dropped before
        // the device is used.
        os::InvalidatePathCache();
        BLFileSystem::AddDevice(u"base", BLWString((root.string() + "/").c_str()));
        ParticleEffectTemplate t(BLString("ten"));
        for (int i = 0; i < 10; ++i) t.AddLayer()->mRestart = uint8_t(i % 2);
        t.Save(BLString("base:Emitters/ten.xml"));
    }
    ~EffectFolder() {
        BLFileSystem::RemoveDevice(u"base");
        // The overload with an error code is used so that a failed removal does not throw out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

void BM_TemplateLoad(benchmark::State& state) {
    TheWorld();
    EffectFolder folder;
    ParticleManager& manager = ParticleManager::Instance();
    const bool cached = state.range(0) != 0;
    // Loaded once before timing, so the cached case never measures the first read.
    manager.LoadParticleEffect(BLString("ten"));
    for (auto _ : state) {
        if (cached) {
            benchmark::DoNotOptimize(manager.LoadParticleEffect(BLString("ten")));
        } else {
            // A fresh template loads the file directly, bypassing the manager and what it has
            // stored.
            ParticleEffectTemplate t(BLString("ten"));
            benchmark::DoNotOptimize(t.Load(BLString("base:Emitters/ten.xml")));
        }
    }
    manager.Clear();
}
BENCHMARK(BM_TemplateLoad)->Arg(0)->Arg(1)->ArgName("cached");

} // namespace
