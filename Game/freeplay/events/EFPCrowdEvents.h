#pragma once
// The crowd incidents: a demonstration in front of a prepared target, a riot mob at a
// "MOB" marker and a punch fest at a "PUNCHFEST" marker. Each event only picks its first
// person and its place and hands them to an observer, which gathers the crowd and lets
// it act; the event then judges the outcome from the freeplay mission's tallies.

#include "Game/freeplay/events/EFPEvent.h"

#include <vector>

class Actor;
class EPerson;
class EVirtualObject;

class EFPDemonstration : public EFPEvent {
public:
    // A demonstration place: the thing demonstrated against and the area in front of it.
    struct Site {
        int32_t target = -1;
        int32_t area = -1;
        bool inUse = false;
    };

    EFPDemonstration();
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    // The leader candidate for a site, or null.
    EPerson* FindDemonstrant(const Site& site);
    // Frees every site whose target is the current one (the observer calls it when it ends).
    void ReleaseTarget();

    float mMaxDistance = 2500.0f;
    float mMaxAttractRadius = 5000.0f;
    int32_t mMaxDemonstrants = 20;
    float mMaxMolCockTime = 30.0f;
    float mMolCockBurnChance = 0.25f;
    float mCalmDownTime = 60.0f;
    int32_t mMapType = 1;
    int32_t mLeader = -1;
    int32_t mCurrentTarget = -1;
    std::vector<Site> mSites;
};

// Sends the person to a random point inside the gathering area (push mode 4).
void FPCrowdMoveToArea(EGenericObject* person, Actor* area);

// The join test both crowd events offer their observers.
bool FPCrowdMayJoin(EFPEvent& event, const EPerson* person);

class EFPRiotMob : public EFPEvent {
public:
    EFPRiotMob();
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    bool CanJoinMob(const EPerson* person) { return FPCrowdMayJoin(*this, person); }

    float mInfectRadius = 200.0f;
    float mChanceMolotovFire = 25.0f;
    int32_t mMolotovPause = 30;
    int32_t mMinMobSize = 3;
    int32_t mMaxMobSize = 15;
    int32_t mMapType = 1;
    std::vector<int32_t> mMarkers;
};

class EFPPunchFest : public EFPEvent {
public:
    EFPPunchFest();
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    bool CanJoinPunchFest(const EPerson* person) { return FPCrowdMayJoin(*this, person); }
    // The fight test: healthy, free, a man or a woman, at a usable position.
    bool CanJoinBrawl(const EPerson* person);

    float mInfectRadius = 200.0f;
    int32_t mMinPunchFestSize = 3;
    int32_t mMaxPunchFestSize = 12;
    std::vector<int32_t> mMarkers;
};

namespace fpcommon {
void RegisterCrowdEvents();
}
