// The campaign's transevac missions as a player meets them, on the build's media: the
// snowed-in village (mission 4) started with the campaign menu's Continue brings up the
// transport menu over the mission's picture with the mission's budget and the units the
// mission pre-selects; the player buys a fire engine with clicks on the department and the
// squad list, sends, starts the mission on its map, and the evacuation transporter comes
// down on its field and unloads everything bought. The test ground, a special mission,
// runs its menu inside the mission once it has begun: Send hands the units to its
// transporter at once and the game runs on.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3Buttons.h"
#include "GUI/Sw3SquadList.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3TransevacMenu.h"
#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransEvac.h"
#include "app/GameApp.h"
#include "tests/app/campaign_start.h"
#include "tests/support/playerinput.h"
#include "ui/widgets/UIButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CampaignTransevac : public campaigntest::CampaignGame {
protected:
    CampaignTransevac() : CampaignGame("transevac_campaign") {}
    void TearDown() override {
        playerinput::SetFrameStep(nullptr);
        CampaignGame::TearDown();
    }
    // The player's click on an element shown on the screen.
    static ::testing::AssertionResult ClickOn(UIElement* element) {
        playerinput::Rect r;
        if (!playerinput::ElementRect(element, r))
            return ::testing::AssertionFailure() << playerinput::WhyNotShown(element);
        if (!playerinput::Click(r.CentreX(), r.CentreY()))
            return ::testing::AssertionFailure() << "the game stopped";
        return ::testing::AssertionSuccess();
    }
    // The select button of the squad list's row that shows the vehicle unit.
    static UIGeneralButton* VehicleRow(CSw3TransevacMenu& menu, const char16_t* unitId) {
        UISw3SquadList* list = menu.GetSquadList();
        for (UIListElement* row : list->GetRows()) {
            const SquadListItem* item = row->IsHidden() ? nullptr : list->GetItem(row->GetItemIndex());
            if (item && item->vehicle && item->vehicle->mId.Compare(unitId) == 0)
                return static_cast<UISw3SquadListElement*>(row)->GetButton();
        }
        return nullptr;
    }
    static std::vector<EVehicle*> VehiclesOfType(int32_t code) {
        std::vector<EVehicle*> found;
        for (auto* n = GetScene()->mVehicles.First(); n; n = GetScene()->mVehicles.Next(n))
            if (EVehicle* v = Actor::AsVehicle(n->value); v && v->GetVehicleType() == code)
                found.push_back(v);
        return found;
    }
};

