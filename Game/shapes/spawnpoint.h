#pragma once
// A place that brings persons, vehicles or objects into the map at random intervals
// (actor type 0x4000). For now only its kind.

#include "Game/scene/actor.h"

class ESpawnPoint : public Actor {
public:
    ESpawnPoint() : Actor(kActorSpawnPoint) {}
    ~ESpawnPoint() override = default;
};
