// How gangsters act: the attack scans and their choice of target, the hostage guard,
// scaring civilians, the reset, stone throwing and the answers to being talked to or shot.

#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/persons/persontestutil.h"
#include "tests/Game/scene/scenetestutil.h"

#include <string>
#include <vector>

using persontest::PersonTest;

namespace {

// Runs gangsters through single calls of Update and reads what they decided from their action
// list, target id, cooldown and flags. The fixture places persons on the scene grid, gives
// gangsters a behaviour and answers line of sight queries with "nothing in the way", so distance,
// role and behaviour decide the outcome. A test sets up the surroundings first and then calls
// Update, since a scan sees what is there at that moment. The last test calls the answers to a
// shot and to being spoken to directly, without Update.
class GangsterClearSight : public ERouteFinder::ObstacleQueries {
public:
    bool FindFirstHit(const VisVector_cl&, const VisVector_cl&, int, int, uint32_t, Actor**, VisVector_cl*,
                      Actor*, Actor*) override {
        return false;
    }
};

class GangsterBehaviourTest : public PersonTest {
protected:
    void SetUp() override {
        PersonTest::SetUp();
        ERouteFinder::Get().SetObstacleQueries(&sight);
        StartGame();
    }
    // The route finder holds a plain pointer to the sight member, so it is cleared before the
    // fixture and that member go away.
    void TearDown() override {
        ERouteFinder::Get().SetObstacleQueries(nullptr);
        PersonTest::TearDown();
    }
    // Makes a person of the given role and enters it in the scene grid. The position and a box of
    // 40 by 40 by 180 units around it are set by hand before AddActor, so the grid gets an actor
    // whose bounds match its place.
    EPerson* Person(int32_t id, int role, float x, float y) {
        EPerson* p = Add(Proto(role), id);
        ESceneGrid& grid = scene->get()->GetGrid();
        p->SetPosition(x, y, 0);
        p->mBoxMin = VisVector_cl(x - 20, y - 20, 0);
        p->mBoxMax = VisVector_cl(x + 20, y + 20, 180);
        p->mBoxEmpty = false;
        grid.AddActor(p);
        return p;
    }
    // The behaviour is set on the role after the person is on the grid, but nothing acts on it
    // until a test calls Update.
    EPerson* Gangster(int32_t id, int32_t behaviour, float x = 0, float y = 0) {
        EPerson* g = Person(id, EPerson::kRoleGangster, x, y);
        Role(g).SetBehaviour(behaviour);
        Role(g).mCivilsFleeRange = 0.0f; // scaring is tested on its own
        return g;
    }
    static PersonRoleGangster& Role(EPerson* p) { return *static_cast<PersonRoleGangster*>(p->GetRole()); }
    // Lists the action names from the head of the list on, so the order can be compared as well. A
    // person without a list gives an empty vector.
    static std::vector<std::string> Actions(const EGenericObject* o) {
        std::vector<std::string> names;
        if (EActionList* list = o->GetActionList())
            for (auto* n = list->GetHead(); n; n = n->next) names.push_back(n->value->GetName());
        return names;
    }
    GangsterClearSight sight;
};

} // namespace

TEST_F(GangsterBehaviourTest, AGangsterThatCannotActDoesNothing) {
    struct Case {
        const char* what;
        void (*make)(EPerson*);
    } cases[] = {
        {"injured", [](EPerson* p) { p->mLifeState = EPerson::kInjured; }},
        {"transported", [](EPerson* p) { p->mTransportVehicleId = 9; }},
        {"in a vehicle", [](EPerson* p) { p->mInVehicle = 1; }},
        {"blocked", [](EPerson* p) { p->mTimedBlock = 1; }},
        {"physics", [](EPerson* p) { p->mPhysicsActive = true; }},
    };
    // Within reach of an armed gangster, so there would be something to shoot at. Without this
    // target an empty action list would prove nothing.
    Person(50, EPerson::kRoleSquad, 300, 0);
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EPerson* g = Gangster(id++, PersonRoleGangster::kAttackAll);
        g->mEquipment = 64;
        // The hindrance comes last, on a gangster that is otherwise ready: armed, set to attack
        // and with a target 300 units away.
        c.make(g);
        Role(g).Update();
        EXPECT_FALSE(g->HasActions());
    }
}

