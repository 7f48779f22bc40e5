/*
 * Writes the first campaign mission's parameter file, a crushed variant of a parked car and the
 * mission's map, in that order, because each later step builds on the earlier ones. WriteMission01
 * drives it all: the car is copied from a prototype in the registry, the registry is then rebuilt
 * so the map can name the new car, and FillMission01 turns the manifest into scene objects.
 * Manifest heights are relative to the town's ground level. Failures put their text into the
 * shared MediaOut and travel up as false, and finished files are recorded there.
 */
#include "tools/mediagen/k191.h"

#include "Game/BaseGameEntity.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/run/MapFile.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/path.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmath.h"
#include "platform/os/files.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/k191manifest.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/objects.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/town.h"
#include "tools/mediagen/towndistricts.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

namespace mediagen {
namespace {

constexpr const char* kMission01Info = "Specs/missions/mission01.xml";
// This path carries the "mod:" prefix because it is looked up in the registry. The model path
// below has none, since it is first an output path, and gets the prefix when the prototype refers
// to it.
constexpr const char* kCrushedCarFrom = "mod:Prototypes/Vehicles/Civil/civilcar02.q4p";
constexpr const char* kCrushedCarModel = "Models/Vehicles/Civil/civilcar02_crushed.MODEL";
constexpr uint32_t kCrushedPaint = 0x2A7A5A, kCrushedGlass = 0x22303C, kCrushedChassis = 0x2A2A2A,
                   kCrushedStone = 0x8C8A80, kCrushedLamp = 0xFFF4C0, kCrushedBrake = 0xB01010;

BLWString M01Wide(const std::string& s) {
    return BLWString(s.c_str());
}

// Returns false in every case, so a caller can set the error and leave in one return statement.
bool M01Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// Builds a turn about the vertical axis from an angle in radians. The columns are the turned x, y
// and z axes: heading 0 leaves x where it is, and 1.5708 carries it to (0, 1, 0), so a car
// modelled along x then points along +y.
VisMatrix3x3_cl M01Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// A key of a bone's track: where it stands and how far it is tipped about the car's long
// axis (degrees).
struct CrushedKey {
    float time, z, tilt;
};

GlbTrack CrushedTrack(int bone, std::initializer_list<CrushedKey> keys) {
    GlbTrack t;
    t.bone = bone;
    for (const CrushedKey& k : keys) {
        // A quaternion takes half the angle, so degrees are multiplied by pi / 360 and not pi /
        // 180. A tilt of 55 gives about 0.48 radians, stored in the order x, y, z, w as (0.462, 0,
        // 0, 0.887), a turn about x alone.
        const float half = k.tilt * 3.14159265f / 360.0f;
        t.times.push_back(k.time);
        t.translations.insert(t.translations.end(), {0, 0, k.z});
        t.rotations.insert(t.rotations.end(), {std::sin(half), 0, 0, std::cos(half)});
    }
    return t;
}

// The parked car under the church's cross, drawn as it ends: the stone cross lies across
// the flattened cabin. Its "kreuzfall" brings the cross down from high above, tipping
// as it falls, and the roof gives way under it; the rest pose is the end, so the car
// stays crushed once the animation is over.
GlbModel CrushedCar() {
    MeshKit k;
    // The last argument of each Box and Wedge below is an index into this list. Roof and cross
    // both hang on the body, not on each other, so each needs its own track to move.
    k.bones = {{"crushed_body", -1}, {"crushed_roof", 0}, {"crushed_cross", 0}};
    const float hx = 110, hy = 44, z0 = 17, belt = 44;
    k.Box(kCrushedChassis, -100, -36, 10, 100, 36, z0 + 4, 0);
    k.Box(kCrushedPaint, -hx, -hy, z0, hx, hy, belt, 0);
    k.Box(kCrushedChassis, hx - 4, -hy, z0 - 4, hx + 3, hy, z0 + 8, 0);
    k.Box(kCrushedChassis, -hx - 3, -hy, z0 - 4, -hx + 4, hy, z0 + 8, 0);
    for (float y : {-hy + 12, hy - 12}) {
        k.Box(kCrushedLamp, hx - 1, y - 7, z0 + 10, hx + 2, y + 7, z0 + 17, 0);
        k.Box(kCrushedBrake, -hx - 2, y - 6, z0 + 10, -hx + 1, y + 6, z0 + 18, 0);
    }
    // The cabin pressed down to a hand's breadth above the belt line.
    k.Wedge(kCrushedGlass, -60, -39, belt, 38, 39, belt + 6, 10, 1);
    // The pressed roof ends at belt + 9, which is 53. The cross begins at that same height, so
    // changing one means changing the other, or the stone floats or sinks in.
    k.Box(kCrushedPaint, -56, -40, belt + 5, 12, 40, belt + 9, 1);
    // The cross: its long beam across the car, the arms along it.
    k.Box(kCrushedStone, -16, -190, belt + 9, 16, 170, belt + 39, 2);
    k.Box(kCrushedStone, -80, -110, belt + 9, 80, -78, belt + 39, 2);
    GlbModel m = k.Finish();
    // Track heights are offsets from the rest pose. At 0.55 the roof still stands 24 up, its top
    // at 77, while the cross's underside, tilt aside, is at 93. Both reach 0 at 0.65, so the roof
    // gives way just as the stone lands. The cross then rebounds by 10 and settles at 1.0. Both
    // tracks run to 2.0 and end at zero offset, which matches the rest pose.
    m.animations.push_back(
        {"kreuzfall",
         {CrushedTrack(
              2,
              {{0.0f, 1400, 55}, {0.55f, 40, 8}, {0.65f, 0, 0}, {0.8f, 10, -3}, {1.0f, 0, 0}, {2.0f, 0, 0}}),
          CrushedTrack(1, {{0.0f, 24, 0}, {0.55f, 24, 0}, {0.65f, 0, 0}, {2.0f, 0, 0}})}});
    return m;
}

// The crushed car's prototype: the parked car it stands in for, with the crushed model
// and its one animation.
bool WriteCrushedCar(MediaOut& out) {
    if (!TownWriteModels(out, {{kCrushedCarModel, CrushedCar()}})) return false;
    auto* from =
        dynamic_cast<EPrototypeVehicle*>(GetPrototypeManager()->GetPrototype(M01Wide(kCrushedCarFrom)));
    // The cast gives null both for a missing prototype and for one that is not a vehicle, so this
    // one test covers both.
    if (!from) return M01Fail(out, std::string("the crushed car is made from ") + kCrushedCarFrom);
    const std::string relative = "Vehicles/Civil/civilcar02_crushed";
    auto proto = NewPrototype(out, EPrototype::kVehicle, relative);
    if (!proto) return false;
    auto* car = static_cast<EPrototypeVehicle*>(proto.get());
    // NewPrototype has set the new car's own folder and file path. They are kept across CopyFrom
    // and put back, so the copy cannot end up filed under the car it was made from.
    const BLWString folder = car->mFolderName, file = car->mFilePath;
    car->CopyFrom(*from);
    car->mName = BLWString(u"Civil Car 02 Crushed");
    car->mFolderName = folder, car->mFilePath = file;
    car->mModelName = M01Wide(std::string("mod:") + kCrushedCarModel);
    // Animations taken over from the parked car are dropped, which leaves "kreuzfall" as the only
    // one.
    car->mAnimations.clear();
    auto info = std::make_unique<EAnimationInfo>();
    info->mName = BLString("kreuzfall");
    info->mMode = EAnimationInfo::kSingle;
    car->mAnimations[info->mName] = std::move(info);
    return SavePrototype(out, *car, relative);
}

bool WriteMission01Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    // Each parameter becomes an element named by its key, with the text in the attribute "value".
    // Keys must therefore be valid XML element names.
    for (const auto& [key, value] : Mission01Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(M01Wide(std::string("mod:") + kMission01Info).GetText()))
        return M01Fail(out, std::string(kMission01Info) + ": cannot write the file");
    // Recorded only once the save has succeeded, and by the relative path without "mod:".
    return out.Record(kMission01Info);
}

// The last argument is half the side: (900, 300) with 60 spans 840 to 960 in x and 240 to 360 in
// y.
void M01Square(EPolygon& square, float x, float y, float half) {
    // The first corner spells out std::pair so that the list's element type can be deduced; the
    // bare braces after it follow that type.
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        square.AddPoint(x + dx, y + dy, TownLayout::kGround, false);
    square.SetClosed(true);
}

// Stops at the first actor that cannot be made and returns false, leaving the scene partly filled.
bool FillMission01(MediaOut& out, EScene& scene, const MissionManifest& m) {
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 17;
    const float g = TownLayout::kGround;
    // The same position and angles as the manifest's camera "cutscene0", so moving one calls for
    // moving the other.
    scene.mCameraStartPos = VisVector_cl(-1200, -3200, g + 2600, 1);
    scene.mCameraStartRot = VisVector_cl(80, 40, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    std::vector<EGenericObject*> placed;
    for (const ManifestActor& a : m.actors) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(M01Wide(std::string("mod:") + a.prototype));
        if (!prototype)
            return M01Fail(out, std::string("the first mission's map names a missing ") + a.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return M01Fail(out, std::string("no object of the prototype ") + a.prototype);
        object->LoadModel(nullptr);
        object->SetPosition(a.x, a.y, g);
        // Objects with a placement mode keep the height offset they came with.
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        object->SetRotation(M01Heading(a.heading));
        scene.AddActor(object, false);
        object->SetName(M01Wide(a.name));
        // The injured flag counts for persons only and starts them at half their maximum life.
        if (auto* person = dynamic_cast<EPerson*>(object); person && a.injured) {
            person->mLifeState = EPerson::kInjured;
            person->mLife = 0.5f * person->mMaxLife;
        }
        // The burning car smokes for four minutes before it would blow up: time enough
        // for a first mission's crews to arrive, get out and put it out.
        auto* vehicle = dynamic_cast<EVehicle*>(object);
        if (vehicle && std::string(a.name) == "c1_burning") vehicle->mSmokeLevelDuration = 24.0f;
        if (vehicle && a.entering) {
            // The squad comes in from the south as the mission starts.
            EStartEntryPoint* start = scene.CreateStartEntryPoint();
            start->SetName(M01Wide(std::string(a.name) + "_start"));
            start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
            // Points from the entry to the vehicle's place on the map. For the fire engine, (-100,
            // -3500) to (-100, -900) gives (0, 2600, 0), normalized to (0, 1, 0). The two points
            // must differ, as a zero vector has no direction.
            start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
            start->mDirection.Normalize();
            start->UpdateMarker();
            vehicle->mStartEntryPointId = start->GetID();
        }
        placed.push_back(object);
    }
    // Runs after the last actor has been added, and hands each object the position and rotation it
    // already has.
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);

    for (const ManifestPath& p : m.paths) {
        EPath* path = scene.CreatePath();
        path->SetName(M01Wide(p.name));
        EPolygon points;
        for (const auto& [x, y] : p.points) points.AddPoint(x, y, g, false);
        // Left open, so the route ends at its last point instead of leading back to the first.
        points.SetClosed(false);
        path->SetPoints(points);
        path->SetPathType(EPath::kForward);
        path->mTravelSpeed = p.speed;
        // The cameraman gets into the parked car at his path's end and stays on the map;
        // the bystanders run off the map at theirs.
        path->mDeleteAtEnd = std::string(p.name) != "tv_guy";
        path->Refresh(true);
    }
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(M01Wide(a.name));
        M01Square(area->mPolygon, a.x, a.y, a.half);
        area->SetTerrainType("Road");
        area->UpdateShape();
    }
    // A weather layer the scene does not have is passed over without an error.
    if (scene.mRain) scene.mRain->SetIntensity(m.rain);
    if (scene.mStorm) scene.mStorm->SetIntensity(m.dust);
    if (scene.mFlash) scene.mFlash->SetFrequency(m.lightning);
    return true;
}

} // namespace

