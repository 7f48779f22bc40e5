// Post-processing: the base's attachment rules and owner changes, the loop that runs a
// post-processor, the target-context convention and the order of contexts; the final
// passes (simple copy, renderer copy and resolve) and tone mapping with its colour
// matrix, technique choice, motion-blur weight and saved form. Headless, with the
// recorder.

#include "renderer_fixture.h"

#include "platform/engine/varchive.h"
#include "platform/engine/vcallback.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vscreenmask.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vtimer.h"
#include "render/postprocess/deferredshadingcopy.h"
#include "render/postprocess/simplecopypostprocess.h"
#include "render/postprocess/tonemapping.h"
#include "render/renderpipelinemodule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// A post-processor that counts what is asked of it and makes its target context the
// common way.
class Probe : public VPostProcessingBaseComponent {
public:
    // Lives on the test's stack: the test's own reference keeps nodes from deleting it.
    explicit Probe(int required = 0, float priority = kDefaultPriority) {
        // Both values must be set before the probe is attached: attaching checks the required
        // flags, and the target context takes its priority from the probe.
        m_iRequiredBufferFlags = required;
        m_fPriority = priority;
        AddRef();
    }
    int inits = 0, deinits = 0, executes = 0;
    // The convention test reads this value back from the context. The order test overwrites it
    // with 1, 2 and 3, so there it also serves as a label for each probe.
    int renderFlags = 0x1234;
    void InitializePostProcessor() override {
        ++inits;
        // The context is made on each initialisation and dropped on each de-initialisation, so a
        // probe that moves to another node ends up with a context in that node's container.
        CreateTargetContext(renderFlags);
        m_bIsInitialized = true;
    }
    void DeInitializePostProcessor() override {
        ++deinits;
        RemoveTargetContext();
        m_bIsInitialized = false;
    }
    void Execute() override { ++executes; }
    using VPostProcessingBaseComponent::m_bAlwaysExecute;
};

// A node that offers depth only.
class PostprocessDepthOnlyNode : public IVRendererNode {
public:
    // In the attachment test a probe asking for 2 fits this mask, while one asking for 6 also
    // wants a buffer that the mask lacks.
    int GetTargetMask() const override { return VBUFFERFLAG_DEPTH; }
};

// Notes every render hook constant fired.
class HookNotes : public IVisCallbackHandler_cl {
public:
    // Kept in firing order and never emptied by this class, so a test that runs several cases has
    // to clear it itself.
    std::vector<unsigned int> hooks;
    HookNotes() { Vision::Callbacks.OnRenderHook.RegisterCallback(this); }
    // The callback holds a plain pointer to this object, which lives on a test's stack, so it has
    // to be taken out before the object goes.
    ~HookNotes() override { Vision::Callbacks.OnRenderHook.DeregisterCallback(this); }
    void OnHandleCallback(IVisCallbackDataObject_cl* d) override {
        // The cast is unchecked. It holds because the handler is registered with OnRenderHook
        // alone; registering it with a callback that passes another data type would break it.
        hooks.push_back(static_cast<VisRenderHookDataObject_cl*>(d)->m_iEntryConst);
    }
};

// Gives each test the two shader libraries from the source tree. They are unloaded both before and
// after a test, so none works with a library left loaded by an earlier one.
class PostProcessTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        for (const char* l : {"PostProcess", "DeferredShadingEffects"}) {
            const std::string name = std::string("shaders/") + l + ".ShaderLib";
            // The stream name has forward slashes and the file extension, while the libraries are
            // unloaded under names with backslashes and no extension. A new library has to be
            // added in both spellings, here and in TearDown.
            streams.Put(name.c_str(), rendertest::ReadSource(name));
        }
        // Unloading comes after the sources are in place, so the next load of either library can
        // only find the sources put in above.
        for (const char* l : {"\\shaders\\PostProcess", "\\shaders\\DeferredShadingEffects"})
            Vision::Shaders.UnloadShaderLibrary(l);
    }
    void TearDown() override {
        for (const char* l : {"\\shaders\\PostProcess", "\\shaders\\DeferredShadingEffects"})
            Vision::Shaders.UnloadShaderLibrary(l);
        // The base goes last, the reverse of SetUp, so the libraries are unloaded while the
        // fixture's own set-up still stands.
        RendererTest::TearDown();
    }
    // Runs one context's loop the way the frame does.
    static void RunContext(VisRenderContext_cl* c) {
        // The context is current only while it renders. Clearing it afterwards keeps later test
        // code from working with a context by accident.
        VisRenderContext_cl::SetCurrentContext(c);
        c->Render();
        VisRenderContext_cl::SetCurrentContext(nullptr);
    }
};

// ---- registration ----

TEST(RenderPipelineModule, RegistersItsClassesWhileItLives) {
    int n = 0;
    const VType* const* types = VRenderPipelineModule::GetTypes(n);
    ASSERT_GT(n, 0);
    // None of the classes may be known yet. If one were already registered, the count might not
    // rise by exactly n and the check inside the block would mean nothing.
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(Vision::GetTypeManager().FindType(types[i]->m_lpszClassName), nullptr);
    const int before = Vision::GetTypeManager().GetTypeCount();
    {
        // The module lives only to the end of this block. Its destructor is what the two checks
        // after the block observe.
        VRenderPipelineModule module;
        EXPECT_EQ(Vision::GetTypeManager().GetTypeCount(), before + n);
        EXPECT_STREQ(Vision::GetEngineModule().GetName(), "VisionEngineModule");
        EXPECT_STREQ(Vision::GetEngineModule().GetDescription(), "Engine Effect additions");
        for (const char* name : {"VPostProcessToneMapping", "VSimpleCopyPostprocess", "VDeferredShadingCopy",
                                 "VDeferredShadingFinalResolve", "PostProcessRenderLoop_cl"}) {
            const VType* t = Vision::GetTypeManager().FindType(name);
            ASSERT_NE(t, nullptr) << name;
            EXPECT_EQ(t->m_pModule, &Vision::GetEngineModule()) << name;
        }
    }
    EXPECT_EQ(Vision::GetTypeManager().GetTypeCount(), before);
    EXPECT_EQ(Vision::GetTypeManager().FindType("VPostProcessToneMapping"), nullptr);
}

