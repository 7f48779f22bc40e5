// The host's scene changes as its clients apply them: actors made and removed, physics
// switched with a pose, blood spots, hoses and attached sounds, with the records' bytes
// and the numbers an honest host never sends.
#include "Game/BaseGameEntity.h"
#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "Game/effects/EFireHose.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/SessionType.h"
#include "net/game/mpeventtable.h"
#include "net/mpobjectevents.h"
#include "net/mpsceneevents.h"
#include "netgame/hostevents.h"
#include "support/bytebuilder.h"
#include "tests/Game/prototypes/prototypetestutil.h"
#include "tests/Game/scene/scenefixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using hostevents::RecordOf;
using hostevents::RunOnClient;

// Builds the matrix row by row, so m[1] and m[3] differ only in sign. At 90 degrees m[0] and m[4]
// are about 0, m[1] is -1 and m[3] is 1. A transposed matrix would swap those signs, which an
// element-by-element comparison catches.
VisMatrix3x3_cl TurnedAboutZ(float degrees) {
    const float r = degrees * 3.14159265f / 180.0f;
    VisMatrix3x3_cl m;
    m.m[0] = std::cos(r), m.m[1] = -std::sin(r), m.m[2] = 0;
    m.m[3] = std::sin(r), m.m[4] = std::cos(r), m.m[5] = 0;
    m.m[6] = 0, m.m[7] = 0, m.m[8] = 1;
    return m;
}

// Every test gets its own scene and a game in the client role. Records given to RunOnClient act on
// that scene, and the tests then read the outcome through S(). A test that needs the host's side
// switches the session type itself and switches back before it runs records again.
class ReplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs once per test in the same process, so a type may already be registered by an
        // earlier test; it is registered only when the lookup finds nothing.
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        if (!Vision::GetTypeManager().FindType("SwPhysXEntity"))
            Vision::GetTypeManager().RegisterType(&SwPhysXEntity::classSwPhysXEntity);
        // Dropping the manager first keeps prototypes from an earlier test out of this one. The
        // file has to be written before Rescan, or the scan would not find the crate.
        EPrototypeManager::DestroyInstance();
        mod.WriteXml("Prototypes/Objects/Misc/crate.q4p", "<Prototype Name=\"crate\"></Prototype>");
        GetPrototypeManager()->Rescan();
        scene = std::make_unique<scenetest::ScopedScene>();
        // The client role matters: in the host role, adding a blood spot also queues a record for
        // the clients.
        game.SetSessionType(session::Client);
    }
    void TearDown() override {
        // The scene goes before the prototype manager, because objects made from a prototype hold
        // a pointer to it in mPrototype.
        scene.reset();
        EPrototypeManager::DestroyInstance();
    }
    EScene& S() { return **scene; }
    // The identifier is set before the object enters the scene, so records can address it by the
    // number the test chose. The returned pointer is for looking at the object afterwards; the
    // test does not delete it.
    EObject* AddObject(int32_t id) {
        auto* o = new EObject;
        o->mID = id;
        S().AddActor(o, false);
        return o;
    }

    prototest::TempMod mod;
    Game game;
    // Held by pointer so that SetUp can create the scene after the prototypes are scanned, and
    // TearDown can end it before the manager goes.
    std::unique_ptr<scenetest::ScopedScene> scene;
};

TEST(ReplicationRecordTest, RecordsHaveTheirExactBytes) {
    // A quarter turn about Z: half of 90 degrees is 45, and both its sine and its cosine are about
    // 0.7071, which gives the last two components.
    const VisQuaternion_cl quarter(0.0f, 0.0f, 0.70710677f, 0.70710677f);
    // Every expected record starts with its type number as a 32-bit integer, followed by the
    // fields in the order of the constructor's arguments. Vectors take three floats, without w.
    // The blood spot, for example, has 4 + 4 + 12 + 4 + 4 bytes and one more for its flag, 29 in
    // all. A flag that is false still takes up a byte, as in the child record.
    struct Case {
        const char* what;
        MPEvent* event;
        Bytes expected;
    } cases[] = {
        {"remove", new MPRemoveObjectEvent(9), ByteBuilder().I32(4).I32(9).bytes},
        // The add flag is a single bit after the identifier (stream order: high bit first).
        {"actor", new MPCreateActorEvent(0x100000, 12, true),
         ByteBuilder().I32(3).I32(0x100000).I32(12).U8(0x80).bytes},
        {"enable physics", new MPEnablePhysicsEvent(7, VisVector_cl(1, 2, 3), quarter),
         ByteBuilder()
             .I32(28)
             .I32(7)
             .F32(1)
             .F32(2)
             .F32(3)
             .F32(0)
             .F32(0)
             .F32(0.70710677f)
             .F32(0.70710677f)
             .bytes},
        {"body force", new MPApplyBodyForceEvent(5, 2, VisVector_cl(0, 0, 9), VisVector_cl(1, 1, 1)),
         ByteBuilder().I32(33).I32(5).I32(2).F32(0).F32(0).F32(9).F32(1).F32(1).F32(1).bytes},
        {"blood spot", new MPAddBloodspotEvent(3, VisVector_cl(4, 5, 6), 4.0f, 60.0f, true),
         ByteBuilder().I32(81).I32(3).F32(4).F32(5).F32(6).F32(4).F32(60).U8(0x80).bytes},
        {"hose", new MPAddFirehoseEvent(1, 2, 3), ByteBuilder().I32(56).I32(1).I32(2).I32(3).bytes},
        {"child", new MPChildEnabledEvent(8, 2, false), ByteBuilder().I32(100).I32(8).I32(2).U8(0).bytes},
        {"unattach", new MPUnattachSoundEvent(8, 6), ByteBuilder().I32(83).I32(8).I32(6).bytes},
    };
    for (Case& c : cases) EXPECT_EQ(c.expected, RecordOf(c.event)) << c.what;
}

