// Counts of the scene's persons and vehicles by prototype, for the ordering panels.

#include "Game/objects/prototype.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/text.h"

namespace {

bool SceneCountsIsOf(const EGenericObject* object, const BLWString& prototypeFile) {
    // Paths are compared without regard to case. A null object gives false, so callers may pass
    // the result of a failed dynamic_cast.
    return object && object->mPrototype &&
           os::wcsicmp(object->mPrototype->GetFilePath().GetText(), prototypeFile.GetText()) == 0;
}

} // namespace

int EScene::CountPersonsWithPrototype(const BLWString& prototypeFile) const {
    // An empty name would otherwise match prototypes whose own path is empty.
    if (prototypeFile.IsEmpty()) return 0;
    int count = 0;
    for (auto* n = mPersons.First(); n; n = mPersons.Next(n))
        if (SceneCountsIsOf(dynamic_cast<const EPerson*>(n->GetValue()), prototypeFile)) ++count;
    return count;
}

int EScene::CountHealthyVehicles(const BLWString& prototypeFile) const {
    if (prototypeFile.IsEmpty()) return 0;
    int count = 0;
    for (auto* n = mVehicles.First(); n; n = mVehicles.Next(n)) {
        const auto* vehicle = dynamic_cast<const EVehicle*>(n->GetValue());
        // Vehicles at or below a tenth of their full health are left out along with wrecks: of a
        // maximum of 200, 20 does not count and 21 does.
        if (!vehicle || vehicle->mWreck || vehicle->mHealth <= 0.1f * vehicle->mMaxHealth) continue;
        if (SceneCountsIsOf(vehicle, prototypeFile)) ++count;
    }
    return count;
}
