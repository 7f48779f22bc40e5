/*
 * Draws a random kernel of points on the CPU, hands it to an occlusion shader, then blurs the
 * result and copies it into the target context. InitializePostProcessor builds what Execute needs
 * and DeInitializePostProcessor drops it, except the occlusion and filter techniques, which stay
 * held until replaced or destroyed. The two blur contexts and textures are crossed, so each draw
 * reads what the one before it wrote. The owner's normal buffer decides both the kernel's shape
 * and the technique names, so the owner must be attached before SetRange and SetSamples run.
 */
#include "render/postprocess/ssao.h"

#include "platform/engine/varchive.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/verror.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "render/deferred/deferredrenderingsystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

VIS_IMPLEMENT_CREATABLE(VPostProcessSSAO, VPostProcessingBaseComponent, &Vision::GetEngineModule(),
                        &VPostProcessSSAO::DefineVariables);

void VPostProcessSSAO::DefineVariables(VType& t) {
    using C = VPostProcessSSAO;
    // The enum fields hold a position in this list, not the number shown: "16" is position 1,
    // which SetSamples turns back into 8 << 1 = 16. The order of the list must therefore stay as
    // it is.
    VIS_VARIABLE(t, C, Samples, "Samples",
                 "Number of SSAO samples (higher settings produce higher quality, but lower performance)",
                 VULPTYPE_ENUM, "16", "8,16,32,64", 0);
    // The positions here must match FilterTechnique_e and kFilterNames, since the stored index
    // picks the shader technique directly.
    VIS_VARIABLE(t, C, FilterTechnique, "FilterTechnique",
                 "Filtering technique (ADAPTIVE is usually the best performance/quality compromise)",
                 VULPTYPE_ENUM, "ADAPTIVE", "GAUSSIAN,BILATERAL_5_SAMPLES,BILATERAL_9_SAMPLES,ADAPTIVE", 0);
    VIS_VARIABLE(t, C, Range, "Range",
                 "Size of the sphere around the pixel (in units) within which SSAO samples will be taken.",
                 VULPTYPE_FLOAT, "32.0", "Slider(0,512)", 0);
    VIS_VARIABLE(t, C, RangeFactor, "RangeFactor",
                 "Tweak value for reducing haloing artefacts. Larger values typically result in stronger "
                 "haloing artefacts.",
                 VULPTYPE_FLOAT, "0.0001", "Slider(0,0.1)", 0);
    VIS_VARIABLE(t, C, Offset, "Offset",
                 "Depth bias for SSAO. Tweak this value for reducing self-shadowing artefacts.",
                 VULPTYPE_FLOAT, "3.0", "Slider(0,16)", 0);
    // No limits are set here; the count is clamped to 0..kMaxBlurPasses wherever it is used.
    VIS_VARIABLE(t, C, NumBlurPasses, "NumBlurPasses",
                 "Number of blur passes for blurring the ambient occlusion result.", VULPTYPE_INT, "3", "",
                 0);
}

