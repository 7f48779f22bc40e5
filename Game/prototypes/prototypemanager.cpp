/*
 * Keeps a tree of known prototypes, ordered by category, then folder, then file path, whose leaves
 * are owning pointers that stay null until a prototype is needed. Rescan fills the tree from the
 * directories, usually with paths only, and the lookups load an entry on first use through
 * LoadEntry. Precaching adds paths to mKeepSet, which the unloading methods consult before they
 * empty a slot; the path itself remains, so a later lookup can load it again. Console commands and
 * maintenance checks at the end work on the same tree to rewrite, create or tidy prototype files.
 */
#include "Game/prototypes/prototypemanager.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/state/Helpers.h"
#include "Game/state/ManagerRegistry.h"
#include "platform/engine/vresource.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/document.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/format.h"
#include "re_dodeziz/path.h"
#include "re_dodeziz/xml.h"

#include <algorithm>
#include <cstring>

namespace {
// GetPrototypePath returns a reference, so its failure cases need an object that outlives the
// call.
const BLWString kEmpty;

// Returns bare names without their folder, either directories or files but not both. A pattern
// with no match gives an empty list.
std::vector<BLWString> ListEntries(const BLWString& pattern, bool directories, bool followMounts = true) {
    std::vector<BLWString> out;
    BLFindData* find = BLFileSystem::FindFirst(pattern, followMounts);
    if (!find) return out;
    // FindFirst already holds the first hit, so the entry is read before FindNext moves on.
    do {
        if (find->IsDirectory() == directories) out.push_back(find->GetName());
    } while (BLFileSystem::FindNext(find));
    BLFileSystem::FindClose(find);
    return out;
}

// Subfolders that count: not hidden (leading '.') and not "CVS".
std::vector<BLWString> ListSubfolders(const BLWString& root) {
    std::vector<BLWString> out;
    for (const BLWString& name : ListEntries(root + u"/*", true)) {
        // This test also drops the "." and ".." entries.
        if (name.GetLength() > 0 && name[0] == u'.') continue;
        if (name == u"CVS") continue;
        out.push_back(name);
    }
    return out;
}

// A prototype may lie on disk under its own path or under the binary path derived from it; either
// one counts as present.
bool FileExistsAnyForm(const BLWString& path) {
    return BLFileSystem::Exists(path) || BLFileSystem::Exists(EPrototype::GetBinaryPath(path));
}
} // namespace

EPrototypeManager* GetPrototypeManager() {
    return EPrototypeManager::CreateInstance();
}

// Each entry pairs a start action with a stop action. Nothing is scanned or loaded here; that
// happens when the registry runs the lambdas.
void InstallPrototypeManagers(ManagerRegistry& registry) {
    registry.Install(
        "EPrototypeManager", [] { EPrototypeManager::CreateInstance()->Rescan(); },
        [] { EPrototypeManager::DestroyInstance(); });
    registry.Install(
        "ETerrainTypes", [] { ETerrainTypes::CreateInstance()->Load(); },
        [] { ETerrainTypes::DestroyInstance(); });
}

// The array index is the category id, in the numbering Rescan uses. Vehicles (3, 4) and OpenHouses
// (5, 6) appear twice because whole prototypes and their parts are separate categories that share
// one directory.
EPrototypeManager::EPrototypeManager() {
    const char16_t* names[kCategoryCount] = {u"Objects",  u"Persons",    u"Houses",    u"Vehicles",
                                             u"Vehicles", u"OpenHouses", u"OpenHouses"};
    for (int i = 0; i < kCategoryCount; ++i) mCategoryNames[i] = names[i];
}

EPrototypeManager::~EPrototypeManager() {
    FreeAll();
}

// ---------------------------------------------------------------------------------------
// Object creation

EPrototype* LoadPrototypeObject(int category, const BLWString& folder, const BLWString& path) {
    // The range is checked first because the default case below would otherwise build a plain
    // EPrototype for any number.
    if (category < 0 || category >= EPrototypeManager::kCategoryCount) return nullptr;
    EPrototype* p = nullptr;
    switch (category) {
        case EPrototype::kPerson: p = new EPrototypePerson(folder, path); break;
        case EPrototype::kVehicle: p = new EPrototypeVehicle(folder, path); break;
        case EPrototype::kOpenHouse: p = new EPrototypeHouse(folder, path); break;
        // Categories without a class of their own, such as objects and houses, end up here.
        default: p = new EPrototype(category, folder, path, true); break;
    }
    return p;
}

