// The three tables the scene reads from the active modification's Specs folder: fire
// materials, animation play settings and the campaign map's mission places.

#include "Game/prototypes/prototypeanimation.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The load and save names of the materials differ by one slash; both are the same file.
constexpr const char16_t* kMaterialsLoadName = u"mod:/Specs/materials.xml";
constexpr const char16_t* kMaterialsSaveName = u"mod:Specs/materials.xml";
constexpr const char16_t* kAnimationInfoName = u"mod:/Specs/animationinfo.xml";
constexpr const char16_t* kMissionInfoName = u"mod:Specs/missioninfos.xml";

// The table owns its records through plain pointers, so the values are deleted while the nodes
// still lead to them, and the nodes are dropped afterwards. A pointer a caller kept from one of
// the Find functions dangles from here on.
template <typename K, typename V>
void DeleteAll(BLMapTree<K, V*>& map) {
    for (auto* n = map.First(); n; n = map.Next(n)) delete n->GetValue();
    map.Clear();
}

// A document read quietly: a missing file is normal for the optional tables.
bool LoadOptional(BLXmlDocument& doc, const char16_t* name) {
    // A file that is absent and a file that fails to load both give false, so the callers treat
    // the two alike.
    if (!BLFileSystem::Exists(BLWString(name))) return false;
    return doc.LoadFile(name);
}

// One hook for the whole program, not one per scene. While it is null, loads and removals notify
// nobody.
EScene::FireMaterialsRefresher gFireMaterialsRefresher = nullptr;

// The fires hold their material's record: after records went they look theirs up again.
void RefreshFireMaterials(const EScene& scene) {
    if (gFireMaterialsRefresher) gFireMaterialsRefresher(scene);
}

} // namespace

void EScene::SetFireMaterialsRefresher(FireMaterialsRefresher refresher) {
    gFireMaterialsRefresher = refresher;
}

// ---- materials ----

void EScene::LoadMaterials() {
    // The old records go before the file is opened, so each way out of this method has to run the
    // refresher. When the file cannot be loaded the table stays empty, without even the built-in
    // Standard record.
    DeleteAll(mMaterials);
    BLXmlDocument doc;
    if (!BLFileSystem::Exists(BLWString(kMaterialsLoadName)) || !doc.LoadFile(kMaterialsLoadName)) {
        ConPrintAndLog("!Failed to open material definitions.");
        RefreshFireMaterials(*this);
        return;
    }
    if (BLXmlElement* root = doc.RootElement()) {
        for (BLXmlElement* e = root->FirstChildElement("material"); e;
             e = e->NextSiblingElement("material")) {
            auto* material = new EMaterial;
            // The record has to be read before it is inserted, because the table is keyed by mName
            // as it stands at that moment.
            material->ReadXml(*e);
            if (!InsertMaterial(material)) delete material; // the first of a name wins
        }
    }
    // A Standard from the file is kept as it is. Otherwise this one fills the gap, so the name can
    // be found after every load that opened its file, even one without a root element.
    if (!FindMaterial("Standard")) {
        auto* standard = new EMaterial("Standard");
        standard->mCombustion = 10000.0f;
        standard->mMaxTemp = 200.0f;
        standard->mBurnTime = 120.0f;
        standard->mChargeTime = 50.0f;
        standard->mCooling = 10.0f;
        standard->mHeatResistance = 0.0f;
        standard->mExplode = false;
        InsertMaterial(standard);
    }
    // Runs last because the table is complete only now; a fire looking up Standard any earlier
    // could miss it.
    RefreshFireMaterials(*this);
}

bool EScene::SaveMaterials() {
    BLXmlDocument doc;
    auto* root = new BLXmlElement("Materials");
    doc.LinkEndChild(root);
    // A built-in Standard is written like the others, so after one save the next load takes it
    // from the file.
    for (auto* n = mMaterials.First(); n; n = mMaterials.Next(n)) n->GetValue()->WriteXml(*root);
    return doc.SaveFile(kMaterialsSaveName);
}

