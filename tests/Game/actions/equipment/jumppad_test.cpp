// The jump pad as one scene: the packed pad blows up once nothing stands in the way, the
// house learns of its pad and sends the civilians inside, and a person jumps onto the pad,
// gets up and walks off it; the saved forms of both actions.

#include "Game/actions/EActionLeaveHouseByJumppad.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/equipment/Jumppad.h"
#include "Game/actions/equipment/UseEquipment.h"
#include "Game/mission/EMission.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/collisionshapes.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

#include <cmath>

namespace {

using equipmenttest::EquipmentTest;

// Plays the jump pad through its stages, from the packed pad over the inflated one to the persons
// who leave the house by it. Blowup pushes the inflating action on the packed pad, which registers
// a hidden pad with the house and shows it once the place is free. The house's state and pad id
// link that action to the civilians' leaving actions, and those in turn take the pad one at a
// time. The fatal mission answers yes to each query and is installed by one test alone, so other
// jumps end with the person healthy.
class FatalJumpMission : public EMission {
public:
    bool IsJumpPadOptionSet(EPerson*, EGenericObject*) override { return true; }
};

class JumppadTest : public EquipmentTest {
protected:
    void TearDown() override {
        SetRunningMission(nullptr);
        // The shapes point to their owners in the scene, so they are released before the base
        // class takes its part down.
        shapes.clear();
        EPrototypeManager::DestroyInstance();
        EquipmentTest::TearDown();
    }
    static void Protos() {
        ASSERT_NE(GetPrototypeManager()->CreatePrototype(0, u"Equipment",
                                                         BLWString(EActionJumppadBlowup::kInflatedPad)),
                  nullptr);
    }
    EActionJumppadBlowup* Blowup(EGenericObject* packed, EGenericObject* house) {
        // A false from Init makes the push return null, which is how a missing or unsuitable house
        // shows up in the tests.
        return PushActionWith<EActionJumppadBlowup>(
            *packed, kPushInterrupt, PushPhysics::kAllow,
            [&](EActionJumppadBlowup& a) { return a.Init(packed, house); });
    }
    ECollisionObject* ShapeOf(Actor* owner) {
        // The smallest shape that can be created: the collision set needs a pointer to something
        // with an owner, and the bounds stay zero. The fixture keeps the shapes because the set
        // holds bare pointers.
        struct Shape : ECollisionObject {
            using ECollisionObject::ECollisionObject;
            bool IsConcave() const override { return false; }
            VisVector_cl GetBoundsMin() override { return {}; }
            VisVector_cl GetBoundsMax() override { return {}; }
        };
        shapes.push_back(std::make_unique<Shape>(owner, true));
        return shapes.back().get();
    }
    EPerson* Civilian(int32_t id, EOpenHouse* house) {
        EPerson* person = Add(Proto(EPerson::kRoleCivilian), id);
        Place(person, 0.0f);
        // Being inside the house is what makes the blown-up pad send this person out.
        person->SetContainingHouse(house);
        return person;
    }
    std::vector<std::unique_ptr<ECollisionObject>> shapes;
    FatalJumpMission fatal;
};

TEST_F(JumppadTest, ThePackedPadWaitsForAFreePlaceBlowsUpAndSendsThePersonsInside) {
    Protos();
    EOpenHouse* house = House(HouseProto());
    EObject* packed = Thing(80, 300.0f, 20.0f);
    EPerson* a = Civilian(90, house);
    EPerson* b = Civilian(91, house);
    EObject* crate = Thing(70, 300.0f);
    // Captured by reference, so flipping it later clears the place without changing the router.
    bool blocked = true;
    router->collisions = [&](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, ECollisionSet& result) {
        if (blocked) result.insert(ShapeOf(crate));
    };
    EActionJumppadBlowup* blowup = Blowup(packed, house);
    ASSERT_NE(blowup, nullptr);
    // The inflated pad is made during the push, before any step, and stays hidden at the packed
    // pad's position until it is ready.
    EGenericObject* pad = scene->get()->FindObject(blowup->mPad);
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->mHidden);
    EXPECT_EQ(pad->mTerrainClass, 10);
    EXPECT_FLOAT_EQ(pad->mPosition.x, 300.0f);
    EXPECT_EQ(house->mJumppadState, EOpenHouse::kJumppadPlaced);
    EXPECT_EQ(house->mJumppadObject, pad->mID);

