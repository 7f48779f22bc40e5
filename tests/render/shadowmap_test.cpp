// Depth shadow maps headless: what construction makes (targets, contexts, fill techniques,
// profiling elements), the placement rules of the light camera, the shadow pass's frame
// gating, caster choice and order, and the receiver constants against a CPU twin.

#include "light_fixture.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vprofiling.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "render/shadows/depthshadowmapgenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

const float kPrimary[4] = {1, 0, 0, 0};
// The generator, UnloadShaderLibrary and the expected warning all use this spelling. The test
// streams address the same file as "shaders/Shadow.ShaderLib".
const char* const kShadowLib = "\\shaders\\Shadow.ShaderLib";

// Generators are reference counted, so the smart pointer gives back the one reference that
// Generator() took instead of deleting the object.
struct GeneratorDeleter {
    void operator()(DepthShadowMapGenerator* g) const { g->Release(); }
};
using GeneratorPtr = std::unique_ptr<DepthShadowMapGenerator, GeneratorDeleter>;

// Does nothing when called. It is there so that OnRenderHook has a registered handler while the
// caster test renders.
class ShadowmapHooks : public IVisCallbackHandler_cl {
public:
    void OnHandleCallback(IVisCallbackDataObject_cl*) override {}
};

class ShadowMapTest : public LightTest {
protected:
    // Builds the renderer on first use, because the generator needs its G-buffer context. The
    // reference taken here is the one GeneratorDeleter releases, so a test needs no cleanup of its
    // own and destroys the generator early with reset().
    GeneratorPtr Generator(bool cascaded, int size = 256, VisVisibilityCollector_cl* collector = nullptr) {
        if (!renderer) Make();
        auto* g = new DepthShadowMapGenerator(renderer->GetGBufferContext(), size, kPrimary, kShadowLib,
                                              cascaded, true, false, collector);
        g->AddRef();
        return GeneratorPtr(g);
    }
    static bool InEngineList(const VisRenderContext_cl* c) {
        for (int i = 0; i < Vision::Contexts.GetContextCount(); ++i)
            if (Vision::Contexts.GetContext(i) == c) return true;
        return false;
    }
    // One shadow context rendered as the frame does it.
    static void RenderShadow(VisRenderContext_cl* c) {
        // The context is made current for the length of Render and the current context is null
        // afterwards, so nothing later in a test draws into the shadow map by accident.
        VisRenderContext_cl::SetCurrentContext(c);
        c->Render();
        VisRenderContext_cl::SetCurrentContext(nullptr);
    }
    // A shadow pass that runs clears its target once, so the tests read a rise in this count as
    // "this context rendered".
    static int Clears() { return Vision::Recorder.CountEvents(VREC_CLEAR); }
};

