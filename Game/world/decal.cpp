#include "Game/world/decal.h"

// Only the identity a clone shares is taken over: identifier, scene grid cells and
// network copy belong to the original's place in its scene.
EDecal::EDecal(const EDecal& other) : Actor(kActorDecal) {
    mName = other.mName;
    mBoxMin = other.mBoxMin;
    mBoxMax = other.mBoxMax;
    mBoxEmpty = other.mBoxEmpty;
}
