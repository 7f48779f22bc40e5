// The bodies the missions used to borrow: the wolf (four legs on the persons' skeleton,
// moves of its own, no dog's bark), the snowbank the wheel loader levels, the prisoner
// transport, the equipment truck and the oil field's convoy trucks, each its own model in
// the built media.

#include "Game/BaseGameEntity.h"
#include "Game/objects/EGenericObject.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/support/entitytypes.h"
#include "tests/tools/mediadevices.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/missionmodels234.h"
#include "tools/mediagen/objects.h"
#include "tools/mediagen/persons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace mediagen;

const fs::path kMissionModelsMedia = Q4_BUILD_MEDIA;

// The bounds of a model's vertices; with a bone, of those tied to it only.
struct ModelBounds {
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    int count = 0;
};

ModelBounds BoundsOf(const GlbModel& m, int bone = -1, const float (*inside)[3] = nullptr) {
    ModelBounds b;
    for (const GlbPart& p : m.parts)
        for (size_t v = 0; v < p.positions.size() / 3; ++v) {
            if (bone >= 0 && (p.joints.empty() || p.joints[v * 4] != bone || p.weights[v * 4] < 0.5f))
                continue;
            const float* at = &p.positions[v * 3];
            if (inside && !(at[0] > inside[0][0] && at[0] < inside[1][0] && at[1] > inside[0][1] &&
                            at[1] < inside[1][1] && at[2] > inside[0][2]))
                continue;
            for (int k = 0; k < 3; ++k)
                b.lo[k] = std::min(b.lo[k], at[k]), b.hi[k] = std::max(b.hi[k], at[k]);
            ++b.count;
        }
    return b;
}

int BoneIndex(const GlbModel& m, const std::string& name) {
    for (size_t i = 0; i < m.bones.size(); ++i)
        if (m.bones[i].name == name) return int(i);
    return -1;
}

