// The eighth campaign mission as a player starts it from the campaign menu: the real
// game headless on the build's media, the mission's entry of the campaign started from
// the menu, the loading page's start; then the mission runs on its own map with the big
// houses and their hidden civilians, the squad of every kind it counts and a house on
// fire, is not lost at its first result checks, fire jumps between the houses of one name
// while their sparks fly, and a burning big house shows its civilian.

#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/campaign/EMission08.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/variable.h"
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

class CampaignMission08 : public campaigntest::CampaignGame {
protected:
    CampaignMission08() : CampaignGame("m08play") {}
};

std::vector<EGenericObject*> HousesNamed(const char* name) {
    std::vector<EGenericObject*> found;
    EScene* scene = GetScene();
    for (auto* n = scene->mHouses.First(); n; n = scene->mHouses.Next(n))
        if (auto* house = dynamic_cast<EGenericObject*>(n->value); house && missionkit::NameIs(house, name))
            found.push_back(house);
    return found;
}

TEST_F(CampaignMission08, TheCampaignMenuStartsTheDistrictFireOnItsMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission08::kMissionIndex, "2012_m08"));
    auto* mission = dynamic_cast<EMission08*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 8 runs its own script";
    // Everything the script files is on the map.
    ASSERT_EQ(mission->mHouses.size(), 5u);
    for (const EMission08HouseRecord& record : mission->mHouses) {
        auto* person = dynamic_cast<EPerson*>(GetScene()->FindActor(record.mPersonId));
        ASSERT_NE(person, nullptr) << record.mHouseName.ToNarrow().GetText();
        EXPECT_TRUE(person->mHidden) << "waits inside until the house burns";
        auto* house = dynamic_cast<EOpenHouse*>(GetScene()->FindActor(record.mHouseId));
        ASSERT_NE(house, nullptr);
        EXPECT_EQ(person->GetContainingHouse(), house) << "inside, for the ladder or a jump pad";
        EXPECT_FALSE(house->mFireChildren.empty()) << "a big house that can burn";
    }
    EXPECT_EQ(mission->mStartVehicleCount, 9);
    // Every reserve the mission may call waits hidden beyond the edge, the prisoner
    // transport's among them.
    for (int32_t type : {21, 24, 7, 16, 6, 201, 8, 300, 200, 102})
        EXPECT_TRUE(mission->IsVehicleOfTypeWaiting(type)) << "no reserve of type " << type;
    // The squad's prisoner transport is one the mission can lose, and its hold takes
    // arrested persons.
    auto* transport = dynamic_cast<EVehicle*>(GetScene()->FindVehicleByName("squad_gtw"));
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->GetVehicleType(), 300);
    EXPECT_FALSE(transport->mWaitForMission);
    EXPECT_GE(transport->GetFreeTransportCount(), 1);
    ASSERT_NE(transport->mPrototype, nullptr);
    EXPECT_STREQ(transport->mPrototype->mModelName.ToNarrow().GetText(),
                 "mod:Models/Vehicles/Police/gtw.MODEL")
        << "its own body, not the patrol car's";
    // The shipped parameter file holds every key the script reads, and its failure limits
    // are set (the script's own defaults of 0 would leave them out).
    std::ifstream source(
        std::string(std::getenv("Q4_TEST_DATA") ? std::getenv("Q4_TEST_DATA") : "tests/data") +
        "/../../Game/mission/missions/campaign/EMission08.cpp");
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
            << name << " is not in mission08.xml";
    }
    EXPECT_EQ(keys, 26);
    EXPECT_GT(mission->mMaxDeadCivilian, 0);
    EXPECT_GT(mission->mMaxDeadSquads, 0);
    EXPECT_GT(mission->mMaxBurntHouses, 0);
    EXPECT_EQ(mission->GetStatistic("Burning Houses"), 1) << "the first house burns as the squad arrives";
    EXPECT_EQ(mission->mCutsceneState, 1);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == 0; }))
        << "the opening flight did not end";
    EXPECT_NE(mission->GetObjectives().Find(BLString("M08_OBJECTIVE_01")), nullptr);
    EXPECT_NE(mission->GetObjectives().Find(BLString("M08_OBJECTIVE_02")), nullptr);
    // Every kind the mission counts stands on the map: without one the first result check
    // after the flight loses the mission before the player acts.
    EXPECT_GE(mission->mFirefighterCount, 1);
    EXPECT_GE(mission->mDoctorCount, 1);
    EXPECT_GE(mission->mStretcherBearerCount, 1);
    EXPECT_GE(mission->mPoliceCount, 1);
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(RunUntil(app, 4.0f, [&] {
        return GetRunningMission() != mission || mission->mFailReason != EMission08::kNotFailed ||
               game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_EQ(mission->CheckResult(), 0);
    // The squad drives in from the edge; the last arrival brings the new units' hints.
    EXPECT_TRUE(
        RunUntil(app, 30.0f, [&] { return mission->mArrivedVehicleCount == mission->mStartVehicleCount; }))
        << mission->mArrivedVehicleCount << " of " << mission->mStartVehicleCount << " arrived";
    // The fire reaches the first of the fire-jump houses: its sparks fly, and when its
    // timer runs out the other houses of its name catch fire.
    const std::vector<EGenericObject*> row = HousesNamed("firejump01");
    ASSERT_EQ(row.size(), 3u);
    auto* sparks = dynamic_cast<EGenericObject*>(GetScene()->FindPlainObjectByName("firejump01_sparks"));
    ASSERT_NE(sparks, nullptr);
    ASSERT_NE(sparks->GetEmitterEffect(), nullptr) << "the sparks are a particle effect";
    EXPECT_TRUE(sparks->IsParticleEffectFinished()) << "the sparks wait for their house to burn";
    for (EFireObject* fire : row[0]->mFireChildren)
        if (fire) fire->Ignite();
    ASSERT_TRUE(RunUntil(app, 2.0f, [&] { return row[0]->IsAnyFireChildBurning(); }));
    EXPECT_FALSE(sparks->IsParticleEffectFinished()) << "the sparks fly while the house burns";
    ASSERT_NE(mission->GetTimers().Find(BLString("firejump01")), nullptr);
    mission->OnTimer("firejump01", mission->mFireJumpTime);
    EXPECT_TRUE(row[1]->IsAnyFireChildBurning());
    EXPECT_TRUE(row[2]->IsAnyFireChildBurning());
    // A big house catches fire: its civilian shows himself, and a jump pad may be set up.
    const EMission08HouseRecord& record = mission->mHouses[1];
    auto* big = dynamic_cast<EOpenHouse*>(GetScene()->FindActor(record.mHouseId));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->mJumppadState, EOpenHouse::kJumppadBlown);
    for (EFireObject* fire : big->mFireChildren)
        if (fire) fire->Ignite();
    ASSERT_TRUE(RunUntil(app, 2.0f, [&] { return big->IsAnyFireChildBurning(); }));
    auto* civilian = dynamic_cast<EPerson*>(GetScene()->FindActor(record.mPersonId));
    ASSERT_NE(civilian, nullptr);
    EXPECT_FALSE(civilian->mHidden);
    EXPECT_EQ(big->mJumppadState, EOpenHouse::kJumppadNone);
    EXPECT_TRUE(mission->mHintFlags[EMission08::kFirstBigHouseBurning]);
    // Losing the squad's prisoner transport calls the one waiting in reserve.
    auto* reserve = dynamic_cast<EVehicle*>(GetScene()->FindVehicleByName("supply_gtw"));
    ASSERT_NE(reserve, nullptr);
    EXPECT_TRUE(reserve->mHidden);
    mission->OnVehicleWrecked(transport);
    EXPECT_TRUE(reserve->mBroughtIn);
    EXPECT_TRUE(RunUntil(app, 30.0f, [&] { return !reserve->mHidden; })) << "the reserve drives in";
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