    for (int i = 0; i < 3; ++i) EXPECT_EQ(blowup->Update(), kActionContinue);
    EXPECT_TRUE(sounds.empty()) << "waits silently";
    // Still in the first phase after three steps: a blocked place delays the action but does not
    // end it.
    EXPECT_EQ(blowup->mPhase, 0);
    blocked = false;
    EXPECT_EQ(blowup->Update(), kActionContinue);
    EXPECT_EQ(Count("PlaySample3d mod:Audio/FX/equipment/Cushion01.wav"), 1);
    EXPECT_EQ(blowup->mPhase, 1);
    // The result asks for the owner's removal, and the owner is the packed pad; the inflated one
    // is an object of its own and remains.
    EXPECT_EQ(blowup->Update(), kActionRemoveOwner);
    EXPECT_FALSE(pad->mHidden);
    EXPECT_EQ(house->mJumppadState, EOpenHouse::kJumppadBlown);
    EXPECT_EQ(house->mJumppadObject, pad->mID);
    for (EPerson* person : {a, b}) {
        // The leaving action is expected at the front of each list, and it cannot be interrupted.
        auto* leave = dynamic_cast<EActionLeaveHouseByJumppad*>(person->GetActionList()->GetFirst());
        ASSERT_NE(leave, nullptr);
        EXPECT_EQ(leave->mPadId, pad->mID);
        EXPECT_FALSE(leave->mInterruptible);
    }

    // A second pad for a house whose pad is ready gives up.
    EObject* second = Thing(81, 600.0f, 20.0f);
    EActionJumppadBlowup* again = Blowup(second, house);
    ASSERT_NE(again, nullptr);
    // Set after the push, because pushing itself marks the house's pad as placed, as seen above.
    // The action must notice in its step that another pad is ready.
    house->mJumppadState = EOpenHouse::kJumppadBlown;
    EXPECT_EQ(again->Update(), kActionClearList);
}

TEST_F(JumppadTest, AnInterruptedBlowupTakesThePadFromTheHouseAndRefusesNoHouse) {
    EOpenHouse* house = House(HouseProto());
    EObject* packed = Thing(80, 300.0f, 20.0f);
    EXPECT_EQ(Blowup(packed, nullptr), nullptr);
    EXPECT_EQ(Blowup(packed, Thing(82, 0.0f)), nullptr) << "no open house";
    // Without the inflated pad's prototype it takes, makes no pad and ends at once.
    EActionJumppadBlowup* blowup = Blowup(packed, house);
    ASSERT_NE(blowup, nullptr);
    EXPECT_EQ(blowup->mPad, -1);
    // No pad was made, so the house's fields are filled by hand to make the effect of Abort
    // visible.
    house->mJumppadState = EOpenHouse::kJumppadPlaced;
    house->mJumppadObject = 5;
    // The argument decides: with false the house keeps its pad, with true both the state and the
    // pad's id are reset.
    blowup->Abort(false);
    EXPECT_EQ(house->mJumppadState, EOpenHouse::kJumppadPlaced);
    blowup->Abort(true);
    EXPECT_EQ(house->mJumppadState, EOpenHouse::kJumppadNone);
    EXPECT_EQ(house->mJumppadObject, 0);
    EXPECT_EQ(blowup->Update(), kActionFinished);
}

