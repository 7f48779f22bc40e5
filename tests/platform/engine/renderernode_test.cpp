// Render targets, contexts drawing into them and renderer nodes, without GL: refusals,
// the cleared values read back, the frame's context order, activation, the node helper's
// geometry.

#include "media_fixture.h"

#include "platform/engine/vapp.h"
#include "platform/engine/vcallback.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderernode.h"

#include "../os/tempdir.h"

#include <cmath>
#include <string>

namespace {

// Drives render targets, contexts and renderer nodes, and judges them by three traces they leave:
// the lines in Vision::Recorder, the reports in g_reports and the texels read back on the CPU. The
// RenderTargets fixture switches the recorder on around each of its tests, which bind targets to
// contexts or hang contexts on a node, run a context switch or a whole frame, and compare the
// recorded lines in order. Target hands out textures with one reference owned by the caller, so
// each test pairs it with a Release. The last test needs no recorder and uses the plain media
// fixture.
VisRenderableTexture_cl* Target(const char* name, int w, int h, int format) {
    VisRenderableTextureConfig_t cfg;
    cfg.m_iWidth = w, cfg.m_iHeight = h, cfg.m_eFormat = format;
    VisRenderableTexture_cl* t = Vision::TextureManager.CreateRenderableTexture(name, cfg);
    // Creation itself leaves no counted reference: with this one the count is 1, and each context
    // slot that holds the target adds another.
    if (t) t->AddRef();
    return t;
}

// The recorder is global, so it is emptied on both sides of a test; lines left by one test would
// otherwise break the exact comparisons of the next.
class RenderTargets : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        Vision::Recorder.Clear();
        Vision::Recorder.SetEnabled(true);
    }
    void TearDown() override {
        Vision::Recorder.SetEnabled(false);
        Vision::Recorder.Clear();
        // Undoes the refusal set by the first test here rather than in its body, so that it is
        // lifted even when an ASSERT leaves the test early.
        Vision::Renderer.SetRenderTargetFormatRefused(VTF_R16G16B16A16F, false);
        MediaTest::TearDown();
    }
};

TEST_F(RenderTargets, UsableFormatsAndRefusalsWithOneWarningEach) {
    for (int format : {VTF_R8G8B8A8, VTF_L8, VTF_R16G16B16A16F, VTF_DEPTH_SHADOW, VTF_DEPTH_SPEC,
                       VTF_DEPTHSTENCIL_SHADOW, VTF_DEPTHSTENCIL}) {
        // The format number goes into the name, as in "<ok2>" for VTF_R8G8B8A8, so that no request
        // shares its name with another.
        VisRenderableTexture_cl* t = Target(("<ok" + std::to_string(format) + ">").c_str(), 8, 4, format);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->IsUsable()) << format;
        t->Release();
    }
    EXPECT_TRUE(g_reports.empty());
    EXPECT_TRUE(Vision::Renderer.SupportsIndependentMRTBitDepths());

    // This format passed in the loop above; from here on the same request has to fail, which the
    // last case below checks.
    Vision::Renderer.SetRenderTargetFormatRefused(VTF_R16G16B16A16F, true);
    EXPECT_FALSE(Vision::Renderer.IsRenderTargetFormatSupported(VTF_R16G16B16A16F));
    struct Case {
        int w, h, format;
        const char* warning;
    };
    // Each case breaks one rule only: the size cases use formats that are otherwise accepted, and
    // the format cases use a plain 8 x 8 size.
    for (const Case& c : {
             Case{0, 48, VTF_R8G8B8A8, "Render target '<bad>' (0 x 48, format 2) refused: size out of range"},
             Case{64, -1, VTF_R8G8B8A8,
                  "Render target '<bad>' (64 x -1, format 2) refused: size out of range"},
             Case{20000, 8, VTF_DEPTH_SPEC,
                  "Render target '<bad>' (20000 x 8, format 60) refused: size out of range"},
             Case{8, 8, 99,
                  "Render target '<bad>' (8 x 8, format 99) refused: format not usable as render target"},
             Case{8, 8, VTF_R16G16B16A16F,
                  "Render target '<bad>' (8 x 8, format 17) refused: format not usable as render target"},
         }) {
        // Emptied for each case, so that the comparison with a one-element vector proves exactly
        // one warning per request.
        g_reports.clear();
        VisRenderableTexture_cl* t = Target("<bad>", c.w, c.h, c.format);
        // A refusal still returns an object. Callers can't detect it by a null pointer and have to
        // ask IsUsable.
        ASSERT_NE(t, nullptr) << c.warning;
        EXPECT_FALSE(t->IsUsable());
        EXPECT_EQ(g_reports, std::vector<std::string>{c.warning});
        std::vector<float> px;
        EXPECT_FALSE(t->ReadBack(px));
        // Not found by its name: a later good request gets a target of its own.
        EXPECT_EQ(Vision::TextureManager.GetTextureObjectByName("<bad>"), nullptr);
        // Harmless on a context.
        VisRenderContext_cl ctx;
        ctx.SetRenderTarget(0, t);
        VisRenderer_BindContextTargets(ctx);
        VisRenderer_BeginContext(ctx);
        ctx.SetRenderTarget(0, nullptr);
        t->Release();
    }
}

