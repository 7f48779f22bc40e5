/*
 * Writes a mission's parameter file as XML and then its map, which it builds in a scene from the
 * manifest. WriteMission08 runs the steps in order: the parameter file, the check of the prisoner
 * transport's prototype, and the scene, which WriteSceneMap has FillMission08 fill between
 * BeginMapWriting and EndMapWriting. FillMission08 places the actors first and only then goes over
 * them again by name to link persons to houses and light the first fire. A failing step returns
 * false, and those found here leave their reason in MediaOut.
 */
#include "tools/mediagen/m197b.h"

#include "Game/BaseGameEntity.h"
#include "Game/effects/EFireObject.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/scene/scene.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmath.h"
#include "platform/os/files.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/m197bmanifest.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <string>
#include <vector>

namespace mediagen {
namespace {

// Kept without "mod:", since Record takes the bare path while SaveFile needs the prefix put before
// it.
constexpr const char* kMission08Info = "Specs/missions/mission08.xml";

BLWString M08Wide(const std::string& s) {
    return BLWString(s.c_str());
}

// The result is false on every call, so a caller can store the error and leave in one return
// statement.
bool M08Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// A turn about the vertical axis by an angle in radians. The columns are the turned x, y and z
// axes: a heading of 1.5708, a quarter turn, gives about (0, 1, 0) as the first column, so the
// object's own x axis points along the map's +y.
VisMatrix3x3_cl M08Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

bool WriteMission08Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    // Each pair becomes one element named after its key, in the list's order: {"SupplyCountRW",
    // "2"} is written as an element SupplyCountRW whose attribute value is "2".
    for (const auto& [key, value] : Mission08Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(M08Wide(std::string("mod:") + kMission08Info).GetText()))
        return M08Fail(out, std::string(kMission08Info) + ": cannot write the file");
    return out.Record(kMission08Info);
}

// The length test must come first: the sizes are unsigned, so with a text shorter than the ending
// the subtraction would wrap round to a huge start position and compare would throw.
bool M08EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool FillMission08(MediaOut& out, EScene& scene, const MissionManifest& m) {
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 15;
    // The opening view is the first camera location, so the manifest must list at least one:
    // front() on an empty list is undefined. The manifest's z counts from the ground, hence g is
    // added here and for each location below.
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    // Holds the objects in the manifest's order for the passes below, which need all actors
    // present: a person may be listed before or after the house it belongs to.
    std::vector<EGenericObject*> placed;
    for (const ManifestActor& a : m.actors) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(M08Wide(std::string("mod:") + a.prototype));
        if (!prototype)
            return M08Fail(out, std::string("the eighth mission's map names a missing ") + a.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return M08Fail(out, std::string("no object of the prototype ") + a.prototype);
        // The sparks hang between the houses they jump across.
        const float z = M08EndsWith(a.name, "_sparks") ? kM08SparksHeight : 0.0f;
        object->LoadModel(nullptr);
        object->SetPosition(a.x, a.y, g + z);
        // In this placement mode the offset carries the whole height, ground included: g + 500 for
        // an actor whose name ends in "_sparks", plain g for another.
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g + z;
        object->SetRotation(M08Heading(a.heading));
        scene.AddActor(object, false);
        object->SetName(M08Wide(a.name));
        // State and life are set together, so an injured person starts with half of the maximum
        // life and not with full health.
        if (auto* person = dynamic_cast<EPerson*>(object); person && a.injured) {
            person->mLifeState = EPerson::kInjured;
            person->mLife = 0.5f * person->mMaxLife;
        }
        auto* vehicle = dynamic_cast<EVehicle*>(object);
        // Only vehicles marked as entering get a start point, so the plane, which stands on its
        // field, has none. The direction runs from the start to the parking place: "squad_tlf"
        // goes from (-120, -4700) to (-120, -3300), which gives (0, 1400) and, normalized, (0, 1).
        // The two places must differ, or there is no direction to normalize.
        if (vehicle && a.entering) {
            EStartEntryPoint* start = scene.CreateStartEntryPoint();
            start->SetName(M08Wide(std::string(a.name) + "_start"));
            start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
            start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
            start->mDirection.Normalize();
            start->UpdateMarker();
            vehicle->mStartEntryPointId = start->GetID();
            // rfind with position 0 looks at the name's beginning alone, so "supply_tlf" waits and
            // "squad_tlf" does not.
            vehicle->mWaitForMission = std::string(a.name).rfind(kM08ReservePrefix, 0) == 0;
        }
        placed.push_back(object);
    }
    // A pass of its own, run once all actors are in the scene and before persons are put into
    // houses or a fire is lit.
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    // Each big house's civilian waits inside it ("house01person" in "bighouse01"), so that
    // the ladder's basket and a jump pad bring them out.
    for (EGenericObject* object : placed) {
        auto* person = dynamic_cast<EPerson*>(object);
        const std::string name = object->GetNarrowName().GetText();
        // Thirteen is the length of "house01person", so the number must have two digits. Other
        // persons, such as "tourist" or "squad_ff1", fail the test and stay outdoors.
        if (!person || name.size() != 13 || name.rfind("house", 0) != 0 || !M08EndsWith(name, "person"))
            continue;
        // The first seven characters are "house01", which makes "bighouse01".
        const std::string house = "big" + name.substr(0, 7);
        for (EGenericObject* other : placed)
            if (auto* open = dynamic_cast<EOpenHouse*>(other);
                open && house == other->GetNarrowName().GetText())
                person->SetContainingHouse(open);
        // A person matching the name pattern must have found its house, otherwise the map is
        // refused. A civilian added to the manifest therefore needs a big house with the same
        // number.
        if (!person->GetContainingHouse())
            return M08Fail(out, "the eighth mission's map has no " + house + " for " + name);
    }
    // The fire that is already burning as the squad arrives: its stored state lights it
    // again when the map loads.
    for (EGenericObject* object : placed) {
        // Compare gives 0 for equal names, so everything but the first fire's house is passed
        // over.
        if (object->GetNarrowName().Compare(kM08FirstFire) != 0) continue;
        if (object->mFireChildren.empty())
            return M08Fail(out, std::string("the eighth mission's first fire has nothing to burn: ") +
                                    kM08FirstFire);
        // Null entries in the list are skipped, and the others are all lit.
        for (EFireObject* fire : object->mFireChildren)
            if (fire) fire->Ignite(false);
    }
    return true;
}

} // namespace

