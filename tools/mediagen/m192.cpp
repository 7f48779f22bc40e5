/*
 * Writes the second mission's media: its parameter file, the prototypes its map needs, and the map
 * itself. WriteMission02 runs these in that order, because the map's objects are made from
 * prototypes looked up in the registry, which is rebuilt from disk between the two steps.
 * FillMission02 then turns the manifest's plain records into scene objects, paths, spawn points
 * and areas. Failures travel upwards as false or a null pointer, with the text left in the
 * MediaOut. Heights in the manifest are counted from TownLayout::kGround, which is added here as
 * things are placed.
 */
#include "tools/mediagen/m192.h"

#include "Game/BaseGameEntity.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/run/MapFile.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/camera.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmath.h"
#include "platform/os/files.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/string.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/fe179particles.h"
#include "tools/mediagen/fireeffects.h"
#include "tools/mediagen/m192manifest.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/objects.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/persons.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/town.h"
#include "tools/mediagen/towndistricts.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace mediagen {
namespace {

BLWString M02Wide(const std::string& s) {
    return BLWString(s.c_str());
}

// Gives back false so that a caller can set the error and leave in one return statement; M02Place,
// which returns a pointer, calls it for the error text alone.
bool M02Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// The heading is in radians, counter-clockwise about z, and 0 looks along +x. A heading of pi/2
// makes the first column (0, 1, 0), so the object's own x then points along the world's +y.
VisMatrix3x3_cl M02Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// "Prototypes/<relative>.q4p" -> "<relative>".
std::string M02Relative(const char* prototype) {
    // Neither end is checked: the first 11 characters and the last 4 are cut whatever they are, so
    // pass a full path with both. "Prototypes/Persons/Ambulance/paramedic.q4p" becomes
    // "Persons/Ambulance/paramedic"; a string shorter than the prefix makes substr throw.
    std::string r(prototype);
    r = r.substr(std::string("Prototypes/").size());
    return r.substr(0, r.size() - 4);
}

// The named fire points the sparks pass through: one to a window, up the floors and
// round the house, so that "FireObject1" .. "FireObject<count>" each burn on their own.
void M02AddFires(EPrototype& p, float sx, float sy, int floors, int count) {
    for (int f = 0; f < count; ++f) {
        // The lowest bit of f picks the end of the house and the next bit the side, so four points
        // in a row take the four quarters. On the 650 x 600 house f = 0 lies at (-162.5, -150), f
        // = 1 at (162.5, -150), f = 2 at (-162.5, 150) and f = 3 at (162.5, 150).
        const float x = (f % 2 ? 0.25f : -0.25f) * sx, y = ((f / 2) % 2 ? 0.25f : -0.25f) * sy;
        // Climbs one floor of 150 per point and starts again at the bottom after the last floor:
        // with eight floors f = 3 gives 520, with two floors it gives 220. The max keeps the
        // remainder from dividing by zero when a house is given no floors.
        const float z = float(f % std::max(1, floors)) * 150 + 70;
        auto* fire = new EFireChild;
        fire->mName = M02Wide("FireObject" + std::to_string(f + 1));
        fire->mPosition = VisVector_cl(x, y, z);
        // The shorter side sets the reach, so a long narrow house doesn't get a radius far beyond
        // its walls: 600 x 500 gives an outer radius of 200 and an inner one of 60.
        fire->mOuterRadius = std::min(sx, sy) * 0.4f;
        fire->mInnerRadius = fire->mOuterRadius * 0.3f;
        fire->mMaterial = BLString("Wood");
        // The flames come out of the window in the nearer end wall.
        const VisVector_cl flames((x > 0 ? 1.0f : -1.0f) * (0.25f * sx + 15), 0, 0);
        // The offset counts from the fire point, which already lies a quarter of the length out.
        // For a length of 600 the point is at 150 and the offset 165, together 315, which is 15
        // outside the end wall at 300.
        fire->mSmallFires.push_back({BLString(kSmallFireEffect), flames, VisVector_cl(0, 0, 0)});
        fire->mLargeFires.push_back({BLString(kLargeFireEffect), flames, VisVector_cl(0, 0, 0)});
        p.AddFireChild(fire);
    }
}

// A prototype on the town's residential house models (numbered from 1).
bool M02WriteHouse(MediaOut& out, int code, const char* file, int model, float sx, float sy, int floors,
                   int fires) {
    // The sizes and the floor count only spread the fire points and don't scale anything, so they
    // must agree with the model that the number picks.
    const std::string rel = M02Relative(file);
    auto p = NewPrototype(out, code, rel);
    if (!p) return false;
    // The intact, half burned and fully burned models share this stem and differ by their endings,
    // so all three must exist for the number. The 0 is part of the text, which leaves room for one
    // digit: model 5 gives "house05.MODEL", "house05_hbrnd.MODEL" and "house05_fbrnd.MODEL".
    const std::string stem = "mod:Models/Houses/Residential/house0" + std::to_string(model);
    p->mModelName = M02Wide(stem + ".MODEL");
    p->mHalfBurnedModelName = M02Wide(stem + "_hbrnd.MODEL");
    p->mFullBurnedModelName = M02Wide(stem + "_fbrnd.MODEL");
    // This is an assignment, so it replaces whatever flags the new prototype came with; a further
    // flag has to be joined to it here.
    p->mFlags = EPrototype::kCoolable;
    M02AddFires(*p, sx, sy, floors, fires);
    return SavePrototype(out, *p, rel);
}

// A copy of a prototype the media already has, under another file, changed by `change`.
template <class T, class Change>
bool M02WriteCopy(MediaOut& out, int code, const char* source, const char* file, Change change) {
    // The cast also gives null when the prototype exists but is of another class, so both cases
    // end in the same error. The source must be in the registry before this runs.
    auto* from = dynamic_cast<T*>(GetPrototypeManager()->GetPrototype(M02Wide(std::string("mod:") + source)));
    if (!from) return M02Fail(out, std::string("the second mission's media need ") + source);
    const std::string rel = M02Relative(file);
    auto made = NewPrototype(out, code, rel);
    auto* p = dynamic_cast<T*>(made.get());
    if (!p) return M02Fail(out, std::string("no prototype for ") + file);
    // The new prototype's folder, name and path are kept by value across CopyFrom and put back
    // afterwards, so the copy takes the source's contents but keeps its own identity. The change
    // runs after that and so has the last word over the copied values.
    const BLWString folder = p->mFolderName, name = p->mName, path = p->mFilePath;
    p->CopyFrom(*from);
    p->mFolderName = folder, p->mName = name, p->mFilePath = path;
    change(*p);
    return SavePrototype(out, *p, rel);
}

// The calls are chained so that the first failure ends the writing and its error stays the one
// reported. The copies further down need the ambulance, the fire truck and the paramedic in the
// registry already.
bool WriteMission02Prototypes(MediaOut& out) {
    // Plain houses of the first model (600 x 500, two floors) and tall ones of the fifth
    // (650 x 600, eight floors), each with five fire points; the open houses and the sheds
    // on the third model (500 x 500).
    if (!M02WriteHouse(out, EPrototype::kHouse, kM02House, 1, 600, 500, 2, 5) ||
        !M02WriteHouse(out, EPrototype::kHouse, kM02TallHouse, 5, 650, 600, 8, 5) ||
        !M02WriteHouse(out, EPrototype::kOpenHouse, kM02OpenHouse, 3, 500, 500, 2, 5) ||
        !M02WriteHouse(out, EPrototype::kObject, kM02Shed, 3, 500, 500, 2, 2))
        return false;
    auto part = NewPrototype(out, EPrototype::kObject, M02Relative(kM02Part));
    if (!part) return false;
    part->mModelName = BLWString(u"mod:Models/Objects/Misc/empty.MODEL");
    part->mCollision = false;
    if (!SavePrototype(out, *part, M02Relative(kM02Part))) return false;
    if (!WriteParticlePrototype(out, M02Relative(kM02Sparks), "sparks01") ||
        !WriteParticlePrototype(out, M02Relative(kM02Explosion), "explosion01"))
        return false;
    // The doctor's car and the tow truck: the ambulance's and the fire truck's
    // bodies under the type codes the mission counts.
    if (!M02WriteCopy<EPrototypeVehicle>(out, EPrototype::kVehicle, "Prototypes/Vehicles/Ambulance/rtw.q4p",
                                         kM02DoctorCar, [](EPrototypeVehicle& p) { p.mTaskType = 21; }) ||
        !M02WriteCopy<EPrototypeVehicle>(out, EPrototype::kVehicle,
                                         "Prototypes/Vehicles/Fire Department/firetruck.q4p", kM02TowTruck,
                                         [](EPrototypeVehicle& p) { p.mTaskType = 4; }))
        return false;
    // The stretcher team: two paramedics with their stretcher in one person, known by its
    // stretcher moves, who split into a medic, the stretcher and a second medic (the
    // "_single" person beside it) when they fall. Carrying, they treat nobody.
    GlbModel team =
        MakePersonModel({0xF07A1E, 0x1A3A8A, 0xE0B090, 0x5A3A1A, 0x141414, 0xF2F2EE, 0, false, false});
    // Replaces the animations the person model came with by a set made for the team; only that
    // member of the made set is used. The two stretcher moves are named here, and these names are
    // what tells the team from other persons.
    team.animations =
        MakePersonAnimSet({{"paramedicget", "pickup", 1.0f, false}, {"paramedicput", "kneel", 1.0f, false}})
            .animations;
    if (!TownWriteModels(out, {{kM02StretcherTeamModel, team}})) return false;
    const char* paramedic = "Prototypes/Persons/Ambulance/paramedic.q4p";
    // The first copy shows the model just written, tied to it by the shared constant. The second
    // changes nothing, so it is a plain paramedic under a file name of its own, and it is written
    // only if the first succeeded.
    return M02WriteCopy<EPrototypePerson>(out, EPrototype::kPerson, paramedic, kM02StretcherTeam,
                                          [](EPrototypePerson& p) {
                                              p.mModelName =
                                                  M02Wide(std::string("mod:") + kM02StretcherTeamModel);
                                              // It lifts onto its stretcher, not in its arms.
                                              p.mAnimations.erase(BLString(kArmsLiftMove.name.c_str()));
                                          }) &&
           M02WriteCopy<EPrototypePerson>(out, EPrototype::kPerson, paramedic, kM02StretcherTeamSingle,
                                          [](EPrototypePerson&) {});
}

// Half is half the side: around x = 1000 a half of 200 reaches from 800 to 1200. The corners run
// counter-clockwise and are added to what the polygon holds, so it should come in empty.
void M02Square(EPolygon& square, float x, float y, float half) {
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        square.AddPoint(x + dx, y + dy, TownLayout::kGround, false);
    square.SetClosed(true);
}

// Makes one object from a registered prototype and puts it into the scene under the given name. z
// is the height above the ground, not the world height. On null the error is already set, so
// callers just return false.
EGenericObject* M02Place(MediaOut& out, EScene& scene, const char* name, const char* file, float x, float y,
                         float z, float heading) {
    EPrototype* prototype = GetPrototypeManager()->GetPrototype(M02Wide(std::string("mod:") + file));
    if (!prototype) {
        M02Fail(out, std::string("the second mission's map names a missing ") + file);
        return nullptr;
    }
    EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
    if (!object) {
        M02Fail(out, std::string("no object of the prototype ") + file);
        return nullptr;
    }
    const float g = TownLayout::kGround;
    object->LoadModel(nullptr);
    object->SetPosition(x, y, g + z);
    // An object without a placement mode gets its height as an offset too, and as the full world
    // height with the ground included, the same value as in SetPosition.
    if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g + z;
    object->SetRotation(M02Heading(heading));
    scene.AddActor(object, false);
    object->SetName(M02Wide(name));
    return object;
}

// The order matters in two places: the transforms are set again after both buildings and actors
// are in, and the paths are made before the spawn points that look them up. A false return leaves
// the scene partly filled.
bool FillMission02(MediaOut& out, EScene& scene, const Mission02Content& c) {
    const MissionManifest& m = c.kit;
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 11;
    // The list must hold at least one camera, since front() of an empty vector is undefined. The
    // first one serves twice, as the view the map starts with and, in the loop below, as a named
    // location like the others.
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& cam : m.cameras)
        scene.AddCameraLocation(cam.name, VisVector_cl(cam.x, cam.y, g + cam.z, 1),
                                VisVector_cl(cam.yaw, cam.pitch, 0, 1));

