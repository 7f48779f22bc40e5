// Movement orders: route plans through open houses and over bridges, the order in which
// their legs are pushed, and the list queries that clients answer from the replicated
// action type.

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/entering/EActionEnterHouse.h"
#include "Game/actions/entering/EActionLeaveHouse.h"
#include "Game/actions/pendingpush.h"
#include "Game/actions/units/EActionMove.h"
#include "Game/actions/units/Paths.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/bridgeinstallpoint.h"

#include "support/consolemark.h"
#include "tests/Game/actions/actiontestutil.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/objects/objecttestutil.h"

#include <string>
#include <vector>

using namespace actiontest;

namespace {

// An action of any class name, the classes not built yet too; its target id goes out as
// the first info word, as the house actions give theirs.
class NamedAction : public ScriptedAction {
public:
    // Keeps the pointer rather than a copy, so the name has to outlive the action; the tests pass
    // string literals.
    NamedAction(const char* name, int32_t target) : mName(name) { mTargetId = target; }
    const char* GetName() const override { return mName; }
    const char* mName;
};

// One expected leg of a plan. ExpectLegs compares just these fields, so a leg's height, kind and
// distances stay unchecked unless a test looks at them itself.
struct Leg {
    int32_t type;
    float x, y;
    const Actor* object;
};

// Common ground for the tests: helpers that put objects, houses, land zones and bridges into the
// scene, and readers that turn an action list or a plan into plain vectors to compare. Helpers
// that link objects store ids, so the house has to be made before the person or object placed in
// it.
class MovementTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        RegisterActionClasses();
        RegisterTestActions();
        router = std::make_unique<FakeRouter>();
        // The pending list is shared by everything that pushes actions, so entries left by an
        // earlier test would fail the checks that expect it to be empty.
        PendingPushes().clear();
    }
    void TearDown() override {
        router.reset();
        prototypes.clear();
        ObjectTest::TearDown();
    }
    template <class T>
    T* File(T* o, const VisVector_cl& at) {
        // Ids count up from 101, so no two objects filed in one test share one. The id is set
        // before the object enters the scene, and the links between persons, objects and houses
        // are made from it.
        o->mID = ++lastId;
        EXPECT_EQ(scene->get()->AddActor(o, false), o);
        o->SetTransform(VisVector_cl(at.x, at.y, at.z, 1.0f), VisMatrix3x3_cl());
        // The bounds centre is set by hand to the same point as the transform, so code that
        // measures from either one sees the object in the same place.
        o->mBoundsCentre = VisVector_cl(at.x, at.y, at.z, 1.0f);
        return o;
    }
    EPerson* Person(const VisVector_cl& at, EOpenHouse* inside = nullptr) {
        EPerson* p = File(new EPerson(), at);
        p->mRadius = 20.0f;
        // The link alone makes the person count as inside; the position is not moved into the
        // house. It holds the id that File() gave the house, not a pointer.
        if (inside) p->mContainingHouseLink = inside->mID;
        return p;
    }
    // An open house whose entrance door lies 100 along its x axis at the given height:
    // its outer entrance point 160 along x, its inner one 40.
    EOpenHouse* House(const VisVector_cl& at, float doorHeight = 0.0f,
                      int32_t doorState = EOpenHouse::kDoorClosed) {
        prototypes.push_back(std::make_unique<EPrototypeHouse>(u"", u""));
        auto* prototype = static_cast<EPrototypeHouse*>(prototypes.back().get());
        auto door = std::make_unique<EPrototypeDoor>();
        // The id ties the prototype's door to its state in the house: the state set below under
        // key 7 is the one of this entrance.
        door->mId = 7;
        door->mEntrance = true;
        door->mPosition = VisVector_cl(100, 0, doorHeight);
        prototype->mDoors.push_back(std::move(door));
        EOpenHouse* house = File(new EOpenHouse(), at);
        // A raw pointer into the prototypes vector of the fixture, which stays the owner. Later
        // changes to that prototype show through in the house, which the test without an entrance
        // relies on.
        house->mPrototype = prototype;
        house->mDoorStates[7].mState = doorState;
        return house;
    }
    // A plain object standing in the house.
    EGenericObject* ObjectIn(EOpenHouse* house, const VisVector_cl& at) {
        EGenericObject* o = File(new EGenericObject(kActorObject), at);
        // This link is how a route planner can tell that the object is in the house; persons carry
        // mContainingHouseLink for the same purpose.
        o->mAttachedToId = house->mID;
        return o;
    }
    // Land areas by x: each band from its x to the next one's gets its label.
    void Zones(std::vector<std::pair<float, uint8_t>> bands) {
        uint8_t* areas = scene->get()->GetGrid().GetAreas();
        ASSERT_NE(areas, nullptr);
        for (int col = 0; col < ESceneGrid::W; ++col) {
            // Sampled one unit east of the node, so a column whose node lies right on the start of
            // a band falls into that band and not into the one before it.
            const float x = ESceneGrid::NodeCoord(col) + 1.0f;
            // Columns west of the first band keep 254, the label the tests use for water, which
            // belongs to no zone.
            uint8_t label = 254;
            // The last band that starts at or before x wins, so the bands must be given in
            // ascending order. With {0, 2}, {4000, 3} a column at 5000 first takes 2 and then 3.
            for (const auto& [from, value] : bands)
                if (x >= from) label = value;
            // Each row of the column gets the same label, so zones are stripes from north to south
            // and the y of a point never changes its zone.
            for (int row = 0; row < ESceneGrid::W; ++row) areas[col + row * ESceneGrid::W] = label;
        }
    }
    EBridgeInstallPoint* Bridge(float x, uint8_t a, uint8_t b, bool usable) {
        auto* bridge =
            static_cast<EBridgeInstallPoint*>(scene->get()->AddActor(new EBridgeInstallPoint(), false));
        // The tests place the box 100 west of the border it spans: x -100 for a border at 0, 3900
        // for one at 4000.
        bridge->SetBox(EOrientedBox(VisVector_cl(300, 100, 50), VisVector_cl(x, 0, 0), VisMatrix3x3_cl()));
        // The order of the two banks matters. Going from a to b the tests expect the approach
        // position of kind 35, going from b to a that of kind 32.
        bridge->mBankAreaA = a;
        bridge->mBankAreaB = b;
        // An uninstalled bridge still joins its two zones for the planner, but a plan that needs
        // it is reported as incomplete.
        bridge->mInstalled = usable;
        return bridge;
    }
    // Asks the bridge itself where the unit has to stand, so the expected legs follow its geometry
    // and no coordinates are copied into the tests.
    static VisVector_cl Stand(EBridgeInstallPoint* bridge, EGenericObject* unit, int kind) {
        VisVector_cl out;
        bridge->GetApproachPosition(out, unit, kind, nullptr);
        return out;
    }
    static void ExpectLegs(const ERouteLegList& got, const std::vector<Leg>& expected) {
        // Stops this helper before the loop could index past the shorter list. It does not end the
        // calling test, which goes on after the call.
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            // Adds the index of the leg to a failure message, since the checks below look the same
            // for each leg.
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].type, expected[i].type);
            EXPECT_NEAR(got[i].x, expected[i].x, 0.01f);
            EXPECT_NEAR(got[i].y, expected[i].y, 0.01f);
            EXPECT_EQ(got[i].object, expected[i].object);
        }
    }
    // The target points of the path actions in list order; -1 for other actions.
    static std::vector<float> PathTargetsX(EGenericObject* o) {
        std::vector<float> xs;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next) {
            // The marker -1 keeps the place of other actions visible in the result. A path to x -1
            // would look just like it, so test points have to stay clear of that value.
            auto* path = dynamic_cast<EActionFindPath*>(n->value);
            xs.push_back(path ? path->mTargetPosition.x : -1.0f);
        }
        return xs;
    }
    // The house actions in list order: "EActionEnterHouse <house id>".
    static std::vector<std::string> HouseActions(EGenericObject* o) {
        // Unlike PathTargetsX this leaves other actions out altogether, so it shows the order of
        // the house actions among themselves but not their place in the list.
        std::vector<std::string> out;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next) {
            if (auto* in = dynamic_cast<EActionEnterHouse*>(n->value))
                out.push_back("EActionEnterHouse " + std::to_string(in->mHouseId));
            else if (auto* leave = dynamic_cast<EActionLeaveHouse*>(n->value))
                out.push_back("EActionLeaveHouse " + std::to_string(leave->mHouseId));
        }
        return out;
    }
    // The method names of the recorded pending pushes. Tests expect this to be empty after an
    // order, which means that each leg was pushed as a real action or dropped on purpose.
    static std::vector<std::string> PendingMethods() {
        std::vector<std::string> out;
        for (const PendingPush& p : PendingPushes()) out.push_back(p.method);
        return out;
    }

    std::unique_ptr<FakeRouter> router;
    // Owns the prototypes that the houses point to. Each sits behind its own pointer, so its
    // address stays valid when the vector grows with another house.
    std::vector<std::unique_ptr<EPrototype>> prototypes;
    int32_t lastId = 100;
    // Holds the session type. Game::IsClient() is static but answers according to what is set
    // through this object, as the last test shows.
    Game game;
};

