// Vehicles arriving, waiting at stops and returning to base: the bus stop's area, the
// arrival report and its re-queued way in, the exits chosen for each terrain, the campaign's
// start point with retries and parking, the treatment reminder, the blue lights, the abort
// and the saved forms.

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/pendingpush.h"
#include "Game/actions/units/Arrival.h"
#include "Game/actions/units/EActionFlyTo.h"
#include "Game/common/memoryarchive.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/stoppingpoint.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"
#include "re_dodeziz/geometry.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vehicletest;

namespace {

// Records ticker messages in place of showing them, with the colour added as a word, so that one
// string comparison checks both text and colour.
class ArrivalTestDisplay : public EGameDisplay {
public:
    void ShowTickerMessage(const std::u16string& text, float r, float g, float b) override {
        // Each 16-bit unit is cut down to one char, which keeps plain ASCII texts intact.
        std::string narrow(text.begin(), text.end());
        messages.push_back(narrow + (r == 1.0f && g == 1.0f && b == 1.0f ? " white" : " coloured"));
    }
    std::vector<std::string> messages;
};

// Stands in for the running mission: it notes the ids of reported vehicles in order and lets a
// test choose whether helicopters land.
class ArrivalTestMission : public EMission {
public:
    void OnVehicleArrived(EVehicle* v) override { arrived.push_back(v->mID); }
    bool IsHelicopterOptionSet() override { return land; }
    std::vector<int32_t> arrived;
    bool land = false;
};

class ArrivalTest : public VehicleTest {
protected:
    // The test maker is cleared so that vehicles get their real kinds; the decontamination test
    // depends on that. The pending pushes are shared by the whole program, so leftovers of an
    // earlier test have to go before the first push.
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        SetGameDisplay(&display);
        PendingPushes().clear();
    }
    // Display and mission are members of the fixture and are known elsewhere by pointer only, so
    // both pointers are reset before the fixture goes away.
    void TearDown() override {
        SetGameDisplay(nullptr);
        SetRunningMission(nullptr);
        VehicleTest::TearDown();
    }
    // Writes the position directly, so the bounds have to be updated by hand or they would stay at
    // the old place. The same holds for Person.
    EVehicle* Vehicle(int type, int32_t id, float x = 0.0f, float y = 0.0f) {
        EVehicle* v = AddVehicle(VProto(type, 2, 2), id);
        v->mPosition = VisVector_cl(x, y, 0, 1);
        v->UpdateBounds();
        return v;
    }
    EPerson* Person(int32_t id, float x, float y) {
        EPerson* p = Add(Proto(EPerson::kRoleCivilian), id);
        p->mPosition = VisVector_cl(x, y, 0, 1);
        p->UpdateBounds();
        return p;
    }
    // The category is the terrain: 0 ground, 1 water, 2 air. The code is the vehicle type that may
    // use the exit, or 500 for any vehicle. The order of the calls matters where the last exit
    // wins.
    void Exit(int category, int code, float x, float y) {
        EEntryExitPoint p;
        p.mKind = 1;
        p.mKey = category;
        p.mValue = code;
        p.mX = x;
        p.mY = y;
        scene->get()->AddEntryExitPoint(p);
    }
    // A square map bound of the half size about the origin.
    void Bounds(float half) {
        EScene* s = scene->get();
        s->mMapBoundsEnabled = true;
        s->mMapInnerBoundaries = std::make_unique<EPolygon>();
        // The corners run round the square in order; listed crosswise they would give a polygon
        // that crosses itself.
        for (auto [x, y] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
            s->mMapInnerBoundaries->AddPoint(VisVector_cl(x, y, 0), false);
    }
    EStartEntryPoint* StartPoint(int32_t id, const VisVector_cl& at, const VisVector_cl& direction) {
        auto* point = new EStartEntryPoint();
        point->mID = id;
        point->mPosition = at;
        point->mDirection = direction;
        return static_cast<EStartEntryPoint*>(scene->get()->AddActor(point, false));
    }
    // Lists the action names from the current one to the last.
    std::vector<std::string> Names(EGenericObject* o) {
        std::vector<std::string> out;
        for (auto* n = o->GetActionList()->GetHead(); n; n = n->next) out.push_back(n->value->GetName());
        return out;
    }
    // A refused push stays null through the cast, so callers can check the result.
    EActionReturnToBase* Return(EVehicle* v) {
        return static_cast<EActionReturnToBase*>(v->PushActionReturnToBase(kPushInterrupt));
    }
    // A test that does not call this runs as a campaign, where a returning vehicle loses its
    // commands and prefers its start point to the exits.
    void Freeplay() { game->SetFreeplay(0, 1); }

    ArrivalTestDisplay display;
    ArrivalTestMission mission;
};

// ---- bus stops ----

TEST_F(ArrivalTest, ABusWaitsWhileSomeoneStandsInTheStopsAreaAndLeavesInTheStepItEmpties) {
    auto* stop = new EStoppingPoint();
    stop->mID = 40;
    scene->get()->AddActor(stop, false);
    // Placing the stop also lays out its area, here x 2500 to 3500 and y 2625 to 2875. The
    // passenger at (3100, 2750) is inside.
    stop->SetPosition(VisVector_cl(3000, 3000, 0));
    // The area lies 125 to 375 to the stop's right (-y), 500 either way along it.
    EPerson* passenger = Person(11, 3100.0f, 2750.0f);
    // The bus stands in the area too. It must not count itself, or it would never leave.
    EVehicle* bus = Vehicle(26, 50, 3000.0f, 2750.0f);
    ESceneGrid& grid = scene->get()->GetGrid();
    grid.AddActor(passenger);
    grid.AddActor(bus);
    EAction* wait = bus->PushActionBusWait(kPushAppend, stop);
    ASSERT_NE(wait, nullptr);
    EActionInfo info;
    EXPECT_EQ(wait->GetInfo(info).Data0.GetInt(), 40);
    EXPECT_EQ(wait->Update(), kActionContinue) << "the passenger stands in the area";
    EXPECT_EQ(wait->Update(), kActionContinue);
    // The grid files actors by position, so the passenger is taken out before the move and put
    // back after it.
    grid.RemoveActor(passenger, true);
    // Now 200 to the stop's left: outside the area on the right, yet inside the square of 500
    // around the stop. A plain distance search would keep the bus waiting.
    passenger->mPosition = VisVector_cl(3100.0f, 3200.0f, 0, 1);
    passenger->UpdateBounds();
    grid.AddActor(passenger);
    EXPECT_TRUE(grid.FindActorsInSquare(3000, 3000, 0, 500, kActorPerson)) << "still near the stop";
    EXPECT_EQ(wait->Update(), kActionFinished) << "only the bus itself is left in the area";
}

TEST_F(ArrivalTest, BusWaitEndsTheListForAMissingStopOrAnOwnerThatIsNoBusOrTaxi) {
    auto* stop = new EStoppingPoint();
    stop->mID = 41;
    scene->get()->AddActor(stop, false);
    stop->SetPosition(VisVector_cl(0, 0, 0));
    EXPECT_EQ(Vehicle(26, 50)->PushActionBusWait(kPushAppend, nullptr), nullptr) << "no stop: refused";
    struct Row {
        // Type 7 is neither bus nor taxi, and id 999 is not in the scene: both clear the whole
        // list. Type 25 is accepted and finishes, because nobody stands in the area.
        int type;
        int32_t stopId;
        int32_t result;
    } rows[] = {{7, 41, kActionClearList}, {26, 999, kActionClearList}, {25, 41, kActionFinished}};
    int32_t id = 60;
    for (const Row& row : rows) {
        EActionBusWait wait;
        ASSERT_TRUE(wait.Init(Vehicle(row.type, id++), stop));
        // Init got a valid stop, so replacing the id afterwards shows that Update looks the stop
        // up again by id each time.
        wait.mStoppingPointId = row.stopId;
        EXPECT_EQ(wait.Update(), row.result) << row.type << " " << row.stopId;
    }
}

TEST_F(ArrivalTest, AStopWithoutAreaPointsHasNobodyInside) {
    // The stop is never given a position and so has no area points. The person at the same spot
    // must not count as inside an empty area.
    auto* stop = new EStoppingPoint();
    stop->mID = 42;
    scene->get()->AddActor(stop, false);
    Person(11, 0.0f, 0.0f);
    EActionBusWait wait;
    ASSERT_TRUE(wait.Init(Vehicle(26, 50, 300.0f, 0.0f), stop));
    EXPECT_EQ(wait.Update(), kActionFinished);
}

// ---- arrival ----

TEST_F(ArrivalTest, ArrivalEndsAtOnceInFreeplayAndReportsTheVehicleUnlessSilent) {
    SetRunningMission(&mission);
    Freeplay();
    // Both vehicles stand at x = 5000, far outside the bound of 1000. In a campaign they would
    // have to drive in first.
    Bounds(1000.0f);
    EVehicle* loud = Vehicle(7, 50, 5000.0f, 0.0f);
    EVehicle* silent = Vehicle(7, 51, 5000.0f, 0.0f);
    ASSERT_NE(loud->PushActionUnitArrived(kPushAppend), nullptr);
    ASSERT_NE(silent->PushActionUnitArrived(kPushAppend, 1), nullptr);
    EXPECT_EQ(loud->GetActionList()->Update(), kActionFinished) << "outside the map, but free play";
    EXPECT_EQ(silent->GetActionList()->Update(), kActionFinished);
    // Both actions finish alike; the silent flag only suppresses the report.
    EXPECT_EQ(mission.arrived, (std::vector<int32_t>{50}));
    EXPECT_FALSE(loud->HasActions());
}

TEST_F(ArrivalTest, OutsideTheMapAUnitWaitsThenMovesToItsDestinationAndTriesAgain) {
    SetRunningMission(&mission);
    Bounds(1000.0f);
    EVehicle* v = Vehicle(7, 50, 5000.0f, 0.0f);
    v->mHomePosition = VisVector_cl(300, 400, 0, 1);
    SetRotationMatrixZ(v->mHomeRotation, 1.5f);
    ASSERT_NE(v->PushActionUnitArrived(kPushAppend), nullptr);
    // The arrival puts a wait and a move in front of itself and stays in the list, so it checks
    // the position again once they are done.
    EXPECT_EQ(v->GetActionList()->Update(), kActionContinue);
    EXPECT_EQ(Names(v), (std::vector<std::string>{"EActionWait", "EActionFindPath", "EActionUnitArrived"}));
    auto* wait = static_cast<EActionWait*>(v->GetCurrentAction());
    EXPECT_EQ(wait->mDuration, 5.0f);
    auto* move = static_cast<EActionFindPath*>(v->GetSecondAction());
    EXPECT_EQ(move->mTargetPosition.x, 300.0f);
    EXPECT_EQ(move->mTargetPosition.y, 400.0f);
    EXPECT_TRUE(move->mUseHeading);
    // The heading comes from the home rotation, so the unit ends up facing as its home position
    // asks.
    EXPECT_FLOAT_EQ(move->mHeading, 1.5f);
    EXPECT_TRUE(mission.arrived.empty());
    // Inside the bounds the next time round: arrived.
    v->GetActionList()->RemoveFirst();
    v->GetActionList()->RemoveFirst();
    v->mPosition = VisVector_cl(300, 400, 0, 1);
    EXPECT_EQ(v->GetActionList()->Update(), kActionFinished);
    EXPECT_EQ(mission.arrived, (std::vector<int32_t>{50}));
}

TEST_F(ArrivalTest, AHelicopterFliesInLandingAsTheMissionAsksWithTheHeadingInDegrees) {
    SetRunningMission(&mission);
    Bounds(1000.0f);
    for (bool land : {false, true}) {
        mission.land = land;
        // Clears what the first helicopter may have left, so the second pass sees only its own
        // pushes.
        PendingPushes().clear();
        EVehicle* heli = Vehicle(22, land ? 51 : 50, 5000.0f, 0.0f);
        heli->mHomePosition = VisVector_cl(300, 400, 0, 1);
        SetRotationMatrixZ(heli->mHomeRotation, 3.14159265f / 2.0f);
        ASSERT_TRUE(heli->IsHelicopter());
        ASSERT_NE(heli->PushActionUnitArrived(kPushAppend, 1), nullptr);
        EXPECT_EQ(heli->GetActionList()->Update(), kActionContinue);
        // The flight comes next, then the arrival again.
        EXPECT_EQ(Names(heli),
                  (std::vector<std::string>{"EActionWait", "EActionFlyTo", "EActionUnitArrived"}));
        auto* fly = dynamic_cast<EActionFlyTo*>(heli->FindAction("EActionFlyTo"));
        ASSERT_NE(fly, nullptr);
        EXPECT_EQ(fly->mTargetPosition.x, 300.0f);
        EXPECT_EQ(fly->mLand, land);
        // The heading is handed over in degrees and stored in radians. If radians were passed on
        // unconverted, pi / 2 would be taken for degrees and end up as about 0.027.
        EXPECT_NEAR(fly->mLandingHeading, 3.14159265f / 2.0f, 1e-5f) << "90 degrees";
    }
}

TEST_F(ArrivalTest, ArrivalWithoutMissionOrOwnerVehicleFinishesQuietly) {
    EVehicle* v = Vehicle(7, 50, 5000.0f, 0.0f);
    Bounds(1000.0f);
    ASSERT_NE(v->PushActionUnitArrived(kPushAppend), nullptr);
    // The vehicle is outside the map, but without a mission there is nobody to report to, so it
    // must not go on retrying.
    EXPECT_EQ(v->GetActionList()->Update(), kActionFinished) << "no mission runs";
    SetRunningMission(&mission);
    EPerson* p = Person(11, 5000.0f, 0.0f);
    ASSERT_NE(p->PushActionUnitArrived(kPushAppend), nullptr);
    EXPECT_EQ(p->GetActionList()->Update(), kActionFinished);
    EXPECT_TRUE(mission.arrived.empty()) << "only vehicles are reported";
}

// ---- return to base ----

TEST_F(ArrivalTest, OnlyVehiclesReturnToBase) {
    EXPECT_EQ(Person(11, 0, 0)->PushActionReturnToBase(kPushAppend), nullptr);
    EActionReturnToBase* r = Return(Vehicle(7, 50));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->mFirstStep);
    // 20 means that no terrain class has been remembered yet; it stays until the third retry
    // changes the vehicle's class.
    EXPECT_EQ(r->mRememberedTerrainClass, 20);
    EXPECT_EQ(r->mRetries, 0);
}

