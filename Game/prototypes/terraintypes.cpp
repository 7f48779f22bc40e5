/*
 * Fills the terrain type registry from an XML file and answers lookups by name. LoadFrom empties
 * the map, then builds one ETerrainType per "terrain" element, taking each factor from the child
 * element named in kClassKeys. That table ties the file's keys to the class numbers and also
 * decides which classes IsUnrestricted looks at. Pointers from Find belong to the registry and end
 * with the next Clear or Load, whereas GetDefaultType hands out a copy.
 */
#include "Game/prototypes/terraintypes.h"

#include "Game/prototypes/terraintype.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/xml.h"

#include <charconv>
#include <cstring>

namespace {
// Indexed by ETerrainType::Class, so the order must follow the enum. The null sits at index 11,
// the number the enum leaves out.
const char* const kClassKeys[ETerrainType::kClassCount] = {
    "anything",     "car",      "truck",     "offroad",    "track",      "boat",        "ship",
    "diver",        "airplane", "civilian",  "squad",      nullptr,      "helilanding", "animal",
    "virtualfloor", "traffic",  "shootable", "seethrough", "forcestreet"};

// Leading decimal number of wide text, as the C runtime's wide atof reads it; 0 when
// there is none.
float LeadingFloat(const char16_t* text) {
    BLString narrow(text);
    const char* p = narrow.GetText();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (*p == '+') ++p;
    float value = 0.0f;
    const char* end = p + std::strlen(p);
    // Text after the number is ignored, so "0.5x" gives 0.5.
    if (std::from_chars(p, end, value).ec != std::errc()) return 0.0f;
    return value;
}
} // namespace

ETerrainTypes::ETerrainTypes() = default;
ETerrainTypes::~ETerrainTypes() = default;

const char* ETerrainTypes::GetClassKey(int terrainClass) {
    return terrainClass >= 0 && terrainClass < ETerrainType::kClassCount ? kClassKeys[terrainClass] : nullptr;
}

void ETerrainTypes::Clear() {
    mTypes.clear();
}

void ETerrainTypes::Load() {
    LoadFrom(u"mod:Specs/terrain.xml");
}

void ETerrainTypes::LoadFrom(const char16_t* fileName) {
    // Happens before the file is opened, so a failed load does not keep the old types.
    Clear();
    BLXmlDocument doc(fileName);
    if (!doc.LoadFile()) return;
    BLXmlElement* root = doc.RootElement();
    if (!root) return;
    for (BLXmlElement* e = root->FirstChildElement("terrain"); e; e = e->NextSiblingElement("terrain")) {
        auto type = std::make_unique<ETerrainType>();
        const char16_t* name = e->Attribute("name");
        type->mName = BLString(name ? name : u"");
        for (int c = 0; c < ETerrainType::kClassCount; ++c) {
            if (!kClassKeys[c]) continue;
            BLXmlElement* factor = e->FirstChildElement(kClassKeys[c]);
            const char16_t* value = factor ? factor->Attribute("value") : nullptr;
            // A missing element or value leaves the factor at 0, which means blocked for that
            // class.
            if (value) type->SetFactor(c, LeadingFloat(value));
        }
        ConDebugPrintAndLog("Terrain loaded: %s", type->mName.GetText());
        // Copied first, because the type that holds the name is moved into the map by the emplace
        // below.
        BLString key = type->mName;
        if (mTypes.find(key) == mTypes.end()) mTypes.emplace(key, std::move(type));
    }
}

ETerrainType* ETerrainTypes::Find(const char* name) const {
    auto it = mTypes.find(BLString(name ? name : ""));
    return it == mTypes.end() ? nullptr : it->second.get();
}

ETerrainType ETerrainTypes::GetDefaultType() {
    const ETerrainType* entry = GetTerrainTypes()->Find(kDefaultTypeName);
    // Returned by value, so the result stays usable after a reload.
    return entry ? *entry : ETerrainType(kDefaultTypeName);
}

bool ETerrainTypes::IsUnrestricted(const ETerrainType& type) {
    for (int c = 0; c < ETerrainType::kClassCount; ++c) {
        // The class without a key can never be given a factor, so it cannot count.
        if (c == ETerrainType::kVirtualFloor || !kClassKeys[c]) continue;
        // One factor below 1 is enough to fail: 0.9 for a single class makes the type restricted.
        if (type.GetFactor(c) < 1.0f) return false;
    }
    return type.GetFactor(ETerrainType::kVirtualFloor) > 0.0f;
}

ETerrainTypes* GetTerrainTypes() {
    return ETerrainTypes::CreateInstance();
}

std::vector<BLString> ETerrainTypes::GetNames() const {
    std::vector<BLString> names;
    names.reserve(mTypes.size());
    for (const auto& entry : mTypes) names.push_back(entry.first);
    return names;
}
