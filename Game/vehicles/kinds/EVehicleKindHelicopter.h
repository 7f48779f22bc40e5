#pragma once
// The helicopter controllers: EVehicleKindHelicopter for the police, rescue and TV
// helicopters (codes 16, 22 and 29), EVehicleKindBH for the rope rescue helicopter (102)
// and EVehicleKindSEKHC for the special police helicopter (301). All of them hover with a
// slight sway, run the rotor sound and the dust under the rotor, and show the camera icon
// for a helicopter just above the view. The rescue helicopter, BH and SEKHC have the
// stretcher rope; BH and SEKHC add the second rope with its strap, the lift arm and up to
// two persons hanging on it.
//
// The rescue actions set where a rope's end should go; while one of them runs the rope's
// length follows its target at 200 units a second (the special police helicopter's second
// rope at 600 down and 1800 up) and stops within 20 of it.
//
// Saved form of the helicopter (vectors as x, y, z):
//   text rotor sound name | bool loops | int32 rotor sound (0 when over) | int32 stretcher
//   person | bool dust effect (+ its state) | float pitch, pitch step, roll, roll step |
//   vector searchlight aim | float rope length | vector rope top, bottom, side, view |
//   bool rope active | vector rope target
// BH and SEKHC append:
//   bool second rope active | float second rope length | vector second top, bottom, target |
//   int32 first, second hanging person (-1 none) | vector lift-arm offset | 3x3 lift-arm rotation

#include "Game/vehicles/kinds/EVehicleKind.h"
#include "re_dodeziz/string.h"

class EObject;
class EPerson;
class EPlaneVolume;
class EScene;
class ParticleEffect;
class VCompiledTechnique;
class VisBaseEntity_cl;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;

// The camera-under-helicopter icon as the world sees it: a small dialog of the interface
// ("base:gui/CameraUnderHeliIcon/cameraUnderHeli.xml") whose button selects the helicopter
// it holds. The interface installs its own; the stand-in keeps only what it was told.
class HeliCameraIcon {
public:
    static constexpr const char* kLayout = "base:gui/CameraUnderHeliIcon/cameraUnderHeli.xml";
    virtual ~HeliCameraIcon() = default;
    virtual bool IsAttached() const { return mAttached; }
    virtual bool IsVisible() const { return mVisible; }
    // Opens the dialog (attached and visible), shows or hides an attached one.
    virtual void Open() { mAttached = mVisible = true; }
    virtual void Show() { mVisible = true; }
    virtual void Hide() { mVisible = false; }
    // The icon's left edge in the interface's screen points (its top is 0).
    virtual void SetLeft(float left) { mLeft = left; }
    virtual void SetHelicopterId(int32_t id) { mHelicopterId = id; }
    int32_t GetHelicopterId() const { return mHelicopterId; }
    float GetLeft() const { return mLeft; }

    static HeliCameraIcon& Get();
    // Null puts the stand-in back.
    static void Install(HeliCameraIcon* icon);

protected:
    bool mAttached = false;
    bool mVisible = false;
    float mLeft = 0.0f;
    int32_t mHelicopterId = -1;
};

