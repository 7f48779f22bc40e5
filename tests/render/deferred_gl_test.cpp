// The G-buffer and translucency passes on real GL (64 x 48): probe texels of the targets
// against what the shaders promise, for a textured box 250 units ahead of the camera.

#include "particle_fixture.h"
#include "platform/engine/gl_fixture.h"
#include "renderer_fixture.h"

#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vtexture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

struct DeferredRgba {
    float v[4];
};

class DeferredGL : public RendererTest {
protected:
    OffscreenGL gl;
    VisModel_cl* box = nullptr;
    VisModel_cl* door = nullptr;
    void SetUp() override {
        RendererTest::SetUp();
        gl.Start(app, 64, 48);
        if (!gl.Started()) return;
        Vision::Shaders.ResetProgramCache();
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        main->SetSize(64, 48);
        main->SetClipPlanes(5, 1000);
        main->SetFOV(90, 0);
        Vision::GetMainCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
        streams.Put("Textures/albedo.tga", rendertest::SolidTga(204, 102, 51, 255));
        streams.Put("Textures/faint.tga", rendertest::SolidTga(204, 102, 51, 25));
        streams.Put("Textures/half.tga", rendertest::SolidTga(204, 102, 51, 128));
        streams.Put("Textures/blue.tga", rendertest::SolidTga(20, 40, 230, 255));
        box = Vision::Models.LoadModel(VisStockMedia::kBoxModel);
        door = Vision::Models.LoadModel(VisStockMedia::kDoorModel);
        box->AddRef(), door->AddRef();
        Surface(box, "Textures/albedo.tga", 0);
        Surface(door, "Textures/blue.tga", 0);
        Vision::Renderer.SetGlobalAmbientColor(0.2f, 0.2f, 0.2f);
        Vision::Renderer.SetSun(VisVector_cl(1, 0, 0), 1, 1, 1, 0.5f);
    }
    void TearDown() override {
        Vision::Game.RemoveAllEntities();
        Vision::World.SetSceneLoaded(false);
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
        for (VisModel_cl* m : {box, door})
            if (m) {
                for (int i = 0; i < m->GetSurfaceCount(); ++i) m->GetSurface(i)->SetEffect(nullptr);
                m->Release();
            }
        Vision::Renderer.SetGlobalAmbientColor(0, 0, 0);
        if (app.IsEngineInitialized()) app.DeInitEngine();
        RendererTest::TearDown();
    }
    static void Surface(VisModel_cl* m, const char* texture, int transparency) {
        for (int i = 0; i < m->GetSurfaceCount(); ++i) {
            VisSurface_cl* s = m->GetSurface(i);
            s->SetBaseTextureName(texture);
            s->SetTransparencyType(transparency);
            s->SetLightingMode(2);
            s->SetSpecularMultiplier(transparency == 1 ? 0.0f : 0.5f);
            s->SetSpecularExponent(8);
            s->SetAmbientColor(VColorRef(51, 0, 0, 255));
        }
    }
    // Renderer, world (every model gets its effects) and one frame.
    void Frame(bool hdr = false) {
        Make(hdr);
        Vision::World.SetSceneLoaded(true);
        g_reports.clear();
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
        EXPECT_TRUE(g_reports.empty()) << g_reports.front();
    }
    void Expect(int target, int x, int y, DeferredRgba want, float tolerance, const char* what) {
        VisRenderableTexture_cl* t = renderer->GetGBufferTarget(target);
        float v[4];
        ASSERT_TRUE(t->ReadTexel(x, y, v)) << what;
        for (int k = 0; k < 4; ++k) {
            if (want.v[k] < 0) continue; // not checked
            EXPECT_NEAR(v[k], want.v[k], tolerance * std::max(1.0f, std::fabs(want.v[k])))
                << what << ": " << t->GetFilename() << " channel " << k;
        }
    }
};

const float kByte = 2.0f / 255;
// The boxes' specular settings (exponent 8, multiplier 0.5) as the G-buffer keeps them
// beside the depth: the exponent in sixteenths over the multiplier in 512ths, both exact.
const float kPackedSpecular = 8 * 16 * 4096 + 0.5f * 512;

