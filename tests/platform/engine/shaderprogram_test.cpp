// Shader programs from the libraries without GL: pass states, program sharing, pass
// classes, register access, and what the render recorder and counters note.

#include "media_fixture.h"

#include "platform/engine/vapp.h"
#include "platform/engine/vcallback.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vshader.h"

#include "../os/tempdir.h"

#include <cstring>
#include <string>

namespace {

// These tests feed in-memory shader sources and a library through the fixture's streams, ask the
// shader manager for techniques, and check the passes, constant buffers and recorded events that
// come out. The shader manager, the type manager and the recorder are engine-wide, so the fixture
// resets the program cache and clears the recorder around each test; program counts and event
// lists then belong to that test alone. Techniques are kept alive by a small reference holder. The
// frame test also starts a headless application, while the last test uses a recorder of its own.
const char* kShaderprogramVert = "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n";
const char* kShaderprogramFrag = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";

// Declaration order matters to the expected numbers. In "Light" the constants take registers in
// turn: LightPos 0, Matrix 1 to 4, LightDir 5; the samplers are 0 and 1. Adding or moving one
// shifts the indices, masks and texture lists checked further down.
const char* kShaderprogramLibrary = R"(<?xml version="1.0"?>
<ShaderLibrary>
  <Effect name="States">
    <Technique name="Opaque">
      <Pass vertex="glsl/a.vert" fragment="glsl/a.frag"/>
    </Technique>
    <Technique name="Blended" tags="Blend">
      <Pass vertex="glsl/a.vert" fragment="glsl/a.frag" blend="modulate2x" depthtest="0" depthwrite="0"
            cull="back" stencil="4"/>
      <Pass vertex="glsl/a.vert" fragment="glsl/a.frag" defines="FOG;LAYERS=2" blend="dst_color,one"
            cull="front" depthfunc="greater" fill="line"/>
    </Technique>
  </Effect>
  <Effect name="Light">
    <Technique name="Light">
      <Pass vertex="glsl/a.vert" fragment="glsl/a.frag" class="TestLightPass" blend="additive">
        <Constant name="LightPos" count="1"/>
        <Constant name="Matrix" count="4"/>
        <Constant name="LightDir" count="1" default="0,0,-1,0"/>
        <Sampler name="NormalBuffer"/>
        <Sampler name="DepthSpecBuffer"/>
      </Pass>
    </Technique>
  </Effect>
  <Effect name="Broken">
    <Technique name="Broken">
      <Pass vertex="glsl/missing.vert" fragment="glsl/a.frag"/>
    </Technique>
  </Effect>
  <Effect name="OddClass">
    <Technique name="OddClass">
      <Pass vertex="glsl/a.vert" fragment="glsl/a.frag" class="VisBaseEntity_cl"/>
    </Technique>
  </Effect>
</ShaderLibrary>
)";

// A pass class of the program: finds its register and sampler after compilation.
class TestLightPass : public VCompiledShaderPass {
public:
    // Both indices start at -2 because -1 already means "looked up but not found"; a value still
    // at -2 shows that the step never ran.
    VIS_DECLARE_TYPE(TestLightPass)
    int lightDirRegister = -2, depthSampler = -2, postCompiles = 0;
    std::string owner;
    // Results are stored in members for the test to read after creation. The technique's name is
    // copied into a string, so it doesn't depend on the technique's own storage.
    void PostCompileFunction(VCompiledTechnique* t) override {
        ++postCompiles;
        owner = t->GetName();
        const VShaderConstantTableEntry* e = GetConstantTable()->FindByName("LightDir");
        lightDirRegister = e ? e->iRegisterIndex : -1;
        depthSampler = GetSamplerIndexByName("DepthSpecBuffer");
    }
};
// Defines the type object that SetUp registers; the library's class="TestLightPass" can be turned
// into an instance only through that registration.
VIS_IMPLEMENT_CREATABLE(TestLightPass, VCompiledShaderPass, &Vision::GetEngineModule(), nullptr);

