// Leading and halting: who is recruited and how often, which actors ahead are asked to
// stop and how strongly, the facing against the traffic, the mission's veto, the
// radius and modes that collect nothing, and the saved form.

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/person/Leading.h"
#include "Game/common/Rotation.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/shapes/path.h"
#include "re_dodeziz/geometry.h"
#include "tests/Game/actions/person/personactiontest.h"
#include "tests/Game/actions/routefake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Records the halt questions and answers them; counts the vehicles asked to stop.
class HaltMission : public EMission {
public:
    // The question is noted before it is answered, so a refused one counts too, and the list shows
    // how far a step came.
    bool MayHaltPerson(EPerson*, EGenericObject* object) override {
        asked.push_back(object->mID);
        return allow;
    }
    // The same call also reports other kinds of hit; only kind 4 is the request to stop.
    void OnVehicleHit(EVehicle* vehicle, EGenericObject*, int kind) override {
        if (kind == 4) stopped.push_back(vehicle->mID);
    }
    bool allow = true;
    std::vector<int32_t> asked, stopped;
};

class LeadingTest : public personactiontest::PersonActionTest {
protected:
    // The base goes first, then the router, and the mission is made the running one last, when the
    // rest is in place.
    void SetUp() override {
        PersonActionTest::SetUp();
        router = std::make_unique<actiontest::FakeRouter>();
        SetRunningMission(&mission);
    }
    void TearDown() override {
        // The mission is taken out before anything else goes, so nothing can ask it while the
        // router and the scene are being taken down.
        SetRunningMission(nullptr);
        router.reset();
        PersonActionTest::TearDown();
    }
    // Faces along +x unless turned.
    EPerson* Officer(float x = 0, float y = 0) {
        // The id is fixed at 1, so a test can have one officer, and all other actors need
        // different ids.
        EPerson* p = Person(1, EPerson::kRoleSquad, x, y);
        NameAnimations(p, {"stopvehicle", "stopperson", "idle"});
        return p;
    }
    // The heading is in degrees, counted from +x towards +y; the type picks the prototype and so
    // the kind of vehicle.
    EVehicle* Car(int32_t id, float x, float y, float headingDegrees, int type = 0) {
        EVehicle* v = AddVehicle(VProto(type), id);
        VisMatrix3x3_cl r;
        SetRotationMatrixZ(r, headingDegrees * 3.14159265f / 180.0f);
        v->SetRotation(r);
        Place(v, x, y);
        return v;
    }
    // The order of the nodes is the direction the path runs in. The last argument marks it as a
    // traffic lane, which weighs more when the officer looks for a path to face.
    EPath* AddPath(int32_t id, std::initializer_list<VisVector_cl> nodes, bool spawn) {
        auto* path = new EPath();
        path->mID = id;
        path->mPreferred = spawn;
        for (const VisVector_cl& n : nodes) path->GetNodeSet().AddPoint(n.x, n.y, n.z, false);
        return static_cast<EPath*>(scene->get()->AddActor(path, false));
    }
    // The first column of the rotation is the facing. The result lies between -180 and 180, so
    // west can come out with either sign.
    static float Heading(const EGenericObject* o) {
        const VisVector_cl f = o->GetRotation().GetColumn(0);
        return std::atan2(f.y, f.x) * 180.0f / 3.14159265f;
    }

    HaltMission mission;
    std::unique_ptr<actiontest::FakeRouter> router;
};

