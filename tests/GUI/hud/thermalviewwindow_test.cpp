// The thermal view window: its slide at the right edge, the picture opening it for a drone
// camera, the player's close button dismissing the picture and the open button bringing it
// back at once, and the view button flying the camera behind the drone once.

#include "GUI/SW3Interface.h"
#include "GUI/UIThermalView.h"
#include "GUI/hud/CSw3ThermalViewWindow.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindDrone.h"
#include "hudtestutil.h"
#include "platform/engine/vmath.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticText.h"

#include <gtest/gtest.h>

namespace {

using hudtest::HudTest;

// The three buttons of the test layout share one size and one image, so the id is what tells them
// apart when the window looks up its elements.
std::string ThermalWindowButton(const char* id) {
    return std::string("<Button id=\"") + id +
           "\" width=\"19\" height=\"60\"><normal image=\"base:gui/px.dds\"/></Button>";
}

// Each test gets a window made from a small layout written in SetUp, with no drone in the scene. A
// test adds a drone with AddDrone, switches its camera through mFlying, lets time pass with Frames
// and sends button events with Click.
class ThermalViewWindowTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        Write(
            "gui/thermalview/thermalview.xml",
            "<dialog id=\"ThermalView\" version=\"1\"><Box id=\"b\" y=\"44\" width=\"259\" height=\"224\">" +
                ThermalWindowButton("btnOpen") + ThermalWindowButton("btnClose") +
                ThermalWindowButton("btnView") +
                "<StaticText id=\"text\" font=\"base:Fonts/t\" width=\"160\" height=\"16\"/>"
                "<ThermalView id=\"view\" x=\"28\" y=\"26\" width=\"226\" height=\"192\"/>"
                "<StaticBitmap id=\"thermalviewbackground\" image=\"base:gui/px.dds\"/></Box></dialog>");
        // The layout is written before this point because the window built below takes its
        // elements from it.
        StartGame(0, true);
        // As the interface leaves it at start-up: built, attached, closed.
        window = new CSw3ThermalViewWindow();
        SW3Interface::ThermalView = window;
        window->Open();
        window->CloseNow();
    }
    void TearDown() override {
        // The window goes while the manager still exists, and the global pointer is cleared so
        // that it does not outlast the window.
        manager->DestroyElement(window);
        SW3Interface::ThermalView = nullptr;
        HudTest::TearDown();
    }
    EVehicle* AddDrone(bool camera) {
        auto* v = static_cast<EVehicle*>(GetScene()->AddActor(new EVehicle(&droneKind, false), false));
        // The type is set before Kind(v) is used, since the cast there must find an
        // EVehicleKindSEKD to write the flag to.
        v->SetVehicleType(303);
        Kind(v)->mFlying = camera;
        v->mPosition = VisVector_cl(3000, 4000, 300);
        return v;
    }
    static EVehicleKindSEKD* Kind(EVehicle* drone) {
        return dynamic_cast<EVehicleKindSEKD*>(drone->GetKind());
    }
    // Each round is 0.05 s, so Frames(10) covers half a second, well past the 0.15 s slide. The
    // window is updated by hand after each step.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Step(0.05f);
            window->Update();
        }
    }
    // The event goes straight to the window's handler and not through the manager, so the sender
    // alone decides what happens.
    void Click(UIElement* sender) {
        UIEvent event(2, sender);
        window->OnEvent(&event);
    }
    bool ButtonsShowOpen() const {
        return !window->GetOpenButton()->IsHidden() && window->GetCloseButton()->IsHidden();
    }

    // The actors are given this prototype's address. As a fixture member it lives until after
    // TearDown.
    EPrototypeVehicle droneKind{BLWString(u""), BLWString(u"drone"), BLWString(u"mod:d.q4p"),
                                EPrototype::New{}};
    CSw3ThermalViewWindow* window = nullptr;
};

