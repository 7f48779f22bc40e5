// Depth of field, rim light, depth fog and anti-aliasing, headless with the recorder: working sizes and
// targets, techniques and their parameter texts, constants per frame and per change,
// the passes of a frame, activity, re-initialisation, saved forms; and the renderer's
// table of default post-processors.

#include "renderer_fixture.h"

#include "platform/engine/varchive.h"
#include "platform/engine/verror.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vworld.h"
#include "render/lights/deferredshadinglights.h"
#include "render/postprocess/antialias.h"
#include "render/postprocess/deferredshadingcopy.h"
#include "render/postprocess/depthoffield.h"
#include "render/postprocess/gbuffereffects.h"
#include "render/postprocess/simplecopypostprocess.h"
#include "render/postprocess/tonemapping.h"
#include "render/renderpipelinemodule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives the effects through a recorded renderer: a test builds the renderer, constructs an effect
// that attaches itself, clears the recorder, runs one context and then reads back techniques,
// constants and draw counts. The shader libraries, the linear depth fog flag and the scratch
// source are global state, so set-up and tear-down put them back and a test may change them
// freely. A library must be replaced before the renderer is made, and the recorder cleared before
// the step that is being measured.
class EffectsTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        for (const char* l : {"PostProcess", "DeferredShadingEffects"}) {
            const std::string name = std::string("shaders/") + l + ".ShaderLib";
            streams.Put(name.c_str(), rendertest::ReadSource(name));
        }
        // A library already loaded under the same name would be used as it is, so it is dropped
        // and the next load reads the sources just put into the streams.
        Unload();
    }
    void TearDown() override {
        Unload();
        // The fog flag belongs to the world and not to the renderer, and some tests end with it
        // on. Without this line it would carry over into the next test.
        Vision::World.SetEnableLinearDepthFog(false);
        // Removes the hook one test installs, so later targets no longer pass through that test's
        // callback.
        SetPostProcessScratchSource(nullptr);
        RendererTest::TearDown();
    }
    static void Unload() {
        for (const char* l : {"\\shaders\\PostProcess", "\\shaders\\DeferredShadingEffects"})
            Vision::Shaders.UnloadShaderLibrary(l);
    }
    // An effects library with only the named techniques (stub programs).
    void OnlyTechniques(const std::vector<std::string>& names) {
        // Builds one effect per name, with a technique of the same name. The stub pass declares
        // the constants the depth of field code writes, so those writes find a parameter. It must
        // run before Make, because effects look up their techniques while they are constructed.
        // The PostProcess library is left as it was.
        std::string lib = "<?xml version=\"1.0\"?>\n<ShaderLibrary>\n";
        for (const std::string& n : names)
            lib += "<Effect name=\"" + n + "\"><Technique name=\"" + n +
                   "\"><Pass vertex=\"glsl/screencopy.vert\" fragment=\"glsl/screencopy.frag\">"
                   "<Constant name=\"vFocalBlurParams\" count=\"1\" default=\"0,0,0,0\"/>"
                   "<Constant name=\"vClipPlanes\" count=\"1\" default=\"0,0,0,0\"/>"
                   "<Constant name=\"fBlurParam\" count=\"1\" default=\"0,0,0,0\"/>"
                   "</Pass></Technique></Effect>\n";
        lib += "</ShaderLibrary>\n";
        streams.Put("shaders/DeferredShadingEffects.ShaderLib", Bytes(lib.c_str()));
        // Putting the new text into the stream changes nothing for a library that is already
        // loaded; unloading forces it to be read again.
        Unload();
    }
    void MakeSized(int w, int h) {
        // The size is set before Make, since the renderer's targets, and the working sizes the
        // effects derive from them, follow the main context's size at creation.
        Vision::Contexts.GetMainRenderContext()->SetSize(w, h);
        Make();
    }
    static const float* Constant(VCompiledTechnique* t, const char* name) {
        // Reads from the technique's first shader. The result is null for a null technique or one
        // without shaders, and callers index it directly, so a test must know that the technique
        // exists before it asks.
        return t && t->GetShaderCount() ? t->GetShader(0)->GetConstantBuffer().GetParameterF(name) : nullptr;
    }
    static std::vector<std::string> Techniques() { return Vision::Recorder.GetLines(VREC_TECHNIQUE); }
    static void RunContext(VisRenderContext_cl* c) {
        // Makes the context current while it renders and clears it afterwards, so no later step
        // runs with a stale current context. Running an effect's target context is enough for a
        // whole effect: its copy and blur contexts are activated from within.
        VisRenderContext_cl::SetCurrentContext(c);
        c->Render();
        VisRenderContext_cl::SetCurrentContext(nullptr);
    }
    // Counts the draws since the last Clear of the recorder, so a test clears first and then runs
    // the context.
    static int Draws() { return int(Vision::Recorder.GetLines(VREC_DRAW).size()); }
};

// ---- depth of field ----

