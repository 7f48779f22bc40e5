#pragma once
// The observers that spread or hold contamination: a burning industrial building that
// poisons the persons around it, the radioactive cloud's hold on its person, the flu that
// passes from person to person, and the animal cadaver's contaminated bystanders.
//
// Saved forms after the base:
//   industry (2)          i32 effect object | i32 trigger | i32 kind | bool active
//   radioactive cloud (27) bool finished
//   flu (38)              i32 event number | i32 infected person | f32 radius | i32 chance
//   animal cadaver (39)   i32 event number

#include "Game/freeplay/observers/EFPObserver.h"

class EFPObserverIndustryContamination : public EFPObserver {
public:
    // Switches the trigger and the object's effect off until the building burns.
    EFPObserverIndustryContamination(int32_t buildingId, int32_t objectId, int32_t triggerId, int32_t kind);
    EFPObserverIndustryContamination() : EFPObserver(2, -1) {}
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;

    int32_t mObjectId = -1;
    int32_t mTriggerId = -1;
    int32_t mKind = 1;
    bool mActive = false;
};

class EFPObserverRadioactiveCloud : public EFPObserver {
public:
    explicit EFPObserverRadioactiveCloud(int32_t personId = -1) : EFPObserver(27, personId) {}
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override { return mFinished ? 1 : 0; }

    bool mFinished = false;
};

class EFPObserverFlu : public EFPObserver {
public:
    // Sets the infected person's contamination life drain from the epidemic.
    EFPObserverFlu(int32_t eventNumber, int32_t personId, float radius, int32_t chance);
    EFPObserverFlu() : EFPObserver(38, -1) {}
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;

    int32_t mEventNumber = -1;
    int32_t mPersonId = -1;
    float mRadius = 0.0f;
    int32_t mChance = 0;
};

class EFPObserverAnimalCadaver : public EFPObserver {
public:
    explicit EFPObserverAnimalCadaver(int32_t eventNumber = -1)
        : EFPObserver(39, -1), mEventNumber(eventNumber) {}
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Update() override;

    int32_t mEventNumber = -1;
};

namespace fpobservers {
void RegisterContaminationObservers();
}
