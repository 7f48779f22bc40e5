// Trace boxes, riding along, letting go, message pools, path walks and "cheat_run".

#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/command.h"
#include "tests/Game/persons/persontestutil.h"

using persontest::PersonTest;

// The command goes through the command manager as if typed in. It lifts a level of 0 to 1 and
// leaves 2 alone, so it cannot lower an upgrade already earned.
TEST_F(PersonTest, CheatRunUpgradesOnlyPersonsWithoutAnUpgrade) {
    EPerson* plain = Add(Proto(EPerson::kRoleSquad), 1);
    EPerson* upgraded = Add(Proto(EPerson::kRoleSquad), 2);
    upgraded->mUpgradeLevel = 2;
    ASSERT_TRUE(GetCommandManager()->Execute("cheat_run"));
    EXPECT_EQ(plain->mUpgradeLevel, 1);
    EXPECT_EQ(upgraded->mUpgradeLevel, 2);
}

TEST_F(PersonTest, MessagePoolsGiveLinesOnlyWhenTheyHoldSome) {
    EScene& s = *scene->get();
    s.AddMessagePool("empty");
    s.AddMessagePool("street")->mMessages = {BLWString(u"one"), BLWString(u"two")};
    s.mDefaultMessagePool = "street";
    EPerson* p = Add(Proto(EPerson::kRoleCivilian), 1);
    EPerson* silent = Add(Proto(EPerson::kRoleCivilian), 2);
    // This person has its own pool name, but no pool of that name exists. It serves below as the
    // second person whose empty text is compared.
    silent->mUseDefaultMessagePool = 0;
    silent->mCustomMessagePool = "missing";
    // HasMessages answers from a stored flag, so the flag is refreshed after the pools or the
    // person's choice of pool have changed.
    p->RefreshMessagePoolFlag();
    EXPECT_TRUE(p->HasMessages());
    os::srand(1); // 41 % 2
    EXPECT_TRUE(p->GetRandomMessage().EqualsExact(u"two"));

    struct Case {
        const char* pool;
    } cases[] = {{"empty"}, {"missing"}, {""}};
    for (const Case& c : cases) {
        // The default pool is turned off for the person, otherwise "street" with its two lines
        // would answer in place of the pool under test.
        p->mUseDefaultMessagePool = 0;
        p->mCustomMessagePool = c.pool;
        p->RefreshMessagePoolFlag();
        EXPECT_FALSE(p->HasMessages()) << c.pool;
        // The text is taken by reference on purpose. The comparison of addresses below would fail
        // on a copy, even one with the same content.
        const BLWString& text = p->GetRandomMessage();
        EXPECT_TRUE(text.IsEmpty()) << c.pool;
        EXPECT_EQ(&text, &silent->GetRandomMessage()) << "one shared empty text";
    }
}

TEST_F(PersonTest, EnteringAVehicleTwiceKeepsTheFirstTaker) {
    EPerson* first = Add(Proto(EPerson::kRoleSquad), 10);
    EPerson* second = Add(Proto(EPerson::kRoleSquad), 11);
    EPerson* p = Add(Proto(EPerson::kRoleSquad, {"Heal"}), 1);
    p->AssignCommand("Heal", true);
    // The commands are on before the person is seated, so that the expectations below see them go
    // off with the ride and come back after it.
    p->SetCommandsEnabled(true);
    p->SetInVehicle(true, first);
    // The second call finds the person already seated and changes nothing. Taking over the new
    // taker would leave the first one leading somebody who points to another.
    p->SetInVehicle(true, second);
    EXPECT_EQ(p->mTakerId, 10);
    EXPECT_TRUE(p->IsSeatedInVehicle());
    EXPECT_FALSE(p->mCommandsEnabled);
    // Leaving needs no taker, and it clears the stored id to -1 as well.
    p->SetInVehicle(false, nullptr);
    EXPECT_EQ(p->mTakerId, -1);
    EXPECT_FALSE(p->IsSeatedInVehicle());
    EXPECT_TRUE(p->mCommandsEnabled) << "a healthy free squad member may command again";
}