TEST_F(ArrivalTest, AFireFightingPlaneLeavesAtOnceWithItsCrew) {
    for (int type : {9, 203}) {
        EVehicle* plane = Vehicle(type, 50 + type);
        EPerson* pilot = Person(100 + type, 0, 0);
        ASSERT_TRUE(plane->AddPassenger(pilot));
        ASSERT_NE(Return(plane), nullptr);
        // The first update already asks for removal: no exit, start point or free play is needed.
        // The crew must leave the scene as well, or it would stay behind without its vehicle.
        EXPECT_EQ(plane->GetActionList()->Update(), kActionRemoveOwner) << type;
        EXPECT_EQ(scene->get()->FindPerson(100 + type), nullptr) << "the crew went with it";
    }
}

TEST_F(ArrivalTest, ADecontaminationVehicleStaysWhileItCleansSomebody) {
    EVehicle* v = Vehicle(5, 60);
    auto* dekon = dynamic_cast<EVehicleKindDekon*>(v->GetKind());
    ASSERT_NE(dekon, nullptr);
    dekon->mDecontaminating = true;
    ASSERT_NE(Return(v), nullptr);
    // Clears the list and does not merely finish, so nothing queued behind the return runs while
    // somebody is being cleaned.
    EXPECT_EQ(v->GetActionList()->Update(), kActionClearList);
    dekon->mDecontaminating = false;
    // The list was cleared, so the return has to be pushed anew.
    ASSERT_NE(Return(v), nullptr);
    EXPECT_NE(v->GetActionList()->Update(), kActionClearList) << "clean: on its way";
}

