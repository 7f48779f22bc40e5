// Leaving a vehicle: the door by who leaves and by the vehicle, the door and closing
// times, where the person is set down, refusals, an interrupted exit, the dog handler's
// way to the dog, and the saved form.

#include "Game/actions/EActionLeaveCar.h"
#include "Game/actions/EActionTurnTo.h"
#include "Game/common/memoryarchive.h"
#include "Game/objects/EActionList.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "net/mpvehicleevents.h"
#include "support/consolemark.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

// Puts a person in a vehicle, pushes EActionLeaveCar onto his action list and steps it, then reads
// the result from the person, the vehicle, the recorded sounds and the door events queued for the
// clients. The search for free ground is faked: router asks freePosition, which a test steers
// through the free flag or replaces with its own function. Door events and sounds pile up for the
// whole test, so a test that compares them after a second exit has to empty them first. An Update
// called straight on the action returns its result code, while one on the list also acts on that
// code.
constexpr float kLeavecarPi = 3.14159265358979f;
// The default search overwrites the wanted point with this one, so the first test can compare the
// person's final x and y with fixed numbers.
const VisVector_cl kFree(500.0f, 600.0f, 0.0f);

class LeaveCarTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        router = std::make_unique<actiontest::FakeRouter>();
        // The position comes in as the wanted point and goes out as the found one, so it is
        // recorded before it is overwritten. The free flag is read on every call, which lets a
        // test take the ground away midway.
        router->freePosition = [this](Actor*, VisVector_cl& position) {
            asked.push_back(position);
            if (!free) return false;
            position = kFree;
            return true;
        };
        // The observer is held by ESoundPlayer itself and captures this fixture, so TearDown has
        // to take it out again before the fixture is gone.
        ESoundPlayer::SetRequestObserver(
            [this](const ESoundPlayer::Request& r) { sounds.push_back(r.file.ToNarrow().GetText()); });
        // A hosting game: the vehicle's door animations go to the clients, where the test
        // reads them.
        StartGame();
        game->MakeCurrent();
        game->SetSessionType(session::Host);
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        game->SetSessionType(0);
        router.reset();
        VehicleTest::TearDown();
    }
    // A vehicle of the type with the person in a seat (or a transport place).
    EVehicle* Seated(EPerson* person, int type, bool transport = false) {
        // Vehicle ids start above 50 and follow the number of prototypes, which keeps them apart
        // from the persons' ids of 10 and up and of 100 and up used with this helper.
        EVehicle* v = AddVehicle(VProto(type, 2, 2), 50 + int32_t(vehiclePrototypes.size()));
        if (transport)
            v->AddTransport(person);
        else
            v->AddPassenger(person);
        return v;
    }
    // The door events the vehicle sent: "open <type> <time>" / "close <type> <time>".
    std::vector<std::string> Doors() {
        std::vector<std::string> out;
        for (const auto& e : game->GetClientQueue()) {
            // One cast picks out both kinds of door event and skips all else in the queue. A door
            // event that is not of the open type is written as a close.
            auto* door = dynamic_cast<const MPPlayAnimDoorEvent*>(e.get());
            if (!door) continue;
            char text[64];
            // The time is rounded to one decimal, so the tests compare text and not raw floats:
            // door 2 opening in 0.6 s gives "open 2 0.6".
            std::snprintf(text, sizeof text, "%s %d %.1f",
                          e->GetType() == MPPlayAnimOpenDoorEvent::kType ? "open" : "close",
                          door->mActionType, door->mSpeed);
            out.push_back(text);
        }
        return out;
    }
    // Steps the person's list until the action is gone (at most n steps); the steps taken.
    int Run(EPerson* person, int n = 200) {
        // The count includes the update that emptied the list. A result of n can also mean that
        // the action is still there, so a test that needs the end checks the person as well.
        for (int i = 1; i <= n; ++i) {
            person->GetActionList()->Update();
            if (!person->GetActionList()->GetFirst()) return i;
        }
        return n;
    }
    // A person whose prototype keeps the "bark" record (the entity checks the records
    // against its model and may drop them).
    EPerson* Dog(int32_t id) {
        EPrototypePerson* proto = Proto(EPerson::kRoleAnimal);
        EPerson* dog = Add(proto, id);
        // The record goes in after Add, when the entity's check of its records has already run;
        // put in earlier it could be dropped and the animal would not count as a dog.
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = "bark";
        proto->mAnimations[BLString("bark")] = std::move(info);
        return dog;
    }
    // A refused push gives null, and the cast keeps it null, so the same helper serves the refusal
    // tests. The defaults of -1 mean no exit arrangement.
    EActionLeaveCar* Leave(EPerson* person, EVehicle* vehicle, int32_t index = -1, int32_t variant = -1) {
        return static_cast<EActionLeaveCar*>(
            person->PushActionLeaveCar(kPushInterrupt, vehicle, index, variant));
    }

    std::unique_ptr<actiontest::FakeRouter> router;
    // The wanted points in the order of the requests, as they were before the answer replaced
    // them.
    std::vector<VisVector_cl> asked;
    std::vector<std::string> sounds;
    // False makes the default search refuse every request; a test that installs its own
    // freePosition is not affected by it.
    bool free = true;
};

