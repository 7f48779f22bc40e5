#pragma once
// A person (type 16). Only its kind for now.

#include "Game/objects/EGenericObject.h"

class EPerson : public EGenericObject {
public:
    EPerson() : EGenericObject(kActorPerson) {}
};
