// Ambient occlusion and glow, headless with the recorder: variable tables, the occlusion
// kernel, the choice of occlusion techniques and their fallbacks, working targets and
// contexts, the passes and constants of a frame, saved forms; the renderer's default table
// for both.

#include "renderer_fixture.h"

#include "platform/engine/varchive.h"
#include "platform/engine/verror.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "render/postprocess/glow.h"
#include "render/postprocess/ssao.h"
#include "render/renderpipelinemodule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Shared ground for the tests below: SetUp puts the real shader libraries into the test streams,
// drops whatever was loaded before, and fixes the kernel generator at seed 1. A test then calls
// Make or MakeSized, which builds the renderer, creates a component on it with new, runs the
// component's target context and reads back what the recorder wrote down. A test that swaps a
// library with OnlyTechniques must do so before the component is made, because techniques are
// looked up at that point.
class AoGlowTest : public RendererTest {
protected:
    // Filled by the hook that CatchWarnings installs and emptied at each call to it, so it holds
    // the warnings since the last call.
    std::vector<std::string> warnings;
    void SetUp() override {
        RendererTest::SetUp();
        for (const char* l : {"PostProcess", "DeferredShadingEffects"}) {
            const std::string name = std::string("shaders/") + l + ".ShaderLib";
            streams.Put(name.c_str(), rendertest::ReadSource(name));
        }
        // Unloading after the texts are in place makes the next lookup read these texts and not a
        // library left over from an earlier test.
        Unload();
        VPostProcessSSAO::SeedKernelRandom(1);
    }
    void TearDown() override {
        // The hook goes first: it writes through a pointer to this fixture's warnings list, which
        // is destroyed soon after TearDown.
        Vision::Error.SetReportHook(nullptr);
        Unload();
        // BlurTargetsAndContextsAtHalfSizeFromTheScratchCache installs its own source; without
        // this reset the later tests would go on taking their targets from it.
        SetPostProcessScratchSource(nullptr);
        VPostProcessSSAO::SeedKernelRandom(1);
        RendererTest::TearDown();
    }
    static void Unload() {
        for (const char* l : {"\\shaders\\PostProcess", "\\shaders\\DeferredShadingEffects"})
            Vision::Shaders.UnloadShaderLibrary(l);
    }
    // A library of that name holding only the named techniques (stub programs).
    void OnlyTechniques(const char* library, const std::vector<std::string>& names) {
        // Each name becomes an effect with one technique of the same name and one pass over the
        // screen copy programs. The pass also declares fSpherePoints with 16 registers, so code
        // that fills the kernel constant finds it in the stub too.
        std::string lib = "<?xml version=\"1.0\"?>\n<ShaderLibrary>\n";
        for (const std::string& n : names)
            lib += "<Effect name=\"" + n + "\"><Technique name=\"" + n +
                   "\"><Pass vertex=\"glsl/screencopy.vert\" fragment=\"glsl/screencopy.frag\">"
                   "<Constant name=\"fSpherePoints\" count=\"16\" default=\"0,0,0,0\"/>"
                   "</Pass></Technique></Effect>\n";
        lib += "</ShaderLibrary>\n";
        streams.Put((std::string("shaders/") + library + ".ShaderLib").c_str(), Bytes(lib.c_str()));
        // A library already in memory would hide the text just stored, so it is dropped here. Both
        // libraries go, and the one not replaced comes back from its real text.
        Unload();
    }
    void CatchWarnings() {
        // The hook is a lambda without captures, so it reaches the list through this static
        // pointer. It is set again on each call because every test runs on a fixture object of its
        // own.
        static std::vector<std::string>* sink;
        sink = &warnings;
        warnings.clear();
        Vision::Error.SetReportHook([](int level, const char* text) {
            if (level == VIS_REPORT_WARNING) sink->push_back(text);
        });
    }
    // The size is set before Make because the renderer, and the components made after it, take
    // their target sizes from the main context.
    void MakeSized(int w, int h) {
        Vision::Contexts.GetMainRenderContext()->SetSize(w, h);
        Make();
    }
    // Gives null for a null pass, so a test can chain it with Pass; where a constant might be
    // absent the callers check the pointer before reading.
    static const float* Constant(VCompiledShaderPass* p, const char* name) {
        return p ? p->GetConstantBuffer().GetParameterF(name) : nullptr;
    }
    // The first pass, or null for a missing technique and for one without passes.
    static VCompiledShaderPass* Pass(VCompiledTechnique* t) {
        return t && t->GetShaderCount() ? t->GetShader(0) : nullptr;
    }
    // A missing technique gets a printable name, so the tables of expected names can state its
    // absence like any other result.
    static std::string Name(VCompiledTechnique* t) { return t ? t->GetName() : "(none)"; }
    static std::vector<std::string> Lines(int kind) { return Vision::Recorder.GetLines(kind); }
    // Renders one context as the current one, then leaves no context current, so that nothing
    // carries over into the next frame of the test.
    static void RunContext(VisRenderContext_cl* c) {
        VisRenderContext_cl::SetCurrentContext(c);
        c->Render();
        VisRenderContext_cl::SetCurrentContext(nullptr);
    }
    // The renderer is written before its component, and the readers below call ReadObject in the
    // same order: first the node, then the component, whose owner must turn out to be that node.
    // Called again on the loaded pair, it must give the same bytes.
    static std::vector<uint8_t> SaveBoth(VDeferredRenderingSystem& r, VPostProcessingBaseComponent& pp) {
        VArchive ar;
        ar.WriteObject(&r);
        ar.WriteObject(&pp);
        return ar.GetData();
    }
};

// ---- the variable tables ----

