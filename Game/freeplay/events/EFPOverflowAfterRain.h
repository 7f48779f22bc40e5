#pragma once
// Flooding after rain: a river or lake overflows into areas the map prepares. The water is
// shown, the ground takes back the terrain type the map gave it (it is kept freely
// accessible while dry), persons caught in it drown, civil cars are washed away and other
// vehicles pushed out; at diver spots cars sink with persons trapped inside or persons drift.
// Divers and a crane that lifts a sunk car onto its landing stage free the spot again.
//
// Map names (case ignored), N an area number, M the spot suffix:
//   "OverAfterRain_Liquid" N          the water of area N (defines the area)
//   "OverAfterRain_VirtualObj" N      its ground
//   "OverAfterRain_Effect" N          optional waiting point switched on while flooded
//   "OverAfterRain_Diver" N sep M     a diver spot (sep one non-digit character)
//   "OverAfterRain_Person" N "_" M, "OverAfterRain_CarWreck" N "_" M,
//   "OverAfterRain_LandingStage" N "_" M   the spot's person, sunk car and landing stage
//
// Saved form after the base: int32 area count, current area, variant, NumberOfFloodedAreas;
// int32 map size; per area int32 number, liquid, ground, narrow terrain, int32 waiting
// point, int32 spot count, per spot int32 car template, car copy, landing stage, number,
// person template, person copy, diver ground, narrow terrain.

#include "Game/freeplay/events/EFPEvent.h"
#include "re_dodeziz/string.h"

#include <map>
#include <vector>

class EFPOverflowAfterRain : public EFPEvent {
public:
    struct DiverSpot {
        int32_t number = 0;
        int32_t carTemplate = -1;
        int32_t carCopy = -1;
        int32_t personTemplate = -1;
        int32_t personCopy = -1;
        int32_t diverArea = -1;
        BLString diverTerrain;
        int32_t landingStage = -1;
    };
    struct FloodArea {
        int32_t liquid = -1;
        int32_t area = -1;
        BLString terrain;
        int32_t waitingPoint = -1;
        std::vector<DiverSpot> spots;
    };

    EFPOverflowAfterRain();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    // Markers for every area whose water shows, the spots freed, then the end.
    void Conclude(bool success);
    // The area's ground lies near a player's view or on the screen widened by a fifth.
    static bool IsAreaVisible(int32_t virtualObjectId);

    int32_t mAreaCount = 0;
    int32_t mCurrentArea = -1;
    int32_t mVariant = -1;
    int32_t mNumberOfFloodedAreas = 0;
    std::map<int32_t, FloodArea> mFloodAreas;

private:
    // The area's spots of the variant get their copies; false when a template is missing.
    bool FillSpots(FloodArea& area);
    void ClearArea(FloodArea& area);
    void ShowSpots(FloodArea& area);
    bool HasSunkCar(size_t spotIndex) const { return mVariant == 1 || (mVariant == 2 && spotIndex == 0); }
};

namespace fpcommon {
void RegisterOverflowAfterRain();
}
