/*
 * Writes the mission's parameter file and its own prototypes, then fills a scene from the manifest
 * and saves it as the map. WriteMissionD01 sets the order: the firefighter is copied from a
 * prototype in the registry, and the registry is then rebuilt so that FillMissionD01 can find the
 * copy. An actor's name in the manifest is more than a label, since it decides which vehicles
 * wait, which objects count as running terminals and which houses burn.
 */
#include "tools/mediagen/extra_d01.h"

#include "Game/effects/EFireObject.h"
#include "Game/objects/EGenericObject.h"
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
#include "tools/mediagen/extra_d01manifest.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/town.h"
#include "tools/mediagen/towndistricts.h"

#include <cmath>
#include <string>
#include <vector>

namespace mediagen {
namespace {

constexpr const char* kMissionD01Info = "Specs/missions/missiond01.xml";
// The laboratories stand for the district's halls, the terminals for its control boxes,
// the houses for the first residential house.
constexpr const char* kD01LabModel = "Models/Houses/Industry/hall01.MODEL";
constexpr const char* kD01TerminalModel = "Models/Objects/Misc/controlbox01.MODEL";
constexpr const char* kD01HouseModel = "Models/Houses/Residential/house01.MODEL";

BLWString D01Wide(const std::string& s) {
    return BLWString(s.c_str());
}

bool D01Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// The vehicles' heading of 1.5708 gives c near 0 and s near 1, which turns the model's x axis to
// +y, north on this map.
VisMatrix3x3_cl D01Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// Each parameter becomes a child of the root named by its key, with the text in a value attribute:
// Hint02Time gets the value 120.0. A key therefore has to be a valid XML element name.
bool WriteMissionD01Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    for (const auto& [key, value] : MissionD01Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(D01Wide(std::string("mod:") + kMissionD01Info).GetText()))
        return D01Fail(out, std::string(kMissionD01Info) + ": cannot write the file");
    // The document saved itself instead of going through the output's Write, so the file is
    // reported to the output here.
    return out.Record(kMissionD01Info);
}

// The standard firefighter: the town's firefighter with the rescue shears besides.
bool WriteMissionD01Firefighter(MediaOut& out) {
    const char* from = "mod:Prototypes/Persons/Fire Department/firefighter.q4p";
    // Null both when the prototype is missing and when it is not a person, so the one check below
    // covers both.
    auto* source = dynamic_cast<EPrototypePerson*>(GetPrototypeManager()->GetPrototype(D01Wide(from)));
    if (!source) return D01Fail(out, std::string("the first extra mission's squad needs ") + from);
    // Cuts the leading folder and the extension, leaving "Persons/Fire
    // Department/firefighter_d01", the relative form that NewPrototype and SavePrototype are
    // given.
    std::string relative = std::string(kD01Firefighter).substr(std::string("Prototypes/").size());
    relative = relative.substr(0, relative.rfind('.'));
    auto proto = NewPrototype(out, EPrototype::kPerson, relative);
    if (!proto) return false;
    auto* person = static_cast<EPrototypePerson*>(proto.get());
    // The new prototype's own name, folder and path are kept aside and put back after CopyFrom, so
    // that it cannot end up under the identity of the firefighter it copies.
    const BLWString name = person->mName, folder = person->mFolderName, file = person->mFilePath;
    person->CopyFrom(*source);
    person->mName = name, person->mFolderName = folder, person->mFilePath = file;
    person->AddCommand("GetShears");
    return SavePrototype(out, *person, relative);
}

bool WriteMissionD01Prototypes(MediaOut& out) {
    return TownWritePrototype(out, EPrototype::kOpenHouse, kD01Lab, kD01LabModel,
                              {{-250, 0, 250, 220, 0}, {250, 0, 250, 220, 0}}) &&
           TownWritePrototype(out, EPrototype::kObject, kD01Terminal, kD01TerminalModel,
                              {{0, 0, 60, 60, 0}}) &&
           TownWritePrototype(out, EPrototype::kHouse, kD01House, kD01HouseModel,
                              {{-150, 0, 200, 180, 0}, {150, 0, 200, 180, 0}});
}

bool FillMissionD01(MediaOut& out, EScene& scene, const MissionManifest& m) {
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 14;
    // The manifest needs at least one camera, as front() on an empty list is undefined. The first
    // one serves as the start view and is also added under its name below; its z counts from the
    // ground.
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    std::vector<EGenericObject*> placed;
    for (const ManifestActor& a : m.actors) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(D01Wide(std::string("mod:") + a.prototype));
        if (!prototype)
            return D01Fail(out, std::string("the first extra mission's map names a missing ") + a.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return D01Fail(out, std::string("no object of the prototype ") + a.prototype);
        object->LoadModel(nullptr);
        object->SetPosition(a.x, a.y, g);
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        object->SetRotation(D01Heading(a.heading));
        scene.AddActor(object, false);
        object->SetName(D01Wide(a.name));
        const std::string name = a.name;
        // The injured flag has an effect on persons alone; such a person starts with half of the
        // maximum life.
        if (auto* person = dynamic_cast<EPerson*>(object); person && a.injured) {
            person->mLifeState = EPerson::kInjured;
            person->mLife = 0.5f * person->mMaxLife;
        }
        if (auto* vehicle = dynamic_cast<EVehicle*>(object)) {
            // Type 0 in the manifest leaves the vehicle with the type it already has.
            if (a.type) vehicle->SetVehicleType(a.type);
            // Tests for the prefix at the very start of the name: "reserve_rtw" waits, "squad_rtw"
            // does not.
            vehicle->mWaitForMission = name.rfind(kD01ReservePrefix, 0) == 0;
            // A reserve waits hidden at its start point for its call.
            if (a.entering) {
                EStartEntryPoint* start = scene.CreateStartEntryPoint();
                start->SetName(D01Wide(name + "_start"));
                start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
                // Points from the start to the place in the manifest: reserve_rtw goes from (1400,
                // -4500) to (1400, -200), so it faces north. The two places must differ, or there
                // is no direction to normalize.
                start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
                start->mDirection.Normalize();
                start->UpdateMarker();
                vehicle->mStartEntryPointId = start->GetID();
            }
        }
        // The terminals' laboratories run until an engineer shuts them down.
        if (name.rfind("terminal", 0) == 0) object->AddFlags(kD01LabRunningFlag);
        // Here the whole name has to match, so "house_fire1" burns and the plain "house" does not.
        for (const char* burning : kD01BurningAtStart)
            if (name == burning) SetBurningAtStart(*object);
        placed.push_back(object);
    }
    // Comes after the loop so that the transforms are set again with all actors in the scene.
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    // The half size reaches out from the centre: chemicalArea at (1350, 500) with 250 covers x
    // 1100 to 1600 and y 250 to 750, which takes in both lab workers. Moving either means checking
    // the other.
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(D01Wide(a.name));
        for (const auto& [dx, dy] :
             {std::pair{-a.half, -a.half}, {a.half, -a.half}, {a.half, a.half}, {-a.half, a.half}})
            area->mPolygon.AddPoint(a.x + dx, a.y + dy, g, false);
        area->mPolygon.SetClosed(true);
        area->SetTerrainType("Road");
        area->UpdateShape();
    }
    return true;
}

} // namespace

