/*
 * Builds the third campaign mission's media in three stages that depend on each other: the
 * parameter file, the mission's own prototypes, and the map made from the manifest in
 * m193manifest.h. WriteMission03 drives them and stops at the first stage that returns false;
 * failures found here leave their text in the MediaOut that is passed through every writer. The
 * prototypes must be saved before the map, because FillMission03 finds everything it places by
 * path through the global prototype manager, which is rebuilt in between. Parameters and manifest
 * are plain tables, so most changes to the mission need no change to the writing code.
 */
#include "tools/mediagen/m193.h"

#include "Game/BaseGameEntity.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/orientedbox.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/run/MapFile.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/bridgeinstallpoint.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmath.h"
#include "platform/os/files.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/fireeffects.h"
#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/m193manifest.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/persons.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <memory>

namespace mediagen {
namespace {

// Relative to the media folder: the saving call puts "mod:" in front, while the record and the
// error text use it bare.
constexpr const char* kMission03Info = "Specs/missions/mission03.xml";

BLWString M03Wide(const std::string& s) {
    return BLWString(s.c_str());
}

// Returns false in every case, so a caller can store the reason and leave in one statement.
bool M03Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// Turns each pair of Mission03Parameters into one child of "missioninfo", with the key as the
// element's name and the value as its attribute: {"Hint02Time", "180.0"} becomes <Hint02Time
// value="180.0"/>. Keys must therefore be legal XML element names, without spaces or a leading
// digit.
bool WriteMission03Info(MediaOut& out) {
    std::string disk;
    // The folder has to be there before SaveFile opens a file in it.
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    for (const auto& [key, value] : Mission03Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(M03Wide(std::string("mod:") + kMission03Info).GetText()))
        return M03Fail(out, std::string(kMission03Info) + ": cannot write the file");
    return out.Record(kMission03Info);
}

// Shared by the model's writer and the bearer's prototype, so the prototype can't point at a body
// that was written elsewhere.
constexpr const char* kBearerModel = "Models/Persons/Ambulance/stretcherbearer_m03.MODEL";

// The stretcher bearer's body: a paramedic's look in white with the stretcher's two
// moves of its own (the shared set brings every other move). The moves mark him as one
// who carries the stretcher.
bool WriteMission03BearerModel(MediaOut& out) {
    GlbModel m = MakePersonModel(PersonLook{0xF2F2EE, 0x1A3A8A, 0xE0B090, 0x5A3A1A, 0x141414, 0xF07A1E, 0});
    // Both entries take the "kneel" move under a new name, 1.2 long. The names must stay equal to
    // those WriteMission03Persons enters in the prototype's animation table, or the prototype
    // would name moves its model lacks.
    m.animations =
        MakePersonAnimSet({{"paramedicget", "kneel", 1.2f, false}, {"paramedicput", "kneel", 1.2f, false}})
            .animations;
    std::string error;
    const std::vector<uint8_t> bytes = WriteGlb(m, error);
    // An empty result is the sign of failure here; the reason is then in error.
    if (bytes.empty()) return M03Fail(out, std::string(kBearerModel) + ": " + error);
    return out.Write(kBearerModel, bytes);
}

// A squad member made from another's prototype: the engineer works switches and
// repairs (a firefighter's body), the stretcher bearer carries the injured (his own body
// with the stretcher's two moves).
bool WriteMission03Persons(MediaOut& out) {
    // The body comes first, since the bearer's prototype saved further down refers to it by path.
    if (!WriteMission03BearerModel(out)) return false;
    // The engineers' replacement vehicle (type 3): the rescue truck's body until it has a
    // model of its own.
    if (!WriteVehicleCopy(out, "Vehicles/Fire Department/rw", "Vehicles/TEC/ekw", 3)) return false;
    struct Person {
        const char* from;
        const char* relative;
        // The list only refers to its strings' array, which lives as long as the persons table
        // below. A Person must not be copied out of this function.
        std::initializer_list<const char*> commands;
        bool stretcher;
    };
    const Person persons[] = {
        {"mod:Prototypes/Persons/Fire Department/firefighter.q4p",
         "Persons/TEC/engineer_m03",
         {"MoveTo", "Stop", "EnterCar", "Use", "Repair", "PickUp", "Drop"},
         false},
        {"mod:Prototypes/Persons/Ambulance/paramedic.q4p",
         "Persons/Ambulance/stretcherbearer_m03",
         {"MoveTo", "Stop", "EnterCar", "PickUp", "Drop", "PutInCar", "UnloadPerson"},
         true},
    };
    for (const Person& p : persons) {
        // The cast yields null both for a missing prototype and for one that is not a person, so
        // either ends with the same message.
        auto* source = dynamic_cast<EPrototypePerson*>(GetPrototypeManager()->GetPrototype(M03Wide(p.from)));
        if (!source) return M03Fail(out, std::string("the third mission's squad needs ") + p.from);
        auto proto = NewPrototype(out, EPrototype::kPerson, p.relative);
        if (!proto) return false;
        auto* person = static_cast<EPrototypePerson*>(proto.get());
        // The new prototype's identity is set aside before CopyFrom and put back after it. Without
        // this the copy could carry the source's name and path, and two prototypes would pass for
        // one.
        const BLWString name = person->mName, folder = person->mFolderName, file = person->mFilePath;
        person->CopyFrom(*source);
        person->mName = name, person->mFolderName = folder, person->mFilePath = file;
        // The source's commands are dropped rather than extended: a firefighter's own orders would
        // otherwise remain open to the engineer.
        person->mCommands.clear();
        for (const char* command : p.commands) person->AddCommand(command);
        if (p.stretcher) {
            person->mModelName = M03Wide(std::string("mod:") + kBearerModel);
            // He lifts onto his stretcher, not in his arms.
            person->mAnimations.erase(BLString(kArmsLiftMove.name.c_str()));
            // Adds table entries for the two moves that only the bearer's own model brings. The
            // key is the same string as the entry's mName, so the two agree.
            for (const char* move : {"paramedicget", "paramedicput"}) {
                auto info = std::make_unique<EAnimationInfo>();
                info->mName = BLString(move);
                info->mAnimateAlways = info->mForceUnique = true;
                person->mAnimations[info->mName] = std::move(info);
            }
        }
        if (!SavePrototype(out, *person, p.relative)) return false;
    }
    // The car that closes the street burns on the wreck's body until a crew puts it out;
    // a crane or a pull clears it off the street as any wreck.
    auto car = NewPrototype(out, EPrototype::kObject, kM03BurningCarFile);
    if (!car) return false;
    car->mModelName = BLWString(u"mod:Models/Objects/Wrecks/wreck01.MODEL");
    car->mFlags = EPrototype::kRecoverable | EPrototype::kCoolable;
    // One fire sits 80 above the car's origin. Its inner radius is three tenths of the outer one:
    // 180 * 0.3 = 54. A small and a large effect are both given, each without an offset from the
    // fire's own position.
    auto* fire = new EFireChild;
    fire->mName = BLWString(u"FireObject1");
    fire->mPosition = VisVector_cl(0, 0, 80);
    fire->mOuterRadius = 180;
    fire->mInnerRadius = fire->mOuterRadius * 0.3f;
    fire->mMaterial = BLString("Wood");
    fire->mSmallFires.push_back({BLString(kSmallFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
    fire->mLargeFires.push_back({BLString(kLargeFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
    car->AddFireChild(fire);
    return SavePrototype(out, *car, kM03BurningCarFile);
}

// Rotation about the vertical axis, with the angle in radians, counterclockwise seen from above.
// The columns are the turned x, y and z axes: a heading of 1.5708 gives c = 0 and s = 1 (nearly),
// so the object's x axis points along the world's +y. Passing degrees would give a wrong but still
// valid rotation.
VisMatrix3x3_cl M03Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// The last number is half the side, not the side: x = 100, y = 200, half = 50 gives the corners
// (50, 150), (150, 150), (150, 250) and (50, 250), counterclockwise. The points are appended, so
// the polygon should be empty when it is passed in.
void M03Square(EPolygon& square, float x, float y, float half) {
    // The first corner is spelled out as std::pair because the element type is deduced from it;
    // the bare braces after it could not supply one.
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        square.AddPoint(x + dx, y + dy, TownLayout::kGround, false);
    square.SetClosed(true);
}

// Fills an empty scene from the manifest: settings and cameras, then actors, then areas, the
// bridge point and triggers. Manifest heights count from the town's ground, so g is added to them.
// A missing prototype ends the fill at once with false, leaving the scene half filled.
bool FillMission03(MediaOut& out, EScene& scene, const MissionManifest& m) {
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 14;
    const float g = TownLayout::kGround;
    // The first camera doubles as the map's opening view, so the manifest must list at least one;
    // front() on an empty list is undefined.
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    // Collects the actors for a second pass once all of them are in the scene.
    std::vector<EGenericObject*> placed;
    for (const ManifestActor& a : m.actors) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(M03Wide(std::string("mod:") + a.prototype));
        if (!prototype)
            return M03Fail(out, std::string("the third mission's map names a missing ") + a.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return M03Fail(out, std::string("no object of the prototype ") + a.prototype);
        object->LoadModel(nullptr);
        object->SetPosition(a.x, a.y, g);
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        object->SetRotation(M03Heading(a.heading));
        scene.AddActor(object, false);
        object->SetName(M03Wide(a.name));
        // Buried counts as injured even if the manifest sets only that flag. Such a person starts
        // at half of his maximum life, so 100 becomes 50.
        if (auto* person = dynamic_cast<EPerson*>(object); person && (a.injured || a.buried)) {
            person->mLifeState = EPerson::kInjured;
            person->mLife = 0.5f * person->mMaxLife;
            // Under the rubble nobody sees him until a dog has found him.
            if (a.buried) person->AddFlags(EGenericObject::kFlagHidden);
        }
        // A replacement stands where it drives to; the map's load moves it to its start
        // point at the edge and keeps it hidden there until it is called in.
        if (auto* vehicle = dynamic_cast<EVehicle*>(object); vehicle && a.entering) {
            EStartEntryPoint* start = scene.CreateStartEntryPoint();
            start->SetName(M03Wide(std::string(a.name) + "_start"));
            start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
            // Points from the edge to the place where the vehicle will stand: from (2120, -4500)
            // to (2120, -3600) the difference (0, 900) becomes (0, 1). The two places must differ,
            // as a zero vector has no direction to normalise.
            start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
            start->mDirection.Normalize();
            start->UpdateMarker();
            // The vehicle is tied to its start point by ID, not by name or pointer.
            vehicle->mStartEntryPointId = start->GetID();
            vehicle->mWaitForMission = a.waiting;
        }
        // The two switches are worked with the engineers' "Use".
        const std::string name = a.name;
        // These actors are picked by exact name. Renaming one in the manifest raises no error
        // here; it just loses its switch flag, or its fire in the test that follows.
        if (name == "gas_elektroswitch" || name == "rechts_elektroswitch") object->AddFlags(4);
        // The leaking gas, the car closing the street and the hotel beyond the river burn
        // from the start.
        if (name == "gaspipe" || name == "blockingcar01" || name == "rechts_hotel_burning")
            SetBurningAtStart(*object);
        // A null pointer means that nobody is enclosed. Only the person's name is stored, so the
        // manifest may list that person before or after the object that encloses him.
        if (a.encloses) {
            object->mEnclosedPersonName = M03Wide(a.encloses);
            object->mHasEnclosedPerson = true;
            object->AddFlags(0x800);
        }
        placed.push_back(object);
    }
    // Runs after the loop, when every actor is in the scene with its name, flags and start point
    // set, and hands each its own stored position and rotation.
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);

    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(M03Wide(a.name));
        M03Square(area->mPolygon, a.x, a.y, a.half);
        area->SetTerrainType("Road");
        // Comes after the corners and the terrain type are set, so the shape is built from the
        // finished area.
        area->UpdateShape();
    }
    // The crossing: the box spans the river, its x along the bridge.
    EBridgeInstallPoint* bridge = scene.CreateBridgeInstallPoint();
    bridge->SetName(M03Wide("m03_bridgepoint"));
    // The first vector holds half extents, so the box reaches 50 above and 50 below the ground.
    // Heading 0 gives the identity matrix, which keeps the box's axes on the world's.
    bridge->SetBox(EOrientedBox(VisVector_cl(kM03BridgeHalfLength, kM03BridgeHalfWidth, 50),
                                VisVector_cl(kM03BridgeX, kM03BridgeY, g, 1), M03Heading(0.0f)));
    // Unlike an area, a trigger takes its corners from a separate polygon through SetPoints.
    // Objects, vehicles and persons are all enabled for it.
    for (const ManifestArea& t : m.triggers) {
        ETrigger* trigger = scene.CreateTrigger();
        trigger->SetName(M03Wide(t.name));
        EPolygon square;
        M03Square(square, t.x, t.y, t.half);
        trigger->SetPoints(square);
        trigger->mFlags = ETrigger::kObjects | ETrigger::kVehicles | ETrigger::kPersons;
        trigger->mTriggerMode = ETrigger::kAlways;
        trigger->UpdateShape();
    }
    return true;
}

} // namespace

// Built at the first call and kept for the rest of the run, so callers may hold the reference.
// Values are text and reach the file exactly as typed here, in this order.
const std::vector<std::pair<std::string, std::string>>& Mission03Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"UseTimeEngineerDeactivateGas", "10.0"},
        {"UseTimeEngineerShutdownPowerline", "10.0"},
        {"Hint02Time", "180.0"},
        {"Hint03Time", "120.0"},
        {"Hint04Time", "60.0"},
        {"Hint05Time", "60.0"},
        {"Hint07Time", "90.0"},
        {"Hint08Time", "60.0"},
        {"Hint09Time", "240.0"},
        {"Hint10Time", "260.0"},
        {"Hint11Time", "60.0"},
        {"Hint12Time", "240.0"},
        {"Hint13Time", "60.0"},
        {"Hint17Time", "300.0"},
        {"Hint17bTime", "120.0"},
        {"Hint19Time", "360.0"},
        {"Hint20Time", "60.0"},
        {"Hint21Time", "230.0"},
        {"SupplyCountEngineer", "0"},
        {"SupplyCountRescueDogLeader", "0"},
        {"SupplyCountFirefighters", "0"},
        {"SupplyCountDoctor", "0"},
        {"SupplyCountParamedic", "0"},
        {"SupplyCountTLF", "0"},
        {"SupplyCountRW", "0"},
        {"SupplyCountBLF", "0"},
        {"SupplyCountBKF", "0"},
        {"SupplyCounterRTW", "2"},
        {"FailedNumDeadPersons", "6"},
        {"CountdownCabinPerson", "360.0"},
        {"HotelMinDustRestart", "20.0"},
        {"HotelMaxDustRestart", "30.0"},
        {"CabinPersonInjureEnergy", "0.15"},
        {"CutSceneMissionStartWaitOnStart", "2.0"},
        {"CutSceneMissionStartCamSpeed", "5.0"},
        {"CutSceneCabinStartCameraTransitionTime", "1.0"},
        {"CutSceneCabinStartDropTime", "2.0"},
        {"CutSceneCabinDuration", "5.0"},
        {"CutSceneHotelStartCameraTransitionTime", "1.0"},
        {"CutSceneHotelEndBlackTime", "3.0"},
        {"CutSceneHotelPhase1Time", "0.5"},
        {"CutSceneHotelPhase2Time", "0.5"},
        {"CutSceneHotelPhase3Time", "1.0"},
        {"CutSceneHotelPhase4Time", "3.0"},
        {"CutSceneHotelPhase5Time", "2.0"},
    };
    return parameters;
}

bool WriteMission03(MediaOut& out) {
    if (!WriteMission03Info(out)) return false;
    const MissionManifest& manifest = Mission03Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    // From here on a failure is carried in ok instead of returned, so that EndMapWriting is
    // reached on every path that began map writing.
    if (!BeginMapWriting(out)) return false;
    bool ok = WriteMission03Persons(out);
    if (ok) {
        // The new squad members' files join what the manager knows.
        EPrototypeManager::DestroyInstance();
        GetPrototypeManager()->Rescan();
    }
    // Comes before the fill, which adds this map's own named cameras, so that earlier ones do not
    // mix with them.
    DestroyNamedCameras();
    if (ok)
        ok = WriteSceneMap(out, mapFile, manifest.mapName,
                           [&](EScene& scene) { return FillMission03(out, scene, manifest); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