constexpr int kWalk = ERouteLeg::kWalkToPoint, kObjectWalk = ERouteLeg::kWalkToObject,
              kEnter = ERouteLeg::kEnterHouse, kLeave = ERouteLeg::kLeaveHouse,
              kCross = ERouteLeg::kCrossBridge;

TEST_F(MovementTest, ZoneCrossingsFollowTheChainOfBridges) {
    // Zones 1 | 2 | 3 from west to east, the bridges A (1-2) and B (2-3).
    Zones({{-20000, 1}, {0, 2}, {4000, 3}});
    // Starts in zone 1. The target at x 6000 lies in zone 3, and no bridge joins those two
    // directly, so the plan has to chain both.
    EGenericObject* unit = File(new EGenericObject(kActorObject), VisVector_cl(-3000, 0, 0));
    EBridgeInstallPoint* first = Bridge(-100, 1, 2, true);
    EBridgeInstallPoint* second = Bridge(3900, 2, 3, true);
    const VisVector_cl s1 = Stand(first, unit, 35), s2 = Stand(second, unit, 35);
    ERouteLegList legs;
    EXPECT_TRUE(unit->PlanZoneCrossing(unit->mPosition, VisVector_cl(6000, 50, 0), &legs));
    // Each bridge adds a walk to its approach position and a crossing at that same point, and one
    // walk to the target ends the plan: 2 * 2 + 1 = 5 legs.
    ExpectLegs(legs, {{kWalk, s1.x, s1.y, nullptr},
                      {kCross, s1.x, s1.y, first},
                      {kWalk, s2.x, s2.y, nullptr},
                      {kCross, s2.x, s2.y, second},
                      {kWalk, 6000, 50, nullptr}});
    // The way back enters each bridge at its second zone.
    const VisVector_cl b2 = Stand(second, unit, 32), b1 = Stand(first, unit, 32);
    // PlanZoneCrossing appends to the list it is given, so without this the way back would come
    // behind the five legs of the way there.
    legs.clear();
    // The start is the point passed in, not where the unit stands: the unit is still at x -3000
    // while this plan begins at 6000.
    EXPECT_TRUE(unit->PlanZoneCrossing(VisVector_cl(6000, 50, 0), VisVector_cl(-3000, 0, 0), &legs));
    ASSERT_EQ(legs.size(), 5u);
    EXPECT_NEAR(legs[0].x, b2.x, 0.01f);
    EXPECT_EQ(legs[1].object, second);
    EXPECT_NEAR(legs[2].x, b1.x, 0.01f);
    EXPECT_EQ(legs[3].object, first);
    // Without a list only the answer comes back.
    EXPECT_TRUE(unit->PlanZoneCrossing(unit->mPosition, VisVector_cl(6000, 50, 0), nullptr));
}

