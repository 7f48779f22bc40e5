/*
 * Draws the finished picture into the output context through a full-screen mask, blended with the
 * preceding frame when motion blur is on. InitializePostProcessor takes the context over and makes
 * the masks and the copy texture. The setters end in ApplyTechnique, which picks a technique by
 * mode, activity and blur and fills its constants; Execute then feeds the blur weight and draws.
 * The two share m_iBlurFactorRegister: 0 or more tells Execute that the chosen technique blurs.
 * The colour values are public, but the shader sees the matrix built from them, so a changed value
 * shows only after SetToneMapping.
 */
#include "render/postprocess/tonemapping.h"

#include "platform/engine/varchive.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vtimer.h"
#include "render/deferred/renderloopgather.h"

#include <cmath>
#include <cstring>
#include <string>

VIS_IMPLEMENT_CREATABLE(VPostProcessToneMapping, VPostProcessingBaseComponent, &Vision::GetEngineModule(),
                        &VPostProcessToneMapping::DefineVariables);

// The default strings repeat the member initialisers of the header; the two have to be kept in
// step by hand.
void VPostProcessToneMapping::DefineVariables(VType& t) {
    using C = VPostProcessToneMapping;
    // The names stand in the order of ToneMapType_e, OFF 0 to GRADING 3, since the member is a
    // plain int that ApplyTechnique switches on.
    VIS_VARIABLE(t, C, ToneMapType, "ToneMapType",
                 "Tone Mapping Mode (Scale simply adjusts brightness, contrast, and saturation; Scale_Map "
                 "additionally remaps the color range to 0..1)",
                 VULPTYPE_ENUM, "SCALE", "OFF,SCALE,SCALE_MAP,GRADING", 0);
    // The one variable that is a fixed character array: its size goes along as the last argument,
    // where the others pass 0.
    VIS_VARIABLE(t, C, Grading3DTexture, "Grading3DTexture",
                 "3D texture used for the color grading lookup (GRADING mode only)", VULPTYPE_VSTRING, "", "",
                 int(sizeof Grading3DTexture));
    VIS_VARIABLE(t, C, Saturation, "Saturation",
                 "Saturation (values below 1 decrease saturation, values above 1 increase saturation); "
                 "ignored for GRADING mode",
                 VULPTYPE_FLOAT, "1.0", "Slider(0,16)", 0);
    VIS_VARIABLE(t, C, TintColor, "TintColor", "Color to tint the final result; ignored for GRADING mode",
                 VULPTYPE_COLOR4, "255/255/255/255", "", 0);
    VIS_VARIABLE(t, C, Contrast, "Contrast",
                 "Contrast (values below 1 decrease contrast, values above 1 increase contrast); ignored for "
                 "GRADING mode",
                 VULPTYPE_FLOAT, "1.0", "Slider(0,4)", 0);
    VIS_VARIABLE(t, C, Brightness, "Brightness",
                 "Brightness (values below 0 decrease brightness, values above 0 increase brightness); "
                 "ignored for GRADING mode",
                 VULPTYPE_FLOAT, "0.0", "Slider(0,1)", 0);
    VIS_VARIABLE(t, C, MotionBlurFeedback, "MotionBlurFeedback",
                 "Motion blur feedback strength (higher values result in stronger blur)", VULPTYPE_FLOAT,
                 "0.0", "Slider(0,10000)", 0);
}

