// What squad members do by themselves: fire fighters putting out fires in reach, the
// hose's visible jet, the rescue dog's search and bark, returning fire and the escort.

#include "Game/actions/pendingpush.h"
#include "Game/actions/person/Shoot.h"
#include "Game/effects/EWaterJet.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scenegrid.h"
#include "Game/vehicles/EVehicle.h"
#include "tests/Game/persons/persontestutil.h"
#include "tests/support/audio/recordedsounds.h"

#include <cmath>

using persontest::PersonTest;

namespace {

// A wall across x = wallX that belongs to wallObject.
class PersonSquadWall : public ERouteFinder::ObstacleQueries {
public:
    // Far beyond every position used in these tests, so nothing is blocked until a test moves the
    // wall.
    float wallX = 1e9f;
    Actor* wallObject = nullptr;
    // Reports only lines that cross the wall towards larger x. The test also guarantees start.x <
    // end.x, so the division below cannot be by zero. A line from x = 0 to 300 with the wall at
    // 100 gives t = 1/3 and a hit at x = 100. Either output may be null.
    bool FindFirstHit(const VisVector_cl& start, const VisVector_cl& end, int, int, uint32_t,
                      Actor** hitObject, VisVector_cl* hitPoint, Actor*, Actor*) override {
        if (!(start.x < wallX && end.x >= wallX)) return false;
        const float t = (wallX - start.x) / (end.x - start.x);
        if (hitPoint) *hitPoint = start + (end - start) * t;
        if (hitObject) *hitObject = wallObject;
        return true;
    }
};

// Answers the mission hooks the squad role calls. It can forbid extinguishing one object and scale
// the values it is asked to adjust, and it logs finds and role events as text lines that tests
// compare whole.
class PersonSquadMission : public persontest::HookLog {
public:
    bool MayUnitRunCommand(const char* command, EGenericObject*, EGenericObject* target) override {
        // Everything is allowed except Extinguish on the vetoed object. The null check comes
        // before the ID is read, as a command may have no target.
        return !(std::string(command) == "Extinguish" && target && target->mID == vetoed);
    }
    void OnObjectFound(EGenericObject* o) override { log.push_back("42 " + std::to_string(o->mID)); }
    void OnRoleEvent(int value, EGenericObject* o) override {
        // An event without an object is logged with -1. "127 1 2" therefore reads as event value 1
        // for object 2.
        log.push_back("127 " + std::to_string(value) + " " + std::to_string(o ? o->mID : -1));
    }
    void AdjustCommandValue(float& value) override { value *= delayFactor; }
    int32_t vetoed = -1;
    float delayFactor = 1.0f;
};

// The move watcher is a plain function and has no access to the fixture, so the moves go into a
// static list. It outlives a test, and SetUp has to empty it.
std::vector<PendingPush>& PersonSquadMoves() {
    static std::vector<PendingPush> moves;
    return moves;
}

void PersonSquadWatchMove(int32_t object, int32_t mode, const VisVector_cl& point) {
    PersonSquadMoves().push_back({object, "MoveToPosition", mode, point, 0.0f});
}

class PersonSquadTest : public PersonTest {
protected:
    // The base fixture comes first because the rest needs its scene and game. Both push lists
    // outlive a test and are cleared here, so that no test counts the moves of an earlier one.
    void SetUp() override {
        PersonTest::SetUp();
        (new ECommand("Shoot"))->Init(); // the manager owns it
        PendingPushes().clear();
        PersonSquadMoves().clear();
        SetMoveOrderWatcher(PersonSquadWatchMove);
        ERouteFinder::Get().SetObstacleQueries(&wall);
        StartGame();
        squadMission = std::make_unique<PersonSquadMission>();
        SetRunningMission(squadMission.get());
    }
    // The mission, the wall and the watcher are withdrawn while they still exist. The running
    // mission is unset before the object is deleted, so the game is never left with a pointer to a
    // deleted mission.
    void TearDown() override {
        SetRunningMission(nullptr);
        squadMission.reset();
        ERouteFinder::Get().SetObstacleQueries(nullptr);
        SetMoveOrderWatcher(nullptr);
        PersonTest::TearDown();
    }
    // The position is set before the person enters the grid, so that the grid files it under the
    // right place. The fire and escort tests depend on objects being in the grid.
    EPerson* Squad(int32_t id, float x, float y, std::initializer_list<const char*> commands = {},
                   std::initializer_list<const char*> animations = {}) {
        EPerson* p = Add(Proto(EPerson::kRoleSquad, commands, animations), id);
        p->SetPosition(x, y, 0);
        scene->get()->GetGrid().AddActor(p);
        return p;
    }
    // An unchecked cast: the person must have the squad role.
    PersonRoleSquad& Role(EPerson* p) { return *static_cast<PersonRoleSquad*>(p->GetRole()); }
    // Needs both registrations: the scene for lookups by ID and the grid for searches by distance.
    // The position is set in between.
    EGenericObject* Burning(int32_t id, float x, float y) {
        auto* o = new EGenericObject(kActorObject, false);
        o->mID = id;
        scene->get()->AddActor(o, false);
        o->SetPosition(x, y, 0);
        o->mBoundsCentre = VisVector_cl(x, y, 0); // where the approach is measured from
        o->mBurning = true;
        scene->get()->GetGrid().AddActor(o);
        return o;
    }
    // Not entered into the grid here, unlike the objects from Squad and Burning; the dog's search
    // finds it all the same.
    EPerson* Victim(int32_t id, float x, float y) {
        EPerson* p = Add(Proto(EPerson::kRoleCivilian), id);
        p->SetPosition(x, y, 0);
        p->mLifeState = EPerson::kInjured;
        return p;
    }
    // Adds the four corners of a square around the origin, so a size of 700 allows x and y from
    // -700 to 700.
    void Bound(float size) {
        EPolygon& inner = *scene->get()->mMapInnerBoundaries;
        for (auto [x, y] : {std::pair{-size, -size}, {size, -size}, {size, size}, {-size, size}})
            inner.AddPoint(x, y, 0.0f, false);
    }
    static float Length(const VisVector_cl& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
    PersonSquadWall wall;
    std::unique_ptr<PersonSquadMission> squadMission;
};

} // namespace

// ---- putting out fires by themselves -----------------------------------------------------

TEST_F(PersonSquadTest, AFireFighterReachesFiresBy700WithAHoseAnd275WithAnExtinguisher) {
    struct Case {
        const char* what;
        int32_t equipment;
        bool historic;
        float distance;
        bool chosen;
    } cases[] = {
        {"hose, near", 0, false, 650.0f, true},
        {"hose, far", 0, false, 740.0f, false},
        {"extinguisher, near", 1, false, 240.0f, true},
        {"extinguisher, far", 1, false, 320.0f, false},
        // The historic reach: 5.5 m by default, 275 units; 8 m gives 400.
        {"historic extinguisher, 8 m", 1, true, 380.0f, true},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->SetHistoricMode(c.historic);
        // The range is given in metres and is static, so it outlasts the person and has to be set
        // for every case. At 50 units per metre, 8 m gives 400 and covers the fire at 380, which
        // the default of 275 would miss.
        PersonRoleSquad::SetHistoricExtinguishRange(c.historic ? 8.0f : 5.5f);
        EPerson* p = Squad(id++, 0, 0, {"Extinguish"});
        if (c.historic) p->SetBehaviour(PersonRoleSquad::kHistoricFireFighter);
        p->mEquipment = c.equipment;
        EGenericObject* fire = Burning(id++, c.distance, 0);
        EXPECT_EQ(Role(p).AutoExtinguish() == fire, c.chosen);
        // All cases use the same spot. The fire is put out and the person hidden and taken off the
        // grid, so that neither can influence the next case.
        fire->mBurning = false;
        p->mHidden = true;
        scene->get()->GetGrid().RemoveActor(p, true);
    }
    // Mode and range are shared beyond this test and go back to their defaults.
    game->SetHistoricMode(false);
    PersonRoleSquad::SetHistoricExtinguishRange(5.5f);
}

TEST_F(PersonSquadTest, TheNearestBurningThingTheMissionAllowsIsChosen) {
    EPerson* p = Squad(1, 0, 0, {"Extinguish"});
    EGenericObject* near = Burning(10, 200, 0);
    EGenericObject* far = Burning(11, 400, 0);
    Burning(12, 100, 0)->mBurning = false; // not burning: never
    EXPECT_EQ(Role(p).AutoExtinguish(), near);
    // Forbidding the nearest fire must not end the search: the next one at 400 is taken instead.
    squadMission->vetoed = 10;
    EXPECT_EQ(Role(p).AutoExtinguish(), far);
    squadMission->vetoed = 11;
    // Now the far object no longer burns and the near one is vetoed, so no candidate is left and
    // the result is null.
    far->mBurning = false;
    near->mBurning = true;
    squadMission->vetoed = 10;
    EXPECT_EQ(Role(p).AutoExtinguish(), nullptr);
}

TEST_F(PersonSquadTest, OnlyAnIdleFireFighterWithHoseOrExtinguisherLooksForFires) {
    EPerson* p = Squad(1, 0, 0, {"Extinguish"});
    Burning(10, 200, 0);
    // Without either nothing is looked for; the step shows it only through the jet and
    // push, so ask the role directly after the gate.
    Role(p).mAutoExtinguish = false;
    p->mEquipment = 1;
    // The switch stops the step inside Update, not the search itself: the direct call below still
    // returns object 10 for the same person.
    Role(p).Update();
    EXPECT_FALSE(p->HasActions());
    EXPECT_EQ(Role(p).AutoExtinguish(), scene->get()->FindObject(10)) << "the search itself finds it";
}

// ---- the hose's jet ----------------------------------------------------------------------

TEST_F(PersonSquadTest, AJetAimedFiftyAwayIsDrawnTwoHundredLongTowardsIt) {
    EPerson* p = Squad(1, 0, 0);
    PersonRoleSquad& role = Role(p);
    // No object with ID 77 exists in the scene; the jet needs only the point and remembers the
    // number.
    role.StartWaterJet(VisVector_cl(50, 0, 0, 1), 77);
    ASSERT_NE(role.GetWaterJet(), nullptr);
    EXPECT_TRUE(role.IsWaterJetActive());
    role.UpdateWaterJet();
    const EWaterJet& jet = *role.GetWaterJet();
    const VisVector_cl length = jet.GetTarget() - jet.GetNozzle();
    EXPECT_NEAR(Length(length), 200.0f, 0.01f);
    // All of the length lies along x, so the jet was stretched from 50 to 200 without changing its
    // direction.
    EXPECT_NEAR(length.x, 200.0f, 0.01f);
    EXPECT_EQ(jet.GetElevation(), 20.0f) << "the arc starts at the timer";
    // The person turns to the target.
    EXPECT_NEAR(p->mRotation.GetColumn(0).x, 1.0f, 1e-5f);
    // A target 500 away is sprayed at as it is.
    role.StartWaterJet(VisVector_cl(0, 500, 0, 1), 77);
    role.UpdateWaterJet();
    EXPECT_NEAR(role.GetWaterJet()->GetTarget().y, 500.0f, 0.01f);
    // Column 0 of the rotation is the facing. The person now looks along y, so a new target point
    // turns him even though the target ID is still 77.
    EXPECT_NEAR(p->mRotation.GetColumn(0).y, 1.0f, 1e-5f);
    // Aimed at its own nozzle: 200 along the facing, no NaN.
    role.StartWaterJet(p->mPosition, 78);
    // Nozzle and target coincide here, so there is no direction to normalise. The facing has to
    // stand in, or the division by a zero length would give NaN.
    role.UpdateWaterJet();
    const VisVector_cl t = role.GetWaterJet()->GetTarget();
    EXPECT_FALSE(std::isnan(t.x) || std::isnan(t.y) || std::isnan(t.z));
    EXPECT_NEAR(Length(t - role.GetWaterJet()->GetNozzle()), 200.0f, 0.01f);
    // Stopping removes the jet object and also clears the target ID.
    role.StopWaterJet();
    EXPECT_EQ(role.GetWaterJet(), nullptr);
    EXPECT_EQ(role.mWaterJetTargetId, -1);
    EXPECT_FALSE(role.IsWaterJetActive());
}

TEST_F(PersonSquadTest, AJetBlockedByAnotherObjectRisesForFortyUpdatesThenHides) {
    EPerson* p = Squad(1, 0, 0);
    PersonRoleSquad& role = Role(p);
    auto* other = new EGenericObject(kActorObject, false);
    other->mID = 90;
    scene->get()->AddActor(other, false);
    // Puts the wall between the nozzle and the target at 300, owned by object 90 and not by the
    // target 77. That difference is what counts as blocked.
    wall.wallX = 100.0f;
    wall.wallObject = other;
    role.StartWaterJet(VisVector_cl(300, 0, 0, 1), 77);
    // Each blocked update returns the obstacle and raises the arc by one: 21 after the first, 60
    // after the fortieth, with the jet still visible.
    for (int i = 1; i <= 40; ++i) {
        EXPECT_EQ(role.UpdateWaterJet(), other);
        EXPECT_EQ(role.mWaterJetTimer, 20.0f + float(i));
        EXPECT_TRUE(role.IsWaterJetVisible()) << i;
    }
    // At 60 the arc can rise no further. The update hides the jet instead and leaves the timer
    // alone.
    role.UpdateWaterJet();
    EXPECT_EQ(role.mWaterJetTimer, 60.0f);
    EXPECT_FALSE(role.IsWaterJetVisible()) << "hidden on the 41st";
    EXPECT_FALSE(role.GetWaterJet()->IsActive());
    // The same target again changes nothing: no reset of the timer, still hidden.
    role.StartWaterJet(VisVector_cl(300, 0, 0, 1), 77);
    role.UpdateWaterJet();
    EXPECT_EQ(role.mWaterJetTimer, 60.0f);
    EXPECT_FALSE(role.IsWaterJetVisible());
    // A new target shows it again from 20.
    wall.wallObject = nullptr;
    // Clears the way, so that the next update has no reason to raise the arc again.
    wall.wallX = 1e9f;
    role.StartWaterJet(VisVector_cl(300, 10, 0, 1), 77);
    // The ID is still 77 and only y has changed, from 0 to 10. That is enough to count as a new
    // target, so the timer restarts and the jet is shown.
    EXPECT_EQ(role.mWaterJetTimer, 20.0f);
    EXPECT_TRUE(role.IsWaterJetVisible());
    role.UpdateWaterJet();
    EXPECT_TRUE(role.GetWaterJet()->IsActive());
}

TEST_F(PersonSquadTest, HittingTheTargetItselfKeepsTheArc) {
    EPerson* p = Squad(1, 0, 0);
    PersonRoleSquad& role = Role(p);
    auto* target = new EGenericObject(kActorObject, false);
    target->mID = 77;
    scene->get()->AddActor(target, false);
    wall.wallX = 100.0f;
    wall.wallObject = target;
    role.StartWaterJet(VisVector_cl(300, 0, 0, 1), 77);
    // The same set-up as the blocked jet except that the wall belongs to object 77, the target.
    // The hit is still returned, but the timer stays at 20 because reaching the target is no
    // obstacle.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(role.UpdateWaterJet(), target);
    EXPECT_EQ(role.mWaterJetTimer, 20.0f);
}

TEST(PersonSquadJetSetters, SettersMarkTheJetChangedOnlyWhenXYZOrTheAngleDiffer) {
    EWaterJet jet(nullptr);
    struct Case {
        const char* what;
        // Lambdas without captures convert to plain function pointers, which keeps the table
        // simple.
        void (*change)(EWaterJet&);
        bool dirty;
    } cases[] = {
        {"same start", [](EWaterJet& j) { j.SetStartPoint(1, 2, 3, 1); }, false},
        {"start w only", [](EWaterJet& j) { j.SetStartPoint(1, 2, 3, 0.5f); }, false},
        {"start z", [](EWaterJet& j) { j.SetStartPoint(1, 2, 4, 1); }, true},
        {"same end", [](EWaterJet& j) { j.SetEndPoint(10, 20, 30, 1); }, false},
        {"end x", [](EWaterJet& j) { j.SetEndPoint(11, 20, 30, 1); }, true},
        {"same angle", [](EWaterJet& j) { j.SetArcAngle(20.0f); }, false},
        {"angle", [](EWaterJet& j) { j.SetArcAngle(21.0f); }, true},
        {"orientation", [](EWaterJet& j) { j.SetOrientation(VisMath_cl::EulerToMatrix(90, 0, 0)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same points and angle, since the previous change may have
        // altered them.
        jet.SetStartPoint(1, 2, 3, 1);
        jet.SetEndPoint(10, 20, 30, 1);
        jet.SetArcAngle(20.0f);
        jet.SetActive(true);
        jet.Update(); // clears the mark once the jet has reached its length
        jet.Update();
        // Checks the starting condition. If the jet were still marked here, the cases that expect
        // a mark would pass without their setter doing anything.
        if (jet.IsDirty()) GTEST_FAIL() << "the jet stays changed after its update";
        c.change(jet);
        EXPECT_EQ(jet.IsDirty(), c.dirty);
    }
}

// ---- the rescue dog ----------------------------------------------------------------------

TEST_F(PersonSquadTest, ADogInAVehicleSitsInStateTwoAndDoesNothingElse) {
    EPerson* dog = Squad(1, 0, 0, {}, {"bark"});
    // The bark animation is what makes a squad member a dog here, so it is checked before the rest
    // relies on it.
    ASSERT_TRUE(Role(dog).IsDog());
    // A find only 50 away, which would draw a reaction from a dog on foot.
    Victim(2, 50, 0);
    dog->mInVehicle = 1;
    for (int i = 0; i < 3; ++i) {
        // Puts the dog back into the search state each round, so that every single update has to
        // return it to 2.
        Role(dog).mDogState = 3;
        Role(dog).Update();
        EXPECT_EQ(Role(dog).mDogState, 2);
        EXPECT_FALSE(dog->HasActions());
        EXPECT_EQ(dog->mIsRescueDog, 1);
    }
    EXPECT_TRUE(squadMission->log.empty());
}

TEST_F(PersonSquadTest, AHiddenInjuredPersonIsPreferredHoweverFar) {
    EPerson* dog = Squad(1, 0, 0, {}, {"bark"});
    Victim(2, 50, 0);
    EPerson* buried = Victim(3, 3000, 0);
    // Marks the victim as hidden. The dog chooses it at 3000 over the visible one at 50, so the
    // flag outweighs the distance.
    buried->mObjectFlags |= 0x2000;
    EXPECT_EQ(Role(dog).FindDogTarget(), 3) << "far away: keep searching";
    EXPECT_EQ(Role(dog).mDogTargetId, 3);
    // A plain assignment, so 0x2000 is gone and the top bit alone has to qualify the victim.
    buried->mObjectFlags = 0x80000000u; // the top bit counts the same
    EXPECT_EQ(Role(dog).FindDogTarget(), 3);
    EXPECT_EQ(Role(dog).mDogTargetId, 3);
    buried->mObjectFlags = 0x80000000u | 0x40000000u; // gone: no target
    // The results use the numbers of mDogState: 3 goes on searching, 4 is returned for a visible
    // victim close by.
    EXPECT_EQ(Role(dog).FindDogTarget(), 4) << "the visible one within 100";
    EXPECT_EQ(Role(dog).mDogTargetId, 2);
    // The log covers all calls so far. Its single entry belongs to the visible victim; choosing
    // the hidden one reported nothing.
    EXPECT_EQ(squadMission->log, (std::vector<std::string>{"127 1 2"}));
    // Nobody injured: 3 and the target stays.
    scene->get()->FindObject(2)->mHidden = true;
    buried->mLifeState = EPerson::kHealthy;
    EXPECT_EQ(Role(dog).FindDogTarget(), 3);
}

TEST_F(PersonSquadTest, WithoutInjuredPersonsTheDogRoamsTwoToSixHundredAwayInsideTheBound) {
    // The dog stands at x = 300, so a step of up to 600 could end at 900. The bound of 700
    // therefore really restricts the goals.
    Bound(700.0f);
    EPerson* dog = Squad(1, 300, 0, {}, {"bark"});
    Role(dog).mDogTargetId = -1;
    // The goals vary, so many rounds are checked. Moves are only recorded and the dog stays in
    // place, which makes its position valid for measuring the distance afterwards.
    for (int i = 0; i < 60; ++i) {
        PersonSquadMoves().clear();
        dog->ClearActions();
        Role(dog).DogSearchStep();
        // Stops the test when there is no move, because the first entry is read right after.
        ASSERT_EQ(PersonSquadMoves().size(), 1u);
        const VisVector_cl goal = PersonSquadMoves()[0].point;
        const float d = Length(goal - dog->mPosition);
        EXPECT_GE(d, 200.0f - 0.01f);
        EXPECT_LE(d, 600.0f + 0.01f);
        EXPECT_LE(std::fabs(goal.x), 700.0f);
        EXPECT_LE(std::fabs(goal.y), 700.0f);
        EXPECT_TRUE(dog->HasAction("EActionWait"));
    }
    // Outside the bound the dog stays put.
    dog->SetPosition(5000, 0, 0);
    PersonSquadMoves().clear();
    dog->ClearActions();
    // From x = 5000 the nearest allowed point is 4300 away, far more than the longest step of 600,
    // so no goal can be found and no move is ordered.
    Role(dog).DogSearchStep();
    EXPECT_TRUE(PersonSquadMoves().empty());
}

TEST_F(PersonSquadTest, TheDogDigsAtItsFindAndMarksItFoundWithinTwoHundred) {
    EPerson* dog = Squad(1, 0, 0, {}, {"bark"});
    EPerson* buried = Victim(2, 150, 0);
    buried->mObjectFlags |= 0x2000;
    PersonRoleSquad& role = Role(dog);
    role.mDogTargetId = 2;
    // With a target already known and near, the search step orders digging instead of roaming.
    role.DogSearchStep();
    EXPECT_TRUE(dog->HasAction("EActionDogDig"));
    // Dropping the action and setting state 5 puts the dog where the dig is over, and the next
    // update then decides what was found.
    dog->ClearActions();
    role.mDogState = 5;
    role.Update();
    EXPECT_EQ(role.mDogState, 6);
    EXPECT_EQ(buried->mFoundByDog, 1);
    // The find loses its hidden mark, so the search will no longer prefer it, and the mission
    // hears of it once.
    EXPECT_EQ(buried->mObjectFlags & 0x2000u, 0u);
    EXPECT_EQ(squadMission->log, (std::vector<std::string>{"42 2"}));
    // Farther than 200: back to the search.
    buried->SetPosition(250, 0, 0);
    role.mDogState = 5;
    role.Update();
    EXPECT_NE(role.mDogState, 6);
}

TEST_F(PersonSquadTest, TheDogBarksEveryFiveSecondsWhileNearItsFind) {
    EPerson* dog = Squad(1, 0, 0, {}, {"bark"});
    Victim(2, 150, 0);
    PersonRoleSquad& role = Role(dog);
    role.mDogTargetId = 2;
    role.mDogState = 6;
    // At zero the first update barks at once, which gives the bark at second 0.
    role.mBarkTimer = 0.0f;
    audiotest::RecordedSounds sounds;
    const float step = game->GetStepTime();
    // Rounded, because a quotient that falls just below a whole number would otherwise lose a
    // step.
    const int steps = int(std::lround(12.0f / step)); // 12 seconds: barks at 0, 5 and 10
    for (int i = 0; i < steps; ++i) role.Update();
    int barks = 0;
    for (const auto& r : sounds.Requests())
        if (r.file.ToNarrow().Compare("mod:Audio/FX/animals/doggy01.wav") == 0) ++barks;
    EXPECT_EQ(barks, 3);
    EXPECT_EQ(role.mDogState, 6);
    // The find walks off: idle again and searching.
    scene->get()->FindObject(2)->SetPosition(500, 0, 0);
    // At 500 the find is out of range, so one update is enough to leave state 6.
    role.Update();
    EXPECT_EQ(role.mDogState, 3);
}

// ---- returning fire ----------------------------------------------------------------------

TEST_F(PersonSquadTest, ASquadMemberShotAtBySquadDoesNotFireBack) {
    EPerson* officer = Squad(1, 0, 0, {"Shoot"});
    officer->mEquipment = 64;
    EPerson* colleague = Squad(2, 100, 0);
    // False for a shot from the squad's own side; a gangster or an unknown shooter gives true. The
    // result does not tell whether the member fires back, as the next test gets true in every
    // case.
    EXPECT_FALSE(officer->GetRole()->OnShotAt(colleague));
    EPerson* gangster = Add(Proto(EPerson::kRoleGangster), 3);
    EXPECT_TRUE(officer->GetRole()->OnShotAt(gangster));
    EXPECT_TRUE(officer->GetRole()->OnShotAt(nullptr));
}

TEST_F(PersonSquadTest, AnArmedMemberFiresBackAndAnUnarmedOneDrawsFirst) {
    EPerson* gangster = Add(Proto(EPerson::kRoleGangster), 50);
    struct Case {
        const char* what;
        int32_t equipment;
        void (*make)(EPerson&);
        // The expected orders in sequence. "first" means that the action is the person's current
        // one, "later" that it waits behind another.
        std::vector<std::string> pushes;
    } cases[] = {
        {"pistol", 64, [](EPerson&) {}, {"EActionShoot first"}},
        {"rifle", 128, [](EPerson&) {}, {"EActionShoot first"}},
        {"unarmed", 0, [](EPerson&) {}, {"EActionEquipWeapon first", "EActionShoot later"}},
        {"flash grenade", 32, [](EPerson&) {}, {}},
        {"busy", 64, [](EPerson& p) { p.PushActionTurnToObject(0, &p, 0.0f); }, {}},
        {"waiting", 64, [](EPerson& p) { p.PushActionWait(0, 5.0f); }, {"EActionShoot first"}},
        {"injured", 64, [](EPerson& p) { p.mLifeState = EPerson::kInjured; }, {}},
        {"seated", 64, [](EPerson& p) { p.mInVehicle = 1; }, {}},
        {"leading", 64, [](EPerson& p) { p.mLedObjectId = 70; }, {}},
        {"held", 64, [](EPerson& p) { p.mHoldCounter = 1; }, {}},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EPerson* p = Squad(id++, 0, 0, {"Shoot"});
        p->mEquipment = c.equipment;
        // Runs after the equipment is set and before the push list is cleared, so that whatever a
        // case itself queues is not counted as a reaction to the shot.
        c.make(*p);
        PendingPushes().clear();
        EXPECT_TRUE(p->GetRole()->OnShotAt(gangster));
        // Gathers the reaction from two places, the recorded pushes and the person's real actions.
        // The weapon is looked up before the shot, which matches the order in the table.
        std::vector<std::string> pushes;
        for (const PendingPush& push : PendingPushes())
            pushes.push_back(push.method + " " + std::to_string(push.mode));
        if (EAction* draw = p->FindAction("EActionEquipWeapon"))
            pushes.push_back(p->GetCurrentAction() == draw ? "EActionEquipWeapon first"
                                                           : "EActionEquipWeapon later");
        // When there is no such action, FindAction gives null, the cast stays null and the block
        // is skipped. In the busy case the turn is not listed, since only the weapon and shoot
        // actions are looked up.
        if (auto* shot = dynamic_cast<EActionShoot*>(p->FindAction("EActionShoot"))) {
            EXPECT_EQ(shot->mTarget, 50) << "at the shooter";
            pushes.push_back(p->GetCurrentAction() == shot ? "EActionShoot first" : "EActionShoot later");
        }
        EXPECT_EQ(pushes, c.pushes);
    }
    // Without the command nobody fires back.
    EPerson* unarmed = Squad(id++, 0, 0);
    unarmed->mEquipment = 64;
    PendingPushes().clear();
    // Without the Shoot command the answer is still true, but nothing is queued in either place.
    EXPECT_TRUE(unarmed->GetRole()->OnShotAt(gangster));
    EXPECT_TRUE(PendingPushes().empty());
    EXPECT_FALSE(unarmed->HasActions());
}

// ---- escort ------------------------------------------------------------------------------

TEST_F(PersonSquadTest, ASelfLedOfficerMakesNearbyCiviliansFollow) {
    EPerson* officer = Squad(1, 0, 0);
    // The officer's follow target is his own ID, which is what makes him lead.
    officer->SetFollowTarget(1);
    EPerson* near = Add(Proto(EPerson::kRoleCivilian), 2);
    near->SetPosition(100, 0, 0);
    scene->get()->GetGrid().AddActor(near);
    EPerson* high = Add(Proto(EPerson::kRoleCivilian), 3);
    // Only about 112 away on the map, so it is the height of 250 that rules this one out.
    high->SetPosition(100, 50, 250);
    scene->get()->GetGrid().AddActor(high);
    EPerson* injured = Add(Proto(EPerson::kRoleCivilian), 4);
    // Closer than the civilian who does follow, so being injured is the reason for leaving this
    // one behind.
    injured->SetPosition(50, 0, 0);
    injured->mLifeState = EPerson::kInjured;
    scene->get()->GetGrid().AddActor(injured);
    Role(officer).EscortCivilians();
    EXPECT_EQ(near->GetFollowTarget(), 1);
    EXPECT_EQ(high->GetFollowTarget(), -1) << "250 higher";
    EXPECT_EQ(injured->GetFollowTarget(), -1);
    // An officer who follows someone else leads nobody.
    EPerson* other = Squad(5, 0, 100);
    other->SetFollowTarget(1);
    // Just 50 away from the other officer and thus well in reach. It stays alone because that
    // officer follows person 1 and not himself.
    EPerson* second = Add(Proto(EPerson::kRoleCivilian), 6);
    second->SetPosition(0, 150, 0);
    scene->get()->GetGrid().AddActor(second);
    Role(other).EscortCivilians();
    EXPECT_EQ(second->GetFollowTarget(), -1);
}

// ---- network state -----------------------------------------------------------------------

TEST_F(PersonSquadTest, TheSquadSyncRanksJetChangesAndCarriesThemToTheClient) {
    EPerson* p = Squad(1, 0, 0);
    EPerson copy;
    // The role of the copy is cast to the squad role below and compared field by field, so it must
    // be one.
    copy.SetRole(EPerson::kRoleSquad, false);
    p->mNetCopy = &copy;
    PersonRoleSquad& role = Role(p);
    auto& sent = *static_cast<PersonRoleSquad*>(copy.GetRole());
    EMemoryArchive probe;
    EXPECT_EQ(role.WriteNetState(probe, 0), 0) << "nothing differs";
    struct Case {
        const char* what;
        void (*change)(PersonRoleSquad&);
        // The rank by size of the change: 0 is too small to send, 1 is minor, 2 is important. A
        // target moved by 1 is ignored, by 50 gives 1 and by 101 gives 2. A timer off by 1 is
        // ignored, by 2 gives 1, and a changed flag or ID gives 2.
        int rank;
    } cases[] = {
        {"target moved 50", [](PersonRoleSquad& r) { r.mWaterJetTarget.x = 50.0f; }, 1},
        {"target moved 101", [](PersonRoleSquad& r) { r.mWaterJetTarget.x = 101.0f; }, 2},
        {"target moved 1", [](PersonRoleSquad& r) { r.mWaterJetTarget.x = 1.0f; }, 0},
        {"identifier", [](PersonRoleSquad& r) { r.mWaterJetTargetId = 4; }, 2},
        {"jet", [](PersonRoleSquad& r) { r.mWaterJetActive = true; }, 2},
        {"spray", [](PersonRoleSquad& r) { r.mExtinguishEffectActive = true; }, 2},
        {"instruments", [](PersonRoleSquad& r) { r.mHandEntitiesActive = true; }, 2},
        {"timer by 2", [](PersonRoleSquad& r) { r.mWaterJetTimer += 2.0f; }, 1},
        {"timer by 1", [](PersonRoleSquad& r) { r.mWaterJetTimer += 1.0f; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets both sides to the same values, so that the change applied below is the only
        // difference being ranked.
        role.mWaterJetTarget = sent.mWaterJetTarget = VisVector_cl(0, 0, 0, 1);
        role.mWaterJetTargetId = sent.mWaterJetTargetId = -1;
        role.mWaterJetActive = sent.mWaterJetActive = false;
        role.mExtinguishEffectActive = sent.mExtinguishEffectActive = false;
        role.mHandEntitiesActive = sent.mHandEntitiesActive = false;
        role.mWaterJetTimer = sent.mWaterJetTimer = 20.0f;
        c.change(role);
        EXPECT_EQ(role.WriteNetState(probe, 0), c.rank);
    }
    // Written and read: the client starts its own jet at the target; the timer it shows
    // moves towards the received one.
    role.mWaterJetTarget = VisVector_cl(400, 0, 0, 1);
    role.mWaterJetTargetId = 9;
    role.mWaterJetActive = true;
    role.mWaterJetTimer = 35.0f;
    EMemoryArchive out;
    // With 1 the state is really written, and the copy takes over what was sent. That is why the
    // probe afterwards finds nothing left.
    EXPECT_EQ(role.WriteNetState(out, 1), 1);
    EXPECT_EQ(sent.mWaterJetTargetId, 9);
    EXPECT_EQ(sent.mWaterJetTimer, 35.0f);
    EXPECT_EQ(role.WriteNetState(probe, 0), 0) << "the sent copy took every value";
    EMemoryArchive in(*out.GetStream());
    EPerson* client = Squad(2, 0, 0);
    PersonRoleSquad& received = Role(client);
    received.ReadNetState(in);
    EXPECT_FALSE(in.IsDamaged());
    // A pointer cannot travel over the network: the client gets the flag, target and ID and builds
    // a jet of its own.
    EXPECT_TRUE(received.IsWaterJetActive());
    ASSERT_NE(received.GetWaterJet(), nullptr);
    EXPECT_EQ(received.mWaterJetTargetId, 9);
    EXPECT_EQ(received.mWaterJetTarget.x, 400.0f);
    EXPECT_EQ(received.mReceivedWaterJetTimer, 35.0f);
    EXPECT_EQ(received.mWaterJetTimer, 20.0f) << "shows the previous value until interpolated";
    // Moves the shown timer from 20 towards the received 35. It has to advance but must not
    // overshoot, hence the two limits.
    received.InterpolateNetState();
    EXPECT_GT(received.mWaterJetTimer, 20.0f);
    EXPECT_LE(received.mWaterJetTimer, 35.0f);
    // The copy is a local variable and must not stay reachable from the person after the test.
    p->mNetCopy = nullptr;
}

TEST_F(PersonSquadTest, ALoadedGameBringsBackTheRunningJet) {
    EPerson* p = Squad(1, 0, 0);
    Role(p).StartWaterJet(VisVector_cl(300, 0, 0, 1), 5);
    EMemoryArchive out;
    ASSERT_TRUE(Role(p).SerializeTo(out));
    EMemoryArchive in(*out.GetStream());
    EPerson* q = Squad(2, 0, 0);
    // The archive holds the state of the jet, not the object, so loading has to create a new one
    // for this person.
    ASSERT_TRUE(Role(q).SerializeFrom(in));
    EXPECT_TRUE(Role(q).IsWaterJetActive());
    EXPECT_NE(Role(q).GetWaterJet(), nullptr);
    EXPECT_EQ(Role(q).mWaterJetTargetId, 5);
    // A stopped jet stays stopped.
    Role(p).StopWaterJet();
    // A second archive, because the first one still holds the state with the running jet.
    EMemoryArchive out2;
    ASSERT_TRUE(Role(p).SerializeTo(out2));
    EMemoryArchive in2(*out2.GetStream());
    EPerson* r = Squad(3, 0, 0);
    ASSERT_TRUE(Role(r).SerializeFrom(in2));
    EXPECT_EQ(Role(r).GetWaterJet(), nullptr);
}

TEST_F(PersonSquadTest, TheSnowSearchSoundPlaysWhileSearchingAndStopsWhenTheSearchEnds) {
    EPerson* dog = Squad(1, 0, 0, {}, {"bark"});
    PersonRoleSquad& role = Role(dog);
    role.mDogState = 3;
    // -1 means that no sound is running, so the update has to start one.
    role.mSearchSample = -1;
    {
        // Lives in a block of its own, so that this recorder is gone before the second one is
        // created.
        audiotest::RecordedSounds sounds;
        role.Update();
        ASSERT_FALSE(sounds.Requests().empty());
        bool snow = false;
        for (const auto& r : sounds.Requests())
            if (r.file.ToNarrow().Compare("mod:Audio/FX/misc/rescuedog_snow.wav") == 0 && r.loop) snow = true;
        EXPECT_TRUE(snow);
    }
    // Leaving the search stops its sound; a bark sound outside state 6 likewise.
    role.mSearchSample = 7;
    // 7 and 9 are made-up handles for two sounds that seem to be playing. State 4 is neither the
    // search nor the bark state, so both have to be stopped and set back to -1.
    role.mBarkSample = 9;
    role.mDogState = 4;
    audiotest::RecordedSounds sounds;
    dog->PushActionWait(0, 5.0f);
    role.Update();
    EXPECT_EQ(role.mSearchSample, -1);
    EXPECT_EQ(role.mBarkSample, -1);
    int stops = 0;
    for (const auto& r : sounds.Requests())
        if (std::string(r.operation) == "StopSample") ++stops;
    // One stop for each handle.
    EXPECT_EQ(stops, 2);
}

// ---- the historic fire fighter's marker ----------------------------------------------------

TEST_F(PersonSquadTest, OnlyAHistoricFireFighterGetsTheGreenArrow) {
    EPerson* plain = Squad(1, 0, 0);
    Role(plain).ShowHistoricMarker(10, 10, 30, 40);
    EXPECT_EQ(Role(plain).mHistoricMarker, nullptr);
    game->SetHistoricMode(true);
    EPerson* historic = Squad(2, 0, 0);
    historic->SetBehaviour(PersonRoleSquad::kHistoricFireFighter);
    // Hiding must not create the marker; the first call that shows it does.
    Role(historic).HideHistoricMarker(); // nothing to hide yet
    EXPECT_EQ(Role(historic).mHistoricMarker, nullptr);
    Role(historic).ShowHistoricMarker(10, 10, 30, 40);
    ASSERT_NE(Role(historic).mHistoricMarker, nullptr);
    // The marker exists from the first call, but its mask is made only once the delay has passed.
    EXPECT_EQ(Role(historic).mHistoricMarker->GetMask(), nullptr) << "not before its delay";
    game->SetHistoricMode(false);
}

TEST_F(PersonSquadTest, TheArrowShowsAfterItsDelayWhichTheMissionMayChange) {
    EGreenArrowMarker arrow;
    // The 10 seconds are multiplied by the mission's factor, which is 1 at this point.
    EXPECT_FLOAT_EQ(arrow.GetDelay(), 10.0f);
    arrow.Advance(0.5f, -1, -1, -1, -1);
    EXPECT_EQ(arrow.GetMask(), nullptr) << "hiding makes no mask";
    EXPECT_FLOAT_EQ(arrow.GetElapsed(), 0.0f) << "a hidden arrow does not count";
    arrow.Advance(4.0f, 10, 10, 30, 40);
    // 4 + 4 = 8 seconds, still short of 10.
    arrow.Advance(4.0f, 10, 10, 30, 40);
    EXPECT_EQ(arrow.GetMask(), nullptr);
    // Only both left and right below zero hide it; hiding keeps the time so far.
    arrow.Advance(5.0f, -1, -1, -1, -1);
    EXPECT_EQ(arrow.GetMask(), nullptr);
    EXPECT_FLOAT_EQ(arrow.GetElapsed(), 8.0f);
    // Brings the time to exactly 10, which is enough to show the arrow. The corners come swapped:
    // x is the smaller of 30 and 10, the width is 20, and 40 to 10 gives a height of 30.
    arrow.Advance(2.0f, 30, 40, 10, 10);
    ASSERT_NE(arrow.GetMask(), nullptr);
    EXPECT_TRUE(arrow.GetMask()->IsShown());
    EXPECT_FLOAT_EQ(arrow.GetMask()->GetX(), 10.0f) << "corners in any order";
    EXPECT_FLOAT_EQ(arrow.GetMask()->GetY(), 10.0f);
    EXPECT_FLOAT_EQ(arrow.GetMask()->GetWidth(), 20.0f);
    EXPECT_FLOAT_EQ(arrow.GetMask()->GetHeight(), 30.0f);
    EXPECT_EQ(arrow.GetMask()->GetColor(), 0xFFFFFFFFu);
    arrow.Advance(3.0f, 10, 10, 30, 40);
    EXPECT_FLOAT_EQ(arrow.GetElapsed(), 10.0f) << "held at the delay";
    arrow.Advance(0.1f, -1, -1, -1, -1);
    EXPECT_FALSE(arrow.GetMask()->IsShown());
    // Remembered to show that hiding keeps the mask and that it is used again, not replaced.
    const EScreenMask* mask = arrow.GetMask();
    // The time stays at the full delay while the arrow is hidden, so even a step of 0 seconds
    // shows it again.
    arrow.Advance(0.0f, 10, 10, 30, 40);
    EXPECT_TRUE(arrow.GetMask()->IsShown()) << "shown again at once";
    EXPECT_EQ(arrow.GetMask(), mask) << "with the same mask";

    // Set before the marker is created, because the delay is already adjusted when the test first
    // asks for it: 10 * 2 = 20.
    squadMission->delayFactor = 2.0f;
    EGreenArrowMarker slower;
    EXPECT_FLOAT_EQ(slower.GetDelay(), 20.0f);
    // A mission that sets the delay to 0 shows the arrow on its first frame.
    squadMission->delayFactor = 0.0f;
    EGreenArrowMarker at_once;
    // Zero elapsed against a delay of zero must count as reached, so the comparison has to include
    // equality.
    at_once.Advance(0.0f, 10, 10, 30, 40);
    ASSERT_NE(at_once.GetMask(), nullptr);
    EXPECT_TRUE(at_once.GetMask()->IsShown());
}
