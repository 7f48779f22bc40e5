// Contact reports, joints and the validity rules of descriptions.
#include "fixture.h"

#include <cmath>

using namespace nxtest;

namespace {

// The whole fall happens in the constructor, so a test finds the finished list of reports in
// w.recorder.
struct Drop {
    World w;
    NxActor* ground;
    NxActor* box;
    // A 1 kg box falls 0.5 m: about 3.8 m/s at impact.
    explicit Drop(NxU32 flags, float threshold = NX_MAX_F32) {
        ground = w.ground();
        // The box reaches 0.5 m to each side of its centre at height 1, which leaves a gap of 0.5
        // m. With a weight of 14.7 N per kg the impact speed is sqrt(2 * 14.7 * 0.5), about 3.8
        // m/s.
        box = w.box({0, 0, 1.0f}, {0.5f, 0.5f, 0.5f}, 1);
        // Flags and threshold have to be in place before the first step, or the impact could pass
        // unreported.
        box->setContactReportFlags(flags);
        box->setContactReportThreshold(threshold);
        w.step(90);
    }
};

} // namespace

TEST(NxContactTest, StartTouchReportsOncePerTouchWithForceNormalAndPoint) {
    Drop d(NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_FORCES);
    // The box rests on the ground for the remaining steps, but a lasting touch adds no further
    // start report.
    ASSERT_EQ(d.w.recorder.records.size(), 1u);
    const ContactRecord& r = d.w.recorder.records[0];
    EXPECT_EQ(r.events, NX_NOTIFY_ON_START_TOUCH);
    // The ground was made first, so it is actor 0; the force on it points down.
    EXPECT_EQ(r.actors[0], d.ground);
    EXPECT_EQ(r.actors[1], d.box);
    EXPECT_LT(r.sumNormalForce.z, -kG); // an impact, more than the box's weight
    // Only the axis of the normal is checked; its sign is left open.
    EXPECT_NEAR(std::fabs(r.firstNormal.z), 1, 1e-3f);
    EXPECT_GE(r.numPoints, 1u);
    EXPECT_NEAR(r.firstPoint.z, 0, 0.05f); // the impact sinks in a little
    // The box is 0.5 m wide to each side of x = 0, so a contact point must lie within that, plus 1
    // cm.
    EXPECT_LE(std::fabs(r.firstPoint.x), 0.51f);
    EXPECT_FALSE(r.deleted[0] || r.deleted[1]);
}

TEST(NxContactTest, ReportFlagsAndForceThresholdDecideWhatIsReported) {
    struct Case {
        NxU32 flags;
        float threshold;
        size_t reports;
        NxU32 events;
    };
    const Case cases[] = {
        {NX_IGNORE_PAIR, NX_MAX_F32, 0, 0},
        {0, NX_MAX_F32, 0, 0},
        {NX_NOTIFY_FORCES | NX_NOTIFY_ON_START_TOUCH_FORCE_THRESHOLD, 1e6f, 0, 0},
        // The impact exceeds 100 N, the resting weight of 14.7 N does not.
        {NX_NOTIFY_FORCES | NX_NOTIFY_ON_START_TOUCH_FORCE_THRESHOLD, 100, 1,
         NX_NOTIFY_ON_START_TOUCH_FORCE_THRESHOLD},
        // Above 1 N from the first touch on: reported once, at the start.
        {NX_NOTIFY_FORCES | NX_NOTIFY_ON_START_TOUCH_FORCE_THRESHOLD, 1, 1,
         NX_NOTIFY_ON_START_TOUCH_FORCE_THRESHOLD},
    };
    for (const Case& c : cases) {
        // Each case gets a world of its own, so the reports of one do not count for the next.
        Drop d(c.flags, c.threshold);
        ASSERT_EQ(d.w.recorder.records.size(), c.reports) << c.flags << " " << c.threshold;
        // Without a report there is no first record to look at.
        if (c.reports) {
            EXPECT_EQ(d.w.recorder.records[0].events, c.events);
            EXPECT_GT(d.w.recorder.records[0].sumNormalForce.magnitude(), c.threshold);
        }
    }
}

