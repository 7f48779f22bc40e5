/*
 * Picks and creates shader effects for model surfaces and chooses the techniques they are drawn
 * with. CreateModelShaders walks a loaded model, CreateMaterialEffect builds an effect name and a
 * parameter string from the surface's transparency, lighting mode and maps, and
 * AssignSurfaceEffect stores the effect and looks up a normal and a mirror technique by tags.
 * Translucent surfaces branch off to CreateForwardMaterialEffect. The static-lighting flag given
 * at construction steers both the G-buffer effect names and the tags.
 */
#include "render/deferred/deferredshadingshaderprovider.h"

#include "platform/engine/verror.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vshader.h"

#include <cstdio>
#include <string>

namespace {

const char* kDeferredLibrary = "\\shaders\\DeferredShading.ShaderLib";

// Techniques the forward effects draw in the translucent pass.
void MarkTranslucent(VCompiledEffect* fx) {
    // Covers every technique and pass, because the technique is picked only later by tags, and
    // RenderEntitiesWithPassType draws only passes whose type equals the one it is asked for.
    for (int t = 0; t < fx->GetTechniqueCount(); ++t) {
        VCompiledTechnique* tech = fx->GetTechnique(t);
        for (int p = 0; p < tech->GetShaderCount(); ++p) tech->GetShader(p)->SetPassType(VPT_TransparentPass);
    }
}

// The tags together with the global configuration's.
VTechniqueConfig WithGlobal(const char* tags) {
    VTechniqueConfig cfg(tags);
    for (const std::string& t : Vision::Shaders.GetGlobalTechniqueConfig()->GetInclusionTags())
        cfg.AddInclusionTag(t.c_str());
    return cfg;
}

} // namespace

DeferredShadingShaderProvider::DeferredShadingShaderProvider(bool staticLighting)
    : m_bStaticLighting(staticLighting) {}

DeferredShadingShaderProvider::~DeferredShadingShaderProvider() = default;

VCompiledEffect* DeferredShadingShaderProvider::CreateMaterialEffect(VisSurface_cl* surface, int flags) {
    if (!surface) return nullptr;
    const int transparency = surface->GetTransparencyType();
    // Type 4 stays on the G-buffer path and gets its AlphaTest tag in AssignSurfaceEffect; type 2
    // gets the same tag but takes the forward path.
    if (transparency != 0 && transparency != 4) return CreateForwardMaterialEffect(surface);

    const int mode = surface->GetLightingMode();
    std::string name;
    char params[512];
    if (mode == 0) {
        name = "InitialPass_Fullbright";
        std::snprintf(params, sizeof params,
                      "MaterialAmbient=%.4f,%.4f,%.4f,1.0; fAlphaTestThreshold=%.3f,0.0,0.0,0.0;", 1.3, 1.3,
                      1.3, double(surface->GetAlphaTestThreshold()));
    } else {
        // An exponent of exactly 0 is raised to 0.0001, so the G-buffer effect is not handed a
        // zero; the forward path passes the value on as it is.
        const float exponent =
            surface->GetSpecularExponent() == 0.0f ? 0.0001f : surface->GetSpecularExponent();
        const VColorRef ambient = surface->GetAmbientColor();
        // Ambient bytes are scaled to 0..1, so 51 becomes 0.2000. Bit 0 of flags switches
        // gMaterialIndex from 255 to 256; both calls made in this class pass 0 and get 255.
        std::snprintf(params, sizeof params,
                      "MaterialParams=%.4f,%.4f,%.4f,%.4f; MaterialAmbient=%.4f,%.4f,%.4f,1.0; "
                      "fAlphaTestThreshold=%.3f,0.0,0.0,0.0; gMaterialIndex=%i;",
                      double(surface->GetSpecularMultiplier()), double(exponent),
                      double(surface->GetParallaxScale()), double(surface->GetParallaxBias()),
                      ambient.r / 255.0, ambient.g / 255.0, ambient.b / 255.0,
                      double(surface->GetAlphaTestThreshold()), (flags & 1) ? 256 : 255);
        // An empty map name means no map. A specular map counts only beside a normal map: on its
        // own it still gives InitialPass_Diff.
        const bool normal = *surface->GetNormalMapName() != 0;
        const bool specular = *surface->GetSpecularMapName() != 0;
        if (normal && specular)
            name = surface->GetNormalMapHasAlpha() ? "InitialPass_Diff_Nrm_Spec_Par"
                                                   : "InitialPass_Diff_Nrm_Spec";
        else if (normal)
            name = surface->GetNormalMapHasAlpha() ? "InitialPass_Diff_Nrm_Par" : "InitialPass_Diff_Nrm";
        else
            name = "InitialPass_Diff";
    }
    // Fullbright surfaces (mode 0) never get the suffix. With static lighting on, mode 1 and both
    // maps, the normal map without alpha, the name is InitialPass_Diff_Nrm_Spec_StaticLight.
    if (m_bStaticLighting && (mode == 1 || mode == 2)) name += "_StaticLight";

    if (!Vision::Shaders.LoadShaderLibrary(kDeferredLibrary))
        Vision::Error.Warning("Failed to load shader library DeferredShading.ShaderLib");
    VCompiledEffect* fx = Vision::Shaders.CreateEffect(name.c_str(), params, 0);
    if (!fx) Vision::Error.Warning("Failed to create effect '%s'", name.c_str());
    return fx;
}

