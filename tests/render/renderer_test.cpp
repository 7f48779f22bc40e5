// The deferred renderer: its variables, what construction and set-up make, rebuilds,
// view values, teardown, the copy helpers and the saved form.

#include "renderer_fixture.h"

#include "platform/engine/varchive.h"
#include "platform/engine/vcallback.h"
#include "platform/engine/verror.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vtexture.h"
#include "render/deferred/deferredshadingrenderloop.h"
#include "render/deferred/deferredshadingshaderprovider.h"
#include "render/deferred/translucencyrenderloop.h"
#include "render/postprocess/deferredshadingcopy.h"
#include "render/renderquality.h"
#include "support/bytebuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Texts of the fatal errors caught so far. The hook is a plain function with no object to write
// to, so the list stands at file scope and its user clears it first.
std::vector<std::string> g_fatal;
void CatchFatal(const char* text) {
    g_fatal.push_back(text);
}

// A provider that notes the walks asked of it.
class NotingProvider : public IVisShaderProvider_cl {
public:
    // Borrowed from the test, which must keep the list alive as long as the provider.
    std::vector<std::string>* calls;
    explicit NotingProvider(std::vector<std::string>* c) : calls(c) {}
    VCompiledEffect* CreateMaterialEffect(VisSurface_cl*, int) override { return nullptr; }
    void AssignSurfaceEffect(VisSurface_cl*, VCompiledEffect*) override {}
    void CreateModelShaders(VisModel_cl*) override {}
    void ReassignAllModelShaders() override { calls->push_back("models"); }
    void ReassignAllStaticMeshShaders() override { calls->push_back("static meshes"); }
};

// Counts its set-ups and teardowns, so a test can see that a rebuild runs one of each.
class PostProcessor : public VPostProcessingBaseComponent {
public:
    explicit PostProcessor(VisRenderContext_cl* c) { SetTargetContext(c); }
    int inits = 0, deinits = 0;
    void InitializePostProcessor() override { ++inits; }
    void DeInitializePostProcessor() override { ++deinits; }
};

// An archive made without bytes writes and one made from bytes reads, so the same Serialize serves
// both directions. The result here is the renderer's current form.
std::vector<uint8_t> Save(VDeferredRenderingSystem& r) {
    VArchive ar;
    r.Serialize(ar);
    return ar.GetData();
}

TEST_F(RendererTest, VariableTable) {
    struct Row {
        const char* name;
        int type;
        const char* def;
        const char* description;
        const char* hint;
    };
    // Rows stand in the order of registration, since they are compared by index. The default texts
    // belong to this table and are not what a constructor leaves: ShadowRange is 4096 here, 8192
    // after Make and 0 in the bare instance below.
    const Row rows[] = {
        {"UseLightmaps", VULPTYPE_BOOL, "FALSE", "Use Lightmaps and Lightgrid for static lighting", ""},
        {"UseHDR", VULPTYPE_BOOL, "FALSE", "Use High Dynamic Range (HDR) rendering", ""},
        {"SunLight", VULPTYPE_BOOL, "TRUE", "Enable sun light", ""},
        {"SunIntensity", VULPTYPE_FLOAT, "1.0", "Sun Light: Intensity of the sun", ""},
        {"SunShadowsEnabled", VULPTYPE_BOOL, "TRUE", "Sun Light: Sun casts shadows", ""},
        {"Corona", VULPTYPE_BOOL, "TRUE", "Sun Light: Sun has corona", ""},
        {"CoronaFilename", VULPTYPE_VSTRING, "\\mainlens.dds", "Sun Light: Corona texture file name",
         "BitmapFile"},
        {"ShadowRange", VULPTYPE_FLOAT, "4096.0", "Sun Light: Shadow Range", ""},
        {"ShadowCenterUpdateDistance", VULPTYPE_FLOAT, "256.0",
         "Sun Light: Distance to pass before shadow center updates. Should be much smaller than ShadowRange",
         ""},
        {"ShadowTextureSize", VULPTYPE_INT, "1024", "Sun Light: Shadow Texture Size", ""},
        {"ShadowCascades", VULPTYPE_INT, "2", "Number of shadow cascades (1=no additional cascades)",
         "intlist(1,2)"},
        {"ShadowOffset", VULPTYPE_FLOAT, "10.0", "Sun Light: Shadow Offset", ""},
        {"ShadowContextFilterBitmask", VULPTYPE_INT, "65535",
         "Shadow Filter bimask. Compared against the VisibleBitmask of scene elements that should cast a "
         "dynamic "
         "shadow",
         "Bitmask"},
        {"BackLight", VULPTYPE_BOOL, "FALSE", "Sun Light: Use additional backlight pass", ""},
    };
    const std::vector<VisVariable_cl>& vars =
        VDeferredRenderingSystem::classVDeferredRenderingSystem.GetOwnVariables();
    ASSERT_EQ(vars.size(), std::size(rows));
    for (size_t i = 0; i < vars.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(vars[i].name, rows[i].name);
        EXPECT_EQ(vars[i].type, rows[i].type);
        EXPECT_EQ(vars[i].defaultValue, rows[i].def);
        EXPECT_EQ(vars[i].description, rows[i].description);
        EXPECT_EQ(vars[i].editorHint, rows[i].hint);
    }
    // Entry 6 is CoronaFilename. Its 4096 characters of room include the terminator, so the
    // longest name that loads has 4095.
    EXPECT_EQ(vars[6].textLength, 4096);
    // The type record's form: only two settings, not set up.
    auto* bare = static_cast<VDeferredRenderingSystem*>(
        VDeferredRenderingSystem::classVDeferredRenderingSystem.CreateInstance());
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->IsInitialized());
    EXPECT_EQ(bare->ShadowCenterUpdateDistance, 250.0f);
    EXPECT_EQ(bare->ShadowContextFilterBitmask, 0xFFFF);
    EXPECT_EQ(bare->ShadowRange, 0.0f);
    EXPECT_EQ(bare->GetGBufferContext(), nullptr);
    delete bare;
}

