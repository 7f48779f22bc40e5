// Shader library passes on real GL (SDL's offscreen driver on Mesa's software renderer):
// programs compiled with their defines, constants, samplers, blend states and built-in
// values reach the picture; failures warn and leave no GL error; timers measure.

#include "media_fixture.h"

#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vsky.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvideo.h"
#include "platform/engine/vworld.h"

#include "gl_fixture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// Every pass of the library below uses this vertex shader, so its programs differ only by fragment
// shader and defines. The locations have to agree with the vertex layout DrawVertices feeds:
// position at 0, colour at 2, first uv at 3.
const char* kShaderprogramGlVert = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV0;
uniform mat4 uMatWorldViewProj;
out vec2 vUV;
out vec4 vColor;
void main() { gl_Position = uMatWorldViewProj * vec4(aPos, 1.0); vUV = aUV0; vColor = aColor; }
)";

// Texture times the first tint plus the second; halved under HALF; SCALE multiplies.
const char* kShaderprogramGlFrag = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform vec4 Tint[2];
uniform sampler2D BaseTexture;
uniform vec4 uScreenSize;
out vec4 fragColor;
void main() {
    vec4 c = texture(BaseTexture, vUV) * Tint[0] + Tint[1];
#ifdef HALF
    c.rgb *= 0.5 * SCALE;
#endif
    fragColor = c;
}
)";

// The view size the renderer hands over, as a colour: 64 x 48 gives (0.64, 0.48).
const char* kSizeFrag = R"(#version 330 core
uniform vec4 uScreenSize;
uniform float uFarClip;
out vec4 fragColor;
void main() { fragColor = vec4(uScreenSize.x / 100.0, uScreenSize.y / 100.0, uScreenSize.z * 64.0 * 0.5, uFarClip / 1000.0); }
)";

// The cube map's colour in the direction the constant gives.
const char* kCubeFrag = R"(#version 330 core
uniform samplerCube SkyCube;
uniform vec4 Dir;
out vec4 fragColor;
void main() { fragColor = texture(SkyCube, Dir.xyz); }
)";

// The undeclared name is looked for in the compiler's log by the failure test, so rename it in
// both places.
const char* kBadFrag = "#version 330 core\nout vec4 c;\nvoid main() { c = undefinedThing; }\n";

// The paths are relative to shaders/, where SetUp stores the sources. A constant with count 2
// lists eight floats, two registers of four. Most passes switch the depth test off so that the
// quad lands whatever the depth buffer holds; Near leaves it on, because the sky test needs its
// depth to hold the sky back. Fill and Multiply name the same sources with no defines, which lets
// them share one program.
const char* kShaderprogramGlLibrary = R"(<?xml version="1.0"?>
<ShaderLibrary>
  <Effect name="Fill">
    <Technique name="Fill">
      <Pass vertex="glsl/fill.vert" fragment="glsl/fill.frag" depthtest="0">
        <Constant name="Tint" count="2" default="1,1,1,1, 0,0,0,0"/>
        <Sampler name="BaseTexture"/>
      </Pass>
    </Technique>
    <Technique name="FillHalf" tags="Half">
      <Pass vertex="glsl/fill.vert" fragment="glsl/fill.frag" defines="HALF;SCALE=1.0" depthtest="0">
        <Constant name="Tint" count="2" default="1,1,1,1, 0,0,0,0"/>
        <Sampler name="BaseTexture"/>
      </Pass>
    </Technique>
  </Effect>
  <Effect name="Multiply">
    <Technique name="Multiply">
      <Pass vertex="glsl/fill.vert" fragment="glsl/fill.frag" blend="multiply" depthtest="0">
        <Constant name="Tint" count="2" default="0.5,1,0.25,1, 0,0,0,0"/>
        <Sampler name="BaseTexture"/>
      </Pass>
    </Technique>
  </Effect>
  <Effect name="Size">
    <Technique name="Size">
      <Pass vertex="glsl/fill.vert" fragment="glsl/size.frag" depthtest="0"/>
    </Technique>
  </Effect>
  <Effect name="Near">
    <Technique name="Near">
      <Pass vertex="glsl/fill.vert" fragment="glsl/fill.frag">
        <Constant name="Tint" count="2" default="0,0,0,0, 0,0,1,1"/>
        <Sampler name="BaseTexture"/>
      </Pass>
    </Technique>
  </Effect>
  <Effect name="Cube">
    <Technique name="Cube">
      <Pass vertex="glsl/fill.vert" fragment="glsl/cube.frag" depthtest="0">
        <Constant name="Dir" default="1,0,0,0"/>
        <Sampler name="SkyCube"/>
      </Pass>
    </Technique>
  </Effect>
  <Effect name="Bad">
    <Technique name="Bad">
      <Pass vertex="glsl/fill.vert" fragment="glsl/bad.frag"/>
    </Technique>
  </Effect>
</ShaderLibrary>
)";

