// The game section's saved parts after the mode's: the in-game panels through the
// display (the order stack has no saved part yet).
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"

bool Game::SerializeOrdersAndPanelsTo(EArchive& archive) {
    return GetGameDisplay()->SerializePanelsTo(archive);
}

bool Game::SerializeOrdersAndPanelsFrom(EArchive& archive) {
    return GetGameDisplay()->SerializePanelsFrom(archive);
}