namespace {

// Makes an owning slot refer to p, or to nothing for null. The new reference is taken before the
// old one is dropped, so storing the object already in the slot cannot bring its count to zero in
// between.
template <class T>
void HoldTonemap(T*& slot, T* p) {
    if (p) p->AddRef();
    if (slot) slot->Release();
    slot = p;
}

// A feedback that is not a number blurs nothing.
float SaneFeedback(float f) {
    return std::isnan(f) ? 0.0f : f;
}

// The volume texture of that name; null for none, a missing file or one that is no
// volume (the loader reports those).
VTextureObject* LoadGrading(const char* name) {
    if (!name || !*name) return nullptr;
    VTextureObject* t = Vision::TextureManager.Load3DTexture(name, VTM_FLAG_NO_FALLBACK);
    // No reference is added for the caller; SetGradingTexture takes it.
    return t && t->GetTextureType() == VTEXTURETYPE_3D ? t : nullptr;
}

// Returns the mask without adding a reference; InitializePostProcessor takes one through
// HoldTonemap. The texture range counts in texels, so without a texture the output size stands in
// for it.
VisScreenMask_cl* MakeFullScreenMask(VTextureObject* texture, int w, int h) {
    auto* m = new VisScreenMask_cl();
    m->SetTextureObject(texture);
    m->SetPos(0, 0);
    m->SetTargetSize(float(w), float(h));
    const float tw = texture ? float(texture->GetTextureWidth()) : float(w);
    const float th = texture ? float(texture->GetTextureHeight()) : float(h);
    // Render targets and copies of the output keep their rows from the bottom: the range
    // runs from the top row down.
    m->SetTextureRange(0, th, tw, 0);
    m->SetTransparency(0);
    m->SetWrapping(false, false);
    // Drawn by this pass only, never among the engine's own screen masks.
    m->SetVisibleBitmask(0);
    return m;
}

} // namespace

VPostProcessToneMapping::VPostProcessToneMapping() : VPostProcessingBaseComponent(nullptr) {
    m_iRequiredBufferFlags = VBUFFERFLAG_ACCUMULATION;
    m_fPriority = kPriority;
    // Even an inactive instance has to run, because its plain copy is what brings the picture into
    // the output context.
    m_bAlwaysExecute = true;
}

VPostProcessToneMapping::VPostProcessToneMapping(IVRendererNode* owner, int mode, float saturation,
                                                 float contrast, float brightness, float feedback)
    : VPostProcessToneMapping() {
    // The values go in before the set-up, since InitializePostProcessor builds the matrix and
    // picks the technique from these members.
    ToneMapType = mode, Saturation = saturation, Contrast = contrast, Brightness = brightness;
    MotionBlurFeedback = SaneFeedback(feedback);
    AttachToOwner(owner);
    InitializePostProcessor();
}

// DeInitializePostProcessor gives up only the main mask and the output context. The blur mask, its
// copy texture and the grading texture outlive it and are released here.
VPostProcessToneMapping::~VPostProcessToneMapping() {
    DeInitializePostProcessor();
    m_masks.Clear();
    SetGradingTexture(nullptr);
    HoldTonemap<VisScreenMask_cl>(m_pMainMask, nullptr);
    HoldTonemap<VisScreenMask_cl>(m_pBlurMask, nullptr);
    HoldTonemap<VTextureObject>(m_pBlurCopy, nullptr);
}

void VPostProcessToneMapping::SetGradingTexture(VTextureObject* t) {
    HoldTonemap(m_pGrading, t);
}

// Blends each colour with its grey value by S, scales by contrast and tint, then adds one offset
// to all three channels. With S = 1, C = 1, B = 0 and a white tint the result is the identity;
// with S = 0 the three rows hold the same grey weights, apart from the tint. The tint's alpha is
// not used.
void VPostProcessToneMapping::ComputeColorMatrix(float S, float C, float B, VColorRef tint, float out[16]) {
    const float tr = float(tint.r) * 0.003921568859368563f, tg = float(tint.g) * 0.003921568859368563f,
                tb = float(tint.b) * 0.003921568859368563f;
    const float s = 1.0f - S;
    // The grey weights add up to 1, so saturation leaves greys unchanged. For S = 0.5 the red row
    // is 0.6543, 0.3047, 0.041, which again sums to 1.
    const float R = 0.3086f * s, G = 0.6094f * s, L = 0.082f * s;
    // Keeps middle grey in place under a white tint: for C = 2 and B = 0 the offset is -0.5, and
    // 0.5 * 2 - 0.5 gives 0.5 again. The offset is not multiplied by the tint.
    const float o = (1.0f - C) * 0.5f + B;
    const float m[16] = {tr * C * (R + S),
                         tr * C * G,
                         tr * C * L,
                         o, //
                         tg * C * R,
                         tg * C * (G + S),
                         tg * C * L,
                         o, //
                         tb * C * R,
                         tb * C * G,
                         tb * C * (L + S),
                         o, //
                         0,
                         0,
                         0,
                         1};
    std::memcpy(out, m, sizeof m);
}