TEST_F(RenderTargets, ClearedValuesReadBackAndTargetsAreRecorded) {
    VisRenderableTexture_cl* colour = Target("AccumulationBuffer", 64, 48, VTF_R8G8B8A8);
    VisRenderableTexture_cl* spec = Target("DepthSpecBuffer", 64, 48, VTF_DEPTH_SPEC);
    VisRenderableTexture_cl* depth = Target("DepthStencilTarget", 64, 48, VTF_DEPTHSTENCIL);
    VisRenderableTexture_cl* copy = Target("<copy>", 32, 32, VTF_R8G8B8A8);
    {
        // The context lives in an inner scope so that its destructor has run before the reference
        // counts are checked after it.
        VisRenderContext_cl ctx(nullptr, 90, 0, 64, 48);
        ctx.SetName("GBuffer");
        ctx.SetRenderTarget(0, colour);
        // Slots 1 and 2 stay empty on purpose: the recorded lines must name slots 0 and 3 and
        // nothing between them.
        ctx.SetRenderTarget(3, spec);
        ctx.SetDepthStencilTarget(depth);
        EXPECT_EQ(colour->GetRefCount(), 2);
        // Chosen to give exact fractions: 51/255 is 0.2 and 102/255 is 0.4. The recorder shows the
        // same colour as hex in the order RGBA, ff330066.
        ctx.SetClearColor(VColorRef(255, 51, 0, 102));
        ctx.Activate();
        EXPECT_NE(VisRenderContext_cl::GetCurrentContext(), &ctx) << "only after the pending switch";
        VisRenderContext_cl::PerformPendingContextSwitch();
        EXPECT_EQ(VisRenderContext_cl::GetCurrentContext(), &ctx);
        VisRenderer_BeginContext(ctx);
        // The whole log is compared, so order counts too: activation, colour targets by slot, the
        // depth target as slot -1, then the clear.
        EXPECT_EQ(Vision::Recorder.GetLines(),
                  (std::vector<std::string>{
                      "activate 'GBuffer'", "target 0 'AccumulationBuffer' format 2 64x48",
                      "target 3 'DepthSpecBuffer' format 60 64x48",
                      "target -1 'DepthStencilTarget' format 71 64x48", "clear 3 ff330066 1 0"}));
        struct Case {
            VisRenderableTexture_cl* t;
            int x, y;
            float want[4];
        };
        // Both colour slots take the clear colour, while the depth target reads back its cleared
        // depth of 1 in the first component. Texel (63, 47) is the last one of a 64 x 48 target.
        for (const Case& c :
             {Case{colour, 0, 0, {1.0f, 0.2f, 0.0f, 0.4f}}, Case{spec, 63, 47, {1.0f, 0.2f, 0.0f, 0.4f}},
              Case{depth, 10, 20, {1.0f, 0.0f, 0.0f, 1.0f}}}) {
            float v[4];
            ASSERT_TRUE(c.t->ReadTexel(c.x, c.y, v)) << c.t->GetFilename();
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(v[k], c.want[k], 1e-6) << c.t->GetFilename() << " " << k;
        }
        float v[4];
        // Column 64 is one past the last, and the read fails instead of clamping to column 63.
        EXPECT_FALSE(colour->ReadTexel(64, 0, v));
        // A copy of the current target hands its value on.
        Vision::Renderer.CopyToTexture(copy, 0, 0, 64, 48);
        ASSERT_TRUE(copy->ReadTexel(31, 31, v));
        EXPECT_NEAR(v[1], 0.2f, 1e-6);
        // The current context is static state and ctx is a local, so it is taken off before the
        // scope ends.
        VisRenderContext_cl::SetCurrentContext(nullptr);
    }
    EXPECT_EQ(colour->GetRefCount(), 1) << "the context let go of its targets";
    for (VisRenderableTexture_cl* t : {colour, spec, depth, copy}) t->Release();
}

