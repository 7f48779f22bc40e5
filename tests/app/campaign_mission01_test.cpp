// The first campaign mission as a player starts and wins it: the real game headless on the
// build's media, the training switched off, the main menu's campaign of the first
// edition, its "New campaign" button, the loading page's start; then the mission runs on
// its own map: the opening flight ends in the first task and the squad drives in from its
// start points. From there every step is an order given to a selected unit, as the
// player's clicks give it: the crews out, an extinguisher for a firefighter and the
// burning car put out, the victim treated by the paramedic, carried by a stretcher bearer
// and driven off in the ambulance; the cross falls on the parked car in its cutscene; the
// shears fetched, the wreck cut open and the cameraman taken away too. The achievement
// windows are closed with their button; the mission is won and the campaign keeps its
// result.

#include "GUI/hud/CSw3AchievementWindow.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission01.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/variable.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"
#include "tests/support/missions/winrecipes.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using freeplaytest::Order;
using missionkit::Resolve;

class CampaignMission01 : public campaigntest::CampaignGame {
protected:
    CampaignMission01() : CampaignGame("m01play") {}

    // Frames until the test holds; an achievement window that comes up meanwhile is
    // closed with its button, as the player does.
    template <class Pred>
    bool Play(GameApp& app, float seconds, Pred done) {
        return RunUntil(app, seconds, [&] {
            CSw3AchievementWindow* window = SW3Interface::AchievementWindow;
            if (window && window->IsAttached() && window->IsOpen() && window->GetContinue()) {
                ++achievementsClosed;
                UIEvent click(2, window->GetContinue());
                window->OnEvent(&click);
            }
            return done();
        });
    }
    // The order given once the unit is idle (an order is for a unit at rest).
    ::testing::AssertionResult OrderWhenIdle(GameApp& app, const char* name, EGenericObject* unit,
                                             Actor* target) {
        if (!unit) return ::testing::AssertionFailure() << "no unit for " << name;
        if (!Play(app, 30.0f, [&] { return unit->IsIdle(); }))
            return ::testing::AssertionFailure() << "the unit did not come to rest for " << name;
        if (::testing::AssertionResult given = Order(name, unit, target); !given)
            return ::testing::AssertionFailure() << name << " was refused: " << given.message();
        return ::testing::AssertionSuccess();
    }
    // The squad's persons of a kind, in the scene's order.
    static std::vector<EPerson*> Squad(bool (*kind)(const EPerson&)) {
        std::vector<EPerson*> found;
        EScene* scene = GetScene();
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (EPerson* p = Actor::AsPerson(n->GetValue()); p && p->mIsSquadUnit && kind(*p))
                found.push_back(p);
        return found;
    }
    int achievementsClosed = 0;
};

bool IsFirefighterKind(const EPerson& p) {
    return p.IsFirefighter();
}
bool IsHealerKind(const EPerson& p) {
    return p.CanHeal();
}
bool IsBearerKind(const EPerson& p) {
    return p.IsStretcherBearer();
}