namespace {

// Shared by all instances: each kernel drawn moves the sequence on for the next one, whichever
// effect asks for it.
uint32_t g_kernelState = 1;

// Returns 0..32767, taken from bits 16 to 30 of the state because the low bits of such a generator
// repeat quickly. From state 1 the next state is 2745024, which gives 41.
int KernelRand() {
    g_kernelState = g_kernelState * 214013u + 2531011u;
    return int((g_kernelState >> 16) & 0x7FFF);
}

// Puts p into a slot that owns one reference; a null p just empties the slot. The new reference is
// taken before the old one is dropped, so storing the object already held cannot free it on the
// way.
template <class T>
void SsaoHold(T*& slot, T* p) {
    if (p) p->AddRef();
    if (slot) slot->Release();
    slot = p;
}

// Accepts null and techniques without passes, so callers need to test only the returned pass.
VCompiledShaderPass* SsaoFirstPass(VCompiledTechnique* t) {
    return t && t->GetShaderCount() > 0 ? t->GetShader(0) : nullptr;
}

// Frees a technique nobody took (they are made unowned, at no reference).
void Discard(VCompiledTechnique* t) {
    if (!t) return;
    t->AddRef();
    t->Release();
}

// A technique only counts when it has a pass to draw with.
VCompiledTechnique* Usable(VCompiledTechnique* t) {
    // Takes over an unowned technique: the caller gets back either one with a pass, still unowned,
    // or null after the useless one was freed. The result must then go to SsaoHold or Discard, or
    // it leaks.
    if (SsaoFirstPass(t)) return t;
    Discard(t);
    return nullptr;
}

// Sets one four-float register by name and does nothing without a pass.
void Put(VCompiledShaderPass* p, int stage, const char* name, float x, float y, float z, float w) {
    if (!p) return;
    const float v[4] = {x, y, z, w};
    p->GetConstantBuffer(stage)->SetSingleParameterF(name, v, 1);
}

// The engine's stage numbers for constants (one buffer in GLSL, kept apart for readers).
constexpr int kVertexStage = 0, kPixelStage = 1;
// Sampler groups: the G-buffer point-sampled and clamped, the noise point-sampled and repeated.
constexpr int kSsaoLinearClamp = 1, kSsaoPointClamp = 2, kPointWrap = 3;
// Positions as given: the screen mesh is already in clip space.
constexpr unsigned int kSsaoStreamsAsGiven = 0x10000000u;

// Indexed by FilterTechnique_e, so entry 3 is the one ADAPTIVE uses.
const char* const kFilterNames[4] = {"DeferredShadingSSAOBlur", "DeferredShadingSSAOBilateralFilter5",
                                     "DeferredShadingSSAOBilateralFilter9", "DeferredShadingSSAOGapfiller"};

// Returns a context with one reference that belongs to the caller; DeInitializePostProcessor gives
// it back. Automatic clearing is off, so Execute clears by hand where it needs to.
VisRenderContext_cl* MakeBlurContext(VisContextCamera_cl* camera, int w, int h, float nearClip,
                                     float farClip) {
    auto* c = new VisRenderContext_cl(nullptr, 90.0f, 90.0f, w, h, nearClip, farClip, 0);
    c->AddRef();
    c->SetVisibilityCollector(nullptr);
    c->SetCamera(camera);
    c->SetAutoClear(false);
    return c;
}

// Activation alone leaves the switch pending; it is carried out here so that the clears and draws
// that follow land in c's target.
void Switch(VisRenderContext_cl* c) {
    c->Activate();
    VisRenderContext_cl::PerformPendingContextSwitch();
}

} // namespace

// Affects only kernels drawn afterwards; an existing kernel stays until SetRange runs again. The
// same seed and the same calls give the same points.
void VPostProcessSSAO::SeedKernelRandom(uint32_t seed) {
    g_kernelState = seed;
}

// Leaves the effect unattached, with all kernel points at the centre until SetRange draws real
// ones.
VPostProcessSSAO::VPostProcessSSAO() : VPostProcessingBaseComponent(nullptr) {
    m_iRequiredBufferFlags = VBUFFERFLAG_DEPTH;
    m_fPriority = kPriority;
    for (VisVector_cl& p : m_kernel) p = VisVector_cl(0, 0, 0, 1);
}

// The settings are stored first because InitializePostProcessor reads them from the fields, and
// the owner is attached before SetRange because HasNormals asks it. Initialising calls SetRange
// again, so the kernel finally used comes from later numbers of the generator than the one drawn
// here.
VPostProcessSSAO::VPostProcessSSAO(IVRendererNode* owner, float range, int samplesIndex, int blurPasses,
                                   bool halfResolution, int filterTechnique)
    : VPostProcessSSAO() {
    Samples = samplesIndex;
    NumBlurPasses = blurPasses;
    m_bHalfResBlur = halfResolution;
    FilterTechnique = filterTechnique;
    RangeFactor = 0.0001f;
    Offset = 3.0f;
    Range = range;
    AttachToOwner(owner);
    SetRange(range);
    InitializePostProcessor();
}

// These three techniques outlive DeInitializePostProcessor, so their references are given back
// here.
VPostProcessSSAO::~VPostProcessSSAO() {
    DeInitializePostProcessor();
    SsaoHold<VCompiledTechnique>(m_pOcclusion, nullptr);
    SsaoHold<VCompiledTechnique>(m_pOcclusionSheared, nullptr);
    SsaoHold<VCompiledTechnique>(m_pFilter, nullptr);
}

// False without a deferred owner as well. SetRange and SetSamples both ask this, and their answers
// must agree: the kernel's shape has to suit the shader variant chosen.
bool VPostProcessSSAO::HasNormals() const {
    VDeferredRenderingSystem* node = GetDeferredOwner();
    return node && node->GetGBufferTarget(2);
}

