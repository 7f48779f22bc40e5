// The seventh campaign mission as a player starts it from the campaign menu: the real
// game headless on the build's media, the mission's entry of the campaign started from
// the menu, the loading page's start; then the mission runs on its own map of burning
// towers with everything its script looks up there, fires already burning, and is not
// lost at its first result checks.

#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/campaign/EMission07.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/variable.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"

#include <string>

namespace {

class CampaignMission07 : public campaigntest::CampaignGame {
protected:
    CampaignMission07() : CampaignGame("m07play") {}
};

TEST_F(CampaignMission07, TheCampaignMenuStartsTheBurningTowersOnTheirMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission07::kMissionIndex, "2012_m07"));
    auto* mission = dynamic_cast<EMission07*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 7 runs its own script";
    // Everything the script files is on the map.
    for (int part = 0; part < 3; ++part) {
        EXPECT_NE(mission->mTowerOnePartIds[part], -1) << part;
        EXPECT_NE(mission->mTowerTwoPartIds[part], -1) << part;
    }
    for (int32_t id : mission->mBridgeIds) EXPECT_NE(id, -1);
    for (int32_t id : mission->mWalkFireIds) EXPECT_NE(id, -1);
    for (const std::vector<int32_t>* list :
         {&mission->mMeltT1P1Ids, &mission->mMeltT1P2Ids, &mission->mMeltT2P1Ids, &mission->mMeltT2P2Ids,
          &mission->mMeltB1Ids, &mission->mMeltB2Ids})
        EXPECT_EQ(list->size(), 2u);
    EXPECT_EQ(mission->mTutorialSegmentId, mission->mTowerOnePartIds[1]) << "the shipped file names part 2";
    EXPECT_EQ(mission->mStartVehicleCount, 5);
    // The map starts with fires burning: the first tower's lowest part among them.
    auto* part = dynamic_cast<EGenericObject*>(GetScene()->FindObject(mission->mTowerOnePartIds[0]));
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(part->HasBurningFireObject());
    // Its first fire burns: the piece of that fire's number melts, the other does not.
    for (int32_t id : mission->mMeltT1P1Ids) {
        auto* piece = dynamic_cast<EGenericObject*>(GetScene()->FindObject(id));
        ASSERT_NE(piece, nullptr);
        const std::string name = piece->GetNarrowName().GetText();
        const bool melting = piece->mCurrentAnimation && piece->mCurrentAnimation->mName == BLString("melt");
        EXPECT_EQ(melting, name.back() == '1') << name;
    }
    EXPECT_TRUE(mission->mCutsceneRunning);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mObjectivesSet; }))
        << "the opening flight did not end";
    EXPECT_GT(mission->GetStatistic("Burning Objects"), 0);
    EXPECT_GE(mission->mInitialInjured, 1) << "the woman hurt at the second tower";
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(RunUntil(app, 4.0f, [&] {
        return GetRunningMission() != mission || mission->mFailReason != EMission07::kNotFailed ||
               game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_EQ(mission->CheckResult(), 0);
    EXPECT_FALSE(mission->GetObjectives().IsDone(BLString("M07_OBJECTIVE_01")));
    EXPECT_FALSE(mission->GetObjectives().IsDone(BLString("M07_OBJECTIVE_02")));
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