TEST_F(ArrivalTest, InFreeplayAGroundVehicleDrivesToTheNearestExitOfItsKindAndIsRemovedThere) {
    Freeplay();
    Bounds(10000.0f);
    // Exits of the vehicle's own type come first, and among them the nearest: 3000 beats -6000.
    // The exits at 1000, 500 and 100 are nearer but lose by type or terrain.
    Exit(0, 7, 3000.0f, 0.0f);   // its kind, farther
    Exit(0, 500, 1000.0f, 0.0f); // any vehicle, nearer
    Exit(0, 8, 500.0f, 0.0f);    // another kind, nearest
    Exit(0, 7, -6000.0f, 0.0f);  // its kind, farthest
    Exit(1, 7, 100.0f, 0.0f);    // water
    EVehicle* v = Vehicle(7, 50);
    EPerson* crew = Person(11, 0, 0);
    ASSERT_TRUE(v->AddPassenger(crew));
    ASSERT_NE(Return(v), nullptr);
    EXPECT_EQ(v->GetActionList()->Update(), kActionContinue);
    EXPECT_TRUE(v->mCommandsEnabled) << "free play leaves the commands";
    auto* move = dynamic_cast<EActionFindPath*>(v->GetCurrentAction());
    ASSERT_NE(move, nullptr) << "the move runs first";
    EXPECT_EQ(move->mTargetPosition.x, 3000.0f);
    // The return waits behind the move and runs again when the move ends, to see whether the exit
    // was reached.
    EXPECT_TRUE(v->IsNextAction("EActionReturnToBase"));
    // There: removed with its crew.
    v->GetActionList()->RemoveFirst();
    // 10 units short of the exit is close enough to count as there.
    v->mPosition = VisVector_cl(2990.0f, 0, 0, 1);
    EXPECT_EQ(v->GetActionList()->Update(), kActionRemoveOwner);
    EXPECT_EQ(scene->get()->FindPerson(11), nullptr);
}