class EVehicleKindHelicopter : public EVehicleKind {
public:
    static constexpr float kRopeSpeed = 200.0f;
    static constexpr float kRopeStopDistance = 20.0f;
    static constexpr float kRopeArrivedDistance = 40.0f;
    // The rope hangs from this far above its hook; the stretcher sits this far below its end.
    static constexpr float kRopeTopHeight = 40.0f;
    static constexpr float kStretcherDepth = 40.0f;
    // Sway limits (degrees) and the rope ribbon's half width.
    static constexpr float kPitchLimit = 3.0f;
    static constexpr float kRollLimit = 1.6f;
    static constexpr float kRopeHalfWidth = 2.5f;
    // The searchlight: how far a followed object may be, within which angle of the heading,
    // how far ahead it looks otherwise and how far its aim moves per step.
    static constexpr float kFollowLightRange = 750.0f;
    static constexpr float kFollowLightAngle = 20.0f;
    static constexpr float kLightAhead = 500.0f;
    static constexpr float kLightStep = 75.0f;
    // The camera icon: the column below a helicopter, the camera's reach and the icon's half width.
    static constexpr float kIconColumn = 3000.0f;
    static constexpr float kIconRange = 10000.0f;
    static constexpr float kIconHalfWidth = 24.0f;
    static constexpr int32_t kRescueHelicopter = 22;
    static constexpr int32_t kRopeRescueHelicopter = 102;
    static constexpr int32_t kLandingClass = 12;
    static constexpr int32_t kPersonClass = 10;
    static constexpr float kRotorVolume = 0.3f;
    static constexpr const char* kRotorSound = "mod:Audio/FX/Vehicles/Rotor01.wav";
    static constexpr const char* kRopeRotorSound = "mod:Audio/FX/Vehicles/Thwrotor01.wav";
    static constexpr const char* kDustEffect = "helidust01";

    EVehicleKindHelicopter(EVehicle* vehicle, int32_t code) : EVehicleKind(vehicle, code) {}
    ~EVehicleKindHelicopter() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool IsHelicopterKind() override { return true; }
    bool Init() override;
    bool Update() override;
    bool UpdateOnClient() override;
    // The person on the stretcher falls with the helicopter: out at its place, killed
    // (reason 3) and shown again. The wreck is placed on the ground.
    void OnDestroyed() override;
    // Rotor sound (here only), dust, stretcher and rope ribbon.
    void ReleaseResources() override;
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;
    void InterpolateNetState() override;

    virtual void SetRopeVisible(bool visible);
    virtual const char* GetEmptyStretcherModel() const;
    virtual const char* GetFullStretcherModel() const;

    // ---- the stretcher rope ----
    bool HasRopeLoad() const override { return mStretcherPersonId > 0; }
    EGenericObject* GetStretcherPerson() const override;
    void SetStretcherPerson(EGenericObject* person) override;
    void HideRope() override;
    // The rope's end is less than 40 from its target's height.
    bool IsRopeAtTarget() const;
    // The rope goes out toward the point (the stretcher shown); toward the point only; back
    // to the helicopter (100 below it with someone on the stretcher); to the helicopter.
    void LowerRopeTo(float x, float y, float z, float w);
    void SetRopeTarget(float x, float y, float z, float w);
    void RaiseRope();
    void SetRopeTargetToVehicle();
    // 30 above the helicopter: the stretcher pulled in with its load.
    void RaiseRopeAboveVehicle();
    // A new stretcher entity from the empty or full model, at the origin.
    void UpdateStretcherModel();
    // The stretcher person could be set down at the position (see CanPlacePersonAt).
    bool CanPlaceStretcherPersonAt(EGenericObject* ground, const VisVector_cl& position) const;
    // Without a ground object the area must take persons; a person with shapes is tested on
    // the floor there (150 above the position). False without a person.
    static bool CanPlacePersonAt(EGenericObject* person, EGenericObject* ground,
                                 const VisVector_cl& position);

    // ---- landing ----
    // The first of the headings 0, 45, 90, 135 (degrees) at which the helicopter fits at the
    // position; -1 when none does or the ground (the object's own factor, else the
    // area's) takes no helicopter.
    float FindLandingHeading(EGenericObject* ground, const VisVector_cl& position) const;

    // ---- flight effects ----
    // The rotor sound at the helicopter, replacing the one playing; a looping one is
    // attached to the vehicle.
    void PlayRotorSound(const char16_t* file, bool loop);
    bool IsRotorSoundPlaying() const;
    // The dust under the rotor at the offset from the helicopter (the clients are told).
    void StartHeliDust(const VisVector_cl& offset, float strength);
    void StartDustEffect() override { StartHeliDust(VisVector_cl(0, 0, 0), 1.0f); }
    int GetDustRequests() const { return mDustRequests; }
    const VisVector_cl& GetLastDustOffset() const { return mLastDustOffset; }
    ParticleEffect* GetDustEffect() const { return mDustEffect; }

