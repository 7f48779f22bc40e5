// Dangers reaching persons: the records of a fire cycle, the immediate step away or turn,
// fire damage and flight once a cycle, calming down, and the fire heat a person feels.

#include "Game/BaseGameEntity.h"
#include "Game/actions/pendingpush.h"
#include "Game/effects/EFireHose.h"
#include "Game/effects/EFireObject.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/scene/crosshair.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/enginehelpers.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/persons/persontestutil.h"

#include <cmath>

using persontest::PersonTest;

namespace {

// Writes mission hooks into the inherited log as text lines, so a test can compare both the calls
// and their order. A hit becomes "91 person source kind", with -1 where there is no source; "91 5
// -1 7" is kind 7 on person 5 from nowhere.
class HitLog : public persontest::HookLog {
public:
    void OnPersonHit(EPerson* p, EGenericObject* source, int kind) override {
        log.push_back("91 " + std::to_string(p->mID) + " " + std::to_string(source ? source->mID : -1) + " " +
                      std::to_string(kind));
    }
    void OnPersonMessage(BLWString text) override {
        log.push_back(std::string("137 ") + text.ToNarrow().GetText());
    }
};

// Fixture that catches the move orders given to persons instead of watching them walk. Orders
// collect in one static list that a test drains with TakeMoves; the router decides what collides.
class DangerTest : public PersonTest {
protected:
    void SetUp() override {
        PersonTest::SetUp();
        // Pending pushes and the move list are shared by the whole process and outlive a single
        // test, so both must start empty or orders of an earlier test would be counted here.
        PendingPushes().clear();
        Moves().clear();
        SetMoveOrderWatcher(WatchMove);
    }
    void TearDown() override {
        // The watcher is taken out before the base class tears down, so orders given during
        // teardown no longer reach the list.
        SetMoveOrderWatcher(nullptr);
        PersonTest::TearDown();
    }
    // The move orders the persons were given since the last call.
    static std::vector<PendingPush>& Moves() {
        // A function-local static, because WatchMove is a static member and has no fixture object
        // to write into.
        static std::vector<PendingPush> moves;
        return moves;
    }
    // Stores the order in the shape of a pending push, with a fixed action name and 0 as its last
    // value; the tests read the object, the mode and the point.
    static void WatchMove(int32_t object, int32_t mode, const VisVector_cl& point) {
        Moves().push_back({object, "MoveToPosition", mode, point, 0.0f});
    }
    // The swap hands over the orders and leaves the list empty, so a second call returns just what
    // came in between. The pending pushes are dropped along with them.
    std::vector<PendingPush> TakeMoves() {
        std::vector<PendingPush> moves;
        moves.swap(Moves());
        PendingPushes().clear();
        return moves;
    }
    EPerson* Civilian(int32_t id, float x, float y) {
        EPerson* p = Add(Proto(EPerson::kRoleCivilian), id);
        p->SetPosition(x, y, 0);
        return p;
    }
    // Starts the game unless one is running and then installs a fresh log. The fixture owns the
    // log, so the reference holds until the next call or the end of the test.
    HitLog& StartHitMission() {
        if (!game) StartGame();
        hits = std::make_unique<HitLog>();
        return *hits;
    }
    actiontest::FakeRouter router;
    std::unique_ptr<HitLog> hits;
};

} // namespace

TEST_F(DangerTest, ThreeFireRecordsOfACycleInjureAndTwoDoNot) {
    EPerson* three = Civilian(1, 0, 0);
    EPerson* two = Civilian(2, 500, 0);
    for (int i = 0; i < 3; ++i) three->ReactToDanger(1, 1.5f, nullptr);
    for (int i = 0; i < 2; ++i) two->ReactToDanger(1, 1.5f, nullptr);
    ASSERT_EQ(three->GetDangerRecordCount(), 3);
    three->UpdateDangerReaction();
    two->UpdateDangerReaction();
    EXPECT_FLOAT_EQ(three->mHealth, 1000.0f - 4.5f);
    EXPECT_EQ(two->mHealth, 1000.0f) << "a sum of 3.0 is no fire damage";
    EXPECT_TRUE(TakeMoves().empty()) << "no direction without a source: nothing to flee along";
}

