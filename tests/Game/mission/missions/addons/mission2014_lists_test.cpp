// The 2014 pack's shared records on the mission base: fail conditions (first raised in
// adding order decides, exact names), named hint flags with the once-only rule, their
// saved bytes, and the object-group list with its filing rules and saved form.

#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/EMissionObjectGroupList.h"
#include "Game/objects/EObject.h"
#include "Game/sound/Supervisor.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using missiontest::ManifestScene;
using missiontest::MissionTest;

// The text is copied into a std::string before the temporary that ToNarrow returns dies, so the
// result may be kept.
std::string Narrow2014Lists(const BLWString& text) {
    return text.ToNarrow().GetText();
}

// Walks the supervisor's queue without emptying it, so the counts add up over a whole test. The
// ids are compared with case.
int HintsQueued2014Lists(const char* id) {
    int n = 0;
    for (const SupervisorMessage& m : Supervisor::GetQueue())
        if (m.mKind == 0 && Narrow2014Lists(m.mName) == id) ++n;
    return n;
}

TEST_F(MissionTest, TheFirstRaisedConditionInAddingOrderGivesBothTexts) {
    // Each row raises its ids in the given order on a fresh list of three conditions. With fail02
    // raised before fail01 the answer is still fail01. The last row also shows that an unknown id
    // is ignored and that two conditions may share one supervisor id.
    struct Case {
        std::vector<const char16_t*> raised;
        const char* reason;
        const char* supervisor;
    } cases[] = {
        {{}, "UNKNOWN", "UNKNOWN"},
        {{u"fail02"}, "fail02", "superv02"},
        {{u"fail02", u"fail01"}, "fail01", "superv01"},
        {{u"fail01", u"fail02"}, "fail01", "superv01"},
        {{u"FAIL01"}, "UNKNOWN", "UNKNOWN"}, // letter case counts
        {{u"fail0"}, "UNKNOWN", "UNKNOWN"},  // and the full length
        {{u"nothing", u"fail03"}, "fail03", "superv01"},
    };
    for (const Case& c : cases) {
        EMissionFailList list;
        list.Add(u"fail01", u"superv01", 1);
        list.Add(u"fail02", u"superv02", 1);
        list.Add(u"fail03", u"superv01", 1);
        for (const char16_t* id : c.raised) list.Raise(id);
        // The getters answer UNKNOWN while nothing is raised, so the expected reason also tells
        // whether anything should be. The std::string makes this a comparison of texts, not of
        // pointers.
        EXPECT_EQ(list.IsAnyRaised(), std::string(c.reason) != "UNKNOWN") << c.reason;
        EXPECT_EQ(Narrow2014Lists(list.GetRaisedReason()), c.reason);
        EXPECT_EQ(Narrow2014Lists(list.GetRaisedSupervisorId()), c.supervisor);
    }
}

TEST_F(MissionTest, RaisingMarksOnlyTheFirstEntryOfThatReason) {
    EMissionFailList list;
    list.Add(u"same", u"a", 1);
    list.Add(u"same", u"b", 7);
    list.Raise(u"same");
    EXPECT_TRUE(list[0].mRaised);
    EXPECT_FALSE(list[1].mRaised);
    EXPECT_EQ(list[1].mValue, 7);
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.IsAnyRaised());
}

TEST_F(MissionTest, FlagsAreFoundByTheirExactNameOnly) {
    EMissionFlagList flags;
    flags.Add(u"M01_sw2014_hint01", 1);
    flags.Add(u"M01_sw2014_hint02", 1);
    EXPECT_EQ(flags.Find(u"m01_SW2014_hint01"), nullptr);
    EXPECT_FALSE(flags.IsSet(u"unknown"));
    ASSERT_NE(flags.Find(u"M01_sw2014_hint02"), nullptr);
    // Find hands out a pointer to the entry in the list itself, so IsSet sees the mark set through
    // it.
    flags.Find(u"M01_sw2014_hint02")->mSet = true;
    EXPECT_TRUE(flags.IsSet(u"M01_sw2014_hint02"));
    EXPECT_FALSE(flags.IsSet(u"M01_sw2014_hint01"));
    EXPECT_EQ(flags[0].mValue, 1);
}

