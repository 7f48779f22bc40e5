// Every technique of every shader library the program ships, compiled and linked on a real
// GL 3.3 core context. Besides compiling, each pass must be able to feed what its GLSL
// reads: an active uniform that is neither a built-in nor declared by the pass would
// never be set, and a declared constant the GLSL reads must fit the registers the
// library gives it. The names callers set by text are checked to be read at all.

#include "platform/engine/gl_fixture.h"
#include "render_fixture.h"

#include "platform/engine/vrender.h"
#include "platform/engine/vshader.h"
#include "render/renderpipelinemodule.h"

#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Knows four sampler kinds. A sampler of any other GL type, a 2D array for instance, takes the
// constant branch of the pass check and fails there, so a new kind used by a shader has to be
// added here first.
bool IsSamplerType(unsigned int type) {
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_3D || type == GL_SAMPLER_CUBE ||
           type == GL_SAMPLER_2D_SHADOW;
}

// Names in this set skip the check that a pass declares them, so adding one here also stops the
// test from noticing when it is never fed. They are still recorded as active, because some
// contracts below ask for uSunDir, uEyePos and the like.
const std::set<std::string> kBuiltIns = {
    "uMatWorld", "uMatView",  "uMatProj",       "uMatWorldViewProj", "uEyePos",   "uScreenSize", "uFarClip",
    "uSunDir",   "uSunColor", "uGlobalAmbient", "uFogParams",        "uFogColor", "uTime"};

// Names other code sets on a technique by text or by name lookup: the GLSL must read
// them, or the setting is lost without a word.
struct Contract {
    // Compared with the technique's own GetName(), not with the name of the effect that holds it.
    const char* technique;
    // Each name must be active in at least one pass of the technique, not in every pass.
    std::vector<const char*> names;
};
// The lists are minimums: a technique may read more than is named here. Declaring a uniform in the
// GLSL is not enough, since the linker drops one that has no effect on the output and it then no
// longer counts as active.
const Contract kContracts[] = {
    {"ToneMapping", {"ColorTransform", "SourceTexture"}},
    {"ToneMappingBlur", {"ColorTransform", "BlurFactor"}},
    {"ToneMappingGrading", {"GradingLUT", "SourceTexture"}},
    {"ToneMappingGradingBlur", {"GradingLUT", "BlurFactor"}},
    {"ColorScale", {"ColorTransform"}},
    {"ColorScaleMotionBlur", {"ColorTransform", "BlurFactor"}},
    {"SimpleMotionBlur", {"BlurFactor"}},
    {"PlainCopy", {"SourceTexture"}},
    {"DeferredShadingCopy", {"ColorTexture", "DepthTexture"}},
    {"InitialPass_Diff", {"BaseTexture", "MaterialParams", "MaterialAmbient"}},
    {"InitialPass_Diff_AlphaTest", {"fAlphaTestThreshold"}},
    {"InitialPass_Diff_Nrm_Spec", {"NormalMap", "SpecularMap", "MaterialParams"}},
    {"InitialPass_Fullbright", {"BaseTexture", "MaterialAmbient"}},
    {"vmFullbright_AlphaTest", {"AlphaThreshold"}},
    {"terrain", {"BaseTexture", "NormalMap", "specexp", "specmul"}},
    {"liquid", {"BaseTexture", "CubeMap", "gAttribs", "gAttribs2", "gTime", "gCamWorldPos"}},
    {"weather_rain", {"BaseTexture"}},
    {"weather_storm", {"BaseTexture", "SecondLayer"}},
    {"crosshair", {"CrosshairTexture"}},
    {"model_alphafade", {"BaseTexture", "gFadeAlpha", "uSunDir", "uGlobalAmbient"}},
    {"model_occluded", {"GlowColor"}},
    {"model_alphablend", {"BaseTexture", "uSunDir", "uGlobalAmbient"}},
    {"model_fade2cam", {"BaseTexture", "gFadeRange", "uEyePos"}},
    {"highlite_mouseover", {"GlowColor", "uEyePos"}},
    {"highlite_fwdrone", {"GlowColor"}},
    {"highlite_tutorial", {"GlowColor"}},
    {"model_darken", {"Darken", "BaseTexture"}},
    {"selector", {"BaseTexture", "DepthTexture", "uScreenSize", "uFarClip"}},
    {"smutpatch", {"BaseTexture"}},
    {"Deferred_PointLight",
     {"LightPos", "LightRadius", "LightColor", "AttenuationTex", "DiffuseBuffer", "NormalBuffer",
      "DepthSpecBuffer", "UpperLeftCorner", "RightDir", "DownDir", "TransformType", "InvTexSizeMask"}},
    {"Deferred_SpotLight", {"ProjectionTex", "ProjPlaneS", "ProjPlaneT", "ProjPlaneQ"}},
    {"Deferred_DirectionalLight_Shadow_Cascaded",
     {"LightDir", "clipPlanes", "InvTexSize", "ShadowTex", "ShadowTex2", "RefPlaneS", "RefPlaneT",
      "RefPlaneQ", "RefPlaneS2", "RefPlaneQ2", "FadeTex", "ShadowParameters"}},
    {"DepthFillSolid", {"clipPlanes", "offset"}},
    {"DepthFillTransp", {"clipPlanes", "offset", "alpha", "BaseTexture"}},
};