// For kinds 0, 2 and 3 the resistance is taken off first and the rest both injures and is stored:
// 20 - 5 = 15, so health is 985. Kinds 1, 4, 9 and 11 are stored at the full 20 without harm at
// this point, and the remaining rows leave no record at all.
TEST_F(DangerTest, KindsInjureAtOnceLessTheResistanceAndSomeKeepNoRecord) {
    EPerson* source = Civilian(9, 0, 0);
    struct Case {
        int kind;
        float resistance;
        bool recorded;
        float health;   // after a danger of strength 20
        float strength; // stored
    } cases[] = {{0, 5, true, 985, 15},   {2, 5, true, 985, 15},   {3, 5, true, 985, 15},
                 {1, 5, true, 1000, 20},  {4, 5, true, 1000, 20},  {9, 5, true, 1000, 20},
                 {11, 5, true, 1000, 20}, {6, 0, false, 1000, 0},  {7, 0, false, 1000, 0},
                 {8, 0, false, 1000, 0},  {10, 0, false, 1000, 0}, {12, 0, false, 1000, 0}};
    int id = 100;
    for (const Case& c : cases) {
        EPerson* p = Civilian(id++, 0, 300);
        // Kinds from 8 up use slot 0 here so that the index stays below 8. Kinds 9 and 11 still
        // store the full 20, which shows that the resistance in slot 0 does not weaken them.
        p->mResistance[c.kind < 8 ? c.kind : 0] = c.resistance;
        p->mMovementClass = 1; // no immediate move: only the records are looked at here
        p->ReactToDanger(c.kind, 20.0f, source);
        EXPECT_FLOAT_EQ(p->mHealth, c.health) << c.kind;
        ASSERT_EQ(p->GetDangerRecordCount(), c.recorded ? 1 : 0) << c.kind;
        if (!c.recorded) continue;
        // The source stands at the origin and the person at y = 300, so the direction away from it
        // is (0, 1, 0) once its length is brought to 1.
        DangerRecord r;
        p->GetDangerRecord(0, r);
        EXPECT_EQ(r.mKind, c.kind);
        EXPECT_EQ(r.mSourceId, 9);
        EXPECT_EQ(r.mWeight, 1.0f);
        EXPECT_FLOAT_EQ(r.mStrength, c.strength) << c.kind;
        EXPECT_FLOAT_EQ(r.mDirection.y, 1.0f) << "away from the source, normalised: " << c.kind;
    }
}

// The rows pin down when a hit is kept as an injury. Kind 3 at strength 4 against resistance 5 has
// nothing left and leaves none; kind 2 needs a source and a person who is not a zombie; kind 5
// needs a source and a strength above 0 but ignores the resistance; kind 1 is kept even at
// strength 0 without a source.
TEST_F(DangerTest, EachHitLeavesTheInjuryRecordItsKindAllows) {
    EPerson* source = Civilian(9, 0, 0);
    struct Case {
        int kind;
        float strength;
        bool withSource;
        bool zombie;
        bool recorded;
        float kept; // the strength the record holds
    } cases[] = {
        {0, 20, true, false, true, 15},  {2, 20, true, false, true, 15},  {3, 20, true, false, true, 15},
        {3, 4, true, false, false, 0},   {2, 20, false, false, false, 0}, {2, 20, true, true, false, 0},
        {5, 20, true, true, true, 20},   {5, 20, false, false, false, 0}, {5, 0, true, false, false, 0},
        {1, 0, false, false, true, 0},   {1, 20, true, true, true, 20},   {4, 20, true, false, true, 20},
        {9, 0, true, false, false, 0},   {11, 20, true, true, false, 0},  {6, 20, true, false, false, 0},
        {7, 20, true, false, false, 0},  {8, 20, true, false, false, 0},  {10, 20, true, false, false, 0},
        {12, 20, true, false, false, 0},
    };
    int id = 100;
    // The same table runs through ApplyImpact and ApplyEffect, because both ways of being hit must
    // leave the same injury records.
    for (bool impact : {true, false}) {
        for (const Case& c : cases) {
            EPerson* p = Civilian(id++, 0, 300);
            if (c.zombie) p->SetBehaviour(PersonRoleCivilian::kZombie);
            p->mResistance[c.kind < 8 ? c.kind : 0] = 5.0f;
            p->mMovementClass = 1; // no immediate move: only the records are looked at here
            EGenericObject* from = c.withSource ? source : nullptr;
            if (impact)
                p->ApplyImpact(c.kind, c.strength, from);
            else
                p->ApplyEffect(c.kind, c.strength, from);
            const std::string what = std::to_string(c.kind) + (impact ? " impact" : " effect");
            ASSERT_EQ(p->GetInjuryCount(), c.recorded ? 1 : 0) << what;
            EInjuryRecord r;
            // -7 is a marker no row uses as a kind. If GetInjury wrote anything for index 1, which
            // is past the end in all rows, the marker would be gone.
            r.kind = -7;
            p->GetInjury(1, r);
            EXPECT_EQ(r.kind, -7) << "an index past the list leaves the record alone";
            if (!c.recorded) continue;
            p->GetInjury(0, r);
            EXPECT_EQ(r.kind, c.kind) << what;
            EXPECT_EQ(r.cause, c.withSource ? 9 : -1) << what;
            EXPECT_FLOAT_EQ(r.strength, c.kept) << what;
            // The direction is a unit vector along +y when a source is given, and zero without
            // one. Kind 5 keeps a zero direction even with a source.
            const float pushed = c.withSource && c.kind != 5 ? 1.0f : 0.0f;
            EXPECT_FLOAT_EQ(r.direction.y, pushed) << "away from the source: " << what;
        }
    }
}

// The source is at y = 0 and the person at y = 100, so the push goes along +y by 250 and ends at
// 350. The strength of 50 comes off the health in full: 1000 - 50 = 950.
TEST_F(DangerTest, AnImpactKnocksThePersonBackAwayFromItsSource) {
    EPerson* source = Civilian(9, 0, 0);
    EPerson* p = Civilian(10, 0, 100);
    p->ApplyImpact(2, 50.0f, source);
    const std::vector<PendingPush> moves = TakeMoves();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].object, p->mID);
    EXPECT_FLOAT_EQ(moves[0].point.y, 350.0f);
    EXPECT_FLOAT_EQ(p->mHealth, 950.0f);
}

