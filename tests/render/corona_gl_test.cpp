// Light coronas on real GL (64 x 48): a corona light 500 units ahead of the camera, a dark
// backdrop behind it and, where asked, a wall between. The translucency pass adds the
// corona's quad onto the accumulation where the light is seen, and fades it out where the
// wall's depth stands before it.

#include "platform/engine/gl_fixture.h"
#include "renderer_fixture.h"

#include "platform/engine/vlight.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vtimer.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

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

} // namespace
