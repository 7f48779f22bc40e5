// Fetching equipment: the eight commands' settings, their availability by the source
// statistic, the refusals, the push sequences with and without a connected hose, and
// the grenade taken from the unit's own kit.

#include "Game/actions/equipment/TakeEquipment.h"
#include "Game/commands/ECommandGetEquipment.h"
#include "Game/effects/EFireHose.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

#include <memory>

namespace {

using equipmenttest::EquipmentTest;

// The same bit that the settings table below expects as the source of GetExtinguisher.
constexpr uint32_t kGetEquipmentTestExtinguisherSource = 0x10000;

class GetEquipmentTest : public EquipmentTest {
protected:
    // The query and the running mission are set outside the fixture's own members, so a value left
    // by one test would still be there for the next.
    void TearDown() override {
        SetCommandBarPointedObjectQuery(nullptr);
        SetRunningMission(nullptr);
        EquipmentTest::TearDown();
    }
    // Lists the action names from the head of the queue, so the tests can compare the order of the
    // pushes.
    static std::vector<std::string> GetEquipmentTestNames(EGenericObject* o) {
        std::vector<std::string> names;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next)
            names.push_back(n->value->GetName());
        return names;
    }
    // Returns null for an empty queue or when the last action is of another type. The last one is
    // wanted because bringing back a hose queues an EActionGetEquipment of its own further ahead.
    static EActionGetEquipment* LastTake(EGenericObject* o) {
        const EActionList::Node* last = nullptr;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next) last = n;
        return last ? dynamic_cast<EActionGetEquipment*>(last->value) : nullptr;
    }
    // A fire truck at x carrying the extinguisher source.
    EVehicle* SourceTruck(int32_t id = 40, float x = 300.0f,
                          uint32_t flags = kGetEquipmentTestExtinguisherSource) {
        EVehicle* v = Truck(0, id, x);
        // The bits are added, not assigned, so flags that Truck may have set are kept.
        v->mObjectFlags |= flags;
        return v;
    }
};

TEST_F(GetEquipmentTest, EveryCommandHasItsSettings) {
    struct Row {
        // Each row owns its command through the base class, which lets one table hold eight
        // different classes.
        std::unique_ptr<ECommand> command;
        const char* name;
        const char16_t* icon;
        int types;
        int flags;
        int source;
        int taken;
    };
    // The source bit and the taken bit are separate numbers: the extinguisher is looked for as
    // 0x10000 on the source but held as 1 by the unit. 0x800000 appears in two columns with
    // different roles, as a target flag in seven rows and as the source of the axe. The grenade
    // has neither target flags nor a source.
    Row rows[] = {
        {std::make_unique<ECommandGetAxe>(), "GetAxe", u"axe", 10, 0x800000 | 0x80000 | 0x800, 0x800000, 512},
        {std::make_unique<ECommandGetChainsaw>(), "GetChainsaw", u"chainsaw", 10, 0x800000 | 0x8000 | 0x800,
         0x40000, 4},
        {std::make_unique<ECommandGetExtinguisher>(), "GetExtinguisher", u"extinguisher", 10,
         0x800000 | 0x2000 | 0x800, 0x10000, 1},
        {std::make_unique<ECommandGetFirehose>(), "GetFirehose", u"firehose", 10, 0x800000 | 0x800, 0x80000,
         256},
        {std::make_unique<ECommandGetJumppad>(), "GetJumppad", u"jumppad", 10, 0x800000 | 0x10000 | 0x800,
         0x100000, 8},
        {std::make_unique<ECommandGetRoadBlock>(), "GetRoadBlock", u"roadblock", 10,
         0x800000 | 0x20000 | 0x800, 0x200000, 16},
        {std::make_unique<ECommandGetShears>(), "GetShears", u"cutter", 10, 0x800000 | 0x4000 | 0x800,
         0x20000, 2},
        {std::make_unique<ECommandGetFlashgrenade>(), "GetFlashgrenade", u"grenade", -1, 0, 0, 32},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ECommand& c = *row.command;
        EXPECT_STREQ(c.GetName().GetText(), row.name);
        EXPECT_EQ(std::u16string(c.mIconName.GetText()), std::u16string(row.icon));
        EXPECT_EQ(c.mTargetTypes, row.types);
        EXPECT_EQ(c.mGroup, 100);
        EXPECT_EQ(c.mTargetFlags, row.flags);
        EXPECT_EQ(c.mEquipmentSource, row.source);
        EXPECT_EQ(c.GetDefaultOrderLevel(), -1);
        // The equipment taken is compared only for commands derived from ECommandGetEquipmentBase;
        // a command with another base passes this row without that check.
        if (auto* fetch = dynamic_cast<const ECommandGetEquipmentBase*>(&c))
            EXPECT_EQ(fetch->TakenEquipment(), row.taken);
    }
}

