// The second campaign mission as a player reaches it: the real game headless on the build's
// media, the first mission started from the console, the result screen's "next mission"
// link taking the player on to the second; then the mission runs on its own map: every
// house, emitter, spawn point and person its script files is there, sparks carry a fire
// to the next house through the houses' named fire points, a wrecked ladder is replaced by
// the one that waits beyond the map's edge, and the burning library ends the day with the
// convoy and success. A second run sets a roof on fire under the man who stands on it,
// plays the hanging person's and the exploding house's scenes, and fails the mission as a
// player may: five civilians die.

#include "GUI/menus/CSw3LocalCampaignHighscore.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission02.h"
#include "Game/persons/EPerson.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/variable.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"
#include "tools/mediagen/m192manifest.h"

#include <string>

namespace {

class CampaignMission02 : public freeplaytest::FreeplayGame {
protected:
    CampaignMission02() : FreeplayGame("m02play", 0.25f, 1, true) {}

    // The loading page's start once the map is in; the running mission 2.
    EMission02* StartLoaded(GameApp& app) {
        CSw3LoadingPage* page = SW3Interface::LoadingPage;
        EXPECT_NE(page, nullptr);
        if (!page) return nullptr;
        EXPECT_TRUE(RunUntil(app, 20.0f, [&] {
            return page->IsAttached() && !page->GetStartButton(0)->IsDisabled() && GetScene() &&
                   GetScene()->mMapName == BLString("2012_m02");
        })) << "the second mission's map did not load";
        page->StartIfEnabled();
        EXPECT_FALSE(page->IsAttached());
        return dynamic_cast<EMission02*>(GetRunningMission());
    }
    // Runs until the opening flight and its bars are gone.
    bool FlightOver(GameApp& app, EMission02& m) {
        return RunUntil(app, 90.0f, [&] {
            return m.mCutsceneState == EMission02::kNoCutscene && !m.GetCutscene()->IsRunning();
        });
    }
    static EFireObject* FireOf(int32_t id, const char* name) {
        auto* object = missionkit::Resolve<EGenericObject>(id);
        if (!object) return nullptr;
        for (EFireObject* fire : object->mFireChildren)
            if (fire && fire->GetName() == BLWString(name)) return fire;
        return nullptr;
    }
};

TEST_F(CampaignMission02, TheSecondMissionFollowsTheFirstAndEndsWithTheConvoy) {
    GameApp app;
    GetConsole()->Clear();
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    q4_tutorialenabled.SetBool(false);
    ASSERT_TRUE(GetCommandManager()->Execute("mission 1"));
    CSw3LoadingPage* page = SW3Interface::LoadingPage;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(
        RunUntil(app, 20.0f, [&] { return page->IsAttached() && !page->GetStartButton(0)->IsDisabled(); }));
    page->StartIfEnabled();
    ASSERT_EQ(GetCampaignProgress()->GetFollowingMissionIndex(), 2) << "the campaign goes on with mission 2";
    testsupport::ConsoleMark mark;
    CSw3LocalCampaignHighscore::Instance().OnNextMission();
    EMission02* mission = StartLoaded(app);
    ASSERT_NE(mission, nullptr) << "mission 2 runs its own script";
    EMission02& m = *mission;

    // Every object the script files is on the map, each role and counted type is manned.
    std::vector<int32_t> filed = {m.mMaxlib,       m.mMaxlib2,   m.mCat,        m.mTree,
                                  m.mCatHouse,     m.mInjured04, m.mBuilding04, m.mConvoySpawn,
                                  m.mBeforeSecond, m.mBank,      m.mBefore,     m.mAfter,
                                  m.mGlass1,       m.mGlass2,    m.mLetsBurn,   m.mToBarricade};
    for (const int32_t* list :
         {m.mRoofHouse, m.mHanging, m.mHangingHouse, m.mStation9House, m.mStation9Explosion})
        filed.insert(filed.end(), list, list + 2);
    filed.insert(filed.end(), std::begin(m.mEvakHouse), std::end(m.mEvakHouse));
    filed.insert(filed.end(), std::begin(m.mEvakSpawn), std::end(m.mEvakSpawn));
    filed.insert(filed.end(), std::begin(m.mSparkEmitter), std::end(m.mSparkEmitter));
    filed.insert(filed.end(), std::begin(m.mSparkSource), std::end(m.mSparkSource));
    filed.insert(filed.end(), std::begin(m.mSparkTarget), std::end(m.mSparkTarget));
    filed.insert(filed.end(), std::begin(m.mExplosion08), std::end(m.mExplosion08));
    for (size_t i = 0; i < filed.size(); ++i) EXPECT_GE(filed[i], 0) << "filed object " << i;
    EXPECT_NE(m.mBefore, m.mBeforeSecond) << "the exploding house and its part are two objects";
    EXPECT_EQ(m.mIntactParts.size(), 2u);
    EXPECT_EQ(m.mRuinParts.size(), 3u);
    EXPECT_EQ(m.mIll.size(), 5u);
    ASSERT_EQ(m.mRoof.size(), 2u);
    for (const EMission02::RoofEntry& roof : m.mRoof) EXPECT_GE(roof.mHouse, 0);
    // Each counted type stands at the street and waits beyond the edge; each role is there
    // beside the vehicles and in their crews.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m.mVehicles[i], 2) << EMission02::kCountedTypes[i];
    for (int r = 0; r < EMission02::kRoleCount; ++r) EXPECT_GE(m.mRoles[r], 2) << r;
    EXPECT_EQ(m.mInjuredAtStart, 0) << "the ruin's victims do not count before the house explodes";
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;

    ASSERT_TRUE(FlightOver(app, m)) << "the opening flight did not end";
    ASSERT_EQ(m.CheckResult(), 0) << "the mission does not fail at its start";

    // Sparks carry the fire from its source's first fire point to the neighbour's fifth.
    EFireObject* source = FireOf(m.mSparkSource[1], "FireObject1");
    EFireObject* target = FireOf(m.mSparkTarget[1], "FireObject5");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    source->Ignite();
    EXPECT_TRUE(m.mSparkStarted[1]);
    EXPECT_FALSE(target->IsBurning());
    ASSERT_TRUE(RunUntil(app, m.mSparkTime[1] + 2.0f, [&] { return target->IsBurning(); }))
        << "the sparks did not set the next house on fire";

    // The wrecked ladder's replacement drives in from beyond the map's edge.
    auto* ladder = static_cast<EVehicle*>(GetScene()->FindVehicleByName("squad_dlk"));
    auto* spare = static_cast<EVehicle*>(GetScene()->FindVehicleByName("supply_dlk"));
    ASSERT_NE(ladder, nullptr);
    ASSERT_NE(spare, nullptr);
    EXPECT_TRUE(spare->mHidden) << "the spare waits";
    ladder->MakeWreck();
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return !spare->mHidden; })) << "no replacement came";
    EXPECT_EQ(m.CheckResult(), 0) << "a ladder is left";

    // The library burns: with nobody injured or ill the day ends with the convoy.
    EFireObject* library = FireOf(m.mMaxlib, "FireObject1");
    ASSERT_NE(library, nullptr);
    library->Ignite();
    ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return m.mFinalStarted; })) << "the final scene did not start";
    auto* convoy = missionkit::Resolve<ESpawnPoint>(m.mConvoySpawn);
    ASSERT_NE(convoy, nullptr);
    EXPECT_TRUE(convoy->mEnabled);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return m.mConvoyCount >= m.mTrucksToFadeOut; }))
        << "the convoy did not come: " << m.mConvoyCount;
    ASSERT_TRUE(RunUntil(app, 20.0f, [&] { return Game::Current()->GetMissionResult() == 1; }))
        << "no success after the convoy";
}

