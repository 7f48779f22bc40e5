/*
 * Adds the light of each visible light source by drawing a shape for it and shading the covered
 * pixels from the G-buffer. Execute runs through the engine's lights, ShouldDraw filters them, and
 * DrawLight draws one: it picks a technique, fills its passes with constants, sets stencil and
 * scissor, draws the mesh and undoes the state. InitializePostProcessor must have run first, as it
 * creates the target context, techniques and default textures that drawing reads;
 * DeInitializePostProcessor gives them up again. Changing a variable on a running component runs
 * both in turn.
 */
#include "render/lights/deferredshadinglights.h"

#include "platform/engine/varchive.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/verror.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvisibility.h"
#include "render/deferred/deferredrenderingsystem.h"

#include <algorithm>
#include <cmath>
#include <string>

VIS_IMPLEMENT_CREATABLE(VDeferredLightShader, VDynamicLightShader, &Vision::GetEngineModule(), nullptr);
VIS_IMPLEMENT_CREATABLE(VDeferredShadingLights, VPostProcessingBaseComponent, &Vision::GetEngineModule(),
                        &VDeferredShadingLights::DefineVariables);

const char* const VDeferredShadingLights::kLibrary = "\\shaders\\DeferredShadingLights.ShaderLib";

// Ordered in groups of three, plain, shadowed and cascaded, because GetTechniqueFor adds 0, 1 or 2
// to the first index of a group: Deferred_SpotLight_Shadow_Cascaded is 6 + 2 = 8. A new kind of
// light needs all three in this order, with the index constants to match.
const char* const VDeferredShadingLights::kTechniqueNames[TECHNIQUE_COUNT] = {
    "Deferred_PointLight",
    "Deferred_PointLight_Shadow",
    "Deferred_PointLight_Shadow_Cascaded",
    "Deferred_PointLightProjected",
    "Deferred_PointLightProjected_Shadow",
    "Deferred_PointLightProjected_Shadow_Cascaded",
    "Deferred_SpotLight",
    "Deferred_SpotLight_Shadow",
    "Deferred_SpotLight_Shadow_Cascaded",
    "Deferred_DirectionalLight",
    "Deferred_DirectionalLight_Shadow",
    "Deferred_DirectionalLight_Shadow_Cascaded",
    "Deferred_DebugLight",
};

namespace {

template <class T>
void Hold(T*& slot, T* p) {
    // The new object is referenced before the old one is released, so putting the same object into
    // its slot again cannot destroy it halfway. A null p just empties the slot.
    if (p) p->AddRef();
    if (slot) slot->Release();
    slot = p;
}

constexpr float kPi = 3.14159265358979323846f;

// The light's generator when its maps can be read; a generator whose shadow targets could
// not be made leaves the light unshadowed rather than reading a map that is not there.
IVShadowMapGenerator* UsableGenerator(const VisLightSource_cl& light) {
    IVShadowMapGenerator* g = light.GetShadowMapGenerator();
    return g && g->HasShadowMaps() ? g : nullptr;
}
constexpr float kThreshold = 0.0001f;

// Sampler groups of the mesh interface: 0 linear/wrap, 2 point/clamp.
constexpr int kLinearWrap = 0, kPointClamp = 2;

// Writes a register when the pass has it (by its bound index, else by name); passes of a
// library without the register ignore the value.
void Put(VCompiledShaderPass* pass, int reg, const char* name, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    IVConstantBuffer& cb = pass->GetConstantBuffer();
    if (reg >= 0)
        cb.SetRegisterRangeF(reg, v, 1);
    else
        cb.SetSingleParameterF(name, v, 1);
}

void PutSampler(VCompiledShaderPass* pass, int index, const char* name, VTextureObject* t) {
    if (index < 0) index = pass->GetSamplerIndexByName(name);
    if (index >= 0) pass->SetSamplerTexture(index, t);
}

} // namespace

// ---- the pass class ----

void VDeferredLightShader::PostCompileFunction(VCompiledTechnique* owner) {
    VDynamicLightShader::PostCompileFunction(owner);
    // Samplers and registers are looked up once after compiling, so that FillPass can write by
    // index for each light instead of searching by name. An index left negative makes Put and
    // PutSampler fall back to the name.
    m_iDiffuseSampler = GetSamplerIndexByName("DiffuseBuffer");
    m_iNormalSampler = GetSamplerIndexByName("NormalBuffer");
    m_iDepthSpecSampler = GetSamplerIndexByName("DepthSpecBuffer");
    const IVConstantBuffer& cb = GetConstantBuffer();
    m_iInvTexSizeMask = cb.FindByName("InvTexSizeMask");
    m_iLightDir = cb.FindByName("LightDir");
    m_iUpperLeftCorner = cb.FindByName("UpperLeftCorner");
    m_iRightDir = cb.FindByName("RightDir");
    m_iDownDir = cb.FindByName("DownDir");
    m_iTransformType = cb.FindByName("TransformType");
    m_iShadowParameters = cb.FindByName("ShadowParameters");
}

