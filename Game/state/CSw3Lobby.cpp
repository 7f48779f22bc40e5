/*
 * Keeps the lobby's entries by index: an unoccupied entry has no name and is never ready, and an
 * index out of range changes nothing.
 */
#include "Game/state/CSw3Lobby.h"

void CSw3Lobby::SetEntry(int index, bool occupied, const std::u16string& name, bool ready,
                         const std::u16string& localName) {
    if (index < 0 || index >= kEntries) return;
    mEntries[index] = {occupied, occupied ? name : std::u16string(), occupied && ready};
    // The first match stays: a later entry with the same name cannot take over mOwnEntry.
    if (mOwnEntry < 0 && occupied && !name.empty() && name == localName) mOwnEntry = index;
}

void CSw3Lobby::SetReady(int index, bool ready) {
    if (index < 0 || index >= kEntries || !mEntries[index].occupied) return;
    mEntries[index].ready = ready;
}

bool CSw3Lobby::IsReady(int index) const {
    return index >= 0 && index < kEntries && mEntries[index].occupied && mEntries[index].ready;
}