// The feedback is a half-life in the unit of dt: when dt equals it, the old picture keeps half its
// weight. A frame of 0.02 with a feedback of 0.1 gives 1 - 0.5^0.2, about 0.13. The result stays
// within 0.1 to 1, so the new frame contributes at least a tenth however strong the feedback.
float VPostProcessToneMapping::BlurWeight(float dt, float feedback) {
    float f = 1.0f - std::pow(0.5f, dt / feedback);
    // Written as a negated comparison so that a NaN, as from 0 / 0, also ends at 0.1.
    if (!(f >= 0.1f)) f = 0.1f;
    return std::fmin(f, 1.0f);
}

void VPostProcessToneMapping::SetToneMapping(int mode, float saturation, float contrast, float brightness,
                                             VColorRef tint, float feedback) {
    Saturation = saturation, Contrast = contrast, Brightness = brightness, TintColor = tint;
    ComputeColorMatrix(saturation, contrast, brightness, tint, m_matrix);
    // Passes the member matrix itself, which ApplyTechnique recognises by its address and does not
    // copy.
    ApplyTechnique(mode, m_matrix, feedback);
}

void VPostProcessToneMapping::ApplyTechnique(int mode, const float* matrix, float feedback) {
    if (!m_bIsInitialized) return;
    feedback = SaneFeedback(feedback);
    ToneMapType = mode;
    // A caller may hand in m_matrix, and memcpy must not be given overlapping ranges.
    if (matrix != m_matrix) std::memcpy(m_matrix, matrix, sizeof m_matrix);
    // Compares with the stored feedback, so it has to come before the assignment below. Switching
    // the blur on leaves an outdated picture in the copy texture, and the flag makes Execute give
    // the next blurred frame full weight.
    if ((MotionBlurFeedback > 0) != (feedback > 0)) m_bResetFeedback = true;
    MotionBlurFeedback = feedback;
    const bool blur = feedback > 0;
    // The plain copy remains the choice while inactive, for an unknown mode and for GRADING
    // without a loaded texture.
    const char* name = "PlainCopy";
    if (m_bActive) switch (mode) {
            case OFF: name = blur ? "SimpleMotionBlur" : "PlainCopy"; break;
            case SCALE: name = blur ? "ColorScaleMotionBlur" : "ColorScale"; break;
            case SCALE_MAP: name = blur ? "ToneMappingBlur" : "ToneMapping"; break;
            case GRADING:
                if (m_pGrading) name = blur ? "ToneMappingGradingBlur" : "ToneMappingGrading";
                break;
            default: break;
        }
    // Only string literals are assigned to name, so the stored pointer stays valid.
    m_techniqueName = name;
    VCompiledTechnique* t = Vision::Shaders.CreateTechnique(name, nullptr, nullptr, 2);
    if (m_pMainMask) m_pMainMask->SetTechnique(t);
    // Cleared first: a technique without a BlurFactor constant must not leave the former register
    // behind, or Execute would go on blurring.
    m_iBlurFactorRegister = -1;
    if (t && t->GetShaderCount() > 0) {
        VCompiledShaderPass* pass = t->GetShader(0);
        if (const VShaderConstantTableEntry* e = pass->GetConstantTable()->FindByName("BlurFactor"))
            m_iBlurFactorRegister = e->iRegisterIndex;
        if (const VShaderConstantTableEntry* e = pass->GetConstantTable()->FindByName("ColorTransform")) {
            // A register holds four floats, so four registers use up the 16 of m_matrix. A shader
            // that declares three gets the first three rows and does without the constant last
            // one.
            const int rows = std::min(e->iRegisterCount, 4);
            pass->GetConstantBuffer().SetRegisterRangeF(e->iRegisterIndex, m_matrix, rows);
        }
        const int lut = pass->GetSamplerIndexByName("GradingLUT");
        // The texture is bound here and not in Execute, so a newly loaded one takes effect when
        // this method runs again.
        if (lut >= 0 && m_pGrading) pass->SetSamplerTexture(lut, m_pGrading);
    }
    if (m_pMainMask) m_pMainMask->SetTransparency(blur && m_bActive ? 2 : 0);
}

