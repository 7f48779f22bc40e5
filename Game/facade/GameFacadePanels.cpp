// The scripts' steering of the in-game panels: thin wrappers over the interface's panel
// display, the mouse ground point and the cursor's hiding.

#include "Game/facade/GameObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/sound/Supervisor.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/PanelDisplay.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/filesystem.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"

#include <string>

namespace {

// Show, hide and reopen touch only a panel that exists.
void GameFacadePanelsSetHidden(EPanelDisplay::Panel panel, bool hidden) {
    EPanelDisplay* display = GetPanelDisplay();
    if (display->HasPanel(panel)) display->SetPanelHidden(panel, hidden);
}

// A hidden panel stays where it is.
void GameFacadePanelsReopen(EPanelDisplay::Panel panel) {
    EPanelDisplay* display = GetPanelDisplay();
    if (display->HasPanel(panel) && !display->IsPanelHidden(panel)) display->OpenPanelAnimated(panel, 0.0f);
}

// A panel that does not exist is reported as not open, so false covers both cases.
bool GameFacadePanelsIsOpen(EPanelDisplay::Panel panel) {
    EPanelDisplay* display = GetPanelDisplay();
    return display->HasPanel(panel) && display->IsPanelOpen(panel);
}

// The browser is asked only when there is a name and the panel exists; otherwise the answer is
// false.
bool GameFacadePanelsSelected(EPanelDisplay::Panel browser, const char* name) {
    EPanelDisplay* display = GetPanelDisplay();
    return name && display->HasPanel(browser) && display->IsBrowserVehicleSelected(browser, name);
}

} // namespace

VisVector_cl Game::GetMouseGroundPoint() {
    // The point starts at the origin and the pick's result is not looked at. If the pick writes
    // nothing, the caller gets (0, 0, 0) and cannot tell it from a real hit there.
    VisVector_cl point(0, 0, 0);
    PickGroundPoint(GetMouseX(), GetMouseY(), point);
    return point;
}

void Game::GetMouseGroundPointXYZ(float& x, float& y, float& z) {
    // All three coordinates come from a single pick, so they belong to the same mouse position.
    const VisVector_cl point = GetMouseGroundPoint();
    x = point.x, y = point.y, z = point.z;
}

void Game::SetCursorHidden(bool hidden) {
    UIManager* manager = UIManager::GetInstance();
    // Without a manager or a cursor the request is dropped; it is not remembered for a cursor made
    // later.
    UIMouseCursor* cursor = manager ? manager->GetCursor() : nullptr;
    if (!cursor) return;
    if (hidden)
        cursor->Hide();
    else
        cursor->Show();
}

// Does the same as ShowRadar and HideRadar, with the choice as a parameter: SetRadarHidden(true)
// and HideRadar make the same helper call.
void Game::SetRadarHidden(bool hidden) {
    GameFacadePanelsSetHidden(EPanelDisplay::kRadar, hidden);
}

void Game::SetNavigatorHidden(bool hidden) {
    GameFacadePanelsSetHidden(EPanelDisplay::kNavigator, hidden);
}

void Game::SetInfosHidden(bool hidden) {
    GameFacadePanelsSetHidden(EPanelDisplay::kInfos, hidden);
}

void Game::ShowRadar() {
    GameFacadePanelsSetHidden(EPanelDisplay::kRadar, false);
}

void Game::HideRadar() {
    GameFacadePanelsSetHidden(EPanelDisplay::kRadar, true);
}

void Game::ShowNavigator() {
    GameFacadePanelsSetHidden(EPanelDisplay::kNavigator, false);
}

void Game::HideNavigator() {
    GameFacadePanelsSetHidden(EPanelDisplay::kNavigator, true);
}

void Game::ShowInfos() {
    GameFacadePanelsSetHidden(EPanelDisplay::kInfos, false);
}

void Game::HideInfos() {
    GameFacadePanelsSetHidden(EPanelDisplay::kInfos, true);
}

void Game::ShowActionsBar() {
    GameFacadePanelsSetHidden(EPanelDisplay::kActionsBar, false);
}

void Game::HideActionsBar() {
    GameFacadePanelsSetHidden(EPanelDisplay::kActionsBar, true);
}

