// The fourth campaign mission as a player starts it from the campaign menu: the real
// game headless on the build's media, the mission's entry of the campaign started from
// the menu, the loading page's start; then the mission runs on its own snowy map with
// everything its script looks up there, its squad of each kind it counts, and is not lost
// at its first result checks; its sharpshooter takes aim and stands up on the orders.

#include "GUI/hud/CSw3Actions.h"
#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/campaign/EMission04.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "re_dodeziz/variable.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"

#include <vector>

namespace {

class CampaignMission04 : public campaigntest::CampaignGame {
protected:
    CampaignMission04() : CampaignGame("m04play") {}
};

TEST_F(CampaignMission04, TheCampaignMenuStartsTheWinterRescueOnItsMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission04::kMissionIndex, "2012_m04"));
    auto* mission = dynamic_cast<EMission04*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 4 runs its own script";
    // Everything the script files is on the map.
    EXPECT_EQ(mission->mBuriedTotal, 2);
    EXPECT_EQ(mission->mRescueTotal, 6);
    EXPECT_EQ(mission->mEvacuationCount, 4);
    EXPECT_EQ(mission->mPackWolves.size(), 3u);
    // The wolves wear the wolf's body, not the dog's, and bark at nobody: nothing takes
    // them for dogs.
    for (const auto& pack : mission->mPackWolves) {
        auto* wolf = dynamic_cast<EPerson*>(GetScene()->FindPerson(pack.mWolf));
        ASSERT_NE(wolf, nullptr);
        ASSERT_NE(wolf->mPrototype, nullptr);
        EXPECT_NE(std::string(wolf->mPrototype->mModelName.ToNarrow().GetText()).find("Animals/wolf01.MODEL"),
                  std::string::npos);
        EXPECT_FALSE(wolf->CanBark());
    }
    // The snowbanks are heaps of snow that the wheel loader's levelling order takes.
    ECommand* planate = ECommandManager::GetInstance()->FindCommand("Planate");
    ASSERT_NE(planate, nullptr);
    auto* bulldozer = dynamic_cast<EVehicle*>(GetScene()->FindVehicleByName("radlader01"));
    ASSERT_NE(bulldozer, nullptr);
    for (const char* name : {"snowbank01", "snowbank02", "snowbank03", "snowbank04"}) {
        SCOPED_TRACE(name);
        auto* bank = dynamic_cast<EGenericObject*>(GetScene()->FindPlainObjectByName(name));
        ASSERT_NE(bank, nullptr);
        ASSERT_NE(bank->mPrototype, nullptr);
        EXPECT_NE(std::string(bank->mPrototype->mModelName.ToNarrow().GetText()).find("snowbank01.MODEL"),
                  std::string::npos);
        EXPECT_TRUE(planate->PassesTargetRules(bulldozer, bank));
    }
    for (int i = 0; i < EMission04::kWolfPoints; ++i) {
        auto* point = dynamic_cast<ESpawnPoint*>(GetScene()->FindSpawnPoint(mission->mSpawnPoints[i]));
        ASSERT_NE(point, nullptr) << i;
        EXPECT_FALSE(point->mEnabled) << "waits for a walker";
    }
    EXPECT_FALSE(mission->mNoSelection.empty()) << "the buried stand in the closed areas";
    EXPECT_GT(mission->mSnowStart, 0.0f) << "the map starts in the snow";
    // The replacements wait hidden beyond the edge; the loader levels with its snow cloud.
    for (int32_t type :
         {EMission04::kMedicalSupplyType, EMission04::kPoliceSupplyType, EMission04::kDogSupplyType})
        EXPECT_TRUE(mission->IsVehicleOfTypeWaiting(type)) << type;
    auto* loader = dynamic_cast<EVehicle*>(GetScene()->FindVehicleByName("radlader01"));
    ASSERT_NE(loader, nullptr);
    auto* loaderKind = dynamic_cast<EVehicleKindRL*>(loader->GetKind());
    ASSERT_NE(loaderKind, nullptr);
    ASSERT_NE(loaderKind->GetDustEffect(), nullptr);
    EXPECT_STREQ(loaderKind->GetDustEffect()->GetEffectName().GetText(), EMission04::kWheelLoaderEffect);
    EXPECT_EQ(mission->mCutsceneState, EMission04::kOpeningFlight);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission04::kNoCutscene; }))
        << "the opening flight did not end";
    EXPECT_NE(mission->GetObjectives().Find(BLString("M04_OBJECTIVE_01")), nullptr);
    // The squad of every kind the mission counts stands on the map: without one of a kind
    // the first result check after the flight fails the mission before the player acts.
    // The replacements' crews (the rescue helicopter's paramedics, the dog handler in his
    // car) are made with the map's squad vehicles but count only once called in.
    const int32_t units[EMission04::kUnitKinds] = {1, 1, 1, 1, 1};
    for (int kind = 0; kind < EMission04::kUnitKinds; ++kind)
        EXPECT_EQ(mission->mUnits[kind], units[kind]) << kind;
    // The dog handlers' car comes manned: a handler on a seat, his rescue dog in the back.
    auto* dogCar = dynamic_cast<EVehicle*>(GetScene()->FindVehicleByName("reserve23"));
    ASSERT_NE(dogCar, nullptr);
    int handlers = 0, dogs = 0;
    for (int32_t id : dogCar->mPassengers)
        if (auto* p = id ? dynamic_cast<EPerson*>(GetScene()->FindPerson(id)) : nullptr; p && p->CanCallDog())
            ++handlers;
    for (int32_t id : dogCar->mTransports)
        if (auto* p = id ? dynamic_cast<EPerson*>(GetScene()->FindPerson(id)) : nullptr; p && p->CanBark())
            ++dogs;
    EXPECT_EQ(handlers, 1);
    EXPECT_EQ(dogs, 1);
    auto* dog = dynamic_cast<EPerson*>(GetScene()->FindPersonByName("squad_dog"));
    ASSERT_NE(dog, nullptr);
    EXPECT_TRUE(dog->CanBark()) << "the handler's rescue dog";
    EXPECT_EQ(dog->GetRoleType(), EPerson::kRoleSquad);
    EXPECT_EQ(dog->mResistance[EMission04::kColdReason], EMission04::kDogColdResistance);
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(RunUntil(app, 4.0f, [&] {
        return GetRunningMission() != mission || mission->mFailReason != EMission04::kNotFailed ||
               game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_FALSE(mission->IsInputLocked()) << "the steps ran the full result check";
    EXPECT_EQ(mission->mFailReason, EMission04::kNotFailed);
    EXPECT_EQ(mission->CheckResult(), 0);
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

// The mission's sharpshooter, as the player orders him: he carries his rifle from the
// start, kneels and takes aim on the order, may then fire his aimed shot, and stands up
// again on the order to stop; the pistol's draw has no button over the rifle in his hands.
TEST_F(CampaignMission04, TheSharpshooterTakesAimWithHisRifleAndStandsUpAgain) {
    GameApp app;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission04::kMissionIndex, "2012_m04"));
    auto* mission = dynamic_cast<EMission04*>(GetRunningMission());
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission04::kNoCutscene; }));
    auto* sharpshooter = dynamic_cast<EPerson*>(GetScene()->FindPersonByName("squad_sharpshooter"));
    ASSERT_NE(sharpshooter, nullptr);
    ASSERT_TRUE(sharpshooter->CanAimedShot());
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return sharpshooter->IsIdle(); }));
    EXPECT_EQ(sharpshooter->mEquipment, 128) << "his rifle";
    ECommandManager* commands = ECommandManager::GetInstance();
    ECommand* aimedShot = commands->FindCommand("AimedShot");
    ASSERT_NE(aimedShot, nullptr);
    EXPECT_FALSE(aimedShot->IsAvailableFor(sharpshooter)) << "not before he aims";

    CSw3Actions* bar = SW3Interface::Actions;
    ASSERT_NE(bar, nullptr);
    GetScene()->DeselectAll(false);
    ASSERT_TRUE(GetScene()->SelectForPlayer(0, sharpshooter, false));
    bar->UpdateCommands(-1, -1, 0, false);
    const std::vector<ECommand*>& offered = bar->GetOffered();
    for (size_t i = 0; i < offered.size(); ++i)
        if (offered[i]->GetName() == "DrawWeapon")
            EXPECT_EQ(bar->GetButtonState(int(i)), CSw3Actions::kHidden) << "no pistol over the rifle";

    ASSERT_TRUE(freeplaytest::Order("Aim", sharpshooter, sharpshooter)) << "the order to take aim";
    EXPECT_TRUE(RunUntil(app, 5.0f, [&] {
        return sharpshooter->IsCurrentAction("EActionPrepareAim") &&
               !sharpshooter->IsCommandEnabled("MoveTo");
    })) << "kneeling to aim, he does not walk";
    EXPECT_TRUE(aimedShot->IsAvailableFor(sharpshooter)) << "aiming, his shot may be given";
    ASSERT_TRUE(freeplaytest::Order("AimEnd", sharpshooter, sharpshooter)) << "the order to stop";
    EXPECT_TRUE(RunUntil(app, 5.0f, [&] { return !sharpshooter->IsCurrentAction("EActionPrepareAim"); }));
    EXPECT_TRUE(RunUntil(app, 5.0f, [&] { return sharpshooter->IsCommandEnabled("MoveTo"); }));
    EXPECT_EQ(sharpshooter->mEquipment, 128);
}

