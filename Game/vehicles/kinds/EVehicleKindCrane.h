#pragma once
// The controllers of the two vehicles with a boom: the crane (code 1) and the bridge
// layer (code 2). Their set-up, bridge and crane actions drive them one bounded step per
// tick and wait for the step to report its goal reached.

#include "Game/vehicles/kinds/EVehicleKind.h"
// The bridge layer (code 2) has a header of its own; the boom's users find it here too.
#include "Game/vehicles/kinds/EVehicleKindBridge.h"

class Actor;
class ECollisionObject;
class EGenericObject;
class VCompiledTechnique;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;

class EBridgeInstallPoint;

// Where the crane's six parts stand: base, arm, sections 2 to 4 and hook, in that order.
struct ECranePose {
    VisVector_cl position[6] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
                                {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    VisMatrix3x3_cl rotation[6];
};

// Code 1: the crane, with its supports, its boom of four arms and its hook. The pose is
// four values (boom pitch, turn, extension and rope length) that the goal steps move in
// bounded steps; every update places the parts from them and, left idle without a load,
// the crane folds back into its transport pose.
//
// Saved form after the vehicle's (no version of its own):
//   5 matrices: arm 1 to 4 and base rotation | float turn | matrix hook rotation |
//   3 floats: rope length, pitch, extension | 3 floats: x of the arm 2, 3, 4 pivots |
//   bool lift state | int32 load | bool reserved | bool load flag | bool busy |
//   int32 work sound | int32 load placement | matrix load rotation | 3 floats load offset |
//   float load mark | bool blocked | bool aligned | 2 quaternions align from, to |
//   float align fraction
// Saves before kAlignQuaternionVersion hold the two align rotations as matrices.
class EVehicleKindBKF : public EVehicleKind {
public:
    enum Part { kBasePart = 0, kArmPart, kArm2Part, kArm3Part, kArm4Part, kHookPart, kPartCount };
    static constexpr float kMinPitch = -60.0f;
    static constexpr float kMinHookDrop = -2000.0f;
    static constexpr const char16_t* kWorkSound = u"mod:Audio/FX/Vehicles/Basket01.wav";
    static constexpr const char16_t* kDropSound = u"mod:Audio/FX/Vehicles/Dropdown01.wav";
    static constexpr int kAlignQuaternionVersion = 297;

    using EVehicleKind::EVehicleKind;
    ~EVehicleKindBKF() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // An old form without a load id: the load that hangs on the truck (its attached
    // object) is on the hook again.
    void OnLoaded() override;
    // False for a wreck; the six parts, their offsets, lengths and pivots, the pose at rest.
    bool Init() override;
    bool Update() override;
    bool UpdateOnClient() override;
    bool UpdateChildTransforms(const VisVector_cl& motion) override;
    void OnDestroyed() override;
    void ReleaseResources() override;
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;
    void InterpolateNetState() override;

    // ---- the pose: each step clamps instead of failing ----
    float GetMaxExtension() const { return 0.7f * mLengths[1] + 0.9f * mLengths[2] + 0.9f * mLengths[3]; }
    // The whole reach from the base: the arm and the telescope out to its end.
    float GetReach() const { return mLengths[0] + GetMaxExtension(); }
    void Extend(float amount);
    void Elevate(float degrees);
    void Turn(float degrees);
    void MoveHook(float amount);
    // Up by at most 4; true once the hook is within 4 of the top.
    bool RaiseHookStep();
    bool MoveHookToHeight(float z);
    // Goal steps: one bounded step toward the point; true once there.
    bool ExtendTowards(const VisVector_cl& point);
    bool ElevateTowards(const VisVector_cl& point);
    bool TurnTowards(const VisVector_cl& point);
    bool AimAtObject(EGenericObject* object, bool high);
    bool PrepareLift();
    // Folds one step toward the transport pose; true once folded.
    bool Park();
    bool IsInTransportPose() const;
    // ---- queries ----
    float GetMinReach() const;
    // The boom pitch that points the arm at the point (degrees, negative raised).
    float ElevationTo(const VisVector_cl& point) const;
    bool CanReach(const VisVector_cl& offset, const VisVector_cl& point) const;
    bool CanLift(const VisVector_cl& offset, EGenericObject* object) const;
    bool GetHookTarget(int kind, EGenericObject* object, VisVector_cl& out) const;
    float GroundHeightAround(float radius, const VisVector_cl& point) const;
    float GetDropHeight(float radius, const VisVector_cl& point) const;
    static float ShapeBottom(const EGenericObject& object);
    // ---- placing ----
    void ComputePose(ECranePose& pose) const;
    // The parts to their pose, the ropes, then the load on the hook.
    void PlaceCrane();
    // The hooked load follows the hook; a long load turns across the boom over 100 ticks.
    void CarryLoad();
    void SetRopeVisible(int index, bool on);
    bool IsRopeVisible(int index) const { return index >= 0 && index < 2 && mRopeVisible[index]; }
    EGenericObject* GetPart(int part) const {
        return part >= 0 && part < kPartCount ? mParts[part] : nullptr;
    }

