// Using equipment: the timed wait, the jaws of life freeing a trapped person, the axe on
// a door with its swings, hit and progress bar, the chainsaw and axe on trees, the
// refusals at the first step, and the saved form with its sound restart.

#include "Game/actions/EActionWait.h"
#include "Game/actions/equipment/Doors.h"
#include "Game/actions/equipment/Felling.h"
#include "Game/actions/equipment/UseEquipment.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/state/Game.h"
#include "Game/state/Player.h"
#include "Game/world/screenmask.h"
#include "platform/engine/vcontext.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

namespace {

using equipmenttest::EquipmentTest;

// Most tests here call Update on the returned action themselves instead of letting the person run
// its list. A finished action therefore stays in the list, and its fields can still be read after
// kActionFinished.
class UseEquipmentTest : public EquipmentTest {
protected:
    // The push gives null when the use is refused, and static_cast passes that null on, so tests
    // can compare the result with nullptr. The cast is unchecked and holds as long as the push
    // creates an EActionUseEquipment.
    EActionUseEquipment* Use(EPerson* p, EGenericObject* target, float duration, int32_t door = 0) {
        return static_cast<EActionUseEquipment*>(
            p->PushActionUseEquipmentOnObject(0, target, door, duration));
    }
    // A wrecked car at (x, 0) with a trapped person inside.
    EVehicle* Crash(float x, EPerson** trapped, int32_t id = 40) {
        // Vehicle and person are tied together by the name and the flag, not by a pointer, so both
        // must be set and the two names must match. The person takes id + 1: with the default 40
        // the pair uses 40 and 41, and a second wreck needs an id clear of both.
        EVehicle* v = Truck(0, id, x);
        EPerson* person = Add(Proto(EPerson::kRoleCivilian), id + 1);
        person->SetName(BLWString(u"trapped"));
        person->Hide();
        Place(person, x);
        v->mEnclosedPersonName = BLWString(u"trapped");
        v->AddFlags(EVehicle::kFlagEnclosedPerson);
        *trapped = person;
        return v;
    }
    // Steps the action until it returns something other than kActionContinue. The count leaves out
    // the update that ended it. After 5000 continued updates the loop gives up and returns
    // kActionContinue, so an action that does not end shows as a failed comparison and not as a
    // hang.
    int32_t RunToEnd(EAction& a, int* steps = nullptr) {
        int n = 0;
        int32_t result = kActionContinue;
        while ((result = a.Update()) == kActionContinue && n < 5000) ++n;
        if (steps) *steps = n;
        return result;
    }
};

TEST_F(UseEquipmentTest, AnExtinguisherUseSimplyWaitsItsDuration) {
    EPerson* p = Unit(1);
    EObject* box = Thing(80, 50.0f);
    EXPECT_EQ(Use(p, nullptr, 10.0f), nullptr);
    EActionUseEquipment* a = Use(p, box, 10.0f);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->mInterruptible);
    EXPECT_EQ(a->mKind, 1u);
    int steps = 0;
    EXPECT_EQ(RunToEnd(*a, &steps), kActionFinished);
    EXPECT_GE(a->mElapsed, 10.0f);
    // Together with the line above this pins the end to one step: 10 seconds are reached now and
    // were not reached one step earlier.
    EXPECT_LT(a->mElapsed - step, 10.0f);
    EXPECT_EQ(sounds.size(), 0u);

    // Zero and negative durations end at the first timed step; a missing target ends it.
    for (float duration : {0.0f, -3.0f}) {
        // The first update starts the use and counts no time, so even a duration of 0 or -3 gives
        // one kActionContinue before the second update finds the duration reached.
        EActionUseEquipment* b = Use(p, box, duration);
        EXPECT_EQ(b->Update(), kActionContinue) << duration;
        EXPECT_EQ(b->Update(), kActionFinished) << duration;
    }
    EActionUseEquipment* c = Use(p, box, 5.0f);
    scene->get()->DeleteActor(box);
    EXPECT_EQ(c->Update(), kActionFinished);
}

