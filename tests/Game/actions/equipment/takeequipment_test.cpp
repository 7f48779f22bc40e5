// Taking and putting back equipment: the table of kinds, direct and vehicle takes with
// their doors and timing, the refusals, putting down with its animations, the dropped
// object's six seconds, an object following the equipment, and the saved forms.

#include "Game/actions/EActionWait.h"
#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/actions/equipment/TakeEquipment.h"
#include "Game/actions/rescue/Extinguish.h"
#include "Game/effects/EFireObject.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "platform/engine/ventity.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

#include <cstring>

namespace {

using equipmenttest::EquipmentTest;

// Base for the tests of taking, putting down and following equipment. The persons and trucks come
// from the base class, and the actions are mostly stepped one Update at a time, so that door,
// hands and animations can be checked between steps. Prototypes for dropped objects are registered
// only by the tests that need them, because without one nothing is left on the ground.
class TakeEquipmentTest : public EquipmentTest {
protected:
    void TearDown() override {
        EPrototypeManager::DestroyInstance();
        EquipmentTest::TearDown();
    }
    // An equipment prototype that the dropped object is made of.
    static void DroppedPrototype(const char16_t* path) {
        // An ASSERT in a helper only leaves the helper: the test reports the failure but runs on.
        ASSERT_NE(GetPrototypeManager()->CreatePrototype(0, u"Equipment", BLWString(path)), nullptr);
    }
    EGenericObject* FindByName(const char16_t* name) {
        // The search takes narrow text, and the converted string lives until the whole expression
        // has been evaluated. The result is null if nothing has the name or if what was found is
        // of another type.
        return dynamic_cast<EGenericObject*>(
            scene->get()->FindPlainObjectByName(BLWString(name).ToNarrow().GetText()));
    }
    // Compared before and after an action to show that it left nothing in the scene, whatever the
    // name.
    size_t ObjectCount() { return size_t(scene->get()->mObjects.GetCount()); }
};

TEST_F(TakeEquipmentTest, TheTableHasEveryKindWithItsModelAndDroppedObject) {
    EXPECT_EQ(equipment::KindCount(), 25);
    // A null prototype in a row stands for a kind that leaves no object behind; such a row gives
    // no object name to compare.
    struct Row {
        uint32_t value;
        const char* model;
        const char* prototype;
        const char* name;
    } rows[] = {
        {1, "fireextinguisher.MODEL", "mod:Prototypes/Objects/Equipment/fireextinguisher.q4p",
         "fireextinguisher"},
        {8, "jumppad01.MODEL", "mod:Prototypes/Objects/Equipment/jumppad01.q4p", "jumppad"},
        {256, "firehose01.MODEL", "mod:Prototypes/Objects/Equipment/firehose01.q4p", "firehose01"},
        {1024, "emcase.MODEL", "mod:Prototypes/Objects/Equipment/emcase.q4p", "emcase"},
        {2048, "starterflag.MODEL", nullptr, nullptr},
        {8192, "thwbag.MODEL", "mod:Prototypes/Objects/Equipment/thwbag.q4p", "thwbag"},
        {0x200000, "", nullptr, nullptr},
        {0x1000000, "barriertape_01.MODEL", "mod:Prototypes/Objects/Equipment/barrier_tape2.q4p",
         "barriertape"},
        {0x2000000, "m04_welding_grip_01.MODEL", nullptr, nullptr},
    };
    for (const Row& row : rows) {
        const equipment::Kind* kind = equipment::FindKind(row.value);
        ASSERT_NE(kind, nullptr) << row.value;
        EXPECT_STREQ(kind->model, row.model);
        if (row.prototype) {
            EXPECT_STREQ(kind->prototype, row.prototype);
            EXPECT_STREQ(kind->objectName, row.name);
        } else {
            EXPECT_EQ(kind->prototype, nullptr) << row.value;
        }
    }
    // The value has to match a kind as a whole, not bit by bit: 3 contains 1, which is in the
    // table, and is still not found. Zero and single bits without an entry give null too.
    for (uint32_t value : {0u, 3u, 0x100000u, 0x4000000u})
        EXPECT_EQ(equipment::FindKind(value), nullptr) << value;
    int vehicleKinds = 0;
    for (int i = 0; i < equipment::KindCount(); ++i)
        vehicleKinds += equipment::IsVehicleEquipment(equipment::KindAt(i).value);
    // Seven in the whole table, together with the seven values named below, leaves no room for
    // another kind that counts as vehicle equipment.
    EXPECT_EQ(vehicleKinds, 7);
    for (uint32_t value : {1u, 2u, 4u, 8u, 16u, 256u, 512u})
        EXPECT_TRUE(equipment::IsVehicleEquipment(value));
}

TEST_F(TakeEquipmentTest, VehicleEquipmentNeedsAVehicleUnlessTakenDirectly) {
    EPerson* p = Unit(0);
    // 4 is vehicle equipment, and this form names no vehicle, so the push is refused and nothing
    // reaches the list.
    EXPECT_EQ(p->PushActionGetEquipment(0, 4), nullptr) << "a chainsaw comes out of a vehicle";
    EXPECT_EQ(p->PushActionGetEquipment(0, 0), nullptr);
    EXPECT_EQ(p->PushActionGetEquipmentFromObject(0, nullptr, 4), nullptr) << "no vehicle to take it from";
    EXPECT_FALSE(p->HasActions());

    // The last argument makes the take a direct one: it is accepted without a vehicle, skips the
    // door and starts in kTake.
    auto* direct =
        static_cast<EActionGetEquipment*>(p->PushActionGetEquipmentFromObject(0, nullptr, 4, true));
    ASSERT_NE(direct, nullptr);
    EXPECT_FALSE(direct->mInterruptible);
    EXPECT_EQ(direct->mState, EActionGetEquipment::kTake);
    EXPECT_EQ(direct->mVehicleId, -1);
    EXPECT_FALSE(direct->mFromVehicle);
    EXPECT_EQ(direct->Update(), kActionFinished) << "given at once";
    EXPECT_EQ(p->mEquipment, 4);

    // Other kinds are taken directly with the first form, the old equipment put away.
    p->ClearActions();
    auto* megaphone = static_cast<EActionGetEquipment*>(p->PushActionGetEquipment(0, 0x4000));
    ASSERT_NE(megaphone, nullptr);
    // The person still holds the 4 from the direct take, which has to go before the new equipment
    // comes.
    EXPECT_TRUE(megaphone->mTakeOffFirst);
    EXPECT_EQ(megaphone->Update(), kActionFinished);
    EXPECT_EQ(p->mEquipment, 0x4000);
}

TEST_F(TakeEquipmentTest, TheDoorOpensTheEquipmentChangesHandsAndTheDoorClosesWithItsSound) {
    // The vehicle's kind code selects the door: 14 and 15 use door 2, the other two codes here
    // door 1.
    struct Case {
        int code;
        int32_t door;
    } cases[] = {{14, 2}, {15, 2}, {0, 1}, {9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The sound of the closing door is counted once per vehicle, so the sounds of the pass
        // before must not be left in the list.
        sounds.clear();
        // Nothing is deleted between the passes; adding the code keeps the ids of persons and
        // trucks apart.
        EPerson* p = Unit(512, 10 + c.code);
        EVehicle* v = Truck(c.code, 100 + c.code);
        auto* a = static_cast<EActionGetEquipment*>(p->PushActionGetEquipmentFromObject(0, v, 256));
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->mFromVehicle);
        EXPECT_EQ(a->mState, EActionGetEquipment::kOpenDoor);
        EXPECT_EQ(a->Update(), kActionContinue);
        EXPECT_EQ(p->mEquipment, 0) << "the axe was put away first";
        // Checked first because the index operator of a map would add an empty entry for a missing
        // door, and the next line would then go through a null pointer.
        ASSERT_EQ(v->mDoorAnimations.count(c.door), 1u);
        EXPECT_EQ(v->mDoorAnimations[c.door]->mState, EPartAnimation::kOpening);
        EXPECT_EQ(v->mDoorAnimations[c.door]->mOpenDuration, 0.9f);
        // The equipment changes hands on the first step after 0.9 s.
        int steps = 0;
        // The bound of 100 steps ends the loop even if the door never finishes opening; the count
        // below then fails.
        while (a->mState == EActionGetEquipment::kDoorOpening && steps < 100) {
            EXPECT_EQ(a->Update(), kActionContinue);
            ++steps;
        }
        EXPECT_EQ(steps, StepsToExceed(0.9f));
        EXPECT_EQ(p->mEquipment, 0);
        // The step that ended the waiting only changed the state. This further one hands over the
        // equipment and starts closing the door, so the hands stay empty for one step after the
        // 0.9 s.
        EXPECT_EQ(a->Update(), kActionContinue);
        EXPECT_EQ(p->mEquipment, 256);
        EXPECT_EQ(a->mState, EActionGetEquipment::kDoorClosing);
        EXPECT_EQ(v->mDoorAnimations[c.door]->mState, EPartAnimation::kClosing);
        // The thud 0.5 s after the closing started.
        steps = 0;
        // Here the result is watched instead of the state, because the action ends with the thud.
        int32_t result = kActionContinue;
        while (result == kActionContinue && steps < 100) {
            result = a->Update();
            ++steps;
        }
        EXPECT_EQ(result, kActionFinished);
        EXPECT_EQ(steps, StepsToExceed(0.5f));
        EXPECT_EQ(Count("PlaySample3d mod:Audio/FX/Vehicles/CarDoorClose.wav"), 1);
    }
}

TEST_F(TakeEquipmentTest, AVehicleGoneTooFarOrAWreckClearsTheList) {
    EPerson* p = Unit(0);
    EVehicle* far = Truck(0, 41, 200.0f);
    auto* a = static_cast<EActionGetEquipment*>(p->PushActionGetEquipmentFromObject(0, far, 1));
    EXPECT_EQ(a->Update(), kActionContinue) << "exactly 200 is near enough";
    // Position and bounds centre are moved together, so the truck is at 201 whichever of them the
    // distance is measured from. With 200 still accepted, this is just past an inclusive limit.
    far->mPosition.x = 201.0f;
    far->mBoundsCentre = far->mPosition;
    EXPECT_EQ(a->Update(), kActionClearList);

    p->ClearActions();
    EVehicle* wreck = Truck(0, 42);
    // The wreck stands within reach and is accepted by the push; it is the first step that turns
    // it down.
    wreck->mWreck = true;
    a = static_cast<EActionGetEquipment*>(p->PushActionGetEquipmentFromObject(0, wreck, 1));
    EXPECT_EQ(a->Update(), kActionClearList);
    EXPECT_EQ(p->mEquipment, 0);

    p->ClearActions();
    EVehicle* gone = Truck(0, 43);
    a = static_cast<EActionGetEquipment*>(p->PushActionGetEquipmentFromObject(0, gone, 1));
    // The action keeps the vehicle's id and has to look it up again in each step, since the
    // vehicle can vanish after the push.
    scene->get()->DeleteActor(gone);
    EXPECT_EQ(a->Update(), kActionClearList);
}

TEST_F(TakeEquipmentTest, TheFireFightersTakenExtinguisherIsWhatTheExtinguishingUses) {
    EPerson* p = Unit(0);
    EVehicle* v = Truck(0);
    ASSERT_NE(p->PushActionGetEquipmentFromObject(0, v, 1), nullptr);
    // Here the person is updated and not the action, so the list itself runs the take to its end
    // and removes it. The bound keeps a take that never ends from hanging the test.
    for (int i = 0; i < 100 && p->HasActions(); ++i) p->Update();
    EXPECT_FALSE(p->HasActions());
    ASSERT_EQ(p->mEquipment, 1);
    // A burning object in reach: the extinguishing takes the person as one with an
    // extinguisher (its reach is 300).
    auto* burning = Thing(60, 250.0f);
    // The fire is made by hand and tied to the object in both directions, through its parent and
    // through the object's list of fires.
    auto* fire = new EFireObject();
    fire->mID = 901;
    fire->mPosition = VisVector_cl(250, 0, 0, 1);
    fire->mBurning = true;
    fire->mParent = burning;
    scene->get()->AddActor(fire, false);
    burning->mFireChildren.push_back(fire);
    auto* work = static_cast<EActionExtinguish*>(p->PushActionExtinguish(0, burning, 10.0f));
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->GetRange(), 300.0f);
    // The link made by hand is taken back before the scene is torn down, so that the object does
    // not refer to a fire that may already be deleted.
    burning->mFireChildren.clear();
}

