// The crane's controller: its six parts, the limits of each pose step, folding back
// when idle, the reach, the ropes, the long load's turn, the working sound, and the
// stored and network forms.

#include "Game/common/memoryarchive.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/sound/soundplayer.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "net/bitstream.h"
#include "platform/engine/vmeshbuffer.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/support/roundtrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One child of the crane's prototype: its name and its place on the vehicle.
struct CranePartAt {
    const char16_t* name;
    VisVector_cl at;
};
// The places are given on the vehicle, while the controller keeps each part's pivot relative to
// another part. The uneven spacing makes the differences telling, as the first test works out.
const CranePartAt kCraneChildren[] = {{u"base", {-100, 0, 150}}, {u"ARM", {-80, 0, 200}},
                                      {u"arm2", {-60, 0, 210}},  {u"arm3", {-40, 0, 220}},
                                      {u"arm4", {-20, 0, 230}},  {u"Hook", {300, 0, 180}}};

// Gives each test a running game, the real crane controller and a record of the sounds played.
// Cranes are made on demand by Crane(), several in one test where needed.
class CraneKindTest : public vehicletest::VehicleTest {
protected:
    // Actions are registered and the game started before any crane exists. The one part prototype
    // is made here and shared by all six children of each crane.
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        partProto =
            std::make_unique<EPrototype>(EPrototype::kObject, BLWString(u""), BLWString(u"part"),
                                         BLWString(u"mod:Prototypes/Vehicles/part.q4p"), EPrototype::New{});
        // Each request becomes one line of text: the operation, the file and, for a repeated
        // sound, the word loop at the end. The observer holds the fixture, so TearDown has to take
        // it off again.
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText() +
                             (r.loop ? " loop" : ""));
        });
    }
    // The observer goes first, so that a sound during the tear-down no longer reaches the fixture.
    // The part prototype goes last, because the children of the cranes' prototypes point to it
    // without owning it.
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        VehicleTest::TearDown();
        partProto.reset();
    }
    // Builds a complete crane in the order it needs: children on the prototype, then the vehicle,
    // then the type that brings the controller, then Init, which makes the parts from the
    // children. The arm lengths are set after Init, so that the limits in the tests do not hang on
    // any model. The vehicle owns the controller returned.
    EVehicleKindBKF* Crane(int32_t id = 70) {
        EPrototypeVehicle* p = VProto(1);
        for (const CranePartAt& c : kCraneChildren) {
            auto child = std::make_unique<EPrototypeChild>();
            child->mName = c.name;
            child->mPrototype = partProto.get();
            child->mPosition = c.at;
            p->mChildren.push_back(std::move(child));
        }
        vehicle = AddVehicle(p, id);
        vehicle->SetVehicleType(1);
        auto* crane = dynamic_cast<EVehicleKindBKF*>(vehicle->GetKind());
        EXPECT_NE(crane, nullptr);
        crane->Init();
        // Arms of 500 stand in for the models' boxes: a telescope of 1250.
        for (int i = 0; i < 4; ++i) crane->mLengths[i] = 500.0f;
        return crane;
    }
    // Makes an object whose box is centred on its position in x and y and stands 100 high from its
    // base. The length lies along x, the width along y.
    EGenericObject* Load(float x, float length, float width, int32_t id = 90) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = id;
        scene->get()->AddActor(o, false);
        o->SetPosition(x, 0.0f, 0.0f);
        o->mBoxMin = VisVector_cl(-length / 2, -width / 2, 0.0f);
        o->mBoxMax = VisVector_cl(length / 2, width / 2, 100.0f);
        return o;
    }

    // Shared by the children of all cranes through plain pointers, so it has to outlive them.
    std::unique_ptr<EPrototype> partProto;
    std::vector<std::string> sounds;
    // The vehicle of the crane made last. Each call of Crane() replaces it, so a test with several
    // cranes must keep the earlier one itself.
    EVehicle* vehicle = nullptr;
};