// ---- construction and variables ----

void VDeferredShadingLights::DefineVariables(VType& t) {
    using C = VDeferredShadingLights;
    VIS_VARIABLE(t, C, ShadowQuality, "ShadowQuality", "Shadow Quality", VULPTYPE_ENUM, "PCF4",
                 "PCF4,PCF8,PCF16,PCSS16,CHS", 0);
    VIS_VARIABLE(
        t, C, IgnoreStaticSceneLights, "IgnoreStaticSceneLights",
        "Set to false to treat static lights as dynamic lights.\nSet to true to ignore them (e.g. when "
        "they are already baked into lightmaps)",
        VULPTYPE_BOOL, "FALSE", "", 0);
    VIS_VARIABLE(t, C, SampleRadius[0], "SampleRadius[0]",
                 "Sample radius for shadow filtering (for Cascaded Shadow Maps: Inner Cascade) ",
                 VULPTYPE_FLOAT, "2.0", "Slider(0,128)", 0);
    VIS_VARIABLE(t, C, SampleRadius[1], "SampleRadius[1]",
                 "Sample radius for shadow filtering (for Cascaded Shadow Maps: Outer Cascade. Used for PCSS "
                 "shadows only.)",
                 VULPTYPE_FLOAT, "0.7", "Slider(0,16)", 0);
    VIS_VARIABLE(t, C, SunSize, "SunSize",
                 "Sun Size (for soft shadow computation; contact-hardening shadows only)", VULPTYPE_FLOAT,
                 "2.0", "Slider(0,16)", 0);
}

VDeferredShadingLights::VDeferredShadingLights() : VPostProcessingBaseComponent(nullptr) {
    m_occluders.reserve(2048);
    m_iRequiredBufferFlags = VBUFFERFLAG_DEPTH | VBUFFERFLAG_NORMAL | VBUFFERFLAG_DIFFUSE;
    m_fPriority = kPriority;
    SampleRadius[0] = 2.0f;
    SampleRadius[1] = 0.6666f;
}

VDeferredShadingLights::VDeferredShadingLights(IVRendererNode* owner, int shadowQuality,
                                               bool ignoreStaticLights, float sampleRadius, float sunSize)
    : VDeferredShadingLights() {
    // The settings are stored before initialising, because CreateLightTechnique reads
    // ShadowQuality while the techniques are made.
    ShadowQuality = shadowQuality, IgnoreStaticSceneLights = ignoreStaticLights;
    SampleRadius[0] = sampleRadius, SampleRadius[1] = sampleRadius * 0.3333f, SunSize = sunSize;
    AttachToOwner(owner);
    InitializePostProcessor();
}

VDeferredShadingLights::~VDeferredShadingLights() {
    DeInitializePostProcessor();
}

void VDeferredShadingLights::FixSecondRadius() {
    // A negative second radius stands for one derived from the first: 3.0 gives 0.9999. Zero is a
    // real setting and stays.
    if (SampleRadius[1] < 0.0f) SampleRadius[1] = SampleRadius[0] * 0.3333f;
}

bool VDeferredShadingLights::SetVariable(const char* name, const char* value) {
    const bool ok = VPostProcessingBaseComponent::SetVariable(name, value);
    FixSecondRadius();
    // A running component is torn down and rebuilt, because its techniques were chosen by the
    // shadow quality. Before initialisation the value is only stored, to be picked up when the
    // techniques are made.
    if (ok && m_bIsInitialized) {
        DeInitializePostProcessor();
        InitializePostProcessor();
    }
    return ok;
}

void VDeferredShadingLights::SetActive(bool on) {
    if (m_pRendererNode && m_pTargetContext) m_pRendererNode->SetContextActive(m_pTargetContext, on);
    VPostProcessingBaseComponent::SetActive(on);
}

const char* VDeferredShadingLights::GetQualityTag(int quality) {
    switch (quality) {
        case PCF4: return "PCF4";
        case PCF8: return "PCF8";
        case PCF16: return "PCF16";
        // CHS and any number outside the list share the PCSS16 tag; what sets CHS apart is the
        // shadow parameters FillPass writes.
        default: return "PCSS16";
    }
}

