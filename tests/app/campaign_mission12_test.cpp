// The twelfth campaign mission as a player starts it from the campaign menu: the real
// game headless on the build's media, the mission's entry of the campaign started from
// the menu, the loading page's start; then the mission runs on its own map with the
// estate it files by name (the leader, the gunmen hidden from the first frame, guards,
// dogs, rooms, switches and the limousine), lies in a fog that recedes, is not lost at its
// first result checks, and its escape trigger sends the leader on his way.

#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/campaign/EMission12.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/weatherlayers.h"
#include "Game/state/GameState.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

class CampaignMission12 : public campaigntest::CampaignGame {
protected:
    CampaignMission12() : CampaignGame("m12play") {}
};

TEST_F(CampaignMission12, TheCampaignMenuStartsTheGangsterEstateOnItsMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission12::kMissionIndex, "2012_m12"));
    auto* mission = dynamic_cast<EMission12*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 12 runs its own script";
    // Everything the script files is on the map.
    for (int32_t id :
         {mission->mLeaderId, mission->mLimousineId, mission->mGangsterHouseId, mission->mSwitchboxId,
          mission->mGenerator1SwitchId, mission->mGenerator2SwitchId, mission->mDogDoorSwitchId,
          mission->mDogKeeperId, mission->mDogDoorAreaId, mission->mDogDoorId, mission->mMainGateId})
        EXPECT_GE(id, 0);
    EXPECT_EQ(mission->mHiddenShooters.size(), 3u);
    for (const EMission12::HiddenShooter& record : mission->mHiddenShooters) {
        auto* person = dynamic_cast<EPerson*>(GetScene()->FindActor(record.mPersonId));
        ASSERT_NE(person, nullptr);
        EXPECT_TRUE(person->mHidden);
        EXPECT_EQ(person->GetRoleType(), EPerson::kRoleGangster);
    }
    EXPECT_EQ(mission->mGuards.size(), 3u);
    EXPECT_EQ(mission->mDogs.size(), 3u);
    EXPECT_EQ(mission->mRooms.size(), 2u);
    for (const EMission12::Room& room : mission->mRooms) EXPECT_NE(room.mEntry, nullptr);
    EXPECT_EQ(mission->mTowerIds.size(), 1u);
    EXPECT_EQ(mission->mStreetlampIds.size(), 4u);
    // The shipped parameter file holds every key the script reads.
    std::ifstream source(
        std::string(std::getenv("Q4_TEST_DATA") ? std::getenv("Q4_TEST_DATA") : "tests/data") +
        "/../../Game/mission/missions/campaign/EMission12.cpp");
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
            << name << " is not in mission12.xml";
    }
    EXPECT_EQ(keys, 24);
    EXPECT_FLOAT_EQ(mission->mGuardReactionRange, 1000.0f);
    EXPECT_EQ(mission->mCutsceneState, 1);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == 0; }))
        << "the opening flight did not end";
    EXPECT_NE(mission->GetObjectives().Find(BLString("M12_OBJECTIVE_01")), nullptr);
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    const float fogAtStart = GetScene()->mFog->GetStart();
    EXPECT_FALSE(RunUntil(app, 4.0f, [&] {
        return GetRunningMission() != mission || mission->mFailReason != EMission12::kNotFailed ||
               game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_GT(GetScene()->mFog->GetStart(), fogAtStart) << "the fog recedes";
    EXPECT_EQ(mission->CheckResult(), 0);
    // Nothing of the estate stands in its triggers: the leader waits at home, the pound is
    // shut and the gunmen hide until units come.
    EXPECT_FALSE(mission->mEscapeStarted);
    EXPECT_FALSE(mission->mDogDoorOrdered);
    EXPECT_FALSE(mission->mStoreroomEntered);
    EXPECT_FALSE(mission->mGuardroomEntered);
    EXPECT_TRUE(mission->mDogAttackActorIds.empty());
    EXPECT_EQ(mission->mHiddenShooters.size(), 3u);
    // A unit reaches the escape trigger: the leader flees along his first path.
    EPerson* unit = nullptr;
    for (auto* n = GetScene()->mPersons.First(); n && !unit; n = GetScene()->mPersons.Next(n))
        if (auto* p = dynamic_cast<EPerson*>(n->value); p && p->GetRoleType() == EPerson::kRoleSquad)
            unit = p;
    ASSERT_NE(unit, nullptr);
    mission->OnObjectInTrigger("estate_escape", unit);
    auto* leader = dynamic_cast<EPerson*>(GetScene()->FindActor(mission->mLeaderId));
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->mEscapePathName, BLWString(u"escapeway01a"));
    // His paths hand him on: none of them takes him off the map on the way.
    EXPECT_FALSE(RunUntil(app, 3.0f, [&] { return GetScene()->FindActor(mission->mLeaderId) == nullptr; }))
        << "the leader left the map at the end of a path";
    EXPECT_FALSE(mission->mLeaderEscaped);
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
