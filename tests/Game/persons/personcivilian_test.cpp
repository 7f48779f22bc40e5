// How civilians act by themselves: waiting points, gazers, taxi and bus users, drivers,
// panic, zombies and ice skaters.

#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/stoppingpoint.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindCivilCars.h"
#include "tests/Game/persons/persontestutil.h"

#include <string>
#include <vector>

using persontest::PersonTest;

namespace {

// Fixture for these tests. People and points are put into the scene at chosen places, one decision
// of the role is run by calling Update or UseWaitingPoints directly, and the result is read from
// the role's fields and from the names in the action list. Nothing here runs the queued actions,
// so a test clears the list by hand to stand for their end.
class PersonCivilianTest : public PersonTest {
protected:
    EPerson* Person(int32_t id, int role, float x, float y) {
        EPerson* p = Add(Proto(role), id);
        Place(p, x, y);
        return p;
    }
    // The behaviour is set after the person is in the grid. Civ casts without a check, so this
    // helper has to ask for the civilian role.
    EPerson* Civilian(int32_t id, int32_t behaviour, float x, float y) {
        EPerson* p = Person(id, EPerson::kRoleCivilian, x, y);
        Civ(p).SetBehaviour(behaviour);
        return p;
    }
    // Persons made here have no model: their box is set around them for the grid.
    void Place(EPerson* p, float x, float y) {
        ESceneGrid& grid = scene->get()->GetGrid();
        // A cell index of 0 or more means the grid already holds the person. The old entry has to
        // go before the box changes, and AddActor has to come after it, so that the person is
        // listed by its new box.
        if (p->mCellMinX >= 0) grid.RemoveActor(p, true);
        p->SetPosition(x, y, 0);
        p->mBoxMin = VisVector_cl(x - 20, y - 20, 0);
        p->mBoxMax = VisVector_cl(x + 20, y + 20, 180);
        p->mBoxEmpty = false;
        grid.AddActor(p);
    }
    // An unchecked cast: it is valid only for persons made with the civilian role. Tests that mix
    // roles go through GetRole() instead.
    static PersonRoleCivilian& Civ(EPerson* p) { return *static_cast<PersonRoleCivilian*>(p->GetRole()); }
    // The default radius of 200 and the catchment radius of 1000 set the distances used in the
    // tests: a person 10 away stands on the point, one 600 or 800 away has to walk to it.
    EWaitingPoint* Point(int32_t id, int32_t kind, float x, float y, float radius = 200.0f) {
        auto* point = new EWaitingPoint();
        point->mID = id;
        point->mKind = kind;
        point->mRadius = radius;
        point->mCatchmentRadius = 1000.0f;
        point->mDirection = VisVector_cl(1, 0, 0, 1);
        scene->get()->AddActor(point, false);
        point->SetPosition(VisVector_cl(x, y, 0));
        return point;
    }
    // Names run from the head of the list, so front() is what the person does first. A person
    // without an action list gives an empty vector, the same as one whose list is empty.
    static std::vector<std::string> Actions(const EGenericObject* o) {
        std::vector<std::string> names;
        if (EActionList* list = o->GetActionList())
            for (auto* n = list->GetHead(); n; n = n->next) names.push_back(n->value->GetName());
        return names;
    }
    static bool EndsWith(const std::vector<std::string>& names, const std::vector<std::string>& tail) {
        // Without this check a longer tail would make the start iterator lie before names.begin().
        // With 6 names and a tail of 2, the comparison starts at index 4.
        if (tail.size() > names.size()) return false;
        return std::equal(tail.begin(), tail.end(), names.end() - std::ptrdiff_t(tail.size()));
    }
    // A civilian that has left its last stop behind (its return position lies far away).
    EPerson* Walker(int32_t id, float x, float y) {
        EPerson* p = Civilian(id, PersonRoleCivilian::kNormal, x, y);
        // A person near its return position takes no waiting point, so a fresh civilian needs this
        // before any test in which a point is to be taken.
        Civ(p).mReturnPosition = VisVector_cl(-5000, -5000, 0, 1);
        return p;
    }
};

} // namespace