// Values are kept as text and go into the file unchanged, in this order.
const std::vector<std::pair<std::string, std::string>>& MissionD01Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"MissionFailNumBurningHouses", "12"},
        {"MissionFailNumDeadCivilian", "4"},
        {"MissionFailNumDeadSquads", "4"},
        {"Hint02Time", "120.0"},
        {"Hint07Time", "60.0"},
        {"Hint08Time", "90.0"},
        {"Hint13Time", "120.0"},
        {"Hint14Time", "90.0"},
        {"Hint15Time", "150.0"},
        {"IsFirePlaneReadyTime", "50.0"},
        {"SupplyCounterRTW", "2"},
        {"SupplyCounterLFKF", "1"},
        {"SupplyCounterTLF", "2"},
        {"SupplyCounterLPF", "2"},
        {"SupplyCounterDEKONP", "1"},
        {"SupplyCounterDoctors", "2"},
        {"SupplyCounterParamedicTeams", "2"},
        {"SupplyCounterFireFighter", "5"},
        {"SupplyCounterABCFireFighter", "2"},
        {"SupplyCounterEngineer", "2"},
        {"BurningHousesToPlayHint10", "7"},
        {"BurningHousesToPlayHint11", "10"},
        {"DeadPersonToPlayHint17", "2"},
        {"UseTerminalTimeDuration", "20.0"},
        {"CutsceneIntroCamSpeed", "10.0"},
    };
    return parameters;
}

bool WriteMissionD01(MediaOut& out) {
    // These steps come before BeginMapWriting, so their failure can return without EndMapWriting.
    if (!WriteMissionD01Info(out) || !WriteMissionD01Prototypes(out)) return false;
    const MissionManifest& manifest = MissionD01Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    // The firefighter is made from the registry's own; then the registry learns of him.
    bool ok = WriteMissionD01Firefighter(out);
    if (ok) {
        // The registry was filled before the firefighter's file existed; without a new scan the
        // squad's first firefighter would be reported as a missing prototype.
        EPrototypeManager::DestroyInstance();
        GetPrototypeManager()->Rescan();
    }
    DestroyNamedCameras();
    if (ok)
        ok = WriteSceneMap(out, mapFile, manifest.mapName,
                           [&](EScene& scene) { return FillMissionD01(out, scene, manifest); });
    // Reached whether or not the firefighter and the map succeeded, so that a begun map writing is
    // ended either way.
    EndMapWriting();
    return ok;
}

} // namespace mediagen