TEST_F(LeaveCarTest, APassengerGetsOutByThePersonDoorAndTheDoorClosesBehindHim) {
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 10);
    EVehicle* v = Seated(p, 6);
    ASSERT_TRUE(p->mHidden);
    EActionLeaveCar* a = Leave(p, v);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mVehicleId, v->mID);
    const float step = EAction::GetTickLength();

    // The first update already picks the door and sends its event; the person is moved only after
    // the opening time.
    p->GetActionList()->Update();
    EXPECT_EQ(a->mState, EActionLeaveCar::kDoorOpening);
    EXPECT_EQ(Doors(), (std::vector<std::string>{"open 2 0.6"}));
    EXPECT_TRUE(p->mHidden) << "still inside while the door opens";
    // Out once the door time has passed, then 0.3 s more for the door to close.
    const int total = Run(p);
    // The fewest ticks that reach 0.6 s. The small subtraction keeps float noise from rounding a
    // whole quotient up by one. With a tick of 0.1 s this would be 6.
    const int opening = int(std::ceil(0.6f / step - 1e-4f));
    // Closing ends on the first tick past 0.3 s, not on the one that reaches it, hence the floor
    // plus one. With a tick of 0.1 s this would be 4, and the whole exit would take 10 updates.
    const int closing = int(std::floor(0.3f / step + 1e-4f)) + 1;
    EXPECT_EQ(total, opening + closing);
    // The queue was not emptied in between, so the opening event is still in front of the closing
    // one.
    EXPECT_EQ(Doors(), (std::vector<std::string>{"open 2 0.6", "close 2 0.3"}));
    EXPECT_FALSE(p->mHidden);
    EXPECT_EQ(v->GetPassengerSeat(p), -1);
    EXPECT_EQ(p->mTransportVehicleId, -1);
    EXPECT_EQ(p->GetParentObject(), nullptr);
    EXPECT_FLOAT_EQ(p->GetLogicalPosition().x, kFree.x);
    EXPECT_FLOAT_EQ(p->GetLogicalPosition().y, kFree.y);
    EXPECT_NEAR(GetHeadingOf(p->GetRotation()), 0.0f, 1e-5f) << "facing heading 0";
    EXPECT_EQ(sounds, (std::vector<std::string>{"mod:Audio/FX/Vehicles/CarDoorClose.wav"}));
}