// Runs one frame at a time for a test: the render hook calls draw, and the finished picture stays
// in pixels until the next frame.
class FrameApp : public VisionApp_cl {
public:
    std::vector<uint8_t> pixels;
    std::function<void()> draw;
    unsigned int glError = 0;
    // Reads back while the frame is still bound. glGetError comes last, so it covers the drawing
    // and the reading, and it clears the flag it returns, leaving the next frame to start afresh.
    void OnFinishScene() override {
        VVideo::ReadPixels(0, 0, 64, 48, pixels);
        glError = glGetError();
    }
    // RGBA of a pixel, rows from the top.
    std::array<int, 4> At(int x, int y) const {
        // Four bytes a pixel in rows of 64, the view's fixed width: At(32, 24) starts at (24 * 64
        // + 32) * 4 = 6272.
        const size_t i = (size_t(y) * 64 + size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
};

// Each test makes its techniques, sets app.draw, runs a frame and compares pixels. SetUp hangs
// app.draw into the main render context, so what a test draws goes through the engine's own frame.
class ShaderProgramsGL : public MediaTest {
protected:
    FrameApp app;
    OffscreenGL gl;
    VColorRef oldClear;

    void SetUp() override {
        MediaTest::SetUp();
        // Programs are cached beyond a single test; without the reset, the tests that count
        // compiled programs would see those of the tests before them.
        Vision::Shaders.ResetProgramCache();
        streams.Put("shaders/glsl/fill.vert", kShaderprogramGlVert);
        streams.Put("shaders/glsl/fill.frag", kShaderprogramGlFrag);
        streams.Put("shaders/glsl/size.frag", kSizeFrag);
        streams.Put("shaders/glsl/bad.frag", kBadFrag);
        streams.Put("shaders/glsl/cube.frag", kCubeFrag);
        streams.Put("shaders/GLTest.ShaderLib", kShaderprogramGlLibrary);
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/GLTest"));
        gl.Start(app, 64, 48);
        // Leaves before the main context is touched. TearDown asks IsEngineInitialized for the
        // same reason, so it restores only what was really changed.
        if (!gl.Started()) return;
        g_reports.clear(); // the start-up's notes on the window and GL version
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        oldClear = main->GetClearColor();
        // A colour with three different channels, none of them black, so that an untouched pixel,
        // a black one and a blended one can be told apart. The multiply case and the compile
        // failure case compute with exactly these values.
        main->SetClearColor(VColorRef(128, 255, 64, 255));
        // Has to match the 64 x 48 that FrameApp reads back and indexes by.
        main->SetSize(64, 48);
        // The matrices are set anew in each frame before draw runs, so a test that changes the
        // view, as the sky test does, cannot spoil the next frame.
        main->SetRenderHook([this](VisRenderContext_cl&) {
            // Clip-space quads: identity view and projection.
            Vision::Renderer.SetViewMatrix(VisMatrix4x4_cl());
            Vision::Renderer.SetProjectionMatrix(VisMatrix4x4_cl());
            if (app.draw) app.draw();
        });
    }
    void TearDown() override {
        if (app.IsEngineInitialized()) {
            VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
            // The main context outlives the fixture and the hook holds this, so the hook goes
            // first; the colour and size are put back for later tests while the engine is still
            // up.
            main->SetRenderHook(nullptr);
            main->SetClearColor(oldClear);
            main->SetSize(1024, 768);
            app.DeInitEngine();
        }
        MediaTest::TearDown();
    }

    // Two triangles over the whole view with uv 0..1.
    static void DrawQuad() {
        VisRenderVertex_t v[6];
        const float xy[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 6; ++i) {
            v[i].pos[0] = xy[i][0], v[i].pos[1] = xy[i][1];
            // Maps -1 to 0 and 1 to 1, so uv (0, 0) lies at the lower left of the view.
            v[i].uv0[0] = (xy[i][0] + 1) * 0.5f, v[i].uv0[1] = (xy[i][1] + 1) * 0.5f;
        }
        Vision::Renderer.DrawVertices(v, 6, VPRIM_TRIANGLES);
    }
    // Compares red, green and blue only. The tolerance of 2 takes up the rounding between float
    // colours, blending and 8-bit storage. What a test wants in alpha it has to check itself.
    static void ExpectNear(const std::array<int, 4>& got, std::array<int, 3> want, const char* what) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[size_t(c)], want[size_t(c)], 2) << what << " channel " << c;
    }
};

// Keeps a technique referenced for the length of a scope, so that an ASSERT leaving the test early
// still releases it. A null technique is accepted, which lets a test build the holder first and
// assert on t afterwards. Locals go before TearDown, so the release happens with the engine still
// running.
struct Held {
    VCompiledTechnique* t;
    explicit Held(VCompiledTechnique* tech) : t(tech) {
        if (t) t->AddRef();
    }
    ~Held() {
        if (t) t->Release();
    }
};