// An ordinary centred projection has zeros in all these elements. The comparison is negated so
// that NaN counts as sheared too; an element 8 of 0.01, as an off-centre view may have, also
// returns true.
bool VPostProcessSSAO::IsProjectionSheared(const VisMatrix4x4_cl& projection) {
    for (int i : {1, 2, 4, 6, 8, 9})
        if (!(std::fabs(projection.m[i]) <= 0.0001f)) return true;
    return false;
}

void VPostProcessSSAO::SetRange(float range) {
    Range = range;
    // Neither a hang (no point of a sphere of no size would ever be accepted) nor NaN.
    if (!(range > 0.0f) || !std::isfinite(range)) {
        // Fills every point with the origin, so the constants sent later are still finite.
        for (VisVector_cl& p : m_kernel) p = VisVector_cl(0, 0, 0, 1);
        return;
    }
    if (HasNormals()) {
        for (VisVector_cl& p : m_kernel) {
            // Each coordinate runs from -16383 to 16384, and the length is zero only when all
            // three draws are exactly 16383.
            float x = float(KernelRand()) - 16383.0f, y = float(KernelRand()) - 16383.0f,
                  z = float(KernelRand()) - 16383.0f;
            const float length = std::sqrt(x * x + y * y + z * z);
            // The one draw with no direction points up rather than nowhere.
            if (length > 0.0f)
                x /= length, y /= length, z /= length;
            else
                x = 0, y = 0, z = 1;
            // The distance is drawn apart from the direction. With a range of 32, a draw of 0
            // gives 3.2 and a draw of 32767 gives 28.8 + 3.2 = 32, so no point sits on the pixel
            // itself.
            const float scale = float(KernelRand()) / 32767.0f * (range * 0.9f) + range * 0.1f;
            p = VisVector_cl(x * scale, y * scale, z * scale, 1.0f);
        }
        return;
    }
    // Points are drawn in a cube and kept only if they fall inside the sphere, which spreads them
    // evenly through its volume. About half the tries are rejected, so the count advances only on
    // acceptance and the number of draws taken from the generator varies.
    for (int accepted = 0; accepted < kKernelSize;) {
        const float x = (float(KernelRand()) - 16383.0f) * range / 16383.0f;
        const float y = (float(KernelRand()) - 16383.0f) * range / 16383.0f;
        const float z = (float(KernelRand()) - 16383.0f) * range / 16383.0f;
        if (std::sqrt(x * x + y * y + z * z) <= range) m_kernel[accepted++] = VisVector_cl(x, y, z, 1.0f);
    }
}

void VPostProcessSSAO::SetSamples(int samplesIndex) {
    Samples = samplesIndex;
    // Index 1 requests 16, so the loop below skips 64 and 32, tries 16 and then falls back to 8.
    // Index 9 is clamped to 3 and requests 64.
    const int requested = 8 << std::clamp(samplesIndex, 0, 3);
    const bool normals = HasNormals();
    VCompiledTechnique *plain = nullptr, *sheared = nullptr;
    for (int count : {64, 32, 16, 8}) {
        if (count > requested) continue;
        char name[96];
        // Without normals and with a count of 16 the two names are DeferredShadingSSAO16_NoNormals
        // and DeferredShadingSSAO16_NoNormals_ShearedMatrix.
        std::snprintf(name, sizeof name, "DeferredShadingSSAO%i%s", count, normals ? "" : "_NoNormals");
        plain = Usable(Vision::Shaders.CreateTechnique(name, nullptr, nullptr, 0));
        std::snprintf(name, sizeof name, "DeferredShadingSSAO%i%s", count,
                      normals ? "_ShearedMatrix" : "_NoNormals_ShearedMatrix");
        sheared = Usable(Vision::Shaders.CreateTechnique(name, nullptr, nullptr, 0));
        // At 8, the last count, a lone variant is kept rather than discarded, so the warnings
        // below name just the one that is missing.
        if (plain && sheared) break;
        // A count is only taken with both of its variants.
        if (count > 8) Discard(plain), Discard(sheared), plain = sheared = nullptr;
    }
    // The new techniques get their first reference here, and those of an earlier call are
    // released.
    SsaoHold(m_pOcclusion, plain);
    SsaoHold(m_pOcclusionSheared, sheared);
    if (!plain) Vision::Error.Warning("Could not create technique DeferredShadingSSAO. SSAO disabled");
    if (!sheared)
        Vision::Error.Warning("Could not create technique DeferredShadingSSAO_ShearedMatrix. SSAO disabled");
    // Clearing m_bValid makes later calls of InitializePostProcessor return before they create a
    // target context.
    if (!plain || !sheared) {
        m_bValid = false;
        SetActive(false);
    }
}

