#pragma once
// A house that persons can enter (type 8192). For now its kind and the eviction of its
// occupants when it leaves the scene.

#include "Game/objects/EGenericObject.h"

class EOpenHouse : public EGenericObject {
public:
    EOpenHouse() : EGenericObject(kActorOpenHouse) {}

    // Every person of the scene recorded as inside this house is outside again
    // (containing house -1). The house keeps no occupant lists of its own yet, so the
    // persons' own records are the ones cleared.
    void EvictAll();
};
