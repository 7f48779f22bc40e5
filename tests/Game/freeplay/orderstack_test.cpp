// The order stack: orders waiting for a target, placing (money, multiplayer, arrival
// time, unit lock), the per-step dispatch at the map's entry points with blocked places
// and one order per step, the crew, and the saved form.

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/pendingpush.h"
#include "Game/actions/units/EActionFlyTo.h"
#include "Game/actions/units/EActionMove.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"
#include "net/mpmissionevents.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/mission/missionfixture.h"

#include <cmath>
#include <map>

namespace {

using missiontest::MissionTest;

// Adds to the mission's recording display what the order stack asks for: whether there is an
// interface, how long a route takes, the unit lock's button and the dispatch shown for an order.
// Tests set the answers first and read the records afterwards.
class OrderDisplay : public missiontest::RecordingDisplay {
public:
    bool HasInterface() override { return interface; }
    void SelectVehicle(const char* unit, int flag) override {
        log.push_back(std::string("select ") + unit + " " + std::to_string(flag));
    }
    void SetVehicleCountdown(const char* unit, float seconds) override {
        // Rounded up to whole seconds, so 119.95 seconds left is logged as 120.
        log.push_back(std::string("countdown ") + unit + " " + std::to_string(int(std::ceil(seconds))));
    }
    void PlayCommandVoice(const char* voice, const BLWString&) override { log.push_back(voice); }
    // The index is 0 for land, 1 for water and 2 for air; any other route gets -1.
    float GetRouteFactor(int route) override { return route >= 0 && route < 3 ? factors[route] : -1.0f; }
    void ShowDispatch(int route, int32_t type, int32_t value, float delay) override {
        dispatched.push_back({route, type, value, delay});
    }
    struct Dispatch {
        int route;
        int32_t type, value;
        float delay;
    };
    // Off at first. InternalPush then keeps the order's own time, and with it on it works the time
    // out from the route factor.
    bool interface = false;
    float factors[3] = {1.0f, 1.0f, 1.0f};
    std::vector<Dispatch> dispatched;
};

// Collides while blocked is set.
class Blocker : public ERouteFinder::ObstacleQueries {
public:
    // Reports no obstacle on any line, so only HasCollision can hold a vehicle back in these
    // tests.
    bool FindFirstHit(const VisVector_cl&, const VisVector_cl&, int, int, uint32_t, Actor**, VisVector_cl*,
                      Actor*, Actor*) override {
        return false;
    }
    bool HasCollision(Actor* actor, int kind, float tolerance) override {
        // Keeps the last question, so a test can see with which kind and tolerance a place was
        // checked.
        lastKind = kind;
        lastTolerance = tolerance;
        return blocked || (byOthers && StandsOnAnother(actor));
    }
    // Whether another shown vehicle stands within 200 of where the object is.
    bool StandsOnAnother(Actor* actor) const {
        auto* object = dynamic_cast<EGenericObject*>(actor);
        EScene* scene = GetScene();
        if (!object || !scene) return false;
        const VisVector_cl& at = object->GetLogicalPosition();
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
            auto* other = static_cast<EVehicle*>(n->value);
            // A hidden vehicle takes up no place, or two units waiting for the same point would
            // block each other for good. The object itself is skipped for the same reason.
            if (other == object || other->mHidden) continue;
            const float dx = other->mPosition.x - at.x, dy = other->mPosition.y - at.y;
            // Compares squares, which saves the root, and leaves height out: a vehicle straight
            // above counts as standing there.
            if (dx * dx + dy * dy < 200.0f * 200.0f) return true;
        }
        return false;
    }
    bool blocked = false;
    // The place is blocked by the vehicles standing there, as the route finder sees them.
    bool byOthers = false;
    // Stays -1 until the first question.
    int lastKind = -1;
    float lastTolerance = 0.0f;
};

std::string LastLine() {
    return scenetest::LastConsoleLine();
}

int CountLines(const std::string& text) {
    int n = 0;
    BLString** lines = GetConsole()->GetLines();
    // An unused console line is null and counts as no match.
    for (int i = 0; i < BLConsole::kLines; ++i) n += lines[i] && text == lines[i]->GetText();
    return n;
}

// Each test gets a mission with 100000 to spend, its own order stack, a recording display and a
// route finder whose collisions the test switches. The stack under test is this member and not the
// game's, except where a test takes the game's on purpose.
class OrderStackTest : public MissionTest {
protected:
    // The stack's saved form, without the archive's header.
    std::vector<uint8_t> SavedStack() {
        scenetest::TempDir dir;
        const std::string path = dir.File("stack.sav");
        {
            EArchive archive;
            EXPECT_TRUE(archive.OpenWrite(path.c_str(), nullptr, 0));
            EXPECT_TRUE(stack.SerializeTo(archive));
        }
        std::vector<uint8_t> body = scenetest::ReadFileBytes(path);
        // Drops the five bytes in front of the body, or fewer if the file is shorter, so a failed
        // write doesn't erase past the end.
        body.erase(body.begin(), body.begin() + std::min<std::ptrdiff_t>(5, std::ptrdiff_t(body.size())));
        return body;
    }
    OrderStackTest() {
        SetMissionDisplay(&orders);
        mission = std::make_unique<EMission>();
        mission->SetMoney(100000);
        ERouteFinder::Get().SetObstacleQueries(&blocker);
        // Counts the tests of this process, so that each has its own prototype folder (T0, T1 and
        // so on) and "truck" in one test is another path than "truck" in the next.
        static int run = 0;
        prefix = "mod:Prototypes/Vehicles/T" + std::to_string(run++) + "/";
    }
    ~OrderStackTest() override {
        // The route finder keeps a plain pointer to a member of this fixture, so it is cleared
        // before that member goes. The mission ends next, while the display is still installed,
        // and the display is removed last.
        ERouteFinder::Get().SetObstacleQueries(nullptr);
        mission.reset();
        SetMissionDisplay(nullptr);
    }
    // A vehicle prototype of the type code; its path.
    BLWString VehiclePrototype(const std::string& name, int32_t type) {
        const BLWString path((prefix + name + ".q4p").c_str());
        auto* p = dynamic_cast<EPrototypeVehicle*>(
            GetPrototypeManager()->CreatePrototype(3, BLWString(prefix.c_str()), path));
        EXPECT_NE(p, nullptr);
        // The type code is what the stack goes by: whether an order waits for a target, which
        // route it takes and at which entry point it arrives.
        if (p) p->mTaskType = type;
        return path;
    }
    BLWString PersonPrototype(const std::string& name) {
        // The tail of the prefix holds the test's number, so persons too have paths of their own
        // in each test.
        const BLWString path(("mod:Prototypes/Persons/" + prefix.substr(22) + name + ".q4p").c_str());
        EXPECT_NE(GetPrototypeManager()->CreatePrototype(1, u"Crew", path), nullptr);
        return path;
    }
    EOrder Order(const BLWString& prototype, int32_t price = 1000, float speed = 7.0f) {
        EOrder o;
        o.mPrototype = prototype;
        o.mPrice = price;
        o.mSpeed = speed;
        o.mSeats = 2;
        // An order with 0.5 left arrives on the first Update of these tests. With the interface
        // on, speed 7 and a route factor of 1 give the same 0.5.
        o.mTimeLeft = 0.5f;
        return o;
    }
    // Kind 0 is an entry and 1 an exit. The category is 0 for the ground and 2 for the air, and
    // the code is a vehicle type or 500 for any vehicle. The drive-in is 100 long.
    void EntryPoint(int kind, int category, int code, float x, float y, float z = 0.0f) {
        EEntryExitPoint p;
        p.mZ = z;
        p.mKind = kind;
        p.mKey = category;
        p.mValue = code;
        p.mX = x;
        p.mY = y;
        p.mDistance = 100.0f;
        scene->AddEntryExitPoint(p);
    }
    void AdvanceGameTime(float seconds) {
        auto& clock = const_cast<GameClock&>(game->GetClock());
        // Runs 20 ticks for each second. Adding one half before the cut keeps a float product just
        // below a whole number from losing a tick: 60.05 seconds are 1201 ticks.
        for (int i = 0; i < int(seconds * 20.0f + 0.5f); ++i) clock.Tick(0.0f, 20, 1.0f);
    }
    int VehicleCount() const { return scene->mVehicles.GetCount(); }
    // The vehicle at the end of the scene's list, which is the newest as long as none is removed,
    // or null for an empty scene.
    EVehicle* LastVehicle() const {
        EVehicle* last = nullptr;
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            last = static_cast<EVehicle*>(n->value);
        return last;
    }

