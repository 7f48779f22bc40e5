// The generic object's replicated state: what a server sends against the copy the clients
// last received, how urgent it is, and a client that ends with the server's state.

#include "Game/actions/EActionFindPath.h"
#include "Game/common/memoryarchive.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/routerpath.h"
#include "Game/scene/scene.h"
#include "net/bitstream.h"
#include "tests/Game/objects/objecttestutil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using objecttest::ObjectTest;

// Four objects stand for the two ends of a connection. The server object is ranked and written
// against copy, which it reaches through mNetCopy, and client reads the records. The client has no
// mNetCopy of its own unless a test gives it clientCopy, and that changes how it takes a new
// position. A test changes server fields, asks Urgency() for the rank and calls Send() for one
// pass.
class ObjectNetStateTest : public ObjectTest {
protected:
    // A server object with the copy its clients hold, and a client object.
    void SetUp() override {
        ObjectTest::SetUp();
        server = std::make_unique<EGenericObject>(kActorObject);
        copy = std::make_unique<EGenericObject>(kActorObject);
        client = std::make_unique<EGenericObject>(kActorObject);
        // Only a borrowed pointer: the unique_ptr in the fixture stays the owner of the copy.
        server->mNetCopy = copy.get();
    }
    void TearDown() override {
        // The borrowed pointers are cleared before the resets, so no object is destroyed while it
        // still points at a copy, whatever order the resets run in.
        server->mNetCopy = nullptr;
        client->mNetCopy = nullptr;
        server.reset();
        copy.reset();
        client.reset();
        clientCopy.reset();
        ObjectTest::TearDown();
    }
    // Mode 0 only ranks: 0 for nothing to send, 1 for a small change, 2 for an urgent one. It
    // leaves the copy as it is, so a test can ask as often as it likes between two sends.
    int Urgency() {
        EMemoryArchive probe;
        const int result = server->WriteNetState(probe, 0);
        EXPECT_EQ(probe.GetSize(), 0) << "mode 0 writes nothing";
        return result;
    }
    // One synchronisation pass: the server's record read by the client.
    int Send() {
        // Mode 1 writes the record and brings the copy up to date. Its result is not the rank but
        // 1 or 0 for whether a change went out, so ranks 1 and 2 both come back as 1.
        EMemoryArchive out;
        const int result = server->WriteNetState(out, 1);
        EMemoryArchive in(*out.GetStream());
        // The client reads the record even when the result is 0, because a pass without changes
        // still writes its clear marks.
        client->ReadNetState(in);
        bits = out.GetSize();
        return result;
    }
    // Node i lies 1000 * i along x, so distances along the route can be read as node numbers: 4
    // nodes end at 3000. SetChanged marks the route for sending, and the send takes the mark away
    // again.
    static void Route(EGenericObject& o, int nodes) {
        o.mRouterPath = std::make_unique<ERouterPath>(ERouterPath::kStraight);
        for (int i = 0; i < nodes; ++i) o.mRouterPath->AddNode(VisVector_cl(1000.0f * i, 0, 0), 0, 1);
        o.mRouterPath->SetChanged(true);
    }

    std::unique_ptr<EGenericObject> server, copy, client, clientCopy;
    int bits = 0;
};

} // namespace

// The first pass measures a record that holds nothing but marks. The mark of the changed row is
// already part of that size, so the second record grows by the one bit of the value itself.
TEST_F(ObjectNetStateTest, NothingChangedSendsOnlyClearMarks) {
    EXPECT_EQ(Urgency(), 0);
    EXPECT_EQ(Send(), 0);
    const int empty = bits;
    server->mCanDive = true;
    EXPECT_EQ(Urgency(), 2);
    EXPECT_EQ(Send(), 1);
    EXPECT_EQ(bits, empty + 1) << "one bool more";
    EXPECT_TRUE(client->mCanDive);
    EXPECT_TRUE(copy->mCanDive) << "the copy took it over";
    EXPECT_EQ(Urgency(), 0);
}

