// Detail polygons and decals on real GL: their meshes drawn with the techniques the game
// and the editor give them over a grey ground and read back. Alpha blending mixes by the
// texture's alpha, the multiplying blend darkens the ground by the texture, a higher paint
// order lands on top, and a decal shows its texture lit by the sun.

#include "Game/world/decal.h"
#include "Game/world/detailpolygon.h"
#include "Game/world/tgaimage.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "tests/platform/engine/gl_fixture.h"
#include "tests/platform/engine/media_fixture.h"
#include "tests/support/filebytes.h"
#include "tests/support/world/groundworld.h"

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> GroundoverlaySourceMedia(const char* name) {
    std::ifstream f(std::string(Q4_SOURCE_MEDIA) + "/" + name, std::ios::binary);
    return ReadStreamAs<std::vector<uint8_t>>(f);
}

// Draw's view of 400 by 300 units on 64 by 48 pixels gives 6.25 units a pixel on both axes. Pixel
// 14, for example, is centred on 14.5 * 6.25 - 200, about x -109.
constexpr int kGroundoverlayWidth = 64, kGroundoverlayHeight = 48;
constexpr uint8_t kGround = 128;

VTextureObject* GroundoverlayPlain(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t texels[4 * 4 * 4];
    for (int i = 0; i < 16; ++i)
        texels[i * 4] = r, texels[i * 4 + 1] = g, texels[i * 4 + 2] = b, texels[i * 4 + 3] = a;
    VTextureObject* t = Vision::TextureManager.Create2DTextureObject(name, 4, 4, 1, VTF_R8G8B8A8, 0);
    // The reference taken here passes to the caller; the fixture keeps the pointer in textures and
    // releases it in TearDown. In the upload below, 16 is the bytes in a row of four RGBA texels.
    t->AddRef();
    EXPECT_TRUE(t->UpdateRect(0, 0, 0, 4, 4, 16, texels));
    return t;
}

// SetUp readies shaders, GL and the target; a test then registers textures, builds overlays with
// them, passes their mesh objects to Draw and reads the target through Pixel. Without GL, target
// stays null, so a test must check gl.Started() before it draws.
class GroundOverlayGL : public MediaTest {
protected:
    VisionApp_cl app;
    OffscreenGL gl;

    void SetUp() override {
        MediaTest::SetUp();
        Vision::Shaders.ResetProgramCache();
        for (const char* f :
             {"shaders/MapElements.ShaderLib", "shaders/glsl/terrain.vert", "shaders/glsl/terrain.frag",
              "shaders/glsl/fakelight.vert", "shaders/glsl/fakelight.frag", "shaders/glsl/highlighting.vert",
              "shaders/glsl/groundoverlay.vert", "shaders/glsl/groundoverlay.frag"})
            streams.Put(f, GroundoverlaySourceMedia(f));
        // The library is dropped and loaded again after the loop above, since its source files
        // have to be in streams before it loads.
        Vision::Shaders.UnloadShaderLibrary("shaders/MapElements");
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/MapElements"));
        gl.Start(app, kGroundoverlayWidth, kGroundoverlayHeight);
        if (!gl.Started()) return;
        VisRenderableTextureConfig_t cfg;
        cfg.m_iWidth = kGroundoverlayWidth, cfg.m_iHeight = kGroundoverlayHeight,
        cfg.m_eFormat = VTF_R8G8B8A8;
        target = Vision::TextureManager.CreateRenderableTexture("<overlay probe>", cfg);
        target->AddRef();
        // Every detail polygon starts with the default texture.
        Texture("base:Textures/Detailpoly/detail_c.tga", 255, 255, 255, 255);
        // Draw turns whatever is in g_reports into failures, so reports made during set-up are
        // dropped here.
        g_reports.clear();
    }
    void TearDown() override {
        // Overlays go first, while the textures and the engine they were built with still exist.
        // The releases below depend on gl.Started() because SetUp otherwise leaves target null.
        polygons.clear();
        decals.clear();
        if (gl.Started()) {
            target->Release();
            for (VTextureObject* t : textures) t->Release();
        }
        Vision::Shaders.UnloadShaderLibrary("shaders/MapElements");
        ETgaImageCache::Clear();
        if (app.IsEngineInitialized()) app.DeInitEngine();
        MediaTest::TearDown();
    }