TEST_F(LeaveCarTest, TheDoorAndItsTimeFollowWhoLeavesAndTheVehicle) {
    // Door 3 is for a stretcher bearer, a dog, a person in a transport place, and a healer only
    // when the vehicle carries a load. The vehicle can override this: types 20 and 22 send the
    // bearer through door 2, and type 102 sends an ordinary squad member through door 3. The time
    // is 0.6 s but for types 20 and 102 (1.1) and 14 (1.5); types 20 and 300 add the hydraulic
    // sound.
    struct Case {
        const char* who;
        int type;
        bool transport;
        const char* door;
        const char* hydraulic; // the sound at the start, "" none
    } cases[] = {
        {"squad", 6, false, "open 2 0.6", ""},
        {"bearer", 6, false, "open 3 0.6", ""},
        {"bearer", 22, false, "open 2 0.6", ""},
        {"healer+load", 6, false, "open 3 0.6", ""},
        {"healer", 6, false, "open 2 0.6", ""},
        {"dog", 6, false, "open 3 0.6", ""},
        {"squad", 5, true, "open 3 0.6", ""},
        {"squad", 5, false, "open 2 0.6", ""},
        {"bearer", 20, false, "open 2 1.1", "mod:Audio/FX/vehicles/HydraulicCarClose.wav"},
        {"squad", 300, false, "open 2 0.6", "mod:Audio/FX/vehicles/HydraulicCarClose.wav"},
        {"squad", 102, false, "open 3 1.1", ""},
        {"squad", 14, false, "open 2 1.5", ""},
    };
    int32_t id = 100;
    for (const Case& c : cases) {
        const std::string who = c.who;
        // A healer is a squad member whose prototype carries "Heal"; his role is the same as that
        // of the plain squad rows.
        EPerson* p = who == "dog"
                         ? Dog(id++)
                         : Add(who == "healer" || who == "healer+load" ? Proto(EPerson::kRoleSquad, {"Heal"})
                                                                       : Proto(EPerson::kRoleSquad),
                               id++);
        if (who == "bearer") p->GetRole()->mIsStretcherBearer = true;
        // Checks the setup before the exit, since the dog row depends on the "bark" record and no
        // other row may have it.
        ASSERT_EQ(p->HasAnimation("bark"), who == "dog");
        EVehicle* v = Seated(p, c.type, c.transport);
        // The load is put in behind the seated healer and is the one difference between the two
        // healer rows.
        if (who == "healer+load") v->AddTransport(Add(Proto(EPerson::kRoleCivilian), id++));
        // All rows share one game and one sound list. Without the clearing, the door and the
        // hydraulic sound of one row would be counted in the next.
        game->ClearClientQueue();
        sounds.clear();
        ASSERT_NE(Leave(p, v), nullptr) << c.who << " " << c.type;
        // One update is enough, as the door, its time and the starting sound are settled there.
        // The exit is left unfinished, which does no harm because each row has its own person and
        // vehicle.
        p->GetActionList()->Update();
        EXPECT_EQ(Doors(), (std::vector<std::string>{c.door})) << c.who << " " << c.type;
        EXPECT_EQ(sounds, *c.hydraulic ? std::vector<std::string>{c.hydraulic} : std::vector<std::string>{})
            << c.who << " " << c.type;
    }
}

TEST_F(LeaveCarTest, NobodyGetsOutOfAMovingWreckedOrMissingVehicleOrOntoNoFreeGround) {
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 10);
    EVehicle* v = Seated(p, 6);
    struct Case {
        const char* what;
        void (*make)(EVehicle*);
    } cases[] = {
        {"moving", [](EVehicle* v) { v->SetMoving(true); }},
        {"wreck", [](EVehicle* v) { v->mWreck = true; }},
    };
    for (const Case& c : cases) {
        // The push is still accepted in this state; the refusal comes with the first update.
        c.make(v);
        ASSERT_NE(Leave(p, v), nullptr);
        // Called on the action and not on the list, so that the result code can be read. The
        // action therefore stays in the list and is cleared by hand.
        EXPECT_EQ(p->GetActionList()->GetFirst()->Update(), kActionClearList) << c.what;
        p->ClearActions();
        // Both conditions are undone after each case, so that the next one is refused for its own
        // reason alone.
        v->SetMoving(false);
        v->mWreck = false;
    }
    // This action never enters a list. Init needs a real vehicle, so the id is swapped afterwards
    // for one that no vehicle here has.
    EActionLeaveCar gone;
    ASSERT_TRUE(gone.Init(p, v, -1, -1));
    gone.mVehicleId = 9999;
    EXPECT_EQ(gone.Update(), kActionClearList);

    // No free ground: the person stays inside and the list is cleared.
    free = false;
    // Set before the exit, so that the message written during it can be found.
    testsupport::ConsoleMark mark;
    ASSERT_NE(Leave(p, v), nullptr);
    Run(p);
    EXPECT_TRUE(mark.Has("?no free position found to leave car"));
    // Seat 0 is the one he had from the start: he was not taken out and put back elsewhere.
    EXPECT_EQ(v->GetPassengerSeat(p), 0);
    EXPECT_TRUE(p->mHidden);
    EXPECT_EQ(p->GetActionCount(), 0);
}

