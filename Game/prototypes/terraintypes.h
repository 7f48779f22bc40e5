#pragma once
// The registry of terrain types, read from the active modification's "Specs/terrain.xml".
// Every Load replaces the whole content, so pointers to types taken before a
// modification switch are no longer valid afterwards.

#include "Game/state/Singleton.h"
#include "re_dodeziz/string.h"

#include <map>
#include <memory>
#include <vector>

class ETerrainType;

class ETerrainTypes : public ESingleton<ETerrainTypes> {
public:
    ETerrainTypes();
    ~ETerrainTypes() override;

    // Re-reads "mod:Specs/terrain.xml"; a file that cannot be read leaves the registry
    // empty. The first type of a name counts, later ones of that name are dropped.
    void Load();
    // Reads the given terrain definition file instead of the standard one (same rules).
    void LoadFrom(const char16_t* fileName);
    void Clear();

    // The type of that name (letter case ignored), or null.
    ETerrainType* Find(const char* name) const;
    int GetCount() const { return int(mTypes.size()); }
    // The names in registry order (alphabetical, letter case ignored).
    std::vector<BLString> GetNames() const;

    // The name areas and streets start with.
    static constexpr const char* kDefaultTypeName = "Freely accessible";
    // A copy of the registry's entry of kDefaultTypeName; without one, a type of that
    // name whose factors are all 0.
    static ETerrainType GetDefaultType();

    // True when every factor except the virtual-floor one is at least 1 and the
    // virtual-floor factor is above 0.
    static bool IsUnrestricted(const ETerrainType& type);

    // The factor keys of "terrain.xml" by terrain class; null for the class
    // that has no key (11) and outside the classes.
    static const char* GetClassKey(int terrainClass);

private:
    struct NoCase {
        bool operator()(const BLString& a, const BLString& b) const { return a.Compare(b.GetText()) < 0; }
    };
    std::map<BLString, std::unique_ptr<ETerrainType>, NoCase> mTypes;
};

// The process-wide registry; created on first use when game initialisation has not made
// it yet.
ETerrainTypes* GetTerrainTypes();
