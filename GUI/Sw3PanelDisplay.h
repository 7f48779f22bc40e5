/*
 * Declares the single object that stands in for EPanelDisplay while the interface is up. Install
 * links it in front of the current display and Uninstall undoes that, so the two belong in pairs.
 * The overrides hold no panel state; what they report is read from the widgets at the time of the
 * call.
 */
#pragma once
// The interface's answer to the scripts' panel functions: the in-game panels reached
// through the interface object's pointers, each call doing nothing while its panel does
// not exist.

#include "Game/state/PanelDisplay.h"

class CSw3Dialog;
class CSw3VehicleBrowser;

class Sw3PanelDisplay : public EPanelDisplay {
public:
    // Returns the same object each time; Install and Uninstall work on it, so callers need not
    // keep a pointer.
    static Sw3PanelDisplay& Instance();
    // Takes over from the display installed now; Uninstall puts that one back.
    static void Install();
    // Does nothing unless this display is the current one, so displays installed later have to be
    // taken off first.
    static void Uninstall();

    bool HasPanel(Panel panel) override;
    void SetPanelHidden(Panel panel, bool hidden) override;
    void ClosePanelNow(Panel panel) override;
    bool IsPanelHidden(Panel panel) override;
    void OpenPanelAnimated(Panel panel, float delay) override;
    bool IsPanelOpen(Panel panel) override;
    bool IsBrowserVehicleSelected(Panel browser, const char* name) override;
    void CloseVehicleBrowsers() override;
    void SetUnitOrderLock(bool locked) override;
    bool IsUnitOrderLocked() override;
    void SetObjectivesText(const BLWString& textId) override;
    void SetBaseWindowToggleAllowed(bool allowed) override;
    int GetBaseWindowState() override;
    void CollapseBaseWindow(int request) override;
    void SetBaseWindowSecondKeep(bool keep) override;
    void SetBaseWindowButtonsBlinking(bool on) override;
    void SetNavigatorButtonsBlinking(bool on) override;
    void SetBaseWindowButtonsMarked() override;
    void MarkCommandButton(int index) override;
    void MarkCommandButtonByName(const char* name) override;
    void MarkEquipmentButton(int index) override;
    bool IsEquipmentPageOpen() override;
    void MarkEquipmentButtonByName(const char* name) override;
    void SetCommandButtonState(int index) override;
    bool BlinkPopUpCommand(const char* name, bool on) override;
    void ShowTickerMessage(const BLWString& textId, float red, float green, float blue, int player) override;
    void SetTickerSpeed(float speed) override;
    void OpenMainMenu() override;
    void SetVehicleInfoButtonBlinking(int button, bool on) override;
    bool IsVehicleInfoButtonBlinking(int button) override;
    void SetVehicleInfoEntryBlinking(const char* name, bool on) override;
    int CountVehicleInfoCrew() override;
    void MarkBrowserVehicle(Panel browser, const char* name, bool on) override;
    void SetVehicleBrowsersFlag(bool on) override;
    bool IsBaseWindowKept() override;
    bool SelectCommand(const char* name) override;
    bool IsCommandSelected(const char* name) override;

private:
    // Null when the panel does not exist at the moment. Use the result at once and don't store it.
    static CSw3Dialog* Dialog(Panel panel);
    // The display replaced by Install, not owned; null when there was none, and again after
    // Uninstall.
    EPanelDisplay* mNext = nullptr;
};
