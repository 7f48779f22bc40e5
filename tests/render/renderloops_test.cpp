// The G-buffer and translucency loops through the render recorder: what they gather,
// the order they draw stages, entities and foreground entities in, the hooks they fire,
// and how the G-buffer loop follows the world.

#include "renderer_fixture.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vparticlegroup.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "render/deferred/deferredshadingrenderloop.h"
#include "render/deferred/renderloopgather.h"
#include "render/deferred/translucencyrenderloop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// A group of one particle at a given stage. Constructing one is enough for the loops to find it,
// so a test keeps it on the stack for as long as it should be drawn.
class Group : public VisParticleGroup_cl {
public:
    Group(unsigned int stage, unsigned int mask = 1) {
        SetRenderOrder(stage);
        SetVisibleBitmask(mask);
        SetPrimitiveCount(1);
    }
};

// Does nothing when called. What counts is that it is registered, because the G-buffer loop fires
// its render hooks just when OnRenderHook has a handler.
class Hooks : public IVisCallbackHandler_cl {
public:
    void OnHandleCallback(IVisCallbackDataObject_cl*) override {}
};

// Clears, draws, hooks and projection changes as text, in recorded order. Other events, such as
// techniques and passes, are left out so that the expected lists show the drawing order alone.
std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const VisRecordedEvent_t& e : Vision::Recorder.GetEvents())
        if (e.kind == VREC_CLEAR || e.kind == VREC_DRAW || e.kind == VREC_HOOK || e.kind == VREC_PROJECTION)
            out.push_back(e.ToString());
    return out;
}

class RenderLoopsTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // Records the occlusion queries as hook -1, which puts their place in the order into Lines
        // and keeps them apart from the stage hooks.
        Vision::RenderLoopHelper.SetOcclusionQueryHandler([] { Vision::Recorder.RecordHook(-1); });
    }
    void TearDown() override {
        Vision::RenderLoopHelper.SetOcclusionQueryHandler(nullptr);
        // The callback list must not keep a pointer to the member hooks, which goes with the test
        // object. This also runs for tests that did not register it.
        Vision::Callbacks.OnRenderHook.DeregisterCallback(&hooks);
        RendererTest::TearDown();
    }
    Hooks hooks;
};

TEST_F(RenderLoopsTest, GBufferLoopDrawsInItsOrder) {
    Make();
    // The world arrives after Make, since the renderer's loop loads its techniques on hearing of
    // it.
    Vision::World.SetSceneLoaded(true);
    VisBaseEntity_cl* plain = Box(300);
    VisMatrix4x4_cl proj = renderer->GetGBufferContext()->GetProjectionMatrix();
    for (float x : {400.0f, 500.0f}) {
        VisBaseEntity_cl* fg = Box(x);
        fg->SetAlwaysInForeGround(true);
        fg->SetCustomProjectionMatrixForForeGroundObject(&proj);
    }
    ASSERT_NE(plain->GetMesh(), nullptr);
    // The world's arrival gave every model its deferred effects.
    ASSERT_NE(plain->GetMesh()->GetSurface(0)->GetTechnique(), nullptr);
    // Built out of stage order to show that the stage decides and not the age. s2 is left to the
    // translucency loop, and hidden has mask 2, which shares no bit with the context's render mask
    // 1025 = 1024 + 1.
    Group s32(32), s8(8), s2(2), hidden(8, 2);
    Vision::Callbacks.OnRenderHook.RegisterCallback(&hooks);

    Vision::Recorder.Clear();
    Render(renderer->GetGBufferContext());
    // Each stage draws its groups and then fires its hook. The ordinary entity comes before the
    // stages; the foreground entities come after them, each first filled and then drawn with its
    // own pass. The box has 6 sides of 2 triangles, hence 12.
    const std::vector<std::string> want = {
        "clear 7 ffffff00 1 0", "draw 'InitialPass_Diff'#0 triangles 12",
        "draw 'ParticleGroup'#8 particles 1", "hook 8", "draw 'ParticleGroup'#32 particles 1", "hook 32",
        // Both foreground entities share one projection: one change, one reset.
        "projection", "draw 'BS_ForeGroundFillMRT4'#0 triangles 12", "draw 'InitialPass_Diff'#0 triangles 12",
        "draw 'BS_ForeGroundFillMRT4'#0 triangles 12", "draw 'InitialPass_Diff'#0 triangles 12",
        "projection reset",
        "hook -1", // the occlusion queries
    };
    EXPECT_EQ(Lines(), want);

    // Without a handler for the render hooks the loop fires none.
    Vision::Callbacks.OnRenderHook.DeregisterCallback(&hooks);
    Vision::Recorder.Clear();
    Render(renderer->GetGBufferContext());
    for (const std::string& l : Lines()) EXPECT_TRUE(l.rfind("hook ", 0) != 0 || l == "hook -1") << l;
}

