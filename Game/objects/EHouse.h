#pragma once
// A building that units cannot enter (type 4; prototypes of class 2). It adds to the
// generic object only its map section.

#include "Game/objects/EGenericObject.h"

class EHouse : public EGenericObject {
public:
    EHouse() : EGenericObject(kActorHouse) {}
    explicit EHouse(EPrototype* prototype) : EGenericObject(kActorHouse, prototype, false) {}

    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;
};