TEST_F(MissionTest, AHintWithAFlagPlaysOnceAndOneWithoutEveryTime) {
    EMission mission;
    mission.GetFlagList().Add(u"hint_a", 1);
    EXPECT_TRUE(mission.GetFlagList().GiveHintOnce(u"hint_a"));
    EXPECT_FALSE(mission.GetFlagList().GiveHintOnce(u"hint_a"));
    EXPECT_TRUE(mission.GetFlagList().GiveHintOnce(u"hint_b"));
    EXPECT_TRUE(mission.GetFlagList().GiveHintOnce(u"hint_b"));
    // A variant in case is another hint: no flag, so it plays each time.
    EXPECT_TRUE(mission.GetFlagList().GiveHintOnce(u"HINT_A"));
    // Two calls for hint_a left one message and two for hint_b left two; the HINT_A call did not
    // add to hint_a.
    EXPECT_EQ(HintsQueued2014Lists("hint_a"), 1);
    EXPECT_EQ(HintsQueued2014Lists("hint_b"), 2);

    // Across saving and loading the flag holds.
    const std::vector<uint8_t> bytes = Save(mission);
    EMission back;
    // Loading fills entries that are already there and brings no names, so the flag has to be
    // added again first.
    back.GetFlagList().Add(u"hint_a", 1);
    ASSERT_TRUE(Load(back, bytes));
    EXPECT_FALSE(back.GetFlagList().GiveHintOnce(u"hint_a"));
}

TEST_F(MissionTest, TheListsSaveFlagsThenConditionsWithoutCountsOrTexts) {
    EMission mission;
    mission.GetFlagList().Add(u"h1", 1);
    mission.GetFlagList().Add(u"h2", 9);
    mission.GetFailList().Add(u"f1", u"s1", 1);
    mission.GetFlagList().Find(u"h2")->mSet = true;
    mission.GetFailList().Raise(u"f1");
    const std::vector<uint8_t> bytes = Save(mission);
    // An entry takes five bytes: one for the mark, then the value as a little-endian 32-bit
    // integer. h1 gives 0 and 1, h2 gives 1 and 9, the condition f1 gives 1 and 1, which makes the
    // 15 bytes compared below.
    const std::vector<uint8_t> tail = {0, 1, 0, 0, 0, 1, 9, 0, 0, 0, 1, 1, 0, 0, 0};
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 15, bytes.end()), tail);

    // Lists of another length in the reader: it fills what its constructor built.
    EMission longer;
    for (const char16_t* id : {u"h1", u"h2", u"h3"}) longer.GetFlagList().Add(id, 1);
    // Three flags and one condition ask for 4 x 5 = 20 bytes where 15 are left, so the load fails.
    // What was read before that stays: h2 is set, so a failed load leaves a partly filled mission.
    longer.GetFailList().Add(u"f1", u"s1", 1);
    EXPECT_FALSE(Load(longer, bytes)) << "the third flag reads past the end";
    EXPECT_TRUE(longer.GetFlagList()[1].mSet);
    EMission shorter;
    shorter.GetFlagList().Add(u"h1", 1);
    // One flag and no condition take just the first five bytes, those of h1. The ten left over are
    // no error.
    ASSERT_TRUE(Load(shorter, bytes));
    EXPECT_FALSE(shorter.GetFlagList()[0].mSet);
    EXPECT_EQ(shorter.GetFlagList().size(), 1u);
}

// The scene belongs to the MissionTest base, which is built before the map member that refers to
// it.
class ObjectGroupTest : public MissionTest {
protected:
    ObjectGroupTest() : map(*scene) {}
    EObject* Object(const std::string& name) { return map.File(new EObject(), name); }
    ManifestScene map;
};

TEST_F(ObjectGroupTest, ANewGroupStartsEmptyAndEnabled) {
    EMissionObjectGroupList list;
    EMissionObjectGroup& group = list.FindOrAdd("bridge");
    EXPECT_EQ(std::string(group.mName.GetText()), "bridge");
    EXPECT_EQ(group.mStartId, -1);
    EXPECT_EQ(group.mReceiverId, -1);
    EXPECT_TRUE(group.mMemberIds.empty());
    EXPECT_FLOAT_EQ(group.mDelay, -1.0f);
    EXPECT_TRUE(group.mEnabled);
    group.mDelay = 3.0f;
    EXPECT_FLOAT_EQ(list.FindOrAdd("bridge").mDelay, 3.0f);
    list.FindOrAdd("Bridge"); // case counts: another group
    EXPECT_EQ(list.GetGroups().size(), 2u);
}