TEST_F(GangsterBehaviourTest, AnArmedGangsterShootsTheNearestTargetAndThePreferredOneWins) {
    EPerson* g = Gangster(1, PersonRoleGangster::kAttackAll);
    g->mEquipment = 64;
    EPerson* far = Person(10, EPerson::kRoleSquad, 600, 0);
    EPerson* near = Person(11, EPerson::kRoleCivilian, 300, 0);
    Person(12, EPerson::kRoleGangster, 100, 0); // no target for "Attack All"
    Role(g).Update();
    // The civilian at 300 units is nearer than the squad member at 600. The other gangster at 100
    // is nearer still but is passed over.
    EXPECT_EQ(g->mTargetObjectId, near->mID);
    EXPECT_EQ(Actions(g), (std::vector<std::string>{"EActionShoot", "EActionWait"}));
    EXPECT_FLOAT_EQ(Role(g).mShootCooldown, 3.0f);
    // The preferred target counts as nearest.
    g->ClearActions();
    // Naming the far person as preferred target turns the choice round: 600 units now win over
    // 300.
    Role(g).mTargetId = far->mID;
    Role(g).mShootCooldown = 0.0f;
    Role(g).Update();
    EXPECT_EQ(g->mTargetObjectId, far->mID);
    // Unarmed it draws first and waits longer before the next shot.
    g->ClearActions();
    // The cooldown still stands at 3.0 from the shot before, but the actions were cleared, and the
    // gangster shoots all the same. The new value of 4.0 shows that the unarmed case sets a longer
    // wait than the armed one.
    g->mEquipment = 0;
    Role(g).Update();
    EXPECT_FLOAT_EQ(Role(g).mShootCooldown, 4.0f);
    EXPECT_TRUE(g->HasAction("EActionShoot"));
}

TEST_F(GangsterBehaviourTest, TheCooldownRunsDownInAttackScansAndGatesTheNextShot) {
    EPerson* g = Gangster(1, PersonRoleGangster::kAttackAll);
    g->mEquipment = 64;
    Person(10, EPerson::kRoleSquad, 300, 0);
    Role(g).Update();
    ASSERT_TRUE(g->IsCurrentAction("EActionShoot"));
    const float step = GameState::Current()->GetStepTime();
    Role(g).Update();
    // One update takes one step off the 3.0 set by the first shot. A new shot would have put the
    // full 3.0 back.
    EXPECT_FLOAT_EQ(Role(g).mShootCooldown, 3.0f - step);
    // The two actions are the shot and the wait behind it, both from the first update.
    EXPECT_EQ(Actions(g).size(), 2u) << "a shot within the cooldown is left running";
    // The hostage guard leaves the cooldown alone.
    EPerson* guard = Gangster(2, PersonRoleGangster::kGuardHostage, 5000, 5000);
    Role(guard).mShootCooldown = 2.0f;
    Role(guard).Update();
    // Still 2.0 after an update, where an attack scan would have taken a step off.
    EXPECT_FLOAT_EQ(Role(guard).mShootCooldown, 2.0f);
}

TEST_F(GangsterBehaviourTest, AttackingTheActionForceIgnoresCivilTrafficAndVehiclesNearby) {
    EPerson* g = Gangster(1, PersonRoleGangster::kAttackActionForce);
    g->mEquipment = 64;
    Person(10, EPerson::kRoleCivilian, 200, 0);
    Role(g).Update();
    EXPECT_FALSE(g->HasAction("EActionShoot")) << "civilians are no target";
    // -1 means that no target was chosen, although a civilian stands 200 units away.
    EXPECT_EQ(g->mTargetObjectId, -1);
    Person(11, EPerson::kRoleSquad, 400, 0);
    Role(g).Update();
    // The squad member is taken at 400 units, twice as far as the civilian, so role comes before
    // distance here.
    EXPECT_EQ(g->mTargetObjectId, 11);
}

TEST_F(GangsterBehaviourTest, AHostageGuardWithHostagesButNoPoliceWaitsAndWithoutEitherFlees) {
    EPerson* g = Gangster(1, PersonRoleGangster::kGuardHostage);
    g->mEquipment = 64;
    EPerson* hostage = Person(10, EPerson::kRoleCivilian, 200, 0);
    // The civilian counts as a hostage through its behaviour, not through its role or any link to
    // this guard.
    static_cast<PersonRoleCivilian*>(hostage->GetRole())->SetBehaviour(PersonRoleCivilian::kHostage);
    Role(g).Update();
    EXPECT_FALSE(g->HasActions());
    EXPECT_FALSE(Role(g).mFleeing);
    // Placed 8000 units off on both axes, so that the hostage of the first guard is out of reach
    // and this one has nobody to guard.
    EPerson* alone = Gangster(2, PersonRoleGangster::kGuardHostage, 8000, 8000);
    alone->mEscapePathName = BLWString(u"away");
    Role(alone).Update();
    EXPECT_TRUE(Role(alone).mFleeing);
}

