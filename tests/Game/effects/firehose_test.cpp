/*
 * Tests the fire hose that a scene lays between a coupling object and the nozzle a carrier holds:
 * its corners, sagging curve, camera-facing strips, saved form and its place in the scene's hose
 * list. The fixture sets up a scene with both ends and a hand entity. A test moves the hand with
 * CarrierAt, calls Update and then reads control points, segment points and meshes. The hose
 * remembers its corners from one update to the next, so the order of steps inside a test matters.
 * Save and Load send a hose through files in a temporary directory that TearDown deletes.
 */
#include "Game/BaseGameEntity.h"
#include "Game/common/archive.h"
#include "Game/effects/EFireHose.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenefixture.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "net/mpsceneevents.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "re_dodeziz/enginehelpers.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr float kHigh = 1000.0f; // well above any floor: no sag is cut off
constexpr float kLow = 0.0f;     // the empty scene's floor

// Holds the two ends of a hose and the camera state around one test. The ends belong to the scene,
// while a hose made by Hose() belongs to the fixture. The main camera is shared with other tests,
// so its position and rotation are kept in SetUp and put back in TearDown.
class FireHoseTest : public ::testing::Test {
protected:
    // The type manager is global and outlives a single test, so the entity type is registered just
    // when it is not found yet. Raise needs mCoupling and therefore follows its creation. The
    // camera ends up 5000 above the origin, looking down on hoses that run along x.
    void SetUp() override {
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        mCoupling = static_cast<EObject*>(mScene->AddActor(new EObject(), false));
        Raise(kLow);
        mCarrier = static_cast<EPerson*>(mScene->AddActor(new EPerson(), false));
        mHand = CreateEngineEntity(2, VisVector_cl(0, 0, 0), nullptr, nullptr);
        mCarrier->mEquipmentEntity = mHand;
        mCamera = Vision::GetMainCamera();
        mOldCameraPos = mCamera->GetPosition();
        mOldCameraRot = mCamera->GetRotationMatrix();
        mCamera->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 5000));
    }
    // The carrier still exists here, because the scene is destroyed after TearDown; its equipment
    // pointer is cleared before the hand goes, so it does not keep a removed entity. The
    // remove_all overload with an error code does not throw when the directory cannot be deleted.
    void TearDown() override {
        mCamera->Set(mOldCameraRot, mOldCameraPos);
        mCarrier->mEquipmentEntity = nullptr;
        if (Vision::Game.IsEntityAlive(mHand)) Vision::Game.RemoveEntity(mHand);
        std::error_code ec;
        if (!mDir.empty()) std::filesystem::remove_all(mDir, ec);
    }
    // The coupling (a box of 20 x 20 x 100: the hose leaves 17 ahead and 60 up) at z.
    void Raise(float z) {
        // Position and box are written together, because the hose's start depends on the
        // coupling's height and the box must move with it. Raise(1000), for example, gives a box
        // from z 1000 to 1100 and an anchor at z 1060.
        mCoupling->mPosition = VisVector_cl(0, 0, z, 1);
        mCoupling->mBoxMin = VisVector_cl(-10, -10, z);
        mCoupling->mBoxMax = VisVector_cl(10, 10, z + 100);
    }
    // The scene lays a hose; the carrier's hose model it hands out is replaced by the test's
    // hand again, whose position the test sets.
    EFireHose* AddHose(int32_t id) {
        // Cleared before the call, so that a pointer found afterwards is the model AddHose handed
        // out. Without this, mHand itself could be removed two lines further down.
        mCarrier->mEquipmentEntity = nullptr;
        EFireHose* hose = mScene->AddHose(mCarrier, mCoupling, id);
        if (mCarrier->mEquipmentEntity) mCarrier->mEquipmentEntity->Remove();
        mCarrier->mEquipmentEntity = mHand;
        return hose;
    }
    // The carrier's nozzle end (the hand's position less 10 along its facing) at p.
    void CarrierAt(const VisVector_cl& p) { mHand->SetPosition(VisVector_cl(p.x + 10, p.y, p.z)); }
    // Computed from the coupling's current height, so a test must call Raise first. With the
    // coupling at kLow the result is (17, 0, 60).
    VisVector_cl Anchor() const { return VisVector_cl(17, 0, mCoupling->mPosition.z + 60); }
    // Builds a hose directly, without the scene's list. Assigning the new pointer destroys an
    // earlier hose before the ends are set, so the old one's clean-up cannot wipe the new back
    // references.
    EFireHose& Hose() {
        mHose = std::make_unique<EFireHose>(5);
        mHose->SetStartObject(mCarrier);
        mHose->SetEndObject(mCoupling);
        return *mHose;
    }
    // Asks the grid from 50 above the point, so a point lying a few units over the ground is
    // measured from well above it.
    float Floor(const VisVector_cl& p) {
        return mScene->GetGrid().GetFloorHeight(VisVector_cl(p.x, p.y, p.z + 50));
    }
    // The directory is made on first use and carries the process number, so test processes running
    // side by side do not overwrite each other's files.
    std::string Path(const char* name) {
        if (mDir.empty()) {
            mDir = std::filesystem::temp_directory_path() / ("q4hose_" + std::to_string(::getpid()));
            std::filesystem::create_directories(mDir);
        }
        return (mDir / name).string();
    }
    // Returns the complete archive file, header included, so offsets into the result start from
    // the header size that Written measures. The inner block destroys the archive before the file
    // is read back; otherwise bytes could still be unwritten.
    std::vector<uint8_t> Save(EFireHose& hose, int version = 291) {
        const std::string path = Path("hose.sav");
        {
            EArchive ar;
            EXPECT_TRUE(ar.OpenWrite(path.c_str(), nullptr, 0));
            ar.SetVersion(version);
            EXPECT_TRUE(hose.SerializeTo(ar));
        }
        std::ifstream in(path, std::ios::binary);
        return ReadStreamAs<std::vector<uint8_t>>(in);
    }
    // The size of an archive file with what write puts into it.
    template <typename Write>
    size_t Written(Write write) {
        // Used to measure instead of assuming sizes: an empty write gives the header, and a write
        // of one value less that header gives the size of the value. The block again closes the
        // archive before the size is taken.
        const std::string path = Path("probe.sav");
        {
            EArchive ar;
            EXPECT_TRUE(ar.OpenWrite(path.c_str(), nullptr, 0));
            ar.SetVersion(291);
            write(ar);
        }
        return size_t(std::filesystem::file_size(path));
    }
    // False means that the file did not open or that SerializeFrom refused it. The version is set
    // by hand before reading, which lets a test present the same bytes as an older save.
    bool Load(const std::vector<uint8_t>& bytes, EFireHose& hose, int version = 291) {
        const std::string path = Path("in.sav");
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        EArchive ar;
        if (!ar.OpenRead(path.c_str(), nullptr)) return false;
        ar.SetVersion(version);
        return hose.SerializeFrom(ar);
    }

    scenetest::ScopedScene mScene;
    EObject* mCoupling = nullptr;
    EPerson* mCarrier = nullptr;
    VisBaseEntity_cl* mHand = nullptr;
    // Declared after mScene and so destroyed before it. The hose clears the back references in
    // carrier and coupling when it goes, and both must still exist then.
    std::unique_ptr<EFireHose> mHose;
    VisContextCamera_cl* mCamera = nullptr;
    VisVector_cl mOldCameraPos;
    VisMatrix3x3_cl mOldCameraRot;
    std::filesystem::path mDir;
};