TEST_F(ShaderProgramsGL, ConstantsSamplersDefinesAndBlendReachThePicture) {
    VTextureObject* tex = Vision::TextureManager.Create2DTextureObject("tinttex", 1, 1, 1, VTF_R8G8B8A8);
    tex->AddRef();
    const uint8_t texel[4] = {200, 100, 40, 255};
    ASSERT_TRUE(tex->UpdateRect(0, 0, 0, 1, 1, 4, texel));
    // The text fills both registers of Tint: white to multiply with, and 0.2 of blue to add, which
    // is 51 of 255.
    Held fill(Vision::Shaders.CreateTechnique("Fill", "Tint=1,1,1,1, 0,0,0.2,0;"));
    VTechniqueConfig half("Half");
    Held halfFill(Vision::Shaders.CreateTechnique("Fill", nullptr, &half));
    Held multiply(Vision::Shaders.CreateTechnique("Multiply"));
    Held size(Vision::Shaders.CreateTechnique("Size"));
    ASSERT_TRUE(fill.t && halfFill.t && multiply.t && size.t);
    fill.t->GetShader(0)->SetSamplerTexture(0, tex);
    halfFill.t->GetShader(0)->SetSamplerTexture(0, tex);

    struct Case {
        const char* name;
        VCompiledShaderPass* pass;
        std::array<int, 3> want;
    };
    // Worked out from the texel (200, 100, 40): the first case adds 51 to blue, and HALF
    // multiplies by 0.5 * 1.0. Multiply starts from white, giving (0.5, 1, 0.25) times the clear
    // colour (128, 255, 64), that is (64, 255, 16). Size gives 0.64 * 255 = 163 and 0.48 * 255 =
    // 122; its blue is 0.5 when uScreenSize.z holds 1 / 64.
    for (const Case& c : {
             Case{"texture x tint + tint", fill.t->GetShader(0), {200, 100, 40 + 51}},
             Case{"defines", halfFill.t->GetShader(0), {100, 50, 20}},
             // Unbound sampler reads plain white; multiply blend over the clear colour.
             Case{"multiply blend", multiply.t->GetShader(0), {64, 255, 16}},
             Case{"built-in values", size.t->GetShader(0), {163, 122, 128}},
         }) {
        // An ASSERT inside the lambda leaves only the lambda. The frame then goes on without a
        // quad, and the pixel checks below fail as well.
        app.draw = [&] {
            ASSERT_TRUE(Vision::Renderer.ApplyPass(c.pass));
            DrawQuad();
        };
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR)) << c.name;
        // Two points near opposite corners and the centre, so that a quad covering part of the
        // view does not pass.
        for (auto [x, y] : {std::pair{2, 2}, std::pair{32, 24}, std::pair{61, 45}})
            ExpectNear(app.At(x, y), c.want, c.name);
    }
    EXPECT_EQ(Vision::Shaders.GetCompiledProgramCount(), 3)
        << "Fill, Fill+HALF and Size; Multiply shares Fill's";
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();
    tex->Release();
}

// Back in the main menu after a game the programs go (a software GL keeps each one's
// compiled variants); the next game's passes compile them again on their first use, in
// whatever order they come, and draw as before.
TEST_F(ShaderProgramsGL, ReleasedProgramsCompileAgainOnFirstUseAndDrawAsBefore) {
    VTextureObject* tex = Vision::TextureManager.Create2DTextureObject("againtex", 1, 1, 1, VTF_R8G8B8A8);
    tex->AddRef();
    const uint8_t texel[4] = {200, 100, 40, 255};
    ASSERT_TRUE(tex->UpdateRect(0, 0, 0, 1, 1, 4, texel));
    Held fill(Vision::Shaders.CreateTechnique("Fill", "Tint=1,1,1,1, 0,0,0.2,0;"));
    Held size(Vision::Shaders.CreateTechnique("Size"));
    ASSERT_TRUE(fill.t && size.t);
    fill.t->GetShader(0)->SetSamplerTexture(0, tex);
    // The inner lambda holds pass by reference, and pass lives only until draw returns. Running
    // the frame in here keeps that valid; a later RunFrame needs a new app.draw first.
    auto draw = [&](VCompiledShaderPass* pass) {
        app.draw = [&] {
            ASSERT_TRUE(Vision::Renderer.ApplyPass(pass));
            DrawQuad();
        };
        EXPECT_TRUE(app.RunFrame());
        EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
        return app.At(32, 24);
    };
    const std::array<int, 4> fillBefore = draw(fill.t->GetShader(0));
    const std::array<int, 4> sizeBefore = draw(size.t->GetShader(0));
    ExpectNear(fillBefore, {200, 100, 40 + 51}, "fill before");
    ASSERT_EQ(Vision::Shaders.GetCompiledProgramCount(), 2);

    // Only the programs go. The techniques keep their constants and the bound texture, which is
    // why the same passes can draw the same picture below without being set up again.
    Vision::Shaders.ReleaseGLResources();
    EXPECT_EQ(Vision::Shaders.GetCompiledProgramCount(), 0);
    // The other order than before: a program's new GL name may be the other's old one.
    ExpectNear(draw(size.t->GetShader(0)), {sizeBefore[0], sizeBefore[1], sizeBefore[2]}, "size again");
    ExpectNear(draw(fill.t->GetShader(0)), {fillBefore[0], fillBefore[1], fillBefore[2]}, "fill again");
    EXPECT_EQ(Vision::Shaders.GetCompiledProgramCount(), 2);
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();
    tex->Release();
}

// A cube map of w x h faces, each face one colour (+x -x +y -y +z -z), as a DDS file.
std::vector<uint8_t> CubeDds(const std::array<std::array<uint8_t, 3>, 6>& faces, int w = 2, int h = 2) {
    // The magic's 4 bytes and the 124-byte header. The offsets given to put count from the start
    // of the file, and the bytes are written low one first, whatever the machine's own order.
    std::vector<uint8_t> d(128, 0);
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    std::memcpy(d.data(), "DDS ", 4);
    put(4, 124), put(8, 0x1007), put(12, uint32_t(h)), put(16, uint32_t(w)), put(28, 1);
    // Uncompressed 32-bit pixels with alpha; the four masks that follow put blue in the lowest
    // byte. The last field marks a cube map with all six faces present.
    put(76, 32), put(80, 0x41), put(88, 32);
    put(92, 0x00FF0000), put(96, 0x0000FF00), put(100, 0x000000FF), put(104, 0xFF000000);
    put(108, 0x1008), put(112, 0x200 | 0xFC00);
    // The faces follow each other without mip levels or padding. The bytes go blue, green, red,
    // alpha to match the masks, hence the reversed channel indices.
    for (const auto& c : faces)
        for (int i = 0; i < w * h; ++i) d.insert(d.end(), {c[2], c[1], c[0], 255});
    return d;
}