TEST_F(RenderTargets, ContextMasksAndCustomProjection) {
    VisRenderContext_cl ctx(nullptr, 90, 0, 64, 48, 5, 1000, 1179649);
    EXPECT_EQ(ctx.GetRenderFlags(), 1179649);
    ctx.SetRenderFilterMask(2);
    ctx.SetRenderMask(2);
    ctx.SetExtraMask(0xFFFF0002u);
    EXPECT_EQ(ctx.GetRenderFilterMask(), 2u);
    EXPECT_EQ(ctx.GetExtraMask(), 0xFFFF0002u);
    // Kept by value, because the context's projection changes below and is compared with this
    // afterwards.
    const VisMatrix4x4_cl fromFov = ctx.GetProjectionMatrix();
    const VisMatrix4x4_cl identity;
    ctx.SetCustomProjectionMatrix(&identity);
    ASSERT_NE(ctx.GetCustomProjectionMatrix(), nullptr);
    EXPECT_EQ(ctx.GetProjectionMatrix().m[0], 1.0f);
    EXPECT_EQ(ctx.GetProjectionMatrix().m[14], 0.0f);
    // Null drops the custom matrix, and the projection made from the field of view comes back.
    ctx.SetCustomProjectionMatrix(nullptr);
    EXPECT_EQ(ctx.GetProjectionMatrix().m[14], fromFov.m[14]);
}

// A context that notes its deletion.
class NotingContext : public VisRenderContext_cl {
public:
    // The flag belongs to the caller and must outlive the context, since the destructor writes
    // through the pointer.
    explicit NotingContext(bool* gone) : m_pGone(gone) {}
    ~NotingContext() override { *m_pGone = true; }
    bool* m_pGone;
};

// Takes over the base's constructors and overrides nothing, so the tests see the base's own
// behaviour.
class TestNode : public IVRendererNode {
public:
    using IVRendererNode::IVRendererNode;
};

// Collects the object sent with each callback. The cast is unchecked, so register it only where
// the data is a VisObjectDataObject_cl.
class NodeChanges : public IVisCallbackHandler_cl {
public:
    std::vector<void*> nodes;
    void OnHandleCallback(IVisCallbackDataObject_cl* d) override {
        nodes.push_back(static_cast<VisObjectDataObject_cl*>(d)->m_pObject);
    }
};

TEST_F(RenderTargets, FrameRendersEngineAndNodeContextsByPriority) {
    // Set before the engine starts, and declared before app so that it outlives it.
    ostest::ScopedEnv headless("Q4_HEADLESS", "1");
    VisionApp_cl app;
    VisAppConfig cfg;
    cfg.workerThreads = 0, cfg.sleepMs = 0;
    ASSERT_TRUE(app.InitEngine(cfg));
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    TestNode node(main);
    NodeChanges changes;
    Vision::Callbacks.OnRendererNodeChanged.RegisterCallback(&changes);
    // The handler is registered before this call, which must notify it exactly once.
    VisRenderer_SetRendererNode(0, &node);
    EXPECT_EQ(VisRenderer_GetRendererNode(0), &node);
    EXPECT_EQ(changes.nodes, std::vector<void*>{&node});

    // The contexts made here are held by nobody but the container they are added to, so removing
    // one deletes it.
    auto make = [](const char* name, float priority) {
        auto* c = new VisRenderContext_cl();
        c->SetName(name);
        c->SetPriority(priority);
        return c;
    };
    bool bGone = false;
    auto* b = new NotingContext(&bGone);
    b->SetName("B");
    b->SetPriority(5);
    VisRenderContext_cl* a = make("A", 5);
    node.GetContextContainer()->AddContext(a);
    node.GetContextContainer()->AddContext(b);
    node.GetContextContainer()->AddContext(make("Shadow", -1));
    node.GetContextContainer()->AddContext(main); // already the engine's: rendered once
    // One reference is the engine's, the other the node container's.
    EXPECT_EQ(main->GetRefCount(), 2);
    VisRenderContext_cl engineCtx;
    engineCtx.SetName("Engine");
    engineCtx.SetPriority(5);
    // Added last, yet it renders before A and B at the same priority 5: on a tie the engine's own
    // contexts go first, then the node's in the order they were added.
    Vision::Contexts.AddContext(&engineCtx);

    Vision::Recorder.Clear();
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(Vision::Recorder.GetLines(VREC_CONTEXT_RENDER),
              (std::vector<std::string>{"context 'Shadow' priority -1", "context 'Main' priority 0",
                                        "context 'Engine' priority 5", "context 'A' priority 5",
                                        "context 'B' priority 5"}));
    // Switched off, and a context that removes another while the frame runs.
    node.SetContextActive(a, false);
    // Main has priority 0 and B has 5, so B is removed after the frame has begun but before its
    // turn. It must neither render nor be touched after its deletion.
    main->SetRenderHook([&](VisRenderContext_cl&) { node.GetContextContainer()->RemoveContext(b); });
    Vision::Recorder.Clear();
    ASSERT_TRUE(app.RunFrame());
    EXPECT_TRUE(bGone) << "the container held the last reference";
    EXPECT_EQ(Vision::Recorder.GetLines(VREC_CONTEXT_RENDER),
              (std::vector<std::string>{"context 'Shadow' priority -1", "context 'Main' priority 0",
                                        "context 'Engine' priority 5"}));
    // The hook has to go before the next frame, because b is deleted by now and the hook would
    // pass the dangling pointer again.
    main->SetRenderHook(nullptr);
    // A node switched off renders none of its contexts.
    node.SetRenderingEnabled(false);
    Vision::Recorder.Clear();
    ASSERT_TRUE(app.RunFrame());
    // Main and Engine remain. Main is also in the node's container, but the engine renders it
    // regardless of the node.
    EXPECT_EQ(Vision::Recorder.CountEvents(VREC_CONTEXT_RENDER), 2);

    node.GetContextContainer()->RemoveContext(main);
    EXPECT_EQ(main->GetRefCount(), 1) << "the engine keeps its own main context";
    // engineCtx, node and changes are locals, so each is unhooked from the engine's global lists
    // before it goes out of scope.
    Vision::Contexts.RemoveContext(&engineCtx);
    VisRenderer_SetRendererNode(0, nullptr);
    Vision::Callbacks.OnRendererNodeChanged.DeregisterCallback(&changes);
    app.DeInitEngine();
}

