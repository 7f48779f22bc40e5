#pragma once
// What the scripts' interface functions (Game/facade/GameFacadePanels.cpp) ask of the
// in-game panels: showing, hiding and reopening them, the vehicle browsers and the lock on
// calling units in, the radar's map picture, the objectives' text, the side window, the
// command bar's marks and the message ticker. The interface installs its answer with its
// panels; until then (tests, servers, the editor) nothing exists and nothing happens.

#include "re_dodeziz/string.h"

class EPanelDisplay {
public:
    enum Panel : int {
        kRadar,
        kNavigator,
        kInfos,
        kActionsBar,
        kFireBrowser,
        kAmbulanceBrowser,
        kVehicleInfo
    };

    virtual ~EPanelDisplay() = default;

    // Every panel call but HasPanel does nothing for a panel that does not exist.
    virtual bool HasPanel(Panel /*panel*/) { return false; }
    virtual void SetPanelHidden(Panel /*panel*/, bool /*hidden*/) {}
    virtual bool IsPanelHidden(Panel /*panel*/) { return false; }
    virtual void OpenPanelAnimated(Panel /*panel*/, float /*delay*/) {}
    virtual bool IsPanelOpen(Panel /*panel*/) { return false; }
    // Closed at once, without its slide.
    virtual void ClosePanelNow(Panel /*panel*/) {}

    // The browser's selected entry is the vehicle of that name.
    virtual bool IsBrowserVehicleSelected(Panel /*browser*/, const char* /*name*/) { return false; }
    // The four browsers close animated.
    virtual void CloseVehicleBrowsers() {}
    // While on, the keys and spoken orders that call units in do nothing.
    virtual void SetUnitOrderLock(bool /*locked*/) {}
    virtual bool IsUnitOrderLocked() { return false; }

    // The radar shows the picture (an existing file) as its map.
    virtual void SetObjectivesText(const BLWString& /*textId*/) {}
    // Whether the side window's key toggles the window while the interface is restricted.
    virtual void SetBaseWindowToggleAllowed(bool /*allowed*/) {}

    // The main menu opens over the game.
    virtual void OpenMainMenu() {}

    // The vehicle info panel: its first (order) and second (vehicle help) button's blinking,
    // the blinking of the crew entry of that unit name, and its filled seats.
    virtual void SetVehicleInfoButtonBlinking(int /*button*/, bool /*on*/) {}
    virtual bool IsVehicleInfoButtonBlinking(int /*button*/) { return false; }
    virtual void SetVehicleInfoEntryBlinking(const char* /*name*/, bool /*on*/) {}
    virtual int CountVehicleInfoCrew() { return 0; }
    // The browser's first entry of the unit name marked (or not) and scrolled into view.
    virtual void MarkBrowserVehicle(Panel /*browser*/, const char* /*name*/, bool /*on*/) {}
    // Whether the four browsers close by themselves after a while without the pointer.
    virtual void SetVehicleBrowsersFlag(bool /*on*/) {}

    // The side window: its state (0 open, 1 half open, 2 collapsed; -1 without it), the
    // collapse with a request value, the second keep flag, its buttons' blinking.
    virtual int GetBaseWindowState() { return -1; }
    virtual void CollapseBaseWindow(int /*request*/) {}
    virtual void SetBaseWindowSecondKeep(bool /*keep*/) {}
    // The first keep flag (the window opens only half).
    virtual bool IsBaseWindowKept() { return false; }
    virtual void SetBaseWindowButtonsBlinking(bool /*on*/) {}
    virtual void SetNavigatorButtonsBlinking(bool /*on*/) {}
    // The second state flag (beside the blink switch) of both side window buttons.
    virtual void SetBaseWindowButtonsMarked() {}

    // The command bar's marked buttons (-1 clears) and its equipment page.
    virtual void MarkCommandButton(int /*index*/) {}
    virtual void MarkCommandButtonByName(const char* /*name*/) {}
    virtual void MarkEquipmentButton(int /*index*/) {}
    virtual bool IsEquipmentPageOpen() { return false; }
    virtual void MarkEquipmentButtonByName(const char* /*name*/) {}
    // The second state flag of the command button at the index (none there: nothing).
    virtual void SetCommandButtonState(int /*index*/) {}
    // The bar's selected command made the named one, as a click on its button does; false
    // when the bar offers no such command.
    virtual bool SelectCommand(const char* /*name*/) { return false; }
    virtual bool IsCommandSelected(const char* /*name*/) { return false; }
    // False when the pop-up menu shows no button of that command.
    virtual bool BlinkPopUpCommand(const char* /*name*/, bool /*on*/) { return false; }

    // A ticker message looked up from its id, for a player (-1: all players).
    virtual void ShowTickerMessage(const BLWString& /*textId*/, float /*red*/, float /*green*/,
                                   float /*blue*/, int /*player*/) {}
    // Units per second the ticker's strip moves.
    virtual void SetTickerSpeed(float /*speed*/) {}
};

// Never null.
EPanelDisplay* GetPanelDisplay();
// Null goes back to the display without panels.
void SetPanelDisplay(EPanelDisplay* display);
