// Particle effect files (mod content): whatever loads saves, and the saved file loads and
// saves again to the same bytes.
#include "fuzz/fuzz.h"

#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/particles/ParticleManager.h"

#include <cstdlib>

namespace {

// Loads an effect from XML, saves it, loads that file and saves again, expecting equal bytes.
// Files are written under the "base:" name and read back through the temporary folder, so
// MountTemp has to come first. A failed save aborts, since any template that loaded must be
// writable.
std::vector<unsigned char> SaveAndRead(ParticleEffectTemplate& t, const char* name) {
    const std::string file = std::string("base:") + name;
    if (!t.Save(BLString(file.c_str()))) std::abort();
    return q4fuzz::ReadFile(q4fuzz::TempFolder() + "/" + name);
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    q4fuzz::MountTemp();
    ParticleEffectTemplate t(BLString("seed"));
    t.SetSoft(true);
    t.AddLayer();
    ParticleLayerSettings* s = t.AddLayer();
    // The first layer keeps its defaults while this one switches its options on, so the seed
    // covers both.
    s->mRotationEnabled = s->mRestart = s->mFullStart = s->mSubEffect = s->mCustomShader = 1;
    s->mSubEffectName = "child";
    s->mShaderName = "special";
    // Four columns by two rows give exactly the eight frames.
    s->mColumns = 4, s->mRows = 2, s->mFrameCount = 8;
    s->mSize.Set(30, {0.25f, 0.5f, 1.0f});
    return {{"effect.xml", SaveAndRead(t, "seed.xml")},
            {"short.xml",
             q4fuzz::Bytes("<effect soft=\"1\"><layer><birthrate value=\"5\"/><newsize numValues=\"12\" "
                           "v0=\"1\"/><textureAnimation subdivisionU=\"4\" numFrames=\"99\"/></layer>"
                           "</effect>")}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    q4fuzz::MountTemp();
    // The editor's reading: the file's own values, nothing changed for the game.
    ParticleManager::Instance().SetGameMode(false);
    q4fuzz::WriteTemp("in.xml", data, size);
    ParticleEffectTemplate t(BLString("in"));
    // A refused file must leave no layers behind in the template.
    if (!t.Load(BLString("base:in.xml"))) {
        if (t.GetLayerCount() != 0) std::abort();
        return 0;
    }
    const std::vector<unsigned char> first = SaveAndRead(t, "first.xml");
    ParticleEffectTemplate back(BLString("first"));
    if (!back.Load(BLString("base:first.xml")) || back.GetLayerCount() != t.GetLayerCount()) std::abort();
    // The two saved files are compared, not the input, which may spell the same effect
    // differently.
    if (SaveAndRead(back, "second.xml") != first) std::abort();
    ParticleManager::Instance().Clear();
    return 0;
}
