/*
 * Checks a mission's objective list from first Add to saved bytes: lookup, done flags, numbered
 * texts, queued messages, removal during a walk, and loading. The fixture fills the shared string
 * table that Add and AddWithCounts turn ids into text with, and gives each test a fresh list. The
 * saving tests write a list through an archive, compare the bytes with a layout built by hand,
 * then read them into another list. A change to field order or widths therefore fails here.
 */
#include "Game/mission/EObjectiveList.h"
#include "Game/sound/Supervisor.h"
#include "re_dodeziz/stringtable.h"
#include "tests/Game/mission/missionfixture.h"

#include <gtest/gtest.h>

using missiontest::MissionTest;

namespace {

class ObjectivesTest : public MissionTest {
protected:
    ObjectivesTest() {
        GetStringTable()->Add(u"ID_SAVED", u"Saved %d of %d");
        GetStringTable()->Add(u"ID_PLAIN", u"Put out the fire");
        GetStringTable()->Add(u"ID_ODD", u"%s and %n, %d%% of %5u, then %d");
    }
    // The table outlives the fixture, so it is emptied here and the next test's constructor adds
    // its ids to a clean table.
    ~ObjectivesTest() override { GetStringTable()->Clear(); }
    EObjectiveList list;
};

TEST_F(ObjectivesTest, AnObjectiveNeverAddedCountsAsDoneAndAnEmptyListIsAllDone) {
    EXPECT_TRUE(list.IsDone("ID_NONE"));
    EXPECT_TRUE(list.AreAllDone());
    list.Add("ID_PLAIN");
    // An unknown name would give true, so false proves that the lower-case spelling found the
    // entry.
    EXPECT_FALSE(list.IsDone("id_plain")) << "names are found without regard to case";
    EXPECT_FALSE(list.AreAllDone());
    list.SetDone("ID_PLAIN", true);
    EXPECT_TRUE(list.AreAllDone());
    list.SetDone("ID_NONE", false); // nothing to change
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(ObjectivesTest, TextsCarryTheirCountAndTotal) {
    struct Case {
        const char* id;
        int count, total;
        const char16_t* text;
    };
    // ID_ODD has three number fields but only two values: %d takes 7, %5u pads 40 to five places,
    // and the last %d stays as written. ID_MISSING is not in the table, so the id itself becomes
    // the text.
    const Case cases[] = {
        {"ID_SAVED", 2, 5, u"Saved 2 of 5"},
        {"ID_PLAIN", 2, 5, u"Put out the fire"},
        // Only number fields take values; the rest of a modification's text stays as it is.
        {"ID_ODD", 7, 40, u"%s and %n, 7% of    40, then %d"},
        {"ID_MISSING", 1, 2, u"ID_MISSING"},
    };
    for (const Case& c : cases) {
        EObjective* objective = list.AddWithCounts(c.id, c.count, c.total);
        EXPECT_EQ(objective->mText, c.text) << c.id;
    }
    // The text is made again from the table's format and both stored numbers, so changing one
    // number keeps the other: 3 goes with the earlier 5, then 9 with that 3.
    list.SetCount("ID_SAVED", 3);
    EXPECT_EQ(list.Find("ID_SAVED")->mText, u"Saved 3 of 5");
    list.SetTotal("ID_SAVED", 9);
    EXPECT_EQ(list.Find("ID_SAVED")->mText, u"Saved 3 of 9");
    EXPECT_EQ(list.Add("ID_PLAIN"), list.Find("ID_PLAIN")) << "a second Add keeps the first";
    EXPECT_EQ(list.Add("ID_PLAIN")->mText, u"Put out the fire");
}

TEST_F(ObjectivesTest, MarkingAnObjectiveQueuesItsMessageOncePerChange) {
    EObjective* objective = list.Add("ID_PLAIN");
    objective->SetMessageWhenDone("MSG_DONE");
    objective->SetMessageWhenUndone("MSG_UNDONE");
    list.SetDone("ID_PLAIN", true);
    list.SetDone("ID_PLAIN", true);
    list.SetDone("ID_PLAIN", false);
    const std::vector<SupervisorMessage>& queue = Supervisor::GetQueue();
    // Three calls but two messages, because the second SetDone(true) changes nothing. The count
    // holds only if the queue is empty when the test starts.
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].mName, u"MSG_DONE");
    EXPECT_EQ(queue[1].mName, u"MSG_UNDONE");

    objective->SetMessageWhenDone(nullptr);
    // The objective was left undone above, so this is a real change and only the cleared id keeps
    // the queue at two.
    list.SetDone("ID_PLAIN", true);
    EXPECT_EQ(queue.size(), 2u) << "no message without an id";
}

TEST_F(ObjectivesTest, RemovingDuringTheWalkWaitsUntilTheWalkEnds) {
    list.Add("ID_A");
    list.Add("ID_B");
    list.Add("ID_C");
    int visited = 0;
    // The count of two relies on ID_A being reached before ID_C. Remove hides an entry from the
    // rest of the walk at once, but the entry is dropped only when the walk ends, so the current
    // node stays usable.
    list.GetObjectives().Walk([&](EObjectiveList::ObjectiveMap::Node* node) {
        ++visited;
        if (node->key == "ID_A") {
            list.Remove("ID_A");
            list.Remove("ID_C");
            EXPECT_EQ(node->value->mName, "ID_A") << "the record lives on during the walk";
        }
        return true;
    });
    EXPECT_EQ(visited, 2) << "ID_C was removed before it was reached";
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetObjectives().HasDeleted(), false);
    EXPECT_NE(list.Find("ID_B"), nullptr);
}

