// Ragdolls over a real skinned model: the stock figure's skeleton and animation result.
#include "physicstestutil.h"

#include "platform/engine/media_fixture.h"
#include "platform/engine/vanim.h"
#include "platform/engine/ventity.h"

#include <cmath>

using namespace phystest;

namespace {

// Fixture for a figure with a skeleton. The model is loaded only after the base fixture's own
// SetUp, and the config a test stores in the member is released before the base fixture's
// TearDown.
class RagdollModel : public MediaTest {
protected:
    VisModel_cl* figure = nullptr;
    // Stays null unless a test creates a config. A test that sets it must also take a reference,
    // because TearDown gives one back.
    VisAnimConfig_cl* config = nullptr;
    void SetUp() override {
        MediaTest::SetUp();
        figure = Vision::Models.LoadModel(VisStockMedia::kFigureModel);
        ASSERT_NE(figure, nullptr);
        ASSERT_NE(figure->GetSkeleton(), nullptr);
    }
    void TearDown() override {
        if (config) config->Release();
        MediaTest::TearDown();
    }
    // A person-like description: pelvis with the spine and the left thigh hinged to it.
    static std::unique_ptr<EPhysicsObjectDesc> Desc() {
        auto d = std::make_unique<EPhysicsObjectDesc>();
        d->mStatic = false;
        // Body order matters, since joints refer to bodies by index: 0, 1, 2. The name "tight_l"
        // is deliberate input: the first test expects it to resolve to the skeleton's "thigh_l"
        // bone.
        for (const char* name : {"pelvis", "spine", "tight_l"}) {
            EPhysicsBodyDesc* b = d->AddBody();
            b->mName = name;
            auto g = std::make_unique<EPhysicsGeomDesc>();
            g->mSize = VisVector_cl(12, 12, 12);
            b->AddGeom(std::move(g));
        }
        // Both joints are stored on body 0 and name bodies 1 and 2 as the other side, so the
        // pelvis ends up with two joints and the other bodies with none.
        for (int other : {1, 2}) {
            auto j = std::make_unique<EPhysicsJointDesc>();
            j->mClass = PHYS_JOINT_HINGE;
            j->mBody = other;
            j->mAxis1 = VisVector_cl(0, 1, 0);
            d->GetBody(0)->mJoints.push_back(std::move(j));
        }
        return d;
    }
};

} // namespace

TEST_F(RagdollModel, BonesOfTheModelBecomeJoinedActorsThatDriveTheSkeleton) {
    WorldScope s(false);
    s.Ground();
    SwPhysXEntity e;
    e.SetMesh(figure);
    config = VisAnimConfig_cl::CreateSkeletalConfig(figure);
    ASSERT_NE(config, nullptr);
    // This reference pays for the Release in TearDown.
    config->AddRef();
    e.SetAnimConfig(config);
    config->Refresh();
    e.SetPosition(VisVector_cl(0, 0, 200));
    ASSERT_NE(e.GetSkeleton(), nullptr);

    auto d = Desc();
    ASSERT_TRUE(e.Build(*d, true, true, false, VisVector_cl(0, 0, 200), VisMatrix3x3_cl()));
    ASSERT_TRUE(e.IsRagdoll());
    ASSERT_EQ(e.GetBones().size(), 3u);
    const VisSkeleton_cl* skel = figure->GetSkeleton();
    EXPECT_EQ(e.GetBones()[2].mBoneIndex, skel->GetBoneIndexByName("thigh_l"));
    EXPECT_EQ(e.GetBones()[0].mBoneIndex, skel->GetBoneIndexByName("pelvis"));
    EXPECT_EQ(e.GetBones()[0].mJoints.size(), 2u);
    // Each actor starts at its bone.
    for (const EPhysicsBone& b : e.GetBones()) {
        VisVector_cl bonePos;
        VisQuaternion_cl boneRot;
        ASSERT_TRUE(e.GetBoneCurrentWorldSpaceTransformation(b.mBoneIndex, bonePos, boneRot));
        NxVec3 p = b.mActor->getGlobalPosition();
        // One physics unit is 50 engine units, so a bone at z 200 needs its actor at z 4.
        EXPECT_NEAR(p.x * 50, bonePos.x, 1e-2f);
        EXPECT_NEAR(p.z * 50, bonePos.z, 1e-2f);
    }
    VisVector_cl pelvis;
    VisQuaternion_cl pelvisRot;
    e.GetBoneCurrentWorldSpaceTransformation(0, pelvis, pelvisRot);
    // The entity was placed at z 200, so the model offset is the height of bone 0 above or below
    // that origin.
    EXPECT_NEAR(e.GetModelOffset().z, pelvis.z - 200, 1e-3f);

    for (int i = 0; i < 90; ++i) {
        s.Frame();
        config->Refresh(); // the engine's animation update of the next frame
    }
    // The falling bodies moved the bones and the entity came down with them.
    EXPECT_TRUE(config->GetFinalResult()->HasCustomBones());
    // From a start at 200 the entity must drop by more than 50, yet the Ground call has to keep it
    // from falling without end.
    EXPECT_LT(e.GetPosition().z, 150.0f);
    EXPECT_GT(e.GetPosition().z, -50.0f);
}

TEST_F(RagdollModel, AModelWithoutASkeletonBuildsOneActor) {
    WorldScope s(false);
    SwPhysXEntity e;
    VisModel_cl* box = Vision::Models.LoadModel(VisStockMedia::kBoxModel);
    ASSERT_NE(box, nullptr);
    e.SetMesh(box);
    EXPECT_EQ(e.GetSkeleton(), nullptr);
    auto d = Desc();
    // The same three-body description is used as for the figure. With no bones to match, the build
    // still succeeds but gives a single actor instead of three.
    ASSERT_TRUE(e.Build(*d, true, true, false, VisVector_cl(0, 0, 200), VisMatrix3x3_cl()));
    EXPECT_FALSE(e.IsRagdoll());
    EXPECT_EQ(e.GetActors().size(), 1u);
    e.SetMesh(nullptr);
}
