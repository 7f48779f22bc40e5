/*
 * Writes the sixth mission's parameter file and then its map, the first from the key table near
 * the end, the second from the mission's manifest. WriteMission06 drives both: it saves the XML,
 * opens the map writing and hands FillMission06 to WriteSceneMap as the callback that populates
 * the scene. The fill places actors one by one, links entering vehicles to start points, and adds
 * paths, areas and triggers. Failures come back as false or null, and the helpers here leave their
 * message in the shared MediaOut.
 */
#include "tools/mediagen/m196.h"

#include "Game/BaseGameEntity.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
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
#include "tools/mediagen/m196manifest.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <string>
#include <vector>

namespace mediagen {
namespace {

// Relative to the mod folder: saving puts "mod:" in front, while Record and the error text take it
// bare.
constexpr const char* kMission06Info = "Specs/missions/mission06.xml";

BLWString M06Wide(const std::string& s) {
    return BLWString(s.c_str());
}

// The constant false lets a bool function report and leave in one return statement; M06Place
// ignores it and returns null instead.
bool M06Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// Turns about the vertical axis by an angle in radians; the columns are the turned axes. A heading
// of 1.5708 gives a first column of about (0, 1, 0), so the object's x axis points along the map's
// y.
VisMatrix3x3_cl M06Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// Half is the distance from centre to side, so the square is twice that wide. The shop's stop at
// (-1300, 1100) with half 100 runs from (-1400, 1000) to (-1200, 1200). Corners go round in order;
// swapping two would make the outline cross itself.
void M06Square(EPolygon& square, float x, float y, float half) {
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        square.AddPoint(x + dx, y + dy, TownLayout::kGround, false);
    square.SetClosed(true);
}

bool WriteMission06Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    for (const auto& [key, value] : Mission06Parameters()) {
        // The key becomes the element's name and the value its one attribute, so a new key has to
        // be a valid XML name, without spaces or a leading digit.
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(M06Wide(std::string("mod:") + kMission06Info).GetText()))
        return M06Fail(out, std::string(kMission06Info) + ": cannot write the file");
    // Reached after a successful save, so a file that could not be written is not recorded.
    return out.Record(kMission06Info);
}

// Returns null with the error already set when the prototype or the object is missing, so the
// caller just has to stop.
EGenericObject* M06Place(MediaOut& out, EScene& scene, const ManifestActor& a) {
    EPrototype* prototype = GetPrototypeManager()->GetPrototype(M06Wide(std::string("mod:") + a.prototype));
    if (!prototype) {
        M06Fail(out, std::string("the sixth mission's map names a missing ") + a.prototype);
        return nullptr;
    }
    EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
    if (!object) {
        M06Fail(out, std::string("no object of the prototype ") + a.prototype);
        return nullptr;
    }
    const float g = TownLayout::kGround;
    object->LoadModel(nullptr);
    object->SetPosition(a.x, a.y, g);
    // Objects without a placement mode also get the ground height as their offset; the others keep
    // the offset they came with.
    if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
    object->SetRotation(M06Heading(a.heading));
    scene.AddActor(object, false);
    object->SetName(M06Wide(a.name));
    return object;
}

bool FillMission06(MediaOut& out, EScene& scene, const MissionManifest& m) {
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 15;
    // The first manifest camera doubles as the starting view and is added again below as a named
    // location. The list must not be empty, since front() on an empty vector is undefined.
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    std::vector<EGenericObject*> placed;
    for (const ManifestActor& a : m.actors) {
        EGenericObject* object = M06Place(out, scene, a);
        if (!object) return false;
        auto* vehicle = dynamic_cast<EVehicle*>(object);
        // The start point faces from the map's edge to the parking place: squad_stw1 comes from
        // (-120, -4200) to (-120, -1800), a difference of (0, 2400) that normalises to (0, 1). The
        // two points must differ, or there is no direction to normalise. The rfind call at
        // position 0 tests for the "supply_" prefix alone.
        if (vehicle && a.entering) {
            EStartEntryPoint* start = scene.CreateStartEntryPoint();
            start->SetName(M06Wide(std::string(a.name) + "_start"));
            start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
            start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
            start->mDirection.Normalize();
            start->UpdateMarker();
            vehicle->mStartEntryPointId = start->GetID();
            // The replacements wait for the mission to call them.
            if (std::string(a.name).rfind("supply_", 0) == 0) vehicle->mWaitForMission = true;
        }
        placed.push_back(object);
    }
    // A second pass once the last actor is in the scene, handing each object its own current
    // position and rotation.
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);