// Walks through everything a generator without cascades owns right after construction, then
// destroys it and checks that its context has left the engine's list. The defaults tested here are
// what callers get before they place the light.
TEST_F(ShadowMapTest, ConstructionMakesTargetsContextsAndFillTechniques) {
    Make();
    VisVisibilityCollector_cl* collector = new VisVisibilityCollector_cl();
    // Emptied just before construction, so the technique lines compared at the end are those the
    // generator caused.
    Vision::Recorder.Clear();
    GeneratorPtr g = Generator(false, 512, collector);
    ASSERT_TRUE(g->HasShadowTargets());
    EXPECT_EQ(g->GetLightPosition()[0], 1000.0f);
    EXPECT_EQ(g->GetLightPosition()[2], 2000.0f);
    EXPECT_EQ(g->GetExtent(0), 256.0f);
    EXPECT_EQ(g->GetExtent(1), 768.0f);
    EXPECT_EQ(g->GetDepthRange(), 1024.0f);
    EXPECT_TRUE(g->IsEnabled());
    EXPECT_TRUE(g->IsPositionRelative());
    // Both updates start out forced, so the first frame fills the maps even when alternate frames
    // are on.
    EXPECT_TRUE(g->IsUpdateForced(0) && g->IsUpdateForced(1));
    // Light at (1000, 1000, 2000) relative to the target at the origin: d = 2449.49; 5 x
    // range lies beyond d, so near is 5 x the unit scale.
    float n = 0, f = 0;
    g->GetClipPlanes(n, f);
    EXPECT_EQ(n, 5.0f);
    // Far lies 1.5 depth ranges beyond the target: 2449.49 + 1.5 x 1024 = 3985.49.
    EXPECT_NEAR(f, std::sqrt(6.0e6f) + 1536.0f, 1e-2f);

    VisRenderableTexture_cl* shadow = g->GetShadowTexture(0);
    ASSERT_NE(shadow, nullptr);
    EXPECT_STREQ(shadow->GetFilename(), "<DepthShadowBuffer>");
    EXPECT_EQ(shadow->GetConfig().m_eFormat, 20);
    EXPECT_EQ(shadow->GetConfig().m_iWidth, 512);
    EXPECT_TRUE(shadow->GetResourceFlags() & VRESOURCEFLAG_NOPURGING);
    // Depth maps keep no CPU copy and take no texels from the program.
    EXPECT_TRUE(shadow->GetPixels().empty());
    const uint8_t texel[4] = {1, 2, 3, 4};
    // The update must be refused through its return value, since there is no CPU copy it could be
    // written to.
    EXPECT_FALSE(shadow->UpdateRect(0, 0, 0, 1, 1, 4, texel));
    ASSERT_NE(g->GetDepthStencilTexture(), nullptr);
    EXPECT_STREQ(g->GetDepthStencilTexture()->GetFilename(), "<DepthShadowDS>");
    EXPECT_EQ(g->GetDepthStencilTexture()->GetConfig().m_eFormat, 68);
    EXPECT_TRUE(g->GetDepthStencilTexture()->GetConfig().m_bIsDepthStencilTarget);
    // Without cascades index 1 is valid to ask for and answers null.
    EXPECT_EQ(g->GetShadowTexture(1), nullptr);
    EXPECT_EQ(g->GetShadowContext(1), nullptr);

    VisRenderContext_cl* c = g->GetShadowContext(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetRenderFlags(), 1179649);
    EXPECT_EQ(c->GetRenderFilterMask(), 2u);
    EXPECT_EQ(c->GetRenderMask(), 2u);
    EXPECT_EQ(c->GetExtraMask(), 0xFFFF0002u);
    EXPECT_EQ(c->GetPriority(), 10000.0f);
    // The context is registered with the engine directly and not with the renderer's own
    // container, so the generator has to take it out again when it goes.
    EXPECT_TRUE(InEngineList(c)) << "the engine's global context list";
    EXPECT_FALSE(renderer->GetContextContainer()->Contains(c));
    EXPECT_NE(dynamic_cast<ShadowPassRenderLoop_cl*>(c->GetRenderLoop()), nullptr);
    // The user data leads from the context back to its generator.
    EXPECT_EQ(c->GetUserData(), g.get());
    EXPECT_EQ(c->GetCamera(), g->GetLightCamera());
    EXPECT_EQ(c->GetVisibilityCollector(), collector);
    EXPECT_TRUE(collector->IsShadowView());
    EXPECT_EQ(c->GetRenderTarget(0), shadow);
    EXPECT_EQ(c->GetDepthStencilTarget(), g->GetDepthStencilTexture());

    for (bool translucent : {false, true}) {
        VCompiledTechnique* t = g->GetFillTechnique(0, translucent);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->GetName(), translucent ? "DepthFillTransp" : "DepthFillSolid");
        EXPECT_EQ(t->GetFlags(), 2);
        // The generator keeps the register of "clipPlanes" for each technique; it has to agree
        // with a lookup by name, and a value of 0 or more shows that the constant was found.
        EXPECT_EQ(g->GetClipPlanesRegister(0, translucent),
                  t->GetShader(0)->GetConstantBuffer().FindByName("clipPlanes"));
        EXPECT_GE(g->GetClipPlanesRegister(0, translucent), 0);
        EXPECT_EQ(g->GetFillTechnique(1, translucent), nullptr);
    }
    // Two lines and no more: without cascades a second pair isn't created.
    EXPECT_EQ(Vision::Recorder.GetLines(VREC_TECHNIQUE),
              (std::vector<std::string>{"technique 'DepthFillSolid' params '' flags 2",
                                        "technique 'DepthFillTransp' params '' flags 2"}));

    // An extra reference keeps the context alive past its generator, so its state can still be
    // examined after reset().
    VisRenderContext_cl* kept = c;
    kept->AddRef();
    g.reset();
    EXPECT_FALSE(InEngineList(kept)) << "leaves the engine's list when destroyed";
    EXPECT_TRUE(kept->GetRenderingEnabled());
    kept->Release();
}

