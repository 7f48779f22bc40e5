#pragma once
// The earthquake shakes the whole map: the camera trembles and its observer sets houses on
// fire and injures persons over the time of the shaking, then announces it. The civil car
// defect breaks down a car in the traffic, which must be towed away before it burns out.

#include "Game/freeplay/events/EFPWeatherEvents.h"

class EFPEarthquake : public EFPEventScored {
public:
    EFPEarthquake();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    void Update() override;

    float mAverageNumberOfBurningHouses = 3.0f;
    float mAverageNumberOfInjuredPersons = 8.0f;
    float mCameraShakeDuration = 5.0f;
    float mCameraShakeStrength = 20.0f;
};

class EFPEventCivilcarDefect : public EFPEventScored {
public:
    EFPEventCivilcarDefect();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    float mAverageTimeTillExplode = 60.0f;
    int32_t mDefectiveCar = -1;
    // Without the key 0: the constructor's texts stay.
    int32_t mMapType = 0;
};

namespace fpcommon {
void RegisterEarthquakeEvents();
}
