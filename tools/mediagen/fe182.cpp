#include "tools/mediagen/fe182.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/world/liquid.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/town.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace mediagen {
namespace {

constexpr float kStormPi = 3.14159265f;
const char kStormHeliSource[] = "mod:Prototypes/Vehicles/Ambulance/rhc.q4p";
const char kStormHeliFile[] = "Vehicles/Civil - Special/tvheliEventCrash01";

BLWString StormW(const std::string& s) {
    return BLWString(s.c_str());
}

bool StormFail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

bool StormPut(MediaOut& out, EScene& scene, const std::string& prototype, float x, float y, float heading,
              const std::string& name, std::vector<EGenericObject*>& placed) {
    EPrototype* p = GetPrototypeManager()->GetPrototype(StormW("mod:Prototypes/" + prototype + ".q4p"));
    if (!p) return StormFail(out, "the storm incidents' places name a missing prototype " + prototype);
    EGenericObject* object = scene.CreateObjectFromPrototype(p, -1);
    if (!object) return StormFail(out, "no object of the prototype " + prototype);
    object->LoadModel(nullptr);
    object->SetPosition(x, y, TownLayout::kGround);
    if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = TownLayout::kGround;
    VisMatrix3x3_cl rotation;
    const float c = std::cos(heading), s = std::sin(heading);
    rotation.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    object->SetRotation(rotation);
    scene.AddActor(object, false);
    object->SetName(StormW(name));
    placed.push_back(object);
    return true;
}

void StormSquare(EPolygon& square, float x, float y, float half) {
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        square.AddPoint(x + dx, y + dy, TownLayout::kGround, false);
    square.SetClosed(true);
}

EVirtualObject* StormArea(EScene& scene, const std::string& name, float x, float y, float half,
                          const char* terrain) {
    EVirtualObject* v = scene.CreateVirtualObject();
    v->SetName(StormW(name));
    StormSquare(v->mPolygon, x, y, half);
    v->SetTerrainType(terrain);
    v->UpdateShape();
    return v;
}

// The corner of a block the town's trees leave free, inset from its edges.
std::pair<float, float> StormFreeCorner(const TownLayout& t, int block, float inset) {
    const TownRect& r = t.blocks[size_t(block)];
    const int c = (3 - block % 4 + 4) % 4;
    const float x = (c == 0 || c == 2) ? r.x0 + inset : r.x1 - inset;
    const float y = (c == 0 || c == 1) ? r.y0 + inset : r.y1 - inset;
    return {x, y};
}

// Towards the block's middle from its free corner, by d.
std::pair<float, float> StormInward(const TownLayout& t, int block, float x, float y, float d) {
    const TownRect& r = t.blocks[size_t(block)];
    const float mx = (r.x0 + r.x1) / 2, my = (r.y0 + r.y1) / 2;
    return {x + (mx > x ? d : -d), y + (my > y ? d : -d)};
}

// How far to move, along y, what spans lo..hi so that it lies clear of the railway's bed
// (0 when it does already): off to the side of the bed its middle is on. A car or a person
// the incident hides until it starts would otherwise stand on the line once it shows, and
// the train, which stops for whatever stands on its rails, would wait there for good with
// every level crossing's gates down.
float StormClearOfRails(const TownLayout& t, float lo, float hi, float clearance) {
    for (const TownRect& r : t.rails) {
        if (hi <= r.y0 - clearance || lo >= r.y1 + clearance) continue;
        return (lo + hi) / 2 < (r.y0 + r.y1) / 2 ? r.y0 - clearance - hi : r.y1 + clearance - lo;
    }
    return 0.0f;
}

} // namespace

