// The walk of the orders that go to a person: every one of them walks as every order's walk
// does, so that a man walking off is made to stop once the unit is within four metres and a
// unit no faster than he is comes up with him.

#include "Game/commands/ECommandArrest.h"
#include "Game/commands/ECommandLead.h"
#include "Game/commands/ECommandLift.h"
#include "Game/commands/ECommandMedical.h"
#include "Game/commands/ECommandPolice.h"
#include "Game/commands/ECommandTechnical.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/state/Game.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

class OrderWalksTest : public equipmenttest::EquipmentTest {
protected:
    struct Chase {
        float stoppedAt = -1.0f; // the unit's distance when the man was first made to stop
        float closest = 1e9f;
        int steps = 0;
    };
    // The order given from 150 units away to a man who walks off along the street at the
    // unit's own pace while nothing holds him.
    Chase Run(ECommand& order, EGenericObject* unit, EPerson* man) {
        Place(unit, 0.0f);
        Place(man, 150.0f);
        const float pace = unit->GetSpeed() * 50.0f * step;
        EXPECT_GT(pace, 0.0f);
        order.Execute(unit, man, 0);
        Chase c;
        for (; c.steps < 200; ++c.steps) {
            const_cast<GameClock&>(game->GetClock()).Tick(0.0f, 20, 1.0f);
            unit->Update();
            unit->mBoundsCentre = unit->mPosition; // no model here to carry it along
            const bool stopped = man->FindAction("EActionWait") != nullptr;
            if (stopped && c.stoppedAt < 0.0f) c.stoppedAt = unit->GetDistanceTo(man);
            man->SetMoving(!stopped);
            if (!stopped) Place(man, man->mPosition.x + pace);
            c.closest = std::min(c.closest, unit->GetDistanceTo(man));
            if (c.closest < 50.0f) break;
        }
        return c;
    }
};

TEST_F(OrderWalksTest, EveryOrderSentAfterAManWalkingOffStopsHimAndComesUpToHim) {
    ECommandNegotiate negotiate;
    ECommandHeal heal;
    ECommandLeadAway leadAway;
    ECommandLift lift;
    ECommandDriveAwayPerson driveAway;
    struct Case {
        const char* what;
        ECommand* order;
        std::initializer_list<const char*> unitCommands;
        int manRole;
        std::function<void(EPerson*)> prepare;
    } cases[] = {
        {"negotiating with a gangster", &negotiate, {}, EPerson::kRoleGangster, [](EPerson*) {}},
        {"treating a man the germs reached",
         &heal,
         {"Heal"},
         EPerson::kRoleCivilian,
         [](EPerson* p) { p->mContaminated[2] = 1; }},
        {"leading a bystander away", &leadAway, {}, EPerson::kRoleCivilian, [](EPerson*) {}},
        {"a diver lifting a drowning man", &lift, {"Dive"}, EPerson::kRoleDrowning, [](EPerson*) {}},
        {"driving a passer-by away", &driveAway, {}, EPerson::kRoleCivilian, [](EPerson*) {}},
    };
    int32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EPerson* unit = Add(Proto(EPerson::kRoleSquad, c.unitCommands), id++);
        EPerson* man = Add(Proto(c.manRole), id++);
        c.prepare(man);
        const Chase chase = Run(*c.order, unit, man);
        EXPECT_GE(chase.stoppedAt, 0.0f)
            << "he was never made to stop; the unit came within " << chase.closest;
        EXPECT_LT(chase.stoppedAt, 200.0f) << "stopped once the unit was within four metres";
        EXPECT_LT(chase.closest, 50.0f) << "the unit came up to him while he stood";
        EXPECT_LT(chase.steps, 100) << "within five seconds";
    }
}

// A gangster walking off is driven away the same way: the unit comes up to him and holds him
// in its fight (he stands in it, waiting for the police), however far he got while the unit
// walked to where he stood.
TEST_F(OrderWalksTest, DrivingAwayAGangsterWhoWalksOffComesUpToHimAndHoldsHimInTheFight) {
    ECommandDriveAwayPerson driveAway;
    EPerson* unit = Add(Proto(EPerson::kRoleSquad, {"DriveAwayPerson"}), 100);
    EPerson* man = Add(Proto(EPerson::kRoleGangster), 101);
    Place(unit, 0.0f);
    Place(man, 150.0f);
    const float pace = unit->GetSpeed() * 50.0f * step;
    ASSERT_GT(pace, 0.0f);
    ASSERT_TRUE(driveAway.CheckTarget(unit, man, 0));
    driveAway.Execute(unit, man, 0);
    const auto held = [&] {
        const EAction* a = man->GetCurrentAction();
        return a && std::string(a->GetName()) == "EActionNOP" && a->mParameter == "fistfight";
    };
    int steps = 0;
    for (; steps < 400 && !held(); ++steps) {
        const_cast<GameClock&>(game->GetClock()).Tick(0.0f, 20, 1.0f);
        unit->Update();
        man->Update();
        unit->mBoundsCentre = unit->mPosition;
        // He walks on while nothing stops him.
        const bool stopped = !man->GetActionList()->IsEmpty();
        man->SetMoving(!stopped);
        if (!stopped) Place(man, man->mPosition.x + pace);
    }
    EXPECT_TRUE(held()) << "the unit stood at " << unit->mPosition.x << " doing "
                        << (unit->GetCurrentAction() ? unit->GetCurrentAction()->GetName() : "nothing")
                        << ", he walked on to " << man->mPosition.x;
    EXPECT_TRUE(unit->HasAction("EActionFistFight"));
    EXPECT_LT(unit->GetDistanceTo(man), 50.0f);
}

// The motor boat fetches a drowning man out of the water the same way.
TEST_F(OrderWalksTest, TheMotorBoatSentToADriftingManStopsHimAndComesUpToHim) {
    ECommandPickUp pickUp;
    EVehicle* boat = Truck(12, 40, 0.0f);
    EPerson* man = Add(Proto(EPerson::kRoleDrowning), 41);
    const Chase chase = Run(pickUp, boat, man);
    EXPECT_GE(chase.stoppedAt, 0.0f) << "he was never made to stop; the boat came within " << chase.closest;
    EXPECT_LT(chase.stoppedAt, 200.0f);
    EXPECT_LT(chase.closest, 50.0f);
    EXPECT_LT(chase.steps, 100);
}

} // namespace