TEST(AoGlowVariables, NamesTypesDefaultsHintsAndDescriptions) {
    // One expected variable. The rows are compared by position, so their order is part of what is
    // checked, as are the exact texts.
    struct Row {
        const char *name, *defaultText, *hint, *description;
        int type;
    };
    const std::vector<Row> ssao = {
        {"Samples", "16", "8,16,32,64",
         "Number of SSAO samples (higher settings produce higher quality, but lower performance)",
         VULPTYPE_ENUM},
        {"FilterTechnique", "ADAPTIVE", "GAUSSIAN,BILATERAL_5_SAMPLES,BILATERAL_9_SAMPLES,ADAPTIVE",
         "Filtering technique (ADAPTIVE is usually the best performance/quality compromise)", VULPTYPE_ENUM},
        {"Range", "32.0", "Slider(0,512)",
         "Size of the sphere around the pixel (in units) within which SSAO samples will be taken.",
         VULPTYPE_FLOAT},
        {"RangeFactor", "0.0001", "Slider(0,0.1)",
         "Tweak value for reducing haloing artefacts. Larger values typically result in stronger haloing "
         "artefacts.",
         VULPTYPE_FLOAT},
        {"Offset", "3.0", "Slider(0,16)",
         "Depth bias for SSAO. Tweak this value for reducing self-shadowing artefacts.", VULPTYPE_FLOAT},
        {"NumBlurPasses", "3", "", "Number of blur passes for blurring the ambient occlusion result.",
         VULPTYPE_INT},
    };
    const std::vector<Row> glow = {
        {"DownscaleMode", "DOWNSCALE_2X", "DOWNSCALE_2X,DOWNSCALE_4X",
         "Downscale mode (4x is slightly faster, 2x produces higher quality)", VULPTYPE_ENUM},
        {"Bias", "0.05", "Slider(0,4)",
         "Glow Bias (higher bias makes overall picture brighter and increases glow)", VULPTYPE_FLOAT},
        {"Exponent", "1.5", "Slider(0,16)",
         "Glow exponent (higher exponent results in more contrast and more selective glow)", VULPTYPE_FLOAT},
        {"Scale", "0.3333", "Slider(0,10)", "Glow Scale (higher scale makes bright areas brighter)",
         VULPTYPE_FLOAT},
        {"BlurPasses", "3", "", "Number of blur passes for the glow effect.", VULPTYPE_INT},
    };
    for (const auto& [type, rows] : {std::make_pair(&VPostProcessSSAO::classVPostProcessSSAO, ssao),
                                     std::make_pair(&VPostProcessGlow::classVPostProcessGlow, glow)}) {
        const std::vector<VisVariable_cl>& vars = type->GetOwnVariables();
        // Stops here on a different count, since the loop below indexes the variables by the row
        // number and would run past the end of a shorter list.
        ASSERT_EQ(vars.size(), rows.size()) << type->m_lpszClassName;
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].name);
            EXPECT_EQ(vars[i].name, rows[i].name);
            EXPECT_EQ(vars[i].type, rows[i].type);
            EXPECT_EQ(vars[i].defaultValue, rows[i].defaultText);
            EXPECT_EQ(vars[i].editorHint, rows[i].hint);
            EXPECT_EQ(vars[i].description, rows[i].description);
        }
    }
    // The defaults read back as the members start.
    VPostProcessSSAO ssaoObject;
    // The object lives on the stack, so it holds a reference of its own; a paired AddRef and
    // Release elsewhere then cannot bring its count to zero.
    ssaoObject.AddRef();
    ssaoObject.SetVariablesToDefaults();
    // The member holds the place in the list 8,16,32,64 and not the count itself: the text "16"
    // becomes 1, and "64" further down becomes 3.
    EXPECT_EQ(ssaoObject.Samples, 1);
    EXPECT_EQ(ssaoObject.FilterTechnique, VPostProcessSSAO::ADAPTIVE);
    EXPECT_EQ(ssaoObject.Range, 32.0f);
    EXPECT_EQ(ssaoObject.NumBlurPasses, 3);
    // An unknown sample count is refused and changes nothing.
    EXPECT_FALSE(ssaoObject.SetVariable("Samples", "7"));
    EXPECT_EQ(ssaoObject.Samples, 1);
    EXPECT_TRUE(ssaoObject.SetVariable("Samples", "64"));
    EXPECT_EQ(ssaoObject.Samples, 3);
}

// ---- the kernel ----

TEST_F(AoGlowTest, KernelWithNormalsLiesBetweenATenthOfTheRangeAndTheRange) {
    Make();
    // The normal buffer has to exist, or the object would fall under the other kernel rule, which
    // the next test covers.
    ASSERT_NE(renderer->GetGBufferTarget(2), nullptr);
    auto* ssao = new VPostProcessSSAO(renderer.get(), 48.0f, 1, 2, true, VPostProcessSSAO::ADAPTIVE);
    // Making the object may already have drawn numbers. Seeding again just before SetRange, which
    // draws the kernel anew, ties the exact values below to the start of the sequence.
    VPostProcessSSAO::SeedKernelRandom(1);
    ssao->SetRange(100.0f);
    // The first point of a generator seeded 1: its first three draws give the direction,
    // the fourth the length.
    const VisVector_cl first = ssao->GetKernelPoint(0);
    // These three give a length of about 82.8, inside the 10 to 100 allowed for a range of 100. A
    // change in the order or number of draws per point shows up here first.
    EXPECT_NEAR(first.x, -70.10816f, 1e-3f);
    EXPECT_NEAR(first.y, 8.940485f, 1e-3f);
    EXPECT_NEAR(first.z, -43.11081f, 1e-3f);
    // One point above and one below the plane are enough to show that the kernel is not limited to
    // a hemisphere.
    bool up = false, down = false;
    for (int i = 0; i < VPostProcessSSAO::kKernelSize; ++i) {
        const VisVector_cl p = ssao->GetKernelPoint(i);
        const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // The small slack covers rounding, as the length is computed again from three rounded
        // components.
        EXPECT_GE(length, 10.0f - 1e-3f) << i;
        EXPECT_LE(length, 100.0f + 1e-3f) << i;
        EXPECT_EQ(p.w, 1.0f) << i;
        up = up || p.z > 0, down = down || p.z < 0;
    }
    EXPECT_TRUE(up && down) << "directions all round; the shader turns them along the normal";
}

TEST_F(AoGlowTest, KernelWithoutNormalsFillsTheSphereAndBadRangesGiveNoPointsAtAll) {
    // Not attached: no normal buffer to turn a hemisphere by.
    VPostProcessSSAO loose;
    loose.AddRef();
    loose.SetRange(50.0f);
    int inner = 0;
    for (int i = 0; i < VPostProcessSSAO::kKernelSize; ++i) {
        const VisVector_cl p = loose.GetKernelPoint(i);
        const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        EXPECT_LE(length, 50.0f) << i;
        // Counts the points nearer than 25, which is half of the range of 50.
        inner += length < 25.0f;
    }
    // An eighth of a ball's points lie within half its radius; a shell would have none.
    EXPECT_GT(inner, 0);
    // Zero, negative, not a number and infinite. The last two need care in the range check: a NaN
    // fails every ordered comparison, and infinity passes a plain test for being positive. Each
    // must give points at the origin with w still 1, so no bad number reaches the shader
    // constants.
    for (float range : {0.0f, -5.0f, std::nanf(""), INFINITY}) {
        SCOPED_TRACE(range);
        for (VPostProcessSSAO* s : {&loose}) {
            s->SetRange(range);
            for (int i = 0; i < VPostProcessSSAO::kKernelSize; ++i) {
                const VisVector_cl p = s->GetKernelPoint(i);
                EXPECT_EQ(p.x, 0.0f);
                EXPECT_EQ(p.y, 0.0f);
                EXPECT_EQ(p.z, 0.0f);
                EXPECT_EQ(p.w, 1.0f);
            }
        }
    }
    Make();
    // The same rule reached through the constructor and with a normal buffer present, where a
    // valid range would keep every point at least a tenth of the range away from the origin.
    auto* attached = new VPostProcessSSAO(renderer.get(), -1.0f, 1, 2, true, VPostProcessSSAO::ADAPTIVE);
    EXPECT_EQ(attached->GetKernelPoint(5).x, 0.0f) << "with normals as well";
}