TEST_F(PersonTest, ALeaderLetsGoOfItsPrisoner) {
    EPerson* officer = Add(Proto(EPerson::kRoleSquad), 1);
    EPerson* prisoner = Add(Proto(EPerson::kRoleCivilian), 2);
    // Being led is noted on both sides: the officer holds the prisoner's id, and the prisoner
    // holds the officer's as its taker. A release has to undo both, or one of them keeps pointing
    // to the other.
    officer->mLedObjectId = 2;
    prisoner->SetInVehicle(true, officer);
    officer->ReleaseLedPerson();
    EXPECT_EQ(officer->mLedObjectId, -1);
    EXPECT_FALSE(prisoner->IsSeatedInVehicle());
    EXPECT_EQ(prisoner->mTakerId, -1);
    // Nobody led: nothing happens.
    officer->mLedObjectId = 99;
    // No actor has the id 99, so the call finds no one to release. It then leaves the field as it
    // is instead of clearing it.
    officer->ReleaseLedPerson();
    EXPECT_EQ(officer->mLedObjectId, 99);
}

TEST_F(PersonTest, ReleaseAllLetsGoOfEverythingInAGame) {
    StartGame();
    EPerson* carrier = Add(Proto(EPerson::kRoleSquad), 1);
    EPerson* carried = Add(Proto(EPerson::kRoleCivilian), 2);
    EPerson* led = Add(Proto(EPerson::kRoleCivilian), 3);
    carrier->SetPosition(500, 500, 0);
    carrier->AttachObject(carried);
    // Carrying takes two steps, the object attached to the carrier and the holder set on the
    // carried person. The checks after ReleaseAll look at both ends.
    carried->SetHolder(carrier, false);
    carrier->mLedObjectId = 3;
    led->SetInVehicle(true, carrier);
    // Nothing in the scene has the id 4. The trailing id is cleared all the same, without needing
    // the object it names.
    carrier->mTrailingObjectId = 4;
    carrier->SetEquipment(64);
    carrier->ReleaseAll();
    EXPECT_EQ(carrier->mEquipment, 0);
    EXPECT_EQ(carrier->mEquipmentEntity, nullptr);
    EXPECT_EQ(carried->mHolderId, -1);
    EXPECT_EQ(carrier->mCarriedPersonId, -1);
    EXPECT_EQ(carrier->mLedObjectId, -1);
    EXPECT_FALSE(led->IsSeatedInVehicle());
    EXPECT_EQ(carrier->mTrailingObjectId, -1);
    EXPECT_EQ(carried->mLyingBox, 1) << "the carried person plays its injured look";

    // A prisoner that falls is let go by its leader.
    EPerson* officer = Add(Proto(EPerson::kRoleSquad), 5);
    officer->mLedObjectId = 3;
    led->SetInVehicle(true, officer);
    // This time the call is made on the led person. It has to find its leader through the taker id
    // and clear the leader's side as well.
    led->ReleaseAll();
    EXPECT_EQ(officer->mLedObjectId, -1);
    EXPECT_FALSE(led->IsSeatedInVehicle());
}

TEST_F(PersonTest, OutsideAGameReleaseAllOnlyDropsTheEquipment) {
    EPerson* carrier = Add(Proto(EPerson::kRoleSquad), 1);
    // There is no StartGame in this test. The id set here must therefore survive, whereas in a
    // game ReleaseAll clears it.
    carrier->mLedObjectId = 3;
    carrier->SetEquipment(64);
    carrier->ReleaseAll();
    EXPECT_EQ(carrier->mEquipment, 0);
    EXPECT_EQ(carrier->mLedObjectId, 3);
}

