// The 2013 pack's fourth mission as a player starts it: the real game headless on the
// build's media, the 2013 edition chosen, its campaign menu listing the pack's missions, the
// mission started from it and the loading page's Start; then the mission runs on its own
// map with the drilling site it files by name (the trapped persons it keeps hidden, the
// rescue dog's person, the pool, its arena, lava and effects, the workers and the held
// reserves), plays its opening flights into the rescue phase with its two objectives and
// the survey shown in the derrick window, and is not lost at its first result checks. Once
// enough are rescued, the ground cracks open and the pool throws up its fountain.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3MissionList.h"
#include "GUI/hud/CSw3DerrickWindow.h"
#include "GUI/menus/CSw3CampaignMenu2013.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2013_04.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "app/GameApp.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"

#include <cstring>
#include <string>

namespace {

class CampaignMission2013_04 : public campaigntest::CampaignGame {
protected:
    CampaignMission2013_04() : CampaignGame("q1304play") {}
};

TEST_F(CampaignMission2013_04, TheCampaignMenuOf2013StartsTheMagmaPoolOnItsMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromPackMenu(app, 2013, EMission2013_04::kMissionIndex, "2013_m04"));
    auto* mission = dynamic_cast<EMission2013_04*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 19 runs its own script";
    ASSERT_TRUE(mission->GetInfo().IsLoaded()) << "the shipped missionq13_04.xml";
    EXPECT_EQ(mission->mNumBlocked, 3);
    // Everything the script files is on the map.
    for (int32_t id :
         {mission->mDogTargetId, mission->mMagmaPoolId, mission->mArenaId, mission->mEarthCrackId})
        EXPECT_GE(id, 0);
    EXPECT_EQ(mission->mBlockedPersonIds.size(), 3u);
    for (int32_t id : mission->mBlockedPersonIds) {
        auto* person = dynamic_cast<EPerson*>(GetScene()->FindActor(id));
        ASSERT_NE(person, nullptr);
        EXPECT_TRUE(person->mObjectFlags & EMission2013_04::kFlagHiddenUntilFreed);
    }
    EXPECT_EQ(mission->mMagmaObjectIds.size(), 3u);
    EXPECT_EQ(mission->mDelayedVehicleIds.size(), 2u);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(mission->mActionEffectIds[i].empty()) << i;
    EXPECT_EQ(mission->mLowEffectIds.size(), 2u);
    EXPECT_EQ(mission->mHighEffectIds.size(), 2u);
    EXPECT_EQ(mission->mRunawayIds.size(), 3u);
    EXPECT_EQ(mission->mCutsceneState, EMission2013_04::kIntroFlight);
    // The two flights of the opening end by themselves in the rescue phase.
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission2013_04::kNoCutscene; }))
        << "the opening flights did not end (state " << mission->mCutsceneState << ")";
    const EObjective* trapped = mission->GetObjectives().Find(BLString("MX04_OBJECTIVE_01"));
    ASSERT_NE(trapped, nullptr);
    EXPECT_EQ(trapped->mTotal, 4) << "the three trapped kept and the dog's person, all under rubble";
    EXPECT_FALSE(trapped->mDone);
    EXPECT_EQ(mission->mBlockedRemaining, 4);
    EXPECT_NE(mission->GetObjectives().Find(BLString("MX04_OBJECTIVE_02")), nullptr);
    EXPECT_FALSE(mission->mMagmaPhase);
    // The squad's dog handler has his rescue dog with him to call (and then to send after
    // the hidden one).
    auto* handler = dynamic_cast<EPerson*>(GetScene()->FindPersonByName("squad_dogleader"));
    auto* dog = dynamic_cast<EPerson*>(GetScene()->FindPersonByName("squad_dog"));
    ASSERT_NE(handler, nullptr);
    ASSERT_NE(dog, nullptr);
    EXPECT_TRUE(dog->CanBark());
    ASSERT_TRUE(freeplaytest::Order("CallDog", handler, handler)) << "no dog to call";
    EXPECT_TRUE(RunUntil(app, 20.0f, [&] { return handler->mLedObjectId == dog->GetID(); }))
        << "the dog did not come to its handler";
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(RunUntil(app, 3.0f,
                          [&] {
                              return GetRunningMission() != mission || mission->mFailReason != 0 ||
                                     game->GetMissionResult() != 0;
                          }))
        << "the mission ended on its own (reason " << mission->mFailReason << ")";
    // The derrick window is on screen with the survey as it stands.
    CSw3DerrickWindow* derrick = SW3Interface::Derrick;
    ASSERT_NE(derrick, nullptr);
    EXPECT_TRUE(derrick->IsAttached());
    EXPECT_EQ(derrick->GetTargetPercent(), mission->mProgressPercent);
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;

    // Enough injured rescued (the count that brings the pool lowered to none): the pool
    // breaks out. The ground cracks open and stays open; the pool throws up its fountain and
    // then lies seething, each move one its model has.
    auto* crack = dynamic_cast<EGenericObject*>(GetScene()->FindActor(mission->mEarthCrackId));
    auto* pool = dynamic_cast<EGenericObject*>(GetScene()->FindActor(mission->mMagmaPoolId));
    ASSERT_NE(crack, nullptr);
    ASSERT_NE(pool, nullptr);
    const auto playing = [](EGenericObject* object, const char* move) {
        return object->mCurrentAnimation && object->mCurrentAnimation->mName == BLString(move) &&
               object->mCurrentAnimation->mValid;
    };
    mission->mNumTransportPersonsToStart = 0;
    bool cracking = false, erupting = false;
    ASSERT_TRUE(RunUntil(app, 120.0f,
                         [&] {
                             cracking = cracking || playing(crack, "action");
                             if (!erupting && playing(pool, "fountain"))
                                 Shot(app, "q1304-00-fountain", &pool->mPosition, 2000.0f);
                             erupting = erupting || playing(pool, "fountain");
                             return mission->mMagmaPhase &&
                                    mission->mCutsceneState == EMission2013_04::kNoCutscene;
                         }))
        << "the magma cutscene did not end (state " << mission->mCutsceneState << ")";
    EXPECT_TRUE(cracking) << "the ground did not break open";
    EXPECT_TRUE(erupting) << "the pool threw up no fountain";
    const bool settled =
        RunUntil(app, 10.0f, [&] { return playing(crack, "after") && playing(pool, "idle"); });
    Shot(app, "q1304-01-crack-open", &crack->mPosition, 1600.0f);
    EXPECT_TRUE(settled) << "crack "
                         << (crack->mCurrentAnimation ? crack->mCurrentAnimation->mName.GetText() : "none")
                         << ", pool "
                         << (pool->mCurrentAnimation ? pool->mCurrentAnimation->mName.GetText() : "none");
}

} // namespace