VCompiledEffect* DeferredShadingShaderProvider::CreateForwardMaterialEffect(VisSurface_cl* surface) {
    // Our surfaces carry neither a light-map reference nor a flag word that would ask for
    // the other creation mode.
    const int flags = 0;
    const char* name;
    char params[256];
    if (surface->GetLightingMode() == 0) {
        name = "vmFullbright";
        std::snprintf(params, sizeof params, "AlphaThreshold=%.3f;",
                      double(surface->GetAlphaTestThreshold()));
    } else {
        std::snprintf(params, sizeof params, "MaterialParams=%.4f,%.4f,%.4f,%.4f;AlphaThreshold=%.3f;",
                      double(surface->GetSpecularMultiplier()), double(surface->GetSpecularExponent()),
                      double(surface->GetParallaxScale()), double(surface->GetParallaxBias()),
                      double(surface->GetAlphaTestThreshold()));
        const bool normal = *surface->GetNormalMapName() != 0;
        // The specular map is asked first, then the multiplier: a normal map alone gives
        // vmBumpSpecular with a multiplier of 0.5 and vmBumpDiffuse with 0.
        if (normal && *surface->GetSpecularMapName())
            name = surface->GetNormalMapHasAlpha() ? "vmBumpSpecularMapParallax" : "vmBumpSpecularMap";
        else if (surface->GetSpecularMultiplier() > 0.0f)
            name = normal ? "vmBumpSpecular" : "vmSpecular";
        else
            name = normal ? "vmBumpDiffuse" : "vmDiffuse";
    }
    const std::string library = std::string("\\shaders\\") + name + ".ShaderLib";
    if (!Vision::Shaders.LoadShaderLibrary(library.c_str()))
        Vision::Error.Warning("Failed to load shader library '%s'", library.c_str());
    VCompiledEffect* fx = Vision::Shaders.CreateEffect(name, params, flags);
    if (!fx) {
        Vision::Error.Warning("Failed to create effect '%s'", name);
        return nullptr;
    }
    MarkTranslucent(fx);
    return fx;
}

void DeferredShadingShaderProvider::AssignSurfaceEffect(VisSurface_cl* surface, VCompiledEffect* effect) {
    if (!surface) return;
    VCompiledEffect* fx = effect ? effect : CreateMaterialEffect(surface, 0);
    surface->SetEffect(fx);
    if (!fx) {
        Vision::Error.Warning(
            "failed to assign surface effect or create default effect. Missing material shader libs?");
        // Both techniques are cleared along with the effect, so that no technique of an earlier
        // effect remains on the surface.
        surface->SetTechnique(nullptr);
        surface->SetMirrorTechnique(nullptr);
        return;
    }
    const int mode = surface->GetLightingMode();
    std::string tags;
    if (m_bStaticLighting) {
        if (mode == 1)
            tags = (Vision::Renderer.GetLightingMode() & 8) ? "LightmapDot3" : "Lightmap";
        else if (mode == 2)
            tags = "Lightgrid";
    }
    const int transparency = surface->GetTransparencyType();
    // Tags are joined by semicolons: static lighting, mode 1 without renderer bit 8, and
    // transparency 4 give "Lightmap;AlphaTest"; without static lighting it is "AlphaTest" alone.
    if (transparency == 2 || transparency == 4) tags += tags.empty() ? "AlphaTest" : ";AlphaTest";

    const VTechniqueConfig tagged = WithGlobal(tags.c_str());
    VCompiledTechnique* tech = fx->FindCompatibleTechnique(&tagged);
    // When nothing matches the surface's own tags, the global configuration alone is tried; if
    // that fails too, SetTechnique is not called.
    if (!tech) tech = fx->FindCompatibleTechnique(Vision::Shaders.GetGlobalTechniqueConfig());
    if (tech) surface->SetTechnique(tech);

    // The mirror tag follows the lighting mode alone, whatever the static-lighting flag says;
    // every mode but 1 asks for MirrorLightgrid. Plain Mirror is the second choice, and null is
    // stored when neither fits.
    const VTechniqueConfig mirror = WithGlobal(mode == 1 ? "MirrorLightmap" : "MirrorLightgrid");
    VCompiledTechnique* mirrorTech = fx->FindCompatibleTechnique(&mirror);
    if (!mirrorTech) {
        const VTechniqueConfig plain = WithGlobal("Mirror");
        mirrorTech = fx->FindCompatibleTechnique(&plain);
    }
    surface->SetMirrorTechnique(mirrorTech);
}

void DeferredShadingShaderProvider::CreateModelShaders(VisModel_cl* model) {
    if (!model || !model->IsGeometryDataLoaded()) return;
    // RenderSurfaces draws nothing for a model without a shader set, so one is made before the
    // surfaces are handled.
    if (!model->GetShaderSet()) model->SetShaderSet(new VisShaderSet_cl());
    for (int i = 0; i < model->GetSurfaceCount(); ++i) {
        VisSurface_cl* s = model->GetSurface(i);
        if (s->HasCustomEffect()) continue;
        // Created here rather than inside AssignSurfaceEffect, so that a failed creation leaves
        // the surface's present effect and techniques in place instead of clearing them.
        if (VCompiledEffect* fx = CreateMaterialEffect(s, 0)) AssignSurfaceEffect(s, fx);
    }
}

void DeferredShadingShaderProvider::ReassignAllModelShaders() {
    for (int i = 0; i < Vision::Models.GetResourceCount(); ++i)
        CreateModelShaders(static_cast<VisModel_cl*>(Vision::Models.GetResource(i)));
}

void DeferredShadingShaderProvider::ReassignAllStaticMeshShaders() {
    // Our worlds place everything as entities and mesh-buffer objects: the static-mesh
    // manager stays empty, so there is no surface to give an effect (and nothing to warn).
}