TEST_F(RendererTest, ConstructionSetsUpTargetsAndContexts) {
    Make();
    VDeferredRenderingSystem& r = *renderer;
    EXPECT_TRUE(r.IsInitialized());
    EXPECT_EQ(r.SunIntensity, 0.0f);
    EXPECT_EQ(r.ShadowRange, 8192.0f);
    EXPECT_EQ(r.ShadowOffset, 10.0f);
    EXPECT_EQ(r.ShadowCenterUpdateDistance, 250.0f);
    EXPECT_EQ(r.ShadowTextureSize, 1024);
    EXPECT_EQ(r.ShadowCascades, 2);
    EXPECT_TRUE(r.SunShadowsEnabled && r.Corona);
    EXPECT_FALSE(r.SunLight || r.BackLight);
    EXPECT_STREQ(r.CoronaFilename, "");
    EXPECT_EQ(r.ShadowContextFilterBitmask, 0xFFFF);
    for (VCallback* cb : {&Vision::Callbacks.OnVisibilityPerformed, &Vision::Callbacks.OnRendererNodeRendered,
                          &Vision::Callbacks.OnEngineDeInit, &Vision::Callbacks.OnVideoChanged})
        EXPECT_TRUE(cb->IsRegistered(&r));

    struct Target {
        int index;
        const char* name;
        int format;
    };
    for (const Target& t : {Target{0, "AccumulationBuffer", 2}, Target{1, "DiffuseBuffer", 2},
                            Target{2, "NormalBuffer", 2}, Target{3, "DepthSpecBuffer", 60}}) {
        VisRenderableTexture_cl* tex = r.GetGBufferTarget(t.index);
        ASSERT_NE(tex, nullptr) << t.name;
        EXPECT_STREQ(tex->GetFilename(), t.name);
        EXPECT_EQ(tex->GetConfig().m_eFormat, t.format);
        EXPECT_EQ(tex->GetConfig().m_iWidth, 64);
        EXPECT_EQ(tex->GetConfig().m_iHeight, 48);
    }
    EXPECT_EQ(r.GetGBufferTarget(4), nullptr);
    EXPECT_EQ(r.GetGBufferTarget(-1), nullptr);
    // 15 is 1 + 2 + 4 + 8, the four low bits, matching the four targets 0 to 3.
    EXPECT_EQ(r.GetTargetMask(), 15);
    ASSERT_NE(r.GetDepthStencilTarget(), nullptr);
    EXPECT_STREQ(r.GetDepthStencilTarget()->GetFilename(), "DepthStencilTarget");
    EXPECT_EQ(r.GetDepthStencilTarget()->GetConfig().m_eFormat, 68);
    EXPECT_TRUE(r.GetDepthStencilTarget()->GetConfig().m_bIsDepthStencilTarget);
    EXPECT_EQ(r.GetDepthSpecTarget(), r.GetGBufferTarget(3));
    EXPECT_EQ(r.GetAccumulationTarget(), r.GetGBufferTarget(0));

    VisRenderContext_cl* g = r.GetGBufferContext();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetRenderFlags(), 537604);
    EXPECT_EQ(g->GetPriority(), 1000000.0f);
    EXPECT_EQ(g->GetRenderMask(), 1025u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g->GetRenderTarget(i), r.GetGBufferTarget(i));
    EXPECT_EQ(g->GetDepthStencilTarget(), r.GetDepthStencilTarget());
    EXPECT_NE(dynamic_cast<DeferredShadingRenderLoop_cl*>(g->GetRenderLoop()), nullptr);
    EXPECT_NE(g->GetVisibilityCollector(), nullptr);
    EXPECT_EQ(g->GetUserData(), &r);
    EXPECT_EQ(g->GetCamera(), Vision::GetMainCamera());

    VisRenderContext_cl* t = r.GetTranslucencyContext();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetRenderFlags(), 8196);
    EXPECT_EQ(t->GetPriority(), 10001000.0f);
    EXPECT_EQ(t->GetRenderMask(), 1u);
    // Translucent surfaces go straight onto the accumulated image and share the depth the G-buffer
    // pass left, so both targets are the same objects and not copies.
    EXPECT_EQ(t->GetRenderTarget(0), r.GetAccumulationTarget());
    EXPECT_EQ(t->GetRenderTarget(1), nullptr);
    EXPECT_EQ(t->GetDepthStencilTarget(), r.GetDepthStencilTarget());
    // One collector serves both contexts, so a visibility pass run through either of them updates
    // what both draw.
    EXPECT_EQ(t->GetVisibilityCollector(), g->GetVisibilityCollector());
    EXPECT_EQ(t->GetCamera(), g->GetCamera());
    EXPECT_NE(dynamic_cast<TranslucencyRenderLoop_cl*>(t->GetRenderLoop()), nullptr);
    EXPECT_EQ(t->GetUserData(), &r);

    EXPECT_EQ(r.GetContextContainer()->GetContextCount(), 2);
    float fx, fy, n, f;
    g->GetFOV(fx, fy);
    g->GetClipPlanes(n, f);
    EXPECT_EQ(fx, 90.0f);
    EXPECT_EQ(f, 1000.0f);
    EXPECT_NE(dynamic_cast<DeferredShadingShaderProvider*>(app.GetShaderProvider()), nullptr);
}

