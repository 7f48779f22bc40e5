#pragma once
// A house that persons can enter (type 8192). Only its kind for now.

#include "Game/objects/EGenericObject.h"

class EOpenHouse : public EGenericObject {
public:
    EOpenHouse() : EGenericObject(kActorOpenHouse) {}
};
