// A campaign mission's ambulance sent home with a patient on board, as a full ambulance, the
// home order on the base or a mission sends it: it drives back to where it came in from,
// beyond the map's boundary, and hands the patient over there: he leaves the game, the
// ambulance is empty, and a mission that counts such a delivery counts it.

#include "Game/mission/missions/addons/EMission2013_04.h"
#include "Game/mission/missions/campaign/EMission09.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"

#include <cstdint>
#include <functional>

namespace {

class CampaignSendHome : public campaigntest::CampaignGame {
protected:
    CampaignSendHome() : CampaignGame("sendhome") {}

    // The ambulance, its patient on board (taken in as its bearers would have put him in),
    // sent home: he is handed over and leaves the game.
    void SendHomeAndDeliver(GameApp& app, const char* ambulanceName, EPerson* patient) {
        EScene* scene = GetScene();
        auto* ambulance = dynamic_cast<EVehicle*>(scene->FindVehicleByName(ambulanceName));
        ASSERT_NE(ambulance, nullptr) << ambulanceName;
        ASSERT_NE(patient, nullptr);
        ASSERT_TRUE(RunUntil(app, 120.0f, [&] { return !scene->IsWorldInputBlocked(); }))
            << "the mission's opening never handed the world to the player";
        if (patient->mLifeState == EPerson::kHealthy)
            patient->Injure(EPerson::kReasonEnergy, 20.0f, -1, true);
        ASSERT_TRUE(ambulance->AddTransport(patient));
        const int32_t patientId = patient->GetID();
        ambulance->ReturnToBase();
        EXPECT_TRUE(RunUntil(app, 180.0f, [&] { return scene->FindPerson(patientId) == nullptr; }))
            << "the ambulance sent home kept its patient: it stands at " << ambulance->mPosition.x << " "
            << ambulance->mPosition.y << (ambulance->mHidden ? ", parked out of sight" : "");
        EXPECT_EQ(ambulance->GetTransportCount(), 0);
    }
};

TEST_F(CampaignSendHome, TheHarboursAmbulanceHandsItsPatientOverAtHome) {
    GameApp app;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission09::kMissionIndex, "2012_m09"));
    SendHomeAndDeliver(app, "squad_rtw",
                       dynamic_cast<EPerson*>(GetScene()->FindPersonByName("dockworker01")));
}

// The magma pool's mission rewards the rescue of the man its dog finds once he is handed over.
TEST_F(CampaignSendHome, TheMagmaPoolCountsTheDogsFindDelivered) {
    GameApp app;
    ASSERT_TRUE(StartFromPackMenu(app, 2013, EMission2013_04::kMissionIndex, "2013_m04"));
    auto* mission = dynamic_cast<EMission2013_04*>(GetRunningMission());
    ASSERT_NE(mission, nullptr);
    auto* found = dynamic_cast<EPerson*>(GetScene()->FindPerson(mission->mDogTargetId));
    ASSERT_NE(found, nullptr);
    found->Show();
    SendHomeAndDeliver(app, "squad_rtw", found);
    EXPECT_TRUE(mission->mDogRescueBonusGiven) << "the delivery was not counted";
}

} // namespace
