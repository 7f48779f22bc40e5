#pragma once
// How the ordering panels (order menu, vehicle browsers, vehicle info) reach the panels
// around them and how they are made ready for a game: the navigator's department keys
// and match refresh, the side window that moves the info panel along, the objectives
// panel that makes room, and the browsers refilled (with the freeplay's stock) when a game
// starts.

class VisVector_cl;

namespace sw3 {

// Wires the neighbours of the navigator, the side window and the objectives panel that
// concern the ordering panels; the interface object runs it after building them.
void InstallOrderingNeighbours();
// The browsers refilled for the running game (the new-vehicle highlight as the option
// says), in freeplay with the stock of the freeplay's base, and the info panel switched
// into or out of its freeplay mode.
void PrepareOrderingForGame(bool freeplay);
// Back in the main menu: the browsers' lists and their unit pictures go until the next
// game prepares them again.
void ReleaseOrderingAfterGame();
// The player's click on the map while vehicle orders wait for their target: the orders
// are placed for that point, the pointer is free again and the game stops waiting. False
// (nothing changed) when no order waits.
bool PlaceAwaitingOrdersAt(const VisVector_cl& point);

} // namespace sw3
