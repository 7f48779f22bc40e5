// The fifth campaign mission as a player starts it from the campaign menu: the real game
// headless on the build's media, the mission's entry of the campaign started from the
// menu, the loading page's start; then the mission runs on its own river map with
// everything its script looks up there, its divers and motor boats, and is not lost at
// its first result checks.

#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "Game/effects/EFireObject.h"
#include "Game/facade/VehicleObject.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/campaign/EMission05.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "Game/world/liquid.h"
#include "re_dodeziz/variable.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/consolemark.h"
#include "tools/mediagen/m195manifest.h"

#include <cmath>

namespace {

class CampaignMission05 : public campaigntest::CampaignGame {
protected:
    CampaignMission05() : CampaignGame("m05play") {}

    // Whether any fire point of the object burns.
    static bool Burns(EGenericObject* object) {
        if (!object) return false;
        for (EFireObject* fire : object->mFireChildren)
            if (fire && fire->IsBurning()) return true;
        return false;
    }

    // The first block's fire outgrows one fire boat's cannon, not two. The fire boats on the
    // river (the squad's, and with a second its replacement, brought in) are set, as a player
    // sets them, on the block's part that burns, the upper one first (it sets the lower one
    // alight again), looked at every ten seconds. The answer: 1 when the whole block was out
    // before the time ran out, 0 when it still burns, -1 when the course could not be set.
    int FireBoatsPutOutBlockA(GameApp& app, int boats, float seconds) {
        if (!StartFromCampaignMenu(app, EMission05::kMissionIndex, "2012_m05")) return -1;
        auto* mission = dynamic_cast<EMission05*>(GetRunningMission());
        EScene* scene = GetScene();
        if (!mission ||
            !RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission05::kNoCutscene; }))
            return -1;
        EGenericObject* lower = scene->FindObject(mission->mParts[EMission05::kA2]);
        EGenericObject* upper = scene->FindObject(mission->mParts[EMission05::kA3]);
        std::vector<EVehicle*> crew = {dynamic_cast<EVehicle*>(scene->FindVehicleByName("squad_flb"))};
        if (boats > 1) {
            auto* second = dynamic_cast<EVehicle*>(scene->FindVehicleByName("reserve_flb"));
            mission->BringInVehicleOfType(EMission05::kFireBoatType);
            if (!second || !RunUntil(app, 60.0f, [&] { return !second->mHidden && !second->IsMoving(); }))
                return -1;
            crew.push_back(second);
        }
        if (!lower || !upper || !crew.front() || !Burns(lower)) return -1;
        const auto burning = [&] { return Burns(upper) ? upper : Burns(lower) ? lower : nullptr; };
        EGenericObject* aimed = nullptr;
        for (float waited = 0.0f; burning() && waited < seconds; waited += 10.0f) {
            if (burning() != aimed) {
                aimed = burning();
                for (EVehicle* boat : crew)
                    if (::testing::AssertionResult given = freeplaytest::Order("Extinguish", boat, aimed);
                        !given) {
                        ADD_FAILURE() << given.message();
                        return -1;
                    }
            }
            RunUntil(app, 10.0f, [] { return false; });
        }
        if (mission->mFailReason != EMission05::kNotFailed) return -1;
        return burning() == nullptr ? 1 : 0;
    }
};

