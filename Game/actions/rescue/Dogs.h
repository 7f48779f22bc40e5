#pragma once
// The rescue dog's work with its handler (the dog is a squad person whose prototype has
// the animation "bark"; its handler leads it outside):
// - EActionCallDog: the handler whistles a dog to his side and takes it on the leash.
//   Saved form after the base part: int32 dog | bool whistle due
// - EActionMoveWithDog: the handler walks to a point once the dog stands behind him.
//   Saved form after the base part: float x, y, z | int32 phase | vector3 dog's place
// - EActionDogDig: the dog digs in the snow at its spot for a while. Saved form after the
//   base part: float remaining time (a loaded dig starts its effect again).
// Taking the dog out of its vehicle is EActionGetDog (Game/actions/entering).

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class ParticleEffect;

class EActionCallDog : public EAction {
    Q4_ACTION_CLASS(EActionCallDog)
public:
    static constexpr float kFollowDistance = 250.0f;

    using EAction::Init;
    // Refuses a null dog; the handler himself as the dog calls the nearest free dog.
    bool Init(EGenericObject* owner, EGenericObject* dog);
    int32_t Update() override;
    // Owner; Data0 the dog.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mDogId = 0;
    bool mWhistleDue = true;
};

class EActionMoveWithDog : public EAction {
    Q4_ACTION_CLASS(EActionMoveWithDog)
public:
    enum Phase : int32_t { kPlaceDog = 0, kWaitForDog = 1 };
    // How near its place the dog must have come before the handler sets off.
    static constexpr float kDogNear = 10.0f;

    using EAction::Init;
    bool Init(EGenericObject* owner, float x, float y, float z);
    int32_t Update() override;
    // Owner; Data0-2 the goal.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    VisVector_cl mGoal{0, 0, 0, 1};
    int32_t mPhase = kPlaceDog;
    VisVector_cl mDogPlace{0, 0, 0, 1};
};

class EActionDogDig : public EAction {
    Q4_ACTION_CLASS(EActionDogDig)
public:
    EActionDogDig() = default;
    EActionDogDig(const EActionDogDig&) = delete;
    EActionDogDig& operator=(const EActionDogDig&) = delete;
    // The snow effect goes with the action.
    ~EActionDogDig() override;

    using EAction::Init;
    virtual bool Init(EGenericObject* dog, float seconds);
    int32_t Update() override;
    void Abort(bool interrupted) override;
    // Owner; Data0 the remaining time.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The dog stands inside a snow area (a virtual object with snow effects whose polygon
    // holds the dog's x and y).
    bool CanDigHere() const;

    float mRemaining = 0.0f;
    bool mDigStarted = false;
    ParticleEffect* mSnow = nullptr;

private:
    void DestroySnow();
};