TEST_F(FireHoseTest, ConstructionConnectorsMeshesAndBackReferences) {
    // The counter is static and may already have been moved by other tests, so the checks compare
    // with this value and not with a fixed number.
    const int32_t counter = EFireHose::GetCounter();
    {
        EFireHose numbered(-1);
        EXPECT_EQ(numbered.mID, counter + 1);
        EXPECT_EQ(EFireHose::GetCounter(), counter + 1);
    }
    EFireHose& hose = Hose();
    EXPECT_EQ(hose.mID, 5);
    EXPECT_EQ(EFireHose::GetCounter(), counter + 1) << "a given identifier leaves the counter";
    EXPECT_EQ(mCarrier->mHose, &hose);
    EXPECT_EQ(mCoupling->mHose, &hose);
    for (int i = 0; i < EFireHose::kSegments; ++i) {
        const VisMeshBuffer_cl* mesh = hose.GetMesh(i);
        ASSERT_NE(mesh, nullptr);
        // Two vertices for each of the 20 points of a segment make 40. The stride of 24 is five
        // floats (position and texture coordinates, 20 bytes) and four colour bytes.
        EXPECT_EQ(mesh->GetVertexCount(), 40);
        EXPECT_EQ(mesh->GetVertexDescriptor().m_iStride, 24);
        EXPECT_NE(mesh->GetChannelTexture(0), nullptr);
        EXPECT_NE(mesh->GetChannelTexture(2), nullptr);
        EXPECT_EQ(hose.GetMeshObject(i)->GetOrder(), 8u);
        EXPECT_EQ(hose.GetMeshObject(i)->GetSubOrder(), -1999);
        EXPECT_EQ(hose.GetMeshObject(i)->GetVisibleBitmask(), 0u);
    }
    ASSERT_NE(hose.GetCouplingConnector(), nullptr);
    EXPECT_EQ(hose.GetCouplingConnector()->GetVisibleBitmask(), 1u);
    EXPECT_EQ(hose.GetCornerConnector(0)->GetVisibleBitmask(), 0u);
    // Kept as a plain pointer, since the hose can no longer be asked for it after the reset. It is
    // only handed to IsEntityAlive and not dereferenced.
    VisBaseEntity_cl* connector = hose.GetCouplingConnector();
    mHose.reset();
    EXPECT_EQ(mCarrier->mHose, nullptr);
    EXPECT_EQ(mCoupling->mHose, nullptr);
    EXPECT_FALSE(Vision::Game.IsEntityAlive(connector));
}

