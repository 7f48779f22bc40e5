// The undo history: its budget, the redo list a new recording drops, groups (nested ones
// too) and the rows it asks its window for.

#include "Game/scene/undo.h"
#include "re_dodeziz/variable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string>* gLog = nullptr;

// Notes its undo, redo and deletion; its size is set.
class LoggedEntry : public EUndoEntry {
public:
    LoggedEntry(const char* name, int size) : mSize(size) { mDescription = name; }
    ~LoggedEntry() override {
        if (gLog) gLog->push_back("delete " + std::string(mDescription.GetText()));
    }
    void Undo() override { gLog->push_back("undo " + std::string(mDescription.GetText())); }
    void Redo() override { gLog->push_back("redo " + std::string(mDescription.GetText())); }
    int GetSize() const override { return mSize; }

private:
    int mSize;
};

// The window's two lists as rows of (id, text).
class RecordingRows : public EUndoRows {
public:
    struct Row {
        int id;
        std::string text;
        EUndoEntry* entry;
    };
    std::vector<Row> undoRows, redoRows;
    int nextId = 0;
    int redoClears = 0;

    int AddUndoRow(EUndoEntry& entry) override {
        undoRows.push_back({nextId, entry.GetDescription().GetText(), &entry});
        return nextId++;
    }
    void RemoveUndoRow(EUndoEntry& entry) override { Remove(undoRows, entry); }
    void AddRedoRow(EUndoEntry& entry) override {
        redoRows.push_back({nextId, entry.GetDescription().GetText(), &entry});
        entry.SetRow(nextId++);
    }
    void RemoveRedoRow(EUndoEntry& entry) override { Remove(redoRows, entry); }
    void ClearRedoRows() override {
        redoRows.clear();
        ++redoClears;
    }
    static std::vector<std::string> Texts(const std::vector<Row>& rows) {
        std::vector<std::string> t;
        for (const Row& r : rows) t.push_back(r.text);
        return t;
    }

private:
    static void Remove(std::vector<Row>& rows, EUndoEntry& entry) {
        const int id = entry.GetRow();
        entry.SetRow(-1);
        rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const Row& r) { return r.id == id; }),
                   rows.end());
    }
};

class UndoHistoryTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    RecordingRows rows;
    EUndoHistory& history = EUndoDialog::History();

    void SetUp() override {
        ClearUndoHistory();
        gLog = &log;
        history.SetRows(&rows);
        q4_undomemory.SetInt(32768);
    }
    void TearDown() override {
        ClearUndoHistory();
        history.SetRows(nullptr);
        gLog = nullptr;
        q4_undomemory.ResetToDefault();
    }
    int Push(const char* name, int size = 10) {
        return EUndoDialog::Push(std::make_unique<LoggedEntry>(name, size));
    }
    std::vector<std::string> UndoNames() const {
        std::vector<std::string> n;
        for (int i = 0; i < history.GetUndoCount(); ++i)
            n.push_back(history.GetUndoEntry(i)->GetDescription().GetText());
        return n;
    }
};

TEST_F(UndoHistoryTest, TheBudgetDropsTheOldestStepsAndTheirRowsButNeverTheNewest) {
    struct Case {
        int budgetKiB;
        std::vector<int> sizes;
        std::vector<std::string> kept;
    } cases[] = {
        {1, {600, 600, 600}, {"e2"}},
        {2, {600, 600, 600, 600}, {"e1", "e2", "e3"}},
        {1, {100, 5000}, {"e1"}},                          // the newest alone over the budget stays
        {0, {10, 10, 10}, {"e2"}},                         // no budget: only the newest
        {-5, {10, 10}, {"e1"}},                            // a negative budget counts as none
        {2147483647, {600, 600, 600}, {"e0", "e1", "e2"}}, // the largest setting does not wrap
    };
    for (const Case& c : cases) {
        ClearUndoHistory();
        rows = RecordingRows();
        q4_undomemory.SetInt(c.budgetKiB);
        for (size_t i = 0; i < c.sizes.size(); ++i) Push(("e" + std::to_string(i)).c_str(), c.sizes[i]);
        EXPECT_EQ(UndoNames(), c.kept) << "budget " << c.budgetKiB;
        EXPECT_EQ(RecordingRows::Texts(rows.undoRows), c.kept) << "budget " << c.budgetKiB;
        int64_t total = 0;
        for (const std::string& name : c.kept) total += c.sizes[size_t(std::stoi(name.substr(1)))];
        EXPECT_EQ(history.GetTotal(), total) << "budget " << c.budgetKiB;
    }
}

