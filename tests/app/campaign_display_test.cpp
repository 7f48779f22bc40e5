// The campaign launch's requests as the interface answers them: the navigator's menu is
// shut while the mission's film plays, and the browsers' refill marks the new units only
// when the launch asks and the player's switch allows it.

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Navigator.h"
#include "Game/state/GameVariables.h"
#include "app/CampaignDisplay.h"
#include "re_dodeziz/variable.h"

#include <gtest/gtest.h>

namespace {

TEST(CampaignDisplayTest, TheFilmShutsTheNavigatorsMenuUntilItEnds) {
    CSw3Navigator navigator;
    SW3Interface::Navigator = &navigator;
    navigator.SetMenuEnabled(true);
    CampaignDisplay::Instance().SetNavigatorFlag(false);
    EXPECT_FALSE(navigator.IsMenuEnabled());
    CampaignDisplay::Instance().SetNavigatorFlag(true);
    EXPECT_TRUE(navigator.IsMenuEnabled());
    SW3Interface::Navigator = nullptr;
    CampaignDisplay::Instance().SetNavigatorFlag(false); // without its panel: nothing to do
}

TEST(CampaignDisplayTest, TheRefillMarksNewUnitsOnlyWhenAskedAndAllowed) {
    const int kept = q4_highlightnewvehicles.GetInt();
    const struct {
        int allowed;
        bool asked;
        bool marked;
    } cases[] = {{1, true, true}, {1, false, false}, {0, true, false}, {0, false, false}};
    for (const auto& c : cases) {
        q4_highlightnewvehicles.SetInt(c.allowed);
        SW3Interface::SetHighlightNewVehicles(!c.marked); // the state before the refill
        CampaignDisplay::Instance().RefillVehicleBrowsers(c.asked);
        EXPECT_EQ(SW3Interface::GetHighlightNewVehicles(), c.marked) << c.allowed << " " << c.asked;
    }
    q4_highlightnewvehicles.SetInt(kept);
}

} // namespace
