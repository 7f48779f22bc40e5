// The 2014 pack's fourth mission as a player starts it: the real game headless on the
// build's media, the 2014 edition chosen in the main menu, its campaign menu listing the
// mission, the mission started from the list and the loading page's start; then the
// mission runs on its own map with its parameter file read whole, the fanatics hidden, the
// fence standing and the countdown on the navigator, the opening flight over its camera
// locations; with no fire burning and nobody injured the rocket launches in its cutscene,
// climbs, and the mission is won.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3MissionList.h"
#include "GUI/hud/CSw3HelpTextWindow.h"
#include "GUI/menus/CSw3CampaignMenu2014.h"
#include "GUI/menus/CSw3EndScreens.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3LocalCampaignHighscore.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/addons/EMission2014_04.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "app/GameApp.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"
#include "tools/mediagen/pack2014_04manifest.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

class CampaignMission2014_04 : public campaigntest::CampaignGame {
protected:
    CampaignMission2014_04() : CampaignGame("q1404play") {}
};

TEST_F(CampaignMission2014_04, ThePacksMenuStartsTheRocketLaunchAndTheLaunchWinsIt) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromPackMenu(app, 2014, EMission2014_04::kMissionIndex, "2014_m04"));
    auto* mission = dynamic_cast<EMission2014_04*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "the mission runs its own script";
    // As in a new campaign of the edition (the switch is kept in the configuration).
    q4_showFireHelicopterHint.SetBool(true);
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(mission->GetInfo().IsLoaded());
    for (const auto& [key, value] : mediagen::Mission2014_04Parameters())
        EXPECT_FALSE(mission->GetInfo().GetAttribute(key.c_str(), "value").IsEmpty()) << key;
    EXPECT_FLOAT_EQ(mission->mFanaticMoveSpeed, 3.0f);
    // The map's named things, filed.
    EXPECT_EQ(mission->mFanaticIds.size(), 13u);
    for (int32_t id : mission->mFanaticIds) {
        auto* fanatic = dynamic_cast<EPerson*>(GetScene()->FindPerson(id));
        ASSERT_NE(fanatic, nullptr);
        EXPECT_TRUE(fanatic->mHidden);
        EXPECT_EQ(fanatic->GetRoleType(), EPerson::kRoleGangster);
    }
    EXPECT_EQ(mission->mGateGroups.size(), 3u);
    EXPECT_EQ(mission->mStageTwoIds.size(), 3u);
    EXPECT_NE(mission->mRocketTowerId, -1);
    EXPECT_NE(mission->mExplosionAreaId, -1);
    EXPECT_NE(mission->mBombSites[0].mTriggerId, -1);
    EXPECT_NE(mission->mBombSites[1].mTriggerId, -1);
    EXPECT_NE(mission->mFanaticWarningTriggerId, -1);
    EXPECT_NE(GetScene()->FindStartEntryPointByName("later_cars"), nullptr);
    EXPECT_EQ(mission->mCutsceneState, EMission2014_04::kOpening);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission2014_04::kNoCutscene; }))
        << "the opening flight did not end";
    EXPECT_NE(mission->GetObjectives().Find(BLString(EMission2014_04::kObjectiveFires)), nullptr);
    EXPECT_FALSE(mission->GetFailList().IsAnyRaised());
    // The help pages that open (the new units', then the fire-fighting helicopter's once the
    // new-unit hint has spoken) the player reads and closes.
    CSw3HelpTextWindow* help = SW3Interface::HelpText;
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] {
        const bool open = help->IsAttached() && !help->IsHidden();
        if (open) help->Close();
        return mission->mFireHeliHelpShown && !open;
    })) << "no help page for the fire-fighting helicopter";
    EXPECT_FALSE(q4_showFireHelicopterHint.GetBool());
    ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return !game->IsPaused(); })) << "the game stays paused";
    // Nothing burns and nobody is hurt: the launch follows once the supervisor has spoken.
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] {
        return mission->mRocketRising || game->GetMissionResult() != 0;
    })) << "the launch did not begin";
    EGenericObject* rocket = nullptr;
    for (int32_t id : mission->mStageTwoIds)
        if (auto* o = dynamic_cast<EGenericObject*>(GetScene()->FindActor(id));
            o && o->GetName().Compare(u"s2_rocket") == 0)
            rocket = o;
    ASSERT_NE(rocket, nullptr);
    const float start = rocket->mPosition.z;
    float highest = start;
    bool failed = false;
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] {
        if (game->GetMissionResult() != 0 || GetRunningMission() != mission) return true;
        highest = std::max(highest, rocket->mPosition.z);
        failed = failed || mission->GetFailList().IsAnyRaised();
        return false;
    })) << "the launch did not end";
    EXPECT_EQ(game->GetMissionResult(), 1) << "the mission is won by the launch";
    EXPECT_GT(highest, start + 100.0f) << "the rocket climbs";
    EXPECT_FALSE(failed);
    // The result is kept in the campaign, and as the pack's last mission its results lead
    // to the pack's end screen rather than to a next mission.
    ECampaignProgress* progress = GetCampaignProgress();
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return progress->GetScore(EMission2014_04::kMissionIndex) >= 0; }))
        << "the result was not kept";
    EXPECT_EQ(progress->GetFollowingMissionIndex(), -1);
    CSw3LocalCampaignHighscore::Instance().OnContinue();
    ASSERT_NE(SW3Interface::EndScreen2014, nullptr);
    EXPECT_TRUE(RunUntil(app, 5.0f, [&] { return SW3Interface::EndScreen2014->IsAttached(); }))
        << "the 2014 pack's end screen did not come";
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