TEST_F(RenderLoopsTest, ForegroundProjectionChangesOncePerDistinctMatrix) {
    Make();
    Vision::World.SetSceneLoaded(true);
    VisMatrix4x4_cl a = renderer->GetGBufferContext()->GetProjectionMatrix(), b = a;
    b(0, 0) *= 2;
    // The order a, b, b, a needs three changes: to a, to b and back to a, with none between the
    // two b. The reset comes once, after the last entity.
    for (const VisMatrix4x4_cl* m : {&a, &b, &b, &a}) {
        VisBaseEntity_cl* fg = Box(300);
        fg->SetAlwaysInForeGround(true);
        fg->SetCustomProjectionMatrixForForeGroundObject(m);
    }
    Vision::Recorder.Clear();
    Render(renderer->GetGBufferContext());
    int changes = 0, resets = 0;
    for (const std::string& l : Lines()) changes += l == "projection", resets += l == "projection reset";
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(resets, 1);
}

TEST_F(RenderLoopsTest, TranslucencyLoopFiresEveryStageInOrder) {
    Make();
    Vision::World.SetSceneLoaded(true);
    // s8 belongs to the G-buffer loop and does not appear below.
    Group s65536(65536), s2(2), s128(128), s8(8);
    Vision::Recorder.Clear();
    Render(renderer->GetTranslucencyContext()); // no hook handler: every hook still fires
    // Nine stage hooks, six of them for stages without a group here. Unlike the G-buffer loop,
    // this one neither needs a handler nor runs the occlusion queries, so hook -1 is absent.
    const std::vector<std::string> want = {
        "draw 'ParticleGroup'#2 particles 1",
        "hook 2",
        "draw 'Sky'#0 none 0",
        "draw 'ParticleGroup'#128 particles 1",
        "hook 128",
        "hook 536870912",
        "hook 512",
        "hook 2048",
        "hook 32768",
        "draw 'ParticleGroup'#65536 particles 1",
        "hook 65536",
        "hook 131072",
        "hook 524288",
        "draw 'Coronas'#0 none 0",
        "draw 'LensFlares'#0 none 0",
        "draw 'Profiling'#0 none 0",
    };
    EXPECT_EQ(Lines(), want);

    // Without render flag 4 there are no coronas and lens flares.
    renderer->GetTranslucencyContext()->SetRenderFlags(8192);
    Vision::Recorder.Clear();
    Render(renderer->GetTranslucencyContext());
    for (const std::string& l : Lines()) {
        EXPECT_EQ(l.find("Coronas"), std::string::npos);
        EXPECT_EQ(l.find("LensFlares"), std::string::npos);
    }
}

TEST_F(RenderLoopsTest, TranslucentEntitiesAndTheForegroundMask) {
    Make();
    Vision::World.SetSceneLoaded(true);
    VisBaseEntity_cl* glass = Box(300);
    // Another model than the glass box, because surfaces belong to the model and the change below
    // would make this entity translucent too.
    VisBaseEntity_cl* fg = Box(400, 0, -50, VisStockMedia::kDoorModel);
    fg->SetAlwaysInForeGround(true);
    VisModel_cl* model = glass->GetMesh();
    model->GetSurface(0)->SetTransparencyType(1);
    model->GetSurface(0)->SetSpecularMultiplier(0);
    // The effect is chosen from the surface's properties when it is assigned, so changing them
    // takes effect with a reassignment, requested here by hand.
    VisObjectDataObject_cl data(&Vision::Callbacks.OnReassignShaders, model);
    Vision::Callbacks.OnReassignShaders.TriggerCallbacks(&data);
    ASSERT_STREQ(model->GetSurface(0)->GetEffect()->GetName(), "vmDiffuse");

    Vision::Recorder.Clear();
    Render(renderer->GetTranslucencyContext());
    std::vector<std::string> draws;
    for (const std::string& l : Lines())
        if (l.rfind("draw", 0) == 0) draws.push_back(l);
    // The mask first, the translucent box after the sky; the G-buffer loop leaves it out.
    const std::vector<std::string> want = {"draw 'BS_ForeGroundMask'#0 triangles 12",
                                           "draw 'Sky'#0 none 0",
                                           "draw 'vmDiffuse'#0 triangles 12",
                                           "draw 'Coronas'#0 none 0",
                                           "draw 'LensFlares'#0 none 0",
                                           "draw 'Profiling'#0 none 0"};
    EXPECT_EQ(draws, want);
    Vision::Recorder.Clear();
    Render(renderer->GetGBufferContext());
    for (const std::string& l : Lines()) EXPECT_EQ(l.find("vmDiffuse"), std::string::npos) << l;
}

