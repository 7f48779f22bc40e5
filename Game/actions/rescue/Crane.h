#pragma once
// Crane work and dropping loads.
// - EActionLiftWithCrane: the crane (code 1) hooks a load and lifts it; a buoy as the target
//   stands for the sunken object it marks, which is fished out (with a splash once it
//   breaks the surface). It puts its supports out first. The load stays on the hook.
//   Saved form after the base part:
//     int32 load | int32 step | int32 buoy | bool buoy-marked | bool splashed |
//     float water level | vector3 lift point | int32 release request
// - EActionDropWithCrane: the hooked load to a point, down, and the crane folded up.
//   Saved form after the base part: int32 step | vector3 drop point
// - EActionDrop: a wheel loader lays down what its bucket holds, a motor boat lets go what
//   it tows at a landing stage, a person drops what hangs on him and what he carries.
//   Saved form after the base part: int32 dropped | int32 phase | float phase start

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EVehicleKindBKF;
class ParticleEffect;

class EActionLiftWithCrane : public EAction {
    Q4_ACTION_CLASS(EActionLiftWithCrane)
public:
    enum Step : int32_t {
        kStart = 0,
        kHookAbove = 1,
        kHooking = 2,
        kLifting = 3,
        kPutDown = 4,
        kRetract = 5,
        kRest = 6
    };
    static constexpr uint32_t kLockedFlags = 0x80000000u | 0x40000000u;

    EActionLiftWithCrane();
    EActionLiftWithCrane(const EActionLiftWithCrane&) = delete;
    EActionLiftWithCrane& operator=(const EActionLiftWithCrane&) = delete;
    ~EActionLiftWithCrane() override;

    using EAction::Init;
    // Refuses a null load.
    bool Init(EGenericObject* owner, EGenericObject* load);
    int32_t Update() override;
    // Owner; Data0 the load; Data1 points at the release request, which a mission's action
    // hook may set to 1 to make the crane let the load go.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The sunken object a buoy marks (-1 none); sets the water level and buoy-marked.
    int32_t FindLoadOfBuoy(EGenericObject& buoy);

    int32_t mStep = kStart;
    VisVector_cl mLiftPoint{0, 0, 0, 1};
    int32_t mLoadId = -1;
    int32_t mBuoyId = -1;
    bool mBuoyMarked = false;
    bool mSplashed = false;
    ParticleEffect* mSplash = nullptr;
    float mWaterLevel = 0.0f;
    int32_t mReleaseRequest = 0;

private:
    int32_t Hook(EVehicleKindBKF& crane, EGenericObject& load);
};

class EActionDropWithCrane : public EAction {
    Q4_ACTION_CLASS(EActionDropWithCrane)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, float x, float y, float z);
    int32_t Update() override;
    // Owner; Data0-2 the drop point.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mStep = 0;
    VisVector_cl mDropPoint{0, 0, 0, 1};
};

class EActionDrop : public EAction {
    Q4_ACTION_CLASS(EActionDrop)
public:
    // How long the loader's bucket goes down before an object is laid on the ground.
    static constexpr float kLayDownTime = 1.2f;

    // Wheel loaders (not interruptible), motor boats and persons; nothing else.
    bool Init(EGenericObject* owner) override;
    int32_t Update() override;
    // Told: the loader stands at once with its bucket up.
    void Abort(bool notify) override;
    // Owner; Data0 the dropped count.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mDropped = 0;
    int32_t mPhase = 0;
    float mPhaseStart = 0.0f;

private:
    // One attached object: kActionContinue while the loader is still laying it down,
    // kActionFinished when the drop must end, -1 when it is down.
    int32_t LayDown(EGenericObject& object);
    void DropHere(EGenericObject& object, const VisVector_cl& point);
    void DropHandObject();
};
