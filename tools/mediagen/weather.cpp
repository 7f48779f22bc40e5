// The weather's and the water's pictures and the two splash effects: drawn in code, the
// effects written by the program's own effect code.
#include "Game/particles/ParticleEffectTemplate.h"
#include "platform/os/random.h"
#include "tools/mediagen/families.h"
#include "tools/mediagen/fe179particles.h"
#include "tools/mediagen/output.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mediagen {
namespace {

constexpr float kPi = 3.14159265f;

uint8_t Byte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void Put(Image& image, int x, int y, Colour c, float a) {
    uint8_t* p = image.At(x, y);
    p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = Byte(a);
}

float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// Value noise that repeats every `period` lattice steps in x and y, so that a texture of
// it tiles without a seam; several octaves, 0..1.
class TiledNoise {
public:
    TiledNoise(int period, unsigned seed) : mPeriod(period), mValues(size_t(period * period)) {
        os::srand(seed);
        for (float& v : mValues) v = float(os::rand()) / float(os::RAND_MAX_MS);
    }
    // u, v in texture units (one repeat = 1).
    float At(float u, float v, int octaves) const {
        float sum = 0, weight = 0, amplitude = 1;
        int frequency = 1;
        for (int o = 0; o < octaves; ++o) {
            sum += amplitude * Lattice(u * float(mPeriod * frequency), v * float(mPeriod * frequency));
            weight += amplitude;
            amplitude *= 0.5f;
            frequency *= 2;
        }
        return sum / weight;
    }

private:
    float Lattice(float x, float y) const {
        const float fx = std::floor(x), fy = std::floor(y);
        const int x0 = int(fx), y0 = int(fy);
        const float tx = Smooth(x - fx), ty = Smooth(y - fy);
        auto value = [&](int i, int j) {
            const int p = mPeriod;
            return mValues[size_t(((j % p + p) % p) * p + (i % p + p) % p)];
        };
        const float a = value(x0, y0) + (value(x0 + 1, y0) - value(x0, y0)) * tx;
        const float b = value(x0, y0 + 1) + (value(x0 + 1, y0 + 1) - value(x0, y0 + 1)) * tx;
        return a + (b - a) * ty;
    }

    int mPeriod;
    std::vector<float> mValues;
};

// Texel centre in 0..1.
float Centre(int i, int size) {
    return (float(i) + 0.5f) / float(size);
}

// A rain streak: the triangle's wide top (v 0) narrows to its tip (v 1) at u 0.5. The
// streak is long (it stands for the drops' fall over a fraction of a second), so the
// picture breaks it into a few dashes, each a drop, bright along the middle.
Image RainStreak() {
    Image out(16, 128);
    const float dashes[4][2] = {{0.04f, 0.2f}, {0.3f, 0.44f}, {0.55f, 0.67f}, {0.77f, 0.88f}};
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const float u = Centre(x, out.width), v = Centre(y, out.height);
            const float across = std::exp(-std::pow((u - 0.5f) / 0.22f, 2.0f));
            float along = 0.0f;
            for (const auto& d : dashes) {
                const float t = (v - d[0]) / (d[1] - d[0]);
                if (t > 0.0f && t < 1.0f) along = std::max(along, std::sin(t * kPi));
            }
            Put(out, x, y, {0.88f, 0.92f, 1.0f}, across * std::sqrt(along) * (1.0f - 0.3f * v));
        }
    return out;
}

// A hail stone in the half of the square below the diagonal (where its triangle lies),
// lit from the upper left.
Image HailStone() {
    Image out(32, 32);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const float u = Centre(x, out.width), v = Centre(y, out.height);
            const float du = u - 0.3f, dv = v - 0.3f;
            const float r = std::sqrt(du * du + dv * dv) / 0.25f;
            const float cover = std::clamp((1.0f - r) * 6.0f, 0.0f, 1.0f);
            const float light =
                0.78f + 0.22f * std::clamp(1.0f - std::hypot(du + 0.08f, dv + 0.08f) / 0.2f, 0.0f, 1.0f);
            Put(out, x, y, {light * 0.92f, light * 0.95f, light}, cover);
        }
    return out;
}

// A meteor's glow: white-hot where u is 0, cooling to orange and fading out towards 1;
// the colour carries the fade as well, so the additive pass fades it either way.
Image MeteorGlow() {
    Image out(64, 16);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const float u = Centre(x, out.width);
            const float glow = (1.0f - u) * (1.0f - u);
            const Colour hot = Mix({1.0f, 0.55f, 0.2f}, {1.0f, 0.95f, 0.85f}, glow);
            Put(out, x, y, Scale(hot, glow), glow);
        }
    return out;
}

