#pragma once
// Persons missing after a snow storm: at hiding spots the map prepares in up to four search
// areas the incident places struck-down persons that stay unseen until a search dog turns
// to them; then the ambulance service must take care of them. A dead one fails it.
//
// Map names (case ignored; the number read with automatic base): virtual objects
// "areaaftersnowstorm" + area 1..4, persons "missingaftersnowstorm" + area (the templates,
// hidden). Nothing is saved beyond the base part.

#include "Game/freeplay/events/EFPEvent.h"

#include <utility>
#include <vector>

class EFPMissedPersonAfterStorm : public EFPEvent {
public:
    static constexpr int kSearchAreaCount = 4;

    EFPMissedPersonAfterStorm();

    void Prepare() override;
    float GetFrequency() override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    // Virtual objects by area (-1 none), four more per preparation.
    std::vector<int32_t> mSearchAreas;
    // (person template, area index from 0).
    std::vector<std::pair<int32_t, int32_t>> mHidingSpots;
    int32_t mMinCountMissedPersons = 1;
    int32_t mMaxCountMissedPersons = 1;
};

namespace fpcommon {
void RegisterMissedPersonAfterStorm();
}