TEST_F(ShadowMapTest, CascadedGeneratorHasASecondMapContextAndFillPair) {
    VisVisibilityCollector_cl* collector = new VisVisibilityCollector_cl();
    GeneratorPtr g = Generator(true, 256, collector);
    ASSERT_TRUE(g->HasShadowTargets());
    ASSERT_NE(g->GetShadowTexture(1), nullptr);
    EXPECT_STREQ(g->GetShadowTexture(1)->GetFilename(), "<DepthShadowBuffer2>");
    EXPECT_EQ(g->GetShadowTexture(1)->GetConfig().m_eFormat, 20);
    VisRenderContext_cl* c1 = g->GetShadowContext(1);
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->GetRenderTarget(0), g->GetShadowTexture(1));
    EXPECT_EQ(c1->GetDepthStencilTarget(), g->GetDepthStencilTexture()) << "one depth-stencil for both";
    EXPECT_EQ(c1->GetVisibilityCollector(), collector);
    EXPECT_EQ(c1->GetPriority(), 10000.0f);
    EXPECT_TRUE(InEngineList(c1));
    for (bool translucent : {false, true}) {
        ASSERT_NE(g->GetFillTechnique(1, translucent), nullptr);
        EXPECT_NE(g->GetFillTechnique(1, translucent), g->GetFillTechnique(0, translucent))
            << "own instances";
    }
    // One bias sets all four fill techniques. The first map gets the value itself and the second
    // three times as much, so 4 becomes 12. This is why the cascades need technique instances of
    // their own: a shared one could hold a single offset.
    g->SetBias(4.0f);
    EXPECT_EQ(g->GetFillTechnique(0, false)->GetShader(0)->GetConstantBuffer().GetParameterF("offset")[0],
              4.0f);
    EXPECT_EQ(g->GetFillTechnique(0, true)->GetShader(0)->GetConstantBuffer().GetParameterF("offset")[0],
              4.0f);
    EXPECT_EQ(g->GetFillTechnique(1, false)->GetShader(0)->GetConstantBuffer().GetParameterF("offset")[0],
              12.0f);
    EXPECT_EQ(g->GetFillTechnique(1, true)->GetShader(0)->GetConstantBuffer().GetParameterF("offset")[0],
              12.0f);
}

// Each way of losing a fill technique has to end in a warning and a generator that can still be
// rendered without effect. The second row has the solid technique and lacks the translucent one,
// which shows that one of the pair isn't enough.
TEST_F(ShadowMapTest, MissingLibraryOrFillTechniqueLeavesNoShadowPass) {
    struct Case {
        const char* library; // null: the library file is missing
        const char* warning;
    } cases[] = {
        {nullptr, "Shader lib file for shadowing could not be loaded (file '\\shaders\\Shadow.ShaderLib')"},
        {"<ShaderLibrary><Effect name=\"DepthFillSolid\"><Technique "
         "name=\"DepthFillSolid\"><Pass/></Technique>"
         "</Effect></ShaderLibrary>",
         "Shader 'DepthFillTransp' could not be created"},
        {"<ShaderLibrary/>", "Shader 'DepthFillSolid' could not be created"},
    };
    for (const Case& k : cases) {
        // Drops the copy loaded by the row before, so the next generator has to read the file as
        // this row sets it up.
        Vision::Shaders.UnloadShaderLibrary(kShadowLib);
        if (k.library)
            streams.Put("shaders/Shadow.ShaderLib", k.library);
        else
            Hide("Shadow");
        g_reports.clear();
        GeneratorPtr g = Generator(false);
        EXPECT_FALSE(g->HasShadowTargets()) << k.warning;
        EXPECT_TRUE(Reported(k.warning)) << k.warning;
        Vision::Recorder.Clear();
        // The context exists even when the targets don't, and rendering it must neither clear nor
        // draw.
        RenderShadow(g->GetShadowContext(0));
        EXPECT_EQ(Clears(), 0) << "no shadow pass: " << k.warning;
        EXPECT_EQ(Vision::Recorder.CountEvents(VREC_DRAW), 0);
    }
}

