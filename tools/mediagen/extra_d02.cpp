/*
 * Produces the files of one extra mission: a parameter XML, two prototypes and a map. The work
 * runs in a fixed order, because filling the map looks up prototypes by their "mod:" path and
 * gives up on the first one it cannot find, so the hub and mooring prototypes have to be on disk
 * by then. The manifest supplies what stands where, and the fill function turns its plain records
 * into scene objects. Failures travel as a false return, with the reason stored in the MediaOut
 * passed through the functions.
 */
#include "tools/mediagen/extra_d02.h"

#include "Game/effects/EFireObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/extra_d02manifest.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/town.h"
#include "tools/mediagen/towndistricts.h"

#include <cmath>
#include <string>
#include <vector>

namespace mediagen {
namespace {

// Relative path, used bare for recording and error texts; saving puts "mod:" in front of it.
constexpr const char* kMissionD02Info = "Specs/missions/missiond02.xml";
// The hub stands for the harbour's storehouse (the district's hall), the moorings for the
// fuel tanks along the quay.
constexpr const char* kD02HubModel = "Models/Houses/Industry/hall01.MODEL";
constexpr const char* kD02MooringModel = "Models/Objects/Industry/tank01.MODEL";

BLWString D02Wide(const std::string& s) {
    return BLWString(s.c_str());
}

// Stores the reason and returns false, so a caller can report and leave in a single return
// statement.
bool D02Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// Rotation about the vertical axis by an angle in radians. At 0 the matrix is the identity; at
// 3.1416, as for "squad_flb2", the first column becomes about (-1, 0, 0), which turns the boat to
// face west.
VisMatrix3x3_cl D02Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// Writes one child element per parameter, named by the key and holding the value as an attribute.
// The file is recorded after a successful save, so a failed write leaves no record of it.
bool WriteMissionD02Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    for (const auto& [key, value] : MissionD02Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(D02Wide(std::string("mod:") + kMissionD02Info).GetText()))
        return D02Fail(out, std::string(kMissionD02Info) + ": cannot write the file");
    return out.Record(kMissionD02Info);
}

// The hub gets three entries, as many as kD02HubFires states for its fire points. That constant is
// not read here, so the two must be kept equal by hand. The && skips the mooring when the hub
// fails.
bool WriteMissionD02Prototypes(MediaOut& out) {
    return TownWritePrototype(out, EPrototype::kHouse, kD02Hub, kD02HubModel,
                              {{-250, 0, 250, 220, 0}, {0, 0, 250, 220, 0}, {250, 0, 250, 220, 0}}) &&
           TownWritePrototype(out, EPrototype::kObject, kD02Mooring, kD02MooringModel, {{0, 0, 200, 140, 0}});
}

// Needs at least one camera in the manifest, since front() on an empty vector is undefined. A
// false return can leave the scene partly filled, so the caller must not use the scene after it.
bool FillMissionD02(MediaOut& out, EScene& scene, const MissionManifest& m) {
    // Manifest heights count from the ground: a camera with z 2200 ends up at g + 2200, while
    // actors, areas and points sit at g itself.
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    // Assigning a fresh value first resets the other parts of the time, so just the hour differs
    // from the default.
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 17;
    // The first camera doubles as the start view and is added again as a named location in the
    // loop below. Reordering the manifest's cameras therefore changes where the map opens.
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    std::vector<EGenericObject*> placed;
    for (const ManifestActor& a : m.actors) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(D02Wide(std::string("mod:") + a.prototype));
        if (!prototype)
            return D02Fail(out, std::string("the second extra mission's map names a missing ") + a.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return D02Fail(out, std::string("no object of the prototype ") + a.prototype);
        object->LoadModel(nullptr);
        object->SetPosition(a.x, a.y, g);
        // For an object without a placement mode the ground height is also kept as its offset.
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        object->SetRotation(D02Heading(a.heading));
        scene.AddActor(object, false);
        object->SetName(D02Wide(a.name));
        const std::string name = a.name;
        if (auto* vehicle = dynamic_cast<EVehicle*>(object)) {
            // Type 0 in the manifest means no override: the vehicle keeps the type it was created
            // with.
            if (a.type) vehicle->SetVehicleType(a.type);
            // rfind with start position 0 can match at the beginning only, so this is a prefix
            // test: "reserve_fmb" gives 0 and waits, "squad_fmb1" gives npos and does not.
            vehicle->mWaitForMission = name.rfind(kD02ReservePrefix, 0) == 0;
            // It comes in from its start point as the mission starts (a reserve waits hidden
            // there for its call).
            if (a.entering) {
                EStartEntryPoint* start = scene.CreateStartEntryPoint();
                start->SetName(D02Wide(name + "_start"));
                start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
                // Points from the start point to the manifest position. For "squad_fmb1", from
                // (-4700, 2900) to (-2600, 2900), the difference is (2100, 0), normalised to (1,
                // 0). The two positions must differ, or there is no direction to normalise.
                start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
                start->mDirection.Normalize();
                start->UpdateMarker();
                // The vehicle refers to its start point by ID, not by pointer.
                vehicle->mStartEntryPointId = start->GetID();
            }
        }
        for (const char* burning : kD02BurningAtStart)
            if (name == burning) SetBurningAtStart(*object);
        placed.push_back(object);
    }
    // A second pass, after the last actor has been added. It passes the position and rotation each
    // object holds by now, not the manifest's figures.
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(D02Wide(a.name));
        // The corners go round the square in order; swapping two neighbours would make the outline
        // cross itself. The manifest gives half the side: "heli1" at (-1500, 2500) with 160 runs
        // from (-1660, 2340) to (-1340, 2660).
        for (const auto& [dx, dy] :
             {std::pair{-a.half, -a.half}, {a.half, -a.half}, {a.half, a.half}, {-a.half, a.half}})
            area->mPolygon.AddPoint(a.x + dx, a.y + dy, g, false);
        area->mPolygon.SetClosed(true);
        area->SetTerrainType("Road");
        area->UpdateShape();
    }
    for (const ManifestWaitingPoint& w : m.waitingPoints) {
        EWaitingPoint* point = scene.CreateWaitingPoint();
        point->SetName(D02Wide(w.name));
        point->mKind = EWaitingPoint::kLargeLandingStage;
        point->mCenter = VisVector_cl(w.x, w.y, g, 1);
        point->mRadius = w.radius;
        point->mCatchmentRadius = w.radius;
        // The direction is taken as given, without normalising, so the manifest should hold a unit
        // vector, as (0, 1) for "landingstage".
        point->mDirection = VisVector_cl(w.dirX, w.dirY, 0, 1);
        point->Rebuild();
    }
    // A scene without a rain layer is accepted, and the manifest's rain value is then dropped
    // without an error.
    if (scene.mRain) scene.mRain->SetIntensity(m.rain);
    return true;
}

} // namespace

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// values are text because they go into the XML unchanged, in this order. An entry added here
// reaches the file without further changes to the writer.
const std::vector<std::pair<std::string, std::string>>& MissionD02Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"CutSceneMissionStartWaitOnStart", "2.0"},
        {"CutSceneMissionStartCamSpeed", "5.0"},
        {"TimeStopRainAfterStart", "120.0"},
        {"Hint01Time", "20.0"},
        {"Hint02Time", "45.0"},
        {"Hint03Time", "90.0"},
        {"Hint07Time", "120.0"},
        {"Hint08Time", "150.0"},
        {"Hint11Time", "180.0"},
        {"TimeStartRaining", "10.0"},
        {"TimeStopRaining", "30.0"},
        {"NumDestroyedFLBsToTriggerSupplyUnit", "2"},
        {"MaxPersonsKilled", "2"},
        {"NumBurningHubFirechildrenForAbort", "2"},
    };
    return parameters;
}

bool WriteMissionD02(MediaOut& out) {
    if (!WriteMissionD02Info(out) || !WriteMissionD02Prototypes(out)) return false;
    const MissionManifest& manifest = MissionD02Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    // Clears the named cameras before the fill adds this map's own. The third mission's map uses
    // the names "cutscene0" to "cutscene2" as well.
    DestroyNamedCameras();
    // The result is held instead of returned at once, so that EndMapWriting follows a successful
    // BeginMapWriting even when the map fails.
    const bool ok = WriteSceneMap(out, mapFile, manifest.mapName,
                                  [&](EScene& scene) { return FillMissionD02(out, scene, manifest); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