TEST_F(ArrivalTest, WithoutAnExitOfItsKindTheNearestAnyVehicleExitIsTaken) {
    Freeplay();
    Exit(0, 500, 4000.0f, 0.0f);
    Exit(0, 500, -2000.0f, 0.0f);
    Exit(0, 8, 100.0f, 0.0f);
    EVehicle* v = Vehicle(7, 50);
    EActionReturnToBase* r = Return(v);
    EXPECT_EQ(v->GetActionList()->Update(), kActionContinue);
    // Distance decides and not order or sign: -2000 is nearer than 4000. The exit at 100 belongs
    // to another type and is never a fallback.
    EXPECT_EQ(r->mTarget.x, -2000.0f);
}

TEST_F(ArrivalTest, WaterAndAirTakeTheLastExitOfTheirTerrain) {
    Freeplay();
    // For air and water the near exit is added first and the far one last, so a search for the
    // nearest would give 100 and 50 in place of 9000 and 7000.
    Exit(2, 500, 100.0f, 0.0f);
    Exit(2, 500, 9000.0f, 0.0f);
    Exit(1, 500, 50.0f, 0.0f);
    Exit(1, 500, 7000.0f, 0.0f);
    Exit(0, 500, 10.0f, 0.0f);
    struct Row {
        int type;
        int terrain;
        float x;
    } rows[] = {{22, 2, 9000.0f}, {102, 2, 9000.0f}, {10, 1, 7000.0f}, {12, 1, 7000.0f}};
    int32_t id = 50;
    for (const Row& row : rows) {
        PendingPushes().clear();
        EVehicle* v = Vehicle(row.type, id++);
        EActionReturnToBase* r = Return(v);
        EXPECT_EQ(v->GetActionList()->Update(), kActionContinue);
        EXPECT_EQ(r->mTargetTerrain, row.terrain) << row.type;
        EXPECT_EQ(r->mTarget.x, row.x) << row.type;
        if (row.terrain == 2) {
            auto* fly = dynamic_cast<EActionFlyTo*>(v->FindAction("EActionFlyTo"));
            ASSERT_NE(fly, nullptr);
            EXPECT_EQ(fly->mTargetPosition.x, row.x);
            EXPECT_FALSE(fly->mLand);
            // -2 pi / 360 is -1 degree in radians, the value for a flight that does not ask for a
            // heading.
            EXPECT_FLOAT_EQ(fly->mLandingHeading, -6.2831855f / 360.0f) << "no landing heading";
        }
    }
}

