#pragma once
// The result screens joined to the running game: the game's call for a result screen
// starts the succeeded or failed screen, and the ticker learns whether a result screen
// shows. Installed with the in-game interface, removed with it.

namespace sw3 {

void InstallResultScreens();
void UninstallResultScreens();

} // namespace sw3
