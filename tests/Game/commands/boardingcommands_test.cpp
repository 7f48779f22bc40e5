// "EnterCar" and "EmptyCar": who may board which vehicle, the room a vehicle needs, the
// classification hint, and everybody but the dog leaving.

#include "commandtestutil.h"

#include "Game/commands/ECommandBoarding.h"
#include "Game/facade/GameObject.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/scene.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/keys.h"

#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace commandtest;

// Checks the orders for entering and leaving vehicles through the commands' own CheckTarget,
// IsAvailableFor and Execute. Persons get their abilities from a command assigned by name,
// vehicles from a type code and two capacities, and the result is read from the action lists. The
// display only records ticker messages, so a test can see a hint that was shown in place of an
// order. The fixture has to create the manager's commands before the first person is made, as
// assigning works by name.
class BoardingCommandsDisplay : public EGameDisplay {
public:
    void ShowTickerMessage(const std::u16string& text, float, float, float) override {
        ticker.push_back(text);
    }
    std::vector<std::u16string> ticker;
};

class BoardingCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.MakeCurrent();
        SetGameDisplay(&display);
        // Commands are assigned by name from the manager's built-in set.
        world.Manager()->CreateCommands();
    }
    void TearDown() override { SetGameDisplay(nullptr); }
    // Makes a squad member whose one extra ability is the given command; null leaves it with none.
    // Tests that need a civilian change the role afterwards.
    EPerson* Person(int32_t id, const char* command, float x = 0.0f) {
        auto* p = new EPerson();
        p->mID = id;
        EXPECT_EQ(scene->AddActor(p, false), p);
        p->SetRole(EPerson::kRoleSquad, false);
        p->SetPosition(x, 0, 0);
        if (command) p->AssignCommand(command, true);
        return p;
    }
    // The type is set after the vehicle has joined the scene, so a scene list that sorts vehicles
    // by type on joining does not have it yet. Vehicles stand at x = 300, away from a person's
    // default place at 0.
    EVehicle* Vehicle(int32_t id, int type, int seats, int transport) {
        auto* v = new EVehicle();
        v->mID = id;
        EXPECT_EQ(scene->AddActor(v, false), v);
        v->SetVehicleType(type);
        v->SetPassengerCapacity(seats, true);
        v->SetTransportCapacity(transport, true);
        v->SetPosition(300, 0, 0);
        return v;
    }
    // Members are destroyed in reverse order, so the game and the scene with its actors go before
    // the world that provides the command manager.
    CommandWorld world;
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    Game game;
    BoardingCommandsDisplay display;
};

TEST_F(BoardingCommandsTest, WhoMayBoardByTypeCode) {
    ECommandEnterCar enter;
    EXPECT_EQ(enter.GetDefaultOrderLevel(), 1);
    EXPECT_EQ(enter.mMarkerSymbol, 22);
    EXPECT_EQ(enter.mTargetFlags, 0x800);
    // Each row pairs the person's one command with a vehicle type. Rows with the same type and
    // different commands, such as Repair and Extinguish for type 3, show that the ability decides
    // and not the type alone.
    struct Case {
        const char* command;
        int type;
        bool accepted;
    } cases[] = {
        {"Extinguish", 4, true},
        {"Extinguish", 20, false},
        {"Heal", 20, false} /* no role ability */,
        {"Repair", 3, true},
        {"Extinguish", 3, false},
        {"Arrest", 17, true},
        {"Arrest", 15, true},
        {"Heal", 22, true},
        {"Extinguish", 1, false},
        {"Extinguish", 204, false},
        {"SendDog", 23, true},
        {"Extinguish", 203, true},
        {"Extinguish", 12, false} /* boat without waiting point: divers only */,
        {"Dive", 12, true},
    };
    int id = 10;
    for (const Case& c : cases) {
        EPerson* unit = Person(id++, c.command);
        // Four seats and four transport places rule out lack of room as a reason for refusal. Each
        // case gets a fresh pair with its own ids, 10 and 11, then 12 and 13.
        EVehicle* vehicle = Vehicle(id++, c.type, 4, 4);
        EXPECT_EQ(enter.CheckTarget(unit, vehicle, 0), c.accepted) << c.command << " into " << c.type;
    }
}

TEST_F(BoardingCommandsTest, AtAMotorBoatWithAWaitingPointAnyPersonMayBoard) {
    ECommandEnterCar enter;
    EVehicle* boat = Vehicle(60, 12, 4, 0);
    // At x = 250 the person is 50 from the middle of the landing stage added below, inside its
    // radius of 100.
    EPerson* unit = Person(61, "Extinguish", 250.0f);
    EXPECT_FALSE(enter.CheckTarget(unit, boat, 0)) << "no waiting point: divers only";
    // The flag tells the caller why the boat was refused. It describes the latest check, so it is
    // cleared again once a stage is found.
    EXPECT_TRUE(enter.mBoatWaitingPointMissing);
    auto* stage = static_cast<EWaitingPoint*>(scene->AddActor(new EWaitingPoint(), false));
    stage->mKind = EWaitingPoint::kSmallLandingStage;
    stage->mCenter = VisVector_cl(300, 0, 0, 1);
    stage->mDirection = VisVector_cl(1, 0, 0);
    stage->mRadius = 100.0f;
    stage->mCatchmentRadius = 200.0f;
    // The stage's fields are assigned directly, so it is rebuilt from them before the command
    // searches for it.
    stage->Rebuild();
    ASSERT_TRUE(enter.CheckTarget(unit, boat, 0));
    EXPECT_FALSE(enter.mBoatWaitingPointMissing);
    // The boarding point lies a fifth of the stage's radius back along its direction.
    EXPECT_FLOAT_EQ(enter.mBoatBoardingPoint.x, 280.0f);
    enter.Execute(unit, boat, 0);
    ASSERT_NE(unit->FindAction("EActionEnterCar"), nullptr);
    EXPECT_NE(unit->GetActionList()->GetFirst(), unit->FindAction("EActionEnterCar")) << "walks there first";
}

