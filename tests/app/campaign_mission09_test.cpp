// The ninth campaign mission as a player starts it from the campaign menu: the real game
// headless on the build's media, the mission's entry of the campaign started from the
// menu, the loading page's start; then the mission runs on its own map with the ship's
// crew, the dockworkers in their groups, the lorry, the accident house and its sparks, the
// clouds' spawn points and routes, is not lost at its first result checks, a cloud drifts
// from section to section, and the lorry's run over the two at its front ends in the crash
// at the accident house and the injured objective.

#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/campaign/EMission09.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/liquid.h"
#include "re_dodeziz/variable.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

class CampaignMission09 : public campaigntest::CampaignGame {
protected:
    CampaignMission09() : CampaignGame("m09play") {}
};

TEST_F(CampaignMission09, TheCampaignMenuStartsTheHarbourOnItsMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission09::kMissionIndex, "2012_m09"));
    auto* mission = dynamic_cast<EMission09*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 9 runs its own script";
    EScene* scene = GetScene();
    // Everything the script files is on the map.
    EXPECT_NE(scene->FindVehicle(mission->mTruckId), nullptr);
    EXPECT_EQ(mission->mShipPersonCount, 3);
    // The squad has its intensive-care ambulance, not held back as a reserve.
    auto* itw = dynamic_cast<EVehicle*>(scene->FindVehicleByName("squad_itw"));
    ASSERT_NE(itw, nullptr);
    EXPECT_EQ(itw->GetVehicleType(), EMission09::kIntensiveCareType);
    EXPECT_FALSE(itw->mWaitForMission);
    EXPECT_NE(scene->FindPerson(mission->mTruckVictim1Id), nullptr);
    EXPECT_NE(scene->FindPerson(mission->mTruckVictim2Id), nullptr);
    EXPECT_EQ(mission->mCivilGroups[1].size(), 3u);
    EXPECT_EQ(mission->mCivilGroups[2].size(), 2u);
    EXPECT_NE(scene->FindHouse(mission->mAccidentHouseId), nullptr);
    auto* sparks = dynamic_cast<EGenericObject*>(scene->FindActor(mission->mSparksEffectId));
    ASSERT_NE(sparks, nullptr);
    EXPECT_NE(sparks->GetEmitterEffect(), nullptr) << "the sparks are a particle effect";
    EXPECT_TRUE(sparks->IsParticleEffectFinished()) << "the sparks wait for the crash";
    auto* part = dynamic_cast<EGenericObject*>(scene->FindActor(mission->mSparksObjectId));
    ASSERT_NE(part, nullptr);
    EXPECT_FALSE(part->mFireChildren.empty()) << "the sparking part can catch fire";
    EXPECT_EQ(mission->mContaminationEffectIds.size(), 2u);
    for (int d = 0; d < EMission09::kClouds; ++d)
        for (int n = 1; n <= EMission09::kLastSection[d]; ++n) {
            const std::string point = "wp" + std::to_string(d) + "_sp" + std::to_string(n);
            auto* spawner = dynamic_cast<ESpawnPoint*>(scene->FindSpawnPointByName(point.c_str()));
            ASSERT_NE(spawner, nullptr) << point;
            ASSERT_NE(spawner->mTargetPath, nullptr) << point;
            EXPECT_FALSE(spawner->mEnabled) << point;
        }
    for (const char* name :
         {"schiffsprung01", "schiffsprung02", "schiffsprung03", "civil_reaction_1", "civil_reaction_2"})
        EXPECT_NE(scene->FindVirtualObjectByName(name), nullptr) << name;
    EXPECT_NE(scene->FindTriggerByName("hafentrigger"), nullptr);
    EXPECT_NE(scene->FindPathByNameA("lkwPfad"), nullptr);
    EXPECT_NE(scene->FindCameraLocation("lkw1"), nullptr);
    // The shipped parameter file holds every key the script reads.
    std::ifstream source(
        std::string(std::getenv("Q4_TEST_DATA") ? std::getenv("Q4_TEST_DATA") : "tests/data") +
        "/../../Game/mission/missions/campaign/EMission09.cpp");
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
            << name << " is not in mission09.xml";
    }
    EXPECT_EQ(keys, 43);
    EXPECT_FLOAT_EQ(mission->mCloudRadius, 1200.0f);
    EXPECT_EQ(mission->mCutsceneState, EMission09::kOpeningFlight);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission09::kNoCutscene; }))
        << "the opening flight did not end";
    EXPECT_NE(mission->GetObjectives().Find(BLString("M09_OBJECTIVE_03")), nullptr);
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    // The ship's persons are in the basin once the opening ends: drowning in its water at
    // its surface, where the boat can pick them up.
    auto* basin = dynamic_cast<ELiquid*>(scene->FindLiquidByName("basin"));
    ASSERT_NE(basin, nullptr);
    for (const char* name : {"schiff01", "schiff02", "schiff03"}) {
        auto* p = dynamic_cast<EPerson*>(scene->FindPersonByName(name));
        ASSERT_NE(p, nullptr) << name;
        EXPECT_TRUE(RunUntil(app, 1.0f,
                             [&] {
                                 return p->mInDeepWater &&
                                        std::fabs(p->mPosition.z -
                                                  (basin->GetSurfaceZ() + ELiquid::kSurfaceLift)) < 1.0f;
                             }))
            << name << " is not afloat in the water: deep water " << p->mInDeepWater << ", at "
            << p->mPosition.x << " " << p->mPosition.y << " " << p->mPosition.z << ", offset "
            << p->mHeightOffset;
        EXPECT_EQ(p->GetRoleType(), EPerson::kRoleDrowning) << name;
    }
    // The player looks at the ship: its crew jumps, and the rest of the course runs.
    mission->mShipJumpDone = true;
    EXPECT_FALSE(RunUntil(app, 3.0f, [&] {
        return GetRunningMission() != mission || mission->mFailReason != EMission09::kNotFailed ||
               game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    // The sixth cloud: its first section's cloud, renamed, then the next section's.
    mission->OnTimer("Cloud05StartTime", 8.0f);
    ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return !mission->mCloudObjectIds.empty(); }))
        << "the cloud's first spawn point made nothing";
    auto* cloud = dynamic_cast<EGenericObject*>(scene->FindActor(mission->mCloudObjectIds.front()));
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->GetNarrowName().Compare("wp"), 0);
    ASSERT_NE(cloud->mPrototype, nullptr);
    EXPECT_TRUE(cloud->mPrototype->mIsParticle);
    EXPECT_TRUE(RunUntil(app, 15.0f, [&] { return mission->mCloudObjectIds.size() >= 2; }))
        << "the cloud did not reach its second section";
    // A car of the quay's traffic caught in a cloud stops and lets its driver out, who shows
    // himself after a wait. The car stopped is one west of the lane the lorry takes later:
    // stopped in the lane, it would hold the lorry up there.
    EVehicle* car = nullptr;
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] {
        for (auto* n = scene->mVehicles.First(); n && !car; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->value);
                v && v->mPath && v->mPrototype && v->mPrototype->mName.Compare(u"civilcar01Left") == 0 &&
                v->mPosition.x < 2000.0f)
                car = v;
        return car != nullptr;
    })) << "no car of the quay's traffic";
    const int persons = scene->mPersons.GetCount();
    mission->mVehicleContaminationProbability = 100;
    mission->StopContaminatedCar(car->GetID());
    EXPECT_TRUE(mission->mCarDriverLeft);
    EXPECT_EQ(car->mPath, nullptr) << "the car stops";
    ASSERT_EQ(scene->mPersons.GetCount(), persons + 1);
    EPerson* driver = nullptr;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (auto* p = dynamic_cast<EPerson*>(n->value);
            p && (p->mObjectFlags & EMission09::kFlagHiddenDriver))
            driver = p;
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->mHidden);
    EXPECT_TRUE(RunUntil(app, 6.0f, [&] { return !driver->mHidden; })) << "the driver never showed himself";
    EXPECT_FALSE(driver->mObjectFlags & EMission09::kFlagHiddenDriver);
    // A unit in the harbour sets the lorry off, unless a cloud has reached it before: it runs
    // down the two standing at its front, drives down the lane to the accident house and
    // crashes in front of its wall, and the injured objective comes.
    auto* lorry = dynamic_cast<EVehicle*>(scene->FindVehicle(mission->mTruckId));
    ASSERT_NE(lorry, nullptr);
    Actor* house = scene->FindHouse(mission->mAccidentHouseId);
    ASSERT_NE(house, nullptr);
    mission->mHarbourEntered = true;
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return mission->mTruckCrashed; })) << "the lorry never crashed";
    for (int32_t id : {mission->mTruckVictim1Id, mission->mTruckVictim2Id}) {
        auto* victim = dynamic_cast<EPerson*>(scene->FindPerson(id));
        ASSERT_NE(victim, nullptr);
        EXPECT_NE(victim->mLifeState, EPerson::kHealthy)
            << victim->GetNarrowName().GetText() << " was run over";
    }
    // Its front near the wall: no further off than its own length.
    const float front = house->mBoxMax.y;
    EXPECT_GT(lorry->mBoxMin.y, front) << "the lorry is not inside the house";
    EXPECT_LT(lorry->mBoxMin.y - front, lorry->mBoxMax.y - lorry->mBoxMin.y)
        << "the lorry crashed with its front at " << lorry->mBoxMin.y << ", short of the house's front at "
        << front;
    EXPECT_NEAR(lorry->mPosition.x, 3000.0f, 60.0f) << "the lorry kept to its lane";
    EXPECT_TRUE(RunUntil(app, 10.0f, [&] { return mission->mObjective04Set; }));
    EXPECT_EQ(mission->mCutsceneState, EMission09::kAfterCrash);
    EXPECT_FALSE(sparks->IsParticleEffectFinished()) << "the accident house sparks after the crash";
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
