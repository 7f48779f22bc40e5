#pragma once
// How the navigator's pause and speed operations reach the pause page, the speed sign,
// the supervisor window and the alarm box, and how the chat window finds the page that
// borrows its content; how the info bar and the vehicle info open the unit help; and how
// ordering vehicles drops the command bar's armed order.

namespace sw3 {

// Wires those neighbours; the interface object runs it after building the panels.
void InstallPauseNeighbours();

} // namespace sw3