TEST_F(CampaignTransevac, TheSnowboundVillagesUnitsAreBoughtInTheMenuAndFlownIn) {
    GameApp app;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    q4_tutorialenabled.SetBool(false);
    playerinput::SetFrameStep([&app] { return app.RunFrame(); });
    ECampaignProgress* progress = GetCampaignProgress();
    const ECampaignMission* entry = progress->FindMission(4);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->transEvac) << "the campaign file marks the snowed-in village";
    EXPECT_FALSE(entry->specialMission);
    EXPECT_EQ(entry->transEvacBudget, 6000);
    for (int32_t played = 1; played <= 3; ++played) progress->SetMissionResult(played, 80.0f, 1);

    CSw3MainMenu::SelectEdition2012();
    SW3Interface::MainMenu->OpenCampaignGildra();
    CSw3CampaignMenu& campaign = CSw3CampaignMenuGildra::Instance();
    ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return campaign.IsAttached() && !campaign.IsSliding(); }));
    auto* next = dynamic_cast<UIElement*>(campaign.FindById("continuecampaign"));
    ASSERT_TRUE(ClickOn(next));

    CSw3TransevacMenu* menu = SW3Interface::TransevacMenu;
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return !menu->IsHidden(); })) << "no transport menu";
    RunUntil(app, 0.3f, [] { return false; });
    EXPECT_EQ(menu->GetMissionIndex(), 4);
    CSw3LoadingPage* page = SW3Interface::LoadingPage;
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsAttached()) << "the mission waits for the order";
    // What the mission pre-selects: an ambulance, two paramedics and two firefighters.
    EXPECT_EQ(menu->GetVehicleCount(), 1);
    EXPECT_EQ(menu->GetPersonCount(), 4);
    EXPECT_EQ(menu->GetRemainingBudget(), 6000 - 800 - 4 * 100);
    Shot(app, "transevac-snowbound");

    ASSERT_TRUE(ClickOn(menu->GetDepartmentButton(0)));
    EXPECT_EQ(menu->GetDepartment(), BLWString(u"Fire Dept"));
    UIGeneralButton* truck = VehicleRow(*menu, u"FireTruck");
    ASSERT_NE(truck, nullptr) << "the fire department's list offers the fire engine";
    ASSERT_TRUE(ClickOn(truck));
    ASSERT_EQ(menu->GetVehicleCount(), 2) << "the click bought it";
    EXPECT_EQ(menu->GetVehicleUnitId(1), BLWString(u"FireTruck"));
    EXPECT_EQ(menu->GetRemainingBudget(), 6000 - 800 - 400 - 1200);
    // The turntable ladder is kept out of the list for this mission, the fire engine not.
    int ladders = 0;
    for (int i = 0; i < menu->GetSquadList()->GetItemCount(); ++i)
        if (const SquadListItem* item = menu->GetSquadList()->GetItem(i); item && item->vehicle) {
            const bool ladder = item->vehicle->mId.Compare(u"Ladder") == 0;
            ladders += ladder ? 1 : 0;
            EXPECT_EQ(item->disabled, ladder) << item->vehicle->mId.ToNarrow().GetText();
        }
    EXPECT_EQ(ladders, 1);

    ASSERT_TRUE(ClickOn(menu->GetSendButton()));
    EXPECT_TRUE(menu->IsHidden());
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] {
        return page->IsAttached() && !page->GetStartButton(0)->IsDisabled();
    })) << "the mission's map did not load";
    ASSERT_STREQ(GetScene()->mMapName.GetText(), "2012_m04");
    page->StartIfEnabled();
    ASSERT_NE(GetRunningMission(), nullptr);
    EXPECT_EQ(GetRunningMission()->GetMissionIndex(), 4);

    const std::vector<EVehicle*> transporters = VehiclesOfType(EVehicleKindTransEvac::kTypeCode);
    ASSERT_EQ(transporters.size(), 1u) << "one transporter comes down";
    auto* hold = dynamic_cast<EVehicleKindTransEvac*>(transporters[0]->GetKind());
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->GetVehicleCount(), 2);
    EXPECT_EQ(hold->GetPersonCount(), 4);
    EXPECT_EQ(menu->GetVehicleCount() + menu->GetPersonCount(), 0) << "taken aboard";
    std::vector<EGenericObject*> carried;
    for (int i = 0; i < 2; ++i) carried.push_back(hold->GetVehicle(i));
    for (int i = 0; i < 4; ++i) carried.push_back(hold->GetPerson(i));
    for (EGenericObject* o : carried) ASSERT_NE(o, nullptr);
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return !hold->HasEvacuees(); }))
        << "still " << hold->GetVehicleCount() << " vehicles and " << hold->GetPersonCount() << " aboard";
    Shot(app, "transevac-unloaded", &transporters[0]->mPosition);
    // The panels the menus had put away come back once the opening flight has flown.
    EXPECT_TRUE(RunUntil(app, 120.0f, [] {
        return SW3Interface::Navigator && !SW3Interface::Navigator->IsHidden() && SW3Interface::Objectives &&
               !SW3Interface::Objectives->IsHidden();
    })) << "the mission runs without its navigator and objectives";
    for (EGenericObject* o : carried) {
        EXPECT_FALSE(o->mHidden) << o->GetNarrowName().GetText();
        // On the field beside the transporter, not at the map's origin.
        const float dx = o->mPosition.x - transporters[0]->mPosition.x;
        const float dy = o->mPosition.y - transporters[0]->mPosition.y;
        EXPECT_LT(dx * dx + dy * dy, 2500.0f * 2500.0f) << o->GetNarrowName().GetText();
    }
}

TEST_F(CampaignTransevac, TheTestGroundsMenuRunsInsideItAndSendHandsTheUnitsOver) {
    GameApp app;
    const ECampaignMission* entry = nullptr;
    {
        keepTransportMenu = true;
        ASSERT_TRUE(StartFromExtraMissionsList(app, 0, "sandbox"));
        entry = GetCampaignProgress()->FindMission(0);
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->transEvac && entry->specialMission);
    playerinput::SetFrameStep([&app] { return app.RunFrame(); });
    CSw3TransevacMenu* menu = SW3Interface::TransevacMenu;
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->IsHidden()) << "the menu comes up as the test ground begins";
    EXPECT_TRUE(Game::Current()->IsPaused());
    EXPECT_EQ(menu->GetBudget(), 5000);
    EXPECT_EQ(menu->GetVehicleCount(), 1) << "its fire engine pre-selected";
    EXPECT_EQ(menu->GetPersonCount(), 2);
    const std::vector<EVehicle*> transporters = VehiclesOfType(EVehicleKindTransEvac::kTypeCode);
    ASSERT_EQ(transporters.size(), 1u) << "the test ground's transporter stands on its field";
    auto* hold = dynamic_cast<EVehicleKindTransEvac*>(transporters[0]->GetKind());
    ASSERT_NE(hold, nullptr);
    EXPECT_FALSE(hold->HasEvacuees()) << "the map brings nothing aboard";

    ASSERT_TRUE(ClickOn(menu->GetSendButton()));
    EXPECT_TRUE(menu->IsHidden());
    EXPECT_FALSE(Game::Current()->IsPaused()) << "the game runs on";
    EXPECT_EQ(hold->GetVehicleCount(), 1);
    EXPECT_EQ(hold->GetPersonCount(), 2);
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return !hold->HasEvacuees(); })) << "not unloaded";
    EXPECT_EQ(GetRunningMission()->GetMissionIndex(), 0) << "the test ground still runs";
}

} // namespace