TEST_F(CampaignMission05, TheCampaignMenuStartsTheRiverDisasterOnItsMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission05::kMissionIndex, "2012_m05"));
    auto* mission = dynamic_cast<EMission05*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "mission 5 runs its own script";
    // Everything the script files is on the map.
    EXPECT_EQ(mission->mCarsTotal, 4);
    for (const EMission05::SunkenCar& car : mission->mSunkenCars) EXPECT_GE(car.mEffect, 0);
    EXPECT_EQ(mission->mCrewTotal, 3);
    EXPECT_EQ(mission->mHighriseTotal, 2);
    EXPECT_EQ(mission->mDrowningTotal, 6);
    EXPECT_EQ(mission->mMotorBoats, 2);
    // The two on the quay and the one the waiting boat transporter brings (a vehicle from
    // the map takes one of each kind its seats offer, the diver among them).
    EXPECT_EQ(mission->mDiversFit, 3) << "the divers can dive";
    EXPECT_EQ(mission->mExplosions.size(), 2u);
    EXPECT_EQ(mission->mShipEffects.size(), 1u);
    for (int32_t id : {mission->mCargoShip, mission->mHintTrigger, mission->mCollidingShip, mission->mWhirl,
                       mission->mJump[0], mission->mJump[1], mission->mJump[2]})
        EXPECT_NE(GetScene()->FindActor(id), nullptr);
    for (int part = 0; part < EMission05::kParts; ++part)
        EXPECT_NE(GetScene()->FindActor(mission->mParts[part]), nullptr) << part;
    for (const char* path : {"strudel", "strudel_FMB", "kollisionsschiff", "ertrunkener07", "gut04"})
        EXPECT_NE(GetScene()->FindPathByNameA(path), nullptr) << path;
    EXPECT_GT(mission->mRain.mStart, 0.0f) << "the map starts in the rain";
    EXPECT_EQ(mission->mCutsceneState, EMission05::kOpeningFlight);
    // The drowning float at the river's surface, in its water, while the sunken cars lie
    // under it on the bed.
    auto* river = dynamic_cast<ELiquid*>(GetScene()->FindLiquidByName("river"));
    ASSERT_NE(river, nullptr);
    ASSERT_TRUE(RunUntil(app, 2.0f, [&] {
        auto* first = dynamic_cast<EPerson*>(GetScene()->FindPersonByName("ertrunkener03"));
        return first && first->mInDeepWater;
    }));
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "ertrunkener0" + std::to_string(i);
        auto* p = dynamic_cast<EPerson*>(GetScene()->FindPersonByName(name.c_str()));
        ASSERT_NE(p, nullptr) << name;
        EXPECT_NEAR(p->mPosition.z, river->GetSurfaceZ() + ELiquid::kSurfaceLift, 1.0f) << name;
        EXPECT_TRUE(p->mInDeepWater) << name;
        EXPECT_EQ(p->GetRoleType(), EPerson::kRoleDrowning) << name;
    }
    for (const EMission05::SunkenCar& car : mission->mSunkenCars)
        if (auto* v = dynamic_cast<EVehicle*>(GetScene()->FindActor(car.mCar)))
            EXPECT_LT(v->mPosition.z, river->GetSurfaceZ()) << "a sunken car floats";
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission05::kNoCutscene; }))
        << "the opening flight did not end";
    EXPECT_TRUE(mission->mActive);
    EXPECT_NE(mission->GetObjectives().Find(BLString("M05_OBJECTIVE_01")), nullptr);
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(RunUntil(app, 4.0f, [&] {
        return GetRunningMission() != mission || mission->mFailReason != EMission05::kNotFailed ||
               game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_EQ(mission->mFailReason, EMission05::kNotFailed);
    EXPECT_EQ(mission->CheckResult(), 0);
    // The freighter's crew stands on its deck: as it starts to sink, the ray under each
    // finds it and all three are sent to jump.
    mission->OnTimer("SinkingShipTime", 0.0f);
    ASSERT_TRUE(RunUntil(app, 2.0f, [&] { return mission->mCrewSentToWater; }));
    int sent = 0;
    for (const EMission05::CrewMember& member : mission->mCrew)
        if (auto* p = dynamic_cast<EPerson*>(GetScene()->FindActor(member.mPerson));
            p && (p->HasAction("EActionTag") || p->HasAction("EActionWait") ||
                  p->GetRoleType() == EPerson::kRoleDrowning))
            ++sent;
    EXPECT_EQ(sent, 3);
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

// After the opening flight the river ship comes down the river on its course: it passes
// through the motor boat moored at the north quay, which explodes a second later, and runs
// aground at the quay's end of its course, where it and the second high-rise catch fire;
// the boat sinks and is gone, and its replacement is sent.
TEST_F(CampaignMission05, TheRiverShipRamsTheMooredBoatAndRunsAgroundBeforeTheHighRise) {
    GameApp app;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission05::kMissionIndex, "2012_m05"));
    auto* mission = dynamic_cast<EMission05*>(GetRunningMission());
    ASSERT_NE(mission, nullptr);
    EScene* scene = GetScene();
    auto* ship = dynamic_cast<EVehicle*>(scene->FindActor(mission->mCollidingShip));
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(ship->mPrototype, nullptr);
    EXPECT_NE(ship->mPrototype->GetFilePath().ToNarrow().FindNoCase("rivership_m05"), -1)
        << "a ship, not a stand-in";
    EXPECT_TRUE(ship->IsCivilVehicle());
    EXPECT_EQ(ship->mFireChildren.size(), 3u) << "the ship can burn";
    EXPECT_TRUE(ship->mPhysicsDriven) << "the ship drifts while the flight shows the scene";
    const VisVector_cl start = ship->mPosition;
    auto* course = dynamic_cast<EPath*>(scene->FindPathByNameA("kollisionsschiff"));
    ASSERT_NE(course, nullptr);
    EXPECT_FALSE(course->mDeleteAtEnd) << "the ship stays where it runs aground";
    const VisVector_cl end = course->GetEndPoint();
    auto* boat = dynamic_cast<EVehicle*>(scene->FindVehicleByName("squad_fmb2"));
    ASSERT_NE(boat, nullptr);
    const int32_t boatId = boat->GetID();
    auto* reserve = dynamic_cast<EVehicle*>(scene->FindVehicleByName("reserve_tfmb"));
    ASSERT_NE(reserve, nullptr);
    EXPECT_TRUE(reserve->mHidden && reserve->mWaitForMission) << "the replacement waits out of sight";
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission05::kNoCutscene; }));
    // A frame runs several steps: the ship may have set out in the frame the flight ended.
    EXPECT_NEAR(ship->mPosition.x, start.x, 5.0f) << "the ship waited for the flight's end";
    EXPECT_FALSE(ship->mPhysicsDriven);
    EXPECT_EQ(ship->mPath, course);

    // It comes down the river, its cutscene shows it, and it touches the moored boat first,
    // driving its course all along: no waiting and no way round the boat.
    std::string strayed;
    ASSERT_TRUE(RunUntil(app, 60.0f,
                         [&] {
                             if (strayed.empty() && !ship->IsCurrentAction("EActionMove"))
                                 strayed = ship->HasActions() ? "left its course" : "stopped";
                             if (strayed.empty() && ship->mPosition.x > start.x + 100.0f && !ship->IsMoving())
                                 strayed = "waited";
                             return mission->mCollisionHappened;
                         }))
        << "the ship never reached the boat; it stands at " << ship->mPosition.x << " " << ship->mPosition.y;
    EXPECT_EQ(strayed, "") << "at " << ship->mPosition.x;
    EXPECT_TRUE(mission->mShipCutsceneStarted);
    EXPECT_TRUE(mission->mExplosionShown) << "the blast on the quay where it runs aground";
    EXPECT_EQ(mission->mCollidedBoat, boatId);
    EXPECT_GT(ship->mPosition.x, start.x + 2000.0f);
    EXPECT_NEAR(ship->mPosition.y, end.y, 20.0f) << "it keeps to its course";
    EXPECT_FALSE(mission->mCollidingShipFinished) << "the boat explodes a moment later";
    const float touched = ship->mPosition.x;

    // It passes on through the boat to the end of its course, where it runs aground.
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return !ship->mPath; }));
    EXPECT_GT(ship->mPosition.x, touched) << "the boat did not stop it";
    EXPECT_NEAR(ship->mPosition.x, end.x, 100.0f);
    EXPECT_TRUE(Burns(scene->FindObject(mission->mParts[EMission05::kB2])))
        << "the ship set the high-rise by its end on fire";
    ASSERT_TRUE(RunUntil(app, 3.0f, [&] { return mission->mCollidingShipFinished; }));
    EXPECT_TRUE(boat->mWreck) << "the boat exploded";
    EXPECT_EQ(boat->mBurnState, 4);
    EXPECT_FALSE(boat->mCommandsEnabled);
    EXPECT_EQ(boat->GetPlacementMode(), EGenericObject::kPlaceNone);
    EXPECT_TRUE(Burns(ship)) << "the ship burns";
    EXPECT_TRUE(Burns(boat)) << "and so does what is left of the boat";
    const VisVector_cl aground = ship->mPosition;

    // The boat sinks and is gone; one of the two motor boats is lost, a replacement is sent.
    const float afloat = boat->mHeightOffset;
    ASSERT_TRUE(RunUntil(app, 2.0f, [&] { return boat->mHeightOffset < afloat - 10.0f; })) << "it sinks";
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return scene->FindActor(boatId) == nullptr; }));
    EXPECT_EQ(mission->mCollidedBoat, -1);
    EXPECT_EQ(mission->mMotorBoats, 1);
    EXPECT_FALSE(reserve->mWaitForMission) << "the boat transporter is called in";
    EXPECT_TRUE(RunUntil(app, 10.0f, [&] { return !reserve->mHidden; })) << "and comes";
    EXPECT_NEAR(ship->mPosition.x, aground.x, 1.0f) << "the ship stays aground";
    EXPECT_EQ(mission->mFailReason, EMission05::kNotFailed);
    EXPECT_EQ(GetRunningMission(), mission);

    // The fire the ship set in the second block's lower part spreads into its upper part,
    // where the man waiting there is overcome by it a few seconds later.
    auto* man = dynamic_cast<EPerson*>(scene->FindPersonByName("highriseBp"));
    ASSERT_NE(man, nullptr);
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] { return mission->mHighriseBInjured; }))
        << "the fire never reached the upper part";
    EXPECT_TRUE(Burns(scene->FindObject(mission->mParts[EMission05::kB3])));
    EXPECT_TRUE(RunUntil(app, 7.0f, [&] { return !man->IsHealthy(); })) << "the man is overcome";
    EXPECT_TRUE(mission->mGuards[EMission05::kHint14]);
}

