/*
 * Writes the mission's two files from tables: the parameter list becomes an XML file, then the
 * manifest becomes a map. The manifest is plain data, so positions, names and speeds change there,
 * while this code decides how each kind of entry turns into a scene object. Some entries get
 * special treatment by name, so renaming an actor, path or area in the manifest can change its
 * behaviour here. A failed step returns false up the chain, and the map is not begun if the
 * parameter file fails.
 */
#include "tools/mediagen/pack2013_03.h"

#include "Game/BaseGameEntity.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/path.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmath.h"
#include "platform/os/files.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/pack2013_03manifest.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <string>
#include <vector>

namespace mediagen {
namespace {

// Kept without the "mod:" prefix because the error text and Record use the bare path; only the
// save call adds the prefix.
constexpr const char* kP1303Info = "Specs/missions/missionq13_03.xml";

BLWString P1303Wide(const std::string& s) {
    return BLWString(s.c_str());
}

// Returns false in every case, so a caller can set the error and leave in one statement.
bool P1303Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// Turns a heading in radians, counterclockwise about the vertical axis, into a matrix whose
// columns are the turned axes. A heading of 1.5708 makes the first column about (0, 1, 0), so the
// model's x axis points along +y; the convoy's -1.5708 points it along -y.
VisMatrix3x3_cl P1303Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// Half is half the side length, and the corners run counterclockwise. The area "b_wheel_s1" at
// (200, 3950) with half 80 covers x 120 to 280 and y 3870 to 4030. Points are appended, so the
// polygon must be empty beforehand.
void P1303Square(EPolygon& square, float x, float y, float half) {
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        square.AddPoint(x + dx, y + dy, TownLayout::kGround, false);
    square.SetClosed(true);
}

bool WritePack2013Mission03Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    for (const auto& [key, value] : Pack2013Mission03Parameters()) {
        // The key itself becomes the tag, so a new key must be a valid XML name: no spaces and no
        // leading digit.
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(P1303Wide(std::string("mod:") + kP1303Info).GetText()))
        return P1303Fail(out, std::string(kP1303Info) + ": cannot write the file");
    return out.Record(kP1303Info);
}

// Builds the whole scene in memory; the caller's WriteSceneMap does the writing. A missing
// prototype or a failed creation stops the fill at that actor with an error naming the prototype.
bool FillPack2013Mission03(MediaOut& out, EScene& scene, const MissionManifest& m) {
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    // Set after the fresh ETimeOfDay is assigned, which would otherwise overwrite the hour.
    scene.mTimeOfDay.mHours = 6;
    // The manifest needs at least one camera, since front() on an empty list is undefined. The map
    // opens at the first one, "start0", so the order of the list matters.
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    std::vector<EGenericObject*> placed;
    for (const ManifestActor& a : m.actors) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(P1303Wide(std::string("mod:") + a.prototype));
        if (!prototype)
            return P1303Fail(out, std::string("the oil field's map names a missing ") + a.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return P1303Fail(out, std::string("no object of the prototype ") + a.prototype);
        object->LoadModel(nullptr);
        object->SetPosition(a.x, a.y, g);
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        object->SetRotation(P1303Heading(a.heading));
        scene.AddActor(object, false);
        object->SetName(P1303Wide(a.name));
        // The extremists are gangsters with guns; the rocket shooter gets his role from the
        // mission.
        if (auto* person = dynamic_cast<EPerson*>(object);
            person && std::string(a.name).rfind(kP1303ExtremistPrefix, 0) == 0) {
            // The name test matches only at the start: "extremist01" passes, "cutscene_terrorist"
            // does not.
            person->SetRole(EPerson::kRoleGangster, false);
            person->mEquipment = 64;
        }
        auto* vehicle = dynamic_cast<EVehicle*>(object);
        // Type 0 means the vehicle keeps the type it already has, as the convoy's trucks do.
        if (vehicle && a.type) vehicle->SetVehicleType(a.type);
        if (vehicle && a.entering) {
            EStartEntryPoint* start = scene.CreateStartEntryPoint();
            start->SetName(P1303Wide(std::string(a.name) + "_start"));
            start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
            // Points from the entry point to the vehicle's place: from (-120, -4700) to (-120,
            // -2900) gives (0, 1800, 0), normalized to (0, 1, 0). The two points must differ, or
            // there is no direction to normalize.
            start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
            start->mDirection.Normalize();
            start->UpdateMarker();
            // Linked by id, not by name, because names may repeat: both "squad_patrol" cars get a
            // "squad_patrol_start".
            vehicle->mStartEntryPointId = start->GetID();
        }
        placed.push_back(object);
    }
    // Applies each object's own position and rotation again, but only once all actors stand in the
    // scene.
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    for (const ManifestPath& p : m.paths) {
        EPath* path = scene.CreatePath();
        path->SetName(P1303Wide(p.name));
        EPolygon points;
        for (const auto& [x, y] : p.points) points.AddPoint(x, y, g, false);
        // Left open so that the way ends at its last point instead of leading back to the first.
        points.SetClosed(false);
        path->SetPoints(points);
        path->SetPathType(EPath::kForward);
        path->mTravelSpeed = p.speed;
        // The rocket shooter's way out leaves the map.
        path->mDeleteAtEnd = std::string(p.name) == "cutscene_terrorist";
        path->Refresh(true);
    }
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(P1303Wide(a.name));
        P1303Square(area->mPolygon, a.x, a.y, a.half);
        // The wheel's barriers block the road once the wheel lies on it.
        area->SetTerrainType(std::string(a.name).rfind("b_wheel", 0) == 0 ? "Barricade" : "Road");
        // Comes after the polygon and terrain type are set, so the shape is updated from finished
        // data.
        area->UpdateShape();
    }
    AddManifestTriggers(scene, m);
    return true;
}

} // namespace

