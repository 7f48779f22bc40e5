#pragma once
// The map's weather layers (rain, hail, meteor shower, snow, fog and the dust storm),
// the wind the layers read and the lightning that makes the scene flash. The scene
// makes one of each when it is built and deletes them with itself. For now a layer
// holds its values and draws nothing; the map-elements work completes them with their
// particles and meshes.

#include "Game/scene/archive.h"

#include <cstdint>

class VisVector_cl;

class EWeatherLayer {
public:
    EWeatherLayer() = default;
    virtual ~EWeatherLayer() = default;
    EWeatherLayer(const EWeatherLayer&) = delete;
    EWeatherLayer& operator=(const EWeatherLayer&) = delete;

    // Held to 0..1; the layer shows above 0.01.
    virtual void SetIntensity(float intensity);
    float GetIntensity() const { return mIntensity; }
    void SetVisible(bool visible) { mVisible = visible; }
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

// The depth fog: distances in units of 10000 world units.
class EWeatherFog : public EWeatherLayer {
public:
    // Held to 0..2; enables the fog above 0.005, starts it at 0 and makes it
    // 0.5 / density deep (at most 10).
    void SetDensity(float density);
    float GetDensity() const { return mDensity; }
    // Each held to 0..10.
    void SetStart(float start);
    void SetDepth(float depth);
    float GetStart() const { return mStart; }
    float GetDepth() const { return mDepth; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }
    // Index 0..2 for red, green, blue; other indices do nothing (and read 0).
    void SetColorComponent(int index, uint8_t value);
    uint8_t GetColorComponent(int index) const { return index >= 0 && index < 3 ? mColor[index] : 0; }

private:
    float mDensity = 0.0f;
    uint8_t mColor[3] = {255, 255, 255};
    float mStart = 0.0f;
    float mDepth = 1.0f;
    bool mEnabled = false;
};

// The dust storm's haze; its saved form is its intensity.
class EWeatherDust : public EWeatherLayer, public ESerializable {
public:
    // Held to 1..3: how much faster the second texture layer moves than the first.
    void SetSecondLayerSpeed(float speed);
    float GetSecondLayerSpeed() const { return mSecondLayerSpeed; }
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

private:
    float mSecondLayerSpeed = 2.0f;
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
// The thunder that goes with a flash comes with the audio work; for now lightning is
// silent.
class EWeatherLightning : public ESerializable {
public:
    static constexpr uint32_t kDefaultFlashDuration = 150; // ms

    EWeatherLightning() = default;
    EWeatherLightning(const EWeatherLightning&) = delete;
    EWeatherLightning& operator=(const EWeatherLightning&) = delete;

    // Held to 0..1; the lightning is enabled above 0.01.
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

    float mFrequency = 0.0f;
    bool mFlashing = false;
    uint32_t mFlashStart = 0;
    bool mEnabled = false;
    uint32_t mFlashDuration = kDefaultFlashDuration;
};
