/*
 * Writes a mission's parameter file and then its map, stopping at the first step that fails. The
 * parameters become an XML list of keys and values, while the map is filled by a callback that
 * works through the manifest's cameras, actors, areas, paths and triggers. The order inside that
 * callback matters: the shared leaving point must exist before the vehicles that store its id, and
 * fires are lit only after all actors stand in the scene. Names tie the parts together, since a
 * person finds his path by the name stored with him.
 */
#include "tools/mediagen/pack2014_04.h"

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
#include "tools/mediagen/pack2014_04manifest.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mediagen {
namespace {

constexpr const char* kMission2014_04Info = "Specs/missions/missionq14_04.xml";

BLWString Q1404Wide(const std::string& s) {
    return BLWString(s.c_str());
}

// The result is false in all cases, so a caller can report an error and leave in a single return
// statement.
bool Q1404Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// Turns about the z axis by an angle in radians; the columns are where the x, y and z axes end up.
// A heading of 1.5708 sends the x axis to about (0, 1, 0), so the actor is turned towards +y.
VisMatrix3x3_cl Q1404Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// The corners run counter-clockwise from the lowest x and y, and half is half a side, not the
// whole. Centre (-900, 2100) with half 300 gives (-1200, 1800), (-600, 1800), (-600, 2400) and
// (-1200, 2400).
void Q1404Square(EPolygon& square, float x, float y, float half) {
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        square.AddPoint(x + dx, y + dy, TownLayout::kGround, false);
    square.SetClosed(true);
}

bool WriteMission2014_04Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    // Each key becomes an element name, so it must be a valid XML name without spaces.
    // CS_BombWave1 yields an element of that name whose attribute "value" is 0.5.
    for (const auto& [key, value] : Mission2014_04Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(Q1404Wide(std::string("mod:") + kMission2014_04Info).GetText()))
        return Q1404Fail(out, std::string(kMission2014_04Info) + ": cannot write the file");
    return out.Record(kMission2014_04Info);
}

