// The equipment that changes the world: the hose coupled to and taken off hydrants and
// hose trucks, the redirect to a better point for the fire fought, the roadblock and the
// barrier tape rolled out, and the jump pad laid in front of an open house.

#include "Game/actions/equipment/Jumppad.h"
#include "Game/actions/equipment/UseEquipment.h"
#include "Game/actions/rescue/Extinguish.h"
#include "Game/effects/EFireHose.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

#include <cmath>

namespace {

using equipmenttest::EquipmentTest;

// Couples, lays and takes up equipment by pushing use actions onto a person and calling Update by
// hand, so that the state between two steps can be checked. Use makes the action, Hydrant and
// HoseTruck supply the coupling points, and ByPrototype finds what an action put into the scene.
// In the hose tests the state travels in a point's mHoseConnected: -1 is free, a person's id is a
// reservation, 1 is coupled, and 0 is what uncoupling leaves. The placing tests must register
// their prototypes through Proto first, since without them nothing is laid.
class LayingTest : public EquipmentTest {
protected:
    void TearDown() override {
        // The shapes are built on actors of the scene, so they are freed before the base class
        // takes its fixture down.
        shapes.clear();
        // The manager is a singleton and outlives the fixture. Destroying it keeps the paths
        // registered through Proto out of the next test, which matters where a test expects
        // nothing to be laid.
        EPrototypeManager::DestroyInstance();
        EquipmentTest::TearDown();
    }
    // Null comes back when the push refuses the action, as for a house that already has a jump
    // pad, and the cast keeps it null so that callers can check it. The action lives in the
    // person's action list, and clearing that list ends it.
    EActionUseEquipment* Use(EPerson* p, EGenericObject* target, float duration = 1.0f, int32_t door = 0) {
        return static_cast<EActionUseEquipment*>(
            p->PushActionUseEquipmentOnObject(0, target, door, duration));
    }
    EObject* Hydrant(int32_t id, float x, float y = 0.0f) {
        EObject* o = Thing(id, x, 80.0f, y);
        o->mIsHydrant = true;
        return o;
    }
    // A hose truck at (x, 0) whose four connectors stand at the x offsets given.
    EVehicle* HoseTruck(int32_t id, float x, const float (&connectors)[4]) {
        EVehicle* v = Truck(200, id, x);
        auto* kind = dynamic_cast<EVehicleKindGTF*>(v->GetKind());
        EXPECT_NE(kind, nullptr);
        // The connectors take the four ids after the truck's, so a truck with id 40 also uses 41
        // to 44 and the caller must keep those free. Offsets are added to the truck's x: with the
        // truck at 100, an offset of -80 puts the connector at 20.
        for (int i = 0; i < 4; ++i) kind->mConnectors[i] = Thing(id + 1 + i, x + connectors[i], 50.0f);
        return v;
    }
    static EVehicleKindGTF* Kind(EVehicle* v) { return dynamic_cast<EVehicleKindGTF*>(v->GetKind()); }
    static void Proto(const char16_t* path) {
        // A failed ASSERT returns from this function only; the test that called it runs on.
        ASSERT_NE(GetPrototypeManager()->CreatePrototype(0, u"Equipment", BLWString(path)), nullptr);
    }
    // Gives the first match in the scene's order, or null. Two objects of one prototype cannot be
    // told apart this way; the barrier tape test therefore uses the count and the id stored in the
    // action.
    EGenericObject* ByPrototype(const char16_t* path) {
        for (auto* n = scene->get()->mObjects.First(); n; n = scene->get()->mObjects.Next(n)) {
            auto* o = static_cast<EGenericObject*>(n->GetValue());
            if (o && o->mPrototype && o->mPrototype->GetFilePath() == BLWString(path)) return o;
        }
        return nullptr;
    }
    int CountByPrototype(const char16_t* path) {
        int count = 0;
        for (auto* n = scene->get()->mObjects.First(); n; n = scene->get()->mObjects.Next(n)) {
            auto* o = static_cast<EGenericObject*>(n->GetValue());
            // The && chain yields a bool, so a match adds 1, and an empty entry or an object
            // without a prototype adds 0.
            count += o && o->mPrototype && o->mPrototype->GetFilePath() == BLWString(path);
        }
        return count;
    }
    // A collision shape owned by the actor, for the scripted route finder's answers.
    ECollisionObject* ShapeOf(Actor* owner) {
        struct Shape : ECollisionObject {
            using ECollisionObject::ECollisionObject;
            bool IsConcave() const override { return false; }
            VisVector_cl GetBoundsMin() override { return {}; }
            VisVector_cl GetBoundsMax() override { return {}; }
        };
        // The vector owns the shape and the caller gets a plain pointer. Growing the vector moves
        // the unique_ptr but not the shape, so pointers given out earlier stay valid until
        // TearDown.
        shapes.push_back(std::make_unique<Shape>(owner, true));
        return shapes.back().get();
    }
    std::vector<std::unique_ptr<ECollisionObject>> shapes;
};

// The limit is inclusive: 50 couples and 50.1 clears the list. Door -1 couples just as door 0
// does, but leaves the hose without its centre anchor.
TEST_F(LayingTest, AFreeHydrantIsCoupledWithinFiftyAndReservedUntilThen) {
    struct Case {
        float distance;
        int32_t door;
        int32_t result;
    } cases[] = {{50.0f, 0, kActionFinished}, {50.0f, -1, kActionFinished}, {50.1f, 0, kActionClearList}};
    // Person ids of 100, 110 and 120 cannot be mistaken for the marks -1, 0 and 1. The step of 10
    // also keeps clear of the actors of earlier cases, which stay in the scene.
    int32_t id = 100;
    for (const Case& c : cases) {
        EPerson* p = Unit(256, id);
        EObject* hydrant = Hydrant(id + 1, c.distance);
        id += 10;
        EActionUseEquipment* a = Use(p, hydrant, 1.0f, c.door);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(hydrant->mHoseConnected, p->mID) << "Init reserves the hydrant for the person";
        EXPECT_EQ(a->Update(), c.result) << c.distance;
        if (c.result == kActionFinished) {
            ASSERT_NE(p->mHose, nullptr);
            EXPECT_EQ(p->mHose, hydrant->mHose);
            EXPECT_EQ(p->mHose->GetEndObject(), hydrant);
            EXPECT_EQ(p->mHose->mCentreAnchor, c.door >= 0);
            EXPECT_EQ(hydrant->mHoseConnected, 1);
            EXPECT_EQ(p->mEquipment, 256);
        }
        p->GetActionList()->Clear();
        // The action is gone: a point reserved but never coupled is free again.
        EXPECT_EQ(hydrant->mHoseConnected, c.result == kActionFinished ? 1 : -1) << c.distance;
    }
}

// User 1 stands for a coupled hose and 77 for another person's reservation. Person 10 gets an
// action in both cases, but neither its start nor its end may touch the mark; otherwise the
// release on Clear would free a point that this person never held.
TEST_F(LayingTest, AHydrantInUseIsNotReserved) {
    EPerson* p = Unit(256, 10);
    for (int32_t user : {1, 77}) {
        EObject* hydrant = Hydrant(20 + user, 30.0f);
        hydrant->mHoseConnected = user;
        ASSERT_NE(Use(p, hydrant), nullptr);
        EXPECT_EQ(hydrant->mHoseConnected, user);
        p->GetActionList()->Clear();
        EXPECT_EQ(hydrant->mHoseConnected, user) << "someone else's claim stays";
    }
}

// One and the same action couples and uncouples: used by a person whose hose ends at the target,
// it takes the hose off.
TEST_F(LayingTest, TheHoseIsUncoupledAtTheHydrantItEndsAtWithinFiveHundred) {
    for (float distance : {500.0f, 500.5f}) {
        EPerson* p = Unit(256, 10);
        EObject* hydrant = Hydrant(11, 20.0f);
        ASSERT_EQ(Use(p, hydrant)->Update(), kActionFinished);
        // The id is kept because a successful uncoupling destroys the hose, and a lookup by id
        // needs no pointer to it.
        const int32_t hoseId = p->mHose->GetID();
        // The range is measured from the hydrant at x 20, so the person stands at 520 and then at
        // 520.5.
        Place(p, 20.0f + distance);
        EActionUseEquipment* a = Use(p, hydrant);
        EXPECT_EQ(a->Update(), distance <= 500.0f ? kActionFinished : kActionClearList);
        if (distance <= 500.0f) {
            EXPECT_EQ(hydrant->mHoseConnected, 0);
            EXPECT_EQ(scene->get()->FindHose(hoseId), nullptr);
            EXPECT_EQ(p->mHose, nullptr);
            EXPECT_EQ(hydrant->mHose, nullptr);
        } else {
            EXPECT_NE(scene->get()->FindHose(hoseId), nullptr);
        }
        // After the failed uncoupling the hose still exists and has to go here. Both actors go
        // too, because ids 10 and 11 are used again in the next pass.
        scene->get()->RemoveHose(hoseId);
        p->GetActionList()->Clear();
        scene->get()->DeleteActor(hydrant);
        scene->get()->DeleteActor(p);
    }
}

// With the truck at 100 the connectors stand at x 10, 200, 220 and 20, and the person at 0.
// Coupling at 200 although 20 is free shows that a reservation outranks distance.
TEST_F(LayingTest, OnAHoseTruckTheReservedConnectorWinsAndCouplingClearsTheTruck) {
    EPerson* p = Unit(256, 10);
    // Connector 0 is taken, 3 is nearest the person; Init reserves the first free one (1).
    EVehicle* truck = HoseTruck(40, 100.0f, {-90.0f, 100.0f, 120.0f, -80.0f});
    Kind(truck)->GetConnector(0)->mHoseConnected = 1;
    EGenericObject* reserved = Kind(truck)->GetConnector(1);
    // The long wait gives the truck something to do, so the empty list after the coupling shows
    // that its actions were cleared.
    truck->PushActionWait(0, 100.0f);
    EActionUseEquipment* a = Use(p, truck);
    EXPECT_EQ(reserved->mHoseConnected, p->mID);
    EXPECT_EQ(Kind(truck)->GetConnector(3)->mHoseConnected, -1);
    EXPECT_EQ(a->Update(), kActionFinished);
    ASSERT_NE(p->mHose, nullptr);
    EXPECT_EQ(p->mHose->GetEndObject(), reserved);
    EXPECT_EQ(reserved->mHoseConnected, 1);
    // A truck's connector gets no centre anchor even with door 0, where a hydrant would.
    EXPECT_FALSE(p->mHose->mCentreAnchor);
    EXPECT_TRUE(truck->GetActionList()->IsEmpty());
    EXPECT_EQ(Count("PlaySample3d mod:Audio/FX/equipment/hosecoupling.wav"), 1);

    // A person holding a hose uncouples it at the truck when its end is within 500.
    const int32_t hoseId = p->mHose->GetID();
    EXPECT_EQ(Use(p, truck)->Update(), kActionFinished);
    EXPECT_EQ(scene->get()->FindHose(hoseId), nullptr);
}

TEST_F(LayingTest, WithoutAReservationTheNearestFreeConnectorIsTakenUpTo250) {
    for (float offset : {250.0f, 250.5f}) {
        EPerson* p = Unit(256, 10);
        // Connectors 0 and 1 are taken; 3 is nearer than 2.
        EVehicle* truck = HoseTruck(40, 0.0f, {10.0f, 10.0f, 400.0f, offset});
        Kind(truck)->GetConnector(0)->mHoseConnected = 1;
        Kind(truck)->GetConnector(1)->mHoseConnected = 55;
        // Init reserved the first free one (2); the nearest free one is still 3 unless reserved.
        Kind(truck)->GetConnector(2)->mHoseConnected = 55;
        // Three connectors are marked as taken by now, so the one at the tested offset is the only
        // one left to couple. 250 is still in range, 250.5 is not.
        EActionUseEquipment* a = Use(p, truck);
        const int32_t result = a->Update();
        if (offset <= 250.0f) {
            EXPECT_EQ(result, kActionFinished);
            ASSERT_NE(p->mHose, nullptr);
            EXPECT_EQ(p->mHose->GetEndObject(), Kind(truck)->GetConnector(3));
            scene->get()->RemoveHose(p->mHose->GetID());
        } else {
            EXPECT_EQ(result, kActionClearList) << "too far and no fire to redirect for";
        }
        p->GetActionList()->Clear();
        // The connectors are reached through the truck's kind, so they must be deleted before the
        // truck.
        for (int i = 0; i < 4; ++i) scene->get()->DeleteActor(Kind(truck)->GetConnector(i));
        scene->get()->DeleteActor(truck);
        scene->get()->DeleteActor(p);
    }
}

// The distance to the fire counts double, which favours points close to it: the hydrant at 900
// costs 2 x 100 + 900 = 1100, the one at 700 costs 2 x 300 + 700 = 1300.
TEST_F(LayingTest, TheRedirectTakesTheLowestCostPointForTheFireFought) {
    EPerson* p = Unit(256, 10);
    EObject* fire = Thing(20, 1000.0f);
    // Costs 2 x to the fire + to the person: 1300 (nearest the person), 1150 (nearest the
    // fire), 1100 and its mirror 1100 (met later, it keeps out).
    EObject* nearPerson = Hydrant(31, 700.0f);
    Hydrant(32, 1050.0f);
    EObject* best = Hydrant(33, 900.0f);
    EObject* mirror = Hydrant(34, 900.0f);
    // At 2 x 10 + 990 = 1010 this hydrant would be the cheapest, so the test fails if points in
    // use are not left out.
    EObject* busy = Hydrant(35, 990.0f);
    busy->mHoseConnected = 1;
    (void)mirror;
    // A hydrant that already has a hose, far from the person: the use redirects.
    EObject* taken = Hydrant(40, 300.0f);
    EPerson* other = Unit(256, 41, 300.0f);
    ASSERT_EQ(Use(other, taken)->Update(), kActionFinished);
    EXPECT_EQ(nearPerson->mHoseConnected, -1);

    EActionUseEquipment* a = Use(p, taken);
    auto* extinguish = new EActionExtinguish();
    // The redirect learns of the fire from this action, so it must be in the person's list before
    // Update runs. Without it the same use clears the list, as the end of the test shows.
    ASSERT_TRUE(p->GetActionList()->Push(0, extinguish));
    ASSERT_TRUE(extinguish->Init(p, fire, 1.0f));
    EXPECT_EQ(a->Update(), kActionFinished);
    // A walk to the best point, then the use of the hose there, both before the rest.
    ASSERT_GE(p->GetActionList()->GetCount(), 3);
    // The walk is the first entry, so the use comes second. It keeps the duration of the use it
    // replaces.
    auto* use = dynamic_cast<EActionUseEquipment*>(p->GetActionList()->GetSecond());
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->mTarget, best->mID);
    EXPECT_EQ(use->mDuration, 1.0f);

