#pragma once
// The map's weather layers (rain, hail, meteor shower, snow, fog and the dust storm),
// the wind the layers read and the lightning that makes the scene flash. The scene
// makes one of each when it is built and deletes them with itself. The precipitation
// layers hold their values and draw nothing yet; the storm layer draws its haze.

#include "Game/scene/archive.h"

#include <cstdint>
#include <functional>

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

protected:
    float mIntensity = 0.0f;
    bool mVisible = false;
};

class EWeatherRain : public EWeatherLayer {};
class EWeatherHail : public EWeatherLayer {};
class EWeatherMeteor : public EWeatherLayer {};
class EWeatherSnow : public EWeatherLayer {};

// The depth fog: distances in units of 10000 world units. Every setter hands the fog to
// the application at once (EngineApp::SetFog), and so does the construction.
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
    VisMeshBufferObject_cl* GetMeshObject() const { return mMeshObject; }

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
