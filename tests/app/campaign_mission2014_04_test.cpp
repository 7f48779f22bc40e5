// The 2014 pack's fourth mission as a player starts it: the real game headless on the
// build's media, the 2014 edition chosen in the main menu, its campaign menu listing the
// mission, the mission started from the list and the loading page's start; then the
// mission runs on its own map with its parameter file read whole, the fanatics hidden, the
// fence standing and the countdown on the navigator, the opening flight over its camera
// locations; the fuel stores put out by the engine sent against them, the injured workers
// treated by the doctor and carried and loaded by the ambulances' stretcher bearers, every
// fanatic walking his way until the police
// bring him down: the rocket launches in its cutscene, climbs, and the mission is won.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3MissionList.h"
#include "GUI/hud/CSw3HelpTextWindow.h"
#include "GUI/menus/CSw3CampaignMenu2014.h"
#include "GUI/menus/CSw3EndScreens.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3LocalCampaignHighscore.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/addons/EMission2014_04.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "app/GameApp.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"
#include "tests/support/missions/winrecipes.h"
#include "tools/mediagen/pack2014_04manifest.h"
#include "ui/core/UIManager.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class CampaignMission2014_04 : public campaigntest::CampaignGame {
protected:
    CampaignMission2014_04() : CampaignGame("q1404play") {}
};

