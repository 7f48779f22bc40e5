/*
 * Builds the parameter XML, two prototypes and the map of another extra mission from its manifest.
 * Parameters and prototypes come first, because the map is filled by looking prototypes up by
 * path. Beyond placing actors and areas, the fill sets up states between them: injured persons,
 * persons enclosed in a vehicle or object, one burning house out of two with the same name, and a
 * person put inside an open house. Several of these links rest on names, so renaming an actor in
 * the manifest can break them. Errors are stored in the MediaOut and passed up as false.
 */
#include "tools/mediagen/extra_d03.h"

#include "Game/effects/EFireObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/extra_d03manifest.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/town.h"
#include "tools/mediagen/towndistricts.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace mediagen {
namespace {

constexpr const char* kMissionD03Info = "Specs/missions/missiond03.xml";
// The scientist houses stand for the district's hall, the barrier for a heap of debris.
constexpr const char* kD03ScientistModel = "Models/Houses/Industry/hall01.MODEL";
constexpr const char* kD03DummyModel = "Models/Objects/Debris/debris01.MODEL";

BLWString D03Wide(const std::string& s) {
    return BLWString(s.c_str());
}

// Lets a caller store the error and return false in one statement.
bool D03Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// The angle is in radians, counter-clockwise seen from above: a quarter turn, 1.5708, takes the
// first column from (1, 0, 0) to about (0, 1, 0).
VisMatrix3x3_cl D03Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// Depends on the parameter list alone, so it can run before any map work. Each of the three steps,
// folder, save and record, has to succeed for a true result.
bool WriteMissionD03Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    for (const auto& [key, value] : MissionD03Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(D03Wide(std::string("mod:") + kMissionD03Info).GetText()))
        return D03Fail(out, std::string(kMissionD03Info) + ": cannot write the file");
    return out.Record(kMissionD03Info);
}

// The scientist house gets two entries, the dummy an empty list. Three actors share the dummy
// prototype, "S01_DUMMY", "site3_crate" and "rubble01", so a change to it touches them all.
bool WriteMissionD03Prototypes(MediaOut& out) {
    return TownWritePrototype(out, EPrototype::kHouse, kD03ScientistHouse, kD03ScientistModel,
                              {{-250, 0, 250, 220, 0}, {250, 0, 250, 220, 0}}) &&
           TownWritePrototype(out, EPrototype::kObject, kD03Dummy, kD03DummyModel, {});
}

// Every fire of the object burns.
bool FillMissionD03(MediaOut& out, EScene& scene, const MissionManifest& m) {
    // Added to the cameras' heights and used directly as the height of actors, start points and
    // area corners.
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 15;
    // The manifest must list a camera, as front() is undefined on an empty vector. The first one,
    // "cutscene0", also sets the start view.
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    std::vector<EGenericObject*> placed;
    // Names already set alight. It lives across the whole actor loop, which is what limits the
    // fire to the first actor of a name.
    std::set<std::string> burnt;
    for (const ManifestActor& a : m.actors) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(D03Wide(std::string("mod:") + a.prototype));
        // One unknown prototype ends the whole map, with the path in the error text; the actors
        // placed before it stay in the scene.
        if (!prototype)
            return D03Fail(out, std::string("the third extra mission's map names a missing ") + a.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return D03Fail(out, std::string("no object of the prototype ") + a.prototype);
        object->LoadModel(nullptr);
        object->SetPosition(a.x, a.y, g);
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        object->SetRotation(D03Heading(a.heading));
        scene.AddActor(object, false);
        object->SetName(D03Wide(a.name));
        // A std::string, so the comparison with the burning names below compares characters and
        // not addresses.
        const std::string name = a.name;
        // Injury applies to persons alone; the flag on another kind of actor has no effect. An
        // injured person starts with half of the maximum, so 50 out of 100.
        if (auto* person = dynamic_cast<EPerson*>(object); person && a.injured) {
            person->mLifeState = EPerson::kInjured;
            person->mLife = 0.5f * person->mMaxLife;
        }
        if (auto* vehicle = dynamic_cast<EVehicle*>(object)) {
            // The cars on the sites and the cable car have type 0 and keep the type they were
            // created with.
            if (a.type) vehicle->SetVehicleType(a.type);
            // True when the name starts with the prefix: "reserve_itw" waits, "squad_rtw" does
            // not.
            vehicle->mWaitForMission = name.rfind(kD03ReservePrefix, 0) == 0;
            if (a.entering) {
                // "reserve_itw" comes from (-4700, 2400) to (-2800, 2400), so its direction is
                // (1900, 0) before and (1, 0) after normalising. Equal positions would leave a
                // zero vector.
                EStartEntryPoint* start = scene.CreateStartEntryPoint();
                start->SetName(D03Wide(name + "_start"));
                start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
                start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
                start->mDirection.Normalize();
                start->UpdateMarker();
                vehicle->mStartEntryPointId = start->GetID();
            }
            // The cable car's passenger counts as inside it.
            if (a.encloses) {
                // The link is a name, not a pointer, so "tram_person" may come after "tram" in the
                // manifest. Nothing here checks that a person of that name exists; a typing error
                // would pass unnoticed.
                vehicle->mEnclosedPersonName = D03Wide(a.encloses);
                vehicle->AddFlags(EVehicle::kFlagEnclosedPerson);
            }
        } else if (a.encloses) {
            // Reached when the actor is no vehicle, as "rubble01" with "T01" under it. Here the
            // name goes together with a bool and a flag, while a vehicle takes a flag of its own.
            object->mEnclosedPersonName = D03Wide(a.encloses);
            object->mHasEnclosedPerson = true;
            object->AddFlags(0x800);
        }
        // Only the first of the burning houses of that name burns: the second catching fire
        // as well costs the person beside them his life.
        for (const char* burning : kD03BurningAtStart)
            if (name == burning && !burnt.count(name)) {
                // With two houses called "scientist_burn", the one at x -1000 comes first and
                // burns; for the one at x 3000 the name is already in the set. Swapping them in
                // the manifest would light the house near "W03" at x 2450 instead.
                SetBurningAtStart(*object);
                burnt.insert(name);
            }
        placed.push_back(object);
    }
    // Runs once all actors are in the scene and hands each its current position and rotation
    // again.
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    // The woman at the window waits inside the open house, from where she jumps.
    EOpenHouse* openHouse = nullptr;
    EPerson* atWindow = nullptr;
    // Searching after the actor loop makes the order of house and person in the manifest
    // irrelevant. Type and exact name must both match, and if several actors matched, the last
    // would win.
    for (EGenericObject* object : placed) {
        if (auto* house = dynamic_cast<EOpenHouse*>(object);
            house && object->GetName() == BLWString(u"W02_Openhouse"))
            openHouse = house;
        if (auto* person = dynamic_cast<EPerson*>(object); person && object->GetName() == BLWString(u"W02"))
            atWindow = person;
    }
    // A missing or renamed "W02" or "W02_Openhouse" stops the map here, so the call below has both
    // pointers set.
    if (!openHouse || !atWindow)
        return D03Fail(out, "the third extra mission's map has no open house with W02");
    atWindow->SetContainingHouse(openHouse);
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(D03Wide(a.name));
        // Corners in order round the square, at half a side from the centre. The area "W03" at
        // (2450, 3850) with 150 spans x 2300 to 2600 and y 3700 to 4000, with the person "W03" at
        // its centre.
        for (const auto& [dx, dy] :
             {std::pair{-a.half, -a.half}, {a.half, -a.half}, {a.half, a.half}, {-a.half, a.half}})
            area->mPolygon.AddPoint(a.x + dx, a.y + dy, g, false);
        // The polygon is closed after its last corner, and the shape is updated once outline and
        // terrain type are set.
        area->mPolygon.SetClosed(true);
        area->SetTerrainType("Road");
        area->UpdateShape();
    }
    return true;
}

} // namespace

