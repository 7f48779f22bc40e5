// Pulling, letting go and pushing: the reach of a pull, the drag it starts, the enclosed
// person it frees, the contaminated animal a firefighter takes away, letting go at a free
// spot or where the object stands (the next walk then starts afresh), the push's force, and the saved forms.

#include "Game/actions/equipment/Pull.h"
#include "Game/mission/EMission.h"
#include "Game/routefinder/ERouteFinder.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

#include <cmath>

namespace {

using equipmenttest::EquipmentTest;

// A mission that only writes down what the pulling reports to it. It keeps ids instead of
// pointers, because the tests delete the actors at the end of a pass, and comparing a whole list
// with one id also shows a report that came twice.
class PulledMission : public EMission {
public:
    void OnObjectPulled(EGenericObject* object) override { pulled.push_back(object->mID); }
    void OnEnclosedPersonPulled(EPerson* person) override { freed.push_back(person->mID); }
    std::vector<int32_t> pulled, freed;
};

// Base for the tests of pulling, letting go and pushing.
class PullTest : public EquipmentTest {
protected:
    // The running mission may point to the member of this fixture, so it is taken out before that
    // member is destroyed.
    void TearDown() override {
        SetRunningMission(nullptr);
        EquipmentTest::TearDown();
    }
    // Gives the person the animation names for dragging a heavy object and for picking something
    // up, since the prototypes made here have only the names they are given.
    EPerson* Puller(int32_t equipment = 0, int32_t id = 10) {
        EPerson* p = Unit(equipment, id);
        Name(p, {"getheavyobj", "putheavyobj", "putobj2", "putobj2_b", "dragheavyobj"});
        return p;
    }
    PulledMission mission;
};

TEST_F(PullTest, APullWithinOneHundredStartsTheDragAndFreesTheEnclosedPerson) {
    SetRunningMission(&mission);
    // The limit is inclusive: 100 still pulls, 100.1 does not.
    for (float distance : {100.0f, 100.1f}) {
        EPerson* p = Puller();
        EObject* wreck = Thing(30, distance, 80.0f);
        EPerson* trapped = Add(Proto(EPerson::kRoleCivilian), 31);
        trapped->SetName(BLWString(u"trapped"));
        trapped->AddFlags(0x80000000u);
        // The wreck knows its enclosed person by name only, so this has to be the same name that
        // was given to the person above.
        wreck->mEnclosedPersonName = u"trapped";
        wreck->mHasEnclosedPerson = true;
        auto* a = static_cast<EActionPull*>(p->PushActionPull(0, wreck));
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->mInterruptible);
        if (distance > 100.0f) {
            // Out of reach ends the action at once; it does not wait as a person's pick-up does.
            EXPECT_EQ(a->Update(), kActionFinished) << "out of reach";
            EXPECT_EQ(p->mTrailingObjectId, -1);
        } else {
            EXPECT_EQ(a->Update(), kActionContinue);
            // The drag is kept on both sides, as the trailing id of the person and the holder id
            // of the object, and the object stays visible, unlike a carried one.
            EXPECT_EQ(p->mTrailingObjectId, wreck->mID);
            EXPECT_EQ(wreck->mHolderId, p->mID);
            EXPECT_FALSE(wreck->mHidden);
            EXPECT_EQ(mission.pulled, std::vector<int32_t>{wreck->mID});
            EXPECT_EQ(mission.freed, std::vector<int32_t>{trapped->mID});
            EXPECT_EQ(trapped->mObjectFlags & 0x80000000u, 0u);
            EXPECT_FALSE(wreck->mHasEnclosedPerson);
            // The person turns its back to the object it drags.
            EXPECT_NEAR(p->mRotation.GetColumn(0).x, -1.0f, 1e-4f);
            EXPECT_EQ(a->Update(), kActionFinished) << "once getheavyobj has ended";
            // Someone else's hold: no second pull.
            EPerson* q = Puller(0, 12);
            // The push is accepted even though another person holds the wreck; the refusal only
            // comes in the first step.
            EXPECT_EQ(static_cast<EActionPull*>(q->PushActionPull(0, wreck))->Update(), kActionFinished);
            q->GetActionList()->Clear();
            scene->get()->DeleteActor(q);
        }
        // The link is undone by hand first, because the wreck is deleted next and the person would
        // keep trailing an id that is gone.
        p->SetTrailingObject(-1);
        p->GetActionList()->Clear();
        for (Actor* actor :
             {static_cast<Actor*>(wreck), static_cast<Actor*>(trapped), static_cast<Actor*>(p)})
            scene->get()->DeleteActor(actor);
    }
}

