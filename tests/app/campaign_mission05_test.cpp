// The fifth campaign mission as a player starts it from the campaign menu: the real game
// headless on the build's media, the mission's entry of the campaign started from the
// menu, the loading page's start; then the mission runs on its own river map with
// everything its script looks up there, its divers and motor boats, and is not lost at
// its first result checks.

#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/campaign/EMission05.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/liquid.h"
#include "re_dodeziz/variable.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"

namespace {

class CampaignMission05 : public campaigntest::CampaignGame {
protected:
    CampaignMission05() : CampaignGame("m05play") {}
};

TEST_F(CampaignMission05, TheCampaignMenuStartsTheRiverDisasterOnItsMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission05::kMissionIndex, "2012_m05"));
    auto* mission = dynamic_cast<EMission05*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 5 runs its own script";
    // Everything the script files is on the map.
    EXPECT_EQ(mission->mCarsTotal, 4);
    for (const EMission05::SunkenCar& car : mission->mSunkenCars) EXPECT_GE(car.mEffect, 0);
    EXPECT_EQ(mission->mCrewTotal, 3);
    EXPECT_EQ(mission->mHighriseTotal, 2);
    EXPECT_EQ(mission->mDrowningTotal, 6);
    EXPECT_EQ(mission->mMotorBoats, 2);
    // The two on the quay and the one the waiting boat transporter brings (a vehicle from
    // the map takes one of each kind its seats offer, the diver among them).
    EXPECT_EQ(mission->mDiversFit, 3) << "the divers can dive";
    EXPECT_EQ(mission->mExplosions.size(), 2u);
    EXPECT_EQ(mission->mShipEffects.size(), 1u);
    for (int32_t id : {mission->mCargoShip, mission->mHintTrigger, mission->mCollidingShip, mission->mWhirl,
                       mission->mJump[0], mission->mJump[1], mission->mJump[2]})
        EXPECT_NE(GetScene()->FindActor(id), nullptr);
    for (int part = 0; part < EMission05::kParts; ++part)
        EXPECT_NE(GetScene()->FindActor(mission->mParts[part]), nullptr) << part;
    for (const char* path : {"strudel", "strudel_FMB", "kollisionsschiff", "ertrunkener07", "gut04"})
        EXPECT_NE(GetScene()->FindPathByNameA(path), nullptr) << path;
    EXPECT_GT(mission->mRain.mStart, 0.0f) << "the map starts in the rain";
    EXPECT_EQ(mission->mCutsceneState, EMission05::kOpeningFlight);
    // The drowning float at the river's surface, in its water, while the sunken cars lie
    // under it on the bed.
    auto* river = dynamic_cast<ELiquid*>(GetScene()->FindLiquidByName("river"));
    ASSERT_NE(river, nullptr);
    ASSERT_TRUE(RunUntil(app, 2.0f, [&] {
        auto* first = dynamic_cast<EPerson*>(GetScene()->FindPersonByName("ertrunkener03"));
        return first && first->mInDeepWater;
    }));
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "ertrunkener0" + std::to_string(i);
        auto* p = dynamic_cast<EPerson*>(GetScene()->FindPersonByName(name.c_str()));
        ASSERT_NE(p, nullptr) << name;
        EXPECT_NEAR(p->mPosition.z, river->GetSurfaceZ() + ELiquid::kSurfaceLift, 1.0f) << name;
        EXPECT_TRUE(p->mInDeepWater) << name;
        EXPECT_EQ(p->GetRoleType(), EPerson::kRoleDrowning) << name;
    }
    for (const EMission05::SunkenCar& car : mission->mSunkenCars)
        if (auto* v = dynamic_cast<EVehicle*>(GetScene()->FindActor(car.mCar)))
            EXPECT_LT(v->mPosition.z, river->GetSurfaceZ()) << "a sunken car floats";
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission05::kNoCutscene; }))
        << "the opening flight did not end";
    EXPECT_TRUE(mission->mActive);
    EXPECT_NE(mission->GetObjectives().Find(BLString("M05_OBJECTIVE_01")), nullptr);
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(RunUntil(app, 4.0f, [&] {
        return GetRunningMission() != mission || mission->mFailReason != EMission05::kNotFailed ||
               game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_EQ(mission->mFailReason, EMission05::kNotFailed);
    EXPECT_EQ(mission->CheckResult(), 0);
    // The freighter's crew stands on its deck: as it starts to sink, the ray under each
    // finds it and all three are sent to jump.
    mission->OnTimer("SinkingShipTime", 0.0f);
    ASSERT_TRUE(RunUntil(app, 2.0f, [&] { return mission->mCrewSentToWater; }));
    int sent = 0;
    for (const EMission05::CrewMember& member : mission->mCrew)
        if (auto* p = dynamic_cast<EPerson*>(GetScene()->FindActor(member.mPerson));
            p && (p->HasAction("EActionTag") || p->HasAction("EActionWait") ||
                  p->GetRoleType() == EPerson::kRoleDrowning))
            ++sent;
    EXPECT_EQ(sent, 3);
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