VCompiledTechnique* VDeferredShadingLights::CreateLightTechnique(const char* name) const {
    static const char* const kTags[] = {"PCF4", "PCF8", "PCF16", "PCSS16"};
    int first = 3;
    for (int i = 0; i < 4; ++i)
        if (std::string(kTags[i]) == GetQualityTag(ShadowQuality)) first = i;
    // Walks down from the wanted quality until a technique is found: PCF16 tries PCF16, PCF8, PCF4
    // and then the untagged one. Higher qualities are never tried, and a null result leaves lights
    // that need this technique undrawn.
    for (int i = first; i >= 0; --i) {
        const VTechniqueConfig tagged(kTags[i]);
        if (VCompiledTechnique* t = Vision::Shaders.CreateTechnique(name, nullptr, &tagged)) return t;
    }
    const VTechniqueConfig untagged;
    if (VCompiledTechnique* t = Vision::Shaders.CreateTechnique(name, nullptr, &untagged)) return t;
    Vision::Error.Warning("Could not create technique %s", name);
    return nullptr;
}

void VDeferredShadingLights::InitializePostProcessor() {
    if (m_bIsInitialized) return;
    VDeferredRenderingSystem* node = GetDeferredOwner();
    // Returns with the flag still false, so that a later call can try again once the renderer has
    // its G-buffer.
    if (!node || !node->GetGBufferContext()) return;
    CreateTargetContext(0);
    // Unlike the other effects this one keeps the G-buffer's collector: it asks it which
    // lights the view can see.
    if (m_pTargetContext)
        m_pTargetContext->SetVisibilityCollector(node->GetGBufferContext()->GetVisibilityCollector());
    // Target 0 is left out: sources 0, 1 and 2 are targets 1, 2 and 3, which FillPass binds as
    // diffuse, normal and depth-specular. The order here and there has to agree.
    for (int i = 0; i < 3; ++i) SetSourceTexture(i, node->GetGBufferTarget(i + 1));
    m_iNumSourceTextures = 3;

    Vision::Shaders.LoadShaderLibrary(kLibrary);
    for (int i = 0; i < TECHNIQUE_COUNT; ++i) {
        VCompiledTechnique* t = CreateLightTechnique(kTechniqueNames[i]);
        // A technique that could not be made leaves a null slot; DrawLight skips the lights that
        // need it and still draws the others.
        Hold(m_pTechniques[i], t);
    }
    if (m_pTargetContext) m_pTargetContext->GetSize(m_iTargetWidth, m_iTargetHeight);
    Hold(m_pAttenuation, Vision::TextureManager.Load2DTexture("atten\\smooth.dds", 3));
    Hold(m_pSpot, Vision::TextureManager.Load2DTexture("defaultSpotlight.dds", 3));
    Hold(m_pFade, Vision::TextureManager.Load2DTexture("fadeOutCircle.dds", 0));
    m_bIsInitialized = true;
}

void VDeferredShadingLights::DeInitializePostProcessor() {
    if (!m_bIsInitialized) return;
    for (VCompiledTechnique*& t : m_pTechniques) Hold<VCompiledTechnique>(t, nullptr);
    Hold<VTextureObject>(m_pAttenuation, nullptr);
    Hold<VTextureObject>(m_pSpot, nullptr);
    Hold<VTextureObject>(m_pFade, nullptr);
    RemoveTargetContext();
    ReleaseSourceTextures();
    m_pViewFrustum = nullptr;
    m_occluders.clear();
    m_bIsInitialized = false;
}

// ---- drawing ----

bool VDeferredShadingLights::ShouldDraw(const VisLightSource_cl& light) const {
    if (IgnoreStaticSceneLights && !light.IsDynamic()) return false;
    // Written as negated comparisons, so that a NaN radius or multiplier is refused as well as one
    // at or below 0.0001. FillPass relies on this when it divides by the radius.
    if (!(light.GetRadius() > kThreshold) || !(light.GetMultiplier() > kThreshold)) return false;
    const VisVisibilityCollector_cl* v =
        m_pTargetContext ? m_pTargetContext->GetVisibilityCollector() : nullptr;
    // Without a collector the light's status alone decides. A directional light has no extent to
    // test, so it needs its status and a filter bit in common with the view; the other types go by
    // the collector's own answer.
    if (!v) return light.GetStatus();
    if (light.GetType() == VIS_LIGHT_DIRECTED)
        return light.GetStatus() && (light.GetVisibleBitmask() & v->GetFilterBitmask()) != 0;
    return v->IsLightVisible(&light);
}