TEST_F(FireHoseTest, NothingHappensWithoutBothEndsOrWithoutTheNozzleInHand) {
    // This hose has a coupling but no carrier. Update must stop after clearing the flag and before
    // placing any control point.
    EFireHose loose(7);
    loose.SetEndObject(mCoupling);
    loose.Update();
    EXPECT_EQ(loose.mSpare, 0) << "the spare flag is cleared first";
    EXPECT_EQ(loose.GetControlPoint(0), VisVector_cl(0, 0, 0));

    EFireHose& hose = Hose();
    CarrierAt(Anchor() + VisVector_cl(300, 0, 0));
    hose.Update();
    EXPECT_NE(hose.GetMeshObject(0)->GetVisibleBitmask(), 0u);
    // The previous update made the first segment visible, so this one has to hide what was drawn
    // and not merely skip the drawing.
    mCarrier->mEquipmentEntity = nullptr;
    hose.Update();
    for (int i = 0; i < EFireHose::kSegments; ++i) EXPECT_EQ(hose.GetMeshObject(i)->GetVisibleBitmask(), 0u);
    EXPECT_LT((hose.GetAnchor() - Anchor()).GetLength(), 1e-3f) << "the anchor is still placed";
}

TEST_F(FireHoseTest, CornersAreLaidBeyondSixHundredUnits) {
    EFireHose& hose = Hose();
    const VisVector_cl a = Anchor();
    // The count at 600 depends on where the carrier came from: arriving from 599 it stays 0,
    // coming back from 601 it stays 1. A corner is laid beyond 600 and taken back below it, so a
    // carrier standing on the limit does not make it flicker.
    struct Step {
        float distance;
        int corners;
    };
    // The first update forgets corners (reset flag); exactly 600 keeps the count.
    for (const Step& s :
         {Step{700, 0}, Step{599, 0}, Step{600, 0}, Step{601, 1}, Step{600, 1}, Step{599, 0}}) {
        CarrierAt(a + VisVector_cl(s.distance, 0, 0));
        hose.Update();
        EXPECT_EQ(hose.GetCornerCount(), s.corners) << s.distance;
    }
    // Laid at 80 % of the curve from the anchor to the carrier (tangents of length 400),
    // on the ground.
    CarrierAt(a + VisVector_cl(601, 0, 0));
    hose.Update();
    ASSERT_EQ(hose.GetCornerCount(), 1);
    // The curve is the cubic ca s^3 + cb s^2 + t s + p0, taken at s = 0.8, hence 0.512 and 0.64.
    // With p0 = 17 and p1 = 618, ca is -402 and cb is 603, which puts the corner at x = 517.096.
    const float p0 = a.x, p1 = a.x + 601, t = 400;
    const float ca = 2 * p0 - 2 * p1 + 2 * t, cb = 3 * p1 - 3 * p0 - 3 * t;
    const float x = 0.512f * ca + 0.64f * cb + 0.8f * t + p0;
    const VisVector_cl corner = hose.GetControlPoint(1);
    EXPECT_NEAR(corner.x, x, 0.01f);
    EXPECT_NEAR(corner.z, Floor(corner) + 3.5f, 0.01f);
    EXPECT_NEAR(hose.GetControlDirection(1).x, 1.0f, 1e-5f);
    EXPECT_EQ(hose.GetControlPoint(2), a + VisVector_cl(601, 0, 0)) << "the carrier comes after the corner";
    // The two guide points lie 100 before and 150 after the corner along the hose. The one ahead
    // is put on the ground again by itself, because the floor there may differ from the floor
    // under the corner.
    VisVector_cl behind, ahead;
    ASSERT_TRUE(hose.GetCornerData(1, behind, ahead));
    EXPECT_NEAR(behind.x, corner.x - 100, 0.01f);
    EXPECT_NEAR(ahead.x, corner.x + 150, 0.01f);
    EXPECT_NEAR(ahead.z, Floor(ahead) + 3.5f, 0.01f);
    EXPECT_FALSE(hose.GetCornerData(3, behind, ahead));
    EXPECT_EQ(hose.GetCornerConnector(0)->GetVisibleBitmask(), 1u);
    EXPECT_EQ(hose.GetCornerConnector(1)->GetVisibleBitmask(), 0u);
    // One corner divides the hose into two drawn segments, 0 and 1. Segment 2 stays hidden until
    // the second corner exists.
    EXPECT_NE(hose.GetMeshObject(1)->GetVisibleBitmask(), 0u);
    EXPECT_EQ(hose.GetMeshObject(2)->GetVisibleBitmask(), 0u);

    // Beyond 600 from the first corner as well: the second corner.
    CarrierAt(corner + VisVector_cl(0, 601, 0));
    hose.Update();
    EXPECT_EQ(hose.GetCornerCount(), 2);
    EXPECT_EQ(hose.GetCornerConnector(1)->GetVisibleBitmask(), 1u);

    // ResetCorners takes effect at the next update. That update leaves the count at 0 although the
    // carrier still stands beyond 600.
    hose.ResetCorners();
    hose.Update();
    EXPECT_EQ(hose.GetCornerCount(), 0);
}