TEST_F(ArrivalTest, WithNeitherExitNorStartPointTheVehicleWaitsThenGivesUpInsideTheMap) {
    Freeplay();
    // The vehicle at 2000 lies well inside this bound, which matters for the second update: only
    // there does the return give up and leave the vehicle in the scene.
    Bounds(10000.0f);
    EVehicle* v = Vehicle(7, 50, 2000.0f, 0.0f);
    ASSERT_NE(Return(v), nullptr);
    // The first update finds no target and queues no move, so the return is simply current again
    // in the next one.
    EXPECT_EQ(v->GetActionList()->Update(), kActionContinue);
    EXPECT_EQ(Names(v), (std::vector<std::string>{"EActionReturnToBase"})) << "nothing to drive to";
    EXPECT_EQ(v->GetActionList()->Update(), kActionFinished) << "far from the stored target, inside the map";
    EXPECT_NE(scene->get()->FindVehicle(50), nullptr);
}

TEST_F(ArrivalTest, AReturningAmbulanceRemindsOnceOfAPatientBelowThreeQuartersOfLife) {
    SetRunningMission(&mission);
    Freeplay();
    struct Row {
        int type;
        float life;
        int32_t state;
        size_t messages;
    } rows[] = {{24, 700.0f, EPerson::kInjured, 1}, {24, 760.0f, EPerson::kInjured, 0},
                {24, 700.0f, EPerson::kHealthy, 0}, {7, 700.0f, EPerson::kInjured, 0},
                {102, 700.0f, EPerson::kDying, 1},  {24, 0.0f, EPerson::kDead, 0}};
    int32_t id = 50;
    for (const Row& row : rows) {
        display.messages.clear();
        EVehicle* v = Vehicle(row.type, id++);
        // Two patients in the same state, so a single message shows that the reminder comes once
        // per return and not once per patient.
        for (int i = 0; i < 2; ++i) {
            EPerson* p = Person(id++, 0, 0);
            p->mLifeState = row.state;
            p->mLife = row.life;
            ASSERT_TRUE(v->AddTransport(p));
        }
        ASSERT_NE(Return(v), nullptr);
        v->GetActionList()->Update();
        EXPECT_EQ(display.messages.size(), row.messages) << row.type << " " << row.life;
        if (row.messages) EXPECT_EQ(display.messages[0], "NEED_TREATMENT white");
    }
}