TEST_F(DangerTest, NoRecordForNegativeStrengthInjuredOrHeldPersons) {
    EPerson* injured = Civilian(1, 0, 0);
    // The life state and the hold counter are set before the danger arrives, since it is
    // ReactToDanger that turns the record away.
    injured->mLifeState = EPerson::kInjured;
    EPerson* held = Civilian(2, 0, 0);
    held->mHoldCounter = 1;
    EPerson* plain = Civilian(3, 0, 0);
    injured->ReactToDanger(4, 10.0f, nullptr);
    held->ReactToDanger(4, 10.0f, nullptr);
    plain->ReactToDanger(4, -1.0f, nullptr);
    EXPECT_EQ(injured->GetDangerRecordCount() + held->GetDangerRecordCount() + plain->GetDangerRecordCount(),
              0);
    // Record queries stay inside the list.
    plain->ReactToDanger(4, 0.0f, Civilian(44, 10, 0));
    // Strength 0 is accepted where -1 was refused, so the list now holds exactly index 0. Reading
    // at 1 and at -1 must leave the marker 77 in place.
    DangerRecord r;
    r.mKind = 77;
    plain->GetDangerRecord(1, r);
    plain->GetDangerRecord(-1, r);
    EXPECT_EQ(r.mKind, 77);
    EXPECT_TRUE(plain->HasDangerFromSource(44));
    EXPECT_FALSE(plain->HasDangerFromSource(45));
}

// A person outside the inner boundary is shielded from most dangers, and this checks which kinds
// still get through and what trace they leave.
TEST_F(DangerTest, OutsideTheBoundaryOnlyKindsThreeSevenAndEightReachTheMission) {
    HitLog& log = StartHitMission();
    EPolygon& inner = *scene->get()->mMapInnerBoundaries;
    // The boundary is a square from 0 to 1000 on both axes; the person at x = 2000 lies well
    // outside it.
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {1000.0f, 0.0f}, {1000.0f, 1000.0f}, {0.0f, 1000.0f}})
        inner.AddPoint(x, y, 0.0f, false);
    EPerson* p = Civilian(5, 2000, 500);
    p->mMovementClass = 1;
    // The order of the kinds matters for the expected log: 1, 2 and 4 must add nothing before 7,
    // and kind 3 must report the hit first and the injury after it.
    for (int kind : {1, 2, 4, 7, 3, 8}) p->ReactToDanger(kind, 10.0f, nullptr);
    EXPECT_EQ(log.log, (std::vector<std::string>{"91 5 -1 7", "91 5 -1 3", "94 5 3", "91 5 -1 8"}))
        << "energy injures at once";
    ASSERT_EQ(p->GetDangerRecordCount(), 1) << "kind 7 makes no record; kind 3 does";
    DangerRecord r;
    p->GetDangerRecord(0, r);
    EXPECT_EQ(r.mKind, 3);
}

// For a person with a follow target, kind 2 is recorded with strength 0 and no direction, so it
// gives no reason to move. Kind 5 is exempt: it keeps its strength of 50, has a direction and
// leads to one move order.
TEST_F(DangerTest, AFollowerStoresNothingToFleeFromButStillStepsAside) {
    EPerson* source = Civilian(9, 0, 0);
    // Kind 5 takes its direction from the way the source moves, so the source needs both a move
    // direction and a speed.
    source->mLastMoveDirection = VisVector_cl(1, 0, 0);
    source->mCurrentSpeed = 10.0f;
    EPerson* p = Civilian(10, 100, 100);
    p->mFollowTargetId = 3;
    p->ReactToDanger(2, 50.0f, source);
    DangerRecord r;
    p->GetDangerRecord(0, r);
    EXPECT_EQ(r.mStrength, 0.0f);
    EXPECT_EQ(r.mDirection.GetLength(), 0.0f);
    EXPECT_TRUE(TakeMoves().empty());
    p->ReactToDanger(5, 50.0f, source);
    p->GetDangerRecord(1, r);
    EXPECT_EQ(r.mStrength, 50.0f);
    EXPECT_GT(r.mDirection.GetLength(), 0.99f);
    EXPECT_EQ(TakeMoves().size(), 1u);
}

// The direction is the unit vector away from the source plus a unit step to the person's side of
// the path, brought to length 1. With the path along +x and the person at (100, 100) that is
// (0.707, 0.707) + (0, 1) = (0.707, 1.707), or about (0.383, 0.924) after normalising.
TEST_F(DangerTest, KindFiveStepsToTheSideOfTheSourcesPathThePersonStandsOn) {
    EPerson* source = Civilian(9, 0, 0);
    source->mLastMoveDirection = VisVector_cl(1, 0, 0);
    source->mCurrentSpeed = 10.0f;
    const float k = 1.0f / std::sqrt(2.0f);
    struct Case {
        float y;
        float dx, dy;
    } cases[] = {{100, k, 1 + k}, {-100, k, -1 - k}, {0, 1, 1}};
    int id = 20;
    for (const Case& c : cases) {
        EPerson* p = Civilian(id++, 100, c.y);
        p->mMovementClass = 1;
        p->ReactToDanger(5, 10.0f, source);
        DangerRecord r;
        p->GetDangerRecord(0, r);
        const float n = std::sqrt(c.dx * c.dx + c.dy * c.dy);
        EXPECT_NEAR(r.mDirection.x, c.dx / n, 1e-5f) << c.y;
        EXPECT_NEAR(r.mDirection.y, c.dy / n, 1e-5f) << c.y << ": on the path counts as the left side";
    }
    // A source that does not move gives no side and no direction.
    EPerson* still = Civilian(30, 0, 500);
    // This source was given no speed, unlike the one above, so the record is still made but its
    // direction stays zero.
    EPerson* q = Civilian(31, 100, 500);
    q->ReactToDanger(5, 10.0f, still);
    DangerRecord r;
    q->GetDangerRecord(0, r);
    EXPECT_EQ(r.mDirection.GetLength(), 0.0f);
}