TEST_F(MovementTest, OneWalkWithinAZoneOrOutsideEveryZone) {
    Zones({{-20000, 1}, {0, 2}, {2000, 254}});
    Bridge(-100, 1, 2, true);
    EGenericObject* unit = File(new EGenericObject(kActorObject), VisVector_cl(-3000, 0, 0));
    // In turn: both ends in zone 1, both ends in zone 2, a target on 254, and a start on 254. As
    // soon as one end lies in no zone the bridge is left alone and the answer is still true.
    struct Case {
        float fromX, toX;
    } cases[] = {{-3000, -1000}, {100, 1500}, {-3000, 3000}, {3000, -3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toX);
        ERouteLegList legs;
        EXPECT_TRUE(unit->PlanZoneCrossing(VisVector_cl(c.fromX, 0, 0), VisVector_cl(c.toX, 10, 0), &legs));
        ExpectLegs(legs, {{kWalk, c.toX, 10, nullptr}});
    }
}

TEST_F(MovementTest, AnUnusableBridgeIsWalkedToButTheRouteStaysIncomplete) {
    Zones({{-20000, 1}, {0, 2}});
    EGenericObject* unit = File(new EGenericObject(kActorObject), VisVector_cl(-3000, 0, 0));
    EBridgeInstallPoint* bridge = Bridge(-100, 1, 2, false);
    const VisVector_cl stand = Stand(bridge, unit, 35);
    ERouteLegList legs;
    EXPECT_FALSE(unit->PlanZoneCrossing(unit->mPosition, VisVector_cl(3000, 0, 0), &legs));
    // The plan stops at the crossing. There is no last walk to x 3000, because the far bank can't
    // be reached while the bridge is unusable.
    ExpectLegs(legs, {{kWalk, stand.x, stand.y, nullptr}, {kCross, stand.x, stand.y, bridge}});
    // No bridge at all: nothing to walk to, the unit goes straight.
    bridge->mBankAreaA = bridge->mBankAreaB = 9;
    // With 9 on both banks the bridge touches neither zone 1 nor zone 2. The single straight walk
    // comes behind the two legs of the first call, which makes three.
    EXPECT_TRUE(unit->PlanZoneCrossing(unit->mPosition, VisVector_cl(3000, 0, 0), &legs));
    EXPECT_EQ(legs.size(), 3u) << "appends to the legs already there";
    EXPECT_EQ(legs.back().type, kWalk);
}

TEST_F(MovementTest, ADestinationBeyondTheMapCountsAsTheNearestLand) {
    // Land 1 west of 0, land 2 east of it, water (254) beyond x 3000 where the map ends.
    Zones({{-20000, 1}, {0, 2}, {3000, 254}});
    EGenericObject* unit = File(new EGenericObject(kActorObject), VisVector_cl(-3000, 0, 0));
    EBridgeInstallPoint* bridge = Bridge(-100, 1, 2, true);
    EScene& s = **scene;
    // The map ends at x 2500, so the destination at 3500 is both on water and outside. The nearest
    // land is zone 2, and the plan from zone 1 needs the bridge: walk, cross, walk.
    s.mMapOuterBoundaries = std::make_unique<EPolygon>();
    for (auto [x, y] :
         {std::pair{-10000.0f, -10000.0f}, {2500.0f, -10000.0f}, {2500.0f, 10000.0f}, {-10000.0f, 10000.0f}})
        s.mMapOuterBoundaries->AddPoint(x, y, 0, false);
    ERouteLegList legs;
    EXPECT_TRUE(unit->PlanZoneCrossing(unit->mPosition, VisVector_cl(3500, 0, 0), &legs));
    ASSERT_EQ(legs.size(), 3u);
    EXPECT_EQ(legs[1].object, bridge);
    // Inside the map the water is no zone: one walk.
    s.mMapOuterBoundaries = std::make_unique<EPolygon>();
    legs.clear();
    // The replaced boundary has no points and puts nothing outside the map, so the destination
    // keeps its own label 254 and the rule for points outside every zone applies.
    EXPECT_TRUE(unit->PlanZoneCrossing(unit->mPosition, VisVector_cl(3500, 0, 0), &legs));
    EXPECT_EQ(legs.size(), 1u);
}