TEST_F(DeferredGL, OpaqueSurfaceFillsTheGBuffer) {
    Box(300);
    Frame();
    const float r = 0.8f, g = 0.4f, b = 0.2f;
    Expect(1, 32, 24, {{r, g, b, 1}}, kByte, "albedo");
    Expect(2, 32, 24, {{0, 0.5f, 0.5f, -1}}, kByte, "normal (-1, 0, 0) packed");
    Expect(3, 32, 24, {{250.0f / 1000, -1, -1, -1}}, 1e-4f, "depth / far");
    Expect(3, 32, 24, {{-1, kPackedSpecular, -1, -1}}, 0, "specular");
    // Albedo x (global ambient + the material's ambient).
    Expect(0, 32, 24, {{r * 0.4f, g * 0.2f, b * 0.2f, -1}}, kByte, "ambient-lit albedo");
    // Where nothing was drawn the clear values stay.
    Expect(1, 2, 2, {{-1, -1, -1, 0}}, 0, "diffuse clear");
    Expect(3, 2, 2, {{1, -1, -1, -1}}, 0, "depth clear");
}

// The opaque pass hands a crowd over in parts: every part reaches the G-buffer, the first
// (a door on one side), the middle ones (a row of boxes one behind the other, whose nearest
// wins the depth test) and the last (a door on the other side).
TEST_F(DeferredGL, ACrowdHandedOverInPartsReachesTheGBufferWhole) {
    Box(300, 150, -50, VisStockMedia::kDoorModel);
    constexpr int kBoxes = 319;
    for (int i = kBoxes; i >= 1; --i) Box(300.0f + float(i));
    Box(300, -150, -50, VisStockMedia::kDoorModel);
    Frame();
    Expect(3, 32, 24, {{251.0f / 1000, -1, -1, -1}}, 1e-4f, "the nearest box, drawn last of the row");
    Expect(1, 32, 24, {{0.8f, 0.4f, 0.2f, 1}}, kByte, "its albedo");
    VisRenderableTexture_cl* diffuse = renderer->GetGBufferTarget(1);
    int blueLeft = 0, blueRight = 0;
    for (int x = 0; x < 64; ++x) {
        float v[4];
        ASSERT_TRUE(diffuse->ReadTexel(x, 24, v));
        if (v[3] > 0.5f && v[2] > 0.8f && v[0] < 0.2f) ++(x < 32 ? blueLeft : blueRight);
    }
    EXPECT_GT(blueLeft, 0) << "a door on the left";
    EXPECT_GT(blueRight, 0) << "a door on the right";
}

// The high-range G-buffer mixes its widths: high-range light, 8-bit albedo, a normal of 10
// bits a direction and the 32-bit depth, all drawn in one pass.
TEST_F(DeferredGL, HighRangeGBufferMixesItsWidthsInOnePass) {
    Box(300);
    Frame(true);
    ASSERT_EQ(renderer->GetGBufferTarget(2)->GetConfig().m_eFormat, VTF_R10G10B10A2);
    const float r = 0.8f, g = 0.4f, b = 0.2f;
    Expect(1, 32, 24, {{r, g, b, 1}}, kByte, "albedo");
    Expect(2, 32, 24, {{0, 0.5f, 0.5f, 1}}, 1.0f / 1023, "normal (-1, 0, 0) packed");
    Expect(3, 32, 24, {{250.0f / 1000, -1, -1, -1}}, 1e-4f, "depth / far");
    Expect(3, 32, 24, {{-1, kPackedSpecular, -1, -1}}, 0, "specular");
    Expect(0, 32, 24, {{r * 0.4f, g * 0.2f, b * 0.2f, -1}}, kByte, "ambient-lit albedo");
}

TEST_F(DeferredGL, AlphaTestLeavesTheBackground) {
    Surface(box, "Textures/faint.tga", 4);
    Box(300);
    Frame();
    Expect(1, 32, 24, {{-1, -1, -1, 0}}, 0, "texels below the threshold");
    Expect(3, 32, 24, {{1, -1, -1, -1}}, 0, "no depth written");
}