// The step goes 250 away from the source, from y = 100 to 350. If the router reports a collision
// it is halved to 125 and ends at 225. Kind 4 puts the person into reaction state 1, the other two
// kinds into state 2.
TEST_F(DangerTest, AStrongDangerMovesThePersonAwayAndACollisionHalvesTheStep) {
    EPerson* source = Civilian(9, 0, 0);
    struct Case {
        int kind;
        bool collides;
        float y;
        int state;
    } cases[] = {{4, false, 350, 1}, {2, false, 350, 2}, {11, true, 225, 2}};
    int id = 40;
    for (const Case& c : cases) {
        // The router answers the same for any position, so in the last row the shortened target
        // collides as well and is nevertheless ordered.
        router.collision = [&](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t) {
            return c.collides;
        };
        EPerson* p = Civilian(id++, 0, 100);
        p->ReactToDanger(c.kind, 50.0f, source);
        const std::vector<PendingPush> moves = TakeMoves();
        ASSERT_EQ(moves.size(), 1u) << c.kind;
        EXPECT_EQ(moves[0].object, p->mID);
        EXPECT_EQ(moves[0].mode, kPushInterrupt);
        EXPECT_FLOAT_EQ(moves[0].point.y, c.y) << c.kind;
        EXPECT_EQ(p->mDangerReactionState, c.state) << c.kind;
        // A reaction runs: the next danger is only recorded.
        p->ReactToDanger(c.kind, 50.0f, source);
        EXPECT_TRUE(TakeMoves().empty());
        EXPECT_EQ(p->GetDangerRecordCount(), 2);
    }
}

// Each of these states blocks the immediate move but not the record: the count becomes 1 while the
// reaction state stays 0 and no order goes out.
TEST_F(DangerTest, NoImmediateReactionInTheseStates) {
    EPerson* source = Civilian(9, 0, 0);
    auto inVehicle = [](EPerson& p) { p.mInVehicle = 1; };
    auto heldBy = [](EPerson& p) { p.mHolderId = 7; };
    auto deep = [](EPerson& p) { p.mInDeepWater = true; };
    auto physics = [](EPerson& p) { p.mPhysicsActive = true; };
    auto boundByClass = [](EPerson& p) { p.mMovementClass = 3; };
    int id = 60;
    // The lambdas have different types, so std::function brings them into one list to loop over.
    for (const std::function<void(EPerson&)>& prepare :
         std::vector<std::function<void(EPerson&)>>{inVehicle, heldBy, deep, physics, boundByClass}) {
        EPerson* p = Civilian(id++, 0, 100);
        prepare(*p);
        p->ReactToDanger(4, 50.0f, source);
        EXPECT_EQ(p->GetDangerRecordCount(), 1) << id;
        EXPECT_EQ(p->mDangerReactionState, 0) << id;
    }
    EXPECT_TRUE(TakeMoves().empty());
    // Bound by movement class, energy still moves the person.
    EPerson* bound = Civilian(id, 0, 100);
    // A movement class that binds the person stops kind 4 in the loop above, but kind 3 must still
    // produce an order.
    bound->mMovementClass = 1;
    bound->ReactToDanger(3, 50.0f, source);
    EXPECT_EQ(TakeMoves().size(), 1u);
}

// Update clears the danger and injury records when the fire slice is 0, so that the next cycle
// sums up only its own records.
TEST_F(DangerTest, UpdateEmptiesTheRecordsAtTheStartOfAFireCycle) {
    StartGame();
    EPerson* p = Civilian(1, 0, 0);
    p->ReactToDanger(1, 1.0f, nullptr);
    EPerson* dead = Civilian(2, 0, 500);
    dead->ReactToDanger(1, 1.0f, nullptr);
    // Marked dead after the danger and not before, so that there is an injury record for Update to
    // keep.
    dead->mLifeState = EPerson::kDead;
    ASSERT_EQ(p->GetInjuryCount(), 1);
    // Clearing depends on the slice, so the test first makes sure that a newly started game stands
    // at slice 0.
    ASSERT_EQ(game->GetFireSlice(), 0);
    EXPECT_FALSE(p->Update());
    EXPECT_FALSE(dead->Update());
    EXPECT_EQ(p->GetDangerRecordCount(), 0);
    EXPECT_EQ(p->GetInjuryCount(), 0);
    EXPECT_EQ(dead->GetInjuryCount(), 1) << "the dead keep their last hits";
}

