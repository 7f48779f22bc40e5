/*
 * Checks the saved form of an action list byte by byte and reads it back. The form is a count, the
 * actions in list order, each led by its class name, and a closing byte that tells whether the
 * mission has accepted the first action's start. Byte sequences built by hand stand beside those
 * the list writes, so a change on either side shows up. Damaged input must make reading fail
 * without losing the actions already in the list.
 */
#include "Game/objects/EActionList.h"

#include "tests/Game/actions/actiontestutil.h"
#include "tests/Game/world/worldarchive.h"
#include "tests/support/bytebuilder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace actiontest;

namespace {

class ActionListSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestActions();
        mission.log = &log;
    }

    ScriptedAction* Make(const std::string& label, int32_t target) {
        auto* a = new ScriptedAction(&log, label);
        a->mTargetId = target;
        return a;
    }
    // The label is not part of the saved form, so actions that were read back are told apart by
    // target id. The cast requires that the list holds nothing but ScriptedAction objects.
    static std::vector<int32_t> Targets(const EActionList& list) {
        std::vector<int32_t> t;
        for (const EActionList::Node* n = list.GetHead(); n; n = n->next)
            t.push_back(static_cast<const ScriptedAction*>(n->value)->mTargetId);
        return t;
    }
    // One saved scripted action: name, base part of a fresh action, the target.
    static ByteBuilder& SavedScripted(ByteBuilder& b, int32_t target, bool started = false) {
        // Returning the builder lets calls be nested: in SavedScripted(b.I32(1), 1) the count is
        // written before the action.
        return b.Narrow("ScriptedAction").I32(0).I32(-1).U8(1).U8(started ? 1 : 0).I32(target);
    }

    Log log;
    HookMission mission;
};

TEST_F(ActionListSaveTest, EmptyListIsACountAndAFlag) {
    // Four bytes of count and one of flag, all zero.
    EActionList list;
    EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(list.SerializeTo(out)); }),
              (std::vector<uint8_t>{0, 0, 0, 0, 0}));
}

TEST_F(ActionListSaveTest, SavedListReadsBackInOrderWithTheFirstStillAccepted) {
    EActionList list;
    list.Push(kPushAppend, Make("A", 11));
    list.Push(kPushAppend, Make("B", 22));
    // Needed for both marks in the expected bytes: A's own started byte and the closing accepted
    // byte become 1, while B keeps 0.
    list.Update(); // the mission accepts A, A runs once
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(list.SerializeTo(out)); });

    ByteBuilder expected;
    expected.I32(2);
    SavedScripted(expected, 11, true);
    SavedScripted(expected, 22);
    expected.U8(1);
    EXPECT_EQ(bytes, expected.bytes);

    EActionList back;
    EXPECT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(Targets(back), (std::vector<int32_t>{11, 22}));
    EXPECT_TRUE(back.IsFirstAccepted());
    EXPECT_TRUE(back.GetFirst()->mStarted);
    EXPECT_FALSE(back.GetSecond()->mStarted);
    // Drops the start asked for the original list, so that only calls made for the restored one
    // would be seen.
    mission.calls.clear();
    back.Update();
    EXPECT_TRUE(mission.calls.empty()) << "the accepted start is not asked again";
}

TEST_F(ActionListSaveTest, UnacceptedFirstIsOfferedAgainAfterReading) {
    ByteBuilder b;
    b.I32(1);
    // The closing 0 says that the start was not accepted, so the mission must be asked once more.
    SavedScripted(b, 5).U8(0);
    EActionList back;
    EXPECT_TRUE(worldtest::ReadStored(b.bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    back.Update();
    ASSERT_EQ(mission.calls.size(), 1u);
    EXPECT_EQ(mission.calls[0].hook, "start");
}

// Reading does not empty the list first; a caller that wants only the saved actions must start
// with an empty one.
TEST_F(ActionListSaveTest, ReadingAppendsToWhatTheListHolds) {
    ByteBuilder b;
    b.I32(2);
    SavedScripted(b, 1);
    SavedScripted(b, 2).U8(0);
    EActionList list;
    list.Push(kPushAppend, Make("old", 99));
    EXPECT_TRUE(worldtest::ReadStored(b.bytes, [&](EArchive& in) { return list.SerializeFrom(in); }));
    EXPECT_EQ(Targets(list), (std::vector<int32_t>{99, 1, 2}));
}

// An action is kept only once it has been read completely. A count of 3 with two whole actions
// keeps both, but a count of 1000000 is refused before the first action is read, as so few bytes
// cannot hold that many. A missing closing flag also counts as failure, though the action before
// it stays.
TEST_F(ActionListSaveTest, DamagedFormsFailAndKeepWhatWasRead) {
    struct Case {
        const char* what;
        std::function<void(ByteBuilder&)> build;
        std::vector<int32_t> kept; // targets in the list afterwards (it held 99 before)
    };
    const Case cases[] = {
        {"negative count", [](ByteBuilder& b) { b.I32(-1).U8(0); }, {99}},
        {"count beyond the bytes", [](ByteBuilder& b) { SavedScripted(b.I32(1000000), 1).U8(0); }, {99}},
        {"count larger than the actions",
         [](ByteBuilder& b) { SavedScripted(SavedScripted(b.I32(3), 1), 2); },
         {99, 1, 2}},
        {"name longer than the rest", [](ByteBuilder& b) { b.I32(1).I32(5000).Raw("Scripted"); }, {99}},
        {"empty name", [](ByteBuilder& b) { b.I32(1).I32(0).I32(0).I32(-1).U8(1).U8(0).U8(0); }, {99}},
        {"unknown class after one good action",
         [](ByteBuilder& b) {
             SavedScripted(b.I32(2), 1).Narrow("EActionNoSuchThing").I32(0).I32(-1).U8(1).U8(0).U8(0);
         },
         {99, 1}},
        {"class of another kind",
         [](ByteBuilder& b) { b.I32(1).Narrow("NotAnActionElement").I32(0).I32(-1).U8(1).U8(0).U8(0); },
         {99}},
        {"action that cannot read itself",
         [](ByteBuilder& b) { SavedScripted(SavedScripted(b.I32(2), 1), ScriptedAction::kUnreadable).U8(0); },
         {99, 1}},
        {"base part cut short",
         [](ByteBuilder& b) { b.I32(1).Narrow("ScriptedAction").I32(0).I32(-1); },
         {99}},
        {"flag missing", [](ByteBuilder& b) { SavedScripted(b.I32(1), 1); }, {99, 1}},
    };
    for (const Case& c : cases) {
        ByteBuilder b;
        c.build(b);
        EActionList list;
        list.Push(kPushAppend, Make("old", 99));
        EXPECT_FALSE(worldtest::ReadStored(b.bytes, [&](EArchive& in) { return list.SerializeFrom(in); }))
            << c.what;
        EXPECT_EQ(Targets(list), c.kept) << c.what;
        // An object made under a name that turns out not to be an action must be deleted again, or
        // this count stays above zero.
        EXPECT_EQ(NotAnActionElement::sLiving, 0) << c.what;
    }
}

} // namespace
