#include "tools/mediagen/fe181.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "tools/mediagen/fireeffects.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace mediagen {
namespace {

constexpr float kThreatSegment = 3000.0f;
constexpr char kThreatWalker[] = "Prototypes/Persons/Civil/civilman01_red.q4p";

BLWString ThreatW(const std::string& s) {
    return BLWString(s.c_str());
}

bool ThreatFail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

bool ThreatPut(MediaOut& out, EScene& scene, const std::string& prototype, float x, float y, float heading,
               const std::string& name, std::vector<EGenericObject*>& placed) {
    EPrototype* p = GetPrototypeManager()->GetPrototype(ThreatW("mod:" + prototype));
    if (!p) return ThreatFail(out, "the town's threat places name a missing prototype " + prototype);
    EGenericObject* object = scene.CreateObjectFromPrototype(p, -1);
    if (!object) return ThreatFail(out, "no object of the prototype " + prototype);
    object->LoadModel(nullptr);
    object->SetPosition(x, y, TownLayout::kGround);
    if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = TownLayout::kGround;
    VisMatrix3x3_cl rotation;
    const float c = std::cos(heading), s = std::sin(heading);
    rotation.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    object->SetRotation(rotation);
    scene.AddActor(object, false);
    object->SetName(ThreatW(name));
    placed.push_back(object);
    return true;
}

EPath* ThreatPath(EScene& scene, const std::string& name,
                  std::initializer_list<std::pair<float, float>> points, float speed, bool unit) {
    EPath* path = scene.CreatePath();
    path->SetName(ThreatW(name));
    // Segments shorter than the game's longest (40 m), which a loaded map would split.
    EPolygon polygon;
    const std::pair<float, float>* last = nullptr;
    for (const auto& point : points) {
        if (last) {
            const float dx = point.first - last->first, dy = point.second - last->second;
            const int pieces = int(std::ceil(std::sqrt(dx * dx + dy * dy) / kThreatSegment));
            for (int k = 1; k < pieces; ++k)
                polygon.AddPoint(last->first + dx * float(k) / float(pieces),
                                 last->second + dy * float(k) / float(pieces), TownLayout::kGround, false);
        }
        polygon.AddPoint(point.first, point.second, TownLayout::kGround, false);
        last = &point;
    }
    polygon.SetClosed(false);
    path->SetPoints(polygon);
    path->SetPathType(EPath::kForward);
    // What reaches the end leaves the map: the swarm, the truck driving off.
    path->mDeleteAtEnd = true;
    path->mTravelSpeed = speed;
    // What follows these paths passes through whatever stands there (a swarm is no unit).
    if (!unit) path->mCollisionMode = EPath::kCollisionIgnore;
    path->Refresh(true);
    return path;
}

// The corner of a block the town's trees leave free (they skip the corner c with
// (c + b) % 4 == 3), inset from its edges.
std::pair<float, float> ThreatFreeCorner(const TownLayout& t, int block, float inset) {
    const TownRect& r = t.blocks[size_t(block)];
    const int c = (3 - block % 4 + 4) % 4;
    const float x = (c == 0 || c == 2) ? r.x0 + inset : r.x1 - inset;
    const float y = (c == 0 || c == 1) ? r.y0 + inset : r.y1 - inset;
    return {x, y};
}

} // namespace

