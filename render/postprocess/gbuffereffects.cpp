/*
 * Draws two effects, a rim light and a depth fog, each as one full-screen mesh with a single
 * technique that reads G-buffer textures. Both initialise alike: create the target context, take
 * the source textures from the deferred renderer, then create the technique with its constants in
 * the parameter string. Their Execute methods share DrawScreenMesh, which draws into whichever
 * context is current. The fog also depends on a switch in the world: SetActive sets it and Execute
 * asks it before drawing.
 */
#include "render/postprocess/gbuffereffects.h"

#include "platform/engine/varchive.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vworld.h"
#include "render/deferred/deferredrenderingsystem.h"

#include <cstdio>

VIS_IMPLEMENT_CREATABLE(VDeferredShadingRimLight, VPostProcessingBaseComponent, &Vision::GetEngineModule(),
                        &VDeferredShadingRimLight::DefineVariables);

namespace {

void GbuffereffectsDefineNoVariables(VType& t) {
    (void)t;
}

constexpr const char* kLibrary = "\\shaders\\DeferredShadingEffects.ShaderLib";
// Point sampling, clamped: the G-buffer is read texel for texel.
constexpr int kPointClamp = 2;
// Positions as given: the screen mesh is already in clip space.
constexpr unsigned int kStreamsAsGiven = 0x10000000u;

// Takes the new reference before dropping the old one, so the same technique may be put in again.
// Null empties the slot.
void Hold(VCompiledTechnique*& slot, VCompiledTechnique* p) {
    if (p) p->AddRef();
    if (slot) slot->Release();
    slot = p;
}

// One null covers both a missing technique and one without passes, so callers need a single check.
VCompiledShaderPass* GbuffereffectsFirstPass(VCompiledTechnique* t) {
    return t && t->GetShaderCount() > 0 ? t->GetShader(0) : nullptr;
}

// The node's screen mesh over the target with the textures on stages 0, 1, ...
void DrawScreenMesh(IVRendererNode* node, VCompiledShaderPass* pass, VTextureObject* const* textures,
                    int count) {
    static const VisMatrix4x4_cl kIdentity;
    VisRenderContext_cl* current = VisRenderContext_cl::GetCurrentContext();
    // The mesh is already in clip space, so any real projection would move it off the screen
    // edges. The matrix is set on the context, if there is one, and on the renderer, and both are
    // reset after the draw.
    if (current) current->SetCustomProjectionMatrix(&kIdentity);
    Vision::Renderer.SetCurrentProjectionMatrix(&kIdentity);
    VisMeshBuffer_cl* mesh = node->GetRendererNodeHelper()->GetFullScreenMesh();
    VisRenderLoopHelper_cl& h = Vision::RenderLoopHelper;
    h.BeginMeshRendering();
    h.ResetMeshStreams();
    h.SetMeshTransformationMatrix(kIdentity);
    h.AddMeshStreams(mesh, 0x1u | kStreamsAsGiven);
    // The array index is the texture stage, so the order in which initialisation fills the source
    // slots is the order the shader sees.
    for (int i = 0; i < count; ++i) h.BindMeshTexture(textures[i], i, kPointClamp);
    // Two triangles, six vertices, as a list.
    h.RenderMeshes(pass, 0, 0, 2, 6);
    h.EndMeshRendering();
    // Null takes the custom matrix away again; left in place, it would distort whatever is drawn
    // next with a normal camera.
    if (current) current->SetCustomProjectionMatrix(nullptr);
    Vision::Renderer.SetCurrentProjectionMatrix(nullptr);
}

} // namespace

VIS_IMPLEMENT_CREATABLE(VDeferredShadingDepthFog, VPostProcessingBaseComponent, &Vision::GetEngineModule(),
                        &GbuffereffectsDefineNoVariables);

// ---- rim light ----