// The first high-rise block burns in its lower part as the mission starts. The quarter
// lies in the reach of the fire boat on the river, which takes the fire on by itself while
// it has no orders; but a high-rise fire grows faster than one cannon cools it: the boat
// alone holds it back without putting it out, and the fire spreads into the upper part,
// where the woman waiting there is overcome.
TEST_F(CampaignMission05, TheFirstHighRiseBurnsFromTheStartAndOneIdleFireBoatCannotPutItOut) {
    GameApp app;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission05::kMissionIndex, "2012_m05"));
    auto* mission = dynamic_cast<EMission05*>(GetRunningMission());
    ASSERT_NE(mission, nullptr);
    EScene* scene = GetScene();
    EGenericObject* lower = scene->FindObject(mission->mParts[EMission05::kA2]);
    EGenericObject* upper = scene->FindObject(mission->mParts[EMission05::kA3]);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_TRUE(Burns(lower)) << "the lower part burns as the mission starts";
    EXPECT_FALSE(Burns(upper));
    for (int part : {EMission05::kB3, EMission05::kB2})
        EXPECT_FALSE(Burns(scene->FindObject(mission->mParts[part]))) << "the second block stands " << part;
    auto* fireBoat = dynamic_cast<EVehicle*>(scene->FindVehicleByName("squad_flb"));
    ASSERT_NE(fireBoat, nullptr);
    ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return fireBoat->HasAction("EActionExtinguish"); }))
        << "the fire boat did not take the fire on";
    EXPECT_FALSE(RunUntil(app, 45.0f, [&] { return !Burns(lower); }))
        << "one idle fire boat put the high-rise out by itself";
    EXPECT_TRUE(fireBoat->HasAction("EActionExtinguish")) << "it keeps at it";

    // Meanwhile the fire has spread into the upper part, where the woman waits: she is
    // overcome by it a few seconds later.
    EXPECT_TRUE(Burns(upper)) << "the fire did not spread through the block";
    EXPECT_TRUE(mission->mHighriseAInjured);
    auto* woman = dynamic_cast<EPerson*>(scene->FindPersonByName("highriseAp"));
    ASSERT_NE(woman, nullptr);
    EXPECT_TRUE(RunUntil(app, 7.0f, [&] { return !woman->IsHealthy(); })) << "the woman is overcome";

    // The replacement fire boat, called in, sails in at the river's western end and joins in
    // by itself.
    auto* second = dynamic_cast<EVehicle*>(scene->FindVehicleByName("reserve_flb"));
    ASSERT_NE(second, nullptr);
    mission->BringInVehicleOfType(EMission05::kFireBoatType);
    EXPECT_TRUE(RunUntil(app, 10.0f, [&] { return !second->mHidden; }))
        << "the replacement fire boat never came";
    EXPECT_TRUE(RunUntil(app, 60.0f, [&] { return second->HasAction("EActionExtinguish"); }))
        << "the second fire boat at " << second->mPosition.x << " " << second->mPosition.y;
}

