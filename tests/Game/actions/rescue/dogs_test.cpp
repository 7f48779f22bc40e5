// The rescue dog's work: calling the nearest free dog (or none after the whistle), the
// one leash, walking with the dog placed behind the handler, and digging only inside a
// snow area; the saved forms.

#include "Game/actions/rescue/Dogs.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

// Drives the rescue dog actions by hand in a small scene: a handler with id 1 stands at the
// origin, and a test adds the dogs and areas it needs. An action is pushed through the person's
// own push method, the action list is then stepped, and the test looks at who got actions, who is
// led and where the dog was sent. Sound requests are collected as text, so the whistle can be
// counted without playing anything. The last test bypasses the lists and checks the stored bytes
// of the actions directly.
class DogsTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        router = std::make_unique<actiontest::FakeRouter>();
        // The observer holds a pointer to this fixture, so it must be unset before the fixture
        // goes; TearDown does that first.
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText());
        });
        handler = Person(1, 0, 0, false);
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        router.reset();
        VehicleTest::TearDown();
    }
    // Makes a squad person with one animation, "bark" for a dog and "idle" for anyone else. The
    // position is set before the person enters the scene's grid, so the grid is given an actor
    // that already stands in its place.
    EPerson* Person(int32_t id, float x, float y, bool dog) {
        EPerson* p = Add(Proto(EPerson::kRoleSquad), id);
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = dog ? "bark" : "idle";
        // std::move is only a cast here: the key is built from info->mName before the assignment
        // takes the pointer over. After this line info is empty and must not be used.
        p->mPrototype->mAnimations[BLString(info->mName)] = std::move(info);
        // The role knows a dog by the animation its prototype had when it was made.
        if (dog) p->GetRole()->mCanBark = true;
        p->SetPosition(x, y, 0);
        scene->get()->GetGrid().AddActor(p);
        return p;
    }
    // Returns the number of updates after which the list was empty, counted from 1, or -1 if it
    // was still busy at the limit. The update comes before the check, so 1 means that the first
    // update ended everything.
    int Run(EGenericObject* o, int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            o->GetActionList()->Update();
            if (!o->HasActions()) return i;
        }
        return -1;
    }

    std::unique_ptr<actiontest::FakeRouter> router;
    std::vector<std::string> sounds;
    EPerson* handler = nullptr;
};

// The persons standing nearest are the ones that must be passed over: a non-dog at 10, a seated
// dog at 50 and an injured one at 60. Of the rest, two stand at 200 and one at 300.
TEST_F(DogsTest, CallingTheNearestFreeDogSkipsSeatedHurtAndFartherDogs) {
    EPerson* far = Person(2, 300, 0, true);
    EPerson* seated = Person(3, 50, 0, true);
    seated->mInVehicle = 1;
    EPerson* hurt = Person(4, 60, 0, true);
    hurt->mLifeState = EPerson::kInjured;
    EPerson* near = Person(5, 0, 200, true);
    // This dog at (-200, 0) and the one at (0, 200) are both exactly 200 from the handler. The one
    // made first is expected to win, so the order of these two lines matters.
    EPerson* tie = Person(6, -200, 0, true);
    Person(7, 10, 0, false); // no dog
    auto* call = static_cast<EActionCallDog*>(handler->PushActionCallDog(kPushAppend, handler));
    ASSERT_NE(call, nullptr);
    // Whistle, search and call all happen within a single update.
    EXPECT_EQ(Run(handler), 1);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "PlaySample3d mod:Audio/FX/misc/rescuedog_whistle.wav");
    // The first of two equally near dogs is called, and put on the leash.
    EXPECT_TRUE(near->HasActions());
    EXPECT_TRUE(near->HasAction("EActionLinkPerson"));
    EXPECT_EQ(static_cast<PersonRoleSquad*>(near->GetRole())->mDogState, 3);
    for (EPerson* other : {far, seated, hurt, tie}) EXPECT_FALSE(other->HasActions()) << other->mID;
}