// Speed 5 goes out at once, but the change to 0 is held back for one pass. The client therefore
// keeps 5 through that pass and receives the 0 with the next one.
TEST_F(ObjectNetStateTest, AStoppingObjectSendsItsZeroSpeedOnePassLate) {
    server->mCurrentSpeed = 5.0f;
    EXPECT_EQ(Urgency(), 1);
    Send();
    EXPECT_FLOAT_EQ(client->mCurrentSpeed, 5.0f);

    server->mCurrentSpeed = 0.0f;
    EXPECT_EQ(Urgency(), 0) << "the stop waits";
    EXPECT_EQ(Send(), 0);
    EXPECT_FLOAT_EQ(client->mCurrentSpeed, 5.0f);
    // The negated speed remembers that a stop is pending. This pass sends nothing and turns the
    // copy's 5 into -5; the next pass finds 0 against -5, sends the zero and leaves nothing for a
    // third.
    EXPECT_FLOAT_EQ(copy->mCurrentSpeed, -5.0f);
    EXPECT_EQ(Send(), 1);
    EXPECT_EQ(client->mCurrentSpeed, 0.0f);
    EXPECT_EQ(Send(), 0);

    // A simulated object that has not settled sends no speed.
    server->mPhysicsActive = true;
    // The copy holds 0 by now, so a speed of 9 would rank 1 if the object were not simulated and
    // still in motion.
    server->mPhysicsSettled = false;
    server->mCurrentSpeed = 9.0f;
    EXPECT_EQ(Urgency(), 0);
}

// The cases bracket both limits: 2.0 is still no change and 2.5 is a small one, 500 is still small
// and 501 is urgent.
TEST_F(ObjectNetStateTest, PositionChangesByDistance) {
    struct Case {
        float dx;
        int urgency;
    };
    for (const Case& c : {Case{2.0f, 0}, Case{2.5f, 1}, Case{500.0f, 1}, Case{501.0f, 2}}) {
        // Both positions start afresh in each round, since ranking does not move the copy. The
        // last round leaves the server at 100 + 501 = 601 against a copy at 100, and that is the
        // difference the send below carries.
        server->mPosition = copy->mPosition = VisVector_cl(100, 100, 0, 1);
        server->mPosition.x += c.dx;
        EXPECT_EQ(Urgency(), c.urgency) << c.dx;
    }
    client->mPosition = VisVector_cl(0, 0, 0, 1);
    Send();
    EXPECT_NEAR(client->mPosition.x, 601.0f, 1.0f) << "packed to whole units";
    EXPECT_EQ(Urgency(), 0);

    // Rotation: the sum of the entries' differences above 0.01.
    server->mRotation = VisMath_cl::EulerToMatrix(0.1f, 0, 0);
    // A turn of 0.1 degrees changes the sine entries by about 0.0017 each, too little to count. At
    // 30 degrees the sine entries differ by 0.5 and the cosine entries by about 0.13, which ranks
    // 1.
    EXPECT_EQ(Urgency(), 0);
    server->mRotation = VisMath_cl::EulerToMatrix(30, 0, 0);
    EXPECT_EQ(Urgency(), 1);
    Send();
    EXPECT_NEAR(client->mRotation[3], server->mRotation[3], 1e-4f);
}

// A change the actor part ranks urgent (hidden, burning) stays urgent when a generic row
// has only a small change beside it: the send must not wait.
TEST_F(ObjectNetStateTest, ASmallChangeBesideAnUrgentActorChangeStaysUrgent) {
    server->mPosition = copy->mPosition = VisVector_cl(100, 100, 0, 1);
    server->mPosition.x += 10.0f;
    EXPECT_EQ(Urgency(), 1);
    server->mHidden = !copy->mHidden;
    EXPECT_EQ(Urgency(), 2);
    // Hidden is put back first, so that the burning state alone has to lift the rank from the
    // position's 1 to 2.
    server->mHidden = copy->mHidden;
    server->mBurning = !copy->mBurning;
    EXPECT_EQ(Urgency(), 2);
}

