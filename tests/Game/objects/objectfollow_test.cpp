// Following map paths to their ends and round again, and the objects kept at their
// places by a carrier, a tow and a leader.

#include "Game/actions/pendingpush.h"
#include "Game/actions/units/EActionMove.h"
#include "Game/mission/EMission.h"
#include "Game/objects/infopanel.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"

#include "tests/Game/actions/actiontestutil.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/objects/objecttestutil.h"

#include <cmath>

namespace {

// Answers the path-end hook with a fixed value and counts the calls.
class PathEndMission : public EMission {
public:
    PathEndMission() : mPrevious(GetRunningMission()) { SetRunningMission(this); }
    ~PathEndMission() override { SetRunningMission(mPrevious); }
    int OnPathEndReached(EPath*, EGenericObject*) override {
        ++calls;
        return answer;
    }
    int answer = 0;
    int calls = 0;

private:
    EMission* mPrevious;
};

class FollowTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        actiontest::RegisterTestActions();
        router = std::make_unique<actiontest::FakeRouter>();
        PendingPushes().clear();
    }
    void TearDown() override {
        paths.clear();
        router.reset();
        ObjectTest::TearDown();
    }
    template <class T>
    T* File(T* o, const VisVector_cl& at) {
        o->mID = ++lastId;
        EXPECT_EQ(scene->get()->AddActor(o, false), o);
        o->SetTransform(VisVector_cl(at.x, at.y, at.z, 1.0f), VisMatrix3x3_cl());
        return o;
    }
    // A path whose travel lane runs from x 0 to 1000 along y 0 and whose other lane runs
    // back along y 40.
    EPath* Path(int32_t type) {
        paths.push_back(std::make_unique<EPath>());
        EPath* path = paths.back().get();
        path->mPathType = type;
        path->mBezierOffset = 100.0f;
        path->GetNodeSet().AddPoint(0, 0, 0, false);
        path->GetNodeSet().AddPoint(1000, 0, 0, false);
        path->GetOtherNodeSet().AddPoint(1000, 40, 0, false);
        path->GetOtherNodeSet().AddPoint(0, 40, 0, false);
        return path;
    }
    // One step of the follower standing at x, y; the pushed move's direction flag, or -1
    // when nothing was pushed.
    float StepAt(EGenericObject* o, float x, float y) {
        o->mPosition = VisVector_cl(x, y, 0, 1);
        PendingPushes().clear();
        EAction* before = o->GetActionList()->GetLast();
        removed = o->FollowPath();
        if (removed) return -1.0f;
        auto* move = dynamic_cast<EActionMove*>(o->GetActionList()->GetLast());
        if (!move || move == before) return -1.0f;
        EXPECT_EQ(move->mMapPathId, o->mPath ? o->mPath->mID : -2);
        const float forward = move->mPathOption ? 1.0f : 0.0f;
        // Taken out again, so that the next step finds the list as it was.
        o->GetActionList()->RemoveAction(move);
        return forward;
    }

    std::unique_ptr<actiontest::FakeRouter> router;
    std::vector<std::unique_ptr<EPath>> paths;
    int32_t lastId = 100;
    bool removed = false;
    Game game;
};

TEST_F(FollowTest, PingPongPathsShuttleAndLoopsGoRoundAgain) {
    EGenericObject* o = File(new EGenericObject(kActorObject), VisVector_cl(0, 0, 0));
    o->mPath = Path(EPath::kPingPong);
    o->mPathForward = true;
    EXPECT_EQ(StepAt(o, 500, 0), 1.0f) << "under way: on along the travel lane";
    EXPECT_EQ(StepAt(o, 950, 0), 0.0f) << "within the corner cut + 10 of the end: back";
    EXPECT_FALSE(o->mPathForward);
    EXPECT_EQ(StepAt(o, 500, 40), 0.0f);
    EXPECT_EQ(StepAt(o, 40, 40), 1.0f) << "the other lane's end turns it round again";
    EXPECT_TRUE(o->mPathForward);
    EXPECT_FALSE(removed);

    o->mPath = Path(EPath::kLoop);
    EXPECT_EQ(StepAt(o, 950, 0), 1.0f) << "a loop goes on in its direction";
    EXPECT_EQ(StepAt(o, 950, 0), 1.0f);
    EXPECT_EQ(o->mPath, paths.back().get());
    EXPECT_EQ(StepAt(o, 850, 0), 1.0f);
}

