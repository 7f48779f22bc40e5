#pragma once
// What a spawn point's new object becomes: made from the prototype and placed, a person
// or a vehicle set up for the point's paths (a civilian with the point's behaviour, a
// vehicle on the traffic terrain class), and the running mission told of it by its kind.
// The start-up installs it as the spawn points' maker.

#include "platform/engine/vmath.h"

class EPrototype;
class ESpawnPoint;

bool SpawnUnit(ESpawnPoint& point, EPrototype* prototype, VisVector_cl position, float heading, bool inHouse,
               bool classGiven, int terrainClass);
