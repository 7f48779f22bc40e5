#pragma once
// The two theft incidents: an ordinary person turns offender and flees along a route the
// map prepared. The shoplifter is one of at least two civilians in a shop (an open house
// named "shop"): he flees along the nearest "escapepath" path while the other one steps
// out of the shop and waves for help. The car thief is a gangster-looking civilian near a
// parked car named "stolencar": he gets in and drives off along the nearest "carthief"
// path, and the incident is announced only then. Both end as the casualty watch says.
//
// Saved forms after the base:
//   shoplifting  int32 thief, float armed chance, float victim wait time, float victim
//                move distance, float victim wave time (the floats only above 275)
//   car theft    int32 thief, byte vehicle-or-held flag, float MaxRadius (above 275)

#include "Game/freeplay/events/EFPEvent.h"

class EOpenHouse;
class EPath;

class EFPEventShopLifting : public EFPEvent {
public:
    static constexpr int32_t kFloatsVersion = 275;

    EFPEventShopLifting();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    float GetFrequency() override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    // One of the shop's persons by the candidate rule: healthy, free, civilian, not the
    // excluded one; the thief must also look like a civilian.
    EPerson* ChooseShopPerson(EOpenHouse* shop, const EPerson* excluded, bool thief);

    float mArmedChance = 0.5f;
    float mVictimWaitTime = 5.0f;
    float mVictimMoveDistance = 4.0f;
    float mVictimWaveTime = 120.0f;
    int32_t mThiefId = -1;
};

class EFPEventCarTheft : public EFPEvent {
public:
    static constexpr int32_t kFloatsVersion = 275;

    EFPEventCarTheft();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    // The first parked "stolencar" in the route finder's obstacle order around the person
    // that nobody uses and that lies within MaxRadius; null when none.
    EGenericObject* FindCar(const EPerson* person);

    float mMaxRadius = 50.0f;
    int32_t mThiefId = -1;
    uint8_t mVehicleOrHeld = 0;
};

namespace fpcommon {
// Among the scene's paths whose name begins with prefix the one nearest to position by
// its centre line (the first wins ties; 1e30 or more never wins); null when none.
EPath* FindNearestPrefixedPath(const char* prefix, const VisVector_cl& position);
void RegisterTheftEvents();
} // namespace fpcommon
