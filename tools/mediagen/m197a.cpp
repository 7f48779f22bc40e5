/*
 * Builds the seventh mission's media in dependent stages: a parameter file, three generated
 * models, four prototypes that use them, and the map that places those prototypes. WriteMission07
 * runs the stages in that order and reloads the prototype registry between writing the prototypes
 * and filling the scene, since M07Place looks them up there. Fire ids tie the stages together:
 * they are numbered while the prototypes are written and used again as keys when M07SetBurning
 * marks fires as lit. A failed stage returns false or null, and the later ones that need it are
 * skipped.
 */
#include "tools/mediagen/m197a.h"

#include "Game/BaseGameEntity.h"
#include "Game/effects/EFireObject.h"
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
#include "Game/scene/scene.h"
#include "Game/shapes/startentrypoint.h"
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
#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/m197amanifest.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/meshkit.h"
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

constexpr const char* kMission07Info = "Specs/missions/mission07.xml";
// Each model path serves twice, as the file the mesh is written to and, with "mod:" in front, as
// the model name in the prototype.
constexpr const char* kM07TowerModel = "Models/Objects/Mission07/bigtower_part.MODEL";
constexpr const char* kM07BridgeModel = "Models/Objects/Mission07/footbridge.MODEL";
constexpr const char* kM07PieceModel = "Models/Objects/Mission07/towerpiece.MODEL";
// The fires' own numbers, fixed so that the map's burning fires find them again when the
// game reads the prototypes.
constexpr int kM07FirstFireId = 97001;

BLWString M07Wide(const std::string& s) {
    return BLWString(s.c_str());
}

bool M07Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// Angle in radians about the vertical axis. Structures pass 0, which gives the identity matrix, so
// they stand along the map's axes.
VisMatrix3x3_cl M07Heading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

// "Prototypes/<relative>.q4p" -> "<relative>".
std::string M07Relative(const char* prototype) {
    // Cuts by length without looking at what it removes, so the name must start with the folder
    // and end in a four-character extension: "Prototypes/Objects/Misc/bin01.q4p" becomes
    // "Objects/Misc/bin01". A name shorter than the folder prefix makes substr throw.
    std::string r(prototype);
    r = r.substr(std::string("Prototypes/").size());
    return r.substr(0, r.size() - 4);
}

// A steel lattice section: four corner posts, bands round it at its foot and top, and
// a platform; the sections stand on each other.
GlbModel M07TowerModel() {
    MeshKit k;
    const float half = 150.0f, post = 18.0f, height = kM07PartHeight;
    // The loop values are each post's lower corner. The far posts start at 150 - 18 = 132 and end
    // at 150, so the outer faces lie flush with the 300 by 300 footprint.
    for (float x : {-half, half - post})
        for (float y : {-half, half - post}) k.Box(0xC8281E, x, y, 0, x + post, y + post, height);
    // Bands sit at the foot, the middle and the top. Each is 20 high, and the last starts 20 below
    // the top so that it ends level with the section and the next one can stand on it.
    for (float z : {0.0f, height * 0.5f, height - 20.0f}) {
        k.Box(0xE8E8E0, -half, -half, z, half, -half + 10, z + 20);
        k.Box(0xE8E8E0, -half, half - 10, z, half, half, z + 20);
        k.Box(0xE8E8E0, -half, -half, z, -half + 10, half, z + 20);
        k.Box(0xE8E8E0, half - 10, -half, z, half, half, z + 20);
    }
    // The platform fits inside the bands, from -140 to 140 each way, with its upper face level
    // with the lower edge of the top band.
    k.Box(0x6A6A70, -half + 10, -half + 10, height - 30, half - 10, half - 10, height - 20);
    return k.Finish();
}

// A footbridge over the street: a deck on two piers, with rails.
GlbModel M07BridgeModel() {
    MeshKit k;
    // The heights build on each other: piers from 0 to 90, deck from 90 to 120, rails from 120 to
    // 180. Changing the deck means moving the piers' tops, the rails' feet and the bridge fires'
    // height with it.
    k.Box(0x8A6A4A, -500, -100, 90, 500, 100, 120);
    for (float x : {-480.0f, 440.0f}) k.Box(0x7A7A80, x, -60, 0, x + 40, 60, 90);
    for (float y : {-100.0f, 92.0f}) k.Box(0x4A4A50, -500, y, 120, 500, y + 8, 180);
    return k.Finish();
}

