// The first campaign mission as a player starts it: the real game headless on the build's
// media, the training switched off, the main menu's campaign of the first edition, its
// "New campaign" button, the loading page's start; then the mission runs on its own map:
// the opening flight ends in the first task and the squad drives in from its start points.

#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "Game/mission/missions/campaign/EMission01.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/variable.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"

namespace {

class CampaignMission01 : public freeplaytest::FreeplayGame {
protected:
    CampaignMission01() : FreeplayGame("m01play", 0.05f, 1) {}
};

TEST_F(CampaignMission01, ANewCampaignWithoutTheTrainingStartsTheFirstMissionOnItsMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    q4_tutorialenabled.SetBool(false);
    CSw3MainMenu::SelectEdition2012();
    SW3Interface::MainMenu->OpenCampaignGildra();
    CSw3CampaignMenu& menu = CSw3CampaignMenuGildra::Instance();
    ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return menu.IsAttached() && !menu.IsSliding(); }));
    auto* newCampaign = dynamic_cast<UIGeneralButton*>(menu.FindById("newcampaign"));
    ASSERT_NE(newCampaign, nullptr);
    newCampaign->Press(0);
    newCampaign->Release(0);
    CSw3LoadingPage* page = SW3Interface::LoadingPage;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunUntil(app, 20.0f, [&] {
        return page->IsAttached() && !page->GetStartButton(0)->IsDisabled();
    })) << "the first mission's map did not load";
    EXPECT_STREQ(GetScene()->mMapName.GetText(), "2012_m01");
    page->StartIfEnabled();
    EXPECT_FALSE(page->IsAttached());
    auto* mission = dynamic_cast<EMission01*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 1 runs its own script";
    // Every actor the script files is on the map.
    for (int32_t id : {mission->mBurningCar, mission->mCarEnter, mission->mCarSmash, mission->mCarSlice,
                       mission->mSmallAmbulance, mission->mAmbulance, mission->mFireEngine, mission->mVictim,
                       mission->mCameraman, mission->mCameramanPath, mission->mCrashSoundPoint})
        EXPECT_GE(id, 0);
    EXPECT_EQ(mission->mInjured.size(), 1u);
    EXPECT_EQ(mission->mPanic.size(), 3u);
    EXPECT_EQ(mission->mVehiclesToArrive, 3);
    EXPECT_GT(mission->mRain.mStart, 0.0f) << "the map starts in the rain";
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return mission->mActive; })) << "the opening flight did not end";
    EXPECT_NE(mission->GetObjectives().Find(BLString("M01_OBJECTIVE_01")), nullptr);
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] { return mission->mAllArrived; })) << "the squad did not arrive";
    EXPECT_EQ(mission->mVehiclesToArrive, 0);
    EXPECT_EQ(mission->CheckResult(), 0);
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