// Tells whether the light has to be drawn with the full-screen mesh: if the near plane cut into
// the light's volume, part of its surface would be clipped away and the pixels behind it would
// stay unlit.
bool VDeferredShadingLights::IsCameraInside(const VisLightSource_cl& light, const VisRenderContext_cl& ctx) {
    if (light.GetType() == VIS_LIGHT_DIRECTED) return true;
    const VisContextCamera_cl* camera = ctx.GetCamera();
    const VisVector_cl eye = camera ? camera->GetPosition() : VisVector_cl(0, 0, 0);
    float fx = 0, fy = 0, nearClip = 0, farClip = 0;
    ctx.GetFinalFOV(fx, fy);
    ctx.GetClipPlanes(nearClip, farClip);
    // Roughly the distance from the eye to the edge of the near plane, with half as much again for
    // margin: a near clip of 10 and a 90 degree view give 10 / 0.7071 x 1.5 = 21.2.
    const float m = nearClip / std::cos(std::max(fx, fy) * 0.5f * kPi / 180.0f) * 1.5f;
    const float r = light.GetRadius();
    if (light.GetType() == VIS_LIGHT_SPOTLIGHT) {
        VisFrustum_cl spot;
        spot.Set(light.GetPosition(), light.GetRotationMatrix(), light.GetProjectionAngle(),
                 light.GetProjectionAngle(), 0.0f, r);
        return spot.Overlaps(eye, m);
    }
    return (eye - light.GetPosition()).GetLength() < r + m;
}

bool VDeferredShadingLights::GetLightScreenRect(const VisLightSource_cl& light,
                                                const VisRenderContext_cl& ctx, int rect[4]) {
    // False means that no rectangle is known, and DrawLight then draws without a scissor; it does
    // not mean that the light is out of sight.
    if (light.GetType() == VIS_LIGHT_DIRECTED || !ctx.GetCamera()) return false;
    int w = 0, h = 0;
    ctx.GetSize(w, h);
    // The box around the sphere: while all its corners lie before the eye plane, their
    // projections enclose the sphere's.
    const VisVector_cl& c = light.GetPosition();
    const float r = light.GetRadius();
    float left = 3.4e38f, top = 3.4e38f, right = -3.4e38f, bottom = -3.4e38f;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the side on x, y and z, so 0 to 7 covers the eight corners;
        // i = 5 gives +r, -r, +r.
        const VisVector_cl corner(c.x + (i & 1 ? r : -r), c.y + (i & 2 ? r : -r), c.z + (i & 4 ? r : -r));
        float x = 0, y = 0;
        if (!ctx.Project2D(corner, x, y)) return false;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    // Rounded outwards to whole pixels, then cut to the target: left -12.3 and right 100.2 on a
    // width of 1280 give x0 = 0, x1 = 101 and so a width of 101. A box wholly off the screen ends
    // with a width or height of 0.
    const int x0 = std::clamp(int(std::floor(left)), 0, w), x1 = std::clamp(int(std::ceil(right)), 0, w);
    const int y0 = std::clamp(int(std::floor(top)), 0, h), y1 = std::clamp(int(std::ceil(bottom)), 0, h);
    rect[0] = x0, rect[1] = y0, rect[2] = x1 - x0, rect[3] = y1 - y0;
    return true;
}

VisMatrix4x4_cl VDeferredShadingLights::GetLightVolumeMatrix(const VisLightSource_cl& light) {
    if (light.GetType() == VIS_LIGHT_DIRECTED) return VisMatrix4x4_cl();
    const VisMatrix3x3_cl& rot = light.GetRotationMatrix();
    const float r = light.GetRadius();
    // Column 0 runs along the light and takes its reach; the other two take the cone's half-width
    // at that reach. At 90 degrees the tangent of 45 is 1, so a radius of 500 gives 500 across; 60
    // degrees gives about 289.
    const float across =
        light.GetType() == VIS_LIGHT_SPOTLIGHT ? r * std::tan(light.GetProjectionAngle() * kPi / 360.0f) : r;
    VisMatrix3x3_cl scaled;
    scaled.SetColumns(rot.GetColumn(0) * r, rot.GetColumn(1) * across, rot.GetColumn(2) * across);
    return VisMatrix4x4_cl(scaled, light.GetPosition());
}