// With an index outside 0..3 or a missing technique the slot ends up empty, and Execute then skips
// the blur but still copies the occlusion.
void VPostProcessSSAO::SetFilterTechnique(int filter) {
    FilterTechnique = filter;
    VCompiledTechnique* t = nullptr;
    if (filter >= 0 && filter < 4)
        t = Usable(Vision::Shaders.CreateTechnique(kFilterNames[filter], nullptr, nullptr, 0));
    SsaoHold(m_pFilter, t);
    if (!m_pFilter) Vision::Error.Warning("Could not create SSAO filtering technique!");
}

// The target context is switched along with the component. Before initialisation there may be no
// context, and then only the component's own flag changes.
void VPostProcessSSAO::SetActive(bool on) {
    if (m_pTargetContext && m_pRendererNode) m_pRendererNode->SetContextActive(m_pTargetContext, on);
    VPostProcessingBaseComponent::SetActive(on);
}

// Techniques, blend mode and kernel are all derived from the variables during initialisation, so a
// running effect is torn down and rebuilt in full. Before initialisation the value is only stored
// and picked up later.
bool VPostProcessSSAO::SetVariable(const char* name, const char* value) {
    const bool ok = VPostProcessingBaseComponent::SetVariable(name, value);
    if (m_bIsInitialized) {
        DeInitializePostProcessor();
        InitializePostProcessor();
    }
    return ok;
}

// Returns without effect when there is no deferred owner or no target context, and can be called
// again later. m_bIsInitialized is set only at the very end, so Execute never sees a half-built
// state.
void VPostProcessSSAO::InitializePostProcessor() {
    if (m_bIsInitialized) return;
    VDeferredRenderingSystem* node = GetDeferredOwner();
    if (!node) return;
    if (!m_bValid) {
        // Disabled for good: it neither draws nor keeps a context of its own.
        SetActive(false);
        return;
    }
    CreateTargetContext(0);
    if (!m_pTargetContext) return;
    SetSourceTexture(0, node->GetDepthSpecTarget());
    // Null when the node has no normal buffer, the same condition HasNormals tests.
    SetSourceTexture(1, node->GetGBufferTarget(2));
    SetSourceTexture(2, node->GetDepthSpecTarget());
    m_iNumSourceTextures = 3;
    m_pTargetContext->GetSize(m_iTargetWidth, m_iTargetHeight);
    float nearClip = 0, farClip = 0;
    m_pTargetContext->GetClipPlanes(nearClip, farClip);
    // The library must be loaded before the CreateTechnique calls below, which look their
    // techniques up by name.
    Vision::Shaders.LoadShaderLibrary(kLibrary, 0);

    // Drawn again even if the range is unchanged, because the node now attached may call for the
    // other kernel shape.
    SetRange(Range);
    SetSamples(Samples);
    // Blur passes below 0 are read as none.
    const int passes = std::clamp(NumBlurPasses, 0, kMaxBlurPasses);
    // With no blur the occlusion pass draws straight onto the picture, so it has to multiply
    // rather than overwrite. This must follow SetSamples, which replaces both techniques.
    if (passes == 0)
        for (VCompiledTechnique* t : {m_pOcclusion, m_pOcclusionSheared})
            if (VCompiledShaderPass* p = SsaoFirstPass(t)) p->SetBlendMode("multiply");
    SetFilterTechnique(FilterTechnique);
    VCompiledTechnique* copy =
        Usable(Vision::Shaders.CreateTechnique("DeferredShadingSSAOCopy", nullptr, nullptr, 0));
    if (!copy) Vision::Error.Warning("Could not create technique DeferredShadingSSAOCopy");
    SsaoHold(m_pCopy, copy);
    SsaoHold(m_pNoise, Vision::TextureManager.Load2DTexture("noiseNormalMap.tga", VTM_FLAG_NO_MIPMAPS));

    // A target of one pixel still blurs into one pixel.
    m_iBlurWidth = std::max(m_bHalfResBlur ? m_iTargetWidth / 2 : m_iTargetWidth, 1);
    // A target of 1280x720 blurs at 640x360; a height of 1 halves to 0 and is raised back to 1,
    // which also keeps the divisions for the blur steps in Execute valid.
    m_iBlurHeight = std::max(m_bHalfResBlur ? m_iTargetHeight / 2 : m_iTargetHeight, 1);
    VisContextCamera_cl* camera =
        node->GetGBufferContext() ? node->GetGBufferContext()->GetCamera() : nullptr;
    // Stored without releasing anything: both slots are null here, since DeInitializePostProcessor
    // empties them and the flag at the top prevents a second run.
    m_pBlurContextA = MakeBlurContext(camera, m_iBlurWidth, m_iBlurHeight, nearClip, farClip);
    m_pBlurContextB = MakeBlurContext(camera, m_iBlurWidth, m_iBlurHeight, nearClip, farClip);
    SsaoHold(m_pBlurTextureA, GetPostProcessScratchTexture(m_iBlurWidth, m_iBlurHeight, 2, 0));
    SsaoHold(m_pBlurTextureB, GetPostProcessScratchTexture(m_iBlurWidth, m_iBlurHeight, 2, 1));
    // Crossed on purpose: context A draws into texture B and context B into texture A. A blur draw
    // can thus read one texture while it writes the other.
    m_pBlurContextA->SetRenderTarget(0, m_pBlurTextureB);
    m_pBlurContextB->SetRenderTarget(0, m_pBlurTextureA);
    m_bIsInitialized = true;
}

