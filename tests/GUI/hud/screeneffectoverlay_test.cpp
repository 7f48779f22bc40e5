// The screen-effect overlay on its shipped layout: full screen, between the letterbox
// bars, and shown and opened at once.

#include "GUI/hud/CSw3ScreenEffectOverlay.h"
#include "GUI/ingame/Sw3MissionScriptDisplay.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "hudtestutil.h"
#include "ordertestutil.h"
#include "re_dodeziz/variable.h"
#include "ui/elements/UIStaticBitmap.h"

#include <gtest/gtest.h>

namespace {

class ScreenEffectOverlayTest : public hudtest::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        Write("gui/2014/100YearScreeneffect/100YearScreeneffect.xml",
              ordertest::Shipped("gui/2014/100YearScreeneffect/100YearScreeneffect.xml"));
        for (const char* picture : {"effect_rim", "effect_veil"})
            Write(std::string("gui/2014/100YearScreeneffect/") + picture + ".dds", uitest::MakeDds(4, 4));
        bar = GetVariableManager()->Find("q4_blackbar_height");
        ASSERT_NE(bar, nullptr);
        overlay = new CSw3ScreenEffectOverlay();
        SW3Interface::ScreenEffect = overlay;
        overlay->Open();
        overlay->Close();
    }
    void TearDown() override {
        bar->ResetToDefault();
        manager->DestroyElement(overlay);
        SW3Interface::ScreenEffect = nullptr;
        HudTest::TearDown();
    }
    const UITransform& Picture() const { return overlay->GetBackground()->GetTransform(); }

    BLVariable* bar = nullptr;
    CSw3ScreenEffectOverlay* overlay = nullptr;
};

TEST_F(ScreenEffectOverlayTest, ThePictureFillsTheScreenOrTheSpaceBetweenTheBars) {
    // As the mission that uses it brings it in.
    overlay->ShowAndOpen();
    overlay->Open();
    overlay->BringToFront();
    ASSERT_TRUE(overlay->IsOpen());
    ASSERT_NE(overlay->GetEffect(), nullptr);
    ASSERT_NE(overlay->GetBackground(), nullptr);
    const float w = CSw3Dialog::GetScreenWidth(), h = CSw3Dialog::GetScreenHeight();
    ASSERT_FLOAT_EQ(h, 768.0f);
    EXPECT_FLOAT_EQ(Picture().offsetY, 0.0f);
    EXPECT_FLOAT_EQ(Picture().height, h);
    EXPECT_FLOAT_EQ(Picture().width, w);

    const struct {
        float bar, y, height;
    } cases[] = {{128.0f, 128.0f, 512.0f}, {64.0f, 64.0f, 640.0f}, {0.0f, 0.0f, 768.0f}};
    for (const auto& c : cases) {
        bar->SetFloat(c.bar);
        overlay->LayoutLetterbox();
        EXPECT_FLOAT_EQ(Picture().offsetY, c.y) << c.bar;
        EXPECT_FLOAT_EQ(Picture().height, c.height) << c.bar;
        EXPECT_FLOAT_EQ(Picture().width, w) << c.bar;
        EXPECT_FLOAT_EQ(overlay->GetEffect()->GetTransform().height, h)
            << "the effect keeps the whole screen";
    }
    overlay->LayoutFullScreen();
    EXPECT_FLOAT_EQ(Picture().offsetY, 0.0f);
    EXPECT_FLOAT_EQ(Picture().height, h);
    overlay->CloseAnimated();
    EXPECT_TRUE(overlay->IsHidden()) << "no animation: closing hides it";
}

// On a screen wider than the layout's 1024 (a 1280 x 720 window is a canvas 1365 wide)
// the pictures are drawn over the whole of it, not cut at the layout's width.
TEST_F(ScreenEffectOverlayTest, OnAWideScreenThePicturesCoverItsWholeWidth) {
    BLVariable* xres = GetVariableManager()->Find("r_xres");
    ASSERT_NE(xres, nullptr);
    const int before = xres->GetInt();
    overlay->ShowAndOpen();
    overlay->Open();
    for (int w : {1365, 1820}) {
        xres->SetInt(w);
        for (bool letterbox : {false, true}) {
            SCOPED_TRACE(w * 10 + letterbox);
            if (letterbox)
                overlay->LayoutLetterbox();
            else
                overlay->LayoutFullScreen();
            for (UIElement* picture :
                 {static_cast<UIElement*>(overlay->GetBackground()), overlay->GetEffect()}) {
                ASSERT_NE(picture, nullptr);
                UITransform drawn = picture->GetTransform();
                drawn.Combine(overlay->GetTransform());
                EXPECT_FLOAT_EQ(drawn.left + drawn.x + drawn.offsetX, 0.0f);
                EXPECT_FLOAT_EQ(drawn.width, float(w));
            }
        }
    }
    xres->SetInt(before);
    overlay->LayoutFullScreen();
}

// A mission's historic look brings the effect in over the whole screen, its opening
// flight fits the picture between the bars, and the mission's end takes it away.
TEST_F(ScreenEffectOverlayTest, AMissionsHistoricLookShowsAndFitsTheEffectAndItsEndHidesIt) {
    sw3::InstallMissionScriptDisplay();
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    bar->SetFloat(64.0f);
    display->FitFilmEffect(true); // closed: nothing to lay out
    display->SetHistoricLook(true);
    ASSERT_TRUE(overlay->IsOpen());
    EXPECT_FALSE(overlay->IsHidden());
    EXPECT_FLOAT_EQ(Picture().height, CSw3Dialog::GetScreenHeight());
    display->FitFilmEffect(true);
    EXPECT_FLOAT_EQ(Picture().offsetY, 64.0f);
    EXPECT_FLOAT_EQ(Picture().height, CSw3Dialog::GetScreenHeight() - 128.0f);
    display->FitFilmEffect(false);
    EXPECT_FLOAT_EQ(Picture().offsetY, 0.0f);
    display->SetHistoricLook(false);
    EXPECT_TRUE(overlay->IsHidden() || !overlay->IsAttached());
    sw3::UninstallMissionScriptDisplay();
}

} // namespace
