// Leaving an open house over a jump pad: who may leave, the claim on the pad and taking
// turns, the walk to the entrance and the retry, a person hanging at the house, giving
// up, the end of the move and the saved form.

#include "Game/actions/EActionLeaveHouseByJumppad.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/entering/EActionLeaveHouse.h"
#include "Game/actions/equipment/Jumppad.h"
#include "Game/actions/pendingpush.h"
#include "Game/common/memoryarchive.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "tests/Game/persons/persontestutil.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Follows a civilian out of an open house over a jump pad, from the claim on the pad through the
// walk and the jump to its release. Update is mostly called on the action itself and not through
// the list, so the phase, the pad and the pushed actions can be checked between two calls. The pad
// is shared: an entry in its action list is the claim, and whoever finds one there waits. Walks
// are read from gMoves, where the watcher set in SetUp notes the walker's id, the push mode and
// the goal.
struct MoveOrder {
    int32_t object;
    int32_t mode;
    VisVector_cl point;
};
// Global because the watcher captures nothing. It outlives the single test, so SetUp empties it.
std::vector<MoveOrder> gMoves;

class LeaveHouseByJumppadTest : public persontest::PersonTest {
protected:
    void SetUp() override {
        PersonTest::SetUp();
        // The route finder, the pending pushes and the move list are not part of the fixture, so
        // what an earlier test left in them has to go first.
        ERouteFinder::Get().Clear();
        PendingPushes().clear();
        gMoves.clear();
        SetMoveOrderWatcher([](int32_t object, int32_t mode, const VisVector_cl& point) {
            gMoves.push_back({object, mode, point});
        });
        StartGame();
        RegisterActionClasses();
        house = MakeHouse();
        // A plain object is enough for a pad here: the tests steer it through its current
        // animation and its action list. It is handed to the scene and not deleted by the test.
        pad = new EGenericObject(kActorObject);
        pad->mID = 600;
        scene->get()->AddActor(pad, false);
    }
    void TearDown() override {
        SetMoveOrderWatcher(nullptr);
        // The scene goes before the prototype, because the house in it holds a bare pointer to the
        // prototype.
        scene.reset();
        houseProto.reset();
        ERouteFinder::Get().Clear();
        PersonTest::TearDown();
    }
    // A house at (1000, 0) whose entrance door stands 200 in front of its centre.
    EOpenHouse* MakeHouse() {
        houseProto = std::make_unique<EPrototypeHouse>(u"", u"");
        auto door = std::make_unique<EPrototypeDoor>();
        door->mId = 4;
        door->mPosition = VisVector_cl(200, 0, 0);
        door->mEntrance = true;
        houseProto->mDoors.push_back(std::move(door));
        auto* h = new EOpenHouse();
        // The house does not own its prototype; houseProto in the fixture does and has to outlive
        // it.
        h->mPrototype = houseProto.get();
        h->mID = 500;
        scene->get()->AddActor(h, false);
        h->SetTransform(VisVector_cl(1000, 0, 0, 1.0f), VisMatrix3x3_cl());
        h->RefreshChildStates();
        return h;
    }
    EPerson* Civilian(int32_t id) {
        EPerson* person = Add(Proto(EPerson::kRoleCivilian), id);
        // Being inside the house is what makes LeaveByJumppad consider a person at all.
        person->SetContainingHouse(house);
        return person;
    }
    static void SetAnimation(EGenericObject* o, EAnimationInfo& info, const char* name) {
        info.mName = name;
        // Only the address is stored, so the record must live as long as the object's animation is
        // looked at. The tests keep it in a local declared before the updates.
        o->mCurrentAnimation = &info;
    }
    // The action pushed as the person's evacuation, or null.
    EActionLeaveHouseByJumppad* Leave(EPerson* person) {
        // A refused push stays null through the cast.
        return static_cast<EActionLeaveHouseByJumppad*>(
            person->PushActionLeaveHouseByJumppad(kPushInterrupt, house, pad));
    }

    std::unique_ptr<EPrototypeHouse> houseProto;
    EOpenHouse* house = nullptr;
    EGenericObject* pad = nullptr;
};