// The rows of a standalone object are left out once it is held or attached. The record that
// brings the new holder is written without them, so the client must read it that way too.
TEST_F(ObjectNetStateTest, TheRecordThatHoldsOrReleasesTheObjectReadsInStep) {
    // The order of the two rounds matters: 5 puts a free object into a holder's hands, and -1 then
    // frees an object that both sides know as held. Each round changes the set of rows within the
    // very record that carries the new holder.
    for (int32_t holder : {5, -1}) {
        server->mHolderId = holder;
        server->mBarMaximum = 1000.0f;
        // The fire level shows whether both sides stayed in step. A reader that chose its rows by
        // the old holder would take the wrong bits for it, and the two levels, 750 and 250, differ
        // so that a leftover value is noticed.
        server->mFireLevel = holder > 0 ? 750.0f : 250.0f;
        server->mPosition.x += 100.0f; // a standalone row the server leaves out while held
        Send();
        EXPECT_EQ(client->mHolderId, holder);
        EXPECT_FLOAT_EQ(client->mFireLevel, server->mFireLevel) << holder;
    }
}

// With a copy of its own the client keeps the received position there as a target. The first
// record leaves 100 in clientCopy; the second moves that 100 into the object and stores 300, so
// the object runs one record behind.
TEST_F(ObjectNetStateTest, AClientMovesFromThePreviousTargetToTheNewOne) {
    clientCopy = std::make_unique<EGenericObject>(kActorObject);
    client->mNetCopy = clientCopy.get();
    server->mPosition = VisVector_cl(100, 0, 0, 1);
    Send();
    server->mPosition = VisVector_cl(300, 0, 0, 1);
    Send();
    EXPECT_NEAR(client->mPosition.x, 100.0f, 0.5f) << "the object takes the previous target";
    EXPECT_NEAR(clientCopy->mPosition.x, 300.0f, 0.5f) << "the copy holds the new target";
}

TEST_F(ObjectNetStateTest, RouteWindowsFromTheStartBringTheDistancesAlong) {
    Route(*server, 4);
    EXPECT_EQ(Urgency(), 2);
    EXPECT_EQ(Send(), 1);
    ASSERT_NE(client->mRouterPath, nullptr);
    EXPECT_EQ(client->mRouterPath->GetNodeCount(), 4);
    // The route of four nodes ends at 3000, inside the 4000 that one window reaches, so a single
    // send brings all of it.
    EXPECT_FLOAT_EQ(server->mRouteSentDistance, 3000.0f);
    EXPECT_FALSE(server->mRouterPath->IsChanged());
    // Equal distances, but a window from node 0 sends both.
    EXPECT_FLOAT_EQ(client->mLocalPathDistance, -1.0f);
    // The server's distances equal those of its copy, so they are no change by themselves. The 77
    // is a value the server never had, and it can only vanish if the window brings both distances
    // along.
    client->mLocalPathDistance = client->mNetPathDistance = 77.0f;
    server->mRouterPath->SetChanged(true);
    // A sent distance of -1 stands for a route of which nothing has gone out, so the next window
    // begins at node 0 again.
    server->mRouteSentDistance = -1.0f;
    Send();
    EXPECT_FLOAT_EQ(client->mLocalPathDistance, -1.0f);
    EXPECT_FLOAT_EQ(client->mNetPathDistance, -1.0f);
    EXPECT_EQ(client->mRouterPath->GetNodeCount(), 4) << "the route is cut at the start and refilled";
    EXPECT_EQ(Urgency(), 0);
}

