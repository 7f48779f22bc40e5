// The thermal view with police drones: the drone whose search is furthest along is shown,
// the picture fades in and out with its search, the window opens when a drone's camera
// comes on and closes three seconds after the picture went without one, and a dismissal
// holds until no drone camera is on.

#include "GUI/UIThermalView.h"
#include "Game/objects/prototypetypes.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "guitestutil.h"
#include "tests/Game/scene/scenefixture.h"

#include <memory>
#include <vector>

namespace {

class ThermalViewTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Write("vbase/AlphaNoise256.dds", uitest::MakeDds(16, 16));
        scene = std::make_unique<scenetest::ScopedScene>();
        game = std::make_unique<Game>();
        UIThermalView::Window& window = UIThermalView::GetWindow();
        window.isOpen = [this] { return open; };
        window.isMoving = [this] { return moving; };
        window.open = [this] {
            ++opened;
            open = true;
        };
        window.close = [this] {
            ++closed;
            open = false;
        };
    }
    void TearDown() override {
        UIThermalView::GetWindow() = {};
        game.reset();
        scene.reset();
        GuiTest::TearDown();
    }
    // A police drone in the scene.
    EVehicle* AddDrone(float rank, bool searching, bool camera, float x = 0.0f) {
        auto* v = static_cast<EVehicle*>(GetScene()->AddActor(new EVehicle(&droneKind, false), false));
        v->SetVehicleType(303);
        auto* kind = dynamic_cast<EVehicleKindSEKD*>(v->GetKind());
        EXPECT_NE(kind, nullptr);
        if (kind) {
            kind->mSearchRank = rank;
            kind->mSearching = searching;
            kind->mFlying = camera;
        }
        v->mPosition = VisVector_cl(x, 0, 100);
        return v;
    }
    static EVehicleKindSEKD* Kind(EVehicle* drone) {
        return dynamic_cast<EVehicleKindSEKD*>(drone->GetKind());
    }

    EPrototypeVehicle droneKind{BLWString(u""), BLWString(u"drone"), BLWString(u"mod:d.q4p"),
                                EPrototype::New{}};
    std::unique_ptr<scenetest::ScopedScene> scene;
    std::unique_ptr<Game> game;
    bool open = false, moving = false;
    int opened = 0, closed = 0;
};

TEST_F(ThermalViewTest, TheDroneWhoseSearchIsFurthestAlongIsShownTheFirstOfEqualOnes) {
    EXPECT_EQ(UIThermalView::FindDrone(), nullptr);
    EVehicle* idle = AddDrone(-100000.0f, false, false);
    EVehicle* further = AddDrone(1100.0f, true, true, 500.0f);
    EVehicle* second = AddDrone(1100.0f, true, true);
    auto* car = static_cast<EVehicle*>(GetScene()->AddActor(new EVehicle(&droneKind, false), false));
    car->SetVehicleType(9);
    EXPECT_EQ(UIThermalView::FindDrone(), further) << "equal ranks: the first";
    Kind(further)->mSearchRank = -100000.0f;
    EXPECT_EQ(UIThermalView::FindDrone(), second);
    Kind(second)->mSearchRank = -100000.0f;
    EXPECT_EQ(UIThermalView::FindDrone(), idle) << "none searching: still the first drone";

    UIThermalView view;
    view.SetSize(120, 90);
    ASSERT_TRUE(view.OnCreated());
    Kind(further)->mSearchRank = 5000.0f;
    view.StepPicture(0.1f);
    EXPECT_EQ(view.GetDrone(), further);
}

TEST_F(ThermalViewTest, ThePictureFadesInWithTheSearchAndOutWithinASecondWithoutIt) {
    EVehicle* drone = AddDrone(100.0f, true, true);
    UIThermalView view;
    view.SetSize(120, 90);
    ASSERT_TRUE(view.OnCreated());
    view.Show();
    EXPECT_TRUE(view.StepPicture(0.4f));
    EXPECT_FLOAT_EQ(view.GetVisibility(), 0.4f);
    EXPECT_TRUE(view.StepPicture(0.8f));
    EXPECT_FLOAT_EQ(view.GetVisibility(), 1.0f) << "at most 1";
    Kind(drone)->mSearching = false;
    EXPECT_TRUE(view.StepPicture(0.5f));
    EXPECT_FALSE(view.StepPicture(0.6f)) << "a second without the search: static";
    EXPECT_FLOAT_EQ(view.GetVisibility(), 0.0f);
    EXPECT_FLOAT_EQ(view.GetSignalLostTime(), 0.0f) << "the camera is still on";
}

TEST_F(ThermalViewTest, TheWindowOpensForADroneCameraAndClosesThreeSecondsAfterItWent) {
    EVehicle* drone = AddDrone(100.0f, false, false);
    UIThermalView view;
    view.SetSize(120, 90);
    ASSERT_TRUE(view.OnCreated());
    view.Hide();
    view.Update();
    EXPECT_EQ(opened, 0) << "no camera on";
    Kind(drone)->mFlying = true;
    moving = true;
    view.Update();
    EXPECT_EQ(opened, 0) << "not while the window slides";
    moving = false;
    view.Update();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(view.IsHidden());

    Kind(drone)->mFlying = false;
    view.StepPicture(1.5f);
    view.StepPicture(1.4f);
    EXPECT_EQ(closed, 0) << "2.9 seconds without a signal";
    Kind(drone)->mFlying = true;
    view.StepPicture(0.1f);
    EXPECT_FLOAT_EQ(view.GetSignalLostTime(), 0.0f) << "the camera back resets the time";
    Kind(drone)->mFlying = false;
    view.StepPicture(3.0f);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(view.IsHidden());
    EXPECT_FALSE(view.IsDismissed()) << "closed by itself, not by the player";
    Kind(drone)->mFlying = true;
    view.Update();
    EXPECT_EQ(opened, 2) << "a camera on again opens it again";
}

TEST_F(ThermalViewTest, ADismissalHoldsUntilNoDroneCameraIsOn) {
    EVehicle* drone = AddDrone(100.0f, false, true);
    UIThermalView view;
    view.SetSize(120, 90);
    ASSERT_TRUE(view.OnCreated());
    view.Update();
    ASSERT_EQ(opened, 1);
    view.Hide(); // the player's close button
    open = false;
    view.Update();
    EXPECT_EQ(opened, 1) << "dismissed while the camera stays on";
    EXPECT_TRUE(view.IsDismissed());
    Kind(drone)->mFlying = false;
    view.Update();
    EXPECT_FALSE(view.IsDismissed());
    Kind(drone)->mFlying = true;
    view.Update();
    EXPECT_EQ(opened, 2);
}

} // namespace
