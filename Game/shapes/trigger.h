#pragma once
// An area of the map, a polygon extruded upwards, that missions ask which actors are
// inside (actor type 2048). For now only its kind.

#include "Game/scene/actor.h"

class ETrigger : public Actor {
public:
    ETrigger() : Actor(kActorTrigger) {}
    ~ETrigger() override = default;
};
