#include "tools/mediagen/m194.h"

#include "Game/BaseGameEntity.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/run/MapFile.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmath.h"
#include "platform/os/files.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/gui186.h"
#include "tools/mediagen/m194manifest.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/missionmodels234.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/persons.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/town.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace mediagen {
namespace {

constexpr const char* kMission04Info = "Specs/missions/mission04.xml";
// The wolves the spawn points send along their paths.
constexpr const char* kM04Wolf = kWolfPrototype;
// A snowbank: a heap the wheel loader levels.
constexpr const char* kM04Snowbank = kSnowbankPrototype;

BLWString M04Wide(const std::string& s) {
    return BLWString(s.c_str());
}

bool M04Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

VisMatrix3x3_cl M04Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

void M04Square(EPolygon& square, float x, float y, float half) {
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        square.AddPoint(x + dx, y + dy, TownLayout::kGround, false);
    square.SetClosed(true);
}

bool WriteMission04Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    for (const auto& [key, value] : Mission04Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(M04Wide(std::string("mod:") + kMission04Info).GetText()))
        return M04Fail(out, std::string(kMission04Info) + ": cannot write the file");
    return out.Record(kMission04Info);
}

// The squad the winter rescue starts with: each of the five kinds the mission counts
// (losing the last of a kind fails it) and a rescue dog for the dog handler. The kinds
// that the first units do not bring are made from a squad member's prototype with the
// orders of their own; the stretcher bearer and the dog carry the moves that mark them.
struct M04Member {
    const char* from;     // the prototype copied (below Prototypes/)
    const char* relative; // the new prototype (below Prototypes/); empty: placed as it is
    std::vector<const char*> commands;
    const char* model; // a model of its own with the moves below (below Models/), or empty
    std::vector<const char*> moves;
    const char* name; // on the map
    float x, y, heading;
};

constexpr const char* kM04Officer = "Prototypes/Persons/Police/officer.q4p";
constexpr const char* kM04Paramedic = "Prototypes/Persons/Ambulance/paramedic.q4p";

const std::vector<M04Member>& M04Squad() {
    static const std::vector<M04Member> squad = {
        {kM04Officer,
         "Persons/Police/flashgrenadeshooter_m04",
         {"MoveTo", "Stop", "EnterCar", "GetFlashgrenade", "DrawWeapon", "HolsterWeapon", "Shoot", "Arrest",
          "LeadAway", "PickUp", "Drop"},
         "",
         {},
         "squad_shooter",
         -300,
         -600,
         1.5708f},
        {kM04Officer,
         "Persons/Police/sharpshooter_m04",
         {"MoveTo", "Stop", "EnterCar", "DrawWeapon", "HolsterWeapon", "Aim", "AimedShot", "AimEnd"},
         "",
         {},
         "squad_sharpshooter",
         -200,
         -600,
         1.5708f},
        {kM04Paramedic, "", {}, "", {}, "squad_doctor", -100, -600, 1.5708f},
        {kM04Paramedic,
         "Persons/Ambulance/stretcherbearer_m04",
         {"MoveTo", "Stop", "EnterCar", "PickUp", "Drop", "PutInCar", "UnloadPerson", "Lift"},
         "Models/Persons/Ambulance/stretcherbearer_m04.MODEL",
         {"paramedicget", "paramedicput"},
         "squad_bearer",
         0,
         -600,
         1.5708f},
        {kM04Officer,
         "Persons/Police/dogleader_m04",
         {"MoveTo", "Stop", "EnterCar", "CallDog", "SendDog", "PickSendDogPosition"},
         "",
         {},
         "squad_dogleader",
         100,
         -600,
         1.5708f},
        {"Prototypes/Persons/Animals/Dog 01.q4p",
         "Persons/Animals/rescuedog_m04",
         {},
         "Models/Persons/Animals/rescuedog_m04.MODEL",
         {"bark"},
         "squad_dog",
         150,
         -650,
         1.5708f},
    };
    return squad;
}