TEST_F(FollowTest, ForwardAndBackwardPathsEndTheFollowing) {
    struct Case {
        int32_t type;
        bool deleteAtEnd;
        float x, y; // where the end lies
        bool removes;
    } cases[] = {
        {EPath::kForward, false, 950, 0, false},
        {EPath::kForward, true, 950, 0, true},
        {EPath::kBackward, false, 50, 40, false},
        {EPath::kBackward, true, 50, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.deleteAtEnd);
        EGenericObject* o = File(new EGenericObject(kActorObject), VisVector_cl(0, 0, 0));
        o->mPath = Path(c.type);
        o->mPath->mDeleteAtEnd = c.deleteAtEnd;
        o->mPathForward = true;
        // Forward paths arrive within 100 of their end, not at the corner cut.
        EXPECT_EQ(StepAt(o, c.x + (c.x > 500 ? -150.0f : 150.0f), c.y), 1.0f);
        const float pushed = StepAt(o, c.x, c.y);
        EXPECT_EQ(removed, c.removes);
        EXPECT_EQ(pushed, -1.0f);
        if (!c.removes) {
            EXPECT_EQ(o->mPath, nullptr) << "the path is dropped";
        }
        o->mPath = nullptr;
    }
}

TEST_F(FollowTest, TheMissionDecidesAtThePathEnd) {
    PathEndMission mission;
    EGenericObject* o = File(new EGenericObject(kActorObject), VisVector_cl(0, 0, 0));
    EPath* path = Path(EPath::kPingPong);
    o->mPath = path;

    mission.answer = 1;
    EXPECT_EQ(StepAt(o, 950, 0), -1.0f);
    EXPECT_TRUE(removed);

    mission.answer = 2; // back to the start, on in the same direction
    o->mPathForward = true;
    EXPECT_EQ(StepAt(o, 950, 0), 1.0f);
    EXPECT_FALSE(removed);
    EXPECT_EQ(o->mPosition.x, 0.0f);
    EXPECT_TRUE(o->mPathForward);

    mission.answer = 3;
    EXPECT_EQ(StepAt(o, 950, 0), -1.0f);
    EXPECT_EQ(o->mPath, nullptr);
    EXPECT_FALSE(removed);
    EXPECT_EQ(mission.calls, 3);

    // Nothing while the path is not reached, while actions run, while hidden.
    o->mPath = path;
    mission.answer = 0;
    StepAt(o, 500, 0);
    EXPECT_EQ(mission.calls, 3);
    o->mPathSpeed = 5.0f;
    o->SetPathSpeed(9.0f, 3.0f);
    o->GetActionList()->Push(kPushAppend, new actiontest::ScriptedAction());
    EXPECT_EQ(StepAt(o, 950, 0), -1.0f);
    EXPECT_EQ(o->mPathSpeed, 8.0f) << "only the path speed ramps";
    EXPECT_EQ(StepAt(o, 950, 0), -1.0f);
    EXPECT_EQ(o->mPathSpeed, 9.0f);
    o->ClearActions();
    o->mHidden = true;
    EXPECT_EQ(StepAt(o, 950, 0), -1.0f);
    EXPECT_EQ(mission.calls, 3);
}

