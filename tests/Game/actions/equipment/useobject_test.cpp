// Using objects and repairing vehicles: the timed use and its end, the use of one extra
// update, the animation by the object's height, the bag put down and given back on an
// interruption, the repair's counting and its end, and the saved forms.

#include "Game/actions/equipment/UseObject.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/state/Game.h"
#include "Game/state/Player.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

namespace {

using equipmenttest::EquipmentTest;

class UseObjectTest : public EquipmentTest {
protected:
    // The bag tests create a prototype in the shared manager. Destroying the manager after each
    // test keeps that prototype from being found by the next one.
    void TearDown() override {
        EPrototypeManager::DestroyInstance();
        EquipmentTest::TearDown();
    }
    // The action is pushed before Init, so it is in the list of its owner by the time it is set
    // up. From the push on the list holds it, and a caller must not use the pointer after clearing
    // the list.
    EActionUse* UseOn(EPerson* p, EGenericObject* target, float duration) {
        auto* a = new EActionUse();
        EXPECT_TRUE(p->GetActionList()->Push(0, a));
        EXPECT_TRUE(a->Init(p, target, duration));
        return a;
    }
    // The two names are the animations the use can choose from. mRadius is set after
    // SetBoundingSphere, so it is zero whatever that call leaves in it.
    EPerson* User(int32_t equipment = 0) {
        EPerson* p = Unit(equipment);
        Name(p, {"disarm_mine", "useobjmidloop"});
        p->SetBoundingSphere(p->mPosition, 10.0f, 0.0f, 180.0f);
        p->mRadius = 0.0f;
        return p;
    }
};

TEST_F(UseObjectTest, AUseEndsAtTheFirstStepPastItsDurationAndZeroTakesOneExtraUpdate) {
    EPerson* p = User();
    EObject* device = Thing(30, 50.0f, 200.0f);
    EActionUse* a = UseOn(p, device, 3.0f);
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(a->mState, 3u);
    // The update above started the use. The loop then adds steps - 1 timed updates, which leaves
    // the elapsed time at or below 3, and the update after the loop is the one that passes 3.
    const int steps = StepsToExceed(3.0f);
    for (int i = 1; i < steps; ++i) ASSERT_EQ(a->Update(), kActionContinue) << i;
    EXPECT_LE(a->mElapsed, 3.0f);
    EXPECT_EQ(device->mUserId, p->mID);
    EXPECT_EQ(a->Update(), kActionFinished);
    EXPECT_FLOAT_EQ(a->GetProgress(), 1.0f);

    // Exactly the duration does not end it.
    EActionUse* b = UseOn(p, device, 3.0f);
    b->Update();
    // One more step brings the time to exactly 3. The comparison is strict, so the use goes on for
    // another update; changing it to "reached" would fail here.
    b->mElapsed = 3.0f - step;
    EXPECT_EQ(b->Update(), kActionContinue);

    // The push with a duration takes it; the push without one uses 0.
    p->GetActionList()->Clear();
    auto* pushed = dynamic_cast<EActionUse*>(p->PushActionUse(kPushAppend, device, 2.5f));
    ASSERT_NE(pushed, nullptr);
    EXPECT_FLOAT_EQ(pushed->mDuration, 2.5f);
    auto* plain = dynamic_cast<EActionUse*>(p->PushActionUse(kPushAppend, device));
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->mDuration, 0.0f);
    p->GetActionList()->Clear();

    EActionUse* zero = UseOn(p, device, 0.0f);
    // A duration of zero takes three updates: one to start, one timed update that goes on, and the
    // one that finishes.
    EXPECT_EQ(zero->Update(), kActionContinue);
    EXPECT_EQ(zero->Update(), kActionContinue);
    EXPECT_EQ(zero->Update(), kActionFinished);

    // Out of reach or gone: the list is cleared.
    Place(device, 100.5f);
    EXPECT_EQ(UseOn(p, device, 1.0f)->Update(), kActionClearList);
    EActionUse* gone = UseOn(p, device, 1.0f);
    scene->get()->DeleteActor(device);
    EXPECT_EQ(gone->Update(), kActionClearList);
}

