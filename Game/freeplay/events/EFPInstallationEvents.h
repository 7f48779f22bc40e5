#pragma once
// The damaged installations. The hydrant: a street hydrant the map names "hydrant..."
// breaks, its fountain and hose noise start and its puddle (a liquid and a virtual area,
// both named the hydrant's name + "water") grows into impassable "Large Puddle" ground;
// once the units have repaired it the puddle shrinks and the street is freed. The electric
// shock: an "ebox..." box turns defective and its observer shocks passers-by until a unit
// repairs it. The torn power line: a storm swaps the intact wire of one spot ("origwire",
// "openwire", "wirecase", "wiresparks" + two digits) for the broken one; sparks fly and
// strike passers-by down until a unit repairs the junction box.
//
// Saved forms after the base:
//   hydrant         int32 hydrant, int32 liquid, int32 area, int32 fountain, then four
//                   lists (int32 count, ids: hydrants, liquids, areas, fountains), int32
//                   hose sound handle
//   electric shock  int32 box, float AreaRadius, int32 count, count x int32 box
//   power line      float InjureRadius, int32 CountAreas, int32 chosen spot, u8 repaired,
//                   then three lists (int32 count, ids: broken wires, intact wires, boxes)

#include "Game/freeplay/events/EFPEvent.h"

#include <vector>

class EGenericObject;

class EFPHydrantDamaged : public EFPEvent {
public:
    static constexpr float kPuddleSeenMargin = 40.0f;

    EFPHydrantDamaged();
    ~EFPHydrantDamaged() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    // Effects stopped, puddle hidden, ground freed, identifiers forgotten, then the end.
    void Conclude(bool success);
    // The area is gone, or a point at its radius + 40 along x or y shows on the screen (or
    // near a player's view in a multiplayer game).
    static bool IsPuddleAreaSeen(int32_t areaId);

    int32_t mHydrantId = -1;
    int32_t mPuddleLiquidId = -1;
    int32_t mPuddleAreaId = -1;
    int32_t mFountainId = -1;
    int32_t mHoseSound = -1;
    std::vector<int32_t> mHydrants;
    std::vector<int32_t> mPuddleLiquids;
    std::vector<int32_t> mPuddleAreas;
    std::vector<int32_t> mFountains;
    float mMaxPuddleLevel = 1.0f;
    float mFadeInTime = 10.0f;
    float mFadeOutTime = 15.0f;
    uint8_t mEffectsStopped = 0;

protected:
    // The hydrant loses its mark, the fountain stops, the hose falls silent.
    void StopEffects();
};

// The damaged hydrant in icy weather: the same incident under its own name, text and score.
class EFPHydrantDamagedIcing : public EFPHydrantDamaged {
public:
    EFPHydrantDamagedIcing();
};

class EFPElectricShock : public EFPEvent {
public:
    EFPElectricShock();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    std::vector<int32_t> mBoxes;
    int32_t mBoxId = -1;
    // World units (the file gives metres).
    float mAreaRadius = 250.0f;
};

class EFPBrokenPowerLine : public EFPEvent {
public:
    // Draws of a spot before the start gives up when every broken wire would show.
    static constexpr int kMaxSpotDraws = 100;

    EFPBrokenPowerLine();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    // The object lies near a player's view, or on the screen widened by a fifth each side.
    static bool IsAreaVisible(int32_t objectId);

    // The units have repaired the line (the power line observer sets it).
    void SetLineRepaired() { mLineRepaired = true; }

    // World units (the file gives metres; the default is already in units).
    float mInjureRadius = 10.0f;
    int32_t mCountAreas = 1;
    int32_t mChosenSpot = -1;
    bool mLineRepaired = false;
    // Per spot (index = number - 1), -1 where the map lacks the object.
    std::vector<int32_t> mBrokenWires;
    std::vector<int32_t> mIntactWires;
    std::vector<int32_t> mJunctionBoxes;
    // Not saved: the preparation finds them again.
    std::vector<int32_t> mSparks;
};

namespace fpcommon {
void RegisterInstallationEvents();
}