void VDeferredShadingRimLight::DefineVariables(VType& t) {
    using C = VDeferredShadingRimLight;
    VIS_VARIABLE(t, C, RimLightColor, "RimLightColor", "Rim Light Color", VULPTYPE_COLOR4, "255/220/200", "",
                 0);
    VIS_VARIABLE(t, C, RimLightExp, "RimLightExp",
                 "Rim Light Exponent (higher values result in more pronounced rims)", VULPTYPE_FLOAT, "8.0",
                 "Slider(0,32)", 0);
    // The slider limits are not enforced here: SetRimLightParameters passes exponent and scale on
    // as they come.
    VIS_VARIABLE(t, C, RimLightScale, "RimLightScale", "Rim Light Scaling (Brightness)", VULPTYPE_FLOAT,
                 "1.0", "Slider(0,10)", 0);
}

VDeferredShadingRimLight::VDeferredShadingRimLight() : VPostProcessingBaseComponent(nullptr) {
    m_iRequiredBufferFlags = VBUFFERFLAG_DEPTH | VBUFFERFLAG_NORMAL | VBUFFERFLAG_DIFFUSE;
    m_fPriority = kPriority;
}

VDeferredShadingRimLight::VDeferredShadingRimLight(IVRendererNode* owner, VColorRef colour, float exponent,
                                                   float scale)
    : VDeferredShadingRimLight() {
    // Stored before initialisation, which writes these members into the technique's parameter
    // string.
    RimLightColor = colour, RimLightExp = exponent, RimLightScale = scale;
    AttachToOwner(owner);
    InitializePostProcessor();
}

VDeferredShadingRimLight::~VDeferredShadingRimLight() {
    DeInitializePostProcessor();
    Hold(m_pTechnique, nullptr);
}

// Stores the values and, if the technique exists, updates its constants without rebuilding it.
// Before initialisation storing is enough, as the technique is later created from the members.
void VDeferredShadingRimLight::SetRimLightParameters(VColorRef colour, float exponent, float scale) {
    RimLightColor = colour, RimLightExp = exponent, RimLightScale = scale;
    VCompiledShaderPass* pass = GbuffereffectsFirstPass(m_pTechnique);
    if (!pass) return;
    const float params[4] = {exponent, scale, 0, 0};
    // Colour bytes become fractions: 255/220/200 is sent as about 1.0, 0.863, 0.784.
    const float rgb[4] = {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 0};
    pass->GetConstantBuffer().SetSingleParameterF("fRimLightParams", params, 1);
    pass->GetConstantBuffer().SetSingleParameterF("fRimLightColor", rgb, 1);
}

bool VDeferredShadingRimLight::SetVariable(const char* name, const char* value) {
    const bool ok = VPostProcessingBaseComponent::SetVariable(name, value);
    // The base class changes the member alone, so the constants are sent again. No rebuild is
    // needed, since none of these values affects a size or the choice of technique.
    if (m_bIsInitialized) SetRimLightParameters(RimLightColor, RimLightExp, RimLightScale);
    return ok;
}

void VDeferredShadingRimLight::SetActive(bool on) {
    // Switches the node's context together with the component; before initialisation there is no
    // context, and just the flag changes.
    if (m_pTargetContext && m_pRendererNode) m_pRendererNode->SetContextActive(m_pTargetContext, on);
    VPostProcessingBaseComponent::SetActive(on);
}