TEST_F(ReplicationTest, ObjectsAndActorsAreMadeUnderTheHostsIdentifierAndRemoved) {
    // Two of the four can be made: 40 from the crate that SetUp wrote and 42 from a known kind. 41
    // names a prototype file that does not exist, and 43 a kind that no class stands for.
    const MPBatchResult made = RunOnClient({
        new MPCreateObjectEvent(40, BLWString(u"mod:Prototypes/Objects/Misc/crate.q4p")),
        new MPCreateObjectEvent(41, BLWString(u"mod:Prototypes/Objects/Misc/none.q4p")),
        new MPCreateActorEvent(kActorPath, 42, false),
        new MPCreateActorEvent(0x40000000, 43, false),
    });
    // A record that makes nothing still counts as executed and is no violation, so the count is
    // four although only two actors appear.
    EXPECT_EQ(4, made.executed);
    EXPECT_FALSE(made.IsViolation());
    auto* object = dynamic_cast<EGenericObject*>(S().FindActor(40));
    ASSERT_NE(nullptr, object);
    ASSERT_NE(nullptr, object->mPrototype);
    EXPECT_EQ(nullptr, S().FindActor(41)) << "a prototype that cannot be loaded makes nothing";
    ASSERT_NE(nullptr, S().FindActor(42));
    EXPECT_EQ(uint32_t(kActorPath), S().FindActor(42)->GetType());
    EXPECT_EQ(nullptr, S().FindActor(43)) << "a kind without a class makes nothing";

    // No actor has the identifier 77. Its removal has to pass without touching 42, which is
    // checked below.
    RunOnClient({new MPRemoveObjectEvent(40), new MPRemoveObjectEvent(77)});
    EXPECT_EQ(nullptr, S().FindActor(40));
    EXPECT_NE(nullptr, S().FindActor(42));
}

TEST_F(ReplicationTest, PhysicsPlacesTheObjectWithTheHostsRotation) {
    EObject* object = AddObject(5);
    // The rotation goes from matrix to quaternion for the record and back to a matrix on the
    // object, so all nine elements are compared, with a small tolerance for the rounding on the
    // way.
    const VisMatrix3x3_cl turned = TurnedAboutZ(90.0f);
    RunOnClient({new MPEnablePhysicsEvent(5, VisVector_cl(100, 200, 30), VisQuaternion_cl(turned))});
    EXPECT_FLOAT_EQ(100.0f, object->mPosition.x);
    EXPECT_FLOAT_EQ(200.0f, object->mPosition.y);
    // The record carries only x, y and z; w has to be 1 on the object all the same.
    EXPECT_FLOAT_EQ(1.0f, object->mPosition.w);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(turned.m[i], object->mRotation.m[i], 1e-5f) << i;

    // Switching physics off carries a pose too. After the quarter turn m[0] was about 0, so a
    // value of 1 shows that the default quaternion replaced the old rotation.
    RunOnClient({new MPDisablePhysicsEvent(5, VisVector_cl(7, 8, 9), VisQuaternion_cl())});
    EXPECT_FLOAT_EQ(7.0f, object->mPosition.x);
    EXPECT_NEAR(1.0f, object->mRotation.m[0], 1e-6f);
}

TEST_F(ReplicationTest, ANumberNoHostSendsRefusesItsRecordAloneAndTheBatchGoesOn) {
    EObject* object = AddObject(5);
    AddObject(6);
    // The starting position is remembered rather than assumed, so the check holds whatever a new
    // object starts with.
    const VisVector_cl before = object->mPosition;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each of the first three records has a single bad number: a NaN in the position, an infinity
    // in the rotation, a NaN in the size. The fourth is sound and shows that reading went on.
    const MPBatchResult result = RunOnClient({
        new MPEnablePhysicsEvent(5, VisVector_cl(nan, 0, 0), VisQuaternion_cl()),
        new MPDisablePhysicsEvent(5, VisVector_cl(1, 2, 3), VisQuaternion_cl(0, 0, inf, 1)),
        new MPAddBloodspotEvent(5, VisVector_cl(0, 0, 0), nan, 60.0f, true),
        new MPRemoveObjectEvent(6),
    });
    EXPECT_FALSE(result.IsViolation());
    // Refused records count as executed as well, so the result is four, not one.
    EXPECT_EQ(4, result.executed);
    EXPECT_FLOAT_EQ(before.x, object->mPosition.x) << "neither pose was taken";
    // The second record's position, 1, 2, 3, is valid by itself. An x of 1 would mean that it was
    // taken although the rotation beside it was refused.
    EXPECT_NE(1.0f, object->mPosition.x);
    EXPECT_TRUE(S().mBloodSpots.empty());
    EXPECT_EQ(nullptr, S().FindActor(6)) << "the record after them still ran";
}

