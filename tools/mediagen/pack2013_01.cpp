/*
 * Turns fixed tables into the mission's files in two stages: the parameter list becomes an XML
 * file, then the manifest's cameras, actors, areas and water are put into a scene that is saved as
 * a map. WritePack2013Mission01 runs the stages in order and stops at the first one that fails.
 * The map stage hands FillPack2013Mission01 to the scene writer as a callback. Failures found here
 * leave their text in the shared MediaOut and travel back as false.
 */
#include "tools/mediagen/pack2013_01.h"

#include "Game/effects/EFireObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/ambientpolygon.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/mission2013_01media.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/pack2013_01manifest.h"
#include "tools/mediagen/town.h"

#include <cmath>
#include <string>
#include <vector>

namespace mediagen {
namespace {

// Kept without the "mod:" prefix: saving adds it, while error texts and the output record use the
// bare path.
constexpr const char* kP13aInfo = "Specs/missions/missionq13_01.xml";

BLWString P13aWide(const std::string& s) {
    return BLWString(s.c_str());
}

// Always returns false, so a caller can store the message and leave in one return statement.
bool P13aFail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// Rotation about the vertical axis, heading in radians. The columns are the turned x, y and z
// axes: a heading of 1.5708 gives a first column of about (0, 1, 0), so the object's own x axis
// points along the map's +y.
VisMatrix3x3_cl P13aHeading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// Searching backwards from position 0 can match only at the very start, so "supply_tlf" passes and
// "squad_tlf1" does not. "w1" and "w2" must match as whole names.
bool P13aIsReserve(const std::string& name) {
    return name.rfind(kP13aReservePrefix, 0) == 0 || name == "w1" || name == "w2";
}

bool WritePack2013Mission01Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    for (const auto& [key, value] : Pack2013Mission01Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        // Looks up each parameter among the sound keys: "CSH_ActionSound1" gets both value "1.0"
        // and its soundfile, "BS_EndTime" only a value. A sound key that has no entry in the
        // parameter list is never written.
        for (const auto& [soundKey, file] : Pack2013Mission01SoundFiles())
            if (soundKey == key) element->SetAttribute("soundfile", file.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(P13aWide(std::string("mod:") + kP13aInfo).GetText()))
        return P13aFail(out, std::string(kP13aInfo) + ": cannot write the file");
    // Reached only after a successful save, so a file that could not be written is not recorded.
    return out.Record(kP13aInfo);
}

bool FillPack2013Mission01(MediaOut& out, EScene& scene, const MissionManifest& m) {
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 19;
    // The manifest must hold at least one camera, as front() on an empty list is undefined. The
    // first one serves both as the opening view and as a named location; its height counts from
    // the ground.
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& c : m.cameras)
        scene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, g + c.z, 1),
                                VisVector_cl(c.yaw, c.pitch, 0, 1));

    // Keeps the created objects for the later passes, which work on pointers because names repeat:
    // four actors are called "squad_firefighter" and two "w2".
    std::vector<EGenericObject*> placed;
    for (const ManifestActor& a : m.actors) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(P13aWide(std::string("mod:") + a.prototype));
        if (!prototype)
            return P13aFail(out, std::string("the drilling platform's map names a missing ") + a.prototype);
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        if (!object) return P13aFail(out, std::string("no object of the prototype ") + a.prototype);
        object->LoadModel(nullptr);
        object->SetPosition(a.x, a.y, g);
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g;
        object->SetRotation(P13aHeading(a.heading));
        scene.AddActor(object, false);
        object->SetName(P13aWide(a.name));
        // The injured flag takes effect on persons only. Such a person starts with half of its own
        // maximum life, so a maximum of 100 would give 50.
        if (auto* person = dynamic_cast<EPerson*>(object); person && a.injured) {
            person->mLifeState = EPerson::kInjured;
            person->mLife = 0.5f * person->mMaxLife;
        }
        auto* vehicle = dynamic_cast<EVehicle*>(object);
        // Type 0 in the manifest means no override.
        if (vehicle && a.type) vehicle->SetVehicleType(a.type);
        if (vehicle && a.entering) {
            EStartEntryPoint* start = scene.CreateStartEntryPoint();
            start->SetName(P13aWide(std::string(a.name) + "_start"));
            start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
            // Points from the entry place to the vehicle's manifest position. For "squad_tlf1",
            // from (-120, -4700) to (-120, -3300), the difference (0, 1400, 0) normalizes to (0,
            // 1, 0). The two places must differ, or there is no direction to normalize.
            start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
            start->mDirection.Normalize();
            start->UpdateMarker();
            vehicle->mStartEntryPointId = start->GetID();
            // Squad vehicles get false here and reserves true, though both have a start point.
            vehicle->mWaitForMission = P13aIsReserve(a.name);
        }
        placed.push_back(object);
    }
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    // The platform's fires burn as the squad arrives (their stored state lights them again
    // when the map loads).
    int burning = 0;
    for (EGenericObject* object : placed) {
        // "fire_drilling01" passes this test; "fire_camp01" and "scene2_burn01" do not and are
        // left unlit here.
        if (std::string(object->GetNarrowName().GetText()).rfind(kP13aBurningPrefix, 0) != 0) continue;
        for (EFireObject* fire : object->mFireChildren)
            if (fire) {
                fire->Ignite(false);
                ++burning;
            }
    }
    // The count is of fires, not objects. Zero means that no actor carries the prefix or that
    // those that do have no fire children, and the map is refused.
    if (burning == 0) return P13aFail(out, "the drilling platform's map has no fire burning");
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(P13aWide(a.name));
        // The corners run round the square in order, so its edges do not cross. "teleport_away",
        // at (0, 2300) with half size 250, spans x from -250 to 250 and y from 2050 to 2550.
        for (const auto& [dx, dy] :
             {std::pair{-a.half, -a.half}, {a.half, -a.half}, {a.half, a.half}, {-a.half, a.half}})
            area->mPolygon.AddPoint(a.x + dx, a.y + dy, g, false);
        area->mPolygon.SetClosed(true);
        area->SetTerrainType("Freely accessible");
        area->UpdateShape();
    }
    AddManifestLandingStages(scene, m, g);
    const MapWaterRect sea{kP13aSeaX0, kP13aSeaY0, kP13aSeaX1, kP13aSeaY1};
    AddMapWater(scene, "sea", sea, g + kP13aSeaSurface, {sea}, kP13aSeaDepth, "Diver");
    // The black smoke's sound over the hotel, which the last smoker's end takes away.
    EAmbientPolygon* smoke = scene.CreateAmbientPolygon();
    smoke->SetName(P13aWide(kP13aSmokeAmbience));
    // Offsets from the centre (200, 3500), giving x from -700 to 1100 and y from 3200 to 3800.
    for (const auto& [dx, dy] :
         {std::pair{-900.0f, -300.0f}, {900.0f, -300.0f}, {900.0f, 300.0f}, {-900.0f, 300.0f}})
        smoke->mPolygon.AddPoint(200.0f + dx, 3500.0f + dy, g, false);
    smoke->mPolygon.SetClosed(true);
    smoke->mSoundName = BLWString(u"fire03.wav");
    return true;
}

} // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. Its order is the order of the elements in the file, and the values are written as the
// text given here.
const std::vector<std::pair<std::string, std::string>>& Pack2013Mission01Parameters() {
    // Chosen so that the mission can be won: the hints come as the player needs them, the
    // platform may burn three minutes, the fourth burning camp fire fails.
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"HintNewUnit", "5.0"},
        {"Hint02StartExtinguish", "30.0"},
        {"Hint05ShipDropWater", "60.0"},
        {"Hint07UseLiftUpWithCrane", "40.0"},
        {"Hint08UsePullWithFF", "60.0"},
        {"Hint11StopBlackSmoker", "20.0"},
        {"Hint10NumCampFire", "2"},
        {"TimePlatformBurning", "180.0"},
        {"MaxCampFireBurning", "4"},
        {"CSS_CameraStartSpeed", "10.0"},
        {"CSS_CameraEndSpeed", "30.0"},
        {"CSH_CameraStartSpeed", "10.0"},
        {"CSH_CameraEndSpeed", "25.0"},
        {"CSH_ShowCutsceneTime", "12.0"},
        {"CSH_StartAnimationPart1", "1.0"},
        {"CSH_StartAnimationPart2", "2.0"},
        {"CSH_StartAnimationPart3", "3.0"},
        {"CSH_StartAnimationPart4", "4.0"},
        {"CSH_ActionEffect01", "1.0"},
        {"CSH_ActionEffect02", "2.0"},
        {"CSH_ActionEffect03", "3.0"},
        {"CSH_ActionEffect04", "4.0"},
        {"CSH_ActionEffect05", "5.0"},
        {"CSH_Goto_CameraStartSpeed", "10.0"},
        {"CSH_Goto_CameraEndSpeed", "40.0"},
        {"CSH_CameraShake_Start", "2.0"},
        {"CSH_CameraShake_Duration", "1.5"},
        {"CSH_CameraShake_Power", "20.0"},
        {"CSH_ActionSound1", "1.0"},
        {"CSH_ActionSound2", "2.0"},
        {"CSH_ActionSound3", "3.0"},
        {"CSH_ActionSound4", "4.0"},
        {"BS_EndTime", "60.0"},
        {"BS_effect1", "5.0"},
        {"BS_effect2", "10.0"},
        {"BS_effect3", "15.0"},
        {"BS_effect4", "20.0"},
        {"CSBDP_CameraStartSpeed", "5.0"},
        {"CSBDP_CameraEndSpeed", "15.0"},
        {"CSBDP_CameraWait", "3.0"},
    };
    return parameters;
}