TEST_F(LeaveHouseByJumppadTest, OnlyAHealthyFreeCivilianLeavesOverAnOpenHousesPad) {
    // The first row is the one that is accepted. Each other row changes a single thing in it, so a
    // refusal can have only that cause.
    struct Case {
        const char* what;
        int role, lifeState;
        bool inVehicle;
        int32_t holder;
        bool noHouse, noPad, plainHouse, accepted;
    };
    const Case cases[] = {
        {"healthy civilian", EPerson::kRoleCivilian, EPerson::kHealthy, false, -1, false, false, false, true},
        {"squad member", EPerson::kRoleSquad, EPerson::kHealthy, false, -1, false, false, false, false},
        {"injured", EPerson::kRoleCivilian, EPerson::kInjured, false, -1, false, false, false, false},
        {"in a vehicle", EPerson::kRoleCivilian, EPerson::kHealthy, true, -1, false, false, false, false},
        {"carried", EPerson::kRoleCivilian, EPerson::kHealthy, false, 77, false, false, false, false},
        {"no house", EPerson::kRoleCivilian, EPerson::kHealthy, false, -1, true, false, false, false},
        {"no pad", EPerson::kRoleCivilian, EPerson::kHealthy, false, -1, false, true, false, false},
        {"not an open house", EPerson::kRoleCivilian, EPerson::kHealthy, false, -1, false, false, true,
         false},
    };
    int32_t id = 20;
    for (const Case& c : cases) {
        EPerson* person = Add(Proto(c.role), id++);
        person->mLifeState = c.lifeState;
        person->mInVehicle = c.inVehicle ? 1 : 0;
        person->mHolderId = c.holder;
        EGenericObject* target = c.plainHouse ? MakeObject() : house;
        EActionLeaveHouseByJumppad action;
        // Init is called on a local action, without a list, so that its answer can be read
        // directly.
        const bool ok = action.Init(person, c.noHouse ? nullptr : target, c.noPad ? nullptr : pad);
        EXPECT_EQ(ok, c.accepted) << c.what;
        // An accepted start counts one special move on the person. A refused one must leave the
        // counter alone, since no Abort would come to take it back.
        EXPECT_EQ(person->mSpecialMoveCounter, c.accepted ? 1 : 0) << c.what;
        if (!ok) continue;
        EXPECT_FALSE(action.mInterruptible) << c.what;
        EXPECT_EQ(action.mHouseId, house->mID);
        EXPECT_EQ(action.mPadId, pad->mID);
        EXPECT_EQ(action.mPhase, EActionLeaveHouseByJumppad::kClaim);
    }
    EActionLeaveHouseByJumppad onObject;
    EXPECT_FALSE(onObject.Init(MakeObject(), house, pad)) << "the owner must be a person";
}

TEST_F(LeaveHouseByJumppadTest, TheHouseSendsItsInterruptibleCiviliansToThePad) {
    EPerson* busy = Civilian(20);
    EPerson* staying = Civilian(21);
    EPerson* leaving = Civilian(22);
    EPerson* squad = Add(Proto(EPerson::kRoleSquad), 23);
    // He is in the same house as the civilians, so his role is the only thing that keeps him from
    // being sent.
    squad->SetContainingHouse(house);
    EActionWait* wait = busy->PushActionWait(kPushAppend, 10.0f);
    ASSERT_NE(wait, nullptr);
    // A wait can normally be interrupted; switched off, it stands for any action that must not be
    // broken off.
    wait->mInterruptible = false;
    staying->mObjectFlags |= EOpenHouse::kFlagStaysInside;
    house->LeaveByJumppad(pad);

    // The cast gives null for any other action, so this checks the kind as well as the presence.
    auto* action = dynamic_cast<EActionLeaveHouseByJumppad*>(leaving->GetActionList()->GetFirst());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->mPadId, pad->mID);
    EXPECT_EQ(busy->GetActionList()->GetFirst(), wait) << "a busy person stays";
    EXPECT_TRUE(staying->GetActionList()->IsEmpty());
    EXPECT_TRUE(squad->GetActionList()->IsEmpty()) << "the squad is not evacuated";
    EXPECT_EQ(action->GetTypeId(), 67);
}

