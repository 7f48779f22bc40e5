#pragma once
// The editor's undo history: every editing step of a map element pushes an entry that
// can put the element back (undo) and forward again (redo). Entries are owned by the
// history; pushing a new one drops the steps that were undone. The editor's history
// window shows this list; without the editor nothing is pushed.

#include "re_dodeziz/string.h"

#include <memory>
#include <vector>

class EUndoEntry {
public:
    virtual ~EUndoEntry() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual const BLString& GetDescription() const { return mDescription; }
    // Bytes the step holds, for the history's memory limit.
    virtual int GetSize() const { return 0; }

protected:
    BLString mDescription;
};

class EUndoDialog {
public:
    static void Push(std::unique_ptr<EUndoEntry> entry);
    // Undoes the newest step that is not undone yet; false when there is none.
    static bool Undo();
    // Redoes the oldest undone step; false when there is none.
    static bool Redo();
    static void Clear();
    static int GetCount() { return int(History().entries.size()); }
    // Steps that can be undone (the rest can be redone).
    static int GetPosition() { return History().position; }
    static EUndoEntry* GetEntry(int index) {
        return index >= 0 && index < GetCount() ? History().entries[size_t(index)].get() : nullptr;
    }

private:
    struct State {
        std::vector<std::unique_ptr<EUndoEntry>> entries;
        int position = 0;
    };
    static State& History();
};