// Each key must be spelled exactly as in the parameter list, since the two are joined by comparing
// strings.
const std::vector<std::pair<std::string, std::string>>& Pack2013Mission01SoundFiles() {
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"CSH_ActionSound1", "mod:Audio/FX/destruction/cologne01.wav"},
        {"CSH_ActionSound2", "mod:Audio/FX/destruction/klonk02.wav"},
        {"CSH_ActionSound3", "mod:Audio/FX/destruction/explosion01.wav"},
        {"CSH_ActionSound4", "mod:Audio/FX/destruction/mission_building_breakdown.wav"},
    };
    return files;
}

bool WritePack2013Mission01(MediaOut& out) {
    // The mission's own media come before the map, because the map's actors name the hotel
    // prototypes and a prototype that cannot be found ends the fill.
    if (!WritePack2013Mission01Info(out) || !WriteMission2013_01Media(out)) return false;
    const MissionManifest& manifest = Pack2013Mission01Manifest();
    const std::string mapFile = std::string("Maps/") + manifest.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    // Must come before the fill, which adds the manifest's own named camera locations.
    DestroyNamedCameras();
    // The result is held rather than returned at once, so that EndMapWriting also runs when the
    // fill or the save fails. Only a failed BeginMapWriting leaves without it.
    const bool ok = WriteSceneMap(out, mapFile, manifest.mapName,
                                  [&](EScene& scene) { return FillPack2013Mission01(out, scene, manifest); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
