// The police and dog-handler orders: who may shoot and at what priority, traffic orders
// on oneself, ending them only while they run, negotiation partners and the dog's send.

#include "commandtestutil.h"

#include "Game/actions/pendingpush.h"
#include "Game/actions/person/Leading.h"
#include "Game/commands/ECommandPolice.h"
#include "Game/facade/GameObject.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"

#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace commandtest;

// Fixture for orders tested without running the world: commands are built on the stack, asked
// through CheckTarget and IsAvailableFor, and executed just to look at the actions they push. No
// action is updated, so a test changes equipment and states by hand where an action would have
// done it.
class PoliceCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.MakeCurrent();
        // The list of pending pushes is shared by the whole program, so entries of an earlier test
        // would still be in it.
        PendingPushes().clear();
    }
    // The id also sets the place, ten units apart along x: person 1 stands at 10, person 4 at 40.
    // Different ids thus keep persons from standing in one spot.
    EPerson* Person(int32_t id, int role = EPerson::kRoleSquad) {
        auto* p = new EPerson();
        p->mID = id;
        EXPECT_EQ(scene->AddActor(p, false), p);
        p->SetRole(role, false);
        // The role is set after the person has joined the scene, and the position last.
        p->SetPosition(float(id) * 10.0f, 0, 0);
        return p;
    }
    // Vehicles stand at the same place, 500 units along x, whatever their id; a test with two of
    // them must not depend on distance.
    EVehicle* Vehicle(int32_t id, int type) {
        auto* v = new EVehicle();
        v->mID = id;
        EXPECT_EQ(scene->AddActor(v, false), v);
        v->SetVehicleType(type);
        v->SetPosition(500, 0, 0);
        return v;
    }
    bool Pending(const char* method, int mode) {
        for (const PendingPush& p : PendingPushes())
            if (p.method == method && p.mode == mode) return true;
        return false;
    }
    // Members are built from top to bottom and destroyed in reverse, so the game goes first and
    // the scene still exists while it does.
    CommandWorld world;
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    Game game;
};

// CheckTarget does more than answer: it also writes the priority for the target just tested. The
// priority must therefore be read directly after each check, before another target overwrites it.
TEST_F(PoliceCommandsTest, ShootNeedsAWeaponAndPrefersOtherOrdersOnSquadVehicles) {
    ECommandShoot shoot;
    // The built-in fields let only persons through; the command's own test also decides
    // on vehicles.
    shoot.mTargetTypes = -1;
    shoot.mTargetFlags = 0;
    EPerson* officer = Person(1);
    EPerson* gangster = Person(2, EPerson::kRoleGangster);
    EXPECT_FALSE(shoot.IsAvailableFor(officer));
    EXPECT_FALSE(shoot.CheckTarget(officer, gangster, 0)) << "unarmed";
    officer->mEquipment = 64;
    EXPECT_TRUE(shoot.IsAvailableFor(officer));
    EXPECT_TRUE(shoot.CheckTarget(officer, gangster, 0));
    EXPECT_EQ(shoot.mPriority, 700);
    // Type 4 is a squad vehicle and turns the priority to -700, so that other orders on it win;
    // type 0 below brings it back to 700. The target stays allowed in both cases.
    EVehicle* engine = Vehicle(50, 4);
    EXPECT_TRUE(shoot.CheckTarget(officer, engine, 0));
    EXPECT_EQ(shoot.mPriority, -700);
    EVehicle* civil = Vehicle(51, 0);
    EXPECT_TRUE(shoot.CheckTarget(officer, civil, 0));
    EXPECT_EQ(shoot.mPriority, 700);
    EXPECT_FALSE(shoot.CheckTarget(officer, officer, 0));
    shoot.Execute(officer, gangster, 0);
    EXPECT_NE(officer->FindAction("EActionTurnTo"), nullptr);
    EXPECT_NE(officer->FindAction("EActionShoot"), nullptr) << "after the turn";
}

// The same officer goes through several hand contents, since redirecting needs the sign while
// halting accepts empty hands or the sign. Afterwards the running halt is what makes the stop
// order possible.
TEST_F(PoliceCommandsTest, TrafficOrdersAndTheirEnd) {
    ECommandRedirect redirect;
    ECommandHaltVehicle halt;
    ECommandStop stop;
    EXPECT_EQ(redirect.GetDefaultOrderLevel(), -1);
    EXPECT_TRUE(redirect.IsButtonOnly());
    EPerson* officer = Person(1);
    EXPECT_FALSE(redirect.CheckTarget(officer, officer, 0)) << "no sign";
    EXPECT_TRUE(halt.CheckTarget(officer, officer, 0)) << "empty hands";
    officer->mEquipment = 0x1000;
    EXPECT_TRUE(redirect.CheckTarget(officer, officer, 0));
    EXPECT_TRUE(halt.CheckTarget(officer, officer, 0)) << "the sign is no real equipment";
    officer->mEquipment = 2;
    EXPECT_FALSE(halt.CheckTarget(officer, officer, 0)) << "an extinguisher";
    // The sign goes back into the hands, because the extinguisher from the check before would
    // refuse the halt.
    officer->mEquipment = 0x1000;
    halt.Execute(officer, officer, 0);
    auto* halting = dynamic_cast<EActionHalt*>(officer->GetActionList()->GetFirst());
    ASSERT_NE(halting, nullptr);
    // A count of one means that the halt stands alone in the list and is the running action, which
    // the stop order looks for below.
    EXPECT_EQ(officer->GetActionCount(), 1) << "pushed interrupting";
    EXPECT_FLOAT_EQ(halting->mRadius, 250.0f);
    EXPECT_EQ(halting->mHaltMode, EActionHalt::kHaltVehicles);
    // The halt runs now: the stop order may end it.
    EXPECT_TRUE(stop.IsAvailableFor(officer));
    EXPECT_TRUE(stop.CheckTarget(officer, officer, 0));
    // Nothing runs: nothing to stop.
    officer->GetActionList()->Clear();
    EXPECT_FALSE(stop.IsAvailableFor(officer));
    EXPECT_FALSE(stop.CheckTarget(officer, officer, 0));
}