// All six parts exist, but the vehicle's object list holds the base alone; the others are reached
// through the controller.
TEST_F(CraneKindTest, InitMakesSixPartsKeepsOnlyTheBaseInTheObjectListAndRefusesAWreck) {
    EVehicleKindBKF* crane = Crane();
    for (int i = 0; i < EVehicleKindBKF::kPartCount; ++i) EXPECT_NE(crane->GetPart(i), nullptr) << i;
    ASSERT_EQ(crane->mAttachedObjects.size(), 1u);
    EXPECT_EQ(crane->mAttachedObjects[0], crane->GetPart(EVehicleKindBKF::kBasePart));
    const VisVector_cl& arm = crane->mPivots[EVehicleKindBKF::kArmPart];
    // The arm's place less the base's: -80 - (-100) = 20 along x and 200 - 150 = 50 in height.
    EXPECT_FLOAT_EQ(arm.x, 20.0f);
    EXPECT_FLOAT_EQ(arm.z, 50.0f);
    // Measured from the arm and not from arm2: -40 - (-80) = 40.
    EXPECT_FLOAT_EQ(crane->mPivots[EVehicleKindBKF::kArm3Part].x, 40.0f) << "sections from the arm";
    // Measured from arm2: 300 - (-60) = 360.
    EXPECT_FLOAT_EQ(crane->mPivots[EVehicleKindBKF::kHookPart].x, 360.0f) << "the hook from section 2";

    EVehicle* wreck = AddVehicle(VProto(1), 71);
    wreck->mWreck = true;
    // Built directly on the wreck, so that the result of Init itself can be seen. Update must
    // still return true for a crane that has no parts.
    EVehicleKindBKF broken(wreck, 1);
    EXPECT_FALSE(broken.Init());
    EXPECT_TRUE(broken.Update());
}

TEST_F(CraneKindTest, EachPoseStepStopsAtItsLimit) {
    EVehicleKindBKF* crane = Crane();
    // The boom goes from 0 down to -60. The first two rows step over a limit by half a degree and
    // must land on it; the third lies well inside and moves by the full step; the last pushes on
    // from the limit itself.
    struct Pitch {
        float from, step, to;
    } pitches[] = {{-59.5f, -1.0f, -60.0f}, {-0.5f, 1.0f, 0.0f}, {-30.0f, -1.0f, -31.0f}, {0.0f, 5.0f, 0.0f}};
    for (const Pitch& p : pitches) {
        // Brings the boom to the row's start from wherever the row before left it.
        crane->Elevate(p.from - crane->mElevation);
        crane->Elevate(p.step);
        EXPECT_FLOAT_EQ(crane->mElevation, p.to) << p.from << " + " << p.step;
    }
    crane->Elevate(-crane->mElevation);

    EXPECT_FLOAT_EQ(crane->GetMaxExtension(), 1250.0f);
    struct Stage {
        float until;
        // The telescope comes out in stages: arm2 alone up to 350, arm3 with it up to 800, and
        // arm4 as well up to 1250. An arm that has started goes on moving in the later stages.
        bool arm2, arm3, arm4; // which move on the way there
    } stages[] = {{350, true, false, false}, {800, true, true, false}, {1250, true, true, true}};
    for (const Stage& s : stages) {
        // The indices 2, 3 and 4 are arm2, arm3 and arm4. Comparing with the values at the start
        // of the stage shows which of them moved in it.
        const float before[3] = {crane->mPivots[2].x, crane->mPivots[3].x, crane->mPivots[4].x};
        while (crane->mExtension < s.until - 0.5f) crane->Extend(2.0f);
        EXPECT_FLOAT_EQ(crane->mExtension, s.until);
        EXPECT_EQ(crane->mPivots[2].x != before[0], s.arm2) << s.until;
        EXPECT_EQ(crane->mPivots[3].x != before[1], s.arm3) << s.until;
        EXPECT_EQ(crane->mPivots[4].x != before[2], s.arm4) << s.until;
    }
    crane->Extend(3.0f);
    EXPECT_FLOAT_EQ(crane->mExtension, 1250.0f) << "a step past the reach stops there";
    // One step back over all three stages, far more than is out; it must end at 0 and not below.
    crane->Extend(-2000.0f);
    EXPECT_FLOAT_EQ(crane->mExtension, 0.0f) << "never in beyond the rest, from any stage";

    int steps = 0;
    // At 4 a step, the full drop of 2000 takes 500 steps. The limit of 1000 ends the loop if the
    // hook never gets there.
    while (crane->mHookDrop > -2000.0f && steps < 1000) {
        crane->MoveHook(-4.0f);
        ++steps;
    }
    EXPECT_EQ(steps, 500);
    crane->MoveHook(-4.0f);
    EXPECT_FLOAT_EQ(crane->mHookDrop, -2000.0f);
}