// The wolf keeps the persons' bones name by name (else the shared moves would not attach
// and every move it lacks would leave it frozen), yet stands on four legs: longer than
// high, its front paws ahead of its hind paws on the ground, its head ahead of its body.
TEST(MissionModels, TheWolfStandsOnFourLegsOfThePersonsSkeleton) {
    const GlbModel wolf = MissionWolf();
    ASSERT_EQ(wolf.bones.size(), size_t(kPersonBoneCount));
    for (int i = 0; i < kPersonBoneCount; ++i) EXPECT_EQ(wolf.bones[size_t(i)].name, kPersonBones[i]);
    const ModelBounds all = BoundsOf(wolf);
    EXPECT_NEAR(all.lo[2], 0.0f, 0.5f) << "it stands on the ground";
    EXPECT_GT(all.hi[0] - all.lo[0], 1.5f * (all.hi[2] - all.lo[2])) << "a body along the ground";
    const ModelBounds frontPaw = BoundsOf(wolf, BoneIndex(wolf, "hand_l"));
    const ModelBounds hindPaw = BoundsOf(wolf, BoneIndex(wolf, "foot_r"));
    const ModelBounds head = BoundsOf(wolf, BoneIndex(wolf, "head"));
    ASSERT_GT(frontPaw.count, 0);
    ASSERT_GT(hindPaw.count, 0);
    EXPECT_NEAR(frontPaw.lo[2], 0.0f, 0.5f);
    EXPECT_NEAR(hindPaw.lo[2], 0.0f, 0.5f);
    EXPECT_GT(frontPaw.lo[0], hindPaw.hi[0] + 20) << "the front legs stand well ahead of the hind legs";
    EXPECT_GT(head.lo[0], frontPaw.lo[0]) << "the head leads";
    // The moves the wolf's scripts play are its own.
    std::map<std::string, const GlbAnimation*> moves;
    for (const GlbAnimation& a : wolf.animations) moves[a.name] = &a;
    for (const char* name : {"idle", "walk", "run", "howl", "attack", "die", "dead"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(moves.count(name));
        EXPECT_EQ(moves[name]->tracks.size(), size_t(kPersonBoneCount));
    }
    EXPECT_FALSE(moves.count("bark")) << "a wolf that barks counts as a dog";
}

// The equipment truck and the prisoner transport no longer wear the fire engine's and the
// patrol car's bodies; the truck keeps the back of its roof clear where the light mast
// stands, and the transport's hold is higher than its cab.
TEST(MissionModels, TheTrucksHaveBodiesOfTheirOwn) {
    std::map<std::string, GlbModel> models;
    for (NamedModel& m : MakeObjectModels()) models[m.file] = std::move(m.model);
    const std::string rw = "Models/Vehicles/Fire Department/rw.MODEL",
                      gtw = "Models/Vehicles/Police/gtw.MODEL";
    ASSERT_TRUE(models.count(rw));
    ASSERT_TRUE(models.count(gtw));
    auto same = [](const GlbModel& a, const GlbModel& b) {
        if (a.parts.size() != b.parts.size()) return false;
        for (size_t i = 0; i < a.parts.size(); ++i)
            if (a.parts[i].positions != b.parts[i].positions) return false;
        return true;
    };
    EXPECT_FALSE(same(models[rw], models["Models/Vehicles/Fire Department/firetruck.MODEL"]));
    EXPECT_FALSE(same(models[gtw], models["Models/Vehicles/Police/patrolcar.MODEL"]));
    // Nothing above the roof within the mast's foot (it stands at -150 on the roof's 150).
    const float mastFoot[2][3] = {{-175, -45, 150.5f}, {-125, 45, 0}};
    EXPECT_EQ(BoundsOf(models[rw], -1, mastFoot).count, 0);
    // The hold's roof (with its back lamps) stands well above the cab's (with its light bar).
    const float hold[2][3] = {{-160, -60, 0}, {-100, 60, 0}}, cab[2][3] = {{90, -60, 0}, {160, 60, 0}};
    EXPECT_GT(BoundsOf(models[gtw], -1, hold).hi[2], BoundsOf(models[gtw], -1, cab).hi[2] + 15);
}

// The oil field's convoy trucks: eight metres long with their lamps at the body's ends and
// their wheels under it, a cab before the load; the flat bed's pipes lie low behind the
// cab, the tanker's tank rises to the cab's roof. The struck truck wears the flat bed's
// body, its wreck lies low with its pipes strewn beside it.
TEST(MissionModels, TheConvoysTrucksAreTrucksWithTheirLoads) {
    std::map<std::string, GlbModel> models;
    for (NamedModel& m : MakeObjectModels()) models[m.file] = std::move(m.model);
    const std::string truck = "Models/Vehicles/Civil - Trucks/convoytruck01.MODEL",
                      tanker = "Models/Vehicles/Civil - Trucks/convoytanker01.MODEL",
                      struck = "Models/Objects/Misc/convoytruck01_struck.MODEL",
                      wreck = "Models/Objects/Wrecks/convoytruck01_wreck.MODEL";
    models[struck] = MissionConvoyTruckStruck();
    for (const std::string& name : {truck, tanker, struck, wreck}) ASSERT_TRUE(models.count(name)) << name;
    const float load[2][3] = {{-190, -70, 40}, {60, 70, 0}};
    for (const std::string& name : {truck, tanker}) {
        SCOPED_TRACE(name);
        const ModelBounds all = BoundsOf(models[name]);
        EXPECT_NEAR(all.hi[0] - all.lo[0], 2 * kConvoyTruckHalfLength, 12.0f) << "eight metres";
        // The record's lamps sit at 124 * 1.45 + 20 from the middle: on the body's ends.
        EXPECT_NEAR(all.hi[0], 124 * 1.45f + 20, 6.0f);
        EXPECT_NEAR(-all.lo[0], 124 * 1.45f + 20, 6.0f);
        // The wheels (48 out, 11 wide) stay within its sides.
        EXPECT_GE(all.hi[1], 48 + 11.0f);
        EXPECT_LT(all.hi[1], 66.0f) << "no wider than a lane's truck";
        EXPECT_GT(all.hi[2], 150.0f) << "a cab as high as a truck's";
    }
    EXPECT_LT(BoundsOf(models[truck], -1, load).hi[2], 130.0f) << "the pipes lie low on the bed";
    EXPECT_GT(BoundsOf(models[tanker], -1, load).hi[2], 150.0f) << "the tank rises behind the cab";
    EXPECT_EQ(models[struck].parts.size(), models[truck].parts.size()) << "the struck truck is the flat bed";
    // Thrown, it ends on its left side (the body rolled a quarter turn about its length).
    ASSERT_EQ(models[struck].animations.size(), 1u);
    const GlbTrack& thrown = models[struck].animations[0].tracks.at(0);
    ASSERT_FALSE(thrown.rotations.empty());
    const float* last = &thrown.rotations[thrown.rotations.size() - 4];
    EXPECT_NEAR(2 * std::atan2(-last[0], last[3]) * 180 / 3.14159265f, 90.0f, 1.0f);
    const ModelBounds lying = BoundsOf(models[wreck]);
    EXPECT_LT(lying.hi[2], 130.0f) << "burnt out and low";
    EXPECT_LT(lying.lo[1], -100.0f) << "its pipes strewn beside it";
}

// The cable car is a cabin of its own under its hanger (no longer the bus): it hangs from
// its grip, its door bone shut in the intact car and pushed back in the cut-open one, and
// its falls end far below where it hung.
TEST(MissionModels, TheCableCarHangsFromItsGripAndFallsFromIt) {
    const GlbModel intact = MissionCableCar(false), cut = MissionCableCar(true);
    ASSERT_EQ(intact.bones.size(), 3u);
    const ModelBounds all = BoundsOf(intact);
    EXPECT_GT(all.hi[2], 350.0f) << "the grip stands high over the cabin's roof";
    EXPECT_LT(all.hi[0] - all.lo[0], 420.0f) << "a cabin, not a bus";
    const ModelBounds shut = BoundsOf(intact, 2), open = BoundsOf(cut, 2);
    ASSERT_GT(shut.count, 0);
    ASSERT_GT(open.count, 0);
    EXPECT_GT(open.lo[0], shut.hi[0] - 20) << "the cut door is pushed back off its opening";
    for (const GlbModel* m : {&intact, &cut}) {
        std::map<std::string, const GlbAnimation*> moves;
        for (const GlbAnimation& a : m->animations) moves[a.name] = &a;
        for (const char* name : {"doorclosedsway", "dooropensway", "doorclosedfall", "dooropenfall"}) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(moves.count(name));
            const GlbTrack& cabin = moves[name]->tracks.at(0);
            EXPECT_EQ(cabin.bone, 1);
            if (std::string(name).find("fall") != std::string::npos) {
                ASSERT_GE(cabin.translations.size(), 6u);
                const float start = cabin.translations[2], end = cabin.translations.back();
                EXPECT_LT(end, start - 200) << "down into the water";
            } else {
                EXPECT_TRUE(cabin.translations.empty()) << "it sways where it hangs";
            }
        }
    }
}

