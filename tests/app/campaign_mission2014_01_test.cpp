// The 2014 pack's first mission as a player starts it: the real game headless on the
// build's media, the 2014 edition chosen in the main menu, its campaign menu listing the
// mission, the mission started from the list and the loading page's start; then the
// mission runs on its own map in historic mode with its brigade of historic firefighters
// and horse-drawn engines, its parameter file read whole, the opening flight over its
// camera locations, and it is not lost at its first result checks.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3MissionList.h"
#include "GUI/ingame/CSw3MissionFailed.h"
#include "GUI/menus/CSw3CampaignMenu2014.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/addons/EMission2014_01.h"
#include "Game/persons/EPerson.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "app/GameApp.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"
#include "tools/mediagen/pack2014_01manifest.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

class CampaignMission2014_01 : public campaigntest::CampaignGame {
protected:
    CampaignMission2014_01() : CampaignGame("q1401play") {}
};

TEST_F(CampaignMission2014_01, ThePacksMenuStartsTheHistoricBrigadeOnItsMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromPackMenu(app, 2014, EMission2014_01::kMissionIndex, "2014_m01"));
    auto* mission = dynamic_cast<EMission2014_01*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "the mission runs its own script";
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsHistoricMode());
    ASSERT_TRUE(mission->GetInfo().IsLoaded());
    for (const auto& [key, value] : mediagen::Mission2014_01Parameters())
        EXPECT_FALSE(mission->GetInfo().GetAttribute(key.c_str(), "value").IsEmpty()) << key;
    EXPECT_FLOAT_EQ(mission->mCityFireTime, 90.0f);
    // The brigade: historic firefighters and horse-drawn engines, which wait unselectable
    // until they have arrived.
    int firefighters = 0, engines = 0;
    for (auto* n = GetScene()->mPersons.First(); n; n = GetScene()->mPersons.Next(n))
        if (auto* p = dynamic_cast<EPerson*>(n->value); p && p->IsHistoricFirefighter()) ++firefighters;
    for (auto* n = GetScene()->mVehicles.First(); n; n = GetScene()->mVehicles.Next(n))
        if (auto* v = dynamic_cast<EVehicle*>(n->value); v && v->IsHistoricTLF()) ++engines;
    EXPECT_EQ(firefighters, 4);
    EXPECT_EQ(engines, 2);
    for (const char* name : {"forrest_fire_01", "forrest_fire_02", "alley_fire_01", "alley_fire_02", "city"})
        EXPECT_NE(GetScene()->FindPlainObjectByName(name), nullptr) << name;
    EXPECT_GT(mission->GetStatistic("Burning Objects"), 0) << "the barn burns as the brigade arrives";
    EXPECT_EQ(mission->mCutsceneState, 1);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == 0; }))
        << "the opening flight did not end";
    EXPECT_NE(mission->GetObjectives().Find(BLString(EMission2014_01::kObjective)), nullptr);
    EXPECT_FALSE(RunUntil(app, 3.0f, [&] {
        return GetRunningMission() != mission || mission->GetFailList().IsAnyRaised() ||
               game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    EXPECT_EQ(mission->CheckResult(), 0);
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

// Lost in the real game (an engine wrecked): the failed screen comes up in the historic
// look on the media's own pictures, with the supervisor's still instead of a film, and its
// Repeat starts the mission again still in that look.
TEST_F(CampaignMission2014_01, TheLostMissionsResultScreenWearsTheHistoricLook) {
    GameApp app;
    // Every picture the historic panels, the result screen and the mission's second start
    // ask for is in the media (looked at after each, before the console scrolls).
    GetConsole()->Clear();
    std::unique_ptr<testsupport::ConsoleMark> mark = std::make_unique<testsupport::ConsoleMark>();
    const auto noPictureMissing = [&] {
        for (const std::string& line : mark->Since())
            EXPECT_EQ(line.find("Texture file not found"), std::string::npos) << line;
        mark = std::make_unique<testsupport::ConsoleMark>();
    };
    ASSERT_TRUE(StartFromPackMenu(app, 2014, EMission2014_01::kMissionIndex, "2014_m01"));
    auto* mission = dynamic_cast<EMission2014_01*>(GetRunningMission());
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == 0; }));
    EVehicle* engine = nullptr;
    for (auto* n = GetScene()->mVehicles.First(); n && !engine; n = GetScene()->mVehicles.Next(n))
        if (auto* v = dynamic_cast<EVehicle*>(n->value); v && v->IsHistoricTLF()) engine = v;
    ASSERT_NE(engine, nullptr);
    mission->OnVehicleWrecked(engine);
    CSw3MissionFailed& failed = CSw3MissionFailed::Instance();
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return failed.IsAttached() && !failed.IsHidden(); }))
        << "the failed screen did not come";
    const auto background = [&] {
        auto* bitmap = dynamic_cast<UIStaticBitmap*>(failed.FindById("bmpBackground"));
        return bitmap ? bitmap->GetBitmap() : nullptr;
    };
    ASSERT_NE(background(), nullptr);
    EXPECT_EQ(std::string(background()->GetName().ToNarrow().GetText()),
              "base:gui/2014/background/ui_mission-failed_historic.dds");
    EXPECT_NE(background()->GetTexture(), nullptr) << "the media have the historic picture";
    EXPECT_EQ(
        std::string(
            dynamic_cast<UIStaticText*>(failed.FindById("textReason"))->GetTextId().ToNarrow().GetText()),
        "M01_sw2014_fail02");
    if (UIElement* still = dynamic_cast<UIElement*>(failed.FindById("supervisorimage")))
        EXPECT_FALSE(still->IsHidden()) << "the historic supervisor is a still picture";
    noPictureMissing();
    // Repeat: the mission starts again, the screen keeps the historic look for its next end.
    // (Told by the campaign's launches: the new mission may take the old one's address.)
    const size_t launches = GetCampaignProgress()->GetLaunches().size();
    UIEvent repeat(2, dynamic_cast<UIElement*>(failed.FindById("btnRepeat")));
    failed.OnEvent(&repeat);
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] {
        return GetRunningMission() && GetCampaignProgress()->GetLaunches().size() > launches &&
               GameState::Current() && GameState::Current()->IsHistoricMode();
    })) << "the mission did not start again";
    noPictureMissing();
    EXPECT_TRUE(failed.IsHidden());
    ASSERT_NE(background(), nullptr);
    EXPECT_EQ(std::string(background()->GetName().ToNarrow().GetText()),
              "base:gui/2014/background/ui_mission-failed_historic.dds");
}

} // namespace