// Four persons stand 200 away on the four sides, so distance cannot be what tells them apart; only
// the sixth is out of reach.
TEST_F(LeadingTest, ALeaderRecruitsEachNearbyCivilianOnceAndNeverZombiesSquadOrGangsters) {
    EPerson* leader = Person(1, EPerson::kRoleSquad, 0, 0);
    EPerson* civilian = Person(2, EPerson::kRoleCivilian, 200, 0);
    EPerson* zombie = Person(3, EPerson::kRoleCivilian, 0, 200);
    // A zombie still has the civilian role, so the role alone would let it in; it is the behaviour
    // that keeps it out.
    zombie->SetBehaviour(PersonRoleCivilian::kZombie);
    EPerson* squad = Person(4, EPerson::kRoleSquad, -200, 0);
    EPerson* gangster = Person(5, EPerson::kRoleGangster, 0, -200);
    EPerson* far = Person(6, EPerson::kRoleCivilian, 2000, 0);

    // Init runs on the new action during the push; if it says no, the result is null.
    ASSERT_NE(PushActionWith<EActionFollow>(*leader, kPushAppend, PushPhysics::kRefuse,
                                            [&](EActionFollow& a) { return a.Init(leader); }),
              nullptr);
    EXPECT_EQ(Step(leader), kActionContinue);
    EXPECT_EQ(civilian->GetFollowTarget(), leader->mID);
    auto* walk = dynamic_cast<EActionFindPath*>(civilian->GetActionList()->GetFirst());
    ASSERT_NE(walk, nullptr) << "walks up to its leader";
    EXPECT_EQ(civilian->GetActionCount(), 1);
    for (EPerson* p : {zombie, squad, gangster, far}) {
        EXPECT_EQ(p->GetFollowTarget(), -1) << p->mID;
        EXPECT_FALSE(p->HasActions()) << p->mID;
    }
    // Already following: nothing pushed again, also after its walk ended.
    civilian->GetActionList()->Clear();
    EXPECT_EQ(Step(leader), kActionContinue);
    // The follow target decides, not the action list: the civilian stands idle here and is still
    // left alone, because it already names this leader.
    EXPECT_FALSE(civilian->HasActions());
    // Another leader in between: recruited again.
    civilian->SetFollowTarget(99);
    Step(leader);
    // No actor has the id 99. Any target other than the leader itself is enough to be recruited
    // again.
    EXPECT_EQ(civilian->GetFollowTarget(), leader->mID);
    EXPECT_TRUE(civilian->HasActions());

    EVehicle* car = Car(20, 0, 0, 0);
    EActionFollow refused;
    EXPECT_FALSE(refused.Init(car)) << "only persons lead";
}

TEST_F(LeadingTest, PersonsAheadAreAskedToStopLessTheFartherTheyStand) {
    // The officer faces +x at the origin. The amount is 300 x (1 - distance / radius) squared, so
    // half the radius leaves a quarter.
    EPerson* officer = Officer();
    struct Row {
        float x, y;
        float amount; // -1: not asked
    } rows[] = {
        {0, 0, -1},      // stands on the officer: no direction, not ahead
        {125, 0, 75},    // (1 - 0.5)^2 x 300
        {50, 0, 192},    // (1 - 0.2)^2 x 300
        {-100, 0, -1},   // behind
        {100, 100, -1},  // 45 degrees off: 135 between facing and the way back, ahead
        {20, 120, -1},   // nearly beside: 99 degrees, not ahead
        {240, 0, 0.48f}, // near the radius
    };
    // Fills in the -1 left in the row above: the distance is about 141.4, the share left 0.434,
    // its square 0.189 and the amount about 56.6.
    rows[4].amount =
        300.0f * (1.0f - std::sqrt(2.0f) * 100.0f / 250.0f) * (1.0f - std::sqrt(2.0f) * 100.0f / 250.0f);
    std::vector<EPerson*> people;
    int32_t id = 10;
    for (const Row& r : rows) people.push_back(Person(id++, EPerson::kRoleCivilian, r.x, r.y));
    ASSERT_NE(officer->PushActionHalt(kPushAppend, 250.0f, EActionHalt::kHaltPersons), nullptr);
    EXPECT_EQ(Step(officer), kActionContinue);
    EXPECT_STREQ(Playing(officer), "stopperson");
    for (size_t i = 0; i < people.size(); ++i) {
        SCOPED_TRACE(i);
        if (rows[i].amount < 0) {
            // Somebody who was not asked keeps -1, the value before any request.
            EXPECT_EQ(people[i]->mLastHurtSource, -1);
        } else {
            // The request travels as a hurt of kind 4 with the officer as its source, the same
            // kind that the vehicles report to the mission.
            EXPECT_EQ(people[i]->mLastHurtKind, 4);
            EXPECT_NEAR(people[i]->mLastHurtAmount, rows[i].amount, 0.05f);
            EXPECT_EQ(people[i]->mLastHurtSource, officer->mID);
        }
    }
    EXPECT_EQ(officer->mEquipment, 0) << "the vehicle sign only for vehicles";
}

