#pragma once
// Broken traffic infrastructure: a traffic light out of service, whose crossroads turns
// dangerous until the units repair its controller, and a railway crossing whose barriers
// and lights fail. The observers run the broken place and end the events.

#include "Game/freeplay/events/EFPEvent.h"

class EFPEventTrafficLightFailure : public EFPEvent {
public:
    EFPEventTrafficLightFailure();
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override {}

    // Puts the light's group out of service and hands it to an observer; false when the
    // light has no control trigger that is still intact.
    bool BreakTrafficLight(EGenericObject* light);

    float mDisableTriggerAfterExplodeTime = 5.0f;
};

class EFPEventRailwayCrossingFailure : public EFPEvent {
public:
    EFPEventRailwayCrossingFailure();
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override {
        return LoadBaseParameters(element, reset);
    }
    int32_t GetScore() override;
    void Update() override {}
};

namespace fpcommon {
void RegisterTrafficFailureEvents();
}
