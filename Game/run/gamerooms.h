#pragma once
// The start-up of the game library's rooms: the rooms above the scene and the game view
// install their parts into the tables and hooks of those below them (the scene's actor
// classes, the route finder, what a change of a game variable does), so that no room
// includes one above it. Every program that links the game library runs it before main
// (Game/CMakeLists.txt names its mark to the linker), as the game does; calling it again
// does nothing.

void InstallGameRooms();