TEST_F(JumppadTest, TheBlowupSavedFormCarriesTheAnimationTimeFromVersion278) {
    EOpenHouse* house = House(HouseProto());
    EObject* packed = Thing(80, 300.0f, 20.0f);
    EActionJumppadBlowup* blowup = Blowup(packed, house);
    // Set directly, as no prototype is loaded here and the push made no pad.
    blowup->mPhase = 1;
    blowup->mPad = 44;
    packed->mID = 80;
    const std::vector<uint8_t> bytes = worldtest::StoredBytes([&](EArchive& a) { blowup->SerializeTo(a); });
    auto readAs = [&](const std::vector<uint8_t>& body, int version, EActionJumppadBlowup& into) {
        return worldtest::ReadStored(body, [&](EArchive& archive) {
            // The version must be set before reading, since it decides whether the animation time
            // is expected at the end. RoundTrip offers no way to set it, hence this separate
            // reader.
            archive.SetVersion(version);
            return into.SerializeFrom(archive);
        });
    };
    EActionJumppadBlowup copy;
    ASSERT_TRUE(readAs(bytes, 278, copy));
    EXPECT_EQ(copy.mPad, 44);
    EXPECT_EQ(copy.mPhase, 1);
    EXPECT_EQ(copy.mHouse, house->mID);
    EXPECT_EQ(copy.mRestoredTime, packed->GetAnimationTime());
    for (size_t n = 0; n < bytes.size(); ++n) {
        EActionJumppadBlowup cut;
        EXPECT_FALSE(readAs(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)), 278, cut)) << n;
    }
    // An old archive has no time: the same bytes but the last float.
    const std::vector<uint8_t> old(bytes.begin(), bytes.end() - 4);
    EActionJumppadBlowup fromOld;
    EXPECT_TRUE(readAs(old, 277, fromOld));
    // -1 stands for no stored time, so that it differs from a real time of 0.
    EXPECT_EQ(fromOld.mRestoredTime, -1.0f);
    EXPECT_EQ(fromOld.mHouse, house->mID);
}

