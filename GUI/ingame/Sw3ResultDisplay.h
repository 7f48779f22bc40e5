#pragma once
// The result screens joined to the running game: the game's call for a result screen
// starts the succeeded or failed screen, and the ticker learns whether a result screen
// shows. The same display carries the game's vehicle locks and countdowns to the four
// vehicle browsers and asks the minimap's icon layer for the route factors. Installed with
// the in-game interface, removed with it.

namespace sw3 {

void InstallResultScreens();
void UninstallResultScreens();

} // namespace sw3