    OrderDisplay orders;
    Blocker blocker;
    std::unique_ptr<EMission> mission;
    std::string prefix;
    EOrderStack stack;
};

TEST_F(OrderStackTest, AircraftOrdersWaitForTheirTarget) {
    const BLWString lf = VehiclePrototype("lf", 9);
    const BLWString heli = VehiclePrototype("heli", 203);
    const BLWString truck = VehiclePrototype("truck", 5);
    // Types 9 and 203 need a target before they can leave, so both go to the awaiting list, while
    // type 5 is pending at once.
    stack.Push(Order(lf));
    stack.Push(Order(heli));
    EXPECT_TRUE(game->IsTargetWanted());
    EXPECT_EQ(stack.GetAwaiting().size(), 2u);
    EXPECT_TRUE(stack.GetPending().empty());
    stack.Push(Order(truck));
    EXPECT_EQ(stack.GetPending().size(), 1u);
    // Prototype paths are compared without regard to letter case, and the count includes orders
    // that still wait for a target.
    BLString upper = lf.ToNarrow();
    upper.MakeUpper();
    EXPECT_EQ(stack.CountOrdersOfPrototype(BLWString(upper.GetText())), 1);
    EXPECT_EQ(stack.CountOrdersOfPrototype(truck), 1);

    const VisVector_cl target(500.0f, 600.0f, 0.0f);
    stack.SetTargetOfAwaitingOrders(target);
    EXPECT_TRUE(stack.GetAwaiting().empty());
    ASSERT_EQ(stack.GetPending().size(), 3u);
    // The released orders join behind the truck at index 0, which was pushed without a target.
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_TRUE(stack.GetPending()[i].mHasTarget);
        EXPECT_EQ(stack.GetPending()[i].mTarget.x, 500.0f);
    }
    // False means that no order was waiting.
    EXPECT_FALSE(stack.ReleaseAwaitingOrders());
    // Puts even a truck on the awaiting list. Releasing it then gives it no target, unlike
    // SetTargetOfAwaitingOrders.
    stack.PushAwaitingTarget(Order(truck));
    EXPECT_TRUE(stack.ReleaseAwaitingOrders());
    EXPECT_FALSE(stack.GetPending().back().mHasTarget);
    stack.PushAwaitingTarget(Order(truck));
    stack.CancelAwaitingOrders();
    EXPECT_TRUE(stack.GetAwaiting().empty());
    // Three from before and the released truck; the cancelled one isn't among them.
    EXPECT_EQ(stack.GetPending().size(), 4u);

    stack.Push(Order(u"mod:Prototypes/Vehicles/none.q4p"));
    EXPECT_EQ(LastLine(), "ERROR (EOrderStack::Push()): no prototype for mod:Prototypes/Vehicles/none.q4p");
}

TEST_F(OrderStackTest, PlacingSpendsMoneyAndSetsTheArrivalTime) {
    const BLWString truck = VehiclePrototype("truck", 5);
    mission->SetMoney(999);
    // One short of the price: the order is dropped and nothing is taken.
    stack.InternalPush(Order(truck, 1000), 0);
    EXPECT_TRUE(stack.GetPending().empty());
    EXPECT_EQ(mission->GetMoney(), 999);

    mission->SetMoney(5000);
    EOrder slow = Order(truck, 1000, 7.0f);
    slow.mTimeLeft = 12.0f;
    stack.InternalPush(slow, 2); // no interface: its own time
    EXPECT_EQ(mission->GetMoney(), 4000);
    ASSERT_EQ(stack.GetPending().size(), 1u);
    EXPECT_EQ(stack.GetPending()[0].mTimeLeft, 12.0f);
    EXPECT_EQ(stack.GetPending()[0].mOwner, 2);

    orders.interface = true;
    stack.InternalPush(slow, 0);
    // The order's own 12 seconds no longer count once the interface supplies a route factor.
    EXPECT_FLOAT_EQ(stack.GetPending()[1].mTimeLeft, 0.5f);
    stack.InternalPush(Order(truck, 1000, 0.0f), 0); // no division by 0
    EXPECT_EQ(stack.GetPending()[2].mTimeLeft, 0.0f);

    stack.InternalPush(Order(u"mod:Prototypes/Vehicles/none.q4p", 10), 0);
    EXPECT_EQ(LastLine(), "EOrderStack::InternalPush: no prototype for mod:Prototypes/Vehicles/none.q4p");
    // 5000 less three orders of 1000. The order without a prototype was turned down before its 10
    // were taken.
    EXPECT_EQ(mission->GetMoney(), 2000);
}

