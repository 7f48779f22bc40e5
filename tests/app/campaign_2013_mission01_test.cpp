// The 2013 pack's first mission as a player starts it: the real game headless on the
// build's media, the 2013 edition chosen, its campaign menu opened and the mission's entry
// started from it, the loading page's Start; then the mission runs on its own map with
// everything it files by name (the platform, its fires, the crew, the camp fires, the
// hotel's groups and the two areas), its shipped parameters read with the hotel's sound
// files, the "s2" victims hidden, the survey shown in the derrick window, and the opening
// flight ending in the two objectives; it is not lost at its first result checks. The
// platform's fires put out through the fire system bring the hotel approach and, after
// the hotel's cutscene, its hidden group; the progress window's Continue wins.

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3DerrickWindow.h"
#include "GUI/menus/CSw3CampaignMenu2013.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3ProgressWindows.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/addons/EMission2013_01.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/persons/EPerson.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/filesystem.h"
#include "tests/app/campaign_start.h"
#include "tests/support/consolemark.h"
#include "ui/core/UIEvent.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

class Campaign2013Mission01 : public campaigntest::CampaignGame {
protected:
    Campaign2013Mission01() : CampaignGame("p13a") {}
};

TEST_F(Campaign2013Mission01, The2013CampaignMenuStartsTheDrillingPlatformOnItsMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromPackMenu(app, 2013, EMission2013_01::kMissionIndex, "2013_m01"));
    auto* mission = dynamic_cast<EMission2013_01*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "the pack's first mission runs its own script";
    EXPECT_GE(mission->mPlatformObjectId, 0);
    EXPECT_GE(mission->mTeleportAwayId, 0);
    EXPECT_GE(mission->mTeleportToId, 0);
    EXPECT_EQ(mission->mDrillingFireIds.size(), 2u);
    EXPECT_EQ(mission->mCampFireIds.size(), 3u);
    EXPECT_EQ(mission->mShipCrewIds.size(), 3u);
    EXPECT_EQ(mission->mHotelGroupOneIds.size(), 2u);
    EXPECT_EQ(mission->mHotelGroupTwoIds.size(), 3u);
    EXPECT_EQ(mission->mSceneTwoFireIds.size(), 2u);
    EXPECT_EQ(mission->mHeldVehicleIds.size(), 2u);
    for (int32_t id : mission->mHotelActorIds) EXPECT_GE(id, 0);
    for (const auto& group : mission->mActionEffectIds) EXPECT_EQ(group.size(), 1u);
    for (const auto& group : mission->mBlackSmokerIds) EXPECT_EQ(group.size(), 1u);
    int smokeAmbiences = 0;
    for (auto* n = GetScene()->mAmbientPolygons.First(); n; n = GetScene()->mAmbientPolygons.Next(n))
        smokeAmbiences += missionkit::NameIs(n->value, "smokerambient") ? 1 : 0;
    EXPECT_EQ(smokeAmbiences, 1) << "the smoke's sound the last smoker takes away";
    for (int32_t id : mission->mHotelGroupTwoIds) {
        auto* object = dynamic_cast<EGenericObject*>(GetScene()->FindActor(id));
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->mHidden) << object->GetNarrowName().GetText();
    }
    // The shipped parameter file holds every key the script reads, the hotel's sounds with
    // their files.
    ASSERT_TRUE(mission->GetInfo().IsLoaded());
    std::ifstream source(
        std::string(std::getenv("Q4_TEST_DATA") ? std::getenv("Q4_TEST_DATA") : "tests/data") +
        "/../../Game/mission/missions/addons/EMission2013_01.cpp");
    ASSERT_TRUE(source.good());
    std::stringstream code;
    code << source.rdbuf();
    const std::string text = code.str();
    static const std::regex key(R"re((?:GetInt\(|ReadFloat\(info, )"([A-Za-z0-9_]+)")re");
    int keys = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it) {
        ++keys;
        EXPECT_FALSE(mission->GetInfo().GetAttribute((*it)[1].str().c_str(), "value").IsEmpty())
            << (*it)[1] << " is not in missionq13_01.xml";
    }
    EXPECT_EQ(keys, 23) << "the keys named whole; the numbered ones follow";
    for (const char* stem : {"CSH_StartAnimationPart", "CSH_ActionSound", "BS_effect"})
        for (int i = 1; i <= 4; ++i)
            EXPECT_FALSE(
                mission->GetInfo().GetAttribute((stem + std::to_string(i)).c_str(), "value").IsEmpty())
                << stem << i;
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(mission->GetInfo()
                         .GetAttribute(("CSH_ActionEffect0" + std::to_string(i)).c_str(), "value")
                         .IsEmpty());
    for (const BLString& file : mission->mSoundFiles) {
        EXPECT_FALSE(file.IsEmpty());
        EXPECT_TRUE(BLFileSystem::Exists(file.ToWide())) << file.GetText();
    }
    EXPECT_FLOAT_EQ(mission->mPlatformBurnTime, 180.0f);
    // The survey shows in the derrick window; the opening flight runs and ends.
    ASSERT_NE(SW3Interface::Derrick, nullptr);
    EXPECT_TRUE(SW3Interface::Derrick->IsAttached());
    EXPECT_EQ(mission->mCutsceneState, EMission2013_01::kOpening);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission2013_01::kNoCutscene; }))
        << "the opening flight did not end";
    EXPECT_NE(mission->GetObjectives().Find(BLString("MX01_OBJECTIVE_01")), nullptr);
    EXPECT_NE(mission->GetObjectives().Find(BLString("MX01_OBJECTIVE_02")), nullptr);
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(RunUntil(app, 4.0f, [&] {
        return GetRunningMission() != mission || mission->mFailReason > 0 || game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_FALSE(mission->mSecondPhase) << "the platform's fires still burn";
    EXPECT_EQ(SW3Interface::Derrick->GetTargetPercent(), mission->mProgressPercent);
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
    // Water on the platform's fires as the squad gives it: the last one out brings the
    // hotel approach, and after the hotel's cutscene its second group comes into view.
    for (int32_t id : mission->mDrillingFireIds)
        if (auto* object = dynamic_cast<EGenericObject*>(GetScene()->FindActor(id)))
            for (EFireObject* fire : object->mFireChildren)
                if (fire) fire->AddHeat(-100000.0f, 1.0f, nullptr);
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return mission->mSecondPhase; }))
        << "the fires' end went unnoticed";
    EXPECT_EQ(mission->mProgressPercent, 30) << "the fires' 30; the injured workers still wait";
    EXPECT_NE(mission->mCutsceneState, EMission2013_01::kNoCutscene);
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] {
        return mission->mCutsceneState == EMission2013_01::kNoCutscene;
    })) << "the hotel's cutscene did not end";
    for (int32_t id : mission->mHotelGroupTwoIds) {
        auto* object = dynamic_cast<EGenericObject*>(GetScene()->FindActor(id));
        ASSERT_NE(object, nullptr);
        EXPECT_FALSE(object->mHidden) << object->GetNarrowName().GetText();
    }
    EXPECT_EQ(mission->CheckResult(), 0);
    // The pack's progress window the mission opens at its end: for the first survey point,
    // left as it is while open, and its Continue wins the mission.
    GetMissionScriptDisplay()->ShowProgress2013(0);
    CSw3ProgressWindow2013* progress = SW3Interface::ProgressWindow2013;
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->IsAttached());
    EXPECT_EQ(progress->GetStage(), 0);
    GetMissionScriptDisplay()->ShowProgress2013(1);
    EXPECT_EQ(progress->GetStage(), 0) << "an open window stays as it is";
    ASSERT_NE(progress->GetContinue(), nullptr);
    UIEvent click(0, progress->GetContinue());
    progress->OnEvent(&click);
    EXPECT_TRUE(mission->mSucceeded);
    EXPECT_EQ(mission->CheckResult(), 1);
}

} // namespace