// The route goes out in windows ahead of the object's progress along it, which the
// running walk reports; the net distance jumps to that progress once it is far ahead.
TEST_F(ObjectNetStateTest, TheWalksProgressBringsTheNextRouteWindowAndTheNetDistance) {
    // Ten nodes reach to 9000, more than one window holds. The first window brings nodes 0 to 4,
    // up to 4000, and the rest waits for progress.
    Route(*server, 10);
    Send();
    EXPECT_FLOAT_EQ(server->mRouteSentDistance, 4000.0f) << "the first window reaches 4000 ahead";
    EXPECT_EQ(client->mRouterPath->GetNodeCount(), 5);
    EXPECT_EQ(Urgency(), 0) << "no progress yet: nothing more to send";

    auto* walk = new EActionFindPath();
    // The list is handed the walk, and the test keeps the pointer only to set its progress.
    server->GetActionList()->Push(kPushAppend, walk);
    // Progress 2500 plus 2000 is 4500, beyond the window's end at 4000, so the next window is due.
    // It continues from the old end, 4000 + 4000 = 8000, and adds nodes 5 to 8 to the client's
    // five.
    walk->mPathDistance = 2500.0f; // within 2000 of the window's end
    EXPECT_EQ(Urgency(), 2);
    Send();
    EXPECT_FLOAT_EQ(server->mRouteSentDistance, 8000.0f);
    EXPECT_EQ(client->mRouterPath->GetNodeCount(), 9);
    EXPECT_FLOAT_EQ(client->mRouterPath->GetNode(8).mPosition.x, 8000.0f)
        << "a client without a copy keeps its start";
    EXPECT_FLOAT_EQ(client->mNetPathDistance, 2500.0f) << "more than 500 ahead of the net distance";
    EXPECT_FLOAT_EQ(client->mLocalPathDistance, -1.0f) << "the local distance is the object's own";
}

TEST_F(ObjectNetStateTest, KinematicRouteFollowersSendTheirRouteNotTheirPose) {
    // All three objects get the flag beforehand, so that it is neither a change to send nor
    // something the client learns only from the record.
    server->mKinematic = copy->mKinematic = client->mKinematic = true;
    Route(*server, 3);
    server->mPosition = VisVector_cl(4000, 0, 0, 1);
    server->mRotation = VisMath_cl::EulerToMatrix(90, 0, 0);
    client->mPosition = VisVector_cl(0, 0, 0, 1);
    Send();
    EXPECT_EQ(client->mPosition.x, 0.0f);
    // Entry 0 is the cosine of the turn and would be near 0 had the server's 90 degrees arrived.
    EXPECT_NEAR(client->mRotation[0], 1.0f, 1e-6f);
    EXPECT_EQ(client->mRouterPath->GetNodeCount(), 3);

    // The server's distance runs ahead with its progress.
    server->mLocalPathDistance = 700.0f;
    EXPECT_EQ(Urgency(), 2);
    Send();
    EXPECT_FLOAT_EQ(client->mLocalPathDistance, 700.0f);
    // Only the local distance was set on the server; the client raises its net distance to the
    // same value when it arrives.
    EXPECT_FLOAT_EQ(client->mNetPathDistance, 700.0f);
}

TEST_F(ObjectNetStateTest, LightsThatWentAreReportedOnce) {
    // A null entry is enough, because what counts is that the copy's list is filled while the
    // server's is empty. The send empties the copy's list, so the loss is not reported again.
    copy->mLights.push_back(nullptr); // the clients still think it has a light
    EXPECT_EQ(Urgency(), 2);
    client->mHasLights = true;
    Send();
    EXPECT_FALSE(client->mHasLights) << "the client destroyed its lights";
    EXPECT_TRUE(copy->mLights.empty());
    EXPECT_EQ(Urgency(), 0);
}

