/*
 * Ties the pipeline's type records to the lifetime of one object: the constructor registers each
 * entry of a table with the engine's type manager and the destructor takes the same entries out.
 * GetTypes shows that table to callers.
 */
#include "render/renderpipelinemodule.h"

#include "platform/engine/vtypes.h"
#include "render/deferred/deferredrenderingsystem.h"
#include "render/deferred/deferredshadingrenderloop.h"
#include "render/deferred/translucencyrenderloop.h"
#include "render/lights/deferredshadinglights.h"
#include "render/postprocess/antialias.h"
#include "render/postprocess/deferredshadingcopy.h"
#include "render/postprocess/depthoffield.h"
#include "render/postprocess/gbuffereffects.h"
#include "render/postprocess/glow.h"
#include "render/postprocess/simplecopypostprocess.h"
#include "render/postprocess/ssao.h"
#include "render/postprocess/tonemapping.h"
#include "render/shadows/depthshadowmapgenerator.h"
#include "render/timeofday/timeofday.h"

namespace {

// A new pipeline class is made known by adding its record here; the count and both loops follow
// from the array. It holds only addresses, so it does not depend on the records having been
// constructed before it.
const VType* const kTypes[] = {
    &RenderLoopBase::classRenderLoopBase,
    &DeferredShadingRenderLoop_cl::classDeferredShadingRenderLoop_cl,
    &TranslucencyRenderLoop_cl::classTranslucencyRenderLoop_cl,
    &PostProcessRenderLoop_cl::classPostProcessRenderLoop_cl,
    &VDeferredRenderingSystem::classVDeferredRenderingSystem,
    &VPostProcessingBaseComponent::classVPostProcessingBaseComponent,
    &VSimpleCopyPostprocess::classVSimpleCopyPostprocess,
    &VDeferredShadingCopy::classVDeferredShadingCopy,
    &VDeferredShadingFinalResolve::classVDeferredShadingFinalResolve,
    &VPostProcessToneMapping::classVPostProcessToneMapping,
    &VPostProcessDepthOfField::classVPostProcessDepthOfField,
    &VDeferredShadingRimLight::classVDeferredShadingRimLight,
    &VDeferredShadingDepthFog::classVDeferredShadingDepthFog,
    &VDeferredShadingAntiAlias::classVDeferredShadingAntiAlias,
    &VPostProcessSSAO::classVPostProcessSSAO,
    &VPostProcessGlow::classVPostProcessGlow,
    &VTimeOfDay::classVTimeOfDay,
    &DepthShadowMapGenerator::classDepthShadowMapGenerator,
    &ShadowPassRenderLoop_cl::classShadowPassRenderLoop_cl,
    &VDynamicLightShader::classVDynamicLightShader,
    &VDeferredLightShader::classVDeferredLightShader,
    &VDeferredShadingLights::classVDeferredShadingLights,
};

} // namespace

// The array is static: the caller must not free it, and the pointer remains valid after the module
// object is gone.
const VType* const* VRenderPipelineModule::GetTypes(int& count) {
    count = int(sizeof kTypes / sizeof kTypes[0]);
    return kTypes;
}

VRenderPipelineModule::VRenderPipelineModule() {
    Vision::GetEngineModule().SetDescription("Engine Effect additions");
    // The engine module and its type manager must already be usable when the object is
    // constructed.
    for (const VType* t : kTypes) Vision::GetTypeManager().RegisterType(t);
}

// Instances are not counted, so destroying one object removes the records even if another one
// still exists.
VRenderPipelineModule::~VRenderPipelineModule() {
    for (const VType* t : kTypes) Vision::GetTypeManager().UnregisterType(t);
}
