// Movement orders that wait for their own work: the approach position, following a
// path and the objects a unit carries, tows or leads. Until then each keeps what it is
// given and answers neutrally, so that the update step can already call them.

#include "Game/actions/EActionList.h"
#include "Game/objects/EGenericObject.h"

VisVector_cl& EGenericObject::GetApproachPosition(VisVector_cl& out, Actor* other, int kind,
                                                  VisVector_cl* hint) {
    return Actor::GetApproachPosition(out, other, kind, hint);
}

bool EGenericObject::FollowPath() {
    return false;
}

void EGenericObject::UpdateCarriedPerson() {}

void EGenericObject::UpdateTrailingObject() {}

void EGenericObject::UpdateLedObject() {}

bool EGenericObject::IsIdle() {
    return mActions->IsEmpty();
}