void VPostProcessToneMapping::SetActive(bool on) {
    if (on == m_bActive) return;
    m_bActive = on;
    // The activity flag takes part in the choice of technique, so a change has to choose anew.
    // Before initialisation just the flag is kept, and InitializePostProcessor applies it later.
    ApplyTechnique(ToneMapType, m_matrix, MotionBlurFeedback);
}

// True when the pass would not alter the picture: switched off, or mode OFF without feedback and
// with an identity matrix. SCALE counts as active even with neutral values.
bool VPostProcessToneMapping::IsInactive() const {
    if (!m_bActive) return true;
    if (ToneMapType != OFF || MotionBlurFeedback != 0.0f) return false;
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        if (std::fabs(m_matrix[i] - identity[i]) > 0.0001f) return false;
    return true;
}

// The base class stores the value in its member first; the matrix and technique are then rebuilt
// from all members. The grading texture is loaded before that, as ApplyTechnique binds it, and a
// null or empty name lets the old one go.
bool VPostProcessToneMapping::SetVariable(const char* name, const char* value) {
    const bool ok = VPostProcessingBaseComponent::SetVariable(name, value);
    if (name && std::strcmp(name, "Grading3DTexture") == 0) {
        SetGradingTexture(LoadGrading(value));
    }
    if (m_bIsInitialized)
        SetToneMapping(ToneMapType, Saturation, Contrast, Brightness, TintColor, MotionBlurFeedback);
    return ok;
}

void VPostProcessToneMapping::InitializePostProcessor() {
    if (m_bIsInitialized) return;
    TakeOverOutputContext();
    Vision::Shaders.LoadShaderLibrary("\\shaders\\PostProcess.ShaderLib");
    if (m_pTargetContext) m_pTargetContext->GetSize(m_iOutputWidth, m_iOutputHeight);
    // Without a target context the size may still be 0; the texture is then made one texel wide
    // and high.
    VTextureObject* copy = Vision::TextureManager.CreateEmpty2DTextureObject(
        "<MotionBlurTempTexture>", std::max(m_iOutputWidth, 1), std::max(m_iOutputHeight, 1));
    HoldTonemap(m_pBlurCopy, copy);
    VisScreenMask_cl* blurMask = MakeFullScreenMask(m_pBlurCopy, m_iOutputWidth, m_iOutputHeight);
    HoldTonemap(m_pBlurMask, blurMask);
    VisScreenMask_cl* mainMask = MakeFullScreenMask(GetSourceTexture(0), m_iOutputWidth, m_iOutputHeight);
    HoldTonemap(m_pMainMask, mainMask);
    // Has to be set before the call below, because ApplyTechnique does nothing on an uninitialised
    // object. The main mask must exist by then too, to receive the technique.
    m_bIsInitialized = true;
    SetToneMapping(ToneMapType, Saturation, Contrast, Brightness, TintColor, MotionBlurFeedback);
}

void VPostProcessToneMapping::DeInitializePostProcessor() {
    if (!m_bIsInitialized) return;
    // The collection is emptied before the mask it may list is released.
    m_masks.Clear();
    HoldTonemap<VisScreenMask_cl>(m_pMainMask, nullptr);
    RestoreOutputContext();
    m_bIsInitialized = false;
}

