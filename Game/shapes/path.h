#pragma once
// A named polyline drawn in the editor along which traffic and scripted objects drive
// (actor type 256). For now only its kind; points, lanes, route paths and its stored
// forms follow.

#include "Game/scene/actor.h"

class EPath : public Actor {
public:
    EPath() : Actor(kActorPath) {}
    ~EPath() override = default;
};