// Returns null for a null name or one already taken, so an existing record is never replaced. The
// table owns the new record, and the file is rewritten at once. The refresher is not needed, since
// no record went away.
EMaterial* EScene::AddMaterial(const char* name) {
    if (!name || FindMaterial(name)) return nullptr;
    auto* material = new EMaterial(name);
    mMaterials.Insert(material->mName, material);
    SaveMaterials();
    return material;
}

void EScene::RemoveMaterial(const char* name) {
    if (!name) return;
    if (auto* node = mMaterials.Find(BLString(name))) {
        EMaterial* material = node->GetValue();
        // The node goes first, so that the refresher's lookup of this name no longer finds it.
        // Between the delete and the refresher the fires may still hold the dead pointer, so
        // nothing that steps them belongs in between.
        mMaterials.RemoveNode(node);
        delete material;
        RefreshFireMaterials(*this);
    }
    SaveMaterials();
}

// Ownership passes to the table only when this returns true. On false the caller still has to
// delete the record, as LoadMaterials does.
bool EScene::InsertMaterial(EMaterial* material) {
    if (!material || mMaterials.Find(material->mName)) return false;
    mMaterials.Insert(material->mName, material);
    return true;
}

// For a record whose mName changed after it was inserted. Its node still sits under the old key,
// so it is searched by pointer and not by name. The new name should be free, because unlike
// InsertMaterial this does not test for it. A record that is in no node is simply inserted.
void EScene::RekeyMaterial(EMaterial* material) {
    if (!material) return;
    for (auto* n = mMaterials.First(); n; n = mMaterials.Next(n))
        if (n->GetValue() == material) {
            // The loop has to end here: n is gone and cannot be stepped from.
            mMaterials.RemoveNode(n);
            break;
        }
    mMaterials.Insert(material->mName, material);
}

// The record stays the table's; the pointer lasts until the next load or the removal of that
// material.
EMaterial* EScene::FindMaterial(const char* name) const {
    if (!name) return nullptr;
    auto* node = mMaterials.Find(BLString(name));
    return node ? node->GetValue() : nullptr;
}

// ---- animation infos ----

void EScene::LoadAnimationInfos() {
    BLXmlDocument doc;
    if (!LoadOptional(doc, kAnimationInfoName)) return;
    BLXmlElement* root = doc.RootElement();
    if (!root) return;
    // Cleared only once a root element is there, so a missing or unreadable file keeps the earlier
    // settings, unlike the materials. A root without an adultset leaves the table empty.
    DeleteAll(mAnimationInfos);
    BLXmlElement* set = root->FirstChildElement("adultset");
    if (!set) return;
    for (BLXmlElement* e = set->FirstChildElement("animation"); e; e = e->NextSiblingElement("animation")) {
        const char16_t* name = e->Attribute("name");
        // FindAnimationInfo refuses empty names, so a nameless entry could never be found again.
        if (!name || !name[0]) continue;
        const BLString narrow(name);
        // The first entry of a name wins. Testing before the allocation leaves no record to
        // delete.
        if (mAnimationInfos.Find(narrow)) continue;
        auto* info = new EAnimationInfo;
        info->mName = narrow;
        int mode = 0;
        // Without the attribute the record keeps its own default mode; the same holds for the
        // speed below.
        if (e->Attribute("mode", &mode)) info->mMode = mode;
        if (const char16_t* speed = e->Attribute("speed"))
            info->mSpeed = float(std::strtod(BLString(speed).GetText(), nullptr));
        int flag = 0;
        // Only the value 1 switches a flag on; a missing attribute, 0 or 2 leaves it off.
        info->mAnimateAlways = e->Attribute("animatealways", &flag) && flag == 1;
        flag = 0;
        info->mForceUnique = e->Attribute("forceunique", &flag) && flag == 1;
        mAnimationInfos.Insert(info->mName, info);
    }
}