    // ---- the second rope (BH and SEKHC) ----
    virtual void LowerSecondRopeTo(float /*x*/, float /*y*/, float /*z*/, float /*w*/, EPerson* /*person*/) {}
    virtual void RaiseSecondRope(EPerson* /*first*/, EPerson* /*second*/) {}
    virtual bool IsSecondRopeAtTarget() const { return true; }
    virtual void HideSecondRope() {}

    // ---- camera icon ----
    // The helicopter is out of view while the column 3000 below it is in view.
    static bool IsJustAboveView(EVehicle* helicopter, const EPlaneVolume& view, const VisVector_cl& camera);
    // The last helicopter in identifier order that passes the view test within 10000 of the
    // camera; -1 when none.
    static int32_t FindCameraIconHelicopter(EScene& scene, const EPlaneVolume& view,
                                            const VisVector_cl& camera);

    // The sway (degrees) turns only the vehicle's entity.
    void Sway();
    const VisMatrix3x3_cl& GetSwayRotation() const { return mSwayRotation; }
    // The light's direction in the helicopter's frame (d, 0, h) after the last aim.
    const VisVector_cl& GetSearchlightDirection() const { return mSearchlightDirection; }
    void MoveSearchlightAim();

    int32_t mRotorSound = 0;
    // The person lying on the stretcher (-1 none; above 0 loaded).
    int32_t mStretcherPersonId = -1;
    ParticleEffect* mDustEffect = nullptr;
    float mSwayPitch = 0.0f;
    float mSwayPitchStep = 0.07f;
    float mSwayRoll = 0.0f;
    float mSwayRollStep = 0.025f;
    VisVector_cl mSearchlightAim{0, 0, 0, 1};
    VisVector_cl mSearchlightTarget{0, 0, 0, 1};
    VisBaseEntity_cl* mStretcherEntity = nullptr;
    float mRopeLength = 0.0f;
    VisVector_cl mRopeTop{0, 0, 0, 1};
    VisVector_cl mRopeBottom{0, 0, 0, 1};
    VisMeshBuffer_cl* mRopeMesh = nullptr;
    VisMeshBufferObject_cl* mRopeMeshObject = nullptr;
    // The ribbons' technique, shared by both ropes and held until the controller goes.
    VCompiledTechnique* mRopeTechnique = nullptr;
    VisVector_cl mRopeSide{0, 0, 0, 1};
    VisVector_cl mRopeView{0, 0, 0, 1};
    bool mRopeActive = false;
    VisVector_cl mRopeTarget{0, 0, 0, 1};
    BLString mRotorSoundName;
    bool mRotorSoundLoops = false;
    bool mIconShown = false;
    // The rope length received last (clients move toward it).
    float mReceivedRopeLength = 0.0f;
    // Dust requests since construction (not saved).
    int mDustRequests = 0;
    VisVector_cl mLastDustOffset{0, 0, 0, 1};
    VisMatrix3x3_cl mSwayRotation;
    VisVector_cl mSearchlightDirection{0, 0, 0, 1};

protected:
    // Moves a rope's length one step toward its target: longer while its end is above the
    // target, shorter below.
    static void FollowTarget(float& length, const VisVector_cl& bottom, const VisVector_cl& target,
                             float down = kRopeSpeed, float up = kRopeSpeed);
    // Whether the stretcher rope's length follows its target this step.
    virtual bool IsStretcherRopeWorked() const;
    // The rope mesh and its drawn object; the stretcher entity from the model, invisible.
    void CreateRopeMesh(VisMeshBuffer_cl*& mesh, VisMeshBufferObject_cl*& object);
    static void ReleaseRopeMesh(VisMeshBuffer_cl*& mesh, VisMeshBufferObject_cl*& object);
    void CreateStretcher(const char* model);
    void RemoveStretcher();
    // The four vertices of a ribbon from top to bottom facing the camera.
    static void WriteRibbon(VisMeshBuffer_cl* mesh, const VisVector_cl& top, const VisVector_cl& bottom,
                            float halfWidth, float length, VisVector_cl* side, VisVector_cl* view);
    // Init's common start: dust, rotor sound and stretcher person cleared.
    void ResetFlightState();
    void UpdateRotorSound();
    void UpdateDust();
    void UpdateStretcherRotation();
    void UpdateRope();
    void UpdateSearchlight();
    void ResetSearchlight();
    void UpdateCameraIcon();
    void DestroyDust();
    // Gives the stretcher person the vehicle's death (OnDestroyed's first half).
    void DropStretcherPerson();
    // The running flight action's followed object, if it is "EActionHeliFollow".
    EGenericObject* GetFollowedObject() const;
    // The controller of the vehicle's network copy, when it is one of these.
    EVehicleKindHelicopter* NetReference() const;
};