class MissionModelsMedia : public ::testing::Test {
protected:
    MissionModelsMedia() {
        MountMediaForModels(kMissionModelsMedia, mTypes);
        SetPrototypeEditorModeQuery([] { return false; });
        EPrototypeManager::DestroyInstance();
        GetPrototypeManager()->Rescan();
    }
    ~MissionModelsMedia() override {
        EPrototypeManager::DestroyInstance();
        SetPrototypeEditorModeQuery(nullptr);
        Vision::Models.PurgeUnusedResources(true);
        Vision::File.GetDiskManager().ClearDataDirectories();
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::RemoveDevice(u"mod");
    }
    EPrototype* Find(const char* file) {
        return GetPrototypeManager()->GetPrototype(BLWString((std::string("mod:") + file).c_str()));
    }
    // The prototype's object with its model loaded.
    static std::unique_ptr<EGenericObject> Place(scenetest::ScopedScene& scene, EPrototype* p) {
        std::unique_ptr<EGenericObject> object(scene->CreateObjectFromPrototype(p, -1));
        if (!object) return nullptr;
        object->mPrototype = p;
        object->LoadModelWide(p->mModelName.GetText());
        return object;
    }
    ScopedEntityTypes mTypes;
};

// The built wolf is an animal of the wolf's kind in its own body, whose own moves come
// first and which takes the shared set for every other.
TEST_F(MissionModelsMedia, TheWolfIsAnAnimalOfItsKindWithItsOwnMovesFirst) {
    auto* wolf = dynamic_cast<EPrototypePerson*>(Find(kWolfPrototype));
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->mRole, 5) << "an animal";
    EXPECT_EQ(wolf->mAnimalRole, 4) << "the wolf's kind";
    EXPECT_EQ(std::string(wolf->mModelName.ToNarrow().GetText()), std::string("mod:") + kWolfModel);
    EXPECT_EQ(wolf->FindAnimation("bark"), nullptr);
    scenetest::ScopedScene scene;
    std::unique_ptr<EGenericObject> object = Place(scene, wolf);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->mEntity, nullptr);
    VisModel_cl* mesh = object->mEntity->GetMesh();
    ASSERT_NE(mesh, nullptr);
    wolf->LoadAnimations(object->mEntity, true);
    ASSERT_GE(mesh->GetSequenceSetCount(), 2) << "its own moves and the shared set";
    for (const char* name : {"walk", "run", "howl", "attack", "die"}) {
        SCOPED_TRACE(name);
        VisAnimSequence_cl* own = mesh->GetSequenceSet(0)->GetSequence(name);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(mesh->GetSequence(name), own) << "the wolf's own move is the one played";
        const EAnimationInfo* info = wolf->FindAnimation(name);
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->mValid);
    }
}

