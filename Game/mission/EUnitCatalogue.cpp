/*
 * Builds the lists of equipment, personnel and vehicles from the unit.xml files below mod:Units
 * and answers which of them a mission may use. Each personnel or vehicle unit owns entries, and
 * two maps, one for campaign and one for freeplay, lead from a mission index to the entry valid
 * there, with index 0 as the fallback. Scanning must run equipment, personnel, vehicles, since
 * vehicle entries keep raw pointers to the other two. Lookups and availability tests mostly go
 * through the current entry, which depends on the running game and mission, so the same question
 * can get another answer later. Deleting the units invalidates the pointers handed out before.
 */
#include "Game/mission/EUnitCatalogue.h"

#include "Game/mission/EAchievements.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/state/GameState.h"
#include "Game/state/ManagerRegistry.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/path.h"
#include "re_dodeziz/tokenizer.h"
#include "re_dodeziz/xml.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>

namespace {

// The department folders in scan order with their numbers.
struct DepartmentFolder {
    const char16_t* folder;
    // Must agree with the positions in the name list of GetDepartmentFromName, which is why
    // Ambulance has 2 although it is scanned before Police.
    int32_t department;
};
constexpr DepartmentFolder kDepartmentFolders[] = {
    {u"Fire Department/", 0}, {u"Ambulance/", 2}, {u"Police/", 1}, {u"TEC/", 3}};

bool SameText(const BLWString& a, const BLWString& b) {
    return a.Compare(b.GetText()) == 0;
}

bool Contains(const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// atoi of one token, held to the int range instead of overflowing.
int32_t TokenToInt(const BLString& token) {
    errno = 0;
    // A token without leading digits gives 0, "12abc" gives 12, and 99999999999 is held at
    // 2147483647. Note that 0 is also the index of the fallback entry.
    const long long value = std::strtoll(token.GetText(), nullptr, 10);
    return int32_t(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Integer value of a child element: the element's "value" read like _wtoi, 0 when the
// element has no "value"; an absent element leaves the value alone.
void ReadInt(const BLXmlElement* parent, const char* name, int32_t& value) {
    const BLXmlElement* element = parent->FirstChildElement(name);
    // Leaving early keeps the value the caller preset, so an absent element means the entry's
    // default.
    if (!element) return;
    int read = 0;
    value = element->Attribute("value", &read) ? read : 0;
}

BLWString AttributeOrEmpty(const BLXmlElement* element, const char* name) {
    const char16_t* value = element ? element->Attribute(name) : nullptr;
    return value ? BLWString(value) : BLWString();
}

// Precaches a prototype file named by a unit file (nothing for an empty name).
void Precache(const BLWString& prototype) {
    if (!prototype.IsEmpty()) GetPrototypeManager()->PrecacheSinglePrototype(prototype);
}

// The mission indexes of a "missions" block: tokens at spaces and commas, each as atoi.
std::vector<int32_t> ReadMissionIndexes(const BLXmlElement* missions) {
    std::vector<int32_t> indexes;
    const char16_t* value = missions->Attribute("value");
    // No "value" gives an empty list; such an entry is still stored in its unit but no mission
    // index leads to it.
    if (!value) return indexes;
    const CommandTokenizer tokens(BLWString(value).ToNarrow());
    for (int i = 0; i < tokens.GetCount(); ++i) indexes.push_back(TokenToInt(tokens.GetToken(i)));
    return indexes;
}

// The texts of a vehicle or personnel entry: pictures below "device:/folder", ids after
// the unit id, both with "_" + tag when the block has a tag.
void MakeEntryTexts(UnitTextSet& texts, const BLWString& path, const BLWString& unitId, bool hasTag,
                    const BLWString& tag) {
    const BLPath parts(path);
    BLWString base = parts.GetDevice();
    base += u"/";
    base += parts.GetFolder();
    BLWString suffix;
    // The test is for the tag element, not its name: a tag without a name still adds a lone "_".
    // With the name "night" the icon ends in "icon_night" and the tooltip id in "_night".
    if (hasTag) {
        suffix = u"_";
        suffix += tag;
    }
    texts.mTexts[UnitTextSet::kName] = u"ID_DEFAULT";
    texts.mTexts[UnitTextSet::kIcon] = base + u"icon" + suffix;
    texts.mTexts[UnitTextSet::kPicture] = base + u"unit" + suffix;
    texts.mTexts[UnitTextSet::kPurpose] = BLWString(u"ID_PURPOSE_") + unitId + suffix;
    texts.mTexts[UnitTextSet::kTooltip] = BLWString(u"ID_TOOLTIP_") + unitId + suffix;
    texts.mTexts[UnitTextSet::kDatabase] = BLWString(u"ID_DATABASE_") + unitId + suffix;
}

// Unlike the base in MakeEntryTexts, no slash is put between device and folder. The result keeps
// its closing slash, since callers append file names directly.
BLWString FolderOf(const BLWString& path) {
    const BLPath parts(path);
    return parts.GetDevice() + parts.GetFolder();
}

// The key of the running game and the map it is looked up in.
template <class Entry>
const Entry* SelectCurrent(const std::map<int32_t, Entry*>& campaign,
                           const std::map<int32_t, Entry*>& freeplay) {
    // Outside freeplay the campaign map is used, with key 0 when no mission is running.
    const std::map<int32_t, Entry*>* map = &campaign;
    int32_t key = 0;
    const GameState* game = GameState::Current();
    if (game && game->IsFreeplay()) {
        map = &freeplay;
        // In freeplay mode 2 the entry follows the campaign's next mission; other freeplay modes
        // take entry 0.
        key = game->GetFreeplayMode() == 2 ? GetCampaignProgress()->GetNextMissionIndex() : 0;
    } else if (const EMission* mission = GetRunningMission()) {
        if (mission->GetMissionIndex() == -1) {
            // A mission with index -1 belongs to no campaign slot and takes the entry with the
            // smallest index. With an empty map the search below finds nothing and the answer is
            // null.
            if (!campaign.empty()) return campaign.begin()->second;
        } else {
            key = mission->GetMissionIndex();
        }
    }
    auto it = map->find(key);
    // An index without its own entry falls back to 0. With entries at 0 and 5, mission 5 gets its
    // own and mission 7 gets the one at 0; with entries at 3 and 5 only, mission 4 gets null.
    if (it == map->end()) it = map->find(0);
    return it == map->end() ? nullptr : it->second;
}

// Mode 2 is left out because it follows the campaign's mission indexes, so the mission lists of
// the entries still apply to it.
bool IsFreeplayOutsideStaticCampaign() {
    const GameState* game = GameState::Current();
    return game && game->IsFreeplay() && game->GetFreeplayMode() != 2;
}

template <class Entry>
bool IsVisible(const Entry* entry) {
    return entry && !entry->mHidden;
}

// The index itself in a visible entry's list, in a running game.
template <class Entry>
bool IsListed(const Entry* entry, int32_t index) {
    // Stricter than being visible: an entry reached only through the fallback to 0 does not
    // contain the index asked for. A unit with just a "0" block is shown for mission 4 but not
    // listed for it.
    return IsVisible(entry) && GameState::Current() && Contains(entry->mMissions, index);
}

template <class Entry>
bool IsNew(const Entry* entry, int32_t index) {
    // New means listed for exactly this mission while the campaign has not played it yet.
    return IsListed(entry, index) && index >= 0 && !entry->mMissions.empty() &&
           GetCampaignProgress()->IsMissionUnplayed(index);
}

} // namespace

// --- Entries ----------------------------------------------------------------------------

template <class Entry>
const Entry* EUnitWithEntries<Entry>::GetMissionEntry(int32_t index, bool freeplay) const {
    // The caller names the index and the map here, so the answer does not depend on the running
    // game as GetCurrentEntry's does.
    const auto& map = freeplay ? mFreeplayEntries : mCampaignEntries;
    auto it = map.find(index);
    if (it == map.end()) it = map.find(0);
    return it == map.end() ? nullptr : it->second;
}

template <class Entry>
const Entry* EUnitWithEntries<Entry>::GetCurrentEntry() const {
    return SelectCurrent<Entry>(mCampaignEntries, mFreeplayEntries);
}

// The template's methods are defined in this source file, so other files can link to them only for
// the entry types instantiated here. A further entry type needs its own line.
template class EUnitWithEntries<EVehicleUnitEntry>;
template class EUnitWithEntries<EPersonnelUnitEntry>;

// Gives one id per crew slot whatever its default count, and an empty list when no entry applies
// at present.
std::vector<BLWString> EVehicleUnit::GetDefaultCrewIds() const {
    std::vector<BLWString> ids;
    if (const EVehicleUnitEntry* entry = GetCurrentEntry())
        for (const EUnitCrewSlot& slot : entry->mCrew)
            if (slot.mUnit) ids.push_back(slot.mUnit->mId);
    return ids;
}

const EUnitPrototypeLevel& EPersonnelUnit::GetCurrentBasePrototype() const {
    // The method returns a reference, so the empty answer needs an object that outlives the call.
    static const EUnitPrototypeLevel empty;
    const EPersonnelUnitEntry* entry = GetCurrentEntry();
    if (!entry) return empty;
    auto it = entry->mLevels.find(0);
    return it == entry->mLevels.end() ? empty : it->second;
}

// --- Scanning ---------------------------------------------------------------------------

void EUnitCatalogue::ScanUnits() {
    // Units are appended without clearing the lists, so a second scan needs DeleteUnits first, as
    // Rescan does. The order matters because LoadVehicle looks up its crew and equipment ids at
    // once and drops those not loaded yet.
    ConPrintAndLog("Scanning units...");
    ScanEquipment();
    for (const DepartmentFolder& d : kDepartmentFolders)
        ScanPersonnel(BLWString(u"mod:Units/Personnel/") + d.folder, d.department);
    ConPrintAndLog("Scanning vehicles...");
    for (const DepartmentFolder& d : kDepartmentFolders)
        ScanVehicles(BLWString(u"mod:Units/Vehicles/") + d.folder, d.department);
}

std::vector<BLWString> EUnitCatalogue::CollectUnitFiles(const BLWString& folder) {
    struct NoCase {
        bool operator()(const BLWString& a, const BLWString& b) const { return a.Compare(b.GetText()) < 0; }
    };
    // The set sorts the paths, so units load in an order that does not depend on the file system,
    // and a folder reported twice is loaded once.
    std::set<BLWString, NoCase> paths;
    if (BLFindData* find = BLFileSystem::FindFirst(folder + u"*.*")) {
        do {
            const BLWString& name = find->GetName();
            // In a do-while loop, continue jumps to the condition, so a skipped name still moves
            // the search on.
            if (!find->IsDirectory() || name.EqualsExact(u".") || name.EqualsExact(u"..") ||
                name.Compare(u".svn") == 0)
                continue;
            // The file is not checked for here; a folder without a unit.xml is reported by
            // ReadUnitFile and skipped.
            paths.insert(folder + name + u"/unit.xml");
        } while (BLFileSystem::FindNext(find));
        BLFileSystem::FindClose(find);
    }
    std::vector<BLWString> files;
    for (const BLWString& path : paths) {
        // Catches a ".svn" folder higher up in the path, which the test on the single name above
        // cannot see.
        if (path.FindNoCase(u"/.svn/") >= 0) continue;
        files.push_back(path);
    }
    return files;
}

namespace {

// Parses one unit file; null (with the scan's message) when it cannot be read.
std::unique_ptr<BLXmlDocument> ReadUnitFile(const BLWString& path, const char* scanName) {
    // The caller must keep the document for as long as it uses elements from it, because
    // UnitElement and the loaders work on pointers into its tree.
    auto document = std::make_unique<BLXmlDocument>(path);
    if (!document->LoadFile()) {
        ConPrintAndLog("?%s: %S not found or error in file", scanName, path.GetText());
        return nullptr;
    }
    return document;
}

// The "unit" element at the top, or null with the message.
const BLXmlElement* UnitElement(const BLXmlDocument& document, const BLWString& path) {
    const BLXmlElement* root = document.RootElement();
    if (!root || BLWString(root->Value()).Compare(u"unit") != 0) {
        ConPrintAndLog("%S: errorneous unit definition", path.GetText());
        return nullptr;
    }
    return root;
}

} // namespace

void EUnitCatalogue::ScanEquipment() {
    ConPrintAndLog("Scanning equipment...");
    for (const BLWString& path : CollectUnitFiles(u"mod:Units/Equipment/")) {
        std::unique_ptr<BLXmlDocument> document = ReadUnitFile(path, "ScanEquipment");
        // A file that cannot be read costs only its own unit; the scan goes on with the next.
        if (!document) continue;
        const BLXmlElement* unit = UnitElement(*document, path);
        if (!unit) {
            ConPrintAndLog("?LoadEquipment: error loading %s", path.ToNarrow().GetText());
            continue;
        }
        LoadEquipment(unit, path);
    }
}

void EUnitCatalogue::ScanPersonnel(const BLWString& folder, int32_t department) {
    ConPrintAndLog("Scanning personnel...");
    for (const BLWString& path : CollectUnitFiles(folder)) {
        std::unique_ptr<BLXmlDocument> document = ReadUnitFile(path, "ScanPersonnel");
        if (!document) continue;
        const BLXmlElement* unit = UnitElement(*document, path);
        // An id missing in the file ends here too: LoadPersonnel returns false and its half-built
        // unit is discarded.
        if (!unit || !LoadPersonnel(unit, path, department))
            ConPrintAndLog("?LoadPersonnel: error loading %s", path.ToNarrow().GetText());
    }
}

void EUnitCatalogue::ScanVehicles(const BLWString& folder, int32_t department) {
    for (const BLWString& path : CollectUnitFiles(folder)) {
        std::unique_ptr<BLXmlDocument> document = ReadUnitFile(path, "ScanVehicles");
        if (!document) continue;
        const BLXmlElement* unit = UnitElement(*document, path);
        if (!unit || !LoadVehicle(unit, path, department))
            ConPrintAndLog("?LoadVehicle: error loading %s", path.ToNarrow().GetText());
    }
}

void EUnitCatalogue::LoadEquipment(const BLXmlElement* element, const BLWString& path) {
    auto unit = std::make_unique<EEquipmentUnit>();
    unit->mFolder = FolderOf(path);
    ConPrintAndLog("Loading equipment %S...", unit->mFolder.GetText());
    if (const char16_t* id = element->Attribute("id")) {
        unit->mId = id;
        UnitTextSet& t = unit->mTexts;
        t.mTexts[UnitTextSet::kName] = u"ID_DEFAULT";
        t.mTexts[UnitTextSet::kIcon] = unit->mFolder + u"icon";
        // Equipment has one set of texts and no entries, so its pictures and ids never carry a tag
        // suffix, and its prototype is kept among the texts.
        t.mTexts[UnitTextSet::kPicture] = unit->mFolder + u"unit";
        t.mTexts[UnitTextSet::kPurpose] = BLWString(u"ID_PURPOSE_") + unit->mId;
        t.mTexts[UnitTextSet::kTooltip] = BLWString(u"ID_TOOLTIP_") + unit->mId;
        t.mTexts[UnitTextSet::kDatabase] = BLWString(u"ID_DATABASE_") + unit->mId;
        t.mTexts[UnitTextSet::kPrototype] = AttributeOrEmpty(element, "prototype");
    }
    // Without an id the item still counts, with an empty id and empty texts.
    mEquipment.push_back(std::move(unit));
}

namespace {

// The entries of a unit's "campaign" and "freeplay" blocks, in document order; read
// fills one entry from its "missions" element.
template <class Unit, class Read>
void ReadEntries(Unit& unit, const BLXmlElement* element, Read read) {
    using Entry = typename Unit::EntryType;
    // Both blocks are handled alike; they differ only in the map that receives their indexes.
    // Either may be absent, which leaves its map empty.
    const struct {
        const char* name;
        std::map<int32_t, Entry*>* map;
    } blocks[] = {{"campaign", &unit.mCampaignEntries}, {"freeplay", &unit.mFreeplayEntries}};
    for (const auto& block : blocks) {
        const BLXmlElement* blockElement = element->FirstChildElement(block.name);
        if (!blockElement) continue;
        for (const BLXmlElement* missions = blockElement->FirstChildElement("missions"); missions;
             missions = missions->NextSiblingElement("missions")) {
            auto entry = std::make_unique<Entry>();
            // The id must be set before read runs, since the loaders build the entry's text ids
            // from it.
            entry->mId = unit.mId;
            entry->mMissions = ReadMissionIndexes(missions);
            // The first block that names an index keeps it.
            for (int32_t index : entry->mMissions) block.map->emplace(index, entry.get());
            read(*entry, missions);
            // The maps hold plain pointers to the entry. Moving the unique_ptr does not move the
            // entry itself, so they stay valid for as long as the unit owns it.
            unit.mEntries.push_back(std::move(entry));
        }
    }
}

} // namespace

bool EUnitCatalogue::LoadPersonnel(const BLXmlElement* element, const BLWString& path, int32_t department) {
    auto unit = std::make_unique<EPersonnelUnit>();
    unit->mFolder = FolderOf(path);
    ConPrintAndLog("Loading personnel %S...", unit->mFolder.GetText());
    const char16_t* id = element->Attribute("id");
    // Nothing has been added to the catalogue yet, so returning here leaves no trace of the unit.
    if (!id) {
        ConPrintAndLog("%S: missing unit id", path.GetText());
        return false;
    }
    unit->mId = id;
    unit->mDepartment = department;
    ReadEntries(*unit, element, [&](EPersonnelUnitEntry& entry, const BLXmlElement* missions) {
        ReadInt(missions, "price", entry.mPrice);
        ReadInt(missions, "space", entry.mSpace);
        const BLXmlElement* tag = missions->FirstChildElement("tag");
        if (tag) entry.mTag = AttributeOrEmpty(tag, "name");
        // The plain "prototype" element is level 0, the level that lookups fall back to.
        if (const BLXmlElement* prototype = missions->FirstChildElement("prototype")) {
            if (!entry.mLevels.count(0))
                entry.mLevels[0] = {AttributeOrEmpty(prototype, "name"),
                                    AttributeOrEmpty(prototype, "alternative")};
        }
        if (const BLXmlElement* levels = missions->FirstChildElement("prototypes")) {
            for (const BLXmlElement* p = levels->FirstChildElement("prototype"); p;
                 p = p->NextSiblingElement("prototype")) {
                // A definition without a "level" counts as level 0.
                int level = 0;
                p->Attribute("level", &level);
                // The last definition of a level wins, also over the plain "prototype".
                entry.mLevels[level] = {AttributeOrEmpty(p, "name"), AttributeOrEmpty(p, "alternative")};
            }
        }
        // Runs only after both sources are merged, so a plain prototype replaced by a level 0
        // definition is not precached.
        for (const auto& [level, prototypes] : entry.mLevels) {
            Precache(prototypes.mPrototype);
            Precache(prototypes.mAlternativePrototype);
        }
        // Comes last because the texts need the tag; the element's presence is passed apart from
        // its name.
        MakeEntryTexts(entry.mTexts, path, entry.mId, tag != nullptr, entry.mTag);
    });
    mPersonnel.push_back(std::move(unit));
    return true;
}

bool EUnitCatalogue::LoadVehicle(const BLXmlElement* element, const BLWString& path, int32_t department) {
    auto unit = std::make_unique<EVehicleUnit>();
    unit->mFolder = FolderOf(path);
    ConPrintAndLog("Loading vehicle %S...", unit->mFolder.GetText());
    const char16_t* id = element->Attribute("id");
    if (!id) {
        ConPrintAndLog("%S: missing unit id", path.GetText());
        return false;
    }
    unit->mId = id;
    unit->mDepartment = department;
    ReadEntries(*unit, element, [&](EVehicleUnitEntry& entry, const BLXmlElement* missions) {
        if (const BLXmlElement* prototype = missions->FirstChildElement("prototype")) {
            entry.mPrototype = AttributeOrEmpty(prototype, "name");
            entry.mAlternativePrototype = AttributeOrEmpty(prototype, "alternative");
            Precache(entry.mPrototype);
            Precache(entry.mAlternativePrototype);
        }
        ReadInt(missions, "price", entry.mPrice);
        ReadInt(missions, "space", entry.mSpace);
        ReadInt(missions, "loadspace", entry.mLoadSpace);
        ReadInt(missions, "speed", entry.mSpeed);
        // Read through an integer because the entry keeps a flag. An absent element leaves 0, so
        // the vehicle is visible, and negative values do not hide it either.
        int32_t hidden = 0;
        ReadInt(missions, "hidden", hidden);
        entry.mHidden = hidden > 0;
        ReadInt(missions, "sendmode", entry.mSendMode);
        const BLXmlElement* tag = missions->FirstChildElement("tag");
        if (tag) entry.mTag = AttributeOrEmpty(tag, "name");
        if (const BLXmlElement* crew = missions->FirstChildElement("personnel")) {
            for (const BLXmlElement* u = crew->FirstChildElement("unit"); u;
                 u = u->NextSiblingElement("unit")) {
                const BLWString crewId = AttributeOrEmpty(u, "id");
                // Resolved while loading, so personnel must already be in the catalogue. An
                // unknown id is logged and skipped, and the vehicle loads with the rest of its
                // crew.
                EPersonnelUnit* member = FindPersonnel(crewId);
                if (!member) {
                    ConPrintAndLog("%S refers to unknown personnel unit %S", unit->mId.GetText(),
                                   crewId.GetText());
                    continue;
                }
                EUnitCrewSlot slot;
                slot.mUnit = member;
                // Without "defaultcount" the slot keeps its preset count.
                ReadInt(u, "defaultcount", slot.mDefaultCount);
                entry.mCrew.push_back(slot);
            }
        }
        if (const BLXmlElement* equipment = missions->FirstChildElement("equipment")) {
            for (const BLXmlElement* u = equipment->FirstChildElement("unit"); u;
                 u = u->NextSiblingElement("unit")) {
                const BLWString itemId = AttributeOrEmpty(u, "id");
                EEquipmentUnit* item = FindEquipment(itemId);
                if (!item) {
                    ConPrintAndLog("%S refers to unknown equipment item %S", unit->mId.GetText(),
                                   itemId.GetText());
                    continue;
                }
                // The pointer is borrowed from mEquipment, whose units stay at their address as
                // the list grows because each is held by a unique_ptr. An item named twice is
                // entered twice.
                entry.mEquipment.push_back(item);
            }
        }
        MakeEntryTexts(entry.mTexts, path, entry.mId, tag != nullptr, entry.mTag);
    });
    mVehicles.push_back(std::move(unit));
    return true;
}

void EUnitCatalogue::DeleteUnits() {
    ConPrintAndLog("Deleting units...");
    // Vehicles first: their entries point at personnel and equipment.
    mVehicles.clear();
    mPersonnel.clear();
    mEquipment.clear();
}

// Every unit is created anew, even when its file has not changed, so pointers taken before the
// call must be looked up again by id.
void EUnitCatalogue::Rescan() {
    DeleteUnits();
    ScanUnits();
}

// --- Lookups ----------------------------------------------------------------------------

EEquipmentUnit* EUnitCatalogue::FindEquipment(const BLWString& id) const {
    for (const auto& unit : mEquipment)
        if (SameText(unit->mId, id)) return unit.get();
    return nullptr;
}

// The first match in scan order wins, so when two departments use the same id, the one earlier in
// kDepartmentFolders is found.
EPersonnelUnit* EUnitCatalogue::FindPersonnel(const BLWString& id) const {
    for (const auto& unit : mPersonnel)
        if (SameText(unit->mId, id)) return unit.get();
    return nullptr;
}

EVehicleUnit* EUnitCatalogue::FindVehicle(const BLWString& id) const {
    for (const auto& unit : mVehicles)
        if (SameText(unit->mId, id)) return unit.get();
    return nullptr;
}

int32_t EUnitCatalogue::GetDepartmentFromName(const BLWString& name) {
    // The position is the department number: "Police" gives 1, "THW" gives 3, and an unknown name
    // gives -1.
    static constexpr const char16_t* kNames[] = {u"Fire Dept", u"Police", u"Ambulance", u"THW"};
    for (int32_t i = 0; i < 4; ++i)
        if (name.Compare(kNames[i]) == 0) return i;
    return -1;
}

std::vector<EPersonnelUnit*> EUnitCatalogue::GetPersonnelOfDepartment(const BLWString& name) const {
    std::vector<EPersonnelUnit*> units;
    const int32_t department = GetDepartmentFromName(name);
    // An unknown department gives an empty list. Units are not filtered by availability, so
    // callers must test that themselves.
    if (department < 0) return units;
    for (const auto& unit : mPersonnel)
        if (unit->mDepartment == department) units.push_back(unit.get());
    return units;
}

EPersonnelUnit* EUnitCatalogue::FindPersonnelByPrototype(const BLWString& prototype) const {
    for (const auto& unit : mPersonnel) {
        const EPersonnelUnitEntry* entry = unit->GetCurrentEntry();
        if (!entry) continue;
        // The prototype compared is the one for the unit's present upgrade level, so the same name
        // may find a unit before an upgrade and miss it afterwards.
        const int32_t level = GetCampaignProgress()->GetUnitUpgradeLevel(unit->mId);
        auto it = entry->mLevels.find(level);
        // A missing level goes straight to 0, not to the next lower one: at level 2, with levels 0
        // and 1 defined, level 0 is used.
        if (it == entry->mLevels.end() && level != 0) it = entry->mLevels.find(0);
        if (it == entry->mLevels.end()) continue;
        const EUnitPrototypeLevel& p = it->second;
        // An empty alternative means there is none and must not match an empty name passed in.
        if (SameText(p.mPrototype, prototype) ||
            (!p.mAlternativePrototype.IsEmpty() && SameText(p.mAlternativePrototype, prototype)))
            return unit.get();
    }
    return nullptr;
}

EVehicleUnit* EUnitCatalogue::FindVehicleByPrototype(const BLWString& prototype) const {
    for (const auto& unit : mVehicles) {
        const EVehicleUnitEntry* entry = unit->GetCurrentEntry();
        // Only the main prototype is compared; unlike the personnel lookup, the alternative does
        // not count.
        if (entry && SameText(entry->mPrototype, prototype)) return unit.get();
    }
    return nullptr;
}

EVehicleUnit* EUnitCatalogue::FindVehicleByEntryId(const BLWString& id) const {
    for (const auto& unit : mVehicles)
        if (unit->GetCurrentEntry() && SameText(unit->mId, id)) return unit.get();
    return nullptr;
}

float EUnitCatalogue::GetVehicleSpeed(const BLWString& prototype) const {
    for (const auto& unit : mVehicles) {
        const EVehicleUnitEntry* entry = unit->GetCurrentEntry();
        // A "speed" of 18 in the file gives about 20 here, and 90 gives about 100.
        if (entry && SameText(entry->mPrototype, prototype)) return float(entry->mSpeed) / 0.9f;
    }
    // The answer when no vehicle with a current entry has this prototype.
    return 15.0f;
}

// --- Availability -----------------------------------------------------------------------

bool EUnitCatalogue::IsUnitAvailable(const EVehicleUnit* unit) const {
    const EVehicleUnitEntry* entry = unit ? unit->GetCurrentEntry() : nullptr;
    // Every later step uses the entry, so a null or hidden one has to end the test first.
    if (!IsVisible(entry) || !GameState::Current()) return false;
    // The freeplay mission's own unit list (its map's base file) decides there.
    if (IsFreeplayOutsideStaticCampaign()) {
        const EMission* freeplay = GetRunningMission();
        return freeplay && freeplay->IsUnitListed(entry->mPrototype);
    }
    const EMission* mission = GetRunningMission();
    if (!mission) return false;
    const int32_t index = mission->GetMissionIndex();
    // Index -1 admits every visible unit. In the campaign the entry was itself found through this
    // index or 0, so the list test passes; it can fail in freeplay mode 2, where the entry follows
    // the next campaign mission instead of the running one.
    return index == -1 || Contains(entry->mMissions, index) || Contains(entry->mMissions, 0);
}

bool EUnitCatalogue::IsPersonnelAvailable(const EPersonnelUnit* unit) const {
    const EPersonnelUnitEntry* entry = unit ? unit->GetCurrentEntry() : nullptr;
    if (!IsVisible(entry) || !GameState::Current()) return false;
    // Here personnel differ from vehicles: no unit list of the freeplay mission is asked, and no
    // running mission is needed.
    if (IsFreeplayOutsideStaticCampaign()) return true;
    const EMission* mission = GetRunningMission();
    if (!mission) return false;
    const int32_t index = mission->GetMissionIndex();
    return index == -1 || Contains(entry->mMissions, index) || Contains(entry->mMissions, 0);
}

// Asks only whether the current entry is visible; the vehicle may still be unavailable in the
// running mission.
bool EUnitCatalogue::IsVehicleShown(const EVehicleUnit* unit) const {
    return unit && IsVisible(unit->GetCurrentEntry());
}

bool EUnitCatalogue::IsVehicleNew(const EVehicleUnit* unit) const {
    const EVehicleUnitEntry* entry = unit ? unit->GetCurrentEntry() : nullptr;
    const GameState* game = GameState::Current();
    const EMission* mission = GetRunningMission();
    if (!IsVisible(entry) || (game && game->IsFreeplay()) || !mission) return false;
    const int32_t index = mission->GetMissionIndex();
    // The mission itself must be in the list. A vehicle offered only through a "0" block is
    // available but never marked as new.
    return index >= 0 && !entry->mMissions.empty() && GetCampaignProgress()->IsMissionUnplayed(index) &&
           Contains(entry->mMissions, index);
}

// This and the following queries for a given mission always read the campaign map, even while a
// freeplay game is running. Shown accepts the fallback entry at 0, whereas listed and new need the
// index itself.
bool EUnitCatalogue::IsVehicleShownForMission(const EVehicleUnit* unit, int32_t index) const {
    return unit && IsVisible(unit->GetMissionEntry(index, false));
}

bool EUnitCatalogue::IsPersonnelShownForMission(const EPersonnelUnit* unit, int32_t index) const {
    return unit && IsVisible(unit->GetMissionEntry(index, false));
}

bool EUnitCatalogue::IsVehicleListedForMission(const EVehicleUnit* unit, int32_t index) const {
    return unit && IsListed(unit->GetMissionEntry(index, false), index);
}

bool EUnitCatalogue::IsPersonnelListedForMission(const EPersonnelUnit* unit, int32_t index) const {
    return unit && IsListed(unit->GetMissionEntry(index, false), index);
}

bool EUnitCatalogue::IsVehicleNewForMission(const EVehicleUnit* unit, int32_t index) const {
    return unit && IsNew(unit->GetMissionEntry(index, false), index);
}

bool EUnitCatalogue::IsPersonnelNewForMission(const EPersonnelUnit* unit, int32_t index) const {
    return unit && IsNew(unit->GetMissionEntry(index, false), index);
}

EUnitCatalogue* GetUnitCatalogue() {
    // Created empty on the first call; its units arrive only when ScanUnits runs, which the
    // registry's first function for it does.
    static EUnitCatalogue catalogue;
    return &catalogue;
}

void InstallMissionManagers(ManagerRegistry& registry) {
    // The first function fills the catalogue and the second empties it. Scanning precaches
    // prototypes, so the prototype manager has to be usable before the first function runs.
    registry.Install(
        "EUnitCatalogue", [] { GetUnitCatalogue()->ScanUnits(); }, [] { GetUnitCatalogue()->DeleteUnits(); });
    // The first function does no more than fetch the progress object, and the second clears only
    // the unit upgrades.
    registry.Install(
        "ECampaignProgress", [] { GetCampaignProgress(); }, [] { GetCampaignProgress()->ClearUpgrades(); });
    registry.Install(
        "EAchievements", [] { GetAchievements()->Load(); }, [] {});
}