TEST_F(RendererTest, TheComposeContextCopiesBetweenTheGBufferAndThePostProcessors) {
    Make();
    VDeferredRenderingSystem& r = *renderer;
    EXPECT_EQ(r.GetComposeContext(), nullptr) << "set-up makes none";
    r.CreateComposeContext();
    VisRenderContext_cl* c = r.GetComposeContext();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetRenderFlags(), 8192);
    EXPECT_EQ(c->GetPriority(), 1000100.0f);
    EXPECT_EQ(c->GetRenderTarget(0), r.GetAccumulationTarget());
    EXPECT_EQ(c->GetDepthStencilTarget(), r.GetDepthStencilTarget());
    EXPECT_EQ(c->GetCamera(), r.GetGBufferContext()->GetCamera());
    // It draws no scene objects, just the copy set as its loop's post-processor, so it needs no
    // collector.
    EXPECT_EQ(c->GetVisibilityCollector(), nullptr);
    EXPECT_EQ(c->GetUserData(), &r);
    float fx, fy, n, f;
    c->GetFOV(fx, fy);
    c->GetClipPlanes(n, f);
    EXPECT_EQ(fx, 90.0f);
    EXPECT_EQ(f, 1000.0f);
    auto* loop = dynamic_cast<PostProcessRenderLoop_cl*>(c->GetRenderLoop());
    ASSERT_NE(loop, nullptr);
    ASSERT_NE(r.GetComposeCopy(), nullptr);
    EXPECT_EQ(loop->GetPostProcessor(), r.GetComposeCopy());
    EXPECT_EQ(r.GetComposeCopy()->GetOwnerNode(), &r);
    EXPECT_EQ(r.GetContextContainer()->GetContextCount(), 3);
    // Asked twice: still one.
    r.CreateComposeContext();
    EXPECT_EQ(r.GetComposeContext(), c);
    EXPECT_EQ(r.GetContextContainer()->GetContextCount(), 3);
    // The compose copy is never taken for the final output.
    EXPECT_NE(r.GetFinalOutputComponent(), r.GetComposeCopy());

    // A rebuild (a new size, HDR) keeps a compose context, made anew.
    r.SetUseHDR(true);
    // From here the context is fetched from the renderer again, since a rebuild makes it anew and
    // c no longer stands for it. Its target must be the new accumulation texture.
    ASSERT_NE(r.GetComposeContext(), nullptr);
    EXPECT_EQ(r.GetComposeContext()->GetRenderTarget(0), r.GetAccumulationTarget());
    EXPECT_EQ(r.GetContextContainer()->GetContextCount(), 3);
    int copies = 0;
    // Each match adds 1, so a rebuild that added the copy again without removing the old entry
    // would give 2.
    for (int i = 0; i < r.GetComponentCount(); ++i) copies += r.GetComponent(i) == r.GetComposeCopy();
    EXPECT_EQ(copies, 1);
    r.TearDown();
    EXPECT_EQ(r.GetComposeContext(), nullptr);
    EXPECT_EQ(r.GetComposeCopy(), nullptr);
    EXPECT_EQ(r.GetContextContainer()->GetContextCount(), 0);
}

