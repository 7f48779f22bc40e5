// The camera-under-helicopter icon on its shipped layout: what a click on it selects, and
// the world's view of it (the helicopter's controller opens, places, shows and hides it
// and tells it the helicopter) reaching the interface's dialog.

#include "GUI/hud/CSw3CameraUnderHeliIcon.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "hudtestutil.h"
#include "ordertestutil.h"
#include "ui/core/UIEvent.h"
#include "ui/widgets/UIButton.h"

#include <gtest/gtest.h>

namespace {

class CameraUnderHeliIconTest : public hudtest::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        Write("gui/CameraUnderHeliIcon/cameraUnderHeli.xml",
              ordertest::Shipped("gui/CameraUnderHeliIcon/cameraUnderHeli.xml"));
        for (const char* look : {"", "_over", "_down", "_disabled"})
            Write(std::string("gui/CameraUnderHeliIcon/btn_heli") + look + ".dds", uitest::MakeDds(4, 4));
        StartGame();
        CSw3CameraUnderHeliIcon::InstallWorldIcon();
        // As the interface leaves it at start-up: made, opened and out of the tree again.
        icon = new CSw3CameraUnderHeliIcon();
        SW3Interface::CameraUnderHeli = icon;
        icon->Open();
        icon->Close();
    }
    void TearDown() override {
        HeliCameraIcon::Install(nullptr);
        manager->DestroyElement(icon);
        SW3Interface::CameraUnderHeli = nullptr;
        HudTest::TearDown();
    }
    EVehicle* AddSquadVehicle() {
        auto* v = static_cast<EVehicle*>(GetScene()->AddActor(new EVehicle(), false));
        v->SetVehicleType(22);
        v->mIsSquadUnit = true;
        v->mCommandsEnabled = true;
        return v;
    }
    bool ClickButton() {
        UIButtonEvent event(2, icon->GetButton(), 0);
        return icon->OnEvent(&event);
    }

    CSw3CameraUnderHeliIcon* icon = nullptr;
};

TEST_F(CameraUnderHeliIconTest, TheWorldOpensPlacesAndAimsTheInterfacesIcon) {
    HeliCameraIcon& world = HeliCameraIcon::Get();
    EXPECT_FALSE(world.IsAttached()) << "closed after start-up";
    world.Open();
    EXPECT_TRUE(icon->IsAttached());
    EXPECT_TRUE(world.IsVisible());
    ASSERT_NE(icon->GetButton(), nullptr) << "the layout's button";
    world.SetLeft(300.0f);
    EXPECT_FLOAT_EQ(icon->GetTransform().offsetX, 300.0f);
    EXPECT_FLOAT_EQ(icon->GetTransform().offsetY, 0.0f);
    world.SetHelicopterId(42);
    EXPECT_EQ(icon->GetVehicle(), 42);
    world.Hide();
    EXPECT_TRUE(icon->IsHidden());
    EXPECT_FALSE(world.IsVisible());
    world.Show();
    EXPECT_FALSE(icon->IsHidden());
}

TEST_F(CameraUnderHeliIconTest, AClickSelectsTheHelicopterOnlyWhileOneIsSet) {
    HeliCameraIcon::Get().Open();
    EVehicle* other = AddSquadVehicle();
    EVehicle* heli = AddSquadVehicle();
    ASSERT_TRUE(GetScene()->Select(other, false));

    EXPECT_FALSE(ClickButton()) << "no vehicle: not handled";
    EXPECT_TRUE(other->IsSelected());

    icon->SetVehicle(heli->mID);
    UIEvent press(0, icon->GetButton());
    EXPECT_FALSE(icon->OnEvent(&press)) << "only a click counts";
    EXPECT_TRUE(ClickButton());
    EXPECT_FALSE(other->IsSelected()) << "the selection is cleared first";
    EXPECT_TRUE(heli->IsSelected());

    // A helicopter gone meanwhile: handled, and the selection stays.
    icon->SetVehicle(heli->mID + 1000);
    EXPECT_TRUE(ClickButton());
    EXPECT_TRUE(heli->IsSelected());
}

} // namespace
