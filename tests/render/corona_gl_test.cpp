// Light coronas on real GL (64 x 48): a corona light 500 units ahead of the camera, a dark
// backdrop behind it and, where asked, a wall between. The translucency pass adds the
// corona's quad onto the accumulation where the light is seen, and fades it out where the
// wall's depth stands before it.

#include "platform/engine/gl_fixture.h"
#include "renderer_fixture.h"

#include "platform/engine/vlight.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vtimer.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

class CoronaGL : public RendererTest {
protected:
    OffscreenGL gl;
    VisModel_cl* box = nullptr;
    VisLightSource_cl* light = nullptr;
    void SetUp() override {
        RendererTest::SetUp();
        gl.Start(app, 64, 48);
        if (!gl.Started()) return;
        Vision::Shaders.ResetProgramCache();
        streams.Put("Textures/dark.tga", rendertest::SolidTga(10, 10, 10, 255));
        streams.Put("Textures/corona.tga", rendertest::SolidTga(255, 255, 255, 255));
        box = Vision::Models.LoadModel(VisStockMedia::kBoxModel);
        box->AddRef();
        for (int i = 0; i < box->GetSurfaceCount(); ++i) {
            VisSurface_cl* s = box->GetSurface(i);
            s->SetBaseTextureName("Textures/dark.tga");
            s->SetTransparencyType(0);
            s->SetLightingMode(2);
            s->SetSpecularMultiplier(0);
            s->SetAmbientColor(VColorRef(0, 0, 0, 255));
        }
        Vision::Renderer.SetGlobalAmbientColor(0.2f, 0.2f, 0.2f);
        // The backdrop fills the view behind the light.
        Box(850)->SetScaling(VisVector_cl(1, 20, 20));
        light = VisLightSource_cl::Create(VisVector_cl(500, 0, 0), VIS_LIGHT_POINT, 0);
        light->SetCorona(true, 8.0f); // the 1-pixel texture drawn 8 pixels across
        light->SetCoronaTexture("Textures/corona.tga");
        Vision::Timer.SetFixedTimeStep(1.0f);
    }
    void TearDown() override {
        Vision::Timer.SetFixedTimeStep(0.0f);
        if (light) light->Remove();
        Vision::Game.RemoveAllEntities();
        Vision::World.SetSceneLoaded(false);
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
        if (box) {
            for (int i = 0; i < box->GetSurfaceCount(); ++i) box->GetSurface(i)->SetEffect(nullptr);
            box->Release();
        }
        Vision::Renderer.SetGlobalAmbientColor(0, 0, 0);
        if (app.IsEngineInitialized()) app.DeInitEngine();
        RendererTest::TearDown();
    }
    void Frame() {
        if (!renderer) Make();
        Vision::World.SetSceneLoaded(true);
        g_reports.clear();
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
        EXPECT_TRUE(g_reports.empty()) << g_reports.front();
    }
    // A wall 250 units ahead, wide enough to cover the light's whole check block.
    static VisBaseEntity_cl* Wall() {
        VisBaseEntity_cl* w = Box(300, 0, -150);
        w->SetScaling(VisVector_cl(1, 3, 3));
        return w;
    }
    float Red(int x, int y) {
        float v[4] = {};
        EXPECT_TRUE(renderer->GetAccumulationTarget()->ReadTexel(x, y, v));
        return v[0];
    }
};