TEST_F(UseObjectTest, AMineOnTheGroundIsDisarmedAndATallObjectWorkedStanding) {
    struct Case {
        float height;
        const char* animation;
    } cases[] = {{20.0f, "disarm_mine"}, {89.0f, "disarm_mine"}, {91.0f, "useobjmidloop"}};
    int32_t id = 30;
    for (const Case& c : cases) {
        EPerson* p = User();
        EObject* thing = Thing(id++, 50.0f, c.height);
        // Both boxes start at height 0, so the tops decide: the person reaches 180 and the object
        // 20, 89 or 91. The last two heights sit on either side of 90, where the animation
        // changes.
        p->mBoxMin = thing->mBoxMin = VisVector_cl(-10, -10, 0);
        p->mBoxMax = VisVector_cl(10, 10, 180);
        thing->mBoxMax = VisVector_cl(10, 10, c.height);
        EActionUse* a = UseOn(p, thing, 1.0f);
        a->Update();
        EXPECT_EQ(Anim(p), c.animation) << c.height;
        p->GetActionList()->Clear();
    }
}

TEST_F(UseObjectTest, TheBagGoesDownAndComesBackAndAnInterruptionGivesItBack) {
    // The bag put on the ground is an object made from this prototype, so the prototype has to
    // exist before the first update of the action.
    ASSERT_NE(GetPrototypeManager()->CreatePrototype(
                  0, u"Equipment", BLWString(u"mod:Prototypes/Objects/Equipment/thwbag.q4p")),
              nullptr);
    EPerson* p = User(EActionUse::kBag);
    EObject* device = Thing(30, 50.0f, 200.0f);
    EActionUse* a = UseOn(p, device, 0.0f);
    EXPECT_EQ(a->Update(), kActionContinue);
    // The first update just notes that a bag is carried. The second makes the bag object and
    // empties the person's hands, which is state 2; a user without a bag went straight to state 3
    // in the test above.
    EXPECT_TRUE(a->mHadBag);
    EXPECT_EQ(a->Update(), kActionContinue);
    ASSERT_NE(a->mBag, nullptr);
    EXPECT_EQ(p->mEquipment, 0);
    EXPECT_NE(a->mBag->mObjectFlags & 0x80000000u, 0u);
    EXPECT_EQ(a->mState, 2u);
    // An interruption now gives the bag back; the bag object goes with the action.
    a->Abort(true);
    EXPECT_EQ(p->mEquipment, EActionUse::kBag);
    EXPECT_NE(a->mBag, nullptr);
    p->GetActionList()->Clear();

    EActionUse* b = UseOn(p, device, 0.0f);
    // An undisturbed use takes the bag up again before it finishes: the object is gone and the
    // equipment is back, both within 20 updates.
    EXPECT_EQ(Run(*b, 20), kActionFinished);
    EXPECT_EQ(b->mBag, nullptr);
    EXPECT_EQ(p->mEquipment, EActionUse::kBag);
}

TEST_F(UseObjectTest, TheUseSavedFormRoundTripsAndPutsTheBagDownAgain) {
    ASSERT_NE(GetPrototypeManager()->CreatePrototype(
                  0, u"Equipment", BLWString(u"mod:Prototypes/Objects/Equipment/thwbag.q4p")),
              nullptr);
    EPerson* p = User(EActionUse::kBag);
    EObject* device = Thing(30, 50.0f, 200.0f);
    EActionUse* a = UseOn(p, device, 4.0f);
    a->Update();
    a->Update();
    // The time is written by hand so that the copy must bring it back from the saved bytes and
    // cannot arrive at it by starting anew.
    a->mElapsed = 1.5f;
    // The factory-made copy has no owner to put a bag down beside.
    auto copy = RoundTrip(*a, nullptr, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mTarget, 30);
    EXPECT_EQ(copy->mElapsed, 1.5f);
    EXPECT_EQ(copy->mDuration, 4.0f);
    EXPECT_TRUE(copy->mHadBag);
    EXPECT_EQ(copy->mState, 2u);
}