TEST_F(RenderLoopsTest, GatheringTakesZonesThenUnboundElementsOnce) {
    Make();
    VisVisibilityObject_cl zone;
    // This zone lies ahead of the camera at x 100 to 500, the other behind it at -900 to -500.
    zone.SetWorldSpaceBoundingBox(
        VisBoundingBox_cl(VisVector_cl(100, -100, -100), VisVector_cl(500, 100, 100)));
    Group inZone(8), outside(8), otherMask(8, 4);
    VisVisibilityObject_cl far;
    far.SetWorldSpaceBoundingBox(
        VisBoundingBox_cl(VisVector_cl(-900, -100, -100), VisVector_cl(-500, 100, 100)));
    Group inHiddenZone(8);
    zone.AddObject3D(&inZone);
    far.AddObject3D(&inHiddenZone);
    // Seven particles tell this group from outside, which is drawn at the same stage with one.
    inZone.SetPrimitiveCount(7);
    Vision::Recorder.Clear();
    Render(renderer->GetGBufferContext());
    std::vector<std::string> draws;
    for (const std::string& l : Lines())
        if (l.find("ParticleGroup") != std::string::npos) draws.push_back(l);
    // The zone's group first and once, then the group bound to no zone; neither the one
    // of a zone out of view nor the one of another mask.
    EXPECT_EQ(draws, (std::vector<std::string>{"draw 'ParticleGroup'#8 particles 7",
                                               "draw 'ParticleGroup'#8 particles 1"}));
    // Locals are destroyed in reverse order, so each group goes before its zone. They are unlinked
    // first so that no zone is left with a dead group.
    zone.RemoveObject3D(&inZone);
    far.RemoveObject3D(&inHiddenZone);
}

// Objects bound to no zone are tested on their own boxes against the view (the camera at
// the origin looking along +x, 90 degrees, clip planes 5 and 1000).
TEST_F(RenderLoopsTest, GatheringLeavesOutObjectsWhollyOutOfView) {
    Make();
    VisMBVertexDescriptor_t d;
    d.m_iStride = 12;
    d.m_iPosOfs = 0;
    auto* mb = new VisMeshBuffer_cl(d, 3, MB_PRIMTYPE_TRILIST);
    mb->AddRef();
    if (auto* v = static_cast<float*>(mb->LockVertices())) {
        // A triangle in the plane x = 0, reaching 10 units to each side in y and z. This extent
        // around the object's position is what the view test uses when the object has no box of
        // its own.
        const float tri[9] = {0, -10, -10, 0, 10, -10, 0, 0, 10};
        std::copy(tri, tri + 9, v);
        mb->UnLockVertices();
    }
    struct Case {
        const char* name;
        VisVector_cl position;
        bool ownBox, tested, gathered;
    };
    const VisBoundingBox_cl wide(VisVector_cl(-2000, -2000, -20), VisVector_cl(2000, 2000, 20));
    // At 90 degrees the view is as wide to each side as it is deep: at x = 100 it ends at y = 100.
    // The triangle at y = 105 begins at 95 and is gathered; at 400 it begins at 390 and is not.
    const Case cases[] = {
        {"ahead", {100, 0, 0}, false, true, true},
        {"behind", {-100, 0, 0}, false, true, false},
        {"beyond the far plane", {1500, 0, 0}, false, true, false},
        {"off to the side", {100, 400, 0}, false, true, false},
        {"straddling the view's edge", {100, 105, 0}, false, true, true},
        // The box of its own decides, not the vertices.
        {"behind with a box reaching into view", {-100, 0, 0}, true, true, true},
        {"behind, out of the test", {-100, 0, 0}, false, false, true},
    };
    std::vector<std::unique_ptr<VisMeshBufferObject_cl>> objects;
    for (const Case& c : cases) {
        objects.push_back(std::make_unique<VisMeshBufferObject_cl>(mb));
        objects.back()->SetPosition(c.position);
        if (c.ownBox) objects.back()->SetVisibilityBoundingBox(&wide);
        objects.back()->SetUseVisibilityTest(c.tested);
    }
    VisRenderContext_cl* g = renderer->GetGBufferContext();
    ASSERT_NE(g->GetVisibilityCollector(), nullptr);
    g->GetVisibilityCollector()->PerformVisibilityDetermination();
    VisMeshBufferObjectCollection_cl meshes;
    VisParticleGroupCollection_cl particles;
    deferred::GatherMeshesAndParticles(*g, meshes, particles);
    for (size_t i = 0; i < objects.size(); ++i) {
        bool found = false;
        for (int k = 0; k < meshes.GetNumEntries(); ++k)
            found = found || meshes.GetEntry(k) == objects[i].get();
        EXPECT_EQ(found, cases[i].gathered) << cases[i].name;
    }
    // The objects refer to the mesh buffer, so they go before the test gives up its reference.
    objects.clear();
    mb->Release();
}

