#pragma once
// Tumbled trees: standing trees the map prepares are replaced by fallen ones, some lying on
// a car or a person, some with loose debris. The units must lift the trees away, free and
// repair the cars and treat the persons.
//
// Tree set k (1..1000; case ignored, the number read with automatic base) is named by
// prefix + k: "ortree" the standing tree, "tutree" the fallen tree (hidden), "catree" a car
// under it (hidden), "petree" a person under it (hidden), "detree" loose debris (hidden).
//
// Saved form after the base: int32 minCountTrees, int32 maxCountTrees, int32 set count,
// per set five int32 (standing, fallen, car, person, debris).

#include "Game/freeplay/events/EFPEvent.h"

#include <array>
#include <vector>

class EFPTumbledTree : public EFPEvent {
public:
    static constexpr int32_t kMaxTreeSet = 1000;
    enum Part { kStanding = 0, kFallen, kCar, kPerson, kDebris, kPartCount };
    using TreeSet = std::array<int32_t, kPartCount>;

    EFPTumbledTree();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    // Grows the sets to hold set k; false (logged from 1001 on) for a number that names none.
    bool EnsureTreeSets(long k);
    // Markers for every placed object that still exists, of this run and earlier ones.
    void LeaveMarkers();

    int32_t mMinCountTrees = 3;
    int32_t mMaxCountTrees = 6;
    std::vector<TreeSet> mTreeSets;
    // Not saved.
    std::vector<int32_t> mPlacedObjects;
};

namespace fpcommon {
void RegisterTumbledTree();
}
