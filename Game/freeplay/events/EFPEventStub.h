#pragma once
// Stands in for an event class that is not built yet: the event base's behaviour, never
// starts, the frequency its parameters give, no score, no display name, and the base's
// saved form only. It keeps the event list at its full length so that parameter files
// and save games line up whatever classes exist.

#include "Game/freeplay/events/EFPEvent.h"

#include <utility>

class EFPEventStub : public EFPEvent {
public:
    explicit EFPEventStub(BLWString className) : EFPEvent(std::move(className)) {}

    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) override {
        return 0;
    }
    void Update() override {}
};
