#pragma once
// The controllers of the vehicles that fight fires with water: the water-cannon engines
// (codes 8, 10, 11 and 30) and the police water-cannon truck (18), with their cannon parts
// and jets (bodies in EVehicleKindCannon.cpp).

#include "Game/vehicles/kinds/EVehicleKind.h"
// The turntable ladder and the hose connector truck have headers of their own; the rescue
// actions reach them through this one.
#include "Game/vehicles/kinds/EVehicleKindDLK.h"
#include "Game/vehicles/kinds/EVehicleKindGTF.h"

class Actor;
class EFireObject;
class EObject;
class EPrototypeChild;
class EWaterJet;

// The water-cannon engines: codes 8 (tank engine), 10 (fire boat), 11 and 30 (the historic
// engine, EVehicleKindTLFHistoric below). The cannon is a part object made from the
// prototype's child "cannon", mounted on the vehicle and turned toward the target in
// limited steps per update; the controller's water jet runs from its nozzle. The extinguish
// action sets and clears the target; standing idle, the cannon looks for fires in reach by
// itself. Saved form after the vehicle's (no version of its own):
//   float range | float strength | 3 floats mount offset | 9 floats mount rotation |
//   3 floats nozzle point | int32 target (-1 none) | bool automatic | bool aligned |
//   int32 excluded user value | float elevation | int32 goal object
//   [9 floats the cannon's rotation: only with a cannon, not in a net copy, archive > 277]
class EVehicleKindCannon : public EVehicleKind {
public:
    static constexpr float kDefaultElevation = 25.0f;
    static constexpr float kMaxElevation = 60.0f;
    // Largest steps of one aiming update (degrees).
    static constexpr float kYawStep = 5.0f;
    static constexpr float kPitchStep = 2.0f;
    // Archives after this one carry the cannon's own rotation.
    static constexpr int kLastArchiveWithoutRotation = 277;
    // What the automatic search looks at: objects, houses, vehicles and open houses.
    static constexpr uint32_t kSearchTypes = 2 | 4 | 8 | 8192;

    EVehicleKindCannon(EVehicle* vehicle, int32_t code);
    ~EVehicleKindCannon() override;
    static bool IsCannonCode(int32_t code) { return code == 8 || code == 10 || code == 11 || code == 30; }

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void OnLoaded() override;
    bool Init() override;
    // Not for a wreck: the cannon and its jet, then the automatic search.
    bool Update() override;
    bool UpdateOnClient() override;
    bool UpdateChildTransforms(const VisVector_cl& motion) override;
    void OnDestroyed() override;
    // Deletes the cannon parts and the jet.
    void ReleaseResources() override;
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;
    void InterpolateNetState() override;

    // Turns the cannon to the yaw and pitch (degrees) with the vehicle's roll.
    virtual void SetCannonAngles(float yaw, float pitch);
    // One aiming step toward the point; true when the cannon points at it.
    virtual bool AimAt(const VisVector_cl& point);
    // Where the water leaves the cannon for the kinds that place it themselves: zero.
    virtual VisVector_cl& GetNozzlePoint(VisVector_cl& out);

    // Makes the cannon from every child record of that name (letter case ignored); the
    // last one made steers, the others only ride along. Nothing for a wreck.
    bool CreateCannonPart(const char* childName);
    // Places the cannon on the vehicle, aims it and drives the jet (once per update).
    void UpdateCannon();
    // Standing idle: the nearest burning object in reach is put out by the vehicle.
    void AutoExtinguish();
    // Lets the update look for fires by itself (EVehicle::SetCannonEnabled).
    void SetAutoFire(bool on) { mAutoFire = on; }

    // A new target object: not aligned, elevation 25, the goal its own identifier.
    void SetTarget(Actor* target);
    // The target fire of the extinguish action (a fire object) and the object it burns on.
    void SetTargetFire(EFireObject* fire, int32_t objectId);
    // No target any more: not aligned, elevation 25, goal -1.
    void ClearTarget();
    bool HasTarget() const { return mTarget != nullptr; }
    EObject* GetCannon() const { return mCannon; }
    EWaterJet* GetWaterJet() const { return mWaterJet; }

