/*
 * Writes a mission's parameter XML and then builds its map scene from a static manifest. The entry
 * point at the end stops at the first step that fails: parameters, media, then the map, whose
 * scene is filled through a callback between the begin and end of map writing. The fill creates
 * the actors, settles their transforms in a second pass and then adds the areas. Errors raised
 * here are stored in the shared MediaOut and travel back as false.
 */
#include "tools/mediagen/pack2013_04.h"

#include "Game/BaseGameEntity.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/ambientpolygon.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/mission2013_04media.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/pack2013_04manifest.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <string>
#include <vector>

namespace mediagen {
namespace {

constexpr const char* kQ1304Info = "Specs/missions/missionq13_04.xml";

BLWString Q1304Wide(const std::string& s) {
    return BLWString(s.c_str());
}

bool Q1304Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// Builds a turn about the z axis, with the heading in radians. The first column is where the
// object's own x axis ends up: heading 0 gives (1, 0, 0), and the squad's 1.5708 gives about (0,
// 1, 0), towards +y.
VisMatrix3x3_cl Q1304Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// The half value is half the side, and the corners run counter-clockwise from the lowest x and y.
// The arena at (0, 1800) with half 500 goes (-500, 1300), (500, 1300), (500, 2300), (-500, 2300).
void Q1304Square(EPolygon& square, float x, float y, float half) {
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        square.AddPoint(x + dx, y + dy, TownLayout::kGround, false);
    square.SetClosed(true);
}

bool WriteQ1304Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    for (const auto& [key, value] : Mission2013_04Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    // Only the save takes the "mod:" prefix; the record and the error text use the bare path. The
    // file is recorded only after the save worked.
    if (!doc.SaveFile(Q1304Wide(std::string("mod:") + kQ1304Info).GetText()))
        return Q1304Fail(out, std::string(kQ1304Info) + ": cannot write the file");
    return out.Record(kQ1304Info);
}

bool FillQ1304(MediaOut& out, EScene& scene, const MissionManifest& m) {
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 17;
    // Needs at least one camera in the manifest, and the first entry becomes the start view: here
    // "cutscene0" at (0, -5000), 3000 above the ground.
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    std::vector<EGenericObject*> placed;
    for (const ManifestActor& a : m.actors) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(Q1304Wide(std::string("mod:") + a.prototype));
        if (!prototype)
            return Q1304Fail(out, std::string("the 2013 pack's fourth map names a missing ") + a.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return Q1304Fail(out, std::string("no object of the prototype ") + a.prototype);
        object->LoadModel(nullptr);
        object->SetPosition(a.x, a.y, g);
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        object->SetRotation(Q1304Heading(a.heading));
        scene.AddActor(object, false);
        object->SetName(Q1304Wide(a.name));
        if (auto* person = dynamic_cast<EPerson*>(object); person && a.injured) {
            person->mLifeState = EPerson::kInjured;
            person->mLife = 0.5f * person->mMaxLife;
        }
        // The pool takes "Cool" though it is no fire of its own.
        if (std::string(a.name) == "magmapool") object->AddFlags(kQ1304CoolableFlag);
        // The rubble stores its person by name, not by pointer, so the order of the two in the
        // manifest does not matter here; "rubble_BA01" carries "BA01".
        if (a.encloses) {
            object->mEnclosedPersonName = Q1304Wide(a.encloses);
            object->mHasEnclosedPerson = true;
            object->AddFlags(0x800);
        }
        auto* vehicle = dynamic_cast<EVehicle*>(object);
        if (vehicle && a.type) vehicle->SetVehicleType(a.type);
        if (vehicle && a.entering) {
            EStartEntryPoint* start = scene.CreateStartEntryPoint();
            start->SetName(Q1304Wide(std::string(a.name) + "_start"));
            start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
            // Target minus start: "squad_tlf" comes from (-400, -4700) to (-400, -2900), so (0,
            // 1800) points along +y. The two points must differ, or there is no length to
            // normalise.
            start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
            start->mDirection.Normalize();
            start->UpdateMarker();
            vehicle->mStartEntryPointId = start->GetID();
            const std::string name = a.name;
            // Exact match for "s2", prefix match for the reserves, since rfind from position 0 can
            // match only at the very start: "supply_tlf" waits, "squad_tlf" does not.
            vehicle->mWaitForMission = name == kQ1304DelayedName || name.rfind(kQ1304ReservePrefix, 0) == 0;
        }
        placed.push_back(object);
    }
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(Q1304Wide(a.name));
        Q1304Square(area->mPolygon, a.x, a.y, a.half);
        area->SetTerrainType("Road");
        area->UpdateShape();
    }
    // The pool's hum: hidden until the pool breaks out.
    EAmbientPolygon* ambience = scene.CreateAmbientPolygon();
    if (!ambience) return Q1304Fail(out, "the 2013 pack's fourth map cannot hold an ambient area");
    ambience->SetName(Q1304Wide(kQ1304Ambience));
    // Twice the arena's half side, so 1000: the sound area spans x from -1000 to 1000 and y from
    // 800 to 2800.
    Q1304Square(ambience->mPolygon, kQ1304PoolX, kQ1304PoolY, kQ1304ArenaHalf * 2.0f);
    ambience->mSoundName = BLWString(u"magmapool_hot.wav");
    return true;
}

} // namespace

bool WriteMission2013_04(MediaOut& out) {
    if (!WriteQ1304Info(out) || !WriteMission2013_04Media(out)) return false;
    const MissionManifest& manifest = Mission2013_04Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    DestroyNamedCameras();
    const bool ok = WriteSceneMap(out, mapFile, manifest.mapName,
                                  [&](EScene& scene) { return FillQ1304(out, scene, manifest); });
    // Runs whether or not the fill worked, so that a successful BeginMapWriting is paired with its
    // end; this is why the result is kept in ok and not returned at once.
    EndMapWriting();
    return ok;
}

} // namespace mediagen