// ---- the base ----

TEST_F(PostProcessTest, AttachmentNeedsARendererNodeWithTheBuffersRead) {
    Make();
    PostprocessDepthOnlyNode depthOnly;
    VisRenderContext_cl notANode;
    struct Case {
        VisTypedEngineObject_cl* target;
        int required;
        bool ok;
        const char* error;
    } cases[] = {
        {&notANode, 0, false,
         "Component can only be added to instances of IVRendererNode or derived classes."},
        {&depthOnly, 6, false, "Active renderer does not provide all buffers required by the postprocessor."},
        {&depthOnly, 2, true, ""},
        {renderer.get(), 15, true, ""},
    };
    // The required flags are compared bit by bit. 6 is 4 + 2 and the depth-only node lacks part of
    // it, 2 alone passes, and the full renderer covers all four bits of 15.
    for (const Case& c : cases) {
        // A fresh probe for each case, so that an earlier attachment cannot influence the next
        // answer.
        Probe p(c.required);
        std::string error;
        EXPECT_EQ(p.CanAttachToObject(c.target, error), c.ok) << c.required;
        EXPECT_EQ(error, c.error);
        // AddComponent has to agree with CanAttachToObject: a refused component is not attached
        // even when the caller skips the question.
        EXPECT_EQ(c.target->AddComponent(&p), c.ok);
        // The probe is about to leave the stack, so a target that took it must let it go first.
        if (c.ok) c.target->RemoveComponent(&p);
    }
}

// Traces the counters through each kind of owner change. Attaching gives one initialisation, the
// same owner changes nothing, another owner gives a de-initialisation and then an initialisation,
// and a null owner gives only a de-initialisation.
TEST_F(PostProcessTest, OwnerChangesDeInitialiseAndInitialise) {
    Make();
    Probe probe;
    Probe* p = &probe;
    renderer->AddComponent(p);
    EXPECT_EQ(p->inits, 1);
    EXPECT_EQ(p->GetOwnerNode(), renderer.get());
    p->SetOwner(renderer.get());
    EXPECT_EQ(p->inits, 1) << "the same owner again";
    EXPECT_EQ(p->deinits, 0);
    VDeferredRenderingSystem other(Vision::Contexts.GetMainRenderContext(), false, false, nullptr);
    p->SetOwner(&other);
    EXPECT_EQ(p->deinits, 1);
    EXPECT_EQ(p->inits, 2);
    EXPECT_TRUE(other.GetContextContainer()->Contains(p->GetTargetContext()));
    EXPECT_EQ(p->GetOwnerNode(), &other);
    p->SetOwner(nullptr);
    EXPECT_EQ(p->deinits, 2);
    EXPECT_EQ(p->GetTargetContext(), nullptr);
    EXPECT_EQ(p->GetOwnerNode(), nullptr) << "a detached post-processor keeps no node to save";
    // The later owners were set directly through SetOwner and not through the component list, so
    // the renderer is still told to drop the probe before it leaves the stack.
    renderer->RemoveComponent(p);
}

// A post-processor runs if it is active or marked to execute regardless; only when both are false
// is it skipped. The closing hook belongs to the run, so a skipped post-processor fires none.
TEST_F(PostProcessTest, TheLoopRunsActiveOrAlwaysExecutedPostProcessors) {
    Make();
    Probe p;
    renderer->AddComponent(&p);
    HookNotes notes;
    struct Case {
        bool active, always;
        int executes;
    } cases[] = {{true, false, 1}, {false, true, 1}, {false, false, 0}};
    for (const Case& c : cases) {
        p.SetActive(c.active);
        p.m_bAlwaysExecute = c.always;
        // The probe, the notes and the recorder outlive each case, so all three are reset or the
        // counts would add up across cases.
        p.executes = 0;
        notes.hooks.clear();
        Vision::Recorder.Clear();
        RunContext(p.GetTargetContext());
        EXPECT_EQ(p.executes, c.executes);
        EXPECT_EQ(notes.hooks, c.executes ? std::vector<unsigned int>{8388608} : std::vector<unsigned int>{});
        // The recorder must tell the same story as the callback: one hook line for an executed run
        // and none for a skipped one.
        EXPECT_EQ(Vision::Recorder.GetLines(VREC_HOOK).size(), size_t(c.executes));
    }
    renderer->RemoveComponent(&p);
}