bool EScene::SaveAnimationInfos() {
    BLXmlDocument doc;
    auto* root = new BLXmlElement("animationinfo");
    doc.LinkEndChild(root);
    // An empty table is saved as a bare root, which the load reads back as an empty table.
    if (!mAnimationInfos.IsEmpty()) {
        auto* set = new BLXmlElement("adultset");
        root->LinkEndChild(set);
        for (auto* n = mAnimationInfos.First(); n; n = mAnimationInfos.Next(n)) {
            const EAnimationInfo* info = n->GetValue();
            auto* e = new BLXmlElement("animation");
            e->SetAttribute("name", info->mName.GetText());
            e->SetAttribute("mode", info->mMode);
            char speed[64];
            // Only one decimal survives a save: 1.27 is written as "1.3" and comes back as 1.3.
            std::snprintf(speed, sizeof speed, "%.1f", double(info->mSpeed));
            e->SetAttribute("speed", speed);
            e->SetAttribute("animatealways", info->mAnimateAlways ? 1 : 0);
            e->SetAttribute("forceunique", info->mForceUnique ? 1 : 0);
            set->LinkEndChild(e);
        }
    }
    return doc.SaveFile(kAnimationInfoName);
}

EAnimationInfo* EScene::FindAnimationInfo(const char* name) const {
    if (!name || !name[0]) return nullptr;
    auto* node = mAnimationInfos.Find(BLString(name));
    return node ? node->GetValue() : nullptr;
}

// ---- mission places ----

void EScene::LoadMissionInfos() {
    // Cleared before the file is tried, so without a usable file there are no mission places at
    // all, unlike the animation table, which would keep its old content.
    DeleteAll(mMissionInfos);
    BLXmlDocument doc;
    if (!LoadOptional(doc, kMissionInfoName)) return;
    BLXmlElement* root = doc.RootElement();
    BLXmlElement* missions = root ? root->FirstChildElement("missions") : nullptr;
    if (!missions) return;
    for (BLXmlElement* e = missions->FirstChildElement("mission"); e; e = e->NextSiblingElement("mission")) {
        // An attribute that is missing leaves the initial value of its field. Entries without an
        // index therefore share one key, and only the first of them is kept.
        EMissionPlace place;
        e->QueryIntAttribute("index", &place.mIndex);
        e->QueryIntAttribute("posx", &place.mPosX);
        e->QueryIntAttribute("posy", &place.mPosY);
        e->QueryIntAttribute("sizex", &place.mSizeX);
        e->QueryIntAttribute("sizey", &place.mSizeY);
        e->QueryIntAttribute("pointx", &place.mPointX);
        e->QueryIntAttribute("pointy", &place.mPointY);
        if (mMissionInfos.Find(place.mIndex)) continue;
        mMissionInfos.Insert(place.mIndex, new EMissionPlace(place));
    }
}

bool EScene::SaveMissionInfos() {
    BLXmlDocument doc;
    doc.LinkEndChild(new BLXmlDeclaration("1.0", "", ""));
    auto* root = new BLXmlElement("infos");
    doc.LinkEndChild(root);
    // Written even when there are no places, unlike the adultset of the animation table.
    auto* missions = new BLXmlElement("missions");
    root->LinkEndChild(missions);
    for (auto* n = mMissionInfos.First(); n; n = mMissionInfos.Next(n)) {
        const EMissionPlace* place = n->GetValue();
        auto* e = new BLXmlElement("mission");
        e->SetAttribute("index", place->mIndex);
        e->SetAttribute("posx", place->mPosX);
        e->SetAttribute("posy", place->mPosY);
        e->SetAttribute("sizex", place->mSizeX);
        e->SetAttribute("sizey", place->mSizeY);
        e->SetAttribute("pointx", place->mPointX);
        e->SetAttribute("pointy", place->mPointY);
        missions->LinkEndChild(e);
    }
    return doc.SaveFile(kMissionInfoName);
}

const EMissionPlace* EScene::FindMissionPlace(int index) const {
    auto* node = mMissionInfos.Find(index);
    return node ? node->GetValue() : nullptr;
}