TEST_F(MovementTest, AnAppendedPlanStartsWhereTheQueuedPathEnds) {
    Zones({{-20000, 1}, {0, 2}});
    Bridge(-100, 1, 2, true);
    EGenericObject* unit = File(new EGenericObject(kActorObject), VisVector_cl(-3000, 0, 0));
    // Pushed straight into the list without a plan, so the queue holds a single path that ends in
    // zone 2 while the unit itself still stands in zone 1.
    ASSERT_NE(unit->PushActionFindPathToPoint(kPushAppend, 2000, 0, 0), nullptr);
    ERouteLegList legs;
    // Behind the path to zone 2, a point in zone 2 needs no bridge; interrupting does.
    unit->PlanRoute(nullptr, VisVector_cl(2500, 0, 0), kPushAppend, &legs);
    // PlanRoute empties the list before it plans, unlike PlanZoneCrossing. That is why the same
    // list serves again below without a clear and the counts don't add up.
    EXPECT_EQ(legs.size(), 1u);
    unit->PlanRoute(nullptr, VisVector_cl(2500, 0, 0), kPushInterrupt, &legs);
    // An interrupting order drops the queue, so the plan starts from the unit's own position in
    // zone 1: walk, cross, walk.
    EXPECT_EQ(legs.size(), 3u);
    // The last queued path counts.
    ASSERT_NE(unit->PushActionFindPathToPoint(kPushAppend, -2500, 0, 0), nullptr);
    unit->PlanRoute(nullptr, VisVector_cl(2500, 0, 0), kPushAppend, &legs);
    // The newest path ends at x -2500, back in zone 1, so the bridge is needed again although an
    // earlier path in the queue ends in zone 2.
    EXPECT_EQ(legs.size(), 3u);
    // The order appends its legs behind the queue.
    unit->MoveTo(kPushAppend, nullptr, VisVector_cl(-2800, 0, 0), false);
    // From -2500 to -2800 the unit stays in zone 1, so the order adds a single walk and the two
    // queued paths remain in front of it.
    EXPECT_EQ(PathTargetsX(unit), (std::vector<float>{2000, -2500, -2800}));
}

TEST_F(MovementTest, PersonsLeaveAndEnterOpenHousesOnTheirWay) {
    Zones({{-20000, 1}, {0, 2}});
    EBridgeInstallPoint* bridge = Bridge(-100, 1, 2, true);
    EOpenHouse* a = House(VisVector_cl(-3000, 0, 0));
    EOpenHouse* b = House(VisVector_cl(3000, 0, 0));
    EPerson* person = Person(VisVector_cl(-2950, 0, 0), a);
    const VisVector_cl stand = Stand(bridge, person, 35);
    ERouteLegList legs;

    // Inside A to a point in A: one walk.
    EXPECT_TRUE(
        person->PlanRoute(ObjectIn(a, VisVector_cl(-3020, 30, 0)), VisVector_cl(-3020, 30, 0), 0, &legs));
    // The target's house is the one the person is in, so no door is involved.
    ExpectLegs(legs, {{kWalk, -3020, 30, nullptr}});

    // Into B: out of A by its door, over the bridge, into B by its door.
    EXPECT_TRUE(
        person->PlanRoute(ObjectIn(b, VisVector_cl(3010, 20, 0)), VisVector_cl(3010, 20, 0), 0, &legs));
    // Leaving uses the inner entrance point, -3000 + 40 = -2960, and entering the outer one, 3000
    // + 160 = 3160. The crossing stands between the two door pairs because the houses lie in
    // different zones, and the walk inside B comes last.
    ExpectLegs(legs, {{kWalk, -2960, 0, nullptr},
                      {kLeave, -2960, 0, a},
                      {kWalk, stand.x, stand.y, nullptr},
                      {kCross, stand.x, stand.y, bridge},
                      {kWalk, 3160, 0, nullptr},
                      {kEnter, 3160, 0, b},
                      {kWalk, 3010, 20, nullptr}});

    // Out of A to open ground.
    EXPECT_TRUE(person->PlanRoute(nullptr, VisVector_cl(-2000, 0, 0), 0, &legs));
    ExpectLegs(legs, {{kWalk, -2960, 0, nullptr}, {kLeave, -2960, 0, a}, {kWalk, -2000, 0, nullptr}});

    // A person of B is a target in B as well.
    EPerson* inB = Person(VisVector_cl(3050, 0, 0), b);
    EXPECT_TRUE(person->PlanRoute(inB, VisVector_cl(3050, 0, 0), 0, &legs));
    // The same seven legs as for the object in B, with the entry at index 5. Here the house comes
    // from the person's containing link and not from an attachment.
    EXPECT_EQ(legs.size(), 7u);
    EXPECT_EQ(legs[5].object, b);
}

TEST_F(MovementTest, LockedOrHighEntrancesLeaveTheRouteIncomplete) {
    EOpenHouse* a = House(VisVector_cl(-3000, 0, 0));
    // Locked and high entrances fail in different ways. A locked door is still walked to and
    // tried, while a high one gives no legs at all.
    EOpenHouse* locked = House(VisVector_cl(3000, 0, 0), 0.0f, EOpenHouse::kDoorLocked);
    EOpenHouse* high = House(VisVector_cl(5000, 0, 0), 150.0f);
    EPerson* inside = Person(VisVector_cl(-2950, 0, 0), a);
    EPerson* outside = Person(VisVector_cl(0, 0, 0));
    ERouteLegList legs;

    // To the locked door all the same; the legs stay.
    EXPECT_FALSE(
        inside->PlanRoute(ObjectIn(locked, VisVector_cl(3000, 0, 0)), VisVector_cl(3000, 0, 0), 0, &legs));
    // Four legs: the way out of A, then the door of the locked house. The walk to the target
    // inside is left off, since it could only follow an entry that succeeds.
    ExpectLegs(legs, {{kWalk, -2960, 0, nullptr},
                      {kLeave, -2960, 0, a},
                      {kWalk, 3160, 0, nullptr},
                      {kEnter, 3160, 0, locked}});
    EXPECT_FALSE(
        outside->PlanRoute(ObjectIn(locked, VisVector_cl(3000, 0, 0)), VisVector_cl(3000, 0, 0), 0, &legs));
    ExpectLegs(legs, {{kWalk, 3160, 0, nullptr}, {kEnter, 3160, 0, locked}});

    // A house entered above the ground floor is no way in or out.
    EXPECT_FALSE(
        outside->PlanRoute(ObjectIn(high, VisVector_cl(5000, 0, 0)), VisVector_cl(5000, 0, 0), 0, &legs));
    // The two legs of the call before are gone too: PlanRoute empties the list even when it finds
    // no way.
    EXPECT_TRUE(legs.empty());
    EPerson* upstairs = Person(VisVector_cl(5050, 0, 0), high);
    EXPECT_FALSE(upstairs->PlanRoute(nullptr, VisVector_cl(0, 0, 0), 0, &legs));
    EXPECT_TRUE(legs.empty());
    // Moving about inside the high house needs no door, so the height of its entrance doesn't
    // matter.
    EXPECT_TRUE(
        upstairs->PlanRoute(ObjectIn(high, VisVector_cl(5010, 0, 0)), VisVector_cl(5010, 0, 0), 0, &legs));
    EXPECT_EQ(legs.size(), 1u);

    // The order pushes what was planned: the walk to the door, the entry (pending).
    PendingPushes().clear();
    // MoveTo pushes the legs although PlanRoute calls this route incomplete, so the person goes to
    // the door and tries it.
    outside->MoveTo(kPushAppend, ObjectIn(locked, VisVector_cl(3000, 0, 0)), VisVector_cl(3000, 0, 0), false);
    EXPECT_EQ(PathTargetsX(outside), (std::vector<float>{3160, -1}));
    EXPECT_EQ(HouseActions(outside),
              (std::vector<std::string>{"EActionEnterHouse " + std::to_string(locked->mID)}));
}

