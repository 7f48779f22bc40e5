#include "GUI/hud/CSw3TransevacMenu.h"

#include <utility>

CSw3TransevacMenu::~CSw3TransevacMenu() = default;

bool CSw3TransevacMenu::Create() {
    return true;
}

void CSw3TransevacMenu::SetOffered(std::vector<BLWString> vehicles, std::vector<BLWString> crews) {
    mOfferedVehicles = std::move(vehicles);
    mOfferedCrews = std::move(crews);
}

void CSw3TransevacMenu::SelectDepartment(const BLWString& department) {
    for (const char16_t* tab : {u"Fire Dept", u"THW", u"Police", u"Ambulance"})
        if (department.Compare(tab) == 0) mDepartment = BLWString(tab);
}

bool CSw3TransevacMenu::Holds(const std::vector<BLWString>& list, const BLWString& name) {
    for (const BLWString& entry : list)
        if (entry.Compare(name.GetText()) == 0) return true;
    return false;
}

bool CSw3TransevacMenu::Take(std::vector<BLWString>& list, const BLWString& name) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->Compare(name.GetText()) == 0) {
            list.erase(it);
            return true;
        }
    return false;
}

bool CSw3TransevacMenu::SelectEntry(const BLWString& name) {
    if (!Holds(mOfferedVehicles, name) && !Holds(mOfferedCrews, name)) return false;
    mSelected = name;
    return true;
}

bool CSw3TransevacMenu::AddVehicle(const BLWString& name) {
    if (!Holds(mOfferedVehicles, name) || int(mChosenVehicles.size()) >= kMaxVehicles) return false;
    mChosenVehicles.push_back(name);
    return true;
}

bool CSw3TransevacMenu::RemoveVehicle(const BLWString& name) {
    return Take(mChosenVehicles, name);
}

bool CSw3TransevacMenu::AddCrew(const BLWString& kind) {
    if (!Holds(mOfferedCrews, kind)) return false;
    mChosenCrews.push_back(kind);
    return true;
}

bool CSw3TransevacMenu::RemoveCrew(const BLWString& kind) {
    return Take(mChosenCrews, kind);
}

void CSw3TransevacMenu::Send() {
    ++mSendCount;
    CloseAnimated();
}
