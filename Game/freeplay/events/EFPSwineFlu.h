#pragma once
// The swine flu: one passer-by catches a contagious disease (biological contamination) and
// its observer passes it on to persons who come near; the ambulance service must find,
// decontaminate and treat them all. A dead patient fails the incident.
//
// Saved form after the base: float InfectionRadius (units), int32 InfectionChance (per
// cent), int32 MapType.

#include "Game/freeplay/events/EFPEvent.h"

class EFPSwineFlu : public EFPEvent {
public:
    EFPSwineFlu();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    // The first patient may be this person.
    bool IsFirstPatient(const EPerson* person);

    // World units; the file gives metres, the default is already in units.
    float mInfectionRadius = 5.0f;
    int32_t mInfectionChance = 30;
    // 2: the drill map's texts.
    int32_t mMapType = 1;
};

namespace fpcommon {
void RegisterSwineFlu();
}
