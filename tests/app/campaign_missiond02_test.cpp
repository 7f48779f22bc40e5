// The second extra mission as a player starts it: the real game headless on the build's
// media, the first edition's campaign menu, its list of the extra missions chosen with its
// button, the mission's row selected and started, the loading page's start; then the
// mission runs on its harbour map with everything it files by name (the hub, the moorings,
// the drowning, the landing zones, the landing stage), starts in a downpour, flies its
// opening flight, adds its objectives, is neither won nor lost on its own, and once both
// objectives are done the progress window's continue wins it.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3MissionList.h"
#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3ProgressWindows.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMissionD02.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "tests/app/campaign_start.h"
#include "tests/support/consolemark.h"
#include "ui/core/UIManager.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

class CampaignMissionD02 : public campaigntest::CampaignGame {
protected:
    CampaignMissionD02() : CampaignGame("d02play") {}
};

TEST_F(CampaignMissionD02, TheExtraMissionsListStartsTheHarbourInTheStormOnItsMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromExtraMissionsList(app, EMissionD02::kMissionIndex, "2012_d02"));
    auto* mission = dynamic_cast<EMissionD02*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "extra mission 2 runs its own script";
    // Everything the script files is on the map.
    for (int32_t id :
         {mission->mHubId, mission->mLandingStageId, mission->mHeliZone1Id, mission->mHeliZone2Id})
        EXPECT_GE(id, 0);
    EXPECT_EQ(mission->mBm1Ids.size(), 1u);
    EXPECT_EQ(mission->mBm2Ids.size(), 1u);
    EXPECT_EQ(mission->mHelicopterCount, 1);
    EXPECT_EQ(mission->mFireBoatCount, 2);
    int drowning = 0;
    for (auto* n = GetScene()->mPersons.First(); n; n = GetScene()->mPersons.Next(n))
        if (auto* p = dynamic_cast<EPerson*>(n->value); p && p->IsDrowning()) ++drowning;
    EXPECT_EQ(drowning, 5);
    // The motor boats take no orders until they have set their crews down; the squad's come
    // in from the edge, the reserves wait hidden for their call.
    int reserves = 0;
    for (auto* n = GetScene()->mVehicles.First(); n; n = GetScene()->mVehicles.Next(n)) {
        auto* v = dynamic_cast<EVehicle*>(n->value);
        if (!v) continue;
        const std::string name = v->GetNarrowName().GetText();
        if (v->GetVehicleType() == EMissionD02::kMotorBoatType) EXPECT_FALSE(v->AreCommandsEnabled()) << name;
        if (name.rfind("reserve_", 0) == 0) {
            ++reserves;
            EXPECT_TRUE(v->mWaitForMission && v->mHidden) << name;
        } else if (v->GetVehicleType() == EMissionD02::kMotorBoatType) {
            EXPECT_FALSE(v->GetActionList()->IsEmpty()) << name << " does not come in";
        }
    }
    EXPECT_EQ(reserves, 3);
    // The hub can burn down: it has fires enough for the mission's limit.
    auto* hub = dynamic_cast<EGenericObject*>(GetScene()->FindActor(mission->mHubId));
    ASSERT_NE(hub, nullptr);
    EXPECT_GE(int(hub->mFireChildren.size()), mission->mHubFiresForAbort);
    EXPECT_FLOAT_EQ(GetScene()->mRain->GetIntensity(), 1.0f);
    // The shipped parameter file holds every key the script reads.
    std::ifstream source(
        std::string(std::getenv("Q4_TEST_DATA") ? std::getenv("Q4_TEST_DATA") : "tests/data") +
        "/../../Game/mission/missions/addons/EMissionD02.cpp");
    ASSERT_TRUE(source.good());
    std::stringstream code;
    code << source.rdbuf();
    const std::string text = code.str();
    static const std::regex key(R"re((?:GetInt|GetFloat)\("([^"]+)"\)|ReadFloat\(info, "([^"]+)")re");
    int keys = 0;
    ASSERT_TRUE(mission->GetInfo().IsLoaded());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        ++keys;
        EXPECT_FALSE(mission->GetInfo().GetAttribute(name.c_str(), "value").IsEmpty())
            << name << " is not in missiond02.xml";
    }
    EXPECT_EQ(keys, 14);
    // The opening flight, then the objectives.
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mObjectivesAdded; }))
        << "the opening flight did not end";
    EXPECT_EQ(mission->mCutsceneState, 0);
    EXPECT_NE(mission->GetObjectives().Find(BLString("M02D_OBJECTIVE_01")), nullptr);
    EXPECT_NE(mission->GetObjectives().Find(BLString("M02D_OBJECTIVE_02")), nullptr);
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(RunUntil(app, 4.0f, [&] {
        return GetRunningMission() != mission || mission->mFailReason != EMissionD02::kNotFailed ||
               game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_EQ(mission->CheckResult(), 0);
    EXPECT_FALSE(mission->GetObjectives().AreAllDone()) << "the moorings burn and people are in the water";
    // Both objectives done: the extra missions' progress window opens at this mission's
    // stage, and its continue button wins the mission.
    mission->GetObjectives().SetDone(BLString("M02D_OBJECTIVE_01"), true);
    mission->GetObjectives().SetDone(BLString("M02D_OBJECTIVE_02"), true);
    CSw3ProgressWindowGildra* window = nullptr;
    ASSERT_TRUE(RunUntil(app, 2.0f, [&] {
        window = SW3Interface::GildraProgress;
        return window && window->IsAttached();
    })) << "the progress window did not open";
    EXPECT_EQ(window->GetStage(), EMissionD02::kProgressStage);
    ASSERT_NE(window->GetContinue(), nullptr);
    UIEvent proceed(0, window->GetContinue());
    UIManager::GetInstance()->BroadcastEvent(&proceed);
    EXPECT_TRUE(mission->mProgressConfirmed);
    ASSERT_TRUE(RunUntil(app, 3.0f, [&] { return game->GetMissionResult() == 1; })) << "no success";
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