TEST_F(ObjectGroupTest, ObjectsAreFiledByTheirNamesAndTheLastStartWins) {
    EMissionObjectGroupList list;
    EObject* start1 = Object("cart_start");
    EObject* start2 = Object("cart_start");
    EObject* receiver = Object("cart_receiver");
    EObject* member = Object("cart");
    EObject* other = Object("cart_other");
    EObject* upper = Object("CART");
    EMissionObjectGroup& group = list.FindOrAdd("cart");
    // The name decides the role: the group's name plus _start or _receiver, or the bare name for a
    // member. So cart_other and CART are filed nowhere, while start2 replaces start1.
    for (EObject* o : {start1, start2, receiver, member, other, upper}) list.AssignObject(group, o, 5.0f);
    EXPECT_EQ(group.mStartId, start2->GetID());
    EXPECT_EQ(group.mReceiverId, receiver->GetID());
    EXPECT_EQ(group.mMemberIds, std::vector<int32_t>{member->GetID()});
    EXPECT_TRUE(member->mHidden);
    EXPECT_FALSE(other->mHidden);
    EXPECT_FALSE(upper->mHidden);
    EXPECT_FLOAT_EQ(group.mDelay, -1.0f) << "a delay with an object is ignored";
    // Without an object the call sets the delay, but 0 leaves the old value of -1 in place.
    list.AssignObject(group, nullptr, 0.0f);
    EXPECT_FLOAT_EQ(group.mDelay, -1.0f);
    list.AssignObject(group, nullptr, 2.5f);
    EXPECT_FLOAT_EQ(group.mDelay, 2.5f);
}

TEST_F(ObjectGroupTest, ALoadedListTakesTheSavedNumberOfGroups) {
    EMissionObjectGroupList saved;
    EMissionObjectGroup& a = saved.FindOrAdd("a");
    a.mStartId = 4;
    a.mMemberIds = {7, 8};
    a.mDelay = 1.5f;
    a.mEnabled = false;
    saved.FindOrAdd("b").mReceiverId = 9;
    const std::vector<uint8_t> bytes = SaveBy([&](EArchive& ar) { return saved.SerializeTo(ar); }, 291);
    // count 2; "a" (length 1), 4, -1, ids [7, 8], 1.5, false; then "b".
    const std::vector<uint8_t> head = {2, 0, 0, 0, 1, 0, 0, 0, 'a', 4, 0, 0, 0, 0xff, 0xff, 0xff, 0xff,
                                       2, 0, 0, 0, 7, 0, 0, 0, 8,   0, 0, 0, 0, 0,    0xc0, 0x3f, 0};
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + head.size()), head);

    // Starting with 0, 1 or 3 groups makes the load grow the list by two, grow it by one or shrink
    // it by one. The old start id 77 must not survive: with 3 groups, old1 becomes b and has to
    // end with -1.
    for (int before : {0, 1, 3}) {
        EMissionObjectGroupList back;
        for (int i = 0; i < before; ++i) back.FindOrAdd(("old" + std::to_string(i)).c_str()).mStartId = 77;
        ASSERT_TRUE(MissionTest::Load(bytes, [&](EArchive& ar) { return back.SerializeFrom(ar); })) << before;
        ASSERT_EQ(back.GetGroups().size(), 2u) << before;
        EXPECT_EQ(std::string(back.GetGroups()[0].mName.GetText()), "a");
        EXPECT_EQ(back.GetGroups()[0].mMemberIds, (std::vector<int32_t>{7, 8}));
        EXPECT_FALSE(back.GetGroups()[0].mEnabled);
        EXPECT_EQ(back.GetGroups()[1].mStartId, -1);
        EXPECT_EQ(back.GetGroups()[1].mReceiverId, 9);
    }
}

TEST_F(ObjectGroupTest, ADamagedGroupListIsRefusedWithoutGrowing) {
    EMissionObjectGroupList saved;
    saved.FindOrAdd("a").mMemberIds = {1, 2, 3};
    const std::vector<uint8_t> bytes = SaveBy([&](EArchive& ar) { return saved.SerializeTo(ar); }, 291);
    // Each proper prefix is tried, from no bytes at all to one byte short, so a cut inside the
    // count, a text, the ids or the last field must be noticed.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        EMissionObjectGroupList back;
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
        EXPECT_FALSE(MissionTest::Load(part, [&](EArchive& ar) { return back.SerializeFrom(ar); })) << cut;
    }
    std::vector<uint8_t> huge = bytes;
    // The little-endian count becomes 0x7fffffff, or 2147483647 groups. The load has to refuse it
    // before resizing the list, hence the one group still there afterwards.
    huge[0] = 0xff, huge[1] = 0xff, huge[2] = 0xff, huge[3] = 0x7f;
    EMissionObjectGroupList back;
    back.FindOrAdd("kept");
    EXPECT_FALSE(MissionTest::Load(huge, [&](EArchive& ar) { return back.SerializeFrom(ar); }));
    EXPECT_EQ(back.GetGroups().size(), 1u);
}

} // namespace
