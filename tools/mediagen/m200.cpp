/*
 * Produces the media of one mission in three steps: a parameter XML, a burning puddle prototype
 * and a map. WriteMission11 runs them in that order, because filling the map looks prototypes up
 * by path and the puddle is among them. FillMission11 turns the manifest into scene objects in
 * passes: actors first, then the links between them, then paths and areas. Failures pass up as
 * false, which stops the remaining steps.
 */
#include "tools/mediagen/m200.h"

#include "Game/BaseGameEntity.h"
#include "Game/effects/EFireObject.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmath.h"
#include "platform/os/files.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/fireeffects.h"
#include "tools/mediagen/m200manifest.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <string>
#include <vector>

namespace mediagen {
namespace {

// Kept without the "mod:" prefix: saving adds it, while Record and the error text use the bare
// path.
constexpr const char* kMission11Info = "Specs/missions/mission11.xml";

BLWString M11Wide(const std::string& s) {
    return BLWString(s.c_str());
}

// Always returns false, so a caller can store the error and leave in one return statement.
bool M11Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// Rotation about the z axis, with the heading in radians. For 1.5708 the cosine is about 0 and the
// sine 1, so the first column becomes (0, 1, 0): the object's local x axis points along +y, the
// way the squad drives in.
VisMatrix3x3_cl M11Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// The third number is half the edge length. The area "temp blockade" at (-450, 800) with 120 gets
// the corners (-570, 680), (-330, 680), (-330, 920) and (-570, 920). Points are appended, so the
// polygon should come in empty.
void M11Square(EPolygon& square, float x, float y, float half) {
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        square.AddPoint(x + dx, y + dy, TownLayout::kGround, false);
    square.SetClosed(true);
}

// Each parameter becomes one child of the root, named after the key and holding its text in a
// "value" attribute, in the order of the list. The folder has to exist before the document is
// saved.
bool WriteMission11Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    for (const auto& [key, value] : Mission11Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(M11Wide(std::string("mod:") + kMission11Info).GetText()))
        return M11Fail(out, std::string(kMission11Info) + ": cannot write the file");
    return out.Record(kMission11Info);
}

// The fuel puddle: the flat debris slab with one wide, low fire.
bool WriteMission11Puddle(MediaOut& out) {
    // Cuts the constant down to the name the prototype helpers take:
    // "Prototypes/Objects/Mission11/m11puddle.q4p" becomes "Objects/Mission11/m11puddle". The 4
    // dropped at the end is the length of ".q4p", so the constant must keep that prefix and
    // extension.
    std::string r(kM11Puddle);
    r = r.substr(std::string("Prototypes/").size());
    const std::string relative = r.substr(0, r.size() - 4);
    auto p = NewPrototype(out, EPrototype::kObject, relative);
    if (!p) return false;
    p->mModelName = BLWString(u"mod:Models/Objects/Debris/debris01.MODEL");
    p->mFlags = EPrototype::kCoolable;
    // This fire child is what makes the puddle usable on the map: FillMission11 refuses a puddle
    // whose object has no fires to ignite.
    auto* fire = new EFireChild;
    fire->mPosition = VisVector_cl(0, 0, 10);
    fire->mOuterRadius = 220.0f;
    fire->mInnerRadius = 70.0f;
    fire->mMaterial = BLString("forest");
    fire->mSmallFires.push_back({BLString(kSmallFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
    fire->mLargeFires.push_back({BLString(kLargeFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
    p->AddFireChild(fire);
    return SavePrototype(out, *p, relative);
}

// Returns false at the first problem and leaves the scene partly filled, so the result must be
// checked before the scene is used.
bool FillMission11(MediaOut& out, EScene& scene, const MissionManifest& m) {
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 17;
    // A grey storm sky: the sun comes out once the rain has gone.
    scene.mSunIntensity = 0.2f;
    // The first manifest camera doubles as the start view, so the list must not be empty and its
    // order matters. Camera heights count from the ground level, hence the added g.
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    // Remembers the objects in manifest order for the later passes. An actor may refer to one
    // created after it, as the window house does with its person, so such links wait until
    // everything exists.
    std::vector<EGenericObject*> placed;
    EOpenHouse* windowHouse = nullptr;
    for (const ManifestActor& a : m.actors) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(M11Wide(std::string("mod:") + a.prototype));
        if (!prototype)
            return M11Fail(out, std::string("the eleventh mission's map names a missing ") + a.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return M11Fail(out, std::string("no object of the prototype ") + a.prototype);
        object->LoadModel(nullptr);
        object->SetPosition(a.x, a.y, g);
        // Objects without a placement mode get the ground level as their height offset explicitly.
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        object->SetRotation(M11Heading(a.heading));
        scene.AddActor(object, false);
        object->SetName(M11Wide(a.name));
        // Only persons react to the injured mark; they start with half of their maximum life, so
        // 100 would become 50.
        if (auto* person = dynamic_cast<EPerson*>(object); person && a.injured) {
            person->mLifeState = EPerson::kInjured;
            person->mLife = 0.5f * person->mMaxLife;
        }
        if (const uint32_t flags = Mission11Flags(a)) object->AddFlags(flags);
        // Both cases store the name of the enclosed person. An open house is also remembered as
        // the window house, which makes its "encloses" entry the thing that tells it from the
        // other open houses. Other objects, such as the rubble over "person01", get 0x800, the
        // same bit the crane barricade carries.
        if (a.encloses) {
            object->mEnclosedPersonName = M11Wide(a.encloses);
            object->mHasEnclosedPerson = true;
            if (auto* house = dynamic_cast<EOpenHouse*>(object))
                windowHouse = house;
            else
                object->AddFlags(0x800);
        }
        auto* vehicle = dynamic_cast<EVehicle*>(object);
        // The start point lies at the entry position and looks towards the vehicle's manifest
        // position. For "squad_tlf1" that is (-120, -4700) to (-120, -3300), a difference of (0,
        // 1400) that normalizes to (0, 1). The two positions must differ, or there is no direction
        // to normalize.
        if (vehicle && a.entering) {
            EStartEntryPoint* start = scene.CreateStartEntryPoint();
            start->SetName(M11Wide(std::string(a.name) + "_start"));
            start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
            start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
            start->mDirection.Normalize();
            start->UpdateMarker();
            vehicle->mStartEntryPointId = start->GetID();
            // rfind with position 0 tests only the start of the name: "supply_rw" waits,
            // "squad_rw" does not.
            vehicle->mWaitForMission = std::string(a.name).rfind(kM11ReservePrefix, 0) == 0;
            // The loader's reserve comes on its transporter: an empty one would leave the
            // slabs where they are.
            if (auto* transporter = dynamic_cast<EVehicleKindTRL*>(vehicle->GetKind());
                transporter && vehicle->mWaitForMission)
                transporter->mLoaded = true;
        }
        placed.push_back(object);
    }
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    // The window person waits inside the window house; the puddles burn as the squad
    // arrives (their stored state lights them again when the map loads).
    if (!windowHouse) return M11Fail(out, "the eleventh mission's map has no window house");
    bool windowPerson = false;
    // The person is found by the name stored on the house, so the manifest's "encloses" text and
    // the person's name must match exactly. Puddles are recognised by the prefix "Puddle", with
    // its capital P; a renamed one would stay unlit without an error.
    for (EGenericObject* object : placed) {
        if (auto* person = dynamic_cast<EPerson*>(object);
            person && person->GetName().Compare(windowHouse->mEnclosedPersonName.GetText()) == 0) {
            person->SetContainingHouse(windowHouse);
            windowPerson = true;
        }
        if (std::string(object->GetNarrowName().GetText()).rfind("Puddle", 0) == 0) {
            if (object->mFireChildren.empty())
                return M11Fail(out, "the eleventh mission's puddle has nothing to burn");
            for (EFireObject* fire : object->mFireChildren)
                if (fire) fire->Ignite(false);
        }
    }
    if (!windowPerson) return M11Fail(out, "the eleventh mission's map has no window person");

    // Paths stay open lines, unlike the areas. Points, type and speed are set before Refresh, so
    // it sees the finished path.
    for (const ManifestPath& p : m.paths) {
        EPath* path = scene.CreatePath();
        path->SetName(M11Wide(p.name));
        EPolygon points;
        for (const auto& [x, y] : p.points) points.AddPoint(x, y, g, false);
        points.SetClosed(false);
        path->SetPoints(points);
        path->SetPathType(EPath::kForward);
        path->mTravelSpeed = p.speed;
        path->Refresh(true);
    }
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(M11Wide(a.name));
        M11Square(area->mPolygon, a.x, a.y, a.half);
        area->SetTerrainType("Road");
        area->UpdateShape();
    }
    return true;
}

} // namespace

// Built once on first use and shared by reference. The values are text and reach the file exactly
// as typed, so "420.0" keeps its decimal.
const std::vector<std::pair<std::string, std::string>>& Mission11Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"Hint03Time", "420.0"},
        {"Hint12Time", "30.0"},
        {"Hint13Time", "60.0"},
        {"Hint14Time", "120.0"},
        {"Hint15Time", "90.0"},
        {"Hint16Time", "60.0"},
        {"TimeStopRainAfterStart", "120.0"},
        {"TimeStopRainAfterPuddleFireExtinguished", "120.0"},
        {"TimeStartSunshineAfterRainHasStopped", "5.0"},
        {"TimeStartRaining", "10.0"},
        {"TimeStopRaining", "10.0"},
        {"TimeStartSunshine", "120.0"},
        {"FinalSunIntensity", "1.0"},
        {"SupplyCountDoctorsPart1", "2"},
        {"SupplyCountDoctorsPart2", "4"},
        {"SupplyCountParamedicTeamsPart1", "2"},
        {"SupplyCountParamedicTeamsPart2", "4"},
        {"mSupplyCountBKF", "2"},
        {"mSupplyCountRL", "1"},
        {"mSupplyCountTLF", "2"},
        {"mSupplyCountRW", "1"},
        {"SupplyCountFirefighter_ToPlayHint", "3"},
        {"SupplyCountFirefighter_ToCallSupply", "6"},
        {"CutSceneMissionStartWaitOnStart", "2.0"},
        {"CutSceneMissionStartCamSpeed", "5.0"},
        {"CutSceneExplosionTransitionTime", "1.0"},
        {"SlowMoGameSpeed", "0.3"},
        {"CutSceneExplosionSlowMoDuration", "2.0"},
        {"PuddleFireObjectsBurnsAtStart", "1"},
        {"FailedNumDeadPersons", "9"},
        {"DeadCivilsForHint18", "4"},
        {"ResultDeadPeopleForSupervisorComment02", "6"},
        {"ResultBurntHousesForSupervisorComment03", "4"},
        {"TimeToFindPersons", "120.0"},
    };
    return parameters;
}

// A failed BeginMapWriting returns without EndMapWriting; after a successful one, EndMapWriting
// runs whether or not the map was written. The fill callback captures by reference, so it relies
// on the manifest and output living through the WriteSceneMap call.
bool WriteMission11(MediaOut& out) {
    if (!WriteMission11Info(out) || !WriteMission11Puddle(out)) return false;
    const MissionManifest& manifest = Mission11Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    DestroyNamedCameras();
    const bool ok = WriteSceneMap(out, mapFile, manifest.mapName,
                                  [&](EScene& scene) { return FillMission11(out, scene, manifest); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