TEST_F(LeaveCarTest, OnlyAPersonLeavesAndOnlyAGivenVehicle) {
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 10);
    EVehicle* v = Seated(p, 6);
    EXPECT_EQ(p->PushActionLeaveCar(kPushInterrupt, nullptr, -1, -1), nullptr);
    EXPECT_EQ(p->GetActionCount(), 0) << "a refused start leaves nothing behind";
    // Vehicles take the same push call as persons, so it is the action that has to turn down an
    // owner of the wrong kind.
    EVehicle* other = AddVehicle(VProto(6), 77);
    EXPECT_EQ(other->PushActionLeaveCar(kPushInterrupt, v, -1, -1), nullptr) << "a vehicle is no person";
    EXPECT_EQ(other->GetActionCount(), 0);
    // The vehicle is valid and the same push works without this flag, so the flag alone causes the
    // refusal.
    p->mPhysicsActive = true;
    EXPECT_EQ(Leave(p, v), nullptr) << "not while physics drives the person";
    p->mPhysicsActive = false;
}

TEST_F(LeaveCarTest, AnExitArrangementPlacesThePersonBesideTheDoorTurnedWithTheVehicle) {
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 10);
    EVehicle* v = Seated(p, 22); // offsets twice as far
    // Turned before the exit, because both the offset from the door and the final facing are taken
    // relative to the vehicle's heading.
    v->SetRotation(HeadingRotation(kLeavecarPi / 2));
    // Accepts each point as asked, so the recorded point is the arranged place itself and not a
    // corrected one.
    router->freePosition = [this](Actor*, VisVector_cl& position) {
        asked.push_back(position);
        return true;
    };
    ASSERT_NE(Leave(p, v, 1, 2), nullptr);
    Run(p);
    // A place that is accepted at once must not be searched for a second time.
    ASSERT_EQ(asked.size(), 1u);
    VisVector_cl door;
    v->GetApproachPosition(door, nullptr, 4, nullptr);
    // Index 1, variant 2: (75, -75) turned by 90 degrees and doubled.
    EXPECT_NEAR(asked[0].x, door.x + 150.0f, 0.01f);
    // A quarter turn takes (x, y) to (-y, x): (75, -75) becomes (75, 75) and, doubled, (150, 150).
    // That is why y is added here although the offset before the turn is negative.
    EXPECT_NEAR(asked[0].y, door.y + 150.0f, 0.01f);
    // The arranged 270 degrees and the vehicle's 90 add up to 360, which is heading 0 again.
    EXPECT_NEAR(GetHeadingOf(p->GetRotation()), 0.0f, 1e-4f) << "270 degrees on the vehicle's 90";
}

