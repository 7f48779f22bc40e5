#pragma once
// The in-game interface's side of the training's display (Game/mission/missions/
// ETutorialDisplay.h): its panels, the command bar's blinking button and the notice.

namespace sw3 {

void InstallTutorialDisplay();
void UninstallTutorialDisplay();

} // namespace sw3