TEST_F(RendererTest, HdrFormatsAndRefusals) {
    // High range where the light adds up; the albedo and the packed normal stay narrow.
    Make(true);
    EXPECT_EQ(renderer->GetGBufferTarget(0)->GetConfig().m_eFormat, VTF_R16G16B16A16F);
    EXPECT_EQ(renderer->GetGBufferTarget(1)->GetConfig().m_eFormat, VTF_R8G8B8A8);
    EXPECT_EQ(renderer->GetGBufferTarget(2)->GetConfig().m_eFormat, VTF_R10G10B10A2);
    EXPECT_EQ(renderer->GetGBufferTarget(3)->GetConfig().m_eFormat, VTF_DEPTH_SPEC);
    renderer.reset();

    Vision::Renderer.SetIndependentMRTBitDepthsRefused(true);
    g_reports.clear();
    Make(true);
    EXPECT_TRUE(Reported(
        "HDR for deferred rendering is not supported on this graphics card. Fallback to non-HDR mode."));
    EXPECT_EQ(renderer->GetGBufferTarget(0)->GetConfig().m_eFormat, 2);
    VisRenderer_SetRendererNode(0, nullptr);
    renderer.reset();
    Vision::Renderer.SetIndependentMRTBitDepthsRefused(false);

    g_fatal.clear();
    Vision::Error.SetFatalHook(&CatchFatal);
    // Refuses the format of DepthSpecBuffer, whose number in the construction test is 60. The hook
    // takes the fatal error so that the test goes on.
    Vision::Renderer.SetRenderTargetFormatRefused(60, true);
    Make();
    // Refusal and hook are taken back before the ASSERT, because a failing ASSERT leaves the
    // function and would skip them.
    Vision::Renderer.SetRenderTargetFormatRefused(60, false);
    Vision::Error.SetFatalHook(nullptr);
    ASSERT_EQ(g_fatal.size(), 1u);
    EXPECT_EQ(g_fatal[0], "Render Target Format not supported");
}

TEST_F(RendererTest, RebuildsOnChangesOnly) {
    Make();
    VDeferredRenderingSystem& r = *renderer;
    r.SetUseHDR(false);
    r.SetUseLightmaps(false);
    EXPECT_EQ(r.GetRebuildCount(), 0);
    r.SetUseHDR(true);
    EXPECT_EQ(r.GetRebuildCount(), 1);
    EXPECT_EQ(r.GetGBufferTarget(0)->GetConfig().m_eFormat, 17);
    EXPECT_TRUE(r.IsInitialized());
    r.SetUseLightmaps(true);
    EXPECT_EQ(r.GetRebuildCount(), 2);
    EXPECT_TRUE(static_cast<DeferredShadingShaderProvider*>(app.GetShaderProvider())->GetStaticLighting());

    // Another size is stored and rebuilt; the targets take the output size again.
    r.SetTargetSize(32, 16);
    EXPECT_EQ(r.GetRebuildCount(), 3);
    int w, h;
    r.GetTargetSize(w, h);
    // 32 x 16 differs from the stored 64 x 48 and so counts as a change, but the rebuild writes
    // the output size back.
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(r.GetGBufferTarget(2)->GetConfig().m_iWidth, 64);
    // Because the rebuild stored 64 x 48 again, this is no change; 0 x 0 is one, and it too ends
    // at the output size.
    r.SetTargetSize(64, 48);
    EXPECT_EQ(r.GetRebuildCount(), 3);
    r.SetTargetSize(0, 0);
    EXPECT_EQ(r.GetRebuildCount(), 4);
    EXPECT_EQ(r.GetGBufferTarget(2)->GetConfig().m_iWidth, 64);

    // The main context's video-size notice.
    Vision::Contexts.GetMainRenderContext()->SetSize(80, 60);
    VisVideoChangedDataObject_cl video(&Vision::Callbacks.OnVideoChanged, 80, 60);
    Vision::Callbacks.OnVideoChanged.TriggerCallbacks(&video);
    EXPECT_EQ(r.GetRebuildCount(), 5);
    EXPECT_EQ(r.GetGBufferTarget(0)->GetConfig().m_iWidth, 80);
    EXPECT_EQ(r.GetGBufferTarget(0)->GetConfig().m_iHeight, 60);
}

