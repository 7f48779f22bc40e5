// Using the equipment in the hand: the axe's cursor by target and its working time, a
// second chainsaw order on the object being sawn, and putting equipment away.

#include "Game/actions/equipment/UseEquipment.h"
#include "Game/commands/ECommandUseEquipment.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommandManager.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

#include <string>

namespace {

using equipmenttest::EquipmentTest;

// Runs four orders for equipment in the hand through IsAvailableFor, CheckTarget and Execute, then
// reads the person's action list or command states to see what the order did. IsAvailableFor asks
// whether the order makes sense for the person at all, CheckTarget judges one clicked object and
// part, and Execute queues the actions. The two helpers walk the linked action list from its head.
// The running mission is shared state that one test points at a local object, so it must be
// cleared before anything else can use it.
class UseEquipmentCommandTest : public EquipmentTest {
protected:
    void TearDown() override {
        // A failed ASSERT leaves a test body before its own reset line. The running mission would
        // then still point at a destroyed local, so it is cleared before the base class takes its
        // world down.
        SetRunningMission(nullptr);
        EquipmentTest::TearDown();
    }
    static std::vector<std::string> UseEquipmentCommandNames(EGenericObject* o) {
        std::vector<std::string> names;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next)
            names.push_back(n->value->GetName());
        return names;
    }
    static EActionUseEquipment* UseEquipmentCommandLast(EGenericObject* o) {
        const EActionList::Node* last = nullptr;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next) last = n;
        // Null comes back both for an empty list and for a last action of another type, so callers
        // assert on the result before they read its fields.
        return last ? dynamic_cast<EActionUseEquipment*>(last->value) : nullptr;
    }
};

class UseEquipmentCommandMission : public EMission {
public:
    // The duration is passed by reference: what is written here replaces the 45 seconds that the
    // same order queues when no mission runs.
    void OnAxeUsed(float& seconds) override { seconds = 60.0f; }
};

TEST_F(UseEquipmentCommandTest, TheAxeCutsACutableObjectInItsWorkingTime) {
    ECommandUseAxe axe;
    EXPECT_EQ(axe.mTargetTypes, 8194);
    EXPECT_EQ(axe.mMarkerSymbol, 57);
    EPerson* p = Unit(512);
    EObject* tree = Thing(60, 300.0f);
    EObject* rock = Thing(61, 400.0f);
    EXPECT_FALSE(axe.IsAvailableFor(p)) << "nothing cutable on the map";
    // This bit is the only change between the refused and the accepted availability check. It is
    // or-ed in so that the flags set by the helper survive.
    tree->mObjectFlags |= 0x200;
    EXPECT_TRUE(axe.IsAvailableFor(p));
    // One cutable object on the map makes the order available, but each target is still judged by
    // its own flag, and the rock never gets it.
    EXPECT_FALSE(axe.CheckTarget(p, rock, 0)) << "not cutable";
    ASSERT_TRUE(axe.CheckTarget(p, tree, 0));
    axe.Execute(p, tree, 0);
    std::vector<std::string> names = UseEquipmentCommandNames(p);
    // The size is unsigned, so taking 2 from a shorter list would wrap round. Three also demands
    // at least one action ahead of the turn and the use.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[names.size() - 2], "EActionTurnTo");
    ASSERT_NE(UseEquipmentCommandLast(p), nullptr);
    EXPECT_FLOAT_EQ(UseEquipmentCommandLast(p)->mDuration, 45.0f);

    UseEquipmentCommandMission mission;
    SetRunningMission(&mission);
    // Only the last action is read afterwards, so the check does not depend on whether the first
    // order's actions are still in the list.
    axe.Execute(p, tree, 0);
    ASSERT_NE(UseEquipmentCommandLast(p), nullptr);
    EXPECT_FLOAT_EQ(UseEquipmentCommandLast(p)->mDuration, 60.0f) << "the mission lengthened it";
    // The mission is a local of this test, and the remaining checks are about the hand alone.
    SetRunningMission(nullptr);

    p->mEquipment = 4;
    EXPECT_FALSE(axe.CheckTarget(p, tree, 0)) << "no axe in the hand";
    EXPECT_FALSE(axe.IsAvailableFor(p));
}

TEST_F(UseEquipmentCommandTest, TheAxeBreaksALockedInnerDoorNamedByTheClickedPart) {
    ECommandUseAxe axe;
    EPerson* p = Unit(512);
    EPrototypeHouse* proto = HouseProto();
    HouseDoor(proto, 1, VisVector_cl(200, 0, 0), 0, 0, true); // the entrance, open
    HouseDoor(proto, 2, VisVector_cl(100, 300, 0), 17);       // locked
    HouseDoor(proto, 3, VisVector_cl(-100, 300, 0));          // open
    EOpenHouse* house = House(proto, 510);
    // Confirms that the lock given to the prototype reached the house, as otherwise the table
    // below would fail for the wrong reason.
    ASSERT_TRUE(house->IsDoorLocked(2));
    struct Row {
        int part;
        // Parts 0 and 9 match no door of this house, and doors 1 and 3 are open, which leaves door
        // 2 as the only part worth an axe.
        bool accepted;
    } rows[] = {{0, false}, {1, false}, {2, true}, {3, false}, {9, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(axe.CheckTarget(p, house, r.part), r.accepted) << "part " << r.part;
    }
    axe.Execute(p, house, 2);
    const std::vector<std::string> names = UseEquipmentCommandNames(p);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[names.size() - 2], "EActionTurnTo");
    EActionUseEquipment* use = UseEquipmentCommandLast(p);
    ASSERT_NE(use, nullptr);
    // The clicked part travels from Execute into the action as its door number, so part 2 gives
    // mDoor 2.
    EXPECT_EQ(use->mDoor, 2);
    EXPECT_FLOAT_EQ(use->mDuration, 7.0f);
}