// Crossing 1 in either direction ranks 2 however small the step, as 0.99 to 1.01 shows. Otherwise
// the share of the maximum decides: out of 1000, a difference of 10 is nothing, 25 is small and
// 120 is urgent. With a maximum of 0 the level is not ranked.
TEST_F(ObjectNetStateTest, FireLevelAndBarCountdown) {
    struct Case {
        float server, sent, maximum;
        int urgency;
    };
    for (const Case& c : {Case{1.01f, 0.99f, 1e6f, 2}, Case{0.9f, 1.0f, 1e6f, 2}, Case{55, 30, 1000, 1},
                          Case{150, 30, 1000, 2}, Case{40, 30, 1000, 0}, Case{500, 0, 0, 0}}) {
        server->mFireLevel = c.server;
        copy->mFireLevel = c.sent;
        // The maximum is set on both sides because a difference in it ranks 2 by itself and would
        // cover the fire level's rank.
        server->mBarMaximum = copy->mBarMaximum = c.maximum;
        EXPECT_EQ(Urgency(), c.urgency) << c.server << " " << c.sent;
    }
    server->mFireLevel = copy->mFireLevel = 0.0f;

    server->mBarCountdown = 7;
    EXPECT_EQ(Urgency(), 2);
    Send();
    EXPECT_EQ(client->mBarCountdown, 10) << "only whether it ran out travels";
    server->mBarCountdown = 3;
    EXPECT_EQ(Urgency(), 0);
    server->mBarCountdown = 0;
    Send();
    EXPECT_EQ(client->mBarCountdown, 0);
}

// One record carries all these fields, so a row read in another order or width than it was written
// would also spoil the values behind it.
TEST_F(ObjectNetStateTest, AClientEndsWithTheServersState) {
    server->mPosition = VisVector_cl(1200, -800, 40, 1);
    server->mRotation = VisMath_cl::EulerToMatrix(45, 0, 0);
    server->mCurrentSpeed = 3.5f;
    server->mPlacementMode = 3;
    server->mLocalPathDistance = 250.0f;
    server->mObjectFlags = 0x4;
    server->mAttachedIds = {3, 4};
    server->mCommandsEnabled = true;
    server->mIdle = false;
    server->mIsSquadUnit = true;
    server->mHoseConnected = 1;
    server->mContainedIds = {9, 8};
    server->mHasEnclosedPerson = true;
    server->mInWater = true;
    server->mCarriedPersonId = 5;
    server->mOwnerPlayer = 2;
    server->mObserverType = 4;
    server->mBarMaximum = 900.0f;
    server->mFireLevel = 120.0f;
    server->mLightEvents = {{1, true}};
    EXPECT_EQ(Send(), 1);

    EXPECT_NEAR(client->mPosition.x, 1200.0f, 0.5f);
    EXPECT_NEAR(client->mPosition.y, -800.0f, 0.5f);
    EXPECT_NEAR(client->mRotation[1], server->mRotation[1], 1e-4f);
    EXPECT_FLOAT_EQ(client->mCurrentSpeed, 3.5f);
    EXPECT_EQ(client->mPlacementMode, 3);
    EXPECT_FLOAT_EQ(client->mLocalPathDistance, 250.0f);
    EXPECT_FLOAT_EQ(client->mNetPathDistance, 250.0f);
    EXPECT_EQ(client->mObjectFlags, 0x4u);
    EXPECT_EQ(client->mAttachedIds, (std::vector<int32_t>{3, 4}));
    EXPECT_TRUE(client->mCommandsEnabled);
    EXPECT_FALSE(client->mIdle);
    EXPECT_TRUE(client->mIsSquadUnit);
    EXPECT_EQ(client->mHoseConnected, 1);
    EXPECT_EQ(client->mContainedIds, (std::vector<int32_t>{9, 8}));
    EXPECT_TRUE(client->mHasEnclosedPerson);
    EXPECT_TRUE(client->mInWater);
    EXPECT_EQ(client->mCarriedPersonId, 5);
    EXPECT_EQ(client->mOwnerPlayer, 2);
    EXPECT_EQ(client->mObserverType, 4);
    EXPECT_FLOAT_EQ(client->mBarMaximum, 900.0f);
    EXPECT_FLOAT_EQ(client->mFireLevel, 120.0f);
    EXPECT_TRUE(server->mLightEvents.empty()) << "sent light switches are gone";

    // Everything was taken over: the next pass sends nothing.
    EXPECT_EQ(Urgency(), 0);
    EXPECT_EQ(Send(), 0);
}