TEST_F(PostProcessTest, TargetContextsFollowTheConvention) {
    Make();
    // The view values are set before the probe is attached, because the context takes them over
    // when it is created.
    renderer->SetFOV(80, 60);
    renderer->SetClipPlanes(7, 900);
    Probe p(VBUFFERFLAG_ACCUMULATION, 10000500.0f);
    renderer->AddComponent(&p);
    VisRenderContext_cl* c = p.GetTargetContext();
    ASSERT_NE(c, nullptr);
    VisRenderContext_cl* ref = renderer->GetGBufferContext();
    EXPECT_TRUE(renderer->GetContextContainer()->Contains(c));
    EXPECT_EQ(c->GetRenderFlags(), 0x1234);
    EXPECT_EQ(c->GetCamera(), ref->GetCamera());
    EXPECT_EQ(c->GetVisibilityCollector(), nullptr);
    EXPECT_EQ(c->GetRenderTarget(0), renderer->GetAccumulationTarget());
    EXPECT_EQ(c->GetRenderTarget(1), nullptr);
    EXPECT_EQ(c->GetDepthStencilTarget(), renderer->GetDepthStencilTarget());
    EXPECT_EQ(c->GetUserData(), &p);
    EXPECT_EQ(c->GetPriority(), 10000500.0f);
    float fx, fy, rfx, rfy, n, f;
    c->GetFOV(fx, fy);
    // The expected angles are the final ones of the G-buffer context, not the 80 and 60 passed in,
    // so the test follows whatever the renderer makes of them.
    ref->GetFinalFOV(rfx, rfy);
    EXPECT_EQ(fx, rfx);
    EXPECT_EQ(fy, rfy);
    c->GetClipPlanes(n, f);
    EXPECT_EQ(n, 7.0f);
    EXPECT_EQ(f, 900.0f);
    EXPECT_TRUE(c->GetRenderingEnabled());
    // The source textures follow from the required flags: one buffer asked for gives one source,
    // here the accumulation target.
    EXPECT_EQ(p.GetNumSourceTextures(), 1);
    EXPECT_EQ(p.GetSourceTexture(0), renderer->GetAccumulationTarget());
    // A rebuild makes a fresh one in the fresh node contexts.
    renderer->Rebuild();
    EXPECT_TRUE(renderer->GetContextContainer()->Contains(p.GetTargetContext()));
    EXPECT_EQ(p.GetTargetContext()->GetRenderTarget(0), renderer->GetAccumulationTarget());
    renderer->RemoveComponent(&p);
    // The probe's context leaves the container with it, and the renderer's own two contexts
    // remain.
    EXPECT_EQ(renderer->GetContextContainer()->GetContextCount(), 2);
}

// The probe attached first has the highest priority value, 10002000, and so renders last. The
// other two share 10000500 and keep the order in which they were attached, which gives the labels
// 2, 3, 1.
TEST_F(PostProcessTest, ContextsRenderByPriorityEqualOnesInAttachmentOrder) {
    Make();
    Probe late(0, 10002000.0f), first(0, 10000500.0f), second(0, 10000500.0f);
    late.renderFlags = 1, first.renderFlags = 2, second.renderFlags = 3;
    for (Probe* p : {&late, &first, &second}) renderer->AddComponent(p);
    std::vector<int> order;
    // The frame's list also holds contexts that belong to no probe. They match nothing in the
    // inner loop and are left out of the order.
    for (VisRenderContext_cl* c : VisRenderer_GetFrameContexts())
        for (Probe* p : {&late, &first, &second})
            if (c == p->GetTargetContext()) order.push_back(p->renderFlags);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));
    for (Probe* p : {&late, &first, &second}) renderer->RemoveComponent(p);
}

