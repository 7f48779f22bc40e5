/*
 * Writes a mission's parameter file, two prototypes of its own (a drifting cloud and a civil car)
 * and the map that uses them. WriteMission09 keeps that order because FillMission09 looks
 * prototypes up by their path and gives up when one is missing. The prototype manager is shared by
 * these steps and is thrown away whenever new files have to be seen. Within the map, actors come
 * first, then paths, then the spawn points that refer to the paths, and last the areas, triggers,
 * water and rain. A false result from any step ends the work.
 */
#include "tools/mediagen/m198.h"

#include "Game/BaseGameEntity.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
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
#include "tools/mediagen/fe179particles.h"
#include "tools/mediagen/m198manifest.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <string>
#include <vector>

namespace mediagen {
namespace {

// The bare path is what Record gets; saving puts "mod:" before it.
constexpr const char* kMission09Info = "Specs/missions/mission09.xml";

BLWString M09Wide(const std::string& s) {
    return BLWString(s.c_str());
}

// Stores the error and returns false, so that failing takes a single return statement in functions
// that give a bool.
bool M09Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// The angle is in radians and turns about the vertical axis. At 0 the matrix is the identity; at
// 3.1416 the first column is about (-1, 0, 0), so the object faces the opposite way.
VisMatrix3x3_cl M09Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// Here half is half the side's length, measured from the middle. With x 100, y 200 and half 50 the
// corners are (50, 150), (150, 150), (150, 250) and (50, 250), in that order round the square.
// Closing it joins the last corner to the first.
void M09Square(EPolygon& square, float x, float y, float half) {
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        square.AddPoint(x + dx, y + dy, TownLayout::kGround, false);
    square.SetClosed(true);
}

// The path below Prototypes/ of a prototype file's name, without ".q4p".
std::string M09Relative(const char* prototype) {
    // Cuts by length without looking at the text, so the name must begin with "Prototypes/" and
    // end in a four-character extension. "Prototypes/Vehicles/Civil/civilcar01.q4p" becomes
    // "Vehicles/Civil/civilcar01", the form in which the prototype writers below take a name.
    std::string relative = std::string(prototype).substr(std::string("Prototypes/").size());
    return relative.substr(0, relative.size() - 4);
}

bool WriteMission09Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    // One element for each key, in the list's order, with the text in its "value" attribute:
    // {"Hint05Count", "10"} becomes an element Hint05Count with the value "10".
    for (const auto& [key, value] : Mission09Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    // Record is reached only after the file has been saved, so a failed save leaves no entry for
    // it.
    if (!doc.SaveFile(M09Wide(std::string("mod:") + kMission09Info).GetText()))
        return M09Fail(out, std::string(kMission09Info) + ": cannot write the file");
    return out.Record(kMission09Info);
}

// The cloud plays the incidents' radioactive cloud; the car that stops in a cloud is the
// town's small car under a name of its own (the mission knows it by its name's end).
bool WriteMission09Prototypes(MediaOut& out) {
    if (!WriteParticlePrototype(out, M09Relative(kM09Cloud), kContaminationCloudEffect)) return false;
    // Starts again with a new manager and a fresh scan, so that the lookup of the town's car works
    // on the files as they are now, the cloud just written among them.
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    auto* car = dynamic_cast<EPrototypeVehicle*>(
        GetPrototypeManager()->GetPrototype(u"mod:Prototypes/Vehicles/Civil/civilcar01.q4p"));
    // Null when the file is missing and also when the prototype found there is not a vehicle.
    if (!car) return M09Fail(out, "the harbour's civil car needs the town's small car");
    const std::string relative = M09Relative(kM09LeftCar);
    // The new prototype is owned by made, and p only points into it, so p must not be used beyond
    // this function.
    auto made = NewPrototype(out, EPrototype::kVehicle, relative);
    auto* p = dynamic_cast<EPrototypeVehicle*>(made.get());
    if (!p) return false;
    // The new prototype's identity is put aside before the copy and restored after it. Otherwise
    // whatever CopyFrom brings over of the town car's name, file and folder would end up in the
    // new file.
    const BLWString name = p->mName, file = p->mFilePath, folder = p->mFolderName;
    // The vehicle's own copy: its wheels and doors come along.
    p->CopyFrom(*car);
    p->mName = name;
    p->mFilePath = file;
    p->mFolderName = folder;
    // The result is kept in a variable because the manager still has to be dropped, whether or not
    // saving worked.
    const bool ok = SavePrototype(out, *p, relative);
    // The next user of the manager gets a new one, which can find the car just written. This must
    // stay behind CopyFrom, since the town's car comes from the manager being destroyed.
    EPrototypeManager::DestroyInstance();
    return ok;
}

// Fills the scene that WriteSceneMap hands in; false means that the map must not be used, and the
// scene may then be only partly filled. The order of the passes matters: spawn points search for
// their path by name, so the paths have to exist by then.
bool FillMission09(MediaOut& out, EScene& scene, const Mission09Map& content) {
    const MissionManifest& m = content.manifest;
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 10;
    // The first location also gives the view the map opens with, so the list must not be empty.
    // Heights in the manifest count from the ground, which is why g is added to z.
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    // Remembers the objects for the second pass below, which runs when all actors are in the
    // scene.
    std::vector<EGenericObject*> placed;
    for (const ManifestActor& a : m.actors) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(M09Wide(std::string("mod:") + a.prototype));
        if (!prototype)
            return M09Fail(out, std::string("the ninth mission's map names a missing ") + a.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return M09Fail(out, std::string("no object of the prototype ") + a.prototype);
        // The sparks hang at the accident house's wall.
        const float z = std::string(a.prototype) == kM09Sparks ? 300.0f : 0.0f;
        object->LoadModel(nullptr);
        object->SetPosition(a.x, a.y, g + z);
        // For this mode the offset is the full height, ground included, so sparks placed this way
        // keep g + 300.
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g + z;
        object->SetRotation(M09Heading(a.heading));
        scene.AddActor(object, false);
        object->SetName(M09Wide(a.name));
        auto* vehicle = dynamic_cast<EVehicle*>(object);
        // The start point lies where the vehicle comes from and looks towards its place in the
        // manifest. A vehicle from (0, -4000) to (0, -3000), for example, has the difference (0,
        // 1000) and so the direction (0, 1). Both places must not be the same, as a zero vector
        // has no direction.
        if (vehicle && a.entering) {
            EStartEntryPoint* start = scene.CreateStartEntryPoint();
            start->SetName(M09Wide(std::string(a.name) + "_start"));
            start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
            start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
            start->mDirection.Normalize();
            start->UpdateMarker();
            // Vehicle and start point are tied by the id, so the point has to be created first.
            vehicle->mStartEntryPointId = start->GetID();
            const std::string name = a.name;
            // Two ways to be held back: a name beginning with the reserve prefix, or exactly
            // "brand". Other entering vehicles do not wait.
            vehicle->mWaitForMission = name.rfind(kM09ReservePrefix, 0) == 0 || name == "brand";
        }
        placed.push_back(object);
    }
    // The height is cleared after SetTransform, so that the zero is the last value written. Both
    // tests are needed: an object named "schiff…" that is no person keeps its offset, and so does
    // a person with another name.
    for (EGenericObject* object : placed) {
        object->SetTransform(object->mPosition, object->mRotation);
        // The ship's persons stand off the floor's edge, where the ground falls away: they
        // keep no height over it, so that in the basin they float at its surface.
        if (std::string(object->GetNarrowName().GetText()).rfind("schiff", 0) == 0 &&
            dynamic_cast<EPerson*>(object))
            object->mHeightOffset = 0.0f;
    }

    for (const ManifestPath& p : m.paths) {
        EPath* path = scene.CreatePath();
        path->SetName(M09Wide(p.name));
        // The points are laid at ground height and left open, so the route has a beginning and an
        // end and does not lead back to its first point.
        EPolygon points;
        for (const auto& [x, y] : p.points) points.AddPoint(x, y, g, false);
        points.SetClosed(false);
        path->SetPoints(points);
        path->SetPathType(EPath::kForward);
        path->mTravelSpeed = p.speed;
        const std::string name = p.name;
        // A cloud drifts through everything and leaves at its section's end (the next
        // section's spawn point makes the next one); the lorry keeps going into the house.
        if (name.rfind("wp", 0) == 0) path->mCollisionMode = EPath::kCollisionIgnore;
        // Needs the exact name, unlike the "wp" paths, which are known by their beginning. Without
        // deletion at the end the lorry is still there once it has driven its route.
        if (name == "lkwPfad") {
            path->mCollisionMode = EPath::kCollisionStop;
            path->mDeleteAtEnd = false;
        }
        path->Refresh(true);
        // The lorry drives down the lane's middle, straight on from where it stands.
        if (name == "lkwPfad") {
            // Goes through the path's own nodes and takes away the sideways shift of each. The
            // second Refresh is needed because the first one ran before the offsets were changed.
            for (auto* node = path->mPoints.mPointList.GetHead(); node; node = node->next)
                path->SetLaneOffset(node->value, 0.0f);
            path->Refresh(true);
        }
    }
    // Each spawn point makes one kind of thing, clouds or vehicles, and the prototype alone
    // decides which; the settings that differ between the two all hang on that.
    for (const M09Spawner& s : content.spawners) {
        ESpawnPoint* spawner = scene.CreateSpawnPoint();
        spawner->SetName(M09Wide(s.name));
        // Compares the text of the paths and not their addresses, because one side is a
        // std::string.
        const bool cloud = s.prototype == std::string(kM09Cloud);
        spawner->mSpawnType = cloud ? ESpawnPoint::kObject : ESpawnPoint::kVehicle;
        spawner->mInterval = s.interval;
        // Clouds come at a fixed interval, while vehicles vary by a setting of 5 so that traffic
        // is less regular.
        spawner->mIntervalVariation = cloud ? 0.0f : 5.0f;
        spawner->mTimer = 1.0f;
        spawner->mEnabled = s.active;
        spawner->mSpawnOnPath = true;
        spawner->mPosition = VisVector_cl(s.x, s.y, g, 1);
        spawner->mRadius = cloud ? 50.0f : 300.0f;
        spawner->mInitialSpeed = cloud ? kM09CloudSpeed : 8.0f;
        // The cast does not check the type, and a path that was not found stays null through it.
        // The test below turns that into an error that names the spawn point and its route.
        spawner->mTargetPath = static_cast<EPath*>(scene.FindPathByNameA(s.path.c_str()));
        if (!spawner->mTargetPath)
            return M09Fail(out, "the spawn point " + s.name + " has no route " + s.path);
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(M09Wide(std::string("mod:") + s.prototype));
        if (!prototype) return M09Fail(out, "the spawn point " + s.name + " names a missing " + s.prototype);
        // The single entry in the list, so there is no choice between prototypes when the point
        // spawns.
        spawner->mSpawnObjects.push_back({prototype, 1.0f});
    }
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(M09Wide(a.name));
        M09Square(area->mPolygon, a.x, a.y, a.half);
        // The jump points lie in the basin, their middle under its surface: a jump aimed at
        // one comes down in the water.
        if (std::string(a.name).rfind("schiffsprung", 0) == 0) area->mHeight = kM09JumpHeight;
        area->SetTerrainType("Road");
        // Called last, when the polygon, the height and the terrain type are all set, so that the
        // shape is made from the final values.
        area->UpdateShape();
    }
    AddManifestTriggers(scene, m);
    // The harbour basin between the quay and the ship, reaching beyond the map's sides.
    const float far = kM09BasinFar;
    // One rectangle is given twice, as the water's bounds and as the only entry of the list, so
    // the two must be changed together. It reaches from -far to far in x and from kM09BasinY0 to
    // kM09BasinY1 in y, and its surface is measured from the ground like the other heights.
    AddMapWater(scene, "basin", {-far, kM09BasinY0, far, kM09BasinY1}, g + kM09BasinSurface,
                {{-far, kM09BasinY0, far, kM09BasinY1}}, kM09BasinDepth, "Diver");
    // The rain layer may be absent, in which case the manifest's intensity is passed over without
    // an error.
    if (scene.mRain) scene.mRain->SetIntensity(m.rain);
    return true;
}

} // namespace

