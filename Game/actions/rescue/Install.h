#pragma once
// Making a special vehicle ready for work and packing it up again. EActionInstall puts out
// the crane's supports (code 1), the turntable ladder's supports and lowers its basket
// (code 6), or lays a pontoon bridge at a bridge install point with the bridge layer
// (code 2); EActionDeinstall takes the crane's and the ladder's set-up back. Neither may
// be interrupted. The supports-out flags live in the controllers, so an action on a
// vehicle that is already (or no longer) set up ends at once.
//
// Saved forms after the base part:
//   EActionInstall    int32 target | int32 step | float timer | int32 segments laid
//   EActionDeinstall  int32 step | float timer
// A step the sequence does not know is kept as read: the ladders end with 2 at it, the
// bridge layer waits there.

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EBridgeInstallPoint;
class EVehicle;
class EVehicleKindBKF;
class EVehicleKindBLF;
class EVehicleKindDLK;

class EActionInstall : public EAction {
    Q4_ACTION_CLASS(EActionInstall)
public:
    // The ladder's reach from its base, the bridge layer's distance in its radii and the
    // length of one pontoon segment.
    static constexpr float kLadderReach = 1000.0f;
    static constexpr float kBridgeReachRadii = 1.5f;
    static constexpr float kSegmentLength = 202.0f;
    // How far the basket's trace box goes down with the basket.
    static constexpr float kBasketDrop = 110.0f;

    EActionInstall();

    using EAction::Init;
    // The house the ladder serves or the vehicle itself; unused by the crane. Refuses null.
    bool Init(EGenericObject* owner, EGenericObject* target);
    bool InitAtBridgePoint(EGenericObject* owner, EBridgeInstallPoint* point);
    int32_t Update() override;
    // The target's identifier.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The number of segments a box of that half length along its x axis takes.
    static int32_t SegmentsFor(float halfLength);

    int32_t mTargetId = -1;
    int32_t mStep = 0;
    float mTimer = 0.0f;
    int32_t mSegments = 0;

private:
    int32_t UpdateCrane(EVehicleKindBKF& crane);
    int32_t UpdateLadder(EVehicle& vehicle, EVehicleKindDLK& ladder);
    int32_t UpdateBridge(EVehicle& vehicle, EVehicleKindBLF& layer);
    int32_t BridgeStep(EVehicle& vehicle, EVehicleKindBLF& layer, EBridgeInstallPoint& point, int32_t count);
};

class EActionDeinstall : public EAction {
    Q4_ACTION_CLASS(EActionDeinstall)
public:
    EActionDeinstall();

    bool Init(EGenericObject* owner) override;
    int32_t Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mStep = 0;
    float mTimer = 0.0f;

private:
    int32_t UpdateCrane(EVehicleKindBKF& crane);
    int32_t UpdateLadder(EVehicle& vehicle, EVehicleKindDLK& ladder);
};

namespace rescue {
// Plays the ladder's basket animation on the basket and the cannon and, on a hosting
// game, tells the clients.
void PlayLadderBasketAnimation(EVehicle& vehicle, EVehicleKindDLK& ladder, const char* name);
// The basket and its cannon stand still (a missing part counts as still).
bool IsLadderBasketStill(const EVehicleKindDLK& ladder);
// The position of the ladder's base: the centre of its reach (the vehicle's without one).
VisVector_cl LadderBasePosition(const EVehicle& vehicle, const EVehicleKindDLK& ladder);
// Marks the served house (a turntable ladder stands at it) or clears the mark.
void MarkLadderHouse(EGenericObject* house, int32_t vehicleId);
// The basket's trace box moved down with the basket.
void LowerBasketTraceBox(EVehicleKindDLK& ladder, float drop);
} // namespace rescue