// Counterpart of LoadPrototypeObject for prototypes that have no file yet. The New tag selects the
// constructors that start empty. The caller owns the result, which is null for a category outside
// the range.
EPrototype* CreatePrototypeObject(int category, const BLWString& folder, const BLWString& name,
                                  const BLWString& path) {
    switch (category) {
        case EPrototype::kPerson: return new EPrototypePerson(folder, name, path, EPrototype::New{});
        case EPrototype::kVehicle: return new EPrototypeVehicle(folder, name, path, EPrototype::New{});
        case EPrototype::kOpenHouse:
            // The open-house prototype has no empty form: the name stands in for the folder.
            return new EPrototypeHouse(name, path);
        default:
            if (category < 0 || category >= EPrototypeManager::kCategoryCount) return nullptr;
            return new EPrototype(category, folder, name, path, EPrototype::New{});
    }
}

// Answers false in one case only: the binary form exists, parses, and carries a Version above
// kFileVersion. A missing file, another format, a failed parse or an absent Version all count as
// compatible, so true does not mean that the file can be read.
bool IsPrototypeFileCompatible(const BLWString& path) {
    BLBinXmlDocument doc(EPrototype::GetBinaryPath(path));
    BLFile* file = BLFileSystem::Open(doc.GetFileName(), BLFM_READ);
    if (!file) return true;
    std::vector<unsigned char> bytes;
    file->ReadAll(bytes);
    BLFileSystem::Close(&file);
    // The size test comes first so that memcmp does not read past the end of a file shorter than
    // four bytes.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "Q4BX", 4) != 0) return true;
    if (!doc.Parse(bytes.data(), bytes.size()) || !doc.RootElement()) return true;
    int version = 0;
    if (!doc.RootElement()->GetInt("Version", version)) return true;
    return version <= EPrototype::kFileVersion;
}

// ---------------------------------------------------------------------------------------
// Lookup

EPrototype* EPrototypeManager::LoadEntry(int category, const BLWString& folder, const BLWString& path,
                                         std::unique_ptr<EPrototype>& entry) {
    EPrototype* p = nullptr;
    // A file that is there but that no reader can take is refused, so that a damaged
    // prototype does not come to life with defaults.
    if (FileExistsAnyForm(path)) {
        p = LoadPrototypeObject(category, folder, path);
        if (p && !p->mLoadedFromFile) {
            ConPrintAndLog("?Prototype file %S cannot be read", path.GetText());
            delete p;
            p = nullptr;
        }
    } else {
        p = LoadPrototypeObject(category, folder, path);
    }
    if (!p) {
        ConPrintAndLog("?Prototype not compatible: %S", path.GetText());
        return nullptr;
    }
    // The slot is filled before the children are validated, so a lookup of this same path during
    // validation finds the object instead of loading it a second time.
    entry.reset(p);
    p->ValidateChildren();
    return p;
}

// The pointer remains owned by the tree. It becomes invalid when the entry is unloaded or removed,
// or when Rescan runs, so callers should look it up again rather than keep it across those calls.
EPrototype* EPrototypeManager::GetPrototype(const BLWString& path) {
    bool loadedNow = false;
    return FindPrototype(path, loadedNow);
}

// Walks the categories and folders until one holds the path, and loads the entry if its slot is
// empty. loadedNow becomes true only when this very call did the loading; PrecacheSinglePrototype
// depends on that difference. A path that was never registered is not searched for on disk.
EPrototype* EPrototypeManager::FindPrototype(const BLWString& path, bool& loadedNow) {
    loadedNow = false;
    for (auto& [category, folders] : mTree) {
        for (auto& [folder, prototypes] : folders) {
            auto it = prototypes.find(path);
            if (it == prototypes.end()) continue;
            if (it->second) return it->second.get();
            EPrototype* p = LoadEntry(category, folder, it->first, it->second);
            if (!p) return nullptr;
            loadedNow = true;
            return p;
        }
    }
    ConPrintAndLog("?Prototype not found: %S", path.GetText());
    return nullptr;
}

// Unlike GetPrototype this never triggers a load. An unregistered path and a registered but empty
// slot both give false.
bool EPrototypeManager::IsLoaded(const BLWString& path) const {
    for (const auto& [category, folders] : mTree)
        for (const auto& [folder, prototypes] : folders) {
            auto it = prototypes.find(path);
            if (it != prototypes.end()) return it->second != nullptr;
        }
    return false;
}

// ---------------------------------------------------------------------------------------
// Browsing

int EPrototypeManager::GetFolderCount(int category) const {
    auto it = mTree.find(category);
    return it == mTree.end() ? 0 : int(it->second.size());
}

