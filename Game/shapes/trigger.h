#pragma once
// An area of the map, a polygon extruded upwards, that missions ask which actors are
// inside (actor type 2048). For now its polygon, height, reaction flags, name filter,
// active flag, trigger mode and counts, and an evaluation that finds the scene's game
// objects whose box corner (smallest x and y) lies over the polygon; the scene grid
// query, the box-edge crossings, the height test, the editor meshes and the stored forms
// follow with the trigger work.

#include "Game/scene/actor.h"
#include "Game/shapes/polygon.h"

#include <vector>

class ETrigger : public Actor {
public:
    // Reaction flags (the editor's check boxes).
    enum Flags : int32_t {
        kObjects = 0x1,
        kVehicles = 0x2,
        kPersons = 0x4,
        kByName = 0x8,
        kVehicleSquads = 0x10,
        kPersonSquads = 0x20,
    };

    ETrigger() : Actor(kActorTrigger) {}
    ~ETrigger() override = default;

    // Fills mInside with the game objects of the type mask inside the area; mode 0 stops
    // after the first evaluation that found something, mode 2 after mMaxTriggers.
    int Evaluate(int typeMask);

    EPolygon mPolygon;
    float mHeight = 512.0f;
    int32_t mFlags = 0;
    BLWString mNameFilter;
    bool mActive = true;
    int32_t mTriggerMode = 1;
    int32_t mMaxTriggers = 0;
    int32_t mTriggerCount = 0;
    // Found by the last evaluation; not owned.
    std::vector<Actor*> mInside;
};
