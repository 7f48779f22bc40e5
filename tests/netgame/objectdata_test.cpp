#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenefixture.h"
#include "Game/state/Game.h"
#include "net/bitstream.h"
#include "net/game/mpsessionevents.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using scenetest::ScopedScene;

// An actor with a settable net state: what its change test answers, whether a write
// produces anything, and one value that travels.
class NetTestActor : public Actor {
public:
    NetTestActor(int32_t id, int answer, int32_t syncClass = kSyncAlways)
        : Actor(kActorUnknown), answer(answer) {
        mID = id;
        mNetSyncClass = syncClass;
        value = id * 10;
    }
    int WriteNetState(EArchive& archive, int mode) override {
        if (mode == 0) return answer;
        if (!writes) {
            // Writes a table string, then finds nothing changed after all.
            ESerialStringTable::Get()->WriteString(archive, "scratch only");
            return 0;
        }
        archive.Write(value);
        mNetWaitCount = 0;
        return 1;
    }
    void ReadNetState(EArchive& archive) override {
        archive.Read(value);
        ++reads;
    }
    int answer;
    bool writes = true;
    int32_t value;
    int reads = 0;
};

struct Fixture {
    Game game;
    ScopedScene scene;
    std::vector<NetTestActor*> actors;

    NetTestActor* Add(int32_t id, int answer, int32_t syncClass = Actor::kSyncAlways) {
        auto* a = new NetTestActor(id, answer, syncClass);
        scene->AddActor(a, false);
        scene->mSyncList.Add(a);
        actors.push_back(a);
        return a;
    }
    // The identifiers written, in order.
    static std::vector<int32_t> Ids(EMemoryArchive& data) {
        std::vector<int32_t> ids;
        data.GetStream()->SetReadPosition(0);
        int32_t id = 0, value = 0;
        while (data.Read(id) && data.Read(value)) ids.push_back(id);
        return ids;
    }
};

TEST(WriteObjectDataTest, ChangesGoFirstThenTheViewedAndLongestSkipped) {
    Fixture f;
    f.Add(1, 1);                    // unviewed, never skipped
    f.Add(2, 1)->mNetWaitCount = 5; // unviewed, skipped five times
    f.Add(3, 0);                    // nothing to send
    f.Add(4, 1)->mNearPlayers = 2;  // a player looks at it
    f.Add(5, 2);                    // a change that must go out
    f.Add(6, 1)->mNetWaitCount = 5; // as 2, later in the list
    EMemoryArchive data;
    f.game.WriteObjectData(data, 100000);
    EXPECT_EQ((std::vector<int32_t>{5, 4, 2, 6, 1}), Fixture::Ids(data));
    EXPECT_EQ(5 * 64, data.GetBitCount());
}

TEST(WriteObjectDataTest, TheBudgetStopsTheQueueButNotTheChanges) {
    struct Case {
        int budget;
        std::vector<int32_t> written;
    } cases[] = {
        {-500, {7, 8}},  // changes go whatever the budget
        {64, {7, 8}},    // both changes use it up
        {65, {7, 8, 1}}, // one bit left lets one more through
        {1000, {7, 8, 1, 2}},
    };
    for (const Case& c : cases) {
        Fixture f;
        NetTestActor* a = f.Add(1, 1);
        a->mNearPlayers = 1;
        NetTestActor* b = f.Add(2, 1);
        f.Add(7, 2);
        f.Add(8, 2);
        EMemoryArchive data;
        f.game.WriteObjectData(data, c.budget);
        EXPECT_EQ(c.written, Fixture::Ids(data)) << c.budget;
        // Those left over wait their turn one pass longer.
        const bool aLeft = c.written.size() < 3, bLeft = c.written.size() < 4;
        EXPECT_EQ(aLeft ? 1 : 0, a->mNetWaitCount) << c.budget;
        EXPECT_EQ(bLeft ? 1 : 0, b->mNetWaitCount) << c.budget;
    }
}

TEST(WriteObjectDataTest, SentActorsSettleAndDiscardedScratchLeavesNoTableText) {
    Fixture f;
    NetTestActor* awake = f.Add(1, 2, Actor::kSyncAwake);
    NetTestActor* last = f.Add(2, 2, Actor::kSyncLastSend);
    NetTestActor* always = f.Add(3, 2, Actor::kSyncAlways);
    NetTestActor* quiet = f.Add(4, 2, Actor::kSyncAwake);
    quiet->writes = false;
    ESerialStringTable::Get()->Reset();
    EMemoryArchive data;
    f.game.WriteObjectData(data, 1000);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), Fixture::Ids(data));
    EXPECT_EQ(Actor::kSyncDormant, awake->mNetSyncClass);
    EXPECT_EQ(Actor::kSyncFireDormant, last->mNetSyncClass);
    EXPECT_FALSE(f.scene->IsInSyncList(awake));
    EXPECT_FALSE(f.scene->IsInSyncList(last));
    EXPECT_TRUE(f.scene->IsInSyncList(always));
    EXPECT_TRUE(f.scene->IsInSyncList(quiet)) << "nothing was sent for it";
    EXPECT_EQ(0, ESerialStringTable::Get()->GetCount()) << "the text of a dropped scratch is forgotten";
}

TEST(ObjectDataEventTest, AClientAppliesEntriesUpToTheFirstUnknownActor) {
    Fixture f;
    NetTestActor* five = f.Add(5, 0);
    NetTestActor* seven = f.Add(7, 0);
    EMemoryArchive data;
    for (int32_t id : {5, 9, 7}) {
        data.Write(id);
        data.Write(int32_t(id * 100));
    }
    std::vector<uint8_t> bytes(size_t(data.GetByteCount()));
    data.CopyBytes(bytes.data());
    MPObjectDataEvent event(bytes);
    event.Execute();
    EXPECT_EQ(500, five->value);
    EXPECT_EQ(1, five->reads);
    EXPECT_EQ(0, seven->reads) << "an entry has no length: the rest cannot be found";
}

} // namespace

namespace {

// An actor whose state is a byte block: one longer than what is left damages the read.
class BlockActor : public Actor {
public:
    explicit BlockActor(int32_t id) : Actor(kActorUnknown) { mID = id; }
    void ReadNetState(EArchive& archive) override {
        std::vector<uint8_t> block;
        archive.Read(block);
        ++reads;
    }
    int reads = 0;
};

TEST(ObjectDataEventTest, AStateThatDamagesTheReadEndsTheBlock) {
    Fixture f;
    NetTestActor* five = f.Add(5, 0);
    auto* six = new BlockActor(6);
    f.scene->AddActor(six, false);
    NetTestActor* seven = f.Add(7, 0);
    // 6's block claims 7 bytes where 4 remain; read again from its length, that 7 would
    // pass for actor 7's entry.
    EMemoryArchive data;
    for (int32_t v : {5, 500, 6, 7, 700}) data.Write(v);
    std::vector<uint8_t> bytes(size_t(data.GetByteCount()));
    data.CopyBytes(bytes.data());
    MPObjectDataEvent(bytes).Execute();
    EXPECT_EQ(1, five->reads);
    EXPECT_EQ(1, six->reads);
    EXPECT_EQ(0, seven->reads) << "nothing after a damaged state lines up";
}

} // namespace
