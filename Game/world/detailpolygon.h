#pragma once
// A textured mesh laid over the ground inside an outline or along a strip (actor type
// 0x8000). For now its kind and the switch the editor's frame update uses to show or
// hide it; the mesh itself follows.

#include "Game/scene/actor.h"

class EDetailPolygon : public Actor {
public:
    EDetailPolygon() : Actor(kActorDetailPolygon) {}
    ~EDetailPolygon() override = default;

    // Whether the element wants its mesh shown (independent of the actor's hidden flag).
    void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }

    // Off until something asks for the mesh to be shown.
    bool mVisible = false;
};
