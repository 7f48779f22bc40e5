/*
 * Checks the targets a route search can head for: when an owner has reached one, what distance it
 * estimates, which point it offers for the approach, and how it is saved and read back. Object
 * targets take their boxes from the shapes registered in the shared route finder, so the fixture
 * clears the finder around each test and adds objects after placing them. Saved forms go through a
 * real file, which lets the tests shorten or alter the bytes before reading.
 */
#include "Game/routefinder/routertarget.h"

#include "Game/common/archive.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "support/consolemark.h"

#include "../scene/scenefixture.h"
#include "../scene/scenetestutil.h"
#include "routertestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using routertest::Owners;
using routertest::Yaw;

namespace {

VisVector_cl RoutertargetV(float x, float y, float z = 0.0f) {
    return VisVector_cl(x, y, z, 1.0f);
}

class RouterTargetTest : public ::testing::Test {
protected:
    // The finder is shared between tests, so shapes left by another one could block a line of
    // sight here. Clearing again in TearDown drops the shapes before the fixture's members, and
    // with them the objects, are destroyed.
    void SetUp() override { ERouteFinder::Get().Clear(); }
    void TearDown() override { ERouteFinder::Get().Clear(); }

    // An owner 100 high with a ground radius of 20.
    EGenericObject* Owner() {
        EGenericObject* o = w.Object(kActorObject, nullptr);
        o->SetTransform(RoutertargetV(0, 0, 0), VisMatrix3x3_cl());
        // Extending only ever grows the box, so it is reset first to get exactly the bounds given.
        o->ResetBoundingBox();
        o->ExtendBoundingBox(RoutertargetV(-14, -14, 0), RoutertargetV(14, 14, 100));
        o->SetBoundingSphere(RoutertargetV(0, 0, 50), 60.0f, 20.0f, 100.0f);
        return o;
    }
    EGenericObject* BoxObject(const VisVector_cl& at, float half) {
        EPrototype* p = w.Prototype(w.Type("Solid", 0.0f));
        auto g = std::make_unique<EPhysicsGeomDesc>();
        // The size is the full edge length, hence twice the half size.
        g->mSize = VisVector_cl(2 * half, 2 * half, 2 * half);
        p->GetPhysics().AddBody()->AddGeom(std::move(g));
        EGenericObject* o = w.Object(kActorObject, p);
        o->SetTransform(at, VisMatrix3x3_cl());
        // Comes after the transform, so that the shapes are registered where the object stands.
        // Moving it later takes an UpdateObject call.
        ERouteFinder::Get().AddObject(o);
        return o;
    }
    // The archive file of the target (with the archive's 5-byte header).
    std::vector<uint8_t> Bytes(ERouterTarget& t) {
        {
            // The inner block ends the archive's life before the file is read back, so that
            // everything is on disk by then.
            EArchive out;
            EXPECT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
            EXPECT_TRUE(t.SerializeTo(out));
        }
        return scenetest::ReadFileBytes(path);
    }
    bool Read(const std::vector<uint8_t>& bytes, ERouterTarget& t) {
        scenetest::WriteFileBytes(path, bytes);
        EArchive in;
        // False means either that the file did not open or that the target refused its contents.
        return in.OpenRead(path.c_str(), nullptr) && t.SerializeFrom(in);
    }
    static constexpr size_t kHeader = 5;
    scenetest::TempDir dir;
    std::string path = dir.File("target.sav");