// The only dog sits in a vehicle. The whistle still sounds and the action still ends in one
// update, but the dog gets nothing to do.
TEST_F(DogsTest, WithoutAFreeDogNothingFollowsTheWhistle) {
    EPerson* seated = Person(3, 50, 0, true);
    seated->mInVehicle = 1;
    ASSERT_NE(handler->PushActionCallDog(kPushAppend, handler), nullptr);
    EXPECT_EQ(Run(handler), 1);
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_FALSE(seated->HasActions());
    // A null target is refused when the action is pushed, so it never reaches the list.
    EXPECT_EQ(handler->PushActionCallDog(kPushAppend, nullptr), nullptr);
}

TEST_F(DogsTest, ADogLedAlreadyIsNotLinkedASecondTime) {
    EPerson* dog = Person(2, 100, 0, true);
    // The lead is kept as the dog's id. Setting it beforehand makes the dog count as led, and here
    // the dog itself is passed as the target instead of the handler.
    handler->SetLedObject(dog->mID);
    ASSERT_NE(handler->PushActionCallDog(kPushAppend, dog), nullptr);
    EXPECT_EQ(Run(handler), 1);
    EXPECT_TRUE(dog->HasActions()) << "it still comes to the handler";
    EXPECT_FALSE(dog->HasAction("EActionLinkPerson"));
}

// Covers the two stages of the walk: the first update turns the handler and sends the dog to its
// place, and a later one lets the handler go or ends the action, depending on where the dog
// stopped.
TEST_F(DogsTest, TheDogIsPlacedBehindTheHandlerBeforeHeWalks) {
    EPerson* dog = Person(2, 100, 100, true);
    ASSERT_TRUE(dog->HasAnimation("bark"));
    handler->SetLedObject(dog->mID);
    ASSERT_EQ(handler->mLedObjectId, 2);
    ASSERT_EQ(scene->get()->FindPerson(2), dog);
    // Goal straight up +y: the handler turns to it, the dog's place is 35 to his right (+x).
    auto* walk = static_cast<EActionMoveWithDog*>(handler->PushActionMoveWithDog(kPushAppend, 0, 500, 40));
    ASSERT_NE(walk, nullptr);
    handler->GetActionList()->Update();
    // The first column of the rotation is the direction he faces: for the goal at (0, 500) it is
    // (0, 1), a quarter turn from +x.
    EXPECT_NEAR(handler->GetRotation()(0, 0), 0.0f, 1e-5f);
    EXPECT_NEAR(handler->GetRotation()(1, 0), 1.0f, 1e-5f);
    EXPECT_NEAR(walk->mDogPlace.x, 35.0f, 1e-3f);
    EXPECT_NEAR(walk->mDogPlace.y, 0.0f, 1e-3f);
    EXPECT_TRUE(dog->IsCurrentAction("EActionMove"));
    // Until the dog has walked and stopped the handler waits.
    handler->GetActionList()->Update();
    EXPECT_TRUE(handler->IsCurrentAction("EActionMoveWithDog"));
    dog->ClearActions();
    // Moving on and then off stands for a walk that began and ended, without any real path being
    // followed. The dog is then put at (33, 3), about 3.6 from its place at (35, 0), well inside
    // the limit of 10.
    dog->SetMoving(true);
    dog->SetMoving(false);
    dog->SetPosition(33, 3, 0);
    handler->GetActionList()->Update();
    EXPECT_TRUE(handler->IsCurrentAction("EActionMove")) << "the dog is near its place";

    // A dog that stopped farther than 10 from its place: the handler does not set off.
    handler->ClearActions();
    ASSERT_NE(handler->PushActionMoveWithDog(kPushAppend, 0, 500, 40), nullptr);
    handler->GetActionList()->Update();
    dog->ClearActions();
    dog->SetPosition(35, 20, 0);
    // At (35, 20) the dog is 20 from its place, so one update empties the list and no walk
    // follows.
    EXPECT_EQ(Run(handler), 1);
}

