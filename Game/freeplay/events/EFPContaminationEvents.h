#pragma once
// The contamination incidents the contamination observers work for: the radioactive
// cloud, the flu epidemic and the animal cadaver. Only what their observers ask is here
// yet; their starts and ends come with their own work (the rows stay stubs until then).

#include "Game/freeplay/events/EFPEvent.h"

class EFPRadioactiveCloud : public EFPEvent {
public:
    EFPRadioactiveCloud();
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) override {
        return 0;
    }
    void Update() override {}
};

class EFPFluEpidemic : public EFPEvent {
public:
    EFPFluEpidemic();
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) override {
        return 0;
    }
    void Update() override {}

    // The contamination life drain of an infected person (0 or less: none).
    float mLifeDrain = 0.0f;
};

class EFPAnimalCadaver : public EFPEvent {
public:
    EFPAnimalCadaver();
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) override {
        return 0;
    }
    void Update() override {}
};
