#pragma once
// The observers of the area disasters: hail (and freezing rain), the earthquake and smog.
// They watch no object. Hail and earthquake spread their damages evenly over a fixed span
// of time, each next one at now + (end - now) / remaining, and do whatever is left at the
// end; hail and smog hold the weather's special state while they last.

#include "Game/freeplay/observers/EFPObserver.h"

#include <cstdint>

class EFPEvent;

class EFPObserverHail : public EFPObserver {
public:
    static constexpr int32_t kTypeId = 20;
    static constexpr float kSpan = 10.0f;

    // For a saved game to fill in; touches no weather.
    EFPObserverHail();
    // Enters the weather's special hail state unless another event holds it.
    EFPObserverHail(int32_t victims, int32_t vehicles, const VisVector_cl& centre, float factor,
                    int32_t eventNumber);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;

    // One civil vehicle nobody uses breaks down, tagged; false when none qualifies.
    bool DamageVehicle();
    // One unhurt civilian outdoors is struck down, tagged; false when none qualifies.
    bool InjurePerson();

    float mElapsed = 0.0f;
    float mEnd = 0.0f;
    float mNextVehicleTime = 0.0f;
    float mNextPersonTime = 0.0f;
    int32_t mVehiclesLeft = 0;
    int32_t mPersonsLeft = 0;
    VisVector_cl mReportPosition{0, 0, 0, 1};
    bool mReportPending = true;
    int32_t mEventNumber = -1;
    float mFactor = 1.0f; // not saved

private:
    void Close();
};

class EFPObserverEarthquake : public EFPObserver {
public:
    static constexpr int32_t kTypeId = 8;

    EFPObserverEarthquake();
    EFPObserverEarthquake(float span, int32_t houses, int32_t persons, const VisVector_cl& centre);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;

    // Four tries in five a house, else an open house: one of its fire objects that may
    // still burn catches fire, tagged with the earthquake's number; the first is
    // announced there.
    bool StartFire();
    bool InjurePerson();

    float mElapsed = 0.0f;
    float mEnd = 0.0f;
    float mNextFireTime = 0.0f;
    float mNextInjuryTime = 0.0f;
    int32_t mFiresLeft = 0;
    int32_t mPersonsLeft = 0;
    VisVector_cl mReportPosition{0, 0, 0, 1};
    bool mAnnounced = false;
};

class EFPObserverSmog : public EFPObserver {
public:
    static constexpr int32_t kTypeId = 36;

    EFPObserverSmog();
    // Enters the weather's special fog state unless another event holds it.
    EFPObserverSmog(float fadeTime, float fogDuration, float intensity, uint8_t red, uint8_t green,
                    uint8_t blue, bool victimsEnabled);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;

    bool mStartPending = true;
    bool mAnnouncePending = false;
    bool mFirstTick = true;
    float mFadeTime = 0.0f;
    float mFogDuration = 0.0f;
    float mVictimCountdown = 0.0f;
    float mElapsed = 0.0f;
    float mFogIntensity = 0.0f;
    // Not saved.
    bool mVictimsEnabled = false;
    uint8_t mColor[4] = {0, 0, 0, 255};
};

namespace fpobservers {
void RegisterAreaObservers();
}
