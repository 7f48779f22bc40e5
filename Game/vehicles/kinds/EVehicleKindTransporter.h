#pragma once
// The vehicles that carry another vehicle: the boat transporter (code 13) with its motor
// boat and the wheel-loader transporter (101) with its wheel loader (the drones that ride
// on their carriers are in EVehicleKindDrone.h).
//
// The two transporters are twins. Each shows what it carries as a vehicle of its own, the
// carried model, made from a fixed prototype and attached to the transporter; the real
// boat or loader is hidden while it rides and shown again when it is put down. A winch
// slides the model along three points of the transporter's prototype (the carried place,
// child 0, and the winch points, children 1 and 2):
//   unloading 3 -> 4 -> 5 -> 6 -> 7 -> 0, loading 2 -> 1 -> 4 -> 5 -> 6 -> 7 -> 0
// (the loaded flag tells the two apart). While a cycle runs the transporter's commands
// are off.
// Saved forms after the vehicle's:
//   boat transporter: bool loaded | int32 load id | int32 unload id | int32 carried id |
//     int32 state | float time | int32 landing stage | float animation time | motion
//   wheel-loader transporter: the same without the landing stage.

#include "Game/vehicles/kinds/EVehicleKind.h"
#include "Game/vehicles/kinds/EVehicleKindDrone.h"
#include "Game/vehicles/kinds/EVehicleLoadMotion.h"
#include "re_dodeziz/string.h"

#include <vector>

class EWaitingPoint;
class ParticleEffect;

class EVehicleKindLoadingTransporter : public EVehicleKind {
public:
    // What tells the twins apart.
    struct Traits {
        const char* carriedName;        // child 0's name and the catalogue unit
        const char16_t* modelPrototype; // the carried model
        float doorValue;                // passed with the door of type 3
        int holdTicks;                  // ticks the unloading waits before it opens the door
        float loadWait;                 // seconds loading waits before the first leg
        bool closeDoorInLastLeg;        // state 6 closes the door
        bool usesLandingStage;          // unloading and loading need a landing stage
        int32_t startLoadEvent, startUnloadEvent, abortLoadEvent, abortUnloadEvent;
    };
    static constexpr int kDoorType = 3;
    static constexpr float kEndSpeed = 5.0f;
    static constexpr float kLoadEndSpeed = 6.0f;
    static constexpr float kFreeSpotReach = 120.0f;
    static constexpr const char16_t* kWinchSound = u"mod:Audio/FX/Vehicles/winch01.wav";

    // What a hosting game sends its clients of a cycle: the event type (37-44), the
    // transporter and the other vehicle (-1 for an abort). The multiplayer events install
    // it; without one nothing is sent.
    using EventSink = void (*)(int32_t type, int32_t transporter, int32_t other);
    static void SetEventSink(EventSink sink);

    EVehicleKindLoadingTransporter(EVehicle* vehicle, int32_t code, const Traits& traits);
    ~EVehicleKindLoadingTransporter() override;

    bool Init() override;
    bool Update() override;
    bool UpdateOnClient() override { return Update(); }
    bool UpdateChildTransforms(const VisVector_cl& motion) override;
    void OnLoaded() override;
    void OnDestroyed() override;
    // Removes the carried model (a model outside the scene is deleted, any other goes
    // through the scene).
    void ReleaseResources() override;
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;

    // A winch cycle: load takes the vehicle on board (not while loaded); unload puts the
    // given vehicle down, or a new one from the catalogue when none is given (only while
    // loaded). False when nothing starts.
    bool StartWinch(bool load, EVehicle* vehicle, int32_t landingStage);
    // Cuts a running cycle short: nothing in state 0 or 7; otherwise the clients hear of
    // it, the phase that finishes is run once, the state is 0 and the door closes.
    void AbortUpload(EVehicle* vehicle);
    void AbortUnload();
    // The landing stage the transporter stands at: an enabled waiting point of type 6
    // whose radius reaches it; null for none.
    EWaitingPoint* FindLandingStage() const;

