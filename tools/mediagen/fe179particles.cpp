/*
 * Turns tables of particle layers into saved effects and writes the object prototypes that play
 * them. Each table row passes through ApplyParticles, which fills one layer of an effect template;
 * the finished template is saved as XML under Emitters and recorded with the MediaOut. A prototype
 * is written separately and is tied to its effect by name alone, so the two names must match. The
 * writers return false at the first failure, and files saved before it stay on disk.
 */
#include "tools/mediagen/fe179particles.h"

#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "tools/mediagen/output.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace mediagen {
namespace {

constexpr const char* kPuff = "base:/textures/particles/puff01.dds";
constexpr const char* kDroplet = "base:/textures/particles/droplet01.dds";

struct IncidentEffect {
    const char* name;
    std::vector<IncidentParticles> layers;
};

// The rows are filled by position, so their values must keep the field order of IncidentParticles.
// In each row births times life stays below the particle cap: 80 droplets a second for 1.5 seconds
// keep about 120 alive, under 140.
std::vector<IncidentEffect> IncidentEffects() {
    return {
        // Water shot up from the broken hydrant, falling back around it, and its spray.
        {kHydrantFountainEffect,
         {{kDroplet, true, 80, 1.5f, 140, 6, 0.12f, 700, 320, 520, 16, 28, 215, 232, 255, 0.9f, 0.3f},
          {kPuff, true, 8, 1.6f, 16, 40, 0.5f, 140, 40, 40, 60, 170, 230, 240, 255, 0.35f, 0.0f}}},
        // A slow, wide, sickly cloud drifting along at the height of people.
        {kContaminationCloudEffect,
         {{kPuff, true, 7, 7, 60, 260, 1.0f, 12, 4, 0, 260, 520, 150, 190, 60, 0.5f, 0.0f}}},
        // Dark smoke rising from the hot stone.
        {kMeteorSmokeEffect,
         {{kPuff, true, 6, 5, 40, 30, 0.15f, 90, 35, -10, 60, 320, 52, 48, 44, 0.6f, 0.0f}}},
        // Snow dust thrown up where the snow came down, settling again.
        {kAvalancheDustEffect,
         {{kPuff, true, 14, 4, 70, 240, 0.8f, 120, 15, 20, 140, 420, 240, 245, 255, 0.75f, 0.0f}}},
    };
}

} // namespace

void LineCurve(ParticleCurve& curve, float start, float end) {
    // The scale is the larger magnitude but at least 1, which avoids dividing by zero and keeps
    // the samples within -1 to 1. From 700 to 320 it is 700, with samples 1, about 0.73 and about
    // 0.46.
    const float big = std::max({std::fabs(start), std::fabs(end), 1.0f});
    curve.Set(big, {start / big, (start + end) / 2 / big, end / big});
}

// Reads the start and end values already in the layer, so it must run after they are set and again
// whenever they change.
void SizeAndSpeedCurves(ParticleLayerSettings& s) {
    LineCurve(s.mSize, s.mSizeStart, s.mSizeEnd);
    LineCurve(s.mSpeed, s.mSpeedStart, s.mSpeedEnd);
}

void ApplyParticles(ParticleLayerSettings& s, const IncidentParticles& p) {
    s.mTexture = BLString(p.texture);
    s.mBlending = p.alpha ? 1 : 0;
    s.mEmissionType = 1;
    s.mBirthRate = p.birth;
    s.mLifetime = p.life, s.mLifetimeVariation = p.life * 0.25f;
    s.mMaxParticles = p.maxParticles;
    s.mRadius = VisVector_cl(p.radius, p.radius, p.radius / 3);
    s.mDirection = VisVector_cl(0, 0, 1);
    s.mDirectionVariation = VisVector_cl(p.spread, p.spread, p.spread * 0.2f);
    s.mSpeedStart = p.speedStart, s.mSpeedEnd = p.speedEnd, s.mSpeedVariation = p.speedStart * 0.2f;
    // The sign is flipped here, so a negative gravity in a row, like the meteor smoke's -10,
    // pushes the particles upwards.
    s.mGravity = VisVector_cl(0, 0, -p.gravity);
    s.mSizeStart = p.sizeStart, s.mSizeEnd = p.sizeEnd, s.mSizeStartVariation = p.sizeStart * 0.2f;
    SizeAndSpeedCurves(s);
    // Two equal samples hold the channel steady; the scale carries its 0 to 255 value.
    s.mRed.Set(float(p.r), {1.0f, 1.0f});
    s.mGreen.Set(float(p.g), {1.0f, 1.0f});
    s.mBlue.Set(float(p.b), {1.0f, 1.0f});
    s.mAlpha.Set(255.0f, {p.alphaStart, (p.alphaStart + p.alphaEnd) / 2, p.alphaEnd});
    // The alphas must lie within 0 to 1 to fit a byte; the fraction is cut off, so 0.9 becomes
    // 229.
    const unsigned char start[4] = {p.r, p.g, p.b, static_cast<unsigned char>(p.alphaStart * 255)};
    const unsigned char end[4] = {p.r, p.g, p.b, static_cast<unsigned char>(p.alphaEnd * 255)};
    std::copy(start, start + 4, s.mStartColor);
    std::copy(end, end + 4, s.mEndColor);
}

bool WriteParticleEffect(MediaOut& out, const char* name, const std::vector<IncidentParticles>& layers) {
    std::string folder;
    if (!out.MakeFolders("Emitters", folder)) return false;
    ParticleEffectTemplate effect{BLString(name)};
    for (const IncidentParticles& l : layers) ApplyParticles(*effect.AddLayer(), l);
    const std::string file = std::string("Emitters/") + name + ".xml";
    // The file is recorded only once the save has succeeded.
    if (!effect.Save(BLString(("base:" + file).c_str())) || !out.Record(file)) {
        out.SetError("cannot save the effect " + std::string(name));
        return false;
    }
    return true;
}

bool WriteIncidentEffects(MediaOut& out) {
    for (const IncidentEffect& e : IncidentEffects())
        if (!WriteParticleEffect(out, e.name, e.layers)) return false;
    return true;
}

bool WriteParticlePrototype(MediaOut& out, const std::string& relative, const char* effect) {
    const std::string file = "Prototypes/" + relative + ".q4p";
    std::string disk;
    if (!out.MakeFolders(file.substr(0, file.rfind('/')), disk)) return false;
    const std::string folder = relative.substr(0, relative.rfind('/'));
    // The class code's folder name is the last folder alone: "Objects/Particles/meteorsmoke01"
    // gives "Particles" here and "meteorsmoke01" as the name. With a single folder, rfind finds no
    // slash and npos + 1 wraps to 0, which keeps the whole string.
    const std::string leaf = folder.substr(folder.rfind('/') + 1);
    const std::string name = relative.substr(relative.rfind('/') + 1);
    std::unique_ptr<EPrototype> p(CreatePrototypeObject(EPrototype::kObject, BLWString(leaf.c_str()),
                                                        BLWString(name.c_str()),
                                                        BLWString(("mod:" + file).c_str())));
    if (!p) {
        out.SetError("no prototype of class " + std::to_string(EPrototype::kObject));
        return false;
    }
    p->mIsParticle = true;
    p->mModelName = BLWString(effect);
    // An effect casts no shadow and stands in no one's way.
    p->mCastShadow = p->mReceiveShadow = p->mCollision = false;
    if (!p->Save()) {
        out.SetError("cannot save the prototype " + file);
        return false;
    }
    return out.Record(file);
}

} // namespace mediagen
