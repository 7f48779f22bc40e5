// The scene's count of the squad's intact vehicles: it reads their wreck mark and health,
// so it stands with the vehicles.

#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"

int EScene::CountIntactSquadVehiclesNotOf(const BLWString& prototypeFile) const {
    int count = 0;
    for (auto* n = mSquadVehicles.First(); n; n = mSquadVehicles.Next(n)) {
        auto* vehicle = dynamic_cast<EVehicle*>(n->GetValue());
        if (!vehicle || vehicle->mWreck || vehicle->mHealth <= 0.1f * vehicle->mMaxHealth) continue;
        const BLWString file = vehicle->mPrototype ? vehicle->mPrototype->GetFilePath() : BLWString();
        if (file != prototypeFile) ++count;
    }
    return count;
}
