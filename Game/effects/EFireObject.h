#pragma once
// The scene actor through which anything in the world burns (actor type 128). For now
// only its kind, whether it sits in the scene's list of fire objects being heated or
// burning (which the scene checks when the fire object is removed), and as a fire child
// of an object its record id and active switch, which the object's stored forms carry.

#include "Game/scene/actor.h"

class EFireObject : public Actor {
public:
    EFireObject() : Actor(kActorFireObject) {}
    ~EFireObject() override = default;

    bool mInActiveFireList = false;
    int32_t mFireChildId = -1;
    bool mActive = true;
};
