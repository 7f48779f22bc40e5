#pragma once
// The in-game menu and the load and save dialog in the interface object's tables, and what
// they answer to the navigator: its menu operation opens the in-game menu, and until the
// freeplay's own quit dialog exists a freeplay's menu operation opens it too (so that a
// freeplay can be saved and left).

#include "GUI/SW3InterfaceSlots.h"
#include "GUI/ingame/CSw3GameFiles.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"

namespace sw3 {

// Teardown closes the menu the way its own way out does (never the quit question).
class IngameMenuSlot : public HeapDialogSlot<CSw3MainMenuInGame, SW3Interface::MainMenuInGame> {
public:
    void Close() override { SW3Interface::MainMenuInGame->CloseMenu(); }
};

void InstallGameMenuNeighbours();

} // namespace sw3