// Channels are clamped to 0 to 1, scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and so
// 127, 1.2 gives 255 and -0.5 gives 0. Alpha comes out as 0, which matters to code that reads it
// as opacity.
TEST(ColorRefFromVector, ChannelsOf0To1) {
    struct Case {
        float v;
        uint8_t byte;
    } cases[] = {{0.0f, 0}, {0.5f, 127}, {1.0f, 255}, {1.2f, 255}, {-0.5f, 0}};
    for (const Case& c : cases) {
        const VColorRef r = ColorRefFromVector(VisVector_cl(c.v, c.v, c.v));
        EXPECT_EQ(r.r, c.byte) << c.v;
        EXPECT_EQ(r.g, c.byte) << c.v;
        EXPECT_EQ(r.b, c.byte) << c.v;
        EXPECT_EQ(r.a, 0) << c.v;
    }
    // The loop above uses the same value for all three channels and could not notice a swap. Three
    // different values can.
    const VColorRef mixed = ColorRefFromVector(VisVector_cl(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(mixed.r, 255);
    EXPECT_EQ(mixed.g, 127);
    EXPECT_EQ(mixed.b, 0);
}

// ---- the final passes ----

TEST_F(PostProcessTest, SimpleCopyTakesOverTheOutputContextAndGivesItBack) {
    Make();
    VisRenderContext_cl* out = Vision::Contexts.GetMainRenderContext();
    // The collector and the user data are made non-null on purpose, so that giving them back can
    // be told apart from merely resetting them to null.
    VisVisibilityCollector_cl collector;
    int userData = 0;
    const float priority = out->GetPriority();
    IVisRenderLoop_cl* loop = out->GetRenderLoop();
    out->SetVisibilityCollector(&collector);
    out->SetUserData(&userData);
    // The constructor attaches the copy to the renderer and initialises it, so the output context
    // has already been taken over when it returns.
    auto* copy = new VSimpleCopyPostprocess(renderer.get());
    EXPECT_TRUE(copy->IsInitialized());
    EXPECT_EQ(copy->GetTargetContext(), out);
    EXPECT_EQ(out->GetPriority(), 100000000.0f);
    EXPECT_EQ(out->GetVisibilityCollector(), nullptr);
    EXPECT_EQ(out->GetUserData(), copy);
    EXPECT_NE(out->GetRenderLoop(), loop);
    EXPECT_EQ(copy->GetSourceTexture(0), renderer->GetGBufferTarget(0));
    EXPECT_EQ(copy->GetNumSourceTextures(), 1);
    ASSERT_NE(copy->GetMask(), nullptr);
    ASSERT_NE(copy->GetMask()->GetTechnique(), nullptr);
    EXPECT_STREQ(copy->GetMask()->GetTechnique()->GetName(), "PlainCopy");
    EXPECT_EQ(copy->GetSavedPriority(), priority);
    // De-initialising returns all four borrowed settings (priority, loop, collector and user data)
    // and empties the saved slots, so the copy keeps no pointers to things it no longer looks
    // after.
    copy->DeInitializePostProcessor();
    EXPECT_EQ(out->GetPriority(), priority);
    EXPECT_EQ(out->GetRenderLoop(), loop);
    EXPECT_EQ(out->GetVisibilityCollector(), &collector);
    EXPECT_EQ(out->GetUserData(), &userData);
    EXPECT_EQ(copy->GetSavedPriority(), 0.0f);
    EXPECT_EQ(copy->GetSavedCollector(), nullptr);
    EXPECT_EQ(copy->GetSavedRenderLoop(), nullptr);
    EXPECT_EQ(copy->GetSavedUserData(), nullptr);
    EXPECT_EQ(copy->GetTargetContext(), nullptr);
    // The test holds no reference of its own, so the node may delete the copy here. All checks on
    // it have to come earlier.
    renderer->RemoveComponent(copy);
    // Both settings point to locals of this test, while the main context lives on, so they must be
    // cleared before the locals go out of scope.
    out->SetVisibilityCollector(nullptr);
    out->SetUserData(nullptr);
}

TEST_F(PostProcessTest, SimpleCopyDrawsMaskHookScreenMasksAndProfilingInThatOrder) {
    Make();
    new VSimpleCopyPostprocess(renderer.get());
    VisRenderContext_cl* out = Vision::Contexts.GetMainRenderContext();
    VisScreenMask_cl overlay;
    overlay.SetTextureObject(Vision::TextureManager.GetPlainWhiteTexture());
    HookNotes notes;
    for (int flags : {0, 4}) {
        for (bool active : {true, false}) {
            SCOPED_TRACE(flags);
            out->SetRenderFlags(flags);
            // The copy is the renderer's component at index 0, which holds because it is attached
            // right after the renderer is made.
            static_cast<VSimpleCopyPostprocess*>(renderer->GetComponent(0))->SetActive(active);
            Vision::Recorder.Clear();
            RunContext(out);
            std::vector<std::string> seen;
            // Other events, such as passes, are left out, so only the order of masks, hooks and
            // the profiling output is compared.
            for (const VisRecordedEvent_t& e : Vision::Recorder.GetEvents())
                if (e.kind == VREC_SCREENMASK || e.kind == VREC_HOOK ||
                    (e.kind == VREC_DRAW && e.name == "Profiling"))
                    seen.push_back(e.kind == VREC_DRAW ? "profiling" : e.ToString());
            std::vector<std::string> want = {"mask 'AccumulationBuffer' order 0", "hook 2097152"};
            // Bit 4 of the render flags lets the screen masks through. With flags 4 the overlay
            // comes after hook 2097152 and before the profiling output; with 0 it is missing and
            // the rest keeps its order.
            if (flags & 4) want.push_back("mask '<PlainWhite>' order 0");
            want.push_back("profiling");
            want.push_back("hook 8388608");
            EXPECT_EQ(seen, want) << "an inactive copy copies all the same";
        }
    }
    // The main context is shared, so its flags are put back for whatever uses it next.
    out->SetRenderFlags(0);
}

TEST_F(PostProcessTest, RendererCopiesAreInternal) {
    Make();
    VDeferredShadingCopy copy;
    VDeferredShadingFinalResolve resolve;
    struct Case {
        VPostProcessingBaseComponent* pp;
        const char* error;
    } cases[] = {
        {&copy,
         "VDeferredShadingCopy is only used internally and should not be explicitly attached to renderer "
         "nodes."},
        {&resolve,
         "VDeferredShadingFinalResolve is only used internally and should not be explicitly attached "
         "to renderer nodes."},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(c.pp->CanAttachToObject(renderer.get(), error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(c.pp->GetComponentFlags(), int(IVObjectComponent::VIS_OBJECTCOMPONENTFLAG_INTERNAL));
    }
    // The renderer attaches its own copy all the same, which makes its technique each
    // time it is initialised.
    auto* final = dynamic_cast<VDeferredShadingCopy*>(renderer->GetFinalOutputComponent());
    ASSERT_NE(final, nullptr);
    EXPECT_EQ(final->GetOwner(), renderer.get());
    VCompiledTechnique* first = final->GetTechnique();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "DeferredShadingCopy");
    // The extra reference keeps the old technique alive over the second initialisation. Without it
    // the new one could land at the same address, and the count could not be read afterwards.
    first->AddRef();
    final->InitializePostProcessor();
    EXPECT_NE(final->GetTechnique(), first);
    EXPECT_EQ(first->GetRefCount(), 1) << "the old technique is let go";
    first->Release();
    // Its Execute is the renderer's copy with depth.
    Vision::Recorder.Clear();
    // Execute is called here without a render loop, so the test has to provide the current context
    // itself.
    VisRenderContext_cl::SetCurrentContext(renderer->GetTranslucencyContext());
    final->Execute();
    VisRenderContext_cl::SetCurrentContext(nullptr);
    EXPECT_NE(Vision::Recorder.FindLast(VREC_PASS, "CopyWithDepthOutput"), nullptr);
    // The resolve draws nothing, and stays when the post-processors go.
    auto* kept = new VDeferredShadingFinalResolve(renderer.get(), renderer->GetAccumulationTarget(), nullptr);
    EXPECT_EQ(kept->GetSourceTexture(0), renderer->GetAccumulationTarget());
    Vision::Recorder.Clear();
    kept->Execute();
    EXPECT_TRUE(Vision::Recorder.GetEvents().empty());
    Probe probe;
    renderer->AddComponent(&probe);
    renderer->RemovePostProcessors();
    // The probe is gone, and the two left are the renderer's own final copy and the resolve added
    // above. The probe's own reference keeps it alive, so its owner can still be checked.
    EXPECT_EQ(renderer->GetComponentCount(), 2);
    EXPECT_EQ(probe.GetOwner(), nullptr);
}

// ---- tone mapping ----

// The colour matrix written out for a few settings.
TEST(ToneMappingMatrix, SaturationContrastBrightnessAndTint) {
    const VColorRef white(255, 255, 255, 255);
    float m[16];
    VPostProcessToneMapping::ComputeColorMatrix(1, 1, 0, white, m);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], identity[i], 1e-6f) << i;
    // No saturation: every row is the luminance weights.
    VPostProcessToneMapping::ComputeColorMatrix(0, 1, 0, white, m);
    // The three weights add up to 1 (0.3086 + 0.6094 + 0.082), so a grey input keeps its
    // brightness when the saturation is 0.
    for (int row = 0; row < 3; ++row) {
        EXPECT_NEAR(m[row * 4 + 0], 0.3086f, 1e-6f);
        EXPECT_NEAR(m[row * 4 + 1], 0.6094f, 1e-6f);
        EXPECT_NEAR(m[row * 4 + 2], 0.082f, 1e-6f);
        EXPECT_NEAR(m[row * 4 + 3], 0.0f, 1e-6f);
    }
    // Contrast 2 doubles around mid-grey: offset -0.5; brightness adds to the offset.
    VPostProcessToneMapping::ComputeColorMatrix(1, 2, 0.25f, white, m);
    // The matrix is stored row by row, so m[3] and m[11] are the offsets of the first and third
    // rows. Contrast 2 gives 0.5 * (1 - 2) = -0.5, and the brightness of 0.25 lifts that to -0.25.
    EXPECT_NEAR(m[0], 2.0f, 1e-6f);
    EXPECT_NEAR(m[3], -0.25f, 1e-6f);
    EXPECT_NEAR(m[11], -0.25f, 1e-6f);
    // A tint scales each output row by its channel.
    VPostProcessToneMapping::ComputeColorMatrix(0.5f, 1, 0, VColorRef(255, 128, 0), m);
    float plain[16];
    // The same settings with a white tint serve as the reference. The first row must then match
    // it, the second be 128 / 255 (about 0.502) of it, and the third be zero.
    VPostProcessToneMapping::ComputeColorMatrix(0.5f, 1, 0, white, plain);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(m[c], plain[c], 1e-6f);
        EXPECT_NEAR(m[4 + c], plain[4 + c] * 128.0f / 255.0f, 1e-6f);
        EXPECT_NEAR(m[8 + c], 0.0f, 1e-6f);
    }
    EXPECT_EQ(m[15], 1.0f);
}

