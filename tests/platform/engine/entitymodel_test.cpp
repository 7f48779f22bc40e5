/*
 * Creates entities from the stock models and checks how an entity, its model and its animation
 * configuration depend on one another. Each test works through the fixture's own game object and
 * removes its entity at the end. Reference counts show whether an entity still holds a model, line
 * traces show which shape is hit at each accuracy, and the game's animation step shows how time
 * reaches a sequence and then a bone.
 */
#include "media_fixture.h"

#include "platform/engine/vanim.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"

namespace {

class EntityModel : public MediaTest {
protected:
    VisGame_cl game;
    void SetUp() override {
        MediaTest::SetUp();
        // CreateEntity is given the class as a string, so the type is registered before a test
        // body runs.
        Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
    }
};

TEST_F(EntityModel, CreatedEntityHoldsItsModelAndTracesItsTriangles) {
    VisBaseEntity_cl* e =
        game.CreateEntity("VisBaseEntity_cl", VisVector_cl(1000, 0, 0), VisStockMedia::kBoxModel);
    ASSERT_NE(e, nullptr);
    VisModel_cl* m = e->GetMesh();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetRefCount(), 1);
    VisBoundingBox_cl box;
    // The box is relative to the entity: its largest x is 55 although the entity stands at x =
    // 1000.
    VisPhysics_cl::GetEntityBoundingBox(e, box);
    EXPECT_TRUE(box.m_vMax.IsEqual(VisVector_cl(55, 55, 105), 1e-4f));

    VisCollisionToolkit_cl tk(&game);
    VisTraceLineInfo_t info;
    struct Case {
        int accuracy;
        float z;    // height of a trace along x through the box
        bool free;  // TraceLine's result: true when nothing is hit
        float hitX; // where, when hit
    };
    // The traces run towards +x and meet the near side first: 1000 - 55 = 945 for the collision
    // box, 1000 - 50 = 950 for the triangles.
    for (const Case& c :
         {Case{VIS_TRACEACC_AABOX, 50, false, 945}, Case{VIS_TRACEACC_POLYGONS, 50, false, 950},
          // Between the geometry's top (100) and the collision box's (105).
          Case{VIS_TRACEACC_AABOX, 102, false, 945}, Case{VIS_TRACEACC_POLYGONS, 102, true, 0}}) {
        e->SetTraceAccuracy(c.accuracy);
        EXPECT_EQ(tk.TraceLine(VisVector_cl(0, 0, c.z), VisVector_cl(2000, 0, c.z), 0xFFFFFFFFu, 0xFFFFFFFFu,
                               nullptr, &info),
                  c.free)
            << c.accuracy << " at " << c.z;
        if (!c.free) {
            EXPECT_NEAR(info.touchPoint.x, c.hitX, 1e-2);
        }
    }
    game.RemoveEntity(e);
    EXPECT_EQ(m->GetRefCount(), 0);
}

TEST_F(EntityModel, MissingModelStillGivesAnEntityWithAnEmptyModel) {
    VisBaseEntity_cl* e = game.CreateEntity("VisBaseEntity_cl", VisVector_cl(0, 0, 0), "Models/gone.MODEL");
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->GetMesh(), nullptr);
    EXPECT_EQ(e->GetMesh()->GetNumOfVertices(), 0);
    EXPECT_TRUE(Reported("Models/gone.MODEL"));
    // Another model replaces it; the old one loses the entity's reference.
    VisModel_cl* gone = e->GetMesh();
    // The old model has to be fetched before this call, because GetMesh returns the new one
    // afterwards.
    e->SetModel(VisStockMedia::kDoorModel);
    EXPECT_EQ(gone->GetRefCount(), 0);
    EXPECT_EQ(e->GetMesh()->GetNumOfVertices(), 24);
    game.RemoveEntity(e);
}

TEST_F(EntityModel, EngineAnimationLoopAdvancesTheEntitysConfiguration) {
    VisBaseEntity_cl* e =
        game.CreateEntity("VisBaseEntity_cl", VisVector_cl(0, 0, 0), VisStockMedia::kFigureModel);
    VisAnimConfig_cl* cfg = VisAnimConfig_cl::CreateSkeletalConfig(e->GetMesh());
    // The test's own reference keeps cfg usable after SetAnimConfig(nullptr) takes it off the
    // entity; the Release near the end matches it.
    cfg->AddRef();
    auto* ctl = VisSkeletalAnimControl_cl::Create(
        e->GetMesh()->GetSkeleton(), e->GetMesh()->GetSequence("walk"), VANIMCTRL_LOOP, 1.0f, true);
    cfg->SetSkeletalAnimInput(ctl);
    e->SetAnimConfig(cfg);
    game.RunEntityAnimation(0.25f);
    EXPECT_NEAR(ctl->GetCurrentSequenceTime(), 0.25f, 1e-6);
    // Entities switched off for animation keep still.
    e->SetNoAnimUpdate(true);
    game.RunEntityAnimation(0.25f);
    EXPECT_NEAR(ctl->GetCurrentSequenceTime(), 0.25f, 1e-6);
    // The left thigh's knee end swings with the walk.
    VisVector_cl p;
    VisQuaternion_cl r;
    // The pose is still the one at 0.25 s, since the second step was skipped.
    ASSERT_TRUE(e->GetBoneCurrentWorldSpaceTransformation(
        e->GetMesh()->GetSkeleton()->GetBoneIndexByName("thigh_l"), p, r));
    EXPECT_TRUE(p.IsEqual(VisVector_cl(0, 7, 35), 1e-3f));
    EXPECT_NEAR(r.ToMatrix().GetColumn(0).z, -0.5f, 1e-3); // forward axis tipped by 30 degrees
    e->SetAnimConfig(nullptr);
    cfg->Release();
    game.RemoveEntity(e);
}

} // namespace