class TechniquesGL : public RenderTest {
protected:
    OffscreenGL gl;
    // Light passes are built by their class name.
    VRenderPipelineModule module;
    // The same strings serve to load and to unload, so both address the library by one spelling.
    // The streams are registered with forward slashes and no leading slash.
    std::vector<std::string> libraries; // "\shaders\<file>"
    void SetUp() override {
        RenderTest::SetUp();
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(Q4_SOURCE_MEDIA) + "/shaders")) {
            // The comparison is case sensitive; a file ending in .shaderlib would be passed over
            // and its techniques left untested.
            if (entry.path().extension() != ".ShaderLib") continue;
            const std::string file = entry.path().filename().string();
            streams.Put(("shaders/" + file).c_str(), rendertest::ReadSource("shaders/" + file));
            libraries.push_back("\\shaders\\" + file);
        }
        // Directory iteration has no defined order. Sorting fixes the load order, so a duplicate
        // effect is reported against the same library on each run.
        std::sort(libraries.begin(), libraries.end());
        // Drops copies left loaded by earlier tests, so the load in the test reads the text
        // registered above.
        for (const std::string& l : libraries) Vision::Shaders.UnloadShaderLibrary(l.c_str());
        gl.Start(app, 64, 48);
        // Returning from SetUp does not skip the test body, which is why each test asks
        // gl.Started() again before touching GL.
        if (!gl.Started()) return;
        // Program names belong to one context. Without the reset, a cached program of an earlier
        // test's context could be taken for one of this context.
        Vision::Shaders.ResetProgramCache();
        g_reports.clear(); // the engine's start-up line
    }
    void TearDown() override {
        for (const std::string& l : libraries) Vision::Shaders.UnloadShaderLibrary(l.c_str());
        // The test that shuts the engine down itself may end without starting it again, so the
        // engine can already be down here.
        if (app.IsEngineInitialized()) app.DeInitEngine();
        RenderTest::TearDown();
    }
};

