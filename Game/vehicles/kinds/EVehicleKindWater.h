#pragma once
// The controllers of the vehicles that fight fires with water: the water-cannon engines
// (codes 8, 10, 11 and 30), the turntable ladder (6), the police water-cannon truck (18)
// and the hose connector truck (200). These hold what the rescue actions set and read:
// the cannon's target and aim, the ladder's basket cannon, the truck's water switch and
// the hose connectors. Turning the cannon parts, the water jets and the automatic target
// search come with the controllers' own steps; until then a cannon counts as turned to
// its target at its next step.

#include "Game/vehicles/kinds/EVehicleKind.h"

class Actor;
class EFireObject;

// Codes 8 (tank engine), 10 (fire boat), 11 and 30 (the historic engine).
class EVehicleKindCannon : public EVehicleKind {
public:
    static constexpr float kDefaultElevation = 25.0f;

    using EVehicleKind::EVehicleKind;
    static bool IsCannonCode(int32_t code) { return code == 8 || code == 10 || code == 11 || code == 30; }

    // Reach and strength by type: the tank engine and the historic engine 1250 and 25, the
    // fire boat 3500 and 30; the other keeps 0 and 25.
    bool Init() override;
    // Turns to the target: aligned at the next step.
    bool Update() override;

    // A new target object: not aligned, elevation 25, its identifier kept.
    void SetTarget(Actor* target);
    // The target fire of the extinguish action (a fire object) and the object it burns on.
    void SetTargetFire(EFireObject* fire, int32_t objectId);
    // No target any more: not aligned, elevation 25, identifier -1.
    void ClearTarget();
    bool HasTarget() const { return mTarget != nullptr; }

    Actor* mTarget = nullptr;
    int32_t mTargetId = -1;
    // Range of the automatic search and of the extinguish action.
    float mRange = 0.0f;
    // Heat taken per second while the cannon works.
    float mExtinguishStrength = 25.0f;
    // The cannon points at its target.
    bool mAligned = true;
    float mElevation = kDefaultElevation;
    // The integer setting the scripts give the cannon (passed through, not saved).
    int32_t mSetting = 0;
};

// Code 6: the turntable ladder with the cannon in its basket.
class EVehicleKindDLK : public EVehicleKind {
public:
    using EVehicleKind::EVehicleKind;
    void SetCannonRotation(const VisMatrix3x3_cl& rotation) { mCannonRotation = rotation; }

    // The basket (the centre of the cannon's search) and the cannon's nozzle.
    EGenericObject* mBasket = nullptr;
    EGenericObject* mNozzle = nullptr;
    // The open house the basket works at (-1 none) and the one that asked for the ladder.
    int32_t mHouseId = -1;
    EGenericObject* mHouseRequester = nullptr;
    Actor* mCannonTarget = nullptr;
    bool mCannonOn = false;
    VisMatrix3x3_cl mCannonRotation;

    // The ladder's pose (degrees; elevation 0 level, negative raised) and extension; the
    // basket actions move them one step per update. The part placement that follows them
    // comes with the ladder's own parts.
    void Elevate(float degrees) { mElevation += degrees; }
    void Turn(float degrees) { mTurntableAngle += degrees; }
    // Grows or shrinks the extension; a growth at or beyond the reach is refused.
    void Extend(float amount) {
        if (amount > 0.0f && mExtension >= GetMaxExtension()) return;
        mExtension += amount;
    }
    float GetMaxExtension() const {
        return 0.8f * (mSegmentLengths[0] + mSegmentLengths[1] + mSegmentLengths[2]);
    }
    float mElevation = 0.0f;
    float mTurntableAngle = 0.0f;
    float mExtension = 0.0f;
    // The lengths of the four ladder segments (until the parts measure them, 1000 each for
    // the first three: a reach of 2400).
    float mSegmentLengths[4] = {1000.0f, 1000.0f, 1000.0f, 1000.0f};
    bool mInstalled = false;
    bool mBasketUp = false;
    bool mBasketMoving = false;
    bool mPersonLeadsSomeone = false;
    // The person standing in the basket (-1 none).
    int32_t mBasketPersonId = -1;
    // The integer setting the scripts give the basket cannon (passed through, not saved).
    int32_t mCannonSetting = 0;

    // The supports (mInstalled) out or in.
    void SetSupportsOut(bool out) { mInstalled = out; }
    // The object the ladder serves (mHouseId); none for null.
    void SetRescueTarget(EGenericObject* target);
    // The named animation on the basket and on its cannon.
    void PlayBasketAnimation(const BLString& name) override;
    // The turntable's base (the centre of the ladder's reach) and the basket's cannon, as
    // the vehicle's child objects; null until the ladder's parts are made.
    EGenericObject* mBase = nullptr;
    EGenericObject* mCannon = nullptr;
};

// Code 18: the police water-cannon truck.
class EVehicleKindWaW : public EVehicleKind {
public:
    using EVehicleKind::EVehicleKind;
    void SetWaterOn(bool on) { mWaterOn = on; }
    bool IsWaterOn() const { return mWaterOn; }
    bool mWaterOn = false;
};

// Code 200: the hose connector truck with its four connectors.
class EVehicleKindGTF : public EVehicleKind {
public:
    static constexpr int kConnectors = 4;
    using EVehicleKind::EVehicleKind;

    // A connector is free when it has an object and nobody uses that object.
    bool IsConnectorFree(int index) const;
    bool HasFreeConnector() const;
    // The free connector nearest to the point (3D; the first of equals), -1 for none.
    int FindNearestFreeConnector(const VisVector_cl& point) const;
    EGenericObject* GetConnector(int index) const;

    EGenericObject* mConnectors[kConnectors] = {};
};
