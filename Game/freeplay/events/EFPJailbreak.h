#pragma once
// Two crimes staged from hidden templates. The jailbreak lets two to four prisoners out
// (some armed); the police must put every one into a vehicle before the time runs out,
// else the free ones flee along the escape paths and the incident fails. The plunder
// sends the ventilation truck along its path, places a plunderer and gathers civilians of
// the neighbourhood around him; its observer runs the scene, and the incident ends with
// success once nobody of it is left.
//
// Saved forms after the base:
//   jailbreak  int32 min, max, armed; float drone radius; int32 prisoner count; float time
//              to fail, time passed; int32 count, template ids; int32 count, prisoner ids;
//              int32 map type
//   plunder    int32 truck, min, max; int32 count, template ids; int32 count of a second
//              list that is always empty; int32 map type

#include "Game/freeplay/events/EFPEvent.h"

#include <vector>

class EFPJailbreak : public EFPEvent {
public:
    EFPJailbreak();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    int32_t mMinCountPrisoner = 2;
    int32_t mMaxCountPrisoner = 2;
    int32_t mMaxCountArmedPrisoner = 0;
    int32_t mArmedLeft = 0;
    // Kept and saved; nothing uses it (units).
    float mDroneRadiusMeter = 5.0f;
    int32_t mPrisonerCount = 0;
    float mTimeToFail = 600.0f;
    float mTimePassed = 0.0f;
    std::vector<int32_t> mTemplates;
    std::vector<int32_t> mPrisoners;
    int32_t mMapType = 1;
};

class EFPPlunder : public EFPEvent {
public:
    static constexpr float kCrowdReach = 10000.0f;

    EFPPlunder();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    // A free civilian passer-by within reach of the point, by the uniform pick; -1 none.
    int32_t FindCivilianNear(const VisVector_cl& point);

    int32_t mTruckId = -1;
    int32_t mMinCountPlunderer = 5;
    int32_t mMaxCountPlunderer = 10;
    std::vector<int32_t> mTemplates;
    int32_t mMapType = 1;
};

namespace fpcommon {
inline constexpr char16_t kPlunderTruck[] = u"mod:Prototypes/Vehicles/Civil - Trucks/ventilationtruck_fp.q4p";
void RegisterJailbreakAndPlunder();
} // namespace fpcommon
