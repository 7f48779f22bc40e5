// The derrick window on its shipped layout: its slide, the percentage and bar, and the
// count towards a target one percent per 0.3 s of simulated time, frozen in cutscenes.

#include "GUI/hud/CSw3DerrickWindow.h"
#include "Game/mission/ECutscene.h"
#include "hudtestutil.h"
#include "ordertestutil.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs on the shipped layout, so figures such as the full bar width of 82 come from that file and
// have to follow it when it changes.
class DerrickWindowTest : public hudtest::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        const std::string layout = ordertest::Shipped("gui/derrick/derrick.xml");
        ASSERT_FALSE(layout.empty());
        Write("gui/derrick/derrick.xml", layout);
        Write("gui/ui_standard/styles.xml", ordertest::Shipped("gui/ui_standard/styles.xml"));
        for (const char* font : {"Fonts/default", "Fonts/small_13"}) {
            Write(std::string(font) + ".def", ordertest::Font());
            Write(std::string(font) + ".dds", uitest::MakeDds(128, 256));
        }
        // Writes a small image for every .dds the layout names. The 6 is the length of the quote
        // plus base:, and the closing quote is searched from at + 1 because at is itself a quote.
        // With "base:gui/a.dds" found at 10, the closing quote is at 25 and the name is 25 - 10 -
        // 6 = 9 characters.
        for (size_t at = layout.find("\"base:"); at != std::string::npos;
             at = layout.find("\"base:", at + 1)) {
            const std::string name = layout.substr(at + 6, layout.find('"', at + 1) - at - 6);
            // The size test comes first, since size() - 4 is unsigned and would wrap round for a
            // shorter name.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dds") == 0)
                Write(name, uitest::MakeDds(4, 4));
        }
        StartGame();
        SetRunningMission(mission.get());
        mission->Reset(); // makes its cutscene
        // As the interface leaves it at start-up: opened and closed at once.
        window = new CSw3DerrickWindow();
        SW3Interface::Derrick = window;
        window->Open();
        window->CloseNow();
    }
    void TearDown() override {
        manager->DestroyElement(window);
        SW3Interface::Derrick = nullptr;
        SetRunningMission(nullptr);
        HudTest::TearDown();
    }
    std::string Text() const { return window->GetPercentText()->GetText().ToNarrow().GetText(); }
    // The values shown, one entry per change, over that many frames of one step each.
    std::vector<int> Count(int frames) {
        // The first frame is recorded whatever it shows, so a count that stands still gives one
        // entry and not an empty list. Values are read after Update, and equal neighbours are
        // merged.
        std::vector<int> seen;
        for (int i = 0; i < frames; ++i) {
            window->Update();
            if (seen.empty() || seen.back() != window->GetShownPercent())
                seen.push_back(window->GetShownPercent());
        }
        return seen;
    }

    CSw3DerrickWindow* window = nullptr;
};