// A whole crew let out as the crew's order does it (each with the crew's size and his own
// place in it), where one arranged place beside the truck has no free ground: he steps out
// at the door instead of staying in his seat while the others get out.
TEST_F(LeaveCarTest, ACrewMemberWhoseArrangedPlaceIsTakenStillGetsOutAtTheDoor) {
    // The crews go from one to five, and the blocked place is the first, the last or one in
    // between.
    struct Case {
        int crew;
        int blocked; // the place in the crew whose arranged spot has no free ground
    } cases[] = {{1, 0}, {2, 1}, {3, 0}, {4, 3}, {4, 1}, {5, 4}};
    int32_t nextId = 100;
    for (const Case& c : cases) {
        std::vector<EPerson*> crew;
        for (int i = 0; i < c.crew; ++i) crew.push_back(Add(Proto(EPerson::kRoleSquad), nextId++));
        EVehicle* v = AddVehicle(VProto(4, 6, 0), nextId++);
        for (EPerson* p : crew) ASSERT_TRUE(v->AddPassenger(p));
        EPerson* blocked = crew[size_t(c.blocked)];
        std::vector<VisVector_cl> blockedAsked;
        // Everyone else gets his wanted point as it is. The blocked one is refused on his first
        // request, when one point is recorded, and accepted on the second. The function refers to
        // this case's locals, so it is installed anew for each case.
        router->freePosition = [&](Actor* who, VisVector_cl& position) {
            if (who != blocked) return true;
            blockedAsked.push_back(position);
            return blockedAsked.size() > 1;
        };
        // All exits are pushed before any is stepped. The crew's size goes in as the index and the
        // member's place as the variant, which together choose his spot.
        for (int i = 0; i < c.crew; ++i) ASSERT_NE(Leave(crew[size_t(i)], v, c.crew, i), nullptr);
        // One update each per round lets the exits run side by side; Run would finish one person
        // before the next began. 200 rounds are more than the exits need.
        for (int step = 0; step < 200; ++step)
            for (EPerson* p : crew) p->GetActionList()->Update();
        EXPECT_EQ(v->GetPassengerCount(), 0) << "crew " << c.crew << ", place " << c.blocked;
        for (EPerson* p : crew) {
            EXPECT_FALSE(p->mHidden) << "crew " << c.crew << ", " << p->mID;
            EXPECT_EQ(p->GetActionCount(), 0);
        }
        // Exactly two requests: the arranged place, then the door. A third would mean that the
        // accepted point was not used.
        ASSERT_EQ(blockedAsked.size(), 2u) << "crew " << c.crew;
        auto apart = [](const VisVector_cl& a, const VisVector_cl& b) {
            return std::hypot(a.x - b.x, a.y - b.y);
        };
        EXPECT_GT(apart(blockedAsked[0], blockedAsked[1]), 1.0f) << "searched again elsewhere";
        // He must stand at the point from the second request, not at the refused first one.
        EXPECT_LT(apart(blocked->GetLogicalPosition(), blockedAsked[1]), 0.01f) << "set down where it found";
    }
}

// A landed rescue helicopter's box takes in the ground under its rotor, 500 round its
// middle here, where its doors and its crew's arranged places lie: the crew steps out onto
// the nearest free ground beyond it, every one of them.
TEST_F(LeaveCarTest, TheCrewOfALandedHelicopterGetsOutBeyondTheGroundItsRotorCovers) {
    constexpr float kCovered = 500.0f;
    std::vector<EPerson*> crew{Add(Proto(EPerson::kRoleSquad), 100), Add(Proto(EPerson::kRoleSquad), 101)};
    EVehicle* heli = Seated(crew[0], 22);
    ASSERT_TRUE(heli->AddPassenger(crew[1]));
    const VisVector_cl middle = heli->GetLogicalPosition();
    // Distance over the ground; height is left out.
    auto off = [&](const VisVector_cl& at) { return std::hypot(at.x - middle.x, at.y - middle.y); };
    // The search reaches as far as its step from the wanted point; the first free ground
    // outward lies at the covered ground's edge.
    router->freePosition = [&](Actor*, VisVector_cl& position) {
        // Relies on the fake router having noted the step of the request before it asks for the
        // position, so that the last entry belongs to this very call.
        const float step = router->freeSteps.back();
        const float d = off(position);
        // Refused while even a full step outward stays on covered ground. From 300 off the middle,
        // a step of 100 reaches 400 and fails, while one of 250 reaches 550 and succeeds.
        if (d + step < kCovered) return false;
        // Scales the point along its own direction to exactly 500 from the middle: at 300 the
        // factor is 5/3, at 1000 it is 1/2. A point right on the middle has no direction and would
        // divide by zero, so it stays there.
        const float k = d > 0.0f ? kCovered / d : 0.0f;
        position = VisVector_cl(middle.x + (position.x - middle.x) * k,
                                middle.y + (position.y - middle.y) * k, position.z);
        return true;
    };
    for (int i = 0; i < 2; ++i) ASSERT_NE(Leave(crew[size_t(i)], heli, 2, i), nullptr);
    for (int step = 0; step < 200; ++step)
        for (EPerson* p : crew) p->GetActionList()->Update();
    EXPECT_EQ(heli->GetPassengerCount(), 0);
    for (EPerson* p : crew) {
        EXPECT_FALSE(p->mHidden) << p->mID;
        // Every accepted point off the middle was moved to the edge, so each of the crew must
        // stand 500 away, whichever request succeeded for him.
        EXPECT_NEAR(off(p->GetLogicalPosition()), kCovered, 0.5f) << p->mID;
    }
}

