// Working on a target with a tool or by hand: the jaws of life only on a car with a
// trapped person, the jump pad's three steps, using an object, and which vehicles may be
// repaired.

#include "Game/actions/equipment/UseEquipment.h"
#include "Game/actions/equipment/UseObject.h"
#include "Game/actions/pendingpush.h"
#include "Game/commands/ECommandUseTools.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using equipmenttest::EquipmentTest;

// Checks four orders, for the shears, the jump pad, using an object and repairing, by calling
// their checks while one condition at a time is changed and then reading the queued actions. The
// fixture owns a plain mission whose statistics decide whether three of the orders are offered at
// all, while CheckTarget looks at the clicked object itself. Move orders are caught by a watcher
// that writes their points into this global list. The list, the watcher, the pending pushes and
// the running mission all outlive a single test, so SetUp resets them.
std::vector<VisVector_cl> g_useToolsMoves;

// The watcher is a plain function without a context argument, which is why the points go to a
// global. The object and the mode are dropped, since just one person is ordered about in the test
// that reads them.
void UseToolsTestWatchMove(int32_t, int32_t, const VisVector_cl& point) {
    g_useToolsMoves.push_back(point);
}

class UseToolsTest : public EquipmentTest {
protected:
    void SetUp() override {
        EquipmentTest::SetUp();
        SetRunningMission(&mission);
        // Pushes recorded by an earlier test would otherwise still be in the shared list.
        PendingPushes().clear();
        g_useToolsMoves.clear();
        SetMoveOrderWatcher(&UseToolsTestWatchMove);
    }
    void TearDown() override {
        SetMoveOrderWatcher(nullptr);
        // The mission is a member of the fixture and dies with it, so the global pointer has to be
        // cleared here.
        SetRunningMission(nullptr);
        EquipmentTest::TearDown();
    }
    static std::vector<std::string> UseToolsTestNames(EGenericObject* o) {
        std::vector<std::string> names;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next)
            names.push_back(n->value->GetName());
        return names;
    }
    // Returns the last use action even when other actions follow it. The jump pad needs this,
    // because a further move comes after the use.
    static EActionUseEquipment* UseToolsTestLastUse(EGenericObject* o) {
        EActionUseEquipment* last = nullptr;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next)
            if (auto* use = dynamic_cast<EActionUseEquipment*>(n->value)) last = use;
        return last;
    }
    static const PendingPush* UseToolsTestPending(const char* method) {
        for (const PendingPush& p : PendingPushes())
            if (p.method == method) return &p;
        return nullptr;
    }
    EMission mission;
};

