// The 2013 pack's third mission as a player starts it: the real game headless on the
// build's media, the 2013 edition's campaign menu, the mission's entry started from it and
// the loading page's Start. Then the mission runs its own script on its own map with
// everything it files by name, its derrick window open, its opening flight ending in the
// bomb phase with the four bombs armed and the countdown running, and it is not lost in
// its first seconds.

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3DerrickWindow.h"
#include "GUI/menus/CSw3CampaignMenu2013.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2013_03.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "tests/app/campaign_start.h"
#include "tests/support/consolemark.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

class Pack2013Mission03 : public campaigntest::CampaignGame {
protected:
    Pack2013Mission03() : CampaignGame("p1303play") {}
};

TEST_F(Pack2013Mission03, TheCampaignMenuStartsTheOilFieldOnItsMapIntoTheBombPhase) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromPackMenu(app, 2013, EMission2013_03::kMissionIndex, "2013_m03"));
    auto* mission = dynamic_cast<EMission2013_03*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 18 runs its own script";
    EScene* scene = GetScene();
    for (int32_t id : mission->mBombIds) EXPECT_NE(scene->FindObject(id), nullptr);
    for (int32_t id : mission->mTechnicianIds) EXPECT_NE(scene->FindObject(id), nullptr);
    ASSERT_EQ(mission->mAttackers.size(), 4u);
    for (const EMission2013_03::AttackerRecord& r : mission->mAttackers) {
        auto* person = dynamic_cast<EPerson*>(scene->FindActor(r.mPersonId));
        ASSERT_NE(person, nullptr);
        EXPECT_TRUE(person->mHidden);
        EXPECT_EQ(person->GetRoleType(), EPerson::kRoleGangster);
        EXPECT_GE(r.mPathId, 0) << "each has his path";
    }
    EXPECT_GE(mission->mCivilWorkerIds.size(), 3u) << "the civil workers are known by their prototype";
    ASSERT_EQ(mission->mConvoyIds.size(), 3u);
    EXPECT_STREQ(scene->FindObject(mission->mConvoyIds[0])->GetNarrowName().GetText(), "konvoi10");
    EXPECT_GE(mission->mRocketScene.mRocketPathId, 0);
    EXPECT_GE(mission->mStartCutsceneTriggerId, 0);
    EXPECT_GE(mission->mEscapeTriggerId, 0);
    EXPECT_GE(mission->mTeleportAwayId, 0);
    // The shipped parameter file holds every key the script reads.
    ASSERT_TRUE(mission->GetInfo().IsLoaded());
    std::ifstream source(
        std::string(std::getenv("Q4_TEST_DATA") ? std::getenv("Q4_TEST_DATA") : "tests/data") +
        "/../../Game/mission/missions/addons/EMission2013_03.cpp");
    ASSERT_TRUE(source.good());
    std::stringstream code;
    code << source.rdbuf();
    const std::string text = code.str();
    static const std::regex key(R"re((?:GetInt|GetFloat)\("([^"]+)"\)|ReadFloat\(info, "([^"]+)")re");
    std::set<std::string> keys;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it)
        keys.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    for (int i = 1; i <= 7; ++i) keys.insert("CutSceneScene2_effect" + std::to_string(i));
    EXPECT_EQ(keys.size(), 48u);
    for (const std::string& name : keys)
        EXPECT_FALSE(mission->GetInfo().GetAttribute(name.c_str(), "value").IsEmpty())
            << name << " is not in missionq13_03.xml";
    EXPECT_FLOAT_EQ(mission->mBombFailTime, 600.0f);
    ASSERT_NE(SW3Interface::Derrick, nullptr);
    EXPECT_EQ(mission->mCutsceneState, EMission2013_03::kOpeningFlight);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == 0; }))
        << "the opening flight did not end";
    EXPECT_TRUE(SW3Interface::Derrick->IsAttached()) << "the derrick window is open";
    EXPECT_NE(mission->GetObjectives().Find(BLString("MX03_OBJECTIVE_01")), nullptr);
    for (int32_t id : mission->mBombIds) {
        EGenericObject* bomb = scene->FindObject(id);
        ASSERT_NE(bomb, nullptr);
        EXPECT_TRUE(bomb->HasAction("EActionBomb")) << "armed";
    }
    // The cutscene holds the countdown until its bars are gone (on the application's clock).
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return !mission->GetCutscene()->IsRunning(); }));
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    const float countdown = mission->mCountdownLeft;
    EXPECT_FALSE(RunUntil(app, 3.0f, [&] {
        return GetRunningMission() != mission || mission->mFailReason > 0 || game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_LT(mission->mCountdownLeft, countdown) << "the countdown runs";

    EXPECT_EQ(mission->CheckResult(), 0);
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