TEST_F(PullTest, AFirefighterWithoutShearsTakesAContaminatedAnimalAway) {
    struct Case {
        bool shears;
        bool contaminated;
        bool taken;
    } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    // Animals that are not taken stay in the scene after their pass, so each one needs an id of
    // its own.
    int32_t id = 40;
    for (const Case& c : cases) {
        // The commands of the prototype decide here: with GetShears among them the person does not
        // count as a firefighter without shears.
        EPerson* p = c.shears ? Add(Proto(EPerson::kRoleSquad, {"Extinguish", "GetShears"}), 10) : Puller();
        Name(p, {"putobj2", "putobj2_b"});
        Place(p, 0.0f);
        EPerson* animal = Add(Proto(EPerson::kRoleAnimal), id++);
        Place(animal, 50.0f);
        ERouteFinder::Get().UpdateObject(animal); // its shapes where it now stands
        animal->mContaminated[1] = c.contaminated;
        // Checks the setup itself, so that a refusal below comes from the shears or the missing
        // contamination and not from a wrongly built person or animal.
        ASSERT_EQ(p->IsFirefighterWithoutShears(), !c.shears);
        ASSERT_TRUE(animal->IsAnimal()) << animal->GetRoleType();
        auto* a = static_cast<EActionPull*>(p->PushActionPull(0, animal));
        ASSERT_NE(a, nullptr);
        if (!c.taken) {
            // With shears, or with a clean animal, the action ends in its first step and the
            // animal stays in the scene.
            EXPECT_EQ(a->Update(), kActionFinished);
            EXPECT_NE(scene->get()->FindPerson(animal->mID), nullptr);
        } else {
            // Kept aside because the second step deletes the animal, after which the pointer must
            // not be used.
            const int32_t animalId = animal->mID;
            EXPECT_EQ(a->Update(), kActionContinue);
            EXPECT_EQ(Anim(p), "putobj2");
            EXPECT_EQ(a->Update(), kActionContinue);
            EXPECT_EQ(scene->get()->FindPerson(animalId), nullptr);
            EXPECT_EQ(Anim(p), "putobj2_b");
            EXPECT_EQ(a->Update(), kActionFinished);
        }
        p->GetActionList()->Clear();
        scene->get()->DeleteActor(p);
    }
}

TEST_F(PullTest, LettingGoPlacesTheObjectAtAFreeSpotOrWhereItStands) {
    for (bool free : {true, false}) {
        EPerson* p = Puller();
        EObject* crate = Thing(30, 80.0f, 80.0f);
        // One real step of pulling makes the person trail the crate, which is what letting go
        // starts from.
        ASSERT_EQ(static_cast<EActionPull*>(p->PushActionPull(0, crate))->Update(), kActionContinue);
        ASSERT_NE(p->mPrototype->FindAnimation("dragheavyobj"), nullptr);
        EXPECT_TRUE(p->mPrototype->FindAnimation("dragheavyobj")->mOwnerFlag) << "the drag walk is marked";
        p->GetActionList()->Clear();
        // The router notes the step width of each search for a free place; the list is emptied so
        // that only the searches of this letting go are counted.
        router->freeSteps.clear();
        // The router keeps this function after the statement has ended, so the loop variable is
        // captured by value. It either offers (400, 40) at once or finds nothing at any width.
        router->freePosition = [free](Actor*, VisVector_cl& at) {
            if (!free) return false;
            at = VisVector_cl(400, 40, 0, 1);
            return true;
        };
        auto* a = static_cast<EActionStopPulling*>(p->PushActionStopPulling(0));
        ASSERT_NE(a, nullptr);
        // The object is taken from the person's trailing id at the push, since the caller passes
        // none.
        EXPECT_EQ(a->mObject, crate->mID);
        EXPECT_EQ(a->Update(), kActionContinue);
        EXPECT_EQ(p->mTrailingObjectId, -1);
        EXPECT_EQ(crate->mHolderId, -1);
        // The mark is not set when the crate is released but only in the step that ends the
        // action.
        EXPECT_FALSE(p->mMoveAnimationAfresh);
        EXPECT_EQ(a->Update(), kActionFinished);
        EXPECT_TRUE(p->mMoveAnimationAfresh) << "the next walk starts afresh";
        p->PlayMoveAnimation(false);
        EXPECT_FALSE(p->mMoveAnimationAfresh) << "once";
        if (free) {
            // The first search succeeded, so no wider one may follow.
            EXPECT_EQ(router->freeSteps, std::vector<float>{50.0f});
            EXPECT_FLOAT_EQ(crate->mPosition.x, 400.0f);
        } else {
            // Each failed search is followed by a wider one, up to 500. When all four fail, the
            // crate keeps its x of 80.
            EXPECT_EQ(router->freeSteps, (std::vector<float>{50.0f, 100.0f, 200.0f, 500.0f}));
            EXPECT_FLOAT_EQ(crate->mPosition.x, 80.0f) << "where it stands";
        }
        scene->get()->DeleteActor(crate);
        scene->get()->DeleteActor(p);
    }
}