// The expected values fit 1 - 0.5^(time / feedback): equal times give 0.5 and twice the feedback
// time gives 0.75. A very short frame would give almost 0, so the weight is held at 0.1 and the
// picture keeps moving towards the new frame.
TEST(ToneMappingBlurWeight, HalfAtTheFeedbackTimeAndNeverBelowATenth) {
    EXPECT_NEAR(VPostProcessToneMapping::BlurWeight(0.1f, 0.1f), 0.5f, 1e-6f);
    EXPECT_NEAR(VPostProcessToneMapping::BlurWeight(0.2f, 0.1f), 0.75f, 1e-6f);
    EXPECT_NEAR(VPostProcessToneMapping::BlurWeight(100.0f, 0.1f), 1.0f, 1e-6f);
    EXPECT_EQ(VPostProcessToneMapping::BlurWeight(0.016f, 10000.0f), 0.1f);
    EXPECT_EQ(VPostProcessToneMapping::BlurWeight(0.0f, 5.0f), 0.1f);
}

// Adds a tone mapper to the renderer. MakeToneMapping has to run before PassConstant or any use of
// tm, which is a plain pointer to a component held by the renderer and is not to be used after its
// removal.
class ToneMappingTest : public PostProcessTest {
protected:
    VPostProcessToneMapping* tm = nullptr;
    void MakeToneMapping(int mode = VPostProcessToneMapping::SCALE, float feedback = 0) {
        Make();
        // Saturation 1, contrast 1 and brightness 0 leave colours unchanged, so only the mode and
        // the feedback differ between tests that start here.
        tm = new VPostProcessToneMapping(renderer.get(), mode, 1, 1, 0, feedback);
    }
    // A 2 x 2 x 2 volume DDS.
    void PutVolume(const char* name) {
        // The 128 bytes are the 4-byte magic and a 124-byte header. Offsets below count from the
        // magic, and fields left alone stay zero.
        std::vector<uint8_t> d(128, 0);
        auto put = [&](size_t at, uint32_t v) {
            // Written lowest byte first, as the format wants, whatever the byte order of the
            // machine.
            for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
        };
        std::memcpy(d.data(), "DDS ", 4);
        put(4, 124), put(8, 0x1007 | 0x800000), put(12, 2), put(16, 2), put(24, 2), put(28, 1);
        put(76, 32), put(80, 0x41), put(88, 32);
        put(92, 0x00FF0000), put(96, 0x0000FF00), put(100, 0x000000FF), put(104, 0xFF000000);
        put(108, 0x1008), put(112, 0x200000);
        // Eight texels of 4 bytes follow the header. By the masks above the first byte is blue, so
        // blue alternates between 0 and 255 along the width while red and green stay 0.
        for (int i = 0; i < 8; ++i) d.insert(d.end(), {uint8_t(i & 1 ? 255 : 0), 0, 0, 255});
        streams.Put(name, d);
    }
    const float* PassConstant(const char* name) {
        // The technique is fetched anew on each call, because changing the settings can replace
        // it. The result is null without a technique, and callers also treat it as null when the
        // shader has no such constant.
        VCompiledTechnique* t = tm->GetMainMask()->GetTechnique();
        return t ? t->GetShader(0)->GetConstantBuffer().GetParameterF(name) : nullptr;
    }
};

TEST_F(ToneMappingTest, InactiveOnlyForAnIdentityWithoutBlurOrModes) {
    MakeToneMapping(VPostProcessToneMapping::OFF);
    EXPECT_TRUE(tm->IsInactive());
    // Even a brightness of 0.001 makes the matrix differ from the identity, so the pass has work
    // to do. The following steps then vary the feedback and the mode alone.
    tm->SetToneMapping(VPostProcessToneMapping::OFF, 1, 1, 0.001f, VColorRef(255, 255, 255), 0);
    EXPECT_FALSE(tm->IsInactive());
    tm->SetToneMapping(VPostProcessToneMapping::OFF, 1, 1, 0, VColorRef(255, 255, 255), 0.5f);
    EXPECT_FALSE(tm->IsInactive());
    tm->SetToneMapping(VPostProcessToneMapping::SCALE, 1, 1, 0, VColorRef(255, 255, 255), 0);
    EXPECT_FALSE(tm->IsInactive());
    tm->SetToneMapping(VPostProcessToneMapping::OFF, 1, 1, 0, VColorRef(255, 255, 255), 0);
    EXPECT_TRUE(tm->IsInactive());
    // Switching the component off outweighs its settings: the mode and saturation set next would
    // otherwise count as work.
    tm->SetActive(false);
    tm->SetToneMapping(VPostProcessToneMapping::SCALE, 2, 1, 0, VColorRef(255, 255, 255), 0);
    EXPECT_TRUE(tm->IsInactive());
}