TEST_F(UseObjectTest, ARepairCountsEveryUpdateUntilTheVehicleIsWhole) {
    const IndividualScoreTable table;
    game->SetScoreTable(&table);
    game->SetSessionType(3);
    EPerson* p = User(EActionUse::kBag);
    EVehicle* v = Truck(4, 40, 80.0f);
    // UpdateRepair adds 2.5 health a call. The action updates before the vehicle in the loop
    // below, so it sees 90, 92.5, 95 and 97.5 and counts four times, although the health stands at
    // 100 afterwards.
    v->mMaxHealth = 100.0f;
    v->mHealth = 90.0f;
    auto* a = static_cast<EActionRepair*>(p->PushActionRepair(0, v));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_TRUE(v->mRepairing);
    EXPECT_FALSE(v->mCommandsEnabled);
    EXPECT_EQ(p->GetRepairTarget(), v->mID);
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(Count("PlaySample3d mod:Audio/FX/misc/garage.wav"), 1);
    EXPECT_EQ(a->mState, 3);
    Player& player = game->GetPlayer(p->mOwnerPlayer);
    const int before = player.GetCounter(ECS_REPAIR);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a->Update(), kActionContinue);
        v->UpdateRepair();
    }
    EXPECT_EQ(player.GetCounter(ECS_REPAIR) - before, 4) << "health 90, 92.5, 95, 97.5";
    EXPECT_EQ(a->mState, 3);
    // The state changes in the action's own update, so the vehicle being whole has to be seen by
    // one more update before the repair moves on to state 4.
    v->mHealth = 100.5f;
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(a->mState, 4);
    EXPECT_EQ(Run(*a, 10), kActionFinished);
    EXPECT_EQ(p->mEquipment, EActionUse::kBag);
    // Finishing alone does not release the vehicle in this test, because the updates are called
    // directly. Abort clears the repairing mark, gives the commands back and ends the person's
    // link to the vehicle.
    a->Abort(false);
    EXPECT_FALSE(v->mRepairing);
    EXPECT_TRUE(v->mCommandsEnabled);
    EXPECT_FALSE(p->IsRepairing());
    game->SetSessionType(0);
    game->SetScoreTable(nullptr);
}

TEST_F(UseObjectTest, AbortingTheRepairOfACivilCarOrAWreckLeavesItsCommandsOff) {
    // The start of a repair switches the commands off for all three vehicles. The end gives them
    // back just for the first: code 0 and the wreck stay without commands, while the repairing
    // mark goes in each case.
    struct Case {
        int code;
        bool wreck;
        bool enabled;
    } cases[] = {{4, false, true}, {0, false, false}, {4, true, false}};
    int32_t id = 40;
    for (const Case& c : cases) {
        EPerson* p = User();
        EVehicle* v = Truck(c.code, id, 80.0f);
        id += 10;
        v->mWreck = c.wreck;
        auto* a = static_cast<EActionRepair*>(p->PushActionRepair(0, v));
        ASSERT_NE(a, nullptr);
        a->Update();
        EXPECT_FALSE(v->mCommandsEnabled);
        a->Abort(true);
        p->GetActionList()->Clear();
        EXPECT_EQ(v->mCommandsEnabled, c.enabled) << c.code << " " << c.wreck;
        EXPECT_FALSE(v->mRepairing);
        scene->get()->DeleteActor(p);
    }
    // A repair saved and read again keeps its vehicle and state.
    EPerson* p = User();
    EVehicle* v = Truck(4, 90, 80.0f);
    auto* a = static_cast<EActionRepair*>(p->PushActionRepair(0, v));
    // The state is set without running the repair, so no sound has been started and the copy's
    // sound id must still be 0.
    a->mState = 3;
    auto copy = RoundTrip(*a);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mVehicle, 90);
    EXPECT_EQ(copy->mRepairer, p->mID);
    EXPECT_EQ(copy->mState, 3);
    EXPECT_EQ(copy->mSound, 0);
}

} // namespace
