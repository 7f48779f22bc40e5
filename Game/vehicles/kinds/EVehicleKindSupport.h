#pragma once
// Controllers of the support vehicles. For now the fire-fighting aircraft (code 9) and
// the fire-fighting helicopter (code 203): they keep the point they are sent to drop
// their water on. Flying over it, the drop itself, the water cloud, the engine sound
// and their stored forms come with the support vehicles' behaviour.

#include "Game/vehicles/kinds/EVehicleKind.h"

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
