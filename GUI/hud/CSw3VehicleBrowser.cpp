#include "GUI/hud/CSw3VehicleBrowser.h"

#include "GUI/Sw3VehicleList.h"
#include "platform/os/text.h"

namespace {

bool SameText(const char16_t* a, const char16_t* b) {
    return os::wcsicmp(a, b) == 0;
}

} // namespace

void CSw3VehicleBrowser::SetDepartment(const BLWString& department) {
    if (SameText(department.GetText(), mDepartment.GetText())) return;
    mDepartment = department;
    if (mList) mList->Fill(mDepartment, false);
}

int CSw3VehicleBrowser::GetEntryCount() const {
    return mList ? mList->GetItemCount() : 0;
}

bool CSw3VehicleBrowser::HasEntries() const {
    return GetEntryCount() > 0;
}

VehicleListItem* CSw3VehicleBrowser::FindEntry(const BLWString& prototype) const {
    return mList ? mList->FindByPrototype(prototype) : nullptr;
}

VehicleListItem* CSw3VehicleBrowser::FindUnit(const std::u16string& unit) const {
    if (unit.empty()) return nullptr;
    for (int i = 0; i < GetEntryCount(); ++i)
        if (VehicleListItem* record = mList->GetItem(i);
            record && SameText(record->GetUnitName().c_str(), unit.c_str()))
            return record;
    return nullptr;
}

VehicleListItem* CSw3VehicleBrowser::FindMarketRecord(const std::u16string& unit, int index) const {
    if (unit.empty() || !mList) return nullptr;
    if (VehicleListItem* record = mList->GetItem(index);
        record && SameText(record->GetUnitName().c_str(), unit.c_str()))
        return record;
    return FindUnit(unit);
}