void VPostProcessToneMapping::Execute() {
    m_masks.Clear();
    // The copy of the preceding picture goes in ahead of the main mask, which blends the new frame
    // over it.
    if (m_iBlurFactorRegister >= 0 && m_pBlurMask) m_masks.AppendEntry(m_pBlurMask);
    if (m_pMainMask) m_masks.AppendEntry(m_pMainMask);
    if (m_iBlurFactorRegister >= 0) {
        float f = BlurWeight(Vision::Timer.GetTimeDifference(), MotionBlurFeedback);
        // With a weight of 1 the new frame replaces whatever the copy texture holds; the flag
        // applies to one frame.
        if (m_bResetFeedback) f = 1.0f, m_bResetFeedback = false;
        const float value[4] = {f, 0, 0, 0};
        if (VCompiledTechnique* t = m_pMainMask ? m_pMainMask->GetTechnique() : nullptr)
            t->GetShader(0)->GetConstantBuffer().SetRegisterRangeF(m_iBlurFactorRegister, value, 1);
    }
    Vision::RenderLoopHelper.RenderScreenMasks(m_masks);
    // Keeps the blended picture for the next frame. The copy comes before the overlays, the
    // profiling text and the engine's masks, which would otherwise leave trails in the blur.
    if (m_iBlurFactorRegister >= 0)
        Vision::Renderer.CopyToTexture(m_pBlurCopy, 0, 0, m_iOutputWidth, m_iOutputHeight, 0);
    deferred::RenderOverlayStage();
    VisRenderContext_cl* current = VisRenderContext_cl::GetCurrentContext();
    // Without a current context both optional stages are left out, while the hook still fires.
    const int flags = current ? current->GetRenderFlags() : 0;
    if (flags & 0x800) Vision::RenderLoopHelper.RenderProfilingInfo();
    FirePostProcessHook(VRH_FINAL_OUTPUT);
    if (flags & 4) Vision::RenderLoopHelper.RenderScreenMasks();
}

// Both directions must handle the fields in the same order. Reading fills locals first and assigns
// members only after the error check, so a failed read leaves the object as it was.
void VPostProcessToneMapping::Serialize(VArchive& ar) {
    if (ar.IsSaving()) {
        ar << kArchiveVersion << uint8_t(m_bActive);
        VisMatrix4x4_cl m;
        std::memcpy(m.m, m_matrix, sizeof m_matrix);
        m.SerializeX(ar);
        ar << int32_t(ToneMapType);
        ar.WriteProxyObject("Texture3D", m_pGrading ? m_pGrading->GetFilename() : "");
        ar << MotionBlurFeedback << Saturation << Contrast << Brightness;
        TintColor.SerializeX(ar);
        ar.WriteObject(m_pRendererNode);
        return;
    }
    uint8_t version = 0, active = 0;
    ar >> version;
    // A newer form may place its fields differently: refuse it rather than guess.
    if (version > kArchiveVersion) {
        ar.SetError();
        return;
    }
    ar >> active;
    VisMatrix4x4_cl m;
    m.SerializeX(ar);
    int32_t mode = 0;
    ar >> mode;
    std::string kind, grading;
    // Version 0 has no grading reference; its absence leaves the name empty, and no texture is
    // loaded.
    if (version >= 1) ar.ReadProxyObject(kind, grading);
    float feedback = 0, saturation = 0, contrast = 0, brightness = 0;
    ar >> feedback >> saturation >> contrast >> brightness;
    VColorRef tint;
    tint.SerializeX(ar);
    VTypedObject* node = ar.ReadObject(&IVRendererNode::classIVRendererNode);
    if (ar.HasError()) {
        // A node is only handed back in the error state when it was made for this read
        // and its own form was damaged: nobody else knows it.
        delete node;
        return;
    }
    m_bActive = active != 0;
    std::memcpy(m_matrix, m.m, sizeof m_matrix);
    ToneMapType = mode, MotionBlurFeedback = SaneFeedback(feedback);
    Saturation = saturation, Contrast = contrast, Brightness = brightness, TintColor = tint;
    // std::string::copy writes no terminator. Clearing the array and copying at most 511
    // characters keeps the text terminated; the load below uses the full name.
    std::memset(Grading3DTexture, 0, sizeof Grading3DTexture);
    grading.copy(Grading3DTexture, sizeof Grading3DTexture - 1);
    SetGradingTexture(LoadGrading(grading.c_str()));
    // Without a node the values are kept but nothing is set up. With one, initialisation replaces
    // the matrix just read by one computed from the values.
    if (auto* n = static_cast<IVRendererNode*>(node)) {
        m_pRendererNode = n;
        n->AddComponent(this);
        InitializePostProcessor();
    }
}