TEST_F(ToneMappingTest, TechniqueByModeFeedbackActivityAndGrading) {
    PutVolume("Textures/lut.dds");
    MakeToneMapping();
    // The mode picks the family and a feedback above 0 picks its blurring variant. Grading without
    // a table, a mode outside 0 to 3 and an inactive component all fall back to the plain copy,
    // even with feedback.
    struct Case {
        int mode;
        float feedback;
        bool active, grading;
        const char* technique;
    } cases[] = {
        {0, 0, true, false, "PlainCopy"},         {0, 1, true, false, "SimpleMotionBlur"},
        {1, 0, true, false, "ColorScale"},        {1, 1, true, false, "ColorScaleMotionBlur"},
        {2, 0, true, false, "ToneMapping"},       {2, 1, true, false, "ToneMappingBlur"},
        {3, 0, true, true, "ToneMappingGrading"}, {3, 1, true, true, "ToneMappingGradingBlur"},
        {3, 0, true, false, "PlainCopy"},         {3, 1, true, false, "PlainCopy"},
        {1, 1, false, false, "PlainCopy"},        {2, 0, false, true, "PlainCopy"},
        {-1, 0, true, false, "PlainCopy"},        {9, 1, true, false, "PlainCopy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technique + std::string(" mode ") + std::to_string(c.mode));
        tm->SetVariable("Grading3DTexture", c.grading ? "Textures/lut.dds" : "");
        tm->SetActive(c.active);
        Vision::Recorder.Clear();
        // The colour values are not neutral in any case, so a plain copy for mode 0 comes from the
        // mode and not from an identity matrix.
        tm->SetToneMapping(c.mode, 0.5f, 1.5f, 0.1f, VColorRef(255, 255, 255), c.feedback);
        VCompiledTechnique* t = tm->GetMainMask()->GetTechnique();
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->GetName(), c.technique);
        EXPECT_EQ(t->GetFlags(), 2);
        const bool blur = std::string(c.technique).find("Blur") != std::string::npos;
        EXPECT_EQ(tm->GetBlurFactorRegister() >= 0, blur);
        // Transparency depends on feedback and activity, not on the technique chosen. Mode 3 with
        // feedback but no table is a plain copy and still has transparency 2.
        EXPECT_EQ(tm->GetMainMask()->GetTransparency(), c.feedback > 0 && c.active ? 2 : 0);
        // Not every technique has this constant, and those without it are skipped. The grading
        // sampler below is handled the same way.
        if (const float* m = PassConstant("ColorTransform")) {
            for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], tm->GetColorMatrix()[i]) << i;
        }
        const int lut = t->GetShader(0)->GetSamplerIndexByName("GradingLUT");
        if (lut >= 0) {
            EXPECT_EQ(t->GetShader(0)->GetSamplerTexture(lut), tm->GetGradingTexture());
        }
    }
}

// No SetToneMapping call comes between the steps, so each change of technique seen here is made by
// SetVariable itself.
TEST_F(ToneMappingTest, GradingTextureSwitchesAtOnceAndOnlyByItsExactName) {
    PutVolume("Textures/lut.dds");
    streams.Put("Textures/flat.tga", rendertest::SolidTga(1, 2, 3, 255));
    MakeToneMapping(VPostProcessToneMapping::GRADING);
    EXPECT_STREQ(tm->GetTechniqueName(), "PlainCopy");
    tm->SetVariable("grading3dtexture", "Textures/lut.dds");
    EXPECT_EQ(tm->GetGradingTexture(), nullptr) << "the name is compared with its case";
    tm->SetVariable("Grading3DTexture", "Textures/lut.dds");
    ASSERT_NE(tm->GetGradingTexture(), nullptr);
    EXPECT_STREQ(tm->GetTechniqueName(), "ToneMappingGrading");
    tm->SetVariable("Grading3DTexture", "Textures/flat.tga");
    EXPECT_EQ(tm->GetGradingTexture(), nullptr) << "a flat picture is no grading table";
    EXPECT_STREQ(tm->GetTechniqueName(), "PlainCopy");
    // The table is loaded again first, so that the clearing which follows starts from a texture
    // that is set.
    tm->SetVariable("Grading3DTexture", "Textures/lut.dds");
    tm->SetVariable("Grading3DTexture", "");
    EXPECT_EQ(tm->GetGradingTexture(), nullptr);
    EXPECT_STREQ(tm->GetTechniqueName(), "PlainCopy");
}

