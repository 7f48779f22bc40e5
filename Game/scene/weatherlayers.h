#pragma once
// The map's weather layers (rain, hail, meteor shower, snow, fog and the dust storm),
// the wind the layers read and the lightning that makes the scene flash. The scene
// makes one of each when it is built and deletes them with itself. The precipitation
// layers hold their values and draw nothing yet; the storm layer draws its haze.

#include "Game/common/archive.h"

#include <cstdint>
#include <functional>
#include <vector>

class VCompiledTechnique;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;
class VisVector_cl;

namespace weather {

// The visibility bit every weather mesh carries while shown; the weather component's
// context draws exactly the objects with this bit.
constexpr unsigned kVisibleBit = 0x8000000u;

// value held to lo..hi, the upper bound tested first: a NaN ends at the upper bound.
float ClampUpperFirst(float value, float lo, float hi);

// The frame time (seconds) the layers move by: the application's, or the source a test
// sets (null: back to the application's).
void SetFrameTimeSource(std::function<float()> source);
float GetFrameTime();

} // namespace weather

class EWeatherLayer {
public:
    EWeatherLayer() = default;
    virtual ~EWeatherLayer() = default;
    EWeatherLayer(const EWeatherLayer&) = delete;
    EWeatherLayer& operator=(const EWeatherLayer&) = delete;

    // Held to 0..1 (NaN: 1); the layer shows above 0.01.
    virtual void SetIntensity(float intensity);
    float GetIntensity() const { return mIntensity; }
    virtual void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }
    // The frame step; the layers have no particles to move yet.
    virtual void Update() {}
    // The mesh object the weather component draws (null for a layer without one).
    virtual VisMeshBufferObject_cl* GetMeshObject() const { return nullptr; }

protected:
    float mIntensity = 0.0f;
    bool mVisible = false;
};

class ParticleEffect;

// Rain, hail, meteors and snow: a fixed number of particles in a 3000 x 3000 box that
// travels in front of the camera, one triangle each in a dynamic mesh, of which the
// intensity shows floor(intensity x count). Rain and hail drops that reach the ground
// start splash effects. Particle positions are relative to the box centre, where the
// mesh object stands.
class EWeatherPrecipitation : public EWeatherLayer {
public:
    enum Kind { kRain, kHail, kMeteor, kSnow };
    static constexpr unsigned kRenderOrder = 0x10000000u;
    static constexpr int kVertexBytes = 24;
    static constexpr float kHalfBox = 1500.0f;

    // x, y, z, w each: position, jitter (short records) and velocity (long ones), size.
    struct Particle {
        float p[4] = {0, 0, 0, 1};
        float j[4] = {0, 0, 0, 1};
        float v[4] = {0, 0, 0, 1};
        float s = 0.0f;
        // Snow's turbulence offset.
        float d[3] = {0, 0, 0};
    };

    ~EWeatherPrecipitation() override;

    // Held to 0..1 (NaN: 1); shown above 0.01.
    void SetIntensity(float intensity) override;
    // Shown: the weather bit on the mesh object, and rain and hail make their splash
    // effects; hidden: 0, and the splash effects are destroyed.
    void SetVisible(bool visible) override;
    // Once per frame: hides below 0.01; while shown moves the box with the camera and,
    // unless the game is paused, the particles.
    void Update() override;
    VisMeshBufferObject_cl* GetMeshObject() const override { return mMeshObject; }
    VisMeshBuffer_cl* GetMeshBuffer() const { return mMesh; }

    Kind GetKind() const { return mKind; }
    int GetParticleCount() const { return int(mParticles.size()); }
    int GetShownCount() const;
    const Particle& GetParticle(int i) const { return mParticles[size_t(i)]; }
    Particle& GetParticle(int i) { return mParticles[size_t(i)]; }
    const float* GetBoxCentre() const { return mCentre; }
    int GetSplashCount() const { return int(mSplashes.size()); }
    ParticleEffect* GetSplash(int i) const { return mSplashes[size_t(i)]; }
    int GetSplashIndex() const { return mSplashIndex; }

