#pragma once
// The map's weather layers (rain, hail, meteor shower, snow, fog and the dust storm),
// the wind the layers read and the lightning that makes the scene flash. The scene
// makes one of each when it is built and deletes them with itself. For now a layer
// holds nothing and draws nothing; the map-elements work completes them with their
// strengths, particles and saved forms.

#include "Game/scene/archive.h"

#include <cstdint>

class VisVector_cl;

class EWeatherLayer {
public:
    EWeatherLayer() = default;
    virtual ~EWeatherLayer() = default;
    EWeatherLayer(const EWeatherLayer&) = delete;
    EWeatherLayer& operator=(const EWeatherLayer&) = delete;
};

class EWeatherRain : public EWeatherLayer {};
class EWeatherHail : public EWeatherLayer {};
class EWeatherMeteor : public EWeatherLayer {};
class EWeatherSnow : public EWeatherLayer {};
class EWeatherFog : public EWeatherLayer {};
class EWeatherDust : public EWeatherLayer {};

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