    AddManifestPaths(scene, m, g);
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(M06Wide(a.name));
        M06Square(area->mPolygon, a.x, a.y, a.half);
        area->SetTerrainType("Road");
        area->UpdateShape();
    }
    // Unlike an area, whose polygon is filled in place, a trigger gets a finished square through
    // SetPoints. UpdateShape comes last in both loops, after the points are set.
    for (const ManifestArea& t : m.triggers) {
        ETrigger* trigger = scene.CreateTrigger();
        trigger->SetName(M06Wide(t.name));
        EPolygon square;
        M06Square(square, t.x, t.y, t.half);
        trigger->SetPoints(square);
        trigger->mFlags = ETrigger::kPersons | ETrigger::kVehicles;
        trigger->mTriggerMode = ETrigger::kAlways;
        trigger->UpdateShape();
    }
    return true;
}

} // namespace

// Built on the first call and kept, so the reference stays valid. Numbers are held as text because
// they go into the attributes unchanged, and the table's order is the order in the file.
const std::vector<std::pair<std::string, std::string>>& Mission06Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"NumberOfMaxFireRaiser", "2"},
        {"TimeFireRaiserIsWaiting", "10.0"},
        {"TimePlundererIsInHouse", "0.0"},
        {"NumberOfMaxPlunderOperations", "24"},
        {"NumberPlunderOperationsToPLayHint17", "6"},
        {"ExplosionStrengthOfMolotov", "10000"},
        {"FireRiserThrowDistance", "16"},
        {"PlundererVehicleFleeingTime", "20.0"},
        {"PlundererVehicleSpeed", "5.0"},
        {"NewFlashGranadRadius", "6"},
        {"FistFightAttackingDistance", "25"},
        {"SupplyCountDoctor", "0"},
        {"SupplyCountParamedicTeam", "0"},
        {"SupplyCountFirefighter", "0"},
        {"SupplyCountPoliceUnits", "0"},
        {"SupplyCountDestroyedRTW", "0"},
        {"SupplyCountDestroyedRW", "0"},
        {"SupplyCountDestroyedSTW", "0"},
        {"TimeCutscene01TransitionTime", "8.0"},
        {"TimeCutscene01WaitingTime", "3.0"},
        {"TimeCutsceneMolotovTransitionTime", "2.0"},
        {"TimeCutsceneMolotovWaitingTime", "5.0"},
        {"Cutscene_Intro_CameraSpeed", "5.0"},
        {"NumBurningBuildingsToMissionFail", "3"},
        {"NumDeadCivilianToMissionFail", "1"},
        {"NumDeadSquadsToMissionFail", "1"},
        {"NumberOfMaxHooligans", "2"},
        {"HealthEnergyInPercentToPlayHint13", "50.0"},
        {"NumberOfBurningCarsToPlayHint14", "4"},
    };
    return parameters;
}

bool WriteMission06(MediaOut& out) {
    if (!WriteMission06Info(out)) return false;
    const MissionManifest& manifest = Mission06Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    DestroyNamedCameras();
    // The result is kept rather than returned at once, because EndMapWriting has to follow every
    // successful BeginMapWriting, also when the fill fails.
    const bool ok = WriteSceneMap(out, mapFile, manifest.mapName,
                                  [&](EScene& scene) { return FillMission06(out, scene, manifest); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
