/*
 * Holds the weather settings within their ranges and runs the lightning's flash timing. The fog,
 * dust and wind setters here only clamp and store, while the lightning also pushes a brightness to
 * the application. Its state advances in Update, which is meant to run once per frame: it ends an
 * expired flash, may start another by chance, then sends the fading brightness.
 */
#include "Game/world/weatherlayers.h"

#include "app/EngineApp.h"
#include "app/Game.h"
#include "platform/engine/vmath.h"
#include "platform/os/random.h"
#include "platform/os/time.h"

#include <algorithm>
#include <cmath>

void EWeatherLayer::SetIntensity(float intensity) {
    mIntensity = std::clamp(intensity, 0.0f, 1.0f);
    SetVisible(mIntensity > 0.01f);
}

// Overwrites start and depth, so custom values must be set after the density. Density 0.5 gives
// depth 1; density 0.02 would give 25 and is held to 10. The 0.005 floor keeps the division finite
// at density 0.
void EWeatherFog::SetDensity(float density) {
    mDensity = std::clamp(density, 0.0f, 2.0f);
    mEnabled = mDensity > 0.005f;
    mStart = 0.0f;
    mDepth = std::clamp(0.5f / std::max(mDensity, 0.005f), 0.0f, 10.0f);
}

void EWeatherFog::SetStart(float start) {
    mStart = std::clamp(start, 0.0f, 10.0f);
}

void EWeatherFog::SetDepth(float depth) {
    mDepth = std::clamp(depth, 0.0f, 10.0f);
}

void EWeatherFog::SetColorComponent(int index, uint8_t value) {
    if (index >= 0 && index < 3) mColor[index] = value;
}

void EWeatherDust::SetSecondLayerSpeed(float speed) {
    mSecondLayerSpeed = std::clamp(speed, 1.0f, 3.0f);
}

bool EWeatherDust::SerializeTo(EArchive& archive) {
    archive.Write(mIntensity);
    return true;
}

bool EWeatherDust::SerializeFrom(EArchive& archive) {
    float intensity = 0.0f;
    if (!archive.Read(intensity)) return false;
    SetIntensity(intensity);
    return true;
}

void EWeatherWind::SetStrength(float strength) {
    mStrength = std::clamp(strength, 0.0f, 1.0f);
}

// Subtracting whole turns with floor also brings negative angles into range: -90 has floor -1 and
// becomes 270.
void EWeatherWind::SetDirection(float degrees) {
    float d = degrees - 360.0f * std::floor(degrees / 360.0f);
    // A tiny negative angle can round up to 360 itself.
    if (d >= 360.0f) d = 0.0f;
    mDirection = d;
}

VisVector_cl EWeatherWind::GetVector() const {
    const float radians = mDirection * 3.1415927f / 180.0f;
    return VisVector_cl(mStrength * std::cos(radians), mStrength * std::sin(radians), 0.0f, 1.0f);
}

void EWeatherLightning::SetFlashBrightness(float brightness) {
    if (EngineApp* app = EngineApp::Current()) app->SetFlashBrightness(brightness);
}

void EWeatherLightning::SetFrequency(float frequency) {
    mFrequency = std::clamp(frequency, 0.0f, 1.0f);
    SetEnabled(mFrequency > 0.01f);
}

void EWeatherLightning::SetEnabled(bool enabled) {
    if (enabled == mEnabled) return;
    mEnabled = enabled;
    if (!enabled) {
        mFlashing = false;
        SetFlashBrightness(0.0f);
    }
}

void EWeatherLightning::TriggerFlash(uint32_t milliseconds) {
    mEnabled = true;
    mFlashing = true;
    mFlashStart = os::GetTickCount();
    mFlashDuration = milliseconds;
}

float EWeatherLightning::Update() {
    // A flash triggered by hand while the frequency is this low ends here.
    SetEnabled(mFrequency >= 0.01f);
    if (!mEnabled) return 0.0f;

    const uint32_t now = os::GetTickCount();
    if (mFlashing) {
        // Unsigned subtraction survives the tick counter wrapping round; a start later than now
        // comes out negative and ends the flash.
        const int32_t elapsed = int32_t(now - mFlashStart);
        if (elapsed < 0 || uint32_t(elapsed) >= mFlashDuration) {
            mFlashing = false;
            // Random flashes don't set a length, so the one left by TriggerFlash must be reset
            // here.
            mFlashDuration = kDefaultFlashDuration;
        }
    } else if (mFrequency > 0.01f) {
        const Game* game = Game::Current();
        if (!game || !game->IsPaused()) {
            // At frequency 1 the threshold is 327.67, so draws of 0 to 327 start a flash.
            if (mFrequency * 32767.0f / 100.0f > float(os::rand())) {
                mFlashing = true;
                mFlashStart = now;
            }
        }
    }

    float brightness = 0.0f;
    if (mFlashing && mFlashDuration > 0) {
        const float x = std::clamp(float(int32_t(now - mFlashStart)) / float(mFlashDuration), 0.0f, 1.0f);
        // Fades linearly from 10 to 0: 75 ms into a 150 ms flash gives 5.
        brightness = (1.0f - x) * 10.0f;
    }
    SetFlashBrightness(brightness);
    return brightness;
}

bool EWeatherLightning::SerializeTo(EArchive& archive) {
    archive.WriteFloat(mFrequency);
    archive.WriteBool(mFlashing);
    archive.WriteInt(int32_t(mFlashStart));
    archive.WriteInt(int32_t(mFlashDuration));
    return true;
}

bool EWeatherLightning::SerializeFrom(EArchive& archive) {
    float frequency = 0.0f;
    bool flashing = false;
    int32_t start = 0, duration = 0;
    // Reads into locals in SerializeTo's order, so a short archive leaves the current state
    // untouched. The enabled switch isn't stored; the next Update derives it from the frequency.
    if (archive.ReadFloat(frequency) == 0 || archive.ReadBool(flashing) == 0 || archive.ReadInt(start) == 0 ||
        archive.ReadInt(duration) == 0)
        return false;
    mFrequency = frequency;
    mFlashing = flashing;
    mFlashStart = uint32_t(start);
    mFlashDuration = uint32_t(duration);
    return true;
}