// The list is created once and shared by reference. Keys are written out literally, so the leading
// "m" that some carry and others lack must stay as it is. Nothing checks for a key entered twice;
// it would appear twice in the file.
const std::vector<std::pair<std::string, std::string>>& MissionD03Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"CutSceneMissionStartWaitOnStart", "2.0"},
        {"CutSceneMissionStartCamSpeed", "5.0"},
        {"mCutSceneW01TransitionTime", "1.5"},
        {"mCutSceneW02TransitionTime", "1.5"},
        {"mCutSceneW03TransitionTime", "1.5"},
        {"mCutSceneTramTransitionTime", "2.0"},
        {"mCutSceneW01Duration", "4.0"},
        {"mCutSceneW02Duration", "4.0"},
        {"mCutSceneW03Duration", "4.0"},
        {"mCutSceneTramDuration", "6.0"},
        {"mCutSceneTramSound", "2.0"},
        {"mCutSceneTramSound2", "3.5"},
        {"NumDoctorsInjuredCounterToCallSupply", "2"},
        {"NumParamedicsInjuredCounterToCallSupply", "2"},
        {"NumFirefightersInjuredCounterToCallSupply", "7"},
        {"WS01Time", "420"},
        {"WS02Time", "280"},
        {"Hint03Time", "120"},
        {"Hint04Time", "180"},
        {"Hint05Time", "300"},
        {"Hint06Time", "60"},
        {"Hint08Time", "45"},
        {"Hint09Time", "90"},
        {"Hint10Time", "240"},
        {"Hint11Time", "300"},
        {"Hint12Time", "330"},
        {"Hint13Time", "90"},
        {"Hint14Time", "210"},
        {"Hint17Time", "60"},
        {"Hint18Time", "250"},
        {"Hint19Time", "170"},
        {"Hint11RepeatTimer", "120"},
        {"Hint12RepeatTimer", "120"},
        {"Hint19RepeatTimer", "90"},
        {"TramFallsTimer", "240"},
        {"TramLoopAnimTimer", "60"},
        {"TramPlaySoundTimer", "10"},
        {"FailedNumDeadPersons", "5"},
        {"mHint16NumOfPersonsKilled", "3"},
    };
    return parameters;
}

bool WriteMissionD03(MediaOut& out) {
    // The || stops at the first failure, so no map is begun without its parameters and prototypes.
    if (!WriteMissionD03Info(out) || !WriteMissionD03Prototypes(out)) return false;
    const MissionManifest& manifest = MissionD03Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    // Comes before the fill, which adds this map's six camera locations; run afterwards, it would
    // act on those.
    DestroyNamedCameras();
    // The lambda captures by reference, which holds because out and the static manifest outlive
    // the call. No return may be put between here and EndMapWriting, or the begun map writing
    // would stay open.
    const bool ok = WriteSceneMap(out, mapFile, manifest.mapName,
                                  [&](EScene& scene) { return FillMissionD03(out, scene, manifest); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