// Records of kinds 2 and 5 must set the flee request on the role, records of kinds 1 and 4 must
// not.
TEST_F(DangerTest, GangsterRecordsOfShotsAndPassingsAskTheGangsterToFlee) {
    struct Case {
        int kind;
        bool flee;
    } cases[] = {{2, true}, {5, true}, {1, false}, {4, false}};
    int id = 1;
    for (const Case& c : cases) {
        EPerson* g = Add(Proto(EPerson::kRoleGangster), id++);
        DangerRecord r;
        r.mKind = c.kind;
        r.mStrength = 1.0f;
        // The record goes straight into the list, past ReactToDanger, so no immediate step or
        // injury mixes with what UpdateDangerReaction does. Several tests below use the same way
        // in.
        g->mDangerRecords.push_back(r);
        g->UpdateDangerReaction();
        EXPECT_EQ(static_cast<PersonRoleGangster*>(g->GetRole())->mFleeRequested, c.flee) << c.kind;
    }
    // A fleeing gangster does not even record fire.
    EPerson* g = Add(Proto(EPerson::kRoleGangster), id);
    g->GetRole()->mFleeing = true;
    g->ReactToDanger(1, 10.0f, nullptr);
    EXPECT_EQ(g->GetDangerRecordCount(), 0);
}

TEST_F(DangerTest, AFlightOfSeventyCalmsDownAfterTenCycles) {
    EPerson* p = Civilian(1, 0, 0);
    // A health of 900 makes the threshold set at calming, 0.7 * 900 = 630, differ from the 700 a
    // person starts with.
    p->mHealth = 900.0f;
    p->mFleeDirection = VisVector_cl(1, 0, 0, 1);
    p->mFleeStrength = 70.0f;
    p->mDangerReactionState = 2;
    // Each cycle takes 7 off the strength: 63 after the first, 7 after the ninth, 0 after the
    // tenth, which ends the flight. The person does not travel between cycles, so each order
    // points to the same x = 250.
    for (int cycle = 1; cycle <= 9; ++cycle) {
        p->UpdateDangerReaction();
        EXPECT_FLOAT_EQ(p->mFleeStrength, 70.0f - 7.0f * cycle);
        EXPECT_EQ(p->mDangerReactionState, 2) << cycle;
        const std::vector<PendingPush> moves = TakeMoves();
        ASSERT_EQ(moves.size(), 1u) << cycle;
        EXPECT_FLOAT_EQ(moves[0].point.x, 250.0f);
    }
    p->UpdateDangerReaction();
    EXPECT_EQ(p->mDangerReactionState, 0);
    EXPECT_EQ(p->mFleeStrength, 0.0f);
    EXPECT_EQ(p->mFleeDirection.x, 0.0f);
    EXPECT_FLOAT_EQ(p->mDangerHealthThreshold, 630.0f) << "0.7 of the health at calming";
    EXPECT_TRUE(TakeMoves().empty());
    // Calming turns it, lets it wait 3 to 8 seconds and idle.
    ASSERT_NE(p->GetActionList(), nullptr);
    EXPECT_TRUE(p->HasAction("EActionTurnTo"));
    EXPECT_TRUE(p->HasAction("EActionWait"));
}