TEST_F(PersonCivilianTest, ARunningWaitStopsEveryBehaviour) {
    StartGame();
    Point(100, EWaitingPoint::kCivilWait, 0, 0);
    Point(101, EWaitingPoint::kGazerLocation, 0, 0);
    for (int32_t behaviour = 0; behaviour <= PersonRoleCivilian::kMaxBehaviour; ++behaviour) {
        SCOPED_TRACE(behaviour);
        // Each behaviour gets a new person, so no state carries over from the one before. At (10,
        // 10) both points are well within their radius of 200, which gives the behaviours
        // something they could take if the wait did not stop them.
        EPerson* p = Walker(1 + behaviour, 10, 10);
        Civ(p).SetBehaviour(behaviour);
        p->PushActionWait(0, 5.0f);
        Civ(p).Update();
        // The whole list is compared, so Update may neither add an action nor drop the running
        // wait.
        EXPECT_EQ(Actions(p), std::vector<std::string>{"EActionWait"});
        EXPECT_EQ(Civ(p).mWaitingPointId, -1);
    }
}

// The scene holds no waiting point here, so a result of true does not mean that one was taken. It
// means that the person was free to look. Fleeing blocks kind 0 but not kind 5.
TEST_F(PersonCivilianTest, UseWaitingPointsRefusesABusyPerson) {
    struct Case {
        const char* what;
        void (*make)(EPerson*);
        int kind;
        bool result;
    } cases[] = {
        {"injured", [](EPerson* p) { p->mLifeState = EPerson::kInjured; }, 0, false},
        {"in a vehicle", [](EPerson* p) { p->mInVehicle = 1; }, 0, false},
        {"held", [](EPerson* p) { p->mHolderId = 7; }, 0, false},
        {"transported", [](EPerson* p) { p->mTransportVehicleId = 7; }, 0, false},
        {"danger reaction", [](EPerson* p) { p->mDangerReactionState = 1; }, 0, false},
        {"physics", [](EPerson* p) { p->mPhysicsActive = true; }, 0, false},
        {"no react", [](EPerson* p) { p->mNoReact = 1; }, 0, false},
        {"fleeing, kind 0", [](EPerson* p) { p->GetRole()->mFleeing = true; }, 0, false},
        {"fleeing, kind 5", [](EPerson* p) { p->GetRole()->mFleeing = true; }, 5, true},
        {"idle", [](EPerson*) {}, 0, true},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EPerson* p = Walker(id++, 0, 0);
        c.make(p);
        EXPECT_EQ(p->GetRole()->UseWaitingPoints(c.kind), c.result);
    }
}

TEST_F(PersonCivilianTest, WhichPointTypesEachKindAndRoleTakes) {
    struct Case {
        int role;
        int kind;
        int32_t type;
        bool taken;
    } cases[] = {
        {EPerson::kRoleCivilian, 0, EWaitingPoint::kCivilWait, true},
        {EPerson::kRoleCivilian, 0, EWaitingPoint::kObjectOwned, true},
        {EPerson::kRoleCivilian, 0, EWaitingPoint::kSeating, true},
        {EPerson::kRoleCivilian, 0, EWaitingPoint::kGazerLocation, false},
        {EPerson::kRoleCivilian, 0, EWaitingPoint::kBusStop, false},
        {EPerson::kRoleCivilian, 5, EWaitingPoint::kGangsterStop, true},
        {EPerson::kRoleCivilian, 5, EWaitingPoint::kCivilWait, false},
        {EPerson::kRoleGangster, 0, EWaitingPoint::kCivilWait, true},
        {EPerson::kRoleGangster, 0, EWaitingPoint::kSeating, false},
        {EPerson::kRoleGangster, 0, EWaitingPoint::kObjectOwned, false},
        {EPerson::kRoleGangster, 1, EWaitingPoint::kGazerLocation, false},
        {EPerson::kRoleAnimal, 4, EWaitingPoint::kGazerTarget, false},
        {EPerson::kRoleCivilian, 4, EWaitingPoint::kGazerTarget, true},
    };
    EObject seat;
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.role) + " kind " + std::to_string(c.kind) + " type " +
                     std::to_string(c.type));
        // Cases lie 2500 apart, beyond the catchment radius of 1000, so each person meets only its
        // own point. For id 5 this gives x = 1 * 2500 and y = 1 * 2500; for id 4 it gives x = 0
        // and y = 2500.
        const float x = float(id % 4) * 2500.0f, y = float(id / 4) * 2500.0f;
        EWaitingPoint* point = Point(1000 + id, c.type, x, y);
        // Every point gets an owner, since a seating point without one ends the search and the
        // kSeating rows would then fail for the wrong reason.
        point->mOwner = &seat;
        EPerson* p = Person(id++, c.role, x + 10, y);
        p->GetRole()->mReturnPosition = VisVector_cl(-5000, -5000, 0, 1);
        // The call also returns true when the point's type does not suit the person. Only the
        // queued actions and the remembered id tell whether it was taken.
        EXPECT_TRUE(p->GetRole()->UseWaitingPoints(c.kind));
        EXPECT_EQ(p->HasActions(), c.taken);
        EXPECT_EQ(p->GetRole()->mWaitingPointId, c.taken ? point->mID : -1);
    }
}