TEST_F(LeaveHouseByJumppadTest, TwoPersonsTakeTurnsAndOneFarFromTheEntranceRetries) {
    EPerson* first = Civilian(20);
    EPerson* second = Civilian(21);
    first->SetPositionVector(VisVector_cl(0, 0, 0));
    // Both actions are in place before either is updated, so the order of the Update calls below
    // decides who gets the pad.
    EActionLeaveHouseByJumppad* a = Leave(first);
    EActionLeaveHouseByJumppad* b = Leave(second);
    ASSERT_TRUE(a && b);

    // The animation's name tells whether the pad is ready: with "fall" the claim is held back,
    // with "BlownUp" it goes through.
    EAnimationInfo bouncing;
    SetAnimation(pad, bouncing, "fall");
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(a->mPhase, EActionLeaveHouseByJumppad::kClaim) << "the pad still bounces";
    EXPECT_TRUE(pad->GetActionList()->IsEmpty());
    SetAnimation(pad, bouncing, "BlownUp");

    // One update does both steps: it puts the claim on the pad and orders the run to the entrance.
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(a->mPhase, EActionLeaveHouseByJumppad::kToEntrance);
    EXPECT_EQ(pad->GetActionList()->GetCount(), 1) << "the claim";
    ASSERT_EQ(gMoves.size(), 1u);
    EXPECT_EQ(gMoves[0].object, first->mID);
    // The run is pushed in front, so it comes before the leaving, which goes on afterwards.
    EXPECT_EQ(gMoves[0].mode, kPushRunFirst);
    const VisVector_cl entrance = house->GetEntrancePosition(true);
    EXPECT_NEAR(gMoves[0].point.x, entrance.x, 1e-3f);
    EXPECT_NEAR(gMoves[0].point.y, entrance.y, 1e-3f);

    // The pad's list is not empty, so the second person neither claims it nor starts to walk.
    EXPECT_EQ(b->Update(), kActionContinue);
    EXPECT_EQ(b->mPhase, EActionLeaveHouseByJumppad::kClaim) << "waits for the other's claim";
    EXPECT_EQ(gMoves.size(), 1u);

    // Still 1000 from the entrance: the pad goes to the next person, two seconds' wait.
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(a->mPhase, EActionLeaveHouseByJumppad::kClaim);
    // The claim is given up along with the attempt. Kept, it would block everyone else while this
    // person waits.
    EXPECT_TRUE(pad->GetActionList()->IsEmpty());
    auto* wait = dynamic_cast<EActionWait*>(first->GetActionList()->GetFirst());
    ASSERT_NE(wait, nullptr) << "the wait runs before the leaving resumes";
    // The very next update of the other person succeeds, with no further change to the pad.
    EXPECT_EQ(b->Update(), kActionContinue);
    EXPECT_EQ(b->mPhase, EActionLeaveHouseByJumppad::kToEntrance) << "now the second one's turn";
}

TEST_F(LeaveHouseByJumppadTest, APersonHangingAtTheHouseLeavesAtOnceJumpsAndFreesThePad) {
    EPerson* person = Civilian(20);
    EActionLeaveHouseByJumppad* a = Leave(person);
    ASSERT_NE(a, nullptr);
    EAnimationInfo hanging;
    // The name of the current animation marks the person as hanging; that skips the run and leads
    // from the claim straight to the jump.
    SetAnimation(person, hanging, "hanging1");
    PendingPushes().clear();
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_TRUE(gMoves.empty()) << "no walk";
    EXPECT_EQ(a->mPhase, EActionLeaveHouseByJumppad::kJump);
    // This update pushes two actions, each to the front: first the way out of the house, then the
    // jump. The one pushed last runs first.
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(a->mPhase, EActionLeaveHouseByJumppad::kJumped);
    // The jump runs first, then the way out of the house that was pushed before it.
    auto* jump = dynamic_cast<EActionJumpOnPad*>(person->GetActionList()->GetFirst());
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->mPad, pad->mID);
    auto* out = dynamic_cast<EActionLeaveHouse*>(person->GetActionList()->GetSecond());
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->mHouseId, house->mID);
    // The claim stays during the jump, so that nobody else starts for the pad meanwhile.
    EXPECT_EQ(pad->GetActionList()->GetCount(), 1);
    // The phase after the jump takes one more update before the action ends. The fourth update
    // finishes and takes the claim off the pad.
    EXPECT_EQ(a->Update(), kActionContinue);
    EXPECT_EQ(a->Update(), kActionFinished);
    EXPECT_TRUE(pad->GetActionList()->IsEmpty()) << "released for the next person";
}

