// The tenth campaign mission as a player starts it from the campaign menu: the real game
// headless on the build's media, the mission's entry of the campaign started from the
// menu, the loading page's start; then the mission runs on its own map with everything
// its script files there, the shipped parameter file holds every key it reads, the
// workers at the acid tank are contaminated, the opening flight ends, the mission is not
// lost at its first checks, shutting the valve stops the chemical flow, and the flood
// finds the squad out of its way.

#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/campaign/EMission10.h"
#include "Game/persons/EPerson.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/liquid.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

class CampaignMission10 : public campaigntest::CampaignGame {
protected:
    CampaignMission10() : CampaignGame("m10play") {}
};

TEST_F(CampaignMission10, TheCampaignMenuStartsTheValleyBelowTheDamOnItsMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission10::kMissionIndex, "2012_m10"));
    auto* mission = dynamic_cast<EMission10*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 10 runs its own script";
    // Everything the script files is on the map.
    EXPECT_EQ(mission->mSnowVictimCount, 2);
    EXPECT_EQ(mission->mSecondVehicleIds.size(), 2u);
    EXPECT_EQ(mission->mBuildingPersonIds.size(), 2u);
    EXPECT_EQ(mission->mDrowningVictimIds.size(), 2u);
    EXPECT_EQ(mission->mDiverVictimIds.size(), 1u);
    EXPECT_EQ(mission->mPuddleIds.size(), 3u);
    EXPECT_EQ(mission->mDebrisIds.size(), 2u);
    EXPECT_EQ(mission->mHousePartIds.size(), 5u);
    EXPECT_EQ(mission->mDamEffect2Ids.size(), 3u);
    EXPECT_EQ(mission->mSnowslideEffectIds.size(), 6u);
    EXPECT_EQ(mission->mTargetStoneIds.size(), 2u);
    EXPECT_EQ(mission->mChemicalLiquidIds.size(), 1u);
    EXPECT_EQ(mission->mSaveSpotLiquidIds.size(), 2u);
    for (int32_t id : {mission->mValveId, mission->mAcidTankId, mission->mDamHouseId,
                       mission->mDestroyedHouseId, mission->mChemicalZoneId, mission->mAcidPoolZoneId})
        EXPECT_NE(id, -1);
    for (const char* name : {"s2_unsavearea", "savespot1", "savespot2", "s2_destinationPoint"})
        EXPECT_NE(GetScene()->FindVirtualObjectByName(name), nullptr) << name;
    for (const char* name : {"savespot1", "savespot2"})
        EXPECT_NE(GetScene()->FindStartEntryPointByName(name), nullptr) << name;
    // A hidden reserve waits for every kind the losses may call in: the ambulance, the
    // equipment, fire, decontamination, crane, boat and patrol reserves, the medical
    // helicopter, the dog handlers' car and the engineers' truck.
    for (int type : {21, 24, 7, 8, 5, 1, 102, 17, 22, 23, 3})
        EXPECT_TRUE(mission->IsVehicleOfTypeWaiting(type)) << "no reserve of type " << type;
    // The medical, dog and engineers' reserves come manned.
    auto crew = [](const char* vehicle, bool (EPerson::*ability)() const) {
        auto* car = dynamic_cast<EVehicle*>(GetScene()->FindVehicleByName(vehicle));
        int found = 0;
        if (car)
            for (const std::vector<int32_t>* list : {&car->mPassengers, &car->mTransports})
                for (int32_t id : *list)
                    if (auto* p = id ? dynamic_cast<EPerson*>(GetScene()->FindPerson(id)) : nullptr;
                        p && (p->*ability)())
                        ++found;
        return found;
    };
    EXPECT_GE(crew("supply_rhc", &EPerson::CanHeal), 1) << "a doctor in the helicopter";
    EXPECT_EQ(crew("supply_rhf", &EPerson::CanCallDog), 1);
    EXPECT_EQ(crew("supply_rhf", &EPerson::CanBark), 1);
    EXPECT_EQ(crew("supply_ekw", &EPerson::CanRepair), 1);
    // The shipped parameter file holds every key the script reads.
    std::ifstream source(
        std::string(std::getenv("Q4_TEST_DATA") ? std::getenv("Q4_TEST_DATA") : "tests/data") +
        "/../../Game/mission/missions/campaign/EMission10.cpp");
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
            << name << " is not in mission10.xml";
    }
    EXPECT_EQ(keys, 65);
    // The workers at the tank stood in the chemicals as the map loaded.
    EXPECT_EQ(mission->mContaminatedCount, 2);
    EXPECT_EQ(mission->mCutsceneState, EMission10::kOpeningFlight);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission10::kNoCutscene; }))
        << "the opening flight did not end";
    for (const char* id : {"M10_OBJECTIVE_01", "M10_OBJECTIVE_02", "M03_OBJECTIVE_02"})
        EXPECT_NE(mission->GetObjectives().Find(BLString(id)), nullptr) << id;
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(RunUntil(app, 4.0f, [&] {
        return GetRunningMission() != mission || mission->mFailState != EMission10::kNotFailed ||
               game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_TRUE(mission->mLoopSoundsStarted);
    // The valve used: the flow stops, and the puddles die down one by one.
    auto* valve = dynamic_cast<EGenericObject*>(GetScene()->FindActor(mission->mValveId));
    ASSERT_NE(valve, nullptr);
    mission->OnEquipmentUsed(nullptr, valve);
    EXPECT_TRUE(mission->mChemicalFloodIds.empty());
    EXPECT_TRUE(RunUntil(app, 10.0f, [&] { return mission->mPuddleIds.empty(); }));
    // The flood comes while the squad stands where the map put it: nobody of ours is in
    // the valley, the water is there and the deep water is deep again.
    auto* deep = dynamic_cast<EVirtualObject*>(GetScene()->FindVirtualObjectByName("s2_deepwater1"));
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->GetTerrainType(), BLString("Freely accessible")) << "opened for the first scene";
    mission->OnTimer("CUALS2", 2.0f);
    EXPECT_TRUE(mission->mSecondScene);
    EXPECT_EQ(mission->mFailState, EMission10::kNotFailed) << "the squad starts out of the flood's way";
    EXPECT_EQ(deep->GetTerrainType(), BLString("Deep Water"));
    ELiquid* flood = nullptr;
    for (auto* n = GetScene()->mLiquids.First(); n; n = GetScene()->mLiquids.Next(n))
        if (missionkit::NameIs(n->value, "s2_flood1")) flood = dynamic_cast<ELiquid*>(n->value);
    ASSERT_NE(flood, nullptr);
    EXPECT_TRUE(flood->IsVisible());
    EXPECT_FALSE(RunUntil(app, 2.0f, [&] { return game->GetMissionResult() != 0; })) << "the mission ended";
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