// A snow flake: a white dot with a soft rim, as large as its triangle allows.
Image SnowFlake() {
    Image out(32, 32);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const float u = Centre(x, out.width), v = Centre(y, out.height);
            const float r = std::hypot(u - 0.5f, v - 0.62f) / 0.3f;
            Put(out, x, y, {1.0f, 1.0f, 1.0f}, std::clamp((1.0f - r) * 2.5f, 0.0f, 1.0f));
        }
    return out;
}

// The storm's two dust layers: broad drifting clouds of sand, and a finer grain that
// thins them (the haze multiplies both layers).
Image DustClouds() {
    const TiledNoise noise(8, 4101);
    Image out(256, 256);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const float n = noise.At(Centre(x, out.width), Centre(y, out.height), 4);
            const Colour sand = Mix({0.62f, 0.5f, 0.36f}, {0.86f, 0.74f, 0.56f}, n);
            Put(out, x, y, sand, 0.35f + 0.65f * Smooth(std::clamp((n - 0.25f) / 0.6f, 0.0f, 1.0f)));
        }
    return out;
}

Image DustGrain() {
    const TiledNoise noise(16, 4202);
    Image out(256, 256);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const float n = noise.At(Centre(x, out.width), Centre(y, out.height), 3);
            Put(out, x, y, {1.0f, 0.97f, 0.92f}, 0.55f + 0.45f * n);
        }
    return out;
}

// Water: a blue-green surface with soft lighter patches, and the normal map of gentle
// ripples (both repeat without a seam).
Image WaterBase() {
    const TiledNoise noise(4, 5101);
    Image out(128, 128);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const float n = noise.At(Centre(x, out.width), Centre(y, out.height), 4);
            Put(out, x, y, Mix({0.1f, 0.26f, 0.32f}, {0.2f, 0.42f, 0.46f}, n), 0.82f);
        }
    return out;
}