TEST_F(UseEquipmentTest, JawsOfLifeOnASmokingVehicleEndAtOnceAndPlayNothing) {
    EPerson* p = Unit(2);
    EPerson* trapped = nullptr;
    EVehicle* v = Crash(50.0f, &trapped);
    v->mSmoking = true;
    EActionUseEquipment* a = Use(p, v, 6.0f);
    // The smoke test comes before the start of the work: no animation has been set and no sound
    // played when the action finishes.
    EXPECT_EQ(a->Update(), kActionFinished);
    EXPECT_EQ(sounds.size(), 0u);
    EXPECT_EQ(Anim(p), "");
    // Out of reach: the list is cleared.
    v->mSmoking = false;
    Place(v, 150.5f);
    a = Use(p, v, 6.0f);
    EXPECT_EQ(a->Update(), kActionClearList);
}

TEST_F(UseEquipmentTest, JawsOfLifeFreeTheTrappedPersonNearTheVehicleAndCount) {
    // The game is handed the address of this local table, so the pointer is set back to null at
    // the end of the test, before the table goes out of scope.
    const IndividualScoreTable table;
    game->SetScoreTable(&table);
    game->SetSessionType(3);
    EPerson* p = Unit(2);
    EPerson* trapped = nullptr;
    EVehicle* v = Crash(50.0f, &trapped);
    trapped->mBleeding = 1;
    // The first two searches for a spot are refused and the third gives (80, 90). The search
    // distance grows by 50 after a refusal, so the router sees 100, 150 and 200.
    int tries = 0;
    router->freePosition = [&](Actor*, VisVector_cl& at) {
        if (++tries < 3) return false;
        at = VisVector_cl(80, 90, 0, 1);
        return true;
    };
    EActionUseEquipment* a = Use(p, v, 6.0f);
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(Anim(p), "usescissors");
    EXPECT_FALSE(a->mInterruptible);
    EXPECT_EQ(Count("PlaySample3d mod:Audio/FX/equipment/Shears01.wav"), 1);
    EXPECT_GT(game->GetPlayer(p->mOwnerPlayer).GetCounter(ECS_SHEARS), 0) << "a server counts the cut";
    EXPECT_EQ(RunToEnd(*a), kActionFinished);
    EXPECT_GE(a->mElapsed, 6.0f);
    EXPECT_LT(a->mElapsed - step, 6.0f);
    // The freed person is remembered by id, and from here on the person must be visible, stand on
    // the spot found, and be gone from the vehicle's flag and name.
    EXPECT_EQ(a->mFreedPerson, trapped->mID);
    EXPECT_FALSE(trapped->mHidden);
    EXPECT_EQ(router->freeSteps, (std::vector<float>{100.0f, 150.0f, 200.0f}));
    EXPECT_EQ(trapped->mPosition.x, 80.0f);
    EXPECT_EQ(trapped->mPosition.y, 90.0f);
    EXPECT_EQ(scene->get()->mBloodSpots.size(), 1u) << "a bleeding person leaves a blood spot";
    EXPECT_FALSE(v->HasEnclosedPerson());
    EXPECT_EQ(v->mObjectFlags & EVehicle::kFlagEnclosedPerson, 0u);
    EXPECT_TRUE(v->mEnclosedPersonName.IsEmpty());
    game->SetSessionType(0);
    game->SetScoreTable(nullptr);
}

TEST_F(UseEquipmentTest, NoFreeSpotWithinFiveHundredIsReportedAndThePersonStaysAtTheVehicle) {
    EPerson* p = Unit(2);
    EPerson* trapped = nullptr;
    EVehicle* v = Crash(50.0f, &trapped);
    // With each spot refused the search runs from 100 up to 500: (500 - 100) / 50 + 1 = 9 tries.
    // The cut itself still counts as done, so the action finishes and the vehicle no longer holds
    // the person.
    router->freePosition = [](Actor*, VisVector_cl&) { return false; };
    EActionUseEquipment* a = Use(p, v, 0.5f);
    EXPECT_EQ(RunToEnd(*a), kActionFinished);
    EXPECT_EQ(router->freeSteps.size(), 9u) << "100 to 500 in steps of 50";
    EXPECT_EQ(router->freeSteps.back(), 500.0f);
    EXPECT_TRUE(ConsoleHas("?No free position found to place enclosed person"));
    EXPECT_EQ(scene->get()->mBloodSpots.size(), 0u);
    EXPECT_FALSE(v->HasEnclosedPerson());
}

