// Picking up: laid roadblocks and tapes become equipment again, a laid jump pad is packed
// up (also when interrupted half-way), the wheel loader's scoop and its reach, vehicles
// loading persons and objects (a motor boat with its placeholder), the refusals, and the
// saved form.

#include "Game/actions/equipment/Jumppad.h"
#include "Game/actions/equipment/PickUp.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/state/GameState.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

namespace {

using equipmenttest::EquipmentTest;

// Base for the pick-up tests. Each test sets up a few actors, pushes a pick-up onto one of them
// and steps the returned action by hand, one Update per step, so that what lies between two steps
// can be checked. The result of a step tells the outcomes apart: kActionContinue while it goes on,
// kActionFinished at its end, kActionClearList when the target cannot be taken any more. A push
// that is refused outright gives null instead.
class PickUpTest : public EquipmentTest {
protected:
    // Prototypes registered by a test live in a singleton, which would carry them into the next
    // test, so it is destroyed before the base tears down the rest.
    void TearDown() override {
        EPrototypeManager::DestroyInstance();
        EquipmentTest::TearDown();
    }
    // A refused push returns null, which the cast leaves null, so callers can compare the result
    // with nullptr.
    EActionPickUp* PickUp(EGenericObject* owner, EGenericObject* target) {
        return static_cast<EActionPickUp*>(owner->PushActionPickUp(0, target));
    }
    // The default id 10 is used again by every pass of a loop, so a pass has to delete its person
    // before the next one calls this. With mRadius at zero the x distances written in the tests
    // count as they are: a box at 200 fails a limit of 200.
    EPerson* Picker(int32_t id = 10) {
        EPerson* p = Unit(0, id);
        Name(p, {"putobj03", "putobj03_b"});
        p->SetBoundingSphere(p->mPosition, 10.0f, 0.0f, 180.0f);
        p->mRadius = 0.0f;
        return p;
    }
    // A vehicle of the kind code at (x, 0) with room for two transports.
    EVehicle* Carrier(int code, int32_t id, float x) {
        EVehicle* v = AddVehicle(VProto(0, 0, 2), id);
        v->SetVehicleType(code);
        Place(v, x);
        return v;
    }
};

TEST_F(PickUpTest, ALaidRoadblockOrTapeBecomesTheEquipmentAgainAndLeavesTheScene) {
    // Both kinds run through the same steps and differ only in the flag on the object and the
    // equipment value the person ends up with.
    struct Case {
        bool roadblock;
        int32_t equipment;
    } cases[] = {{true, 16}, {false, 0x1000000}};
    int32_t id = 30;
    for (const Case& c : cases) {
        EPerson* p = Picker();
        EObject* laid = Thing(id++, 150.0f, 50.0f);
        (c.roadblock ? laid->mIsRoadBlock : laid->mIsBarrierTape) = true;
        EActionPickUp* a = PickUp(p, laid);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->mInterruptible);
        EXPECT_EQ(a->Update(), kActionContinue);
        // After the first step the action itself knows which kind it took hold of, and only one of
        // the two flags may be set: for the roadblock mRoadblock is true and mBarrierTape false.
        EXPECT_EQ(c.roadblock, a->mRoadblock);
        EXPECT_EQ(!c.roadblock, a->mBarrierTape);
        EXPECT_EQ(Anim(p), "putobj03");
        // The id is copied now because the next step deletes the object, and reading it through
        // the pointer afterwards would touch freed memory.
        const int32_t laidId = laid->mID;
        EXPECT_EQ(a->Update(), kActionContinue);
        EXPECT_EQ(p->mEquipment, c.equipment);
        EXPECT_EQ(scene->get()->FindObject(laidId), nullptr);
        EXPECT_EQ(Anim(p), "putobj03_b");
        EXPECT_EQ(a->Update(), kActionFinished);
        p->GetActionList()->Clear();
        scene->get()->DeleteActor(p);
    }
}