TEST_F(EffectsTest, WorkingSizeTargetsAndRadiusFollowQuarterSize) {
    // Quarter size halves both sides, which leaves a quarter of the pixels, and rounds down:
    // 1023x767 becomes 511x383. The default radius of 3 is halved along with the size to 1.5, so
    // the blur covers the same part of the picture.
    struct Case {
        int w, h, quarter, ww, wh;
        float radius;
        const char *copy, *blur;
    } cases[] = {
        {1024, 768, 1, 512, 384, 1.5f, "DeferredShadingDOFCopyDownsample", "DeferredShadingDOFBlurAlpha"},
        {1024, 768, 0, 1024, 768, 3.0f, "DeferredShadingDOFCopy", "DeferredShadingDOFBlur"},
        {1023, 767, 1, 511, 383, 1.5f, "DeferredShadingDOFCopyDownsample", "DeferredShadingDOFBlurAlpha"},
    };
    for (const Case& c : cases) {
        // Gives the cases different labels: 1024 with quarter size on reads 10241, with it off
        // 10240.
        SCOPED_TRACE(c.w * 10 + c.quarter);
        MakeSized(c.w, c.h);
        auto* dof = new VPostProcessDepthOfField(renderer.get(), c.quarter);
        ASSERT_TRUE(dof->IsInitialized());
        EXPECT_EQ(dof->GetWorkingWidth(), c.ww);
        EXPECT_EQ(dof->GetWorkingHeight(), c.wh);
        ASSERT_NE(dof->GetColorTarget(), nullptr);
        ASSERT_NE(dof->GetDepthFactorTarget(), nullptr);
        EXPECT_EQ(dof->GetColorTarget()->GetConfig().m_eFormat, 2);
        EXPECT_EQ(dof->GetDepthFactorTarget()->GetConfig().m_eFormat, 60);
        for (VisRenderableTexture_cl* t : {dof->GetColorTarget(), dof->GetDepthFactorTarget()}) {
            EXPECT_EQ(t->GetConfig().m_iWidth, c.ww);
            EXPECT_EQ(t->GetConfig().m_iHeight, c.wh);
        }
        // Full size blurs straight into the target context and needs two passes. Quarter size
        // blurs into a target of its own and then lays the result over the full picture, so the
        // third target, its context and the overlay technique exist in that mode alone.
        EXPECT_EQ(dof->GetBlurredTarget() != nullptr, c.quarter != 0);
        EXPECT_EQ(dof->GetBlurContext() != nullptr, c.quarter != 0);
        EXPECT_EQ(dof->GetOverlayTechnique() != nullptr, c.quarter != 0);
        ASSERT_NE(dof->GetCopyTechnique(), nullptr);
        ASSERT_NE(dof->GetBlurTechnique(), nullptr);
        EXPECT_STREQ(dof->GetCopyTechnique()->GetName(), c.copy);
        EXPECT_STREQ(dof->GetBlurTechnique()->GetName(), c.blur);
        EXPECT_EQ(Constant(dof->GetBlurTechnique(), "fBlurParam")[0], c.radius);
        VisRenderContext_cl* copy = dof->GetCopyContext();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetRenderTarget(0), dof->GetColorTarget());
        EXPECT_EQ(copy->GetRenderTarget(1), dof->GetDepthFactorTarget());
        EXPECT_EQ(copy->GetWidth(), c.ww);
        // The copy pass shares the G-buffer context's camera, so it works with the same view the
        // depth was drawn with.
        EXPECT_EQ(copy->GetCamera(), renderer->GetGBufferContext()->GetCamera());
        EXPECT_EQ(copy->GetVisibilityCollector(), nullptr);
        if (c.quarter) {
            EXPECT_EQ(dof->GetBlurContext()->GetRenderTarget(0), dof->GetBlurredTarget());
        }
        EXPECT_EQ(dof->GetTargetContext()->GetPriority(), 10004000.0f);
        EXPECT_EQ(dof->GetSourceTexture(0), renderer->GetAccumulationTarget());
        EXPECT_EQ(dof->GetSourceTexture(1), renderer->GetDepthSpecTarget());
        EXPECT_EQ(dof->GetNumSourceTextures(), 2);
        // The node slot is emptied before the renderer is let go, so the global slot does not
        // refer to a renderer that is gone when the next case makes a new one.
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
    }
}

TEST_F(EffectsTest, ParameterTextsCarryTheFocusDefaultsAndSizes) {
    Make();
    // The clip planes are set before the effect is built because their values are written into the
    // parameter texts at creation.
    renderer->SetClipPlanes(5, 1000);
    // Drops the techniques the renderer loaded for itself, so the list below holds the effect's
    // own three.
    Vision::Recorder.Clear();
    new VPostProcessDepthOfField(renderer.get(), 1);
    // The focus depth travels as its reciprocal: 1 / 5000 = 0.0002. The downsampling copy reads
    // the full 64x48 picture and gets 1/64 and 1/48, while the blur reads the 32x24 working target
    // and gets 1/32 and 1/24. The comparison is on exact text and order, so a changed number of
    // decimals fails as well.
    const std::vector<std::string> want = {
        "technique 'DeferredShadingDOFCopyDownsample' params 'vFocalBlurParams=0.0000,0.00020000,0.2500,0.0; "
        "vClipPlanes=5.00,1000.00,0.0,0.0; fInvScreenSize=0.01562500,0.02083333,0.0,0.0;' flags 2",
        "technique 'DeferredShadingDOFBlurAlpha' params 'fBlurParam=1.50,0.0,0.0,0.0; "
        "fInvScreenSize=0.03125000,0.04166667,0.0,0.0;' flags 2",
        "technique 'DeferredShadingDOFOverlay' params 'vFocalBlurParams=0.0000,0.00020000,0.2500,0.0; "
        "vClipPlanes=5.00,1000.00,0.0,0.0;' flags 2",
    };
    EXPECT_EQ(Techniques(), want);
}

TEST_F(EffectsTest, MissingTechniquesWarnAndSkipThePasses) {
    // The warnings name the plain copy and blur techniques even at quarter size, where the
    // Downsample and BlurAlpha variants are the ones used when present. The cases leave out
    // everything, then the blur alone, then the copy alone.
    struct Case {
        std::vector<std::string> present;
        int quarter;
        std::vector<std::string> warnings;
    } cases[] = {
        {{},
         1,
         {"Could not create technique DeferredShadingDOFCopy",
          "Could not create technique DeferredShadingDOFBlur",
          "Could not create technique DeferredShadingDOFOverlay"}},
        {{"DeferredShadingDOFCopy"}, 0, {"Could not create technique DeferredShadingDOFBlur"}},
        {{"DeferredShadingDOFBlurAlpha", "DeferredShadingDOFOverlay"},
         1,
         {"Could not create technique DeferredShadingDOFCopy"}},
    };
    for (const Case& c : cases) {
        OnlyTechniques(c.present);
        Make();
        std::vector<std::string> warnings;
        // The report hook is a lambda without captures and cannot reach a local variable, so it
        // goes through this static pointer. The pointer is set anew in each round because the
        // vector it refers to lives for one round.
        static std::vector<std::string>* sink;
        sink = &warnings;
        Vision::Error.SetReportHook([](int level, const char* text) {
            if (level == VIS_REPORT_WARNING) sink->push_back(text);
        });
        auto* dof = new VPostProcessDepthOfField(renderer.get(), c.quarter);
        // Taken off right after the constructor, so that the list holds the effect's warnings
        // alone and the hook is not called once the vector has gone out of scope.
        Vision::Error.SetReportHook(nullptr);
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_TRUE(dof->IsActive()) << "the component stays active";
        Vision::Recorder.Clear();
        RunContext(dof->GetTargetContext());
        EXPECT_EQ(Draws(), 0) << "no copy or no blur: the picture stays as it is";
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
    }
}