TEST_F(TechniquesGL, EveryPassOfEveryLibraryLinksAndFeedsWhatItReads) {
    if (!gl.Started()) return;
    // A lower bound, so that a wrong media path or extension cannot let the loops below run over
    // nothing and pass. The count of passes after the loops guards the same way.
    ASSERT_GE(libraries.size(), 12u) << "the shipped libraries were not found";
    // Which library defines each effect: a second definition would silently hide the first.
    std::map<std::string, std::string> owner;
    // Active uniforms of every technique by name, for the contracts.
    std::map<std::string, std::set<std::string>> active;
    int passes = 0;
    for (const std::string& l : libraries) {
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary(l.c_str())) << l;
        // Takes the last library in the list as the one just loaded, which relies on a load
        // appending to that list.
        const std::vector<std::string> effects =
            Vision::Shaders.GetEffectNames(Vision::Shaders.GetLibraryCount() - 1);
        // The editor's own library is there for its tools' markers, which come with them.
        if (l.find("sw_editor") == std::string::npos) EXPECT_FALSE(effects.empty()) << l;
        for (const std::string& name : effects) {
            // emplace leaves an existing entry alone, so on a clash owner[name] still gives the
            // library that came first, and the message names both.
            EXPECT_TRUE(owner.emplace(name, l).second)
                << "effect " << name << " of " << l << " is also in " << owner[name];
            VCompiledEffect* fx = Vision::Shaders.CreateEffect(name.c_str());
            ASSERT_NE(fx, nullptr) << name;
            fx->AddRef();
            EXPECT_GT(fx->GetTechniqueCount(), 0) << name;
            for (int t = 0; t < fx->GetTechniqueCount(); ++t) {
                VCompiledTechnique* tech = fx->GetTechnique(t);
                const std::string where = l + " / " + tech->GetName();
                EXPECT_GT(tech->GetShaderCount(), 0) << where;
                for (int p = 0; p < tech->GetShaderCount(); ++p) {
                    VCompiledShaderPass* pass = tech->GetShader(p);
                    ++passes;
                    // Compiling comes before IsUsable() and GetProgram() are asked, since the
                    // checks below need a linked program with its list of active uniforms.
                    ASSERT_TRUE(Vision::Shaders.EnsureCompiled(*pass)) << where << " pass " << p;
                    ASSERT_TRUE(pass->IsUsable()) << where << " pass " << p;
                    const VisShaderProgram_t* prog = pass->GetProgram();
                    ASSERT_NE(prog, nullptr);
                    ASSERT_NE(prog->program, 0u) << where << " pass " << p << " was not linked";
                    IVConstantBuffer& cb = pass->GetConstantBuffer();
                    for (const VisShaderProgram_t::Uniform& u : prog->uniforms) {
                        // Recorded before the built-ins are skipped, and pooled over all passes of
                        // the technique, which is what the contracts are compared with.
                        active[tech->GetName()].insert(u.name);
                        if (kBuiltIns.count(u.name)) continue;
                        const int sampler = pass->GetSamplerIndexByName(u.name.c_str());
                        if (IsSamplerType(u.type)) {
                            EXPECT_GE(sampler, 0) << where << ": sampler " << u.name << " is never bound";
                            continue;
                        }
                        // The reverse mismatch: a float or vector uniform whose name the pass
                        // declares as a sampler would be bound as a texture and never receive its
                        // value.
                        EXPECT_LT(sampler, 0) << where << ": " << u.name << " is declared a sampler";
                        // -1 stands for no constant of that name. It is kept apart from the size
                        // check, so a missing declaration and one that is too short give different
                        // messages.
                        int registers = -1;
                        for (int c = 0; c < cb.GetConstantCount(); ++c)
                            if (cb.GetConstant(c).name == u.name) registers = cb.GetConstant(c).registers;
                        ASSERT_GE(registers, 0) << where << ": uniform " << u.name << " is never set";
                        // Integers, booleans and matrices are refused here. A mat4 passes only as
                        // a built-in; otherwise the GLSL has to take it as an array of vec4.
                        const bool scalarOrVector = u.type == GL_FLOAT || u.type == GL_FLOAT_VEC2 ||
                                                    u.type == GL_FLOAT_VEC3 || u.type == GL_FLOAT_VEC4;
                        EXPECT_TRUE(scalarOrVector)
                            << where << ": " << u.name << " has a type no constant sets";
                        // Spare registers are fine, missing ones are not: a size of 4 against 3
                        // registers fails, a size of 2 against 3 passes.
                        EXPECT_LE(u.size, registers) << where << ": " << u.name << " is longer than declared";
                    }
                }
            }
            fx->Release();
        }
    }
    EXPECT_GE(passes, 200);
    // gtest evaluates the streamed text only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();
    EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));

    // Runs after all libraries are through, because active is complete only then. The ASSERT on
    // count() also keeps active[...] from quietly inserting an empty set for a misspelt technique.
    for (const Contract& c : kContracts) {
        ASSERT_TRUE(active.count(c.technique)) << "no technique " << c.technique;
        for (const char* name : c.names)
            EXPECT_TRUE(active[c.technique].count(name)) << c.technique << " does not read " << name;
    }
}

