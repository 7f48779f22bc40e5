#pragma once
// An invisible volume (actor type 64): a polygon extruded upwards by a height, carrying
// a terrain type and ground-effect options. The scene grid marks the nodes it covers
// (footprints, dust, water) and lifts their obstacle height when its terrain type is a
// virtual floor.

#include "Game/scene/actor.h"
#include "Game/shapes/polygon.h"
#include "Game/world/terraintype.h"

class EVirtualObject : public Actor {
public:
    EVirtualObject();
    ~EVirtualObject() override;

    // Water: impassable for cars, passable for boats, ships or divers.
    bool IsWater() const;
    // A virtual floor: its terrain type's virtual-floor factor is above 0.
    bool IsVirtualFloor() const;

    EPolygon mPolygon;
    float mHeight = 512.0f;
    ETerrainType mTerrainType{"Freely accessible"};
    bool mActive = false;
    bool mFootPrint = false;
    bool mSnowEffects = false;
    bool mDustEffects = false;
};