// Does not unhide. A radar hidden by HideRadar needs ShowRadar before this has any effect.
void Game::ReopenRadar() {
    GameFacadePanelsReopen(EPanelDisplay::kRadar);
}

void Game::ReopenNavigator() {
    GameFacadePanelsReopen(EPanelDisplay::kNavigator);
}

void Game::ReopenInfos() {
    GameFacadePanelsReopen(EPanelDisplay::kInfos);
}

void Game::ReopenActionsBar() {
    GameFacadePanelsReopen(EPanelDisplay::kActionsBar);
}

void Game::HideIngameGui() {
    // The panels that were open come back with ShowIngameGui.
    GetGameDisplay()->HideIngameGui(true);
}

void Game::ShowIngameGui() {
    GetGameDisplay()->ShowIngameGui(true, false);
}

void Game::SetObjectivesText(const char* textId) {
    // The id is passed on as it stands, without the string table lookup that ShowMessage does.
    // Null leaves the present text alone.
    if (textId) GetPanelDisplay()->SetObjectivesText(BLWString(textId));
}

// The tutorial functions turn this same switch: ShowTutorialMessage and ShowTutorialOverlay forbid
// the toggle, HideTutorialOverlay allows it. Calls are not counted, so one call here undoes
// several that forbade it.
void Game::AllowBaseWindowToggle() {
    GetPanelDisplay()->SetBaseWindowToggleAllowed(true);
}

void Game::ForbidBaseWindowToggle() {
    GetPanelDisplay()->SetBaseWindowToggleAllowed(false);
}

bool Game::IsBaseWindowCollapsed() {
    // Only state 2 counts as collapsed; every other value gives false.
    return GetPanelDisplay()->GetBaseWindowState() == 2;
}

void Game::CollapseBaseWindow() {
    GetPanelDisplay()->CollapseBaseWindow(3);
}

void Game::SetBaseWindowSecondKeep(bool keep) {
    GetPanelDisplay()->SetBaseWindowSecondKeep(keep);
}

void Game::SetBaseWindowButtonsBlinking(bool on) {
    GetPanelDisplay()->SetBaseWindowButtonsBlinking(on);
}

void Game::SetNavigatorButtonsBlinking(bool on) {
    GetPanelDisplay()->SetNavigatorButtonsBlinking(on);
}

bool Game::IsNavigatorOpen() {
    return GameFacadePanelsIsOpen(EPanelDisplay::kNavigator);
}

bool Game::IsFireBrowserOpen() {
    return GameFacadePanelsIsOpen(EPanelDisplay::kFireBrowser);
}

bool Game::IsAmbulanceBrowserOpen() {
    return GameFacadePanelsIsOpen(EPanelDisplay::kAmbulanceBrowser);
}

bool Game::IsFireBrowserVehicleSelected(const char* name) {
    return GameFacadePanelsSelected(EPanelDisplay::kFireBrowser, name);
}

bool Game::IsAmbulanceBrowserVehicleSelected(const char* name) {
    return GameFacadePanelsSelected(EPanelDisplay::kAmbulanceBrowser, name);
}

void Game::CloseVehicleBrowsers() {
    GetPanelDisplay()->CloseVehicleBrowsers();
}

// Goes through SetUnitOrderLock, so locking also closes the vehicle browsers.
void Game::LockUnitOrders() {
    SetUnitOrderLock(true);
}

void Game::UnlockUnitOrders() {
    SetUnitOrderLock(false);
}

void Game::SetUnitOrderLock(bool locked) {
    EPanelDisplay* display = GetPanelDisplay();
    // The browsers are closed before the lock is set. Unlocking does not open them again.
    if (locked) display->CloseVehicleBrowsers();
    display->SetUnitOrderLock(locked);
}

void Game::SetRadarMapTexture(const char* file) {
    // The BLWString selects the other overload; passing file itself would call this function
    // again. That overload swaps the extension for .dds and sets the picture only if the file
    // exists, so "maps/town.tga" needs "maps/town.dds". Its bool answer is dropped here, and a
    // missing picture leaves the radar as it was.
    if (file && *file) SetRadarMapTexture(BLWString(file));
}

bool Game::IsEquipmentPageOpen() {
    return GetPanelDisplay()->IsEquipmentPageOpen();
}

