// The numbers painted on squad vehicles. A mission hands out 1..50 and then only numbers
// that came back; free play and multiplayer keep a list of returned numbers per vehicle
// kind, so a number goes back to a vehicle of the same kind, and count on without limit.
// The vehicle's badge follows its number (EVehicle::SetVoiceNumber).

#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/state/SessionType.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"

namespace {

constexpr int32_t kLastMissionNumber = 50;

int32_t KindCode(const EVehicle* vehicle) {
    return vehicle->GetKind() ? vehicle->GetKind()->GetTypeCode() : -1;
}

} // namespace

int EScene::VehicleNumberList(int32_t kind) {
    if ((kind >= 1 && kind <= 18) || (kind >= 20 && kind <= 24)) return kind - 1;
    switch (kind) {
        case 30: return 32;
        case 100: return 24;
        case 101: return 25;
        case 102: return 26;
        case 200: return 27;
        case 201: return 31;
        case 202: return 34;
        case 203: return 33;
        case 300: return 28;
        case 301: return 30;
        case 400: return 29;
        default: return -1;
    }
}

bool EScene::AssignVehicleNumber(EVehicle* vehicle) {
    GameState* game = GameState::Current();
    if (!game || !vehicle || vehicle->IsCivilVehicle() || !vehicle->mIsSquadUnit) return false;
    const bool common =
        (!game->IsFreeplay() && !IsMultiplayerType(game->GetSessionType())) || game->GetFreeplayMode() == 2;
    if (common) {
        if (mNextVehicleNumber <= kLastMissionNumber) {
            vehicle->SetVoiceNumber(mNextVehicleNumber++);
            return true;
        }
        std::vector<int32_t>& returned = mFreeVehicleNumbers[0];
        if (returned.empty()) return false;
        vehicle->SetVoiceNumber(returned.back());
        returned.pop_back();
        return true;
    }
    const int list = VehicleNumberList(KindCode(vehicle));
    if (list < 0) return false;
    std::vector<int32_t>& returned = mFreeVehicleNumbers[size_t(list)];
    if (!returned.empty()) {
        vehicle->SetVoiceNumber(returned.back());
        returned.pop_back();
    } else {
        vehicle->SetVoiceNumber(mNextVehicleNumber++);
    }
    return true;
}

bool EScene::FreeVehicleNumber(EVehicle* vehicle, bool lastIssued) {
    GameState* game = GameState::Current();
    if (!game || !vehicle || vehicle->IsCivilVehicle()) return false;
    const int32_t number = vehicle->mVoiceNumber;
    if (number < 1 || number > kLastMissionNumber) return false;
    if (game->IsFreeplay() && game->GetFreeplayMode() != 2) {
        const int list = VehicleNumberList(KindCode(vehicle));
        if (list < 0) return false;
        mFreeVehicleNumbers[size_t(list)].push_back(number);
        vehicle->SetVoiceNumber(-1);
        return false;
    }
    if (lastIssued)
        --mNextVehicleNumber;
    else
        mFreeVehicleNumbers[0].push_back(number);
    vehicle->SetVoiceNumber(-1);
    return true;
}