class ShaderPrograms : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // Types must be known before a technique is created, since the pass class is looked up by
        // name then. VisBaseEntity_cl is registered as well, so that "OddClass" names a type that
        // exists but is no shader pass.
        Vision::GetTypeManager().RegisterType(&TestLightPass::classTestLightPass);
        Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
        // Programs cached by an earlier test would change the program counts, and a source that
        // had already failed might not warn again.
        Vision::Shaders.ResetProgramCache();
        // The streams have to be filled before the load below, which finds
        // "shaders/Programs.ShaderLib" from a path with a leading backslash and no extension.
        streams.Put("shaders/glsl/a.vert", kShaderprogramVert);
        streams.Put("shaders/glsl/a.frag", kShaderprogramFrag);
        streams.Put("shaders/Programs.ShaderLib", kShaderprogramLibrary);
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("\\shaders\\Programs"));
        Vision::Recorder.Clear();
        Vision::Recorder.SetEnabled(true);
    }
    void TearDown() override {
        // The recorder outlives the test, so it is switched off and emptied here rather than left
        // noting what later tests do.
        Vision::Recorder.SetEnabled(false);
        Vision::Recorder.Clear();
        Vision::GetTypeManager().UnregisterType(&TestLightPass::classTestLightPass);
        MediaTest::TearDown();
    }
    // Each report adds 0 or 1, so a report holding the text twice still counts once.
    static int Warnings(const std::string& part) {
        int n = 0;
        for (const std::string& r : g_reports) n += r.find(part) != std::string::npos;
        return n;
    }
};

// Holds one reference for the length of a scope, also when an ASSERT leaves the test early. A null
// technique is accepted, so the test can check t afterwards.
struct ShaderprogramHeld {
    VCompiledTechnique* t;
    explicit ShaderprogramHeld(VCompiledTechnique* tech) : t(tech) {
        if (t) t->AddRef();
    }
    ~ShaderprogramHeld() {
        if (t) t->Release();
    }
};

TEST_F(ShaderPrograms, PassStatesFromTheLibraryAndTheBlendParameter) {
    // The tag picks "Blended"; without a config the same effect gives its first technique,
    // "Opaque".
    VTechniqueConfig blend("Blend");
    ShaderprogramHeld opaque(Vision::Shaders.CreateTechnique("States"));
    ShaderprogramHeld blended(Vision::Shaders.CreateTechnique("States", nullptr, &blend));
    ShaderprogramHeld overridden(
        Vision::Shaders.CreateTechnique("States", "blendmode=src_alpha, one_minus_src_alpha;"));
    // The first factor is valid and only the second is unknown. The expected source factor is
    // still VBLEND_ONE, so the pair is taken whole or not at all.
    ShaderprogramHeld badBlend(Vision::Shaders.CreateTechnique("States", "blendmode=src_alpha,sideways;"));
    ASSERT_TRUE(opaque.t && blended.t && overridden.t && badBlend.t);
    struct Case {
        VCompiledShaderPass* p;
        bool blend;
        VBlendFactor_e src, dst;
        bool depthTest, depthWrite;
        int cull, stencil;
        // Defaults for the rows that leave these two out; only the second "Blended" pass changes
        // them.
        int depthFunc = VDEPTHFUNC_LEQUAL;
        bool wireframe = false;
    };
    for (const Case& c : {
             // The first row shows the defaults of a pass without state attributes. In the second,
             // modulate2x becomes dst_color, src_color: source times destination is added twice,
             // so 0.5 over 0.5 gives 0.5 instead of 0.25.
             Case{opaque.t->GetShader(0), false, VBLEND_ONE, VBLEND_ZERO, true, true, VCULL_NONE, 0},
             Case{blended.t->GetShader(0), true, VBLEND_DST_COLOR, VBLEND_SRC_COLOR, false, false, VCULL_BACK,
                  4},
             Case{blended.t->GetShader(1), true, VBLEND_DST_COLOR, VBLEND_ONE, true, true, VCULL_FRONT, 0,
                  VDEPTHFUNC_GREATER, true},
             Case{overridden.t->GetShader(0), true, VBLEND_SRC_ALPHA, VBLEND_INV_SRC_ALPHA, true, true,
                  VCULL_NONE, 0},
             // An unknown factor leaves the library's blend.
             Case{badBlend.t->GetShader(0), false, VBLEND_ONE, VBLEND_ZERO, true, true, VCULL_NONE, 0},
         }) {
        SCOPED_TRACE(std::string(c.p->GetOwnerName()) + "#" + std::to_string(c.p->GetPassIndex()));
        EXPECT_EQ(c.p->IsBlendEnabled(), c.blend);
        EXPECT_EQ(c.p->GetSrcBlend(), c.src);
        EXPECT_EQ(c.p->GetDstBlend(), c.dst);
        EXPECT_EQ(c.p->GetDepthTest(), c.depthTest);
        EXPECT_EQ(c.p->GetDepthWrite(), c.depthWrite);
        EXPECT_EQ(c.p->GetCullMode(), c.cull);
        EXPECT_EQ(c.p->GetStencilState(), c.stencil);
        EXPECT_EQ(c.p->GetDepthFunc(), c.depthFunc);
        EXPECT_EQ(c.p->IsWireframe(), c.wireframe);
        EXPECT_TRUE(c.p->IsUsable());
    }
    // Files are named relative to the library's folder; the defines stay with the pass.
    EXPECT_EQ(blended.t->GetShader(1)->GetVertexShaderFile(), "\\shaders\\glsl/a.vert");
    EXPECT_EQ(blended.t->GetShader(1)->GetDefines(), "FOG;LAYERS=2");
    // One program per (files, defines), shared by every pass and technique using it.
    EXPECT_EQ(opaque.t->GetShader(0)->GetProgram(), blended.t->GetShader(0)->GetProgram());
    EXPECT_NE(blended.t->GetShader(0)->GetProgram(), blended.t->GetShader(1)->GetProgram());
    // The four techniques hold five passes, yet need just two programs: the plain pair of files
    // and the same pair with "FOG;LAYERS=2".
    EXPECT_EQ(Vision::Shaders.GetProgramCount(), 2);
    EXPECT_EQ(Vision::Shaders.GetCompiledProgramCount(), 0) << "nothing compiles without GL";
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();
}