// Does nothing when not initialised, so the destructor may call it at any time. The occlusion and
// filter techniques are left alone here.
void VPostProcessSSAO::DeInitializePostProcessor() {
    if (!m_bIsInitialized) return;
    SsaoHold<VisRenderableTexture_cl>(m_pBlurTextureA, nullptr);
    SsaoHold<VisRenderableTexture_cl>(m_pBlurTextureB, nullptr);
    for (VisRenderContext_cl** c : {&m_pBlurContextA, &m_pBlurContextB}) {
        if (*c) (*c)->Release();
        *c = nullptr;
    }
    SsaoHold<VCompiledTechnique>(m_pCopy, nullptr);
    SsaoHold<VTextureObject>(m_pNoise, nullptr);
    m_bIsInitialized = false;
    RemoveTargetContext();
    ReleaseSourceTextures();
}

// The pass must not be null and must come from the variant that matches m_bProjectionSheared,
// which Execute sets just before.
void VPostProcessSSAO::SendConstants(VCompiledShaderPass* occlusion, const VisMatrix4x4_cl& projection) {
    // A missing noise texture counts as one pixel by one, so the reciprocals stay finite.
    const float noiseW = m_pNoise ? float(std::max(m_pNoise->GetTextureWidth(), 1)) : 1.0f;
    const float noiseH = m_pNoise ? float(std::max(m_pNoise->GetTextureHeight(), 1)) : 1.0f;
    Put(occlusion, kVertexStage, "InvTexSizeNoiseNormalMap", 1.0f / noiseW, 1.0f / noiseH, 0, 0);
    Put(occlusion, kVertexStage, "InvTexSize", m_iTargetWidth > 0 ? 1.0f / float(m_iTargetWidth) : 0.0f,
        m_iTargetHeight > 0 ? 1.0f / float(m_iTargetHeight) : 0.0f, 0, 0);
    Put(occlusion, kPixelStage, "fOcclusionParams", RangeFactor, Offset, 10000.0f, 0.0f);
    // Blurs that follow read each pixel's depth from the occlusion's own texel; without
    // them the occlusion multiplies the picture and must be grey.
    Put(occlusion, kPixelStage, "fPackDepth", std::clamp(NumBlurPasses, 0, kMaxBlurPasses) > 0 ? 1.0f : 0.0f,
        0, 0, 0);
    // The sheared variant receives the whole matrix as four registers. The plain one needs only
    // the two scales on the diagonal, as its cross terms are within the tolerance.
    IVConstantBuffer* pixel = occlusion->GetConstantBuffer(kPixelStage);
    if (m_bProjectionSheared)
        pixel->SetSingleParameterF("mProjectionMatrix", projection.m, 4);
    else
        Put(occlusion, kPixelStage, "fProjectionParams", projection.m[0], projection.m[5], 1.0f, 0.0f);
    // The shader's array size picks the sample count: send as many points as it holds.
    if (const VShaderConstantTableEntry* e = occlusion->GetConstantTable()->FindByName("fSpherePoints")) {
        // An array of 16 registers receives the first 16 kernel points, or 64 floats. The kernel
        // itself always holds 64 points, so a smaller technique needs no new draw.
        float points[kKernelSize * 4];
        const int n = std::clamp(e->iRegisterCount, 0, kKernelSize);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 4; ++k) points[i * 4 + k] = m_kernel[i][k];
        if (n > 0) pixel->SetSingleParameterF("fSpherePoints", points, n);
    }
}