TEST_F(PersonCivilianTest, AFailedDrawIsRememberedAndNotTriedAgain) {
    EWaitingPoint* point = Point(100, EWaitingPoint::kCivilWait, 0, 0);
    point->mProbability = 0.0f;
    EPerson* p = Walker(1, 10, 0);
    // The first call makes the draw, fails and stores id 100. The other 19 find the stored id and
    // pass the point over, which is why the list stays empty even after the probability goes up to
    // 1.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(Civ(p).UseWaitingPoints(0));
    EXPECT_FALSE(p->HasActions()) << "probability 0 is never taken";
    EXPECT_EQ(Civ(p).mWaitingPointId, 100) << "the failed draw names the point";
    point->mProbability = 1.0f;
    Civ(p).UseWaitingPoints(0);
    EXPECT_FALSE(p->HasActions()) << "the previous point is skipped";
    // Standing close to the last stop it used, a person does not take a point at all.
    EPerson* q = Civilian(2, PersonRoleCivilian::kNormal, 10, 0);
    // The return position is 10 away from the person. This person has no failed draw behind it and
    // the probability is now 1, so closeness alone keeps it from the point.
    Civ(q).mReturnPosition = VisVector_cl(20, 0, 0, 1);
    Civ(q).UseWaitingPoints(0);
    EXPECT_FALSE(q->HasActions());
}

TEST_F(PersonCivilianTest, ATakenPointTurnsThePersonAndMakesItWait) {
    EWaitingPoint* point = Point(100, EWaitingPoint::kCivilWait, 0, 0);
    point->mDuration = 4.0f;
    point->mDurationVariance = 0.0f;
    EPerson* p = Walker(1, 10, 0);
    Civ(p).UseWaitingPoints(0);
    EXPECT_EQ(Actions(p), (std::vector<std::string>{"EActionTurnTo", "EActionWait"}));
    // The return position becomes the place where the person stood, x = 10, and not the position
    // of the point, x = 0.
    EXPECT_FLOAT_EQ(Civ(p).mReturnPosition.x, 10.0f);
    EXPECT_EQ(Civ(p).mWaitingPointId, 100);
}

TEST_F(PersonCivilianTest, ASeatIsTakenOnlyWhenNobodySitsThere) {
    EObject seat;
    EWaitingPoint* bench = Point(100, EWaitingPoint::kSeating, 0, 0);
    bench->mOwner = &seat;
    EPerson* sitter = Walker(1, 10, 0);
    Civ(sitter).UseWaitingPoints(0);
    EXPECT_TRUE(bench->HasWaitingUnit(sitter));
    // Only the end of the list is fixed, so actions may come before the seat check. The check has
    // to precede the turn and the animation, because the seat can be taken between the decision
    // and the moment the person sits down.
    EXPECT_TRUE(EndsWith(Actions(sitter), {"EActionCheckSeat", "EActionTurnTo", "EActionSwitchAnim",
                                           "EActionWait", "EActionSwitchAnim", "EActionWait"}));
    // A second person finds the seat taken: the search ends there, even with a free
    // ordinary point that comes later.
    Point(101, EWaitingPoint::kCivilWait, 0, 0);
    EPerson* other = Walker(2, -10, 0);
    Civ(other).UseWaitingPoints(0);
    EXPECT_FALSE(other->HasActions());
    // Without a seat object the seating point ends the search too.
    bench->mOwner = nullptr;
    bench->RemoveWaitingUnit(sitter);
    // The sitter is taken off the bench and the remembered id is cleared, so neither a taken seat
    // nor an earlier refusal can explain the result. Only the missing owner is left.
    Civ(other).mWaitingPointId = -1;
    Civ(other).UseWaitingPoints(0);
    EXPECT_FALSE(other->HasActions());
}

