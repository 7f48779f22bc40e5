#pragma once
// Fires from objects the map prepared for them. The bomb explosion blows up one of the
// map's explosion objects (a plain object whose only fire object is of the material
// "bombexplosion"); the forest fire sets a "FORESTFIRE" starting point on fire together
// with the trees and forest patches in the square around it. Both end with the fire watch.
//
// Saved forms after the base:
//   bomb explosion  int32 count, count x int32 object, int32 MapType
//   forest fire     float BurnRange, int32 count, count x int32 starting point

#include "Game/freeplay/events/EFPEvent.h"

#include <vector>

class EFireObject;
class EMaterial;

class EFPBombExplosion : public EFPEvent {
public:
    EFPBombExplosion();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    std::vector<int32_t> mExplosionObjects;
    int32_t mMapType = 1;
};

class EFPForestFire : public EFPEvent {
public:
    EFPForestFire();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    // The fire materials of trees and forest that the map defines.
    void RebuildMaterials();

    std::vector<int32_t> mStartPoints;
    std::vector<EMaterial*> mMaterials;
    // Half the side of the square around the starting point (world units, as read).
    float mBurnRange = 10.0f;
    int32_t mMapType = 1;
};

namespace fpcommon {
// Lights a fire object again from scratch: its cold neighbours (negative heat) are warmed
// to 0, its effects stopped, its heat and burning state cleared and its fuel full; then it
// is switched on, ignited and tagged with the event's number.
void RelightFireObject(EFPEvent& event, EFireObject* fire);
// The object still exists, does not burn and is no wreck.
bool IsIntactFireSource(const EGenericObject* object);
void RegisterFireObjectEvents();
} // namespace fpcommon
