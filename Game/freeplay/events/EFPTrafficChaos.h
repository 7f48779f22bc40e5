#pragma once
// Traffic chaos: the town is told its traffic lights will fail and a countdown runs; when it
// ends every traffic light the map pairs with a traffic trigger goes out for a second
// countdown, and crossings turn dangerous. When the lights come back the incident is
// judged: more than one hurt person or three burning vehicles of it fail it; a success
// keeps it from coming back on this map.
//
// A light pairs with the triggers named "traffic" + the part before the first "_" of the
// three characters at position 8 of its name (case ignored).
//
// Saved form after the base: float firstCountDown, float secondCountDown, float first
// remaining, float second remaining, int32 pair count, per pair int32 light, int32 trigger.

#include "Game/freeplay/events/EFPEvent.h"

#include <string>
#include <utility>
#include <vector>

class EFPTrafficChaos : public EFPEvent {
public:
    EFPTrafficChaos();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    void SwitchLightsOff();
    void SwitchLightsOn();
    // The trigger name a light's name pairs with (lower case).
    static std::string GetTriggerName(const BLWString& lightName);

    float mFirstCountDown = 120.0f;
    float mFirstRemaining = 120.0f;
    float mSecondCountDown = 180.0f;
    float mSecondRemaining = 180.0f;
    float mSecondAccumulator = 0.0f;
    bool mWaiting = true;
    bool mBlocked = false;
    std::vector<std::pair<int32_t, int32_t>> mLightPairs;

private:
    static void ShowCountdown(float remaining);
};

namespace fpcommon {
void RegisterTrafficChaos();
}
