#pragma once
// Incidents of the weather and the streets: the hailstorm (only in heavy rain; its
// observer does the damage), the traffic jam on a "traffic_car" path that the player must
// dissolve in time, and the lightning strike at a random spot, which is also offered above
// the rating limit and then only flashes harmlessly now and then.

#include "Game/freeplay/events/EFPEvent.h"

class EFPEventScored : public EFPEvent {
public:
    explicit EFPEventScored(const char16_t* className, const char16_t* textId);
    int32_t GetScore() override;

protected:
    // The next number of the freeplay's counter when the event has none.
    void TakeNumber();
};

class EFPHail : public EFPEventScored {
public:
    EFPHail();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // AverageFrequency only while the weather state is "heavy rain".
    float GetFrequency() override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    void Update() override;

    // Min + rand() % (Max - Min); equal (or crossed) bounds give the minimum.
    static int32_t DrawCount(int32_t minimum, int32_t maximum);

    int32_t mMaxVictims = 1;
    int32_t mMinVictims = 1;
    int32_t mMaxDamagedVehicles = 1;
    int32_t mMinDamagedVehicles = 1;
};

class EFPTrafficJam : public EFPEventScored {
public:
    EFPTrafficJam();
    ~EFPTrafficJam() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    void Update() override;

    int32_t mPathId = -1;
    int32_t mNumCarsStart = 20;
    int32_t mNumCarsFinish = 10;
    float mCountdownTime = 180.0f;
    float mStartTime = 0.0f;
    int32_t mSoundHandle = -1;
    VisVector_cl mJamPosition{0, 0, 0, 1};

private:
    void StopHonking();
    void StartHonking();
};

class EFPEventFlashStrike : public EFPEventScored {
public:
    EFPEventFlashStrike();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    // AverageFrequency x the weather's lightning factor (the mission's own in mode 2).
    float GetFrequency() override;
    bool MayStartOverLimit() override { return true; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    void Update() override;

    // The short-lived lightning object at (x, y) on the ground: "lightning02" after a hit,
    // else "lightning01"; it removes itself after half a second.
    static void CreateLightningEffect(float x, float y, bool hit);

    float mDamageRadius = 250.0f;
    int32_t mSearchDamageRounds = 1;
    int32_t mVictimId = -1;
};

namespace fpcommon {
void RegisterWeatherEvents();
// Every event and observer of the weather and ground family: storms, hail, traffic jam,
// lightning, earthquake, civil car defect, gas explosion and short circuit, and the
// observers of hail, earthquake and smog.
void RegisterWeatherAndGroundEvents();
} // namespace fpcommon