TEST_F(CampaignMission01, ANewCampaignStartsTheFirstMissionWhichTheSquadsOrdersWin) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(NewCampaignOnLoadingPage(app, false));
    CSw3LoadingPage* page = SW3Interface::LoadingPage;
    EXPECT_STREQ(GetScene()->mMapName.GetText(), "2012_m01");
    // The launch titles the objectives panel with the mission's own title.
    ASSERT_NE(SW3Interface::Objectives, nullptr);
    ASSERT_NE(SW3Interface::Objectives->GetMainText(), nullptr);
    char title[16];
    std::snprintf(title, sizeof title, "ID_%02i", GetRunningMission()->GetMissionIndex());
    EXPECT_STREQ(SW3Interface::Objectives->GetMainText()->GetTextId().ToNarrow().GetText(), title);
    page->StartIfEnabled();
    EXPECT_FALSE(page->IsAttached());
    auto* mission = dynamic_cast<EMission01*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 1 runs its own script";
    EMission01& m = *mission;
    // Every actor the script files is on the map.
    for (int32_t id : {m.mBurningCar, m.mCarEnter, m.mCarSmash, m.mCarSlice, m.mSmallAmbulance, m.mAmbulance,
                       m.mFireEngine, m.mVictim, m.mCameraman, m.mCameramanPath, m.mCrashSoundPoint})
        EXPECT_GE(id, 0);
    EXPECT_EQ(m.mInjured.size(), 1u);
    EXPECT_EQ(m.mPanic.size(), 3u);
    EXPECT_EQ(m.mVehiclesToArrive, 3);
    EXPECT_GT(m.mRain.mStart, 0.0f) << "the map starts in the rain";
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return m.mActive; })) << "the opening flight did not end";
    EXPECT_NE(m.GetObjectives().Find(BLString("M01_OBJECTIVE_01")), nullptr);
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] { return m.mAllArrived; })) << "the squad did not arrive";
    EXPECT_EQ(m.mVehiclesToArrive, 0);
    EXPECT_EQ(m.CheckResult(), 0);
    // The command bar the orders are given with stands once the opening's bars have gone
    // (the panels wait under them).
    ASSERT_TRUE(RunUntil(app, 30.0f, [] { return !SW3Interface::IsIngameGuiHeldByCutscene(); }))
        << "the opening's bars did not go";
    ASSERT_NE(SW3Interface::Actions, nullptr);
    EXPECT_FALSE(SW3Interface::Actions->IsHidden()) << "the command bar stays hidden";

    Game* game = Game::Current();
    auto* fireEngine = Resolve<EVehicle>(m.mFireEngine);
    auto* ambulance = Resolve<EVehicle>(m.mAmbulance);
    auto* smallAmbulance = Resolve<EVehicle>(m.mSmallAmbulance);
    auto* victim = Resolve<EPerson>(m.mVictim);
    auto* burningCar = Resolve<EVehicle>(m.mBurningCar);
    ASSERT_TRUE(fireEngine && ambulance && smallAmbulance && victim && burningCar);
    const auto objective = [&m](const char* name) { return m.GetObjectives().Find(BLString(name)); };
    const auto done = [&m](const char* name) { return m.GetObjectives().IsDone(BLString(name)); };
    const auto failed = [&] { return game->GetMissionResult() == 2; };

    // The crews out of their vehicles, each vehicle emptied with its button.
    for (EVehicle* v : {fireEngine, smallAmbulance, ambulance}) {
        ASSERT_TRUE(OrderWhenIdle(app, "EmptyCar", v, v)) << v->GetNarrowName().GetText();
        ASSERT_TRUE(Play(app, 20.0f, [&] { return v->GetPassengerCount() == 0; }))
            << v->GetNarrowName().GetText() << " keeps " << v->GetPassengerCount();
    }
    // The first task is done once the last of them has closed the door behind him.
    EXPECT_TRUE(Play(app, 5.0f, [&] { return m.mObjective01Done; })) << missionwin::DescribeObjectives(m);
    EXPECT_EQ(objective("M01_OBJECTIVE_01"), nullptr) << "the first task is done and gone";
    ASSERT_NE(objective("M01_OBJECTIVE_02"), nullptr) << "the extinguisher's task";

    // A firefighter fetches an extinguisher from the engine and puts the burning car out.
    std::vector<EPerson*> firefighters = Squad(IsFirefighterKind);
    ASSERT_FALSE(firefighters.empty());
    EPerson* firefighter = firefighters.front();
    ASSERT_TRUE(OrderWhenIdle(app, "GetExtinguisher", firefighter, fireEngine));
    ASSERT_TRUE(Play(app, 30.0f, [&] { return m.mExtinguisherTaken; }))
        << "equipment " << firefighter->mEquipment;
    EXPECT_EQ(objective("M01_OBJECTIVE_02"), nullptr);
    ASSERT_NE(objective("M01_OBJECTIVE_03"), nullptr) << "the fire's task";
    ASSERT_TRUE(OrderWhenIdle(app, "Extinguish", firefighter, burningCar));
    ASSERT_TRUE(Play(app, 120.0f, [&] { return m.mCarExtinguished || failed(); }))
        << "the car smokes on at " << burningCar->mSmokeLevel << ": " << missionwin::DescribeObjectives(m)
        << "; the firefighter "
        << (firefighter->GetActionList() && firefighter->GetActionList()->GetFirst()
                ? firefighter->GetActionList()->GetFirst()->GetName()
                : "is idle");
    ASSERT_FALSE(failed()) << m.mFailReason;
    EXPECT_TRUE(done("M01_OBJECTIVE_03"));
    EXPECT_FALSE(burningCar->mWreck);

    // The paramedic treats the victim; a stretcher bearer lifts her, carries her to the
    // ambulance and puts her in; the ambulance takes her away.
    std::vector<EPerson*> healers = Squad(IsHealerKind), bearers = Squad(IsBearerKind);
    ASSERT_FALSE(healers.empty()) << "a paramedic who heals waits for the squad";
    ASSERT_FALSE(bearers.empty()) << "the ambulances bring stretcher bearers";
    EPerson* medic = healers.front();
    EPerson* bearer = bearers.front();
    ASSERT_TRUE(OrderWhenIdle(app, "Heal", medic, victim));
    ASSERT_TRUE(Play(app, 60.0f, [&] { return (victim->mTreated && medic->IsIdle()) || failed(); }))
        << "treated " << int(victim->mTreated) << ", life " << victim->mLife;
    ASSERT_FALSE(failed()) << m.mFailReason;
    // The stretcher takes a patient the treatment has made stable enough.
    const auto stable = [](const EPerson* p) { return p->mLife >= 0.75f * p->mMaxLife; };
    ASSERT_TRUE(Play(app, 120.0f, [&] { return stable(victim) || failed(); }))
        << "life " << victim->mLife << " of " << victim->mMaxLife;
    ASSERT_TRUE(OrderWhenIdle(app, "Lift", bearer, victim));
    ASSERT_TRUE(
        Play(app, 30.0f, [&] { return bearer->mCarriedPersonId == victim->GetID() && bearer->IsIdle(); }))
        << "carried " << bearer->mCarriedPersonId;
    ASSERT_TRUE(OrderWhenIdle(app, "PutInCar", bearer, ambulance));
    ASSERT_TRUE(Play(app, 120.0f, [&] { return m.mVictimDelivered || failed(); }))
        << "the ambulance at " << ambulance->mPosition.x << " " << ambulance->mPosition.y << ", carrying "
        << ambulance->GetTransportCount() << ": " << missionwin::DescribeObjectives(m);
    ASSERT_FALSE(failed()) << m.mFailReason;

    // The cross falls: the cutscene starts by itself, the crushed car plays its fall, and
    // at its end the shears' task stands.
    ASSERT_TRUE(Play(app, 30.0f, [&] { return m.mCrossStarted; })) << "the cross cutscene did not start";
    auto* smash = Resolve<EVehicle>(m.mCarSmash);
    ASSERT_NE(smash, nullptr);
    ASSERT_TRUE(Play(app, 90.0f, [&] { return !smash->mHidden || failed(); })) << "the cross did not strike";
    ASSERT_NE(smash->mCurrentAnimation, nullptr) << "the crushed car plays no animation";
    EXPECT_STREQ(smash->mCurrentAnimation->mName.GetText(), "kreuzfall");
    EXPECT_TRUE(smash->mCurrentAnimation->mValid) << "the model has the fall";
    EXPECT_FALSE(smash->IsAnimationFinished()) << "the fall runs";
    ASSERT_TRUE(Play(app, 5.0f, [&] { return smash->IsAnimationFinished(); })) << "the fall did not end";
    ASSERT_TRUE(Play(app, 120.0f, [&] { return (m.mCrossStarted && m.mCutsceneState == 0) || failed(); }))
        << "the cross cutscene did not end: " << m.mCutsceneState;
    ASSERT_FALSE(failed()) << m.mFailReason << ": " << missionwin::DescribeObjectives(m);
    // The bars keep the application's clock, which a headless game outruns.
    ASSERT_TRUE(Play(app, 60.0f, [&] { return !m.GetCutscene()->IsRunning(); })) << "the bars stay";
    auto* slice = Resolve<EVehicle>(m.mCarSlice);
    auto* cameraman = Resolve<EPerson>(m.mCameraman);
    ASSERT_NE(slice, nullptr);
    ASSERT_NE(cameraman, nullptr) << "the cameraman stays on the map";
    EXPECT_FALSE(slice->mHidden) << "the wreck to cut stands";
    EXPECT_EQ(cameraman->mTransportVehicleId, slice->GetID()) << "the cameraman is trapped in it";
    ASSERT_NE(objective("M01_OBJECTIVE_04"), nullptr) << missionwin::DescribeObjectives(m);

    // A second firefighter fetches the shears from the engine and cuts the wreck open; the
    // cameraman comes out of it.
    EPerson* cutter = firefighters.size() > 1 ? firefighters[1] : firefighter;
    ASSERT_TRUE(OrderWhenIdle(app, "GetShears", cutter, fireEngine));
    ASSERT_TRUE(Play(app, 30.0f, [&] { return done("M01_OBJECTIVE_04"); }))
        << "equipment " << cutter->mEquipment << ": " << missionwin::DescribeObjectives(m);
    ASSERT_NE(objective("M01_OBJECTIVE_05"), nullptr);
    ASSERT_TRUE(OrderWhenIdle(app, "UseShears", cutter, slice));
    ASSERT_TRUE(Play(app, 60.0f, [&] { return done("M01_OBJECTIVE_05") || failed(); }))
        << "the wreck is not open: " << missionwin::DescribeObjectives(m);
    ASSERT_NE(objective("M01_OBJECTIVE_08"), nullptr);
    ASSERT_TRUE(Play(app, 20.0f, [&] { return cameraman->mTransportVehicleId != slice->GetID(); }))
        << "the cameraman is still in the wreck";

    // The cameraman treated by the paramedic, carried by the second stretcher bearer and
    // driven off in the small ambulance: the mission is won.
    // An idle paramedic who is not selected sets off to the nearest patient by himself every
    // few seconds: one who did so while the player's clicks were on their way leaves the
    // order nothing to do (the pointer over a patient under treatment offers the next order).
    const ::testing::AssertionResult healed = OrderWhenIdle(app, "Heal", medic, cameraman);
    ASSERT_TRUE(healed || cameraman->mBeingTreated) << healed.message();
    ASSERT_TRUE(Play(app, 60.0f, [&] { return (cameraman->mTreated && medic->IsIdle()) || failed(); }))
        << "treated " << int(cameraman->mTreated) << ", life " << cameraman->mLife;
    ASSERT_TRUE(Play(app, 120.0f, [&] { return stable(cameraman) || failed(); }))
        << "life " << cameraman->mLife << " of " << cameraman->mMaxLife;
    EPerson* bearer2 = bearers.size() > 1 ? bearers[1] : bearer;
    ASSERT_TRUE(OrderWhenIdle(app, "Lift", bearer2, cameraman));
    ASSERT_TRUE(Play(app, 30.0f,
                     [&] { return bearer2->mCarriedPersonId == cameraman->GetID() && bearer2->IsIdle(); }))
        << "carried " << bearer2->mCarriedPersonId;
    ASSERT_TRUE(OrderWhenIdle(app, "PutInCar", bearer2, smallAmbulance));
    ASSERT_TRUE(Play(app, 120.0f, [&] { return game->GetMissionResult() != 0; }))
        << missionwin::DescribeObjectives(m);
    EXPECT_EQ(game->GetMissionResult(), 1) << m.mFailReason;
    EXPECT_GE(achievementsClosed, 1) << "the success's achievement window was shown";
    ECampaignProgress* progress = GetCampaignProgress();
    EXPECT_TRUE(RunUntil(app, 30.0f, [&] { return progress->GetScore(EMission01::kMissionIndex) >= 0; }))
        << "the result was not kept";
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