// A w x h 2D texture of one colour as a DDS file: 32-bit BGRA, or DXT1 blocks.
std::vector<uint8_t> FlatDds(std::array<uint8_t, 3> c, bool dxt1, int w = 4, int h = 4) {
    std::vector<uint8_t> d(128, 0);
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    std::memcpy(d.data(), "DDS ", 4);
    put(4, 124), put(8, 0x1007), put(12, uint32_t(h)), put(16, uint32_t(w)), put(28, 1);
    put(76, 32), put(108, 0x1000);
    // A compressed file names its format by four characters instead of bit count and masks, so
    // those fields stay zero.
    if (dxt1) {
        put(80, 0x4);
        std::memcpy(d.data() + 84, "DXT1", 4);
        // Keeps the upper 5, 6 and 5 bits: (255, 0, 255) becomes 31 << 11 | 0 | 31 = 0xF81F.
        // Channels of 0 and 255 survive this exactly, so the callers use only those and can
        // compare tightly.
        const uint16_t rgb565 = uint16_t((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3));
        // One 8-byte block for each 4 x 4 texels, so w and h have to be multiples of 4. Both end
        // colours are equal and all indices are 0, which makes each texel of the block the same
        // colour.
        for (int b = 0; b < (w / 4) * (h / 4); ++b)
            d.insert(d.end(), {uint8_t(rgb565), uint8_t(rgb565 >> 8), uint8_t(rgb565), uint8_t(rgb565 >> 8),
                               0, 0, 0, 0});
        return d;
    }
    put(80, 0x41), put(88, 32);
    put(92, 0x00FF0000), put(96, 0x0000FF00), put(100, 0x000000FF), put(104, 0xFF000000);
    for (int i = 0; i < w * h; ++i) d.insert(d.end(), {c[2], c[1], c[0], 255});
    return d;
}

// Once uploaded, a file's texture holds no copy of its image (the interface's images
// alone held some twenty megabytes): the GL texture has it, and the file gives it again
// for a new upload and to whoever reads texels or blocks.
TEST_F(ShaderProgramsGL, AFileTextureLetsGoOfItsImageOnceUploadedAndReadsItAgainWhenNeeded) {
    Held fill(Vision::Shaders.CreateTechnique("Fill", "Tint=1,1,1,1, 0,0,0,0;"));
    ASSERT_NE(fill.t, nullptr);
    VCompiledShaderPass* pass = fill.t->GetShader(0);
    // Binds the texture to the one pass and draws a frame. The upload happens inside that frame,
    // so the memory checks after a call see the state after the upload.
    auto draw = [&](VTextureObject* t) {
        pass->SetSamplerTexture(0, t);
        app.draw = [&] {
            ASSERT_TRUE(Vision::Renderer.ApplyPass(pass));
            DrawQuad();
        };
        EXPECT_TRUE(app.RunFrame());
        EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
        return app.At(32, 24);
    };
    struct Case {
        const char* name;
        bool dxt1;
    };
    // Both layouts go through the same steps, since dropping and reading again has to work for
    // plain texels as well as for blocks.
    for (const Case& c : {Case{"Textures/flat.dds", false}, Case{"Textures/flat_dxt1.dds", true}}) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = FlatDds({255, 0, 255}, c.dxt1);
        streams.Put(c.name, file);
        VTextureObject* t = Vision::TextureManager.Load2DTexture(c.name);
        ASSERT_TRUE(t && !t->IsMissing());
        t->AddRef();
        EXPECT_GT(t->GetMemoryUsage(), 0u) << "loaded, not yet drawn";
        ExpectNear(draw(t), {255, 0, 255}, "first upload");
        EXPECT_TRUE(t->IsImageDropped());
        EXPECT_EQ(t->GetMemoryUsage(), 0u);
        // The GL let go of it (a new context): the file gives the image for the new upload.
        Vision::TextureManager.ReleaseGLResources();
        ExpectNear(draw(t), {255, 0, 255}, "after the GL let go");
        // Texels read as 0xRRGGBBAA, so opaque magenta is 0xFF00FFFF. The read also brings the
        // image back into memory, which the last check of the loop relies on.
        EXPECT_EQ(t->GetTexel(1, 2), 0xFF00FFFFu) << "texels read from the file again";
        if (c.dxt1) {
            // A 4 x 4 DXT1 image is a single block of 8 bytes, the last 8 of the file built above.
            ASSERT_EQ(t->GetCompressedTopLevel().size(), 8u);
            EXPECT_TRUE(std::equal(file.end() - 8, file.end(), t->GetCompressedTopLevel().begin()));
        }
        EXPECT_FALSE(t->IsImageDropped()) << "read for a reader, it stays";
        t->Release();
    }
    // An image for the first use only (the interface's) is not kept after its load: its
    // size is known, its pixels come from the file at its first upload.
    streams.Put("Textures/later.dds", FlatDds({0, 255, 255}, false, 8, 4));
    // Width and height differ here, 8 by 4, so that swapped sizes would show.
    VTextureObject* later =
        Vision::TextureManager.Load2DTexture("Textures/later.dds", VTM_FLAG_IMAGE_ON_FIRST_USE);
    ASSERT_TRUE(later && !later->IsMissing());
    later->AddRef();
    EXPECT_EQ(later->GetMemoryUsage(), 0u);
    EXPECT_EQ(later->GetTextureWidth(), 8);
    EXPECT_EQ(later->GetTextureHeight(), 4);
    ExpectNear(draw(later), {0, 255, 255}, "first use");
    EXPECT_EQ(later->GetMemoryUsage(), 0u);
    later->Release();
    // A file's texture written to keeps its image: the file would not give the written texels.
    streams.Put("Textures/written.dds", FlatDds({255, 0, 255}, false));
    VTextureObject* written = Vision::TextureManager.Load2DTexture("Textures/written.dds");
    ASSERT_TRUE(written && !written->IsMissing());
    written->AddRef();
    std::vector<uint8_t> green(4 * 4 * 4);
    // Sets green and alpha in each texel and leaves red and blue at zero: opaque green, unlike the
    // file's magenta, so the picture tells which of the two was uploaded.
    for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
    // The pitch is 16 bytes, 4 texels of 4 bytes, and the write covers the whole texture.
    ASSERT_TRUE(written->UpdateRect(0, 0, 0, 4, 4, 16, green.data()));
    ExpectNear(draw(written), {0, 255, 0}, "written");
    EXPECT_FALSE(written->IsImageDropped());
    // This upload can come only from the copy in memory. Had the write not kept it, the file's
    // magenta would show.
    Vision::TextureManager.ReleaseGLResources();
    ExpectNear(draw(written), {0, 255, 0}, "written, after the GL let go");
    written->Release();
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();
}

