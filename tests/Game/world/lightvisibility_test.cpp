// Whether a light takes part in a frame: enabled and lit, and one of its corona, polygon
// or quad spheres inside what the renderer's G-buffer view sees; and the corona's
// visibility, which also needs its owner in view.

#include "app/EngineApp.h"
#include "platform/engine/vvisibility.h"
#include "platform/os/files.h"
#include "render/deferred/deferredrenderingsystem.h"
#include "tests/Game/world/lighttestkit.h"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class LightVisibilityTest : public lighttest::LightTest {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("q4_lightvis_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        os::InvalidatePathCache();
        EngineAppOptions options;
        options.savedDataFolder = folder.string();
        options.moduleName = "q4lightvistest";
        options.changeDirectory = false;
        options.frameSleepMs = 0;
        options.headless = true;
        ASSERT_EQ(app.Init(options), EngineApp::kInitOk);
        ASSERT_NE(app.GetRenderer(), nullptr);
        LightTest::SetUp();
        camera = Vision::Contexts.GetMainRenderContext()->GetCamera();
        camera->SetPosition(VisVector_cl(0, 0, 0));
        camera->SetRotationMatrix(VisMatrix3x3_cl()); // looking along +x
        Look();
    }
    void TearDown() override {
        LightTest::TearDown();
        app.DeInit();
        fs::remove_all(folder);
    }
    // The G-buffer view takes in what the camera sees now.
    void Look() {
        VisRenderContext_cl* gbuffer = app.GetRenderer()->GetGBufferContext();
        ASSERT_NE(gbuffer, nullptr);
        ASSERT_NE(gbuffer->GetVisibilityCollector(), nullptr);
        gbuffer->GetVisibilityCollector()->PerformVisibilityDetermination(nullptr);
    }

    EngineApp app;
    fs::path folder;
};

TEST_F(LightVisibilityTest, OnlyLitLightsWithAGeometrySphereInTheViewTakePart) {
    const struct {
        bool corona, polygons, quad;
        float x, radius; // where the light stands along the view and its spheres' radius
        bool visible;
    } cases[] = {
        {true, false, false, 1000, 1, true},     // straight ahead
        {true, false, false, -1000, 1, false},   // behind the camera
        {true, false, false, -1000, 1500, true}, // behind, but its sphere reaches into view
        {false, true, false, -1000, 1500, true},   {false, false, true, -1000, 1500, true},
        {false, false, false, -1000, 1500, false}, // no geometry to see
    };
    for (const auto& c : cases) {
        ELightDefinition& d = Def();
        d.mCorona = c.corona;
        d.mPolygonsOn = c.polygons;
        d.mRadiate = c.quad;
        ELightSource& light = Light(d);
        light.SetPosition(VisVector_cl(c.x, 0, 0));
        light.mRadii[0] = light.mRadii[1] = light.mRadii[2] = c.radius;
        light.Update();
        EXPECT_EQ(light.IsVisible(), c.visible) << c.corona << c.polygons << c.quad << " at " << c.x;
    }
    // Ahead, but switched off or not lit.
    ELightDefinition& d = Def(ELightDefinition::kBrakeLight);
    d.mCorona = true;
    ELightSource& brake = Light(d);
    brake.SetPosition(VisVector_cl(1000, 0, 0));
    brake.Update();
    EXPECT_FALSE(brake.IsVisible());
    brake.mBrakeSwitch = true;
    brake.Update();
    EXPECT_TRUE(brake.IsVisible());
    brake.SetEnabled(false);
    EXPECT_FALSE(brake.IsVisible());
}

TEST_F(LightVisibilityTest, ACoronaShowsOnlyWhileItAndItsOwnerAreInView) {
    ELightDefinition& d = Def();
    d.mCorona = true;
    const struct {
        bool owned;
        float ownerX, lightX;
        float visibility;
    } cases[] = {
        {false, 0, 1000, 1.0f}, {true, 1000, 1000, 1.0f}, {true, -1000, 1000, 0.0f}, {false, 0, -1000, 0.0f}};
    for (const auto& c : cases) {
        EGenericObject* owner = c.owned ? Owner() : nullptr;
        if (owner) owner->mPosition = VisVector_cl(c.ownerX, 0, 0);
        ELightSource& light = Light(d, owner);
        light.SetPosition(VisVector_cl(c.lightX, 0, 0));
        light.Update();
        EXPECT_EQ(light.mCoronaVisibility, c.visibility) << c.owned << " " << c.ownerX << " " << c.lightX;
    }
}

} // namespace
