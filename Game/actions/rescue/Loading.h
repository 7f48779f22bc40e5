#pragma once
// Loading and unloading vehicles. EActionLoadUp takes an object on board: the tow truck
// (type 4) lifts a car or an object, shows its loaded model and, for an ordinary car
// outside free play and multiplayer, drives it away by itself and comes back; the boat
// transporter (13) and the wheel-loader transporter (101) take their boat or wheel loader
// (100) on board through their controllers (a wheel loader ordered onto its transporter is
// the load). EActionUnload puts the load down again, or, outside the map, hands the load
// and the transported persons over. Neither may be interrupted until the load is on
// board or down.
//
// EActionLoadUpIntoVehicle: a drone (303 police, 411 fire) flies back over its carrier's
// "drone" mount, turns to the mount's heading, descends onto it and is taken on board.
//
// Saved forms after the base part:
//   EActionLoadUp             int32 target | int32 state | float timer | bool transporter
//                             started
//   EActionUnload             int32 state | float timer | int32 boat argument
//   EActionLoadUpIntoVehicle  int32 carrier | int32 state | float landing height | float
//                             mount heading
// A state the sequence does not know ends the action with 2.

#include "Game/objects/EAction.h"

class EGenericObject;
class EVehicle;

class EActionLoadUp : public EAction {
    Q4_ACTION_CLASS(EActionLoadUp)
public:
    static constexpr float kReach = 500.0f;
    static constexpr float kLiftReach = 250.0f;
    static constexpr float kDoorSeconds = 2.0f;

    EActionLoadUp();

    using EAction::Init;
    // Refuses a null target and an owner that already carries something.
    bool Init(EGenericObject* owner, EGenericObject* target);
    int32_t Update() override;
    // An enclosed person of the load is released whenever the action ends.
    void Abort(bool notify) override;
    // The target's identifier.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mTargetId = 0;
    int32_t mState = 0;
    float mTimer = 0.0f;
    bool mTransporterStarted = false;

private:
    int32_t UpdateTransporter(EGenericObject& carrier, EGenericObject& load);
    int32_t UpdateCarrier(EGenericObject& carrier, EGenericObject& load);
    void DriveAway(EVehicle& carrier, EGenericObject& load);
};

class EActionUnload : public EAction {
    Q4_ACTION_CLASS(EActionUnload)
public:
    EActionUnload();

    using EAction::Init;
    // The boat transporter's water entry point (-1 any).
    bool Init(EGenericObject* owner, int32_t boatArgument);
    int32_t Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mState = 0;
    float mTimer = 0.0f;
    int32_t mBoatArgument = -1;

private:
    int32_t HandOver(EGenericObject& owner);
    int32_t PutDown(EGenericObject& owner);
};

class EActionLoadUpIntoVehicle : public EAction {
    Q4_ACTION_CLASS(EActionLoadUpIntoVehicle)
public:
    // Turning per update (radians), the descent per update and where it slows down.
    static constexpr float kTurnStep = 0.3f;
    static constexpr float kDescentStep = 8.0f;
    static constexpr float kSlowDownHeight = 150.0f;

    EActionLoadUpIntoVehicle();

    using EAction::Init;
    // Refuses a null carrier and one that already carries something.
    bool Init(EGenericObject* owner, EGenericObject* carrier);
    int32_t Update() override;
    // The carrier's identifier.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mCarrierId = 0;
    int32_t mState = 0;
    float mLandingHeight = 0.0f;
    float mMountHeading = 0.0f;

private:
    int32_t FlyToMount(EVehicle& carrier);
    int32_t TakeOnBoard(EVehicle& carrier);
};

namespace rescue {
// A load is usable unless blocked (0x80000000) or not selectable (0x40000000).
bool IsUsableLoad(const EGenericObject& object);
// The tow truck's model: its prototype's model name without the last 6 characters, with
// "2" when loaded; on a hosting game the clients are told.
void ShowTowTruckModel(EVehicle& truck, bool loaded);
} // namespace rescue