// Back in the menus after a game, the GL lets go of the pictures the game drew: those a
// file gives again are uploaded anew when next drawn; what the program made or wrote
// itself has nothing to come back from and stays.
TEST_F(ShaderProgramsGL, TheFileTexturesLetGoOfTheirGLCopyAndComeBackFromTheFile) {
    Held fill(Vision::Shaders.CreateTechnique("Fill", "Tint=1,1,1,1, 0,0,0,0;"));
    ASSERT_NE(fill.t, nullptr);
    VCompiledShaderPass* pass = fill.t->GetShader(0);
    auto draw = [&](VTextureObject* t) {
        pass->SetSamplerTexture(0, t);
        app.draw = [&] {
            ASSERT_TRUE(Vision::Renderer.ApplyPass(pass));
            DrawQuad();
        };
        EXPECT_TRUE(app.RunFrame());
        return app.At(32, 24);
    };
    // Each texture stands for one case of the release: drawn from plain texels, drawn from blocks,
    // written over after loading, loaded but never drawn, and made by the program without a file.
    streams.Put("Textures/drawn.dds", FlatDds({255, 0, 255}, false));
    streams.Put("Textures/drawn_dxt1.dds", FlatDds({0, 0, 255}, true));
    streams.Put("Textures/written.dds", FlatDds({255, 0, 255}, false));
    streams.Put("Textures/undrawn.dds", FlatDds({255, 255, 0}, false));
    VTextureObject* drawn = Vision::TextureManager.Load2DTexture("Textures/drawn.dds");
    VTextureObject* blocks = Vision::TextureManager.Load2DTexture("Textures/drawn_dxt1.dds");
    VTextureObject* written = Vision::TextureManager.Load2DTexture("Textures/written.dds");
    VTextureObject* undrawn = Vision::TextureManager.Load2DTexture("Textures/undrawn.dds");
    VTextureObject* own = Vision::TextureManager.CreateEmpty2DTextureObject("<OwnPicture>", 4, 4);
    for (VTextureObject* t : {drawn, blocks, written, undrawn, own}) {
        ASSERT_TRUE(t && !t->IsMissing());
        t->AddRef();
    }
    std::vector<uint8_t> green(4 * 4 * 4);
    for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
    ASSERT_TRUE(written->UpdateRect(0, 0, 0, 4, 4, 16, green.data()));
    ASSERT_TRUE(own->UpdateRect(0, 0, 0, 4, 4, 16, green.data()));
    // undrawn is left out on purpose: a loaded texture gets its GL copy only when a draw needs it.
    for (VTextureObject* t : {drawn, blocks, written, own}) draw(t);
    for (VTextureObject* t : {drawn, blocks, written, own})
        EXPECT_TRUE(t->HasGLTexture()) << t->GetFilename();
    EXPECT_FALSE(undrawn->HasGLTexture());

    // Counts what was really released, drawn and blocks. undrawn has a file but no GL copy, so it
    // does not count.
    EXPECT_EQ(Vision::TextureManager.ReleaseFileTexturesGL(), 2);
    EXPECT_FALSE(drawn->HasGLTexture());
    EXPECT_FALSE(blocks->HasGLTexture());
    EXPECT_TRUE(written->HasGLTexture()) << "the file would not give the written texels";
    EXPECT_TRUE(own->HasGLTexture()) << "nothing gives the program's picture again";
    EXPECT_EQ(drawn->GetMemoryUsage(), 0u) << "no copy kept for the next upload either";

    // The file's image is read for this upload and dropped again after it, as the memory check
    // further down confirms.
    ExpectNear(draw(drawn), {255, 0, 255}, "drawn again from the file");
    ExpectNear(draw(blocks), {0, 0, 255}, "blocks drawn again from the file");
    ExpectNear(draw(written), {0, 255, 0}, "written");
    ExpectNear(draw(own), {0, 255, 0}, "the program's");
    EXPECT_EQ(drawn->GetMemoryUsage(), 0u);
    for (VTextureObject* t : {drawn, blocks, written, undrawn, own}) t->Release();
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();
}