// Blurs along one axis, from a texture into the other context's target. The filter must not be
// null, and from must not be the texture that into draws to.
void VPostProcessSSAO::BlurPass(VisRenderContext_cl* into, VisRenderableTexture_cl* from,
                                VCompiledShaderPass* filter, const float steps[4],
                                const VisRenderVertex_t* quad) {
    // The two bilateral filters read their step in the pixel shader, the others in the vertex
    // shader.
    const bool bilateral = FilterTechnique == BILATERAL_5_SAMPLES || FilterTechnique == BILATERAL_9_SAMPLES;
    filter->GetConstantBuffer(bilateral ? kPixelStage : kVertexStage)
        ->SetSingleParameterF("BlurSteps", steps, 1);
    Switch(into);
    VisRenderLoopHelper_cl& h = Vision::RenderLoopHelper;
    h.BeginOverlayRendering();
    h.DrawTexturedQuad(quad, from, filter);
    h.EndOverlayRendering();
}

void VPostProcessSSAO::Execute() {
    if (!m_bIsInitialized || !m_pTargetContext || !m_pRendererNode) return;
    VisRenderContext_cl* current = VisRenderContext_cl::GetCurrentContext();
    // Copied by value before any context switch: the scene's own matrix is needed here, and the
    // current context and its projection both change below.
    const VisMatrix4x4_cl projection = (current ? current : m_pTargetContext)->GetProjectionMatrix();
    m_bProjectionSheared = IsProjectionSheared(projection);
    VCompiledShaderPass* occlusion = SsaoFirstPass(m_bProjectionSheared ? m_pOcclusionSheared : m_pOcclusion);
    // Leaves before anything is cleared or drawn, so the picture stays as it was.
    if (!occlusion) return;
    SendConstants(occlusion, projection);

    const int passes = std::clamp(NumBlurPasses, 0, kMaxBlurPasses);
    VisRenderLoopHelper_cl& h = Vision::RenderLoopHelper;
    if (passes > 0) {
        // With blurs the occlusion goes to context B, that is into texture A, which the first blur
        // draw reads. Without blurs no switch is made and the occlusion draws into the context
        // already current.
        Switch(m_pBlurContextB);
        // White: no occlusion where nothing is drawn.
        h.ClearScreen(1, VColorRef(255, 255, 255, 0), 1.0f, 0, 1);
    }

    static const VisMatrix4x4_cl kIdentity;
    // Fetched after the switch, so the identity goes to the context that is really drawn into.
    // Context and renderer are both overridden, and both are reset after the mesh; otherwise later
    // draws would use the identity too.
    VisRenderContext_cl* into = VisRenderContext_cl::GetCurrentContext();
    if (into) into->SetCustomProjectionMatrix(&kIdentity);
    Vision::Renderer.SetCurrentProjectionMatrix(&kIdentity);
    h.BeginMeshRendering();
    h.AddMeshStreams(m_pRendererNode->GetRendererNodeHelper()->GetFullScreenMesh(),
                     0x1u | kSsaoStreamsAsGiven);
    h.SetMeshTransformationMatrix(kIdentity);
    h.BindMeshTexture(GetSourceTexture(0), 0, kSsaoPointClamp);
    h.BindMeshTexture(GetSourceTexture(1), 1, kSsaoPointClamp);
    h.BindMeshTexture(m_pNoise, 2, kPointWrap);
    // The depths once more, filtered, for the kernel's points between texels.
    h.BindMeshTexture(GetSourceTexture(0), 3, kSsaoLinearClamp);
    // Two triangles, six vertices, as a list.
    h.RenderMeshes(occlusion, 0, 0, 2, 6);
    h.EndMeshRendering();
    if (into) into->SetCustomProjectionMatrix(nullptr);
    Vision::Renderer.SetCurrentProjectionMatrix(nullptr);
    if (passes == 0) return;

    VRendererNodeHelper* helper = m_pRendererNode->GetRendererNodeHelper();
    // The quad has to match the size of the blur targets.
    const VisRenderVertex_t* quad =
        m_bHalfResBlur ? helper->GetHalfSizeScreenQuad() : helper->GetScreenQuad();
    // Without a filter the occlusion goes on unblurred.
    if (VCompiledShaderPass* filter = SsaoFirstPass(m_pFilter)) {
        if (FilterTechnique == BILATERAL_5_SAMPLES || FilterTechnique == BILATERAL_9_SAMPLES) {
            Put(filter, kPixelStage, "bilateralFilterParams", 8.0f, 0.005f, 10.0f, 4.0f);
            // The weights are 8 to the power of -2d² for d = 1, 0.75, 0.5 and 0.25, roughly 0.016,
            // 0.096, 0.354 and 0.771.
            Put(filter, kPixelStage, "bilateralFilterWeights", std::pow(8.0f, -2.0f), std::pow(8.0f, -1.125f),
                std::pow(8.0f, -0.5f), std::pow(8.0f, -0.125f));
        }
        // One texel in texture coordinates: at a blur width of 640 the step across is 0.0015625.
        const float across[4] = {1.0f / float(m_iBlurWidth), 0, 0, 0};
        const float down[4] = {0, 1.0f / float(m_iBlurHeight), 0, 0};
        // Each pass is two draws, across from texture A into B and then down from B into A. The
        // result is back in A after every full pass, so the copy below can read A whatever the
        // count; 3 passes make 6 draws.
        for (int i = 0; i < passes; ++i) {
            BlurPass(m_pBlurContextA, m_pBlurTextureA, filter, across, quad);
            BlurPass(m_pBlurContextB, m_pBlurTextureB, filter, down, quad);
        }
        // Takes the blur texture off the filter's sampler, since it becomes a render target again
        // in the next frame.
        filter->SetSamplerTexture(0, nullptr);
    }

    Switch(m_pTargetContext);
    // Without the copy the occlusion cannot reach the picture.
    VCompiledShaderPass* copy = SsaoFirstPass(m_pCopy);
    if (!copy) return;
    h.BeginOverlayRendering();
    // The full-size quad stretches a half-resolution result back over the whole target.
    h.DrawTexturedQuad(helper->GetScreenQuad(), m_pBlurTextureA, copy);
    h.EndOverlayRendering();
    copy->SetSamplerTexture(0, nullptr);
}