// The index is a position in the folder map, so it can shift when folders are added or the tree is
// rescanned. Out of range gives an empty string.
BLWString EPrototypeManager::GetFolderName(int category, int index) const {
    auto it = mTree.find(category);
    if (it == mTree.end() || index < 0 || index >= int(it->second.size())) return BLWString();
    auto f = it->second.begin();
    std::advance(f, index);
    return f->first;
}

int EPrototypeManager::GetPrototypeCount(int category, const BLWString& folder) const {
    auto it = mTree.find(category);
    if (it == mTree.end()) return 0;
    auto f = it->second.find(folder);
    return f == it->second.end() ? 0 : int(f->second.size());
}

// Apart from the kEmpty cases, the result refers to the key inside the tree and lives only as long
// as that entry. Copy it before calling Rescan or RemovePrototype.
const BLWString& EPrototypeManager::GetPrototypePath(int category, const BLWString& folder, int index) const {
    auto it = mTree.find(category);
    if (it == mTree.end()) return kEmpty;
    auto f = it->second.find(folder);
    if (f == it->second.end() || index < 0 || index >= int(f->second.size())) return kEmpty;
    auto p = f->second.begin();
    std::advance(p, index);
    return p->first;
}

// Loads on demand like FindPrototype, so browsing by index can read files. Use GetPrototypePath
// when only the path is wanted.
EPrototype* EPrototypeManager::GetPrototypeByIndex(int category, const BLWString& folder, int index) {
    auto it = mTree.find(category);
    if (it == mTree.end()) return nullptr;
    auto f = it->second.find(folder);
    if (f == it->second.end() || index < 0 || index >= int(f->second.size())) return nullptr;
    auto p = f->second.begin();
    std::advance(p, index);
    if (p->second) return p->second.get();
    return LoadEntry(category, f->first, p->first, p->second);
}

BLWString EPrototypeManager::GetCategoryName(int category) const {
    auto it = mCategoryNames.find(category);
    return it == mCategoryNames.end() ? BLWString() : it->second;
}

// Both vehicle categories are called "Vehicles" and both open-house categories "OpenHouses", so a
// name cannot tell whole prototypes from parts; the first match in the map wins. An unknown name
// gives 0, which is also the id of "Objects".
int EPrototypeManager::GetCategoryId(const BLWString& name) const {
    for (const auto& [id, folder] : mCategoryNames)
        if (folder == name) return id;
    return 0;
}

// ---------------------------------------------------------------------------------------
// Registration

bool EPrototypeManager::Rescan() {
    FreeAll();
    const BLWString base = u"mod:Prototypes/";
    ScanCategory(0, base + u"Objects");
    ScanCategory(1, base + u"Persons");
    ScanCategory(2, base + u"Houses");
    // The Vehicles directory is read twice: here for the parts, and below for the files left over
    // as whole vehicles. OpenHouses is handled in the same way.
    ScanParts(4, base + u"Vehicles",
              {{u"Doors", u"*_door*"}, {u"Wheels", u"*_wheel*"}, {u"Superstructures", u"*_super*"}});
    ScanVehicles(3, base + u"Vehicles");
    ScanParts(6, base + u"OpenHouses",
              {{u"Ceilings", u"*_ceiling"}, {u"Walls", u"*_wall*"}, {u"Doors", u"*_door*"}});
    ScanOpenHouses(5, base + u"OpenHouses");
    return true;
}

// Looks exactly one level below root. With the extension ".q4p", the file Objects/Chairs/a.q4p is
// registered in category 0 under folder "Chairs", while a file lying directly in Objects is not
// seen.
void EPrototypeManager::ScanCategory(int category, const BLWString& root) {
    for (const BLWString& sub : ListSubfolders(root)) {
        const BLWString folder = root + u"/" + sub;
        for (const BLWString& file : ListEntries(folder + u"/*" + mExtension, false))
            RegisterPrototype(category, sub, folder + u"/" + file);
    }
}

// The tree folder is the key, not the directory, so parts of one kind from different subfolders
// are gathered together. For example Vehicles/Truck/truck_wheel1.q4p goes to category 4, folder
// "Wheels". A key without matching files gets no folder.
void EPrototypeManager::ScanParts(int category, const BLWString& root,
                                  const std::vector<std::pair<const char16_t*, const char16_t*>>& keys) {
    for (const auto& [key, pattern] : keys) {
        for (const BLWString& sub : ListSubfolders(root)) {
            const BLWString folder = root + u"/" + sub;
            for (const BLWString& file : ListEntries(folder + u"/" + pattern + mExtension, false))
                RegisterPrototype(category, key, folder + u"/" + file);
        }
    }
}

