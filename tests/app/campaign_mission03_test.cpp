// The third campaign mission as the campaign launches it (the next mission after the
// first, or a mission chosen in the campaign menu): the real game headless on the build's
// media, the launch, the loading page's start; then the mission runs on its own map.
// Every actor the script looks up is there, the squad it counts stands ready (so the
// first check after the opening does not fail it), the far bank and the closed street are
// marked, and the opening flight ends in the three objectives. Then through the real
// units and the game's trigger scan: a passer-by in the gas is struck down, an engineer in
// it runs for the switch, and the player's "Use" there turns the gas off.

#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/campaign/EMission03.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameVariables.h"
#include "Game/world/bridgeinstallpoint.h"
#include "re_dodeziz/variable.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"

#include <cmath>

namespace {

class CampaignMission03 : public freeplaytest::FreeplayGame {
protected:
    // On the frames' clock: the bars of the opening's film scene go as its frames go (by the
    // wall clock the world took no click for the first minute of a fast headless game).
    CampaignMission03() : FreeplayGame("m03play", 0.05f, 1, true) {}
};

TEST_F(CampaignMission03, TheCampaignStartsTheThirdMissionOnItsMapReadyToPlay) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    q4_tutorialenabled.SetBool(false);
    CSw3MainMenu::SelectEdition2012();
    ASSERT_NE(GetCampaignProgress()->FindMission(EMission03::kMissionIndex), nullptr)
        << "the campaign lists the third mission";
    ASSERT_TRUE(GetCampaignProgress()->LaunchMission(EMission03::kMissionIndex, 0));
    CSw3LoadingPage* page = SW3Interface::LoadingPage;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunUntil(app, 20.0f, [&] {
        return page->IsAttached() && !page->GetStartButton(0)->IsDisabled();
    })) << "the third mission's map did not load";
    EXPECT_STREQ(GetScene()->mMapName.GetText(), "2012_m03");
    page->StartIfEnabled();
    auto* mission = dynamic_cast<EMission03*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 3 runs its own script";
    for (int32_t id : {mission->mBlockingCar, mission->mGasSwitch, mission->mGasPipe, mission->mPowerSwitch,
                       mission->mSparks, mission->mCabin, mission->mCabinPerson, mission->mHiddenHotel,
                       mission->mBurningHotel, mission->mRuin})
        EXPECT_GE(id, 0);
    EXPECT_EQ(mission->mTrappedTotal, 2);
    EXPECT_EQ(mission->mFarSide.size(), 7u);
    EXPECT_EQ(mission->mBlockedArea.size(), 2u);
    EXPECT_EQ(mission->mDebris.size(), 2u);
    for (const auto& waves : mission->mWaves) EXPECT_EQ(waves.size(), 1u);
    // The squad the result counts: without any of these the first check would fail.
    EXPECT_GT(mission->mHealers, 0);
    EXPECT_GT(mission->mStretcherBearers, 0);
    EXPECT_GT(mission->mFirefighters, 0);
    EXPECT_GT(mission->mEngineers, 0);
    EXPECT_GT(mission->mFireEngines, 0);
    EXPECT_GT(mission->mDogLeaders, 0) << "a dog handler for the buried";
    // A replacement of every type code the supply calls waits hidden beyond the edge.
    for (int32_t type : {3, 23, 7, 21, 24, 8, 2, 1})
        EXPECT_TRUE(mission->IsVehicleOfTypeWaiting(type)) << type;
    // The engineers' and the dog handlers' replacements come manned; neither they nor
    // their crews count before they are called in: one fire engine, one dog handler.
    auto crew = [](const char* vehicle, bool (EPerson::*ability)() const) {
        auto* car = dynamic_cast<EVehicle*>(GetScene()->FindVehicleByName(vehicle));
        int found = 0;
        for (const std::vector<int32_t>* list : {&car->mPassengers, &car->mTransports})
            for (int32_t id : *list)
                if (auto* p = id ? dynamic_cast<EPerson*>(GetScene()->FindPerson(id)) : nullptr;
                    p && (p->*ability)())
                    ++found;
        return found;
    };
    EXPECT_EQ(crew("reserve3", &EPerson::CanRepair), 1);
    EXPECT_EQ(crew("reserve23", &EPerson::CanCallDog), 1);
    EXPECT_EQ(crew("reserve23", &EPerson::CanBark), 1);
    EXPECT_EQ(mission->mDogLeaders, 1);
    EXPECT_EQ(mission->mFireEngines, 1);
    int buried = 0;
    for (auto* n = GetScene()->mPersons.First(); n; n = GetScene()->mPersons.Next(n))
        if (auto* p = dynamic_cast<EPerson*>(n->value);
            p && !p->IsHealthy() && (p->mObjectFlags & EGenericObject::kFlagHidden))
            ++buried;
    EXPECT_EQ(buried, 2) << "two lie buried out of sight for the dog";
    // The bridge layer has its crossing to the far side.
    ASSERT_EQ(GetScene()->mBridgeInstallPoints.GetCount(), 1);
    EXPECT_FALSE(
        static_cast<EBridgeInstallPoint*>(GetScene()->mBridgeInstallPoints.First()->value)->mInstalled);
    for (int32_t id : {mission->mGasSwitch, mission->mPowerSwitch})
        EXPECT_TRUE(GetScene()->FindObject(id)->mObjectFlags & EMission03::kUsable)
            << "the switches can be used";
    EXPECT_NE(GetScene()->FindTriggerByName("gasdamagearea"), nullptr);
    EXPECT_NE(GetScene()->FindTriggerByName("electrodamagearea"), nullptr);
    // The map's fires burn from the start: the leaking gas pipe, the car closing the street
    // and the hotel beyond the river.
    for (auto [id, what] : {std::pair{mission->mGasPipe, "the gas pipe"},
                            {mission->mBlockingCar, "the car"},
                            {mission->mBurningHotel, "the hotel"}}) {
        auto* burning = dynamic_cast<EGenericObject*>(GetScene()->FindActor(id));
        ASSERT_NE(burning, nullptr) << what;
        EXPECT_TRUE(burning->HasBurningFireObject()) << what << " does not burn";
    }
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mObjectivesReady; }))
        << "the opening flight did not end";
    for (const char* name : {"M03_OBJECTIVE_01", "M03_OBJECTIVE_02", "M03_OBJECTIVE_03"})
        EXPECT_NE(mission->GetObjectives().Find(BLString(name)), nullptr) << name;
    // Two seconds of play after the opening: nothing is lost yet.
    RunUntil(app, 2.0f, [] { return false; });
    EXPECT_EQ(mission->mFailReason, EMission03::kNotFailed);
    EXPECT_EQ(mission->CheckResult(), 0);
    // A passer-by who walks into the gas is struck down by the map's own trigger.
    EPrototype* prototype =
        GetPrototypeManager()->GetPrototype(BLWString(u"mod:Prototypes/Persons/Civil/civilman01_white.q4p"));
    ASSERT_NE(prototype, nullptr);
    auto* walker = dynamic_cast<EPerson*>(GetScene()->AddObjectFromPrototype(prototype, -1));
    ASSERT_NE(walker, nullptr);
    walker->SetTransformAndPlace(
        VisVector_cl(420, 380, GetScene()->GetGrid().GetFloorHeight(VisVector_cl(420, 380, 0))),
        walker->mRotation);
    EXPECT_TRUE(walker->IsHealthy());
    EXPECT_TRUE(RunUntil(app, 3.0f, [&] { return !walker->IsHealthy(); })) << "the gas spared him";
    // An engineer who comes into the gas runs for its switch.
    EPerson* engineer = nullptr;
    for (auto* n = GetScene()->mPersons.First(); n && !engineer; n = GetScene()->mPersons.Next(n))
        if (auto* p = dynamic_cast<EPerson*>(n->value); p && p->CanRepair() && !p->mHidden) engineer = p;
    ASSERT_NE(engineer, nullptr);
    engineer->SetTransformAndPlace(
        VisVector_cl(380, 420, GetScene()->GetGrid().GetFloorHeight(VisVector_cl(380, 420, 0))),
        engineer->mRotation);
    auto* gasSwitch = GetScene()->FindObject(mission->mGasSwitch);
    ASSERT_NE(gasSwitch, nullptr);
    auto near = [&] {
        return std::hypot(engineer->mPosition.x - gasSwitch->mPosition.x,
                          engineer->mPosition.y - gasSwitch->mPosition.y) < 250.0f;
    };
    EXPECT_TRUE(RunUntil(app, 30.0f, [&] { return near() && engineer->IsIdle(); }))
        << "the engineer did not run to the switch";
    EXPECT_TRUE(engineer->IsHealthy());
    // The player has him work it: the gas goes off and its area with it.
    ASSERT_TRUE(freeplaytest::Order("Use", engineer, gasSwitch));
    EXPECT_TRUE(RunUntil(app, 40.0f, [&] { return mission->mGasOff; }))
        << "the engineer did not close the gas";
    EXPECT_EQ(GetScene()->FindTriggerByName("gasdamagearea"), nullptr);
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