TEST_F(EffectsTest, FramesDrawCopyBlurAndOverlayIntoTheirContexts) {
    for (int quarter : {1, 0}) {
        SCOPED_TRACE(quarter);
        Make();
        auto* dof = new VPostProcessDepthOfField(renderer.get(), quarter);
        // The names are what the activation events carry; they let the test below recognise the
        // order of the contexts.
        dof->GetCopyContext()->SetName("copy");
        if (quarter) dof->GetBlurContext()->SetName("blur");
        dof->GetTargetContext()->SetName("target");
        for (float farClip : {1000.0f, 2500.0f}) {
            // Two different far planes on the same effect show that the clip planes are sent again
            // for a frame. Values baked in at creation would pass neither round.
            dof->GetTargetContext()->SetClipPlanes(7, farClip);
            Vision::Recorder.Clear();
            RunContext(dof->GetTargetContext());
            for (VCompiledTechnique* t : {dof->GetCopyTechnique(), dof->GetOverlayTechnique()}) {
                // At full size there is no overlay technique, so its entry in the list is null.
                if (!t) continue;
                const float* v = Constant(t, "vClipPlanes");
                EXPECT_EQ(v[0], 7.0f);
                EXPECT_EQ(v[1], farClip) << "the clip planes of this frame";
                // The third component is 0 in the parameter text at creation and becomes 0.25 with
                // the values written for a frame.
                EXPECT_EQ(v[2], 0.25f);
                EXPECT_EQ(v[3], 0.0f);
            }
            std::vector<std::string> activated;
            for (const VisRecordedEvent_t& e : Vision::Recorder.GetEvents())
                if (e.kind == VREC_CONTEXT_ACTIVATE) activated.push_back(e.name);
            // The target context comes last although it was the one that was run: its name is
            // recorded when it is activated again for the final draw, after the copy and blur
            // contexts had their turn.
            const std::vector<std::string> want = quarter ? std::vector<std::string>{"copy", "blur", "target"}
                                                          : std::vector<std::string>{"copy", "target"};
            EXPECT_EQ(activated, want);
            EXPECT_EQ(Draws(), quarter ? 3 : 2);
        }
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
    }
}

TEST_F(EffectsTest, ParametersChangeConstantsOnlyWhenTheyDiffer) {
    Make();
    auto* dof = new VPostProcessDepthOfField(renderer.get(), 1);
    dof->SetDepthOfFieldParameters(0.0f, 5000.0f, 3.0f);
    IVConstantBuffer& copy = dof->GetCopyTechnique()->GetShader(0)->GetConstantBuffer();
    IVConstantBuffer& overlay = dof->GetOverlayTechnique()->GetShader(0)->GetConstantBuffer();
    // Clears the marks left by the first call, so a mark seen afterwards can come only from the
    // calls that follow.
    copy.ClearModifiedMask(), overlay.ClearModifiedMask();
    dof->SetDepthOfFieldParameters(0.0f, 5000.0f, 3.0f);
    EXPECT_EQ(copy.GetModifiedMask(), 0u) << "the same values again change nothing";
    // Only the radius differs, yet the copy and overlay buffers are marked too: one changed value
    // sends the whole set. At quarter size the blur receives half of it, 8 / 2 = 4.
    dof->SetDepthOfFieldParameters(0.0f, 5000.0f, 8.0f);
    EXPECT_NE(copy.GetModifiedMask(), 0u) << "a new radius rewrites the focus as well";
    EXPECT_NE(overlay.GetModifiedMask(), 0u);
    EXPECT_EQ(Constant(dof->GetBlurTechnique(), "fBlurParam")[0], 4.0f);
    // The depth is kept above a tiny positive bound before it is inverted: 250 gives 1 / 250 =
    // 0.004, while 0 and -5 both give 1e6 instead of an infinite or negative factor. The radius is
    // halved and does not go below zero, so 6 gives 3 and -4 gives 0.
    struct Case {
        float point, depth, radius;
        float inverse, blur;
    } cases[] = {
        {100.0f, 250.0f, 6.0f, 0.004f, 3.0f},
        {0.0f, 0.0f, 2.0f, 1e6f, 1.0f},
        {0.0f, -5.0f, -4.0f, 1e6f, 0.0f},
    };
    for (const Case& c : cases) {
        dof->SetDepthOfFieldParameters(c.point, c.depth, c.radius);
        const float* f = Constant(dof->GetCopyTechnique(), "vFocalBlurParams");
        EXPECT_EQ(f[0], c.point);
        EXPECT_FLOAT_EQ(f[1], c.inverse) << c.depth;
        EXPECT_EQ(f[2], 0.25f);
        EXPECT_FLOAT_EQ(Constant(dof->GetOverlayTechnique(), "vFocalBlurParams")[1], c.inverse);
        EXPECT_EQ(Constant(dof->GetBlurTechnique(), "fBlurParam")[0], c.blur) << c.radius;
    }
}

// Notes what the effects ask of the node about their contexts.
class SwitchNotingRenderer : public VDeferredRenderingSystem {
public:
    using VDeferredRenderingSystem::VDeferredRenderingSystem;
    // Keeps the calls in order with plain pointers and no reference, so a context must be held
    // elsewhere for as long as it is compared.
    std::vector<std::pair<VisRenderContext_cl*, bool>> switched;
    // Records the request and does not pass it to the base class, so the context's real state
    // stays unchanged while this renderer is in use.
    void SetContextActive(VisRenderContext_cl* c, bool on) override { switched.emplace_back(c, on); }
};