// Once the opening flight is over the current takes the drowning down the river: each
// drifts slowly along its own path, in the water, and the one nearest the whirl is pulled
// under by it a little over a minute later unless somebody fetches him; the others are
// still on their way.
TEST_F(CampaignMission05, TheDrowningDriftDownTheRiverIntoTheWhirl) {
    GameApp app;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission05::kMissionIndex, "2012_m05"));
    auto* mission = dynamic_cast<EMission05*>(GetRunningMission());
    ASSERT_NE(mission, nullptr);
    EScene* scene = GetScene();
    auto* nearest = dynamic_cast<EPerson*>(scene->FindPersonByName("ertrunkener06"));
    auto* farthest = dynamic_cast<EPerson*>(scene->FindPersonByName("ertrunkener01"));
    ASSERT_NE(nearest, nullptr);
    ASSERT_NE(farthest, nullptr);
    const int32_t nearestId = nearest->GetID();
    const VisVector_cl from = farthest->mPosition;
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission05::kNoCutscene; }));
    EXPECT_NEAR(farthest->mPosition.x, from.x, 5.0f) << "nobody drifts while the flight shows the river";
    EXPECT_EQ(farthest->mPath, scene->FindPathByNameA("ertrunkener01"));
    // A third of a metre a second, after a moment of up to four seconds.
    RunUntil(app, 20.0f, [] { return false; });
    EXPECT_GT(farthest->mPosition.x, from.x + 15.0f * 12.0f) << "the current does not take him";
    EXPECT_LT(farthest->mPosition.x, from.x + 15.0f * 25.0f) << "a slow drift, not a swim";
    EXPECT_TRUE(farthest->mInDeepWater);
    EXPECT_NEAR(farthest->mPosition.y, from.y, 60.0f) << "down the river's middle";

    const BLString goal("M05_OBJECTIVE_06");
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] { return scene->FindActor(nearestId) == nullptr; }))
        << "the whirl never took the one nearest to it";
    EXPECT_EQ(mission->mLostInWhirl, 1);
    EXPECT_GE(mission->GetStatistic("Civil deaths"), 1);
    ASSERT_TRUE(RunUntil(app, 1.0f, [&] {
        const EObjective* o = mission->GetObjectives().Find(goal);
        return o && o->mTotal == 5;
    })) << "the lost one leaves the drowning goal";
    EXPECT_TRUE(farthest->IsDrowning());
    EXPECT_TRUE(farthest->mPath) << "the others drift on";
    EXPECT_EQ(mission->mFailReason, EMission05::kNotFailed);
}