TEST_F(ObjectivesTest, TheSavedFormKeepsTheTextAsShownButNotTheNumbers) {
    const std::vector<uint8_t> bytes = [&] {
        EMission carrier;
        carrier.GetObjectives().AddWithCounts("ID_SAVED", 2, 5)->SetMessageWhenDone("M1");
        carrier.GetObjectives().SetDone("ID_SAVED", true);
        return Save(carrier);
    }();
    // Counts of statistics (2 x 4 bytes), then the objectives.
    std::vector<uint8_t> expected = {1, 0, 0, 0, 8, 0, 0, 0};
    for (char c : std::string("ID_SAVED")) expected.push_back(uint8_t(c));
    expected.push_back(1); // done
    expected.insert(expected.end(), {8, 0, 0, 0});
    for (char c : std::string("ID_SAVED")) expected.push_back(uint8_t(c));
    // The length counts 16-bit units, not bytes: 12 units take 24 bytes, each ASCII letter being
    // followed by a zero high byte.
    expected.insert(expected.end(), {12, 0, 0, 0});
    for (char c : std::string("Saved 2 of 5")) expected.insert(expected.end(), {uint8_t(c), 0});
    expected.insert(expected.end(), {0, 0, 0, 0}); // no message when undone
    expected.insert(expected.end(), {2, 0, 0, 0, 'M', '1'});
    // Guards the iterator range below. Only the leading bytes are compared, so whatever the
    // mission writes after its objectives does not matter.
    ASSERT_GE(bytes.size(), 8 + expected.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 8 + long(expected.size())), expected);

    EObjectiveList back;
    ASSERT_TRUE(Load(std::vector<uint8_t>(bytes.begin() + 8, bytes.end()),
                     [&](EArchive& a) { return back.SerializeFrom(a); }));
    const EObjective* read = back.Find("ID_SAVED");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mText, u"Saved 2 of 5") << "the saved text shows until the mission sets the numbers";
    EXPECT_EQ(read->mCount, 0);
    EXPECT_EQ(read->mTotal, 0);
    EXPECT_TRUE(read->mDone);
    EXPECT_EQ(read->mMessageDone, "M1");
}

TEST_F(ObjectivesTest, ALoadedObjectiveDoesNotReplaceOneOfTheSameNameAndDamageFails) {
    list.AddWithCounts("ID_SAVED", 1, 1);
    EObjectiveList other;
    other.AddWithCounts("ID_SAVED", 4, 4);
    other.Add("ID_PLAIN");
    scenetest::TempDir dir;
    const std::string path = dir.File("o.sav");
    {
        // The inner scope ends the archive before the file is read back.
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        ASSERT_TRUE(other.SerializeTo(out));
    }
    const std::vector<uint8_t> file = scenetest::ReadFileBytes(path);
    // The list's own bytes begin after the first five in the file.
    const std::vector<uint8_t> body(file.begin() + 5, file.end());
    ASSERT_TRUE(Load(body, [&](EArchive& a) { return list.SerializeFrom(a); }));
    EXPECT_EQ(list.Find("ID_SAVED")->mText, u"Saved 1 of 1");
    EXPECT_NE(list.Find("ID_PLAIN"), nullptr);

    // The cuts end inside the entry count, inside the first key's length, and one byte short of
    // the end.
    for (size_t cut : {size_t(2), size_t(6), body.size() - 1}) {
        EObjectiveList damaged;
        EXPECT_FALSE(Load(std::vector<uint8_t>(body.begin(), body.begin() + long(cut)), [&](EArchive& a) {
            return damaged.SerializeFrom(a);
        })) << cut;
    }
    std::vector<uint8_t> huge = body;
    // Byte 3 is the high byte of the little-endian count, so 2 becomes 0x7f000002, far more
    // entries than the data holds.
    huge[3] = 0x7f;
    EObjectiveList damaged;
    EXPECT_FALSE(Load(huge, [&](EArchive& a) { return damaged.SerializeFrom(a); }));
}

TEST_F(ObjectivesTest, AnObjectiveStoredWithAnEmptyNameSavesTheSameBytesAgain) {
    // Key "ID_K", then an objective whose own name is empty.
    std::vector<uint8_t> body = {1, 0, 0, 0, 4, 0, 0, 0, 'I', 'D', '_', 'K', 0, 0, 0, 0, 0};
    // Three zero lengths of four bytes each: the text and the two messages.
    body.insert(body.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EObjectiveList first;
    ASSERT_TRUE(Load(body, [&](EArchive& a) { return first.SerializeFrom(a); }));
    ASSERT_NE(first.Find("ID_K"), nullptr);
    EXPECT_EQ(first.Find("ID_K")->mName, "");

    scenetest::TempDir dir;
    const std::string path = dir.File("o.sav");
    {
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        ASSERT_TRUE(first.SerializeTo(out));
    }
    const std::vector<uint8_t> file = scenetest::ReadFileBytes(path);
    // Key and name are stored separately. If loading filled the empty name from the key, the
    // second save would be four bytes longer.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 5, file.end()), body);
}

} // namespace
