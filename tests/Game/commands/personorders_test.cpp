// Entering buildings (the axe at a locked entrance, leaving another building first),
// leading bystanders away with the gloves put on and a dragged hose handed back first,
// and pulling only what holds a trapped person.

#include "Game/actions/equipment/Pull.h"
#include "Game/actions/equipment/UseEquipment.h"
#include "Game/actions/pendingpush.h"
#include "Game/commands/ECommandHouse.h"
#include "Game/commands/ECommandLead.h"
#include "Game/commands/ECommandLift.h"
#include "Game/effects/EFireHose.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommandManager.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using equipmenttest::EquipmentTest;

// Runs the orders given to people against a small hand-made scene and checks what they queue,
// without running any of it. Each test builds units, houses or people through the helpers, asks an
// order's CheckTarget whether it accepts the pair, calls Execute, and then reads the unit's action
// list by name and order. The clock is not advanced here, so states that a finished action would
// leave behind, such as a trailing object or a containing house, are set by hand. The fixture owns
// the hoses and the running mission, and units only point at them, so the teardown order matters.
class PersonOrdersTest : public EquipmentTest {
protected:
    void SetUp() override {
        EquipmentTest::SetUp();
        SetRunningMission(&mission);
        // The pending pushes are reached through a function and not held by the fixture, so they
        // are emptied here to keep an earlier test's entries out of this one.
        PendingPushes().clear();
    }
    // Units hold plain pointers to hoses that the fixture owns, so those pointers are cleared
    // before the hoses are destroyed. The mission is a member as well and stops being the running
    // one before the base class takes the rest of the scene down.
    void TearDown() override {
        for (EGenericObject* o : withHose) o->mHose = nullptr;
        hoses.clear();
        SetRunningMission(nullptr);
        EquipmentTest::TearDown();
    }
    // A building with its entrance door at the ground (locked when asked).
    EOpenHouse* Building(int32_t id, float x, bool locked = false, float entranceHeight = 0.0f) {
        EPrototypeHouse* p = HouseProto();
        // The door goes on the prototype before the house is made from it and placed, so its
        // offset of 200 is the same for every x. A lock value of 17 gives a locked entrance, 0 an
        // open one.
        HouseDoor(p, 1, VisVector_cl(200, 0, entranceHeight), locked ? 17 : 0, 0, true);
        EOpenHouse* house = House(p, id);
        house->SetTransform(VisVector_cl(x, 0, 0, 1.0f), VisMatrix3x3_cl());
        house->mObjectFlags |= EOpenHouse::kFlagAccessible;
        return house;
    }
    // Names run from the head of the list to its tail, so front() is the head action and back()
    // the tail. The result is a snapshot and has to be taken again after another Execute.
    static std::vector<std::string> PersonOrdersNames(EGenericObject* o) {
        std::vector<std::string> names;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next)
            names.push_back(n->value->GetName());
        return names;
    }
    EPerson* Civilian(int32_t id, float x, int role = EPerson::kRoleCivilian) {
        EPerson* p = Add(Proto(role, {}), id);
        Place(p, x);
        return p;
    }
    // The hose's end object is the coupling, which may be a hydrant or a whole vehicle. Ids follow
    // the number of hoses already made: the first is 100, the second 101. The unit is noted so
    // that TearDown can clear its pointer; an object given the same hose by other means must be
    // cleared by its test.
    void GiveHose(EGenericObject* unit, EGenericObject* coupling) {
        hoses.push_back(std::make_unique<EFireHose>(100 + int(hoses.size())));
        unit->mHose = hoses.back().get();
        unit->mHose->SetEndObject(coupling);
        withHose.push_back(unit);
    }
    std::vector<std::unique_ptr<EFireHose>> hoses;
    std::vector<EGenericObject*> withHose;
    EMission mission;
};