    // Without a fire being fought there is nowhere to redirect to.
    p->GetActionList()->Clear();
    EXPECT_EQ(Use(p, taken)->Update(), kActionClearList);
    p->GetActionList()->Clear();
    scene->get()->RemoveHose(other->mHose->GetID());
}

// Four Updates carry the action through its states. The first creates both objects hidden and
// leaves state 1, the second plays the animation and leaves 3, the third takes the equipment from
// the person and shows the roll-out in state 4, and the fourth swaps the roll-out for the laid
// roadblock.
TEST_F(LayingTest, TheRoadblockIsRolledOutInFrontOfThePerson) {
    Proto(u"mod:Prototypes/Objects/Equipment/roadblock02.q4p");
    Proto(u"mod:Prototypes/Objects/Equipment/roadblock.q4p");
    EPerson* p = Unit(16);
    Name(p, {"putobj03"});
    EObject* spot = Thing(30, 80.0f);
    EActionUseEquipment* a = Use(p, spot, 3.0f);
    EXPECT_EQ(a->Update(), kActionContinue);
    // The message does not stop the action: the Update that wrote it still returned
    // kActionContinue.
    EXPECT_TRUE(ConsoleHas("?no path found for roadblock use.")) << "not at a point";
    EGenericObject* placed = ByPrototype(u"mod:Prototypes/Objects/Equipment/roadblock02.q4p");
    EGenericObject* rollOut = ByPrototype(u"mod:Prototypes/Objects/Equipment/roadblock.q4p");
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(rollOut, nullptr);
    EXPECT_TRUE(placed->mHidden);
    EXPECT_TRUE(rollOut->mHidden);
    EXPECT_EQ(placed->mLedObjectId, p->mID);
    EXPECT_EQ(placed->mHeightOffset, 10.0f);
    EXPECT_FLOAT_EQ(rollOut->mPosition.x, placed->mPosition.x);
    EXPECT_EQ(a->mPlacingState, 1u);
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(Anim(p), "putobj03");
    EXPECT_EQ(a->mPlacingState, 3u);
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(p->mEquipment, 0) << "put down";
    EXPECT_FALSE(rollOut->mHidden);
    EXPECT_TRUE(placed->mHidden);
    // The equipment is already spent and the laid roadblock not yet shown, so an interruption here
    // would leave the work half done.
    EXPECT_FALSE(a->mInterruptible);
    EXPECT_EQ(Count("PlaySample3d mod:/Audio/FX/equipment/Roadblock01.wav"), 1);
    EXPECT_EQ(a->mPlacingState, 4u);
    EXPECT_EQ(a->Update(), kActionFinished);
    EXPECT_FALSE(placed->mHidden);
    EXPECT_EQ(ByPrototype(u"mod:Prototypes/Objects/Equipment/roadblock.q4p"), nullptr);
    // The action gives up the id when it finishes, and the Clear that follows must leave the laid
    // object standing.
    EXPECT_EQ(a->mPlacedObjectId, -1);
    p->GetActionList()->Clear();
    EXPECT_EQ(ByPrototype(u"mod:Prototypes/Objects/Equipment/roadblock02.q4p"), placed)
        << "the laid roadblock outlives the action";
}