TEST_F(OrderStackTest, TheArrivalDelayFollowsTheVehiclesRouteFactor) {
    // Land, water and air routes scale differently, so a vehicle on the wrong route arrives
    // at the wrong time.
    orders.interface = true;
    // Three different factors, so that a type sent on the wrong route shows up in its delay.
    orders.factors[0] = 1.0f, orders.factors[1] = 2.0f, orders.factors[2] = 4.0f;
    const struct {
        int32_t type;
        int route;
    } cases[] = {{9, 2},  {16, 2}, {22, 2}, {102, 2}, {203, 2}, {301, 2}, {10, 1},
                 {12, 1}, {5, 0},  {0, 0},  {11, 0},  {103, 0}, {302, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const BLWString vehicle = VehiclePrototype("route" + std::to_string(c.type), c.type);
        stack.InternalPush(Order(vehicle, 10, 7.0f), 1);
        // The checks below read the last dispatch, which needs at least one entry.
        ASSERT_FALSE(orders.dispatched.empty());
        // At speed 7 the delay is half the factor: 2 seconds by air for type 9, 1 by water for
        // type 10 and 0.5 by land for type 5.
        EXPECT_FLOAT_EQ(stack.GetPending().back().mTimeLeft, orders.factors[c.route] * 0.5f);
        EXPECT_EQ(orders.dispatched.back().route, c.route);
        EXPECT_EQ(orders.dispatched.back().type, c.type);
        EXPECT_FLOAT_EQ(orders.dispatched.back().delay, orders.factors[c.route] * 0.5f);
    }
    // One dispatch shown per order, although these orders belong to owner 1 and not 0.
    EXPECT_EQ(orders.dispatched.size(), std::size(cases));

    // Without the interface no route is asked and the order keeps its own time.
    orders.interface = false;
    EOrder own = Order(VehiclePrototype("own", 9), 10, 7.0f);
    own.mTimeLeft = 12.0f;
    stack.InternalPush(own, 0);
    EXPECT_EQ(stack.GetPending().back().mTimeLeft, 12.0f);
    EXPECT_EQ(orders.dispatched.size(), std::size(cases));
}

TEST_F(OrderStackTest, AClientSendsItsOrderToTheServer) {
    const BLWString truck = VehiclePrototype("truck", 5);
    game->SetSessionType(session::Client);
    stack.InternalPush(Order(truck, 1000), 0);
    EXPECT_TRUE(stack.GetPending().empty());
    // Nothing is charged on the client, nor is the order pending there: it only counts the order
    // as placed and sends it on.
    EXPECT_EQ(mission->GetMoney(), 100000);
    EXPECT_EQ(game->GetPlacedOrderCount(), 1);
    // The client, active, passed its turn with the order (the host moves the turn on).
    ASSERT_EQ(game->GetServerQueue().size(), 2u);
    // The turn pass comes first and the order second, so the order is read at index 1.
    EXPECT_EQ(game->GetServerQueue()[0]->GetType(), 52);
    const auto* event = static_cast<const MPOrderEvent*>(game->GetServerQueue()[1].get());
    EXPECT_EQ(event->GetType(), 10);
    EXPECT_EQ(event->mOrder.mPrototype, truck);

    // The order's layout: 54 bytes for one crew name and one-letter names.
    EOrder small;
    small.mSeats = 2;
    small.mTimeLeft = 0.5f;
    small.mSpeed = 7.0f;
    small.mPrice = 5000;
    small.mPrototype = u"p";
    small.mCrew = {u"c"};
    scenetest::TempDir dir;
    const std::string path = dir.File("o.sav");
    {
        EArchive archive;
        ASSERT_TRUE(archive.OpenWrite(path.c_str(), nullptr, 0));
        EXPECT_TRUE(small.SerializeTo(archive));
    }
    // The first five bytes belong to the archive and the other 54 to the order. A field added to
    // the order would change this size, and with it what is saved and sent.
    EXPECT_EQ(scenetest::ReadFileBytes(path).size(), 5u + 54u);

    struct Case {
        int32_t owner, price;
        bool accepted;
    };
    // An owner has to be 0 to 3 and a price 0 or more, so owner 4, owner -1 and a price of -5 are
    // each refused.
    for (const Case& c :
         {Case{0, 0, true}, Case{3, 10, true}, Case{4, 10, false}, Case{-1, 10, false}, Case{1, -5, false}}) {
        EOrder o;
        o.mOwner = c.owner;
        o.mPrice = c.price;
        EXPECT_EQ(EOrderStack::IsAcceptableClientOrder(o), c.accepted) << c.owner << " " << c.price;
    }
}

// The ordering screen's items of the units, with what is left of each.
class PoolDisplay : public EFreeplayDisplay {
public:
    // False says that the unit has no item, which differs from an item with 0 left: without an
    // item the order goes through, with 0 left it doesn't.
    bool GetRemainingCount(const BLWString& prototype, int& count) override {
        auto it = remaining.find(prototype.ToNarrow().GetText());
        if (it == remaining.end()) return false;
        count = it->second;
        return true;
    }
    bool SetRemainingCount(const BLWString& prototype, int count) override {
        auto it = remaining.find(prototype.ToNarrow().GetText());
        // Adds no item for an unknown unit, so a test can tell that the stack left it alone.
        if (it == remaining.end()) return false;
        it->second = count;
        return true;
    }
    std::map<std::string, int> remaining;
};

TEST_F(OrderStackTest, AFreeplayGameOrdersFromItsPoolOutsideTheStaticCampaign) {
    const BLWString truck = VehiclePrototype("truck", 5);
    const std::string name = truck.ToNarrow().GetText();
    struct Case {
        int mode, session, left; // left -1: the unit has no item
        size_t pending, toServer;
        int leftAfter, money;
    };
    // In modes 0 and 1 an item with nothing left refuses the order and the money stays. Mode 2
    // doesn't look at the pool: 0 left still places the order, and the count stays 0. A client
    // asks the pool before sending but takes nothing from it, so 1 stays 1 and the money stays at
    // 100000.
    const Case cases[] = {
        {0, session::SinglePlayer, 2, 1, 0, 1, 99000},  {0, session::SinglePlayer, 1, 1, 0, 0, 99000},
        {0, session::SinglePlayer, 0, 0, 0, 0, 100000}, {1, session::SinglePlayer, -3, 0, 0, -3, 100000},
        {2, session::SinglePlayer, 0, 1, 0, 0, 99000},  {0, session::SinglePlayer, -1, 1, 0, -1, 99000},
        {0, session::Client, 0, 0, 0, 0, 100000},       {0, session::Client, 1, 0, 2, 1, 100000},
    };
    // A client's placed order goes out behind its turn pass: two events to the server.
    PoolDisplay pool;
    SetFreeplayDisplay(&pool);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " session " << c.session << " left " << c.left);
        // The old mission has to end before the next is built. Otherwise its destructor would run
        // after the new constructor and could undo what that one set up.
        mission.reset();
        auto freeplay = std::make_unique<EFreeplay>();
        freeplay->mMode = c.mode;
        mission = std::move(freeplay);
        mission->SetMoney(100000);
        game->SetFreeplay(c.mode, 1);
        game->SetSessionType(c.session);
        // The queue belongs to the game and outlives a case, so events of an earlier client case
        // would be counted again.
        game->ClearServerQueue();
        pool.remaining.clear();
        if (c.left != -1) pool.remaining[name] = c.left;
        // A fresh stack for each case, so the pending orders start at none. Within the loop the
        // name hides the fixture's display.
        EOrderStack orders;
        orders.InternalPush(Order(truck, 1000), 0);
        EXPECT_EQ(orders.GetPending().size(), c.pending);
        EXPECT_EQ(game->GetServerQueue().size(), c.toServer);
        EXPECT_EQ(mission->GetMoney(), c.money);
        if (c.left != -1) {
            EXPECT_EQ(pool.remaining[name], c.leftAfter);
        }
    }
    // The pool is local to this test, so the global pointer is cleared before it goes.
    SetFreeplayDisplay(nullptr);
}

