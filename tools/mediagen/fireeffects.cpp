#include "tools/mediagen/fireeffects.h"
#include "tools/mediagen/fe179particles.h"

#include "Game/particles/ParticleEffectTemplate.h"
#include "tools/mediagen/formats.h"
#include "tools/mediagen/output.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace mediagen {
namespace {

// A picture of size x size whose opacity and colour the function gives per point
// (u, v in -1..1, v growing downwards): r, g, b, a in 0..1.
Image FireFxPicture(int size, const std::function<void(float, float, float*)>& shade) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float c[4] = {0, 0, 0, 0};
            shade((float(x) + 0.5f) / float(size) * 2 - 1, (float(y) + 0.5f) / float(size) * 2 - 1, c);
            uint8_t* p = img.At(x, y);
            for (int k = 0; k < 4; ++k) p[k] = uint8_t(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
        }
    return img;
}

// Smooth value noise on a small lattice, repeatable (the pictures are the same every run).
float FireFxNoise(float x, float y) {
    auto hash = [](int i, int j) {
        uint32_t h = uint32_t(i) * 73856093u ^ uint32_t(j) * 19349663u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return float(h & 0xFFFF) / 65535.0f;
    };
    const int i = int(std::floor(x)), j = int(std::floor(y));
    const float fx = x - float(i), fy = y - float(j);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = hash(i, j), b = hash(i + 1, j), c = hash(i, j + 1), d = hash(i + 1, j + 1);
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

// A flame tongue: bright and yellow at its foot, orange and thin towards the tip.
Image FireFxFlame() {
    return FireFxPicture(64, [](float u, float v, float* c) {
        const float t = (1 - v) / 2; // 0 at the foot, 1 at the tip
        const float width = 0.75f * (1 - t) + 0.08f;
        const float wobble = 0.15f * (FireFxNoise(u * 3 + 7, v * 4) - 0.5f);
        const float across = std::fabs(u + wobble * t) / width;
        const float a = std::clamp(1 - across, 0.0f, 1.0f) * std::clamp((1 - t) * 2.2f, 0.0f, 1.0f) *
                        std::clamp((v + 1) * 3, 0.0f, 1.0f);
        c[0] = 1, c[1] = 0.85f - 0.55f * t, c[2] = 0.35f - 0.3f * t, c[3] = a * a * (3 - 2 * a);
    });
}

// A soft, cloudy puff (white: the effects tint it).
Image FireFxPuff() {
    return FireFxPicture(64, [](float u, float v, float* c) {
        const float r = std::sqrt(u * u + v * v);
        const float n = 0.6f * FireFxNoise(u * 3 + 11, v * 3 + 5) + 0.4f * FireFxNoise(u * 7 + 3, v * 7 + 9);
        const float a = std::clamp((1 - r) * 1.6f, 0.0f, 1.0f) * (0.55f + 0.45f * n);
        c[0] = c[1] = c[2] = 0.85f + 0.15f * n, c[3] = a;
    });
}

// A small hot spark with a glowing rim.
Image FireFxSpark() {
    return FireFxPicture(16, [](float u, float v, float* c) {
        const float r = std::sqrt(u * u + v * v);
        const float a = std::clamp(1 - r, 0.0f, 1.0f);
        c[0] = 1, c[1] = 0.9f, c[2] = 0.6f, c[3] = a * a;
    });
}

// A water droplet: pale blue with a bright spot.
Image FireFxDroplet() {
    return FireFxPicture(32, [](float u, float v, float* c) {
        const float r = std::sqrt(u * u + v * v);
        const float a = std::clamp((1 - r) * 1.4f, 0.0f, 1.0f);
        const float shine =
            std::clamp(1 - std::sqrt((u + 0.3f) * (u + 0.3f) + (v + 0.3f) * (v + 0.3f)) * 3, 0.0f, 1.0f);
        c[0] = 0.7f + 0.3f * shine, c[1] = 0.82f + 0.18f * shine, c[2] = 1, c[3] = a * 0.85f;
    });
}

// Hot air over a fire: red and green are the shift the haze pass reads the picture with
// (0.5 none), two smooth noises that repeat over the picture's height, so that they can
// scroll through it; alpha is how strongly a point shifts, fading out towards the rim.
Image FireFxHeat() {
    constexpr int kSize = 64, kCells = 4;
    auto periodic = [](float x, float y, int seed) {
        // Value noise whose lattice wraps every kCells cells.
        auto hash = [seed](int i, int j) {
            i = ((i % kCells) + kCells) % kCells, j = ((j % kCells) + kCells) % kCells;
            uint32_t h = uint32_t(i + seed * 17) * 73856093u ^ uint32_t(j + seed * 31) * 19349663u;
            h = (h ^ (h >> 13)) * 1274126177u;
            return float(h & 0xFFFF) / 65535.0f;
        };
        const int i = int(std::floor(x)), j = int(std::floor(y));
        const float fx = x - float(i), fy = y - float(j);
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const float a = hash(i, j), b = hash(i + 1, j), c = hash(i, j + 1), d = hash(i + 1, j + 1);
        return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
    };
    Image img(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            const float du = u * 2 - 1, dv = v * 2 - 1;
            const float r = std::sqrt(du * du + dv * dv);
            const float fade = std::clamp((1 - r) * 1.5f, 0.0f, 1.0f);
            uint8_t* p = img.At(x, y);
            p[0] = uint8_t(std::lround(std::clamp(periodic(u * kCells, v * kCells, 1), 0.0f, 1.0f) * 255));
            p[1] = uint8_t(std::lround(std::clamp(periodic(u * kCells, v * kCells, 2), 0.0f, 1.0f) * 255));
            p[2] = 128;
            p[3] = uint8_t(std::lround(fade * fade * (3 - 2 * fade) * 255));
        }
    return img;
}

// The normal map of lit layers whose texture has none of its own: flat, facing the viewer.
Image FireFxFlatNormal() {
    Image img(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = img.At(x, y);
            p[0] = 128, p[1] = 128, p[2] = 255, p[3] = 255;
        }
    return img;
}

constexpr const char* kFireFxFlame = "base:/textures/particles/flame01.dds";
constexpr const char* kFireFxPuff = "base:/textures/particles/puff01.dds";
constexpr const char* kFireFxSpark = "base:/textures/particles/spark01.dds";
constexpr const char* kFireFxDroplet = "base:/textures/particles/droplet01.dds";
constexpr const char* kFireFxHeat = "base:/textures/particles/heat01.dds";

// One layer: where it is born, how it moves and how it looks over its life.
struct FireFxLayer {
    const char* texture;
    bool alpha; // alpha blending, else additive
    bool burst; // one batch, else continuous
    float birth, life, lifeVariation;
    int maxParticles;
    float radius;               // birth area half size (x, y); z a third of it
    float dx, dy, dz, spread;   // direction and its variation
    float speedStart, speedEnd; // world units a second
    float gravity;              // towards -z
    float sizeStart, sizeEnd;
    float r, g, b; // tint (0..255)
    float alphaStart, alphaMid, alphaEnd;
    bool rotate = false;
    int lighting = 0;  // 2: lit by the scene's lights
    bool haze = false; // bends the picture behind it instead of drawing itself
};

// The layer taking the scene's lights: smoke glows in the light of the fire under it, of
// the street lamps and the vehicles' lights.
FireFxLayer FireFxLit(FireFxLayer l) {
    l.lighting = 2;
    return l;
}

// Hot air rising over flames of the given birth area, growing as it rises and fading out.
FireFxLayer FireFxHeatLayer(float radius, float sizeStart, float sizeEnd, int maxParticles) {
    FireFxLayer l = {kFireFxHeat,
                     true,
                     false,
                     float(maxParticles) / 2.5f,
                     2.5f,
                     0.5f,
                     maxParticles,
                     radius,
                     0,
                     0,
                     1,
                     0.2f,
                     70,
                     30,
                     -10,
                     sizeStart,
                     sizeEnd,
                     255,
                     255,
                     255,
                     0.0f,
                     0.9f,
                     0};
    l.haze = true;
    return l;
}

void FireFxApply(ParticleLayerSettings& s, const FireFxLayer& l) {
    s.mTexture = BLString(l.texture);
    s.mBlending = l.alpha ? 1 : 0;
    s.mEmissionType = l.burst ? 0 : 1;
    s.mBirthRate = l.birth;
    s.mLifetime = l.life, s.mLifetimeVariation = l.lifeVariation;
    s.mMaxParticles = l.maxParticles;
    s.mRadius = VisVector_cl(l.radius, l.radius, l.radius / 3);
    s.mDirection = VisVector_cl(l.dx, l.dy, l.dz);
    s.mDirectionVariation = VisVector_cl(l.spread, l.spread, l.spread);
    s.mSpeedStart = l.speedStart, s.mSpeedEnd = l.speedEnd, s.mSpeedVariation = l.speedStart * 0.2f;
    s.mGravity = VisVector_cl(0, 0, -l.gravity);
    s.mSizeStart = l.sizeStart, s.mSizeEnd = l.sizeEnd;
    s.mSizeStartVariation = l.sizeStart * 0.2f;
    SizeAndSpeedCurves(s);
    s.mRed.Set(l.r, {1.0f, 1.0f});
    s.mGreen.Set(l.g, {1.0f, 1.0f});
    s.mBlue.Set(l.b, {1.0f, 1.0f});
    s.mAlpha.Set(255.0f, {l.alphaStart, l.alphaMid, l.alphaEnd});
    s.mStartColor[0] = uint8_t(l.r), s.mStartColor[1] = uint8_t(l.g), s.mStartColor[2] = uint8_t(l.b);
    s.mStartColor[3] = uint8_t(l.alphaStart * 255);
    s.mEndColor[0] = uint8_t(l.r), s.mEndColor[1] = uint8_t(l.g), s.mEndColor[2] = uint8_t(l.b);
    s.mEndColor[3] = uint8_t(l.alphaEnd * 255);
    s.mLightingType = l.lighting;
    s.mHaze = l.haze ? 1 : 0;
    if (l.rotate) {
        s.mRotationEnabled = 1;
        s.mRotationStartSpeed = 0.6f, s.mRotationStartVariation = 0.4f;
        s.mRotationEndSpeed = 0.2f, s.mRotationEndVariation = 0.2f;
    }
}

struct FireFxEffect {
    const char* name;
    std::vector<FireFxLayer> layers;
};

// Flames rise and fade fast; smoke rises slowly, grows and thins; sparks fly up and fall.
const FireFxLayer kFireFxSmallFlames = {
    kFireFxFlame, false, false, 14, 0.8f, 0.3f, 24,  30, 0,    0,    1, 0.25f,
    70,           30,    -20,   70, 25,   255,  170, 80, 0.2f, 0.9f, 0};
const FireFxLayer kFireFxSmallSmoke = {kFireFxPuff, true, false, 3,  3.5f, 1,  14, 30, 0.1f, 0,     1, 0.2f,
                                       50,          25,   -8,    90, 260,  70, 66, 62, 0.0f, 0.45f, 0, true};
const FireFxLayer kFireFxLargeFlames = {
    kFireFxFlame, false, false, 34,  1.1f, 0.4f, 60,  110, 0,    0,     1, 0.3f,
    130,          50,    -30,   170, 50,   255,  160, 70,  0.2f, 0.95f, 0};
const FireFxLayer kFireFxLargeSmoke = {kFireFxPuff, true, false, 7,    6,    1.5f,  50,  90,
                                       0.15f,       0,    1,     0.2f, 90,   35,    -12, 220,
                                       700,         48,   44,    42,   0.0f, 0.55f, 0,   true};
const FireFxLayer kFireFxSparks = {kFireFxSpark, false, false, 6,  1.4f, 0.5f, 16,  60,  0,    0,    1, 0.6f,
                                   260,          80,    220,   10, 5,    255,  200, 120, 1.0f, 0.8f, 0};

// Water thrown up where it lands or a body falls in: pale blue drops shot upwards that
// shrink as they fall back. The splashes differ only in how many, how long, how wide, how
// fast and how big.
FireFxLayer FireFxSplashDrops(bool burst, float birth, float life, float lifeVariation, int maxParticles,
                              float radius, float spread, float speedStart, float speedEnd, float gravity,
                              float sizeStart = 16, float sizeEnd = 10) {
    return {kFireFxDroplet, true,      burst,   birth, life,   lifeVariation, maxParticles,
            radius,         0,         0,       1,     spread, speedStart,    speedEnd,
            gravity,        sizeStart, sizeEnd, 220,   235,    255,           0.9f,
            0.6f,           0};
}

const std::vector<FireFxEffect>& FireFxEffects() {
    // The extinguisher's white cloud, forwards from the nozzle.
    const FireFxLayer extinguisherCloud = {kFireFxPuff, true, false, 20,    1.2f, 0.3f, 30,  3,
                                           1,           0,    0.05f, 0.25f, 320,  80,   -20, 20,
                                           90,          245,  245,   250,   0.9f, 0.6f, 0};
    static const std::vector<FireFxEffect> effects = {
        {kSmallFireEffect,
         {kFireFxSmallFlames, FireFxLit(kFireFxSmallSmoke), FireFxHeatLayer(24, 110, 240, 8)}},
        {kLargeFireEffect,
         {kFireFxLargeFlames, FireFxLit(kFireFxLargeSmoke), kFireFxSparks,
          FireFxHeatLayer(60, 220, 480, 10)}},
        {kFireSmokeEffect,
         {FireFxLit({kFireFxPuff, true, false, 5,   6,   1.5f, 36, 60, 0.1f, 0,    1, 0.2f,
                     70,          30,   -10,   160, 520, 56,   52, 50, 0.0f, 0.5f, 0, true})}},
        {"sparks01", {kFireFxSparks}},
        // The hose's jet along the nozzle (+x), falling under its weight; the spray fans out.
        {"waterjet", {{kFireFxDroplet, true,  false, 60,  1.1f, 0.2f, 80, 4,   1,   0,
                       0.15f,          0.03f, 900,   700, 380,  18,   46, 220, 235, 255,
                       0.9f,           0.7f,  0}}},
        {"waterjet01", {{kFireFxDroplet, true, false, 50,  0.9f, 0.2f, 60, 6,   1,   0,
                         0.1f,           0.2f, 600,   350, 300,  22,   60, 225, 238, 255,
                         0.8f,           0.5f, 0}}},
        // Where water lands: droplets thrown up and a low mist.
        {"splash",
         {FireFxSplashDrops(false, 30, 0.7f, 0.2f, 30, 30, 0.7f, 220, 80, 500, 14, 8),
          {kFireFxPuff, true, false, 5,  1.5f, 0.4f, 10,  40,  0,    0,     1, 0.4f,
           60,          20,   0,     50, 140,  235,  240, 250, 0.0f, 0.35f, 0}}},
        {"watersplashes01", {FireFxSplashDrops(false, 24, 0.8f, 0.2f, 30, 40, 0.8f, 200, 60, 450)}},
        {"watersplash02", {FireFxSplashDrops(true, 40, 0.9f, 0.3f, 40, 30, 0.6f, 320, 80, 520)}},
        // A heavy part falling into deep water: more and bigger drops, thrown higher.
        {"watersplash03", {FireFxSplashDrops(true, 60, 1.1f, 0.3f, 60, 60, 0.7f, 420, 100, 560, 24, 14)}},
        // The fire plane's load falling as a cloud of drops and mist under it, and the
        // thinner cloud a drop under way comes back with from a save.
        {"watercloud01",
         {{kFireFxDroplet,
           true,
           false,
           80,
           1.6f,
           0.4f,
           140,
           160,
           0,
           0,
           -1,
           0.3f,
           200,
           500,
           600,
           30,
           60,
           220,
           235,
           255,
           0.9f,
           0.7f,
           0},
          {kFireFxPuff, true, false, 12,  2.5f, 0.5f, 30,  200, 0,    0,     -1, 0.4f,
           120,         60,   100,   120, 320,  235,  240, 250, 0.0f, 0.45f, 0,  true}}},
        {"airextinguish", {{kFireFxDroplet,
                            true,
                            false,
                            40,
                            1.4f,
                            0.4f,
                            70,
                            140,
                            0,
                            0,
                            -1,
                            0.3f,
                            200,
                            450,
                            600,
                            26,
                            50,
                            220,
                            235,
                            255,
                            0.8f,
                            0.6f,
                            0}}},
        {"useextinguish", {extinguisherCloud}},
        {"useextinguis", {extinguisherCloud}},
        {"dustcloud", {{kFireFxPuff, true, false, 6,  2.5f, 0.6f, 16,  60,  0,    0,    1, 0.6f,
                        60,          10,   5,     60, 220,  150,  130, 100, 0.0f, 0.5f, 0, true}}},
        // A ball of fire and a ring of smoke at once.
        {"explosion01",
         {{kFireFxFlame, false, true, 40,  0.7f, 0.2f, 40,  60, 0,    0,    1, 1.0f,
           500,          60,    0,    120, 320,  255,  170, 80, 1.0f, 0.8f, 0},
          {kFireFxPuff, true, true, 24,  3,   0.8f, 24, 80, 0,    0,    1, 1.0f,
           260,         20,   -10,  160, 520, 60,   55, 50, 0.8f, 0.6f, 0, true},
          {kFireFxSpark, false, true, 30, 1.5f, 0.5f, 30,  40,  0,    0,    1, 1.0f,
           700,          200,   500,  14, 6,    255,  210, 140, 1.0f, 0.8f, 0}}},
    };
    return effects;
}

// The effects the units' actions and the game's markers start by name: the move marker
// at an order's target, shots, the flash grenade, wood chips and dust of axe, saw and
// felling, snow a dog digs, water around a swimmer or a crane's load, a burst tyre, a
// burning and a smoking car, a smoke grenade's cloud, sparks of a broken installation
// and the scan of a mine detector.
const std::vector<FireFxEffect>& FireFxActionEffects() {
    // Wood chips: a brown spray that falls at once.
    const FireFxLayer chips = {
        kFireFxDroplet, true, true, 16, 0.8f, 0.3f, 16, 10, 0, 0, 1, 0.8f, 260, 60, 700, 8, 5, 150, 105, 60,
        1.0f,           0.9f, 0};
    const FireFxLayer sawChips = {
        kFireFxDroplet, true, false, 30, 0.6f, 0.2f, 24, 4, 0, 0, 1, 0.7f, 220, 40, 600, 6, 4, 190, 150, 95,
        1.0f,           0.9f, 0};
    const FireFxLayer impactDust = {kFireFxPuff, true, true, 6,  0.9f, 0.3f, 6,   4,   0,    0,    1, 0.6f,
                                    90,          10,   -5,   12, 50,   150,  140, 125, 0.8f, 0.5f, 0};
    const FireFxLayer impactSparks = {kFireFxSpark, false, true, 8, 0.3f, 0.1f, 8,   2,   0,    0,    1, 1.0f,
                                      400,          100,   600,  5, 2,    255,  220, 150, 1.0f, 0.8f, 0};
    const FireFxLayer muzzle = {kFireFxFlame, false, true, 3,  0.08f, 0.02f, 3,   2,   1,    0,    0, 0.2f,
                                60,           10,    0,    18, 36,    255,   220, 140, 1.0f, 0.8f, 0};
    const FireFxLayer waterRing = {kFireFxPuff, true, false, 4,  1.6f, 0.4f, 8,   30,  0,     0,    1, 1.0f,
                                   30,          5,    0,     30, 110,  225,  238, 250, 0.35f, 0.3f, 0};
    static const std::vector<FireFxEffect> effects = {
        // Pale green glints spreading from the point where the units were sent.
        {"unitmove", {{kFireFxPuff, false, true, 16, 0.7f, 0.1f, 16,  30,  0,    0,    0.2f, 1.0f,
                       60,          0,     0,    30, 10,   120,  240, 140, 0.9f, 0.6f, 0}}},
        // Pale blue glints rising where spoken orders sent the vehicles.
        {"unitmove_b", {{kFireFxPuff, false, true, 16, 0.9f, 0.1f, 16,  30,  0,    0,    0.2f, 1.0f,
                         60,          0,     -20,  30, 10,   130,  190, 255, 0.9f, 0.6f, 0}}},
        // A blinding white flash, then a thin cloud.
        {"flashgrenade01",
         {{kFireFxFlame, false, true, 6,   0.35f, 0.1f, 6,   10,  0,    0,    1, 1.0f,
           40,           10,    0,    250, 700,   255,  255, 245, 1.0f, 0.7f, 0},
          {kFireFxPuff, true, true, 14,  3,   0.8f, 14,  40,  0,    0,     1, 1.0f,
           90,          10,   -10,  100, 360, 225,  225, 220, 0.6f, 0.35f, 0, true}}},
        // Sawdust drifting down from the cut of a tree that is felled.
        {"lumberdust01",
         {{kFireFxPuff, true, false, 8,  1.8f, 0.5f, 20,  20,  0,    0,     1, 0.7f,
           50,          10,   60,    20, 80,   200,  170, 120, 0.7f, 0.45f, 0, true},
          sawChips}},
        {"doorsplints01", {chips}},
        // Dust blown up from the ground under a helicopter's rotor as it comes down.
        {"helidust01", {{kFireFxPuff, true, false, 12, 2.5f, 0.6f, 24,  200, 0,    0,    1, 0.6f,
                         60,          10,   5,     60, 220,  150,  130, 100, 0.0f, 0.5f, 0, true}}},
        // Earth thrown up where a wheel loader's blade flattens a bush.
        {"thud03", {impactDust}},
        // Snow thrown up in a white cloud where a wheel loader's blade levels a snowbank.
        {"m04_thud04", {{kFireFxPuff, true, true, 10, 1.2f, 0.4f, 10,  6,   0,    0,    1, 0.7f,
                         110,         15,   -10,  16, 70,   240,  244, 250, 0.9f, 0.6f, 0}}},
        {"axsplints01", {chips}},
        {"sawssplints01", {sawChips}},
        // Snow thrown up behind a digging dog, and a little powder.
        {"dogsnow01",
         {{kFireFxDroplet,
           true,
           false,
           20,
           0.7f,
           0.2f,
           20,
           8,
           0,
           -1,
           1,
           0.5f,
           160,
           40,
           500,
           8,
           5,
           245,
           248,
           255,
           1.0f,
           0.9f,
           0},
          {kFireFxPuff, true, false, 3,  1.2f, 0.3f, 6,   10,  0,    0,    1, 0.5f,
           20,          5,    0,     20, 60,   245,  248, 255, 0.5f, 0.3f, 0}}},
        {"muzzleflash01", {muzzle}},
        {"muzzleflash02", {{kFireFxFlame, false, true, 4,  0.1f, 0.03f, 4,   3,   1,    0,    0, 0.2f,
                            80,           10,    0,    28, 60,   255,   225, 150, 1.0f, 0.8f, 0}}},
        {"bloodsplash01",
         {{kFireFxDroplet, true, true, 12, 0.5f, 0.2f, 12, 4, 0, 0, 1, 0.8f, 180, 40, 800, 6, 4, 140, 10, 10,
           1.0f,           0.9f, 0}}},
        {"bulletimpact01", {impactDust, impactSparks}},
        {"bulletimpact02", {impactDust, chips}},
        // A faint green shimmer over the ground the detector scans.
        {"minescan", {{kFireFxSpark, false, false, 10, 0.6f, 0.2f, 12,  40,  0,    0,    1, 0.3f,
                       20,           5,     0,     10, 4,    120,  255, 160, 0.8f, 0.6f, 0}}},
        // A smoke grenade pours out thick white smoke for a while.
        {"SmokeGrenade", {{kFireFxPuff, true, false, 8,  6,   1.5f, 50,  20,  0,    0,    1, 0.5f,
                           60,          15,   -6,    60, 420, 230,  230, 228, 0.0f, 0.7f, 0, true}}},
        {"watersplash05", {FireFxSplashDrops(true, 30, 0.9f, 0.3f, 30, 40, 0.6f, 300, 80, 520)}},
        {"waves01", {waterRing}},
        // A tyre that bursts: a puff of rubber dust and a few bits.
        {"wheelburst01",
         {{kFireFxPuff, true, true, 10, 1.2f, 0.3f, 10, 15, 0,    0,    1, 0.8f,
           160,         10,   0,    30, 140,  70,   66, 62, 0.8f, 0.5f, 0},
          {kFireFxDroplet, true, true, 10, 0.7f, 0.2f, 10, 6, 0, 0, 1, 0.9f, 300, 60, 700, 6, 4, 30, 30, 30,
           1.0f,           0.9f, 0}}},
        // A car that burns: flames and a thick dark column; a damaged one only smokes grey
        // from under its bonnet.
        {"carburns01", {kFireFxLargeFlames, FireFxLit(kFireFxLargeSmoke), FireFxHeatLayer(60, 220, 480, 10)}},
        // The first campaign mission's car fire, the falling cross's debris and its impact.
        {"carburns01b",
         {kFireFxLargeFlames, FireFxLit(kFireFxLargeSmoke), FireFxHeatLayer(60, 220, 480, 10)}},
        {"m01_debris", {impactDust, chips}},
        {"m01_carimpact", {impactDust, impactSparks}},
        {"SmokeAccidentCar", {{kFireFxPuff, true, false, 5,  4,   1.0f, 24,  25,  0,    0,     1, 0.25f,
                               50,          20,   -8,    40, 260, 120,  118, 115, 0.0f, 0.55f, 0, true}}},
        // A broken power installation spits blue-white sparks.
        {"lightning_sparks_m03_01",
         {{kFireFxSpark, false, false, 18, 0.6f, 0.3f, 30,  10,  0,    0,    1, 0.9f,
           300,          60,    500,   8,  3,    190,  215, 255, 1.0f, 0.8f, 0}}},
    };
    return effects;
}

} // namespace

