// A transevac mission as a player meets it: the real game headless on the build's media,
// the first campaign mission marked as a transevac mission, the console's "mission"; the
// transport and evacuation menu comes up over the mission's picture with the mission's
// budget, and the player's click on its send button (through the window system's queue)
// starts the mission on its map; the units bought there come with the evacuation
// transporter.

#include "GUI/hud/CSw3TransevacMenu.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "Game/facade/VehicleObject.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/kinds/EVehicleKindTransEvac.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/variable.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/playerinput.h"
#include "ui/elements/UIStaticText.h"

#include <vector>

namespace {

class TransevacMenuPlay : public freeplaytest::FreeplayGame {
protected:
    TransevacMenuPlay() : FreeplayGame("transevac", 0.05f, 1) {}
    void TearDown() override {
        playerinput::SetFrameStep(nullptr);
        FreeplayGame::TearDown();
    }
    // The campaign's entries with the first mission marked as a transevac mission.
    static void MarkFirstMissionTransevac(int32_t budget) {
        ECampaignProgress& progress = *GetCampaignProgress();
        std::vector<ECampaignMission> all;
        for (int32_t order = 0; order <= 99999; ++order)
            if (const ECampaignMission* m = progress.FindMissionByOrder(order)) all.push_back(*m);
        progress.ClearMissions();
        for (ECampaignMission m : all) {
            if (m.index == 1) {
                m.transEvac = true;
                m.transEvacBudget = budget;
            }
            progress.AddMission(m);
        }
    }
};

TEST_F(TransevacMenuPlay, TheMenuComesUpBeforeTheMissionAndItsSendButtonStartsIt) {
    GameApp app;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    q4_tutorialenabled.SetBool(false);
    ASSERT_NE(GetCampaignProgress()->FindMission(1), nullptr) << "the campaign of our media has mission 1";
    MarkFirstMissionTransevac(25000);
    playerinput::SetFrameStep([&app] { return app.RunFrame(); });
    // Launches of a test run before this one in the same program are not this one's.
    GetCampaignProgress()->ClearLaunches();

    ASSERT_TRUE(GetCommandManager()->Execute("mission 1"));
    CSw3TransevacMenu* menu = SW3Interface::TransevacMenu;
    ASSERT_NE(menu, nullptr);
    RunUntil(app, 0.5f, [] { return false; }); // a few frames with the menu up
    EXPECT_FALSE(menu->IsHidden());
    EXPECT_EQ(menu->GetMissionIndex(), 1);
    EXPECT_EQ(menu->GetBudget(), 25000);
    EXPECT_EQ(GetCampaignProgress()->GetLaunches().size(), 0u) << "the mission waits for the order";
    Shot(app, "transevac_menu");
    playerinput::Rect send;
    ASSERT_TRUE(playerinput::ElementRect(menu->GetSendButton(), send))
        << playerinput::WhyNotShown(menu->GetSendButton());
    ASSERT_TRUE(playerinput::OverInterface(send.CentreX(), send.CentreY()));
    ASSERT_TRUE(playerinput::Click(send.CentreX(), send.CentreY()));
    EXPECT_TRUE(menu->IsHidden()) << "the player's click reached the send button";
    ASSERT_TRUE(RunUntil(app, 20.0f, [] {
        return GetScene() && GetScene()->mMapName == BLString("2012_m01");
    })) << "the mission did not start on its map";
}

// The units the player buys in the menu come with the mission's evacuation transporter: it
// takes them aboard as it comes onto the map and unloads them, and the menu is empty after.
TEST_F(TransevacMenuPlay, TheBoughtUnitsComeWithTheEvacuationTransporter) {
    GameApp app;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    q4_tutorialenabled.SetBool(false);
    MarkFirstMissionTransevac(25000);
    playerinput::SetFrameStep([&app] { return app.RunFrame(); });
    ASSERT_TRUE(GetCommandManager()->Execute("mission 1"));
    CSw3TransevacMenu* menu = SW3Interface::TransevacMenu;
    ASSERT_NE(menu, nullptr);
    RunUntil(app, 0.5f, [] { return false; });
    menu->ClearSelection();
    // Bought as a press on the squad list buys them (the list shows what the mission offers).
    EUnitCatalogue* catalogue = GetUnitCatalogue();
    ASSERT_TRUE(menu->AddVehicle(catalogue->FindVehicle(u"FireTruck")));
    ASSERT_TRUE(menu->AddPerson(catalogue->FindPersonnel(u"Firefighter")));
    ASSERT_TRUE(menu->AddPerson(catalogue->FindPersonnel(u"Paramedic")));
    const int vehicles = menu->GetVehicleCount(), persons = menu->GetPersonCount();
    ASSERT_EQ(vehicles, 1);
    ASSERT_EQ(persons, 2);
    playerinput::Rect send;
    ASSERT_TRUE(playerinput::ElementRect(menu->GetSendButton(), send));
    ASSERT_TRUE(playerinput::Click(send.CentreX(), send.CentreY()));
    CSw3LoadingPage* page = SW3Interface::LoadingPage;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(
        RunUntil(app, 20.0f, [&] { return page->IsAttached() && !page->GetStartButton(0)->IsDisabled(); }));
    ASSERT_STREQ(GetScene()->mMapName.GetText(), "2012_m01");
    EXPECT_EQ(menu->GetVehicleCount(), vehicles) << "kept for the transporter";
    page->StartIfEnabled();

    VehicleObject made = Game::CreateVehicle("mod:Prototypes/Vehicles/Fire Department/transevac.q4p", "evac");
    EVehicle* transporter = made.GetVehicle();
    ASSERT_NE(transporter, nullptr);
    auto* hold = dynamic_cast<EVehicleKindTransEvac*>(transporter->GetKind());
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->GetVehicleCount(), vehicles);
    EXPECT_EQ(hold->GetPersonCount(), persons);
    EXPECT_EQ(menu->GetVehicleCount() + menu->GetPersonCount(), 0) << "the list is refreshed";
    EVehicle* truck = hold->GetVehicle(0);
    ASSERT_NE(truck, nullptr);
    EXPECT_TRUE(transporter->HasAction("EActionUnloadTransEvac"));
    EXPECT_TRUE(RunUntil(app, 30.0f, [&] { return !hold->HasEvacuees(); }))
        << "unloaded; still " << hold->GetVehicleCount() << " vehicles and " << hold->GetPersonCount()
        << " persons aboard";
    EXPECT_FALSE(truck->mHidden) << "the fire truck stands on the map";
}

} // namespace