TEST_F(PersonOrdersTest, TheAxeIsRefusedAtALockedEntranceAndAnyoneWalksThroughAnOpenOne) {
    ECommandEnterHouse enter;
    EXPECT_EQ(enter.GetDefaultOrderLevel(), 3);
    EXPECT_EQ(enter.mPriority, 110);
    EOpenHouse* locked = Building(500, 1000.0f, true);
    EOpenHouse* open = Building(501, -1000.0f);
    EOpenHouse* high = Building(502, 3000.0f, false, 400.0f);
    EPerson* axe = Unit(512);
    EPerson* empty = Unit(0, 11, 50.0f);
    struct Case {
        EPerson* unit;
        EOpenHouse* house;
        bool accepted;
        const char* what;
    } cases[] = {
        {axe, locked, false, "the axe opens a locked entrance instead"},
        {axe, open, true, "the axe at an open entrance"},
        {empty, locked, true, "empty hands at a locked entrance"},
        {empty, high, false, "an entrance above the ground"},
    };
    // One order object serves all the cases, so an answer must not depend on the pair checked
    // before it.
    for (const Case& c : cases) EXPECT_EQ(enter.CheckTarget(c.unit, c.house, 0), c.accepted) << c.what;
    open->mObjectFlags &= ~EOpenHouse::kFlagAccessible;
    EXPECT_FALSE(enter.CheckTarget(empty, open, 0)) << "not accessible";
    open->mObjectFlags |= EOpenHouse::kFlagAccessible;
    // Only the equipment changes between this refusal and the acceptance below, so the hose alone
    // is what turns the unit away.
    empty->mEquipment = 256;
    EXPECT_FALSE(enter.CheckTarget(empty, open, 0)) << "with the hose";
    empty->mEquipment = 0;

    ASSERT_TRUE(enter.CheckTarget(empty, open, 0));
    EXPECT_FALSE(enter.mLeaveFirst);
    enter.Execute(empty, open, 0);
    std::vector<std::string> names = PersonOrdersNames(empty);
    // Asserted first because size() - 2 would wrap round on a shorter list. Only the last two
    // names are pinned down, which leaves the walk before them free to change.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "EActionTurnTo");
    EXPECT_EQ(names.back(), "EActionEnterHouse");
    EXPECT_EQ(std::find(names.begin(), names.end(), "EActionLeaveHouse"), names.end());

    // Inside the locked building: out through its entrance first.
    empty->ClearActions();
    // The unit now stands in the locked house with empty hands. CheckTarget notes that it must
    // leave and by which house, and the lock does not stop it from going out.
    empty->SetContainingHouse(locked);
    ASSERT_TRUE(enter.CheckTarget(empty, open, 0));
    EXPECT_TRUE(enter.mLeaveFirst);
    EXPECT_EQ(enter.mLeaveHouseId, locked->mID);
    enter.Execute(empty, open, 0);
    names = PersonOrdersNames(empty);
    EXPECT_NE(std::find(names.begin(), names.end(), "EActionLeaveHouse"), names.end());
    EXPECT_EQ(names.back(), "EActionEnterHouse");
    empty->SetContainingHouse(nullptr);
}

TEST_F(PersonOrdersTest, OnlyHealthyBystandersAreLedAwayWithTheGlovesPutOnFirst) {
    ECommandLeadAway lead;
    EXPECT_EQ(uint32_t(lead.mTargetFlags), 0x2a000000u);
    ASSERT_NE(ECommandManager::GetInstance(), nullptr);
    new ECommand("GetGloves");
    // Empty hands, so the gloves still have to be fetched when the order is executed.
    EPerson* medic = Unit(0);
    medic->AssignCommand("GetGloves", true);
    // The toggle a script sets: 1 on, 2 off; on with 4 also set lets the person be led.
    struct Case {
        int role;
        int lifeState;
        int toggle;
        bool accepted;
    } cases[] = {
        {EPerson::kRoleCivilian, EPerson::kHealthy, 0, true},
        {EPerson::kRoleCivilian, EPerson::kInjured, 0, false},
        {EPerson::kRoleGangster, EPerson::kHealthy, 0, false},
        {EPerson::kRoleAnimal, EPerson::kHealthy, 0, false},
        {EPerson::kRoleSquad, EPerson::kHealthy, 0, false},
        {EPerson::kRoleCivilian, EPerson::kHealthy, 1, false},
        {EPerson::kRoleCivilian, EPerson::kHealthy, 2, true},
        {EPerson::kRoleCivilian, EPerson::kHealthy, 1 | 4, true},
    };
    // Each case gets a fresh person, so no state carries over. The eight cases take ids 30 to 37
    // and the bystander below gets 38.
    int32_t id = 30;
    for (const Case& c : cases) {
        EPerson* other = Civilian(id++, 300.0f, c.role);
        other->mLifeState = c.lifeState;
        other->mToggleState = c.toggle;
        EXPECT_EQ(lead.CheckTarget(medic, other, 0), c.accepted)
            << c.role << " " << c.lifeState << " toggle " << c.toggle;
    }
    EPerson* bystander = Civilian(id++, 400.0f);
    // The check goes by the id alone, as no person 77 is added here; -1 means that nobody is being
    // led.
    medic->mLedObjectId = 77;
    EXPECT_FALSE(lead.CheckTarget(medic, bystander, 0)) << "already leading somebody";
    medic->mLedObjectId = -1;
    ASSERT_TRUE(lead.CheckTarget(medic, bystander, 0));
    lead.Execute(medic, bystander, 0);
    const std::vector<std::string> names = PersonOrdersNames(medic);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "EActionGetEquipment") << "the gloves first";
    // Leading away ends in the same action as an arrest, so this name is the expected one for a
    // bystander too.
    EXPECT_EQ(names.back(), "EActionArrestPerson");
    medic->RemoveAllCommands();
}

