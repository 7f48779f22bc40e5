#pragma once
// The disasters that come down on a prepared map. The meteor shower darkens the sky of a
// fair day and after ten seconds strikes parked cars (wrecks with a trapped driver under a
// smoking meteor), passers-by and the map's "meteorburn" impact sites, which catch fire.
// The multiplayer forest fire sets one of the "mp_forestfire" trees of a stretch of
// forest alight with the woods around it and leaves the stretch's victims lying there.
// The avalanche buries prepared "aval_virtual" areas nobody is looking at: the snow
// masses appear, what stood there vanishes, four persons lie buried and the road block
// closes the way.
//
// Saved forms after the base:
//   meteor shower  float elapsed, impact time; int32 NumHitPersons, persons left,
//                  NumHitCars, cars left, NumMeteorTargetAreas, areas left; float
//                  MeteorBurnRadius, ChanceBlockedByMeteor; u8 started, impact pending,
//                  impacted; float x4 impact position; int32 count + wide prototype
//                  names; int32 count + (int32 number, int32 site); int32 count +
//                  (int32 object, narrow companion name)
//   forest fire    float BurnRange, int32 NumPersonsInjuredOnStart, int32 count + (int32
//                  tree, int32 group), int32 count + (int32 victim, int32 group), int32
//                  MapType
//   avalanche      int32 current area, area count, NumOfAvalanches; int32 areas, then per
//                  area: int32 number, area object, block object, narrow block terrain,
//                  then victim templates, buried, snow dust, snow masses (each a count and
//                  identifiers); int32 count + triggered area numbers

#include "Game/freeplay/events/EFPEvent.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class Actor;
class EMaterial;
class EVehicle;

class EFPMeteorShower : public EFPEvent {
public:
    // Seconds from the start to the impact.
    static constexpr float kImpactDelay = 10.0f;
    static const char16_t* const kWreckPrototypes[8];
    static const char16_t* const kVictimPrototypes[6];

    EFPMeteorShower();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    // Only in fair weather, then AverageFrequency x the time of day's meteor factor.
    float GetFrequency() override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    void Conclude(bool success);
    // A meteor of one of the prototypes, turned at random; null without one.
    EGenericObject* CreateMeteor(bool usePrototypePlacement);
    // A parked civil car off screen becomes a wreck with a trapped victim under a meteor.
    bool HitCar();
    // A passer-by off screen is struck down by a meteor, now and then pinned beneath it.
    bool HitPerson();
    // A hidden impact site off screen bursts into flames with its debris.
    bool HitTargetArea();
    // A car the shower may strike.
    bool IsCarCandidate(EVehicle* vehicle);
    // A passer-by the shower may strike.
    bool IsPersonCandidate(EPerson* person);

    float mElapsed = 0.0f;
    float mImpactTime = 0.0f;
    int32_t mNumHitPersons = 1;
    int32_t mPersonsLeft = 1;
    int32_t mNumHitCars = 1;
    int32_t mCarsLeft = 1;
    int32_t mNumMeteorTargetAreas = 1;
    int32_t mAreasLeft = 1;
    // World units (the file gives metres).
    float mMeteorBurnRadius = 500.0f;
    // A fraction (the file gives percent).
    float mChanceBlockedByMeteor = 0.5f;
    std::vector<BLWString> mMeteorPrototypes;
    std::vector<std::pair<int32_t, int32_t>> mImpactSites;
    std::vector<std::pair<int32_t, BLString>> mMeteorObjects;
    uint8_t mStarted = 0;
    uint8_t mImpactPending = 0;
    uint8_t mImpacted = 0;
    VisVector_cl mImpactPosition{0, 0, 0, 1};
};

class EFPForestFireMP : public EFPEvent {
public:
    EFPForestFireMP();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    void RebuildMaterials();

    std::vector<std::pair<int32_t, int32_t>> mFireTrees;
    std::vector<EMaterial*> mTreeMaterials;
    std::vector<std::pair<int32_t, int32_t>> mVictims;
    // World units (the file gives metres).
    float mBurnRange = 500.0f;
    int32_t mNumPersonsInjuredOnStart = 2;
    int32_t mMapType = 1;
};

class EFPAvalancheMP : public EFPEvent {
public:
    struct Area {
        int32_t mAreaObject = -1;
        int32_t mBlockObject = -1;
        BLString mBlockTerrain;
        std::vector<int32_t> mVictimTemplates;
        std::vector<int32_t> mBuried;
        std::vector<int32_t> mSnowDust;
        std::vector<int32_t> mSnowMasses;
    };
    // Buried persons per avalanche.
    static constexpr int kVictimsPerAvalanche = 4;

    EFPAvalancheMP();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    void Conclude(bool success);
    // The first area (ascending) whose polygon holds the actor's place; -1 for none or
    // when an area lacks its virtual object.
    int32_t FindArea(const Actor* actor) const;
    // A point just outside the area's object on one of its four sides shows on the screen
    // (or, in a multiplayer game, lies near a player's view).
    static bool IsAreaInView(int32_t virtualObjectId);

    int32_t mCurrentArea = -1;
    int32_t mAreaCount = 0;
    int32_t mNumOfAvalanches = 1;
    std::map<int32_t, Area> mAreas;
    std::vector<int32_t> mTriggeredAreas;
};

namespace fpcommon {
// The smog, the freezing rain, the icy hydrant, the blackout, the flu, the meteor shower,
// the multiplayer forest fire and the avalanche.
void RegisterDisasterEvents();
} // namespace fpcommon
