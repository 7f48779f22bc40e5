/*
 * Two thin passes the deferred renderer attaches to itself. The copy pass does no drawing here:
 * its Execute hands over to the owning renderer's CopyAccumulationWithDepth, while its
 * initialisation loads and holds the copy technique that others fetch through the getter. The
 * final resolve just carries a source texture and a target context. Both refuse ordinary
 * attachment, so their constructors set the internal flag first and attach last.
 */
#include "render/postprocess/deferredshadingcopy.h"

#include "platform/engine/vshader.h"
#include "render/deferred/deferredrenderingsystem.h"

namespace {

// Both keep the engine's component part only in their variable table.
void DefineNoVariables(VType& t) {
    (void)t;
}

} // namespace

VIS_IMPLEMENT_CREATABLE(VDeferredShadingCopy, VPostProcessingBaseComponent, &Vision::GetEngineModule(),
                        &DefineNoVariables);
VIS_IMPLEMENT_CREATABLE(VDeferredShadingFinalResolve, VPostProcessingBaseComponent,
                        &Vision::GetEngineModule(), &DefineNoVariables);

VDeferredShadingCopy::VDeferredShadingCopy(IVRendererNode* owner) : VPostProcessingBaseComponent(nullptr) {
    // The flag has to be in place before AttachToOwner, because CanAttachToObject below refuses
    // every object.
    SetComponentFlags(VIS_OBJECTCOMPONENTFLAG_INTERNAL);
    SetTargetContext(nullptr);
    AttachToOwner(owner);
}

VDeferredShadingCopy::~VDeferredShadingCopy() {
    if (m_pTechnique) m_pTechnique->Release();
}

bool VDeferredShadingCopy::CanAttachToObject(VisTypedEngineObject_cl* obj, std::string& error) {
    (void)obj;
    error = "VDeferredShadingCopy is only used internally and should not be explicitly attached to renderer "
            "nodes.";
    return false;
}

void VDeferredShadingCopy::InitializePostProcessor() {
    Vision::Shaders.LoadShaderLibrary("\\shaders\\DeferredShadingEffects.ShaderLib");
    VCompiledTechnique* t = Vision::Shaders.CreateTechnique("DeferredShadingCopy", nullptr, nullptr, 0);
    // The new technique is referenced before the old one is released, so a repeated call that gets
    // the same object back cannot destroy it in between. A failed creation leaves the member null.
    if (t) t->AddRef();
    if (m_pTechnique) m_pTechnique->Release();
    m_pTechnique = t;
}

void VDeferredShadingCopy::Execute() {
    // Without a deferred renderer as owner the pass does nothing.
    if (VDeferredRenderingSystem* node = GetDeferredOwner()) node->CopyAccumulationWithDepth(false);
}

VDeferredShadingFinalResolve::VDeferredShadingFinalResolve() {
    SetComponentFlags(VIS_OBJECTCOMPONENTFLAG_INTERNAL);
}

VDeferredShadingFinalResolve::VDeferredShadingFinalResolve(IVRendererNode* owner, VTextureObject* texture,
                                                           VisRenderContext_cl* context) {
    SetComponentFlags(VIS_OBJECTCOMPONENTFLAG_INTERNAL);
    SetSourceTexture(0, texture);
    // The count follows the texture: a null texture leaves slot 0 empty and gives 0 sources.
    m_iNumSourceTextures = texture ? 1 : 0;
    SetTargetContext(context);
    AttachToOwner(owner);
}

bool VDeferredShadingFinalResolve::CanAttachToObject(VisTypedEngineObject_cl* obj, std::string& error) {
    (void)obj;
    error = "VDeferredShadingFinalResolve is only used internally and should not be explicitly attached to "
            "renderer nodes.";
    return false;
}