// The point lies at y 300, so a person facing along x has to make a quarter turn to (0, 1). The
// router's answer decides whether the turn is kept or (1, 0) comes back.
TEST_F(LayingTest, ARoadblockAtAPointFacesItUnlessThePersonCannotTurnThere) {
    for (bool free : {true, false}) {
        EPerson* p = Unit(16);
        // Captured by value, because the callback stays in the router after this pass and its loop
        // variable are gone.
        router->freePosition = [free](Actor*, VisVector_cl&) { return free; };
        auto* a = static_cast<EActionUseEquipment*>(
            p->PushActionUseEquipmentAtPoint(0, VisVector_cl(0, 300, 0, 1), 3.0f));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Update(), kActionContinue);
        const VisVector_cl facing = p->mRotation.GetColumn(0);
        if (free) {
            EXPECT_NEAR(facing.y, 1.0f, 1e-5f) << "turned to the point";
        } else {
            EXPECT_NEAR(facing.x, 1.0f, 1e-5f) << "the old rotation again";
            EXPECT_TRUE(ConsoleHas("?Could not rotate owner to face against path dir"));
        }
        EXPECT_EQ(router->freeSteps.back(), 10.0f);
        EXPECT_EQ(a->Update(), kActionFinished) << "without prototypes nothing is laid";
        p->GetActionList()->Clear();
        scene->get()->DeleteActor(p);
    }
}

