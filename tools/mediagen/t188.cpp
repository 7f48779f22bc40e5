#include "tools/mediagen/t188.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "tools/mediagen/fe179particles.h"
#include "tools/mediagen/output.h"

#include <cstring>
#include <string>
#include <utility>

namespace mediagen {
namespace {

// North of the training areas, in view of the intro flight: the building site (cranes,
// bulldozer) to the west, the dog's search field in the middle, the range to the east and
// the helicopter field behind them.
const float kSiteX = -1400, kSiteY = 1900, kRangeX = 1500, kRangeY = 1900, kHeliY = 3200;
// The technical relief's two shuttles wait south of the training areas, away from the
// intro flight's way: each car drives in to its helicopter, the crew flies off and comes
// back, the car drives out and in again.
const float kTecY = -2900, kTec1X = -2600, kTec2X = -1200;

BLWString SceneryW(const std::string& s) {
    return BLWString(s.c_str());
}

} // namespace

const std::vector<TutorialSceneryPlacement>& TutorialSceneryPlacements() {
    static const std::vector<TutorialSceneryPlacement> placements = {
        {"Q4_Crane1", "Prototypes/Vehicles/TEC/bkf.q4p", kSiteX - 300, kSiteY},
        {"Q4_Crane2", "Prototypes/Vehicles/TEC/bkf.q4p", kSiteX + 300, kSiteY},
        {"Q4_Stone1", "Prototypes/Objects/Debris/debris01.q4p", kSiteX - 500, kSiteY + 250},
        {"Q4_Stone2", "Prototypes/Objects/Debris/debris02.q4p", kSiteX + 100, kSiteY + 250},
        {"Q4_Stone_Destination1_Left", "", kSiteX - 100, kSiteY + 250},
        {"Q4_Stone_Destination1_Right", "", kSiteX - 500, kSiteY + 250},
        {"Q4_Stone_Destination2_Left", "", kSiteX + 500, kSiteY + 250},
        {"Q4_Stone_Destination2_Right", "", kSiteX + 100, kSiteY + 250},
        {"Q4_Bulldozer", "Prototypes/Vehicles/TEC/fgr_rb_dozer.q4p", kSiteX - 900, kSiteY - 400},
        // The fire service's diver walking his round beside the building site.
        {"Q5_Diver", "Prototypes/Persons/Fire Department/diver.q4p", kSiteX + 900, kSiteY - 400},
        {"Q4_Rescue_Dog_Leader", "Prototypes/Persons/Fire Department/firefighter.q4p", 0, kSiteY - 300},
        {"Q4_Rescue_Dog", "Prototypes/Persons/Animals/Dog 01.q4p", 0, kSiteY},
        // The earth the dog throws up where it finds someone; the dog's script moves it.
        {"Q4_DogDig_Effect", kTutorialDogDigPrototype, 0, kSiteY + 100},
        {"SS1", "Prototypes/Persons/Police/officer.q4p", kRangeX, kRangeY},
        {"SS1_Target", "Prototypes/Persons/Civil/civilman01_red.q4p", kRangeX, kRangeY + 900},
        {"SS1_Target_Visible", "Prototypes/Persons/Civil/civilman01_red.q4p", kRangeX, kRangeY + 900},
        {"SS2", "Prototypes/Persons/Police/officer.q4p", kRangeX + 200, kRangeY},
        {"SS2_Target", "Prototypes/Persons/Civil/civilman01_white.q4p", kRangeX + 200, kRangeY + 900},
        {"SS2_Target_Visible", "Prototypes/Persons/Civil/civilman01_white.q4p", kRangeX + 200, kRangeY + 900},
        {"Heli_Rescue1", "Prototypes/Vehicles/Ambulance/rhc.q4p", -1500, kHeliY},
        {"Heli_Rescue1_Dest", "Prototypes/Objects/Misc/hydrant01.q4p", -2600, kHeliY + 600},
        {"Heli_Rescue1_Paramedic", "Prototypes/Persons/Ambulance/paramedic.q4p", -1500, kHeliY - 400},
        {"Heli_Rescue2", "Prototypes/Vehicles/Ambulance/rhc.q4p", -3000, kHeliY},
        {"Heli_Rescue2_Dest", "Prototypes/Objects/Misc/hydrant01.q4p", -3200, kHeliY - 1300},
        {"Heli_Rescue2_Paramedic1", "Prototypes/Persons/Ambulance/paramedic.q4p", -3100, kHeliY - 400},
        {"Heli_Rescue2_Paramedic2", "Prototypes/Persons/Ambulance/paramedic.q4p", -2900, kHeliY - 400},
        {"Heli_SEK", "Prototypes/Vehicles/Police/sekhc.q4p", 0, kHeliY},
        {"Heli_SEK_Dest", "Prototypes/Objects/Misc/hydrant01.q4p", 0, kHeliY + 1400},
        {"Heli_SEK_Officer1", "Prototypes/Persons/Police/officer.q4p", -100, kHeliY - 400},
        {"Heli_SEK_Officer2", "Prototypes/Persons/Police/officer.q4p", 100, kHeliY - 400},
        {"Heli_Police", "Prototypes/Vehicles/Police/phc.q4p", 1500, kHeliY},
        {"Heli_Police_Dest", "Prototypes/Objects/Misc/hydrant01.q4p", 2600, kHeliY + 600},
        {"Police_Car", "Prototypes/Vehicles/Police/patrolcar.q4p", 2600, kHeliY - 800},
        // The technical shuttles: the fire service's rope helicopter carries the crews of
        // the equipment trucks, which come with their units' crews aboard.
        {"Heli_Tec_Rescue1", "Prototypes/Vehicles/Fire Department/bh.q4p", kTec1X, kTecY},
        {"Heli_Tec_Rescue1_Dest", "Prototypes/Objects/Misc/hydrant01.q4p", kTec1X - 700, kTecY + 1300},
        {"Tec_Rescue1_Car", "Prototypes/Vehicles/Fire Department/rw.q4p", kTec1X - 1000, kTecY - 600},
        {"Heli_Tec_Rescue2", "Prototypes/Vehicles/Fire Department/bh.q4p", kTec2X, kTecY},
        {"Heli_Tec_Rescue2_Dest", "Prototypes/Objects/Misc/hydrant01.q4p", kTec2X + 300, kTecY - 800},
        {"Tec_Rescue2_Car", "Prototypes/Vehicles/Fire Department/rw.q4p", kTec2X - 800, kTecY - 600},
    };
    return placements;
}

const std::vector<const char*>& TutorialSceneryPaths() {
    static const std::vector<const char*> paths = {
        "Q4_Bulldozer_Path1",   "Q4_Bulldozer_Path2",  "Q4_Rescue_Dog_Path1", "Q4_Rescue_Dog_Path2",
        "Q4_Rescue_Dog_Path3",  "Q4_Rescue_Dog_Path4", "Q4_Rescue_Dog_Path5", "Police_Path_In",
        "Polcie_Path_Out",      "Q5_Diver_Path1",      "Q5_Diver_Path2",      "Tec_Rescue1_Path_In",
        "Tec_Rescue1_Path_Out", "Tec_Rescue2_Path_In", "Tec_Rescue2_Path_Out"};
    return paths;
}

bool WriteTutorialSceneryMedia(MediaOut& out) {
    // Clods of earth thrown up and falling back, and a low brown dust around them.
    const std::vector<IncidentParticles> layers = {
        {"base:/textures/particles/puff01.dds", true, 30, 0.9f, 40, 25, 0.5f, 260, 60, 520, 8, 16, 92, 70, 48,
         0.95f, 0.6f},
        {"base:/textures/particles/puff01.dds", true, 6, 2.0f, 16, 40, 0.9f, 40, 10, 0, 40, 120, 150, 128,
         100, 0.45f, 0.0f},
    };
    // The prototype's path below "Prototypes/", without ".q4p".
    const std::string file = kTutorialDogDigPrototype;
    const size_t folder = std::strlen("Prototypes/"), extension = std::strlen(".q4p");
    const std::string relative = file.substr(folder, file.size() - folder - extension);
    return WriteParticleEffect(out, kTutorialDogDigEffect, layers) &&
           WriteParticlePrototype(out, relative, kTutorialDogDigEffect);
}

bool AddTutorialScenery(MediaOut& out, EScene& scene, float g) {
    std::vector<EGenericObject*> placed;
    for (const TutorialSceneryPlacement& p : TutorialSceneryPlacements()) {
        if (!*p.prototype) {
            EVirtualObject* stack = scene.CreateVirtualObject();
            stack->SetName(SceneryW(p.name));
            for (const auto& [dx, dy] :
                 {std::pair{-60.0f, -60.0f}, {60.0f, -60.0f}, {60.0f, 60.0f}, {-60.0f, 60.0f}})
                stack->mPolygon.AddPoint(p.x + dx, p.y + dy, g, false);
            stack->mPolygon.SetClosed(true);
            stack->UpdateShape();
            continue;
        }
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(SceneryW(std::string("mod:") + p.prototype));
        if (!prototype) {
            out.SetError(std::string("the training's scenery names a missing ") + p.prototype);
            return false;
        }
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) {
            out.SetError(std::string("no object of the prototype ") + p.prototype);
            return false;
        }
        object->LoadModel(nullptr);
        object->SetPosition(p.x, p.y, g);
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        scene.AddActor(object, false);
        object->SetName(SceneryW(p.name));
        placed.push_back(object);
    }
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);

    // Each way as a list of points; the dog's five searches fan out over its field.
    const float bx = kSiteX - 900, by = kSiteY - 400;
    std::vector<std::pair<const char*, std::vector<std::pair<float, float>>>> ways = {
        {"Q4_Bulldozer_Path1", {{bx, by}, {bx + 600, by}}},
        {"Q4_Bulldozer_Path2", {{bx + 600, by}, {bx, by}}},
        {"Q5_Diver_Path1", {{kSiteX + 900, by}, {kSiteX + 900, by - 500}}},
        {"Q5_Diver_Path2", {{kSiteX + 900, by - 500}, {kSiteX + 900, by}}},
        {"Police_Path_In", {{3400, kHeliY - 800}, {2600, kHeliY - 800}, {1900, kHeliY - 300}}},
        {"Polcie_Path_Out", {{1900, kHeliY - 300}, {2600, kHeliY - 800}, {3400, kHeliY - 800}}},
        {"Tec_Rescue1_Path_In", {{kTec1X - 1000, kTecY - 600}, {kTec1X - 300, kTecY - 600}}},
        {"Tec_Rescue1_Path_Out", {{kTec1X - 300, kTecY - 600}, {kTec1X - 1000, kTecY - 600}}},
        {"Tec_Rescue2_Path_In", {{kTec2X - 800, kTecY - 600}, {kTec2X - 200, kTecY - 600}}},
        {"Tec_Rescue2_Path_Out", {{kTec2X - 200, kTecY - 600}, {kTec2X - 800, kTecY - 600}}},
    };
    const std::pair<float, float> searches[5] = {{-300, 200}, {300, 250}, {-200, 500}, {250, 550}, {0, 700}};
    for (int i = 0; i < 5; ++i) {
        static const char* kNames[5] = {"Q4_Rescue_Dog_Path1", "Q4_Rescue_Dog_Path2", "Q4_Rescue_Dog_Path3",
                                        "Q4_Rescue_Dog_Path4", "Q4_Rescue_Dog_Path5"};
        ways.push_back({kNames[i], {{0, kSiteY}, {searches[i].first, kSiteY + searches[i].second}}});
    }
    for (const auto& [name, points] : ways) {
        EPath* path = scene.CreatePath();
        path->SetName(SceneryW(name));
        EPolygon line;
        for (const auto& [x, y] : points) line.AddPoint(x, y, g, false);
        line.SetClosed(false);
        path->SetPoints(line);
        path->SetPathType(EPath::kForward);
        path->mTravelSpeed = 4.0f;
        // The loops hand every walker and car on at the end of its way: nothing leaves
        // the map there (the shuttle cars drive in again along their way in).
        path->mDeleteAtEnd = false;
        path->Refresh(true);
    }
    return true;
}

} // namespace mediagen
