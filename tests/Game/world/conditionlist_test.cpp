// The map's condition list: the map chunk with its older record versions, the groups the
// records land in, the saved form, and chunks that are damaged or newer than ours.

#include "Game/world/conditionlist.h"

#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/Game/world/worldarchive.h"
#include "tests/support/bytebuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A record of the newest version in the map form.
ByteBuilder& Record(ByteBuilder& b, const char* label, int32_t comparison, std::u16string_view subject,
                    int32_t kind, int32_t value, int32_t group, const char* tag, uint8_t extra) {
    // Version 260 leads each record, and the order of the calls is the record layout. Comparison,
    // kind, value and group are all four bytes wide, so two of them swapped would still read
    // without an error and only land in each other's fields.
    return b.I32(260)
        .Narrow(label, true)
        .I32(comparison)
        .Wide(subject, true)
        .I32(kind)
        .I32(value)
        .I32(group)
        .Narrow(tag, true)
        .U8(extra);
}

class ConditionListTest : public ::testing::Test {
protected:
    // Reads the bytes as a map chunk into the list.
    bool Read(const std::vector<uint8_t>& bytes) {
        // ReadMap takes an open BLFile, so the bytes go through a real file. Each call reuses the
        // name chunk.map, which is why the file is closed whether or not the read succeeds.
        const std::string path = dir.File("chunk.map");
        scenetest::WriteFileBytes(path, bytes);
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_READ, true, 0);
        const bool ok = list.ReadMap(file);
        BLFileSystem::Close(&file);
        return ok;
    }
    std::vector<uint8_t> Written() {
        const std::string path = dir.File("written.map");
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, true, 0);
        // This is EXPECT and not ASSERT because a fatal gtest assertion needs a function that
        // returns void.
        EXPECT_TRUE(list.WriteMap(file));
        // The file must be closed before it is read back, so that nothing written is still held in
        // the open handle.
        BLFileSystem::Close(&file);
        return scenetest::ReadFileBytes(path);
    }
    // Flattens a group to its subjects in list order, so that one comparison checks membership,
    // count and order together.
    std::vector<std::string> Subjects(const std::vector<std::unique_ptr<ECondition>>& group) {
        std::vector<std::string> out;
        for (const auto& c : group) out.push_back(c->mSubject.ToNarrow().GetText());
        return out;
    }

    scenetest::TempDir dir;
    // gtest builds a new fixture for each test, so the list starts empty every time.
    EConditionList list;
};

TEST_F(ConditionListTest, RecordsLandInTheirGroupsAndTheAnyGroupIsWrittenFirst) {
    ByteBuilder b;
    // The header holds the chunk's own version, 256, and the record count. Record versions are
    // separate and stand in front of each record.
    b.I32(256).I32(3);
    Record(b, "first", 3, u"Fires", 0, 5, 1, "t1", 7);
    Record(b, "second", 1, u"Truck 1", 1, 1, 0, "", 0);
    // Group 2 must land beside group 1: only group 0 selects the any-group.
    Record(b, "third", 4, u"Injured", 0, 2, 2, "t3", 0);
    ASSERT_TRUE(Read(b.bytes));
    EXPECT_EQ(Subjects(list.GetAllGroup()), (std::vector<std::string>{"Fires", "Injured"}));
    EXPECT_EQ(Subjects(list.GetAnyGroup()), (std::vector<std::string>{"Truck 1"}));
    const ECondition& first = *list.GetAllGroup()[0];
    EXPECT_STREQ(first.mLabel.GetText(), "first");
    EXPECT_EQ(first.mComparison, 3);
    EXPECT_EQ(first.mValue, 5);
    EXPECT_STREQ(first.mTag.GetText(), "t1");
    EXPECT_EQ(first.mExtra, 7);

    // File order first, second, third becomes second, first, third: the any-group moves to the
    // front and each group keeps its inner order. The third record is still written with group 2,
    // not evened out to 1.
    ByteBuilder expected;
    expected.I32(256).I32(3);
    Record(expected, "second", 1, u"Truck 1", 1, 1, 0, "", 0);
    Record(expected, "first", 3, u"Fires", 0, 5, 1, "t1", 7);
    Record(expected, "third", 4, u"Injured", 0, 2, 2, "t3", 0);
    EXPECT_EQ(Written(), expected.bytes);
}

TEST_F(ConditionListTest, OlderRecordsKeepTheDefaultsOfWhatTheyLack) {
    ByteBuilder b;
    // One chunk mixes three record versions, so the reader has to choose the layout record by
    // record.
    b.I32(256).I32(3);
    // 256: comparison, narrow subject, kind, value.
    b.I32(256).I32(2).Narrow("Old", true).I32(0).I32(9);
    // 257 adds the group; 258 the label.
    b.I32(258).Narrow("lbl", true).I32(4).Narrow("Mid", true).I32(1).I32(3).I32(0);
    // 259 adds tag and extra, its subject still narrow (Windows-1252).
    b.I32(259)
        .Narrow("", true)
        .I32(1)
        .Narrow("Stra\xdf"
                "e",
                true)
        .I32(0)
        .I32(1)
        .I32(1)
        .Narrow("tg", true)
        .U8(4);
    ASSERT_TRUE(Read(b.bytes));
    // "Old" has no group field and joins the record with group 1; "Mid" carries group 0 and is
    // alone in the any-group.
    ASSERT_EQ(list.GetAllGroup().size(), 2u);
    ASSERT_EQ(list.GetAnyGroup().size(), 1u);
    const ECondition& old = *list.GetAllGroup()[0];
    EXPECT_TRUE(old.mLabel.IsEmpty());
    EXPECT_TRUE(old.mTag.IsEmpty());
    EXPECT_EQ(old.mGroup, 1) << "records before groups belong to the all-group";
    EXPECT_EQ(old.mValue, 9);
    EXPECT_STREQ(list.GetAnyGroup()[0]->mLabel.GetText(), "lbl");
    const ECondition& narrow = *list.GetAllGroup()[1];
    EXPECT_EQ(narrow.mSubject.View(), std::u16string_view(u"Stra\u00dfe"));
    EXPECT_EQ(narrow.mExtra, 4);

    // Written back as the newest record version with a wide subject.
    ByteBuilder expected;
    expected.I32(256).I32(3);
    Record(expected, "lbl", 4, u"Mid", 1, 3, 0, "", 0);
    Record(expected, "", 2, u"Old", 0, 9, 1, "", 0);
    Record(expected, "", 1, u"Stra\u00dfe", 0, 1, 1, "tg", 4);
    EXPECT_EQ(Written(), expected.bytes);
}