TEST(NxContactTest, OneReportingActorIsEnoughEvenIfTheOtherIgnores) {
    World w;
    NxActor* ground = w.ground();
    // The ground's wish to ignore the pair does not silence the box, which asks for reports
    // itself.
    ground->setContactReportFlags(NX_IGNORE_PAIR);
    NxActor* box = w.box({0, 0, 1.0f}, {0.5f, 0.5f, 0.5f}, 1);
    box->setContactReportFlags(NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_FORCES);
    w.step(60);
    EXPECT_EQ(w.recorder.records.size(), 1u);
}

TEST(NxContactTest, TouchAndEndTouchFollowThePair) {
    World w;
    w.ground();
    NxActor* box = w.box({0, 0, 1.0f}, {0.5f, 0.5f, 0.5f}, 1);
    box->setContactReportFlags(NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH);
    w.step(60);
    ASSERT_EQ(w.recorder.records.size(), 1u);
    // Thrown upwards at 8 m/s the box leaves the ground. Ten steps are few enough that it has not
    // landed again, which would add a third record.
    box->setLinearVelocity({0, 0, 8});
    w.step(10);
    ASSERT_EQ(w.recorder.records.size(), 2u);
    EXPECT_EQ(w.recorder.records[1].events, NX_NOTIFY_ON_END_TOUCH);
    EXPECT_EQ(w.recorder.records[0].sumNormalForce.magnitude(), 0); // no forces asked for
}

TEST(NxContactTest, ActorReleasedByAnEarlierReportIsFlaggedDeleted) {
    // Releases an actor from inside the callback. It reads the deleted flag first, so an actor
    // already gone is neither used nor released a second time.
    struct Releaser : NxUserContactReport {
        NxScene* scene = nullptr;
        std::vector<bool> deleted;
        void onContactNotify(NxContactPair& pair, NxU32) override {
            deleted.push_back(pair.isDeletedActor[0] || pair.isDeletedActor[1]);
            if (!pair.isDeletedActor[1]) scene->releaseActor(*pair.actors[1]);
        }
    } rel;
    // Declared after rel, so the world is destroyed first and never holds a pointer to a dead
    // report object.
    World w;
    w.scene->setUserContactReport(&rel);
    // Must be set before the first step, as the callback releases actors through it.
    rel.scene = w.scene;
    NxActor* ground = w.ground();
    ground->setContactReportFlags(NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_TOUCH);
    // Two boxes on the ground at once, then one report each; the first releases the
    // ground's partner only, so nothing reported later is stale.
    w.box({-2, 0, 0.5f}, {0.5f, 0.5f, 0.5f}, 1);
    w.box({2, 0, 0.5f}, {0.5f, 0.5f, 0.5f}, 1);
    w.step(3);
    ASSERT_GE(rel.deleted.size(), 2u);
    // The ground was made first and so is actor 0 of both pairs; both boxes, as actor 1, are
    // released and the ground alone remains.
    EXPECT_EQ(w.scene->getNbActors(), 1u);
}

// ---------------------------------------------------------------------------------------

namespace {

// Two bars side by side along x joined at x = 0 by a hinge about y; gravity turns the
// free bar about the hinge.
struct Hinge {
    World w;
    NxActor* a;
    NxActor* b;
    NxJoint* joint;
    Hinge(bool limited, bool firstKinematic) {
        a = w.box({-0.5f, 0, 5}, {0.5f, 0.1f, 0.1f}, 2);
        b = w.box({0.5f, 0, 5}, {0.5f, 0.1f, 0.1f}, 2);
        // A kinematic bar is not moved by gravity and holds the hinge in place; with both bars
        // dynamic the pair falls as a whole, with no ground below.
        if (firstKinematic) a->raiseBodyFlag(NX_BF_KINEMATIC);
        NxRevoluteJointDesc d;
        d.actor[0] = a;
        d.actor[1] = b;
        // The program hands the axis over in its own scale; only the direction counts.
        NxGetUtilLib()->NxJointDesc_SetGlobalAnchor(d, {0, 0, 5});
        NxGetUtilLib()->NxJointDesc_SetGlobalAxis(d, NxVec3(0, 1, 0) * 0.02f);
        if (limited) {
            d.flags |= NX_RJF_LIMIT_ENABLED;
            // 0.034906585 rad is 2 degrees, allowed to either side.
            d.limit.low.value = -0.034906585f;
            d.limit.high.value = 0.034906585f;
            d.limit.low.hardness = d.limit.high.hardness = 1;
        }
        joint = w.scene->createJoint(d);
    }
};

} // namespace