TEST_F(ShaderPrograms, MissingSourceWarnsOnceAndThePassDrawsNothing) {
    ShaderprogramHeld a(Vision::Shaders.CreateTechnique("Broken"));
    ShaderprogramHeld b(Vision::Shaders.CreateTechnique("Broken"));
    ASSERT_TRUE(a.t && b.t);
    // Two techniques were created from the broken effect, but the failure is reported for the
    // first only.
    EXPECT_EQ(Warnings("Shader 'Broken' does not compile: cannot read \\shaders\\glsl/missing.vert"), 1);
    EXPECT_EQ(g_reports.size(), 1u);
    VCompiledShaderPass* p = b.t->GetShader(0);
    EXPECT_FALSE(p->IsUsable());
    // Creating techniques is recorded too, so those events go before the check for an empty list.
    Vision::Recorder.Clear();
    EXPECT_FALSE(Vision::Renderer.ApplyPass(p));
    const VisRenderVertex_t v[3];
    // Three vertices make a whole triangle, so the vertex count can't be the reason that nothing
    // is recorded; the refused pass is.
    Vision::Renderer.DrawVertices(v, 3, VPRIM_TRIANGLES);
    EXPECT_TRUE(Vision::Recorder.GetEvents().empty());
}

TEST_F(ShaderPrograms, PassClassByNameRunsItsPostCompileStep) {
    ShaderprogramHeld t(Vision::Shaders.CreateTechnique("Light"));
    ASSERT_TRUE(t.t);
    auto* p = dynamic_cast<TestLightPass*>(t.t->GetShader(0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->postCompiles, 1);
    EXPECT_EQ(p->owner, "Light");
    EXPECT_EQ(p->lightDirRegister, 5); // after one register and four
    EXPECT_EQ(p->depthSampler, 1);
    // A class that is no shader pass gives a plain pass and a warning.
    ShaderprogramHeld odd(Vision::Shaders.CreateTechnique("OddClass"));
    ASSERT_TRUE(odd.t);
    EXPECT_EQ(dynamic_cast<TestLightPass*>(odd.t->GetShader(0)), nullptr);
    EXPECT_TRUE(odd.t->GetShader(0)->IsUsable());
    EXPECT_EQ(Warnings("Shader 'OddClass': unknown pass class 'VisBaseEntity_cl'"), 1);
}

TEST_F(ShaderPrograms, RegistersAcrossConstantsAndTheirModifiedBits) {
    ShaderprogramHeld t(Vision::Shaders.CreateTechnique("Light"));
    ASSERT_TRUE(t.t);
    IVConstantBuffer& cb = t.t->GetShader(0)->GetConstantBuffer();
    // Written in lower case on purpose: the lookup ignores case.
    const VShaderConstantTableEntry* m = t.t->GetShader(0)->GetConstantTable()->FindByName("matrix");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->iRegisterIndex, 1);
    EXPECT_EQ(m->iRegisterCount, 4);
    EXPECT_EQ(t.t->GetShader(0)->GetConstantTable()->FindByName("Nothing"), nullptr);
    // 1 + 4 + 1 registers, so valid indices run from 0 to 5.
    EXPECT_EQ(cb.GetRegisterTotal(), 6);
    // LightDir's default is already in the buffer, but defaults don't count as modifications.
    EXPECT_EQ(cb.GetModifiedMask(), 0u);

    // A colour matrix written by register: rows land in the constant, registers 1-4 marked.
    float rows[16];
    for (int i = 0; i < 16; ++i) rows[i] = float(i);
    EXPECT_TRUE(cb.SetRegisterRangeF(m->iRegisterIndex, rows, 4));
    // Bits 1 to 4: 2 + 4 + 8 + 16 = 30, or 0x1E.
    EXPECT_EQ(cb.GetModifiedMask(), 0x1Eu);
    EXPECT_FLOAT_EQ(cb.GetParameterF("Matrix")[15], 15.0f);
    // Five registers from 2 would run past the end: refused, nothing written.
    cb.ClearModifiedMask();
    // Registers 2 to 6 are asked for and 5 is the last. The range is refused whole, so LightDir in
    // register 5 keeps its default z of -1.
    EXPECT_FALSE(cb.SetRegisterRangeF(2, rows, 5));
    EXPECT_FALSE(cb.SetRegisterRangeF(-1, rows, 1));
    EXPECT_EQ(cb.GetModifiedMask(), 0u);
    EXPECT_FLOAT_EQ(cb.GetRegisterF(5)[2], -1.0f);
    EXPECT_EQ(cb.GetRegisterF(6), nullptr);

    // A single float (count -1) changes only the first component.
    const float time = 7.5f;
    EXPECT_TRUE(cb.SetSingleParameterF("LightDir", &time, -1));
    // Bit 5 alone. A partial write marks the whole register.
    EXPECT_EQ(cb.GetModifiedMask(), 0x20u);
    const float* dir = cb.GetParameterF("LightDir");
    EXPECT_FLOAT_EQ(dir[0], 7.5f);
    EXPECT_FLOAT_EQ(dir[2], -1.0f);
}