// The snowbank is bulldozable (without that the loader's order refuses it) and its model
// has the move the loader's push plays.
TEST_F(MissionModelsMedia, TheSnowbankIsBulldozableAndSinksUnderThePush) {
    EPrototype* bank = Find(kSnowbankPrototype);
    ASSERT_NE(bank, nullptr);
    EXPECT_NE(bank->mFlags & EPrototype::kCleanedByRL, 0u);
    scenetest::ScopedScene scene;
    std::unique_ptr<EGenericObject> object = Place(scene, bank);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->mEntity, nullptr);
    EXPECT_NE(object->mObjectFlags & EPrototype::kCleanedByRL, 0u);
    VisModel_cl* mesh = object->mEntity->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->GetNumOfVertices(), 0);
    EXPECT_NE(mesh->GetSequence("idle"), nullptr);
    const EAnimationInfo* idle = bank->FindAnimation("idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->mMode, EAnimationInfo::kSingle) << "it stays flat";
}

// The prisoner transport is a catalogue vehicle with its own model, its hold of six and
// the back door the arrested are led through.
TEST_F(MissionModelsMedia, ThePrisonerTransportHasItsOwnBodyHoldAndBackDoor) {
    auto* gtw = dynamic_cast<EPrototypeVehicle*>(Find("Prototypes/Vehicles/Police/gtw.q4p"));
    ASSERT_NE(gtw, nullptr);
    EXPECT_EQ(gtw->mTaskType, 300);
    EXPECT_EQ(gtw->mNumTransports, 6);
    EXPECT_EQ(std::string(gtw->mModelName.ToNarrow().GetText()), "mod:Models/Vehicles/Police/gtw.MODEL");
    bool backDoor = false;
    for (const auto& child : gtw->mDoors)
        if (child && std::string(child->mName.ToNarrow().GetText()) == "door_back") backDoor = true;
    EXPECT_TRUE(backDoor);
    auto* rw = Find("Prototypes/Vehicles/Fire Department/rw.q4p");
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(std::string(rw->mModelName.ToNarrow().GetText()),
              "mod:Models/Vehicles/Fire Department/rw.MODEL");
    EXPECT_TRUE(BLFileSystem::Exists(rw->mModelName));
}

} // namespace