TEST_F(GangsterBehaviourTest, AHostageIsShotWhenThePoliceComeWithinShootingRange) {
    EPerson* g = Gangster(1, PersonRoleGangster::kGuardHostage);
    g->mEquipment = 64;
    // Ranges are given in steps of 50 units: 18 times 50 is 900. The officer at 500 units is
    // therefore within range.
    Role(g).mShootRange = 18.0f; // 900 units
    EPerson* hostage = Person(10, EPerson::kRoleCivilian, 100, 0);
    static_cast<PersonRoleCivilian*>(hostage->GetRole())->SetBehaviour(PersonRoleCivilian::kHostage);
    EPerson* officer = Person(11, EPerson::kRoleSquad, 500, 0);
    static_cast<PersonRoleSquad*>(officer->GetRole())->mSquadType = 2;
    Role(g).Update();
    // The target is the hostage, not the officer whose arrival sets off the shot.
    EXPECT_EQ(g->mTargetObjectId, hostage->mID);
    EXPECT_TRUE(g->HasAction("EActionShoot"));
}

TEST_F(GangsterBehaviourTest, CiviliansNearbyAreScaredButHostagesAndCivilianPosesScareNobody) {
    struct Case {
        int32_t behaviour;
        bool scares;
    } cases[] = {{PersonRoleGangster::kDoNothing, true},
                 {PersonRoleGangster::kCivilArmed, false},
                 {PersonRoleGangster::kCivilUnarmed, false}};
    float x = 0.0f;
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        EPerson* g = Gangster(id++, c.behaviour, x, 0);
        // Replaces the zero that Gangster() put in, which would keep the gangster from scaring
        // anybody.
        Role(g).mCivilsFleeRange = 10.0f; // 500 units
        EPerson* civilian = Person(id++, EPerson::kRoleCivilian, x + 250, 0);
        // Nearer to the gangster than the other civilian, 100 against 250 units, so the missing
        // danger record is due to its being a hostage and not to distance.
        EPerson* hostage = Person(id++, EPerson::kRoleCivilian, x + 100, 0);
        static_cast<PersonRoleCivilian*>(hostage->GetRole())->SetBehaviour(PersonRoleCivilian::kHostage);
        Role(g).Update();
        EXPECT_EQ(civilian->GetDangerRecordCount() > 0, c.scares);
        if (c.scares) {
            DangerRecord record;
            civilian->GetDangerRecord(0, record);
            EXPECT_EQ(record.mKind, 11);
            // 250 of the 500 units leave a strength of 50; the margin of 0.5 allows for small
            // differences in the measured distance.
            EXPECT_NEAR(record.mStrength, 50.0f, 0.5f) << "half the range away";
        }
        EXPECT_EQ(hostage->GetDangerRecordCount(), 0);
        // Moves the next case 5000 units on, ten times the flee range, so that persons of one case
        // do not disturb another.
        x += 5000.0f;
    }
}

TEST_F(GangsterBehaviourTest, TheResetCodeCalmsTheGangster) {
    // kMaxBehaviour is used here as a command to reset, not as a way of acting.
    EPerson* g = Gangster(1, PersonRoleGangster::kMaxBehaviour);
    g->mFleeStrength = 70.0f;
    Role(g).mFleeing = true;
    g->mDangerRecords.resize(2);
    g->mDangerRecords[0].mStrength = 30.0f;
    g->mDangerRecords[1].mStrength = 40.0f;
    Role(g).Update();
    EXPECT_FLOAT_EQ(g->mFleeStrength, 0.0f);
    EXPECT_FALSE(Role(g).mFleeing);
    // The reset does not wipe the danger records: the first keeps its 30, while the second goes
    // from 40 to 0.
    EXPECT_FLOAT_EQ(g->mDangerRecords[0].mStrength, 30.0f);
    EXPECT_FLOAT_EQ(g->mDangerRecords[1].mStrength, 0.0f);
}

TEST_F(GangsterBehaviourTest, TheResetCodeSetsAnIdleGangsterOnHisStandardPathAtItsOwnSpeed) {
    auto* way = scene->get()->CreatePath();
    way->mName = u"way";
    way->mPoints.AddPoint(VisVector_cl(0, 0, 0), false); // both lanes, or it is dropped
    way->mPoints.AddPoint(VisVector_cl(3000, 0, 0), false);
    way->Refresh(true);
    // Differs from the speeds a gangster brings along only if the path hands it over, which the
    // check on mPathSpeed at the end relies on.
    way->mTravelSpeed = 3.0f;
    struct Case {
        const char16_t* standard;
        bool busy;
        bool walks;
    } cases[] = {
        {u"way", false, true}, {u"way", true, false}, {u"", false, false}, {u"nowhere", false, false}};
    int32_t id = 10;
    for (const Case& c : cases) {
        EPerson* g = Gangster(id++, PersonRoleGangster::kMaxBehaviour);
        g->mStandardPathName = c.standard;
        // A waiting action is enough to make the gangster busy, and then the reset leaves him
        // where he is although the path exists.
        if (c.busy) g->PushActionWait(0, 5.0f);
        Role(g).Update();
        // Compares two truth values, so a row fails both when a path is missing and when one is
        // taken that should not be.
        EXPECT_EQ(g->mPath == way, c.walks)
            << BLWString(c.standard).ToNarrow().GetText() << " busy " << c.busy;
        if (c.walks) EXPECT_FLOAT_EQ(g->mPathSpeed, 3.0f) << "the way's own speed";
    }
}