TEST_F(PersonCivilianTest, APersonIsLetGoOnceItWalkedAwayFromItsPoint) {
    EWaitingPoint* point = Point(100, EWaitingPoint::kCivilWait, 0, 0, 100.0f);
    EPerson* p = Walker(1, 10, 0);
    Civ(p).mWaitingPointId = 100;
    Civ(p).mReturnPosition = VisVector_cl(10, 0, 0, 1);
    // The tie has two sides, the id in the role and the entry in the point's list. Both are set by
    // hand here as if the point had been taken, and letting go has to clear both, or the point
    // would go on counting someone who left.
    point->AddWaitingUnit(p);
    Place(p, 130, 0); // outside the radius but the grid still lists the point
    Civ(p).UseWaitingPoints(0);
    EXPECT_FALSE(point->HasWaitingUnit(p));
    EXPECT_EQ(Civ(p).mWaitingPointId, -1);
}

TEST_F(PersonCivilianTest, AGazerWalksToTheRingOfATargetAndWatchesOnceThere) {
    StartGame();
    EWaitingPoint* sight = Point(100, EWaitingPoint::kGazerTarget, 0, 0, 300.0f);
    // The gazer starts 800 away, outside the radius of 300 but inside the catchment radius of
    // 1000, so it has to walk and does not count as arrived. It is entered in the target's list
    // when it sets off, not when it gets there.
    EPerson* p = Civilian(1, PersonRoleCivilian::kGazer, 800, 0);
    Civ(p).Update();
    EXPECT_EQ(Civ(p).mWaitingPointLink, 100);
    EXPECT_TRUE(sight->HasWaitingUnit(p));
    EXPECT_EQ(Actions(p).front(), "EActionWait");
    EXPECT_TRUE(EndsWith(Actions(p), {"EActionTurnTo", "EActionWait"}));
    struct Case {
        float distance;
        bool arrived;
    } cases[] = {{260, true}, {340, true}, {200, false}, {400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        p->ClearActions();
        // The flag is reset so that each distance is judged by itself and not by the result of the
        // case before.
        Civ(p).mAtWaitingPoint = false;
        p->SetPosition(c.distance, 0, 0);
        Civ(p).Update();
        EXPECT_EQ(Civ(p).mAtWaitingPoint, c.arrived);
        EXPECT_EQ(p->HasActions(), c.arrived) << "a gazer there watches a while";
    }
    // Following a path ends the watching.
    EPath path;
    p->mPath = &path;
    // The list is emptied first, because a running wait would stop Update before it looks at the
    // path. Update then drops the path, the link and the entry in the target's list together.
    p->ClearActions();
    Civ(p).Update();
    EXPECT_EQ(p->mPath, nullptr);
    EXPECT_EQ(Civ(p).mWaitingPointLink, -1);
    EXPECT_FALSE(sight->HasWaitingUnit(p));
}

TEST_F(PersonCivilianTest, AGazerWithNothingToWatchStrollsLikeANormalCivilian) {
    Point(100, EWaitingPoint::kCivilWait, 0, 0);
    EPerson* p = Civilian(1, PersonRoleCivilian::kGazer, 10, 0);
    // The point is of a kind that gazers do not watch, so the gazer falls back on the ordinary
    // search. That search still keeps to the return position rule, hence the far value.
    Civ(p).mReturnPosition = VisVector_cl(-5000, -5000, 0, 1);
    Civ(p).Update();
    EXPECT_EQ(Civ(p).mWaitingPointId, 100);
    EXPECT_EQ(Actions(p), (std::vector<std::string>{"EActionTurnTo", "EActionWait"}));
}

TEST_F(PersonCivilianTest, ATransportUserWalksToTheNearestStopAndQueuesThere) {
    StartGame();
    // The far station is added first, so taking the first match would give 100 and not 101. The
    // bus stop at 100 is nearer than both, but it is the wrong kind for a taxi user.
    Point(100, EWaitingPoint::kTaxiStation, 3000, 0, 100.0f);
    EWaitingPoint* near = Point(101, EWaitingPoint::kTaxiStation, 1000, 0, 100.0f);
    Point(102, EWaitingPoint::kBusStop, 100, 0, 100.0f);
    EPerson* p = Civilian(1, PersonRoleCivilian::kTaxiUser, 0, 0);
    Civ(p).Update();
    EXPECT_EQ(Civ(p).mWaitingPointLink, 101);
    EXPECT_EQ(Actions(p).front(), "EActionWait");
    EXPECT_EQ(Actions(p).back(), "EActionTurnTo");
    // Arrived (within the radius): it joins the stop's queue once.
    p->ClearActions();
    // 50 from the stop, within its radius of 100. The second Update below must not enter the
    // person again, or it would hold two places in the queue.
    p->SetPosition(1050, 0, 0);
    Civ(p).Update();
    EXPECT_TRUE(Civ(p).mAtWaitingPoint);
    EXPECT_EQ(near->mWaitingUnits.size(), 1u);
    Civ(p).Update();
    EXPECT_EQ(near->mWaitingUnits.size(), 1u);
    // Right on the stop it just waits a little.
    EPerson* q = Civilian(2, PersonRoleCivilian::kBusUser, 105, 0);
    Civ(q).Update();
    EXPECT_EQ(Actions(q), std::vector<std::string>{"EActionWait"});
}

TEST_F(PersonCivilianTest, ARideInASmokingVehicleEndsTheTripEvenWhenTheLeaveIsRefused) {
    StartGame();
    auto* car = new EVehicle(nullptr, false);
    car->mID = 50;
    scene->get()->AddActor(car, false);
    car->mSmoking = true;
    // With physics active the person cannot be given the leave action. The behaviour and the link
    // are still reset in that case, so the trip does not depend on whether the leave was accepted.
    for (bool physics : {false, true}) {
        SCOPED_TRACE(physics);
        EPerson* p = Civilian(physics ? 2 : 1, PersonRoleCivilian::kBusUser, 0, 0);
        p->mTransportVehicleId = 50;
        p->mPhysicsActive = physics;
        Civ(p).mWaitingPointLink = 4;
        Civ(p).Update();
        EXPECT_EQ(Civ(p).GetBehaviour(), PersonRoleCivilian::kNormal);
        EXPECT_EQ(Civ(p).mWaitingPointLink, -1);
        EXPECT_EQ(p->HasAction("EActionLeaveCar"), !physics);
    }
}

// The driver's steps are kept in mBehaviourState: 0 looks for a stop, 1 waits until the action
// list is empty, 2 and 3 lead along the stop's path and back, and then it is 0 again with entering
// the car as the last action. Each Update moves on by one step at most.
TEST_F(PersonCivilianTest, TheDriverWaitsWalksTheStopsPathAndGetsBackIn) {
    StartGame();
    auto* path = new EPath();
    path->mID = 70;
    scene->get()->AddActor(path, false);
    auto* stop = new EStoppingPoint();
    stop->mID = 60;
    stop->mKind = EStoppingPoint::kCarHalt;
    stop->mPath = path;
    scene->get()->AddActor(stop, false);
    auto* van = new EVehicle(nullptr, false);
    van->mID = 50;
    scene->get()->AddActor(van, false);
    van->SetVehicleType(EVehicleKindDriverCar::kTypeCode);
    // The kind exists only after SetVehicleType, and the cast proves that the type code gave the
    // driver car kind, which holds the current stop.
    auto* kind = dynamic_cast<EVehicleKindDriverCar*>(van->GetKind());
    ASSERT_NE(kind, nullptr);
    EPerson* p = Civilian(1, PersonRoleCivilian::kDriver, 0, 0);
    Civ(p).mVehicleId = 50;
    Civ(p).Update();
    EXPECT_EQ(Civ(p).mBehaviourState, 0) << "no stop yet";
    kind->mCurrentStop = stop;
    Civ(p).Update();
    EXPECT_EQ(Civ(p).mBehaviourState, 1);
    EXPECT_EQ(Civ(p).mPathId, 70);
    EXPECT_EQ(Actions(p), std::vector<std::string>{"EActionWait"});
    Civ(p).Update();
    EXPECT_EQ(Civ(p).mBehaviourState, 1) << "waiting";
    p->ClearActions();
    Civ(p).Update();
    EXPECT_EQ(Civ(p).mBehaviourState, 2);
    Civ(p).Update();
    EXPECT_EQ(Civ(p).mBehaviourState, 3);
    Civ(p).Update();
    EXPECT_EQ(Civ(p).mBehaviourState, 0);
    EXPECT_EQ(Actions(p).back(), "EActionEnterCar");
    // A wrecked van keeps its driver where it is.
    p->ClearActions();
    // State 2 went on to 3 in the run above, so staying at 2 can only come from the wreck.
    Civ(p).mBehaviourState = 2;
    van->mWreck = true;
    Civ(p).Update();
    EXPECT_EQ(Civ(p).mBehaviourState, 2);
}

TEST_F(PersonCivilianTest, AnInjuredZombieDiesAndFadesButADeadOneIsLeftAlone) {
    StartGame();
    EPerson* zombie = Civilian(1, PersonRoleCivilian::kZombie, 0, 0);
    zombie->mLifeState = EPerson::kInjured;
    Civ(zombie).Update();
    EXPECT_LE(zombie->mLife, EPerson::kDeadLife) << "killed";
    EXPECT_TRUE(EndsWith(Actions(zombie), {"EActionWait", "EActionDisappear"}));
    // A zombie that is already dead gets no actions, so the wait and the fade are not queued once
    // more on a later Update.
    EPerson* dead = Civilian(2, PersonRoleCivilian::kZombie, 0, 0);
    dead->mLifeState = EPerson::kDead;
    Civ(dead).Update();
    EXPECT_FALSE(dead->HasActions());
}

TEST_F(PersonCivilianTest, AZombieHuntsTheFirstQualifyingCivilian) {
    StartGame();
    EPerson* zombie = Civilian(1, PersonRoleCivilian::kZombie, 0, 0);
    // Each row changes one thing on a civilian that would otherwise qualify, as the last row
    // shows, so a refusal comes from that change alone. 300 is within reach and 2800 is not.
    struct Case {
        const char* what;
        void (*make)(EPerson*);
        bool victim;
    } cases[] = {
        {"zombie", [](EPerson* p) { static_cast<PersonRoleCivilian*>(p->GetRole())->SetBehaviour(7); },
         false},
        {"injured", [](EPerson* p) { p->mLifeState = EPerson::kInjured; }, false},
        {"hidden", [](EPerson* p) { p->mHidden = true; }, false},
        {"flag 0x2000", [](EPerson* p) { p->mObjectFlags |= 0x2000u; }, false},
        {"in a vehicle", [](EPerson* p) { p->mInVehicle = 1; }, false},
        {"held", [](EPerson* p) { p->mHolderId = 9; }, false},
        {"far", [](EPerson* p) { p->SetPosition(2800, 0, 0); }, false},
        {"plain", [](EPerson*) {}, true},
    };
    int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EPerson* q = Civilian(id++, PersonRoleCivilian::kNormal, 300, 0);
        c.make(q);
        EXPECT_EQ(PersonRoleCivilian::IsZombieVictim(zombie, q), c.victim);
    }
    EPerson* squad = Person(30, EPerson::kRoleSquad, 300, 0);
    EXPECT_FALSE(PersonRoleCivilian::IsZombieVictim(zombie, squad));
    EPrototypePerson* kid = Proto(EPerson::kRoleCivilian);
    kid->mGender = 2;
    EPerson* child = Add(kid, 31);
    child->SetPosition(300, 0, 0);
    EXPECT_FALSE(PersonRoleCivilian::IsZombieVictim(zombie, child));
    // Near the map's outer edge nobody is hunted.
    EPerson* edge = Civilian(32, PersonRoleCivilian::kNormal, 900, 0);
    // The boundary is set only now, so the cases above ran without one. The square's side lies at
    // x = 1000: the person at 900 is 100 from it and is refused, the one at 100 is 900 from it and
    // qualifies.
    scene->get()->mMapOuterBoundaries = std::make_unique<EPolygon>();
    for (auto [x, y] :
         {std::pair{-1000.0f, -1000.0f}, {1000.0f, -1000.0f}, {1000.0f, 1000.0f}, {-1000.0f, 1000.0f}})
        scene->get()->mMapOuterBoundaries->AddPoint(x, y, 0.0f, false);
    EXPECT_FALSE(PersonRoleCivilian::IsZombieVictim(zombie, edge));
    EPerson* inner = Civilian(33, PersonRoleCivilian::kNormal, 100, 0);
    EXPECT_TRUE(PersonRoleCivilian::IsZombieVictim(zombie, inner));

    // The hunt: the victim panics in order, the zombie sets off after it.
    Civ(zombie).Update();
    // For a zombie mBehaviourState holds the id of its victim, not a step number. More than one
    // person here qualifies, so the test reads the id back and checks that person instead of
    // expecting a fixed one.
    EPerson* victim = Actor::AsPerson(scene->get()->FindPerson(Civ(zombie).mBehaviourState));
    ASSERT_NE(victim, nullptr);
    EXPECT_TRUE(PersonRoleCivilian::IsZombieVictim(zombie, victim));
    EXPECT_EQ(Actions(victim), (std::vector<std::string>{"EActionSwitchAnim", "EActionTurnTo", "EActionWait",
                                                         "EActionSwitchAnim"}));
    EXPECT_EQ(Actions(zombie).front(), "EActionFindPath");
    // While it chases a victim in reach it looks for no other.
    const int32_t chased = victim->mID;
    Civ(zombie).Update();
    EXPECT_EQ(Civ(zombie).mBehaviourState, chased);
}