TEST_F(PickUpTest, APersonOutOfReachWaitsAndAGoneTargetClearsTheList) {
    EPerson* p = Picker();
    EObject* box = Thing(30, 200.0f, 50.0f);
    EActionPickUp* a = PickUp(p, box);
    // Being out of reach is no failure: the action stays in state 0 and goes on however often it
    // is stepped.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(a->mState, 0) << "200 is not closer than 200";
    // Out of reach in height: a box high above.
    Place(box, 100.0f);
    // At x = 100 the box is near enough on the ground, so only the height of 400 can keep the
    // person waiting here.
    box->mPosition.z = 400.0f;
    box->SetPlacementMode(2);
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(a->mState, 0);
    // Back at height 0, the same waiting action carries on by itself and moves to state 1 without
    // a new push.
    box->mPosition.z = 0.0f;
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(a->mState, 1);
    // Any other object is carried, hidden.
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(box->mHolderId, p->mID);
    EXPECT_TRUE(box->mHidden);
    EXPECT_EQ(a->mState, 2);
    // Clearing the list does not make the person let go of the box, which is why the push that
    // follows is refused.
    p->GetActionList()->Clear();
    // A person who carries something picks up nothing more.
    EXPECT_EQ(PickUp(p, Thing(31, 50.0f)), nullptr);
    EPerson* q = Picker(11);
    EActionPickUp* b = PickUp(q, Thing(32, 50.0f));
    // The target goes between the push and the first step. The action has to notice this when it
    // looks the object up, and it clears the list where a normal end would give kActionFinished.
    scene->get()->DeleteActor(scene->get()->FindObject(32));
    EXPECT_EQ(b->Update(), kActionClearList);
}

TEST_F(PickUpTest, AJumpPadIsPackedUpAndTheHouseLosesItsPad) {
    EOpenHouse* house = House(HouseProto());
    EObject* pad = Thing(80, 40.0f, 30.0f);
    pad->mIsJumpPad = true;
    house->mJumppadState = EOpenHouse::kJumppadBlown;
    // House and pad are tied by id only, so the house has to be told when the pad goes.
    house->mJumppadObject = pad->mID;
    EPerson* p = Picker();
    // While it blows up (its list runs) it cannot be picked up.
    pad->PushActionNOP(0);
    EXPECT_EQ(PickUp(p, pad), nullptr);
    pad->GetActionList()->Clear();

    EActionPickUp* a = PickUp(p, pad);
    ASSERT_NE(a, nullptr);
    // Packing takes one step more than a roadblock: the first plays the sound and sets the house's
    // state, the second starts putobj03, the third takes the pad, the fourth ends.
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_TRUE(a->mJumppad);
    EXPECT_EQ(Count("PlaySample3d mod:Audio/FX/equipment/Cushion02.wav"), 1);
    EXPECT_EQ(house->mJumppadState, 3);
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(Anim(p), "putobj03");
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(p->mEquipment, 8);
    EXPECT_EQ(scene->get()->FindObject(80), nullptr);
    // State and id are reset together in the step that deletes the pad; otherwise the house would
    // keep the id of an object that is gone.
    EXPECT_EQ(house->mJumppadState, EOpenHouse::kJumppadNone);
    EXPECT_EQ(house->mJumppadObject, 0);
    EXPECT_EQ(a->Update(), kActionFinished);
}

TEST_F(PickUpTest, AnInterruptedPackingStillTakesThePad) {
    for (int state : {0, 1, 2}) {
        // The houses are not deleted at the end of a pass, so each gets its own id, 500 to 502.
        // Pad 80 and person 10 are deleted and can use theirs again.
        EOpenHouse* house = House(HouseProto(), 500 + state);
        EObject* pad = Thing(80, 40.0f, 30.0f);
        pad->mIsJumpPad = true;
        house->mJumppadObject = pad->mID;
        EPerson* p = Picker();
        EActionPickUp* a = PickUp(p, pad);
        a->Update();
        // One real step has run, so the action has already dealt with the pad. Only then is the
        // state forced, which makes it the one difference between the passes.
        a->mState = state;
        a->Abort(true);
        // Below state 2 the abort finishes the job at once: pad deleted, equipment 8 in hand,
        // house released. From state 2 it leaves the pad and the person's hands as they are.
        if (state < 2) {
            EXPECT_EQ(scene->get()->FindObject(80), nullptr) << state;
            EXPECT_EQ(p->mEquipment, 8) << state;
            EXPECT_EQ(house->mJumppadObject, 0) << state;
        } else {
            EXPECT_NE(scene->get()->FindObject(80), nullptr) << "state 2 keeps the pad";
            EXPECT_EQ(p->mEquipment, 0);
            scene->get()->DeleteActor(pad);
        }
        p->GetActionList()->Clear();
        scene->get()->DeleteActor(p);
    }
}

