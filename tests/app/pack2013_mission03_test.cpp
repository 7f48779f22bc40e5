// The 2013 pack's third mission as a player starts it: the real game headless on the
// build's media, the 2013 edition's campaign menu, the mission's entry started from it and
// the loading page's Start. Then the mission runs its own script on its own map with
// everything it files by name, its derrick window open, its opening flight ending in the
// bomb phase with the four bombs armed and the countdown running, and it is not lost in
// its first seconds. Its convoy: trucks that drive in column to the attack, struck there
// by the rocket, the ones behind stopping short of each other.

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3DerrickWindow.h"
#include "GUI/menus/CSw3CampaignMenu2013.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/actions/units/EActionMove.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2013_03.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/scene/polygon.h"
#include "Game/shapes/path.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "tests/app/campaign_start.h"
#include "tests/support/consolemark.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Pack2013Mission03 : public campaigntest::CampaignGame {
protected:
    Pack2013Mission03() : CampaignGame("p1303play") {}
};

TEST_F(Pack2013Mission03, TheCampaignMenuStartsTheOilFieldOnItsMapIntoTheBombPhase) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromPackMenu(app, 2013, EMission2013_03::kMissionIndex, "2013_m03"));
    auto* mission = dynamic_cast<EMission2013_03*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 18 runs its own script";
    EScene* scene = GetScene();
    for (int32_t id : mission->mBombIds) EXPECT_NE(scene->FindObject(id), nullptr);
    for (int32_t id : mission->mTechnicianIds) EXPECT_NE(scene->FindObject(id), nullptr);
    ASSERT_EQ(mission->mAttackers.size(), 4u);
    for (const EMission2013_03::AttackerRecord& r : mission->mAttackers) {
        auto* person = dynamic_cast<EPerson*>(scene->FindActor(r.mPersonId));
        ASSERT_NE(person, nullptr);
        EXPECT_TRUE(person->mHidden);
        EXPECT_EQ(person->GetRoleType(), EPerson::kRoleGangster);
        EXPECT_GE(r.mPathId, 0) << "each has his path";
    }
    EXPECT_GE(mission->mCivilWorkerIds.size(), 3u) << "the civil workers are known by their prototype";
    ASSERT_EQ(mission->mConvoyIds.size(), 3u);
    EXPECT_STREQ(scene->FindObject(mission->mConvoyIds[0])->GetNarrowName().GetText(), "konvoi10");
    EXPECT_GE(mission->mRocketScene.mRocketPathId, 0);
    EXPECT_GE(mission->mStartCutsceneTriggerId, 0);
    EXPECT_GE(mission->mEscapeTriggerId, 0);
    EXPECT_GE(mission->mTeleportAwayId, 0);
    // The shipped parameter file holds every key the script reads.
    ASSERT_TRUE(mission->GetInfo().IsLoaded());
    std::ifstream source(
        std::string(std::getenv("Q4_TEST_DATA") ? std::getenv("Q4_TEST_DATA") : "tests/data") +
        "/../../Game/mission/missions/addons/EMission2013_03.cpp");
    ASSERT_TRUE(source.good());
    std::stringstream code;
    code << source.rdbuf();
    const std::string text = code.str();
    static const std::regex key(R"re((?:GetInt|GetFloat)\("([^"]+)"\)|ReadFloat\(info, "([^"]+)")re");
    std::set<std::string> keys;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it)
        keys.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    for (int i = 1; i <= 7; ++i) keys.insert("CutSceneScene2_effect" + std::to_string(i));
    EXPECT_EQ(keys.size(), 48u);
    for (const std::string& name : keys)
        EXPECT_FALSE(mission->GetInfo().GetAttribute(name.c_str(), "value").IsEmpty())
            << name << " is not in missionq13_03.xml";
    EXPECT_FLOAT_EQ(mission->mBombFailTime, 600.0f);
    ASSERT_NE(SW3Interface::Derrick, nullptr);
    EXPECT_EQ(mission->mCutsceneState, EMission2013_03::kOpeningFlight);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == 0; }))
        << "the opening flight did not end";
    EXPECT_TRUE(SW3Interface::Derrick->IsAttached()) << "the derrick window is open";
    EXPECT_NE(mission->GetObjectives().Find(BLString("MX03_OBJECTIVE_01")), nullptr);
    for (int32_t id : mission->mBombIds) {
        EGenericObject* bomb = scene->FindObject(id);
        ASSERT_NE(bomb, nullptr);
        EXPECT_TRUE(bomb->HasAction("EActionBomb")) << "armed";
    }
    // The cutscene holds the countdown until its bars are gone (on the application's clock).
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return !mission->GetCutscene()->IsRunning(); }));
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    const float countdown = mission->mCountdownLeft;
    EXPECT_FALSE(RunUntil(app, 3.0f, [&] {
        return GetRunningMission() != mission || mission->mFailReason > 0 || game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_LT(mission->mCountdownLeft, countdown) << "the countdown runs";

    EXPECT_EQ(mission->CheckResult(), 0);
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

// The vehicle's move along its path, when it has one.
EActionMove* PathMove(EVehicle& vehicle) {
    auto* head = vehicle.GetActionList()->GetHead();
    return head ? dynamic_cast<EActionMove*>(head->value) : nullptr;
}

TEST_F(Pack2013Mission03, TheConvoysTrucksDriveInColumnToTheAttackAndTheRocketStrikesTheLead) {
    GameApp app;
    ASSERT_TRUE(StartFromPackMenu(app, 2013, EMission2013_03::kMissionIndex, "2013_m03"));
    auto* mission = dynamic_cast<EMission2013_03*>(GetRunningMission());
    ASSERT_NE(mission, nullptr);
    EScene* scene = GetScene();
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == 0; }));
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return !mission->GetCutscene()->IsRunning(); }));
    // The bombs and the extremists dealt with: the fourth arrest brings the approach.
    mission->BeginSecondPhase();
    mission->StartRocketApproach();
    ASSERT_EQ(mission->mCutsceneState, EMission2013_03::kRocketFlight);
    std::vector<EVehicle*> convoy;
    for (int32_t id : mission->mConvoyIds) convoy.push_back(dynamic_cast<EVehicle*>(scene->FindVehicle(id)));
    ASSERT_EQ(convoy.size(), 3u);
    for (EVehicle* truck : convoy) {
        ASSERT_NE(truck, nullptr);
        ASSERT_NE(truck->mPrototype, nullptr);
        const std::string file = truck->mPrototype->mFilePath.ToNarrow().GetText();
        EXPECT_NE(file.find("Civil - Trucks/convoy"), std::string::npos) << "a truck, not a car: " << file;
        const float length = truck->mBoxMax.x - truck->mBoxMin.x, width = truck->mBoxMax.y - truck->mBoxMin.y;
        EXPECT_GT(std::max(length, width), 380.0f) << file << " is a truck's length";
    }
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return mission->mConvoyShown; })) << "the convoy never came";
    VisVector_cl road = convoy[0]->mPosition;
    Shot(app, "p1303-convoy-shown", &road, 1800.0f);
    // In column: no truck waits for the one ahead, none comes nearer to it than a gap, and
    // the lead drives into the trigger; the shot's rocket then strikes the lead truck where
    // it is.
    EGenericObject* impact = scene->FindObject(mission->mRocketScene.mTargetExplosionIds.at(0));
    EGenericObject* rocket = scene->FindObject(mission->mRocketScene.mRocketId);
    ASSERT_NE(impact, nullptr);
    ASSERT_NE(rocket, nullptr);
    EMissionTimers& timers = mission->GetTimers();
    bool waited = false, triggered = false;
    float nearest = 1e9f;
    VisVector_cl leadAtImpact, impactAt;
    const auto step = [&] {
        for (size_t i = 0; i < convoy.size(); ++i) {
            if (EActionMove* move = PathMove(*convoy[i]); move && move->mWaiting) waited = true;
            if (i > 0 && !convoy[i - 1]->mHidden) {
                const float gap = (convoy[i]->mPosition - convoy[i - 1]->mPosition).GetLength();
                nearest = std::min(nearest, gap);
            }
        }
        if (timers.IsRunning(BLString("camerawait"))) triggered = true;
        if (impact->mHidden) return false;
        impactAt = impact->mPosition;
        leadAtImpact = convoy[0]->mHidden ? convoy[0]->mPositionBeforeHide : convoy[0]->mPosition;
        return true;
    };
    ASSERT_TRUE(RunUntil(app, 30.0f, step)) << "the rocket never struck";
    Shot(app, "p1303-rocket-strikes");
    Shot(app, "p1303-truck-thrown");
    EXPECT_TRUE(triggered) << "the lead truck drove into the trigger";
    EXPECT_FALSE(waited) << "a truck stopped for the one ahead";
    EXPECT_GT(nearest, 500.0f) << "the trucks keep their distance";
    const float dx = leadAtImpact.x - impactAt.x, dy = leadAtImpact.y - impactAt.y;
    EXPECT_LT(std::sqrt(dx * dx + dy * dy), 250.0f) << "the blast is at the lead truck";
    EXPECT_EQ(mission->mBlockedConvoyIndex, -1);
    // In its place the struck truck, thrown over by its one move.
    ASSERT_FALSE(mission->mRocketScene.mCarActionIds.empty());
    EGenericObject* struck = scene->FindObject(mission->mRocketScene.mCarActionIds[0]);
    ASSERT_NE(struck, nullptr);
    ASSERT_TRUE(RunUntil(app, 1.0f, [&] { return !struck->mHidden; })) << "the struck truck never showed";
    ASSERT_NE(struck->mCurrentAnimation, nullptr);
    EXPECT_EQ(struck->mCurrentAnimation->mName, BLString("idle"));
    // Each truck behind came to the end of its way and stands there.
    for (size_t i = 1; i < convoy.size(); ++i) {
        auto* way = dynamic_cast<EPath*>(scene->FindPathByNameA(convoy[i]->GetNarrowName().GetText()));
        ASSERT_NE(way, nullptr) << i;
        EPolygon& lane = way->GetNodeSet();
        ASSERT_GT(lane.GetPointCount(), 0);
        const EPolygonPoint* end = lane.GetPoint(lane.GetPointCount() - 1);
        const float ex = convoy[i]->mPosition.x - end->x, ey = convoy[i]->mPosition.y - end->y;
        EXPECT_LT(std::sqrt(ex * ex + ey * ey), 100.0f) << i << " short of its stop";
        EXPECT_EQ(PathMove(*convoy[i]), nullptr) << i;
    }
    // The scene plays on into the convoy phase; the trucks behind stand where the attack
    // stopped them, short of each other, and never blocked the convoy.
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] {
        step();
        return mission->mConvoyPhase;
    }));
    EXPECT_TRUE(convoy[0]->mHidden) << "the struck truck is gone";
    for (size_t i = 1; i < convoy.size(); ++i) {
        EXPECT_TRUE(convoy[i]->mPhysicsDriven) << i;
        EXPECT_FALSE(convoy[i]->mHidden) << i;
    }
    EXPECT_GT((convoy[2]->mPosition - convoy[1]->mPosition).GetLength(), 450.0f);
    EXPECT_FALSE(waited);
    EXPECT_EQ(mission->mBlockedConvoyIndex, -1);
    EXPECT_FALSE(mission->mHint10Given);
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return !mission->GetCutscene()->IsRunning(); }));
    road = convoy[1]->mPosition;
    Shot(app, "p1303-convoy-phase", &road, 1800.0f);
}

} // namespace