TEST_F(UseEquipmentCommandTest, ASecondChainsawOrderOnTheSameObjectPushesNothing) {
    ECommandUseChainSaw saw;
    EXPECT_EQ(saw.mTargetFlags, 0x800080);
    EPerson* p = Unit(4);
    EObject* tree = Thing(60, 300.0f);
    EObject* other = Thing(61, -300.0f);
    tree->mObjectFlags |= 0x200;
    other->mObjectFlags |= 0x200;
    EXPECT_TRUE(saw.IsAvailableFor(p));
    EXPECT_FALSE(saw.CheckTarget(p, Thing(62, 600.0f), 0)) << "not cutable";
    ASSERT_TRUE(saw.CheckTarget(p, tree, 0));
    saw.Execute(p, tree, 0);
    ASSERT_NE(UseEquipmentCommandLast(p), nullptr);
    EXPECT_FLOAT_EQ(UseEquipmentCommandLast(p)->mDuration, 10.0f);
    // The names are copied before the repeated order. A second walk, turn and use would make the
    // list longer and break the comparison.
    const std::vector<std::string> before = UseEquipmentCommandNames(p);
    saw.Execute(p, tree, 0);
    EXPECT_EQ(UseEquipmentCommandNames(p), before);
    saw.Execute(p, other, 0);
    ASSERT_NE(UseEquipmentCommandLast(p), nullptr);
    // The repeat is recognised by its target: the same saw and person get a new action as soon as
    // the object's identifier differs.
    EXPECT_EQ(UseEquipmentCommandLast(p)->mTarget, other->mID) << "another object is a new order";
}

TEST_F(UseEquipmentCommandTest, PuttingAwayIsOfferedForEverythingButTheSignAndADrawnPistol) {
    ECommandRemoveEquipment remove;
    EXPECT_EQ(remove.mPriority, 600);
    EXPECT_EQ(std::u16string(remove.mIconName.GetText()), u"drop");
    EPerson* p = Unit(0);
    struct Case {
        int32_t equipment;
        bool holsterEnabled;
        bool offered;
    } cases[] = {{0, false, false},      {1, false, true},  {512, false, true},
                 {0x1000, false, false}, {64, true, false}, {64, false, true}};
    // The holster command as the game's manager knows it (and owns), so that the unit can
    // carry it.
    ASSERT_NE(ECommandManager::GetInstance(), nullptr);
    new ECommand("HolsterWeapon");
    p->AssignCommand("HolsterWeapon", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equipment);
        p->mEquipment = c.equipment;
        p->SetCommandEnabled("HolsterWeapon", c.holsterEnabled);
        EXPECT_EQ(remove.IsAvailableFor(p), c.offered);
        EXPECT_EQ(remove.CheckTarget(p, p, 0), c.offered);
    }
    // The loop ends with 64 in the hand and the holster command off. A plain value is set so that
    // only the choice of target decides the next checks.
    p->mEquipment = 1;
    EXPECT_FALSE(remove.CheckTarget(p, Unit(0, 11, 100.0f), 0)) << "only on himself";
    ASSERT_TRUE(remove.CheckTarget(p, p, 0));
    remove.Execute(p, p, 0);
    // The whole list is compared, so putting equipment away must queue no walk and no turn.
    EXPECT_EQ(UseEquipmentCommandNames(p), std::vector<std::string>{"EActionRemoveEquipment"});
    p->RemoveAllCommands();
}

TEST_F(UseEquipmentCommandTest, TheRoadblockLeavesOnlyThePickOfItsPlace) {
    ECommandUseRoadBlock use;
    EXPECT_EQ(use.mTargetTypes, 16);
    EXPECT_EQ(use.mMarkerSymbol, 39);
    EXPECT_EQ(use.mPriority, 700);
    ASSERT_NE(ECommandManager::GetInstance(), nullptr);
    // One command that has to stay enabled during the pick and one that has to be switched off, so
    // that both effects of Execute can be seen.
    new ECommand("PickUseRoadblockPosition");
    new ECommand("Arrest");
    EPerson* p = Unit(0);
    p->AssignCommand("PickUseRoadblockPosition", true);
    p->AssignCommand("Arrest", true);
    EXPECT_FALSE(use.IsAvailableFor(p)) << "no roadblock in the hand";
    p->mEquipment = 16;
    EXPECT_TRUE(use.IsAvailableFor(p));
    EXPECT_FALSE(use.CheckTarget(p, Unit(0, 11, 100.0f), 0)) << "only on himself";
    ASSERT_TRUE(use.CheckTarget(p, p, 0));
    use.Execute(p, p, 0);
    EXPECT_TRUE(p->IsCommandEnabled("PickUseRoadblockPosition"));
    EXPECT_FALSE(p->IsCommandEnabled("Arrest"));
    // Ending the pick has to give back what Execute switched off, or the person would stay without
    // his other orders.
    p->CancelPickCommands(true);
    EXPECT_TRUE(p->IsCommandEnabled("Arrest")) << "restored when the pick ends";
    p->RemoveAllCommands();
}

} // namespace