// The ids are static and shared by all generators, so a second construction must not add elements
// again.
TEST_F(ShadowMapTest, ProfilingGroupIsRegisteredOnceWithItsTree) {
    GeneratorPtr a = Generator(false);
    // Counted after the first generator, which may be the one that registers the group; from here
    // on the number has to stay the same.
    const int count = VisProfiling_cl::GetElementCount();
    GeneratorPtr b = Generator(false);
    EXPECT_EQ(VisProfiling_cl::GetElementCount(), count) << "once per process";
    const int* ids = DepthShadowMapGenerator::GetProfilingIds();
    struct Row {
        int index;
        const char* name;
        int parent; // index, -1 root
    } rows[] = {{0, "Render shadow buffer", -1},
                {1, "Gather entities", 0},
                {2, "Sort entities", 0},
                {3, "Render entities", 0},
                {4, "Render receiver primitives", -1},
                {5, "Determine receiver primitives", 4}};
    for (const Row& r : rows) {
        const VisProfilingElement_t* e = VisProfiling_cl::GetElement(ids[r.index]);
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_EQ(e->name, r.name);
        // Rows name their parent by index into the id table, so it is translated before comparing:
        // parent 4 in the last row means ids[4], while -1 stands for a root and is compared as it
        // is.
        EXPECT_EQ(e->parent, r.parent < 0 ? -1 : ids[r.parent]) << r.name;
        EXPECT_EQ(VisProfiling_cl::GetGroupName(e->group), "Depth Shadows");
    }
}

TEST_F(ShadowMapTest, MapSizesOutsideTheRangeAreClamped) {
    struct Case {
        // Sizes are limited to 16 through 4096, zero and negative ones included. A value inside
        // the range, such as 1024, passes unchanged.
        int asked, used;
    } cases[] = {{0, 16}, {16384, 4096}, {-5, 16}, {1024, 1024}};
    for (const Case& k : cases) {
        g_reports.clear();
        GeneratorPtr g = Generator(false, k.asked);
        EXPECT_EQ(g->GetMapSize(), k.used) << k.asked;
        EXPECT_EQ(g->GetShadowTexture(0)->GetConfig().m_iWidth, k.used) << k.asked;
        const std::string line = "! Shadow map size " + std::to_string(k.asked) + " is out of range; using " +
                                 std::to_string(k.used);
        // Compares two truth values: the warning has to appear when the size was changed and must
        // be absent when it wasn't.
        EXPECT_EQ(Reported(line), k.asked != k.used) << k.asked;
    }
}

