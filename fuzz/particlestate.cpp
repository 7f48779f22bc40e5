// Saved states of running particle effects (save games and peers): whatever the bytes,
// reading fails and leaves the effect as it was, or gives an effect whose own state reads
// back and writes the same bytes again.
#include "fuzz/fuzz.h"

#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/particles/ParticleManager.h"

#include <cstdlib>

namespace {

// The archive's scratch space, made once.
std::vector<unsigned char> Write(const ParticleEffect& e) {
    static std::vector<unsigned char> scratch(4000000);
    const int n = e.WriteState(scratch.data(), int(scratch.size()));
    if (n <= 0) std::abort();
    return std::vector<unsigned char>(scratch.begin(), scratch.begin() + n);
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    q4fuzz::MountTemp();
    ParticleManager& manager = ParticleManager::Instance();
    manager.SetFrameTime(0.05f, 1.0f);
    ParticleEffectTemplate t(BLString("seed"));
    ParticleLayerSettings* plain = t.AddLayer();
    plain->mMaxParticles = 4;
    ParticleLayerSettings* sub = t.AddLayer();
    sub->mMaxParticles = 2;
    sub->mSubEffect = 1;
    sub->mSubEffectName = "seed_child";
    ParticleEffect* e = manager.InstantiateTemplate(t);
    for (int i = 0; i < 3; ++i) manager.Update();
    std::vector<unsigned char> running = Write(*e);
    ParticleEffect empty;
    std::vector<unsigned char> none = Write(empty);
    manager.Clear();
    return {{"running.bin", running}, {"empty.bin", none}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    q4fuzz::MountTemp();
    ParticleManager::Instance().SetFrameTime(0.05f, 1.0f);
    ParticleEffect e;
    const std::vector<unsigned char> before = Write(e);
    const int n = e.ReadState(data, int(size));
    if (n == 0) {
        if (Write(e) != before) std::abort();
    } else {
        if (n < 0 || size_t(n) > size) std::abort();
        const std::vector<unsigned char> first = Write(e);
        ParticleEffect back;
        if (back.ReadState(first.data(), int(first.size())) != int(first.size())) std::abort();
        if (Write(back) != first) std::abort();
        // It runs a frame without harm.
        back.Update();
    }
    ParticleManager::Instance().Clear();
    return 0;
}
