// The renderer's particle passes on real GL (64 x 48), through the engine's frame: a lit
// layer takes the scene's lights (probe texels against the lit particle formula), and a
// heat-haze layer shows the picture behind it shifted, leaving it alone elsewhere.
// Camera at the origin looking along +x; 100 units at x = 300 span 10.7 pixels.

#include "particle_fixture.h"
#include "platform/engine/gl_fixture.h"
#include "renderer_fixture.h"

#include "platform/engine/vlight.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "render/deferred/deferredparticles.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using particletest::kHazeBit;
using particletest::kLitBit;
using particletest::MakeObject;
using particletest::MakeQuads;
using particletest::Quad;

constexpr float kPassByte = 2.0f / 255;

// A w x 1 TGA whose red and green rise from 0 towards 255 across it (blue 0).
std::vector<uint8_t> RampTga(int w) {
    std::vector<uint8_t> t(18, 0);
    t[2] = 2;
    t[12] = uint8_t(w), t[14] = 1;
    t[16] = 32, t[17] = 8;
    for (int x = 0; x < w; ++x) {
        const auto v = uint8_t(x * 255 / (w - 1));
        t.insert(t.end(), {0, v, v, 255});
    }
    return t;
}

class ParticlePassesGL : public RendererTest {
protected:
    OffscreenGL gl;
    std::vector<VisLightSource_cl*> lights;
    std::vector<VisMeshBufferObject_cl*> objects;
    std::vector<VisMeshBuffer_cl*> meshes;
    void SetUp() override {
        RendererTest::SetUp();
        streams.Put("shaders/Particles.ShaderLib", rendertest::ReadSource("shaders/Particles.ShaderLib"));
        Vision::Shaders.UnloadShaderLibrary("\\shaders\\Particles");
        gl.Start(app, 64, 48);
        if (!gl.Started()) return;
        Vision::Shaders.ResetProgramCache();
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        main->SetSize(64, 48);
        main->SetClipPlanes(5, 1000);
        main->SetFOV(90, 0);
        Vision::GetMainCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
        streams.Put("Textures/white.tga", rendertest::SolidTga(255, 255, 255, 255));
        streams.Put("Textures/flat_n.tga", rendertest::SolidTga(128, 128, 255, 255));
        streams.Put("Textures/ramp.tga", RampTga(64));
        Vision::Renderer.SetGlobalAmbientColor(0.1f, 0.1f, 0.1f);
        Make();
        Vision::World.SetSceneLoaded(true);
    }
    void TearDown() override {
        for (VisMeshBufferObject_cl* o : objects) delete o;
        for (VisMeshBuffer_cl* m : meshes) m->Release();
        for (VisLightSource_cl* l : lights) l->Remove();
        Vision::World.SetSceneLoaded(false);
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
        Vision::Renderer.SetGlobalAmbientColor(0, 0, 0);
        if (app.IsEngineInitialized()) app.DeInitEngine();
        Vision::Shaders.UnloadShaderLibrary("\\shaders\\Particles");
        RendererTest::TearDown();
    }
    VisMeshBufferObject_cl* Object(bool lit, Quad quad, const char* texture, unsigned int bit,
                                   int sortKey = -1) {
        VisMeshBuffer_cl* m = MakeQuads(lit, {quad});
        m->SetChannelTexture(texture, 0);
        meshes.push_back(m);
        objects.push_back(MakeObject(m, sortKey, bit));
        return objects.back();
    }
    VisLightSource_cl* Light(int type, VisVector_cl at, float radius, VColorRef colour, float multiplier) {
        VisLightSource_cl* l = VisLightSource_cl::Create(at, type, radius);
        l->SetColor(colour);
        l->SetMultiplier(multiplier);
        l->SetAttenuation(1, nullptr);
        lights.push_back(l);
        return l;
    }
    void Frame() {
        g_reports.clear();
        ASSERT_TRUE(app.RunFrame());
        glFinish();
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
        EXPECT_TRUE(g_reports.empty()) << g_reports.front();
    }
    // Texel of the accumulation buffer, x from the left, y from the bottom.
    std::vector<float> At(int x, int y) const {
        float v[4] = {};
        EXPECT_TRUE(renderer->GetAccumulationTarget()->ReadTexel(x, y, v));
        return {v[0], v[1], v[2], v[3]};
    }
    std::vector<std::vector<float>> Row(int y) const {
        std::vector<std::vector<float>> row;
        for (int x = 0; x < 64; ++x) row.push_back(At(x, y));
        return row;
    }
};