// A texture the program fills later holds no image until something writes or reads its
// texels: a screen-sized copy target would hold megabytes for nothing. It starts black and
// opaque, in the GL as for a reader.
TEST_F(ShaderProgramsGL, AProgramsTextureHoldsNoImageUntilWrittenAndStartsOpaqueBlack) {
    Held fill(Vision::Shaders.CreateTechnique("Fill", "Tint=1,1,1,1, 0,0,0,0;"));
    ASSERT_NE(fill.t, nullptr);
    VTextureObject* t = Vision::TextureManager.CreateEmpty2DTextureObject("<EmptyTarget>", 64, 48);
    t->AddRef();
    EXPECT_EQ(t->GetMemoryUsage(), 0u);
    fill.t->GetShader(0)->SetSamplerTexture(0, t);
    app.draw = [&] {
        ASSERT_TRUE(Vision::Renderer.ApplyPass(fill.t->GetShader(0)));
        DrawQuad();
    };
    ASSERT_TRUE(app.RunFrame());
    // The clear colour is (128, 255, 64), so black proves that the quad was drawn and that an
    // unwritten texture is not left with undefined contents.
    ExpectNear(app.At(32, 24), {0, 0, 0}, "black, not the clear colour");
    EXPECT_EQ(t->GetMemoryUsage(), 0u) << "the upload made no lasting copy";
    // The last texel of the 64 x 48 texture, 0x000000FF in RGBA order: black with full alpha.
    EXPECT_EQ(t->GetTexel(63, 47), 0x000000FFu);
    const uint8_t red[4] = {255, 0, 0, 255};
    // Writing a single texel forces a full image into being. The neighbour checked below has to
    // get the same opaque black the texture stood for before.
    ASSERT_TRUE(t->UpdateRect(0, 10, 10, 1, 1, 4, red));
    EXPECT_EQ(t->GetTexel(10, 10), 0xFF0000FFu);
    EXPECT_EQ(t->GetTexel(11, 10), 0x000000FFu) << "the rest stays opaque black";
    t->Release();
}

// A texture the program writes whole and only draws (a ground tile) can leave its image to
// the GL: after each upload no copy stays, the next whole write still reaches the picture,
// and a reader sees opaque black. Without being asked, a written texture keeps its copy.
TEST_F(ShaderProgramsGL, AWrittenTextureLeftToTheGLKeepsNoCopyAndTakesTheNextWrite) {
    Held fill(Vision::Shaders.CreateTechnique("Fill", "Tint=1,1,1,1, 0,0,0,0;"));
    ASSERT_NE(fill.t, nullptr);
    VCompiledShaderPass* pass = fill.t->GetShader(0);
    // One DXT1 block of a single colour, both ends equal and all indices 0. Red gives 31 << 11 =
    // 0xF800, stored as 00 F8 twice, and green gives 63 << 5 = 0x07E0.
    auto block = [](std::array<uint8_t, 3> c) {
        const uint16_t v = uint16_t((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3));
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 8), 0, 0, 0, 0};
    };
    auto draw = [&](VTextureObject* t) {
        pass->SetSamplerTexture(0, t);
        app.draw = [&] {
            ASSERT_TRUE(Vision::Renderer.ApplyPass(pass));
            DrawQuad();
        };
        EXPECT_TRUE(app.RunFrame());
        EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
        return app.At(32, 24);
    };
    // The second round is the control: the same writes without the request have to keep the 8
    // bytes of the block, so the zero of the first round comes from SetImageOnlyInGL.
    for (const bool onlyInGL : {true, false}) {
        SCOPED_TRACE(onlyInGL ? "left to the GL" : "kept");
        VTextureObject* t = Vision::TextureManager.Create2DTextureObject("<Tile>", 4, 4, 1, VTF_DXT1);
        ASSERT_NE(t, nullptr);
        t->AddRef();
        t->SetImageOnlyInGL(onlyInGL);
        const std::vector<uint8_t> red = block({255, 0, 0}), green = block({0, 255, 0});
        // For blocks the pitch is that of a row of blocks: one block across, 8 bytes.
        ASSERT_TRUE(t->UpdateRect(0, 0, 0, 4, 4, 8, red.data()));
        ExpectNear(draw(t), {255, 0, 0}, "first write");
        EXPECT_EQ(t->GetMemoryUsage(), onlyInGL ? 0u : 8u);
        // With the image left to the GL there is no copy to merge this into, so the write has to
        // cover the whole texture to be complete by itself.
        ASSERT_TRUE(t->UpdateRect(0, 0, 0, 4, 4, 8, green.data()));
        ExpectNear(draw(t), {0, 255, 0}, "second write");
        if (onlyInGL) {
            EXPECT_TRUE(t->GetCompressedTopLevel().empty());
            EXPECT_EQ(t->GetTexel(1, 2), 0x000000FFu) << "a reader sees opaque black";
        } else {
            EXPECT_TRUE(t->GetCompressedTopLevel() == green);
        }
        t->Release();
    }
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();
}

