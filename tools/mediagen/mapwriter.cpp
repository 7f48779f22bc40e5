#include "tools/mediagen/mapwriter.h"

#include "Game/BaseGameEntity.h"
#include "Game/effects/EFireObject.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/run/MapFile.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/liquid.h"
#include "platform/engine/vfilestream.h"
#include "platform/os/files.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "tools/mediagen/formats.h"
#include "tools/mediagen/missionmanifest.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/town.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mediagen {

namespace {

// How our missions are scored when their map sets nothing of its own: for injured, dead,
// burnt houses, burnt vehicles, burnt objects and the minutes played, the best value, the
// worst value and the weight in percent (the weights add up to 100), then the points for
// bronze, silver and gold. Without them every mission scored 0 points and every 0 earned
// gold, so the medals and the highscore tables told the player nothing.
constexpr int32_t kStandardScoring[26] = {
    0,     10,    20,    // injured persons
    0,     5,     30,    // dead persons
    0,     5,     15,    // burnt houses
    0,     5,     10,    // burnt vehicles
    0,     10,    5,     // burnt objects
    10,    60,    20,    // minutes played
    0,     0,     0,     // kept only
    50000, 70000, 90000, // bronze, silver, gold
    0,     0,            // no award
};

void GiveStandardScoring(EScene& scene) {
    if (std::any_of(std::begin(scene.mScoring), std::end(scene.mScoring), [](int32_t v) { return v != 0; }))
        return;
    std::copy(std::begin(kStandardScoring), std::end(kStandardScoring), std::begin(scene.mScoring));
}

// A mission map whose writer drew no boundary gets one round its play area, with the
// start and entry points of its vehicles beyond it: a vehicle sent home hands its
// patients and prisoners over only outside the boundary, and one that comes in has
// arrived once inside. Without a boundary the whole world is the map, and whatever an
// ambulance sent home carried stayed in it at its start point.
constexpr float kPlayAreaMargin = 400.0f;
// How far beyond the boundary a start or entry point lies at least.
constexpr float kStartBeyondBoundary = 150.0f;
// Objects parked out of the world (hidden until called) do not widen the play area.
constexpr float kPlayAreaReach = 30000.0f;

// The points vehicles come in from and go home to (a mission may name others for itself:
// those stay where the map put them).
std::vector<VisVector_cl> VehicleStarts(EScene& scene) {
    std::vector<VisVector_cl> starts;
    for (auto* n = scene.mVehicles.First(); n; n = scene.mVehicles.Next(n)) {
        auto* vehicle = dynamic_cast<EVehicle*>(n->GetValue());
        auto* start =
            vehicle && vehicle->mStartEntryPointId != -1
                ? dynamic_cast<EStartEntryPoint*>(scene.FindStartEntryPoint(vehicle->mStartEntryPointId))
                : nullptr;
        if (start) starts.push_back(start->mPosition);
    }
    return starts;
}

// The outer boundary of a map whose writer drew only the inner one: a box round the inner
// boundary and the vehicles' start points. The radar shows where the view is and moves it
// only within the outer boundary, and the route grid counts what lies beyond it as outside.
constexpr float kOuterMargin = 600.0f;

void BoundWorld(EScene& scene) {
    if (scene.mMapOuterBoundaries->GetPointCount() > 0 || scene.mMapInnerBoundaries->GetPointCount() < 3)
        return;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    const auto widen = [&](const VisVector_cl& p) {
        x0 = any ? std::min(x0, p.x) : p.x;
        y0 = any ? std::min(y0, p.y) : p.y;
        x1 = any ? std::max(x1, p.x) : p.x;
        y1 = any ? std::max(y1, p.y) : p.y;
        any = true;
    };
    for (auto* point = scene.mMapInnerBoundaries->mPointList.GetHead(); point; point = point->next)
        widen(point->value->GetPosition());
    for (const VisVector_cl& p : VehicleStarts(scene))
        if (std::fabs(p.x) <= kPlayAreaReach && std::fabs(p.y) <= kPlayAreaReach) widen(p);
    EPolygon& bound = *scene.mMapOuterBoundaries;
    for (const auto& [x, y] : {std::pair{x0 - kOuterMargin, y0 - kOuterMargin},
                               {x1 + kOuterMargin, y0 - kOuterMargin},
                               {x1 + kOuterMargin, y1 + kOuterMargin},
                               {x0 - kOuterMargin, y1 + kOuterMargin}})
        bound.AddPoint(x, y, TownLayout::kGround, false);
    bound.SetClosed(true);
}

void BoundPlayArea(EScene& scene) {
    if (scene.mMapInnerBoundaries->GetPointCount() > 0 || scene.mMapOuterBoundaries->GetPointCount() > 0)
        return;
    const std::vector<VisVector_cl> starts = VehicleStarts(scene);
    if (starts.empty()) return;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    const auto widen = [&](const VisVector_cl& p) {
        if (std::fabs(p.x) > kPlayAreaReach || std::fabs(p.y) > kPlayAreaReach) return;
        x0 = any ? std::min(x0, p.x) : p.x;
        y0 = any ? std::min(y0, p.y) : p.y;
        x1 = any ? std::max(x1, p.x) : p.x;
        y1 = any ? std::max(y1, p.y) : p.y;
        any = true;
    };
    for (auto* n = scene.mGameObjects.First(); n; n = scene.mGameObjects.Next(n))
        if (auto* object = dynamic_cast<EGenericObject*>(n->GetValue())) widen(object->mPosition);
    for (auto* n = scene.mTriggers.First(); n; n = scene.mTriggers.Next(n))
        if (auto* trigger = dynamic_cast<ETrigger*>(n->GetValue()))
            for (auto* point = trigger->mPolygon.mPointList.GetHead(); point; point = point->next)
                widen(point->value->GetPosition());
    if (!any) return;
    x0 -= kPlayAreaMargin;
    y0 -= kPlayAreaMargin;
    x1 += kPlayAreaMargin;
    y1 += kPlayAreaMargin;
    // A start point within the area, or not far enough beyond it, moves the side nearest to
    // it in, past it.
    for (const VisVector_cl& p : starts) {
        const float west = p.x - x0, east = x1 - p.x, south = p.y - y0, north = y1 - p.y;
        const float nearest = std::min({west, east, south, north});
        if (nearest <= -kStartBeyondBoundary) continue;
        if (nearest == west)
            x0 = p.x + kStartBeyondBoundary;
        else if (nearest == east)
            x1 = p.x - kStartBeyondBoundary;
        else if (nearest == south)
            y0 = p.y + kStartBeyondBoundary;
        else
            y1 = p.y - kStartBeyondBoundary;
    }
    if (x0 >= x1 || y0 >= y1) return;
    EPolygon& bound = *scene.mMapInnerBoundaries;
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
        bound.AddPoint(x, y, TownLayout::kGround, false);
    bound.SetClosed(true);
}

// The radar picture beside a map laid on a town's floor (unless its writer made one): the
// floor's streets with the map's own houses as roofs. Without it the radar shows an empty
// panel.
bool WriteMapRadar(MediaOut& out, const std::string& mapFile, EScene& scene) {
    const size_t dot = mapFile.rfind('.');
    const std::string picture = mapFile.substr(0, dot) + ".dds";
    const Image* streets = FloorRadar(scene.mFloorFile.GetText());
    if (!streets || std::find(out.Names().begin(), out.Names().end(), picture) != out.Names().end())
        return true;
    Image radar = *streets;
    for (auto* n = scene.mHouses.First(); n; n = scene.mHouses.Next(n))
        if (auto* house = dynamic_cast<EGenericObject*>(n->GetValue()); house && !house->mBoxEmpty)
            DrawRadarRoof(radar,
                          TownRect{house->mBoxMin.x, house->mBoxMin.y, house->mBoxMax.x, house->mBoxMax.y},
                          false);
    return out.Write(picture, WriteDds(radar, DdsFormat::Dxt1));
}

} // namespace

