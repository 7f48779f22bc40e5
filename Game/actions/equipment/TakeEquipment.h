#pragma once
// Moving equipment between a person, its vehicle and the ground.
//
// EActionGetEquipment: the person takes a piece of equipment, out of a vehicle (its door
// opens, the equipment changes hands, the door closes with a thud) or directly. It may
// not be interrupted from construction on. Saved form after the base part:
//   int32 vehicle (-1: taken directly) | uint32 kind | float timer | int32 state |
//   bool take off first
// The from-vehicle flag is not saved: a loaded action takes it from the vehicle id.
//
// EActionRemoveEquipment: the person puts the equipment down; what it carried lies on
// the ground as a plain object for six seconds and then leaves. Saved form after the
// base part: int32 state | uint32 kind.
//
// EActionEquipmentToObject: while it runs, an object follows the position and rotation
// of the person's equipment model, which is hidden; it never ends by itself. Saved form
// after the base part: int32 state | int32 object. The timer is not saved.

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EGenericObject;
class EObject;

class EActionGetEquipment : public EAction {
    Q4_ACTION_CLASS(EActionGetEquipment)
public:
    enum State : int32_t { kOpenDoor = 0, kDoorOpening = 1, kTake = 2, kDoorClosing = 3 };
    static constexpr float kMaxVehicleDistance = 200.0f;
    static constexpr float kOpenTime = 0.9f;
    static constexpr float kCloseTime = 0.5f;

    EActionGetEquipment();

    using EAction::Init;
    // Directly, without a vehicle: refused for 0 and for vehicle equipment.
    bool Init(EGenericObject* owner, uint32_t kind);
    // From the vehicle, unless direct is set or the kind is no vehicle equipment (then at
    // once); refused for 0 and for a missing vehicle where one is needed.
    bool InitFromObject(EGenericObject* owner, EGenericObject* vehicle, uint32_t kind, bool direct);
    int32_t Update() override;
    // The vehicle, then the kind.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mVehicleId = 0;
    uint32_t mKind = 0;
    float mTimer = 0.0f;
    int32_t mState = kOpenDoor;
    bool mTakeOffFirst = false;
    bool mFromVehicle = false;
};

class EActionRemoveEquipment : public EAction {
    Q4_ACTION_CLASS(EActionRemoveEquipment)
public:
    enum State : int32_t { kStart = 0, kPuttingDown = 1, kLetGo = 2, kGettingUp = 3 };
    static constexpr float kLyingTime = 6.0f;

    int32_t Update() override;
    // The kind, then the state.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // A plain object of the prototype with the name, filed in the scene; null when the
    // prototype is missing.
    static EObject* CreateDroppedObject(const char* prototypePath, const char* objectName);
    // The dropped object put where the equipment was: it lies six seconds (only the
    // delete is queued behind a running action that may not be interrupted), then goes.
    static void LayDown(EGenericObject* dropped, const VisVector_cl& position,
                        const VisMatrix3x3_cl& rotation);

    uint32_t mKind = 0;
    int32_t mState = kStart;
};

class EActionEquipmentToObject : public EAction {
    Q4_ACTION_CLASS(EActionEquipmentToObject)
public:
    enum State : int32_t { kStart = 0, kFollowing = 1 };
    // The marker cross drawn at the equipment each step.
    static constexpr float kCrossLength = 500.0f;

    using EAction::Init;
    // Refused for an owner that is not a person and for a null object.
    bool Init(EGenericObject* owner, EGenericObject* object);
    int32_t Update() override;
    void Abort(bool interrupted) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mState = kStart;
    int32_t mObjectId = -1;
    float mTimer = 0.0f;
};
