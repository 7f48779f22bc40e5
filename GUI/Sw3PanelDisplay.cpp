/*
 * Passes panel calls on to the widgets that SW3Interface points to. The pointers are read anew on
 * every call and none is kept, so a panel may be created or destroyed between two calls. Calls
 * that take a Panel value find their target through Dialog; most others read the one pointer they
 * need. Queries answer with false, 0 or -1 when the widget is missing, which a caller can't always
 * tell from a real answer. The only state held here is mNext, the display that Install replaced
 * and Uninstall puts back.
 */
#include "GUI/Sw3PanelDisplay.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3VehicleList.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3PopUpMenu.h"
#include "GUI/hud/CSw3Radar.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "GUI/hud/CSw3VehicleInfo.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "ui/widgets/UIButton.h"

#include <cctype>

Sw3PanelDisplay& Sw3PanelDisplay::Instance() {
    // Built on the first call and kept until the program ends, so the pointer given to
    // SetPanelDisplay stays valid while the game runs.
    static Sw3PanelDisplay display;
    return display;
}

void Sw3PanelDisplay::Install() {
    Sw3PanelDisplay& self = Instance();
    EPanelDisplay* current = GetPanelDisplay();
    // A second Install must stop here: mNext would otherwise point to this object itself, and
    // Uninstall would then put back the very display it is meant to remove.
    if (current == &self) return;
    self.mNext = current;
    SetPanelDisplay(&self);
}

void Sw3PanelDisplay::Uninstall() {
    Sw3PanelDisplay& self = Instance();
    // Acts only while this display is the current one. If another was installed over it, that one
    // stays in place and mNext is kept.
    if (GetPanelDisplay() != &self) return;
    SetPanelDisplay(self.mNext);
    self.mNext = nullptr;
}

CSw3Dialog* Sw3PanelDisplay::Dialog(Panel panel) {
    // The one table from Panel values to widgets. The two browsers have no pointer of their own
    // and are looked up by department name. A value without a case falls through to null, which
    // the callers treat like a panel that does not exist.
    switch (panel) {
        case kRadar: return SW3Interface::Radar;
        case kNavigator: return SW3Interface::Navigator;
        case kInfos: return SW3Interface::Infos;
        case kActionsBar: return SW3Interface::Actions;
        case kFireBrowser: return SW3Interface::FindBrowserFor(u"Fire Dept");
        case kAmbulanceBrowser: return SW3Interface::FindBrowserFor(u"Ambulance");
        case kVehicleInfo: return SW3Interface::VehicleInfo;
    }
    return nullptr;
}

bool Sw3PanelDisplay::HasPanel(Panel panel) {
    return Dialog(panel) != nullptr;
}

void Sw3PanelDisplay::SetPanelHidden(Panel panel, bool hidden) {
    CSw3Dialog* dialog = Dialog(panel);
    if (!dialog) return;
    if (hidden)
        dialog->Hide();
    else
        dialog->Show();
}

bool Sw3PanelDisplay::IsPanelHidden(Panel panel) {
    CSw3Dialog* dialog = Dialog(panel);
    // False for a missing panel too, so false alone does not mean that the panel can be seen;
    // HasPanel tells the two apart.
    return dialog && dialog->IsHidden();
}

void Sw3PanelDisplay::OpenPanelAnimated(Panel panel, float delay) {
    if (CSw3Dialog* dialog = Dialog(panel)) dialog->OpenAnimated(delay);
}

void Sw3PanelDisplay::ClosePanelNow(Panel panel) {
    if (CSw3Dialog* dialog = Dialog(panel)) dialog->CloseNow();
}

bool Sw3PanelDisplay::IsPanelOpen(Panel panel) {
    CSw3Dialog* dialog = Dialog(panel);
    return dialog && dialog->IsOpen();
}

bool Sw3PanelDisplay::IsBrowserVehicleSelected(Panel browser, const char* name) {
    // Has to come before the cast: Dialog returns other dialog classes for the remaining panels,
    // and the static_cast would not notice. Only these two values yield a CSw3VehicleBrowser.
    if (browser != kFireBrowser && browser != kAmbulanceBrowser) return false;
    auto* panel = static_cast<CSw3VehicleBrowser*>(Dialog(browser));
    return panel && name && panel->IsVehicleSelected(name);
}

void Sw3PanelDisplay::CloseVehicleBrowsers() {
    // Goes through every registered browser, not just the two that have a Panel value. Entries of
    // the array may be null.
    for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers)
        if (browser) browser->CloseAnimated();
}