// A frame of a headless application: what the recorder notes and the counters count.
class RecordingApp : public VisionApp_cl {};

TEST_F(ShaderPrograms, HeadlessFrameIsRecordedAndCounted) {
    // Set before InitEngine and declared before the application, so it outlasts it.
    ostest::ScopedEnv headless("Q4_HEADLESS", "1");
    RecordingApp app;
    VisAppConfig cfg;
    cfg.workerThreads = 0;
    cfg.sleepMs = 0;
    ASSERT_TRUE(app.InitEngine(cfg));
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    // The main context belongs to the engine, so its colour is kept here and put back at the end.
    const VColorRef oldClear = main->GetClearColor();
    main->SetClearColor(VColorRef(10, 20, 30, 255));
    VisRenderContext_cl side;
    side.SetName("Side");
    // Lower priorities render first: Side at -5 comes before Main at 0 in the expected lines.
    side.SetPriority(-5.0f);
    Vision::Contexts.AddContext(&side);

    ShaderprogramHeld light(Vision::Shaders.CreateTechnique("Light", "LightPos=1,2,3,4;", nullptr, 2));
    ASSERT_TRUE(light.t);
    VTextureObject* white = Vision::TextureManager.GetPlainWhiteTexture();
    // Only sampler 1 gets a texture; sampler 0 stays unset and is recorded as an empty name.
    light.t->GetShader(0)->SetSamplerTexture(1, white);
    main->SetRenderHook([&](VisRenderContext_cl&) {
        ASSERT_TRUE(Vision::Renderer.ApplyPass(light.t->GetShader(0)));
        VisRenderVertex_t quad[6];
        Vision::Renderer.DrawVertices(quad, 6, VPRIM_TRIANGLES);
        // A strip gives vertices minus two: 5 make 3 triangles, while the list above makes 6 / 3 =
        // 2.
        Vision::Renderer.DrawVertices(quad, 5, VPRIM_TRISTRIP);
        Vision::Renderer.DrawVertices(quad, 2, VPRIM_TRIANGLES); // no whole triangle: no draw
    });
    Vision::Recorder.Clear();
    ASSERT_TRUE(app.RunFrame());
    // The clear colour is written as hex in red, green, blue, alpha order: 10, 20, 30, 255 becomes
    // 0a141eff.
    const std::vector<std::string> expected = {
        "context 'Side' priority -5", "clear 3 000000ff 1 0", "context 'Main' priority 0",
        "clear 3 0a141eff 1 0",       "pass 'Light'#0",       "draw 'Light'#0 triangles 2",
        "draw 'Light'#0 tristrip 3",
    };
    EXPECT_EQ(Vision::Recorder.GetLines(), expected);
    const VisRecordedEvent_t* pass = Vision::Recorder.FindLast(VREC_PASS, "light");
    ASSERT_NE(pass, nullptr);
    ASSERT_NE(pass->FindConstant("LightPos"), nullptr);
    EXPECT_EQ(*pass->FindConstant("LightPos"), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(pass->FindConstant("Missing"), nullptr);
    EXPECT_EQ(pass->textures, (std::vector<std::string>{"", white->GetFilename()}));

    // The counters close with the next frame.
    main->SetRenderHook(nullptr);
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(Vision::Renderer.GetLastFrameDrawCallCount(), 2);
    EXPECT_EQ(Vision::Renderer.GetLastFramePrimitiveCount(), 5);
    EXPECT_EQ(Vision::Renderer.GetDrawCallCount(), 0);
    // No GPU timing headless.
    EXPECT_FALSE(Vision::Renderer.HasGPUTimers());
    EXPECT_EQ(Vision::Renderer.GetGPUTimeMs("Frame"), -1.0f);

    // Techniques are noted with their parameter text and flags.
    Vision::Recorder.Clear();
    ShaderprogramHeld again(Vision::Shaders.CreateTechnique("States", "a=1;", nullptr, 2));
    EXPECT_EQ(Vision::Recorder.GetLines(VREC_TECHNIQUE),
              (std::vector<std::string>{"technique 'Opaque' params 'a=1;' flags 2"}));
    // The context list was given the address of a local, so it has to be taken out before side
    // goes out of scope.
    Vision::Contexts.RemoveContext(&side);
    main->SetClearColor(oldClear);
    app.DeInitEngine();
}

// A new recorder starts switched off, and a draw noted then is dropped, not kept for later: once
// recording is on, the lines begin with the target event.
TEST(RenderRecorder, OffRecordsNothingAndEventsReadAsLines) {
    VisRenderRecorder_cl r;
    r.RecordDraw("X", 0, "triangles", 1);
    EXPECT_TRUE(r.GetEvents().empty());
    r.SetEnabled(true);
    r.RecordTarget(2, "NormalBuffer", 2, 64, 48);
    r.RecordHook(8388608);
    r.RecordScreenMask("PlainWhite.dds", -3);
    r.RecordActivate("Shadow");
    EXPECT_EQ(r.GetLines(),
              (std::vector<std::string>{"target 2 'NormalBuffer' format 2 64x48", "hook 8388608",
                                        "mask 'PlainWhite.dds' order -3", "activate 'Shadow'"}));
    EXPECT_EQ(r.CountEvents(VREC_HOOK), 1);
    EXPECT_EQ(r.FindLast(VREC_TARGET, "normalbuffer")->width, 64);
}

} // namespace
