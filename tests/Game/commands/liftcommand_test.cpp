// "Lift" and the lifting it starts: whom a rescuer, a stretcher team and a diver may
// lift, the pushes of the order, and the lifting's refusals and reach.

#include "commandtestutil.h"

#include "Game/actions/rescue/Lift.h"
#include "Game/commands/ECommandLift.h"
#include "Game/facade/GameObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"

#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace commandtest;

class LiftCommandTest : public ::testing::Test {
protected:
    void SetUp() override { game.MakeCurrent(); }
    // Adds a person with a known id, place and radius to the scene. The id is set before AddActor,
    // and the fixed radius of 20 is what the reach calculation further down relies on.
    EPerson* Person(int32_t id, float x, int role = EPerson::kRoleCivilian) {
        auto* p = new EPerson();
        p->mID = id;
        // An ASSERT would need a function returning void, so a failure here is reported and the
        // helper carries on.
        EXPECT_EQ(scene->AddActor(p, false), p);
        p->SetRole(role, false);
        p->SetPosition(x, 0, 0);
        p->mRadius = 20.0f;
        return p;
    }
    // A life of 500 is half of the maximum that the cases below work with, which is under the 0.75
    // a stretcher team asks for.
    static void Injure(EPerson* p) {
        p->mLifeState = EPerson::kInjured;
        p->mLife = 500.0f;
    }
    // Members are destroyed in reverse order, so the game and the scene go before the mod and the
    // world declared ahead of them.
    CommandWorld world;
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    Game game;
};

TEST_F(LiftCommandTest, WhomALifterMayLift) {
    ECommandLift lift;
    EXPECT_EQ(lift.mMarkerSymbol, 27);
    EXPECT_EQ(lift.mPriority, 400);
    EXPECT_EQ(lift.mGroup, 3);
    EXPECT_TRUE(lift.mGroupDefault);
    EPerson* rescuer = Person(1, 0, EPerson::kRoleSquad);
    EPerson* bearer = Person(2, 0, EPerson::kRoleSquad);
    ASSERT_NE(bearer->GetRole(), nullptr);
    // Both lifters have the squad role; this flag alone makes the second one follow the rules for
    // stretcher teams.
    bearer->GetRole()->mIsStretcherBearer = true;
    struct Case {
        const char* what;
        EPerson* lifter;
        void (*prepare)(EPerson*);
        bool accepted;
    } cases[] = {
        {"injured", rescuer, [](EPerson* p) { Injure(p); }, true},
        {"healthy", rescuer, [](EPerson*) {}, false},
        {"injured and held", rescuer,
         [](EPerson* p) {
             Injure(p);
             p->mHolderId = 99;
         },
         false},
        {"injured and contaminated", rescuer,
         [](EPerson* p) {
             Injure(p);
             p->mContaminated[1] = 1;
         },
         false},
        {"injured with flag 0x40000000", rescuer,
         [](EPerson* p) {
             Injure(p);
             p->mObjectFlags |= 0x40000000u;
         },
         false},
        {"untreated, for a stretcher team", bearer, [](EPerson* p) { Injure(p); }, false},
        {"treated at 0.75 of max life, for a stretcher team", bearer,
         [](EPerson* p) {
             Injure(p);
             p->mTreated = 1;
             // The limit is included: 750 is exactly 0.75 of 1000 and is accepted, while 749 in
             // the next case is refused.
             p->mLife = 750.0f;
         },
         true},
        {"treated just below 0.75, for a stretcher team", bearer,
         [](EPerson* p) {
             Injure(p);
             p->mTreated = 1;
             p->mLife = 749.0f;
         },
         false},
        {"treated and dead, for a stretcher team", bearer,
         [](EPerson* p) {
             Injure(p);
             p->mTreated = 1;
             p->mLifeState = EPerson::kDead;
             // -30 lies far below the limit and is still accepted, so the life test does not apply
             // to a treated person who is dead.
             p->mLife = -30.0f;
         },
         true},
        {"drowning, for a rescuer", rescuer,
         [](EPerson* p) {
             Injure(p);
             // The person is injured as in the first case, so only the drowning role causes the
             // refusal.
             p->SetRole(EPerson::kRoleDrowning, false);
         },
         false},
    };
    int id = 10;
    for (const Case& c : cases) {
        // A new person for each case, with ids from 10 upwards, because prepare changes the person
        // for good.
        EPerson* person = Person(id++, 50);
        c.prepare(person);
        EXPECT_EQ(lift.CheckTarget(c.lifter, person, 0), c.accepted) << c.what;
    }
    EXPECT_FALSE(lift.CheckTarget(rescuer, rescuer, 0));
    // The target is injured and otherwise untouched, like the first accepted case, so the refusal
    // comes from the lifter's own state.
    rescuer->mLedObjectId = 77;
    EPerson* other = Person(99, 50);
    Injure(other);
    EXPECT_FALSE(lift.CheckTarget(rescuer, other, 0)) << "a unit that leads somebody";
}