    Owners w;
};

TEST_F(RouterTargetTest, PointTargetsByToleranceHeadingAndHeight) {
    EGenericObject* owner = Owner();
    EPointTarget t(RoutertargetV(0, 0, 0));
    // The offset (3, 4) is exactly 5 long and still counts, so the default tolerance of 5 includes
    // its limit.
    EXPECT_TRUE(t.IsReached(owner, RoutertargetV(3, 4, 0), VisMatrix3x3_cl()));
    EXPECT_FALSE(t.IsReached(owner, RoutertargetV(5.01f, 0, 0), VisMatrix3x3_cl()));
    // With a heading given, the owner must face it too: 9 degrees off is accepted on either side,
    // 11 is not.
    EPointTarget facing(RoutertargetV(0, 0, 0), 0.0f);
    EXPECT_FALSE(facing.IsReached(owner, RoutertargetV(0, 0, 0), Yaw(11)));
    EXPECT_TRUE(facing.IsReached(owner, RoutertargetV(0, 0, 0), Yaw(9)));
    EXPECT_TRUE(facing.IsReached(owner, RoutertargetV(0, 0, 0), Yaw(-9)));
    EPointTarget high(RoutertargetV(0, 0, 120));
    EXPECT_FALSE(high.IsReached(owner, RoutertargetV(0, 0, 0), VisMatrix3x3_cl()))
        << "higher than the owner is tall";
    // Height costs extra: the distance of 120 plus ten times the 120 units of height difference.
    EXPECT_FLOAT_EQ(high.GetEstimate(RoutertargetV(0, 0, 0)), 120.0f + 1200.0f);
    EXPECT_FLOAT_EQ(t.GetEstimate(RoutertargetV(30, 40, 0)), 50.0f);
}

TEST_F(RouterTargetTest, RadiusAndListEstimates) {
    ERadiusTarget r(RoutertargetV(0, 0, 150), 50.0f);
    EXPECT_FLOAT_EQ(r.GetEstimate(RoutertargetV(0, 30, 150)), 0.0f) << "never below 0";
    // 150 of distance plus 1500 for the height, less the radius of 50.
    EXPECT_FLOAT_EQ(r.GetEstimate(RoutertargetV(0, 0, 0)), 1600.0f);
    EGenericObject* owner = Owner();
    // The owner's ground radius of 20 is added to the target's 50. The limit of 70 itself no
    // longer counts, unlike the tolerance of a point target.
    EXPECT_TRUE(r.IsReached(owner, RoutertargetV(0, 69.9f, 150), VisMatrix3x3_cl()));
    EXPECT_FALSE(r.IsReached(owner, RoutertargetV(0, 70, 150), VisMatrix3x3_cl()));

    EPointListTarget empty(std::vector<VisVector_cl>{});
    EXPECT_FALSE(empty.IsReached(owner, RoutertargetV(0, 0), VisMatrix3x3_cl()));
    // With no points the estimate is a huge number, so an empty list looks far away and not
    // already reached.
    EXPECT_FLOAT_EQ(empty.GetEstimate(RoutertargetV(0, 0)), 1e30f);
    EPointListTarget list({RoutertargetV(1000, 0), RoutertargetV(0, 0)}, {0.0f, 1.0f}, {false, true});
    EXPECT_FALSE(list.IsReached(owner, RoutertargetV(0, 0), VisMatrix3x3_cl())) << "point 1 wants heading 1";
    // Headings are in radians, and 57.3 degrees is about 1.
    EXPECT_TRUE(list.IsReached(owner, RoutertargetV(0, 0), Yaw(57.3f)));
    EXPECT_TRUE(list.HasHeading(1));
    EXPECT_FALSE(list.HasHeading(0));
    // The nearest point counts: 100 to the second one against 900 to the first.
    EXPECT_FLOAT_EQ(list.GetEstimate(RoutertargetV(100, 0)), 100.0f);
}

TEST_F(RouterTargetTest, ApproachPoints) {
    ERadiusTarget r(RoutertargetV(0, 0, 0), 100.0f);
    const VisVector_cl a = r.GetApproachPoint(RoutertargetV(1000, 0, 0), 20.0f);
    EXPECT_NEAR(a.x, 100.0f, 1e-3f) << "0.8 x 100 + 20 from the target";
    EXPECT_NEAR(a.y, 0.0f, 1e-3f);
    EXPECT_EQ(r.GetApproachPoint(RoutertargetV(50, 0, 0), 20.0f), RoutertargetV(0, 0, 0))
        << "nearer: the target";

    EGenericObject* house = BoxObject(RoutertargetV(0, 0, 0), 100.0f);
    EObjectTarget t(house, 200.0f, 0.5f);
    const VisVector_cl b = t.GetApproachPoint(RoutertargetV(1000, 0, 0), 20.0f);
    // Half the house, plus the factor 0.5 of the distance 200, plus the radius 20: 220 from the
    // centre.
    EXPECT_NEAR(b.x, 100.0f + 0.5f * 200.0f + 20.0f, 1e-2f);
    EObjectTarget none(house, 0.0f, 0.5f);
    EXPECT_EQ(none.GetApproachPoint(RoutertargetV(1000, 0, 0), 20.0f), house->GetLogicalPosition());
}

TEST_F(RouterTargetTest, ObjectTargetsBoxesAndReach) {
    // Without a prototype the object has no shapes, so the target makes a small box of its own at
    // the object's position.
    EGenericObject* bare = w.Object(kActorObject, nullptr);
    bare->SetTransform(RoutertargetV(300, 400, 0), VisMatrix3x3_cl());
    EObjectTarget fallback(bare, 50.0f, 0.5f);
    ASSERT_EQ(fallback.mBoxes.size(), 1u);
    EXPECT_EQ(fallback.mBoxes[0]->mBox.GetExtents(), VisVector_cl(5, 5, 5));
    EXPECT_EQ(fallback.mBoxes[0]->mBox.GetCenter().x, 300.0f);

    EGenericObject* house = BoxObject(RoutertargetV(0, 0, 0), 100.0f);
    EGenericObject* owner = Owner();
    // An integer as third argument selects an approach mode, and mode 1 sets the factor to 0.75; a
    // float, as above, gives the factor itself.
    EObjectTarget t(house, 50.0f, 1);
    EXPECT_FLOAT_EQ(t.mFactor, 0.75f);
    EXPECT_TRUE(t.IsReached(owner, RoutertargetV(169, 0, 0), VisMatrix3x3_cl()))
        << "owner radius 20 + 50 beyond the box";
    EXPECT_FALSE(t.IsReached(owner, RoutertargetV(171, 0, 0), VisMatrix3x3_cl()));

    // A clone takes the boxes afresh from the object.
    house->SetTransform(RoutertargetV(1000, 0, 0), VisMatrix3x3_cl());
    // Without this the finder would still hold the shapes at the old place, and the clone would
    // copy those.
    ERouteFinder::Get().UpdateObject(house);
    auto clone = t.Clone();
    auto* copy = dynamic_cast<EObjectTarget*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mApproachMode, 1);
    EXPECT_FLOAT_EQ(copy->mBoxes[0]->mBox.GetCenter().x, 1000.0f);
}