// A one-channel texture (a film's plane) goes to the GL as one channel, a quarter of the
// storage of four, and is drawn grey as its expanded texels read.
TEST_F(ShaderProgramsGL, AOneChannelTextureIsStoredAsOneAndDrawnGrey) {
    Held fill(Vision::Shaders.CreateTechnique("Fill", "Tint=1,1,1,1, 0,0,0,0;"));
    ASSERT_NE(fill.t, nullptr);
    VTextureObject* plane = Vision::TextureManager.Create2DTextureObject("<Plane>", 8, 4, 1, VTF_L8);
    ASSERT_NE(plane, nullptr);
    plane->AddRef();
    // One byte per texel, so the 8 x 4 plane is 32 bytes and a row's pitch is 8. The value 200 is
    // 0xC8, which the texel check below expects in all three colour channels.
    const std::vector<uint8_t> luma(8 * 4, 200);
    ASSERT_TRUE(plane->UpdateRect(0, 0, 0, 8, 4, 8, luma.data()));
    VCompiledShaderPass* pass = fill.t->GetShader(0);
    pass->SetSamplerTexture(0, plane);
    app.draw = [&] {
        ASSERT_TRUE(Vision::Renderer.ApplyPass(pass));
        DrawQuad();
    };
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
    ExpectNear(app.At(32, 24), {200, 200, 200}, "grey");
    // Asks the GL itself which format it stored, as a grey picture alone would look the same with
    // four channels. It runs after the frame, because the handle is there only once the texture
    // has been drawn.
    GLint internal = 0;
    glBindTexture(GL_TEXTURE_2D, plane->GetGLHandle());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    EXPECT_EQ(internal, GL_R8);
    EXPECT_EQ(plane->GetTexel(3, 2), 0xC8C8C8FFu) << "the CPU copy reads grey too";
    plane->Release();
}

TEST_F(ShaderProgramsGL, CubeMapsReachTheirSamplers) {
    const std::array<std::array<uint8_t, 3>, 6> faces = {
        {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {250, 250, 0}, {0, 250, 250}, {250, 0, 250}}};
    streams.Put("Textures/sky.dds", CubeDds(faces));
    VTextureObject* sky = Vision::TextureManager.LoadCubemapTexture("Textures/sky.dds");
    ASSERT_EQ(sky->GetTextureType(), VTEXTURETYPE_CUBEMAP);
    Held cube(Vision::Shaders.CreateTechnique("Cube"));
    ASSERT_NE(cube.t, nullptr);
    VCompiledShaderPass* pass = cube.t->GetShader(0);
    pass->SetSamplerTexture(0, sky);
    // In the order of the faces in the file, +x -x +y -y +z -z, so that direction f has to read
    // face f. Swapped or mirrored faces would give another face's colour.
    const float dirs[6][4] = {{1, 0, 0, 0},  {-1, 0, 0, 0}, {0, 1, 0, 0},
                              {0, -1, 0, 0}, {0, 0, 1, 0},  {0, 0, -1, 0}};
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        // Dir is the pass's only constant and sits in register 0. The same pass draws in all six
        // frames, so the new value has to reach the program each time and not just on the first
        // use.
        pass->GetConstantBuffer().SetRegisterRangeF(0, dirs[f], 1);
        app.draw = [&] {
            ASSERT_TRUE(Vision::Renderer.ApplyPass(pass));
            DrawQuad();
        };
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
        const auto& c = faces[size_t(f)];
        ExpectNear(app.At(32, 24), {c[0], c[1], c[2]}, "face");
    }
}

TEST_F(ShaderProgramsGL, SkyDomeFillsWhatTheSceneLeftFree) {
    auto* sky = new VisSky_cl();
    // The first colour is expected at and below the horizon, the second at the zenith.
    sky->GetLayer(0)->SetColors(VColorRef(220, 180, 40), VColorRef(20, 60, 240));
    Vision::World.SetActiveSky(sky);
    Held nearQuad(Vision::Shaders.CreateTechnique("Near"));
    ASSERT_NE(nearQuad.t, nullptr);
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    VisMatrix3x3_cl ahead; // along +x, z up
    VisMatrix3x3_cl up;
    // The first column is the direction of view, here +z, straight up. The third is the first
    // crossed with the second, (0, 0, 1) x (0, 1, 0) = (-1, 0, 0), which keeps it a proper
    // rotation.
    up.SetColumns(VisVector_cl(0, 0, 1), VisVector_cl(0, 1, 0), VisVector_cl(-1, 0, 0));
    struct Case {
        const char* what;
        const VisMatrix3x3_cl* rot;
        bool occluder;
        int x, y;
        std::array<int, 3> want;
    };
    // Rows count from the top, so y = 34 lies below the horizon, which runs through the middle at
    // 24. The first two cases share a frame layout and differ in x: 54 is right of the occluder,
    // 10 is behind it.
    for (const Case& c : {
             Case{"below the horizon", &ahead, true, 54, 34, {220, 180, 40}},
             Case{"behind the near quad", &ahead, true, 10, 34, {0, 0, 255}},
             Case{"the zenith", &up, false, 32, 24, {20, 60, 240}},
         }) {
        main->GetCamera()->Set(*c.rot, VisVector_cl(0, 0, 0));
        app.draw = [&] {
            // Replaces the identity matrices of the hook with the camera's, so positions are now
            // in world units.
            Vision::Renderer.SetViewFromContext(*main);
            if (c.occluder) {
                // The left half of the view, 100 units ahead, drawn before the sky.
                VisRenderVertex_t v[6];
                // The quad's y runs from 0 to 300, and with the camera looking along +x and z up,
                // positive y is on the left. Its edge at y = 0 is the view's vertical centre line.
                const float yz[6][2] = {{0, -300}, {300, -300}, {300, 300}, {0, -300}, {300, 300}, {0, 300}};
                for (int i = 0; i < 6; ++i) v[i].pos[0] = 100, v[i].pos[1] = yz[i][0], v[i].pos[2] = yz[i][1];
                ASSERT_TRUE(Vision::Renderer.ApplyPass(nearQuad.t->GetShader(0)));
                Vision::Renderer.DrawVertices(v, 6, VPRIM_TRIANGLES);
            }
            // The sky has to come after the quad and be tested against its depth. Drawn without
            // the test it would paint over the blue.
            Vision::RenderLoopHelper.RenderSky();
        };
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR)) << c.what;
        const std::array<int, 4> got = app.At(c.x, c.y);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[size_t(k)], c.want[size_t(k)], 4) << c.what << " channel " << k;
    }
    // The camera belongs to the main context, which later tests use again, so it goes back to its
    // start and the sky is taken out of the world.
    main->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
    Vision::World.SetActiveSky(nullptr);
}