TEST_F(RenderTargets, NodeHelperGeometryFollowsTheReferenceContext) {
    VisRenderContext_cl out(nullptr, 90, 0, 64, 48, 5, 1000);
    TestNode node(&out);
    VRendererNodeHelper* h = node.GetRendererNodeHelper();
    const VisRenderVertex_t* q = h->GetScreenQuad();
    const VisRenderVertex_t* half = h->GetHalfSizeScreenQuad();
    float minX = 1e9f, maxX = -1e9f, maxY = -1e9f, halfMax = -1e9f;
    for (int i = 0; i < 6; ++i) {
        minX = std::min(minX, q[i].pos[0]), maxX = std::max(maxX, q[i].pos[0]),
        maxY = std::max(maxY, q[i].pos[1]);
        halfMax = std::max(halfMax, half[i].pos[0]);
        // The top of the view reads the top of a render target (v = 1).
        if (q[i].pos[1] == 0) {
            EXPECT_EQ(q[i].uv0[1], 1.0f);
        }
    }
    EXPECT_EQ(minX, 0.0f);
    EXPECT_EQ(maxX, 64.0f);
    EXPECT_EQ(maxY, 48.0f);
    EXPECT_EQ(halfMax, 32.0f);

    // Far corners: upper left, lower left, lower right, upper right (x forward, y left).
    const VisVector_cl* c = h->GetFrustumFarCorners();
    // At distance 1000 a horizontal angle of 90 degrees gives a half width of 1000 * tan 45 =
    // 1000, and the 64 x 48 aspect gives a half height of 1000 * 48 / 64 = 750.
    const float want[4][3] = {{1000, 1000, 750}, {1000, 1000, -750}, {1000, -1000, -750}, {1000, -1000, 750}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[i][k], want[i][k], 0.05f) << i << "," << k;
    out.SetSize(128, 48);
    node.OnViewPropertiesChanged();
    // The width stays fixed by the horizontal angle, so the wider view only lowers the height:
    // 1000 * 48 / 128 = 375.
    EXPECT_NEAR(h->GetFrustumFarCorners()[0].z, 375.0f, 0.05f);
    EXPECT_EQ(h->GetScreenQuad()[2].pos[0], 128.0f);

    // Light volumes enclose their shapes: every facet lies outside the unit sphere, every
    // cone facet outside the cone of half-angle 45 degrees.
    struct Volume {
        VisMeshBuffer_cl* mb;
        bool cone;
    };
    for (const Volume& v : {Volume{h->GetUnitSphereMesh(), false}, Volume{h->GetUnitConeMesh(), true}}) {
        ASSERT_NE(v.mb, nullptr);
        const int n = v.mb->GetVertexCount();
        ASSERT_EQ(n % 3, 0);
        ASSERT_GT(n, 0);
        const auto* f = reinterpret_cast<const float*>(v.mb->GetVertexData());
        // The stride is in bytes and is turned into floats; the reads below take the position from
        // the first three floats of each vertex.
        const int stride = v.mb->GetVertexDescriptor().m_iStride / 4;
        for (int t = 0; t < n; t += 3) {
            const VisVector_cl a(f[t * stride], f[t * stride + 1], f[t * stride + 2]);
            const VisVector_cl b(f[(t + 1) * stride], f[(t + 1) * stride + 1], f[(t + 1) * stride + 2]);
            const VisVector_cl cc(f[(t + 2) * stride], f[(t + 2) * stride + 1], f[(t + 2) * stride + 2]);
            VisVector_cl nrm = (b - a).Cross(cc - a);
            // Triangles without area have no normal to test and could not be normalised.
            if (nrm.GetLength() < 1e-6f) continue;
            nrm.Normalize();
            if (!v.cone) {
                // The dot product is the distance of the facet's plane from the origin. A facet
                // with its corners on the sphere would cut inside it and fall below 1; an
                // octahedron inscribed that way gives about 0.577. The absolute value makes the
                // winding irrelevant.
                EXPECT_GE(std::fabs(nrm.Dot(a)), 0.999f) << "sphere facet " << t / 3;
            } else {
                for (const VisVector_cl& p : {a, b, cc}) EXPECT_TRUE(p.x >= -1e-6f && p.x <= 1.0f + 1e-6f);
                // Side facets: the rim circle of radius 1 at x = 1 stays inside.
                const VisVector_cl m = (a + b + cc) * (1.0f / 3.0f);
                // The axis is x, so the vector from the axis to the facet's centre points
                // outwards, and a normal against it is turned round.
                if (nrm.Dot(m - VisVector_cl(m.x, 0, 0)) < 0) nrm = nrm * -1.0f; // outwards
                // Leaves out the flat base, whose normal runs along the axis.
                if (std::fabs(nrm.x) < 0.99f) {
                    // Of all points on the rim circle, the one at the normal's own angle reaches
                    // farthest along the normal. If it does not pass the plane, no other rim point
                    // does.
                    const float ang = std::atan2(nrm.z, nrm.y);
                    const VisVector_cl rim(1.0f, std::cos(ang), std::sin(ang));
                    EXPECT_LE(nrm.Dot(rim - a), 1e-4f) << "cone facet " << t / 3;
                }
            }
        }
    }
}

} // namespace