TEST_F(PersonOrdersTest, ADraggedHoseGoesBackToItsCouplingBeforeTheWalk) {
    ECommandLeadAway lead;
    EPerson* fighter = Unit(256);
    EObject* hydrant = Thing(60, -500.0f);
    GiveHose(fighter, hydrant);
    EPerson* bystander = Civilian(31, 400.0f);
    ASSERT_TRUE(lead.CheckTarget(fighter, bystander, 4));
    // Taken before Execute to compare afterwards. The actions are only queued at that point, so
    // the unit must still hold the very same hose.
    EFireHose* hose = fighter->mHose;
    lead.Execute(fighter, bystander, 4);
    EXPECT_EQ(fighter->mHose, hose) << "the hose link is restored after the walk";
    const std::vector<std::string> names = PersonOrdersNames(fighter);
    ASSERT_GE(names.size(), 2u);
    auto use = std::find(names.begin(), names.end(), "EActionUseEquipment");
    ASSERT_NE(use, names.end());
    EXPECT_EQ(names.back(), "EActionArrestPerson");
    // The find above has already proved that there is at least one such action, so this loop
    // cannot pass by checking nothing. The target is kept as an id, and the 4 given to Execute has
    // to arrive in mDoor.
    for (const EActionList::Node* n = fighter->GetActionList()->GetHead(); n; n = n->next)
        if (auto* handBack = dynamic_cast<EActionUseEquipment*>(n->value)) {
            EXPECT_EQ(handBack->mTarget, hydrant->mID);
            EXPECT_FLOAT_EQ(handBack->mDuration, 10.0f);
            EXPECT_EQ(handBack->mDoor, 4);
        }
}

TEST_F(PersonOrdersTest, AHoseCoupledToAVehicleGoesBackToItsConnectorOrTheOrderIsDropped) {
    ECommandLeadAway lead;
    EPerson* fighter = Unit(256);
    EVehicle* truck = Truck(200, 70, -600.0f);
    auto* gtf = dynamic_cast<EVehicleKindGTF*>(truck->GetKind());
    ASSERT_NE(gtf, nullptr);
    // The hose ends at the truck itself and not at a connector, so the order has to find the
    // connector whose mHose is this same hose.
    GiveHose(fighter, truck);
    EPerson* bystander = Civilian(32, 400.0f);
    // No connector of the truck holds this hose: nothing is pushed.
    ASSERT_TRUE(lead.CheckTarget(fighter, bystander, 0));
    // The target was accepted just before, so the order is dropped in Execute and not in the
    // check.
    lead.Execute(fighter, bystander, 0);
    EXPECT_TRUE(PersonOrdersNames(fighter).empty());
    // Coupled at a connector: back there first, then the walk.
    EObject* connector = Thing(71, -500.0f);
    connector->mHose = fighter->mHose;
    gtf->mConnectors[0] = connector;
    lead.Execute(fighter, bystander, 0);
    const std::vector<std::string> names = PersonOrdersNames(fighter);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "EActionMoveWithHose");
    EXPECT_EQ(names[1], "EActionUseEquipment");
    EXPECT_EQ(names.back(), "EActionArrestPerson");
    // GiveHose did not note the connector, so TearDown would leave its hose pointer dangling; both
    // links are undone here.
    gtf->mConnectors[0] = nullptr;
    connector->mHose = nullptr;
}

