// The facade's commands by name: running one for a unit, and the registry's names.

#include "Game/facade/GameObject.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/state/Game.h"
#include "re_dodeziz/console/console.h"

bool Game::ExecuteCommand(const char* name, GameObject* unit, GameObject* target) {
    if (!unit || !unit->IsValid()) return false;
    GameState* game = GameState::Current();
    if (!IsCommandCapableType(game ? game->GetSessionType() : 0)) {
        ConPrintAndLog("Game::ExecuteCommand() not allowed in multiplayer mode");
        return false;
    }
    ECommandManager* manager = ECommandManager::GetInstance();
    ECommand* command = manager ? manager->FindCommand(name) : nullptr;
    if (!command) {
        ConPrint("?Unknown GameObject command '%s'", name ? name : "");
        return false;
    }
    // A target that has left the scene would be read after its deletion: no order.
    if (target && !target->IsValid()) return false;
    command->Execute(unit->GetObject(), target ? target->GetObject() : nullptr, 0);
    return true;
}

void Game::GetCommandNames(CommandNameList& out) {
    out.names.clear();
    if (ECommandManager* manager = ECommandManager::GetInstance())
        manager->ForEachCommand(
            [&](ECommand* command) { out.names.push_back(command->GetName().GetText()); });
    out.count = int(out.names.size());
}