TEST_F(FireHoseTest, SegmentsHangByATenthOfTheirLengthButStayAboveTheFloor) {
    // High above the ground the pure curve can be compared. The parabola is zero at both ends and
    // reaches -0.1 of the length in the middle: 40 units for a length of 400, 50 for 500.
    Raise(kHigh);
    EFireHose& hose = Hose();
    const VisVector_cl a = Anchor();
    for (float length : {400.0f, 500.0f}) {
        CarrierAt(a + VisVector_cl(length, 0, 0));
        hose.Update();
        for (int j = 0; j < EFireHose::kSegmentPoints; ++j) {
            const float s = float(j) / 19.0f;
            const float sag = ((s - 0.5f) * (s - 0.5f) - 0.25f) * length * 0.4f;
            EXPECT_NEAR(hose.GetSegmentPoint(0, j).z, a.z + sag, 0.01f) << length << " " << j;
        }
        // Tangents of length min(length, 400) along x.
        const float t = std::min(length, 400.0f), s = 1.0f / 19.0f;
        const float ca = -2 * length + 2 * t, cb = 3 * length - 3 * t;
        EXPECT_NEAR(hose.GetSegmentPoint(0, 1).x, a.x + ca * s * s * s + cb * s * s + t * s, 0.01f);
    }
    // Near the ground the sag is cut off 3.5 above the floor.
    const float floor = Floor(VisVector_cl(0, 0, 0));
    Raise(floor - 54); // the anchor 6 above the floor
    // The free sag would be 50, but the anchor has only 6 units of room, so the middle points have
    // to be lifted to the limit.
    CarrierAt(Anchor() + VisVector_cl(500, 0, 0));
    hose.Update();
    for (int j = 0; j < EFireHose::kSegmentPoints; ++j) {
        const VisVector_cl& p = hose.GetSegmentPoint(0, j);
        EXPECT_GE(p.z, Floor(p) + 3.5f - 0.01f) << j;
    }
    EXPECT_NEAR(hose.GetSegmentPoint(0, 10).z, Floor(hose.GetSegmentPoint(0, 10)) + 3.5f, 0.01f);
}

