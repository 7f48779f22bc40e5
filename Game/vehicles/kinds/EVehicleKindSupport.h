#pragma once
// Controllers of the support vehicles: the fire-fighting aircraft (code 9) and helicopter
// (203), the decontamination vehicle (5), the light mast (7) and the command vehicles
// (201, 202).

#include "Game/vehicles/kinds/EVehicleKind.h"
#include "Game/world/screenmask.h"
#include "re_dodeziz/string.h"

#include <memory>

class ParticleEffect;

// The fire-fighting aircraft (code 9): sent to a point on the ground, it shows a water cloud
// from 1000 units before the point, drops its load once at the first update below 200
// units (cooling fires, hurting what stands in the square of the drop radius around it)
// and lets the cloud go beyond 1000 units again. Saved form (archives from version 294 on):
//   bool spraying | bool has effect [+ effect state] | float radius | 3 floats target |
//   bool dropped | bool engine sound on | int32 engine sound.
// Network state: the target point (urgent when it moved by more than 0.1).
class EVehicleKindLF : public EVehicleKind {
public:
    static constexpr float kDropRadius = 750.0f;
    static constexpr float kSprayDistance = 1000.0f;
    static constexpr float kDropDistance = 200.0f;
    static constexpr int kFirstArchiveWithState = 294;

    EVehicleKindLF(EVehicle* vehicle, int32_t code);
    ~EVehicleKindLF() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool Init() override;
    bool Update() override;
    bool UpdateOnClient() override;
    void OnDestroyed() override;
    void ReleaseResources() override;
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;

    // Sends the aircraft to a point on the ground (its z is dropped): a new target is
    // dropped on again, whatever happened to the last one.
    void SetTarget(const VisVector_cl& point);
    const VisVector_cl& GetTarget() const { return mTarget; }
    bool HasDropped() const { return mDropped; }
    float GetDropRadius() const { return mDropRadius; }
    // The cloud and the engine sound follow the aircraft; the cloud comes and goes with the
    // distance to the target.
    void UpdateSpray();
    void SetSpraying(bool on);
    bool IsSpraying() const { return mSpraying; }
    ParticleEffect* GetSprayEffect() const { return mSprayEffect; }
    int32_t GetEngineSound() const { return mEngineSound; }
    const BLWString& GetEngineSoundFile() const { return mEngineSoundFile; }

protected:
    // After a target was set: nothing for the aircraft.
    virtual void OnTargetSet() {}
    // Horizontal distance to the target (whose z is 0).
    float TargetDistance() const;
    void Drop();

    ParticleEffect* mSprayEffect = nullptr;
    bool mSpraying = false;
    bool mDropped = false;
    VisVector_cl mTarget{0, 0, 0, 1};
    float mDropRadius = kDropRadius;
    bool mEngineSoundOn = false;
    int32_t mEngineSound = 0;
    BLWString mEngineSoundFile;
};

// The fire-fighting helicopter (code 203): the aircraft's flight with its own rotor sound;
// it drops straight down, so only the grid cell it hovers over is reached.
class EVehicleKindFireHeli : public EVehicleKindLF {
public:
    EVehicleKindFireHeli(EVehicle* vehicle, int32_t code);

protected:
    void OnTargetSet() override { mDropRadius = 0.0f; }
};

// The command vehicle (201) and command helicopter (202): no state; the raised
// superstructure idles once up and comes down as soon as the vehicle may move again.
class EVehicleKindLFKF : public EVehicleKind {
public:
    using EVehicleKind::EVehicleKind;
    bool Update() override;
    // What follows the current animation: "idle" once "up" has ended, "down" when idling
    // and free to move again, otherwise nothing (null).
    static const char* NextAnimation(const BLString& current, bool finished, bool mayMove);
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
// lamps light with the vehicle's special lights. A vehicle without a mast ignores the
// switch. Saved form (archives from version 294 on): bool lights on | float the mast's
// animation time (0 without a mast); a lit mast comes back raised, paused at that time.
class EVehicleKindRW : public EVehicleKind {
public:
    static constexpr int32_t kTypeCode = 7;
    static constexpr int kFirstArchiveWithState = 294;

    EVehicleKindRW(EVehicle* vehicle, int32_t code) : EVehicleKind(vehicle, code) {}
    // The mast it made goes with it.
    ~EVehicleKindRW() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // Lights off and the mast made (a wreck keeps what it had).
    bool Init() override;
    // The mast follows the vehicle at its mount, on the host and on clients.
    bool Update() override;
    bool UpdateOnClient() override { return Update(); }
    bool UpdateChildTransforms(const VisVector_cl& motion) override;
    void OnDestroyed() override;
    void ReleaseResources() override;
    // A client repeating the host's change.
    void SetLightAnimation(int mode) override { PlayLightAnimation(mode); }
    void SetLightState(bool on) override { SetLights(on); }

    // 0 raises the mast ("Light_on"), 1 lowers it ("Light_off"); a host tells its clients.
    // Nothing without a mast.
    void PlayLightAnimation(int mode);
    // The special lights of the vehicle and the mast; the state is kept in any case.
    void SetLights(bool on);
    bool AreLightsOn() const { return mLightsOn; }

    bool mLightsOn = false;
    EGenericObject* mMast = nullptr;
    VisVector_cl mMountOffset{0, 0, 0, 1};
    VisMatrix3x3_cl mMountRotation;

private:
    // Rotation and position of the vehicle's body the mast is placed from.
    void PlaceMast(const VisVector_cl& position, const VisMatrix3x3_cl& rotation);
};
