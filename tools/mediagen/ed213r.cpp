/*
 * Builds the editor's starting map from one table of placements that is read twice. EdFloorLayout
 * picks the houses out of it and hands their rectangles to the floor drawing; EdFill walks the
 * whole table and puts an object into the scene for each entry. WriteEditorDefaultMap runs the
 * steps in the order they depend on: folder, floor, engine types and prototype registry, then the
 * map. For a missing prototype or object, EdFail leaves the message in the output.
 */
#include "tools/mediagen/ed213r.h"

#include "Game/BaseGameEntity.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/run/MapFile.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/state/camera.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmath.h"
#include "platform/os/files.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/objects.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <memory>

namespace mediagen {
namespace {

constexpr float kEdPi = 3.14159265f;

BLWString EdW(const std::string& s) {
    return BLWString(s.c_str());
}

bool EdFail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// The columns are where the model's axes end up, so a heading turns counter-clockwise from +x: at
// a quarter turn c is 0 and s is 1, and the model's x axis points along +y.
VisMatrix3x3_cl EdHeading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// Takes half the side, so 100 gives a square 200 wide around the origin, its corners in
// counter-clockwise order at ground height.
std::unique_ptr<EPolygon> EdSquare(float half) {
    auto polygon = std::make_unique<EPolygon>();
    for (const auto& [x, y] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        polygon->AddPoint(x, y, TownLayout::kGround, false);
    polygon->SetClosed(true);
    return polygon;
}

// The floor: the two streets of the crossing from edge to edge, their sidewalks, and grass
// with a path of earth around each house.
TownLayout EdFloorLayout() {
    TownLayout t{};
    t.streets = {0};
    t.yard = {1e6f, 1e6f, 1e6f, 1e6f};
    const std::vector<HouseKind> kinds = HouseKinds();
    // Trees, lamps and cars match no house kind and add nothing to the layout; a placement needs
    // its prototype among HouseKinds to get a rectangle.
    for (const EditorMapPlacement& p : EditorDefaultMapPlacements())
        for (const HouseKind& kind : kinds)
            if (kind.prototype == p.prototype) {
                // A house turned by a quarter lies across its model's axes.
                const bool across = std::fabs(std::sin(p.heading)) > 0.5f;
                // A kind of 600 by 400 has half sizes 300 and 200; turned by a quarter, hx becomes
                // 200 and hy 300. The rectangle stays aligned to the axes, so it fits quarter
                // turns and the table's 0 and pi, and is only approximate between them.
                const float hx = (across ? kind.sizeY : kind.sizeX) / 2,
                            hy = (across ? kind.sizeX : kind.sizeY) / 2;
                t.houses.push_back({{p.prototype, p.x, p.y, p.heading},
                                    {p.x - hx, p.y - hy, p.x + hx, p.y + hy},
                                    kind.height});
            }
    return t;
}

bool EdFill(MediaOut& out, EScene& scene) {
    // The name a map without a floor of its own reads, so that a map started from this one
    // keeps the floor's name through every save.
    scene.mFloorFile = BLString("base:/maps/default/default.eft");
    const float extent = TownLayout::kExtent, g = TownLayout::kGround;
    scene.mMapOuterBoundaries = EdSquare(extent);
    scene.mMapInnerBoundaries = EdSquare(TownLayout::kInner);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 12;
    // South of the crossing, looking north over it.
    scene.mCameraStartPos = VisVector_cl(0, -2600, g + 2200, 1);
    // Yaw 90 looks along +y. At a pitch of 45 the view's middle meets the ground as far ahead as
    // the camera is high: 2200 on from y = -2600, near y = -400.
    scene.mCameraStartRot = VisVector_cl(90, 45, 0, 1);

    std::vector<EGenericObject*> placed;
    for (const EditorMapPlacement& p : EditorDefaultMapPlacements()) {
        EPrototype* prototype = GetPrototypeManager()->GetPrototype(EdW(std::string("mod:") + p.prototype));
        if (!prototype) return EdFail(out, std::string("the default map names a missing ") + p.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return EdFail(out, std::string("no object of the prototype ") + p.prototype);
        object->LoadModel(nullptr);
        object->SetPosition(p.x, p.y, g);
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        object->SetRotation(EdHeading(p.heading));
        scene.AddActor(object, false);
        placed.push_back(object);
    }
    // A second pass, so that the transforms are set again only once the last object has joined the
    // scene.
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    return true;
}

} // namespace

const std::vector<EditorMapPlacement>& EditorDefaultMapPlacements() {
    // The houses' doors look at the street along y; none stands in the view's upper middle,
    // where a press on empty ground starts a selection rectangle.
    static const std::vector<EditorMapPlacement> placements = {
        {"Prototypes/Houses/Residential/house01.q4p", -1000, 850, 0},
        {"Prototypes/Houses/Residential/house03.q4p", -950, -900, 0},
        {"Prototypes/Houses/Residential/house02.q4p", 1000, -950, kEdPi},
        {"Prototypes/Houses/Residential/house04.q4p", 2300, 900, kEdPi},
        {"Prototypes/Objects/Trees/tree01.q4p", -1600, 550, 0.4f},
        {"Prototypes/Objects/Trees/tree02.q4p", -500, 1500, 1.1f},
        {"Prototypes/Objects/Trees/tree01.q4p", 1600, -400, 2.3f},
        {"Prototypes/Objects/Trees/tree02.q4p", -1600, -1500, 0.8f},
        {"Prototypes/Objects/Misc/streetlamp01.q4p", 290, 290, kEdPi},
        {"Prototypes/Objects/Misc/streetlamp01.q4p", -290, -290, 0},
        {"Prototypes/Objects/Misc/hydrant01.q4p", -290, 600, 0},
        {"Prototypes/Objects/Misc/bench01.q4p", -300, -800, 0},
        {"Prototypes/Vehicles/Civil/civilcar01.q4p", -120, -1500, kEdPi / 2},
        {"Prototypes/Vehicles/Civil/civilcar02.q4p", -1800, 120, 0},
    };
    return placements;
}

bool WriteEditorDefaultMap(MediaOut& out) {
    std::string folder;
    if (!out.MakeFolders("Maps/default", folder)) return false;
    // A failure up to here can return directly; once the scene has been written, EndMapWriting has
    // to run before the return.
    if (!TownWriteFloor(out, DrawTownFloor(EdFloorLayout()), kEditorDefaultFloor)) return false;
    // The scene as a map read makes it (the set-up of the towns).
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    if (!Vision::GetTypeManager().FindType(SwPhysXEntity::classSwPhysXEntity.m_lpszClassName))
        Vision::GetTypeManager().RegisterType(&SwPhysXEntity::classSwPhysXEntity);
    // The scene is built from prototypes and models in the output folder, so that folder has to be
    // a data directory before the terrain types and prototypes are read.
    Vision::File.GetDiskManager().AddDataDirectory(out.Root());
    os::InvalidatePathCache();
    GetTerrainTypes()->Load();
    ECommandManager::CreateInstance()->CreateCommands();
    // A registry from an earlier step may lack prototypes written since, so it is dropped and a
    // new one scans the folders before EdFill asks for any.
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    DestroyNamedCameras();
    bool ok = false;
    ok = WriteSceneMap(out, kEditorDefaultMap, "default", [&](EScene& scene) { return EdFill(out, scene); });
    // Runs after a failed write too, which is why the result waits in ok.
    EndMapWriting();
    return ok;
}

} // namespace mediagen
