/*
 * Turns clicks on the panel's buttons into sliding the panel or toggling a department's vehicle
 * browser. OnEvent picks the action from the sender, and ToggleDepartment closes the other
 * browsers before it opens one. Update separately applies the multiplayer ordering rule to the
 * buttons, which ToggleDepartment then respects by ignoring a disabled one. Create must have found
 * the buttons before any of this has an effect.
 */
#include "GUI/hud/CSw3OrderMenu.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "GUI/menus/Sw3HighscoreText.h"
#include "Game/mission/EMission.h"
#include "Game/state/Game.h"
#include "Game/state/SessionType.h"
#include "ui/core/UIEvent.h"
#include "ui/widgets/UIButton.h"

namespace {

// Browser slot in the interface's list for each department index.
constexpr int kOrderMenuBrowserOf[4] = {1, 2, 0, 3};
// The other browsers are asked to close in this order of departments: ambulance, fire
// department, police, technical relief.
constexpr int kOrderMenuCloseOrder[4] = {2, 0, 1, 3};

bool OrderMenuEnabled(const UIGeneralButton* button) {
    return button && !button->IsDisabled();
}

} // namespace

CSw3OrderMenu::~CSw3OrderMenu() = default;

// Department 0 reads slot 1 and department 2 slot 0; an index outside 0 to 3 gives null instead of
// reading past the table.
CSw3VehicleBrowser* CSw3OrderMenu::GetBrowser(int department) {
    return department >= 0 && department < 4 ? SW3Interface::VehicleBrowsers[kOrderMenuBrowserOf[department]]
                                             : nullptr;
}

UIGeneralButton* CSw3OrderMenu::GetDepartmentButton(int department) const {
    switch (department) {
        case kFireDept: return mFireDept;
        case kPolice: return mPolice;
        case kAmbulance: return mAmbulance;
        case kTechnical: return mTHW;
        default: return nullptr;
    }
}

void CSw3OrderMenu::ForgetElements() {
    mFireDept = mPolice = mAmbulance = mTHW = mOpen = mClose = nullptr;
    mRequiredClick = nullptr;
}

void CSw3OrderMenu::Clear() {
    ForgetElements();
    CSw3Dialog::Clear();
}

bool CSw3OrderMenu::Create() {
    ForgetElements();
    mSlider = nullptr;
    if (!Load(kLayout)) return false;
    auto button = [this](const char* id) -> UIGeneralButton* {
        UIBase* found = FindById(id);
        return found ? found->AsGeneralButton() : nullptr;
    };
    UIBase* slider = FindById("OrdermenuSliderDownLeft");
    mSlider = slider ? slider->AsElement() : nullptr;
    mFireDept = button("btnFireDept");
    mPolice = button("btnPolice");
    mAmbulance = button("btnAmbulance");
    mTHW = button("btnTHW");
    mOpen = button("btnOpen");
    mClose = button("btnClose");
    // Both positions share one y, so the panel moves only sideways: a screen height of 768 puts it
    // at 608. The height is read here, at creation.
    SetSlide(kOpenX, GetScreenHeight() - 160.0f, kClosedX, GetScreenHeight() - 160.0f, kSlideTime, false);
    sw3::SetElementShown(mClose, false);
    sw3::SetElementShown(mOpen, true);
    return true;
}

// IsOpen is asked before the slide starts, and the button pair is swapped to match, so one button
// is shown at a time.
void CSw3OrderMenu::ToggleSlide() {
    if (IsOpen()) {
        CloseAnimated();
        sw3::SetElementShown(mOpen, true);
        sw3::SetElementShown(mClose, false);
    } else {
        OpenAnimated(0.0f);
        sw3::SetElementShown(mOpen, false);
        sw3::SetElementShown(mClose, true);
    }
}

void CSw3OrderMenu::ToggleDepartment(int department) {
    const Game* game = Game::Current();
    UIGeneralButton* button = GetDepartmentButton(department);
    CSw3VehicleBrowser* browser = GetBrowser(department);
    // An index out of range ends here too, since it yields a null button, which counts as not
    // enabled.
    if (!game || !game->IsSetUp() || game->IsWaitingForTarget() || !OrderMenuEnabled(button) || !browser ||
        !browser->HasEntries())
        return;
    for (int other : kOrderMenuCloseOrder)
        if (other != department)
            if (CSw3VehicleBrowser* b = GetBrowser(other)) b->CloseAnimated();
    if (browser->IsOpen()) {
        browser->CloseAnimated();
    } else {
        browser->OpenAnimated(0.0f);
        // The mission hears of a browser being opened, not of one being closed.
        if (EMission* mission = Game::GetMission()) mission->OnOrderMenuTab(department);
    }
    button->SetBlinking(false, true);
}

void CSw3OrderMenu::RequireFireDeptClick() {
    mRequiredClick = mFireDept;
}

void CSw3OrderMenu::ApplyEnablingRule() {
    UIGeneralButton* const buttons[4] = {mFireDept, mPolice, mTHW, mAmbulance};
    const Game* game = Game::Current();
    // Without a game, or outside multiplayer, nothing is blocked, so the last branch enables any
    // disabled buttons again.
    const bool blocked = game && IsMultiplayerType(game->GetSessionType()) && !game->MayLocalPlayerOrder();
    bool anyEnabled = false, anyDisabled = false;
    for (UIGeneralButton* b : buttons) {
        if (!b) continue;
        if (b->IsDisabled())
            anyDisabled = true;
        else
            anyEnabled = true;
    }
    if (blocked) {
        // With every button already disabled there is nothing left to do, so the browser is closed
        // once, on the update that disables them, and not on each later one.
        if (!anyEnabled) return;
        for (UIGeneralButton* b : buttons)
            if (b) b->Disable();
        for (int department : {kAmbulance, kTechnical, kPolice, kFireDept})
            if (CSw3VehicleBrowser* browser = GetBrowser(department); browser && browser->IsOpen()) {
                browser->CloseAnimated();
                // One is enough for browsers opened from this menu, as ToggleDepartment closes the
                // others first.
                break;
            }
    } else if (anyDisabled) {
        for (UIGeneralButton* b : buttons)
            if (b) b->Enable();
    }
}

void CSw3OrderMenu::Update() {
    CSw3Dialog::Update();
    ApplyEnablingRule();
}

bool CSw3OrderMenu::OnEvent(UIEvent* event) {
    if (!event) return false;
    if (event->GetType() != 2) return CSw3Dialog::OnEvent(event);
    UIElement* sender = event->GetSender();
    // Clicks elsewhere in the interface are none of the panel's business.
    if (!sender || !IsDescendant(sender)) return CSw3Dialog::OnEvent(event);
    if (mRequiredClick) {
        // While a click is required, the panel's other buttons, the slide pair included, are left
        // unhandled. The required click lifts the restriction and then acts as a normal one.
        if (sender != mRequiredClick) return false;
        mRequiredClick = nullptr;
    }
    if (sender == mOpen || sender == mClose) {
        ToggleSlide();
    } else if (sender == mAmbulance) {
        ToggleAmbulance();
    } else if (sender == mFireDept) {
        ToggleFireDept();
    } else if (sender == mPolice) {
        TogglePolice();
    } else if (sender == mTHW) {
        ToggleTHW();
    } else {
        return CSw3Dialog::OnEvent(event);
    }
    return true;
}
