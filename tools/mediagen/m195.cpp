#include "tools/mediagen/m195.h"

#include "Game/BaseGameEntity.h"
#include "Game/commands/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/prototype.h"
#include "Game/objects/prototypemanager.h"
#include "Game/objects/prototypetypes.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/polygon.h"
#include "Game/shapes/terraintypes.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/weatherlayers.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmath.h"
#include "platform/os/files.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/m195manifest.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/objects.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/town.h"
#include "tools/mediagen/towndistricts.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace mediagen {
namespace {

constexpr const char* kMission05Info = "Specs/missions/mission05.xml";
constexpr const char* kM05DiverFrom = "Prototypes/Persons/Fire Department/firefighter.q4p";
constexpr const char* kM05Diver = "Persons/Fire Department/diver_m05";
constexpr const char* kM05Freighter = "Prototypes/Objects/Harbour/freighter_m05.q4p";

// The freighter that sinks: a dark hull with its deck, a white bridge at the stern with its
// funnel, and a row of containers on the deck.
GlbModel M05FreighterModel() {
    MeshKit k;
    k.Box(0x2A3440, -450, -130, 0, 450, 130, 150);
    k.Wedge(0x2A3440, 450, -130, 0, 560, 130, 150, 450);
    k.Box(0x8A2A22, -450, -131, 0, 560, 131, 40);
    k.Box(0xB8BCC2, -440, -120, 150, 440, 120, 152);
    k.Box(0xF2F2EE, -440, -110, 152, -260, 110, 330);
    k.Box(0x22303C, -262, -90, 280, -258, 90, 310);
    k.Cylinder(0xE07020, 'z', -380, 0, 380, 30, 100, 12);
    const uint32_t containers[] = {0x1F5FE0, 0xD8B020, 0x2A7A5A, 0xB8262A};
    for (int i = 0; i < 4; ++i)
        k.Box(containers[i], -220.0f + float(i) * 150.0f, -100, 152, -90.0f + float(i) * 150.0f, 100, 252);
    return k.Finish();
}

constexpr const char* kM05FreighterModel = "Models/Objects/Harbour/freighter_m05.MODEL";
// The height of the freighter's deck above its keel.
constexpr float kM05Deck = 152.0f;

// The freighter's model and its prototype (it burns amidships).
bool WriteMission05Freighter(MediaOut& out) {
    return TownWriteModels(out, {{kM05FreighterModel, M05FreighterModel()}}) &&
           TownWritePrototype(out, EPrototype::kObject, std::string(kM05Freighter), kM05FreighterModel,
                              {{0, 0, 200, 160, 0}});
}

BLWString M05Wide(const std::string& s) {
    return BLWString(s.c_str());
}

bool M05Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

VisMatrix3x3_cl M05Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

void M05Square(EPolygon& square, float x, float y, float half) {
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        square.AddPoint(x + dx, y + dy, TownLayout::kGround, false);
    square.SetClosed(true);
}

bool WriteMission05Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    for (const auto& [key, value] : Mission05Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(M05Wide(std::string("mod:") + kMission05Info).GetText()))
        return M05Fail(out, std::string(kMission05Info) + ": cannot write the file");
    return out.Record(kMission05Info);
}

// The diver: a firefighter's prototype with the orders of the water (diving for what lies
// on the river bed, lifting the drowning out, boarding the boats).
bool WriteMission05Diver(MediaOut& out) {
    auto* source = dynamic_cast<EPrototypePerson*>(
        GetPrototypeManager()->GetPrototype(M05Wide(std::string("mod:") + kM05DiverFrom)));
    if (!source) return M05Fail(out, std::string("the fifth mission's diver needs ") + kM05DiverFrom);
    auto proto = NewPrototype(out, EPrototype::kPerson, kM05Diver);
    if (!proto) return false;
    auto* person = static_cast<EPrototypePerson*>(proto.get());
    const BLWString name = person->mName, folder = person->mFolderName, file = person->mFilePath;
    person->CopyFrom(*source);
    person->mName = name, person->mFolderName = folder, person->mFilePath = file;
    person->mCommands.clear();
    for (const char* command : {"MoveTo", "Stop", "EnterCar", "Dive", "Lift", "PickUp", "Drop"})
        person->AddCommand(command);
    return SavePrototype(out, *person, kM05Diver);
}

EGenericObject* M05Place(MediaOut& out, EScene& scene, const ManifestActor& a) {
    EPrototype* prototype = GetPrototypeManager()->GetPrototype(M05Wide(std::string("mod:") + a.prototype));
    if (!prototype) {
        M05Fail(out, std::string("the fifth mission's map names a missing ") + a.prototype);
        return nullptr;
    }
    EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
    if (!object) {
        M05Fail(out, std::string("no object of the prototype ") + a.prototype);
        return nullptr;
    }
    const float g = TownLayout::kGround;
    object->LoadModel(nullptr);
    object->SetPosition(a.x, a.y, g);
    if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
    object->SetRotation(M05Heading(a.heading));
    scene.AddActor(object, false);
    object->SetName(M05Wide(a.name));
    return object;
}