bool WriteSceneMap(MediaOut& out, const std::string& mapFile, const std::string& mapName,
                   const std::function<bool(EScene&)>& fill) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    scene->LoadAnimationInfos();
    bool ok = fill(*scene);
    if (ok) {
        if (!mapName.empty()) scene->mMapName = BLString(mapName.c_str());
        GiveStandardScoring(*scene);
        BoundPlayArea(*scene);
        BoundWorld(*scene);
        ok = WriteMapRadar(out, mapFile, *scene);
        BLFile* file = BLFileSystem::Open(BLWString(("mod:" + mapFile).c_str()), BLFM_WRITE, true, 0);
        ok = file && WriteMapFile(file, *scene);
        if (file) BLFileSystem::Close(&file);
        if (!ok) out.SetError("cannot write the map " + mapFile);
        ok = ok && out.Record(mapFile);
    }
    SetScene(nullptr);
    return ok;
}

bool BeginMapWriting(MediaOut& out) {
    std::string folder;
    if (!out.MakeFolders("Maps", folder)) return false;
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    if (!Vision::GetTypeManager().FindType(SwPhysXEntity::classSwPhysXEntity.m_lpszClassName))
        Vision::GetTypeManager().RegisterType(&SwPhysXEntity::classSwPhysXEntity);
    Vision::File.GetDiskManager().AddDataDirectory(out.Root());
    os::InvalidatePathCache();
    GetTerrainTypes()->Load();
    ECommandManager::CreateInstance()->CreateCommands();
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    return true;
}

