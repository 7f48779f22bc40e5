#pragma once
// Commands load their button images through the interface's bitmap manager; game code
// cannot reach the interface, so the application hands it the two calls.

// Installs loading and giving back through BitmapManager (nothing is loaded while no
// bitmap manager exists).
void InstallCommandImageLoader();