// ---- techniques ----

TEST_F(AoGlowTest, OcclusionTechniquesTakeTheLargestCountWithBothVariantsNotAboveTheRequest) {
    // The names in the warnings carry no sample count, because they are reported after every count
    // that could be used has been tried.
    const std::string plainMissing = "Could not create technique DeferredShadingSSAO. SSAO disabled";
    const std::string shearedMissing =
        "Could not create technique DeferredShadingSSAO_ShearedMatrix. SSAO disabled";
    // One library content and one requested index, with the techniques and warnings expected. The
    // index counts through 8, 16, 32, 64. In the second case index 1 asks for 16; only 8 and 32
    // are present, and 32 is above the request, so 8 is taken. At 8 there is nothing smaller to
    // fall to, so a lone plain variant is still kept there while its sheared partner is reported
    // missing.
    struct Case {
        std::vector<std::string> present;
        int index;
        const char *plain, *sheared;
        std::vector<std::string> warnings;
    } cases[] = {
        {{"DeferredShadingSSAO16", "DeferredShadingSSAO16_ShearedMatrix"},
         3,
         "DeferredShadingSSAO16",
         "DeferredShadingSSAO16_ShearedMatrix",
         {}},
        {{"DeferredShadingSSAO8", "DeferredShadingSSAO8_ShearedMatrix", "DeferredShadingSSAO32",
          "DeferredShadingSSAO32_ShearedMatrix"},
         1,
         "DeferredShadingSSAO8",
         "DeferredShadingSSAO8_ShearedMatrix",
         {}},
        // A count whose sheared variant is missing is passed over for a smaller one.
        {{"DeferredShadingSSAO64", "DeferredShadingSSAO16", "DeferredShadingSSAO16_ShearedMatrix"},
         3,
         "DeferredShadingSSAO16",
         "DeferredShadingSSAO16_ShearedMatrix",
         {}},
        {{"DeferredShadingSSAO64"}, 3, "(none)", "(none)", {plainMissing, shearedMissing}},
        {{"DeferredShadingSSAO8"}, 0, "DeferredShadingSSAO8", "(none)", {shearedMissing}},
        {{}, 1, "(none)", "(none)", {plainMissing, shearedMissing}},
    };
    for (const Case& c : cases) {
        // A number that tells the cases apart in a failure: the second case has four techniques
        // and index 1, which gives 41.
        SCOPED_TRACE(c.present.size() * 10 + size_t(c.index));
        OnlyTechniques("DeferredShadingEffects", c.present);
        Make();
        // Started after Make, so that reports from building the renderer do not mix with those of
        // the component.
        CatchWarnings();
        auto* ssao =
            new VPostProcessSSAO(renderer.get(), 48.0f, c.index, 2, true, VPostProcessSSAO::ADAPTIVE);
        Vision::Error.SetReportHook(nullptr);
        EXPECT_EQ(Name(ssao->GetOcclusionTechnique()), c.plain);
        EXPECT_EQ(Name(ssao->GetShearedOcclusionTechnique()), c.sheared);
        // The filter and copy are missing from these libraries as well.
        std::vector<std::string> occlusion;
        // Keeps the occlusion warnings and drops those about the filter and the copy, whose
        // absence is not what this test is about.
        for (const std::string& w : warnings)
            if (w.find("SSAO disabled") != std::string::npos) occlusion.push_back(w);
        EXPECT_EQ(occlusion, c.warnings);
        // One missing variant is enough to make the whole effect invalid, as with the lone
        // DeferredShadingSSAO8 at index 0, where the plain technique does exist.
        const bool valid = c.warnings.empty();
        EXPECT_EQ(ssao->IsValid(), valid);
        EXPECT_EQ(ssao->IsActive(), valid);
        if (!valid) {
            // Disabled for good: a later initialisation switches it off at once.
            ssao->DeInitializePostProcessor();
            // Switched on by hand while it is not initialised, so that the check for inactivity
            // below can be met by InitializePostProcessor alone.
            ssao->SetActive(true);
            ssao->InitializePostProcessor();
            EXPECT_FALSE(ssao->IsActive());
            EXPECT_FALSE(ssao->IsInitialized());
            EXPECT_EQ(ssao->GetTargetContext(), nullptr);
        }
        // The engine's slot is cleared before the fixture lets go of the renderer, so the next
        // round of the loop begins with neither and can call Make again.
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
    }
}

// An object without an owner has no normal buffer. The variants with normals are in the library
// too, so the test would notice if they were picked.
TEST_F(AoGlowTest, WithoutANormalBufferTheNoNormalsVariantsAreTaken) {
    OnlyTechniques("DeferredShadingEffects",
                   {"DeferredShadingSSAO16_NoNormals", "DeferredShadingSSAO16_NoNormals_ShearedMatrix",
                    "DeferredShadingSSAO16", "DeferredShadingSSAO16_ShearedMatrix"});
    // The object is not attached or initialised here, so the test loads the library itself before
    // a technique is asked for.
    Vision::Shaders.LoadShaderLibrary(VPostProcessSSAO::kLibrary);
    VPostProcessSSAO loose;
    loose.AddRef();
    // Index 2 asks for 32 samples, which this library lacks, so the fallback to 16 is seen to work
    // for these variants as well.
    loose.SetSamples(2);
    EXPECT_EQ(Name(loose.GetOcclusionTechnique()), "DeferredShadingSSAO16_NoNormals");
    EXPECT_EQ(Name(loose.GetShearedOcclusionTechnique()), "DeferredShadingSSAO16_NoNormals_ShearedMatrix");
}