TEST_F(ReplicationTest, ABloodSpotHasTheSameFinalSizeOnHostAndClient) {
    auto* person = new EPerson;
    person->mID = 3;
    S().AddActor(person, false);
    game.SetSessionType(session::Host);
    auto spot = std::make_unique<EBloodSpot>();
    spot->Init(person, VisVector_cl(10, 20, 0), 4.0f, 60.0f, true);
    // The scene takes over the spot and leaves this pointer empty, so the checks below read it
    // from mBloodSpots.
    S().AddBloodspot(std::move(spot));
    ASSERT_EQ(1u, S().mBloodSpots.size());
    // Init derives a target size of 10 from the given 4. The record must carry the 4, because the
    // client derives the target again from what it receives; sending 10 would start that step from
    // the wrong number.
    EXPECT_FLOAT_EQ(10.0f, S().mBloodSpots[0]->mTargetSize);
    ASSERT_EQ(1u, game.GetClientQueue().size());
    auto* sent = dynamic_cast<MPAddBloodspotEvent*>(game.GetClientQueue()[0].get());
    ASSERT_NE(nullptr, sent);
    EXPECT_EQ(3, sent->mPersonID);
    EXPECT_FLOAT_EQ(4.0f, sent->mSize) << "the size the spot was made with, not the mark's";
    EXPECT_FLOAT_EQ(60.0f, sent->mLifetime);
    EXPECT_TRUE(sent->mFullSize);

    // The client: its person 3 is there, another spot's person is not.
    game.SetSessionType(session::Client);
    // The host's spot is removed, so that entries 0 and 1 below are the two the client makes.
    S().mBloodSpots.clear();
    RunOnClient({new MPAddBloodspotEvent(3, VisVector_cl(10, 20, 0), 4.0f, 60.0f, true),
                 new MPAddBloodspotEvent(99, VisVector_cl(1, 1, 0), 4.0f, 60.0f, false)});
    ASSERT_EQ(2u, S().mBloodSpots.size());
    const EBloodSpot& same = *S().mBloodSpots[0];
    EXPECT_FLOAT_EQ(10.0f, same.mTargetSize);
    // With the full-size flag set, the spot has its target size at once. The second spot is made
    // from the same 4 without the flag and starts at 2.
    EXPECT_FLOAT_EQ(10.0f, same.mSize);
    EXPECT_EQ(3, same.mOwnerId);
    EXPECT_FLOAT_EQ(1.0f, same.mPosition.w);
    EXPECT_EQ(-1, S().mBloodSpots[1]->mOwnerId) << "a spot whose person is missing has no owner";
    EXPECT_FLOAT_EQ(2.0f, S().mBloodSpots[1]->mSize) << "it starts small";
    // The host's record from the first half may still be queued, hence at most one instead of
    // none.
    EXPECT_TRUE(game.GetClientQueue().size() <= 1u) << "a client passes nothing on";
}

TEST_F(ReplicationTest, HosesNeedBothEndsAndSoundsDetachFromAnyObject) {
    auto* person = new EPerson;
    person->mID = 3;
    S().AddActor(person, false);
    EObject* hydrant = AddObject(4);
    // Person 3 exists, but nothing has the identifier 77, so hose 500 is not made. Hose 501 runs
    // between person 3 and object 4, which are both in the scene.
    RunOnClient({new MPAddFirehoseEvent(3, 77, 500), new MPAddFirehoseEvent(3, 4, 501)});
    EXPECT_EQ(nullptr, S().FindHose(500));
    EXPECT_NE(nullptr, S().FindHose(501));
    RunOnClient({new MPRemoveFirehoseEvent(501)});
    EXPECT_EQ(nullptr, S().FindHose(501));

    // Two sounds on one object show that the detach below takes away only the one it names: 12
    // goes and 14 stays.
    RunOnClient({new MPAttachSoundEvent(4, 12), new MPAttachSoundEvent(4, 14)});
    EXPECT_EQ((std::vector<int32_t>{12, 14}), hydrant->mAttachedSounds);
    RunOnClient({new MPUnattachSoundEvent(4, 12)});
    EXPECT_EQ((std::vector<int32_t>{14}), hydrant->mAttachedSounds)
        << "a prop is not a vehicle, still detached";
}

} // namespace