Image WaterNormals() {
    const TiledNoise noise(8, 5202);
    const int size = 128;
    std::vector<float> h(size_t(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            h[size_t(y * size + x)] = noise.At(Centre(x, size), Centre(y, size), 3);
    auto at = [&](int x, int y) { return h[size_t(((y + size) % size) * size + (x + size) % size)]; };
    Image out(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float strength = 6.0f;
            float nx = (at(x - 1, y) - at(x + 1, y)) * strength,
                  ny = (at(x, y - 1) - at(x, y + 1)) * strength, nz = 1.0f;
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= length, ny /= length, nz /= length;
            Put(out, x, y, {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, nz * 0.5f + 0.5f}, 1.0f);
        }
    return out;
}

// The sky the water reflects: deep blue overhead, pale at the horizon, grey below; faces
// in the order +x, -x, +y, -y, +z, -z, read along world directions with z up, each texel
// where the cube's face addressing looks it up.
void SkyFaces(Image (&faces)[6]) {
    const int size = 32;
    for (int f = 0; f < 6; ++f) {
        faces[f] = Image(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float a = Centre(x, size) * 2 - 1, b = Centre(y, size) * 2 - 1;
                // The direction of the texel: the face's axis and its two running across it.
                const float dirs[6][3] = {{1, -b, -a}, {-1, -b, a}, {a, 1, b},
                                          {a, -1, -b}, {a, -b, 1},  {-a, -b, -1}};
                const float* d = dirs[f];
                const float up = d[2] / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                const Colour c = up >= 0 ? Mix({0.78f, 0.85f, 0.92f}, {0.3f, 0.5f, 0.82f}, std::sqrt(up))
                                         : Mix({0.78f, 0.85f, 0.92f}, {0.35f, 0.36f, 0.38f}, std::sqrt(-up));
                Put(faces[f], x, y, c, 1.0f);
            }
    }
}

// The colour held, the opacity fading to nothing; the sizes and speeds as the layer names them.
void Fade(ParticleLayerSettings& layer, const uint8_t (&colour)[4]) {
    std::copy(colour, colour + 4, layer.mStartColor);
    std::copy(colour, colour + 3, layer.mEndColor);
    layer.mEndColor[3] = 0;
    layer.mRed.Set(colour[0], {1.0f, 1.0f});
    layer.mGreen.Set(colour[1], {1.0f, 1.0f});
    layer.mBlue.Set(colour[2], {1.0f, 1.0f});
    LineCurve(layer.mAlpha, colour[3], 0.0f);
    SizeAndSpeedCurves(layer);
}

// One burst at once, then done: the layer finishes when its particles have lived.
void Burst(ParticleLayerSettings& layer, int count, float lifetime) {
    layer.mEmissionType = 0;
    layer.mFullStart = 1;
    layer.mMaxParticles = count;
    layer.mLifetime = lifetime;
    layer.mLifetimeVariation = lifetime * 0.3f;
    layer.mBirthRate = float(count) / lifetime * 2.0f;
}

bool SaveSplash(MediaOut& out, const char* name, int drops, float speed, float gravity, float dropSize,
                float lifetime, const uint8_t (&dropColour)[4], const uint8_t (&mistColour)[4]) {
    ParticleEffectTemplate effect{BLString(name)};
    // The drops thrown up and falling back.
    ParticleLayerSettings* up = effect.AddLayer();
    Burst(*up, drops, lifetime);
    up->mSpeedStart = speed, up->mSpeedEnd = speed * 0.6f, up->mSpeedVariation = speed * 0.35f;
    up->mDirection = VisVector_cl(0, 0, 1);
    up->mDirectionVariation = VisVector_cl(0.9f, 0.9f, 0.25f);
    up->mGravity = VisVector_cl(0, 0, -gravity);
    up->mSizeStart = dropSize, up->mSizeEnd = dropSize * 0.6f;
    Fade(*up, dropColour);
    // Blended over the ground, not added to it: a hundred splashes added to a wet road at
    // once glowed as white lamps all over the street.
    up->mBlending = 1;
    // The small puff where the drop struck: a few centimetres, faint.
    ParticleLayerSettings* mist = effect.AddLayer();
    Burst(*mist, 1, lifetime * 0.8f);
    mist->mSpeedStart = mist->mSpeedEnd = 0.0f;
    mist->mDirectionVariation = VisVector_cl(0, 0, 0);
    mist->mSizeStart = dropSize, mist->mSizeEnd = dropSize * 2.5f;
    mist->mBlending = 1;
    Fade(*mist, mistColour);
    const std::string file = std::string("Emitters/") + name + ".xml";
    if (!effect.Save(BLString(("base:" + file).c_str())) || !out.Record(file)) {
        out.SetError("cannot save the effect " + std::string(name));
        return false;
    }
    return true;
}

} // namespace

bool WriteWeather(MediaOut& out) {
    Image sky[6];
    SkyFaces(sky);
    if (!out.Write("textures/weather/rainmap.tga", WriteTga(RainStreak())) ||
        !out.Write("textures/hailmap.tga", WriteTga(HailStone())) ||
        !out.Write("textures/weather/meteor.tga", WriteTga(MeteorGlow())) ||
        !out.Write("textures/weather/snowmap.dds", WriteDds(SnowFlake(), DdsFormat::Bgra8, true)) ||
        !out.Write("textures/weather/dustmap_layer0.tga", WriteTga(DustClouds())) ||
        !out.Write("textures/weather/dustmap_layer1.tga", WriteTga(DustGrain())) ||
        !out.Write("textures/water/base/liquid6.dds", WriteDds(WaterBase(), DdsFormat::Bgra8, true)) ||
        !out.Write("textures/water/normal/water_normal1.dds",
                   WriteDds(WaterNormals(), DdsFormat::Bgra8, true)) ||
        !out.Write("textures/skyboxes/___japan_sky.dds", WriteDdsCube(sky)))
        return false;
    std::string folder;
    if (!out.MakeFolders("Emitters", folder)) return false;
    // Sizes in world units (50 a metre): rain throws a few fine drops a hand high, hail
    // bounces its chips higher and lets them fall faster.
    const uint8_t rainDrop[4] = {215, 228, 255, 170}, rainMist[4] = {225, 235, 255, 45};
    const uint8_t hailChip[4] = {240, 245, 255, 230}, hailMist[4] = {245, 248, 255, 70};
    return SaveSplash(out, "rainslpash_2emit", 6, 110.0f, 900.0f, 4.0f, 0.35f, rainDrop, rainMist) &&
           SaveSplash(out, "hailsplash_2emit", 4, 190.0f, 1600.0f, 5.0f, 0.5f, hailChip, hailMist);
}

} // namespace mediagen