// A body of its own: the shared set brings every other move. The bearer wears white, the
// dog a brown coat with an orange harness (colours the model textures already hold).
bool WriteMission04Model(MediaOut& out, const M04Member& member) {
    const bool dog = std::string(member.relative).find("Animals/") != std::string::npos;
    GlbModel m =
        MakePersonModel(dog ? PersonLook{0x4A2A10, 0x3A2A1A, 0x4A2A10, 0x3A2A1A, 0x3A2A1A, 0xF07A1E, 0}
                            : PersonLook{0xF2F2EE, 0x1A3A8A, 0xE0B090, 0x5A3A1A, 0x141414, 0xF07A1E, 0});
    std::vector<PersonAnimation> moves;
    for (const char* move : member.moves)
        moves.push_back({move, dog ? "talk" : "kneel", dog ? 1.0f : 1.2f, dog});
    m.animations = MakePersonAnimSet(moves).animations;
    std::string error;
    const std::vector<uint8_t> bytes = WriteGlb(m, error);
    if (bytes.empty()) return M04Fail(out, std::string(member.model) + ": " + error);
    return out.Write(member.model, bytes);
}

bool WriteMission04Persons(MediaOut& out) {
    // The replacements' vehicles the first units lack, on existing bodies until they have
    // models of their own: the police's team van (14) and the dog handlers' car (23).
    if (!WriteVehicleCopy(out, "Vehicles/Police/patrolcar", "Vehicles/Police/sw", 14) ||
        !WriteVehicleCopy(out, "Vehicles/Police/patrolcar", "Vehicles/Police/rhf", 23, 1))
        return false;
    for (const M04Member& member : M04Squad()) {
        if (!*member.relative) continue;
        if (*member.model && !WriteMission04Model(out, member)) return false;
        auto* source = dynamic_cast<EPrototypePerson*>(
            GetPrototypeManager()->GetPrototype(M04Wide(std::string("mod:") + member.from)));
        if (!source) return M04Fail(out, std::string("the fourth mission's squad needs ") + member.from);
        auto proto = NewPrototype(out, EPrototype::kPerson, member.relative);
        if (!proto) return false;
        auto* person = static_cast<EPrototypePerson*>(proto.get());
        const BLWString name = person->mName, folder = person->mFolderName, file = person->mFilePath;
        person->CopyFrom(*source);
        person->mName = name, person->mFolderName = folder, person->mFilePath = file;
        person->mCommands.clear();
        for (const char* command : member.commands) person->AddCommand(command);
        // The dog works with its handler as a squad member, not as a street animal.
        if (source->mRole != 2) person->mRole = 2, person->mSquadType = PersonRoleSquad::kPolice;
        // A body of its own has its own moves only: the bearer lifts onto his stretcher,
        // the dog lifts nobody.
        if (*member.model) {
            person->mModelName = M04Wide(std::string("mod:") + member.model);
            person->mAnimations.erase(BLString(kArmsLiftMove.name.c_str()));
        }
        for (const char* move : member.moves) {
            auto info = std::make_unique<EAnimationInfo>();
            info->mName = BLString(move);
            info->mMode = std::string(move) == "bark" ? EAnimationInfo::kLooped : EAnimationInfo::kSingle;
            info->mAnimateAlways = info->mForceUnique = true;
            person->mAnimations[info->mName] = std::move(info);
        }
        if (!SavePrototype(out, *person, member.relative)) return false;
        // The same dog is the one a dog handler brings when he is bought or sent in.
        if (std::string(member.relative) == "Persons/Animals/rescuedog_m04") {
            const char* generic = "Persons/Ambulance/rescuedog";
            auto copy = NewPrototype(out, EPrototype::kPerson, generic);
            if (!copy) return false;
            auto* dog = static_cast<EPrototypePerson*>(copy.get());
            const BLWString dogName = dog->mName, dogFolder = dog->mFolderName, dogFile = dog->mFilePath;
            dog->CopyFrom(*person);
            dog->mName = dogName, dog->mFolderName = dogFolder, dog->mFilePath = dogFile;
            if (!SavePrototype(out, *dog, generic)) return false;
        }
    }
    return true;
}

