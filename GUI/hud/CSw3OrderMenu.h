#pragma once
// The order menu: the small panel in the lower left corner with one button per
// department (fire department, police, ambulance, technical relief) and a pair of buttons
// that slide it open and shut. A department button opens that department's vehicle
// browser and closes the other three; pressed again it closes the browser. In a
// multiplayer game the department buttons are disabled while the local player may not
// order; the freeplay's training can make the fire department button the only one that
// reacts.

#include "GUI/Sw3Dialog.h"

class UIElement;
class UIGeneralButton;

class CSw3OrderMenu : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/OrderMenu/Ordermenu.xml";
    static constexpr float kOpenX = -150.0f, kClosedX = 0.0f, kSlideTime = 0.15f;
    // Department indices (as the mission's hook receives them).
    enum Department { kFireDept = 0, kPolice = 1, kAmbulance = 2, kTechnical = 3 };

    ~CSw3OrderMenu() override;
    // A missing element leaves its reference null; only an unreadable layout fails.
    bool Create() override;
    void Clear() override;
    void Update() override;
    bool OnEvent(UIEvent* event) override;

    void ToggleSlide();
    void ToggleFireDept() { ToggleDepartment(kFireDept); }
    void TogglePolice() { ToggleDepartment(kPolice); }
    void ToggleAmbulance() { ToggleDepartment(kAmbulance); }
    void ToggleTHW() { ToggleDepartment(kTechnical); }
    void ToggleDepartment(int department);
    void RequireFireDeptClick();
    void ClearRequiredClick() { mRequiredClick = nullptr; }

    UIGeneralButton* GetDepartmentButton(int department) const;
    UIGeneralButton* GetOpenButton() const { return mOpen; }
    UIGeneralButton* GetCloseButton() const { return mClose; }
    UIElement* GetRequiredClick() const { return mRequiredClick; }
    // The browser of a department (the interface's list is ordered ambulance, fire
    // department, police, technical relief).
    static class CSw3VehicleBrowser* GetBrowser(int department);

private:
    void ForgetElements();
    void ApplyEnablingRule();

    UIElement* mSlider = nullptr;
    UIGeneralButton* mFireDept = nullptr;
    UIGeneralButton* mPolice = nullptr;
    UIGeneralButton* mAmbulance = nullptr;
    UIGeneralButton* mTHW = nullptr;
    UIGeneralButton* mOpen = nullptr;
    UIGeneralButton* mClose = nullptr;
    UIElement* mRequiredClick = nullptr;
};
