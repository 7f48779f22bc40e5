#pragma once
// Traffic accidents staged from sets the map maker placed, hidden, in advance: an accident
// car "ccar<suffix>" (its enclosed person is the trapped victim), further cars, persons
// and debris "ccard<suffix>"/"ccars<suffix>", and for a car that lands in water a bubble
// effect "ccar_particle<suffix>" and a diving area "ccar_diver<suffix>". The hidden
// sources stay for the whole game; an accident works on copies, so a set serves again
// once its accident is over. Multiplayer maps carry the same names behind "mp_".

#include "Game/freeplay/events/EFPEvent.h"

#include <string>
#include <vector>

class EVehicle;

class EFPEventCarAccident : public EFPEvent {
public:
    // The variants pass their own class name.
    explicit EFPEventCarAccident(const char16_t* className = u"EFPEventCarAccident");

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    const BLWString& GetSupervisorStart() override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    // Fills the free list with the accident cars of the prefix's sets (leaving out those
    // lying in water when asked) and hides every part of every set.
    void CollectAccidentObjects(const char16_t* prefix, bool excludeInWater);
    // Takes away the sets of the other game kind (hidden only in a multiplayer game).
    void RemoveUnusedAccidentObjects(const char16_t* prefix);
    // A unit, a vehicle or a blocking object stands where the car would be.
    static bool IsSpotBlocked(EVehicle* vehicle);
    // Chooses a free set and stages it; the source car, or null.
    EVehicle* StartAccident(const char16_t* prefix, int32_t number, int32_t& accidentId, int32_t& sourceId);
    // A car made again by a destruction marker joins the free list.
    void AddFreeAccidentVehicle(int32_t id) { mFreeVehicles.push_back(id); }
    const std::vector<int32_t>& GetFreeVehicles() const { return mFreeVehicles; }

    float mSafetyRadius = 600.0f;
    float mLifeDrain = 2.0f;
    int32_t mAccidentVehicleId = -1;
    int32_t mSourceVehicleId = -1;
    uint8_t mVariant = 0;

protected:
    // The game kind's name prefix.
    static const char16_t* CurrentPrefix();

    std::vector<int32_t> mFreeVehicles;
};

// Only accident sets whose car stays dry.
class EFPCarAccidentNoWater : public EFPEventCarAccident {
public:
    EFPCarAccidentNoWater();
    void Prepare() override;
};

// A second, independently scheduled accident with its own text and score.
class EFPEventMassCarambolage : public EFPEventCarAccident {
public:
    explicit EFPEventMassCarambolage(const char16_t* className = u"EFPEventMassCarambolage");
};

namespace fpcommon {
void RegisterCarAccidentEvents();
// The traffic family's events and observers: accidents, lights, railway, installations.
void RegisterTrafficEvents();
} // namespace fpcommon