bool WriteFireEffects(MediaOut& out) {
    if (!out.Write("textures/particles/flame01.dds", WriteDds(FireFxFlame(), DdsFormat::Bgra8)) ||
        !out.Write("textures/particles/puff01.dds", WriteDds(FireFxPuff(), DdsFormat::Bgra8)) ||
        !out.Write("textures/particles/spark01.dds", WriteDds(FireFxSpark(), DdsFormat::Bgra8)) ||
        !out.Write("textures/particles/droplet01.dds", WriteDds(FireFxDroplet(), DdsFormat::Bgra8)) ||
        !out.Write("textures/particles/heat01.dds", WriteDds(FireFxHeat(), DdsFormat::Bgra8)) ||
        !out.Write("_testnormal.tga", WriteTga(FireFxFlatNormal())))
        return false;
    std::string folder;
    if (!out.MakeFolders("Emitters", folder)) return false;
    std::vector<FireFxEffect> all = FireFxEffects();
    all.insert(all.end(), FireFxActionEffects().begin(), FireFxActionEffects().end());
    for (const FireFxEffect& e : all) {
        ParticleEffectTemplate effect{BLString(e.name)};
        for (const FireFxLayer& l : e.layers) FireFxApply(*effect.AddLayer(), l);
        const std::string file = std::string("Emitters/") + e.name + ".xml";
        if (!effect.Save(BLString(("base:" + file).c_str())) || !out.Record(file)) {
            out.SetError("cannot save the effect " + std::string(e.name));
            return false;
        }
    }
    return true;
}

} // namespace mediagen
