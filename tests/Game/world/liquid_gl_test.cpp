// Liquids on real GL: a water surface drawn with its technique over a grey ground and read
// back. Fullbright water with a flat base texture, no flow and no sky reflection shows
// the texture's colour blended by the vertex alpha (255 x opacity); at opacity 0 the
// ground stays as it was.

#include "Game/world/liquid.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "tests/platform/engine/gl_fixture.h"
#include "tests/platform/engine/media_fixture.h"
#include "tests/support/filebytes.h"

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> LiquidSourceMedia(const char* name) {
    std::ifstream f(std::string(Q4_SOURCE_MEDIA) + "/" + name, std::ios::binary);
    return ReadStreamAs<std::vector<uint8_t>>(f);
}

constexpr int kLiquidWidth = 64, kLiquidHeight = 48;
constexpr uint8_t kLiquidGround = 128;

VTextureObject* LiquidPlain(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t texels[4 * 4 * 4];
    for (int i = 0; i < 16; ++i)
        texels[i * 4] = r, texels[i * 4 + 1] = g, texels[i * 4 + 2] = b, texels[i * 4 + 3] = a;
    VTextureObject* t = Vision::TextureManager.Create2DTextureObject(name, 4, 4, 1, VTF_R8G8B8A8, 0);
    t->AddRef();
    EXPECT_TRUE(t->UpdateRect(0, 0, 0, 4, 4, 16, texels));
    return t;
}

// The water's colour over the ground as the pass blends it: fullbright, flow 0 and
// reflection 0 leave the base texel; alpha = texel alpha x vertex alpha.
float WaterTwin(float texel, float vertexAlpha, float ground) {
    const float a = vertexAlpha / 255.0f;
    return texel * a + ground * (1.0f - a);
}

class LiquidGL : public MediaTest {
protected:
    VisionApp_cl app;
    OffscreenGL gl;

    void SetUp() override {
        MediaTest::SetUp();
        Vision::Shaders.ResetProgramCache();
        for (const char* f :
             {"shaders/MapElements.ShaderLib", "shaders/glsl/liquid.vert", "shaders/glsl/liquid.frag"})
            streams.Put(f, LiquidSourceMedia(f));
        Vision::Shaders.UnloadShaderLibrary("shaders/MapElements");
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/MapElements"));
        gl.Start(app, kLiquidWidth, kLiquidHeight);
        if (!gl.Started()) return;
        VisRenderableTextureConfig_t cfg;
        cfg.m_iWidth = kLiquidWidth, cfg.m_iHeight = kLiquidHeight, cfg.m_eFormat = VTF_R8G8B8A8;
        target = Vision::TextureManager.CreateRenderableTexture("<liquid probe>", cfg);
        target->AddRef();
        textures.push_back(LiquidPlain("base:textures/water/base/liquid6.dds", 40, 160, 80, 255));
        textures.push_back(LiquidPlain("base:textures/water/normal/water_normal1.dds", 128, 128, 255, 255));
    }
    void TearDown() override {
        liquid.reset();
        if (gl.Started()) {
            target->Release();
            for (VTextureObject* t : textures) t->Release();
        }
        Vision::Shaders.UnloadShaderLibrary("shaders/MapElements");
        if (app.IsEngineInitialized()) app.DeInitEngine();
        MediaTest::TearDown();
    }

    // Water over x -150..150, y -100..100, fullbright, still, reflecting nothing.
    ELiquid& Water(float opacity) {
        liquid = std::make_unique<ELiquid>();
        for (auto [x, y] :
             {std::pair{-150.0f, -100.0f}, {150.0f, -100.0f}, {150.0f, 100.0f}, {-150.0f, 100.0f}})
            liquid->mPoints.AddPoint(x, y, 0, false);
        liquid->SetFlowSpeed(0.0f);
        liquid->SetSkyReflection(0.0f);
        liquid->SetFullbright(true);
        liquid->SetFactor(opacity);
        // The sky cube map is not among the test's media.
        g_reports.clear();
        return *liquid;
    }