    bool IsLoaded() const { return mLoaded; }
    // A winch cycle runs.
    bool IsLoading() const { return mState != 0; }
    virtual bool CanLoad(EGenericObject* load) const;
    virtual bool CanUnload() const;
    // The loading actions' names for the cycle and its abort.
    bool StartLoading(bool load, EGenericObject* other);
    void CancelLoading();
    void StartTransfer(bool load, EVehicle* other) override;
    void AbortLoading() override { AbortUpload(nullptr); }
    void AbortUnloading() override { AbortUnload(); }

    // The carried model becomes the transporter's: out of the grid, no physics, not
    // pickable, no commands (the boat transporter's also no blue lights), attached.
    void AttachCarried();
    // The model on the carried place (loaded and idle); a model that left the scene is
    // forgotten.
    void PlaceCarried();
    // Shows or hides a carried object with its child models and lights.
    static void SetCarriedVisible(bool visible, EGenericObject* object);
    // The vehicle that leaves the transporter, made from the catalogue hidden at its
    // free spot; false (and a report) when it cannot be made.
    virtual bool CreateUnloaded(int32_t& id) = 0;
    EVehicle* GetCarried() const { return mCarried; }

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    const Traits& mTraits;
    bool mLoaded = false;
    VisVector_cl mPlacePos{0, 0, 0, 1};
    VisMatrix3x3_cl mPlaceRot;
    VisVector_cl mWinchPos1{0, 0, 0, 1};
    VisMatrix3x3_cl mWinchRot1;
    VisVector_cl mWinchPos2{0, 0, 0, 1};
    VisMatrix3x3_cl mWinchRot2;
    BLWString mCarriedName;
    BLWString mCarriedProtoName;
    EVehicle* mCarried = nullptr;
    int32_t mState = 0;
    int32_t mLoadId = -1;
    int32_t mUnloadId = 0;
    float mTime = 0.0f;
    // -1 none; -2 a model outside the scene.
    int32_t mCarriedId = -1;
    bool mCarriedSent = false;
    EVehicleLoadMotion mMotion;
    int32_t mLandingStageId = -1;

protected:
    EVehicle* FindVehicleById(int32_t id) const;
    // The leg of the winch toward a point and rotation of the transporter's frame.
    void StartLeg(const VisVector_cl& offset, const VisMatrix3x3_cl& rotation, float endSpeed);
    void StartLegWorld(const VisVector_cl& position, const VisMatrix3x3_cl& rotation, float endSpeed);
    bool LegRuns();
    void UpdateUnloading();
    void UpdateLoading();
    // Where the unloaded vehicle goes without one to follow: behind the transporter.
    VisVector_cl PointBehind(EGenericObject& carried) const;
    // Puts a vehicle from the catalogue at the target (the search of the free spot
    // within 120 around it); the label and texts name the failure.
    bool MakeUnloadedVehicle(const VisVector_cl& target, const VisMatrix3x3_cl& rotation,
                             const char* noPosition, const char* wrongId, int32_t& id);
    void Abort(int32_t event, int32_t finishState, EVehicle* show);
};

// Code 13: the boat transporter. Unloading puts the boat on the water at a landing stage
// that the transporter faces against.
class EVehicleKindTFMB : public EVehicleKindLoadingTransporter {
public:
    static const Traits kTraits;
    static constexpr const char16_t* kModelPrototype =
        u"mod:Prototypes/Vehicles/Fire Department/fmb_anim.q4p";
    EVehicleKindTFMB(EVehicle* vehicle, int32_t code)
        : EVehicleKindLoadingTransporter(vehicle, code, kTraits) {}
    bool CanLoad(EGenericObject* load) const override;
    bool CanUnload() const override;
    bool CreateUnloaded(int32_t& id) override { return CreateUnloadedBoat(id); }
    bool CreateUnloadedBoat(int32_t& id);
    void AbortWinch(EVehicle* vehicle) { AbortUpload(vehicle); }
    bool StartLoading(bool load, EGenericObject* other, int32_t landingStage);
    using EVehicleKindLoadingTransporter::StartLoading;
};

