#include "tools/mediagen/m195.h"

#include "Game/BaseGameEntity.h"
#include "Game/effects/EFireObject.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/path.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmath.h"
#include "platform/os/files.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/fireeffects.h"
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
#include <tuple>
#include <utility>
#include <vector>

namespace mediagen {
namespace {

constexpr const char* kMission05Info = "Specs/missions/mission05.xml";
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
    // Three rows of containers, the middle one two high, and the open foredeck before
    // them where the crew stands, with its railing.
    const uint32_t containers[] = {0x1F5FE0, 0xD8B020, 0x2A7A5A, 0xB8262A};
    for (int i = 0; i < 3; ++i)
        k.Box(containers[i], -220.0f + float(i) * 135.0f, -100, 152, -100.0f + float(i) * 135.0f, 100, 252);
    k.Box(containers[3], -85, -100, 252, 35, 100, 352);
    for (float y : {-128.0f, 125.0f}) k.Box(0xB8BCC2, 200, y, 152, 540, y + 3, 175);
    k.Box(0xB8BCC2, 538, -128, 152, 541, 128, 175);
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

constexpr const char* kM05RiverShipModel = "Models/Vehicles/Civil/rivership_m05.MODEL";
constexpr const char* kM05RiverShipFrom = "Prototypes/Vehicles/Civil/bus01.q4p";
constexpr const char* kM05HighriseFrom = "Prototypes/Houses/Mission02/m02house_tall.q4p";
constexpr const char* kM05RiverShipWreck = "Objects/Wrecks/rivership_m05_wreck";
constexpr const char* kM05RiverShipWreckModel = "Models/Objects/Wrecks/rivership_m05_wreck.MODEL";

// The river ship that drifts out of control: a long low motor cargo ship, its black hull
// with a red band at the waterline, the cargo hold's grey and green hatch covers from the
// bow to the white deckhouse at the stern with its wheelhouse and funnel, and a mast at
// the bow. Its keel lies below the water's surface, its origin at the surface.
// Burnt out, the same ship is soot and rust all over.
GlbModel M05RiverShipModel(bool burnt) {
    const auto c = [burnt](uint32_t colour, uint32_t soot) { return burnt ? soot : colour; };
    const uint32_t kHull = 0x1C1E22, kBand = c(0xA8241E, 0x4A2A1E), kWhite = c(0xF2F2EE, 0x3A3634),
                   kHatchGrey = c(0x7C848C, 0x2A2A2A), kHatchGreen = c(0x2E5A3A, 0x4A3A2A),
                   kDeck = c(0x5A4A3A, 0x1A1612), kGlass = c(0x22303C, 0x101010), kBlack = 0x141414,
                   kSilver = c(0xB8BCC2, 0x5A4A3A), kYellow = c(0xF2C81E, 0x3A2A1A);
    const float h = kMission05ShipHalfLength, w = kMission05ShipHalfWidth, deck = 80, keel = -30;
    MeshKit k;
    k.Box(kHull, -h, -w, keel, h * 0.7f, w, deck);
    k.Wedge(kHull, h * 0.7f, -w * 0.75f, keel + 30, h, w * 0.75f, deck + 10, h * 0.92f);
    k.Box(kHull, h * 0.62f, -w, deck, h * 0.8f, w, deck + 10);
    k.Box(kBand, -h - 1, -w - 1, -6, h * 0.7f, w + 1, 10);
    k.Box(kWhite, -h - 1, -w - 1, deck - 10, h * 0.7f, w + 1, deck - 5);
    k.Box(kDeck, -h, -w + 2, deck, h * 0.62f, w - 2, deck + 2);
    // The hold: its coaming and six hatch covers, each a low gable.
    const float hold0 = -h + 230, hold1 = h * 0.6f;
    k.Box(kHull, hold0, -w + 10, deck, hold1, w - 10, deck + 22);
    const float cover = (hold1 - hold0) / 6;
    for (int i = 0; i < 6; ++i)
        k.Gable(i % 2 ? kHatchGreen : kHatchGrey, hold0 + cover * float(i) + 3, -w + 12,
                hold0 + cover * float(i + 1) - 3, w - 12, deck + 22, 14);
    // The deckhouse at the stern, the wheelhouse on it with its windows all round.
    k.Box(kWhite, -h + 15, -w + 8, deck, -h + 200, w - 8, deck + 70);
    k.Box(kWhite, -h + 70, -w + 2, deck + 70, -h + 190, w - 2, deck + 130);
    k.Box(kGlass, -h + 189, -w + 10, deck + 95, -h + 192, w - 10, deck + 124);
    for (float y : {-w + 1, w - 4}) k.Box(kGlass, -h + 80, y, deck + 95, -h + 180, y + 3, deck + 124);
    k.Box(kBlack, -h + 65, -w, deck + 130, -h + 195, w, deck + 136);
    k.Cylinder(kBlack, 'z', -h + 45, 0, deck + 70, 16, 70);
    k.Cylinder(kYellow, 'z', -h + 45, 0, deck + 120, 17, 10);
    // The bow's mast and the railing along the sides.
    k.Box(kSilver, h * 0.82f, -3, deck + 10, h * 0.82f + 6, 3, deck + 140);
    for (float y : {-w, w - 3}) k.Box(kSilver, hold1, y, deck + 10, h * 0.9f, y + 3, deck + 30);
    return k.Finish();
}

// The river ship as a vehicle: the bus's wheels and doors hidden in its hull (it carries
// nobody), white lamps at the mast head and on the wheelhouse, red ones at the stern, and three fire points
// (the hold's bow and stern ends and the deckhouse, which catches fire first).
bool WriteMission05RiverShip(MediaOut& out) {
    if (!TownWriteModels(out, {{kM05RiverShipModel, M05RiverShipModel(false)},
                               {kM05RiverShipWreckModel, M05RiverShipModel(true)}}))
        return false;
    // What is left when it has burnt out: its own hull, not a car's wreck.
    auto wreck = NewPrototype(out, EPrototype::kObject, kM05RiverShipWreck);
    if (!wreck) return false;
    wreck->mModelName = M05Wide(std::string("mod:") + kM05RiverShipWreckModel);
    if (!SavePrototype(out, *wreck, kM05RiverShipWreck)) return false;
    auto* source = dynamic_cast<EPrototypeVehicle*>(
        GetPrototypeManager()->GetPrototype(M05Wide(std::string("mod:") + kM05RiverShipFrom)));
    if (!source)
        return M05Fail(out, std::string("the fifth mission's river ship needs ") + kM05RiverShipFrom);
    auto made = NewPrototype(out, EPrototype::kVehicle, kMission05RiverShip);
    auto* ship = dynamic_cast<EPrototypeVehicle*>(made.get());
    if (!ship) return false;
    const BLWString name = ship->mName, folder = ship->mFolderName, file = ship->mFilePath;
    ship->CopyFrom(*source);
    ship->mName = name, ship->mFolderName = folder, ship->mFilePath = file;
    ship->mModelName = M05Wide(std::string("mod:") + kM05RiverShipModel);
    ship->mWreck = M05Wide(std::string("mod:Prototypes/") + kM05RiverShipWreck + ".q4p");
    ship->mTaskType = 0;
    ship->mNumPassengers = ship->mNumTransports = 0;
    ship->mCommands.clear();
    ship->mLights.clear();
    const float h = kMission05ShipHalfLength, w = kMission05ShipHalfWidth;
    const std::tuple<int, float, float, float, uint32_t> lamps[] = {
        {ELightDefinition::kHeadlight, h * 0.82f + 3, 0, 225, 0xFFFFF4D0u},
        {ELightDefinition::kHeadlight, -h + 192, 0, 215, 0xFFFFF4D0u},
        {ELightDefinition::kBrakeLight, -h + 2, -w + 12, 150, 0xFFFF2020u},
        {ELightDefinition::kBrakeLight, -h + 2, w - 12, 150, 0xFFFF2020u}};
    for (const auto& [type, x, y, z, colour] : lamps) {
        ELightDefinition* light = ship->AddLight(nullptr);
        light->mLightType = type;
        light->mOffset = VisVector_cl(x, y, z);
        light->mColor = colour;
        light->mCoronaSize = 80;
    }
    ship->mFlags = EPrototype::kShootable | EPrototype::kCoolable;
    for (const auto& [x, z] :
         {std::pair{h * 0.45f, 110.0f}, std::pair{-h + 300, 110.0f}, std::pair{-h + 110, 170.0f}}) {
        auto* fire = new EFireChild;
        fire->mPosition = VisVector_cl(x, 0, z);
        fire->mInnerRadius = 45;
        fire->mOuterRadius = 150;
        fire->mMaterial = BLString("Wood");
        fire->mSmallFires.push_back(
            {BLString(kSmallFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
        fire->mLargeFires.push_back(
            {BLString(kLargeFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
        ship->AddFireChild(fire);
    }
    return SavePrototype(out, *ship, kMission05RiverShip);
}

// A high-rise part: the tall town house with two more fire points low at its end walls,
// where the two parts of a block meet, so that a fire in one part spreads into the next.
// A block burns as a high-rise does, not as a shed: its fire grows faster than one water
// cannon takes the heat out of it, so that a single fire boat holds it back but only more
// water puts it out.
bool WriteMission05Highrise(MediaOut& out) {
    auto* source = GetPrototypeManager()->GetPrototype(M05Wide(std::string("mod:") + kM05HighriseFrom));
    if (!source) return M05Fail(out, std::string("the fifth mission's high-rise needs ") + kM05HighriseFrom);
    auto made = NewPrototype(out, source->GetClassCode(), kMission05Highrise);
    if (!made) return false;
    const BLWString name = made->mName, folder = made->mFolderName, file = made->mFilePath;
    made->CopyFrom(*source);
    made->mName = name, made->mFolderName = folder, made->mFilePath = file;
    for (const auto& child : made->mFireChildren)
        if (child && child->GetDescription())
            child->GetDescription()->mMaterial = BLString(kMission05HighriseMaterial);
    for (float x : {-kMission05HighriseHalfWidth + 15, kMission05HighriseHalfWidth - 15}) {
        auto* fire = new EFireChild;
        fire->mName = M05Wide(x < 0 ? "FireWest" : "FireEast");
        fire->mPosition = VisVector_cl(x, 0, 70);
        fire->mInnerRadius = 40;
        fire->mOuterRadius = 150;
        fire->mMaterial = BLString(kMission05HighriseMaterial);
        const VisVector_cl flames(x < 0 ? -15.0f : 15.0f, 0, 0);
        fire->mSmallFires.push_back({BLString(kSmallFireEffect), flames, VisVector_cl(0, 0, 0)});
        fire->mLargeFires.push_back({BLString(kLargeFireEffect), flames, VisVector_cl(0, 0, 0)});
        made->AddFireChild(fire);
    }
    return SavePrototype(out, *made, kMission05Highrise);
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
// replacements wait) to beyond the eastern one, water areas between the bridges and under
// their decks.
void AddMission05River(EScene& scene) {
    const float y0 = kMission05RiverY0, y1 = kMission05RiverY1, far = kMission05RiverFar;
    AddMapWater(scene, "river", {-far, y0, far, y1}, TownLayout::kGround + kMission05RiverSurface,
                {{-far, y0, -2350, y1}, {-1650, y0, -350, y1}, {350, y0, 1650, y1}, {2350, y0, far, y1}},
                kMission05RiverDepth, "Diver",
                {{-2350, y0, -1650, y1}, {-350, y0, 350, y1}, {1650, y0, 2350, y1}});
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
        if (auto* vehicle = dynamic_cast<EVehicle*>(object)) {
            for (const char* name : Mission05Waiting())
                if (std::string(name) == a.name) vehicle->mWaitForMission = true;
            // A replacement waits hidden at its start point (the game puts it there as the
            // map loads) and comes from there to its place when it is called in.
            if (a.entering) {
                EStartEntryPoint* start = scene.CreateStartEntryPoint();
                start->SetName(M05Wide(std::string(a.name) + "_start"));
                start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
                start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
                start->mDirection.Normalize();
                start->UpdateMarker();
                vehicle->mStartEntryPointId = start->GetID();
            }
        }
        // A sunken car holds its driver, who lies hurt in it until the jaws free him.
        if (auto* vehicle = dynamic_cast<EVehicle*>(object); vehicle && a.encloses) {
            vehicle->mEnclosedPersonName = M05Wide(a.encloses);
            vehicle->AddFlags(EVehicle::kFlagEnclosedPerson);
        }
        if (auto* person = dynamic_cast<EPerson*>(object); person && a.injured) {
            person->mLifeState = EPerson::kInjured;
            person->mLife = 0.5f * person->mMaxLife;
        }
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
        // The river ship's course is its standard path, which the vehicle's map chunk keeps.
        if (auto* vehicle = dynamic_cast<EVehicle*>(object); vehicle && a.standardPath)
            vehicle->mStandardPath = M05Wide(a.standardPath);
        // The freighter's crew stands on its deck.
        if (std::string(a.name).rfind("SCHIFF", 0) == 0) {
            object->SetPlacementMode(EGenericObject::kPlaceNone);
            object->SetPosition(a.x, a.y, g + kM05Deck);
            object->mHeightOffset = g + kM05Deck;
        }
        placed.push_back(object);
    }
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    // The first high-rise block burns from the start in its lower part: the map keeps that
    // its fire points burn (not how hot), so the fire grows from the mission's start, and
    // spreads into the upper part.
    for (EGenericObject* object : placed) {
        if (object->GetNarrowName().Compare(kMission05BurningPart) != 0) continue;
        if (object->mFireChildren.empty())
            return M05Fail(out, std::string("the fifth mission's burning high-rise has nothing to burn"));
        for (EFireObject* fire : object->mFireChildren)
            if (fire) fire->Ignite(false);
    }

    AddManifestPaths(scene, m, g);
    // The paths run where the manifest draws them, not a lane beside it; the river ship
    // stays where its course ends.
    for (const ManifestPath& p : m.paths) {
        auto* path = dynamic_cast<EPath*>(scene.FindPathByNameA(p.name));
        if (!path) return M05Fail(out, std::string("the fifth mission's map lost its path ") + p.name);
        for (auto* point = path->mPoints.mPointList.GetHead(); point; point = point->next)
            path->SetLaneOffset(point->value, 0.0f);
        if (std::string(p.name) == "kollisionsschiff") path->mDeleteAtEnd = false;
    }
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(M05Wide(a.name));
        M05Square(area->mPolygon, a.x, a.y, a.half);
        area->SetTerrainType("Road");
        area->UpdateShape();
    }
    AddManifestLandingStages(scene, m, g);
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
    bool ok = WriteMission05Freighter(out) && WriteMission05RiverShip(out) && WriteMission05Highrise(out);
    if (ok) {
        // The river ship's and the high-rise's files join what the manager knows.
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
