#pragma once
// The helicopter crash: a television helicopter flies the map's "helipath" and, with a set
// chance, crashes in one of the prepared crash areas; its observer flies it, crashes it,
// shows the four wreck parts and announces the incident. The units must fight the fires,
// treat the injured and clear the wreck parts. The start itself is quiet (answer 1).
//
// Crash area k (case ignored, the number read with automatic base): "choppercockpit" k,
// "chopperrotor" k, "chopperrump" k, "choppertail" k, all hidden by the preparation.
//
// Saved form after the base: float DestructionRadius, int32 NumDestructionAreas, int32
// ChanceChopperCrash, int32 area count, per area four int32 (cockpit, rotor, rump, tail),
// then int32 cockpit, rotor, rump and tail copies and int32 EventFlag.

#include "Game/freeplay/events/EFPEvent.h"

#include <array>
#include <vector>

class EFPChopperCrash : public EFPEvent {
public:
    using CrashArea = std::array<int32_t, 4>;
    static constexpr const char16_t* kHelicopterPrototype =
        u"mod:Prototypes/Vehicles/Civil - Special/tvheliEventCrash01.q4p";
    static constexpr const char* kHelicopterName = "choppercrasheventheli";
    static constexpr const char* kPathName = "helipath";

    EFPChopperCrash();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    // Markers for the wreck parts that are still there.
    void LeaveMarkers();

    // Handed to the observer, which measures it in metres.
    float mDestructionRadius = 10.0f;
    int32_t mNumDestructionAreas = 4;
    int32_t mChanceChopperCrash = 0;
    std::vector<CrashArea> mCrashAreas;
    // Cockpit, rotor, rump, tail of the current run.
    CrashArea mCopies{-1, -1, -1, -1};
    int32_t mEventFlag = 1;
};

namespace fpcommon {
void RegisterChopperCrash();
}