TEST_F(DeferredGL, TranslucentSurfaceBlendsLitOverTheAccumulation) {
    Surface(box, "Textures/half.tga", 1);
    Box(300);
    Frame();
    // The G-buffer leaves it out; the translucency pass lights it by the sun (0.5, facing
    // it) and the ambient (0.2) and blends it over the cleared (white) accumulation.
    Expect(1, 32, 24, {{-1, -1, -1, 0}}, 0, "not in the G-buffer");
    const float a = 128.0f / 255, light = 0.5f + 0.2f;
    const float albedo[3] = {0.8f, 0.4f, 0.2f};
    DeferredRgba want{{0, 0, 0, -1}};
    for (int k = 0; k < 3; ++k) want.v[k] = a * albedo[k] * light + (1 - a) * 1.0f;
    Expect(0, 32, 24, want, kByte, "alpha x lit albedo + (1 - alpha) x background");
}

TEST_F(DeferredGL, ForegroundEntityStaysInFront) {
    Box(300);
    VisBaseEntity_cl* fg = Box(600, 0, -100, VisStockMedia::kDoorModel);
    fg->SetAlwaysInForeGround(true);
    const VisMatrix4x4_cl proj = Vision::Contexts.GetMainRenderContext()->GetProjectionMatrix();
    fg->SetCustomProjectionMatrixForForeGroundObject(&proj);
    Frame();
    Expect(1, 32, 24, {{20.0f / 255, 40.0f / 255, 230.0f / 255, 1}}, kByte, "the farther foreground door");
    Expect(3, 32, 24, {{595.0f / 1000, -1, -1, -1}}, 1e-4f, "its own depth");
}

// An entity fading out with the game's fade technique: it leaves the G-buffer and is
// blended, lit, over the background by the technique's alpha; without the technique it is
// opaque again.
TEST_F(DeferredGL, FadingEntityShowsTheBackgroundByItsAlpha) {
    streams.Put("shaders/MapElements.ShaderLib", rendertest::ReadSource("shaders/MapElements.ShaderLib"));
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\MapElements");
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("\\shaders\\MapElements"));
    VCompiledTechnique* fade = Vision::Shaders.CreateTechnique("model_alphafade");
    ASSERT_NE(fade, nullptr);
    fade->AddRef();
    VisBaseEntity_cl* e = Box(300);
    e->SetTechnique(fade);
    // The box faces the sun (0.5) and takes the ambient (0.2); the accumulation's
    // background is the cleared white.
    const float albedo[3] = {0.8f, 0.4f, 0.2f}, light = 0.5f + 0.2f;
    struct Case {
        float alpha;
        const char* what;
    };
    const Case cases[] = {{1.0f, "the full look"}, {0.5f, "half the background through it"}, {0.0f, "gone"}};
    Make();
    Vision::World.SetSceneLoaded(true);
    for (const Case& c : cases) {
        const float alpha[4] = {c.alpha, c.alpha, c.alpha, c.alpha};
        ASSERT_TRUE(fade->GetShader(0)->GetConstantBuffer().SetSingleParameterF("gFadeAlpha", alpha, 1));
        g_reports.clear();
        ASSERT_TRUE(app.RunFrame());
        EXPECT_TRUE(g_reports.empty()) << g_reports.front();
        Expect(1, 32, 24, {{-1, -1, -1, 0}}, 0, "not in the G-buffer while fading");
        DeferredRgba want{{0, 0, 0, -1}};
        for (int k = 0; k < 3; ++k) want.v[k] = c.alpha * albedo[k] * light + (1 - c.alpha) * 1.0f;
        Expect(0, 32, 24, want, kByte, c.what);
    }
    // The fade taken away: the model's own opaque surfaces again.
    e->SetTechnique(nullptr);
    ASSERT_TRUE(app.RunFrame());
    Expect(1, 32, 24, {{albedo[0], albedo[1], albedo[2], 1}}, kByte, "opaque again");
    fade->Release();
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\MapElements");
}

