#include "Game/objects/EGenericObject.h"

#include "Game/mission/EMission.h"
#include "Game/persons/EPerson.h"
#include "Game/vehicles/EVehicle.h"
#include "app/Game.h"

namespace {

uint32_t PlayerBit(int player) {
    return 1u << (unsigned(player) % 32u);
}

} // namespace

bool EGenericObject::PrototypeHasAnimations() const {
    // Prototypes carry no animation tables yet: none defines any.
    return false;
}

void EGenericObject::SelectForPlayer(int player) {
    mSelectionMask |= PlayerBit(player);
}

void EGenericObject::Select() {
    SelectForPlayer(Game::CurrentPlayerIndex());
}

bool EGenericObject::IsSelected() const {
    return IsSelectedBy(Game::CurrentPlayerIndex());
}

void EGenericObject::DeselectForPlayer(int player) {
    const uint32_t bit = PlayerBit(player);
    if (Game::Current() && (mSelectionMask & bit))
        if (EMission* mission = GetRunningMission(); mission && !mission->OnDeselect(this)) return;
    mSelectionMask &= ~bit;
}

void EGenericObject::Deselect() {
    mSelectionMask &= ~PlayerBit(Game::CurrentPlayerIndex());
}

void EGenericObject::DeselectAll() {
    mSelectionMask = 0;
}

bool EGenericObject::IsControllable() const {
    if (!mCommandsEnabled) return false;
    if (!Game::IsMultiplayer()) return true;
    return mOwnerPlayer == Game::CurrentPlayerIndex();
}

bool EGenericObject::IsSquadUnit() {
    if (EVehicle* vehicle = AsVehicle(this)) return !vehicle->IsCivilVehicle();
    if (EPerson* person = AsPerson(this)) return person->GetRoleType() == EPerson::kRoleSquad;
    return false;
}

void EGenericObject::StartParticleEffect(bool) {}

void EGenericObject::StopParticleEffect() {}