#include "platform/engine/vbitmap.h"

namespace {

// Curve lookups keep a program bitmap exempt from purging (flag 0x200) and stamped with
// the resource clock at each use.
TEST_F(MediaTest, NamedBitmapExemptFromPurgingKeepsItsLastUse) {
    // The clock is shared by all resources, so its value is put back at the end.
    const float before = VManagedResource::g_fGlobalTime;
    auto* lookup = new VisBitmap_cl("<CurveLookup>", 256, 1);
    lookup->SetResourceFlag(VRESOURCEFLAG_NOPURGING);
    auto* loose = new VisBitmap_cl("<Loose>", 2, 1);
    (void)loose;
    EXPECT_EQ(lookup->GetWidth(), 256);
    EXPECT_EQ(lookup->GetHeight(), 1);
    EXPECT_EQ(lookup->LookupTexelColor(255, 0), VColorRef(0, 0, 0, 255));
    VManagedResource::g_fGlobalTime = before + 12.5f;
    // The stamp is read before Release, so it is AddRef that must have set it. The pair leaves the
    // count as it was, and the bitmap stays unreferenced for the purge.
    lookup->AddRef();
    EXPECT_FLOAT_EQ(lookup->GetLastTimeUsed(), before + 12.5f);
    lookup->Release();
    EXPECT_EQ(VisBitmap_cl::GetManager().PurgeUnusedResources(), 1) << "only the loose one";
    EXPECT_EQ(VisBitmap_cl::GetManager().FindResource("<CurveLookup>"), lookup);
    // With the flag gone the same bitmap is purged, which shows that the flag alone had kept it.
    // The pointer must not be used after the purge.
    lookup->RemoveResourceFlag(VRESOURCEFLAG_NOPURGING);
    EXPECT_EQ(VisBitmap_cl::GetManager().PurgeUnusedResources(), 1);
    VManagedResource::g_fGlobalTime = before;
}

} // namespace