TEST_F(PersonOrdersTest, PullingIsOfferedOnlyOverSomethingHoldingATrappedPerson) {
    ECommandPull pull;
    ECommandStopPull stop;
    pull.mTargetFlags = 0; // the pullable flag is the target rules' business
    EPerson* p = Unit(0);
    EObject* car = Thing(61, 300.0f); // a wreck lying about
    EXPECT_FALSE(pull.CheckTargetForCursor(p, car, 0)) << "nobody trapped";
    EVehicle* truck = Truck(0, 40, 500.0f);
    // The truck gets the same two fields as the car does below and is still refused, which shows
    // that being a vehicle decides it and not a lack of somebody trapped.
    truck->mEnclosedPersonName = u"driver";
    truck->mHasEnclosedPerson = true;
    EXPECT_FALSE(pull.CheckTargetForCursor(p, truck, 0)) << "vehicles are not pulled";
    car->mEnclosedPersonName = u"driver";
    car->mHasEnclosedPerson = true;
    EXPECT_TRUE(pull.CheckTargetForCursor(p, car, 0));
    car->mHolderId = 9;
    EXPECT_FALSE(pull.CheckTarget(p, car, 0)) << "held by a crane";
    car->mHolderId = -1;
    ASSERT_TRUE(pull.CheckTarget(p, car, 0));
    pull.Execute(p, car, 0);
    auto* pulling = dynamic_cast<EActionPull*>(p->GetActionList()->GetLast());
    ASSERT_NE(pulling, nullptr);
    EXPECT_EQ(pulling->mTarget, car->mID);
    // Emptied so that the first action found after the stop order cannot be the pull queued here.
    p->GetActionList()->Clear();

    EXPECT_FALSE(stop.CheckGroupVisibility(p));
    EXPECT_FALSE(stop.CheckTarget(p, p, 0)) << "pulls nothing";
    // The queued pull never ran, so the link it would lead to is set by hand. This one id makes
    // the stop order visible, hides the pull order and names the object to let go.
    p->mTrailingObjectId = car->mID;
    EXPECT_TRUE(stop.CheckGroupVisibility(p));
    EXPECT_FALSE(pull.IsAvailableFor(p)) << "one thing at a time";
    ASSERT_TRUE(stop.CheckTarget(p, p, 0));
    stop.Execute(p, p, 0);
    auto* letGo = dynamic_cast<EActionStopPulling*>(p->GetActionList()->GetFirst());
    ASSERT_NE(letGo, nullptr) << "it interrupts what runs";
    EXPECT_EQ(letGo->mObject, car->mID);
    p->GetActionList()->Clear();
    p->mTrailingObjectId = -1;
}

TEST_F(PersonOrdersTest, ALifterHandsADraggedHoseBackFirstAndOneWhoPullsIsRefused) {
    ECommandLift lift;
    mission.SetStatistic("Injured Persons", 1);
    EPerson* fighter = Unit(256);
    EObject* hydrant = Thing(60, -500.0f);
    GiveHose(fighter, hydrant);
    EPerson* hurt = Civilian(31, 400.0f);
    // Being injured is what makes him a target here, whereas leading away refuses such a person.
    hurt->mLifeState = EPerson::kInjured;
    fighter->mTrailingObjectId = 77;
    EXPECT_FALSE(lift.CheckTarget(fighter, hurt, 0)) << "pulling something";
    fighter->mTrailingObjectId = -1;
    ASSERT_TRUE(lift.CheckTarget(fighter, hurt, 0));
    EFireHose* hose = fighter->mHose;
    lift.Execute(fighter, hurt, 0);
    EXPECT_EQ(fighter->mHose, hose);
    const std::vector<std::string> names = PersonOrdersNames(fighter);
    ASSERT_FALSE(names.empty());
    // Searched for anywhere in the list, as walking steps may stand around it; only the lift has a
    // fixed place, at the end.
    EXPECT_NE(std::find(names.begin(), names.end(), "EActionUseEquipment"), names.end())
        << "the hose put down";
    EXPECT_EQ(names.back(), "EActionLiftPerson");
}

} // namespace
