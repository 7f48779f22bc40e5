#pragma once
// Four observers that carry on incidents their events set up at the start:
//   EFPObserverPlunder (29)     times the lead plunderer's walk so that he meets the truck
//                               on "VentilationPath", stops it and opens its door, and
//                               sends the group off as fleeing gangsters once three have
//                               reached it; the truck drives on when nobody is left.
//   EFPObserverSwineFlu (31)    infects the persons near one patient (each person is tried
//                               once; whether it catches the flu is fixed by its id), and
//                               every new patient gets an observer of its own.
//   EFPObserverKillerBees (35)  drives one swarm along its path, picks one victim at a time
//                               and removes the swarm at the end of the path.
//   EFPObserverSnowChaos (44)   one snow area: planate work on one of its objects starts
//                               its particle effects, and the finished work removes all of
//                               the area's objects.
//
// Saved forms after the base fields:
//   plunder      int32 count, ids; int32 count, arrived ids; int32 lead; int32 truck;
//                float x, y, z stop point; int32 arrivals; bool stopped; bool finished
//   swine flu    int32 sequence number; int32 patient; float radius; int32 chance;
//                int32 count, tried ids
//   killer bees  bool finished; wide text path name; int32 swarm; int32 sequence number;
//                uint32 count, ignored ids; bool single player
//   snow chaos   uint32 count, area ids; uint32 count, effect ids; bool finished
// The plunder's sequence number and the swarm's attack radius are taken from their
// events again after loading.

#include "Game/freeplay/observers/EFPObserver.h"
#include "re_dodeziz/string.h"

#include <vector>

class EPath;
class EPerson;

class EFPObserverPlunder : public EFPObserver {
public:
    static constexpr int32_t kTypeId = 29;
    // Within this (10 m) a plunderer counts as at the truck.
    static constexpr float kTruckReach = 500.0f;
    // A truck that stood this long (game seconds, three minutes: longer than any red) on its
    // way in, before it was stopped, is held for good: the plunder is called off.
    static constexpr float kTruckHeldLimit = 180.0f;

    EFPObserverPlunder() : EFPObserver(kTypeId, 0) {}
    EFPObserverPlunder(int32_t leadId, const std::vector<int32_t>& members, int32_t truckId,
                       int32_t sequenceNumber);

    int Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    std::vector<int32_t> mMembers;
    std::vector<int32_t> mArrived;
    int32_t mLeadId = -1;
    int32_t mSequenceNumber = -1;
    int32_t mTruckId = 0;
    VisVector_cl mStopPoint{0, 0, 0, 1};
    int32_t mArrivals = 0;
    bool mStopped = false;
    bool mFinished = false;
    // How long the truck has stood on its way in (not saved: a loaded game counts anew).
    float mTruckHeld = 0.0f;

private:
    int Approach(EGenericObject* truck);
    // Takes the truck and the lead away and lets the group go: nothing was under way yet.
    void CallOff(EGenericObject* truck, EPerson* lead);
    void ScanArrivals(EGenericObject* truck);
    void Board(EGenericObject* truck);
};

class EFPObserverSwineFlu : public EFPObserver {
public:
    static constexpr int32_t kTypeId = 31;

    EFPObserverSwineFlu() : EFPObserver(kTypeId, 0) {}
    EFPObserverSwineFlu(int32_t patientId, int32_t sequenceNumber, float radius, int32_t chance);

    int Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mSequenceNumber = -1;
    int32_t mPatientId = -1;
    float mRadius = 0.0f;
    int32_t mChance = 0;
    std::vector<int32_t> mTried;
};

class EFPObserverKillerBees : public EFPObserver {
public:
    static constexpr int32_t kTypeId = 35;

    EFPObserverKillerBees() : EFPObserver(kTypeId, 0) {}
    EFPObserverKillerBees(EPath* path, float attackRadius, int32_t swarmId, int32_t sequenceNumber,
                          bool singlePlayer);

    int Update() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int OnPathEnd(EPath* path, EGenericObject* object) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    bool mFinished = false;
    EPath* mPath = nullptr;
    BLWString mPathName;
    float mAttackRadius = 0.0f;
    int32_t mSwarmId = -1;
    int32_t mSequenceNumber = -1;
    std::vector<int32_t> mIgnored;
    bool mSinglePlayer = true;
};

class EFPObserverSnowChaos : public EFPObserver {
public:
    static constexpr int32_t kTypeId = 44;

    EFPObserverSnowChaos() : EFPObserver(kTypeId, 0) {}
    EFPObserverSnowChaos(const std::vector<int32_t>& areaObjects, const std::vector<int32_t>& effectObjects);

    int Update() override { return mFinished ? 1 : 0; }
    int OnPlanateStart(EGenericObject* object, EGenericObject* worker) override;
    int OnPlanateDone(EGenericObject* object, EGenericObject* worker) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    std::vector<int32_t> mAreaObjects;
    std::vector<int32_t> mEffectObjects;
    bool mFinished = false;
};

namespace fpobservers {
void RegisterIncidentObservers();
}