void EPrototypeManager::ScanVehicles(int category, const BLWString& root) {
    for (const BLWString& sub : ListSubfolders(root)) {
        const BLWString folder = root + u"/" + sub;
        for (const BLWString& file : ListEntries(folder + u"/*" + mExtension, false)) {
            // Only the text from the last underscore on decides. In "truck_door2.q4p" (15
            // characters) that underscore is at 5, Right(10) gives "_door2.q4p", and its first
            // five characters match "_door", so the file is left to ScanParts. A name without an
            // underscore is kept as a vehicle.
            const int last = file.ReverseFind(u'_');
            const BLWString tail = last >= 0 ? file.Right(file.GetLength() - last) : file;
            if (tail.Left(6) == u"_super" || tail.Left(5) == u"_door" || tail.Left(6) == u"_wheel") continue;
            RegisterPrototype(category, sub, folder + u"/" + file);
        }
    }
}

// An open house is represented by its floor file. All of them share one tree folder with an empty
// name, so callers that browse this category pass an empty folder string.
void EPrototypeManager::ScanOpenHouses(int category, const BLWString& root) {
    for (const BLWString& sub : ListSubfolders(root)) {
        const BLWString folder = root + u"/" + sub;
        for (const BLWString& file : ListEntries(folder + u"/*_floor" + mExtension, false))
            RegisterPrototype(category, BLWString(), folder + u"/" + file);
    }
}

void EPrototypeManager::RegisterPrototype(int category, const BLWString& folder, const BLWString& path) {
    PrototypeMap& prototypes = mTree[category][folder];
    // A path already present keeps its entry, including an object that was loaded earlier.
    if (prototypes.count(path)) return;
    std::unique_ptr<EPrototype> p;
    // Normally the slot stays null and the file is read at the first lookup. The maintenance
    // commands switch mLoadOnRegister on so that a scan also builds the objects.
    if (mLoadOnRegister) p.reset(LoadPrototypeObject(category, folder, path));
    prototypes.emplace(path, std::move(p));
}

// Returns false if the folder is already in the tree. Folders of the two part categories are
// groupings such as "Doors" without a directory of that name, so for them nothing is created on
// disk.
bool EPrototypeManager::AddFolder(int category, const BLWString& folder) {
    FolderMap& folders = mTree[category];
    if (folders.count(folder)) return false;
    if (category != EPrototype::kVehiclePart && category != EPrototype::kOpenHousePart) {
        BLWString dir(
            bl::FormatWide(u"mod:Prototypes/%s/%s/", GetCategoryName(category).GetText(), folder.GetText())
                .c_str());
        if (!BLFileSystem::Exists(dir, true)) BLFileSystem::CreateDirectory(dir);
    }
    // operator[] inserts an empty prototype map, which makes the folder show up in browsing before
    // it has any content.
    folders[folder];
    return true;
}

// Creates an empty prototype, puts it into the tree and writes its file at once. A path that is
// already registered gives null and leaves the old entry alone. The directory has to exist
// beforehand, as ScanForNewModels ensures. The tree owns the returned object.
EPrototype* EPrototypeManager::CreatePrototype(int category, const BLWString& folder, const BLWString& path) {
    PrototypeMap& prototypes = mTree[category][folder];
    if (prototypes.count(path)) return nullptr;
    BLPath parts(path);
    EPrototype* p = CreatePrototypeObject(category, folder, parts.GetName(), path);
    prototypes.emplace(path, std::unique_ptr<EPrototype>(p));
    if (p) p->Save();
    return p;
}

// Finds the entry through the prototype's own class code, folder name and path. On success the
// object is destroyed, so the caller's pointer must not be used afterwards.
bool EPrototypeManager::RemovePrototype(EPrototype* prototype, bool deleteFile) {
    if (!prototype) return false;
    auto c = mTree.find(prototype->GetClassCode());
    if (c == mTree.end()) return false;
    auto f = c->second.find(prototype->GetFolderName());
    if (f == c->second.end()) return false;
    auto p = f->second.find(prototype->GetFilePath());
    // The slot must hold this very object; another object with the same path is left untouched.
    if (p == f->second.end() || p->second.get() != prototype) return false;
    // The path is read from the prototype, so the file has to be deleted before erase destroys the
    // object.
    if (deleteFile) BLFileSystem::Delete(prototype->GetFilePath(), true);
    f->second.erase(p);
    return true;
}

bool EPrototypeManager::ForgetPrototype(int, const BLWString&) const {
    return false;
}

// Writes loaded prototypes only; empty slots are skipped, which is why the maintenance commands
// load everything first. The results of the single saves are not collected, so true does not tell
// whether each one worked.
bool EPrototypeManager::SaveAllPrototypes() {
    ForEachPrototype([](EPrototype* p) { p->Save(); });
    return true;
}