TEST_F(AoGlowTest, FilterByIndexAndAWarningWithoutOne) {
    Make();
    auto* ssao = new VPostProcessSSAO(renderer.get(), 48.0f, 1, 2, true, VPostProcessSSAO::ADAPTIVE);
    // In the order of the FilterTechnique choices: GAUSSIAN, BILATERAL_5_SAMPLES,
    // BILATERAL_9_SAMPLES, ADAPTIVE.
    const char* names[] = {"DeferredShadingSSAOBlur", "DeferredShadingSSAOBilateralFilter5",
                           "DeferredShadingSSAOBilateralFilter9", "DeferredShadingSSAOGapfiller"};
    for (int i = 0; i < 4; ++i) {
        CatchWarnings();
        ssao->SetFilterTechnique(i);
        EXPECT_EQ(Name(ssao->GetFilter()), names[i]);
        EXPECT_TRUE(warnings.empty());
    }
    // One past the end and one before the start. The valid filter set by the round before must be
    // cleared and not kept, and each bad index reports exactly one warning.
    for (int bad : {4, -1}) {
        CatchWarnings();
        ssao->SetFilterTechnique(bad);
        EXPECT_EQ(ssao->GetFilter(), nullptr);
        EXPECT_EQ(warnings, std::vector<std::string>{"Could not create SSAO filtering technique!"});
    }
    EXPECT_EQ(Name(ssao->GetCopyTechnique()), "DeferredShadingSSAOCopy");
}

// ---- initialisation ----

TEST_F(AoGlowTest, BlurTargetsAndContextsAtHalfSizeFromTheScratchCache) {
    // Static because the scratch source below captures nothing; cleared at once because a static
    // outlives a repeated run of the test.
    static std::vector<std::string> asked;
    asked.clear();
    SetPostProcessScratchSource([](int w, int h, int format, int key, int, int) -> VisRenderableTexture_cl* {
        // One line for each request: size, format and key, as in "32x24 2 0". The key is what lets
        // two requests of the same size and format come back as two textures.
        asked.push_back(std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(format) + " " +
                        std::to_string(key));
        VisRenderableTextureConfig_t cfg;
        cfg.m_iWidth = w, cfg.m_iHeight = h, cfg.m_eFormat = format;
        const std::string name = "<ao" + std::to_string(asked.size()) + ">";
        return Vision::TextureManager.CreateRenderableTexture(name.c_str(), cfg);
    });
    // Screen size, the half resolution switch, and the blur size expected. Halving rounds down, so
    // 65 by 33 gives 32 by 16, and it stops at one, so a 1 by 1 screen still gets a 1 by 1 target
    // and not an empty one.
    struct Case {
        int w, h;
        bool half;
        int bw, bh;
    } cases[] = {{64, 48, true, 32, 24}, {65, 33, true, 32, 16}, {65, 33, false, 65, 33}, {1, 1, true, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + (c.half ? " half" : " full"));
        asked.clear();
        MakeSized(c.w, c.h);
        auto* ssao = new VPostProcessSSAO(renderer.get(), 48.0f, 1, 2, c.half, VPostProcessSSAO::ADAPTIVE);
        ASSERT_TRUE(ssao->IsInitialized());
        // Whole numbers of this size are exact in a float, being below 2 to the 24th, so plain
        // equality works. The glow's priority, checked further down, is the higher one.
        EXPECT_EQ(ssao->GetTargetContext()->GetPriority(), 10000500.0f);
        EXPECT_EQ(ssao->GetRequiredBufferFlags(), 2);
        EXPECT_EQ(ssao->GetTargetWidth(), c.w);
        EXPECT_EQ(ssao->GetBlurWidth(), c.bw);
        EXPECT_EQ(ssao->GetBlurHeight(), c.bh);
        const std::string size = std::to_string(c.bw) + "x" + std::to_string(c.bh);
        // Exactly two requests, key 0 before key 1. A blur that read and wrote the same texture
        // would be wrong, so the keys must differ.
        EXPECT_EQ(asked, (std::vector<std::string>{size + " 2 0", size + " 2 1"}));
        // A renders into B and B into A: the passes go back and forth.
        EXPECT_EQ(ssao->GetBlurContextA()->GetRenderTarget(0), ssao->GetBlurTextureB());
        EXPECT_EQ(ssao->GetBlurContextB()->GetRenderTarget(0), ssao->GetBlurTextureA());
        EXPECT_NE(ssao->GetBlurTextureA(), ssao->GetBlurTextureB());
        EXPECT_EQ(ssao->GetBlurContextA()->GetCamera(), renderer->GetGBufferContext()->GetCamera());
        EXPECT_EQ(ssao->GetBlurContextA()->GetWidth(), c.bw);
        // The depth target is bound twice, at 0 and 2, with the normals between them; the count of
        // three includes the repeat.
        EXPECT_EQ(ssao->GetSourceTexture(0), renderer->GetDepthSpecTarget());
        EXPECT_EQ(ssao->GetSourceTexture(1), renderer->GetGBufferTarget(2));
        EXPECT_EQ(ssao->GetSourceTexture(2), renderer->GetDepthSpecTarget());
        EXPECT_EQ(ssao->GetNumSourceTextures(), 3);
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
    }
}

// ---- a frame ----