// The convoy's trucks are civil vehicles of their own files with head and brake lights;
// the wreck of the struck one is for the crane to lift.
TEST_F(MissionModelsMedia, TheConvoysTrucksAreCivilVehiclesAndTheirWreckIsLiftable) {
    for (const char* file : {"Prototypes/Vehicles/Civil - Trucks/convoytruck01.q4p",
                             "Prototypes/Vehicles/Civil - Trucks/convoytanker01.q4p"}) {
        SCOPED_TRACE(file);
        auto* truck = dynamic_cast<EPrototypeVehicle*>(Find(file));
        ASSERT_NE(truck, nullptr);
        EXPECT_EQ(truck->mTaskType, 0) << "civil traffic";
        EXPECT_TRUE(truck->mCommands.empty());
        EXPECT_TRUE(BLFileSystem::Exists(truck->mModelName));
        int head = 0, brake = 0;
        for (const auto& light : truck->mLights) {
            if (!light) continue;
            head += light->mLightType == ELightDefinition::kHeadlight;
            brake += light->mLightType == ELightDefinition::kBrakeLight;
        }
        EXPECT_EQ(head, 2);
        EXPECT_EQ(brake, 2);
    }
    EPrototype* wreck = Find(kConvoyWreckPrototype);
    ASSERT_NE(wreck, nullptr);
    EXPECT_TRUE(wreck->mFlags & EPrototype::kRecoverable);
    EPrototype* struck = Find(kConvoyStruckPrototype);
    ASSERT_NE(struck, nullptr);
    EXPECT_FALSE(struck->mFlags & EPrototype::kRecoverable);
    EXPECT_EQ(struck->mDefaultAnimation, BLString("idle"))
        << "in its throw from the start, for the scene to resume";
}

// Both forms of the cable car are vehicles with the cabin's moves, each in the playing
// mode the mission needs: the sway repeats, the fall ends.
TEST_F(MissionModelsMedia, TheCableCarsFormsPlayItsSwayAndFall) {
    for (const char* file : {"Prototypes/Vehicles/Wrecks_sliceable/m03d_tram01b.q4p",
                             "Prototypes/Vehicles/Wrecks_sliceable/m03d_tram_01d.q4p"}) {
        SCOPED_TRACE(file);
        EPrototype* p = Find(file);
        ASSERT_NE(p, nullptr);
        scenetest::ScopedScene scene;
        std::unique_ptr<EGenericObject> object = Place(scene, p);
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->mEntity, nullptr);
        VisModel_cl* mesh = object->mEntity->GetMesh();
        ASSERT_NE(mesh, nullptr);
        p->LoadAnimations(object->mEntity, true);
        for (const auto& [name, mode] : {std::pair{"doorclosedsway", EAnimationInfo::kLooped},
                                         {"dooropensway", EAnimationInfo::kLooped},
                                         {"doorclosedfall", EAnimationInfo::kSingle},
                                         {"dooropenfall", EAnimationInfo::kSingle}}) {
            SCOPED_TRACE(name);
            EXPECT_NE(mesh->GetSequence(name), nullptr);
            const EAnimationInfo* info = p->FindAnimation(name);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->mMode, mode);
        }
    }
}

// Each stretcher team has the carrying prototype its lift changes it to: the same team
// (its stretcher moves and orders) in a body with the patient on the stretcher before it.
TEST_F(MissionModelsMedia, EveryStretcherTeamHasItsCarryingPrototype) {
    for (const char* team : {"Persons/Ambulance/paramedicteam", "Persons/Ambulance/stretcherbearer_m03",
                             "Persons/Ambulance/stretcherbearer_m04"}) {
        SCOPED_TRACE(team);
        EPrototype* normal = Find((std::string("Prototypes/") + team + ".q4p").c_str());
        EPrototype* carrying = Find((std::string("Prototypes/") + team + "injured.q4p").c_str());
        ASSERT_NE(normal, nullptr);
        ASSERT_NE(carrying, nullptr);
        EXPECT_NE(carrying->FindAnimation("paramedicput"), nullptr) << "still a stretcher team";
        EXPECT_NE(carrying->FindAnimation("paramedicget"), nullptr);
        EXPECT_EQ(carrying->mCommands, normal->mCommands);
        EXPECT_NE(std::string(carrying->mModelName.ToNarrow().GetText()),
                  std::string(normal->mModelName.ToNarrow().GetText()));
        scenetest::ScopedScene scene;
        std::unique_ptr<EGenericObject> object = Place(scene, carrying);
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->mEntity, nullptr);
        VisModel_cl* mesh = object->mEntity->GetMesh();
        ASSERT_NE(mesh, nullptr);
        ASSERT_NE(mesh->GetSkeleton(), nullptr);
        EXPECT_EQ(mesh->GetSkeleton()->GetBoneCount(), kPersonBoneCount) << "the shared moves still fit";
        VisBoundingBox_cl box;
        mesh->GetCollisionBoundingBox(box);
        EXPECT_GT(box.m_vMax.x, 100.0f) << "the stretcher reaches out before the bearer";
        // The lift in the arms comes before the stretcher's: neither form of the team has it.
        for (EPrototype* p : {normal, carrying}) {
            std::unique_ptr<EGenericObject> placed = Place(scene, p);
            ASSERT_NE(placed, nullptr);
            p->LoadAnimations(placed->mEntity, true);
            EXPECT_FALSE(placed->HasAnimation("getinjuredup"))
                << "the team would carry its patient in its arms";
        }
    }
    // Whoever else lifts takes the person in his arms, a move that plays once.
    for (const char* lifter : {"Prototypes/Persons/Fire Department/firefighter.q4p",
                               "Prototypes/Persons/Ambulance/paramedic.q4p"}) {
        SCOPED_TRACE(lifter);
        EPrototype* p = Find(lifter);
        ASSERT_NE(p, nullptr);
        scenetest::ScopedScene scene;
        std::unique_ptr<EGenericObject> placed = Place(scene, p);
        ASSERT_NE(placed, nullptr);
        p->LoadAnimations(placed->mEntity, true);
        const EAnimationInfo* lift = p->FindAnimation("getinjuredup");
        ASSERT_NE(lift, nullptr);
        EXPECT_TRUE(lift->mValid);
        EXPECT_EQ(lift->mMode, EAnimationInfo::kSingle);
    }
}