bool FillMission2014_04(MediaOut& out, EScene& scene, const MissionManifest& m) {
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    // The town's boundaries: the vehicles that come in and those sent home start and end
    // beyond them, where they leave the game with what they carry.
    for (auto [bounds, half] : {std::pair{&scene.mMapOuterBoundaries, TownLayout::kExtent},
                                std::pair{&scene.mMapInnerBoundaries, TownLayout::kInner}}) {
        *bounds = std::make_unique<EPolygon>();
        Q1404Square(**bounds, 0, 0, half);
    }
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 9;
    // The first camera of the manifest doubles as the starting view, so the list must not be empty
    // and its order matters. Camera heights count from the ground, hence the added g.
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    // Where the later vehicles leave the map, and those of the first wave when sent home.
    EStartEntryPoint* later = scene.CreateStartEntryPoint();
    later->SetName(BLWString(u"later_cars"));
    later->mPosition = VisVector_cl(kQ1404LaterCarsX, kQ1404LaterCarsY, g, 1);
    later->mDirection = VisVector_cl(0, 1, 0, 1);
    later->UpdateMarker();

    std::vector<EGenericObject*> placed;
    // Index of the next way to hand out. The manifest builds its paths by walking the same actors
    // in the same order, so the second fanatic, terrorist_2a, gets fanaticway_2a, which begins
    // where he stands. Reordering the actors without the ways would mix them up.
    size_t fanatics = 0;
    for (const ManifestActor& a : m.actors) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(Q1404Wide(std::string("mod:") + a.prototype));
        if (!prototype)
            return Q1404Fail(out, std::string("the rocket launch's map names a missing ") + a.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return Q1404Fail(out, std::string("no object of the prototype ") + a.prototype);
        object->LoadModel(nullptr);
        object->SetPosition(a.x, a.y, g);
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        object->SetRotation(Q1404Heading(a.heading));
        scene.AddActor(object, false);
        // Names need not be unique: four vehicles share "wave1", so a name can stand for a whole
        // group.
        object->SetName(Q1404Wide(a.name));
        // The prefix tests on this name call rfind with position 0, which can match only at the
        // very start.
        const std::string name = a.name;
        // The casts here and below give null for other classes, so the real class of the created
        // object decides what is set, not the kind given in the manifest.
        auto* person = dynamic_cast<EPerson*>(object);
        // The fanatics are gangsters; the mission hides them until each one's time, then
        // each walks his own way to a bomb site.
        if (person && name.rfind(kQ1404FanaticPrefix, 0) == 0) {
            person->SetRole(EPerson::kRoleGangster, false);
            // Checked before the array is read: there are thirteen ways, so a fourteenth fanatic
            // fails the map.
            if (fanatics >= std::size(kQ1404FanaticWays))
                return Q1404Fail(out, "the rocket launch's map has more fanatics than ways: " + name);
            person->mStandardPathName = Q1404Wide(kQ1404FanaticWays[fanatics++]);
        }
        if (person && a.injured) {
            person->mLifeState = EPerson::kInjured;
            person->mLife = 0.5f * person->mMaxLife;
        }
        auto* vehicle = dynamic_cast<EVehicle*>(object);
        // Type 0 in the manifest leaves the type the vehicle already has.
        if (vehicle && a.type) vehicle->SetVehicleType(a.type);
        // The default for each vehicle; those that enter from outside replace it below with a
        // start point of their own.
        if (vehicle) vehicle->mStartEntryPointId = later->GetID();
        if (vehicle && a.entering) {
            EStartEntryPoint* start = scene.CreateStartEntryPoint();
            start->SetName(Q1404Wide(name + "_start"));
            start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
            // Points from the start to the waiting place, so the two must differ. From (-300,
            // -4600) to (-300, -3000) the difference is (0, 1600), straight along +y.
            start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
            start->mDirection.Normalize();
            start->UpdateMarker();
            vehicle->mStartEntryPointId = start->GetID();
            // The police teams' vans wait until the mission calls them.
            vehicle->mWaitForMission = name.rfind("mtw_", 0) == 0;
        }
        placed.push_back(object);
    }
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(Q1404Wide(a.name));
        // The area "explosion", centred at (0, 2300) with half 1100, covers y from 1200 to 3400
        // and so takes in both bomb sites at y 2100.
        Q1404Square(area->mPolygon, a.x, a.y, a.half);
        area->SetTerrainType("Road");
        area->UpdateShape();
    }
    // What burns must have something to burn; what burns as the squad arrives is stored
    // burning, which lights it again when the map loads.
    for (EGenericObject* object : placed) {
        const std::string name = object->GetNarrowName().GetText();
        bool first = false;
        for (const char* fire : kQ1404FirstFires) first = first || name == fire;
        // Three cases follow: burning_store1 must be able to burn and is lit now,
        // westgateexplosion_burn must be able to burn but stays unlit, and rocket_tower is not
        // checked at all.
        const bool burns = first || name == "firelose" || name.find("_burn") != std::string::npos;
        if (burns && object->mFireChildren.empty())
            return Q1404Fail(out, "the rocket launch's map has an object that cannot burn: " + name);
        if (first)
            for (EFireObject* fire : object->mFireChildren)
                if (fire) fire->Ignite(false);
    }
    // These paths carry the names stored in mStandardPathName above; both sides take them from
    // kQ1404FanaticWays.
    AddManifestPaths(scene, m, g);
    AddManifestTriggers(scene, m);
    return true;
}

} // namespace

bool WriteMission2014_04(MediaOut& out) {
    // Done before map writing begins, so a failure here can return at once with nothing to close.
    if (!WriteMission2014_04Info(out)) return false;
    const MissionManifest& manifest = Mission2014_04Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    DestroyNamedCameras();
    // The result is kept rather than returned directly, so that EndMapWriting runs after a failed
    // map as well.
    const bool ok = WriteSceneMap(out, mapFile, manifest.mapName,
                                  [&](EScene& scene) { return FillMission2014_04(out, scene, manifest); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
