/*
 * Switches off both engine think callbacks when an entity is built, and passes position and
 * rotation straight on to the engine's base class.
 */
#include "Game/BaseGameEntity.h"

VIS_IMPLEMENT_CREATABLE(BaseGameEntity_cl, VisBaseEntity_cl, &Vision::GetEngineModule(), nullptr);

BaseGameEntity_cl::BaseGameEntity_cl() {
    SetThinkFunctionStatus(false);
    SetPreThinkFunctionStatus(false);
}

BaseGameEntity_cl::~BaseGameEntity_cl() = default;

void BaseGameEntity_cl::SetPosition(const VisVector_cl& p) {
    VisBaseEntity_cl::SetPosition(p);
}

void BaseGameEntity_cl::SetRotationMatrix(const VisMatrix3x3_cl& m) {
    VisBaseEntity_cl::SetRotationMatrix(m);
}