// The list is made once and shared by reference. Distances given in metres need converting before
// they are compared with map coordinates: the cloud's 24.0 for 1200 units means 50 units to the
// metre, so a change to the cloud's size on the map has to be divided by 50 here.
const std::vector<std::pair<std::string, std::string>>& Mission09Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"TimeRainDuration", "60.0"},
        {"Hint05Count", "10"},
        {"Hint06Count", "20"},
        {"Hint15Count", "5"},
        {"Hint16Count", "9"},
        {"MaxContaminatedPerson", "25"},
        {"MaxDeadCivilian", "5"},
        {"MaxDeadSquads", "5"},
        {"MaxBurningHouses", "10"},
        {"SupplyCountNEF", "1"},
        {"SupplyCountRTW", "1"},
        {"SupplyCountDEKONP", "2"},
        {"SupplyCountSTW", "2"},
        {"SupplyCountTLF", "2"},
        {"SupplyCountGTF", "2"},
        {"SupplyCounterFMB", "1"},
        {"SupplyCountABCFirefighter", "4"},
        {"SupplyCountDoctor1", "1"},
        {"SupplyCountDoctor2", "2"},
        {"SupplyCountParamedicTeam1", "1"},
        {"SupplyCountParamedicTeam2", "2"},
        {"SupplyCountPolicemen", "6"},
        {"StartCutscene_CameraSpeedInMeters", "3.0"},
        {"TimeCutscene01TransitionTime", "3.0"},
        {"TimeCutscene01WaitingTime", "5.0"},
        {"LKWIsCrashed_WaitAWhile_Time", "2.0"},
        {"LKWExplodeRadius", "300.0"},
        {"NoInjuredDockworkerThreaded_Time", "60.0"},
        {"NoExtinguishCommandGiven_Time", "90.0"},
        {"Hint04Time", "10.0"},
        {"Hint08Time", "90.0"},
        {"Hint11Time", "90.0"},
        {"SparkleHouseStartsBurningTime", "90.0"},
        {"Cloud00StartTime", "1.0"},
        {"Cloud01StartTime", "4.0"},
        {"Cloud02StartTime", "5.0"},
        {"Cloud03StartTime", "6.0"},
        {"Cloud04StartTime", "7.0"},
        {"Cloud05StartTime", "8.0"},
        // 24 m: the 1200 world units of a cloud's square of effect.
        {"CloudContaminationRadius", "24.0"},
        {"VehicleContaminationProbability", "30"},
        {"CivilReactionToCloudFlee", "60"},
        {"PersonContaminationLifeDrain", "2.0"},
    };
    return parameters;
}

bool WriteMission09(MediaOut& out) {
    // The second call runs only if the first succeeded. Both come before BeginMapWriting, because
    // the prototype step destroys the manager and the map's actors are looked up through it.
    if (!WriteMission09Info(out) || !WriteMission09Prototypes(out)) return false;
    const Mission09Map& content = Mission09Content();
    const std::string mapFile = std::string("Maps/") + content.manifest.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    // Done ahead of WriteSceneMap, whose callback adds this map's own camera locations by name.
    DestroyNamedCameras();
    const bool ok = WriteSceneMap(out, mapFile, content.manifest.mapName,
                                  [&](EScene& scene) { return FillMission09(out, scene, content); });
    // Follows success and failure alike; a new early return between BeginMapWriting and here would
    // leave the map writing open.
    EndMapWriting();
    return ok;
}

} // namespace mediagen
