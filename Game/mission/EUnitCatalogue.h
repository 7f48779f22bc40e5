#pragma once
// The catalogue of everything the player can order onto a map: equipment, personnel
// and vehicle units of the four departments, each with its settings per mission. One
// catalogue for the whole run.
//
// For now the lists stay empty (no unit files are scanned yet) and only the lookups
// that walk them exist, so every vehicle gets the catalogue's answer for an unknown
// prototype.

#include "re_dodeziz/string.h"

#include <memory>
#include <vector>

// The settings of a vehicle unit for one mission (or the freeplay).
struct EVehicleUnitEntry {
    BLWString mPrototype;
    float mSpeed = 0.0f;
};

class EVehicleUnit {
public:
    // The entry that applies to the running game; null when none.
    const EVehicleUnitEntry* GetCurrentEntry() const {
        return mEntries.empty() ? nullptr : &mEntries.front();
    }
    std::vector<EVehicleUnitEntry> mEntries;
};

class EPersonnelUnit {};
class EEquipmentUnit {};

class EUnitCatalogue {
public:
    // The speed for a prototype file: the first vehicle unit whose current entry spawns
    // it gives its speed / 0.9; 15.0 when none does.
    float GetVehicleSpeed(const BLWString& prototype) const;

    std::vector<std::unique_ptr<EEquipmentUnit>> mEquipment;
    std::vector<std::unique_ptr<EPersonnelUnit>> mPersonnel;
    std::vector<std::unique_ptr<EVehicleUnit>> mVehicles;
};

// The program's catalogue, made on first use.
EUnitCatalogue* GetUnitCatalogue();