TEST_F(TakeEquipmentTest, PuttingDownUsesTheKindsAnimationsAndLeavesTheObjectSixSeconds) {
    DroppedPrototype(u"mod:Prototypes/Objects/Equipment/jumppad01.q4p");
    DroppedPrototype(u"mod:Prototypes/Objects/Equipment/barrier_tape2.q4p");
    // Animations to go down and come up are chosen separately: the tape goes down with putobj but
    // comes up with putobj2_b. The last case has no name because its prototype is deliberately not
    // registered.
    struct Case {
        uint32_t kind;
        const char* down;
        const char* up;
        const char16_t* name;
    } cases[] = {{8, "putobj2", "putobj2_b", u"jumppad"},
                 {0x1000000, "putobj", "putobj2_b", u"barriertape"},
                 {1, "putobj", "putobj_b", nullptr}};
    int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The persons stay in the scene, so each case gets the next id.
        EPerson* p = Unit(int32_t(c.kind), id++);
        auto* a = static_cast<EActionRemoveEquipment*>(p->PushActionRemoveEquipment(0));
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->mInterruptible);
        EXPECT_EQ(a->Update(), kActionContinue);
        EXPECT_EQ(Anim(p), c.down);
        // The kind is copied in the first step. The hands are emptied two steps later, and the
        // action still needs the kind for the dropped object and the second animation.
        EXPECT_EQ(a->mKind, c.kind);
        EXPECT_EQ(a->Update(), kActionContinue); // the animation has ended
        EXPECT_EQ(a->mState, EActionRemoveEquipment::kLetGo);
        // Letting go is a step of its own: it empties the hands, lays the object down and starts
        // getting up, all at once.
        EXPECT_EQ(a->Update(), kActionContinue);
        EXPECT_EQ(p->mEquipment, 0);
        EXPECT_EQ(Anim(p), c.up);
        EXPECT_EQ(a->Update(), kActionFinished);
        if (!c.name) continue; // no prototype: nothing on the ground
        EGenericObject* dropped = FindByName(c.name);
        ASSERT_NE(dropped, nullptr);
        EXPECT_EQ(dropped->mPlacementMode, 0);
        EXPECT_EQ(dropped->mPosition.x, p->mPosition.x) << "no model in the hand: the person's place";
        // The two queued actions make the object clean itself up: it waits 6 s, then deletes
        // itself. The person's action has ended by then and takes no part in it.
        ASSERT_EQ(dropped->GetActionCount(), 2);
        EXPECT_STREQ(dropped->GetActionList()->GetFirst()->GetName(), "EActionWait");
        EXPECT_EQ(static_cast<EActionWait*>(dropped->GetActionList()->GetFirst())->mDuration, 6.0f);
        EXPECT_STREQ(dropped->GetActionList()->GetLast()->GetName(), "EActionDeleteOwner");
        EXPECT_EQ(ERouteFinder::Get().IsObjectRegistered(dropped), false)
            << "a dropped jump pad is no obstacle (and the tape never was one here)";
    }
    // The extinguisher was put down like the others, but without a registered prototype no object
    // could be made.
    EXPECT_EQ(FindByName(u"fireextinguisher"), nullptr);
}