// Visits the loaded prototypes without loading others. The callback must not add or remove tree
// entries, since that could invalidate the iterators of the loops running here.
void EPrototypeManager::ForEachPrototype(const std::function<void(EPrototype*)>& function) {
    for (auto& [category, folders] : mTree)
        for (auto& [folder, prototypes] : folders)
            for (auto& [path, prototype] : prototypes)
                if (prototype) function(prototype.get());
}

// ---------------------------------------------------------------------------------------
// Precaching and unloading

bool EPrototypeManager::PrecachePrototypes(const BLWString& listFile) {
    SerializeScopeBegin("PrecachePrototypes");
    BLXmlDocument doc(listFile.GetText());
    bool ok = doc.LoadFile() && doc.RootElement();
    if (ok) {
        ConPrintAndLog("!Precaching prototypes");
        for (BLXmlElement* e = doc.RootElement()->FirstChildElement("prototype"); e;
             e = e->NextSiblingElement("prototype")) {
            const char16_t* path = e->Attribute("filepath");
            // Elements with a missing or empty path are passed over, as they would otherwise ask
            // for the bare folder.
            if (!path || !path[0]) continue;
            PrecacheSinglePrototype(BLWString(u"mod:Prototypes/") + path);
        }
    }
    SerializeScopeEnd("PrecachePrototypes");
    return ok;
}

// Keeps the prototype a child record points to. With followChildren false its own dependencies are
// left out; the ceiling of an open house is added in this way. Records whose prototype is not
// resolved are ignored.
void EPrototypeManager::AddRecordToKeepSet(const EPrototypeChild* record, bool followChildren,
                                           std::set<const EPrototype*>& followed) {
    if (!record || !record->mPrototype) return;
    mKeepSet.insert(record->mPrototype->GetFilePath());
    if (followChildren) AddDependenciesToKeepSet(record->mPrototype, followed);
}

// Adds what the prototype depends on, but not the prototype itself; PrecacheSinglePrototype
// inserts that path. Vehicles and open houses hold further records outside mChildren, so these
// lists are walked separately.
void EPrototypeManager::AddDependenciesToKeepSet(const EPrototype* prototype,
                                                 std::set<const EPrototype*>& followed) {
    // Each prototype's records are followed once, so prototypes that name each other
    // end the walk.
    if (!prototype || !followed.insert(prototype).second) return;
    for (const auto& c : prototype->mChildren) AddRecordToKeepSet(c.get(), true, followed);
    if (prototype->GetClassCode() == EPrototype::kVehicle) {
        if (auto* v = dynamic_cast<const EPrototypeVehicle*>(prototype)) {
            for (const auto& r : v->mWheels) AddRecordToKeepSet(r.get(), true, followed);
            for (const auto& r : v->mDoors) AddRecordToKeepSet(r.get(), true, followed);
            for (const auto& r : v->mSuperstructures) AddRecordToKeepSet(r.get(), true, followed);
        }
    } else if (prototype->GetClassCode() == EPrototype::kOpenHouse) {
        if (auto* h = dynamic_cast<const EPrototypeHouse*>(prototype)) {
            for (const auto& r : h->mWalls) AddRecordToKeepSet(r.get(), true, followed);
            for (const auto& r : h->mDoors) AddRecordToKeepSet(r.get(), true, followed);
            AddRecordToKeepSet(h->mCeiling.get(), false, followed);
        }
    }
}

// Loads one prototype and protects it and its dependencies from unloading. True means that this
// call loaded it. One that was already loaded gives false and leaves mKeepSet unchanged, so false
// alone is not a failure.
bool EPrototypeManager::PrecacheSinglePrototype(const BLWString& path) {
    SerializeScopeBegin("PrecacheSinglePrototype");
    bool loadedNow = false;
    // The units' prototypes are read at the start, their models when a map is loaded
    // (or one of them is first used): the main menu shows none of them.
    EPrototype* p = nullptr;
    {
        // The deferral object lives only inside this block, so it covers the lookup and any
        // loading that it sets off, and nothing after it.
        EPrototypeModelDeferral deferral;
        p = FindPrototype(path, loadedNow);
    }
    bool result = false;
    if (!p) {
        ConPrintAndLog("Precaching of prototype %S failed.", path.GetText());
    } else if (loadedNow) {
        std::set<const EPrototype*> followed;
        AddDependenciesToKeepSet(p, followed);
        ConPrintAndLog("Prototype %S precached", path.GetText());
        mKeepSet.insert(path);
        result = true;
    }
    SerializeScopeEnd("PrecacheSinglePrototype");
    return result;
}