TEST_F(PickUpTest, TheWheelLoaderScoopsWithin150AfterItsBucketMoved) {
    // The two distances stand on either side of a strict limit: 149 is scooped up, 150 is already
    // too far.
    for (float distance : {149.0f, 150.0f}) {
        EVehicle* loader = Carrier(100, 40, 0.0f);
        loader->mRadius = 0.0f;
        EObject* log = Thing(50, distance, 50.0f);
        // The flag is set here so that the check after loading can show that the action removes
        // it.
        log->AddFlags(0x800);
        EActionPickUp* a = PickUp(loader, log);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->mInterruptible);
        // Unlike a person, who waits for the target to come into reach, the loader gives up in its
        // first step and leaves the log alone.
        if (distance >= 150.0f) {
            EXPECT_EQ(a->Update(), kActionFinished);
            EXPECT_FALSE(log->mHidden);
        } else {
            EXPECT_EQ(a->Update(), kActionContinue);
            ASSERT_EQ(sounds.size(), 1u);
            // The recorded entry has other text before the path, hence a search for a part of it
            // and no comparison of the whole.
            EXPECT_NE(sounds[0].find(" mod:Audio/FX/Vehicles/caterpillar02.wav"), std::string::npos);
            EXPECT_EQ(a->Update(), kActionContinue);
            EXPECT_EQ(a->mState, 1) << "not 0.8 s yet";
            // Moving the start back by 0.81 s stands in for the time passing, just over the 0.8 s
            // that the bucket needs.
            a->mStartTime -= 0.81f;
            EXPECT_EQ(a->Update(), kActionContinue);
            EXPECT_EQ(a->mState, 2);
            EXPECT_EQ(a->Update(), kActionFinished);
            EXPECT_TRUE(log->mHidden);
            EXPECT_EQ(log->mObjectFlags & 0x800u, 0u);
            EXPECT_EQ(log->mAttachedToId, loader->mID);
        }
        loader->GetActionList()->Clear();
        scene->get()->DeleteActor(log);
        scene->get()->DeleteActor(loader);
    }
}

TEST_F(PickUpTest, VehiclesLoadPersonsAndObjectsAndABoatTakesAPlaceholder) {
    // The person looked for further down as fmb_dummy bears the file name of this prototype, so it
    // is registered before the boat loads anything.
    ASSERT_NE(GetPrototypeManager()->CreatePrototype(
                  3, u"Civil", BLWString(u"mod:Prototypes/Persons/Civil/fmb_dummy.q4p")),
              nullptr);
    EVehicle* boat = Carrier(12, 40, 0.0f);
    boat->mRadius = 0.0f;
    EPerson* swimmer = Add(Proto(EPerson::kRoleDrowning), 60);
    Place(swimmer, 100.0f);
    // A wait of 50 s keeps the swimmer's list filled, so that the empty list after loading proves
    // that the loading cleared it.
    swimmer->PushActionWait(0, 50.0f);
    // The boat has no bucket to move and loads within a single step, where the wheel loader takes
    // several.
    EXPECT_EQ(PickUp(boat, swimmer)->Update(), kActionFinished);
    EXPECT_EQ(swimmer->GetRoleType(), EPerson::kRoleCivilian);
    EXPECT_TRUE(swimmer->GetActionList()->IsEmpty());
    EXPECT_EQ(swimmer->mTransportVehicleId, boat->mID);

    EObject* crate = Thing(61, 100.0f, 50.0f);
    EXPECT_EQ(PickUp(boat, crate)->Update(), kActionFinished);
    EXPECT_TRUE(crate->mHidden);
    EXPECT_EQ(crate->mAttachedToId, boat->mID);
    auto* dummy = scene->get()->FindPersonByName("fmb_dummy");
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(Actor::AsPerson(dummy)->mTransportVehicleId, boat->mID);
    EXPECT_NE(Actor::AsPerson(dummy)->mPlaceholder, 0);

    // A held person is not loaded.
    EPerson* held = Add(Proto(EPerson::kRoleCivilian), 62);
    // At the same distance of 100 the swimmer was loaded, so reach cannot be the reason for the
    // refusal.
    Place(held, 100.0f);
    // No person with id 10 exists in this test; the holder id alone is enough to stop the loading.
    held->mHolderId = 10;
    EXPECT_EQ(PickUp(boat, held)->Update(), kActionClearList);
    // A biologically contaminated person is refused.
    held->mContaminated[2] = 1;
    // This refusal comes earlier than the one for a held person: the push itself gives null, and
    // there is no action to step.
    EXPECT_EQ(PickUp(boat, held), nullptr);
}

