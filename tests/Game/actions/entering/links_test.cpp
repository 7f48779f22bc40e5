// Leading persons: taking a person along and the rescue dog's leash, letting go and the
// search for a free spot, and putting followers into a vehicle one after another.

#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/entering/EActionGetDog.h"
#include "Game/actions/entering/EActionLinkPerson.h"
#include "Game/actions/entering/EnteringSupport.h"
#include "Game/common/memoryarchive.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/state/Game.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Compares each console slot with the text and returns the number of hits, so a test can demand
// that a message appeared exactly once. Slots that hold no line are null and are passed over.
int LinksTestConsoleCount(const std::string& text) {
    int n = 0;
    BLString** lines = GetConsole()->GetLines();
    for (int i = 0; i < BLConsole::kLines; ++i) {
        if (!lines[i]) continue;
        const std::string line = lines[i]->GetText();
        // A line matches either whole or with its first character dropped, so a message can be
        // found behind a one-character prefix. The empty check must come first, because substr(1)
        // on an empty string throws std::out_of_range.
        if (line == text || (!line.empty() && line.substr(1) == text)) ++n;
    }
    return n;
}

// Fixture for all tests here. It builds persons and dogs with point-sized bounds and owns the fake
// router, which lets a test decide whether a free spot is found and records the searches.
class LinksTest : public vehicletest::VehicleTest {
protected:
    // The vehicle kind maker is static and outlives a test, so it is reset here in case an earlier
    // test stopped before its own reset. The console is cleared last, which keeps messages from
    // starting the game out of the counts.
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        router = std::make_unique<actiontest::FakeRouter>();
        StartGame();
        game->MakeCurrent();
        GetConsole()->Clear();
    }
    // The router goes before the base class takes down the rest of the test world.
    void TearDown() override {
        router.reset();
        VehicleTest::TearDown();
    }
    // Puts a person on the x axis with its bounds centre on its position and a radius of zero. The
    // x values in the tests can then be read directly as distances: persons at 0 and 74 are 74
    // apart.
    EPerson* Person(int32_t id, float x, int role = EPerson::kRoleSquad,
                    std::initializer_list<const char*> commands = {},
                    std::initializer_list<const char*> animations = {}) {
        EPerson* p = Add(Proto(role, commands, animations), id);
        p->SetPosition(x, 0, 0);
        p->mBoundsCentre = p->mPosition;
        p->mRadius = 0.0f;
        return p;
    }
    // A dog is a squad person whose prototype has a "bark" animation. The map entry needs a real
    // EAnimationInfo, and the move hands that object over to the prototype.
    EPerson* Dog(int32_t id, float x) {
        EPerson* dog = Person(id, x, EPerson::kRoleSquad, {}, {"bark"});
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = "bark";
        dog->mPrototype->mAnimations[BLString("bark")] = std::move(info);
        return dog;
    }
    std::unique_ptr<actiontest::FakeRouter> router;
};

// The distances 74 and 76 close in on the reach limit from both sides, and 300 with the ignore
// flag shows that the check can be switched off. A refusal comes from Update as kActionClearList,
// not from the push.
TEST_F(LinksTest, ALeaderTakesAPersonAlongAtItsLeadOffsetWithinReach) {
    struct Case {
        const char* what;
        float distance;
        bool ignore;
        int32_t result;
    } cases[] = {{"within reach", 74.0f, false, kActionFinished},
                 {"beyond reach", 76.0f, false, kActionClearList},
                 {"beyond reach, distance ignored", 300.0f, true, kActionFinished}};
    // Persons of earlier cases stay in the game, so each case needs two fresh ids: 10 and 11, then
    // 12 and 13, then 14 and 15.
    int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EPerson* officer = Person(id, 0.0f);
        EPerson* gangster = Person(id + 1, c.distance, EPerson::kRoleGangster);
        // Starts non-zero so that the later check for 0 proves the link took the weapon.
        gangster->mEquipment = 64;
        ASSERT_NE(officer->PushActionLinkPerson(kPushAppend, gangster, c.ignore), nullptr);
        EXPECT_EQ(officer->GetActionList()->Update(), c.result);
        const bool linked = c.result == kActionFinished;
        EXPECT_EQ(officer->mLedObjectId, linked ? gangster->mID : -1);
        EXPECT_EQ(entering::IsLed(*gangster), linked);
        if (linked) {
            EXPECT_EQ(gangster->mEquipment, 0) << "a gangster loses its weapon";
            EXPECT_FALSE(gangster->mCommandsEnabled);
            // The officer stands at the origin, so the lead offset can be compared with the
            // gangster's position without adding the leader's.
            VisVector_cl offset;
            gangster->GetLeadOffset(offset);
            EXPECT_NEAR(gangster->GetLogicalPosition().x, offset.x, 1e-3f);
            EXPECT_NEAR(gangster->GetLogicalPosition().y, offset.y, 1e-3f);
        }
        id += 2;
    }
}