TEST_F(LeadingTest, OnlyOncomingVehiclesAheadAreHaltedAndNeverAGetawayCar) {
    EPerson* officer = Officer();
    // What counts is the angle between the two facings, whatever its sign: 125 is enough and 119
    // is not, so the limit lies between them. The last row repeats the first with another type, so
    // only the type can make the difference.
    struct Row {
        float x, y, heading;
        int type;
        bool stopped;
    } rows[] = {
        {200, 0, 180, 0, true},   // coming straight at the officer
        {200, 0, 0, 0, false},    // driving away
        {200, 0, 90, 0, false},   // passing sideways
        {200, 0, 125, 0, true},   // 125 degrees between the facings: coming on
        {200, 0, -119, 0, false}, // 119 degrees: not
        {-200, 0, 0, 0, false},   // behind the officer, coming towards it
        {200, 0, 180, 28, false}, // a getaway car
    };
    int32_t id = 20;
    // All seven are there at once, with ids 20 to 26, some of them in the same spot; each has to
    // be judged by itself.
    for (const Row& r : rows) Car(id++, r.x, r.y, r.heading, r.type);
    ASSERT_NE(officer->PushActionHalt(kPushAppend, 250.0f, EActionHalt::kHaltVehicles), nullptr);
    Step(officer);
    EXPECT_STREQ(Playing(officer), "stopvehicle");
    EXPECT_EQ(officer->mEquipment, 0x1000);
    std::vector<int32_t> expected;
    // Gives 20 and 23, the ids of the two rows marked as stopped.
    for (size_t i = 0; i < std::size(rows); ++i)
        if (rows[i].stopped) expected.push_back(20 + int32_t(i));
    // The order in which the vehicles are found is not part of the rule, so it is sorted away.
    std::sort(mission.stopped.begin(), mission.stopped.end());
    EXPECT_EQ(mission.stopped, expected);
}

TEST_F(LeadingTest, TheMissionsVetoEndsTheStepAndIsAskedAgainNextStep) {
    EPerson* officer = Officer();
    Person(10, EPerson::kRoleCivilian, 100, 0);
    Person(11, EPerson::kRoleCivilian, 150, 0);
    ASSERT_NE(officer->PushActionHalt(kPushAppend, 250.0f, EActionHalt::kHaltPersons), nullptr);
    // Both persons are in reach and ahead, so without the veto there would be two questions.
    mission.allow = false;
    Step(officer);
    EXPECT_EQ(mission.asked.size(), 1u) << "the first no ends the step";
    mission.allow = true;
    mission.asked.clear();
    // The halt is still in the list after the refusal, so a changed answer takes effect without a
    // new push.
    Step(officer);
    EXPECT_EQ(mission.asked.size(), 2u) << "asked again next step";
}