// Each pair becomes one element of the file, in this order. The table is built on the first call
// and lives until the program ends, so the reference stays valid. Some values depend on each
// other: the three defuse hints at 90, 240 and 480 precede the bombs' limit of 600, and the seven
// effects run from 0.5 to 2.3 in steps of 0.3, before the burning at 2.5.
const std::vector<std::pair<std::string, std::string>>& Pack2013Mission03Parameters() {
    // Values under which the field can be held: ten minutes for the bombs, the attack a
    // few minutes after the drone's hint, and failures only for real losses.
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"Hint02TimeDefuseBombs", "90"},
        {"Hint03TimeDefuseBombs2", "240"},
        {"Hint04TimeDefuseBombs3", "480"},
        {"Hint05SendSEKDrone", "60"},
        {"Hint09NumInjuredWorker", "2"},
        {"Hint10TimeConvoyBlockedBeforeHint", "30"},
        {"Hint11UseCrane", "240"},
        {"Hint12HealWithDoc", "30"},
        {"Hint16StartExtinguish", "150"},
        {"Hint17NumFireObjects", "10"},
        {"Hint19NumFireDrillObjects", "10"},
        {"BombPartFailTime", "600"},
        {"BombDefuseTime", "30"},
        {"BombShowExplosionTime", "6"},
        {"RocketShooterIdleTime", "60"},
        // The shooter fires soon after he is shown and the wheel's camera flies slowly, so
        // the shot ends (and brings the wheel down) while the scene still shows the wheel.
        {"CutSceneScene2_ShooterIdle", "0.5"},
        {"CutSceneScene2_ShooterAming", "1"},
        {"TimeAttackerStartAttack", "240"},
        {"NumKilledAttacker", "2"},
        {"DamageAgainstWorker", "100"},
        {"CutSceneStart_CameraSpeedInMeters", "12"},
        {"CutSceneScene2_CameraSpeedInMeters", "2.5"},
        {"CutSceneScene2_Goto_CSIM", "15"},
        {"CutSceneSlowMotionSpeed", "0.5"},
        {"CutSceneScene2_SlowMotionSpeed", "0.3"},
        {"CutSceneScene2_ShowShooterTime", "3"},
        {"CutSceneScene2_WaitAfterTime", "2"},
        {"CutSceneScene2_blackscreen", "3"},
        {"CutSceneScene2_effect1", "0.5"},
        {"CutSceneScene2_effect2", "0.8"},
        {"CutSceneScene2_effect3", "1.1"},
        {"CutSceneScene2_effect4", "1.4"},
        {"CutSceneScene2_effect5", "1.7"},
        {"CutSceneScene2_effect6", "2.0"},
        {"CutSceneScene2_effect7", "2.3"},
        {"CutSceneScene2_StartBurning", "2.5"},
        {"CutSceneScene2_ActionWorkerFleeTime", "1.5"},
        {"CutSceneScene2_DelayActionWheelAnimation", "0.5"},
        {"CutSceneScene2_DelayActionHouseAnimation", "0.7"},
        {"CutSceneScene2_Sound_ConvoyHitWheel", "0.6"},
        {"CutSceneScene2_Sound_WheelOnGround", "1.6"},
        {"CutSceneScene2_CamShake_starttime", "0.6"},
        {"CutSceneScene2_CamShake_Strength", "20"},
        {"CutSceneScene2_CamShake_Duration", "4"},
        {"FailedInjuredWorker", "3"},
        {"NumMaxBurningFireObjects", "15"},
        {"NumMaxBurningFireDrillObjects", "15"},
        {"FailedInjuredCivil", "4"},
    };
    return parameters;
}

bool WritePack2013Mission03(MediaOut& out) {
    if (!WritePack2013Mission03Info(out)) return false;
    const MissionManifest& manifest = Pack2013Mission03Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    // Must precede the fill, which adds this map's own camera locations.
    DestroyNamedCameras();
    // The result is held rather than returned at once, so that EndMapWriting also runs after a
    // failed write and matches the successful BeginMapWriting.
    const bool ok = WriteSceneMap(out, mapFile, manifest.mapName,
                                  [&](EScene& scene) { return FillPack2013Mission03(out, scene, manifest); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