TEST_F(AoGlowTest, AFrameClearsBlursAndMultipliesWithItsConstants) {
    Make();
    auto* ssao = new VPostProcessSSAO(renderer.get(), 48.0f, 1, 2, true, VPostProcessSSAO::ADAPTIVE);
    // Forgets what building the renderer and the component recorded, so that the counts below
    // belong to one frame.
    Vision::Recorder.Clear();
    RunContext(ssao->GetTargetContext());
    EXPECT_EQ(Lines(VREC_CLEAR), std::vector<std::string>{"clear 1 ffffff00 1 0"})
        << "white: nothing occluded";
    // The occlusion, two passes across and down, the copy onto the picture.
    const std::vector<std::string> draws = Lines(VREC_DRAW);
    // One occlusion draw, two blur passes of two draws each, and one copy: 1 + 4 + 1. The test
    // stops on another count because it indexes up to draws[5].
    ASSERT_EQ(draws.size(), 6u);
    EXPECT_NE(draws[0].find("'DeferredShadingSSAO16'"), std::string::npos) << draws[0];
    for (size_t i = 1; i < 5; ++i)
        EXPECT_NE(draws[i].find("'DeferredShadingSSAOGapfiller'"), std::string::npos);
    EXPECT_NE(draws[5].find("'DeferredShadingSSAOCopy'"), std::string::npos);
    EXPECT_FALSE(ssao->IsUsingShearedProjection());

    VCompiledShaderPass* occlusion = Pass(ssao->GetOcclusionTechnique());
    EXPECT_FALSE(occlusion->IsBlendEnabled()) << "into the blur target as it is";
    const float* inv = Constant(occlusion, "InvTexSize");
    // The texel size of the full 64 by 48 picture, even though this pass draws into a 32 by 24
    // blur target.
    EXPECT_FLOAT_EQ(inv[0], 1.0f / 64);
    EXPECT_FLOAT_EQ(inv[1], 1.0f / 48);
    const float* params = Constant(occlusion, "fOcclusionParams");
    // The first two values are the RangeFactor and Offset members, here at their defaults.
    EXPECT_EQ(std::vector<float>(params, params + 4), (std::vector<float>{0.0001f, 3.0f, 10000.0f, 0.0f}));
    const float* pack = Constant(occlusion, "fPackDepth");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack[0], 1.0f) << "the blurs read the depth beside the occlusion";
    const VisMatrix4x4_cl projection = ssao->GetTargetContext()->GetProjectionMatrix();
    const float* proj = Constant(occlusion, "fProjectionParams");
    // A centred projection needs no more than its two scale terms. The sheared technique gets the
    // whole matrix instead, as a later test shows.
    EXPECT_EQ(std::vector<float>(proj, proj + 4),
              (std::vector<float>{projection.m[0], projection.m[5], 1, 0}));
    const VShaderConstantTableEntry* points = occlusion->GetConstantTable()->FindByName("fSpherePoints");
    ASSERT_NE(points, nullptr);
    // Index 1 means 16 samples, and each takes one register of four floats.
    EXPECT_EQ(points->iRegisterCount, 16);
    const float* sphere = Constant(occlusion, "fSpherePoints");
    // The first and the last point are enough to show that the kernel starts at the right place
    // and fills the whole constant.
    for (int i : {0, 15})
        for (int k = 0; k < 4; ++k) EXPECT_EQ(sphere[i * 4 + k], ssao->GetKernelPoint(i)[k]) << i;
    // A damaged count of a billion blurs as often as the most one can see.
    ssao->NumBlurPasses = 1000000000;
    Vision::Recorder.Clear();
    RunContext(ssao->GetTargetContext());
    EXPECT_EQ(Lines(VREC_DRAW).size(), size_t(2 + 2 * VPostProcessSSAO::kMaxBlurPasses));
    ssao->NumBlurPasses = 2;
    // The constant keeps what the last blur draw wrote. It is the downward one, and 1/24 is one
    // texel of the blur target, half of the 48 lines of the picture.
    const float* steps = Constant(Pass(ssao->GetFilter()), "BlurSteps");
    EXPECT_EQ(std::vector<float>(steps, steps + 4), (std::vector<float>{0, 1.0f / 24, 0, 0})) << "last: down";

    // The bilateral filters get their weights and parameters.
    ssao->SetFilterTechnique(VPostProcessSSAO::BILATERAL_9_SAMPLES);
    // The new filter is a different technique, so a frame is drawn with it before its constants
    // are read.
    RunContext(ssao->GetTargetContext());
    const float* bp = Constant(Pass(ssao->GetFilter()), "bilateralFilterParams");
    EXPECT_EQ(std::vector<float>(bp, bp + 4), (std::vector<float>{8, 0.005f, 10, 4}));
    const float* bw = Constant(Pass(ssao->GetFilter()), "bilateralFilterWeights");
    const float expected[4] = {0.015625f, 0.096388f, 0.353553f, 0.771105f};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(bw[k], expected[k], 1e-6f);
}

// Zero and a negative count both mean no blur. The occlusion pass then draws onto the picture
// itself, which changes its blending, its output and the number of draws.
TEST_F(AoGlowTest, WithoutBlurPassesTheOcclusionMultipliesThePictureDirectly) {
    for (int passes : {0, -1}) {
        SCOPED_TRACE(passes);
        Make();
        auto* ssao = new VPostProcessSSAO(renderer.get(), 48.0f, 1, passes, true, VPostProcessSSAO::ADAPTIVE);
        // Both variants must be set up, since the projection decides only at draw time which of
        // them is used.
        for (VCompiledTechnique* t : {ssao->GetOcclusionTechnique(), ssao->GetShearedOcclusionTechnique()}) {
            VCompiledShaderPass* p = Pass(t);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(p->IsBlendEnabled());
            // Source times destination colour plus nothing of the destination: white leaves a
            // pixel as it is, and a grey of 0.5 halves it.
            EXPECT_EQ(p->GetSrcBlend(), VBLEND_DST_COLOR);
            EXPECT_EQ(p->GetDstBlend(), VBLEND_ZERO);
        }
        Vision::Recorder.Clear();
        RunContext(ssao->GetTargetContext());
        EXPECT_TRUE(Lines(VREC_CLEAR).empty()) << "no blur target is touched";
        const float* pack = Constant(Pass(ssao->GetOcclusionTechnique()), "fPackDepth");
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(pack[0], 0.0f) << "grey: it multiplies the picture";
        const std::vector<std::string> draws = Lines(VREC_DRAW);
        // No blur and no copy follow, so the occlusion is the single draw of the frame.
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_NE(draws[0].find("'DeferredShadingSSAO16'"), std::string::npos);
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
    }
}

TEST_F(AoGlowTest, ShearedProjectionsTakeTheShearedTechniqueAndTheWholeMatrix) {
    // Tries each matrix element alone. Six of them, all off the diagonal, mark a projection as
    // sheared once they are large enough; the other ten are ignored.
    for (int i = 0; i < 16; ++i) {
        VisMatrix4x4_cl m;
        m.m[i] += 0.0002f;
        const bool offCentre = i == 1 || i == 2 || i == 4 || i == 6 || i == 8 || i == 9;
        EXPECT_EQ(VPostProcessSSAO::IsProjectionSheared(m), offCentre) << i;
        // Puts the element back before the second half, which changes it again: by 0.0001 for the
        // six, which is still tolerated although 0.0002 was not, and by 0.5 for the others, to
        // show that no size matters there.
        m.m[i] -= 0.0002f;
        m.m[i] += i == 1 || i == 2 || i == 4 || i == 6 || i == 8 || i == 9 ? -0.0001f : 0.5f;
        EXPECT_FALSE(VPostProcessSSAO::IsProjectionSheared(m)) << "within the tolerance " << i;
    }
    Make();
    auto* ssao = new VPostProcessSSAO(renderer.get(), 48.0f, 1, 2, true, VPostProcessSSAO::ADAPTIVE);
    VisMatrix4x4_cl shifted = ssao->GetTargetContext()->GetProjectionMatrix();
    // Element 2 is one of the six tested above, and 0.25 is far beyond the tolerance.
    shifted.m[2] = 0.25f;
    ssao->GetTargetContext()->SetCustomProjectionMatrix(&shifted);
    Vision::Recorder.Clear();
    // Called directly and not through the context's Render; the projection is still the one set on
    // the target context.
    ssao->Execute();
    EXPECT_TRUE(ssao->IsUsingShearedProjection());
    const std::vector<std::string> draws = Lines(VREC_DRAW);
    ASSERT_FALSE(draws.empty());
    EXPECT_NE(draws[0].find("'DeferredShadingSSAO16_ShearedMatrix'"), std::string::npos) << draws[0];
    const float* m = Constant(Pass(ssao->GetShearedOcclusionTechnique()), "mProjectionMatrix");
    ASSERT_NE(m, nullptr);
    // All sixteen values must arrive in the same order, since the two scale terms alone no longer
    // describe this projection.
    EXPECT_EQ(std::vector<float>(m, m + 16), std::vector<float>(shifted.m, shifted.m + 16));
    // The matrix is a local of this test, so it is taken off the context before it goes out of
    // scope.
    ssao->GetTargetContext()->SetCustomProjectionMatrix(nullptr);
}

