// A hostile host's records as a client reads them: names that lead out of the folders,
// identifiers already taken, rotations that are none, byte blocks and table indices
// beyond what the record holds, player indices outside the four. Nothing crashes and
// nothing runs beyond the specified "nothing".
#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "Game/objects/EObject.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/SessionType.h"
#include "net/game/mpeffectevents.h"
#include "net/game/mpeventtable.h"
#include "net/game/mpinputevents.h"
#include "net/game/mpsessionevents.h"
#include "net/mpfreeplayevents.h"
#include "net/mpobjectevents.h"
#include "net/mpsceneevents.h"
#include "netgame/hostevents.h"
#include "tests/Game/prototypes/prototypetestutil.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

using hostevents::RunOnClient;

class HostileHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        EPrototypeManager::DestroyInstance();
        mod.WriteXml("Prototypes/Objects/Misc/crate.q4p", "<Prototype Name=\"crate\"></Prototype>");
        GetPrototypeManager()->Rescan();
        scene = std::make_unique<scenetest::ScopedScene>();
        game.MakeCurrent();
        game.SetSessionType(session::Client);
        game.SetLocalPlayerIndex(1);
    }
    void TearDown() override {
        scene.reset();
        EPrototypeManager::DestroyInstance();
    }
    EScene& S() { return **scene; }
    EObject* AddObject(int32_t id) {
        auto* o = new EObject;
        o->mID = id;
        S().AddActor(o, false);
        return o;
    }
    // The batch as raw records: the reader's verdict.
    static MPBatchResult Read(EMemoryArchive& records) {
        ESerialStringTable::Get()->Reset();
        EMemoryArchive in(*records.GetStream());
        return ReadMPEventBatch(in, -1);
    }

    prototest::TempMod mod;
    Game game;
    std::unique_ptr<scenetest::ScopedScene> scene;
};

// C2: a prototype outside the folders and an identifier in use make no object.
TEST_F(HostileHostTest, CreateObjectWithAPathOutOrATakenIdentifierKeepsWhatIsThere) {
    EObject* existing = AddObject(40);
    RunOnClient({new MPCreateObjectEvent(41, BLWString(u"../../x")),
                 new MPCreateObjectEvent(42, BLWString(u"mod:../Prototypes/Objects/Misc/crate.q4p")),
                 new MPCreateObjectEvent(40, BLWString(u"mod:Prototypes/Objects/Misc/crate.q4p"))});
    EXPECT_EQ(nullptr, S().FindActor(41));
    EXPECT_EQ(nullptr, S().FindActor(42));
    EXPECT_EQ(existing, S().FindActor(40)) << "the actor that had the identifier stays";
    EXPECT_EQ(nullptr, existing->mPrototype);
}

// An identifier no host's counter gives out still names the actor it announces, but the
// client's own numbering goes on from where it stood: it neither jumps to the end of the
// range nor runs over it at the next automatic identifier.
TEST_F(HostileHostTest, AnIdentifierBeyondAnyHostsCountLeavesTheClientsNumberingWhereItStood) {
    S().mNextActorID = 50;
    RunOnClient({new MPCreateObjectEvent(0x7FFFFFFF, BLWString(u"mod:Prototypes/Objects/Misc/crate.q4p")),
                 new MPCreateActorEvent(kActorFireObject, 0x7FFFFFFE, false)});
    EXPECT_NE(nullptr, S().FindActor(0x7FFFFFFF));
    EXPECT_NE(nullptr, S().FindActor(0x7FFFFFFE));
    EXPECT_EQ(51, AddObject(-1)->mID);
    // A raised identifier counts by its unraised number, as the host's counter does.
    RunOnClient({new MPCreateActorEvent(kActorFireObject, EScene::kRaisedIdBase + 70, true)});
    EXPECT_EQ(71, AddObject(-1)->mID);
}