void Game::MarkCommandButton(int index) {
    GetPanelDisplay()->MarkCommandButton(index);
}

void Game::MarkEquipmentButton(int index) {
    GetPanelDisplay()->MarkEquipmentButton(index);
}

void Game::MarkCommandButtonByName(const char* name) {
    if (name) GetPanelDisplay()->MarkCommandButtonByName(name);
}

void Game::ShowTickerMessage(const char* textId, float red, float green, float blue) {
    // Passes -1 where ShowTickerMessageToOwner passes the number of the player who owns the
    // object.
    if (textId) GetPanelDisplay()->ShowTickerMessage(BLWString(textId), red, green, blue, -1);
}

void Game::ShowTickerMessageToOwner(GameObject* object, const char* textId, float red, float green,
                                    float blue) {
    // The object behind the handle is tested as well as the handle, because mOwnerPlayer is read
    // from it below.
    if (!object || !object->GetObject() || !textId) return;
    GetPanelDisplay()->ShowTickerMessage(BLWString(textId), red, green, blue,
                                         object->GetObject()->mOwnerPlayer);
}

void Game::SetBaseWindowButtonsMarked() {
    GetPanelDisplay()->SetBaseWindowButtonsMarked();
}

void Game::MarkEquipmentButtonByName(const char* name) {
    if (name) GetPanelDisplay()->MarkEquipmentButtonByName(name);
}

void Game::SetCommandButtonState(int index) {
    GetPanelDisplay()->SetCommandButtonState(index);
}

void Game::BlinkPopUpCommand(const char* name, bool on) {
    // A null name is never passed to the display. It logs the same line as a name the display does
    // not find, whereas the other functions that take a name ignore null silently.
    if (!name || !GetPanelDisplay()->BlinkPopUpCommand(name, on))
        ConPrintAndLog("?BlinkCommand: Command name not found");
}

void Game::SetTickerSpeed(float speed) {
    GetPanelDisplay()->SetTickerSpeed(speed);
}

void Game::SelectCommand(const char* name) {
    if (name) GetPanelDisplay()->SelectCommand(name);
}

bool Game::IsCommandSelected(const char* name) {
    return name && GetPanelDisplay()->IsCommandSelected(name);
}

void Game::OpenMainMenu() {
    GetPanelDisplay()->OpenMainMenu();
}

bool Game::IsBaseWindowKeptOrSupervisorBusy() {
    // Either reason is enough. The supervisor's queue is looked at only when the base window is
    // not kept.
    return GetPanelDisplay()->IsBaseWindowKept() || !Supervisor::GetQueue().empty();
}

void Game::SetVehicleInfoFirstButtonBlinking(bool on) {
    // The display counts these buttons from 0, so the first is 0 and the second is 1.
    GetPanelDisplay()->SetVehicleInfoButtonBlinking(0, on);
}

void Game::SetVehicleInfoSecondButtonBlinking(bool on) {
    GetPanelDisplay()->SetVehicleInfoButtonBlinking(1, on);
}

bool Game::IsVehicleInfoSecondButtonBlinking() {
    return GetPanelDisplay()->IsVehicleInfoButtonBlinking(1);
}

void Game::SetVehicleInfoEntryBlinking(const char* name, bool on) {
    if (name) GetPanelDisplay()->SetVehicleInfoEntryBlinking(name, on);
}

int Game::CountVehicleInfoCrew() {
    return GetPanelDisplay()->CountVehicleInfoCrew();
}

void Game::MarkFireBrowserVehicle(const char* name, bool on) {
    // No HasPanel test is made here, unlike in IsFireBrowserVehicleSelected; a browser that does
    // not exist is left to the display to handle.
    if (name) GetPanelDisplay()->MarkBrowserVehicle(EPanelDisplay::kFireBrowser, name, on);
}

void Game::MarkAmbulanceBrowserVehicle(const char* name, bool on) {
    if (name) GetPanelDisplay()->MarkBrowserVehicle(EPanelDisplay::kAmbulanceBrowser, name, on);
}

void Game::SetVehicleBrowsersFlag(bool on) {
    GetPanelDisplay()->SetVehicleBrowsersFlag(on);
}