TEST_F(UseEquipmentTest, TheCutGivesUpWhenTheVehicleLosesItsPersonOrMovesAway) {
    EPerson* p = Unit(2);
    EPerson* trapped = nullptr;
    EVehicle* v = Crash(50.0f, &trapped);
    EActionUseEquipment* a = Use(p, v, 6.0f);
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(a->Update(), kActionContinue);
    // The flag goes after two updates, while the cut is running. The next update notices it and
    // clears the whole list, which is a stronger end than the plain finish of a completed cut.
    v->RemoveFlags(EVehicle::kFlagEnclosedPerson);
    EXPECT_EQ(a->Update(), kActionClearList);
}

TEST_F(UseEquipmentTest, TheAxeGivesUpOnABurningObjectAndTheChainsawOnAFarOne) {
    EPerson* p = Unit(512);
    EObject* burning = Thing(81, 50.0f);
    burning->mBurning = true;
    EXPECT_EQ(Use(p, burning, 45.0f)->Update(), kActionClearList);
    // The push reads the kind of work from what the person carries, so changing the equipment here
    // turns the following uses into chainsaw work.
    p->mEquipment = 4;
    EObject* far = Thing(82, 100.5f);
    EXPECT_EQ(Use(p, far, 10.0f)->Update(), kActionFinished);
    EXPECT_EQ(Anim(p), "");
    // At exactly 100 the work starts, while 100.5 above was too far, so the limit itself still
    // counts as within reach.
    EObject* near = Thing(83, 100.0f);
    EXPECT_EQ(Use(p, near, 10.0f)->Update(), kActionContinue);
    EXPECT_EQ(Anim(p), "usesaw");
}

TEST_F(UseEquipmentTest, TheAxeSwingsAndHitsAtTheDoorThenTheDoorSplinters) {
    EPrototypeHouse* proto = HouseProto();
    HouseDoor(proto, 1, VisVector_cl(200, 0, 0), 0, 0, true);
    HouseDoor(proto, 2, VisVector_cl(-200, 0, 0), 17);
    EOpenHouse* house = House(proto);
    VisVector_cl door;
    // The door's place is read from the house, since the distance is measured to the door and not
    // to the house's centre. The unit then stands exactly 100 from it along x, the farthest
    // distance that works; 100.5 is tried at the end.
    house->GetChildPosition(door, 1);
    EPerson* p = Unit(512, 10, door.x + 100.0f);
    p->mPosition.y = door.y;
    EActionUseEquipment* a = Use(p, house, 7.0f, 9); // no door 9: the entrance
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(a->mDoor, 0);
    EXPECT_EQ(Anim(p), "useaxedoor");
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(Anim(p), "useaxedoor2") << "the swing ends in a hit";
    EXPECT_EQ(Count("PlaySample3d mod:Audio/FX/equipment/axe01.wav"), 1);
    ASSERT_NE(a->mSplinterEffect, nullptr);
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(Anim(p), "useaxedoor") << "and the hit in the next swing";
    EXPECT_EQ(RunToEnd(*a), kActionFinished);
    // The splintering is an action of its own, pushed onto the house when the axe work finishes.
    // It carries 1, the number the entrance was given above, while the use action itself holds 0
    // after falling back to the entrance.
    ASSERT_EQ(house->GetActionCount(), 1);
    auto* splinter = dynamic_cast<EActionDoorSplinter*>(house->GetActionList()->GetFirst());
    ASSERT_NE(splinter, nullptr);
    EXPECT_EQ(splinter->mDoor, 1) << "the entrance door";
    EXPECT_EQ(a->mSound, 0) << "stopped";

    // A little farther than 100 from the door: given up at once.
    Place(p, door.x + 100.5f);
    p->mPosition.y = door.y;
    EXPECT_EQ(Use(p, house, 7.0f)->Update(), kActionFinished);
}

