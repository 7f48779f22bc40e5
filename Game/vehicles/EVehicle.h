#pragma once
// A vehicle (type 8). For now only its kind, health and wreck state.

#include "Game/objects/EGenericObject.h"

class EVehicle : public EGenericObject {
public:
    EVehicle() : EGenericObject(kActorVehicle) {}

    float mHealth = 5000.0f;
    float mMaxHealth = 5000.0f;
    // Set when the vehicle has exploded: a burnt-out wreck.
    bool mWreck = false;
};
