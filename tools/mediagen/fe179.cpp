#include "tools/mediagen/fe179.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/world/liquid.h"
#include "tools/mediagen/fe179particles.h"
#include "tools/mediagen/fireeffects.h"
#include "tools/mediagen/objects.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace mediagen {
namespace {

// How far a gas installation's fire reaches: the house fires nearest to it stand within.
constexpr float kPlacesGasReach = 400.0f;

BLWString PlacesW(const std::string& s) {
    return BLWString(s.c_str());
}

bool PlacesFail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

EFireChild* PlacesFire(float z, float outer, const char* material) {
    auto* f = new EFireChild;
    f->mPosition = VisVector_cl(0, 0, z);
    f->mInnerRadius = outer * 0.3f;
    f->mOuterRadius = outer;
    f->mMaterial = BLString(material);
    f->mSmallFires.push_back({BLString(kSmallFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
    f->mLargeFires.push_back({BLString(kLargeFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
    return f;
}

// A plain object of a model already written, with one fire object of the material.
bool PlacesBurningObject(MediaOut& out, const std::string& relative, const char* model, const char* material,
                         float fireHeight, float fireRadius, const char16_t* name = nullptr) {
    auto p = NewPrototype(out, EPrototype::kObject, relative);
    if (!p) return false;
    if (name) p->mName = BLWString(name);
    p->mModelName = PlacesW(std::string("mod:Models/Objects/") + model + ".MODEL");
    p->mFlags = EPrototype::kCoolable;
    p->AddFireChild(PlacesFire(fireHeight, fireRadius, material));
    ObjGiveTreeBody(*p, model);
    return SavePrototype(out, *p, relative);
}

// An object of a prototype at (x, y) on the ground, its front along heading, and named.
bool PlacesPut(MediaOut& out, EScene& scene, const std::string& prototype, float x, float y, float heading,
               const std::string& name, std::vector<EGenericObject*>& placed) {
    EPrototype* p = GetPrototypeManager()->GetPrototype(PlacesW("mod:" + prototype));
    if (!p) return PlacesFail(out, "the town's incident places name a missing prototype " + prototype);
    EGenericObject* object = scene.CreateObjectFromPrototype(p, -1);
    if (!object) return PlacesFail(out, "no object of the prototype " + prototype);
    object->LoadModel(nullptr);
    object->SetPosition(x, y, TownLayout::kGround);
    if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = TownLayout::kGround;
    VisMatrix3x3_cl rotation;
    const float c = std::cos(heading), s = std::sin(heading);
    rotation.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    object->SetRotation(rotation);
    scene.AddActor(object, false);
    object->SetName(PlacesW(name));
    placed.push_back(object);
    return true;
}

EVirtualObject* PlacesArea(EScene& scene, const std::string& name, float x, float y, float half) {
    EVirtualObject* v = scene.CreateVirtualObject();
    v->SetName(PlacesW(name));
    for (const auto& [px, py] : {std::pair{x - half, y - half}, std::pair{x + half, y - half},
                                 std::pair{x + half, y + half}, std::pair{x - half, y + half}})
        v->mPolygon.AddPoint(px, py, TownLayout::kGround, false);
    v->mPolygon.SetClosed(true);
    v->SetTerrainType("Freely accessible");
    v->UpdateShape();
    return v;
}

// A unit's path asks the route finder round what stands in its way; anything else (the
// drifting cloud) goes through, as the game requires of a path for a non-unit.
void PlacesPath(EScene& scene, const std::string& name, std::initializer_list<std::pair<float, float>> points,
                float speed, bool unit = true) {
    EPath* path = scene.CreatePath();
    path->SetName(PlacesW(name));
    EPolygon polygon;
    for (const auto& [x, y] : points) polygon.AddPoint(x, y, TownLayout::kGround, false);
    polygon.SetClosed(false);
    path->SetPoints(polygon);
    path->SetPathType(EPath::kForward);
    path->mDeleteAtEnd = true;
    path->mTravelSpeed = speed;
    if (!unit) path->mCollisionMode = EPath::kCollisionIgnore;
    path->Refresh(true);
}

// The corner of a block the town's trees leave free (they skip the corner c with
// (c + b) % 4 == 3), inset from its edges.
std::pair<float, float> PlacesFreeCorner(const TownLayout& t, int block, float inset) {
    const TownRect& r = t.blocks[size_t(block)];
    const int c = (3 - block % 4 + 4) % 4;
    const float x = (c == 0 || c == 2) ? r.x0 + inset : r.x1 - inset;
    const float y = (c == 0 || c == 1) ? r.y0 + inset : r.y1 - inset;
    return {x, y};
}

// A broken hydrant's set on the ground at (x, y): the hydrant, its fountain (stopped until
// it breaks), and its puddle's water (hidden until then) and area, a square of 2 half.
bool PlacesHydrantSet(MediaOut& out, EScene& scene, const std::string& name, float x, float y, float heading,
                      float half, std::vector<EGenericObject*>& placed) {
    if (!PlacesPut(out, scene, "Prototypes/Objects/Misc/hydrant01.q4p", x, y, heading, name, placed) ||
        !PlacesPut(out, scene, "Prototypes/Objects/Particles/hydrantfountain01.q4p", x, y, 0, name + "effect",
                   placed))
        return false;
    ELiquid* water = scene.CreateLiquid();
    water->SetName(PlacesW(name + "water"));
    // A film of water a little above the street, so that it shows over the ground.
    const float z = TownLayout::kGround + 3;
    for (const auto& [px, py] : {std::pair{x - half, y - half}, std::pair{x + half, y - half},
                                 std::pair{x + half, y + half}, std::pair{x - half, y + half}})
        water->mPoints.AddPoint(px, py, z, false);
    water->mPoints.SetClosed(true);
    water->mBoxMin = VisVector_cl(x - half, y - half, z, 1);
    water->mBoxMax = VisVector_cl(x + half, y + half, z, 1);
    // The street stays where it is under the puddle.
    water->SetUpdateHeight(false);
    PlacesArea(scene, name + "water", x, y, half);
    return true;
}

} // namespace

bool WriteIncidentPlacePrototypes(MediaOut& out) {
    // The fountain of a broken hydrant and the radioactive cloud are particle objects.
    if (!WriteIncidentEffects(out) ||
        !WriteParticlePrototype(out, "Objects/Particles/hydrantfountain01", kHydrantFountainEffect) ||
        !WriteParticlePrototype(out, "Objects/Particles/contam4", kContaminationCloudEffect))
        return false;
    // The amok driver: a town civilian under the street racer's file (read through a
    // registry of the prototypes written so far, let go again afterwards).
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    EPrototype* walker =
        GetPrototypeManager()->GetPrototype(BLWString(u"mod:Prototypes/Persons/Civil/civilman01_red.q4p"));
    if (!walker) {
        EPrototypeManager::DestroyInstance();
        return PlacesFail(out, "the amok driver's model person is missing");
    }
    auto racer = NewPrototype(out, EPrototype::kPerson, "Persons/Civil/streetracer03");
    if (!racer) return false;
    const BLWString name = racer->mName, file = racer->mFilePath, folder = racer->mFolderName;
    // A person's copy, so that the racer is a civilian as the walker is.
    auto* racerPerson = dynamic_cast<EPrototypePerson*>(racer.get());
    auto* walkerPerson = dynamic_cast<EPrototypePerson*>(walker);
    if (!racerPerson || !walkerPerson) {
        EPrototypeManager::DestroyInstance();
        return PlacesFail(out, "the amok driver's model is no person");
    }
    racerPerson->CopyFrom(*walkerPerson);
    racer->mName = name;
    racer->mFilePath = file;
    racer->mFolderName = folder;
    const bool saved = SavePrototype(out, *racer, "Persons/Civil/streetracer03");
    EPrototypeManager::DestroyInstance();
    if (!saved) return false;
    // The hidden charge (its model goes when the map starts), the forest's starting patch
    // and the trees that burn with it.
    // The gas installation's model goes when the map starts too; its reach takes in the fires
    // of the house it stands beside.
    return PlacesBurningObject(out, "Objects/Misc/bombexplosion01", "Misc/bin01", "bombexplosion", 50, 200,
                               u"BOMBEXPLOSION") &&
           PlacesBurningObject(out, "Objects/Misc/gasexplosion01", "Misc/controlbox01", "gasexplosion", 40,
                               kPlacesGasReach, u"GASEXPLOSION") &&
           PlacesBurningObject(out, "Objects/Trees/forestpatch01", "Misc/bench01", "forest", 20, 250) &&
           PlacesBurningObject(out, "Objects/Trees/foresttree01", "Trees/tree01", "treeLarge", 250, 150) &&
           PlacesBurningObject(out, "Objects/Trees/foresttree02", "Trees/tree02", "treeSmall", 250, 150);
}

bool AddIncidentPlaces(MediaOut& out, EScene& scene, const TownLayout& t,
                       std::vector<EGenericObject*>& placed) {
    if (t.blocks.size() < 16 || t.streets.size() < 3) return PlacesFail(out, "the town has too few blocks");
    const float kerb = TownLayout::kStreetHalfWidth + 40;
    const float west = t.streets.front(), east = t.streets.back(), middle = t.streets[1];
    const float walk = TownLayout::kStreetHalfWidth + TownLayout::kSidewalk / 2;

    // Everything stands within the events' area, 20 m inside the inner boundary. The
    // bomb's charge lies under the sidewalk of the east street.
    if (!PlacesPut(out, scene, "Prototypes/Objects/Misc/bombexplosion01.q4p", east + walk, -2400, 0,
                   "bombcharge01", placed))
        return false;

    // The forest: the free corner of the tall house's block, away from the crowds' places, a
    // starting patch among six trees.
    {
        const auto [x, y] = PlacesFreeCorner(t, 10, 260);
        if (!PlacesPut(out, scene, "Prototypes/Objects/Trees/forestpatch01.q4p", x, y, 0, "FORESTFIRE",
                       placed))
            return false;
        const float ring[6][2] = {{150, 0}, {-150, 0}, {0, 160}, {0, -160}, {110, 120}, {-110, -120}};
        for (int i = 0; i < 6; ++i) {
            const char* tree = i % 2 ? "Prototypes/Objects/Trees/foresttree02.q4p"
                                     : "Prototypes/Objects/Trees/foresttree01.q4p";
            if (!PlacesPut(out, scene, tree, x + ring[i][0], y + ring[i][1], 0, "forest" + std::to_string(i),
                           placed))
                return false;
        }
    }

    // A gas installation against the back wall of the house in block 6 (a plain house on
    // every map, its back towards the open side of the block), near the corner where the
    // house's fires are within its reach.
    {
        const TownRect& block = t.blocks[6];
        const float bx = (block.x0 + block.x1) / 2, by = (block.y0 + block.y1) / 2;
        const TownHouse* house = nullptr;
        for (const TownHouse& h : t.houses)
            if (h.footprint.Contains(bx, by)) house = &h;
        if (!house) return PlacesFail(out, "block 6 has no house for the gas installation");
        const TownRect& f = house->footprint;
        const float x = f.x0 - block.x0 > block.x1 - f.x1 ? f.x0 - 60 : f.x1 + 60;
        if (!PlacesPut(out, scene, "Prototypes/Objects/Misc/gasexplosion01.q4p", x, f.y1 - 60, 0, "gaspipe01",
                       placed))
            return false;
    }

    // An electric box on the sidewalk of the middle street.
    if (!PlacesPut(out, scene, "Prototypes/Objects/Misc/controlbox01.q4p", 1000, middle + walk, 0, "ebox01",
                   placed))
        return false;

    // The amok car parked at the west street's kerb; its race runs up the west street and
    // along the middle one; the driver leaves town by the east.
    if (!PlacesPut(out, scene, "Prototypes/Vehicles/Civil/civilcar02.q4p", west + kerb, -2500,
                   3.14159265f / 2, "amok", placed))
        return false;
    PlacesPath(scene, "amokdrivepath01",
               {{west + 100, -2400}, {west + 100, middle - 100}, {east, middle - 100}}, 14.0f);
    PlacesPath(scene, "escapepath01", {{east - 100, middle}, {TownLayout::kExtent - 100, middle}}, 4.0f);

    // Two hydrants that may break, each with its fountain and its puddle over the sidewalk
    // and the street's near lane, away from the start camera's view: on the south street's
    // south sidewalk and on the east street's east sidewalk (one for the damaged hydrant,
    // one left for the icy one).
    const float south = t.streets.front();
    if (!PlacesHydrantSet(out, scene, "hydrant_s1", 800, south - walk, 0, 220, placed) ||
        !PlacesHydrantSet(out, scene, "hydrant_e1", east + walk, 1000, 3.14159265f / 2, 220, placed))
        return false;

    // The radioactive cloud's way: along the south street from its middle to the east edge,
    // at a walker's pace.
    PlacesPath(scene, "radioactive01",
               {{-600, south}, {1000, south}, {2600, south}, {TownLayout::kExtent - 100, south}}, 3.0f,
               false);

    // Sniper and homicide spots, a missing person's place and a group of carcasses, each in
    // a block's free corner.
    const std::tuple<const char*, int, float> spots[] = {{"sniper01", 5, 120.0f},
                                                         {"sniper02", 9, 120.0f},
                                                         {"homicide01", 5, 320.0f},
                                                         {"homicide02", 9, 320.0f}};
    for (const auto& [name, block, inset] : spots) {
        const auto [x, y] = PlacesFreeCorner(t, block, inset);
        PlacesArea(scene, name, x, y, 40);
    }
    {
        const auto [x, y] = PlacesFreeCorner(t, 6, 140);
        if (!PlacesPut(out, scene, "Prototypes/Persons/Civil/civilman01_white.q4p", x, y, 0, "missing01",
                       placed))
            return false;
        PlacesArea(scene, "missing01", x, y, 60);
    }
    {
        const auto [x, y] = PlacesFreeCorner(t, 0, 160);
        for (int i = 0; i < 2; ++i)
            if (!PlacesPut(out, scene, "Prototypes/Persons/Animals/Dog 01.q4p", x + 80.0f * float(i), y,
                           0.5f * float(i), "cadaver01", placed))
                return false;
    }

    return true;
}

} // namespace mediagen