// The see-through looks a map gives an object, in place of its surfaces: blended, lit, by
// its texture's alpha (half here), and the one that fades towards the camera also by the
// face's distance from it (250): at its faintest when that is below the range, halfway
// up when it lies in the middle of the range, in full past it.
TEST_F(DeferredGL, SeeThroughLooksBlendByTheTextureAndByTheNearnessToTheCamera) {
    streams.Put("shaders/MapElements.ShaderLib", rendertest::ReadSource("shaders/MapElements.ShaderLib"));
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\MapElements");
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("\\shaders\\MapElements"));
    Surface(box, "Textures/half.tga", 0);
    VisBaseEntity_cl* e = Box(300);
    Make();
    Vision::World.SetSceneLoaded(true);
    const float albedo[3] = {0.8f, 0.4f, 0.2f}, light = 0.5f + 0.2f, texel = 128 / 255.0f;
    struct Case {
        const char* technique;
        const char* params;
        float shown; // the share of the texel's alpha
    };
    const Case cases[] = {
        {"model_alphablend", nullptr, 1.0f},
        {"model_fade2cam", nullptr, 0.3f},
        {"model_fade2cam", "gFadeRange=200,300,0.2,0", 0.6f},
        {"model_fade2cam", "gFadeRange=100,200,0.2,0", 1.0f},
    };
    for (const Case& c : cases) {
        VCompiledTechnique* look = Vision::Shaders.CreateTechnique(c.technique, c.params);
        ASSERT_NE(look, nullptr) << c.technique;
        look->AddRef();
        e->SetTechnique(look);
        g_reports.clear();
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
        EXPECT_TRUE(g_reports.empty()) << g_reports.front();
        const float a = texel * c.shown;
        DeferredRgba want{{0, 0, 0, -1}};
        for (int k = 0; k < 3; ++k) want.v[k] = a * albedo[k] * light + (1 - a) * 1.0f;
        Expect(1, 32, 24, {{-1, -1, -1, 0}}, 0, "not in the G-buffer");
        Expect(0, 32, 24, want, kByte, c.params ? c.params : c.technique);
        e->SetTechnique(nullptr);
        look->Release();
    }
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\MapElements");
}

// A technique drawn over the surfaces leaves the model's own look in the G-buffer.
TEST_F(DeferredGL, TechniqueOverTheSurfacesKeepsTheModel) {
    streams.Put("shaders/MapElements.ShaderLib", rendertest::ReadSource("shaders/MapElements.ShaderLib"));
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\MapElements");
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("\\shaders\\MapElements"));
    VCompiledTechnique* over = Vision::Shaders.CreateTechnique("model_alphafade");
    ASSERT_NE(over, nullptr);
    over->AddRef();
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    over->GetShader(0)->GetConstantBuffer().SetSingleParameterF("gFadeAlpha", half, 1);
    Box(300)->SetTechnique(over, true);
    Frame();
    Expect(1, 32, 24, {{0.8f, 0.4f, 0.2f, 1}}, kByte, "the surfaces still fill the G-buffer");
    over->Release();
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\MapElements");
}