TEST_F(LeaveCarTest, AnInterruptedExitClosesTheOpenDoorAtOnce) {
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 10);
    EVehicle* v = Seated(p, 6);
    // Both cases stop at the same moment, with the door opening and the person inside. Only the
    // interrupted flag decides whether a close is sent.
    struct Case {
        int steps; // before the interrupt
        bool interrupted;
        bool closes;
    } cases[] = {{1, true, true}, {1, false, false}};
    for (const Case& c : cases) {
        ASSERT_NE(Leave(p, v), nullptr);
        for (int i = 0; i < c.steps; ++i) p->GetActionList()->Update();
        // Drops the opening event, so that what is left comes from Abort alone.
        game->ClearClientQueue();
        p->GetActionList()->GetFirst()->Abort(c.interrupted);
        // The time 0.0 stands for a door shut without the usual 0.3 s.
        EXPECT_EQ(Doors(), c.closes ? std::vector<std::string>{"close 2 0.0"} : std::vector<std::string>{})
            << c.interrupted;
        p->ClearActions();
    }
    // Once out, an interrupt leaves the closing door alone.
    ASSERT_NE(Leave(p, v), nullptr);
    const int opening = int(std::ceil(0.6f / EAction::GetTickLength() - 1e-4f));
    // The loop runs one update more than the opening takes, which lands inside the closing time: 7
    // of 10 updates with a tick of 0.1 s.
    for (int i = 0; i <= opening; ++i) p->GetActionList()->Update();
    auto* a = static_cast<EActionLeaveCar*>(p->GetActionList()->GetFirst());
    ASSERT_EQ(a->mState, EActionLeaveCar::kDoorClosing);
    // The normal close was already sent when he got out. With the queue emptied, a second one sent
    // by Abort would show.
    game->ClearClientQueue();
    a->Abort(true);
    EXPECT_TRUE(Doors().empty());
}

TEST_F(LeaveCarTest, AStretcherBearerTakesHisPatientOutHidden) {
    EPerson* bearer = Add(Proto(EPerson::kRoleSquad), 10);
    bearer->GetRole()->mIsStretcherBearer = true;
    EPerson* patient = Add(Proto(EPerson::kRoleCivilian), 11);
    EVehicle* v = Seated(bearer, 6);
    v->AddTransport(patient);
    // The patient is tied in twice: he lies in the vehicle's transport and the bearer holds his
    // id. Only the bearer is given an exit, yet both must be out at the end.
    bearer->mCarriedPersonId = patient->mID;
    ASSERT_NE(Leave(bearer, v), nullptr);
    Run(bearer);
    EXPECT_EQ(v->GetTransportCount(), 0);
    EXPECT_TRUE(patient->mHidden) << "shown by the bearer's stretcher";
    EXPECT_FALSE(bearer->mHidden);

    // A person on a bearer's stretcher who leaves by himself stays hidden too.
    EPerson* held = Add(Proto(EPerson::kRoleCivilian), 12);
    EVehicle* other = Seated(held, 6, true);
    // Being held is what keeps him hidden; a passenger who leaves without a holder is shown again,
    // as in the first test.
    held->mHolderId = bearer->mID;
    ASSERT_NE(Leave(held, other), nullptr);
    Run(held);
    EXPECT_EQ(other->GetTransportCount(), 0);
    EXPECT_TRUE(held->mHidden);
}