TEST_F(ArrivalTest, BlueLightsGoOffExceptForAmbulancesAndComeBackWhenInterrupted) {
    for (int type : {7, 20, 24}) {
        EVehicle* v = Vehicle(type, 50 + type);
        v->SetBlueLights(true);
        ASSERT_TRUE(v->AreBlueLightsOn());
        ASSERT_NE(Return(v), nullptr);
        v->GetActionList()->Update();
        // Types 20 and 24 keep their lights on during the return; type 7 loses them.
        EXPECT_EQ(v->AreBlueLightsOn(), type != 7) << type;
        EXPECT_FALSE(v->mCommandsEnabled) << "a campaign takes the commands";
        // Clearing the list interrupts the return, which must then undo what it changed: the
        // lights come back on and the player gets the commands again.
        v->ClearActions();
        EXPECT_TRUE(v->AreBlueLightsOn()) << type;
        EXPECT_TRUE(v->mCommandsEnabled);
    }
}

TEST_F(ArrivalTest, InACampaignAVehicleDrivesToItsStartPointRetriesAndIsParkedThereHidden) {
    Bounds(10000.0f);
    StartPoint(3, VisVector_cl(4000, 0, 0, 1), VisVector_cl(0, 1, 0));
    EVehicle* v = Vehicle(7, 50);
    v->mStartEntryPointId = 3;
    v->mTerrainClass = 4;
    // An exit of the right type close by, which free play would choose. The campaign must pass it
    // over for the start point at 4000.
    Exit(0, 7, 100.0f, 0.0f);
    EActionReturnToBase* r = Return(v);
    EXPECT_EQ(v->GetActionList()->Update(), kActionContinue);
    EXPECT_EQ(r->mTarget.x, 4000.0f) << "the start point before any exit";
    // The move ends short of it three times: each time it is sent again after 5 s; from
    // the third time with terrain class 8.
    for (int retry = 1; retry <= 4; ++retry) {
        while (!v->IsCurrentAction("EActionReturnToBase")) v->GetActionList()->RemoveFirst();
        EXPECT_EQ(v->GetActionList()->Update(), kActionContinue);
        EXPECT_EQ(r->mRetries, retry);
        EXPECT_EQ(Names(v),
                  (std::vector<std::string>{"EActionWait", "EActionFindPath", "EActionReturnToBase"}));
        EXPECT_EQ(v->GetTerrainClass(), retry >= 3 ? 8 : 4);
        EXPECT_EQ(r->mRememberedTerrainClass, retry >= 3 ? 4 : 20) << "the first class is kept";
    }
    while (!v->IsCurrentAction("EActionReturnToBase")) v->GetActionList()->RemoveFirst();
    // 200 short of the point still counts as arrived. Parking then sets the vehicle exactly on the
    // point, at 4000.
    v->mPosition = VisVector_cl(3800, 0, 0, 1);
    EXPECT_EQ(v->GetActionList()->Update(), kActionFinished) << "parked, not removed";
    EXPECT_TRUE(v->mHidden);
    EXPECT_EQ(v->mPositionBeforeHide.x, 4000.0f) << "hidden where the point is";
    // Column 0 is the forward axis, so it has to match the point's direction (0, 1, 0).
    EXPECT_NEAR(v->mRotation.GetColumn(0).y, 1.0f, 1e-4f) << "turned to the point's direction";
    EXPECT_NE(scene->get()->FindVehicle(50), nullptr) << "it stays, to come back later";
}