    Actor* mTarget = nullptr;
    // Range of the automatic search and of the extinguish action.
    float mRange = 0.0f;
    // Heat taken per second while the cannon works.
    float mExtinguishStrength = 25.0f;
    EObject* mCannon = nullptr;
    VisVector_cl mCannonOffset{0, 0, 0, 1};
    VisMatrix3x3_cl mCannonRotation;
    // Where the water leaves the cannon, recomputed each update.
    VisVector_cl mNozzlePoint{0, 0, 0, 1};
    EWaterJet* mWaterJet = nullptr;
    // The update looks for fires by itself.
    bool mAutoFire = true;
    // The cannon points at its target; the jet runs only while it does.
    bool mAligned = true;
    // While above 0, the automatic search skips actors whose user value equals it (the
    // scripts' integer setting of the cannon).
    int32_t mTargetGroup = -1;
    float mElevation = kDefaultElevation;
    // The object the extinguish action wants to reach: a jet hitting anything else rises.
    int32_t mTargetTag = -1;
    // Further "cannon" records of a prototype: owned and moved with the vehicle, never
    // turned.
    std::vector<EObject*> mExtraCannons;
    // The scripts' two float settings of the cannon part, kept for them (they steer
    // nothing of the cannon's own); asked only while the vehicle has a cannon part. They
    // end the saved form from kPartValuesVersion on.
    static constexpr int kPartValuesVersion = 297;
    float mPartValueA = 0.0f;
    float mPartValueB = 0.0f;

protected:
    // The target, unless the scene no longer knows it.
    Actor* CheckedTarget();
    int32_t mTargetActorId = -1;
    // A client's last received elevation, which its own moves toward.
    float mReceivedElevation = kDefaultElevation;
};

// Code 8: the tank engine (reach 1250, strength 25).
class EVehicleKindTLF : public EVehicleKindCannon {
public:
    using EVehicleKindCannon::EVehicleKindCannon;
    bool Init() override;
};

// Code 10: the fire boat (reach 3500, strength 30).
class EVehicleKindFLB : public EVehicleKindCannon {
public:
    using EVehicleKindCannon::EVehicleKindCannon;
    bool Init() override;
};

// Code 11: reach 1250 and strength 25 from the start; a wider jet.
class EVehicleKindLPF : public EVehicleKindCannon {
public:
    EVehicleKindLPF(EVehicle* vehicle, int32_t code);
    bool Init() override;
};

// Code 30: the historic horse-drawn engine. Its cannon is a firefighter figure seated on
// the carriage (child "firefighter"): given a target it stands up while the engine pumps,
// turns toward the target in steps of up to 25 degrees and holds the hose (child
// "firehose", kept in its right hand), from which the jet leaves; without a target, or
// once the engine moves, it turns back to the front and sits down. A horse (child
// "horse") runs, turns, stands or backs with the carriage. Made defective, horse and
// firefighter collapse once and stay down. The wheels are never steered. The stored
// form is the cannon family's: nothing of its own.
class EVehicleKindTLFHistoric : public EVehicleKindCannon {
public:
    // The firefighter's poses.
    enum Pose : int32_t { kSeated = 0, kStandingUp = 1, kAiming = 2, kSittingDown = 3 };
    // Largest turns of one step (degrees).
    static constexpr float kTurnYawStep = 25.0f;
    static constexpr float kTurnPitchStep = 50.0f;

    EVehicleKindTLFHistoric(EVehicle* vehicle, int32_t code);
    // Horse and hose go first, then the cannon family's parts.
    ~EVehicleKindTLFHistoric() override;

    // Reach 1250 and strength 25; firefighter, horse and hose; the firefighter sits.
    bool Init() override;
    // Not for a wreck: the cannon step and the search; then the collapse held, or the
    // parts placed, the horse's animation and the firefighter sitting down.
    bool Update() override;
    // The cannon family's placing, then horse, firefighter and hose.
    bool UpdateChildTransforms(const VisVector_cl& motion) override;
    // Places the firefighter at its mount with the yaw (the pitch only counts).
    void SetCannonAngles(float yaw, float pitch) override;
    // One step of the pose cycle and the turn toward the point; true once the firefighter
    // holds the hose on it. A collapsed firefighter aims at nothing (false).
    bool AimAt(const VisVector_cl& point) override;
    // The jet leaves the hose.
    VisVector_cl& GetNozzlePoint(VisVector_cl& out) override;
    // Once: the horse falls ("die02") and the firefighter faints ("becomeunconsc").
    void Disable() override;
    void Collapse() { Disable(); }

