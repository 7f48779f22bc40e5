#pragma once
// A centre line with a width per segment along a road or waterway (actor type 4096);
// the route finder builds its street graph from these. For now only its kind.

#include "Game/scene/actor.h"

class EStreet : public Actor {
public:
    EStreet() : Actor(kActorStreet) {}
    ~EStreet() override = default;
};
