#pragma once
// Evacuating by air and unloading the evacuation transporter.
//
// EActionEvacuatePerson: the rope rescue helicopter (type 102) winches a healthy person
// up from a roof or the water and takes it aboard: door open, winch arm out, rope down,
// the person hooked on, rope up, the person aboard, arm in, door closed. The helicopter
// takes no orders meanwhile. Saved form after the base part:
//   int32 person | int32 state | float timer | int32 -1 | int32 0 | int32 winch sound
// (the last two from archive version 274; a stored winch sound starts the winch again).
//
// EActionUnloadTransEvac: the evacuation transporter (type 400) puts out its hold: all
// but three items (and every helicopter) at once, then the rest one by one through the
// door every 2 seconds, each sent to its service's gathering area (a virtual object named
// "area_vehicle_..." or "area_person_..."). Saved form after the base part:
//   int32 state | float timer | int32 door object (-1 none)

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EPerson;
class EVehicle;
class EVehicleKindBH;
class EVehicleKindTransEvac;

class EActionEvacuatePerson : public EAction {
    Q4_ACTION_CLASS(EActionEvacuatePerson)
public:
    enum State : int32_t {
        kDone = 0,
        kStart = 1,
        kDoorOpening = 2,
        kArmOut = 3,
        kRopeDown = 4,
        kHookOn = 5,
        kRopeUp = 6,
        kRopeArriving = 7,
        kArmIn = 8,
        kCloseDoor = 9,
        kDoorClosing = 10,
        kFinish = 11,
    };
    static constexpr int32_t kHelicopterType = 102;
    static constexpr float kMaxDistance = 30.0f;
    static constexpr float kDoorTime = 2.0f;
    static constexpr float kPersonWait = 5.0f;
    // The two last fields are stored from this archive version on.
    static constexpr int kVersionWinchSound = 274;
    static constexpr const char16_t* kWinchSound = u"mod:Audio/FX/Vehicles/winch01.wav";

    using EAction::Init;
    // Refuses a null person.
    bool Init(EGenericObject* owner, EGenericObject* person);
    int32_t Update() override;
    // The helicopter takes orders again once the evacuation had begun; the winch stops.
    void Abort(bool interrupted) override;
    // The person's identifier.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mPersonId = 0;
    int32_t mState = kStart;
    float mTimer = 0.0f;
    int32_t mWinchSound = 0;

private:
    int32_t Start(EVehicle* helicopter, EPerson* person);
    void HookOn(EVehicle* helicopter, EVehicleKindBH& kind, EPerson* person);
    void TakeAboard(EVehicle* helicopter, EPerson* person);
    void RestartWinch();
    void StopWinch();
};

class EActionUnloadTransEvac : public EAction {
    Q4_ACTION_CLASS(EActionUnloadTransEvac)
public:
    enum State : int32_t {
        kPlaceAtOnce = 0,
        kDoorOpening = 1,
        kVehiclesOut = 2,
        kPersonsOut = 3,
        kCloseDoor = 4,
        kDoorClosing = 5,
    };
    enum Area : int {
        kAreaVehicleAmb,
        kAreaVehiclePol,
        kAreaVehicleTec,
        kAreaVehicleFir,
        kAreaPersonAmb,
        kAreaPersonPol,
        kAreaPersonTec,
        kAreaPersonFir,
        kAreaCount,
        kNoArea = -1,
    };
    static constexpr float kOpenTime = 2.5f;
    static constexpr float kItemPace = 2.0f;
    static constexpr float kCloseTime = 1.8f;
    // While more than these remain, the rest is placed at once.
    static constexpr int kAnimatedItems = 3;

    EActionUnloadTransEvac();

    // True only for a vehicle owner.
    bool Init(EGenericObject* owner) override;
    int32_t Update() override;
    // Takes the door object out of the scene.
    void Abort(bool interrupted) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The gathering area of a vehicle type in a state (kNoArea for none), and of a person.
    static int VehicleArea(int32_t type, int32_t state);
    static int PersonArea(const EPerson* person);

    int32_t mState = kPlaceAtOnce;
    float mTimer = 0.0f;
    int32_t mDoorObjectId = -1;
    BLWString mAreaNames[kAreaCount];

private:
    void FindAreas();
    void PlaceAtOnce(EVehicle* owner, EVehicleKindTransEvac& hold);
    void PlaceDoor(EVehicle* owner, EVehicleKindTransEvac& hold);
    void VehicleOut(EVehicle* owner, EVehicleKindTransEvac& hold);
    void PersonOut(EVehicle* owner, EVehicleKindTransEvac& hold);
    EGenericObject* Door() const;

    VisVector_cl mAreas[kAreaCount];
    bool mAreaFound[kAreaCount] = {};
    VisMatrix3x3_cl mUnloadRotation;
};