TEST_F(LiftCommandTest, TheOrderEndsInTheLifting) {
    ECommandLift lift;
    EPerson* rescuer = Person(1, 0, EPerson::kRoleSquad);
    EPerson* person = Person(2, 50);
    Injure(person);
    ASSERT_TRUE(lift.CheckTarget(rescuer, person, 0));
    lift.Execute(rescuer, person, 0);
    EXPECT_NE(rescuer->FindAction("EActionTurnTo"), nullptr);
    // FindAction selects by class name, which is what makes the static_cast valid; a null result
    // stays null and is caught by the next line.
    auto* action = static_cast<EActionLiftPerson*>(rescuer->FindAction("EActionLiftPerson"));
    ASSERT_NE(action, nullptr);
    // The action remembers the person by id, which is also the form in which it is saved and
    // loaded.
    EXPECT_EQ(action->mPersonId, 2);
    // Once queued, the lifting is marked as one that cannot be interrupted.
    EXPECT_FALSE(action->mInterruptible);
}

TEST_F(LiftCommandTest, LiftingNeedsFreeHandsUnlessTreatedAndEndsOutOfReach) {
    EPerson* rescuer = Person(1, 0, EPerson::kRoleSquad);
    EPerson* person = Person(2, 0);
    Injure(person);
    struct Case {
        const char* what;
        int32_t equipment;
        bool treated;
        // Distance between the two centres. The reach is both radii plus 75, so 20 + 75 + 20 = 115
        // still counts and 116 does not.
        float distance;
        int32_t result;
    } cases[] = {
        {"extinguisher, untreated", 2, false, 10.0f, kActionClearList},
        {"free hands", 0, false, 10.0f, kActionContinue},
        {"gloves", 0x200000, false, 10.0f, kActionContinue},
        {"extinguisher, treated", 2, true, 10.0f, kActionContinue},
        {"exactly at reach", 0, false, 20.0f + 75.0f + 20.0f, kActionContinue},
        {"beyond reach", 0, false, 20.0f + 75.0f + 20.0f + 1.0f, kActionClearList},
    };
    for (const Case& c : cases) {
        rescuer->mEquipment = c.equipment;
        person->mTreated = c.treated;
        person->SetPosition(c.distance, 0, 0);
        EActionLiftPerson action;
        // Init succeeds in the refused cases as well; hands and distance are judged only in
        // Update, which then answers with kActionClearList.
        ASSERT_TRUE(action.Init(rescuer, person));
        // Without any of the lifting animations the lifter waits once the tests pass.
        EXPECT_EQ(action.Update(), c.result) << c.what;
    }
    EActionLiftPerson action;
    // A missing person is the one thing here that Init turns down by itself.
    EXPECT_FALSE(action.Init(rescuer, nullptr));
    ASSERT_TRUE(action.Init(rescuer, person));
    person->mHolderId = 5;
    EXPECT_EQ(action.Update(), kActionClearList) << "somebody else holds the person";
}

TEST_F(LiftCommandTest, TheSavedFormRoundTripsAndRefusesCutOrUnknownSteps) {
    EPerson* rescuer = Person(1, 0, EPerson::kRoleSquad);
    EPerson* person = Person(2, 0);
    EActionLiftPerson saved;
    ASSERT_TRUE(saved.Init(rescuer, person));
    // kDiverFirst is 3, as the 4 expected after loading shows.
    saved.mStep = EActionLiftPerson::kDiverFirst + 1;
    saved.mPickedUp = true;
    std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(saved.SerializeTo(out)); });
    // Filled from the archive alone, without Init, so the id, the step and the picked-up mark must
    // all be part of the saved form.
    EActionLiftPerson loaded;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return loaded.SerializeFrom(in); }));
    EXPECT_EQ(loaded.mPersonId, 2);
    EXPECT_EQ(loaded.mStep, 4);
    EXPECT_TRUE(loaded.mPickedUp);
    // Tries each shorter length, from no bytes up to one less than the full form. Loading must
    // report failure wherever the data ends, even when only the last byte is lacking.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        EActionLiftPerson reader;
        EXPECT_FALSE(worldtest::ReadStored(part, [&](EArchive& in) { return reader.SerializeFrom(in); }))
            << cut;
    }
    // Writing does not check the step, so 9 is stored without complaint. The range is tested on
    // loading, and a full-length record with an unknown step is refused there.
    saved.mStep = 9;
    bytes = worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(saved.SerializeTo(out)); });
    EActionLiftPerson refused;
    EXPECT_FALSE(worldtest::ReadStored(bytes, [&](EArchive& in) { return refused.SerializeFrom(in); }));
}

} // namespace
