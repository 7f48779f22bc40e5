/*
 * Writes the test ground's info file and its scene map. SandboxManifest holds the layout as
 * constant data, and FillSandbox turns that data into scene settings, cameras, actors, paths and
 * areas. WriteSandbox ties them together: it writes the info file first, then has WriteSceneMap
 * call FillSandbox between BeginMapWriting and EndMapWriting. A step that fails returns false,
 * which ends the work and is passed up to the caller.
 */
#include "tools/mediagen/sb188.h"

#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/camera.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/gui186.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <string>
#include <vector>

namespace mediagen {
namespace {

BLWString SandboxWide(const std::string& s) {
    return BLWString(s.c_str());
}

// Returns false so that a caller can set the error and leave in one statement.
bool SandboxFail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// Turns by heading radians about the vertical axis; the columns are the turned x, y and z axes. A
// heading of 1.5708 gives (0, 1, 0) and (-1, 0, 0) for the first two, so an actor's +x side then
// points along +y.
VisMatrix3x3_cl SandboxHeading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// The mission reads the file but none of its values: it says what the ground is for.
bool WriteSandboxInfo(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    auto* version = new BLXmlElement("TestGroundVersion");
    version->SetAttribute("value", "1");
    root->LinkEndChild(version);
    // Saving needs the "mod:" prefix, while MakeFolders and Record take the path without it.
    if (!doc.SaveFile(SandboxWide(std::string("mod:") + kSandboxInfo).GetText()))
        return SandboxFail(out, std::string(kSandboxInfo) + ": cannot write the file");
    return out.Record(kSandboxInfo);
}

// Needs at least one camera in the manifest, because the first is read unchecked. On a missing
// prototype or a failed object it returns at once, leaving the scene partly filled.
bool FillSandbox(MediaOut& out, EScene& scene, const MissionManifest& m) {
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 12;
    // The first camera sets the start view and is also added as a named location by the loop
    // below. Heights in the manifest count from the ground, so z = 2200 becomes g + 2200. Yaw and
    // pitch are passed on unconverted, unlike the actors' headings, which are radians.
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    // Collects the actors for the second pass, which begins only when the whole list is in the
    // scene.
    std::vector<EGenericObject*> placed;
    for (const ManifestActor& a : m.actors) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(SandboxWide(std::string("mod:") + a.prototype));
        if (!prototype)
            return SandboxFail(out, std::string("the test ground names a missing ") + a.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return SandboxFail(out, std::string("no object of the prototype ") + a.prototype);
        object->LoadModel(nullptr);
        object->SetPosition(a.x, a.y, g);
        // An object without a placement mode gets the ground height as its offset too; for the
        // other modes the offset stays as it is.
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        object->SetRotation(SandboxHeading(a.heading));
        scene.AddActor(object, false);
        object->SetName(SandboxWide(a.name));
        // The injured flag counts only for persons and is ignored on any other actor. Half the
        // maximum life is left: 50 of 100, for example.
        if (auto* person = dynamic_cast<EPerson*>(object); person && a.injured) {
            person->mLifeState = EPerson::kInjured;
            person->mLife = 0.5f * person->mMaxLife;
        }
        // The link is made by name, not by pointer, so the text must equal the person's own actor
        // name: sandbox_rubble1 holds "sandbox_trapped1". Renaming a trapped person means changing
        // the rubble's entry as well.
        if (a.encloses) {
            object->mEnclosedPersonName = SandboxWide(a.encloses);
            object->mHasEnclosedPerson = true;
            object->AddFlags(0x800);
        }
        placed.push_back(object);
    }
    // Hands each actor its own stored position and rotation again, so this pass brings in no new
    // coordinates.
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    // Each path is an open line at ground height, travelled forwards. Refresh comes last, once
    // points, type and speed are all set.
    for (const ManifestPath& p : m.paths) {
        EPath* path = scene.CreatePath();
        path->SetName(SandboxWide(p.name));
        EPolygon points;
        for (const auto& [x, y] : p.points) points.AddPoint(x, y, g, false);
        points.SetClosed(false);
        path->SetPoints(points);
        path->SetPathType(EPath::kForward);
        path->mTravelSpeed = p.speed;
        path->Refresh(true);
    }
    // Each area is a square given by its centre and half its side: the house's, at (1000, 1000)
    // with 450, runs from 550 to 1450 both ways. The polygon is filled and closed before
    // UpdateShape is called.
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(SandboxWide(a.name));
        for (const auto& [dx, dy] :
             {std::pair{-a.half, -a.half}, {a.half, -a.half}, {a.half, a.half}, {-a.half, a.half}})
            area->mPolygon.AddPoint(a.x + dx, a.y + dy, g, false);
        area->mPolygon.SetClosed(true);
        area->UpdateShape();
    }
    // The same spot as the sandbox_transevac actor in the manifest; move both together, or the
    // vehicle will stand away from its places.
    AddTransevacPlaces(scene, 1400.0f, -2200.0f);
    // A scene without a rain layer skips the manifest's rain and still counts as filled.
    if (scene.mRain) scene.mRain->SetIntensity(m.rain);
    return true;
}

} // namespace