// The two helicopters with a second rope: its ribbon, its end and target, the persons
// hanging on it, the strap at its end and the lift arm riding on the helicopter.
class EVehicleKindRopeHelicopter : public EVehicleKindHelicopter {
public:
    using EVehicleKindHelicopter::EVehicleKindHelicopter;
    ~EVehicleKindRopeHelicopter() override;
    static constexpr const char* kStrapPrototype = "mod:Prototypes/Objects/ObjectChildren/fgr_t_strap01.q4p";
    static constexpr uint32_t kHiddenFlag = 0x2000;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // Hanging persons the scene does not know any more are let go.
    void OnLoaded() override;
    bool Init() override;
    bool Update() override;
    bool UpdateOnClient() override;
    // As the helicopter's; nobody hangs on the second rope afterwards.
    void OnDestroyed() override;
    // The second ribbon, the lift arm and the strap.
    void ReleaseResources() override;
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;
    void InterpolateNetState() override;

    void HideSecondRope() override;
    // The first passenger who repairs could be let down at the position: the ground takes
    // persons and a box of his radius + 45 by radius + 45 and his height is free there.
    bool CanLetDownRepairerAt(EGenericObject* ground, const VisVector_cl& position) const;

    // The hooks of the two ropes in the helicopter's frame.
    virtual VisVector_cl GetFirstHookOffset() const = 0;
    virtual VisVector_cl GetSecondHookOffset() const = 0;
    // The second rope's hook turned by the helicopter's rotation (add the position for the
    // world point).
    VisVector_cl GetPersonRopeAttachment() const;
    // The lift arm placed on the helicopter.
    void PlaceLiftArm();
    EGenericObject* GetWinchArm() const;
    EGenericObject* GetStrap() const;
    void ClearHangingPersons() { mFirstHangingId = mSecondHangingId = -1; }
    EPerson* GetHangingPerson(int index) const;

    VisMeshBuffer_cl* mSecondRopeMesh = nullptr;
    VisMeshBufferObject_cl* mSecondRopeMeshObject = nullptr;
    bool mSecondRopeActive = false;
    float mSecondRopeLength = 0.0f;
    VisVector_cl mSecondRopeTop{0, 0, 0, 1};
    VisVector_cl mSecondRopeBottom{0, 0, 0, 1};
    VisVector_cl mSecondRopeTarget{0, 0, 0, 1};
    // The persons on the second rope, by identifier (-1 none).
    int32_t mFirstHangingId = -1;
    int32_t mSecondHangingId = -1;
    // Lift arm and strap belong to the controller (also listed in the attached objects).
    EObject* mLiftArm = nullptr;
    EObject* mStrap = nullptr;
    VisVector_cl mLiftArmOffset{0, 0, 0, 1};
    VisMatrix3x3_cl mLiftArmRotation;
    float mReceivedSecondRopeLength = 0.0f;

protected:
    bool IsStretcherRopeWorked() const override;
    // The actions during which the second rope follows its target, and its speeds.
    virtual bool IsSecondRopeWorked() const = 0;
    virtual float SecondRopeDownSpeed() const { return kRopeSpeed; }
    virtual float SecondRopeUpSpeed() const { return kRopeSpeed; }
    virtual float RibbonHalfWidth() const { return kRopeHalfWidth; }
    // Draws the active ropes and places what hangs on them.
    virtual void UpdateRopes() = 0;
    // A rope's top: the hook turned by the rotation, raised by 40.
    VisVector_cl HookTop(const VisVector_cl& hook) const;
    void DeletePart(EObject*& part);
    void CreateLiftArmAndStrap();
    // The hanging person received from a peer: looked up and placed (never at a non-finite place).
    void ReadHangingPerson(EArchive& archive, int32_t& id);
};