TEST_F(ArrivalTest, AVehicleParkedBeyondTheMapsBoundaryHandsItsPatientOverWhateverTheRestrictionSwitch) {
    // A map read from its file: the boundary is there, the restriction switch is off.
    Bounds(3700.0f);
    scene->get()->mMapBoundsEnabled = false;
    // The start point's y of -4200 lies beyond the boundary at -3700, while the ambulance sets out
    // from inside.
    StartPoint(3, VisVector_cl(2600, -4200, 0, 1), VisVector_cl(0, 1, 0));
    EVehicle* v = Vehicle(24, 50, 800, -2700);
    v->mStartEntryPointId = 3;
    EPerson* patient = Person(60, 800, -2700);
    ASSERT_TRUE(v->AddTransport(patient));
    Return(v);
    EXPECT_EQ(v->GetActionList()->Update(), kActionContinue);
    while (!v->IsCurrentAction("EActionReturnToBase")) v->GetActionList()->RemoveFirst();
    v->mPosition = VisVector_cl(2600, -4150, 0, 1);
    EXPECT_EQ(v->GetActionList()->Update(), kActionFinished) << "parked at its start point";
    EXPECT_TRUE(v->mHidden);
    // Parking leaves an unload in the list although the return itself has finished. The next
    // update carries it out.
    ASSERT_TRUE(v->IsCurrentAction("EActionUnload"));
    v->GetActionList()->Update();
    // Beyond the boundary the patient is taken out of the scene and not set down beside the
    // vehicle, even with the switch off.
    EXPECT_EQ(scene->get()->FindPerson(60), nullptr) << "the patient left the game with the ambulance";
    EXPECT_EQ(v->GetTransportCount(), 0);
}