// The help page the fire helicopter's mission opens names a unit of type 202 that the
// media have, with the orders that call the helicopter.
TEST_F(MissionModelsMedia, TheFireHelicoptersHelpPageHasItsUnitOfType202) {
    auto* unit = dynamic_cast<EPrototypeVehicle*>(
        Find((std::string("Prototypes/") + kFireHelicopterRelative + ".q4p").c_str()));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->mTaskType, 202);
    EXPECT_TRUE(BLFileSystem::Exists(unit->mModelName));
    EXPECT_NE(
        std::find(unit->mCommands.begin(), unit->mCommands.end(), BLString("PickSendFirePlanePosition")),
        unit->mCommands.end());
}

// The rocket attack's pieces are their own: the standing wheel stands still in "none" and
// tips over in its one-shot "action", the launcher idles, and the shooter's body has his
// kneeling and aiming with it.
TEST_F(MissionModelsMedia, TheRocketAttacksPiecesPlayWhatTheSceneAsks) {
    struct Case {
        const char* prototype;
        std::vector<std::pair<const char*, int>> moves; // name, mode
    } cases[] = {
        {kBigWheelPrototype, {{"none", EAnimationInfo::kLooped}, {"action", EAnimationInfo::kSingle}}},
        {kLauncherPrototype, {{"idle", EAnimationInfo::kLooped}}},
        {kRocketShooterPrototype,
         {{"rocketlauncher_idle", EAnimationInfo::kLooped},
          {"rocketlauncher_aming", EAnimationInfo::kSingle}}},
        {kBigWheelDownPrototype, {}},
        {kRocketPrototype, {}},
        {kRocketDebrisPrototype, {}},
        {kConvoyStruckPrototype, {{"idle", EAnimationInfo::kSingle}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prototype);
        EPrototype* p = Find(c.prototype);
        ASSERT_NE(p, nullptr);
        scenetest::ScopedScene scene;
        std::unique_ptr<EGenericObject> object = Place(scene, p);
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->mEntity, nullptr);
        VisModel_cl* mesh = object->mEntity->GetMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_GT(mesh->GetNumOfVertices(), 0);
        p->LoadAnimations(object->mEntity, true);
        for (const auto& [name, mode] : c.moves) {
            SCOPED_TRACE(name);
            ASSERT_NE(mesh->GetSequence(name), nullptr);
            const EAnimationInfo* info = p->FindAnimation(name);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->mMode, mode);
        }
    }
    // Fallen, the ring lies on the road (nothing of it higher than its gondolas).
    ModelBounds fallen = BoundsOf(MissionBigWheel(true));
    EXPECT_LT(fallen.hi[2], 30.0f);
    EXPECT_GT(BoundsOf(MissionBigWheel(false)).hi[2], 400.0f) << "standing, it towers over the road";
}