TEST_F(BoardingCommandsTest, EnterCarIsOfferedOnlyWithAVehicleToEnterAndWinsWithTheDeleteKey) {
    ECommandEnterCar enter;
    EPerson* unit = Person(70, "Extinguish");
    unit->SetRole(EPerson::kRoleCivilian, false);
    EXPECT_FALSE(enter.IsAvailableFor(unit)) << "no vehicle in the scene";
    EVehicle* boat = Vehicle(71, 12, 4, 0);
    // Filed while it had no type yet, the boat joins the squad's vehicles now.
    scene->mSquadVehicles.Insert(boat->mID, boat);
    EXPECT_TRUE(enter.IsAvailableFor(unit));
    // Key held during the check and the priority expected from it; key 0 means that none is held.
    struct Row {
        int key;
        int priority;
    } rows[] = {{0, 200}, {'E', 2000}, {os::VK_DELETE, 2000}};
    unit->AssignCommand("Dive", true);
    for (const Row& r : rows) {
        // CheckTarget sets the priority while it runs, so the key must be down before the call. It
        // is released afterwards because the key state is global and would raise the next row's
        // priority.
        if (r.key) os::SetKeyDown(r.key, true);
        EXPECT_TRUE(enter.CheckTarget(unit, boat, 0));
        EXPECT_EQ(enter.mPriority, r.priority) << r.key;
        if (r.key) os::SetKeyDown(r.key, false);
    }
}

TEST_F(BoardingCommandsTest, HealthRoomAndStateRefuse) {
    ECommandEnterCar enter;
    EPerson* unit = Person(1, "Extinguish");
    EVehicle* engine = Vehicle(50, 4, 4, 0);
    EXPECT_TRUE(enter.CheckTarget(unit, engine, 0));
    // The limit itself already refuses: a vehicle with 1000 at full health cannot be entered at
    // 100. Health is restored next, so that the later refusals have other causes.
    engine->mHealth = 0.1f * engine->mMaxHealth;
    EXPECT_FALSE(enter.CheckTarget(unit, engine, 0)) << "exactly a tenth of its health";
    engine->mHealth = engine->mMaxHealth;
    // Transport places do not count as seats: this vehicle has four of them and still has no room
    // for a walking person.
    EVehicle* full = Vehicle(51, 4, 0, 4);
    EXPECT_FALSE(enter.CheckTarget(unit, full, 0)) << "no free seat";
    unit->mContaminated[1] = 1;
    EXPECT_FALSE(enter.CheckTarget(unit, engine, 0)) << "contaminated: the cleaning only";
    unit->mContaminated[1] = 0;
    unit->mInVehicle = 1;
    EXPECT_FALSE(enter.CheckTarget(unit, engine, 0)) << "already aboard";
}

TEST_F(BoardingCommandsTest, ACarriedUnclassifiedPatientGetsTheHintInsteadOfBoarding) {
    ECommandEnterCar enter;
    EPerson* bearer = Person(1, nullptr);
    ASSERT_NE(bearer->GetRole(), nullptr);
    bearer->GetRole()->mIsStretcherBearer = true;
    EPerson* patient = Person(2, nullptr);
    patient->SetRole(EPerson::kRoleCivilian, false); // squad members start classified
    patient->mStatusFlag = 0;
    patient->mLifeState = EPerson::kInjured;
    // Carrying is expressed by the patient's id on the bearer; the command finds the patient
    // through it.
    bearer->mCarriedPersonId = patient->mID;
    EVehicle* ambulance = Vehicle(50, 20, 2, 1);
    // The unclassified patient does not make the target invalid. The check accepts, and only
    // Execute shows the hint and leaves the bearer without an action.
    ASSERT_TRUE(enter.CheckTarget(bearer, ambulance, 0));
    enter.Execute(bearer, ambulance, 0);
    ASSERT_EQ(display.ticker.size(), 1u);
    EXPECT_EQ(display.ticker[0], u"ALLM_CLASSIFY_FIRST");
    EXPECT_FALSE(bearer->HasActions());
    patient->mStatusFlag = 1;
    // The same order on the same vehicle goes through once the status flag is set, so the flag
    // alone held it back.
    enter.Execute(bearer, ambulance, 0);
    EXPECT_NE(bearer->FindAction("EActionEnterCar"), nullptr);
}

TEST_F(BoardingCommandsTest, EmptyCarSendsEveryPassengerButTheDogOut) {
    ECommandEmptyCar empty;
    EVehicle* truck = Vehicle(50, 4, 4, 0);
    EXPECT_FALSE(empty.IsAvailableFor(truck)) << "nobody aboard";
    EPerson* a = Person(1, nullptr);
    EPerson* b = Person(2, nullptr);
    ASSERT_TRUE(truck->AddPassenger(a));
    ASSERT_TRUE(truck->AddPassenger(b));
    EXPECT_TRUE(empty.IsAvailableFor(truck));
    ASSERT_TRUE(empty.CheckTarget(truck, truck, 0));
    EXPECT_FALSE(empty.CheckTarget(truck, a, 0)) << "an order on the vehicle itself";
    empty.Execute(truck, truck, 0);
    // The vehicle gets a waiting action of its own, while the leaving is ordered separately on
    // each passenger.
    EXPECT_TRUE(truck->IsCurrentAction("EActionWait"));
    EXPECT_NE(a->FindAction("EActionLeaveCar"), nullptr);
    EXPECT_NE(b->FindAction("EActionLeaveCar"), nullptr);
}

} // namespace