TEST_F(PersonCivilianTest, AnIceSkaterStaysOnTheRinkFor920SecondsOutsideFreePlay) {
    StartGame();
    EPerson* p = Civilian(1, PersonRoleCivilian::kIceSkater, 0, 0);
    Civ(p).mBehaviourState = 2;
    Civ(p).Update();
    // Despite its name, mSkateSpeed holds the time limit in seconds that mSkateTimer is measured
    // against.
    EXPECT_FLOAT_EQ(Civ(p).mSkateSpeed, 920.0f);
    EXPECT_TRUE(Civ(p).mSkateFlag);
    // In free play the limit is drawn once from the event's time on ice: 80 to 119 %.
    game->SetFreeplayRunning(true);
    PersonRoleCivilian::SetTimeOnIceSource([] { return 1000.0f; });
    Civ(p).Update();
    // The source is static and outlives this test, so it is taken out again at once. The drawn
    // limit must then stay the same on the next Update, which can no longer ask the source. For
    // 1000 seconds the draw lies between 800 and 1190.
    PersonRoleCivilian::SetTimeOnIceSource(nullptr);
    EXPECT_FALSE(Civ(p).mSkateFlag);
    EXPECT_GE(Civ(p).mSkateSpeed, 800.0f);
    EXPECT_LE(Civ(p).mSkateSpeed, 1190.0f);
    const float limit = Civ(p).mSkateSpeed;
    Civ(p).Update();
    EXPECT_FLOAT_EQ(Civ(p).mSkateSpeed, limit);
    // Past the limit with no way off the rink in reach it keeps skating; state 3 deletes.
    Civ(p).mSkateTimer = limit + 1.0f;
    Civ(p).Update();
    EXPECT_EQ(Civ(p).mBehaviourState, 2);
    Civ(p).mBehaviourState = 3;
    Civ(p).Update();
    EXPECT_EQ(Civ(p).mBehaviourState, 0);
    EXPECT_TRUE(p->HasAction("EActionDeleteOwner"));
}

