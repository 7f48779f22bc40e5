// The eleventh campaign mission as a player starts it from the campaign menu: the real
// game headless on the build's media, the mission's entry of the campaign started from
// the menu; then the mission runs on its own map with the window person inside her
// house, the barricades of both kinds before the blocked area, the burning puddles, the
// trapped, the television crew and a squad of every kind it counts, rains through the
// hail layer, is not lost at its first result checks, and opens the blocked area once
// the barricades are set down outside their stretch of road.

#include "Game/effects/EFireObject.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/campaign/EMission11.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/weatherlayers.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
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

class CampaignMission11 : public campaigntest::CampaignGame {
protected:
    CampaignMission11() : CampaignGame("m11play") {}
};

TEST_F(CampaignMission11, TheCampaignMenuStartsTheStormStreetOnItsMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission11::kMissionIndex, "2012_m11"));
    auto* mission = dynamic_cast<EMission11*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 11 runs its own script";
    EScene* scene = GetScene();
    // Everything the script files is on the map.
    auto* person = dynamic_cast<EPerson*>(scene->FindActor(mission->mWindowPersonId));
    auto* house = dynamic_cast<EOpenHouse*>(scene->FindActor(mission->mWindowHouseId));
    ASSERT_NE(person, nullptr);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(person->GetContainingHouse(), house) << "at the window, inside";
    EXPECT_TRUE(house->mObjectFlags & EMission11::kFlagBlocked);
    EXPECT_EQ(mission->mLoaderBarricadeIds.size(), 2u);
    EXPECT_EQ(mission->mCraneBarricadeIds.size(), 1u);
    EXPECT_EQ(mission->mPersonIds.size(), 2u);
    for (int32_t id : mission->mPersonIds) {
        bool trapped = false;
        for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n))
            if (auto* o = dynamic_cast<EGenericObject*>(n->value);
                o && o->GetEnclosedPerson() && o->GetEnclosedPerson()->GetID() == id)
                trapped = true;
        EXPECT_TRUE(trapped) << id << " lies under an object";
    }
    EXPECT_EQ(mission->mTvCarIds.size(), 2u);
    EXPECT_EQ(mission->mTvCrewIds.size(), 2u);
    EXPECT_GE(mission->mHouseWarningId, 0);
    EXPECT_GE(mission->mHouseEndId, 0);
    EXPECT_EQ(mission->mTreeWarningIds.size(), 1u);
    for (int32_t id : {mission->mBarricadeAreaId, mission->mTempBlockadeId, mission->mBarricadeCheckAreaId,
                       mission->mTvTargetId, mission->mEscapePathId})
        EXPECT_GE(id, 0);
    ASSERT_EQ(mission->mPuddleFireObjectIDs.size(), 3u);
    for (int32_t id : mission->mPuddleFireObjectIDs) {
        auto* puddle = dynamic_cast<EGenericObject*>(scene->FindActor(id));
        ASSERT_NE(puddle, nullptr);
        EXPECT_TRUE(puddle->IsAnyFireChildBurning()) << "the fuel burns as the squad arrives";
    }
    // The loader's reserve waits on its transporter, carrying a loader.
    EVehicle* transporter = nullptr;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* v = dynamic_cast<EVehicle*>(n->value);
            v && v->mWaitForMission && v->GetVehicleType() == 101)
            transporter = v;
    ASSERT_NE(transporter, nullptr);
    auto* trl = dynamic_cast<EVehicleKindTRL*>(transporter->GetKind());
    ASSERT_NE(trl, nullptr);
    EXPECT_TRUE(trl->IsLoaded());
    ASSERT_NE(scene->mHail, nullptr);
    EXPECT_FLOAT_EQ(scene->mHail->GetIntensity(), 0.8f);
    // The shipped parameter file holds every key the script reads.
    std::ifstream source(
        std::string(std::getenv("Q4_TEST_DATA") ? std::getenv("Q4_TEST_DATA") : "tests/data") +
        "/../../Game/mission/missions/campaign/EMission11.cpp");
    ASSERT_TRUE(source.good());
    std::stringstream code;
    code << source.rdbuf();
    const std::string text = code.str();
    static const std::regex key(R"re((?:GetInt|GetFloat)\("([^"]+)"\))re");
    int keys = 0;
    ASSERT_TRUE(mission->GetInfo().IsLoaded());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it) {
        ++keys;
        EXPECT_FALSE(mission->GetInfo().GetAttribute((*it)[1].str().c_str(), "value").IsEmpty())
            << (*it)[1].str() << " is not in mission11.xml";
    }
    EXPECT_EQ(keys, 34);
    // The opening flight after its wait, then the objectives.
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mObjectivesShown; }))
        << "the opening flight did not end";
    EXPECT_NE(mission->GetObjectives().Find(BLString("M11_OBJECTIVE_03")), nullptr);
    // Every kind the mission counts stands on the map: without one the first result check
    // loses the mission before the player acts.
    EXPECT_GE(mission->mFirefightersLeft, 1);
    EXPECT_GE(mission->mDoctorsLeft, 1);
    EXPECT_GE(mission->mStretcherBearersLeft, 1);
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(RunUntil(app, 4.0f, [&] {
        return GetRunningMission() != mission || mission->mFailReason != EMission11::kNotFailed ||
               game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_EQ(mission->CheckResult(), 0);
    // A smoking television car sends its crew to their spot.
    auto* car = dynamic_cast<EVehicle*>(scene->FindActor(mission->mTvCarIds.front()));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(mission->GetWreckEffectName(car), BLString());
    for (int32_t id : mission->mTvCrewIds) {
        auto* crew = dynamic_cast<EGenericObject*>(scene->FindActor(id));
        ASSERT_NE(crew, nullptr);
        ASSERT_NE(crew->GetActionList(), nullptr);
        EXPECT_GT(crew->GetActionList()->GetCount(), 0) << "the crew walks off";
    }
    // The barricades set down away from the road: the blocked area opens.
    for (const std::vector<int32_t>* list : {&mission->mLoaderBarricadeIds, &mission->mCraneBarricadeIds})
        for (int32_t id : *list) {
            auto* barricade = dynamic_cast<EGenericObject*>(scene->FindActor(id));
            ASSERT_NE(barricade, nullptr);
            scene->GetGrid().RemoveActor(barricade, true);
            barricade->SetPosition(2600.0f, -2600.0f, barricade->mPosition.z);
            barricade->SetTransform(barricade->mPosition, barricade->mRotation);
            scene->GetGrid().AddActor(barricade);
            EActionInfo info;
            info.Data0.SetInt(id);
            mission->OnActionFinished(
                list == &mission->mCraneBarricadeIds ? "EActionDropWithCrane" : "EActionDrop", &info);
        }
    EXPECT_TRUE(mission->mBarricadesCleared);
    EXPECT_FALSE(house->mObjectFlags & EMission11::kFlagBlocked);
    EXPECT_EQ(scene->FindVirtualObjectByName("baricade3"), nullptr);
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
