#pragma once
// The helicopter controllers: EVehicleKindHelicopter for the police, rescue and TV
// helicopters (codes 16, 22 and 29) and EVehicleKindBH for the rope rescue helicopter
// (code 102). The rescue actions set where a rope's end should go; the controller moves
// the rope's length toward it at 200 units a second while one of the rope actions runs,
// places what hangs on it and reports arrival within 40 units of the target's height.
//
// The stretcher rope (all three rescue kinds) carries a person lying on the stretcher;
// the rope rescue helicopter adds the winch rope, on which persons hang, and its winch arm.
//
// Saved form of the helicopter (vectors as x, y, z):
//   text rotor sound name | bool loops | int32 rotor sound | int32 stretcher person |
//   bool dust effect (+ its state) | float pitch, pitch step, roll, roll step |
//   vector searchlight aim | float rope length | vector rope top, bottom, side, view |
//   bool rope active | vector rope target
// The rope rescue helicopter appends:
//   bool winch rope active | float winch rope length | vector winch top, bottom, target |
//   int32 first, second hanging person (-1 none) | vector arm offset | 3x3 arm rotation

#include "Game/vehicles/kinds/EVehicleKind.h"
#include "re_dodeziz/string.h"

class EPerson;

class EVehicleKindHelicopter : public EVehicleKind {
public:
    // How fast a rope's end follows its target, and the heights that count as arrived
    // (a rope within 20 of its target stops; within 40 it is reported at its target).
    static constexpr float kRopeSpeed = 200.0f;
    static constexpr float kRopeStopDistance = 20.0f;
    static constexpr float kRopeArrivedDistance = 40.0f;
    // The rope hangs this far above the vehicle's position.
    static constexpr float kRopeTopHeight = 40.0f;

    EVehicleKindHelicopter(EVehicle* vehicle, int32_t code) : EVehicleKind(vehicle, code) {}

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool IsHelicopterKind() override { return true; }
    // No dust, no rotor sound, nobody on the stretcher; the rope is in.
    bool Init() override;
    // The rope lengths follow their targets while a rope action runs; the rope ends and
    // what hangs on them follow the helicopter.
    bool Update() override;
    // The person on the stretcher falls with the helicopter: out at its place, killed
    // (reason 3) and shown again. The wreck is placed on the ground.
    void OnDestroyed() override;

    // ---- the stretcher rope ----
    bool HasRopeLoad() const override { return mStretcherPersonId > 0; }
    EGenericObject* GetStretcherPerson() const override;
    void SetStretcherPerson(EGenericObject* person) override;
    void HideRope() override;
    // The rope's end is within 40 of its target's height.
    bool IsRopeAtTarget() const;
    // The stretcher rope's end goes to the point; back to the helicopter; 30 above it
    // (with its load); in (inactive).
    void LowerStretcherRopeTo(const VisVector_cl& point);
    void RaiseStretcherRope();
    void PullUpStretcherRope();
    void StopStretcherRope() { mRopeActive = false; }
    bool IsStretcherRopeAtTarget() const { return IsRopeAtTarget(); }
    void SetRopeLoad(EGenericObject* person) { SetStretcherPerson(person); }

    // ---- landing and letting down ----
    // Unit classes of the landing spot and of a person set down.
    static constexpr int32_t kLandingClass = 12;
    static constexpr int32_t kPersonClass = 10;
    // The first of the headings 0, 45, 90, 135 (degrees) at which the helicopter fits at the
    // position; -1 when none does or the ground (the object's own factor, else the
    // area's) takes no helicopter.
    float FindLandingHeading(EGenericObject* ground, const VisVector_cl& position) const;
    // The load set down at the position stands free: without a ground object the area
    // must take persons; a load with shapes is tested on the floor there. False without
    // a load.
    bool CanLetDownAt(EGenericObject* ground, EGenericObject* load, const VisVector_cl& position) const;

    // ---- flight effects ----
    // The rotor sound at the helicopter, replacing the one playing.
    void PlayRotorSound(const char16_t* file, bool loop);
    // Dust raised under the rotor at the offset from the helicopter with a strength;
    // no dust effect is made yet, the request is only counted.
    void StartHeliDust(const VisVector_cl& offset, float strength);
    void StartDustEffect() override { StartHeliDust(VisVector_cl(0, 0, 0), 1.0f); }
    int GetDustRequests() const { return mDustRequests; }
    const VisVector_cl& GetLastDustOffset() const { return mLastDustOffset; }

    // ---- the winch rope (only the rope rescue helicopter has one) ----
    // Sends the winch rope's end to 100 above the point with the person hanging on it.
    virtual void LowerPersonRopeTo(float /*x*/, float /*y*/, float /*z*/, float /*w*/, EPerson* /*person*/) {}
    // Brings it back to 100 above the helicopter with up to two persons hanging on it.
    virtual void RaisePersonRope(EPerson* /*person*/, EPerson* /*second*/) {}
    virtual bool IsPersonRopeAtTarget() const { return true; }
    // Takes the winch rope in: inactive and hidden.
    virtual void StopPersonRope() {}