// A flight of 10 along +x and a record of 10 along -x would cancel each other. Turned by 55
// degrees the record points to about (-0.574, -0.819), and as vectors the two add up to about
// (4.3, -8.2), a length of 9.2.
TEST_F(DangerTest, ARecordAgainstTheFlightIsTurnedBy55Degrees) {
    EPerson* p = Civilian(1, 0, 0);
    p->mFleeDirection = VisVector_cl(1, 0, 0, 1);
    p->mFleeStrength = 17.0f; // 10 after the decay
    DangerRecord r;
    r.mKind = 4;
    r.mStrength = 10.0f;
    r.mDirection = VisVector_cl(-1, 0, 0);
    p->mDangerRecords.push_back(r);
    p->UpdateDangerReaction();
    // The turn is written back into the stored record, which is why it can be read from the list
    // afterwards.
    DangerRecord stored;
    p->GetDangerRecord(0, stored);
    const float c = std::cos(55.0f * 3.14159265f / 180.0f), s = std::sin(55.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(stored.mDirection.x, -c, 1e-5f);
    EXPECT_NEAR(stored.mDirection.y, -s, 1e-5f);
    EXPECT_GT(p->mFleeStrength, 3.0f) << "the flight does not cancel to zero";
    EXPECT_EQ(p->mDangerReactionState, 1) << "only kind-4 records: state 1";
}

// Two records of 60 in the same direction make 120, which is cut to 70. The target then moves on
// past obstacles until a free spot is found or the number of tries runs out.
TEST_F(DangerTest, FlightStrengthIsCappedAndACollidingTargetMovesOnBoundedly) {
    EPerson* p = Civilian(1, 0, 0);
    for (int i = 0; i < 2; ++i) {
        DangerRecord r;
        r.mKind = 9;
        r.mStrength = 60.0f;
        r.mDirection = VisVector_cl(0, 1, 0);
        p->mDangerRecords.push_back(r);
    }
    int tests = 0;
    // Everything below y = 400 is blocked: the first target at 250 collides, so does 325, and 400
    // is the first free one.
    router.collision = [&](Actor*, const VisVector_cl& at, const VisMatrix3x3_cl&, int32_t) {
        ++tests;
        return at.y < 400.0f;
    };
    p->UpdateDangerReaction();
    EXPECT_EQ(p->mFleeStrength, 70.0f);
    EXPECT_EQ(p->mDangerReactionState, 2);
    std::vector<PendingPush> moves = TakeMoves();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_FLOAT_EQ(moves[0].point.y, 400.0f) << "250, then on by 75 twice";
    // Colliding everywhere: the walk ends after a bounded number of steps.
    EPerson* q = Civilian(2, 0, 0);
    // UpdateDangerReaction leaves the records in the list, so they can be copied to the second
    // person to give the same flight.
    q->mDangerRecords = p->mDangerRecords;
    tests = 0;
    // Colliding without end would hang an unbounded search. At most 100 tests are allowed, and a
    // move order must still go out at the end.
    router.collision = [&](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t) {
        return ++tests > 0;
    };
    q->UpdateDangerReaction();
    EXPECT_LE(tests, 100);
    EXPECT_EQ(TakeMoves().size(), 1u);
}

// Both squad members get the same fire record and differ in health alone: 1000 lies above the
// threshold of 700, 600 below it. Only the second one takes up the flight.
TEST_F(DangerTest, ASquadMemberInFireFleesOnlyWhenUrgent) {
    EPrototypePerson* squad = Proto(EPerson::kRoleSquad);
    EPerson* calm = Add(squad, 1);
    EPerson* urgent = Add(squad, 2);
    for (EPerson* p : {calm, urgent}) {
        p->mMovementClass = 1;
        p->mCommandsEnabled = true;
        DangerRecord r;
        r.mKind = 1;
        // 2.0 is below the sum at which fire injures, so the health values set here decide the
        // result undisturbed.
        r.mStrength = 2.0f;
        r.mDirection = VisVector_cl(1, 0, 0);
        p->mDangerRecords.push_back(r);
    }
    urgent->mHealth = 600.0f; // below the threshold of 700
    ASSERT_TRUE(urgent->IsControllable());
    calm->UpdateDangerReaction();
    urgent->UpdateDangerReaction();
    EXPECT_EQ(calm->mFleeStrength, 0.0f);
    EXPECT_EQ(urgent->mFleeStrength, 2.0f);
    // A civilian flees from the same record.
    EPerson* civilian = Civilian(3, 0, 0);
    civilian->mDangerRecords = calm->mDangerRecords;
    civilian->UpdateDangerReaction();
    EXPECT_EQ(civilian->mFleeStrength, 2.0f);
}

// A fleeing person runs on along his escape path once calm; one without an escape path
// walks on along his standard path, as the others do.
TEST_F(DangerTest, ACalmingFleeingPersonRunsOnAlongHisEscapePathOrElseHisStandardPath) {
    StartGame();
    int32_t pathId = 100;
    for (const char16_t* name : {u"walk", u"escape"}) {
        auto* path = new EPath();
        path->mID = pathId++;
        path->SetName(BLWString(name));
        EPolygon points;
        points.AddPoint(1000, 0, 0, false);
        points.AddPoint(2000, 0, 0, false);
        path->SetPoints(points);
        scene->get()->AddActor(path, false);
    }
    // A name that no path in the scene bears, such as "nowhere", must lead to the standard path
    // just as a missing escape path does.
    struct Row {
        const char16_t* escape;
        const char16_t* walks;
    } rows[] = {{u"escape", u"escape"}, {u"", u"walk"}, {u"nowhere", u"walk"}};
    int32_t id = 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(BLWString(r.escape).ToNarrow().GetText());
        EPerson* p = Civilian(id++, 0, 0);
        p->mStandardPathName = BLWString(u"walk");
        p->mEscapePathName = BLWString(r.escape);
        p->GetRole()->mFleeing = true;
        // Reaction state 2 without flee strength or records is a flight already over, so the next
        // UpdateDangerReaction calms the person at once. The tests on calming below start the same
        // way.
        p->mDangerReactionState = 2;
        p->UpdateDangerReaction();
        EXPECT_EQ(p->mDangerReactionState, 0);
        ASSERT_NE(p->mPath, nullptr) << "he walks on";
        EXPECT_EQ(p->mPath->GetName().Compare(r.walks), 0);
    }
}

// One held by something else when he calms down (at a closed level crossing) takes up his
// way all the same, to walk on once that lets him go.
TEST_F(DangerTest, ACalmingPersonHeldByAnotherActionStillTakesUpHisStandardPath) {
    StartGame();
    auto* path = new EPath();
    path->mID = 100;
    path->SetName(BLWString(u"walk"));
    EPolygon points;
    points.AddPoint(1000, 0, 0, false);
    points.AddPoint(2000, 0, 0, false);
    path->SetPoints(points);
    scene->get()->AddActor(path, false);
    EPerson* p = Civilian(1, 0, 0);
    p->mStandardPathName = BLWString(u"walk");
    // The action is in place before the person calms down. Calming may then set the path but must
    // neither push the action aside nor queue a wait behind it.
    p->PushActionNOP(kPushAppend);
    p->mDangerReactionState = 2;
    p->UpdateDangerReaction();
    EXPECT_EQ(p->mDangerReactionState, 0);
    EXPECT_EQ(p->mPath, path) << "his way is his again";
    EXPECT_TRUE(p->IsCurrentAction("EActionNOP")) << "what holds him goes on holding him";
    EXPECT_FALSE(p->HasAction("EActionWait"));
}

// With a follow target, calming queues a way to the leader instead of the usual wait.
TEST_F(DangerTest, ACalmingFollowerGoesBackToItsLeader) {
    EPerson* leader = Civilian(1, 500, 0);
    EPerson* p = Civilian(2, 0, 0);
    p->mFollowTargetId = leader->mID;
    p->mDangerReactionState = 2;
    p->UpdateDangerReaction();
    EXPECT_EQ(p->mDangerReactionState, 0);
    EXPECT_TRUE(p->HasAction("EActionFindPath"));
    EXPECT_FALSE(p->HasAction("EActionWait"));
}

