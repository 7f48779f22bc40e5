// The gangster's services: whom it may attack and see, flee requests and its one notice
// to the mission.

#include "Game/persons/PersonRoleGangster.h"
#include "Game/routefinder/ERouteFinder.h"
#include "tests/Game/persons/persontestutil.h"

#include <cmath>

using persontest::PersonTest;

namespace {

// Everything in the line of sight hits when blocked is set; the calls are kept.
class PersonGangsterSight : public ERouteFinder::ObstacleQueries {
public:
    bool blocked = false;
    // The arguments of one line of sight query. The start and end points are not kept, so a test
    // cannot check them from here.
    struct Call {
        int unitClass, mode;
        uint32_t mask;
        Actor *ignored, *secondIgnored;
    };
    std::vector<Call> calls;
    bool FindFirstHit(const VisVector_cl&, const VisVector_cl&, int unitClass, int mode, uint32_t mask,
                      Actor**, VisVector_cl*, Actor* ignored, Actor* secondIgnored) override {
        // Recorded before the answer, so blocked queries are kept too. The two output pointers are
        // never written: a caller gets a yes or no, but no actor and no hit point.
        calls.push_back({unitClass, mode, mask, ignored, secondIgnored});
        return blocked;
    }
};

class PersonGangsterMission : public persontest::HookLog {
public:
    // Writes one line for a call, for example "51 8" for the person with id 8. The test compares
    // the whole log, so a second call would show as an extra entry.
    void OnRoleStarted(EPerson* p) override { log.push_back("51 " + std::to_string(p->mID)); }
};

class PersonGangsterTest : public PersonTest {
protected:
    void SetUp() override {
        PersonTest::SetUp();
        ERouteFinder::Get().SetObstacleQueries(&sight);
    }
    // The route finder and the running mission hold plain pointers to objects of this fixture.
    // Both are cleared before those objects go, the mission's before the reset that deletes it;
    // otherwise they would point at freed memory. The base class is torn down last.
    void TearDown() override {
        ERouteFinder::Get().SetObstacleQueries(nullptr);
        SetRunningMission(nullptr);
        gangsterMission.reset();
        PersonTest::TearDown();
    }
    // The cast is unchecked, so the person must have been made with the gangster role.
    PersonRoleGangster& Role(EPerson* p) { return *static_cast<PersonRoleGangster*>(p->GetRole()); }
    PersonGangsterSight sight;
    std::unique_ptr<PersonGangsterMission> gangsterMission;
};

} // namespace

// The angle is the full width of the view. With 90 there are 45 degrees on either side, so 44 is
// seen and 46 is not. With 360 the half is 180: -179 is still seen, but 180 itself is not.
TEST_F(PersonGangsterTest, SightCoversHalfTheAngleEachSideAndNeverExactlyBehind) {
    EPerson* g = Add(Proto(EPerson::kRoleGangster), 1);
    g->SetPosition(0, 0, 0); // facing +x
    EPerson* other = Add(Proto(EPerson::kRoleCivilian), 2);
    struct Case {
        float sightAngle;
        float degrees;
        bool seen;
    } cases[] = {
        {360.0f, 0.0f, true},    {360.0f, 90.0f, true},  {360.0f, -179.0f, true},
        {360.0f, 180.0f, false}, {90.0f, 44.0f, true},   {90.0f, -44.0f, true},
        {90.0f, 46.0f, false},   {90.0f, -46.0f, false}, {90.0f, 120.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sightAngle) + " " + std::to_string(c.degrees));
        Role(g).mSightAngle = c.sightAngle;
        const float r = c.degrees * 3.14159265f / 180.0f;
        // Puts the other person on a circle of 500 units around the gangster at the origin; 90
        // degrees, for example, gives about (0, 500). The distance stays the same, so the angle
        // decides.
        other->SetPosition(500.0f * std::cos(r), 500.0f * std::sin(r), 0);
        EXPECT_EQ(Role(g).CanSee(other), c.seen);
    }
    // The line of sight: class 17, mode 0, mask 0x205E, skipping both.
    sight.calls.clear();
    Role(g).mSightAngle = 360.0f;
    other->SetPosition(300, 0, 0);
    EXPECT_TRUE(Role(g).CanSee(other));
    ASSERT_EQ(sight.calls.size(), 1u);
    EXPECT_EQ(sight.calls[0].unitClass, 17);
    EXPECT_EQ(sight.calls[0].mode, 0);
    EXPECT_EQ(sight.calls[0].mask, 0x205Eu);
    EXPECT_EQ(sight.calls[0].ignored, g);
    EXPECT_EQ(sight.calls[0].secondIgnored, other);
    sight.blocked = true;
    EXPECT_FALSE(Role(g).CanSee(other)) << "an obstacle hides it";
    EXPECT_FALSE(Role(g).CanSee(nullptr));
}