TEST_F(MovementTest, AHouseWithoutEntranceIsEnteredAtItsPositionWithAMessage) {
    EOpenHouse* house = House(VisVector_cl(500, 0, 0));
    EXPECT_EQ(house->GetEntranceDoorId(), 7);
    // Reaches the right house only because it was the last one made, so its prototype is at the
    // back. The house reads its doors from there each time, which is why the id drops from 7 to 0.
    static_cast<EPrototypeHouse*>(prototypes.back().get())->mDoors.clear();
    EXPECT_EQ(house->GetEntranceDoorId(), 0);
    // With no door at all the house counts as low and unlocked. Otherwise the planner would treat
    // it like the high or the locked house and the route would be incomplete.
    EXPECT_TRUE(house->IsEntranceLow());
    EXPECT_FALSE(house->IsEntranceLocked());
    // Taken after the door queries above, right before the planning that is expected to print the
    // message.
    testsupport::ConsoleMark mark;
    EPerson* person = Person(VisVector_cl(0, 0, 0));
    ERouteLegList legs;
    EXPECT_TRUE(
        person->PlanRoute(ObjectIn(house, VisVector_cl(520, 0, 0)), VisVector_cl(520, 0, 0), 0, &legs));
    // The position of the house stands in for the entrance point, so the person walks to x 500,
    // enters there and then walks on to the target at 520.
    ExpectLegs(legs, {{kWalk, 500, 0, nullptr}, {kEnter, 500, 0, house}, {kWalk, 520, 0, nullptr}});
    EXPECT_TRUE(mark.Has("?open house has NO entrance door! (500 / 0)"));
}