// The highlights drawn over an object's own surfaces: a glow blends its colour in (seen
// face-on, by a third of its alpha, more towards the rim) and the darkening multiplies the
// picture towards the burnt texture's shade by its amount.
TEST_F(DeferredGL, HighlightsBlendTheirGlowOverTheObjectAndTheDarkeningShadesIt) {
    streams.Put("shaders/MapElements.ShaderLib", rendertest::ReadSource("shaders/MapElements.ShaderLib"));
    streams.Put("Textures/burnt.tga", rendertest::SolidTga(128, 64, 32, 255));
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\MapElements");
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("\\shaders\\MapElements"));
    VisBaseEntity_cl* object = Box(300);
    Make();
    Vision::World.SetSceneLoaded(true);
    ASSERT_TRUE(app.RunFrame());
    float own[4];
    ASSERT_TRUE(renderer->GetGBufferTarget(0)->ReadTexel(32, 24, own));
    struct Case {
        const char* technique;
        const char* params;
        float colour[3]; // glow colour, or the burnt shade to multiply by
        float amount;    // the glow's blend face-on, or the darkening
    };
    const Case cases[] = {
        {"highlite_mouseover", nullptr, {1.0f, 1.0f, 0.75f}, 0.35f * 0.35f},
        {"highlite_tutorial", "glowcolor=0.51,1.00,0.75,0.39", {0.51f, 1.0f, 0.75f}, 0.35f * 0.39f},
        {"highlite_fwdrone", "GlowColor=1.0,1.0,1.0,1.0", {1.0f, 1.0f, 1.0f}, 0.35f},
        {"model_darken", "darken=1.00", {128 / 255.0f, 64 / 255.0f, 32 / 255.0f}, -1.0f},
        {"model_darken", "darken=0.50", {128 / 255.0f, 64 / 255.0f, 32 / 255.0f}, -0.5f},
    };
    for (const Case& c : cases) {
        VCompiledTechnique* look = Vision::Shaders.CreateTechnique(c.technique, c.params, nullptr, 0);
        ASSERT_NE(look, nullptr) << c.technique;
        look->AddRef();
        const bool darken = c.amount < 0;
        if (darken)
            look->GetShader(0)->SetSamplerTexture(0,
                                                  Vision::TextureManager.Load2DTexture("Textures/burnt.tga"));
        object->SetTechnique(look, true);
        g_reports.clear();
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
        EXPECT_TRUE(g_reports.empty()) << g_reports.front();
        DeferredRgba want{{0, 0, 0, -1}};
        for (int k = 0; k < 3; ++k) {
            const float d = -c.amount;
            want.v[k] = darken ? own[k] * ((1 - d) + d * c.colour[k])
                               : c.amount * c.colour[k] + (1 - c.amount) * own[k];
        }
        Expect(0, 32, 24, want, 2 * kByte, c.technique);
        object->SetTechnique(nullptr);
        look->Release();
    }
    ASSERT_TRUE(app.RunFrame());
    Expect(0, 32, 24, {{own[0], own[1], own[2], -1}}, kByte, "the object's own look again");
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\MapElements");
}

// A unit hidden behind a house with the occlusion look over its surfaces: where the house
// stands in front of it, the glow colour is blended over the house by its alpha; where
// the unit is in the open, its own look stays untouched.
TEST_F(DeferredGL, OccludedLookShowsOnlyThroughWhatStandsInFront) {
    streams.Put("shaders/MapElements.ShaderLib", rendertest::ReadSource("shaders/MapElements.ShaderLib"));
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\MapElements");
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("\\shaders\\MapElements"));
    VCompiledTechnique* glow =
        Vision::Shaders.CreateTechnique("model_occluded", "glowcolor=0.20,1.00,0.20,0.40", nullptr, 0);
    ASSERT_NE(glow, nullptr);
    glow->AddRef();
    // The house (a box 250 ahead, 13 pixels wide) hides the unit straight behind it; a
    // second unit stands beside it in the open, its left edge near pixel 40.
    Box(300);
    VisBaseEntity_cl* hidden = Box(600);
    VisBaseEntity_cl* open = Box(600, 200);
    Make();
    Vision::World.SetSceneLoaded(true);
    const int kHiddenX = 32, kOpenX = 44;
    float house[4], unit[4];
    ASSERT_TRUE(app.RunFrame());
    ASSERT_TRUE(renderer->GetGBufferTarget(0)->ReadTexel(kHiddenX, 24, house));
    ASSERT_TRUE(renderer->GetGBufferTarget(0)->ReadTexel(kOpenX, 24, unit));

    hidden->SetTechnique(glow, true);
    open->SetTechnique(glow, true);
    g_reports.clear();
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();
    const float green[3] = {0.2f, 1.0f, 0.2f}, a = 0.4f;
    DeferredRgba through{{0, 0, 0, -1}}, own{{unit[0], unit[1], unit[2], -1}};
    for (int k = 0; k < 3; ++k) through.v[k] = a * green[k] + (1 - a) * house[k];
    Expect(0, kHiddenX, 24, through, kByte, "the glow over the house");
    Expect(0, kOpenX, 24, own, kByte, "a unit in the open keeps its own look");
    Expect(1, kHiddenX, 24, {{0.8f, 0.4f, 0.2f, 1}}, kByte, "the house stays in the G-buffer");

    // The look taken off: the house alone again.
    hidden->SetTechnique(nullptr);
    ASSERT_TRUE(app.RunFrame());
    Expect(0, kHiddenX, 24, {{house[0], house[1], house[2], -1}}, kByte, "no glow without the look");
    glow->Release();
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\MapElements");
}

