#pragma once
// Snow chaos: during a snow storm whole streets become accident scenes. The event picks
// one or more of the designer's "AreaSnowChaos" areas that nobody looks at and no incident
// occupies, clears them of traffic and passers-by and fills each from its hidden templates
// with snow heaps, stuck and crashed cars with their trapped drivers and injured persons.
// It ends with success once the injured are treated and taken away, the wrecks towed, the
// fires out and the heaps cleared, or fails when one of its persons dies. The multiplayer
// snow storm is the same event under its own name, parameters and score.
//
// Saved form after the base: int32 min injured, max injured, area count, reserved, areas
// wanted, current area; int32 count of area templates, then each: int32 area number,
// int32 virtual object, then wrecks, attachments, particles, persons, heaps (int32 count,
// ids each). What a start placed is not saved.

#include "Game/freeplay/events/EFPEvent.h"

#include <map>
#include <vector>

class EFPSnowChaos : public EFPEvent {
public:
    struct Area {
        int32_t mVirtualObjectId = -1;
        std::vector<int32_t> mHeaps;
        std::vector<int32_t> mWrecks;
        std::vector<int32_t> mAttachments;
        std::vector<int32_t> mPersons;
        std::vector<int32_t> mParticles;
    };

    EFPSnowChaos();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    void Conclude(bool success);
    // Seen on the screen (or, in a multiplayer game, near any player's view) at one of
    // four points around the area.
    bool IsAreaVisible(int32_t virtualObjectId);
    // The first area whose polygon holds the object's place; -1 when none.
    int32_t FindArea(const EGenericObject* object);
    // No heap placed by the event is left.
    bool AreHeapsCleared();
    // The current area's part of a start.
    void PlaceWrecks();
    bool PlacePersons();
    bool PlaceHeaps();

    int32_t mMinCountInjured = 2;
    int32_t mMaxCountInjured = 2;
    int32_t mPercentageCarBurn = 30;
    int32_t mHealthInjured = 100;
    int32_t mAreaCount = 0;
    // Kept and saved, never used.
    int32_t mReserved = 0;
    int32_t mNumOfAreas = 1;
    int32_t mCurrentArea = -1;
    std::map<int32_t, Area> mAreaTemplates;
    std::map<int32_t, Area> mPlacedObjects;
    std::vector<int32_t> mAreasInUse;

protected:
    EFPSnowChaos(const char16_t* className, const char16_t* textId);
};

class EFPSnowStormMP : public EFPSnowChaos {
public:
    EFPSnowStormMP();
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
};

namespace fpcommon {
void RegisterSnowChaosEvents();
}
