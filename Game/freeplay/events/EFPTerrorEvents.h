#pragma once
// The terror incidents of prepared maps. The attack sets off one of the designer's bomb
// sites (a plain object with a single fire child of the terror-blast material): the site
// burns, the persons around it are struck down and contaminated, nearby fire objects
// ignite and three armed terrorists hide nearby until the police take them. The bomb
// threat plants bombs at the "terroristbomb" places with a countdown on the navigator and
// hides four terrorists; the bombs left when the countdown runs out explode.
//
// Neither saves the event base: after loading a game both are idle again, while what
// they placed stays in the scene. Saved forms:
//   attack   int32 count, site ids; int32 count, template ids; float injured radius;
//            float burning radius
//   threat   float bomb time; int32 bombs; int32 terrorists; float remaining; float
//            accumulator; uint8 countdown running, bombs done, terrorists done; float
//            explosion radius; then templates, terrorists, places, bombs (count, ids each)

#include "Game/freeplay/events/EFPEvent.h"

#include <vector>

class EFPTerroristAttack : public EFPEvent {
public:
    EFPTerroristAttack();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    // Hides the terrorist templates and lists the bomb sites.
    void CollectBombSites();

    std::vector<int32_t> mBombSites;
    std::vector<int32_t> mTemplates;
    std::vector<int32_t> mTerrorists;
    // Half-sizes of the squares of struck persons and of ignited fire objects (units).
    float mRadiusInjuredPersons = 500.0f;
    float mRadiusBurningHouses = 500.0f;
};

class EFPTerrorists : public EFPEvent {
public:
    EFPTerrorists();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    // Ends the run, leaves markers for what burnt out or died, clears away what is still
    // hidden and makes the event ready for the next run.
    void Conclude(bool success);
    // The bomb explodes where it stands and leaves the scene.
    void DetonateBomb(EGenericObject* bomb);

    std::vector<int32_t> mTemplates;
    std::vector<int32_t> mTerrorists;
    std::vector<int32_t> mBombPlaces;
    std::vector<int32_t> mBombs;
    float mBombTime = 180.0f;
    int32_t mNumOfBombs = 4;
    // Kept and saved; a start always hides four terrorists.
    int32_t mNumOfTerrorists = 5;
    float mRemainingTime = 180.0f;
    float mSecondAccumulator = 0.0f;
    uint8_t mCountdownRunning = 1;
    uint8_t mBombsDone = 0;
    uint8_t mTerroristsDone = 0;
    float mExplosionRadius = 500.0f;
};

namespace fpcommon {
void RegisterTerrorEvents();
// The terror incidents, the killer bees, the jailbreak and plunder and the snow chaos.
void RegisterThreatAndCrowdEvents();
} // namespace fpcommon
