#pragma once
// The in-game interface's side of the campaign missions' script display
// (Game/mission/missions/common/EMissionScriptDisplay.h): the command bar's highlighted
// button, the achievement pop-up, and the unit info bar and navigator closing.

namespace sw3 {

void InstallMissionScriptDisplay();
void UninstallMissionScriptDisplay();

} // namespace sw3