// The heats are powers of ten, so the digits of a sum tell which fires were counted. Someone
// inside a house feels its indoor fire, the fires of objects in it and fires without a parent;
// someone outside feels outdoor fires of objects that are not in a house, and the house's outer
// fire.
TEST_F(DangerTest, FireHeatIsFeltByHouse) {
    StartGame();
    EScene& s = *scene->get();
    auto* house = new EOpenHouse();
    house->mID = 500;
    s.AddActor(house, false);
    auto* thing = new EGenericObject(kActorObject, false);
    thing->mID = 501;
    s.AddActor(thing, false);
    auto* inside = new EGenericObject(kActorObject, false);
    inside->mID = 502;
    inside->mContainingHouseId = 500;
    s.AddActor(inside, false);
    auto fire = [&](EGenericObject* parent, bool indoor, float x, float heat) {
        EFireObject* f = s.CreateFireObject(true);
        f->mParent = parent;
        f->mInHouse = indoor;
        f->mPosition = VisVector_cl(x, 0, 0, 1);
        f->mOuterRadius = 100.0f;
        f->Ignite(false);
        // Set after Ignite, so that igniting cannot replace the heat the sums rely on.
        f->mHeat = heat;
        s.AddToActiveFireList(f);
        return f;
    };
    fire(thing, false, 0, 1);                           // outdoor fire of an object outside
    fire(nullptr, false, 0, 10);                        // a fire without parent
    fire(house, true, 0, 100);                          // the house's own indoor fire
    fire(house, false, 0, 1000);                        // the house's outer fire
    fire(inside, false, 0, 10000);                      // a fire of an object inside
    // The pointer is kept because the test later moves this fire and puts it out. Its heat counts
    // with the square of f: 100000 * 0.5 * 0.5 = 25000.
    EFireObject* far = fire(thing, false, 100, 100000); // f = 1 - (100 - 50) / 100 = 0.5

    EPerson* out = Civilian(10, 0, 0);
    EPerson* in = Civilian(11, 0, 0);
    in->mContainingHouseId = 500;
    // A person without a fire object feels 0, as the last check shows, so the sums below mean
    // something only if this one has it.
    ASSERT_NE(out->mFireObject, nullptr);
    // Outside: fires of objects outside, the house's outer fire among them.
    EXPECT_FLOAT_EQ(out->GetFireHeatAt(VisVector_cl(0, 0, 0)), 1.0f + 1000.0f + 100000.0f * 0.25f);
    EXPECT_FLOAT_EQ(in->GetFireHeatAt(VisVector_cl(0, 0, 0)), 10.0f + 100.0f + 10000.0f);
    // f of 0 adds nothing; f above 1 adds the whole heat.
    far->mPosition.x = 150.0f;
    EXPECT_FLOAT_EQ(out->GetFireHeatAt(VisVector_cl(0, 0, 0)), 1001.0f);
    far->mPosition.x = 40.0f;
    EXPECT_FLOAT_EQ(out->GetFireHeatAt(VisVector_cl(0, 0, 0)), 101001.0f);
    // A fire that does not burn is not felt, nor does a person without a fire object feel.
    far->Extinguish();
    EXPECT_FLOAT_EQ(out->GetFireHeatAt(VisVector_cl(0, 0, 0)), 1001.0f);
    EXPECT_EQ(Make(Proto(EPerson::kRoleCivilian))->GetFireHeatAt(VisVector_cl(0, 0, 0)), 0.0f);
}

// The time of the last hint is shared between persons: once p has shown it at a game time above 0,
// q stays silent. At time 0 the two calls both get through.
TEST_F(DangerTest, TheHistoricHintComesOncePerGameTime) {
    HitLog& log = StartHitMission();
    EPerson* p = Civilian(1, 0, 0);
    EPerson* q = Civilian(2, 0, 0);
    // At game time 0 the stored time still means "never shown".
    p->ShowHistoricEndangeredHint();
    q->ShowHistoricEndangeredHint();
    EXPECT_EQ(log.log.size(), 2u);
    game->FrameStep(0.2f);
    ASSERT_GT(game->GetGameTime(), 0.0f);
    // Drops the two hints from time 0, so that the log holds only what comes after the step.
    log.log.clear();
    p->ShowHistoricEndangeredHint();
    q->ShowHistoricEndangeredHint();
    EXPECT_EQ(log.log, (std::vector<std::string>{"137 ID_HISTORIC_FIREFIGHTER_ENDANGERED_01"}));
}

TEST_F(DangerTest, CreateCrosshairReplacesTheSceneCrosshair) {
    EScene& s = *scene->get();
    ECrosshair* first = s.CreateCrosshair();
    ASSERT_NE(first, nullptr);
    // The first crosshair is shown so that the check on the second means something: a replacement
    // starts hidden and does not take over the old state. After the second call the first one is
    // no longer used.
    first->Show();
    ECrosshair* second = s.CreateCrosshair();
    EXPECT_EQ(s.mCrosshair.get(), second);
    EXPECT_FALSE(second->IsShown());
}

