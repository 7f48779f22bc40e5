#pragma once
// A department's vehicle browser, as far as the rest of the game reaches a department's
// vehicle list through it: the department it lists and the list's records, found by
// prototype or by unit name. The slide-in panel itself (layout, opening, closing, the
// choice of a vehicle) comes later; until then the list is handed to the browser.

#include "re_dodeziz/string.h"

#include <string>

class UISw3VehicleList;
struct VehicleListItem;

class CSw3VehicleBrowser {
public:
    // The list the browser forwards to (not owned); null while there is none.
    void SetVehicleList(UISw3VehicleList* list) { mList = list; }
    UISw3VehicleList* GetVehicleList() const { return mList; }

    // A department other than the stored one is stored and the list refilled for it with
    // the new-vehicle highlight off; the same department changes nothing.
    void SetDepartment(const BLWString& department);
    const BLWString& GetDepartment() const { return mDepartment; }
    // The list exists and holds at least one record.
    bool HasEntries() const;
    int GetEntryCount() const;
    // The record whose unit's current catalogue entry has that prototype, or null.
    VehicleListItem* FindEntry(const BLWString& prototype) const;
    // The first record of that unit name, or null.
    VehicleListItem* FindUnit(const std::u16string& unit) const;
    // What a market event names: the record at the index when its unit has that name
    // (the sender's list order), else the first record of that name; null for a name the
    // list does not hold.
    VehicleListItem* FindMarketRecord(const std::u16string& unit, int index) const;

private:
    UISw3VehicleList* mList = nullptr;
    BLWString mDepartment;
};