TEST_F(OrderStackTest, TheUnitLockRunsFor180SecondsOfGameTime) {
    AdvanceGameTime(1.0f);
    game->SetSessionType(session::Host);
    stack.StartUnitLock(5); // no lock, but the clients hear of it
    EXPECT_EQ(orders.Count("select LF 0"), 0);
    stack.StartUnitLock(9);
    EXPECT_EQ(orders.Count("select LF 0"), 1);
    // One event for each StartUnitLock call, the first for type 5 although that type locks
    // nothing.
    ASSERT_EQ(game->GetClientQueue().size(), 2u);
    EXPECT_EQ(game->GetClientQueue()[0]->GetType(), 11);
    EXPECT_EQ(static_cast<const MPAckOrderEvent*>(game->GetClientQueue()[1].get())->mVehicleType, 9);
    AdvanceGameTime(60.05f); // the step after 60 s: whole seconds rounded up
    stack.Update(0.05f);
    EXPECT_EQ(orders.log.back(), "countdown LF 120");
    // 179.95 seconds have now passed, and the 0.05 left is shown as 1, so the countdown doesn't
    // reach 0 while the unit is still locked.
    AdvanceGameTime(119.9f);
    stack.Update(0.05f);
    EXPECT_EQ(orders.log.back(), "countdown LF 1");
    // Past 180 seconds: the unit can be chosen again, and the lock's start goes back to -1, which
    // stands for no lock.
    AdvanceGameTime(0.1f);
    stack.Update(0.05f);
    EXPECT_EQ(orders.log.back(), "select LF 1");
    EXPECT_EQ(stack.GetLockStart(), -1.0f);
}

TEST_F(OrderStackTest, DueOrdersArriveAtTheirEntryPointOnePerStep) {
    orders.interface = true;
    const BLWString truck = VehiclePrototype("truck", 5);
    // Code 4 isn't the truck's type 5, so this point is passed over although it comes first.
    EntryPoint(0, 0, 4, 100.0f, 0.0f);
    EntryPoint(1, 0, 500, 200.0f, 0.0f); // an exit: never an entry
    EntryPoint(0, 0, 500, 300.0f, 0.0f);
    // A point for any vehicle too, but in the air category, so a truck doesn't use it.
    EntryPoint(0, 2, 500, 400.0f, 0.0f);
    stack.InternalPush(Order(truck), 0);
    stack.InternalPush(Order(truck), 0);
    stack.Update(0.05f);
    // Both orders were due, but one step brings in only one; the second comes with the next
    // Update.
    EXPECT_EQ(stack.GetPending().size(), 1u);
    ASSERT_EQ(VehicleCount(), 1);
    // Type 5 finds no point of its own code: the "any vehicle" point of the ground.
    EXPECT_EQ(LastVehicle()->mPosition.x, 300.0f);
    EXPECT_FALSE(LastVehicle()->mHidden);
    // The capacity is the number of seats in the order.
    EXPECT_EQ(LastVehicle()->GetPassengerCapacity(), 2);
    EXPECT_EQ(orders.Count("VehicleArrived"), 1);
    stack.Update(0.05f);
    EXPECT_TRUE(stack.GetPending().empty());
    EXPECT_EQ(VehicleCount(), 2);
}

TEST_F(OrderStackTest, AVehicleArrivingAtAPointOnTheGroundStandsOnTheGround) {
    orders.interface = true;
    const BLWString truck = VehiclePrototype("truck", 5);
    const float ground = scene->GetGrid().GetFloorHeight(VisVector_cl(300.0f, 0.0f, 0.0f));
    struct Case {
        float above; // the point's height above the ground
        float offset;
    } cases[] = {{0.0f, 0.0f}, {40.0f, 40.0f}, {-30.0f, 0.0f}};
    for (const Case& c : cases) {
        // Each case needs its own point as the only match, or the first one added might be taken
        // again.
        scene->mEntryExitPoints.clear();
        EntryPoint(0, 0, 500, 300.0f, 0.0f, ground + c.above);
        stack.InternalPush(Order(truck), 0);
        stack.Update(0.05f);
        ASSERT_TRUE(stack.GetPending().empty());
        EVehicle* v = LastVehicle();
        ASSERT_NE(v, nullptr);
        ASSERT_NE(v->mPlacementMode, 0) << "a vehicle is placed on the ground";
        // A point 40 above the ground keeps those 40 as the vehicle's offset, while one 30 below
        // gives 0: the offset isn't negative, so no vehicle starts under the ground.
        EXPECT_NEAR(v->mHeightOffset, c.offset, 1e-3f) << c.above << " above a ground at " << ground;
    }
}

TEST_F(OrderStackTest, AircraftRiseAndOrdersWithoutAPointEnd) {
    orders.interface = true;
    const BLWString rescue = VehiclePrototype("rth", 22);
    const BLWString heli = VehiclePrototype("fwh", 203);
    const BLWString boat = VehiclePrototype("boat", 10);
    // The one air point, with code 0, serves both aircraft types.
    EntryPoint(0, 2, 0, 50.0f, 60.0f);
    for (const BLWString& p : {rescue, heli}) {
        stack.InternalPush(Order(p), 0);
        stack.Update(0.05f);
    }
    EXPECT_TRUE(stack.GetPending().empty());
    ASSERT_EQ(VehicleCount(), 2);
    std::vector<float> heights;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        heights.push_back(static_cast<EVehicle*>(n->value)->mPosition.z);
    // The point lies at height 0, so type 22 comes in at 1000 and type 203 at 1300.
    EXPECT_EQ(heights, (std::vector<float>{1000.0f, 1300.0f}));
    // The last place checked was that of type 203, asked about with kind 0. For type 22 the next
    // test sees kind 32.
    EXPECT_EQ(blocker.lastKind, 0);
    EXPECT_EQ(blocker.lastTolerance, 10.0f);
    // No water point: the order is gone, its money too.
    const int32_t money = mission->GetMoney();
    stack.InternalPush(Order(boat, 700), 0);
    stack.Update(0.05f);
    EXPECT_TRUE(stack.GetPending().empty());
    // The 700 were taken when the order was placed and aren't paid back when no entry point fits.
    EXPECT_EQ(mission->GetMoney(), money - 700);
    EXPECT_EQ(VehicleCount(), 2);
}

TEST_F(OrderStackTest, ABlockedPlaceKeepsTheVehicleHiddenUntilFree) {
    orders.interface = true;
    const BLWString rescue = VehiclePrototype("rth", 22);
    const BLWString truck = VehiclePrototype("truck", 7);
    EntryPoint(0, 2, 0, 50.0f, 60.0f);
    EntryPoint(0, 0, 7, 10.0f, 10.0f);
    blocker.blocked = true;
    stack.InternalPush(Order(rescue), 0);
    stack.Update(0.05f);
    // The vehicle is made on the first step even though its place is taken, and it waits hidden in
    // the scene while its order stays pending.
    ASSERT_EQ(VehicleCount(), 1);
    EVehicle* waiting = LastVehicle();
    EXPECT_TRUE(waiting->mHidden);
    EXPECT_EQ(blocker.lastKind, 32);
    // An order behind it is not held up (it too is blocked here).
    stack.InternalPush(Order(truck), 0);
    stack.Update(0.05f);
    // Both orders are pending and both have their hidden vehicle, so a blocked order doesn't stop
    // the loop from reaching the next one.
    EXPECT_EQ(stack.GetPending().size(), 2u);
    EXPECT_EQ(VehicleCount(), 2);
    blocker.blocked = false;
    stack.Update(0.05f);
    EXPECT_FALSE(waiting->mHidden);
    EXPECT_EQ(VehicleCount(), 2); // the same vehicle, not a new one
    // Both places are free now, but still only one order is finished per step, the older one
    // first.
    EXPECT_EQ(stack.GetPending().size(), 1u);
}