// Moves all four parts of the pose by different amounts and then leaves the crane without an
// action, so that Update alone brings it back.
TEST_F(CraneKindTest, AnIdleCraneFoldsBackStepByStepAndThenResetsItsArms) {
    EVehicleKindBKF* crane = Crane();
    EXPECT_TRUE(crane->IsInTransportPose());
    crane->Turn(10.0f);
    for (int i = 0; i < 5; ++i) crane->Elevate(-1.0f);
    for (int i = 0; i < 3; ++i) crane->Extend(2.0f);
    crane->MoveHook(-10.0f);
    EXPECT_FALSE(crane->IsInTransportPose());
    // Taken with the telescope 6 out, so the rest position is 6 less than this.
    const float armStart = crane->mPivots[2].x;
    // One update undoes 1 degree of the turn, 2 of the extension, 1 degree of the pitch and 4 of
    // the hook's drop.
    crane->Update();
    EXPECT_NEAR(crane->mTurn, 9.0f, 1e-4f);
    EXPECT_FLOAT_EQ(crane->mExtension, 4.0f);
    EXPECT_FLOAT_EQ(crane->mElevation, -4.0f);
    EXPECT_FLOAT_EQ(crane->mHookDrop, -6.0f);
    EXPECT_TRUE(crane->mBusy);
    EXPECT_TRUE(sounds.empty()) << "the sound follows the busy flag from the next update on";
    // Starts at 1 for the update above. The extension and the hook are home after 3 updates and
    // the pitch after 5; the turn needs 10, and the eleventh finds nothing left to do and clears
    // the busy flag.
    int updates = 1;
    while (crane->mBusy && updates < 50) {
        crane->Update();
        ++updates;
    }
    EXPECT_EQ(updates, 11) << "the turn of 10 degrees takes longest, one more to see it done";
    EXPECT_FLOAT_EQ(crane->mPivots[2].x, armStart - 6.0f);
    EXPECT_TRUE(crane->IsInTransportPose());
    ASSERT_FALSE(sounds.empty());
    // The working sound is a repeated one and must be the first thing heard.
    EXPECT_EQ(sounds.front(), "PlaySample3d mod:Audio/FX/Vehicles/Basket01.wav loop");
}

TEST_F(CraneKindTest, APointBelowTheSteepestAngleIsOutOfReach) {
    EVehicleKindBKF* crane = Crane();
    // Reach is measured from the base part, which does not sit at the vehicle's origin, so the
    // points are built from its position.
    const VisVector_cl base = crane->GetPart(EVehicleKindBKF::kBasePart)->mPosition;
    // The rows lie on both sides of each limit. A rise of 1000 over 600 is about 59 degrees, just
    // inside the limit of 60. The farthest reach, 1750, is the telescope's 1250 and 500 more.
    struct Row {
        float ground, rise; // from the base
        bool reached;
    } rows[] = {{600, 0, true},
                {600, 1000, true},
                {600, 1050, false} /* 60.3 degrees up: steeper than the boom goes */,
                {600, -3000, true} /* the hook hangs down to it */,
                {200, 0, false} /* nearer than 250 */,
                {1750, 0, true},
                {1760, 0, false}};
    for (const Row& row : rows) {
        const VisVector_cl point(base.x + row.ground, base.y, base.z + row.rise, 1.0f);
        EXPECT_EQ(crane->CanReach(VisVector_cl(0, 0, 0), point), row.reached)
            << row.ground << " " << row.rise;
    }
    EXPECT_FLOAT_EQ(crane->GetMinReach(), 250.0f);
}

