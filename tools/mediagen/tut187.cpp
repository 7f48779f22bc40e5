#include "tools/mediagen/tut187.h"

#include "Game/BaseGameEntity.h"
#include "Game/mission/missions/EMissionTutorial.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/run/MapFile.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/liquid.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmath.h"
#include "platform/os/files.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/t188.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <memory>

namespace mediagen {
namespace {

constexpr const char* kTutorialMap = "Maps/tutorial.q4m";
constexpr const char* kTutorialInfo = "Specs/missions/tutorial.xml";
// The training ground lies on the first town's floor: its streets are the training roads.
constexpr const char* kTutorialFloor = "mod:Maps/2012_fp1.eft";

// The lessons' timing, as the training's designer sets it (the mission has the same
// values built in for a file that cannot be read).
const std::pair<const char*, const char*> kTutorialParameters[] = {
    {"ObjectiveMoveCameraXYTime", "20.0"},
    {"ObjectiveRotateCameraTime", "7.0"},
    {"ObjectiveMoveCameraZTime", "7.0"},
    {"StartCutscene02Time", "10.0"},
    {"StartCutscene03Time", "5.0"},
    {"TimeToPlayHint08AfterFireCarIsStarted", "7.0"},
    {"BurningHouseExtinguishTime", "4.0"},
    {"CoolableHouseCoolingTime", "10.0"},
    {"Shooter_MinShootInterval", "8.0"},
    {"Shooter_ShootIntervalMultiplicationFactor", "1.1"},
    {"FinalCutsceneTime", "8.0"},
    {"Cutscene_Intro_CameraSpeed", "10.0"},
    {"Cutscene_FireTrainingAreaPart1_CameraTransitionTime", "5.0"},
    {"Cutscene_FireTrainingAreaPart2_CameraTransitionTime", "5.0"},
    {"Cutscene_FireTrainingAreaPart3_CameraTransitionTime", "5.0"},
    {"Cutscene_AccidentTrainingAreaPart1_CameraTransitionTime", "5.0"},
    {"Cutscene_AccidentTrainingAreaPart2_CameraTransitionTime", "5.0"},
    {"Cutscene_AccidentTrainingAreaPart3_CameraTransitionTime", "5.0"},
};

// The fire training ground west of the middle, the road accident east of it.
const float kFireX = -1900, kRoadX = 1900;

BLWString TutorialW(const std::string& s) {
    return BLWString(s.c_str());
}

bool TutorialFail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

VisMatrix3x3_cl TutorialHeading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

bool WriteTutorialInfo(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    for (const auto& [key, value] : kTutorialParameters) {
        auto* element = new BLXmlElement(key);
        element->SetAttribute("value", value);
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(TutorialW(std::string("mod:") + kTutorialInfo).GetText()))
        return TutorialFail(out, std::string(kTutorialInfo) + ": cannot write the file");
    return out.Record(kTutorialInfo);
}

// An empty outline becomes the square.
void Square(EPolygon& square, float x, float y, float half) {
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        square.AddPoint(x + dx, y + dy, TownLayout::kGround, false);
    square.SetClosed(true);
}

bool FillTutorial(MediaOut& out, EScene& scene) {
    scene.mFloorFile = BLString(kTutorialFloor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 10;
    const float g = TownLayout::kGround;
    scene.mCameraStartPos = VisVector_cl(0, -2600, g + 2500, 1);
    scene.mCameraStartRot = VisVector_cl(90, 45, 0, 1);
    // The intro flight over the whole ground, then the views of the two training areas. Each
    // training view ends where its lesson starts: the things the player is asked to click
    // lie in the middle and lower part of the view, clear of the objectives panel and the
    // instruction below it at the top and of the command bar at the bottom.
    const struct {
        const char* name;
        float x, y, z, yaw, pitch;
    } views[] = {
        {"cutscene1", 0, -3500, 4000, 90, 60},
        {"cutscene2", -2500, -1500, 2500, 60, 45},
        {"cutscene3", 2500, -1500, 2500, 120, 45},
        {"cutscene4", 0, -2600, 2500, 90, 45},
        {"2_cutscene1", kFireX - 1200, -1400, 1600, 60, 40},
        {"2_cutscene2", kFireX, -1600, 1400, 90, 40},
        {"2_cutscene3", -265, -1572, 2970, 120, 45},
        {"3_cutscene1", kRoadX - 600, -1600, 1800, 90, 45},
        {"3_cutscene2", kRoadX + 400, -1200, 1400, 110, 40},
        {"3_cutscene3", kRoadX, -1400, 1800, 90, 50},
    };
    for (const auto& v : views)
        scene.AddCameraLocation(v.name, VisVector_cl(v.x, v.y, g + v.z, 1),
                                VisVector_cl(v.yaw, v.pitch, 0, 1));

    std::vector<EGenericObject*> placed;
    for (const TutorialPlacement& p : TutorialPlacements()) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(TutorialW(std::string("mod:") + p.prototype));
        if (!prototype)
            return TutorialFail(out, std::string("the training ground names a missing ") + p.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return TutorialFail(out, std::string("no object of the prototype ") + p.prototype);
        object->LoadModel(nullptr);
        object->SetPosition(p.x, p.y, g);
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        object->SetRotation(TutorialHeading(p.heading));
        scene.AddActor(object, false);
        object->SetName(TutorialW(p.name));
        placed.push_back(object);
    }
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    // The crashed car holds its driver trapped, hurt, until the road crew cuts it open.
    for (EGenericObject* object : placed) {
        if (auto* car = dynamic_cast<EVehicle*>(object);
            car && object->GetName() == TutorialW("Street_Car")) {
            car->mEnclosedPersonName = TutorialW("Street_Dummy");
            car->AddFlags(EVehicle::kFlagEnclosedPerson);
        }
        if (auto* driver = dynamic_cast<EPerson*>(object);
            driver && object->GetName() == TutorialW("Street_Dummy")) {
            driver->mLifeState = EPerson::kInjured;
            driver->mLife = 0.5f * driver->mMaxLife;
        }
    }
    if (!AddTutorialScenery(out, scene, g)) return false;

    const struct {
        const char* name;
        std::vector<std::pair<float, float>> points;
        float speed;
    } paths[] = {
        // Round the corner onto the training road: the engine comes in view as the flight over
        // the ground ends, so the lesson that waits for it finds the view free.
        {"Fire_Car_Path", {{-3600, -2400}, {-3600, -200}, {-3000, -200}, {kFireX - 300, -200}}, 4.0f},
        {"Street_Heli_Path", {{kRoadX + 1400, -2600}, {kRoadX + 900, -900}, {kRoadX + 600, -700}}, 10.0f},
    };
    for (const auto& p : paths) {
        EPath* path = scene.CreatePath();
        path->SetName(TutorialW(p.name));
        EPolygon points;
        for (const auto& [x, y] : p.points) points.AddPoint(x, y, g, false);
        points.SetClosed(false);
        path->SetPoints(points);
        path->SetPathType(EPath::kForward);
        path->mTravelSpeed = p.speed;
        // The fire engine and the helicopter stay where their ways end: the lessons go on
        // with them there.
        path->mDeleteAtEnd = false;
        path->Refresh(true);
    }

    // The two ground markings the lessons make pulse. Each is drawn, its fading border
    // included, within the reach its lesson measures from its centre (less a margin for
    // where a unit stops), so that a landing or a set-down wherever the player sees the
    // marking counts.
    const struct {
        const char* name;
        float x, y, reach;
    } marks[] = {{"Heli_Landemarkierung", kRoadX + 600, -700, EMissionTutorial::kLandingMarkerReach},
                 {"Street_Marker", kRoadX - 300, -450, EMissionTutorial::kStreetMarkerReach}};
    for (const auto& m : marks) {
        constexpr float kBorder = 30.0f, kStopMargin = 10.0f;
        // A square's outer border corner lies border + half x sqrt(2) from its centre.
        const float half = (m.reach - kBorder - kStopMargin) / std::sqrt(2.0f);
        ELiquid* liquid = scene.CreateLiquid();
        liquid->SetName(TutorialW(m.name));
        Square(liquid->mPoints, m.x, m.y, half);
        liquid->SetBorderWidth(kBorder);
        liquid->mBoxMin = VisVector_cl(m.x - half - kBorder, m.y - half - kBorder, g, 1);
        liquid->mBoxMax = VisVector_cl(m.x + half + kBorder, m.y + half + kBorder, g, 1);
        liquid->SetFactor(0.5f);
    }
    // Where the player may order the landing: around the landing mark.
    EVirtualObject* landing = scene.CreateVirtualObject();
    landing->SetName(TutorialW("player_heli_landing"));
    Square(landing->mPolygon, kRoadX + 600, -700, 700);
    landing->SetTerrainType("Road");
    landing->UpdateShape();
    return true;
}

} // namespace

const std::vector<TutorialPlacement>& TutorialPlacements() {
    // The vehicles' crews come aboard them when the training starts, from their units.
    static const std::vector<TutorialPlacement> placements = {
        // The fire engine is the crew's equipment truck: its firefighters take their hoses from it.
        {"Fire_Car", "Prototypes/Vehicles/Fire Department/firetruck.q4p", -3600, -2400, 1.5708f},
        {"Fire_House_Burning", "Prototypes/Houses/Residential/house01.q4p", kFireX, 600, -1.5708f},
        {"Fire_House_Coolable", "Prototypes/Houses/Residential/house02.q4p", kFireX + 900, 600, -1.5708f},
        {"Street_Fire_Department", "Prototypes/Vehicles/Fire Department/rw.q4p", kRoadX - 900, -300, 0},
        {"Street_Car", "Prototypes/Vehicles/Civil/civilcar01.q4p", kRoadX, -250, 0.4f},
        {"Street_Dummy", "Prototypes/Persons/Civil/civilman01_white.q4p", kRoadX + 60, -180, 0},
        {"Street_Heli", "Prototypes/Vehicles/Ambulance/rhct.q4p", kRoadX + 1400, -2600, 1.5708f},
        {"Intro_Heli", "Prototypes/Vehicles/Ambulance/rhc.q4p", 0, -3400, 1.5708f},
        // A hydrant at the road side marks where the intro flight goes.
        {"Intro_Heli_Dest", "Prototypes/Objects/Misc/hydrant01.q4p", 250, 250, 0},
    };
    return placements;
}

bool WriteTutorial(MediaOut& out) {
    if (!WriteTutorialInfo(out) || !WriteTutorialSceneryMedia(out)) return false;
    std::string folder;
    if (!out.MakeFolders("Maps", folder)) return false;
    // The scene as a map read makes it (the same set-up as the town's).
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    if (!Vision::GetTypeManager().FindType(SwPhysXEntity::classSwPhysXEntity.m_lpszClassName))
        Vision::GetTypeManager().RegisterType(&SwPhysXEntity::classSwPhysXEntity);
    Vision::File.GetDiskManager().AddDataDirectory(out.Root());
    os::InvalidatePathCache();
    GetTerrainTypes()->Load();
    ECommandManager::CreateInstance()->CreateCommands();
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    DestroyNamedCameras();
    bool ok = false;
    ok =
        WriteSceneMap(out, kTutorialMap, "tutorial", [&](EScene& scene) { return FillTutorial(out, scene); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
