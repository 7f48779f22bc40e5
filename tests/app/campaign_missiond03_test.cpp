// The third extra mission as a player starts it: the real game headless on the build's
// media, the first edition's campaign menu, its list of the extra missions, the mission's
// row started; then the mission runs on its lake map with everything it files by name (the
// cable car and its passenger, the three people in danger, the open house, the scientist
// houses, the barrier, the sites and the water's areas), locks its sites, flies its opening
// flight, adds its objectives, is neither won nor lost on its own, and once all three
// objectives are done the progress window's continue wins it.

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3ProgressWindows.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMissionD03.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "tests/app/campaign_start.h"
#include "tests/support/consolemark.h"
#include "tests/support/missions/winrecipes.h"
#include "ui/core/UIManager.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

class CampaignMissionD03 : public campaigntest::CampaignGame {
protected:
    CampaignMissionD03() : CampaignGame("d03play") {}
};

TEST_F(CampaignMissionD03, TheExtraMissionsListStartsTheCableCarOverTheLakeAndItsContinueWinsIt) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromExtraMissionsList(app, EMissionD03::kMissionIndex, "2012_d03"));
    auto* mission = dynamic_cast<EMissionD03*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "extra mission 3 runs its own script";
    EScene* scene = GetScene();
    // Everything the script files is on the map.
    for (int32_t id :
         {mission->mTramId, mission->mW01PersonId, mission->mW02PersonId, mission->mW03PersonId,
          mission->mW03AreaId, mission->mW02OpenHouseId, mission->mS01DummyId, mission->mTramSplashAreaId})
        EXPECT_GE(id, 0);
    EXPECT_EQ(mission->mScientistHouseIds.size(), 2u);
    EXPECT_EQ(mission->mHePersonIds.size(), 2u);
    EXPECT_EQ(mission->mHeAreaIds.size(), 2u);
    for (const auto* site : {&mission->mSite1AreaIds, &mission->mSite2AreaIds, &mission->mSite3AreaIds})
        EXPECT_EQ(site->size(), 1u);
    EXPECT_EQ(mission->mStartVehicleCount, 6);
    auto* tram = dynamic_cast<EVehicle*>(scene->FindVehicle(mission->mTramId));
    ASSERT_NE(tram, nullptr);
    EXPECT_TRUE(tram->IsCivilVehicle());
    ASSERT_NE(tram->GetEnclosedPerson(), nullptr) << "the passenger inside the cable car";
    auto* w02 = dynamic_cast<EPerson*>(scene->FindPerson(mission->mW02PersonId));
    ASSERT_NE(w02, nullptr);
    ASSERT_NE(w02->GetContainingHouse(), nullptr) << "she waits inside the open house";
    EXPECT_EQ(w02->GetContainingHouse()->GetID(), mission->mW02OpenHouseId);
    // The sites are locked and the persons of the water cannot be ordered.
    auto* siteCar = dynamic_cast<EGenericObject*>(scene->FindVehicleByName("site1_car"));
    ASSERT_NE(siteCar, nullptr);
    EXPECT_TRUE(siteCar->mObjectFlags & EMissionD03::kFlagUnselectable);
    for (int32_t id : mission->mHePersonIds) {
        auto* person = dynamic_cast<EPerson*>(scene->FindPerson(id));
        ASSERT_NE(person, nullptr);
        EXPECT_TRUE(person->mObjectFlags & EMissionD03::kFlagUnselectable);
    }
    // One scientist house burns, the other not yet.
    int burning = 0;
    for (int32_t id : mission->mScientistHouseIds)
        if (auto* house = dynamic_cast<EGenericObject*>(scene->FindActor(id));
            house && house->IsAnyFireChildBurning())
            ++burning;
    EXPECT_EQ(burning, 1);
    // The shipped parameter file holds every key the script reads.
    std::ifstream source(
        std::string(std::getenv("Q4_TEST_DATA") ? std::getenv("Q4_TEST_DATA") : "tests/data") +
        "/../../Game/mission/missions/addons/EMissionD03.cpp");
    ASSERT_TRUE(source.good());
    std::stringstream code;
    code << source.rdbuf();
    const std::string text = code.str();
    static const std::regex key(
        R"re((?:GetInt)\("([^"]+)"\)|ReadFloat\(info, "([^"]+)"|\{"([A-Za-z0-9]+)", &m)re");
    std::set<std::string> keys;
    ASSERT_TRUE(mission->GetInfo().IsLoaded());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it)
        for (int group = 1; group <= 3; ++group)
            if ((*it)[group].matched) keys.insert((*it)[group].str());
    for (const std::string& name : keys)
        EXPECT_FALSE(mission->GetInfo().GetAttribute(name.c_str(), "value").IsEmpty())
            << name << " is not in missiond03.xml";
    EXPECT_EQ(keys.size(), 39u);
    // The opening flight, then the objectives and the markers of the three in danger.
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mObjectivesAdded; }))
        << "the opening flight did not end";
    EXPECT_EQ(mission->mCutsceneState, 0);
    if (EGenericObject* tram = scene->FindObject(mission->mTramId)) {
        const VisVector_cl at = tram->mPosition;
        Shot(app, "d03-cable-car", &at, 1200.0f);
    }
    for (const char* objective : {"M03D_OBJECTIVE_01", "M03D_OBJECTIVE_02", "M03D_OBJECTIVE_03"})
        EXPECT_NE(mission->GetObjectives().Find(BLString(objective)), nullptr) << objective;
    auto* w01 = dynamic_cast<EPerson*>(scene->FindPerson(mission->mW01PersonId));
    ASSERT_NE(w01, nullptr);
    EXPECT_TRUE(w01->mTutorialHighlight);
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(RunUntil(app, 4.0f, [&] {
        return GetRunningMission() != mission || mission->mFailReason != EMissionD03::kNotFailed ||
               game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_FALSE(mission->GetObjectives().AreAllDone()) << "people are in danger and a house burns";
    // The three brought to safety, the injured cared for and the fires out: the extra
    // missions' progress window opens at this mission's stage; its continue wins.
    mission->mW01Rescued = mission->mW02Rescued = mission->mW03Rescued = true;
    missionwin::TreatEveryInjured();
    for (const char* statistic : {"Burning Houses", "Burning Objects"}) mission->SetStatistic(statistic, 0);
    CSw3ProgressWindowGildra* window = nullptr;
    ASSERT_TRUE(RunUntil(app, 2.0f, [&] {
        window = SW3Interface::GildraProgress;
        return window && window->IsAttached();
    })) << "the progress window did not open";
    for (const char* objective : {"M03D_OBJECTIVE_01", "M03D_OBJECTIVE_02", "M03D_OBJECTIVE_03"})
        EXPECT_TRUE(mission->GetObjectives().IsDone(BLString(objective)))
            << objective << " " << mission->GetStatistic("Injured Persons") << " "
            << mission->GetStatistic("Dead Persons") << " " << mission->GetStatistic("Burning Houses");
    EXPECT_EQ(window->GetStage(), EMissionD03::kProgressStage);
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
