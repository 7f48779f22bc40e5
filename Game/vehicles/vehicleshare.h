#pragma once
// What a hosting game sends its clients when a vehicle's looks change outside its
// stored state: the getaway car's rifle, the light mast's animation, the ladder
// basket's animation and the tow truck's loaded model. The multiplayer events install
// the senders at start-up; without them nothing is sent.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <functional>

class GameState;

struct EVehicleShareHooks {
    std::function<void(GameState& game, int32_t vehicleId)> rifleAdded;
    std::function<void(GameState& game, int32_t vehicleId, uint8_t mode)> mastLightAnimation;
    std::function<void(GameState& game, int32_t vehicleId, const BLString& animation)> basketAnimation;
    std::function<void(GameState& game, int32_t vehicleId, bool loaded)> loadedModel;
};
EVehicleShareHooks& GetVehicleShareHooks();

// The model a loaded (or unloaded) vehicle shows: the name without its last six
// characters, followed by "2" when loaded. A name of six characters or fewer has no such
// form and is kept.
BLWString LoadedModelName(const BLWString& model, bool loaded);
