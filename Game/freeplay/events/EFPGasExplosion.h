#pragma once
// Fires in buildings: the gas explosion ignites a prepared gas installation of the map (a
// plain object with one fire object of the material "gasexplosion") when something
// burnable stands around it; the short circuit starts a fire in a house and, in an open
// house, may strike a person inside and make a television implode. Both end by the fire
// outcome; the short circuit also watches its injured person.

#include "Game/freeplay/events/EFPWeatherEvents.h"

#include <vector>

class EFPGasExplosion : public EFPEventScored {
public:
    EFPGasExplosion();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // Lists the gas objects; the "GASEXPLOSION" ones lose their model.
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    void Update() override;

    std::vector<int32_t> mGasObjects;
    int32_t mMapType = 1;
};

class EFPEventShortCircuit : public EFPEventScored {
public:
    enum Kind : int32_t { kNone = 0, kPersonOnly = 1, kFireOnly = 2, kFireAndPerson = 3 };

    EFPEventShortCircuit();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    // The text row for what happened (television, fire, person) and the map type; sets
    // the texts and answers the kind.
    int32_t TakeTexts(bool television, bool fire, bool person);

    // Percent chances.
    float mInjureInhousePersons = 50.0f;
    float mBurnHouse = 50.0f;
    int32_t mKind = kNone;
    int32_t mInjuredPerson = -1;
    int32_t mMapType = -1;

private:
    // The dead-person rule on the injured person; true when it ended the event.
    bool WatchInjured(EPerson* person);
    void WatchHouseFire();
};

namespace fpcommon {
void RegisterGasExplosionEvents();
}