    // The first simulation of each kind scatters its particles once per program run;
    // tests start that again.
    static void ResetScatterForTest();

protected:
    EWeatherPrecipitation(Kind kind, int count, const char* texture, const char* technique,
                          const char* splash, int splashCount);

private:
    void Simulate(const float centre[3]);
    void Respawn(Particle& particle, bool first);
    void CreateSplashes();
    void DestroySplashes();
    bool Lands(const Particle& particle, const float centre[3]) const;
    void Splash(const float at[3]);
    void WriteTriangle(uint8_t* out, const Particle& particle, bool shown) const;

    Kind mKind;
    VisMeshBuffer_cl* mMesh = nullptr;
    VisMeshBufferObject_cl* mMeshObject = nullptr;
    VCompiledTechnique* mTechnique = nullptr;
    const char* mSplashName = nullptr;
    int mSplashTotal = 0;
    std::vector<ParticleEffect*> mSplashes;
    int mSplashIndex = 0;
    std::vector<Particle> mParticles;
    float mLastCamera[4] = {0, 0, 0, 1};
    float mCentre[4] = {0, 0, 0, 1};
    // Snow's turbulence.
    float mTurbulence = 0.2f;
    // The colour of this frame's shown triangles.
    uint8_t mColour[4] = {255, 255, 255, 255};

    friend class EWeatherSnow;
};

// Rain also runs the nine looping weather sounds, whose volumes follow the intensities of
// rain, hail, wind, storm and snow.
class EWeatherRain : public EWeatherPrecipitation {
public:
    static constexpr int kChannels = 9;
    EWeatherRain();
    ~EWeatherRain() override;
    void Update() override;
    // The channels' handles (0: silent) and current volumes.
    int32_t GetChannelHandle(int channel) const { return mHandles[channel]; }
    float GetChannelVolume(int channel) const { return mVolumes[channel]; }
    // Moves every channel's volume towards its target by this frame (0.3 per second).
    void UpdateSounds(float dt);

private:
    int32_t mHandles[kChannels] = {};
    float mVolumes[kChannels] = {};
    bool mStartFailed[kChannels] = {};
};

class EWeatherHail : public EWeatherPrecipitation {
public:
    EWeatherHail();
};

class EWeatherMeteor : public EWeatherPrecipitation {
public:
    EWeatherMeteor();
};

class EWeatherSnow : public EWeatherPrecipitation {
public:
    EWeatherSnow();
    // Held to 0..1.
    void SetTurbulence(float turbulence);
    float GetTurbulence() const { return mTurbulence; }
};

// The depth fog: distances in units of 10000 world units. Every setter hands the fog to
// the application at once (EAppView::SetFog), and so does the construction.
class EWeatherFog : public EWeatherLayer {
public:
    EWeatherFog();

    // Held to 0..2; enables the fog above 0.005, starts it at 0 and makes it
    // 0.5 / density deep (at most 10). Hands the fog over after each of the three steps.
    void SetDensity(float density);
    float GetDensity() const { return mDensity; }
    // Each held to 0..10.
    void SetStart(float start);
    void SetDepth(float depth);
    float GetStart() const { return mStart; }
    float GetDepth() const { return mDepth; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return mEnabled; }
    // Index 0..2 for red, green, blue; other indices do nothing (and read 0).
    void SetColorComponent(int index, uint8_t value);
    uint8_t GetColorComponent(int index) const { return index >= 0 && index < 3 ? mColor[index] : 0; }
    // The colour as the application takes it: blue in the lowest byte, alpha 255 on top.
    uint32_t GetPackedColor() const;
    // Switch, colour, start x 10000 and (start + depth) x 10000 to the application.
    void Apply() const;

private:
    float mDensity = 0.0f;
    uint8_t mColor[3] = {255, 255, 255};
    float mStart = 0.0f;
    float mDepth = 1.0f;
    bool mEnabled = false;
};

