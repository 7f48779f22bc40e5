#pragma once
// A ground area with a looping background sound (actor type 0x20000). For now only its
// kind.

#include "Game/scene/actor.h"

class EAmbientPolygon : public Actor {
public:
    EAmbientPolygon() : Actor(kActorAmbientPolygon) {}
    ~EAmbientPolygon() override = default;
};