TEST_F(UndoHistoryTest, NullIsIgnoredAndEveryPushGetsItsSelectedRow) {
    EXPECT_EQ(EUndoDialog::Push(nullptr), -1);
    EXPECT_EQ(history.GetUndoCount(), 0);
    const int first = Push("a"), second = Push("b");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(history.GetUndoEntry(1)->GetRow(), second);
}

TEST_F(UndoHistoryTest, ARecordingAfterAnUndoDropsTheUndoneStepsAndEmptiesRedoList) {
    Push("a", 100);
    Push("b", 200);
    Push("c", 300);
    history.UndoTo(history.GetUndoEntry(1));
    EXPECT_EQ(log, (std::vector<std::string>{"undo c", "undo b"}));
    EXPECT_EQ(RecordingRows::Texts(rows.redoRows), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(RecordingRows::Texts(rows.undoRows), (std::vector<std::string>{"a"}));
    log.clear();
    Push("d", 50);
    EXPECT_EQ(log, (std::vector<std::string>{"delete c", "delete b"}));
    EXPECT_TRUE(rows.redoRows.empty());
    EXPECT_EQ(history.GetRedoCount(), 0);
    EXPECT_EQ(history.GetTotal(), 150);
}

TEST_F(UndoHistoryTest, RedoBringsTheNextStepBackWithANewRowAndKeepsTheRest) {
    Push("a");
    Push("b");
    Push("c");
    const int oldRow = history.GetUndoEntry(0)->GetRow();
    history.UndoTo(history.GetUndoEntry(0)); // the oldest: all of them, newest first
    EXPECT_EQ(log, (std::vector<std::string>{"undo c", "undo b", "undo a"}));
    EXPECT_TRUE(rows.undoRows.empty());
    log.clear();
    history.RedoOne();
    EXPECT_EQ(log, (std::vector<std::string>{"redo a"}));
    ASSERT_EQ(history.GetUndoCount(), 1);
    EXPECT_NE(history.GetUndoEntry(0)->GetRow(), oldRow);
    EXPECT_EQ(RecordingRows::Texts(rows.undoRows), (std::vector<std::string>{"a"}));
    EXPECT_EQ(RecordingRows::Texts(rows.redoRows), (std::vector<std::string>{"c", "b"}));
    // Redo up to "c" brings "b" first.
    log.clear();
    history.RedoTo(history.GetRedoEntry(0));
    EXPECT_EQ(log, (std::vector<std::string>{"redo b", "redo c"}));
    EXPECT_EQ(history.GetTotal(), 30) << "steps moving between the lists keep their accounting";
    // Undo or redo to what is not in the list does nothing.
    log.clear();
    LoggedEntry stranger("x", 1);
    history.UndoTo(&stranger);
    history.RedoTo(&stranger);
    history.RedoOne();
    EXPECT_EQ(log, std::vector<std::string>{});
}

TEST_F(UndoHistoryTest, AGroupHasOneRowAndUndoesItsStepsLastToFirst) {
    const int row = EUndoDialog::BeginGroup("Move Object");
    EXPECT_GE(row, 0);
    EXPECT_EQ(Push("a", 100), -1);
    EXPECT_EQ(Push("b", 200), -1);
    EXPECT_EQ(history.GetTotal(), 0) << "counted when the group closes";
    EndUndoGroup();
    EXPECT_EQ(history.GetTotal(), 300);
    EXPECT_EQ(RecordingRows::Texts(rows.undoRows), (std::vector<std::string>{"Move Object"}));
    EUndoDialog::Undo();
    EXPECT_EQ(log, (std::vector<std::string>{"undo b", "undo a"}));
    log.clear();
    EUndoDialog::Redo();
    EXPECT_EQ(log, (std::vector<std::string>{"redo a", "redo b"}));
    // An empty group stays as an entry of its own and undoes nothing.
    EUndoDialog::BeginGroup("Empty");
    EndUndoGroup();
    EXPECT_EQ(RecordingRows::Texts(rows.undoRows), (std::vector<std::string>{"Move Object", "Empty"}));
    log.clear();
    EUndoDialog::Undo();
    EXPECT_EQ(log, std::vector<std::string>{});
    EXPECT_EQ(history.GetRedoCount(), 1);
    // Ending a group when none is open does nothing.
    EndUndoGroup();
    EXPECT_EQ(history.GetTotal(), 300);
}

TEST_F(UndoHistoryTest, ANestedGroupClosesAloneAndTheBytesLeaveWithTheirEntry) {
    EUndoDialog::BeginGroup("outer");
    Push("a", 100);
    EUndoDialog::BeginGroup("inner"); // recorded inside "outer", with a row of its own
    Push("b", 200);
    EXPECT_EQ(RecordingRows::Texts(rows.undoRows), (std::vector<std::string>{"outer", "inner"}));
    EndUndoGroup();
    EXPECT_EQ(history.GetOpenGroup(), nullptr) << "the outer group takes nothing more";
    EXPECT_EQ(history.GetTotal(), 200);
    Push("c", 50);
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"outer", "c"}));
    EXPECT_EQ(history.GetTotal(), 250);
    // Undoing the outer group undoes its entries last to first, the inner group's too.
    history.UndoTo(history.GetUndoEntry(0));
    EXPECT_EQ(log, (std::vector<std::string>{"undo c", "undo b", "undo a"}));
    // Dropping the outer group subtracts exactly what was counted for it.
    q4_undomemory.SetInt(0);
    Push("d", 10);
    EXPECT_EQ(history.GetTotal(), 10);
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"d"}));
    EXPECT_EQ(RecordingRows::Texts(rows.undoRows), (std::vector<std::string>{"d"}))
        << "the inner group's row went with it";
}

