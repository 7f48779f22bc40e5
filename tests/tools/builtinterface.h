#pragma once
// The interface as the program starts it on the media the build made: that folder as the
// game's "base" and "mod" devices and the engine's data folder, the input, the bitmap and
// text managers and the game's own element classes (lists, scroll texts, ...). The tests
// that build our layouts by their real classes start and stop it the same way.

#include "GUI/SW3Interface.h"
#include "Game/mission/EUnitCatalogue.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vinput.h"
#include "platform/engine/vshader.h"
#include "platform/os/files.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/input/InputManager.h"

#include <filesystem>

namespace builtinterface {

struct Parts {
    // The interface's manager started before the bitmaps and texts, not by the game's
    // element classes.
    bool startUI = false;
    // The units' folders read: they hold the personnel's portraits, as in the game.
    bool units = false;
};

// False when the game's element classes cannot be set up; the console is cleared after,
// so what a test finds there is its own.
inline bool Start(const std::filesystem::path& media, Parts parts) {
    BLFileSystem::RemoveDevice(u"base");
    BLFileSystem::AddDevice(u"base", BLWString((media.string() + "/").c_str()));
    BLFileSystem::AddDevice(u"mod", BLWString((media.string() + "/").c_str()));
    Vision::File.GetDiskManager().ClearDataDirectories();
    Vision::File.GetDiskManager().AddDataDirectory(media.string());
    os::InvalidatePathCache();
    VInputDeviceManagerPC::Init();
    InitInput(false);
    if (parts.startUI && !StartUI()) return false;
    BitmapManager::CreateInstance();
    TextManager::CreateInstance();
    if (parts.units) GetUnitCatalogue()->ScanUnits();
    // The techniques the interface's own views draw with, as the render set-up loads them.
    Vision::Shaders.LoadShaderLibrary("\\shaders\\ThermalView.ShaderLib");
    if (!SW3Interface::Init()) return false;
    GetConsole()->Clear();
    return true;
}

inline void Stop(Parts parts) {
    if (UIManager* manager = UIManager::GetInstance()) manager->Shutdown();
    StopUI();
    if (parts.units) GetUnitCatalogue()->DeleteUnits();
    DestroyInput();
    TextManager::DestroyInstance();
    BitmapManager::DestroyInstance();
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\ThermalView.ShaderLib");
    BLFileSystem::RemoveDevice(u"base");
    BLFileSystem::RemoveDevice(u"mod");
    Vision::File.GetDiskManager().ClearDataDirectories();
    os::InvalidatePathCache();
}

} // namespace builtinterface
