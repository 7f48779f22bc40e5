// The 2013 pack's second mission as a player starts it: the real game headless on the
// build's media, the 2013 edition chosen in the main menu, its campaign menu listing the
// mission once the one before it is played, the mission started from the list and the
// loading page's start; then the mission runs on its own map with the clouds, their paths
// and the spark trees it files by name, its parameter file read whole, the opening flight
// over its camera locations, and it is not lost at its first result checks.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3MissionList.h"
#include "GUI/menus/CSw3CampaignMenu2013.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/addons/EMission2013_02.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "app/GameApp.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"
#include "tools/mediagen/pack2013_02manifest.h"

#include <cstring>
#include <string>

namespace {

class CampaignMission2013_02 : public campaigntest::CampaignGame {
protected:
    CampaignMission2013_02() : CampaignGame("q1302play") {}
};

TEST_F(CampaignMission2013_02, ThePacksMenuStartsTheGasAndMagmaFountainsOnTheirMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromPackMenu(app, 2013, EMission2013_02::kMissionIndex, "2013_m02"));
    auto* mission = dynamic_cast<EMission2013_02*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "the mission runs its own script";
    // The shipped file holds every key: the clouds and spark trees of the map are filed.
    ASSERT_TRUE(mission->GetInfo().IsLoaded());
    for (const auto& [key, value] : mediagen::Mission2013_02Parameters())
        EXPECT_FALSE(mission->GetInfo().GetAttribute(key.c_str(), "value").IsEmpty()) << key;
    ASSERT_EQ(mission->mClouds.size(), size_t(mediagen::kQ1302Clouds));
    for (const auto& [cloud, path] : mission->mClouds) {
        EXPECT_NE(GetScene()->FindActor(cloud), nullptr);
        EXPECT_NE(GetScene()->FindPath(path), nullptr) << "every cloud has its path";
    }
    EXPECT_EQ(mission->mSparkEffects.size(), 2u);
    auto* lava = dynamic_cast<EGenericObject*>(GetScene()->FindPlainObjectByName("fountain01_lava"));
    ASSERT_NE(lava, nullptr);
    EXPECT_TRUE(lava->mHidden);
    EXPECT_GT(mission->GetStatistic("Burning Objects"), 0) << "the sheds burn as the squad arrives";
    EXPECT_EQ(mission->mCutsceneState, EMission2013_02::kOpening);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == 0; }))
        << "the opening flight did not end";
    EXPECT_NE(mission->GetObjectives().Find(BLString("M2013_02_OBJECTIVE_01")), nullptr);
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(RunUntil(app, 3.0f, [&] {
        return GetRunningMission() != mission || mission->mFailReason != 0 || game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    EXPECT_EQ(mission->CheckResult(), 0);
    EXPECT_EQ(mission->mPhase, 0);
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