TEST_F(ShadowMapTest, TargetMovesOnlyBeyondTheMinimumOrWithANewExtent) {
    GeneratorPtr g = Generator(true);
    // With relative placement the light would travel with the target. Switched off, it stays at
    // (0, 0, 1000), so the distance to the origin is 1000.
    g->SetPositionRelative(false);
    const float light[4] = {0, 0, 1000, 1};
    g->SetLightPosition(light);
    g->SetDepthRange(100);
    g->SetMinTargetMovement(50);
    g->SetTarget(VisVector_cl(0, 0, 0), 300);
    EXPECT_FLOAT_EQ(g->GetExtent(1), 300.0f);
    // The first cascade covers 0.3333 of the requested extent: 300 x 0.3333 = 99.99, the 0.09999
    // in the angle below once divided by 1000.
    EXPECT_FLOAT_EQ(g->GetExtent(0), 300.0f * 0.3333f);
    // d = 1000: fov = 2 atan(extent / d) in degrees, on the contexts for both axes.
    EXPECT_NEAR(g->GetFieldOfView(1), 2 * std::atan(0.3f) * 57.29578f, 1e-4f);
    EXPECT_NEAR(g->GetFieldOfView(0), 2 * std::atan(0.09999f) * 57.29578f, 1e-4f);
    float fx = 0, fy = 0;
    g->GetShadowContext(1)->GetFOV(fx, fy);
    EXPECT_EQ(fx, g->GetFieldOfView(1));
    EXPECT_EQ(fy, g->GetFieldOfView(1));
    // With a minimum of 50, a step of 49 is ignored and one of exactly 50 is taken. The third step
    // lies 10 from the accepted target (50, 0, 0) and is ignored. The fourth moves about 14, too
    // little, but its new extent of 400 forces the change. The last moves about 61 at an unchanged
    // extent.
    struct Step {
        VisVector_cl point;
        float extent;
        bool moves;
    } steps[] = {{{49, 0, 0}, 300, false},
                 {{50, 0, 0}, 300, true},
                 {{60, 0, 0}, 300, false},
                 {{60, 10, 0}, 400, true},
                 {{0, 0, 0}, 400, true}};
    for (const Step& s : steps) {
        const VisVector_cl before = g->GetTarget();
        // Cleared before each step, so a forced update seen afterwards comes from this SetTarget
        // call.
        g->ClearForcedUpdates();
        g->SetTarget(s.point, s.extent);
        const bool moved = g->GetTarget().x != before.x || g->GetTarget().y != before.y;
        // A step counts as taken when either the target or the forced flag changed, so a refused
        // step has to leave both untouched.
        EXPECT_EQ(moved || g->IsUpdateForced(0), s.moves) << s.point.x << "," << s.point.y;
        EXPECT_EQ(g->IsUpdateForced(1), s.moves);
        if (s.moves) {
            EXPECT_EQ(g->GetTarget().x, s.point.x);
            // The light camera looks from the light at the new target.
            EXPECT_NEAR(g->GetLightCamera()->GetDirection().Dot(
                            (s.point - g->GetEffectiveLightPosition()).GetNormalized()),
                        1.0f, 1e-5f);
        }
    }
}

TEST_F(ShadowMapTest, DepthRangeKeepsTheNearPlaneAwayFromTheLight) {
    GeneratorPtr g = Generator(true);
    g->SetPositionRelative(false);
    const float light[4] = {0, 0, 3000, 1};
    g->SetLightPosition(light);
    // At distance 3000 the near plane is 3000 - 5 x range with a floor of 5, and the far plane is
    // 3000 + 1.5 x range. Range 598 gives 10 and 3897, range 599 gives exactly 5, and range 600
    // would give 0 and is held at 5.
    struct Case {
        float range, nearClip, farClip;
    } cases[] = {{100, 2500, 3150}, {599, 5, 3898.5f}, {600, 5, 3900}, {598, 10, 3897}};
    for (const Case& k : cases) {
        g->SetDepthRange(k.range);
        float n = 0, f = 0;
        g->GetClipPlanes(n, f);
        EXPECT_FLOAT_EQ(n, k.nearClip) << k.range;
        EXPECT_FLOAT_EQ(f, k.farClip) << k.range;
        // Both contexts have to receive the same planes as the generator, exactly, since the fill
        // and receiver constants are built from one pair.
        for (int c = 0; c < 2; ++c) {
            float cn = 0, cf = 0;
            g->GetShadowContext(c)->GetClipPlanes(cn, cf);
            EXPECT_EQ(cn, n);
            EXPECT_EQ(cf, f);
        }
    }
}

