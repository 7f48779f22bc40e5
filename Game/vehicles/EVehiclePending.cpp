// The vehicle's steps whose behaviour comes with the damage, signal, train and crew
// work: the update already calls them in their places, and each keeps the state it is
// given until then.

#include "Game/vehicles/EVehicle.h"

void EVehicle::UpdateTrain() {}

void EVehicle::UpdateSmoke() {}

void EVehicle::UpdateHazardLights() {}

void EVehicle::UpdateRepair() {}

void EVehicle::ApplyPendingDamage() {
    mPendingDamage = 0.0f;
}

void EVehicle::UpdateSiren() {}
