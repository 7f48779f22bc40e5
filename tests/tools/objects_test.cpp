// The furnishing media: models made from primitives face outwards, the persons' motions
// put the body where the motion says, and the built media's models, animation set,
// prototypes, unit files, pictures, portraits and freeplay base read through the
// program's own readers, look apart, and play in a scene.
#include "Game/BaseGameEntity.h"
#include "Game/commands/ECommandBoarding.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vgltf.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vtexture.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "re_dodeziz/document.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/support/consolemark.h"
#include "tests/support/entitytypes.h"
#include "tests/support/filebytes.h"
#include "tests/tools/mediadevices.h"
#include "tools/mediagen/boats175.h"
#include "tools/mediagen/ladder174.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/objects.h"
#include "tools/mediagen/p177.h"
#include "tools/mediagen/persons.h"
#include "tools/mediagen/v173.h"
#include "ui/BitmapManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using namespace mediagen;

const fs::path kObjectsMedia = Q4_BUILD_MEDIA;

// ---- Primitives ----------------------------------------------------------------------------

// Every triangle of a convex primitive turns its front (counter-clockwise, as glTF
// draws) and its normal away from the solid's middle; the bounds are the asked ones.
TEST(MeshKit, PrimitivesFaceOutwardsWithinTheirBounds) {
    struct Case {
        const char* name;
        std::function<void(MeshKit&)> add;
        float box[6];
        size_t triangles;
    };
    const Case cases[] = {
        {"box", [](MeshKit& k) { k.Box(0xFF0000, 10, -20, 0, 30, 20, 5); }, {10, -20, 0, 30, 20, 5}, 12},
        {"box given back to front",
         [](MeshKit& k) { k.Box(0xFF0000, 30, 20, 5, 10, -20, 0); },
         {10, -20, 0, 30, 20, 5},
         12},
        {"wedge", [](MeshKit& k) { k.Wedge(0xFF0000, 0, 0, 0, 10, 4, 6, 3); }, {0, 0, 0, 10, 4, 6}, 12},
        {"cylinder x",
         [](MeshKit& k) { k.Cylinder(0xFF0000, 'x', 5, 0, 0, 2, 10, 8); },
         {0, -2, -2, 10, 2, 2},
         8 * 2 + 2 * 6},
        {"cylinder z",
         [](MeshKit& k) { k.Cylinder(0xFF0000, 'z', 0, 0, 5, 3, 10, 12); },
         {-3, -3, 0, 3, 3, 10},
         12 * 2 + 2 * 10},
        {"cone",
         [](MeshKit& k) { k.Cone(0xFF0000, 0, 0, 0, 4, 9, 10); },
         {-4, -3.804f, 0, 4, 3.804f, 9},
         10 + 8},
        {"gable",
         [](MeshKit& k) { k.Gable(0xFF0000, 0, 0, 8, 6, 2, 3); },
         {0, 0, 2, 8, 6, 5},
         2 + 2 + 2 + 1 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshKit kit;
        c.add(kit);
        const GlbModel m = kit.Finish();
        ASSERT_EQ(m.parts.size(), 1u);
        const GlbPart& p = m.parts[0];
        EXPECT_EQ(p.indices.size(), c.triangles * 3);
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(m.collisionBox[k], c.box[k], 0.05f) << k;
        const float mid[3] = {(c.box[0] + c.box[3]) / 2, (c.box[1] + c.box[4]) / 2,
                              (c.box[2] + c.box[5]) / 2};
        for (size_t t = 0; t < p.indices.size(); t += 3) {
            const float* a = &p.positions[p.indices[t] * 3];
            const float* b = &p.positions[p.indices[t + 1] * 3];
            const float* d = &p.positions[p.indices[t + 2] * 3];
            const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                        v[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
            const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                u[0] * v[1] - u[1] * v[0]};
            const float out[3] = {(a[0] + b[0] + d[0]) / 3 - mid[0], (a[1] + b[1] + d[1]) / 3 - mid[1],
                                  (a[2] + b[2] + d[2]) / 3 - mid[2]};
            EXPECT_GT(n[0] * out[0] + n[1] * out[1] + n[2] * out[2], 0) << "triangle " << t / 3;
            const float* normal = &p.normals[p.indices[t] * 3];
            EXPECT_GT(normal[0] * n[0] + normal[1] * n[1] + normal[2] * n[2], 0) << "triangle " << t / 3;
        }
    }
}

// One surface per colour, each with the flat picture of its colour; a skinned kit ties
// every vertex wholly to its bone.
TEST(MeshKit, OneSurfacePerColourAndRigidBones) {
    MeshKit kit;
    kit.bones.resize(3);
    kit.Box(0x102030, 0, 0, 0, 1, 1, 1, 2);
    kit.Box(0xA0B0C0, 0, 0, 0, 1, 1, 1, 1);
    kit.Box(0x102030, 2, 2, 2, 3, 3, 3, 0);
    const GlbModel m = kit.Finish();
    ASSERT_EQ(m.surfaces.size(), 2u);
    EXPECT_EQ(m.surfaces[0].texture, "Textures/Models/c_102030.dds");
    EXPECT_EQ(m.surfaces[1].texture, "Textures/Models/c_A0B0C0.dds");
    std::set<uint32_t> colours;
    CollectColours(m, colours);
    EXPECT_EQ(colours, (std::set<uint32_t>{0x102030, 0xA0B0C0}));
    const GlbPart& first = m.parts[0];
    ASSERT_EQ(first.joints.size(), 48u * 4) << "two boxes of 24 corners";
    EXPECT_EQ(first.joints[0], 2);
    EXPECT_EQ(first.joints[24 * 4], 0) << "the second box of the colour is tied to bone 0";
    for (size_t i = 0; i < first.weights.size(); i += 4) EXPECT_EQ(first.weights[i], 1.0f);
}

// ---- The animation table -----------------------------------------------------------------

TEST(PersonAnimations, TheTableRefusesBadLines) {
    struct Case {
        const char* text;
        const char* error; // empty: accepted
    };
    const Case cases[] = {
        {"idle\tidle\t2.0\tloop\ndie\tdie\t1.2\tonce\n", ""},
        {"hop\tjump\t1\tonce\n", "t.tsv:1: unknown motion \"jump\""},
        {"idle\tidle\t0.05\tloop\n", "t.tsv:1: the length \"0.05\" is not 0.1 to 30 seconds"},
        {"idle\tidle\tlong\tloop\n", "t.tsv:1: the length \"long\" is not 0.1 to 30 seconds"},
        {"idle\tidle\t31\tloop\n", "t.tsv:1: the length \"31\" is not 0.1 to 30 seconds"},
        {"idle\tidle\t1\tforever\n", "t.tsv:1: the mode \"forever\" is neither loop nor once"},
        {"# c\nidle\tidle\t1\tloop\nIDLE\twalk\t1\tloop\n", "t.tsv:3: the animation \"IDLE\" is given twice"},
        {"idle\tidle\t1\n", "t.tsv:1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<PersonAnimation> out;
        std::string error;
        const bool ok = ParsePersonAnimations("t.tsv", c.text, out, error);
        if (!*c.error) {
            EXPECT_TRUE(ok) << error;
            ASSERT_EQ(out.size(), 2u);
            EXPECT_TRUE(out[0].loop);
            EXPECT_FALSE(out[1].loop);
            EXPECT_FLOAT_EQ(out[1].seconds, 1.2f);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        }
    }
}

// ---- The motions ---------------------------------------------------------------------------

struct ObjectsTestVec {
    float x, y, z;
};

// x, y, z, w quaternion applied to a vector.
ObjectsTestVec ObjectsTestRotate(const float* q, ObjectsTestVec v) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z), tz = 2 * (x * v.y - y * v.x);
    return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz),
            v.z + w * tz + (x * ty - y * tx)};
}

void ObjectsTestMul(const float* a, const float* b, float* out) {
    out[0] = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    out[1] = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    out[2] = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    out[3] = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
}

// Where every bone is at key k of the animation (the keys are evenly spaced).
std::vector<ObjectsTestVec> ObjectsTestPose(const GlbModel& set, const GlbAnimation& a, size_t k) {
    std::vector<ObjectsTestVec> where(set.bones.size());
    std::vector<std::array<float, 4>> turn(set.bones.size());
    for (size_t b = 0; b < set.bones.size(); ++b) {
        const GlbTrack& t = a.tracks[b];
        const float* q = &t.rotations[k * 4];
        ObjectsTestVec local{set.bones[b].translation[0], set.bones[b].translation[1],
                             set.bones[b].translation[2]};
        if (!t.translations.empty())
            local = {t.translations[k * 3], t.translations[k * 3 + 1], t.translations[k * 3 + 2]};
        const int parent = set.bones[b].parent;
        if (parent < 0) {
            where[b] = local;
            std::copy(q, q + 4, turn[b].begin());
        } else {
            const ObjectsTestVec r = ObjectsTestRotate(turn[size_t(parent)].data(), local);
            where[b] = {where[size_t(parent)].x + r.x, where[size_t(parent)].y + r.y,
                        where[size_t(parent)].z + r.z};
            ObjectsTestMul(turn[size_t(parent)].data(), q, turn[b].data());
        }
    }
    return where;
}

int ObjectsTestBone(const char* name) {
    for (int i = 0; i < kPersonBoneCount; ++i)
        if (std::string(kPersonBones[i]) == name) return i;
    return -1;
}

// The motions do what their names say: standing keeps the head high and the feet down,
// lying and dying end with the head near the ground, kneeling lowers the hips and a knee
// to the ground, waving lifts the right hand over the head, walking moves the feet apart
// in turn, and no foot goes far into the ground.
TEST(PersonAnimations, TheMotionsPutTheBodyWhereTheySay) {
    std::vector<PersonAnimation> table;
    for (const std::string& motion : PersonMotions()) table.push_back({motion, motion, 1.0f, true});
    const GlbModel set = MakePersonAnimSet(table);
    ASSERT_EQ(set.animations.size(), PersonMotions().size());
    const int head = ObjectsTestBone("head"), pelvis = ObjectsTestBone("pelvis"),
              handR = ObjectsTestBone("hand_r"), footL = ObjectsTestBone("foot_l"),
              footR = ObjectsTestBone("foot_r"), calfR = ObjectsTestBone("calf_r");
    auto anim = [&](const std::string& name) -> const GlbAnimation& {
        for (const GlbAnimation& a : set.animations)
            if (a.name == name) return a;
        ADD_FAILURE() << name;
        return set.animations[0];
    };
    auto last = [&](const std::string& name) { return anim(name).tracks[0].times.size() - 1; };
    for (const char* standing : {"idle", "usearms", "talk", "wave", "shoot", "fight"}) {
        SCOPED_TRACE(standing);
        const auto p = ObjectsTestPose(set, anim(standing), 3);
        EXPECT_GT(p[size_t(head)].z, 75);
        EXPECT_LT(std::min(p[size_t(footL)].z, p[size_t(footR)].z), 6);
    }
    for (const char* down : {"lie", "die", "fall"}) {
        SCOPED_TRACE(down);
        const auto p = ObjectsTestPose(set, anim(down), last(down));
        EXPECT_LT(p[size_t(head)].z, 20);
        EXPECT_LT(p[size_t(pelvis)].z, 20);
    }
    {
        const auto stand = ObjectsTestPose(set, anim("kneel"), 0),
                   knelt = ObjectsTestPose(set, anim("kneel"), last("kneel"));
        EXPECT_GT(stand[size_t(pelvis)].z, 40);
        EXPECT_LT(knelt[size_t(pelvis)].z, 30);
        EXPECT_LT(knelt[size_t(calfR)].z, 6) << "the right knee on the ground";
        const auto up = ObjectsTestPose(set, anim("standup"), last("standup"));
        EXPECT_NEAR(up[size_t(pelvis)].z, stand[size_t(pelvis)].z, 1);
    }
    EXPECT_GT(ObjectsTestPose(set, anim("wave"), 2)[size_t(handR)].z,
              ObjectsTestPose(set, anim("wave"), 2)[size_t(head)].z);
    {
        const GlbAnimation& walk = anim("walk");
        float most = 0, least = 0;
        for (size_t k = 0; k < walk.tracks[0].times.size(); ++k) {
            const auto p = ObjectsTestPose(set, walk, k);
            const float apart = p[size_t(footL)].x - p[size_t(footR)].x;
            most = std::max(most, apart), least = std::min(least, apart);
            EXPECT_GT(std::min(p[size_t(footL)].z, p[size_t(footR)].z), -6) << "key " << k;
        }
        EXPECT_GT(most, 15);
        EXPECT_LT(least, -15);
    }
}

