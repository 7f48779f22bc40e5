#pragma once
// Leading persons.
//
// EActionLinkPerson: the owner starts leading a target person, held at the target's lead
// offset in front of it; a rescue dog as owner makes the target person lead the dog.
// Saved form after the base part: int32 target id | bool ignore distance
//
// EActionUnlinkPerson: the owner lets go of the person it leads and sets it down a
// little way off. Saved form: the base part only.
//
// EActionUnfastenPerson: a rope rescue helicopter on the ground sets down the person on
// its stretcher rope. Saved form: the base part only.
//
// EActionPutFollowerInCar: a rescuer whom civilians follow puts them one after another
// into a vehicle's transport places. Saved form after the base part:
//   int32 vehicle id | uint32 state | float timer | uint32 door value | int32 follower id

#include "Game/objects/EAction.h"

class EPerson;
class EVehicle;

class EActionLinkPerson : public EAction {
    Q4_ACTION_CLASS(EActionLinkPerson)
public:
    static constexpr float kMaxDistance = 75.0f;
    static constexpr float kDogDistance = 50.0f;

    using EAction::Init;
    // Refuses without a target and a target that is the owner itself.
    bool Init(EGenericObject* owner, EGenericObject* person, bool ignoreDistance);
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mTargetId = 0;
    bool mIgnoreDistance = false;

private:
    int32_t LinkDog(EPerson& target, float distance);
};

class EActionUnlinkPerson : public EAction {
    Q4_ACTION_CLASS(EActionUnlinkPerson)
public:
    bool Init(EGenericObject* owner) override { return EAction::Init(owner); }
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;

    int32_t mReleasedId = -1;
};

class EActionPutFollowerInCar : public EAction {
    Q4_ACTION_CLASS(EActionPutFollowerInCar)
public:
    enum State : uint32_t { kChoose = 1, kWaitArrival = 2, kLoad = 3, kCloseDoor = 4, kDoorClosing = 5 };
    static constexpr float kMaxDistance = 100.0f;
    static constexpr float kDoorTime = 0.6f;
    static constexpr float kClosingTime = 0.3f;
    static constexpr float kSearchRadius = 500.0f;

    using EAction::Init;
    // Refuses a target that is no vehicle.
    bool Init(EGenericObject* owner, EGenericObject* vehicle);
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mVehicleId = -1;
    float mTimer = 0.0f;
    uint32_t mState = kChoose;
    uint32_t mDoorValue = 2;
    int32_t mFollowerId = -1;

private:
    bool IsSuitable(EPerson* person) const;
    int32_t Choose(EVehicle& vehicle);
};

class EActionUnfastenPerson : public EAction {
    Q4_ACTION_CLASS(EActionUnfastenPerson)
public:
    static constexpr int32_t kRopeHelicopter = 102;

    bool Init(EGenericObject* owner) override { return EAction::Init(owner); }
    int32_t Update() override;
    void Abort(bool /*interrupted*/) override {}
};
