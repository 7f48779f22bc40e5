#pragma once
// The contamination incidents. The radioactive cloud sends a contaminating particle cloud
// along one of the map's "radioactive" paths; it succeeds once the cloud has left the map
// and nobody of the event is left. The animal cadaver lays out one of the map's hidden
// "cadaverNN" groups as dead, contaminated animals; it succeeds once nobody carrying its
// number is contaminated, and fails at once when a person of the event dies meanwhile.
// The flu epidemic infects a few passers-by, each watched by a flu observer that drains
// the patient's life and passes the flu on; it succeeds once nobody of it is contaminated
// or hurt and fails when one of them dies.
//
// Saved forms after the base:
//   flu epidemic       int32 NumPersonsInfectedOnStart, float InfectionRadius,
//                      int32 InfectionChance, float LifeDrain
//   radioactive cloud  int32 path, int32 cloud, float ContaminationRadius, int32 count,
//                      count x int32 path, int32 MapType
//   animal cadaver     int32 chosen group, float ContamRange, int32 group count, then per
//                      group (ascending): int32 number, int32 count, count x int32 person;
//                      int32 MapType

#include "Game/freeplay/events/EFPEvent.h"

#include <map>
#include <vector>

class EFPRadioactiveCloud : public EFPEvent {
public:
    static constexpr const char16_t* kCloudPrototype = u"mod:Prototypes/Objects/Particles/contam4.q4p";

    EFPRadioactiveCloud();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    std::vector<int32_t> mPaths;
    int32_t mPathId = -1;
    int32_t mCloudId = -1;
    // World units (the file gives metres).
    float mContaminationRadius = 1000.0f;
    int32_t mMapType = 1;
};

class EFPFluEpidemic : public EFPEvent {
public:
    EFPFluEpidemic();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    // A passer-by the flu may catch at the start: healthy, clean, outdoors and free, a
    // civilian or gangster who cannot dive, and nobody the map maker named.
    bool IsInfectionCandidate(const EPerson* person);

    int32_t mNumPersonsInfectedOnStart = 4;
    // World units (the file gives metres).
    float mInfectionRadius = 250.0f;
    int32_t mInfectionChance = 30;
    // The contamination life drain of an infected person (0 or less: none).
    float mLifeDrain = 0.0f;
};

class EFPAnimalCadaver : public EFPEvent {
public:
    // The radius of a carcass when the parameter file gives none (10 m).
    static constexpr float kDefaultContamRange = 500.0f;

    EFPAnimalCadaver();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    // The group's first template shows on the local screen widened by a fifth on every
    // side (or lies near a player's view in a multiplayer game).
    static bool IsPositionSeen(const VisVector_cl& position);

    std::map<int32_t, std::vector<int32_t>> mGroups;
    float mContamRange = kDefaultContamRange;
    int32_t mChosenGroup = -1;
    int32_t mMapType = 1;
};

namespace fpcommon {
// Where a hidden template stands: a hidden person is parked off the map and remembers its
// place.
VisVector_cl GetTemplatePosition(const EGenericObject* object);
// The two characters after a prefix of that length, read as a decimal number the way the
// C library's wide reader does (leading blanks and a sign allowed, the first non-digit
// ends it, nothing gives 0).
int32_t ReadTwoCharacterNumber(const BLWString& name, int prefixLength);
void RegisterContaminationEvents();
} // namespace fpcommon