void Sw3PanelDisplay::SetUnitOrderLock(bool locked) {
    SW3Interface::SetBasesLocked(locked);
}

bool Sw3PanelDisplay::IsUnitOrderLocked() {
    return SW3Interface::AreBasesLocked();
}

void Sw3PanelDisplay::SetObjectivesText(const BLWString& textId) {
    if (CSw3Objectives* objectives = SW3Interface::Objectives) objectives->SetMainText(textId);
}

void Sw3PanelDisplay::SetBaseWindowToggleAllowed(bool allowed) {
    if (CSw3Objectives* objectives = SW3Interface::Objectives) objectives->SetRestrictedToggle(allowed);
}

int Sw3PanelDisplay::GetBaseWindowState() {
    CSw3SlideWindow* window = SW3Interface::SlideWindow;
    // -1 stands for "no window".
    return window ? window->GetState() : -1;
}

void Sw3PanelDisplay::CollapseBaseWindow(int request) {
    if (CSw3SlideWindow* window = SW3Interface::SlideWindow) window->Collapse(request);
}

void Sw3PanelDisplay::SetBaseWindowSecondKeep(bool keep) {
    if (CSw3SlideWindow* window = SW3Interface::SlideWindow) window->SetHoldHalfOpen2(keep);
}

void Sw3PanelDisplay::SetBaseWindowButtonsBlinking(bool on) {
    CSw3SlideWindow* window = SW3Interface::SlideWindow;
    if (!window) return;
    // Either button may be missing without keeping the other from blinking.
    for (UIGeneralButton* button : {window->GetOpenButton(), window->GetCloseButton()})
        if (button) button->SetBlinking(on, true);
}

void Sw3PanelDisplay::SetNavigatorButtonsBlinking(bool on) {
    if (CSw3Navigator* navigator = SW3Interface::Navigator) navigator->SetSlideButtonsBlinking(on);
}

namespace {
// The name of the equipment row's opening button, in any case.
bool IsGetEquipmentName(const char* name) {
    // Must be all lower case, because only the letters of the name passed in are lowered before
    // the comparison.
    static const char kName[] = "getequipment";
    for (size_t i = 0;; ++i) {
        // The closing zero is compared as well, so only the whole word matches: "GetEquipment"
        // does, "getequip" fails at its end against 'm', and "getequipment2" fails at the '2'
        // against the zero. The mismatch also ends the loop before it could read past a shorter
        // name.
        if (std::tolower(static_cast<unsigned char>(name[i])) != kName[i]) return false;
        if (!kName[i]) return true;
    }
}
} // namespace

void Sw3PanelDisplay::MarkCommandButton(int index) {
    // With equipment buttons shown the first command slot is the "getequipment" button.
    CSw3Actions* bar = SW3Interface::Actions;
    if (!bar) return;
    // Callers count commands without the equipment button, so the index moves up by one while that
    // button is there: 2 becomes 3. Without equipment buttons 2 stays 2. A negative index is
    // passed on unshifted; adding one would turn -1 into slot 0 and blink the equipment button.
    bar->BlinkCommand(index >= 0 && bar->HasEquipmentButtons() ? index + 1 : index);
}

void Sw3PanelDisplay::MarkCommandButtonByName(const char* name) {
    CSw3Actions* bar = SW3Interface::Actions;
    if (!bar || !name) return;
    // Without equipment buttons the bar can search by name itself. With them the name has to be
    // turned into a slot here, by the same shift as in MarkCommandButton.
    if (!bar->HasEquipmentButtons()) {
        bar->BlinkCommandByName(name);
    } else if (IsGetEquipmentName(name)) {
        bar->BlinkCommand(0);
    } else if (const int index = bar->FindOfferedCommand(name); index >= 0) {
        // FindOfferedCommand counts from 0 without the equipment button: a command found at 0
        // blinks in slot 1. A name that is not offered gives a negative index and nothing changes.
        bar->BlinkCommand(index + 1);
    }
}

void Sw3PanelDisplay::MarkEquipmentButton(int index) {
    if (CSw3Actions* bar = SW3Interface::Actions) bar->BlinkEquipment(index);
}

bool Sw3PanelDisplay::IsEquipmentPageOpen() {
    CSw3Actions* bar = SW3Interface::Actions;
    return bar && bar->IsEquipmentMode();
}

void Sw3PanelDisplay::SetBaseWindowButtonsMarked() {
    CSw3SlideWindow* window = SW3Interface::SlideWindow;
    if (!window) return;
    for (UIGeneralButton* button : {window->GetOpenButton(), window->GetCloseButton()})
        if (button) button->SetButtonFlag(true);
}