VCompiledTechnique* VDeferredShadingLights::GetTechniqueFor(const VisLightSource_cl& light) const {
    int base = POINT;
    if (light.GetType() == VIS_LIGHT_SPOTLIGHT)
        base = SPOT;
    else if (light.GetType() == VIS_LIGHT_DIRECTED)
        base = DIRECTIONAL;
    else if (light.GetProjectionTexture())
        base = POINT_PROJECTED;
    const IVShadowMapGenerator* g = UsableGenerator(light);
    const int variant = g ? (g->IsCascaded() ? 2 : 1) : 0;
    return m_pTechniques[base + variant];
}

// Writes what one pass needs to light pixels from the G-buffer: the light itself, the shadow
// filter settings, the source textures and the vectors that turn a screen position and depth into
// a world position. DrawLight calls it for each pass of each light, because lights of one kind
// share a technique, whose passes were last filled for another light.
void VDeferredShadingLights::FillPass(VCompiledShaderPass* pass, const VisLightSource_cl& light,
                                      const VisRenderContext_cl& ctx, bool inside) {
    auto* lightPass = dynamic_cast<VDeferredLightShader*>(pass);
    VTextureObject* projectionFallback = light.GetType() == VIS_LIGHT_SPOTLIGHT ? m_pSpot : nullptr;
    VisPlane_cl planes[3];
    light.GetProjectionPlanes(planes[0], planes[1], planes[2]);
    if (lightPass) {
        lightPass->SetLightValues(light, m_pAttenuation, projectionFallback);
    } else {
        // A pass of another class: the same values by name.
        const VisVector_cl& p = light.GetPosition();
        const float r = light.GetRadius(), k = light.GetMultiplier();
        const VColorRef c = light.GetAnimatedColor();
        Put(pass, -1, "LightPos", p.x, p.y, p.z, 1.0f);
        // The radius, its inverse, its square and the inverse of the square, so that the shader
        // need not divide: 500 gives 500, 0.002, 250000 and 0.000004.
        Put(pass, -1, "LightRadius", r, 1.0f / r, r * r, 1.0f / (r * r));
        // The multiplier is applied after the bytes are scaled to 0..1, so strong lights go above
        // 1: a byte of 255 with a multiplier of 1.5 gives 1.5.
        Put(pass, -1, "LightColor", c.r / 255.0f * k, c.g / 255.0f * k, c.b / 255.0f * k, 1.0f);
        PutSampler(pass, -1, "AttenuationTex",
                   light.GetAttenuationTexture() ? light.GetAttenuationTexture() : m_pAttenuation);
        if (VTextureObject* proj =
                light.GetProjectionTexture() ? light.GetProjectionTexture() : projectionFallback) {
            PutSampler(pass, -1, "ProjectionTex", proj);
            const char* const names[3] = {"ProjPlaneS", "ProjPlaneT", "ProjPlaneQ"};
            for (int i = 0; i < 3; ++i)
                Put(pass, -1, names[i], planes[i].m_vNormal.x, planes[i].m_vNormal.y, planes[i].m_vNormal.z,
                    -planes[i].m_fDist);
        }
    }
    const VisVector_cl dir = light.GetDirection().GetNormalized();
    // The fourth component: the signed distance term of the light's depth plane, so that
    // dot(LightDir, (p, 1)) is a point's distance along the light.
    Put(pass, lightPass ? lightPass->m_iLightDir : -1, "LightDir", dir.x, dir.y, dir.z, -planes[2].m_fDist);
    if (ShadowQuality == CHS)
        Put(pass, lightPass ? lightPass->m_iShadowParameters : -1, "ShadowParameters", SunSize, SunSize, 0,
            0);
    else
        Put(pass, lightPass ? lightPass->m_iShadowParameters : -1, "ShadowParameters", SampleRadius[0],
            SampleRadius[1], 0, 0);
    const char* const samplers[3] = {"DiffuseBuffer", "NormalBuffer", "DepthSpecBuffer"};
    const int indices[3] = {lightPass ? lightPass->m_iDiffuseSampler : -1,
                            lightPass ? lightPass->m_iNormalSampler : -1,
                            lightPass ? lightPass->m_iDepthSpecSampler : -1};
    for (int i = 0; i < 3; ++i) PutSampler(pass, indices[i], samplers[i], m_spSourceTextures[i]);
    // The size of one texel in texture coordinates: 1280 x 720 gives 1/1280 and 1/720. The lower
    // limit of 1 prevents a division by zero for a texture that reports no size.
    if (VTextureObject* diffuse = m_spSourceTextures[0])
        Put(pass, lightPass ? lightPass->m_iInvTexSizeMask : -1, "InvTexSizeMask",
            1.0f / float(std::max(diffuse->GetTextureWidth(), 1)),
            1.0f / float(std::max(diffuse->GetTextureHeight(), 1)), 0, 0);
    // The far-plane corners of the view in world directions: a pixel's position is the eye
    // plus (corner + u x RightDir + v x DownDir) x its stored depth fraction.
    const VisVector_cl* corners = m_pRendererNode->GetRendererNodeHelper()->GetFrustumFarCorners();
    VisMatrix3x3_cl rot;
    if (ctx.GetCamera()) rot = ctx.GetCamera()->GetRotationMatrix();
    auto world = [&rot](const VisVector_cl& v) {
        return rot.GetColumn(0) * v.x + rot.GetColumn(1) * v.y + rot.GetColumn(2) * v.z;
    };
    // The helper's corners lie on the reference view's far plane; the G-buffer's depth is a
    // fraction of this view's far clip, which the renderer may have set apart from it.
    float scale = 1.0f;
    if (VisRenderContext_cl* ref = m_pRendererNode->GetReferenceContext()) {
        float refNear = 0, refFar = 0, nearClip = 0, farClip = 0;
        ref->GetClipPlanes(refNear, refFar);
        ctx.GetClipPlanes(nearClip, farClip);
        // Both far planes must be positive, otherwise the scale stays 1. A reference far plane of
        // 10000 and one of 5000 here give 0.5, which halves the corner vectors.
        if (refFar > 0.0f && farClip > 0.0f) scale = farClip / refFar;
    }
    // Corner 0 is the origin of the span, corner 3 lies to its right and corner 1 below it. Each
    // is scaled before the subtraction, so the edge vectors keep in step with the corner.
    const VisVector_cl ul = world(corners[0]) * scale, right = world(corners[3]) * scale - ul,
                       down = world(corners[1]) * scale - ul;
    Put(pass, lightPass ? lightPass->m_iUpperLeftCorner : -1, "UpperLeftCorner", ul.x, ul.y, ul.z, 0);
    Put(pass, lightPass ? lightPass->m_iRightDir : -1, "RightDir", right.x, right.y, right.z, 0);
    Put(pass, lightPass ? lightPass->m_iDownDir : -1, "DownDir", down.x, down.y, down.z, 0);
    // Tells the shader which mesh it gets: -1 for the full-screen mesh, which DrawLight draws
    // under identity matrices, and 1 for a light volume.
    Put(pass, lightPass ? lightPass->m_iTransformType : -1, "TransformType", inside ? -1.0f : 1.0f, 0, 0, 0);
    pass->GetConstantBuffer().SetDirty(true);
}