TEST_F(TakeEquipmentTest, ADroppedObjectBusyWithAnUninterruptibleActionOnlyGetsTheDelete) {
    EObject* free = Thing(71, 0.0f);
    // Laying down works on any object, without a person or a running action. Of the place (5, 6,
    // 7) the last number becomes the height offset.
    EActionRemoveEquipment::LayDown(free, VisVector_cl(5, 6, 7), VisMatrix3x3_cl());
    ASSERT_EQ(free->GetActionCount(), 2);
    EXPECT_EQ(static_cast<EActionWait*>(free->GetActionList()->GetFirst())->mDuration, 6.0f);
    EXPECT_EQ(free->mHeightOffset, 7.0f);

    EObject* busy = Thing(72, 0.0f);
    EAction* running = busy->PushActionWait(0, 1.0f);
    // An action that must not be interrupted keeps its place at the head of the list. The
    // six-second wait is then left out, and the delete follows as soon as that action ends.
    running->mInterruptible = false;
    EActionRemoveEquipment::LayDown(busy, VisVector_cl(5, 6, 7), VisMatrix3x3_cl());
    ASSERT_EQ(busy->GetActionCount(), 2);
    EXPECT_EQ(busy->GetActionList()->GetFirst(), running);
    EXPECT_STREQ(busy->GetActionList()->GetLast()->GetName(), "EActionDeleteOwner");
}

