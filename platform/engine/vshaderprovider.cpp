/*
 * Picks a shader effect and technique for each surface of a model from its material settings.
 * CreateModelShaders walks the surfaces and hands each to AssignSurfaceEffect, which builds an
 * effect through CreateMaterialEffect when given none, then chooses a technique by inclusion tags.
 * Libraries and effects come from the global Vision::Shaders, so a forward effect's library is
 * loaded before the effect is created.
 */
#include "platform/engine/vshaderprovider.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vshader.h"

#include <cstdio>
#include <string>

bool IVisShaderProvider_cl::LoadBaseShaderLib() {
    return Vision::Shaders.LoadShaderLibrary("\\shaders\\BaseShaders.ShaderLib");
}

bool IVisShaderProvider_cl::LoadDefaultParticleShaderLib() {
    return Vision::Shaders.LoadShaderLibrary("\\shaders\\Particles.ShaderLib");
}

bool VisShaderProvider_cl::LoadBaseShaderLib() {
    return IVisShaderProvider_cl::LoadBaseShaderLib();
}

// The order of tests decides: a custom effect beats fullbright, which beats the maps. A normal map
// with no specular map and multiplier 0 gives "vmBumpDiffuse"; a specular map counts only
// alongside a normal map.
const char* VisShaderProvider_cl::GetEffectNameForSurface(const VisSurface_cl& s) {
    if (s.HasCustomEffect()) return s.GetCustomEffectName();
    if (s.GetLightingMode() == 0) return "vmFullbright";
    if (*s.GetNormalMapName()) {
        if (*s.GetSpecularMapName())
            return s.GetParallaxScale() != 0.0f ? "vmBumpSpecularMapParallax" : "vmBumpSpecularMap";
        return s.GetSpecularMultiplier() > 0.0f ? "vmBumpSpecular" : "vmBumpDiffuse";
    }
    return s.GetSpecularMultiplier() > 0.0f ? "vmSpecular" : "vmDiffuse";
}

VCompiledEffect* VisShaderProvider_cl::CreateMaterialEffect(VisSurface_cl* surface, int flags) {
    if (!surface) return nullptr;
    const char* name = GetEffectNameForSurface(*surface);
    // Forward effects live in a library of their own name.
    if (!surface->HasCustomEffect()) {
        const std::string lib = std::string("\\shaders\\") + name + ".ShaderLib";
        if (!Vision::Shaders.IsLibraryLoaded(lib.c_str())) Vision::Shaders.LoadShaderLibrary(lib.c_str());
    }
    char params[256];
    // These names must match the constants declared by the passes, since the text is applied by
    // name.
    std::snprintf(params, sizeof params, "MaterialParams=%g,%g,%g,%g;fAlphaTestThreshold=%g;",
                  double(surface->GetSpecularMultiplier()), double(surface->GetSpecularExponent()),
                  double(surface->GetParallaxScale()), double(surface->GetParallaxBias()),
                  double(surface->GetAlphaTestThreshold()));
    return Vision::Shaders.CreateEffect(name, params, flags);
}

void VisShaderProvider_cl::AssignSurfaceEffect(VisSurface_cl* surface, VCompiledEffect* effect) {
    if (!surface) return;
    // Creation can still yield null for an unknown effect; the surface then gets a null effect and
    // technique.
    VCompiledEffect* fx = effect ? effect : CreateMaterialEffect(surface);
    surface->SetEffect(fx);
    VTechniqueConfig cfg;
    if (surface->GetLightingMode() == 1) cfg.AddInclusionTag("Lightmap");
    if (surface->GetLightingMode() == 2) cfg.AddInclusionTag("Lightgrid");
    const int t = surface->GetTransparencyType();
    if (t == 2 || t == 4) cfg.AddInclusionTag("AlphaTest");
    // A technique must carry every tag: mode 1 with transparency 4 needs both Lightmap and
    // AlphaTest. With no tags added, the first technique fits.
    VCompiledTechnique* tech = fx ? fx->FindCompatibleTechnique(&cfg) : nullptr;
    // Without a fitting technique the effect's first one still draws something.
    if (!tech && fx && fx->GetTechniqueCount() > 0) tech = fx->GetTechnique(0);
    surface->SetTechnique(tech);
}

void VisShaderProvider_cl::CreateModelShaders(VisModel_cl* model) {
    if (!model) return;
    if (!model->GetShaderSet()) model->SetShaderSet(new VisShaderSet_cl());
    for (int i = 0; i < model->GetSurfaceCount(); ++i) AssignSurfaceEffect(model->GetSurface(i));
}

void VisShaderProvider_cl::ReassignAllModelShaders() {
    for (int i = 0; i < Vision::Models.GetResourceCount(); ++i) {
        auto* m = static_cast<VisModel_cl*>(Vision::Models.GetResource(i));
        CreateModelShaders(m);
        // Triggered after the model's surfaces are reassigned, so handlers see the new techniques.
        VisObjectDataObject_cl data(&Vision::Callbacks.OnReassignShaders, m);
        Vision::Callbacks.OnReassignShaders.TriggerCallbacks(&data);
    }
}