// Code 102: the rope rescue helicopter, with the stretcher rope at the first hook and the
// second rope at the other, on which the lift arm ("liftarm") plays "out" and "in".
class EVehicleKindBH : public EVehicleKindRopeHelicopter {
public:
    static constexpr float kStretcherHook[3] = {33.0f, -55.0f, 35.0f};
    static constexpr float kWinchHook[3] = {-10.0f, 80.0f, 35.0f};
    // A person hangs this far below the second rope's end.
    static constexpr float kHangingDepth = 115.0f;

    using EVehicleKindRopeHelicopter::EVehicleKindRopeHelicopter;

    const char* GetEmptyStretcherModel() const override;
    const char* GetFullStretcherModel() const override;
    VisVector_cl GetFirstHookOffset() const override { return mFirstHookOffset; }
    VisVector_cl GetSecondHookOffset() const override { return mSecondHookOffset; }

    // Second target 100 above the point; the first hanging person.
    void LowerSecondRopeTo(float x, float y, float z, float w, EPerson* person) override;
    // Second target 100 above the helicopter with the two hanging persons.
    void RaiseSecondRope(EPerson* first, EPerson* second) override;
    bool IsSecondRopeAtTarget() const override;

    VisVector_cl mFirstHookOffset{kStretcherHook[0], kStretcherHook[1], kStretcherHook[2], 1};
    VisVector_cl mSecondHookOffset{kWinchHook[0], kWinchHook[1], kWinchHook[2], 1};

protected:
    bool IsSecondRopeWorked() const override;
    void UpdateRopes() override;
};

// Code 301: the special police helicopter. Its second rope lets the officers down one
// after another at 600 a second and winds up at 1800; the officer on it swings with it.
class EVehicleKindSEKHC : public EVehicleKindRopeHelicopter {
public:
    static constexpr float kFirstHook[3] = {33.0f, -55.0f, 35.0f};
    static constexpr float kSecondHook[3] = {10.0f, 20.0f, 35.0f};
    static constexpr float kRopeDownSpeed = 600.0f;
    static constexpr float kRopeUpSpeed = 1800.0f;
    static constexpr float kRibbonHalfWidth = 1.5f;
    // The officer rides this far below the rope's end.
    static constexpr float kRidingDepth = 40.0f;

    using EVehicleKindRopeHelicopter::EVehicleKindRopeHelicopter;

    VisVector_cl GetFirstHookOffset() const override {
        return {kFirstHook[0], kFirstHook[1], kFirstHook[2], 1};
    }
    VisVector_cl GetSecondHookOffset() const override {
        return {kSecondHook[0], kSecondHook[1], kSecondHook[2], 1};
    }
    // Second target the point itself; the person rides down on it.
    void LowerSecondRopeTo(float x, float y, float z, float w, EPerson* person) override;
    // Second target 100 above the helicopter, nobody on it (the arguments are not used).
    void RaiseSecondRope(EPerson* first, EPerson* second) override;
    // At most 20 from the target, or wound in completely below a target above its hook.
    bool IsSecondRopeAtTarget() const override;

protected:
    bool IsSecondRopeWorked() const override;
    float SecondRopeDownSpeed() const override { return kRopeDownSpeed; }
    float SecondRopeUpSpeed() const override { return kRopeUpSpeed; }
    float RibbonHalfWidth() const override { return kRibbonHalfWidth; }
    void UpdateRopes() override;
};