TEST_F(TakeEquipmentTest, APersonCarryingNothingDropsNothing) {
    // Registered on purpose: an object could be made here, so an unchanged count shows that none
    // was asked for.
    DroppedPrototype(u"mod:Prototypes/Objects/Equipment/fireextinguisher.q4p");
    EPerson* p = Unit(0);
    const size_t before = ObjectCount();
    auto* a = static_cast<EActionRemoveEquipment*>(p->PushActionRemoveEquipment(0));
    EXPECT_EQ(Run(*a, 10), kActionFinished);
    EXPECT_EQ(ObjectCount(), before);
    // A value that is no kind of the table (nor a single bit of one) leaves nothing either,
    // and the person's hands are empty afterwards.
    for (int32_t value : {0x100000, 3, 1 | 256}) {
        // 0x100000 is a single bit without an entry, 3 and 257 are several bits at once. Both of
        // the latter contain 1, so a match bit by bit would drop the extinguisher registered above
        // and raise the count.
        p->mEquipment = value;
        a = static_cast<EActionRemoveEquipment*>(p->PushActionRemoveEquipment(0));
        EXPECT_EQ(Run(*a, 10), kActionFinished) << value;
        EXPECT_EQ(p->mEquipment, 0) << value;
        EXPECT_EQ(ObjectCount(), before) << value;
    }
}

