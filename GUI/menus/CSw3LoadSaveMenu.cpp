#include "GUI/menus/CSw3LoadSaveMenu.h"

#include "Game/mission/EMission.h"
#include "app/Game.h"

bool CSw3LoadSaveMenu::CanSaveGame() {
    const Game* game = Game::Current();
    if (!game) return false;
    const EMission* mission = Game::GetMission();
    if (!mission || mission->GetForcedResult() != 0 || mission->IsSavingForbidden()) return false;
    if (Game::IsMultiplayer()) return false;
    if (game->IsFreeplay()) {
        const int mode = game->GetFreeplayMode();
        if (mode == 1 || mode == 3 || mode == 4) return false;
    }
    return true;
}
