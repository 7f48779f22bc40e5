#pragma once
// Three offenders the map gives a stage. The amok driver races a parked car named "amok"
// along the nearest "amokdrivepath" route; the saboteur is a passer-by whose observer
// disables the player's vehicles one after another; the sniper is a gangster-looking
// civilian who walks to the nearest "sniper" position, where his observer lets him shoot.
// Each keeps its offender's identifier and judges the outcome by the offender's fate and
// the freeplay's tallies of what carries its number.
//
// Saved forms after the base:
//   amok drive  float MaxPathDistance, int32 car, int32 driver, byte vehicle-or-held flag
//   saboteur    int32 saboteur, float SaboteurTime, float WaitTime,
//               float AverageTimeTillExplode
//   sniper      int32 sniper, int32 count, count x int32 position, float ActionRange,
//               float ShootRange, float CivilsFleeRange

#include "Game/freeplay/events/EFPEvent.h"

#include <vector>

class EPath;

class EFPAmokDrive : public EFPEvent {
public:
    EFPAmokDrive();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    int32_t mCarId = -1;
    int32_t mDriverId = -1;
    // World units (the file gives metres).
    float mMaxPathDistance = 1000.0f;
    uint8_t mVehicleOrHeld = 0;
};

class EFPSaboteur : public EFPEvent {
public:
    EFPSaboteur();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    // Saboteur forgotten, then the end.
    void Conclude(bool success);
    // The saboteur has disabled more than three vehicles: the event ends as a failure.
    void OnSabotageDone() { Conclude(false); }
    // He found no vehicle he could reach before he did anything: the quiet start came to
    // nothing, the event is idle again and off the rating.
    void Withdraw();
    // He gives up (his watch ended by the caller): he flees along the nearest escape path
    // and the event fails.
    void MakeOff();

    int32_t mSaboteurId = -1;
    float mSaboteurTime = 15.0f;
    float mWaitTime = 20.0f;
    float mAverageTimeTillExplode = 60.0f;
};

class EFPSniper : public EFPEvent {
public:
    EFPSniper();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    std::vector<int32_t> mPositions;
    int32_t mSniperId = -1;
    float mActionRange = 30.0f;
    float mShootRange = 35.0f;
    float mCivilsFleeRange = 12.0f;
};

namespace fpcommon {
// Healthy, civilian role, usable place, in no house or vehicle and held by nobody: a
// passer-by an offender event may turn.
bool IsFreePasserBy(EFPEvent& event, const EPerson* person);
// The countdown of a dead person of the event: armed at 0.9 x the cleanup wait when off.
// True once it has run out.
bool RunDeathCountdown(EFPEvent& event);
void RegisterOffenderEvents();
} // namespace fpcommon