    void Texture(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        textures.push_back(GroundoverlayPlain(name, r, g, b, a));
    }
    // A filled detail polygon over x -150..150, y -100..100 (plus shift) on flat ground.
    EDetailPolygon& Polygon(const char* texture, int blend, int paintOrder, float shift = 0.0f) {
        // Held by pointer so that the returned reference stays valid when a later call grows the
        // vector, as in the tests that make two polygons.
        polygons.push_back(std::make_unique<EDetailPolygon>());
        EDetailPolygon& d = *polygons.back();
        d.mPaintOrder = paintOrder;
        for (auto [x, y] :
             {std::pair{-150.0f, -100.0f}, {150.0f, -100.0f}, {150.0f, 100.0f}, {-150.0f, 100.0f}})
            d.mOutline.AddPoint(x + shift, y, 0, false);
        d.SetTexture(BLString(texture));
        d.SetBlendMode(blend);
        // Comes after outline, paint order, texture and blend mode are set, so the mesh is made
        // with all of them.
        d.Rebuild();
        EXPECT_TRUE(d.IsVisible());
        return d;
    }

    // Draws the given objects' stage over the grey ground, looking straight down on x
    // -200..200, y -150..150.
    void Draw(const std::vector<VisMeshBufferObject_cl*>& objects) {
        VisMeshBufferObjectCollection_cl drawn;
        for (VisMeshBufferObject_cl* o : objects) drawn.AppendEntry(o);
        VisRenderContext_cl context(nullptr, 90, 0, kGroundoverlayWidth, kGroundoverlayHeight);
        context.SetName("Probe");
        context.SetPriority(-10);
        context.SetClipPlanes(10.0f, 50000.0f);
        context.SetRenderTarget(0, target);
        context.SetClearColor(VColorRef(kGround, kGround, kGround, 255));
        // The hook captures drawn by reference, which holds because the frame runs and the context
        // is removed before this function returns.
        context.SetRenderHook([&](VisRenderContext_cl&) {
            VisMatrix4x4_cl projection;
            // The view has no perspective: x 200 and y 150 land on 1, and ground height 0 lands at
            // depth 0.5, the middle of a range of 2000 units.
            projection(0, 0) = 1.0f / 200, projection(1, 1) = 1.0f / 150;
            projection(2, 2) = 1.0f / 2000, projection(2, 3) = 0.5f;
            Vision::Renderer.SetViewMatrix(VisMatrix4x4_cl());
            Vision::Renderer.SetProjectionMatrix(projection);
            Vision::RenderLoopHelper.RenderMeshBufferObjects(drawn, 0x8000);
        });
        Vision::Contexts.AddContext(&context);
        EXPECT_TRUE(app.RunFrame());
        Vision::Contexts.RemoveContext(&context);
        context.SetRenderTarget(0, nullptr);
        // A report fails the test even when the pixels match. The list is not cleared here, so a
        // second Draw in one test repeats what the first one reported.
        for (const std::string& r : g_reports) ADD_FAILURE() << r;
    }
    std::array<float, 3> Pixel(int x, int y) {
        float v[4] = {};
        // Rows are counted from the other end of the target, so y 2 reads row 45. Channels come
        // back as 0..1 and are scaled to compare with byte colours.
        EXPECT_TRUE(target->ReadTexel(x, kGroundoverlayHeight - 1 - y, v));
        return {v[0] * 255.0f, v[1] * 255.0f, v[2] * 255.0f};
    }
    void ExpectPixel(int x, int y, const float (&want)[3], const char* what) {
        const auto c = Pixel(x, y);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[size_t(k)], want[k], 2.0f) << what << " channel " << k;
    }

    groundworld::ScopedGround ground{groundworld::Flat(0.0f)};
    VisRenderableTexture_cl* target = nullptr;
    std::vector<VTextureObject*> textures;
    std::vector<std::unique_ptr<EDetailPolygon>> polygons;
    std::vector<std::unique_ptr<EDecal>> decals;
};

