#pragma once
// Code 2: the bridge layer. It carries a small pontoon boat and two side supports as part
// objects (records "boat", "support1", "support2"), lowers the boat on its rope into the
// water, lets it fall the last stretch, and has it fetch the bridge segments the crane
// lowers and tow them to the bridge install point, where each is laid.
//
// The install action drives the phases (the load state):
//   0 boat on the truck, 1 hanging on the rope, 2 falling, 3 afloat and idle (where every
//   phase ends), 4, 5 driving to its working position, 6 a segment falling into the
//   water, 7 driving to the segment, 8, 9, 10 towing and laying it, 11 driving away.
// Its winch drives the rope toward the length last asked for at 200 units per second,
// standing within 2 of it.

#include "Game/vehicles/kinds/EVehicleKind.h"

class EBridgeInstallPoint;
class EObject;
class EPrototype;
class ParticleEffect;
class VCompiledTechnique;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;

class EVehicleKindBLF : public EVehicleKind {
public:
    static constexpr float kWinchSpeed = 200.0f;
    static constexpr float kWinchTolerance = 2.0f;
    static constexpr int32_t kBoatOnHook = 1, kBoatFalling = 2, kLoadAtRest = 3, kSegmentOnHook = 4,
                             kSegmentLowering = 5, kSegmentLetGo = 6, kPushSegment = 7, kJoinSegment = 8,
                             kFoldEnds = 11;
    static constexpr float kDriveSpeed = 120.0f;
    static constexpr float kReach = 10.0f;
    // Free fall: g (4.905 = g/2 in metres) in units of 2 cm.
    static constexpr float kFallFactor = 4.905f * 50.0f;
    static constexpr float kBobLimit = 7.5f;
    static constexpr float kBobSettle = 0.2f;
    static constexpr float kBobRate = 6.0f;
    static constexpr const char16_t* kBridgePrototype = u"mod:Prototypes/Vehicles/TEC/fgrb_ponton_super.q4p";
    static constexpr const char16_t* kSplashSound = u"mod:Audio/FX/Misc/splashponton.wav";
    static constexpr const char16_t* kMotorStart = u"mod:Audio/FX/vehicles/Motorboat01.wav";
    static constexpr const char16_t* kMotorLoop = u"mod:Audio/FX/vehicles/Motorboat02.wav";
    static constexpr const char16_t* kBridgeSound = u"mod:/Audio/FX/vehicles/Thwbridge01.wav";
    // The rope: a strip of this half width facing the camera, the texture repeating every
    // 50 along it.
    static constexpr float kRopeHalfWidth = 2.5f;

    using EVehicleKind::EVehicleKind;
    ~EVehicleKindBLF() override;

    // Saved form after the vehicle's: int32 pontoon (its own id once free, -2 on the
    // truck, -1 none) | int32 segment (-1 none) | splash point (3 floats) | final rotation
    // (9 floats) | bridge prototype path | roll, pitch, roll target, pitch target (floats) |
    // bool reserved | bool splash [effect] | int32 install point (-1 none) | drive, turn,
    // pickup, segment offset, tow and segment targets (3 floats each) | int32 phase |
    // int32 motor sound | bool rope on | float rope length | rope top, rope bottom (3
    // floats each) | float rope target | bool segment hanging | float animation time |
    // float fall time | float fall height.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // The rope's running flag and length against the vehicle's network copy. Mode 0 asks
    // how urgent a send is: 2 for a changed flag or a length off by more than 50, 1 off by
    // more than 1, else 0. Otherwise: bool changed [bool on] | bool changed [float length].
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;

    // The parts and the bridge prototype; false without the boat (the truck then is a
    // plain vehicle).
    bool Init() override;
    // The winch, the parts on the truck, the hanging segment, the phase and the bobbing.
    bool Update() override;
    bool UpdateOnClient() override;
    void OnDestroyed() override;
    void ReleaseResources() override;