TEST_F(EffectsTest, InactiveSwitchesTheContextAndVariablesReinitialise) {
    VRenderPipelineModule module;
    // Built by hand because Make would not create this subclass. It is then put into the fixture's
    // renderer and the node slot, so the helpers and tear-down treat it as usual.
    auto* noting = new SwitchNotingRenderer(Vision::Contexts.GetMainRenderContext(), false, false, nullptr);
    renderer.reset(noting);
    VisRenderer_SetRendererNode(0, noting);
    auto* dof = new VPostProcessDepthOfField(renderer.get(), 1);
    VisRenderContext_cl* first = dof->GetTargetContext();
    // Held here as well, so a context made later cannot take its address.
    first->AddRef();
    // Counts this test's reference together with those of the effect and the container. The later
    // drop to 1 therefore means that both of them let go of the old context.
    const int held = first->GetRefCount();
    // Construction may ask for switches as well; they are dropped so that the list shows just the
    // SetActive call.
    noting->switched.clear();
    dof->SetActive(false);
    EXPECT_EQ(noting->switched, (std::vector<std::pair<VisRenderContext_cl*, bool>>{{first, false}}));
    EXPECT_FALSE(dof->IsActive());
    Vision::Recorder.Clear();
    // The noting renderer swallowed the switch and the context is run directly, so the empty
    // result comes from the effect's own activity check.
    RunContext(first);
    EXPECT_EQ(Draws(), 0);
    dof->SetActive(true);
    EXPECT_EQ(noting->switched.back(), std::make_pair(first, true));
    // Changing the size mode rebuilds contexts and targets, so pointers taken earlier no longer
    // belong to the effect. The working width goes from 32 to the full 64 and the separate blur
    // target disappears.
    EXPECT_TRUE(dof->SetVariable("QuarterSize", "FALSE"));
    EXPECT_FALSE(renderer->GetContextContainer()->Contains(first)) << "re-initialised";
    EXPECT_EQ(first->GetRefCount(), 1) << "only this test holds the first context now";
    EXPECT_GT(held, 1);
    EXPECT_NE(dof->GetTargetContext(), first);
    EXPECT_TRUE(renderer->GetContextContainer()->Contains(dof->GetTargetContext()));
    EXPECT_EQ(dof->GetWorkingWidth(), 64);
    EXPECT_EQ(dof->GetBlurredTarget(), nullptr);
    // At full size the radius is sent as it is. Switching back to quarter size keeps the stored 5
    // and sends 2.5, so re-initialisation does not reset the parameters.
    EXPECT_TRUE(dof->SetVariable("BlurRadius", "5.0"));
    EXPECT_EQ(Constant(dof->GetBlurTechnique(), "fBlurParam")[0], 5.0f);
    dof->SetQuarterSize(true);
    EXPECT_EQ(dof->GetWorkingWidth(), 32);
    EXPECT_EQ(Constant(dof->GetBlurTechnique(), "fBlurParam")[0], 2.5f);
    first->Release();
}

TEST_F(EffectsTest, WorkingTargetsComeFromTheScratchSource) {
    // Static because the scratch source is a plain function that cannot capture, and cleared
    // because a static keeps its contents if the test is repeated in one process.
    static std::vector<std::string> asked;
    asked.clear();
    SetPostProcessScratchSource([](int w, int h, int format, int key, int, int) -> VisRenderableTexture_cl* {
        asked.push_back(std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(format) + " " +
                        std::to_string(key));
        VisRenderableTextureConfig_t cfg;
        cfg.m_iWidth = w, cfg.m_iHeight = h, cfg.m_eFormat = format;
        // Numbered names keep the textures apart in the texture manager.
        const std::string name = "<t" + std::to_string(asked.size()) + ">";
        return Vision::TextureManager.CreateRenderableTexture(name.c_str(), cfg);
    });
    Make();
    new VPostProcessDepthOfField(renderer.get(), 1);
    // The colour and blurred targets agree in size and format, and the key, 0 against 1, tells
    // their requests apart; the blur reads one while it writes the other. Make itself asks for
    // nothing here, or the list would be longer.
    EXPECT_EQ(asked, (std::vector<std::string>{"32x24 2 0", "32x24 60 0", "32x24 2 1"}));
}

// Writes the renderer first, so the owner the component refers to is already in the archive.
// Reading must follow the same order: node, then component. Saving a loaded pair again should give
// the same bytes, which makes this the comparison for a round trip.
std::vector<uint8_t> SaveBoth(VDeferredRenderingSystem& r, VPostProcessingBaseComponent& pp) {
    VArchive ar;
    ar.WriteObject(&r);
    ar.WriteObject(&pp);
    return ar.GetData();
}