TEST_F(LeadingTest, AHaltingOfficerFacesAgainstTheNearestTrafficPath) {
    // A traffic lane 1000 away running east, an ordinary path 200 away running north.
    AddPath(70, {VisVector_cl(-2000, 1000, 0), VisVector_cl(0, 1000, 0), VisVector_cl(2000, 1000, 0)}, true);
    // At 200 against 1000 it is five times nearer than the lane, and that is not yet enough to win
    // over it.
    EPath* plain =
        AddPath(71, {VisVector_cl(200, -1000, 0), VisVector_cl(200, 0, 0), VisVector_cl(200, 500, 0)}, false);
    EPerson* officer = Officer();
    ASSERT_NE(officer->PushActionHalt(kPushAppend, 250.0f, EActionHalt::kHaltVehicles), nullptr);
    Step(officer);
    // The lane runs east, so against it is 180 or -180; the absolute value accepts both.
    EXPECT_NEAR(std::fabs(Heading(officer)), 180.0f, 0.01f) << "looks west, into the oncoming traffic";

    // Ten times nearer, the ordinary path wins; a Backward one is faced along.
    plain->GetNodeSet().Clear();
    // Moved to 90 away, about eleven times nearer than the lane, and still running north.
    for (float y : {-1000.0f, 0.0f, 500.0f}) plain->GetNodeSet().AddPoint(90.0f, y, 0.0f, false);
    // The path is looked for again in each step, so the running halt takes up the moved nodes
    // without a new push.
    Step(officer);
    // Against a path running north means looking south, -90.
    EXPECT_NEAR(Heading(officer), -90.0f, 0.01f);
    plain->mPathType = EPath::kBackward;
    Step(officer);
    EXPECT_NEAR(Heading(officer), 90.0f, 0.01f);
}

// The person stands 100 ahead and would be asked with a radius of 250 in mode 0. The first row has
// a good radius and the other two a good mode, so each row has one reason only to collect nobody.
TEST_F(LeadingTest, HaltModesBeyondTwoAndRadiiOfZeroCollectNothing) {
    EPerson* officer = Officer();
    EPerson* near = Person(10, EPerson::kRoleCivilian, 100, 0);
    struct Row {
        float radius;
        int32_t mode;
        const char* pose;
    } rows[] = {{250.0f, 3, nullptr}, {0.0f, 0, "stopperson"}, {-5.0f, 2, "stopvehicle"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        officer->GetActionList()->Clear();
        // The pose of the round before would otherwise still be there, and a missing one could
        // pass as shown.
        officer->mAnimationName = BLString("");
        ASSERT_NE(officer->PushActionHalt(kPushAppend, r.radius, r.mode), nullptr);
        // Finding nobody does not end the halt; it goes on until something else takes it out of
        // the list.
        EXPECT_EQ(Step(officer), kActionContinue);
        EXPECT_EQ(near->mLastHurtSource, -1);
        // An unknown mode plays nothing, so the name stays as empty as it was set above.
        EXPECT_STREQ(Playing(officer), r.pose ? r.pose : "");
    }
}

TEST_F(LeadingTest, TheHaltsSavedFormIsItsTwentyOneBytes) {
    EPerson* officer = Officer(10, 20);
    auto* halt = static_cast<EActionHalt*>(officer->PushActionHalt(kPushAppend, 300.0f, 1));
    ASSERT_NE(halt, nullptr);
    EActionInfo info;
    halt->GetInfo(info);
    EXPECT_FLOAT_EQ(info.Data0.GetFloat(), 300.0f);
    // The qualified call writes only the base part, past the override, so the difference of both
    // sizes is what the halt adds.
    const auto bytesOf = [](EActionHalt& a, bool baseOnly) {
        return worldtest::StoredBytes([&](EArchive& out) {
            if (baseOnly)
                a.EAction::SerializeTo(out);
            else
                a.SerializeTo(out);
        });
    };
    const std::vector<uint8_t> bytes = bytesOf(*halt, false);
    EXPECT_EQ(bytes.size() - bytesOf(*halt, true).size(), 21u);
    EActionHalt back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(bytesOf(back, false), bytes);
    // The place where the officer stood at the push is saved with the halt.
    EXPECT_FLOAT_EQ(back.mOrigin.x, 10.0f);
    EXPECT_EQ(back.mHaltMode, 1);
    const std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
    EActionHalt damaged;
    EXPECT_FALSE(worldtest::ReadStored(shorter, [&](EArchive& in) { return damaged.SerializeFrom(in); }));

    EActionFollow follow;
    ASSERT_TRUE(follow.Init(officer));
    // Following adds no bytes of its own: its saved form is as long as that of the base.
    EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { follow.SerializeTo(out); }).size(),
              worldtest::StoredBytes([&](EArchive& out) { follow.EAction::SerializeTo(out); }).size());
}

} // namespace