TEST_F(PersonTest, TraceBoxesLieDownOnceAndStretchForRunners) {
    EPerson* p = Add(Proto(EPerson::kRoleCivilian), 1);
    p->mEntity = MakeEntity(VisVector_cl(-10, -20, 0), VisVector_cl(10, 20, 180));
    VisBoundingBox_cl box;

    // The person has to be moving for its speed to stretch the box.
    p->SetMoving(true);
    struct Case {
        float speed;
        float maxX;
        int accuracy;
    } cases[] = {{3.6f, 10.0f, 7}, {3.7f, 30.0f, VIS_TRACEACC_AABOX}};
    // Half of 3.6 is exactly the limit of 1.8 and leaves the box at 10. Half of 3.7 is 1.85, which
    // pushes the front out by 20 to 30 and switches to the coarser box trace.
    for (const Case& c : cases) {
        p->mSpeed = c.speed; // a civilian walks at half of it: 1.8 exactly, then above
        p->RefreshTraceBox();
        ASSERT_TRUE(p->mEntity->GetCustomTraceBBox(box));
        EXPECT_FLOAT_EQ(box.m_vMax.x, c.maxX) << c.speed;
        EXPECT_EQ(p->mEntity->GetTraceAccuracy(), c.accuracy) << c.speed;
    }

    // The standing box is 20 by 40 and 180 high. Lying down, the height of 180 becomes the length
    // along x, and the 20 of the x side becomes the new height.
    p->SetLyingTraceBox(false);
    ASSERT_TRUE(p->mEntity->GetCustomTraceBBox(box));
    EXPECT_FLOAT_EQ(box.m_vMin.z, 0.0f);
    EXPECT_FLOAT_EQ(box.m_vMax.z, 20.0f) << "the height is the standing box's width in x";
    EXPECT_FLOAT_EQ(box.m_vMax.x - box.m_vMin.x, 180.0f);
    EXPECT_EQ(p->mLyingBox, 1);
    // Once lying, refreshing keeps it.
    p->RefreshTraceBox();
    // The person is still moving at 3.7, so a refresh that ignored the lying state would have
    // brought back the stretched standing box.
    ASSERT_TRUE(p->mEntity->GetCustomTraceBBox(box));
    EXPECT_FLOAT_EQ(box.m_vMax.x - box.m_vMin.x, 180.0f);

    // An enclosed person gets no lying box unless forced.
    EPerson* q = Add(Proto(EPerson::kRoleCivilian), 2);
    q->mEntity = MakeEntity(VisVector_cl(-10, -20, 0), VisVector_cl(10, 20, 180));
    // The flag is set after the entity is in place, so the refusal below comes from being enclosed
    // and not from a missing entity.
    q->mObjectFlags |= EGenericObject::kFlagEnclosed;
    q->SetLyingTraceBox(false);
    EXPECT_EQ(q->mLyingBox, 0);
    q->SetLyingTraceBox(true);
    EXPECT_EQ(q->mLyingBox, 1);
}

TEST_F(PersonTest, APathWalkNeedsAPathNameAndAFreePerson) {
    EPerson* none = Add(Proto(EPerson::kRoleCivilian), 1);
    // With neither a standard nor an escape path name the call returns without queuing anything.
    none->StartPathWalk();
    EXPECT_FALSE(none->HasAction("EActionWait"));
    EPerson* walker = Add(Proto(EPerson::kRoleCivilian), 2);
    // An escape path name alone is enough. No path called "escape" is made in this scene, so the
    // wait is queued on the strength of the name.
    walker->mEscapePathName = u"escape";
    walker->StartPathWalk();
    EXPECT_TRUE(walker->HasAction("EActionWait"));
    EPerson* seated = Add(Proto(EPerson::kRoleCivilian), 3);
    seated->mStandardPathName = u"street";
    // This person does have a path name. Being seated is what stops it from walking.
    seated->mInVehicle = 1;
    seated->StartPathWalk();
    EXPECT_FALSE(seated->HasAction("EActionWait"));
}

TEST_F(PersonTest, TheContainingHouseTakesTheLedPersonAndRefreshes) {
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 1);
    EPerson* led = Add(Proto(EPerson::kRoleCivilian), 2);
    p->mLedObjectId = 2;
    // 77 stands for a house the led person was in before. The update is called on the leader, so
    // the -1 found afterwards shows that it passes its result on.
    led->mContainingHouseLink = 77;
    led->mContainingHouseId = 77;
    // No open house at the position: both are outside.
    EXPECT_EQ(p->UpdateContainingHouse(), nullptr);
    EXPECT_EQ(led->mContainingHouseId, -1);
}