TEST_F(LeaveHouseByJumppadTest, AnInjuredPersonGivesUpAndItsListIsCleared) {
    EPerson* person = Civilian(20);
    EActionLeaveHouseByJumppad* a = Leave(person);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->Update(), kActionContinue);
    ASSERT_EQ(pad->GetActionList()->GetCount(), 1);
    // He falls ill after the claim, so giving up has to undo it as well as end the list.
    person->mLifeState = EPerson::kInjured;
    EXPECT_EQ(a->Update(), kActionClearList);
    EXPECT_TRUE(pad->GetActionList()->IsEmpty());

    // Gone pad or house: the list ends too.
    EPerson* other = Civilian(21);
    EActionLeaveHouseByJumppad* b = Leave(other);
    ASSERT_NE(b, nullptr);
    // An id that no object here has stands for a pad that is gone.
    b->mPadId = 9999;
    EXPECT_EQ(b->Update(), kActionClearList);
}

TEST_F(LeaveHouseByJumppadTest, AbortEndsTheSpecialMoveAndAnInterruptedClaimFreesThePad) {
    // An interrupted action frees the pad only if it is past the claim. In kClaim the entry found
    // there belongs to somebody else, and clearing it would take that person's turn away. An Abort
    // without interruption leaves the pad's list as it is.
    struct Case {
        bool interrupted;
        int32_t phase;
        bool padFreed;
    };
    const Case cases[] = {{true, EActionLeaveHouseByJumppad::kToEntrance, true},
                          {false, EActionLeaveHouseByJumppad::kToEntrance, false},
                          {true, EActionLeaveHouseByJumppad::kClaim, false}};
    int32_t id = 20;
    for (const Case& c : cases) {
        EPerson* person = Civilian(id++);
        EActionLeaveHouseByJumppad action;
        ASSERT_TRUE(action.Init(person, house, pad));
        // Brings the pad's list to exactly one entry, which stands for a claim, whatever the case
        // before left behind.
        pad->ClearActions();
        pad->PushActionNOP(kPushAppend);
        action.mPhase = c.phase;
        action.Abort(c.interrupted);
        EXPECT_EQ(person->mSpecialMoveCounter, 0);
        EXPECT_EQ(pad->GetActionList()->IsEmpty(), c.padFreed) << c.interrupted << " " << c.phase;
        // A second Abort finds the counter at 0 already and must not take one off again.
        action.Abort(false);
        EXPECT_EQ(person->mSpecialMoveCounter, 0) << "never below 0";
    }
}

TEST_F(LeaveHouseByJumppadTest, TheSavedFormKeepsHousePadAndPhase) {
    EPerson* person = Civilian(20);
    EActionLeaveHouseByJumppad a;
    ASSERT_TRUE(a.Init(person, house, pad));
    a.mPhase = EActionLeaveHouseByJumppad::kJumped;
    EMemoryArchive out;
    ASSERT_TRUE(a.SerializeTo(out));
    EMemoryArchive base;
    a.EAction::SerializeTo(base);
    // House id, pad id and phase, 32 bits each, on top of what the base class stores.
    EXPECT_EQ(out.GetBitCount() - base.GetBitCount(), 3 * 32);

    EActionLeaveHouseByJumppad back;
    EMemoryArchive in(*out.GetStream());
    ASSERT_TRUE(back.SerializeFrom(in));
    EXPECT_EQ(back.mHouseId, house->mID);
    EXPECT_EQ(back.mPadId, pad->mID);
    EXPECT_EQ(back.mPhase, EActionLeaveHouseByJumppad::kJumped);

    // An unknown phase waits for the pad again; a cut-short form is refused.
    a.mPhase = 9;
    EMemoryArchive odd;
    ASSERT_TRUE(a.SerializeTo(odd));
    EActionLeaveHouseByJumppad fromOdd;
    EMemoryArchive oddIn(*odd.GetStream());
    ASSERT_TRUE(fromOdd.SerializeFrom(oddIn));
    EXPECT_EQ(fromOdd.mPhase, EActionLeaveHouseByJumppad::kClaim);

    EMemoryArchive whole(*out.GetStream());
    std::vector<uint8_t> bytes(size_t(whole.GetByteCount()));
    whole.CopyBytes(bytes.data());
    EMemoryArchive shorter;
    // One byte is missing from the end, so the last value is incomplete and the whole form has to
    // be turned down.
    shorter.AppendBits(bytes.data(), out.GetBitCount() - 8);
    EActionLeaveHouseByJumppad refused;
    EXPECT_FALSE(refused.SerializeFrom(shorter));
}

} // namespace