GlbModel Fe181VentilationTruck() {
    constexpr uint32_t kCab = 0xC8C4B8, kBox = 0x6E7A84, kGrille = 0x1C1E22, kGlass = 0x22303C,
                       kChassis = 0x2A2A2A, kBumper = 0x3A3A3A;
    MeshKit k;
    // Chassis and bumpers; the cab in front (+x) with its windscreen and side windows.
    k.Box(kChassis, -190, -44, 18, 190, 44, 34);
    k.Box(kBumper, 186, -46, 16, 196, 46, 34);
    k.Box(kBumper, -196, -46, 16, -186, 46, 34);
    k.Wedge(kCab, 110, -46, 34, 192, 46, 150, 172);
    k.Box(kGlass, 172, -40, 100, 186, 40, 140);
    k.Box(kGlass, 125, -46.5f, 100, 165, 46.5f, 138);
    // The box behind it, taller than the cab, with a fan grille on each side and two at the
    // back, and a rib along the roof.
    k.Box(kBox, -190, -48, 34, 104, 48, 190);
    for (float y : {-48.5f, 48.5f})
        for (float x : {-120.0f, 10.0f}) k.Box(kGrille, x, y - 0.5f, 80, x + 70, y + 0.5f, 150);
    k.Box(kGrille, -191, -38, 70, -190.5f, -6, 160);
    k.Box(kGrille, -191, 6, 70, -190.5f, 38, 160);
    k.Box(kBumper, -180, -6, 190, 95, 6, 196);
    return k.Finish();
}

std::vector<NamedModel> ThreatModels() {
    // The swarm: a loose cloud of small dark and yellow bodies about two metres up.
    MeshKit k;
    for (int i = 0; i < 40; ++i) {
        const float a = float(i) * 2.4f, r = 8.0f + float((i * 37) % 30);
        const float x = r * std::cos(a), y = r * std::sin(a), z = 90.0f + float((i * 53) % 40);
        k.Box(i % 3 ? 0x202020u : 0xd8b020u, x - 1.5f, y - 1.5f, z - 1.5f, x + 1.5f, y + 1.5f, z + 1.5f);
    }
    return {{"Models/Objects/Misc/bees01.MODEL", k.Finish()}};
}