TEST_F(DerrickWindowTest, TheLayoutGivesTheBarAndTheSlideAndZeroShowsABarOfOne) {
    ASSERT_NE(window->GetPercentText(), nullptr);
    ASSERT_NE(window->GetBar(), nullptr);
    EXPECT_FLOAT_EQ(window->GetFullWidth(), 82.0f);
    EXPECT_EQ(Text(), "0 %");
    EXPECT_FLOAT_EQ(window->GetBar()->GetTransform().width, 1.0f);
    EXPECT_FLOAT_EQ(window->GetBaseX(), CSw3DerrickWindow::kOpenX);
    // The slide is relative to the open position, which is the base, so the offset is the closed
    // position minus the open one.
    EXPECT_FLOAT_EQ(window->GetSlideOffsetX(), CSw3DerrickWindow::kClosedX - CSw3DerrickWindow::kOpenX);
    EXPECT_FLOAT_EQ(window->GetDuration(), 0.15f);
    EXPECT_TRUE(window->GetCloseButton()->IsHidden());
    EXPECT_FALSE(window->GetOpenButton()->IsHidden());
    ASSERT_NE(window->GetBox(), nullptr);
    EXPECT_TRUE(window->GetBox()->IsHidden()) << "no derrick in this game yet";
    window->SetTarget(0);
    EXPECT_FALSE(window->GetBox()->IsHidden()) << "a mission's target shows it";

    const struct {
        int percent;
        const char* text;
        // Widths are the percentage of 82, so 42 gives 34.44. Values outside 0 to 100 are clamped,
        // and zero keeps a bar of 1.
        float width;
    } shown[] = {
        {42, "42 %", 82.0f * 0.42f}, {100, "100 %", 82.0f}, {150, "100 %", 82.0f}, {-5, "0 %", 1.0f}};
    for (const auto& s : shown) {
        window->SetPercent(s.percent);
        EXPECT_EQ(Text(), s.text) << s.percent;
        EXPECT_NEAR(window->GetBar()->GetTransform().width, s.width, 1e-3) << s.percent;
    }
    EXPECT_EQ(window->GetShownPercent(), 0) << "showing a value does not move the count";
}

TEST_F(DerrickWindowTest, ATargetIsReachedOnePercentAtATimeAndNoFurther) {
    window->SetTarget(5);
    // One percent per 0.3 s, the step being 0.05 s: six or seven frames each.
    EXPECT_EQ(Count(5), (std::vector<int>{0}));
    // The leading 0 is the sixth frame, which has not moved the count yet. Five percent take at
    // most 35 frames, so 40 leave some to spare.
    EXPECT_EQ(Count(40), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Text(), "5 %");
    EXPECT_EQ(Count(40), (std::vector<int>{5})) << "it stops at the target";
    window->SetTarget(2);
    // The first frame still shows 5 although the count stood at its target for many frames:
    // waiting there earns no early step.
    EXPECT_EQ(Count(40), (std::vector<int>{5, 4, 3, 2}));

    // Beyond the display's range: up to 100 and it stays; below it: down to 0.
    window->SetTarget(150);
    // From 2 to 100 are 98 steps of at most seven frames, 686 in all, and the way back down needs
    // at most 700. The list is ignored, as only the end value matters.
    Count(800);
    EXPECT_EQ(window->GetShownPercent(), 100);
    EXPECT_EQ(Text(), "100 %");
    window->SetTarget(-5);
    Count(800);
    EXPECT_EQ(window->GetShownPercent(), 0);
}

TEST_F(DerrickWindowTest, ACutsceneFreezesTheCount) {
    window->SetTarget(3);
    ASSERT_NE(mission->GetCutscene(), nullptr);
    mission->GetCutscene()->Start(true, false);
    // These 40 frames are 2 s, time enough to reach 3 if the count were running.
    EXPECT_EQ(Count(40), (std::vector<int>{0}));
    mission->GetCutscene()->End(false, 0.0f);
    // Starting again from 0 shows that the time spent in the cutscene is not made up afterwards.
    EXPECT_EQ(Count(40), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(DerrickWindowTest, TheTabsSlideTheWindowInAndOut) {
    window->Show();
    UIButtonEvent open(2, window->GetOpenButton(), 0);
    EXPECT_TRUE(window->OnEvent(&open));
    // No frame runs after the click, so the open state and the swap of the two tabs must happen
    // while the event is handled, not when the slide ends.
    EXPECT_TRUE(window->IsOpen());
    EXPECT_TRUE(window->GetOpenButton()->IsHidden());
    EXPECT_FALSE(window->GetCloseButton()->IsHidden());
    UIButtonEvent close(2, window->GetCloseButton(), 0);
    EXPECT_TRUE(window->OnEvent(&close));
    EXPECT_FALSE(window->IsOpen());
    EXPECT_FALSE(window->GetOpenButton()->IsHidden());
    EXPECT_TRUE(window->GetCloseButton()->IsHidden());
}

} // namespace