// A view drawn at a share of the output: the G-buffer, its context and the screen quads of
// the passes at that size; the output keeps its own.
TEST_F(RendererTest, TheRenderScaleShrinksTheViewButNotTheOutput) {
    Make();
    VDeferredRenderingSystem& r = *renderer;
    struct Case {
        // scale is what is asked for, kept what the renderer stores after limiting it to the range
        // 0.25 to 1.
        float scale, kept;
        int width, height;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 32, 24}, {0.75f, 0.75f, 48, 36}, {0.1f, 0.25f, 16, 12}, {2.0f, 1.0f, 64, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // For 0.1 the kept scale is 0.25, giving 64 x 0.25 = 16 by 48 x 0.25 = 12; for 2.0 it is
        // 1, giving the full 64 x 48.
        r.SetRenderScale(c.scale);
        EXPECT_EQ(r.GetRenderScale(), c.kept);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(r.GetGBufferTarget(i)->GetConfig().m_iWidth, c.width) << i;
            EXPECT_EQ(r.GetGBufferTarget(i)->GetConfig().m_iHeight, c.height) << i;
        }
        EXPECT_EQ(r.GetGBufferContext()->GetWidth(), c.width);
        EXPECT_EQ(r.GetTranslucencyContext()->GetHeight(), c.height);
        int w = 0, h = 0;
        r.GetViewSize(w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        // The quad's far corner: the view's bottom right, in its pixels.
        const VisRenderVertex_t* quad = r.GetRendererNodeHelper()->GetScreenQuad();
        EXPECT_EQ(quad[2].pos[0], float(c.width));
        EXPECT_EQ(quad[2].pos[1], float(c.height));
        EXPECT_EQ(r.GetFinalOutputContext()->GetWidth(), 64);
    }
    // The same scale again changes nothing.
    const int rebuilds = r.GetRebuildCount();
    r.SetRenderScale(1.0f);
    EXPECT_EQ(r.GetRebuildCount(), rebuilds);
}

TEST_F(RendererTest, PropertyUpdatesHoldTheRebuild) {
    Make();
    VDeferredRenderingSystem& r = *renderer;
    EXPECT_TRUE(r.SetVariable("ShadowCascades", "1"));
    EXPECT_EQ(r.GetRebuildCount(), 1);
    // Property updates nest by count. Two begins make the depth 2; the two settings just mark a
    // rebuild as pending; the inner end leaves depth 1 and does nothing; the outer end reaches 0
    // and rebuilds once for both, so the count goes from 1 to 2.
    r.BeginPropertyUpdate();
    r.BeginPropertyUpdate();
    EXPECT_TRUE(r.SetVariable("ShadowRange", "2000"));
    EXPECT_TRUE(r.SetVariable("BackLight", "TRUE"));
    r.EndPropertyUpdate();
    EXPECT_EQ(r.GetRebuildCount(), 1);
    r.EndPropertyUpdate();
    EXPECT_EQ(r.GetRebuildCount(), 2);
    EXPECT_EQ(r.ShadowRange, 2000.0f);
    EXPECT_TRUE(r.BackLight);
    // The pending mark went with the rebuild.
    r.BeginPropertyUpdate();
    r.EndPropertyUpdate();
    EXPECT_EQ(r.GetRebuildCount(), 2);
    r.EndPropertyUpdate(); // unbalanced: nothing
    EXPECT_EQ(r.GetRebuildCount(), 2);
    // Texts that do not parse change and rebuild nothing.
    EXPECT_FALSE(r.SetVariable("ShadowCascades", "x"));
    EXPECT_FALSE(r.SetVariable("NoSuchVariable", "1"));
    // Still the 1 set at the start of the test, so the failed parse wrote neither a 0 nor the
    // default 2.
    EXPECT_EQ(r.ShadowCascades, 1);
    EXPECT_EQ(r.GetRebuildCount(), 2);
}

