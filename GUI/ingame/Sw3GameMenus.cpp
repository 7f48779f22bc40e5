/*
 * Fills the hook tables of the navigator and the vehicle info panel, so that these panels can
 * drive the menu, file, quit and trade dialogs through plain calls. The lambdas capture nothing
 * and look their target up when called: the menu and file dialog through interface pointers that
 * may be null, the freeplay dialogs through their instances.
 */
#include "GUI/ingame/Sw3GameMenus.h"

#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3VehicleInfo.h"
#include "GUI/ingame/CSw3FreeplayDialogs.h"

namespace sw3 {

void InstallGameMenuNeighbours() {
    CSw3Navigator::Neighbours& n = CSw3Navigator::GetNeighbours();
    n.ingameMenuAttached = [] {
        return SW3Interface::MainMenuInGame && SW3Interface::MainMenuInGame->IsAttached();
    };
    n.openIngameMenu = [] {
        if (SW3Interface::MainMenuInGame) SW3Interface::MainMenuInGame->Open();
    };
    n.closeIngameMenu = [] {
        if (SW3Interface::MainMenuInGame) SW3Interface::MainMenuInGame->CloseMenu();
    };
    n.loadSaveDialogHidden = [] {
        CSw3GameFiles* files = SW3Interface::GameFiles;
        // A missing or detached file dialog counts as hidden.
        return !files || !files->IsAttached() || files->IsHidden();
    };
    n.hideLoadSaveDialog = [] {
        if (SW3Interface::GameFiles) SW3Interface::GameFiles->RequestClose();
    };
    // A freeplay or multiplayer game's menu is the quit dialog.
    n.quitDialogVisible = [] {
        const CSw3FreeplayQuit& quit = CSw3FreeplayQuit::Instance();
        return quit.GetParent() && !quit.IsHidden();
    };
    n.closeQuitDialog = [] { CSw3FreeplayQuit::Instance().ContinueGame(); };
    n.openQuitDialog = [] {
        CSw3FreeplayQuit& quit = CSw3FreeplayQuit::Instance();
        // The qualified call runs UIDialog's own Open, not an override; if it fails, nothing is
        // shown.
        if (!quit.GetParent() && !quit.UIDialog::Open(nullptr)) return;
        quit.ShowForGame();
    };
    CSw3VehicleInfo::GetNeighbours().openBuySell = [](bool buy) {
        CSw3FreeplayBuySell& dialog = CSw3FreeplayBuySell::Instance();
        if (buy)
            dialog.OpenForBuy(VehicleOrderSheet::Get());
        else
            dialog.OpenForSell(VehicleOrderSheet::Get());
    };
}

} // namespace sw3