    // Plays "out" or "in" on both supports.
    void PlaySupportAnimation(bool out);
    void SetArmsOut(bool out) { PlaySupportAnimation(out); }
    // The winch drives toward the length; 0 or less stops it where it is and hides the
    // rope, without touching its length.
    void SetRopeLength(float length);
    float GetRopeLength() const { return mRopeLength; }
    // The flag and the drawn strip together (the strip is redrawn while shown).
    void SetRopeVisible(bool visible);
    VisMeshBufferObject_cl* GetRopeObject() const { return mRopeObject; }
    // "GoHome", "GoHomeButton" (only when the vehicle has it), "MoveTo" and "Install".
    void SetMoveCommandsEnabled(bool on);
    void SetInstallCommandsEnabled(bool on) { SetMoveCommandsEnabled(on); }
    // The hook's tip: 110 along the bone "bone05" of the truck's current pose from that
    // bone; the truck's position without a skeleton, such a bone or a pose. The rope
    // hangs from it.
    VisVector_cl& GetHookTip(VisVector_cl& out) const;
    // With an install point: the boat goes free of the truck and the targets of its later
    // phases are set from the point (see ReleasePontoon); then it falls.
    void LaunchBoat();
    void ReleasePontoon(int32_t unused);
    // With an install point: a segment from the bridge prototype hangs on the hook.
    void CreateSegment();
    void CreateBridge();
    // With an install point and a segment: the segment goes down into the water.
    void PlaceSegment();
    // With an install point and a segment: the segment's height becomes the fall height,
    // the fall time 0 and the phase 6 (the segment lets go); the install action's name for
    // it is TakeOverBridge.
    void DropBridge();
    void TakeOverBridge() { DropBridge(); }

    // The part objects and their places on the truck.
    EObject* mPontoon = nullptr;
    EObject* mSupport1 = nullptr;
    EObject* mSupport2 = nullptr;
    VisVector_cl mPontoonOffset{0, 0, 0, 1};
    VisMatrix3x3_cl mPontoonRotation;
    VisVector_cl mSupport1Offset{0, 0, 0, 1};
    VisMatrix3x3_cl mSupport1Rotation;
    VisVector_cl mSupport2Offset{0, 0, 0, 1};
    VisMatrix3x3_cl mSupport2Rotation;
    // The segment being lowered or towed; null once it is laid.
    EGenericObject* mBridge = nullptr;
    EPrototype* mBridgeProto = nullptr;

    VisVector_cl mSplashPos{0, 0, 0, 1};
    VisVector_cl mDriveTarget{0, 0, 0, 1};
    VisVector_cl mTurnTarget{0, 0, 0, 1};
    VisVector_cl mPickupPoint{0, 0, 0, 1};
    VisVector_cl mBridgeOffset{0, 0, 0, 1};
    VisVector_cl mTowTarget{0, 0, 0, 1};
    VisVector_cl mBridgeTarget{0, 0, 0, 1};
    VisMatrix3x3_cl mFinalRotation;

    // The phase (the install action sets and reads it).
    int32_t mLoadState = 0;
    float mRoll = 0.0f, mPitch = 0.0f;
    float mRollTarget = 0.0f, mPitchTarget = 0.0f;
    ParticleEffect* mSplash = nullptr;
    EBridgeInstallPoint* mInstallPoint = nullptr;
    int32_t mMotorSound = 0;

    // The rope's strip from the hook tip to the rope's end, hidden at first.
    VisMeshBuffer_cl* mRopeMesh = nullptr;
    VisMeshBufferObject_cl* mRopeObject = nullptr;
    VCompiledTechnique* mRopeTechnique = nullptr;

    bool mReservedFlag = false;
    VisVector_cl mRopeTop{0, 0, 0, 1};
    VisVector_cl mRopeBottom{0, 0, 0, 1};
    bool mRopeOn = false;
    bool mRopeVisible = false;
    float mRopeLength = 0.0f;
    float mRopeTarget = 0.0f;
    // Kept for the install action's older names.
    bool mWinchRunning = false;
    // The segment hangs from the rope.
    bool mSegmentOnHook = false;
    float mFallTime = 0.0f;
    float mFallHeight = 0.0f;
    bool mBridgeInstalled = false;
    bool mSegmentExists = false;
    bool mArmsOut = false;

private:
    void CreateRope();
    void ReleaseRope();
    // The strip's four corners from the hook tip to the rope's end.
    void DrawRope();
    void PlaceOnTruck(EObject* part, const VisVector_cl& offset, const VisMatrix3x3_cl& rotation);
    void RunPhase();
    void Bob();
    // One drive step of the pontoon toward the target (horizontal, 120/s); true on arrival.
    bool DriveTo(const VisVector_cl& target);
    // Turns the pontoon about the vertical toward the direction by the step (degrees) while
    // its axis (x, or -x) is more than the tolerance off; true when on course.
    bool TurnToward(const VisVector_cl& direction, bool negativeX, float tolerance, float step);
    // A fall step of the object from mFallHeight; true once it has reached the height.
    bool Fall(EGenericObject& object, float floor);
    void Splash(EGenericObject& at);
    void TowSegment();
    void ComputeApproach();
    float PontoonLength() const;
};