TEST_F(FireHoseTest, OnlyChangedSegmentsAreRebuiltAndTheStripFacesTheCamera) {
    EFireHose& hose = Hose();
    CarrierAt(Anchor() + VisVector_cl(300, 0, 0));
    hose.Update();
    const int built = hose.GetRebuildCount();
    EXPECT_EQ(built, 3);
    hose.Update();
    EXPECT_EQ(hose.GetRebuildCount(), built) << "nothing moved";
    CarrierAt(Anchor() + VisVector_cl(300, 20, 0));
    // Read before the update, since the running texture position moves on while strips are
    // rebuilt. Segment 0 is built first, so its pairs run from counter + 0.1 to counter + 2.0.
    const float counter = EFireHose::GetTextureCounter();
    hose.Update();
    EXPECT_EQ(hose.GetRebuildCount(), built + 3) << "all three end at the carrier while no corner is laid";

    // Camera straight above: the pairs lie 3.5 to each side across the hose, the texture
    // running on by 0.1 per pair.
    struct Vertex {
        // Must match the mesh's stride of 24 bytes, because the whole vertex buffer is copied over
        // an array of these.
        float x, y, z, u, v;
        uint8_t colour[4];
    };
    std::vector<Vertex> v(40);
    std::memcpy(v.data(), hose.GetMesh(0)->GetVertexData(), 40 * sizeof(Vertex));
    for (int j = 0; j < 20; ++j) {
        const Vertex &left = v[size_t(2 * j)], &right = v[size_t(2 * j + 1)];
        const VisVector_cl& p = hose.GetSegmentPoint(0, j);
        EXPECT_NEAR((left.x + right.x) / 2, p.x, 1e-3f);
        EXPECT_NEAR((left.y + right.y) / 2, p.y, 1e-3f);
        EXPECT_NEAR(std::hypot(left.x - right.x, left.y - right.y, left.z - right.z), 7.0f, 1e-3f) << j;
        const VisVector_cl across =
            VisVector_cl(right.x - left.x, right.y - left.y, right.z - left.z).GetNormalized();
        EXPECT_NEAR(across.Dot((p - mCamera->GetPosition()).GetNormalized()), 0.0f, 1e-4f)
            << "across the view ray";
        EXPECT_EQ(left.u, 0.0f);
        EXPECT_EQ(right.u, 1.0f);
        EXPECT_EQ(left.v, right.v);
        EXPECT_NEAR(left.v, counter + 0.1f * float(j + 1), 1e-3f) << j;
        EXPECT_EQ(left.colour[3], 255);
    }
}

TEST_F(FireHoseTest, TooFarAndSegmentQueries) {
    EFireHose& hose = Hose();
    const VisVector_cl a = Anchor();
    CarrierAt(a + VisVector_cl(500, 0, 0));
    // The first update uses up the reset flag of a new hose. Without it, the later step to 700
    // would forget corners instead of laying one.
    hose.Update();
    hose.Update();
    EXPECT_FALSE(hose.IsTooFar(VisVector_cl(100000, 0, 0))) << "no corner";
    EXPECT_EQ(hose.GetSegmentAt(100, 0), 0);
    CarrierAt(a + VisVector_cl(700, 0, 0));
    hose.Update();
    ASSERT_EQ(hose.GetCornerCount(), 1);
    // With one corner laid, control point 2 is the carrier's end. The 600 limit is measured from
    // there, and 599 and 601 test both sides of it.
    const VisVector_cl third = hose.GetControlPoint(2);
    EXPECT_FALSE(hose.IsTooFar(third + VisVector_cl(0, 599, 0)));
    EXPECT_TRUE(hose.IsTooFar(third + VisVector_cl(0, 601, 0)));
    const float cornerX = hose.GetControlPoint(1).x;
    EXPECT_EQ(hose.GetSegmentAt(cornerX - 50, 30), 1);
    EXPECT_EQ(hose.GetSegmentAt(cornerX + 50, 30), 0);
}

