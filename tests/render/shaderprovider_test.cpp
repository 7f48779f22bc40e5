// The deferred shader provider: which effect, parameters and technique each kind of
// surface gets, the warnings when libraries or effects are missing, and the model walks.

#include "render_fixture.h"

#include "platform/engine/vmodel.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vstockmedia.h"
#include "render/deferred/deferredshadingshaderprovider.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The defaults describe a surface that is neither translucent nor alpha-tested. As the tables
// below show, transparency 0 and 4 lead to the InitialPass effects and 1, 2 and 3 to the vm
// effects, while lighting 0 is full bright, 1 light map and 2 light grid.
struct SurfaceSettings {
    int transparency = 0;
    int lighting = 2;
    const char* normalMap = "";
    bool normalAlpha = false;
    const char* specularMap = "";
    float specMul = 0, specExp = 0, parScale = 0, parBias = 0, threshold = 0.25f;
    VColorRef ambient{0, 0, 0, 255};
};

// Writes every field of the settings, defaults included. The fixture's surface is reused from row
// to row, so a field left out here would carry its value into the next row.
void Apply(VisSurface_cl& s, const SurfaceSettings& c) {
    s.SetName("surface");
    s.SetTransparencyType(c.transparency);
    s.SetLightingMode(c.lighting);
    s.SetNormalMap(c.normalMap, c.normalAlpha);
    s.SetSpecularMapName(c.specularMap);
    s.SetSpecularMultiplier(c.specMul);
    s.SetSpecularExponent(c.specExp);
    s.SetParallax(c.parScale, c.parBias);
    s.SetAlphaTestThreshold(c.threshold);
    s.SetAmbientColor(c.ambient);
}

class ShaderProviderTest : public RenderTest {
protected:
    // Returns the provider's effect, or null when none could be made. The pointer is borrowed from
    // the surface, so treat it as valid until the surface is given another effect. On null the
    // surface keeps the effect it had before.
    VCompiledEffect* Create(DeferredShadingShaderProvider& p, const SurfaceSettings& c, int flags = 0) {
        Apply(surface, c);
        VCompiledEffect* fx = p.CreateMaterialEffect(&surface, flags);
        if (fx) surface.SetEffect(fx); // held, so it is freed with the surface
        return fx;
    }
    VisSurface_cl surface;
};