// Passers-by who stopped on a unit's entry place with nothing to do (a walk that ended at
// the map's edge) make way for it, to the side of the place, clear of the vehicle: they
// kept an ambulance hidden at the west entry for the rest of a game. Whoever is on his way,
// busy, hurt or the player's is left alone; the unit comes once the place is free.
TEST_F(OrderStackTest, PassersByStandingOnTheEntryPlaceMakeWayForTheUnit) {
    orders.interface = true;
    const BLWString truck = VehiclePrototype("truck", 7);
    const BLWString walker = PersonPrototype("walker");
    EntryPoint(0, 0, 7, 10.0f, 10.0f);
    // Puts a person with the given role into the scene. The scene returns the actor it holds, and
    // the tests use that pointer.
    auto person = [&](float x, float y, int role) {
        auto* p = new EPerson(GetPrototypeManager()->GetPrototype(walker), false);
        p->SetRole(role, false);
        p->mPosition = VisVector_cl(x, y, 0.0f, 1.0f);
        return static_cast<EPerson*>(scene->AddActor(p, false));
    };
    // Of the five only this one fits: he is near the point at (10, 10), a civilian, unhurt and
    // without anything to do. Each of the others fails in one respect: on the move, injured, of
    // the squad, or too far away.
    EPerson* idle = person(40.0f, 0.0f, EPerson::kRoleCivilian);
    EPerson* walking = person(0.0f, 30.0f, EPerson::kRoleCivilian);
    walking->SetMoving(true);
    EPerson* hurt = person(-20.0f, 10.0f, EPerson::kRoleCivilian);
    hurt->mLifeState = EPerson::kInjured;
    EPerson* squad = person(10.0f, 40.0f, EPerson::kRoleSquad);
    EPerson* far = person(2000.0f, 10.0f, EPerson::kRoleCivilian);
    blocker.blocked = true;
    stack.InternalPush(Order(truck), 0);
    stack.Update(0.05f);
    ASSERT_EQ(VehicleCount(), 1);
    EVehicle* waiting = LastVehicle();
    ASSERT_TRUE(waiting->mHidden);
    auto* walk = dynamic_cast<EActionFindPath*>(idle->GetCurrentAction());
    ASSERT_NE(walk, nullptr) << "he stays on the place";
    const float dx = walk->mTargetPosition.x - 10.0f, dy = walk->mTargetPosition.y - 10.0f;
    // The way off the place has to be longer than the vehicle's radius, or 100 if that is more,
    // plus 50. For a radius below 100 that means more than 150 from the point.
    EXPECT_GT(std::sqrt(dx * dx + dy * dy), std::max(waiting->GetRadius(), 100.0f) + 50.0f)
        << "he walks clear of the vehicle's place";
    EXPECT_GT(walk->mTargetPosition.x, 0.0f) << "on the side he stood";
    for (EPerson* p : {walking, hurt, squad, far}) EXPECT_FALSE(p->HasActions());
    stack.Update(0.05f);
    // On the second step he has a walk already and counts as busy, so no further action is queued.
    EXPECT_EQ(idle->GetActionList()->GetCount(), 1) << "one walk off the place, not one a step";
    blocker.blocked = false;
    stack.Update(0.05f);
    EXPECT_FALSE(waiting->mHidden);
    EXPECT_TRUE(stack.GetPending().empty());
}

// A waiting vehicle that was moved while hidden away (an order given to it by a script)
// still comes out at its entry point, not where the move left it.
TEST_F(OrderStackTest, AWaitingVehicleMovedWhileHiddenComesOutAtItsEntryPoint) {
    orders.interface = true;
    const BLWString truck = VehiclePrototype("truck", 7);
    EntryPoint(0, 0, 7, 10.0f, 10.0f);
    blocker.blocked = true;
    stack.InternalPush(Order(truck), 0);
    stack.Update(0.05f);
    ASSERT_EQ(VehicleCount(), 1);
    EVehicle* waiting = LastVehicle();
    ASSERT_TRUE(waiting->mHidden);
    // Moves the hidden vehicle far from its point, so a position kept from here would miss the
    // check below by hundreds of units.
    waiting->SetPositionVector(
        VisVector_cl(waiting->mPosition.x + 600.0f, waiting->mPosition.y - 600.0f, waiting->mPosition.z, 1));
    blocker.blocked = false;
    stack.Update(0.05f);
    ASSERT_FALSE(waiting->mHidden);
    EXPECT_NEAR(waiting->mPosition.x, 10.0f, 1.0f);
    EXPECT_NEAR(waiting->mPosition.y, 10.0f, 1.0f);
}

namespace {
// A mission that notes the vehicle hooks the order stack calls.
class OrderedVehicleLog : public EMission {
public:
    void OnVehicleAdded(EVehicle* v) override { log.push_back("added " + std::to_string(v->mID)); }
    void OnVehicleArrived(EVehicle* v) override { log.push_back("arrived " + std::to_string(v->mID)); }
    std::vector<std::string> log;
};
} // namespace

TEST_F(OrderStackTest, TheMissionHearsOfAnOrderedVehicleOnceWhenMadeAndAgainWhenItArrives) {
    mission.reset();
    auto log = std::make_unique<OrderedVehicleLog>();
    // Taken before the move: the pointer changes hands but the object stays where it is, so the
    // reference holds as long as the mission does.
    OrderedVehicleLog& hooks = *log;
    mission = std::move(log);
    mission->SetMoney(100000);
    orders.interface = true;
    const BLWString truck = VehiclePrototype("truck", 7);
    EntryPoint(0, 0, 7, 10.0f, 10.0f);
    blocker.blocked = true;
    stack.InternalPush(Order(truck), 0);
    stack.Update(0.05f);
    ASSERT_EQ(VehicleCount(), 1);
    const std::string id = std::to_string(LastVehicle()->mID);
    // Only the first hook has run. A mission that reacts to arrivals hears nothing while the
    // vehicle is hidden.
    EXPECT_EQ(hooks.log, (std::vector<std::string>{"added " + id})) << "made, waiting for its place";
    stack.Update(0.05f);
    EXPECT_EQ(hooks.log.size(), 1u) << "still waiting: not made again";
    blocker.blocked = false;
    stack.Update(0.05f);
    EXPECT_EQ(hooks.log, (std::vector<std::string>{"added " + id, "arrived " + id}));
}