TEST_F(RendererTest, ViewValuesReachEveryContext) {
    Make();
    VDeferredRenderingSystem& r = *renderer;
    // The test's own reference keeps the context alive through the rebuild and the removal of the
    // post-processor; it is given back at the end.
    auto* ppContext = new VisRenderContext_cl();
    ppContext->AddRef();
    auto* pp = new PostProcessor(ppContext);
    r.AddComponent(pp);
    r.SetFOV(70, 50);
    r.SetClipPlanes(10, 5000);
    for (VisRenderContext_cl* c :
         {r.GetGBufferContext(), r.GetTranslucencyContext(), pp->GetTargetContext()}) {
        float fx, fy, n, f;
        c->GetFOV(fx, fy);
        c->GetClipPlanes(n, f);
        EXPECT_EQ(fx, 70.0f);
        EXPECT_EQ(fy, 50.0f);
        EXPECT_EQ(n, 10.0f);
        EXPECT_EQ(f, 5000.0f);
    }
    // Equal values change nothing (a context set otherwise meanwhile keeps its value).
    pp->GetTargetContext()->SetFOV(1, 1);
    r.SetFOV(70, 50);
    float fx, fy;
    pp->GetTargetContext()->GetFOV(fx, fy);
    EXPECT_EQ(fx, 1.0f);

    // Post-processors follow set-up and teardown; the final copy is made once.
    const int inits = pp->inits;
    r.Rebuild();
    EXPECT_EQ(pp->deinits, 1);
    EXPECT_EQ(pp->inits, inits + 1);
    auto* copy = dynamic_cast<VDeferredShadingCopy*>(r.GetFinalOutputComponent());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(r.GetFinalOutputComponent(), copy);
    EXPECT_EQ(copy->GetOwner(), &r);
    r.RemovePostProcessors();
    // RemovePostProcessors takes out the added post-processor but leaves the final copy, now at
    // index 0.
    EXPECT_EQ(r.GetComponentCount(), 1);
    EXPECT_EQ(r.GetComponent(0), copy);
    ppContext->Release();
}

TEST_F(RendererTest, TearDownGivesBackThePreviousProvider) {
    std::vector<std::string> calls;
    auto* previous = new NotingProvider(&calls);
    // Keeps the provider alive while the application's slot points elsewhere, and gives the
    // reference count a known base for the check below.
    previous->AddRef();
    app.SetShaderProvider(previous);
    Make();
    EXPECT_NE(app.GetShaderProvider(), previous);
    renderer->TearDown();
    EXPECT_EQ(app.GetShaderProvider(), previous);
    // TearDown asks the returned provider to give the static meshes and then the models their
    // shaders again, once each. Without that they would keep effects made by the renderer's own
    // provider.
    EXPECT_EQ(calls, (std::vector<std::string>{"static meshes", "models"}));
    EXPECT_EQ(renderer->GetGBufferContext(), nullptr);
    EXPECT_EQ(renderer->GetContextContainer()->GetContextCount(), 0);
    EXPECT_EQ(renderer->GetGBufferTarget(0), nullptr);
    // The one reference is the test's, so the renderer holds none after TearDown.
    EXPECT_EQ(previous->GetRefCount(), 1);
    renderer->TearDown(); // twice: nothing
    // A renderer that was torn down can be set up again. It is then destroyed while active, so the
    // destructor has to give the provider back as TearDown does.
    renderer->Activate();
    EXPECT_TRUE(renderer->IsInitialized());
    renderer.reset();
    EXPECT_EQ(app.GetShaderProvider(), previous);
    // Emptied before the release, which gives up the last reference, so the application does not
    // point to a deleted provider.
    app.SetShaderProvider(nullptr);
    previous->Release();
}

TEST_F(RendererTest, CopyTechniquesAreMadeOnFirstUse) {
    Make();
    // The calls are made outside a frame, so a context to draw in is made current by hand and
    // taken away again afterwards.
    VisRenderContext_cl::SetCurrentContext(renderer->GetTranslucencyContext());
    Vision::Recorder.Clear();
    renderer->CopyAccumulationWithDepth(false);
    renderer->CopyAccumulationWithDepth(true);
    renderer->CopyDepthOnly(false);
    renderer->DrawAccumulationOverlay(true);
    VisRenderContext_cl::SetCurrentContext(nullptr);
    std::vector<std::string> techniques;
    for (const std::string& l : Vision::Recorder.GetLines(VREC_TECHNIQUE))
        if (l.find("Copy") != std::string::npos) techniques.push_back(l);
    // Four calls load two copy techniques: both forms of CopyAccumulationWithDepth share one,
    // CopyDepthOnly has its own, and the overlay adds none with Copy in its name.
    EXPECT_EQ(techniques, (std::vector<std::string>{"technique 'CopyWithDepthOutput' params '' flags 0",
                                                    "technique 'CopyDepthOnly' params '' flags 0"}));
    const VisRecordedEvent_t* pass = Vision::Recorder.FindLast(VREC_PASS, "CopyWithDepthOutput");
    ASSERT_NE(pass, nullptr);
    ASSERT_GE(pass->textures.size(), 2u);
    EXPECT_EQ(pass->textures[0], "AccumulationBuffer");
    EXPECT_EQ(pass->textures[1], "DepthStencilTarget");
    EXPECT_EQ(Vision::Recorder.CountEvents(VREC_DRAW), 4);
}

