#include "tools/mediagen/px183.h"

#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/world/liquid.h"
#include "tools/mediagen/fireeffects.h"
#include "tools/mediagen/fireworks183.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace mediagen {
namespace {

constexpr char kSeasonWalker[] = "Prototypes/Persons/Civil/civilman01_white.q4p";
constexpr char kSeasonSkater[] = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";

BLWString SeasonW(const std::string& s) {
    return BLWString(s.c_str());
}

bool SeasonFail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// A plain object's prototype below Prototypes/Objects/<relative>.q4p with the model of the
// same name below Models/Objects/.
std::unique_ptr<EPrototype> SeasonPrototype(MediaOut& out, const std::string& relative) {
    const std::string file = "Prototypes/Objects/" + relative + ".q4p";
    std::string disk;
    if (!out.MakeFolders(file.substr(0, file.rfind('/')), disk)) return nullptr;
    const std::string folder = relative.substr(0, relative.rfind('/'));
    const std::string name = relative.substr(relative.rfind('/') + 1);
    std::unique_ptr<EPrototype> p(
        CreatePrototypeObject(EPrototype::kObject, SeasonW(folder), SeasonW(name), SeasonW("mod:" + file)));
    if (!p) {
        out.SetError("no object prototype for " + file);
        return nullptr;
    }
    p->mModelName = SeasonW("mod:Models/Objects/" + relative + ".MODEL");
    return p;
}

bool SeasonSave(MediaOut& out, EPrototype& p, const std::string& relative) {
    const std::string file = "Prototypes/Objects/" + relative + ".q4p";
    if (!p.Save()) return SeasonFail(out, "cannot save the prototype " + file);
    return out.Record(file);
}

EGenericObject* SeasonPut(MediaOut& out, EScene& scene, const std::string& prototype, float x, float y,
                          const std::string& name, std::vector<EGenericObject*>& placed) {
    EPrototype* p = GetPrototypeManager()->GetPrototype(SeasonW("mod:" + prototype));
    if (!p) {
        SeasonFail(out, "the seasonal places name a missing prototype " + prototype);
        return nullptr;
    }
    EGenericObject* object = scene.CreateObjectFromPrototype(p, -1);
    if (!object) {
        SeasonFail(out, "no object of the prototype " + prototype);
        return nullptr;
    }
    object->LoadModel(nullptr);
    object->SetPosition(x, y, TownLayout::kGround);
    if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = TownLayout::kGround;
    scene.AddActor(object, false);
    object->SetName(SeasonW(name));
    placed.push_back(object);
    return object;
}

EPath* SeasonPath(EScene& scene, const std::string& name,
                  std::initializer_list<std::pair<float, float>> points, int32_t type, float speed) {
    EPath* path = scene.CreatePath();
    path->SetName(SeasonW(name));
    EPolygon polygon;
    for (const auto& [px, py] : points) polygon.AddPoint(px, py, TownLayout::kGround, false);
    polygon.SetClosed(type == EPath::kLoop);
    path->SetPoints(polygon);
    path->SetPathType(type);
    // The skaters walk on at the end of their way (their own routine sends them off).
    path->mDeleteAtEnd = false;
    path->mTravelSpeed = speed;
    path->Refresh(true);
    // The skaters keep to the way as drawn and close round the middle of the ice (a path's
    // default lanes lie 200 beside it, off the sheet and away from the holes).
    for (auto* node = path->mPoints.mPointList.GetHead(); node; node = node->next)
        path->SetLaneOffset(node->value, type == EPath::kLoop ? 30.0f : 0.0f);
    path->Refresh(true);
    return path;
}

void SeasonSquare(EPolygon& square, float x, float y, float half) {
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        square.AddPoint(x + dx, y + dy, TownLayout::kGround, false);
    square.SetClosed(true);
}

EVirtualObject* SeasonArea(EScene& scene, const std::string& name, float x, float y, float half,
                           const char* terrain) {
    EVirtualObject* area = scene.CreateVirtualObject();
    area->SetName(SeasonW(name));
    SeasonSquare(area->mPolygon, x, y, half);
    area->SetTerrainType(terrain);
    area->UpdateShape();
    return area;
}

// The corner of a block the town's trees leave free (they skip the corner c with
// (c + b) % 4 == 3), inset from its edges, and the step from it towards the block's middle.
std::pair<float, float> SeasonFreeCorner(const TownLayout& t, int block, float inset, float& inX,
                                         float& inY) {
    const TownRect& r = t.blocks[size_t(block)];
    const int c = (3 - block % 4 + 4) % 4;
    const bool west = c == 0 || c == 2, south = c == 0 || c == 1;
    inX = west ? 1.0f : -1.0f;
    inY = south ? 1.0f : -1.0f;
    return {west ? r.x0 + inset : r.x1 - inset, south ? r.y0 + inset : r.y1 - inset};
}

GlbModel SeasonChristmasTree() {
    MeshKit k;
    // A trunk in a red stand, three tiers of a fir, baubles and a star on top.
    k.Box(0xA02020, -30, -30, 0, 30, 30, 25);
    k.Cylinder(0x5A3A1E, 'z', 0, 0, 45, 10, 40, 8);
    k.Cone(0x1A5A24, 0, 0, 60, 120, 150, 12);
    k.Cone(0x1F6A2A, 0, 0, 160, 95, 130, 12);
    k.Cone(0x247A30, 0, 0, 250, 65, 110, 12);
    const uint32_t baubles[] = {0xE02020, 0xE0C020, 0x2060E0, 0xF0F0F0};
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) * 2.1f, h = 80.0f + float(i) * 20.0f, r = 110.0f - float(i) * 7.5f;
        const float x = r * std::cos(a), y = r * std::sin(a);
        k.Box(baubles[i % 4], x - 6, y - 6, h - 6, x + 6, y + 6, h + 6);
    }
    k.Box(0xF0D030, -10, -10, 355, 10, 10, 375);
    return k.Finish();
}

