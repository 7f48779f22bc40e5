// Saving and restoring a running effect: three layers of 500 particles written into a
// block and read back into an effect (layers rebuilt, pool and live list restored).

#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/particles/ParticleLayer.h"
#include "Game/particles/ParticleManager.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vstockmedia.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times a write and read round trip of particle state between two effects made from one template,
// so the layers written from the first match the set-up of the second. Every file request is
// answered with the same stock box texture, so no files on disk are needed. The shared manager is
// stepped before the timed loop and torn down after it.
class StateStockTextures : public IVFileStreamManager {
public:
    bool ReadFile(const char*, std::vector<uint8_t>& out) override {
        out = VisStockMedia::MakeBoxTexture();
        return true;
    }
    bool Exists(const char*) override { return true; }
};

void BM_WriteReadState(benchmark::State& state) {
    static StateStockTextures textures;
    Vision::File.SetStreamManager(&textures);
    ParticleManager& manager = ParticleManager::Instance();
    manager.SetFrameTime(1.0f / 60.0f, 1.0f);
    ParticleEffectTemplate effectTemplate(BLString("bench_state"));
    for (int i = 0; i < 3; ++i) {
        ParticleLayerSettings* s = effectTemplate.AddLayer();
        s->mMaxParticles = 500;
        s->mBirthRate = 250.0f;
        s->mFullStart = 1;
    }
    ParticleEffect* effect = manager.InstantiateTemplate(effectTemplate);
    ParticleEffect* target = manager.InstantiateTemplate(effectTemplate);
    // Thirty steps of 1/60 s advance both effects by half a second before the first write.
    for (int i = 0; i < 30; ++i) manager.Update();
    std::vector<uint8_t> block(4000000);
    int size = 0;
    for (auto _ : state) {
        // The size returned by the write bounds the read; the target is reused, so later passes
        // restore over already restored state.
        size = effect->WriteState(block.data(), int(block.size()));
        benchmark::DoNotOptimize(target->ReadState(block.data(), size));
    }
    state.counters["bytes"] = size;
    state.SetBytesProcessed(state.iterations() * int64_t(size));
    ParticleManager::DestroyInstance();
    Vision::File.SetStreamManager(nullptr);
}
BENCHMARK(BM_WriteReadState)->Unit(benchmark::kMicrosecond);

} // namespace
