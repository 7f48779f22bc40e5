#pragma once
// Stands in for an event class that is not built yet: the event base's behaviour, never
// starts, the frequency its parameters give (scaled by the time of day for the classes
// the zones scale), the score of its class's key, no display name, and the base's saved
// form only. It keeps the event list at its full length so that parameter files
// and save games line up whatever classes exist.

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"

#include <utility>

class EFPEventStub : public EFPEvent {
public:
    explicit EFPEventStub(BLWString className) : EFPEvent(std::move(className)) {}

    float GetFrequency() override {
        const EFreeplay* freeplay = EFreeplay::GetRunning();
        return freeplay ? mAverageFrequency * freeplay->GetTimeOfDayFactor(GetClassName())
                        : mAverageFrequency;
    }
    int32_t GetScore() override {
        const EFreeplay* freeplay = EFreeplay::GetRunning();
        return freeplay ? freeplay->GetEventScore(GetClassName()) : 0;
    }
    int Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) override {
        return 0;
    }
    void Update() override {}
};