bool WriteThreatPrototypes(MediaOut& out) {
    // The terror bomb site: its own model goes when the map starts, its single fire child
    // of the terror blast's material bursts into flames.
    {
        auto site = NewPrototype(out, EPrototype::kObject, "Objects/Misc/terrorsite01");
        if (!site) return false;
        site->mName = BLWString(u"EXPLOSIONTERRORATTACK");
        site->mModelName = ThreatW("mod:Models/Objects/Misc/bin01.MODEL");
        site->mFlags = EPrototype::kCoolable;
        auto* fire = new EFireChild;
        fire->mPosition = VisVector_cl(0, 0, 50);
        fire->mInnerRadius = 60;
        fire->mOuterRadius = 200;
        fire->mMaterial = BLString("bombexplosionterrorattack");
        fire->mSmallFires.push_back(
            {BLString(kSmallFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
        fire->mLargeFires.push_back(
            {BLString(kLargeFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
        site->AddFireChild(fire);
        if (!SavePrototype(out, *site, "Objects/Misc/terrorsite01")) return false;
    }
    // The swarm carries its buzzing along its path.
    {
        auto swarm = NewPrototype(out, EPrototype::kObject, "Objects/Misc/bees01");
        if (!swarm) return false;
        swarm->mModelName = ThreatW("mod:Models/Objects/Misc/bees01.MODEL");
        if (!SavePrototype(out, *swarm, "Objects/Misc/bees01")) return false;
    }
    return true;
}

bool AddThreatPlaces(MediaOut& out, EScene& scene, const TownLayout& t,
                     std::vector<EGenericObject*>& placed) {
    if (t.blocks.size() < 16 || t.streets.size() < 3) return ThreatFail(out, "the town has too few blocks");
    const float east = t.streets.back(), middle = t.streets[1];
    const float walk = TownLayout::kStreetHalfWidth + TownLayout::kSidewalk / 2;

    // The terror attack: the site in the free corner of block 1, five hidden attackers in
    // the free corner of block 2.
    {
        const auto [x, y] = ThreatFreeCorner(t, 1, 150);
        if (!ThreatPut(out, scene, "Prototypes/Objects/Misc/terrorsite01.q4p", x, y, 0, "terrorsite01",
                       placed))
            return false;
    }
    {
        const auto [x, y] = ThreatFreeCorner(t, 2, 150);
        for (int i = 0; i < 5; ++i)
            if (!ThreatPut(out, scene, kThreatWalker, x + 60.0f * float(i % 3), y + 60.0f * float(i / 3), 0,
                           "terroristspawn0" + std::to_string(i + 1), placed))
                return false;
    }
    // The bomb threat's four places, each in a free corner: the bombs are hidden in bins.
    for (int block : {3, 4, 7, 8}) {
        const auto [x, y] = ThreatFreeCorner(t, block, 150);
        if (!ThreatPut(out, scene, "Prototypes/Objects/Misc/bin01.q4p", x, y, 0, "terroristbomb", placed))
            return false;
    }
    // The killer bees fly across the town's blocks: paths 0 to 4 serve both events.
    for (int n = 0; n <= 4; ++n) {
        const TownRect& r = t.blocks[size_t(11 + n % 5)];
        ThreatPath(scene, "killerbeepath" + std::to_string(n),
                   {{r.x0 + 50, r.y0 + 50}, {r.x1 - 50, r.y1 - 50}}, 3.0f, false);
    }
    // Four prisoners waiting hidden in the free corner of block 11.
    {
        const auto [x, y] = ThreatFreeCorner(t, 11, 160);
        for (int i = 0; i < 4; ++i)
            if (!ThreatPut(out, scene, kThreatWalker, x + 60.0f * float(i % 2), y + 60.0f * float(i / 2), 0,
                           "prisoner", placed))
                return false;
    }
    // Two plunderers by the middle street's sidewalk; the truck comes down the middle street.
    for (int i = 0; i < 2; ++i)
        if (!ThreatPut(out, scene, kThreatWalker, middle + walk, -1500.0f + 1500.0f * float(i), 0,
                       "plunderer", placed))
            return false;
    // The truck keeps to the middle of the street, 50 east of its centre line; the lead
    // walks to the other lane's point, 100 across, so the truck passes within the 200 at
    // which it is stopped. A lane of the path's own width lay on the east sidewalk, where a
    // hydrant held it at the town's edge for good, and even a clear one passed 400 from the
    // lead's point without stopping: either way the plunder never came.
    EPath* ventilation = ThreatPath(scene, "ventilationpath", {{middle, -3500}, {middle, 3500}}, 6.0f, true);
    for (auto* node = ventilation->mPoints.mPointList.GetHead(); node; node = node->next)
        ventilation->SetLaneOffset(node->value, 50.0f);
    ventilation->Refresh(true);

    // A snow-chaos street: the east street's stretch in the north, with a hidden wreck and
    // its driver, an attachment, two injured and a heap.
    {
        const float x = east, y = 2600;
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(ThreatW("AreaSnowChaos1"));
        for (const auto& [px, py] : {std::pair{x - 300, y - 400}, std::pair{x + 300, y - 400},
                                     std::pair{x + 300, y + 400}, std::pair{x - 300, y + 400}})
            area->mPolygon.AddPoint(px, py, TownLayout::kGround, false);
        area->mPolygon.SetClosed(true);
        area->SetTerrainType("Freely accessible");
        area->UpdateShape();
        if (!ThreatPut(out, scene, "Prototypes/Vehicles/Civil/civilcar01.q4p", x + 80, y, 0.3f, "WreckSC",
                       placed) ||
            !ThreatPut(out, scene, kThreatWalker, x + 80, y + 20, 0, "wrecksc_driver", placed) ||
            !ThreatPut(out, scene, "Prototypes/Objects/Misc/bin01.q4p", x + 160, y + 60, 0, "WreckSCAtt",
                       placed) ||
            !ThreatPut(out, scene, kThreatWalker, x - 120, y - 150, 0, "PersonSC", placed) ||
            !ThreatPut(out, scene, kThreatWalker, x - 150, y + 150, 0, "PersonSC", placed) ||
            !ThreatPut(out, scene, "Prototypes/Objects/Misc/bench01.q4p", x - 60, y + 250, 0, "HeapSC",
                       placed))
            return false;
        EGenericObject* wreck = placed[placed.size() - 6];
        wreck->mHasEnclosedPerson = true;
        wreck->mEnclosedPersonName = ThreatW("wrecksc_driver");
    }
    return true;
}

} // namespace mediagen
