// Models and animation sets from the generator's glTF writer read back through the
// engine's model loader: surfaces and their settings, vertices, bones in order with their
// parents and rest pose, sequences with their keys, and the collision box.
#include "platform/engine/vmodel.h"
#include "tools/mediagen/glbwriter.h"

#include <gtest/gtest.h>

namespace {

using namespace mediagen;

// A quad of two triangles, each vertex on one bone.
GlbPart Quad(int surface, float z, uint16_t bone) {
    GlbPart p;
    p.surface = surface;
    // A 10 by 10 square at height z. Both triangles run counter-clockwise seen from above, which
    // agrees with the normals along +z.
    p.positions = {0, 0, z, 10, 0, z, 10, 10, z, 0, 10, z};
    p.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    p.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    p.indices = {0, 1, 2, 0, 2, 3};
    // Each vertex has four bone slots, so the quad gets 16 joints and 16 weights. The first slot
    // takes the full weight and the other three stay at 0.
    for (int v = 0; v < 4; ++v) {
        p.joints.insert(p.joints.end(), {bone, 0, 0, 0});
        p.weights.insert(p.weights.end(), {1, 0, 0, 0});
    }
    return p;
}

// The shared sample: two surfaces, a chain of three bones, one quad on the root and one on the
// hand, two animations and a box. The tests compare against these numbers or spoil a copy, so a
// change here has to be carried into them.
GlbModel Figure() {
    GlbModel m;
    // The last two numbers of a surface read back as its transparency type and lighting mode.
    m.surfaces = {{"skin", "figure_c.dds", 16, 0.5f, 0, 2}, {"cloth", "", 4, 0.25f, 1, 0}};
    // The second value is the parent's index, -1 for the root; a parent has to stand before its
    // children. The hand's rotation, in x, y, z, w order, is a quarter turn about z.
    m.bones = {{"root", -1, {0, 0, 0}, {0, 0, 0, 1}},
               {"upperarm_r", 0, {0, -16, 60}, {0, 0, 0, 1}},
               {"hand_r", 1, {0, 0, -20}, {0, 0, 0.7071068f, 0.7071068f}}};
    m.parts = {Quad(0, 0, 0), Quad(1, 50, 2)};
    GlbTrack swing;
    swing.bone = 1;
    swing.times = {0, 0.5f, 1.25f};
    // Four numbers a key. The middle key is (sin 22.5°, 0, 0, cos 22.5°), a turn of 45 degrees
    // about x.
    swing.rotations = {0, 0, 0, 1, 0.3826834f, 0, 0, 0.9238795f, 0, 0, 0, 1};
    GlbTrack lift;
    lift.bone = 0;
    lift.times = {0, 2};
    // Three numbers a key: the root rises from 0 to 10 in z over two seconds.
    lift.translations = {0, 0, 0, 0, 0, 10};
    m.animations = {{"wave", {swing}}, {"jump", {lift}}};
    m.hasCollisionBox = true;
    // The minimum corner first, then the maximum.
    const float box[6] = {-20, -30, 0, 20, 30, 90};
    std::copy(box, box + 6, m.collisionBox);
    return m;
}

TEST(GlbWriter, SkinnedModelReadsBackWhole) {
    std::string error;
    const std::vector<uint8_t> file = WriteGlb(Figure(), error);
    ASSERT_FALSE(file.empty()) << error;
    VisModel_cl model(nullptr);
    ASSERT_TRUE(VisGLTFLoader_cl::ParseModel(file.data(), file.size(), model, error)) << error;

    ASSERT_EQ(model.GetSurfaceCount(), 2);
    EXPECT_STREQ(model.GetSurface(0)->GetName(), "skin");
    EXPECT_STREQ(model.GetSurface(0)->GetBaseTextureName(), "figure_c.dds");
    EXPECT_FLOAT_EQ(model.GetSurface(0)->GetSpecularExponent(), 16);
    EXPECT_FLOAT_EQ(model.GetSurface(0)->GetSpecularMultiplier(), 0.5f);
    EXPECT_STREQ(model.GetSurface(1)->GetBaseTextureName(), "");
    EXPECT_EQ(model.GetSurface(1)->GetTransparencyType(), 1);
    EXPECT_EQ(model.GetSurface(1)->GetLightingMode(), 0);
    EXPECT_EQ(model.GetSurface(1)->GetTriangleCount(), 2);
    EXPECT_EQ(model.GetNumOfVertices(), 8);
    EXPECT_EQ(model.GetNumOfTriangles(), 4);
    // Position 6 is the third vertex of the second quad, so its height of 50 shows that the parts
    // are joined in order.
    EXPECT_FLOAT_EQ(model.GetPositions()[6].z, 50);

    const VisSkeleton_cl* skeleton = model.GetSkeleton();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_EQ(skeleton->GetBoneCount(), 3);
    const char* names[] = {"root", "upperarm_r", "hand_r"};
    const int parents[] = {-1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(skeleton->GetBoneName(i), names[i]);
        EXPECT_EQ(skeleton->GetBone(i).parent, parents[i]);
    }
    EXPECT_FLOAT_EQ(skeleton->GetBone(1).localTranslation.z, 60);
    EXPECT_NEAR(skeleton->GetBone(2).localRotation.z, 0.7071068f, 1e-5f);
    // The second quad hangs on the hand.
    EXPECT_EQ(model.GetBoneIndices()[4 * 4], 2);

    VisBoundingBox_cl box;
    model.GetCollisionBoundingBox(box);
    // The quads themselves span only 0 to 10 in y and 0 to 50 in z, so -30 and 90 can come only
    // from the box in the description.
    EXPECT_FLOAT_EQ(box.m_vMin.y, -30);
    EXPECT_FLOAT_EQ(box.m_vMax.z, 90);

    const VisAnimSequence_cl* wave = model.GetSequence("wave");
    ASSERT_NE(wave, nullptr);
    // A sequence lasts until its last key, and its index follows the order in the description.
    EXPECT_FLOAT_EQ(wave->GetLength(), 1.25f);
    EXPECT_EQ(wave->GetIndex(), 0);
    const VisAnimSequence_cl* jump = model.GetSequence("jump");
    ASSERT_NE(jump, nullptr);
    EXPECT_FLOAT_EQ(jump->GetLength(), 2);
    EXPECT_EQ(jump->GetIndex(), 1);
}

TEST(GlbWriter, AnimationSetKeepsItsSkeletonAndKeys) {
    GlbModel set = Figure();
    // Without parts and surfaces only bones and animations are left, which is what an animation
    // set holds.
    set.parts.clear();
    set.surfaces.clear();
    set.hasCollisionBox = false;
    std::string error;
    const std::vector<uint8_t> file = WriteGlb(set, error);
    ASSERT_FALSE(file.empty()) << error;
    VisAnimSequenceSet_cl sequences(nullptr);
    ASSERT_TRUE(VisGLTFLoader_cl::ParseSequenceSet(file.data(), file.size(), sequences, error)) << error;
    ASSERT_NE(sequences.GetSkeleton(), nullptr);
    EXPECT_EQ(sequences.GetSkeleton()->GetBoneCount(), 3);
    EXPECT_STREQ(sequences.GetSkeleton()->GetBoneName(2), "hand_r");
    ASSERT_EQ(sequences.GetSequenceCount(), 2);
    EXPECT_STREQ(sequences.GetSequence(0)->GetName(), "wave");
    EXPECT_TRUE(sequences.IsSkeletal());
    // Between two keys the pose is blended: half way to the 45-degree swing.
    std::vector<VisVector_cl> trans;
    std::vector<VisQuaternion_cl> rot;
    sequences.GetSequence(0)->EvaluatePose(*sequences.GetSkeleton(), 0.25f, trans, rot);
    // The pose has a rotation for each of the three bones, although this sequence moves only bone
    // 1.
    ASSERT_EQ(rot.size(), 3u);
    // 0.25 s is midway between the keys at 0 and 0.5 s, so the turn is 22.5 degrees and x is sin
    // 11.25° = 0.195.
    EXPECT_NEAR(rot[1].x, 0.195f, 0.01f);
    sequences.GetSequence(1)->EvaluatePose(*sequences.GetSkeleton(), 1, trans, rot);
    // At 1 s of 2 the root has risen half of its 10 units.
    EXPECT_NEAR(trans[0].z, 5, 1e-4f);
}

TEST(GlbWriter, ModelWithoutCollisionBoxTakesItsBounds) {
    GlbModel m;
    m.surfaces = {{"plain", "", 0, 0, 0, 2}};
    GlbPart p = Quad(0, 3, 0);
    // With joints and weights both empty the part counts as unskinned. Clearing the weights alone
    // is refused, as the last test shows.
    p.joints.clear(), p.weights.clear();
    m.parts = {p};
    std::string error;
    const std::vector<uint8_t> file = WriteGlb(m, error);
    VisModel_cl model(nullptr);
    ASSERT_TRUE(VisGLTFLoader_cl::ParseModel(file.data(), file.size(), model, error)) << error;
    EXPECT_EQ(model.GetSkeleton(), nullptr);
    VisBoundingBox_cl box;
    model.GetCollisionBoundingBox(box);
    EXPECT_FLOAT_EQ(box.m_vMax.x, 10);
    // The quad lies flat at z = 3, so its bounds start there and not at 0.
    EXPECT_FLOAT_EQ(box.m_vMin.z, 3);
}

TEST(GlbWriter, DescriptionsThatDoNotHoldTogetherAreRefused) {
    // The exact message expected, and a function that breaks one thing in a sound model. The
    // lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* error;
        void (*spoil)(GlbModel&);
    };
    // Several cases use the first value out of range: surface 2 of two, vertex index 4 of four,
    // bone 3 of three. The hand made its own parent tests the same edge for the bone order.
    const Case cases[] = {
        {"part 0: positions, normals and texture coordinates disagree",
         [](GlbModel& m) { m.parts[0].uvs.pop_back(); }},
        {"part 1: no such surface", [](GlbModel& m) { m.parts[1].surface = 2; }},
        {"part 0: bad triangle indices", [](GlbModel& m) { m.parts[0].indices[4] = 4; }},
        {"part 0: a skinned part needs 4 bones and weights a vertex",
         [](GlbModel& m) { m.parts[0].weights.clear(); }},
        {"part 1: no such bone", [](GlbModel& m) { m.parts[1].joints[0] = 3; }},
        {"bone hand_r: its parent must come first", [](GlbModel& m) { m.bones[2].parent = 2; }},
        {"bone name used twice: root", [](GlbModel& m) { m.bones[2].name = "root"; }},
        {"wave: no such bone", [](GlbModel& m) { m.animations[0].tracks[0].bone = 3; }},
        {"wave: key counts disagree", [](GlbModel& m) { m.animations[0].tracks[0].rotations.pop_back(); }},
        {"jump: key times out of order",
         [](GlbModel& m) {
             // Still two times for two translations, so the key counts agree and only the order is
             // wrong.
             m.animations[1].tracks[0].times = {2, 0};
         }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh figure, so no earlier damage can cause its message.
        GlbModel m = Figure();
        c.spoil(m);
        std::string error;
        // A refusal is an empty result together with its message; the text is compared whole, so
        // rewording it in the writer means changing it here too.
        EXPECT_TRUE(WriteGlb(m, error).empty()) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