// ---- saved form ----

TEST_F(AoGlowTest, OcclusionSavedFormRoundTripsAndCutFormsChangeNothing) {
    VRenderPipelineModule module;
    Make();
    // Range, sample index, pass count and filter all differ from their defaults, as do the two
    // values set next. A field lost in saving would come back as its default and be noticed.
    auto* ssao = new VPostProcessSSAO(renderer.get(), 40.0f, 2, 1, false, VPostProcessSSAO::GAUSSIAN);
    ssao->RangeFactor = 0.002f, ssao->Offset = 5.0f;
    ssao->SetActive(false);
    const std::vector<uint8_t> saved = SaveBoth(*renderer, *ssao);
    renderer->RemoveComponent(ssao);
    VArchive in(saved);
    auto* node = static_cast<VDeferredRenderingSystem*>(in.ReadObject());
    auto* back = static_cast<VPostProcessSSAO*>(in.ReadObject());
    ASSERT_FALSE(in.HasError());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetOwner(), node);
    EXPECT_TRUE(back->IsInitialized());
    // Loading initialises the object, yet the saved inactive state has to survive that.
    EXPECT_FALSE(back->IsActive());
    EXPECT_EQ(back->GetRange(), 40.0f);
    EXPECT_EQ(back->RangeFactor, 0.002f);
    EXPECT_EQ(back->Offset, 5.0f);
    EXPECT_EQ(back->GetBlurPasses(), 1);
    EXPECT_FALSE(back->GetHalfResolutionBlur());
    EXPECT_EQ(Name(back->GetOcclusionTechnique()), "DeferredShadingSSAO32");
    EXPECT_EQ(Name(back->GetFilter()), "DeferredShadingSSAOBlur");
    // The loaded object has a kernel to draw with; points at the origin would mean that the range
    // arrived but no kernel was made from it.
    EXPECT_GT(std::fabs(back->GetKernelPoint(0).x) + std::fabs(back->GetKernelPoint(0).y), 0.0f);
    // Equal bytes also cover fields without a check of their own above.
    EXPECT_EQ(SaveBoth(*node, *back), saved);
    // The component leaves its owner before the node is deleted; the test got both from ReadObject
    // and clears them away itself.
    node->RemoveComponent(back);
    delete node;

    VArchive good;
    // A saved form written by hand, field by field. As the checks at the end show, the int32 3 is
    // the sample index, 20.0 the range and 4 the number of blur passes; the null object after it
    // stands where the owner goes. The order and width of each field must follow Serialize
    // exactly.
    good << uint8_t(0) << uint8_t(0) << int32_t(3) << int32_t(1) << 20.0f << 0.01f << 2.0f << int32_t(4)
         << uint8_t(0);
    good.WriteObject(nullptr);
    const std::vector<uint8_t>& bytes = good.GetData();
    VPostProcessSSAO target;
    target.AddRef();
    // Every shorter beginning of the form, from no bytes to all but the last, must fail and leave
    // the object as it was. Serialize therefore has to read everything before it assigns anything.
    // The same target is used for all cuts, so a single early assignment would show in the later
    // rounds too.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        VArchive ar(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        target.Serialize(ar);
        EXPECT_TRUE(ar.HasError()) << cut;
        EXPECT_EQ(target.GetRange(), 32.0f) << cut;
        EXPECT_EQ(target.GetSamplesIndex(), 1) << cut;
        EXPECT_TRUE(target.IsActive()) << cut;
    }
    // The whole form is read into that same target, which shows that the failed attempts did not
    // leave it unusable.
    VArchive whole(bytes);
    target.Serialize(whole);
    EXPECT_FALSE(whole.HasError());
    EXPECT_EQ(target.GetRange(), 20.0f);
    EXPECT_EQ(target.GetSamplesIndex(), 3);
    EXPECT_EQ(target.GetBlurPasses(), 4);
    EXPECT_FALSE(target.IsActive());
}

// ---- glow ----

TEST_F(AoGlowTest, GlowWorkingSizesAreTheNearestEvenFraction) {
    // Screen size and mode, then the working size. Mode 0 halves and mode 1 quarters. A quarter of
    // 1366 is 341.5, and the nearest even number is 342; half of 101 is 50.5, which gives 50.
    // Plain division would give an odd 341 in the first of these.
    struct Case {
        int w, h, mode, ww, wh;
    } cases[] = {{1280, 720, 0, 640, 360},
                 {1280, 720, 1, 320, 180},
                 {1366, 768, 1, 342, 192},
                 {101, 101, 0, 50, 50},
                 {64, 48, 0, 32, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " mode " + std::to_string(c.mode));
        MakeSized(c.w, c.h);
        auto* glow = new VPostProcessGlow(renderer.get(), c.mode);
        ASSERT_TRUE(glow->IsInitialized());
        EXPECT_EQ(glow->GetWorkingWidth(), c.ww);
        EXPECT_EQ(glow->GetWorkingHeight(), c.wh);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(glow->GetWorkingTarget(i)->GetConfig().m_iWidth, c.ww);
            EXPECT_EQ(glow->GetWorkingTarget(i)->GetConfig().m_eFormat,
                      renderer->GetAccumulationTarget()->GetConfig().m_eFormat);
            // Context i renders into target i, unlike the occlusion blur, where context A draws
            // into texture B. Blur mask i also reads target i, as the next test checks.
            EXPECT_EQ(glow->GetBlurContext(i)->GetRenderTarget(0), glow->GetWorkingTarget(i));
        }
        EXPECT_NE(glow->GetWorkingTarget(0), glow->GetWorkingTarget(1));
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
    }
}

