// Door actions: opening by reach with its message, locked doors, the splinter action's
// refusal, break, sound, effect and four-second linger, and the saved forms.

#include "Game/actions/equipment/Doors.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/state/Game.h"
#include "net/game/mpeffectevents.h"
#include "net/mpeffectevents.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

#include <cstring>

namespace {

using equipmenttest::EquipmentTest;

// Steps the door actions by hand against one scripted house and checks the result code, the door
// states, the console and the particle count after each step. Building lays out the doors through
// the fixture's house prototype, and the tests then push an action on a person or on the house and
// call Update themselves, so no game loop runs in between. Opening is tried at the edge of the
// reach, on a locked door and with the house gone. Splintering is followed from its first step
// until its effect is released, and both actions are saved and read back.
class DoorsTest : public EquipmentTest {
protected:
    // A house with door 1 at (200, 0) (closed), door 2 locked, doors 3 and 4 in group 9.
    EOpenHouse* Building() {
        EPrototypeHouse* p = HouseProto();
        HouseDoor(p, 1, VisVector_cl(200, 0, 0), 0, 0, true);
        // Door 2 differs from door 1 in its action type 17, which leaves it locked. Doors 3 and 4
        // have different action types but share group 9, so a change to both can only come through
        // the group.
        HouseDoor(p, 2, VisVector_cl(-200, 0, 0), 17);
        HouseDoor(p, 3, VisVector_cl(0, 300, 0), 17, 9);
        HouseDoor(p, 4, VisVector_cl(0, 400, 0), 0, 9);
        return House(p);
    }
};

TEST_F(DoorsTest, AUnitWithinAHundredOfTheDoorOpensItAFartherOneIsTold) {
    EOpenHouse* house = Building();
    // The unit is placed relative to the door's centre, which is what the reach is measured from.
    // Exactly 100 still opens the door, so the limit is inclusive.
    const float doorX = house->GetDoorCenter(1).x;
    EPerson* p = Unit(0, 10, doorX - 100.0f);
    p->mRadius = 0.0f;
    // Without a house the push yields no action at all, whereas a bad door number is found out
    // later, in Update.
    EXPECT_EQ(p->PushActionOpenDoor(0, nullptr, 1), nullptr);
    auto* open = static_cast<EActionOpenDoor*>(p->PushActionOpenDoor(0, house, 1));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Update(), kActionFinished);
    EXPECT_EQ(house->GetDoorState(1), EOpenHouse::kDoorOpen);

    // Closed again, so that the next two attempts start from the same state and an open door can
    // only be their doing.
    house->CloseDoor(1);
    Place(p, doorX - 100.5f);
    open = static_cast<EActionOpenDoor*>(p->PushActionOpenDoor(0, house, 1));
    EXPECT_EQ(open->Update(), kActionFinished);
    // ConsoleHas accepts a line that matches whole or after its first character is dropped. The
    // distance is printed with two decimals, hence 100.50.
    EXPECT_TRUE(ConsoleHas("?door is too far away (100.50)!"));
    EXPECT_EQ(house->GetDoorState(1), EOpenHouse::kDoorClosed);

    // The unit's radius counts off the distance.
    p->mRadius = 1.0f;
    // 100.5 less the radius of 1 gives 99.5, which is within reach from the same spot.
    open = static_cast<EActionOpenDoor*>(p->PushActionOpenDoor(0, house, 1));
    EXPECT_EQ(open->Update(), kActionFinished);
    EXPECT_EQ(house->GetDoorState(1), EOpenHouse::kDoorOpen);
}

TEST_F(DoorsTest, ALockedDoorStaysLockedAndAMissingHouseEndsTheAction) {
    EOpenHouse* house = Building();
    // Standing on the door's centre rules out distance as the reason for the refusal.
    EPerson* p = Unit(0, 10, house->GetDoorCenter(2).x);
    auto* open = static_cast<EActionOpenDoor*>(p->PushActionOpenDoor(0, house, 2));
    EXPECT_EQ(open->Update(), kActionFinished);
    EXPECT_TRUE(ConsoleHas("door is locked!"));
    EXPECT_EQ(house->GetDoorState(2), EOpenHouse::kDoorLocked);
    // A door the house does not have: told, and nothing changes.
    open = static_cast<EActionOpenDoor*>(p->PushActionOpenDoor(0, house, 77));
    EXPECT_EQ(open->Update(), kActionFinished);
    EXPECT_EQ(house->GetDoorState(1), EOpenHouse::kDoorClosed);
    EXPECT_EQ(house->GetDoorState(2), EOpenHouse::kDoorLocked);
    open = static_cast<EActionOpenDoor*>(p->PushActionOpenDoor(0, house, 2));
    // The house goes after the push but before the step, so Update must cope with a house that was
    // there when the action was made.
    scene->get()->DeleteActor(house);
    EXPECT_EQ(open->Update(), kActionFinished);
}