TEST_F(PullTest, APushMovesOnlySimulatedObjectsAndItsForceIsSavedFrom262) {
    EPerson* p = Puller();
    EObject* barrel = Thing(30, 60.0f, 80.0f);
    EXPECT_EQ(barrel->PushActionPush(0, p, 200.0f), nullptr) << "only persons push";
    auto* a = static_cast<EActionPush*>(p->PushActionPush(0, barrel, EActionPush::kDefaultForce));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Update(), kActionFinished) << "not simulated: nothing happens";
    Place(barrel, 100.0f);
    // At 60 the push ended as finished; at 100 the barrel is out of reach and the list is cleared.
    // The exact limit between the two is not tested here.
    EXPECT_EQ(static_cast<EActionPush*>(p->PushActionPush(0, barrel, 200.0f))->Update(), kActionClearList);

    // A force other than the default, so that a reader that skips the stored value and keeps its
    // own cannot pass.
    a->mForce = 350.0f;
    const std::vector<uint8_t> bytes = worldtest::StoredBytes([&](EArchive& ar) { a->SerializeTo(ar); });
    auto readAs = [&](const std::vector<uint8_t>& body, int version, EActionPush& into) {
        return worldtest::ReadStored(body, [&](EArchive& archive) {
            archive.SetVersion(version);
            return into.SerializeFrom(archive);
        });
    };
    EActionPush copy;
    ASSERT_TRUE(readAs(bytes, 262, copy));
    EXPECT_EQ(copy.mForce, 350.0f);
    EXPECT_EQ(copy.mTarget, barrel->mID);
    EXPECT_FALSE(readAs(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), 262, copy));
    EActionPush old;
    // The force is the last four bytes. Without them, version 261 still reads, and the force stays
    // at 200.
    ASSERT_TRUE(readAs(std::vector<uint8_t>(bytes.begin(), bytes.end() - 4), 261, old));
    EXPECT_EQ(old.mForce, 200.0f);
}

TEST_F(PullTest, ThePullAndLetGoSavedFormsRoundTrip) {
    EPerson* p = Puller();
    EObject* crate = Thing(30, 80.0f, 80.0f);
    auto* a = static_cast<EActionPull*>(p->PushActionPull(0, crate));
    // Set by hand, as the action was never stepped; a value other than the starting one shows that
    // the state is really stored.
    a->mState = 3;
    auto copy = RoundTrip(*a);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mTarget, 30);
    EXPECT_EQ(copy->mState, 3);
    // No pull has run, so the link is set directly; the push below reads the object from it.
    p->mTrailingObjectId = 30;
    auto* b = static_cast<EActionStopPulling*>(p->PushActionStopPulling(0));
    b->mFirstUpdate = false;
    auto stop = RoundTrip(*b);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->mObject, 30);
    EXPECT_FALSE(stop->mFirstUpdate);
    p->mTrailingObjectId = -1;
    p->GetActionList()->Clear();
}

} // namespace