TEST_F(UseEquipmentTest, TheProgressFillGrowsToFortyInSevenSecondsAndHidesOffScreen) {
    VisContextCamera_cl* camera = Vision::GetMainCamera();
    // The main camera is shared by the whole test program, so its place and rotation are kept and
    // put back at the end. Without that, later tests would start with this test's view.
    const VisVector_cl oldPosition = camera->GetPosition();
    const VisMatrix3x3_cl oldRotation = camera->GetRotationMatrix();
    camera->Set(VisMatrix3x3_cl(), VisVector_cl(-2000, 0, 0)); // looking along +x
    EPerson* p = Unit(512);
    EObject* block = Thing(84, 50.0f);
    EActionUseEquipment* a = Use(p, block, 7.0f);
    a->Update();
    a->Update();
    ASSERT_NE(a->mProgressFill, nullptr);
    ASSERT_NE(a->mProgressFrame, nullptr);
    EXPECT_TRUE(a->mProgressFill->IsShown());
    // Two updates have run, but the first one just started the work, so the fill shows a single
    // step: 40 * step / 7. The frame is 2 wider than the full bar and does not change with
    // progress.
    EXPECT_NEAR(a->mProgressFill->GetWidth(), 40.0f * step / 7.0f, 1e-3f);
    EXPECT_NEAR(a->mProgressFrame->GetWidth(), 42.0f, 1e-3f);
    for (int i = 0; i < 60; ++i) a->Update();
    EXPECT_NEAR(a->mProgressFill->GetWidth(), 40.0f * a->mElapsed / 7.0f, 1e-3f);
    camera->Set(VisMatrix3x3_cl(), VisVector_cl(3000, 0, 0)); // the block behind
    a->Update();
    EXPECT_FALSE(a->mProgressFill->IsShown());
    EXPECT_FALSE(a->mProgressFrame->IsShown());
    camera->Set(VisMatrix3x3_cl(), VisVector_cl(-2000, 0, 0));
    int32_t result = kActionContinue;
    while ((result = a->Update()) == kActionContinue) {}
    // The last step can carry the elapsed time a little past 7 seconds, which would give slightly
    // more than 40 without a limit on the fill.
    EXPECT_NEAR(a->mProgressFill->GetWidth(), 40.0f, 1e-3f) << "full, never wider";
    camera->Set(oldRotation, oldPosition);
}

TEST_F(UseEquipmentTest, SawOrAxeWorkOnATreeFellsItAndNothingFollowsOnOtherObjects) {
    for (uint32_t kind : {4u, 512u}) {
        SCOPED_TRACE(kind);
        EPerson* p = Unit(int32_t(kind), 10 + int32_t(kind));
        EObject* tree = Thing(200 + int32_t(kind), 50.0f, 800.0f, 0.0f);
        // This flag is what makes the object a tree for the action. The post below has the same
        // size and place but lacks the flag, and so gets no falling action.
        tree->AddFlags(0x200);
        EActionUseEquipment* a = Use(p, tree, 1.0f);
        EXPECT_EQ(RunToEnd(*a), kActionFinished);
        ASSERT_EQ(tree->GetActionCount(), 1);
        auto* fall = dynamic_cast<EActionTreeChopped*>(tree->GetActionList()->GetFirst());
        ASSERT_NE(fall, nullptr);
        // The worker stands at x = 0 and the tree at x = 50, so the direction from worker to tree
        // is +x, a heading of 0.
        EXPECT_NEAR(fall->mHeading, 0.0f, 1e-3f) << "along the cut, away from the worker";
        EObject* post = Thing(300 + int32_t(kind), 50.0f, 800.0f, 0.0f);
        EXPECT_EQ(RunToEnd(*Use(p, post, 1.0f)), kActionFinished);
        EXPECT_EQ(post->GetActionCount(), 0);
    }
    // A tree busy with an action that may not be interrupted is left standing.
    EPerson* p = Unit(4, 30);
    EObject* busy = Thing(400, 50.0f, 800.0f);
    busy->AddFlags(0x200);
    EAction* running = busy->PushActionWait(0, 30.0f);
    // The felling has to replace what the tree is doing. With this wait marked as not
    // interruptible the tree keeps it, yet the worker's action still ends as finished.
    running->mInterruptible = false;
    EXPECT_EQ(RunToEnd(*Use(p, busy, 1.0f)), kActionFinished);
    EXPECT_EQ(busy->GetActionCount(), 1);
    EXPECT_EQ(busy->GetActionList()->GetFirst(), running);
}