// Whether a rope shows is worked out in PlaceCrane, so each move of the hook is followed by that
// call before anything is checked.
TEST_F(CraneKindTest, TheRopesShowOnlyWithTheHookDownAndOneLeavesTheOther) {
    EVehicleKindBKF* crane = Crane();
    vehicle->PushActionWait(0, 100.0f); // busy: no folding
    crane->PlaceCrane();
    EXPECT_FALSE(crane->IsRopeVisible(0));
    EXPECT_FALSE(crane->IsRopeVisible(1));
    crane->MoveHook(-100.0f);
    crane->PlaceCrane();
    EXPECT_TRUE(crane->IsRopeVisible(0));
    EXPECT_TRUE(crane->IsRopeVisible(1));
    // Hides one rope while the hook is down. The drawn objects are checked with this setting still
    // in force, which is why the second has an empty mask below.
    crane->SetRopeVisible(1, false);
    EXPECT_TRUE(crane->IsRopeVisible(0));
    EXPECT_FALSE(crane->IsRopeVisible(1));
    EXPECT_FALSE(crane->IsRopeVisible(2)) << "there are two";
    // Each rope runs from 40 above its anchor, 15 apart along the boom.
    EXPECT_NEAR(crane->mRopeTops[1].x - crane->mRopeTops[0].x, 15.0f, 0.01f);

    // Drawn: a dark strip 3 wide from its top down to the hook, shown while the hook is down.
    ECranePose pose;
    // Gives the hook's place in the same pose, to compare the ropes' lower ends with.
    crane->ComputePose(pose);
    for (int i = 0; i < 2; ++i) {
        VisMeshBufferObject_cl* rope = crane->GetRopeObject(i);
        ASSERT_NE(rope, nullptr) << i;
        EXPECT_EQ(rope->GetOrder(), 8u);
        EXPECT_EQ(rope->GetVisibleBitmask(), i == 0 ? 0xFFFFFFFFu : 0u) << i;
        VisMeshBuffer_cl* mesh = rope->GetMeshBuffer();
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->GetVertexCount(), 4);
        const auto* v = static_cast<const uint8_t*>(mesh->LockVertices());
        ASSERT_NE(v, nullptr);
        float corner[4][3];
        // A vertex takes 24 bytes and begins with its position. The three floats are copied out,
        // so the corners can still be used after the buffer is unlocked.
        for (int k = 0; k < 4; ++k) std::memcpy(corner[k], v + 24 * k, sizeof(corner[k]));
        EXPECT_EQ(v[20], 10);
        EXPECT_EQ(v[23], 255);
        mesh->UnLockVertices();
        // Corners 0 and 1 form the upper edge, so their distance is the strip's width; corner 2
        // lies at the lower end.
        EXPECT_NEAR(std::hypot(corner[1][0] - corner[0][0], corner[1][1] - corner[0][1]), 3.0f, 0.01f) << i;
        EXPECT_NEAR(corner[0][2], crane->mRopeTops[i].z, 0.01f);
        EXPECT_NEAR(corner[2][2], pose.position[EVehicleKindBKF::kHookPart].z, 0.01f) << "down to the hook";
    }
    crane->MoveHook(100.0f);
    crane->PlaceCrane();
    EXPECT_EQ(crane->GetRopeObject(0)->GetVisibleBitmask(), 0u) << "hidden with the hook up";
}

// A load too large in either direction is turned, and the number of ticks tells whether it was.
// The third row is 320 long but 310 wide, so it still turns.
TEST_F(CraneKindTest, ALongLoadTurnsAcrossTheBoomOverAHundredTicksAShortOneDoesNot) {
    struct Row {
        float length, width;
        bool turns;
    } rows[] = {{400, 100, true}, {250, 100, false}, {320, 310, true} /* wider than 300 */};
    int32_t id = 70;
    // Crane and load take one number each from the same counter: 70 and 71, then 72 and 73, then
    // 74 and 75.
    for (const Row& row : rows) {
        EVehicleKindBKF* crane = Crane(id++);
        // Keeps the crane busy, so that it does not fold back while it carries.
        vehicle->PushActionWait(0, 100.0f);
        EGenericObject* load = Load(500.0f, row.length, row.width, id++);
        crane->SetHookedLoad(load);
        EXPECT_NE(load->mObjectFlags & 0x80000000u, 0u) << "marked as lifted";
        int ticks = 0;
        // The first call starts the turn and is not counted. For a short load the fraction stays
        // at 0 after it, so the loop is not entered and ticks remains 0.
        crane->CarryLoad();
        while (crane->mAlignFraction > 0.0f && ticks < 200) {
            crane->CarryLoad();
            ++ticks;
        }
        EXPECT_EQ(ticks > 0, row.turns) << row.length << " x " << row.width;
        if (row.turns) {
            // One call before the loop and about 99 in it.
            EXPECT_NEAR(ticks, 99, 1) << "a hundred ticks in all";
            EXPECT_NEAR(VisMath_cl::MatrixToEuler(crane->mLoadRotation).x, -90.0f, 0.01f);
        }
        // Letting go clears the mark on the load and plays the drop sound, which must then be the
        // last one recorded.
        crane->SetHookedLoad(nullptr);
        EXPECT_EQ(load->mObjectFlags & 0x80000000u, 0u);
        EXPECT_NE(sounds.back().find("mod:Audio/FX/Vehicles/Dropdown01.wav"), std::string::npos);
    }
}

