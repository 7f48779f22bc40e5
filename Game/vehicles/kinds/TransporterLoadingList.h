#pragma once
// The units the evacuation transporter brings: the interface's transport menu fills the
// list, and a transporter made in a running game (or handed them at once in a special
// mission) takes them aboard. Up to 8 vehicle records and 12 personnel unit names. No list
// installed (servers, tests of their own): a transporter arrives empty.

#include "re_dodeziz/string.h"

struct EVehicleUnitEntry;

class ETransporterLoadingList {
public:
    virtual ~ETransporterLoadingList() = default;
    virtual int GetVehicleCount() const = 0;
    virtual int GetPersonCount() const = 0;
    // Null outside 0..count-1.
    virtual const EVehicleUnitEntry* GetVehicleRecord(int index) const = 0;
    // The personnel unit's identifier; empty outside 0..count-1.
    virtual BLWString GetPersonUnit(int index) const = 0;
    // After a transporter took the units aboard.
    virtual void RefreshLoadingList() = 0;
};

// Null when none is installed.
ETransporterLoadingList* GetTransporterLoadingList();
void SetTransporterLoadingList(ETransporterLoadingList* list);