// A hidden gangster (in a car, taken off the map) walks no path, whichever behaviour would
// set him on his own: hidden, he has no place on the router's grid, and the path refused
// him with a warning. Shown again, he takes it up.
TEST_F(GangsterBehaviourTest, AHiddenGangsterIsSetOnNoPathUntilHeShows) {
    auto* way = scene->get()->CreatePath();
    way->mName = u"way";
    way->mPoints.AddPoint(VisVector_cl(0, 0, 0), false);
    way->mPoints.AddPoint(VisVector_cl(3000, 0, 0), false);
    way->Refresh(true);
    int32_t id = 30;
    for (int32_t behaviour :
         {int32_t(PersonRoleGangster::kMaxBehaviour), int32_t(PersonRoleGangster::kAttackAll),
          int32_t(PersonRoleGangster::kGuardPassage)}) {
        EPerson* g = Gangster(id++, behaviour, 20000, 20000); // nobody in reach to attack
        g->mStandardPathName = u"way";
        g->Hide();
        // Emptied before the update, so that a line found afterwards can come from this update
        // alone.
        GetConsole()->Clear();
        Role(g).Update();
        EXPECT_EQ(g->mPath, nullptr) << behaviour;
        EXPECT_EQ(scenetest::LastConsoleLine(), "") << behaviour;
        g->Show();
        // Nothing but Show() lies between the two updates. The one made while hidden must
        // therefore not use up the wish to walk, not even for the reset code.
        Role(g).Update();
        EXPECT_EQ(g->mPath, way) << behaviour << " shown again";
    }
}

TEST_F(GangsterBehaviourTest, StonesHitEveryQualifyingTargetInOneStep) {
    EPerson* g = Gangster(1, PersonRoleGangster::kThrowStones);
    EPerson* a = Person(10, EPerson::kRoleSquad, 300, 0);
    EPerson* b = Person(11, EPerson::kRoleSquad, 500, 0);
    EPerson* civilian = Person(12, EPerson::kRoleCivilian, 400, 0);
    // One value serves all three persons, so the test counts on squad members and civilians
    // starting with the same health.
    const float before = a->mHealth;
    // A single update has to reach both squad members, at 300 and at 500 units; stones are not
    // aimed at the nearest one alone.
    Role(g).Update();
    EXPECT_LT(a->mHealth, before);
    EXPECT_LT(b->mHealth, before);
    EXPECT_FLOAT_EQ(civilian->mHealth, before) << "civilians are spared";
    int turns = 0;
    for (const std::string& name : Actions(g)) turns += name == "EActionTurnTo";
    EXPECT_EQ(turns, 1) << "each turn interrupts the one before";
    // While it waits after the throw nothing more happens.
    g->ClearActions();
    // The wait is now the only action, standing for the pause after a throw. The second update
    // must leave the health of the first target as it is.
    g->PushActionWait(0, 5.0f);
    const float after = a->mHealth;
    Role(g).Update();
    EXPECT_FLOAT_EQ(a->mHealth, after);
}

TEST_F(GangsterBehaviourTest, OnlyASquadShooterOrASpeakerMakesTheGangsterWantToFlee) {
    EPerson* g = Gangster(1, PersonRoleGangster::kCivilArmed);
    g->mEquipment = 64;
    EPerson* civilian = Person(10, EPerson::kRoleCivilian, 200, 0);
    // The answer is true for the civilian and for the officer alike, so it does not say whether
    // the gangster wants to flee; mFleeRequested does.
    EXPECT_TRUE(Role(g).OnShotAt(civilian));
    EXPECT_FALSE(Role(g).mFleeRequested);
    EXPECT_FALSE(g->HasActions());
    EPerson* officer = Person(11, EPerson::kRoleSquad, 200, 0);
    EXPECT_TRUE(Role(g).OnShotAt(officer));
    EXPECT_TRUE(Role(g).mFleeRequested);
    EXPECT_TRUE(g->HasAction("EActionShoot")) << "a found-out civil armed shoots back";
    EPerson* other = Gangster(2, PersonRoleGangster::kDoNothing, 3000, 0);
    // Being spoken to raises the same flee request as a shot from the squad, but this gangster
    // does not shoot in return.
    EXPECT_TRUE(Role(other).OnTalkedTo(officer));
    EXPECT_TRUE(Role(other).mFleeRequested);
    EXPECT_FALSE(other->HasAction("EActionShoot"));
}