// Turns all nine entries into text, since the round trip form compares and reports fields as text.
// The six decimals of to_string decide how fine the comparison is.
std::string CraneMatrixText(const VisMatrix3x3_cl& m) {
    std::string text;
    for (float f : m.m) text += std::to_string(f) + " ";
    return text;
}

// Gives each field a value of its own and checks it by itself, so that a field read in another's
// place shows up under its name.
TEST_F(CraneKindTest, TheSavedFormKeepsEachFieldApart) {
    using BKF = EVehicleKindBKF;
    EGenericObject* load = Load(500.0f, 100.0f, 100.0f);
    int32_t id = 100;
    // Makes a fresh crane with a new number each time the form asks for one. The pointer has an
    // empty deleter because the crane belongs to its vehicle; deleting it here would free it
    // twice.
    roundtrip::Form<BKF> form([&] {
        EVehicleKindBKF* crane = Crane(id++);
        return std::shared_ptr<BKF>(crane, [](BKF*) {});
    });
    for (int i = 0; i < BKF::kPartCount; ++i) {
        // A different rotation for each part, from 10 and 3 degrees for the first to 45 and 8 for
        // the sixth, so that two parts exchanged would be noticed.
        const VisMatrix3x3_cl value = VisMath_cl::EulerToMatrix(10.0f + 7 * i, 3.0f + i, 0.0f);
        form.Field(
            "rotation " + std::to_string(i), [i, value](BKF& c) { c.mRotations[i] = value; },
            [i](const BKF& c) { return CraneMatrixText(c.mRotations[i]); });
    }
    // The arms of the telescope are the parts whose pivots move with the extension, so these are
    // the ones checked.
    for (int i = BKF::kArm2Part; i <= BKF::kArm4Part; ++i)
        form.Field(
            "pivot " + std::to_string(i), [i](BKF& c) { c.mPivots[i].x = 51.5f + i; },
            [i](const BKF& c) { return std::to_string(c.mPivots[i].x); });
    // The hook's drop, the pitch and the align fraction get values inside their limits, because
    // reading brings anything outside back to the limit and the round trip would then fail.
    form.Field("turn", &BKF::mTurn)
        .Field(
            "rope", [](BKF& c) { c.mHookDrop = -321.5f; },
            [](const BKF& c) { return std::to_string(c.mHookDrop); })
        .Field(
            "pitch", [](BKF& c) { c.mElevation = -22.5f; },
            [](const BKF& c) { return std::to_string(c.mElevation); })
        .Field("extension", &BKF::mExtension)
        .Field("lift state", &BKF::mLiftState)
        .Field(
            "load", [load](BKF& c) { c.mHookedLoadId = load->mID; },
            [](const BKF& c) { return std::to_string(c.mHookedLoadId); })
        .Field("reserved", &BKF::mReservedByte)
        .Field("load flag", &BKF::mLoadFlag)
        .Field("busy", &BKF::mBusy)
        .Field("load placement", &BKF::mLoadPlacement)
        .Field(
            "load rotation", [](BKF& c) { c.mLoadRotation = VisMath_cl::EulerToMatrix(33.0f, 0.0f, 0.0f); },
            [](const BKF& c) { return CraneMatrixText(c.mLoadRotation); })
        .Field(
            "load offset", [](BKF& c) { c.mLoadOffset = VisVector_cl(1.5f, -2.5f, 3.5f, 1.0f); },
            [](const BKF& c) {
                return std::to_string(c.mLoadOffset.x) + std::to_string(c.mLoadOffset.y) +
                       std::to_string(c.mLoadOffset.z);
            })
        .Field("load mark", &BKF::mLoadMark)
        .Field("blocked", &BKF::mBlocked)
        .Field("aligned", &BKF::mLoadAligned)
        .Field(
            "align from",
            [](BKF& c) { c.mAlignFrom = VisQuaternion_cl(VisMath_cl::EulerToMatrix(12.0f, 0.0f, 0.0f)); },
            [](const BKF& c) { return CraneMatrixText(c.mAlignFrom.ToMatrix()); })
        .Field(
            "align to",
            [](BKF& c) { c.mAlignTo = VisQuaternion_cl(VisMath_cl::EulerToMatrix(-90.0f, 0.0f, 0.0f)); },
            [](const BKF& c) { return CraneMatrixText(c.mAlignTo.ToMatrix()); })
        .Field(
            "align fraction", [](BKF& c) { c.mAlignFraction = 0.25f; },
            [](const BKF& c) { return std::to_string(c.mAlignFraction); });
    form.ExpectRoundTrip();
    // The same form cut short must be refused and not pass for a complete one.
    form.ExpectCutRefused();
}