EGenericObject* M04Place(MediaOut& out, EScene& scene, const char* prototypeName, const char* name, float x,
                         float y, float heading) {
    EPrototype* prototype = GetPrototypeManager()->GetPrototype(M04Wide(std::string("mod:") + prototypeName));
    if (!prototype) {
        M04Fail(out, std::string("the fourth mission's map names a missing ") + prototypeName);
        return nullptr;
    }
    EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
    if (!object) {
        M04Fail(out, std::string("no object of the prototype ") + prototypeName);
        return nullptr;
    }
    const float g = TownLayout::kGround;
    object->LoadModel(nullptr);
    object->SetPosition(x, y, g);
    if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
    object->SetRotation(M04Heading(heading));
    scene.AddActor(object, false);
    object->SetName(M04Wide(name));
    return object;
}

void M04Trigger(EScene& scene, const char* name, float x, float y, float half) {
    ETrigger* trigger = scene.CreateTrigger();
    trigger->SetName(M04Wide(name));
    EPolygon square;
    M04Square(square, x, y, half);
    trigger->SetPoints(square);
    trigger->mFlags = ETrigger::kPersons;
    trigger->mTriggerMode = ETrigger::kAlways;
    trigger->UpdateShape();
}

bool FillMission04(MediaOut& out, EScene& scene, const MissionManifest& m) {
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 10;
    const float g = TownLayout::kGround;
    scene.mCameraStartPos = VisVector_cl(-1500, -3000, g + 2600, 1);
    scene.mCameraStartRot = VisVector_cl(80, 40, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    std::vector<EGenericObject*> placed;
    for (const ManifestActor& a : m.actors) {
        EGenericObject* object = M04Place(out, scene, a.prototype, a.name, a.x, a.y, a.heading);
        if (!object) return false;
        if (auto* person = dynamic_cast<EPerson*>(object); person && a.injured) {
            person->mLifeState = EPerson::kInjured;
            person->mLife = 0.5f * person->mMaxLife;
        }
        // A replacement stands where it drives to; the map's load moves it to its start
        // point at the edge and keeps it hidden there until it is called in.
        if (auto* vehicle = dynamic_cast<EVehicle*>(object); vehicle && a.entering) {
            EStartEntryPoint* start = scene.CreateStartEntryPoint();
            start->SetName(M04Wide(std::string(a.name) + "_start"));
            start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
            start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
            start->mDirection.Normalize();
            start->UpdateMarker();
            vehicle->mStartEntryPointId = start->GetID();
            vehicle->mWaitForMission = a.waiting;
        }
        placed.push_back(object);
    }
    for (const M04Member& member : M04Squad()) {
        const std::string prototype = *member.relative ? std::string("Prototypes/") + member.relative + ".q4p"
                                                       : std::string(member.from);
        EGenericObject* object =
            M04Place(out, scene, prototype.c_str(), member.name, member.x, member.y, member.heading);
        if (!object) return false;
        // The sharpshooter stands with his rifle, as a vehicle's crew would bring it.
        const bool aims = std::any_of(member.commands.begin(), member.commands.end(),
                                      [](const char* c) { return std::string(c) == "AimedShot"; });
        if (auto* person = dynamic_cast<EPerson*>(object); person && aims) person->mEquipment = 128;
        placed.push_back(object);
    }
    // The snowbanks on the ways into the closed areas.
    for (const ManifestArea& a : m.areas) {
        if (std::string(a.name).rfind("snowbank", 0) != 0) continue;
        EGenericObject* bank = M04Place(out, scene, kM04Snowbank, a.name, a.x, a.y, 0.0f);
        if (!bank) return false;
        placed.push_back(bank);
    }
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);

    std::vector<EPath*> wolfPaths;
    for (const ManifestPath& p : m.paths) {
        EPath* path = scene.CreatePath();
        path->SetName(M04Wide(p.name));
        EPolygon points;
        for (const auto& [x, y] : p.points) points.AddPoint(x, y, g, false);
        points.SetClosed(false);
        path->SetPoints(points);
        path->SetPathType(EPath::kForward);
        path->mTravelSpeed = p.speed;
        path->Refresh(true);
        wolfPaths.push_back(path);
    }
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(M04Wide(a.name));
        M04Square(area->mPolygon, a.x, a.y, a.half);
        area->SetTerrainType("Road");
        area->UpdateShape();
    }
    // A spawn point at the start of each wolf path, off until a walker comes near; the
    // trigger that arms it halfway along the path.
    EPrototype* wolf = GetPrototypeManager()->GetPrototype(M04Wide(std::string("mod:") + kM04Wolf));
    if (!wolf) return M04Fail(out, std::string("the fourth mission's map names a missing ") + kM04Wolf);
    for (size_t i = 0; i < wolfPaths.size() && i < 5; ++i) {
        const auto& points = m.paths[i].points;
        ESpawnPoint* point = scene.CreateSpawnPoint();
        point->SetName(M04Wide("WS" + std::to_string(i + 1)));
        point->SetPosition(VisVector_cl(points.front().first, points.front().second, g, 1));
        point->mSpawnType = ESpawnPoint::kPerson;
        point->mSpawnObjects.push_back({wolf, 1.0f});
        point->mTargetPath = wolfPaths[i];
        point->mEnabled = false;
        const auto& end = points.back();
        M04Trigger(scene, ("TW" + std::to_string(i + 1)).c_str(), end.first, end.second, 300.0f);
    }
    M04Trigger(scene, "nowolf", -200, -300, 600.0f);
    M04Trigger(scene, "dangerousAreaBegins", 2000, 1500, 900.0f);
    // The snow closes the roads: the units bought before the start are flown in to the
    // field south-west of the square.
    AddTransevacPlaces(scene, -1800.0f, -1900.0f);
    if (scene.mSnow) scene.mSnow->SetIntensity(0.8f);
    return true;
}

} // namespace