TEST_F(ConditionListTest, NewerOrDamagedChunksFailAndKeepWhatWasReadBefore) {
    // One whole record always follows the header, whatever count is passed, so the count can be
    // made to disagree with the content.
    auto withPrefix = [](int32_t chunkVersion, int32_t count) {
        ByteBuilder b;
        b.I32(chunkVersion).I32(count);
        Record(b, "", 1, u"A", 0, 1, 1, "", 0);
        return b;
    };
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> bytes;
        // Conditions left in both groups together after the failed read.
        size_t kept;
    };
    const Case cases[] = {
        {"chunk version 257", [&] { return withPrefix(257, 1).bytes; }, 0},
        {"record version 261",
         [&] {
             // The count of 2 is honest here. The first record is complete and stays in the list,
             // then version 261 ends the read, so one condition is kept.
             ByteBuilder b = withPrefix(256, 2);
             b.I32(261).Narrow("", true);
             return b.bytes;
         },
         1},
        {"count beyond the file", [&] { return withPrefix(256, 0x7fffffff).bytes; }, 0},
        {"negative count", [&] { return withPrefix(256, -1).bytes; }, 0},
        {"cut inside a record",
         [&] {
             // Cutting three bytes leaves the only record incomplete. A record is added to the
             // list only once it is whole, so nothing is kept.
             std::vector<uint8_t> bytes = withPrefix(256, 1).bytes;
             bytes.erase(bytes.end() - 3, bytes.end());
             return bytes;
         },
         0},
    };
    for (const Case& c : cases) {
        // The list held something before: a failed read still replaced it.
        list.Add(std::make_unique<ECondition>());
        EXPECT_FALSE(Read(c.bytes())) << c.what;
        // Adding up both groups makes it irrelevant where the default condition went. Had the read
        // not cleared the list, the sum would be above the kept count.
        EXPECT_EQ(list.GetAllGroup().size() + list.GetAnyGroup().size(), c.kept) << c.what;
    }
    EXPECT_FALSE(list.ReadMap(nullptr));
    EXPECT_FALSE(list.WriteMap(nullptr));
}

TEST_F(ConditionListTest, TheSavedFormRoundTripsAndReplacesTheList) {
    // Comparison, value and extra get different numbers, so fields swapped between saving and
    // loading show up in the checks below.
    auto make = [](const char* label, std::u16string_view subject, int32_t group, uint8_t notMet) {
        auto c = std::make_unique<ECondition>();
        c->mLabel = BLString(label);
        c->mSubject = BLWString(subject);
        c->mGroup = group;
        c->mComparison = 5;
        c->mSubjectKind = 1;
        c->mValue = -3;
        c->mNotMet = notMet;
        c->mExtra = 9;
        c->mTag = BLString("tag");
        return c;
    };
    list.Add(make("a", u"Alpha", 1, 1));
    list.Add(make("b", u"Beta", 0, 0));
    // An empty label and subject must survive as empty strings, and group 3 counts as the
    // all-group just as 1 does.
    list.Add(make("", u"", 3, 0));
    // The two flags differ, so storing one in place of the other would be noticed.
    list.mAllMet = 1;
    list.mAnyMet = 0;
    const std::vector<uint8_t> saved = worldtest::StoredBytes([&](EArchive& out) { list.SerializeTo(out); });

    EConditionList restored;
    restored.Add(std::make_unique<ECondition>()); // replaced by the load
    ASSERT_TRUE(worldtest::ReadStored(saved, [&](EArchive& in) { return restored.SerializeFrom(in); }));
    EXPECT_EQ(Subjects(restored.GetAllGroup()), (std::vector<std::string>{"Alpha", ""}));
    EXPECT_EQ(Subjects(restored.GetAnyGroup()), (std::vector<std::string>{"Beta"}));
    const ECondition& alpha = *restored.GetAllGroup()[0];
    EXPECT_EQ(alpha.mNotMet, 1);
    EXPECT_EQ(alpha.mExtra, 9);
    EXPECT_EQ(alpha.mValue, -3);
    EXPECT_EQ(alpha.mComparison, 5);
    EXPECT_STREQ(alpha.mTag.GetText(), "tag");
    EXPECT_TRUE(restored.GetAllGroup()[1]->mLabel.IsEmpty());
    EXPECT_EQ(restored.mAllMet, 1);
    EXPECT_EQ(restored.mAnyMet, 0);
    // Saving the restored list again covers what the checks above leave out, such as the subject
    // kind and the group numbers.
    EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { restored.SerializeTo(out); }), saved);

    // A count the rest of the archive cannot hold is refused before anything is made.
    const std::vector<uint8_t> huge = ByteBuilder().U32(0xffffffffu).bytes;
    // The archive holds only the four bytes of the count, so no condition could follow it.
    EXPECT_FALSE(worldtest::ReadStored(huge, [&](EArchive& in) { return restored.SerializeFrom(in); }));
}

} // namespace
