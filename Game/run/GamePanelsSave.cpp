// The game section's saved parts after the mode's: the units ordered and on their way,
// then the in-game panels through the display.
#include "Game/freeplay/EOrderStack.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"

// An older body has no orders: on loading one the stack stays as the reset before the
// load left it.
bool Game::SerializeOrdersAndPanelsTo(EArchive& archive) {
    if (archive.GetVersion() >= EScene::kOrderStackVersion && !GetOrderStack().SerializeTo(archive))
        return false;
    return GetGameDisplay()->SerializePanelsTo(archive);
}

bool Game::SerializeOrdersAndPanelsFrom(EArchive& archive) {
    if (archive.GetVersion() >= EScene::kOrderStackVersion && !GetOrderStack().SerializeFrom(archive))
        return false;
    if (!GetGameDisplay()->SerializePanelsFrom(archive)) return false;
    GetOrderStack().RestoreAfterLoad();
    return true;
}