// The river between the quays: its surface from beyond the western edge (where the
// replacements wait) to beyond the eastern one, and water areas between the bridges.
void AddMission05River(EScene& scene) {
    const float y0 = kMission05RiverY0, y1 = kMission05RiverY1, far = kMission05RiverFar;
    AddMapWater(scene, "river", {-far, y0, far, y1}, TownLayout::kGround + kMission05RiverSurface,
                {{-far, y0, -2350, y1}, {-1650, y0, -350, y1}, {350, y0, 1650, y1}, {2350, y0, far, y1}},
                kMission05RiverDepth, "Diver");
}

bool FillMission05(MediaOut& out, EScene& scene, const MissionManifest& m) {
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 9;
    const float g = TownLayout::kGround;
    scene.mCameraStartPos = VisVector_cl(-3500, 1500, g + 2200, 1);
    scene.mCameraStartRot = VisVector_cl(60, 40, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    std::vector<EGenericObject*> placed;
    for (const ManifestActor& a : m.actors) {
        EGenericObject* object = M05Place(out, scene, a);
        if (!object) return false;
        if (auto* vehicle = dynamic_cast<EVehicle*>(object))
            for (const char* name : Mission05Waiting())
                if (std::string(name) == a.name) vehicle->mWaitForMission = true;
        // The persons in the river are drowning from the start.
        if (auto* person = dynamic_cast<EPerson*>(object);
            person && std::string(a.name).rfind("ertrunkener", 0) == 0) {
            person->SetRole(EPerson::kRoleDrowning, false);
            // Each drifts along the path of its own name towards the whirl.
            person->mStandardPathName = M05Wide(a.name);
        }
        // The sunken cars lie on the river bed, under the water's surface; the freighter
        // stands on it too, its deck where its crew stands.
        if ((std::string(a.name).rfind("sunkencar", 0) == 0 && dynamic_cast<EVehicle*>(object)) ||
            std::string(a.name) == "sinkingShip") {
            object->SetPlacementMode(EGenericObject::kPlaceNone);
            object->mHeightOffset = g;
        }
        // The freighter's crew stands on its deck.
        if (std::string(a.name).rfind("SCHIFF", 0) == 0) {
            object->SetPlacementMode(EGenericObject::kPlaceNone);
            object->SetPosition(a.x, a.y, g + kM05Deck);
            object->mHeightOffset = g + kM05Deck;
        }
        placed.push_back(object);
    }
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);

    AddManifestPaths(scene, m, g);
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(M05Wide(a.name));
        M05Square(area->mPolygon, a.x, a.y, a.half);
        area->SetTerrainType("Road");
        area->UpdateShape();
    }
    AddManifestTriggers(scene, m);
    AddMission05River(scene);
    if (scene.mRain) scene.mRain->SetIntensity(m.rain);
    return true;
}

} // namespace

const std::vector<std::pair<std::string, std::string>>& Mission05Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"Hint02Time", "60.0"},
        {"Hint03Time", "90.0"},
        {"Hint04Time", "10.0"},
        {"Hint05Time", "30.0"},
        {"Hint06Time", "45.0"},
        {"Hint16Time", "30.0"},
        {"Hint17Time", "120.0"},
        {"Hint18aTime", "90.0"},
        {"Hint18bTime", "60.0"},
        {"TimeCargoSinking", "360.0"},
        {"SinkingSpeedOfTheSinkingShip", "20.0"},
        {"SinkingSpeedOfTheFMB", "14.0"},
        {"SinkingFMBRotationSpeed", "0.5"},
        {"SinkingFMBPitchSpeed", "2.0"},
        {"DrowningPerson_ObjectPath01Speed", "1.0"},
        {"Wirl_ObjectPathSpeed", "35.0"},
        {"Wirl_ObjectPathAcceleration", "0.6"},
        {"OuterRadiusFMB", "1500.0"},
        {"InnerRadiusFMB", "750.0"},
        {"DriftSpeedFMB", "1.0"},
        {"StartCutscene_CameraSpeedInMeters", "3.0"},
        {"TimeCutscene01TransitionTime", "5.0"},
        {"TimeCutscene01WaitingTime", "12.0"},
        {"SupplyCounterFLB", "1"},
        {"SupplyCounterFMB", "1"},
        {"SupplyCounterDiver", "1"},
        {"TimeRainDuration", "60.0"},
    };
    return parameters;
}

bool WriteMission05(MediaOut& out) {
    if (!WriteMission05Info(out)) return false;
    const MissionManifest& manifest = Mission05Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    bool ok = WriteMission05Freighter(out) && WriteMission05Diver(out);
    if (ok) {
        // The diver's file joins what the manager knows.
        EPrototypeManager::DestroyInstance();
        GetPrototypeManager()->Rescan();
    }
    DestroyNamedCameras();
    if (ok)
        ok = WriteSceneMap(out, mapFile, manifest.mapName,
                           [&](EScene& scene) { return FillMission05(out, scene, manifest); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