// A lamp on its post. Melting, the lamp sags and tips over on its softening post.
GlbModel M07PieceModel() {
    MeshKit k;
    // The post is the root bone and the lamp hangs from it as bone 1. The track below moves bone
    // 1, so reordering this list would make the post sag instead.
    k.bones = {{"piece_post", -1}, {"piece_lamp", 0}};
    k.Cylinder(0xB0B4BA, 'z', 0, 0, 40, 8, 80, 8, 0);
    k.Box(0xF2C81E, -15, -15, 80, 15, 15, 100, 1);
    GlbModel m = k.Finish();
    GlbTrack sag;
    sag.bone = 1;
    const float pi = 3.14159265f;
    int key = 0;
    // Four keys, two time units apart, at 0, 2, 4 and 6. The first is the rest pose, and the drop
    // and the tilt grow together up to -55 and 40 degrees.
    for (const auto& [drop, degrees] :
         {std::pair{0.0f, 0.0f}, {-15.0f, 10.0f}, {-35.0f, 25.0f}, {-55.0f, 40.0f}}) {
        // A quaternion needs half the angle, so dividing by 360 instead of 180 does the halving
        // along with the change to radians. For 40 degrees this is about 0.349, giving a rotation
        // about x of (0.342, 0, 0, 0.940), with w last.
        const float half = degrees * pi / 360.0f;
        sag.times.push_back(2.0f * float(key++));
        sag.translations.insert(sag.translations.end(), {0, 0, drop});
        sag.rotations.insert(sag.rotations.end(), {std::sin(half), 0, 0, std::cos(half)});
    }
    // M07WritePrototype enters an animation under this same name for the lamp piece; rename both
    // together.
    m.animations.push_back({"melt", {sag}});
    return m;
}

