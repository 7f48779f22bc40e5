// The 2014 pack's second mission as a player starts it: the real game headless on the
// build's media, the 2014 edition's campaign menu listing the mission after the first,
// the mission started from it and the loading page's start; then the mission runs on its
// own map in rain with its parameter file read whole, its second scene held back, the
// opening flight over its camera locations; the first scene's fires put out bring the
// meteor, whose two flights end with the second scene shown and the clouds started; with
// every objective done the pack's progress window opens and its Continue wins.

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3CampaignMenu2014.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3ProgressWindows.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/addons/EMission2014_02.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "app/GameApp.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"
#include "tools/mediagen/pack2014_02manifest.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class CampaignMission2014_02 : public campaigntest::CampaignGame {
protected:
    CampaignMission2014_02() : CampaignGame("q1402play") {}
};

TEST_F(CampaignMission2014_02, ThePacksMenuStartsTheMeteorMissionAndItsProgressWindowWinsIt) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromPackMenu(app, 2014, EMission2014_02::kMissionIndex, "2014_m02"));
    auto* mission = dynamic_cast<EMission2014_02*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "the mission runs its own script";
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(mission->GetInfo().IsLoaded());
    for (const auto& [key, value] : mediagen::Mission2014_02Parameters())
        EXPECT_FALSE(mission->GetInfo().GetAttribute(key.c_str(), "value").IsEmpty()) << key;
    EXPECT_EQ(mission->mMeteor.mActionTimes.size(), 2u);
    // The map as the mission files it: the second scene hidden, the clouds with their
    // triggers, the spark groups, the impact zone.
    EScene* scene = GetScene();
    EXPECT_EQ(mission->mStageTwoIds.size(), 5u);
    for (int32_t id : mission->mStageTwoIds) {
        auto* object = dynamic_cast<EGenericObject*>(scene->FindActor(id));
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->mHidden) << object->GetNarrowName().GetText();
    }
    ASSERT_EQ(mission->mClouds.size(), 2u);
    for (const auto& cloud : mission->mClouds) {
        EXPECT_GE(cloud.mTriggerId, 0) << cloud.mName;
        EXPECT_EQ(cloud.mMemberIds.size(), 1u) << cloud.mName;
    }
    EXPECT_GE(mission->mImpactZoneId, 0);
    EXPECT_GE(mission->mSpecialRwId, 0);
    const std::vector<int32_t> waveTwo = mission->mWaveTwoIds;
    EXPECT_EQ(waveTwo.size(), 2u);
    EXPECT_GE(mission->mSparkGroups.FindOrAdd("spark02a").mReceiverId, 0);
    ASSERT_NE(scene->mRain, nullptr);
    EXPECT_GT(scene->mRain->GetIntensity(), 0.5f) << "it rains as the mission starts";
    EXPECT_GT(mission->GetStatistic("Burning Objects"), 0) << "the town burns as the squad arrives";
    EXPECT_EQ(mission->mCutsceneState, EMission2014_02::kOpeningFlight);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission2014_02::kNoCutscene; }))
        << "the opening flight did not end";
    EXPECT_NE(mission->GetObjectives().Find(BLString(EMission2014_02::kObjectiveFires)), nullptr);
    EXPECT_FALSE(RunUntil(app, 3.0f, [&] {
        return GetRunningMission() != mission || mission->GetFailList().IsAnyRaised() ||
               game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    // Water on the first scene's fires: the last one out brings the meteor.
    for (int32_t id : mission->mStageOneIds)
        if (auto* object = dynamic_cast<EGenericObject*>(scene->FindActor(id)))
            for (EFireObject* fire : object->mFireChildren)
                if (fire) fire->AddHeat(-100000.0f, 1.0f, nullptr);
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return mission->mMeteorStarted; }))
        << "the fires' end went unnoticed";
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] { return mission->mMeteorDone; }))
        << "the meteor's cutscene did not end";
    EXPECT_EQ(mission->mCutsceneState, EMission2014_02::kNoCutscene);
    EXPECT_TRUE(mission->mCloudsStarted);
    EXPECT_TRUE(mission->mWaveTwoReleased);
    for (int32_t id : mission->mStageTwoIds) {
        auto* object = dynamic_cast<EGenericObject*>(scene->FindActor(id));
        ASSERT_NE(object, nullptr);
        EXPECT_FALSE(object->mHidden) << object->GetNarrowName().GetText();
    }
    for (int32_t id : mission->mStageOneIds) {
        auto* object = dynamic_cast<EGenericObject*>(scene->FindActor(id));
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->mHidden) << "the first scene is gone";
    }
    EXPECT_NE(mission->GetObjectives().Find(BLString(EMission2014_02::kObjectiveContaminated)), nullptr);
    // The second wave drives in now; the rescue truck still waits for its injured.
    const auto shown = [&](int32_t id) {
        auto* object = dynamic_cast<EGenericObject*>(scene->FindActor(id));
        return object && !object->mHidden;
    };
    EXPECT_TRUE(RunUntil(app, 20.0f, [&] { return shown(waveTwo[0]) && shown(waveTwo[1]); }))
        << "the second wave did not come";
    EXPECT_FALSE(shown(mission->mSpecialRwId));
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
    // Every objective done: the pack's progress window opens, and its Continue wins.
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_FALSE(mission->GetFailList().IsAnyRaised());
    // The fires at the impact put out for good, as the squad would.
    for (auto* n = scene->mFireObjects.First(); n; n = scene->mFireObjects.Next(n))
        if (auto* fire = dynamic_cast<EFireObject*>(n->value); fire && fire->IsBurning()) fire->Extinguish();
    for (const char* objective : {EMission2014_02::kObjectiveFires, EMission2014_02::kObjectiveInjured,
                                  EMission2014_02::kObjectiveContaminated})
        mission->GetObjectives().SetDone(BLString(objective), true);
    // The supervisor's messages, whose end the window waits for, go on once the meteor's
    // bars have gone and the comlink is back.
    ASSERT_TRUE(RunUntil(app, 30.0f, [] { return !SW3Interface::IsIngameGuiHeldByCutscene(); }))
        << "the meteor's bars did not go";
    CSw3ProgressWindow2014* window = nullptr;
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] {
        window = SW3Interface::ProgressWindow2014;
        return window && window->IsAttached();
    })) << "the progress window did not open";
    ASSERT_NE(window->GetContinue(), nullptr);
    UIEvent proceed(0, window->GetContinue());
    UIManager::GetInstance()->BroadcastEvent(&proceed);
    EXPECT_TRUE(mission->mSucceeded);
    ASSERT_TRUE(RunUntil(app, 3.0f, [&] { return game->GetMissionResult() == 1; })) << "no success";
}

} // namespace