// The target is the person itself. Both tapes come from one prototype path, so the count marks the
// stage: 2 after the first Update, 1 once the action has finished.
TEST_F(LayingTest, TheBarrierTapeTurnsThePersonAndLeavesTheFinalTapeShown) {
    Proto(u"mod:Prototypes/Objects/Equipment/barrier_tape2.q4p");
    EPerson* p = Unit(0x1000000);
    EActionUseEquipment* a = Use(p, p, 3.0f);
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(CountByPrototype(u"mod:Prototypes/Objects/Equipment/barrier_tape2.q4p"), 2);
    // A quarter turn: the person now faces along the old y axis one way or the other.
    EXPECT_NEAR(std::fabs(p->mRotation.GetColumn(0).x), 0.0f, 1e-5f);
    // Looked up while the action still holds the id; the checks after the finish rely on this
    // pointer.
    EGenericObject* placed = scene->get()->FindObject(a->mPlacedObjectId);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->mLedObjectId, p->mID);
    EXPECT_EQ(Run(*a, 10), kActionFinished);
    EXPECT_FALSE(placed->mHidden);
    EXPECT_EQ(CountByPrototype(u"mod:Prototypes/Objects/Equipment/barrier_tape2.q4p"), 1);
    EXPECT_EQ(p->mEquipment, 0);
}

