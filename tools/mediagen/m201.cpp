/*
 * Writes one mission's parameter XML and then its map, built from a manifest. FillMission12 sets
 * up light, cameras and fog, creates the actors, moves some of them into the main house and adds
 * paths, areas and triggers. Much of the behaviour hangs on actor names: they decide who is a
 * gangster, who is armed, who waits indoors and which vehicles are held back. Renaming an entry
 * can therefore change the mission without causing an error.
 */
#include "tools/mediagen/m201.h"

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
#include "tools/mediagen/m201manifest.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <string>
#include <vector>

namespace mediagen {
namespace {

constexpr const char* kMission12Info = "Specs/missions/mission12.xml";

BLWString M12Wide(const std::string& s) {
    return BLWString(s.c_str());
}

// The constant false result lets callers report and return in a single statement.
bool M12Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// Turns a heading in radians into a rotation about z. A heading of 3.1416 gives a cosine of -1 and
// a sine near 0, so the x and y axes both flip and z stays up.
VisMatrix3x3_cl M12Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// Adds four corners around the centre, each half an edge away on both axes. A centre of (100, 200)
// with half 50 gives (50, 150), (150, 150), (150, 250) and (50, 250), all at ground level.
void M12Square(EPolygon& square, float x, float y, float half) {
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        square.AddPoint(x + dx, y + dy, TownLayout::kGround, false);
    square.SetClosed(true);
}

// Compares only the start of the name, with case. A name equal to a prefix counts as well, and so
// does every numbered variant of it.
bool M12IsGang(const std::string& name) {
    for (const char* prefix : kM12GangNames)
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// Writes the pairs of Mission12Parameters as children of one root element. Record is reached only
// after a successful save, so a failed file is not recorded.
bool WriteMission12Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    for (const auto& [key, value] : Mission12Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(M12Wide(std::string("mod:") + kMission12Info).GetText()))
        return M12Fail(out, std::string(kMission12Info) + ": cannot write the file");
    return out.Record(kMission12Info);
}

// Stops with false at the first missing prototype, object or main house; what was added to the
// scene before that stays in it.
bool FillMission12(MediaOut& out, EScene& scene, const MissionManifest& m) {
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    // Resets the whole time of day before setting the hour, so the other parts keep their
    // defaults.
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 6;
    // The first camera also supplies the start view, so the manifest needs at least one.
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));
    // The morning fog the mission lifts over its first minutes.
    if (scene.mFog) {
        scene.mFog->SetEnabled(true);
        scene.mFog->SetStart(kM12FogStart);
        scene.mFog->SetDepth(kM12FogDepth);
        // Equal values for the three colour components make the fog a neutral grey.
        for (int i = 0; i < 3; ++i) scene.mFog->SetColorComponent(i, 200);
    }

