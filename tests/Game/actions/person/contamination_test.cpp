// Contamination clouds: who stands in reach (seated, carried and contaminated persons
// never; the square's corners outside the radius not), the effect while the source is
// held, the cloud following its source and going with it, and the saved form.

#include "Game/actions/person/Contamination.h"
#include "Game/routefinder/ERouteFinder.h"
#include "tests/Game/actions/person/personactiontest.h"

#include "platform/os/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The route finder's obstacle grid under a box: every listed person.
class CloudGrid : public ERouteFinder::ObstacleQueries {
public:
    // The route finder keeps a plain pointer to this object, so the destructor has to take it
    // back. One grid at a time can be registered.
    CloudGrid() { ERouteFinder::Get().SetObstacleQueries(this); }
    ~CloudGrid() override { ERouteFinder::Get().SetObstacleQueries(nullptr); }
    bool FindFirstHit(const VisVector_cl&, const VisVector_cl&, int, int, uint32_t, Actor**, VisVector_cl*,
                      Actor*, Actor*) override {
        return false;
    }
    // Notes the box asked for, then hands out the listed persons whose position lies in it, edges
    // included. Height is ignored, and the circle is left to the cloud to check.
    void QueryObstacles(const VisVector_cl& min, const VisVector_cl& max,
                        std::vector<Actor*>& owners) override {
        boxes.push_back({min, max});
        for (EGenericObject* a : actors)
            if (a->mPosition.x >= min.x && a->mPosition.x <= max.x && a->mPosition.y >= min.y &&
                a->mPosition.y <= max.y)
                owners.push_back(a);
    }
    std::vector<EGenericObject*> actors;
    // One entry for each query, not cleared between steps, so the size tells how often the cloud
    // has asked.
    std::vector<std::pair<VisVector_cl, VisVector_cl>> boxes;
};

class ContaminationTest : public personactiontest::PersonActionTest {
protected:
    EObject* Plain(int32_t id, float x, float y) {
        auto* o = new EObject();
        o->mID = id;
        scene->get()->AddActor(o, false);
        Place(o, x, y);
        return o;
    }
    // A cloud finds people only through the grid, so a person made without being listed there
    // would not be seen by it.
    EPerson* Exposed(int32_t id, float x, float y) {
        EPerson* p = Person(id, EPerson::kRoleCivilian, x, y);
        grid.actors.push_back(p);
        return p;
    }
    CloudGrid grid;
};

// Without a source the cloud stays where it was placed, at 1000, 1000. Each person but the first
// is kept out by one reason alone.
TEST_F(ContaminationTest, OnlyFreePersonsWithinTheRadiusAreContaminated) {
    EObject* cloud = Plain(100, 1000, 1000);
    auto* a = static_cast<EActionContaminationBase*>(
        cloud->PushActionContaminationByObject(kPushAppend, nullptr, 1, 200.0f));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->mRunning);
    EPerson* inside = Exposed(1, 1100, 1000);
    // 190 off on both axes is about 269 from the centre: the box reaching to 1200 holds it, the
    // radius of 200 does not.
    EPerson* corner = Exposed(2, 1190, 1190); // in the square, beyond the circle
    EPerson* seated = Exposed(3, 1000, 1050);
    seated->mInVehicle = 1;
    EPerson* carried = Exposed(4, 1050, 1000);
    carried->mHolderId = 77;
    EPerson* already = Exposed(5, 950, 1000);
    // Kind 0, while the cloud spreads kind 1, so the check below can tell an earlier contamination
    // from a new one.
    already->Contaminate(0);
    EXPECT_EQ(Step(cloud), kActionContinue);
    ASSERT_EQ(grid.boxes.size(), 1u);
    // Centre less radius, 1000 - 200; the upper edge is 1000 + 200 in the same way.
    EXPECT_EQ(grid.boxes[0].first.x, 800.0f);
    EXPECT_EQ(grid.boxes[0].second.y, 1200.0f);
    EXPECT_TRUE(inside->mContaminated[1]);
    for (EPerson* p : {corner, seated, carried}) EXPECT_FALSE(p->IsContaminated()) << p->mID;
    EXPECT_FALSE(already->mContaminated[1]) << "contaminated with one kind already";

    // A negative reach holds nobody.
    EPerson* near = Exposed(6, 1000, 1000);
    // The person stands exactly on the centre, at distance 0. Comparing squares alone would let it
    // in, as 0 is below 25.
    a->mRadius = -5.0f;
    Step(cloud);
    EXPECT_FALSE(near->IsContaminated());

    EObject person;
    EXPECT_EQ(cloud->PushActionContaminationByObject(kPushAppend, inside, 1, 100.0f), nullptr)
        << "a person source";
    EXPECT_EQ(inside->PushActionContaminationByObject(kPushAppend, nullptr, 1, 100.0f), nullptr)
        << "a person cloud";
}