// A prototype showing the model and burning at its named fires (the manifest's), each
// at its point with the flames of the town's fires.
bool M07WritePrototype(MediaOut& out, const char* file, const char* model,
                       const std::vector<std::pair<float, float>>& firePoints, float fireHeight,
                       int& nextFireId) {
    const std::string rel = M07Relative(file);
    auto p = NewPrototype(out, EPrototype::kObject, rel);
    if (!p) return false;
    p->mModelName = M07Wide(std::string("mod:") + model);
    // The parts stand where they are put, also on top of each other.
    p->mPlacement = EGenericObject::kPlaceNone;
    // Compares the text, not the pointers. The lamp piece is the one model here with an animation,
    // so the other prototypes get no entry.
    if (std::string(model) == kM07PieceModel) {
        auto melt = std::make_unique<EAnimationInfo>();
        melt->mName = BLString("melt");
        melt->mMode = EAnimationInfo::kSingle;
        p->mAnimations[melt->mName] = std::move(melt);
    }
    // The names come from the manifest, looked up by prototype file. A prototype without fires
    // does not get the coolable flag.
    const std::vector<const char*> names = Mission07Fires(file);
    if (!names.empty()) p->mFlags = EPrototype::kCoolable;
    // Name and point are paired by index and the shorter list decides the count. On the tower the
    // first name burns at (0, 120) and the second at (0, -120); a third name would get no fire
    // until a point is added for it.
    for (size_t i = 0; i < names.size() && i < firePoints.size(); ++i) {
        auto* fire = new EFireChild;
        fire->mName = M07Wide(names[i]);
        // The counter belongs to the caller and runs on from one prototype to the next, so no two
        // fires written in one run share an id.
        fire->mId = nextFireId++;
        fire->mPosition = VisVector_cl(firePoints[i].first, firePoints[i].second, fireHeight);
        fire->mOuterRadius = 140.0f;
        fire->mInnerRadius = 45.0f;
        fire->mMaterial = BLString("Wood");
        fire->mSmallFires.push_back(
            {BLString(kSmallFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
        fire->mLargeFires.push_back(
            {BLString(kLargeFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
        p->AddFireChild(fire);
    }
    return SavePrototype(out, *p, rel);
}

// The models go first, then the prototypes that name them, and the chain stops at the first
// failure. The order of the four calls also fixes the fire ids: if the tower names two fires, they
// take 97001 and 97002 and the first bridge starts at 97003. Add new prototypes at the end to keep
// the existing numbers.
bool WriteMission07Prototypes(MediaOut& out) {
    if (!TownWriteModels(out, {{kM07TowerModel, M07TowerModel()},
                               {kM07BridgeModel, M07BridgeModel()},
                               {kM07PieceModel, M07PieceModel()}}))
        return false;
    int id = kM07FirstFireId;
    // Points are in the model's own plane. The tower's fires burn at half the section's height,
    // the bridges' at 130, which is 10 above the deck's upper face.
    const std::vector<std::pair<float, float>> towerFires = {{0, 120}, {0, -120}},
                                               bridgeFires = {{-250, 0}, {250, 0}};
    return M07WritePrototype(out, kM07TowerPart, kM07TowerModel, towerFires, kM07PartHeight * 0.5f, id) &&
           M07WritePrototype(out, kM07BridgeOne, kM07BridgeModel, bridgeFires, 130.0f, id) &&
           M07WritePrototype(out, kM07BridgeTwo, kM07BridgeModel, bridgeFires, 130.0f, id) &&
           M07WritePrototype(out, kM07Piece, kM07PieceModel, {}, 0.0f, id);
}

// The z given here counts from the ground, not from zero, which lets tower sections be stacked. On
// failure the error is set and null returned.
EGenericObject* M07Place(MediaOut& out, EScene& scene, const char* name, const char* file, float x, float y,
                         float z, float heading) {
    EPrototype* prototype = GetPrototypeManager()->GetPrototype(M07Wide(std::string("mod:") + file));
    if (!prototype) {
        M07Fail(out, std::string("the seventh mission's map names a missing ") + file);
        return nullptr;
    }
    EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
    if (!object) {
        M07Fail(out, std::string("no object of the prototype ") + file);
        return nullptr;
    }
    const float g = TownLayout::kGround;
    object->LoadModel(nullptr);
    object->SetPosition(x, y, g + z);
    // The offset has to carry z as well as the ground height. The prototypes written above use
    // kPlaceNone, so this is the case for the structures.
    if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = g + z;
    object->SetRotation(M07Heading(heading));
    scene.AddActor(object, false);
    object->SetName(M07Wide(name));
    return object;
}

// The fires of the structure whose names end in the digits burn when the map starts.
void M07SetBurning(EGenericObject& object, const std::vector<int>& burning) {
    // Works in two passes, first noting a state per fire id from the prototype's records, then
    // lighting the fire objects the structure already holds. An empty list leaves the object
    // untouched.
    if (burning.empty() || !object.mPrototype) return;
    for (const auto& holder : object.mPrototype->mFireChildren) {
        const EFireChild* record = holder ? holder->GetDescription() : nullptr;
        if (!record) continue;
        const std::string name = record->mName.ToNarrow().GetText();
        // Just the last character is compared, so the digits must lie between 0 and 9. A list of
        // {1} picks a name ending in 1, and one ending in 11 as well.
        for (int digit : burning)
            if (!name.empty() && name.back() == char('0' + digit))
                object.mFireChildStates[record->mId] = {1, 1};
    }
    for (EFireObject* fire : object.mFireChildren)
        if (fire) {
            // The presence of an entry decides, not its value, so this pass relies on the ids
            // stored by the pass above.
            auto state = object.mFireChildStates.find(fire->mFireChildId);
            if (state != object.mFireChildStates.end()) fire->mBurning = true;
        }
}

bool FillMission07(MediaOut& out, EScene& scene, const Mission07Content& c) {
    const MissionManifest& m = c.kit;
    const float g = TownLayout::kGround;
    scene.mFloorFile = BLString(m.floor);
    scene.mMapBoundsEnabled = false;
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 17;
    // Needs at least one camera in the manifest: the first sets the starting view and is also
    // added by name in the loop.
    const ManifestCamera& first = m.cameras.front();
    scene.mCameraStartPos = VisVector_cl(first.x, first.y, g + first.z, 1);
    scene.mCameraStartRot = VisVector_cl(first.yaw, first.pitch, 0, 1);
    for (const ManifestCamera& cam : m.cameras)
        scene.AddCameraLocation(cam.name, VisVector_cl(cam.x, cam.y, g + cam.z, 1),
                                VisVector_cl(cam.yaw, cam.pitch, 0, 1));

    std::vector<EGenericObject*> placed;
    // Structures come before the actors and are placed unturned. Both kinds go into the same list,
    // so the closing pass covers them all.
    for (const M07Structure& s : c.structures) {
        EGenericObject* object = M07Place(out, scene, s.name, s.prototype, s.x, s.y, s.z, 0.0f);
        if (!object) return false;
        M07SetBurning(*object, s.burning);
        placed.push_back(object);
    }
    for (const ManifestActor& a : m.actors) {
        EGenericObject* object = M07Place(out, scene, a.name, a.prototype, a.x, a.y, 0.0f, a.heading);
        if (!object) return false;
        // The state and the life value are set together: an injured person starts with half of the
        // maximum life. The flag has no effect on an actor that is not a person.
        if (auto* person = dynamic_cast<EPerson*>(object); person && a.injured) {
            person->mLifeState = EPerson::kInjured;
            person->mLife = 0.5f * person->mMaxLife;
        }
        auto* vehicle = dynamic_cast<EVehicle*>(object);
        if (vehicle && a.entering) {
            EStartEntryPoint* start = scene.CreateStartEntryPoint();
            start->SetName(M07Wide(std::string(a.name) + "_start"));
            start->mPosition = VisVector_cl(a.fromX, a.fromY, g, 1);
            // Points from the start to the parking place. The two must not coincide, or a zero
            // vector would be normalised.
            start->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
            start->mDirection.Normalize();
            start->UpdateMarker();
            vehicle->mStartEntryPointId = start->GetID();
            // Names are compared as text. The check sits inside the entering branch, so listing a
            // vehicle that does not drive in changes nothing.
            for (const char* name : c.waiting)
                if (std::string(name) == a.name) vehicle->mWaitForMission = true;
        }
        placed.push_back(object);
    }
    // Runs after everything is in the scene and passes each object its own position and rotation
    // again.
    for (EGenericObject* object : placed) object->SetTransform(object->mPosition, object->mRotation);
    return true;
}

bool WriteMission07Info(MediaOut& out) {
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    // One element per key, named after it, with the text value as its attribute. Keys therefore
    // have to be valid XML names.
    for (const auto& [key, value] : Mission07Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(M07Wide(std::string("mod:") + kMission07Info).GetText()))
        return M07Fail(out, std::string(kMission07Info) + ": cannot write the file");
    return out.Record(kMission07Info);
}

} // namespace

const std::vector<std::pair<std::string, std::string>>& Mission07Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"HintTutorial01Time", "15.0"},
        {"Hint13Time", "360.0"},
        {"SupplyCountDoctor", "1"},
        {"SupplyCountParamedicTeam", "2"},
        {"SupplyCountPolicemen", "2"},
        {"SupplyCountFirefighter", "3"},
        {"SupplyCountRTW", "1"},
        // The second part of the first tower.
        {"HintTutorial08TriggerSegment", "2"},
        // 20 m.
        {"MaxDLKRange", "1000.0"},
        {"MaxPersonsKilled", "1"},
        {"CutSceneMissionStartWaitOnStart", "2.0"},
        {"CutSceneMissionStartCamSpeed", "5.0"},
        {"AchievementTime", "60.0"},
    };
    return parameters;
}

// Once BeginMapWriting has succeeded there is no early return: the outcome travels in ok, so that
// EndMapWriting is reached on failure too.
bool WriteMission07(MediaOut& out) {
    if (!WriteMission07Info(out)) return false;
    const Mission07Content& content = Mission07Manifest();
    const std::string mapFile = std::string("Maps/") + content.kit.mapName + ".q4m";
    if (!BeginMapWriting(out)) return false;
    bool ok = WriteMission07Prototypes(out);
    // The registry again, with the prototypes just written.
    EPrototypeManager::DestroyInstance();
    // The order counts: the path cache is cleared after the new files are written and before the
    // rescan, so that the fresh registry does not work from paths cached earlier.
    os::InvalidatePathCache();
    GetPrototypeManager()->Rescan();
    DestroyNamedCameras();
    // Without its prototypes the map is not attempted, and the error from the earlier stage stays
    // the one reported.
    if (ok)
        ok = WriteSceneMap(out, mapFile, content.kit.mapName,
                           [&](EScene& scene) { return FillMission07(out, scene, content); });
    EndMapWriting();
    return ok;
}

} // namespace mediagen