// C3, C4: a body the object does not have, and rotations that are none.
TEST_F(HostileHostTest, BodiesItDoesNotHaveAndQuaternionsThatAreNoRotationChangeNothing) {
    EObject* object = AddObject(5);
    const VisVector_cl before = object->mPosition;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const MPBatchResult r = RunOnClient({
        new MPApplyBodyForceEvent(5, 4294967295u, VisVector_cl(0, 0, 9), VisVector_cl(1, 1, 1)),
        new MPEnablePhysicsEvent(5, VisVector_cl(10, 20, 30), VisQuaternion_cl(0, 0, 0, 0)),
        new MPDisablePhysicsEvent(5, VisVector_cl(10, 20, 30), VisQuaternion_cl(nan, 0, 0, 1)),
        new MPDisablePhysicsEvent(5, VisVector_cl(10, 20, 30), VisQuaternion_cl(3, 0, 0, 3)),
        new MPEnablePhysicsEvent(5, VisVector_cl(std::numeric_limits<float>::infinity(), 0, 0),
                                 VisQuaternion_cl()),
    });
    EXPECT_EQ(5, r.executed);
    EXPECT_EQ(before.x, object->mPosition.x) << "no pose was taken";
    EXPECT_EQ(before.y, object->mPosition.y);
    // A unit quaternion still places it.
    RunOnClient({new MPDisablePhysicsEvent(5, VisVector_cl(10, 20, 30), VisQuaternion_cl(0, 0, 0, -1))});
    EXPECT_FLOAT_EQ(10.0f, object->mPosition.x);
}

// C5: object data whose byte block is longer than the bits that follow.
TEST_F(HostileHostTest, ObjectDataLongerThanItsRecordIsNotApplied) {
    EMemoryArchive records;
    records.Write(int32_t(MPObjectDataEvent::kType));
    records.Write(uint32_t(100000));
    for (int i = 0; i < 10; ++i) records.Write(char(7));
    const MPBatchResult r = Read(records);
    EXPECT_EQ(0, r.executed);
    EXPECT_EQ(MPBatchEnd::kDamaged, r.end);
}

// C6: a table text by an index the client never received.
TEST_F(HostileHostTest, ATableIndexBeyondTheTableLeavesTheTextAndEndsTheBatch) {
    EMemoryArchive records;
    records.Write(int32_t(MPChangeWeatherEvent::kType));
    records.Write(false); // by index
    records.Write(int32_t(10000));
    records.Write(0.0f);
    records.Write(int32_t(MPRemoveObjectEvent::kType));
    records.Write(int32_t(5));
    AddObject(5);
    const MPBatchResult r = Read(records);
    EXPECT_EQ(0, r.executed);
    EXPECT_EQ(MPBatchEnd::kDamaged, r.end);
    EXPECT_NE(nullptr, S().FindActor(5)) << "nothing after the damaged record ran";
}

// C7: player indices outside the four.
TEST_F(HostileHostTest, PlayerIndicesOutsideTheFourAreIgnored) {
    game.GetPlayer(0).SetName(u"Ada");
    for (int32_t player : {-1, 9, 4, 0x7FFFFFFF}) {
        SCOPED_TRACE(player);
        RunOnClient({new MPOnPlayerDisconnectedEvent("ID_MULTIPLAY_LEAVE", player),
                     new MPAddRadarPingEvent(1.0f, 2.0f, player),
                     new MPLobbyAnnouncementEvent(player, true, u"X", true),
                     new MPReportAwardsEvent(player, 3), new MPReportAwardReceptionEvent(player)});
        if (player != -1) RunOnClient({new MPSetActivePlayerEvent(player)});
        for (int p = 0; p < 4; ++p) EXPECT_EQ(0, game.GetPlayer(p).GetAwardCount()) << p;
        EXPECT_EQ(u"Ada", game.GetPlayer(0).GetName());
        EXPECT_TRUE(game.GetActivePlayerIndex() >= -1 && game.GetActivePlayerIndex() < 4);
    }
}

} // namespace