// ---- The built media ------------------------------------------------------------------------

std::vector<uint8_t> ObjectsTestBytes(const fs::path& file) {
    return ReadFileBytes(file);
}

std::vector<PersonAnimation> ObjectsTestTable() {
    std::ifstream in(fs::path(Q4_MEDIA_SOURCES) / "animations.tsv");
    const std::string text = ReadStreamAs<std::string>(in);
    std::vector<PersonAnimation> table;
    std::string error;
    EXPECT_TRUE(ParsePersonAnimations("animations.tsv", text, table, error)) << error;
    return table;
}

// Files below the media folder with the extension (lower case), relative.
std::vector<std::string> ObjectsTestFiles(const std::string& folder, const std::string& ext) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(kObjectsMedia / folder)) {
        std::string x = e.path().extension().string();
        std::transform(x.begin(), x.end(), x.begin(), [](char c) { return char(std::tolower(c)); });
        if (e.is_regular_file() && x == ext)
            out.push_back(fs::relative(e.path(), kObjectsMedia).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

class ObjectsMedia : public ::testing::Test {
protected:
    ObjectsMedia() { MountMediaForModels(kObjectsMedia, mTypes); }
    ScopedEntityTypes mTypes;
    ~ObjectsMedia() override {
        Vision::Models.PurgeUnusedResources(true);
        Vision::File.GetDiskManager().ClearDataDirectories();
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::RemoveDevice(u"mod");
    }
};

// Every model the generator makes reads through the engine with its collision box and
// pictures that are there; the persons carry the one skeleton the animation set fits.
TEST_F(ObjectsMedia, EveryModelReadsThroughTheEngine) {
    const std::vector<std::string> models = ObjectsTestFiles("Models", ".model");
    EXPECT_GT(models.size(), 60u);
    int persons = 0;
    for (const std::string& file : models) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> bytes = ObjectsTestBytes(kObjectsMedia / file);
        VisModel_cl model(nullptr);
        std::string why;
        ASSERT_TRUE(VisGLTFLoader_cl::ParseModel(bytes.data(), bytes.size(), model, why)) << why;
        if (file == "Models/Objects/Misc/empty.MODEL") continue;
        EXPECT_GT(model.GetNumOfVertices(), 0);
        for (int s = 0; s < model.GetSurfaceCount(); ++s) {
            const std::string texture = model.GetSurface(s)->GetBaseTextureName();
            if (!texture.empty())
                EXPECT_TRUE(BLFileSystem::Exists(BLWString(("mod:" + texture).c_str()))) << texture;
        }
        if (file.rfind("Models/Persons/", 0) != 0 || file.find("figure") != std::string::npos) continue;
        ++persons;
        const VisSkeleton_cl* skeleton = model.GetSkeleton();
        ASSERT_NE(skeleton, nullptr);
        ASSERT_EQ(skeleton->GetBoneCount(), kPersonBoneCount);
        for (int b = 0; b < kPersonBoneCount; ++b)
            EXPECT_STREQ(skeleton->GetBone(b).name.c_str(), kPersonBones[b]);
        EXPECT_GE(skeleton->GetBoneIndexByName("hand_r"), 0);
        EXPECT_GE(skeleton->GetBoneIndexByName("hand_l"), 0);
    }
    EXPECT_EQ(persons, 41)
        << "nine people, the police negotiator, the window incident's nineteen civilians, the rough-looking "
           "walker, the street dog, the fourth mission's wolf, the three stretcher teams carrying, the "
           "rocket shooter, "
           "the stretcher team, the third mission's "
           "stretcher "
           "bearer, the fourth mission's stretcher bearer and dog, and the fire service's diver";
}

// The animation set holds every name of the table with its length, and the playing
// settings the scene reads play the one-shots once (what waits for their end goes on)
// and loop the rest.
TEST_F(ObjectsMedia, TheAnimationSetHasEveryNameWithItsLengthAndMode) {
    const std::vector<PersonAnimation> table = ObjectsTestTable();
    ASSERT_GT(table.size(), 140u);
    const std::vector<uint8_t> bytes = ObjectsTestBytes(kObjectsMedia / kPersonAnimSet);
    VisAnimSequenceSet_cl set(nullptr);
    std::string why;
    ASSERT_TRUE(VisGLTFLoader_cl::ParseSequenceSet(bytes.data(), bytes.size(), set, why)) << why;
    ASSERT_EQ(set.GetSequenceCount(), int(table.size()));
    ASSERT_NE(set.GetSkeleton(), nullptr);
    EXPECT_EQ(set.GetSkeleton()->GetBoneCount(), kPersonBoneCount);
    scenetest::ScopedScene scene;
    scene->LoadAnimationInfos();
    for (const PersonAnimation& a : table) {
        SCOPED_TRACE(a.name);
        const VisAnimSequence_cl* seq = nullptr;
        for (int i = 0; i < set.GetSequenceCount(); ++i)
            if (a.name == set.GetSequence(i)->GetName()) seq = set.GetSequence(i);
        ASSERT_NE(seq, nullptr);
        EXPECT_EQ(seq->GetType(), VIS_MODELANIM_SKELETAL);
        EXPECT_NEAR(seq->GetLength(), a.seconds, 0.01f);
        const EAnimationInfo* info = scene->FindAnimationInfo(a.name.c_str());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->mMode, a.loop ? EAnimationInfo::kLooped : EAnimationInfo::kSingle);
        EXPECT_FLOAT_EQ(info->mSpeed, 1.0f);
    }
    // The names the game's own code plays are among them.
    for (const char* name :
         {"idle",          "walk",         "run",      "die",        "dead",           "arrest",
          "arrestidle",    "putinjuredup", "standup2", "swimperson", "swimpersonidle", "idleinjured",
          "idleinjured02", "walkinjured",  "cough",    "hanging1",   "becomeshot",     "becomeunconsc",
          "blownup",       "useextinguis", "usehose",  "useaxe",     "pickup",         "deliver"})
        EXPECT_NE(scene->FindAnimationInfo(name), nullptr) << name;
    // Every person of ours gets the whole set, and the game tells a dog by its bark and a
    // stretcher team by its stretcher moves: a walker that falls would be hidden as a dog,
    // a crew would stay in its vehicle, an injured civilian would split into a team. The
    // lift in the arms comes before the stretcher's: in the set, a stretcher team would
    // carry its patient in its arms.
    for (const char* name : {"bark", "paramedicget", "paramedicput", "getinjuredup"})
        EXPECT_EQ(scene->FindAnimationInfo(name), nullptr) << name;
    for (int i = 0; i < set.GetSequenceCount(); ++i)
        for (const char* name : {"bark", "paramedicget", "paramedicput", "getinjuredup"})
            EXPECT_STRCASENE(set.GetSequence(i)->GetName(), name);
}