const std::vector<std::pair<std::string, std::string>>& Mission04Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"CountdownPersonsFreezePart1", "30.0"},
        {"CountdownPersonsFreezePart2", "800.0"},
        {"CountdownPersonsFreezePart3", "1200.0"},
        {"CountdownPersonsFreezePart4", "1800.0"},
        {"Hint07Time", "60.0"},
        {"Hint08Time", "45.0"},
        {"Hint10Time", "120.0"},
        {"Hint11Time", "60.0"},
        {"IntroCutscene_CameraSpeedInMeters", "3.0"},
        {"TimeCutsceneTransitionTime", "3.0"},
        {"TimeCutsceneWaitingTime", "2.0"},
        {"DisappearTimeForDeadWolf", "5.0"},
        {"AttackRadiusWolf", "6.0"},
        {"AttackRadiusSharpShooter", "5.0"},
        {"BarkOnVehicleRadius", "6.0"},
        {"HurtFactorWolf", "0.15"},
        {"ShootPowerIfShooterShootOnWolf", "700.0"},
        {"SupplyCountDoctor1", "1"},
        {"SupplyCountDoctor2", "2"},
        {"SupplyCountParamedicTeam1", "1"},
        {"SupplyCountParamedicTeam2", "2"},
        {"SupplyCountShooter1", "3"},
        {"SupplyCountShooter2", "3"},
        {"SupplyCountSharpshooter1", "5"},
        {"SupplyCountSharpshooter2", "5"},
        {"MaxDeadCivilian", "8"},
        {"Hint17Count", "5"},
        {"TimeSnowDuration", "90.0"},
    };
    return parameters;
}

bool WriteMission04(MediaOut& out) {
    if (!WriteMission04Info(out)) return false;
    const MissionManifest& manifest = Mission04Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    bool ok = WriteMission04Persons(out);
    if (ok) {
        // The new squad members' files join what the manager knows.
        EPrototypeManager::DestroyInstance();
        GetPrototypeManager()->Rescan();
    }
    DestroyNamedCameras();
    if (ok)
        ok = WriteSceneMap(out, mapFile, manifest.mapName,
                           [&](EScene& scene) { return FillMission04(out, scene, manifest); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