// The ring under a selected unit, a quad facing the camera in front of, in and behind the
// box's face (250 ahead) and in front of the sky: blended by its alpha where it lies in
// front of what was drawn, fading out over the 20 units it sinks behind it, gone past that.
TEST_F(DeferredGL, SelectionMarkerFadesWhereItSinksBehindTheScene) {
    if (!gl.Started()) return;
    streams.Put("shaders/MapElements.ShaderLib", rendertest::ReadSource("shaders/MapElements.ShaderLib"));
    streams.Put("Textures/ring.tga", rendertest::SolidTga(128, 230, 230, 255));
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\MapElements");
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("\\shaders\\MapElements"));
    Box(300);
    Make();
    Vision::World.SetSceneLoaded(true);
    ASSERT_TRUE(app.RunFrame());
    // The sky's pixel is left of the box (pixels 26 to 38), where a quad 280 ahead at
    // y = 150 shows.
    const int kSkyX = 15;
    float wall[4], sky[4];
    ASSERT_TRUE(renderer->GetGBufferTarget(0)->ReadTexel(32, 24, wall));
    ASSERT_TRUE(renderer->GetGBufferTarget(0)->ReadTexel(kSkyX, 24, sky));
    VCompiledTechnique* look = Vision::Shaders.CreateTechnique("selector", "gScreenResolution=64,48;");
    ASSERT_NE(look, nullptr);
    look->AddRef();
    VCompiledShaderPass* pass = look->GetShader(0);
    const int slot = pass->GetSamplerIndexByName("DepthTexture");
    ASSERT_GE(slot, 0);
    pass->SetSamplerTexture(slot, renderer->GetDepthSpecTarget());
    struct Case {
        const char* what;
        float x, y;
        int probe;
        const float* under;
        float fade;
    };
    const Case cases[] = {
        {"in front of the wall", 240, 0, 32, wall, 1.0f},
        {"half sunk behind it", 260, 0, 32, wall, 0.5f},
        {"deep behind it", 280, 0, 32, wall, 0.0f},
        {"in front of the sky", 280, 150, kSkyX, sky, 1.0f},
    };
    const float ring[3] = {128 / 255.0f, 230 / 255.0f, 230 / 255.0f}, alpha = 204 / 255.0f;
    for (const Case& c : cases) {
        particletest::Quad quad{VisVector_cl(c.x, c.y, 0), 20};
        quad.rgba[3] = 204;
        VisMeshBuffer_cl* mesh = particletest::MakeQuads(false, {quad});
        mesh->SetChannelTexture("Textures/ring.tga", 0);
        mesh->SetDefaultTechnique(look);
        auto* marker = new VisMeshBufferObject_cl(mesh);
        marker->SetOrder(0x8000, 119998);
        g_reports.clear();
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
        EXPECT_TRUE(g_reports.empty()) << g_reports.front();
        const float a = alpha * c.fade;
        DeferredRgba want{{0, 0, 0, -1}};
        for (int k = 0; k < 3; ++k) want.v[k] = a * ring[k] + (1 - a) * c.under[k];
        Expect(0, c.probe, 24, want, 2 * kByte, c.what);
        delete marker;
        mesh->Release();
    }
    look->Release();
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\MapElements");
}