GlbModel SeasonPumpkins() {
    MeshKit k;
    // Three pumpkins with their stalks and dark carved faces towards +x.
    const float spots[3][3] = {{0, 0, 28}, {55, -40, 20}, {-45, 45, 22}};
    for (const auto& s : spots) {
        k.Cylinder(0xE07818, 'z', s[0], s[1], s[2], s[2] * 1.2f, s[2] * 1.6f, 12);
        k.Box(0x3A5A1A, s[0] - 3, s[1] - 3, s[2] * 1.8f, s[0] + 3, s[1] + 3, s[2] * 2.2f);
        k.Box(0x201008, s[0] + s[2] * 1.15f, s[1] - s[2] * 0.6f, s[2] * 0.6f, s[0] + s[2] * 1.25f,
              s[1] + s[2] * 0.6f, s[2] * 1.2f);
    }
    return k.Finish();
}

GlbModel SeasonZombieMist() {
    MeshKit k;
    // A low green haze of flat patches over the ground.
    for (int i = 0; i < 10; ++i) {
        const float a = float(i) * 2.4f, r = 20.0f + float((i * 29) % 60);
        const float x = r * std::cos(a), y = r * std::sin(a), z = 2.0f + float(i % 3) * 4.0f;
        k.Box(i % 2 ? 0x4A8A3A : 0x6AAA4A, x - 25, y - 25, z, x + 25, y + 25, z + 2);
    }
    return k.Finish();
}

GlbModel SeasonIceSheet() {
    MeshKit k;
    // The frozen pond: a pale blue sheet with a darker rim of reeds' stubble.
    k.Box(0x5A6A4A, -160, -160, 0, 160, 160, 2);
    k.Box(0xCFE4F0, -148, -148, 2, 148, 148, 4);
    return k.Finish();
}

} // namespace

std::vector<NamedModel> SeasonalModels() {
    return {{"Models/Objects/Trees/christmastree01.MODEL", SeasonChristmasTree()},
            {"Models/Objects/Misc/pumpkins01.MODEL", SeasonPumpkins()},
            {"Models/Objects/Misc/zombiemist01.MODEL", SeasonZombieMist()},
            {"Models/Objects/Misc/icesheet01.MODEL", SeasonIceSheet()}};
}