TEST_F(MovementTest, QueuedHouseEntriesAndExitsDecideWhereThePersonWillBe) {
    EOpenHouse* a = House(VisVector_cl(-3000, 0, 0));
    EPerson* person = Person(VisVector_cl(0, 0, 0));
    // Stands for the running action. With it in front, the queued entry is second, and the push
    // modes differ in whether the plan lands before or behind that entry.
    person->GetActionList()->Push(kPushAppend, new ScriptedAction());
    // Not an EActionEnterHouse object: the planner has to recognise the entry by its class name
    // and take the house from its target id.
    person->GetActionList()->Push(kPushAppend, new NamedAction("EActionEnterHouse", a->mID));
    EGenericObject* table = ObjectIn(a, VisVector_cl(-3020, 0, 0));
    // Only modes that leave the entry in front of the plan count the person as inside A. Before
    // last, next and first all come ahead of it, and an interrupt removes it.
    struct Case {
        int32_t mode;
        size_t legs; // 1: already inside A; 3: walk to the door, enter, walk
    } cases[] = {{kPushAppend, 1},  {kPushReplaceFirst, 1}, {kPushBeforeLast, 3},
                 {kPushRunNext, 3}, {kPushRunFirst, 3},     {kPushInterrupt, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ERouteLegList legs;
        // Planning leaves the action list as it was, so the cases can share one person and one
        // queue.
        EXPECT_TRUE(person->PlanRoute(table, VisVector_cl(-3020, 0, 0), c.mode, &legs));
        EXPECT_EQ(legs.size(), c.legs);
    }
    // A queued exit behind the entry takes the person out again.
    person->GetActionList()->Push(kPushAppend, new NamedAction("EActionLeaveHouse", a->mID));
    ERouteLegList legs;
    person->PlanRoute(table, VisVector_cl(-3020, 0, 0), kPushAppend, &legs);
    // The last house action ahead of the plan decides. After the exit the person is outside again
    // and needs the walk to the door, the entry and the walk inside.
    EXPECT_EQ(legs.size(), 3u);
}

TEST_F(MovementTest, LegsEndUpInPlanOrderForEveryPushMode) {
    const ERouteLegList legs = {ERouteLeg(kWalk, VisVector_cl(100, 0, 0), nullptr),
                                ERouteLeg(kWalk, VisVector_cl(200, 0, 0), nullptr),
                                ERouteLeg(kWalk, VisVector_cl(300, 0, 0), nullptr)};
    // The modes can't simply be applied leg by leg. Pushing each leg to the front would give 300,
    // 200, 100, and interrupting with each one would leave only 300. When the first action is
    // replaced, only leg 100 takes its place and the others go to the end, behind the action
    // already queued.
    struct Case {
        int32_t mode;
        std::vector<float> order; // -1 the two actions queued before
    } cases[] = {
        {kPushAppend, {-1, -1, 100, 200, 300}},  {kPushRunFirst, {100, 200, 300, -1, -1}},
        {kPushRunNext, {-1, 100, 200, 300, -1}}, {kPushBeforeLast, {-1, 100, 200, 300, -1}},
        {kPushInterrupt, {100, 200, 300}},       {kPushReplaceFirst, {100, -1, 200, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new unit for each mode, so the lists of the cases don't mix.
        EGenericObject* unit = File(new EGenericObject(kActorObject), VisVector_cl(0, 0, 0));
        unit->GetActionList()->Push(kPushAppend, new ScriptedAction());
        unit->GetActionList()->Push(kPushAppend, new ScriptedAction());
        unit->PushRouteLegsDefault(legs, c.mode, false);
        EXPECT_EQ(PathTargetsX(unit), c.order);
    }
}

TEST_F(MovementTest, EachLegTypeBecomesItsAction) {
    EGenericObject* unit = File(new EGenericObject(kActorObject), VisVector_cl(0, 0, 0));
    EGenericObject* target = File(new EGenericObject(kActorObject), VisVector_cl(500, 0, 0));
    EOpenHouse* house = House(VisVector_cl(-500, 0, 0));
    EBridgeInstallPoint* bridge = Bridge(2000, 1, 2, true);
    // A walk to an object carries both a point and the object. The action made from it follows the
    // object by id, and kind and the three values travel along.
    ERouteLeg toObject(kObjectWalk, VisVector_cl(450, 0, 0), target);
    toObject.kind = 12, toObject.p1 = 3.0f, toObject.p2 = 40.0f, toObject.p3 = 90.0f;
    const ERouteLegList legs = {ERouteLeg(kLeave, VisVector_cl(-460, 0, 0), house),
                                ERouteLeg(kWalk, VisVector_cl(100, 0, 0), nullptr),
                                ERouteLeg(kCross, VisVector_cl(1600, 0, 0), bridge),
                                ERouteLeg(kEnter, VisVector_cl(-340, 0, 0), house),
                                ERouteLeg(kWalk, VisVector_cl(250, 0, 0), nullptr),
                                toObject};
    // Mode 2: pushed from the last leg back, each right behind the running action.
    unit->GetActionList()->Push(kPushAppend, new ScriptedAction());
    // The near point (250, 0) matches the target of the fifth leg, so only that walk should
    // receive the value 6.
    unit->PushRouteLegs(legs, kPushRunNext, true, VisVector_cl(250, 0, 0), 6.0f, false);
    // The house actions take persons only: this unit gets the crossing alone.
    EXPECT_TRUE(PendingMethods().empty());
    // A person gets the door legs as its house actions, in leg order behind the running one.
    EPerson* walker = Person(VisVector_cl(-460, 0, 0));
    walker->GetActionList()->Push(kPushAppend, new ScriptedAction());
    walker->PushRouteLegs(legs, kPushRunNext, true, VisVector_cl(250, 0, 0), 6.0f, false);
    const std::string id = std::to_string(house->mID);
    // The leave leg comes first in the plan and the enter leg fourth, so this order shows that
    // pushing from the back did not turn the legs round.
    EXPECT_EQ(HouseActions(walker),
              (std::vector<std::string>{"EActionLeaveHouse " + id, "EActionEnterHouse " + id}));
    // The running action and one action for each of the six legs.
    EXPECT_EQ(walker->GetActionCount(), 7) << "the crossing too";
    walker->ClearActions();
    // The running action, the walk to 100, the crossing, the walk to 250 and the walk to the
    // object. The two door legs are dropped without a trace in the pending list.
    ASSERT_EQ(unit->GetActionCount(), 5);
    auto* walk = dynamic_cast<EActionFindPath*>(unit->GetActionList()->GetHead()->next->value);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->mTargetPosition.x, 100.0f);
    // This walk goes to 100, not to the near point, so it gets no near value.
    EXPECT_EQ(walk->mInitFlags, 0u);
    auto* cross = dynamic_cast<EActionCrossBridge*>(unit->GetActionList()->GetHead()->next->next->value);
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->mBridge, bridge);
    auto* near = dynamic_cast<EActionFindPath*>(unit->GetActionList()->GetHead()->next->next->next->value);
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(near->mTargetPosition.x, 250.0f);
    EXPECT_EQ(near->mInitFlags, 6u) << "the near point's walk carries the near value";
    auto* last = dynamic_cast<EActionFindPath*>(unit->GetActionList()->GetLast());
    ASSERT_NE(last, nullptr);
    // The fields set on the leg arrive one by one: kind as mKind, p1 as mKindValue, p2 as
    // mStopDistance and p3 as mWarnDistance.
    EXPECT_EQ(last->mTargetId, target->mID);
    EXPECT_EQ(last->mKind, 12);
    EXPECT_EQ(last->mKindValue, 3.0f);
    EXPECT_EQ(last->mStopDistance, 40.0f);
    EXPECT_EQ(last->mWarnDistance, 90.0f);

    // Direct: straight moves to the points, to the object's approach position for the kind.
    PendingPushes().clear();
    unit->PushRouteLegs({legs[1], toObject}, kPushAppend, false, VisVector_cl(0, 0, 0), 0.0f, true);
    EXPECT_TRUE(PendingMethods().empty());
    VisVector_cl approach;
    // Asked with the same unit and kind as the leg holds, so the direct move must end at this
    // point and not at the 450 stored in the leg.
    target->GetApproachPosition(approach, unit, 12, nullptr);
    // Two moves behind the five actions already there, so the first of them is five steps from the
    // head and the second is the last in the list.
    ASSERT_EQ(unit->GetActionCount(), 7);
    auto* toPoint =
        dynamic_cast<EActionMove*>(unit->GetActionList()->GetHead()->next->next->next->next->next->value);
    auto* toApproach = dynamic_cast<EActionMove*>(unit->GetActionList()->GetLast());
    ASSERT_NE(toPoint, nullptr);
    ASSERT_NE(toApproach, nullptr);
    EXPECT_EQ(toApproach->mTargetPosition.x, approach.x);
    EXPECT_EQ(toPoint->mTargetPosition.x, 100.0f);
}

TEST_F(MovementTest, OrdersToObjectsEndWithAWalkToTheObject) {
    Zones({{-20000, 1}, {0, 2}});
    EBridgeInstallPoint* bridge = Bridge(-100, 1, 2, true);
    EGenericObject* unit = File(new EGenericObject(kActorObject), VisVector_cl(-3000, 0, 0));
    EGenericObject* target = File(new EGenericObject(kActorObject), VisVector_cl(3000, 0, 0));
    target->mRadius = 50.0f;

    unit->MoveToObject(kPushAppend, target, 15, 1.0f, 50.0f, 200.0f);
    EXPECT_TRUE(PendingMethods().empty());
    // Walk to the bridge, crossing, walk to the object. That last walk takes the place of the walk
    // to a point that would otherwise end the plan, so the unit goes by the target's id and keeps
    // its stop distance.
    ASSERT_EQ(unit->GetActionCount(), 3);
    EXPECT_TRUE(unit->IsNextAction("EActionCrossBridge"));
    auto* last = dynamic_cast<EActionFindPath*>(unit->GetActionList()->GetLast());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->mTargetId, target->mID);
    EXPECT_EQ(last->mKind, 15);
    EXPECT_EQ(last->mStopDistance, 50.0f);

    // Kind 25 (following a unit): the crossings, then the walk to the object.
    unit->ClearActions();
    PendingPushes().clear();
    unit->MoveToObject(kPushAppend, target, 25, 0.0f, 150.0f, 200.0f);
    // One action more than for kind 15, and the walk to the object still comes last.
    ASSERT_EQ(unit->GetActionCount(), 4);
    EXPECT_TRUE(PendingPushes().empty());
    auto* crossing = static_cast<EActionCrossBridge*>(unit->FindAction("EActionCrossBridge"));
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(crossing->mBridge, bridge);
    auto* follow = dynamic_cast<EActionFindPath*>(unit->GetActionList()->GetLast());
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->mKind, 25);
    EXPECT_EQ(follow->mStopDistance, 150.0f);

    // A locked house keeps the door legs; the order does not turn them into a walk to
    // the object.
    EOpenHouse* locked = House(VisVector_cl(3500, 0, 0), 0.0f, EOpenHouse::kDoorLocked);
    EPerson* person = Person(VisVector_cl(3200, 0, 0));
    PendingPushes().clear();
    // The person stands at 3200 in zone 2, like the house, so no crossing is involved: just the
    // walk to the door at 3500 + 160 = 3660 and the entry.
    person->MoveToObject(kPushAppend, ObjectIn(locked, VisVector_cl(3500, 0, 0)), 12, 0, 50, 200);
    EXPECT_TRUE(PendingMethods().empty());
    EXPECT_EQ(HouseActions(person),
              (std::vector<std::string>{"EActionEnterHouse " + std::to_string(locked->mID)}));
    auto* door = dynamic_cast<EActionFindPath*>(person->GetCurrentAction());
    ASSERT_NE(door, nullptr);
    // A target id of -1 marks a walk to a point. With the id of the object in it, the person would
    // be sent past the locked door.
    EXPECT_EQ(door->mTargetId, -1);
}

