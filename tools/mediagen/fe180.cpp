#include "tools/mediagen/fe180.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "tools/mediagen/fe179particles.h"
#include "tools/mediagen/fireeffects.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace mediagen {
namespace {

BLWString DisasterW(const std::string& s) {
    return BLWString(s.c_str());
}

bool DisasterFail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// A copy of a written prototype under another file, with another model when given.
bool DisasterCopy(MediaOut& out, int classCode, const char16_t* from, const std::string& relative,
                  const char* model = nullptr) {
    EPrototype* source = GetPrototypeManager()->GetPrototype(BLWString(from));
    if (!source) return DisasterFail(out, "the disasters' model prototype is missing: " + relative);
    auto p = NewPrototype(out, classCode, relative);
    if (!p) return false;
    const BLWString name = p->mName, file = p->mFilePath, folder = p->mFolderName;
    p->CopyFrom(*source);
    p->mName = name;
    p->mFilePath = file;
    p->mFolderName = folder;
    if (model) p->mModelName = DisasterW(std::string("mod:Models/Objects/") + model + ".MODEL");
    return SavePrototype(out, *p, relative);
}

// A plain object of a model already written, burning (with one fire object) when a
// material is given, with a switched-off child "smoke" of a particle prototype when one
// is given.
bool DisasterObject(MediaOut& out, const std::string& relative, const char* model, const char* material,
                    const char* smoke = nullptr) {
    auto p = NewPrototype(out, EPrototype::kObject, relative);
    if (!p) return false;
    p->mModelName = DisasterW(std::string("mod:Models/Objects/") + model + ".MODEL");
    if (material) {
        p->mFlags = EPrototype::kCoolable;
        auto* f = new EFireChild;
        f->mPosition = VisVector_cl(0, 0, 20);
        f->mInnerRadius = 60;
        f->mOuterRadius = 200;
        f->mMaterial = BLString(material);
        f->mSmallFires.push_back({BLString(kSmallFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
        f->mLargeFires.push_back({BLString(kLargeFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
        p->AddFireChild(f);
    }
    if (smoke) {
        EPrototypeManager::DestroyInstance();
        GetPrototypeManager()->Rescan();
        EPrototype* effect =
            GetPrototypeManager()->GetPrototype(DisasterW(std::string("mod:Prototypes/") + smoke + ".q4p"));
        if (!effect)
            return DisasterFail(out, std::string("the disasters' particle prototype is missing: ") + smoke);
        EPrototypeChild* child = p->AddChild(effect);
        child->mName = BLWString(u"smoke");
        child->mPosition = VisVector_cl(0, 0, 20);
        const bool saved = SavePrototype(out, *p, relative);
        EPrototypeManager::DestroyInstance();
        return saved;
    }
    return SavePrototype(out, *p, relative);
}

bool DisasterPut(MediaOut& out, EScene& scene, const std::string& prototype, float x, float y, float heading,
                 const std::string& name, std::vector<EGenericObject*>& placed) {
    EPrototype* p = GetPrototypeManager()->GetPrototype(DisasterW("mod:Prototypes/" + prototype + ".q4p"));
    if (!p) return DisasterFail(out, "the disasters' places name a missing prototype " + prototype);
    EGenericObject* object = scene.CreateObjectFromPrototype(p, -1);
    if (!object) return DisasterFail(out, "no object of the prototype " + prototype);
    object->LoadModel(nullptr);
    object->SetPosition(x, y, TownLayout::kGround);
    if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = TownLayout::kGround;
    VisMatrix3x3_cl rotation;
    const float c = std::cos(heading), s = std::sin(heading);
    rotation.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    object->SetRotation(rotation);
    scene.AddActor(object, false);
    object->SetName(DisasterW(name));
    placed.push_back(object);
    return true;
}

EVirtualObject* DisasterArea(EScene& scene, const std::string& name, float x, float y, float halfX,
                             float halfY) {
    EVirtualObject* v = scene.CreateVirtualObject();
    v->SetName(DisasterW(name));
    for (const auto& [px, py] : {std::pair{x - halfX, y - halfY}, std::pair{x + halfX, y - halfY},
                                 std::pair{x + halfX, y + halfY}, std::pair{x - halfX, y + halfY}})
        v->mPolygon.AddPoint(px, py, TownLayout::kGround, false);
    v->mPolygon.SetClosed(true);
    v->SetTerrainType("Freely accessible");
    v->UpdateShape();
    return v;
}

// A corner of a block (0 south-west, 1 south-east, 2 north-west, 3 north-east) inset from
// its edges, and the step from it towards the block's middle.
std::pair<float, float> DisasterCorner(const TownLayout& t, int block, int c, float inset, float& inX,
                                       float& inY) {
    const TownRect& r = t.blocks[size_t(block)];
    const bool west = c == 0 || c == 2, south = c == 0 || c == 1;
    inX = west ? 1.0f : -1.0f;
    inY = south ? 1.0f : -1.0f;
    return {west ? r.x0 + inset : r.x1 - inset, south ? r.y0 + inset : r.y1 - inset};
}

} // namespace

bool WriteDisasterPrototypes(MediaOut& out) {
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    bool ok = true;
    // The meteor's wrecks: the town's small car, crushed (the wreck's model).
    for (const char* n : {"00", "05", "07", "08", "10", "11", "13", "15"})
        ok = ok && DisasterCopy(out, EPrototype::kVehicle, u"mod:Prototypes/Vehicles/Civil/civilcar01.q4p",
                                std::string("Vehicles/Wrecks_sliceable/carwreck") + n, "Wrecks/wreck01");
    // The driver the meteor may trap: a town civilian under the pizza driver's file.
    ok = ok && DisasterCopy(out, EPrototype::kPerson, u"mod:Prototypes/Persons/Civil/civilman01_red.q4p",
                            "Persons/Civil/civilpizza01");
    EPrototypeManager::DestroyInstance();
    if (!ok) return false;
    // The meteor's smoke and the avalanche's snow dust (their effects are written with the
    // placed incidents' ones).
    if (!WriteParticlePrototype(out, "Objects/Particles/meteorsmoke01", kMeteorSmokeEffect) ||
        !WriteParticlePrototype(out, "Objects/Particles/avalanchedust01", kAvalancheDustEffect))
        return false;
    // The meteor itself with its smoke (a child the shower switches on where it strikes), the
    // impact site (a crater that burns) and the debris around it.
    if (!DisasterObject(out, "Objects/Misc/meteor01", "Debris/debris01", nullptr,
                        "Objects/Particles/meteorsmoke01"))
        return false;
    return DisasterObject(out, "Objects/Misc/meteorburn01", "Debris/debris02", "forest") &&
           DisasterObject(out, "Objects/Misc/meteordebris01", "Debris/debris01", nullptr);
}

bool AddDisasterPlaces(MediaOut& out, EScene& scene, const TownLayout& t,
                       std::vector<EGenericObject*>& placed) {
    if (t.blocks.size() < 16) return DisasterFail(out, "the town has too few blocks for the disasters");
    float inX = 0, inY = 0;

    // Each place lies in a free block corner inside the events' area (20 m within the inner
    // boundary), away from the other incidents' corners.
    // Each place lies in a block corner inside the events' area (20 m within the inner
    // boundary), in the middle rows (the harbour and the railway take the outer ones on
    // some maps), away from the other incidents' corners.
    // The meteor's impact site in the south-west corner of block 11 (the one its trees
    // leave free), with its debris and two trees within the site's burning square.
    {
        const auto [x, y] = DisasterCorner(t, 11, 0, 240, inX, inY);
        if (!DisasterPut(out, scene, "Objects/Misc/meteorburn01", x, y, 0, "meteorburn01", placed) ||
            !DisasterPut(out, scene, "Objects/Misc/meteordebris01", x + 60 * inX, y, 0.7f, "meteordebris01",
                         placed) ||
            !DisasterPut(out, scene, "Objects/Trees/foresttree01", x + 180 * inX, y + 40 * inY, 0,
                         "meteortree01", placed) ||
            !DisasterPut(out, scene, "Objects/Trees/foresttree02", x, y + 200 * inY, 0, "meteortree02",
                         placed))
            return false;
    }

    // A stretch of woods by the corner tree in the north-west of block 11: three trees any
    // of which may start the fire, and two victims who lie at its edge once it burns, clear
    // of the crowns, a paramedic's width beside them free.
    {
        const auto [x, y] = DisasterCorner(t, 11, 2, 200, inX, inY);
        const float trees[3][2] = {{0, 0}, {120, 40}, {60, -140}};
        for (int i = 0; i < 3; ++i)
            if (!DisasterPut(out, scene, i % 2 ? "Objects/Trees/foresttree02" : "Objects/Trees/foresttree01",
                             x + trees[i][0] * inX, y + trees[i][1] * inY, 0, "mp_forestfire1", placed))
                return false;
        if (!DisasterPut(out, scene, "Persons/Civil/civilman01_white", x + 370 * inX, y + 60 * inY, 0,
                         "mp_forestfire1", placed) ||
            !DisasterPut(out, scene, "Persons/Civil/civilwoman03_blue", x + 370 * inX, y - 60 * inY, 1.2f,
                         "mp_forestfire1", placed))
            return false;
    }

    // The avalanche's slope by the corner tree in the south-east of block 4: its area, two
    // snow masses, four of the buried and the block that closes the sidewalk beside it.
    {
        const auto [x, y] = DisasterCorner(t, 4, 1, 300, inX, inY);
        DisasterArea(scene, "aval_virtual1", x, y, 260, 260);
        // The block as designed: a road block (the event opens it until the snow comes down).
        DisasterArea(scene, "aval_block1", x, y - 300 * inY, 200, 60)->SetTerrainType("Road Block");
        if (!DisasterPut(out, scene, "Objects/Debris/debris01", x - 80, y - 60, 0, "aval_obj", placed) ||
            !DisasterPut(out, scene, "Objects/Debris/debris02", x + 90, y + 70, 1.0f, "aval_obj", placed))
            return false;
        // The snow dust over the two masses, hidden and still until the snow comes down.
        if (!DisasterPut(out, scene, "Objects/Particles/avalanchedust01", x - 80, y - 60, 0, "aval_particle",
                         placed) ||
            !DisasterPut(out, scene, "Objects/Particles/avalanchedust01", x + 90, y + 70, 0, "aval_particle",
                         placed))
            return false;
        const char* buried[4] = {"Persons/Civil/civilman01_white", "Persons/Civil/civilwoman03_blue",
                                 "Persons/Civil/civilman01_red", "Persons/Civil/civilwoman06_red"};
        const float spots[4][2] = {{-150, -120}, {140, -100}, {-120, 150}, {150, 160}};
        for (int i = 0; i < 4; ++i)
            if (!DisasterPut(out, scene, buried[i], x + spots[i][0], y + spots[i][1], 0.8f * float(i), "aval",
                             placed))
                return false;
    }
    return true;
}

} // namespace mediagen
