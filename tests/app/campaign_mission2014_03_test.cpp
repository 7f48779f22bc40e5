// The 2014 pack's third mission as a player starts it: the real game headless on the
// build's media, the 2014 edition chosen in the main menu, its campaign menu listing the
// mission, the mission started from the list and the loading page's start; then the
// meteor shower runs on its own map with its parameter file read whole, the quarter filed
// by name (the spark chains, the trapped kept under their debris, the square of the second
// meteor and its effects), the opening flight over its camera locations, and it is not lost
// at its first result checks. With every objective done the pack's progress window opens
// and its Continue wins the mission; the campaign keeps the result.

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3AchievementWindow.h"
#include "GUI/menus/CSw3ProgressWindows.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2014_03.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/Supervisor.h"
#include "Game/state/GameState.h"
#include "app/GameApp.h"
#include "tests/app/campaign_start.h"
#include "tests/support/consolemark.h"
#include "tools/mediagen/pack2014_03manifest.h"
#include "ui/core/UIManager.h"

#include <string>

namespace {

using M1403 = EMission2014_03;

class CampaignMission2014_03 : public campaigntest::CampaignGame {
protected:
    CampaignMission2014_03() : CampaignGame("q1403play") {}
};

TEST_F(CampaignMission2014_03, ThePacksMenuStartsTheMeteorShowerAndItsProgressWindowWinsIt) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromPackMenu(app, 2014, M1403::kMissionIndex, "2014_m03"));
    auto* mission = dynamic_cast<M1403*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 23 runs its own script";
    ASSERT_TRUE(mission->GetInfo().IsLoaded()) << "the shipped missionq14_03.xml";
    for (const auto& [key, value] : mediagen::Mission2014_03Parameters())
        EXPECT_FALSE(mission->GetInfo().GetAttribute(key.c_str(), "value").IsEmpty()) << key;
    EXPECT_EQ(mission->mMaxBurningHouses, 6);
    // The quarter as the script files it.
    for (int32_t id : {mission->mMeteorWarningId, mission->mMeteorImpactId, mission->mMeteorSmokeId,
                       mission->mMeteorBlockId, mission->mMeteorBlockAreaId})
        EXPECT_GE(id, 0);
    EXPECT_NE(dynamic_cast<EVirtualObject*>(GetScene()->FindActor(mission->mMeteorBlockId)), nullptr);
    EXPECT_EQ(mission->mWaveOneIds.size(), 2u);
    EXPECT_EQ(mission->mWaveTwoIds.size(), 1u);
    EXPECT_EQ(mission->mStageOneIds.size(), 2u);
    EXPECT_EQ(mission->mStageTwoIds.size(), 2u);
    EXPECT_EQ(mission->mFireStarterIds.size(), 2u);
    int chains = 0;
    for (const EMissionObjectGroup& group : mission->mSparkGroups.GetGroups()) {
        EXPECT_GE(group.mStartId, 0) << group.mName.GetText();
        EXPECT_GE(group.mReceiverId, 0) << group.mName.GetText();
        EXPECT_EQ(group.mMemberIds.size(), 1u) << group.mName.GetText();
        EXPECT_GT(group.mDelay, 0.0f) << group.mName.GetText();
        ++chains;
    }
    EXPECT_EQ(chains, 4);
    // Of the seven trapped, 2 + 1 + 1 stay under their debris, flagged until freed.
    int trapped = 0;
    for (auto* n = GetScene()->mPersons.First(); n; n = GetScene()->mPersons.Next(n))
        if (auto* p = dynamic_cast<EPerson*>(n->value);
            p && std::string(p->GetNarrowName().GetText()).rfind("recoverable", 0) == 0) {
            ++trapped;
            EXPECT_TRUE(p->mObjectFlags & M1403::kFlagHiddenUntilShown);
        }
    EXPECT_EQ(trapped, 4);
    EXPECT_GT(mission->GetStatistic("Burning Houses") + mission->GetStatistic("Burning Objects"), 0)
        << "the quarter burns as the squad arrives";
    EXPECT_EQ(mission->mCutsceneState, M1403::kOpeningFlight);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == M1403::kNoCutscene; }))
        << "the opening flight did not end";
    const EObjective* freed = mission->GetObjectives().Find(BLString("M2014_03_OBJECTIVE_01"));
    ASSERT_NE(freed, nullptr);
    EXPECT_EQ(freed->mTotal, 4) << "the four kept under the debris";
    EXPECT_NE(mission->GetObjectives().Find(BLString("M2014_03_OBJECTIVE_02")), nullptr);
    EXPECT_NE(mission->GetObjectives().Find(BLString("M2014_03_OBJECTIVE_03")), nullptr);
    EXPECT_NE(mission->GetTimers().Find(BLString("spark01a_timer")), nullptr) << "the first chain runs";
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(RunUntil(app, 3.0f, [&] {
        return GetRunningMission() != mission || mission->GetFailList().IsAnyRaised() ||
               game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_EQ(mission->CheckResult(), 0);
    EXPECT_FALSE(mission->GetObjectives().AreAllDone()) << "the quarter burns and people are trapped";
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
    // The second meteor announced (its warning brought forward): the marker shows and the
    // countdown runs on the game's own timers.
    mission->GetTimers().AddTimer(BLString("meteor_warning"), 1, 0.2f);
    mission->GetTimers().StartTimer(BLString("meteor_warning"));
    ASSERT_TRUE(RunUntil(app, 3.0f, [&] { return mission->mMeteorWarningGiven; })) << "no warning";
    auto* marker = dynamic_cast<EGenericObject*>(GetScene()->FindActor(mission->mMeteorWarningId));
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->mHidden);
    EXPECT_TRUE(RunUntil(app, 3.0f, [&] { return mission->mMeteorCountdown < 240.0f; })) << "no countdown";
    // Every objective done: the achievement first, then the pack's progress window at the
    // meteor's second picture, whose Continue wins the mission.
    // Water on every fire as the squad gives it, the trapped freed and the injured cared for.
    const auto douse = [] {
        for (auto* n = GetScene()->mGameObjects.First(); n; n = GetScene()->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value))
                for (EFireObject* fire : object->mFireChildren)
                    if (fire && fire->mBurning) fire->AddHeat(-100000.0f, 1.0f, nullptr);
    };
    douse();
    mission->mBlockedRemaining = 0;
    mission->GetObjectives().SetDone(BLString("M2014_03_OBJECTIVE_02"), true);
    // A win without anybody's life at a tenth (the injured lose life as the time goes by)
    // brings achievement 40: its window waits for its Continue before the progress window.
    CSw3AchievementWindow* achievement = SW3Interface::AchievementWindow;
    ASSERT_NE(achievement, nullptr);
    const auto progressOpen = [] {
        return SW3Interface::ProgressWindow2014 && SW3Interface::ProgressWindow2014->IsAttached();
    };
    // The supervisor first says what was done.
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] {
        douse();
        return GetMissionScriptDisplay()->IsAchievementShowing() || progressOpen();
    })) << "neither the achievement nor the progress window came";
    const bool awarded = GetMissionScriptDisplay()->IsAchievementShowing();
    if (awarded) {
        EXPECT_FALSE(progressOpen()) << "the progress window waits for the achievement's";
        ASSERT_NE(achievement->GetContinue(), nullptr);
        UIEvent close(0, achievement->GetContinue());
        UIManager::GetInstance()->BroadcastEvent(&close);
    }
    if (awarded)
        EXPECT_TRUE(GetAchievements()->IsAchieved(M1403::kAchievement));
    else
        EXPECT_FALSE(mission->mNoPersonCritical)
            << "only a life fallen to a tenth keeps the achievement back";
    CSw3ProgressWindow2014* window = nullptr;
    ASSERT_TRUE(RunUntil(app, 30.0f,
                         [&] {
                             douse();
                             window = SW3Interface::ProgressWindow2014;
                             return window && window->IsAttached();
                         }))
        << "the progress window did not open: objectives "
        << mission->GetObjectives().IsDone(BLString("M2014_03_OBJECTIVE_01"))
        << mission->GetObjectives().IsDone(BLString("M2014_03_OBJECTIVE_02"))
        << mission->GetObjectives().IsDone(BLString("M2014_03_OBJECTIVE_03")) << ", burning "
        << mission->GetStatistic("Burning Houses") << "/" << mission->GetStatistic("Burning Objects") << "/"
        << mission->GetStatistic("Burning Vehicles") << ", injured "
        << mission->GetStatistic("Injured Persons") << ", messages " << Supervisor::GetQueue().size()
        << ", cutscene " << mission->mCutsceneState << ", achievement "
        << GetMissionScriptDisplay()->IsAchievementShowing();
    EXPECT_EQ(game->GetMissionResult(), 0) << "the window waits for the player";
    ASSERT_NE(window->GetContinue(), nullptr);
    UIEvent proceed(0, window->GetContinue());
    UIManager::GetInstance()->BroadcastEvent(&proceed);
    EXPECT_TRUE(mission->mSucceeded);
    ASSERT_TRUE(RunUntil(app, 3.0f, [&] { return game->GetMissionResult() == 1; })) << "no success";
    ECampaignProgress* progress = GetCampaignProgress();
    ASSERT_TRUE(RunUntil(app, 20.0f, [&] { return progress->GetEfficiency(M1403::kMissionIndex) >= 0.0f; }))
        << "the campaign did not keep the result";
}

} // namespace
