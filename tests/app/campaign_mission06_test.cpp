// The sixth campaign mission as a player starts it from the campaign menu: the real game
// headless on the build's media, the mission's entry started from the menu, the loading
// page's start; then the riot runs on its own map with everything its script looks up
// there, the squad's vehicles driving in, and is not lost at its first result checks.

#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/campaign/EMission06.h"
#include "Game/persons/EPerson.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/variable.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"

namespace {

class CampaignMission06 : public campaigntest::CampaignGame {
protected:
    CampaignMission06() : CampaignGame("m06play") {}
};

TEST_F(CampaignMission06, TheCampaignMenuStartsTheRiotOnItsMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission06::kMissionIndex, "2012_m06"));
    auto* mission = dynamic_cast<EMission06*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 6 runs its own script";
    // Everything the script files is on the map.
    EXPECT_EQ(mission->mRingleadersTotal, 2);
    EXPECT_EQ(mission->mDemonstrators.size(), 4u);
    EXPECT_EQ(mission->mSignDemonstrators.size(), 2u);
    EXPECT_EQ(mission->mPlunderersTotal, 3);
    EXPECT_EQ(mission->mMolotovCars.size(), 4u);
    auto* van = dynamic_cast<EVehicle*>(GetScene()->FindActor(mission->mVan));
    ASSERT_NE(van, nullptr) << "the plunderers' van";
    EXPECT_EQ(van->GetPassengerCapacity(), 5);
    EXPECT_GE(mission->mShopEntrance, 0);
    EXPECT_GE(mission->mPermanentFire, 0);
    EXPECT_EQ(mission->mSquadVehiclesToArrive, 4) << "the squad drives in; the replacements wait";
    for (const char* name : {"zielpunkt_pluenderer"})
        EXPECT_NE(GetScene()->FindVirtualObjectByName(name), nullptr) << name;
    for (const char* name : {"rf_fluchtweg01", "rf_fluchtweg02", "OutPlundercar", "escapep", "levelout1",
                             "levelout2", "levelout3"})
        EXPECT_NE(GetScene()->FindPathByNameA(name), nullptr) << name;
    EXPECT_EQ(mission->mCutsceneState, EMission06::kOpeningFlight);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission06::kNoCutscene; }))
        << "the opening flight did not end";
    EXPECT_NE(mission->GetObjectives().Find(BLString("M06_OBJECTIVE_01")), nullptr);
    EXPECT_TRUE(mission->mResistanceStarted);
    EXPECT_GE(mission->mResistanceSound, 0) << "the marchers' chant plays";
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(RunUntil(app, 4.0f, [&] {
        return GetRunningMission() != mission || mission->mFailReason != EMission06::kNotFailed ||
               game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_EQ(mission->mFailReason, EMission06::kNotFailed);
    EXPECT_EQ(mission->CheckResult(), 0);
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