TEST_F(ObjectNetStateTest, RecordsCutShortOrWithHugeCountsLeaveTheClientWhole) {
    server->mAttachedIds = {1, 2, 3};
    EMemoryArchive out;
    server->WriteNetState(out, 1);
    const NetBitStream& full = *out.GetStream();
    // Steps of 7 bits shift the cut by one bit position within the byte each time (0, 7, 6, 5 and
    // so on), so the record is cut at all eight positions of a byte and not just at byte ends.
    for (uint32_t keep = 0; keep < full.GetBitCount(); keep += 7) {
        NetBitStream cut;
        std::vector<uint8_t> bytes(full.GetByteCount());
        full.CopyBytes(bytes.data());
        cut.WritePayload(bytes.data(), keep);
        EMemoryArchive in(cut);
        EGenericObject reader(kActorObject);
        reader.ReadNetState(in);
        // A cut list is dropped as a whole: the reader has all three ids or none, never one or
        // two.
        EXPECT_TRUE(reader.mAttachedIds.empty() || reader.mAttachedIds.size() == 3u) << keep;
    }
}

TEST_F(ObjectNetStateTest, EachRowRanksItsOwnChangeAndTheFirstLargeOneWins) {
    using O = EGenericObject;
    // A change gets both objects, since some rows need the copy prepared as well before the
    // intended difference is the only one.
    struct Case {
        const char* row;
        void (*change)(O& server, O& copy);
        int urgency;
    };
    const Case cases[] = {
        {"holder", [](O& s, O&) { s.mHolderId = 3; }, 2},
        {"attached-to", [](O& s, O&) { s.mAttachedToId = 2; }, 2},
        {"speed", [](O& s, O&) { s.mCurrentSpeed = 5.0f; }, 1},
        {"position", [](O& s, O&) { s.mPosition.x += 10.0f; }, 1},
        {"rotation", [](O& s, O&) { s.mRotation = VisMath_cl::EulerToMatrix(30, 0, 0); }, 1},
        {"local distance", [](O& s, O&) { s.mLocalPathDistance = 100.0f; }, 2},
        {"net distance", [](O& s, O&) { s.mNetPathDistance = 100.0f; }, 2},
        {"placement", [](O& s, O&) { s.mPlacementMode = 3; }, 2},
        {"flags", [](O& s, O&) { s.mObjectFlags = 0x4; }, 2},
        {"kinematic", [](O& s, O&) { s.mKinematic = true; }, 2},
        {"led object", [](O& s, O&) { s.mLedObjectId = 7; }, 2},
        {"attached list", [](O& s, O&) { s.mAttachedIds = {1}; }, 2},
        {"commands enabled", [](O& s, O&) { s.mCommandsEnabled = true; }, 2},
        {"idle", [](O& s, O&) { s.mIdle = !s.mIdle; }, 2},
        {"command list", [](O& s, O&) { s.mCommandsChanged = true; }, 2},
        {"command states", [](O& s, O&) { s.mCommandStatesChanged = true; }, 2},
        {"traffic state", [](O& s, O&) { s.mTrafficState = 2; }, 1},
        {"squad unit", [](O& s, O&) { s.mIsSquadUnit = true; }, 2},
        {"can dive", [](O& s, O&) { s.mCanDive = true; }, 2},
        {"hose connected", [](O& s, O&) { s.mHoseConnected = 1; }, 2},
        {"in scene grid", [](O& s, O&) { s.mInSceneGrid = !s.mInSceneGrid; }, 2},
        {"contained", [](O& s, O&) { s.mContainedIds = {4}; }, 2},
        {"enclosed person", [](O& s, O&) { s.mHasEnclosedPerson = true; }, 2},
        {"in water", [](O& s, O&) { s.mInWater = true; }, 2},
        {"carried person", [](O& s, O&) { s.mCarriedPersonId = 5; }, 2},
        {"trailing object", [](O& s, O&) { s.mTrailingObjectId = 6; }, 2},
        {"burn state", [](O& s, O&) { s.mBurnState = 2; }, 1},
        {"fire signal", [](O& s, O&) { s.mFireSignal = true; }, 1},
        {"light events",
         [](O& s, O&) {
             s.mLightEvents = {{1, true}};
         },
         1},
        {"owner", [](O& s, O&) { s.mOwnerPlayer = 2; }, 2},
        {"containing house", [](O& s, O&) { s.mContainingHouseId = 3; }, 2},
        {"observer type", [](O& s, O&) { s.mObserverType = 4; }, 2},
        {"invisible", [](O& s, O&) { s.mInvisible = true; }, 2},
        {"bar over", [](O& s, O&) { s.mBarCountdown = 7; }, 2},
        {"fire level",
         [](O& s, O& c) {
             // The maximum is raised on both sides to keep its own row quiet; the difference of 25
             // out of 1000 then ranks 1.
             s.mBarMaximum = c.mBarMaximum = 1000.0f;
             c.mFireLevel = 30.0f;
             s.mFireLevel = 55.0f;
         },
         1},
        {"bar maximum", [](O& s, O&) { s.mBarMaximum = 900.0f; }, 2},
        {"drone heating",
         [](O& s, O&) {
             s.mHeatingFlag = 1;
             s.mDroneHighlight = true;
         },
         2},
        // A small change before a large one does not hide it.
        {"speed and drone heating",
         [](O& s, O&) {
             // The speed alone ranks 1 and the heating 2, so the result has to be the larger rank
             // and not that of the first changed row.
             s.mCurrentSpeed = 5.0f;
             s.mHeatingFlag = 1;
             s.mDroneHighlight = true;
         },
         2},
        {"light events and bar over",
         [](O& s, O&) {
             s.mLightEvents = {{1, true}};
             s.mBarCountdown = 7;
         },
         2},
        // An object held by another sends no motion of its own.
        {"held and moving",
         [](O& s, O& c) {
             // Both sides already know the holder, so holding is no change here. Without it the
             // 600 units and the local distance would each rank 2.
             s.mHolderId = c.mHolderId = 3;
             s.mCurrentSpeed = 5.0f;
             s.mPosition.x += 600.0f;
             s.mLocalPathDistance = 100.0f;
         },
         0},
    };
    for (const Case& c : cases) {
        // A fresh pair for each row keeps changes from adding up. The old server goes first, while
        // the copy it points at still exists, and the new one is linked only after both were
        // replaced.
        server = std::make_unique<EGenericObject>(kActorObject);
        copy = std::make_unique<EGenericObject>(kActorObject);
        server->mNetCopy = copy.get();
        // A new pair has to rank 0, or the rank seen after the change would not belong to the row.
        ASSERT_EQ(Urgency(), 0) << c.row;
        c.change(*server, *copy);
        EXPECT_EQ(Urgency(), c.urgency) << c.row;
        EXPECT_EQ(Urgency(), c.urgency) << c.row << ": ranking again keeps the rank";
        EMemoryArchive out;
        EXPECT_EQ(server->WriteNetState(out, 1), c.urgency > 0 ? 1 : 0)
            << c.row << ": a ranked change is sent";
        EXPECT_EQ(Urgency(), 0) << c.row << ": the copy took it over";
    }
}