    std::vector<EGenericObject*> placed;
    for (const M02Building& b : c.buildings) {
        EGenericObject* object = M02Place(out, scene, b.name, b.prototype, b.x, b.y, b.z, b.heading);
        if (!object) return false;
        placed.push_back(object);
    }
    for (const ManifestActor& a : m.actors) {
        // Actors stand on the ground unless the raised list has their exact name. The loop doesn't
        // stop at a match, so the last of two entries for one name counts, and an entry that
        // matches no actor does nothing.
        float z = 0.0f;
        for (const auto& [name, height] : c.raised)
            if (std::string(name) == a.name) z = height;
        EGenericObject* object = M02Place(out, scene, a.name, a.prototype, a.x, a.y, z, a.heading);
        if (!object) return false;
        // The injured mark works on persons and is passed over for other objects. State and life
        // are set together: a person with a full life of 100 starts injured at 50.
        if (auto* person = dynamic_cast<EPerson*>(object); person && a.injured) {
            person->mLifeState = EPerson::kInjured;
            person->mLife = 0.5f * person->mMaxLife;
        }
        auto* vehicle = dynamic_cast<EVehicle*>(object);
        // The vehicle itself was placed at its goal; the entry point made here marks where it
        // comes from and is tied to it by id.
        if (vehicle && a.entering) {
            EStartEntryPoint* start = scene.CreateStartEntryPoint();
            start->SetName(M02Wide(std::string(a.name) + "_start"));
            start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
            // The direction runs from the entry point to the goal: from (0, -3000) to (0, 0) it is
            // (0, 3000, 0), which normalizes to (0, 1, 0). The two points must differ, or there is
            // no direction to normalize.
            start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
            start->mDirection.Normalize();
            start->UpdateMarker();
            vehicle->mStartEntryPointId = start->GetID();
            // The waiting list is looked at only for vehicles that enter, so naming any other
            // actor in it has no effect.
            for (const char* name : c.waiting)
                if (std::string(name) == a.name) vehicle->mWaitForMission = true;
        }
        placed.push_back(object);
    }
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);

    // The spawn points find their path by the name given here, so a path must exist under exactly
    // that name before the next loop runs. The points lie at ground height and form an open line.
    for (const ManifestPath& p : m.paths) {
        EPath* path = scene.CreatePath();
        path->SetName(M02Wide(p.name));
        EPolygon points;
        for (const auto& [x, y] : p.points) points.AddPoint(x, y, g, false);
        points.SetClosed(false);
        path->SetPoints(points);
        path->SetPathType(EPath::kForward);
        path->mTravelSpeed = p.speed;
        path->Refresh(true);
    }
    for (const M02Spawner& s : c.spawners) {
        ESpawnPoint* spawner = scene.CreateSpawnPoint();
        spawner->SetName(M02Wide(s.name));
        spawner->mSpawnType = s.persons ? ESpawnPoint::kPerson : ESpawnPoint::kVehicle;
        spawner->mInterval = s.interval;
        spawner->mIntervalVariation = 0.5f;
        spawner->mTimer = 1.0f;
        // The mission switches them on: a house's as it is evacuated or catches fire, the
        // convoy's for the last scene.
        spawner->mEnabled = false;
        spawner->mSpawnOnPath = true;
        spawner->mPosition = VisVector_cl(s.x, s.y, g, 1);
        spawner->mRadius = s.persons ? 150.0f : 300.0f;
        spawner->mInitialSpeed = s.persons ? 2.0f : 8.0f;
        // The lookup's result is cast without a type check, but a null stays null, so an unknown
        // path name ends in the error below and not in a spawn point without a path.
        spawner->mTargetPath = static_cast<EPath*>(scene.FindPathByNameA(s.path));
        if (!spawner->mTargetPath)
            return M02Fail(out, std::string("the spawn point ") + s.name + " has no path " + s.path);
        for (const char* file : s.prototypes) {
            EPrototype* prototype = GetPrototypeManager()->GetPrototype(M02Wide(std::string("mod:") + file));
            if (!prototype)
                return M02Fail(out, std::string("the spawn point ") + s.name + " names a missing " + file);
            spawner->mSpawnObjects.push_back({prototype, 1.0f});
        }
    }
    for (const ManifestArea& a : m.areas) {
        EVirtualObject* area = scene.CreateVirtualObject();
        area->SetName(M02Wide(a.name));
        M02Square(area->mPolygon, a.x, a.y, a.half);
        area->SetTerrainType("Road");
        area->UpdateShape();
    }
    return true;
}