void VDeferredShadingLights::GatherOccluders(const VisLightSource_cl& light) {
    // Emptied even when the light has no entity shadows, so that RenderShadowVolumes is not given
    // the casters of the light before.
    m_occluders.clear();
    // The engine's worlds hold no static geometry: only entities can be asked for.
    if (!light.CastsEntityShadows()) return;
    const VisVisibilityCollector_cl* v =
        m_pTargetContext ? m_pTargetContext->GetVisibilityCollector() : nullptr;
    if (!v) return;
    const bool everywhere = light.GetType() == VIS_LIGHT_DIRECTED;
    const VisVector_cl& c = light.GetPosition();
    const float r = light.GetRadius();
    // A caster the view does not see may still throw its shadow into it (a tree behind
    // the camera onto the street before it): the test of the light's frustum distances
    // keeps those whose shadow can reach the view, so that shadows do not come and go as
    // their casters leave the picture. A directional light stands far against its
    // direction.
    const VisFrustum_cl& view = v->GetViewFrustum();
    const VisContextCamera_cl* camera = m_pTargetContext->GetCamera();
    const VisVector_cl from = !everywhere ? c
                              : camera ? camera->GetPosition() - light.GetDirection().GetNormalized() * 1.0e6f
                                       : light.GetDirection() * -1.0e6f;
    float distances[VisFrustum_cl::kMaxPlanes];
    Vision::RenderLoopHelper.ComputeLightFrustumDistances(view, from, distances);
    for (int i = 0; i < Vision::Game.GetEntityCount(); ++i) {
        VisBaseEntity_cl* e = Vision::Game.GetEntity(i);
        if (!e || !e->GetCastShadows() || !e->GetMesh() ||
            (e->GetVisibleBitmask() & v->GetFilterBitmask()) == 0)
            continue;
        // The model's box in the world.
        VisBoundingBox_cl local = e->GetLocalBoundingBox();
        if (!local.IsValid()) local = e->GetMesh()->GetBoundingBox();
        VisBoundingBox_cl box;
        if (local.IsValid()) {
            const VisVector_cl& s = e->GetScaling();
            VisBoundingBox_cl scaled;
            // Scaling comes first, in model space, and then rotation and position; the other way
            // round, a rotated entity with uneven scaling would get a wrong box.
            scaled.Inflate(VisVector_cl(local.m_vMin.x * s.x, local.m_vMin.y * s.y, local.m_vMin.z * s.z));
            scaled.Inflate(VisVector_cl(local.m_vMax.x * s.x, local.m_vMax.y * s.y, local.m_vMax.z * s.z));
            box = scaled.Transformed(e->GetRotationMatrix(), e->GetPosition());
        } else {
            box.Inflate(e->GetPosition());
        }
        if (!everywhere) {
            // Within the light's sphere.
            const VisVector_cl nearest(std::clamp(c.x, box.m_vMin.x, box.m_vMax.x),
                                       std::clamp(c.y, box.m_vMin.y, box.m_vMax.y),
                                       std::clamp(c.z, box.m_vMin.z, box.m_vMax.z));
            // The point of the box nearest to the light is the light's centre clamped on each
            // axis: a centre at x = 0 and a box from 30 to 50 give 30. A box farther away than the
            // radius gets none of this light and so throws no shadow from it.
            if ((nearest - c).GetLength() > r) continue;
        }
        if (!v->IsEntityVisible(e) &&
            !Vision::RenderLoopHelper.CompareLightFrustumDistances(view, box, distances))
            continue;
        m_occluders.push_back(e);
    }
}

