/*
 * Runs the create and destroy operations of named managers in two fixed orders. Install stores the
 * operations in a slot, and CreateAll and DestroyAll walk the name lists rather than the slots, so
 * the order of installing does not matter. The created flag in each slot ties the two together:
 * just what was created gets destroyed, and it can then be created again.
 */
#include "Game/state/ManagerRegistry.h"

#include <algorithm>

const std::vector<std::string>& ManagerRegistry::CreationOrder() {
    // The weather state machine must exist before the freeplay parameters load; the
    // prototype manager and the route finder come first because later managers use them.
    static const std::vector<std::string> order = {
        "EPrototypeManager",   "ERouteFinder",      "EUnitCatalogue",       "ECampaignProgress",
        "EAchievements",       "EAwardTable",       "EWeatherStateMachine", "EConditionList",
        "ETerrainTypes",       "EVoiceInterpreter", "GVerKelLayer",         "EOnlineService",
        "EPerformanceMonitor",
    };
    return order;
}

// Must hold the same names as CreationOrder: a manager listed just there would be created but
// never destroyed.
const std::vector<std::string>& ManagerRegistry::DestructionOrder() {
    // The route finder and the prototype manager go last: the others may still refer to
    // them while they shut down.
    static const std::vector<std::string> order = {
        "EUnitCatalogue",      "EAchievements",     "EWeatherStateMachine", "EConditionList",
        "ETerrainTypes",       "EVoiceInterpreter", "GVerKelLayer",         "EOnlineService",
        "EPerformanceMonitor", "ECampaignProgress", "EAwardTable",          "ERouteFinder",
        "EPrototypeManager",
    };
    return order;
}

ManagerRegistry::Slot* ManagerRegistry::Find(const std::string& name) {
    auto it = std::find_if(mSlots.begin(), mSlots.end(), [&](const Slot& s) { return s.name == name; });
    return it == mSlots.end() ? nullptr : &*it;
}

const ManagerRegistry::Slot* ManagerRegistry::Find(const std::string& name) const {
    // The cast is sound because the other overload changes nothing; the result is const again.
    return const_cast<ManagerRegistry*>(this)->Find(name);
}

bool ManagerRegistry::Install(const std::string& name, Operation create, Operation destroy) {
    const auto& names = CreationOrder();
    // A name outside the list is refused, since CreateAll would never reach it.
    if (std::find(names.begin(), names.end(), name) == names.end()) return false;
    Slot* slot = Find(name);
    // Installing a name again replaces its operations but keeps the created flag, so a running
    // manager is later destroyed by the new destroy operation.
    if (!slot) {
        mSlots.push_back(Slot{name, {}, {}, false});
        slot = &mSlots.back();
    }
    slot->create = std::move(create);
    slot->destroy = std::move(destroy);
    return true;
}

bool ManagerRegistry::IsInstalled(const std::string& name) const {
    return Find(name) != nullptr;
}

bool ManagerRegistry::IsCreated(const std::string& name) const {
    const Slot* slot = Find(name);
    return slot && slot->created;
}

std::vector<std::string> ManagerRegistry::MissingManagers() const {
    std::vector<std::string> missing;
    for (const std::string& name : CreationOrder())
        if (!IsInstalled(name)) missing.push_back(name);
    return missing;
}

void ManagerRegistry::CreateAll() {
    for (const std::string& name : CreationOrder()) {
        Slot* slot = Find(name);
        // Names without a slot are passed over, and a repeated call creates just the managers that
        // are not created yet.
        if (!slot || slot->created) continue;
        if (slot->create) slot->create();
        slot->created = true;
    }
}

void ManagerRegistry::DestroyAll() {
    for (const std::string& name : DestructionOrder()) {
        Slot* slot = Find(name);
        if (!slot || !slot->created) continue;
        // Cleared before the operation runs, so IsCreated already answers false inside it and a
        // nested DestroyAll does not destroy the manager twice.
        slot->created = false;
        if (slot->destroy) slot->destroy();
    }
}
