#pragma once
// A textured rectangle projected onto whatever lies below it (actor type 0x100000).
// For now its kind and the editor's clone; texture, size and mesh follow.

#include "Game/scene/actor.h"

class EDecal : public Actor {
public:
    EDecal() : Actor(kActorDecal) {}
    // A new decal (no identifier, in no scene) named like the given one and covering the
    // same box.
    EDecal(const EDecal& other);
    EDecal& operator=(const EDecal&) = delete;
    ~EDecal() override = default;
};
