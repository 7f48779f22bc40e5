// The weather component's pass on real GL (64 x 48): a frame of the deferred renderer with
// the weather hidden leaves the accumulation buffer and the depth behind, then the
// component's own context draws the shown layers over it and the buffer is read back
// against what the layers wrote: a rain streak seen from the side covers its pixels with
// its colour at alpha 96, and the storm haze laid over the ground grows more opaque from
// the top of the view to the bottom.

#include "Game/particles/ParticleManager.h"
#include "Game/scene/weathercomponent.h"
#include "Game/scene/weatherlayers.h"
#include "platform/engine/gl_fixture.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vtexture.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/render/renderer_fixture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 64, kHeight = 48;
using Rgba = std::array<float, 4>;

struct Point2 {
    float x, y;
};

float Edge(Point2 a, Point2 b, Point2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Distance of p from the line through a and b, in pixels.
float LineDistance(Point2 a, Point2 b, Point2 p) {
    return std::fabs(Edge(a, b, p)) / std::hypot(b.x - a.x, b.y - a.y);
}

class WeatherGL : public RendererTest {
protected:
    OffscreenGL gl;
    std::vector<VTextureObject*> textures;
    float savedAmbient[4] = {};

    void SetUp() override {
        RendererTest::SetUp();
        for (const char* f : {"shaders/MapElements.ShaderLib"}) streams.Put(f, rendertest::ReadSource(f));
        Vision::Shaders.UnloadShaderLibrary("shaders/MapElements");
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/MapElements"));
        gl.Start(app, kWidth, kHeight);
        if (!gl.Started()) return;
        Vision::Shaders.ResetProgramCache();
        Vision::Renderer.GetGlobalAmbientColor(savedAmbient);
        Vision::Renderer.SetGlobalAmbientColor(0.2f, 0.4f, 0.6f, 1.0f);
        weather::SetFrameTimeSource([] { return 0.0f; });
        EWeatherPrecipitation::ResetScatterForTest();
        // The splashes come from a folder without effects: bare stand-ins, nothing drawn.
        ParticleManager::DestroyInstance();
        ParticleManager::Instance().SetBasePath(BLString("base:no_effects_here/"));
        textures.push_back(Plain("base:textures/weather/rainmap.tga", 200, 220, 255, 255));
        textures.push_back(Plain("base:textures/weather/dustmap_layer0.tga", 230, 200, 160, 255));
        textures.push_back(Plain("base:textures/weather/dustmap_layer1.tga", 255, 255, 255, 200));
    }
    void TearDown() override {
        scene.reset();
        ParticleManager::DestroyInstance();
        weather::SetFrameTimeSource(nullptr);
        if (gl.Started()) {
            Vision::Renderer.SetGlobalAmbientColor(savedAmbient[0], savedAmbient[1], savedAmbient[2],
                                                   savedAmbient[3]);
            for (VTextureObject* t : textures) t->Release();
        }
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
        if (app.IsEngineInitialized()) app.DeInitEngine();
        Vision::Shaders.UnloadShaderLibrary("shaders/MapElements");
        RendererTest::TearDown();
    }

    static VTextureObject* Plain(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        uint8_t texels[4 * 4 * 4];
        for (int i = 0; i < 16; ++i)
            texels[i * 4] = r, texels[i * 4 + 1] = g, texels[i * 4 + 2] = b, texels[i * 4 + 3] = a;
        VTextureObject* t = Vision::TextureManager.Create2DTextureObject(name, 4, 4, 1, VTF_R8G8B8A8, 0);
        t->AddRef();
        EXPECT_TRUE(t->UpdateRect(0, 0, 0, 4, 4, 16, texels));
        return t;
    }

    // The renderer and the scene (with its weather component) for a main view of the given
    // field of view, the camera placed as given.
    void Start(float fovX, const VisMatrix3x3_cl& rotation, const VisVector_cl& position) {
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        main->SetSize(kWidth, kHeight);
        main->SetClipPlanes(5, 1000);
        main->SetFOV(fovX, 0);
        Vision::GetMainCamera()->Set(rotation, position);
        Make();
        Vision::World.SetSceneLoaded(true);
        scene = std::make_unique<scenetest::ScopedScene>();
        weather = (*scene)->mWeather;
        ASSERT_NE(weather, nullptr);
        (*scene)->mStorm->SetIntensity(0.0f);
        (*scene)->mStorm->Update();
    }

    // One frame with nothing shown (depth and background), the accumulation as it stands
    // then, and the weather context once more with what the test has shown.
    void Draw(std::vector<Rgba>& before, std::vector<Rgba>& after) {
        g_reports.clear();
        ASSERT_TRUE(app.RunFrame());
        before = Accumulation();
        ShowLayers();
        Render(weather->GetTargetContext());
        glFinish();
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
        for (const std::string& r : g_reports) ADD_FAILURE() << r;
        after = Accumulation();
    }
    std::vector<Rgba> Accumulation() const {
        std::vector<Rgba> out(size_t(kWidth * kHeight));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                EXPECT_TRUE(renderer->GetAccumulationTarget()->ReadTexel(x, kHeight - 1 - y,
                                                                         out[size_t(y * kWidth + x)].data()));
        return out;
    }
    static const Rgba& At(const std::vector<Rgba>& image, int x, int yFromTop) {
        return image[size_t(yFromTop * kWidth + x)];
    }
    // Where a world point lands on the screen (pixels, y from the top).
    static Point2 Screen(const VisVector_cl& p) {
        Point2 out{0, 0};
        EXPECT_TRUE(Vision::Contexts.GetMainRenderContext()->Project2D(p, out.x, out.y));
        return out;
    }

    std::function<void()> ShowLayers = [] {};
    std::unique_ptr<scenetest::ScopedScene> scene;
    EWeatherComponent* weather = nullptr;
};

TEST_F(WeatherGL, ARainStreakSeenFromTheSideBlendsItsColourAtAlpha96) {
    if (!gl.Started()) return;
    // A narrow view along +x from high above the ground: the layer's box begins 500 units
    // ahead, where a streak (24 units across at its top) is some 17 pixels wide.
    Start(10.0f, VisMatrix3x3_cl(), VisVector_cl(0, 0, 3000));
    EWeatherRain& rain = *(*scene)->mRain;
    ShowLayers = [&] {
        rain.SetIntensity(1.0f);
        rain.Update(); // the first simulation scatters the drops
        // Every drop far above the view but one: 600 units ahead, its top 60 units above
        // the camera and its foot 520 below.
        for (int i = 0; i < rain.GetParticleCount(); ++i) rain.GetParticle(i).p[2] = 50000.0f;
        EWeatherPrecipitation::Particle& drop = rain.GetParticle(0);
        const float* b = rain.GetBoxCentre();
        drop.p[0] = 600.0f - b[0];
        drop.p[1] = 0.0f - b[1];
        drop.p[2] = 2480.0f - b[2];
        drop.j[0] = 12.0f, drop.j[1] = 12.0f;
        rain.Update(); // still camera, no time: the drop stays and its streak is written
    };
    std::vector<Rgba> before, after;
    Draw(before, after);

    // The streak as written: three vertices around the box centre.
    const float* b = rain.GetBoxCentre();
    VisVector_cl corner[3];
    const uint8_t* bytes = rain.GetMeshBuffer()->GetVertexData();
    uint8_t colour[4];
    for (int k = 0; k < 3; ++k) {
        float f[3];
        std::memcpy(f, bytes + k * EWeatherPrecipitation::kVertexBytes, sizeof f);
        corner[k] = VisVector_cl(b[0] + f[0], b[1] + f[1], b[2] + f[2]);
    }
    std::memcpy(colour, bytes + 20, 4);
    ASSERT_EQ(colour[3], 96);
    // Half way from the ambient (51, 102, 153) to white.
    ASSERT_EQ(colour[0], 153);
    ASSERT_EQ(colour[1], 178);
    ASSERT_EQ(colour[2], 204);
    const Point2 s[3] = {Screen(corner[0]), Screen(corner[1]), Screen(corner[2])};

    // The probe: the middle of the streak on the screen's middle row, and points just
    // outside either side of it.
    const float row = 24.5f;
    auto crossing = [&](Point2 top, Point2 foot) {
        return top.x + (foot.x - top.x) * (row - top.y) / (foot.y - top.y);
    };
    const float left = std::min(crossing(s[0], s[2]), crossing(s[1], s[2]));
    const float right = std::max(crossing(s[0], s[2]), crossing(s[1], s[2]));
    const int px = int(std::floor((left + right) * 0.5f));
    const Point2 probe{float(px) + 0.5f, row};
    for (int e = 0; e < 3; ++e)
        ASSERT_GE(LineDistance(s[e], s[(e + 1) % 3], probe), 2.0f) << "the probe lies well inside";
    ASSERT_LT(s[0].y, 2.0f) << "the streak's top is above the view";

    const float tex[3] = {200, 220, 255};
    const float a = 96.0f / 255.0f;
    const Rgba& was = At(before, px, 24);
    const Rgba& got = At(after, px, 24);
    for (int k = 0; k < 3; ++k) {
        const float c = tex[k] / 255.0f * float(colour[k]) / 255.0f;
        EXPECT_NEAR(got[size_t(k)], c * a + was[size_t(k)] * (1.0f - a), 3.0f / 255) << "channel " << k;
    }
    for (int x : {int(std::floor(left)) - 3, int(std::ceil(right)) + 2})
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(At(after, x, 24)[size_t(k)], At(before, x, 24)[size_t(k)], 1.0f / 255)
                << "beside the streak at " << x;
    EXPECT_NEAR(At(after, 2, 2)[1], At(before, 2, 2)[1], 1.0f / 255) << "no other drop is in view";
}

TEST_F(WeatherGL, TheStormHazeGrowsMoreOpaqueFromTopToBottom) {
    if (!gl.Started()) return;
    // Looking 60 degrees down from 100 units above the haze's plane: all four corner rays
    // meet the plane, so the haze covers the whole view.
    const float pitch = 60.0f * 3.1415927f / 180.0f;
    VisMatrix3x3_cl down;
    down.SetColumns(VisVector_cl(std::cos(pitch), 0, -std::sin(pitch)), VisVector_cl(0, 1, 0),
                    VisVector_cl(std::sin(pitch), 0, std::cos(pitch)));
    Start(90.0f, down, VisVector_cl(0, 0, EWeatherDust::kPlaneZ + 100.0f));
    EWeatherDust& storm = *(*scene)->mStorm;
    ShowLayers = [&] {
        storm.SetIntensity(1.0f);
        storm.Update();
    };
    std::vector<Rgba> before, after;
    Draw(before, after);

    // The haze as written: corners on the plane, alpha 200 at the far edge (0, 1) and 255
    // at the near one (2, 3).
    VisVector_cl corner[4];
    float alpha[4];
    const uint8_t* bytes = storm.GetMeshBuffer()->GetVertexData();
    for (int i = 0; i < 4; ++i) {
        float f[3];
        std::memcpy(f, bytes + i * EWeatherDust::kVertexBytes, sizeof f);
        corner[i] = VisVector_cl(f[0], f[1], f[2]);
        alpha[i] = float(bytes[i * EWeatherDust::kVertexBytes + 31]) / 255.0f;
    }
    ASSERT_EQ(alpha[0], 200.0f / 255.0f);
    ASSERT_EQ(alpha[3], 1.0f);
    const uint8_t* rgb = bytes + 28;
    // A fifth of the way from the ambient (51, 102, 153) to white.
    ASSERT_EQ(rgb[0], 91);
    ASSERT_EQ(rgb[1], 132);
    ASSERT_EQ(rgb[2], 173);

    // The twin: the pixel's ray meets the plane; the alpha there is interpolated across the
    // strip's triangle (0, 1, 2) or (1, 3, 2) that holds the point.
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    const VisVector_cl q = Vision::GetMainCamera()->GetPosition();
    auto alphaAt = [&](int x, int y) {
        VisVector_cl d;
        main->GetTraceDirFromScreenPos(float(x) + 0.5f, float(y) + 0.5f, d, 1.0f);
        const float t = (EWeatherDust::kPlaneZ - q.z) / d.z;
        const Point2 p{q.x + d.x * t, q.y + d.y * t};
        for (const std::array<int, 3>& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{1, 3, 2}}) {
            const Point2 a{corner[tri[0]].x, corner[tri[0]].y}, b{corner[tri[1]].x, corner[tri[1]].y},
                c{corner[tri[2]].x, corner[tri[2]].y};
            const float area = Edge(a, b, c);
            const float wa = Edge(b, c, p) / area, wb = Edge(c, a, p) / area, wc = Edge(a, b, p) / area;
            if (wa >= -1e-4f && wb >= -1e-4f && wc >= -1e-4f)
                return wa * alpha[tri[0]] + wb * alpha[tri[1]] + wc * alpha[tri[2]];
        }
        ADD_FAILURE() << "pixel " << x << ", " << y << " lies outside the haze";
        return 0.0f;
    };
    const float tex0[3] = {230, 200, 160}, tex1Alpha = 200.0f / 255.0f;
    float lastAlpha = -1.0f;
    for (int y : {3, 12, 24, 36, 44}) {
        for (int x : {3, 32, 60}) {
            const float a = alphaAt(x, y) * tex1Alpha;
            const Rgba& was = At(before, x, y);
            const Rgba& got = At(after, x, y);
            for (int k = 0; k < 3; ++k) {
                const float c = tex0[k] / 255.0f * float(rgb[k]) / 255.0f;
                EXPECT_NEAR(got[size_t(k)], c * a + was[size_t(k)] * (1.0f - a), 3.0f / 255)
                    << "pixel " << x << ", " << y << " channel " << k;
            }
        }
        // How far the middle column moved from the background towards the haze's colour.
        const float c = tex0[1] / 255.0f * float(rgb[1]) / 255.0f;
        const float was = At(before, 32, y)[1], got = At(after, 32, y)[1];
        const float seen = (got - was) / (c - was);
        EXPECT_GT(seen, lastAlpha) << "row " << y;
        lastAlpha = seen;
    }
}

} // namespace