TEST_F(LayingTest, AJumpPadIsLaidWhereNothingButThePersonStands) {
    // Both are needed: the inflated pad is created only to test the place for collisions, and the
    // packed one is what stays in front of the house.
    Proto(EActionJumppadBlowup::kInflatedPad);
    Proto(EActionJumppadBlowup::kPackedPad);
    EOpenHouse* house = House(HouseProto());
    EObject* crate = Thing(70, 500.0f);
    EPerson* p = Unit(8);
    Name(p, {"putobj03"});
    bool blocked = true;
    router->collisions = [&](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, ECollisionSet& result) {
        // The person's own shape is reported in both runs. The second run succeeds in spite of it,
        // so the crate alone causes the refusal in the first.
        result.insert(ShapeOf(p));
        if (blocked) result.insert(ShapeOf(crate));
    };
    EActionUseEquipment* a = Use(p, house, 3.0f);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->mInterruptible);
    EXPECT_EQ(a->Update(), kActionClearList) << "the crate is in the way";
    EXPECT_EQ(ByPrototype(EActionJumppadBlowup::kInflatedPad), nullptr) << "the test pad is gone";
    p->GetActionList()->Clear();

    // The callback holds this variable by reference, so the router's answer changes without a new
    // callback.
    blocked = false;
    a = Use(p, house, 3.0f);
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(Anim(p), "putobj03");
    EXPECT_EQ(ByPrototype(EActionJumppadBlowup::kInflatedPad), nullptr);
    EXPECT_EQ(a->Update(), kActionFinished);
    EXPECT_EQ(p->mEquipment, 0x200000) << "gloves";
    EGenericObject* pad = ByPrototype(EActionJumppadBlowup::kPackedPad);
    ASSERT_NE(pad, nullptr);
    // The laid pad carries an action of its own, which knows the house by id and not by pointer.
    auto* blowup = dynamic_cast<EActionJumppadBlowup*>(pad->GetActionList()->GetFirst());
    ASSERT_NE(blowup, nullptr);
    EXPECT_EQ(blowup->mHouse, house->mID);
    EXPECT_EQ(house->mJumppadState, EOpenHouse::kJumppadPlaced);
    p->GetActionList()->Clear();
    // A house with a pad refuses the next one.
    p->mEquipment = 8;
    // The person holds 8 again instead of the gloves, so the refusal comes from the state of the
    // house and not from missing equipment.
    EXPECT_EQ(Use(p, house, 3.0f), nullptr);
}

} // namespace