// Three outcomes are kept apart: a target that is already led ends the action as finished but
// changes nothing, a self link is refused at the push with nullptr, and an injured target is
// accepted by the push and then clears the list in Update.
TEST_F(LinksTest, APersonLedAlreadyStaysWithItsLeaderAndSelfLinksAreRefused) {
    EPerson* first = Person(10, 0.0f);
    EPerson* second = Person(11, 10.0f);
    EPerson* led = Person(12, 20.0f, EPerson::kRoleCivilian);
    ASSERT_NE(first->PushActionLinkPerson(kPushAppend, led), nullptr);
    ASSERT_EQ(first->GetActionList()->Update(), kActionFinished);
    // Taken after the first link has moved the person, so the later comparison shows that the
    // second leader's attempt did not move them again.
    const VisVector_cl where = led->GetLogicalPosition();
    ASSERT_NE(second->PushActionLinkPerson(kPushAppend, led), nullptr);
    EXPECT_EQ(second->GetActionList()->Update(), kActionFinished);
    EXPECT_EQ(second->mLedObjectId, -1);
    EXPECT_EQ(led->mTakerId, first->mID);
    EXPECT_FLOAT_EQ(led->GetLogicalPosition().x, where.x);
    EXPECT_EQ(first->PushActionLinkPerson(kPushAppend, first), nullptr);
    // Injured targets are refused.
    EPerson* hurt = Person(13, 20.0f, EPerson::kRoleCivilian);
    // This person is 10 units from the second leader, well within reach, so the refusal can be put
    // down to the injury and not to the distance.
    hurt->mLifeState = EPerson::kInjured;
    ASSERT_NE(second->PushActionLinkPerson(kPushAppend, hurt), nullptr);
    EXPECT_EQ(second->GetActionList()->Update(), kActionClearList);
}

// The link is pushed on the dog, but the roles turn round: the dog's Update puts a link action on
// the handler's list, and the handler's own Update then makes the handler the leader. Both lists
// must be run, in that order. A dog 40 away succeeds, one 60 away does not.
TEST_F(LinksTest, ADogNearAPersonMakesItLeadTheDogAndFallsBackWhenFar) {
    EPerson* handler = Person(10, 0.0f);
    EPerson* dog = Dog(11, 40.0f);
    ASSERT_NE(dog->PushActionLinkPerson(kPushAppend, handler), nullptr);
    EXPECT_EQ(dog->GetActionList()->Update(), kActionFinished);
    // The cast gives null both for an empty list and for an action of another class, so one check
    // covers both.
    auto* leash = dynamic_cast<EActionLinkPerson*>(handler->GetActionList()->GetFirst());
    ASSERT_NE(leash, nullptr) << "the handler takes the dog on the leash";
    EXPECT_EQ(leash->mTargetId, dog->mID);
    EXPECT_EQ(handler->GetActionList()->Update(), kActionFinished);
    EXPECT_EQ(handler->mLedObjectId, dog->mID);
    EXPECT_NEAR(dog->GetLogicalPosition().y, -35.0f, 1e-3f) << "the dog walks beside its handler";

    EPerson* far = Dog(12, 60.0f);
    EPerson* other = Person(13, 0.0f);
    ASSERT_NE(far->PushActionLinkPerson(kPushAppend, other), nullptr);
    EXPECT_EQ(far->GetActionList()->Update(), kActionClearList);
    EXPECT_EQ(static_cast<PersonRoleSquad*>(far->GetRole())->mDogState, 3);
    // The failed attempt must leave nothing behind on the other person's list.
    EXPECT_FALSE(other->HasActions());
}

