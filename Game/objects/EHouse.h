#pragma once
// A building that units cannot enter (type 4; prototypes of class 2). It adds to the
// generic object only its map section and the approach to its nearest outside fire.

#include "Game/objects/EGenericObject.h"

class EHouse : public EGenericObject {
public:
    EHouse() : EGenericObject(kActorHouse) {}
    explicit EHouse(EPrototype* prototype) : EGenericObject(kActorHouse, prototype, false) {}

    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;
    // Units sent to a burning house go to its nearest outside fire (approach kind 26).
    VisVector_cl& GetApproachPosition(VisVector_cl& out, Actor* other, int kind, VisVector_cl* hint) override;
    // The nearest burning outside fire of the house within 1400 of an asking object,
    // person or vehicle, else the nearest cold one; false when neither is that near.
    static bool FindNearestOutsideFire(EGenericObject& house, Actor* other, VisVector_cl& out);
};
