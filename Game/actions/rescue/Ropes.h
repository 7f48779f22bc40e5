#pragma once
// Rope work from the rescue helicopters (codes 22 and 102).
// - EActionLetDownOnRope: puts down at a point what the helicopter carries: the person on
//   its stretcher rope or, for the rope rescue helicopter without one, the person in its
//   transport place, who goes down on the winch rope. The helicopter must hover within
//   100 of the point. Saved form after the base part:
//     int32 step | float timer | vector3 drop point | int32 winch sound | bool stretcher |
//     int32 person
// - EActionLiftWithRope: the rope rescue helicopter lifts a victim it hovers over (within
//   30) on its stretcher rope into its transport place. Saved form after the base part:
//     int32 victim | int32 step | float timer | int32 house permission | int32 reserved
//     person (-1) | int32 winch sound | int32 reserved value (from archive version 274)
// A loaded action with a winch sound starts the winch again on this machine.

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EVehicle;
class EPerson;
class EVehicleKindHelicopter;

class EActionLetDownOnRope : public EAction {
    Q4_ACTION_CLASS(EActionLetDownOnRope)
public:
    static constexpr float kDoorTime = 2.0f;

    EActionLetDownOnRope() = default;
    EActionLetDownOnRope(const EActionLetDownOnRope&) = delete;
    EActionLetDownOnRope& operator=(const EActionLetDownOnRope&) = delete;
    ~EActionLetDownOnRope() override;

    using EAction::Init;
    bool Init(EGenericObject* owner, float x, float y, float z);
    int32_t Update() override;
    // Interrupted after it began, the helicopter takes orders again.
    void Abort(bool interrupted) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    VisVector_cl mDropPoint{0, 0, 0, 1};
    int32_t mStep = 1;
    float mTimer = 0.0f;
    int32_t mWinchSound = 0;
    bool mStretcher = true;
    int32_t mPersonId = -1;

private:
    int32_t End(EVehicle& helicopter);
};

class EActionLiftWithRope : public EAction {
    Q4_ACTION_CLASS(EActionLiftWithRope)
public:
    static constexpr float kDoorTime = 2.0f;
    static constexpr float kReach = 30.0f;
    // The archive version from which the reserved value is saved.
    static constexpr int kReservedValueVersion = 274;

    EActionLiftWithRope() = default;
    EActionLiftWithRope(const EActionLiftWithRope&) = delete;
    EActionLiftWithRope& operator=(const EActionLiftWithRope&) = delete;
    ~EActionLiftWithRope() override;

    using EAction::Init;
    // Refuses a null victim.
    bool Init(EGenericObject* owner, EGenericObject* victim);
    int32_t Update() override;
    void Abort(bool interrupted) override;
    // Owner; Data0 the victim; Data1 points at the house permission, which a mission's
    // action hook may set to let a victim in an open house be lifted.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mVictimId = -1;
    int32_t mStep = 1;
    float mTimer = 0.0f;
    int32_t mHousePermission = 0;
    int32_t mWinchSound = 0;
    int32_t mReservedValue = 0;
};

// EActionLetDownEngineer: the rope rescue helicopter (code 102) lets its engineer (the
// passenger who can "Repair") down on the winch rope. Saved form after the base part:
//   int32 step | float timer | int32 engineer (-1 none) | int32 winch sound
class EActionLetDownEngineer : public EAction {
    Q4_ACTION_CLASS(EActionLetDownEngineer)
public:
    static constexpr float kDoorTime = 2.0f;

    EActionLetDownEngineer() = default;
    EActionLetDownEngineer(const EActionLetDownEngineer&) = delete;
    EActionLetDownEngineer& operator=(const EActionLetDownEngineer&) = delete;
    ~EActionLetDownEngineer() override;

    bool Init(EGenericObject* owner) override;
    int32_t Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mStep = 1;
    float mTimer = 0.0f;
    int32_t mEngineerId = -1;
    int32_t mWinchSound = 0;
};

// EActionLetDownPolice: the special police helicopter (code 301) lets all its passengers
// down one after another; each steps 40 aside while others follow, and the door closes
// after the last. Saved form after the base part:
//   int32 step | float timer | int32 person on the rope (-1 none) | int32 winch sound
class EActionLetDownPolice : public EAction {
    Q4_ACTION_CLASS(EActionLetDownPolice)
public:
    static constexpr float kDoorTime = 2.0f;
    static constexpr float kStepAside = 40.0f;

    EActionLetDownPolice() = default;
    EActionLetDownPolice(const EActionLetDownPolice&) = delete;
    EActionLetDownPolice& operator=(const EActionLetDownPolice&) = delete;
    ~EActionLetDownPolice() override;

    bool Init(EGenericObject* owner) override;
    int32_t Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mStep = 0;
    float mTimer = 0.0f;
    int32_t mPersonId = -1;
    int32_t mWinchSound = 0;
};

namespace rescue {
// The winch's looping sound at the helicopter, on this machine only; 0 stops nothing.
int32_t StartWinch(const EGenericObject& helicopter);
void StopWinch(int32_t& sound);
} // namespace rescue