TEST_F(LinksTest, LettingGoSetsThePersonDownTwentyUnitsFurtherAndTriesThreeRadii) {
    EPerson* officer = Person(10, 0.0f);
    EPerson* led = Person(11, 30.0f, EPerson::kRoleCivilian);
    ASSERT_NE(officer->PushActionLinkPerson(kPushAppend, led, true), nullptr);
    ASSERT_EQ(officer->GetActionList()->Update(), kActionFinished);
    // Makes each search for a free spot fail, which forces the action through all its radii and
    // into its fallback position.
    router->freePosition = [](Actor*, VisVector_cl&) { return false; };
    const VisVector_cl before = led->GetLogicalPosition();
    // Drops searches recorded while linking, so the count of three below belongs to letting go
    // alone.
    router->freeTries.clear();
    auto* a = static_cast<EActionUnlinkPerson*>(officer->PushActionUnlinkPerson(kPushAppend));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(officer->GetActionList()->Update(), kActionFinished);
    EXPECT_EQ(officer->mLedObjectId, -1);
    EXPECT_FALSE(entering::IsLed(*led));
    // The fallback pushes the person 20 units further out along the line from the leader, who
    // stands at the origin. For example, (30, 40) has length 50 and would become (42, 56).
    const float length = std::hypot(before.x, before.y);
    EXPECT_NEAR(led->GetLogicalPosition().x, before.x + before.x / length * 20.0f, 1e-3f);
    EXPECT_NEAR(led->GetLogicalPosition().y, before.y + before.y / length * 20.0f, 1e-3f);
    ASSERT_EQ(router->freeTries.size(), 3u);
    EXPECT_EQ(router->freeTries[0], (std::array<float, 3>{100.0f, 0.5f, 0.0f}));
    EXPECT_EQ(router->freeTries[2], (std::array<float, 3>{300.0f, 0.5f, 0.0f}));
    // Each failed radius logs its own numbered message, and each number must appear exactly once.
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(LinksTestConsoleCount("EActionUnlinkPerson::Update - FindFreePosition failed " +
                                        std::to_string(n)),
                  1);
}

// Adds a vehicle with a chosen number of places and civilians who follow a rescuer by id.
class PutFollowerTest : public LinksTest {
protected:
    // Position, bounds centre and zero radius are written after ResetBoundingBox so that the reset
    // cannot overwrite them. The default x of 50 is within the action's limit of 100 for a rescuer
    // at 0.
    EVehicle* Vehicle(int32_t id, int places, float x = 50.0f) {
        EVehicle* v = AddVehicle(VProto(0), id, VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
        v->SetVehicleType(24);
        v->SetTransportCapacity(places, true);
        v->ResetBoundingBox();
        v->mPosition = VisVector_cl(x, 0, 0, 1);
        v->mBoundsCentre = v->mPosition;
        v->mRadius = 0.0f;
        return v;
    }
    EPerson* Follower(int32_t id, EPerson* rescuer, float x) {
        EPerson* p = Person(id, x, EPerson::kRoleCivilian);
        p->SetFollowTarget(rescuer->mID);
        return p;
    }
    // Runs the rescuer's list; a follower sent on its way arrives at once.
    int32_t Run(EPerson* rescuer, std::vector<EPerson*> followers, int n = 400) {
        int32_t result = kActionFinished;
        for (int i = 0; i < n && rescuer->GetActionList()->GetFirst(); ++i) {
            result = rescuer->GetActionList()->Update();
            for (EPerson* f : followers)
                if (f->HasTagAction("putFollowInCar")) f->ClearActions();
        }
        return result;
    }
};

TEST_F(PutFollowerTest, TwoFollowersFillTwoPlacesOneAfterTheOtherAndTheVehicleGoesHome) {
    EVehicle* bus = Vehicle(50, 2);
    EPerson* rescuer = Person(10, 0.0f);
    EPerson* a = Follower(11, rescuer, 100.0f);
    EPerson* b = Follower(12, rescuer, 120.0f);
    EPerson* dirty = Follower(13, rescuer, 80.0f);
    // The contaminated follower stands nearest to both rescuer and bus, at 80, yet must still be
    // following at the end.
    dirty->mContaminated[1] = 1;
    ASSERT_NE(rescuer->PushActionPutFollowerInCar(kPushAppend, bus), nullptr);
    std::vector<int> waits;
    int32_t result = kActionContinue;
    // The cap of 400 updates keeps an action that never ends from hanging the test; normally the
    // loop stops when the list is empty.
    for (int i = 0; i < 400 && rescuer->GetActionList()->GetFirst(); ++i) {
        // The name is read before Update, so it belongs to the action about to run. Comparing
        // through std::string compares the characters, not the pointers.
        if (std::string(rescuer->GetActionList()->GetFirst()->GetName()) == "EActionWait") waits.push_back(i);
        result = rescuer->GetActionList()->Update();
        // Nobody walks in this test. Clearing the tagged walk action stands for the follower's
        // arrival, and the rescuer's action can go on.
        for (EPerson* f : {a, b, dirty})
            if (f->HasTagAction("putFollowInCar")) f->ClearActions();
    }
    EXPECT_EQ(result, kActionFinished);
    EXPECT_EQ(bus->GetTransportCount(), 2);
    EXPECT_GE(bus->mTransports.size(), 2u);
    EXPECT_EQ(bus->mTransports[0], a->mID) << "the first suitable follower in scan order";
    EXPECT_EQ(bus->mTransports[1], b->mID);
    EXPECT_EQ(dirty->GetFollowTarget(), rescuer->mID) << "the contaminated follower was skipped";
    EXPECT_FALSE(waits.empty()) << "a one-second wait between the two";
    EXPECT_TRUE(bus->IsReturningToBase());
}

TEST_F(PutFollowerTest, RefusalsAndTheSavedForm) {
    // At x = 101 the bus is one unit beyond the limit, which gives the exact figures in the
    // expected message. The push still succeeds, as the distance is checked in Update.
    EVehicle* bus = Vehicle(50, 2, 101.0f);
    EPerson* rescuer = Person(10, 0.0f);
    EXPECT_EQ(rescuer->PushActionPutFollowerInCar(kPushAppend, rescuer), nullptr) << "no vehicle";
    ASSERT_NE(rescuer->PushActionPutFollowerInCar(kPushAppend, bus), nullptr);
    EXPECT_EQ(rescuer->GetActionList()->Update(), kActionClearList);
    EXPECT_EQ(LinksTestConsoleCount("Too far: 101 (max 100)"), 1);

    EActionPutFollowerInCar a;
    ASSERT_TRUE(a.Init(rescuer, bus));
    a.mState = EActionPutFollowerInCar::kLoad;
    a.mTimer = 0.5f;
    a.mFollowerId = bus->mID; // not a person: read back as no follower
    EMemoryArchive out;
    ASSERT_TRUE(a.SerializeTo(out));
    // A fresh object takes the saved data, so the state and timer compared below can be traced to
    // the archive and not to the assignments above.
    EActionPutFollowerInCar back;
    EMemoryArchive in(*out.GetStream());
    ASSERT_TRUE(back.SerializeFrom(in));
    EXPECT_EQ(back.mVehicleId, bus->mID);
    EXPECT_EQ(back.mState, uint32_t(EActionPutFollowerInCar::kLoad));
    EXPECT_FLOAT_EQ(back.mTimer, 0.5f);
    EXPECT_EQ(back.mDoorValue, 2u);
    EXPECT_EQ(back.mFollowerId, -1);
}

} // namespace