TEST_F(AoGlowTest, GlowMasksTechniquesAndTheirParameterTexts) {
    Make();
    Vision::Recorder.Clear();
    auto* glow = new VPostProcessGlow(renderer.get(), VPostProcessGlow::DOWNSCALE_2X);
    EXPECT_EQ(glow->GetTargetContext()->GetPriority(), 10002000.0f);
    EXPECT_EQ(glow->GetRequiredBufferFlags(), 1);
    // The two blurs are made before the downsample, and later checks rely on that order. BlurSteps
    // is one texel of the 32 by 24 working target, 1/32 across and then 1/24 down, while StepSize
    // is one texel of the 64 by 48 source. GlowParams shows what a newly constructed glow starts
    // with, which is not what the variable table gives.
    EXPECT_EQ(Lines(VREC_TECHNIQUE),
              (std::vector<std::string>{
                  "technique 'Blur' params 'BlurSteps=0.031250,0,0,0;' flags 2",
                  "technique 'Blur' params 'BlurSteps=0,0.041667,0,0;' flags 2",
                  "technique 'GlowDownsample' params "
                  "'GlowParams=0.000000,4.000000,4.000000,0.0;StepSize=0.015625,0.020833,0,0;' "
                  "flags 2"}));
    VisScreenMask_cl* down = glow->GetDownsampleMask();
    float w, h, u1, v1, u2, v2;
    down->GetTargetSize(w, h);
    down->GetTextureRange(u1, v1, u2, v2);
    // The texture range is in texels: the mask covers the 32 by 24 target and reads the full 64 by
    // 48 picture.
    EXPECT_EQ(std::vector<float>({w, h, u1, v1, u2, v2}), std::vector<float>({32, 24, 0, 0, 64, 48}));
    EXPECT_EQ(down->GetTextureObject(), renderer->GetAccumulationTarget());
    VisScreenMask_cl* composite = glow->GetCompositeMask();
    composite->GetTargetSize(w, h);
    composite->GetTextureRange(u1, v1, u2, v2);
    EXPECT_EQ(std::vector<float>({w, h, u1, v1, u2, v2}), std::vector<float>({64, 48, 0, 0, 32, 24}));
    // The composite reads working target 0, so the last blur draw has to leave its result there.
    EXPECT_EQ(composite->GetTextureObject(), glow->GetWorkingTarget(0));
    EXPECT_EQ(composite->GetTransparency(), 3);
    EXPECT_EQ(glow->GetBlurMask(0)->GetTextureObject(), glow->GetWorkingTarget(0));
    EXPECT_EQ(glow->GetBlurMask(1)->GetTextureObject(), glow->GetWorkingTarget(1));
    for (VisScreenMask_cl* m : {down, composite, glow->GetBlurMask(0), glow->GetBlurMask(1)})
        EXPECT_EQ(m->GetVisibleBitmask(), 0u) << "never drawn by the engine's own mask pass";

    // The same values again make nothing; new ones make one technique.
    Vision::Recorder.Clear();
    // These are the values the object was constructed with, so both setters must see that nothing
    // changes.
    glow->SetGlowParameters(0.0f, 4.0f, 4.0f);
    glow->SetBlurWidth(1.0f);
    EXPECT_TRUE(Lines(VREC_TECHNIQUE).empty());
    glow->SetGlowParameters(0.05f, 1.5f, 0.333f);
    EXPECT_EQ(Lines(VREC_TECHNIQUE).size(), 1u);
    float bias, exponent, scale;
    glow->GetGlowParameters(bias, exponent, scale);
    EXPECT_EQ(scale, 0.333f);
    glow->SetBlurWidth(2.0f);
    // A blur width of 2 doubles the step: 2/24 is 0.083333. The downward technique is the last one
    // made.
    EXPECT_NE(Lines(VREC_TECHNIQUE).back().find("BlurSteps=0,0.083333,0,0;"), std::string::npos);

    // The quarter mode's downsample reads sixteen texels.
    Vision::Recorder.Clear();
    glow->SetDownscaleMode(VPostProcessGlow::DOWNSCALE_2X);
    EXPECT_TRUE(Lines(VREC_TECHNIQUE).empty()) << "no change, no rebuild";
    glow->SetDownscaleMode(VPostProcessGlow::DOWNSCALE_4X);
    EXPECT_EQ(glow->GetWorkingWidth(), 16);
    // All three techniques are made again because the smaller target changes the texel steps. The
    // downsample comes last, at index 2.
    ASSERT_EQ(Lines(VREC_TECHNIQUE).size(), 3u);
    EXPECT_NE(Lines(VREC_TECHNIQUE)[2].find("'GlowDownsample16'"), std::string::npos);

    // Any variable rebuilds targets, contexts and masks.
    VisScreenMask_cl* before = glow->GetCompositeMask();
    // Holding a reference keeps the old mask's memory in use. Otherwise a new mask could be
    // created at the same address and the comparison below would fail although the rebuild took
    // place.
    before->AddRef();
    EXPECT_TRUE(glow->SetVariable("BlurPasses", "1"));
    EXPECT_NE(glow->GetCompositeMask(), before);
    EXPECT_EQ(glow->GetBlurPasses(), 1);
    before->Release();
    // The working contexts stay the glow's own.
    IVRenderContextContainer* contexts = renderer->GetContextContainer();
    // The blur contexts must not be in the renderer's container; the glow runs them itself as part
    // of its own frame.
    for (int i = 0; i < contexts->GetContextCount(); ++i) {
        EXPECT_NE(contexts->GetContext(i), glow->GetBlurContext(0));
        EXPECT_NE(contexts->GetContext(i), glow->GetBlurContext(1));
    }
}

TEST_F(AoGlowTest, GlowFramesDownsampleBlurAndAddBack) {
    Make();
    auto* glow = new VPostProcessGlow(renderer.get(), VPostProcessGlow::DOWNSCALE_2X);
    // A damaged count of a billion blurs as often as the most one can see.
    for (int passes : {2, 0, -3, 1000000000}) {
        SCOPED_TRACE(passes);
        glow->SetBlurPasses(passes);
        Vision::Recorder.Clear();
        RunContext(glow->GetTargetContext());
        // The same limits the glow has to apply: 2 passes give 6 masks, while 0 and -3 both give
        // just the downsample and the composite.
        const int blurs = std::clamp(passes, 0, VPostProcessGlow::kMaxBlurPasses);
        // Each mask leads to one draw, so both lists have the same length. The names at the front
        // and in the middle then fix the order: downsample, blurs, and the composite as the one
        // left over.
        EXPECT_EQ(Lines(VREC_SCREENMASK).size(), size_t(2 + 2 * blurs));
        const std::vector<std::string> draws = Lines(VREC_DRAW);
        ASSERT_EQ(draws.size(), size_t(2 + 2 * blurs));
        EXPECT_NE(draws.front().find("'GlowDownsample'"), std::string::npos) << draws.front();
        for (int i = 1; i <= 2 * blurs; ++i) EXPECT_NE(draws[size_t(i)].find("'Blur'"), std::string::npos);
    }
}