// Returns without setting the flag if there is no deferred owner or target context, so a later
// call can try again.
void VDeferredShadingRimLight::InitializePostProcessor() {
    if (m_bIsInitialized) return;
    VDeferredRenderingSystem* node = GetDeferredOwner();
    if (!node) return;
    CreateTargetContext(8192);
    if (!m_pTargetContext) return;
    // Targets 1, 2 and 3 go to slots 0, 1 and 2. Target 0 is left out; it is the accumulation
    // buffer that depth of field reads as its picture.
    for (int i = 0; i < 3; ++i) SetSourceTexture(i, node->GetGBufferTarget(i + 1));
    m_iNumSourceTextures = 3;
    Vision::Shaders.LoadShaderLibrary(kLibrary, 0);
    int w = 0, h = 0;
    m_pTargetContext->GetSize(w, h);
    char params[256];
    // One texel as a fraction of the target: 1280 x 720 gives 0.00078125 and 0.00138889. A size of
    // 0 gives 0 instead of a division by zero.
    std::snprintf(params, sizeof params,
                  "InvTexSize=%.8f,%.8f,0,0;fRimLightParams=%.8f,%.8f,0,0;fRimLightColor=%.4f,%.4f,%.4f,0;",
                  w > 0 ? 1.0 / w : 0.0, h > 0 ? 1.0 / h : 0.0, double(RimLightExp), double(RimLightScale),
                  RimLightColor.r / 255.0, RimLightColor.g / 255.0, RimLightColor.b / 255.0);
    Hold(m_pTechnique, Vision::Shaders.CreateTechnique("DeferredShadingRimLight", params, nullptr, 2));
    // Set even if the technique could not be created. The component then counts as initialised and
    // draws nothing until it is torn down and initialised again.
    m_bIsInitialized = true;
}

// Gives back what initialisation took and allows it to run again; without initialisation it does
// nothing, so the destructor can always call it.
void VDeferredShadingRimLight::DeInitializePostProcessor() {
    if (!m_bIsInitialized) return;
    Hold(m_pTechnique, nullptr);
    RemoveTargetContext();
    ReleaseSourceTextures();
    m_bIsInitialized = false;
}

void VDeferredShadingRimLight::Execute() {
    VCompiledShaderPass* pass = GbuffereffectsFirstPass(m_pTechnique);
    // Without its technique there is no rim to draw.
    if (!m_bIsInitialized || !pass || !m_pRendererNode) return;
    // The count matches the three slots filled by InitializePostProcessor.
    DrawScreenMesh(m_pRendererNode, pass, m_spSourceTextures, 3);
}

void VDeferredShadingRimLight::Serialize(VArchive& ar) {
    if (ar.IsSaving()) {
        // Exponent and scale go before the colour, and the reading half below has to keep the same
        // order.
        ar << uint8_t(0) << uint8_t(m_bActive) << RimLightExp << RimLightScale;
        RimLightColor.SerializeX(ar);
        ar.WriteObject(m_pRendererNode);
        return;
    }
    // Read into locals, so that an archive cut short changes no member.
    uint8_t version = 0, active = 0;
    float exponent = 0, scale = 0;
    VColorRef colour;
    ar >> version >> active >> exponent >> scale;
    colour.SerializeX(ar);
    VTypedObject* node = ar.ReadObject(&IVRendererNode::classIVRendererNode);
    if (ar.HasError()) {
        // Only a node made for this read comes back in the error state; nobody knows it.
        delete node;
        return;
    }
    if (auto* n = static_cast<IVRendererNode*>(node)) {
        // The node is set before AddComponent, and initialisation follows so that the technique
        // exists when the values are sent below.
        m_pRendererNode = n;
        n->AddComponent(this);
        InitializePostProcessor();
    }
    // Initialisation used the old members; this replaces them in the technique too. SetActive
    // follows because it needs the target context.
    SetRimLightParameters(colour, exponent, scale);
    SetActive(active != 0);
}

// ---- depth fog ----

VDeferredShadingDepthFog::VDeferredShadingDepthFog(IVRendererNode* owner)
    : VPostProcessingBaseComponent(nullptr) {
    m_iRequiredBufferFlags = VBUFFERFLAG_DEPTH;
    m_fPriority = kPriority;
    AttachToOwner(owner);
    // Without an owner the object is left bare, as when it is created for reading from an archive;
    // Serialize then attaches it.
    if (owner) InitializePostProcessor();
}