// Built once, on the first call, so the returned reference stays valid. The order here is the
// order in the file.
const std::vector<std::pair<std::string, std::string>>& Mission01Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = [] {
        std::vector<std::pair<std::string, std::string>> p = {
            {"AchievementTime", "30.0"},
            {"Hint04Time", "180.0"},
            {"Hint05Time", "240.0"},
            {"Hint07Time", "240.0"},
            {"TimeCutscene01ActivateTime", "2.0"},
            {"TimeCutscene01WaitingTime", "3.0"},
            {"TimeMissionFail01Time", "2.0"},
            {"Cutscene01_CameraSpeedinMeters", "5.0"},
            {"mCutsceneExplosion_transition_time", "5.0"},
            {"mCutsceneExplosionTime", "5.0"},
        };
        // The spellings differ: the transition keys have an underscore before the number, the
        // duration keys do not. Both run from 1 to 6, like the manifest's "cutscene_cross_"
        // cameras.
        for (int i = 1; i <= 6; ++i)
            p.push_back({"mCutsceneCross_transition_time_" + std::to_string(i), "5.0"});
        for (int i = 1; i <= 6; ++i) p.push_back({"mCutsceneCross_duration" + std::to_string(i), "3.0"});
        for (const auto& kv :
             std::vector<std::pair<std::string, std::string>>{{"mCutsceneCross_dusteffects_time", "3.0"},
                                                              {"mCutsceneCross_carreplace_time", "4.0"},
                                                              {"TimeRainDuration", "90.0"},
                                                              {"TimeStormDuration", "60.0"},
                                                              {"TimeFlashDuration", "40.0"},
                                                              {"mStopPanicAfter", "4.0"}})
            p.push_back(kv);
        return p;
    }();
    return parameters;
}

bool WriteMission01(MediaOut& out) {
    if (!WriteMission01Info(out)) return false;
    const MissionManifest& manifest = Mission01Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    // Up to here a failure may return at once. From here on it goes through ok, so that
    // EndMapWriting is reached on every path.
    if (!BeginMapWriting(out)) return false;
    // The crushed car is made from the registry's parked car; then the registry learns of it.
    bool ok = WriteCrushedCar(out);
    if (ok) {
        // Prototype pointers fetched before this point must not be used after it. WriteCrushedCar
        // keeps none, and FillMission01 looks its prototypes up afresh.
        EPrototypeManager::DestroyInstance();
        GetPrototypeManager()->Rescan();
    }
    DestroyNamedCameras();
    if (ok)
        ok = WriteSceneMap(out, mapFile, manifest.mapName,
                           [&](EScene& scene) { return FillMission01(out, scene, manifest); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