TEST_F(PersonCivilianTest, AnIceSkaterLeftWithoutAWayOnTheIceSkatesHisRoundAgain) {
    StartGame();
    auto* rink = scene->get()->CreatePath();
    // The skater is never given this path; Update has to find it in the scene. The corners lie 60
    // from the centre, so the skater at (20, 0) stands inside the round.
    rink->mName = u"IceRink01";
    for (auto [x, y] : {std::pair{-60.0f, 0.0f}, {0.0f, -60.0f}, {60.0f, 0.0f}, {0.0f, 60.0f}})
        rink->mPoints.AddPoint(VisVector_cl(x, y, 0), false);
    rink->Refresh(true);
    EPerson* p = Civilian(40, PersonRoleCivilian::kIceSkater, 20, 0);
    // State 2 without a path is the case under test: on the ice, but with no way to follow. Being
    // busy has to be ruled out first, since a running action stops Update before it looks for the
    // rink.
    Civ(p).mBehaviourState = 2;
    p->PushActionWait(0, 5.0f);
    Civ(p).Update();
    EXPECT_EQ(p->mPath, nullptr) << "busy: nothing changes";
    p->ClearActions();
    Civ(p).Update();
    EXPECT_EQ(p->mPath, rink) << "idle on the ice within his time";
    EXPECT_EQ(Civ(p).mBehaviourState, 2);
}

