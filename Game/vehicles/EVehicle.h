#pragma once
// A vehicle (type 8). Only its kind for now.

#include "Game/objects/EGenericObject.h"

class EVehicle : public EGenericObject {
public:
    EVehicle() : EGenericObject(kActorVehicle) {}
};