TEST_F(ToneMappingTest, FirstBlurredFrameReplacesTheCopyThenTheWeightFollowsTheFrameTime) {
    MakeToneMapping(VPostProcessToneMapping::SCALE, 0);
    VisRenderContext_cl* out = Vision::Contexts.GetMainRenderContext();
    // One frame runs without blur, so the weight of 1 below comes from switching blur on and not
    // from this being the very first frame.
    RunContext(out);
    tm->SetToneMapping(VPostProcessToneMapping::SCALE, 1, 1, 0, VColorRef(255, 255, 255), 0.05f);
    ASSERT_GE(tm->GetBlurFactorRegister(), 0);
    RunContext(out);
    // A weight of 1 takes the new frame in full, so nothing old or undefined in the blur copy can
    // show through.
    EXPECT_EQ(PassConstant("BlurFactor")[0], 1.0f);
    RunContext(out);
    EXPECT_EQ(PassConstant("BlurFactor")[0],
              VPostProcessToneMapping::BlurWeight(Vision::Timer.GetTimeDifference(), 0.05f));
    // Off and on again: the next blurred frame starts afresh.
    tm->SetToneMapping(VPostProcessToneMapping::SCALE, 1, 1, 0, VColorRef(255, 255, 255), 0);
    // By the half-weight rule any frame shorter than 2 seconds would get less than 0.5 here, so a
    // weight of 1 shows that the history was dropped.
    tm->SetToneMapping(VPostProcessToneMapping::SCALE, 1, 1, 0, VColorRef(255, 255, 255), 2.0f);
    RunContext(out);
    EXPECT_EQ(PassConstant("BlurFactor")[0], 1.0f);
    // A feedback that is not a number blurs nothing.
    tm->SetToneMapping(VPostProcessToneMapping::SCALE, 1, 1, 0, VColorRef(255, 255, 255),
                       std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(tm->GetFeedback(), 0.0f);
    EXPECT_STREQ(tm->GetTechniqueName(), "ColorScale");
}

// The blur copy's mask is drawn before the scene's in every case. Profiling appears only with bit
// 0x800 and then before hook 2097152, unlike the simple copy, which draws it near the end whatever
// the flags.
TEST_F(ToneMappingTest, ExecuteOrderFollowsTheRenderFlags) {
    MakeToneMapping(VPostProcessToneMapping::SCALE, 1.0f);
    VisRenderContext_cl* out = Vision::Contexts.GetMainRenderContext();
    VisScreenMask_cl overlay;
    overlay.SetTextureObject(Vision::TextureManager.GetPlainWhiteTexture());
    HookNotes notes;
    for (int flags : {0, 4, 0x800 | 4}) {
        SCOPED_TRACE(flags);
        out->SetRenderFlags(flags);
        Vision::Recorder.Clear();
        RunContext(out);
        std::vector<std::string> seen;
        for (const VisRecordedEvent_t& e : Vision::Recorder.GetEvents())
            if (e.kind == VREC_SCREENMASK || e.kind == VREC_HOOK ||
                (e.kind == VREC_DRAW && e.name == "Profiling"))
                seen.push_back(e.kind == VREC_DRAW ? "profiling" : e.ToString());
        std::vector<std::string> want = {"mask '<MotionBlurTempTexture>' order 0",
                                         "mask 'AccumulationBuffer' order 0"};
        if (flags & 0x800) want.push_back("profiling");
        want.push_back("hook 2097152");
        if (flags & 4) want.push_back("mask '<PlainWhite>' order 0");
        want.push_back("hook 8388608");
        EXPECT_EQ(seen, want);
    }
    out->SetRenderFlags(0);
}

TEST_F(ToneMappingTest, InitialisationTakesTheOutputContextAndKeepsTheBlurCopy) {
    MakeToneMapping();
    VisRenderContext_cl* out = Vision::Contexts.GetMainRenderContext();
    EXPECT_EQ(tm->GetTargetContext(), out);
    EXPECT_EQ(out->GetPriority(), 100000000.0f);
    // The tone mapper takes over as the renderer's final output, the place otherwise held by the
    // renderer's own copy.
    EXPECT_EQ(renderer->GetFinalOutputComponent(), tm);
    ASSERT_NE(tm->GetMotionBlurCopy(), nullptr);
    EXPECT_STREQ(tm->GetMotionBlurCopy()->GetFilename(), "<MotionBlurTempTexture>");
    EXPECT_EQ(tm->GetMotionBlurCopy()->GetTextureWidth(), out->GetWidth());
    // Values set before initialisation wait for it.
    tm->DeInitializePostProcessor();
    EXPECT_EQ(out->GetRenderLoop(), nullptr);
    EXPECT_EQ(tm->GetMainMask(), nullptr);
    tm->SetToneMapping(VPostProcessToneMapping::SCALE_MAP, 2, 1, 0, VColorRef(255, 255, 255), 0);
    // The public colour values change at once, but the mode is kept back while there is nothing
    // initialised to apply it to. The later initialisation therefore uses the old mode with the
    // new saturation.
    EXPECT_EQ(tm->GetMode(), VPostProcessToneMapping::SCALE) << "not stored before initialisation";
    EXPECT_EQ(tm->Saturation, 2.0f);
    tm->InitializePostProcessor();
    EXPECT_STREQ(tm->GetTechniqueName(), "ColorScale");
    // With saturation 2 the first entry is 0.3086 * (1 - 2) + 2, about 1.691, which shows that the
    // value set while de-initialised was picked up.
    EXPECT_NEAR(tm->GetColorMatrix()[0], 2.0f - 0.3086f, 1e-5f);
}

// ---- saved forms ----

std::vector<uint8_t> PostprocessSaveBoth(VDeferredRenderingSystem& r, VPostProcessingBaseComponent& pp) {
    // The node goes in before its component, and reading has to take them out in the same order.
    // Sharing one archive lets the component's owner come back as the very node read before it.
    VArchive ar;
    ar.WriteObject(&r);
    ar.WriteObject(&pp);
    return ar.GetData();
}

TEST_F(ToneMappingTest, SavedFormRoundTripsAndRebuildsTheMatrix) {
    // Registers the classes so that the archive can create them by name. It has to stay alive
    // until the last object has been read.
    VRenderPipelineModule module;
    PutVolume("Textures/lut.dds");
    MakeToneMapping(VPostProcessToneMapping::SCALE_MAP, 0.25f);
    tm->SetVariable("Grading3DTexture", "Textures/lut.dds");
    tm->SetToneMapping(VPostProcessToneMapping::SCALE_MAP, 0.7f, 1.3f, 0.05f, VColorRef(250, 200, 100, 255),
                       0.25f);
    const std::vector<uint8_t> saved = PostprocessSaveBoth(*renderer, *tm);
    // The node may delete the tone mapper here, so tm is not used again in this test.
    renderer->RemoveComponent(tm);
    VArchive in(saved);
    auto* node = static_cast<VDeferredRenderingSystem*>(in.ReadObject());
    auto* back = static_cast<VPostProcessToneMapping*>(in.ReadObject());
    ASSERT_FALSE(in.HasError());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetOwner(), node);
    EXPECT_TRUE(back->IsInitialized());
    EXPECT_EQ(back->GetMode(), VPostProcessToneMapping::SCALE_MAP);
    EXPECT_EQ(back->Contrast, 1.3f);
    EXPECT_EQ(back->TintColor.g, 200);
    ASSERT_NE(back->GetGradingTexture(), nullptr);
    EXPECT_STREQ(back->GetTechniqueName(), "ToneMappingBlur");
    // Saving the copies again must give the same bytes, which also covers the fields that have no
    // check of their own.
    EXPECT_EQ(PostprocessSaveBoth(*node, *back), saved);
    node->RemoveComponent(back);

    // Version 0 has no grading reference; the stored matrix is rebuilt from the values.
    VArchive old;
    // The first byte is the version and the second the active flag. The sixteen nines after them
    // stand for a stored matrix that cannot come from the saved values, so a rebuild is easy to
    // see.
    old << uint8_t(0) << uint8_t(1);
    for (int i = 0; i < 16; ++i) old << 9.0f;
    old << int32_t(VPostProcessToneMapping::SCALE) << 0.0f << 0.0f << 1.0f << 0.0f;
    VColorRef(255, 255, 255, 255).SerializeX(old);
    old.WriteObject(nullptr);
    VPostProcessToneMapping fresh;
    fresh.AddRef();
    VArchive read(old.GetData());
    fresh.Serialize(read);
    ASSERT_FALSE(read.HasError());
    // Nothing may be left over. An older form read as if it had the grading reference would lose
    // its place in the bytes.
    EXPECT_EQ(read.GetRemaining(), 0u);
    EXPECT_EQ(fresh.Saturation, 0.0f);
    EXPECT_EQ(fresh.GetColorMatrix()[0], 9.0f) << "no node: not initialised, matrix as read";
    renderer->AddComponent(&fresh);
    // The saved saturation is 0, so the first entry becomes the red luminance weight in place of
    // the 9 read from the archive.
    EXPECT_NEAR(fresh.GetColorMatrix()[0], 0.3086f, 1e-6f) << "initialisation rebuilds it";
    renderer->RemoveComponent(&fresh);
    // The node came out of the archive and belongs to the test, so it is deleted here once its
    // tone mapper has been removed.
    delete node;
}