void EndMapWriting() {
    DestroyNamedCameras();
    EPrototypeManager::DestroyInstance();
    ECommandManager::DestroyInstance();
    Vision::File.GetDiskManager().ClearDataDirectories();
}

void AddManifestPaths(EScene& scene, const MissionManifest& manifest, float ground) {
    for (const ManifestPath& p : manifest.paths) {
        EPath* path = scene.CreatePath();
        path->SetName(BLWString(p.name));
        EPolygon points;
        for (const auto& [x, y] : p.points) points.AddPoint(x, y, ground, false);
        points.SetClosed(false);
        path->SetPoints(points);
        path->SetPathType(EPath::kForward);
        path->mTravelSpeed = p.speed;
        path->Refresh(true);
    }
}

void SetBurningAtStart(EGenericObject& object) {
    if (!object.mPrototype) return;
    for (const auto& holder : object.mPrototype->mFireChildren)
        if (const EFireChild* record = holder ? holder->GetDescription() : nullptr)
            object.mFireChildStates[record->mId] = {1, 1};
    for (EFireObject* fire : object.mFireChildren)
        if (fire) fire->mBurning = true;
}

void AddManifestLandingStages(EScene& scene, const MissionManifest& manifest, float ground) {
    for (const ManifestWaitingPoint& w : manifest.waitingPoints) {
        EWaitingPoint* stage = scene.CreateWaitingPoint();
        stage->SetName(BLWString(w.name));
        stage->mKind = EWaitingPoint::kLargeLandingStage;
        stage->mEnabled = true;
        stage->mCenter = VisVector_cl(w.x, w.y, ground, 1);
        stage->mRadius = w.radius;
        // A click on the water anywhere over the stage finds it.
        stage->mCatchmentRadius = w.radius;
        stage->mDirection = VisVector_cl(w.dirX, w.dirY, 0, 1);
        stage->Rebuild();
    }
}

void AddManifestTriggers(EScene& scene, const MissionManifest& manifest) {
    for (const ManifestArea& t : manifest.triggers) {
        ETrigger* trigger = scene.CreateTrigger();
        trigger->SetName(BLWString(t.name));
        EPolygon square;
        for (const auto& [dx, dy] :
             {std::pair{-t.half, -t.half}, {t.half, -t.half}, {t.half, t.half}, {-t.half, t.half}})
            square.AddPoint(t.x + dx, t.y + dy, TownLayout::kGround, false);
        square.SetClosed(true);
        trigger->SetPoints(square);
        trigger->mFlags = ETrigger::kObjects | ETrigger::kVehicles | ETrigger::kPersons;
        trigger->mTriggerMode = ETrigger::kAlways;
        trigger->UpdateShape();
    }
}

void AddMapWater(EScene& scene, const std::string& name, const MapWaterRect& surface, float surfaceZ,
                 const std::vector<MapWaterRect>& areas, float depth, const char* terrain,
                 const std::vector<MapWaterRect>& bridges) {
    const float g = TownLayout::kGround;
    const auto outline = [](EPolygon& polygon, const MapWaterRect& r, float z) {
        for (const auto& [x, y] : {std::pair{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}})
            polygon.AddPoint(x, y, z, false);
        polygon.SetClosed(true);
    };
    int n = 0;
    for (const MapWaterRect& r : areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(BLWString((name + "_" + std::to_string(n++)).c_str()));
        outline(area->mPolygon, r, g);
        area->mHeight = depth;
        area->SetTerrainType(terrain);
        area->UpdateShape();
    }
    n = 0;
    for (const MapWaterRect& r : bridges) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(BLWString((name + "_bridge_" + std::to_string(n++)).c_str()));
        outline(area->mPolygon, r, surfaceZ - kUnderDeckClearance - kUnderDeckDepth);
        area->mHeight = kUnderDeckDepth;
        area->SetTerrainType(kUnderDeckTerrain);
        area->UpdateShape();
    }
    ELiquid* liquid = scene.CreateLiquid();
    liquid->SetName(BLWString(name.c_str()));
    outline(liquid->mPoints, surface, surfaceZ);
    liquid->mBoxMin = VisVector_cl(surface.x0, surface.y0, surfaceZ, 1);
    liquid->mBoxMax = VisVector_cl(surface.x1, surface.y1, surfaceZ, 1);
    liquid->SetUpdateHeight(true);
}

} // namespace mediagen
