#pragma once
// A spot where civilians wait, gather or sit (actor type 0x10000). For now only its
// kind.

#include "Game/scene/actor.h"

class EWaitingPoint : public Actor {
public:
    EWaitingPoint() : Actor(kActorWaitingPoint) {}
    ~EWaitingPoint() override = default;
};
