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
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"
#include "tools/mediagen/pack2013_02manifest.h"

#include <cstring>
#include <string>

namespace {

class CampaignMission2013_02 : public freeplaytest::FreeplayGame {
protected:
    CampaignMission2013_02() : FreeplayGame("q1302play", 0.05f, 1) {}

    ::testing::AssertionResult StartFromPackMenu(GameApp& app) {
        if (app.Start(StartOptions{}, options) != EngineApp::kInitOk)
            return ::testing::AssertionFailure() << "the game did not start";
        q4_tutorialenabled.SetBool(false);
        ECampaignProgress* progress = GetCampaignProgress();
        // The pack's list goes up to the first mission not yet played.
        for (int32_t index = 0; index < EMission2013_02::kMissionIndex; ++index)
            if (const ECampaignMission* m = progress->FindMission(index); m && m->specialMission2013)
                progress->SetMissionResult(index, 80.0f, 1);
        CSw3MainMenu::SelectEdition2013();
        SW3Interface::MainMenu->OpenCampaign2013();
        CSw3CampaignMenu& menu = CSw3CampaignMenu2013::Instance();
        if (!RunUntil(app, 5.0f, [&] { return menu.IsAttached() && !menu.IsSliding(); }))
            return ::testing::AssertionFailure() << "the pack's campaign menu did not open";
        const ECampaignMission* entry = nullptr;
        for (int i = 0; UISw3MissionList* list = menu.GetList(); ++i) {
            const MissionListItem item = list->GetItem(i);
            if (!item.mission) break;
            if (item.mission->index == EMission2013_02::kMissionIndex) entry = item.mission;
        }
        if (!entry) return ::testing::AssertionFailure() << "the pack's menu does not list the mission";
        if (!entry->specialMission2013) return ::testing::AssertionFailure() << "not a 2013 mission";
        if (!menu.StartMission(entry, false))
            return ::testing::AssertionFailure() << "the menu did not start it";
        CSw3LoadingPage* page = SW3Interface::LoadingPage;
        if (!page) return ::testing::AssertionFailure() << "no loading page";
        if (!RunUntil(app, 20.0f,
                      [&] { return page->IsAttached() && !page->GetStartButton(0)->IsDisabled(); }))
            return ::testing::AssertionFailure() << "the mission's map did not load";
        const char* loaded = GetScene()->mMapName.GetText();
        if (!loaded || std::strcmp(loaded, "2013_m02") != 0)
            return ::testing::AssertionFailure() << "the map loaded is " << (loaded ? loaded : "none");
        page->StartIfEnabled();
        if (page->IsAttached()) return ::testing::AssertionFailure() << "the loading page took no Start";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(CampaignMission2013_02, ThePacksMenuStartsTheGasAndMagmaFountainsOnTheirMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromPackMenu(app));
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
