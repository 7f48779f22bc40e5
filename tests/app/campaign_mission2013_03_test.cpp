// The 2013 pack's third mission as a player plays it: the real game headless on the
// build's media, the 2013 edition chosen, the pack's campaign menu listing the mission once
// the two before it are played, the mission started from it and the loading page's Start;
// then the mission runs on its own map with everything it files by name (the bombs, the
// extremists, the convoy, the rocket attack's objects, paths, areas and triggers), the
// opening flight ends in the bombs' objective, the bombs are made safe and the extremists
// arrested, the approach flight shows the convoy, which drives in along its paths until its
// lead reaches "startcutscene", the shot and the wheel scene run into the convoy phase; the
// shooter arrested, the injured cared for and the fires out, the pack's progress window
// opens at its third stage and its Continue wins the mission, whose result the campaign
// keeps, and the pack's next mission opens.

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3DerrickWindow.h"
#include "GUI/menus/CSw3ProgressWindows.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2013_03.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "app/GameApp.h"
#include "tests/app/campaign_start.h"
#include "tests/support/consolemark.h"
#include "tests/support/missions/winrecipes.h"
#include "ui/core/UIEvent.h"

#include <string>

namespace {

using M03 = EMission2013_03;

class CampaignMission2013_03 : public campaigntest::CampaignGame {
protected:
    CampaignMission2013_03() : CampaignGame("q1303play") {}
};

TEST_F(CampaignMission2013_03, ThePacksMenuStartsTheOilFieldAndItIsWonThroughTheConvoyPhase) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromPackMenu(app, 2013, M03::kMissionIndex, "2013_m03"));
    auto* mission = dynamic_cast<M03*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 18 runs its own script";
    ASSERT_TRUE(mission->GetInfo().IsLoaded()) << "the shipped missionq13_03.xml";
    // Everything the script files is on the map.
    for (int32_t id : mission->mBombIds) EXPECT_GE(id, 0);
    EXPECT_EQ(mission->mAttackers.size(), 4u);
    ASSERT_EQ(mission->mConvoyIds.size(), 3u);
    const M03::RocketSceneObjects& r = mission->mRocketScene;
    for (int32_t id : {r.mShooterId, r.mShooterPathId, r.mRocketId, r.mRocketPathId, r.mLauncherId,
                       r.mHouseActionId, mission->mTeleportAwayId, mission->mTeleportToId,
                       mission->mStartCutsceneTriggerId, mission->mEscapeTriggerId})
        EXPECT_GE(id, 0);
    for (const auto& effects : r.mEffectIds) EXPECT_EQ(effects.size(), 1u);
    EXPECT_NE(GetScene()->FindPathByNameA("teroroist_escapepath"), nullptr);
    EXPECT_EQ(mission->mW2VehicleIds.size(), 1u);
    EXPECT_EQ(mission->mW3VehicleIds.size(), 1u);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == M03::kNoCutscene; }))
        << "the opening flight did not end";
    EXPECT_NE(mission->GetObjectives().Find(BLString("MX03_OBJECTIVE_01")), nullptr);
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(RunUntil(app, 3.0f,
                          [&] {
                              return GetRunningMission() != mission || mission->mFailReason > 0 ||
                                     game->GetMissionResult() != 0;
                          }))
        << "the mission ended on its own (reason " << mission->mFailReason << ")";

    // The bombs made safe as each use reports its end, the second phase, and the
    // extremists loaded into the patrol car one by one.
    ASSERT_NE(missionkit::Resolve<EPerson>(mission->mTechnicianIds[0]), nullptr);
    missionwin::MakeBombsSafe(*mission);
    EXPECT_TRUE(mission->GetObjectives().IsDone(BLString("MX03_OBJECTIVE_01")));
    EXPECT_TRUE(mission->mSecondPhase);
    EVehicle* patrol = missionwin::FindPatrolCar();
    ASSERT_NE(patrol, nullptr);
    patrol->SetTransportCapacity(8, true);
    std::vector<int32_t> extremists;
    for (const M03::AttackerRecord& record : mission->mAttackers) extremists.push_back(record.mPersonId);
    for (int32_t id : extremists) {
        auto* person = missionkit::Resolve<EPerson>(id);
        ASSERT_NE(person, nullptr);
        patrol->AddTransport(person);
        RunUntil(app, 0.2f, [] { return false; });
    }
    EXPECT_TRUE(mission->mAttackers.empty());
    EXPECT_EQ(mission->mCutsceneState, M03::kRocketFlight) << "the fourth arrest brings the approach";
    // The approach flight over its camera locations shows the convoy; it drives in until
    // its lead reaches the trigger, and the shot and the wheel scene end in the convoy phase.
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return mission->mConvoyShown; })) << "the approach did not end";
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return mission->mCutsceneState == M03::kWheelFlight; }))
        << "the convoy's lead did not reach startcutscene";
    // The shooter kneels and aims with a launcher of his own.
    auto* shooter = missionkit::Resolve<EPerson>(r.mShooterId);
    ASSERT_NE(shooter, nullptr);
    EXPECT_TRUE(shooter->HasAnimation("rocketlauncher_aming") &&
                shooter->HasAnimation("rocketlauncher_idle"));
    // The shot's end reaches the tag that brings the wheel down while the scene still
    // shows it: the standing wheel goes, the falling one plays its fall.
    ASSERT_FALSE(r.mWheelActionIds.empty());
    const int32_t wheelId = r.mWheelActionIds.front();
    ASSERT_NE(missionkit::Resolve<EGenericObject>(wheelId), nullptr);
    bool fellInScene = false;
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] {
        auto* wheel = missionkit::Resolve<EGenericObject>(wheelId);
        const bool falling = wheel && !wheel->mHidden && wheel->mCurrentAnimation &&
                             wheel->mCurrentAnimation->mName.Compare("action") == 0;
        fellInScene = fellInScene || (falling && mission->mCutsceneState == M03::kWheelFlight);
        return mission->mConvoyPhase;
    })) << "the wheel scene did not end";
    EXPECT_TRUE(fellInScene) << "the wheel scene closed without the fall";
    EXPECT_EQ(mission->mCutsceneState, M03::kNoCutscene);
    EXPECT_NE(mission->GetObjectives().Find(BLString("MX03_OBJECTIVE_06")), nullptr);
    EXPECT_FALSE(
        RunUntil(app, 2.0f, [&] { return mission->mFailReason > 0 || game->GetMissionResult() != 0; }))
        << "lost after the wheel scene (reason " << mission->mFailReason << ")";

    // The shooter arrested, the injured cared for and carried off, the fires put out.
    ASSERT_NE(missionkit::Resolve<EPerson>(r.mShooterId), nullptr);
    missionwin::ArrestTheShooter(*mission);
    EXPECT_TRUE(mission->GetObjectives().IsDone(BLString("MX03_OBJECTIVE_06")));
    mission->SubtractStatistic("Injured Persons", mission->GetStatistic("Injured Persons"));
    EScene* scene = GetScene();
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
        if (auto* object = dynamic_cast<EGenericObject*>(n->value))
            for (EFireObject* fire : object->mFireChildren)
                if (fire && fire->IsBurning()) fire->AddHeat(-100000.0f, 1.0f, nullptr);
    CSw3ProgressWindow2013* window = nullptr;
    ASSERT_TRUE(RunUntil(app, 20.0f,
                         [&] {
                             window = SW3Interface::ProgressWindow2013;
                             return window && window->IsAttached();
                         }))
        << "the progress window did not open (reason " << mission->mFailReason << ")";
    EXPECT_EQ(window->GetStage(), 2);
    EXPECT_EQ(mission->mProgressPercent, 100);
    ASSERT_NE(window->GetContinue(), nullptr);
    UIEvent proceed(0, window->GetContinue());
    window->OnEvent(&proceed);
    EXPECT_TRUE(mission->mSucceeded);
    ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return game->GetMissionResult() == 1; })) << "no success";
    // The campaign keeps the result, and the pack goes on with its next mission.
    ECampaignProgress* progress = GetCampaignProgress();
    ASSERT_TRUE(RunUntil(app, 20.0f, [&] { return !progress->IsMissionUnplayed(M03::kMissionIndex); }))
        << "the result was not kept";
    const ECampaignMission* next = progress->FindMission(M03::kMissionIndex + 1);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->specialMission2013);
    EXPECT_TRUE(progress->IsMissionUnplayed(next->index));
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