// Somebody held by another (a swimmer a diver took hold of), riding along with a vehicle
// or led by somebody goes where he is carried: his path waits until he is let go. Only
// persons are held back so.
TEST_F(FollowTest, AHeldOrTakenAlongPersonDoesNotWalkHisPath) {
    enum Link { kNone, kHeld, kRidesAlong, kTaker };
    const struct {
        bool person;
        Link link;
        float pushed; // the direction flag of the move pushed, -1 for none
    } cases[] = {{true, kHeld, -1.0f},
                 {true, kRidesAlong, -1.0f},
                 {true, kTaker, -1.0f},
                 {true, kNone, 1.0f},
                 {false, kHeld, 1.0f}};
    for (const auto& c : cases) {
        EPerson* person = c.person ? new EPerson() : nullptr;
        EGenericObject* o = person ? File(person, VisVector_cl(0, 0, 0))
                                   : File(new EGenericObject(kActorObject), VisVector_cl(0, 0, 0));
        o->mPath = Path(EPath::kForward);
        o->mPathForward = true;
        if (c.link == kHeld) o->mHolderId = 7;
        if (c.link == kRidesAlong) person->mInVehicle = 1;
        if (c.link == kTaker) person->mTakerId = 9;
        EXPECT_EQ(StepAt(o, 500, 0), c.pushed) << c.person << c.link;
        EXPECT_EQ(o->mPath, paths.back().get()) << "the path is kept";
    }
}