TEST_F(FireHoseTest, SaveFormRoundTripsAndRefusesBadCornerCounts) {
    EFireHose& hose = Hose();
    CarrierAt(Anchor() + VisVector_cl(300, 0, 0));
    hose.Update();
    // The step from 300 to 700 lays one corner, so the saved form holds a state that a newly made
    // hose does not have.
    CarrierAt(Anchor() + VisVector_cl(700, 0, 0));
    hose.Update();
    const std::vector<uint8_t> bytes = Save(hose);

    EFireHose back(0);
    ASSERT_TRUE(Load(bytes, back));
    EXPECT_EQ(back.mID, 5);
    EXPECT_EQ(back.GetCornerCount(), 1);
    EXPECT_EQ(back.GetStartObject(), mCarrier);
    EXPECT_EQ(back.GetEndObject(), mCoupling);
    EXPECT_EQ(back.GetControlPoint(1), hose.GetControlPoint(1));
    EXPECT_EQ(back.GetSegmentPoint(2, 19), hose.GetSegmentPoint(2, 19));
    EXPECT_EQ(back.mSpare, 0);
    EXPECT_EQ(back.GetCornerConnector(0)->GetPosition(), hose.GetCornerConnector(0)->GetPosition());
    EXPECT_EQ(Save(back), bytes) << "the same form again";

    // Field order: identifier, reset flag, the four control points, end and start ids.
    const size_t header = Written([](EArchive&) {});
    const size_t vector = Written([](EArchive& ar) { ar.Write(VisVector_cl(1, 2, 3)); }) - header;
    const size_t matrix = Written([](EArchive& ar) { ar.Write(VisMatrix3x3_cl()); }) - header;
    // 74 points and directions: 4 control points, anchor, 60 curve points, carrier point, 4
    // directions, 4 guide points.
    ASSERT_EQ(bytes.size(), header + 4 + 1 + 8 + 74 * vector + 4 + 3 * (vector + matrix) + 1);
    // The end identifier follows 4 bytes of identifier, 1 of reset flag and four vectors, which
    // gives the offset 5 + 4 * vector. The start identifier comes 4 bytes later.
    int32_t id = 0, endId = 0, startId = 0;
    std::memcpy(&id, bytes.data() + header, 4);
    std::memcpy(&endId, bytes.data() + header + 5 + 4 * vector, 4);
    std::memcpy(&startId, bytes.data() + header + 9 + 4 * vector, 4);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(endId, mCoupling->GetID());
    EXPECT_EQ(startId, mCarrier->GetID());

    // The corner count sits before the three connector transforms and the spare byte.
    const size_t countAt = bytes.size() - 1 - 3 * (vector + matrix) - 4;
    // One value on either side of the valid range 0 to 2: three segments have two joints between
    // them.
    for (int32_t bad : {-1, 3}) {
        std::vector<uint8_t> broken = bytes;
        std::memcpy(broken.data() + countAt, &bad, 4);
        EFireHose damaged(0);
        EXPECT_FALSE(Load(broken, damaged)) << bad;
    }
    EXPECT_FALSE(Load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(bytes.size() / 2)), back));

    // Older saves carry no spare flag: it reads as 1. Unknown ends stay empty.
    std::vector<uint8_t> old(bytes.begin(), bytes.end() - 1);
    const int32_t unknown = 987654;
    std::memcpy(old.data() + header + 5 + 4 * vector, &unknown, 4);
    EFireHose older(0);
    ASSERT_TRUE(Load(old, older, 262));
    EXPECT_EQ(older.mSpare, 1);
    EXPECT_EQ(older.GetEndObject(), nullptr);
    EXPECT_EQ(older.GetStartObject(), mCarrier);
}