TEST_F(ShadowMapTest, AlternateFramesRenderOneContextPerFrameAndAMoveForcesBoth) {
    GeneratorPtr g = Generator(true);
    g->SetAlternateFrames(true);
    // Construction leaves both updates forced; without this the first frame would render both
    // contexts and not show the alternation.
    g->ClearForcedUpdates();
    // Offers both contexts for rendering in order, as a frame does, and returns the digits of
    // those that did: "0", "1" or "01".
    auto frame = [&] {
        Vision::Recorder.Clear();
        std::string which;
        for (int c = 0; c < 2; ++c) {
            const int before = Clears();
            RenderShadow(g->GetShadowContext(c));
            if (Clears() > before) which += char('0' + c);
        }
        return which;
    };
    EXPECT_EQ(frame(), "0");
    EXPECT_EQ(frame(), "1");
    EXPECT_EQ(frame(), "0");
    EXPECT_EQ(frame(), "1");
    // Half a unit on one axis is enough: a light move has no minimum distance of 50 or the like
    // here.
    const float moved[4] = {1000, 1000, 2000.5f, 0};
    g->SetLightPosition(moved);
    EXPECT_EQ(frame(), "01") << "a light move forces both";
    // The force lasts one frame. Context 1 was the last to render, so the alternation goes on with
    // context 0.
    EXPECT_EQ(frame(), "0");
    g->SetAlternateFrames(false);
    EXPECT_EQ(frame(), "01");
    EXPECT_EQ(frame(), "01");
}