constexpr const char* kMission02Info = "Specs/missions/mission02.xml";

// Writes one element per parameter below the root, the key as its name and the text as its value
// attribute, such as Hint03Time with the value "30.0". The file is recorded only after it has been
// saved.
bool WriteMission02Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    for (const auto& [key, value] : Mission02Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(M02Wide(std::string("mod:") + kMission02Info).GetText()))
        return M02Fail(out, std::string(kMission02Info) + ": cannot write the file");
    return out.Record(kMission02Info);
}

} // namespace

// Built once on the first call, so the reference stays good for later callers. The keys become XML
// element names and must be valid as such, without spaces or a leading digit; the values are
// written as they stand, and the list's order is the file's order.
const std::vector<std::pair<std::string, std::string>>& Mission02Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"Hint03Time", "30.0"},
        {"Hint04Time", "120.0"},
        {"Hint09Time", "90.0"},
        {"Hint10Time", "30.0"},
        {"Hint13Time", "60.0"},
        {"Hint14Time", "75.0"},
        {"Hint24Time", "90.0"},
        {"Jumper01WaitingTime", "20.0"},
        {"Jumper02WaitingTime", "20.0"},
        {"HangingPersonRescueTime", "30.0"},
        {"HangingPersonFallDownTime", "60.0"},
        {"SupplyCountPoliceSirenworkUnitsHurts", "3"},
        {"SupplyCountDoctorUnitsHurts", "2"},
        {"SupplyCountParamedicTeamUnitsHurts", "2"},
        {"SupplyCountFiremanSirenworkUnitsHurts", "3"},
        {"SupplyCountDestroyedRTW", "2"},
        {"SupplyCountDestroyedDLK", "1"},
        {"SupplyCounterRW", "2"},
        {"SupplyCountDestroyedPHC", "1"},
        {"SupplyCountDestroyedASF", "2"},
        {"SupplyCounterBH", "1"},
        {"MaxDeadCivilianToMissionFail", "5"},
        {"MaxDeadSquadsToMissionFail", "4"},
        {"Cutscene_Intro_CameraSpeed", "5.0"},
        {"Cutscene_Station9_CameraTransitionTime", "4.0"},
        {"Cutscene_Station9_WaitingTime", "3.0"},
        {"Cutscene_Station9_PersonWillBeVisibleTime", "3.0"},
        {"Cutscene_FinalCutscene_CameraTransitionTime", "4.0"},
        {"CatMeowsTimeInterval", "50.0"},
        {"CountPeopleInEvakHouse", "0"},
        {"MinContaminationTime", "30.0"},
        {"MaxContaminationTime", "60.0"},
        {"Spark01Time", "10.0"},
        {"Spark03Time", "10.0"},
        {"Spark04Time", "10.0"},
        {"Spark06Time", "10.0"},
        {"Spark07Time", "10.0"},
        {"Spark08Time", "10.0"},
        {"Spark09Time", "10.0"},
        {"Spark10Time", "10.0"},
        {"MissionFinishedTime", "3.0"},
        {"NumberOfArrivedTrucksToPlayHint", "1"},
        {"NumberOfArrivedTrucksToFadeOutCutscene", "6"},
        {"Cutscene_ExplodingHouse_CameraTransitionTime", "4.0"},
        {"Cutscene_ExplodingHouse_WaitingTime", "4.0"},
        {"Cutscene_ExplodingHouse_BlackScreenDurationTime", "2.0"},
        {"IllPersonContaminationLifeDrain", "2.0"},
    };
    return parameters;
}

bool WriteMission02(MediaOut& out) {
    // Needs no registry or scene, so it comes before the map writing is begun and can still return
    // directly.
    if (!WriteMission02Info(out)) return false;
    const Mission02Content& content = Mission02Manifest();
    const std::string mapFile = std::string("Maps/") + content.kit.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    // The result is kept instead of returned: from here on the code must run through to
    // EndMapWriting, which closes what BeginMapWriting opened, even when a step fails.
    bool ok = WriteMission02Prototypes(out);
    // The registry again, with the prototypes just written.
    EPrototypeManager::DestroyInstance();
    // The cached paths go before the rescan so that it can find the files written a moment ago.
    // Prototype pointers taken before the registry was destroyed must not be used after this.
    os::InvalidatePathCache();
    GetPrototypeManager()->Rescan();
    DestroyNamedCameras();
    if (ok)
        ok = WriteSceneMap(out, mapFile, content.kit.mapName,
                           [&](EScene& scene) { return FillMission02(out, scene, content); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