TEST_F(FireHoseTest, TheSceneLaysFindsTakesBackAndStoresHoses) {
    Game game;
    // Set before the first hose is laid, because adding and removing a hose must each put an event
    // into this game's queue.
    game.SetSessionType(3); // hosting
    EFireHose* hose = AddHose(12);
    ASSERT_NE(hose, nullptr);
    EXPECT_EQ(mScene->FindHose(12), hose);
    EXPECT_EQ(mScene->AddHose(mCarrier, mCoupling, 12), hose) << "one hose per identifier";
    EXPECT_EQ(mCoupling->mHoseConnected, 1);
    EXPECT_EQ(mCarrier->mEquipment, 256);
    EXPECT_EQ(mCarrier->mHose, hose);
    CarrierAt(Anchor() + VisVector_cl(200, 0, 0));
    mScene->UpdateHoses();
    EXPECT_EQ(hose->mSpare, 0);

    // Saved and read into a fresh list: a second hose of the same identifier is dropped.
    const std::string path = Path("hoses.sav");
    {
        EArchive ar;
        ASSERT_TRUE(ar.OpenWrite(path.c_str(), nullptr, 0));
        ar.SetVersion(291);
        // Written twice to get two complete lists in one file, each a 4-byte count and one hose.
        // The code below joins them into a list of two by patching the first count and leaving out
        // the second.
        EXPECT_TRUE(mScene->WriteHoses(ar));
        EXPECT_TRUE(mScene->WriteHoses(ar));
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> twice = ReadStreamAs<std::vector<uint8_t>>(in);
    const size_t header = Written([](EArchive&) {});
    const size_t half = (twice.size() - header) / 2;
    std::vector<uint8_t> both(twice.begin(), twice.begin() + long(header + half));
    both[header] = 2; // two entries, both with identifier 12
    both.insert(both.end(), twice.begin() + long(header + half + 4), twice.end());

    // The list must be empty before ReadHoses, otherwise the hose still in it would already occupy
    // identifier 12.
    mScene->RemoveHose(12);
    EXPECT_EQ(mScene->FindHose(12), nullptr);
    EXPECT_EQ(mCoupling->mHoseConnected, 0);
    EXPECT_EQ(mCarrier->mHose, nullptr);
    mScene->RemoveHose(12); // nothing left: nothing happens

    const auto& queue = game.GetClientQueue();
    // Two events for two AddHose and two RemoveHose calls: neither the repeated add nor the
    // repeated remove is announced.
    ASSERT_EQ(queue.size(), 2u);
    ASSERT_EQ(queue[0]->GetType(), MPAddFirehoseEvent::kType);
    auto* added = static_cast<MPAddFirehoseEvent*>(queue[0].get());
    EXPECT_EQ(added->mPersonID, mCarrier->GetID());
    EXPECT_EQ(added->mObjectID, mCoupling->GetID());
    EXPECT_EQ(added->mHoseID, 12);
    ASSERT_EQ(queue[1]->GetType(), MPRemoveFirehoseEvent::kType);
    EXPECT_EQ(static_cast<MPRemoveFirehoseEvent*>(queue[1].get())->mHoseID, 12);

    const std::string bothPath = Path("both.sav");
    {
        std::ofstream out(bothPath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(both.data()), std::streamsize(both.size()));
    }
    {
        EArchive ar;
        ASSERT_TRUE(ar.OpenRead(bothPath.c_str(), nullptr));
        ar.SetVersion(291);
        ASSERT_TRUE(mScene->ReadHoses(ar));
    }
    EXPECT_EQ(mScene->mHoses.GetCount(), 1);
    ASSERT_NE(mScene->FindHose(12), nullptr);
    EXPECT_EQ(mScene->FindHose(12)->GetEndObject(), mCoupling);
    EXPECT_GE(EFireHose::GetCounter(), 12) << "new hoses do not take a restored identifier";

    // A count beyond what the file holds fails at once.
    std::vector<uint8_t> huge = both;
    // Sets the highest byte of the little-endian count, which turns 2 into 268435458 entries.
    huge[header + 3] = 0x10;
    {
        std::ofstream out(bothPath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(huge.data()), std::streamsize(huge.size()));
    }
    EArchive ar;
    ASSERT_TRUE(ar.OpenRead(bothPath.c_str(), nullptr));
    ar.SetVersion(291);
    EXPECT_FALSE(mScene->ReadHoses(ar));
}

TEST_F(FireHoseTest, AnObjectThatGoesAwayLeavesTheHoseEmptyHanded) {
    EFireHose* hose = AddHose(3);
    ASSERT_NE(hose, nullptr);
    // TearDown uses the carrier and the hand but not mCoupling, so a test may take the coupling
    // out of the scene. The hose must drop its pointer at that moment, before its next update.
    mScene->RemoveActor(mCoupling);
    EXPECT_EQ(hose->GetEndObject(), nullptr);
    hose->Update(); // nothing without both ends
    mScene->RemoveHose(3);
}

} // namespace