TEST_F(TakeEquipmentTest, AnObjectFollowsTheEquipmentModelAndTheActionNeverEnds) {
    EPerson* p = Unit(0);
    EXPECT_EQ(p->PushActionEquipmentToObject(0, nullptr), nullptr);
    EObject* box = Thing(70, 500.0f);
    // A height other than zero, so that the reset at the push can be seen.
    box->mHeightOffset = 33.0f;
    EXPECT_EQ(box->PushActionEquipmentToObject(0, p), nullptr) << "only a person carries equipment";
    auto* a = static_cast<EActionEquipmentToObject*>(p->PushActionEquipmentToObject(0, box));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(box->mPlacementMode, 0);
    EXPECT_EQ(box->mHeightOffset, 0.0f);
    // The model in the hand, made by hand here.
    p->mEquipmentEntity = MakeEntity(VisVector_cl(-1, -1, -1), VisVector_cl(1, 1, 1));
    // The entity's place is what the box has to take over in the next step: 12 and 34 go into its
    // position, 56 into its height offset.
    p->mEquipmentEntity->SetPosition(VisVector_cl(12, 34, 56));
    p->mEquipmentEntity->SetVisibleBitmask(1);
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(p->mEquipmentEntity->GetVisibleBitmask(), 0u) << "hidden";
    EXPECT_EQ(box->mPosition.x, 12.0f);
    EXPECT_EQ(box->mPosition.y, 34.0f);
    EXPECT_EQ(box->mHeightOffset, 56.0f);
    p->mEquipmentEntity->SetPosition(VisVector_cl(-5, 0, 7));
    // Two hundred steps without an end show that only something outside can stop the action;
    // meanwhile the box has moved to the entity's new place.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(box->mPosition.x, -5.0f);
    scene->get()->DeleteActor(box);
    EXPECT_EQ(a->Update(), kActionContinue) << "a missing object: it only waits";
    // The test made this entity itself, so it also removes it and clears the pointer before the
    // person is torn down.
    p->mEquipmentEntity->Remove();
    p->mEquipmentEntity = nullptr;
}