// Empties the slots of loaded prototypes whose path passes the test. The keys stay, so the loops
// remain valid and a later lookup loads the prototype again. Pointers to the unloaded objects are
// dead afterwards.
template <class Test>
void EPrototypeManager::UnloadIf(Test test) {
    for (auto& [category, folders] : mTree)
        for (auto& [folder, prototypes] : folders)
            for (auto& [path, prototype] : prototypes)
                if (prototype && test(path)) prototype.reset();
}

void EPrototypeManager::UnloadUnkeptPrototypes() {
    UnloadIf([&](const BLWString& path) { return !mKeepSet.count(path); });
}

// Unloads prototypes that are neither kept nor in usedPaths, then lets the engine drop resources.
// The prototypes go first, so that models and textures held only by them can count as unused in
// the steps below.
void EPrototypeManager::UnloadUnusedPrototypes(const std::vector<BLWString>& usedPaths) {
    std::set<BLWString, NoCase> used(usedPaths.begin(), usedPaths.end());
    UnloadIf([&](const BLWString& path) { return !mKeepSet.count(path) && !used.count(path); });
    if (VResourceManager* models = Vision::ResourceSystem.GetResourceManagerByName("Models")) {
        const int unloaded = models->UnloadUnusedResources(15.0f, true);
        const int purged = models->PurgeUnusedResources();
        ConPrintAndLog("ModelManager unloaded %d ressources, purged %d ressources", unloaded, purged);
    }
    if (VResourceManager* textures = Vision::ResourceSystem.GetResourceManagerByName("Textures")) {
        const int unloaded = textures->UnloadUnusedResources(15.0f, true);
        ConPrintAndLog("TextureManager unloaded %d ressources", unloaded);
    }
}

// Makes the same choice as the prototype part of UnloadUnusedPrototypes, but does not touch the
// engine's resource managers.
void EPrototypeManager::ClearPrototypes(const std::vector<BLWString>& reusedPaths) {
    std::set<BLWString, NoCase> reused(reusedPaths.begin(), reusedPaths.end());
    int kept = 0;
    for (auto& [category, folders] : mTree)
        for (auto& [folder, prototypes] : folders)
            for (auto& [path, prototype] : prototypes) {
                // The count covers each matching entry, whether or not its prototype is loaded at
                // the moment.
                if (mKeepSet.count(path) || reused.count(path))
                    ++kept;
                else
                    prototype.reset();
            }
    ConPrintAndLog("ClearPrototypes: reusing %i prototypes", kept);
}

// Ends the deferral that precaching or ReleaseModelsAfterGame started. Returns how many prototypes
// were asked to create their model.
int EPrototypeManager::CreateDeferredModels() {
    int made = 0;
    ForEachPrototype([&made](EPrototype* p) {
        if (!p->IsModelDeferred()) return;
        p->EnsurePersistentModel();
        ++made;
    });
    return made;
}

// Prototypes outside mKeepSet are unloaded completely; the kept ones stay loaded and give up only
// their model. As the unloading comes first, the returned number counts kept prototypes alone.
int EPrototypeManager::ReleaseModelsAfterGame() {
    UnloadUnkeptPrototypes();
    int released = 0;
    ForEachPrototype([&released](EPrototype* p) {
        if (!p->GetPersistentEntity()) return;
        p->DeferPersistentModel();
        ++released;
    });
    return released;
}

int EPrototypeManager::GetLoadedCount() const {
    int n = 0;
    for (const auto& [category, folders] : mTree)
        for (const auto& [folder, prototypes] : folders)
            for (const auto& [path, prototype] : prototypes) n += prototype ? 1 : 0;
    return n;
}

int EPrototypeManager::GetModelCount() const {
    int n = 0;
    for (const auto& [category, folders] : mTree)
        for (const auto& [folder, prototypes] : folders)
            for (const auto& [path, prototype] : prototypes)
                n += prototype && prototype->GetPersistentEntity();
    return n;
}

int EPrototypeManager::GetDeferredModelCount() const {
    int n = 0;
    for (const auto& [category, folders] : mTree)
        for (const auto& [folder, prototypes] : folders)
            for (const auto& [path, prototype] : prototypes) n += prototype && prototype->IsModelDeferred();
    return n;
}

void EPrototypeManager::FreeAll() {
    // Prototypes may refer to each other; drop the entries before the tree goes.
    for (auto& [category, folders] : mTree)
        for (auto& [folder, prototypes] : folders)
            for (auto& [path, prototype] : prototypes) prototype.reset();
    mTree.clear();
}

// ---------------------------------------------------------------------------------------
// Maintenance commands and the scan for new models