namespace {

// A rope rescue helicopter's controller with a person on its stretcher rope.
class LinksTestRopeKind : public EVehicleKind {
public:
    using EVehicleKind::EVehicleKind;
    // Derived from the person pointer, so load and person cannot disagree: setting the person to
    // null also empties the rope.
    bool HasRopeLoad() const override { return person != nullptr; }
    EGenericObject* GetStretcherPerson() const override { return person; }
    void SetStretcherPerson(EGenericObject* p) override { person = p; }
    void HideRope() override { ropeHidden = true; }
    // A borrowed pointer; this class never deletes the person.
    EGenericObject* person = nullptr;
    bool ropeHidden = false;
};

// Hands out the fake for code 102 and nullptr for any other code. The object comes from a plain
// new, so ownership passes to the caller.
EVehicleKind* LinksTestMakeRopeKind(EVehicle* vehicle, int32_t code) {
    return code == 102 ? new LinksTestRopeKind(vehicle, code) : nullptr;
}

TEST_F(LinksTest, TheRopeHelicopterOnTheGroundSetsItsPersonDownAtTheHook) {
    // The maker must be in place before the vehicle gets its kind, or the cast to the fake below
    // would fail.
    EVehicleKind::SetTestMaker(&LinksTestMakeRopeKind);
    EVehicle* heli = AddVehicle(VProto(0), 50, VisVector_cl(-100, -100, 0), VisVector_cl(100, 100, 100));
    heli->SetVehicleType(102);
    auto* kind = dynamic_cast<LinksTestRopeKind*>(heli->GetKind());
    ASSERT_NE(kind, nullptr);
    heli->SetTransform(VisVector_cl(1000, 0, 0, 1), HeadingRotation(1.5707964f));
    EPerson* rescued = Person(10, 0.0f, EPerson::kRoleCivilian);
    // Hidden beforehand, so that being visible afterwards proves the action showed the person
    // again.
    rescued->Hide();
    kind->person = rescued;

    // No person on the rope, or not a rope helicopter: nothing to unfasten.
    EPerson* plain = Person(11, 0.0f);
    // An ordinary person may be given the action, but its first Update clears the list.
    EXPECT_NE(plain->PushActionUnfastenPerson(kPushAppend), nullptr);
    EXPECT_EQ(plain->GetActionList()->Update(), kActionClearList);

    ASSERT_NE(heli->PushActionUnfastenPerson(kPushAppend), nullptr);
    ASSERT_TRUE(kind->IsOnGround());
    EXPECT_EQ(heli->GetActionList()->Update(), kActionFinished);
    EXPECT_FALSE(rescued->mHidden);
    // (33, -55) turned by a quarter turn: (55, 33).
    EXPECT_NEAR(rescued->GetLogicalPosition().x, 1055.0f, 1e-2f);
    // A quarter turn maps (x, y) to (-y, x), so (33, -55) becomes (55, 33). Adding the
    // helicopter's position (1000, 0) gives (1055, 33).
    EXPECT_NEAR(rescued->GetLogicalPosition().y, 33.0f, 1e-2f);
    EXPECT_EQ(kind->person, nullptr);
    EXPECT_TRUE(kind->ropeHidden);
    // Nobody on the rope any more: the next one refuses.
    ASSERT_NE(heli->PushActionUnfastenPerson(kPushAppend), nullptr);
    EXPECT_EQ(heli->GetActionList()->Update(), kActionClearList);
    // Static state, so it is put back for whichever test runs next.
    EVehicleKind::SetTestMaker(nullptr);
}

} // namespace