TEST_F(EffectsTest, DepthOfFieldSavedFormRoundTrips) {
    VRenderPipelineModule module;
    Make();
    auto* dof = new VPostProcessDepthOfField(renderer.get(), 0);
    // Radius, focus, activity and size mode all differ from their defaults, so a field lost in the
    // archive would show up as a default value after loading.
    dof->SetDepthOfFieldParameters(300.0f, 800.0f, 6.0f);
    dof->SetActive(false);
    const std::vector<uint8_t> saved = SaveBoth(*renderer, *dof);
    renderer->RemoveComponent(dof);
    VArchive in(saved);
    auto* node = static_cast<VDeferredRenderingSystem*>(in.ReadObject());
    auto* back = static_cast<VPostProcessDepthOfField*>(in.ReadObject());
    ASSERT_FALSE(in.HasError());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetOwner(), node);
    EXPECT_TRUE(back->IsInitialized());
    EXPECT_FALSE(back->GetQuarterSize());
    EXPECT_FALSE(back->IsActive());
    EXPECT_EQ(back->BlurRadius, 6.0f);
    EXPECT_EQ(Constant(back->GetCopyTechnique(), "vFocalBlurParams")[0], 300.0f) << "set after attaching";
    EXPECT_EQ(Constant(back->GetBlurTechnique(), "fBlurParam")[0], 6.0f);
    EXPECT_EQ(SaveBoth(*node, *back), saved);
    // The loaded pair belongs to this test and not to the fixture, so the component is detached
    // before the node is deleted.
    node->RemoveComponent(back);
    delete node;

    VArchive good;
    // A hand-written form ending in a null owner. The int32 of 0 comes back as quarter size off
    // and the second float, 2, as the focus depth.
    good << uint8_t(0) << uint8_t(1) << int32_t(0) << 1.0f << 2.0f << 3.0f;
    good.WriteObject(nullptr);
    const std::vector<uint8_t>& bytes = good.GetData();
    VPostProcessDepthOfField target;
    // The object lives on the stack. Its own reference keeps the count above zero, so a later
    // release elsewhere cannot delete it.
    target.AddRef();
    // Cuts the form at every length short of the whole. The archive must report an error and the
    // target must keep its defaults, which means that values are read completely before any is
    // stored.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        VArchive ar(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        target.Serialize(ar);
        EXPECT_TRUE(ar.HasError()) << cut;
        EXPECT_EQ(target.FocusDepth, 5000.0f) << cut;
        EXPECT_TRUE(target.GetQuarterSize()) << cut;
    }
    VArchive whole(bytes);
    target.Serialize(whole);
    EXPECT_FALSE(whole.HasError());
    EXPECT_EQ(target.FocusDepth, 2.0f);
    EXPECT_FALSE(target.GetQuarterSize());
}

// ---- rim light and depth fog ----

class DepthOnlyNode : public IVRendererNode {
public:
    // Offers depth alone and is no deferred renderer, so it can trigger both refusals: the fog
    // objects to the kind of node, the rim light to the buffers it lacks.
    int GetTargetMask() const override { return VBUFFERFLAG_DEPTH; }
};

TEST_F(EffectsTest, RimLightSendsItsColourAndParameters) {
    Make();
    Vision::Recorder.Clear();
    auto* rim = new VDeferredShadingRimLight(renderer.get(), VColorRef(255, 220, 200, 255), 8.0f, 1.0f);
    ASSERT_NE(rim->GetTechnique(), nullptr);
    EXPECT_EQ(Techniques(),
              (std::vector<std::string>{
                  "technique 'DeferredShadingRimLight' params "
                  "'InvTexSize=0.01562500,0.02083333,0,0;fRimLightParams=8.00000000,1.00000000,0,0;"
                  "fRimLightColor=1.0000,0.8627,0.7843,0;' flags 2"}));
    // The 8-bit channels are divided by 255: 220 becomes 0.8627 and 200 becomes 0.7843. These
    // values passed through a text with four decimals, hence the tolerance of 1e-4. The colour's
    // alpha of 255 is not passed on; the fourth component is 0.
    const float* colour = Constant(rim->GetTechnique(), "fRimLightColor");
    EXPECT_NEAR(colour[0], 1.0f, 1e-4f);
    EXPECT_NEAR(colour[1], 0.8627f, 1e-4f);
    EXPECT_NEAR(colour[2], 0.7843f, 1e-4f);
    EXPECT_EQ(colour[3], 0.0f);
    EXPECT_EQ(rim->GetTargetContext()->GetPriority(), 10000600.0f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rim->GetSourceTexture(i), renderer->GetGBufferTarget(i + 1));

    // Kept for comparison, since a rebuilt effect would have a different technique and would
    // record its creation.
    VCompiledTechnique* technique = rim->GetTechnique();
    Vision::Recorder.Clear();
    EXPECT_TRUE(rim->SetVariable("RimLightExp", "3.5"));
    EXPECT_TRUE(rim->SetVariable("RimLightColor", "0/255/51"));
    EXPECT_EQ(rim->GetTechnique(), technique) << "only the constants are sent again";
    EXPECT_TRUE(Techniques().empty());
    EXPECT_EQ(Constant(technique, "fRimLightParams")[0], 3.5f);
    EXPECT_EQ(Constant(technique, "fRimLightColor")[1], 1.0f);
    // 51 / 255 = 0.2. A change writes the float straight into the constant buffer without the
    // rounding of the text, so a much tighter tolerance holds.
    EXPECT_NEAR(Constant(technique, "fRimLightColor")[2], 0.2f, 1e-6f);

    Vision::Recorder.Clear();
    RunContext(rim->GetTargetContext());
    EXPECT_EQ(Draws(), 1);
    rim->SetActive(false);
    Vision::Recorder.Clear();
    RunContext(rim->GetTargetContext());
    EXPECT_EQ(Draws(), 0);
}

TEST_F(EffectsTest, GBufferEffectsAttachOnlyWhereTheirBuffersAre) {
    Make();
    DepthOnlyNode depthOnly;
    struct Case {
        VPostProcessingBaseComponent* effect;
        VisTypedEngineObject_cl* node;
        bool ok;
        const char* error;
    };
    VDeferredShadingDepthFog fog;
    VDeferredShadingRimLight rim;
    fog.AddRef(), rim.AddRef();
    const Case cases[] = {
        {&fog, &depthOnly, false, "Component can only be added to deferred renderers."},
        {&fog, renderer.get(), true, ""},
        {&rim, &depthOnly, false,
         "Active renderer does not provide all buffers required by the postprocessor."},
        {&rim, renderer.get(), true, ""},
    };
    for (const Case& c : cases) {
        // A fresh string per case, so the empty text expected on success cannot be left over from
        // an earlier refusal.
        std::string error;
        EXPECT_EQ(c.effect->CanAttachToObject(c.node, error), c.ok);
        EXPECT_EQ(error, c.error);
    }
    // 14 is 2 + 4 + 8, three flags for a rim light that reads G-buffer targets 1 to 3. The fog
    // reads one source and needs a single flag.
    EXPECT_EQ(rim.GetRequiredBufferFlags(), 14);
    EXPECT_EQ(fog.GetRequiredBufferFlags(), 2);
}

