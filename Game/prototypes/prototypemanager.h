#pragma once
// The registry of object prototypes. It knows every prototype file of the active
// modification by category, folder and path, loads a prototype the first time it is
// asked for, keeps loaded prototypes until told to unload them, precaches the prototypes
// of a list and offers the editor's prototype browser listing, creating, adding folders
// and deleting. It owns every loaded prototype; main thread only.

#include "Game/state/Singleton.h"
#include "re_dodeziz/string.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class EPrototype;
class ManagerRegistry;

class EPrototypeManager : public ESingleton<EPrototypeManager> {
public:
    // Categories (also the class codes of the prototypes registered under them).
    enum { kCategoryCount = 7 };

    EPrototypeManager();
    ~EPrototypeManager() override;

    // Lookup and loading.
    EPrototype* GetPrototype(const BLWString& path);
    EPrototype* FindPrototype(const BLWString& path, bool& loadedNow);

    // Browsing.
    int GetFolderCount(int category) const;
    BLWString GetFolderName(int category, int index) const;
    int GetPrototypeCount(int category, const BLWString& folder) const;
    const BLWString& GetPrototypePath(int category, const BLWString& folder, int index) const;
    EPrototype* GetPrototypeByIndex(int category, const BLWString& folder, int index);
    BLWString GetCategoryName(int category) const;
    int GetCategoryId(const BLWString& name) const;

    // Registration and editing.
    bool Rescan();
    void RegisterPrototype(int category, const BLWString& folder, const BLWString& path);
    bool AddFolder(int category, const BLWString& folder);
    EPrototype* CreatePrototype(int category, const BLWString& folder, const BLWString& path);
    bool RemovePrototype(EPrototype* prototype, bool deleteFile);
    bool ForgetPrototype(int category, const BLWString& path) const;
    bool SaveAllPrototypes();
    void ForEachPrototype(const std::function<void(EPrototype*)>& function);
    void ScanForNewModels();

    // Precaching and unloading.
    bool PrecachePrototypes(const BLWString& listFile);
    bool PrecacheSinglePrototype(const BLWString& path);
    void UnloadUnkeptPrototypes();
    void UnloadUnusedPrototypes(const std::vector<BLWString>& usedPaths);
    void ClearPrototypes(const std::vector<BLWString>& reusedPaths);
    void FreeAll();
    // The persistent models the precaching left for later, made now: a map's load calls it
    // before its objects are made, so that neither they nor the first unit ordered wait
    // for a model. Answers how many were made.
    int CreateDeferredModels();
    // Back in the main menu after a game: every prototype the ended game loaded beyond
    // the kept ones goes, and the kept ones give their models back until the next load.
    // Answers how many models were given back.
    int ReleaseModelsAfterGame();
    // Loaded prototypes, and those of them holding a persistent model or waiting for one.
    int GetLoadedCount() const;
    int GetModelCount() const;
    int GetDeferredModelCount() const;

    bool IsKept(const BLWString& path) const { return mKeepSet.count(path) != 0; }
    int GetKeepCount() const { return int(mKeepSet.size()); }
    // Whether the entry of the path holds a loaded prototype.
    bool IsLoaded(const BLWString& path) const;

    void SetLoadOnRegister(bool on) { mLoadOnRegister = on; }
    bool GetLoadOnRegister() const { return mLoadOnRegister; }
    void SetExtension(const BLWString& extension) { mExtension = extension; }
    const BLWString& GetExtension() const { return mExtension; }

    struct NoCase {
        bool operator()(const BLWString& a, const BLWString& b) const { return a.Compare(b.GetText()) < 0; }
    };
    using PrototypeMap = std::map<BLWString, std::unique_ptr<EPrototype>, NoCase>;
    using FolderMap = std::map<BLWString, PrototypeMap, NoCase>;
    // The paths precached and kept.
    const std::set<BLWString, NoCase>& GetKeepSet() const { return mKeepSet; }

private:
    void ScanCategory(int category, const BLWString& root);
    void ScanParts(int category, const BLWString& root,
                   const std::vector<std::pair<const char16_t*, const char16_t*>>& keys);
    void ScanVehicles(int category, const BLWString& root);
    void ScanOpenHouses(int category, const BLWString& root);
    // Loads an unloaded entry and validates its children; null (with the message) when no
    // prototype can be made.
    EPrototype* LoadEntry(int category, const BLWString& folder, const BLWString& path,
                          std::unique_ptr<EPrototype>& entry);
    void AddDependenciesToKeepSet(const EPrototype* prototype, std::set<const EPrototype*>& followed);
    void AddRecordToKeepSet(const class EPrototypeChild* record, bool followChildren,
                            std::set<const EPrototype*>& followed);
    template <class Test>
    void UnloadIf(Test test);

    std::map<int, BLWString> mCategoryNames;
    std::map<int, FolderMap> mTree;
    std::set<BLWString, NoCase> mKeepSet;
    bool mLoadOnRegister = false;
    BLWString mExtension{u".q4p"};
};

// The process-wide registry; created on first use when game initialisation has not made
// it yet.
EPrototypeManager* GetPrototypeManager();

// A new prototype of the category's class read from its file; null for a category above
// 6, and (with a console error naming the file) for a file that exists but cannot be read.
EPrototype* LoadPrototypeObject(int category, const BLWString& folder, const BLWString& path);
// A new, empty prototype of the category's class; null for a category above 6.
EPrototype* CreatePrototypeObject(int category, const BLWString& folder, const BLWString& name,
                                  const BLWString& path);
// False only for a readable binary file whose "Version" is newer than ours.
bool IsPrototypeFileCompatible(const BLWString& path);

// Installs the prototype registry (made and rescanned at start-up) and the terrain-type
// registry (made and read) with the application's manager singletons.
void InstallPrototypeManagers(ManagerRegistry& registry);

// Maintenance tool (not bound to a command): walks a prototype folder and its subfolders,
// removes from every ".q4p" prototype the commands that knownCommand does not know and
// saves it. The prototypes stay loaded in the registry.
void CheckPrototypeFolder(const BLWString& base, const BLWString& folder,
                          bool (*knownCommand)(const char* name));
void CheckPrototypeFile(const BLWString& path, bool (*knownCommand)(const char* name));
