#include "Game/effects/EBloodSpot.h"

#include "Game/scene/actor.h"

void EBloodSpot::Init(const Actor* owner, const VisVector_cl& position, float size, float value,
                      bool instant) {
    mOwnerID = owner ? owner->GetID() : -1;
    mPosition = position;
    mSize = size;
    mValue = value;
    mInstant = instant;
    mFinalSize = size * 2.5f;
    mCurrentSize = instant ? mFinalSize : 0.0f;
}