TEST_F(UndoHistoryTest, AnOpenGroupIsNeverTrimmedNorLeftOpenInTheRedoList) {
    // Without a budget every recording drops the older steps: the open group, the newest
    // step, keeps the entries it takes.
    q4_undomemory.SetInt(0);
    Push("old", 100);
    EUndoDialog::BeginGroup("g");
    Push("a", 600);
    Push("b", 600);
    EndUndoGroup();
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"g"}));
    EXPECT_EQ(history.GetTotal(), 1200);
    EUndoDialog::Undo();
    EXPECT_EQ(log, (std::vector<std::string>{"delete old", "undo b", "undo a"}));
    // Undone while still open, a group is closed first: a later step is a step of its own
    // (and drops the undone group) instead of joining a group in the redo list.
    log.clear();
    q4_undomemory.SetInt(32768);
    ClearUndoHistory();
    log.clear();
    EUndoDialog::BeginGroup("open");
    Push("c", 10);
    EXPECT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(history.GetOpenGroup(), nullptr);
    Push("d", 10);
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"d"}));
    EXPECT_EQ(log, (std::vector<std::string>{"undo c", "delete c"}));
    EXPECT_EQ(history.GetTotal(), 10);
}

TEST_F(UndoHistoryTest, ThePlainCallsWalkTheStepsInTimeOrder) {
    Push("a");
    Push("b");
    Push("c");
    EXPECT_TRUE(EUndoDialog::Undo());
    EXPECT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(EUndoDialog::GetPosition(), 1);
    ASSERT_EQ(EUndoDialog::GetCount(), 3);
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) order.push_back(EUndoDialog::GetEntry(i)->GetDescription().GetText());
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(EUndoDialog::GetPosition(), 2);
    ClearUndoHistory();
    EXPECT_FALSE(EUndoDialog::Undo());
    EXPECT_FALSE(EUndoDialog::Redo());
    EXPECT_EQ(history.GetTotal(), 0);
    EXPECT_TRUE(rows.undoRows.empty());
}

TEST(UndoBudget, TheVariableIsPersistentWithItsDefault) {
    EXPECT_EQ(q4_undomemory.GetName(), BLString("q4_undomemory"));
    EXPECT_TRUE(q4_undomemory.IsPersistent());
    EXPECT_EQ(q4_undomemory.GetDefault(), BLWString(u"32768"));
}

} // namespace