// The police's team van the supply calls in when the police officers are hurt comes
// manned with a grenadier and a marksman; they count once it is called in, get out when the
// player empties the van at the square, and each walks where the player sends him.
TEST_F(CampaignMission04, TheTeamVanBringsTwoOfficersWhoGetOutAndTakeTheirOrders) {
    GameApp app;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission04::kMissionIndex, "2012_m04"));
    auto* mission = dynamic_cast<EMission04*>(GetRunningMission());
    ASSERT_NE(mission, nullptr);
    EScene* scene = GetScene();
    auto* van = dynamic_cast<EVehicle*>(scene->FindVehicleByName("reserve14"));
    ASSERT_NE(van, nullptr);
    EXPECT_TRUE(van->mHidden && van->mWaitForMission) << "the van waits out of sight";
    std::vector<int32_t> crew;
    for (int32_t id : van->mPassengers)
        if (id) crew.push_back(id);
    ASSERT_EQ(crew.size(), 2u) << "the van comes manned";
    auto officer = [&](size_t i) { return dynamic_cast<EPerson*>(scene->FindPerson(crew[i])); };
    int grenadiers = 0, marksmen = 0;
    for (size_t i = 0; i < crew.size(); ++i) {
        ASSERT_NE(officer(i), nullptr) << i;
        grenadiers += officer(i)->CanGetFlashgrenade();
        marksmen += officer(i)->CanAimedShot() && !officer(i)->CanGetFlashgrenade();
    }
    EXPECT_EQ(grenadiers, 1);
    EXPECT_EQ(marksmen, 1);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission04::kNoCutscene; }));
    EXPECT_EQ(mission->mUnits[EMission04::kShooter], 1) << "the van's crew counts only once called in";
    EXPECT_EQ(mission->mUnits[EMission04::kSharpshooter], 1);

    // Called in as the police supply calls it.
    mission->BringInVehicleOfType(EMission04::kPoliceSupplyType);
    EXPECT_FALSE(van->mWaitForMission);
    EXPECT_EQ(mission->mUnits[EMission04::kShooter], 2);
    EXPECT_EQ(mission->mUnits[EMission04::kSharpshooter], 2);
    const VisVector_cl square = van->GetDestination();
    ASSERT_TRUE(RunUntil(app, 120.0f,
                         [&] {
                             const float dx = van->mPosition.x - square.x, dy = van->mPosition.y - square.y;
                             return !van->mHidden && van->IsIdle() && dx * dx + dy * dy < 300.0f * 300.0f;
                         }))
        << "the van stands at " << van->mPosition.x << " " << van->mPosition.y;

    ASSERT_TRUE(freeplaytest::Order("EmptyCar", van, van));
    ASSERT_TRUE(RunUntil(app, 20.0f, [&] { return van->GetPassengerCount() == 0; })) << "nobody got out";
    for (size_t i = 0; i < crew.size(); ++i) {
        EPerson* person = officer(i);
        ASSERT_NE(person, nullptr) << i;
        EXPECT_FALSE(person->IsSeatedInVehicle()) << i;
        EXPECT_TRUE(person->mIsSquadUnit) << i;
        ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return person->IsIdle(); })) << i;
        const VisVector_cl from = person->mPosition;
        const VisVector_cl to(square.x + 300.0f, square.y + 300.0f * float(i), from.z, 1.0f);
        ASSERT_TRUE(freeplaytest::Order("MoveTo", person, to)) << i;
        EXPECT_TRUE(RunUntil(app, 30.0f,
                             [&] {
                                 const float dx = person->mPosition.x - to.x, dy = person->mPosition.y - to.y;
                                 return person->IsIdle() && dx * dx + dy * dy < 100.0f * 100.0f;
                             }))
            << i << " stands at " << person->mPosition.x << " " << person->mPosition.y;
    }
    EXPECT_EQ(mission->mFailReason, EMission04::kNotFailed);
}

} // namespace