bool WriteStormIncidentPrototypes(MediaOut& out) {
    // The rescue helicopter read through a registry of the prototypes written so far and
    // saved again under the television helicopter's file, wheels, doors and all; the
    // registry is let go afterwards, so nothing keeps the changed name.
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    EPrototype* heli = GetPrototypeManager()->GetPrototype(StormW(kStormHeliSource));
    const std::string file = std::string("Prototypes/") + kStormHeliFile + ".q4p";
    std::string disk;
    bool saved = false;
    if (heli && out.MakeFolders(file.substr(0, file.rfind('/')), disk)) {
        heli->mName = StormW("tvheliEventCrash01");
        heli->mFolderName = StormW("Civil - Special");
        heli->mFilePath = StormW("mod:" + file);
        saved = heli->Save();
    }
    EPrototypeManager::DestroyInstance();
    if (!heli) return StormFail(out, "the television helicopter's model helicopter is missing");
    if (!saved) return StormFail(out, "cannot save the prototype " + file);
    return out.Record(file);
}

bool AddStormIncidentPlaces(MediaOut& out, EScene& scene, const TownLayout& t,
                            std::vector<EGenericObject*>& placed) {
    if (t.blocks.size() < 16 || t.streets.size() < 3) return StormFail(out, "the town has too few blocks");
    const float west = t.streets.front();

    // Two power lines just inside the blocks east of the west street (clear of the
    // sidewalk the walkers take), each a lamp post with its broken double, the junction box
    // beside it on the side away from the street it stands by (towards the north street
    // the box stood in its lane) and the place its sparks fly from.
    for (int spot = 1; spot <= 2; ++spot) {
        const float y = spot == 1 ? -1700.0f : 1700.0f;
        const float inwards = spot == 1 ? 150.0f : -150.0f;
        char number[8];
        std::snprintf(number, sizeof number, "%02d", spot);
        const float x = west + TownLayout::kStreetHalfWidth + TownLayout::kSidewalk + 90;
        if (!StormPut(out, scene, "Objects/Misc/streetlamp01", x, y, 0, std::string("origwire") + number,
                      placed) ||
            !StormPut(out, scene, "Objects/Debris/debris02", x, y, 0, std::string("openwire") + number,
                      placed) ||
            !StormPut(out, scene, "Objects/Misc/controlbox01", x, y + inwards, 0,
                      std::string("wirecase") + number, placed) ||
            !StormPut(out, scene, "Objects/Debris/debris02", x + 40, y + 40, 0,
                      std::string("wiresparks") + number, placed))
            return false;
    }

    // Three tree sets in blocks' free corners: the standing tree, the tree as it lies
    // fallen, and under it a person (set 2) or a parked car (set 3).
    const int treeBlocks[3] = {1, 3, 13};
    for (int k = 1; k <= 3; ++k) {
        const int block = treeBlocks[k - 1];
        const auto [x, corner] = StormFreeCorner(t, block, 200);
        // The set reaches 260 inwards from the corner (the person or the car under the tree).
        const float reach = StormInward(t, block, x, corner, 260).second;
        const float y =
            corner + StormClearOfRails(t, std::min(corner, reach) - 60, std::max(corner, reach) + 60, 80);
        const auto [fx, fy] = StormInward(t, block, x, y, 120);
        const std::string n = std::to_string(k);
        if (!StormPut(out, scene, "Objects/Trees/tree01", x, y, 0, "ortree" + n, placed) ||
            !StormPut(out, scene, "Objects/Debris/debris01", fx, fy, kStormPi / 4, "tutree" + n, placed))
            return false;
        // Only a crane moves a fallen trunk: it carries the trait that offers the crane's lift.
        placed.back()->AddFlags(EPrototype::kRecoverable);
        // The person and the car stand beside the fallen tree's place: put over another
        // object they would be lifted onto it when the map loads.
        const auto [cx, cy] = StormInward(t, block, x, y, 260);
        if (k == 2 && !StormPut(out, scene, "Persons/Civil/civilman01_red", cx, cy, 0, "petree" + n, placed))
            return false;
        if (k == 3 &&
            !StormPut(out, scene, "Vehicles/Civil/civilcar01", cx, cy, kStormPi / 4, "catree" + n, placed))
            return false;
    }

    // A search area after the snow storm with three hiding places.
    {
        const auto [x, y] = StormFreeCorner(t, 4, 260);
        StormArea(scene, "areaaftersnowstorm1", x, y, 220, "Freely accessible");
        const float spots[3][2] = {{-120, -80}, {100, 60}, {0, 150}};
        for (const auto& s : spots)
            if (!StormPut(out, scene, "Persons/Civil/civilwoman03_blue", x + s[0], y + s[1], 0,
                          "missingaftersnowstorm1", placed))
                return false;
    }

    // The television helicopter's flight: in over the west edge, straight across the crash
    // site in a block's free corner and out over the east; the four wreck parts lie there.
    {
        const auto [x, y] = StormFreeCorner(t, 7, 250);
        const char* parts[4][2] = {{"choppercockpit1", "Objects/Debris/debris01"},
                                   {"chopperrotor1", "Objects/Debris/debris02"},
                                   {"chopperrump1", "Objects/Debris/debris01"},
                                   {"choppertail1", "Objects/Debris/debris02"}};
        for (int i = 0; i < 4; ++i)
            if (!StormPut(out, scene, parts[i][1], x + 70.0f * float(i % 2), y + 70.0f * float(i / 2),
                          kStormPi / 3 * float(i), parts[i][0], placed))
                return false;
        EPath* path = scene.CreatePath();
        path->SetName(StormW("helipath"));
        EPolygon points;
        // Points 2000 apart: a game splits longer legs of a path on its load.
        for (float px : {-TownLayout::kExtent + 200, -2000.0f, 0.0f, 2000.0f, TownLayout::kExtent - 200})
            points.AddPoint(px, y, TownLayout::kGround, false);
        points.SetClosed(false);
        path->SetPoints(points);
        path->SetPathType(EPath::kForward);
        path->mDeleteAtEnd = true;
        path->mTravelSpeed = 25.0f;
        path->Refresh(true);
    }

    // A flood area in the free corner of a block at the town's south edge (behind the
    // start camera: a flood never comes where the player looks): its water (hidden until
    // the flood), its ground, and one diver spot with its car, its person and the landing
    // stage at the edge. Where the corner lies on the railway (its water may cover the
    // line), the car and its driver wait on the far side of the corner from the block's
    // middle, off the line and clear of the field's landing place.
    {
        const float half = 220;
        const auto [x, y] = StormFreeCorner(t, 2, 300);
        ELiquid* water = scene.CreateLiquid();
        water->SetName(StormW("OverAfterRain_Liquid1"));
        StormSquare(water->mPoints, x, y, half);
        water->mBoxMin = VisVector_cl(x - half, y - half, TownLayout::kGround, 1);
        water->mBoxMax = VisVector_cl(x + half, y + half, TownLayout::kGround, 1);
        // Flood water over the street: the ground stays where it is (a raised floor would
        // lift what stands in the area when the map loads).
        water->SetUpdateHeight(false);
        StormArea(scene, "OverAfterRain_VirtualObj1", x, y, half, "Large Puddle");
        const auto [ix, iy] = StormInward(t, 2, x, y, 90);
        const bool onLine = StormClearOfRails(t, iy - 60, iy + 60, 60) != 0.0f;
        const float dx = onLine ? 2 * x - ix : ix, dy = onLine ? 2 * y - iy : iy;
        StormArea(scene, "OverAfterRain_Diver1_1", dx, dy, 80, "Diver");
        if (!StormPut(out, scene, "Vehicles/Civil/civilcar02", dx, dy, 0, "OverAfterRain_CarWreck1_1",
                      placed) ||
            !StormPut(out, scene, "Persons/Civil/civilman01_white", dx + 150, dy, 0,
                      "OverAfterRain_Person1_1", placed) ||
            !StormPut(out, scene, "Objects/Harbour/bollard01", x - (ix - x) * 3.2f, y - (iy - y) * 3.2f, 0,
                      "OverAfterRain_LandingStage1_1", placed))
            return false;
    }
    return true;
}

} // namespace mediagen