namespace {

// Runs the same handler, dog and van through three attempts: no free spot, a free spot, and an
// empty van. The order matters, because the second needs the dog the first left inside, and the
// third needs the van the second emptied.
TEST_F(LinksTest, TheHandlerTakesTheDogOutOfItsVehicleOnTheLeash) {
    EVehicle* van = AddVehicle(VProto(0, 2, 2), 50, VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    van->SetVehicleType(23);
    EPerson* handler = Person(10, 0.0f, EPerson::kRoleSquad, {"SendDog"});
    EPerson* dog = Dog(11, 0.0f);
    van->AddTransport(dog);
    ASSERT_TRUE(dog->mHidden);
    // Commands of both handler and van are switched off first, so finding them on later shows that
    // the action switched them on.
    handler->SetCommandsEnabled(false);
    van->SetCommandsEnabled(false);

    // No room beside the handler: the dog stays inside, the door still closes.
    router->freePosition = [](Actor*, VisVector_cl&) { return false; };
    ASSERT_NE(handler->PushActionGetDog(kPushAppend, van), nullptr);
    int32_t result = kActionContinue;
    // The action takes several updates, and the bound of 100 stops a stuck one. Finding no spot
    // still ends as kActionFinished, so the result alone does not tell whether the dog came out;
    // the transport count does.
    for (int i = 0; i < 100 && handler->HasActions(); ++i) result = handler->GetActionList()->Update();
    EXPECT_EQ(result, kActionFinished);
    EXPECT_EQ(LinksTestConsoleCount("?no free position found to leave car"), 1);
    EXPECT_EQ(van->GetTransportCount(), 1);
    EXPECT_TRUE(handler->mCommandsEnabled) << "the orders come back";

    // Removes the failing override, so the router goes back to its default answer and the second
    // attempt finds room.
    router->freePosition = nullptr;
    ASSERT_NE(handler->PushActionGetDog(kPushAppend, van), nullptr);
    for (int i = 0; i < 100 && handler->HasActions(); ++i) result = handler->GetActionList()->Update();
    EXPECT_EQ(result, kActionFinished);
    EXPECT_EQ(van->GetTransportCount(), 0);
    EXPECT_FALSE(dog->mHidden);
    EXPECT_EQ(handler->mLedObjectId, dog->mID);
    EXPECT_TRUE(entering::IsLed(*dog));
    EXPECT_NEAR(dog->GetLogicalPosition().y, -35.0f, 1e-3f);
    EXPECT_TRUE(van->mCommandsEnabled);

    // An empty vehicle: the first step ends the action.
    ASSERT_NE(handler->PushActionGetDog(kPushAppend, van), nullptr);
    // Unlike a missing free spot, an empty vehicle clears the list, and it does so on the very
    // first Update.
    EXPECT_EQ(handler->GetActionList()->Update(), kActionClearList);
}

} // namespace
