/*
 * Writes the parameter file of a mission, then its map, from static tables in the manifest header.
 * The map scene is filled in passes over the same objects: create and set up each actor, settle
 * the transforms, then check by name what has to burn and light the first fires. Paths and
 * triggers follow last. A failing step ends the run, and errors raised here are stored in the
 * shared MediaOut.
 */
#include "tools/mediagen/pack2014_01.h"

#include "Game/effects/EFireObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/trigger.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/pack2014_01manifest.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <string>
#include <vector>

namespace mediagen {
namespace {

constexpr const char* kMission2014_01Info = "Specs/missions/missionq14_01.xml";

BLWString Q1401Wide(const std::string& s) {
    return BLWString(s.c_str());
}

// Always returns false, so a caller can store the error and leave in one return statement.
bool Q1401Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

VisMatrix3x3_cl Q1401Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

bool WriteMission2014_01Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    for (const auto& [key, value] : Mission2014_01Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(Q1401Wide(std::string("mod:") + kMission2014_01Info).GetText()))
        return Q1401Fail(out, std::string(kMission2014_01Info) + ": cannot write the file");
    return out.Record(kMission2014_01Info);
}

// Compares whole names, so "fire_start01" matches but a longer name that starts with it does not.
bool Q1401IsFirstFire(const std::string& name) {
    for (const char* fire : kQ1401FirstFires)
        if (name == fire) return true;
    return false;
}

bool FillMission2014_01(MediaOut& out, EScene& scene, const MissionManifest& m) {
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 11;
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    std::vector<EGenericObject*> placed;
    for (const ManifestActor& a : m.actors) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(Q1401Wide(std::string("mod:") + a.prototype));
        if (!prototype)
            return Q1401Fail(out, std::string("the 2014 pack's first map names a missing ") + a.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return Q1401Fail(out, std::string("no object of the prototype ") + a.prototype);
        object->LoadModel(nullptr);
        object->SetPosition(a.x, a.y, g);
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        object->SetRotation(Q1401Heading(a.heading));
        scene.AddActor(object, false);
        object->SetName(Q1401Wide(a.name));
        // The brigade's firefighters work in the old way: the historic squad kind (the
        // prototype keeps today's, which other maps may place).
        if (auto* person = dynamic_cast<EPerson*>(object);
            person && std::string(a.prototype) == kQ1401Firefighter)
            if (auto* role = dynamic_cast<PersonRoleSquad*>(person->GetRole()))
                role->mSquadType = PersonRoleSquad::kHistoricFireFighter;
        auto* vehicle = dynamic_cast<EVehicle*>(object);
        // Type 0 in the manifest means that none is given and the vehicle keeps what it has; the
        // engines pass 30.
        if (vehicle && a.type) vehicle->SetVehicleType(a.type);
        if (vehicle && a.entering) {
            EStartEntryPoint* start = scene.CreateStartEntryPoint();
            start->SetName(Q1401Wide(std::string(a.name) + "_start"));
            start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
            // For the engine at x -150 this is (-150 + 150, -3300 + 4700) = (0, 1400), which
            // points along +y. Start and target must not coincide, or there is no direction to
            // normalise.
            start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
            start->mDirection.Normalize();
            start->UpdateMarker();
            vehicle->mStartEntryPointId = start->GetID();
        }
        placed.push_back(object);
    }
    // A separate pass, run once each object has its model, position and rotation; it sets the
    // transform from the values already stored in the object.
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    // What burns as the brigade arrives: its stored state lights it again when the map
    // loads. The mission's fires must have something to burn.
    for (EGenericObject* object : placed) {
        const std::string name = object->GetNarrowName().GetText();
        // The numbered stages match by prefix, so "forrest_fire_01" and "forrest_fire_02" both
        // count, while "city" must match exactly. The engines and firefighters match nothing and
        // are skipped below.
        const bool burns = Q1401IsFirstFire(name) || name.rfind("forrest_fire", 0) == 0 ||
                           name.rfind("alley_fire", 0) == 0 || name == "city";
        if (!burns) continue;
        // Tested for the later stages and the houses too, though they are not lit here: one of
        // them without fire children fails the whole map.
        if (object->mFireChildren.empty())
            return Q1401Fail(out, "the 2014 pack's first map has an object that cannot burn: " + name);
        // Only the barn, "fire_start01", is lit now; the forest, alley and city objects have
        // passed the check and are left as they are. Null children are skipped.
        if (Q1401IsFirstFire(name))
            for (EFireObject* fire : object->mFireChildren)
                if (fire) fire->Ignite(false);
    }
    // Reached only when each actor was created and each object that has to burn passed the check
    // above.
    AddManifestPaths(scene, m, g);
    AddManifestTriggers(scene, m);
    return true;
}

} // namespace

bool WriteMission2014_01(MediaOut& out) {
    if (!WriteMission2014_01Info(out)) return false;
    const MissionManifest& manifest = Mission2014_01Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    DestroyNamedCameras();
    const bool ok = WriteSceneMap(out, mapFile, manifest.mapName,
                                  [&](EScene& scene) { return FillMission2014_01(out, scene, manifest); });
    // Called after a failed fill as well, so that map writing, once begun, is ended on both
    // outcomes; ok carries the result past it.
    EndMapWriting();
    return ok;
}

} // namespace mediagen