TEST_F(PoliceCommandsTest, HaltNarrowsTheCommandsToThePick) {
    // The full set of commands has to exist before AssignCommand can find the two names used
    // below.
    world.Manager()->CreateCommands();
    ECommandHalt halt;
    EPerson* officer = Person(1);
    officer->SetCommandsEnabled(true);
    officer->AssignCommand("PickHaltPosition", true);
    officer->AssignCommand("HaltVehicle", true);
    ASSERT_TRUE(officer->IsCommandEnabled("HaltVehicle"));
    EXPECT_FALSE(halt.CheckTarget(officer, officer, 0)) << "no barrier tape";
    officer->mEquipment = 0x1000000;
    ASSERT_TRUE(halt.CheckTarget(officer, officer, 0));
    // Any id other than -1 means that somebody is being carried. The person need not exist in the
    // scene, and -1 afterwards empties the arms again.
    officer->mCarriedPersonId = 7;
    EXPECT_FALSE(halt.CheckTarget(officer, officer, 0)) << "carries somebody";
    officer->mCarriedPersonId = -1;
    // The first click orders no laying yet; it narrows the enabled commands to the pick, so
    // HaltVehicle, enabled a moment ago, must be off afterwards.
    halt.Execute(officer, officer, 0);
    EXPECT_TRUE(officer->IsCommandEnabled("PickHaltPosition"));
    EXPECT_FALSE(officer->IsCommandEnabled("HaltVehicle"));
}

TEST_F(PoliceCommandsTest, NegotiationPartners) {
    ECommandNegotiate negotiate;
    EPerson* officer = Person(1);
    EPerson* gangster = Person(2, EPerson::kRoleGangster);
    EPerson* calm = Person(3, EPerson::kRoleCivilian);
    EPerson* panicking = Person(4, EPerson::kRoleCivilian);
    // Behaviour 6 is what sets this civilian apart from the calm one. SetBehaviour can refuse, and
    // then the check further down would test the wrong thing, hence the ASSERT.
    ASSERT_TRUE(panicking->SetBehaviour(6));
    EXPECT_TRUE(negotiate.CheckTarget(officer, gangster, 0));
    EXPECT_FALSE(negotiate.CheckTarget(officer, calm, 0));
    EXPECT_TRUE(negotiate.CheckTarget(officer, panicking, 0));
    // The same gangster was accepted above, so the refusal can come from the life state alone.
    gangster->mLifeState = EPerson::kInjured;
    EXPECT_FALSE(negotiate.CheckTarget(officer, gangster, 0)) << "injured";
    EXPECT_FALSE(negotiate.CheckTarget(officer, officer, 0));
}

// Through the megaphone only at a house that is marked for it (a hostage taker's flat);
// a house that is merely shootable is no partner.
TEST_F(PoliceCommandsTest, NegotiationThroughTheMegaphoneNeedsAMarkedHouse) {
    ECommandNegotiate negotiate;
    EPerson* officer = Person(1);
    auto* house = new EOpenHouse();
    house->mID = 50;
    ASSERT_EQ(scene->AddActor(house, false), house);
    const struct {
        uint32_t flags;
        // Bit 0x400 decides by itself. 0x100 alone is refused, and 0x500, which is 0x400 and 0x100
        // together, is accepted, so the second bit neither helps nor hurts.
        bool accepted;
    } cases[] = {{0, false}, {0x100, false}, {0x400, true}, {0x500, true}};
    for (const auto& c : cases) {
        house->mObjectFlags = c.flags;
        EXPECT_EQ(negotiate.CheckTarget(officer, house, 0), c.accepted) << std::hex << c.flags;
    }
    // The loop ends with 0x500 on the house; the order is tried with the deciding bit alone.
    house->mObjectFlags = 0x400;
    negotiate.Execute(officer, house, 0);
    EXPECT_NE(officer->FindAction("EActionNegotiate"), nullptr) << "talks to the marked house";
}

// Releasing may be ordered on the led person or on oneself, and both stand or fall with the id in
// mLedObjectId.
TEST_F(PoliceCommandsTest, ReleaseAndSendDogNeedALedPerson) {
    ECommandReleaseArrested release;
    ECommandSendDog send;
    EPerson* officer = Person(1);
    EPerson* led = Person(2, EPerson::kRoleGangster);
    EXPECT_FALSE(release.CheckGroupVisibility(officer));
    EXPECT_FALSE(release.CheckTarget(officer, officer, 0));
    officer->mLedObjectId = led->mID;
    EXPECT_TRUE(release.CheckGroupVisibility(officer));
    EXPECT_TRUE(release.CheckTarget(officer, led, 0));
    EXPECT_TRUE(release.CheckTarget(officer, officer, 0));
    EXPECT_FALSE(release.CheckTargetForCursor(officer, officer, 0)) << "the cursor refuses oneself";
    // The officer leads somebody by now, yet that is not enough for sending a dog.
    EXPECT_FALSE(send.CheckTarget(officer, officer, 0)) << "no SendDog command and no dog";
    // Ordered on oneself, the release still has to take the led person off the link.
    release.Execute(officer, officer, 0);
    EXPECT_NE(officer->FindAction("EActionUnlinkPerson"), nullptr);
}

} // namespace
