#pragma once
// The editor's undo history: every editing step of a map element pushes an entry that
// can put the element back (undo) and forward again (redo). The history owns every entry
// it is given; a new recording drops the steps that were undone; the oldest steps go when
// the entries' bytes exceed the budget `q4_undomemory` (KiB). Steps can be gathered under
// one name in a group, which undoes its entries last to first.
//
// The history lives here, below the editor, so that the world's elements record their
// steps without knowing the editor. The editor's history window shows the two lists: it
// installs itself as the rows (EUndoRows) and gets a row for every entry at the top of
// either list. Without the editor the elements record nothing (they ask
// EScene::IsEditorRunning), and without a window the history keeps its lists alone.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class BLVariable;

class EUndoEntry {
public:
    virtual ~EUndoEntry();
    virtual void Undo() {}
    virtual void Redo() {}
    virtual const BLString& GetDescription() const { return mDescription; }
    void SetDescription(const BLString& text) { mDescription = text; }
    // Bytes the step holds, for the history's budget.
    virtual int GetSize() const { return 0; }
    // The id of the row that shows the entry in the history window; -1 without one.
    int GetRow() const { return mRow; }
    void SetRow(int row) { mRow = row; }

protected:
    BLString mDescription;
    int mRow = -1;
};

// Several steps under one name: undone last to first, redone first to last.
class EUndoGroup : public EUndoEntry {
public:
    explicit EUndoGroup(const BLString& description) { mDescription = description; }
    ~EUndoGroup() override;
    void Undo() override;
    void Redo() override;
    int GetSize() const override;
    // The group owns the entry from now on.
    void Add(std::unique_ptr<EUndoEntry> entry);
    int GetCount() const { return int(mEntries.size()); }
    EUndoEntry* GetEntry(int index) const { return mEntries[size_t(index)].get(); }

private:
    std::vector<std::unique_ptr<EUndoEntry>> mEntries;
};

// What the history window does with its two lists of rows ("UndoList", "RedoList").
class EUndoRows {
public:
    virtual ~EUndoRows() = default;
    // A selected row for the entry at the end of "UndoList"; its id.
    virtual int AddUndoRow(EUndoEntry& entry) = 0;
    virtual void RemoveUndoRow(EUndoEntry& entry) = 0;
    // A selected row at the end of "RedoList", its id stored in the entry.
    virtual void AddRedoRow(EUndoEntry& entry) = 0;
    virtual void RemoveRedoRow(EUndoEntry& entry) = 0;
    virtual void ClearRedoRows() = 0;
};

class EUndoHistory {
public:
    EUndoHistory() = default;
    ~EUndoHistory();
    EUndoHistory(const EUndoHistory&) = delete;
    EUndoHistory& operator=(const EUndoHistory&) = delete;

    // Null drops nothing and answers -1; an entry for an open group goes into it (-1).
    // Otherwise the entry's index in the undo list. With clearRedo (every recording) the
    // undone steps go and the oldest ones beyond the budget; without it (a redone step
    // coming back) nothing is counted or trimmed. Nothing is trimmed while a group is open:
    // the open group is the newest entry, and it would go with the entries it takes.
    int Add(std::unique_ptr<EUndoEntry> entry, bool clearRedo);
    // The group is added as an entry and receives the entries until EndGroup.
    EUndoGroup* BeginGroup(const BLString& description);
    // Counts the open group's bytes and closes it; nothing without one.
    void EndGroup();
    // Undoes the newest entries back to the given one (a top-level entry), inclusive. An
    // open group is closed first: left open it would go on taking entries from the redo list.
    void UndoTo(EUndoEntry* entry);
    // The next undone entry redone and back at the end of the undo list (an open group
    // closed first, as for UndoTo).
    void RedoOne();
    // Redoes up to the given entry of the redo list, inclusive.
    void RedoTo(EUndoEntry* entry);
    void Clear();

    int GetUndoCount() const { return int(mUndo.size()); }
    int GetRedoCount() const { return int(mRedo.size()); }
    EUndoEntry* GetUndoEntry(int index) const;
    // In the order they were undone: the last one is the next to redo.
    EUndoEntry* GetRedoEntry(int index) const;
    EUndoGroup* GetOpenGroup() const { return mOpenGroup; }
    int64_t GetTotal() const { return mTotal; }
    // The budget in bytes: q4_undomemory KiB, a negative value as 0.
    static int64_t GetBudget();

    void SetRows(EUndoRows* rows);
    EUndoRows* GetRows() const { return mRows; }

private:
    struct Kept {
        std::unique_ptr<EUndoEntry> entry;
        // What the entry added to the total when it was counted (a group when it was
        // closed): taking it out subtracts exactly that.
        int64_t counted = 0;
    };
    void Drop(Kept& kept);
    void ClearRedo();

    std::deque<Kept> mUndo;
    std::vector<Kept> mRedo;
    EUndoGroup* mOpenGroup = nullptr;
    int64_t mTotal = 0;
    EUndoRows* mRows = nullptr;
};

// Where the world's elements and the editor's tools record: the one history of the
// program. The editor's history window gives it its rows.
class EUndoDialog {
public:
    // Null answers -1. Into an open group: no row, -1. Otherwise a selected row in
    // "UndoList" whose id is stored in the entry and returned.
    static int Push(std::unique_ptr<EUndoEntry> entry, bool clearRedo = true);
    // A group with a selected row of its own (also inside an open group); its row id.
    static int BeginGroup(const BLString& description);
    // Undoes the newest step; false when there is none.
    static bool Undo();
    // Redoes the next undone step; false when there is none.
    static bool Redo();
    // Forgets both lists.
    static void Clear();
    static int GetCount() { return History().GetUndoCount() + History().GetRedoCount(); }
    // Steps that can be undone (the rest can be redone).
    static int GetPosition() { return History().GetUndoCount(); }
    // The steps in time order: the undo list oldest first, then the undone ones, the
    // next to redo first.
    static EUndoEntry* GetEntry(int index);
    static EUndoHistory& History();
};

// Closes the open group of the program's history, counting its bytes; nothing without one.
void EndUndoGroup();
// Before a map is loaded or a new one started: the open group closed, both lists emptied.
void ClearUndoHistory();

extern BLVariable q4_undomemory;
