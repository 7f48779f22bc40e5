#include "Game/scene/undo.h"

#include "Game/scene/scene.h"
#include "re_dodeziz/variable.h"

#include <algorithm>

BLVariable q4_undomemory("q4_undomemory", 32768, BLVariable::kPersistent);

namespace {
// The rows of the history window while one exists.
EUndoRows* gRows = nullptr;
} // namespace

EUndoEntry::~EUndoEntry() {
    // A row in "UndoList" goes with its entry (also the row of a group begun inside
    // another); the redo list's rows are emptied as a whole before its entries go.
    if (mRow >= 0 && gRows) gRows->RemoveUndoRow(*this);
}

EUndoGroup::~EUndoGroup() {
    // First to last, as they were recorded.
    for (auto& entry : mEntries) entry.reset();
}

void EUndoGroup::Undo() {
    for (auto it = mEntries.rbegin(); it != mEntries.rend(); ++it) (*it)->Undo();
}

void EUndoGroup::Redo() {
    for (auto& entry : mEntries) entry->Redo();
}

int EUndoGroup::GetSize() const {
    int64_t total = 0;
    for (const auto& entry : mEntries) total += entry->GetSize();
    return int(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

void EUndoGroup::Add(std::unique_ptr<EUndoEntry> entry) {
    if (entry) mEntries.push_back(std::move(entry));
}

EUndoHistory::~EUndoHistory() {
    Clear();
}

void EUndoHistory::SetRows(EUndoRows* rows) {
    if (gRows == mRows) gRows = rows;
    mRows = rows;
}

int64_t EUndoHistory::GetBudget() {
    // In 64 bits: the largest setting times 1024 does not fit 32.
    return std::max<int64_t>(0, q4_undomemory.GetInt()) * 1024;
}

EUndoEntry* EUndoHistory::GetUndoEntry(int index) const {
    return index >= 0 && index < GetUndoCount() ? mUndo[size_t(index)].entry.get() : nullptr;
}

EUndoEntry* EUndoHistory::GetRedoEntry(int index) const {
    return index >= 0 && index < GetRedoCount() ? mRedo[size_t(index)].entry.get() : nullptr;
}

void EUndoHistory::Drop(Kept& kept) {
    mTotal -= kept.counted;
    kept.entry.reset();
}

void EUndoHistory::ClearRedo() {
    if (mRedo.empty()) return;
    for (Kept& kept : mRedo) {
        mTotal -= kept.counted;
        kept.entry->SetRow(-1);
        kept.entry.reset();
    }
    mRedo.clear();
    if (mRows) mRows->ClearRedoRows();
}

int EUndoHistory::Add(std::unique_ptr<EUndoEntry> entry, bool clearRedo) {
    if (!entry) return -1;
    if (mOpenGroup) {
        // Counted with the group when it closes; nothing is trimmed while the group that
        // takes the entries is open (it is the newest top-level entry).
        if (clearRedo) ClearRedo();
        mOpenGroup->Add(std::move(entry));
        return -1;
    }
    Kept kept;
    if (clearRedo) {
        ClearRedo();
        kept.counted = entry->GetSize();
        mTotal += kept.counted;
        const int64_t budget = GetBudget();
        size_t drop = 0;
        while (mTotal > budget && drop < mUndo.size()) Drop(mUndo[drop++]);
        mUndo.erase(mUndo.begin(), mUndo.begin() + std::ptrdiff_t(drop));
    }
    kept.entry = std::move(entry);
    mUndo.push_back(std::move(kept));
    return GetUndoCount() - 1;
}

EUndoGroup* EUndoHistory::BeginGroup(const BLString& description) {
    auto group = std::make_unique<EUndoGroup>(description);
    EUndoGroup* raw = group.get();
    // Inside an open group the new one becomes its entry.
    Add(std::move(group), true);
    mOpenGroup = raw;
    return raw;
}

void EUndoHistory::EndGroup() {
    if (!mOpenGroup) return;
    const int64_t size = mOpenGroup->GetSize();
    mTotal += size;
    // The bytes belong to the top-level entry that holds the group, so that dropping it
    // later subtracts what was added.
    if (!mUndo.empty()) mUndo.back().counted += size;
    // A group begun inside another closes alone; the outer one takes nothing more.
    mOpenGroup = nullptr;
}

void EUndoHistory::UndoTo(EUndoEntry* entry) {
    if (!entry) return;
    auto found =
        std::find_if(mUndo.begin(), mUndo.end(), [&](const Kept& k) { return k.entry.get() == entry; });
    if (found == mUndo.end()) return;
    const size_t from = size_t(found - mUndo.begin());
    // A group still open would go on taking entries while it sits in the redo list.
    if (mOpenGroup) EndGroup();
    if (EScene* scene = GetScene()) scene->DeselectAll(false);
    while (mUndo.size() > from) {
        Kept kept = std::move(mUndo.back());
        mUndo.pop_back();
        kept.entry->Undo();
        if (mRows) {
            mRows->RemoveUndoRow(*kept.entry);
            mRows->AddRedoRow(*kept.entry);
        } else {
            kept.entry->SetRow(-1);
        }
        mRedo.push_back(std::move(kept));
    }
}

void EUndoHistory::RedoOne() {
    if (mRedo.empty()) return;
    if (mOpenGroup) EndGroup();
    if (EScene* scene = GetScene()) scene->DeselectAll(false);
    Kept kept = std::move(mRedo.back());
    mRedo.pop_back();
    kept.entry->Redo();
    if (mRows) {
        mRows->RemoveRedoRow(*kept.entry);
        kept.entry->SetRow(mRows->AddUndoRow(*kept.entry));
    } else {
        kept.entry->SetRow(-1);
    }
    mUndo.push_back(std::move(kept));
}

void EUndoHistory::RedoTo(EUndoEntry* entry) {
    if (!entry) return;
    auto found =
        std::find_if(mRedo.begin(), mRedo.end(), [&](const Kept& k) { return k.entry.get() == entry; });
    if (found == mRedo.end()) return;
    const size_t to = size_t(found - mRedo.begin());
    while (mRedo.size() > to) RedoOne();
}

void EUndoHistory::Clear() {
    mOpenGroup = nullptr;
    for (Kept& kept : mUndo) Drop(kept);
    mUndo.clear();
    ClearRedo();
    mTotal = 0;
}

EUndoHistory& EUndoDialog::History() {
    static EUndoHistory history;
    return history;
}

int EUndoDialog::Push(std::unique_ptr<EUndoEntry> entry, bool clearRedo) {
    if (!entry) return -1;
    EUndoHistory& history = History();
    if (history.GetOpenGroup()) {
        history.Add(std::move(entry), clearRedo);
        return -1;
    }
    EUndoEntry* raw = entry.get();
    int row = -1;
    if (EUndoRows* rows = history.GetRows()) row = rows->AddUndoRow(*raw);
    raw->SetRow(row);
    history.Add(std::move(entry), clearRedo);
    return row;
}

int EUndoDialog::BeginGroup(const BLString& description) {
    EUndoHistory& history = History();
    EUndoGroup* group = history.BeginGroup(description);
    int row = -1;
    if (EUndoRows* rows = history.GetRows()) row = rows->AddUndoRow(*group);
    group->SetRow(row);
    return row;
}

bool EUndoDialog::Undo() {
    EUndoHistory& history = History();
    if (history.GetUndoCount() == 0) return false;
    history.UndoTo(history.GetUndoEntry(history.GetUndoCount() - 1));
    return true;
}

bool EUndoDialog::Redo() {
    EUndoHistory& history = History();
    if (history.GetRedoCount() == 0) return false;
    history.RedoOne();
    return true;
}

void EUndoDialog::Clear() {
    History().Clear();
}

EUndoEntry* EUndoDialog::GetEntry(int index) {
    const EUndoHistory& history = History();
    if (index < history.GetUndoCount()) return history.GetUndoEntry(index);
    return history.GetRedoEntry(history.GetRedoCount() - 1 - (index - history.GetUndoCount()));
}

void EndUndoGroup() {
    EUndoDialog::History().EndGroup();
}

void ClearUndoHistory() {
    EndUndoGroup();
    EUndoDialog::History().Clear();
}