// Code 101: the wheel-loader transporter. Unloading puts the loader down behind it.
class EVehicleKindTRL : public EVehicleKindLoadingTransporter {
public:
    static const Traits kTraits;
    static constexpr const char16_t* kModelPrototype = u"mod:Prototypes/Vehicles/TEC/fgr_rb_dozer.q4p";
    EVehicleKindTRL(EVehicle* vehicle, int32_t code)
        : EVehicleKindLoadingTransporter(vehicle, code, kTraits) {}
    bool CanUpload(EVehicle* loader) const { return loader && !mLoaded; }
    bool CanLoad(EGenericObject* load) const override;
    bool CanUnload() const override { return mLoaded; }
    bool CreateUnloaded(int32_t& id) override { return CreateUnloadedLoader(id); }
    bool CreateUnloadedLoader(int32_t& id);
};

// Code 12: the motor boat. It lies at a landing stage when it stands within the radius of
// an enabled one of type 7 or 6. Its wake (the child models that are particle effects)
// runs while it moves and stops while it stands. Saved form: bool flag.
class EVehicleKindFMB : public EVehicleKind {
public:
    using EVehicleKind::EVehicleKind;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool Update() override;
    void OnDestroyed() override;
    // The first such waiting point the scene grid files at the boat; null for none.
    EWaitingPoint* FindLandingStage() const;
    // The effects of the boat's child models that are particle effects.
    void CollectWakeEffects();
    // The boat's set-up mark, kept in the saved form and read as its being set up. Nothing
    // sets it: the set-up order and actions serve the crane, the turntable ladder and the
    // bridge layer only, so a motor boat never counts as set up.
    bool mInstalled = false;
    std::vector<ParticleEffect*> mWakeEffects;
    int32_t mDestroyedValue = 0;
};

// Code 100: the wheel loader. Its bucket is up or down; a bucket move that is asked for
// stays pending until the bucket action's first step sets the new position. Saved form:
// bool flag | the dust effect's state (bool present, then the effect) | float animation
// time.
class EVehicleKindRL : public EVehicleKind {
public:
    static constexpr float kDropStep = 8.0f;
    using EVehicleKind::EVehicleKind;
    ~EVehicleKindRL() override;
    // The bucket up and its dust ready ("thud03").
    bool Init() override;
    // Gives the loader its commands back once it has nothing to do.
    bool Update() override;
    void ReleaseResources() override;
    // Persons the bucket had picked up leave with the wreck.
    void OnDestroyed() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // Path following met a pushable obstacle: the loader does nothing about it.
    virtual void OnObstacle(EGenericObject* /*object*/, int32_t /*data*/) {}
    // Replaces the dust by the named effect, finished until it is started.
    void SetDustEffect(const char* name);
    // The dust plays once from the point (made first when Init has not run); null
    // without the effect system.
    ParticleEffect* StartDust(const VisVector_cl& at);
    ParticleEffect* GetDustEffect() const { return mDustEffect; }
    ParticleEffect* mDustEffect = nullptr;
    bool IsBucketMoving() const { return mBucketMoving; }
    void SetBucketMoving(bool moving) { mBucketMoving = moving; }
    bool GetBucketPosition() const { return mBucketPosition; }
    void SetBucketPosition(bool up) { mBucketPosition = up; }
    // The object lies within the loader's reach: on the ground plane no further than the
    // two radii and 50 (where the loader puts down what it carries).
    bool CanReach(EGenericObject& object) const;
    // A free place in front of the loader for an object it carries (its reach ahead, the
    // object's radius as search radius, then twice that); true with the place written.
    bool FindDropPosition(EGenericObject& object, VisVector_cl& position) const;

    bool mBucketMoving = false;
    bool mBucketPosition = true;
    // The loader's set-up mark, as the boat's: saved and read, set by nothing (no order or
    // action sets up a wheel loader).
    bool mInstalled = false;
};