// A free place on the quay within the crane's reach, away from the river and from where
// its load lay, looked for from the crane's landward side round.
bool QuayDropPlace05(EVehicle* truck, const VisVector_cl& away, VisVector_cl& drop) {
    VehicleObject handle(truck);
    for (int degrees = 270; degrees < 360 + 270; degrees += 15)
        for (float r : {500.0f, 650.0f, 400.0f}) {
            const float a = float(degrees) * 3.14159265f / 180.0f;
            drop = VisVector_cl(truck->mPosition.x + r * std::cos(a), truck->mPosition.y + r * std::sin(a),
                                truck->mPosition.z, 1);
            if (drop.y < mediagen::kMission05RiverY0 - 150.0f &&
                std::hypot(drop.x - away.x, drop.y - away.y) > 300.0f && handle.CanCraneDropAt(drop))
                return true;
        }
    return false;
}

// The river disaster as the player plays it once the opening flight is over: the crane on
// the south quay lifts the sunken car that lies nearest off the river bed and sets it down on
// the quay. The lift silences the crane reminder and stops the car's bubbles, the set-down
// counts on the cars objective and brings up the objective of opening the cars, with its
// reminder's timer; the jaws then open the car and free its trapped driver; the mission
// runs on.
TEST_F(CampaignMission05, TheCraneLiftsASunkenCarOntoTheQuayWhereTheJawsFreeItsDriver) {
    GameApp app;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission05::kMissionIndex, "2012_m05"));
    auto* mission = dynamic_cast<EMission05*>(GetRunningMission());
    ASSERT_NE(mission, nullptr);
    EScene* scene = GetScene();
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission05::kNoCutscene; }));
    auto* truck = dynamic_cast<EVehicle*>(scene->FindVehicleByName("squad_bkf"));
    ASSERT_NE(truck, nullptr);
    auto* crane = dynamic_cast<EVehicleKindBKF*>(truck->GetKind());
    ASSERT_NE(crane, nullptr);
    auto* car = dynamic_cast<EVehicle*>(scene->FindVehicleByName("sunkencar2"));
    ASSERT_NE(car, nullptr);
    const EMission05::SunkenCar* entry = nullptr;
    for (const EMission05::SunkenCar& c : mission->mSunkenCars)
        if (c.mCar == car->GetID()) entry = &c;
    ASSERT_NE(entry, nullptr);
    auto* bubbles = scene->FindObject(entry->mEffect);
    ASSERT_NE(bubbles, nullptr);
    const BLString carsGoal("M05_OBJECTIVE_01"), openGoal("M05_OBJECTIVE_03");
    ASSERT_NE(mission->GetObjectives().Find(carsGoal), nullptr);
    EXPECT_EQ(mission->GetObjectives().Find(openGoal), nullptr) << "not before a car is out";
    const VisVector_cl carAt = car->mPosition;
    EXPECT_FALSE(bubbles->IsParticleEffectIdle()) << "the car's bubbles rise";

    ASSERT_TRUE(freeplaytest::Order("LiftWithCrane", truck, car)) << "the crane offers no lift on the car";
    ASSERT_TRUE(RunUntil(app, 240.0f, [&] { return crane->GetHookedLoad() == car && !truck->HasActions(); }))
        << "the crane at " << truck->mPosition.x << " " << truck->mPosition.y;
    EXPECT_TRUE(mission->mReminders[EMission05::kCraneLifted]) << "the crane reminder is silenced";
    EXPECT_TRUE(bubbles->IsParticleEffectIdle()) << "its bubbles stop";
    EXPECT_GT(car->mPosition.z, carAt.z) << "out of the river bed";

    VisVector_cl drop;
    ASSERT_TRUE(QuayDropPlace05(truck, carAt, drop)) << "a place on the quay to set the car down";
    ASSERT_TRUE(freeplaytest::Order("DropWithCrane", truck, drop));
    ASSERT_TRUE(RunUntil(app, 240.0f, [&] { return !crane->GetHookedLoad() && crane->IsInTransportPose(); }));
    EXPECT_LT(std::hypot(car->mPosition.x - drop.x, car->mPosition.y - drop.y), 40.0f)
        << "set down where the player pointed";
    EXPECT_EQ(mission->mCarsSetDown, 1);
    ASSERT_TRUE(RunUntil(app, 1.0f, [&] { return mission->GetObjectives().Find(openGoal) != nullptr; }))
        << "opening the cars is the next goal";
    EXPECT_NE(mission->GetTimers().Find(BLString("Hint05Time")), nullptr);
    EXPECT_FALSE(mission->GetObjectives().IsDone(carsGoal)) << "three more lie in the river";

    // On the quay a firefighter of the rescue truck fetches its shears and cuts the car
    // open: its driver, trapped inside since it sank, comes out hurt beside it.
    auto* driver = dynamic_cast<EPerson*>(scene->FindPersonByName("sunkencar2_driver"));
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->mTransportVehicleId, car->GetID()) << "the driver is not trapped in the car";
    EXPECT_TRUE(driver->mHidden);
    EXPECT_FALSE(driver->IsHealthy());
    auto* rescue = dynamic_cast<EVehicle*>(scene->FindVehicleByName("squad_rw"));
    ASSERT_NE(rescue, nullptr);
    const std::vector<int32_t> crew = rescue->mPassengers;
    ASSERT_TRUE(freeplaytest::Order("EmptyCar", rescue, rescue));
    ASSERT_TRUE(RunUntil(app, 20.0f, [&] { return rescue->GetPassengerCount() == 0; }));
    EPerson* cutter = nullptr;
    for (int32_t id : crew)
        if (auto* p = dynamic_cast<EPerson*>(scene->FindActor(id));
            p && !cutter && p->HasCommand("GetShears"))
            cutter = p;
    ASSERT_NE(cutter, nullptr) << "nobody of the rescue truck's crew of " << crew.size()
                               << " takes the shears";
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return cutter->IsIdle(); }));
    ASSERT_TRUE(freeplaytest::Order("GetShears", cutter, rescue));
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return cutter->mEquipment == 2u && cutter->IsIdle(); }))
        << "equipment " << cutter->mEquipment;
    ASSERT_TRUE(freeplaytest::Order("UseShears", cutter, car)) << "the shears are not offered on the car";
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] { return mission->mCarsOpened == 1; }))
        << "the firefighter at " << cutter->mPosition.x << " " << cutter->mPosition.y;
    EXPECT_TRUE(mission->mReminders[EMission05::kShearsUsed]);
    EXPECT_EQ(mission->mSunkenCars.size(), 3u) << "the opened car is done with";
    EXPECT_EQ(driver->mTransportVehicleId, -1);
    EXPECT_FALSE(driver->mHidden) << "the driver stays in the car";
    EXPECT_LT(std::hypot(driver->mPosition.x - car->mPosition.x, driver->mPosition.y - car->mPosition.y),
              600.0f);
    EXPECT_LT(driver->mPosition.y, mediagen::kMission05RiverY0) << "freed onto the quay";
    EXPECT_FALSE(driver->IsHealthy()) << "a patient to be cared for";
    ASSERT_TRUE(RunUntil(app, 1.0f, [&] {
        const EObjective* o = mission->GetObjectives().Find(openGoal);
        return o && o->mCount == 1 && o->mTotal == 4;
    })) << "the opened car does not count";
    EXPECT_EQ(mission->mFailReason, EMission05::kNotFailed);
    EXPECT_EQ(GetRunningMission(), mission);
}