TEST_F(PickUpTest, TheSavedFormHoldsTheAnimationTimeOnlyWithTheTargetAndFrom278) {
    EPerson* p = Picker();
    EObject* box = Thing(30, 150.0f, 50.0f);
    EActionPickUp* a = PickUp(p, box);
    a->Update();
    // Set by hand so that the last saved byte is not zero and a reader that is out of step by a
    // few bytes gets noticed.
    a->mBarrierTape = true;
    const std::vector<uint8_t> bytes = worldtest::StoredBytes([&](EArchive& ar) { a->SerializeTo(ar); });
    // Reads a body as if it came from an archive of the given version and returns whether the
    // reading succeeded.
    auto readAs = [&](const std::vector<uint8_t>& body, int version, EActionPickUp& into) {
        return worldtest::ReadStored(body, [&](EArchive& archive) {
            archive.SetVersion(version);
            return into.SerializeFrom(archive);
        });
    };
    EActionPickUp copy;
    ASSERT_TRUE(readAs(bytes, 278, copy));
    EXPECT_EQ(copy.mTarget, 30);
    EXPECT_EQ(copy.mState, 1);
    EXPECT_FALSE(copy.mFirstUpdate);
    EXPECT_TRUE(copy.mBarrierTape);
    EXPECT_EQ(copy.mRestoreTime, box->GetAnimationTime());
    // Every shorter beginning of the data, from no bytes to all but one, has to be rejected: with
    // the target present, nothing at version 278 may be left out.
    for (size_t n = 0; n < bytes.size(); ++n) {
        EActionPickUp cut;
        EXPECT_FALSE(readAs(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)), 278, cut)) << n;
    }
    // An older archive: no time, the flag follows at once.
    std::vector<uint8_t> old(bytes.begin(), bytes.end() - 5);
    // The last five bytes are the time (4) and the flag (1). Both were cut off, and the flag alone
    // is put back, which gives the layout without a time.
    old.push_back(bytes.back());
    EActionPickUp fromOld;
    ASSERT_TRUE(readAs(old, 277, fromOld));
    EXPECT_EQ(fromOld.mRestoreTime, -1.0f);
    EXPECT_TRUE(fromOld.mBarrierTape);
    // Without the target when saving there is no time either.
    scene->get()->DeleteActor(box);
    const std::vector<uint8_t> without = worldtest::StoredBytes([&](EArchive& ar) { a->SerializeTo(ar); });
    EXPECT_EQ(without.size(), bytes.size() - 4);
    EActionPickUp fromWithout;
    // The box is missing for the reader as well, so it expects no time either. If the two sides
    // disagreed about the target, the flag would be read from the wrong place.
    ASSERT_TRUE(readAs(without, 278, fromWithout));
    EXPECT_EQ(fromWithout.mRestoreTime, -1.0f);
}

} // namespace