TEST(NxJointTest, RevoluteLimitKeepsTheHingeWithinTwoDegrees) {
    struct Case {
        bool limited, firstKinematic;
        float maxAngle;
    };
    // The bound of 0.06 rad, about 3.4 degrees, leaves the solver some overshoot beyond the limit
    // of 2 degrees.
    for (Case c : {Case{true, true, 0.06f}, Case{true, false, 0.06f}}) {
        Hinge h(c.limited, c.firstKinematic);
        ASSERT_NE(h.joint, nullptr);
        ASSERT_NE(h.joint->isRevoluteJoint(), nullptr);
        float worst = 0;
        for (int i = 0; i < 120; ++i) {
            h.w.step();
            // The largest angle of all steps is kept, so a brief overshoot counts even if the
            // hinge settles back later.
            worst = std::max(worst, std::fabs(h.joint->isRevoluteJoint()->getAngle()));
        }
        EXPECT_LT(worst, c.maxAngle) << c.firstKinematic;
        // The bars stay joined at the anchor.
        NxVec3 endA = h.a->getGlobalPose() * NxVec3(0.5f, 0, 0);
        // The inner ends lie at +0.5 on the first bar and -0.5 on the second, in their own frames.
        // Both poses must carry them to the same point of the world, here to within 2 cm.
        NxVec3 endB = h.b->getGlobalPose() * NxVec3(-0.5f, 0, 0);
        EXPECT_LT((endA - endB).magnitude(), 0.02f);
    }
}

TEST(NxJointTest, WithoutLimitTheHingeSwingsFreely) {
    Hinge h(false, true);
    h.w.step(60);
    // Half a radian is about 29 degrees, far beyond what the limited hinge may reach, which shows
    // that the limit and not the joint itself stops the swing.
    EXPECT_GT(std::fabs(h.joint->isRevoluteJoint()->getAngle()), 0.5f);
}

TEST(NxJointTest, FixedJointKeepsTheRelativePose) {
    World w;
    w.ground();
    NxActor* a = w.box({0, 0, 3}, {0.3f, 0.3f, 0.3f}, 1);
    NxActor* b = w.box({0.7f, 0.2f, 3.5f}, {0.2f, 0.2f, 0.2f}, 3);
    NxFixedJointDesc d;
    d.actor[0] = a;
    d.actor[1] = b;
    ASSERT_NE(w.scene->createJoint(d), nullptr);
    // Gives the second box's position in the frame of the first, so falling and tumbling together
    // do not change it; only a slip in the joint does.
    NxVec3 rel0 = a->getGlobalPose().inverseRT() * b->getGlobalPosition();
    w.step(150);
    NxVec3 rel = a->getGlobalPose().inverseRT() * b->getGlobalPosition();
    EXPECT_LT((rel - rel0).magnitude(), 0.03f);
    EXPECT_LT(a->getGlobalPosition().z, 1.0f); // the pair fell and landed
    EXPECT_EQ(w.scene->getNbJoints(), 1u);
    NxJoint* j = nullptr;
    {
        // A second joint between the same two boxes is accepted, which makes two that lose an end
        // below.
        NxFixedJointDesc again;
        again.actor[0] = a;
        again.actor[1] = b;
        j = w.scene->createJoint(again);
    }
    w.scene->releaseActor(*b); // its joints break but stay until released
    EXPECT_EQ(w.scene->getNbJoints(), 2u);
    // Both entries start as a valid actor, so the nulls checked below must have been written by
    // getActors.
    NxActor* ends[2] = {a, a};
    j->getActors(&ends[0], &ends[1]);
    EXPECT_EQ(ends[0], nullptr);
    EXPECT_EQ(ends[1], nullptr);
    w.scene->releaseJoint(*j);
    // Only the released joint is gone; the first one is broken too but still counted.
    EXPECT_EQ(w.scene->getNbJoints(), 1u);
    w.step(10); // a broken joint holds nothing
}