// The long load's turn ends are stored as two quaternions of four floats; a save of the
// version before holds them as matrices and still reads back the same turn. A stored
// rotation of zero length turns nothing.
TEST_F(CraneKindTest, TheLoadsTurnIsStoredAsQuaternionsAndOlderSavesHoldMatrices) {
    EVehicleKindBKF* crane = Crane(70);
    const VisQuaternion_cl from(VisMath_cl::EulerToMatrix(12.0f, 0.0f, 0.0f));
    const VisQuaternion_cl to(VisMath_cl::EulerToMatrix(-90.0f, 0.0f, 0.0f));
    crane->mAlignFrom = from;
    crane->mAlignTo = to;
    crane->mAlignFraction = 0.5f;
    const int now = EVehicleKindBKF::kAlignQuaternionVersion;
    size_t sizes[2] = {0, 0};
    int32_t id = 71;
    // The current version and the one before. Writer and reader are both set to the same version,
    // as the archive's content depends on it.
    for (const int version : {now, now - 1}) {
        SCOPED_TRACE(version);
        EMemoryArchive out;
        out.SetVersion(version);
        ASSERT_TRUE(crane->SerializeTo(out));
        sizes[version == now ? 0 : 1] = out.GetStream()->GetBitCount();
        EVehicleKindBKF* back = Crane(id++);
        EMemoryArchive in(*out.GetStream());
        in.SetVersion(version);
        ASSERT_TRUE(back->SerializeFrom(in));
        // A quaternion and its negative describe the same rotation, so the size of the dot product
        // is compared with 1 and its sign ignored.
        EXPECT_NEAR(std::fabs(back->mAlignFrom.Dot(from)), 1.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(back->mAlignTo.Dot(to)), 1.0f, 1e-5f);
    }
    // A matrix takes 9 floats and a quaternion 4, so the two turns differ by 2 * 5 * 32 = 320
    // bits.
    EXPECT_EQ(sizes[0] + 2 * (9 - 4) * 32, sizes[1]) << "bits";

    crane->mAlignTo = VisQuaternion_cl(0, 0, 0, 0);
    EMemoryArchive out;
    out.SetVersion(now);
    ASSERT_TRUE(crane->SerializeTo(out));
    EVehicleKindBKF* back = Crane(id++);
    EMemoryArchive in(*out.GetStream());
    in.SetVersion(now);
    ASSERT_TRUE(back->SerializeFrom(in));
    // The zero quaternion is read as the identity, whose w is 1; dividing by its length to
    // normalise it would give no usable rotation.
    EXPECT_FLOAT_EQ(back->mAlignTo.w, 1.0f);
}