// ---- saved form ----

class RendererArchiveTest : public RendererTest {
protected:
    // Writes a saved form by hand, so that the tests do not take the layout from the code they
    // check. The fields up to the texture size take 1 + 4 + 4 + 1 + 4 + 4 + 4 = 22 bytes in each
    // version. The later fields stand in stream order and not in order of version: cascades (6),
    // filter (4), update distance (5). A change to the layout has to keep that order.
    static std::vector<uint8_t> Form(int version, bool sun, bool corona, const std::string& name = "") {
        ByteBuilder b;
        b.U8(uint8_t(version)).I32(0).I32(1).U8(1).I32(0).F32(3000).I32(512);
        if (version >= 6) b.I32(1);
        if (version >= 4) b.I32(0x00F0);
        if (version >= 5) b.F32(99);
        // The sun's flag ends the fixed part. Intensity, corona flag and shadow offset follow just
        // when it is set, and the corona's name just when the corona is on as well.
        b.I32(sun ? 1 : 0);
        if (sun) {
            b.F32(0.75f).I32(corona ? 1 : 0);
            if (corona) b.Narrow(name);
            b.I32(1).F32(12.5f);
        }
        return b.bytes;
    }
};

TEST_F(RendererArchiveTest, RoundTripIsByteIdentical) {
    Make();
    // The form with the sun comes second, because the field checks after the loop need its values.
    for (bool sun : {false, true}) {
        const std::vector<uint8_t> in = Form(6, sun, false);
        VArchive ar(in);
        renderer->Serialize(ar);
        ASSERT_FALSE(ar.HasError());
        // Equal bytes mean that the written version is 6 and that writing follows the same field
        // order as reading.
        EXPECT_EQ(Save(*renderer), in) << "sun " << sun;
    }
    EXPECT_TRUE(renderer->SunLight);
    EXPECT_FALSE(renderer->SunShadowsEnabled);
    EXPECT_TRUE(renderer->UseHDR);
    EXPECT_EQ(renderer->ShadowRange, 3000.0f);
    EXPECT_EQ(renderer->ShadowTextureSize, 512);
    EXPECT_EQ(renderer->ShadowCascades, 1);
    EXPECT_EQ(renderer->ShadowContextFilterBitmask, 0xF0);
    EXPECT_EQ(renderer->ShadowCenterUpdateDistance, 99.0f);
    EXPECT_EQ(renderer->SunIntensity, 0.75f);
    EXPECT_TRUE(renderer->BackLight);
    EXPECT_EQ(renderer->ShadowOffset, 12.5f);
    // Without the sun the sun's fields are absent.
    renderer->SunLight = false;
    // 38 bytes: the 22 common ones, 12 for the fields of versions 4 to 6 and 4 for the sun's flag.
    EXPECT_EQ(Save(*renderer).size(), 1u + 4 + 4 + 1 + 4 + 4 + 4 + 4 + 4 + 4 + 4);
}

TEST_F(RendererArchiveTest, OlderVersionsKeepWhatTheyDoNotCarry) {
    struct Case {
        int version;
        int cascades, filter;
        float centre;
    };
    // Version 3 carries none of the later fields, so the constructor's 2, 0xFFFF and 250 stay.
    // Version 4 brings the filter 0xF0, version 5 the distance 99 and version 6 the single
    // cascade.
    for (const Case& c :
         {Case{3, 2, 0xFFFF, 250}, Case{4, 2, 0xF0, 250}, Case{5, 2, 0xF0, 99}, Case{6, 1, 0xF0, 99}}) {
        SCOPED_TRACE(c.version);
        // A new renderer for each version, or values loaded by the case before would pass for
        // defaults.
        Make();
        VArchive ar(Form(c.version, true, true, "\\sun.dds"));
        renderer->Serialize(ar);
        ASSERT_FALSE(ar.HasError());
        // A reader that skipped a field of this version would leave bytes over.
        EXPECT_EQ(ar.GetRemaining(), 0u);
        EXPECT_EQ(renderer->ShadowCascades, c.cascades);
        EXPECT_EQ(renderer->ShadowContextFilterBitmask, c.filter);
        EXPECT_EQ(renderer->ShadowCenterUpdateDistance, c.centre);
        EXPECT_TRUE(renderer->Corona);
        EXPECT_STREQ(renderer->CoronaFilename, "\\sun.dds");
        EXPECT_TRUE(renderer->IsInitialized());
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
    }
}

