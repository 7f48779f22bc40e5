#pragma once
// The blackout: the power of the whole map fails for a while. Every light of the houses
// and street objects goes out, the traffic lights of the crossings fail, and in the dark
// one crime after another breaks out (the mission's own crime events, started in a fixed
// order). When the time is up the lights come back as they were; the blackout never
// fails, the crimes end on their own.
//
// Saved form after the base: float BlackoutDuration, elapsed, TimeBetweenEvents, int32
// TimeVariance, int32 count, count x (int32 light object, int32 trigger). The lights'
// states are taken again when the map is prepared; after a load the next crime comes at
// once and the crime list starts from its beginning.

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"

#include <utility>
#include <vector>

class EFPBlackout : public EFPEvent {
public:
    // The crimes in the order the dark brings them.
    static constexpr EFPEventSlot kCrimes[] = {
        EFPEventSlot::EFPEventShopLifting, EFPEventSlot::EFPPickpocketing, EFPEventSlot::EFPBankRobbery,
        EFPEventSlot::EFPBomber,           EFPEventSlot::EFPRowdy,         EFPEventSlot::EFPArsonist,
        EFPEventSlot::EFPBecomingMurderer, EFPEventSlot::EFPAmokDrive,     EFPEventSlot::EFPSniper,
    };
    static constexpr int kCrimeCount = int(sizeof(kCrimes) / sizeof(kCrimes[0]));

    struct LightRecord {
        int32_t mObjectId = -1;
        std::vector<int32_t> mLightIds;
        std::vector<uint8_t> mStates;
    };

    EFPBlackout();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    // AverageFrequency x the time of day's blackout factor.
    float GetFrequency() override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    // The traffic lights back in service, their triggers switched off.
    void RestoreTrafficLights();
    // TimeBetweenEvents spread by up to TimeVariance percent below and just under it above;
    // no spread when TimeVariance is 0 or less.
    float DrawCrimeInterval() const;

    float mBlackoutDuration = 900.0f;
    float mElapsed = 0.0f;
    float mTimeBetweenEvents = 10.0f;
    float mTimeToNextCrime = 0.0f;
    int32_t mCrimeIndex = 0;
    int32_t mTimeVariance = 10;
    int32_t mMapType = 1;
    std::vector<LightRecord> mLightRecords;
    std::vector<std::pair<int32_t, int32_t>> mTrafficPairs;
};

namespace fpcommon {
void RegisterBlackoutEvent();
} // namespace fpcommon