// Checks the direct path, CreateMaterialEffect, with one table row per combination of surface
// settings, provider mode and flags. Effect name, parameter text and pass type are compared
// exactly, so a change in number format or spacing in the provider fails here as well.
TEST_F(ShaderProviderTest, EffectNameAndParametersFollowTheSurface) {
    struct Case {
        const char* what;
        SurfaceSettings s;
        bool staticLight;
        int flags;
        const char* effect;
        const char* params;
        int passType;
    };
    // The text shared by the InitialPass rows that leave specular values, ambient and flags as in
    // "full". MaterialParams holds specular multiplier, specular exponent, parallax scale and
    // parallax bias in that order, and gMaterialIndex is 255 while flag bit 0 is clear.
    const char* diffParams =
        "MaterialParams=0.5000,8.0000,0.0200,-0.0100; MaterialAmbient=0.2000,0.4000,1.0000,1.0; "
        "fAlphaTestThreshold=0.300,0.0,0.0,0.0; gMaterialIndex=255;";
    SurfaceSettings full;
    // Nonzero, distinct values for the four MaterialParams entries, so two swapped components
    // would show up in the text.
    full.specMul = 0.5f, full.specExp = 8, full.parScale = 0.02f, full.parBias = -0.01f,
    full.threshold = 0.3f;
    // Colour bytes become fractions of 255: 51 / 255 = 0.2, 102 / 255 = 0.4 and 255 / 255 = 1, the
    // MaterialAmbient seen in diffParams.
    full.ambient = VColorRef(51, 102, 255, 255);
    // Takes a fresh copy of "full" for each row, so a row differs from it just in the fields its
    // lambda sets and rows can't affect each other.
    auto with = [&](auto f) {
        SurfaceSettings s = full;
        f(s);
        return s;
    };
    // The rows pin rules that are easy to break. Exponent 0 becomes 0.0001 in an InitialPass
    // effect but stays 0 in a vm effect. A specular map counts there when a normal map comes with
    // it. Full bright wins over static light and drops MaterialParams. With no normal map, a
    // translucent surface gets vmDiffuse for specular multiplier 0 and vmSpecular for 0.5.
    const Case cases[] = {
        {"plain", full, false, 0, "InitialPass_Diff", diffParams, 0},
        {"alpha-tested stays deferred", with([](auto& s) { s.transparency = 4; }), false, 0,
         "InitialPass_Diff", diffParams, 0},
        {"flag bit 0 gives index 256", full, false, 1, "InitialPass_Diff",
         "MaterialParams=0.5000,8.0000,0.0200,-0.0100; MaterialAmbient=0.2000,0.4000,1.0000,1.0; "
         "fAlphaTestThreshold=0.300,0.0,0.0,0.0; gMaterialIndex=256;",
         0},
        {"exponent 0", with([](auto& s) { s.specExp = 0; }), false, 0, "InitialPass_Diff",
         "MaterialParams=0.5000,0.0001,0.0200,-0.0100; MaterialAmbient=0.2000,0.4000,1.0000,1.0; "
         "fAlphaTestThreshold=0.300,0.0,0.0,0.0; gMaterialIndex=255;",
         0},
        {"normal map", with([](auto& s) { s.normalMap = "n.dds"; }), false, 0, "InitialPass_Diff_Nrm",
         diffParams, 0},
        {"normal map with alpha", with([](auto& s) { s.normalMap = "n.dds", s.normalAlpha = true; }), false,
         0, "InitialPass_Diff_Nrm_Par", diffParams, 0},
        {"normal and specular", with([](auto& s) { s.normalMap = "n.dds", s.specularMap = "s.dds"; }), false,
         0, "InitialPass_Diff_Nrm_Spec", diffParams, 0},
        {"normal with alpha and specular",
         with([](auto& s) { s.normalMap = "n.dds", s.normalAlpha = true, s.specularMap = "s.dds"; }), false,
         0, "InitialPass_Diff_Nrm_Spec_Par", diffParams, 0},
        {"specular map alone", with([](auto& s) { s.specularMap = "s.dds"; }), false, 0, "InitialPass_Diff",
         diffParams, 0},
        {"static light, light grid", full, true, 0, "InitialPass_Diff_StaticLight", diffParams, 0},
        {"static light, light map", with([](auto& s) { s.lighting = 1; }), true, 0,
         "InitialPass_Diff_StaticLight", diffParams, 0},
        {"full bright ignores static light", with([](auto& s) { s.lighting = 0; }), true, 0,
         "InitialPass_Fullbright",
         "MaterialAmbient=1.3000,1.3000,1.3000,1.0; fAlphaTestThreshold=0.300,0.0,0.0,0.0;", 0},
        {"translucent diffuse", with([](auto& s) { s.transparency = 1, s.specMul = 0; }), false, 0,
         "vmDiffuse", "MaterialParams=0.0000,8.0000,0.0200,-0.0100;AlphaThreshold=0.300;", 2},
        {"translucent exponent 0 kept", with([](auto& s) { s.transparency = 1, s.specExp = 0; }), false, 0,
         "vmSpecular", "MaterialParams=0.5000,0.0000,0.0200,-0.0100;AlphaThreshold=0.300;", 2},
        {"translucent bump diffuse",
         with([](auto& s) { s.transparency = 3, s.specMul = 0, s.normalMap = "n"; }), false, 0,
         "vmBumpDiffuse", "MaterialParams=0.0000,8.0000,0.0200,-0.0100;AlphaThreshold=0.300;", 2},
        {"translucent bump specular", with([](auto& s) { s.transparency = 2, s.normalMap = "n"; }), false, 0,
         "vmBumpSpecular", "MaterialParams=0.5000,8.0000,0.0200,-0.0100;AlphaThreshold=0.300;", 2},
        {"translucent specular map",
         with([](auto& s) { s.transparency = 1, s.normalMap = "n", s.specularMap = "s"; }), false, 0,
         "vmBumpSpecularMap", "MaterialParams=0.5000,8.0000,0.0200,-0.0100;AlphaThreshold=0.300;", 2},
        {"translucent parallax", with([](auto& s) {
             // The alpha flag of the normal map selects the parallax effect, not the parallax
             // scale: the row above has the same scale of 0.02 without the flag and gets
             // vmBumpSpecularMap.
             s.transparency = 1, s.normalMap = "n", s.normalAlpha = true, s.specularMap = "s";
         }),
         false, 0, "vmBumpSpecularMapParallax",
         "MaterialParams=0.5000,8.0000,0.0200,-0.0100;AlphaThreshold=0.300;", 2},
        {"translucent full bright", with([](auto& s) { s.transparency = 1, s.lighting = 0; }), false, 0,
         "vmFullbright", "AlphaThreshold=0.300;", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Static light is fixed when the provider is constructed, so each row needs its own
        // provider.
        DeferredShadingShaderProvider p(c.staticLight);
        // Emptied per row, so the check below sees the reports of this row's call alone.
        g_reports.clear();
        VCompiledEffect* fx = Create(p, c.s, c.flags);
        ASSERT_NE(fx, nullptr);
        // The streamed message is evaluated only when the check fails, so front() isn't reached
        // with an empty list.
        EXPECT_TRUE(g_reports.empty()) << g_reports.front();
        EXPECT_STREQ(fx->GetName(), c.effect);
        // Without this an effect with no techniques would pass, because the loops below would have
        // nothing to compare.
        ASSERT_GT(fx->GetTechniqueCount(), 0);
        for (int t = 0; t < fx->GetTechniqueCount(); ++t) {
            // The parameter text belongs to the whole effect: each technique has to carry it, not
            // just the first one.
            EXPECT_STREQ(fx->GetTechnique(t)->GetParamText(), c.params);
            for (int i = 0; i < fx->GetTechnique(t)->GetShaderCount(); ++i)
                EXPECT_EQ(fx->GetTechnique(t)->GetShader(i)->GetPassType(), c.passType);
        }
    }
    // The parameters reached the constants (with the blanks after each ";").
    SurfaceSettings s = full;
    // The provider is a temporary that is gone after this statement. The effect stays usable
    // because Create handed it to the surface, so effects must not depend on the provider that
    // made them.
    VCompiledEffect* fx = Create(*std::make_unique<DeferredShadingShaderProvider>(false), s);
    ASSERT_NE(fx, nullptr);
    const float* ambient =
        fx->GetTechnique(0)->GetShader(0)->GetConstantBuffer().GetParameterF("MaterialAmbient");
    ASSERT_NE(ambient, nullptr);
    // Second ambient component, 102 / 255 = 0.4. It follows a ";" and a blank in the text, so a
    // parser that stumbled over the blank would miss the whole parameter.
    EXPECT_FLOAT_EQ(ambient[1], 0.4f);
    EXPECT_FLOAT_EQ(fx->GetTechnique(0)->GetShader(0)->GetConstantBuffer().GetParameterF("gMaterialIndex")[0],
                    255);
}

// Covers AssignSurfaceEffect, which picks a technique for the normal view and another for mirrors
// in addition to the effect. The technique names in the shader libraries spell out the tags that
// were matched.
TEST_F(ShaderProviderTest, TechniqueFollowsLightingAndAlphaTags) {
    struct Case {
        bool staticLight;
        int lighting, transparency, rendererMode;
        const char* technique;
        const char* mirror;
    };
    // Renderer mode 8 matters in a single combination, static light with a light map, where it
    // selects LightmapDot3; the rows without static light or with a light grid ignore it. Mirror
    // techniques follow the lighting alone: 1 gives MirrorLightmap, 0 and 2 give MirrorLightgrid,
    // and alpha test adds nothing to them.
    const Case cases[] = {
        {false, 2, 0, 0, "InitialPass_Diff", "InitialPass_Diff_MirrorLightgrid"},
        {false, 1, 4, 0, "InitialPass_Diff_AlphaTest", "InitialPass_Diff_MirrorLightmap"},
        {false, 1, 4, 8, "InitialPass_Diff_AlphaTest", "InitialPass_Diff_MirrorLightmap"},
        {true, 1, 0, 0, "InitialPass_Diff_StaticLight_Lightmap",
         "InitialPass_Diff_StaticLight_MirrorLightmap"},
        {true, 1, 4, 8, "InitialPass_Diff_StaticLight_LightmapDot3_AlphaTest",
         "InitialPass_Diff_StaticLight_MirrorLightmap"},
        {true, 2, 4, 8, "InitialPass_Diff_StaticLight_Lightgrid_AlphaTest",
         "InitialPass_Diff_StaticLight_MirrorLightgrid"},
        {true, 0, 0, 0, "InitialPass_Fullbright", "InitialPass_Fullbright_MirrorLightgrid"},
        {false, 2, 2, 0, "vmSpecular_AlphaTest", "vmSpecular_MirrorLightgrid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.technique) + " / mirror " + c.mirror);
        Vision::Renderer.SetLightingMode(c.rendererMode);
        DeferredShadingShaderProvider p(c.staticLight);
        SurfaceSettings s;
        // A specular multiplier of 1 makes the translucent row resolve to vmSpecular; with the
        // default of 0 it would be vmDiffuse.
        s.lighting = c.lighting, s.transparency = c.transparency, s.specMul = 1;
        Apply(surface, s);
        p.AssignSurfaceEffect(&surface);
        ASSERT_NE(surface.GetTechnique(), nullptr);
        EXPECT_STREQ(surface.GetTechnique()->GetName(), c.technique);
        ASSERT_NE(surface.GetMirrorTechnique(), nullptr);
        EXPECT_STREQ(surface.GetMirrorTechnique()->GetName(), c.mirror);
    }
    // The lighting mode is global to the renderer, so it is put back for the tests that run later.
    Vision::Renderer.SetLightingMode(0);
}

TEST_F(ShaderProviderTest, UntaggedFallbackAndMirrorFallback) {
    // A library whose effect knows neither alpha test nor the light-map mirror.
    streams.Put("shaders/DeferredShading.ShaderLib", Bytes(R"(<?xml version="1.0"?>
<ShaderLibrary><Effect name="InitialPass_Diff">
  <Technique name="Plain"><Pass vertex="glsl/deferred.vert" fragment="glsl/deferred.frag"/></Technique>
  <Technique name="Mirrored" tags="Mirror"><Pass vertex="glsl/deferred.vert" fragment="glsl/deferred.frag"/></Technique>
</Effect></ShaderLibrary>)"));
    DeferredShadingShaderProvider p(false);
    SurfaceSettings s;
    // Light map plus alpha test asks for tags that this library lacks on both techniques, which
    // forces both fallbacks at once.
    s.lighting = 1, s.transparency = 4;
    Apply(surface, s);
    p.AssignSurfaceEffect(&surface);
    ASSERT_NE(surface.GetTechnique(), nullptr);
    // No technique carries the alpha-test tag, so the search settles for the untagged one instead
    // of leaving the surface without a technique.
    EXPECT_STREQ(surface.GetTechnique()->GetName(), "Plain");
    ASSERT_NE(surface.GetMirrorTechnique(), nullptr);
    // The mirror search gives up the light-map tag but keeps Mirror, so it ends at "Mirrored" and
    // not at "Plain".
    EXPECT_STREQ(surface.GetMirrorTechnique()->GetName(), "Mirrored");
}

TEST_F(ShaderProviderTest, MissingLibrariesAndEffectsWarnAndClearTheSurface) {
    DeferredShadingShaderProvider p(false);
    SurfaceSettings s;
    Apply(surface, s);
    // Gives the surface an effect and techniques first; otherwise the null checks further down
    // would pass without anything having been cleared.
    p.AssignSurfaceEffect(&surface); // a technique from before
    ASSERT_NE(surface.GetTechnique(), nullptr);

    Hide("DeferredShading");
    // The assignment above has loaded the library already, so hiding the file has an effect once
    // the loaded copy is dropped.
    rendertest::UnloadLibraries();
    g_reports.clear();
    p.AssignSurfaceEffect(&surface);
    EXPECT_TRUE(Reported("Failed to load shader library DeferredShading.ShaderLib"));
    EXPECT_TRUE(Reported("Failed to create effect 'InitialPass_Diff'"));
    EXPECT_TRUE(
        Reported("failed to assign surface effect or create default effect. Missing material shader libs?"));
    EXPECT_EQ(surface.GetEffect(), nullptr);
    EXPECT_EQ(surface.GetTechnique(), nullptr);
    EXPECT_EQ(surface.GetMirrorTechnique(), nullptr);

    Hide("vmDiffuse");
    g_reports.clear();
    // Translucent with specular multiplier 0 selects vmDiffuse, which is looked up in a library of
    // its own name, separate from the DeferredShading one.
    s.transparency = 1;
    Apply(surface, s);
    EXPECT_EQ(p.CreateMaterialEffect(&surface), nullptr);
    EXPECT_TRUE(Reported("Failed to load shader library '\\shaders\\vmDiffuse.ShaderLib'"));
    EXPECT_TRUE(Reported("Failed to create effect 'vmDiffuse'"));

    // A library that names shader files which are not there: the effect exists, its
    // passes are unusable and draw nothing, nothing crashes.
    streams.Put("shaders/vmDiffuse.ShaderLib", Bytes(R"(<?xml version="1.0"?>
<ShaderLibrary><Effect name="vmDiffuse"><Technique name="T">
  <Pass vertex="glsl/none.vert" fragment="glsl/none.frag"/></Technique></Effect></ShaderLibrary>)"));
    // A failed load isn't held against later calls: the file is there now, and the same request
    // succeeds without unloading anything.
    VCompiledEffect* fx = p.CreateMaterialEffect(&surface);
    ASSERT_NE(fx, nullptr);
    surface.SetEffect(fx);
    EXPECT_FALSE(Vision::Renderer.ApplyPass(fx->GetTechnique(0)->GetShader(0)));
    // A damaged library.
    rendertest::UnloadLibraries();
    // XML cut off in the middle of a tag. It has to end in the same warning and null result as a
    // missing file.
    streams.Put("shaders/vmDiffuse.ShaderLib", Bytes("<ShaderLibrary><Effect"));
    g_reports.clear();
    EXPECT_EQ(p.CreateMaterialEffect(&surface), nullptr);
    EXPECT_TRUE(Reported("Failed to load shader library '\\shaders\\vmDiffuse.ShaderLib'"));
}

TEST_F(ShaderProviderTest, ModelWalks) {
    DeferredShadingShaderProvider p(false);
    VisModel_cl* box = Vision::Models.LoadModel(VisStockMedia::kBoxModel);
    VisModel_cl* empty = Vision::Models.LoadModel(VisStockMedia::kEmptyModel);
    ASSERT_TRUE(box && empty);
    // These references keep both models alive through the walks and are given back at the end of
    // the test.
    box->AddRef(), empty->AddRef();
    ASSERT_GT(box->GetSurfaceCount(), 0);
    ASSERT_FALSE(empty->IsGeometryDataLoaded());

    p.CreateModelShaders(empty);
    EXPECT_EQ(empty->GetShaderSet(), nullptr) << "a model without geometry is skipped";

    // A custom effect name marks the surface as not the provider's to fill, so CreateModelShaders
    // makes the shader set but leaves this surface without an effect.
    box->GetSurface(0)->SetCustomEffectName("selector");
    p.CreateModelShaders(box);
    ASSERT_NE(box->GetShaderSet(), nullptr) << "a model gets an empty shader set";
    EXPECT_EQ(box->GetShaderSet()->GetFlags(), 0);
    EXPECT_EQ(box->GetSurface(0)->GetEffect(), nullptr) << "a surface with its own effect is left alone";

    // With the name cleared the surface counts as ordinary again, and the walk over all models now
    // gives it the default effect and a technique.
    box->GetSurface(0)->SetCustomEffectName("");
    p.ReassignAllModelShaders();
    ASSERT_NE(box->GetSurface(0)->GetEffect(), nullptr);
    EXPECT_STREQ(box->GetSurface(0)->GetEffect()->GetName(), "InitialPass_Diff");
    ASSERT_NE(box->GetSurface(0)->GetTechnique(), nullptr);

    g_reports.clear();
    p.ReassignAllStaticMeshShaders();
    EXPECT_TRUE(g_reports.empty()) << "our worlds have no static meshes";
    // Takes the provider's effects off the box again before the test gives up its references.
    for (int i = 0; i < box->GetSurfaceCount(); ++i) box->GetSurface(i)->SetEffect(nullptr);
    box->Release(), empty->Release();
}

} // namespace