TEST_F(LeaveCarTest, ADogHandlerFetchesTheDogOnlyWhileTheVehicleStillCarriesIt) {
    for (bool withDog : {true, false}) {
        // The two runs share one scene, so the second handler needs another id.
        EPerson* handler = Add(Proto(EPerson::kRoleSquad, {"SendDog"}), withDog ? 10 : 20);
        EVehicle* v = Seated(handler, 23);
        if (withDog) v->AddTransport(Dog(11));
        ASSERT_NE(Leave(handler, v), nullptr);
        // Stops as soon as the exit is no longer first in the list. Run would go on through the
        // actions that follow it, and those are what is looked at here.
        for (int i = 0; i < 200 && handler->GetActionList()->GetFirst() &&
                        std::string(handler->GetActionList()->GetFirst()->GetName()) == "EActionLeaveCar";
             ++i)
            handler->GetActionList()->Update();
        std::vector<std::string> next;
        for (auto* n = handler->GetActionList()->GetHead(); n; n = n->next)
            next.push_back(n->value->GetName());
        if (withDog) {
            EXPECT_EQ(next, (std::vector<std::string>{"EActionFindPath", "EActionTurnTo", "EActionGetDog"}));
            // Handler and vehicle both take no orders while the dog is being fetched.
            EXPECT_FALSE(handler->mCommandsEnabled);
            EXPECT_FALSE(v->mCommandsEnabled);
        } else {
            EXPECT_TRUE(next.empty());
        }
    }
}

TEST_F(LeaveCarTest, TheSavedFormKeepsVehicleStateTimerAndDoor) {
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 10);
    EVehicle* v = Seated(p, 6);
    EActionLeaveCar a;
    // An arrangement is given on purpose, so that the -1 after reading shows that it was not
    // stored.
    ASSERT_TRUE(a.Init(p, v, 3, 4));
    a.mState = EActionLeaveCar::kDoorOpening;
    a.mTimer = 0.25f;
    a.mDoorType = EActionLeaveCar::kDoorSpecial;
    EMemoryArchive out;
    ASSERT_TRUE(a.SerializeTo(out));
    // The base class's part is written alone and subtracted, so the check covers just the vehicle
    // id, state, timer and door type and holds if the base part changes its size.
    EMemoryArchive base;
    a.EAction::SerializeTo(base);
    EXPECT_EQ(out.GetBitCount() - base.GetBitCount(), 4 * 32) << "four fields of 32 bits";

    EActionLeaveCar back;
    EMemoryArchive in(*out.GetStream());
    ASSERT_TRUE(back.SerializeFrom(in));
    EXPECT_EQ(back.mVehicleId, v->mID);
    EXPECT_EQ(back.mState, EActionLeaveCar::kDoorOpening);
    EXPECT_FLOAT_EQ(back.mTimer, 0.25f);
    EXPECT_EQ(back.mDoorType, uint32_t(EActionLeaveCar::kDoorSpecial));
    EXPECT_EQ(back.mExitIndex, -1) << "the arrangement is not kept";

    // Cut short: refused.
    EMemoryArchive whole(*out.GetStream());
    std::vector<uint8_t> bytes(size_t(whole.GetByteCount()));
    whole.CopyBytes(bytes.data());
    EMemoryArchive shorter;
    // Eight bits short: the last 32-bit value cannot be read whole, and reading has to report that
    // instead of leaving a half-filled action in use.
    shorter.AppendBits(bytes.data(), out.GetBitCount() - 8);
    EActionLeaveCar refused;
    EXPECT_FALSE(refused.SerializeFrom(shorter));
}

} // namespace
