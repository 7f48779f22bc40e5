/*
 * Holds the table of event types against the rules it has to keep and against the event classes
 * themselves. A type number is the index of its row, and the class name leads back to the same
 * number, so names have to be unique. The direction of a row decides whether its event carries a
 * sender. The later tests compare the type number and the sender flag compiled into the classes
 * with the table, so the two cannot drift apart unnoticed for the classes named there.
 */
#include "net/mpeventtypes.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

TEST(MPEventTypesTest, EveryTypeHasItsRowAndNothingOutsideTheRange) {
    std::set<std::string> names;
    int toHost = 0;
    for (int32_t t = 0; t < kMPEventTypeCount; ++t) {
        const MPEventTypeRow* row = GetMPEventTypeRow(t);
        ASSERT_NE(nullptr, row);
        EXPECT_EQ(t, row->type);
        // insert answers false in second when the name is already in the set, so two rows sharing
        // a class name fail here. FindMPEventType could return just one of them.
        EXPECT_TRUE(names.insert(row->className).second) << row->className;
        EXPECT_EQ(t, FindMPEventType(row->className));
        // Whatever a client sends carries its sender; what the host sends does not.
        if (row->direction == MPDirection::kToHost) {
            ++toHost;
            EXPECT_TRUE(row->hasSender) << row->className;
        }
        // Rows with the direction kNeverRaised are bound by neither rule: of the two in the next
        // test, one has a sender and the other has none.
        if (row->direction == MPDirection::kToClients || row->direction == MPDirection::kToOneClient) {
            EXPECT_FALSE(row->hasSender) << row->className;
        }
    }
    // A fixed count makes a row that is added, removed or turned to another direction show up,
    // even if it is consistent in itself.
    EXPECT_EQ(17, toHost);
    // These lie just outside both ends of the range and at the limits of int32_t. The cast turns
    // 0x80000000 into the lowest negative number, which a check of the upper bound alone would let
    // through.
    for (int32_t t : {-1, 104, 0x7FFFFFFF, int32_t(0x80000000)})
        EXPECT_EQ(nullptr, GetMPEventTypeRow(t)) << t;
    EXPECT_EQ(-1, FindMPEventType("MPNoSuchEvent"));
    // A null name is answered like an unknown one, with -1.
    EXPECT_EQ(-1, FindMPEventType(nullptr));
}

TEST(MPEventTypesTest, TheHandshakeAndSessionRows) {
    struct Case {
        int32_t type;
        const char* name;
        MPDirection direction;
        bool sender;
    } cases[] = {
        {0, "MPSetClientIdEvent", MPDirection::kToOneClient, false},
        {9, "MPSelectionChangedEvent", MPDirection::kToHost, true},
        {13, "MPPingEvent", MPDirection::kToClients, false},
        {14, "MPAckPingEvent", MPDirection::kToHost, true},
        {66, "MPHelloEvent", MPDirection::kToHost, true},
        {67, "MPDisconnectionReasonEvent", MPDirection::kToOneClient, false},
        {84, "MPSyncEvent", MPDirection::kToClients, false},
        {101, "MPDummyEvent", MPDirection::kNeverRaised, false},
        {102, "MPDummyEvent2", MPDirection::kNeverRaised, true},
    };
    for (const Case& c : cases) {
        // EXPECT_EQ would go on after a null row and the next line would read through it, so the
        // pointer is tested with an ASSERT.
        const MPEventTypeRow* row = GetMPEventTypeRow(c.type);
        ASSERT_NE(nullptr, row);
        EXPECT_STREQ(c.name, row->className);
        EXPECT_EQ(c.direction, row->direction) << c.name;
        EXPECT_EQ(c.sender, row->hasSender) << c.name;
    }
}

} // namespace

#include "net/mpeffectevents.h"
#include "net/mpmissionevents.h"
#include "net/mpobjectevents.h"
#include "net/mpsceneevents.h"

namespace {

// The event classes raised so far carry the numbers the table gives their names.
TEST(MPEventTypesTest, TheEventClassesMatchTheirRows) {
// #C turns the class name into the text that is looked up, so the spelling in the table must match
// the class exactly. After renaming only one of them the lookup gives -1 and the check fails,
// naming the class.
#define Q4_CHECK_EVENT_TYPE(C) EXPECT_EQ(C::kType, FindMPEventType(#C)) << #C
    Q4_CHECK_EVENT_TYPE(MPCreateObjectEvent);
    Q4_CHECK_EVENT_TYPE(MPCreateActorEvent);
    Q4_CHECK_EVENT_TYPE(MPRemoveObjectEvent);
    Q4_CHECK_EVENT_TYPE(MPSelectionChangedEvent);
    Q4_CHECK_EVENT_TYPE(MPRunParticleEffectEvent);
    Q4_CHECK_EVENT_TYPE(MPRemoveParticleEffectEvent);
    Q4_CHECK_EVENT_TYPE(MPStartCamShakeEvent);
    Q4_CHECK_EVENT_TYPE(MPAckOrderEvent);
    Q4_CHECK_EVENT_TYPE(MPEnablePhysicsEvent);
    Q4_CHECK_EVENT_TYPE(MPDisablePhysicsEvent);
    Q4_CHECK_EVENT_TYPE(MPApplyForceEvent);
    Q4_CHECK_EVENT_TYPE(MPApplyBodyForceEvent);
    Q4_CHECK_EVENT_TYPE(MPChildEnabledEvent);
#undef Q4_CHECK_EVENT_TYPE
}

TEST(MPEventTypesTest, ClientEventsCarryTheirSenderFromTheHostsReading) {
    MPSelectionChangedEvent selection({4, 5});
    EXPECT_TRUE(selection.HasSender());
    // A new event has -1 as its sender, which is no client's number, until SetSender is called.
    EXPECT_EQ(-1, selection.GetSender());
    selection.SetSender(3);
    EXPECT_EQ(3, selection.GetSender());
    // Type and sender flag are read through the base class here, the way code sees them that
    // handles events without knowing their class.
    const MPEvent& base = selection;
    EXPECT_EQ(GetMPEventTypeRow(base.GetType())->hasSender, base.HasSender());
    // An event the host sends is the counterpart: it has no sender, and its row must say the same.
    MPRemoveObjectEvent removal(7);
    EXPECT_FALSE(removal.HasSender());
    EXPECT_EQ(GetMPEventTypeRow(removal.GetType())->hasSender, removal.HasSender());
}

} // namespace