TEST_F(ThermalViewWindowTest, SlidesAtTheRightEdgeUnderTheRadarWithItsPictureHidden) {
    EXPECT_EQ(window->GetMode(), CSw3Dialog::kModeSlide);
    EXPECT_EQ(window->GetBaseX(), 1024.0f - 259.0f);
    EXPECT_EQ(window->GetBaseY(), 217.0f);
    // Closed, the window is shifted by 259 - 23 = 236 pixels, from x 765 to 1001, so a strip of 23
    // pixels stays on screen.
    EXPECT_EQ(window->GetBaseX() + window->GetSlideOffsetX(), 1024.0f - 23.0f);
    EXPECT_EQ(window->GetSlideOffsetY(), 0.0f);
    EXPECT_FLOAT_EQ(window->GetDuration(), 0.15f);
    ASSERT_NE(window->GetView(), nullptr);
    EXPECT_TRUE(window->GetView()->IsHidden());
    auto* text = dynamic_cast<UIStaticText*>(window->FindById("text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTextId().ToNarrow(), BLString("ID_HEADLINE_THERMALVIEW"));
    Frames(10);
    EXPECT_FALSE(window->IsOpen()) << "no drone";
}

TEST_F(ThermalViewWindowTest, ADroneCameraOpensItTheCloseButtonDismissesAndTheOpenButtonReopens) {
    EVehicle* drone = AddDrone(true);
    Frames(1);
    EXPECT_TRUE(window->IsOpen()) << "the picture opened its window";
    EXPECT_FALSE(window->GetView()->IsHidden());
    EXPECT_FALSE(ButtonsShowOpen());
    Frames(10);

    Click(window->GetCloseButton());
    EXPECT_FALSE(window->IsOpen());
    EXPECT_TRUE(window->GetView()->IsHidden());
    EXPECT_TRUE(window->GetView()->IsDismissed());
    EXPECT_TRUE(ButtonsShowOpen());
    // One second with the camera still on: without the dismissed state the picture would open the
    // window again in the first of these frames.
    Frames(20);
    EXPECT_FALSE(window->IsOpen()) << "dismissed while the camera stays on";

    Click(window->GetOpenButton());
    EXPECT_TRUE(window->IsOpen()) << "at once";
    EXPECT_FALSE(window->GetView()->IsHidden());
    Frames(10);
    // This time the window is reopened without the open button: the camera going off has to end
    // the dismissal, so that a single frame with it on is enough.
    Click(window->GetCloseButton());
    Kind(drone)->mFlying = false;
    Frames(10);
    Kind(drone)->mFlying = true;
    Frames(1);
    EXPECT_TRUE(window->IsOpen()) << "the camera off and on again lets it open";
}

TEST_F(ThermalViewWindowTest, TheViewButtonFliesTheCameraBehindTheDroneOnce) {
    EScene* scene = GetScene();
    ESceneCamera* camera = scene->GetCamera();
    ASSERT_NE(camera, nullptr);
    camera->SetPosition(0, 0, 1500);
    Click(window->GetViewButton());
    EXPECT_FALSE(scene->IsCameraMoveRunning()) << "no drone";
    AddDrone(true);
    Click(window->GetViewButton());
    ASSERT_TRUE(scene->IsCameraMoveRunning());
    // The limit of 40 steps, 2 s in all, ends the loop if the move never finishes; the check after
    // it then fails instead of the test hanging.
    for (int i = 0; i < 40 && scene->IsCameraMoveRunning(); ++i) scene->UpdateCameraMoves(0.05f);
    ASSERT_FALSE(scene->IsCameraMoveRunning()) << "half a second";
    VisVector_cl at, angles;
    camera->GetPosition(at);
    camera->GetOrientation(angles);
    // Column 0 of the rotation matrix serves as the viewing direction, to be compared with the
    // line from the camera to the drone.
    const VisVector_cl view = VisMath_cl::EulerToMatrix(angles).GetColumn(0);
    VisVector_cl toDrone(3000.0f - at.x, 4000.0f - at.y, 300.0f - at.z);
    const float distance = toDrone.GetLength();
    EXPECT_GE(distance, 1950.0f) << "2000 back or further where the camera's limits say";
    // Both vectors have length one, so a dot product above 0.999 means the camera looks less than
    // about 2.6 degrees past the drone.
    EXPECT_GT(view.Dot(toDrone * (1.0f / distance)), 0.999f) << "looking at the drone";
    Click(window->GetViewButton());
    EXPECT_FALSE(scene->IsCameraMoveRunning()) << "it stands there already";
}

} // namespace