TEST_F(DogsTest, AHandlerOnHisGoalOrWithoutADogEndsAtOnce) {
    EPerson* dog = Person(2, 100, 0, true);
    handler->SetLedObject(dog->mID);
    ASSERT_NE(handler->PushActionMoveWithDog(kPushAppend, 0.005f, 0, 300), nullptr);
    // The wait behind the walk is a marker. If the walk merely finishes, the wait becomes current;
    // if the walk clears the list, the wait is gone too. The second half of the test relies on the
    // same difference.
    handler->PushActionWait(kPushAppend, 5.0f);
    handler->GetActionList()->Update();
    EXPECT_TRUE(handler->IsCurrentAction("EActionWait")) << "finished, not the list cleared";
    EXPECT_FALSE(dog->HasActions());

    handler->ClearActions();
    handler->SetLedObject(-1);
    ASSERT_NE(handler->PushActionMoveWithDog(kPushAppend, 500, 0, 0), nullptr);
    handler->PushActionWait(kPushAppend, 5.0f);
    handler->GetActionList()->Update();
    EXPECT_FALSE(handler->HasActions()) << "no dog: the list ends";
}

TEST_F(DogsTest, TheDogDigsOnlyInsideASnowArea) {
    EPerson* dog = Person(2, 500, 500, true);
    EVirtualObject* area = scene->get()->CreateVirtualObject();
    // The first pair is spelled out because it fixes the element type that the other braces are
    // converted to. The corners form a square from 0 to 1000, with the dog in its middle.
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {1000.0f, 0.0f}, {1000.0f, 1000.0f}, {0.0f, 1000.0f}})
        area->mPolygon.AddPoint(x, y, 0.0f, false);
    area->UpdateShape();
    ASSERT_NE(dog->PushActionDogDig(kPushAppend, 1.0f), nullptr);
    EXPECT_EQ(Run(dog), 1) << "an area without snow";

    area->mSnowEffects = true;
    auto* dig = static_cast<EActionDogDig*>(dog->PushActionDogDig(kPushAppend, 1.0f));
    ASSERT_NE(dig, nullptr);
    EXPECT_TRUE(dig->CanDigHere());
    const int steps = Run(dog);
    // The small amount taken off before rounding up absorbs float noise: were the tick 0.05, a
    // quotient of 20.000001 would otherwise give 21 steps instead of 20.
    EXPECT_EQ(steps, int(std::ceil(1.0f / EAction::GetTickLength() - 1e-3f)));

    dog->SetPosition(1500, 500, 0);
    // The dog is given to the grid again after the move, now standing 500 beyond the square's
    // edge.
    scene->get()->GetGrid().AddActor(dog);
    ASSERT_NE(dog->PushActionDogDig(kPushAppend, 1.0f), nullptr);
    EXPECT_EQ(Run(dog), 1) << "outside the area";

    EActionDogDig saved;
    ASSERT_TRUE(saved.Init(dog, 2.5f));
    // Set to true on purpose, so that the false expected after loading can't be just an unchanged
    // default of the saved action.
    saved.mDigStarted = true;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(saved.SerializeTo(out)); });
    EActionDogDig back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(back.mRemaining, 2.5f);
    EXPECT_FALSE(back.mDigStarted) << "a loaded dig starts over";
}

TEST_F(DogsTest, TheSavedFormsRoundTripAndACutFormFails) {
    EActionCallDog call;
    ASSERT_TRUE(call.Init(handler, handler));
    call.mWhistleDue = false;
    EActionMoveWithDog walk;
    ASSERT_TRUE(walk.Init(handler, 1, 2, 3));
    walk.mPhase = 1;
    walk.mDogPlace = VisVector_cl(4, 5, 6, 1);
    for (EAction* a : std::initializer_list<EAction*>{&call, &walk}) {
        const std::vector<uint8_t> bytes =
            worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(a->SerializeTo(out)); });
        // The reader must be of the same class as the action that was stored, so the pointer
        // compared with &call picks it.
        std::unique_ptr<EAction> back(a == &call ? static_cast<EAction*>(new EActionCallDog)
                                                 : static_cast<EAction*>(new EActionMoveWithDog));
        ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back->SerializeFrom(in); }));
        const std::vector<uint8_t> again =
            worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(back->SerializeTo(out)); });
        // Storing the loaded action again and comparing the bytes covers all the stored values at
        // once, without naming them.
        EXPECT_EQ(again, bytes);
        const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
        EXPECT_FALSE(worldtest::ReadStored(cut, [&](EArchive& in) { return back->SerializeFrom(in); }));
    }
}

} // namespace