bool WriteSeasonalPrototypes(MediaOut& out) {
    // The tree burns from one fire point in its middle; the others are plain decorations.
    {
        auto tree = SeasonPrototype(out, "Trees/christmastree01");
        if (!tree) return false;
        tree->mFlags = EPrototype::kCoolable;
        auto* fire = new EFireChild;
        fire->mPosition = VisVector_cl(0, 0, 180);
        fire->mInnerRadius = 40;
        fire->mOuterRadius = 140;
        fire->mMaterial = BLString("Wood");
        fire->mSmallFires.push_back(
            {BLString(kSmallFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
        fire->mLargeFires.push_back(
            {BLString(kLargeFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
        tree->AddFireChild(fire);
        if (!SeasonSave(out, *tree, "Trees/christmastree01")) return false;
    }
    for (const char* relative : {"Misc/pumpkins01", "Misc/zombiemist01", "Misc/icesheet01"}) {
        auto p = SeasonPrototype(out, relative);
        if (!p) return false;
        p->mCollision = false;
        if (!SeasonSave(out, *p, relative)) return false;
    }
    if (!WriteFireworkPrototypes(out)) return false;
    EPrototypeManager::DestroyInstance();
    return true;
}

bool AddSeasonalPlaces(MediaOut& out, EScene& scene, const TownLayout& t,
                       std::vector<EGenericObject*>& placed) {
    if (t.blocks.size() < 16) return SeasonFail(out, "the town has too few blocks for the seasons");
    float inX = 0, inY = 0;
    // Three Christmas trees in the free corner of block 12.
    {
        const auto [x, y] = SeasonFreeCorner(t, 12, 160, inX, inY);
        for (int i = 0; i < 3; ++i)
            if (!SeasonPut(out, scene, "Prototypes/Objects/Trees/christmastree01.q4p",
                           x + inX * 180.0f * float(i), y, "Christmastree", placed))
                return false;
    }
    // Halloween in the free corner of block 13: pumpkins, the green mist, the hidden zombie
    // and the zombie of the 31st beside it.
    {
        const auto [x, y] = SeasonFreeCorner(t, 13, 150, inX, inY);
        for (int i = 0; i < 2; ++i)
            if (!SeasonPut(out, scene, "Prototypes/Objects/Misc/pumpkins01.q4p", x + inX * 200.0f * float(i),
                           y, "pumpkins", placed))
                return false;
        if (!SeasonPut(out, scene, "Prototypes/Objects/Misc/zombiemist01.q4p", x + inX * 100.0f,
                       y + inY * 120.0f, "zombie_particles", placed))
            return false;
        if (!SeasonPut(out, scene, kSeasonWalker, x + inX * 60.0f, y + inY * 220.0f, "Zombie", placed) ||
            !SeasonPut(out, scene, kSeasonWalker, x + inX * 160.0f, y + inY * 220.0f, "zombie_walker",
                       placed))
            return false;
    }
    // The fireworks place in the free corner of block 14: three batteries round its area,
    // each a particle object firing its salvo when the fireworks light it.
    {
        const auto [x, y] = SeasonFreeCorner(t, 14, 200, inX, inY);
        SeasonArea(scene, "fireworks_place", x, y, 150, "Freely accessible");
        for (int i = 0; i < 3; ++i)
            if (!SeasonPut(out, scene, "Prototypes/Objects/Misc/firework01.q4p", x - 80.0f + 80.0f * float(i),
                           y + inY * 60.0f, "firework0" + std::to_string(i + 1), placed))
                return false;
    }
    // The frozen pond in the free corner of block 15, inside the incidents' area: its sheet
    // of ice, the skaters' way onto it and round it, two skaters, and two holes (hidden
    // water over ground the divers take) that the ice may break into under one of them.
    {
        // Close to the corner: the skaters swing wide of their round, and the incidents'
        // area ends 350 units inside the block.
        const auto [x, y] = SeasonFreeCorner(t, 15, 50, inX, inY);
        if (!SeasonPut(out, scene, "Prototypes/Objects/Misc/icesheet01.q4p", x, y, "icepond", placed))
            return false;
        const float edgeX = x - inX * 160.0f;
        EPath* rinkWay =
            SeasonPath(scene, "toIceRink01", {{edgeX - inX * 140.0f, y}, {edgeX, y}, {x - inX * 60.0f, y}},
                       EPath::kForward, 1.0f);
        SeasonPath(scene, "IceRink01",
                   {{x - inX * 60.0f, y}, {x, y - inY * 60.0f}, {x + inX * 60.0f, y}, {x, y + inY * 60.0f}},
                   EPath::kLoop, 1.6f);
        // The two skaters stand beside their way, clear of its start where the spawn point
        // below sets down the ones that come later, and of their walk along it.
        for (int i = 0; i < 2; ++i) {
            EGenericObject* skater =
                SeasonPut(out, scene, kSeasonSkater, edgeX - inX * (100.0f - 80.0f * float(i)),
                          y - inY * 45.0f, "iceskater0" + std::to_string(i + 1), placed);
            auto* person = skater ? Actor::AsPerson(skater) : nullptr;
            if (!person) return false;
            person->SetBehaviour(PersonRoleCivilian::kIceSkater);
        }
        // More skaters come now and then, as the ones on the ice go home after their time.
        ESpawnPoint* spawner = scene.CreateSpawnPoint();
        spawner->mSpawnType = ESpawnPoint::kPerson;
        spawner->mInterval = 240, spawner->mIntervalVariation = 120;
        spawner->mTimer = 240;
        spawner->mSpawnOnPath = true;
        spawner->mPosition = VisVector_cl(edgeX - inX * 140.0f, y, TownLayout::kGround, 1);
        spawner->mRadius = 60.0f;
        spawner->mInitialSpeed = 2.0f;
        spawner->mTargetPath = rinkWay;
        spawner->mCivilianBehaviour = PersonRoleCivilian::kIceSkater;
        EPrototype* skaterKind =
            GetPrototypeManager()->GetPrototype(SeasonW(std::string("mod:") + kSeasonSkater));
        if (!skaterKind) return SeasonFail(out, "the skaters' prototype is missing");
        spawner->mSpawnObjects.push_back({skaterKind, 1.0f});
        for (int i = 1; i <= 2; ++i) {
            const float hx = x + inX * 70.0f * float(i - 1), hy = y - inY * 50.0f;
            ELiquid* water = scene.CreateLiquid();
            water->SetName(SeasonW("IceSkater_Hole_0" + std::to_string(i)));
            SeasonSquare(water->mPoints, hx, hy, 40);
            water->mBoxMin = VisVector_cl(hx - 40, hy - 40, TownLayout::kGround, 1);
            water->mBoxMax = VisVector_cl(hx + 40, hy + 40, TownLayout::kGround, 1);
            water->SetUpdateHeight(false);
            SeasonArea(scene, "IceSkater_VirtualObj_0" + std::to_string(i), hx, hy, 40, "Diver");
        }
    }
    return true;
}

} // namespace mediagen