namespace {
// Loads and rewrites each prototype the scan finds. The flag must be set before Rescan, or the
// slots would stay empty and nothing would be saved; it is cleared again so that later scans only
// register paths.
bool LoadSavePrototypes(const BLCommand&) {
    EPrototypeManager* m = GetPrototypeManager();
    m->SetLoadOnRegister(true);
    m->Rescan();
    m->SaveAllPrototypes();
    m->SetLoadOnRegister(false);
    return true;
}

// Runs the load-and-save pass twice, first with the current extension and then with ".q3p". The
// first set has to be saved before the second Rescan, because that call frees it.
bool ConvertPrototypes(const BLCommand&) {
    EPrototypeManager* m = GetPrototypeManager();
    m->SetLoadOnRegister(true);
    m->Rescan();
    m->SaveAllPrototypes();
    m->SetExtension(u".q3p");
    m->Rescan();
    m->SaveAllPrototypes();
    m->SetExtension(u".q4p");
    m->SetLoadOnRegister(false);
    return true;
}

bool ResetEditNotes(const BLCommand&) {
    EPrototypeManager* m = GetPrototypeManager();
    m->SetLoadOnRegister(true);
    m->Rescan();
    // The reset changes memory only; the save that follows carries it into the files.
    m->ForEachPrototype([](EPrototype* p) { p->mEditingNotes = 0; });
    m->SaveAllPrototypes();
    m->SetLoadOnRegister(false);
    return true;
}

bool GenPrototypes(const BLCommand&) {
    GetPrototypeManager()->ScanForNewModels();
    return true;
}

// These static objects tie command names to their handlers. The manager is fetched when a handler
// runs, so it need not exist while they are constructed.
BLCommand g_loadSave("loadsaveprototypes", LoadSavePrototypes);
BLCommand g_convert("convertprototypes", ConvertPrototypes);
BLCommand g_resetNotes("reset_editnotes", ResetEditNotes);
BLCommand g_genPrototypes("genprototypes", GenPrototypes);

// The length test keeps a text shorter than the tail from being compared. No case folding is done
// here; whether case matters is decided by the string's own comparison.
bool EndsWithNoCase(const BLWString& text, const char16_t* tail) {
    const BLWString t(tail);
    return text.GetLength() >= t.GetLength() && text.Right(t.GetLength()) == t;
}

// Model files below folder, searched without following redirects.
void CollectModels(const BLWString& folder, std::vector<BLWString>& out) {
    BLFindData* find = BLFileSystem::FindFirst(folder + u"*", false);
    if (!find) return;
    std::vector<BLWString> subfolders;
    do {
        const BLWString& name = find->GetName();
        if (find->IsDirectory()) {
            if (!(name == u".") && !(name == u"..")) subfolders.push_back(name);
        } else if (EndsWithNoCase(name, u".MODEL")) {
            BLWString path = folder + name;
            // Both mounts are brought to one spelling, so "base:Models/a.model" becomes
            // "mod:Models/a.model" and can match the "mod:Models/" prefix that ScanForNewModels
            // tests.
            if (path.Left(5) == u"base:") path = BLWString(u"mod:") + path.Right(path.GetLength() - 5);
            out.push_back(path);
        }
    } while (BLFileSystem::FindNext(find));
    BLFileSystem::FindClose(find);
    // The recursion waits until the search is closed, so nested folders do not hold several
    // searches open at once.
    for (const BLWString& sub : subfolders) CollectModels(folder + sub + u"/", out);
}

// The n-th folder name below "mod:Models/" of a model path; empty when there is none.
BLWString FolderBelowModels(const BLWString& modelPath, int n) {
    BLWString rest = modelPath.Right(modelPath.GetLength() - 11); // after "mod:Models/"
    for (int i = 0;; ++i) {
        const int slash = rest.Find(u'/');
        if (slash < 0) return BLWString();
        if (i == n) return rest.Left(slash);
        rest = rest.Right(rest.GetLength() - slash - 1);
    }
}
} // namespace

