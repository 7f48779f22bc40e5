/*
 * Builds the third 2014 mission's parameter XML and its map from the tables in its manifest
 * header. WriteMission2014_03 saves the XML first, then has WriteSceneMap call FillQ1403, which
 * turns the manifest's cameras, actors and areas into scene objects and adds two exit points.
 * Vehicles, fires and debris are told apart by the manifest's names and fields, so renaming an
 * actor there can change how it is treated here. A failed step returns false and ends the work.
 */
#include "tools/mediagen/pack2014_03.h"

#include "Game/BaseGameEntity.h"
#include "Game/effects/EFireObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/pack2014_03manifest.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <string>
#include <vector>

namespace mediagen {
namespace {

constexpr const char* kQ1403Info = "Specs/missions/missionq14_03.xml";

BLWString Q1403Wide(const std::string& s) {
    return BLWString(s.c_str());
}

// Always returns false, so a caller can store the error text and give up in one statement.
bool Q1403Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// Heading is in radians, counterclockwise about the vertical. At 1.5708 the first column becomes
// (0, 1, 0), which turns the squad's vehicles north, towards positive y.
VisMatrix3x3_cl Q1403Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// The last argument is half the side: meteor_block at (1800, 600) with 300 spans x 1500 to 2100
// and y 300 to 900. The corners run in order round the square so that its edges do not cross.
void Q1403Square(EPolygon& square, float x, float y, float half) {
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        square.AddPoint(x + dx, y + dy, TownLayout::kGround, false);
    square.SetClosed(true);
}

bool WriteQ1403Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    for (const auto& [key, value] : Mission2014_03Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    // The "mod:" prefix serves only the save; the output is recorded under the bare path, and only
    // once the save has succeeded.
    if (!doc.SaveFile(Q1403Wide(std::string("mod:") + kQ1403Info).GetText()))
        return Q1403Fail(out, std::string(kQ1403Info) + ": cannot write the file");
    return out.Record(kQ1403Info);
}

bool Q1403IsFirstFire(const std::string& name) {
    for (const char* fire : kQ1403FirstFires)
        if (name == fire) return true;
    return false;
}

// The objects the mission sets alight by name, which must have something to burn.
bool Q1403MustBurn(const std::string& name) {
    // The underscore separates a chain's sheds from its effect: spark01a_start and
    // spark01a_receiver match, spark01a does not. Searching anywhere in the name catches both
    // s2_firestarter01 and firestarter02.
    return Q1403IsFirstFire(name) || name.find("firestarter") != std::string::npos || name == "firelose" ||
           name == "firewarning" || (name.rfind("spark", 0) == 0 && name.find('_') != std::string::npos);
}

bool FillQ1403(MediaOut& out, EScene& scene, const MissionManifest& m) {
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 21;
    // The manifest must hold at least one camera, since the first also gives the starting view.
    // Camera heights count from the ground, so cutscene0 stands 3000 above it.
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    std::vector<EGenericObject*> placed;
    for (const ManifestActor& a : m.actors) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(Q1403Wide(std::string("mod:") + a.prototype));
        if (!prototype)
            return Q1403Fail(out, std::string("the 2014 pack's third map names a missing ") + a.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return Q1403Fail(out, std::string("no object of the prototype ") + a.prototype);
        object->LoadModel(nullptr);
        object->SetPosition(a.x, a.y, g);
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        object->SetRotation(Q1403Heading(a.heading));
        scene.AddActor(object, false);
        object->SetName(Q1403Wide(a.name));
        if (auto* person = dynamic_cast<EPerson*>(object); person && a.injured) {
            person->mLifeState = EPerson::kInjured;
            person->mLife = 0.5f * person->mMaxLife;
        }
        // The debris refers to its person by name, so debris_A1 stores "recoverableA1" and that
        // name must match the person's exactly.
        if (a.encloses) {
            object->mEnclosedPersonName = Q1403Wide(a.encloses);
            object->mHasEnclosedPerson = true;
            object->AddFlags(0x800);
        }
        auto* vehicle = dynamic_cast<EVehicle*>(object);
        // Type 0 in the manifest leaves the vehicle's type as it was created.
        if (vehicle && a.type) vehicle->SetVehicleType(a.type);
        if (vehicle && a.entering) {
            EStartEntryPoint* start = scene.CreateStartEntryPoint();
            start->SetName(Q1403Wide(std::string(a.name) + "_start"));
            start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
            // Points from the start point to the vehicle's place: supply_tlf goes from (900,
            // -4600) to (900, -3600), giving (0, 1000) and, normalized, (0, 1). The two places
            // must differ, or there is no direction to normalize.
            start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
            start->mDirection.Normalize();
            start->UpdateMarker();
            // Linked by ID because names repeat: both wave1 vehicles get a point called
            // wave1_start.
            vehicle->mStartEntryPointId = start->GetID();
            const std::string name = a.name;
            // True for wave2 and the supply_ vehicles; the squad's own vehicles also have start
            // points but do not wait.
            vehicle->mWaitForMission = name == kQ1403HeldBack || name.rfind(kQ1403ReservePrefix, 0) == 0;
        }
        placed.push_back(object);
    }
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    // What burns as the squad arrives: its stored state lights it again when the map loads.
    for (EGenericObject* object : placed) {
        const std::string name = object->GetNarrowName().GetText();
        if (!Q1403MustBurn(name)) continue;
        // Stops the whole map rather than writing one whose fire could never start. Receivers and
        // firestarters are checked here too, though only the first fires are lit below.
        if (object->mFireChildren.empty())
            return Q1403Fail(out, "the 2014 pack's third map has an object that cannot burn: " + name);
        if (Q1403IsFirstFire(name))
            for (EFireObject* fire : object->mFireChildren)
                if (fire) fire->Ignite(false);
    }
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(Q1403Wide(a.name));
        Q1403Square(area->mPolygon, a.x, a.y, a.half);
        area->SetTerrainType("Freely accessible");
        area->UpdateShape();
    }
    // The ways the squad's vehicles leave the map when sent home (north) and came in (south).
    const struct {
        const char* name;
        float x, y, dirY;
    } ways[] = {{kQ1403DriveOut, 0.0f, 4700.0f, 1.0f}, {kQ1403DriveIn, 0.0f, -4700.0f, 1.0f}};
    for (const auto& way : ways) {
        EStartEntryPoint* point = scene.CreateStartEntryPoint();
        point->SetName(Q1403Wide(way.name));
        point->mPosition = VisVector_cl(way.x, way.y, g, 1);
        // Both points face away from the middle of the map, (0, 1) at y 4700 and (0, -1) at y
        // -4700, whereas the vehicles' start points face inward.
        point->mDirection = VisVector_cl(0, way.dirY, 0, 1);
        point->UpdateMarker();
    }
    return true;
}

} // namespace

// A failure in the map part leaves the parameter file already written. Once BeginMapWriting has
// succeeded, EndMapWriting must run whatever the result, so the outcome is kept in a variable
// instead of returning early. The named cameras are cleared before the fill adds this mission's
// own.
bool WriteMission2014_03(MediaOut& out) {
    if (!WriteQ1403Info(out)) return false;
    const MissionManifest& manifest = Mission2014_03Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    DestroyNamedCameras();
    const bool ok = WriteSceneMap(out, mapFile, manifest.mapName,
                                  [&](EScene& scene) { return FillQ1403(out, scene, manifest); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