TEST_F(DangerTest, TheStepAdvancesTheTimersAndACarriedPersonScreamsWhenItsIntervalIsOver) {
    StartGame();
    EPerson* p = Civilian(1, 0, 0);
    p->mScreamTimer = 0.0f;
    // An interval of 20 is far longer than one step, so the first updates only advance the timer
    // and do not restart it.
    p->mScreamInterval = 20.0f;
    p->mScreamDelay = -1.0f;
    p->mAiming = 1;
    EXPECT_FALSE(p->Update());
    EXPECT_FLOAT_EQ(p->mScreamTimer, game->GetStepTime());
    EXPECT_EQ(p->mScreamDelay, -1.0f) << "-1 means no delay runs";
    EXPECT_EQ(p->mAiming, 0);
    // From 0 on the delay counts as running and grows by the step time, whereas -1 was left as it
    // was.
    p->mScreamDelay = 0.0f;
    p->Update();
    EXPECT_FLOAT_EQ(p->mScreamDelay, game->GetStepTime());

    // Held by someone and past its interval: the timer starts again with 10 to 30 seconds.
    p->mHolderId = 7;
    p->mScreamTimer = 20.5f;
    // A fixed seed makes the random interval predictable: the first number drawn is 41, so the
    // interval becomes 10 + 20 * 41 / 32767, about 10.03.
    os::srand(1);
    p->UpdateCarriedScream(-1);
    EXPECT_EQ(p->mScreamTimer, 0.0f);
    EXPECT_FLOAT_EQ(p->mScreamInterval, 10.0f + 20.0f * 41.0f / 32767.0f);
    // Not held: no scream however long it waited.
    p->mHolderId = -1;
    p->mScreamTimer = 100.0f;
    p->UpdateCarriedScream(-1);
    EXPECT_EQ(p->mScreamTimer, 100.0f);
}

// A hose with two corners is laid out first; then the same danger is tried from two distances to
// its last corner. Near it the person flees straight from the danger, further off it turns to a
// point along the hose.
TEST_F(DangerTest, AHoseHolderThatWouldPullItsHoseTooFarFleesAlongIt) {
    // The type manager is shared by all tests, so the type is registered only if it is not there
    // yet.
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    EScene& s = *scene->get();
    auto* coupling = static_cast<EObject*>(s.AddActor(new EObject(), false));
    coupling->mPosition = VisVector_cl(0, 0, 0, 1);
    coupling->mBoxMin = VisVector_cl(-10, -10, 0);
    coupling->mBoxMax = VisVector_cl(10, 10, 100);
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 700);
    VisBaseEntity_cl* hand = CreateEngineEntity(2, VisVector_cl(0, 0, 0), nullptr, nullptr);
    // The hose starts at the person but follows the entity in his hand, so moving that entity is
    // enough to pull the hose out.
    p->mEquipmentEntity = hand;
    EFireHose hose(5);
    hose.SetStartObject(p);
    hose.SetEndObject(coupling);
    // The nozzle carried out 700 and then 601 to the side: two corners.
    hand->SetPosition(VisVector_cl(717 + 10, 0, 60));
    hose.Update();
    hose.Update();
    ASSERT_EQ(hose.GetCornerCount(), 1);
    const VisVector_cl corner = hose.GetControlPoint(1);
    hand->SetPosition(VisVector_cl(corner.x + 10, corner.y + 601, corner.z));
    hose.Update();
    ASSERT_EQ(hose.GetCornerCount(), 2);
    VisVector_cl behind, ahead;
    // The flight along the hose heads for the point returned in ahead, so it is fetched here for
    // working out the expected direction.
    ASSERT_TRUE(hose.GetCornerData(2, behind, ahead));
    ASSERT_EQ(p->mHose, &hose);

    struct Case {
        // Given from the last corner: 500 + 20 is still within reach of the hose, 700 + 20 is too
        // far.
        float x;
        bool alongHose;
    };
    // Energy reaches even a squad member; fleeing in +x from x brings it 20 further.
    for (const Case& c :
         {Case{hose.GetControlPoint(2).x + 500, false}, Case{hose.GetControlPoint(2).x + 700, true}}) {
        p->SetPosition(c.x, hose.GetControlPoint(2).y, 0);
        // Strength and state are reset for each case, otherwise the flight of the first one would
        // flow into the second.
        p->mFleeStrength = 0.0f;
        p->mDangerReactionState = 0;
        DangerRecord r;
        r.mKind = 3;
        r.mStrength = 20.0f;
        r.mDirection = VisVector_cl(1, 0, 0);
        p->mDangerRecords = {r};
        // Throws away earlier orders, so that the single order counted below comes from
        // UpdateDangerReaction.
        TakeMoves();
        p->UpdateDangerReaction();
        VisVector_cl expected(1, 0, 0);
        if (c.alongHose) {
            expected = ahead - p->mPosition;
            // Only x, y and z are to make up the direction, so w is cleared before normalising.
            expected.w = 0.0f;
            expected.Normalize();
        }
        EXPECT_NEAR(p->mFleeDirection.x, expected.x, 1e-4f) << c.alongHose;
        EXPECT_NEAR(p->mFleeDirection.y, expected.y, 1e-4f) << c.alongHose;
        const std::vector<PendingPush> moves = TakeMoves();
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_NEAR(moves[0].point.x, p->mPosition.x + expected.x * 250.0f, 0.01f);
    }
    // The person lets go of the entity before it is removed, so he is not left with a pointer to a
    // deleted one. The check avoids removing it a second time.
    p->mEquipmentEntity = nullptr;
    if (Vision::Game.IsEntityAlive(hand)) Vision::Game.RemoveEntity(hand);
}
