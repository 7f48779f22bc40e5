#pragma once
// Transporters in a test scene: a transporter prototype with its carried place and two
// winch points (children 0-2), the carried model's prototype in the registry and the
// catalogue unit of the vehicle that unloading makes.

#include "Game/mission/EUnitCatalogue.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"

#include <memory>
#include <string>

namespace transportertest {

// Adds the three children "<name>", "<name>1", "<name>2" at the given x offsets.
inline void AddTransporterChildren(EPrototype* p, const char* name, float place = 0.0f,
                                   float winch1 = -150.0f, float winch2 = -300.0f) {
    const float xs[3] = {place, winch1, winch2};
    const char* suffix[3] = {"", "1", "2"};
    for (int i = 0; i < 3; ++i) {
        auto child = std::make_unique<EPrototypeChild>();
        child->mName = BLWString((std::string(name) + suffix[i]).c_str());
        child->mPosition = VisVector_cl(xs[i], 0, i == 0 ? 100.0f : 50.0f);
        p->mChildren.push_back(std::move(child));
    }
}

// The registry's vehicle prototype of the path with the task type.
inline EPrototypeVehicle* RegisterVehicle(const char16_t* path, int taskType) {
    auto* p = static_cast<EPrototypeVehicle*>(GetPrototypeManager()->CreatePrototype(
        EPrototype::kVehicle, BLWString(u"Vehicles"), BLWString(path)));
    if (p) p->mTaskType = taskType;
    return p;
}

// A catalogue unit of that id whose entry (campaign and free play) makes the prototype.
inline EVehicleUnitEntry* AddUnit(const char* id, const char16_t* prototype, int seats, int loads,
                                  int speed) {
    auto unit = std::make_unique<EVehicleUnit>();
    unit->mId = BLWString(id);
    auto entry = std::make_unique<EVehicleUnitEntry>();
    entry->mId = BLWString(id);
    entry->mPrototype = BLWString(prototype);
    entry->mSpace = seats;
    entry->mLoadSpace = loads;
    entry->mSpeed = speed;
    EVehicleUnitEntry* raw = entry.get();
    unit->mCampaignEntries[0] = raw;
    unit->mFreeplayEntries[0] = raw;
    unit->mEntries.push_back(std::move(entry));
    GetUnitCatalogue()->mVehicles.push_back(std::move(unit));
    return raw;
}

} // namespace transportertest