// Collects the model files, strikes out those that prototypes use, and creates a prototype for
// what remains. Creation waits for the second loop, since CreatePrototype inserts into the maps
// that the first one walks.
void EPrototypeManager::ScanForNewModels() {
    std::vector<BLWString> models;
    CollectModels(u"mod:Models/", models);

    std::vector<EPrototype*> prototypes;
    for (auto& [category, folders] : mTree)
        for (auto& [folder, entries] : folders)
            for (auto& [path, prototype] : entries) {
                // Empty slots are loaded here, because the model name is known only from a loaded
                // prototype. Those that fail to load are skipped.
                EPrototype* p = prototype ? prototype.get() : LoadEntry(category, folder, path, prototype);
                if (!p) continue;
                auto it = std::find(models.begin(), models.end(), p->mModelName);
                if (it != models.end())
                    models.erase(it);
                else
                    ConPrintAndLog("Scan for new models: Model %S used by prototype %S not found.",
                                   p->mModelName.GetText(), p->GetName().GetText());
            }

    for (const BLWString& model : models) {
        if (!(model.Left(11) == u"mod:Models/")) continue;
        const BLWString categoryName = FolderBelowModels(model, 0);
        const BLWString folder = FolderBelowModels(model, 1);
        // A model directly in a category folder has no prototype folder to go to.
        if (categoryName.IsEmpty() || folder.IsEmpty()) continue;
        const int category = GetCategoryId(categoryName);
        // Cutting 10 characters removes "mod:Models" but keeps the slash, so
        // "mod:Models/Objects/Chairs/a.MODEL" becomes "mod:Prototypes/Objects/Chairs/a.MODEL". The
        // next line then swaps the six characters of ".MODEL" for mExtension.
        BLWString path = BLWString(u"mod:Prototypes") + model.Right(model.GetLength() - 10);
        if (EndsWithNoCase(path, u".MODEL")) path = path.Left(path.GetLength() - 6) + mExtension;
        BLPath modelParts(model);
        BLWString base = modelParts.GetName();
        // These suffixes have to be tested before Replace turns the underscores into spaces.
        if (EndsWithNoCase(base, u"_hbrnd") || EndsWithNoCase(base, u"_fbrnd")) continue;
        base.Replace(u'_', u' ');
        // A model called old_chair gets the name "_new_ old chair", which marks generated
        // prototypes in a list.
        const BLWString name = BLWString(u"_new_ ") + base;
        BLPath protoParts(path);
        const BLWString dir = protoParts.GetDevice() + protoParts.GetFolder();
        // CreatePrototype saves immediately, so the directory has to be there first.
        if (!BLFileSystem::Exists(dir, true)) BLFileSystem::CreateDirectory(dir);
        EPrototype* p = CreatePrototype(category, folder, path);
        if (p) {
            p->mName = name;
            p->mModelName = model;
            p->mPlacement = 1;
            // The file written by CreatePrototype does not yet have the name, model and placement
            // set above, hence the second save.
            p->Save();
            ConPrintAndLog("Created prototype for model %S", model.GetText());
        } else {
            ConPrintAndLog("!Unable to create prototype %S", path.GetText());
        }
    }
    models.clear();
}

// ---------------------------------------------------------------------------------------
// Maintenance check

void CheckPrototypeFolder(const BLWString& base, const BLWString& folder,
                          bool (*knownCommand)(const char* name)) {
    const BLWString path = base + u"/" + folder;
    ConLog("Checking subdir %S", path.GetText());
    BLFindData* find = BLFileSystem::FindFirst(path + u"/*.*");
    if (!find) return;
    std::vector<BLWString> files, subfolders;
    do {
        const BLWString& name = find->GetName();
        if (find->IsDirectory()) {
            if (!(name == u".") && !(name == u"..")) subfolders.push_back(name);
        } else {
            files.push_back(name);
        }
    } while (BLFileSystem::FindNext(find));
    BLFileSystem::FindClose(find);
    for (const BLWString& sub : subfolders) CheckPrototypeFolder(path, sub, knownCommand);
    for (const BLWString& file : files) CheckPrototypeFile(path + u"/" + file, knownCommand);
}

// Removes commands that knownCommand rejects and saves the prototype, even if nothing was removed.
// With a null knownCommand the commands are left as they are. The path must be registered in the
// tree, as GetPrototype does not look on disk for unknown ones.
void CheckPrototypeFile(const BLWString& path, bool (*knownCommand)(const char* name)) {
    if (!(BLPath(path).GetExtension() == u".q4p")) return;
    ConLog("Checking prototype %S", path.GetText());
    EPrototype* p = GetPrototypeManager()->GetPrototype(path);
    if (!p) {
        ConPrintAndLog("?Failed: %S", path.GetText());
        return;
    }
    // The index advances only when nothing is erased. If the second of three commands goes at i =
    // 1, the third moves to index 1 and is tested next.
    for (size_t i = 0; i < p->mCommands.size();) {
        if (knownCommand && !knownCommand(p->mCommands[i].GetText())) {
            ConLog("Removing non-existent command %s from %S", p->mCommands[i].GetText(), path.GetText());
            p->mCommands.erase(p->mCommands.begin() + long(i));
        } else {
            ++i;
        }
    }
    if (!p->Save()) ConPrintAndLog("?Saving failed: %S", path.GetText());
}