TEST_F(MovementTest, MoveToPositionPlansOverBridgesForVehicles) {
    Zones({{-20000, 1}, {0, 2}});
    Bridge(-100, 1, 2, true);
    auto* truck = File(new EVehicle(), VisVector_cl(-3000, 0, 0));
    truck->MoveToPosition(kPushAppend, VisVector_cl(-2500, 400, 0), false);
    EXPECT_EQ(PathTargetsX(truck), (std::vector<float>{-2500}));
    // Planned from x -2500, where the queued walk ends, and not from the truck's position. The
    // three new legs come behind that walk.
    truck->MoveToPointAcrossZones(kPushAppend, VisVector_cl(2500, 0, 0), false);
    EXPECT_EQ(truck->GetActionCount(), 4) << "from the queued end: walk, walk, crossing, walk";
    EXPECT_TRUE(PendingMethods().empty());
    // With the near value the walk to exactly that point carries it.
    truck->ClearActions();
    // Start and target are both in zone 1, so the plan is a single walk, and its end is the near
    // point itself.
    truck->MoveToPointAt(kPushAppend, VisVector_cl(-2000, 0, 0), 2.0f, false);
    auto* walk = dynamic_cast<EActionFindPath*>(truck->GetCurrentAction());
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->mInitFlags, 2u);
}