TEST_F(DoorsTest, TheSplinterActionRefusesAnythingButAnOpenHouse) {
    EObject* crate = Thing(80, 0.0f);
    EActionDoorSplinter splinter;
    // Init takes the crate without complaint; the kind of object is first checked in Update.
    ASSERT_TRUE(splinter.Init(crate, 1));
    EXPECT_EQ(splinter.Update(), kActionFinished);
    EXPECT_TRUE(ConsoleHas("?door splinter action on object that is no open house!"));
    EXPECT_EQ(splinter.mEffect, nullptr);
}

TEST_F(DoorsTest, SplinteringBreaksTheWholeGroupOnceAndLingersFourSeconds) {
    EOpenHouse* house = Building();
    game->SetSessionType(3); // a host tells its clients of the effect
    // The particle manager is shared, so effects are counted against this starting value rather
    // than against zero.
    const int effects = ParticleManager::Instance().GetEffectCount();
    auto* splinter = new EActionDoorSplinter();
    ASSERT_TRUE(splinter->Init(house, 3));
    house->GetActionList()->Push(kPushAppend, splinter);
    EXPECT_EQ(splinter->Update(), kActionContinue);
    EXPECT_EQ(house->GetDoorState(3), EOpenHouse::kDoorAlwaysOpen);
    EXPECT_EQ(house->GetDoorState(4), EOpenHouse::kDoorAlwaysOpen) << "its group";
    EXPECT_EQ(house->GetDoorState(2), EOpenHouse::kDoorLocked) << "another door";
    ASSERT_NE(splinter->mEffect, nullptr);
    EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), effects + 1);
    int announced = 0;
    for (const auto& event : game->GetClientQueue())
        if (auto* run = dynamic_cast<const MPRunParticleEffectEvent*>(event.get()))
            announced +=
                std::strcmp(run->mEffectName.GetText(), "doorsplints01") == 0 && run->GetType() == 79;
    EXPECT_EQ(announced, 1);
    game->ClearClientQueue();
    game->SetSessionType(0);
    // Starts at 1 because the step that broke the doors has already run. The loop's cap of 1000
    // stops a timer that never ends from hanging the test.
    int steps = 1;
    int32_t result = kActionContinue;
    while ((result = splinter->Update()) == kActionContinue && steps < 1000) ++steps;
    EXPECT_EQ(result, kActionFinished);
    EXPECT_GT(splinter->mTimer, 4.0f);
    // With a step of 0.25, for example, StepsToExceed(4) gives 17, since 16 steps add up to
    // exactly 4 and that does not exceed it.
    EXPECT_EQ(steps, StepsToExceed(4.0f)) << "the timer passes 4 and the next step ends it";
    EXPECT_EQ(Count("PlaySample3d mod:Audio/FX/destruction/doordown01.wav"), 1);
    // Clearing the list destroys the action, so splinter must not be used after this.
    house->ClearActions();
    EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), effects) << "the effect goes with the action";
}

TEST_F(DoorsTest, SavedFormsRoundTripAndALoadedSplinterShowsItsEffectAgain) {
    EOpenHouse* house = Building();
    EPerson* p = Unit(0);
    auto* open = static_cast<EActionOpenDoor*>(p->PushActionOpenDoor(0, house, 4));
    std::vector<uint8_t> bytes;
    auto openCopy = RoundTrip(*open, &bytes);
    EXPECT_EQ(bytes.size(), 10u + 8);
    EXPECT_EQ(openCopy->mHouseId, house->mID);
    EXPECT_EQ(openCopy->mDoor, 4);
    EActionInfo info;
    open->GetInfo(info);
    EXPECT_EQ(info.Data0.GetInt(), house->mID);
    EXPECT_EQ(info.Data1.GetInt(), 4);

    // Never updated, so it has no effect, and the loaded copy must not make one up.
    EActionDoorSplinter quiet;
    quiet.Init(house, 1);
    quiet.mTimer = 1.5f;
    auto quietCopy = RoundTrip(quiet, &bytes);
    EXPECT_EQ(bytes.size(), 10u + 9);
    EXPECT_EQ(quietCopy->mEffect, nullptr);
    EXPECT_EQ(quietCopy->mTimer, 1.5f);

    EActionDoorSplinter running;
    running.Init(house, 1);
    running.Update();
    ASSERT_NE(running.mEffect, nullptr);
    // Taken while the effect of running is alive. After the copy is gone the count must be back
    // here, which also shows that the cut-short reads inside RoundTrip left no effects behind.
    const int effects = ParticleManager::Instance().GetEffectCount();
    auto runningCopy = RoundTrip(running);
    ASSERT_NE(runningCopy->mEffect, nullptr);
    EXPECT_STREQ(runningCopy->mEffect->GetEffectName().GetText(), "doorsplints01");
    runningCopy.reset();
    EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), effects);
}

} // namespace