TEST_F(FollowTest, ACarriedPersonJumpsBigHeightChangesAndGlidesSmallOnes) {
    EPerson* carrier = File(new EPerson(), VisVector_cl(0, 0, 0));
    EPerson* carried = File(new EPerson(), VisVector_cl(0, 0, 0));
    carrier->mCarriedPersonId = carried->mID;
    VisMatrix3x3_cl facingY;
    facingY.m[0] = 0, facingY.m[1] = -1, facingY.m[3] = 1, facingY.m[4] = 0;
    struct Case {
        float z;
        bool glides;
    } cases[] = {{150, false}, {170, true}, {100, true}, {-1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        carried->mSmoothing.mActive = false;
        carrier->UpdateCarriedPerson(VisVector_cl(10, 20, c.z), facingY);
        EXPECT_EQ(carried->mSmoothing.mActive, c.glides);
        EXPECT_EQ(carried->mHeightOffset, c.z);
        // 58 ahead of the carrier, turned with it.
        EXPECT_NEAR(carried->mPosition.x, 10.0f, 0.01f);
        EXPECT_NEAR(carried->mPosition.y, 78.0f, 0.01f);
    }
    // A child is held higher and closer; a diving carrier tows the person behind it.
    EPrototypePerson kid(u"", u"kid", u"mod:Prototypes/kid.q4p", EPrototype::New{});
    kid.mGender = 2;
    carried->mPrototype = &kid;
    carried->mHeightOffset = 500.0f; // a jump: set at once, not placed
    carrier->UpdateCarriedPerson(VisVector_cl(0, 0, 0), VisMatrix3x3_cl());
    EXPECT_NEAR(carried->mPosition.x, 43.0f, 0.01f);
    EXPECT_NEAR(carried->mPosition.z, 35.0f, 0.01f);
    carrier->mCanDive = true;
    carrier->mInWater = true;
    carried->mHeightOffset = 500.0f;
    carrier->UpdateCarriedPerson(VisVector_cl(0, 0, 0), VisMatrix3x3_cl());
    EXPECT_NEAR(carried->mPosition.x, -30.0f, 0.01f);
    carried->mPrototype = nullptr;
    // A hidden or vanished carried person stays where it is.
    carried->mHidden = true;
    carrier->UpdateCarriedPerson(VisVector_cl(500, 0, 0), VisMatrix3x3_cl());
    EXPECT_NEAR(carried->mPosition.x, -30.0f, 0.01f);
    carrier->mCarriedPersonId = 99999;
    carrier->UpdateCarriedPerson(VisVector_cl(500, 0, 0), VisMatrix3x3_cl());
}

TEST_F(FollowTest, ALedPersonWalksBesideItsLeader) {
    EPerson* leader = File(new EPerson(), VisVector_cl(0, 0, 0));
    EPerson* led = File(new EPerson(), VisVector_cl(500, 500, 0));
    router->freePosition = [](Actor*, VisVector_cl& position) {
        position.x += 30.0f;
        return true;
    };
    leader->SetLedObject(led->mID);
    EXPECT_EQ(leader->mLedObjectId, led->mID);
    EXPECT_EQ(leader->mPosition.x, 30.0f) << "the leader steps aside to a free spot";
    leader->mPlacementMode = EGenericObject::kPlaceAxisAligned;
    leader->UpdateLedObject(VisVector_cl(100, 0, 0), VisMatrix3x3_cl());
    EXPECT_NEAR(led->mPosition.x, 135.0f, 0.01f);
    EXPECT_EQ(led->mPlacementMode, EGenericObject::kPlaceAxisAligned) << "takes the leader's placement";
    EXPECT_TRUE(led->mSmoothing.mActive);
    // A client puts the led person there at once.
    game.SetSessionType(4);
    leader->UpdateLedObject(VisVector_cl(200, 0, 0), VisMatrix3x3_cl());
    EXPECT_NEAR(led->mPosition.x, 235.0f, 0.01f);
    EXPECT_FALSE(led->mSmoothing.mActive);
    game.SetSessionType(0);
    // Releasing: no step aside.
    leader->SetLedObject(-1);
    EXPECT_EQ(leader->mPosition.x, 30.0f);
    led->mPosition = VisVector_cl(0, 0, 0, 1);
    leader->UpdateLedObject(VisVector_cl(100, 0, 0), VisMatrix3x3_cl());
    EXPECT_EQ(led->mPosition.x, 0.0f);
    // No free spot: the leader stays.
    router->freePosition = [](Actor*, VisVector_cl&) { return false; };
    leader->SetLedObject(led->mID);
    EXPECT_EQ(leader->mPosition.x, 30.0f);
}

// The unit info bar showing the leader shows it again when it takes or lets go of
// someone, and lets go of an object that is deleted; it ignores the others.
TEST_F(FollowTest, TheInfoBarShowingTheLeaderFollowsItsLeadAndLetsGoOfADeletedObject) {
    EPerson* leader = File(new EPerson(), VisVector_cl(0, 0, 0));
    EPerson* led = File(new EPerson(), VisVector_cl(500, 500, 0));
    EPerson* other = File(new EPerson(), VisVector_cl(900, 0, 0));
    EGenericObject* shown = leader;
    std::vector<std::string> calls;
    EInfoPanelHooks& panel = GetInfoPanelHooks();
    panel.shownObject = [&] { return shown; };
    panel.setSelection = [&](EGenericObject* o, bool force) {
        calls.push_back((o ? std::to_string(o->mID) : std::string("none")) + (force ? " 1" : " 0"));
    };
    const std::string leaderShown = std::to_string(leader->mID) + " 1";
    leader->SetLedObject(led->mID);
    leader->SetLedObject(-1);
    other->SetLedObject(led->mID);
    EXPECT_EQ(calls, (std::vector<std::string>{leaderShown, leaderShown}));
    calls.clear();
    shown = other;
    scene->get()->RemoveActor(other);
    EXPECT_EQ(calls, (std::vector<std::string>{"none 1"})) << "the removed object is let go of at once";
    panel = EInfoPanelHooks();
}

TEST_F(FollowTest, ATowedObjectFollowsBehindOnTheFloor) {
    EVehicle* truck = File(new EVehicle(), VisVector_cl(0, 0, 0));
    EGenericObject* trailer = File(new EGenericObject(kActorObject), VisVector_cl(-300, 0, 0));
    truck->mTrailingObjectId = trailer->mID;
    truck->mTrailingOffset = VisVector_cl(-180, -240, 0); // length 300
    truck->UpdateTrailingObject(VisVector_cl(1000, 0, 0), VisMatrix3x3_cl());
    EXPECT_NEAR(trailer->mPosition.x, 700.0f, 0.01f);
    EXPECT_NEAR(trailer->mPosition.y, 0.0f, 0.01f);
    EXPECT_NEAR(trailer->mPosition.z, 0.0f, 0.01f);
    // A tow high above the floor keeps the trailer at its own height.
    truck->UpdateTrailingObject(VisVector_cl(1000, 0, 400), VisMatrix3x3_cl());
    EXPECT_NEAR(trailer->mPosition.z, 400.0f, 0.01f);
}

} // namespace