TEST_F(PersonGangsterTest, NegotiatorsAreNoTargetsUnlessTheGangsterAttacksThem) {
    EPerson* g = Add(Proto(EPerson::kRoleGangster), 1);
    // Apart from the ids, the two squad persons differ in the "Negotiate" entry alone, so the
    // refusal must come from it.
    EPerson* negotiator = Add(Proto(EPerson::kRoleSquad, {"Negotiate"}), 2);
    EPerson* officer = Add(Proto(EPerson::kRoleSquad), 3);
    EXPECT_FALSE(Role(g).CanAttack(negotiator));
    EXPECT_TRUE(Role(g).CanAttack(officer));
    Role(g).mAttacksNegotiators = true;
    EXPECT_TRUE(Role(g).CanAttack(negotiator));
}

TEST_F(PersonGangsterTest, AFleeRequestMakesTheGangsterFleeAndTakingItForgetsIt) {
    EPerson* g = Add(Proto(EPerson::kRoleGangster), 1);
    PersonRoleGangster& role = Role(g);
    EXPECT_FALSE(role.FleeIfRequested());
    EXPECT_FALSE(role.mFleeing);
    role.mFleeRequested = true;
    // The return value is false with and without a request. What the request changes is mFleeing,
    // and the call leaves the request itself standing.
    EXPECT_FALSE(role.FleeIfRequested());
    EXPECT_TRUE(role.mFleeing);
    EXPECT_TRUE(role.mFleeRequested) << "kept until taken";
    EXPECT_TRUE(role.TakeFleeRequest());
    EXPECT_FALSE(role.mFleeRequested);
    // The result therefore does not tell whether a request was waiting; a caller who needs to know
    // must look at mFleeRequested first.
    EXPECT_TRUE(role.TakeFleeRequest()) << "true without a request too";
}

TEST_F(PersonGangsterTest, TheMissionHearsOnceThatAGangsterNoticedTheSquad) {
    StartGame();
    gangsterMission = std::make_unique<PersonGangsterMission>();
    SetRunningMission(gangsterMission.get());
    EPerson* g = Add(Proto(EPerson::kRoleGangster), 8);
    EXPECT_TRUE(Role(g).NotifyMissionOnce());
    // The second call also returns true, although the mission is not told again. The single log
    // entry shows that, not the result.
    EXPECT_TRUE(Role(g).NotifyMissionOnce());
    EXPECT_EQ(gangsterMission->log, (std::vector<std::string>{"51 8"}));
    EXPECT_TRUE(Role(g).mMissionNotified);
}

TEST_F(PersonGangsterTest, AShotTraceNeedsBothEnds) {
    EPerson* g = Add(Proto(EPerson::kRoleGangster), 1);
    // A missing target and a missing shooter both end in null, so a caller may pass either without
    // a check of its own.
    EXPECT_EQ(PersonRoleGangster::TraceShot(g, nullptr), nullptr);
    EXPECT_EQ(PersonRoleGangster::TraceShot(nullptr, g), nullptr);
}