TEST_F(ShaderProgramsGL, CompileFailureWarnsOnceWithTheLogAndDrawsNothing) {
    Held bad(Vision::Shaders.CreateTechnique("Bad"));
    Held again(Vision::Shaders.CreateTechnique("Bad"));
    ASSERT_TRUE(bad.t && again.t);
    app.draw = [&] {
        // The first use compiles and fails. The second pass shares the cached failure, so it has
        // to refuse as well without a second report.
        EXPECT_FALSE(Vision::Renderer.ApplyPass(bad.t->GetShader(0)));
        EXPECT_FALSE(Vision::Renderer.ApplyPass(again.t->GetShader(0)));
        // Drawing without a usable pass must do nothing: no GL error, no draw call counted, and
        // the clear colour left in place.
        DrawQuad();
    };
    ASSERT_TRUE(app.RunFrame());
    ASSERT_EQ(g_reports.size(), 1u) << "one warning for the program both techniques share";
    // Finding the text at position 0 with the search limited to 0 means the report starts with it;
    // the compiler's own words after it depend on the driver.
    EXPECT_EQ(g_reports[0].rfind("Shader 'Bad' does not compile: fragment: ", 0), 0u) << g_reports[0];
    EXPECT_NE(g_reports[0].find("undefinedThing"), std::string::npos) << "the compiler's log names the fault";
    EXPECT_FALSE(bad.t->GetShader(0)->IsUsable());
    EXPECT_FALSE(again.t->GetShader(0)->IsUsable());
    EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
    for (auto [x, y] : {std::pair{2, 2}, std::pair{32, 24}})
        ExpectNear(app.At(x, y), {128, 255, 64}, "untouched");
    EXPECT_EQ(Vision::Renderer.GetDrawCallCount(), 0);
}

// A technique compiles nothing when it is made: a software GL keeps a large state for each
// linked program, and most techniques are made for cases a view may never meet. Its first
// draw compiles the program, and draws with it.
TEST_F(ShaderProgramsGL, ATechniqueCompilesItsProgramAtItsFirstDraw) {
    Held fill(Vision::Shaders.CreateTechnique("Fill", "Tint=1,1,1,1, 0,0,0.2,0;"));
    Held size(Vision::Shaders.CreateTechnique("Size"));
    ASSERT_TRUE(fill.t && size.t);
    EXPECT_EQ(Vision::Shaders.GetCompiledProgramCount(), 0) << "made, not drawn";
    // A pass counts as usable until its program has failed to compile, so this holds before the
    // first draw too.
    EXPECT_TRUE(fill.t->GetShader(0)->IsUsable());
    app.draw = [&] {
        ASSERT_TRUE(Vision::Renderer.ApplyPass(fill.t->GetShader(0)));
        DrawQuad();
    };
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
    EXPECT_EQ(Vision::Shaders.GetCompiledProgramCount(), 1) << "only the drawn one";
    // The unbound sampler reads white, and blue would be 1 + 0.2, which the target clamps to 1:
    // all three channels end at 255.
    ExpectNear(app.At(32, 24), {255, 255, 255}, "plain white x tint + tint, not the clear colour");
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();
}

TEST_F(ShaderProgramsGL, BuiltInPassesAndFrameCounters) {
    Held color(Vision::Shaders.CreateTechnique("PositionColor"));
    ASSERT_TRUE(color.t);
    app.draw = [&] {
        ASSERT_TRUE(Vision::Renderer.ApplyPass(color.t->GetShader(0)));
        VisRenderVertex_t v[3];
        // A single triangle covers the whole view: its long edge from (3, -1) to (-1, 3) passes
        // through the corner (1, 1), and the rest is clipped.
        const float xy[3][2] = {{-1, -1}, {3, -1}, {-1, 3}};
        // The colour is packed as 0xAARRGGBB, so red is 0x20, green 0x40 and blue 0xC0, three
        // values that would show a swapped channel.
        for (int i = 0; i < 3; ++i) v[i].pos[0] = xy[i][0], v[i].pos[1] = xy[i][1], v[i].color = 0xFF2040C0u;
        Vision::Renderer.DrawVertices(v, 3, VPRIM_TRIANGLES);
    };
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
    ExpectNear(app.At(32, 24), {0x20, 0x40, 0xC0}, "vertex colour");
    // Both frames draw the same one triangle, so the last frame's counters are 1 call and 1
    // primitive.
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(Vision::Renderer.GetLastFrameDrawCallCount(), 1);
    EXPECT_EQ(Vision::Renderer.GetLastFramePrimitiveCount(), 1);
    ASSERT_TRUE(Vision::Renderer.HasGPUTimers());
    // Timer results arrive later than the frame that asked for them; the flush brings them in
    // before they are read. A frame may measure as 0 ms, so the check allows it, while -1 stands
    // for a name that was never timed.
    Vision::Renderer.FlushGPUTimers();
    EXPECT_GE(Vision::Renderer.GetGPUTimeMs("Frame"), 0.0f);
    EXPECT_EQ(Vision::Renderer.GetGPUTimeMs("Never"), -1.0f);
    // The flush runs outside a frame, where app.glError does not reach, so the GL is asked
    // directly.
    EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
}

} // namespace