TEST_F(ToneMappingTest, DamagedFormsChangeNothing) {
    MakeToneMapping(VPostProcessToneMapping::SCALE_MAP, 0);
    VArchive good;
    // Version 1, stored as inactive. A new tone mapper is active with saturation 1, so both values
    // checked below differ from the stored ones and would reveal a partial load.
    good << uint8_t(1) << uint8_t(0);
    for (int i = 0; i < 16; ++i) good << 0.5f;
    good << int32_t(2);
    good.WriteProxyObject("Texture3D", "");
    good << 3.0f << 0.1f << 0.2f << 0.3f;
    VColorRef(1, 2, 3, 4).SerializeX(good);
    good.WriteObject(nullptr);
    const std::vector<uint8_t>& bytes = good.GetData();
    VPostProcessToneMapping target;
    // Tries each shorter length, from no bytes to one short of the whole. The same target is used
    // throughout, so a value changed by one cut would still show at the next.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        VArchive ar(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        target.Serialize(ar);
        EXPECT_TRUE(ar.HasError()) << cut;
        EXPECT_EQ(target.Saturation, 1.0f) << cut;
        EXPECT_TRUE(target.IsActive()) << cut;
    }
    std::vector<uint8_t> newer = bytes;
    // The version is the first byte, and the rest stays valid, so the refusal can only come from
    // the version.
    newer[0] = VPostProcessToneMapping::kArchiveVersion + 1;
    VArchive ahead(newer);
    target.Serialize(ahead);
    EXPECT_TRUE(ahead.HasError()) << "a newer version is refused";
    EXPECT_EQ(target.Saturation, 1.0f);
    EXPECT_TRUE(target.IsActive());
    VArchive whole(bytes);
    // The uncut bytes load into the same target, which shows that the errors above came from the
    // cuts and the version and not from the data. The saturation is the second of the four floats,
    // 0.1.
    target.Serialize(whole);
    EXPECT_FALSE(whole.HasError());
    EXPECT_EQ(target.Saturation, 0.1f);
    EXPECT_FALSE(target.IsActive());
}

TEST_F(PostProcessTest, SimpleCopySavedFormReattaches) {
    VRenderPipelineModule module;
    Make();
    auto* copy = new VSimpleCopyPostprocess(renderer.get());
    // Inactive is not the default, so finding it again after loading proves that the flag was
    // saved. It does not hinder initialisation, as the check on the loaded copy shows.
    copy->SetActive(false);
    const std::vector<uint8_t> saved = PostprocessSaveBoth(*renderer, *copy);
    EXPECT_EQ(saved.back() != 0 || saved.size() > 2, true);
    renderer->RemoveComponent(copy);
    VArchive in(saved);
    auto* node = static_cast<VDeferredRenderingSystem*>(in.ReadObject());
    auto* back = static_cast<VSimpleCopyPostprocess*>(in.ReadObject());
    ASSERT_FALSE(in.HasError());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetOwner(), node);
    EXPECT_FALSE(back->IsActive());
    EXPECT_TRUE(back->IsInitialized());
    EXPECT_EQ(PostprocessSaveBoth(*node, *back), saved);
    node->RemoveComponent(back);
    delete node;
}

} // namespace