// Built on the first call and shared afterwards, so the returned reference stays valid. The values
// are kept as text because they go into the XML attributes unchanged.
const std::vector<std::pair<std::string, std::string>>& Mission08Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"Hint04Time", "30.0"},
        {"Hint13Time", "90.0"},
        {"Hint14Time", "60.0"},
        {"Hint17Time", "180.0"},
        {"TimeIsFirePlaneReady", "30.0"},
        {"TimeFireJump", "60.0"},
        {"SupplyCountNEF", "1"},
        {"SupplyCountRTW", "1"},
        {"SupplyCountDLK", "1"},
        {"SupplyCountLFKF", "1"},
        {"SupplyCountRW", "2"},
        {"SupplyCountTLF", "2"},
        // The squad brings one prisoner transport: losing it calls the reserve.
        {"SupplyCountGTW", "1"},
        {"SupplyCountGTF", "2"},
        {"SupplyCountBH", "1"},
        {"SupplyCountDoctor", "2"},
        {"SupplyCountParamedicTeam", "2"},
        {"SupplyCountFirefighter", "6"},
        {"SupplyCountPolice", "5"},
        {"NumberOfBurntHousesToPlayHint11", "3"},
        {"NumberOfBurntHousesToPlayHint12", "5"},
        {"NumberOfDeadPersonToPlayHint16", "3"},
        // The limits the mission's own defaults leave at 0: five dead civilians, three dead
        // squad members or six burnt houses lose it, so that a district fire with a few
        // losses can still be won.
        {"MaxDeadCivilian", "5"},
        {"MaxDeadSquads", "3"},
        {"MaxBurntHouses", "6"},
        {"Cutscene01_CameraSpeedinMeters", "5.0"},
    };
    return parameters;
}

// The parameter file comes first, and if it fails no map is begun. Once BeginMapWriting has
// succeeded, errors are carried in ok instead of returning at once, so that EndMapWriting is
// reached in each case.
bool WriteMission08(MediaOut& out) {
    if (!WriteMission08Info(out)) return false;
    const MissionManifest& manifest = Mission08Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    // The prisoner transport, one in the squad and one in reserve, is a vehicle of the
    // catalogue (objects.cpp): its hold behind a back door takes the arrested persons the
    // officers lead to it.
    auto* transport = dynamic_cast<EPrototypeVehicle*>(GetPrototypeManager()->GetPrototype(
        BLWString((std::string("mod:") + kM08PrisonerTransport).c_str())));
    // The pointer is tested first, as it is null when the prototype is missing or is no vehicle.
    // The type must be the 300 that the manifest gives "squad_gtw" and "supply_gtw", and the hold
    // needs at least six places.
    bool ok = transport && transport->mTaskType == 300 && transport->mNumTransports >= kM08PrisonerPlaces;
    if (!ok)
        out.SetError(std::string("the eighth mission needs its prisoner transport ") + kM08PrisonerTransport);
    // Comes before the scene is filled, because FillMission08 adds the named camera locations of
    // this map.
    DestroyNamedCameras();
    if (ok)
        ok = WriteSceneMap(out, mapFile, manifest.mapName,
                           [&](EScene& scene) { return FillMission08(out, scene, manifest); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