// The first half checks culling, order, clearing and the fill constants with all boxes seen last
// frame. The second half marks them unseen and checks that a caster is dropped when its shadow
// can't reach the view.
TEST_F(ShadowMapTest, CastersAreCulledSortedAndDrawnWithTheirFillPass) {
    auto* collector = new VisVisibilityCollector_cl();
    GeneratorPtr g = Generator(false, 256, collector);
    g->SetPositionRelative(false);
    g->SetRenderFilterMask(1);
    const float light[4] = {0, 0, 2000, 1};
    g->SetLightPosition(light);
    g->SetTarget(VisVector_cl(0, 0, 0), 400);
    g->SetDepthRange(500);
    // Has to follow the light, target and range settings, because the collector culls against the
    // frustum computed here.
    g->UpdateViewFrustum();
    // A second model with a translucent surface.
    VisModel_cl* glass = Vision::Models.LoadModel(VisStockMedia::kDoorModel);
    ASSERT_NE(glass, nullptr);
    glass->AddRef();
    // Transparency belongs to the model's surface, so box b, which is made from the same door
    // model, becomes a translucent caster.
    glass->GetSurface(0)->SetTransparencyType(4);
    VisBaseEntity_cl* a = Box(0, 0, 0);
    VisBaseEntity_cl* b = Box(100, 0, 0, VisStockMedia::kDoorModel);
    VisBaseEntity_cl* c = Box(-100, 50, 0);
    VisBaseEntity_cl* outside = Box(3000, 0, 0);
    for (VisBaseEntity_cl* e : {a, b, c, outside}) {
        // Entities seen last frame are kept as casters without asking whether their shadow reaches
        // the view, which leaves the light frustum as the reason for dropping "outside".
        e->SetVisibleLastFrame(true);
        e->SetCastShadows(true);
    }
    ShadowmapHooks hooks;
    Vision::Callbacks.OnRenderHook.RegisterCallback(&hooks);
    // The generator picks its casters from what the collector found, so visibility has to be
    // determined before the context renders.
    collector->PerformVisibilityDetermination();
    Vision::Recorder.Clear();
    RenderShadow(g->GetShadowContext(0));
    Vision::Callbacks.OnRenderHook.DeregisterCallback(&hooks);
    EXPECT_EQ(g->GetCasters().size(), 3u) << "the box far outside the light frustum casts nothing";
    ASSERT_GE(g->GetCasters().size(), 1u);
    EXPECT_EQ(g->GetCasters()[0], b) << "translucent models first";
    // The order of a and c between themselves is left open; what matters is that entities of one
    // model aren't separated by another model.
    const auto& casters = g->GetCasters();
    EXPECT_TRUE((casters[1] == a && casters[2] == c) || (casters[1] == c && casters[2] == a))
        << "entities of one model next to each other";
    const std::vector<std::string> draws = Vision::Recorder.GetLines(VREC_DRAW);
    ASSERT_EQ(draws.size(), 3u);
    // rfind with position 0 tests for a prefix, so the rest of the draw line may change without
    // breaking this.
    EXPECT_EQ(draws[0].rfind("draw 'DepthFillTransp'#0", 0), 0u) << draws[0];
    EXPECT_EQ(draws[1].rfind("draw 'DepthFillSolid'#0", 0), 0u) << draws[1];
    EXPECT_EQ(Vision::Recorder.GetLines(VREC_HOOK), std::vector<std::string>{"hook 32"});
    ASSERT_EQ(Clears(), 1);
    EXPECT_EQ(Vision::Recorder.GetLines(VREC_CLEAR)[0], "clear 7 00000000 1 0");
    const VisRecordedEvent_t* pass = Vision::Recorder.FindLast(VREC_PASS, "DepthFillSolid");
    ASSERT_NE(pass, nullptr);
    float n = 0, f = 0;
    g->GetClipPlanes(n, f);
    // The light is 2000 from the target and the range is 500: near is held at 5, far is 2000 + 750
    // = 2750, and the third component is the difference, 2745.
    EXPECT_EQ(*pass->FindConstant("clipPlanes"), (std::vector<float>{n, f, f - n, 0}));

    // Not seen by the camera last frame and wholly below its view (the camera looks along
    // +x from the origin, the light above it): no shadow into the view.
    VisBaseEntity_cl* below = Box(-300, 0, -300);
    below->SetCastShadows(true);
    for (VisBaseEntity_cl* e : {a, b, c, below}) e->SetVisibleLastFrame(false);
    collector->PerformVisibilityDetermination();
    // The light's collector still finds this box, so its absence from the casters below is due to
    // the view test and not to frustum culling.
    ASSERT_TRUE(collector->IsEntityVisible(below));
    g->SetAlternateFrames(false);
    RenderShadow(g->GetShadowContext(0));
    EXPECT_EQ(std::count(g->GetCasters().begin(), g->GetCasters().end(), below), 0);
    EXPECT_EQ(std::count(g->GetCasters().begin(), g->GetCasters().end(), b), 1)
        << "its shadow may reach the view";
    glass->Release();
}