    // The hooked load, found by identifier; null for none.
    EGenericObject* GetHookedLoad() const;
    void SetHookedLoad(EGenericObject* load);
    // From where the truck stands: 100 above the top of the load's shapes, and a point,
    // each within the boom's reach and no more than 60 degrees below its base.
    bool CanReachLoad(const EGenericObject& load) const;
    bool CanReachPosition(const VisVector_cl& point) const;
    // A standing place from which the hook reaches 100 above the top of the target's
    // shapes: the wished place in, the answer out. Points on the line from the target
    // toward the wished place come first, nearest the target first (a share of the
    // telescope plus the arm); then points on a circle every 20 degrees at the first
    // distance that has any, the one nearest the wished place (no further from it than
    // twice its distance from the target). Each point must leave the crane a free spot
    // within 50. The last question of any crane (wished place and target position) is
    // answered again without a search.
    bool FindCranePosition(VisVector_cl& position, EGenericObject& target) const;
    static void ForgetLastCraneQuery();
    // Whether the hooked load may be set down at the point: its shapes, standing on the
    // floor there, touch nothing but ground a load may rest on (objects placed on the
    // terrain whose surface a ground mover may pass), and never the crane itself. False
    // without a load.
    bool CanPlaceLoadAt(const VisVector_cl& point) const;
    // Mode 1: the load's x, y and the top of its route-finder shapes; mode 2: 75 above
    // that. False for a load without shapes.
    bool GetLoadPoint(int mode, EGenericObject& load, VisVector_cl& out) const;

    // ---- the load steps: one bounded motion of the boom per call, the load on the hook ----
    // The hook winds the load up by at most 4 until the top of its shapes reaches the
    // height (or the hook is at its top); loose debris it would touch falls free.
    bool LiftLoad(float targetHeight);
    // Carries the load toward the point: up first until its bottom clears what lies
    // around it by 75, then turning (1 degree) and running out or in (2 units) until the
    // hook hangs over the point, the boom lowered to at most 25 degrees while the load is
    // still high. An obstacle the load would meet raises the point by 10 and sets blocked.
    bool MoveLoadTo(VisVector_cl& point);
    // Sets the load down by at most 4 a step and lets it go once it stands on the floor.
    // Something in its way (other than the ground it may rest on) stops it as blocked; a
    // load coming down on the truck's own body makes the telescope run out instead.
    bool LowerLoad();
    // The order's names for the crane's steps.
    bool MoveHookAboveLoad(EGenericObject& load, bool high) { return AimAtObject(&load, high); }
    bool LowerHookTo(float height) { return MoveHookToHeight(height); }
    bool LiftLoadTo(float height) { return LiftLoad(height); }
    bool PutDownLoad() { return LowerLoad(); }
    bool RetractArms() { return PrepareLift(); }
    bool ReturnBoomToRest() { return Park(); }

    // The two ropes' strips as last drawn (top and bottom centre); for the tests and the
    // drawing code.
    VisMeshBufferObject_cl* GetRopeObject(int index) const {
        return index >= 0 && index < 2 ? mRopeObjects[index] : nullptr;
    }

    bool mSupportsOut = false;
    // The load on the hook by identifier (-1 none).
    int32_t mHookedLoadId = -1;
    // A boom, hook or load motion could not be completed.
    bool mBlocked = false;

    // Parts (base, arm, sections 2-4, hook), their prototype offsets and rotations, the
    // x lengths of the arms and the hook, and the pivots: arm from the base, sections
    // from the arm, hook from section 2.
    EGenericObject* mParts[kPartCount] = {};
    VisVector_cl mOffsets[kPartCount] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
                                         {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    VisMatrix3x3_cl mRotations[kPartCount];
    float mLengths[5] = {0, 0, 0, 0, 0}; // arm 1 to 4, hook
    VisVector_cl mPivots[kPartCount] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
                                        {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    float mHookDrop = 0.0f;
    float mElevation = 0.0f;
    float mExtension = 0.0f;
    float mTurn = 0.0f;
    bool mLiftState = false;
    bool mReservedByte = false;
    bool mLoadFlag = false;
    int32_t mLoadPlacement = 0;
    bool mBusy = false;
    int32_t mWorkSound = 0;
    VisMatrix3x3_cl mLoadRotation;
    VisVector_cl mLoadOffset{0, 0, 0, 1};
    float mLoadMark = 0.0f;
    bool mLoadAligned = false;
    // The long load's turn: from, to and the share still to go (1 at the start).
    VisQuaternion_cl mAlignFrom, mAlignTo;
    float mAlignFraction = 0.0f;
    bool mRopeVisible[2] = {false, false};
    // The last rope tops and bottoms drawn.
    VisVector_cl mRopeTops[2] = {{0, 0, 0, 1}, {0, 0, 0, 1}};
    VisVector_cl mRopeBottoms[2] = {{0, 0, 0, 1}, {0, 0, 0, 1}};

private:
    bool SearchCranePosition(VisVector_cl& position, EGenericObject& target) const;
    void ResetPivots();
    bool ReadStoredForm(EArchive& archive);
    // The highest floor of a 3 x 3 grid spaced by the size around the point, and that or
    // the highest shape top of what stands in that square (not the load).
    float FloorAround(float size, const VisVector_cl& point) const;
    float ObstacleTopAround(float size, const VisVector_cl& point) const;
    // Whether a shape the load would touch is ground it may rest on.
    bool IsRestingGround(Actor* owner, ECollisionObject* shape) const;
    void CreateRopes();
    void ReleaseRopes();
    void DrawRope(int index, const VisVector_cl& top, float hookZ);
    VisMeshBuffer_cl* mRopeMeshes[2] = {nullptr, nullptr};
    VisMeshBufferObject_cl* mRopeObjects[2] = {nullptr, nullptr};
    VCompiledTechnique* mRopeTechnique = nullptr;
};