// A unit sent to a place in another zone with a heading crosses the bridge as any move
// there does, and only its last walk arrives turned, in whichever place the mode puts the
// plan.
TEST_F(MovementTest, AMoveWithAHeadingPlansLikeAnyMoveAndTurnsOnlyAtItsEnd) {
    Zones({{-20000, 1}, {0, 2}});
    Bridge(-100, 1, 2, true);
    // The -100 entries mark the walk to the bridge, whose exact x is not compared. The index in
    // turned counts all actions from the head, so with kPushRunNext the plan fills places 1 to 3
    // and its last walk stands at 3.
    struct Case {
        int32_t mode;
        std::vector<float> order; // -1 the crossing and the two actions queued before
        size_t turned;            // where the walk that arrives turned stands
    } cases[] = {
        {kPushAppend, {-1, -1, -100, -1, 2500}, 4},
        {kPushRunFirst, {-100, -1, 2500, -1, -1}, 2},
        {kPushRunNext, {-1, -100, -1, 2500, -1}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new truck for each case, so the plan starts from zone 1 with just the two scripted
        // actions queued.
        auto* truck = File(new EVehicle(), VisVector_cl(-3000, 0, 0));
        truck->GetActionList()->Push(kPushAppend, new ScriptedAction());
        truck->GetActionList()->Push(kPushAppend, new ScriptedAction());
        truck->MoveToPositionWithHeading(c.mode, VisVector_cl(2500, 0, 0), 1.25f);
        const std::vector<float> order = PathTargetsX(truck);
        ASSERT_EQ(order.size(), c.order.size());
        // The walk to the bridge goes wherever the route finder's approach puts it.
        for (size_t i = 0; i < order.size(); ++i)
            if (c.order[i] != -100.0f) EXPECT_EQ(order[i], c.order[i]) << i;
        size_t i = 0;
        for (const EActionList::Node* n = truck->GetActionList()->GetHead(); n; n = n->next, ++i) {
            auto* walk = dynamic_cast<EActionFindPath*>(n->value);
            if (!walk) continue;
            // Checks the walk to the bridge as well: with the heading set there the truck would
            // turn at the approach instead of at its destination.
            EXPECT_EQ(walk->mUseHeading, i == c.turned) << i;
            if (i == c.turned) EXPECT_FLOAT_EQ(walk->mHeading, 1.25f);
        }
    }
}

TEST_F(MovementTest, IdleAndActionQueriesOnServerAndClient) {
    EGenericObject* unit = File(new EGenericObject(kActorObject), VisVector_cl(0, 0, 0));
    // Without any action the unit is idle, has no current action, and its path progress reads 0.
    EXPECT_TRUE(unit->IsIdle());
    EXPECT_TRUE(unit->HasNoActions());
    EXPECT_EQ(unit->GetCurrentAction(), nullptr);
    EXPECT_EQ(unit->GetPathProgress(), 0.0f);

    // The wait runs first and is interruptible as pushed, which is what separates IsIdle from
    // HasNoActions in the checks below.
    EActionWait* wait = unit->PushActionWait(kPushAppend, 5.0f);
    ASSERT_NE(wait, nullptr);
    unit->GetActionList()->Push(kPushAppend, new NamedAction("EActionEnterHouse", 3));
    EXPECT_TRUE(unit->IsIdle()) << "an interruptible running action leaves the unit idle";
    EXPECT_TRUE(unit->IsWaiting());
    EXPECT_FALSE(unit->HasNoActions());
    EXPECT_EQ(unit->GetCurrentAction(), wait);
    EXPECT_NE(unit->GetSecondAction(), nullptr);
    // Names are compared without regard to case, and the search covers queued actions, not just
    // the running one.
    EXPECT_EQ(unit->FindAction("eactionenterhouse"), unit->GetSecondAction());
    EXPECT_EQ(unit->FindAction("EActionLeaveHouse"), nullptr);
    // The same action now blocks: idleness depends on this mark of the running action, not on its
    // type.
    wait->mInterruptible = false;
    EXPECT_FALSE(unit->IsIdle());
    // Drops the queued house entry and leaves the wait running.
    unit->KeepOnlyCurrentAction();
    EXPECT_EQ(unit->GetActionCount(), 1);
    EXPECT_EQ(unit->GetSecondAction(), nullptr);

    // A client has no list: only the replicated type and idle mark count.
    EGenericObject* copy = File(new EGenericObject(kActorObject), VisVector_cl(0, 0, 0));
    // Session type 4 makes this a client. The copy was filed before the switch, and its own action
    // list stays empty.
    game.SetSessionType(4);
    ASSERT_TRUE(Game::IsClient());
    const uint8_t waitId = EActionWait::GetStaticTypeId();
    // Type id 0 stands for no action in the replicated field, so a real action with id 0 could not
    // be told from an empty unit.
    ASSERT_NE(waitId, 0);
    copy->mNetActionType = waitId;
    copy->mIdle = false;
    // IsCurrentAction looks at the action list, which is empty here, so it says no although the
    // replicated type is that of the wait.
    EXPECT_FALSE(copy->IsCurrentAction("EActionWait")) << "clients must use IsCurrentActionType";
    EXPECT_TRUE(copy->IsCurrentActionType(waitId));
    EXPECT_TRUE(copy->IsCurrentActionTypeName("eactionwait"));
    EXPECT_TRUE(copy->IsCurrentActionWait());
    EXPECT_FALSE(copy->IsIdle());
    EXPECT_FALSE(copy->HasNoActions());
    EXPECT_TRUE(copy->HasReplicatedAction());
    // Both fields are reset, as they are separate: the type answers whether there is an action,
    // the idle mark whether the unit is idle.
    copy->mNetActionType = 0;
    copy->mIdle = true;
    EXPECT_TRUE(copy->IsIdle());
    EXPECT_TRUE(copy->HasNoActions());
    EXPECT_TRUE(copy->HasNoReplicatedAction());
    // With the replicated type at 0, a name lookup that yields 0 for unknown names must not pass
    // for a match.
    EXPECT_FALSE(copy->IsCurrentActionTypeName("NoSuchAction")) << "an unknown name names no action";
    // Put back so that the teardown does not run in a client session.
    game.SetSessionType(0);
}

} // namespace