// Draws one light. The early returns come before any renderer state is set; after them stencil,
// projection and scissor are each set and reset under the same condition, so a further return in
// between would carry that state over into the next light.
void VDeferredShadingLights::DrawLight(VisLightSource_cl& light, VisRenderContext_cl& ctx) {
    VCompiledTechnique* t = GetTechniqueFor(light);
    // Without its technique a light cannot be drawn.
    if (!t || t->GetShaderCount() == 0) return;
    // A light drawn over the whole screen (the camera inside its volume) still reaches only
    // the pixels of its sphere's screen box; the scissor keeps the others from paying.
    int rect[4] = {0, 0, 0, 0};
    const bool scissor = GetLightScreenRect(light, ctx, rect);
    if (scissor && (rect[2] <= 0 || rect[3] <= 0)) return;
    // Stencil shadows: the casters' volumes counted into the stencil buffer, the light
    // then drawn only outside them.
    const bool stencil = light.CastsStaticShadows() || light.CastsEntityShadows();
    if (stencil) {
        GatherOccluders(light);
        // The volumes must be in the stencil buffer before the test against them is switched on,
        // and both steps must come before the light's mesh is drawn.
        Vision::RenderLoopHelper.RenderShadowVolumes(light, m_occluders);
        Vision::Renderer.SetStencilState(VIS_STENCIL_OUTSIDE_SHADOW);
    }
    const bool inside = IsCameraInside(light, ctx);
    for (int i = 0; i < t->GetShaderCount(); ++i) FillPass(t->GetShader(i), light, ctx, inside);
    IVShadowMapGenerator* g = UsableGenerator(light);
    if (g) {
        g->UpdateViewFrustum();
        g->SetReceiverPassConstants(t->GetShader(0));
    }
    VRendererNodeHelper* helper = m_pRendererNode->GetRendererNodeHelper();
    VisMeshBuffer_cl* mesh = inside                                   ? helper->GetFullScreenMesh()
                             : light.GetType() == VIS_LIGHT_SPOTLIGHT ? helper->GetUnitConeMesh()
                                                                      : helper->GetUnitSphereMesh();
    // Static, so that the address handed to SetCurrentProjectionMatrix stays valid however long
    // the renderer holds on to it.
    static const VisMatrix4x4_cl kIdentity;
    if (inside) Vision::Renderer.SetCurrentProjectionMatrix(&kIdentity);
    VisRenderLoopHelper_cl& h = Vision::RenderLoopHelper;
    h.BeginMeshRendering();
    h.AddMeshStreams(mesh, 0x1u | 0x10000000u);
    h.SetMeshTransformationMatrix(inside ? kIdentity : GetLightVolumeMatrix(light));
    // Point sampling, because blending the normals or depths of neighbouring pixels would give
    // values that belong to no surface.
    for (int i = 0; i < 3; ++i) h.BindMeshTexture(m_spSourceTextures[i], i, kPointClamp);
    h.BindMeshTexture(light.GetAttenuationTexture() ? light.GetAttenuationTexture() : m_pAttenuation, 3,
                      kLinearWrap);
    // In step with GetTechniqueFor: a point light projects only with a texture of its own, while a
    // spot light falls back to the default one.
    const bool projected = light.GetType() == VIS_LIGHT_SPOTLIGHT ||
                           (light.GetType() == VIS_LIGHT_POINT && light.GetProjectionTexture());
    if (projected)
        h.BindMeshTexture(light.GetProjectionTexture() ? light.GetProjectionTexture() : m_pSpot, 4,
                          kLinearWrap);
    if (g) {
        h.BindMeshTexture(m_pFade, 5, kLinearWrap);
        h.BindMeshTexture(g->GetShadowTexture(0), 6, kLinearWrap);
        if (VisRenderableTexture_cl* second = g->GetShadowTexture(1))
            h.BindMeshTexture(second, 7, kLinearWrap);
    }
    const int primitives = mesh->GetCalcPrimitiveCount();
    int height = 0, width = 0;
    ctx.GetSize(width, height);
    if (scissor) Vision::Renderer.SetScissorRect(rect[0], rect[1], rect[2], rect[3], height);
    for (int i = 0; i < t->GetShaderCount(); ++i)
        h.RenderMeshes(t->GetShader(i), mesh->GetPrimitiveType(), 0, primitives, mesh->GetVertexCount());
    if (scissor) Vision::Renderer.ClearScissorRect();
    h.EndMeshRendering();
    if (inside) Vision::Renderer.SetCurrentProjectionMatrix(nullptr);
    if (stencil) Vision::Renderer.SetStencilState(VIS_STENCIL_NONE);
    ++m_iDrawn;
}