// A white lit layer 300 units ahead, facing the camera, lit by one light; the texel in the
// middle of the screen (the point (300, 0, 0)) against ambient + colour x (1 - d / r)^2 x
// multiplier x the wrapped facing (n.l / 2 + 1/2).
TEST_F(ParticlePassesGL, ALitLayerTakesTheAmbientAndTheLightsThatReachIt) {
    if (!gl.Started()) return;
    struct Case {
        const char* what;
        int type;
        VisVector_cl at, direction;
        float radius;
        bool on;
        float multiplier;
        float want[3];
    };
    const float a = 0.1f;
    const VisVector_cl ahead(200, 0, 0), origin(0, 0, 0), forward(1, 0, 0);
    const Case cases[] = {
        {"a point light 100 before it, reaching 200",
         VIS_LIGHT_POINT,
         ahead,
         forward,
         200,
         true,
         1.0f,
         {a + 0.25f, a + 0.25f * 0.5f, a}},
        {"the same light switched off", VIS_LIGHT_POINT, ahead, forward, 200, false, 1.0f, {a, a, a}},
        {"a point light falling short", VIS_LIGHT_POINT, ahead, forward, 90, true, 1.0f, {a, a, a}},
        {"a spot light there shining onto it",
         VIS_LIGHT_SPOTLIGHT,
         ahead,
         forward,
         200,
         true,
         1.0f,
         {a + 0.25f, a + 0.25f * 0.5f, a}},
        {"the spot light turned away",
         VIS_LIGHT_SPOTLIGHT,
         ahead,
         VisVector_cl(-1, 0, 0),
         200,
         true,
         1.0f,
         {a, a, a}},
        {"a directional light shining onto its face",
         VIS_LIGHT_DIRECTED,
         origin,
         forward,
         0,
         true,
         0.5f,
         {a + 0.5f, a + 0.25f, a}},
        {"a directional light from behind: wrapped to nothing",
         VIS_LIGHT_DIRECTED,
         origin,
         VisVector_cl(-1, 0, 0),
         0,
         true,
         1.0f,
         {a, a, a}},
        {"a directional light across it: half",
         VIS_LIGHT_DIRECTED,
         origin,
         VisVector_cl(0, 0, -1),
         0,
         true,
         1.0f,
         {a + 0.5f, a + 0.25f, a}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VDeferredParticleComponent* lit = renderer->GetParticleComponent();
        VisMeshBufferObject_cl* o =
            Object(true, Quad{VisVector_cl(300, 0, 0), 150}, "Textures/white.tga", kLitBit);
        o->GetMeshBuffer()->SetChannelTexture("Textures/flat_n.tga", 1);
        o->GetMeshBuffer()->SetDefaultTechnique(lit->GetAlphaTechnique());
        VisLightSource_cl* l = Light(c.type, c.at, c.radius, VColorRef(255, 128, 0, 255), c.multiplier);
        l->SetDirection(c.direction);
        l->SetProjectionAngle(60.0f);
        l->SetStatus(c.on);
        lit->GetCollection().AppendEntry(o);
        Frame();
        // (32, 24) is the pixel right of and below the middle: half a pixel, 4.7 units off.
        const std::vector<float> got = At(32, 24);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[size_t(k)], c.want[k], 0.02f) << "channel " << k;
        EXPECT_NEAR(got[3], 1.0f, kPassByte) << "opaque texture, opaque particle";
        if (c.type == VIS_LIGHT_POINT && c.on && c.radius > 100) {
            // Brighter nearer the light: 12 pixels off the middle lies 112 units away.
            const std::vector<float> side = At(44, 24);
            EXPECT_LT(side[0], got[0] - 0.1f);
            EXPECT_GT(side[0], a - kPassByte);
        }
        l->Remove();
        lights.pop_back();
    }
}

// A ramp across the screen (a plain mesh 500 units away, drawn before the haze), then a
// haze layer over the middle third whose texture's red says "shift right": inside it the
// picture is the ramp read further right, outside it is untouched.
TEST_F(ParticlePassesGL, AHazeLayerShiftsThePictureBehindItAndNothingElse) {
    if (!gl.Started()) return;
    VisMeshBufferObject_cl* ramp =
        Object(false, Quad{VisVector_cl(500, 0, 0), 600}, "Textures/ramp.tga", 1, 0);
    ramp->SetOrder(2048, 0);
    Frame();
    const std::vector<std::vector<float>> before = Row(24);
    for (int x = 1; x < 64; ++x)
        EXPECT_GT(before[size_t(x)][0], before[size_t(x - 1)][0]) << "the ramp rises";

    VDeferredDistortionComponent* haze = renderer->GetDistortionComponent();
    VCompiledTechnique* t = haze->GetTechnique();
    ASSERT_NE(t, nullptr);
    // The largest shift a quarter of the screen's height (12 pixels), ripples standing still.
    const float strength[4] = {0.25f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(t->GetShader(0)->GetConstantBuffer().SetSingleParameterF("HazeStrength", strength, 1));
    struct Case {
        uint8_t textureAlpha, particleAlpha;
        float shift; // pixels
    };
    for (const Case& c : {Case{255, 255, 12.0f}, Case{255, 128, 12.0f * 128 / 255}, Case{0, 255, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "alphas " << int(c.textureAlpha) << ", " << int(c.particleAlpha));
        const std::string name = "Textures/heat" + std::to_string(c.textureAlpha) + ".tga";
        streams.Put(name.c_str(), rendertest::SolidTga(255, 128, 0, c.textureAlpha));
        Quad q{VisVector_cl(300, 0, 0), 150};
        q.rgba[3] = c.particleAlpha;
        VisMeshBufferObject_cl* o = Object(false, q, name.c_str(), kHazeBit);
        haze->GetCollection().AppendEntry(o);
        Frame();
        const std::vector<std::vector<float>> after = Row(24);
        // The quad covers pixels 16 to 47; its edges are left out.
        for (int x = 18; x <= 45; ++x) {
            const float from = float(x) + c.shift;
            const int i = int(std::floor(from));
            const float f = from - float(i),
                        want = before[size_t(i)][0] * (1 - f) + before[size_t(i + 1)][0] * f;
            EXPECT_NEAR(after[size_t(x)][0], want, 1.5f * kPassByte) << "pixel " << x;
        }
        for (int x : {0, 5, 10, 14, 50, 55, 63})
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(after[size_t(x)][size_t(k)], before[size_t(x)][size_t(k)])
                    << "pixel " << x << " channel " << k;
    }
}

} // namespace