// Soot lying on the box's face (the patch is traced onto the very surface): the lit wall
// multiplied towards the soot's shade by the patch's strength, the vertex alpha.
TEST_F(DeferredGL, SootPatchDarkensTheWallTowardsItsShadeByItsStrength) {
    if (!gl.Started()) return;
    streams.Put("shaders/MapElements.ShaderLib", rendertest::ReadSource("shaders/MapElements.ShaderLib"));
    streams.Put("Textures/soot.tga", rendertest::SolidTga(64, 48, 40, 255));
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\MapElements");
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("\\shaders\\MapElements"));
    Box(300);
    Make();
    Vision::World.SetSceneLoaded(true);
    ASSERT_TRUE(app.RunFrame());
    float wall[4];
    ASSERT_TRUE(renderer->GetGBufferTarget(0)->ReadTexel(32, 24, wall));
    VCompiledTechnique* look = Vision::Shaders.CreateTechnique("smutpatch", "gScreenResolution=64,48;");
    ASSERT_NE(look, nullptr);
    look->AddRef();
    const float soot[3] = {64 / 255.0f, 48 / 255.0f, 40 / 255.0f};
    for (int strength : {0, 128, 255}) {
        particletest::Quad quad{VisVector_cl(250, 0, 0), 30};
        quad.rgba[3] = uint8_t(strength);
        VisMeshBuffer_cl* mesh = particletest::MakeQuads(true, {quad});
        mesh->SetChannelTexture("Textures/soot.tga", 0);
        mesh->SetDefaultTechnique(look);
        auto* patch = new VisMeshBufferObject_cl(mesh);
        patch->SetOrder(128, -4);
        g_reports.clear();
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
        EXPECT_TRUE(g_reports.empty()) << g_reports.front();
        const float s = strength / 255.0f;
        DeferredRgba want{{0, 0, 0, -1}};
        for (int k = 0; k < 3; ++k) want.v[k] = wall[k] * ((1 - s) + s * soot[k]);
        Expect(0, 32, 24, want, 2 * kByte, ("soot of strength " + std::to_string(strength)).c_str());
        delete patch;
        mesh->Release();
    }
    look->Release();
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\MapElements");
}

// A trigger's area in the editor: two mesh objects over one mesh, each in its own look. The
// body blends its colour over what lies behind by the colour's alpha; the outline draws the
// triangles' edges alone, in full colour: the quad's border and its diagonal, which row 24
// crosses at three places, and nothing between them.
TEST_F(DeferredGL, AnAreaShowsItsBodyAndItsOutlineFromOneMesh) {
    if (!gl.Started()) return;
    streams.Put("shaders/sw_editor.ShaderLib", rendertest::ReadSource("shaders/sw_editor.ShaderLib"));
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\sw_editor");
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("\\shaders\\sw_editor"));
    Make();
    Vision::World.SetSceneLoaded(true);
    ASSERT_TRUE(app.RunFrame());
    float under[4];
    ASSERT_TRUE(renderer->GetGBufferTarget(0)->ReadTexel(26, 24, under));
    VCompiledTechnique* body = Vision::Shaders.CreateTechnique("editor_vobject");
    VCompiledTechnique* outline = Vision::Shaders.CreateTechnique("editor_line");
    ASSERT_TRUE(body && outline);
    body->AddRef(), outline->AddRef();
    particletest::Quad quad{VisVector_cl(250, 0, 0), 100, {128, 255, 0, 64}};
    VisMeshBuffer_cl* mesh = particletest::MakeQuads(false, {quad});
    auto* area = new VisMeshBufferObject_cl(mesh);
    auto* lines = new VisMeshBufferObject_cl(mesh);
    area->SetTechnique(body);
    lines->SetTechnique(outline);
    for (VisMeshBufferObject_cl* o : {area, lines}) o->SetOrder(512);
    g_reports.clear();
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();
    const float colour[3] = {128 / 255.0f, 1.0f, 0.0f}, a = 64 / 255.0f;
    DeferredRgba blended{{0, 0, 0, -1}};
    for (int k = 0; k < 3; ++k) blended.v[k] = a * colour[k] + (1 - a) * under[k];
    Expect(0, 26, 24, blended, 2 * kByte, "the body between the edges");
    Expect(0, 4, 24, {{under[0], under[1], under[2], -1}}, kByte, "beside the area");
    int edges = 0;
    for (int x = 0; x < 64; ++x) {
        float v[4];
        ASSERT_TRUE(renderer->GetGBufferTarget(0)->ReadTexel(x, 24, v));
        const bool full = std::fabs(v[0] - colour[0]) < 2 * kByte &&
                          std::fabs(v[1] - colour[1]) < 2 * kByte && std::fabs(v[2] - colour[2]) < 2 * kByte;
        edges += full ? 1 : 0;
    }
    EXPECT_GE(edges, 3) << "the border's two sides and the diagonal";
    EXPECT_LE(edges, 8) << "edges a pixel wide";
    delete lines;
    delete area;
    mesh->Release();
    body->Release(), outline->Release();
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\sw_editor");
}

} // namespace