void VDeferredShadingLights::Execute() {
    // Reset before the early return, so that a frame which draws nothing reports 0 rather than the
    // last count.
    m_iDrawn = 0;
    if (!m_bIsInitialized || !m_pTargetContext || !m_pRendererNode) return;
    const VisVisibilityCollector_cl* v = m_pTargetContext->GetVisibilityCollector();
    m_pViewFrustum = v ? &v->GetViewFrustum() : nullptr;
    for (int i = 0; i < VisLightSource_cl::GetLightCount(); ++i) {
        VisLightSource_cl* light = VisLightSource_cl::GetLight(i);
        if (light && ShouldDraw(*light)) DrawLight(*light, *m_pTargetContext);
    }
}

// ---- saved form ----

void VDeferredShadingLights::Serialize(VArchive& ar) {
    if (ar.IsSaving()) {
        // The order here is the saved format: the reading below must follow it, and a new field
        // needs a higher kArchiveVersion with a version test on reading.
        ar << kArchiveVersion << SampleRadius[0] << SampleRadius[1] << SunSize << int32_t(ShadowQuality)
           << int32_t(IgnoreStaticSceneLights);
        ar.WriteObject(m_pRendererNode);
        return;
    }
    uint8_t version = 0;
    ar >> version;
    if (ar.HasError()) return;
    if (version > kArchiveVersion) {
        ar.SetError();
        return;
    }
    // Values are read into locals first, so that an archive which fails midway leaves the
    // component's settings as they were.
    float r0 = 0, r1 = 0, sun = 0;
    int32_t quality = 0, ignore = 0;
    ar >> r0;
    // Version 0 holds a single radius; the second is derived from it, so 3.0 gives 0.9999.
    if (version >= 1)
        ar >> r1;
    else
        r1 = r0 * 0.3333f;
    ar >> sun >> quality >> ignore;
    if (ar.HasError()) return;
    VTypedObject* node = ar.ReadObject(&IVRendererNode::classIVRendererNode);
    if (ar.HasError()) {
        delete node;
        return;
    }
    SampleRadius[0] = r0, SampleRadius[1] = r1, SunSize = sun, ShadowQuality = quality;
    IgnoreStaticSceneLights = ignore != 0;
    FixSecondRadius();
    if (auto* n = static_cast<IVRendererNode*>(node)) {
        // Attached only after the settings are in place, because initialising builds the
        // techniques from them. Without a saved node the settings are loaded but nothing is
        // initialised.
        m_pRendererNode = n;
        n->AddComponent(this);
        InitializePostProcessor();
    }
}