TEST_F(EffectsTest, DepthFogSwitchesTheWorldsFogAndDrawsOnlyWhileItIsOn) {
    Make();
    Vision::Recorder.Clear();
    auto* fog = new VDeferredShadingDepthFog(renderer.get());
    ASSERT_TRUE(fog->IsInitialized());
    EXPECT_EQ(fog->GetTargetContext()->GetPriority(), 10000750.0f);
    EXPECT_EQ(fog->GetSourceTexture(0), renderer->GetDepthSpecTarget());
    EXPECT_EQ(Techniques(),
              (std::vector<std::string>{
                  "technique 'DeferredShadingFog' params 'InvTexSize=0.01562500,0.02083333,0,0;' flags 2"}));
    fog->SetActive(true);
    EXPECT_TRUE(Vision::World.IsLinearDepthFogEnabled());
    Vision::Recorder.Clear();
    RunContext(fog->GetTargetContext());
    EXPECT_EQ(Draws(), 1);
    // The effect stays active while the world's flag goes off. The pass looks at the flag when it
    // runs, so no draw follows.
    Vision::World.SetEnableLinearDepthFog(false);
    Vision::Recorder.Clear();
    RunContext(fog->GetTargetContext());
    EXPECT_EQ(Draws(), 0) << "the world's fog was switched off elsewhere";
    // Turned on again first, so that the flag being off afterwards is the work of SetActive(false)
    // and not of the step before.
    Vision::World.SetEnableLinearDepthFog(true);
    fog->SetActive(false);
    EXPECT_FALSE(Vision::World.IsLinearDepthFogEnabled());
    Vision::Recorder.Clear();
    RunContext(fog->GetTargetContext());
    EXPECT_EQ(Draws(), 0);
}

TEST_F(EffectsTest, MissingEffectTechniquesDrawNothing) {
    OnlyTechniques({});
    Make();
    auto* fog = new VDeferredShadingDepthFog(renderer.get());
    auto* rim = new VDeferredShadingRimLight(renderer.get(), VColorRef(255, 220, 200, 255), 8.0f, 1.0f);
    // With the fog on, the absence of draws can be put down to the technique and not to the fog
    // flag.
    fog->SetActive(true);
    // Setting parameters without a technique must still store them, although there is no constant
    // buffer to write to.
    rim->SetRimLightParameters(VColorRef(1, 2, 3, 4), 2.0f, 3.0f);
    EXPECT_EQ(rim->RimLightScale, 3.0f);
    Vision::Recorder.Clear();
    RunContext(fog->GetTargetContext());
    RunContext(rim->GetTargetContext());
    EXPECT_EQ(Draws(), 0);
}

TEST_F(EffectsTest, RimLightAndDepthFogSavedFormsRoundTrip) {
    VRenderPipelineModule module;
    Make();
    auto* rim = new VDeferredShadingRimLight(renderer.get(), VColorRef(10, 20, 30, 40), 4.0f, 2.0f);
    const std::vector<uint8_t> rimSaved = SaveBoth(*renderer, *rim);
    auto* fog = new VDeferredShadingDepthFog(renderer.get());
    // The fog gets an archive of its own, since SaveBoth writes one component after the renderer.
    const std::vector<uint8_t> fogSaved = SaveBoth(*renderer, *fog);
    renderer->RemoveComponent(rim);
    renderer->RemoveComponent(fog);
    {
        VArchive in(rimSaved);
        auto* node = static_cast<VDeferredRenderingSystem*>(in.ReadObject());
        auto* back = static_cast<VDeferredShadingRimLight*>(in.ReadObject());
        ASSERT_FALSE(in.HasError());
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->IsInitialized());
        // All four channels are saved, including the alpha of 40 that the shader constant does not
        // carry.
        EXPECT_EQ(back->RimLightColor, VColorRef(10, 20, 30, 40));
        EXPECT_EQ(Constant(back->GetTechnique(), "fRimLightParams")[1], 2.0f);
        EXPECT_EQ(SaveBoth(*node, *back), rimSaved);
        node->RemoveComponent(back);
        delete node;
    }
    {
        VArchive in(fogSaved);
        auto* node = static_cast<VDeferredRenderingSystem*>(in.ReadObject());
        auto* back = static_cast<VDeferredShadingDepthFog*>(in.ReadObject());
        ASSERT_FALSE(in.HasError());
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->IsInitialized()) << "attaching alone initialises";
        EXPECT_NE(back->GetTechnique(), nullptr);
        EXPECT_EQ(SaveBoth(*node, *back), fogSaved);
        node->RemoveComponent(back);
        delete node;
    }
    VArchive good;
    // The second byte is the activity, the second float the scale, and the colour follows the
    // floats. The values differ from the defaults of 1 and active, so a partly read form that had
    // been stored would be noticed.
    good << uint8_t(0) << uint8_t(0) << 1.0f << 2.0f;
    VColorRef(1, 2, 3, 4).SerializeX(good);
    good.WriteObject(nullptr);
    const std::vector<uint8_t>& bytes = good.GetData();
    VDeferredShadingRimLight target;
    target.AddRef();
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        VArchive ar(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        target.Serialize(ar);
        EXPECT_TRUE(ar.HasError()) << cut;
        EXPECT_EQ(target.RimLightScale, 1.0f) << cut;
        EXPECT_TRUE(target.IsActive()) << cut;
    }
    VArchive whole(bytes);
    target.Serialize(whole);
    EXPECT_FALSE(whole.HasError());
    EXPECT_EQ(target.RimLightScale, 2.0f);
    EXPECT_FALSE(target.IsActive());
}

// ---- the renderer's default table ----

