#pragma once
// A place on a road where civilian traffic stops: bus stop, taxi stand or car halt
// (actor type 0x80000). For now only its kind.

#include "Game/scene/actor.h"

class EStoppingPoint : public Actor {
public:
    EStoppingPoint() : Actor(kActorStoppingPoint) {}
    ~EStoppingPoint() override = default;
};
