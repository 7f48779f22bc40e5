#include "GUI/ingame/Sw3GameMenus.h"

#include "GUI/hud/CSw3Navigator.h"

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
        return !files || !files->IsAttached() || files->IsHidden();
    };
    n.hideLoadSaveDialog = [] {
        if (SW3Interface::GameFiles) SW3Interface::GameFiles->RequestClose();
    };
    // The freeplay's quit dialog is not there yet: its place opens the in-game menu, and the
    // load and save dialog in front is put away first.
    n.quitDialogVisible = [] {
        CSw3GameFiles* files = SW3Interface::GameFiles;
        const bool filesShown = files && files->IsAttached() && !files->IsHidden();
        return filesShown || (SW3Interface::MainMenuInGame && SW3Interface::MainMenuInGame->IsAttached());
    };
    n.closeQuitDialog = [] {
        CSw3GameFiles* files = SW3Interface::GameFiles;
        if (files && files->IsAttached() && !files->IsHidden()) files->RequestClose();
        if (SW3Interface::MainMenuInGame && SW3Interface::MainMenuInGame->IsAttached())
            SW3Interface::MainMenuInGame->CloseMenu();
    };
    n.openQuitDialog = [] {
        if (SW3Interface::MainMenuInGame) SW3Interface::MainMenuInGame->Open();
    };
}

} // namespace sw3