// The dust storm's haze: two scrolling textures on the ground plane z = -600, seen
// through the four corners of the main view. Its saved form is its intensity.
class EWeatherDust : public EWeatherLayer, public ESerializable {
public:
    static constexpr unsigned kRenderOrder = 0x10000000u;
    static constexpr int kVertexBytes = 32;
    static constexpr float kPlaneZ = -600.0f;

    EWeatherDust();
    ~EWeatherDust() override;

    // Held to 0..1 (NaN: 1); shown above 0.01.
    void SetIntensity(float intensity) override;
    // Held to 1..3: how much faster the second texture layer moves than the first.
    void SetSecondLayerSpeed(float speed);
    float GetSecondLayerSpeed() const { return mSecondLayerSpeed; }
    // Shown: the weather bit on the mesh object (and its visibility object); hidden: 0.
    void SetVisible(bool visible) override;
    // Hides below 0.01; while shown moves the textures with the wind and lays the four
    // corners out under the main camera, also while the game is paused.
    void Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The texture layers' offsets (x, y in 0..1 after every update).
    const float* GetOffset(int layer) const { return mOffset[layer == 0 ? 0 : 1]; }
    VisMeshBuffer_cl* GetMeshBuffer() const { return mMesh; }
    VisMeshBufferObject_cl* GetMeshObject() const override { return mMeshObject; }

private:
    void Simulate();

    VisMeshBuffer_cl* mMesh = nullptr;
    VisMeshBufferObject_cl* mMeshObject = nullptr;
    float mSecondLayerSpeed = 2.0f;
    float mOffset[2][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}};
    VCompiledTechnique* mTechnique = nullptr;
};

// The wind: a strength and a compass direction that the other layers read. The scene's
// map and save-game sections store the two values themselves.
class EWeatherWind {
public:
    static constexpr float kDefaultStrength = 0.04f;

    EWeatherWind() = default;
    EWeatherWind(const EWeatherWind&) = delete;
    EWeatherWind& operator=(const EWeatherWind&) = delete;

    // Held to 0..1.
    void SetStrength(float strength);
    float GetStrength() const { return mStrength; }
    // Degrees; any angle is stored as its equal in [0, 360).
    void SetDirection(float degrees);
    float GetDirection() const { return mDirection; }
    // (strength x cos d, strength x sin d, 0, 1).
    VisVector_cl GetVector() const;

private:
    float mStrength = kDefaultStrength;
    float mDirection = 0.0f;
};

// The lightning: while enabled it starts flashes at random (about frequency / 100 per
// frame) and writes the flash brightness that the application adds to the sun light.
// A flash of its own thunders while a game runs (in the editor it flashes silently).
class EWeatherLightning : public ESerializable {
public:
    static constexpr uint32_t kDefaultFlashDuration = 150; // ms

    EWeatherLightning() = default;
    EWeatherLightning(const EWeatherLightning&) = delete;
    EWeatherLightning& operator=(const EWeatherLightning&) = delete;

    // Held to 0..1 (NaN: 1); the lightning is enabled above 0.01.
    void SetFrequency(float frequency);
    float GetFrequency() const { return mFrequency; }
    // Switching off ends a running flash and darkens the application's flash at once.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return mEnabled; }
    // Starts a flash of the given length now (stun grenades, freeplay strikes).
    void TriggerFlash(uint32_t milliseconds);
    bool IsFlashing() const { return mFlashing; }
    uint32_t GetFlashStart() const { return mFlashStart; }
    uint32_t GetFlashDuration() const { return mFlashDuration; }
    // Once per frame: ends a flash that has run its time, may start a new one and
    // hands the flash brightness to the application. Answers that brightness.
    float Update();

    // Frequency (float), flashing (byte), flash start and flash duration (int32 each).
    // Reading restores them as they are; false when the stored form is cut short.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

private:
    // The flash brightness goes to the application object when there is one.
    static void SetFlashBrightness(float brightness);
    // One of the two thunder claps, on this machine only, at 0.4 of its volume.
    static void Thunder();

    float mFrequency = 0.0f;
    bool mFlashing = false;
    uint32_t mFlashStart = 0;
    bool mEnabled = false;
    uint32_t mFlashDuration = kDefaultFlashDuration;
};