TEST_F(RenderLoopsTest, GBufferLoopFollowsTheWorld) {
    Make();
    auto* loop = dynamic_cast<DeferredShadingRenderLoop_cl*>(renderer->GetGBufferContext()->GetRenderLoop());
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->GetForegroundFillTechnique(), nullptr) << "no world yet";
    VisBaseEntity_cl* e = Box(300);
    VisModel_cl* model = e->GetMesh();
    EXPECT_EQ(model->GetShaderSet(), nullptr);

    Vision::World.SetSceneLoaded(true);
    ASSERT_NE(loop->GetForegroundFillTechnique(), nullptr);
    EXPECT_NE(model->GetShaderSet(), nullptr) << "every model was given its effects";

    Vision::World.SetSceneLoaded(false);
    EXPECT_EQ(loop->GetForegroundFillTechnique(), nullptr);
    EXPECT_TRUE(DeferredShadingRenderLoop_cl::IsWorldTearingDown());
    // Reassignment requests are ignored while the world is gone.
    model->GetSurface(0)->SetEffect(nullptr);
    // The same request is sent twice, now and after the world is back. The effect stays null the
    // first time and is assigned the second, so the world's state alone makes the difference.
    VisObjectDataObject_cl data(&Vision::Callbacks.OnReassignShaders, model);
    Vision::Callbacks.OnReassignShaders.TriggerCallbacks(&data);
    EXPECT_EQ(model->GetSurface(0)->GetEffect(), nullptr);

    Vision::World.SetSceneLoaded(true);
    EXPECT_FALSE(DeferredShadingRenderLoop_cl::IsWorldTearingDown());
    EXPECT_NE(loop->GetForegroundFillTechnique(), nullptr);
    Vision::Callbacks.OnReassignShaders.TriggerCallbacks(&data);
    EXPECT_NE(model->GetSurface(0)->GetEffect(), nullptr);

    // Without a shader provider nothing is loaded.
    Vision::World.SetSceneLoaded(false);
    IVisShaderProvider_cl* provider = app.GetShaderProvider();
    app.SetShaderProvider(nullptr);
    Vision::World.SetSceneLoaded(true);
    EXPECT_EQ(loop->GetForegroundFillTechnique(), nullptr);
    // Put back so that the fixture's teardown finds the provider the renderer installed.
    app.SetShaderProvider(provider);
}

TEST_F(RenderLoopsTest, TranslucencyLoopLoadsItsMask) {
    // Built without a context, a renderer or a world. Its mask technique is there at once, while
    // the G-buffer loop waits for the world.
    TranslucencyRenderLoop_cl* loop = new TranslucencyRenderLoop_cl(nullptr, 64, 48, 0);
    loop->AddRef();
    EXPECT_TRUE(loop->IsInitialized());
    ASSERT_NE(loop->GetForegroundMaskTechnique(), nullptr);
    EXPECT_STREQ(loop->GetForegroundMaskTechnique()->GetName(), "BS_ForeGroundMask");
    // A loop without a visibility collector draws its stages and fires its hooks only.
    VisRenderContext_cl ctx(nullptr, 90, 0, 64, 48);
    ctx.SetRenderLoop(loop);
    Vision::Recorder.Clear();
    Render(&ctx);
    // The same nine stage hooks as with a full renderer.
    EXPECT_EQ(Vision::Recorder.CountEvents(VREC_HOOK), 9);
    ctx.SetRenderLoop(nullptr);
    loop->Release();
}

} // namespace
