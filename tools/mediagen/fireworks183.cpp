#include "tools/mediagen/fireworks183.h"

#include "Game/particles/ParticleEffectTemplate.h"
#include "tools/mediagen/fe179particles.h"
#include "tools/mediagen/output.h"

#include <string>

namespace mediagen {
namespace {

constexpr const char* kSpark = "base:/textures/particles/spark01.dds";

// One salvo: every particle of the pool is born once, then the layer ends. Its colour runs
// from the first to the last triple over a star's life.
void Salvo(ParticleLayerSettings& s, const IncidentParticles& p, float delay, const float (&from)[3],
           const float (&to)[3]) {
    ApplyParticles(s, p);
    s.mEmissionType = 0;
    s.mRestart = 0;
    s.mStartDelay = delay;
    s.mRed.Set(255.0f, {from[0], (from[0] + to[0]) / 2, to[0]});
    s.mGreen.Set(255.0f, {from[1], (from[1] + to[1]) / 2, to[1]});
    s.mBlue.Set(255.0f, {from[2], (from[2] + to[2]) / 2, to[2]});
}

} // namespace

bool WriteFireworkPrototypes(MediaOut& out) {
    std::string folder;
    if (!out.MakeFolders("Emitters", folder)) return false;
    ParticleEffectTemplate effect{BLString(kFireworkEffect)};
    // Stars shot high out of the tubes, white-hot turning red as they fall and fade. They
    // are drawn large and blended over what lies behind them: the town's free play runs by
    // day, and small additive sparks vanish against the bright ground below the camera.
    Salvo(*effect.AddLayer(),
          {kSpark, true, 22, 2.0f, 40, 25, 0.3f, 1100, 300, 420, 280, 140, 255, 255, 255, 1.0f, 0.0f}, 0.0f,
          {1.0f, 0.95f, 0.7f}, {1.0f, 0.15f, 0.2f});
    // A later, wider spray of green and blue glitter.
    Salvo(*effect.AddLayer(),
          {kSpark, true, 40, 1.5f, 48, 25, 0.6f, 800, 200, 300, 180, 90, 255, 255, 255, 1.0f, 0.0f}, 0.6f,
          {0.5f, 1.0f, 0.6f}, {0.2f, 0.45f, 1.0f});
    const std::string file = std::string("Emitters/") + kFireworkEffect + ".xml";
    if (!effect.Save(BLString(("base:" + file).c_str())) || !out.Record(file)) {
        out.SetError("cannot save the effect " + std::string(kFireworkEffect));
        return false;
    }
    return WriteParticlePrototype(out, "Objects/Misc/firework01", kFireworkEffect);
}

} // namespace mediagen