TEST_F(ArrivalTest, AnInterruptedReturnPutsBackTheRememberedTerrainClass) {
    EVehicle* v = Vehicle(7, 50);
    v->mTerrainClass = 4;
    EActionReturnToBase* r = Return(v);
    // Brings about by hand the state after the third retry: class 4 remembered, class 8 in use.
    r->mRememberedTerrainClass = 4;
    v->mTerrainClass = 8;
    r->Abort(false);
    EXPECT_EQ(v->mTerrainClass, 8) << "a plain removal changes nothing";
    r->Abort(true);
    EXPECT_EQ(v->mTerrainClass, 4);
    // Free play keeps the terrain class and the commands as they are.
    Freeplay();
    v->mTerrainClass = 8;
    v->SetCommandsEnabled(false);
    // Class 4 was remembered and the commands are off, so a restore would show in both values.
    // Free play never took them, so the abort must leave them alone.
    r->Abort(true);
    EXPECT_EQ(v->mTerrainClass, 8);
    EXPECT_FALSE(v->mCommandsEnabled);
}

// The bits of a form after the base part, and a form cut short by one byte.
int ArrivalTestOwnBits(EAction& a) {
    EMemoryArchive out, base;
    a.SerializeTo(out);
    a.EAction::SerializeTo(base);
    return out.GetBitCount() - base.GetBitCount();
}

// Returns whether the shortened form could still be read, so callers expect false.
bool ArrivalTestReadsCut(EAction& from, EAction& to) {
    EMemoryArchive out;
    from.SerializeTo(out);
    EMemoryArchive whole(*out.GetStream());
    std::vector<uint8_t> bytes(size_t(whole.GetByteCount()));
    whole.CopyBytes(bytes.data());
    EMemoryArchive shorter;
    // The length is cut in bits, because a form need not fill whole bytes: a single flag takes one
    // bit.
    shorter.AppendBits(bytes.data(), out.GetBitCount() - 8);
    return to.SerializeFrom(shorter);
}

TEST_F(ArrivalTest, SavedFormsRoundTripAndHaveTheirSizes) {
    EVehicle* v = Vehicle(7, 50);
    EActionReturnToBase r;
    ASSERT_TRUE(r.Init(v));
    // The flag, the remembered class and the retries all differ from their starting values of
    // true, 20 and 0, so a field left out when reading would show.
    r.mFirstStep = false;
    r.mTarget = VisVector_cl(1, 2, 3, 1);
    r.mTargetTerrain = 2;
    r.mRememberedTerrainClass = 4;
    r.mRetries = 3;
    // 193 bits in all. The target is saved as x, y and z; its fourth component is not part of the
    // form.
    EXPECT_EQ(ArrivalTestOwnBits(r), 1 + 6 * 32) << "a flag, three floats, three integers";
    EMemoryArchive out;
    ASSERT_TRUE(r.SerializeTo(out));
    EMemoryArchive in(*out.GetStream());
    EActionReturnToBase back;
    ASSERT_TRUE(back.SerializeFrom(in));
    EXPECT_FALSE(back.mFirstStep);
    EXPECT_EQ(back.mTarget.x, 1.0f);
    EXPECT_EQ(back.mTarget.z, 3.0f);
    EXPECT_EQ(back.mTargetTerrain, 2);
    EXPECT_EQ(back.mRememberedTerrainClass, 4);
    EXPECT_EQ(back.mRetries, 3);
    EActionReturnToBase broken;
    EXPECT_FALSE(ArrivalTestReadsCut(r, broken));

    EActionUnitArrived a;
    ASSERT_TRUE(a.Init(v, true));
    // The one bit is the silent flag.
    EXPECT_EQ(ArrivalTestOwnBits(a), 1);
    EActionBusWait b;
    b.mStoppingPointId = 77;
    // Only the stop's id is saved, as one 32-bit integer; the stop is looked up by it later.
    EXPECT_EQ(ArrivalTestOwnBits(b), 32);
    EMemoryArchive bw;
    ASSERT_TRUE(b.SerializeTo(bw));
    EMemoryArchive bin(*bw.GetStream());
    EActionBusWait b2;
    ASSERT_TRUE(b2.SerializeFrom(bin));
    EXPECT_EQ(b2.mStoppingPointId, 77);
    EActionBusWait b3;
    EXPECT_FALSE(ArrivalTestReadsCut(b, b3));
}

} // namespace