namespace mediagen {
namespace {

// The last tenth of a second of s blended into its start, so that the rest loops; the
// whole brought to the given loudness (root mean square, full scale 1).
std::vector<int16_t> Looped(const std::vector<float>& s, size_t fade, float loudness) {
    const size_t length = s.size() - fade;
    std::vector<float> v(s.begin(), s.begin() + std::ptrdiff_t(length));
    for (size_t i = 0; i < fade; ++i) {
        const float t = float(i) / float(fade);
        v[i] = s[i] * t + s[length + i] * (1 - t);
    }
    double energy = 0;
    for (float x : v) energy += double(x) * x;
    const float rms = float(std::sqrt(energy / double(std::max<size_t>(length, 1))));
    const float gain = rms > 0 ? loudness / rms : 0.0f;
    std::vector<int16_t> out(length);
    for (size_t i = 0; i < length; ++i)
        out[i] = int16_t(std::lround(std::clamp(v[i] * gain, -1.0f, 1.0f) * 30000));
    return out;
}

} // namespace

std::vector<int16_t> WeatherSound(const std::string& kind, int rate, double seconds, unsigned seed) {
    os::srand(seed);
    auto uniform = [] { return float(os::rand()) / float(os::RAND_MAX_MS); };
    const size_t fade = size_t(rate / 10), n = size_t(seconds * rate) + fade;
    std::vector<float> s(n);
    const int rainLevel = kind == "rain1" ? 1 : kind == "rain2" ? 2 : kind == "rain3" ? 3 : 0;
    if (rainLevel > 0) {
        // A hiss of countless drops with the ticks of near ones; heavier rain is denser,
        // louder and deeper.
        const float ticksPerSecond = 25.0f * float(rainLevel * rainLevel);
        float hiss = 0, hissLow = 0, tick = 0, tickLow = 0;
        for (size_t i = 0; i < n; ++i) {
            hiss += (uniform() * 2 - 1 - hiss) * 0.5f;
            hissLow += (hiss - hissLow) * (0.08f + 0.05f * float(rainLevel));
            if (uniform() < ticksPerSecond / float(rate))
                tick = (0.3f + 0.7f * uniform()) * (uniform() < 0.5f ? -1 : 1);
            tick *= 0.9f;
            tickLow += (tick * (uniform() * 2 - 1) - tickLow) * 0.3f;
            s[i] = hissLow * (0.35f + 0.2f * float(rainLevel)) + tickLow * 0.8f;
        }
        return Looped(s, fade, 0.08f + 0.04f * float(rainLevel));
    }
    if (kind == "wind" || kind == "gale" || kind == "snowstorm") {
        // Low-passed noise whose loudness and pitch follow slow gusts; the snow storm adds
        // a high, thin whistle of driven flakes.
        const float cutoff = kind == "wind" ? 0.01f : 0.02f;
        float low = 0, lower = 0, gust = 0.5f, gustTarget = 0.5f, band = 0, bandLow = 0;
        for (size_t i = 0; i < n; ++i) {
            if (i % size_t(rate / 2) == 0) gustTarget = 0.25f + 0.75f * uniform();
            gust += (gustTarget - gust) * 0.00008f;
            const float white = uniform() * 2 - 1;
            low += (white - low) * cutoff * (0.5f + gust);
            lower += (low - lower) * cutoff * (0.5f + gust);
            band += (white - band) * 0.2f;
            bandLow += (band - bandLow) * 0.05f;
            s[i] =
                lower * (0.4f + 0.6f * gust) + (kind == "snowstorm" ? (band - bandLow) * 0.02f * gust : 0.0f);
        }
        return Looped(s, fade, kind == "wind" ? 0.16f : 0.22f);
    }
    if (kind == "thunder") {
        // A sharp crack, then a rumble rolling away over the length; no loop.
        std::vector<int16_t> out(size_t(seconds * rate));
        float low = 0, lower = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            const float t = float(i) / float(rate);
            const float white = uniform() * 2 - 1;
            low += (white - low) * 0.05f;
            lower += (low - lower) * 0.05f;
            const float crack = t < 0.25f ? white * std::exp(-t * 18.0f) : 0.0f;
            const float roll =
                std::exp(-t * 1.2f) * (0.6f + 0.4f * std::sin(t * 5.3f + 1.0f) * std::sin(t * 2.1f));
            const float attack = std::min(1.0f, t / 0.05f);
            out[i] = int16_t(
                std::lround(std::clamp(crack * 0.8f + lower * 9.0f * roll * attack, -1.0f, 1.0f) * 30000));
        }
        return out;
    }
    return {};
}

} // namespace mediagen