TEST_F(PersonCivilianTest, APanickingCivilianRunsAboutUnlessItWaitsOrPlaysAnAnimation) {
    StartGame();
    EPerson* p = Civilian(1, PersonRoleCivilian::kPanic, 0, 0);
    p->PushActionSwitchAnim(0, "panic");
    Civ(p).Update();
    EXPECT_EQ(Actions(p), std::vector<std::string>{"EActionSwitchAnim"});
    p->ClearActions();
    int waves = 0;
    // The list is cleared before every Update, since a wait or an animation left in it would block
    // the next step. At one in ten, 200 steps give about 20 waves; the limits of 5 and 45 are wide
    // so that chance seldom breaks the test.
    for (int i = 0; i < 200; ++i) {
        p->ClearActions();
        Civ(p).Update();
        const std::vector<std::string> names = Actions(p);
        if (EndsWith(names, {"EActionSwitchAnim", "EActionWait"})) ++waves;
    }
    EXPECT_GT(waves, 5) << "about one step in ten waves for help";
    EXPECT_LT(waves, 45);
}

TEST_F(PersonCivilianTest, APointSwitchedOffLetsItsGazersGoAndARemovedPersonLeavesEveryList) {
    StartGame(); // a running game installs the civilians' release
    EWaitingPoint* sight = Point(100, EWaitingPoint::kGazerLocation, 0, 0);
    EPerson* gazer = Civilian(1, PersonRoleCivilian::kGazer, 600, 0);
    Civ(gazer).Update();
    ASSERT_EQ(Civ(gazer).mWaitingPointLink, 100);
    // Switching the point off has to reach the gazer's own fields, or it would go on heading for a
    // point that is no longer in use.
    sight->SetEnabled(false);
    EXPECT_EQ(Civ(gazer).mWaitingPointLink, -1);
    EXPECT_EQ(Civ(gazer).mWaitingPointId, -1);
    EWaitingPoint* stop = Point(101, EWaitingPoint::kBusStop, 3000, 0);
    EPerson* waiting = Civilian(2, PersonRoleCivilian::kNormal, 3000, 0);
    // Only the stop's list is filled here, and the test does not set the person's own link, so the
    // removal has to clear the list without relying on it. A leftover entry would name a person
    // who is no longer in the scene.
    stop->AddWaitingUnit(waiting);
    scene->get()->RemoveActor(waiting);
    EXPECT_TRUE(stop->mWaitingUnits.empty());
}