TEST_F(AoGlowTest, GlowWithoutItsTechniquesIsInvalidQuietlyAndStillDraws) {
    // Leaves the blur technique out, so the downsample can still be created while the blur masks
    // get none.
    OnlyTechniques("PostProcess", {"GlowDownsample"});
    Make();
    CatchWarnings();
    auto* glow = new VPostProcessGlow(renderer.get(), VPostProcessGlow::DOWNSCALE_2X);
    Vision::Error.SetReportHook(nullptr);
    // Unlike the occlusion, the glow reports nothing when a technique is missing; IsValid is where
    // it shows.
    EXPECT_TRUE(warnings.empty());
    EXPECT_FALSE(glow->IsValid());
    EXPECT_EQ(glow->GetBlurMask(0)->GetTechnique(), nullptr);
    EXPECT_NE(glow->GetDownsampleMask()->GetTechnique(), nullptr) << "made before the blur failed? no: after";
    Vision::Recorder.Clear();
    RunContext(glow->GetTargetContext());
    // Downsample, composite and two blur passes of two masks each. The two passes are what the
    // constructor sets, and being invalid does not shorten the frame.
    EXPECT_EQ(Lines(VREC_SCREENMASK).size(), 2u + 2u * 2u);
}

TEST_F(AoGlowTest, GlowSavedFormHasNoVersionAndRoundTrips) {
    VRenderPipelineModule module;
    Make();
    auto* glow = new VPostProcessGlow(renderer.get(), VPostProcessGlow::DOWNSCALE_4X);
    glow->SetGlowParameters(0.1f, 2.0f, 0.5f);
    glow->SetBlurWidth(1.5f);
    glow->SetBlurPasses(4);
    glow->SetActive(false);
    VArchive alone;
    glow->Serialize(alone);
    // The fields take 25 bytes: one flag, the mode, four floats and the pass count. The reference
    // to the owner follows them.
    ASSERT_GE(alone.GetData().size(), 29u);
    EXPECT_EQ(alone.GetData()[0], 0) << "the active flag comes first";
    // This is the low byte of the mode, a 32-bit number stored with its low byte first.
    EXPECT_EQ(alone.GetData()[1], 1) << "then the mode";
    const std::vector<uint8_t> saved = SaveBoth(*renderer, *glow);
    renderer->RemoveComponent(glow);
    VArchive in(saved);
    auto* node = static_cast<VDeferredRenderingSystem*>(in.ReadObject());
    auto* back = static_cast<VPostProcessGlow*>(in.ReadObject());
    ASSERT_FALSE(in.HasError());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetOwner(), node);
    EXPECT_TRUE(back->IsInitialized());
    // As with the occlusion, initialising on load must not switch a saved inactive effect back on.
    EXPECT_FALSE(back->IsActive());
    EXPECT_EQ(back->GetDownscaleMode(), VPostProcessGlow::DOWNSCALE_4X);
    EXPECT_EQ(back->GetBlurWidth(), 1.5f);
    EXPECT_EQ(back->GetBlurPasses(), 4);
    EXPECT_EQ(SaveBoth(*node, *back), saved);
    node->RemoveComponent(back);
    delete node;

    VArchive good;
    // The glow's form by hand: the active flag, the mode, four floats of which the last is the
    // blur width, and the number of passes, followed by a null owner.
    good << uint8_t(0) << int32_t(1) << 0.2f << 3.0f << 0.25f << 2.0f << int32_t(5);
    good.WriteObject(nullptr);
    const std::vector<uint8_t>& bytes = good.GetData();
    VPostProcessGlow target;
    target.AddRef();
    // The same rule as for the occlusion: each cut form is refused whole, so the pass count stays
    // at its default of 3 and the object stays active.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        VArchive ar(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        target.Serialize(ar);
        EXPECT_TRUE(ar.HasError()) << cut;
        EXPECT_EQ(target.GetBlurPasses(), 3) << cut;
        EXPECT_TRUE(target.IsActive()) << cut;
    }
    VArchive whole(bytes);
    target.Serialize(whole);
    EXPECT_FALSE(whole.HasError());
    EXPECT_EQ(target.GetBlurPasses(), 5);
    EXPECT_EQ(target.GetBlurWidth(), 2.0f);
    EXPECT_FALSE(target.IsActive());
}

// ---- the renderer's table ----

TEST_F(AoGlowTest, DefaultPostProcessorsMakeOcclusionAndGlowWithTheirValues) {
    Make();
    renderer->AddDefaultPostProcessors(1 | 2);
    // The lookup is by exact type object, which is what makes the static cast right; both pointers
    // are checked before use.
    auto* ssao = static_cast<VPostProcessSSAO*>(
        renderer->FindComponentOfType(&VPostProcessSSAO::classVPostProcessSSAO));
    auto* glow = static_cast<VPostProcessGlow*>(
        renderer->FindComponentOfType(&VPostProcessGlow::classVPostProcessGlow));
    ASSERT_NE(ssao, nullptr);
    ASSERT_NE(glow, nullptr);
    // The renderer's own values, which differ in places from the variable defaults: range 48 and
    // not 32, sample index 2 and not 1, two glow passes and not three, and a glow scale of 0.333
    // and not 0.3333. Changing one table does not change the other.
    EXPECT_EQ(ssao->GetRange(), 48.0f);
    EXPECT_EQ(ssao->GetSamplesIndex(), 2);
    EXPECT_EQ(ssao->GetBlurPasses(), 3);
    EXPECT_TRUE(ssao->GetHalfResolutionBlur());
    EXPECT_EQ(ssao->GetFilterTechnique(), VPostProcessSSAO::ADAPTIVE);
    EXPECT_EQ(ssao->Offset, 3.0f);
    EXPECT_EQ(ssao->RangeFactor, 0.0001f);
    EXPECT_TRUE(ssao->IsInitialized() && ssao->IsActive());
    float bias, exponent, scale;
    glow->GetGlowParameters(bias, exponent, scale);
    EXPECT_EQ(bias, 0.05f);
    EXPECT_EQ(exponent, 1.5f);
    EXPECT_EQ(scale, 0.333f);
    EXPECT_EQ(glow->GetDownscaleMode(), VPostProcessGlow::DOWNSCALE_2X);
    EXPECT_EQ(glow->GetBlurPasses(), 2);
}

} // namespace
