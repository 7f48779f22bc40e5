#pragma once
// The start-up of the game library's rooms: each room above the scene installs its parts
// into the tables of the rooms below it (the scene's actor classes, ...), so that no room
// includes one above it. Every program that links the game library runs it before main
// (Game/CMakeLists.txt names its mark to the linker), as the game does; calling it again
// does nothing.

void InstallGameRooms();
