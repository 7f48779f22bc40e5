#include "Game/scene/undo.h"

EUndoDialog::State& EUndoDialog::History() {
    static State state;
    return state;
}

void EUndoDialog::Push(std::unique_ptr<EUndoEntry> entry) {
    if (!entry) return;
    State& h = History();
    h.entries.resize(size_t(h.position));
    h.entries.push_back(std::move(entry));
    h.position = int(h.entries.size());
}

bool EUndoDialog::Undo() {
    State& h = History();
    if (h.position <= 0) return false;
    h.entries[size_t(--h.position)]->Undo();
    return true;
}

bool EUndoDialog::Redo() {
    State& h = History();
    if (h.position >= int(h.entries.size())) return false;
    h.entries[size_t(h.position++)]->Redo();
    return true;
}

void EUndoDialog::Clear() {
    State& h = History();
    h.entries.clear();
    h.position = 0;
}