VDeferredShadingDepthFog::~VDeferredShadingDepthFog() {
    DeInitializePostProcessor();
    Hold(m_pTechnique, nullptr);
}

bool VDeferredShadingDepthFog::CanAttachToObject(VisTypedEngineObject_cl* obj, std::string& error) {
    if (!VPostProcessingBaseComponent::CanAttachToObject(obj, error)) return false;
    // Stricter than the base class, because initialisation needs the depth target that the
    // deferred renderer provides. The base check comes first, so its own error text is kept when
    // it refuses.
    if (!obj->IsOfType(&VDeferredRenderingSystem::classVDeferredRenderingSystem)) {
        error = "Component can only be added to deferred renderers.";
        return false;
    }
    return true;
}

void VDeferredShadingDepthFog::SetActive(bool on) {
    if (m_pTargetContext && m_pRendererNode) m_pRendererNode->SetContextActive(m_pTargetContext, on);
    VPostProcessingBaseComponent::SetActive(on);
    // This switch belongs to the world, not to this component: turning the fog off here turns it
    // off for everything that asks the world.
    Vision::World.SetEnableLinearDepthFog(on);
}

void VDeferredShadingDepthFog::InitializePostProcessor() {
    if (m_bIsInitialized) return;
    VDeferredRenderingSystem* node = GetDeferredOwner();
    if (!node) return;
    CreateTargetContext(8192);
    if (!m_pTargetContext) return;
    // Fog needs nothing but the depth, hence one source and a count of 1 in Execute.
    SetSourceTexture(0, node->GetDepthSpecTarget());
    m_iNumSourceTextures = 1;
    Vision::Shaders.LoadShaderLibrary(kLibrary, 0);
    int w = 0, h = 0;
    m_pTargetContext->GetSize(w, h);
    char params[96];
    // Each number is at most 1, so the text stays at 37 characters and fits the buffer easily.
    std::snprintf(params, sizeof params, "InvTexSize=%.8f,%.8f,0,0;", w > 0 ? 1.0 / w : 0.0,
                  h > 0 ? 1.0 / h : 0.0);
    Hold(m_pTechnique, Vision::Shaders.CreateTechnique("DeferredShadingFog", params, nullptr, 2));
    m_bIsInitialized = true;
}

void VDeferredShadingDepthFog::DeInitializePostProcessor() {
    if (!m_bIsInitialized) return;
    Hold(m_pTechnique, nullptr);
    RemoveTargetContext();
    ReleaseSourceTextures();
    m_bIsInitialized = false;
}

void VDeferredShadingDepthFog::Execute() {
    // The world's switch decides: fog turned off elsewhere draws nothing here.
    if (!Vision::World.IsLinearDepthFogEnabled()) return;
    VCompiledShaderPass* pass = GbuffereffectsFirstPass(m_pTechnique);
    if (!m_bIsInitialized || !pass || !m_pRendererNode) return;
    DrawScreenMesh(m_pRendererNode, pass, m_spSourceTextures, 1);
}

void VDeferredShadingDepthFog::Serialize(VArchive& ar) {
    if (ar.IsSaving()) {
        ar << uint8_t(0) << uint8_t(m_bActive);
        ar.WriteObject(m_pRendererNode);
        return;
    }
    uint8_t version = 0, active = 0;
    ar >> version >> active;
    VTypedObject* node = ar.ReadObject(&IVRendererNode::classIVRendererNode);
    if (ar.HasError()) {
        // In the error state the node was made for this read and has no other holder, so it is
        // deleted here; deleting null does nothing.
        delete node;
        return;
    }
    // Set directly and not through SetActive, so this step leaves the world's fog switch alone. It
    // comes before AddComponent, so the flag is already right when the component is attached.
    m_bActive = active != 0;
    // Attaching initialises.
    if (auto* n = static_cast<IVRendererNode*>(node)) {
        m_pRendererNode = n;
        n->AddComponent(this);
    }
}