    int32_t mRotorSound = 0;
    // The person lying on the stretcher (-1 none; above 0 loaded).
    int32_t mStretcherPersonId = -1;
    float mSwayPitch = 0.0f;
    float mSwayPitchStep = 0.07f;
    float mSwayRoll = 0.0f;
    float mSwayRollStep = 0.025f;
    VisVector_cl mSearchlightAim{0, 0, 0, 1};
    VisVector_cl mSearchlightTarget{0, 0, 0, 1};
    float mRopeLength = 0.0f;
    VisVector_cl mRopeTop{0, 0, 0, 1};
    VisVector_cl mRopeBottom{0, 0, 0, 1};
    VisVector_cl mRopeSide{0, 0, 0, 1};
    VisVector_cl mRopeView{0, 0, 0, 1};
    bool mRopeActive = false;
    VisVector_cl mRopeTarget{0, 0, 0, 1};
    BLString mRotorSoundName;
    bool mRotorSoundLoops = false;
    // Dust requests since construction (not saved).
    int mDustRequests = 0;
    VisVector_cl mLastDustOffset{0, 0, 0, 1};

protected:
    // Moves a rope's length one step toward its target: longer while its end is above
    // the target, shorter below; nothing within 20.
    static void FollowTarget(float& length, const VisVector_cl& bottom, const VisVector_cl& target);
    // The helicopter runs one of the actions that work the rope of this kind.
    virtual bool IsStretcherRopeWorked() const;
    // The stretcher rope's top: 40 above the vehicle for the plain helicopters.
    virtual VisVector_cl StretcherRopeTop() const;
};

// Code 102: the rope rescue helicopter, with the stretcher rope at the first hook and the
// winch rope at the second, and the winch arm ("liftarm") on which "out" and "in" play.
class EVehicleKindBH : public EVehicleKindHelicopter {
public:
    // Where the ropes hang, in the helicopter's frame.
    static constexpr float kStretcherHook[3] = {33.0f, -55.0f, 35.0f};
    static constexpr float kWinchHook[3] = {-10.0f, 80.0f, 35.0f};
    // A person hangs this far below the winch rope's end.
    static constexpr float kHangingDepth = 115.0f;

    EVehicleKindBH(EVehicle* vehicle, int32_t code) : EVehicleKindHelicopter(vehicle, code) {}

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // Hanging persons the scene does not know any more are let go.
    void OnLoaded() override;
    bool Init() override;
    bool Update() override;
    // As the helicopter's; nobody hangs on the winch rope afterwards.
    void OnDestroyed() override;

    void LowerPersonRopeTo(float x, float y, float z, float w, EPerson* person) override;
    void RaisePersonRope(EPerson* person, EPerson* second) override;
    // The first passenger who repairs can be let down at the position: the ground takes
    // persons and a box of his radius + 45 by radius + 45 and his height is free there.
    bool CanLetDownEngineerAt(EGenericObject* ground, const VisVector_cl& position) const;
    bool IsPersonRopeAtTarget() const override;
    void StopPersonRope() override;

    // The winch rope's hook on the helicopter turned by its rotation (add the position
    // for the world point).
    VisVector_cl GetPersonRopeAttachment() const;
    // The winch arm: the object its animations play on; null without one.
    EGenericObject* GetWinchArm() const { return mLiftArm; }
    // Nobody hangs on the winch rope any more.
    void ClearHangingPersons() { mFirstHangingId = mSecondHangingId = -1; }
    EPerson* GetHangingPerson(int index) const;

    bool mSecondRopeActive = false;
    float mSecondRopeLength = 0.0f;
    VisVector_cl mFirstHookOffset{kStretcherHook[0], kStretcherHook[1], kStretcherHook[2], 1};
    VisVector_cl mSecondHookOffset{kWinchHook[0], kWinchHook[1], kWinchHook[2], 1};
    VisVector_cl mSecondRopeTop{0, 0, 0, 1};
    VisVector_cl mSecondRopeBottom{0, 0, 0, 1};
    VisVector_cl mSecondRopeTarget{0, 0, 0, 1};
    // The persons on the winch rope, by identifier (-1 none).
    int32_t mFirstHangingId = -1;
    int32_t mSecondHangingId = -1;
    // The winch arm and where it sits on the helicopter; not owned.
    EGenericObject* mLiftArm = nullptr;
    VisVector_cl mLiftArmOffset{0, 0, 0, 1};
    VisMatrix3x3_cl mLiftArmRotation;

protected:
    bool IsStretcherRopeWorked() const override;
    VisVector_cl StretcherRopeTop() const override;

private:
    bool IsWinchRopeWorked() const;
    void PlaceRopes();
};

// Code 301: the special police helicopter. Its one rope lets the officers down one after
// another; the officer on it rides with the rope's end. Its rope counts as arrived within
// 20 of its target. The rope's length is not saved (a loaded let-down sends it again).
class EVehicleKindSEKHC : public EVehicleKindHelicopter {
public:
    using EVehicleKindHelicopter::EVehicleKindHelicopter;
    // The rope's end to the point, with the person hanging on it.
    void LowerRopeTo(float x, float y, float z, EPerson* person);
    // Back up, empty.
    void RaiseRope();
    bool IsRopeAtTarget() const;
    bool Update() override;

    int32_t mRopePersonId = -1;

protected:
    bool IsStretcherRopeWorked() const override;
};