TEST_F(ContaminationTest, TheCloudFollowsItsSourceStopsWhileItIsHeldAndGoesWithIt) {
    EObject* source = Plain(10, 500, 500);
    source->SetPosition(500, 500, 30);
    EObject* cloud = Plain(100, 0, 0);
    auto* a = static_cast<EActionContaminationByObject*>(
        cloud->PushActionContaminationByObject(kPushAppend, source, 2, 100.0f));
    Step(cloud);
    EXPECT_EQ(cloud->mPosition.x, 500.0f);
    // The source's 30 plus 50.
    EXPECT_EQ(cloud->mHeightOffset, 80.0f);
    source->SetPosition(500, 500, 70);
    Step(cloud);
    // 70 + 50. Adding to the cloud's old offset of 80 would climb with every step instead.
    EXPECT_EQ(cloud->mHeightOffset, 120.0f) << "reset to the source's height + 50 every step";

    EPerson* near = Exposed(1, 520, 500);
    // Only the holder's id is set, with no actor behind it; -1 further down means free again.
    source->mHolderId = 5;
    Step(cloud);
    // The action stays in the list while its effect is off, so it can start again by itself once
    // the source is put down.
    EXPECT_FALSE(a->mRunning);
    EXPECT_FALSE(near->IsContaminated()) << "held: nobody";
    source->mHolderId = -1;
    Step(cloud);
    EXPECT_TRUE(a->mRunning);
    EXPECT_TRUE(near->mContaminated[2]);

    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(a->SerializeTo(out)); });
    EXPECT_EQ(bytes.size(), 10u + 13u);
    EActionContaminationByObject back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    // The source is saved as its id, not as a pointer, so it can be found again after loading.
    EXPECT_EQ(back.mSource, 10);
    EXPECT_EQ(back.mKind, 2u);
    EXPECT_EQ(back.mRadius, 100.0f);

    scene->get()->RemoveActor(source);
    // This result asks for the cloud object itself to be removed, not just for the end of its
    // action.
    EXPECT_EQ(Step(cloud), kActionRemoveOwner) << "the cloud goes with its source";
}

TEST_F(ContaminationTest, AVehiclesGasStopsWhileTheVehicleIsCarried) {
    EVehicle* tanker = AddVehicle(VProto(0), 20);
    Place(tanker, 2000, 2000);
    EObject* cloud = Plain(100, 0, 0);
    auto* a = static_cast<EActionContaminationByVehicle*>(
        cloud->PushActionContaminationByVehicle(kPushAppend, tanker, 1, 300.0f));
    ASSERT_NE(a, nullptr);
    EPerson* near = Exposed(1, 2100, 2000);
    tanker->mHolderId = 9;
    Step(cloud);
    // The cloud moves to the carried vehicle all the same; only its effect stops.
    EXPECT_EQ(cloud->mPosition.x, 2000.0f);
    EXPECT_FALSE(a->mRunning);
    EXPECT_FALSE(near->IsContaminated());
    tanker->mHolderId = -1;
    Step(cloud);
    EXPECT_TRUE(a->mRunning);
    EXPECT_TRUE(near->IsContaminated());

    EObject* orphan = Plain(101, 0, 0);
    orphan->PushActionContaminationByVehicle(kPushAppend, nullptr, 1, 300.0f);
    // Unlike a cloud by object, which runs on the spot without a source, one by vehicle needs its
    // vehicle and goes in its first step.
    EXPECT_EQ(Step(orphan), kActionRemoveOwner) << "no vehicle to follow";
}

TEST_F(ContaminationTest, EachStepGivesEveryoneInReachTheChanceOneLessTheirResistance) {
    EObject* cloud = Plain(1000, 3000, 3000);
    cloud->PushActionContaminationByObject(kPushAppend, nullptr, 0, 400.0f);
    std::vector<EPerson*> crowd;
    for (int i = 0; i < 200; ++i) {
        // Twenty columns 10 apart and ten rows 20 apart. The farthest person is about 141 from the
        // centre, well within 400, so chance alone decides who is hit.
        EPerson* p = Exposed(1 + i, 2900.0f + float(i % 20) * 10.0f, 2900.0f + float(i / 20) * 20.0f);
        // The slot is the kind, 0 here, plus 5. A resistance of 0.75 leaves a chance of 0.25 per
        // step.
        p->mResistance[0 + 5] = 0.75f;
        crowd.push_back(p);
    }
    // A fixed seed makes the count repeatable. It is set right before the step, so numbers drawn
    // while the crowd was made have no influence.
    os::srand(7);
    Step(cloud);
    int contaminated = 0;
    for (EPerson* p : crowd) contaminated += p->mContaminated[0] ? 1 : 0;
    // About 50 are expected with a spread of about 6, so the limits of 25 and 75 are some four
    // spreads away on either side.
    EXPECT_GT(contaminated, 25);
    EXPECT_LT(contaminated, 75) << "about a quarter of 200 in one step";
    Step(cloud);
    int later = 0;
    for (EPerson* p : crowd) later += p->mContaminated[0] ? 1 : 0;
    // Those hit before are still counted, so the sum grows only if some of the others are hit on
    // their second try.
    EXPECT_GT(later, contaminated) << "tried again in the next step";
}

} // namespace