// Every prototype the generator writes reads through the prototype registry in its
// category, with the models it names, the vehicles with wheels, doors and lights, the
// houses with their burnt models and two to four fires.
TEST_F(ObjectsMedia, EveryPrototypeReadsThroughTheRegistry) {
    SetPrototypeEditorModeQuery([] { return true; }); // read the data only
    EPrototypeManager::DestroyInstance();
    testsupport::ConsoleMark mark;
    EPrototypeManager* registry = GetPrototypeManager();
    registry->Rescan();
    std::vector<std::string> files = ObjectsTestFiles("Prototypes", ".q4p");
    EXPECT_GT(files.size(), 50u);
    int vehicles = 0, houses = 0, persons = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // The ragdoll templates, not prototypes.
        if (file == kPersonPhysicsFile || file == kPersonChildPhysicsFile) continue;
        EPrototype* p = registry->GetPrototype(BLWString(("mod:" + file).c_str()));
        ASSERT_NE(p, nullptr);
        // A particle prototype's model is the name of an effect file.
        if (p->mIsParticle)
            EXPECT_TRUE(
                BLFileSystem::Exists(BLWString(u"base:Emitters/") + p->mModelName + BLWString(u".xml")))
                << p->mModelName.ToNarrow().GetText();
        else
            for (const BLWString* m : {&p->mModelName, &p->mHalfBurnedModelName, &p->mFullBurnedModelName})
                if (!m->IsEmpty()) EXPECT_TRUE(BLFileSystem::Exists(*m)) << m->ToNarrow().GetText();
        // A wreck neither drives nor opens its doors.
        if (p->GetClassCode() == EPrototype::kVehicle && file.find("/Dummy/") == std::string::npos &&
            file.find("/Wrecks_sliceable/") == std::string::npos) {
            ++vehicles;
            auto* v = static_cast<EPrototypeVehicle*>(p);
            EXPECT_EQ(v->mWheels.size(), 4u);
            // The doors the crews and the equipment use (found by their kind), and the back
            // door of a vehicle with transport places and of the transporters, whose winch
            // opens it (the evacuation transporter's hatch, as it unloads).
            const bool patients =
                v->mNumTransports > 0 || v->mTaskType == 13 || v->mTaskType == 101 || v->mTaskType == 400;
            // The lockers' roller shutters come on top of them.
            const size_t shutters =
                size_t(std::count_if(v->mDoors.begin(), v->mDoors.end(), [](const auto& d) {
                    return d->mName.ToNarrow().Left(8) == BLString("shutter_");
                }));
            ASSERT_EQ(v->mDoors.size() - shutters, patients ? 3u : 2u);
            std::set<int> kinds;
            for (const auto& d : v->mDoors)
                kinds.insert(static_cast<const EPrototypeDoor*>(d.get())->mActionType);
            EXPECT_EQ(kinds, patients ? (std::set<int>{1, 2, 3}) : (std::set<int>{1, 2}));
            // Our units are sent home with the button's order; the house order is a person's.
            // The civil traffic (the bus, the taxi and the delivery van have controllers of their
            // own, 25-28) is nobody's unit.
            const bool unit = v->mTaskType && file.find("/Civil/") == std::string::npos &&
                              !(v->mTaskType >= 25 && v->mTaskType <= 28);
            if (unit) EXPECT_TRUE(p->HasCommand("GoHomeButton"));
            if (!unit) EXPECT_FALSE(p->HasCommand("MoveTo"));
            EXPECT_FALSE(p->HasCommand("GoHome"));
            for (const auto& w : v->mWheels) EXPECT_TRUE(BLFileSystem::Exists(w->mFileName));
            int head = 0, brake = 0, blue = 0;
            for (const auto& l : p->mLights) {
                head += l->mLightType == 3, brake += l->mLightType == 1, blue += l->mLightType == 2;
                if (l->mLightType == 2) EXPECT_GT(l->mFlashFrequency, 0);
            }
            EXPECT_EQ(head, 2);
            EXPECT_EQ(brake, 2);
            // Blue lights on our vehicles only; the horse-drawn engine rings its bell without, and
            // the getaway car the police leave for a hostage taker is a plain car.
            EXPECT_EQ(blue, unit && v->mTaskType != 30 && v->mTaskType != 19 ? 2 : 0)
                << "blue lights on our vehicles only";
            // The records the controllers look up: the transporters' carried place first
            // and their two winch points next, the cannons, the bridge layer's pontoon and
            // supports, the ladder's and the crane's moving parts, the helicopters' lift arm,
            // the hose truck's connectors, the transporter's turbine and the light mast.
            std::vector<std::string> records;
            for (const auto& c : p->mChildren) records.push_back(c->mName.ToNarrow().GetText());
            static const std::map<int, std::vector<std::string>> kRecords = {
                {13, {"FMB", "FMB1", "FMB2"}},
                {101, {"RL", "RL1", "RL2"}},
                {2, {"boat", "support1", "support2"}},
                {10, {"cannon"}},
                {8, {"cannon"}},
                {7, {"spotlight"}},
                // The tow truck and the engineers' vehicle stand on the equipment truck's
                // body, light mast and all.
                {4, {"spotlight"}},
                {3, {"spotlight"}},
                {6, {"base", "l1", "l2", "l3", "l4", "basket", "cannon"}},
                {1, {"base", "arm", "arm2", "arm3", "arm4", "hook"}},
                {102, {"liftarm"}},
                {301, {"liftarm"}},
                {200, {"connector0", "connector1", "connector2", "connector3"}},
                {400, {"turbine"}},
                {302, {"drone"}},
                {410, {"drone"}},
                {30, {"firefighter", "horse", "firehose"}},
            };
            const auto found = kRecords.find(v->mTaskType);
            const std::vector<std::string> expected =
                found == kRecords.end() ? std::vector<std::string>{} : found->second;
            EXPECT_EQ(records, expected);
            for (const auto& c : p->mChildren)
                EXPECT_NE(c->mPrototype, nullptr) << c->mName.ToNarrow().GetText();
        } else if (p->GetClassCode() == EPrototype::kHouse && file.find("Residential") != std::string::npos) {
            ++houses;
            EXPECT_FALSE(p->mHalfBurnedModelName.IsEmpty());
            EXPECT_FALSE(p->mFullBurnedModelName.IsEmpty());
            EXPECT_GE(p->mFireChildren.size(), 2u);
            EXPECT_LE(p->mFireChildren.size(), 4u);
            // Fires a freeplay fire may start: on the outside, with flames to show.
            for (const auto& child : p->mFireChildren) {
                const EFireChild* fire = child ? child->GetDescription() : nullptr;
                ASSERT_NE(fire, nullptr);
                EXPECT_FALSE(fire->mInHouse);
                ASSERT_EQ(fire->mSmallFires.size(), 1u);
                ASSERT_EQ(fire->mLargeFires.size(), 1u);
                EXPECT_TRUE(BLFileSystem::Exists(
                    BLWString((std::string("mod:Emitters/") + fire->mLargeFires[0].mEffect.GetText() + ".xml")
                                  .c_str())));
            }
        } else if (p->GetClassCode() == EPrototype::kPerson && file.find("Dummy") == std::string::npos) {
            ++persons;
            EXPECT_EQ(p->mDefaultAnimation, BLString("idle"));
        }
    }
    EXPECT_EQ(vehicles, 57)
        << "twenty-one of ours (the negotiator's car, the getaway car, the intensive-care ambulance among "
           "them, two of them "
           "carried models, two the "
           "drone vans, one the horse-drawn engine), six support vehicles (two the command cars), six "
           "helicopters (one the training's), two drones, five civil "
           "cars (the ninth mission's left-hand one and the first mission's crushed one among them), the "
           "bus, the taxi, the train and its coach, the delivery "
           "van, the plunder's truck, the television helicopter, the doctor's car, the tow truck, the "
           "engineers' vehicle, the police team van, the dog handlers' car, the prisoner transport, the fire "
           "helicopter's help unit, the fifth mission's river ship and the oil field's two convoy trucks";
    // What the helicopter controllers load by name: the rope helicopters' lift arm, the
    // strap, the stretchers and the rope's texture.
    for (const char16_t* code : {u"Fire Department/bh", u"Police/sekhc"}) {
        EPrototype* heli = registry->GetPrototype(BLWString(u"mod:Prototypes/Vehicles/") + code + u".q4p");
        ASSERT_NE(heli, nullptr);
        int arms = 0;
        for (const auto& child : heli->mChildren)
            if (child && child->mName.ToNarrow() == BLString("liftarm")) {
                ++arms;
                ASSERT_TRUE(child->ResolvePrototype());
                EXPECT_TRUE(BLFileSystem::Exists(child->mPrototype->mModelName));
            }
        EXPECT_EQ(arms, 1);
    }
    EPrototype* strap =
        registry->GetPrototype(BLWString(u"mod:Prototypes/Objects/ObjectChildren/fgr_t_strap01.q4p"));
    ASSERT_NE(strap, nullptr);
    EXPECT_TRUE(BLFileSystem::Exists(strap->mModelName));
    for (const char16_t* file :
         {u"mod:/Models/Objects/ObjectChildren/rhc_stretcher_empty.MODEL",
          u"mod:/Models/Objects/ObjectChildren/rhc_stretcher_full.MODEL",
          u"mod:/Models/Objects/ObjectChildren/fgr_t_stretcher01.MODEL",
          u"mod:/Models/Objects/ObjectChildren/fgr_t_stretcher02.MODEL", u"mod:/Textures/helirope.dds"})
        EXPECT_TRUE(BLFileSystem::Exists(BLWString(file))) << BLWString(file).ToNarrow().GetText();
    EXPECT_EQ(houses, 6) << "four plain houses and two tall ones";
    EXPECT_EQ(persons, 53)
        << "nine people, the police negotiator, the window incident's nineteen civilians, the rough-looking "
           "walker, the street dog, the fourth mission's wolf, the three stretcher teams carrying, the "
           "rocket shooter, "
           "the amok driver, the meteor's trapped "
           "one, the stretcher team "
           "with its single bearer, the third mission's engineer and stretcher bearer, the fourth "
           "mission's shooter, sharpshooter, stretcher bearer, dog handler and dog, the same rescue dog "
           "for bought handlers, the motor boat's stand-in, the old-time firefighter, the diver, the "
           "firefighter in the chemical suit and the laboratories' firefighter with the rescue shears";
    for (const std::string& line : mark.Since()) EXPECT_NE(line.rfind("?", 0), 0u) << line;
    EPrototypeManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

