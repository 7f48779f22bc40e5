/*
 * Writes the tenth mission's parameter file, two radar pictures and map from the tables in the
 * manifest header. WriteMission10 runs the steps in that order and stops at the first that fails,
 * so the map is only begun once the smaller files are out. The map itself is built in a live
 * scene: FillMission10 is handed to WriteSceneMap as a callback and turns manifest entries into
 * actors, areas, points and liquids. Failures come back as false, and those found here also leave
 * a message in the MediaOut.
 */
#include "tools/mediagen/m199.h"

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
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/liquid.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmath.h"
#include "platform/os/files.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/m199manifest.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mediagen {
namespace {

// Kept without a prefix because it is used two ways: with "mod:" in front to save the file, and
// bare for error texts and for Record.
constexpr const char* kMission10Info = "Specs/missions/mission10.xml";

BLWString M10Wide(const std::string& s) {
    return BLWString(s.c_str());
}

// Gives back false so that a caller can set the error and leave in one return statement.
bool M10Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// A turn about the vertical axis, in radians. The squad's 1.5708 makes the first column about (0,
// 1, 0), so an object's own x axis then points north.
VisMatrix3x3_cl M10Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// Adds the corners counter-clockwise from the south-west one. The liquid "chemical" at (-2500,
// 400) with half 250 runs from (-2750, 150) to (-2250, 650); half is half the side, not the whole.
void M10Square(EPolygon& square, float x, float y, float half, float z) {
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        square.AddPoint(x + dx, y + dy, z, false);
    square.SetClosed(true);
}

bool WriteMission10Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    // Each pair becomes one child element named after the key, so a key must be a valid XML
    // element name.
    for (const auto& [key, value] : Mission10Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(M10Wide(std::string("mod:") + kMission10Info).GetText()))
        return M10Fail(out, std::string(kMission10Info) + ": cannot write the file");
    return out.Record(kMission10Info);
}

// The valley's radar pictures are the first town's, before and after the flood.
bool WriteMission10Radar(MediaOut& out) {
    std::ifstream in(out.Root() + "/Maps/2012_fp1.dds", std::ios::binary);
    if (!in) return M10Fail(out, "the tenth mission's radar needs Maps/2012_fp1.dds");
    // The picture is read whole and written unchanged under both names, so the two pictures are
    // identical.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return out.Write("Maps/2012_m10.dds", bytes) && out.Write("Maps/2012_m10_2.dds", bytes);
}

bool FillMission10(MediaOut& out, EScene& scene, const MissionManifest& m) {
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 10;
    // The manifest must list at least one camera, and its first entry doubles as the map's
    // starting view: here "cutscene0", 3000 above the ground at (0, -5000).
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    std::vector<EGenericObject*> placed;
    for (const ManifestActor& a : m.actors) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(M10Wide(std::string("mod:") + a.prototype));
        // One missing prototype fails the whole map, and the message carries its path.
        if (!prototype)
            return M10Fail(out, std::string("the tenth mission's map names a missing ") + a.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return M10Fail(out, std::string("no object of the prototype ") + a.prototype);
        object->LoadModel(nullptr);
        object->SetPosition(a.x, a.y, g);
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        object->SetRotation(M10Heading(a.heading));
        scene.AddActor(object, false);
        // Names may repeat: three emitters share "s1_par_w2", so a name can stand for a group.
        object->SetName(M10Wide(a.name));
        if (a.encloses) {
            object->mEnclosedPersonName = M10Wide(a.encloses);
            object->mHasEnclosedPerson = true;
            object->AddFlags(0x800);
        }
        auto* vehicle = dynamic_cast<EVehicle*>(object);
        if (vehicle && a.entering) {
            EStartEntryPoint* start = scene.CreateStartEntryPoint();
            start->SetName(M10Wide(std::string(a.name) + "_start"));
            start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
            // Points from the entry point to the vehicle's place: "squad_tlf" comes from (-300,
            // -4700) to (-300, -3300), giving (0, 1400), which is normalized to due north. An
            // entering actor therefore needs a start that differs from its place.
            start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
            start->mDirection.Normalize();
            start->UpdateMarker();
            vehicle->mStartEntryPointId = start->GetID();
            // True when the name begins with the prefix: "supply_nef" waits, "squad_tlf" does not.
            // Vehicles without an entry, such as "second_rw", never get here.
            vehicle->mWaitForMission = std::string(a.name).rfind(kM10ReservePrefix, 0) == 0;
        }
        placed.push_back(object);
    }
    // A second pass, run once all actors are in the scene, applies the position and rotation each
    // object already holds.
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(M10Wide(a.name));
        M10Square(area->mPolygon, a.x, a.y, a.half, g);
        // The water zones of the second scene; the mission opens them for the first.
        const std::string name = a.name;
        // Tested by prefix, so "s2_diverzonevictim1" becomes a diver zone just as "s2_diverzone1"
        // does.
        area->SetTerrainType(name.rfind("s2_diverzone", 0) == 0   ? "Diver"
                             : name.rfind("s2_deepwater", 0) == 0 ? "Deep Water"
                                                                  : "Freely accessible");
        area->UpdateShape();
    }
    for (const M10Point& p : Mission10Points()) {
        EStartEntryPoint* point = scene.CreateStartEntryPoint();
        point->SetName(M10Wide(p.name));
        point->mPosition = VisVector_cl(p.x, p.y, g, 1);
        point->mDirection = VisVector_cl(0, 1, 0, 1);
        point->UpdateMarker();
    }
    for (const M10Liquid& l : Mission10Liquids()) {
        ELiquid* water = scene.CreateLiquid();
        water->SetName(M10Wide(l.name));
        // A film a little above the ground, so that it shows over it.
        const float z = g + 3;
        M10Square(water->mPoints, l.x, l.y, l.half, z);
        // The box is flat, with both corners at the film's height, and must cover the same square
        // as the polygon above.
        water->mBoxMin = VisVector_cl(l.x - l.half, l.y - l.half, z, 1);
        water->mBoxMax = VisVector_cl(l.x + l.half, l.y + l.half, z, 1);
        water->SetUpdateHeight(false);
    }
    return true;
}

} // namespace

bool WriteMission10(MediaOut& out) {
    if (!WriteMission10Info(out) || !WriteMission10Radar(out)) return false;
    const MissionManifest& manifest = Mission10Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    DestroyNamedCameras();
    const bool ok = WriteSceneMap(out, mapFile, manifest.mapName,
                                  [&](EScene& scene) { return FillMission10(out, scene, manifest); });
    // Reached whether or not the map was written, since the result is held in ok; returning early
    // would leave map writing open.
    EndMapWriting();
    return ok;
}

} // namespace mediagen