TEST_F(CoronaGL, SeenCoronaBrightensItsPixelsAndAWallHidesIt) {
    if (!gl.Started()) return;
    const struct {
        const char* what;
        bool wall;
        bool corona;
        bool bright;
    } cases[] = {{"open view", false, true, true},
                 {"wall between", true, true, false},
                 {"no corona", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VisBaseEntity_cl* wall = c.wall ? Wall() : nullptr;
        light->SetCorona(c.corona, 8.0f);
        Frame();
        Frame(); // the fade of the first frame and a settled one
        const float centre = Red(32, 24), beside = Red(32 + 8, 24);
        EXPECT_EQ(centre > 0.5f, c.bright) << "centre " << centre;
        EXPECT_LT(beside, 0.5f) << "the quad stays near its light";
        if (c.corona) EXPECT_EQ(light->GetCoronaVisibility(), c.bright ? 1.0f : 0.0f);
        if (wall) Vision::Game.RemoveEntity(wall);
    }
}

TEST_F(CoronaGL, CoronaFadesInOverAQuarterSecondAndOutBehindTheWall) {
    if (!gl.Started()) return;
    Vision::Timer.SetFixedTimeStep(0.1f);
    Frame();
    EXPECT_NEAR(light->GetCoronaVisibility(), 0.4f, 1e-4f);
    const float partly = Red(32, 24);
    Frame();
    Frame();
    EXPECT_EQ(light->GetCoronaVisibility(), 1.0f);
    EXPECT_GT(Red(32, 24), partly + 0.1f) << "brighter once fully seen";
    VisBaseEntity_cl* wall = Wall();
    Frame();
    EXPECT_NEAR(light->GetCoronaVisibility(), 0.6f, 1e-4f) << "fading, not gone at once";
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(light->GetCoronaVisibility(), 0.0f);
    Vision::Game.RemoveEntity(wall);
}

// Lens flares: the light moved off the screen's centre, its corona off; the ghosts of its
// flare picture cross the screen through the centre while the light is seen.
class LensFlareGL : public CoronaGL {
protected:
    void SetUp() override {
        CoronaGL::SetUp();
        if (!gl.Started()) return;
        light->SetCorona(false);
        light->SetPosition(VisVector_cl(500, 150, 90));
        light->SetColor(VColorRef(255, 255, 255, 255));
    }
    // The pixel under a ghost's centre.
    void GhostAt(int ghost, int& x, int& y) {
        float lx = 0, ly = 0;
        ASSERT_TRUE(renderer->GetGBufferContext()->Project2D(light->GetPosition(), lx, ly));
        const float p = VisRenderLoopHelper_cl::kLensFlareGhosts[ghost].position;
        x = int(32 + (lx - 32) * p), y = int(24 + (ly - 24) * p);
    }
    // The accumulation's red at a ghost, rows counted from the top.
    float RedAtGhost(int ghost) {
        int x = 0, y = 0;
        GhostAt(ghost, x, y);
        return Red(x, 47 - y);
    }
};

TEST_F(LensFlareGL, GhostsCrossTheScreenWhileTheLightIsSeen) {
    if (!gl.Started()) return;
    // The last ghost, past the centre on the far side, and the first, towards the light.
    const int far = VisRenderLoopHelper_cl::kLensFlareGhostCount - 1, nearGhost = 0;
    light->SetLensFlares(false);
    Frame();
    Frame();
    const float plainFar = RedAtGhost(far), plainNear = RedAtGhost(nearGhost);
    const struct {
        const char* what;
        bool wall;
        bool flares;
        bool seen;
    } cases[] = {{"open view", false, true, true},
                 {"wall before the light", true, true, false},
                 {"flares off", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VisBaseEntity_cl* wall = c.wall ? Wall() : nullptr;
        light->SetLensFlares(c.flares);
        Frame();
        Frame();
        float base = plainFar, baseNear = plainNear;
        if (wall) {
            light->SetLensFlares(false);
            Frame();
            base = RedAtGhost(far), baseNear = RedAtGhost(nearGhost);
            light->SetLensFlares(c.flares);
            Frame();
            Frame();
        }
        const float added = VisRenderLoopHelper_cl::kLensFlareGhosts[far].strength;
        if (c.seen) {
            EXPECT_NEAR(RedAtGhost(far), std::min(base + added, 1.0f), 0.02f) << "far ghost";
            EXPECT_GT(RedAtGhost(nearGhost), baseNear + 0.2f) << "near ghost";
            EXPECT_EQ(light->GetLensFlareVisibility(), 1.0f);
        } else {
            EXPECT_NEAR(RedAtGhost(far), base, 0.01f);
            EXPECT_NEAR(RedAtGhost(nearGhost), baseNear, 0.01f);
        }
        if (wall) Vision::Game.RemoveEntity(wall);
    }
}

TEST_F(LensFlareGL, OwnFlarePictureTakesTheLightsColour) {
    if (!gl.Started()) return;
    streams.Put("Textures/flare.tga", rendertest::SolidTga(255, 0, 255, 255));
    light->SetLensFlareTexture("Textures/flare.tga");
    light->SetColor(VColorRef(255, 255, 0, 255));
    light->SetLensFlares(false);
    Frame();
    Frame();
    int x = 0, y = 0;
    GhostAt(0, x, y);
    float before[4] = {}, after[4] = {};
    ASSERT_TRUE(renderer->GetAccumulationTarget()->ReadTexel(x, 47 - y, before));
    light->SetLensFlares(true);
    Frame();
    Frame();
    ASSERT_TRUE(renderer->GetAccumulationTarget()->ReadTexel(x, 47 - y, after));
    // Magenta picture times yellow light: red only.
    EXPECT_GT(after[0], before[0] + 0.3f);
    EXPECT_NEAR(after[1], before[1], 0.01f);
    EXPECT_NEAR(after[2], before[2], 0.01f);
}

} // namespace