// A patient's or prisoner's door at the back of a box body lies across the back face (its
// leaf, which runs back from the hinge, turned crosswise) and swings out behind; it stood
// out lengthways behind the body before. A copy of a vehicle on another's body that gains a
// back door (the dog handlers' car on the patrol car's) has it as that body would.
TEST_F(ObjectsMedia, ABackDoorLiesAcrossTheBackOfItsBody) {
    SetPrototypeEditorModeQuery([] { return true; });
    EPrototypeManager::DestroyInstance();
    EPrototypeManager* registry = GetPrototypeManager();
    registry->Rescan();
    for (const char* file :
         {"Ambulance/rtw", "Ambulance/itw", "Police/gtw", "Fire Department/dekon", "Police/rhf"}) {
        SCOPED_TRACE(file);
        auto* v = dynamic_cast<EPrototypeVehicle*>(registry->GetPrototype(
            BLWString((std::string("mod:Prototypes/Vehicles/") + file + ".q4p").c_str())));
        ASSERT_NE(v, nullptr);
        std::string model = v->mModelName.ToNarrow().GetText();
        if (model.rfind("mod:", 0) == 0) model = model.substr(4);
        VisModel_cl* body = Vision::Models.LoadModel(model.c_str());
        ASSERT_NE(body, nullptr) << model;
        VisBoundingBox_cl box;
        body->GetCollisionBoundingBox(box);
        ASSERT_TRUE(box.IsValid());
        const EPrototypeDoor* back = nullptr;
        for (const auto& d : v->mDoors)
            if (d->mName.ToNarrow() == BLString("door_back"))
                back = static_cast<const EPrototypeDoor*>(d.get());
        ASSERT_NE(back, nullptr);
        const VisVector_cl leaf = back->mRotation * VisVector_cl(-1, 0, 0);
        EXPECT_NEAR(leaf.x, 0.0f, 1e-3f) << "crosswise";
        EXPECT_NEAR(back->mPosition.x, box.m_vMin.x, 3.0f) << "at the back face";
        EXPECT_LE(back->mPosition.y, box.m_vMax.y) << "hinged within the body's width";
        // Open, it turns a quarter about its hinge to point back along the body.
        const VisVector_cl open =
            back->mRotation * VisMath_cl::EulerToMatrix(back->mOpenAngle, 0, 0) * VisVector_cl(-1, 0, 0);
        EXPECT_NEAR(open.x, -1.0f, 1e-3f) << "swung out behind";
    }
    EPrototypeManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

// Every door a vehicle moves by its model's own sequences (door "Type" 1) has a model with
// the sequences the vehicle looks for: "open" takes the door well off its seat, "close"
// ends with it back there and "closed" holds it shut. The lockers' roller shutters of the
// fire truck and the equipment truck and the ambulances' sliding doors are such doors.
TEST_F(ObjectsMedia, EverySequenceDoorHasTheSequencesItsVehiclePlays) {
    SetPrototypeEditorModeQuery([] { return true; });
    EPrototypeManager::DestroyInstance();
    EPrototypeManager* registry = GetPrototypeManager();
    registry->Rescan();
    std::map<std::string, int> doors; // vehicle file name → its sequence doors
    for (const std::string& file : ObjectsTestFiles("Prototypes/Vehicles", ".q4p")) {
        auto* v =
            dynamic_cast<EPrototypeVehicle*>(registry->GetPrototype(BLWString(("mod:" + file).c_str())));
        if (!v) continue;
        for (const auto& record : v->mDoors) {
            const auto* door = static_cast<const EPrototypeDoor*>(record.get());
            if (door->mDoorType != 1) continue;
            SCOPED_TRACE(file + " " + door->mName.ToNarrow().GetText());
            ++doors[fs::path(file).stem().string()];
            ASSERT_TRUE(record->ResolvePrototype());
            std::string name = record->mPrototype->mModelName.ToNarrow().GetText();
            if (name.rfind("mod:", 0) == 0) name = name.substr(4);
            VisModel_cl* model = Vision::Models.LoadModel(name.c_str());
            ASSERT_NE(model, nullptr);
            ASSERT_NE(model->GetSkeleton(), nullptr) << name;
            const VisSkeleton_cl& skeleton = *model->GetSkeleton();
            // Found by name regardless of case, in whichever of the model's sets, as the
            // vehicle looks them up.
            std::map<std::string, const VisAnimSequence_cl*> found;
            for (int s = 0; s < model->GetSequenceSetCount(); ++s)
                for (int q = 0; q < model->GetSequenceSet(s)->GetSequenceCount(); ++q) {
                    const VisAnimSequence_cl* sequence = model->GetSequenceSet(s)->GetSequence(q);
                    std::string key = sequence->GetName();
                    std::transform(key.begin(), key.end(), key.begin(),
                                   [](char c) { return char(std::tolower(c)); });
                    found.emplace(key, sequence);
                }
            // How far the door's farthest part stands from where it rests at time t.
            auto offset = [&](const VisAnimSequence_cl* sequence, float t) {
                std::vector<VisVector_cl> translations;
                std::vector<VisQuaternion_cl> rotations;
                sequence->EvaluatePose(skeleton, t, translations, rotations);
                float most = 0.0f;
                for (int b = 0; b < skeleton.GetBoneCount() && b < int(translations.size()); ++b) {
                    const VisVector_cl d = translations[size_t(b)] - skeleton.GetBone(b).localTranslation;
                    most = std::max(most, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
                }
                return most;
            };
            for (const char* wanted : {"open", "close", "closed"}) {
                SCOPED_TRACE(wanted);
                ASSERT_EQ(found.count(wanted), 1u);
                EXPECT_EQ(found[wanted]->GetType(), VIS_MODELANIM_SKELETAL);
            }
            const VisAnimSequence_cl* open = found["open"];
            const VisAnimSequence_cl* close = found["close"];
            EXPECT_GT(open->GetLength(), 0.5f);
            EXPECT_GT(close->GetLength(), 0.5f);
            EXPECT_LT(offset(open, 0.0f), 0.01f) << "it opens from its seat";
            EXPECT_GT(offset(open, open->GetLength()), 40.0f) << "open, it clears the opening";
            EXPECT_GT(offset(close, 0.0f), 40.0f) << "it closes from where it opened to";
            EXPECT_LT(offset(close, close->GetLength()), 0.01f) << "closed again";
            EXPECT_LT(offset(found["closed"], 0.0f), 0.01f);
        }
    }
    const std::map<std::string, int> expected = {
        {"firetruck", 6}, {"rw", 8}, {"rtw", 1}, {"itw", 1}, {"ekw", 8}};
    for (const auto& [vehicle, count] : expected) EXPECT_EQ(doors[vehicle], count) << vehicle;
    EPrototypeManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

// The support vehicles carry the parts their controllers look up by name, each part a
// prototype of its own with a model that is there.
TEST_F(ObjectsMedia, TheSupportVehiclesCarryTheirNamedParts) {
    SetPrototypeEditorModeQuery([] { return true; });
    EPrototypeManager::DestroyInstance();
    EPrototypeManager* registry = GetPrototypeManager();
    registry->Rescan();
    struct Case {
        const char* file;
        int taskType;
        std::vector<std::string> parts;
    } cases[] = {
        {"Vehicles/Fire Department/rw", 7, {"spotlight"}},
        {"Vehicles/Fire Department/gtf", 200, {"connector0", "connector1", "connector2", "connector3"}},
        {"Vehicles/Fire Department/transevac", 400, {"turbine"}},
        {"Vehicles/Fire Department/dekon", 5, {}},
        {"Vehicles/Fire Department/lf", 9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto* v = dynamic_cast<EPrototypeVehicle*>(
            registry->GetPrototype(BLWString((std::string("mod:Prototypes/") + c.file + ".q4p").c_str())));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->mTaskType, c.taskType);
        std::vector<std::string> names;
        for (const auto& child : v->mChildren) {
            if (!child) continue;
            names.push_back(child->mName.ToNarrow().GetText());
            ASSERT_TRUE(child->ResolvePrototype()) << names.back();
            ASSERT_NE(child->mPrototype, nullptr) << names.back();
            EXPECT_TRUE(BLFileSystem::Exists(child->mPrototype->mModelName)) << names.back();
        }
        EXPECT_EQ(names, c.parts);
    }
    // The light mast rises and folds with its two one-shot animations, which its model has.
    auto* rw = dynamic_cast<EPrototypeVehicle*>(
        registry->GetPrototype(BLWString(u"mod:Prototypes/Vehicles/Fire Department/rw.q4p")));
    ASSERT_NE(rw, nullptr);
    ASSERT_FALSE(rw->mChildren.empty());
    EPrototype* mast = rw->mChildren[0]->mPrototype;
    ASSERT_NE(mast, nullptr);
    scenetest::ScopedScene scene;
    std::unique_ptr<EGenericObject> object(scene->CreateObjectFromPrototype(mast, -1));
    ASSERT_NE(object, nullptr);
    object->mPrototype = mast;
    object->LoadModelWide(mast->mModelName.GetText());
    ASSERT_NE(object->mEntity, nullptr);
    ASSERT_NE(object->mEntity->GetMesh(), nullptr);
    ASSERT_GT(object->mEntity->GetMesh()->GetSequenceSetCount(), 0);
    for (const char* name : {"Light_on", "Light_off"}) {
        SCOPED_TRACE(name);
        const EAnimationInfo* info = mast->FindAnimation(name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->mMode, EAnimationInfo::kSingle);
        object->PlayAnimation(BLString(name), false, true, true);
        ASSERT_NE(object->mCurrentAnimation, nullptr);
        EXPECT_EQ(std::string(object->mCurrentAnimation->mName.GetText()), name);
        for (int step = 0; step < 90 && !object->IsAnimationFinished(); ++step)
            object->mEntity->HandleAnimations(1.0f / 30);
        EXPECT_TRUE(object->IsAnimationFinished()) << "a one-shot of two seconds";
    }
    // The connectors sit apart on the truck's sides.
    auto* gtf = dynamic_cast<EPrototypeVehicle*>(
        registry->GetPrototype(BLWString(u"mod:Prototypes/Vehicles/Fire Department/gtf.q4p")));
    ASSERT_NE(gtf, nullptr);
    for (size_t i = 0; i < gtf->mChildren.size(); ++i)
        for (size_t j = i + 1; j < gtf->mChildren.size(); ++j) {
            const VisVector_cl d = gtf->mChildren[i]->mPosition - gtf->mChildren[j]->mPosition;
            EXPECT_GT(std::sqrt(d.x * d.x + d.y * d.y), 40.0f) << i << " " << j;
        }
    EPrototypeManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

namespace {

// An object of a prototype with its model, whose animations a test steps and whose bones
// it measures.
struct PosedObject {
    std::unique_ptr<EGenericObject> object;

    void Load(EScene& scene, EPrototype* prototype) {
        object.reset(scene.CreateObjectFromPrototype(prototype, -1));
        ASSERT_NE(object, nullptr);
        object->mPrototype = prototype;
        object->LoadModelWide(prototype->mModelName.GetText());
        ASSERT_NE(object->mEntity, nullptr);
        ASSERT_NE(object->mEntity->GetMesh(), nullptr);
        ASSERT_NE(object->mEntity->GetMesh()->GetSkeleton(), nullptr);
    }
    int Bone(const char* name) const {
        return object->mEntity->GetMesh()->GetSkeleton()->GetBoneIndexByName(name);
    }
    // A one-shot to its end, a loop for the whole time (at 30 frames a second).
    void Play(const char* name, bool loop, float seconds) {
        object->PlayAnimation(BLString(name), loop, true, false);
        ASSERT_NE(object->mCurrentAnimation, nullptr) << name;
        for (int step = 0; step < int(seconds * 30) && (loop || !object->IsAnimationFinished()); ++step)
            object->mEntity->HandleAnimations(1.0f / 30);
    }
    VisVector_cl Where(const char* bone) const {
        VisVector_cl at;
        VisQuaternion_cl turn;
        EXPECT_TRUE(object->mEntity->GetBoneCurrentWorldSpaceTransformation(Bone(bone), at, turn)) << bone;
        return at;
    }
    VisVector_cl Axis(const char* bone, const VisVector_cl& axis) const {
        VisVector_cl at;
        VisQuaternion_cl turn;
        EXPECT_TRUE(object->mEntity->GetBoneCurrentWorldSpaceTransformation(Bone(bone), at, turn)) << bone;
        return turn.ToMatrix() * axis;
    }
};

} // namespace

// The command cars raise their masts with "up", hold them with the looped "idle" (the air
// command car's radar turning meanwhile) and lower them with "down": the records their
// controller plays are in the prototypes, and the mast bone of each model really moves.
TEST_F(ObjectsMedia, TheCommandCarsRaiseHoldAndLowerTheirMasts) {
    SetPrototypeEditorModeQuery([] { return true; });
    EPrototypeManager::DestroyInstance();
    EPrototypeManager* registry = GetPrototypeManager();
    registry->Rescan();
    scenetest::ScopedScene scene;
    const struct Case {
        const char16_t* file;
        int taskType;
        bool radar;
    } cases[] = {{u"mod:Prototypes/Vehicles/Fire Department/lfkf.q4p", 201, false},
                 {u"mod:Prototypes/Vehicles/Fire Department/lhkf.q4p", 202, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taskType);
        auto* v = dynamic_cast<EPrototypeVehicle*>(registry->GetPrototype(BLWString(c.file)));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->mTaskType, c.taskType);
        EXPECT_NE(std::find(v->mCommands.begin(), v->mCommands.end(), BLString("SendFirePlane")),
                  v->mCommands.end());
        const std::pair<const char*, int> records[] = {{"up", EAnimationInfo::kSingle},
                                                       {"idle", EAnimationInfo::kLooped},
                                                       {"down", EAnimationInfo::kSingle}};
        for (const auto& [name, mode] : records) {
            const EAnimationInfo* info = v->FindAnimation(name);
            ASSERT_NE(info, nullptr) << name;
            EXPECT_EQ(info->mMode, mode) << name;
        }
        PosedObject car;
        ASSERT_NO_FATAL_FAILURE(car.Load(*scene, v));
        ASSERT_GE(car.Bone("mast"), 0);
        EXPECT_EQ(car.Bone("radar") >= 0, c.radar);
        ASSERT_NO_FATAL_FAILURE(car.Play("up", false, 3.0f));
        EXPECT_TRUE(car.object->IsAnimationFinished()) << "raising plays once";
        const float top = car.Where("mast").z;
        const VisVector_cl before = c.radar ? car.Axis("radar", VisVector_cl(0, 1, 0, 0)) : VisVector_cl();
        ASSERT_NO_FATAL_FAILURE(car.Play("idle", true, 1.0f));
        EXPECT_FALSE(car.object->IsAnimationFinished()) << "the mast is held in a loop";
        EXPECT_NEAR(car.Where("mast").z, top, 0.5f) << "held up";
        if (c.radar) {
            const VisVector_cl after = car.Axis("radar", VisVector_cl(0, 1, 0, 0));
            EXPECT_LT(before.x * after.x + before.y * after.y, 0.5f) << "the radar turns";
        }
        ASSERT_NO_FATAL_FAILURE(car.Play("down", false, 3.0f));
        EXPECT_TRUE(car.object->IsAnimationFinished());
        EXPECT_NEAR(top - car.Where("mast").z, kV173MastRise, 1.0f) << "up by the rise, down again";
    }
    EPrototypeManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

// The first mission's crushed car: its one-shot "kreuzfall" brings the stone cross down
// from high above onto the car, the cabin giving way under it, and ends in the model's
// rest pose, the car crushed under the cross.
TEST_F(ObjectsMedia, TheCrushedCarsFallBringsTheCrossDownOntoIt) {
    SetPrototypeEditorModeQuery([] { return true; });
    EPrototypeManager::DestroyInstance();
    EPrototypeManager* registry = GetPrototypeManager();
    registry->Rescan();
    scenetest::ScopedScene scene;
    auto* car = dynamic_cast<EPrototypeVehicle*>(
        registry->GetPrototype(BLWString(u"mod:Prototypes/Vehicles/Civil/civilcar02_crushed.q4p")));
    ASSERT_NE(car, nullptr);
    const EAnimationInfo* info = car->FindAnimation("kreuzfall");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mMode, EAnimationInfo::kSingle);
    PosedObject crushed;
    ASSERT_NO_FATAL_FAILURE(crushed.Load(*scene, car));
    ASSERT_GE(crushed.Bone("crushed_cross"), 0);
    ASSERT_GE(crushed.Bone("crushed_roof"), 0);
    const float crossAtRest = crushed.Where("crushed_cross").z;
    const float roofAtRest = crushed.Where("crushed_roof").z;
    crushed.object->PlayAnimation(BLString("kreuzfall"), false, true, false);
    ASSERT_NE(crushed.object->mCurrentAnimation, nullptr);
    crushed.object->mEntity->HandleAnimations(0.1f);
    EXPECT_GT(crushed.Where("crushed_cross").z, crossAtRest + 800.0f) << "the cross starts high above";
    EXPECT_GT(crushed.Where("crushed_roof").z, roofAtRest + 15.0f) << "the cabin stands until it is hit";
    EXPECT_FALSE(crushed.object->IsAnimationFinished());
    for (int step = 0; step < 90 && !crushed.object->IsAnimationFinished(); ++step)
        crushed.object->mEntity->HandleAnimations(1.0f / 30);
    EXPECT_TRUE(crushed.object->IsAnimationFinished()) << "the fall plays once";
    EXPECT_NEAR(crushed.Where("crushed_cross").z, crossAtRest, 1.0f) << "the cross lies on the car";
    EXPECT_NEAR(crushed.Where("crushed_roof").z, roofAtRest, 1.0f) << "the cabin is pressed down";
    EPrototypeManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

// The turntable ladder and the crane set their legs out sideways onto the ground and fold
// them again; the ladder's basket and its cannon drop to the ground and rise again; the
// bridge layer's side supports lower their feet and take them up again. Each
// pair of animations is in the prototype its controller or action plays it on.
TEST_F(ObjectsMedia, TheLadderAndTheCraneSetOutTheirLegsAndTheBasketDrops) {
    SetPrototypeEditorModeQuery([] { return true; });
    EPrototypeManager::DestroyInstance();
    EPrototypeManager* registry = GetPrototypeManager();
    registry->Rescan();
    scenetest::ScopedScene scene;
    const struct Row {
        const char16_t* vehicle;
        const char* child; // null: the vehicle itself
        const char* out;
        const char* in;
        const char* bone;
        VisVector_cl shift;
    } rows[] = {
        {u"mod:Prototypes/Vehicles/Fire Department/dlk.q4p", nullptr, "dlk_support_out", "dlk_support_in",
         "leg_fl", VisVector_cl(0, -kL174LegReach, -kL174LegDrop)},
        {u"mod:Prototypes/Vehicles/Fire Department/dlk.q4p", nullptr, "dlk_support_out", "dlk_support_in",
         "leg_br", VisVector_cl(0, kL174LegReach, -kL174LegDrop)},
        {u"mod:Prototypes/Vehicles/TEC/bkf.q4p", nullptr, "supports_out", "supports_in", "leg_fr",
         VisVector_cl(0, kL174LegReach, -kL174LegDrop)},
        {u"mod:Prototypes/Vehicles/Fire Department/dlk.q4p", "basket", "dlk_basket_down", "dlk_basket_up",
         "basket", VisVector_cl(0, 0, -kL174BasketDrop)},
        {u"mod:Prototypes/Vehicles/Fire Department/dlk.q4p", "cannon", "dlk_basket_down", "dlk_basket_up",
         "cannon", VisVector_cl(0, 0, -kL174BasketDrop)},
        {u"mod:Prototypes/Vehicles/TEC/blf.q4p", "support1", "out", "in", "support",
         VisVector_cl(0, 0, -kBoats175SupportDrop)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.out) + " " + row.bone);
        EPrototype* p = registry->GetPrototype(BLWString(row.vehicle));
        ASSERT_NE(p, nullptr);
        if (row.child) {
            EPrototype* part = nullptr;
            for (const auto& child : p->mChildren)
                if (child && os::stricmp(child->mName.ToNarrow().GetText(), row.child) == 0 &&
                    child->ResolvePrototype())
                    part = child->mPrototype;
            ASSERT_NE(part, nullptr);
            p = part;
        }
        for (const char* name : {row.out, row.in}) {
            const EAnimationInfo* info = p->FindAnimation(name);
            ASSERT_NE(info, nullptr) << name;
            EXPECT_EQ(info->mMode, EAnimationInfo::kSingle) << name;
        }
        PosedObject posed;
        ASSERT_NO_FATAL_FAILURE(posed.Load(*scene, p));
        ASSERT_GE(posed.Bone(row.bone), 0);
        ASSERT_NO_FATAL_FAILURE(posed.Play(row.in, false, 3.0f));
        const VisVector_cl folded = posed.Where(row.bone);
        ASSERT_NO_FATAL_FAILURE(posed.Play(row.out, false, 3.0f));
        EXPECT_TRUE(posed.object->IsAnimationFinished()) << "once";
        const VisVector_cl set = posed.Where(row.bone);
        EXPECT_NEAR(set.x - folded.x, row.shift.x, 0.5f);
        EXPECT_NEAR(set.y - folded.y, row.shift.y, 0.5f);
        EXPECT_NEAR(set.z - folded.z, row.shift.z, 0.5f);
        ASSERT_NO_FATAL_FAILURE(posed.Play(row.in, false, 3.0f));
        EXPECT_NEAR(posed.Where(row.bone).z, folded.z, 0.5f) << "folded again";
    }
    EPrototypeManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

// The bridge layer's arm: "out" raises it off the bed, "put" swings the hook round over
// the rear and out behind the truck, "reset" brings it back over the bed and "in" lays it
// down with the hook over the pontoon it lifts. The hook hangs at the outer arm's end, the
// reach along the bone "bone05" its controller measures from.
TEST_F(ObjectsMedia, TheBridgeLayersArmSwingsItsHookOutBehindTheTruckAndBack) {
    SetPrototypeEditorModeQuery([] { return true; });
    EPrototypeManager::DestroyInstance();
    EPrototypeManager* registry = GetPrototypeManager();
    registry->Rescan();
    scenetest::ScopedScene scene;
    auto* layer = dynamic_cast<EPrototypeVehicle*>(
        registry->GetPrototype(BLWString(u"mod:Prototypes/Vehicles/TEC/blf.q4p")));
    ASSERT_NE(layer, nullptr);
    for (const char* name : {"out", "put", "reset", "in"}) {
        const EAnimationInfo* info = layer->FindAnimation(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->mMode, EAnimationInfo::kSingle) << name;
    }
    const EPrototypeChild* boat = nullptr;
    for (const auto& child : layer->mChildren)
        if (child && os::stricmp(child->mName.ToNarrow().GetText(), "boat") == 0) boat = child.get();
    ASSERT_NE(boat, nullptr);

    PosedObject posed;
    ASSERT_NO_FATAL_FAILURE(posed.Load(*scene, layer));
    ASSERT_GE(posed.Bone("bone05"), 0);
    const auto hook = [&] {
        // In the truck's own frame (it stands unturned wherever the scene put it).
        return posed.Where("bone05") + posed.Axis("bone05", VisVector_cl(kBoats175HookReach, 0, 0, 0)) -
               posed.object->mEntity->GetPosition();
    };
    const VisVector_cl rest = hook();
    EXPECT_NEAR(rest.x, boat->mPosition.x, 1.0f) << "over the pontoon";
    EXPECT_NEAR(rest.y, boat->mPosition.y, 1.0f);
    EXPECT_GT(rest.z, boat->mPosition.z + 50.0f) << "above it";

    ASSERT_NO_FATAL_FAILURE(posed.Play("out", false, 3.0f));
    EXPECT_TRUE(posed.object->IsAnimationFinished());
    const VisVector_cl raised = hook();
    EXPECT_GT(raised.z, rest.z + 30.0f);
    ASSERT_NO_FATAL_FAILURE(posed.Play("put", false, 3.0f));
    const VisVector_cl over = hook();
    EXPECT_LT(over.x, posed.object->mBoxMin.x - posed.object->mEntity->GetPosition().x - 100.0f)
        << "out behind the truck's rear, over the water";
    EXPECT_NEAR(over.y, 0.0f, 1.0f);
    ASSERT_NO_FATAL_FAILURE(posed.Play("reset", false, 3.0f));
    const VisVector_cl back = hook();
    EXPECT_NEAR(back.x, raised.x, 1.0f);
    EXPECT_NEAR(back.z, raised.z, 1.0f);
    ASSERT_NO_FATAL_FAILURE(posed.Play("in", false, 3.0f));
    const VisVector_cl down = hook();
    EXPECT_NEAR(down.x, rest.x, 1.0f) << "laid down again";
    EXPECT_NEAR(down.z, rest.z, 1.0f);
    EPrototypeManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

// The ragdoll template reads back through the program's binary physics reader with one
// body per bone of the persons' skeleton (hands too), each body joined once to the body
// of its bone's parent so the chain follows the skeleton, with mass and a shape of size.
TEST_F(ObjectsMedia, TheRagdollTemplateFitsThePersonSkeleton) {
    const std::vector<uint8_t> modelBytes =
        ObjectsTestBytes(kObjectsMedia / "Models/Persons/Fire Department/firefighter.MODEL");
    VisModel_cl model(nullptr);
    std::string why;
    ASSERT_TRUE(VisGLTFLoader_cl::ParseModel(modelBytes.data(), modelBytes.size(), model, why)) << why;
    const VisSkeleton_cl* skeleton = model.GetSkeleton();
    ASSERT_NE(skeleton, nullptr);

    testsupport::ConsoleMark mark;
    BLBinXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(BLWString((std::string("mod:") + kPersonPhysicsFile).c_str())));
    ASSERT_NE(doc.RootElement(), nullptr);
    EPhysicsObjectDesc desc;
    desc.ReadBinary(doc.RootElement());
    EXPECT_TRUE(desc.mEnabled);
    EXPECT_FALSE(desc.mStatic) << "a static ragdoll would not fall";
    ASSERT_EQ(desc.GetBodyCount(), skeleton->GetBoneCount());
    std::vector<int> parentOf(size_t(desc.GetBodyCount()), -1), joints(size_t(desc.GetBodyCount()), 0);
    float mass = 0;
    std::set<std::string> names;
    for (int b = 0; b < desc.GetBodyCount(); ++b) {
        const EPhysicsBodyDesc& body = *desc.GetBody(b);
        const std::string name = body.mName.GetText();
        SCOPED_TRACE(name);
        EXPECT_GE(skeleton->GetBoneIndexByName(name.c_str()), 0) << "no such bone";
        EXPECT_TRUE(names.insert(name).second) << "two bodies follow one bone";
        EXPECT_GT(body.mTotalMass, 0.0f);
        mass += body.mTotalMass;
        ASSERT_EQ(body.mGeoms.size(), 1u);
        const EPhysicsGeomDesc& g = *body.mGeoms[0];
        if (g.mClass == PHYS_GEOM_BOX)
            EXPECT_TRUE(g.mSize.x > 0 && g.mSize.y > 0 && g.mSize.z > 0);
        else
            EXPECT_GT(g.mRadius, 0.0f) << "class " << g.mClass;
        for (const auto& j : body.mJoints) {
            ASSERT_GT(j->mBody, b) << "a joint names a later body";
            ASSERT_LT(j->mBody, desc.GetBodyCount());
            parentOf[size_t(j->mBody)] = b;
            ++joints[size_t(j->mBody)];
            EXPECT_TRUE(j->mClass == PHYS_JOINT_HINGE || j->mClass == PHYS_JOINT_TWOAXIS);
            EXPECT_LT(j->mStopLo, j->mStopHi);
        }
    }
    EXPECT_NEAR(mass, 73.0f, 5.0f);
    EXPECT_TRUE(names.count("hand_r") && names.count("hand_l"));
    EXPECT_EQ(skeleton->GetBoneIndexByName(desc.GetBody(0)->mName.GetText()), 0) << "the root bone leads";
    EXPECT_EQ(joints[0], 0);
    for (int b = 1; b < desc.GetBodyCount(); ++b) {
        SCOPED_TRACE(desc.GetBody(b)->mName.GetText());
        EXPECT_EQ(joints[size_t(b)], 1);
        ASSERT_GE(parentOf[size_t(b)], 0);
        const int bone = skeleton->GetBoneIndexByName(desc.GetBody(b)->mName.GetText());
        const int parentBone =
            skeleton->GetBoneIndexByName(desc.GetBody(parentOf[size_t(b)])->mName.GetText());
        ASSERT_GE(bone, 0);
        EXPECT_EQ(skeleton->GetBone(bone).parent, parentBone);
    }
    for (const std::string& line : mark.Since()) EXPECT_NE(line.rfind("?", 0), 0u) << line;
}

// The turntable ladder and the crane name the parts their controllers look for, each an
// object of its own with a model of its own.
TEST_F(ObjectsMedia, TheLadderAndTheCraneNameTheirMovingParts) {
    SetPrototypeEditorModeQuery([] { return true; });
    EPrototypeManager::DestroyInstance();
    EPrototypeManager* registry = GetPrototypeManager();
    registry->Rescan();
    struct Row {
        const char16_t* vehicle;
        std::vector<const char*> parts;
    } rows[] = {{u"mod:Prototypes/Vehicles/Fire Department/dlk.q4p",
                 {"basket", "l1", "l2", "l3", "l4", "base", "cannon"}},
                {u"mod:Prototypes/Vehicles/TEC/bkf.q4p", {"arm", "arm2", "arm3", "arm4", "base", "hook"}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(BLWString(row.vehicle).ToNarrow().GetText());
        EPrototype* p = registry->GetPrototype(BLWString(row.vehicle));
        ASSERT_NE(p, nullptr);
        std::set<std::string> models;
        for (const char* part : row.parts) {
            SCOPED_TRACE(part);
            int found = 0;
            for (const auto& child : p->mChildren) {
                if (!child || os::stricmp(child->mName.ToNarrow().GetText(), part) != 0) continue;
                ++found;
                ASSERT_TRUE(child->ResolvePrototype());
                ASSERT_NE(child->mPrototype, nullptr);
                EXPECT_EQ(child->mPrototype->GetClassCode(), EPrototype::kObject);
                EXPECT_TRUE(BLFileSystem::Exists(child->mPrototype->mModelName));
                models.insert(child->mPrototype->mModelName.ToNarrow().GetText());
            }
            EXPECT_EQ(found, 1) << "one record each";
        }
        EXPECT_EQ(models.size(), row.parts.size()) << "a model of its own for each part";
    }
    EPrototypeManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

// The horse-drawn engine's firefighter and horse are parts of their own whose models carry
// every animation the engine's controller plays, in the prototype's playing mode: the
// one-shot ones come to their end, for the firefighter to stand, sit and faint and the
// horse to fall; the hose in his hand is a model of its own.
TEST_F(ObjectsMedia, TheHorseDrawnEnginesPartsPlayWhatItsControllerAsksFor) {
    SetPrototypeEditorModeQuery([] { return false; });
    EPrototypeManager::DestroyInstance();
    ECommandManager::CreateInstance()->CreateCommands();
    scenetest::ScopedScene scene;
    EPrototypeManager* registry = GetPrototypeManager();
    registry->Rescan();
    EPrototype* engine =
        registry->GetPrototype(BLWString(u"mod:Prototypes/Vehicles/Fire Department/tlf_historic.q4p"));
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(static_cast<EPrototypeVehicle*>(engine)->mTaskType, 30);
    EXPECT_TRUE(engine->HasCommand("Extinguish"));
    struct Row {
        const char* part;
        std::vector<P177Animation> animations;
    } rows[] = {
        {"firefighter", P177FirefighterAnimations()}, {"horse", P177HorseAnimations()}, {"firehose", {}}};
    int played = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.part);
        EPrototypeChild* child = nullptr;
        for (const auto& c : engine->mChildren)
            if (c && c->mName.ToNarrow() == BLString(row.part)) child = c.get();
        ASSERT_NE(child, nullptr);
        ASSERT_TRUE(child->ResolvePrototype());
        EPrototype* p = child->mPrototype;
        std::unique_ptr<EGenericObject> object(scene->CreateObjectFromPrototype(p, -1));
        ASSERT_NE(object, nullptr);
        object->mPrototype = p;
        object->LoadModelWide(p->mModelName.GetText());
        ASSERT_NE(object->mEntity, nullptr);
        ASSERT_NE(object->mEntity->GetMesh(), nullptr);
        EXPECT_GT(object->mEntity->GetMesh()->GetNumOfVertices(), 0);
        if (row.part == std::string("firefighter")) {
            ASSERT_NE(object->mEntity->GetMesh()->GetSkeleton(), nullptr);
            EXPECT_GE(object->mEntity->GetMesh()->GetSkeleton()->GetBoneIndexByName("hand_r"), 0)
                << "the hose is held in the right hand";
        }
        for (const P177Animation& a : row.animations) {
            SCOPED_TRACE(a.name);
            const EAnimationInfo* info = p->FindAnimation(a.name);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->mMode, a.loop ? EAnimationInfo::kLooped : EAnimationInfo::kSingle);
            object->PlayAnimation(BLString("none"), false, true, false);
            object->PlayAnimation(BLString(a.name), true, false, false);
            ASSERT_EQ(object->mCurrentAnimation, info);
            float t = 0;
            while (!object->IsAnimationFinished() && t < a.seconds + 1) {
                object->mEntity->HandleAnimations(1.0f / 30);
                t += 1.0f / 30;
                if (a.loop && t > a.seconds * 1.5f) break;
            }
            EXPECT_EQ(object->IsAnimationFinished(), !a.loop) << "after " << t << " s";
            ++played;
        }
    }
    EXPECT_EQ(played, 14);
    // The carriage itself rocks its pump's levers while the crew pumps, and rests them.
    {
        std::unique_ptr<EGenericObject> carriage(scene->CreateObjectFromPrototype(engine, -1));
        ASSERT_NE(carriage, nullptr);
        carriage->mPrototype = engine;
        carriage->LoadModelWide(engine->mModelName.GetText());
        ASSERT_NE(carriage->mEntity, nullptr);
        ASSERT_NE(carriage->mEntity->GetMesh(), nullptr);
        for (const P177Animation& a : P177CarriageAnimations()) {
            SCOPED_TRACE(a.name);
            const EAnimationInfo* info = engine->FindAnimation(a.name);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->mMode, EAnimationInfo::kLooped);
            EXPECT_NE(carriage->mEntity->GetMesh()->GetSequence(a.name), nullptr);
            carriage->PlayAnimation(BLString(a.name), true, false, false);
            EXPECT_EQ(carriage->mCurrentAnimation, info);
        }
    }
    EPrototypeManager::DestroyInstance();
    ECommandManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

// Both fire engines are of the crewed engine type their firefighters board again, each
// with its roof cannon; the fire truck alone is the store its crew takes equipment from,
// and it and the equipment truck carry the shears.
TEST_F(ObjectsMedia, TheFireEnginesAreBoardableAndTheTruckStoresTheEquipment) {
    SetPrototypeEditorModeQuery([] { return true; });
    EPrototypeManager::DestroyInstance();
    EPrototypeManager* registry = GetPrototypeManager();
    registry->Rescan();
    constexpr uint32_t kStore = EPrototype::kFireExtinguisher | EPrototype::kFirehose | EPrototype::kFireaxe;
    struct Case {
        const char* file;
        int taskType, passengers;
        uint32_t store;
        bool shears;
    } cases[] = {
        {"Vehicles/Fire Department/firetruck", 7, 4, kStore, true},
        {"Vehicles/Fire Department/tlf", 8, 2, 0, false},
        {"Vehicles/Fire Department/rw", 7, 6, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto* v = dynamic_cast<EPrototypeVehicle*>(
            registry->GetPrototype(BLWString((std::string("mod:Prototypes/") + c.file + ".q4p").c_str())));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->mTaskType, c.taskType);
        EXPECT_EQ(v->mNumPassengers, c.passengers);
        EXPECT_EQ(v->mFlags & kStore, c.store);
        EXPECT_EQ((v->mFlags & EPrototype::kJawsOfLife) != 0, c.shears);
        if (c.taskType != 8) continue;
        EXPECT_TRUE(v->HasCommand("Extinguish"));
        ASSERT_EQ(v->mChildren.size(), 1u);
        EXPECT_EQ(v->mChildren[0]->mName.ToNarrow(), BLString("cannon"));
        ASSERT_TRUE(v->mChildren[0]->ResolvePrototype());
        EXPECT_TRUE(BLFileSystem::Exists(v->mChildren[0]->mPrototype->mModelName));
    }
    EPrototypeManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

// Each squad member belongs to his department: what he may board follows from it, and a
// member of none boards no vehicle at all.
TEST_F(ObjectsMedia, TheSquadMembersBelongToTheirDepartments) {
    SetPrototypeEditorModeQuery([] { return true; });
    EPrototypeManager::DestroyInstance();
    EPrototypeManager* registry = GetPrototypeManager();
    registry->Rescan();
    // The diver is the fire service's, and only he dives: a firefighter's orders of fire
    // and hoses are not his.
    struct Case {
        const char16_t* file;
        int squadType;
        bool dives;
    } cases[] = {
        {u"mod:Prototypes/Persons/Fire Department/firefighter.q4p", PersonRoleSquad::kFireFighter, false},
        {u"mod:Prototypes/Persons/Ambulance/paramedic.q4p", PersonRoleSquad::kRescue, false},
        {u"mod:Prototypes/Persons/Police/officer.q4p", PersonRoleSquad::kPolice, false},
        {u"mod:Prototypes/Persons/Fire Department/diver.q4p", PersonRoleSquad::kFireFighter, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(BLWString(c.file).ToNarrow().GetText());
        auto* p = dynamic_cast<EPrototypePerson*>(registry->GetPrototype(BLWString(c.file)));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->mRole, 2) << "a squad member";
        EXPECT_EQ(p->mSquadType, c.squadType);
        EXPECT_EQ(p->HasCommand("Dive"), c.dives);
        EXPECT_TRUE(p->HasCommand("EnterCar"));
        if (c.dives) EXPECT_FALSE(p->HasCommand("Extinguish"));
    }
    EPrototypeManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

// The route finder lets a vehicle onto the water by its terrain class: the motor boat
// moves by the boat's, the fire boat by the ship's, and the vehicles on land keep the car's.
TEST_F(ObjectsMedia, TheBoatsMoveByTheWatersClassesAndTheTrucksByTheCars) {
    SetPrototypeEditorModeQuery([] { return true; });
    EPrototypeManager::DestroyInstance();
    EPrototypeManager* registry = GetPrototypeManager();
    registry->Rescan();
    struct Case {
        const char16_t* file;
        int terrainClass;
    } cases[] = {
        {u"mod:Prototypes/Vehicles/Fire Department/fmb.q4p", 5},
        {u"mod:Prototypes/Vehicles/Fire Department/flb.q4p", 6},
        {u"mod:Prototypes/Vehicles/Fire Department/tfmb.q4p", 1},
        {u"mod:Prototypes/Vehicles/Fire Department/firetruck.q4p", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(BLWString(c.file).ToNarrow().GetText());
        EPrototype* p = registry->GetPrototype(BLWString(c.file));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->mTerrainClass, c.terrainClass);
    }
    EPrototypeManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

// The catalogue finds our three departments' units with their crews, places and
// equipment, every prototype they name is there, and no special vehicle is in the pool.
TEST_F(ObjectsMedia, TheUnitCatalogueReadsOurUnits) {
    // The program scans its prototypes before its units, which ask for theirs.
    SetPrototypeEditorModeQuery([] { return true; });
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    EUnitCatalogue catalogue;
    catalogue.ScanUnits();
    testsupport::ConsoleMark mark; // what the pictures' readers say
    struct Case {
        const char16_t* id;
        const char16_t* crew;
        int count, loadSpace;
        size_t equipment;
        // A kind a seat may be given to instead, none by default.
        const char16_t* instead = nullptr;
    };
    const Case cases[] = {{u"FireTruck", u"Firefighter", 4, 0, 4},
                          {u"TankEngine", u"Firefighter", 2, 0, 1},
                          {u"AmbulanceCar", u"StretcherBearer", 2, 1, 2},
                          {u"IntensiveCare", u"Paramedic", 2, 1, 2},
                          {u"PatrolCar", u"Officer", 2, 0, 2},
                          {u"PoliceNegotiator", u"Negotiator", 1, 0, 0},
                          {u"SEKDF", u"Officer", 2, 0, 0},
                          {u"Ladder", u"Firefighter", 2, 0, 0},
                          {u"rw", u"Firefighter", 6, 0, 1},
                          {u"DekonTruck", u"FirefighterABC", 2, 4, 0},
                          {u"HoseTruck", u"Firefighter", 2, 0, 1},
                          {u"FirePlane", u"Firefighter", 1, 0, 0},
                          {u"Crane", u"Firefighter", 2, 0, 0},
                          {u"RescueHelicopter", u"Paramedic", 2, 1, 1},
                          {u"PoliceHelicopter", u"Officer", 2, 0, 0},
                          {u"RopeHelicopter", u"Engineer", 2, 1, 0},
                          {u"TFMB", u"Firefighter", 2, 0, 0, u"Diver"},
                          {u"FMB", u"Firefighter", 4, 2, 0},
                          {u"FLB", u"Firefighter", 2, 0, 1},
                          {u"TRL", u"Firefighter", 1, 0, 0},
                          {u"RL", u"Firefighter", 1, 0, 0},
                          {u"BLF", u"Firefighter", 2, 0, 0},
                          {u"HorseEngine", u"Firefighter", 1, 0, 0},
                          {u"SpecialPoliceHelicopter", u"Officer", 4, 0, 0},
                          {u"FireDroneVan", u"Firefighter", 2, 0, 0},
                          {u"CommandCar", u"Firefighter", 1, 0, 0},
                          {u"AirCommandCar", u"Firefighter", 2, 0, 0},
                          {u"FireHelicopter", u"Firefighter", 1, 0, 0},
                          {u"ekw", u"Engineer", 1, 0, 0},
                          {u"rhf", u"DogLeader", 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(BLWString(c.id).ToNarrow().GetText());
        const EVehicleUnit* v = catalogue.FindVehicle(c.id);
        ASSERT_NE(v, nullptr);
        const EVehicleUnitEntry* e = v->GetMissionEntry(0, true);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->mCrew.size(), c.instead ? 2u : 1u);
        EXPECT_EQ(e->mCrew[0].mUnit, catalogue.FindPersonnel(c.crew));
        EXPECT_EQ(e->mCrew[0].mDefaultCount, c.count);
        if (c.instead) {
            ASSERT_NE(catalogue.FindPersonnel(c.instead), nullptr);
            EXPECT_EQ(e->mCrew[1].mUnit, catalogue.FindPersonnel(c.instead));
            EXPECT_EQ(e->mCrew[1].mDefaultCount, 0);
        }
        EXPECT_EQ(e->mSpace, c.count);
        EXPECT_EQ(e->mLoadSpace, c.loadSpace);
        EXPECT_EQ(e->mEquipment.size(), c.equipment);
        EXPECT_GT(e->mPrice, 0);
        EXPECT_GT(e->mSpeed, 0);
        EXPECT_TRUE(BLFileSystem::Exists(e->mPrototype));
        const EPersonnelUnit* crew = catalogue.FindPersonnel(c.crew);
        ASSERT_NE(crew, nullptr);
        ASSERT_NE(crew->GetMissionEntry(0, true), nullptr);
        EXPECT_TRUE(BLFileSystem::Exists(crew->GetMissionEntry(0, true)->mLevels.at(0).mPrototype));
    }
    // The units come in the order of their folders: the fire truck heads the fire
    // department's browser, where a player (and the window test) finds it first.
    ASSERT_FALSE(catalogue.mVehicles.empty());
    EXPECT_EQ(catalogue.mVehicles[0]->mId, BLWString(u"FireTruck"));
    EXPECT_EQ(catalogue.mVehicles.size(), 34u)
        << "the negotiator's car, the getaway car, the intensive-care ambulance, the turntable ladder, the "
           "equipment, "
           "decontamination and hose "
           "trucks, the fire plane, the two command cars, the crane, six helicopters (one the training's), "
           "the two drone vans, the boats, the wheel loader, their transporters, the bridge layer, the "
           "horse-drawn engine, the campaign maps' doctor's car and the three replacements campaign "
           "missions call in (the engineers' vehicle, the dog handlers' car and the police's team van)";
    // The boat and the loader come with their transporters, the engineers' vehicle, the
    // dog handlers' car, the team van and the doctor's car with the missions that park or call
    // them in, never from the order menus.
    for (const char16_t* id : {u"FMB", u"RL", u"nef", u"ekw", u"rhf", u"sw"}) {
        const EVehicleUnit* v = catalogue.FindVehicle(id);
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->GetMissionEntry(0, true)->mHidden);
    }
    for (const auto& item : catalogue.mEquipment)
        EXPECT_TRUE(BLFileSystem::Exists(item->mTexts.mTexts[UnitTextSet::kPrototype]))
            << item->mId.ToNarrow().GetText();
    for (const std::string& line : mark.Since()) EXPECT_NE(line.rfind("?", 0), 0u) << line;
    EPrototypeManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

// Every crew a player gets in free play can board the vehicle it came in, once let out:
// each crew kind of each unit the order menus offer passes the boarding order's check on
// that unit's own vehicle, which stands intact beside it with a free seat.
TEST_F(ObjectsMedia, EveryFreePlayCrewCanBoardItsOwnVehicleAgain) {
    SetPrototypeEditorModeQuery([] { return false; });
    EPrototypeManager::DestroyInstance();
    ECommandManager::CreateInstance()->CreateCommands();
    scenetest::ScopedScene scene;
    GetPrototypeManager()->Rescan();
    EUnitCatalogue catalogue;
    catalogue.ScanUnits();
    ECommandEnterCar enter;
    // Crews the boarding rules do not take back yet: vehicles of types nobody boards (the
    // crane, the bridge layer, the loader's transporter, the command cars, the drone vans
    // and the special police helicopter). Each needs a crew of its own (or none that gets
    // out); until then this list keeps the others honest.
    const std::set<std::string> kNotYetMended = {
        "Crane", "BLF", "TRL", "CommandCar", "AirCommandCar", "SEKDF", "FireDroneVan",
        "SpecialPoliceHelicopter",
        // The hostage taker's car: its negotiator leaves it to him and walks back.
        "PoliceGetawayCar"};
    int checked = 0;
    std::set<std::string> offered;
    for (const auto& unit : catalogue.mVehicles) {
        const EVehicleUnitEntry* e = unit->GetMissionEntry(0, true);
        if (!e || e->mHidden) continue;
        const std::string id = unit->mId.ToNarrow().GetText();
        offered.insert(id);
        EPrototype* vehicleProto = GetPrototypeManager()->GetPrototype(e->mPrototype);
        ASSERT_NE(vehicleProto, nullptr) << id;
        for (const EUnitCrewSlot& slot : e->mCrew) {
            ASSERT_NE(slot.mUnit, nullptr) << id;
            const std::string crew = slot.mUnit->mId.ToNarrow().GetText();
            SCOPED_TRACE(id + " with " + crew);
            // A fresh vehicle for each, so that no seat is taken.
            auto* vehicle = Actor::AsVehicle(scene->AddObjectFromPrototype(vehicleProto, -1));
            ASSERT_NE(vehicle, nullptr);
            vehicle->SetPosition(0, 0, 0);
            ASSERT_GT(vehicle->GetFreePassengerCount(), 0);
            const EPersonnelUnitEntry* pe = slot.mUnit->GetMissionEntry(0, true);
            ASSERT_NE(pe, nullptr);
            EPrototype* personProto = GetPrototypeManager()->GetPrototype(pe->mLevels.at(0).mPrototype);
            ASSERT_NE(personProto, nullptr);
            auto* person = Actor::AsPerson(scene->AddObjectFromPrototype(personProto, -1));
            ASSERT_NE(person, nullptr);
            person->SetPosition(400, 0, 0);
            EXPECT_NE(enter.CheckTarget(person, vehicle, 0), kNotYetMended.count(id) == 1)
                << "a " << crew << " let out of the " << id << " (type " << vehicle->GetVehicleType()
                << (kNotYetMended.count(id) ? ") gets back in: take it off the list"
                                            : ") cannot get back in");
            ++checked;
        }
    }
    // The ambulance, the intensive-care ambulance, the rescue helicopter and the police
    // units are among them.
    for (const char* id :
         {"AmbulanceCar", "IntensiveCare", "RescueHelicopter", "PatrolCar", "PoliceHelicopter"})
        EXPECT_EQ(offered.count(id), 1u) << id;
    EXPECT_GE(checked, 20);
    EPrototypeManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

// The pictures of every unit folder and every portrait read as pictures; the freeplay
// base file names only vehicles the catalogue sells.
TEST_F(ObjectsMedia, UnitPicturesPortraitsAndTheFreeplayBase) {
    EUnitCatalogue catalogue;
    catalogue.ScanUnits();
    testsupport::ConsoleMark mark; // what the pictures' readers say
    BitmapManager* manager = BitmapManager::CreateInstance();
    auto picture = [manager](const BLWString& name) {
        BLWString file = name;
        if (file.Find(u".") < 0) file += u".dds";
        std::vector<uint8_t> bytes;
        if (!BLFileSystem::Exists(file)) return false;
        const std::string narrow = file.ToNarrow().GetText();
        std::string path;
        if (!os::ResolvePath((kObjectsMedia / narrow.substr(narrow.find(':') + 1)).string(), path))
            return false;
        bytes = ObjectsTestBytes(path);
        VisImage_t image;
        std::string why;
        if (!VisDecodeDDS(bytes.data(), bytes.size(), image, why)) return false;
        // The interface shows it through the bitmap manager, as elements ask for it.
        Bitmap* bitmap = manager->GetBitmap(file, 1, 2);
        if (!bitmap) return false;
        float width = 0, height = 0;
        bitmap->GetTextureSize(width, height);
        manager->ReleaseBitmap(bitmap);
        return int(width) == image.width && int(height) == image.height;
    };
    int checked = 0;
    for (const auto& v : catalogue.mVehicles)
        for (const char* name : {"icon", "unit", "info", "big", "browser_on", "browser_dis", "browser_ov",
                                 "browser_cl", "icon_on", "icon_ov", "icon_cl"}) {
            EXPECT_TRUE(picture(v->mFolder + BLWString(name))) << v->mId.ToNarrow().GetText() << " " << name;
            ++checked;
        }
    EXPECT_EQ(checked, 34 * 11);
    BLXmlDocument portraits;
    ASSERT_TRUE(portraits.LoadFile(u"mod:Specs/portraits.xml"));
    int ours = 0;
    for (const BLXmlElement* p = portraits.RootElement()->FirstChildElement("portrait"); p;
         p = p->NextSiblingElement("portrait")) {
        const char16_t* unit = p->Attribute("unit");
        const char16_t* big = p->Attribute("big");
        SCOPED_TRACE(BLWString(p->Attribute("prototype")).ToNarrow().GetText());
        if (!unit) {
            EXPECT_TRUE(picture(BLWString(big)));
            continue;
        }
        ++ours;
        BLWString folder;
        if (const EPersonnelUnit* u = catalogue.FindPersonnel(unit))
            folder = u->mFolder;
        else if (const EVehicleUnit* v = catalogue.FindVehicle(unit))
            folder = v->mFolder;
        ASSERT_FALSE(folder.IsEmpty());
        EXPECT_TRUE(picture(big ? folder + u"big_" + BLWString(big) : folder + u"big"));
        if (big)
            for (const char* state : {"_on", "_ov", "_cl", "_dis"})
                EXPECT_TRUE(picture(folder + u"browser_" + BLWString(big) + BLWString(state)));
    }
    EXPECT_EQ(ours, 6);
    BLXmlDocument base;
    ASSERT_TRUE(base.LoadFile(u"mod:Specs/freeplaybase_map1.xml"));
    int vehicles = 0;
    for (const BLXmlElement* v = base.RootElement()->FirstChildElement("vehicle"); v;
         v = v->NextSiblingElement("vehicle"), ++vehicles) {
        bool sold = false;
        for (const auto& unit : catalogue.mVehicles)
            sold |= unit->GetMissionEntry(0, true)->mPrototype.Compare(v->Attribute("prototype")) == 0;
        EXPECT_TRUE(sold) << BLWString(v->Attribute("prototype")).ToNarrow().GetText();
    }
    EXPECT_EQ(vehicles, 27) << "the hidden boat and loader are no orders of their own";
    EXPECT_EQ(manager->GetBitmapCount(), 0) << "every picture was given back";
    BitmapManager::DestroyInstance();
    for (const std::string& line : mark.Since()) EXPECT_NE(line.rfind("?", 0), 0u) << line;
}

// A player tells the units apart: by the area of their surfaces, the fire engine is
// mostly red, the ambulance mostly white, the patrol car mostly dark blue with white; and
// the houses are not all of one colour.
TEST(ObjectLooks, TheUnitsAndHousesLookApart) {
    std::map<std::string, std::map<uint32_t, float>> areas;
    for (const NamedModel& m : MakeObjectModels()) {
        auto& area = areas[m.file];
        for (const GlbPart& p : m.model.parts) {
            float sum = 0;
            for (size_t t = 0; t < p.indices.size(); t += 3) {
                const float* a = &p.positions[p.indices[t] * 3];
                const float* b = &p.positions[p.indices[t + 1] * 3];
                const float* c = &p.positions[p.indices[t + 2] * 3];
                const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                            v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                    u[0] * v[1] - u[1] * v[0]};
                sum += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
            }
            area[uint32_t(std::strtoul(m.model.surfaces[size_t(p.surface)].name.c_str() + 2, nullptr, 16))] +=
                sum;
        }
    }
    auto share = [&](const std::string& file, auto test) {
        float all = 0, match = 0;
        for (auto [colour, a] : areas.at(file)) {
            const int r = int(colour >> 16), g = int(colour >> 8 & 255), b = int(colour & 255);
            all += a;
            if (test(r, g, b)) match += a;
        }
        return match / all;
    };
    auto red = [](int r, int g, int b) { return r > 150 && g < 80 && b < 80; };
    auto white = [](int r, int g, int b) { return r > 220 && g > 220 && b > 220; };
    auto navy = [](int r, int g, int b) { return b > r + 40 && r < 60 && g < 80; };
    EXPECT_GT(share("Models/Vehicles/Fire Department/firetruck.MODEL", red), 0.5f);
    EXPECT_GT(share("Models/Vehicles/Ambulance/rtw.MODEL", white), 0.5f);
    EXPECT_GT(share("Models/Vehicles/Ambulance/rtw.MODEL", red), 0.0f) << "the cross";
    EXPECT_GT(share("Models/Vehicles/Police/patrolcar.MODEL", navy), 0.25f);
    {
        // Dark blue is its largest colour.
        const auto& a = areas.at("Models/Vehicles/Police/patrolcar.MODEL");
        const uint32_t most =
            std::max_element(a.begin(), a.end(), [](auto x, auto y) { return x.second < y.second; })->first;
        EXPECT_TRUE(navy(int(most >> 16), int(most >> 8 & 255), int(most & 255))) << std::hex << most;
    }
    EXPECT_GT(share("Models/Vehicles/Police/patrolcar.MODEL", white), 0.1f);
    std::set<uint32_t> walls;
    for (int i = 1; i <= 4; ++i) {
        const auto& a = areas.at("Models/Houses/Residential/house0" + std::to_string(i) + ".MODEL");
        walls.insert(
            std::max_element(a.begin(), a.end(), [](auto x, auto y) { return x.second < y.second; })->first);
    }
    EXPECT_GE(walls.size(), 3u);
}

// Each person, vehicle and house prototype of ours stands in a scene with its model,
// steps, and plays every animation it has: a one-shot comes to its end within its length,
// a loop keeps moving.
TEST_F(ObjectsMedia, EveryPrototypePlaysItsAnimationsInAScene) {
    SetPrototypeEditorModeQuery([] { return false; });
    EPrototypeManager::DestroyInstance();
    // The game's commands, which the prototypes name, exist before any object.
    ECommandManager::CreateInstance()->CreateCommands();
    scenetest::ScopedScene scene;
    scene->LoadAnimationInfos();
    EPrototypeManager* registry = GetPrototypeManager();
    registry->Rescan();
    const std::vector<PersonAnimation> table = ObjectsTestTable();
    std::vector<std::string> files;
    for (const std::string& folder : {"Prototypes/Persons", "Prototypes/Vehicles", "Prototypes/Houses"})
        for (const std::string& f : ObjectsTestFiles(folder, ".q4p"))
            if (f.find("/Dummy/") == std::string::npos && f.find("_wheel") == std::string::npos &&
                f.find("_door") == std::string::npos && f != kPersonPhysicsFile &&
                f != kPersonChildPhysicsFile)
                files.push_back(f);
    EXPECT_GE(files.size(), 9u + 6u + 5u);
    int played = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        testsupport::ConsoleMark mark;
        EPrototype* p = registry->GetPrototype(BLWString(("mod:" + file).c_str()));
        ASSERT_NE(p, nullptr);
        std::unique_ptr<EGenericObject> object(scene->CreateObjectFromPrototype(p, -1));
        ASSERT_NE(object, nullptr);
        object->mPrototype = p;
        object->LoadModelWide(p->mModelName.GetText());
        ASSERT_NE(object->mEntity, nullptr);
        ASSERT_NE(object->mEntity->GetMesh(), nullptr);
        EXPECT_GT(object->mEntity->GetMesh()->GetNumOfVertices(), 0);
        for (int step = 0; step < 10; ++step) object->mEntity->HandleAnimations(1.0f / 30);
        if (p->GetClassCode() == EPrototype::kPerson) {
            // The registry gave the prototype its animations from the set when it loaded it.
            object->mAnimController.Attach(object->mEntity, false, true);
            for (const PersonAnimation& a : table) {
                SCOPED_TRACE(a.name);
                const EAnimationInfo* info = p->FindAnimation(a.name.c_str());
                ASSERT_NE(info, nullptr);
                ASSERT_EQ(info->mMode, a.loop ? EAnimationInfo::kLooped : EAnimationInfo::kSingle);
                object->PlayAnimation(BLString("none"), false, true, false);
                object->PlayAnimation(BLString(a.name.c_str()), a.loop, true, !a.loop);
                ASSERT_EQ(object->mCurrentAnimation, info);
                float t = 0;
                const float before = object->mAnimController.GetCurrentPosition();
                while (!object->IsAnimationFinished() && t < a.seconds + 1) {
                    object->mEntity->HandleAnimations(1.0f / 30);
                    t += 1.0f / 30;
                    if (a.loop && t > a.seconds / 2) break;
                }
                if (a.loop) {
                    EXPECT_FALSE(object->IsAnimationFinished());
                    EXPECT_NE(object->mAnimController.GetCurrentPosition(), before) << "a loop stalled";
                } else {
                    EXPECT_TRUE(object->IsAnimationFinished()) << "not at its end after " << t << " s";
                    EXPECT_LE(t, a.seconds + 0.1f);
                    object->ClearWaitForAnimation();
                    EXPECT_FALSE(object->mWaitForAnimation);
                }
                ++played;
            }
        }
        for (const std::string& line : mark.Since()) EXPECT_NE(line.rfind("?", 0), 0u) << line;
    }
    EXPECT_EQ(played, 53 * int(table.size()))
        << "nine people, the police negotiator, the window incident's nineteen civilians, the rough-looking "
           "walker, the street dog, "
           "the amok driver, the meteor's trapped "
           "one, the stretcher team "
           "with its single bearer, the third mission's two, the fourth mission's five, the rescue dog "
           "of bought handlers, the fourth mission's wolf, the three stretcher teams carrying, the motor "
           "boat's stand-in, the old-time "
           "firefighter, the diver, the "
           "firefighter in the chemical suit and the laboratories' firefighter with the rescue shears";
    EPrototypeManager::DestroyInstance();
    ECommandManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

// Runs a shell command; its exit code, its output in out.
int ObjectsTestRun(const std::string& command, std::string& out) {
    const fs::path log = fs::temp_directory_path() / ("q4objects_" + std::to_string(::getpid()) + ".log");
    const int status = std::system((command + " >'" + log.string() + "' 2>&1").c_str());
    std::ifstream in(log);
    AssignStream(out, in);
    fs::remove(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Node with the globally installed packages in reach.
const std::string kObjectsNode = "NODE_PATH=\"$(npm root -g 2>/dev/null)\" node";

// An independent glTF validator finds no error in any model or animation set (it runs
// where node and the validator are installed).
TEST(ObjectsValidator, EveryModelPassesTheGltfValidator) {
    std::string out;
    if (ObjectsTestRun(kObjectsNode + " -e \"require('gltf-validator')\"", out) != 0)
        GTEST_SKIP() << "node or the gltf-validator package is not installed";
    std::vector<std::string> files = ObjectsTestFiles("Models", ".model");
    for (const std::string& f : ObjectsTestFiles("Models", ".anim")) files.push_back(f);
    const fs::path list = fs::temp_directory_path() / ("q4objects_list_" + std::to_string(::getpid()));
    {
        std::ofstream l(list);
        for (const std::string& f : files) l << (kObjectsMedia / f).string() << "\n";
    }
    // Pictures are named from the media folder's root, letter case ignored, as the
    // engine finds them.
    const std::string script =
        "const v=require('gltf-validator'),fs=require('fs'),path=require('path');"
        "const root=process.argv[3];"
        "function find(rel){let at=root;for(const part of rel.split('/')){"
        "const hit=fs.readdirSync(at).find(n=>n.toLowerCase()==part.toLowerCase());"
        "if(!hit)throw new Error('no '+rel);at=path.join(at,hit);}return at;}"
        "const files=fs.readFileSync(process.argv[2],'utf8').split('\\n').filter(x=>x);let bad=0;"
        "(async()=>{for(const f of files){const r=await v.validateBytes(new Uint8Array(fs.readFileSync(f)),"
        "{maxIssues:20,externalResourceFunction:u=>Promise.resolve(new "
        "Uint8Array(fs.readFileSync(find(u))))});"
        "if(r.issues.numErrors>0){bad++;"
        "console.log(f+': '+JSON.stringify(r.issues.messages.filter(m=>m.severity==0).slice(0,3)));}}"
        "console.log('checked '+files.length+' errors in '+bad);process.exit(bad?1:0);})();";
    const fs::path js = list.string() + ".js";
    std::ofstream(js) << script;
    const int code = ObjectsTestRun(kObjectsNode + " '" + js.string() + "' '" + list.string() + "' '" +
                                        kObjectsMedia.string() + "'",
                                    out);
    fs::remove(list);
    fs::remove(js);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("checked " + std::to_string(files.size()) + " errors in 0"), std::string::npos) << out;
}

// Every sound and film decodes in an independent decoder without an error (where ffmpeg
// is installed).
TEST(ObjectsValidator, EverySoundAndFilmDecodesInFfmpeg) {
    std::string out;
    if (ObjectsTestRun("ffmpeg -version", out) != 0) GTEST_SKIP() << "ffmpeg is not installed";
    std::vector<std::string> files;
    for (const char* ext : {".wav", ".ogg", ".ogv"})
        for (const std::string& f : ObjectsTestFiles("", ext)) files.push_back(f);
    EXPECT_GT(files.size(), 10u);
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        EXPECT_EQ(ObjectsTestRun(
                      "ffmpeg -nostdin -v error -i '" + (kObjectsMedia / f).string() + "' -f null -", out),
                  0);
        EXPECT_EQ(out, "");
    }
}

} // namespace
