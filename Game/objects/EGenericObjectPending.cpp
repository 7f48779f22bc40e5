// Operations of the generic object whose behaviour comes with later work: network state,
// visibility and fire. Until then
// each keeps what it is given and answers neutrally, so that the update step and the
// other aspects can already call them. Each moves into its own aspect file when its
// work is done.

#include "Game/objects/EGenericObject.h"

#include "Game/actions/EActionList.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "platform/engine/ventity.h"

#include <algorithm>

// ---- network state: the actor's part only ------------------------------------------

int EGenericObject::WriteNetState(EArchive& archive, int mode) {
    return Actor::WriteNetState(archive, mode);
}

void EGenericObject::ReadNetState(EArchive& archive) {
    Actor::ReadNetState(archive);
}

// ---- visibility and shader effects -----------------------------------------------------

void EGenericObject::Hide() {
    Actor::Hide();
}

void EGenericObject::Show() {
    Actor::Show();
}

bool EGenericObject::ApplyShaderEffects(std::vector<VCompiledTechnique*>& techniques, const char*) {
    techniques.clear();
    return false;
}

void EGenericObject::RefreshShaderEffects() {}

void EGenericObject::UpdateSelectionMarker() {}

// ---- burning and fire -------------------------------------------------------

void EGenericObject::SetBurning(bool burning) {
    Actor::SetBurning(burning);
}

void EGenericObject::UpdateBurning() {}

bool EGenericObject::IsAnyFireChildBurning() {
    return false;
}

bool EGenericObject::IsInsideFireBurning() {
    return false;
}

bool EGenericObject::IsOutsideFireBurning() {
    return false;
}

bool EGenericObject::HasFireChildren() {
    return !mFireChildren.empty();
}

void EGenericObject::ApplyEffect(int, float, Actor*) {}

float EGenericObject::GetMaxFireLevel() {
    return 0.0f;
}

bool EGenericObject::IsHeating() {
    return false;
}

bool EGenericObject::Explode() {
    return false;
}

void EGenericObject::IgniteFireChildren() {}

void EGenericObject::EvaluateFireChildren() {}