TEST_F(UseEquipmentTest, AJumpPadNeedsAnOpenHouseAndCannotBeUsedAtAPoint) {
    EPerson* p = Unit(8);
    EObject* box = Thing(85, 50.0f);
    EXPECT_EQ(Use(p, box, 3.0f), nullptr);
    EXPECT_EQ(p->PushActionUseEquipmentAtPoint(0, VisVector_cl(1, 2, 3), 3.0f), nullptr);
    EOpenHouse* house = House(HouseProto());
    EActionUseEquipment* a = Use(p, house, 3.0f);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->mInterruptible);
    // The same house accepted a jump pad a moment ago; the state alone now makes the push give
    // null. The earlier use, which may not be interrupted, is cleared first so that it plays no
    // part in the refusal.
    house->mJumppadState = EOpenHouse::kJumppadPlaced;
    p->ClearActions();
    EXPECT_EQ(Use(p, house, 3.0f), nullptr) << "a pad lies there already";
    p->mEquipment = 1;
    auto* at =
        static_cast<EActionUseEquipment*>(p->PushActionUseEquipmentAtPoint(0, VisVector_cl(1, 2, 3), 2.0f));
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(at->mAtPoint);
    EXPECT_EQ(at->mTarget, -1);
    EXPECT_EQ(RunToEnd(*at), kActionFinished);
}

TEST_F(UseEquipmentTest, TheSavedFormRoundTripsAndARunningChainsawSoundStartsAgain) {
    EPerson* p = Unit(4);
    EObject* tree = Thing(86, 50.0f, 800.0f);
    EActionUseEquipment* a = Use(p, tree, 10.0f);
    a->Update();
    a->Update();
    ASSERT_NE(a->mSawEffect, nullptr);
    EXPECT_EQ(Count("PlaySample3dAndReplace mod:Audio/FX/equipment/chainsaw01.wav"), 1);
    // A sound id belongs to the run that started the sound, so the reader must not take it over.
    // The value 5 stands in the saved action so that the copy's newly given id can be told apart
    // from it.
    a->mSound = 5; // a sample id of the saving run
    a->mPlacingState = 3;
    const int32_t oldSound = a->mSound;
    const int sawSounds = Count("PlaySample3dAndReplace mod:Audio/FX/equipment/chainsaw01.wav");
    std::vector<uint8_t> bytes;
    auto copy = RoundTrip(*a, &bytes, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mDuration, 10.0f);
    EXPECT_EQ(copy->mElapsed, a->mElapsed);
    EXPECT_FALSE(copy->mFirstUpdate);
    EXPECT_EQ(copy->mTarget, 86);
    EXPECT_EQ(copy->mKind, 4u);
    EXPECT_EQ(copy->mPlacingState, 3u);
    ASSERT_NE(copy->mSawEffect, nullptr);
    EXPECT_STREQ(copy->mSawEffect->GetEffectName().GetText(), "sawssplints01");
    EXPECT_EQ(copy->mSplinterEffect, nullptr);
    EXPECT_GT(Count("PlaySample3dAndReplace mod:Audio/FX/equipment/chainsaw01.wav"), sawSounds)
        << "the work sound starts again";
    EXPECT_NE(copy->mSound, oldSound) << "under a new id";
    a->mSound = 0;

    EActionInfo info;
    a->GetInfo(info);
    EXPECT_EQ(info.Data0.GetInt(), 86);
    EXPECT_EQ(info.Data2.GetUInt(), 4u);

    // A silent action at a point keeps its point and starts nothing.
    p->mEquipment = 1;
    auto* quiet =
        static_cast<EActionUseEquipment*>(p->PushActionUseEquipmentAtPoint(0, VisVector_cl(7, 8, 9), 2.0f));
    sounds.clear();
    auto quietCopy = RoundTrip(*quiet, &bytes);
    // The sum is 67 bytes: the 10-byte head and 57 of the action's own. A field added, dropped or
    // resized in the saved form shows here first.
    EXPECT_EQ(bytes.size(), 10u + 4 + 4 + 1 + 4 * 6 + 1 + 1 + 1 + 4 + 4 + 12 + 1);
    EXPECT_TRUE(quietCopy->mAtPoint);
    EXPECT_EQ(quietCopy->mTargetPoint.z, 9.0f);
    EXPECT_EQ(quietCopy->mSound, 0);
    EXPECT_TRUE(sounds.empty());
}

} // namespace