// A damaged file's pose, read whole or cut short, is brought back within the limits.
TEST_F(CraneKindTest, AStoredPoseBeyondTheLimitsIsBroughtBackWithinThem) {
    EVehicleKindBKF* crane = Crane(70);
    // Written straight into the fields, because the step methods would stop at the limits.
    crane->mHookDrop = -5000.0f;
    crane->mElevation = -80.0f;
    crane->mExtension = -3.0f;
    crane->mAlignFraction = 7.0f;
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut);
        EMemoryArchive out;
        ASSERT_TRUE(crane->SerializeTo(out));
        // Cut: only the rotations, the turn and the pose before the rest.
        EMemoryArchive shorter;
        EMemoryArchive whole(*out.GetStream());
        // Six rotations of nine floats, one for the turn and three for the pose make 58 floats.
        // The shortened stream ends there.
        for (int i = 0; i < 6 * 9 + 1 + 3; ++i) {
            float f = 0.0f;
            whole.Read(f);
            shorter.Write(f);
        }
        EVehicleKindBKF* back = Crane(cut ? 72 : 71);
        EMemoryArchive in(*(cut ? shorter : out).GetStream());
        // The cut form is refused, and yet the crane it was read into must have its pose within
        // the limits, since part of it has already been taken over.
        EXPECT_EQ(back->SerializeFrom(in), !cut);
        EXPECT_FLOAT_EQ(back->mHookDrop, -2000.0f);
        EXPECT_FLOAT_EQ(back->mElevation, -60.0f);
        EXPECT_FLOAT_EQ(back->mExtension, 0.0f);
        // The fraction lies beyond the cut, so it is checked for the whole form alone.
        if (!cut) EXPECT_FLOAT_EQ(back->mAlignFraction, 1.0f);
    }
}

// Each row makes three cranes: the host, the copy that holds what was last sent, and a client that
// reads the result. The urgency is what the host reports for its difference from the copy: 0 for
// none, 1 for the pose, 2 for the load.
TEST_F(CraneKindTest, TheNetworkFormSendsALoadAsUrgentAndAnyPoseChangeExactly) {
    struct Row {
        const char* what;
        void (*change)(EVehicleKindBKF&);
        int urgency;
    } rows[] = {
        {"nothing", [](EVehicleKindBKF&) {}, 0},
        {"load", [](EVehicleKindBKF& c) { c.mHookedLoadId = 90; }, 2},
        {"a hundredth of a degree", [](EVehicleKindBKF& c) { c.Elevate(-0.01f); }, 1},
        {"turn", [](EVehicleKindBKF& c) { c.Turn(0.5f); }, 1},
        {"hook", [](EVehicleKindBKF& c) { c.MoveHook(-0.5f); }, 1},
    };
    // The load is in the scene under number 90, so that GetHookedLoad can find it by its number.
    Load(500.0f, 100.0f, 100.0f, 90);
    int32_t id = 200;
    for (const Row& row : rows) {
        EVehicleKindBKF* crane = Crane(id++);
        // Kept here, because the next call of Crane() replaces vehicle with the copy's.
        EVehicle* host = vehicle;
        Crane(id++);
        vehicle->mIsNetCopy = true;
        host->mNetCopy = vehicle;
        row.change(*crane);
        EMemoryArchive probe;
        // With 0 as the second argument the call reports the urgency and leaves the copy as it is;
        // with 1 it also brings the copy up to date, which is why the second probe reports 0.
        EXPECT_EQ(crane->WriteNetState(probe, 0), row.urgency) << row.what;
        EMemoryArchive out;
        crane->WriteNetState(out, 1);
        EXPECT_EQ(crane->WriteNetState(probe, 0), 0) << row.what << ": the copy holds what was sent";
        EVehicleKindBKF* client = Crane(id++);
        EMemoryArchive in(*out.GetStream());
        client->ReadNetState(in);
        EXPECT_FALSE(in.IsDamaged()) << row.what;
        EXPECT_EQ(client->mHookedLoadId, crane->GetHookedLoad() ? 90 : -1) << row.what;
        // Even the change of a hundredth of a degree has to arrive, so the pose must not be
        // rounded on the way.
        EXPECT_FLOAT_EQ(client->mElevation, crane->mElevation) << row.what;
        EXPECT_FLOAT_EQ(client->mHookDrop, crane->mHookDrop) << row.what;
        // Breaks the link before the next row makes its own host and copy.
        host->mNetCopy = nullptr;
    }
}

} // namespace