TEST_F(JumppadTest, ThePersonLandsWaitsAndIsLetGoOnlyTenAwayFromThePad) {
    EObject* pad = Thing(80, 300.0f, 40.0f);
    // The landing height is taken from the top of the pad's box, so 40 here must come back as the
    // z of the landing point.
    pad->mBoxMax.z = 40.0f;
    pad->mRadius = 50.0f;
    EPerson* p = Add(Proto(EPerson::kRoleCivilian), 90);
    Name(p, {"standup3"});
    Place(p, 0.0f);
    auto* jump = static_cast<EActionJumpOnPad*>(p->PushActionJumpOnPad(0, pad));
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(p->PushActionJumpOnPad(0, nullptr), nullptr);
    EXPECT_FALSE(jump->mInterruptible);
    EXPECT_FLOAT_EQ(jump->mLanding.x, 300.0f);
    EXPECT_FLOAT_EQ(jump->mLanding.z, 40.0f) << "on top of the pad";

    EXPECT_EQ(jump->Update(), kActionContinue);
    // Both counters go up with the first step and must be back at 0 when the action finishes.
    EXPECT_EQ(p->mJumpCounter, 1);
    EXPECT_EQ(p->mSpecialMoveCounter, 1);
    EXPECT_EQ(jump->Update(), kActionContinue);
    EXPECT_EQ(Count("PlaySample3d mod:Audio/FX/equipment/jumpon.wav"), 1);
    EXPECT_EQ(Anim(p), "standup3");
    // It lies there for more than three seconds.
    const int steps = StepsToExceed(EActionJumpOnPad::kWaitingTime);
    // Starts at 1 and so runs one step fewer than needed, leaving the phase at 2; the step after
    // the loop passes the limit. With a limit of 3 and a step of 0.5, StepsToExceed gives 7: six
    // steps wait and the seventh moves on.
    for (int i = 1; i < steps; ++i) ASSERT_EQ(jump->Update(), kActionContinue);
    EXPECT_EQ(jump->mPhase, 2);
    EXPECT_EQ(jump->Update(), kActionContinue);
    EXPECT_EQ(jump->mPhase, 3);

    // The person has landed at the pad (it came from the start at x = 0). Failed searches
    // turn the trial direction by ten degrees each.
    Place(p, 300.0f, 0.0f);
    std::vector<VisVector_cl> tried;
    // The test uses the value before it is lowered: 2 and 1 fail, 0 succeeds, so the third search
    // finds a place.
    int fails = 2;
    router->freePosition = [&](Actor*, VisVector_cl& at) {
        tried.push_back(at);
        return fails-- <= 0;
    };
    // Each step makes one search, so the loop covers two failures and the success.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(jump->Update(), kActionContinue);
    ASSERT_EQ(tried.size(), 3u);
    EXPECT_EQ(router->freeSteps.back(), 100.0f);
    // The angle of the trial point as seen from the pad's centre at x = 300, turned into degrees.
    const float turn1 = std::atan2(tried[1].y - 0.0f, tried[1].x - 300.0f) * 180.0f / 3.14159265f;
    const float turn2 = std::atan2(tried[2].y - 0.0f, tried[2].x - 300.0f) * 180.0f / 3.14159265f;
    EXPECT_NEAR(turn1, 10.0f, 0.01f);
    EXPECT_NEAR(turn2, 20.0f, 0.01f);
    EXPECT_EQ(jump->mPhase, 5);
    // The successful search counts as an attempt too.
    EXPECT_EQ(jump->mAttempts, 3);

    // Still within 10 of the pad centre: search again.
    Place(p, 309.9f, 0.0f);
    // 309.9 is 9.9 from the centre at 300, so the person is not let go and the phase falls back to
    // searching.
    EXPECT_EQ(jump->Update(), kActionContinue);
    EXPECT_EQ(jump->mPhase, 3);
    // Removes the callback that made the first searches fail; the next search then succeeds
    // without it.
    router->freePosition = nullptr;
    EXPECT_EQ(jump->Update(), kActionContinue);
    // A distance of exactly 10 is enough to be let go.
    Place(p, 310.0f, 0.0f);
    EXPECT_EQ(jump->Update(), kActionFinished);
    EXPECT_EQ(p->mJumpCounter, 0);
    EXPECT_EQ(p->mSpecialMoveCounter, 0);
    EXPECT_EQ(p->mLifeState, EPerson::kHealthy);
    // One call more than there were jumps, to show that the counter stops at 0 instead of going
    // negative.
    p->EndJump();
    EXPECT_EQ(p->mJumpCounter, 0) << "never below 0";
}

TEST_F(JumppadTest, AFatalJumpKillsThePersonAndTheSavedFormRoundTrips) {
    EObject* pad = Thing(80, 300.0f, 40.0f);
    EPerson* p = Add(Proto(EPerson::kRoleCivilian), 90);
    Place(p, 0.0f);
    auto* jump = static_cast<EActionJumpOnPad*>(p->PushActionJumpOnPad(0, pad));
    ASSERT_NE(jump, nullptr);
    // Skips the flight and the wait by entering the walking-off phase directly, with values that a
    // fresh action would not have.
    jump->mPhase = 5;
    jump->mAttempts = 4;
    jump->mTimer = 3.5f;
    auto copy = RoundTrip(*jump);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mPhase, 5);
    EXPECT_EQ(copy->mAttempts, 4);
    EXPECT_EQ(copy->mTimer, 3.5f);
    EXPECT_FLOAT_EQ(copy->mLanding.x, 300.0f);

    // Installed after the save check and just before the last step, which is where the mission's
    // answer decides over life and death.
    SetRunningMission(&fatal);
    // 200 away from the pad, well beyond the 10 needed, so this step ends the jump.
    Place(p, 500.0f, 0.0f);
    EXPECT_EQ(jump->Update(), kActionFinished);
    EXPECT_NE(p->mLifeState, EPerson::kHealthy) << "killed";
}