TEST_F(UseToolsTest, EveryOrderHasItsSettings) {
    struct Row {
        std::unique_ptr<ECommand> command;
        const char* name;
        int types, flags, marker, priority;
        bool pickOnOwnUnit;
    };
    // Each row lists the values in the order of the fields above: UseShears has target types 8,
    // target flags 2048, marker 33, priority 0 and no pick on the own unit.
    Row rows[] = {
        {std::make_unique<ECommandUseShears>(), "UseShears", 8, 2048, 33, 0, false},
        {std::make_unique<ECommandUseJumppad>(), "UseJumppad", 8192, 0, 32, 0, false},
        {std::make_unique<ECommandUse>(), "Use", 8206, 2, 53, 700, true},
        {std::make_unique<ECommandRepair>(), "Repair", 8, 0, 54, 600, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ECommand& c = *row.command;
        EXPECT_EQ(std::string(c.GetName().GetText()), row.name);
        EXPECT_EQ(c.mTargetTypes, row.types);
        EXPECT_EQ(c.mTargetFlags, row.flags);
        EXPECT_EQ(c.mMarkerSymbol, row.marker);
        EXPECT_EQ(c.mPriority, row.priority);
        EXPECT_EQ(c.mPickOnOwnUnit, row.pickOnOwnUnit);
        EXPECT_EQ(c.GetDefaultOrderLevel(), 2);
    }
}

TEST_F(UseToolsTest, TheShearsCutOnlyACarWithATrappedPersonThatIsFreeToReach) {
    ECommandUseShears shears;
    EPerson* p = Unit(2);
    EVehicle* car = Truck(0, 40, 300.0f);
    EXPECT_FALSE(shears.IsAvailableFor(p)) << "no car with a trapped person on the map";
    // The statistic alone opens the order. The next check still fails, because CheckTarget reads
    // the car and not the count.
    mission.SetStatistic("Car with enclosed person", 1);
    EXPECT_TRUE(shears.IsAvailableFor(p));
    EXPECT_FALSE(shears.CheckTarget(p, car, 0)) << "nobody inside";
    car->mEnclosedPersonName = u"driver";
    EXPECT_FALSE(shears.CheckTarget(p, car, 0)) << "a name without the trapped flag";
    // The name and the flag are both required: the name alone was refused just above.
    car->mObjectFlags |= EVehicle::kFlagEnclosedPerson;
    ASSERT_TRUE(shears.CheckTarget(p, car, 0));
    // Each case breaks one condition and then repairs it. The accepted check after the repair
    // proves that this condition alone caused the refusal, and it leaves the car valid for the
    // next case.
    struct Case {
        const char* what;
        void (*spoil)(EPerson*, EVehicle*);
        void (*mend)(EPerson*, EVehicle*);
    } cases[] = {
        {"in the water", [](EPerson*, EVehicle* v) { v->mInWater = true; },
         [](EPerson*, EVehicle* v) { v->mInWater = false; }},
        {"held by a crane", [](EPerson*, EVehicle* v) { v->mHolderId = 77; },
         [](EPerson*, EVehicle* v) { v->mHolderId = -1; }},
        {"defective", [](EPerson*, EVehicle* v) { v->mDefective = true; },
         [](EPerson*, EVehicle* v) { v->mDefective = false; }},
        {"other equipment", [](EPerson* u, EVehicle*) { u->mEquipment = 4; },
         [](EPerson* u, EVehicle*) { u->mEquipment = 2; }},
    };
    for (const Case& c : cases) {
        c.spoil(p, car);
        EXPECT_FALSE(shears.CheckTarget(p, car, 0)) << c.what;
        c.mend(p, car);
        EXPECT_TRUE(shears.CheckTarget(p, car, 0)) << c.what;
    }
    shears.Execute(p, car, 3);
    const std::vector<std::string> names = UseToolsTestNames(p);
    // Guards the subtraction below, which would wrap round on a list with fewer than two entries.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "EActionTurnTo");
    EActionUseEquipment* use = UseToolsTestLastUse(p);
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->mTarget, car->mID);
    EXPECT_FLOAT_EQ(use->mDuration, 6.0f);
}

TEST_F(UseToolsTest, TheJumppadIsSetUpAtThePadPlaceAndThePersonStepsFiveHundredOn) {
    ECommandUseJumppad jumppad;
    EPerson* p = Unit(8);
    EPrototypeHouse* proto = HouseProto();
    EOpenHouse* house = House(proto);
    EXPECT_FALSE(jumppad.CheckTarget(p, house, 0)) << "the house has no pad place";
    // The place 400 ahead of the house, turned a quarter so that the approach side is
    // not along an axis of the world.
    VisMatrix3x3_cl quarter;
    // With these columns a vector (x, y, z) turns into (y, -x, z). The offset (-200, 200, 0) used
    // below therefore becomes (200, 200, 0).
    quarter.SetColumns(VisVector_cl(0, -1, 0), VisVector_cl(1, 0, 0), VisVector_cl(0, 0, 1));
    proto->SetJumppadTarget(VisVector_cl(400, 0, 0), quarter);
    EXPECT_FALSE(jumppad.IsAvailableFor(p)) << "no house counted for a pad";
    // The pad place on the prototype is not enough for the order to be offered; the mission has to
    // count such a house too.
    mission.SetStatistic("Houses for jumppad", 1);
    EXPECT_TRUE(jumppad.IsAvailableFor(p));
    ASSERT_TRUE(jumppad.CheckTarget(p, house, 0));
    // Of the three states only the blown one refuses the order. The state is put back to none
    // before the equipment is tested, so the two conditions don't mix.
    house->mJumppadState = EOpenHouse::kJumppadBlown;
    EXPECT_FALSE(jumppad.CheckTarget(p, house, 0)) << "the pad there was used up";
    house->mJumppadState = EOpenHouse::kJumppadPlaced;
    EXPECT_TRUE(jumppad.CheckTarget(p, house, 0)) << "a pad standing there may be set again";
    house->mJumppadState = EOpenHouse::kJumppadNone;
    p->mEquipment = 16;
    EXPECT_FALSE(jumppad.CheckTarget(p, house, 0)) << "no pad in the hand";
    p->mEquipment = 8;

    jumppad.Execute(p, house, 0);
    const VisVector_cl pad = house->GetJumppadTargetPosition();
    // The side the person comes from, turned along with the pad place: here 200 off the pad in
    // both x and y.
    const VisVector_cl side = pad + quarter * VisVector_cl(-200, 200, 0);
    ASSERT_EQ(g_useToolsMoves.size(), 2u);
    EXPECT_NEAR(g_useToolsMoves[0].x, pad.x, 0.01f);
    EXPECT_NEAR(g_useToolsMoves[0].y, pad.y, 0.01f);
    const float dx = pad.x - side.x, dy = pad.y - side.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Keeps the division by the length below meaningful; with the pad and the side on one point
    // there would be no direction to go.
    ASSERT_GT(length, 1.0f);
    // The 500 are measured from the side point through the pad. From (200, 200) off the pad, a
    // length of about 282.8, the person ends about 153.6 beyond it on both axes.
    EXPECT_NEAR(g_useToolsMoves[1].x, side.x + dx * 500.0f / length, 0.01f);
    EXPECT_NEAR(g_useToolsMoves[1].y, side.y + dy * 500.0f / length, 0.01f);
    EActionUseEquipment* use = UseToolsTestLastUse(p);
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->mTarget, house->mID);
    EXPECT_FLOAT_EQ(use->mDuration, 3.0f);
}