// A diver on the south quay goes into the river after the nearest drowning man, takes
// hold of him and, sent back to the quay, swims him ashore and lays him down there: a
// patient on dry land who stays where he was put, no longer drowning nor drifting.
TEST_F(CampaignMission05, ADiverBringsADrowningManAshoreAndLaysHimDownOnTheQuay) {
    GameApp app;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission05::kMissionIndex, "2012_m05"));
    auto* mission = dynamic_cast<EMission05*>(GetRunningMission());
    ASSERT_NE(mission, nullptr);
    EScene* scene = GetScene();
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission05::kNoCutscene; }));
    auto* diver = dynamic_cast<EPerson*>(scene->FindPersonByName("squad_diver2"));
    auto* man = dynamic_cast<EPerson*>(scene->FindPersonByName("ertrunkener01"));
    ASSERT_NE(diver, nullptr);
    ASSERT_NE(man, nullptr);
    EXPECT_TRUE(man->IsDrowning());
    ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return diver->IsIdle(); }));
    ASSERT_TRUE(freeplaytest::Order("Lift", diver, man)) << "the diver is not offered the drowning man";
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] { return diver->mCarriedPersonId == man->GetID(); }))
        << "the diver at " << diver->mPosition.x << " " << diver->mPosition.y << ", the man at "
        << man->mPosition.x << " " << man->mPosition.y;
    EXPECT_EQ(man->mHolderId, diver->GetID());
    EXPECT_EQ(man->mPath, nullptr) << "held, the current no longer takes him";
    EXPECT_EQ(man->GetRoleType(), EPerson::kRoleCivilian);
    // Held, he goes with the diver and no longer drifts along his path.
    RunUntil(app, 10.0f, [] { return false; });
    EXPECT_EQ(man->mHolderId, diver->GetID());
    EXPECT_LT(std::hypot(man->mPosition.x - diver->mPosition.x, man->mPosition.y - diver->mPosition.y),
              100.0f)
        << "the current took him out of the diver's hands";
    ASSERT_TRUE(RunUntil(app, 1.0f, [&] {
        const EObjective* o = mission->GetObjectives().Find(BLString("M05_OBJECTIVE_06"));
        return o && o->mCount == 1;
    })) << "out of the current, he counts as pulled out of the water";

    // Sent to the south quay, the diver swims him there and lays him down on it.
    const VisVector_cl quay(diver->mPosition.x, mediagen::kMission05RiverY0 - 150.0f, diver->mPosition.z,
                            1.0f);
    ASSERT_TRUE(freeplaytest::Order("MoveTo", diver, quay));
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return diver->mCarriedPersonId == -1 && man->mHolderId == -1; }))
        << "the diver at " << diver->mPosition.x << " " << diver->mPosition.y << " still holds him";
    const VisVector_cl laid = man->mPosition;
    EXPECT_LT(laid.y, mediagen::kMission05RiverY0) << "put down in the river, not on the quay";
    EXPECT_FALSE(man->mInDeepWater);
    EXPECT_FALSE(man->IsDrowning());
    EXPECT_FALSE(man->IsHealthy()) << "a patient to be cared for";
    EXPECT_EQ(man->GetRoleType(), EPerson::kRoleCivilian);
    EXPECT_EQ(man->mPath, nullptr);
    // Nobody takes him back into the water: he lies where he was put.
    RunUntil(app, 20.0f, [] { return false; });
    EXPECT_LT(std::hypot(man->mPosition.x - laid.x, man->mPosition.y - laid.y), 5.0f)
        << "he drifts on from the quay to " << man->mPosition.x << " " << man->mPosition.y;
    EXPECT_FALSE(man->mInDeepWater);
    EXPECT_NE(scene->FindActor(man->GetID()), nullptr);
    EXPECT_EQ(mission->mLostInWhirl, 0);
    EXPECT_EQ(mission->mFailReason, EMission05::kNotFailed);
}

