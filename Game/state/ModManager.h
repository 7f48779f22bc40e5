// The installed modifications and the active one: the "mod:" device, the list read from
// each package's "q4mod.info", switching and activation.
#pragma once

#include "Game/state/Singleton.h"

#include <functional>
#include <string>
#include <vector>

struct ModInfo {
    std::u16string name;     // "" for the plain game
    std::u16string folder;   // folder name below the modification path; "" for the plain game
    std::u16string iconPath; // image shown in the list of modifications
    std::u16string author;
    std::u16string comment;
    int major = 0; // program version the package needs
    int minor = 0;
};

class ModManager : public ESingleton<ModManager> {
public:
    ModManager();

    // Empties the list and builds it again: the plain game first, then one record per
    // folder under the modification path that holds a readable "q4mod.info".
    void Refresh();
    const std::vector<ModInfo>& GetMods() const { return mMods; }
    // The listed record of that name (letter case ignored), or null.
    const ModInfo* FindMod(const std::u16string& name) const;

    // Makes the named modification the active one and activates it. A name that is not
    // listed switches back to the plain game when a modification was active, and does
    // nothing otherwise. Returns true when something was activated.
    bool SwitchMod(const std::u16string& name);
    // Points the "mod:" device at the active modification and runs every reload
    // callback in the order they joined.
    void Activate();

    // Everything that is read from the active modification joins here (materials,
    // terrain types, unit catalogue, voice tables, ...). Run by every activation.
    void AddReloadCallback(const std::string& name, std::function<void()> callback);
    std::vector<std::string> GetReloadCallbackNames() const;

    // The folder of a modification: fs_execdir + fs_modpath + folder name.
    static std::u16string GetModFolder(const std::u16string& folderName);
    // The active modification's folder name (q4_mod), "" for the plain game.
    static std::u16string GetActiveModFolder();
    // (Re)creates the "mod:" device: the active modification's folder, falling back to
    // "base:"; with no modification it reads and writes the base folder.
    static void CreateModDevice();
    // Whether a package can run with this program's version: (major, minor) compared as
    // one version number, so a 2.5 package runs on 3.1 and a 3.2 package does not.
    static bool IsUsable(const ModInfo& mod);

    // The record read from a "q4mod.info"; false (with a message naming the file) when
    // the file is missing or not a modification description.
    static bool ReadModInfo(const std::u16string& fileName, ModInfo& out);

private:
    std::vector<ModInfo> mMods;
    std::vector<std::pair<std::string, std::function<void()>>> mReloadCallbacks;
};