TEST_F(TakeEquipmentTest, SavedFormsRoundTripAndALoadedTakeKnowsItsVehicle) {
    EPerson* p = Unit(0);
    EVehicle* v = Truck(0);
    auto* take = static_cast<EActionGetEquipment*>(p->PushActionGetEquipmentFromObject(0, v, 2));
    // One step brings the take from kOpenDoor to kDoorOpening, so a state other than the starting
    // one is saved.
    take->Update();
    take->mTimer = 0.25f;
    std::vector<uint8_t> bytes;
    auto copy = RoundTrip(*take, &bytes);
    ASSERT_NE(copy, nullptr);
    // After the 10 bytes that the three actions here have in common come vehicle id, kind, timer
    // and state with 4 bytes each and 1 byte for mTakeOffFirst. There is no byte for mFromVehicle,
    // which is worked out again from the vehicle id.
    EXPECT_EQ(bytes.size(), 10u + 4 + 4 + 4 + 4 + 1);
    EXPECT_EQ(copy->mVehicleId, v->mID);
    EXPECT_EQ(copy->mKind, 2u);
    EXPECT_EQ(copy->mTimer, 0.25f);
    EXPECT_EQ(copy->mState, EActionGetEquipment::kDoorOpening);
    EXPECT_FALSE(copy->mTakeOffFirst);
    EXPECT_TRUE(copy->mFromVehicle) << "a vehicle id other than -1";

    auto* direct = static_cast<EActionGetEquipment*>(p->PushActionGetEquipment(0, 64));
    auto directCopy = RoundTrip(*direct);
    // A direct take has -1 as its vehicle id, so the same rule gives false here.
    EXPECT_FALSE(directCopy->mFromVehicle);

    auto* put = static_cast<EActionRemoveEquipment*>(p->PushActionRemoveEquipment(0));
    put->mKind = 0x1000000;
    put->mState = EActionRemoveEquipment::kGettingUp;
    auto putCopy = RoundTrip(*put, &bytes);
    // Only the kind and the state are added to the common part, 4 bytes each.
    EXPECT_EQ(bytes.size(), 10u + 8);
    EXPECT_EQ(putCopy->mKind, 0x1000000u);
    EXPECT_EQ(putCopy->mState, EActionRemoveEquipment::kGettingUp);

    EObject* box = Thing(70, 500.0f);
    auto* follow = static_cast<EActionEquipmentToObject*>(p->PushActionEquipmentToObject(0, box));
    follow->mState = EActionEquipmentToObject::kFollowing;
    // Not zero, so that the 0 in the copy proves that the timer starts anew after loading. The 8
    // extra bytes are taken up by the object id and the state.
    follow->mTimer = 3.0f;
    auto followCopy = RoundTrip(*follow, &bytes);
    EXPECT_EQ(bytes.size(), 10u + 8);
    EXPECT_EQ(followCopy->mObjectId, 70);
    EXPECT_EQ(followCopy->mTimer, 0.0f) << "the timer is not saved";

    EActionInfo info;
    take->GetInfo(info);
    // What the two info fields hold depends on the action: a take gives vehicle id and kind,
    // putting down gives kind and state. Ids and states are read as signed values, kinds as
    // unsigned.
    EXPECT_EQ(info.Data0.GetInt(), v->mID);
    EXPECT_EQ(info.Data1.GetUInt(), 2u);
    put->GetInfo(info);
    EXPECT_EQ(info.Data0.GetUInt(), 0x1000000u);
    EXPECT_EQ(info.Data1.GetInt(), int32_t(EActionRemoveEquipment::kGettingUp));
}

} // namespace

namespace {

// The ids are written out as plain numbers, so changing one in the class table fails here instead
// of passing unnoticed.
TEST_F(TakeEquipmentTest, TheEquipmentClassesCarryTheirTableIdsAndNames) {
    struct Row {
        const char* name;
        uint8_t id;
    } rows[] = {
        {"EActionRemoveEquipment", 28}, {"EActionDoorSplinter", 31}, {"EActionEquipmentToObject", 41},
        {"EActionGetEquipment", 57},    {"EActionLightOn", 75},      {"EActionOpenDoor", 86},
        {"EActionPlanate", 89},         {"EActionTreeChopped", 123}, {"EActionUseEquipment", 135},
    };
    for (const Row& row : rows) {
        // The factory hands over a new object that belongs to nobody yet, so the test takes
        // ownership of it.
        std::unique_ptr<EAction> made(EActionFactoryMap::CreateByName(row.name));
        ASSERT_NE(made, nullptr) << row.name;
        EXPECT_STREQ(made->GetName(), row.name);
        EXPECT_EQ(made->GetTypeId(), row.id) << row.name;
    }
    // A pushed one answers its class name too.
    EAction* pushed = Unit(0)->PushActionRemoveEquipment(0);
    // This one lies in the person's action list and is therefore not deleted by the test.
    ASSERT_NE(pushed, nullptr);
    EXPECT_STREQ(pushed->GetName(), "EActionRemoveEquipment");
}

} // namespace