TEST_F(GroundOverlayGL, AlphaBlendMixesByTheTexturesAlpha) {
    if (!gl.Started()) return;
    Texture("base:Textures/Detailpoly/white_c.tga", 255, 255, 255, 128);
    EDetailPolygon& d = Polygon("white_c.tga", 0, 0);
    Draw({d.GetMeshObject()});
    // Twin: src x a + ground x (1 - a), the sun straight down on a flat overlay.
    const float a = 128.0f / 255.0f;
    // 255 * 0.502 + 128 * 0.498 is about 192, well apart from both the white texture and the grey
    // ground.
    const float mixed = 255.0f * a + kGround * (1.0f - a);
    ExpectPixel(32, 24, {mixed, mixed, mixed}, "inside");
    ExpectPixel(2, 2, {kGround, kGround, kGround}, "outside");
}

TEST_F(GroundOverlayGL, MultiplyingBlendDarkensTheGround) {
    if (!gl.Started()) return;
    Texture("base:Textures/Detailpoly/tint_c.tga", 200, 100, 50, 255);
    // Mode 2 gives 128 * 200 / 255, about 100, in red. Mode 1 further down doubles that to about
    // 201, which is still below 255.
    EDetailPolygon& d = Polygon("tint_c.tga", 2, 0);
    Draw({d.GetMeshObject()});
    ExpectPixel(32, 24, {kGround * 200.0f / 255, kGround * 100.0f / 255, kGround * 50.0f / 255}, "dst x src");
    EDetailPolygon& twice = Polygon("tint_c.tga", 1, 0);
    // The context clears to grey for this frame too, so the first result is not multiplied in
    // again. The first polygon still exists but is not in this list.
    Draw({twice.GetMeshObject()});
    ExpectPixel(
        32, 24,
        {std::min(255.0f, 2 * kGround * 200.0f / 255), 2 * kGround * 100.0f / 255, 2 * kGround * 50.0f / 255},
        "dst x src x 2");
}

TEST_F(GroundOverlayGL, HigherPaintOrderLandsOnTop) {
    if (!gl.Started()) return;
    Texture("base:Textures/Detailpoly/red_c.tga", 255, 0, 0, 255);
    Texture("base:Textures/Detailpoly/blue_c.tga", 0, 0, 255, 255);
    // Shifted by 80, the blue polygon covers x -70 to 230 and the red one -150 to 150, both on
    // ground at height 0. The centre lies in both, x -109 in the red one alone.
    EDetailPolygon& top = Polygon("blue_c.tga", 0, 10, 80.0f);
    EDetailPolygon& below = Polygon("red_c.tga", 0, 0);
    // Handed over with the upper one first: the stage's order decides.
    Draw({top.GetMeshObject(), below.GetMeshObject()});
    ExpectPixel(32, 24, {0, 0, 255}, "overlap");
    ExpectPixel(14, 24, {255, 0, 0}, "red only"); // x -109: left of the blue one
}

TEST_F(GroundOverlayGL, DecalShowsItsTextureLitByTheSun) {
    if (!gl.Started()) return;
    Texture("base:Textures/Decals/oil_c.tga", 40, 160, 80, 255);
    // 128 / 255 * 2 - 1 is about 0.004, so this normal points almost straight out of the surface
    // and the colour texture should come through the lighting within the tolerance.
    Texture("base:Textures/Decals/oil_n.tga", 128, 128, 255, 255);
    decals.push_back(std::make_unique<EDecal>());
    EDecal& decal = *decals.back();
    decal.SetTexture(BLWString(u"base:Textures/Decals/oil_c.tga"));
    decal.SetWidth(200.0f);
    decal.SetHeight(150.0f);
    decal.SetPosition(VisVector_cl(0, 0, 0));
    decal.Build();
    decal.SetVisible(true);
    Draw({decal.GetMeshObject()});
    // The flat normal texel bends the normal by less than a texel's rounding.
    ExpectPixel(32, 24, {40, 160, 80}, "decal");
    ExpectPixel(2, 2, {kGround, kGround, kGround}, "outside");
}

} // namespace