TEST_F(OrderStackTest, AWaitingVehicleComesOnlyOnceTheUnitOnItsPlaceHasLeft) {
    // Two units ordered at once arrive at one point: the second waits hidden while the
    // first stands there, and is not put on top of it (neither could drive off).
    orders.interface = true;
    // The place now depends on the vehicles really standing there, so the first unit itself blocks
    // the second.
    blocker.byOthers = true;
    const BLWString truck = VehiclePrototype("truck", 7);
    EntryPoint(0, 0, 7, 10.0f, 10.0f);
    stack.InternalPush(Order(truck), 0);
    stack.InternalPush(Order(truck), 0);
    stack.Update(0.05f);
    // The first step brings in one unit only; the second order hasn't made its vehicle yet.
    ASSERT_EQ(VehicleCount(), 1);
    EVehicle* first = LastVehicle();
    EXPECT_FALSE(first->mHidden);
    // Several steps, since the second vehicle has to stay hidden on each of them and must not be
    // made again.
    for (int step = 0; step < 5; ++step) {
        stack.Update(0.05f);
        ASSERT_EQ(VehicleCount(), 2);
        EXPECT_TRUE(LastVehicle()->mHidden) << "step " << step << ": shown on the first unit's place";
        EXPECT_EQ(stack.GetPending().size(), 1u);
    }
    // The first drives off: the second comes at the point itself.
    first->SetPositionVector(VisVector_cl(5000.0f, 10.0f, first->mPosition.z));
    // The first vehicle is now far beyond the 200 within which the blocker sees it, so one step is
    // enough.
    stack.Update(0.05f);
    EVehicle* second = LastVehicle();
    EXPECT_FALSE(second->mHidden);
    EXPECT_EQ(second->mPosition.x, 10.0f);
    EXPECT_EQ(second->mPosition.y, 10.0f);
    EXPECT_TRUE(stack.GetPending().empty());
}

TEST_F(OrderStackTest, TheCrewBoardsWithItsMessages) {
    orders.interface = true;
    const BLWString truck = VehiclePrototype("truck", 7);
    const BLWString medic = PersonPrototype("medic");
    EntryPoint(0, 0, 7, 10.0f, 10.0f);
    EOrder o = Order(truck);
    // One crew member with a prototype and one without: the missing one is reported and left out,
    // and the vehicle still comes.
    o.mCrew = {medic, u"mod:Prototypes/Persons/ghost.q4p"};
    // CountLines looks through the whole console, so lines of earlier tests have to go first.
    GetConsole()->Clear();
    stack.InternalPush(o, 0);
    stack.Update(0.05f);
    EXPECT_EQ(CountLines("?Unknown Prototype " + std::string(medic.ToNarrow().GetText()) +
                         ", using Upgradelevel 0"),
              1);
    EXPECT_EQ(
        CountLines("?Could not create crew member mod:Prototypes/Persons/ghost.q4p due to missing prototype"),
        1);
    ASSERT_EQ(LastVehicle()->GetPassengerCount(), 1);
    // The seats hold ids and not pointers, so the passenger has to be found in the scene as well.
    EXPECT_NE(scene->FindPerson(LastVehicle()->mPassengers[0]), nullptr);
}

TEST_F(OrderStackTest, OrderedUnitsJoinTheSquadAndTheirVehiclesAreNumbered) {
    const BLWString truck = VehiclePrototype("truck", 7);
    const BLWString medic = PersonPrototype("medic");
    EntryPoint(0, 0, 7, 10.0f, 10.0f);
    EOrder o = Order(truck);
    o.mCrew = {medic};
    stack.InternalPush(o, 0);
    stack.InternalPush(o, 0);
    std::vector<EVehicle*> arrived;
    for (int i = 0; i < 2; ++i) {
        stack.Update(0.05f);
        // Noted after each step, because one order arrives per step and LastVehicle then is the
        // one just made.
        arrived.push_back(LastVehicle());
    }
    for (int i = 0; i < 2; ++i) {
        EVehicle* v = arrived[size_t(i)];
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->mIsSquadUnit);
        // Numbers start at 1 and follow the order of arrival, so two trucks of one prototype
        // become 1 and 2.
        EXPECT_EQ(v->mVoiceNumber, i + 1);
        EXPECT_NE(v->GetNumberMask(0), nullptr) << "the badge shows the number";
        ASSERT_EQ(v->GetPassengerCount(), 1);
        EXPECT_TRUE(static_cast<EPerson*>(scene->FindPerson(v->mPassengers[0]))->mIsSquadUnit);
    }
}

TEST_F(OrderStackTest, ArrivingVehiclesDriveInAndOnToTheirTarget) {
    orders.interface = true;
    const BLWString truck = VehiclePrototype("truck", 7);
    const BLWString rescue = VehiclePrototype("rth", 22);
    const BLWString bomber = VehiclePrototype("fwh", 203);
    EntryPoint(0, 0, 7, 10.0f, 10.0f);
    EntryPoint(0, 2, 0, 50.0f, 60.0f);
    struct Case {
        BLWString prototype;
        bool target;
        // Aircraft with a target make two flights, one in from the edge and one onward. A truck
        // drives and has none.
        size_t flights;
        bool voice;
    };
    const Case cases[] = {
        {truck, true, 0, true},
        {truck, false, 0, true},
        {rescue, true, 2, true},
        {bomber, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prototype.ToNarrow().GetText());
        EOrder o = Order(c.prototype);
        o.mHasTarget = c.target;
        o.mTarget = VisVector_cl(3000.0f, 4000.0f, 0.0f);
        // The pushes and the log are shared by all cases, so what an earlier vehicle left would be
        // counted again.
        PendingPushes().clear();
        orders.log.clear();
        stack.InternalPush(o, 0);
        stack.Update(0.05f);
        ASSERT_TRUE(stack.GetPending().empty());
        // The flights in the order they run: the drive-in first, then on.
        std::vector<EActionFlyTo*> flights;
        // Walks the action list from its head, which is the action running now.
        for (auto* n = LastVehicle()->GetActionList()->GetHead(); n; n = n->next)
            if (auto* f = dynamic_cast<EActionFlyTo*>(n->value)) flights.push_back(f);
        ASSERT_EQ(flights.size(), c.flights);
        // The drive-in point lies the entry's length (100) along its direction (+x).
        if (c.prototype == truck) {
            auto* driveIn = dynamic_cast<EActionMove*>(LastVehicle()->GetCurrentAction());
            ASSERT_NE(driveIn, nullptr) << "a ground unit drives in by a straight move";
            // The entry point is 100 long and points along +x, so x grows by 100 and y stays.
            EXPECT_FLOAT_EQ(driveIn->mTargetPosition.x, LastVehicle()->mPosition.x + 100.0f);
            EXPECT_FLOAT_EQ(driveIn->mTargetPosition.y, LastVehicle()->mPosition.y);
            // With a target the drive-in is followed by a further leg and the mode is 1; without
            // one it ends the journey and the mode is 0.
            EXPECT_EQ(driveIn->mStopMode, c.target ? 1 : 0) << "the last-leg flag";
        } else {
            EXPECT_EQ(LastVehicle()->GetCurrentAction(), flights[0]);
            EXPECT_FLOAT_EQ(flights[0]->mTargetPosition.x, LastVehicle()->mPosition.x + 100.0f);
            EXPECT_FLOAT_EQ(flights[0]->mTargetPosition.y, LastVehicle()->mPosition.y);
        }
        if (c.target && c.prototype == rescue) {
            // Type 22 flies to the target itself, unlike type 203 below, which flies on past it.
            EXPECT_EQ(flights[1]->mTargetPosition.x, 3000.0f);
            EXPECT_EQ(flights[1]->mTargetPosition.y, 4000.0f);
        }
        if (c.target && c.prototype == truck) {
            // The way on to the target is a planned route: one path over open ground.
            auto* way = dynamic_cast<EActionFindPath*>(LastVehicle()->GetActionList()->GetLast());
            ASSERT_NE(way, nullptr);
            EXPECT_EQ(way->mTargetPosition.x, 3000.0f);
            EXPECT_EQ(way->mTargetPosition.y, 4000.0f);
        }
        if (c.prototype == bomber) {
            // Home after the drop: the return to base follows the flights.
            EXPECT_TRUE(LastVehicle()->HasAction("EActionReturnToBase"));
            const VisVector_cl f = EOrderStack::ComputeFlyThroughPoint(LastVehicle()->mPosition, o.mTarget);
            EXPECT_FLOAT_EQ(flights[1]->mTargetPosition.x, f.x);
            EXPECT_FLOAT_EQ(flights[1]->mTargetPosition.y, f.y);
            // Its controller knows where to drop the water.
            const auto* aircraft = dynamic_cast<const EVehicleKindLF*>(LastVehicle()->GetKind());
            ASSERT_NE(aircraft, nullptr);
            EXPECT_EQ(aircraft->GetTarget().x, 3000.0f);
            EXPECT_EQ(aircraft->GetTarget().y, 4000.0f);
        }
        // The arrival voice is spoken once for the other units, but not for type 203.
        EXPECT_EQ(orders.Count("VehicleArrived"), c.voice ? 1 : 0);
    }
}

