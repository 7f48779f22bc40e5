#pragma once
// The saboteur: a civilian who disables the player's vehicles one after another. Only
// the end its observer asks for is built so far; the start and the parameters come with
// the event itself (its row stays a stand-in until then).

#include "Game/freeplay/events/EFPEvent.h"

class EFPSaboteur : public EFPEvent {
public:
    EFPSaboteur();
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) override {
        return 0;
    }
    void Update() override {}
    // The saboteur has disabled more than three vehicles: the event ends as a failure.
    void OnSabotageDone();
};