TEST_F(RouterTargetTest, SightTargetsNeedAClearLine) {
    EGenericObject* owner = Owner();
    EGenericObject* house = BoxObject(RoutertargetV(0, 0, 50), 50.0f);
    EObjectSightTarget t(house, 1, 500.0f);
    EXPECT_FLOAT_EQ(t.mFactor, 0.8f);
    EXPECT_TRUE(t.IsReached(owner, RoutertargetV(400, 0, 0), VisMatrix3x3_cl()));
    // Added after the target was made, yet it counts: the line of sight is checked anew at each
    // call.
    BoxObject(RoutertargetV(250, 0, 50), 20.0f); // a wall between
    EXPECT_FALSE(t.IsReached(owner, RoutertargetV(400, 0, 0), VisMatrix3x3_cl()));
    EXPECT_EQ(t.GetApproachPoint(owner, RoutertargetV(1000, 0, 0), 20.0f), t.mPosition)
        << "no sight: the target position";
}

TEST_F(RouterTargetTest, CreateAndSavedForms) {
    for (int kind : {0, 6, -1, 99}) EXPECT_EQ(ERouterTarget::Create(kind), nullptr) << kind;
    for (int kind = 1; kind <= 5; ++kind) EXPECT_EQ(ERouterTarget::Create(kind)->GetKind(), kind);

    EPointTarget point(RoutertargetV(1, 2, 3), 0.5f);
    point.SetTolerance(0, 16.0f);
    // Pins the length of the form. A field added to both writing and reading would pass the
    // comparison below but not this.
    EXPECT_EQ(Bytes(point).size() - kHeader, 25u);
    scenetest::ScopedScene scene;
    EGenericObject* house = BoxObject(RoutertargetV(0, 0, 0), 100.0f);
    // A saved object target finds its object again through the scene, so the house has to be in it
    // before reading.
    scene->AddActor(house, false);
    // The house was the last actor made, so it is the last entry. Letting go of it here avoids
    // deleting it twice.
    w.actors.back().release(); // the scene owns it now
    EObjectSightTarget sight(house, 7, 300.0f, 2);
    sight.mFactor = 0.6f;
    EPointListTarget list({RoutertargetV(1, 2, 3), RoutertargetV(4, 5, 6)}, {0.5f, 1.0f}, {true, false});
    ERadiusTarget radius(RoutertargetV(9, 8, 7), 42.0f);
    for (ERouterTarget* t : std::initializer_list<ERouterTarget*>{&point, &radius, &list, &sight}) {
        const std::vector<uint8_t> bytes = Bytes(*t);
        auto back = ERouterTarget::Create(t->GetKind());
        ASSERT_TRUE(Read(bytes, *back)) << t->GetKind();
        // Writing the copy again and comparing bytes covers each saved field without naming it.
        EXPECT_EQ(Bytes(*back), bytes) << t->GetKind();
        // Every prefix fails cleanly.
        for (size_t cut = kHeader; cut < bytes.size(); ++cut)
            EXPECT_FALSE(Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)),
                              *ERouterTarget::Create(t->GetKind())))
                << t->GetKind() << " " << cut;
    }
    const std::vector<uint8_t> sightBytes = Bytes(sight);
    auto found = ERouterTarget::Create(5);
    ASSERT_TRUE(Read(sightBytes, *found));
    EXPECT_EQ(dynamic_cast<EObjectTarget*>(found.get())->mObject, house);
    scene->RemoveActor(house);
    auto back = ERouterTarget::Create(5);
    // The object is gone from the scene now, but reading still succeeds and keeps the rest of the
    // form.
    ASSERT_TRUE(Read(sightBytes, *back));
    auto* s = dynamic_cast<EObjectSightTarget*>(back.get());
    EXPECT_EQ(s->mSightClass, 7);
    EXPECT_FLOAT_EQ(s->mDistance, 300.0f);
    EXPECT_EQ(s->mApproachMode, 2);
    EXPECT_FLOAT_EQ(s->mFactor, 0.6f);
    EXPECT_EQ(s->mObject, nullptr) << "a missing object reads as none";
    EXPECT_EQ(s->mBoxes.size(), 1u) << "the boxes stay";

    // A damaged box: its kind (after the box's id) says volume.
    std::vector<uint8_t> bytes = Bytes(sight);
    // The header of 5 and four values of 4 bytes come first, so the kind starts at byte 21.
    const size_t kindAt = kHeader + 4 + 4 + 4 + 4;
    bytes[kindAt] = 3;
    bytes[kindAt + 1] = bytes[kindAt + 2] = bytes[kindAt + 3] = 0;
    {
        testsupport::ConsoleMark mark;
        EXPECT_FALSE(Read(bytes, *ERouterTarget::Create(5)));
        EXPECT_TRUE(mark.Has("EObjectTarget::SerializeFrom failed (2)"));
    }
    // A box count beyond what remains fails before anything is made.
    {
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        out.Write(int32_t(4));
        out.Write(int32_t(-1));
        // Claims over two billion boxes with only 8 bytes behind it. The count must be held
        // against what is left before memory is set aside for it.
        out.Write(int32_t(0x7FFFFFFF));
        out.Write(int32_t(0));
        out.Write(int32_t(0));
    }
    {
        EArchive in;
        ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
        EXPECT_FALSE(ERouterTarget::Create(4)->SerializeFrom(in));
    }
    // The form begins with its kind, and a target refuses one that is not its own.
    EXPECT_FALSE(Read(Bytes(radius), *ERouterTarget::Create(1))) << "another kind's form";
}

} // namespace
