#pragma once
// The vehicles that carry another vehicle: the boat transporter (code 13) with its motor
// boat and the wheel-loader transporter (101) with its wheel loader (the drones that ride
// on their carriers are in EVehicleKindDrone.h). The transporters hold what the loading
// actions ask: whether a transfer runs, whether the other vehicle is on board and the
// unit name of the boat. The ramps, the winch and the boat's own slide come with the
// controllers' full steps; until then a started transfer is done at the next step.

#include "Game/vehicles/kinds/EVehicleKind.h"
#include "Game/vehicles/kinds/EVehicleKindDrone.h"
#include "re_dodeziz/string.h"

class EWaitingPoint;
class ParticleEffect;

class EVehicleKindLoadingTransporter : public EVehicleKind {
public:
    using EVehicleKind::EVehicleKind;

    // A running transfer is done: the other vehicle is on board or off it.
    bool Update() override;

    // Nothing else keeps the transporter busy; a load must not be on board already.
    bool CanLoad(EGenericObject* load) const { return load && !mLoaded && !IsLoading(); }
    bool CanUnload() const { return !IsLoading() || !mLoadingOn; }
    bool IsLoaded() const { return mLoaded; }
    bool IsLoading() const { return mLoading; }
    // Onto (load) or off the transporter; false when one already runs.
    bool StartLoading(bool load, EGenericObject* other);
    // A running transfer stops; the other vehicle stays where it was.
    void CancelLoading();
    void StartTransfer(bool load, EVehicle* other) override;
    void AbortLoading() override { CancelLoading(); }
    void AbortUnloading() override { CancelLoading(); }

    bool mLoaded = false;
    bool mLoading = false;
    bool mLoadingOn = false;
    int32_t mOtherId = -1;
};

// Code 13: the boat transporter.
class EVehicleKindTFMB : public EVehicleKindLoadingTransporter {
public:
    using EVehicleKindLoadingTransporter::EVehicleKindLoadingTransporter;
    // The boat's unit name, for the unloading; the water entry point chosen (-1 any).
    BLString mBoatName;
    int32_t mEntryPoint = -1;
    bool StartLoading(bool load, EGenericObject* other, int32_t entryPoint) {
        mEntryPoint = entryPoint;
        return EVehicleKindLoadingTransporter::StartLoading(load, other);
    }
    void CancelLoading(EGenericObject* /*boat*/) { EVehicleKindLoadingTransporter::CancelLoading(); }
};

// Code 101: the wheel-loader transporter.
class EVehicleKindTRL : public EVehicleKindLoadingTransporter {
public:
    using EVehicleKindLoadingTransporter::EVehicleKindLoadingTransporter;
};

// Code 12: the motor boat. It lies at a landing stage when it stands within the radius of
// a large one, or of an enabled small one. The wake effects come with the boat's own step.
class EVehicleKindFMB : public EVehicleKind {
public:
    using EVehicleKind::EVehicleKind;
    // The first such waiting point the scene grid files at the boat; null for none.
    EWaitingPoint* FindLandingStage() const;
    // The boat's equipment is set up (no action of ours sets it up yet).
    bool mInstalled = false;
};

// Code 100: the wheel loader. Its bucket is up or down; a bucket move that is asked for
// stays pending until the bucket action's first step sets the new position. The bucket's
// dust and its model come with the loader's own step.
class EVehicleKindRL : public EVehicleKind {
public:
    using EVehicleKind::EVehicleKind;
    ~EVehicleKindRL() override;
    // The bucket up and its dust ready ("thud03").
    bool Init() override;
    void ReleaseResources() override;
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

    bool mBucketMoving = false;
    bool mBucketPosition = true;
    // The loader's equipment is set up (no action of ours sets it up yet).
    bool mInstalled = false;
};