void Sw3PanelDisplay::MarkEquipmentButtonByName(const char* name) {
    CSw3Actions* bar = SW3Interface::Actions;
    if (!bar || !name) return;
    // A name not among the equipment commands leaves the row as it is. The index is used
    // unshifted, unlike that of a command.
    if (const int index = bar->FindEquipmentCommand(name); index >= 0) bar->BlinkEquipment(index);
}

void Sw3PanelDisplay::SetCommandButtonState(int index) {
    CSw3Actions* bar = SW3Interface::Actions;
    // Only slots below the number of offered commands are accepted; with 4 offered, 0 to 3 pass
    // and 4 is ignored.
    if (!bar || index < 0 || index >= bar->GetOfferedCount()) return;
    if (UIGeneralButton* button = bar->GetButton(index)) button->SetButtonFlag(true);
}

bool Sw3PanelDisplay::BlinkPopUpCommand(const char* name, bool on) {
    CSw3PopUpMenu* menu = SW3Interface::PopUpMenu;
    return menu && menu->BlinkCommand(name, on);
}

bool Sw3PanelDisplay::SelectCommand(const char* name) {
    CSw3Actions* bar = SW3Interface::Actions;
    return bar && bar->SelectCommandByName(name);
}

bool Sw3PanelDisplay::IsCommandSelected(const char* name) {
    CSw3Actions* bar = SW3Interface::Actions;
    return bar && bar->IsArmedCommand(name);
}

void Sw3PanelDisplay::OpenMainMenu() {
    if (CSw3MainMenu* menu = SW3Interface::MainMenu) menu->Open();
}

namespace {
// The vehicle info panel's two buttons the scripts address: the order and the vehicle help.
UIGeneralButton* PanelDisplayInfoButton(int button) {
    CSw3VehicleInfo* info = SW3Interface::VehicleInfo;
    if (!info) return nullptr;
    // 0 is the order button and 1 the vehicle help. Any other number gives null, so setting does
    // nothing and asking answers false.
    if (button == 0) return info->GetOrderButton();
    if (button == 1) return info->GetHelpVehicleButton();
    return nullptr;
}
} // namespace

void Sw3PanelDisplay::SetVehicleInfoButtonBlinking(int button, bool on) {
    if (UIGeneralButton* b = PanelDisplayInfoButton(button)) b->SetBlinking(on, true);
}

bool Sw3PanelDisplay::IsVehicleInfoButtonBlinking(int button) {
    UIGeneralButton* b = PanelDisplayInfoButton(button);
    return b && b->IsBlinking();
}

void Sw3PanelDisplay::SetVehicleInfoEntryBlinking(const char* name, bool on) {
    if (CSw3VehicleInfo* info = SW3Interface::VehicleInfo; info && name) info->BlinkCrewButton(name, on);
}

int Sw3PanelDisplay::CountVehicleInfoCrew() {
    CSw3VehicleInfo* info = SW3Interface::VehicleInfo;
    // 0 means either no active crew or no panel.
    return info ? info->CountActiveCrew() : 0;
}

void Sw3PanelDisplay::MarkBrowserVehicle(Panel browser, const char* name, bool on) {
    // Same guard as in IsBrowserVehicleSelected: the cast below holds for these two panels only.
    if (browser != kFireBrowser && browser != kAmbulanceBrowser) return;
    if (auto* panel = static_cast<CSw3VehicleBrowser*>(Dialog(browser)); panel && name)
        panel->MarkVehicle(name, on);
}

void Sw3PanelDisplay::SetVehicleBrowsersFlag(bool on) {
    for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers)
        if (browser) browser->SetAutoCloseEnabled(on);
}

bool Sw3PanelDisplay::IsBaseWindowKept() {
    CSw3SlideWindow* window = SW3Interface::SlideWindow;
    return window && window->IsHoldHalfOpen();
}

void Sw3PanelDisplay::SetTickerSpeed(float speed) {
    if (CSw3MessageTicker* ticker = SW3Interface::MessageTicker) ticker->SetSpeed(speed);
}

void Sw3PanelDisplay::ShowTickerMessage(const BLWString& textId, float red, float green, float blue,
                                        int player) {
    CSw3MessageTicker* ticker = SW3Interface::MessageTicker;
    if (!ticker) return;
    // Any negative player means no particular addressee and is passed on as -1. From 0 up the
    // message goes to that player. Note that the two ticker calls take the player at different
    // places in their argument lists.
    if (player < 0)
        ticker->AddMessage(textId, red, green, blue, -1);
    else
        ticker->ShowMessageTo(textId, player, red, green, blue);
}
