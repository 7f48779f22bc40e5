#pragma once
// A place where units start or enter the map (actor type 0x200000). For now only its
// kind.

#include "Game/scene/actor.h"

class EStartEntryPoint : public Actor {
public:
    EStartEntryPoint() : Actor(kActorStartEntryPoint) {}
    ~EStartEntryPoint() override = default;
};
