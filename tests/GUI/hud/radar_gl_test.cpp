// The radar on real GL: three units at known world points show their icons' colours at
// the projected places, inside the letterboxed map, over the map picture.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Radar.h"
#include "Game/mission/EMission.h"
#include "Game/state/Game.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/support/pngwriter.h"
#include "ui/uigltestutil.h"

#include "platform/engine/vtexture.h"
#include "ui/elements/UIStaticBitmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Draws a radar with three icons into an offscreen GL window and compares the pixel at the centre
// of each icon with the colour of its class. The fixture writes the shipped layout together with
// generated one-colour pictures, so whatever tint reaches the screen comes from the icon's class.
// All pictures must be written before the radar is opened. Where GL does not start, the fixture
// and the test both return early and nothing is checked.
constexpr int kRadarGLW = 1024, kRadarGLH = 768;

// A file that cannot be opened gives an empty string here, which the assertion on the layout in
// SetUp turns into a failure.
std::string RadarGLShipped(const char* relative) {
    std::ifstream in(std::string(Q4_SOURCE_MEDIA) + "/../media-src/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RadarGLMission : public EMission {};

class RadarGL : public guitest::GuiTest {
protected:
    uitest::BitmapGLApp app{kRadarGLW, kRadarGLH, VColorRef(0, 0, 0, 255)};
    OffscreenGL gl;
    CSw3Radar* radar = nullptr;

    void SetUp() override {
        GuiTest::SetUp();
        gl.Start(app, kRadarGLW, kRadarGLH);
        // Leaving here keeps radar null, so TearDown has no element to destroy.
        if (!gl.Started()) return;
        ASSERT_TRUE(SW3Interface::Init());
        manager->Shutdown();
        const std::string layout = RadarGLShipped("gui/radar/radar.xml");
        ASSERT_FALSE(layout.empty());
        Write("gui/radar/radar.xml", layout);
        Write("gui/ui_standard/styles.xml", RadarGLShipped("gui/ui_standard/styles.xml"));
        // Every .dds the layout names first becomes opaque grey; the writes further down then
        // replace those whose colour matters, so they have to come after this loop.
        for (size_t at = layout.find("\"base:"); at != std::string::npos;
             at = layout.find("\"base:", at + 1)) {
            const size_t end = layout.find('"', at + 1);
            const std::string name = layout.substr(at + 6, end - at - 6);
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dds") == 0)
                Write(name, uitest::MakeDds(8, 8, 0xff404040u));
        }
        // The icons white (tinted by their class), the map picture a dark green, the frame
        // and the view marker dark grey.
        for (const char* icon :
             {"gui/radar/ico_vehicle.dds", "gui/radar/ico_person.dds", "gui/radar/ico_fire.dds"})
            Write(icon, uitest::MakeDds(8, 8, 0xffffffffu));
        Write("gui/radar/ui_map_blank.dds", uitest::MakeDds(8, 8, 0xff205020u));
        // Alpha is zero in this picture and the next, so neither adds colour to the pixels sampled
        // in the test.
        Write("gui/radar/ui_view.dds", uitest::MakeDds(8, 8, 0x00000000u));
        Write("gui/ui_standard/sm_clear.dds", uitest::MakeDds(8, 8, 0x00000000u));
    }
    void TearDown() override {
        // The element is destroyed while its manager still exists, and the textures are purged
        // once the application has shut down.
        if (radar && manager) manager->DestroyElement(radar);
        radar = nullptr;
        app.Shutdown();
        Vision::TextureManager.PurgeUnusedResources(true);
        GuiTest::TearDown();
    }
};

TEST_F(RadarGL, ThreeUnitsShowTheirIconsAtTheProjectedPlaces) {
    if (!gl.Started()) return;
    scenetest::ScopedScene scene;
    Game game;
    RadarGLMission mission;
    CSw3Radar::GetNeighbours() = {};
    // The clock stands still at zero, so the picture does not depend on how long the test takes.
    CSw3Radar::GetNeighbours().now = [] { return 0.0f; };
    radar = new CSw3Radar();
    radar->Open();
    ASSERT_TRUE(radar->SetMapBounds(10000, 10000, 0, 0));
    struct Unit {
        float x, y;
        int iconClass;
        std::array<int, 3> rgb;
    };
    // World y falls from 8000 to 1500 while x grows, so the icons run from the upper left to the
    // lower right of the map.
    const Unit units[] = {{2000, 8000, CSw3Radar::kFireDeptVehicle, {0xe0, 0x20, 0x20}},
                          {5000, 5000, CSw3Radar::kPoliceVehicle, {0x20, 0x50, 0xff}},
                          {8000, 1500, CSw3Radar::kFire, {0xff, 0x80, 0x00}}};
    for (const Unit& u : units) radar->PlaceIcon(VisVector_cl(u.x, u.y, 0), u.iconClass, false);
    radar->Render(manager->GetRootTransform(), 0);
    ASSERT_TRUE(app.RunFrame());
    ASSERT_EQ(radar->GetIcons().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        auto* bitmap = radar->GetIcons()[i].mElement->GetBitmap();
        ASSERT_NE(bitmap, nullptr);
        float x, y, w, h;
        bitmap->GetPosition(x, y);
        bitmap->GetDisplaySize(w, h);
        // The sample is taken at the middle of the icon, clear of its edges, and a difference of 3
        // per channel is allowed for rounding.
        const auto got = app.At(int(x + w / 2), int(y + h / 2));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[size_t(k)], units[i].rgb[size_t(k)], 3) << i;
    }
    // The icons keep their order across the map: west to east as in the world.
    const auto& icons = radar->GetIcons();
    EXPECT_LT(icons[0].mX, icons[1].mX);
    EXPECT_LT(icons[1].mX, icons[2].mX);
    // Radar y grows downwards while world y grows upwards: the unit at 8000 has the smaller mY.
    EXPECT_LT(icons[0].mY, icons[1].mY);
    if (const char* shots = std::getenv("Q4_SHOTS_DIR"))
        EXPECT_TRUE(
            testsupport::WritePng(std::string(shots) + "/118-radar.png", kRadarGLW, kRadarGLH, app.window));
    // The hooks are static, so the fixed clock would otherwise stay in force for later tests.
    CSw3Radar::GetNeighbours() = {};
}

} // namespace
