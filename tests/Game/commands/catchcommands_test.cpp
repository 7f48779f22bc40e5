// Catching with the megaphone: the officer's commands narrowed while he catches, even when
// his running action may not be interrupted; releasing stops only the members' following;
// and giving the ladder cannon up only while it is in use.

#include "Game/actions/EActionTag.h"
#include "Game/actions/EActionWait.h"
#include "Game/commands/ECommandCatch.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommandManager.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

#include <string>
#include <vector>

namespace {

using equipmenttest::EquipmentTest;

// Checks the orders around catching with the megaphone and giving up the ladder cannon, by
// comparing enabled commands, follow targets and the first action before and after Execute.
// Catching is a state held in the officer's enabled commands, with a tag action beside it, and
// releasing undoes that state and frees the followers. SetUp registers the commands first, since
// Officer assigns them by name and the tests look them up again through the manager. Officers give
// their commands back at the end of a test.
class CatchCommandsTest : public EquipmentTest {
protected:
    void SetUp() override {
        EquipmentTest::SetUp();
        ASSERT_NE(ECommandManager::GetInstance(), nullptr);
        // The commands as the game's manager knows them (and owns), so that units carry them.
        for (const char* name : {"PutInCar", "MoveTo", "Arrest", "GetMegaphone"}) new ECommand(name);
        new ECommandCatchPerson();
        new ECommandUncatchPerson();
    }
    // Equipment 0x4000 is the megaphone that catching requires. The officer carries both commands
    // to be kept and commands to be switched off, so that the narrowing can be seen from both
    // sides.
    EPerson* Officer() {
        EPerson* p = Unit(0x4000, 10);
        for (const char* name :
             {"PutInCar", "MoveTo", "Arrest", "GetMegaphone", "CatchPerson", "UncatchPerson"})
            p->AssignCommand(name, true);
        return p;
    }
    // Names the action at the head of the list, or gives an empty string when the list is empty,
    // so that a stopped unit can be compared like any other.
    static std::string CatchCommandsFirst(EGenericObject* o) {
        const EActionList::Node* n = o->GetActionList()->GetHead();
        return n ? n->value->GetName() : "";
    }
    ECommand* Find(const char* name) { return ECommandManager::GetInstance()->FindCommand(name); }
};

TEST_F(CatchCommandsTest, CatchingLeavesOnlyPutInCarReleaseAndMoveAndTagsTheOfficer) {
    ECommand* catchPerson = Find("CatchPerson");
    ECommand* uncatch = Find("UncatchPerson");
    ASSERT_NE(catchPerson, nullptr);
    ASSERT_NE(uncatch, nullptr);
    EXPECT_EQ(catchPerson->mMarkerSymbol, 45);
    EXPECT_EQ(catchPerson->mPriority, 700);
    EXPECT_EQ(catchPerson->GetDefaultOrderLevel(), 1);
    EXPECT_EQ(uncatch->GetDefaultOrderLevel(), 3);
    EPerson* officer = Officer();
    EXPECT_TRUE(catchPerson->IsAvailableFor(officer));
    EXPECT_FALSE(uncatch->IsAvailableFor(officer)) << "not catching yet";
    EXPECT_FALSE(catchPerson->CheckTarget(officer, Unit(0, 11, 100.0f), 0)) << "only on himself";
    // From here on one condition at a time is broken and then put right, so each refusal has one
    // cause and the final check on himself succeeds.
    officer->mCarriedPersonId = 11;
    EXPECT_FALSE(catchPerson->IsAvailableFor(officer)) << "hands full";
    officer->mCarriedPersonId = -1;
    // He still holds equipment, just not the megaphone, so empty hands are not what refuses the
    // order.
    officer->mEquipment = 0x800000;
    EXPECT_FALSE(catchPerson->IsAvailableFor(officer)) << "no megaphone";
    officer->mEquipment = 0x4000;
    officer->mInVehicle = 1;
    EXPECT_FALSE(catchPerson->CheckTarget(officer, officer, 0)) << "seated";
    officer->mInVehicle = 0;
    officer->mTransportVehicleId = Truck(6, 40, 300.0f)->mID;
    EXPECT_FALSE(catchPerson->CheckTarget(officer, officer, 0)) << "in a ladder's basket";
    officer->mTransportVehicleId = -1;
    ASSERT_TRUE(catchPerson->CheckTarget(officer, officer, 0));

    catchPerson->Execute(officer, officer, 0);
    for (const char* name : {"PutInCar", "UncatchPerson", "MoveTo"})
        EXPECT_TRUE(officer->IsCommandEnabled(name)) << name;
    for (const char* name : {"Arrest", "GetMegaphone", "CatchPerson"})
        EXPECT_FALSE(officer->IsCommandEnabled(name)) << name;
    // The cast gives null both for an empty list and for a different first action, so the
    // assertion covers the two cases.
    auto* tag = dynamic_cast<EActionTag*>(officer->GetActionList()->GetFirst());
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(std::string(tag->mParameter.GetText()), "magneto");
    // A change of selection ends picks but not catching.
    officer->CancelPickCommands(false);
    EXPECT_FALSE(officer->IsCommandEnabled("Arrest"));
    EXPECT_TRUE(uncatch->IsAvailableFor(officer));
    ASSERT_TRUE(uncatch->CheckTarget(officer, officer, 0));
    // Releasing switches the commands on again, CatchPerson included, which makes a new catch
    // possible.
    uncatch->Execute(officer, officer, 0);
    for (const char* name : {"Arrest", "GetMegaphone", "CatchPerson"})
        EXPECT_TRUE(officer->IsCommandEnabled(name)) << name;
    officer->RemoveAllCommands();
}

TEST_F(CatchCommandsTest, CatchingNarrowsTheCommandsEvenWhenTheTagCannotBePushed) {
    ECommand* catchPerson = Find("CatchPerson");
    EPerson* officer = Officer();
    EAction* busy = officer->PushActionWait(kPushAppend, 10.0f);
    ASSERT_NE(busy, nullptr);
    // An action that cannot be interrupted keeps the tag out of the list: the count stays at one
    // and the wait stays first.
    busy->mInterruptible = false;
    catchPerson->Execute(officer, officer, 0);
    EXPECT_EQ(officer->GetActionList()->GetFirst(), busy) << "the running action stays";
    EXPECT_EQ(officer->GetActionList()->GetCount(), 1);
    // The narrowing must not depend on the tag. Releasing is offered because CatchPerson is
    // disabled, so the officer can still get out of the state.
    EXPECT_FALSE(officer->IsCommandEnabled("Arrest"));
    EXPECT_TRUE(Find("UncatchPerson")->IsAvailableFor(officer)) << "the way back is open";
    officer->RemoveAllCommands();
}

TEST_F(CatchCommandsTest, ReleasingStopsOnlyTheFollowingOfEveryMember) {
    ECommand* uncatch = Find("UncatchPerson");
    EPerson* officer = Officer();
    // A disabled CatchPerson is what marks the officer as catching, so this sets up the state
    // without executing the catch.
    officer->SetCommandEnabled("CatchPerson", false);
    EPerson* waiting = Unit(0, 20, 100.0f);
    EPerson* boarding = Unit(0, 21, 200.0f);
    EPerson* stranger = Unit(0, 22, 300.0f);
    // The officer carries his own id as follow target, like the members of his group, and has to
    // be reset along with them.
    for (EPerson* p : {officer, waiting, boarding}) p->SetFollowTarget(officer->mID);
    stranger->SetFollowTarget(99);
    ASSERT_NE(waiting->PushActionWait(kPushAppend, 5.0f), nullptr);
    ASSERT_NE(stranger->PushActionWait(kPushAppend, 5.0f), nullptr);
    // This member has a different action than the wait. Releasing clears his follow target, but
    // his action has to survive.
    ASSERT_NE(boarding->PushActionTag(kPushAppend, "boarding"), nullptr);
    ASSERT_TRUE(uncatch->CheckTarget(officer, officer, 0));
    uncatch->Execute(officer, officer, 0);
    for (EPerson* p : {officer, waiting, boarding}) EXPECT_EQ(p->GetFollowTarget(), -1) << p->mID;
    EXPECT_EQ(stranger->GetFollowTarget(), 99) << "another officer's group";
    EXPECT_EQ(CatchCommandsFirst(waiting), "") << "a waiting member stops";
    EXPECT_EQ(CatchCommandsFirst(boarding), "EActionTag") << "other orders are left alone";
    EXPECT_EQ(CatchCommandsFirst(stranger), "EActionWait");
    officer->RemoveAllCommands();
}

TEST_F(CatchCommandsTest, TheCannonIsGivenUpOnlyFromTheBasketWhileItIsInUse) {
    ECommandStopUseCannon stop;
    EXPECT_EQ(stop.mTargetTypes, 16);
    EXPECT_FALSE(stop.mShowMarkers);
    EPerson* p = Unit(0);
    EVehicle* ladder = Truck(6, 40, 100.0f);
    // The cannon's state belongs to the vehicle's controller, not to the person, so the test
    // switches it there.
    auto* kind = dynamic_cast<EVehicleKindDLK*>(ladder->GetKind());
    ASSERT_NE(kind, nullptr);
    EXPECT_FALSE(stop.IsAvailableFor(p)) << "not in the basket";
    // The transport vehicle id is what places the person in the basket. The cannon is still off,
    // so being there is not enough.
    p->mTransportVehicleId = ladder->mID;
    EXPECT_FALSE(stop.IsAvailableFor(p)) << "the cannon is off";
    kind->mCannonOn = true;
    EXPECT_TRUE(stop.IsAvailableFor(p));
    EXPECT_FALSE(stop.CheckTarget(p, ladder, 0)) << "only on himself";
    ASSERT_TRUE(stop.CheckTarget(p, p, 0));
    stop.Execute(p, p, 0);
    EXPECT_EQ(CatchCommandsFirst(p), "EActionStopUseCannon");
    EVehicle* engine = Truck(8, 41, 200.0f);
    // The ladder's cannon flag is not touched here. The refusal comes from the vehicle the person
    // is now assigned to.
    p->mTransportVehicleId = engine->mID;
    EXPECT_FALSE(stop.IsAvailableFor(p)) << "a cannon engine has no basket";
}

} // namespace
