// The minimap icon layer: routes kept as given, a factor of 1.0 for every route while it
// is inactive (which it always is), the game time it is given added up.

#include "GUI/hud/CSw3MinimapIcons.h"

#include <gtest/gtest.h>

namespace {

TEST(MinimapIcons, EveryRouteFactorIsOneSoTheArrivalDelayFollowsTheSpeedAlone) {
    CSw3MinimapIcons icons;
    EXPECT_TRUE(icons.Init());
    icons.SetRoute(2, {{1.0f, 2.0f}, {3.0f, 4.0f}});
    for (int route : {-1, 0, 1, 2, 3}) {
        EXPECT_FLOAT_EQ(icons.GetRouteFactor(route), 1.0f) << route;
        // The order stack's arrival delay: factor / (speed / 3.5).
        EXPECT_FLOAT_EQ(icons.GetRouteFactor(route) / (7.0f / 3.5f), 0.5f) << route;
    }
    EXPECT_FALSE(icons.IsActive());
    icons.ShowDispatch(0, 9, 0, 0.5f);
    icons.Update();
    EXPECT_FALSE(icons.OnEvent(nullptr));
}

TEST(MinimapIcons, RoutesAreCopiedEmptiedAndKeptWithinTheirThreePlaces) {
    CSw3MinimapIcons icons;
    std::vector<CSw3MinimapIcons::Point> land = {{10.0f, 20.0f}, {30.0f, 40.0f}, {50.0f, 60.0f}};
    icons.SetRoute(0, land);
    land.clear();
    ASSERT_EQ(icons.GetRoute(0).size(), 3u) << "a copy, not the caller's list";
    EXPECT_FLOAT_EQ(icons.GetRoute(0)[2].y, 60.0f);
    icons.SetRoute(0, {});
    EXPECT_TRUE(icons.GetRoute(0).empty());
    icons.SetRoute(3, {{1.0f, 1.0f}});
    icons.SetRoute(-1, {{1.0f, 1.0f}});
    for (int route : {1, 2, 3, -1}) EXPECT_TRUE(icons.GetRoute(route).empty()) << route;
}

TEST(MinimapIcons, TheGameTimeAddsUp) {
    CSw3MinimapIcons icons;
    for (int i = 0; i < 20; ++i) icons.AdvanceTime(0.05f);
    EXPECT_NEAR(icons.GetAccumulatedTime(), 1.0f, 1e-5f);
    icons.Update();
    EXPECT_NEAR(icons.GetAccumulatedTime(), 1.0f, 1e-5f) << "an inactive layer keeps it";
}

} // namespace
