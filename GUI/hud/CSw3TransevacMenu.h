#pragma once
// The transport and evacuation menu shown before a transevac mission: the player picks,
// per department tab, the vehicles and crews the transporter brings, within at most eight
// vehicles, and sends the order. It shows and hides at once (no animation).
//
// What it holds so far is its choice: the names it offers, the selected entry, the tab,
// the vehicles and crews chosen and whether the order was sent. Its layout, budget and
// squad lists come with the transevac missions.

#include "GUI/Sw3Dialog.h"
#include "re_dodeziz/string.h"

#include <vector>

class CSw3TransevacMenu : public CSw3Dialog {
public:
    static constexpr int kMaxVehicles = 8;

    ~CSw3TransevacMenu() override;
    const char* GetClassName() const override { return "CSw3TransevacMenu"; }
    // No layout yet: always builds.
    bool Create() override;

    // The names the lists show (vehicle units and crew kinds); choices of other names fail.
    void SetOffered(std::vector<BLWString> vehicles, std::vector<BLWString> crews);
    // Switches to the tab "Fire Dept", "THW", "Police" or "Ambulance"; other names are kept
    // out.
    void SelectDepartment(const BLWString& department);
    const BLWString& GetDepartment() const { return mDepartment; }
    // A vehicle or crew kind the lists offer becomes the selected entry (names without
    // regard to case); false for one they do not offer.
    bool SelectEntry(const BLWString& name);
    const BLWString& GetSelectedEntry() const { return mSelected; }
    // False for a name not offered, or for a ninth vehicle.
    bool AddVehicle(const BLWString& name);
    // False when no vehicle of that name is chosen.
    bool RemoveVehicle(const BLWString& name);
    bool AddCrew(const BLWString& kind);
    bool RemoveCrew(const BLWString& kind);
    // The order goes out with the choice; the menu closes.
    void Send();

    const std::vector<BLWString>& GetChosenVehicles() const { return mChosenVehicles; }
    const std::vector<BLWString>& GetChosenCrews() const { return mChosenCrews; }
    int GetSendCount() const { return mSendCount; }

private:
    static bool Holds(const std::vector<BLWString>& list, const BLWString& name);
    static bool Take(std::vector<BLWString>& list, const BLWString& name);

    std::vector<BLWString> mOfferedVehicles, mOfferedCrews;
    std::vector<BLWString> mChosenVehicles, mChosenCrews;
    BLWString mDepartment{u"Fire Dept"};
    BLWString mSelected;
    int mSendCount = 0;
};