// The lambda runs once, on the first call, and later calls return the same object. It is constant
// and lives until the program ends, so callers may keep the reference.
const MissionManifest& SandboxManifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "sandbox";
        m.floor = "mod:Maps/2012_fp1.eft";
        // These short names point to string literals, which outlast the lambda, so a pointer kept
        // in the manifest stays valid.
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* man2 = "Prototypes/Persons/Civil/civilman01_red.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* woman2 = "Prototypes/Persons/Civil/civilwoman06_red.q4p";
        const char* debris = "Prototypes/Objects/Debris/debris01.q4p";
        const char* debris2 = "Prototypes/Objects/Debris/debris02.q4p";
        const char* car = "Prototypes/Vehicles/Civil/civilcar01.q4p";
        const char* car2 = "Prototypes/Vehicles/Civil/civilcar02.q4p";
        const char* box = "Prototypes/Objects/Misc/controlbox01.q4p";
        using A = ManifestActor;
        // The streets of the town's floor cross at the middle; the units wait south of the
        // crossing, the tasks lie around it.
        m.actors = {
            // The units to try things with.
            {A::kVehicle, "sandbox_engine", "Prototypes/Vehicles/Fire Department/tlf.q4p", 0, -150, -700,
             1.5708f},
            {A::kVehicle, "sandbox_equipment", "Prototypes/Vehicles/Fire Department/rw.q4p", 0, 150, -700,
             1.5708f},
            {A::kVehicle, "sandbox_ambulance", "Prototypes/Vehicles/Ambulance/rtw.q4p", 0, -150, -1100,
             1.5708f},
            // The doctor's car brings the paramedic who treats the injured; the ambulance's
            // stretcher bearer carries them away.
            {A::kVehicle, "sandbox_doctor", "Prototypes/Vehicles/Ambulance/nef.q4p", 0, -150, -1900, 1.5708f},
            {A::kVehicle, "sandbox_patrol", "Prototypes/Vehicles/Police/patrolcar.q4p", 0, 150, -1100,
             1.5708f},
            {A::kVehicle, "sandbox_crane", "Prototypes/Vehicles/TEC/bkf.q4p", 0, 0, -1500, 1.5708f},
            // The evacuation transporter on its field south-east of the crossing: it brings
            // the units bought in the transport menu as the test ground begins.
            {A::kVehicle, "sandbox_transevac", "Prototypes/Vehicles/Fire Department/transevac.q4p", 0, 1400,
             -2200, 0},
            // The first objective: three people under rubble north of the crossing.
            {A::kPerson, "sandbox_trapped1", man, 0, -300, 500, 0, true},
            {A::kPerson, "sandbox_trapped2", woman, 0, 0, 550, 0, true},
            {A::kPerson, "sandbox_trapped3", man2, 0, 300, 500, 0, true},
            {A::kObject, "sandbox_rubble1", debris, 0, -300, 500, 0.3f, false, false, 0, 0,
             "sandbox_trapped1"},
            {A::kObject, "sandbox_rubble2", debris2, 0, 0, 550, 1.1f, false, false, 0, 0, "sandbox_trapped2"},
            {A::kObject, "sandbox_rubble3", debris, 0, 300, 500, 2.0f, false, false, 0, 0,
             "sandbox_trapped3"},
            // The second: the house at the north-east corner to put out.
            {A::kHouse, "sandbox_house", "Prototypes/Houses/Residential/house01.q4p", 0, 1000, 1000, 3.1416f},
            // The third: four injured on the west street.
            {A::kPerson, "sandbox_injured1", woman2, 0, -700, 100, 0, true},
            {A::kPerson, "sandbox_injured2", man, 0, -850, -100, 1.0f, true},
            {A::kPerson, "sandbox_injured3", woman, 0, -1000, 120, 2.0f, true},
            {A::kPerson, "sandbox_injured4", man2, 0, -1150, -80, 3.0f, true},
            // The fourth: the wrecked car across the east street.
            {A::kObject, "sandbox_wreck", "Prototypes/Objects/Wrecks/wreck01.q4p", 0, 800, 0, 0.4f},
            // The fifth: the gas and power switch boxes along the north street.
            {A::kObject, "sandbox_switch1", box, 0, 250, 1300, 3.1416f},
            {A::kObject, "sandbox_switch2", box, 0, 250, 1600, 3.1416f},
            {A::kObject, "sandbox_switch3", box, 0, 250, 1900, 3.1416f},
            // Blown up by F3, again in every step it is held.
            {A::kVehicle, "ToExplode", car, 0, -1000, -1000, 0},
            {A::kVehicle, "ToExplode", car2, 0, -1000, -1400, 0},
            {A::kVehicle, "ToExplode", car, 0, -1400, -1000, 1.5708f},
            // Two walkers whose behaviour the mission sets.
            {A::kPerson, "p1", man, 0, 600, -600, 0},
            {A::kPerson, "p2", woman, 0, 700, -650, 3.1416f},
        };
        // Where each task lies, for the player's eye and the editor.
        m.areas = {{"sandbox_area_rubble", 0, 500, 450},
                   {"sandbox_area_house", 1000, 1000, 450},
                   {"sandbox_area_injured", -900, 0, 350},
                   {"sandbox_area_wreck", 800, 0, 200},
                   {"sandbox_area_switches", 250, 1600, 400}};
        // The start view, then the five camera locations of Shift+Ctrl+F1 to F5.
        m.cameras = {
            {"sandbox_start", 0, -2400, 2200, 90, 45}, {"cam1", 0, -300, 1400, 90, 50},
            {"cam2", 1000, 300, 1300, 90, 45},         {"cam3", -900, -600, 1000, 90, 50},
            {"cam4", 800, -500, 900, 100, 45},         {"cam5", 600, 1600, 1500, 180, 40},
        };
        // Reaches the scene through SetIntensity at the end of FillSandbox.
        m.rain = 0.5f;
        return m;
    }();
    return manifest;
}

// The info file comes first, so if it cannot be written, map writing is never begun.
bool WriteSandbox(MediaOut& out) {
    if (!WriteSandboxInfo(out)) return false;
    const MissionManifest& manifest = SandboxManifest();
    if (!BeginMapWriting(out)) return false;
    // Has to run before the scene is filled, since FillSandbox adds this map's own camera
    // locations.
    DestroyNamedCameras();
    // The result is held rather than returned at once, so that EndMapWriting follows a successful
    // BeginMapWriting even when the scene could not be filled or written.
    const bool ok = WriteSceneMap(out, kSandboxMap, manifest.mapName,
                                  [&](EScene& scene) { return FillSandbox(out, scene, manifest); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