TEST_F(GetEquipmentTest, TheButtonNeedsASourceAndOtherEquipment) {
    ECommandGetExtinguisher get;
    ECommandGetAxe axe;
    EPerson* p = Unit(0);
    EXPECT_FALSE(get.IsAvailableFor(p)) << "no source on the map";
    // One source anywhere on the map is enough; the unit does not have to stand near it.
    EVehicle* truck = SourceTruck();
    EXPECT_TRUE(get.IsAvailableFor(p));
    EXPECT_FALSE(axe.IsAvailableFor(p)) << "no fire-axe source: disabled for everybody";
    // The same truck now serves both commands, since each one looks only for its own bit.
    truck->mObjectFlags |= 0x800000;
    EXPECT_TRUE(axe.IsAvailableFor(p));

    // 1 is the value GetExtinguisher hands out. Holding it blocks a second extinguisher but not
    // the axe.
    p->mEquipment = 1;
    EXPECT_FALSE(get.IsAvailableFor(p)) << "he holds one already";
    EXPECT_TRUE(axe.IsAvailableFor(p));

    p->mEquipment = 0;
    // The source bit stays set, so the burn state alone turns the button off. It is put back below
    // because the later checks need a source that counts.
    truck->mBurnState = EGenericObject::kBurnFull;
    EXPECT_FALSE(get.IsAvailableFor(p)) << "a burnt source does not count";
    truck->mBurnState = EGenericObject::kBurnNormal;

    // A counter stored by the mission is what counts, also when it disagrees.
    EMission mission;
    SetRunningMission(&mission);
    // The truck is still an intact source, yet a stored 0 switches the button off, so the stored
    // number wins over what stands on the map.
    mission.SetStatistic("nb Objects with fireextinguisher", 0);
    EXPECT_FALSE(get.IsAvailableFor(p));
    mission.SetStatistic("nb Objects with fireextinguisher", 2);
    EXPECT_TRUE(get.IsAvailableFor(p));
    // From here on the sources are counted without a mission again, and no pointer to the local
    // mission is left behind when the test ends.
    SetRunningMission(nullptr);

    // Not free: carrying or leading.
    p->mCarriedPersonId = 77;
    EXPECT_FALSE(get.IsAvailableFor(p));
    // -1 means nobody. The value is restored before leading is tried, so that each refusal has a
    // single cause.
    p->mCarriedPersonId = -1;
    p->mLedObjectId = 78;
    EXPECT_FALSE(get.IsAvailableFor(p));
    p->mLedObjectId = -1;
    EXPECT_FALSE(get.IsAvailableFor(truck)) << "only persons fetch equipment";
}