TEST_F(UseToolsTest, UseNeedsAUsableObjectOnTheMapAndAnotherTarget) {
    ECommandUse use;
    EPerson* p = Unit(0);
    EObject* lever = Thing(60, 300.0f);
    EXPECT_FALSE(use.IsAvailableFor(p));
    mission.SetStatistic("Usable Objects", 1);
    EXPECT_TRUE(use.IsAvailableFor(p));
    // The statistic is already set at this point, so the truck is refused for what it is and not
    // for want of usable objects.
    EXPECT_FALSE(use.IsAvailableFor(Truck(9, 41))) << "persons only";
    EXPECT_FALSE(use.CheckTarget(p, lever, 0)) << "the object is not usable";
    // The statistic offered the order without this bit, but the lever itself was refused until it
    // is set.
    lever->mObjectFlags |= 4;
    EXPECT_FALSE(use.CheckTarget(p, p, 0));
    ASSERT_TRUE(use.CheckTarget(p, lever, 0));
    use.Execute(p, lever, 0);
    const std::vector<std::string> names = UseToolsTestNames(p);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "EActionTurnTo");
    auto* used = dynamic_cast<EActionUse*>(p->GetActionList()->GetLast());
    ASSERT_NE(used, nullptr) << "the use comes last";
    EXPECT_EQ(used->mTarget, lever->mID);
    // Compared exactly: the action is queued with a duration of zero, unlike the shears and the
    // pad, which bring their own working times.
    EXPECT_EQ(used->mDuration, 0.0f);
}

TEST_F(UseToolsTest, RepairTakesDamagedServiceVehiclesAndAircraftOnlyOnTheGround) {
    ECommandRepair repair;
    EPerson* p = Unit(0);
    struct Case {
        int code;
        float health; // share of the maximum
        bool airborne;
        bool accepted;
    } cases[] = {
        {1, 0.5f, false, true},  {1, 1.0f, false, false},  {1, 0.1f, false, false},  {1, 0.11f, false, true},
        {1, 0.99f, false, true}, {0, 0.5f, false, false},  {26, 0.5f, false, false}, {16, 0.5f, false, true},
        {16, 0.5f, true, false}, {301, 0.5f, true, false}, {29, 0.5f, false, false},
    };
    int32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "code " << c.code << " health " << c.health << " airborne " << c.airborne);
        // Each vehicle gets an identifier of its own because the earlier ones stay in the scene
        // for the rest of the test.
        EVehicle* v = Truck(c.code, id++, 300.0f);
        v->mMaxHealth = 1000.0f;
        v->mHealth = 1000.0f * c.health;
        // Lifting the lower edge of the bounding box is what makes the vehicle count as airborne.
        // Code 16 passes on the ground and fails with this one change.
        if (c.airborne) v->mBoxMin.z += 1000.0f;
        EXPECT_EQ(repair.CheckTarget(p, v, 0), c.accepted);
    }
    EVehicle* v = Truck(1, id, 300.0f);
    v->mHealth = v->mMaxHealth * 0.5f;
    EXPECT_FALSE(repair.CheckTarget(p, p, 0));
    ASSERT_TRUE(repair.CheckTarget(p, v, 0));
    repair.Execute(p, v, 0);
    auto* repairing = dynamic_cast<EActionRepair*>(p->GetActionList()->GetLast());
    ASSERT_NE(repairing, nullptr) << "the repair comes last";
    EXPECT_EQ(repairing->mVehicle, v->mID);
}

} // namespace