    // Draws stage 128 over the grey ground, looking straight down on x -200..200,
    // y -150..150.
    void Draw(VisMeshBufferObject_cl* object) {
        VisMeshBufferObjectCollection_cl drawn;
        drawn.AppendEntry(object);
        VisRenderContext_cl context(nullptr, 90, 0, kLiquidWidth, kLiquidHeight);
        context.SetName("Probe");
        context.SetPriority(-10);
        context.SetClipPlanes(10.0f, 50000.0f);
        context.SetRenderTarget(0, target);
        context.SetClearColor(VColorRef(kLiquidGround, kLiquidGround, kLiquidGround, 255));
        context.SetRenderHook([&](VisRenderContext_cl&) {
            VisMatrix4x4_cl projection;
            projection(0, 0) = 1.0f / 200, projection(1, 1) = 1.0f / 150;
            projection(2, 2) = 1.0f / 2000, projection(2, 3) = 0.5f;
            Vision::Renderer.SetViewMatrix(VisMatrix4x4_cl());
            Vision::Renderer.SetProjectionMatrix(projection);
            Vision::RenderLoopHelper.RenderMeshBufferObjects(drawn, ELiquid::kRenderOrder);
        });
        Vision::Contexts.AddContext(&context);
        EXPECT_TRUE(app.RunFrame());
        Vision::Contexts.RemoveContext(&context);
        context.SetRenderTarget(0, nullptr);
        for (const std::string& r : g_reports) ADD_FAILURE() << r;
    }
    void ExpectPixel(int x, int y, const float (&want)[3], const char* what) {
        float v[4] = {};
        ASSERT_TRUE(target->ReadTexel(x, kLiquidHeight - 1 - y, v));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k] * 255.0f, want[k], 3.0f) << what << " channel " << k;
    }

    VisRenderableTexture_cl* target = nullptr;
    std::vector<VTextureObject*> textures;
    std::unique_ptr<ELiquid> liquid;
};

TEST_F(LiquidGL, FullbrightWaterIsItsTextureBlendedByTheVertexAlpha) {
    if (!gl.Started()) return;
    ELiquid& water = Water(0.5f);
    Draw(water.GetMeshObject());
    const float a = 127.0f; // 255 x 0.5, truncated
    ExpectPixel(
        32, 24,
        {WaterTwin(40, a, kLiquidGround), WaterTwin(160, a, kLiquidGround), WaterTwin(80, a, kLiquidGround)},
        "inside");
    ExpectPixel(2, 2, {kLiquidGround, kLiquidGround, kLiquidGround}, "outside the border");
}

TEST_F(LiquidGL, OpacityZeroLeavesTheGroundUnchanged) {
    if (!gl.Started()) return;
    ELiquid& water = Water(0.0f);
    Draw(water.GetMeshObject());
    ExpectPixel(32, 24, {kLiquidGround, kLiquidGround, kLiquidGround}, "inside");
}

} // namespace

// A 1 x 1 cube map of six colours (faces +x, -x, +y, -y, +z, -z), as a DDS file.
std::vector<uint8_t> LiquidCube(const uint8_t (&faces)[6][3]) {
    std::vector<uint8_t> d(128, 0);
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    d[0] = 'D', d[1] = 'D', d[2] = 'S', d[3] = ' ';
    put(4, 124), put(12, 1), put(16, 1), put(28, 1), put(76, 32), put(80, 0x41), put(88, 32);
    put(92, 0xFF0000), put(96, 0xFF00), put(100, 0xFF), put(104, 0xFF000000), put(112, 0x200 | 0xFC00);
    for (const auto& f : faces) d.insert(d.end(), {f[2], f[1], f[0], 255}); // BGRA
    return d;
}

TEST_F(LiquidGL, TheSkyReflectedIsTheCubeMapAlongTheMirroredViewRay) {
    if (!gl.Started()) return;
    const uint8_t faces[6][3] = {{250, 20, 20},  {20, 250, 20},  {20, 20, 250},
                                 {250, 250, 20}, {20, 250, 250}, {250, 20, 250}};
    streams.Put("probe_sky.dds", LiquidCube(faces));
    ELiquid& water = Water(1.0f);
    water.mCubeMapFolder = "";
    water.SetCubeMap("probe_sky.dds");
    water.SetSkyReflection(1.0f);
    ASSERT_NE(water.GetMeshObject()->GetMeshBuffer()->GetCubeMapTexture(), nullptr);
    // The eye at the water's height in its middle: every ray grazes the surface, so the
    // reflection is whole and each point shows the face it looks away to.
    const float eye[4] = {0, 0, ELiquid::kSurfaceLift, 0};
    water.GetTechnique()->GetShader(0)->GetConstantBuffer().SetSingleParameterF("gCamWorldPos", eye, 1);
    Draw(water.GetMeshObject());
    const struct {
        int x, y, face;
        const char* what;
    } cases[] = {
        {52, 24, 0, "east of the eye: the +x face"},
        {12, 24, 1, "west of the eye: the -x face"},
        {32, 12, 2, "north of the eye: the +y face"},
        {32, 36, 3, "south of the eye: the -y face"},
    };
    for (const auto& c : cases)
        ExpectPixel(c.x, c.y, {float(faces[c.face][0]), float(faces[c.face][1]), float(faces[c.face][2])},
                    c.what);
}
