#pragma once
// Controllers of the support vehicles. For now the fire-fighting aircraft (code 9) and
// the fire-fighting helicopter (code 203): they keep the point they are sent to drop
// their water on. Flying over it, the drop itself, the water cloud, the engine sound
// and their stored forms come with the support vehicles' behaviour.

#include "Game/vehicles/kinds/EVehicleKind.h"
#include "Game/world/screenmask.h"

#include <memory>

class EVehicleKindLF : public EVehicleKind {
public:
    static constexpr float kDropRadius = 750.0f;

    EVehicleKindLF(EVehicle* vehicle, int32_t code) : EVehicleKind(vehicle, code) {}

    // Sends the aircraft to a point on the ground (its z is dropped): a new target is
    // dropped on again, whatever happened to the last one.
    void SetTarget(const VisVector_cl& point);
    const VisVector_cl& GetTarget() const { return mTarget; }
    bool HasDropped() const { return mDropped; }
    float GetDropRadius() const { return mDropRadius; }

protected:
    // After a target was set: nothing for the aircraft.
    virtual void OnTargetSet() {}

    bool mDropped = false;
    VisVector_cl mTarget{0, 0, 0, 1};
    float mDropRadius = kDropRadius;
};

class EVehicleKindFireHeli : public EVehicleKindLF {
public:
    EVehicleKindFireHeli(EVehicle* vehicle, int32_t code) : EVehicleKindLF(vehicle, code) {}

protected:
    // The helicopter drops straight down: only what stands where it hovers is reached.
    void OnTargetSet() override { mDropRadius = 0.0f; }
};

// The decontamination vehicle (code 5): who boards it contaminated is taken in, cleaned
// for 10 seconds of game time while the vehicle takes no orders, and let out clean once the
// vehicle stands; a person who boards while nothing is being cleaned is let out at once.
// While the time runs a bar over the vehicle shows how far the cleaning is. Saved form
// (archives from version 292 on; older ones carry nothing of the controller):
//   float elapsed | bool decontaminating | int32 sound.
// Network state: the running flag (urgent) and the elapsed time (when it moved by more
// than 0.5); a client shows the same bar from them.
class EVehicleKindDekon : public EVehicleKind {
public:
    static constexpr int32_t kTypeCode = 5;
    static constexpr float kDuration = 10.0f;
    static constexpr int kFirstArchiveWithState = 292;

    EVehicleKindDekon(EVehicle* vehicle, int32_t code);
    ~EVehicleKindDekon() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool Update() override;
    bool UpdateOnClient() override;
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;
    void StartDecontamination() override;
    bool IsDecontaminating() const { return mDecontaminating; }
    // The bar's frame and fill (null until first shown, and again once the cleaning ends).
    const EScreenMask* GetProgressFrame() const { return mProgressFrame.get(); }
    const EScreenMask* GetProgressFill() const { return mProgressFill.get(); }

    float mElapsed = 0.0f;
    bool mDecontaminating = false;
    int32_t mSound = 0;

private:
    // Every transported person not yet on the way out is cleaned of all three kinds and
    // leaves.
    void ReleasePersons();
    // The bar 0.6 of the vehicle's height above it, filled by the elapsed share of the
    // time; hidden while the vehicle is out of view.
    void ShowProgress();
    void HideProgress();

    std::unique_ptr<EScreenMask> mProgressFrame;
    std::unique_ptr<EScreenMask> mProgressFill;
};

// The light mast (code 7): the mast is an object of its own, made by Init from the
// prototype's "spotlight" child, raised with "Light_on" and lowered with "Light_off"; its
// lamps light with the vehicle's special lights. Keeping the mast's pose across save games
// comes with the vehicle kinds' saved forms; a vehicle without a mast ignores the switch.
class EVehicleKindRW : public EVehicleKind {
public:
    static constexpr int32_t kTypeCode = 7;

    EVehicleKindRW(EVehicle* vehicle, int32_t code) : EVehicleKind(vehicle, code) {}
    // The mast it made goes with it.
    ~EVehicleKindRW() override;

    // Lights off and the mast made (a wreck keeps what it had).
    bool Init() override;
    // The mast follows the vehicle at its mount.
    bool UpdateChildTransforms(const VisVector_cl& motion) override;
    void OnDestroyed() override;
    void ReleaseResources() override;
    // A client repeating the host's change.
    void SetLightAnimation(int mode) override { PlayMastAnimation(mode); }
    void SetLightState(bool on) override { SetLightsOn(on); }

    // 0 raises the mast ("Light_on"), 1 lowers it ("Light_off"); a host tells its clients.
    // Nothing without a mast.
    void PlayMastAnimation(int mode);
    // The special lights of the vehicle and the mast; the state is kept in any case.
    void SetLightsOn(bool on);
    bool AreLightsOn() const { return mLightsOn; }

    bool mLightsOn = false;
    EGenericObject* mMast = nullptr;
    VisVector_cl mMountOffset{0, 0, 0, 1};
    VisMatrix3x3_cl mMountRotation;
};
