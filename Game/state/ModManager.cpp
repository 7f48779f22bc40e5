/*
 * Lists the installed modifications and makes one of them active. Refresh scans the modification
 * folder and fills the list through ReadModInfo, with the plain game as the first record.
 * SwitchMod looks a name up there, stores the folder in the active-mod variable and calls
 * Activate, which rebuilds the "mod" device from that variable and then runs the reload callbacks.
 * The variable is the one record of what is active, so it has to be set before Activate.
 */
#include "Game/state/ModManager.h"

#include "Game/state/GameVariables.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/xml.h"

#include <algorithm>

namespace {

BLWString Wide(const std::u16string& s) {
    return BLWString(s.c_str());
}

// A folder with its "name/.." steps taken out ("/opt/q4/bin/../mods/" is "/opt/q4/mods/"):
// the program's folder is absolute, so its parent is known without climbing. A ".."
// with no named folder before it stays.
std::u16string ModFolderWithoutClimbing(const std::u16string& folder) {
    std::vector<std::u16string> parts;
    const bool absolute = !folder.empty() && (folder[0] == u'/' || folder[0] == u'\\');
    size_t start = 0;
    // The bound includes the size so that a last part without a separator is handled; the empty
    // part after a closing separator is dropped below.
    while (start <= folder.size()) {
        size_t end = folder.find_first_of(u"/\\", start);
        if (end == std::u16string::npos) end = folder.size();
        std::u16string part = folder.substr(start, end - start);
        if (part == u"..") {
            // A ".." removes the folder before it but not another "..", so "../../media" keeps
            // both steps. In an absolute path a ".." at the root is dropped.
            if (!parts.empty() && parts.back() != u"..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::u16string out = absolute ? u"/" : u"";
    for (const std::u16string& part : parts) out += part + u"/";
    // A relative path that cancels out, such as "bin/..", becomes the current folder instead of an
    // empty name.
    return out.empty() ? u"./" : out;
}

} // namespace

ModManager::ModManager() {
    Refresh();
}

// Joins the parts without adding separators, so the two variables must bring their own. An empty
// name gives the folder of all modifications and "*" the search pattern for it.
std::u16string ModManager::GetModFolder(const std::u16string& folderName) {
    return std::u16string(fs_execdir.GetWString().View()) + std::u16string(fs_modpath.GetWString().View()) +
           folderName;
}

std::u16string ModManager::GetActiveModFolder() {
    return os::NarrowToWide(GetActiveModVariable());
}

bool ModManager::ReadModInfo(const std::u16string& fileName, ModInfo& out) {
    if (!BLFileSystem::Exists(Wide(fileName))) {
        ConPrintAndLog("?Modification description '%S' not found\n", fileName.c_str());
        return false;
    }
    BLXmlDocument doc(Wide(fileName));
    if (!doc.LoadFile()) return false; // the reader names the file
    BLXmlElement* root = doc.FirstChildElement("q4mod");
    BLXmlElement* mod = root ? root->FirstChildElement("mod") : nullptr;
    const char16_t* name = mod ? mod->Attribute("name") : nullptr;
    // The name is required, and out is untouched until it has been found; a missing author or
    // comment just becomes empty.
    if (!name || !*name) {
        ConPrintAndLog("?'%S' is not a modification description\n", fileName.c_str());
        return false;
    }
    out.name = name;
    const char16_t* author = mod->Attribute("author");
    out.author = author ? author : u"";
    const char16_t* comment = mod->Attribute("comment");
    out.comment = comment ? comment : u"";
    // Zeroed first, so a version number the queries do not fill in counts as 0 rather than keeping
    // the caller's value.
    out.major = 0;
    out.minor = 0;
    mod->QueryIntAttribute("major", &out.major);
    mod->QueryIntAttribute("minor", &out.minor);
    return true;
}

void ModManager::Refresh() {
    // Pointers from FindMod and references to listed records become invalid here.
    mMods.clear();
    ModInfo plain;
    plain.major = GetVersionMajor();
    plain.minor = GetVersionMinor();
    plain.iconPath = u"base:gui/MainMenu/mm_icon_moddefault.dds";
    // With its empty name and folder, this record lets SwitchMod return to the plain game by an
    // empty name.
    mMods.push_back(plain);

    // The pictures of the packages are read through the engine, which refuses names that
    // climb with ".." and paths outside its devices: the folder of the modifications is a
    // device of its own, "mods:".
    BLFileSystem::RemoveDevice(u"mods");
    BLFileSystem::AddDevice(u"mods", Wide(ModFolderWithoutClimbing(GetModFolder(u""))));

    std::u16string pattern = GetModFolder(u"*");
    BLFindData* find = BLFileSystem::FindFirst(Wide(pattern), false);
    if (!find) return;
    std::vector<std::u16string> folders;
    do {
        // In this loop continue still goes through FindNext in the condition, so skipped entries
        // do not stall the search.
        if (!find->IsDirectory()) continue;
        std::u16string folder(find->GetName().View());
        if (folder == u"." || folder == u"..") continue;
        folders.push_back(folder);
    } while (BLFileSystem::FindNext(find));
    BLFileSystem::FindClose(find);

    // The descriptions are read after the search is closed; a folder without a valid one is left
    // out of the list.
    for (const std::u16string& folder : folders) {
        ModInfo info;
        if (!ReadModInfo(GetModFolder(folder) + u"/q4mod.info", info)) continue;
        info.folder = folder;
        info.iconPath = u"mods:" + folder + u"/icon.dds";
        mMods.push_back(info);
    }
}

const ModInfo* ModManager::FindMod(const std::u16string& name) const {
    for (const ModInfo& mod : mMods)
        if (os::CompareNoCase(mod.name, name) == 0) return &mod;
    return nullptr;
}

bool ModManager::SwitchMod(const std::u16string& name) {
    const ModInfo* mod = FindMod(name);
    if (!mod) {
        // With the plain game already active, an unknown name causes no reload.
        if (GetActiveModFolder().empty()) return false;
        SetActiveModVariable("");
        Activate();
        return true;
    }
    // Choosing the modification that is already active still activates it again and runs the
    // callbacks.
    SetActiveModVariable(os::WideToNarrow(mod->folder));
    Activate();
    return true;
}

void ModManager::CreateModDevice() {
    std::u16string folder = GetActiveModFolder();
    if (folder.empty()) {
        // Without a modification, "mod" gets the same folder as "base", or "../media/" while no
        // base device exists.
        BLDevice* base = BLFileSystem::FindDevice(u"base");
        BLFileSystem::RemoveDevice(u"mod");
        BLFileSystem::AddDevice(u"mod", base ? base->GetFolder() : BLWString(u"../media/"));
        return;
    }
    BLFileSystem::RemoveDevice(u"mod");
    BLFileSystem::AddDevice(u"mod", Wide(GetModFolder(folder) + u"/"));
    BLFileSystem::AddMount(u"mod", u"base");
}

void ModManager::Activate() {
    // The device comes first, because the callbacks read their data through it.
    CreateModDevice();
    for (auto& [name, callback] : mReloadCallbacks)
        if (callback) callback();
}

void ModManager::AddReloadCallback(const std::string& name, std::function<void()> callback) {
    // Names are not checked for duplicates: a name added twice is listed twice and both callbacks
    // run.
    mReloadCallbacks.emplace_back(name, std::move(callback));
}

std::vector<std::string> ModManager::GetReloadCallbackNames() const {
    std::vector<std::string> names;
    for (const auto& entry : mReloadCallbacks) names.push_back(entry.first);
    return names;
}

bool ModManager::IsUsable(const ModInfo& mod) {
    const int major = GetVersionMajor();
    return mod.major < major || (mod.major == major && mod.minor <= GetVersionMinor());
}