TEST_F(TechniquesGL, APassThatDoesNotLinkWarnsOnceAndLeavesNoGLError) {
    if (!gl.Started()) return;
    // Both stages compile alone; the fragment stage has no main, so only linking fails.
    streams.Put("shaders/glsl/unlinked.vert",
                "in vec3 aPos; void main() { gl_Position = vec4(aPos, 1.0); }\n");
    streams.Put("shaders/glsl/unlinked.frag", "out vec4 o; void shade() { o = vec4(1.0); }\n");
    // Both passes name the same pair of stages and so share one program, which is what makes a
    // single warning the right count below.
    streams.Put("shaders/Broken.ShaderLib",
                "<ShaderLibrary><Effect name=\"Broken\"><Technique name=\"Broken\">"
                "<Pass vertex=\"glsl/unlinked.vert\" fragment=\"glsl/unlinked.frag\"/>"
                "<Pass vertex=\"glsl/unlinked.vert\" fragment=\"glsl/unlinked.frag\"/>"
                "</Technique></Effect></ShaderLibrary>");
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("\\shaders\\Broken.ShaderLib"));
    VCompiledTechnique* t = Vision::Shaders.CreateTechnique("Broken");
    ASSERT_NE(t, nullptr);
    t->AddRef();
    // Nothing was compiled beforehand, so this first use triggers the failing link. The second
    // pass must fail as well, but without reporting again.
    EXPECT_FALSE(Vision::Renderer.ApplyPass(t->GetShader(0))) << "an unusable pass draws nothing";
    EXPECT_FALSE(Vision::Renderer.ApplyPass(t->GetShader(1)));
    EXPECT_FALSE(t->GetShader(0)->IsUsable());
    EXPECT_FALSE(t->GetShader(1)->IsUsable());
    // ASSERT rather than EXPECT, as the next line indexes the first report.
    ASSERT_EQ(g_reports.size(), 1u) << "one warning for the program both passes share";
    // rfind with position 0 tests for a prefix. What follows is the driver's own link log, which
    // differs between drivers and is left out of the comparison.
    EXPECT_EQ(g_reports[0].rfind("Shader 'Broken' does not compile: link: ", 0), 0u) << g_reports[0];
    EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
    // The technique is let go before the library that defined it is unloaded.
    t->Release();
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\Broken.ShaderLib");
}

} // namespace

namespace {

// Walks one pass through compile, cache reset, recompile, shutdown and a second context. The
// reference on the technique keeps the pass alive across the shutdown, so its program can still be
// inspected afterwards.
TEST_F(TechniquesGL, ProgramsTheCacheForgotGoWithTheirContext) {
    if (!gl.Started()) return;
    VCompiledTechnique* t = Vision::Shaders.CreateTechnique("PositionColor");
    ASSERT_NE(t, nullptr);
    t->AddRef();
    VCompiledShaderPass* pass = t->GetShader(0);
    ASSERT_TRUE(Vision::Shaders.EnsureCompiled(*pass));
    ASSERT_NE(pass->GetProgram()->program, 0u);
    // Forgotten by the cache, the pass compiles its program again on use...
    Vision::Shaders.ResetProgramCache();
    ASSERT_TRUE(Vision::Shaders.EnsureCompiled(*pass));
    ASSERT_NE(pass->GetProgram()->program, 0u);
    // ...and that program's GL name must not outlive the context.
    app.DeInitEngine();
    // Zero means no program. A name kept from the dead context could match an unrelated object in
    // the next one, and the pass would draw with that.
    EXPECT_EQ(pass->GetProgram()->program, 0u);
    OffscreenGL again;
    again.Start(app, 64, 48);
    if (!again.Started()) {
        t->Release();
        return;
    }
    // Called without EnsureCompiled() on purpose: applying the pass has to notice the zeroed name
    // and build the program anew in the second context.
    EXPECT_TRUE(Vision::Renderer.ApplyPass(pass));
    EXPECT_NE(pass->GetProgram()->program, 0u);
    EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
    t->Release();
}

} // namespace