TEST_F(EffectsTest, DefaultPostProcessorsComeInTheTablesOrderWithItsValues) {
    // Components appear in the table's order and not by request, and the last one made is
    // returned. Without flag 64 a VSimpleCopyPostprocess takes the place of tone mapping: with 128
    // alone it comes before the rim light, with 8 | 32 it comes last.
    struct Case {
        int flags;
        std::vector<std::string> made;
        const char* returned;
    } cases[] = {
        {4 | 8 | 16 | 32 | 64 | 128,
         {"VDeferredShadingLights", "VPostProcessDepthOfField", "VDeferredShadingAntiAlias",
          "VDeferredShadingDepthFog", "VPostProcessToneMapping", "VDeferredShadingRimLight"},
         "VDeferredShadingRimLight"},
        {8 | 32,
         {"VPostProcessDepthOfField", "VDeferredShadingDepthFog", "VSimpleCopyPostprocess"},
         "VSimpleCopyPostprocess"},
        {128, {"VSimpleCopyPostprocess", "VDeferredShadingRimLight"}, "VDeferredShadingRimLight"},
        {64, {"VPostProcessToneMapping"}, "VPostProcessToneMapping"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Make();
        VPostProcessingBaseComponent* last = renderer->AddDefaultPostProcessors(c.flags);
        std::vector<std::string> made;
        for (int i = 0; i < renderer->GetComponentCount(); ++i)
            if (renderer->GetComponent(i)->IsOfType(
                    &VPostProcessingBaseComponent::classVPostProcessingBaseComponent))
                made.push_back(renderer->GetComponent(i)->GetTypeId()->m_lpszClassName);
        EXPECT_EQ(made, c.made);
        ASSERT_NE(last, nullptr);
        EXPECT_STREQ(last->GetTypeId()->m_lpszClassName, c.returned);
        // The search gives null when the case did not ask for this effect, and its checks are then
        // skipped. The same holds for the two searches below.
        if (auto* dof = static_cast<VPostProcessDepthOfField*>(
                renderer->FindComponentOfType(&VPostProcessDepthOfField::classVPostProcessDepthOfField))) {
            EXPECT_TRUE(dof->GetQuarterSize());
            EXPECT_EQ(dof->FocusPoint, 0.0f);
            EXPECT_EQ(dof->FocusDepth, 5000.0f);
            EXPECT_EQ(dof->BlurRadius, 3.0f);
        }
        if (auto* aa = static_cast<VDeferredShadingAntiAlias*>(
                renderer->FindComponentOfType(&VDeferredShadingAntiAlias::classVDeferredShadingAntiAlias))) {
            // An anti-aliasing effect made without arguments has a strength of 0.75, so 1 shows
            // that the value comes from the table.
            EXPECT_EQ(aa->Strength, 1.0f);
        }
        if (auto* rim = static_cast<VDeferredShadingRimLight*>(
                renderer->FindComponentOfType(&VDeferredShadingRimLight::classVDeferredShadingRimLight))) {
            EXPECT_EQ(rim->RimLightColor, VColorRef(255, 220, 200, 255));
            EXPECT_EQ(rim->RimLightExp, 8.0f);
            EXPECT_EQ(rim->RimLightScale, 1.0f);
        }
        for (int i = 0; i < renderer->GetComponentCount(); ++i)
            if (auto* p = dynamic_cast<VPostProcessingBaseComponent*>(renderer->GetComponent(i))) {
                EXPECT_TRUE(p->IsInitialized()) << p->GetTypeId()->m_lpszClassName;
            }
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
    }
}

TEST_F(EffectsTest, RemovingPostProcessorsKeepsTheRenderersOwnPasses) {
    Make();
    renderer->AddDefaultPostProcessors(4 | 8 | 32 | 128);
    ASSERT_NE(renderer->GetFinalOutputComponent(), nullptr) << "no tone mapping: the renderer's copy";
    // Constructing it is enough to attach it to the renderer, so the variable is not needed
    // afterwards.
    VDeferredShadingFinalResolve* resolve =
        new VDeferredShadingFinalResolve(renderer.get(), nullptr, nullptr);
    (void)resolve;
    renderer->RemovePostProcessors();
    std::vector<std::string> left;
    for (int i = 0; i < renderer->GetComponentCount(); ++i)
        if (renderer->GetComponent(i)->IsOfType(
                &VPostProcessingBaseComponent::classVPostProcessingBaseComponent))
            left.push_back(renderer->GetComponent(i)->GetTypeId()->m_lpszClassName);
    // The order of attachment does not matter here, so the names are sorted before they are
    // compared. The lights, depth of field, fog and rim light added above must be gone.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"VDeferredShadingCopy", "VDeferredShadingFinalResolve"}));
}

// ---- anti-aliasing ----

TEST_F(EffectsTest, AntiAliasBakesItsValuesAndSendsChangesAtOnce) {
    VRenderPipelineModule module;
    Make();
    Vision::Recorder.Clear();
    auto* aa = new VDeferredShadingAntiAlias(renderer.get(), 0.25f);
    EXPECT_EQ(Techniques(),
              (std::vector<std::string>{
                  "technique 'DeferredShadingAntiAlias' params 'vBarrier=0.8000,0.0010,0.0,0.0; "
                  "vWeights=0.3500,0.3500,0.0,0.0; vKernel=0.2500,0.0000,0.0,0.0; "
                  "InvTexSize=0.01562500,0.02083333,0.0,0.0;' flags 2",
                  "technique 'DeferredShadingAntiAliasCopy' params '' flags 0"}));
    EXPECT_EQ(aa->GetTargetContext()->GetPriority(), 10002500.0f);
    EXPECT_EQ(aa->GetRequiredBufferFlags(), 7);
    EXPECT_EQ(aa->GetSourceTexture(0), renderer->GetAccumulationTarget());
    EXPECT_EQ(aa->GetSourceTexture(1), renderer->GetDepthSpecTarget());
    EXPECT_EQ(aa->GetSourceTexture(2), renderer->GetGBufferTarget(2));
    ASSERT_NE(aa->GetScratchTarget(), nullptr);
    // The filtered picture is copied back from the scratch target, so that target has the format
    // of the first G-buffer target and the full width of 64.
    EXPECT_EQ(aa->GetScratchTarget()->GetConfig().m_eFormat,
              renderer->GetGBufferContext()->GetRenderTarget(0)->GetConfig().m_eFormat);
    VisRenderContext_cl* mid = aa->GetIntermediateContext();
    ASSERT_NE(mid, nullptr);
    EXPECT_EQ(mid->GetRenderTarget(0), aa->GetScratchTarget());
    EXPECT_EQ(mid->GetWidth(), 64);
    EXPECT_EQ(mid->GetCamera(), renderer->GetGBufferContext()->GetCamera());

    aa->SetStrength(0.6f);
    EXPECT_EQ(Constant(aa->GetTechnique(), "vKernel")[0], 0.6f) << "at once while initialised";
    // An index in the variable's name addresses one element: Threshold[1] ends up in the second
    // component of vBarrier and Weights[0] in the first of vWeights.
    EXPECT_TRUE(aa->SetVariable("Threshold[1]", "0.25"));
    EXPECT_EQ(Constant(aa->GetTechnique(), "vBarrier")[1], 0.25f);
    EXPECT_TRUE(aa->SetVariable("Weights[0]", "0.5"));
    EXPECT_EQ(Constant(aa->GetTechnique(), "vWeights")[0], 0.5f);

    // Before initialisation only the value changes; the next initialisation bakes it.
    VDeferredShadingAntiAlias loose;
    // The renderer takes and gives back a reference when the component is added and removed. This
    // extra one keeps the removal from deleting a stack object.
    loose.AddRef();
    loose.SetStrength(0.9f);
    EXPECT_EQ(loose.GetTechnique(), nullptr);
    Vision::Recorder.Clear();
    renderer->AddComponent(&loose);
    ASSERT_FALSE(Techniques().empty());
    EXPECT_NE(Techniques()[0].find("vKernel=0.9000,0.0000"), std::string::npos) << Techniques()[0];
    // Must be detached here, because the object ends with this test body while the renderer lives
    // until tear-down.
    renderer->RemoveComponent(&loose);

    Vision::Recorder.Clear();
    RunContext(aa->GetTargetContext());
    EXPECT_EQ(Draws(), 2) << "the filter into the scratch target, the copy back";
}

TEST_F(EffectsTest, AntiAliasWithoutATechniqueWarnsAndLeavesThePicture) {
    // One warning names both filter techniques, as it is given when neither can be made. With the
    // filter present but the copy absent nothing is drawn either, since the filtered result in the
    // scratch target could not be brought back.
    struct Case {
        std::vector<std::string> present;
        std::vector<std::string> warnings;
    } cases[] = {
        {{},
         {"Could not create technique DeferredShadingAntiAlias/DeferredShadingAntiAliasSimple",
          "Could not create technique DeferredShadingAntiAliasCopy"}},
        {{"DeferredShadingAntiAlias"}, {"Could not create technique DeferredShadingAntiAliasCopy"}},
    };
    for (const Case& c : cases) {
        OnlyTechniques(c.present);
        Make();
        static std::vector<std::string>* sink;
        std::vector<std::string> warnings;
        sink = &warnings;
        Vision::Error.SetReportHook([](int level, const char* text) {
            if (level == VIS_REPORT_WARNING) sink->push_back(text);
        });
        auto* aa = new VDeferredShadingAntiAlias(renderer.get(), 1.0f);
        Vision::Error.SetReportHook(nullptr);
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_TRUE(aa->IsActive());
        Vision::Recorder.Clear();
        RunContext(aa->GetTargetContext());
        EXPECT_EQ(Draws(), 0);
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
    }
}

TEST_F(EffectsTest, AntiAliasSavedFormRoundTrips) {
    VRenderPipelineModule module;
    Make();
    auto* aa = new VDeferredShadingAntiAlias(renderer.get(), 0.4f);
    aa->SetBarrier(0.7f, 0.002f);
    aa->SetWeights(0.2f, 0.3f);
    aa->SetActive(false);
    const std::vector<uint8_t> saved = SaveBoth(*renderer, *aa);
    renderer->RemoveComponent(aa);
    VArchive in(saved);
    auto* node = static_cast<VDeferredRenderingSystem*>(in.ReadObject());
    auto* back = static_cast<VDeferredShadingAntiAlias*>(in.ReadObject());
    ASSERT_FALSE(in.HasError());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetOwner(), node);
    EXPECT_TRUE(back->IsInitialized());
    EXPECT_FALSE(back->IsActive());
    EXPECT_EQ(back->Threshold[0], 0.7f);
    EXPECT_EQ(back->Weights[1], 0.3f);
    EXPECT_EQ(Constant(back->GetTechnique(), "vKernel")[0], 0.4f);
    EXPECT_EQ(SaveBoth(*node, *back), saved);
    node->RemoveComponent(back);
    delete node;

    VArchive good;
    // Five floats follow the two bytes: the second, 0.2, is read back as Threshold[1] and the
    // last, 0.5, as the strength. The second byte of 0 makes the effect inactive.
    good << uint8_t(0) << uint8_t(0) << 0.1f << 0.2f << 0.3f << 0.4f << 0.5f;
    good.WriteObject(nullptr);
    const std::vector<uint8_t>& bytes = good.GetData();
    VDeferredShadingAntiAlias target;
    target.AddRef();
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        VArchive ar(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        target.Serialize(ar);
        EXPECT_TRUE(ar.HasError()) << cut;
        // 0.75 is the strength of an effect made without arguments. It must survive even a cut
        // that falls after all five floats, before the owner is complete.
        EXPECT_EQ(target.Strength, 0.75f) << cut;
        EXPECT_TRUE(target.IsActive()) << cut;
    }
    VArchive whole(bytes);
    target.Serialize(whole);
    EXPECT_FALSE(whole.HasError());
    EXPECT_EQ(target.Strength, 0.5f);
    EXPECT_EQ(target.Threshold[1], 0.2f);
    EXPECT_FALSE(target.IsActive());
}

} // namespace