TEST(NxJointTest, InvalidJointsAreRefused) {
    World w;
    NxActor* a = w.box({0, 0, 3}, {0.3f, 0.3f, 0.3f}, 1);
    NxRevoluteJointDesc same;
    // A joint needs two different ends.
    same.actor[0] = same.actor[1] = a;
    EXPECT_EQ(w.scene->createJoint(same), nullptr);
    NxRevoluteJointDesc inverted;
    inverted.actor[0] = a;
    inverted.flags = NX_RJF_LIMIT_ENABLED;
    // The low limit of 1 lies above the high limit of -1, so no angle could satisfy both.
    inverted.limit.low.value = 1;
    inverted.limit.high.value = -1;
    EXPECT_EQ(w.scene->createJoint(inverted), nullptr);
}

// ---------------------------------------------------------------------------------------

TEST(NxActorDescTest, ValidityRules) {
    // The table below holds pointers to these descriptions, so they must stay alive until the last
    // case has run.
    NxBoxShapeDesc box;
    box.dimensions = {1, 1, 1};
    NxBoxShapeDesc badBox;
    badBox.dimensions = {-1, 1, 1};
    NxSphereShapeDesc massless;
    // With no density the shape's volume yields no mass, so a dynamic actor made of it needs mass
    // from elsewhere.
    massless.density = 0;
    NxBodyDesc body;
    NxBodyDesc heavy;
    heavy.mass = 5;
    NxBodyDesc noIterations;
    noIterations.mass = 5;
    noIterations.solverIterationCount = 0;
    NxBodyDesc nanMass;
    nanMass.mass = std::nanf("");

    struct Case {
        const char* what;
        std::vector<NxShapeDesc*> shapes;
        const NxBodyDesc* body;
        float density;
        NxU16 dominance;
        bool valid;
    };
    // An actor without a body is static: it needs a shape and dominance group 0. A dynamic one
    // needs a source of mass, but a body mass of 5 and an actor density of 2 together are refused,
    // while a body mass beside the shape's own density is accepted.
    const Case cases[] = {
        {"static box", {&box}, nullptr, 0, 0, true},
        {"static without shapes", {}, nullptr, 0, 0, false},
        {"static with dominance", {&box}, nullptr, 0, 1, false},
        {"dynamic from shape density", {&box}, &body, 0, 0, true},
        {"dynamic with body mass", {&box}, &heavy, 0, 0, true},
        {"mass and density both", {&box}, &heavy, 2, 0, false},
        {"nothing gives mass", {&massless}, &body, 0, 0, false},
        {"negative density", {&box}, &body, -1, 0, false},
        {"negative box", {&badBox}, &heavy, 0, 0, false},
        {"solver iterations 0", {&box}, &noIterations, 0, 0, false},
        {"mass not a number", {&box}, &nanMass, 0, 0, false},
    };
    World w;
    for (const Case& c : cases) {
        NxActorDesc a;
        a.shapes = c.shapes;
        a.body = c.body;
        a.density = c.density;
        a.dominanceGroup = c.dominance;
        EXPECT_EQ(a.isValid(), c.valid) << c.what;
        // The scene must come to the same verdict as isValid and return null for a refused
        // description.
        EXPECT_EQ(w.scene->createActor(a) != nullptr, c.valid) << c.what;
    }
}