    // A part object from the record, owned by the vehicle and turned like it.
    EObject* CreatePartFromRecord(EPrototypeChild& record);
    // The part from the first child record of that name (letter case ignored); true for
    // a wreck, else whether the part exists.
    bool CreateHorse(const char* childName);
    bool CreateHose(const char* childName);
    // One turning step of the firefighter toward the yaw and pitch (absolute, or relative
    // to the vehicle); true when both steps stayed below their limits.
    bool TurnFirefighter(float yaw, float pitch, bool relative);
    // Firefighter (keeping its turn against the vehicle), horse and hose.
    void PlaceParts();
    // The firefighter's right hand 10 units along the bone, and the hand's rotation; the
    // figure's own place without a hand bone.
    VisVector_cl& GetHosePoint(VisVector_cl& out, VisMatrix3x3_cl* rotation);
    // The horse's animation for the carriage's motion.
    static const char* HorseAnimation(bool reversing, float speed, float steering);

    EObject* GetFirefighter() const { return mCannon; }
    EObject* GetHorse() const { return mHorse; }
    EObject* GetHose() const { return mHose; }

    EObject* mHorse = nullptr;
    EObject* mHose = nullptr;
    const EPrototypeChild* mHorseRecord = nullptr;
    const EPrototypeChild* mHoseRecord = nullptr;
    int32_t mPose = kSeated;
    // The firefighter's turn against the vehicle (degrees).
    float mYawOffset = 0.0f;
    float mPitchOffset = 0.0f;
    bool mCollapsed = false;

private:
    bool CreateNamedPart(const char* childName, EObject*& part, const EPrototypeChild*& record);
    float CarriageSpeed() const;
};

// Code 18: the police water-cannon truck. Switched on, standing without orders, it sprays
// the nearest healthy person within 15 m who is neither squad nor animal: the jet runs from
// the roof cannon, a loop plays and the person is driven away and hurt a little each
// update. Saved form after the vehicle's (no version of its own):
//   bool on | int32 target identifier | float range | float hit strength |
//   3 floats mount offset | 9 floats mount rotation | 3 floats nozzle point |
//   int32 target (-1 none) | int32 spray sound
//   [9 floats the cannon's rotation: only with a cannon, not in a net copy, archive > 277]
class EVehicleKindWaW : public EVehicleKind {
public:
    static constexpr float kYawStep = 5.0f;
    static constexpr float kAlignedStep = 2.5f;
    static constexpr const char16_t* kSprayLoop = u"mod:Audio/FX/vehicles/extinguish01.wav";

    EVehicleKindWaW(EVehicle* vehicle, int32_t code);
    ~EVehicleKindWaW() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // Makes the cannon; false without a "cannon" record.
    bool Init() override;
    bool Update() override;
    bool UpdateOnClient() override;
    void OnDestroyed() override;
    void ReleaseResources() override;
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;

    // The water actions switch it; the older name stays for the commands.
    void SetActive(bool on) { mWaterOn = on; }
    void SetWaterOn(bool on) { SetActive(on); }
    bool IsWaterOn() const { return mWaterOn; }

    // The first child record of that name makes the cannon; false when none matches and
    // there was no cannon before.
    bool CreateCannonPart(const char* childName);
    void PlaceCannon();
    void FindTarget();
    bool AimAt(const VisVector_cl& point);
    void TurnCannon(float yawStep, float pitchStep);
    void Spray(EGenericObject* target);
    // The jet's arc angle for an aim seen at that elevation (degrees) from the nozzle.
    static float ArcAngleFor(float elevation);

    EObject* GetCannon() const { return mCannon; }
    EWaterJet* GetWaterJet() const { return mWaterJet; }

    bool mWaterOn = false;
    EGenericObject* mTarget = nullptr;
    // -1 after a search or an update without target; 0 only before the first update.
    int32_t mTargetId = 0;
    float mRange = 750.0f;
    float mHitStrength = 2.5f;
    EObject* mCannon = nullptr;
    VisVector_cl mCannonOffset{0, 0, 0, 1};
    VisMatrix3x3_cl mCannonRotation;
    VisVector_cl mNozzlePoint{0, 0, 0, 1};
    EWaterJet* mWaterJet = nullptr;
    int32_t mSprayLoop = 0;
};
