#pragma once
// Small actions that mission scripts queue on their units: calling the civilians out of a
// house, drawing or holstering the pistol, turning an object by given angles over a time,
// running a named player command, checking that a vehicle is still there and intact, and
// talking to a person or, through the megaphone, to a house.
//
// Saved forms after the base part:
//   EActionEvacuate        i32 house id
//   EActionEquipWeapon     bool draw
//   EActionRotateTarget    i32 target id | f32 total | f32 remaining | f32 a | f32 b | f32 c
//   EActionExecuteCommand  text command | bool check target | i32 value | i32 target id (-1)
//                          | f32 x 3 point | bool at point
//   EActionExamineVehicle  i32 vehicle id
//   EActionNegotiate       i32 target id | bool first step | f32 talk timer

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class Actor;

class EActionEvacuate : public EAction {
    Q4_ACTION_CLASS(EActionEvacuate)
public:
    using EAction::Init;
    // Without a house: true and nothing to do. Otherwise a vehicle calling on an open house.
    bool Init(EGenericObject* owner, EGenericObject* house);
    int32_t Update() override;
    // Owner; Data0 the house id.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mHouseId = -1;
};

class EActionEquipWeapon : public EAction {
    Q4_ACTION_CLASS(EActionEquipWeapon)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, bool draw);
    int32_t Update() override;
    // Owner; Data0 the draw flag.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    static constexpr int32_t kPistol = 64;

    bool mDraw = false;
};

class EActionRotateTarget : public EAction {
    Q4_ACTION_CLASS(EActionRotateTarget)
public:
    using EAction::Init;
    // Refuses without a target or with a duration of 0 or less.
    bool Init(EGenericObject* owner, EGenericObject* target, float a, float b, float c, float duration);
    int32_t Update() override;
    // Owner; Data0 the target id.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mTargetId = -1;
    float mTotalTime = 0.0f;
    float mRemainingTime = -0.1f;
    float mA = 0.0f, mB = 0.0f, mC = 0.0f;
};

class EActionExecuteCommand : public EAction {
    Q4_ACTION_CLASS(EActionExecuteCommand)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, const BLString& command, Actor* target, int32_t value, bool checkTarget);
    bool InitAtPoint(EGenericObject* owner, const BLString& command, const VisVector_cl& point);
    // Runs the command once: 1, or 2 (the list cleared) for an unknown name or a refused
    // target.
    int32_t Update() override;
    // Owner; Data0 the check flag, Data1 the value, Data2 the target id (-1 none).
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    BLString mCommand;
    bool mCheckTarget = true;
    Actor* mTarget = nullptr;
    int32_t mValue = 0;
    VisVector_cl mPoint{0, 0, 0};
    bool mAtPoint = false;
};

class EActionExamineVehicle : public EAction {
    Q4_ACTION_CLASS(EActionExamineVehicle)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, EGenericObject* vehicle);
    // 1 next to an intact vehicle (edges at most 50 apart), else 2.
    int32_t Update() override;
    // Owner; Data0 the vehicle id.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    static constexpr float kReach = 50.0f;

    int32_t mVehicleId = 0;
};

class EActionNegotiate : public EAction {
    Q4_ACTION_CLASS(EActionNegotiate)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, EGenericObject* target);
    int32_t Update() override;
    // A negotiating person stands idle again.
    void Abort(bool interrupted) override;
    // Owner; Data0 the target id.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    static constexpr float kPersonReach = 100.0f;
    static constexpr float kHouseReach = 225.0f;
    static constexpr int32_t kMegaphone = 0x4000;

    int32_t mTargetId = 0;
    bool mFirstStep = true;
    float mTalkTimer = 0.0f;
};