    std::vector<EGenericObject*> placed;
    EOpenHouse* mainHouse = nullptr;
    for (const ManifestActor& a : m.actors) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(M12Wide(std::string("mod:") + a.prototype));
        if (!prototype)
            return M12Fail(out, std::string("the twelfth mission's map names a missing ") + a.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return M12Fail(out, std::string("no object of the prototype ") + a.prototype);
        object->LoadModel(nullptr);
        object->SetPosition(a.x, a.y, g);
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        object->SetRotation(M12Heading(a.heading));
        scene.AddActor(object, false);
        object->SetName(M12Wide(a.name));
        // Each open house replaces the one before, so the last one in the manifest becomes the
        // main house. Adding another after it would move the leader and his people there.
        if (auto* house = dynamic_cast<EOpenHouse*>(object)) mainHouse = house;
        // The role needs both a person and a gang name, and the weapon check sits inside it: a
        // "WW" or "WV" name gets equipment only if M12IsGang accepts it too. "pOnTower" must match
        // in full, the other three as prefixes.
        if (auto* person = dynamic_cast<EPerson*>(object); person && M12IsGang(a.name)) {
            person->SetRole(EPerson::kRoleGangster, false);
            // Guards and gunmen carry their guns; the rest are unarmed until they fight.
            const std::string name = a.name;
            if (name.rfind("WW", 0) == 0 || name.rfind("WV", 0) == 0 || name.rfind("GateGuard", 0) == 0 ||
                name == "pOnTower")
                person->mEquipment = 64;
        }
        auto* vehicle = dynamic_cast<EVehicle*>(object);
        // A type of 0 in the manifest leaves the vehicle's type untouched.
        if (vehicle && a.type) vehicle->SetVehicleType(a.type);
        // The direction runs from the entry position to the vehicle's own position: from (500,
        // -900) to (500, -400) it is (0, 500), normalized to (0, 1). Equal positions would leave
        // no direction. The vehicle refers to its start point by ID.
        if (vehicle && a.entering) {
            EStartEntryPoint* start = scene.CreateStartEntryPoint();
            start->SetName(M12Wide(std::string(a.name) + "_start"));
            start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
            start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
            start->mDirection.Normalize();
            start->UpdateMarker();
            vehicle->mStartEntryPointId = start->GetID();
            vehicle->mWaitForMission = std::string(a.name).rfind(kM12ReservePrefix, 0) == 0;
        }
        placed.push_back(object);
    }
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    // Checked before the next loop, which hands this pointer to each person it moves indoors.
    if (!mainHouse) return M12Fail(out, "the twelfth mission's map has no main house");
    // The leader and the gangsters of the house wait inside it.
    for (EGenericObject* object : placed) {
        auto* person = dynamic_cast<EPerson*>(object);
        const std::string name = object->GetNarrowName().GetText();
        // "leader" and "Members" must match exactly, while "WP_" is a prefix. Several persons may
        // share a name, and each match is put into the house.
        if (person && (name == "leader" || name == "Members" || name.rfind("WP_", 0) == 0))
            person->SetContainingHouse(mainHouse);
    }
    for (const ManifestPath& p : m.paths) {
        EPath* path = scene.CreatePath();
        path->SetName(M12Wide(p.name));
        EPolygon points;
        for (const auto& [x, y] : p.points) points.AddPoint(x, y, g, false);
        points.SetClosed(false);
        path->SetPoints(points);
        path->SetPathType(EPath::kForward);
        path->mTravelSpeed = p.speed;
        // The leader's paths hand him on to the next; only the last leaves the map.
        path->mDeleteAtEnd = std::string(p.name) == "escapeway03";
        path->Refresh(true);
    }
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(M12Wide(a.name));
        M12Square(area->mPolygon, a.x, a.y, a.half);
        // The dog pound's door blocks the way until it opens.
        area->SetTerrainType(std::string(a.name) == "dogdoor" ? "Barricade" : "Road");
        area->UpdateShape();
    }
    // Triggers are added last, when the actors, paths and areas are already in the scene.
    AddManifestTriggers(scene, m);
    return true;
}

} // namespace

// The list order is the order in the file. A static local, so the reference returned stays valid
// for later callers.
const std::vector<std::pair<std::string, std::string>>& Mission12Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"Hint04Time", "90.0"},
        {"Hint05Time", "60.0"},
        {"Hint07Time", "120.0"},
        {"Hint09Time", "45.0"},
        {"Hint10Time", "60.0"},
        {"OpenDogPoundDorTimeDuration", "3.0"},
        {"UseSwitchboxTimeDuration", "4.0"},
        {"UseGenerator1TimeDuration", "5.0"},
        {"UseGenerator2TimeDuration", "5.0"},
        {"SupplyCountDoctor", "1"},
        {"SupplyCountParamedicTeam", "1"},
        {"SupplyCountShooter", "6"},
        {"SupplyCountSharpshooter", "2"},
        {"SupplyCountEngineer", "1"},
        {"MaxDeadGangsterToMissionFail", "4"},
        {"MaxDeadSquadsToMissionFail", "4"},
        {"NumOfSquadsWhichEnteredGangsterHouseTrigger", "3"},
        {"HiddenArmedGangsterShootInterval", "5.0"},
        {"HurtFactorDog", "0.25"},
        {"Cutscene_Intro_CameraSpeed", "5.0"},
        {"TimeFogDuration", "120.0"},
        {"MaxFogStartDistance", "3.0"},
        {"ReactionRangeOfWVs", "20.0"},
        {"WVMoveToGeneratorHouse_Interval", "15.0"},
    };
    return parameters;
}

// The parameter file comes first, and the map is not started if it fails. Once BeginMapWriting has
// succeeded, EndMapWriting must follow on success and failure alike, which is why the result is
// held in ok instead of returned at once.
bool WriteMission12(MediaOut& out) {
    if (!WriteMission12Info(out)) return false;
    const MissionManifest& manifest = Mission12Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    DestroyNamedCameras();
    const bool ok = WriteSceneMap(out, mapFile, manifest.mapName,
                                  [&](EScene& scene) { return FillMission12(out, scene, manifest); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