TEST_F(RendererArchiveTest, DamagedFormsChangeNothing) {
    Make();
    const std::vector<uint8_t> before = Save(*renderer);
    // A damaged form must raise the archive's error and leave the settings as they were, so
    // loading has to read everything before it assigns. The corona name is compared separately,
    // because the saved form of a renderer without the sun leaves it out.
    auto expectUnchanged = [&](const std::vector<uint8_t>& form, const char* what) {
        VArchive ar(form);
        renderer->Serialize(ar);
        EXPECT_TRUE(ar.HasError()) << what;
        EXPECT_EQ(Save(*renderer), before) << what;
        EXPECT_STREQ(renderer->CoronaFilename, "") << what;
    };
    // 4096 characters and the terminator need 4097 places, one more than the field has.
    expectUnchanged(Form(6, true, true, std::string(4096, 'a')), "name of 4096 characters");
    std::vector<uint8_t> negative = Form(6, true, true, "abc");
    // Counts back from the end: 4 bytes of float, 4 of integer, the 3 characters abc, then the 4
    // bytes of the name's length. Four bytes of 0xFF read as -1.
    std::memset(negative.data() + negative.size() - 4 - 4 - 3 - 4, 0xFF, 4);
    expectUnchanged(negative, "negative length");
    // Apart from its version byte this is a complete version 6 form, so the version alone must
    // cause the refusal.
    expectUnchanged(Form(7, false, false), "newer version");
    const std::vector<uint8_t> good = Form(6, true, true, "\\sun.dds");
    // Each length from 0 to 65 of the 66 bytes is tried, including the cuts inside a number and
    // the one with just the last byte missing.
    for (size_t cut = 0; cut < good.size(); ++cut)
        expectUnchanged(std::vector<uint8_t>(good.begin(), good.begin() + long(cut)), "cut short");
    // 4095 characters still fit.
    VArchive ar(Form(6, true, true, std::string(4095, 'b')));
    renderer->Serialize(ar);
    EXPECT_FALSE(ar.HasError());
    EXPECT_EQ(std::strlen(renderer->CoronaFilename), 4095u);
}

} // namespace

// The shadow level's passes: no sun shadow at the lowest, then a finer filter and a longer
// reach by level, the map's side doubled only at the two highest; an unset or unknown level
// is the middle's filter at the map's smaller side.
TEST(RenderQualityTest, TheShadowLevelChoosesTheSunsShadowPasses) {
    struct Case {
        int level;
        bool shadows;
        int filter;
        float range;
        int mapSize;
    };
    // Level 1 turns the shadows off; 2 to 5 step the filter from 0 to 3 while the range grows from
    // 2500 to 4500. 0, 6 and -1 take the fallback, which differs from level 2 in its range of 0.
    const Case cases[] = {{1, false, 0, 0.0f, 1024},   {2, true, 0, 2500.0f, 1024},
                          {3, true, 1, 3000.0f, 1024}, {4, true, 2, 3500.0f, 2048},
                          {5, true, 3, 4500.0f, 2048}, {0, true, 0, 0.0f, 1024},
                          {6, true, 0, 0.0f, 1024},    {-1, true, 0, 0.0f, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const RenderQuality q = GetRenderQuality(c.level, 3, 1);
        EXPECT_EQ(q.sunShadows, c.shadows);
        EXPECT_EQ(q.shadowFilter, c.filter);
        EXPECT_EQ(q.sunShadowRange, c.range);
        EXPECT_EQ(q.sunShadowMapSize, c.mapSize);
    }
}

// The post-processing level's heat haze: left out only at the lowest level, kept at every
// other level and when the level is unset or unknown.
TEST(RenderQualityTest, OnlyTheLowestPostLevelLeavesOutTheHeatHaze) {
    // The values below 1 would show a check written as level <= 1, which would drop the haze for
    // an unset level too.
    for (int level : {-1, 0, 1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(GetRenderQuality(3, level, 1).heatHaze, level != 1);
    }
}