TEST_F(OrderStackTest, DronesDogsAndEquipmentComeWithTheirUnits) {
    orders.interface = true;
    ECommandManager::CreateInstance();
    // The commands have to exist before a prototype can be given one by its name further down.
    for (const char* name : {"SendDrone", "Repair", "SendDog"}) (new ECommand(name))->Init();
    struct Commands {
        // Runs when the test ends, also when an ASSERT leaves it early, so the command manager
        // doesn't reach into the next test.
        ~Commands() { ECommandManager::DestroyInstance(); }
    } commands;
    const BLWString truck = VehiclePrototype("truck", 7);
    // Nothing in the order names this prototype or the dog's below. They are set up at fixed paths
    // and not in the test's own folder.
    ASSERT_NE(
        GetPrototypeManager()->CreatePrototype(3, u"Police", u"mod:Prototypes/Vehicles/Police/sekd.q4p"),
        nullptr);
    ASSERT_NE(GetPrototypeManager()->CreatePrototype(1, u"Ambulance",
                                                     u"mod:Prototypes/Persons/Ambulance/rescuedog.q4p"),
              nullptr);
    const BLWString mechanic = PersonPrototype("mechanic");
    GetPrototypeManager()->GetPrototype(mechanic)->AddCommand("Repair");
    const BLWString handler = PersonPrototype("handler");
    GetPrototypeManager()->GetPrototype(handler)->AddCommand("SendDog");
    EntryPoint(0, 0, 7, 10.0f, 10.0f);
    EOrder o = Order(truck);
    o.mCrew = {mechanic, handler};
    o.mLoadSpace = 1;
    // The vehicle has the drone command from its prototype; the drone comes once the
    // vehicle's blocked place is free.
    GetPrototypeManager()->GetPrototype(truck)->AddCommand("SendDrone");
    blocker.blocked = true;
    stack.InternalPush(o, 0);
    stack.Update(0.05f);
    EVehicle* vehicle = LastVehicle();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_TRUE(vehicle->HasCommand("SendDrone"));
    // The command is there from the start, but what rides along is added on arrival, so a waiting
    // vehicle has nothing attached.
    EXPECT_TRUE(vehicle->mAttachedIds.empty()) << "no drone while the vehicle waits";
    blocker.blocked = false;
    stack.Update(0.05f);
    ASSERT_EQ(vehicle->mAttachedIds.size(), 1u) << "the drone rides along";
    EGenericObject* drone = scene->FindObject(vehicle->mAttachedIds[0]);
    ASSERT_NE(drone, nullptr);
    // The link is kept on both sides by id: the vehicle lists the drone, and the drone names its
    // vehicle.
    EXPECT_EQ(drone->mAttachedToId, vehicle->mID);
    ASSERT_EQ(vehicle->mPassengers.size(), 2u);
    auto equipment = [&](size_t seat) {
        return static_cast<EPerson*>(scene->FindPerson(vehicle->mPassengers[seat]))->mEquipment;
    };
    EXPECT_EQ(equipment(0), 8192) << "a mechanic's kit";
    // The handler has the dog command and no repair command, so no kit is handed out for it.
    EXPECT_EQ(equipment(1), 0);
    ASSERT_EQ(vehicle->mTransports.size(), 1u) << "the handler's dog";
}

TEST(OrderStack, FlyThroughPointsStayInsideTheMap) {
    struct Case {
        VisVector_cl from, target, expected;
    };
    for (const Case& c :
         {Case{{0, 0, 0}, {30000, 0, 0}, {32000, 0, 0}}, Case{{0, 0, 0}, {0, -1000, 0}, {0, -32000, 0}},
          Case{{0, 0, 0}, {100, 200, 0}, {100 + 50000 * 0.4472136f, 200 + 50000 * 0.8944272f, 0}}}) {
        const VisVector_cl f = EOrderStack::ComputeFlyThroughPoint(c.from, c.target);
        // An expected value of exactly 32000 on either side marks a case that ends at the map's
        // limit on a straight axis.
        const bool clampedX = std::fabs(c.expected.x) == 32000.0f;
        const bool clampedY = std::fabs(c.expected.y) == 32000.0f;
        if (clampedX || clampedY) {
            EXPECT_NEAR(f.x, c.expected.x, 0.5f);
            EXPECT_NEAR(f.y, c.expected.y, 0.5f);
        } else {
            // Beyond the map only x or y is moved back; here y is (250200 > 32768).
            EXPECT_NEAR(f.y, 32000.0f, 0.5f);
            // The direction is (1, 2), so x gains half of what y gains. From (100, 200) up to y =
            // 32000 that is 100 + 31800 * 0.5 = 16000.
            EXPECT_NEAR(f.x, 100.0f + (f.y - 200.0f) * 0.5f, 0.5f);
        }
    }
}