TEST_F(GetEquipmentTest, RefusedTargetsAndUnits) {
    ECommandGetExtinguisher get;
    EPerson* p = Unit(0);
    EVehicle* truck = SourceTruck();
    // Has no source bit, which is what separates it from the accepted truck.
    EVehicle* plain = Truck(0, 41, 500.0f);
    EXPECT_TRUE(get.CheckTarget(p, truck, 0));
    EXPECT_FALSE(get.CheckTarget(p, plain, 0)) << "not a source";
    EXPECT_FALSE(get.CheckTarget(p, p, 0)) << "himself";
    EXPECT_FALSE(get.CheckTarget(p, nullptr, 0)) << "the ground";

    // Each case breaks one condition and then restores it. The second check after the reset proves
    // that the refusal came from that condition and from nothing left over.
    struct Case {
        const char* what;
        void (*set)(EPerson*);
        void (*reset)(EPerson*);
    } cases[] = {
        {"holds an extinguisher", [](EPerson* q) { q->mEquipment = 1; },
         [](EPerson* q) { q->mEquipment = 0; }},
        {"in a vehicle", [](EPerson* q) { q->mInVehicle = 1; }, [](EPerson* q) { q->mInVehicle = 0; }},
        {"carrying", [](EPerson* q) { q->mCarriedPersonId = 77; },
         [](EPerson* q) { q->mCarriedPersonId = -1; }},
        {"leading", [](EPerson* q) { q->mLedObjectId = 78; }, [](EPerson* q) { q->mLedObjectId = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(p);
        EXPECT_FALSE(get.CheckTarget(p, truck, 0));
        c.reset(p);
        EXPECT_TRUE(get.CheckTarget(p, truck, 0));
    }
}

TEST_F(GetEquipmentTest, RoadBlockRefusesAWreckAndFirehoseAPointedObject) {
    ECommandGetRoadBlock roadblock;
    ECommandGetFirehose firehose;
    EPerson* p = Unit(0);
    // Carries the source bits of both the road block and the hose, so one truck can be the target
    // of both commands.
    EVehicle* truck = SourceTruck(40, 300.0f, 0x200000 | 0x80000);
    EXPECT_TRUE(roadblock.CheckTarget(p, truck, 0));
    // The source bit is still set, so the refusal comes from the wreck alone.
    truck->mWreck = true;
    EXPECT_FALSE(roadblock.CheckTarget(p, truck, 0));
    truck->mWreck = false;

    EXPECT_TRUE(firehose.CheckTarget(p, truck, 0));
    // The query is asked again at each check, so installing another one changes the answer at
    // once. One that answers false behaves like having none, as the checks before and after show.
    SetCommandBarPointedObjectQuery([] { return true; });
    EXPECT_FALSE(firehose.CheckTarget(p, truck, 0));
    SetCommandBarPointedObjectQuery([] { return false; });
    EXPECT_TRUE(firehose.CheckTarget(p, truck, 0));

    // 256 is the value GetFirehose hands out. It blocks the road block twice, at the target and
    // already at the button.
    p->mEquipment = 256;
    EXPECT_FALSE(roadblock.CheckTarget(p, truck, 0)) << "a hose in the hands";
    EXPECT_FALSE(roadblock.IsAvailableFor(p));
}

TEST_F(GetEquipmentTest, TheUnitWalksTurnsAndTakesFromTheSource) {
    ECommandGetExtinguisher get;
    EPerson* p = Unit(0);
    EVehicle* truck = SourceTruck();
    ASSERT_TRUE(get.CheckTarget(p, truck, 0));
    get.Execute(p, truck, 0);
    const std::vector<std::string> names = GetEquipmentTestNames(p);
    // The length of the path part is left open. Three is the least that gives a path, a turn and a
    // take, and it keeps the index size - 2 valid.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "EActionFindPath");
    EXPECT_EQ(names[names.size() - 2], "EActionTurnTo");
    EActionGetEquipment* take = LastTake(p);
    ASSERT_NE(take, nullptr);
    // The kind is the equipment value of the command, here 1, and the vehicle is remembered by its
    // id.
    EXPECT_EQ(take->mKind, 1u);
    EXPECT_EQ(take->mVehicleId, truck->mID);
}

TEST_F(GetEquipmentTest, AConnectedHoseIsBroughtBackFirst) {
    ECommandGetAxe axe;
    EPerson* p = Unit(256);
    EVehicle* truck = SourceTruck(40, 300.0f, 0x800000);
    EObject* hydrant = Thing(60, -200.0f, 100.0f);
    // The hose runs from the unit to a hydrant on the side away from the truck, so it has to be
    // dealt with before the walk to the axe.
    EFireHose hose(-1);
    hose.SetStartObject(p);
    hose.SetEndObject(hydrant);
    p->mHose = &hose;
    ASSERT_TRUE(axe.CheckTarget(p, truck, 0));
    axe.Execute(p, truck, 0);
    const std::vector<std::string> names = GetEquipmentTestNames(p);
    // Three actions bring the hose back, and at least a turn and a take must follow for the axe,
    // which makes five. Any path actions lie between the two groups and are not counted.
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(names[0], "EActionMoveWithHose");
    EXPECT_EQ(names[1], "EActionUseEquipment");
    EXPECT_EQ(names[2], "EActionGetEquipment");
    EXPECT_EQ(names[names.size() - 2], "EActionTurnTo");
    EXPECT_EQ(names.back(), "EActionGetEquipment");
    EXPECT_EQ(LastTake(p)->mKind, 512u);
    // The hose is a local object. The queue is emptied and the pointer cleared before it is
    // destroyed, since the unit lives on until the teardown.
    p->ClearActions();
    p->mHose = nullptr;
}

TEST_F(GetEquipmentTest, TheGrenadeComesFromTheOwnKit) {
    ECommandGetFlashgrenade grenade;
    EPerson* p = Unit(0);
    EPerson* other = Unit(0, 11, 100.0f);
    // The targets are the reverse of the extinguisher's: the unit itself and the ground are
    // accepted, while another person is refused.
    EXPECT_FALSE(grenade.CheckTarget(p, other, 0));
    EXPECT_TRUE(grenade.CheckTarget(p, p, 0));
    EXPECT_TRUE(grenade.CheckTarget(p, nullptr, 0));
    EXPECT_TRUE(grenade.IsAvailableFor(p)) << "no statistic is asked";
    grenade.Execute(p, nullptr, 0);
    ASSERT_EQ(GetEquipmentTestNames(p), std::vector<std::string>{"EActionGetEquipment"});
    EXPECT_EQ(LastTake(p)->mKind, 32u);
    // -1 stands for no source vehicle, as the grenade is taken on the spot. The queue therefore
    // holds the take alone, with no path and no turn.
    EXPECT_EQ(LastTake(p)->mVehicleId, -1);

    // 32 is the grenade's own value, so this is the case of holding one already.
    p->mEquipment = 32;
    EXPECT_FALSE(grenade.CheckTarget(p, p, 0));
    EXPECT_FALSE(grenade.IsAvailableFor(p));
    p->mEquipment = 256;
    EXPECT_FALSE(grenade.IsAvailableFor(p)) << "a hose in the hands";
}

} // namespace