// Writing and reading must keep the same order and widths, as the archive holds bare values one
// after the other.
void VPostProcessSSAO::Serialize(VArchive& ar) {
    if (ar.IsSaving()) {
        ar << uint8_t(0) << uint8_t(m_bActive) << int32_t(Samples) << int32_t(FilterTechnique) << Range
           << RangeFactor << Offset << int32_t(NumBlurPasses) << uint8_t(m_bHalfResBlur);
        ar.WriteObject(m_pRendererNode);
        return;
    }
    uint8_t version = 0, active = 0, half = 0;
    int32_t samples = 0, filter = 0, passes = 0;
    float range = 0, factor = 0, offset = 0;
    // Read into locals first, so an archive that fails halfway leaves the fields untouched.
    ar >> version >> active >> samples >> filter >> range >> factor >> offset >> passes >> half;
    VTypedObject* node = ar.ReadObject(&IVRendererNode::classIVRendererNode);
    if (ar.HasError()) {
        // Only a node made for this read comes back in the error state; nobody knows it.
        delete node;
        return;
    }
    m_bActive = active != 0;
    Samples = samples, FilterTechnique = filter, Range = range;
    RangeFactor = factor, Offset = offset, NumBlurPasses = passes, m_bHalfResBlur = half != 0;
    // Without a node there is nothing to make techniques for: the values wait for one.
    auto* n = static_cast<IVRendererNode*>(node);
    if (!n) return;
    // The node is set before SetRange and SetSamples because both ask it for a normal buffer.
    m_pRendererNode = n;
    n->AddComponent(this);
    SetRange(range);
    // Called ahead of initialisation so that missing techniques clear m_bValid in time and no
    // target context is created.
    SetSamples(samples);
    SetFilterTechnique(filter);
    InitializePostProcessor();
    // Repeated now that a target context may exist to be switched along. If the techniques were
    // missing, SetSamples has switched the effect off and the saved flag must not turn it on
    // again.
    if (m_bValid) SetActive(active != 0);
}