TEST_F(JumppadTest, AFirefighterLaysThePadItBlowsUpAndTheCiviliansTakeTurns) {
    Protos();
    // Both forms of the pad need their prototype here, because the firefighter lays the packed one
    // and that one creates the inflated one.
    ASSERT_NE(
        GetPrototypeManager()->CreatePrototype(0, u"Equipment", BLWString(EActionJumppadBlowup::kPackedPad)),
        nullptr);
    EOpenHouse* house = House(HouseProto());
    EPerson* first = Civilian(90, house);
    EPerson* second = Civilian(91, house);
    EPerson* firefighter = Unit(8, 10, 300.0f);
    Name(firefighter, {"putobj03"});
    ASSERT_NE(firefighter->PushActionUseEquipmentOnObject(0, house, 0, 3.0f), nullptr);
    // The put-down, then the laying: the packed pad stands where the firefighter stood.
    EXPECT_EQ(firefighter->GetActionList()->Update(), kActionContinue);
    firefighter->GetActionList()->Update();
    EXPECT_FALSE(firefighter->HasActions());
    // Laying the pad changes what the firefighter carries from 8 to 0x200000.
    EXPECT_EQ(firefighter->mEquipment, 0x200000);
    EGenericObject* packed = nullptr;
    for (auto* n = scene->get()->mObjects.First(); n; n = scene->get()->mObjects.Next(n)) {
        auto* o = static_cast<EGenericObject*>(n->GetValue());
        // The packed pad's id is not known to the test, so it is recognised by the file path of
        // its prototype.
        if (o->mPrototype && o->mPrototype->GetFilePath() == BLWString(EActionJumppadBlowup::kPackedPad))
            packed = o;
    }
    ASSERT_NE(packed, nullptr);
    EXPECT_FLOAT_EQ(packed->mPosition.x, 300.0f);
    EXPECT_EQ(house->mJumppadState, EOpenHouse::kJumppadPlaced);
    // The house already knows the inflated pad although it is still hidden; the id is kept to find
    // it again after the blow-up.
    const int32_t inflatedId = house->mJumppadObject;

    // The pad's own list blows it up; the packed pad then asks to leave the game.
    EXPECT_EQ(packed->GetActionList()->Update(), kActionContinue);
    // The list hands the action's result on to its caller, and the packed pad stays in the scene
    // until someone acts on it.
    EXPECT_EQ(packed->GetActionList()->Update(), kActionRemoveOwner);
    EGenericObject* inflated = scene->get()->FindObject(inflatedId);
    ASSERT_NE(inflated, nullptr);
    EXPECT_FALSE(inflated->mHidden);
    EXPECT_EQ(house->mJumppadState, EOpenHouse::kJumppadBlown);

    // The first civilian claims the pad; the second waits for it.
    for (EPerson* p : {first, second}) ASSERT_TRUE(p->HasAction("EActionLeaveHouseByJumppad"));
    auto* one = static_cast<EActionLeaveHouseByJumppad*>(first->GetActionList()->GetFirst());
    auto* two = static_cast<EActionLeaveHouseByJumppad*>(second->GetActionList()->GetFirst());
    EXPECT_EQ(one->Update(), kActionContinue);
    // The claim is an action on the pad's own list, so the pad itself shows whether it is taken.
    EXPECT_EQ(inflated->GetActionList()->GetCount(), 1) << "the first one's claim";
    EXPECT_EQ(two->Update(), kActionContinue);
    // Finding the pad claimed, the second civilian stays in the claiming phase and tries again
    // with its next step.
    EXPECT_EQ(two->mPhase, EActionLeaveHouseByJumppad::kClaim);
    // The lists are emptied while the persons and the pad all still exist, the persons' before the
    // pad's.
    first->GetActionList()->Clear();
    second->GetActionList()->Clear();
    inflated->GetActionList()->Clear();
}

} // namespace
