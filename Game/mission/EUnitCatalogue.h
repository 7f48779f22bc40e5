#pragma once
// The catalogue of everything the player can order onto a map: equipment items and the
// personnel and vehicle units of the four departments, read from one "unit.xml" per unit
// under "mod:Units/". Vehicle and personnel units keep separate settings (entries) per
// campaign mission index and for the freeplay mode; the entry that applies follows the
// running game. One catalogue for the whole run; units never change after loading.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class BLXmlElement;
class EPersonnelUnit;

// Text ids and picture bases the ordering screens show, in this order: name id (always
// "ID_DEFAULT"), icon base, unit picture base, purpose id, tooltip id, database id, and
// the prototype file of an equipment item (empty for the other kinds).
struct UnitTextSet {
    enum { kName, kIcon, kPicture, kPurpose, kTooltip, kDatabase, kPrototype, kCount };
    BLWString mTexts[kCount];
};

class EEquipmentUnit {
public:
    BLWString mId;
    UnitTextSet mTexts;
    // Device and folder of the unit file, ending in a slash.
    BLWString mFolder;
};

// A crew place of a vehicle entry: the personnel unit and its default count.
struct EUnitCrewSlot {
    EPersonnelUnit* mUnit = nullptr;
    int32_t mDefaultCount = 0;
};

// One "missions" block of a vehicle unit file.
struct EVehicleUnitEntry {
    BLWString mId;
    BLWString mPrototype;
    BLWString mAlternativePrototype;
    int32_t mPrice = 0;
    int32_t mSpace = 0;
    int32_t mLoadSpace = 0;
    int32_t mSpeed = 0;
    BLWString mTag;
    std::vector<int32_t> mMissions;
    // Bit 1 (2) lets the vehicle be ordered with a target point.
    int32_t mSendMode = 3;
    bool mHidden = false;
    UnitTextSet mTexts;
    std::vector<EUnitCrewSlot> mCrew;
    std::vector<EEquipmentUnit*> mEquipment;
};

// The prototypes of one upgrade level of a personnel unit.
struct EUnitPrototypeLevel {
    BLWString mPrototype;
    BLWString mAlternativePrototype;
};

struct EPersonnelUnitEntry {
    BLWString mId;
    int32_t mPrice = 0;
    int32_t mSpace = 0;
    BLWString mTag;
    std::vector<int32_t> mMissions;
    UnitTextSet mTexts;
    bool mHidden = false; // personnel files have no "hidden" key
    std::map<int32_t, EUnitPrototypeLevel> mLevels;
};

// What vehicle and personnel units share: their entries and the maps from mission index
// to entry (the first block naming an index keeps it).
template <class Entry>
class EUnitWithEntries {
public:
    using EntryType = Entry;
    // The entry of the index in the freeplay or campaign map, else that of index 0.
    const Entry* GetMissionEntry(int32_t index, bool freeplay) const;
    // The entry that applies to the running game; null when none.
    const Entry* GetCurrentEntry() const;

    BLWString mId;
    std::vector<std::unique_ptr<Entry>> mEntries;
    std::map<int32_t, Entry*> mCampaignEntries;
    std::map<int32_t, Entry*> mFreeplayEntries;
    int32_t mDepartment = 0;
    BLWString mFolder;
};

class EVehicleUnit : public EUnitWithEntries<EVehicleUnitEntry> {
public:
    // The personnel unit id of each crew place of the current entry (counts not expanded).
    std::vector<BLWString> GetDefaultCrewIds() const;
};

class EPersonnelUnit : public EUnitWithEntries<EPersonnelUnitEntry> {
public:
    // Level 0 of the current entry; a shared empty record when there is none.
    const EUnitPrototypeLevel& GetCurrentBasePrototype() const;
};

class EUnitCatalogue {
public:
    EUnitCatalogue() = default;
    ~EUnitCatalogue() = default;
    EUnitCatalogue(const EUnitCatalogue&) = delete;
    EUnitCatalogue& operator=(const EUnitCatalogue&) = delete;

    // Equipment, then the personnel and the vehicles of the four departments.
    void ScanUnits();
    void ScanEquipment();
    void ScanPersonnel(const BLWString& folder, int32_t department);
    void ScanVehicles(const BLWString& folder, int32_t department);
    // "Deleting units..." and every unit gone.
    void DeleteUnits();
    // After a change of the active modification.
    void Rescan();

    // By identifier, letter case ignored; null when absent.
    EEquipmentUnit* FindEquipment(const BLWString& id) const;
    EPersonnelUnit* FindPersonnel(const BLWString& id) const;
    EVehicleUnit* FindVehicle(const BLWString& id) const;

    // "Fire Dept" 0, "Police" 1, "Ambulance" 2, "THW" 3, any other name -1.
    static int32_t GetDepartmentFromName(const BLWString& name);
    std::vector<EPersonnelUnit*> GetPersonnelOfDepartment(const BLWString& name) const;
    // The first personnel unit whose current prototype (at its upgrade level, else level
    // 0) is the file, as main or alternative prototype.
    EPersonnelUnit* FindPersonnelByPrototype(const BLWString& prototype) const;
    EVehicleUnit* FindVehicleByPrototype(const BLWString& prototype) const;
    EVehicleUnit* FindVehicleByEntryId(const BLWString& id) const;
    // The speed for a prototype file: the first vehicle unit whose current entry spawns
    // it gives its speed / 0.9; 15.0 when none does.
    float GetVehicleSpeed(const BLWString& prototype) const;

    // Availability (false without an applicable, visible entry).
    bool IsUnitAvailable(const EVehicleUnit* unit) const;
    bool IsPersonnelAvailable(const EPersonnelUnit* unit) const;
    bool IsVehicleShown(const EVehicleUnit* unit) const;
    bool IsVehicleNew(const EVehicleUnit* unit) const;
    bool IsVehicleShownForMission(const EVehicleUnit* unit, int32_t index) const;
    bool IsPersonnelShownForMission(const EPersonnelUnit* unit, int32_t index) const;
    bool IsVehicleListedForMission(const EVehicleUnit* unit, int32_t index) const;
    bool IsPersonnelListedForMission(const EPersonnelUnit* unit, int32_t index) const;
    bool IsVehicleNewForMission(const EVehicleUnit* unit, int32_t index) const;
    bool IsPersonnelNewForMission(const EPersonnelUnit* unit, int32_t index) const;

    std::vector<std::unique_ptr<EEquipmentUnit>> mEquipment;
    std::vector<std::unique_ptr<EPersonnelUnit>> mPersonnel;
    std::vector<std::unique_ptr<EVehicleUnit>> mVehicles;

private:
    // The unit files of a folder's subfolders, in name order.
    static std::vector<BLWString> CollectUnitFiles(const BLWString& folder);
    void LoadEquipment(const BLXmlElement* unit, const BLWString& path);
    bool LoadPersonnel(const BLXmlElement* unit, const BLWString& path, int32_t department);
    bool LoadVehicle(const BLXmlElement* unit, const BLWString& path, int32_t department);
};

// The program's catalogue, made on first use.
EUnitCatalogue* GetUnitCatalogue();

class ManagerRegistry;
// Installs the catalogue (scanned when the shell makes it) and the campaign progress with
// the application's manager singletons.
void InstallMissionManagers(ManagerRegistry& registry);