TEST_F(OrderStackTest, ResetAndTheSavedForm) {
    const BLWString truck = VehiclePrototype("truck", 7);
    const BLWString lf = VehiclePrototype("lf", 9);
    // Moves the clock off its start, so the lock's saved start time differs from that of a fresh
    // game.
    AdvanceGameTime(2.0f);
    EOrder a = Order(truck);
    a.mCrew = {u"x.q4p", u"y.q4p"};
    a.mHasTarget = true;
    a.mTarget = VisVector_cl(1, 2, 3);
    stack.InternalPush(a, 1);
    // Type 9 waits for a target, so the saved form has one order in each of the two lists.
    stack.Push(Order(lf));
    stack.StartUnitLock(9);

    const std::vector<uint8_t> body = SavedStack();
    EOrderStack read;
    ASSERT_TRUE(Load(body, [&](EArchive& ar) { return read.SerializeFrom(ar); }));
    ASSERT_EQ(read.GetPending().size(), 1u);
    ASSERT_EQ(read.GetAwaiting().size(), 1u);
    const EOrder& r = read.GetPending()[0];
    EXPECT_EQ(r.mCrew.size(), 2u);
    EXPECT_EQ(r.mTarget.y, 2.0f);
    EXPECT_EQ(r.mTarget.w, 1.0f);
    EXPECT_EQ(r.mOwner, 1);
    EXPECT_EQ(read.GetLockStart(), stack.GetLockStart());
    // Cut short anywhere: false, nothing taken over; a negative count: false.
    for (size_t cut : {size_t(3), size_t(20), body.size() - 1}) {
        EOrderStack partial;
        std::vector<uint8_t> shorter(body.begin(), body.begin() + std::ptrdiff_t(cut));
        EXPECT_FALSE(Load(shorter, [&](EArchive& ar) { return partial.SerializeFrom(ar); })) << cut;
        EXPECT_TRUE(partial.GetPending().empty());
    }
    std::vector<uint8_t> negative = body;
    // The body starts with a four-byte count of orders, and all bits set make it -1.
    negative[0] = negative[1] = negative[2] = negative[3] = 0xFF;
    EOrderStack bad;
    EXPECT_FALSE(Load(negative, [&](EArchive& ar) { return bad.SerializeFrom(ar); }));

    orders.interface = true;
    stack.Reset();
    EXPECT_TRUE(stack.GetPending().empty());
    EXPECT_TRUE(stack.GetAwaiting().empty());
    EXPECT_EQ(stack.GetLockStart(), -1.0f);
    // Resetting also ends a running lock, so the unit's button is given back and not left locked.
    EXPECT_EQ(orders.log.back(), "select LF 1");
}

// A vehicle waiting for its place is saved twice, with the scene's actors and with its
// order: read back, the order takes the scene's vehicle, and the copy leaves the scene's
// objects it names alone (it took the vehicle's crew and fire object out of the scene).
TEST_F(OrderStackTest, AWaitingVehicleReadBackIsTheScenesOwnWithItsCrew) {
    const BLWString truck = VehiclePrototype("truck", 7);
    const BLWString walker = PersonPrototype("crew");
    EntryPoint(0, 0, 7, 10.0f, 10.0f);
    blocker.blocked = true;
    stack.InternalPush(Order(truck), 0);
    stack.Update(0.05f);
    ASSERT_EQ(VehicleCount(), 1);
    EVehicle* waiting = LastVehicle();
    ASSERT_TRUE(waiting->mHidden);
    // Boards by hand, since the order has no crew; the test then has someone whom a second copy of
    // the vehicle could take away.
    auto* crew = static_cast<EPerson*>(
        scene->AddActor(new EPerson(GetPrototypeManager()->GetPrototype(walker), false), false));
    ASSERT_TRUE(waiting->AddPassenger(crew));
    const int32_t crewId = crew->mID, vehicleId = waiting->mID;

    const std::vector<uint8_t> body = SavedStack();
    // Read while the scene still holds the vehicle, so the id in the saved order meets an object
    // that exists.
    EOrderStack read;
    ASSERT_TRUE(Load(body, [&](EArchive& ar) { return read.SerializeFrom(ar); }));
    ASSERT_EQ(read.GetPending().size(), 1u);
    EXPECT_EQ(read.GetPending()[0].mVehicleId, vehicleId);
    EXPECT_EQ(VehicleCount(), 1) << "no second vehicle";
    // The same pointer as before: the scene's own vehicle was neither replaced nor removed.
    EXPECT_EQ(scene->FindVehicle(vehicleId), waiting);
    EXPECT_EQ(scene->FindPerson(crewId), crew) << "the crew stays in the scene";
    EXPECT_EQ(waiting->GetPassengerCount(), 1);
}

// The game's section keeps the orders on their way from the save version that has a place
// for them; an older body neither writes nor expects them and still loads.
TEST_F(OrderStackTest, TheGamesSectionKeepsTheOrdersOnTheirWayFromItsVersionOn) {
    const BLWString truck = VehiclePrototype("truck", 7);
    // The game's own stack, since this test saves and loads the whole game section and the
    // fixture's stack isn't part of that.
    EOrderStack& kept = game->GetOrderStack();
    // The last version whose section has no room for orders.
    const int older = EScene::kOrderStackVersion - 1;
    auto save = [&](int version) {
        return SaveBy([&](EArchive& a) { return game->SerializeTo(a); }, version);
    };
    auto load = [&](const std::vector<uint8_t>& bytes, int version) {
        return Load(
            bytes, [&](EArchive& a) { return game->SerializeFrom(a); }, version);
    };
    EOrder a = Order(truck);
    a.mHasTarget = true;
    a.mTarget = VisVector_cl(400, 500, 6);
    kept.InternalPush(a, 0);
    ASSERT_EQ(kept.GetPending().size(), 1u);
    const float timeLeft = kept.GetPending()[0].mTimeLeft;
    // The section written and read outside a campaign mission.
    SetRunningMission(nullptr);
    const std::vector<uint8_t> olderBytes = save(older);
    const std::vector<uint8_t> newer = save(EScene::kSaveVersion);
    kept.Reset();
    // Saved once with an order and once with none: equal bytes show that the older form holds
    // nothing of it. The current version has to differ.
    EXPECT_EQ(save(older), olderBytes) << "an older body has no orders";
    EXPECT_NE(save(EScene::kSaveVersion), newer);

    kept.Reset();
    ASSERT_TRUE(load(newer, EScene::kSaveVersion)) << scenetest::LastConsoleLine();
    ASSERT_EQ(kept.GetPending().size(), 1u);
    const EOrder& back = kept.GetPending()[0];
    EXPECT_TRUE(back.mPrototype == truck);
    EXPECT_EQ(back.mTimeLeft, timeLeft);
    EXPECT_TRUE(back.mHasTarget);
    EXPECT_EQ(back.mTarget.x, 400.0f);
    EXPECT_EQ(save(EScene::kSaveVersion), newer) << "what was read saves to the same bytes";

    // Empties the stack first, so that an order seen afterwards could only come from the older
    // body.
    kept.Reset();
    ASSERT_TRUE(load(olderBytes, older)) << scenetest::LastConsoleLine();
    EXPECT_TRUE(kept.GetPending().empty());
    // The mission was taken out of the way for saving and is put back, so that it is the running
    // one again when the fixture ends it.
    SetRunningMission(mission.get());
}

} // namespace
