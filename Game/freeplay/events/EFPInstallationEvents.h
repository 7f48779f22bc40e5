#pragma once
// The damaged-installation incidents, as far as their observers ask of them so far: the
// torn power line knows whether its line has been repaired. Their starts come with their
// own classes; until then their rows stay stubs.

#include "Game/freeplay/events/EFPEvent.h"

class EFPBrokenPowerLine : public EFPEvent {
public:
    EFPBrokenPowerLine() : EFPEvent(BLWString(u"EFPBrokenPowerLine")) {}
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) override {
        return 0;
    }
    void Update() override {}

    // The units have repaired the line (the power line observer sets it).
    void SetLineRepaired() { mLineRepaired = true; }
    bool mLineRepaired = false;
};
