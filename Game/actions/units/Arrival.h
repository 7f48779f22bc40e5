#pragma once
// Vehicles coming onto the map, waiting at stops and leaving the map again.
//
// EActionBusWait: a bus or taxi waits at a stopping point until nobody else stands in the
// stop's area.
// EActionUnitArrived: a unit brought in from outside the map is sent on to its destination
// (wait 5 s, move, then this action again) until it stands inside the map bounds; its
// destruction tells the mission that the vehicle arrived.
// EActionReturnToBase: the vehicle drives or flies off to its start/entry point (campaign)
// or to the nearest exit of its kind, unloads there and leaves the scene.
//
// Saved forms after the base part:
//   EActionBusWait      int32 stopping point id
//   EActionUnitArrived  bool silent
//   EActionReturnToBase bool first step | float x, y, z target | int32 target terrain
//                       | int32 remembered terrain class | int32 retries

#include "Game/objects/EAction.h"

#include "platform/engine/vmath.h"

class Actor;
class EVehicle;

class EActionBusWait : public EAction {
    Q4_ACTION_CLASS(EActionBusWait)
public:
    // The square around the stop in which the grid looks for vehicles and persons.
    static constexpr float kSearchHalfSize = 500.0f;

    using EAction::Init;
    // Refuses without a stopping point.
    bool Init(EGenericObject* owner, Actor* stoppingPoint);
    // 0 while someone other than the owner stands in the stop's area, 1 once it is empty,
    // 2 for a missing stop or an owner that is no bus or taxi.
    int32_t Update() override;
    void Abort(bool) override {}
    // Owner; Data0 the stopping point id.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mStoppingPointId = -1;
};

class EActionUnitArrived : public EAction {
    Q4_ACTION_CLASS(EActionUnitArrived)
public:
    static constexpr float kRetryWait = 5.0f;

    EActionUnitArrived() = default;
    EActionUnitArrived(const EActionUnitArrived&) = delete;
    EActionUnitArrived& operator=(const EActionUnitArrived&) = delete;
    // Unless silent: the running mission hears that the vehicle arrived.
    ~EActionUnitArrived() override;

    using EAction::Init;
    bool Init(EGenericObject* owner, bool silent);
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    bool mSilent = false;
};

class EActionReturnToBase : public EAction {
    Q4_ACTION_CLASS(EActionReturnToBase)
public:
    enum Terrain : int32_t { kGround = 0, kWater = 1, kAir = 2 };
    static constexpr int32_t kNoTerrainClass = 20;
    // The terrain class a vehicle that keeps failing to reach its start point gets.
    static constexpr int32_t kRetryTerrainClass = 8;
    static constexpr float kRetryWait = 5.0f;
    // The exits' vehicle code for any vehicle.
    static constexpr int32_t kAnyVehicle = 500;

    // Refuses an owner that is no vehicle.
    bool Init(EGenericObject* owner) override;
    int32_t Update() override;
    // Interrupted: the blue lights come on again (not for types 20 to 24); outside free
    // play the commands are enabled again and a remembered terrain class is put back.
    void Abort(bool interrupted) override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    bool mFirstStep = true;
    VisVector_cl mTarget{0, 0, 0, 1};
    int32_t mTargetTerrain = kGround;
    int32_t mRememberedTerrainClass = kNoTerrainClass;
    int32_t mRetries = 0;

private:
    int32_t FirstStep(EVehicle& vehicle);
    int32_t LaterStep(EVehicle& vehicle);
    // Sends the vehicle to mTarget, run first: a flight for the air, else the planned move.
    void IssueMove(EVehicle& vehicle);
};