TEST_F(CampaignMission02, TheStoryRunsOnItsMapAndTheFifthCivilianDeathFailsTheMission) {
    GameApp app;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    q4_tutorialenabled.SetBool(false);
    ASSERT_TRUE(GetCommandManager()->Execute("mission 2"));
    EMission02* mission = StartLoaded(app);
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(FlightOver(app, *mission));
    ASSERT_EQ(mission->mMaxDeadCivilians, 5);
    // The fire reaches the roof a man stands on: he collapses there within five seconds.
    ASSERT_FALSE(mission->mRoof.empty());
    const EMission02::RoofEntry roof = mission->mRoof.front();
    auto* onRoof = missionkit::Resolve<EPerson>(roof.mPerson);
    EFireObject* roofFire = FireOf(roof.mHouse, "FireObject2");
    ASSERT_NE(onRoof, nullptr);
    ASSERT_NE(roofFire, nullptr);
    roofFire->Ignite();
    EXPECT_TRUE(RunUntil(app, 6.0f, [&] { return !onRoof->IsHealthy(); }))
        << "the roof's fire did not reach him";
    EXPECT_TRUE(mission->mBecomeInjuredHint) << "he fell by the roof's tag: the ray found him on that house";
    // The burning block throws its first hanging person to the window, and the camera
    // comes back once the scene is over.
    EFireObject* block = FireOf(mission->mStation9House[0], "FireObject1");
    auto* hanging = missionkit::Resolve<EPerson>(mission->mHanging[0]);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(hanging, nullptr);
    EXPECT_TRUE(hanging->mHidden);
    block->Ignite();
    EXPECT_EQ(mission->mCutsceneState, EMission02::kHanging1Move);
    ASSERT_TRUE(RunUntil(app, 20.0f, [&] { return mission->mCutsceneState == EMission02::kAfterHanging1; }))
        << "the hanging person's scene did not end: " << mission->mCutsceneState;
    EXPECT_FALSE(hanging->mHidden) << "he hangs at the window";
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return !mission->GetCutscene()->IsRunning(); }));
    // The house that explodes: behind the black screen its burning ruin and its victims.
    EFireObject* intact = FireOf(mission->mBefore, "FireObject1");
    auto* ruin = missionkit::Resolve<EGenericObject>(mission->mAfter);
    ASSERT_NE(intact, nullptr);
    ASSERT_NE(ruin, nullptr);
    intact->Ignite();
    EXPECT_EQ(mission->mCutsceneState, EMission02::kExplodingMove);
    ASSERT_TRUE(RunUntil(app, 20.0f, [&] { return mission->mCutsceneState == EMission02::kAfterExploding; }))
        << "the exploding house's scene did not end: " << mission->mCutsceneState;
    EXPECT_FALSE(ruin->mHidden);
    EXPECT_TRUE(ruin->IsAnyFireChildBurning());
    EXPECT_TRUE(missionkit::Resolve<EGenericObject>(mission->mBefore)->mHidden);
    for (int32_t id : mission->mHiddenVictim) EXPECT_FALSE(missionkit::Resolve<EPerson>(id)->mHidden);
    EXPECT_STREQ(missionkit::Resolve<EVirtualObject>(mission->mToBarricade)->GetTerrainType().GetText(),
                 "Barricade");
    // The bars keep the application's clock, which a headless game outruns.
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] { return !mission->GetCutscene()->IsRunning(); }))
        << "the black screen did not lift";
    EXPECT_EQ(Game::Current()->GetMissionResult(), 0);

    std::vector<EPerson*> ill;
    for (const EMission02::IllEntry& entry : mission->mIll)
        if (auto* person = missionkit::Resolve<EPerson>(entry.mPerson)) ill.push_back(person);
    ASSERT_EQ(ill.size(), 5u);
    for (size_t i = 0; i < ill.size(); ++i) {
        EXPECT_EQ(Game::Current()->GetMissionResult(), 0) << "not before the fifth death: " << i;
        ill[i]->KillByAttacker(EPerson::kReasonFire, nullptr);
        ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return mission->GetStatistic("Civil deaths") == int(i) + 1; }))
            << "death " << i << " not counted";
    }
    ASSERT_TRUE(RunUntil(app, 2.0f, [&] { return Game::Current()->GetMissionResult() == 2; }));
    EXPECT_EQ(mission->mFailReason, EMission02::kTooManyDied);
    EXPECT_EQ(mission->GetFailureTextId(), BLWString(u"TOO_MANY_DIED"));
}

} // namespace
