#include "Game/mission/EUnitCatalogue.h"

float EUnitCatalogue::GetVehicleSpeed(const BLWString& prototype) const {
    for (const auto& unit : mVehicles) {
        const EVehicleUnitEntry* entry = unit ? unit->GetCurrentEntry() : nullptr;
        if (entry && entry->mPrototype == prototype) return entry->mSpeed / 0.9f;
    }
    return 15.0f;
}

EUnitCatalogue* GetUnitCatalogue() {
    static EUnitCatalogue catalogue;
    return &catalogue;
}