// Recomputes the receiver constants from the light and target alone and compares them with what
// the generator wrote into the pass. The tilted camera and off-centre target keep wrong axes or
// signs from cancelling out.
TEST_F(ShadowMapTest, ReceiverConstantsMatchTheTwin) {
    GeneratorPtr g = Generator(true);
    g->SetPositionRelative(false);
    Vision::GetMainCamera()->Set(VisMath_cl::EulerToMatrix(30, 10, 0), VisVector_cl(100, -200, 300));
    const float light[4] = {-4000, -3000, 8000, 1};
    g->SetLightPosition(light);
    g->SetDepthRange(2500);
    g->SetTarget(VisVector_cl(500, 250, 0), 2500);
    Vision::Shaders.LoadShaderLibrary("\\shaders\\DeferredShadingLights.ShaderLib");
    VCompiledTechnique* t = Vision::Shaders.CreateTechnique("Deferred_DirectionalLight_Shadow_Cascaded");
    ASSERT_NE(t, nullptr);
    t->AddRef();
    VCompiledShaderPass* pass = t->GetShader(0);
    g->SetReceiverPassConstants(pass);
    const IVConstantBuffer& cb = pass->GetConstantBuffer();
    // Compares four components with an absolute tolerance. A tolerance of 0 asks for exact
    // equality, used where the values are passed through without further arithmetic.
    auto expect4 = [&](const char* name, const float want[4], float tol) {
        const float* got = cb.GetParameterF(name);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], tol) << name << " [" << k << "]";
    };
    float n = 0, f = 0;
    g->GetClipPlanes(n, f);
    // Same layout as in the fill pass: near, far, far minus near. Both passes have to agree, or
    // stored and compared depths would be on different scales.
    const float clip[4] = {n, f, f - n, 0};
    expect4("clipPlanes", clip, 0);
    // One texel of the default 256 map in texture units.
    const float inv[4] = {1.0f / 256, 1.0f / 256, 0, 0};
    expect4("InvTexSize", inv, 0);
    EXPECT_EQ(pass->GetSamplerTexture(pass->GetSamplerIndexByName("ShadowTex")), g->GetShadowTexture(0));
    EXPECT_EQ(pass->GetSamplerTexture(pass->GetSamplerIndexByName("ShadowTex2")), g->GetShadowTexture(1));
    // Twin: the look-at from the light to the target, t = 1 / tan(fov / 2).
    const VisVector_cl p(-4000, -3000, 8000), target(500, 250, 0);
    const VisVector_cl fwd = (target - p).GetNormalized();
    // World up crossed with the view direction gives left, which needs a light that doesn't look
    // straight along z; otherwise the cross product is zero and can't be normalized.
    const VisVector_cl left = VisVector_cl(0, 0, 1).Cross(fwd).GetNormalized();
    const VisVector_cl up = fwd.Cross(left);
    const float d = (target - p).GetLength();
    const char* const names[2][3] = {{"RefPlaneS", "RefPlaneT", "RefPlaneQ"},
                                     {"RefPlaneS2", "RefPlaneT2", "RefPlaneQ2"}};
    for (int c = 0; c < 2; ++c) {
        // The cascades share the view axes and differ in scale. With d about 9737, the first gets
        // 9737 / 833.25 = 11.69 and the second 9737 / 2500 = 3.89.
        const float extent = c == 0 ? 2500 * 0.3333f : 2500;
        const float tt = d / extent; // 1 / tan(atan(extent / d))
        const VisVector_cl s = left * tt, tv = up * tt;
        // The fourth component is minus the axis dotted with the light position, so each plane
        // evaluates to 0 at the light, and Q gives the distance along the view direction.
        const float ws[4] = {s.x, s.y, s.z, -s.Dot(p)}, wt[4] = {tv.x, tv.y, tv.z, -tv.Dot(p)},
                    wq[4] = {fwd.x, fwd.y, fwd.z, -fwd.Dot(p)};
        // The fourth component runs into the thousands, where float rounding exceeds a fixed 2e-3,
        // so the tolerance grows with it.
        expect4(names[c][0], ws, 2e-3f * std::max(1.0f, std::fabs(ws[3])));
        expect4(names[c][1], wt, 2e-3f * std::max(1.0f, std::fabs(wt[3])));
        expect4(names[c][2], wq, 2e-3f);
        // A point on the light's axis projects into the middle of the map.
        const float* S = cb.GetParameterF(names[c][0]);
        const float* Q = cb.GetParameterF(names[c][2]);
        // Projects the target by dividing S by Q. Q is about d there and so well away from 0.
        EXPECT_NEAR((S[0] * target.x + S[1] * target.y + S[2] * target.z + S[3]) /
                        (Q[0] * target.x + Q[1] * target.y + Q[2] * target.z + Q[3]),
                    0.0f, 1e-3f);
    }
    const VisMatrix3x3_cl cam = VisMath_cl::EulerToMatrix(30, 10, 0);
    // The light position is rotated into the camera's axes with the third one negated. The camera
    // position (100, -200, 300) doesn't enter, so this isn't a full view transform.
    const float eye[4] = {p.Dot(cam.GetColumn(0)), p.Dot(cam.GetColumn(1)), -p.Dot(cam.GetColumn(2)), 0};
    expect4("LightEyePos", eye, 0.05f);
    expect4("LightWSPos", light, 0);
    t->Release();
}

} // namespace