// The squad's motor boat fishes a drowning man out of the river in its own basin and,
// sent to the quay by the landing stage where it lay, lands him there: he leaves the boat
// onto the quay behind the stage, a patient on dry land.
TEST_F(CampaignMission05, TheMotorBoatFishesADrowningManOutAndLandsHimAtTheLandingStage) {
    GameApp app;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMission05::kMissionIndex, "2012_m05"));
    auto* mission = dynamic_cast<EMission05*>(GetRunningMission());
    ASSERT_NE(mission, nullptr);
    EScene* scene = GetScene();
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission05::kNoCutscene; }));
    auto* boat = dynamic_cast<EVehicle*>(scene->FindVehicleByName("squad_fmb1"));
    auto* man = dynamic_cast<EPerson*>(scene->FindPersonByName("ertrunkener03"));
    ASSERT_NE(boat, nullptr);
    ASSERT_NE(man, nullptr);
    auto* kind = dynamic_cast<EVehicleKindFMB*>(boat->GetKind());
    ASSERT_NE(kind, nullptr);
    EWaitingPoint* stage = kind->FindLandingStage();
    ASSERT_NE(stage, nullptr) << "the boat does not lie at the landing stage";
    // The man is in the water of the boat's basin, off the river ship's course (the boat
    // need not pass under a bridge to reach him).
    man->SetPath(nullptr, true, 0.0f, false);
    man->ClearActions();
    man->SetPosition(boat->mPosition.x + 500.0f, boat->mPosition.y + 50.0f, man->mPosition.z);
    ASSERT_TRUE(RunUntil(app, 2.0f, [&] { return man->mInDeepWater; }));
    EXPECT_TRUE(man->IsDrowning());
    const int32_t boatId = boat->GetID();
    const auto lost = [&] { return scene->FindActor(boatId) == nullptr; };
    ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return boat->IsIdle(); }));
    ASSERT_TRUE(freeplaytest::Order("PickUp", boat, man)) << "the boat is not offered the drowning man";
    ASSERT_TRUE(RunUntil(app, 180.0f, [&] { return lost() || man->mTransportVehicleId == boatId; }));
    ASSERT_FALSE(lost()) << "the boat was lost on its way";
    ASSERT_EQ(man->mTransportVehicleId, boatId)
        << "the boat at " << boat->mPosition.x << " " << boat->mPosition.y << ", the man at "
        << man->mPosition.x << " " << man->mPosition.y;
    EXPECT_FALSE(man->IsDrowning());
    EXPECT_EQ(man->mPath, nullptr) << "taken on board, he no longer drifts";

    // Sent to the quay behind the stage, the boat lies to at the stage and lands him.
    const VisVector_cl quay(stage->mCenter.x, mediagen::kMission05RiverY0 - 200.0f, stage->mCenter.z, 1.0f);
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return boat->IsIdle(); }));
    ASSERT_TRUE(freeplaytest::Order("ShipAnchor", boat, quay)) << "the boat cannot lie to at the stage";
    ASSERT_TRUE(
        RunUntil(app, 180.0f, [&] { return lost() || (man->mTransportVehicleId == -1 && !man->mHidden); }));
    ASSERT_FALSE(lost()) << "the boat was lost on its way back";
    ASSERT_EQ(man->mTransportVehicleId, -1)
        << "the boat at " << boat->mPosition.x << " " << boat->mPosition.y << " keeps him";
    EXPECT_EQ(boat->GetTransportCount(), 0);
    EXPECT_EQ(kind->FindLandingStage(), stage);
    const VisVector_cl landed = man->mPosition;
    EXPECT_LT(landed.y, mediagen::kMission05RiverY0) << "landed in the river, not on the quay";
    EXPECT_LT(std::hypot(landed.x - stage->mCenter.x, landed.y - stage->mCenter.y), 600.0f);
    EXPECT_FALSE(man->mInDeepWater);
    EXPECT_FALSE(man->IsHealthy()) << "a patient to be cared for";
    RunUntil(app, 10.0f, [] { return false; });
    EXPECT_LT(std::hypot(man->mPosition.x - landed.x, man->mPosition.y - landed.y), 5.0f)
        << "he is carried off to " << man->mPosition.x << " " << man->mPosition.y;
    EXPECT_EQ(mission->mFailReason, EMission05::kNotFailed);
}

TEST_F(CampaignMission05, TwoFireBoatsPutOutTheFirstHighRiseWithinFiveMinutes) {
    GameApp app;
    EXPECT_EQ(FireBoatsPutOutBlockA(app, 2, 300.0f), 1);
}

TEST_F(CampaignMission05, OneFireBoatAloneDoesNotPutOutTheFirstHighRiseInTwoMinutes) {
    GameApp app;
    EXPECT_EQ(FireBoatsPutOutBlockA(app, 1, 120.0f), 0);
    EXPECT_NE(GetRunningMission(), nullptr);
}

} // namespace
