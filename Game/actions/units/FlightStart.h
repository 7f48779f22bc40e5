#pragma once
// Four scripted moves that put a vehicle into a special flight or drive state: a helicopter
// spiralling down onto a crash point, a drone climbing to its flight height, the launch of
// the fire drone from its carrier and a gangster's getaway in a car.
//
// Saved forms after the base part:
//   EActionChopperCrash        f32 x 3 crash point | f32 x 9 rotation | f32 slope | f32 speed
//                              | f32 spin | f32 tilt | i32 helicopter id   (68 bytes)
//   EActionDroneFlyUp          i32 phase | f32 start height | f32 time
//   EActionStartFWDrone        i32 phase
//   EActionStartFlightWithCar  i32 car id | i32 path id | i32 event number (-1 none; only in
//                              archives of a version above 278, read and written alike)

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EFPEvent;
class EPath;
class EVehicle;

class EActionChopperCrash : public EAction {
    Q4_ACTION_CLASS(EActionChopperCrash)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, const VisVector_cl& crashPoint, float speed);
    // One turn of the spiral; explodes the helicopter within 25 of the crash height (1).
    int32_t Update() override;
    // An interrupted crash leaves the helicopter where it is.
    void Abort(bool) override {}
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    static constexpr float kExplodeHeight = 25.0f;

    VisVector_cl mCrashPoint{0, 0, 0, 1};
    VisMatrix3x3_cl mRotation;
    float mSlope = 0.0f;
    float mSpeed = 0.0f;
    float mSpin = 0.0f;
    float mTilt = 0.0f;
    // Not saved: a loaded crash falls on from the start value.
    float mFallFactor = 0.1f;
    EVehicle* mHelicopter = nullptr;
};

class EActionDroneFlyUp : public EAction {
    Q4_ACTION_CLASS(EActionDroneFlyUp)
public:
    enum Phase : int32_t { kBegin = 0, kTakeOff = 1, kClimb = 2, kDone = 3 };
    bool Init(EGenericObject* owner) override;
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The owner's controller is the fire drone's (411).
    static bool IsFireDrone(const EGenericObject* owner);

    int32_t mPhase = kBegin;
    float mStartHeight = 0.0f;
    float mTime = 0.0f;
    bool mFireDrone = false;

private:
    void Climb();
};

class EActionStartFWDrone : public EAction {
    Q4_ACTION_CLASS(EActionStartFWDrone)
public:
    bool Init(EGenericObject* owner) override;
    int32_t Update() override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mPhase = 0;
    // The launcher prototype's child record "drone" (the model on the launcher); -1 none.
    // Not saved: a loaded launch leaves the model as it is.
    int32_t mDroneChildId = -1;

private:
    void Launch();
};

class EActionStartFlightWithCar : public EAction {
    Q4_ACTION_CLASS(EActionStartFlightWithCar)
public:
    using EAction::Init;
    // Car and path must be given.
    bool Init(EGenericObject* owner, EGenericObject* car, EPath* path, EFPEvent* event);
    // Always 1; works only for the car's driver.
    int32_t Update() override;
    // Owner; Data0 car id, Data1 path id, Data2 the event's address.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // Archives from this version on hold the event's number.
    static constexpr int kEventVersion = 279;

    int32_t mCarId = -1;
    int32_t mPathId = -1;
    EFPEvent* mEvent = nullptr;
};