TEST_F(CampaignMission2014_04, ThePacksMenuStartsTheRocketLaunchAndTheSquadsWorkWinsIt) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromPackMenu(app, 2014, EMission2014_04::kMissionIndex, "2014_m04"));
    auto* mission = dynamic_cast<EMission2014_04*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "the mission runs its own script";
    // As in a new campaign of the edition (the switch is kept in the configuration).
    q4_showFireHelicopterHint.SetBool(true);
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(mission->GetInfo().IsLoaded());
    for (const auto& [key, value] : mediagen::Mission2014_04Parameters())
        EXPECT_FALSE(mission->GetInfo().GetAttribute(key.c_str(), "value").IsEmpty()) << key;
    EXPECT_FLOAT_EQ(mission->mFanaticMoveSpeed, 3.0f);
    // The map's named things, filed.
    EXPECT_EQ(mission->mFanaticIds.size(), 13u);
    for (int32_t id : mission->mFanaticIds) {
        auto* fanatic = dynamic_cast<EPerson*>(GetScene()->FindPerson(id));
        ASSERT_NE(fanatic, nullptr);
        EXPECT_TRUE(fanatic->mHidden);
        EXPECT_EQ(fanatic->GetRoleType(), EPerson::kRoleGangster);
    }
    EXPECT_EQ(mission->mGateGroups.size(), 3u);
    EXPECT_EQ(mission->mStageTwoIds.size(), 3u);
    EXPECT_NE(mission->mRocketTowerId, -1);
    EXPECT_NE(mission->mExplosionAreaId, -1);
    EXPECT_NE(mission->mBombSites[0].mTriggerId, -1);
    EXPECT_NE(mission->mBombSites[1].mTriggerId, -1);
    EXPECT_NE(mission->mFanaticWarningTriggerId, -1);
    EXPECT_NE(GetScene()->FindStartEntryPointByName("later_cars"), nullptr);
    EXPECT_EQ(mission->mCutsceneState, EMission2014_04::kOpening);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission2014_04::kNoCutscene; }))
        << "the opening flight did not end";
    EXPECT_NE(mission->GetObjectives().Find(BLString(EMission2014_04::kObjectiveFires)), nullptr);
    EXPECT_FALSE(mission->GetFailList().IsAnyRaised());
    // The help pages that open (the new units', then the fire-fighting helicopter's once the
    // new-unit hint has spoken) the player reads and closes.
    CSw3HelpTextWindow* help = SW3Interface::HelpText;
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] {
        const bool open = help->IsAttached() && !help->IsHidden();
        if (open) help->Close();
        return mission->mFireHeliHelpShown && !open;
    })) << "no help page for the fire-fighting helicopter";
    EXPECT_FALSE(q4_showFireHelicopterHint.GetBool());
    ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return !game->IsPaused(); })) << "the game stays paused";
    // The player's pointer rests in the middle of the window (at its edge it would scroll
    // the view away for as long as it lay there).
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = int(UIManager::GetScreenWidth() / 2);
    motion.motion.y = int(UIManager::GetScreenHeight() / 2);
    ASSERT_EQ(SDL_PushEvent(&motion), 1) << SDL_GetError();
    // The site as the squad finds it: the fuel stores burn, two workers lie injured, and
    // every fanatic has his way to a bomb site.
    EScene* scene = GetScene();
    std::vector<EGenericObject*> stores;
    for (const char* name : mediagen::kQ1404FirstFires) {
        auto* store = dynamic_cast<EGenericObject*>(scene->FindPlainObjectByName(name));
        ASSERT_NE(store, nullptr) << name;
        EXPECT_TRUE(store->IsAnyFireChildBurning()) << name << " burns as the squad arrives";
        stores.push_back(store);
    }
    EXPECT_GE(mission->GetStatistic("Burning Objects"), 2);
    std::vector<EPerson*> workers;
    for (const char* name : {"injured_worker1", "injured_worker2"}) {
        auto* worker = dynamic_cast<EPerson*>(scene->FindPersonByName(name));
        ASSERT_NE(worker, nullptr) << name;
        EXPECT_EQ(worker->mLifeState, EPerson::kInjured) << name;
        workers.push_back(worker);
    }
    EXPECT_EQ(mission->GetStatistic("Injured Persons"), 2);
    for (int32_t id : mission->mFanaticIds) {
        auto* fanatic = dynamic_cast<EPerson*>(scene->FindPerson(id));
        ASSERT_NE(fanatic, nullptr);
        EXPECT_NE(scene->FindPathByNameW(fanatic->mStandardPathName.GetText()), nullptr)
            << fanatic->GetNarrowName().GetText() << " has no way";
    }
    const auto squad = [&](const char* name) {
        std::vector<EPerson*> found;
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (EPerson* p = Actor::AsPerson(n->GetValue()); p && p->GetNarrowName() == name)
                found.push_back(p);
        return found;
    };
    ASSERT_EQ(squad("squad_doctor").size(), 1u);
    EPerson* doctor = squad("squad_doctor")[0];
    EVehicle* engine = nullptr;
    std::vector<EVehicle*> ambulances;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (EVehicle* v = Actor::AsVehicle(n->GetValue()); v && v->GetNarrowName() == "wave1") {
            if (v->GetVehicleType() == 8) engine = v;
            if (v->GetVehicleType() == 24) ambulances.push_back(v);
        }
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(ambulances.size(), 2u);
    // Each fanatic, once released, walks his way on the town's router towards the bomb
    // sites; once every one in sight has gone a good way, the police bring them down.
    std::map<int32_t, VisVector_cl> releasedAt;
    std::set<int32_t> walked;
    const auto guard = [&] {
        bool allWalked = true;
        for (int32_t id : mission->mFanaticIds) {
            auto* fanatic = dynamic_cast<EPerson*>(scene->FindPerson(id));
            if (!fanatic || fanatic->mHidden || !EMission2014_04::FreeFanatic(fanatic)) continue;
            const VisVector_cl& from = releasedAt.emplace(id, fanatic->mPosition).first->second;
            const float dx = fanatic->mPosition.x - from.x, dy = fanatic->mPosition.y - from.y;
            if (dx * dx + dy * dy >= 400.0f * 400.0f && fanatic->mPosition.y > from.y)
                walked.insert(id);
            else
                allWalked = false;
        }
        if (allWalked) missionwin::StopFreeFanatics(*mission);
        return game->GetMissionResult() != 0;
    };
    // The engine is sent against each store in turn: it drives there and its cannon puts
    // it out.
    for (EGenericObject* store : stores) {
        ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return guard() || engine->IsIdle(); }));
        ASSERT_TRUE(freeplaytest::Order("Extinguish", engine, store));
        ASSERT_TRUE(RunUntil(app, 120.0f, [&] { return guard() || !store->IsAnyFireChildBurning(); }))
            << "the engine at " << engine->mPosition.x << " " << engine->mPosition.y;
    }
    // The doctor treats each worker; the stretcher bearer of an ambulance, let out, carries
    // him to it and puts him in.
    const auto stable = [](const EPerson* p) { return p->mLife >= 0.75f * p->mMaxLife; };
    for (size_t i = 0; i < workers.size(); ++i) {
        EPerson* worker = workers[i];
        EVehicle* ambulance = ambulances[i];
        ASSERT_TRUE(RunUntil(app, 20.0f, [&] { return guard() || doctor->IsIdle(); }));
        // The doctor walks over to the worker first (the workers lie on the site's far
        // sides), unless he has begun on him by himself.
        if (!worker->mTreated && !worker->mBeingTreated) {
            const VisVector_cl beside(worker->mPosition.x, worker->mPosition.y - 150.0f, worker->mPosition.z);
            ASSERT_TRUE(freeplaytest::Order("MoveTo", doctor, beside));
            ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return guard() || doctor->IsIdle(); }));
        }
        if (!worker->mTreated && !worker->mBeingTreated) {
            ASSERT_TRUE(freeplaytest::Order("Heal", doctor, worker));
        }
        ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return guard() || (worker->mTreated && doctor->IsIdle()); }))
            << "treated " << int(worker->mTreated);
        ASSERT_TRUE(RunUntil(app, 120.0f, [&] { return guard() || stable(worker); }))
            << "life " << worker->mLife << " of " << worker->mMaxLife;
        // Its crew out, if it has not got out on arriving.
        if (ambulance->GetPassengerCount() > 0) {
            ASSERT_TRUE(RunUntil(app, 20.0f, [&] { return guard() || ambulance->IsIdle(); }));
            ASSERT_TRUE(freeplaytest::Order("EmptyCar", ambulance, ambulance));
            ASSERT_TRUE(RunUntil(app, 20.0f, [&] { return guard() || ambulance->GetPassengerCount() == 0; }));
        }
        std::vector<EPerson*> bearers;
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (EPerson* p = Actor::AsPerson(n->GetValue());
                p && p->mIsSquadUnit && p->IsStretcherBearer() && !p->IsSeatedInVehicle())
                bearers.push_back(p);
        ASSERT_GT(bearers.size(), i) << "each ambulance brings a stretcher bearer";
        EPerson* bearer = bearers[i];
        ASSERT_TRUE(RunUntil(app, 20.0f, [&] { return guard() || bearer->IsIdle(); }));
        ASSERT_TRUE(freeplaytest::Order("Lift", bearer, worker));
        ASSERT_TRUE(RunUntil(app, 60.0f, [&] {
            return guard() || (bearer->mCarriedPersonId == worker->GetID() && bearer->IsIdle());
        }));
        ASSERT_TRUE(freeplaytest::Order("PutInCar", bearer, ambulance));
        ASSERT_TRUE(RunUntil(
            app, 60.0f, [&] { return guard() || (bearer->mCarriedPersonId == -1 && bearer->IsIdle()); }));
        EXPECT_EQ(ambulance->GetTransportCount(), 1);
    }
    // The ambulances drive their patients off the map: cared for.
    ASSERT_TRUE(
        RunUntil(app, 120.0f, [&] { return guard() || mission->GetStatistic("Injured Persons") == 0; }))
        << "the ambulances at " << ambulances[0]->mPosition.x << " " << ambulances[0]->mPosition.y << " and "
        << ambulances[1]->mPosition.x << " " << ambulances[1]->mPosition.y;
    EXPECT_FALSE(mission->mRocketRising) << "the fanatics are still to come";
    ASSERT_NE(mission->GetObjectives().Find(BLString(EMission2014_04::kObjectiveFanatics)), nullptr)
        << "the work outlasts the video message";
    // The launch begins once every fanatic is down and the supervisor has spoken: the
    // flight to the rocket, the rocket ready for its climb.
    // (a help page that opens meanwhile the player reads and closes)
    ASSERT_TRUE(RunUntil(app, 400.0f,
                         [&] {
                             if (help->IsAttached() && !help->IsHidden()) help->Close();
                             return guard() || mission->mCutsceneState != EMission2014_04::kNoCutscene;
                         }))
        << missionwin::DescribeObjectives(*mission) << "; fanatics down " << mission->mFanaticsDown;
    EXPECT_EQ(walked.size(), mission->mFanaticIds.size()) << "every fanatic walked his way";
    EXPECT_FALSE(mission->GetFailList().IsAnyRaised());
    EXPECT_EQ(mission->mCutsceneState, EMission2014_04::kRocketApproach);
    // The flight to the rocket, the ignition and the climb; the mission is won.
    ASSERT_TRUE(RunUntil(app, 120.0f,
                         [&] {
                             if (help->IsAttached() && !help->IsHidden()) help->Close();
                             return mission->mRocketRising || game->GetMissionResult() != 0;
                         }))
        << "the launch did not begin: cutscene " << mission->mCutsceneState;
    EGenericObject* rocket = nullptr;
    for (int32_t id : mission->mStageTwoIds)
        if (auto* o = dynamic_cast<EGenericObject*>(GetScene()->FindActor(id));
            o && o->GetName().Compare(u"s2_rocket") == 0)
            rocket = o;
    ASSERT_NE(rocket, nullptr);
    const float start = rocket->mPosition.z;
    float highest = start;
    bool failed = false;
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] {
        if (game->GetMissionResult() != 0 || GetRunningMission() != mission) return true;
        highest = std::max(highest, rocket->mPosition.z);
        failed = failed || mission->GetFailList().IsAnyRaised();
        return false;
    })) << "the launch did not end";
    EXPECT_EQ(game->GetMissionResult(), 1) << "the mission is won by the launch";
    EXPECT_GT(highest, start + 100.0f) << "the rocket climbs";
    EXPECT_FALSE(failed);
    // The result is kept in the campaign, and as the pack's last mission its results lead
    // to the pack's end screen rather than to a next mission.
    ECampaignProgress* progress = GetCampaignProgress();
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return progress->GetScore(EMission2014_04::kMissionIndex) >= 0; }))
        << "the result was not kept";
    EXPECT_EQ(progress->GetFollowingMissionIndex(), -1);
    CSw3LocalCampaignHighscore::Instance().OnContinue();
    ASSERT_NE(SW3Interface::EndScreen2014, nullptr);
    EXPECT_TRUE(RunUntil(app, 5.0f, [&] { return SW3Interface::EndScreen2014->IsAttached(); }))
        << "the 2014 pack's end screen did not come";
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
